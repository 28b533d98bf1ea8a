// The elementary edits on small levels built in code: insertion with defaults and
// copies, deletion with its cascades and renumbering, copying, dragging, rotation
// and scaling, object positions and the sector a side looks into. Every edit runs
// twice: with memory to spare, and with a heap budget that is full when the edit
// starts, so that its allocations swap the level arrays out and back; both runs
// must leave the same level. The queries run with the level in memory and with
// every array on disk beforehand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "kro.h"
#include "level_builder.h"
#include "memory.h"
#include "objects.h"
#include "swapmem.h"
#include "platform/sound.h"

namespace {

// The list's numbers as the recorded values of a run.
std::vector<int> Numbers(SelPtr list)
{
    // The numbers are widened from int16_t to int so that they can stand in one vector with flags,
    // counts and tone frequencies, which the tests then compare as a whole.
    std::vector<int16_t> numbers = SelectionNumbers(list);
    return {numbers.begin(), numbers.end()};
}

// A name that fills the field, such as STARTAN3, has no terminating zero, so the length is capped
// at 8; a plain string constructor would read on into the next field.
std::string Name(const char* field)
{
    return std::string(field, strnlen(field, 8));
}

// What an edit left: the level, and the values it recorded (list contents, results).
struct Outcome {
    // Taken after the budget has been lifted, so it holds the records wherever the edit left them,
    // in memory or on disk.
    LevelCopy level;
    // Compared between the two runs as well, so an edit should record only what does not depend on
    // memory, such as new object numbers, return values and change flags, and no addresses.
    std::vector<int> values;
};

using Edit = std::function<void(std::vector<int>& values)>;

// Things far away from every test level, so that a level without things still
// has a large array that the edits do not declare and that can make room.
constexpr int16_t PaddingThings = 200;

// The things stand at y = -20000 with x from -20000 to -19801. They do not count towards the map
// bounds, which is why tests can expect minx = 0 with the padding in place.
void PadWithThings()
{
    // A build that adds things of its own gets no padding, so its things keep the numbers from 0
    // that the test uses. In other tests the padding takes numbers 0 to 199, and an inserted thing
    // becomes number 200.
    if (NumThings == 0)
        for (int16_t n = 0; n < PaddingThings; n++)
            AddThing(static_cast<int16_t>(-20000 + n), -20000);
}

// A test hands Run a function that builds a level and one that edits it, then checks the returned
// outcome. Because both functions are called twice, they must not carry state from one call to the
// next; a list is therefore made and forgotten inside the edit.
class ObjectEdits : public testing::Test {
protected:
    // As a member it outlives TearDown, so the level is cleared while the swap directory still
    // exists. It also supplies the file count that RunOnce compares with the number of arrays
    // swapped out.
    PrivateSwapDir swapdir;

    // The budget is a global setting, so it is lifted here even if a test ended early; otherwise
    // the next test would build its level under the old limit. It goes before ClearLevel so that
    // the clean-up runs without the limit.
    void TearDown() override
    {
        SetHeapBudget(0);
        ClearLevel();
    }

    // The order is fixed: build and pad without a limit, reset the flags, set the budget, edit,
    // count the swapped arrays, lift the budget, and copy. The level is cleared at the end, so the
    // second run starts from the same empty state as the first.
    Outcome RunOnce(const std::function<void()>& build, const Edit& edit, bool tight)
    {
        build();
        PadWithThings();
        // Building a level can set these flags too. Resetting them after the padding makes the
        // flags in the outcome those of the edit alone.
        MadeChanges = 0;
        MadeMapChanges = 0;
        // A budget equal to what is in use right now leaves no room at all, so the first further
        // allocation must push an array out to disk. Set any earlier, the limit would fall on the
        // building of the level instead.
        if (tight)
            SetHeapBudget(HeapInUse());
        Outcome outcome;
        edit(outcome.values);
        // The count is taken before the budget is lifted and the level copied, so it shows what
        // the edit left on disk. An edit that allocates nothing would fail the first check, since
        // it would not have tested anything under pressure. The second check wants exactly one
        // swap file for each array that is out.
        if (tight) {
            int swapped = ArraysSwappedOut();
            EXPECT_GT(swapped, 0) << "the edit ran without swapping";
            EXPECT_EQ(swapdir.SwapFileCount(), swapped);
            SetHeapBudget(0);
        }
        // This comes after the budget is lifted, so that gathering the arrays for the copy is not
        // itself squeezed.
        outcome.level = CopyLevel();
        ClearLevel();
        return outcome;
    }

    // The outcome with memory to spare, checked to equal the one under pressure.
    Outcome Run(const std::function<void()>& build, const Edit& edit)
    {
        // The run without a limit comes first and serves as the reference. If the two differ, the
        // message prints both levels, because the pressure run alone would not show which records
        // went wrong.
        Outcome plenty = RunOnce(build, edit, false);
        Outcome tight = RunOnce(build, edit, true);
        EXPECT_TRUE(plenty.level == tight.level) << "with memory to spare:\n"
                                                 << Describe(plenty.level) << "under pressure:\n"
                                                 << Describe(tight.level);
        // This catches differences that the final level cannot show, such as another return value
        // or a list renumbered in another order.
        EXPECT_EQ(plenty.values, tight.values);
        return plenty;
    }
};

// Insertion.

TEST_F(ObjectEdits, InsertWithDefaults)
{
    // The order of the insertions decides the defaults. The linedef comes before the new vertex,
    // so its end is vertex 3, the last of the room's four; the sidedef comes after the new sector,
    // so it refers to sector 1. A copyfrom of -1 means that there is no model.
    Outcome out = Run(BuildSquareRoom, [](std::vector<int>&) {
        InsertObject(OBJTYPE_THING, -1, 13, -3);
        InsertObject(OBJTYPE_LINEDEF, -1, 0, 0);
        InsertObject(OBJTYPE_SECTOR, -1, 0, 0);
        InsertObject(OBJTYPE_SIDEDEF, -1, 0, 0);
        InsertObject(OBJTYPE_VERTEX, -1, 13, -3);
    });
    const LevelCopy& l = out.level;
    // The square room has no things, so the 200 padding things come first and the inserted one is
    // number 200.
    ASSERT_EQ(l.things.size(), PaddingThings + 1u);
    const Thing& t = l.things[PaddingThings];
    EXPECT_EQ(t.xpos, 13) << "a thing keeps its exact position";
    EXPECT_EQ(t.ypos, -3);
    EXPECT_EQ(t.type, 3004);
    EXPECT_EQ(t.angle, 0);
    EXPECT_EQ(t.when, 7);

    ASSERT_EQ(l.linedefs.size(), 5u);
    const LineDef& ld = l.linedefs[4];
    EXPECT_EQ(ld.start, 0);
    EXPECT_EQ(ld.end, 3) << "the last vertex when it was inserted";
    EXPECT_EQ(ld.flags, 1);
    EXPECT_EQ(ld.type, 0);
    EXPECT_EQ(ld.tag, 0);
    EXPECT_EQ(ld.sidedef1, -1);
    EXPECT_EQ(ld.sidedef2, -1);

    ASSERT_EQ(l.sidedefs.size(), 5u);
    const SideDef& sd = l.sidedefs[4];
    EXPECT_EQ(sd.xoff, 0);
    EXPECT_EQ(sd.yoff, 0);
    // The whole field is compared, not just the name, so the seven bytes after the dash must be
    // zero. The explicit length 8 is needed because a string built from the literal alone would
    // end at its first zero.
    EXPECT_EQ(std::string(sd.tex1, 8), std::string("-\0\0\0\0\0\0\0", 8));
    EXPECT_EQ(std::string(sd.tex2, 8), std::string("-\0\0\0\0\0\0\0", 8));
    EXPECT_EQ(Name(sd.tex3), DefaultWallTexture);
    EXPECT_EQ(sd.sector, 1) << "the newest sector";

    ASSERT_EQ(l.sectors.size(), 2u);
    const Sector& s = l.sectors[1];
    EXPECT_EQ(s.floorh, DefaultFloorHeight);
    EXPECT_EQ(s.ceilh, DefaultCeilingHeight);
    EXPECT_EQ(Name(s.floort), DefaultFloorTexture);
    EXPECT_EQ(Name(s.ceilt), DefaultCeilingTexture);
    EXPECT_EQ(s.light, 255);
    EXPECT_EQ(s.special, 0);
    EXPECT_EQ(s.tag, 0);

    ASSERT_EQ(l.vertexes.size(), 5u);
    // Rounding goes down, not towards zero: 13 becomes 8, and -3 becomes -8 where a truncating
    // division would give 0.
    EXPECT_EQ(l.vertexes[4].x, 8) << "13 rounded down to a multiple of 8";
    EXPECT_EQ(l.vertexes[4].y, -8) << "-3 rounded down to a multiple of 8";
    // Only miny moves. The new vertex (8, -8) lies below the room's y range 0..128, while its x is
    // within 0..128.
    EXPECT_EQ(l.miny, -8) << "the bounds take the new vertex in";
    EXPECT_EQ(l.minx, 0);
    EXPECT_EQ(l.maxx, 128);
    EXPECT_EQ(l.maxy, 128);
    EXPECT_EQ(l.changes, 1);
    EXPECT_EQ(l.mapchanges, 1);
}

TEST_F(ObjectEdits, InsertCopies)
{
    // The thing added here keeps the padding away, so the model is thing 0 and its copy is thing
    // 1. The other models get values unlike the defaults, so a copy that fell back to a default
    // would show.
    auto build = [] {
        BuildTwoRooms();
        AddThing(40, 40, 2001, 270, 12);
        // The arrays may be on disk, so they are requested together before the records are changed
        // through the global pointers. The 0 ends the argument list.
        ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, OBJTYPE_SECTOR, 0);
        LineDefs[2].type = 1;
        LineDefs[2].tag = 5;
        SideDefs[3].xoff = 17;
        SideDefs[3].yoff = -4;
        // Exactly eight bytes are copied. STARTAN3 fills them, and the shorter STEP1 is padded by
        // hand in its literal, since memcpy would otherwise read past the end of it.
        std::memcpy(SideDefs[3].tex1, "STARTAN3", 8);
        std::memcpy(SideDefs[3].tex2, "STEP1\0\0\0", 8);
        Sectors[1].light = 96;
        Sectors[1].special = 9;
        Sectors[1].tag = 5;
    };
    // Coordinates are passed for each kind, but only the thing and the vertex use them. The 99s
    // are there to show that linedef, sidedef and sector ignore them.
    Outcome out = Run(build, [](std::vector<int>&) {
        InsertObject(OBJTYPE_THING, 0, -50, 60);
        InsertObject(OBJTYPE_LINEDEF, 2, 99, 99);
        InsertObject(OBJTYPE_SIDEDEF, 3, 99, 99);
        InsertObject(OBJTYPE_SECTOR, 1, 99, 99);
        InsertObject(OBJTYPE_VERTEX, 2, 301, 77);
    });
    const LevelCopy& l = out.level;
    ASSERT_EQ(l.things.size(), 2u);
    EXPECT_EQ(l.things[1].xpos, -50);
    EXPECT_EQ(l.things[1].ypos, 60);
    EXPECT_EQ(l.things[1].type, 2001);
    EXPECT_EQ(l.things[1].angle, 270);
    EXPECT_EQ(l.things[1].when, 12);

