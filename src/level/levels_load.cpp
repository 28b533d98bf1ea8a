// Loading a level's lumps into the level arrays (dropping the vertices no linedef
// uses) and building the sorted wall and flat name lists.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "levels.h"
#include "memory.h"
#include "platform/console.h"
#include "swapmem.h"
#include "talk.h"

constexpr int16_t MaxRecords = 32767;  // object numbers are signed 16-bit
constexpr int32_t NameSize = 8;        // a name field in a WAD
constexpr int16_t NoSideDef = -1;

// The level being loaded, for the messages about damaged data.
static char LoadName[16];

// The VERTEXES lump of the level being loaded and the table of its vertices in use.
struct VertexTable {
    MDirPtr lump;    // none when the level has no VERTEXES lump
    int32_t count;   // vertices in the lump
    int16_t* used;   // per old vertex: 0 or 1, later its new number; none when count is 0
};
static VertexTable OldVertexes;

static const char* Plural(int32_t count, const char* one, const char* many)
{
    return count == 1 ? one : many;
}

static int32_t ReadInt32(WadPtr wad)
{
    uint8_t bytes[4];
    BasicWadRead(wad, bytes, 4);
    uint32_t value = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return static_cast<int32_t>(value);
}

static void ReadName(WadPtr wad, char* name)
{
    BasicWadRead(wad, name, NameSize);
}

static bool SameEntryName(MDirPtr entry, const char* name)
{
    return std::strncmp(entry->dir.name, name, NameSize) == 0;
}

// A level marker: "MAP" and two digits.
static bool IsLevelMarker(MDirPtr entry)
{
    const char* name = entry->dir.name;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return std::strncmp(name, "MAP", 3) == 0 && digit(name[3]) && digit(name[4]) && name[5] == '\0';
}

// The first lump of that name after the level marker, among the level's own
// lumps: the search stops at the next level marker, so a lump missing from
// this level is not taken from the next one.
static MDirPtr FindLevelLump(const char* name)
{
    for (MDirPtr m = Level->next; m != nullptr && !IsLevelMarker(m); m = m->next)
        if (SameEntryName(m, name))
            return m;
    return nullptr;
}

// The number of whole records in a lump; a remainder is ignored. (Opening the
// WAD made sure that every entry's size is not negative and its data in the file.)
static int32_t RecordCount(MDirPtr lump, const char* lumpname, int32_t recsize, int32_t maxcount)
{
    if (lump == nullptr)
        return 0;
    int32_t count = lump->dir.size / recsize;
    if (count > maxcount)
        ProgError("level %s is damaged: its %s lump holds %ld records, more than %ld", LoadName, lumpname,
                  static_cast<long>(count), static_cast<long>(maxcount));
    return count;
}

// Reads the next record of the array's lump into `record`.
static void ReadRecord(WadPtr wad, const LevelArray& a, void* record)
{
    uint8_t bytes[MaxRecordSize];
    BasicWadRead(wad, bytes, static_cast<int32_t>(a.recsize));
    DecodeRecord(a, bytes, record);
}

// Allocates the array for its lump's records and reads them. An empty lump
// leaves the array empty.
static void LoadRecords(LevelArray& a)
{
    const char* lumpname = LevelLumpName[a.lump];
    MDirPtr lump = FindLevelLump(lumpname);
    auto n = static_cast<int16_t>(RecordCount(lump, lumpname, static_cast<int32_t>(a.recsize), MaxRecords));
    *a.count = 0;
    if (n == 0)
        return;
    auto* records = static_cast<uint8_t*>(GetFarMemory(static_cast<uint32_t>(n) * a.recsize));
    a.setblock(records);
    *a.count = n;
    BasicWadSeek(lump->wadfile, lump->dir.start);
    for (int16_t i = 0; i < n; i++)
        ReadRecord(lump->wadfile, a, records + static_cast<size_t>(i) * a.recsize);
}

// Marks a vertex that a linedef names as used, after checking that it exists.
static void UseVertex(int16_t linedef, int16_t vertex)
{
    if (OldVertexes.lump == nullptr)
        ProgError("level %s is damaged: it has linedefs but no VERTEXES lump", LoadName);
    if (vertex < 0 || vertex >= OldVertexes.count)
        ProgError("level %s is damaged: linedef %d names vertex %d, but VERTEXES holds %ld %s", LoadName, linedef,
                  vertex, static_cast<long>(OldVertexes.count), Plural(OldVertexes.count, "vertex", "vertices"));
    OldVertexes.used[vertex] = 1;
}

// The linedefs just read, in memory since.
static void UseLineDefVertexes()
{
    for (int16_t n = 0; n < NumLineDefs; n++) {
        UseVertex(n, LineDefs[n].start);
        UseVertex(n, LineDefs[n].end);
    }
}

