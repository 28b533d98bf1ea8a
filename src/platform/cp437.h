// Code page 437, the character set of the program's texts, as Unicode.
#pragma once
#include <cstdint>

// The Unicode code point of a code page 437 character (0 and FFh are blanks).
uint16_t Cp437ToUnicode(uint8_t code);
