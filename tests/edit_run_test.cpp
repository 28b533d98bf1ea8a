// End-to-end: the kro binary offscreen, its shell commands on standard input and
// the editor's keys and mouse states in the file that KRO_KEYSCRIPT names. The
// editor opens from E, EDIT, C and CREATE, selects objects, saves MAP01 into a
// patch WAD that the shell then lists, and the saved file reopens as MAP01.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bsp_reference.h"
#include "keys.h"
#include "kro_run.h"
#include "level_builder.h"
#include "platform/input.h"
#include "wadwriter.h"

namespace {

std::string Mouse(int x, int y, int buttons)
{
    return "m " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(buttons) + "\n";
}


class EditorRun : public testing::Test {
protected:
    void SetUp() override { dir = MakeScratchDir(); }
    KroRun Run(const std::string& input, const std::string& keys, const std::vector<std::string>& args = {})
    {
        WriteFileBytes(dir + "/keys.txt", keys);
        return RunKro(dir, args, input, {"KRO_KEYSCRIPT=keys.txt"});
    }
    std::string dir;
};

TEST_F(EditorRun, EditAndCreateCommandsOpenTheEditor)
{
    // E 5 and C 3 each leave with Esc; EDIT without a number asks for the level
    // (Enter takes MAP01) and CREATE 32 starts MAP32 empty.
    const std::string keys =
        KeyLine(KEY_ESC) + KeyLine(KEY_ESC) + KeyLine(KEY_ENTER) + KeyLine(KEY_ESC) + KeyLine(KEY_ESC);
    KroRun run = Run("e 5\nc 3\nedit\ncreate 32\nq\n", keys, {"-d"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(CountOccurrences(run.output, "Switching to graphics mode...\n"), 4) << run.output;
    EXPECT_EQ(run.output.find("not available"), std::string::npos);
    const std::string log = ReadFileBytes(dir + "/KRO.LOG");
    for (const char* level : {"MAP05", "MAP03", "MAP01", "MAP32"}) {
        EXPECT_EQ(CountOccurrences(log, std::string("Editing ") + level + "...\n"), 1) << level << "\n" << log;
        EXPECT_EQ(CountOccurrences(log, std::string("Finished editing ") + level + "...\n"), 1) << level;
    }
    EXPECT_LT(log.find("MAP05"), log.find("MAP03"));
}

TEST_F(EditorRun, SelectSaveQuitThenTheShellListsThePatchWad)
{
    // LineDefs mode makes linedef 0 current: mark it and the next one, convert
    // the selection to vertices and back, open the File menu with a click (it
    // stays open) and leave it with Esc, save with F2 into SAVED.WAD and quit
    // with Q.
    const std::string keys = TextLines("LMNM") + KeyLine(KEY_TAB) + TextLines("v") + Mouse(320, 240, 0) +
                             Mouse(30, 5, 1) + Mouse(35, 5, 1) + Mouse(35, 5, 0) + KeyLine(KEY_ESC) +
                             KeyLine(KEY_F2) + TextLines("saved.wad") + KeyLine(KEY_ENTER) + TextLines("q");
    KroRun run = Run("e 1\nw\nq\n", keys);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Loading patch WAD file: SAVED.WAD...\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("SAVED.WAD             PWAD  (Patch wad file for MAP01)\n"), std::string::npos)
        << run.output;

    const ReadBackWad saved = ReadWadImage(ReadFileBytes(dir + "/SAVED.WAD"));
    ASSERT_EQ(saved.entries.size(), 11u);
    EXPECT_EQ(saved.type, "PWAD");
    const ReadBackWad iwad = ReadWadImage(ReadFileBytes(FreedoomPath));
    size_t map01 = 0;
    while (iwad.entries[map01].name != "MAP01")
        map01++;
    // Selecting changes nothing: every lump is the level as it was.
    for (size_t n = 0; n < 11; n++) {
        EXPECT_EQ(saved.entries[n].name, iwad.entries[map01 + n].name) << n;
        EXPECT_EQ(saved.entries[n].data, iwad.entries[map01 + n].data) << saved.entries[n].name;
    }

    KroRun again = Run("w\nm\nq\n", "", {"-pw", "SAVED.WAD"});
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_NE(again.output.find("[Updating level MAP01]"), std::string::npos) << again.output;
    EXPECT_NE(again.output.find("SAVED.WAD             PWAD  (Patch wad file for MAP01)\n"), std::string::npos);
    EXPECT_NE(again.output.find("MAP01     SAVED.WAD "), std::string::npos) << again.output;
    EXPECT_NE(again.output.find("BLOCKMAP  SAVED.WAD "), std::string::npos);
    EXPECT_NE(again.output.find("MAP02     /usr/share/games/doom/freedoom2.wad"), std::string::npos);
}

TEST_F(EditorRun, QuittingWithoutChangesWritesNothing)
{
    KroRun run = Run("e 2\nw\nq\n", TextLines("tvlsq"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("PWAD"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Loading patch WAD file"), std::string::npos);
}

TEST_F(EditorRun, AButtonHeldOnABeepingMenuTitleStillReadsTheScript)
{
    // The button held left of "File" and then between "Check" and "Help" (places
    // of the bar that beep): every pass still reads input, so the keys after the
    // held states are taken and Esc leaves the editor. `timeout` turns a hang
    // into a failure.
    const std::string keys = Mouse(5, 5, 1) + TextLines("l") + Mouse(500, 5, 1) + TextLines("t") +
                             Mouse(500, 5, 0) + KeyLine(KEY_ESC);
    WriteFileBytes(dir + "/keys.txt", keys);
    KroRun run = RunKro(dir, {"-d"}, "e 1\nq\n", {"KRO_KEYSCRIPT=keys.txt"}, "timeout 60");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(CountOccurrences(ReadFileBytes(dir + "/KRO.LOG"), "Finished editing MAP01...\n"), 1);
}

// A patch level written without a node builder (SEGS, SSECTORS, NODES, REJECT
// and BLOCKMAP empty): F2 with nothing changed saves it with those lumps
// rebuilt, the same bytes as the test's own rebuild, and the records unchanged.
TEST_F(EditorRun, AnUnchangedLevelWithEmptyNodesIsSavedWithThemRebuilt)
{
    BuildTwoRooms();
    AddThing(64, 64);
    const DerivedLumps expected = ReferenceRebuild();
    const std::vector<TestEntry> entries = EntriesOfLevel(1);
    ClearLevel();
    WriteWad(dir + "/BARE.WAD", {"PWAD", entries});
    KroRun run = Run("e 1\nq\n", KeyLine(KEY_F2) + TextLines("out.wad") + KeyLine(KEY_ENTER) + TextLines("q"),
                     {"-e", "-file", "BARE.WAD"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const SavedLevel saved = ReadSavedLevel(dir + "/OUT.WAD");
    for (int n : {1, 2, 3, 8})
        EXPECT_EQ(saved.lumps[n], entries[static_cast<size_t>(n)].data) << entries[static_cast<size_t>(n)].name;
    const DerivedLumps rebuilt = DerivedOf(saved);
    EXPECT_FALSE(rebuilt.segs.empty());
    EXPECT_FALSE(rebuilt.blockmap.empty());
    EXPECT_EQ(rebuilt.vertexes, expected.vertexes);
    EXPECT_EQ(rebuilt.segs, expected.segs);
    EXPECT_EQ(rebuilt.ssectors, expected.ssectors);
    EXPECT_EQ(rebuilt.nodes, expected.nodes);
    EXPECT_EQ(rebuilt.reject, expected.reject);
    EXPECT_EQ(rebuilt.blockmap, expected.blockmap);
}

// Levels whose node build needs more segs than SEGS can number, or whose
// BLOCKMAP no layout fits: F2 is refused with the reason in the log, no file is
// written, and the editor goes on with the level (a second F2 meets the same
// refusal) until Q leaves it normally.
TEST_F(EditorRun, ASaveTheFormatsCannotHoldIsRefusedAndTheEditorGoesOn)
{
    struct Case {
        const char* what;
        void (*build)();
        const char* message;
    };
    const Case cases[] = {
        {"more than 32767 segs", [] { BuildGridOfLines(40, 64, 210); }, "more than 32767 Segs"},
        {"a BLOCKMAP that no layout fits",
         [] {
             ClearLevel();
             AddRoom(0, 0, 256, 256, AddSector());
             AddRoom(28000, 28000, 28256, 28256, AddSector());
         },
         "BLOCKMAP too large"},
    };
    const std::string f2 = KeyLine(KEY_F2) + TextLines("out.wad") + KeyLine(KEY_ENTER);
    for (const Case& c : cases) {
        c.build();
        AddThing(64, 32);
        WriteWad(dir + "/BIG.WAD", {"PWAD", EntriesOfLevel(1)});
        ClearLevel();
        std::remove((dir + "/KRO.LOG").c_str());
        KroRun run = Run("e 1\nq\n", f2 + f2 + TextLines("q"), {"-e", "-d", "-file", "BIG.WAD"});
        ASSERT_EQ(run.exitCode, 0) << c.what << "\n" << run.output;
        const std::string log = ReadFileBytes(dir + "/KRO.LOG");
        EXPECT_EQ(CountOccurrences(log, c.message), 2) << c.what << "\n" << log;
        EXPECT_NE(log.find("Finished editing MAP01"), std::string::npos) << c.what << "\n" << log;
        EXPECT_FALSE(std::ifstream(dir + "/OUT.WAD").good()) << c.what << ": nothing is written";
    }
}

// Shift and Alt from the script's "s HEX" lines: with Shift held, the left
// button opens a selection box round two of the three things of two
// rooms (the stimpacks), which its release closes; Alt and E open the Edit
// menu, whose D deletes them; F2 saves the player's start that was left outside.
TEST_F(EditorRun, ShiftAndAltFromTheScriptOpenABoxAndAMenu)
{
    BuildTwoRooms();
    AddThing(16, 16);
    AddThing(200, 100, 2011);
    AddThing(40, 100, 2011);
    WriteWad(dir + "/ROOMS.WAD", {"PWAD", EntriesOfLevel(1)});
    ClearLevel();
    // At scale 1 the level's centre (128, 64) is at the screen's (319, 239):
    // the things at (207, 287), (391, 203) and (231, 203).
    const std::string keys = Mouse(319, 239, 0) + ShiftLine(SHIFT_LEFT) + Mouse(220, 180, 1) + ShiftLine(0) +
                             Mouse(400, 220, 1) + Mouse(400, 220, 0) + ShiftLine(SHIFT_ALT) + KeyLine(KEY_ALT_E) +
                             ShiftLine(0) + TextLines("d") + KeyLine(KEY_F2) + TextLines("out.wad") +
                             KeyLine(KEY_ENTER) + TextLines("q");
    KroRun run = Run("e 1\nq\n", keys, {"-e", "-z", "1", "-file", "ROOMS.WAD"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const SavedLevel saved = ReadSavedLevel(dir + "/OUT.WAD");
    ASSERT_EQ(saved.lumps[1].size(), 10u) << "one thing left";
    const auto word = [&](size_t at) {
        return static_cast<int16_t>(static_cast<uint8_t>(saved.lumps[1][at]) |
                                    static_cast<uint8_t>(saved.lumps[1][at + 1]) << 8);
    };
    EXPECT_EQ(word(0), 16);
    EXPECT_EQ(word(2), 16);
}

TEST_F(EditorRun, AKeyScriptLineThatIsNeitherStopsTheProgram)
{
    for (const char* bad : {"frob", "s 10000", "s", "s 2 2"}) {
        KroRun run = Run("e 1\nq\n", std::string("1B\n") + bad + "\n");
        EXPECT_EQ(run.exitCode, 5) << bad;
        EXPECT_NE(run.output.find(std::string("key script \"keys.txt\", line 2: not a key or a mouse state: ") + bad),
                  std::string::npos)
            << run.output;
    }
}

}  // namespace
