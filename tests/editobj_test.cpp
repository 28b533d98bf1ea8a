// The object info panels and the player-start check, offscreen: where each panel
// sits, what it says and in which colours, the tag lookups, and the start check's
// questions answered with scripted keys.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editobj.h"
#include "editor_screen.h"
#include "gfx.h"
#include "kro.h"
#include "level_builder.h"
#include "names.h"
#include "menus.h"
#include "mouse.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "swapmem.h"
#include "target.h"
#include "test_screen.h"

namespace {

// The 16-colour mode used throughout: 640 x 480.
constexpr int16_t Width = 640;
constexpr int16_t Height = 480;

// A raised box of a panel, inclusive; the right edge may lie past the screen.
struct Box {
    // Columns are counted from the screen's left edge. The height is the distance from the top row
    // to the bottom row, so a box with height 60 and top 406 ends on row 466 and covers 61 rows.
    int16_t left, right, height;
};
// Each panel kind has one fixed box. The row is left out because it depends on whether the info
// bar is shown, so tests pass the top row separately.
constexpr Box ThingBox{0, 260, 60};
constexpr Box LineDefBox{0, 218, 80};
constexpr Box FirstSideBox{220, 438, 80};
// The right edge at 640 is one column past the last visible one, 639. Tests that read pixels near
// it have to clip to Width - 1 first.
constexpr Box SecondSideBox{440, 640, 80};
constexpr Box VertexBox{0, 220, 30};
constexpr Box SectorBox{0, 255, 90};

// One line of text expected in a panel; dy is counted from the panel's top row.
struct TextLine {
    // Unlike dy, x is an absolute screen column. Text in the first side's panel therefore starts
    // at 225, five columns inside a box whose left edge is 220.
    int16_t x, dy;
    int16_t color;
    std::string text;
};

// The result holds one byte per pixel, row after row, so the pixel at (x, y) is element y * Width
// + x. ExpectPanels relies on that layout to turn an index back into a position.
std::vector<uint8_t> WholeScreen()
{
    return Snapshot(0, 0, Width, Height);
}

// Name fields in the level records are eight bytes wide. A shorter name is padded with zeros,
// while a name of eight or more characters fills the field and leaves no terminator, which is what
// the panels have to cope with.
void SetName(char field[8], const char* name)
{
    std::memset(field, 0, 8);
    std::memcpy(field, name, std::min<size_t>(std::strlen(name), 8));
}

// The ASSERT macros need a function returning void, so the mode is checked here rather than
// returned. Every row and column in these tests is worked out for 640 x 480 and would be
// meaningless in another mode.
void OpenVga16()
{
    ASSERT_TRUE(OpenTestVga16());
    ASSERT_EQ(ScrMaxX, Width - 1);
    ASSERT_EQ(ScrMaxY, Height - 1);
}

class Panels : public testing::Test {
protected:
    // The panels depend on global state, so each test starts from the same values: info bar shown,
    // empty level, black screen. With InfoShown at 1 the expected top rows are the higher set,
    // such as 406 for things.
    void SetUp() override
    {
        OpenVga16();
        UseMouse = 0;
        InfoShown = 1;
        ClearLevel();
        ClearScreen();
    }
    // Some tests change InfoShown or Target and leave them that way. They are put back here so
    // that the next test doesn't inherit a hidden info bar or a port target.
    void TearDown() override
    {
        ClearLevel();
        InfoShown = 1;
        Target = TARGET_VANILLA;
        CloseGraphics();
        GfxMode = 0;
    }

    // The panels of one object on a clean screen.
    static std::vector<uint8_t> Show(int objtype, int16_t objnum)
    {
        // Clearing first keeps the previous panel out of the snapshot. InfoShown and Target are
        // taken as they stand, so a test sets them before calling this.
        ClearScreen();
        DisplayObjectInfo(static_cast<int16_t>(objtype), objnum);
        return WholeScreen();
    }

    // The same screen drawn straight from the expected boxes and texts.
    static std::vector<uint8_t> Reference(const std::vector<Box>& boxes, int16_t top,
                                          const std::vector<TextLine>& lines)
    {
        ClearScreen();
        // Boxes go down before any text because their light grey filling would cover letters drawn
        // earlier.
        for (const Box& box : boxes)
            DrawScreenBox3D(box.left, top, box.right, static_cast<int16_t>(top + box.height));
        // The expected lines don't overlap, so their order in the list makes no difference to the
        // picture.
        for (const TextLine& line : lines) {
            SetColor(line.color);
            DrawText(line.x, static_cast<int16_t>(top + line.dy), line.text.c_str());
        }
        return WholeScreen();
    }

    // Compares the panels of one object with their reference, naming the lines that differ.
    static void ExpectPanels(int objtype, int16_t objnum, const std::vector<Box>& boxes, int16_t top,
                             const std::vector<TextLine>& lines)
    {
        // Both pictures are made on the one real screen. The panel has to be copied into its own
        // vector before Reference clears the screen and draws over it.
        std::vector<uint8_t> shown = Show(objtype, objnum);
        std::vector<uint8_t> expected = Reference(boxes, top, lines);
        // An exact match of all pixels is the whole test. What follows just turns a mismatch into
        // a readable message.
        if (shown == expected)
            return;
        // Once a differing line is found, this flag stops the row loop for that line and for all
        // later ones, so a single failure is reported rather than one per pixel.
        bool named = false;
        for (const TextLine& line : lines) {
            int16_t y = static_cast<int16_t>(top + line.dy);
            // Characters are 8 pixels wide, so a 24-character line at column 225 covers columns
            // 225 to 416. The clamp to Width keeps a long line from running on into the next row
            // of the snapshot.
            int16_t x1 = std::min<int16_t>(Width, static_cast<int16_t>(line.x + 8 * line.text.size()));
            for (int16_t row = y; row < y + 8 && !named; row++)
                for (int16_t x = line.x; x < x1; x++)
                    if (shown[row * Width + x] != expected[row * Width + x]) {
                        ADD_FAILURE() << "object " << objnum << ": line \"" << line.text << "\" differs at (" << x
                                      << ", " << row << ")";
                        named = true;
                        break;
                    }
        }
        // A text mismatch has already been reported, so the pixel search below is left for
        // pictures whose expected text areas all match.
        if (named)
            return;
        // This catches what lies outside the expected lines: a wrong box edge, a wrong filling or
        // extra text. The index is split into column (i % Width) and row (i / Width), and the
        // first difference ends the search.
        for (size_t i = 0; i < shown.size(); i++)
            if (shown[i] != expected[i]) {
                ADD_FAILURE() << "object " << objnum << ": unexpected drawing at (" << i % Width << ", "
                              << i / Width << "): colour " << int(shown[i]) << " instead of " << int(expected[i]);
                return;
            }
    }