// Notes the VERTEXES lump and prepares its table of used vertices, all 0.
static void PrepareVertexTable()
{
    OldVertexes.lump = FindLevelLump(LevelLumpName[LUMP_VERTEXES]);
    OldVertexes.count = RecordCount(OldVertexes.lump, LevelLumpName[LUMP_VERTEXES], sizeof(Vertex), INT32_MAX);
    OldVertexes.used = nullptr;
    if (OldVertexes.count > 0) {
        uint32_t size = static_cast<uint32_t>(OldVertexes.count) * sizeof(int16_t);
        OldVertexes.used = static_cast<int16_t*>(GetMemory(size));
        std::memset(OldVertexes.used, 0, size);
    }
}

static int32_t CountUsedVertexes()
{
    int32_t used = 0;
    for (int32_t n = 0; n < OldVertexes.count; n++)
        used += OldVertexes.used[n];
    return used;
}

// Reads the used vertices in their old order into Vertexes and sets the map
// bounds from them; the others are skipped.
static void ReadUsedVertexes()
{
    int32_t used = CountUsedVertexes();
    if (used > MaxRecords)
        ProgError("level %s is damaged: its linedefs use %ld vertices, more than %d", LoadName,
                  static_cast<long>(used), MaxRecords);
    NumVertexes = 0;
    if (used == 0)
        return;
    Vertexes = static_cast<VPtr>(GetFarMemory(static_cast<uint32_t>(used) * sizeof(Vertex)));
    NumVertexes = static_cast<int16_t>(used);
    WadPtr wad = OldVertexes.lump->wadfile;
    BasicWadSeek(wad, OldVertexes.lump->dir.start);
    MapMaxX = MapMaxY = -32767;
    MapMinX = MapMinY = 32767;
    const LevelArray& array = *LevelArrayOf(OBJTYPE_VERTEX);
    int16_t next = 0;
    for (int32_t n = 0; n < OldVertexes.count; n++) {
        Vertex vertex;
        ReadRecord(wad, array, &vertex);
        if (OldVertexes.used[n] == 0)
            continue;
        Vertexes[next++] = vertex;
        WidenMapBounds(vertex.x, vertex.y);
    }
}

// Points every linedef at the new numbers of its vertices and frees the table.
static void RenumberLineDefVertexes()
{
    if (OldVertexes.used == nullptr)
        return;
    int16_t next = 0;
    for (int32_t n = 0; n < OldVertexes.count; n++)
        if (OldVertexes.used[n] != 0)
            OldVertexes.used[n] = next++;
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    for (int16_t n = 0; n < NumLineDefs; n++) {
        LineDefs[n].start = OldVertexes.used[LineDefs[n].start];
        LineDefs[n].end = OldVertexes.used[LineDefs[n].end];
    }
    ObjectsNeeded(0);
    FreeMemory(OldVertexes.used);
    OldVertexes.used = nullptr;
}

static void CheckSideDefNumber(int16_t linedef, int16_t sidedef)
{
    if (sidedef != NoSideDef && (sidedef < 0 || sidedef >= NumSideDefs))
        ProgError("level %s is damaged: linedef %d names sidedef %d, but SIDEDEFS holds %d %s", LoadName, linedef,
                  sidedef, NumSideDefs, Plural(NumSideDefs, "sidedef", "sidedefs"));
}

// Every sidedef that a linedef names exists, and every sector that a sidedef names.
static void CheckReferences()
{
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    for (int16_t n = 0; n < NumLineDefs; n++) {
        CheckSideDefNumber(n, LineDefs[n].sidedef1);
        CheckSideDefNumber(n, LineDefs[n].sidedef2);
    }
    ObjectsNeeded(OBJTYPE_SIDEDEF, 0);
    for (int16_t n = 0; n < NumSideDefs; n++) {
        int16_t sector = SideDefs[n].sector;
        if (sector < 0 || sector >= NumSectors)
            ProgError("level %s is damaged: sidedef %d names sector %d, but SECTORS holds %d %s", LoadName, n,
                      sector, NumSectors, Plural(NumSectors, "sector", "sectors"));
    }
    ObjectsNeeded(0);
}

// The vertices come after the linedefs and sidedefs: only those the linedefs
// use are kept.
static void LoadArray(LevelArray& a)
{
    if (a.objtype == OBJTYPE_VERTEX) {
        ReadUsedVertexes();
        RenumberLineDefVertexes();
        return;
    }
    LoadRecords(a);
    if (a.objtype == OBJTYPE_LINEDEF)
        UseLineDefVertexes();
}

void ReadLevelData(int16_t mission)
{
    ObjectsNeeded(0);
    std::snprintf(LoadName, sizeof(LoadName), "MAP%02d", mission);
    char line[64];
    std::snprintf(line, sizeof line, "Reading data for level %s...", LoadName);
    Talk.say(line);
    Level = FindMasterDir(MasterDir, LoadName);
    if (Level == nullptr)
        ProgError("level data not found");
    Target = TargetOfLevel(Level);
    PrepareVertexTable();
    for (LevelArray& a : LevelArrays)
        LoadArray(a);
    CheckReferences();
}

// A separately allocated 9-byte copy of a name field of at most 8 characters.
static char* NewName(const char* field)
{
    auto* name = static_cast<char*>(GetMemory(NameSize + 1));
    size_t len = strnlen(field, NameSize);
    std::memcpy(name, field, len);
    std::memset(name + len, 0, NameSize + 1 - len);
    return name;
}

