// The level checks offscreen with scripted keys: the reports of each
// verification as logged, the boxes, the repairs with and without questions,
// the sky and height rules, texture names in any case, the editor's keys and
// menu bar opening the checks, and the reports on every Freedoom level.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "edit.h"
#include "editobj.h"
#include "editor_screen.h"
#include "gfx.h"
#include "keys.h"
#include "level_builder.h"
#include "levels.h"
#include "menus.h"
#include "objects.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "swapmem.h"
#include "test_screen.h"

namespace {

// Copies the full 640 by 480 screen, so that what a check drew can be compared pixel by pixel with
// the same boxes drawn directly by the test.
std::vector<uint8_t> WholeScreen()
{
    return Snapshot(0, 0, 640, 480);
}

// Fills an 8-byte name field as the level data holds it: zeros pad a short name, and a name of 8
// or more characters fills the field with no terminator. "-" becomes a dash and seven zeros, while
// "ABCDEFGH" leaves no zero at the end, so a field must be read back with a bound of 8, as Name
// does.
void SetName(char* field, const char* name)
{
    std::memset(field, 0, 8);
    std::memcpy(field, name, std::min<size_t>(std::strlen(name), 8));
}

// The bound of 8 is needed because a full-length name has no terminator; a plain string
// constructor would run on into the bytes after the field.
std::string Name(const char* field)
{
    return std::string(field, strnlen(field, 8));
}

// The check runs with the debug log in a temporary file: every report line is
// logged there after a tab.
class CheckTest : public EditorScreen {
protected:
    // Expert is set to 0 for each test because some tests leave it at 1, and with 1 the repairs
    // are made without asking. Debug is saved before it is switched on, so that TearDown can put
    // the earlier value back.
    void SetUp() override
    {
        EditorScreen::SetUp();
        Expert = 0;
        savedDebug = Debug;
        Debug = 1;
        logfile = std::tmpfile();
        ASSERT_NE(logfile, nullptr);
    }
    // The log is closed first, which also deletes the temporary file, and the global pointer is
    // cleared so that nothing later writes to a closed stream. The base class is torn down last,
    // after this fixture has put its own globals back.
    void TearDown() override
    {
        std::fclose(logfile);
        logfile = nullptr;
        Debug = savedDebug;
        EditorScreen::TearDown();
    }
    // Returns the whole log since the last ClearLog, however often it is called. The flush and
    // rewind come before the reading because the checks write to the same stream. Reading on to
    // EOF matters too: C lets a write follow a read without a seek only when the read met the end
    // of the file, so the next report is appended correctly.
    std::string Log() const
    {
        std::fflush(logfile);
        std::rewind(logfile);
        std::string text;
        for (int c = std::fgetc(logfile); c != EOF; c = std::fgetc(logfile))
            text += static_cast<char>(c);
        return text;
    }
    // The logged report lines, without their tabs.
    std::vector<std::string> Reports() const
    {
        std::vector<std::string> lines;
        const std::string log = Log();
        // Walks the log line by line and keeps the lines that start with a tab. For "\tA\n\n" the
        // first pass finds the newline at 2 and stores "A"; the second starts at 3, sees a newline
        // instead of a tab and stores nothing. The empty line logged for a report without a second
        // line is therefore dropped here, though Log still shows it.
        for (size_t pos = 0; pos < log.size();) {
            size_t end = log.find('\n', pos);
            // A last line without a newline ends at the end of the text; without this, npos would
            // spoil both the length below and the next start position.
            if (end == std::string::npos)
                end = log.size();
            if (log[pos] == '\t')
                lines.push_back(log.substr(pos + 1, end - pos - 1));
            pos = end + 1;
        }
        return lines;
    }
    // Swaps in a new empty temporary file, so that the following Reports or Log call returns just
    // what is logged from here on. Tests that run a check twice call it between the runs.
    void ClearLog()
    {
        std::fclose(logfile);
        logfile = std::tmpfile();
    }
    // Queues the keys in the order given; the check under test takes one for each report or
    // question it shows.
    static void Keys(std::initializer_list<uint16_t> keys)
    {
        for (uint16_t key : keys)
            ScriptKey(key);
    }
    // Runs a check that must ask nothing: a scripted key stays unread.
    static void RunSilently(void (*check)())
    {
        // The Esc is a marker: a check that asks something consumes it and the count below becomes
        // 0 instead of 1. The script must be empty on entry, or the count would be off even for a
        // silent check. ClearScript then removes the marker, so that it does not answer the next
        // check.
        ScriptKey(KEY_ESC);
        check();
        EXPECT_EQ(ScriptEventsLeft(), 1) << "the check asked something";
        ClearScript();
    }

private:
    Bool savedDebug = 0;
};

// ---------------------------------------------------------------------------
// The boxes.

TEST_F(CheckTest, AReportIsLoggedAndTheBoxSaysItVerifiesOnAfterAKey)
{
    // Non-fatal, two lines: "Verifying other objects..." at x0 + 4w - 94 with
    // w = 27 raised to the longest line.
    const char* line1 = "Sector #3 is not closed!";
    const char* line2 = "There is no SideDef ending at Vertex #12";  // 40 characters
    ScriptKey('n');
    // Going on with a key other than Esc from a non-fatal report returns 0; the fatal report
    // further down, answered with Esc, returns 1. The caller uses this to tell whether to continue
    // or to show the object.
    EXPECT_EQ(CheckFailed(-1, -1, line1, line2, 0), 0);
    EXPECT_EQ(Log(), std::string("\t") + line1 + "\n\t" + line2 + "\n");
    EXPECT_EQ(BeepCount(), 1);
    // Eight pixels for each of the 40 characters plus 22 for the margins gives 342, so the centred
    // box starts at x0 = (639 - 342) / 2 = 148 and y0 = (479 - 73) / 2 = 203. The text is then
    // expected at 148 + 160 - 94 = 214, 231.
    const int16_t width = 40 * 8 + 22;
    const int16_t x0 = static_cast<int16_t>((639 - width) / 2), y0 = (479 - 73) / 2;
    EXPECT_TRUE(ShowsText(static_cast<int16_t>(x0 + 4 * 40 - 94), static_cast<int16_t>(y0 + 28),
                          "Verifying other objects...", BLACK, LIGHTGRAY));
    EXPECT_EQ(GetPixel(x0, y0), WHITE) << "the raised box";
    EXPECT_EQ(GetPixel(static_cast<int16_t>(x0 + width), static_cast<int16_t>(y0 + 73)), DARKGRAY);

    // Escape leaves the report shown; a fatal one without second line is 44 wide.
    ClearScreen();
    // Without a fresh log the exact comparison below would also see the two lines of the first
    // report.
    ClearLog();
    ScriptKey(KEY_ESC);
    EXPECT_EQ(CheckFailed(-1, -1, "ERROR: LineDef #1 has no first SideDef!", nullptr, 1), 1);
    EXPECT_EQ(Log(), "\tERROR: LineDef #1 has no first SideDef!\n\n");
    // The report has 39 characters, so the fixed 44-character sentence about the crash sets the
    // width: 44 * 8 + 22 = 374, which puts the box at fx = 132. The box is 63 high, ten less than
    // the one with two lines, so fy = 208.
    const int16_t fx = (639 - (44 * 8 + 22)) / 2, fy = (479 - 63) / 2;
    EXPECT_TRUE(ShowsText(static_cast<int16_t>(fx + 10), static_cast<int16_t>(fy + 8), "Verification failed:", RED,
                          LIGHTGRAY));
    EXPECT_TRUE(ShowsText(static_cast<int16_t>(fx + 10), static_cast<int16_t>(fy + 28),
                          "DOOM will crash if you play with this level.", WHITE, LIGHTGRAY));
    EXPECT_TRUE(ShowsText(static_cast<int16_t>(fx + 10), static_cast<int16_t>(fy + 48),
                          "Press any key to see the object", YELLOW, LIGHTGRAY));
}

TEST_F(CheckTest, AReportWithAPercentSignIsDrawnAndLoggedAsText)
{
    // The name holds printf conversions on purpose. If the line were used as a format, %s and %d
    // would be replaced and %n would store through an argument that was never passed; the test
    // demands that the characters come out unchanged both in the log and on the screen.
    const char* name = "The name \"%s%n%d\" is not a wall texture";
    ScriptKey(KEY_ESC);
    CheckFailed(10, 10, "Invalid upper texture in SideDef #0", name, 0);
    EXPECT_EQ(Reports(), (std::vector<std::string>{"Invalid upper texture in SideDef #0", name}));
    EXPECT_TRUE(ShowsText(20, 38, name, WHITE, LIGHTGRAY));
    EXPECT_TRUE(ShowsText(20, 58, "Press Esc to see the object,", YELLOW, LIGHTGRAY));
}

TEST_F(CheckTest, StatisticsShowTheCountsAndSizesGreyWhileOnDisk)
{
    PrivateSwapDir swapdir;
    BuildTwoRooms();  // 6 vertices, 7 linedefs, 8 sidedefs, 2 sectors
    for (int16_t n = 0; n < 103; n++)
        AddThing(n, 0, 1);
    SwapOutLevel();
    // With the whole level swapped out, this reads back the linedefs and sectors alone. Those two
    // lines must therefore be black, while things, vertices and sidedefs stay grey; the same three
    // arrays are counted as swapped out at the end. The 0 closes the argument list.
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SECTOR, 0);
    ScriptKey(' ');
    Statistics(-1, -1);
    const int16_t x0 = (639 - 270) / 2, y0 = (479 - 100) / 2;
    const auto x = static_cast<int16_t>(x0 + 10);
    EXPECT_TRUE(ShowsText(x, static_cast<int16_t>(y0 + 5), "Statistics", WHITE, LIGHTGRAY));
    // 103 x 10 bytes is 1030, 1 K; 8 x 30 is 240, rounded to 0 K.
    EXPECT_TRUE(ShowsText(x, static_cast<int16_t>(y0 + 25), "Number of Things:    103 (1 K)", DARKGRAY, LIGHTGRAY));
    EXPECT_TRUE(ShowsText(x, static_cast<int16_t>(y0 + 35), "Number of Vertices:    6 (0 K)", DARKGRAY, LIGHTGRAY));
    EXPECT_TRUE(ShowsText(x, static_cast<int16_t>(y0 + 45), "Number of LineDefs:    7 (0 K)", BLACK, LIGHTGRAY));
    EXPECT_TRUE(ShowsText(x, static_cast<int16_t>(y0 + 55), "Number of SideDefs:    8 (0 K)", DARKGRAY, LIGHTGRAY));
    EXPECT_TRUE(ShowsText(x, static_cast<int16_t>(y0 + 65), "Number of Sectors:     2 (0 K)", BLACK, LIGHTGRAY));
    EXPECT_TRUE(
        ShowsText(x, static_cast<int16_t>(y0 + 85), "Press any key to continue...", YELLOW, LIGHTGRAY));
    EXPECT_EQ(ArraysSwappedOut(), 3) << "the statistics read nothing back";
    ClearLevel();  // reads the arrays back before the swap directory goes
}

