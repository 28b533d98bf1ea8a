// Opening the 3D preview: the node tree built in memory as the limits check
// builds it (the level's vertices, counts and change flags left as they were),
// the pictures of the level read and composed once, the light tables, the
// cameras of the shell and the editor, and the picture written as a PNG.
#include "preview.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include "levels.h"
#include "memory.h"
#include "nodes.h"
#include "objects.h"
#include "platform/video.h"
#include "preview_data.h"
#include "swapmem.h"
#include "textures.h"
#include "things.h"

// OpenPreview fills these arrays through BuildTree and CopyBuild, and ClosePreview empties them.
// They refer to each other by index: a sub-sector's `first` counts into PreviewSegs, and a node's
// child counts into PreviewNodes or PreviewSubSectors, so no entry may be moved or dropped alone.
// For each frame BeginPreviewFrame then looks up heights, lights and pictures afresh in
// FrameSectors and FrameSides, while the tree stays as it was on opening.
std::vector<PreviewSeg> PreviewSegs;
std::vector<PreviewSubSector> PreviewSubSectors;
std::vector<PreviewNode> PreviewNodes;
int32_t PreviewRoot = NoPreviewRoot;

static constexpr int32_t ColorMapBytes = 32 * 256;
static uint8_t Palette[768];
static uint8_t ColorMap[ColorMapBytes];
static uint8_t ScaleLight[16][48];
static uint8_t ZLight[16][128];
// Holds the text that OpenPreview and SavePreviewPicture return, so a later call overwrites it.
// ClosePreview leaves it alone, which lets both close first and still return the reason.
static char Refusal[200];
static char SkyName[9] = "SKY1";

// Keyed by the upper-case name. The pictures sit behind unique_ptr, so their addresses hold when a
// map grows, and the raw pointers in FrameSectors and FrameSides stay good until ClosePreview
// clears the maps.
static std::unordered_map<std::string, std::unique_ptr<PreviewTexture>> Textures;
static std::unordered_map<std::string, std::unique_ptr<PreviewFlat>> Flats;
static std::vector<PreviewSector> FrameSectors;
static std::vector<PreviewSide> FrameSides;

// ---------------------------------------------------------------------------
// Pictures.

static std::string EntryName(const char* name8)
{
    // A name of eight characters fills its field with no terminator, so the loop counts as well as
    // looking for the zero. Upper case makes "startan3" and "STARTAN3" one cache entry.
    std::string name;
    for (int32_t i = 0; i < 8 && name8[i] != '\0'; i++)
        name += static_cast<char>(name8[i] >= 'a' && name8[i] <= 'z' ? name8[i] - 'a' + 'A' : name8[i]);
    return name;
}

// The stand-in for a texture TEXTURE1 lacks: a checkerboard of two colours.
static std::unique_ptr<PreviewTexture> MissingTexture()
{
    auto tex = std::make_unique<PreviewTexture>(PreviewTexture{64, 64, 63, {}, {}, {}});
    tex->pixels.resize(64 * 64);
    tex->opaque.assign(64 * 64, 1);
    // Squares of 8 by 8, stored column by column: x = 8, y = 0 gives (1 + 0) & 1 = 1, so byte 512
    // is 176.
    for (int32_t x = 0; x < 64; x++)
        for (int32_t y = 0; y < 64; y++)
            tex->pixels[static_cast<size_t>(x * 64 + y)] = ((x / 8 + y / 8) & 1) != 0 ? 176 : 0;
    tex->masked = tex->pixels;
    return tex;
}

// Null means that nothing is drawn there (an empty name or "-"). A texture that cannot be composed
// is cached as the checkerboard too, so it is not tried again until the preview closes.
static const PreviewTexture* TextureNamed(const char* name8)
{
    std::string name = EntryName(name8);
    if (name.empty() || name == "-")
        return nullptr;
    auto found = Textures.find(name);
    if (found != Textures.end())
        return found->second.get();
    WallPixels wall;
    std::unique_ptr<PreviewTexture> tex;
    if (ComposeWallTexture(name.c_str(), &wall)) {
        // Finds the largest power of two within the width: 100 stops at 64, giving a widthmask of
        // 63, so columns 64 to 99 are never reached through the mask. A width of 128 gives 127.
        int32_t mask = 1;
        while (mask * 2 <= wall.width)
            mask *= 2;
        tex = std::make_unique<PreviewTexture>(PreviewTexture{wall.width, wall.height, mask - 1, std::move(wall.pixels),
                                                              std::move(wall.masked), std::move(wall.opaque)});
    } else
        tex = MissingTexture();
    return (Textures[name] = std::move(tex)).get();
}