    ASSERT_EQ(l.linedefs.size(), 8u);
    // The model is the line shared by the two rooms, from vertex 2 to vertex 3 with flags 4. The
    // copy keeps ends, flags, type and tag but not the sidedefs, so no sidedef is used by two
    // linedefs.
    const LineDef& ld = l.linedefs[7];
    EXPECT_EQ(ld.start, 2);
    EXPECT_EQ(ld.end, 3);
    EXPECT_EQ(ld.flags, 4);
    EXPECT_EQ(ld.type, 1);
    EXPECT_EQ(ld.tag, 5);
    EXPECT_EQ(ld.sidedef1, -1) << "a copied linedef has no sides";
    EXPECT_EQ(ld.sidedef2, -1);

    // The two rooms have seven linedefs, one of them two-sided, hence eight sidedefs; the copy is
    // number 8.
    ASSERT_EQ(l.sidedefs.size(), 9u);
    EXPECT_EQ(std::memcmp(&l.sidedefs[8], &l.sidedefs[3], sizeof(SideDef)), 0) << "offsets, textures, sector";

    ASSERT_EQ(l.sectors.size(), 3u);
    EXPECT_EQ(std::memcmp(&l.sectors[2], &l.sectors[1], sizeof(Sector)), 0);

    ASSERT_EQ(l.vertexes.size(), 7u);
    // 301 goes down to 296 and 77 to 72, both multiples of 8. Vertex 2, the model, lies at (128,
    // 128), so its position has no influence.
    EXPECT_EQ(l.vertexes[6].x, 296) << "a vertex takes the given position, not the model's";
    EXPECT_EQ(l.vertexes[6].y, 72);
    EXPECT_EQ(l.maxx, 296);
    EXPECT_EQ(l.mapchanges, 1);
}

TEST_F(ObjectEdits, InsertExactVertexLeavesBoundsAndMapChanges)
{
    // A copyfrom of -2 asks for a vertex at the exact position. The bounds are then left alone:
    // miny stays 0 although the new vertex lies at y = -3, so a caller that relies on the bounds
    // cannot assume that they enclose such a vertex.
    Outcome out = Run(BuildSquareRoom, [](std::vector<int>&) { InsertObject(OBJTYPE_VERTEX, -2, 13, -3); });
    ASSERT_EQ(out.level.vertexes.size(), 5u);
    EXPECT_EQ(out.level.vertexes[4].x, 13);
    EXPECT_EQ(out.level.vertexes[4].y, -3);
    EXPECT_EQ(out.level.miny, 0);
    EXPECT_EQ(out.level.minx, 0);
    EXPECT_EQ(out.level.changes, 1);
    EXPECT_EQ(out.level.mapchanges, 0);
}

TEST_F(ObjectEdits, InsertWidensTheMapBounds)
{
    // Two vertices stretch all four bounds. 1000 is a multiple of 8 already, 2003 goes down to
    // 2000, -1003 to -1008 and -5 to -8, and the bounds take the rounded values rather than the
    // given ones.
    Outcome out = Run(BuildSquareRoom, [](std::vector<int>&) {
        InsertObject(OBJTYPE_VERTEX, -1, 1000, 2003);
        InsertObject(OBJTYPE_VERTEX, -1, -1003, -5);
    });
    EXPECT_EQ(out.level.maxx, 1000);
    EXPECT_EQ(out.level.maxy, 2000);
    EXPECT_EQ(out.level.minx, -1008);
    EXPECT_EQ(out.level.miny, -8);
}

struct FlagCase {
    int objtype;
    // -1 stands for no model, -2 for a vertex at its exact position, and 0 or more for the object
    // to copy.
    int16_t copyfrom;
    // The expected MadeMapChanges after this one insertion.
    Bool mapchanges;
};

// Only sidedefs and rounded vertices change the map; an unknown kind beeps.
TEST_F(ObjectEdits, InsertSetsTheChangeFlagsOfItsKind)
{
    const FlagCase cases[] = {
        {OBJTYPE_THING, -1, 0},  {OBJTYPE_LINEDEF, -1, 0}, {OBJTYPE_SECTOR, -1, 0}, {OBJTYPE_SIDEDEF, -1, 1},
        {OBJTYPE_SIDEDEF, 0, 1}, {OBJTYPE_VERTEX, -1, 1},  {OBJTYPE_VERTEX, 0, 1},  {OBJTYPE_VERTEX, -2, 0},
        {OBJTYPE_SEG, -1, 0},    {OBJTYPE_NODE, -1, 0},
    };
    Outcome out = Run(BuildSquareRoom, [&](std::vector<int>& values) {
        for (const FlagCase& c : cases) {
            // Flags and tones are reset before each insertion, because they otherwise stay set and
            // a case would inherit the result of the one before it.
            MadeChanges = 0;
            MadeMapChanges = 0;
            ClearRecordedTones();
            InsertObject(c.objtype, c.copyfrom, 20, 20);
            values.push_back(MadeChanges);
            values.push_back(MadeMapChanges);
            values.push_back(RecordedToneCount());
        }
    });
    // Three values are recorded per case: MadeChanges, MadeMapChanges and the number of beeps. The
    // assertion stops the test here if some are missing, since the loop below indexes by 3 * n.
    ASSERT_EQ(out.values.size(), std::size(cases) * 3);
    for (size_t n = 0; n < std::size(cases); n++) {
        const FlagCase& c = cases[n];
        bool known = c.objtype != OBJTYPE_SEG && c.objtype != OBJTYPE_NODE;
        // MadeChanges is set even for the unknown kinds, which add nothing; the beep is what tells
        // them apart.
        EXPECT_EQ(out.values[3 * n], 1) << "type " << c.objtype;
        EXPECT_EQ(out.values[3 * n + 1], c.mapchanges) << "type " << c.objtype << " from " << c.copyfrom;
        EXPECT_EQ(out.values[3 * n + 2], known ? 0 : 1) << "beeps for type " << c.objtype;
    }
    // The counts follow from the table: one thing, one linedef and one sector, two sidedefs (4 +
    // 2) and three vertices (4 + 3). The seg and node cases add no record anywhere.
    EXPECT_EQ(out.level.things.size(), PaddingThings + 1u);
    EXPECT_EQ(out.level.linedefs.size(), 5u);
    EXPECT_EQ(out.level.sidedefs.size(), 6u);
    EXPECT_EQ(out.level.vertexes.size(), 7u);
    EXPECT_EQ(out.level.sectors.size(), 2u);
}

