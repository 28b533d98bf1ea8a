// Key presses as BIOS key codes (private to the platform layer).
#pragma once
#include <cstdint>

// Translates a press of the key with this SDL scan code, under the shift-state
// bits of input.h (Shift, Ctrl, Alt, Num Lock, Caps Lock), into scan code << 8 |
// character from the BIOS table of a US keyboard. A key on which the user's
// layout puts a letter (`layoutLetter` 'a' to 'z', else 0) gives that letter's
// key, so the key labelled Y is Y on any layout. False when the press gives no
// key: modifier keys, unknown keys and the combinations the keyboard BIOS ignores.
bool TranslateKey(int32_t sdlScancode, char layoutLetter, uint16_t shiftState, uint16_t* key);
// True when the press types a character (printable, without Ctrl or Alt), which
// the text the layout types for it then replaces.
bool TypesCharacter(uint16_t key, uint16_t shiftState);
// The key with its character byte replaced by the first character of `utf8`,
// the text the layout typed, in code page 437; unchanged when the code page has
// no such character.
uint16_t WithLayoutText(uint16_t key, const char* utf8);