// A flat, or a plain colour where the entry is missing or too short.
static const PreviewFlat* FlatNamed(const char* name8)
{
    std::string name = EntryName(name8);
    auto found = Flats.find(name);
    if (found != Flats.end())
        return found->second.get();
    auto flat = std::make_unique<PreviewFlat>();
    // The fill covers the whole picture, so nothing of a failed read remains and the caller always
    // gets a usable flat, never null.
    if (!ReadEntryBytes(name.c_str(), sizeof flat->pixels, flat->pixels))
        std::memset(flat->pixels, 96, sizeof flat->pixels);
    return (Flats[name] = std::move(flat)).get();
}

// The mask wraps columns on both sides: with widthmask 63, column 70 reads column 6 and column -1
// reads column 63. Each column is `height` bytes in a row, so the result can be indexed by row
// from 0 to height - 1.
const uint8_t* TextureColumn(const PreviewTexture* tex, int32_t column)
{
    return tex->pixels.data() + static_cast<size_t>(column & tex->widthmask) * static_cast<size_t>(tex->height);
}

const uint8_t* MaskedColumn(const PreviewTexture* tex, int32_t column)
{
    return tex->masked.data() + static_cast<size_t>(column & tex->widthmask) * static_cast<size_t>(tex->height);
}

// Uses the same offset as MaskedColumn, so byte y here tells whether byte y there is covered by a
// patch.
const uint8_t* OpaqueColumn(const PreviewTexture* tex, int32_t column)
{
    return tex->opaque.data() + static_cast<size_t>(column & tex->widthmask) * static_cast<size_t>(tex->height);
}

const PreviewTexture* SkyTexture()
{
    return TextureNamed(SkyName);
}

const char* SkyTextureName(int16_t levelnum)
{
    return levelnum <= 11 ? "SKY1" : levelnum <= 20 ? "SKY2" : "SKY3";
}

// Stores the name only; SkyTexture looks the picture up when asked. OpenPreview sets the sky from
// the level's name, so a different choice must be made after it.
void SetPreviewSky(int16_t levelnum)
{
    std::snprintf(SkyName, sizeof SkyName, "%s", SkyTextureName(levelnum));
}

// Compares through EntryName, so a lower-case name counts as sky too.
static bool IsSkyFlat(const char* name8)
{
    return EntryName(name8) == "F_SKY1";
}

void BeginPreviewFrame()
{
    LevelArraysPinned pin{OBJTYPE_SECTOR, OBJTYPE_SIDEDEF, OBJTYPE_LINEDEF};
    // Only the flags are refreshed. The ends, sides and sectors of a seg stay as copied on
    // opening, so a change to those needs a new OpenPreview.
    for (PreviewSeg& seg : PreviewSegs)
        seg.flags = LineDefs[seg.linedef].flags;  // the unpegged flags change in the view
    FrameSectors.resize(static_cast<size_t>(NumSectors));
    for (int16_t n = 0; n < NumSectors; n++) {
        const Sector& s = Sectors[n];
        // Multiplying instead of shifting keeps negative heights well defined: -8 becomes -524288,
        // and -32768 still just fits 32 bits.
        FrameSectors[static_cast<size_t>(n)] = {s.floorh * 65536, s.ceilh * 65536, FlatNamed(s.floort),
                                                FlatNamed(s.ceilt), IsSkyFlat(s.floort), IsSkyFlat(s.ceilt), s.light};
    }
    FrameSides.resize(static_cast<size_t>(NumSideDefs));
    for (int16_t n = 0; n < NumSideDefs; n++) {
        const SideDef& sd = SideDefs[n];
        // The order is top, bottom, middle: tex1 is the upper texture, tex2 the lower and tex3 the
        // middle one, as DescribeAim reads them.
        FrameSides[static_cast<size_t>(n)] = {sd.xoff * 65536, sd.yoff * 65536, TextureNamed(sd.tex1),
                                              TextureNamed(sd.tex2), TextureNamed(sd.tex3)};
    }
}

