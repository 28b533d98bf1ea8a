// End-to-end on freedoom2's MAP01: the kro binary offscreen, driven by a key
// script, makes a door of sector 31 and a lift of sector 93 with F8, a new room
// east of the level with F9, and saves the level. The saved level holds the
// edits, passes the node validity checks, and both engines play a walk demo on
// it to its last tic without a warning.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

#include "bsp_reference.h"
#include "engine_run.h"
#include "keys.h"
#include "kro_run.h"
#include "levels.h"
#include "node_checks.h"
#include "swapmem.h"
#include "wads.h"
#include "wadwriter.h"

namespace {

constexpr int16_t DoorSector = 31;   // two faces (linedefs 189 and 191), two walls (190, 192)
constexpr int16_t LiftSector = 93;   // faces 458 (towards floor -56) and 472 (towards floor -88)
constexpr int16_t EastLineDef = 379;  // on the level's east edge, x = 2176

std::string Dir;
SavedLevel Original, Built;
constexpr int32_t WalkTics = 350;

std::string Jump(char mode, int16_t number)
{
    return TextLines(std::string(1, mode) + "J" + std::to_string(number)) + KeyLine(KEY_ENTER);
}

// The editor's keys: the door and the lift through the miscellaneous menu on the
// sector the jump made current; the room 280 units east of the edge at scale 1.
std::string EditKeys()
{
    std::string keys = Jump('S', DoorSector) + KeyLine(KEY_F8) + TextLines("3");
    keys += Jump('S', LiftSector) + KeyLine(KEY_F8) + TextLines("4");
    keys += Jump('L', EastLineDef) + TextLines("1");
    for (int k = 0; k < 14; k++)
        keys += KeyLine(KEY_RIGHT);
    keys += KeyLine(KEY_F9) + TextLines("1") + KeyLine(KEY_ENTER) + KeyLine(KEY_ENTER);
    // The node lumps are rebuilt without a question: the old ones no longer fit
    // (loading renumbered the vertices).
    keys += KeyLine(KEY_F2) + TextLines("built.wad") + KeyLine(KEY_ENTER) + TextLines("q");
    return keys;
}

// Runs kro once; false with the reason when it did not save the level.
bool Prepare(std::string* why)
{
    static int state = 0;
    static std::string reason;
    if (state == 0) {
        state = -1;
        Dir = MakeScratchDir();
        WriteFileBytes(Dir + "/keys.txt", EditKeys());
        KroRun run = RunKro(Dir, {}, "e 1\nq\n", {"KRO_KEYSCRIPT=keys.txt"});
        Built = ReadSavedLevel(Dir + "/BUILT.WAD");
        if (run.exitCode != 0 || Built.count != 11) {
            reason = "kro did not save BUILT.WAD:\n" + run.output;
        } else {
            ReadBackWad iwad = ReadWadImage(ReadFileBytes(FreedoomPath));
            size_t map01 = 0;
            while (iwad.entries[map01].name != "MAP01")
                map01++;
            for (size_t n = 0; n < 11; n++)
                Original.lumps[n] = iwad.entries[map01 + n].data;
            WriteFileBytes(Dir + "/WALK.LMP", WalkDemo(1, WalkTics));
            state = 1;
        }
    }
    *why = reason;
    return state == 1;
}

class ConstructionRun : public testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        ASSERT_TRUE(Prepare(&why)) << why;
    }
};

// Record fields: linedefs of 7 words (ends, flags, type, tag, sides), sectors
// of 13 words (heights, 8-byte names, light, special, tag).
int16_t LineDefWord(const SavedLevel& level, int16_t ld, int field)
{
    return Word(level.lumps[2], 7 * static_cast<size_t>(ld) + static_cast<size_t>(field));
}

int16_t SectorWord(const SavedLevel& level, int16_t s, int field)
{
    return Word(level.lumps[8], 13 * static_cast<size_t>(s) + static_cast<size_t>(field));
}

