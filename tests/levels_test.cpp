// Tests of loading levels (vertex pruning and renumbering, bounds, damaged data,
// loading under a heap budget) and of the wall and flat name lists, on
// freedoom2.wad read independently with plain file reads and on small WADs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "gfx.h"
#include "kro_run.h"
#include "levels.h"
#include "memory.h"
#include "platform/video.h"
#include "swapmem.h"
#include "wadwriter.h"

namespace {

// ---------------------------------------------------------------------------
// Records as bytes: the layout of the level lumps, little-endian.

void Put16(std::string& out, int16_t value)
{
    // Low byte first, so 0x1234 is stored as 34 12. The shift below works on the unsigned value,
    // which keeps the sign out of it.
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(static_cast<uint16_t>(value) >> 8);
}

void Put32(std::string& out, int32_t value)
{
    // Shifts of 0, 8, 16 and 24 bits put the lowest byte first; -1 gives four FF bytes.
    for (int n = 0; n < 4; n++)
        out += static_cast<char>(static_cast<uint32_t>(value) >> (8 * n));
}

void PutName(std::string& out, const char* field)
{
    // Appends exactly 8 bytes, zero padding included, because the lump field has a fixed width and
    // may lack a terminator.
    out.append(field, 8);
}

int16_t Get16(const std::string& bytes, size_t at)
{
    // Each char goes through uint8_t first, otherwise a low byte of 80 or more could be
    // sign-extended over the high byte. The bytes FF FF give -1. A read past the end throws
    // through at().
    return static_cast<int16_t>(static_cast<uint8_t>(bytes.at(at)) | static_cast<uint8_t>(bytes.at(at + 1)) << 8);
}

int32_t Get32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    // Starts at the highest byte and shifts it up, so 31 00 00 00 reads as 49.
    for (int n = 3; n >= 0; n--)
        value = value << 8 | static_cast<uint8_t>(bytes.at(at + n));
    return static_cast<int32_t>(value);
}

// Writes the fields one by one in lump order, so the comparison does not depend on the loader's
// own decoding. The five words make the 10 bytes by which Expect splits THINGS.
std::string Bytes(const Thing& t)
{
    std::string out;
    for (int16_t field : {t.xpos, t.ypos, t.angle, t.type, t.when})
        Put16(out, field);
    return out;
}

// Seven words, 14 bytes, with the start vertex at byte 0 and the end vertex at byte 2. Expect
// reads and rewrites them there.
std::string Bytes(const LineDef& l)
{
    std::string out;
    for (int16_t field : {l.start, l.end, l.flags, l.type, l.tag, l.sidedef1, l.sidedef2})
        Put16(out, field);
    return out;
}

// Two words, three 8-byte names and one word: 4 + 24 + 2 = 30 bytes.
std::string Bytes(const SideDef& s)
{
    std::string out;
    Put16(out, s.xoff);
    Put16(out, s.yoff);
    PutName(out, s.tex1);
    PutName(out, s.tex2);
    PutName(out, s.tex3);
    Put16(out, s.sector);
    return out;
}

std::string Bytes(const Vertex& v)
{
    std::string out;
    Put16(out, v.x);
    Put16(out, v.y);
    return out;
}

// Two words, two names and three words: 4 + 16 + 6 = 26 bytes.
std::string Bytes(const Sector& s)
{
    std::string out;
    Put16(out, s.floorh);
    Put16(out, s.ceilh);
    PutName(out, s.floort);
    PutName(out, s.ceilt);
    for (int16_t field : {s.light, s.special, s.tag})
        Put16(out, field);
    return out;
}

// Each record of a loaded array as its lump bytes.
template <typename T>
std::vector<std::string> Records(const T* array, int16_t count)
{
    std::vector<std::string> records;
    // Reads the array directly, so the caller must have it in memory through ObjectsNeeded.
    for (int16_t n = 0; n < count; n++)
        records.push_back(Bytes(array[n]));
    return records;
}

// The lump cut into whole records; a remainder is dropped.
std::vector<std::string> Split(const std::string& lump, size_t recsize)
{
    std::vector<std::string> records;
    // The whole record must fit before it is taken: 25 bytes cut by 10 give records at 0 and 10,
    // and the last 5 bytes are left.
    for (size_t at = 0; at + recsize <= lump.size(); at += recsize)
        records.push_back(lump.substr(at, recsize));
    return records;
}

// Compares the sizes first so that the loop can index both lists, then reports only the first
// record that differs, by number.
testing::AssertionResult SameRecords(const char* what, const std::vector<std::string>& actual,
                                     const std::vector<std::string>& expected)
{
    if (actual.size() != expected.size())
        return testing::AssertionFailure() << what << ": " << actual.size() << " records, expected "
                                           << expected.size();
    for (size_t n = 0; n < actual.size(); n++)
        if (actual[n] != expected[n])
            return testing::AssertionFailure() << what << " " << n << " differs";
    return testing::AssertionSuccess();
}

std::vector<std::string> Names(char** list, int16_t count)
{
    std::vector<std::string> names;
    // Copies each name up to its terminator, so the result stays usable after the program's list
    // is released.
    for (int16_t n = 0; n < count; n++)
        names.emplace_back(list[n]);
    return names;
}

std::string FieldName(const std::string& field)
{
    // A name that fills its field has no zero byte; find then returns npos and the minimum falls
    // back to the whole field.
    return field.substr(0, std::min(field.find('\0'), field.size()));
}

