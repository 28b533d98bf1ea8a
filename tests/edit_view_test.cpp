// The map view offscreen: the status line and menu bar texts, the grid, the
// colours of lines and things in each edit mode, the zoom ladder, centring on
// objects with GoToObject, and the help panel.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "edit.h"
#include "editor_screen.h"
#include "gfx.h"
#include "level_builder.h"
#include "levels.h"
#include "memory.h"
#include "mouse.h"
#include "objects.h"
#include "platform/input.h"
#include "platform/video.h"

namespace {

using EditorView = EditorScreen;

// Turns Scale into the n of 1/n. A third kept as a float does not invert to exactly 3, so half is
// added before the cast cuts the fraction off: about 3 becomes about 3.5 and then 3. The result
// has a meaning for scales up to 1, so the ladder test asks for it only when Scale is below 1.
int ScaleDenominator()
{
    return static_cast<int>(1.0 / Scale + 0.5);
}

// ---------------------------------------------------------------------------
// Status bar and menu bar.

TEST_F(EditorView, StatusLineFormats)
{
    // The two flags go into MadeChanges and MadeMapChanges and decide the mark after the map name:
    // neither gives no mark, the first alone gives *, and the second gives # with or without the
    // first, as the Vertices and Sectors rows show.
    struct StatusCase {
        int16_t mode;
        Bool changes, mapchanges;
        float scale;
        int16_t grid;
        const char* left;
        const char* right;
    };
    // Scales below 1 are written 1/n and the others n/1, so 0.5 reads 1/2 and 2.0 reads 2/1. The
    // last row checks that a denominator which is no power of two still comes out as 21 after the
    // rounding to a float.
    const StatusCase cases[] = {
        {OBJTYPE_THING, 0, 0, 0.5f, 0, "Editing Things on MAP01", "Scale: 1/2  Grid: 0"},
        {OBJTYPE_LINEDEF, 1, 0, 2.0f, 64, "Editing LineDefs & SideDefs on MAP01 *", "Scale: 2/1  Grid: 64"},
        {OBJTYPE_VERTEX, 1, 1, 0.125f, 8, "Editing Vertices on MAP01 #", "Scale: 1/8  Grid: 8"},
        {OBJTYPE_SECTOR, 0, 1, 4.0f, 256, "Editing Sectors on MAP01 #", "Scale: 4/1  Grid: 256"},
        {OBJTYPE_THING, 0, 0, static_cast<float>(1.0 / 21), 16, "Editing Things on MAP01", "Scale: 1/21  Grid: 16"},
    };
    // The budget is set relative to what is in use at this moment, so the free figure is exactly
    // 100000 whatever the fixture has allocated before. A fixed budget would make the expected
    // text depend on the platform's allocations.
    SetHeapBudget(HeapInUse() + 100000);
    for (const StatusCase& c : cases) {
        MadeChanges = c.changes;
        MadeMapChanges = c.mapchanges;
        Scale = c.scale;
        // The third argument leaves the grid lines undrawn, yet the status line still names the
        // grid size: a hidden grid of 64 reads "Grid: 64".
        DrawMap(c.mode, c.grid, 0);
        const int16_t y = ScrMaxY - 8;
        EXPECT_TRUE(ShowsText(5, y, c.left, BLACK, LIGHTGRAY)) << c.left;
        EXPECT_TRUE(ShowsText(ScrMaxX - 176, y, c.right, BLACK, LIGHTGRAY)) << c.right;
        // In LineDefs mode the figure starts 40 pixels further right to clear the longest text on
        // the left. That text has 38 characters, so it covers 5 + 38 * 8 = 309 pixels from the
        // left edge, and with ScrCenterX at 319 the figure starts at 319 - 10 = 309, just behind
        // it.
        const int16_t memx = c.mode == OBJTYPE_LINEDEF ? ScrCenterX - 10 : ScrCenterX - 50;
        EXPECT_TRUE(ShowsText(memx, y, "Free mem: 100000", BLACK, LIGHTGRAY)) << c.left;
    }
    // The budget is global state and outlives the test, so it is set back to 0 before the next
    // test allocates anything.
    SetHeapBudget(0);
}

// A port target's name takes the place of "Editing", so the longest line still
// ends before the free memory figure.
TEST_F(EditorView, StatusLineNamesAPortTarget)
{
    // Both change flags are set for these rows, so each text ends in #. The vanilla row has no
    // name of its own to show and keeps "Editing".
    struct TargetCase {
        GameTarget target;
        int16_t mode;
        const char* left;
    };
    const TargetCase cases[] = {
        {TARGET_BOOM, OBJTYPE_THING, "Boom Things on MAP01 #"},
        {TARGET_MBF, OBJTYPE_VERTEX, "MBF Vertices on MAP01 #"},
        {TARGET_MBF21, OBJTYPE_LINEDEF, "MBF21 LineDefs & SideDefs on MAP01 #"},
        {TARGET_VANILLA, OBJTYPE_LINEDEF, "Editing LineDefs & SideDefs on MAP01 #"},
    };
    // Target is global and is put back at the end. The checks in between are EXPECT and not
    // ASSERT, so a failing row does not leave the function before the restore.
    const GameTarget saved = Target;
    SetHeapBudget(HeapInUse() + 100000);
    MadeChanges = 1;
    MadeMapChanges = 1;
    Scale = 1.0f;
    for (const TargetCase& c : cases) {
        Target = c.target;
        DrawMap(c.mode, 64, 0);
        const int16_t y = ScrMaxY - 8;
        EXPECT_TRUE(ShowsText(5, y, c.left, BLACK, LIGHTGRAY)) << c.left;
        const int16_t memx = c.mode == OBJTYPE_LINEDEF ? ScrCenterX - 10 : ScrCenterX - 50;
        EXPECT_TRUE(ShowsText(memx, y, "Free mem: 100000", BLACK, LIGHTGRAY)) << c.left;
    }
    SetHeapBudget(0);
    Target = saved;
}

// The pairs sit on both sides of the two limits: 50000 is still black and 49999 red, 20000 is
// still red and 19999 light red. A comparison that is off by one in DrawMap shows up in exactly
// one of these rows.
TEST_F(EditorView, FreeMemoryColourFollowsTheFigure)
{
    struct MemoryCase {
        uint32_t free;
        int16_t color;
    };
    const MemoryCase cases[] = {
        {50000, BLACK}, {49999, RED}, {20000, RED}, {19999, LIGHTRED}, {1000, LIGHTRED},
    };
    for (const MemoryCase& c : cases) {
        // The budget is worked out again for each row from the current use, so the number drawn is
        // the row's own figure to the byte.
        SetHeapBudget(HeapInUse() + c.free);
        DrawMap(OBJTYPE_THING, 0, 0);
        const std::string text = "Free mem: " + std::to_string(c.free);
        EXPECT_TRUE(ShowsText(ScrCenterX - 50, ScrMaxY - 8, text, c.color, LIGHTGRAY)) << c.free;
    }
    SetHeapBudget(0);
}

// Map y grows upwards and screen rows downwards, so height ScrCenterY - ScrMaxY + 5 lands on row
// ScrMaxY - 5. With a centre row of 239 and a last row of 479 that is y = -235 and row 474. The
// same pixel is read twice: bar colour while the info bar is shown, line colour once it is hidden.
TEST_F(EditorView, StatusBarOnlyWithInfoShown)
{
    // A horizontal line 5 pixels above the bottom edge of the screen.
    const int16_t v0 = AddVertex(-200, static_cast<int16_t>(ScrCenterY - ScrMaxY + 5));
    const int16_t v1 = AddVertex(200, static_cast<int16_t>(ScrCenterY - ScrMaxY + 5));
    AddLineDef(v0, v1, -1, -1);
    InfoShown = 1;
    DrawMap(OBJTYPE_THING, 0, 0);
    // The limit is well below the area of these ten full rows because the texts on the bar take
    // pixels in other colours. It only has to show that a bar is there.
    EXPECT_GT(CountPixels(0, ScrMaxY - 10, ScrMaxX, ScrMaxY - 1, LIGHTGRAY), 5000);
    EXPECT_EQ(GetPixel(ScrCenterX, ScrMaxY - 5), LIGHTGRAY) << "status bar over the line";
    InfoShown = 0;
    DrawMap(OBJTYPE_THING, 0, 0);
    // The count covers all twelve rows that the bar could use. It can be exactly zero because the
    // one map line crossing them is drawn WHITE in Things mode and adds no LIGHTGRAY.
    EXPECT_EQ(CountPixels(0, ScrMaxY - 11, ScrMaxX, ScrMaxY, LIGHTGRAY), 0) << "no status bar";
    EXPECT_EQ(GetPixel(ScrCenterX, ScrMaxY - 5), WHITE) << "the map shows at the bottom";
}

// `over` written 2 pixels below `text`, as the menu bar underlines its letters.
std::vector<uint8_t> UnderlinedText(const std::string& text, const std::string& under, int16_t color, int16_t back)
{
    // A character cell is 8 pixels wide, and the bar filled below is 10 rows high, so the text and
    // the underscores two rows lower both fit into the returned picture. The drawing goes to row
    // 100 of the real screen, away from the menu bar at the top that it is compared with.
    const int16_t w = static_cast<int16_t>(text.size() * 8);
    const int16_t y = 100;
    SetFillColor(back);
    FillBar(0, y, static_cast<int16_t>(w - 1), y + 9);
    SetDrawColor(color);
    DrawText(0, y, text.c_str());
    DrawText(0, y + 2, under.c_str());
    return Snapshot(0, y, w, 10);
}

TEST_F(EditorView, MenuBarShowsMenusWithTheirShortcutsUnderlined)
{
    const std::string menus = "File  Edit  Search  Modes  Misc  Objects  Check";
    // The underscores must stay in step with the names above, character by character. Most stand
    // under a first letter, but the one for Misc is at position 28 while the name starts at 27: M
    // is taken by Modes, so the i is underlined.
    const std::string under = "_     _     _       _       _    _        _    ";
    DrawMap(OBJTYPE_THING, 0, 0);
    // Both pictures start at row 4 and are 10 rows high, the same size that UnderlinedText
    // returns, so the vectors can be compared whole. The one for Help is 32 pixels wide, which is
    // four characters.
    const std::vector<uint8_t> bar = Snapshot(20, 4, static_cast<int16_t>(menus.size() * 8), 10);
    const std::vector<uint8_t> help = Snapshot(ScrMaxX - 45, 4, 32, 10);
    EXPECT_EQ(bar, UnderlinedText(menus, under, WHITE, LIGHTGRAY));
    EXPECT_EQ(help, UnderlinedText("Help", "_   ", WHITE, LIGHTGRAY));
    // The bar covers rows 0 to 16: its top left corner has the light edge and its bottom right
    // corner the dark one. The map therefore starts at row 17, the number used by the tests below.
    EXPECT_EQ(GetPixel(0, 0), WHITE) << "raised box";
    EXPECT_EQ(GetPixel(ScrMaxX, 16), DARKGRAY) << "raised box";
}

// ---------------------------------------------------------------------------
// Grid and colours.

TEST_F(EditorView, GridOf64AtQuarterScaleEvery16Pixels)
{
    Scale = 0.25f;
    DrawMap(OBJTYPE_THING, 64, 1);
    // Map x = 0 is at screen x 319; the strip of rows 17 to 19 just below the
    // menu bar holds the vertical lines only.
    for (int16_t y = 17; y <= 19; y++)
        for (int16_t x = 0; x <= ScrMaxX; x++)
            EXPECT_EQ(GetPixel(x, y), (x % 16 == 15) ? BLUE : BLACK) << x << "," << y;
    // Horizontal lines every 16 rows through map y = 0 at row 239.
    for (int16_t y = 20; y < ScrMaxY - 11; y++)
        EXPECT_EQ(GetPixel(100, y), (y % 16 == 239 % 16) ? BLUE : BLACK) << y;
    DrawMap(OBJTYPE_THING, 64, 0);
    EXPECT_EQ(CountPixels(0, 17, ScrMaxX, ScrMaxY - 12, BLUE), 0) << "grid hidden";
}

// Finds the grid lines by their colour and then checks that each one runs to both edges of the map
// area. With the info bar hidden that area reaches from row 17 to ScrMaxY. The origin x of 10 is
// no multiple of the grid size, so the columns are not simply mirrored about the centre.
TEST_F(EditorView, GridLinesReachEveryEdgeOfTheScreen)
{
    InfoShown = 0;
    for (float scale : {0.25f, 0.5f, 1.0f}) {
        OrigX = 10;
        OrigY = 16;
        Scale = scale;
        DrawMap(OBJTYPE_THING, 32, 1);
        int32_t rows = 0;
        for (int16_t y = 17; y <= ScrMaxY; y++) {
            // Two neighbouring pixels are needed to call a row a grid line. The closest lines are
            // 32 * 0.25 = 8 pixels apart, so a vertical line can colour one of the two but not
            // both. The column search below uses the same rule.
            if (GetPixel(100, y) != BLUE || GetPixel(101, y) != BLUE)
                continue;
            rows++;
            EXPECT_EQ(GetPixel(0, y), BLUE) << scale << ": row " << y;
            EXPECT_EQ(GetPixel(ScrMaxX, y), BLUE) << scale << ": row " << y;
        }
        int32_t columns = 0;
        for (int16_t x = 0; x <= ScrMaxX; x++) {
            if (GetPixel(x, 100) != BLUE || GetPixel(x, 101) != BLUE)
                continue;
            columns++;
            EXPECT_EQ(GetPixel(x, 17), BLUE) << scale << ": column " << x;
            EXPECT_EQ(GetPixel(x, ScrMaxY), BLUE) << scale << ": column " << x;
        }
        // The lower limits come from the widest spacing, 32 pixels at scale 1: the 463 map rows
        // hold at least 14 lines, and the width at least 19. Without these counts the loops would
        // also pass when no grid was drawn at all.
        EXPECT_GE(rows, 14) << scale;
        EXPECT_GE(columns, 19) << scale;
    }
}

// Adds a horizontal linedef at map height y from x -100 to 100.
int16_t AddLine(int16_t y, int16_t sidedef1, int16_t sidedef2, int16_t flags, int16_t type, int16_t tag)
{
    // Two new vertices are made for the line, so no line shares an end with another and the vertex
    // numbers grow by two with each call.
    const int16_t v0 = AddVertex(-100, y);
    const int16_t v1 = AddVertex(100, y);
    const int16_t ld = AddLineDef(v0, v1, sidedef1, sidedef2, tag);
    // Flags and type are no arguments of AddLineDef here, so they are written afterwards and
    // replace whatever it stored.
    LineDefs[ld].flags = flags;
    LineDefs[ld].type = type;
    return ld;
}

int16_t AddSpecialSector(int16_t tag, int16_t special)
{
    const int16_t s = AddSector(0, 128, tag);
    Sectors[s].special = special;
    return s;
}

// In Things mode flag 1 alone decides between WHITE and LIGHTGRAY. LineDefs mode adds a colour for
// a type, for a tag and for both together. Sectors mode looks at the sectors behind the sides, and
// where the two differ the second side decides: tagged then special gives LIGHTCYAN, the other way
// round LIGHTGREEN. Vertices mode draws each of these lines in LIGHTGRAY.
TEST_F(EditorView, LineColoursByEditMode)
{
    const int16_t plain = AddSpecialSector(0, 0);
    const int16_t tagged = AddSpecialSector(3, 0);
    const int16_t special = AddSpecialSector(0, 9);
    struct LineCase {
        // A value of -1 differs from -2: the sidedef is then created and its sector reference is
        // -1, which turns the line LIGHTRED in Sectors mode.
        int16_t sector1, sector2;  // -2: no sidedef
        int16_t flags, type, tag;
        int16_t things, linedefs, sectors;
    };
    const LineCase cases[] = {
        {plain, -2, 1, 0, 0, WHITE, WHITE, WHITE},
        {plain, plain, 4, 0, 0, LIGHTGRAY, LIGHTGRAY, LIGHTGRAY},
        {plain, -2, 1, 1, 5, WHITE, LIGHTMAGENTA, WHITE},
        {plain, -2, 0, 1, 0, LIGHTGRAY, LIGHTGREEN, LIGHTGRAY},
        {plain, -2, 0, 0, 5, LIGHTGRAY, LIGHTRED, LIGHTGRAY},
        {tagged, special, 4, 0, 0, LIGHTGRAY, LIGHTGRAY, LIGHTCYAN},
        {special, tagged, 4, 0, 0, LIGHTGRAY, LIGHTGRAY, LIGHTGREEN},
        {tagged, -2, 1, 0, 0, WHITE, WHITE, LIGHTGREEN},
        {special, plain, 4, 0, 0, LIGHTGRAY, LIGHTGRAY, LIGHTCYAN},
        {-2, plain, 4, 0, 0, LIGHTGRAY, LIGHTGRAY, LIGHTRED},
        {-2, tagged, 4, 0, 0, LIGHTGRAY, LIGHTGRAY, LIGHTGREEN},
        {-1, -2, 1, 0, 0, WHITE, WHITE, LIGHTRED},
        {tagged, -1, 4, 0, 0, LIGHTGRAY, LIGHTGRAY, LIGHTRED},
    };
    const int16_t count = static_cast<int16_t>(std::size(cases));
    for (int16_t i = 0; i < count; i++) {
        const LineCase& c = cases[i];
        const int16_t sd1 = c.sector1 == -2 ? -1 : AddSideDef(c.sector1);
        const int16_t sd2 = c.sector2 == -2 ? -1 : AddSideDef(c.sector2);
        // The 13 lines go downwards from height 200 in steps of 30, the last at 200 - 12 * 30 =
        // -160. The reading loop repeats this formula, so both places must change together.
        AddLine(static_cast<int16_t>(200 - i * 30), sd1, sd2, c.flags, c.type, c.tag);
    }
    for (int16_t mode : {OBJTYPE_THING, OBJTYPE_LINEDEF, OBJTYPE_SECTOR, OBJTYPE_VERTEX}) {
        DrawMap(mode, 0, 0);
        for (int16_t i = 0; i < count; i++) {
            const LineCase& c = cases[i];
            const int16_t expected = mode == OBJTYPE_THING     ? c.things
                                     : mode == OBJTYPE_LINEDEF ? c.linedefs
                                     : mode == OBJTYPE_SECTOR  ? c.sectors
                                                               : LIGHTGRAY;
            // Column +50 lies inside a line that runs from -100 to 100 and is clear of its ends
            // and its middle, so the pixel belongs to the plain stroke.
            EXPECT_EQ(GetPixel(ScrCenterX + 50, MapToScreenY(static_cast<int16_t>(200 - i * 30))), expected)
                << "mode " << mode << ", line " << i;
        }
    }
}

TEST_F(EditorView, VerticesAndLineDirectionsInVerticesMode)
{
    const int16_t v0 = AddVertex(-100, 0);
    const int16_t v1 = AddVertex(100, 0);
    AddLineDef(v0, v1, -1, -1);
    DrawMap(OBJTYPE_VERTEX, 0, 0);
    // The X of each vertex reaches 7 map units along both diagonals.
    for (int16_t x : {-100, 100}) {
        const int16_t sx = MapToScreenX(x);
        EXPECT_EQ(GetPixel(sx + 7, ScrCenterY - 7), LIGHTGREEN) << x;
        EXPECT_EQ(GetPixel(sx - 7, ScrCenterY + 7), LIGHTGREEN) << x;
        EXPECT_EQ(GetPixel(sx + 7, ScrCenterY + 7), LIGHTGREEN) << x;
        // Nine pixels out is past the end of the X, which shows that its strokes stop and do not
        // merely pass through the points checked above.
        EXPECT_EQ(GetPixel(sx + 9, ScrCenterY - 9), BLACK) << x;
    }
    // The arrow head at the end vertex: strokes 16 units back and 8 to each side.
    EXPECT_EQ(GetPixel(MapToScreenX(100 - 16), ScrCenterY - 8), LIGHTGRAY);
    EXPECT_EQ(GetPixel(MapToScreenX(100 - 16), ScrCenterY + 8), LIGHTGRAY);
    // A head at one end alone makes the direction of the linedef visible. The start vertex is
    // therefore checked for the same offset and must have nothing there.
    EXPECT_EQ(GetPixel(MapToScreenX(-100 + 16), ScrCenterY - 8), BLACK) << "no head at the start";
    DrawMap(OBJTYPE_THING, 0, 0);
    EXPECT_EQ(GetPixel(MapToScreenX(100 - 16), ScrCenterY - 8), BLACK) << "no head in Things mode";
    EXPECT_EQ(GetPixel(MapToScreenX(100 + 7), ScrCenterY - 7), BLACK) << "no vertex outside Vertices mode";
}

TEST_F(EditorView, ThingsInTheirColoursInThingsModeElseSmallCrosses)
{
    AddThing(0, 0, 1);       // player 1 start: green, radius 16
    AddThing(100, 0, 3004);  // a monster: light red, radius 20
    DrawMap(OBJTYPE_THING, 0, 0);
    // At scale 1 a radius of 16 units is 16 pixels, so the last coloured pixel is at +16 and +17
    // is already background. The monster stands at 100 with radius 20 and ends at 120.
    EXPECT_EQ(GetPixel(ScrCenterX + 16, ScrCenterY), GREEN);
    EXPECT_EQ(GetPixel(ScrCenterX, ScrCenterY - 16), GREEN) << "circle and cross";
    EXPECT_EQ(GetPixel(ScrCenterX + 17, ScrCenterY), BLACK);
    EXPECT_EQ(GetPixel(ScrCenterX + 120, ScrCenterY), LIGHTRED);
    EXPECT_EQ(GetPixel(ScrCenterX + 100, ScrCenterY + 20), LIGHTRED);
    for (int16_t mode : {OBJTYPE_LINEDEF, OBJTYPE_VERTEX, OBJTYPE_SECTOR}) {
        DrawMap(mode, 0, 0);
        // Outside Things mode the cross reaches 7 pixels whatever the type. The monster with its
        // larger radius ends at 100 + 7 too, and the circle of radius 16 is gone.
        EXPECT_EQ(GetPixel(ScrCenterX + 7, ScrCenterY), LIGHTGRAY) << mode;
        EXPECT_EQ(GetPixel(ScrCenterX, ScrCenterY + 7), LIGHTGRAY) << mode;
        EXPECT_EQ(GetPixel(ScrCenterX + 8, ScrCenterY), BLACK) << mode;
        EXPECT_EQ(GetPixel(ScrCenterX, ScrCenterY - 16), BLACK) << mode;
        EXPECT_EQ(GetPixel(ScrCenterX + 107, ScrCenterY), LIGHTGRAY) << mode;
    }
}

// ---------------------------------------------------------------------------
// The map's part of the screen.

// Highlights with their side ticks, and the ruler pointer, are drawn over the
// map only: the menu bar and the status bar stay as DrawMap left them, the map
// rows between them change, and drawing again (exclusive-or) restores them.
// With the info bar hidden the map reaches the bottom of the screen.
TEST_F(EditorView, HighlightsAndRulersStayOffTheMenuBarAndTheStatusBar)
{
    // A line from well above the screen to well below it, a thing and a vertex
    // on each bar; the pointer on the menu bar, its rulers reaching both bars.
    const int16_t top = static_cast<int16_t>(ScrCenterY + 4);
    // On the screen this height is row ScrMaxY - 4, inside the status bar.
    const int16_t bottom = static_cast<int16_t>(ScrCenterY - ScrMaxY + 4);
    const int16_t sector = AddSector();
    // The order in which C++ evaluates the two AddVertex arguments is open, so either end may
    // become vertex 0. The cases rely on less: the ends take 0 and 1, and the vertices added later
    // are 2 and 3.
    AddLineDef(AddVertex(0, static_cast<int16_t>(top + 300)), AddVertex(0, static_cast<int16_t>(bottom - 300)),
               AddSideDef(sector), -1, 0);
    AddThing(100, top);
    AddThing(-100, bottom);
    AddVertex(200, top);
    AddVertex(-200, bottom);
    // The drawing steps are lambdas without captures, which convert to plain function pointers.
    // They name their objects by number and so depend on the order of the Add calls above.
    struct HighlightCase {
        const char* what;
        void (*draw)();
    };
    const HighlightCase cases[] = {
        {"a linedef and its tick", [] { HighlightObject(OBJTYPE_LINEDEF, 0, YELLOW); }},
        {"the sector of the linedef", [] { HighlightObject(OBJTYPE_SECTOR, 0, YELLOW); }},
        {"things", [] { HighlightObject(OBJTYPE_THING, 0, YELLOW); HighlightObject(OBJTYPE_THING, 1, GREEN); }},
        {"vertices", [] { HighlightObject(OBJTYPE_VERTEX, 2, YELLOW); HighlightObject(OBJTYPE_VERTEX, 3, GREEN); }},
        {"the rulers", [] { PointerX = ScrCenterX; PointerY = 8; DrawPointer(1); }},
    };
    // Twelve rows belong to the status bar, from ScrMaxY - 11 to ScrMaxY. The three pictures taken
    // below split the screen into rows 0 to 16, the map rows and these twelve without a gap.
    const int16_t statusTop = static_cast<int16_t>(ScrMaxY - 11);
    for (Bool info : {1, 0}) {
        InfoShown = info;
        for (const HighlightCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (info ? "" : ", info bar hidden"));
            // A fresh map is drawn for each case, so the pictures hold nothing of the case before.
            // They must be taken between this call and the first c.draw().
            DrawMap(OBJTYPE_LINEDEF, 0, 0);
            const auto menubar = Snapshot(0, 0, ScrMaxX + 1, 17);
            const auto map = Snapshot(0, 17, ScrMaxX + 1, static_cast<int16_t>(statusTop - 17));
            const auto bottomRows = Snapshot(0, statusTop, ScrMaxX + 1, 12);
            c.draw();
            EXPECT_EQ(Snapshot(0, 0, ScrMaxX + 1, 17), menubar);
            EXPECT_NE(Snapshot(0, 17, ScrMaxX + 1, static_cast<int16_t>(statusTop - 17)), map);
            if (info)
                EXPECT_EQ(Snapshot(0, statusTop, ScrMaxX + 1, 12), bottomRows);
            else
                EXPECT_NE(Snapshot(0, statusTop, ScrMaxX + 1, 12), bottomRows);
            // The second call must run with the same pointer position and colours as the first, or
            // the exclusive-or would not cancel out. Each lambda sets what it needs itself, so
            // calling it twice is enough.
            c.draw();
            EXPECT_EQ(Snapshot(0, 17, ScrMaxX + 1, static_cast<int16_t>(statusTop - 17)), map);
            EXPECT_EQ(Snapshot(0, statusTop, ScrMaxX + 1, 12), bottomRows);
        }
    }
}