TEST_F(CheckTest, TheMenuHasItsTitleOnlyWhenCentred)
{
    // Numbered, six lines of at most 31 characters: 301 pixels wide.
    ScriptKey(KEY_ESC);
    CheckLevel(-1, -1);
    // Six entries of 10 pixels plus 28 for the frame and title give 88, so x0 = 169 and y0 = (479
    // - 88) / 2 = 195. The title stands 8 below the top and the first entry 24 below it.
    const int16_t h = 6 * 10 + 28;
    const int16_t x0 = (639 - 301) / 2, y0 = static_cast<int16_t>((479 - h) / 2);
    EXPECT_TRUE(ShowsText(static_cast<int16_t>(x0 + 10), static_cast<int16_t>(y0 + 8), "Check level consistency",
                          YELLOW, LIGHTGRAY));
    EXPECT_TRUE(ShowsText(static_cast<int16_t>(x0 + 26), static_cast<int16_t>(y0 + 24), "- Number of objects", BLACK,
                          LIGHTGRAY));

    ClearScreen();
    ScriptKey(KEY_ESC);
    CheckLevel(354, 19);  // moved left to stay on the screen
    // A menu at 354 would reach 354 + 301 = 655, beyond 639, so its left edge becomes 338; the
    // vertical position stays 19. Without the title the entries begin 8 below the top instead of
    // 24 and follow 10 apart, which puts the sixth at 8 + 50 = 58.
    EXPECT_TRUE(ShowsText(639 - 301 + 26, 19 + 8, "- Number of objects", BLACK, LIGHTGRAY));
    EXPECT_TRUE(ShowsText(639 - 301 + 26, 19 + 48, "- Check texture names", BLACK, LIGHTGRAY));
    EXPECT_TRUE(ShowsText(639 - 301 + 26, 19 + 58, "- Check vanilla limits", BLACK, LIGHTGRAY));
}

// ---------------------------------------------------------------------------
// Closed sectors.

TEST_F(CheckTest, AnOpenedSectorReportsBothVerticesLowerFirstThenTheSideFacingOut)
{
    BuildSquareRoom();
    // Deleting a linedef moves the later ones down by one, and its sidedef goes as well: the right
    // wall becomes linedef 1 and the bottom wall linedef 2 with sidedef 2. The reports below use
    // these new numbers.
    DeleteObject(OBJTYPE_LINEDEF, 1);  // the top wall from vertex 1 to vertex 2
    const std::vector<std::string> first = {"Sector #0 is not closed!", "There is no SideDef starting at Vertex #1"};
    ScriptKey(KEY_ESC);
    CheckSectors();
    EXPECT_EQ(Reports(), first);
    EXPECT_EQ(OrigX, 0);
    EXPECT_EQ(OrigY, 128) << "the map is centred on vertex 1";

    // Going on: vertex 2, then the bottom wall (now linedef 2, sidedef 2) looks
    // north out of the room.
    ClearLog();
    // Two keys go on past the vertex reports and Esc stops at the third, so this run logs three
    // reports of two lines each. ClearLog does not reset the beeps, hence four in the end: one
    // from the first run and three from this one.
    Keys({'n', ' ', KEY_ESC});
    CheckSectors();
    EXPECT_EQ(Reports(), (std::vector<std::string>{first[0], first[1], "Sector #0 is not closed!",
                                                   "There is no SideDef ending at Vertex #2",
                                                   "Sector #0 is not closed!", "Check LineDef #2 (first SideDef: #2)"}));
    EXPECT_EQ(OrigX, 64);
    EXPECT_EQ(OrigY, 0) << "the map is centred on linedef 2";
    EXPECT_EQ(BeepCount(), 4);
}

