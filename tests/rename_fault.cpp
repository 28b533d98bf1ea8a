// Test helper, preloaded into kro (LD_PRELOAD): the call of rename numbered
// KRO_TEST_KILL_AT_RENAME ends the process by SIGKILL before it renames
// anything, as a kill or a power cut at that moment would.
#include <dlfcn.h>
#include <signal.h>

#include <cstdlib>

extern "C" int rename(const char* from, const char* to)
{
    static int calls = 0;
    const char* when = getenv("KRO_TEST_KILL_AT_RENAME");
    if (when != nullptr && ++calls == atoi(when))
        raise(SIGKILL);
    using Rename = int (*)(const char*, const char*);
    static const auto real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
    return real(from, to);
}
