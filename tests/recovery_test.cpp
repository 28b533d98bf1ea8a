// Recovery files in the program itself: a fatal error raised while the editor
// holds a changed level (its arrays swapped out to disk) writes the level
// first; the recovery file's names never take the place of another run's file
// or of an open WAD; the autosave waits for a drag to end and its file goes
// once the level is saved.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "edit.h"
#include "editor_screen.h"
#include "keys.h"
#include "kro.h"
#include "kro_run.h"
#include "level_builder.h"
#include "levels.h"
#include "objects.h"
#include "platform/input.h"
#include "swapmem.h"
#include "wads.h"
#include "wadwriter.h"

namespace {

// The recovery file holds the five record lumps of `expected` and empty
// derived lumps after the marker MAP01.
void ExpectRecoveryOf(const std::vector<TestEntry>& expected, const std::string& path)
{
    const ReadBackWad wad = ReadWadImage(ReadFileBytes(path));
    ASSERT_EQ(wad.entries.size(), 11u) << path;
    for (size_t n = 0; n < 11; n++) {
        EXPECT_EQ(wad.entries[n].name, expected[n].name);
        const bool derived = n >= 5 && n != 8;
        EXPECT_EQ(wad.entries[n].data, derived ? std::string() : expected[n].data) << expected[n].name;
    }
}

class RecoveryTest : public WadDirectoryTest {
protected:
    void SetUp() override
    {
        WadDirectoryTest::SetUp();
        OpenMainWad("MAIN.WAD");
        Level = FindMasterDir(MasterDir, "MAP01");
        ASSERT_NE(Level, nullptr);
        BuildTwoRooms();
        AddThing(64, 64, 1, 90);
        MadeChanges = 1;
    }
    void TearDown() override
    {
        HoldLevelForRecovery(0);
        ClearLevel();
        Level = nullptr;
        WadDirectoryTest::TearDown();
    }
};

// ProgError while the editor holds the changed level, every array on disk:
// the arrays are read back and written to the recovery file, the last line
// names it, and the program still ends with exit code 5.
TEST_F(RecoveryTest, AFatalErrorInTheEditorWritesTheSwappedOutLevelFirst)
{
    PrivateSwapDir swapdir;
    const std::vector<TestEntry> expected = EntriesOfLevel(1);
    const ChildRun child = RunInChild([] {
        HoldLevelForRecovery(1);
        SwapOutLevel();
        if (ArraysSwappedOut() != 5)
            exit(3);
        ProgError("a fault found while editing (%d)", 42);
    });
    ASSERT_EQ(child.exitCode, 5) << child.output;
    const std::string last = "The unsaved changes to MAP01 are in \"" + dir + "/KRO-RECOVER-MAP01.WAD\".\n";
    EXPECT_EQ(child.output.substr(child.output.find("Program Error")),
              "Program Error: *** a fault found while editing (42) ***\n" + last);
    ExpectRecoveryOf(expected, "KRO-RECOVER-MAP01.WAD");
    EXPECT_EQ(swapdir.SwapFileCount(), 0);
}

// Without changes, or once the editor let go of the level, a fatal error
// writes nothing.
TEST_F(RecoveryTest, NothingIsWrittenWithoutUnsavedChangesInTheEditor)
{
    for (const bool held : {false, true}) {
        const ChildRun child = RunInChild([held] {
            HoldLevelForRecovery(held ? 1 : 0);
            MadeChanges = held ? 0 : 1;
            ProgError("a fault");
        });
        EXPECT_EQ(child.exitCode, 5);
        EXPECT_EQ(child.output.find("unsaved changes"), std::string::npos) << child.output;
        EXPECT_FALSE(std::filesystem::exists("KRO-RECOVER-MAP01.WAD")) << held;
    }
}

// Another run's recovery file stays: this run takes the next free name and
// keeps writing that one. Once the level was saved into it (it is an open WAD)
// it is the user's file: it is neither removed nor written over.
TEST_F(RecoveryTest, ARecoveryFileNeverTakesThePlaceOfAnotherRunsFileOrAnOpenWad)
{
    WriteFileBytes("KRO-RECOVER-MAP01.WAD", "an earlier run's file");
    HoldLevelForRecovery(1);
    ASSERT_TRUE(WriteRecoveryFile()) << RecoveryFailure;
    EXPECT_STREQ(RecoveryFileName(), "KRO-RECOVER-MAP01-2.WAD");
    Things[0].xpos = 96;
    ASSERT_TRUE(WriteRecoveryFile()) << RecoveryFailure;
    EXPECT_STREQ(RecoveryFileName(), "KRO-RECOVER-MAP01-2.WAD");
    ExpectRecoveryOf(EntriesOfLevel(1), "KRO-RECOVER-MAP01-2.WAD");
    OpenPatchWad("KRO-RECOVER-MAP01-2.WAD");
    DropRecoveryFile();
    EXPECT_TRUE(std::filesystem::exists("KRO-RECOVER-MAP01-2.WAD"));
    ASSERT_TRUE(WriteRecoveryFile()) << RecoveryFailure;
    EXPECT_STREQ(RecoveryFileName(), "KRO-RECOVER-MAP01-3.WAD");
    HoldLevelForRecovery(0);
    EXPECT_FALSE(std::filesystem::exists("KRO-RECOVER-MAP01-3.WAD")) << "the run's own file goes when it ends";
    EXPECT_EQ(ReadFileBytes("KRO-RECOVER-MAP01.WAD"), "an earlier run's file");
    EXPECT_TRUE(std::filesystem::exists("KRO-RECOVER-MAP01-2.WAD"));
}

// A current directory that no longer exists (removed meanwhile): the write
// fails with the system's reason, names no file, and leaves nothing behind.
TEST_F(RecoveryTest, AFailedWriteSaysWhy)
{
    HoldLevelForRecovery(1);
    const std::string gone = dir + "/gone";
    ASSERT_TRUE(std::filesystem::create_directory(gone));
    ASSERT_EQ(chdir(gone.c_str()), 0);
    std::filesystem::remove(gone);
    EXPECT_FALSE(WriteRecoveryFile());
    EXPECT_STREQ(RecoveryFailure, "No such file or directory");
    EXPECT_STREQ(RecoveryFileName(), "");
    const ChildRun child = RunInChild([] { ProgError("a fault"); });
    EXPECT_NE(child.output.find("Program Error: *** a fault ***\nThe unsaved changes to MAP01 could not be written "
                                "to a recovery file (No such file or directory).\n"),
              std::string::npos)
        << child.output;
    ASSERT_EQ(chdir(dir.c_str()), 0);
    EXPECT_EQ(FilesIn(dir).size(), 1u) << "MAIN.WAD alone";
}

// The level in a line: the things, and each linedef's ends and the sectors of
// its sides ("-" for none).
std::string LevelSummary()
{
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, OBJTYPE_VERTEX, 0);
    std::string text = std::to_string(NumThings) + " things:";
    auto side = [](int16_t sd) { return sd < 0 ? std::string("-") : std::to_string(SideDefs[sd].sector); };
    for (int16_t n = 0; n < NumLineDefs; n++) {
        const Vertex &a = Vertexes[LineDefs[n].start], &b = Vertexes[LineDefs[n].end];
        text += " (" + std::to_string(a.x) + "," + std::to_string(a.y) + ")-(" + std::to_string(b.x) + "," +
                std::to_string(b.y) + ") " + side(LineDefs[n].sidedef1) + "/" + side(LineDefs[n].sidedef2);
    }
    ObjectsNeeded(0);
    return text;
}

