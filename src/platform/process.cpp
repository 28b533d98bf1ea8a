// Running a child program directly, without a shell, and waiting for its end;
// its error output goes to an unnamed temporary file, read back afterwards.
#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern char** environ;

// An unlinked file in the temporary directory for the child's error output; -1
// when none can be made (the child then writes to our error output directly).
static int OpenErrorFile()
{
    const char* dir = getenv("TMPDIR");
    std::string path = (dir && *dir) ? dir : "/tmp";
    path += "/{KRO}errXXXXXX";
    const int fd = mkstemp(path.data());
    if (fd >= 0)
        unlink(path.c_str());
    return fd;
}

// Keeps the start of the file in `result` and copies the whole to our error output.
static void PassOnErrorOutput(int fd, ProgramResult* result)
{
    size_t kept = 0;
    char buffer[4096];
    lseek(fd, 0, SEEK_SET);
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        const size_t room = ProgramErrorSize - 1 - kept;
        const size_t take = static_cast<size_t>(n) < room ? static_cast<size_t>(n) : room;
        memcpy(result->error + kept, buffer, take);
        kept += take;
        fwrite(buffer, 1, static_cast<size_t>(n), stderr);
    }
    result->error[kept] = '\0';
    fflush(stderr);
}

// The child starts with the default actions of the signals the parent ignores
// (while it waits, and the file size limit's).
static int Spawn(pid_t* pid, const char* const argv[], int errfd)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (errfd >= 0)
        posix_spawn_file_actions_adddup2(&actions, errfd, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    sigaddset(&defaults, SIGXFSZ);  // ignored here, the game's own choice there
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    // posix_spawn takes the strings as non-const but does not change them.
    char* const* args = const_cast<char* const*>(argv);
    const int failed = strchr(argv[0], '/') ? posix_spawn(pid, argv[0], &actions, &attributes, args, environ)
                                            : posix_spawnp(pid, argv[0], &actions, &attributes, args, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return failed;
}

// While the child runs, Ctrl+C and Ctrl+\ in the terminal end the child only,
// never this program with the level being edited.
struct IgnoredSignals {
    struct sigaction oldint, oldquit;
};

static void IgnoreTerminalSignals(IgnoredSignals* saved)
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &saved->oldint);
    sigaction(SIGQUIT, &ignore, &saved->oldquit);
}

static void RestoreTerminalSignals(const IgnoredSignals* saved)
{
    sigaction(SIGINT, &saved->oldint, nullptr);
    sigaction(SIGQUIT, &saved->oldquit, nullptr);
}

static void WaitFor(pid_t pid, ProgramResult* result)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            snprintf(result->error, ProgramErrorSize, "%s", strerror(errno));
            return;
        }
    }
    result->exited = WIFEXITED(status);
    result->status = result->exited ? WEXITSTATUS(status) : WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

void RunProgramFor(const char* const argv[], ProgramResult* result)
{
    *result = ProgramResult{};
    if (!argv || !argv[0]) {
        snprintf(result->error, ProgramErrorSize, "no program");
        return;
    }
    fflush(stdout);
    fflush(stderr);
    const int errfd = OpenErrorFile();
    IgnoredSignals saved;
    IgnoreTerminalSignals(&saved);
    pid_t pid;
    const int failed = Spawn(&pid, argv, errfd);
    if (failed != 0) {
        snprintf(result->error, ProgramErrorSize, "%s", strerror(failed));
    } else {
        result->started = true;
        WaitFor(pid, result);
    }
    RestoreTerminalSignals(&saved);
    if (result->started && errfd >= 0)
        PassOnErrorOutput(errfd, result);
    if (errfd >= 0)
        close(errfd);
}

bool IsExecutableFile(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISREG(st.st_mode) && access(path, X_OK) == 0;
}

bool FindInDirectory(const char* dir, const char* name, char* out, size_t size)
{
    if (dir == nullptr || name == nullptr || name[0] == '\0' || strchr(name, '/'))
        return false;
    std::string path = dir[0] != '\0' ? dir : ".";  // an empty PATH entry is the current directory
    if (path.back() != '/')
        path += '/';
    path += name;
    if (!IsExecutableFile(path.c_str()) || path.size() + 1 > size)
        return false;
    memcpy(out, path.c_str(), path.size() + 1);
    return true;
}

bool FindOnPath(const char* name, char* out, size_t size)
{
    const char* path = getenv("PATH");
    if (path == nullptr)
        return false;
    for (const char* start = path;;) {
        const char* end = strchr(start, ':');
        const std::string dir(start, end ? static_cast<size_t>(end - start) : strlen(start));
        if (FindInDirectory(dir.c_str(), name, out, size))
            return true;
        if (end == nullptr)
            return false;
        start = end + 1;
    }
}
