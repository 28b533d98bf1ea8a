// Code page 437, the character set of the program's texts, as Unicode.
#pragma once
#include <cstdint>

// The Unicode code point of a code page 437 character (0 and FFh are blanks).
uint16_t Cp437ToUnicode(uint8_t code);
// The code page 437 character of a Unicode code point from 20h up (printable
// characters and the DOS glyphs above 7Fh); 0 when the code page has none.
uint8_t UnicodeToCp437(uint32_t codepoint);
