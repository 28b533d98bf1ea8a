// Process-wide platform facts: the offscreen switch, local time, pauses, the timer, the
// system's free memory and the fatal way out.
#include "platform/system.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

// Answers whether the process runs offscreen, and the clock, memory and ending of the process
// build on shared static state. The offscreen answer is settled at the first question unless
// SetOffscreenMode came before, and it decides whether ClockTicks reads the system clock or a
// counter moved by hand. Termination works in two halves: the signal handler records a signal
// while Deferring is set, and ActOnTermination later runs the registered handler and ends the
// process by that signal. The handlers are registered beforehand; without one the process still
// ends.
enum OffscreenState { OFFSCREEN_UNKNOWN, OFFSCREEN_ON, OFFSCREEN_OFF };

static OffscreenState Offscreen = OFFSCREEN_UNKNOWN;
static void (*FatalHandler)(const char* message) = nullptr;
static uint32_t OffscreenTicks = 0;
static constexpr uint64_t TicksPerSecond = 18;

static bool OffscreenFromEnvironment()
{
    // An unset, empty or "0" value does not force offscreen mode off; it leaves the choice to
    // SDL_VIDEODRIVER. With KRO_OFFSCREEN=0 and the driver "dummy" the answer is still true.
    const char* flag = getenv("KRO_OFFSCREEN");
    if (flag && *flag && strcmp(flag, "0") != 0)
        return true;
    const char* driver = getenv("SDL_VIDEODRIVER");
    return driver && strcmp(driver, "dummy") == 0;
}

bool OffscreenMode()
{
    if (Offscreen == OFFSCREEN_UNKNOWN)
        Offscreen = OffscreenFromEnvironment() ? OFFSCREEN_ON : OFFSCREEN_OFF;
    return Offscreen == OFFSCREEN_ON;
}

void SetOffscreenMode(bool on)
{
    Offscreen = on ? OFFSCREEN_ON : OFFSCREEN_OFF;
}

void LocalTimeText(char out[25])
{
    const time_t now = time(nullptr);
    tm local;
    if (!localtime_r(&now, &local) ||
        strftime(out, 25, "%a %b %e %H:%M:%S %Y", &local) != 24)
        snprintf(out, 25, "%-24s", "???");
}

void SleepMs(int32_t msec)
{
    if (msec <= 0)
        return;
    timespec left{msec / 1000, static_cast<long>(msec % 1000) * 1000000L};
    // nanosleep stores the unslept time in `left`, so a pause cut short by a signal goes on for
    // the remainder only.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

int64_t MonotonicMs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

uint32_t ClockTicks()
{
    if (OffscreenMode())
        return OffscreenTicks;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    // The 64-bit product keeps the fraction until the division: 55 ms gives 990 / 1000 = 0 ticks,
    // 56 ms gives 1. The narrowing wraps, so compare ticks by unsigned difference.
    return static_cast<uint32_t>(ms * TicksPerSecond / 1000u);
}

void AdvanceOffscreenClock(uint32_t ticks)
{
    OffscreenTicks += ticks;
}

// MemAvailable of /proc/meminfo in bytes; false when it cannot be read.
static bool MemAvailable(uint64_t* bytes)
{
    FILE* file = fopen("/proc/meminfo", "r");
    if (!file)
        return false;
    char line[256];
    bool found = false;
    unsigned long long kib = 0;
    while (!found && fgets(line, sizeof line, file))
        found = sscanf(line, "MemAvailable: %llu kB", &kib) == 1;
    fclose(file);
    *bytes = static_cast<uint64_t>(kib) * 1024u;
    return found;
}

uint32_t SystemFreeMemory()
{
    uint64_t bytes = 0;
    if (!MemAvailable(&bytes)) {
        const long pages = sysconf(_SC_AVPHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGESIZE);
        if (pages > 0 && pageSize > 0)
            bytes = static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
    }
    return bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes);
}

void SetFatalHandler(void (*handler)(const char* message))
{
    FatalHandler = handler;
}

void PlatformFatal(const char* message)
{
    // A handler that returns falls through to the message and exit code 5, which keeps the
    // function's noreturn promise.
    if (FatalHandler)
        FatalHandler(message);
    fflush(stdout);
    fprintf(stderr, "\nFatal: %s\n", message);
    exit(5);
}

void IgnoreFileSizeSignal()
{
    signal(SIGXFSZ, SIG_IGN);
}

// ---------------------------------------------------------------------------
// Termination signals.

static constexpr int TerminationSignals[] = {SIGTERM, SIGHUP, SIGINT};
// A closed terminal sends SIGHUP twice within milliseconds (the shell passes
// its own on, the terminal sends another), and an impatient user may press
// Ctrl+C twice: further signals within RepeatedSignalMs of the first are the
// same request.
static volatile sig_atomic_t PendingSignal = 0;
static volatile sig_atomic_t Deferring = 0;
static std::atomic<int64_t> FirstSignalMs{-1};  // when the first signal came, -1 before
static_assert(std::atomic<int64_t>::is_always_lock_free, "the signal handler needs a lock-free clock reading");
static void (*TerminationHandler)(const char* signame) = nullptr;

// The signal's default action, at once (on return from the handler, which
// holds the signal blocked until then).
static void EndBySignal(int signum)
{
    signal(signum, SIG_DFL);
    raise(signum);
}

// Only async-signal-safe work: the clock, the flag, or the default action.
// The first signal is deferred while the program defers them (the program
// acts on it at its next poll); a further one ends the program at once only
// when it comes a few seconds after the first, so the clean-up of the first
// is not cut short by its own echo.
static void OnTerminationSignal(int signum)
{
    const int64_t now = MonotonicMs();
    int64_t first = -1;
    if (FirstSignalMs.compare_exchange_strong(first, now)) {
        if (Deferring)
            PendingSignal = signum;
        else
            EndBySignal(signum);
        return;
    }
    if (now - first >= RepeatedSignalMs)
        EndBySignal(signum);
}

void CatchTerminationSignals(void (*handler)(const char* signame))
{
    TerminationHandler = handler;
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = OnTerminationSignal;
    action.sa_flags = 0;  // no SA_RESTART: a blocking read returns
    sigemptyset(&action.sa_mask);
    for (int signum : TerminationSignals)
        sigaddset(&action.sa_mask, signum);  // one handler at a time
    for (int signum : TerminationSignals)
        sigaction(signum, &action, nullptr);
}

void DeferTermination(bool on)
{
    Deferring = on ? 1 : 0;
    if (!on)
        ActOnTermination();  // a signal that came meanwhile is not lost
}

static const char* SignalName(int signum)
{
    switch (signum) {
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "SIGINT";
    }
}

void ActOnTermination()
{
    const int signum = PendingSignal;
    if (signum == 0)
        return;
    PendingSignal = 0;
    Deferring = 0;
    // The last lines may have nowhere to go (a pipe to a program the closed
    // terminal ended): a failed write, never the end before the clean-up.
    signal(SIGPIPE, SIG_IGN);
    if (TerminationHandler)
        TerminationHandler(SignalName(signum));
    fflush(stdout);
    signal(signum, SIG_DFL);
    raise(signum);
    _exit(128 + signum);
}

void OnForkInChild(void (*handler)())
{
    pthread_atfork(nullptr, nullptr, handler);
}