// ---------------------------------------------------------------------------
// The zoom ladder and centring.

TEST_F(EditorView, ZoomLadderSteps)
{
    // Four steps in from 1/3 cross the change of rule at 1: below it the denominator falls by one,
    // above it the scale doubles. The four steps out come back by the same rungs and end at 1/3
    // again.
    Scale = static_cast<float>(1.0 / 3);
    std::vector<std::string> in;
    for (int i = 0; i < 4; i++) {
        ZoomIn();
        in.push_back(Scale < 1 ? "1/" + std::to_string(ScaleDenominator()) : std::to_string(Scale));
    }
    EXPECT_EQ(in, (std::vector<std::string>{"1/2", std::to_string(1.0f), std::to_string(2.0f), std::to_string(4.0f)}));
    std::vector<int> out;
    for (int i = 0; i < 4; i++) {
        ZoomOut();
        // Fractions are stored as negative denominators so that one list of whole numbers holds
        // both kinds: -2 stands for 1/2 and 2 for a scale of two.
        out.push_back(Scale < 1 ? -ScaleDenominator() : static_cast<int>(Scale));
    }
    EXPECT_EQ(out, (std::vector<int>{2, 1, -2, -3}));
}

TEST_F(EditorView, CenterMapAroundCoordsPutsThePointerAtTheCentre)
{
    // The pointer starts away from the centre, so the checks below cannot pass by chance.
    PointerX = 5;
    PointerY = 7;
    CenterMapAroundCoords(-300, 1200);
    EXPECT_EQ(OrigX, -300);
    EXPECT_EQ(OrigY, 1200);
    EXPECT_EQ(PointerX, ScrCenterX);
    EXPECT_EQ(PointerY, ScrCenterY);
}

