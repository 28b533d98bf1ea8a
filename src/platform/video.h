// The graphics screen: drivers and modes, an 8-bit framebuffer with its drawing
// primitives, the palette, and presentation in a window (or none, offscreen).
#pragma once
#include <cstdint>

// Result codes of the graphics operations.
constexpr int16_t GR_OK = 0;
constexpr int16_t GR_NOT_INITIALISED = -1;
constexpr int16_t GR_DRIVER_NOT_FOUND = -3;  // unknown driver name or number
constexpr int16_t GR_INVALID_MODE = -10;
constexpr int16_t GR_ERROR = -11;            // the window or renderer could not be made

// Driver numbers: the standard one is built in; others are installed by name.
constexpr int16_t DRIVER_VGA = 9;  // mode 2: 640x480 in 16 colours

// "VESA" (modes 0-4: 320x200, 640x400, 640x480, 800x600, 1024x768 in 256 colours)
// and "VGA256" (mode 0: 640x480 in 256 colours); a driver number, or
// GR_DRIVER_NOT_FOUND for any other name.
int16_t InstallGraphicsDriver(const char* name);
// Opens the screen in the given driver and mode; the result is in GraphicsResult().
void OpenGraphics(int16_t* driver, int16_t* mode);
void CloseGraphics();
int16_t GraphicsResult();
const char* GraphicsErrorText(int16_t code);
bool GraphicsOpen();

int16_t GetMaxX();
int16_t GetMaxY();

void SetDrawColor(int16_t color);
int16_t GetDrawColor();
void SetBackColor(int16_t color);
void SetFillColor(int16_t color);
void SetThickLines(bool thick);  // 3 pixels wide, else 1
enum WriteMode : int16_t { WRITE_COPY = 0, WRITE_XOR = 1 };
void SetWriteMode(WriteMode mode);
// Drawing below is relative to the viewport's origin and clipped to it when asked.
void SetViewport(int16_t x0, int16_t y0, int16_t x1, int16_t y1, bool clip);
void ResetViewport();
// Clips drawing to the rectangle of the screen, the origin left where it is;
// SetViewport or ResetViewport ends it.
void SetClipRect(int16_t x0, int16_t y0, int16_t x1, int16_t y1);

void DrawLine(int16_t x0, int16_t y0, int16_t x1, int16_t y1);
void DrawCircle(int16_t x, int16_t y, int16_t radius);
void FillBar(int16_t x0, int16_t y0, int16_t x1, int16_t y1);  // fill colour, corners included
void DrawText(int16_t x, int16_t y, const char* text);         // 8x8 code page 437 font, draw colour
void PutPixel(int16_t x, int16_t y, int16_t color);
int16_t GetPixel(int16_t x, int16_t y);
// Block images: w*h palette indices, row by row.
void PutImage(int16_t x, int16_t y, int16_t w, int16_t h, const uint8_t* pixels);
void GetImage(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t* pixels);
void ClearDevice();  // whole screen to the background colour

// 256 colours of 6-bit red, green, blue components (768 bytes).
void SetPalette(const uint8_t* rgb6);

// An offscreen canvas of w x h pixels (1 to 4096 each), cleared to colour 0
// with the drawing state reset, takes the screen's place for drawing and
// SaveScreenPng until EndCanvas gives the screen back as it was; the window
// never shows it. Its palette is the screen's, or the standard 16 colours when
// no screen is open. False when a canvas is in use already or the size is out of range.
bool BeginCanvas(int32_t w, int32_t h);
void EndCanvas();

// The framebuffer as a PNG in the current palette, the name found as files are
// (case-insensitively); false, leaving no file, when it could not be written.
bool SaveScreenPng(const char* path);
// w x h palette indices as a PNG through a palette of 256 8-bit RGB triples,
// independent of the screen; false, leaving no file, when it could not be written.
bool SaveIndexedPng(const char* path, int32_t w, int32_t h, const uint8_t* pixels, const uint8_t* rgb8);
// Shows the framebuffer in the window now if it changed (polls and waits do it by themselves).
void PresentScreen();
// While another program (the game) has the screen: the window is hidden and
// the sound device let go; ShowScreen brings the window back with its picture.
void HideScreen();
void ShowScreen();
