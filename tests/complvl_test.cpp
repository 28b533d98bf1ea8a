// The target of a level: the COMPLVL lump of its patch WAD read when the file
// is opened (a content naming no target reported once and left aside), the
// lump written after the level's lumps by a save with a port target and not by
// a vanilla one, a save over its own file asking nothing for it, and the
// "target" option of kro's command line and configuration file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kro.h"
#include "kro_run.h"
#include "level_builder.h"
#include "levels.h"
#include "target.h"
#include "wads.h"
#include "wadwriter.h"

namespace {

class ComplvlTest : public WadDirectoryTest {
protected:
    void SetUp() override
    {
        WadDirectoryTest::SetUp();
        savedTarget = Target;
        savedOption = OptionTarget;
        savedExpert = Expert;
        Expert = 1;
        BuildTwoRooms();
    }
    void TearDown() override
    {
        Level = nullptr;
        ClearLevel();
        Target = savedTarget;
        OptionTarget = savedOption;
        Expert = savedExpert;
        WadDirectoryTest::TearDown();
    }
    // Opens MAIN.WAD and the patches; what opening them printed.
    std::string Open(const std::vector<std::string>& patches)
    {
        Level = nullptr;
        CloseWadFiles();
        return Printed([&] {
            OpenMainWad("MAIN.WAD");
            for (const std::string& patch : patches)
                OpenPatchWad(patch.c_str());
        });
    }
    // A patch WAD with the level in memory as MAP01 and the entries after it.
    static void WritePatch(const std::string& name, const std::vector<TestEntry>& after)
    {
        TestWad wad;
        wad.entries = EntriesOfLevel(1);
        wad.entries.insert(wad.entries.end(), after.begin(), after.end());
        WriteWad(name, wad);
    }
    static GameTarget TargetOfMap01() { return TargetOfLevel(FindMasterDir(MasterDir, "MAP01")); }
    Bool Save(const char* name)
    {
        Level = FindMasterDir(MasterDir, "MAP01");
        MadeChanges = 1;
        MadeMapChanges = 1;
        Bool saved = 0;
        Printed([&] { saved = SaveLevelData(name); });
        return saved;
    }