TEST_F(EditorView, GoToObjectZoomsUntilTheObjectIsPicked)
{
    // The expected scales fit a pick box that reaches 4 screen pixels each way. At 1/8 that is 32
    // units and still takes in a neighbour 30 away, at 1/7 it is 28 and does not. For 20 units the
    // box must shrink to 16, at 1/4. A neighbour on the same spot cannot be separated at all, and
    // the zoom ends at 4.
    struct GoCase {
        const char* what;
        int16_t neighbourDx;  // another, lower-numbered thing this far west; 0 for none
        double startScale;
        double endScale;
    };
    const GoCase cases[] = {
        {"lone thing", 0, 1.0 / 8, 1.0 / 8},
        {"neighbour 20 units away: at 1/5 the box still reaches it", 20, 1.0 / 8, 1.0 / 4},
        {"neighbour 22 units away", 22, 1.0 / 8, 1.0 / 5},
        {"neighbour 30 units away", 30, 1.0 / 8, 1.0 / 7},
        {"neighbour 22 units away, close already", 22, 1.0 / 2, 1.0 / 2},
        {"neighbour at the same place", -1, 1.0 / 8, 4},
    };
    for (const GoCase& c : cases) {
        ClearLevel();
        if (c.neighbourDx > 0)
            AddThing(static_cast<int16_t>(1000 - c.neighbourDx), 500);
        else if (c.neighbourDx < 0)
            AddThing(1000, 500);
        // The neighbour must be added before the target to get the lower number, since the zoom is
        // needed where the pick would otherwise return the neighbour. This third thing is out of
        // reach of the box at each scale used.
        AddThing(-3000, -3000);
        const int16_t target = AddThing(1000, 500);
        Scale = static_cast<float>(c.startScale);
        GoToObject(OBJTYPE_THING, target);
        EXPECT_EQ(OrigX, 1000) << c.what;
        EXPECT_EQ(OrigY, 500) << c.what;
        EXPECT_EQ(PointerX, ScrCenterX) << c.what;
        EXPECT_EQ(PointerY, ScrCenterY) << c.what;
        EXPECT_NEAR(Scale, c.endScale, 1e-6) << c.what;
    }
}

