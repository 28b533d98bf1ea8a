// Every level of freedoom2.wad rebuilt by kro-bsp: the program's report, and the
// structure of what it wrote (tree and sub-sector bounds, node boxes, seg
// coverage of every linedef side, BLOCKMAP lists, REJECT size).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bsp_reference.h"
#include "node_checks.h"
#include "gfx.h"
#include "kro_run.h"
#include "levels.h"
#include "objects.h"
#include "swapmem.h"
#include "wads.h"

namespace {

// Runs kro-bsp once over the main WAD and lets each test examine the files it saved.
// SetUpTestSuite fills these three variables before the first test, and the tests only read them.
std::string OutDir;
int BspExit = -1;
std::string BspOutput;

std::string MapName(int map)
{
    char name[8];
    std::snprintf(name, sizeof name, "MAP%02d", map);
    return name;
}

class BspValidityTest : public testing::Test {
protected:
    // Nothing is asserted here: a failed run shows in the first test, through BspExit and the
    // captured output, which includes the error stream.
    static void SetUpTestSuite() {
        OutDir = MakeScratchDir();
        std::string command = std::string(KRO_BSP_BINARY) + " -w " + FreedoomPath + " -o " + OutDir + " > " +
                              OutDir + "/out.txt 2>&1";
        BspExit = std::system(command.c_str());
        BspOutput = ReadFileBytes(OutDir + "/out.txt");
    }

    SavedLevel Saved(int map) const { return ReadSavedLevel(OutDir + "/" + MapName(map) + ".WAD"); }
};

// Whole records only: 50 bytes at 12 each count as 4.
size_t Records(const std::string& lump, size_t size)
{
    return lump.size() / size;
}

TEST_F(BspValidityTest, KroBspSavesEveryLevelAndReportsItsCounts)
{
    ASSERT_EQ(BspExit, 0) << BspOutput;
    for (int map = 1; map <= 32; map++) {
        SavedLevel level = Saved(map);
        // The marker and ten lumps. A file that could not be read has count 0 and stops the test
        // here.
        ASSERT_EQ(level.count, 11) << MapName(map);
        char line[160];
        // The expected counts come from the saved lumps, so the report is held against the file.
        // The text ends in a comma because only the start of the report line is compared.
        std::snprintf(line, sizeof line, "%s: %zu vertices, %zu segs, %zu sub-sectors, %zu nodes, ",
                      MapName(map).c_str(), Records(level.lumps[4], 4), Records(level.lumps[5], 12),
                      Records(level.lumps[6], 4), Records(level.lumps[7], 28));
        EXPECT_NE(BspOutput.find(line), std::string::npos) << line << "\n" << BspOutput;
    }
}

TEST_F(BspValidityTest, TreeAndSubSectorsStayInBoundsAndBoxesHoldTheirSegs)
{
    for (int map = 1; map <= 32; map++)
        ExpectTreeHoldsItsSegs(Saved(map), MapName(map));
}

TEST_F(BspValidityTest, TheSegsOfEachSideCoverItEndToEndWithTheDistanceGoingOn)
{
    for (int map = 1; map <= 32; map++)
        ExpectSegsCoverEverySide(Saved(map), MapName(map));
}

TEST_F(BspValidityTest, BlockMapListsAreTheBoxTestBlockByBlockAndRejectHasItsSize)
{
    std::fflush(stdout);
    OpenMainWad(FreedoomPath);
    for (int map = 1; map <= 32; map++) {
        std::string path = OutDir + "/" + MapName(map) + ".WAD";
        // Opened before ReadLevelData so that the saved level is the one loaded, which the
        // BLOCKMAP check needs for its linedefs and sectors.
        OpenPatchWad(path.c_str());
        ReadLevelData(static_cast<int16_t>(map));
        ExpectBlockMapAndReject(Saved(map), MapName(map));
        ForgetLevelData();
    }
    CloseWadFiles();
}

}  // namespace
