// Test helper: small levels built in code straight into the level globals, a copy
// of the whole level to compare results with, and swapping it out to a private directory.
#include "level_builder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "bsp_reference.h"
#include "kro_run.h"
#include "wads.h"
#include "wadwriter.h"
#include "memory.h"
#include "swapmem.h"

// Builds levels by appending single records to the level arrays, and turns those arrays back into
// copies, text or lump bytes for comparison. A build starts with ClearLevel, because the Add
// functions only append and only widen the bounds they find. An array may be on disk with a null
// pointer while its count stays above 0, so code that reads or grows one names it to ObjectsNeeded
// beforehand. ReloadProblem joins the parts: it checks the references, writes the lump bytes to a
// WAD, loads that in a child process and compares the text of both sides.
void ClearLevel()
{
    ForgetLevelData();
    // The bounds start inside out, so the first vertex sets both ends: after AddVertex(5, 9) the
    // minimum and maximum of x are both 5.
    MapMinX = 32767;
    MapMaxX = -32767;
    MapMinY = 32767;
    MapMaxY = -32767;
    MadeChanges = 0;
    MadeMapChanges = 0;
}

// Grows the array by one record and returns the new record's number, which is the count before the
// increment. The array pointer and the count come in by reference because a resize may move the
// block and the globals must follow. The count has 16 bits, so it must be below 32767 on entry.
template <typename T>
static int16_t Append(int objtype, T*& array, int16_t& count, const T& record)
{
    ObjectsNeeded(objtype, 0);
    // An empty array has no block to resize, so its first record gets a fresh one. Later the whole
    // new size is asked for: the third 4-byte vertex resizes the block to 12 bytes.
    array = static_cast<T*>(count == 0 ? GetFarMemory(sizeof(T))
                                       : ResizeFarMemory(array, static_cast<uint32_t>(count + 1) * sizeof(T)));
    array[count] = record;
    return count++;
}

static void SetName(char* field, const char* name)
{
    // Clearing the field first gives equal names equal bytes, which SameBytes relies on. A name of
    // 8 characters, such as FLOOR4_8, fills the field and leaves no terminator, so readers must
    // stop at 8.
    std::memset(field, 0, 8);
    std::memcpy(field, name, std::min<size_t>(std::strlen(name), 8));
}

int16_t AddThing(int16_t x, int16_t y, int16_t type, int16_t angle, int16_t when)
{
    Thing t{};
    t.xpos = x;
    t.ypos = y;
    t.type = type;
    t.angle = angle;
    t.when = when;
    return Append(OBJTYPE_THING, Things, NumThings, t);
}

int16_t AddVertex(int16_t x, int16_t y)
{
    MapMinX = std::min(MapMinX, x);
    MapMaxX = std::max(MapMaxX, x);
    MapMinY = std::min(MapMinY, y);
    MapMaxY = std::max(MapMaxY, y);
    return Append(OBJTYPE_VERTEX, Vertexes, NumVertexes, Vertex{x, y});
}

int16_t AddSector(int16_t floorh, int16_t ceilh, int16_t tag)
{
    Sector s{};
    s.floorh = floorh;
    s.ceilh = ceilh;
    SetName(s.floort, "FLOOR4_8");
    SetName(s.ceilt, "CEIL3_5");
    s.light = 160;
    s.special = 0;
    s.tag = tag;
    return Append(OBJTYPE_SECTOR, Sectors, NumSectors, s);
}

int16_t AddSideDef(int16_t sector, const char* tex3)
{
    SideDef sd{};
    sd.xoff = 0;
    sd.yoff = 0;
    SetName(sd.tex1, "-");
    SetName(sd.tex2, "-");
    SetName(sd.tex3, tex3);
    sd.sector = sector;
    return Append(OBJTYPE_SIDEDEF, SideDefs, NumSideDefs, sd);
}

