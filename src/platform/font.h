// The 8x8 screen font: code page 437 glyphs picked from a PSF1 console font by
// its Unicode table (private to the platform layer).
#pragma once
#include <cstdint>

constexpr int32_t FONT_HEIGHT = 8;

// The font file: $KRO_FONT, else the VGA 8x8 console font.
const char* FontPath();
// Reads the font file; a missing or unreadable font stops the program through
// the fatal handler.
void LoadFont();
// The 8 rows of a character's glyph, bit 7 the leftmost pixel.
const uint8_t* FontGlyph(uint8_t code);
