// The old derived lumps of a level, as saving finds them behind the level marker,
// and whether they can be copied into a save: a level written without a node
// builder, or damaged, has them missing, empty, cut short or naming objects that
// do not exist, and saving then rebuilds them.
#include <cstring>

#include "levels.h"
#include "memory.h"
#include "swapmem.h"
#include "wads.h"

MDirPtr OldLump(LumpIndex lump)
{
    MDirPtr entry = Level;
    for (int16_t n = 0; n <= lump && entry != nullptr; n++)
        entry = entry->next;
    return entry;
}

// An old lump read whole into memory.
struct OldBytes {
    uint8_t* data;
    int32_t size;
};

static OldBytes ReadOld(MDirPtr entry)
{
    int32_t size = entry->dir.size > 0 ? entry->dir.size : 1;
    OldBytes lump = {static_cast<uint8_t*>(GetFarMemory(static_cast<uint32_t>(size))), entry->dir.size};
    BasicWadSeek(entry->wadfile, entry->dir.start);
    BasicWadRead(entry->wadfile, lump.data, lump.size);
    return lump;
}

static int16_t WordAt(const OldBytes& lump, int32_t index)
{
    return static_cast<int16_t>(lump.data[2 * index] | lump.data[2 * index + 1] << 8);
}

static uint16_t UnsignedAt(const OldBytes& lump, int32_t index)
{
    return static_cast<uint16_t>(WordAt(lump, index));
}

// The lump in its place under its own name, holding whole records; none otherwise.
static MDirPtr WholeLump(LumpIndex lump, int32_t recsize)
{
    MDirPtr entry = OldLump(lump);
    if (entry == nullptr || std::strncmp(entry->dir.name, LevelLumpName[lump], 8) != 0)
        return nullptr;
    return entry->dir.size % recsize == 0 ? entry : nullptr;
}

static int32_t RecordsOf(LumpIndex lump, int32_t recsize)
{
    MDirPtr entry = OldLump(lump);
    return entry != nullptr ? entry->dir.size / recsize : -1;
}

// What the checks of the lumps compare with.
struct SavedCounts {
    int32_t vertexes;  // in the VERTEXES that the save writes
    int32_t segs, ssectors;
};

// The old VERTEXES begins with the vertices in memory (loading may have dropped
// and renumbered some); returns its vertex count, or -1.
static int32_t OldVertexCount()
{
    MDirPtr entry = WholeLump(LUMP_VERTEXES, 4);
    if (entry == nullptr || entry->dir.size / 4 < NumVertexes)
        return -1;
    OldBytes lump = ReadOld(entry);
    ObjectsNeeded(OBJTYPE_VERTEX, 0);
    bool same = true;
    for (int16_t n = 0; n < NumVertexes && same; n++)
        same = WordAt(lump, 2 * n) == Vertexes[n].x && WordAt(lump, 2 * n + 1) == Vertexes[n].y;
    FreeFarMemory(lump.data);
    return same ? entry->dir.size / 4 : -1;
}

static bool InRange(int32_t value, int32_t count)
{
    return value >= 0 && value < count;
}

// There are segs; each one's vertices exist, its linedef exists and has the
// side the seg runs on.
static bool SegsFit(const OldBytes& segs, const SavedCounts& counts)
{
    if (counts.segs < 1)
        return false;
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    for (int32_t n = 0; n < counts.segs; n++) {
        int16_t start = WordAt(segs, 6 * n), end = WordAt(segs, 6 * n + 1);
        int16_t linedef = WordAt(segs, 6 * n + 3), flip = WordAt(segs, 6 * n + 4);
        if (!InRange(start, counts.vertexes) || !InRange(end, counts.vertexes) || !InRange(linedef, NumLineDefs))
            return false;
        if (flip != 0 && flip != 1)
            return false;
        if ((flip == 0 ? LineDefs[linedef].sidedef1 : LineDefs[linedef].sidedef2) < 0)
            return false;
    }
    return true;
}