// The backsector of a seg with nothing behind it is -1, which gives null here. The pointer holds
// only until the next BeginPreviewFrame or ClosePreview.
const PreviewSector* SectorOf(int16_t sector)
{
    return sector >= 0 && sector < static_cast<int32_t>(FrameSectors.size()) ? &FrameSectors[static_cast<size_t>(sector)]
                                                                             : nullptr;
}

const PreviewSide* SideOf(int16_t sidedef)
{
    return sidedef >= 0 && sidedef < static_cast<int32_t>(FrameSides.size()) ? &FrameSides[static_cast<size_t>(sidedef)]
                                                                             : nullptr;
}

// ---------------------------------------------------------------------------
// Light.

const uint8_t* LightMap(int32_t n)
{
    return ColorMap + n * 256;
}

// The level is not clamped, so the caller must keep it within 0-15; ZLightRow takes a raw sector
// light and clamps it itself.
const uint8_t* ScaleLightRow(int32_t level)
{
    return ScaleLight[level];
}

const uint8_t* ZLightRow(int16_t light)
{
    // Sixteen light values share a row: light 160 gives row 10, and anything above 255 or below 0
    // takes the last or first row.
    return ZLight[std::clamp(light >> 4, 0, 15)];
}

// The game's tables: a brighter level starts at a lighter map, and each
// map gets darker with distance (smaller scale).
static void MakeLightTables()
{
    for (int32_t i = 0; i < 16; i++) {
        // Level 15 starts at map 0, level 8 at 28 and level 0 at 60; the clamps below bring what
        // passes 31 back to the darkest map.
        const int32_t startmap = (15 - i) * 2 * 32 / 16;
        for (int32_t j = 0; j < 128; j++) {
            // The dividend, 160 shifted up by 32 bits, needs 64-bit arithmetic. The quotient is
            // 655360 / (j + 1): at j = 9 it is 65536, the next line takes 16 / 2 = 8 maps off, and
            // level 8 gets map 28 - 8 = 20.
            int64_t scale = (static_cast<int64_t>(160 * 65536) << 16) / (static_cast<int64_t>(j + 1) << 20);
            int32_t level = startmap - static_cast<int32_t>(scale >> 12) / 2;
            ZLight[i][j] = static_cast<uint8_t>(std::clamp(level, 0, 31));
        }
        // Walls get one map lighter every two scale steps: level 8 at j = 20 gives 28 - 10 = 18.
        for (int32_t j = 0; j < 48; j++)
            ScaleLight[i][j] = static_cast<uint8_t>(std::clamp(startmap - j / 2, 0, 31));
    }
}

const uint8_t* PreviewPalette()
{
    return Palette;
}

// ---------------------------------------------------------------------------
// The node tree.

static int16_t SectorOfSide(int16_t sidedef)
{
    // A missing sidedef gives sector -1, which SectorOf later turns into null.
    return sidedef >= 0 && sidedef < NumSideDefs ? SideDefs[sidedef].sector : -1;
}

// The direction from v1 to v2 in 65536 steps per turn, rounded, as the SEGS
// lump holds it (the build's own figure can be a step off along the axes).
static uint32_t SegAngle(const Vertex& v1, const Vertex& v2)
{
    constexpr double Pi = 3.14159265358979323846;
    double turns = std::atan2(static_cast<double>(v2.y - v1.y), static_cast<double>(v2.x - v1.x)) / (2 * Pi);
    // atan2 gives negative angles below the x axis: due south is -0.25 turns, made 0.75, which
    // ends as 49152 << 16 = 0xC0000000. The mask in the return turns a value rounded up to 65536
    // back into 0.
    if (turns < 0)
        turns += 1.0;
    return static_cast<uint32_t>(std::lround(turns * 65536.0) & 0xFFFF) << 16;
}