// The sign of sidedef2 picks the flags: -1 gives 1, and a sidedef number, 0 included, gives 4. The
// vertex and sidedef numbers are stored unchecked; LevelProblem is what tests them.
int16_t AddLineDef(int16_t start, int16_t end, int16_t sidedef1, int16_t sidedef2, int16_t tag)
{
    LineDef ld{};
    ld.start = start;
    ld.end = end;
    ld.flags = sidedef2 < 0 ? 1 : 4;
    ld.type = 0;
    ld.tag = tag;
    ld.sidedef1 = sidedef1;
    ld.sidedef2 = sidedef2;
    return Append(OBJTYPE_LINEDEF, LineDefs, NumLineDefs, ld);
}

// One wall of a room: a sidedef facing `sector`, a second one facing `outer` when given.
static int16_t AddWall(int16_t start, int16_t end, int16_t sector, int16_t outer)
{
    // The first side is appended before the second, so a two-sided room numbers its sides in
    // pairs: first sides 4, 6, 8, 10 and second sides 5, 7, 9, 11 in BuildRoomInRoom. The tests
    // count on this order.
    int16_t sd1 = AddSideDef(sector);
    int16_t sd2 = outer >= 0 ? AddSideDef(outer) : -1;
    return AddLineDef(start, end, sd1, sd2);
}

// Needs x0 < x1 and y0 < y1. Swapping just one pair mirrors the walk, and the first sides would
// then face out of the room.
int16_t AddRoom(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t sector, int16_t outer)
{
    int16_t bl = AddVertex(x0, y0);
    int16_t tl = AddVertex(x0, y1);
    int16_t tr = AddVertex(x1, y1);
    int16_t br = AddVertex(x1, y0);
    int16_t first = AddWall(bl, tl, sector, outer);
    AddWall(tl, tr, sector, outer);
    AddWall(tr, br, sector, outer);
    AddWall(br, bl, sector, outer);
    return first;
}

void BuildSquareRoom()
{
    ClearLevel();
    AddRoom(0, 0, 128, 128, AddSector());
}

void BuildRoomInRoom()
{
    ClearLevel();
    int16_t outer = AddSector(0, 128);
    int16_t inner = AddSector(32, 96);
    AddRoom(0, 0, 256, 256, outer);
    AddRoom(64, 64, 192, 192, inner, outer);
}

void BuildTwoRooms()
{
    ClearLevel();
    int16_t left = AddSector(0, 128);
    int16_t right = AddSector(16, 128);
    int16_t v0 = AddVertex(0, 0);
    int16_t v1 = AddVertex(0, 128);
    int16_t v2 = AddVertex(128, 128);
    int16_t v3 = AddVertex(128, 0);
    int16_t v4 = AddVertex(256, 128);
    int16_t v5 = AddVertex(256, 0);
    AddWall(v0, v1, left, -1);
    AddWall(v1, v2, left, -1);
    // Runs downward from (128, 128) to (128, 0), as the clockwise walk round the left room needs.
    // The same linedef closes the right room with its second side, so the right room adds only
    // three walls.
    AddWall(v2, v3, left, right);
    AddWall(v3, v0, left, -1);
    AddWall(v2, v4, right, -1);
    AddWall(v4, v5, right, -1);
    AddWall(v5, v3, right, -1);
}

void BuildGridOfLines(int16_t n, int16_t spacing, int16_t pieces)
{
    ClearLevel();
    int16_t front = AddSideDef(AddSector()), back = AddSideDef(AddSector());
    // The lines reach one spacing past the last crossing: n = 4 and spacing 64 put them at 64,
    // 128, 192 and 256, and each runs from 0 to 320. The value must fit in 16 bits, since the last
    // vertex of each line is cast from it.
    int32_t far = spacing * (n + 1);
    for (int16_t k = 1; k <= n; k++) {
        auto at = static_cast<int16_t>(spacing * k);
        for (bool horizontal : {true, false}) {
            int16_t previous = horizontal ? AddVertex(0, at) : AddVertex(at, 0);
            for (int32_t j = 1; j <= pieces; j++) {
                // Multiplying before dividing, in 32 bits, makes the last piece end exactly at
                // far: 320 in 3 pieces gives 106, 213 and 320.
                auto p = static_cast<int16_t>(far * j / pieces);
                int16_t next = horizontal ? AddVertex(p, at) : AddVertex(at, p);
                AddLineDef(previous, next, front, back);
                previous = next;
            }
        }
    }
}

