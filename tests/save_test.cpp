// Saving a level: the 11-entry file, copies of the derived lumps when the
// geometry did not change, the rebuild question, REJECT sizes, the BLOCKMAP
// layout and its limits, and what the level looks like afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bsp_reference.h"
#include "edit.h"
#include "kro_run.h"
#include "level_builder.h"
#include "levels.h"
#include "memory.h"
#include "nodes.h"
#include "objects.h"
#include "platform/input.h"
#include "swapmem.h"
#include "wads.h"
#include "wadwriter.h"
#include "workers.h"

namespace {

MasterDirectory LooseMarker = {nullptr, nullptr, {0, 0, {'M', 'A', 'P', '0', '1', 0, 0, 0}}};

class SaveTest : public testing::Test {
protected:
    Bool savedExpert = Expert;
    std::string dir;

    void SetUp() override {
        ClearLevel();
        ClearScript();
        Level = &LooseMarker;
        dir = MakeScratchDir();
        Expert = 1;
    }

    void TearDown() override {
        ClearLevel();
        ClearScript();
        CloseWadFiles();
        Level = nullptr;
        Expert = savedExpert;
    }

    std::string Path(const char* name) const { return dir + "/" + name; }

    SavedLevel SaveChanged(const std::string& path) {
        MadeChanges = 1;
        MadeMapChanges = 1;
        EXPECT_EQ(SaveLevelData(path.c_str()), 1);
        return ReadSavedLevel(path);
    }
};

// n separate square rooms in rows of 25, each its own sector.
void BuildRooms(int16_t n)
{
    ClearLevel();
    for (int16_t k = 0; k < n; k++) {
        auto x = static_cast<int16_t>(200 * (k % 25)), y = static_cast<int16_t>(200 * (k / 25));
        AddRoom(x, y, static_cast<int16_t>(x + 128), static_cast<int16_t>(y + 128), AddSector());
    }
}

TEST_F(SaveTest, TheFileHasElevenEntriesAndItsDirectoryAfterTheData)
{
    BuildRoomInRoom();
    AddThing(32, 32);
    SavedLevel saved = SaveChanged(Path("OUT.WAD"));
    ASSERT_EQ(saved.count, 11);
    const char* names[11] = {"MAP01", "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                             "SSECTORS", "NODES", "SECTORS", "REJECT", "BLOCKMAP"};
    int32_t data = 0;
    for (int n = 0; n < 11; n++) {
        EXPECT_EQ(saved.names[n], names[n]);
        data += static_cast<int32_t>(saved.lumps[n].size());
    }
    EXPECT_EQ(saved.dirstart, 12 + data);
    EXPECT_EQ(saved.lumps[1].size(), 10u);
    EXPECT_EQ(saved.lumps[2].size(), 14u * 8);
    EXPECT_EQ(saved.lumps[3].size(), 30u * 12);
    EXPECT_EQ(saved.lumps[8].size(), 26u * 2);
    EXPECT_EQ(ReadFileBytes(Path("OUT.WAD")).size(), static_cast<size_t>(saved.dirstart) + 11 * 16);
    EXPECT_EQ(saved.lumps[7].size() % 28, 0u);
    EXPECT_GT(saved.lumps[7].size(), 0u);
}

TEST_F(SaveTest, RejectIsZerosOfTheSectorCountSquaredInBits)
{
    struct Case {
        int16_t sectors;
        size_t bytes;
    };
    for (Case c : {Case{3, 2}, Case{8, 8}, Case{9, 11}, Case{2, 1}}) {
        BuildRooms(c.sectors);
        SavedLevel saved = SaveChanged(Path("REJECT.WAD"));
        EXPECT_EQ(saved.lumps[9], std::string(c.bytes, '\0')) << c.sectors << " sectors";
        CloseWadFiles();
    }
}

TEST_F(SaveTest, RejectOfMoreThan511SectorsHasItsFullSize)
{
    BuildRooms(600);
    SavedLevel saved = SaveChanged(Path("BIG.WAD"));
    EXPECT_EQ(saved.lumps[9].size(), (600u * 600 + 7) / 8);
}

TEST_F(SaveTest, TheBlockMapOriginAndColumnsFollowTheMapBounds)
{
    ClearLevel();
    AddRoom(-100, 0, 300, 100, AddSector());
    AddRoom(0, 20, 50, 60, AddSector());
    SavedLevel saved = SaveChanged(Path("BLOCK.WAD"));
    const std::string& map = saved.lumps[10];
    EXPECT_EQ(Word(map, 0), -160);
    EXPECT_EQ(Word(map, 1), -64);
    EXPECT_EQ(Word(map, 2), 5);
    EXPECT_EQ(Word(map, 3), 100 / 128 - (-64) / 128 + 2);
    int32_t cells = Word(map, 2) * Word(map, 3);
    int16_t previous = 0;
    for (int32_t b = 0; b < cells; b++) {
        int16_t at = Word(map, 4 + static_cast<size_t>(b));
        EXPECT_GT(at, previous);
        previous = at;
        EXPECT_EQ(Word(map, static_cast<size_t>(at)), 0);
        size_t k = static_cast<size_t>(at) + 1;
        while (Word(map, k) != -1)
            k++;
        EXPECT_EQ(k + 1, b + 1 < cells ? static_cast<size_t>(Word(map, 5 + static_cast<size_t>(b))) : map.size() / 2);
    }
    EXPECT_EQ(Word(map, 4), 4 + cells);
}

// The linedefs listed in block (column, row) of a saved BLOCKMAP.
std::vector<int16_t> BlockList(const std::string& map, int32_t column, int32_t row)
{
    size_t at = static_cast<size_t>(Word(map, 4 + static_cast<size_t>(row * Word(map, 2) + column)));
    std::vector<int16_t> listed;
    for (size_t k = at + 1; Word(map, k) != -1; k++)
        listed.push_back(Word(map, k));
    return listed;
}

// Whether the list holds every one of the walls.
bool ListsAll(const std::vector<int16_t>& list, std::initializer_list<int16_t> walls)
{
    for (int16_t wall : walls)
        if (std::find(list.begin(), list.end(), wall) == list.end())
            return false;
    return true;
}

// At the ends of the coordinate range the grid's origin is clamped to -32768
// (it would wrap in 16 bits), and the last block ends at 32767: the walls there
// are in their blocks' lists.
TEST_F(SaveTest, TheBlockMapGridStaysInsideTheCoordinateRange)
{
    ClearLevel();
    int16_t outer = AddSector();
    int16_t low = AddRoom(-32768, -32768, -32300, -32300, outer);
    AddRoom(-32600, -32600, -32500, -32500, AddSector(), outer);
    std::string map = SaveChanged(Path("LOW.WAD")).lumps[10];
    EXPECT_EQ(Word(map, 0), -32768);
    EXPECT_EQ(Word(map, 1), -32768);
    EXPECT_EQ(Word(map, 2), -32300 / 128 + 256 + 2);
    EXPECT_EQ(Word(map, 3), -32300 / 128 + 256 + 2);
    EXPECT_TRUE(ListsAll(BlockList(map, 0, 0), {low, static_cast<int16_t>(low + 3)})) << "left and bottom walls";
    CloseWadFiles();

    ClearLevel();
    outer = AddSector();
    int16_t high = AddRoom(32300, 32300, 32760, 32760, outer);
    AddRoom(32400, 32400, 32500, 32500, AddSector(), outer);
    map = SaveChanged(Path("HIGH.WAD")).lumps[10];
    ASSERT_EQ(Word(map, 0), 32232);
    ASSERT_EQ(Word(map, 2), 6);
    // Block 4 covers 32744 to 32767, block 5 lies past the coordinates.
    EXPECT_TRUE(ListsAll(BlockList(map, 4, 4), {static_cast<int16_t>(high + 1), static_cast<int16_t>(high + 2)}))
        << "top and right walls";
    EXPECT_TRUE(BlockList(map, 5, 5).empty());
}

TEST_F(SaveTest, ABlockMapOfAMapWithoutVerticesIsRefused)
{
    ClearLevel();
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_VERTEX, 0);
    BlockMap map = BuildBlockMap();
    EXPECT_EQ(map.words, nullptr);
    EXPECT_NE(std::string(BlockMapRefusal).find("header cannot hold"), std::string::npos) << BlockMapRefusal;
}

// Two rooms far apart: one list per block would start past word 32767, so the
// empty blocks share one list.
TEST_F(SaveTest, ABlockMapTooLargeForOwnListsSharesIdenticalOnes)
{
    ClearLevel();
    AddRoom(0, 0, 256, 256, AddSector());
    AddRoom(15000, 15000, 15256, 15256, AddSector());
    SavedLevel saved = SaveChanged(Path("SHARED.WAD"));
    const std::string& map = saved.lumps[10];
    int16_t columns = Word(map, 2), rows = Word(map, 3);
    int32_t cells = columns * rows;
    ASSERT_GT(4 + 3 * cells, 32767) << "the level does not need shared lists";
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_VERTEX, 0);
    int16_t empty = 0;
    int32_t empties = 0;
    for (int32_t b = 0; b < cells; b++) {
        int16_t at = Word(map, 4 + static_cast<size_t>(b));
        ASSERT_GT(at, 0);
        auto x0 = static_cast<int16_t>(Word(map, 0) + 128 * (b % columns));
        auto y0 = static_cast<int16_t>(Word(map, 1) + 128 * (b / columns));
        std::vector<int16_t> expected = {0}, listed;
        for (int16_t n = 0; n < NumLineDefs; n++)
            if (IsLineDefInside(n, x0, y0, static_cast<int16_t>(x0 + 127), static_cast<int16_t>(y0 + 127)))
                expected.push_back(n);
        for (size_t k = static_cast<size_t>(at); Word(map, k) != -1; k++)
            listed.push_back(Word(map, k));
        ASSERT_EQ(listed, expected) << "block " << b;
        if (expected.size() > 1)
            continue;
        if (empties++ == 0)
            empty = at;
        EXPECT_EQ(at, empty) << "empty block " << b << " has a list of its own";
    }
    EXPECT_GT(empties, 1);
}