static PreviewSeg CopySeg(const Seg& seg)
{
    const LineDef& ld = LineDefs[seg.linedef];
    // A flipped seg runs along the second side of its linedef, so front and back change places.
    const int16_t side = seg.flip ? ld.sidedef2 : ld.sidedef1;
    const int16_t other = seg.flip ? ld.sidedef1 : ld.sidedef2;
    const Vertex v1 = SegVertex(seg.start);
    const Vertex v2 = SegVertex(seg.end);
    // The back sector depends on bit 4 of the linedef's flags: without it the seg gets -1 even if
    // the linedef has a second sidedef.
    return {v1.x * 65536,
            v1.y * 65536,
            v2.x * 65536,
            v2.y * 65536,
            SegAngle(v1, v2),
            static_cast<int32_t>(seg.dist) * 65536,
            seg.linedef,
            side,
            SectorOfSide(side),
            (ld.flags & 4) != 0 ? SectorOfSide(other) : static_cast<int16_t>(-1),
            ld.flags,
            seg.flip != 0};
}

// CopyNode and ChildOf call each other down the tree, so one has to be declared ahead.
static int32_t ChildOf(int32_t child, NPtr node);

static int32_t CopyNode(NPtr node)
{
    // The node takes its number before its children are copied, so the root is always node 0 and a
    // parent comes before its children.
    const int32_t num = static_cast<int32_t>(PreviewNodes.size());
    // Each box is put in PreviewBox order: top, bottom, left, right.
    PreviewNodes.push_back({node->x * 65536, node->y * 65536, node->dx * 65536, node->dy * 65536,
                            {{node->maxy1 * 65536, node->miny1 * 65536, node->minx1 * 65536, node->maxx1 * 65536},
                             {node->maxy2 * 65536, node->miny2 * 65536, node->minx2 * 65536, node->maxx2 * 65536}},
                            {0, 0}});
    // Copying a child can make PreviewNodes grow and move, so both numbers are kept in locals and
    // the node is indexed again afterwards; a reference held across these calls would dangle.
    const int32_t child1 = ChildOf(node->child1, node->node1);
    const int32_t child2 = ChildOf(node->child2, node->node2);
    PreviewNodes[static_cast<size_t>(num)].child[0] = child1;
    PreviewNodes[static_cast<size_t>(num)].child[1] = child2;
    return num;
}

static int32_t ChildOf(int32_t child, NPtr node)
{
    // The builder's mark is swapped for the preview's own: sub-sector 5 becomes 0x40000005. For a
    // node the pointer is followed and the builder's number ignored, since CopyNode numbers
    // afresh.
    if ((child & SSectorBit) != 0)
        return SubSectorFlag | (child & ~SSectorBit);
    return CopyNode(node);
}

// Copies the build's segs, sub-sectors and tree while the split vertices exist.
static void CopyBuild(int32_t root)
{
    LevelArraysPinned pin{OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, OBJTYPE_VERTEX};
    // The segs go first and in list order, because `first` of a sub-sector is used as an index
    // into them just below.
    for (SEPtr seg = Segs; seg != nullptr; seg = seg->next)
        PreviewSegs.push_back(CopySeg(*seg));
    for (SSPtr ss = SSectors; ss != nullptr; ss = ss->next) {
        // A sub-sector takes the sector in front of its first seg, or -1 when that seg number lies
        // past the end.
        int16_t sector = ss->first < static_cast<int32_t>(PreviewSegs.size())
                             ? PreviewSegs[static_cast<size_t>(ss->first)].frontsector
                             : static_cast<int16_t>(-1);
        PreviewSubSectors.push_back({ss->first, ss->num, sector});
    }
    // A level that makes a single sub-sector has no nodes, so the root itself then carries the
    // flag and walks down the tree end at once.
    PreviewRoot = Nodes != nullptr ? CopyNode(Nodes) : SubSectorFlag | (root & ~SSectorBit);
}

