// The level checks on every Freedoom level: the crossing index answers as the
// plain opposite-sector search does, and the four verifications walk each level
// to its end with every report answered, reporting what the level data holds.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "editobj.h"
#include "editor_screen.h"
#include "gfx.h"
#include "keys.h"
#include "kro_run.h"
#include "level_builder.h"
#include "levels.h"
#include "memory.h"
#include "objects.h"
#include "platform/input.h"
#include "swapmem.h"
#include "wads.h"
#include "wadwriter.h"

namespace {

constexpr int16_t LevelCount = 32;

// One line of the editor's key script: the key code in hex.
std::string FormatKey(uint16_t code)
{
    char line[8];
    std::snprintf(line, sizeof line, "%04X\n", code);
    return line;
}
constexpr int32_t Answers = 5000;

class FreedoomChecks : public EditorScreen {
protected:
    void SetUp() override
    {
        EditorScreen::SetUp();
        Expert = 0;
        savedDebug = Debug;
        Debug = 1;
        std::fflush(stdout);
        OpenMainWad(FreedoomPath);
        ReadWTextureNames();
        ReadFTextureNames();
    }
    void TearDown() override
    {
        if (logfile != nullptr)
            std::fclose(logfile);
        logfile = nullptr;
        Debug = savedDebug;
        ForgetWTextureNames();
        ForgetFTextureNames();
        EditorScreen::TearDown();
        CloseWadFiles();
    }
    static void Load(int16_t mission)
    {
        ForgetLevelData();
        ReadLevelData(mission);
    }
    // Runs a check with every report and question answered "N"; the logged
    // report lines, and the number of keys it read.
    static std::vector<std::string> Run(void (*check)(), int32_t* asked)
    {
        logfile = std::tmpfile();
        for (int32_t i = 0; i < Answers; i++)
            ScriptKey('N');
        check();
        *asked = Answers - ScriptEventsLeft();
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
            if (!line.empty() && line[0] == '\t')
                lines.push_back(line.substr(1));
            line.clear();
        }
        std::fclose(logfile);
        logfile = nullptr;
        return lines;
    }

private:
    Bool savedDebug = 0;
};

TEST_F(FreedoomChecks, TheCrossingIndexFindsWhatThePlainSearchFinds)
{
    for (int16_t mission = 1; mission <= LevelCount; mission++) {
        Load(mission);
        CrossingIndex* index = BuildCrossingIndex();
        int32_t differences = 0;
        for (int16_t n = 0; n < NumLineDefs; n++)
            for (Bool side : {1, 0})
                if (GetOppositeSectorIndexed(index, n, side) != GetOppositeSector(n, side))
                    differences++;
        ForgetCrossingIndex(index);
        EXPECT_EQ(differences, 0) << "MAP" << mission;
    }
}

TEST_F(FreedoomChecks, TheCrossingIndexFindsWhatThePlainSearchFindsOnOddLines)
{
    // Lines on strip borders, of zero length, along the axes and across the
    // whole map, over sectors of their own.
    std::mt19937 random(5);
    for (int round = 0; round < 20; round++) {
        ClearLevel();
        for (int16_t s = 0; s < 4; s++)
            AddSector();
        for (int16_t v = 0; v < 60; v++) {
            const int32_t span = round % 2 == 0 ? 512 : 65535;
            auto coord = [&] { return static_cast<int16_t>(static_cast<int32_t>(random() % span) - span / 2); };
            const int16_t x = random() % 3 == 0 ? static_cast<int16_t>(64 * (random() % 9) - 256) : coord();
            AddVertex(x, random() % 4 == 0 ? static_cast<int16_t>(64 * (random() % 9) - 256) : coord());
        }
        for (int16_t n = 0; n < 300; n++) {
            const auto a = static_cast<int16_t>(random() % 60);
            const auto b = random() % 10 == 0 ? a : static_cast<int16_t>(random() % 60);
            const int16_t sd1 = AddSideDef(static_cast<int16_t>(random() % 4));
            AddLineDef(a, b, sd1, random() % 2 == 0 ? AddSideDef(static_cast<int16_t>(random() % 4)) : -1);
        }
        CrossingIndex* index = BuildCrossingIndex();
        for (int16_t n = 0; n < NumLineDefs; n++)
            for (Bool side : {1, 0})
                ASSERT_EQ(GetOppositeSectorIndexed(index, n, side), GetOppositeSector(n, side))
                    << "round " << round << ", linedef " << n << ", side " << side;
        ForgetCrossingIndex(index);
    }
    ClearLevel();
    CrossingIndex* index = BuildCrossingIndex();
    ForgetCrossingIndex(index);
}