// Deletion.

TEST_F(ObjectEdits, DeletingACornerVertexTakesItsLineDefsAndSides)
{
    // Vertex 0 is the start of linedef 0 and the end of linedef 3, so both go, along with sidedefs
    // 0 and 3. What is left moves down by one: linedef 1 from vertex 1 to 2 becomes linedef 0 from
    // vertex 0 to 1, with sidedef 1 now numbered 0.
    Outcome out = Run(BuildSquareRoom, [](std::vector<int>&) { DeleteObject(OBJTYPE_VERTEX, 0); });
    const LevelCopy& l = out.level;
    ASSERT_EQ(l.vertexes.size(), 3u);
    EXPECT_EQ(l.vertexes[0].x, 0);
    EXPECT_EQ(l.vertexes[0].y, 128);
    ASSERT_EQ(l.linedefs.size(), 2u);
    EXPECT_EQ(l.linedefs[0].start, 0);  // the top wall, from (0, 128)
    EXPECT_EQ(l.linedefs[0].end, 1);
    EXPECT_EQ(l.linedefs[0].sidedef1, 0);
    EXPECT_EQ(l.linedefs[1].start, 1);  // the east wall
    EXPECT_EQ(l.linedefs[1].end, 2);
    EXPECT_EQ(l.linedefs[1].sidedef1, 1);
    EXPECT_EQ(l.sidedefs.size(), 2u);
    EXPECT_EQ(l.sectors.size(), 1u);
    EXPECT_EQ(l.changes, 1);
    EXPECT_EQ(l.mapchanges, 1);
}

TEST_F(ObjectEdits, DeletingAnUnusedVertexLeavesMapChanges)
{
    // The extra vertex is the last one and no linedef uses it, so nothing is renumbered and no
    // linedef goes with it. Deleting a vertex in use does set MadeMapChanges, as the corner test
    // shows.
    auto build = [] {
        BuildSquareRoom();
        AddVertex(500, 500);
    };
    Outcome out = Run(build, [](std::vector<int>&) { DeleteObject(OBJTYPE_VERTEX, 4); });
    EXPECT_EQ(out.level.vertexes.size(), 4u);
    EXPECT_EQ(out.level.linedefs.size(), 4u);
    EXPECT_EQ(out.level.changes, 1);
    EXPECT_EQ(out.level.mapchanges, 0);
}

TEST_F(ObjectEdits, DeletingASharedVertexRenumbersTheRest)
{
    // Vertex 2 is an end of linedefs 1, 2 and 4, which go with sidedefs 1, 2, 3 and 5. Linedefs 0,
    // 3, 5 and 6 remain. The former linedef 3, from vertex 3 to 0 with sidedef 4, becomes linedef
    // 1 from vertex 2 to 0 with sidedef 1, since three lower sidedefs are gone.
    Outcome out = Run(BuildTwoRooms, [](std::vector<int>&) { DeleteObject(OBJTYPE_VERTEX, 2); });
    const LevelCopy& l = out.level;
    ASSERT_EQ(l.linedefs.size(), 4u);
    const int16_t expected[4][3] = {{0, 1, 0}, {2, 0, 1}, {3, 4, 2}, {4, 2, 3}};  // start, end, sidedef1
    for (int n = 0; n < 4; n++) {
        EXPECT_EQ(l.linedefs[n].start, expected[n][0]) << "linedef " << n;
        EXPECT_EQ(l.linedefs[n].end, expected[n][1]) << "linedef " << n;
        EXPECT_EQ(l.linedefs[n].sidedef1, expected[n][2]) << "linedef " << n;
        EXPECT_EQ(l.linedefs[n].sidedef2, -1) << "linedef " << n;
    }
    ASSERT_EQ(l.sidedefs.size(), 4u);
    const int16_t sectors[4] = {0, 0, 1, 1};
    for (int n = 0; n < 4; n++)
        EXPECT_EQ(l.sidedefs[n].sector, sectors[n]) << "sidedef " << n;
    ASSERT_EQ(l.vertexes.size(), 5u);
    EXPECT_EQ(l.vertexes[2].x, 128);
    EXPECT_EQ(l.vertexes[2].y, 0);
    EXPECT_EQ(l.mapchanges, 1);
}

TEST_F(ObjectEdits, DeletingAListOfThingsFollowsTheShiftingNumbers)
{
    // The types 100 to 106 act as labels: they stay with a thing when its number shifts, so the
    // list of types left tells which things were deleted.
    auto build = [] {
        BuildSquareRoom();
        for (int16_t n = 0; n < 7; n++)
            AddThing(static_cast<int16_t>(n * 10), 0, static_cast<int16_t>(100 + n));
    };
    const struct {
        // After thing 3 is deleted, the entry 5 must become 4, or the thing of type 106 would go
        // instead of 105. In the order 5, 3 nothing has to be adjusted. An entry equal to the
        // deleted number is not lowered, which gives the result for 3, 3.
        std::vector<int16_t> list;
        std::vector<int16_t> types;  // of the things left
    } cases[] = {
        {{3, 5}, {100, 101, 102, 104, 106}},
        {{5, 3}, {100, 101, 102, 104, 106}},
        {{3, 3}, {100, 101, 102, 105, 106}},  // the second 3 names the former thing 4
    };
    for (const auto& c : cases) {
        Outcome out = Run(build, [&](std::vector<int>& values) {
            SelPtr list = SelectionOf(c.list);
            // The list is passed by address because the deletion uses it up: its entries are
            // released one by one and the caller's pointer ends as null.
            DeleteObjects(OBJTYPE_THING, &list);
            values.push_back(list == nullptr);
        });
        std::vector<int16_t> types;
        for (const Thing& t : out.level.things)
            types.push_back(t.type);
        EXPECT_EQ(types, c.types) << "list " << testing::PrintToString(c.list);
        EXPECT_EQ(out.values, std::vector<int>{1}) << "the list ends empty";
        EXPECT_EQ(out.level.mapchanges, 0);
    }
}

TEST_F(ObjectEdits, DeletingTheLastThingFreesTheArray)
{
    auto build = [] {
        BuildSquareRoom();
        AddThing(1, 2);
    };
    Outcome out = Run(build, [](std::vector<int>& values) {
        // The thing from the build is the only one, as it keeps the padding away. Its deletion
        // must leave a count of 0 and a null pointer, and the insertion that follows has to start
        // the array again from nothing.
        DeleteObject(OBJTYPE_THING, 0);
        values.push_back(NumThings);
        values.push_back(Things == nullptr);
        InsertObject(OBJTYPE_THING, -1, 5, 6);
        // Under pressure the array may have gone to disk again, so it is requested before its
        // pointer is tested.
        ObjectsNeeded(OBJTYPE_THING, 0);
        values.push_back(NumThings);
        values.push_back(Things != nullptr);
    });
    EXPECT_EQ(out.values, (std::vector<int>{0, 1, 1, 1}));
    ASSERT_EQ(out.level.things.size(), 1u);
    EXPECT_EQ(out.level.things[0].xpos, 5);
}

TEST_F(ObjectEdits, DeletingTheOuterSectorLeavesItsLineDefs)
{
    // The outer sector owns sidedefs 0 to 3 and the second sides 5, 7, 9 and 11 of the inner
    // walls. These eight go, and the first sides 4, 6, 8 and 10 become 0 to 3. The linedefs stay,
    // even the outer walls that now have no side at all.
    Outcome out = Run(BuildRoomInRoom, [](std::vector<int>&) { DeleteObject(OBJTYPE_SECTOR, 0); });
    const LevelCopy& l = out.level;
    ASSERT_EQ(l.sectors.size(), 1u);
    EXPECT_EQ(l.sectors[0].floorh, 32) << "the inner sector moved down to 0";
    ASSERT_EQ(l.linedefs.size(), 8u);
    for (int n = 0; n < 4; n++) {
        EXPECT_EQ(l.linedefs[n].sidedef1, -1) << "outer wall " << n;
        EXPECT_EQ(l.linedefs[n].sidedef2, -1) << "outer wall " << n;
    }
    for (int n = 4; n < 8; n++) {
        EXPECT_EQ(l.linedefs[n].sidedef1, n - 4) << "inner wall " << n;
        EXPECT_EQ(l.linedefs[n].sidedef2, -1) << "inner wall " << n;
    }
    ASSERT_EQ(l.sidedefs.size(), 4u);
    for (const SideDef& sd : l.sidedefs)
        EXPECT_EQ(sd.sector, 0);
    EXPECT_EQ(l.mapchanges, 1);
}