int16_t FirstFreeTag(const SavedLevel& level)
{
    std::set<int16_t> used;
    for (size_t l = 0; l < level.lumps[2].size() / 14; l++)
        used.insert(LineDefWord(level, static_cast<int16_t>(l), 4));
    for (size_t s = 0; s < level.lumps[8].size() / 26; s++)
        used.insert(SectorWord(level, static_cast<int16_t>(s), 12));
    int16_t tag = 1;
    while (used.count(tag) != 0)
        tag++;
    return tag;
}

TEST_F(ConstructionRun, TheDoorTheLiftAndTheRoomAreInTheSavedLevel)
{
    // The door: closed, its faces of type 1, its walls tracks.
    EXPECT_EQ(SectorWord(Built, DoorSector, 1), SectorWord(Built, DoorSector, 0));
    for (int16_t ld : {189, 191}) {
        EXPECT_EQ(LineDefWord(Built, ld, 3), 1) << ld;
        EXPECT_EQ(LineDefWord(Built, ld, 2), 4) << ld;
    }
    for (int16_t ld : {190, 192})
        EXPECT_EQ(LineDefWord(Built, ld, 2), 17) << ld;
    // The lift: up to its higher neighbour's floor, with the first free tag.
    const int16_t tag = FirstFreeTag(Original);
    EXPECT_EQ(SectorWord(Built, LiftSector, 0), -56);
    EXPECT_EQ(SectorWord(Built, LiftSector, 12), tag);
    EXPECT_EQ(LineDefWord(Built, 458, 3), 88);
    EXPECT_EQ(LineDefWord(Built, 472, 3), 62);
    EXPECT_EQ(LineDefWord(Built, 458, 4), tag);
    EXPECT_EQ(LineDefWord(Built, 472, 4), tag);
    // The room: one more sector, four more one-sided linedefs east of x = 2176.
    const size_t oldlines = Original.lumps[2].size() / 14;
    ASSERT_EQ(Built.lumps[2].size() / 14, oldlines + 4);
    EXPECT_EQ(Built.lumps[8].size() / 26, Original.lumps[8].size() / 26 + 1);
    for (size_t l = oldlines; l < oldlines + 4; l++) {
        const auto ld = static_cast<int16_t>(l);
        EXPECT_EQ(LineDefWord(Built, ld, 2), 1) << l;
        EXPECT_EQ(LineDefWord(Built, ld, 6), -1) << l;
        const int16_t start = LineDefWord(Built, ld, 0);
        EXPECT_GT(Word(Built.lumps[4], 2 * static_cast<size_t>(start)), 2176 + 128) << l;
    }
}

TEST_F(ConstructionRun, TheSavedLevelPassesTheNodeChecks)
{
    ExpectTreeHoldsItsSegs(Built, "BUILT.WAD");
    ExpectSegsCoverEverySide(Built, "BUILT.WAD");
    std::fflush(stdout);
    OpenMainWad(FreedoomPath);
    OpenPatchWad((Dir + "/BUILT.WAD").c_str());
    ReadLevelData(1);
    ExpectBlockMapAndReject(Built, "BUILT.WAD");
    ForgetLevelData();
    CloseWadFiles();
}

TEST_F(ConstructionRun, DsdaDoomWalksTheDemoToItsEnd)
{
    KroRun run = PlayDemo("/usr/games/dsda-doom", "-fastdemo", Dir, Dir + "/BUILT.WAD", Dir + "/WALK.LMP");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Timed " + std::to_string(WalkTics) + " gametics"), std::string::npos) << run.output;
    ExpectNoTrouble(run.output);
}

TEST_F(ConstructionRun, ChocolateDoomWalksTheDemoToItsEnd)
{
    KroRun run =
        PlayDemo("/usr/games/chocolate-doom", "-nogui -timedemo", Dir, Dir + "/BUILT.WAD", Dir + "/WALK.LMP");
    EXPECT_NE(run.output.find("timed " + std::to_string(WalkTics) + " gametics"), std::string::npos) << run.output;
    ExpectNoTrouble(run.output);
}

}  // namespace