// Builds the tree as the limits check does and puts the level back as it was.
static void BuildTree()
{
    // The copy has to happen inside the callback, while the build is there to read. A refusal is
    // passed on through Refusal, which OpenPreview tests afterwards.
    LookAtNodeBuild([](int32_t root) {
        if (NodesRefusal[0] != '\0')
            std::snprintf(Refusal, sizeof Refusal, "%s", NodesRefusal);
        else
            CopyBuild(root);
    });
}

static int16_t LevelNumber()
{
    // A level with no MAP name counts as number 1 and so gets SKY1.
    if (Level == nullptr || std::strncmp(Level->dir.name, "MAP", 3) != 0)
        return 1;
    // Exactly two characters are copied out, since the name field may have no terminator: "MAP07"
    // gives 7.
    return static_cast<int16_t>(std::atoi(std::string(Level->dir.name + 3, 2).c_str()));
}

const char* OpenPreview()
{
    // CopyBuild appends to the arrays, so an earlier preview must be emptied first. This also
    // drops cached pictures, so they are read anew.
    ClosePreview();
    Refusal[0] = '\0';
    // The first test that fails leaves its reason and skips the rest, so the costly node build
    // runs only when all the others pass.
    if (NumLineDefs == 0)
        std::snprintf(Refusal, sizeof Refusal, "The level has no LineDefs: there is nothing to see.");
    else if (const char* span = LineDefSpanRefusal(); span != nullptr)
        std::snprintf(Refusal, sizeof Refusal, "%s", span);
    else if (!ReadEntryBytes("PLAYPAL", sizeof Palette, Palette) || !ReadEntryBytes("COLORMAP", ColorMapBytes, ColorMap))
        std::snprintf(Refusal, sizeof Refusal, "The main WAD has no PLAYPAL or COLORMAP for the view.");
    else
        BuildTree();
    if (Refusal[0] != '\0') {
        ClosePreview();
        return Refusal;
    }
    MakeLightTables();
    SetPreviewSky(LevelNumber());
    return nullptr;
}

void ClosePreview()
{
    PreviewSegs.clear();
    PreviewSubSectors.clear();
    PreviewNodes.clear();
    PreviewRoot = NoPreviewRoot;
    // From here on, pointers got from SectorOf, SideOf or the texture lookups are dead. The
    // palette, light maps and sky name are kept.
    Textures.clear();
    Flats.clear();
    FrameSectors.clear();
    FrameSides.clear();
    ForgetPreviewSprites();
}

// ---------------------------------------------------------------------------
// Cameras.

int16_t PreviewSectorAt(int32_t x, int32_t y)
{
    // NoPreviewRoot is -1, whose bits include SubSectorFlag, so without this test the walk would
    // end at once on a nonsense index.
    if (PreviewRoot == NoPreviewRoot)
        return -1;
    int32_t child = PreviewRoot;
    // Each step takes the child on the point's side of the partition line until a flagged number
    // is reached. The coordinates must fit 16 bits, or the 16.16 product overflows.
    while (!(child & SubSectorFlag))
        child = PreviewNodes[static_cast<size_t>(child)].child[PointOnNodeSide(x * 65536, y * 65536,
                                                                               PreviewNodes[static_cast<size_t>(child)])];
    return PreviewSubSectors[static_cast<size_t>(child & ~SubSectorFlag)].sector;
}

bool CameraAt(int16_t x, int16_t y, double degrees, PreviewCamera* cam)
{
    // The tree yields a sub-sector even for a point outside the level, so being inside a sector is
    // tested separately first.
    if (GetCurObject(OBJTYPE_SECTOR, x, y, x, y) < 0)
        return false;
    int16_t sector = PreviewSectorAt(x, y);
    if (sector < 0 || sector >= NumSectors)
        return false;
    ObjectsNeeded(OBJTYPE_SECTOR, 0);
    // Brings any angle into one turn: 450 gives 0.25, and -90 gives -0.25, then 0.75, or
    // 0xC0000000. A tiny negative angle can round to a whole turn; the 64-bit step holds that 2^32
    // and cuts it to 0.
    double turns = std::fmod(degrees, 360.0) / 360.0;
    if (turns < 0)
        turns += 1.0;
    *cam = {x * 65536, y * 65536, WrapAdd(Sectors[sector].floorh * 65536, EyeHeight * 65536),
            static_cast<uint32_t>(static_cast<uint64_t>(turns * 4294967296.0))};
    return true;
}