// Runs the body and returns what it printed. The flush moves text still buffered by stdio into the
// capture. Captures do not nest, so the body must not call this again.
std::string Captured(const std::function<void()>& body)
{
    testing::internal::CaptureStdout();
    body();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// ---------------------------------------------------------------------------
// A level as the loader should see it, computed from the raw lumps.

struct ExpectedLevel {
    std::vector<std::string> things, linedefs, sidedefs, vertexes, sectors;
    // The vertex count before pruning. The tests use it to count dropped vertices and to size the
    // loader's table in the heap budget.
    int32_t oldVertexes = 0;
    // Inside out until a vertex is kept. With none kept they stay that way, and ExpectLoaded then
    // skips the bounds.
    int16_t minx = 32767, maxx = -32767, miny = 32767, maxy = -32767;
};

// The used vertices in their old order, and the linedefs pointed at their new numbers.
ExpectedLevel Expect(const std::string& things, const std::string& linedefs, const std::string& sidedefs,
                     const std::string& vertexes, const std::string& sectors)
{
    // The vertices are left empty here, since only those named by a linedef are added below. The
    // numbers are the record sizes in bytes.
    ExpectedLevel level{Split(things, 10), Split(linedefs, 14), Split(sidedefs, 30), {}, Split(sectors, 26)};
    std::vector<std::string> old = Split(vertexes, 4);
    level.oldVertexes = static_cast<int32_t>(old.size());
    // A set drops repeats and iterates in ascending order, which gives the kept vertices their old
    // order.
    std::set<int16_t> used;
    for (const std::string& l : level.linedefs) {
        used.insert(Get16(l, 0));
        used.insert(Get16(l, 2));
    }
    std::vector<int16_t> renumbered(old.size(), -1);
    for (int16_t n : used) {
        // The new number is the count of vertices kept so far: with 1, 2, 4 and 6 in use, old
        // vertex 4 becomes 2. A linedef naming a vertex that is not there makes at() throw, so
        // this model suits undamaged levels only.
        renumbered.at(n) = static_cast<int16_t>(level.vertexes.size());
        level.vertexes.push_back(old.at(n));
        int16_t x = Get16(old[n], 0), y = Get16(old[n], 2);
        level.minx = std::min(level.minx, x);
        level.maxx = std::max(level.maxx, x);
        level.miny = std::min(level.miny, y);
        level.maxy = std::max(level.maxy, y);
    }
    // A second pass, because the new numbers are complete only once the used vertices have been
    // gone through. Only the first 4 bytes change; the other 10 of each linedef stay as they were.
    for (std::string& l : level.linedefs) {
        std::string ends;
        Put16(ends, renumbered.at(Get16(l, 0)));
        Put16(ends, renumbered.at(Get16(l, 2)));
        l.replace(0, 4, ends);
    }
    return level;
}

void ExpectLoaded(const ExpectedLevel& level, const std::string& name)
{
    // Declares all five arrays together, so they must fit in memory at once. The heap budget test
    // checks them one by one instead.
    ObjectsNeeded(OBJTYPE_THING, OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, OBJTYPE_VERTEX, OBJTYPE_SECTOR, 0);
    EXPECT_TRUE(SameRecords("thing", Records(Things, NumThings), level.things)) << name;
    EXPECT_TRUE(SameRecords("linedef", Records(LineDefs, NumLineDefs), level.linedefs)) << name;
    EXPECT_TRUE(SameRecords("sidedef", Records(SideDefs, NumSideDefs), level.sidedefs)) << name;
    EXPECT_TRUE(SameRecords("vertex", Records(Vertexes, NumVertexes), level.vertexes)) << name;
    EXPECT_TRUE(SameRecords("sector", Records(Sectors, NumSectors), level.sectors)) << name;
    // Without a kept vertex the loader leaves the map bounds alone, so there is nothing to
    // compare.
    if (!level.vertexes.empty()) {
        EXPECT_EQ(MapMinX, level.minx) << name;
        EXPECT_EQ(MapMaxX, level.maxx) << name;
        EXPECT_EQ(MapMinY, level.miny) << name;
        EXPECT_EQ(MapMaxY, level.maxy) << name;
    }
    // Withdraws the declaration, so the arrays may be swapped out again after the check.
    ObjectsNeeded(0);
}

// ---------------------------------------------------------------------------
// Fixtures: graphics on (the loader shows a message box), a main WAD open.

class LevelTest : public testing::Test {
protected:
    std::string wadpath;  // lives while the WAD is open: the WAD record points at it

    void SetUp() override { Captured([] { InitGfx(); }); }

    void TearDown() override {
        // The budget is lifted first, so that a test that stopped early cannot make the cleanup
        // run short of memory. The level, the name lists and Level are dropped before the WAD
        // files close.
        SetHeapBudget(0);
        ForgetLevelData();
        ForgetWTextureNames();
        ForgetFTextureNames();
        Level = nullptr;
        CloseWadFiles();
        TermGfx();
    }

    void OpenMain(const std::string& path) {
        // The path is copied into the fixture before opening, so a caller may pass a temporary. A
        // second call overwrites that string, so CloseWadFiles must come before it.
        wadpath = path;
        Captured([this] { OpenMainWad(wadpath.c_str()); });
    }
};

class FreedoomLevelTest : public LevelTest {
protected:
    // The same file parsed without the program's WAD code, to serve as the reference for what the
    // loader reads.
    ReadBackWad raw;

    void SetUp() override {
        LevelTest::SetUp();
        raw = ReadWadImage(ReadFileBytes(FreedoomPath));
        OpenMain(FreedoomPath);
    }

    // Finds the first entry of that name. A miss records a failure and returns 0, so the test goes
    // on with an index it can use instead of stopping here.
    size_t Index(const std::string& name) const {
        for (size_t n = 0; n < raw.entries.size(); n++)
            if (raw.entries[n].name == name)
                return n;
        ADD_FAILURE() << name << " not in the file";
        return 0;
    }

    // The lump of that name among the ten behind the marker.
    std::string Lump(size_t marker, const std::string& name) const {
        // The limit of ten keeps a lump missing from one map from being found behind the next
        // marker, where the same names come again.
        for (size_t n = marker + 1; n <= marker + 10 && n < raw.entries.size(); n++)
            if (raw.entries[n].name == name)
                return raw.entries[n].data;
        ADD_FAILURE() << name << " missing behind " << raw.entries[marker].name;
        return "";
    }

    ExpectedLevel ExpectMap(const std::string& map) const {
        size_t marker = Index(map);
        return Expect(Lump(marker, "THINGS"), Lump(marker, "LINEDEFS"), Lump(marker, "SIDEDEFS"),
                      Lump(marker, "VERTEXES"), Lump(marker, "SECTORS"));
    }
};

std::string MapName(int map)
{
    char name[9];
    std::snprintf(name, sizeof(name), "MAP%02d", map);
    return name;
}

TEST_F(FreedoomLevelTest, EveryLevelLoadsItsOwnLumpsWithTheUsedVertexesOnly)
{
    int32_t dropped = 0;
    for (int map = 1; map <= 32; map++) {
        std::string name = MapName(map);
        ExpectedLevel level = ExpectMap(name);
        ReadLevelData(static_cast<int16_t>(map));
        ASSERT_NE(Level, nullptr);
        EXPECT_EQ(std::string(Level->dir.name, strnlen(Level->dir.name, 8)), name);
        // The map name alone could match a wrong entry; the file offset shows that the directory
        // entry is the one the independent reader found.
        EXPECT_EQ(Level->dir.start, raw.entries[Index(name)].start);
        ExpectLoaded(level, name);
        // Must be read before ForgetLevelData, which sets NumVertexes back to 0.
        dropped += level.oldVertexes - NumVertexes;
        ForgetLevelData();
    }
    // The node builder's split vertices are there to be dropped, and levels differ.
    EXPECT_GT(dropped, 0);
    EXPECT_NE(Lump(Index("MAP01"), "THINGS"), Lump(Index("MAP02"), "THINGS"));
}

TEST_F(FreedoomLevelTest, ReleasingTheLevelEmptiesItAndIsHarmlessTwice)
{
    ForgetLevelData();  // nothing loaded yet
    // Counts are not negative, so a sum of 0 means each of them is 0.
    EXPECT_EQ(NumThings + NumLineDefs + NumSideDefs + NumVertexes + NumSectors, 0);
    ReadLevelData(7);
    ASSERT_GT(NumLineDefs, 0);
    // The first pass releases a loaded level and the second an empty one; both must leave zero
    // counts and null pointers.
    for (int pass = 0; pass < 2; pass++) {
        ForgetLevelData();
        EXPECT_EQ(NumThings + NumLineDefs + NumSideDefs + NumVertexes + NumSectors, 0);
        EXPECT_EQ(Things, nullptr);
        EXPECT_EQ(LineDefs, nullptr);
        EXPECT_EQ(SideDefs, nullptr);
        EXPECT_EQ(Vertexes, nullptr);
        EXPECT_EQ(Sectors, nullptr);
    }
}

// The level with the most linedefs, loaded once freely and once under a budget
// so small that arrays go to swap files while it loads.
TEST_F(FreedoomLevelTest, LoadingUnderAHeapBudgetSwapsAndGivesTheSameLevel)
{
    std::string tmpdir = MakeScratchDir();
    const char* oldTmp = std::getenv("TMPDIR");
    std::string savedTmp = oldTmp != nullptr ? oldTmp : "";
    // Swap files go to this empty directory, so the end of the test can check that none is left
    // behind.
    setenv("TMPDIR", tmpdir.c_str(), 1);

    int biggest = 1;
    // The size of the LINEDEFS lump stands for the number of linedefs, as the records have equal
    // size. On a tie the lower map number stays.
    for (int map = 2; map <= 32; map++)
        if (Lump(Index(MapName(map)), "LINEDEFS").size() > Lump(Index(MapName(biggest)), "LINEDEFS").size())
            biggest = map;
    ExpectedLevel level = ExpectMap(MapName(biggest));

    // Estimates what a block costs the heap: below 1024 bytes its own size, otherwise whole units
    // of 4096. So 1000 stays 1000 and 5000 becomes 8192.
    auto rounded = [](size_t size) { return size < 1024 ? size : (size + 4095) / 4096 * 4096; };
    size_t largest = 0, total = 0;
    for (size_t size : {level.things.size() * 10, level.linedefs.size() * 14, level.sidedefs.size() * 30,
                        level.vertexes.size() * 4, level.sectors.size() * 26}) {
        largest = std::max(largest, rounded(size));
        total += rounded(size);
    }
    // Two bytes for each vertex before pruning: the renumbering table that takes up heap while the
    // level loads.
    size_t table = rounded(static_cast<size_t>(level.oldVertexes) * 2);
    // Leaves room for the table, the largest array and 4096 bytes more, so a single array fits but
    // the five together do not. The assertion below confirms that for the chosen level; without it
    // the test could pass with no swapping.
    size_t budget = HeapInUse() + table + largest + 4096;
    ASSERT_GT(HeapInUse() + table + total, budget) << "the budget would not force swapping";
    SetHeapBudget(static_cast<uint32_t>(budget));

    ReadLevelData(static_cast<int16_t>(biggest));
    int onDisk = 0;
    for (const LevelArray& a : LevelArrays)
        onDisk += std::strcmp(a.swapname, "...") != 0;
    EXPECT_GT(onDisk, 0);

    // One array at a time, as the budget allows.
    ObjectsNeeded(OBJTYPE_THING, 0);
    EXPECT_TRUE(SameRecords("thing", Records(Things, NumThings), level.things));
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    EXPECT_TRUE(SameRecords("linedef", Records(LineDefs, NumLineDefs), level.linedefs));
    ObjectsNeeded(OBJTYPE_SIDEDEF, 0);
    EXPECT_TRUE(SameRecords("sidedef", Records(SideDefs, NumSideDefs), level.sidedefs));
    ObjectsNeeded(OBJTYPE_VERTEX, 0);
    EXPECT_TRUE(SameRecords("vertex", Records(Vertexes, NumVertexes), level.vertexes));
    ObjectsNeeded(OBJTYPE_SECTOR, 0);
    EXPECT_TRUE(SameRecords("sector", Records(Sectors, NumSectors), level.sectors));
    EXPECT_EQ(MapMinX, level.minx);
    EXPECT_EQ(MapMaxX, level.maxx);
    EXPECT_EQ(MapMinY, level.miny);
    EXPECT_EQ(MapMaxY, level.maxy);

    ForgetLevelData();
    SetHeapBudget(0);
    // Releasing the level must also delete its swap files, so this is checked before the directory
    // itself is removed.
    EXPECT_TRUE(std::filesystem::is_empty(tmpdir));
    std::filesystem::remove_all(tmpdir);
    if (oldTmp != nullptr)
        setenv("TMPDIR", savedTmp.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

TEST_F(FreedoomLevelTest, WallListHoldsTextureOneNamesAndTheDashSorted)
{
    // The lump starts with a 32-bit count, followed by one 32-bit offset per texture, the one for
    // entry n at byte 4 + 4 * n. Each offset leads to a record that begins with the 8-byte name.
    std::string lump = raw.entries[Index("TEXTURE1")].data;
    int32_t count = Get32(lump, 0);
    std::vector<std::string> expected{"-"};
    for (int32_t n = 0; n < count; n++)
        expected.push_back(FieldName(lump.substr(static_cast<size_t>(Get32(lump, 4 + 4 * n)), 8)));
    // std::string orders chars as unsigned bytes, the same order SortTextures gives. The dash
    // comes before digits and letters and so ends up first.
    std::sort(expected.begin(), expected.end());

    EXPECT_EQ(Captured([] { ReadWTextureNames(); }), "Reading wall texture names\n");
    EXPECT_EQ(NumWTexture, count + 1);
    EXPECT_EQ(Names(WTexture, NumWTexture), expected);
    EXPECT_STREQ(WTexture[0], "-");
    ForgetWTextureNames();
    EXPECT_EQ(NumWTexture, 0);
    EXPECT_EQ(WTexture, nullptr);
}

TEST_F(FreedoomLevelTest, FlatListHoldsEveryEntryBetweenTheMarkersSorted)
{
    std::vector<std::string> expected;
    for (const char* range : {"F1", "F2", "F3"})
        for (size_t n = Index(std::string(range) + "_START") + 1; raw.entries.at(n).name != std::string(range) + "_END";
             n++)
            expected.push_back(raw.entries[n].name);
    std::sort(expected.begin(), expected.end());
    // Keeps the comparison from passing on an empty or nearly empty list.
    ASSERT_GT(expected.size(), 100u);

    EXPECT_EQ(Captured([] { ReadFTextureNames(); }),
              "Reading floor/ceiling texture names2\n"
              "Reading floor/ceiling texture names4\n"
              "Reading floor/ceiling texture names5\n");
    EXPECT_EQ(Names(FTexture, NumFTexture), expected);
    ForgetFTextureNames();
    EXPECT_EQ(NumFTexture, 0);
    EXPECT_EQ(FTexture, nullptr);
}

TEST_F(FreedoomLevelTest, LoadingShowsTheMessageBox)
{
    ReadLevelData(1);
    // The box is 40 pixels wider than "Reading data for level MAP01..." (31 characters).
    int16_t halfwidth = (40 + 31 * 8) / 2;
    int16_t grey = TranslateToDoomColor(LIGHTGRAY);
    int16_t y = static_cast<int16_t>((ScrMaxY - 40) / 2 + 8);
    EXPECT_EQ(GetPixel(ScrCenterX, y), grey);
    // This point lies 6 pixels inside the left edge and the next one 6 outside it, at 138 and 150
    // left of the centre. Together they fix the box's width and not only its presence.
    EXPECT_EQ(GetPixel(static_cast<int16_t>(ScrCenterX - halfwidth + 6), y), grey);
    EXPECT_NE(GetPixel(static_cast<int16_t>(ScrCenterX - halfwidth - 6), y), grey);
    EXPECT_NE(GetPixel(ScrCenterX, static_cast<int16_t>(y - 20)), grey);
}

// ---------------------------------------------------------------------------
// Small main WADs built here.

Thing MakeThing(int16_t n)
{
    // The fields go in struct order, with the angle before the type. The values change with n, so
    // records out of place show up, and the two bytes of 0x1234 differ, so a swapped byte order
    // does too.
    return {static_cast<int16_t>(-1000 + n), static_cast<int16_t>(0x1234 + n), 90, static_cast<int16_t>(3000 + n), 7};
}

LineDef MakeLineDef(int16_t start, int16_t end, int16_t n)
{
    // A negative type checks that the sign survives loading. The last two values are sidedef 0 and
    // no second side, so a level using these needs at least one sidedef.
    return {start, end, static_cast<int16_t>(1 + n), static_cast<int16_t>(-300 - n), static_cast<int16_t>(0x0102 * n),
            0, -1};
}

// Fills a name field, zero-padded, not terminated when 8 characters long.
void SetName(char* field, const char* name)
{
    std::memset(field, 0, 8);
    std::memcpy(field, name, strnlen(name, 8));
}

SideDef MakeSideDef(int16_t sector)
{
    SideDef s{-16, 0x0203, {}, {}, {}, sector};
    SetName(s.tex1, "STARTAN3");
    SetName(s.tex2, "-");
    SetName(s.tex3, "BIGDOOR2");
    return s;
}

Sector MakeSector(int16_t n)
{
    // Floor height and tag follow n, so sectors made with different numbers can be told apart.
    Sector s{static_cast<int16_t>(-8 * n), 128, {}, {}, 160, 9, n};
    SetName(s.floort, "FLOOR4_8");
    SetName(s.ceilt, "CEIL3_5");
    return s;
}

// The lumps of one level; a lump not `present` is left out of the WAD.
struct TestLevel {
    std::vector<Thing> things;
    std::vector<LineDef> linedefs;
    std::vector<SideDef> sidedefs;
    std::vector<Vertex> vertexes;
    std::vector<Sector> sectors;
    std::set<std::string> absent;
    std::string extra;  // bytes added behind every lump's records
};

template <typename T>
std::string LumpBytes(const std::vector<T>& records, const std::string& extra)
{
    std::string out;
    for (const T& record : records)
        out += Bytes(record);
    // Cuts the extra bytes to one less than a record, so they never form a whole one: from 29
    // bytes a lump of things gets 9, a lump of vertices 3 and a lump of sidedefs all 29.
    return out + extra.substr(0, sizeof(T) - 1);
}

// The bytes of one of the level's lumps; none for a lump left out.
std::string LumpData(const TestLevel& level, const std::string& name)
{
    if (level.absent.count(name) != 0)
        return "";
    if (name == "THINGS")
        return LumpBytes(level.things, level.extra);
    if (name == "LINEDEFS")
        return LumpBytes(level.linedefs, level.extra);
    if (name == "SIDEDEFS")
        return LumpBytes(level.sidedefs, level.extra);
    if (name == "VERTEXES")
        return LumpBytes(level.vertexes, level.extra);
    if (name == "SECTORS")
        return LumpBytes(level.sectors, level.extra);
    return "";
}

void AddLevel(TestWad& wad, int map, const TestLevel& level)
{
    wad.entries.push_back({MapName(map), ""});
    // Follows the order in LevelLumpNames. Lumps without records in TestLevel are written empty,
    // which is different from an absent one: that gets no entry at all.
    for (const char* name : LevelLumpNames)
        if (level.absent.count(name) == 0)
            wad.entries.push_back({name, LumpData(level, name)});
}

// A closed square room: four vertices, four one-sided walls, one sector.
TestLevel SquareRoom()
{
    TestLevel level;
    level.things = {MakeThing(0), MakeThing(1)};
    level.vertexes = {{0, 0}, {0, 64}, {64, 64}, {64, 0}};
    // Joins each vertex to the next, and the remainder takes the last wall from 3 back to 0. All
    // four walls share sidedef 0.
    for (int16_t n = 0; n < 4; n++)
        level.linedefs.push_back(MakeLineDef(n, static_cast<int16_t>((n + 1) % 4), n));
    level.sidedefs = {MakeSideDef(0)};
    level.sectors = {MakeSector(0)};
    return level;
}

std::string TextureOne(const std::vector<std::string>& names)
{
    std::string lump;
    Put32(lump, static_cast<int32_t>(names.size()));
    std::string records;
    for (const std::string& name : names) {
        // An offset counts from the start of the lump: the count, the offset table, then the
        // records so far at 22 bytes each. For two names the offsets are 4 + 8 = 12 and 12 + 22 =
        // 34, and the lump ends at 56 bytes.
        Put32(lump, static_cast<int32_t>(4 + 4 * names.size() + records.size()));
        std::string field = name;
        field.resize(8, '\0');
        records += field + std::string(14, '\0');
    }
    return lump + records;
}

ExpectedLevel ExpectFrom(const TestLevel& level)
{
    return Expect(LumpData(level, "THINGS"), LumpData(level, "LINEDEFS"), LumpData(level, "SIDEDEFS"),
                  LumpData(level, "VERTEXES"), LumpData(level, "SECTORS"));
}

class SmallLevelWadTest : public LevelTest {
protected:
    std::string dir;

    void SetUp() override {
        LevelTest::SetUp();
        dir = MakeScratchDir();
    }

    void TearDown() override {
        // The base class closes the WAD before its directory is deleted.
        LevelTest::TearDown();
        std::filesystem::remove_all(dir);
    }

    void Open(const TestWad& wad) {
        // The file name is the same on each call, so a test that opens several WADs has to close
        // the last one before writing the next.
        WriteWad(dir + "/MAIN.WAD", wad);
        OpenMain(dir + "/MAIN.WAD");
    }

    static TestWad Iwad(const TestLevel& map01) {
        TestWad wad;
        wad.type = "IWAD";
        AddLevel(wad, 1, map01);
        return wad;
    }
};

TEST_F(SmallLevelWadTest, UnusedVertexesAreDroppedAndTheRestRenumberedInOrder)
{
    // 100 vertices; those with n % 5 of 1, 2 or 4 (60 of them) are used, in a
    // scrambled order; the unused ones lie far outside the used ones' box.
    TestLevel level;
    std::vector<int16_t> used;
    for (int16_t n = 0; n < 100; n++) {
        bool isUsed = n % 5 == 1 || n % 5 == 2 || n % 5 == 4;
        if (isUsed) {
            used.push_back(n);
            level.vertexes.push_back({static_cast<int16_t>(n * 10 - 300), static_cast<int16_t>(200 - n * 3)});
        } else {
            // Odd numbers go to x = 30000 and even ones to -30000, so a single unused vertex
            // counted in the bounds would be noticed. The lowest y, for vertex 98, is -29400 and
            // still fits in 16 bits.
            level.vertexes.push_back({static_cast<int16_t>(n % 2 ? 30000 : -30000), static_cast<int16_t>(-n * 300)});
        }
    }
    ASSERT_EQ(used.size(), 60u);
    // 7 and 60 have no common factor, so k * 7 % 60 takes each value from 0 to 59 once and each of
    // the 60 vertices starts one linedef. Steps of 7 also make the order of first use differ from
    // the vertex order.
    for (int16_t k = 0; k < 60; k++)
        level.linedefs.push_back(MakeLineDef(used[(k * 7) % 60], used[(k * 7 + 1) % 60], k));
    level.sidedefs = {MakeSideDef(0)};
    level.sectors = {MakeSector(0)};
    Open(Iwad(level));

    ReadLevelData(1);
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_VERTEX, 0);
    ASSERT_EQ(NumVertexes, 60);
    for (int16_t j = 0; j < 60; j++) {
        EXPECT_EQ(Vertexes[j].x, used[j] * 10 - 300) << j;
        EXPECT_EQ(Vertexes[j].y, 200 - used[j] * 3) << j;
    }
    ASSERT_EQ(NumLineDefs, 60);
    for (int16_t k = 0; k < 60; k++) {
        // The index into used is itself the expected new number, since used lists the kept
        // vertices in ascending order.
        EXPECT_EQ(LineDefs[k].start, (k * 7) % 60) << k;
        EXPECT_EQ(LineDefs[k].end, (k * 7 + 1) % 60) << k;
    }
    // The first used vertex is 1 and the last is 99, so x runs from -290 to 690. As y falls while
    // n rises, vertex 99 gives the lowest y, -97, and vertex 1 the highest, 197.
    EXPECT_EQ(MapMinX, 1 * 10 - 300);
    EXPECT_EQ(MapMaxX, 99 * 10 - 300);
    EXPECT_EQ(MapMinY, 200 - 99 * 3);
    EXPECT_EQ(MapMaxY, 200 - 1 * 3);
    ExpectLoaded(ExpectFrom(level), "pruned level");
}

TEST_F(SmallLevelWadTest, ALevelWithoutLineDefsKeepsNoVertexAndLeavesTheBounds)
{
    TestLevel level = SquareRoom();
    level.linedefs.clear();
    Open(Iwad(level));
    // Four different values that the loader would not produce, so a bound that was reset or
    // swapped would show.
    MapMinX = 11, MapMaxX = 22, MapMinY = 33, MapMaxY = 44;
    ReadLevelData(1);
    EXPECT_EQ(NumVertexes, 0);
    EXPECT_EQ(Vertexes, nullptr);
    EXPECT_EQ(NumLineDefs, 0);
    EXPECT_EQ(NumThings, 2);
    EXPECT_EQ(MapMinX, 11);
    EXPECT_EQ(MapMaxX, 22);
    EXPECT_EQ(MapMinY, 33);
    EXPECT_EQ(MapMaxY, 44);
}

TEST_F(SmallLevelWadTest, PartialRecordsAtTheEndOfALumpAreIgnored)
{
    TestLevel level = SquareRoom();
    level.extra = PatternBytes(29, 9);  // each lump gets one byte less than a record more
    Open(Iwad(level));
    ReadLevelData(1);
    EXPECT_EQ(NumThings, 2);
    EXPECT_EQ(NumLineDefs, 4);
    EXPECT_EQ(NumSideDefs, 1);
    EXPECT_EQ(NumVertexes, 4);
    EXPECT_EQ(NumSectors, 1);
    ExpectLoaded(ExpectFrom(level), "level with remainders");
}

TEST_F(SmallLevelWadTest, EachLevelReadsItsOwnLumpsAndAMissingOneIsEmpty)
{
    TestLevel first = SquareRoom();
    TestLevel second = SquareRoom();
    second.things = {MakeThing(5), MakeThing(6), MakeThing(7)};
    second.vertexes = {{-64, -64}, {-64, 0}, {0, 0}, {0, -64}};
    TestLevel third = SquareRoom();
    // MAP02 has no SECTORS lump and its walls no sides; MAP03 has a sector.
    second.absent = {"SECTORS"};
    // A sidedef naming a sector would be fatal without SECTORS, and so would a linedef naming a
    // sidedef that is gone. Both references are therefore removed, and the sides below become -1.
    second.sidedefs.clear();
    for (LineDef& l : second.linedefs)
        l.sidedef1 = -1;
    TestWad wad = Iwad(first);
    AddLevel(wad, 2, second);
    AddLevel(wad, 3, third);
    Open(wad);

    ReadLevelData(2);
    EXPECT_EQ(NumSectors, 0);
    EXPECT_EQ(Sectors, nullptr);
    ExpectLoaded(ExpectFrom(second), "MAP02");
    // MAP02 lies at negative coordinates and the other two maps do not, so these bounds show that
    // its own vertices were read.
    EXPECT_EQ(MapMinX, -64);
    EXPECT_EQ(MapMaxY, 0);
    ForgetLevelData();
    ReadLevelData(3);
    ExpectLoaded(ExpectFrom(third), "MAP03");
}

TEST_F(SmallLevelWadTest, WallListWithoutTexturesHoldsOnlyTheDash)
{
    const std::pair<bool, const char*> cases[] = {
        {true, "Reading wall texture names\n"},
        {false,
         "Reading wall texture names\n"
         "Warning: no TEXTURE1 entry found; the wall texture list holds only \"-\".\n"},
    };
    for (const auto& [present, printed] : cases) {
        TestWad wad = Iwad(SquareRoom());
        // TextureOne with no names is a valid lump of 4 bytes holding a count of 0. It gives the
        // same list as a missing lump, but without the warning.
        if (present)
            wad.entries.push_back({"TEXTURE1", TextureOne({})});
        Open(wad);
        EXPECT_EQ(Captured([] { ReadWTextureNames(); }), printed);
        EXPECT_EQ(Names(WTexture, NumWTexture), std::vector<std::string>{"-"});
        ForgetWTextureNames();
        CloseWadFiles();
    }
}

TEST_F(SmallLevelWadTest, WallNamesAreSortedByteWise)
{
    TestWad wad = Iwad(SquareRoom());
    // The names cover a full field without a terminator (8CHARNAM), a name that begins another (A
    // and AB), digits before letters, and lower case after upper case.
    wad.entries.push_back({"TEXTURE1", TextureOne({"ZZWALL", "abc", "8CHARNAM", "AB", "9X", "A"})});
    Open(wad);
    Captured([] { ReadWTextureNames(); });
    EXPECT_EQ(Names(WTexture, NumWTexture),
              (std::vector<std::string>{"-", "8CHARNAM", "9X", "A", "AB", "ZZWALL", "abc"}));
}

struct FlatCase {
    const char* what;
    std::vector<std::string> entries;
    std::vector<std::string> expected;
};

TEST_F(SmallLevelWadTest, FlatRangesWithMissingMarkers)
{
    // The expected lists show the rules for a broken pair: without its end marker a range runs on
    // to the end of the directory, and without its start marker it gives nothing, so D is not
    // listed.
    const FlatCase cases[] = {
        {"all three pairs", {"F1_START", "NUKAGE1", "FLAT5", "F1_END", "F2_START", "ASH", "F2_END", "F3_START",
                             "zz", "F3_END", "AFTER"},
         {"ASH", "FLAT5", "NUKAGE1", "zz"}},
        {"no F2 pair", {"F1_START", "B", "F1_END", "F3_START", "A", "F3_END"}, {"A", "B"}},
        {"F1_END missing", {"F2_START", "X", "F2_END", "F1_START", "C", "B"}, {"B", "C", "X"}},
        {"F1_START missing", {"D", "F1_END", "F3_START", "E", "F3_END"}, {"E"}},
        {"empty pairs", {"F1_START", "F1_END", "F2_START", "F2_END"}, {}},
        {"no markers", {"FLOOR0_1"}, {}},
    };
    for (const FlatCase& c : cases) {
        TestWad wad = Iwad(SquareRoom());
        // Names with an underscore become empty entries, as markers are, and the others get 64
        // bytes.
        for (const std::string& name : c.entries)
            wad.entries.push_back({name, name.find('_') == std::string::npos ? PatternBytes(64, 1) : ""});
        Open(wad);
        Captured([] { ReadFTextureNames(); });
        EXPECT_EQ(Names(FTexture, NumFTexture), c.expected) << c.what;
        ForgetFTextureNames();
        CloseWadFiles();
    }
}

TEST_F(SmallLevelWadTest, SortTexturesComparesBytesCaseSensitively)
{
    const char* dash = "-";
    const char* upper = "ABC";
    const char* lower = "abc";
    const char* high = "\x80";
    // SortTextures receives pointers to the list's elements, as qsort passes them, hence the
    // addresses of the string pointers.
    EXPECT_LT(SortTextures(&dash, &upper), 0);
    EXPECT_LT(SortTextures(&upper, &lower), 0);
    EXPECT_GT(SortTextures(&lower, &upper), 0);
    EXPECT_EQ(SortTextures(&upper, &upper), 0);
    EXPECT_LT(SortTextures(&lower, &high), 0);  // bytes compare unsigned
}

// ---------------------------------------------------------------------------
// Damaged data stops the program with a message naming the level and the object.

struct DamageCase {
    // One damaged input and the fatal message it must cause. The damage changes the WAD in memory
    // before it is written, and run is the call expected to end the program.
    const char* what;
    std::function<void(TestWad&)> damage;  // applied to a WAD holding the square room as MAP01
    std::function<void()> run;
    const char* message;  // a regular expression
};

TestWad RoomWith(const std::function<void(TestLevel&)>& change)
{
    // The change is made to the records, before they become lump bytes. Damage that records cannot
    // express is applied to the finished entries instead.
    TestLevel level = SquareRoom();
    change(level);
    TestWad wad;
    wad.type = "IWAD";
    AddLevel(wad, 1, level);
    return wad;
}

void LoadMap01()
{
    ReadLevelData(1);
}

void ReadWalls()
{
    ReadWTextureNames();
}

TEST_F(SmallLevelWadTest, DamagedDataIsFatalWithAClearMessage)
{
    // Replaces the whole WAD by a room with the change made, while the two helpers below alter or
    // add a single entry of the WAD they are given.
    auto level = [](const std::function<void(TestLevel&)>& change) {
        return [change](TestWad& wad) { wad = RoomWith(change); };
    };
    auto lumpdata = [](const char* name, const std::string& data) {
        return [name, data](TestWad& wad) {
            for (TestEntry& entry : wad.entries)
                if (entry.name == name)
                    entry.data = data;
        };
    };
    auto texture = [](const std::string& lump) {
        return [lump](TestWad& wad) { wad.entries.push_back({"TEXTURE1", lump}); };
    };
    std::string offsetOutside = TextureOne({"A", "B"});
    // Byte 8 holds the offset of entry 1, behind the count and the offset of entry 0. The 8-byte
    // name at 49 would end at 57, one past the lump. The length of 4 is given because the literal
    // contains zero bytes.
    offsetOutside.replace(8, 4, std::string("\x31\x00\x00\x00", 4));  // entry 1's name at 49 of 56 bytes
    std::string countTooLarge = TextureOne({"A"});
    // The count and 7 offsets need 4 + 7 * 4 = 32 bytes, while the lump with one texture has 8 +
    // 22 = 30.
    countTooLarge.replace(0, 4, std::string("\x07\x00\x00\x00", 4));  // 7 offsets need 32 bytes
    std::string negativeCount = TextureOne({});
    negativeCount.replace(0, 4, std::string("\xff\xff\xff\xff", 4));

    // The texts are regular expressions, so literal asterisks are escaped. Where a message ends in
    // them right after "1 vertex", "1 sidedef" or "1 sector", the case also pins the singular
    // form. An empty VERTEXES lump and an absent one have different messages.
    const DamageCase cases[] = {
        {"vertex past the end", level([](TestLevel& l) { l.linedefs[2].end = 7; }), LoadMap01,
         "level MAP01 is damaged: linedef 2 names vertex 7, but VERTEXES holds 4 vertices"},
        {"negative vertex", level([](TestLevel& l) { l.linedefs[0].start = -1; }), LoadMap01,
         "level MAP01 is damaged: linedef 0 names vertex -1, but VERTEXES holds 4 vertices"},
        {"one vertex", level([](TestLevel& l) { l.vertexes.resize(1); }), LoadMap01,
         "level MAP01 is damaged: linedef 0 names vertex 1, but VERTEXES holds 1 vertex \\*\\*\\*"},
        {"empty VERTEXES", level([](TestLevel& l) { l.vertexes.clear(); }), LoadMap01,
         "level MAP01 is damaged: linedef 0 names vertex 0, but VERTEXES holds 0 vertices"},
        {"no VERTEXES", level([](TestLevel& l) { l.absent = {"VERTEXES"}; }), LoadMap01,
         "level MAP01 is damaged: it has linedefs but no VERTEXES lump"},
        {"sidedef past the end", level([](TestLevel& l) { l.linedefs[3].sidedef1 = 1; }), LoadMap01,
         "level MAP01 is damaged: linedef 3 names sidedef 1, but SIDEDEFS holds 1 sidedef \\*\\*\\*"},
        {"negative second sidedef", level([](TestLevel& l) { l.linedefs[1].sidedef2 = -2; }), LoadMap01,
         "level MAP01 is damaged: linedef 1 names sidedef -2, but SIDEDEFS holds 1 sidedef"},
        {"no SIDEDEFS", level([](TestLevel& l) { l.absent = {"SIDEDEFS"}; }), LoadMap01,
         "level MAP01 is damaged: linedef 0 names sidedef 0, but SIDEDEFS holds 0 sidedefs"},
        {"sector past the end", level([](TestLevel& l) { l.sidedefs.push_back(MakeSideDef(3)); }), LoadMap01,
         "level MAP01 is damaged: sidedef 1 names sector 3, but SECTORS holds 1 sector \\*\\*\\*"},
        {"negative sector", level([](TestLevel& l) { l.sidedefs[0].sector = -1; }), LoadMap01,
         "level MAP01 is damaged: sidedef 0 names sector -1, but SECTORS holds 1 sector"},
        {"no SECTORS", level([](TestLevel& l) { l.absent = {"SECTORS"}; }), LoadMap01,
         "level MAP01 is damaged: sidedef 0 names sector 0, but SECTORS holds 0 sectors"},
        {"too many linedefs", lumpdata("LINEDEFS", std::string(32768 * 14, '\0')), LoadMap01,
         "level MAP01 is damaged: its LINEDEFS lump holds 32768 records, more than 32767"},
        {"level not there", [](TestWad&) {}, [] { ReadLevelData(9); }, "level data not found"},
        {"TEXTURE1 offset outside", texture(offsetOutside), ReadWalls,
         "TEXTURE1 is damaged: the name of entry 1 at offset 49 lies outside its 56 bytes"},
        {"TEXTURE1 count too large", texture(countTooLarge), ReadWalls,
         "TEXTURE1 is damaged: its count of 7 textures does not fit in its 30 bytes"},
        {"TEXTURE1 negative count", texture(negativeCount), ReadWalls,
         "TEXTURE1 is damaged: its count of -1 textures does not fit in its 4 bytes"},
        {"TEXTURE1 too short", texture(std::string("\x01\x00", 2)), ReadWalls,
         "TEXTURE1 is damaged: its 2 bytes cannot hold its texture count"},
    };
    for (const DamageCase& c : cases) {
        TestWad wad = RoomWith([](TestLevel&) {});
        c.damage(wad);
        Open(wad);
        std::string expected = std::string("Program Error: \\*\\*\\* ") + c.message;
        // The statement runs in a child process, so the fatal exit and what was loaded do not
        // touch this one. Only stderr is matched against the pattern, so the child first sends its
        // stdout there. An exit code other than 5 fails the case as well.
        EXPECT_EXIT(
            {
                dup2(2, 1);
                c.run();
            },
            testing::ExitedWithCode(5), expected)
            << c.what;
        // The parent still has the WAD open, as only the child ended, and the next case writes to
        // the same path.
        CloseWadFiles();
    }
}

}  // namespace