// A side that names a sector the level does not have closes no sector: the
// room reports the same first gap as without the wall. Sides of every sector
// are walked in one go; the reports keep the order of sector, then vertex.
TEST_F(CheckTest, ASideOfNoSectorLeavesItsRoomOpen)
{
    // One number beyond the last sector and one below zero, since the room has sector 0 alone.
    // Both must be skipped when sides are gathered by sector, not used as an index.
    for (int16_t sector : {int16_t{5}, int16_t{-1}}) {
        BuildSquareRoom();
        ObjectsNeeded(OBJTYPE_SIDEDEF, 0);
        SideDefs[1].sector = sector;  // the top wall's side
        ClearLog();
        ScriptKey(KEY_ESC);
        CheckSectors();
        EXPECT_EQ(Reports(), (std::vector<std::string>{"Sector #0 is not closed!",
                                                       "There is no SideDef starting at Vertex #1"}))
            << sector;
    }
}

TEST_F(CheckTest, ClosedShapesPass)
{
    struct Case {
        const char* name;
        void (*build)();
    };
    const Case cases[] = {
        {"a square room", BuildSquareRoom},
        {"a room in a room", BuildRoomInRoom},
        {"two rooms", BuildTwoRooms},
        {"a figure-8 sector", [] {
             // Two squares of sector 0 that touch at vertex 2 only.
             ClearLevel();
             // Vertex 2, at (128, 128), is the corner shared by both squares, so two sides of
             // sector 0 end there and two start there. The new walls run up, right, down and back
             // left, which keeps their first sides facing into the second square just as AddRoom's
             // walls face into the first.
             const int16_t s = AddSector();
             AddRoom(0, 0, 128, 128, s);
             const int16_t a = AddVertex(128, 256), b = AddVertex(256, 256), c = AddVertex(256, 128);
             AddLineDef(2, a, AddSideDef(s), -1);
             AddLineDef(a, b, AddSideDef(s), -1);
             AddLineDef(b, c, AddSideDef(s), -1);
             AddLineDef(c, 2, AddSideDef(s), -1);
         }},
    };
    for (const Case& c : cases) {
        c.build();
        RunSilently(CheckSectors);
        EXPECT_EQ(Reports(), std::vector<std::string>{}) << c.name;
    }
}

TEST_F(CheckTest, TwoRoomsFacingTheWrongSectorsAreReportedTogether)
{
    BuildTwoRooms();
    ObjectsNeeded(OBJTYPE_SIDEDEF, 0);
    SideDefs[3].sector = 0;  // the shared wall's second side faces room 0 too
    // Four reports are expected, so three keys go on and the Esc answers the fourth. That one
    // concerns linedef 5, the right wall of room 1, whose middle at (256, 64) becomes the centre
    // of the map.
    Keys({'n', 'n', 'n', KEY_ESC});
    CheckSectors();
    // Room 0 has the wall on both sides and stays closed; room 1 lacks it at
    // vertices 2 and 3. Then the second side looks into room 1, and room 1's
    // right wall (first side 6) sees the shared wall's side facing room 0.
    EXPECT_EQ(Reports(), (std::vector<std::string>{
                             "Sector #1 is not closed!", "There is no SideDef ending at Vertex #2",
                             "Sector #1 is not closed!", "There is no SideDef starting at Vertex #3",
                             "Sectors #0 and #1 are not closed!",
                             "Check LineDef #2 (second SideDef: #3) and the one facing it",
                             "Sectors #1 and #0 are not closed!",
                             "Check LineDef #5 (first SideDef: #6) and the one facing it"}));
    EXPECT_EQ(OrigX, 256);
    EXPECT_EQ(OrigY, 64) << "centred on linedef 5";
}

// Every vertex, sidedef and sector a linedef or sidedef names exists.
bool ReferencesInRange()
{
    for (int16_t n = 0; n < NumLineDefs; n++) {
        const LineDef& ld = LineDefs[n];
        // Vertex numbers are tested at both ends, but sidedef numbers just at the top, because a
        // negative sidedef means that the linedef has no such side. The sector test below likewise
        // lets a negative number pass.
        if (ld.start < 0 || ld.start >= NumVertexes || ld.end < 0 || ld.end >= NumVertexes ||
            ld.sidedef1 >= NumSideDefs || ld.sidedef2 >= NumSideDefs)
            return false;
    }
    for (int16_t sd = 0; sd < NumSideDefs; sd++)
        if (SideDefs[sd].sector >= NumSectors)
            return false;
    return true;
}

TEST_F(CheckTest, OddLevelsAreCheckedWithoutACrash)
{
    struct Case {
        const char* name;
        void (*build)();
    };
    const Case cases[] = {
        {"one sidedef shared by all walls", [] {
             BuildSquareRoom();
             // The array must be in memory before the test writes to it directly; level arrays can
             // be swapped out to disk.
             ObjectsNeeded(OBJTYPE_LINEDEF, 0);
             for (int16_t n = 0; n < 4; n++)
                 LineDefs[n].sidedef1 = 0;
         }},
        {"a linedef from a vertex to itself", [] {
             BuildSquareRoom();
             AddLineDef(1, 1, AddSideDef(0), -1);
         }},
        {"a sector that no sidedef names", [] {
             BuildSquareRoom();
             AddSector();
         }},
        {"a linedef without sidedefs", [] {
             BuildSquareRoom();
             AddLineDef(0, 2, -1, -1);
         }},
        {"no things, one sector", BuildSquareRoom},
        {"an empty level", ClearLevel},
    };
    // Esc answers every report and question: the level stays as it was.
    void (*const checks[])() = {CheckSectors, CheckCrossReferences, CheckTextures, CheckTextureNames};
    for (const Case& c : cases) {
        for (auto check : checks) {
            c.build();
            // The level is built anew for each pair of case and check, and copied just before the
            // check, so a difference found afterwards comes from that check alone and not from an
            // earlier one.
            const LevelCopy before = CopyLevel();
            // Forty keys are meant to be more than a check on these small levels reads;
            // ClearScript throws away the rest, which would otherwise answer the next check.
            for (int i = 0; i < 40; i++)
                ScriptKey(KEY_ESC);
            check();
            ClearScript();
            EXPECT_TRUE(CopyLevel() == before) << c.name;
        }
    }
    // With Expert and every other report gone on from, the repairs and the
    // default textures are made on the same levels and every reference stays
    // in range.
    Expert = 1;
    for (const Case& c : cases) {
        for (auto check : checks) {
            c.build();
            // Here 'n' goes on from reports, and going on past a missing texture stores the
            // default one. The repairs need no key, as Expert is 1. The level may therefore
            // change, and the test compares no copy but looks for references left dangling by
            // deletions.
            for (int i = 0; i < 40; i++)
                ScriptKey('n');
            check();
            ClearScript();
            EXPECT_TRUE(ReferencesInRange()) << c.name;
        }
    }
}

// ---------------------------------------------------------------------------
// Cross-references.