// What the game's formats cannot hold is refused in the editor with a message:
// the level stays as it was (its vertex count too), the change flags stay set,
// nothing of the build stays allocated, and the file already there is untouched.
TEST_F(SaveTest, RefusedLevelsKeepTheEditorsLevelAndWriteNothing)
{
    struct Case {
        const char* what;
        void (*build)();
        const char* message;
    };
    const Case cases[] = {
        {"no linedefs",
         [] {
             ClearLevel();
             AddSector();
             AddSector();
             AddThing(0, 0);
         },
         "The level has no LineDefs"},
        {"linedefs without sidedefs",
         [] {
             BuildTwoRooms();
             ObjectsNeeded(OBJTYPE_LINEDEF, 0);
             for (int16_t n = 0; n < NumLineDefs; n++)
                 LineDefs[n].sidedef1 = LineDefs[n].sidedef2 = -1;
         },
         "no LineDef with a SideDef"},
        {"linedefs of no length only",
         [] {
             ClearLevel();
             int16_t a = AddSector(), b = AddSector();
             AddLineDef(AddVertex(64, 64), AddVertex(64, 64), AddSideDef(a), AddSideDef(b));
             AddLineDef(AddVertex(128, 0), AddVertex(128, 0), AddSideDef(b), -1);
         },
         "no LineDef with a SideDef and a length"},
        {"a linedef 32956 units long along x", [] { BuildLineDefLongAlong(true); },
         "LineDef #7 spans more than 32767 units along x"},
        {"a linedef 32828 units long along y", [] { BuildLineDefLongAlong(false); },
         "LineDef #7 spans more than 32767 units along y"},
        {"more than 32767 segs", [] { BuildGridOfLines(40, 64, 210); }, "more than 32767 Segs"},
        {"more than 32767 vertices", BuildGridBehindUnusedVertices, "more than 32767 Vertices"},
        {"a BLOCKMAP that no layout fits",
         [] {
             ClearLevel();
             AddRoom(0, 0, 256, 256, AddSector());
             AddRoom(28000, 28000, 28256, 28256, AddSector());
         },
         "BLOCKMAP too large"},
    };
    const std::string earlier = "the file saved before";
    for (const Case& c : cases) {
        c.build();
        WriteFileBytes(Path("OUT.WAD"), earlier);
        MadeChanges = 1;
        MadeMapChanges = 1;
        LevelCopy before = CopyLevel();
        uint32_t heap = HeapInUse();
        EXPECT_EQ(SaveLevelData(Path("OUT.WAD").c_str()), 0) << c.what;
        ASSERT_NE(SaveRefusal, nullptr) << c.what;
        EXPECT_NE(std::string(SaveRefusal).find(c.message), std::string::npos) << c.what << ": " << SaveRefusal;
        EXPECT_EQ(std::string(SaveRefusal).find("BUG"), std::string::npos) << SaveRefusal;
        EXPECT_EQ(ReadFileBytes(Path("OUT.WAD")), earlier) << c.what;
        EXPECT_TRUE(CopyLevel() == before) << c.what;
        EXPECT_EQ(HeapInUse(), heap) << c.what << ": the build was not released";
        EXPECT_EQ(Segs, nullptr);
        EXPECT_EQ(Nodes, nullptr);
        EXPECT_EQ(NumSegs + NumSSectors + NumNodes, 0);
    }
}