TEST_F(EditorView, GoToObjectMovesTheMousePointer)
{
    // With the scripted mouse the position can be set and read back here. It starts at (3, 4)
    // together with PointerX and PointerY, so the test sees whether GoToObject moves the mouse as
    // well as the editor's own pointer.
    UseScriptedMouse();
    AddThing(10, 10);
    PointerX = 3;
    PointerY = 4;
    SetMouseCoords(3, 4);
    GoToObject(OBJTYPE_THING, 0);
    int16_t x = 0, y = 0;
    GetMouseCoords(&x, &y, nullptr);
    EXPECT_EQ(x, ScrCenterX);
    EXPECT_EQ(y, ScrCenterY);
}

TEST_F(EditorView, GoToObjectOnARingSectorCentresJustInsideIt)
{
    // Sector 0 is the ring between (0,0)-(256,256) and the inner room
    // (64,64)-(192,192); its mean position (128,128) lies in sector 1.
    BuildRoomInRoom();
    Scale = 0.125f;
    GoToObject(OBJTYPE_SECTOR, 0);
    // Its first linedef runs from (0,0) to (0,256): midpoint (0,128), offset
    // (128,0) to the sector's position, d = 128 / 7 = 18.
    EXPECT_EQ(OrigX, 7);
    // The step from the midpoint is the offset divided by d: 128 / 18 gives 7 in whole numbers and
    // 0 / 18 gives 0, so the point is (0 + 7, 128 + 0), just inside the ring.
    EXPECT_EQ(OrigY, 128);
    EXPECT_FLOAT_EQ(Scale, 0.125f) << "the scale is restored";
    // A box of no size at the new origin must pick the ring. This is the point of the detour,
    // since the mean position would pick the inner room.
    EXPECT_EQ(GetCurObject(OBJTYPE_SECTOR, OrigX, OrigY, OrigX, OrigY), 0);

    Scale = 0.125f;
    // The mean position of the inner room lies in the room itself, so the map is centred there
    // without a step from a linedef.
    GoToObject(OBJTYPE_SECTOR, 1);
    EXPECT_EQ(OrigX, 128);
    EXPECT_EQ(OrigY, 128);
    EXPECT_FLOAT_EQ(Scale, 0.125f) << "the inner room is picked at once";
}