TEST_F(CheckTest, TheFirstFatalLineDefErrorIsShownAndEndsTheCheck)
{
    struct Case {
        const char* name;
        int16_t sidedef1, sidedef2, start, end;
        const char* report;
    };
    // The rows also fix which error wins when a linedef has several. With -1 on both sides the two
    // numbers are equal, yet the missing first side is reported; with side 2 twice and vertex 3
    // twice, the sidedef error comes before the vertex error.
    const Case cases[] = {
        {"no first side", -1, 1, 0, 2, "ERROR: LineDef #4 has no first SideDef!"},
        {"no sides at all", -1, -1, 0, 2, "ERROR: LineDef #4 has no first SideDef!"},
        {"one side twice", 1, 1, 0, 2, "ERROR: LineDef #4 uses the same SideDef twice (#1)"},
        {"one vertex twice", 1, -1, 3, 3, "ERROR: LineDef #4 uses the same Vertex twice (#3)"},
        {"side before vertex", 2, 2, 3, 3, "ERROR: LineDef #4 uses the same SideDef twice (#2)"},
    };
    for (const Case& c : cases) {
        BuildSquareRoom();
        AddVertex(40, 40);  // unused: a repair would ask, but the check ends first
        AddLineDef(c.start, c.end, c.sidedef1, c.sidedef2);
        AddLineDef(0, 0, -1, -1);  // a later error is not reported
        ClearLog();
        // One key is scripted and the report uses it up. The fifth vertex, which no linedef uses,
        // must still be there afterwards: the count stays 5, so the check ended without reaching
        // the repair that would have deleted it.
        ScriptKey('y');
        CheckCrossReferences();
        EXPECT_EQ(Reports(), std::vector<std::string>{c.report}) << c.name;
        EXPECT_EQ(ScriptEventsLeft(), 0) << c.name;
        EXPECT_EQ(NumVertexes, 5) << c.name;
        EXPECT_EQ(MadeChanges, 0) << c.name;
    }
}

// Linedefs whose two vertices lie at one point get no seg when saved: each is
// reported in turn, Esc shows it and ends the check, another key goes on to the
// next and then to the repairs.
TEST_F(CheckTest, LineDefsOfNoLengthAreReportedOneByOne)
{
    BuildSquareRoom();
    AddVertex(40, 40);  // unused: its repair question follows the reports
    const int16_t a = AddVertex(96, 32), b = AddVertex(96, 32);
    AddLineDef(a, b, 0, -1);
    // A new vertex 7 on the same point as corner 0. The two numbers differ, so this is not the
    // fatal error of one vertex used twice; it is the equal coordinates that must be noticed.
    // Linedef 4 does the same with the new vertices 5 and 6.
    AddLineDef(AddVertex(0, 0), 0, 1, -1);
    const std::vector<std::string> reports = {"LineDef #4 has no length (Vertices #5 and #6)",
                                              "It gets no Segs when the level is saved",
                                              "LineDef #5 has no length (Vertices #7 and #0)",
                                              "It gets no Segs when the level is saved"};
    // The space goes on from linedef 4 and Esc shows linedef 5. No third key is scripted, and the
    // vertex count of 8 (four corners, the unused one and three more) confirms that nothing was
    // deleted.
    Keys({' ', KEY_ESC});
    CheckCrossReferences();
    EXPECT_EQ(Reports(), reports);
    EXPECT_EQ(ScriptEventsLeft(), 0);
    EXPECT_EQ(OrigX, 0);
    EXPECT_EQ(OrigY, 0) << "the map is centred on linedef 5";
    EXPECT_EQ(NumVertexes, 8) << "the check ended before the repairs";

    ClearLog();
    Keys({' ', ' ', 'n'});  // the last declines the deletion of the unused vertex
    CheckCrossReferences();
    EXPECT_EQ(Reports(), reports);
    EXPECT_EQ(ScriptEventsLeft(), 0);
    EXPECT_EQ(NumVertexes, 8);
}

// The duplicate search as the loops describe it: n from the last linedef down
// to 1 is listed when some m < n, searched downwards, joins the same vertices.
SelPtr QuadraticDuplicates()
{
    SelPtr list = nullptr;
    // A level without linedefs starts n at -1, so the loop does not run and the list stays null.
    // Linedef 0 is never listed, as there is no lower number it could repeat.
    for (int16_t n = static_cast<int16_t>(NumLineDefs - 1); n >= 1; n--) {
        for (int16_t m = static_cast<int16_t>(n - 1); m >= 0; m--) {
            const LineDef& a = LineDefs[n];
            const LineDef& b = LineDefs[m];
            if ((a.start == b.start && a.end == b.end) || (a.start == b.end && a.end == b.start)) {
                SelectObject(&list, n);
                // One match is enough. Without the break, a linedef with several lower doubles
                // would be selected once for each of them.
                break;
            }
        }
    }
    return list;
}

// Runs either search and turns its list into plain numbers, so that both can be compared in the
// same way. The list belongs to the caller of the search, so it is freed here, after the numbers
// have been copied out.
std::vector<int16_t> DuplicateNumbers(SelPtr (*search)())
{
    SelPtr list = search();
    std::vector<int16_t> numbers = SelectionNumbers(list);
    ForgetSelection(&list);
    return numbers;
}

TEST_F(CheckTest, TheDuplicateSearchListsWhatTheQuadraticLoopsList)
{
    // A fixed seed makes each run of the test build the same levels, so a mismatch can be
    // reproduced.
    std::mt19937 random(12);
    // The vertex counts go from crowded to sparse. Two vertices allow three unordered pairs (0-0,
    // 0-1 and 1-1), so at least 2997 of the 3000 linedefs are duplicates; 400 vertices allow 80200
    // pairs, so most linedefs stand alone and duplicates are rare.
    for (int16_t vertexes : {2, 3, 10, 60, 400}) {
        ClearLevel();
        for (int16_t v = 0; v < vertexes; v++)
            AddVertex(static_cast<int16_t>(8 * v), static_cast<int16_t>(v % 7));
        for (int16_t n = 0; n < 3000; n++)
            AddLineDef(static_cast<int16_t>(random() % vertexes), static_cast<int16_t>(random() % vertexes), -1, -1);
        const std::vector<int16_t> expected = DuplicateNumbers(QuadraticDuplicates);
        EXPECT_EQ(DuplicateNumbers(DuplicateLineDefs), expected) << vertexes << " vertices";
        // Guards the comparison itself: two empty lists would agree without having tested
        // anything.
        EXPECT_FALSE(expected.empty());
    }
    ClearLevel();
    EXPECT_TRUE(DuplicateNumbers(DuplicateLineDefs).empty());
    AddVertex(0, 0);
    // A single linedef whose two ends are the same vertex must not be taken for its own duplicate.
    AddLineDef(0, 0, -1, -1);
    EXPECT_TRUE(DuplicateNumbers(DuplicateLineDefs).empty()) << "one linedef";
}

TEST_F(CheckTest, DuplicatesInEitherDirectionLeaveTheLowestNumber)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int16_t, int16_t>> extra;  // linedefs added to the square room
        std::vector<int16_t> offered;
    };
    // The room's walls are 0-1, 1-2, 2-3 and 3-0, and the extra linedefs are numbered from 4. In
    // the last row 4 (2-3) and 6 (3-2) both repeat wall 2, while 5 (1-3) is a diagonal of its own,
    // so 4 and 6 are offered and 5 survives.
    const Case cases[] = {
        {"opposite direction", {{1, 0}}, {4}},
        {"three on one pair", {{1, 0}, {0, 1}}, {4, 5}},
        {"pairs apart", {{2, 3}, {1, 3}, {3, 2}}, {4, 6}},
    };
    for (const Case& c : cases) {
        BuildSquareRoom();
        for (auto [start, end] : c.extra)
            AddLineDef(start, end, AddSideDef(0), -1);
        EXPECT_EQ(DuplicateNumbers(DuplicateLineDefs), c.offered) << c.name;
        const LevelCopy before = CopyLevel();
        ScriptKey('y');
        CheckCrossReferences();
        EXPECT_EQ(ScriptEventsLeft(), 0) << c.name;
        // The survivors are the four walls and the extras that were not offered; for the last row
        // 4 + 3 - 2 = 5. Each linedef here has a sidedef of its own, which is why the sidedef
        // count must come out equal to the linedef count.
        EXPECT_EQ(NumLineDefs, 4 + static_cast<int16_t>(c.extra.size() - c.offered.size())) << c.name;
        // The original walls must match byte for byte, vertex and sidedef numbers included:
        // deletions of higher numbers may not renumber anything below them.
        for (int16_t n = 0; n < 4; n++)
            EXPECT_EQ(std::memcmp(&LineDefs[n], &before.linedefs[n], sizeof(LineDef)), 0) << c.name << n;
        EXPECT_EQ(NumSideDefs, NumLineDefs) << c.name << ": the deleted linedefs' sidedefs went with them";
        EXPECT_EQ(MadeChanges, 1) << c.name;
    }
}

