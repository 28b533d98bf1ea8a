// End-to-end: the kro binary offscreen, its shell commands on standard input and
// the editor's keys and mouse states in the file that KRO_KEYSCRIPT names. The
// editor opens from E, EDIT, C and CREATE, selects objects, saves MAP01 into a
// patch WAD that the shell then lists, and the saved file reopens as MAP01.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "keys.h"
#include "kro_run.h"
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
    // the selection to vertices and back, open and close the File menu with the
    // mouse, save with F2 into SAVED.WAD and quit with Q.
    const std::string keys = TextLines("LMNM") + KeyLine(KEY_TAB) + TextLines("v") + Mouse(320, 240, 0) +
                             Mouse(30, 5, 1) + Mouse(35, 5, 1) + Mouse(35, 5, 0) + KeyLine(KEY_F2) +
                             TextLines("saved.wad") + KeyLine(KEY_ENTER) + TextLines("q");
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

TEST_F(EditorRun, AKeyScriptLineThatIsNeitherStopsTheProgram)
{
    KroRun run = Run("e 1\nq\n", "1B\nfrob\n");
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_NE(run.output.find("key script \"keys.txt\", line 2: not a key or a mouse state: frob"),
              std::string::npos)
        << run.output;
}

}  // namespace