TEST_F(ObjectEdits, DeletingTheInnerSectorKeepsTheOuterSides)
{
    // The inner sector owns sidedefs 4, 6, 8 and 10, so 5, 7, 9 and 11 become 4, 5, 6 and 7.
    Outcome out = Run(BuildRoomInRoom, [](std::vector<int>&) { DeleteObject(OBJTYPE_SECTOR, 1); });
    const LevelCopy& l = out.level;
    ASSERT_EQ(l.sectors.size(), 1u);
    ASSERT_EQ(l.sidedefs.size(), 8u);
    // The inner walls end with an empty first side and a used second side: the deletion clears the
    // reference where it stands and neither flips the line nor moves the other side over.
    const int16_t sides[8][2] = {{0, -1}, {1, -1}, {2, -1}, {3, -1}, {-1, 4}, {-1, 5}, {-1, 6}, {-1, 7}};
    for (int n = 0; n < 8; n++) {
        EXPECT_EQ(l.linedefs[n].sidedef1, sides[n][0]) << "linedef " << n;
        EXPECT_EQ(l.linedefs[n].sidedef2, sides[n][1]) << "linedef " << n;
    }
}

TEST_F(ObjectEdits, DeletingATwoSidedLineDefTakesBothSides)
{
    // The shared line takes sidedefs 2 and 3 with it, and the former 4 to 7 become 2 to 5. Both
    // rooms are left open on that side, with their sectors kept.
    Outcome out = Run(BuildTwoRooms, [](std::vector<int>&) { DeleteObject(OBJTYPE_LINEDEF, 2); });
    const LevelCopy& l = out.level;
    ASSERT_EQ(l.linedefs.size(), 6u);
    ASSERT_EQ(l.sidedefs.size(), 6u);
    const int16_t sidedef1[6] = {0, 1, 2, 3, 4, 5};
    for (int n = 0; n < 6; n++) {
        EXPECT_EQ(l.linedefs[n].sidedef1, sidedef1[n]) << "linedef " << n;
        EXPECT_EQ(l.linedefs[n].sidedef2, -1) << "linedef " << n;
    }
    const int16_t sectors[6] = {0, 0, 0, 1, 1, 1};
    for (int n = 0; n < 6; n++)
        EXPECT_EQ(l.sidedefs[n].sector, sectors[n]) << "sidedef " << n;
    EXPECT_EQ(l.vertexes.size(), 6u) << "vertices stay";
    EXPECT_EQ(l.mapchanges, 1);
}

TEST_F(ObjectEdits, DeletingAListOfLineDefsRenumbersTheList)
{
    Outcome out = Run(BuildTwoRooms, [](std::vector<int>&) {
        // Once linedef 0 is gone, the entries 2 and 1 must read 1 and 0; once 1 (the former 2) is
        // gone, the last entry stays 0. That removes the former linedefs 0, 1 and 2 with sidedefs
        // 0 to 3. Without the renumbering, the former linedef 3 would be hit.
        SelPtr list = SelectionOf({0, 2, 1});
        DeleteObjects(OBJTYPE_LINEDEF, &list);
    });
    const LevelCopy& l = out.level;
    ASSERT_EQ(l.linedefs.size(), 4u);
    EXPECT_EQ(l.linedefs[0].start, 3) << "the former linedef 3";
    EXPECT_EQ(l.linedefs[0].end, 0);
    EXPECT_EQ(l.linedefs[1].start, 2) << "the former linedef 4";
    EXPECT_EQ(l.linedefs[1].end, 4);
    ASSERT_EQ(l.sidedefs.size(), 4u);
    for (int n = 0; n < 4; n++)
        EXPECT_EQ(l.linedefs[n].sidedef1, n);
    EXPECT_EQ(l.sidedefs[0].sector, 0);
    EXPECT_EQ(l.sidedefs[1].sector, 1);
}

TEST_F(ObjectEdits, DeletingSideDefsClearsAndRenumbersTheReferences)
{
    // Sidedef 3 is the second side of the shared line and sidedef 1 the only side of linedef 1.
    // Both references become -1 and the linedefs stay. The others close up: 2 becomes 1, and 4 to
    // 7 become 2 to 5.
    Outcome out = Run(BuildTwoRooms, [](std::vector<int>& values) {
        SelPtr list = SelectionOf({3, 1});
        DeleteObjects(OBJTYPE_SIDEDEF, &list);
        values.push_back(list == nullptr);
    });
    const LevelCopy& l = out.level;
    ASSERT_EQ(l.sidedefs.size(), 6u);
    const int16_t sides[7][2] = {{0, -1}, {-1, -1}, {1, -1}, {2, -1}, {3, -1}, {4, -1}, {5, -1}};
    for (int n = 0; n < 7; n++) {
        EXPECT_EQ(l.linedefs[n].sidedef1, sides[n][0]) << "linedef " << n;
        EXPECT_EQ(l.linedefs[n].sidedef2, sides[n][1]) << "linedef " << n;
    }
    EXPECT_EQ(l.mapchanges, 1);
    EXPECT_EQ(out.values, std::vector<int>{1});
}

TEST_F(ObjectEdits, AnEmptySideDefListStillChangesTheMap)
{
    Outcome out = Run(BuildSquareRoom, [](std::vector<int>& values) {
        // The list is filled and emptied again rather than started as null: making the entry
        // allocates memory, and the pressure run has to swap at least one array.
        SelPtr list = SelectionOf({0});
        UnSelectObject(&list, 0);
        DeleteObjects(OBJTYPE_SIDEDEF, &list);
        values.push_back(MadeMapChanges);
        // Reset so that the second value belongs to the deletion of things alone; it would
        // otherwise still read 1 from the sidedefs.
        MadeMapChanges = 0;
        SelPtr things = SelectionOf({0});
        UnSelectObject(&things, 0);
        DeleteObjects(OBJTYPE_THING, &things);
        values.push_back(MadeMapChanges);
    });
    EXPECT_EQ(out.values, (std::vector<int>{1, 0}));
    EXPECT_EQ(out.level.sidedefs.size(), 4u);
}

TEST_F(ObjectEdits, DeletingAnUnknownKindBeepsAndChangesNothingElse)
{
    Outcome out = Run(BuildSquareRoom, [](std::vector<int>& values) {
        // Tones recorded by earlier work would otherwise be counted as the beep of this deletion.
        ClearRecordedTones();
        SelPtr list = SelectionOf({1, 0});
        DeleteObjects(OBJTYPE_SEG, &list);
        values.push_back(RecordedToneCount());
        // The first tone is read only if there is one; a missing beep then shows up as the value 0
        // in the comparison.
        values.push_back(RecordedToneCount() > 0 ? RecordedTone(0).freq : 0);
        std::vector<int> left = Numbers(list);
        values.insert(values.end(), left.begin(), left.end());
        // An unknown kind does not use up the list, so it is still the caller's to release.
        ForgetSelection(&list);
    });
    EXPECT_EQ(out.values, (std::vector<int>{1, 640, 1, 0})) << "one beep, the list kept";
    EXPECT_EQ(out.level.changes, 1);
    EXPECT_EQ(out.level.mapchanges, 0);
    EXPECT_EQ(out.level.linedefs.size(), 4u);
    EXPECT_EQ(out.level.vertexes.size(), 4u);
}

// Copying.

TEST_F(ObjectEdits, CopyingThingsAndVertexes)
{
    auto build = [] {
        BuildSquareRoom();
        AddThing(10, 20, 3001, 45, 3);
        AddThing(30, 40, 3002, 90, 4);
        AddThing(50, 60, 3003, 180, 5);
        // Neither 13 nor 21 is a multiple of 8. A copy made with the usual rounding would land on
        // (8, 16) and the check for an exact copy would catch it.
        AddVertex(13, 21);  // 4
    };
    Outcome out = Run(build, [](std::vector<int>& values) {
        SelPtr things = SelectionOf({0, 2});
        // The list is passed by value, yet its entries change: each number is replaced by that of
        // its copy, in list order. Things 0 and 2 give 3 and 4; vertices 4 and 1 give 5 and 6. The
        // caller can go on to move the copies with the same list.
        CopyObjects(OBJTYPE_THING, things);
        std::vector<int> numbers = Numbers(things);
        values.insert(values.end(), numbers.begin(), numbers.end());
        ForgetSelection(&things);
        SelPtr vertexes = SelectionOf({4, 1});
        CopyObjects(OBJTYPE_VERTEX, vertexes);
        numbers = Numbers(vertexes);
        values.insert(values.end(), numbers.begin(), numbers.end());
        ForgetSelection(&vertexes);
    });
    EXPECT_EQ(out.values, (std::vector<int>{3, 4, 5, 6}));
    const LevelCopy& l = out.level;
    ASSERT_EQ(l.things.size(), 5u);
    EXPECT_EQ(std::memcmp(&l.things[3], &l.things[0], sizeof(Thing)), 0);
    EXPECT_EQ(std::memcmp(&l.things[4], &l.things[2], sizeof(Thing)), 0);
    ASSERT_EQ(l.vertexes.size(), 7u);
    EXPECT_EQ(l.vertexes[5].x, 13) << "the copy lies exactly on its original";
    EXPECT_EQ(l.vertexes[5].y, 21);
    EXPECT_EQ(l.vertexes[6].x, 0);
    EXPECT_EQ(l.vertexes[6].y, 128);
    EXPECT_EQ(l.mapchanges, 1);
}

