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
// Reads one character of `*utf8`, text the layout typed, and moves `*utf8`
// past it: `*character` is its code page 437 byte, 0 when the code page has no
// such character or the sequence is malformed. False at the end of the text.
bool NextTextCharacter(const char** utf8, uint8_t* character);