struct CheckRun {
    const char* name;
    void (*check)();
};

const CheckRun Checks[] = {
    {"sectors", CheckSectors},
    {"cross-references", CheckCrossReferences},
    {"textures", CheckTextures},
    {"texture names", CheckTextureNames},
};

// The sizes of the seven repair lists, by the loops as they read: the
// duplicates searched pairwise, the unused objects by their references.
std::vector<int32_t> RepairListSizes()
{
    std::vector<int32_t> sizes(7, 0);
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, 0);
    for (int16_t n = static_cast<int16_t>(NumLineDefs - 1); n >= 1; n--) {
        for (int16_t m = static_cast<int16_t>(n - 1); m >= 0; m--) {
            const LineDef& a = LineDefs[n];
            const LineDef& b = LineDefs[m];
            if ((a.start == b.start && a.end == b.end) || (a.start == b.end && a.end == b.start)) {
                sizes[0]++;
                break;
            }
        }
    }
    std::vector<bool> vertex(NumVertexes), sidedef(NumSideDefs), sector(NumSectors);
    for (int16_t n = 0; n < NumLineDefs; n++) {
        const LineDef& ld = LineDefs[n];
        sizes[1] += ld.sidedef2 < 0 && (ld.flags & 1) == 0;
        sizes[2] += ld.sidedef2 < 0 && (ld.flags & 4) != 0;
        sizes[3] += ld.sidedef2 >= 0 && (ld.flags & 4) == 0;
        vertex[ld.start] = vertex[ld.end] = true;
        for (int16_t sd : {ld.sidedef1, ld.sidedef2}) {
            if (sd >= 0) {
                sidedef[sd] = true;
                sector[SideDefs[sd].sector] = true;
            }
        }
    }
    sizes[4] = static_cast<int32_t>(std::count(vertex.begin(), vertex.end(), false));
    sizes[5] = static_cast<int32_t>(std::count(sidedef.begin(), sidedef.end(), false));
    sizes[6] = static_cast<int32_t>(std::count(sector.begin(), sector.end(), false));
    return sizes;
}

// What each verification asks on each level, every report answered "N": the
// reports of the sector check, the repair questions of the cross-references
// (repair 2 each time), the reports of the texture check (one where a sector
// stops it) and of the texture names. The figures agree with a separate
// reading of the raw lumps made when they were recorded; the test compares
// the reports themselves with the plain loops below.
struct LevelFigures {
    int32_t sectors, questions, textures;
};

constexpr LevelFigures Expected[LevelCount] = {
    {2, 1, 16}, {1, 0, 0},  {4, 0, 0},  {1, 0, 0}, {1, 0, 0},  {0, 0, 10}, {0, 1, 0}, {0, 1, 0},
    {0, 0, 0},  {0, 0, 1},  {0, 0, 0},  {0, 0, 7}, {0, 0, 0},  {1, 0, 1},  {2, 0, 1}, {0, 0, 0},
    {0, 0, 29}, {2, 0, 1},  {0, 0, 32}, {17, 1, 1}, {0, 0, 0}, {0, 0, 4},  {1, 0, 0}, {0, 0, 1},
    {17, 0, 1}, {4, 0, 1},  {0, 0, 0},  {21, 0, 1}, {0, 0, 0},  {0, 0, 0},  {0, 0, 3}, {0, 0, 0},
};

// The reports of the sides that do not look into their own sector, found with
// the plain opposite-sector search.
std::vector<std::string> PlainSideReports()
{
    std::vector<std::string> lines;
    for (int16_t n = 0; n < NumLineDefs; n++) {
        for (Bool first : {1, 0}) {
            ObjectsNeeded(OBJTYPE_LINEDEF, 0);
            const int16_t sd = first ? LineDefs[n].sidedef1 : LineDefs[n].sidedef2;
            if (sd < 0)
                continue;
            const int16_t o = GetOppositeSector(n, first);
            ObjectsNeeded(OBJTYPE_SIDEDEF, 0);
            const int16_t own = SideDefs[sd].sector;
            if (o == own)
                continue;
            const std::string side = std::string("(") + (first ? "first" : "second") + " SideDef: #" +
                                     std::to_string(sd) + ")";
            if (o < 0) {
                lines.push_back("Sector #" + std::to_string(own) + " is not closed!");
                lines.push_back("Check LineDef #" + std::to_string(n) + " " + side);
            } else {
                lines.push_back("Sectors #" + std::to_string(own) + " and #" + std::to_string(o) +
                                " are not closed!");
                lines.push_back("Check LineDef #" + std::to_string(n) + " " + side + " and the one facing it");
            }
        }
    }
    return lines;
}