TEST_F(CheckTest, ADuplicateSharingItsSideDefLeavesTheSideDefToTheOther)
{
    BuildSquareRoom();
    // Linedefs 0 and 4 now share sidedef 0. Deleting linedef 4 together with its sidedef would
    // leave linedef 0 pointing at a side that is gone or renumbered, so the sidedef has to stay as
    // long as another linedef uses it.
    AddLineDef(1, 0, 0, -1);  // the left wall again, on the same sidedef
    ScriptKey('y');
    CheckCrossReferences();
    EXPECT_EQ(NumLineDefs, 4);
    EXPECT_EQ(NumSideDefs, 4);
    EXPECT_EQ(LineDefs[0].sidedef1, 0);
    RunSilently(CheckCrossReferences);
}

// Each repair alone, asked and declined or accepted. The level needs only that
// repair; after the last question only the wait box may be drawn over it.
struct RepairCase {
    const char* name;
    void (*build)();
    const char* question1;
    const char* question2;
    Bool last;  // repair 7: nothing drawn after the question
};

// Doubles wall 0 in the opposite direction, on a new sidedef of its own. That sidedef disappears
// with the linedef, so accepting the duplicate repair leaves no unused sidedef for a later repair
// to ask about.
void AddUnboundLineDef()
{
    AddLineDef(1, 0, AddSideDef(0), -1);
}

// Bit 1 of the flags is impassible and bit 4 two-sided. A one-sided wall with 0 lacks the first;
// one with 5 (1 + 4) has the first but wrongly the second; the shared wall with 16 has neither,
// and as it has two sides just the missing 4 counts. Each level thus asks a single question, which
// the tests below answer with one key.
const RepairCase RepairCases[] = {
    {"duplicate", [] { BuildSquareRoom(); AddUnboundLineDef(); },
     "There are multiple LineDefs between the same Vertices", "Do you want to delete the redundant LineDefs?", 0},
    {"impassible", [] { BuildSquareRoom(); LineDefs[2].flags = 0; },
     "Some LineDefs have only one side but their Im bit is not set", "Do you want to set the 'Impassible' flag?", 0},
    {"one-sided 2S", [] { BuildSquareRoom(); LineDefs[1].flags = 5; },
     "Some LineDefs have only one side but their 2S bit is set", "Do you want to clear the 'two-sided' flag?", 0},
    {"two-sided without 2S", [] { BuildTwoRooms(); LineDefs[2].flags = 16; },
     "Some LineDefs have two sides but their 2S bit is not set", "Do you want to set the 'two-sided' flag?", 0},
    {"unused vertex", [] { BuildSquareRoom(); AddVertex(500, 500); },
     "Some Vertices are not bound to any LineDef", "Do you want to delete these unused Vertices?", 0},
    {"unused sidedef", [] { BuildSquareRoom(); AddSideDef(0); },
     "Some SideDefs are not bound to any LineDef", "Do you want to delete these unused SideDefs?", 0},
    {"unused sector", [] { BuildSquareRoom(); AddSector(); },
     "Some Sectors are not bound to any SideDef", "Do you want to delete these unused Sectors?", 1},
};

TEST_F(CheckTest, EachRepairIsAskedWithItsQuestionAndDecliningChangesNothing)
{
    for (const RepairCase& c : RepairCases) {
        c.build();
        MadeChanges = 0;
        // The copy is taken after the level is built and before the check, so it includes the
        // fault that the declined repair must leave in place.
        const LevelCopy before = CopyLevel();
        ClearScreen();
        ScriptKey('n');
        CheckCrossReferences();
        EXPECT_EQ(ScriptEventsLeft(), 0) << c.name << ": not asked";
        EXPECT_TRUE(CopyLevel() == before) << c.name;
        // The question is checked through its pixels: the screen left by the check is saved, then
        // cleared, and the expected boxes are drawn on it with the same coordinates and the same
        // key. A different wording or a further box would change the picture.
        const std::vector<uint8_t> asked = WholeScreen();
        ClearScreen();
        ScriptKey('n');
        Confirm(-1, -1, c.question1, c.question2);
        // After a declined question the check goes on to the next repair and draws its wait box
        // over the question, so the expected picture needs it too, and in that order. After the
        // seventh repair nothing follows.
        if (!c.last)
            CheckingObjects(-1, -1);
        EXPECT_TRUE(asked == WholeScreen()) << c.name << ": the question was not \"" << c.question1 << "\"";
        EXPECT_EQ(BeepCount(), 0) << c.name;
    }
}

TEST_F(CheckTest, AcceptedRepairsMendTheLevelAndMarkItChanged)
{
    for (const RepairCase& c : RepairCases) {
        c.build();
        MadeChanges = 0;
        ScriptKey('y');
        CheckCrossReferences();
        EXPECT_EQ(ScriptEventsLeft(), 0) << c.name;
        EXPECT_EQ(MadeChanges, 1) << c.name;
        // A second run over the mended level must stay silent, which shows both that the repair
        // worked and that it did not create work for another repair.
        RunSilently(CheckCrossReferences);  // nothing left to repair
    }
    // The flags change by one bit each; other bits stay.
    BuildSquareRoom();
    // A one-sided wall with 0x20 needs bit 1 and becomes 0x21. The next one has 0x25, that is 0x20
    // + 4 + 1, and must lose bit 4, which also gives 0x21. Two different repairs are involved,
    // hence the two keys; 0x20 belongs to neither and has to survive both.
    LineDefs[2].flags = 0x20;
    LineDefs[3].flags = 0x25;
    ScriptKey('y');
    ScriptKey('y');
    CheckCrossReferences();
    EXPECT_EQ(LineDefs[2].flags, 0x21);
    EXPECT_EQ(LineDefs[3].flags, 0x21);
}

