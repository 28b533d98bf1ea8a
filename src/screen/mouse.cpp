// The mouse module over the platform's pointing device.
#include "mouse.h"
#include "gfx.h"
#include "platform/input.h"

// Passes pointer calls on to the platform's input layer and keeps the buttons, wheel step and
// shift state of the last reading in globals. CheckMouseDriver sets UseMouse, which only the two
// IfUsed helpers test here.
Bool UseMouse = 0;
int16_t LastMouseButtons = 0;
int16_t LastMouseWheel = 0;
uint16_t LastMouseShift = 0;

void CheckMouseDriver()
{
    UseMouse = MouseDetect() ? 1 : 0;
    LastMouseButtons = 0;
    LastMouseWheel = 0;
    LastMouseShift = 0;
}

void ShowMousePointer()
{
    MouseShow();
}

void HideMousePointer()
{
    MouseHide();
}

void GetMouseCoords(int16_t* x, int16_t* y, int16_t* buttons)
{
    int16_t mx = 0;
    int16_t my = 0;
    int16_t mb = 0;
    MouseRead(&mx, &my, &mb);
    // Stored ahead of the null checks, so a call with three null pointers still refreshes these
    // globals.
    LastMouseButtons = mb;
    LastMouseWheel = MouseWheelStep();
    LastMouseShift = MouseShiftState();
    if (x != nullptr)
        *x = mx;
    if (y != nullptr)
        *y = my;
    if (buttons != nullptr)
        *buttons = mb;
}

void SetMouseCoords(int16_t x, int16_t y)
{
    MouseMove(x, y);
}

void SetMouseLimits(int16_t x0, int16_t y0, int16_t x1, int16_t y1)
{
    MouseLimits(x0, y0, x1, y1);
}

void ResetMouseLimits()
{
    // Takes the maxima current at the call, so after a mode change ScrMaxX and ScrMaxY must be
    // updated first.
    MouseLimits(0, 0, ScrMaxX, ScrMaxY);
}

Bool MouseOnScreen()
{
    return MouseInWindow() ? 1 : 0;
}

void HidePointerIfUsed()
{
    // UseMouse must keep its value until the matching show, or the nesting goes out of balance.
    if (UseMouse)
        HideMousePointer();
}

void ShowPointerIfUsed()
{
    if (UseMouse)
        ShowMousePointer();
}
