// Key presses as BIOS key codes (private to the platform layer).
#pragma once
#include <cstdint>

// Translates a press of the key with this SDL scan code, under the shift-state
// bits of input.h (Shift, Ctrl, Alt, Num Lock, Caps Lock), into scan code << 8 |
// character on a US layout. False when the press gives no key: modifier keys,
// unknown keys and the combinations the keyboard BIOS ignores.
bool TranslateKey(int32_t sdlScancode, uint16_t shiftState, uint16_t* key);