// A recovery file always opens again: what names an object that is not there
// is left out (a linedef, a sidedef) or named as no sidedef, and the rest of
// the level loads as it was. The first case is the new-linedef dialog open on
// a level without vertices.
TEST_F(RecoveryTest, ARecoveryFileOpensWhateverTheLevelInMemoryNames)
{
    const std::string left = " (0,0)-(0,128) 0/- (0,128)-(128,128) 0/-";
    const std::string right = " (128,0)-(0,0) 0/- (128,128)-(256,128) 1/-";
    struct DamageCase {
        const char* what;
        std::function<void()> damage;
        std::string loaded;
    };
    const DamageCase cases[] = {
        {"a new linedef on a level without vertices",
         [] {
             ClearLevel();
             AddThing(64, 64, 1, 90);
             InsertObject(OBJTYPE_LINEDEF, -1, 0, 0);
         },
         "1 things:"},
        {"a linedef naming a vertex past the end", [] { LineDefs[5].end = NumVertexes; },
         "1 things:" + left + " (128,128)-(128,0) 0/1" + right + " (256,0)-(128,0) 1/-"},
        {"a sidedef naming a sector past the end", [] { SideDefs[3].sector = NumSectors; },
         "1 things:" + left + " (128,128)-(128,0) 0/-" + right + " (256,128)-(256,0) 1/- (256,0)-(128,0) 1/-"},
        {"a linedef naming sidedefs past the end",
         [] {
             LineDefs[2].sidedef2 = NumSideDefs;
             LineDefs[6].sidedef1 = 12345;
         },
         "1 things:" + left + " (128,128)-(128,0) 0/-" + right + " (256,128)-(256,0) 1/- (256,0)-(128,0) -/-"},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        BuildTwoRooms();
        AddThing(64, 64, 1, 90);
        c.damage();
        HoldLevelForRecovery(1);
        ASSERT_TRUE(WriteRecoveryFile()) << RecoveryFailure;
        const ChildRun child = RunInChild([] {
            ClearLevel();
            OpenPatchWad("KRO-RECOVER-MAP01.WAD");
            ReadLevelData(1);
            printf("\nloaded %s\n", LevelSummary().c_str());
        });
        EXPECT_EQ(child.exitCode, 0) << child.output;
        EXPECT_NE(child.output.find("\nloaded " + c.loaded + "\n"), std::string::npos) << child.output;
        HoldLevelForRecovery(0);
    }
}

