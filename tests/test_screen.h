// Test helper: opens an offscreen screen through the platform and sets the mode
// variables the way InitGfx leaves them, so that a test starts from a known mode
// whatever ran before it in this process (InitGfx keeps its first choice); and
// PNG pictures read back as RGB.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// False (after a test failure) when the mode could not be opened.
bool OpenTestScreen(int16_t driver, int16_t mode, int16_t gfxmode);
// The 16-colour 640x480 mode of the editor.
bool OpenTestVga16();
// The screen's pixels in the rectangle of w by h pixels at (x, y), row by row.
std::vector<uint8_t> Snapshot(int16_t x, int16_t y, int16_t w, int16_t h);
// How many pixels of the rectangle (corners included) have the colour.
int32_t CountPixels(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t color);

// A PNG file as 8-bit RGB, row by row; width and height 0 when it cannot be read.
struct PngPicture {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
};
PngPicture ReadPngPicture(const std::string& path);
