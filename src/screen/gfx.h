// The graphics layer: entering and leaving graphics modes, the game palette, the
// sixteen logical colours, the view transform between map and screen, drawing in
// map and screen coordinates, and the small geometry helpers the editor shares.
#pragma once
#include <cstdint>
#include <vector>
#include "geometry.h"
#include "kro.h"

// The sixteen logical colours; in a 256-colour mode they are translated into
// indices of the game palette.
constexpr int16_t BLACK = 0;
constexpr int16_t BLUE = 1;
constexpr int16_t GREEN = 2;
constexpr int16_t CYAN = 3;
constexpr int16_t RED = 4;
constexpr int16_t MAGENTA = 5;
constexpr int16_t BROWN = 6;
constexpr int16_t LIGHTGRAY = 7;
constexpr int16_t DARKGRAY = 8;
constexpr int16_t LIGHTBLUE = 9;
constexpr int16_t LIGHTGREEN = 10;
constexpr int16_t LIGHTCYAN = 11;
constexpr int16_t LIGHTRED = 12;
constexpr int16_t LIGHTMAGENTA = 13;
constexpr int16_t YELLOW = 14;
constexpr int16_t WHITE = 15;

// 0: text screen. 2: 16-colour 640x480. Negative: a 256-colour mode; -1 is the
// picture browsers' mode, -m is mode m of the user's 256-colour driver.
extern int16_t GfxMode;
extern int16_t ScrMaxX, ScrMaxY;        // largest pixel coordinates of the mode
extern int16_t ScrCenterX, ScrCenterY;  // ScrMaxX / 2, ScrMaxY / 2
extern int16_t OrigX, OrigY;            // the map point at the screen centre
extern float Scale;                     // screen pixels per map unit
extern int16_t PointerX, PointerY;      // the pointer, in screen pixels
// The rows that drawing in map coordinates and the ruler pointer may cover: the
// whole screen, or in the editor the map between its menu bar and status bar.
extern int16_t MapTop, MapBottom;

// Modes. The first InitGfx registers the closing of the screen with the
// clean-ups of a fatal end.
void InitGfx();
void TermGfx();
int16_t SwitchToVGA256();  // 1 when it switched to the browsers' 256-colour mode
int16_t SwitchToVGA16();   // 1 when it switched back to the 16-colour mode
void SetDoomPalette(int16_t playpalnum);  // palette 0 to 13 of PLAYPAL
// Why the PLAYPAL of the master directory cannot give the first palette (it is
// shorter than one), naming the entry and its file; none when it can, or when
// there is no PLAYPAL. The editor and the browsers do not open then.
const char* PaletteRefusal();

// The whole screen's pixels, kept to be put back unchanged (what a passing box
// covered).
struct KeptScreen {
    std::vector<uint8_t> pixels;
    int16_t w, h;
};
KeptScreen KeepScreen();
void PutBackScreen(const KeptScreen& kept);

// Colours.
void ClearScreen();
void SetColor(int16_t color);
int16_t TranslateToDoomColor(int16_t color);

// The view transform; differences are formed in 16 bits, results truncate toward zero.
int16_t MapToScreenX(int16_t x);
int16_t MapToScreenY(int16_t y);
int16_t ScreenToMapX(int16_t x);
int16_t ScreenToMapY(int16_t y);

// Drawing in map coordinates, in the current colour.
void DrawMapLine(int16_t mapXstart, int16_t mapYstart, int16_t mapXend, int16_t mapYend);
void DrawMapCircle(int16_t mapXcenter, int16_t mapYcenter, int16_t mapRadius);
void DrawMapVector(int16_t mapXstart, int16_t mapYstart, int16_t mapXend, int16_t mapYend);
void DrawMapArrow(int16_t mapXstart, int16_t mapYstart, uint16_t angle);  // 50 units long

// Drawing in screen coordinates.
void DrawScreenLine(int16_t Xstart, int16_t Ystart, int16_t Xend, int16_t Yend);
void DrawScreenBox(int16_t Xstart, int16_t Ystart, int16_t Xend, int16_t Yend);
void DrawScreenBox3D(int16_t Xstart, int16_t Ystart, int16_t Xend, int16_t Yend);      // raised; leaves colour 0
void DrawScreenBoxHollow(int16_t Xstart, int16_t Ystart, int16_t Xend, int16_t Yend);  // sunken; leaves colour 15
void DrawScreenMeter(int16_t Xstart, int16_t Ystart, int16_t Xend, int16_t Yend, float value);
// Formatted text at its top-left corner; a negative coordinate continues from the
// previous text (same left edge, 10 pixels lower).
void DrawScreenText(int16_t Xstart, int16_t Ystart, const char* msg, ...) __attribute__((format(printf, 3, 4)));
void DrawPointer(Bool rulers);  // exclusive-or: drawing it twice erases it

// Geometry: ComputeAngle and ComputeDist are in geometry.h.
// Inserts the corners of a regular polygon as new vertices, the first east of
// the centre, then counter-clockwise.
void InsertPolygonVertices(int16_t centerx, int16_t centery, int16_t sides, int16_t radius);
// Corner n of that polygon before the vertex is aligned, in 32 bits (it may lie
// outside the map's range).
void PolygonCorner(int16_t centerx, int16_t centery, int16_t sides, int16_t radius, int16_t n, int32_t* x,
                   int32_t* y);
// Rotates (x, y) about the origin by `angle` radians and scales its distance by `scale`.
void RotateAndScaleCoords(int16_t* x, int16_t* y, double angle, double scale);