TEST_F(CheckTest, WithExpertAllSevenRepairsAreMadeWithoutQuestions)
{
    BuildSquareRoom();
    AddUnboundLineDef();                          // linedef 4 doubles linedef 0, sidedef 4
    LineDefs[1].flags = 0;                        // one-sided, not impassible
    LineDefs[2].flags = 5;                        // one-sided with the 2S bit
    const int16_t a = AddVertex(32, 32), b = AddVertex(96, 96);
    const int16_t front = AddSideDef(0), back = AddSideDef(0);
    const int16_t inner = AddLineDef(a, b, front, back);  // linedef 5, sidedefs 5 and 6
    LineDefs[inner].flags = 0;                    // two-sided without the 2S bit
    AddVertex(500, 500);                          // vertex 6, unused
    AddSideDef(0);                                // sidedef 7, unused
    AddSector();                                  // sector 1, unused
    Expert = 1;
    MadeChanges = 0;
    // Linedef 4 goes and takes sidedef 4 with it, so the inner linedef moves from 5 to 4 and its
    // sides from 5 and 6 to 4 and 5. Of the eight sidedefs the unused last one goes too, leaving
    // 6; vertices fall from 7 to 6 and sectors from 2 to 1.
    RunSilently(CheckCrossReferences);
    EXPECT_EQ(NumLineDefs, 5);
    EXPECT_EQ(NumVertexes, 6);
    EXPECT_EQ(NumSideDefs, 6);
    EXPECT_EQ(NumSectors, 1);
    EXPECT_EQ(LineDefs[1].flags, 1);
    EXPECT_EQ(LineDefs[2].flags, 1);
    EXPECT_EQ(LineDefs[4].flags, 4) << "the inner linedef, renumbered";
    EXPECT_EQ(LineDefs[4].sidedef1, 4);
    EXPECT_EQ(LineDefs[4].sidedef2, 5);
    EXPECT_EQ(MadeChanges, 1);
    RunSilently(CheckCrossReferences);
    // The room must also still be closed after the deletions and the renumbering; a side left on
    // the wrong linedef would be reported here.
    RunSilently(CheckSectors);
}

// ---------------------------------------------------------------------------
// Missing textures.

TEST_F(CheckTest, SectorHeightsAndFlatsAreFatalErrors)
{
    struct Case {
        const char* name;
        int16_t floorh, ceilh;
        const char* floort;
        const char* ceilt;
        std::vector<std::string> reports;
    };
    const char* damaged = "You probaly used a brain-damaged editor to do that...";
    const char* toohigh = "The maximum difference allowed is 1023 (ceiling - floor)";
    // The limit is inclusive: 1023 passes and 1024 fails, also below zero, where -512 + 1536 =
    // 1024. The whole range is 65535 apart, which a 16-bit difference would turn into -1, so the
    // subtraction has to be done in a wider type. The last two rows also have the ceiling below
    // the floor, and the missing flat is reported instead; with both flats missing, the ceiling
    // comes first.
    const Case cases[] = {
        {"1023 apart", 0, 1023, "FLOOR0_1", "CEIL1_1", {}},
        {"1024 apart", 0, 1024, "FLOOR0_1", "CEIL1_1", {"Error: Sector #1 has its ceiling too high", toohigh}},
        {"1024 apart below zero", -1536, -512, "FLOOR0_1", "CEIL1_1",
         {"Error: Sector #1 has its ceiling too high", toohigh}},
        {"the whole range apart", -32768, 32767, "FLOOR0_1", "CEIL1_1",
         {"Error: Sector #1 has its ceiling too high", toohigh}},
        {"equal", 64, 64, "FLOOR0_1", "CEIL1_1", {}},
        {"ceiling lower", 64, 63, "FLOOR0_1", "CEIL1_1",
         {"Error: Sector #1 has its ceiling lower than its floor",
          "The textures will never be displayed if you cannot go there"}},
        {"no ceiling flat", 64, 32, "-", "-", {"Error: Sector #1 has no ceiling texture", damaged}},
        {"no floor flat", 64, 32, "-", "CEIL1_1", {"Error: Sector #1 has no floor texture", damaged}},
    };
    // Sector 1 has no linedefs; showing it centres the map bounds.
    for (const Case& c : cases) {
        BuildSquareRoom();
        const int16_t s = AddSector(c.floorh, c.ceilh);
        SetName(Sectors[s].floort, c.floort);
        SetName(Sectors[s].ceilt, c.ceilt);
        ClearLog();
        if (c.reports.empty()) {
            RunSilently(CheckTextures);
            continue;
        }
        AddSector(0, 2000);  // sector 2: a later error is not reported
        // The view starts away from the expected spot, so that finding it at (64, 64) afterwards
        // proves the sector was shown. That point is the middle of the 128 by 128 room, the only
        // geometry in the level.
        OrigX = OrigY = 0;
        ScriptKey('n');  // any key shows the sector
        CheckTextures();
        EXPECT_EQ(Reports(), c.reports) << c.name;
        EXPECT_EQ(ScriptEventsLeft(), 0) << c.name;
        EXPECT_EQ(OrigX, 64) << c.name << ": centred on sector 1";
        EXPECT_EQ(OrigY, 64) << c.name;
    }
}

// Two rooms joined by linedef 2: sidedef 2 faces sector 0, sidedef 3 sector 1.
struct WallCase {
    const char* name;
    int16_t ceil0, ceil1, floor0, floor1;
    const char* sky0;
    const char* sky1;
    const char* report;  // none for ""
};

TEST_F(CheckTest, UpperAndLowerTexturesFollowTheHeightsAndTheSkyRule)
{
    // A side needs an upper texture when its own ceiling is higher than the one opposite: with 128
    // against 96 that is sidedef 2, with 96 against 128 sidedef 3. Two sky ceilings lift this
    // need, in upper or lower case, but one sky alone does not. A lower texture is needed where
    // the side's own floor is the lower one, and skies make no difference to it.
    const WallCase cases[] = {
        {"same heights", 128, 128, 0, 0, "CEIL1_1", "CEIL1_1", ""},
        {"first ceiling higher", 128, 96, 0, 0, "CEIL1_1", "CEIL1_1",
         "Error in first SideDef of Linedef #2: SideDef #2 has no upper texture"},
        {"both skies", 128, 96, 0, 0, "F_SKY1", "F_SKY1", ""},
        {"both skies in lower case", 128, 96, 0, 0, "f_sky1", "F_Sky1", ""},
        {"only the first a sky", 128, 96, 0, 0, "F_SKY1", "CEIL1_1",
         "Error in first SideDef of Linedef #2: SideDef #2 has no upper texture"},
        {"only the second a sky", 128, 96, 0, 0, "CEIL1_1", "F_SKY1",
         "Error in first SideDef of Linedef #2: SideDef #2 has no upper texture"},
        {"second ceiling higher", 96, 128, 0, 0, "CEIL1_1", "CEIL1_1",
         "Error in second SideDef of Linedef #2: SideDef #3 has no upper texture"},
        {"first floor lower", 128, 128, 0, 16, "CEIL1_1", "CEIL1_1",
         "Error in first SideDef of Linedef #2: SideDef #2 has no lower texture"},
        {"first floor lower under skies", 128, 128, 0, 16, "F_SKY1", "F_SKY1",
         "Error in first SideDef of Linedef #2: SideDef #2 has no lower texture"},
        {"second floor lower", 128, 128, 16, 0, "CEIL1_1", "CEIL1_1",
         "Error in second SideDef of Linedef #2: SideDef #3 has no lower texture"},
    };
    for (const WallCase& c : cases) {
        BuildTwoRooms();
        Sectors[0].ceilh = c.ceil0;
        Sectors[1].ceilh = c.ceil1;
        Sectors[0].floorh = c.floor0;
        Sectors[1].floorh = c.floor1;
        SetName(Sectors[0].ceilt, c.sky0);
        SetName(Sectors[1].ceilt, c.sky1);
        // A two-sided linedef may go without a normal texture. Clearing it on both sides makes
        // sure that the reports come from the heights alone.
        SetName(SideDefs[2].tex3, "-");
        SetName(SideDefs[3].tex3, "-");
        ClearLog();
        if (std::string(c.report).empty()) {
            RunSilently(CheckTextures);
            EXPECT_EQ(Reports(), std::vector<std::string>{}) << c.name;
            continue;
        }
        ScriptKey(KEY_ESC);
        CheckTextures();
        // This stops the test when the count is wrong, before the next line reads the first
        // element of a list that might be empty.
        ASSERT_EQ(Reports().size(), 2u) << c.name;
        EXPECT_EQ(Reports()[0], c.report) << c.name;
        EXPECT_EQ(OrigX, 128) << c.name << ": centred on linedef 2";
        EXPECT_EQ(OrigY, 64) << c.name;
        EXPECT_EQ(MadeChanges, 0) << c.name;
    }
}