// A level of a port target is recovered with it: its COMPLVL lump follows the level's.
TEST_F(RecoveryTest, ARecoveryFileKeepsAPortTarget)
{
    const GameTarget saved = Target;
    const std::vector<TestEntry> expected = EntriesOfLevel(1);
    for (GameTarget target : {TARGET_VANILLA, TARGET_MBF}) {
        Target = target;
        HoldLevelForRecovery(1);
        ASSERT_TRUE(WriteRecoveryFile()) << RecoveryFailure;
        const ReadBackWad wad = ReadWadImage(ReadFileBytes("KRO-RECOVER-MAP01.WAD"));
        HoldLevelForRecovery(0);
        ASSERT_EQ(wad.entries.size(), target == TARGET_VANILLA ? 11u : 12u);
        if (target == TARGET_MBF) {
            EXPECT_EQ(wad.entries[11].name, "COMPLVL");
            EXPECT_EQ(wad.entries[11].data, "mbf");
        }
        for (size_t n = 0; n < 11; n++)
            EXPECT_EQ(wad.entries[n].name, expected[n].name);
    }
    Target = saved;
}

// At start-up the shell names every temporary file a killed save left in the
// current directory ("{KRO}" and six characters) and says whether it holds a
// whole WAD file; other names and files elsewhere are not its business.
TEST_F(RecoveryTest, TheShellNamesTheTemporaryFilesAKilledSaveLeft)
{
    TestWad whole;
    whole.entries = EntriesOfLevel(1);
    const std::string image = WadImage(whole);
    std::string unfinished = image.substr(0, image.size() / 2);
    unfinished[8] = 11;  // the directory's place is written last
    unfinished[9] = unfinished[10] = unfinished[11] = 0;
    WriteFileBytes("{KRO}Ab12Cd", image);
    WriteFileBytes("{KRO}zz99Yx", unfinished);
    WriteFileBytes("{KRO}short", image);
    WriteFileBytes("{KRO}errLonger1", image);
    ASSERT_TRUE(std::filesystem::create_directory("sub"));
    WriteFileBytes("sub/{KRO}Ef34Gh", image);
    const std::string shown = Printed(ShowRecoveryFiles);
    const std::regex notice(
        "Temporary file \\{KRO\\}Ab12Cd from [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4} is "
        "a whole WAD file that a save did not put in place; rename it to keep it.\n"
        "Temporary file \\{KRO\\}zz99Yx from .{24} holds a save that did not finish; remove it.\n");
    EXPECT_TRUE(std::regex_match(shown, notice)) << shown;
}