// ---------------------------------------------------------------------------
// Help.

TEST_F(EditorView, HelpPanelTextsFollowModeScaleGridAndButtons)
{
    // Two things vary here. The line at height 265 is about dragging for things and vertices and
    // about clearing marks for the other two modes, and swap exchanges what the left and the
    // middle button do.
    struct HelpCase {
        int16_t mode;
        Bool swap;
        const char* title;
        const char* modeline;
        const char* left;
        const char* middle;
    };
    const HelpCase cases[] = {
        {OBJTYPE_THING, 0, "- Things Editor -", "D     - Toggle drag mode", "Left  - Mark/unmark the current object",
         "Middle- Edit the current/selected object(s)"},
        {OBJTYPE_VERTEX, 1, "- Vertices Editor -", "D     - Toggle drag mode",
         "Left  - Edit the current/selected object(s)", "Middle- Mark/unmark the current object."},
        {OBJTYPE_LINEDEF, 0, "- LineDefs & SideDefs Editor -", "C     - Clear all marks and redraw map",
         "Left  - Mark/unmark the current object", "Middle- Edit the current/selected object(s)"},
        {OBJTYPE_SECTOR, 1, "- Sectors Editor -", "C     - Clear all marks and redraw map",
         "Left  - Edit the current/selected object(s)", "Middle- Mark/unmark the current object."},
    };
    Scale = 0.125f;
    for (const HelpCase& c : cases) {
        SwapButtons = c.swap;
        ClearScreen();
        // The key has to be queued before the call, because DisplayHelp waits for one before it
        // returns. The count after it shows that exactly this key was taken.
        ScriptKey(' ');
        DisplayHelp(c.mode, 32);
        EXPECT_EQ(ScriptEventsLeft(), 0) << "one key read";
        const std::string title = c.title;
        // The title is centred: each character more than 11 moves its start 4 pixels to the left.
        // "- Things Editor -" has 17 characters and starts at 269 - 4 * 6 = 245. The sizes are
        // unsigned, so a title shorter than 11 characters would not work in this formula.
        const int16_t titlex = static_cast<int16_t>(269 - 4 * (title.size() - 11));
        EXPECT_TRUE(ShowsText(237, 70, "KRO", LIGHTCYAN, LIGHTGRAY)) << c.title;
        EXPECT_TRUE(ShowsText(titlex, 82, title, LIGHTCYAN, LIGHTGRAY)) << c.title;
        EXPECT_TRUE(ShowsText(147, 110, "Use the mouse or the cursor keys to move", BLACK, LIGHTGRAY));
        EXPECT_TRUE(ShowsText(147, 165, "Q     - Quit, saving changes", BLACK, LIGHTGRAY));
        // The 8 is the denominator of the scale 0.125 set above, and the 32 in the next line is
        // the grid size passed to DisplayHelp.
        EXPECT_TRUE(ShowsText(147, 205, "+/-   - Change the map scale (current: 8)", BLACK, LIGHTGRAY));
        EXPECT_TRUE(ShowsText(147, 215, "G     - Change the grid scale (cur.: 32)", BLACK, LIGHTGRAY));
        EXPECT_TRUE(ShowsText(147, 265, c.modeline, BLACK, LIGHTGRAY)) << c.title;
        EXPECT_TRUE(ShowsText(147, 295, "Enter - Edit the current/selected object(s)", BLACK, LIGHTGRAY));
        EXPECT_TRUE(ShowsText(147, 305, "Ctrl+C/X/V - Copy, cut, paste objects", BLACK, LIGHTGRAY));
        EXPECT_TRUE(ShowsText(147, 315, "F6    - Draw lines (Esc cancels)", BLACK, LIGHTGRAY));
        EXPECT_TRUE(ShowsText(147, 325, "F9    - Shapes; insert, save prefabs", BLACK, LIGHTGRAY));
        EXPECT_TRUE(ShowsText(147, 340, "Mouse buttons:", BLACK, LIGHTGRAY));
        EXPECT_TRUE(ShowsText(147, 355, c.left, BLACK, LIGHTGRAY)) << c.title;
        EXPECT_TRUE(ShowsText(147, 365, c.middle, BLACK, LIGHTGRAY)) << c.title;
        EXPECT_TRUE(ShowsText(147, 375, "Right - Drag the current/selected object(s)", BLACK, LIGHTGRAY));
        EXPECT_TRUE(ShowsText(147, 390, "Please read KRO.TXT for more information", BLACK, LIGHTGRAY));
        EXPECT_TRUE(ShowsText(147, 410, "Press any key to return to the editor...", YELLOW, LIGHTGRAY));
        EXPECT_EQ(GetPixel(137, 50), WHITE);
        EXPECT_EQ(GetPixel(501, 425), DARKGRAY);
    }
}