TEST_F(ObjectEdits, CopyingALineDefGivesNewVertexesAndNoSides)
{
    auto build = [] {
        ClearLevel();
        int16_t s = AddSector();
        // C++ does not fix the order in which arguments are evaluated, so the two vertices, and
        // likewise the two sidedefs, may be numbered either way round. The checks therefore look
        // up positions through the linedef's ends and do not name vertex numbers.
        AddLineDef(AddVertex(13, 21), AddVertex(100, 3), AddSideDef(s), AddSideDef(s), 6);
    };
    Outcome out = Run(build, [](std::vector<int>& values) {
        SelPtr list = SelectionOf({0});
        CopyObjects(OBJTYPE_LINEDEF, list);
        values = Numbers(list);
        ForgetSelection(&list);
    });
    EXPECT_EQ(out.values, std::vector<int>{1});
    const LevelCopy& l = out.level;
    ASSERT_EQ(l.linedefs.size(), 2u);
    ASSERT_EQ(l.vertexes.size(), 4u);
    const LineDef& copy = l.linedefs[1];
    // Vertices 0 and 1 are the originals, so 2 or more means that the copy has ends of its own and
    // can be moved without dragging the original along.
    EXPECT_GE(copy.start, 2);
    EXPECT_GE(copy.end, 2);
    EXPECT_NE(copy.start, copy.end);
    EXPECT_EQ(l.vertexes[copy.start].x, 13) << "the copy keeps the linedef's shape";
    EXPECT_EQ(l.vertexes[copy.start].y, 21);
    EXPECT_EQ(l.vertexes[copy.end].x, 100);
    EXPECT_EQ(l.vertexes[copy.end].y, 3);
    EXPECT_EQ(copy.sidedef1, -1);
    EXPECT_EQ(copy.sidedef2, -1);
    EXPECT_EQ(copy.flags, l.linedefs[0].flags);
    EXPECT_EQ(copy.tag, 6);
    EXPECT_EQ(l.sidedefs.size(), 2u);
}

TEST_F(ObjectEdits, CopyingConnectedLineDefsSharesTheirNewVertex)
{
    Outcome out = Run(BuildSquareRoom, [](std::vector<int>& values) {
        // Linedef 0 runs from vertex 0 to 1 and linedef 1 from 1 to 2. Vertex 1 must be copied
        // once for both, otherwise there would be eight vertices and the copied walls would come
        // apart when moved.
        SelPtr list = SelectionOf({0, 1});
        CopyObjects(OBJTYPE_LINEDEF, list);
        values = Numbers(list);
        ForgetSelection(&list);
    });
    EXPECT_EQ(out.values, (std::vector<int>{4, 5}));
    const LevelCopy& l = out.level;
    ASSERT_EQ(l.vertexes.size(), 7u) << "three distinct vertices copied once each";
    EXPECT_EQ(l.linedefs[4].end, l.linedefs[5].start);
    for (int n = 4; n < 6; n++) {
        const LineDef& copy = l.linedefs[n];
        const LineDef& model = l.linedefs[n - 4];
        EXPECT_GE(copy.start, 4);
        EXPECT_GE(copy.end, 4);
        EXPECT_EQ(l.vertexes[copy.start].x, l.vertexes[model.start].x);
        EXPECT_EQ(l.vertexes[copy.start].y, l.vertexes[model.start].y);
        EXPECT_EQ(l.vertexes[copy.end].x, l.vertexes[model.end].x);
        EXPECT_EQ(l.vertexes[copy.end].y, l.vertexes[model.end].y);
    }
}

TEST_F(ObjectEdits, CopyingTheInnerSectorKeepsTheOuterReferences)
{
    Outcome out = Run(BuildRoomInRoom, [](std::vector<int>& values) {
        // Sector 1 is listed and sector 0 is not. References to a listed sector are redirected to
        // its copy, while references to any other sector stay as they are.
        SelPtr list = SelectionOf({1});
        CopyObjects(OBJTYPE_SECTOR, list);
        values = Numbers(list);
        ForgetSelection(&list);
    });
    EXPECT_EQ(out.values, std::vector<int>{2});
    const LevelCopy& l = out.level;
    ASSERT_EQ(l.sectors.size(), 3u);
    EXPECT_EQ(std::memcmp(&l.sectors[2], &l.sectors[1], sizeof(Sector)), 0);
    // The inner room has four walls with two sides each, so the copy adds four linedefs, four
    // vertices and eight sidedefs: 8 + 4, 8 + 4 and 12 + 8.
    ASSERT_EQ(l.linedefs.size(), 12u);
    ASSERT_EQ(l.vertexes.size(), 12u);
    ASSERT_EQ(l.sidedefs.size(), 20u);
    for (int n = 8; n < 12; n++) {
        const LineDef& copy = l.linedefs[n];
        EXPECT_GE(copy.start, 8) << "linedef " << n;
        EXPECT_GE(copy.end, 8) << "linedef " << n;
        ASSERT_GE(copy.sidedef1, 12) << "linedef " << n;
        ASSERT_GE(copy.sidedef2, 12) << "linedef " << n;
        EXPECT_EQ(l.sidedefs[copy.sidedef1].sector, 2) << "the inner side faces the copy";
        EXPECT_EQ(l.sidedefs[copy.sidedef2].sector, 0) << "the outer side still faces the outer sector";
    }
    for (int n = 0; n < 12; n++)
        EXPECT_EQ(l.sidedefs[n].sector, n < 4 || n % 2 == 1 ? 0 : 1) << "old sidedef " << n << " untouched";
    // The copies lie on the same positions as the inner room's corners.
    std::vector<std::pair<int, int>> corners, copies;
    // The order in which the corners are copied is not part of what is checked, so both lists are
    // sorted before they are compared.
    for (int n = 4; n < 8; n++)
        corners.emplace_back(l.vertexes[n].x, l.vertexes[n].y);
    for (int n = 8; n < 12; n++)
        copies.emplace_back(l.vertexes[n].x, l.vertexes[n].y);
    std::sort(corners.begin(), corners.end());
    std::sort(copies.begin(), copies.end());
    EXPECT_EQ(corners, copies);
}

TEST_F(ObjectEdits, CopyingBothSectorsLinksTheCopiesToEachOther)
{
    Outcome out = Run(BuildRoomInRoom, [](std::vector<int>& values) {
        // The inner walls border both listed sectors, but each is copied once: eight new linedefs,
        // not twelve. Sector 0 is copied to 2 and sector 1 to 3, and both sides of a copied inner
        // wall have to follow.
        SelPtr list = SelectionOf({0, 1});
        CopyObjects(OBJTYPE_SECTOR, list);
        values = Numbers(list);
        ForgetSelection(&list);
    });
    EXPECT_EQ(out.values, (std::vector<int>{2, 3}));
    const LevelCopy& l = out.level;
    ASSERT_EQ(l.linedefs.size(), 16u);
    int outer = 0, inner = 0;
    for (int n = 8; n < 16; n++) {
        const LineDef& copy = l.linedefs[n];
        ASSERT_GE(copy.sidedef1, 0);
        // The outer walls have one side and the inner walls two, which tells the copies apart
        // without relying on the order in which they were made.
        if (copy.sidedef2 < 0) {
            outer++;
            EXPECT_EQ(l.sidedefs[copy.sidedef1].sector, 2) << "linedef " << n;
        } else {
            inner++;
            EXPECT_EQ(l.sidedefs[copy.sidedef1].sector, 3) << "linedef " << n;
            EXPECT_EQ(l.sidedefs[copy.sidedef2].sector, 2) << "linedef " << n;
        }
    }
    EXPECT_EQ(outer, 4);
    EXPECT_EQ(inner, 4);
}

TEST_F(ObjectEdits, CopyingAnEmptyListDoesNothing)
{
    Outcome out = Run(BuildSquareRoom, [](std::vector<int>& values) {
        for (int objtype : {OBJTYPE_THING, OBJTYPE_VERTEX, OBJTYPE_LINEDEF, OBJTYPE_SECTOR})
            CopyObjects(objtype, nullptr);
        SelPtr list = SelectionOf({0});  // makes the budget run swap
        // Read while the flag still shows the result of the four calls above; a null list must not
        // mark the level as changed.
        values.push_back(MadeChanges);
        ForgetSelection(&list);
    });
    EXPECT_EQ(out.values, std::vector<int>{0});
    EXPECT_EQ(out.level.linedefs.size(), 4u);
    EXPECT_EQ(out.level.vertexes.size(), 4u);
}

// Moving.