// The editor loop with -autosave 1: while a drag goes on no file is written,
// however long it takes; the pass that ends it writes the file; the pass after
// a save removes it again.
class AutosaveTest : public EditorScreen {
protected:
    void SetUp() override
    {
        EditorScreen::SetUp();
        olddir = std::filesystem::current_path();
        dir = MakeScratchDir();
        ASSERT_EQ(chdir(dir.c_str()), 0);
        savedAutoSave = AutoSave;
        AutoSave = 1;
    }
    void TearDown() override
    {
        HoldLevelForRecovery(0);
        AutoSave = savedAutoSave;
        EXPECT_EQ(chdir(olddir.c_str()), 0);
        std::filesystem::remove_all(dir);
        EditorScreen::TearDown();
    }
    std::string dir, olddir;
    int16_t savedAutoSave = 0;
};

TEST_F(AutosaveTest, TheAutosaveWaitsForTheDragToEndAndGoesAfterASave)
{
    BuildTwoRooms();
    AddThing(64, 64);
    EditorState st{};
    StartEditor(&st, 1);
    HoldLevelForRecovery(1);
    EditorPass(&st);
    st.CurObject = 0;
    st.DragObject = 1;  // thing 0 follows the pointer from the next pass on
    MadeChanges = 1;
    ScriptPause(1300);
    ScriptKey(KEY_ESC);  // ends the drag
    int32_t passes = 0;
    while (ScriptEventsLeft() > 0) {
        EditorPass(&st);
        passes++;
        if (st.DragObject) {
            ASSERT_FALSE(std::filesystem::exists("KRO-RECOVER-MAP01.WAD")) << "pass " << passes;
        }
    }
    EXPECT_GT(passes, 10);
    EXPECT_EQ(st.DragObject, 0);
    ASSERT_TRUE(std::filesystem::exists("KRO-RECOVER-MAP01.WAD"));
    ExpectRecoveryOf(EntriesOfLevel(1), "KRO-RECOVER-MAP01.WAD");
    MadeChanges = 0;  // as a save leaves them
    EditorPass(&st);
    EXPECT_FALSE(std::filesystem::exists("KRO-RECOVER-MAP01.WAD"));
    ForgetSelection(&st.Selected);
}

// Opening a level stops the autosave clock of the last one: a level opened
// after the last one had changes for longer than -autosave writes nothing at
// its first change.
TEST_F(AutosaveTest, OpeningALevelStartsTheClockAfresh)
{
    BuildTwoRooms();
    EditorState st{};
    StartEditor(&st, 1);
    HoldLevelForRecovery(1);
    AutoSave = 0;  // the clock runs, nothing is written
    MadeChanges = 1;
    ScriptPause(1100);
    while (ScriptEventsLeft() > 0)
        EditorPass(&st);
    ASSERT_FALSE(std::filesystem::exists("KRO-RECOVER-MAP01.WAD"));
    AutoSave = 1;
    StartEditor(&st, 1);
    MadeChanges = 1;
    EditorPass(&st);
    EXPECT_FALSE(std::filesystem::exists("KRO-RECOVER-MAP01.WAD"));
    ForgetSelection(&st.Selected);
    ForgetUndoHistory();
}

// A failed autosave shows its message box once for each level opened. With
// every recovery file name taken, each attempt fails; a space typed after a
// pause longer than -autosave 1 goes to the box when the box comes, and to the
// editor (MoveSpeed 1) when the failure is only logged.
TEST_F(AutosaveTest, AFailureIsToldOnceForEachLevelOpened)
{
    WriteFileBytes("KRO-RECOVER-MAP01.WAD", "another run's");
    for (int n = 2; n <= 99; n++)
        WriteFileBytes("KRO-RECOVER-MAP01-" + std::to_string(n) + ".WAD", "another run's");
    BuildTwoRooms();
    EditorState st{};
    HoldLevelForRecovery(1);
    const auto attempt = [&st] {
        ScriptPause(1300);
        ScriptKey(' ');
        while (ScriptEventsLeft() > 0)
            EditorPass(&st);
        return ShowsNotice("The autosave could not write the recovery file:",
                           "every recovery file name for MAP01 is taken");
    };
    for (int opened = 1; opened <= 2; opened++) {
        StartEditor(&st, 1);
        MadeChanges = 1;
        EditorPass(&st);
        EXPECT_TRUE(attempt()) << "level opened " << opened;
        EXPECT_EQ(MoveSpeed, 20) << "level opened " << opened;
    }
    EXPECT_FALSE(attempt()) << "told once in the level";
    EXPECT_EQ(MoveSpeed, 1);
    ForgetSelection(&st.Selected);
    ForgetUndoHistory();
}

}  // namespace
