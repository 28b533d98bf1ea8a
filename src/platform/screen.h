// The framebuffer as the window, the tests and the benchmark see it (private to
// the platform layer): its size, whether it changed, and its colours in RGB.
#pragma once
#include <cstdint>

int32_t ScreenWidth();
int32_t ScreenHeight();
// Set by every drawing and palette change; the window clears it when it presents.
bool ScreenChanged();
void MarkScreenChanged();
void ClearScreenChanged();
// How many drawings and palette changes the screen has had since the program
// started: a pass that draws nothing leaves it as it was.
uint64_t ScreenDrawCount();
// True when the picture differs from the one the previous call saw: whether
// the program still shows something new (the offscreen input script's rule
// for a program left without input uses it).
bool ScreenShowsNewPicture();
// Converts the framebuffer through the palette into 0x00RRGGBB pixels, rows
// `pitch` pixels apart.
void ScreenToRgb(uint32_t* out, int32_t pitch);
