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