// The node build adds its split vertices through the level's own insertion, which
// marks the level changed: a save refused after some splits, and the game's copy,
// leave the change flags as they were (no change but the geometry's).
TEST_F(SaveTest, ARefusedSaveAndTheGamesCopyLeaveTheChangeFlagsAsTheyWere)
{
    for (bool copy : {false, true}) {
        if (copy)
            BuildGridOfLines(4, 64, 1);  // every partition splits the lines across it
        else
            BuildGridBehindUnusedVertices();  // refused after the first splits
        const int16_t vertexes = NumVertexes;
        MadeChanges = 0;
        MadeMapChanges = 1;
        const Bool saved = copy ? SaveLevelCopy(Path("COPY.WAD").c_str(), -1, nullptr)
                                : SaveLevelData(Path("OUT.WAD").c_str());
        EXPECT_EQ(saved, copy ? 1 : 0);
        if (copy) {
            EXPECT_GT(ReadSavedLevel(Path("COPY.WAD")).lumps[4].size(), 4u * vertexes) << "the copy had splits";
        }
        EXPECT_EQ(NumVertexes, vertexes) << (copy ? "copy" : "refused");
        EXPECT_EQ(MadeChanges, 0) << (copy ? "copy" : "refused");
        EXPECT_EQ(MadeMapChanges, 1) << (copy ? "copy" : "refused");
    }
}

// Without Expert the refusal waits for a key in its message box.
TEST_F(SaveTest, ARefusalInTheEditorIsNotifiedAndWaitsForAKey)
{
    BuildLineDefLongAlong(true);
    Expert = 0;
    ScriptKey(' ');
    MadeChanges = 1;
    MadeMapChanges = 1;
    EXPECT_EQ(SaveLevelData(Path("LONG.WAD").c_str()), 0);
    EXPECT_EQ(ScriptEventsLeft(), 0);
    EXPECT_FALSE(Exists(Path("LONG.WAD").c_str()));
    EXPECT_EQ(MadeMapChanges, 1);
}