TEST_F(ObjectEdits, MovingSnapsToTheGridFromTheReferencePoint)
{
    auto build = [] {
        BuildSquareRoom();
        AddThing(100, 100);
    };
    Outcome out = Run(build, [](std::vector<int>& values) {
        // A null list moves nothing and sets the reference point that later calls measure from,
        // here (13, 13) snapped to (16, 16). The next target, (15, 18), snaps to the same point,
        // so that call returns 0 and leaves MadeChanges at 0.
        values.push_back(MoveObjectsToCoords(OBJTYPE_THING, nullptr, 13, 13, 8));
        SelPtr list = SelectionOf({0});
        values.push_back(MoveObjectsToCoords(OBJTYPE_THING, list, 15, 18, 8));
        values.push_back(MadeChanges);
        // (40, 21) snaps to (40, 24), which is (24, 8) away from the reference point, so the thing
        // goes from (100, 100) to (124, 108) and is not itself placed on the grid. The reference
        // point then moves to (40, 24), so the last call finds no distance left and returns 0.
        values.push_back(MoveObjectsToCoords(OBJTYPE_THING, list, 40, 21, 8));
        values.push_back(MadeChanges);
        values.push_back(MoveObjectsToCoords(OBJTYPE_THING, list, 40, 24, 0));
        ForgetSelection(&list);
    });
    EXPECT_EQ(out.values, (std::vector<int>{1, 0, 0, 1, 1, 0}));
    ASSERT_EQ(out.level.things.size(), 1u);
    EXPECT_EQ(out.level.things[0].xpos, 124) << "moved by (40, 24) - (16, 16)";
    EXPECT_EQ(out.level.things[0].ypos, 108);
    EXPECT_EQ(out.level.mapchanges, 0);
}

TEST_F(ObjectEdits, MovingVertexesDoesNotRoundThem)
{
    Outcome out = Run(BuildSquareRoom, [](std::vector<int>& values) {
        // The snap goes to the nearest multiple of 16, also below zero: -13 becomes -16 and -3
        // becomes 0. The next call has grid 0, which means no snapping, so the vertex moves by (5
        // + 16, 3 - 0) to (149, 131).
        values.push_back(MoveObjectsToCoords(OBJTYPE_VERTEX, nullptr, -13, -3, 16));
        SelPtr list = SelectionOf({2});
        values.push_back(MoveObjectsToCoords(OBJTYPE_VERTEX, list, 5, 3, 0));
        ForgetSelection(&list);
    });
    EXPECT_EQ(out.values, (std::vector<int>{1, 1}));
    EXPECT_EQ(out.level.vertexes[2].x, 128 + 5 + 16) << "the reference point snapped to (-16, 0)";
    EXPECT_EQ(out.level.vertexes[2].y, 128 + 3);
    EXPECT_EQ(out.level.vertexes[1].x, 0);
    EXPECT_EQ(out.level.mapchanges, 1);
}

TEST_F(ObjectEdits, MovingLineDefsMovesEachVertexOnce)
{
    Outcome out = Run(BuildSquareRoom, [](std::vector<int>& values) {
        MoveObjectsToCoords(OBJTYPE_LINEDEF, nullptr, 0, 0, 0);
        // The two walls share vertex 1. It must move from (0, 128) to (16, 120); moved once for
        // each wall it would end at (32, 112).
        SelPtr list = SelectionOf({0, 1});
        values.push_back(MoveObjectsToCoords(OBJTYPE_LINEDEF, list, 16, -8, 0));
        values.push_back(MoveObjectsToCoords(OBJTYPE_LINEDEF, list, 16, -8, 0));
        ForgetSelection(&list);
    });
    EXPECT_EQ(out.values, (std::vector<int>{1, 0})) << "the reference point followed";
    const int16_t expected[4][2] = {{16, -8}, {16, 120}, {144, 120}, {128, 0}};
    for (int n = 0; n < 4; n++) {
        EXPECT_EQ(out.level.vertexes[n].x, expected[n][0]) << "vertex " << n;
        EXPECT_EQ(out.level.vertexes[n].y, expected[n][1]) << "vertex " << n;
    }
    EXPECT_EQ(out.level.mapchanges, 1);
}

TEST_F(ObjectEdits, MovingASectorMovesTheVertexesOfItsLineDefs)
{
    Outcome out = Run(BuildTwoRooms, [](std::vector<int>&) {
        MoveObjectsToCoords(OBJTYPE_SECTOR, nullptr, 100, 100, 0);
        SelPtr list = SelectionOf({0});
        MoveObjectsToCoords(OBJTYPE_SECTOR, list, 132, 92, 0);
        ForgetSelection(&list);
    });
    // The move is (32, -8). Vertices 2 and 3 belong to the shared line and so move with sector 0,
    // which stretches the other room; vertices 4 and 5 belong to sector 1 alone and stay.
    const int16_t expected[6][2] = {{32, -8}, {32, 120}, {160, 120}, {160, -8}, {256, 128}, {256, 0}};
    for (int n = 0; n < 6; n++) {
        EXPECT_EQ(out.level.vertexes[n].x, expected[n][0]) << "vertex " << n;
        EXPECT_EQ(out.level.vertexes[n].y, expected[n][1]) << "vertex " << n;
    }
}

TEST_F(ObjectEdits, MovingTheInnerSectorLeavesTheOuterRoom)
{
    Outcome out = Run(BuildRoomInRoom, [](std::vector<int>&) {
        MoveObjectsToCoords(OBJTYPE_SECTOR, nullptr, 0, 0, 0);
        SelPtr list = SelectionOf({1});
        MoveObjectsToCoords(OBJTYPE_SECTOR, list, 8, 16, 0);
        ForgetSelection(&list);
    });
    // The inner corners move by (8, 16), so (64, 64) becomes (72, 80). The outer walls have no
    // side in sector 1, so their vertices stay, although the inner walls also have sides in sector
    // 0.
    const int16_t expected[8][2] = {{0, 0},   {0, 256},   {256, 256}, {256, 0},
                                    {72, 80}, {72, 208}, {200, 208}, {200, 80}};
    for (int n = 0; n < 8; n++) {
        EXPECT_EQ(out.level.vertexes[n].x, expected[n][0]) << "vertex " << n;
        EXPECT_EQ(out.level.vertexes[n].y, expected[n][1]) << "vertex " << n;
    }
}

// Rotation and scaling.

struct Position {
    int16_t x, y;
    // The comparison lets whole vectors of positions be checked in one go, which covers their
    // number and order as well.
    bool operator==(const Position&) const = default;
};

std::vector<Position> VertexPositions(const LevelCopy& l)
{
    std::vector<Position> positions;
    for (const Vertex& v : l.vertexes)
        positions.push_back({v.x, v.y});
    return positions;
}

std::vector<Position> ThingPositions(const LevelCopy& l)
{
    std::vector<Position> positions;
    for (const Thing& t : l.things)
        positions.push_back({t.xpos, t.ypos});
    return positions;
}

struct RotationCase {
    const char* what;
    int objtype;
    std::vector<int16_t> list;
    // In radians; positive angles turn counterclockwise, with y pointing north.
    double angle;
    // A factor, 1.0 for the present size.
    double scale;
    // The positions expected for all the level's vertices by number, including those that the edit
    // must not touch.
    std::vector<Position> vertexes;
};

// The square room's corners (0,0), (0,128), (128,128), (128,0) about their centre
// (64, 64), rounded to multiples of 8.
TEST_F(ObjectEdits, RotatingAndScalingTheSquareRoom)
{
    // A quarter turn takes an offset (x, y) from the centre to (-y, x). Corner (0, 0) has the
    // offset (-64, -64) from (64, 64); it becomes (64, -64) and the corner lands on (128, 0). At
    // 200% the offset is (128, -128), which gives (192, -64).
    const double quarter = std::numbers::pi / 2;
    const RotationCase cases[] = {
        {"vertexes by 90 degrees", OBJTYPE_VERTEX, {0, 1, 2, 3}, quarter, 1.0,
         {{128, 0}, {0, 0}, {0, 128}, {128, 128}}},
        {"linedefs at 200%", OBJTYPE_LINEDEF, {0, 1, 2, 3}, 0.0, 2.0,
         {{-64, -64}, {-64, 192}, {192, 192}, {192, -64}}},
        {"the sector by 90 degrees at 200%", OBJTYPE_SECTOR, {0}, quarter, 2.0,
         {{192, -64}, {-64, -64}, {-64, 192}, {192, 192}}},
        {"one linedef by 180 degrees about its middle", OBJTYPE_LINEDEF, {1}, 2 * quarter, 1.0,
         {{0, 0}, {128, 128}, {0, 128}, {128, 0}}},
    };
    for (const RotationCase& c : cases) {
        Outcome out = Run(BuildSquareRoom, [&](std::vector<int>&) {
            SelPtr list = SelectionOf(c.list);
            // The centre comes from the listed objects only. In the last case that is the middle
            // of linedef 1, (64, 128), so its two ends change places and the bottom corners stay.
            RotateAndScaleObjects(c.objtype, list, c.angle, c.scale);
            ForgetSelection(&list);
        });
        EXPECT_EQ(VertexPositions(out.level), c.vertexes) << c.what;
        EXPECT_EQ(out.level.changes, 1) << c.what;
        EXPECT_EQ(out.level.mapchanges, 1) << c.what;
    }
}