// The line under "Please read KRO.TXT": the folder KRO.TXT was found in, its
// end kept when it is too long for the panel; none when it was not found.
TEST_F(EditorView, HelpPanelNamesTheFolderOfKroTxt)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/share/doc/kro/KRO.TXT", "in /usr/share/doc/kro"},
        {"/home/user/src/kro/build/KRO.TXT", "in /home/user/src/kro/build"},
        {"/opt/a-rather-long-prefix-for-games/share/doc/kro/KRO.TXT", "in ...r-long-prefix-for-games/share/doc/kro"},
        {"", ""},
    };
    // HelpFilePath is a global buffer of OldDoomPathSize bytes. Its text is copied away here and
    // written back at the end, since the loop overwrites it.
    char saved[OldDoomPathSize];
    snprintf(saved, sizeof saved, "%s", HelpFilePath);
    // The line has room for 43 characters, exactly the length of the shortened example. The
    // expected text is filled with blanks to that width, so the check also fails when something
    // stands behind a short name or when a line appears for the empty path. A line longer than 43
    // would make substr throw.
    const std::string blank(43, ' ');
    for (const auto& [path, line] : cases) {
        snprintf(HelpFilePath, OldDoomPathSize, "%s", path);
        ClearScreen();
        ScriptKey(' ');
        DisplayHelp(OBJTYPE_THING, 32);
        EXPECT_TRUE(ShowsText(147, 390, "Please read KRO.TXT for more information", BLACK, LIGHTGRAY));
        const std::string shown = std::string(line) + blank.substr(strlen(line));
        EXPECT_TRUE(ShowsText(147, 400, shown, BLACK, LIGHTGRAY)) << path;
    }
    snprintf(HelpFilePath, OldDoomPathSize, "%s", saved);
}

}  // namespace
