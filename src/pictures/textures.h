// Pictures from the WAD files: column-coded patches and sprites, composite wall
// textures from TEXTURE1 and PNAMES, 64x64 flats, and the browsers that show
// them beside a name list in the game's palette.
#pragma once
#include <cstdint>
#include <vector>
#include "kro.h"

// The previews: each draws the picture of one entry name inside the inclusive
// screen rectangle (x0, y0)-(x1, y1); pictures and wall textures are not drawn
// while a key waits. A picture is drawn with its top left corner at (x0, y0) and
// clipped to x1, y1; a missing entry or one that is not a picture (or a flat
// shorter than 64x64) shows a dark grey cross.
void DisplayPic(int16_t x0, int16_t y0, int16_t x1, int16_t y1, const char* picname);
// A wall texture of TEXTURE1, clipped to the rectangle, with its size written in
// the chooser's box below the name field (PreviewNoteX, PreviewNoteY); empty when
// there is no such texture.
void DisplayWallTexture(int16_t x0, int16_t y0, int16_t x1, int16_t y1, const char* texname);
// A 64x64 flat at (x0, y0), not clipped.
void DisplayFloorTexture(int16_t x0, int16_t y0, int16_t x1, int16_t y1, const char* texname);

// The size of a wall texture of TEXTURE1, or -1 and -1 when there is none; a
// width or height below 1 is no usable texture either.
void GetWallTextureSize(int16_t* xsize_r, int16_t* ysize_r, const char* texname);

// The browsers switch to the 256-colour mode, run the name chooser with the
// preview and switch back; the caller redraws its screen afterwards. `name`
// (9 bytes) holds the start name and receives the chosen one, empty when cancelled.
void ChooseWallTexture(int16_t x0, int16_t y0, const char* prompt, int16_t listsize, const char* const list[],
                       char* name);
void ChooseFloorTexture(int16_t x0, int16_t y0, const char* prompt, int16_t listsize, const char* const list[],
                        char* name);
// The same choosers where a name with the wildcards * and ? is accepted too.
void ChooseWallPattern(int16_t x0, int16_t y0, const char* prompt, int16_t listsize, const char* const list[],
                       char* name);
void ChooseFloorPattern(int16_t x0, int16_t y0, const char* prompt, int16_t listsize, const char* const list[],
                        char* name);
// The sprite viewer over the entries between S_START and S_END, starting at
// `sname` (null: the first sprite in sorted order); the name reached is not returned.
void ChooseSprite(int16_t x0, int16_t y0, const char* prompt, const char* sname);
// For sorting: the byte-wise comparison of the names two `char*` point at.
int SortSprites(const void* a, const void* b);

// A wall texture composed from its patches, column by column (x * height + y):
// `pixels` as the game reads a solid wall (a column that one patch covers is
// that patch's column from its first pixel), `masked` with every patch in
// place and `opaque` marking the pixels some patch covers, for see-through walls.
struct WallPixels {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> masked;
    std::vector<uint8_t> opaque;
};
// False when TEXTURE1 has no usable texture of that name.
bool ComposeWallTexture(const char* texname, WallPixels* out);
// The first `size` bytes of the named entry (a flat, COLORMAP, PLAYPAL); false
// when there is no such entry or it is shorter.
bool ReadEntryBytes(const char* name, int32_t size, uint8_t* bytes);
