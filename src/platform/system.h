// Process-wide platform facts: offscreen mode, the clock, pauses, free memory.
#pragma once
#include <cstdint>

// Offscreen mode (tests, batch use): no window, tones recorded and not played.
// On when KRO_OFFSCREEN is set or SDL_VIDEODRIVER is "dummy", or when set here.
bool OffscreenMode();
void SetOffscreenMode(bool on);

// The local date and time in the 24-character form "Wed Jun 30 21:49:08 1993".
void LocalTimeText(char out[25]);
void SleepMs(int32_t msec);
// Milliseconds on a clock that only runs forward, from an arbitrary start.
int64_t MonotonicMs();
// The timer: ticks of 1/18 s since some fixed moment. Offscreen it stands still
// until AdvanceOffscreenClock moves it, so tests step time as they step input.
uint32_t ClockTicks();
void AdvanceOffscreenClock(uint32_t ticks);
// Bytes of memory the system still has available (MemAvailable), capped to 32 bits.
uint32_t SystemFreeMemory();

// The platform's way out on a fatal condition (an empty offscreen script); the
// program registers a handler that ends it cleanly.
void SetFatalHandler(void (*handler)(const char* message));
[[noreturn]] void PlatformFatal(const char* message);

// A write past the file size limit (ulimit -f) fails with EFBIG, as on a full
// disk, so the program says so and goes on instead of ending by SIGXFSZ.
void IgnoreFileSizeSignal();

// Termination signals (SIGTERM, SIGHUP, SIGINT). While the program defers them,
// a signal only sets a flag, which is all a signal handler can do safely at any
// point of the program; the program acts on it where it next polls for input
// (the input functions call ActOnTermination), which in an interactive program
// is within milliseconds, and after a long computation once it is done.
// Further signals in the first few seconds are taken as the same request (a
// closed terminal sends SIGHUP twice); one after that ends the program at
// once, as does any signal while nothing defers them.
constexpr int64_t RepeatedSignalMs = 3000;  // "the first few seconds"
void CatchTerminationSignals(void (*handler)(const char* signame));
void DeferTermination(bool on);
// After a signal: runs the handler (clean-up and the last message), then ends
// the process by that signal. Does nothing when none came.
void ActOnTermination();

// Runs `handler` in the child process after every fork. Only the thread that
// forked goes on there, so what other threads held must be given up.
void OnForkInChild(void (*handler)());
