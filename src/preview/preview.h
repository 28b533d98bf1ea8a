// The 3D preview: the level in memory drawn as the player sees it, walked
// front to back over a node tree built in memory for it (the level itself is
// left as it was), with the game's textures, flats, sky and light.
#pragma once
#include <cstdint>

#include "kro.h"

constexpr int32_t PreviewWidth = 320;
constexpr int32_t PreviewHeight = 200;
constexpr int32_t EyeHeight = 41;  // the player's eye above the floor

// Map units in 16.16 fixed point, the angle in 2^32 steps per turn (0 east,
// counter-clockwise), as the game keeps them.
struct PreviewCamera {
    int32_t x, y, z;
    uint32_t angle;
};

// Builds the node tree and reads the palette and the light maps; the reason
// (kept until the next call) when the level cannot be viewed, else nullptr.
const char* OpenPreview();
// Forgets the node tree and the pictures read for the view.
void ClosePreview();
// The level's sky texture by its number: SKY1 up to MAP11, SKY2 up to MAP20, SKY3 after.
const char* SkyTextureName(int16_t levelnum);
void SetPreviewSky(int16_t levelnum);

// The sector of the node tree's sub-sector holding the point (map units).
int16_t PreviewSectorAt(int32_t x, int32_t y);
// A camera at eye height above the floor at (x, y) facing `degrees`; false
// when no sector holds the point.
bool CameraAt(int16_t x, int16_t y, double degrees, PreviewCamera* cam);
// A camera at the last player 1 start, facing its angle as the game turns
// the player (in steps of 45 degrees); false when there is none inside a sector.
bool PlayerStartCamera(PreviewCamera* cam);

// Draws the view into PreviewWidth x PreviewHeight palette indices, row by row.
void RenderPreview(const PreviewCamera& cam, uint8_t* pixels);

// The surface or thing the centre of the last view shows, where the crosshair is.
enum PreviewAimKind : int16_t { AIM_NOTHING, AIM_WALL, AIM_FLOOR, AIM_CEILING, AIM_THING };
enum PreviewWallPart : int16_t { PART_UPPER, PART_MIDDLE, PART_LOWER };
struct PreviewAim {
    PreviewAimKind kind;
    int16_t linedef, sidedef;  // a wall
    bool back;                 // the wall is the linedef's second side
    PreviewWallPart part;
    int16_t sector;            // a floor or ceiling, or the sector on the camera's side of a wall
    int16_t thing = -1;        // a thing
};
PreviewAim PreviewAimed();
// The row of the centre column the crosshair is on (PreviewHeight / 2 to
// start with): the view never tilts, so only a crosshair moved off the
// horizon reaches a floor or a ceiling beyond a wall's foot. Kept within the view.
void SetPreviewAimRow(int32_t row);
int32_t PreviewAimRow();
// The aimed surface or thing in words, as "LineDef #12 front upper STARTAN3",
// "Sector #4 floor FLOOR4_8 h 0" or "Thing #7 Shotgun Guy"; empty when
// nothing is aimed at.
void DescribeAim(const PreviewAim& aim, char* text, int32_t size);
// The game's palette as 256 RGB triples of 8 bits (after OpenPreview).
const uint8_t* PreviewPalette();
// Where a picture is taken from: a map point and the degrees faced.
struct PreviewSpot {
    int16_t x, y;
    double degrees;
};
// Opens the preview, renders one view and writes it as a PNG; the reason
// when it cannot, else nullptr. `spot` null: from player 1's start.
const char* SavePreviewPicture(const char* path, int16_t levelnum, const PreviewSpot* spot);

// Editing what the crosshair is on (preview_edit.cpp). Each change is one undo
// step and sets MadeChanges only; Ctrl+Z and Ctrl+Y take back and make again
// the steps of this preview.
// Starts the preview's count of steps (a change not yet recorded becomes a step first).
void StartPreviewEdits();
// Acts on an edit key (the shift state read with it) for the surface of the
// last view; true when the key is one, also when it was refused with a beep.
bool PreviewEditKey(uint16_t key, uint16_t shift);
// Why the last edit key was refused, or what it copied; empty after any other.
const char* PreviewEditNote();

// F7 (at the pointer, facing north) and Shift+F7 (at player 1's start): the
// preview in the editor until Esc or F7, then the map centred where the
// camera stood. A level that cannot be viewed, or a point outside any sector,
// beeps and says why.
struct EditorState;
void PreviewKey(EditorState* st, bool fromstart);
