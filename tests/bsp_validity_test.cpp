// Every level of freedoom2.wad and freedm.wad rebuilt by kro-bsp: the program's
// report, and the structure of what it wrote (tree and sub-sector bounds, node
// boxes, seg coverage of every linedef side, segs on their side of every
// partition above them, BLOCKMAP lists, REJECT size).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bsp_reference.h"
#include "kro_run.h"
#include "levels.h"
#include "node_checks.h"
#include "wads.h"

namespace {

// One IWAD rebuilt into a folder of its own.
struct Rebuilt {
    const char* name;
    const char* path;
    std::string dir;
    int exit;
    std::string output;
};

Rebuilt Wads[] = {{"freedoom2", FreedoomPath, "", -1, ""}, {"freedm", FreeDMPath, "", -1, ""}};

std::string MapName(int map)
{
    char name[8];
    std::snprintf(name, sizeof name, "MAP%02d", map);
    return name;
}

std::string LevelName(const Rebuilt& wad, int map)
{
    return std::string(wad.name) + " " + MapName(map);
}

SavedLevel Saved(const Rebuilt& wad, int map)
{
    return ReadSavedLevel(wad.dir + "/" + MapName(map) + ".WAD");
}

class BspValidityTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        for (Rebuilt& wad : Wads) {
            wad.dir = MakeScratchDir();
            std::string command = std::string(KRO_BSP_BINARY) + " -w " + wad.path + " -o " + wad.dir + " > " +
                                  wad.dir + "/out.txt 2>&1";
            wad.exit = std::system(command.c_str());
            wad.output = ReadFileBytes(wad.dir + "/out.txt");
        }
    }
};

// Whole records only: 50 bytes at 12 each count as 4.
size_t Records(const std::string& lump, size_t size)
{
    return lump.size() / size;
}

TEST_F(BspValidityTest, KroBspSavesEveryLevelAndReportsItsCounts)
{
    for (const Rebuilt& wad : Wads) {
        ASSERT_EQ(wad.exit, 0) << wad.name << "\n" << wad.output;
        for (int map = 1; map <= 32; map++) {
            SavedLevel level = Saved(wad, map);
            ASSERT_EQ(level.count, 11) << LevelName(wad, map);
            char line[160];
            std::snprintf(line, sizeof line, "%s: %zu vertices, %zu segs, %zu sub-sectors, %zu nodes, ",
                          MapName(map).c_str(), Records(level.lumps[4], 4), Records(level.lumps[5], 12),
                          Records(level.lumps[6], 4), Records(level.lumps[7], 28));
            EXPECT_NE(wad.output.find(line), std::string::npos) << wad.name << ": " << line << "\n" << wad.output;
        }
    }
}

TEST_F(BspValidityTest, TreeAndSubSectorsStayInBoundsAndBoxesHoldTheirSegs)
{
    for (const Rebuilt& wad : Wads)
        for (int map = 1; map <= 32; map++)
            ExpectTreeHoldsItsSegs(Saved(wad, map), LevelName(wad, map));
}

TEST_F(BspValidityTest, TheSegsOfEachSideCoverItEndToEndWithTheDistanceGoingOn)
{
    for (const Rebuilt& wad : Wads)
        for (int map = 1; map <= 32; map++)
            ExpectSegsCoverEverySide(Saved(wad, map), LevelName(wad, map));
}

// A seg that a partition line crosses is split there: none is left whole on
// the side of one of its ends with the other end far across the line.
TEST_F(BspValidityTest, EverySegLiesOnItsSideOfEveryPartitionAboveIt)
{
    for (const Rebuilt& wad : Wads)
        for (int map = 1; map <= 32; map++)
            ExpectSegsOnTheirSideOfEveryPartition(Saved(wad, map), LevelName(wad, map));
}

TEST_F(BspValidityTest, BlockMapListsAreTheBoxTestBlockByBlockAndRejectHasItsSize)
{
    for (const Rebuilt& wad : Wads) {
        std::fflush(stdout);
        OpenMainWad(wad.path);
        for (int map = 1; map <= 32; map++) {
            std::string path = wad.dir + "/" + MapName(map) + ".WAD";
            OpenPatchWad(path.c_str());
            ReadLevelData(static_cast<int16_t>(map));
            ExpectBlockMapAndReject(Saved(wad, map), LevelName(wad, map));
            ForgetLevelData();
        }
        CloseWadFiles();
    }
}

}  // namespace
