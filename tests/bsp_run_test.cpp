// kro-bsp on small levels built in the test: what the game's formats cannot hold
// is refused with a message naming it and a non-zero exit, and nothing is
// written; the target option's COMPLVL lump; one sector and linedefs of no
// length are saved; a level at the end of the coordinate range gets a BLOCKMAP
// whose grid covers it; an empty output folder is refused before anything is
// read; the thread count leaves the file as it is.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "bsp_reference.h"
#include "kro_run.h"
#include "level_builder.h"
#include "node_checks.h"

namespace {

class BspRunTest : public testing::Test {
protected:
    std::string dir = MakeScratchDir();

    void TearDown() override { ClearLevel(); }

    // Writes the level in memory as MAP01 of MAIN.WAD and runs kro-bsp on it.
    KroRun Rebuild(const std::vector<std::string>& output = {})
    {
        WriteWad(dir + "/MAIN.WAD", {"IWAD", EntriesOfLevel(1)});
        std::vector<std::string> args = {"-w", "MAIN.WAD", "-m", "MAP01"};
        args.insert(args.end(), output.begin(), output.end());
        return RunProgram(KRO_BSP_BINARY, dir, args, "");
    }

    bool Wrote(const std::string& path) const
    {
        struct stat st;
        return stat(path.c_str(), &st) == 0;
    }
};

TEST_F(BspRunTest, WhatTheFormatsCannotHoldIsRefusedAndNothingIsWritten)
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
             AddVertex(0, 0);
         },
         "MAP01 not saved: The level has no LineDefs"},
        {"a linedef 32956 units long along x", [] { BuildLineDefLongAlong(true); },
         "MAP01 not saved: LineDef #7 spans more than 32767 units along x"},
        {"a linedef 32828 units long along y", [] { BuildLineDefLongAlong(false); },
         "MAP01 not saved: LineDef #7 spans more than 32767 units along y"},
        {"a BLOCKMAP that no layout fits",
         [] {
             ClearLevel();
             AddRoom(0, 0, 256, 256, AddSector());
             AddRoom(28000, 28000, 28256, 28256, AddSector());
         },
         "MAP01 not saved: BLOCKMAP too large"},
    };
    for (const Case& c : cases) {
        c.build();
        KroRun run = Rebuild({"-o", dir});
        EXPECT_EQ(run.exitCode, 1) << c.what << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.what << "\n" << run.output;
        EXPECT_EQ(CountOccurrences(run.output, c.message), 1) << "said once, on the not-saved line\n" << run.output;
        EXPECT_EQ(run.output.find("BUG"), std::string::npos) << run.output;
        EXPECT_FALSE(Wrote(dir + "/MAP01.WAD")) << c.what;
    }
}

// Levels that the editor would not make but a file can hold, saved as any other:
// one sector (a first room, and one with a pillar that needs nodes), and
// linedefs of no length (two vertices at one point, one vertex twice), which
// get no seg, so that no partition line has length 0.
TEST_F(BspRunTest, OneSectorAndLineDefsOfNoLengthAreSaved)
{
    struct Case {
        const char* what;
        void (*build)();
    };
    const Case cases[] = {
        {"a square room", BuildSquareRoom},
        {"a room with a pillar",
         [] {
             ClearLevel();
             int16_t room = AddSector();
             AddRoom(0, 0, 512, 512, room);
             AddRoom(320, 192, 192, 320, room);  // mirrored: its walls face outwards
         }},
        {"linedefs of no length",
         [] {
             BuildTwoRooms();
             AddLineDef(AddVertex(128, 64), AddVertex(128, 64), AddSideDef(0), AddSideDef(1));
             AddLineDef(2, 2, AddSideDef(0), -1);
             AddLineDef(AddVertex(64, 64), AddVertex(64, 64), AddSideDef(0), -1);
         }},
    };
    for (const Case& c : cases) {
        c.build();
        KroRun run = Rebuild({"-o", dir});
        ASSERT_EQ(run.exitCode, 0) << c.what << "\n" << run.output;
        SavedLevel saved = ReadSavedLevel(dir + "/MAP01.WAD");
        ASSERT_EQ(saved.count, 11) << c.what;
        EXPECT_EQ(saved.lumps[9].size(), static_cast<size_t>((NumSectors * NumSectors + 7) / 8)) << c.what;
        ExpectTreeHoldsItsSegs(saved, c.what);
        ExpectSegsCoverEverySide(saved, c.what);
        ExpectSegsOnTheirSideOfEveryPartition(saved, c.what);
    }
}

