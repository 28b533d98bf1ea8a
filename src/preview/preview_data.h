// What the preview's renderer draws from: the node tree built for the view,
// the level's sectors and sidedefs with their pictures looked up, and the
// light tables. Shared by the files of the preview module only.
#pragma once
#include <cstdint>
#include <vector>

#include "preview.h"

// A wall texture column by column, its columns repeating every widthmask + 1
// (the largest power of two not above its width), as in the game.
struct PreviewTexture {
    int32_t width, height, widthmask;
    std::vector<uint8_t> pixels;  // as a solid wall reads them
    std::vector<uint8_t> masked;  // every patch in place, for see-through walls
    std::vector<uint8_t> opaque;  // 1 where a patch covers the pixel
};
const uint8_t* TextureColumn(const PreviewTexture* tex, int32_t column);
// The same column of the see-through picture and of its cover.
const uint8_t* MaskedColumn(const PreviewTexture* tex, int32_t column);
const uint8_t* OpaqueColumn(const PreviewTexture* tex, int32_t column);

struct PreviewFlat {
    uint8_t pixels[64 * 64];
};

// Fixed-point sums and differences wrap as the game's 32-bit arithmetic does:
// heights a whole 16-bit range apart pass the range of 16.16 numbers.
constexpr int32_t WrapAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t WrapSub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// Heights and offsets in 16.16 fixed point; a missing flat or texture has a
// stand-in picture, a texture named "-" is none (null).
struct PreviewSector {
    int32_t floorh, ceilh;
    const PreviewFlat* floorflat;
    const PreviewFlat* ceilflat;
    bool floorsky, ceilsky;
    int16_t light;
};
struct PreviewSide {
    int32_t xoff, yoff;
    const PreviewTexture* top;
    const PreviewTexture* bottom;
    const PreviewTexture* mid;
};

struct PreviewSeg {
    int32_t x1, y1, x2, y2;  // 16.16 fixed point
    uint32_t angle;
    int32_t offset;  // from the start of its linedef side, 16.16
    int16_t linedef, sidedef, frontsector, backsector, flags;
    bool back;  // along the linedef's second side
};
struct PreviewSubSector {
    int32_t first, count;
    int16_t sector;
};
enum PreviewBox : int32_t { BoxTop, BoxBottom, BoxLeft, BoxRight };
// child[0] is the side in front of the partition line (on its right).
struct PreviewNode {
    int32_t x, y, dx, dy;
    int32_t box[2][4];
    int32_t child[2];  // a node number, or a sub-sector number with SubSectorFlag
};
constexpr int32_t SubSectorFlag = 0x40000000;
constexpr int32_t NoPreviewRoot = -1;

extern std::vector<PreviewSeg> PreviewSegs;
extern std::vector<PreviewSubSector> PreviewSubSectors;
extern std::vector<PreviewNode> PreviewNodes;
extern int32_t PreviewRoot;

// 0 for the front side of the node's partition line, 1 for the back.
int32_t PointOnNodeSide(int32_t x, int32_t y, const PreviewNode& node);

// Looks up the pictures of every sector and sidedef of the level as it is now,
// and the flags of the linedefs.
void BeginPreviewFrame();
const PreviewSector* SectorOf(int16_t sector);  // null when out of range
const PreviewSide* SideOf(int16_t sidedef);
const PreviewTexture* SkyTexture();
// Light map n (0 bright to 31 dark) of COLORMAP.
const uint8_t* LightMap(int32_t n);
// The light map numbers of a wall of light level 0-15 by its scale (48
// steps), and of a floor or ceiling of sector light `light` by distance (128 steps).
const uint8_t* ScaleLightRow(int32_t level);
const uint8_t* ZLightRow(int16_t light);

// A sprite picture: its size, the offsets of its header (where its origin
// lies), and its posts column by column. The bytes are padded so that any
// row of 0-127 read from a post's start stays inside them, as the game reads.
struct PreviewPost {
    int32_t top, length;
    int32_t start;  // offset of the post's first pixel in `data`
};
struct PreviewPatch {
    int32_t width, height, leftoffset, topoffset;
    std::vector<uint8_t> data;
    std::vector<int32_t> firstpost;  // width + 1 entries into `posts`
    std::vector<PreviewPost> posts;
};
// One frame of a sprite from each of the eight sides (one picture for all of
// them when the frame does not rotate), each drawn mirrored or not; rotation
// 0 is the thing's front.
struct PreviewFrame {
    const PreviewPatch* patch[8];
    bool flip[8];
    bool rotates;
};
// A thing as the game spawns it: where it stands (16.16), the way it faces,
// the frame drawn and the sprite's flags (SpriteBright, SpriteShadow).
struct PreviewThing {
    int32_t x, y, z;
    uint32_t angle;
    int16_t thing;
    uint8_t flags;
    const PreviewFrame* frame;
};
// Spawns the level's things for a frame, as the game does at skill 4 in single
// player, each in the sector of the sub-sector holding it.
void BeginPreviewThings();
// The things of one sector in the order the game links them (the last spawned first).
const PreviewThing* ThingsOfSector(int16_t sector, int32_t* count);
// Forgets the sprite pictures read.
void ForgetPreviewSprites();