bool PlayerStartCamera(PreviewCamera* cam)
{
    ObjectsNeeded(OBJTYPE_THING, 0);
    int16_t start = -1;
    // There is no early exit, so with several starts the one with the highest number wins.
    for (int16_t n = 0; n < NumThings; n++)
        if (Things[n].type == 1)
            start = n;
    if (start < 0)
        return false;
    // A copy, so that it does not depend on Things while CameraAt asks for the sectors.
    const Thing t = Things[start];
    // The whole-number division drops the remainder: 100 becomes 90 and 44 becomes 0.
    return CameraAt(t.xpos, t.ypos, t.angle / 45 * 45, cam);
}

const char* SavePreviewPicture(const char* path, int16_t levelnum, const PreviewSpot* spot)
{
    if (const char* refusal = OpenPreview(); refusal != nullptr)
        return refusal;
    // Comes after OpenPreview, which has just set the sky from the level's own name.
    SetPreviewSky(levelnum);
    PreviewCamera view{};
    if (spot != nullptr ? !CameraAt(spot->x, spot->y, spot->degrees, &view) : !PlayerStartCamera(&view)) {
        ClosePreview();
        if (spot != nullptr)
            std::snprintf(Refusal, sizeof Refusal, "The point (%d, %d) is outside any Sector.", spot->x, spot->y);
        else
            std::snprintf(Refusal, sizeof Refusal, "The level has no player 1 start inside a Sector.");
        return Refusal;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(PreviewWidth) * PreviewHeight);
    RenderPreview(view, pixels.data());
    bool written = SaveIndexedPng(path, PreviewWidth, PreviewHeight, pixels.data(), Palette);
    // Closed before the result is looked at, so success and failure both leave no preview open.
    ClosePreview();
    if (!written) {
        std::snprintf(Refusal, sizeof Refusal, "The picture could not be written to \"%s\".", path);
        return Refusal;
    }
    return nullptr;
}

void DescribeAim(const PreviewAim& aim, char* text, int32_t size)
{
    // Cleared first, so an aim at nothing, or at a number the level does not have, leaves an empty
    // text. The buffer must hold at least one character.
    text[0] = '\0';
    if (aim.kind == AIM_WALL && aim.sidedef >= 0 && aim.sidedef < NumSideDefs) {
        // Indexed by PreviewWallPart, so the words must keep the order of that enum.
        static constexpr const char* Parts[] = {"upper", "middle", "lower"};
        ObjectsNeeded(OBJTYPE_SIDEDEF, 0);
        const SideDef& sd = SideDefs[aim.sidedef];
        const char* tex = aim.part == PART_UPPER ? sd.tex1 : aim.part == PART_LOWER ? sd.tex2 : sd.tex3;
        // "%.8s" stops after eight characters, because a full name field has no terminator.
        std::snprintf(text, static_cast<size_t>(size), "LineDef #%d %s %s %.8s", aim.linedef,
                      aim.back ? "back" : "front", Parts[aim.part], tex);
    } else if ((aim.kind == AIM_FLOOR || aim.kind == AIM_CEILING) && aim.sector >= 0 && aim.sector < NumSectors) {
        ObjectsNeeded(OBJTYPE_SECTOR, 0);
        const Sector& sec = Sectors[aim.sector];
        const bool floor = aim.kind == AIM_FLOOR;
        std::snprintf(text, static_cast<size_t>(size), "Sector #%d %s %.8s h %d", aim.sector, floor ? "floor" : "ceiling",
                      floor ? sec.floort : sec.ceilt, floor ? sec.floorh : sec.ceilh);
    } else if (aim.kind == AIM_THING && aim.thing >= 0 && aim.thing < NumThings) {
        ObjectsNeeded(OBJTYPE_THING, 0);
        std::snprintf(text, static_cast<size_t>(size), "Thing #%d %s", aim.thing, GetThingName(Things[aim.thing].type));
    }
}