    // The colours used for text in one panel line, read from the screen: the
    // line's band from x to the panel's inside right edge.
    static std::vector<int16_t> TextColours(int16_t x, int16_t y, int16_t right)
    {
        // Colours are collected in the fixed order of the list below. Comparing the result with a
        // one-element vector thus checks both that the colour is there and that none of the other
        // four is.
        std::vector<int16_t> colours;
        // Light grey is left out because it is the panel's background. The band stops 3 columns
        // short of the right edge, since the dark grey border would otherwise count as dark grey
        // text, and it is 8 rows high, the height of one text line.
        for (int16_t color : {BLACK, RED, DARKGRAY, YELLOW, WHITE})
            if (CountPixels(x, y, std::min<int16_t>(right - 3, Width - 1), static_cast<int16_t>(y + 7), color) > 0)
                colours.push_back(color);
        return colours;
    }
};

// Rows of the panels' top edges on the 480-row screen, with the info bar shown
// (13 rows higher) and hidden (the bottom edge on the last row).
TEST_F(Panels, GeometryOfEveryPanel)
{
    // Objects 0 and 1 must exist for each of the four kinds, and the rooms bring no things of
    // their own, so two are added here.
    BuildTwoRooms();
    AddThing(32, 64);
    AddThing(96, 64);
    // The tops follow from the box heights. With the bar hidden the bottom edge is row 479, which
    // gives 479 - 60 = 419 for things, and with the bar shown it is 13 rows less, 406.
    struct GeometryCase {
        int objtype;
        Bool infoshown;
        int16_t top;
        std::vector<Box> boxes;
    };
    const GeometryCase cases[] = {
        {OBJTYPE_THING, 1, 406, {ThingBox}},
        {OBJTYPE_THING, 0, 419, {ThingBox}},
        {OBJTYPE_LINEDEF, 1, 386, {LineDefBox, FirstSideBox, SecondSideBox}},
        {OBJTYPE_LINEDEF, 0, 399, {LineDefBox, FirstSideBox, SecondSideBox}},
        {OBJTYPE_VERTEX, 1, 436, {VertexBox}},
        {OBJTYPE_VERTEX, 0, 449, {VertexBox}},
        {OBJTYPE_SECTOR, 1, 376, {SectorBox}},
        {OBJTYPE_SECTOR, 0, 389, {SectorBox}},
    };
    // Object -1 means nothing is selected. It is included because the box must have the same size
    // and place whether it holds data or just a hint.
    for (const GeometryCase& c : cases)
        for (int16_t objnum : {-1, 0, 1}) {
            InfoShown = c.infoshown;
            // Blue occurs in none of the panels, so a blue pixel shows that nothing was drawn
            // there. Show() can't be used here because it clears the screen to black.
            SetFillColor(BLUE);
            FillBar(0, 0, Width - 1, Height - 1);
            DisplayObjectInfo(static_cast<int16_t>(c.objtype), objnum);
            std::string where = "mode " + std::to_string(c.objtype) + " info bar " + std::to_string(c.infoshown) +
                                " object " + std::to_string(objnum);
            for (const Box& box : c.boxes) {
                // The second side's box ends at column 640, so its visible edge is read at 639
                // instead.
                int16_t right = std::min<int16_t>(box.right, Width - 1);
                int16_t bottom = static_cast<int16_t>(c.top + box.height);
                // Light comes from the upper left: the left corners are white and the right edge
                // is dark grey. Three columns in from the right the border is over and the light
                // grey filling begins.
                EXPECT_EQ(GetPixel(box.left, c.top), WHITE) << where << " top left";
                EXPECT_EQ(GetPixel(box.left, bottom), WHITE) << where << " bottom left";
                EXPECT_EQ(GetPixel(right, bottom), DARKGRAY) << where << " bottom right";
                EXPECT_EQ(GetPixel(right, c.top + 10), DARKGRAY) << where << " right edge";
                EXPECT_EQ(GetPixel(right - 3, c.top + 3), LIGHTGRAY) << where << " inside";
                // A full row of blue directly above proves that the box starts exactly at the
                // expected top and not a row earlier.
                EXPECT_EQ(CountPixels(box.left, c.top - 1, right, c.top - 1, BLUE), right - box.left + 1)
                    << where << " row above";
                // With the info bar hidden the bottom edge is row 479, and there is no row below
                // it to look at. The other branch makes sure that this happens in that state
                // alone.
                if (bottom < Height - 1) {
                    EXPECT_EQ(CountPixels(box.left, bottom + 1, right, bottom + 1, BLUE), right - box.left + 1)
                        << where << " row below";
                } else {
                    EXPECT_EQ(c.infoshown, 0) << where << " reaches the last row";
                }
                // Neighbouring boxes leave a one-column gap: the linedef box ends at 218 and the
                // first side starts at 220, so column 219 must still be blue. The check is skipped
                // where the box runs off the screen.
                if (box.right < Width - 1) {
                    EXPECT_EQ(GetPixel(box.right + 1, c.top + 10), BLUE) << where << " right of the box";
                }
            }
        }
}

TEST_F(Panels, OtherObjectTypesDrawNothing)
{
    BuildTwoRooms();
    AddThing(64, 64);
    // The first six are object types without an info panel, and the plain numbers stand for values
    // outside the four kinds that have one. Both the selected and the unselected form must leave
    // the screen alone.
    for (int objtype : {OBJTYPE_SIDEDEF, OBJTYPE_SEG, OBJTYPE_SSECTOR, OBJTYPE_NODE, OBJTYPE_REJECT,
                        OBJTYPE_BLOCKMAP, 0, 11, 99})
        for (int16_t objnum : {-1, 0}) {
            Show(objtype, objnum);
            // All 307200 pixels must still be black. The product is computed in 32 bits because it
            // doesn't fit an int16_t.
            EXPECT_EQ(CountPixels(0, 0, Width - 1, Height - 1, BLACK), int32_t{Width} * Height)
                << "mode " << objtype << " object " << objnum;
        }
}

TEST_F(Panels, ThingPanelTexts)
{
    // The arguments are x, y, type, angle and the appearance flags. Flags 7 is 1 + 2 + 4, which
    // the panel shows as D12, D3 and D45.
    AddThing(-320, 64, 9, 90, 7);
    // With no flag set, nothing follows the "Appears when:" label.
    AddThing(0, 0, 1, 0, 0);
    // This is the extreme case: the largest and smallest 16-bit coordinates, a type without a
    // name, which is shown padded to four digits, and an angle that isn't a multiple of 45. Flags
    // 24 is 8 + 16, shown as Deaf and Multi.
    AddThing(32767, -32768, 70, 46, 24);
    struct ThingCase {
        int16_t objnum;
        std::vector<TextLine> lines;
    };
    const ThingCase cases[] = {
        {-1, {{60, 20, BLACK, "Use the cursor to"}, {72, 30, BLACK, "select a Thing  "}}},
        {0,
         {{5, 5, YELLOW, "Selected Thing (#0)"},
          {5, 20, BLACK, "Coordinates:  (-320, 64)"},
          {5, 30, BLACK, "Type:         Shotgun Guy"},
          {5, 40, BLACK, "Angle:        North"},
          {5, 50, BLACK, "Appears when: D12 D3 D45 "}}},
        {1,
         {{5, 5, YELLOW, "Selected Thing (#1)"},
          {5, 20, BLACK, "Coordinates:  (0, 0)"},
          {5, 30, BLACK, "Type:         Player 1 Start"},
          {5, 40, BLACK, "Angle:        East"},
          {5, 50, BLACK, "Appears when: "}}},
        {2,
         {{5, 5, YELLOW, "Selected Thing (#2)"},
          {5, 20, BLACK, "Coordinates:  (32767, -32768)"},
          {5, 30, BLACK, "Type:         <UNKNOWN 0070>"},
          {5, 40, BLACK, "Angle:        <ILLEGAL ANGLE>"},
          {5, 50, BLACK, "Appears when: Deaf Multi "}}},
    };
    for (const ThingCase& c : cases)
        ExpectPanels(OBJTYPE_THING, c.objnum, {ThingBox}, 406, c.lines);
}

TEST_F(Panels, VertexPanelTexts)
{
    // Vertex 0 is there so that the vertex under test is number 1. A panel that ignored the number
    // and showed the first record would be caught.
    AddVertex(10, 20);
    AddVertex(-5, 32767);
    ExpectPanels(OBJTYPE_VERTEX, -1, {VertexBox}, 436, {{30, 12, DARKGRAY, "(No Vertex selected)"}});
    ExpectPanels(OBJTYPE_VERTEX, 1, {VertexBox}, 436,
                 {{5, 5, YELLOW, "Selected Vertex (#1)"}, {5, 20, BLACK, "Coordinates: (-5, 32767)"}});
}

TEST_F(Panels, SectorPanelTexts)
{
    // The plain sector 0 takes the first number, so the two sectors filled in below become 1 and
    // 2, the numbers written out in the expected panels.
    AddSector();
    int16_t s = AddSector(-16, 200, 0);
    SetName(Sectors[s].floort, "FLOOR4_8");  // eight characters, no terminator before ceilt
    SetName(Sectors[s].ceilt, "F_SKY1");
    Sectors[s].light = 255;
    Sectors[s].special = 9;
    // This one is the mirror case: equal floor and ceiling heights, light 0, and the
    // eight-character name in the ceiling field instead of the floor field.
    int16_t t = AddSector(8, 8, 0);
    SetName(Sectors[t].floort, "NUKAGE1");
    SetName(Sectors[t].ceilt, "CEIL5_12");
    Sectors[t].light = 0;
    Sectors[t].special = 17;
    ExpectPanels(OBJTYPE_SECTOR, -1, {SectorBox}, 376, {{48, 35, DARKGRAY, "(No Sector selected)"}});
    // The type number is right-aligned to three places, which is why 9 has three spaces before it
    // and 17 has two, while the names stay in the same column.
    ExpectPanels(OBJTYPE_SECTOR, 1, {SectorBox}, 376,
                 {{5, 5, YELLOW, "Selected Sector (#1)"},
                  {5, 20, BLACK, "Floor height:    -16"},
                  {5, 30, BLACK, "Ceiling height:  200"},
                  {5, 40, BLACK, "Floor texture:   FLOOR4_8"},
                  {5, 50, BLACK, "Ceiling texture: F_SKY1"},
                  {5, 60, BLACK, "Light level:     255"},
                  {5, 70, BLACK, "Type:   9        Secret"},
                  {5, 80, BLACK, "LineDef tag:     0 (none)"}});
    ExpectPanels(OBJTYPE_SECTOR, 2, {SectorBox}, 376,
                 {{5, 5, YELLOW, "Selected Sector (#2)"},
                  {5, 20, BLACK, "Floor height:    8"},
                  {5, 30, BLACK, "Ceiling height:  8"},
                  {5, 40, BLACK, "Floor texture:   NUKAGE1"},
                  {5, 50, BLACK, "Ceiling texture: CEIL5_12"},
                  {5, 60, BLACK, "Light level:     0"},
                  {5, 70, BLACK, "Type:  17        Fire flicker"},
                  {5, 80, BLACK, "LineDef tag:     0 (none)"}});
}

// The sector panel's last line names the first linedef carrying the sector's tag.
TEST_F(Panels, SectorTagLookup)
{
    struct TagCase {
        int16_t sectortag;
        std::vector<int16_t> linedeftags;
        const char* line;
    };
    // Tag 0 means no tag, so linedefs with tag 0 don't match it. The hints for 99, 999 and 666
    // appear when no linedef carries the tag, and a real match replaces them. Negative tags are
    // looked up like any other, with their sign: -3 doesn't match 3.
    const TagCase cases[] = {
        {0, {}, "LineDef tag:     0 (none)"},
        {0, {0, 0}, "LineDef tag:     0 (none)"},
        {5, {4, 6}, "LineDef tag:     5 (none)"},
        {12, {3, 12, 12}, "LineDef tag:     12 (#1)"},
        {99, {}, "LineDef tag:     99 (stairs?)"},
        {99, {5, 99}, "LineDef tag:     99 (#1)"},
        {999, {99}, "LineDef tag:     999 (stairs?)"},
        {666, {}, "LineDef tag:     666 (lower@end)"},
        {666, {1, 2, 666}, "LineDef tag:     666 (#2)"},
        {667, {}, "LineDef tag:     667 (none)"},
        {-3, {7, -3}, "LineDef tag:     -3 (#1)"},
        {-3, {3}, "LineDef tag:     -3 (none)"},
    };
    for (const TagCase& c : cases) {
        // Clearing the level restarts the numbering at 0, so the linedef number in the expected
        // text is the position of its tag in the list.
        ClearLevel();
        int16_t s = AddSector(0, 128, c.sectortag);
        int16_t v0 = AddVertex(0, 0);
        int16_t v1 = AddVertex(64, 0);
        // Tags are added in list order, so for 3, 12, 12 the first match is linedef 1, and the
        // later one must not be named.
        for (int16_t tag : c.linedeftags)
            AddLineDef(v0, v1, AddSideDef(s), -1, tag);
        Show(OBJTYPE_SECTOR, s);
        // The tag line sits 80 rows below the panel's top. Its band is copied before the same spot
        // is reused for the expected text.
        std::vector<uint8_t> shown = Snapshot(5, 376 + 80, 240, 8);
        // The band is blanked to the panel's background and the expected text drawn on it. The
        // corners are inclusive, so 5 to 5 + 239 is 240 columns and the rows are 8, the same area
        // as the snapshot. Leftover characters after the expected text would show up as a
        // difference.
        SetColor(LIGHTGRAY);
        DrawScreenBox(5, 376 + 80, 5 + 239, 376 + 87);
        SetColor(BLACK);
        DrawText(5, 376 + 80, c.line);
        EXPECT_EQ(shown, Snapshot(5, 376 + 80, 240, 8)) << c.line;
    }
}

// The linedef panel names the first sector carrying the linedef's tag; tags of 0
// or less never find one.
TEST_F(Panels, LineDefTagLookup)
{
    struct TagCase {
        int16_t linedeftag;
        std::vector<int16_t> sectortags;
        const char* line;
    };
    // A linedef tagged -2 shows no match even though a sector has that tag, unlike the lookup from
    // the sector side. The case with a single sector checks that number 0 counts as a match and
    // isn't taken for "none".
    const TagCase cases[] = {
        {0, {0, 0}, "Sector tag:  0 (none)"},
        {-2, {-2}, "Sector tag:  -2 (none)"},
        {7, {3, 7, 7}, "Sector tag:  7 (#1)"},
        {7, {7}, "Sector tag:  7 (#0)"},
        {8, {3, 7}, "Sector tag:  8 (none)"},
        {32767, {1, 2, 32767}, "Sector tag:  32767 (#2)"},
    };
    for (const TagCase& c : cases) {
        ClearLevel();
        // The sectors come first because the linedef's side refers to sector 0, so each case needs
        // at least one tag in its list.
        for (int16_t tag : c.sectortags)
            AddSector(0, 128, tag);
        int16_t v0 = AddVertex(0, 0);
        int16_t v1 = AddVertex(64, 0);
        int16_t ld = AddLineDef(v0, v1, AddSideDef(0), -1, c.linedeftag);
        Show(OBJTYPE_LINEDEF, ld);
        // The tag line is 40 rows below the linedef panel's top, and 210 columns from column 5
        // stay inside the box, which ends at 218.
        std::vector<uint8_t> shown = Snapshot(5, 386 + 40, 210, 8);
        SetColor(LIGHTGRAY);
        DrawScreenBox(5, 386 + 40, 5 + 209, 386 + 47);
        SetColor(BLACK);
        DrawText(5, 386 + 40, c.line);
        EXPECT_EQ(shown, Snapshot(5, 386 + 40, 210, 8)) << c.line;
    }
}

// The type line names what the target knows and shows the number of the rest.
TEST_F(Panels, LineDefTypeLineFollowsTheTarget)
{
    struct TypeCase {
        GameTarget target;
        int16_t type;
        const char* line;
    };
    // The same number is tried on both sides of the target that introduces it: 260 is unknown to
    // vanilla and known to Boom, 271 needs MBF, and 1024 needs MBF21. Type 124 shows that a later
    // target keeps the vanilla names. Numbers are padded to three places, and a longer one pushes
    // the name to the right.
    const TypeCase cases[] = {
        {TARGET_VANILLA, 72, "Type:  72 WR Lower ceil. >"},
        {TARGET_VANILLA, 124, "Type: 124 W1 Secret level"},
        {TARGET_VANILLA, 85, "Type:  85 ?? UNKNOWN"},
        {TARGET_VANILLA, 260, "Type: 260 ?? UNKNOWN"},
        {TARGET_BOOM, 85, "Type:  85 -- Animated wall"},
        {TARGET_BOOM, 260, "Type: 260 -- Translucent"},
        {TARGET_BOOM, 270, "Type: 270 ?? UNKNOWN"},
        {TARGET_BOOM, 271, "Type: 271 ?? UNKNOWN"},
        {TARGET_MBF, 271, "Type: 271 -- Sky transfer"},
        {TARGET_MBF, 1024, "Type: 1024 ?? UNKNOWN"},
        {TARGET_MBF21, 1024, "Type: 1024 -- Scroll lines"},
        {TARGET_MBF21, 124, "Type: 124 W1 Secret level"},
    };
    for (const TypeCase& c : cases) {
        // The target has to be set before the panel is drawn, because the name is looked up at
        // that moment.
        TargetScope scope(c.target);
        ClearLevel();
        AddSector();
        // C++ doesn't fix the order in which these arguments are evaluated, so either vertex may
        // get number 0. That is harmless here, as the type line shows no vertex numbers.
        const int16_t ld = AddLineDef(AddVertex(0, 0), AddVertex(64, 0), AddSideDef(0), -1);
        LineDefs[ld].type = c.type;
        Show(OBJTYPE_LINEDEF, ld);
        // Just the type line, 30 rows below the top, is compared. The rest of the panel has its
        // own tests.
        std::vector<uint8_t> shown = Snapshot(5, 386 + 30, 210, 8);
        SetColor(LIGHTGRAY);
        DrawScreenBox(5, 386 + 30, 5 + 209, 386 + 37);
        SetColor(BLACK);
        DrawText(5, 386 + 30, c.line);
        EXPECT_EQ(shown, Snapshot(5, 386 + 30, 210, 8)) << c.target << ": " << c.line;
    }
}

// The thing panel names the ports' things only with a target that has them.
TEST_F(Panels, ThingTypeLineFollowsTheTarget)
{
    struct TypeCase {
        GameTarget target;
        int16_t type;
        const char* line;
    };
    // Type 888 gets its name with MBF but not with Boom, while 5001 and 5002 are named from Boom
    // on and are unknown to vanilla.
    const TypeCase cases[] = {
        {TARGET_VANILLA, 888, "Type:         <UNKNOWN 0888>"}, {TARGET_BOOM, 888, "Type:         <UNKNOWN 0888>"},
        {TARGET_MBF, 888, "Type:         Helper Dog"},        {TARGET_VANILLA, 5001, "Type:         <UNKNOWN 5001>"},
        {TARGET_BOOM, 5002, "Type:         Point Puller"},    {TARGET_MBF21, 5001, "Type:         Point Pusher"},
    };
    for (const TypeCase& c : cases) {
        TargetScope scope(c.target);
        ClearLevel();
        AddThing(0, 0, c.type);
        Show(OBJTYPE_THING, 0);
        // The type line of a thing is also 30 rows down, but this panel starts at row 406 and is
        // wider, so 250 columns are compared.
        std::vector<uint8_t> shown = Snapshot(5, 406 + 30, 250, 8);
        SetColor(LIGHTGRAY);
        DrawScreenBox(5, 406 + 30, 5 + 249, 406 + 37);
        SetColor(BLACK);
        DrawText(5, 406 + 30, c.line);
        EXPECT_EQ(shown, Snapshot(5, 406 + 30, 250, 8)) << c.target << ": " << c.line;
    }
}

TEST_F(Panels, LineDefPanelsWithoutAnObject)
{
    // The level has linedefs, so the hints must come from the missing selection and not from an
    // empty level. All three boxes are drawn even so.
    BuildSquareRoom();
    ExpectPanels(OBJTYPE_LINEDEF, -1, {LineDefBox, FirstSideBox, SecondSideBox}, 386,
                 {{25, 35, DARKGRAY, "(No LineDef selected)"},
                  {245, 35, DARKGRAY, "(No first SideDef)"},
                  {465, 35, DARKGRAY, "(No second SideDef)"}});
}

// Sector 0 (ceiling 160, floor 0) beside sector 1 (ceiling 128, floor 16) across
// linedef 2: the first side needs both its upper and lower textures and has neither.
TEST_F(Panels, LineDefPanelsOfATwoSidedLine)
{
    BuildTwoRooms();
    // Linedef 2 joins the rooms, with side 2 facing sector 0 and side 3 facing sector 1. A ceiling
    // of 160 against 128 calls for an upper texture on side 2, and a floor of 0 against 16 for a
    // lower one. Side 3 sees the opposite and needs neither.
    Sectors[0].ceilh = 160;
    Sectors[1].floorh = 16;
    // Flags 5 is 1 + 4, which shows as Im and 2S in the flag line.
    LineDefs[2].flags = 5;
    LineDefs[2].type = 1;
    // The third name is the normal texture. It stays black when it is "-", unlike the upper and
    // lower names, whose colour depends on need.
    SetName(SideDefs[3].tex3, "-");
    SideDefs[3].xoff = 16;
    SideDefs[3].yoff = -8;
    ExpectPanels(OBJTYPE_LINEDEF, 2, {LineDefBox, FirstSideBox, SecondSideBox}, 386,
                 {{5, 5, YELLOW, "Selected LineDef (#2)"},
                  {5, 20, BLACK, "Flags:  5    ------2S-Im"},
                  {5, 30, BLACK, "Type:   1 DR Door"},
                  {160, 60, BLACK, "Length:"},
                  {170, 70, BLACK, "128"},
                  {5, 40, BLACK, "Sector tag:  0 (none)"},
                  {5, 50, BLACK, "Vertexes:    (#2, #3)"},
                  {5, 60, BLACK, "1st SideDef: #2"},
                  {5, 70, BLACK, "2nd SideDef: #3"},
                  {225, 5, YELLOW, "First SideDef (#2)"},
                  {225, 20, BLACK, "Normal texture: STARTAN3"},
                  {225, 30, RED, "Upper texture:  -"},
                  {225, 40, RED, "Lower texture:  -"},
                  {225, 50, BLACK, "Tex. X offset:  0"},
                  {225, 60, BLACK, "Tex. Y offset:  0"},
                  {225, 70, BLACK, "Sector:         #0"},
                  {445, 5, YELLOW, "Second SideDef (#3)"},
                  {445, 20, BLACK, "Normal texture: -"},
                  {445, 30, DARKGRAY, "Upper texture:  -"},
                  {445, 40, DARKGRAY, "Lower texture:  -"},
                  {445, 50, BLACK, "Tex. X offset:  16"},
                  {445, 60, BLACK, "Tex. Y offset:  -8"},
                  {445, 70, BLACK, "Sector:         #1"}});
}

// A one-sided wall from (0, 128) to (300, 528): length 500, eight-character names
// shown without what follows them in the record, and no second side.
TEST_F(Panels, LineDefPanelsOfAOneSidedLine)
{
    BuildSquareRoom();
    // The sector gets the same tag as the linedef below, so the panel's tag line must find it and
    // show "3 (#0)".
    Sectors[0].tag = 3;
    // Moving this corner gives a whole-number length: 300 across and 528 - 128 = 400 up make the
    // square root of 90000 + 160000, which is 500.
    Vertexes[2] = Vertex{300, 528};
    LineDefs[1].flags = 1;
    LineDefs[1].tag = 3;
    // The lower texture has a name but there is no sector on the other side, so the line stays
    // dark grey. Need is decided before the name is looked at.
    SetName(SideDefs[1].tex2, "BIGDOOR2");
    // Hiding the info bar moves the panels down to row 399, so this also checks that the text
    // moves with the boxes.
    InfoShown = 0;
    ExpectPanels(OBJTYPE_LINEDEF, 1, {LineDefBox, FirstSideBox, SecondSideBox}, 399,
                 {{5, 5, YELLOW, "Selected LineDef (#1)"},
                  {5, 20, BLACK, "Flags:  1    --------Im"},
                  {5, 30, BLACK, "Type:   0 -- Normal"},
                  {160, 60, BLACK, "Length:"},
                  {170, 70, BLACK, "500"},
                  {5, 40, BLACK, "Sector tag:  3 (#0)"},
                  {5, 50, BLACK, "Vertexes:    (#1, #2)"},
                  {5, 60, BLACK, "1st SideDef: #1"},
                  {5, 70, BLACK, "2nd SideDef: #-1"},
                  {225, 5, YELLOW, "First SideDef (#1)"},
                  {225, 20, BLACK, "Normal texture: STARTAN3"},
                  {225, 30, DARKGRAY, "Upper texture:  -"},
                  {225, 40, DARKGRAY, "Lower texture:  BIGDOOR2"},
                  {225, 50, BLACK, "Tex. X offset:  0"},
                  {225, 60, BLACK, "Tex. Y offset:  0"},
                  {225, 70, BLACK, "Sector:         #0"},
                  {465, 35, DARKGRAY, "(No second SideDef)"}});
}

// Upper and lower texture lines are dark grey where the side needs no such
// texture, red where it needs one and has "-", black where it has one.
TEST_F(Panels, UpperAndLowerTextureColours)
{
    // Each case sets the heights on both sides of linedef 2, the upper and lower names of its two
    // sides, and which sides it has, then gives the colours those must lead to.
    struct ColourCase {
        const char* name;
        int16_t ceil0, floor0, ceil1, floor1;  // sector 0 faces side 2, sector 1 side 3
        const char* upper2;
        const char* lower2;
        const char* upper3;
        const char* lower3;
        int16_t sidedef1, sidedef2;  // of linedef 2
        int16_t upper1st, lower1st, upper2nd, lower2nd;  // colours, -1 where the panel is empty
    };
    // A side needs an upper texture when its own ceiling is higher than the other one, and a lower
    // texture when its own floor is lower. With 100 and 32 against 128 and 0, it is side 3 that
    // needs both: its "-" is red and its BROWN1 black. Equal heights need nothing. Just a lone "-"
    // counts as no texture, and a linedef with one side missing needs neither, whatever the
    // heights.
    const ColourCase cases[] = {
        {"first side higher and lower, no textures", 160, 0, 128, 16, "-", "-", "-", "-", 2, 3,
         RED, RED, DARKGRAY, DARKGRAY},
        {"first side higher and lower, textures", 160, 0, 128, 16, "STARTAN3", "BROWN1", "-", "-", 2, 3,
         BLACK, BLACK, DARKGRAY, DARKGRAY},
        {"equal heights", 128, 0, 128, 0, "-", "-", "-", "-", 2, 3, DARKGRAY, DARKGRAY, DARKGRAY, DARKGRAY},
        {"second side higher and lower", 100, 32, 128, 0, "-", "-", "-", "BROWN1", 2, 3,
         DARKGRAY, DARKGRAY, RED, BLACK},
        {"only the ceiling differs", 200, 0, 128, 0, "-", "-", "-", "-", 2, 3, RED, DARKGRAY, DARKGRAY, DARKGRAY},
        {"a name starting with a minus is a name", 160, 0, 128, 16, "-X", "-", "-", "-", 2, 3,
         BLACK, RED, DARKGRAY, DARKGRAY},
        {"one-sided", 160, 0, 128, 16, "-", "-", "-", "-", 2, -1, DARKGRAY, DARKGRAY, -1, -1},
        {"only a second side", 100, 32, 128, 0, "-", "-", "-", "-", -1, 3, -1, -1, DARKGRAY, DARKGRAY},
    };
    for (const ColourCase& c : cases) {
        // The rooms are rebuilt for each case because the previous one changed names and may have
        // taken a side away from the linedef.
        ClearLevel();
        BuildTwoRooms();
        Sectors[0].ceilh = c.ceil0;
        Sectors[0].floorh = c.floor0;
        Sectors[1].ceilh = c.ceil1;
        Sectors[1].floorh = c.floor1;
        SetName(SideDefs[2].tex1, c.upper2);
        SetName(SideDefs[2].tex2, c.lower2);
        SetName(SideDefs[3].tex1, c.upper3);
        SetName(SideDefs[3].tex2, c.lower3);
        LineDefs[2].sidedef1 = c.sidedef1;
        LineDefs[2].sidedef2 = c.sidedef2;
        Show(OBJTYPE_LINEDEF, 2);
        const int16_t top = 386;
        struct Expected {
            Box box;
            int16_t upper, lower;
        };
        for (const Expected& e : {Expected{FirstSideBox, c.upper1st, c.lower1st},
                                  Expected{SecondSideBox, c.upper2nd, c.lower2nd}}) {
            // Text begins five columns inside the box, past the left border.
            int16_t x = static_cast<int16_t>(e.box.left + 5);
            // A missing side shows a single dark grey hint 35 rows down. The scan starts left of
            // the hint, so the whole text is covered, and the remaining rows have nothing to
            // check.
            if (e.upper < 0) {
                EXPECT_EQ(TextColours(x, top + 35, e.box.right), std::vector<int16_t>{DARKGRAY}) << c.name;
                continue;
            }
            // The normal texture line is black in all these cases. Checking it along with the
            // offset and sector lines shows that the warning colours don't spill over to their
            // neighbours.
            EXPECT_EQ(TextColours(x, top + 20, e.box.right), std::vector<int16_t>{BLACK}) << c.name << " normal";
            EXPECT_EQ(TextColours(x, top + 30, e.box.right), std::vector<int16_t>{e.upper}) << c.name << " upper";
            EXPECT_EQ(TextColours(x, top + 40, e.box.right), std::vector<int16_t>{e.lower}) << c.name << " lower";
            for (int16_t dy : {50, 60, 70})
                EXPECT_EQ(TextColours(x, top + dy, e.box.right), std::vector<int16_t>{BLACK}) << c.name << " " << dy;
        }
    }
}

// With every level array on disk, each panel reads back what it needs and shows
// the same picture as with the level in memory.
TEST_F(Panels, SwappedOutLevelShowsTheSamePanels)
{
    PrivateSwapDir swapdir;
    BuildRoomInRoom();
    AddThing(32, 32, 3004, 180, 7);
    // The matching tags make two panels reach across arrays: the sector panel has to search the
    // linedefs, and the linedef panel the sectors, so more than the selected object's own array
    // must be read back.
    Sectors[1].tag = 4;
    LineDefs[5].tag = 4;
    struct Object {
        int objtype;
        int16_t objnum;
    };
    for (Object o : {Object{OBJTYPE_THING, 0}, Object{OBJTYPE_LINEDEF, 5}, Object{OBJTYPE_LINEDEF, 0},
                     Object{OBJTYPE_VERTEX, 6}, Object{OBJTYPE_SECTOR, 1}}) {
        // The picture to compare with is taken before swapping out, and the same object is drawn
        // again afterwards.
        std::vector<uint8_t> resident = Show(o.objtype, o.objnum);
        SwapOutLevel();
        // All five arrays must really be out. Otherwise the second picture could be drawn from
        // memory and the comparison would prove nothing.
        ASSERT_EQ(ArraysSwappedOut(), 5);
        EXPECT_EQ(Show(o.objtype, o.objnum), resident) << "mode " << o.objtype << " object " << o.objnum;
    }
    // The level is dropped while swapdir still exists. The local object is destroyed when the test
    // body ends, which is before TearDown runs.
    ClearLevel();
}

// ---------------------------------------------------------------------------
// The player-start check, its questions read back by comparing the screen with
// the confirmation box drawn from the expected texts.

constexpr const char* NoPlayer1[] = {"Warning: there is no player 1 starting point!  DOOM will crash if",
                                     "you play with this level.  Do you really want to save it?"};
// This second line is shared by the questions about players 2, 3 and 4. Here Y means going back to
// the editor, the opposite of the player 1 question, where it means saving.
constexpr const char* MultiPlayer2nd = "use this level for multi-player games.  Press Y to return to the editor.";
constexpr const char* DeathMatch2nd = "starting points to play DeathMatch games.  Press Y to return to the editor.";

class StartingPositions : public testing::Test {
protected:
    // The check's outcome depends on Expert, and the tests count keys and tones, so flags, script
    // and recorded tones all start from a known state.
    void SetUp() override
    {
        OpenVga16();
        UseMouse = 0;
        Expert = 0;
        Quiet = 0;
        Quieter = 0;
        ClearLevel();
        ClearScript();
        ClearRecordedTones();
    }
    void TearDown() override
    {
        // A key left unread, as in the cases without a question, must not answer a prompt in a
        // later test.
        ClearScript();
        ClearLevel();
        Expert = 0;
        CloseGraphics();
        GfxMode = 0;
    }
};

// Zero is a marker and isn't sent as a key. The loop scripts a 'y' in its place.
constexpr uint16_t NoQuestion = 0;
// The low byte, 0x0D, is the carriage return character.
constexpr uint16_t EnterKey = 0x1C0D;

TEST_F(StartingPositions, QuestionsAndAnswers)
{
    // One row describes a level by its thing types alone, the answer given, and what must come of
    // it: the two prompt lines, the return value (1 to save, 0 to go back) and the number of
    // tones.
    struct StartCase {
        const char* name;
        std::vector<int16_t> types;
        Bool expert;
        uint16_t key;  // the answer, NoQuestion when nothing may be asked
        std::string prompt1;
        const char* prompt2;
        Bool result;
        int32_t beeps;
    };
    // Types 1 to 4 are the four players' starts, and type 11 is a DeathMatch start.
    const std::vector<int16_t> allPlayers = {1, 2, 3, 4};
    // At most one question is asked, for the first thing found wanting: player 1, then 2 to 4 in
    // order, then fewer than four DeathMatch starts. The player 1 question beeps and is put even
    // to an expert, the others do neither. Keys other than y or Y count as no, which saves the
    // level except for player 1, where it cancels. The order of the things in the level doesn't
    // matter.
    const StartCase cases[] = {
        {"empty level, saved anyway", {}, 0, 'y', NoPlayer1[0], NoPlayer1[1], 1, 1},
        {"empty level, not saved", {}, 0, 'n', NoPlayer1[0], NoPlayer1[1], 0, 1},
        {"no player 1, Y", {2, 3, 4, 11, 11, 11, 11}, 0, 'Y', NoPlayer1[0], NoPlayer1[1], 1, 1},
        {"no player 1, Enter is no", {2, 3, 4, 11, 11, 11, 11}, 0, EnterKey, NoPlayer1[0], NoPlayer1[1], 0, 1},
        {"no player 1 is asked also of an expert", {2, 3, 4}, 1, 'n', NoPlayer1[0], NoPlayer1[1], 0, 1},
        {"an expert is not asked about the others", {1}, 1, NoQuestion, "", nullptr, 1, 0},
        {"an expert is not asked about deathmatch", allPlayers, 1, NoQuestion, "", nullptr, 1, 0},
        {"player 2 missing, saved",
         {1},
         0,
         'n',
         "Warning: there is no player 2 starting point.  You will not be able to",
         MultiPlayer2nd,
         1,
         0},
        {"player 3 missing, Y returns to the editor",
         {1, 2, 4},
         0,
         'y',
         "Warning: there is no player 3 starting point.  You will not be able to",
         MultiPlayer2nd,
         0,
         0},
        {"players 3 and 4 missing: the lowest is named",
         {2, 1},
         0,
         'x',
         "Warning: there is no player 3 starting point.  You will not be able to",
         MultiPlayer2nd,
         1,
         0},
        {"player 4 missing",
         {1, 2, 3, 11, 11, 11, 11},
         0,
         'Y',
         "Warning: there is no player 4 starting point.  You will not be able to",
         MultiPlayer2nd,
         0,
         0},
        {"no deathmatch starts",
         allPlayers,
         0,
         'y',
         "Warning: there are no DeathMatch starting points.  You need at least four",
         DeathMatch2nd,
         0,
         0},
        {"things that are not deathmatch starts",
         {0, 5, 12, 1, 2, 3, 4, 10, 2035},
         0,
         'n',
         "Warning: there are no DeathMatch starting points.  You need at least four",
         DeathMatch2nd,
         1,
         0},
        {"one deathmatch start",
         {1, 2, 3, 4, 11},
         0,
         'n',
         "Warning: there is only one DeathMatch starting point.  You need at least four",
         DeathMatch2nd,
         1,
         0},
        {"two deathmatch starts",
         {11, 1, 2, 11, 3, 4},
         0,
         'n',
         "Warning: there are only 2 DeathMatch starting points.  You need at least four",
         DeathMatch2nd,
         1,
         0},
        {"three deathmatch starts, Y",
         {1, 2, 3, 4, 11, 11, 11},
         0,
         'y',
         "Warning: there are only 3 DeathMatch starting points.  You need at least four",
         DeathMatch2nd,
         0,
         0},
        {"four deathmatch starts", {1, 2, 3, 4, 11, 11, 11, 11}, 0, NoQuestion, "", nullptr, 1, 0},
        {"many starts among other things",
         {3001, 4, 11, 3, 11, 2, 11, 1, 11, 11, 1, 2035},
         0,
         NoQuestion,
         "",
         nullptr,
         1,
         0},
    };
    for (const StartCase& c : cases) {
        ClearLevel();
        // Positions differ just to spread the things out, and the cases depend on the types alone.
        for (size_t i = 0; i < c.types.size(); i++)
            AddThing(static_cast<int16_t>(32 * i), 0, c.types[i]);
        Expert = c.expert;
        ClearScript();
        ClearRecordedTones();
        ClearScreen();
        // Without a question the scripted key must stay unread.
        ScriptKey(c.key == NoQuestion ? uint16_t{'y'} : c.key);
        EXPECT_EQ(CheckStartingPos(), c.result) << c.name;
        EXPECT_EQ(RecordedToneCount(), c.beeps) << c.name;
        // Each warning tone must have a frequency of 640. The loop does nothing for the cases that
        // expect silence.
        for (int32_t i = 0; i < RecordedToneCount(); i++)
            EXPECT_EQ(RecordedTone(i).freq, 640) << c.name;
        if (c.key == NoQuestion) {
            // The 'y' scripted above is still waiting, which proves that no prompt read it, and
            // the black screen proves that none was drawn.
            EXPECT_EQ(ScriptEventsLeft(), 1) << c.name << ": asked a question";
            EXPECT_EQ(CountPixels(0, 0, Width - 1, Height - 1, BLACK), int32_t{Width} * Height) << c.name;
            continue;
        }
        // The single scripted key was used up, so the question was really put.
        EXPECT_EQ(ScriptEventsLeft(), 0) << c.name;
        // The prompt is still on the screen after the check returns, so it can be copied now. It
        // has to be saved before the screen is cleared for the expected one.
        std::vector<uint8_t> asked = WholeScreen();
        ClearScreen();
        // Confirm waits for an answer, so it needs a key of its own. Its return value is ignored
        // because just the drawing matters here.
        ScriptKey('n');
        Confirm(-1, -1, c.prompt1.c_str(), c.prompt2);
        // The vectors are compared inside EXPECT_TRUE so that a failure prints the expected
        // question and not two lists of 307200 bytes.
        EXPECT_TRUE(asked == WholeScreen()) << c.name << ": the question was not \"" << c.prompt1 << "\"";
    }
}

TEST_F(StartingPositions, ThingsOnDiskAreReadBack)
{
    PrivateSwapDir swapdir;
    // This is a complete set, four players and four DeathMatch starts, so the check has nothing to
    // ask if it can see the things.
    for (int16_t type : {1, 2, 3, 4, 11, 11, 11, 11})
        AddThing(0, 0, type);
    SwapOutLevel();
    // The level holds nothing but things, so one array goes to disk here, compared with five for a
    // full level.
    ASSERT_EQ(ArraysSwappedOut(), 1);
    ScriptKey('y');
    EXPECT_EQ(CheckStartingPos(), 1);
    // The key is still unread and the result was 1. Had the check seen an empty level, it would
    // have asked about player 1 and used the key.
    EXPECT_EQ(ScriptEventsLeft(), 1);
    // The previous check may have left the things in any state, so they are requested before one
    // of them is changed directly.
    ObjectsNeeded(OBJTYPE_THING, 0);
    // Index 3 is the start of player 4, and type 7 is none of the start types.
    Things[3].type = 7;
    ClearScript();
    // Swapping out again makes the second check depend on the changed record having been written
    // to disk and read back.
    SwapOutLevel();
    ScriptKey('y');
    // Now the question about player 4 appears, and 'y' sends the user back to the editor, hence 0.
    EXPECT_EQ(CheckStartingPos(), 0) << "player 4's start is gone";
    EXPECT_EQ(ScriptEventsLeft(), 0);
}

// With a port target the LineDef panel shows a generalized type's category and
// trigger (when the target plays it) and the sector panel a type's Doom part and set parts, its box widened
// to hold them; the vanilla target, and values the target gives no meaning, keep
// the unknown names.
TEST_F(Panels, PortTargetsNameGeneralizedTypesAndSectorParts)
{
    BuildTwoRooms();
    struct LineCase {
        GameTarget target;
        int16_t type;
        const char* line;
    };
    // The category comes from the range the number falls in and the trigger from its lowest three
    // bits: 0 to 6 give W1, WR, S1, SR, G1, GR and D1. So 0x3C03, which is 15363, is a door with
    // trigger 3, SR. The value 0x2F7F lies one below the first generalized type, 0x2F80, and stays
    // unknown.
    const LineCase lines[] = {
        {TARGET_BOOM, 0x3C03, "Type: 15363 Door SR"},
        {TARGET_MBF, 0x6000, "Type: 24576 Floor W1"},
        {TARGET_MBF21, 0x3401, "Type: 13313 Lift WR"},
        {TARGET_BOOM, 0x3802, "Type: 14338 Locked door S1"},
        {TARGET_BOOM, 0x3004, "Type: 12292 Stairs G1"},
        {TARGET_BOOM, 0x2F86, "Type: 12166 Crusher D1"},
        {TARGET_BOOM, 0x4005, "Type: 16389 Ceiling GR"},
        {TARGET_BOOM, 1, "Type:   1 DR Door"},
        {TARGET_VANILLA, 0x3C03, "Type: 15363 ?? UNKNOWN"},
        {TARGET_BOOM, 0x2F7F, "Type: 12159 ?? UNKNOWN"},
        // Walk-over crushers do nothing before MBF21.
        {TARGET_MBF, 0x2F81, "Type: 12161 ?? UNKNOWN"},
        {TARGET_MBF21, 0x2F81, "Type: 12161 Crusher WR"},
    };
    for (const LineCase& c : lines) {
        // The target is assigned directly and stays set after the loop. TearDown puts vanilla
        // back.
        Target = c.target;
        LineDefs[2].type = c.type;
        Show(OBJTYPE_LINEDEF, 2);
        EXPECT_TRUE(ShowsText(5, 386 + 30, c.line, BLACK, LIGHTGRAY)) << c.line;
    }
    struct SectorCase {
        GameTarget target;
        int16_t special;
        std::string line;
    };
    // The expected name is the Doom part followed by the parts that are set. For Boom, 193 is 1 +
    // 64 + 128: type 1, 10 damage and secret. With bit 4096 MBF21 reads the damage bits
    // differently, so 32 becomes a kill. MBF gives 4096 no meaning, and 41 combines type 9 with a
    // damage part, so both keep the unknown name.
    const SectorCase sectors[] = {
        {TARGET_BOOM, 1 + 128 + 64, std::string("Type: 193        ") + GetSectorTypeName(1) + " +secret +10 dmg"},
        {TARGET_MBF21, 8192 + 4096 + 32 + 256,
         std::string("Type: 12576        ") + GetSectorTypeName(0) + " +kill +friction +kill mons"},
        {TARGET_BOOM, 9, "Type:   9        Secret"},
        {TARGET_VANILLA, 1 + 128 + 64, "Type: 193        DO NOT USE!"},
        {TARGET_MBF, 4096, "Type: 4096        DO NOT USE!"},
        {TARGET_BOOM, 9 + 32, "Type:  41        DO NOT USE!"},
        // Every part set: the name follows the number after one space, on the screen.
        {TARGET_MBF21, 1 + 96 + 128 + 256 + 512 + 4096 + 8192,
         std::string("Type: 13281 ") + GetSectorTypeName(1) + " +secret +kill, s.exit +friction +push +kill mons"},
    };
    for (const SectorCase& c : sectors) {
        Target = c.target;
        Sectors[1].special = c.special;
        Show(OBJTYPE_SECTOR, 1);
        EXPECT_TRUE(ShowsText(5, 376 + 70, c.line, BLACK, LIGHTGRAY)) << c.line;
        // The box is widened when the text needs it: five columns before the text, 8 per character
        // and five after. A line of 30 characters needs 250 and keeps the usual edge at 255, while
        // 31 characters need 258 and move it.
        const auto right = static_cast<int16_t>(std::max<size_t>(255, 10 + 8 * c.line.size()));
        // The edge must stay on the screen, which allows 78 characters (10 + 624 = 634) but not
        // 79. It also keeps the pixel checks below within reach.
        EXPECT_LT(right, Width) << c.line;
        // Three pixels pin the widened edge: dark grey on it, filling three columns before it, and
        // no filling one column after it. A box that is too narrow or too wide fails at least one
        // of them.
        EXPECT_EQ(GetPixel(right, 376 + 10), DARKGRAY) << c.line << ": right edge";
        EXPECT_EQ(GetPixel(static_cast<int16_t>(right - 3), 376 + 10), LIGHTGRAY) << c.line << ": inside";
        EXPECT_NE(GetPixel(static_cast<int16_t>(right + 1), 376 + 10), LIGHTGRAY) << c.line << ": outside";
    }
}

}  // namespace