// (0, 0)-(100, 0) turned about (50, 0) gives (50, -49) and (50, 50): each
// coordinate goes to the nearest multiple of 8.
TEST_F(ObjectEdits, RotatedVertexesGoToTheNearestMultipleOf8)
{
    auto build = [] {
        ClearLevel();
        // The vertices are added in separate statements, which fixes their numbers at 0 and 1, so
        // the expected positions can be listed in that order.
        int16_t west = AddVertex(0, 0);
        int16_t east = AddVertex(100, 0);
        AddLineDef(west, east, -1, -1);
    };
    Outcome out = Run(build, [](std::vector<int>&) {
        SelPtr list = SelectionOf({0});
        RotateAndScaleObjects(OBJTYPE_LINEDEF, list, std::numbers::pi / 2, 1.0);
        ForgetSelection(&list);
    });
    // -49 goes to -48, its nearest multiple; rounding down, as an insertion does, would give -56.
    EXPECT_EQ(VertexPositions(out.level), (std::vector<Position>{{48, -48}, {48, 48}}));
}

TEST_F(ObjectEdits, RotatingTheInnerSectorAboutItsOwnCentre)
{
    Outcome out = Run(BuildRoomInRoom, [](std::vector<int>&) {
        SelPtr list = SelectionOf({1});
        RotateAndScaleObjects(OBJTYPE_SECTOR, list, std::numbers::pi / 2, 2.0);
        ForgetSelection(&list);
    });
    // The inner corners lie 64 from their centre (128, 128) and end 128 away from it, exactly on
    // the outer corners. They remain separate vertices: the rotation merges nothing.
    std::vector<Position> expected = {{0, 0},   {0, 256}, {256, 256}, {256, 0},
                                      {256, 0}, {0, 0},   {0, 256},   {256, 256}};
    EXPECT_EQ(VertexPositions(out.level), expected);
}

// Things take the rotated position exactly; the offsets are rounded by adding a
// half and truncating toward zero.
TEST_F(ObjectEdits, RotatingThingsKeepsTheExactPositions)
{
    auto build = [] {
        BuildSquareRoom();
        AddThing(10, 20);
        AddThing(110, 20);
        AddThing(30, 70);
        // This thing is not listed, so it must neither move nor pull the centre towards itself.
        AddThing(500, 500);
    };
    Outcome out = Run(build, [](std::vector<int>&) {
        SelPtr list = SelectionOf({0, 1, 2});
        RotateAndScaleObjects(OBJTYPE_THING, list, std::numbers::pi / 2, 2.0);
        ForgetSelection(&list);
    });
    // The first thing lies (-40, -17) from the centre. Turned and doubled, that is (34, -80);
    // adding a half and truncating gives (34, -79), hence (84, -42). For the third, (-20, 33)
    // becomes (-66, -40) and then (-65, -39), hence (-15, -2). Negative whole offsets therefore
    // come out one nearer to zero.
    std::vector<Position> expected = {{84, -42}, {84, 157}, {-15, -2}, {500, 500}};
    EXPECT_EQ(ThingPositions(out.level), expected) << "about the centre (50, 37)";
    EXPECT_EQ(out.level.mapchanges, 0);
    EXPECT_EQ(out.level.changes, 1);
}

TEST_F(ObjectEdits, RotatingThingsAtTwiceTheSize)
{
    auto build = [] {
        BuildSquareRoom();
        AddThing(0, 0);
        AddThing(128, 128);
    };
    Outcome out = Run(build, [](std::vector<int>&) {
        SelPtr list = SelectionOf({0, 1});
        RotateAndScaleObjects(OBJTYPE_THING, list, 0.0, 2.0);
        // A null list must leave the things where the first call put them, whatever the angle and
        // scale.
        RotateAndScaleObjects(OBJTYPE_THING, nullptr, 1.0, 3.0);
        ForgetSelection(&list);
    });
    // The offsets from the centre (64, 64) double to -128 and 128. The half added before
    // truncation turns -128 into -127, which gives -63, while 128 stays and gives 192.
    EXPECT_EQ(ThingPositions(out.level), (std::vector<Position>{{-63, -63}, {192, 192}}));
}

// Topology edits that add linedefs and sidedefs while the linedefs and
// vertices are held: the clean-up after a move (a vertex splits the wall it
// lies beside, loose rooms have their corners and their shared wall merged, a
// line laid three times becomes one) and splitting walls at their middles.
// Under pressure the other arrays make the room.
struct TopologyCase {
    const char* what;
    std::function<void()> build;
    Edit edit;
    // The numbers of records expected after the edit, for the whole level.
    int linedefs, sidedefs, vertexes;
};

// Before the clean-up the rooms merely touch: vertices 4 and 5 lie on 3 and 2, and the wall
// between them exists twice, giving eight linedefs, eight sidedefs and eight vertices. The third
// copy runs from 5 to 4, the same way as the square room's own wall, and brings a ninth sidedef.
void BuildLooseRooms(bool thrice)
{
    BuildSquareRoom();  // vertices 0-3, its right wall from 2 down to 3
    const int16_t right = AddSector(8, 120);
    AddRoom(128, 0, 256, 128, right);  // vertices 4-7, its left wall from 4 up to 5
    if (thrice)
        AddLineDef(5, 4, AddSideDef(right), -1);
}

// The clean-up after vertices 4 and 5 (the right room's left wall) moved.
void CleanUpAfterTheMove(std::vector<int>& values)
{
    // Merging the listed vertices with those beneath them takes eight vertices to six, and the
    // coinciding walls become one linedef with a side in each room. That leaves seven linedefs and
    // eight sidedefs, also when the line was laid three times.
    SelPtr list = SelectionOf({4, 5});
    values.push_back(AutoMergeVertices(&list));
    // Recorded so that both runs must also agree on what the clean-up reports, not just on the
    // level it leaves.
    values.push_back(CleanUpMerged);
    ForgetSelection(&list);
}

TEST_F(ObjectEdits, TopologyEditsThatAddRecordsUnderPressure)
{
    const TopologyCase cases[] = {
        {"a vertex beside a wall",
         [] {
             BuildSquareRoom();
             // The vertex lies 2 units north of the top wall at y = 128. It is close enough to
             // split that wall, which adds one linedef and one sidedef to the four of each.
             AddVertex(64, 130);
         },
         [](std::vector<int>& values) {
             SelPtr list = SelectionOf({4});
             values.push_back(AutoMergeVertices(&list));
             ForgetSelection(&list);
         },
         5, 5, 5},
        {"two loose rooms", [] { BuildLooseRooms(false); }, CleanUpAfterTheMove, 7, 8, 6},
        {"a line laid three times", [] { BuildLooseRooms(true); }, CleanUpAfterTheMove, 7, 8, 6},
        {"two walls split at their middles", BuildSquareRoom,
         [](std::vector<int>&) {
             // Each split adds a vertex, a linedef and a sidedef, so two splits take four of each
             // to six.
             SelPtr list = SelectionOf({0, 1});
             SplitLineDefs(list);
             ForgetSelection(&list);
         },
         6, 6, 6},
    };
    // Expert is a global setting, saved here and put back at the end so that later tests see the
    // value they started with. The loop uses expectations that do not leave the function, so a
    // failed one does not skip the restoring.
    const Bool expert = Expert;
    Expert = 1;  // every question answered yes
    for (const TopologyCase& c : cases) {
        // The checks inside Run know nothing of the case, so the trace adds its name to their
        // messages.
        SCOPED_TRACE(c.what);
        Outcome out = Run(c.build, c.edit);
        EXPECT_EQ(out.level.linedefs.size(), static_cast<size_t>(c.linedefs));
        EXPECT_EQ(out.level.sidedefs.size(), static_cast<size_t>(c.sidedefs));
        EXPECT_EQ(out.level.vertexes.size(), static_cast<size_t>(c.vertexes));
    }
    Expert = expert;
}

// Queries, with the level in memory and with every array on disk beforehand.

class ObjectQueries : public testing::Test {
protected:
    PrivateSwapDir swapdir;

    void TearDown() override { ClearLevel(); }

    // Runs `query` in both residences and checks that both give the same answers.
    template <typename Query>
    auto Both(const Query& query)
    {
        // The query is a function and not a ready value because it has to run again after the
        // arrays have left memory. It must return something comparable and must not change the
        // level, or the two answers would differ for that reason.
        auto inMemory = query();
        SwapOutLevel();
        // Without these two checks, a SwapOutLevel that did nothing would go unnoticed and the
        // second answer would just repeat the first.
        EXPECT_GT(ArraysSwappedOut(), 0);
        EXPECT_GT(swapdir.SwapFileCount(), 0);
        auto onDisk = query();
        EXPECT_EQ(inMemory, onDisk);
        return inMemory;
    }