void BuildWallsTooFarApart()
{
    ClearLevel();
    int16_t a = AddSector(), b = AddSector();
    // Each coordinate fits in 16 bits, but the difference of 34000 does not: it becomes 34000 -
    // 65536 = -31536.
    AddLineDef(AddVertex(17000, 0), AddVertex(17000, 100), AddSideDef(a), -1);
    AddLineDef(AddVertex(-17000, 200), AddVertex(-17000, 300), AddSideDef(b), -1);
}

void BuildGridBehindUnusedVertices()
{
    // The grid comes first, so its 8 linedefs use vertices 0 to 15. Its 16 crossings each need a
    // split vertex, while the filling below leaves a count of 32760, only 7 short of 32767. The
    // added vertices at (0, 0) lie within the grid's bounds.
    BuildGridOfLines(4, 64, 1);
    while (NumVertexes < 32760)
        AddVertex(0, 0);
}

void BuildLineDefLongAlong(bool x)
{
    BuildTwoRooms();
    // This is vertex 6, and vertex 4 lies at (256, 128). The line thus spans 256 + 32700 = 32956
    // units along x, or 128 + 32700 = 32828 along y.
    int16_t far = AddVertex(x ? -32700 : 0, x ? 0 : -32700);
    AddLineDef(far, 4, AddSideDef(1), -1);
}

template <typename T>
static std::vector<T> CopyArray(int objtype, const T* const& array, int16_t count)
{
    // Only one array is named at a time, so copying a level does not need all five in memory
    // together.
    ObjectsNeeded(objtype, 0);
    return std::vector<T>(array, array + count);
}

LevelCopy CopyLevel()
{
    LevelCopy level;
    level.things = CopyArray(OBJTYPE_THING, Things, NumThings);
    level.linedefs = CopyArray(OBJTYPE_LINEDEF, LineDefs, NumLineDefs);
    level.sidedefs = CopyArray(OBJTYPE_SIDEDEF, SideDefs, NumSideDefs);
    level.vertexes = CopyArray(OBJTYPE_VERTEX, Vertexes, NumVertexes);
    level.sectors = CopyArray(OBJTYPE_SECTOR, Sectors, NumSectors);
    level.minx = MapMinX;
    level.maxx = MapMaxX;
    level.miny = MapMinY;
    level.maxy = MapMaxY;
    level.changes = MadeChanges;
    level.mapchanges = MadeMapChanges;
    return level;
}

bool SameObjects(const LevelCopy& a, const LevelCopy& b)
{
    return SameBytes(a.things, b.things) && SameBytes(a.linedefs, b.linedefs) && SameBytes(a.sidedefs, b.sidedefs) &&
           SameBytes(a.vertexes, b.vertexes) && SameBytes(a.sectors, b.sectors);
}

// Stricter than SameObjects: two levels with the same records still differ when their bounds or
// change flags do.
bool operator==(const LevelCopy& a, const LevelCopy& b)
{
    return SameObjects(a, b) && a.minx == b.minx &&
           a.maxx == b.maxx && a.miny == b.miny && a.maxy == b.maxy && a.changes == b.changes &&
           a.mapchanges == b.mapchanges;
}

std::string FieldName(const char* field)
{
    return std::string(field, strnlen(field, 8));
}