// kro-bsp takes kro's options, the target among them: a port target's COMPLVL
// lump follows the level's lumps; the vanilla target writes none.
TEST_F(BspRunTest, ThePortTargetOptionAddsItsComplvlLump)
{
    BuildSquareRoom();
    KroRun run = Rebuild({"-o", dir, "-target", "mbf21"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const ReadBackWad saved = ReadWadImage(ReadFileBytes(dir + "/MAP01.WAD"));
    ASSERT_EQ(saved.entries.size(), 12u);
    EXPECT_EQ(saved.entries[10].name, "BLOCKMAP");
    EXPECT_EQ(saved.entries[11].name, "COMPLVL");
    EXPECT_EQ(saved.entries[11].data, "mbf21");
    run = Rebuild({"-o", dir, "-target", "vanilla"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ReadWadImage(ReadFileBytes(dir + "/MAP01.WAD")).entries.size(), 11u);
}

// A vertex at x = -32768: the grid's origin stays -32768 (it wrapped to 32760
// in 16 bits, giving a negative column count); every block's offset points
// into the lump at a list that starts with 0 and ends with -1.
TEST_F(BspRunTest, ALevelAtTheLowestCoordinateGetsAWholeBlockMap)
{
    ClearLevel();
    int16_t outer = AddSector();
    AddRoom(-32768, 0, -32000, 512, outer);
    AddRoom(-32600, 100, -32400, 300, AddSector(), outer);
    KroRun run = Rebuild({"-o", dir});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string map = ReadSavedLevel(dir + "/MAP01.WAD").lumps[10];
    ASSERT_GE(map.size(), 8u);
    EXPECT_EQ(Word(map, 0), -32768);
    EXPECT_EQ(Word(map, 1), -64);
    int16_t columns = Word(map, 2), rows = Word(map, 3);
    EXPECT_EQ(columns, -32000 / 128 + 256 + 2);
    EXPECT_EQ(rows, 512 / 128 - (-64 / 128) + 2);
    size_t words = map.size() / 2;
    ASSERT_GT(words, 4u + static_cast<size_t>(columns) * static_cast<size_t>(rows));
    for (size_t b = 0; b < static_cast<size_t>(columns) * static_cast<size_t>(rows); b++) {
        auto at = static_cast<size_t>(Word(map, 4 + b));
        ASSERT_LT(at, words) << "block " << b;
        EXPECT_EQ(Word(map, at), 0) << "block " << b;
        size_t end = at + 1;
        while (end < words && Word(map, end) != -1)
            end++;
        EXPECT_LT(end, words) << "block " << b << ": the list runs past the lump";
    }
}

// kro-bsp opens no screen: it needs no font and no SDL library, and prints a
// line for each step of loading and saving before the level's counts.
TEST_F(BspRunTest, NoScreenNoFontNoSdl)
{
    BuildTwoRooms();
    WriteWad(dir + "/MAIN.WAD", {"IWAD", EntriesOfLevel(1)});
    KroRun run = RunProgram(KRO_BSP_BINARY, dir, {"-w", "MAIN.WAD", "-m", "MAP01", "-o", dir}, "",
                            {"KRO_FONT=/nonexistent"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string steps = "  Reading data for level MAP01...\n  Saving data to \"" + dir +
                              "/MAP01.WAD\"...\n  Rebuilding the NODES...\n  Rebuilding the REJECT data...\n"
                              "  Rebuilding the BLOCKMAP...\n";
    const size_t at = run.output.find(steps);
    ASSERT_NE(at, std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\nMAP01: 6 vertices, 8 segs, 2 sub-sectors, 1 nodes, ", at), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("graphics"), std::string::npos) << run.output;
    EXPECT_TRUE(Wrote(dir + "/MAP01.WAD"));
    const KroRun dynamic = RunProgram("/usr/bin/readelf", dir, {"-d", KRO_BSP_BINARY}, "");
    ASSERT_EQ(dynamic.exitCode, 0) << dynamic.output;
    EXPECT_NE(dynamic.output.find("libc.so"), std::string::npos) << dynamic.output;
    EXPECT_EQ(dynamic.output.find("SDL"), std::string::npos) << dynamic.output;
}

// A grid whose offsets alone pass word 32767 is known from the map bounds: the
// level is refused before its nodes are built.
TEST_F(BspRunTest, AGridNoBlockMapFitsIsRefusedBeforeTheNodes)
{
    ClearLevel();
    AddRoom(-16600, -16600, -16500, -16500, AddSector());
    AddRoom(16500, 16500, 16600, 16600, AddSector());
    KroRun run = Rebuild({"-o", dir});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("MAP01 not saved: BLOCKMAP too large: 261 columns by 261 rows need 68121 offsets"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("Rebuilding the NODES"), std::string::npos) << run.output;
    EXPECT_FALSE(Wrote(dir + "/MAP01.WAD"));
}

// -j sets the threads of the partition search: the file is the same byte for
// byte with one and with several; a count that is not a number from 1 up is refused.
TEST_F(BspRunTest, TheThreadCountDoesNotChangeTheFile)
{
    BuildGridOfLines(22, 64, 3);  // 264 segs: long enough to be searched on several threads
    std::string files[2];
    const char* counts[2] = {"1", "4"};
    for (int n = 0; n < 2; n++) {
        KroRun run = Rebuild({"-o", dir, "-j", counts[n]});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        files[n] = ReadFileBytes(dir + "/MAP01.WAD");
        ASSERT_GT(files[n].size(), 0u);
    }
    EXPECT_TRUE(files[0] == files[1]) << "-j 1 and -j 4 wrote different files";
    for (const char* bad : {"0", "-3", "two", ""}) {
        KroRun run = Rebuild({"-o", dir, "-j", bad});
        EXPECT_EQ(run.exitCode, 2) << bad << "\n" << run.output;
        EXPECT_NE(run.output.find("kro-bsp: -j takes a number of threads from 1 to 256"), std::string::npos)
            << bad << "\n" << run.output;
    }
}

// With an empty output folder the files would go to the root of the file system.
TEST_F(BspRunTest, AnEmptyOutputFolderIsRefused)
{
    BuildTwoRooms();
    KroRun run = Rebuild({"-o", ""});
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("kro-bsp: -o takes a folder; an empty name is refused"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("MAP01:"), std::string::npos) << run.output;
    EXPECT_FALSE(Wrote("/MAP01.WAD"));
}

}  // namespace