std::string NameOf(const char* field)
{
    return std::string(field, strnlen(field, 8));
}

bool IsDash(const char* field)
{
    return NameOf(field) == "-";
}

bool IsSkyCeiling(const Sector& sector)
{
    std::string name = NameOf(sector.ceilt);
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name == "F_SKY1";
}

// The first line of each report of the texture check, from the tests as
// listed: the first sector that fails stops it; otherwise every wall texture
// that is missing, filled with the default as the check does when going on.
std::vector<std::string> PlainTextureReports()
{
    std::vector<std::string> lines;
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, OBJTYPE_SECTOR, 0);
    for (int16_t s = 0; s < NumSectors; s++) {
        const Sector& sec = Sectors[s];
        const std::string n = "Error: Sector #" + std::to_string(s);
        if (IsDash(sec.ceilt))
            lines.push_back(n + " has no ceiling texture");
        else if (IsDash(sec.floort))
            lines.push_back(n + " has no floor texture");
        else if (sec.ceilh < sec.floorh)
            lines.push_back(n + " has its ceiling lower than its floor");
        else if (sec.ceilh - sec.floorh > 1023)
            lines.push_back(n + " has its ceiling too high");
        if (!lines.empty())
            return lines;
    }
    for (int16_t n = 0; n < NumLineDefs; n++) {
        const int16_t sd1 = LineDefs[n].sidedef1, sd2 = LineDefs[n].sidedef2;
        const int16_t s1 = sd1 >= 0 ? SideDefs[sd1].sector : -1;
        const int16_t s2 = sd2 >= 0 ? SideDefs[sd2].sector : -1;
        auto report = [&](const std::string& where, int16_t sd, const char* what, char* field) {
            lines.push_back("Error in " + where + " Linedef #" + std::to_string(n) + ": SideDef #" +
                            std::to_string(sd) + " has no " + what + " texture");
            std::memset(field, 0, 8);
            field[0] = 'X';
        };
        if (s1 >= 0 && s2 < 0 && IsDash(SideDefs[sd1].tex3))
            report("one-sided", sd1, "normal", SideDefs[sd1].tex3);
        if (s1 < 0 || s2 < 0)
            continue;
        const bool sky = IsSkyCeiling(Sectors[s1]) && IsSkyCeiling(Sectors[s2]);
        const struct {
            const char* where;
            int16_t sd, own, other;
        } sides[] = {{"first SideDef of", sd1, s1, s2}, {"second SideDef of", sd2, s2, s1}};
        for (const auto& side : sides) {
            if (Sectors[side.own].ceilh > Sectors[side.other].ceilh && IsDash(SideDefs[side.sd].tex1) && !sky)
                report(side.where, side.sd, "upper", SideDefs[side.sd].tex1);
            if (Sectors[side.own].floorh < Sectors[side.other].floorh && IsDash(SideDefs[side.sd].tex2))
                report(side.where, side.sd, "lower", SideDefs[side.sd].tex2);
        }
    }
    return lines;
}