// LevelText passes its copy through here, so ReloadProblem compares what this prints. A field left
// out of the text would go unchecked there.
std::string Describe(const LevelCopy& level)
{
    std::ostringstream out;
    for (size_t n = 0; n < level.things.size(); n++) {
        const Thing& t = level.things[n];
        out << "thing " << n << ": " << t.xpos << "," << t.ypos << " type " << t.type << " angle " << t.angle
            << " when " << t.when << "\n";
    }
    for (size_t n = 0; n < level.linedefs.size(); n++) {
        const LineDef& l = level.linedefs[n];
        out << "linedef " << n << ": " << l.start << "->" << l.end << " flags " << l.flags << " type " << l.type
            << " tag " << l.tag << " sides " << l.sidedef1 << "," << l.sidedef2 << "\n";
    }
    for (size_t n = 0; n < level.sidedefs.size(); n++) {
        const SideDef& s = level.sidedefs[n];
        out << "sidedef " << n << ": " << s.xoff << "," << s.yoff << " " << FieldName(s.tex1) << " " << FieldName(s.tex2)
            << " " << FieldName(s.tex3) << " sector " << s.sector << "\n";
    }
    for (size_t n = 0; n < level.vertexes.size(); n++)
        out << "vertex " << n << ": " << level.vertexes[n].x << "," << level.vertexes[n].y << "\n";
    for (size_t n = 0; n < level.sectors.size(); n++) {
        const Sector& s = level.sectors[n];
        out << "sector " << n << ": " << s.floorh << "/" << s.ceilh << " " << FieldName(s.floort) << " "
            << FieldName(s.ceilt) << " light " << s.light << " special " << s.special << " tag " << s.tag << "\n";
    }
    out << "bounds " << level.minx << ".." << level.maxx << " x " << level.miny << ".." << level.maxy
        << " changes " << level.changes << " mapchanges " << level.mapchanges << "\n";
    return out.str();
}

// Reads LineDefs and Vertexes directly, so the caller must have declared them. The vertex numbers
// are tested first because the length test uses them as indexes. Length is judged by position, so
// two different vertices on the same spot count as no length. A sidedef of -1 means no side and
// passes.
static std::string LineDefProblem(int16_t n)
{
    const LineDef& l = LineDefs[n];
    const std::string name = "linedef " + std::to_string(n);
    if (l.start < 0 || l.start >= NumVertexes || l.end < 0 || l.end >= NumVertexes)
        return name + " names a missing vertex";
    if (Vertexes[l.start].x == Vertexes[l.end].x && Vertexes[l.start].y == Vertexes[l.end].y)
        return name + " has no length";
    for (int16_t sd : {l.sidedef1, l.sidedef2})
        if (sd < -1 || sd >= NumSideDefs)
            return name + " names a missing sidedef";
    return "";
}

std::string LevelProblem()
{
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_VERTEX, OBJTYPE_SIDEDEF, 0);
    for (int16_t n = 0; n < NumLineDefs; n++) {
        std::string problem = LineDefProblem(n);
        if (!problem.empty())
            return problem;
    }
    for (int16_t n = 0; n < NumSideDefs; n++)
        if (SideDefs[n].sector < 0 || SideDefs[n].sector >= NumSectors)
            return "sidedef " + std::to_string(n) + " names a missing sector";
    return "";
}

int ArraysSwappedOut()
{
    // An empty array also has a null pointer without being on disk, hence the test of the count.
    // Each true comparison adds 1.
    return (NumThings > 0 && Things == nullptr) + (NumLineDefs > 0 && LineDefs == nullptr) +
           (NumSideDefs > 0 && SideDefs == nullptr) + (NumVertexes > 0 && Vertexes == nullptr) +
           (NumSectors > 0 && Sectors == nullptr);
}

void SwapOutLevel()
{
    // An empty list withdraws earlier declarations, so no array is held in memory when
    // FreeSomeMemory looks for something to write out.
    ObjectsNeeded(0);
    FreeSomeMemory();
}

