// Running a child program directly, without a shell, and waiting for its end.
#include "platform/process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

extern char** environ;

bool RunProgram(const char* const argv[])
{
    if (!argv || !argv[0])
        return false;
    fflush(stdout);
    fflush(stderr);
    // posix_spawn takes the strings as non-const but does not change them.
    char* const* args = const_cast<char* const*>(argv);
    pid_t pid;
    const int failed = strchr(argv[0], '/')
                           ? posix_spawn(&pid, argv[0], nullptr, nullptr, args, environ)
                           : posix_spawnp(&pid, argv[0], nullptr, nullptr, args, environ);
    if (failed != 0)
        return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status);
}
