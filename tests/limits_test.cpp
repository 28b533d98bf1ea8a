// Check vanilla limits: fixtures built in code just under and just over each
// limit the check can meet (vertices and segs after a node build, the BLOCKMAP's
// offsets, deathmatch starts, linedef and sector types, names not in the WAD
// files), the reports and the jump to the object to blame, the level left as
// it was, and every Freedoom level.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "edit.h"
#include "editobj.h"
#include "editor_screen.h"
#include "gfx.h"
#include "keys.h"
#include "kro_run.h"
#include "level_builder.h"
#include "memory.h"
#include "levels.h"
#include "nodes.h"
#include "objects.h"
#include "platform/input.h"
#include "test_screen.h"
#include "target.h"
#include "wads.h"
#include "wadwriter.h"

namespace {

char WallNames[][9] = {"-", "STARTAN3"};
char FlatNames[][9] = {"CEIL3_5", "FLOOR4_8"};

class LimitsTest : public EditorScreen {
protected:
    void SetUp() override
    {
        EditorScreen::SetUp();
        savedW = WTexture;
        savedNumW = NumWTexture;
        savedF = FTexture;
        savedNumF = NumFTexture;
        for (auto& name : WallNames)
            walls.push_back(name);
        for (auto& name : FlatNames)
            flats.push_back(name);
        WTexture = walls.data();
        NumWTexture = static_cast<int16_t>(walls.size());
        FTexture = flats.data();
        NumFTexture = static_cast<int16_t>(flats.size());
        savedDebug = Debug;
        Debug = 1;
        logfile = std::tmpfile();
        ASSERT_NE(logfile, nullptr);
    }
    void TearDown() override
    {
        std::fclose(logfile);
        logfile = nullptr;
        Debug = savedDebug;
        WTexture = savedW;
        NumWTexture = savedNumW;
        FTexture = savedF;
        NumFTexture = savedNumF;
        EditorScreen::TearDown();
    }
    // Runs the check with every box answered by `answer`; the logged report lines.
    std::vector<std::string> Check(uint16_t answer = ' ')
    {
        std::rewind(logfile);
        for (int i = 0; i < 50; i++)
            ScriptKey(answer);
        CheckVanillaLimits();
        ClearScript();
        std::fflush(logfile);
        std::rewind(logfile);
        std::vector<std::string> lines;
        std::string line;
        for (int c = std::fgetc(logfile); c != EOF; c = std::fgetc(logfile)) {
            if (c != '\n') {
                line += static_cast<char>(c);
                continue;
            }
            if (line.size() > 1 && line[0] == '\t' && line.find(" BLOCKMAP words") == std::string::npos)
                lines.push_back(line.substr(1));
            line.clear();
        }
        std::fclose(logfile);
        logfile = std::tmpfile();
        return lines;
    }
    std::vector<char*> walls, flats;
    char** savedW = nullptr;
    char** savedF = nullptr;
    int16_t savedNumW = 0;
    int16_t savedNumF = 0;
    Bool savedDebug = 0;
};

// True when the screen shows `text` in white on light grey anywhere.
bool ScreenShows(const std::string& text)
{
    const std::vector<uint8_t> picture = TextPicture(text, WHITE, LIGHTGRAY);
    const std::vector<uint8_t> screen = Snapshot(0, 0, 640, 480);
    const size_t w = text.size() * 8;
    for (size_t y = 0; y + 8 <= 480; y++)
        for (size_t x = 0; x + w <= 640; x++) {
            bool same = true;
            for (size_t r = 0; r < 8 && same; r++)
                same = std::equal(picture.begin() + static_cast<long>(r * w), picture.begin() + static_cast<long>((r + 1) * w),
                                  screen.begin() + static_cast<long>((y + r) * 640 + x));
            if (same)
                return true;
        }
    return false;
}

bool Mentions(const std::vector<std::string>& lines, const std::string& text)
{
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

// A corridor from x = 0 to 2 (k + 1), y = 0 to 64, cut into k + 1 cells by k
// walls; the long walls are cut at every wall, so that no partition splits
// anything. Every wall is two-sided (the outer ones face the void with a side
// of their own), all sharing the level's two sidedefs: 6 k + 8 segs, 3 k + 5
// sub-sectors.
void BuildCorridor(int32_t k)
{
    ClearLevel();
    const int16_t sector = AddSector();
    AddSector();
    const int16_t one = AddSideDef(sector);
    const int16_t two = AddSideDef(sector, "-");
    std::vector<int16_t> bottom, top;
    for (int32_t i = 0; i <= k + 1; i++) {
        bottom.push_back(AddVertex(static_cast<int16_t>(2 * i), 0));
        top.push_back(AddVertex(static_cast<int16_t>(2 * i), 64));
    }
    AddLineDef(bottom[0], top[0], one, two);
    AddLineDef(top[k + 1], bottom[k + 1], one, two);
    for (int32_t i = 0; i <= k; i++) {
        AddLineDef(bottom[i + 1], bottom[i], one, two);
        AddLineDef(top[i], top[i + 1], one, two);
    }
    for (int32_t i = 1; i <= k; i++)
        AddLineDef(bottom[i], top[i], two, two);
}

TEST_F(LimitsTest, SegsJustUnderAndJustOverTheLimit)
{
    LevelFigures f;
    BuildCorridor(10);
    const LevelCopy before = CopyLevel();
    CountLevelFigures(&f);
    ASSERT_EQ(f.segs, 68) << "no partition splits the corridor";
    ASSERT_EQ(f.ssectors, 35) << "the cells, and the void beside every outer wall";
    EXPECT_EQ(f.nodes, 34);
    EXPECT_EQ(f.vertexes, 24);
    EXPECT_TRUE(CopyLevel() == before) << "the build in memory leaves the level as it was";

    BuildCorridor(5459);  // 32762 segs
    EXPECT_TRUE(Check().empty());
    EXPECT_TRUE(ScreenShows("10922 Vertices, 32762 Segs, 16382 SSectors, 16381 Nodes"));

    BuildCorridor(5460);  // 32768 segs
    EXPECT_EQ(Check(), (std::vector<std::string>{"The level needs more than 32767 Segs",
                                                 "the game's SEGS lump cannot number them."}));
}

// Two linedefs crossing in an X, whose node build splits each at the other, and
// `filler` vertices that no linedef uses.
void BuildCross(int16_t filler)
{
    ClearLevel();
    const int16_t sector = AddSector();
    const int16_t side = AddSideDef(sector);
    const int16_t a = AddVertex(0, 0);
    const int16_t b = AddVertex(256, 256);
    const int16_t c = AddVertex(0, 256);
    const int16_t d = AddVertex(256, 0);
    AddLineDef(a, b, side, -1);
    AddLineDef(c, d, side, -1);
    for (int16_t i = 0; i < filler; i++)
        AddVertex(static_cast<int16_t>(i % 100), static_cast<int16_t>(300 + i / 100));
}

TEST_F(LimitsTest, VerticesAfterTheNodeBuildJustUnderAndJustOver)
{
    LevelFigures f;
    BuildCross(0);
    CountLevelFigures(&f);
    ASSERT_EQ(f.vertexes, 6) << "two splits";
    EXPECT_EQ(NumVertexes, 4) << "the split vertices are dropped again";

    BuildCross(32767 - 6);  // 32765 vertices, 32767 after the build
    CountLevelFigures(&f);
    EXPECT_EQ(f.vertexes, 32767);
    EXPECT_STREQ(f.noderefusal, "");
    EXPECT_EQ(NumVertexes, 32765);
    EXPECT_FALSE(Mentions(Check(), "Vertices"));

    BuildCross(32767 - 5);  // 32766 vertices, no room for the second split
    CountLevelFigures(&f);
    EXPECT_NE(std::string(f.noderefusal).find("more than 32767 Vertices"), std::string::npos);
    EXPECT_EQ(NumVertexes, 32766);
    EXPECT_EQ(Check(), (std::vector<std::string>{"The level needs more than 32767 Vertices with the splits of its Segs.",
                                                 "The game cannot load the level."}));
}

// A linedef longer along x than a partition line can be: the check names it and
// builds no nodes, as saving refuses it.
TEST_F(LimitsTest, ALineDefTooLongForTheNodesIsReportedWithoutABuild)
{
    BuildTwoRooms();
    AddLineDef(AddVertex(-32768, -200), AddVertex(32767, -300), AddSideDef(0), -1);
    const LevelCopy before = CopyLevel();
    LevelFigures f;
    CountLevelFigures(&f);
    EXPECT_NE(std::string(f.noderefusal).find("LineDef #7 spans more than 32767 units along x"), std::string::npos)
        << f.noderefusal;
    EXPECT_EQ(f.segs, 0);
    EXPECT_TRUE(CopyLevel() == before);
    EXPECT_EQ(Check(), (std::vector<std::string>{"LineDef #7 spans more than 32767 units along x",
                                                 "the game's nodes cannot hold it."}));
}

// k lone linedefs in a square of cells of 128 units, one in each cell in block
// order, and two corner linedefs that fix the level's bounds whatever k is.
void BuildBlockGrid(int32_t k)
{
    ClearLevel();
    const int16_t sector = AddSector();
    const int16_t side = AddSideDef(sector);
    constexpr int32_t Side = 100;
    AddLineDef(AddVertex(0, 0), AddVertex(0, 8), side, -1);
    AddLineDef(AddVertex(128 * Side, 128 * Side), AddVertex(128 * Side, 128 * Side + 8), side, -1);
    for (int32_t n = 0; n < k; n++) {
        const auto x = static_cast<int16_t>(128 * (n % Side) + 40);
        const auto y = static_cast<int16_t>(128 * (n / Side + 1));
        AddLineDef(AddVertex(x, y), AddVertex(static_cast<int16_t>(x + 8), y), side, -1);
    }
}

TEST_F(LimitsTest, BlockMapJustUnderAndJustOverTheOffsetsReach)
{
    // The grid's size is read from the header of the BLOCKMAP of the corners alone.
    BuildBlockGrid(0);
    const BlockMap corners = BuildBlockMap();
    ASSERT_NE(corners.words, nullptr);
    const int32_t cells = corners.words[2] * corners.words[3];
    FreeFarMemory(corners.words);
    ASSERT_GT(cells, 10000);
    // Past the plain layout's reach the empty list is stored once: the lists in
    // block order are the first corner's (3 words: 0, the linedef, -1), the
    // empty one (2), the k linedefs' own and the last corner's, which starts at
    // 4 + cells + 3 + 2 + 3 k; the whole lump takes 12 + cells + 3 k words.
    const int32_t k = (32767 - 9 - cells) / 3;

    LevelFigures f;
    BuildBlockGrid(k);
    CountLevelFigures(&f);
    EXPECT_TRUE(f.blockmapfits);
    EXPECT_EQ(f.blockmapwords, 12 + cells + 3 * k);
    EXPECT_FALSE(Mentions(Check(), "BLOCKMAP"));

    BuildBlockGrid(k + 1);
    CountLevelFigures(&f);
    EXPECT_FALSE(f.blockmapfits);
    char words[80];
    std::snprintf(words, sizeof words, "The BLOCKMAP needs %ld words even with shared lists",
                  static_cast<long>(12 + cells + 3 * (k + 1)));
    EXPECT_EQ(Check(), (std::vector<std::string>{words, "The game's offsets reach word 32767 at most."}));
}

TEST_F(LimitsTest, DeathmatchStartsTypesAndNamesWithTheObjectToBlame)
{
    BuildTwoRooms();
    for (int i = 0; i < 10; i++)
        AddThing(static_cast<int16_t>(16 + 8 * i), 64, 11);
    EXPECT_TRUE(Check().empty()) << "ten deathmatch starts";
    AddThing(8, 8, 1);
    AddThing(200, 64, 11);  // thing 11, the eleventh start
    EXPECT_EQ(Check(), (std::vector<std::string>{"11 deathmatch starts: Thing #11 is one too many",
                                                 "The game takes 10 at most."}));

    BuildTwoRooms();
    LineDefs[3].type = 141;  // the last Doom II type
    LineDefs[4].type = 142;
    LineDefs[5].type = -1;
    Sectors[0].special = 16;
    Sectors[1].special = 18;
    EXPECT_EQ(Check(), (std::vector<std::string>{"LineDef #4 has type 142", "which is not a Doom II linedef type: the game ignores it",
                                                 "LineDef #5 has type -1", "which is not a Doom II linedef type: the game ignores it",
                                                 "Sector #1 has type 18", "which is not a Doom II sector type"}));
    Sectors[1].special = 17;  // fire flicker, past the end of the table
    EXPECT_FALSE(Mentions(Check(), "Sector #1"));
    Sectors[1].special = 6;  // a row of the table that the game does not know
    EXPECT_TRUE(Mentions(Check(), "Sector #1 has type 6"));

    BuildTwoRooms();
    std::memcpy(Sectors[1].ceilt, "ceil3_5\0", 8);  // names compare ignoring case
    std::memcpy(SideDefs[4].tex1, "NOWALL\0\0", 8);
    std::memcpy(Sectors[0].floort, "NOFLAT\0\0", 8);
    EXPECT_EQ(Check(), (std::vector<std::string>{"Sector #0 has an unknown floor texture",
                                                 "\"NOFLAT\" is in none of the open WAD files",
                                                 "SideDef #4 has an unknown upper texture",
                                                 "\"NOWALL\" is in none of the open WAD files"}));
    // Esc in a box ends the check with the object centred.
    Check(KEY_ESC);
    EXPECT_EQ(GetCurObject(OBJTYPE_SECTOR, OrigX, OrigY, OrigX, OrigY), 0);
}

TEST_F(LimitsTest, NoLimitExceededIsSaidWithTheFigures)
{
    BuildTwoRooms();
    const LevelCopy before = CopyLevel();
    ScriptKey(' ');
    CheckVanillaLimits();
    EXPECT_TRUE(ScreenShows("No limit exceeded."));
    EXPECT_TRUE(ScreenShows("6 Vertices, 8 Segs, 2 SSectors, 1 Nodes"));
    EXPECT_TRUE(CopyLevel() == before);
}

// The node build's progress boxes (top left) and meter (top right) are gone
// when the reports show: the rows above the centred boxes are the map as it was.
TEST_F(LimitsTest, TheProgressBoxesOfTheNodeBuildDoNotStayOnTheScreen)
{
    BuildTwoRooms();
    DrawMap(OBJTYPE_LINEDEF, 0, 0);
    const std::vector<uint8_t> before = Snapshot(0, 0, 640, 200);
    ScriptKey(' ');
    CheckVanillaLimits();
    EXPECT_TRUE(ScreenShows("No limit exceeded."));
    EXPECT_EQ(Snapshot(0, 0, 640, 200), before);
}

TEST_F(LimitsTest, TheCheckMenuHasTheLimitsAsItsSixthLine)
{
    BuildTwoRooms();
    ScriptKey('6');
    ScriptKey(' ');
    CheckLevel(-1, -1);
    EXPECT_EQ(ScriptEventsLeft(), 0);
    EXPECT_TRUE(ScreenShows("No limit exceeded."));
}

// Every Freedoom level is within the limits; MAP12's figures are the largest.
class FreedoomLimits : public LimitsTest {
protected:
    void SetUp() override
    {
        LimitsTest::SetUp();
        WTexture = FTexture = nullptr;  // the lists are read from the WAD
        NumWTexture = NumFTexture = 0;
        OpenMainWad(FreedoomPath);
        ReadWTextureNames();
        ReadFTextureNames();
    }
    void TearDown() override
    {
        ForgetWTextureNames();
        ForgetFTextureNames();
        LimitsTest::TearDown();
        CloseWadFiles();
    }
};

// The node build of the check adds vertices and drops them again: a level that
// had no changes still has none (nothing for Q to save, no recovery file).
TEST_F(FreedoomLimits, TheCheckLeavesTheLevelUnchanged)
{
    ReadLevelData(1);
    ASSERT_EQ(MadeChanges, 0);
    const int16_t vertexes = NumVertexes;
    EXPECT_TRUE(Check().empty());
    EXPECT_EQ(NumVertexes, vertexes);
    EXPECT_EQ(MadeChanges, 0);
    EXPECT_EQ(MadeMapChanges, 0);
    MadeChanges = 1;
    Check();
    EXPECT_EQ(MadeChanges, 1);
    EXPECT_EQ(MadeMapChanges, 0);
    ForgetLevelData();
}

TEST_F(FreedoomLimits, NoLevelExceedsALimit)
{
    int32_t mostsegs = 0;
    int16_t largest = 0;
    std::vector<int16_t> withlatertypes;
    for (int16_t mission = 1; mission <= 32; mission++) {
        ForgetLevelData();
        ReadLevelData(mission);
        // A few levels have lines of types that only later engines know; no
        // report is of anything else.
        const std::vector<std::string> reports = Check();
        for (size_t i = 0; i + 1 < reports.size(); i += 2) {
            EXPECT_EQ(reports[i].rfind("LineDef #", 0), 0u) << "MAP" << mission << ": " << reports[i];
            EXPECT_EQ(reports[i + 1], "which is not a Doom II linedef type: the game ignores it");
        }
        if (!reports.empty())
            withlatertypes.push_back(mission);
        LevelFigures f;
        CountLevelFigures(&f);
        EXPECT_STREQ(f.noderefusal, "");
        EXPECT_TRUE(f.blockmapfits);
        if (f.segs > mostsegs) {
            mostsegs = f.segs;
            largest = mission;
        }
        if (mission == 12)
            std::printf("MAP12: %ld vertices after the node build, %ld linedefs, %ld sidedefs, %ld sectors, "
                        "%ld segs, %ld sub-sectors, %ld nodes, %ld BLOCKMAP words, %d deathmatch starts\n",
                        static_cast<long>(f.vertexes), static_cast<long>(f.linedefs), static_cast<long>(f.sidedefs),
                        static_cast<long>(f.sectors), static_cast<long>(f.segs), static_cast<long>(f.ssectors),
                        static_cast<long>(f.nodes), static_cast<long>(f.blockmapwords), f.deathmatch);
    }
    EXPECT_EQ(largest, 12) << "MAP12 has the most segs";
    EXPECT_EQ(withlatertypes, (std::vector<int16_t>{2, 20, 26}));
    ForgetLevelData();
}

// ---------------------------------------------------------------------------
// The same check with a port target.

class TargetLimits : public LimitsTest {
protected:
    void SetUp() override
    {
        LimitsTest::SetUp();
        savedTarget = Target;
    }
    void TearDown() override
    {
        Target = savedTarget;
        LimitsTest::TearDown();
    }
    GameTarget savedTarget = TARGET_VANILLA;
};

TEST_F(TargetLimits, TypesAndFlagsTheTargetDoesNotKnow)
{
    struct Case {
        const char* what;
        void (*change)();
        std::vector<std::string> boom, mbf, mbf21;
    };
    const Case cases[] = {
        {"Doom II, Boom and MBF types", [] {
             LineDefs[0].type = 141;
             LineDefs[1].type = 260;
             LineDefs[2].type = 13331;  // generalized lift
             LineDefs[3].type = 271;
         },
         {"LineDef #3 has type 271", "which Boom does not know: the port ignores it"}, {}, {}},
        {"MBF21 scrollers, 270 and 273", [] {
             LineDefs[0].type = 1024;
             LineDefs[1].type = 270;
             LineDefs[2].type = 273;
         },
         {"LineDef #0 has type 1024", "which Boom does not know: the port ignores it", "LineDef #1 has type 270",
          "which Boom does not know: the port ignores it", "LineDef #2 has type 273",
          "which Boom does not know: the port ignores it"},
         {"LineDef #0 has type 1024", "which MBF does not know: the port ignores it", "LineDef #1 has type 270",
          "which MBF does not know: the port ignores it", "LineDef #2 has type 273",
          "which MBF does not know: the port ignores it"},
         {"LineDef #1 has type 270", "which MBF21 does not know: the port ignores it", "LineDef #2 has type 273",
          "which MBF21 does not know: the port ignores it"}},
        {"walk-over and switched generalized crushers", [] {
             LineDefs[0].type = 0x2F81;  // WR
             LineDefs[1].type = 0x2F82;  // S1
         },
         {"LineDef #0 has type 12161", "a walk-over generalized crusher, which Boom does not run"},
         {"LineDef #0 has type 12161", "a walk-over generalized crusher, which MBF does not run"}, {}},
        {"linedef flags", [] {
             LineDefs[0].flags = 0x0200 | 0x0001;  // PassThru
             LineDefs[1].flags = 0x1000 | 0x2000;  // block land monsters, block players
             LineDefs[2].flags = 0x0800 | 0x0004;  // the reserved bit
         },
         {"LineDef #1 has the flags 0x3000", "which Boom does not know", "LineDef #2 has the flags 0x0800",
          "which Boom does not know"},
         {"LineDef #1 has the flags 0x3000", "which MBF does not know", "LineDef #2 has the flags 0x0800",
          "which MBF does not know"},
         {"LineDef #2 has the reserved flag 0x0800", "with it MBF21 drops the flags above 0x01FF"}},
        {"thing flags", [] {
             AddThing(32, 32, 1, 0, 0x0020 | 0x0040 | 7);  // not in deathmatch, not in coop
             AddThing(40, 32, 3004, 0, 0x0080 | 7);        // friendly
             AddThing(48, 32, 3004, 0, 0x0100 | 7);        // the reserved bit
         },
         {"Thing #2 has the flags 0x0080", "which Boom does not know", "Thing #3 has the flags 0x0100",
          "which Boom does not know"},
         {"Thing #3 has the reserved flag 0x0100", "with it MBF drops the flags above 0x001F"},
         {"Thing #3 has the reserved flag 0x0100", "with it MBF21 drops the flags above 0x001F"}},
        {"sector bits", [] {
             Sectors[0].special = 1 | 64 | 128;  // blink random, 10 damage, secret
             Sectors[1].special = 4096 | 1;      // MBF21's alternate damage, blink random
         },
         {"Sector #1 has type 4097", "which is not a sector type of Boom"},
         {"Sector #1 has type 4097", "which is not a sector type of MBF"}, {}},
        {"Doom's damage and secret types among Boom's bits", [] {
             Sectors[0].special = 128 | 9;
             Sectors[1].special = 32 | 7;
         },
         {"Sector #0 has type 137", "which is not a sector type of Boom", "Sector #1 has type 39",
          "which is not a sector type of Boom"},
         {"Sector #0 has type 137", "which is not a sector type of MBF", "Sector #1 has type 39",
          "which is not a sector type of MBF"},
         {"Sector #0 has type 137", "which is not a sector type of MBF21", "Sector #1 has type 39",
          "which is not a sector type of MBF21"}},
        {"reserved sector bits and unused Doom types", [] {
             Sectors[0].special = 1024;
             Sectors[1].special = 32 | 15;
         },
         {"Sector #0 has type 1024", "which is not a sector type of Boom", "Sector #1 has type 47",
          "which is not a sector type of Boom"},
         {"Sector #0 has type 1024", "which is not a sector type of MBF", "Sector #1 has type 47",
          "which is not a sector type of MBF"},
         {"Sector #0 has type 1024", "which is not a sector type of MBF21", "Sector #1 has type 47",
          "which is not a sector type of MBF21"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string>* expected[] = {&c.boom, &c.mbf, &c.mbf21};
        for (GameTarget target : {TARGET_BOOM, TARGET_MBF, TARGET_MBF21}) {
            BuildTwoRooms();
            AddThing(16, 16);
            c.change();
            Target = target;
            EXPECT_EQ(Check(), *expected[target - 1]) << TargetName(target);
        }
    }
}

TEST_F(TargetLimits, TheLineNamesTheTargetAndAPassSaysSo)
{
    BuildTwoRooms();
    AddThing(16, 16, 1, 0, 0x0080 | 7);
    const LevelCopy before = CopyLevel();
    Target = TARGET_MBF21;
    ScriptKey(KEY_ESC);
    CheckLevel(354, 19);
    EXPECT_TRUE(ShowsText(639 - 301 + 26, 19 + 58, "- Check MBF21 limits", BLACK, LIGHTGRAY));
    ScriptKey('6');
    ScriptKey(' ');
    CheckLevel(-1, -1);
    EXPECT_EQ(ScriptEventsLeft(), 0);
    EXPECT_TRUE(ScreenShows("No MBF21 limit exceeded."));
    EXPECT_TRUE(ScreenShows("7 LineDefs, 2 Sectors, 1 Things checked"));
    EXPECT_TRUE(CopyLevel() == before);
    // The vanilla target keeps its line and its reports.
    Target = TARGET_VANILLA;
    ScriptKey(KEY_ESC);
    CheckLevel(354, 19);
    EXPECT_TRUE(ShowsText(639 - 301 + 26, 19 + 58, "- Check vanilla limits", BLACK, LIGHTGRAY));
    LineDefs[0].type = 260;
    EXPECT_EQ(Check(), (std::vector<std::string>{"LineDef #0 has type 260",
                                                 "which is not a Doom II linedef type: the game ignores it"}));
    // Esc in a port target's box goes to the object to blame.
    Target = TARGET_BOOM;
    LineDefs[0].type = 0;
    LineDefs[6].type = 1025;
    Check(KEY_ESC);
    EXPECT_EQ(GetCurObject(OBJTYPE_LINEDEF, OrigX, OrigY, OrigX, OrigY), 6);
}

class FreedoomTargetLimits : public FreedoomLimits {
protected:
    void SetUp() override
    {
        FreedoomLimits::SetUp();
        savedTarget = Target;
        savedOption = OptionTarget;
        dir = MakeScratchDir();
    }
    void TearDown() override
    {
        Target = savedTarget;
        OptionTarget = savedOption;
        FreedoomLimits::TearDown();
    }
    GameTarget savedTarget = TARGET_VANILLA, savedOption = TARGET_VANILLA;
    std::string dir;
};

// Every Freedoom level against every port target: the types of MAP02, MAP20
// and MAP26 that vanilla does not know are Boom's, and no level reports anything.
TEST_F(FreedoomTargetLimits, NoLevelReportsAnythingForAPortTarget)
{
    for (GameTarget target : {TARGET_BOOM, TARGET_MBF, TARGET_MBF21}) {
        int32_t levels = 0;
        for (int16_t mission = 1; mission <= 32; mission++) {
            ForgetLevelData();
            OptionTarget = target;
            ReadLevelData(mission);
            ASSERT_EQ(Target, target);
            const std::vector<std::string> reports = Check();
            EXPECT_TRUE(reports.empty()) << TargetName(target) << " MAP" << mission << ": " << reports.front();
            levels += reports.empty() ? 1 : 0;
        }
        std::printf("%s: %d of 32 Freedoom levels without a report\n", TargetTitle(target), levels);
    }
    ForgetLevelData();
}

// A COMPLVL lump of an open patch WAD naming another target, or none, is reported.
TEST_F(FreedoomTargetLimits, ComplvlLumpsThatDisagreeWithTheTarget)
{
    const std::string boom = dir + "/BOOM.WAD", bad = dir + "/BAD.WAD", same = dir + "/SAME.WAD";
    WriteWad(boom, TestWad{"PWAD", {{"COMPLVL", "boom"}}});
    WriteWad(bad, TestWad{"PWAD", {{"COMPLVL", "mbf22"}}});
    WriteWad(same, TestWad{"PWAD", {{"COMPLVL", "MBF21"}}});
    testing::internal::CaptureStdout();
    OpenPatchWad(boom.c_str());
    OpenPatchWad(bad.c_str());
    OpenPatchWad(same.c_str());
    testing::internal::GetCapturedStdout();
    ReadLevelData(4);
    Target = TARGET_MBF21;
    const std::vector<std::string> reports = Check();
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports[0].rfind("The COMPLVL lump of ", 0), 0u);
    EXPECT_NE(reports[0].find("BOOM.WAD says \"boom\""), std::string::npos) << reports[0];
    EXPECT_EQ(reports[1], "but the target is MBF21");
    EXPECT_NE(reports[2].find("BAD.WAD says \"mbf22\""), std::string::npos) << reports[2];
    EXPECT_EQ(reports[3], "but the target is MBF21");
    Target = TARGET_BOOM;
    EXPECT_EQ(Check().size(), 4u) << "BAD.WAD and SAME.WAD";
    Target = TARGET_VANILLA;
    EXPECT_TRUE(Check().empty()) << "the vanilla check keeps its reports";
    ForgetLevelData();
}

}  // namespace