PrivateSwapDir::PrivateSwapDir() : dir(MakeScratchDir())
{
    const char* old = std::getenv("TMPDIR");
    // Kept apart from the text so that the destructor can tell an unset TMPDIR from one set to an
    // empty string. The old value is copied because setenv may invalidate the pointer from getenv.
    hadTmpdir = old != nullptr;
    if (hadTmpdir)
        oldTmpdir = old;
    setenv("TMPDIR", dir.c_str(), 1);
}

PrivateSwapDir::~PrivateSwapDir()
{
    if (hadTmpdir)
        setenv("TMPDIR", oldTmpdir.c_str(), 1);
    else
        unsetenv("TMPDIR");
    // Swap files still in the directory go with it, so a level swapped out here must be released
    // or read back before this object ends.
    std::filesystem::remove_all(dir);
}

int PrivateSwapDir::SwapFileCount() const
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().rfind("{KRO}", 0) == 0)
            count++;
    return count;
}

std::vector<int16_t> SelectionNumbers(SelPtr list)
{
    std::vector<int16_t> numbers;
    for (SelPtr cur = list; cur != nullptr; cur = cur->next)
        numbers.push_back(cur->objnum);
    return numbers;
}

SelPtr SelectionOf(const std::vector<int16_t>& numbers)
{
    SelPtr list = nullptr;
    // Walks the numbers backwards because SelectObject puts each one at the head: for {3, 5} it
    // selects 5, then 3, and the list reads 3, 5.
    for (auto n = numbers.rbegin(); n != numbers.rend(); ++n)
        SelectObject(&list, *n);
    return list;
}

template <typename T, typename Put>
static std::string RecordBytes(const T* array, int16_t count, Put put)
{
    std::string bytes;
    for (int16_t n = 0; n < count; n++)
        put(&bytes, array[n]);
    return bytes;
}

static void PutWord(std::string* bytes, int16_t value)
{
    // Low byte first, as the lumps store words: -2 becomes FE FF.
    bytes->push_back(static_cast<char>(value & 0xFF));
    bytes->push_back(static_cast<char>((value >> 8) & 0xFF));
}

static void PutName(std::string* bytes, const char* field)
{
    bytes->append(field, 8);
}

std::vector<TestEntry> EntriesOfLevel(int map)
{
    ObjectsNeeded(OBJTYPE_THING, OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, OBJTYPE_VERTEX, OBJTYPE_SECTOR, 0);
    char name[8];
    std::snprintf(name, sizeof name, "MAP%02d", map);
    std::string things = RecordBytes(Things, NumThings, [](std::string* b, const Thing& t) {
        // The lump has the angle before the type, while AddThing takes the type before the angle.
        for (int16_t v : {t.xpos, t.ypos, t.angle, t.type, t.when})
            PutWord(b, v);
    });
    std::string linedefs = RecordBytes(LineDefs, NumLineDefs, [](std::string* b, const LineDef& l) {
        for (int16_t v : {l.start, l.end, l.flags, l.type, l.tag, l.sidedef1, l.sidedef2})
            PutWord(b, v);
    });
    std::string sidedefs = RecordBytes(SideDefs, NumSideDefs, [](std::string* b, const SideDef& s) {
        PutWord(b, s.xoff);
        PutWord(b, s.yoff);
        PutName(b, s.tex1);
        PutName(b, s.tex2);
        PutName(b, s.tex3);
        PutWord(b, s.sector);
    });
    std::string vertexes = RecordBytes(Vertexes, NumVertexes, [](std::string* b, const Vertex& v) {
        PutWord(b, v.x);
        PutWord(b, v.y);
    });
    std::string sectors = RecordBytes(Sectors, NumSectors, [](std::string* b, const Sector& s) {
        PutWord(b, s.floorh);
        PutWord(b, s.ceilh);
        PutName(b, s.floort);
        PutName(b, s.ceilt);
        for (int16_t v : {s.light, s.special, s.tag})
            PutWord(b, v);
    });
    return {{name, ""},     {"THINGS", things}, {"LINEDEFS", linedefs}, {"SIDEDEFS", sidedefs},
            {"VERTEXES", vertexes}, {"SEGS", ""},     {"SSECTORS", ""},       {"NODES", ""},
            {"SECTORS", sectors}, {"REJECT", ""},   {"BLOCKMAP", ""}};
}