// A mapper's first room, and one with a pillar that needs a node: saved like any
// other level, with a REJECT of one byte, no question or key asked for.
TEST_F(SaveTest, ALevelOfOneSectorIsSavedLikeAnyOther)
{
    struct Case {
        const char* what;
        void (*build)();
        bool nodes;
    };
    const Case cases[] = {
        {"a square room", BuildSquareRoom, false},
        {"a room with a pillar",
         [] {
             ClearLevel();
             int16_t room = AddSector();
             AddRoom(0, 0, 512, 512, room);
             AddRoom(320, 192, 192, 320, room);  // mirrored: its walls face outwards
         },
         true},
    };
    for (const Case& c : cases) {
        c.build();
        ASSERT_EQ(NumSectors, 1) << c.what;
        DerivedLumps expected = ReferenceRebuild();
        SavedLevel saved = SaveChanged(Path("ONE.WAD"));
        EXPECT_EQ(ScriptEventsLeft(), 0) << c.what;
        ASSERT_EQ(saved.count, 11) << c.what;
        EXPECT_EQ(saved.lumps[7].empty(), !c.nodes) << c.what;
        DerivedLumps written = DerivedOf(saved);
        EXPECT_EQ(written.reject, std::string(1, '\0')) << c.what;
        EXPECT_EQ(written.segs, expected.segs) << c.what;
        EXPECT_EQ(written.ssectors, expected.ssectors) << c.what;
        EXPECT_EQ(written.nodes, expected.nodes) << c.what;
        EXPECT_EQ(written.blockmap, expected.blockmap) << c.what;
        EXPECT_EQ(MadeChanges, 0) << c.what;
        CloseWadFiles();
    }
}

// Two sectors whose walls all face inwards around one convex room: no partition.
TEST_F(SaveTest, ALevelThatIsOneSubSectorIsSavedWithoutNodes)
{
    ClearLevel();
    int16_t a = AddSector(), b = AddSector();
    int16_t v0 = AddVertex(0, 0), v1 = AddVertex(0, 128), v2 = AddVertex(128, 128), v3 = AddVertex(128, 0);
    AddLineDef(v0, v1, AddSideDef(a), -1);
    AddLineDef(v1, v2, AddSideDef(a), -1);
    AddLineDef(v2, v3, AddSideDef(b), -1);
    AddLineDef(v3, v0, AddSideDef(b), -1);
    SavedLevel saved = SaveChanged(Path("CONVEX.WAD"));
    EXPECT_EQ(saved.lumps[7].size(), 0u);
    EXPECT_EQ(saved.lumps[6].size(), 4u);
    EXPECT_EQ(Word(saved.lumps[6], 0), 4);
    EXPECT_EQ(Word(saved.lumps[6], 1), 0);
    EXPECT_EQ(saved.lumps[5].size(), 4u * 12);
}

TEST_F(SaveTest, WithoutExpertTheRebuildIsAskedAndDecliningCopiesTheOldLumps)
{
    BuildTwoRooms();
    SavedLevel first = SaveChanged(Path("FIRST.WAD"));
    // The marker of the saved file, as if the level had been loaded from it.
    Level = FindMasterDir(MasterDir, "MAP01");
    ASSERT_NE(Level, nullptr);
    Expert = 0;
    ObjectsNeeded(OBJTYPE_VERTEX, 0);
    Vertexes[0].x = -16;
    ScriptKey('n');
    MadeChanges = 1;
    MadeMapChanges = 1;
    ASSERT_EQ(SaveLevelData(Path("SECOND.WAD").c_str()), 1);
    EXPECT_EQ(ScriptEventsLeft(), 0);
    SavedLevel declined = ReadSavedLevel(Path("SECOND.WAD"));
    EXPECT_NE(declined.lumps[4], first.lumps[4]) << "VERTEXES are written from memory after a map change";
    for (int n : {5, 6, 7, 9, 10})
        EXPECT_EQ(declined.lumps[n], first.lumps[n]) << declined.names[n];
    EXPECT_EQ(MadeChanges, 0);
    EXPECT_EQ(MadeMapChanges, 1);
    ScriptKey('y');
    ASSERT_EQ(SaveLevelData(Path("THIRD.WAD").c_str()), 1);
    EXPECT_EQ(ScriptEventsLeft(), 0);
    EXPECT_NE(ReadSavedLevel(Path("THIRD.WAD")).lumps[10], first.lumps[10]);
    EXPECT_EQ(MadeMapChanges, 0);
}

