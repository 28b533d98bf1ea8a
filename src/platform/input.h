// Keyboard and mouse: BIOS key codes, mouse button states and wheel steps in the
// order they happened, from window events or in offscreen mode from a script;
// the shift state and the mouse driver's pointer.
#pragma once
#include <cstdint>

// Shift-state bits.
constexpr uint16_t SHIFT_RIGHT = 0x01;
constexpr uint16_t SHIFT_LEFT = 0x02;
constexpr uint16_t SHIFT_CTRL = 0x04;
constexpr uint16_t SHIFT_ALT = 0x08;
constexpr uint16_t SHIFT_SCROLL_LOCK = 0x10;
constexpr uint16_t SHIFT_NUM_LOCK = 0x20;
constexpr uint16_t SHIFT_CAPS_LOCK = 0x40;

// True when a key is waiting (never blocks for long; waits briefly when idle).
bool KeyWaiting();
// The next key as scan code << 8 | character. Offscreen with an empty script it
// stops the program through the fatal handler, naming the wait.
uint16_t ReadKey();
// True when a key is already queued; never waits and never counts as an idle
// poll, for drawing that gives up as soon as the user types.
bool KeyPending();
// The shift state now (window: as the last handled event left it).
uint16_t ShiftState();
// The shift state at the press of the key ReadKey returned last.
uint16_t KeyShiftState();

// The mouse driver: present when there is a pointing device (offscreen: when the
// script says so). Buttons: bit 0 left, bit 1 right, bit 2 middle.
bool MouseDetect();
void MouseShow();  // show and hide nest as a counter, which starts at -1 and stops at 0
void MouseHide();
// Each read takes the next button change or wheel step when no key stands
// before it, so a click shorter than the time between two reads is read as a
// press and then a release; without one it gives the pointer now.
void MouseRead(int16_t* x, int16_t* y, int16_t* buttons);
// The wheel step that the last MouseRead took: 1 away from the user, -1
// towards, 0 for a button change or no event.
int16_t MouseWheelStep();
// The shift state at the button change or wheel step that MouseRead took last.
uint16_t MouseShiftState();
// False while the pointer is outside the window or off the screen's picture in
// it (MouseRead then gives the nearest point inside the limits), as at the last
// MouseRead.
bool MouseInWindow();
void MouseMove(int16_t x, int16_t y);
void MouseLimits(int16_t x0, int16_t y0, int16_t x1, int16_t y1);

// Offscreen script. Events are taken in order: a key is returned by ReadKey; a
// mouse state or wheel step becomes the mouse's state when it reaches the head
// of the queue and the mouse is read (one per read). A key or mouse state
// carries the scripted shift state of the moment it is scripted, as a real key
// carries that of its press.
void ScriptKey(uint16_t key);
void ScriptMouse(int16_t x, int16_t y, int16_t buttons);
// `steps` wheel steps at (x, y), one per mouse read: above 0 away from the user.
void ScriptWheel(int16_t x, int16_t y, int16_t steps);
// A pause of `msec` in the script: until it has passed, no key is waiting and a
// key read waits, as with a user who takes a break.
void ScriptPause(int32_t msec);
// The shift state now and for the events scripted from now on.
void ScriptShiftState(uint16_t state);
// A change of the shift state in its place in the script: the events scripted
// after it carry it, and ShiftState gives it once every event before it is taken.
void ScriptShiftChange(uint16_t state);
void ScriptMousePresent(bool present);
void ClearScript();  // also resets the shift state and the mouse (absent, hidden, at 0, 0)
int32_t ScriptEventsLeft();
int32_t MouseShowCount();  // the show/hide counter (the pointer shows at 0)