// There are sub-sectors; each holds at least one seg, all of them in SEGS.
static bool SSectorsFit(const OldBytes& ssectors, const SavedCounts& counts)
{
    if (counts.ssectors < 1)
        return false;
    for (int32_t n = 0; n < counts.ssectors; n++) {
        int32_t num = WordAt(ssectors, 2 * n), first = WordAt(ssectors, 2 * n + 1);
        if (num < 1 || first < 0 || first + num > counts.segs)
            return false;
    }
    return true;
}

// Each child is a sub-sector that exists or a node written before its parent, so
// the tree has no loop; a level of one sub-sector has no node.
static bool NodesFit(const OldBytes& nodes, const SavedCounts& counts)
{
    int32_t count = nodes.size / 28;
    if (count == 0)
        return counts.ssectors == 1;
    for (int32_t n = 0; n < count; n++) {
        for (int32_t side = 0; side < 2; side++) {
            uint16_t child = UnsignedAt(nodes, 14 * n + 12 + side);
            bool fits = (child & 0x8000) != 0 ? InRange(child & 0x7FFF, counts.ssectors) : InRange(child, n);
            if (!fits)
                return false;
        }
    }
    return true;
}

// The grid covers the map bounds; every offset points into the lists, and
// every list starts with 0, holds linedefs that exist and ends inside the lump
// with -1 (engines read a list that does not start with 0 differently).
static bool BlockMapFits(const OldBytes& map)
{
    int32_t words = map.size / 2;
    if (map.size % 2 != 0 || words < 4)
        return false;
    int32_t xorig = WordAt(map, 0), yorig = WordAt(map, 1), columns = WordAt(map, 2), rows = WordAt(map, 3);
    if (columns < 1 || rows < 1 || 4 + columns * rows > words)
        return false;
    if (xorig > MapMinX || yorig > MapMinY || xorig + 128 * columns <= MapMaxX || yorig + 128 * rows <= MapMaxY)
        return false;
    for (int32_t b = 0; b < columns * rows; b++) {
        int32_t at = UnsignedAt(map, 4 + b);
        if (at < 4 + columns * rows || at >= words || WordAt(map, at) != 0)
            return false;
        at++;
        while (at < words && WordAt(map, at) != -1 && InRange(WordAt(map, at), NumLineDefs))
            at++;
        if (at >= words || WordAt(map, at) != -1)
            return false;
    }
    return true;
}

// Reads the lump, if whole and in its place, and asks `fits` about it.
template <typename Fits>
static bool OldLumpFits(LumpIndex lump, int32_t recsize, Fits fits)
{
    MDirPtr entry = WholeLump(lump, recsize);
    if (entry == nullptr)
        return false;
    OldBytes bytes = ReadOld(entry);
    bool result = fits(bytes);
    FreeFarMemory(bytes.data);
    return result;
}

static int32_t RejectBytes()
{
    return (static_cast<int32_t>(NumSectors) * NumSectors + 7) / 8;
}

// The level in memory has as many records of each kind as its old lumps.
static bool SameLevelAsOldLumps()
{
    return RecordsOf(LUMP_LINEDEFS, 14) == NumLineDefs && RecordsOf(LUMP_SIDEDEFS, 30) == NumSideDefs &&
           RecordsOf(LUMP_SECTORS, 26) == NumSectors;
}

Bool OldDerivedLumpsFit(Bool copyvertexes)
{
    SavedCounts counts = {NumVertexes, RecordsOf(LUMP_SEGS, 12), RecordsOf(LUMP_SSECTORS, 4)};
    if (copyvertexes) {
        if (!SameLevelAsOldLumps())
            return 0;
        counts.vertexes = OldVertexCount();
        if (counts.vertexes < 0)
            return 0;
    }
    MDirPtr reject = WholeLump(LUMP_REJECT, 1);
    if (reject == nullptr || reject->dir.size != RejectBytes())
        return 0;
    bool fits = OldLumpFits(LUMP_SEGS, 12, [&](const OldBytes& b) { return SegsFit(b, counts); }) &&
                OldLumpFits(LUMP_SSECTORS, 4, [&](const OldBytes& b) { return SSectorsFit(b, counts); }) &&
                OldLumpFits(LUMP_NODES, 28, [&](const OldBytes& b) { return NodesFit(b, counts); }) &&
                OldLumpFits(LUMP_BLOCKMAP, 1, BlockMapFits);
    return fits ? 1 : 0;
}