// The level as a file gives it back: vertices by position (loading keeps only
// the used ones, renumbered), the other records by number.
static std::string LevelText()
{
    LevelCopy level = CopyLevel();
    std::ostringstream out;
    for (const LineDef& l : level.linedefs) {
        const Vertex s = level.vertexes[static_cast<size_t>(l.start)], e = level.vertexes[static_cast<size_t>(l.end)];
        out << "linedef " << s.x << "," << s.y << "->" << e.x << "," << e.y << " flags " << l.flags << " type "
            << l.type << " tag " << l.tag << " sides " << l.sidedef1 << "," << l.sidedef2 << "\n";
    }
    // Vertices and linedefs are already in the text by position, so Describe must not print their
    // numbers. The bounds are zeroed because unused vertices widen them here but are gone after
    // loading, and the change flags are not part of a saved level.
    level.linedefs.clear();
    level.vertexes.clear();
    level.minx = level.maxx = level.miny = level.maxy = 0;
    level.changes = level.mapchanges = 0;
    return out.str() + Describe(level);
}

std::string ReloadProblem()
{
    // Must come first: LevelText indexes the vertices by the linedefs' numbers without checking
    // them.
    if (!LevelProblem().empty())
        return LevelProblem();
    TestWad wad;
    wad.type = "IWAD";
    wad.entries = EntriesOfLevel(1);
    const std::string path = MakeScratchDir() + "/RELOAD.WAD";
    WriteWad(path, wad);
    // Taken in the parent before the child loads anything, so it describes the level as built.
    const std::string expected = LevelText();
    ChildRun run = RunInChild([&] {
        Level = nullptr;
        CloseWadFiles();
        OpenMainWad(path.c_str());
        ReadLevelData(1);
        std::printf("LEVEL\n%s", LevelText().c_str());
        std::fflush(stdout);
    });
    // The loader prints messages of its own, so the level's text starts only behind the marker,
    // whose 6 characters are skipped below. A child that failed or never reached the marker counts
    // as a failed load.
    const size_t at = run.output.find("LEVEL\n");
    if (run.exitCode != 0 || at == std::string::npos)
        return "the level does not load again:\n" + run.output;
    const std::string loaded = run.output.substr(at + 6);
    return loaded == expected ? "" : "the level loads differently:\n" + loaded + "instead of\n" + expected;
}

// The saved level's five record lumps, loaded into the level arrays.
void LoadSavedLevel(const SavedLevel& saved)
{
    ClearLevel();
    for (const LevelArray& a : LevelArrays) {
        const std::string& lump = saved.lumps[a.lump + 1];
        for (size_t at = 0; at + a.recsize <= lump.size(); at += a.recsize) {
            uint8_t record[MaxRecordSize];
            DecodeRecord(a, reinterpret_cast<const uint8_t*>(lump.data() + at), record);
            // The Add call only makes room and yields the record's number; its placeholder values
            // are then overwritten whole by the decoded record.
            int16_t n = 0;
            switch (a.objtype) {
            case OBJTYPE_THING: n = AddThing(0, 0); break;
            case OBJTYPE_LINEDEF: n = AddLineDef(0, 0, -1, -1); break;
            case OBJTYPE_SIDEDEF: n = AddSideDef(0); break;
            case OBJTYPE_VERTEX: n = AddVertex(0, 0); break;
            default: n = AddSector(); break;
            }
            ObjectsNeeded(a.objtype, 0);
            std::memcpy(static_cast<uint8_t*>(a.block()) + static_cast<size_t>(n) * a.recsize, record, a.recsize);
        }
    }
}
