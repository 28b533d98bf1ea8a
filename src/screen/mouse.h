// The mouse: detecting it, showing and hiding its pointer, reading and moving it,
// and limiting the area it moves in. Callers test UseMouse before any other call.
#pragma once
#include <cstdint>
#include "kro.h"

extern Bool UseMouse;  // a pointing device answered CheckMouseDriver
extern int16_t LastMouseButtons;  // the buttons GetMouseCoords read last
// The wheel step GetMouseCoords read last (1 away from the user, -1 towards,
// else 0) and the shift state at that step or button change.
extern int16_t LastMouseWheel;
extern uint16_t LastMouseShift;

void CheckMouseDriver();
void ShowMousePointer();  // show and hide nest: pair every hide with a show
void HideMousePointer();
// Position in screen pixels and buttons (bit 0 left, bit 1 right, bit 2 middle);
// a null pointer skips that value.
void GetMouseCoords(int16_t* x, int16_t* y, int16_t* buttons);
void SetMouseCoords(int16_t x, int16_t y);
void SetMouseLimits(int16_t x0, int16_t y0, int16_t x1, int16_t y1);
void ResetMouseLimits();  // the whole screen of the current mode
// False while the pointer is outside the window (the position read is then the
// nearest point of the screen).
Bool MouseOnScreen();
// Hide and show around drawing, for the callers that may run without a mouse.
void HidePointerIfUsed();
void ShowPointerIfUsed();