// The editor's way there: a vertex moved, saved with the rebuild declined,
// the move undone and done again. The level is back at what the file holds,
// stale nodes and all, so the next save asks again and rebuilds: its derived
// lumps are those of a save that rebuilds the moved level outright.
TEST_F(SaveTest, UndoAndRedoBackToASaveThatDeclinedTheRebuildStillAskForIt)
{
    BuildTwoRooms();
    SavedLevel first = SaveChanged(Path("FIRST.WAD"));
    Level = FindMasterDir(MasterDir, "MAP01");
    ASSERT_NE(Level, nullptr);
    Expert = 0;
    MadeChanges = 0;
    MadeMapChanges = 0;
    StartUndoHistory();
    ObjectsNeeded(OBJTYPE_VERTEX, 0);
    Vertexes[0].x = -16;
    MadeChanges = 1;
    MadeMapChanges = 1;
    ASSERT_TRUE(UndoCheckpoint());
    ScriptKey('n');
    ASSERT_EQ(SaveLevelData(Path("DECLINED.WAD").c_str()), 1);
    UndoCheckpoint();
    ASSERT_TRUE(UndoLevelChange());
    ASSERT_TRUE(RedoLevelChange());
    EXPECT_EQ(MadeChanges, 0);
    EXPECT_EQ(MadeMapChanges, 1) << "the file's nodes are still those of the old level";
    ScriptKey('y');
    ASSERT_EQ(SaveLevelData(Path("AGAIN.WAD").c_str()), 1);
    EXPECT_EQ(ScriptEventsLeft(), 0) << "the rebuild was asked";
    UndoCheckpoint();
    ForgetUndoHistory();
    const SavedLevel declined = ReadSavedLevel(Path("DECLINED.WAD"));
    const SavedLevel again = ReadSavedLevel(Path("AGAIN.WAD"));
    Expert = 1;
    const SavedLevel outright = SaveChanged(Path("OUTRIGHT.WAD"));
    for (int n : {5, 6, 7, 9, 10}) {
        EXPECT_EQ(declined.lumps[n], first.lumps[n]) << declined.names[n] << " copied when declined";
        EXPECT_EQ(again.lumps[n], outright.lumps[n]) << again.names[n] << " rebuilt for the moved vertex";
    }
    EXPECT_NE(again.lumps[5], first.lumps[5]) << "the moved vertex changes the segs";
}