TEST_F(FreedoomChecks, EveryLevelIsWalkedToItsEndWithEveryReportAnswered)
{
    std::map<std::string, std::vector<std::string>> first;  // a sample checked by hand
    for (int16_t mission = 1; mission <= LevelCount; mission++) {
        char map[8];
        std::snprintf(map, sizeof map, "MAP%02d", mission);
        const LevelFigures& expected = Expected[mission - 1];
        int32_t asked = 0;

        Load(mission);
        std::vector<std::string> reports = Run(CheckSectors, &asked);
        EXPECT_EQ(asked, expected.sectors) << map;
        EXPECT_EQ(reports, PlainSideReports()) << map << ": every report is of a side, in order";
        if (!reports.empty())
            first[std::string(map) + " sectors"] = {reports[0], reports[1]};

        Load(mission);
        const std::vector<int32_t> sizes = RepairListSizes();
        reports = Run(CheckCrossReferences, &asked);
        EXPECT_EQ(asked, expected.questions) << map;
        EXPECT_EQ(asked, std::count_if(sizes.begin(), sizes.end(), [](int32_t n) { return n > 0; })) << map;
        EXPECT_TRUE(reports.empty()) << map << ": no fatal error";
        EXPECT_EQ(sizes[0], 0) << map << ": no duplicate linedefs";

        Load(mission);
        const std::vector<std::string> plain = PlainTextureReports();
        Load(mission);
        reports = Run(CheckTextures, &asked);
        EXPECT_EQ(asked, expected.textures) << map;
        EXPECT_EQ(reports.size(), 2u * static_cast<size_t>(asked)) << map;
        std::vector<std::string> firstlines;
        for (size_t i = 0; i < reports.size(); i += 2)
            firstlines.push_back(reports[i]);
        EXPECT_EQ(firstlines, plain) << map;
        if (!reports.empty())
            first[std::string(map) + " textures"] = {reports[0], reports[1]};

        Load(mission);
        reports = Run(CheckTextureNames, &asked);
        EXPECT_EQ(asked, 0) << map << ": every name is in the lists";
    }
    using Lines = std::vector<std::string>;
    EXPECT_EQ(first["MAP01 sectors"], (Lines{"Sector #72 is not closed!", "Check LineDef #766 (second SideDef: #1176)"}));
    EXPECT_EQ(first["MAP02 sectors"], (Lines{"Sectors #15 and #235 are not closed!",
                                             "Check LineDef #57 (second SideDef: #95) and the one facing it"}));
    EXPECT_EQ(first["MAP01 textures"],
              (Lines{"Error in one-sided Linedef #50: SideDef #76 has no normal texture",
                     "Do you want to set the texture to \"GRAY4\" and continue?"}));
    EXPECT_EQ(first["MAP06 textures"],
              (Lines{"Error in second SideDef of Linedef #37: SideDef #45 has no lower texture",
                     "Do you want to set the texture to \"GRAY1\" and continue?"}));
    EXPECT_EQ(first["MAP10 textures"], (Lines{"Error: Sector #139 has its ceiling lower than its floor",
                                              "The textures will never be displayed if you cannot go there"}));
    EXPECT_EQ(first["MAP17 textures"],
              (Lines{"Error in first SideDef of Linedef #217: SideDef #334 has no upper texture",
                     "Do you want to set the texture to \"ICKWALL2\" and continue?"}));
}

TEST_F(FreedoomChecks, TheChecksReportTheSameWithTheLevelOnDisk)
{
    // MAP01's arrays (about 75 K) start on disk and the heap holds little more
    // than what each step declares it needs, so the checks read the level back
    // as they go.
    PrivateSwapDir swapdir;
    for (const CheckRun& c : Checks) {
        int32_t asked = 0;
        Load(1);
        const std::vector<std::string> inmemory = Run(c.check, &asked);
        Load(1);
        SwapOutLevel();
        SetHeapBudget(HeapInUse() + 120000);
        const std::vector<std::string> ondisk = Run(c.check, &asked);
        SetHeapBudget(0);
        EXPECT_EQ(ondisk, inmemory) << c.name;
    }
    ForgetLevelData();
}

// End to end: the kro program on MAP01 sets the missing impassible flags of
// linedefs 590 and 591 from the Check menu (expert: without a question) and Q
// saves the mended level; nothing else in LINEDEFS changes.
TEST(CheckRepairRun, ARepairThenQSavesTheRepairedLevel)
{
    const std::string dir = MakeScratchDir();
    std::string keys;
    for (uint16_t key : {KEY_F10, uint16_t{'3'}, uint16_t{'q'}})
        keys += FormatKey(key);
    for (char c : std::string("fixed.wad"))
        keys += FormatKey(static_cast<uint8_t>(c));
    keys += FormatKey(KEY_ENTER);
    WriteFileBytes(dir + "/keys.txt", keys);
    const KroRun run = RunKro(dir, {"-e"}, "e 1\nq\n", {"KRO_KEYSCRIPT=keys.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const ReadBackWad saved = ReadWadImage(ReadFileBytes(dir + "/FIXED.WAD"));
    ASSERT_EQ(saved.entries.size(), 11u) << run.output;
    const ReadBackWad iwad = ReadWadImage(ReadFileBytes(FreedoomPath));
    size_t map01 = 0;
    while (iwad.entries[map01].name != "MAP01")
        map01++;
    const std::string& before = iwad.entries[map01 + 2].data;
    const std::string& after = saved.entries[2].data;
    ASSERT_EQ(saved.entries[2].name, "LINEDEFS");
    ASSERT_EQ(after.size(), before.size());
    for (size_t n = 0; n < before.size() / 14; n++) {
        const std::string was = before.substr(14 * n, 14);
        std::string is = after.substr(14 * n, 14);
        if (n == 590 || n == 591) {
            EXPECT_EQ(was[4] & 1, 0) << n;
            EXPECT_EQ(is[4] & 1, 1) << n << ": impassible now";
            is[4] = static_cast<char>(is[4] & ~1);
        }
        EXPECT_EQ(is, was) << "linedef " << n;
    }
    EXPECT_EQ(saved.entries[3].data, iwad.entries[map01 + 3].data) << "SIDEDEFS unchanged";
}

}  // namespace