    Position Coords(int objtype, int16_t objnum)
    {
        return Both([&] {
            // Neither coordinate occurs in the test levels, so getting these values back shows
            // that the call wrote nothing, which is what the node case expects.
            Position p{-999, -999};
            GetObjectCoords(objtype, objnum, &p.x, &p.y);
            return p;
        });
    }

    int16_t Opposite(int16_t ld, Bool firstside)
    {
        return Both([&] { return GetOppositeSector(ld, firstside); });
    }
};

TEST_F(ObjectQueries, ObjectCoordsOfEachKind)
{
    BuildTwoRooms();
    AddThing(-30, 45);
    int16_t unused = AddSideDef(0);
    int16_t lonely = AddSector();
    int16_t s = AddSector();
    // Declarators in one declaration are evaluated from left to right, unlike function arguments,
    // so the numbers 6, 7 and 8 are certain. The negative odd coordinates of a make rounding
    // towards zero differ from rounding down.
    int16_t a = AddVertex(-3, -5), b = AddVertex(0, 0), c = AddVertex(8, 0);  // vertices 6, 7, 8
    AddLineDef(a, b, AddSideDef(s), -1);  // 7
    // The sector's ends add up to (10, -10) over 6 points when this line counts once; (-10 + 3) /
    // 6 gives -1. Counted for both sides, its ends would make the sum (18, -10) over 8 points, and
    // y would come out as 0.
    AddLineDef(b, c, AddSideDef(s), AddSideDef(s));  // 8: both sides, counted once
    AddLineDef(c, a, AddSideDef(s), -1);  // 9
    const struct {
        int objtype;
        int16_t objnum;
        Position at;
        const char* why;
    } cases[] = {
        {OBJTYPE_THING, 0, {-30, 45}, "a thing's position"},
        {OBJTYPE_VERTEX, 4, {256, 128}, "a vertex's position"},
        {OBJTYPE_LINEDEF, 2, {128, 64}, "the middle of the shared line"},
        {OBJTYPE_LINEDEF, 7, {-1, -2}, "halves truncated toward zero"},
        {OBJTYPE_SIDEDEF, 3, {128, 64}, "the linedef that uses it"},
        {OBJTYPE_SIDEDEF, unused, {126, 61}, "unused: the centre of the map bounds (-3..256, -5..128)"},
        {OBJTYPE_SECTOR, 1, {192, 64}, "the mean of its linedefs' end points"},
        {OBJTYPE_SECTOR, s, {2, -1}, "sums (10, -10) over 6 points: (s + 3) / 6, truncated"},
        {OBJTYPE_SECTOR, lonely, {126, 61}, "no linedef: the centre of the map bounds"},
        {OBJTYPE_NODE, 0, {-999, -999}, "other kinds are left alone"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(Coords(k.objtype, k.objnum), k.at) << k.why;
}

TEST_F(ObjectQueries, OppositeSectorsInARoomInARoom)
{
    // The answer is the sector on the facing side of the nearest linedef met when looking straight
    // out from the middle of the given one. It need not be the sector that the starting side
    // itself refers to, and it is -1 when no linedef lies that way.
    BuildRoomInRoom();
    const struct {
        int16_t ld;
        Bool firstside;
        int16_t sector;
        const char* why;
    } cases[] = {
        {4, 1, 1, "inner west wall, looking east across the inner room"},
        {4, 0, 0, "inner west wall, looking west into the ring"},
        {6, 1, 1, "inner east wall, looking west"},
        {6, 0, 0, "inner east wall, looking east to the outer wall"},
        {5, 0, 0, "inner north wall, looking north"},
        {0, 1, 0, "outer west wall, looking east to the inner room's back"},
        {0, 0, -1, "outer west wall, outside: nothing there"},
        {1, 1, 0, "outer north wall, looking south at the inner room's back"},
        {1, 0, -1, "outer north wall, outside"},
        {3, 0, -1, "outer south wall, outside"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Opposite(c.ld, c.firstside), c.sector) << c.why;
}

TEST_F(ObjectQueries, OppositeSectorsAcrossTheSharedLine)
{
    BuildTwoRooms();
    // The shared line runs from (128, 128) down to (128, 0), so its first side, on the right of
    // its direction, faces west. The look ends at the west wall, whose only side belongs to sector
    // 0.
    EXPECT_EQ(Opposite(2, 1), 0) << "the shared line's first side looks west";
    EXPECT_EQ(Opposite(2, 0), 1) << "its second side looks east";
    EXPECT_EQ(Opposite(5, 1), 1) << "the east wall looks west to the shared line's second side";
    EXPECT_EQ(Opposite(0, 1), 0) << "the west wall sees the shared line's front";
    EXPECT_EQ(Opposite(5, 0), -1);
}

TEST_F(ObjectQueries, OppositeSectorSpecialCases)
{
    // The crossing of the long diagonal needs a 32-bit product: 500 x 1000.
    ClearLevel();
    int16_t s = AddSector();
    // The look starts from the west wall's middle (0, 500) and goes east. It meets the diagonal at
    // x = 500, and working that out multiplies values whose product, 500000, does not fit in 16
    // bits.
    int16_t a = AddVertex(0, 0), b = AddVertex(0, 1000), c = AddVertex(1000, 0);
    int16_t west = AddLineDef(a, b, AddSideDef(s), -1);
    AddLineDef(b, c, AddSideDef(s), -1);
    AddLineDef(c, a, AddSideDef(s), -1);
    EXPECT_EQ(Opposite(west, 1), s) << "across the triangle to its diagonal";

    // A linedef never finds itself, even where its truncated middle lies below it.
    ClearLevel();
    int16_t front = AddSector(), back = AddSector();
    // The middle of (0, 1) and (3, 0) truncates to (1, 0), just below the line itself, which
    // passes x = 1 at y = 2/3. Looking north from there would meet the line's own crossing, so the
    // starting linedef has to be left out of the search.
    int16_t alone = AddLineDef(AddVertex(0, 1), AddVertex(3, 0), AddSideDef(front), AddSideDef(back));
    EXPECT_EQ(Opposite(alone, 0), -1);

    // At 45 degrees the search runs east or west, not north or south.
    ClearLevel();
    int16_t east = AddSector(), south = AddSector();
    // The slope has equal extents in x and y, and its first side faces south-east, so both
    // directions would be possible. From its middle (32, 32) each one meets a wall: x = 100 to the
    // east, y = -100 to the south. The answer tells which way was taken.
    int16_t slope = AddLineDef(AddVertex(0, 0), AddVertex(64, 64), -1, -1);
    AddLineDef(AddVertex(100, -200), AddVertex(100, 200), -1, AddSideDef(east));
    AddLineDef(AddVertex(-200, -100), AddVertex(200, -100), -1, AddSideDef(south));
    EXPECT_EQ(Opposite(slope, 1), east);
}

// Two linedefs cross the search line at the same point (x = 128, y = 192): the one
// with the middle nearer the start wins (the smaller ordinate going north, the
// larger going south), whatever their numbers.
TEST_F(ObjectQueries, OppositeSectorTiesGoByTheMiddle)
{
    // Both orders of creation are tried, because a search that simply kept the first or the last
    // crossing it found would pass with one of them.
    for (bool lowFirst : {true, false}) {
        ClearLevel();
        // Four different sectors make the answer name both the linedef that was found and the side
        // of it that was seen.
        int16_t low = AddSector(), lowBack = AddSector(), high = AddSector(), highBack = AddSector();
        int16_t north = AddLineDef(AddVertex(160, 100), AddVertex(96, 100), -1, -1);  // looks north
        int16_t south = AddLineDef(AddVertex(96, 300), AddVertex(160, 300), -1, -1);  // looks south
        // This line runs from (96, 160) to (160, 224), so its middle is (128, 192), right at the
        // crossing. The other runs from (112, 176) to (192, 256) with its middle at (152, 216),
        // but also passes (128, 192). Distance along the search line therefore cannot separate
        // them.
        auto addLow = [&] { AddLineDef(AddVertex(96, 160), AddVertex(160, 224), AddSideDef(low), AddSideDef(lowBack)); };
        auto addHigh = [&] {
            AddLineDef(AddVertex(112, 176), AddVertex(192, 256), AddSideDef(high), AddSideDef(highBack));
        };
        if (lowFirst) {
            addLow();
            addHigh();
        } else {
            addHigh();
            addLow();
        }
        // Looking north meets the lines from below, where the first side of a line running
        // north-east lies; looking south meets them from above, on the second side. Hence the
        // expected sectors are low here and highBack for the other.
        EXPECT_EQ(Opposite(north, 1), low) << "middle 192 before 216, low first " << lowFirst;
        EXPECT_EQ(Opposite(south, 1), highBack) << "middle 216 before 192, low first " << lowFirst;
    }
}

}  // namespace
