// The construction menus offscreen with scripted keys: rectangles and polygons
// as rooms and pillars (sizes, corners, which way the walls face, the refusals),
// every miscellaneous operation's precondition and a few of their actions,
// the preferences and what the next insertion takes from them, and the keys
// F5, F8, F9, Alt+I and Alt+O in the editor loop.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "edit.h"
#include "editobj.h"
#include "editor_screen.h"
#include "gfx.h"
#include "keys.h"
#include "kro.h"
#include "level_builder.h"
#include "levels.h"
#include "objects.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "swapmem.h"

namespace {

// Texture names in level records fill an eight-byte field that need not end in a zero byte. The
// length is capped at 8, so a full name such as SUPPORT2 is not read past the end of its field.
std::string Texture(const char* field)
{
    return std::string(field, strnlen(field, 8));
}

// These stand in for the game's texture directory, so a name typed into a chooser must come from
// here. The arrays are writable because WTexture and FTexture point to non-const char. A name
// added here also needs an entry in the pointer list below and a higher count in SetUp.
char WallNames[][9] = {"-", "BIGDOOR1", "STARTAN3", "SUPPORT2"};
char FlatNames[][9] = {"CEIL3_5", "FLOOR0_1", "FLOOR4_8", "NUKAGE1"};
char* WallList[] = {WallNames[0], WallNames[1], WallNames[2], WallNames[3]};
char* FlatList[] = {FlatNames[0], FlatNames[1], FlatNames[2], FlatNames[3]};

// Fixture for the menu tests. It swaps the texture lists for the short ones above and puts the
// default textures, heights and lists back afterwards, because these are globals that a test
// changing the preferences would otherwise leave altered for the next one.
class MiscMenus : public EditorScreen {
protected:
    void SetUp() override
    {
        EditorScreen::SetUp();
        // The pointers are kept, not copies of the names. That is enough as long as a setting is
        // changed by pointing it at another string, which the preferences test checks for the wall
        // texture.
        saved = {DefaultWallTexture, DefaultUpperTexture, DefaultLowerTexture, DefaultFloorTexture,
                 DefaultCeilingTexture};
        savedHeights = {DefaultFloorHeight, DefaultCeilingHeight};
        savedLists = {WTexture, FTexture};
        savedCounts = {NumWTexture, NumFTexture};
        WTexture = WallList;
        NumWTexture = 4;
        FTexture = FlatList;
        NumFTexture = 4;
    }
    void TearDown() override
    {
        // This check runs after the body of every test here and before the base class tears down,
        // so a menu action that leaves a damaged level fails even where the test itself looks at
        // nothing but a count.
        EXPECT_EQ(LevelProblem(), "");
        DefaultWallTexture = saved[0];
        DefaultUpperTexture = saved[1];
        DefaultLowerTexture = saved[2];
        DefaultFloorTexture = saved[3];
        DefaultCeilingTexture = saved[4];
        DefaultFloorHeight = savedHeights.first;
        DefaultCeilingHeight = savedHeights.second;
        WTexture = savedLists.first;
        FTexture = savedLists.second;
        NumWTexture = savedCounts.first;
        NumFTexture = savedCounts.second;
        EditorScreen::TearDown();
    }
    // The points the new linedefs (from `first` on) run between, in order.
    static std::vector<std::pair<int16_t, int16_t>> Loop(int16_t first)
    {
        std::vector<std::pair<int16_t, int16_t>> points;
        for (int16_t n = first; n < NumLineDefs; n++)
            points.push_back({Vertexes[LineDefs[n].start].x, Vertexes[LineDefs[n].start].y});
        return points;
    }
    // Twice the signed area of the loop of linedefs from `first` on: positive when
    // it runs counter-clockwise (map y grows upwards). First sides lie to the
    // right, so a clockwise loop faces inwards.
    static int64_t LoopArea(int16_t first)
    {
        // Shoelace sum: each linedef adds the cross product of its two ends. A clockwise 256 by
        // 128 rectangle gives -2 * 256 * 128 = -65536. The sum is 64 bits wide because even one
        // term, the difference of two products of 16-bit values, can pass the range of a 32-bit
        // int.
        int64_t area = 0;
        for (int16_t n = first; n < NumLineDefs; n++) {
            const Vertex& s = Vertexes[LineDefs[n].start];
            const Vertex& e = Vertexes[LineDefs[n].end];
            area += static_cast<int64_t>(s.x) * e.y - static_cast<int64_t>(e.x) * s.y;
        }
        return area;
    }
    std::vector<const char*> saved;
    std::pair<int16_t, int16_t> savedHeights;
    std::pair<char**, char**> savedLists;
    std::pair<int16_t, int16_t> savedCounts;
};

// ---------------------------------------------------------------------------
// Standard objects.

TEST_F(MiscMenus, ARectangleOutsideIsANewRoomAroundThePointer)
{
    // Esc leaves the menu without a choice, but what it drew remains on the offscreen picture, so
    // the title can be looked for after the call returns.
    ScriptKeys("{Esc}");
    InsertStandardObject(-1, -1, 100, 100);
    EXPECT_TRUE(ScreenShowsText("Insert a pre-defined object (outside)", YELLOW, LIGHTGRAY));
    EXPECT_EQ(NumVertexes, 0);
    // The digit picks the menu line and the two Enters accept the proposed width and height.
    ScriptKeys("1{Enter}{Enter}");  // Rectangle, 256 by 128
    InsertStandardObject(-1, -1, 100, 100);
    ASSERT_EQ(NumVertexes, 4);
    EXPECT_EQ(NumLineDefs, 4);
    EXPECT_EQ(NumSideDefs, 4);
    EXPECT_EQ(NumSectors, 1);
    // (-28, 36), (228, 36), (228, 164), (-28, 164) aligned down to 8.
    const int16_t want[4][2] = {{-32, 32}, {224, 32}, {224, 160}, {-32, 160}};
    for (int16_t k = 0; k < 4; k++) {
        EXPECT_EQ(Vertexes[k].x, want[k][0]) << k;
        EXPECT_EQ(Vertexes[k].y, want[k][1]) << k;
    }
    EXPECT_LT(LoopArea(0), 0) << "clockwise: the first sides face inwards";
    for (int16_t n = 0; n < 4; n++) {
        // Corners are stored counter-clockwise from the lower left, so running the linedefs
        // backwards through them is what makes the loop clockwise and turns the first sides into
        // the room.
        EXPECT_EQ(LineDefs[n].end, n) << "linedef k runs from corner k+1 to corner k";
        EXPECT_EQ(LineDefs[n].sidedef1, n);
        EXPECT_EQ(LineDefs[n].sidedef2, -1);
        EXPECT_EQ(LineDefs[n].flags, 1);
        EXPECT_EQ(SideDefs[n].sector, 0);
    }
    EXPECT_EQ(MadeChanges, 1);
    EXPECT_EQ(MadeMapChanges, 1);
}

TEST_F(MiscMenus, SizesBelowTheSmallestGrowAndEscLeavesNothing)
{
    struct SizeCase {
        const char* keys;
        int16_t corners;
        int16_t width, height;  // of the bounding box, after alignment
    };
    const SizeCase cases[] = {
        {"15{Enter}300{Enter}", 4, 8, 296},  // 5 wide is built 8 wide; 300 high (from y 0)
        {"23{Enter}64{Enter}", 3, -1, -1},   // the fewest sides: a triangle
        {"23{Enter}5{Enter}", 3, -1, -1},    // a radius of 5 is 8: corners 8 apart still
        {"232{Enter}256{Enter}", 32, 512, 512},
    };
    for (const SizeCase& c : cases) {
        ClearLevel();
        ScriptKeys(c.keys);
        InsertStandardObject(-1, -1, 1000, 150);
        EXPECT_EQ(NumVertexes, c.corners) << c.keys;
        EXPECT_EQ(NumLineDefs, c.corners) << c.keys;
        EXPECT_EQ(NumSectors, 1) << c.keys;
        EXPECT_LT(LoopArea(0), 0) << c.keys;
        if (c.width > 0) {
            EXPECT_EQ(MapMaxX - MapMinX, c.width) << c.keys;
            EXPECT_EQ(MapMaxY - MapMinY, c.height) << c.keys;
        }
    }
    for (const char* keys : {"{Esc}", "1{Esc}", "2{Tab}{Esc}"}) {
        ClearLevel();
        ScriptKeys(keys);
        InsertStandardObject(-1, -1, 0, 0);
        EXPECT_EQ(NumVertexes + NumLineDefs + NumSideDefs + NumSectors, 0) << keys;
        EXPECT_EQ(MadeChanges, 0) << keys;
    }
}

// The polygon dialog takes 3 to 32 sides and says so; Enter on fewer beeps and
// keeps the dialog open, and so does Enter in the radius field after Tab left
// the sides at 2.
TEST_F(MiscMenus, ThePolygonDialogTakesThreeToThirtyTwoSides)
{
    struct SidesCase {
        const char* keys;
        int32_t beeps;
        int16_t corners;
    };
    const SidesCase cases[] = {
        {"22{Enter}{Esc}", 1, 0},
        {"20{Enter}{Bs}{Bs}5{Enter}64{Enter}", 1, 5},
        {"22{Tab}64{Enter}{Esc}", 1, 0},
        {"233{Enter}{Esc}", 1, 0},
        {"232{Enter}256{Enter}", 0, 32},
    };
    for (const SidesCase& c : cases) {
        ClearLevel();
        ClearRecordedTones();
        ScriptKeys(c.keys);
        InsertStandardObject(-1, -1, 1000, 150);
        EXPECT_EQ(BeepCount(), c.beeps) << c.keys;
        EXPECT_EQ(NumVertexes, c.corners) << c.keys;
    }
    // "Give the Number of sides and Radius for the object:" is 51 long: the
    // dialog is 433 by 75, centred; the ranges under the names.
    const int16_t x0 = (639 - 433) / 2, y0 = (479 - 75) / 2;
    EXPECT_TRUE(ShowsText(x0 + 10, y0 + 58, "(3-32)", BLACK, LIGHTGRAY));
    EXPECT_TRUE(ShowsText(x0 + 180, y0 + 58, "(0-2000)", BLACK, LIGHTGRAY));
}

TEST_F(MiscMenus, APillarInsideASectorFacesIt)
{
    BuildSquareRoom();  // sector 0 from (0, 0) to (128, 128)
    MadeChanges = 0;
    ScriptKeys("{Esc}");
    InsertStandardObject(-1, -1, 64, 64);
    EXPECT_TRUE(ScreenShowsText("Insert a pre-defined object (inside a Sector)", YELLOW, LIGHTGRAY));
    // The first Enter accepts the proposed number of sides, which is 8, and 32 is typed as the
    // radius.
    ScriptKeys("2{Enter}32{Enter}");  // an octagon of radius 32 around the middle
    InsertStandardObject(-1, -1, 64, 64);
    EXPECT_EQ(NumSectors, 1) << "no new sector";
    // The room holds linedefs, vertices and sidedefs 0 to 3, so the pillar's start at 4. That is
    // why the loop below can compare a linedef's start vertex with the linedef's own number.
    ASSERT_EQ(NumLineDefs, 4 + 8);
    EXPECT_EQ(NumSideDefs, 4 + 8);
    EXPECT_GT(LoopArea(4), 0) << "counter-clockwise: the first sides face outwards";
    for (int16_t n = 4; n < 12; n++) {
        EXPECT_EQ(SideDefs[LineDefs[n].sidedef1].sector, 0) << n;
        EXPECT_EQ(LineDefs[n].start, n) << "linedef k runs from corner k to corner k+1";
        EXPECT_EQ(LineDefs[n].sidedef2, -1);
    }
    EXPECT_EQ(Vertexes[4].x, 96) << "the first corner east of the centre";
    EXPECT_EQ(Vertexes[4].y, 64);
    // Stairs are not built yet (in the room, outside the pillar).
    ScriptKeys("3 ");
    InsertStandardObject(-1, -1, 16, 16);
    EXPECT_TRUE(ScreenShowsText("This function is not implemented... Yet!", RED, LIGHTGRAY));
    EXPECT_EQ(NumLineDefs, 12);
}

TEST_F(MiscMenus, ShapesThatCannotBeBuiltAreRefused)
{
    BuildSquareRoom();
    MadeChanges = 0;
    // The snapshot serves all the refusals below: a shape must be turned down before anything is
    // added, not taken back halfway.
    const LevelCopy before = CopyLevel();
    struct RefusalCase {
        const char* keys;
        int16_t x, y;
        const char* message;
    };
    // The trailing space in the keys dismisses the notice. In the first row the right edge would
    // be 32700 + 128 = 32828, above 32767; in the second the lower edge is -32740 - 64 = -32804,
    // below -32768; in the third the polygon reaches -31000 - 2000 = -33000.
    const RefusalCase cases[] = {
        {"1{Enter}{Enter} ", 32700, -500, "The object would leave the map's coordinate range"},
        {"1{Enter}{Enter} ", -500, -32740, "The object would leave the map's coordinate range"},
        {"220{Enter}2000{Enter} ", -31000, -500, "The object would leave the map's coordinate range"},
        // 32 corners 8 units from the centre fall onto a few points of the grid.
        {"232{Enter}8{Enter} ", -500, -500, "The shape is too small: two corners would meet on the grid of 8"},
        {"212{Enter}8{Enter} ", -500, -500, "The shape is too small: two corners would meet on the grid of 8"},
    };
    for (const RefusalCase& c : cases) {
        ClearRecordedTones();
        ScriptKeys(c.keys);
        InsertStandardObject(-1, -1, c.x, c.y);
        EXPECT_EQ(BeepCount(), 1) << c.keys;
        EXPECT_TRUE(ShowsNotice(c.message)) << c.keys << " at " << c.x;
        EXPECT_TRUE(CopyLevel() == before) << c.keys;
    }
    // A polygon that reaches the edge of the range is built.
    ScriptKeys("232{Enter}128{Enter}");
    // The radius of 128 brings the leftmost corner to exactly -32768 and the topmost to 32767
    // before alignment. Aligning down keeps both in range: -32768 is already a multiple of 8, and
    // 32767 becomes 32760.
    InsertStandardObject(-1, -1, -32768 + 128, 32767 - 128);
    EXPECT_EQ(NumVertexes, 4 + 32);
}

TEST_F(MiscMenus, ShapesThatWouldPassTheCountLimitAreRefused)
{
    BuildSquareRoom();
    // Filling up to 32764 vertices leaves room for three more. The rectangle would need a fourth,
    // making 32768, while the triangle ends exactly on the limit. The coordinates step through a
    // grid 100 wide, so no two of these vertices share a spot.
    for (int16_t n = 4; n < 32764; n++)
        AddVertex(static_cast<int16_t>(1000 + n % 100), static_cast<int16_t>(1000 + n / 100));
    MadeChanges = 0;
    const LevelCopy before = CopyLevel();
    ScriptKeys("1{Enter}{Enter} ");
    InsertStandardObject(-1, -1, -500, -500);
    EXPECT_EQ(BeepCount(), 1);
    EXPECT_TRUE(ShowsNotice("There is no room for more objects of this kind", "(a level holds at most 32767 of each)"));
    EXPECT_TRUE(CopyLevel() == before);
    ScriptKeys("23{Enter}64{Enter}");  // a triangle just fits
    InsertStandardObject(-1, -1, -500, -500);
    EXPECT_EQ(NumVertexes, 32767);
    EXPECT_EQ(NumLineDefs, 4 + 3);
}

TEST_F(MiscMenus, RotationsThatWouldLeaveTheMapAreRefused)
{
    BuildSquareRoom();
    AddThing(32000, 0);
    AddThing(32600, 0);
    AddThing(32700, 0);
    AddThing(32700, 400);
    MadeChanges = 0;
    const LevelCopy before = CopyLevel();
    struct RotationCase {
        int16_t mode;
        std::vector<int16_t> selected;
        const char* keys;
    };
    const RotationCase cases[] = {
        {OBJTYPE_THING, {0, 1}, "2{Enter}300{Enter} "},  // three times as far from x = 32300: 33200
        {OBJTYPE_THING, {2, 3}, "290{Enter}{Enter} "},   // a quarter turn about (32700, 200): x 32900
        {OBJTYPE_LINEDEF, {0}, "2{Enter}1000{Enter}"},   // ten times as long: -576 to 704 is fine
    };
    for (const RotationCase& c : cases) {
        ClearRecordedTones();
        ScriptKeys(c.keys);
        // The list is passed by address because an operation may empty it, as merging vertices
        // does. What is left of it still belongs to the test and has to be released.
        SelPtr list = SelectionOf(c.selected);
        MiscOperations(-1, -1, c.mode, &list);
        ForgetSelection(&list);
        if (c.mode == OBJTYPE_THING) {
            EXPECT_EQ(BeepCount(), 1) << c.keys;
            EXPECT_TRUE(ShowsNotice("The object would leave the map's coordinate range")) << c.keys;
            EXPECT_TRUE(CopyLevel() == before) << c.keys;
        }
    }
    // The tones are cleared at the start of each round, so this count covers the last one. The
    // case that succeeds must stay last, since the rounds before it compare the level with the
    // untouched copy.
    EXPECT_EQ(BeepCount(), 0);
    // The linedef runs from y 0 to y 128, so its middle is 64 and each end lies 64 away. At 1000%
    // that becomes 640, giving 64 - 640 = -576 and 64 + 640 = 704.
    EXPECT_EQ(Vertexes[0].y, -576) << "scaled about the linedef's middle";
    EXPECT_EQ(Vertexes[1].y, 704);
    EXPECT_EQ(MapMinY, -576) << "the rotated vertices widen the bounds";
}

// Shrinking, or the rounding of the corners to 8, that would bring both ends of
// a linedef to one spot is refused, and the level stays as it was.
TEST_F(MiscMenus, RotationsThatLeaveALineDefWithNoLengthAreRefused)
{
    BuildSquareRoom();
    const int16_t a = AddVertex(512, 512), b = AddVertex(515, 512);  // a wall 3 units long
    AddLineDef(a, b, AddSideDef(0), -1);
    MadeChanges = 0;
    const LevelCopy before = CopyLevel();
    struct Case {
        int16_t mode;
        std::vector<int16_t> selected;
        const char* keys;
    };
    // The first row collapses the room by scale: 1% of the 64 units from middle to edge is under
    // one unit. The second keeps the proposed angle and scale, so the rounding to 8 alone joins
    // 512 and 515.
    const Case cases[] = {
        {OBJTYPE_SECTOR, {0}, "2{Enter}1{Enter} "},  // the room at 1%: every corner at (64, 64)
        {OBJTYPE_LINEDEF, {4}, "2{Enter}{Enter} "},  // both ends round to (512, 512)
    };
    for (const Case& c : cases) {
        ClearRecordedTones();
        // Both cases expect the same text, so the notice of the first must be wiped or it could
        // pass for the second's.
        ClearScreen();
        ScriptKeys(c.keys);
        SelPtr list = SelectionOf(c.selected);
        MiscOperations(-1, -1, c.mode, &list);
        ForgetSelection(&list);
        EXPECT_EQ(BeepCount(), 1) << c.keys;
        EXPECT_TRUE(ShowsNotice("A LineDef would have no length")) << c.keys;
        EXPECT_TRUE(CopyLevel() == before) << c.keys;
        // An empty script shows that the dialog and the notice used up the keys, including the
        // space that closes the notice.
        EXPECT_EQ(ScriptEventsLeft(), 0) << c.keys;
    }
}

// ---------------------------------------------------------------------------
// Miscellaneous operations.

struct ModeLines {
    int16_t mode;
    // The number of lines in the menu for this mode, and so also the last digit the test presses.
    // It has to stay at 9 or below, because a line is picked with a single digit key.
    int16_t lines;
    const char* name;  // of the object type
};
constexpr ModeLines Modes[] = {
    {OBJTYPE_THING, 2, "Thing"},
    {OBJTYPE_VERTEX, 5, "Vertex"},
    {OBJTYPE_LINEDEF, 9, "LineDef"},
    {OBJTYPE_SECTOR, 6, "Sector"},
};

TEST_F(MiscMenus, WithNothingSelectedOnlyTheFreeTagIsFound)
{
    BuildTwoRooms();
    // With tag 1 in use the search has to skip it and answer 2, which tells a real search from a
    // fixed reply of 1.
    LineDefs[0].tag = 1;
    MadeChanges = 0;
    const LevelCopy before = CopyLevel();
    for (const ModeLines& m : Modes) {
        ClearScreen();
        ScriptKeys("1 ");
        SelPtr none = nullptr;
        MiscOperations(-1, -1, m.mode, &none);
        EXPECT_TRUE(ShowsNotice("First free tag number: 2")) << m.mode;
        ClearScreen();
        ScriptKeys("{Esc}");
        MiscOperations(-1, -1, m.mode, &none);
        EXPECT_TRUE(ScreenShowsText("Misc. Operations", YELLOW, LIGHTGRAY)) << m.mode;
        for (int16_t line = 2; line <= m.lines; line++) {
            ClearRecordedTones();
            ScriptKey(static_cast<uint16_t>('0' + line));
            ScriptKey(' ');
            MiscOperations(-1, -1, m.mode, &none);
            EXPECT_EQ(BeepCount(), 1) << m.mode << " line " << line;
            EXPECT_TRUE(ShowsNotice(std::string("You must select at least one ") + m.name))
                << m.mode << " line " << line;
        }
    }
    EXPECT_TRUE(CopyLevel() == before);
    // From the menu bar the menu has no title.
    ClearScreen();
    ScriptKeys("{Esc}");
    SelPtr none = nullptr;
    // A real position in place of -1, -1 is how the menu bar opens the menu. The screen was
    // cleared just before, so a title left by the earlier calls cannot be found by mistake.
    MiscOperations(234, 19, OBJTYPE_THING, &none);
    EXPECT_FALSE(ScreenShowsText("Misc. Operations", YELLOW, LIGHTGRAY));
    EXPECT_TRUE(ScreenShowsText("Rotate and scale Things", BLACK, LIGHTGRAY));
}

TEST_F(MiscMenus, EachOperationChecksHowManyAreSelected)
{
    BuildTwoRooms();
    AddThing(0, 0);
    AddThing(64, 0);
    AddSector();
    MadeChanges = 0;
    const LevelCopy before = CopyLevel();
    struct CountCase {
        int16_t mode;
        std::vector<int16_t> selected;
        char line;
        const char* message;
    };
    // These counts are wrong for the operation but not zero, so they get past the "at least one"
    // check and reach the operation's own rule. For "exactly two" vertices both one and three are
    // tried.
    const CountCase cases[] = {
        {OBJTYPE_THING, {0}, '2', "You must select more than one Thing"},
        {OBJTYPE_VERTEX, {0}, '2', "You must select more than one Vertex"},
        {OBJTYPE_VERTEX, {0, 1, 2}, '5', "You must select exactly two Vertices"},
        {OBJTYPE_VERTEX, {0}, '5', "You must select exactly two Vertices"},
        {OBJTYPE_LINEDEF, {0, 1, 2}, '4', "You must select exactly two LineDefs"},
        {OBJTYPE_SECTOR, {0, 1}, '3', "You must select exactly one Sector"},
        {OBJTYPE_SECTOR, {0, 1}, '4', "You must select exactly one Sector"},
        {OBJTYPE_SECTOR, {0, 1}, '5', "You must select three or more Sectors"},
        {OBJTYPE_SECTOR, {0, 1}, '6', "You must select three or more Sectors"},
    };
    for (const CountCase& c : cases) {
        ClearRecordedTones();
        ScriptKey(static_cast<uint8_t>(c.line));
        ScriptKey(' ');
        SelPtr list = SelectionOf(c.selected);
        MiscOperations(-1, -1, c.mode, &list);
        EXPECT_EQ(BeepCount(), 1) << c.message;
        EXPECT_TRUE(ShowsNotice(c.message)) << c.message;
        EXPECT_EQ(SelectionNumbers(list), c.selected) << "the selection stays";
        ForgetSelection(&list);
    }
    EXPECT_TRUE(CopyLevel() == before);
    // One linedef is enough to rotate: a quarter turn about its middle.
    ScriptKeys("290{Enter}{Enter}");
    SelPtr one = SelectionOf({0});
    MiscOperations(-1, -1, OBJTYPE_LINEDEF, &one);
    EXPECT_TRUE(ScreenShowsText("Give the rotation angle (\370) and scale (%) for the object:", WHITE, LIGHTGRAY));
    EXPECT_EQ(Vertexes[0].x, 64);
    EXPECT_EQ(Vertexes[0].y, 64);
    EXPECT_EQ(Vertexes[1].x, -64);
    EXPECT_EQ(Vertexes[1].y, 64);
    ForgetSelection(&one);
}

TEST_F(MiscMenus, OperationsOnTheSelection)
{
    BuildTwoRooms();
    AddSector(0, 128);
    AddSector(0, 128);
    MadeChanges = 0;
    // With Expert at zero the swap asks for confirmation, which is why the keys below carry an N
    // or a Y after the menu digit.
    Expert = 0;
    // Swap SideDefs asks first; N keeps the linedef as it was.
    SelPtr lines = SelectionOf({2});
    ScriptKeys("7N");
    MiscOperations(-1, -1, OBJTYPE_LINEDEF, &lines);
    EXPECT_EQ(LineDefs[2].sidedef1, 2);
    ScriptKeys("7Y");
    MiscOperations(-1, -1, OBJTYPE_LINEDEF, &lines);
    EXPECT_EQ(LineDefs[2].sidedef1, 3);
    EXPECT_EQ(LineDefs[2].start, 2) << "the ends stay";
    // Flip turns both.
    ScriptKeys("6");
    MiscOperations(-1, -1, OBJTYPE_LINEDEF, &lines);
    // The flip undoes the swap as far as the sides go, so the first side is 2 again, but the
    // linedef now starts at vertex 3 instead of 2.
    EXPECT_EQ(LineDefs[2].sidedef1, 2);
    EXPECT_EQ(LineDefs[2].start, 3);
    // Align Y sets only y offsets; the selection stays as it was.
    ObjectsNeeded(OBJTYPE_SIDEDEF, OBJTYPE_SECTOR, 0);
    // The lower ceiling gives the alignment something to correct: 128 - 100 = 28. With equal
    // ceilings the expected offsets would be zero and prove nothing.
    Sectors[1].ceilh = 100;
    for (int16_t sd = 0; sd < NumSideDefs; sd++)
        SideDefs[sd].xoff = 5;
    ForgetSelection(&lines);
    lines = SelectionOf({2, 0});
    ScriptKeys("8");
    MiscOperations(-1, -1, OBJTYPE_LINEDEF, &lines);
    EXPECT_EQ(SelectionNumbers(lines), (std::vector<int16_t>{2, 0}));
    // The list from its head: sidedef 0 (linedef 0 has no second side), then
    // linedef 2's second (3) and first (2) sides; both of these are aligned
    // against the lower ceiling of sector 1.
    EXPECT_EQ(SideDefs[0].yoff, 0);
    EXPECT_EQ(SideDefs[3].yoff, 28) << "128 against 100";
    EXPECT_EQ(SideDefs[2].yoff, 28);
    for (int16_t sd = 0; sd < NumSideDefs; sd++)
        EXPECT_EQ(SideDefs[sd].xoff, 5) << sd;
    ForgetSelection(&lines);
    // Merging vertices empties the selection; distributing keeps it.
    SelPtr vertexes = SelectionOf({0, 5});
    ScriptKeys("4");
    MiscOperations(-1, -1, OBJTYPE_VERTEX, &vertexes);
    EXPECT_EQ(vertexes, nullptr);
    SelPtr sectors = SelectionOf({0, 2, 3});
    // The first and last selected sectors set the ends and the middle one gets its share: 0 + (64
    // - 0) / 2 = 32.
    Sectors[0].floorh = 0;
    Sectors[3].floorh = 64;
    ScriptKeys("5");
    MiscOperations(-1, -1, OBJTYPE_SECTOR, &sectors);
    EXPECT_EQ(Sectors[2].floorh, 32);
    EXPECT_EQ(SelectionNumbers(sectors), (std::vector<int16_t>{0, 2, 3}));
    ForgetSelection(&sectors);
    // Still 1 after several operations, so this is a flag and not a count of changes.
    EXPECT_EQ(MadeChanges, 1);
}

// ---------------------------------------------------------------------------
// Preferences.

TEST_F(MiscMenus, PreferencesChangeWhatTheNextInsertionUses)
{
    ClearScreen();
    ScriptKeys("{Esc}");
    Preferences(-1, -1);
    for (const char* line : {"Change default wall texture    (Current: GRAY4)",
                             "Change default \"upper\" texture (Current: ICKWALL2)",
                             "Change default \"lower\" texture (Current: GRAY1)",
                             "Change default floor texture   (Current: FLOOR0_3)",
                             "Change default ceiling texture (Current: FLAT18)",
                             "Change default floor height    (Current: 0)",
                             "Change default ceiling height  (Current: 128)"})
        EXPECT_TRUE(ScreenShowsText(line, BLACK, LIGHTGRAY)) << line;
    EXPECT_TRUE(ScreenShowsText("Preferences", YELLOW, LIGHTGRAY));

    // This keeps the pointer itself. If the chooser wrote the new name into the old string instead
    // of switching pointers, the later comparison with GRAY4 would fail.
    const char* const oldWall = DefaultWallTexture;
    // Preferences handles one choice per call, so each setting gets its own script and call. The
    // typed names are taken from the short lists at the top.
    ScriptKeys("1SUPPORT2{Enter}");
    Preferences(-1, -1);
    ScriptKeys("4NUKAGE1{Enter}");
    Preferences(-1, -1);
    ScriptKeys("5CEIL3_5{Enter}");
    Preferences(-1, -1);
    // After the refusal the field still holds -600. Three backspaces remove the digits but leave
    // the minus sign, so typing 512 gives -512.
    ScriptKeys("6-600{Enter}{Bs}{Bs}{Bs}512{Enter}");  // -600 is out of range: Enter beeps
    Preferences(-1, -1);
    ScriptKeys("7200{Enter}");
    Preferences(-1, -1);
    ScriptKeys("2{Esc}");  // a cancelled chooser keeps the setting
    Preferences(-1, -1);
    ScriptKeys("7{Esc}");
    Preferences(-1, -1);
    EXPECT_STREQ(DefaultWallTexture, "SUPPORT2");
    EXPECT_STREQ(oldWall, "GRAY4") << "the old value is not written over";
    EXPECT_STREQ(DefaultUpperTexture, "ICKWALL2");
    EXPECT_STREQ(DefaultFloorTexture, "NUKAGE1");
    EXPECT_STREQ(DefaultCeilingTexture, "CEIL3_5");
    EXPECT_EQ(DefaultFloorHeight, -512);
    EXPECT_EQ(DefaultCeilingHeight, 200);

    // The room is built with the proposed size, so what differs from a plain insertion comes from
    // the preferences alone.
    ScriptKeys("1{Enter}{Enter}");
    InsertStandardObject(-1, -1, 0, 0);
    ASSERT_EQ(NumSectors, 1);
    EXPECT_EQ(Sectors[0].floorh, -512);
    EXPECT_EQ(Sectors[0].ceilh, 200);
    EXPECT_EQ(Texture(Sectors[0].floort), "NUKAGE1");
    EXPECT_EQ(Texture(Sectors[0].ceilt), "CEIL3_5");
    for (int16_t sd = 0; sd < NumSideDefs; sd++)
        EXPECT_EQ(Texture(SideDefs[sd].tex3), "SUPPORT2") << sd;
}

// ---------------------------------------------------------------------------
// The keys in the editor loop.

class ConstructionKeys : public MiscMenus {
protected:
    void TearDown() override
    {
        // The selection belongs to the editor state, so it is released here before the base
        // fixture checks the level and restores the globals.
        ForgetSelection(&st.Selected);
        MiscMenus::TearDown();
    }
    void Start(int16_t mode)
    {
        StartEditor(&st, 1);
        st.EditMode = mode;
        // A fixed scale and origin make the conversion between map and screen known. A test that
        // places the pointer by map coordinates must do so after this call, which also sets the
        // pointer.
        Scale = 1.0f;
        OrigX = 0;
        OrigY = 0;
        PointerX = 600;  // the own pointer stays clear of the notices
        PointerY = 400;
    }
    void Press(uint16_t key, const std::string& answers = "", uint16_t shift = 0)
    {
        // The answers are queued before the pass starts because the menus open and read their keys
        // inside that one pass. The shift state is reset afterwards so that it does not carry over
        // into later calls.
        ScriptShiftState(shift | SHIFT_LEFT);  // the current object stays where the test put it
        ScriptKey(key);
        ScriptKeys(answers);
        EditorPass(&st);
        ScriptShiftState(0);
    }
    EditorState st{};
};

TEST_F(ConstructionKeys, F9AndAltOSelectTheNewLineDefs)
{
    BuildSquareRoom();
    AddThing(32, 32);
    Start(OBJTYPE_THING);
    // The map point (500, 500) lies outside the square room, so F9 builds a new room there instead
    // of a pillar.
    PointerX = MapToScreenX(500);
    PointerY = MapToScreenY(500);
    SelectObject(&st.Selected, 0);
    Press(KEY_F9, "1{Enter}{Enter}");
    EXPECT_EQ(st.EditMode, OBJTYPE_LINEDEF);
    // The new linedefs come newest first, and the head of the list, 7, is also the current object.
    // The thing selected before is gone, as its number would mean something else in linedef mode.
    EXPECT_EQ(SelectionNumbers(st.Selected), (std::vector<int16_t>{7, 6, 5, 4}));
    EXPECT_EQ(st.CurObject, 7);
    EXPECT_EQ(st.OldObject, -1);
    EXPECT_EQ(NumSectors, 2);
    // Alt+O from the menu bar: the pointer goes to the middle first, inside the room.
    OrigX = 64;
    OrigY = 64;
    PointerX = 250;
    PointerY = 5;
    Press(KEY_ALT_O, "2{Enter}16{Enter}", SHIFT_ALT);
    EXPECT_EQ(PointerX, ScrCenterX);
    EXPECT_EQ(PointerY, ScrCenterY);
    EXPECT_EQ(NumSectors, 2) << "a pillar inside the room";
    EXPECT_EQ(NumLineDefs, 8 + 8);
    EXPECT_EQ(SelectionNumbers(st.Selected).size(), 8u);
    EXPECT_FALSE(ScreenShowsText("Insert a pre-defined object (inside a Sector)", YELLOW, LIGHTGRAY))
        << "no title from the menu bar";
    // Nothing made: the mode and selection stay.
    Press(KEY_F9, "{Esc}");
    EXPECT_EQ(SelectionNumbers(st.Selected).size(), 8u);
    // The map is marked for redrawing even though Esc made nothing.
    EXPECT_EQ(st.RedrawMap, 1);
}

TEST_F(ConstructionKeys, F8AndAltIBorrowTheCurrentObject)
{
    // Sector 1 has one neighbour: no door, but a lift.
    BuildTwoRooms();
    Start(OBJTYPE_SECTOR);
    st.CurObject = 1;
    // With no selection, the operation works on the current object for the length of the call. The
    // test checks that neither the borrowed selection nor the current object is left behind, even
    // after a refusal.
    Press(KEY_F8, "3 ");  // one neighbour only: refused
    EXPECT_EQ(BeepCount(), 1);
    EXPECT_TRUE(ShowsNotice("The door must be connected to two other Sectors."));
    EXPECT_EQ(st.Selected, nullptr) << "the borrowed selection is given back";
    EXPECT_EQ(st.CurObject, -1);
    // F8 reset the current object to -1, so it has to be set again before the next key.
    st.CurObject = 1;
    ClearRecordedTones();
    Press(KEY_ALT_I, "4", SHIFT_ALT);  // a lift instead
    EXPECT_EQ(BeepCount(), 0);
    EXPECT_EQ(LineDefs[2].type, 62) << "the neighbour's floor is lower";
    // No tag was in use in the fresh level, so the lift takes 1, the first free number.
    EXPECT_EQ(Sectors[1].tag, 1);
    EXPECT_EQ(st.Selected, nullptr);
    EXPECT_EQ(st.CurObject, -1);
    EXPECT_EQ(st.RedrawMap, 1);
    // A merge of the selected vertices leaves no selection.
    Start(OBJTYPE_VERTEX);
    SelectObject(&st.Selected, 0);
    SelectObject(&st.Selected, 5);
    const int16_t before = NumVertexes;
    Press(KEY_F8, "4");
    // Two vertices merged into one leave one fewer. The selection must be empty afterwards because
    // its numbers may no longer name the same vertices.
    EXPECT_EQ(NumVertexes, before - 1);
    EXPECT_EQ(st.Selected, nullptr);
}

TEST_F(ConstructionKeys, F5AndTheEditMenuOpenThePreferences)
{
    Start(OBJTYPE_THING);
    // The 6 picks the floor height line and the rest, -64, is the value. In the second script P
    // opens the preferences from the menu, 7 picks the ceiling height and 256 is typed.
    Press(KEY_F5, "6-64{Enter}");
    EXPECT_EQ(DefaultFloorHeight, -64);
    EXPECT_EQ(BeepCount(), 0);
    // Alt+E, then P for the Preferences line.
    Press(KEY_ALT_E, "P7256{Enter}", SHIFT_ALT);
    EXPECT_EQ(DefaultCeilingHeight, 256);
    EXPECT_EQ(MadeChanges, 0) << "settings are no change of the level";
}

}  // namespace