static void SortNames(char** list, int16_t count)
{
    if (count > 1)
        std::qsort(list, static_cast<size_t>(count), sizeof(char*), SortTextures);
}

int SortTextures(const void* a, const void* b)
{
    return std::strcmp(*static_cast<char* const*>(a), *static_cast<char* const*>(b));
}

// TEXTURE1's texture count, checked against the lump's size and the list's limit.
static int32_t ReadTextureCount(MDirPtr lump)
{
    int32_t size = lump->dir.size;
    if (size < 4)
        ProgError("TEXTURE1 is damaged: its %ld bytes cannot hold its texture count", static_cast<long>(size));
    BasicWadSeek(lump->wadfile, lump->dir.start);
    int32_t count = ReadInt32(lump->wadfile);
    if (count < 0 || count > (size - 4) / 4)
        ProgError("TEXTURE1 is damaged: its count of %ld textures does not fit in its %ld bytes",
                  static_cast<long>(count), static_cast<long>(size));
    if (count > MaxRecords - 1)
        ProgError("TEXTURE1 holds %ld textures, more than %d", static_cast<long>(count), MaxRecords - 1);
    return count;
}

// The offsets of TEXTURE1's entries, each checked to leave room for the name.
static int32_t* ReadTextureOffsets(MDirPtr lump, int32_t count)
{
    auto* offsets = static_cast<int32_t*>(GetMemory(static_cast<uint32_t>(count) * sizeof(int32_t)));
    for (int32_t n = 0; n < count; n++) {
        offsets[n] = ReadInt32(lump->wadfile);
        if (offsets[n] < 0 || offsets[n] > lump->dir.size - NameSize)
            ProgError("TEXTURE1 is damaged: the name of entry %ld at offset %ld lies outside its %ld bytes",
                      static_cast<long>(n), static_cast<long>(offsets[n]), static_cast<long>(lump->dir.size));
    }
    return offsets;
}

// The list starts with "-" alone; the names are added one by one so that the
// count always covers exactly the names allocated.
static void StartWallList(int32_t count)
{
    uint32_t size = static_cast<uint32_t>(count + 1) * sizeof(char*);
    WTexture = static_cast<char**>(GetMemory(size));
    WTexture[0] = NewName("-");
    NumWTexture = 1;
}

static void ReadWallNames(MDirPtr lump, int32_t count, const int32_t* offsets)
{
    for (int32_t n = 0; n < count; n++) {
        char field[NameSize];
        BasicWadSeek(lump->wadfile, lump->dir.start + offsets[n]);
        ReadName(lump->wadfile, field);
        WTexture[NumWTexture] = NewName(field);
        NumWTexture++;
    }
}

void ReadWTextureNames()
{
    ConPrintf("Reading wall texture names\n");
    MDirPtr lump = FindMasterDir(MasterDir, "TEXTURE1");
    if (lump == nullptr) {
        ConPrintf("Warning: no TEXTURE1 entry found; the wall texture list holds only \"-\".\n");
        StartWallList(0);
        return;
    }
    int32_t count = ReadTextureCount(lump);
    int32_t* offsets = count > 0 ? ReadTextureOffsets(lump, count) : nullptr;
    StartWallList(count);
    ReadWallNames(lump, count, offsets);
    FreeMemory(offsets);
    SortNames(WTexture, NumWTexture);
}

// Appends the names of the entries after `startname` up to, not including,
// `endname` (or the end of the directory). No start marker: nothing.
static void AppendFlatRange(const char* startname, const char* endname)
{
    MDirPtr start = FindMasterDir(MasterDir, startname);
    if (start == nullptr)
        return;
    int32_t count = 0;
    for (MDirPtr m = start->next; m != nullptr && !SameEntryName(m, endname); m = m->next)
        count++;
    if (count == 0)
        return;
    if (NumFTexture + count > MaxRecords)
        ProgError("%s to %s hold too many flats: %ld beside %d, more than %d", startname, endname,
                  static_cast<long>(count), NumFTexture, MaxRecords);
    uint32_t size = static_cast<uint32_t>(NumFTexture + count) * sizeof(char*);
    FTexture = static_cast<char**>(FTexture == nullptr ? GetMemory(size) : ResizeMemory(FTexture, size));
    for (MDirPtr m = start->next; m != nullptr && !SameEntryName(m, endname); m = m->next) {
        FTexture[NumFTexture] = NewName(m->dir.name);
        NumFTexture++;
    }
}

void ReadFTextureNames()
{
    ConPrintf("Reading floor/ceiling texture names2\n");
    AppendFlatRange("F1_START", "F1_END");
    ConPrintf("Reading floor/ceiling texture names4\n");
    AppendFlatRange("F2_START", "F2_END");
    ConPrintf("Reading floor/ceiling texture names5\n");
    AppendFlatRange("F3_START", "F3_END");
    SortNames(FTexture, NumFTexture);
}