// The main WAD holds MAP01 with vertex 1 unused, so loading renumbers the others.
TestWad WadWithAnUnusedVertex()
{
    auto word = [](std::string* s, int16_t v) {
        s->push_back(static_cast<char>(v & 0xFF));
        s->push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    std::string things, linedefs, sidedefs, vertexes, sectors;
    for (int16_t v : {64, 64, 0, 1, 7})
        word(&things, v);
    int16_t points[6][2] = {{0, 0}, {500, 500}, {0, 256}, {256, 256}, {256, 0}, {512, 0}};
    for (auto& p : points) {
        word(&vertexes, p[0]);
        word(&vertexes, p[1]);
    }
    int16_t lines[5][4] = {{0, 2, 0, -1}, {2, 3, 1, -1}, {3, 4, 2, 3}, {4, 0, 4, -1}, {3, 5, 5, -1}};
    for (auto& l : lines)
        for (int16_t v : {l[0], l[1], int16_t(0), int16_t(0), int16_t(0), l[2], l[3]})
            word(&linedefs, v);
    for (int16_t sector : {0, 0, 0, 1, 0, 1}) {
        word(&sidedefs, 0);
        word(&sidedefs, 0);
        sidedefs += std::string("-\0\0\0\0\0\0\0-\0\0\0\0\0\0\0STARTAN3", 24);
        word(&sidedefs, sector);
    }
    for (int s = 0; s < 2; s++) {
        word(&sectors, 0);
        word(&sectors, 128);
        sectors += std::string("FLOOR4_8CEIL3_5\0", 16);
        word(&sectors, 160);
        word(&sectors, 0);
        word(&sectors, 0);
    }
    TestWad wad;
    wad.type = "IWAD";
    wad.entries = {{"MAP01", ""},       {"THINGS", things},    {"LINEDEFS", linedefs},
                   {"SIDEDEFS", sidedefs}, {"VERTEXES", vertexes}, {"SEGS", PatternBytes(24, 1)},
                   {"SSECTORS", PatternBytes(8, 2)}, {"NODES", PatternBytes(28, 3)}, {"SECTORS", sectors},
                   {"REJECT", PatternBytes(1, 4)}, {"BLOCKMAP", PatternBytes(40, 5)}};
    return wad;
}

TEST_F(SaveTest, ALevelWhoseVertexesWereRenumberedIsRebuiltAfterAThingChange)
{
    std::string main = Path("MAIN.WAD");
    WriteWad(main, WadWithAnUnusedVertex());
    Level = nullptr;
    OpenMainWad(main.c_str());
    ReadLevelData(1);
    ASSERT_EQ(NumVertexes, 5);
    ObjectsNeeded(OBJTYPE_THING, 0);
    Things[0].type = 2;
    MadeChanges = 1;
    MadeMapChanges = 0;
    DerivedLumps expected = ReferenceRebuild();
    ASSERT_EQ(SaveLevelData(Path("MAP01.WAD").c_str()), 1);
    DerivedLumps saved = DerivedOf(ReadSavedLevel(Path("MAP01.WAD")));
    EXPECT_EQ(saved.vertexes, expected.vertexes);
    EXPECT_EQ(saved.segs, expected.segs);
    EXPECT_EQ(saved.nodes, expected.nodes);
    EXPECT_EQ(saved.blockmap, expected.blockmap);
}

// Without Expert the rebuild question belongs to geometry changes only: a level
// whose old derived lumps cannot be used is rebuilt without asking.
TEST_F(SaveTest, ARenumberedLevelIsRebuiltWithoutAQuestion)
{
    Expert = 0;
    std::string main = Path("MAIN.WAD");
    WriteWad(main, WadWithAnUnusedVertex());
    Level = nullptr;
    OpenMainWad(main.c_str());
    ReadLevelData(1);
    ObjectsNeeded(OBJTYPE_THING, 0);
    Things[0].type = 2;
    MadeChanges = 1;
    MadeMapChanges = 0;
    DerivedLumps expected = ReferenceRebuild();
    ScriptKey('n');  // would decline a question, if one were asked
    ASSERT_EQ(SaveLevelData(Path("MAP01.WAD").c_str()), 1);
    EXPECT_EQ(ScriptEventsLeft(), 1);
    ClearScript();
    DerivedLumps saved = DerivedOf(ReadSavedLevel(Path("MAP01.WAD")));
    EXPECT_EQ(saved.vertexes, expected.vertexes);
    EXPECT_EQ(saved.segs, expected.segs);
}

void SetWord(std::string* lump, size_t index, int16_t value)
{
    (*lump)[2 * index] = static_cast<char>(value & 0xFF);
    (*lump)[2 * index + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// The entries of a main WAD holding MAP01 as `saved` has it: marker and ten lumps.
std::vector<TestEntry> EntriesOf(const SavedLevel& saved)
{
    std::vector<TestEntry> entries;
    for (int n = 0; n < 11; n++)
        entries.push_back({saved.names[n], saved.lumps[n]});
    return entries;
}

// The first seg of the one-sided linedef 0, as a word index into SEGS.
size_t SegOfLineDefZero(const std::string& segs)
{
    for (size_t n = 0; 12 * n < segs.size(); n++)
        if (Word(segs, 6 * n + 3) == 0)
            return 6 * n;
    return 0;
}

// Opens `entries` as the main WAD and loads its MAP01 in place of the level in
// memory.
void LoadMainWad(const std::string& path, const std::vector<TestEntry>& entries)
{
    ClearLevel();
    TestWad wad;
    wad.type = "IWAD";
    wad.entries = entries;
    WriteWad(path, wad);
    Level = nullptr;
    std::fflush(stdout);
    OpenMainWad(path.c_str());
    ReadLevelData(1);
}

// A level whose old derived lumps are missing, empty, cut inside a record, name
// something that does not exist or do not cover the level is saved with them
// rebuilt after a thing change, without a question; undamaged ones are copied.
TEST_F(SaveTest, OldDerivedLumpsAreCopiedOnlyWhenTheyFitTheLevel)
{
    BuildTwoRooms();
    AddThing(64, 64);
    const SavedLevel good = SaveChanged(Path("GOOD.WAD"));
    CloseWadFiles();
    const int32_t vertexes = static_cast<int32_t>(good.lumps[4].size() / 4);
    const int32_t segs = static_cast<int32_t>(good.lumps[5].size() / 12);
    const int32_t ssectors = static_cast<int32_t>(good.lumps[6].size() / 4);
    ASSERT_GE(good.lumps[7].size(), 28u) << "the level needs a node";
    using Damage = std::function<void(std::vector<TestEntry>*)>;
    struct Case {
        const char* what;
        Damage damage;
        bool copied;
    };
    auto lump = [](std::vector<TestEntry>* e, int n) { return &(*e)[static_cast<size_t>(n)].data; };
    const Case cases[] = {
        {"nothing damaged", [](std::vector<TestEntry>*) {}, true},
        {"SEGS, SSECTORS and NODES missing", [](auto* e) { e->erase(e->begin() + 5, e->begin() + 8); }, false},
        {"REJECT and BLOCKMAP missing", [](auto* e) { e->erase(e->begin() + 9, e->end()); }, false},
        {"SEGS empty", [&](auto* e) { lump(e, 5)->clear(); }, false},
        {"SEGS cut inside a record", [&](auto* e) { lump(e, 5)->resize(lump(e, 5)->size() - 6); }, false},
        {"a seg names a vertex past VERTEXES", [&](auto* e) { SetWord(lump(e, 5), 0, static_cast<int16_t>(vertexes)); },
         false},
        {"a seg names a linedef that does not exist", [&](auto* e) { SetWord(lump(e, 5), 3, 7); }, false},
        {"a seg runs on the side its linedef lacks",
         [&](auto* e) { SetWord(lump(e, 5), SegOfLineDefZero(*lump(e, 5)) + 4, 1); }, false},
        {"a seg's side is neither 0 nor 1", [&](auto* e) { SetWord(lump(e, 5), 4, 2); }, false},
        {"SSECTORS empty", [&](auto* e) { lump(e, 6)->clear(); }, false},
        {"a sub-sector without segs", [&](auto* e) { SetWord(lump(e, 6), 0, 0); }, false},
        {"a sub-sector running past SEGS",
         [&](auto* e) { SetWord(lump(e, 6), 2 * static_cast<size_t>(ssectors - 1) + 1, static_cast<int16_t>(segs)); },
         false},
        {"NODES empty for several sub-sectors", [&](auto* e) { lump(e, 7)->clear(); }, false},
        {"NODES cut inside a record", [&](auto* e) { lump(e, 7)->resize(lump(e, 7)->size() - 2); }, false},
        {"a node names a sub-sector that does not exist",
         [&](auto* e) { SetWord(lump(e, 7), 12, static_cast<int16_t>(0x8000 | ssectors)); }, false},
        {"a node names itself", [&](auto* e) { SetWord(lump(e, 7), 12, 0); }, false},
        {"REJECT empty", [&](auto* e) { lump(e, 9)->clear(); }, false},
        {"REJECT one byte too long", [&](auto* e) { lump(e, 9)->push_back('\0'); }, false},
        {"BLOCKMAP empty", [&](auto* e) { lump(e, 10)->clear(); }, false},
        {"a block offset past the BLOCKMAP",
         [&](auto* e) { SetWord(lump(e, 10), 4, static_cast<int16_t>(lump(e, 10)->size() / 2)); }, false},
        {"a block list names a linedef that does not exist",
         [&](auto* e) { SetWord(lump(e, 10), static_cast<size_t>(Word(*lump(e, 10), 4)), 7); }, false},
        {"a block list that does not start with 0",
         [&](auto* e) { SetWord(lump(e, 10), static_cast<size_t>(Word(*lump(e, 10), 4)), 1); }, false},
        {"the last block list has no end",
         [&](auto* e) { SetWord(lump(e, 10), lump(e, 10)->size() / 2 - 1, 0); }, false},
        {"the grid starts right of the map", [&](auto* e) { SetWord(lump(e, 10), 0, 8); }, false},
        {"VERTEXES ending in half a record", [&](auto* e) { lump(e, 4)->append(2, '\0'); }, false},
    };
    for (const Case& c : cases) {
        std::vector<TestEntry> entries = EntriesOf(good);
        c.damage(&entries);
        LoadMainWad(Path("MAIN.WAD"), entries);
        Expert = 0;
        ScriptKey('n');  // would decline a question, if one were asked
        ObjectsNeeded(OBJTYPE_THING, 0);
        Things[0].type = 2;
        MadeChanges = 1;
        MadeMapChanges = 0;
        DerivedLumps expected = c.copied ? DerivedOf(good) : ReferenceRebuild();
        ASSERT_EQ(SaveLevelData(Path("OUT.WAD").c_str()), 1) << c.what;
        EXPECT_EQ(ScriptEventsLeft(), 1) << c.what << ": a question was asked";
        DerivedLumps saved = DerivedOf(ReadSavedLevel(Path("OUT.WAD")));
        EXPECT_EQ(saved.vertexes, expected.vertexes) << c.what;
        EXPECT_EQ(saved.segs, expected.segs) << c.what;
        EXPECT_EQ(saved.ssectors, expected.ssectors) << c.what;
        EXPECT_EQ(saved.nodes, expected.nodes) << c.what;
        EXPECT_EQ(saved.reject, expected.reject) << c.what;
        EXPECT_EQ(saved.blockmap, expected.blockmap) << c.what;
        ClearScript();
        ClearLevel();
        CloseWadFiles();
    }
}

// After a change of geometry the question is asked only when declining could
// copy lumps that fit; a linedef removed leaves segs naming it, so the lumps
// are rebuilt without asking.
TEST_F(SaveTest, TheRebuildIsNotAskedWhenTheOldLumpsNameARemovedLineDef)
{
    BuildTwoRooms();
    const SavedLevel good = SaveChanged(Path("GOOD.WAD"));
    CloseWadFiles();
    LoadMainWad(Path("MAIN.WAD"), EntriesOf(good));
    NumLineDefs--;  // the last linedef, 6, is gone; the old SEGS still name it
    Expert = 0;
    ScriptKey('n');
    MadeChanges = 1;
    MadeMapChanges = 1;
    DerivedLumps expected = ReferenceRebuild();
    ASSERT_EQ(SaveLevelData(Path("OUT.WAD").c_str()), 1);
    EXPECT_EQ(ScriptEventsLeft(), 1);
    DerivedLumps saved = DerivedOf(ReadSavedLevel(Path("OUT.WAD")));
    EXPECT_EQ(saved.segs, expected.segs);
    EXPECT_EQ(saved.blockmap, expected.blockmap);
    EXPECT_EQ(MadeMapChanges, 0);
}

class FreedoomSaveTest : public SaveTest {
protected:
    ReadBackWad raw;

    void SetUp() override {
        SaveTest::SetUp();
        Level = nullptr;
        raw = ReadWadImage(ReadFileBytes(FreedoomPath));
        std::fflush(stdout);
        OpenMainWad(FreedoomPath);
    }

    std::string OldLump(const std::string& map, int position) const {
        for (size_t n = 0; n < raw.entries.size(); n++)
            if (raw.entries[n].name == map)
                return raw.entries[n + static_cast<size_t>(position)].data;
        return "";
    }
};

// Expert off: a question would need a key that the script does not hold.
TEST_F(FreedoomSaveTest, AThingOnlyChangeCopiesTheDerivedLumpsAndAsksNothing)
{
    Expert = 0;
    ReadLevelData(1);
    ObjectsNeeded(OBJTYPE_THING, 0);
    Things[0].type = static_cast<int16_t>(Things[0].type == 1 ? 2 : 1);
    MadeChanges = 1;
    MadeMapChanges = 0;
    int16_t vertexes = NumVertexes;
    ASSERT_EQ(SaveLevelData(Path("MAP01.WAD").c_str()), 1);
    SavedLevel saved = ReadSavedLevel(Path("MAP01.WAD"));
    for (int n : {4, 5, 6, 7, 9, 10})
        EXPECT_EQ(saved.lumps[n], OldLump("MAP01", n)) << saved.names[n];
    EXPECT_NE(saved.lumps[1], OldLump("MAP01", 1));
    EXPECT_EQ(saved.lumps[1].size(), OldLump("MAP01", 1).size());
    EXPECT_EQ(MadeChanges, 0);
    EXPECT_EQ(NumVertexes, vertexes);
    MDirPtr marker = FindMasterDir(MasterDir, "MAP01");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(Level, marker);
    EXPECT_EQ(std::string(marker->wadfile->filename), Path("MAP01.WAD"));
}

// A level created empty keeps the old level's marker; with nothing drawn it has
// no linedefs, so it is refused rather than saved with the old level's nodes or
// with empty ones.
TEST_F(FreedoomSaveTest, ALevelCreatedEmptyIsRefusedWhileItHasNoLineDefs)
{
    Expert = 1;
    ReadLevelData(1);
    ForgetLevelData();
    AddThing(0, 0);
    MadeChanges = 1;
    MadeMapChanges = 0;
    EXPECT_EQ(SaveLevelData(Path("MAP01.WAD").c_str()), 0);
    EXPECT_FALSE(Exists(Path("MAP01.WAD").c_str()));
    ASSERT_NE(SaveRefusal, nullptr);
    EXPECT_NE(std::string(SaveRefusal).find("no LineDefs"), std::string::npos) << SaveRefusal;
    EXPECT_EQ(MadeChanges, 1);
    EXPECT_EQ(NumThings, 1);
}

// The checks accept what a real node builder wrote: every level of freedoom2
// as loaded keeps its derived lumps on a thing change. After a change of
// geometry they fit no level: their segs run between vertices the node builder
// added, which the editor does not keep, so there is nothing that declining a
// rebuild could copy.
TEST_F(FreedoomSaveTest, EveryLevelsOwnDerivedLumpsFitIt)
{
    for (int16_t map = 1; map <= 32; map++) {
        ReadLevelData(map);
        EXPECT_EQ(OldDerivedLumpsFit(1), 1) << "MAP" << map;
        EXPECT_EQ(OldDerivedLumpsFit(0), 0) << "MAP" << map;
        ForgetLevelData();
    }
}

// So a geometry change on a Freedoom level is saved with its nodes rebuilt and
// no question, also without Expert.
TEST_F(FreedoomSaveTest, AGeometryChangeIsRebuiltWithoutAQuestion)
{
    Expert = 0;
    ReadLevelData(1);
    ObjectsNeeded(OBJTYPE_VERTEX, 0);
    Vertexes[0].x = static_cast<int16_t>(Vertexes[0].x + 8);
    MadeChanges = 1;
    MadeMapChanges = 1;
    ScriptKey('n');  // would decline a question, if one were asked
    ASSERT_EQ(SaveLevelData(Path("MAP01.WAD").c_str()), 1);
    EXPECT_EQ(ScriptEventsLeft(), 1) << "a question was asked";
    ClearScript();
    const SavedLevel saved = ReadSavedLevel(Path("MAP01.WAD"));
    EXPECT_NE(saved.lumps[5], OldLump("MAP01", 5)) << "SEGS rebuilt";
    EXPECT_EQ(MadeMapChanges, 0);
}

TEST_F(FreedoomSaveTest, RebuildingKeepsTheVertexCountAndRejectOfMoreThan511Sectors)
{
    ReadLevelData(11);
    ASSERT_GT(NumSectors, 511);
    int16_t vertexes = NumVertexes;
    SavedLevel saved = SaveChanged(Path("MAP11.WAD"));
    EXPECT_EQ(NumVertexes, vertexes);
    EXPECT_GT(saved.lumps[4].size() / 4, static_cast<size_t>(vertexes));
    EXPECT_EQ(saved.lumps[9].size(), static_cast<size_t>((NumSectors * NumSectors + 7) / 8));
}

// A rebuild with little memory to spare: the node builder, REJECT and BLOCKMAP
// allocate as they go, the arrays are swapped out and read back, and the file
// is the same as with memory to spare. The margins leave about a tenth more
// than the smallest that lets each save through.
TEST_F(FreedoomSaveTest, ARebuildUnderMemoryPressureWritesTheSameFile)
{
    PrivateSwapDir swapdir;
    SetWorkerThreads(4);  // each thread building a subtree holds memory of its own
    const struct {
        int16_t map;
        uint32_t margin;  // beyond the level's arrays and the name lists
    } cases[] = {{1, 100000}, {7, 72000}, {11, 310000}};
    for (const auto& c : cases) {
        const std::string map = "MAP" + std::to_string(c.map);
        ReadLevelData(c.map);
        SaveChanged(Path((map + "PLENTY.WAD").c_str()));
        const std::string plenty = ReadFileBytes(Path((map + "PLENTY.WAD").c_str()));
        ForgetLevelData();
        ReadLevelData(c.map);
        SetHeapBudget(HeapInUse() + c.margin);
        const int32_t before = SwapOutCount();
        SaveChanged(Path((map + "TIGHT.WAD").c_str()));
        const int32_t swapped = SwapOutCount() - before;
        SetHeapBudget(0);
        EXPECT_GT(swapped, 0) << map << ": the save ran without swapping";
        EXPECT_TRUE(ReadFileBytes(Path((map + "TIGHT.WAD").c_str())) == plenty) << map;
        ForgetLevelData();
    }
    SetWorkerThreads(0);
}

}  // namespace