    GameTarget savedTarget = TARGET_VANILLA, savedOption = TARGET_VANILLA;
    Bool savedExpert = 0;
};

TEST_F(ComplvlTest, ThePatchWadsLumpSetsTheTargetOfItsLevels)
{
    struct Case {
        std::string content;
        GameTarget option;
        GameTarget target;
        const char* report;  // printed when the file is opened, or none
    };
    const Case cases[] = {
        {"mbf21", TARGET_VANILLA, TARGET_MBF21, nullptr},
        {"BOOM", TARGET_VANILLA, TARGET_BOOM, nullptr},
        {"Mbf", TARGET_MBF21, TARGET_MBF, nullptr},
        {"vanilla", TARGET_BOOM, TARGET_VANILLA, nullptr},
        {"xyz", TARGET_VANILLA, TARGET_VANILLA, "COMPLVL of P.WAD says \"xyz\"; the target stays vanilla.\n"},
        {"boom\n", TARGET_VANILLA, TARGET_VANILLA, "COMPLVL of P.WAD says \"boom?\"; the target stays vanilla.\n"},
        {"", TARGET_MBF, TARGET_MBF, "COMPLVL of P.WAD says \"\"; the target stays mbf.\n"},
        {"id24", TARGET_VANILLA, TARGET_VANILLA, "COMPLVL of P.WAD says \"id24\"; the target stays vanilla.\n"},
        {std::string("mbf21\0\0\0", 8), TARGET_VANILLA, TARGET_VANILLA,
         "COMPLVL of P.WAD says \"mbf21???\"; the target stays vanilla.\n"},
        {std::string(40, 'b'), TARGET_VANILLA, TARGET_VANILLA,
         "COMPLVL of P.WAD says \"bbbbbbbbbbbbbbbb...\"; the target stays vanilla.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        OptionTarget = c.option;
        WritePatch("P.WAD", {{"COMPLVL", c.content}});
        const std::string printed = Open({"P.WAD"});
        EXPECT_EQ(TargetOfMap01(), c.target);
        if (c.report != nullptr)
            EXPECT_EQ(CountOccurrences(printed, c.report), 1) << printed;
        else
            EXPECT_EQ(printed.find("COMPLVL of"), std::string::npos) << printed;
        Target = TARGET_MBF21 == c.target ? TARGET_VANILLA : TARGET_MBF21;
        ForgetLevelData();  // the built level makes way for the one read
        ReadLevelData(1);
        EXPECT_EQ(Target, c.target) << "opening the level sets the target";
        ForgetLevelData();
        BuildTwoRooms();  // what the next patch holds
    }
}

TEST_F(ComplvlTest, EachWadGivesItsOwnLevelsTheirTarget)
{
    WritePatch("A.WAD", {{"COMPLVL", "boom"}});
    TestWad b;
    b.entries = LevelEntries(2, 7, 0);
    WriteWad("B.WAD", b);
    OptionTarget = TARGET_MBF;
    Open({"A.WAD", "B.WAD"});
    EXPECT_EQ(TargetOfMap01(), TARGET_BOOM);
    EXPECT_EQ(TargetOfLevel(FindMasterDir(MasterDir, "MAP02")), TARGET_MBF) << "no COMPLVL: the option's";
    EXPECT_EQ(TargetOfLevel(FindMasterDir(MasterDir, "MAP03")), TARGET_MBF) << "the main WAD's level";
}

TEST_F(ComplvlTest, APortTargetsSaveEndsWithTheLumpAndVanillaWritesNone)
{
    Open({});
    Target = TARGET_VANILLA;
    ASSERT_EQ(Save("V.WAD"), 1);
    const ReadBackWad vanilla = ReadWadImage(ReadFileBytes("V.WAD"));
    ASSERT_EQ(vanilla.entries.size(), 11u);
    EXPECT_EQ(vanilla.entries[10].name, "BLOCKMAP");
    for (GameTarget target : {TARGET_BOOM, TARGET_MBF, TARGET_MBF21}) {
        SCOPED_TRACE(TargetName(target));
        Open({});
        Target = target;
        ASSERT_EQ(Save("T.WAD"), 1);
        const ReadBackWad saved = ReadWadImage(ReadFileBytes("T.WAD"));
        ASSERT_EQ(saved.entries.size(), 12u);
        for (size_t n = 0; n < 11; n++) {
            EXPECT_EQ(saved.entries[n].name, vanilla.entries[n].name);
            EXPECT_EQ(saved.entries[n].data, vanilla.entries[n].data) << vanilla.entries[n].name;
        }
        EXPECT_EQ(saved.entries[11].name, "COMPLVL");
        EXPECT_EQ(saved.entries[11].data, TargetName(target));
        // The saved file is open again, its lump naming the target.
        EXPECT_EQ(TargetOfMap01(), target);
        MDirPtr complvl = FindMasterDir(MasterDir, "COMPLVL");
        ASSERT_NE(complvl, nullptr);
        EXPECT_STREQ(complvl->wadfile->filename, "T.WAD");
    }
}

TEST_F(ComplvlTest, SavingAgainIntoItsOwnFileAsksNothingForTheLump)
{
    Open({});
    Target = TARGET_MBF21;
    ASSERT_EQ(Save("T.WAD"), 1);
    SaveTarget plan;
    PlanSaveTarget("T.WAD", &plan);
    EXPECT_EQ(plan.others, 0) << "the lump the save writes again is not another entry";
    EXPECT_EQ(plan.levels, 0);
    char first[SavePathSize], second[SavePathSize];
    EXPECT_EQ(DescribeSaveTarget(&plan, first, second, sizeof first), 0);
    ASSERT_EQ(Save("T.WAD"), 1);
    EXPECT_EQ(ReadWadImage(ReadFileBytes("T.WAD")).entries.size(), 12u);
    // With the vanilla target the old lump is another entry, kept in the backup.
    Target = TARGET_VANILLA;
    PlanSaveTarget("T.WAD", &plan);
    EXPECT_EQ(plan.others, 1);
}

// The option, through kro itself: the command line, the configuration file, a
// bad name refused at start-up, and N naming the targets.
class TargetOptionRun : public testing::Test {
protected:
    void SetUp() override { dir = MakeScratchDir(); }
    std::string dir;
};

TEST_F(TargetOptionRun, CommandLineConfigurationAndShellInformation)
{
    TestWad patch;
    patch.entries = {{"COMPLVL", "mbf21"}};
    WriteWad(dir + "/M.WAD", patch);
    KroRun run = RunKro(dir, {"-target", "boom", "-file", "M.WAD"}, "n\nq\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("Game target: boom.\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Target: Boom.\nTarget of the levels of M.WAD (its COMPLVL): MBF21.\n"),
              std::string::npos)
        << run.output;

    WriteFileBytes(dir + "/KRO.INI", "target = MBF\n");
    run = RunKro(dir, {}, "n\nq\n");
    EXPECT_NE(run.output.find("Target: MBF.\n"), std::string::npos) << run.output;
    run = RunKro(dir, {"-target", "vanilla"}, "n\nq\n");
    EXPECT_NE(run.output.find("Target: vanilla.\n"), std::string::npos) << "the command line after the file";

    run = RunKro(dir, {"-target", "zdoom"}, "q\n");
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_NE(run.output.find("invalid value for option target: \"zdoom\" (vanilla, boom, mbf or mbf21)"),
              std::string::npos)
        << run.output;
}

}  // namespace