TEST_F(CheckTest, GoingOnStoresTheDefaultTexture)
{
    // The defaults are global pointers, so they are saved here and put back at the end; other
    // tests would otherwise work with these short names.
    const char* savedUpper = DefaultUpperTexture;
    const char* savedLower = DefaultLowerTexture;
    const char* savedWall = DefaultWallTexture;
    DefaultUpperTexture = "UPPERTEXTURE";  // longer than a name: 8 characters are stored
    DefaultLowerTexture = "LOW";
    DefaultWallTexture = "WALL";
    BuildTwoRooms();
    Sectors[0].ceilh = 200;  // upper on sidedef 2
    // Sector 1's floor is now 8 below sector 0's, so the side that faces sector 1, sidedef 3, is
    // the one reported without a lower texture.
    Sectors[1].floorh = -8;  // lower on sidedef 2
    SetName(SideDefs[0].tex3, "-");
    // Sidedef 2 is on the shared wall, so its empty normal texture is not reported, unlike those
    // of the one-sided walls 0 and 5. That leaves four reports for the four keys: one on linedef
    // 0, two on linedef 2 and one on linedef 5, in linedef order.
    SetName(SideDefs[2].tex3, "-");
    SetName(SideDefs[6].tex3, "-");
    MadeChanges = 0;
    Keys({'n', 'n', 'n', 'n'});
    CheckTextures();
    EXPECT_EQ(Reports(), (std::vector<std::string>{
                             "Error in one-sided Linedef #0: SideDef #0 has no normal texture",
                             "Do you want to set the texture to \"WALL\" and continue?",
                             "Error in first SideDef of Linedef #2: SideDef #2 has no upper texture",
                             "Do you want to set the texture to \"UPPERTEX\" and continue?",
                             "Error in second SideDef of Linedef #2: SideDef #3 has no lower texture",
                             "Do you want to set the texture to \"LOW\" and continue?",
                             "Error in one-sided Linedef #5: SideDef #6 has no normal texture",
                             "Do you want to set the texture to \"WALL\" and continue?",
                         }));
    EXPECT_EQ(Name(SideDefs[0].tex3), "WALL");
    EXPECT_EQ(Name(SideDefs[2].tex1), "UPPERTEX");
    EXPECT_EQ(Name(SideDefs[3].tex2), "LOW");
    EXPECT_EQ(Name(SideDefs[6].tex3), "WALL");
    EXPECT_EQ(MadeChanges, 1);
    // The stored names must satisfy the check itself, so a second run finds nothing more to
    // report.
    RunSilently(CheckTextures);
    DefaultUpperTexture = savedUpper;
    DefaultLowerTexture = savedLower;
    DefaultWallTexture = savedWall;
}

// ---------------------------------------------------------------------------
// Texture names.

class TextureNamesTest : public CheckTest {
protected:
    // Replaces the global name lists with small ones held by the fixture, so the results do not
    // depend on a WAD. The counts must match the lengths of the walls and flats arrays below.
    void SetUp() override
    {
        CheckTest::SetUp();
        savedW = WTexture;
        savedNumW = NumWTexture;
        savedF = FTexture;
        savedNumF = NumFTexture;
        WTexture = walls;
        NumWTexture = 3;
        FTexture = flats;
        NumFTexture = 2;
    }
    // The global lists have to be put back before the fixture is destroyed, because they point
    // into its own arrays.
    void TearDown() override
    {
        WTexture = savedW;
        NumWTexture = savedNumW;
        FTexture = savedF;
        NumFTexture = savedNumF;
        CheckTest::TearDown();
    }

private:
    char dash[2] = "-";
    char startan[9] = "STARTAN3";
    char wall8[9] = "ABCDEFGH";
    char floor[9] = "FLOOR4_8";
    char sky[9] = "F_SKY1";
    char* walls[3] = {dash, wall8, startan};
    char* flats[2] = {sky, floor};
    char** savedW = nullptr;
    char** savedF = nullptr;
    int16_t savedNumW = 0, savedNumF = 0;
};

TEST_F(TextureNamesTest, NamesAreFoundInAnyCaseOverEightCharacters)
{
    struct Case {
        const char* name;
        Bool listed;
    };
    // Case is ignored, but the length counts: "STARTAN" and "START" are beginnings of a listed
    // name and still do not match. "ABCDEFGH" fills the whole field, so a lookup must stop after 8
    // characters and not wait for a terminator.
    const Case cases[] = {
        {"STARTAN3", 1}, {"startan3", 1}, {"StArTaN3", 1}, {"-", 1},     {"ABCDEFGH", 1},
        {"abcdefgh", 1}, {"STARTAN", 0},  {"START", 0},    {"GRAY4", 0}, {"", 0},
    };
    // The index is built from the same list that the plain search walks, and each name below is
    // put to both, so the two ways of looking up cannot drift apart.
    const TextureNameIndex index = IndexTextureNames(WTexture, NumWTexture);
    for (const Case& c : cases) {
        char field[8];
        SetName(field, c.name);
        EXPECT_EQ(IsTextureNameInList(field, WTexture, NumWTexture), c.listed) << c.name;
        EXPECT_EQ(IsTextureNameIndexed(index, field), c.listed) << c.name << " in the index";
    }
    // What follows the end of a name in its field does not count.
    const char dashThenBytes[8] = {'-', '\0', 'X', 'Y', 'Z', '1', '2', '3'};
    EXPECT_EQ(IsTextureNameInList(dashThenBytes, WTexture, NumWTexture), 1);
    EXPECT_EQ(IsTextureNameIndexed(index, dashThenBytes), 1);
}

TEST_F(TextureNamesTest, UnknownNamesAreReportedFieldByField)
{
    BuildSquareRoom();
    // The lower-case names here and on sidedefs 0 and 1 are valid and must cause no report, so
    // four bad fields remain for the four keys. STARTAN3 as a ceiling and FLOOR4_8 as a wall are
    // listed names, but each in the other list.
    SetName(Sectors[0].floort, "floor4_8");
    SetName(SideDefs[0].tex3, "startan3");
    SetName(SideDefs[1].tex1, "abcdefgh");
    SetName(SideDefs[2].tex1, "NOWALL");
    SetName(SideDefs[2].tex3, "ZZZZZZZZ");
    SetName(SideDefs[3].tex2, "FLOOR4_8");  // a flat is not a wall texture
    SetName(Sectors[0].ceilt, "STARTAN3");
    Keys({'n', 'n', 'n', 'n'});
    CheckTextureNames();
    EXPECT_EQ(Reports(), (std::vector<std::string>{
                             "Invalid ceiling texture in Sector #0",
                             "The name \"STARTAN3\" is not a floor/ceiling texture",
                             "Invalid upper texture in SideDef #2",
                             "The name \"NOWALL\" is not a wall texture",
                             "Invalid normal texture in SideDef #2",
                             "The name \"ZZZZZZZZ\" is not a wall texture",
                             "Invalid lower texture in SideDef #3",
                             "The name \"FLOOR4_8\" is not a wall texture",
                         }));
    // Unlike the check for missing textures, going on from an unknown name reports it and leaves
    // the field as it is.
    EXPECT_EQ(MadeChanges, 0);

    ClearLog();
    // The third report is the normal texture of sidedef 2, so three reports of two lines make six.
    // Esc there shows the linedef that carries the side, the right wall from (128, 128) to (128,
    // 0), with its middle at (128, 64).
    Keys({'n', 'n', KEY_ESC});
    CheckTextureNames();
    EXPECT_EQ(Reports().size(), 6u);
    EXPECT_EQ(OrigX, 128) << "centred on sidedef 2, the right wall";
    EXPECT_EQ(OrigY, 64);
}

// ---------------------------------------------------------------------------
// The editor's keys.

class CheckKeysTest : public CheckTest {
protected:
    // The selection list is owned by this fixture's editor state and is freed before the base
    // class takes the rest down.
    void TearDown() override
    {
        ForgetSelection(&st.Selected);
        CheckTest::TearDown();
    }
    EditorState st{};
};

TEST_F(CheckKeysTest, F10AltCAndTheMenuBarOpenTheChecks)
{
    BuildSquareRoom();
    AddThing(64, 64, 1);
    UseScriptedMouse();
    StartEditor(&st, 1);
    EditorPass(&st);
    struct Case {
        const char* name;
        std::vector<uint16_t> keys;
        uint16_t shift;
        int16_t clickx;  // a click on the menu bar instead, 0 for none
    };
    // In each case '1' picks the first entry of the check menu, the object counts, and the space
    // closes the box. The three rows differ just in how the menu is opened; Alt+C also needs the
    // Alt state, which is reset after the pass.
    const Case cases[] = {
        {"F10", {KEY_F10, '1', ' '}, 0, 0},
        {"Alt+C", {KEY_ALT_C, '1', ' '}, SHIFT_ALT, 0},
        {"the Check entry", {'1', ' '}, 0, 360},
    };
    for (const Case& c : cases) {
        ClearRecordedTones();
        ScriptShiftState(c.shift);
        if (c.clickx > 0) {
            // A click is a press followed by a release at the same place, so both events are
            // scripted, ahead of the keys for the menu that it opens.
            ScriptMouse(c.clickx, 5, 1);
            ScriptMouse(c.clickx, 5, 0);
        }
        for (uint16_t key : c.keys)
            ScriptKey(key);
        EditorPass(&st);
        ScriptShiftState(0);
        EXPECT_EQ(ScriptEventsLeft(), 0) << c.name;
        EXPECT_EQ(BeepCount(), 0) << c.name;
        // The box has been drawn over the map, so the pass must ask for the map to be drawn again;
        // the further pass at the end of the loop leaves the editor ready for the next case.
        EXPECT_EQ(st.RedrawMap, 1) << c.name;
        const int16_t y0 = (479 - 100) / 2;
        EXPECT_TRUE(ShowsText((639 - 270) / 2 + 10, static_cast<int16_t>(y0 + 25), "Number of Things:      1 (0 K)",
                              BLACK, LIGHTGRAY))
            << c.name << ": the statistics";
        EditorPass(&st);
    }
}

TEST_F(CheckKeysTest, TheObjectAReportShowsBecomesTheCurrentObject)
{
    // An opened room in Vertices mode: Esc on the first report centres vertex 1
    // and the next pass picks it under the pointer. In LineDefs mode a fatal
    // error shows its linedef the same way.
    struct Case {
        const char* name;
        int16_t mode;
        uint16_t menuline;
        void (*spoil)();
        int16_t shown;
    };
    const Case cases[] = {
        {"an open sector", OBJTYPE_VERTEX, '2', [] { DeleteObject(OBJTYPE_LINEDEF, 1); }, 1},
        {"a linedef without sides", OBJTYPE_LINEDEF, '3', [] { LineDefs[2].sidedef1 = -1; }, 2},
    };
    for (const Case& c : cases) {
        BuildSquareRoom();
        AddRoom(1024, 1024, 1152, 1152, AddSector());  // far away, so the view must move
        c.spoil();
        UseScriptedMouse();
        StartEditor(&st, 1);
        st.EditMode = c.mode;
        // The view begins in the middle of the far room, which spans 1024 to 1152 both ways. The
        // object to be reported is then not the current one, which the assertion below confirms,
        // so a match at the end must come from the check having moved the view.
        OrigX = 1088;
        OrigY = 1088;
        EditorPass(&st);
        ASSERT_NE(st.CurObject, c.shown) << c.name;
        Keys({KEY_F10, c.menuline, KEY_ESC});
        EditorPass(&st);
        EditorPass(&st);
        EXPECT_EQ(ScriptEventsLeft(), 0) << c.name;
        EXPECT_EQ(st.CurObject, c.shown) << c.name;
        ClearScript();
    }
}

TEST_F(CheckKeysTest, DeletionsByTheChecksLeaveNoStaleNumbers)
{
    BuildSquareRoom();
    AddUnboundLineDef();
    // Wall 1 runs from vertex 1 to 2, so this one repeats it backwards. With Expert at 1 both
    // extra linedefs are deleted without a question, and the level returns to four.
    AddLineDef(2, 1, AddSideDef(0), -1);  // linedefs 4 and 5 double 0 and 1
    AddThing(64, 64, 1);
    Expert = 1;
    StartEditor(&st, 1);
    st.EditMode = OBJTYPE_LINEDEF;
    EditorPass(&st);
    // Shift held keeps the current object from following the pointer.
    for (uint16_t key : {KEY_F10, KEY_ALT_C}) {
        // The current object and both selected objects are the very linedefs about to be deleted.
        // After the pass their numbers would lie beyond the last linedef, 3, so the editor must
        // have dropped or replaced them.
        st.CurObject = 5;
        SelectObject(&st.Selected, 4);
        SelectObject(&st.Selected, 5);
        // Alt+C is scripted with Alt held as well as Shift; F10 needs Shift alone, to keep the
        // current object in place.
        ScriptShiftState(key == KEY_ALT_C ? SHIFT_ALT | SHIFT_LEFT : SHIFT_LEFT);
        Keys({key, '3'});
        EditorPass(&st);
        ScriptShiftState(0);
        EXPECT_EQ(NumLineDefs, 4);
        EXPECT_LE(st.CurObject, 3) << std::hex << key;
        for (SelPtr cur = st.Selected; cur != nullptr; cur = cur->next)
            EXPECT_LE(cur->objnum, 3) << std::hex << key;
        EditorPass(&st);
        // The next time nothing is deleted and the selection stays.
        AddLineDef(0, 1, AddSideDef(0), -1);
        // Together with the line above, this doubles walls 0 and 1 again as linedefs 4 and 5, so
        // the second way of opening the menu has the same deletions to make.
        AddLineDef(1, 2, AddSideDef(0), -1);
    }
    // Starts the last part with one known selection. The rebuilt square room has nothing to
    // repair, so linedef 2 must stay both current and selected: the cleaning up after deletions
    // may not touch numbers that are still valid.
    ForgetSelection(&st.Selected);
    SelectObject(&st.Selected, 2);
    BuildSquareRoom();
    st.CurObject = 2;
    ScriptShiftState(SHIFT_LEFT);
    Keys({KEY_F10, '3'});
    EditorPass(&st);
    ScriptShiftState(0);
    EXPECT_EQ(st.CurObject, 2);
    EXPECT_EQ(SelectionNumbers(st.Selected), std::vector<int16_t>{2});
}

}  // namespace
