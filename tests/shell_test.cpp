// End-to-end tests of the command shell: the kro binary run on Freedoom's IWAD
// with commands on standard input, checking what it prints and the files it writes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kro_run.h"

namespace {

// One directory entry: where its data starts in the file, how many bytes it has, and its name
// without padding.
struct Entry {
    int32_t start;
    int32_t size;
    std::string name;
};

// Reads four bytes with the lowest first, from the last one down, so 1C 00 00 00 gives 28. The
// cast to an unsigned byte keeps values above 127 from spreading their sign, and the caller must
// make sure that four bytes are there.
int32_t Le32(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; i--)
        v = (v << 8) | static_cast<uint8_t>(bytes[at + i]);
    return static_cast<int32_t>(v);
}

// The reverse of Le32: 28 becomes 1C 00 00 00. Shifting the unsigned value gives the same bytes
// for negative numbers.
std::string Pack32(int32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; i++)
        s[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return s;
}

// The directory of a WAD image, read independently of the program.
std::vector<Entry> ReadDirectory(const std::string& wad)
{
    std::vector<Entry> entries;
    // The header has the entry count at byte 4 and the directory's offset at byte 8. Each entry
    // takes 16 bytes: start, size and an eight-byte name.
    int32_t count = Le32(wad, 4);
    int32_t offset = Le32(wad, 8);
    for (int32_t i = 0; i < count; i++) {
        size_t at = static_cast<size_t>(offset) + 16 * static_cast<size_t>(i);
        std::string name = wad.substr(at + 8, 8);
        // A name of eight characters fills its field without a closing zero, so the length is
        // measured with a limit of eight. "THINGS" is cut at six.
        name = name.substr(0, strnlen(name.c_str(), 8));
        entries.push_back({Le32(wad, at), Le32(wad, at + 4), name});
    }
    return entries;
}

// Returns the data of the first entry with this name, which matters because names such as THINGS
// recur in each level. A missing entry and an empty one both give an empty string, so a test that
// depends on real data has to check for that.
std::string EntryData(const std::string& wad, const std::string& name)
{
    for (const Entry& e : ReadDirectory(wad)) {
        if (e.name == name)
            return wad.substr(static_cast<size_t>(e.start), static_cast<size_t>(e.size));
    }
    return "";
}

// A WAD image of the given type holding the entries in order.
std::string MakeWad(const char* type, const std::vector<std::pair<std::string, std::string>>& entries)
{
    // The image is laid out as a 12-byte header, the data and then the directory. Entries of 5 and
    // 3 bytes start at 12 and 17, and the directory follows at 20.
    std::string data;
    std::string dir;
    for (const auto& [name, bytes] : entries) {
        // The start is computed from the data gathered so far, so this has to come before the
        // entry's own bytes are appended.
        dir += Pack32(12 + static_cast<int32_t>(data.size())) + Pack32(static_cast<int32_t>(bytes.size()));
        std::string field = name;
        // Short names are padded with zero bytes to eight, and longer ones would be cut there.
        field.resize(8, '\0');
        dir += field;
        data += bytes;
    }
    return std::string(type, 4) + Pack32(static_cast<int32_t>(entries.size())) +
           Pack32(12 + static_cast<int32_t>(data.size())) + data + dir;
}

// Each test gets a scratch folder of its own, in which kro runs, so plain file names in commands
// land there and cannot meet those of another test.
class ShellTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir = MakeScratchDir();
        iwad = ReadFileBytes(FreedoomPath);
        // Without the installed IWAD the comparisons below would set empty data against empty
        // data. A fatal failure here keeps the test body from running.
        ASSERT_GT(iwad.size(), 1000000u) << "freedoom2.wad must be installed (tools/setup)";
    }
    KroRun Run(const std::string& input, const std::vector<std::string>& args = {},
               const std::vector<std::string>& env = {})
    {
        return RunKro(dir, args, input, env);
    }
    // The shell turns file names typed in commands into capitals, so a file saved as x.wad has to
    // be asked for as X.WAD.
    std::string File(const std::string& name) { return ReadFileBytes(dir + "/" + name); }
    bool Has(const std::string& name)
    {
        struct stat st;
        return stat((dir + "/" + name).c_str(), &st) == 0;
    }

    std::string dir;
    std::string iwad;
};

TEST_F(ShellTest, StartsOnTheInstalledIwadAndQuits)
{
    KroRun run = Run("q\n");
    EXPECT_EQ(run.exitCode, 0);
    const char* expected[] = {
        "\nWelcome to the *NEW* KRO for DooM ][ v6.66\xC3\x9F.\n\n",
        "Much more complete then KRO2\n\n",
        "Warning: Configuration file not found (KRO.INI)\n",
        "Main WAD file \"DOOM2.WAD\" not found; using \"/usr/share/games/doom/freedoom2.wad\".\n",
        "\nLoading main WAD file: /usr/share/games/doom/freedoom2.wad...\n",
        "\n[? for help]> \nGoodbye...\n",
    };
    size_t at = 0;
    for (const char* text : expected) {
        // The search resumes at the last match instead of at the top, so the texts have to appear
        // in this order and not merely somewhere in the output.
        size_t found = run.output.find(text, at);
        ASSERT_NE(found, std::string::npos) << "missing, in order: " << text << "\n" << run.output;
        at = found;
    }
}

TEST_F(ShellTest, EndOfInputEndsLikeQuit)
{
    // The input has neither a line end nor a quit command. The last, unfinished line still has to
    // be carried out before the shell leaves with exit code 0.
    KroRun run = Run("w");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("IWAD  (Main wad file)\n"), std::string::npos);
    EXPECT_NE(run.output.find("Goodbye...\n"), std::string::npos);
}

TEST_F(ShellTest, HelpAndInformation)
{
    KroRun run = Run("?\nn\nq\n");
    EXPECT_NE(run.output.find("?                                 -- to display this text\n"
                              "N                                 -- to display program information\n"),
              std::string::npos);
    EXPECT_NE(run.output.find("E[dit] [level]                    -- to edit a game level saving results to\n"
                              "                                          a patch wad file\n"),
              std::string::npos);
    EXPECT_NE(run.output.find("T[est] <WadFile> <LevelNum>       -- to test a level in doom2\n"), std::string::npos);
    EXPECT_EQ(CountOccurrences(run.output, "  -- to "), 19) << "17 commands, P[icture] and its 3D view";
    EXPECT_NE(run.output.find("KRO 2 Complete v6.66\xC3\x9F\n"), std::string::npos);
}

// A line as it is typed and the message it has to produce, line end included.
struct Refusal {
    const char* line;
    const char* message;
};

// The table below stores a pointer into this string, so it has to live at least as long as the
// table. Its 130 characters exceed the limit of 119.
const std::string LongLine(130, 'w');

TEST_F(ShellTest, ArgumentErrorsAreRefusedWithOneLine)
{
    const Refusal cases[] = {
        {"", "[Please enter a command or ? for help.]\n"},
        {"     ", "[Please enter a command or ? for help.]\n"},
        {"frob x", "[Unknown command \"FROB\"!]\n"},
        {"e 0", "[Invalid game level number (0).]\n"},
        {"edit 33", "[Invalid game level number (33).]\n"},
        {"g OUT.WAD", "[You need at least two open wad files if you want to group them.]\n"},
        {"b", "[Wad file name argument missing.]\n"},
        {"b /usr/share/games/doom/freedoom2.wad",
         "[File \"/USR/SHARE/GAMES/DOOM/FREEDOOM2.WAD\" is opened and cannot be overwritten.]\n"},
        {"l", "[Wad file name argument missing.]\n"},
        {"l NOPE.WAD", "[Wad file \"NOPE.WAD\" is not open.]\n"},
        {"r", "[Wad file name argument missing.]\n"},
        {"d", "[Object name argument missing.]\n"},
        {"s", "[Object name argument missing.]\n"},
        {"s LONGNAME1 X.WAD", "[Invalid object name.]\n"},
        {"s THINGS", "[Wad file name argument missing.]\n"},
        {"s THINGS /usr/share/games/doom/freedoom2.wad",
         "[This Wad file is already in use.  You may not overwrite it.]\n"},
        {"i", "[Raw file name argument missing.]\n"},
        {"i RAW", "[Object name argument missing.]\n"},
        {"i RAW A.B", "[Invalid object name.]\n"},
        {"x A.B RAW", "[Invalid object name.]\n"},
        {"x THINGS", "[Raw file name argument missing.]\n"},
        {"x THINGS /usr/share/games/doom/freedoom2.wad", "[You may not overwrite an opened Wad file with raw data.]\n"},
        {"t", "[Wad file name argument missing.]\n"},
        {"t NOPE.WAD 1", "[Wad file \"NOPE.WAD\" is not open.]\n"},
        {"d NOSUCH", "[Entry not in master directory]\n"},
        {"m /usr/share/games/doom/freedoom2.wad",
         "[File \"/USR/SHARE/GAMES/DOOM/FREEDOOM2.WAD\" is opened and cannot be overwritten.]\n"},
        {LongLine.c_str(), "[Command line too long (at most 119 characters).]\n"},
    };
    std::string input;
    for (const Refusal& c : cases)
        input += std::string(c.line) + "\n";
    // The lines share one session, which shows that a refused command leaves the shell ready for
    // the next one.
    KroRun run = Run(input + "q\n");
    EXPECT_EQ(run.exitCode, 0);
    size_t at = 0;
    for (const Refusal& c : cases) {
        // Typed input is not echoed, so the message follows the prompt and a line end directly.
        // Matching the prompt as well shows that nothing else was printed before the refusal.
        std::string expected = std::string("\n[? for help]> \n") + c.message;
        size_t found = run.output.find(expected, at);
        ASSERT_NE(found, std::string::npos) << "line \"" << c.line << "\" should print " << c.message;
        // Moving one character on makes each case find a prompt of its own. The first two lines
        // give the same message, and without this step the second would match the first one's
        // output again.
        at = found + 1;
    }
    // Several of the refused commands named the IWAD as their output, so its bytes are compared
    // with those read in SetUp.
    EXPECT_EQ(iwad, ReadFileBytes(FreedoomPath));
}

// A PLAYPAL shorter than one palette is refused with a message naming it before
// the editor, the new-level editor or the sprite viewer switches to graphics;
// the shell goes on.
TEST_F(ShellTest, AShortPaletteIsRefusedBeforeTheGraphicsOpen)
{
    // A palette is 256 colours of three bytes, 768 in all, so 767 is the longest entry that has to
    // be refused.
    WriteFileBytes(dir + "/PAL.WAD", MakeWad("PWAD", {{"PLAYPAL", std::string(767, '\x3F')}}));
    // The commands e, c and v each have to give the message once, which makes the three counted
    // below; w then shows that the shell still answers.
    KroRun run = Run("e 1\nc 2\nv\nw\nq\n", {"-file", "PAL.WAD"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(CountOccurrences(run.output, "[The entry PLAYPAL of \"PAL.WAD\" is 767 bytes long; a palette needs 768.]\n"),
              3)
        << run.output;
    EXPECT_EQ(run.output.find("Switching to graphics mode"), std::string::npos);
    EXPECT_NE(run.output.find("PWAD  (Patch wad file for PLAYPAL)"), std::string::npos) << "the shell goes on";
}

TEST_F(ShellTest, MasterDirectoryToFileIsNotPaged)
{
    KroRun run = Run("m MASTER.TXT\nq\n");
    EXPECT_NE(run.output.find("Outputting master directory to \"MASTER.TXT\".\n"), std::string::npos);
    std::string text = File("MASTER.TXT");
    // Searching backwards from position 0 can match just at the very start, so this tests that the
    // file begins with the heading.
    ASSERT_EQ(text.rfind("The Master Directory\n====================\n\n"
                         "NAME____  FILE________________  SIZE__  START____\n",
                         0),
              0u);
    // One row is written for each entry of the installed IWAD, so this number has to change if a
    // Freedoom with a different directory is installed.
    EXPECT_EQ(CountOccurrences(text, "  /usr/share/games/doom/freedoom2.wad  "), 3649);
    // Four line ends belong to the heading, one to each of the 3649 rows, and two to the blank
    // line and the closing line.
    EXPECT_EQ(CountOccurrences(text, "\n"), 4 + 3649 + 2);
    EXPECT_EQ(text.substr(text.size() - 14), "\nEnd of file.\n");
    EXPECT_EQ(CountOccurrences(text, "[Q to abort"), 0);
}

TEST_F(ShellTest, MasterDirectoryOnScreenPagesAndAborts)
{
    // One key continues after the first page, "q" at the second prompt aborts.
    KroRun run = Run("m\nxqq\n");
    EXPECT_EQ(CountOccurrences(run.output, "[Q to abort, any other key to continue]"), 2);
    // The heading takes up part of the first page, so 20 rows fit there and 23 on the second.
    EXPECT_EQ(CountOccurrences(run.output, "  /usr/share/games/doom/freedoom2.wad  "), 20 + 23);
    // After a key the prompt is wiped by writing spaces over it between two carriage returns, so
    // that the rows go on in its place.
    EXPECT_NE(run.output.find("\r                                       \r"), std::string::npos);
    EXPECT_NE(run.output.find("Goodbye...\n"), std::string::npos);
}

TEST_F(ShellTest, SaveReadListAndWads)
{
    KroRun run = Run("s things x.wad\nr x.wad\nw\nl x.wad\nl x.wad list.txt\nq\n");
    EXPECT_NE(run.output.find("Saving directory entry data to \"X.WAD\".\n"), std::string::npos);
    std::string saved = File("X.WAD");
    std::string things = EntryData(iwad, "THINGS");
    // Twelve bytes of header and sixteen for the one directory entry come before the data, which
    // therefore starts at 28.
    ASSERT_EQ(saved.size(), 28 + things.size());
    // The saved file has its directory right after the header, at 12, unlike the images of
    // MakeWad, which have it at the end. Both are valid, since a reader follows the offset in the
    // header.
    EXPECT_EQ(saved.substr(0, 28), std::string("PWAD") + Pack32(1) + Pack32(12) + Pack32(28) +
                                       Pack32(static_cast<int32_t>(things.size())) + std::string("THINGS\0\0", 8));
    EXPECT_EQ(saved.substr(28), things);
    EXPECT_NE(run.output.find("Loading patch WAD file: X.WAD...\n   [Updating entry THINGS]\n"), std::string::npos);
    EXPECT_NE(run.output.find("X.WAD                 PWAD  (Patch wad file for THINGS)\n"), std::string::npos);
    char row[64];
    // The last column is the position of the final byte, start plus size less one. The same row is
    // expected on the screen and in the listing file.
    snprintf(row, sizeof row, "THINGS    %6ld  x%08lx  x%08lx\n", static_cast<long>(things.size()), 28L,
             static_cast<long>(28 + things.size() - 1));
    EXPECT_NE(run.output.find(std::string("Wad File: X.WAD\n\nNAME____  SIZE__  START____  END______\n") + row),
              std::string::npos);
    EXPECT_NE(run.output.find("Outputting directory of \"X.WAD\" to \"LIST.TXT\".\n"), std::string::npos);
    EXPECT_EQ(File("LIST.TXT"), std::string("WAD File Directory\n==================\n\nWad File: X.WAD\n\n"
                                            "NAME____  SIZE__  START____  END______\n") +
                                    row + "\nEnd of file.\n");
}

TEST_F(ShellTest, ExtractAndInsertRoundTrip)
{
    // No WAD name is given to the insert command, so the output is named after the object,
    // LINEDEFS.WAD.
    KroRun run = Run("x linedefs ld.raw\ni ld.raw linedefs\nq\n");
    std::string linedefs = EntryData(iwad, "LINEDEFS");
    // EntryData returns an empty string for a missing entry, which would let the comparisons pass
    // without data.
    ASSERT_FALSE(linedefs.empty());
    EXPECT_EQ(File("LD.RAW"), linedefs);
    EXPECT_NE(run.output.find("Including new object LINEDEFS in \"LINEDEFS.WAD\".\n"), std::string::npos);
    std::string wad = File("LINEDEFS.WAD");
    // The checks below read up to byte 28, so a shorter file has to stop the test here.
    ASSERT_GE(wad.size(), 28u);
    EXPECT_EQ(wad.substr(0, 4), "PWAD");
    // The single entry begins at 12 and its size field follows four bytes later, at 16.
    EXPECT_EQ(Le32(wad, 16), static_cast<int32_t>(linedefs.size()));
    EXPECT_EQ(wad.substr(28), linedefs);
}

TEST_F(ShellTest, InsertOfAMissingRawFileIsFatal)
{
    // A raw file that cannot be opened ends the program with code 5, whereas a missing argument is
    // refused with one line and the shell goes on.
    KroRun run = Run("i NOFILE.RAW THINGS\nq\n");
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_NE(run.output.find("\nProgram Error: *** error opening input file \"NOFILE.RAW\" ***\n"), std::string::npos);
}

TEST_F(ShellTest, OutputThatCannotBeCreatedIsFatal)
{
    // The folder does not exist, so the file cannot be created; this too ends the run with code 5
    // before the q is read.
    KroRun run = Run("m NODIR/OUT.TXT\nq\n");
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_NE(run.output.find("\nProgram Error: *** error opening output file \"NODIR/OUT.TXT\" ***\n"),
              std::string::npos);
}

TEST_F(ShellTest, DumpToFileAndOnScreen)
{
    // MAP01 is a marker without data, so its dump is a heading and an end line. After the keys s
    // and q, the line end left over counts as an empty command and the last q quits.
    KroRun run = Run("d map01 marker.txt\nd things\nsq\nq\n");
    EXPECT_EQ(File("MARKER.TXT"), "Contents of entry MAP01 (size = 0 bytes):\n\nEnd of file.\n");
    // "S" at the first prompt skips to MAP02's THINGS, "Q" at the next prompt ends the dump.
    EXPECT_EQ(CountOccurrences(run.output, "Contents of entry THINGS"), 2);
    // The prompt begins with a percentage that depends on the entry's size, so just the fixed part
    // after it is counted.
    EXPECT_EQ(CountOccurrences(run.output, "% - Q to abort, S to skip this entry, any other key to continue]"), 2);
    EXPECT_NE(run.output.find("0000:  "), std::string::npos);
}

TEST_F(ShellTest, GroupAndBuildMakeWadsThatOpenAgain)
{
    // The patch files are opened in the order a, b, and the group file has to keep that order:
    // THINGS first, then LINEDEFS.
    KroRun first = Run("s things a.wad\ns linedefs b.wad\nr a.wad\nr b.wad\ng g.wad\nb new.wad\nq\n");
    EXPECT_NE(first.output.find("Building a compound Patch Wad file \"G.WAD\".\n"), std::string::npos);
    EXPECT_NE(first.output.find("Building a new Main Wad file \"NEW.WAD\" (size approx 10000K)\n"),
              std::string::npos);
    std::string group = File("G.WAD");
    std::vector<Entry> entries = ReadDirectory(group);
    ASSERT_EQ(group.substr(0, 4), "PWAD");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "THINGS");
    EXPECT_EQ(entries[1].name, "LINEDEFS");
    EXPECT_EQ(EntryData(group, "THINGS"), EntryData(iwad, "THINGS"));
    EXPECT_EQ(EntryData(group, "LINEDEFS"), EntryData(iwad, "LINEDEFS"));

    std::string built = File("NEW.WAD");
    ASSERT_EQ(built.substr(0, 4), "IWAD");
    std::vector<Entry> original = ReadDirectory(iwad);
    std::vector<Entry> copy = ReadDirectory(built);
    ASSERT_EQ(copy.size(), original.size());
    // Names, sizes and data are compared entry by entry, but not the starts, because the rebuilt
    // file may place its data elsewhere. The patch entries equal the originals, so the content
    // must agree throughout.
    for (size_t i = 0; i < copy.size(); i++) {
        ASSERT_EQ(copy[i].name, original[i].name) << i;
        ASSERT_EQ(copy[i].size, original[i].size) << i;
        ASSERT_EQ(built.substr(copy[i].start, copy[i].size), iwad.substr(original[i].start, original[i].size)) << i;
    }

    // A second run reads both products with the program itself. The listing describes a patch file
    // by its first entry, hence THINGS alone for G.WAD.
    KroRun second = Run("w\nq\n", {"-w", "NEW.WAD", "-file", "G.WAD"});
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_NE(second.output.find("Loading patch WAD file: G.WAD...\n   [Updating entry THINGS]\n"
                                 "   [Updating entry LINEDEFS]\n"),
              std::string::npos);
    EXPECT_NE(second.output.find("NEW.WAD               IWAD  (Main wad file)\n"
                                 "G.WAD                 PWAD  (Patch wad file for THINGS)\n"),
              std::string::npos);
}

TEST_F(ShellTest, TestRunsTheGameWithoutAShell)
{
    // The space in the folder name would split the path if the command went through a shell, and
    // the game would not start.
    std::string game = dir + "/game dir";
    ASSERT_EQ(mkdir(game.c_str(), 0755), 0);
    WriteFileBytes(game + "/fakegame", "#!/bin/sh\npwd > args.txt\nfor a in \"$@\"; do echo \"$a\" >> args.txt; done\n");
    ASSERT_EQ(chmod((game + "/fakegame").c_str(), 0755), 0);
    // The three test commands cover a level out of range, a missing level and a good one; just the
    // last may start the game.
    KroRun run = Run("s things map05.wad\nr map05.wad\nt map05.wad 40\nt map05.wad\nt map05.wad 05\nw\nq\n",
                     {"-doompath", game, "-doomexe", "fakegame"});
    EXPECT_NE(run.output.find("[Invalid level number 40!]\n"), std::string::npos);
    EXPECT_NE(run.output.find("[Level number to jump to argument missing.]\n"), std::string::npos);
    EXPECT_NE(run.output.find("Swapping out....\nSwapping In\n"), std::string::npos);
    // The patch file is passed with its full path because the game runs in another folder, where
    // MAP05.WAD alone would not be found. The level is handed on as typed, 05 and not 5.
    EXPECT_EQ(File("game dir/args.txt"),
              game + "\n-iwad\n" + FreedoomPath + "\n-file\n" + dir + "/MAP05.WAD\n-warp\n05\n-skill\n4\n");
    // Back in the start directory: the listing of open files still works with relative names.
    EXPECT_NE(run.output.find("MAP05.WAD             PWAD  (Patch wad file for THINGS)\n"), std::string::npos);
}

TEST_F(ShellTest, TestReportsAGameThatCannotStart)
{
    // A program that cannot be started is reported, and the shell carries on to the q, so the exit
    // code stays 0.
    KroRun run = Run("s things x.wad\nr x.wad\nt x.wad 1\nq\n", {"-doompath", dir, "-doomexe", "missing-game"});
    EXPECT_NE(run.output.find("Swapping out....\nSwap out failure!\n"), std::string::npos);
    EXPECT_EQ(run.exitCode, 0);
}

TEST_F(ShellTest, StartUpFailuresAndExitCodes)
{
    // The main WAD is named correctly before the bad option, so the absent loading message below
    // shows that the arguments are checked completely before a file is loaded.
    KroRun bad = Run("q\n", {"-w", FreedoomPath, "-zz"});
    EXPECT_EQ(bad.exitCode, 5);
    EXPECT_NE(bad.output.find("\nProgram Error: *** invalid argument: \"-zz\" ***\n"), std::string::npos);
    EXPECT_EQ(bad.output.find("Loading main WAD"), std::string::npos);

    // The image is a well-formed IWAD with a palette of full length but no level, so it fails for
    // that reason alone, with code 1 instead of 5.
    WriteFileBytes(dir + "/NOLEVEL.WAD", MakeWad("IWAD", {{"PLAYPAL", std::string(768, '\0')}}));
    KroRun nolevel = Run("q\n", {"-w", "nolevel.wad"});
    EXPECT_EQ(nolevel.exitCode, 1);
    EXPECT_NE(nolevel.output.find("\nDooM ][ WAD File not found!\n"), std::string::npos);

    KroRun missing = Run("q\n", {"-w", "NOTHERE.WAD"});
    EXPECT_EQ(missing.exitCode, 5);
    EXPECT_NE(missing.output.find("\nProgram Error: *** error opening \"NOTHERE.WAD\" ***\n"), std::string::npos);

    KroRun usage = Run("", {"-?"});
    EXPECT_EQ(usage.exitCode, 0);
    EXPECT_NE(usage.output.find("Usage:\nKRO [-w <main_wad_file>]"), std::string::npos);

    // A missing patch file costs a warning and is left out, while a missing main WAD given with -w
    // ends the run.
    KroRun patch = Run("q\n", {"-pw", "GONE.WAD"});
    EXPECT_EQ(patch.exitCode, 0);
    EXPECT_NE(patch.output.find("Warning: patch WAD file \"GONE.WAD\" doesn't exist.  Ignored.\n"), std::string::npos);
}

// String options set twice in KRO.INI and again on the command line: the last
// value holds and the run ends cleanly (under the sanitizers, a copy left
// behind would end it with LeakSanitizer's report).
TEST_F(ShellTest, StringOptionsSetTwiceKeepTheLastValue)
{
    WriteFileBytes(dir + "/KRO.INI", "doomexe = first\ndoomexe = second\nwalltexture = A\nwalltexture = B\n");
    KroRun run = Run("q\n", {"-doomexe", "third"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // Each setting is echoed as it is read, the file's lines before the command line, so the order
    // of the output shows which value comes last.
    EXPECT_NE(run.output.find("Doom 2 EXE name: first.\nDoom 2 EXE name: second.\nDefault wall texture: A.\n"
                              "Default wall texture: B.\nDoom 2 EXE name: third.\n"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("LeakSanitizer"), std::string::npos) << run.output;
}

TEST_F(ShellTest, ConfigurationFileAndDebugLog)
{
    // The lines mix a comment, spaces round the equals sign and none. The IWAD is named in
    // capitals though it is installed in small letters, so it has to be found regardless of case.
    WriteFileBytes(dir + "/my.ini", "# settings\nmain = /usr/share/games/doom/FREEDOOM2.WAD\ndebug=on\nzoom=3\n");
    KroRun run = Run("q\n", {"-config", "my.ini"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("Main WAD file: /usr/share/games/doom/FREEDOOM2.WAD.\nDebug mode ON.\n"
                              "Initial zoom factor: 3.\nConfig file: my.ini.\n"),
              std::string::npos);
    std::string log = File("KRO.LOG");
    // "Tue Dec 22 14:10:10 2026: Welcome to KRO!" — the 24-character stamp, then the message.
    ASSERT_GE(log.size(), 24u + 18u);
    EXPECT_EQ(log.substr(24, 18), ": Welcome to KRO!\n");
    EXPECT_EQ(log[3], ' ');
    // The weekday, month and day take the first eleven characters with their spaces, so the hour
    // is at 11 and 12 and its colon at 13.
    EXPECT_EQ(log[13], ':');
    EXPECT_NE(log.find(": The end!\n\n\n"), std::string::npos);
}

}  // namespace

namespace {

// It adds nothing to the fixture; the separate class gives these tests a suite name by which they
// can be selected.
class ShellSafetyTest : public ShellTest {};

TEST_F(ShellSafetyTest, AnUnknownEntryLeavesTheTargetFileAlone)
{
    WriteFileBytes(dir + "/VICTIM.WAD", "keep me");
    // The entry has to be looked up before the output is opened, because opening it for writing
    // would already empty the existing file.
    KroRun run = Run("s zzz victim.wad\nx zzz z.raw\nq\n");
    EXPECT_EQ(CountOccurrences(run.output, "[Entry not in master directory]\n"), 2);
    EXPECT_EQ(File("VICTIM.WAD"), "keep me");
    EXPECT_FALSE(Has("Z.RAW"));
}

TEST_F(ShellSafetyTest, InsertNeverOverwritesItsOwnRawFile)
{
    WriteFileBytes(dir + "/THINGS.WAD", "raw data");
    // With no WAD name given, the output would be THINGS.WAD, the very file the raw data comes
    // from. Writing it would destroy the input, so the names have to be compared first.
    KroRun run = Run("i things.wad things\nq\n");
    EXPECT_NE(run.output.find("[The raw file cannot be overwritten by the patch wad made from it (THINGS.WAD).]\n"),
              std::string::npos);
    EXPECT_EQ(File("THINGS.WAD"), "raw data");
}

TEST_F(ShellSafetyTest, AFailedWriteIsFatalAndLeavesNoHalfWrittenFile)
{
    struct stat device;
    if (stat("/dev/full", &device) == 0 && S_ISCHR(device.st_mode)) {  // the device that refuses every write
        KroRun full = Run("x things /dev/full\nq\n");
        EXPECT_EQ(full.exitCode, 5);
        EXPECT_NE(full.output.find("\nProgram Error: *** error writing to file ***\n"), std::string::npos);
        // A failed write removes the partial output, and this checks that the removal is limited
        // to ordinary files.
        EXPECT_EQ(access("/dev/full", F_OK), 0) << "a device is never removed";
    }

    // A file size limit of 1 MiB stops the build of a 28 MB main WAD half-way.
    KroRun limited = RunKro(dir, {}, "b new.wad\nq\n", {}, "ulimit -f 1024;");
    EXPECT_EQ(limited.exitCode, 5);
    EXPECT_NE(limited.output.find("\nProgram Error: *** error writing to file ***\n"), std::string::npos);
    EXPECT_FALSE(Has("NEW.WAD"));
}

TEST_F(ShellSafetyTest, HugeLevelNumbersAreRefused)
{
    // 4294967297 is 2^32 + 1, so cut to 32 bits it would be 1, a valid level. The test command
    // limits it to 2147483647 and the edit command keeps the text as typed; both refuse it.
    KroRun run = Run("s things x.wad\nr x.wad\nt x.wad 4294967297\ne 4294967297\nq\n",
                     {"-doompath", dir, "-doomexe", "nogame"});
    EXPECT_NE(run.output.find("[Invalid level number 2147483647!]\n"), std::string::npos);
    EXPECT_NE(run.output.find("[Invalid game level number (4294967297).]\n"), std::string::npos);
    EXPECT_EQ(run.output.find("Swapping out"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(ShellTest, TheIwadSearchPrefersDoom2InDoomWadDir)
{
    std::string wads = dir + "/wads";
    ASSERT_EQ(mkdir(wads.c_str(), 0755), 0);
    // The link has a mixed-case name and points to Freedoom, so the search goes by the name and
    // the message has to repeat it as spelled on disk.
    ASSERT_EQ(symlink(FreedoomPath, (wads + "/Doom2.Wad").c_str()), 0);
    KroRun run = Run("q\n", {}, {"DOOMWADDIR=" + wads});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("Main WAD file \"DOOM2.WAD\" not found; using \"" + wads + "/Doom2.Wad\".\n"),
              std::string::npos)
        << run.output;
}

// The main WAD left at its default is searched for in the folders of the Linux
// ports, in their order: the current one, $DOOMWADDIR, $DOOMWADPATH's,
// $XDG_DATA_HOME/games/doom (~/.local/share/games/doom), then the system's;
// doom2.wad before freedoom2.wad within a folder, in any case. "@" stands for
// the case's own folder, where kro runs; links named "-> none" lead nowhere.
TEST_F(ShellTest, TheIwadSearchFollowsThePortsOrder)
{
    // One search: the files to create, the environment to set, and the path that has to win,
    // relative to the case's folder.
    struct Case {
        std::vector<std::string> files;  // Freedoom linked under these names; a trailing "/" makes a folder
        std::vector<std::string> env;
        const char* found;
    };
    // The first case shows that the folder order outranks the file name: freedoom2.wad in a beats
    // doom2.wad in b. The third mixes empty parts, a missing folder, a plain file, a folder called
    // doom2.wad and a trailing slash, all to be passed over. An empty XDG_DATA_HOME counts as
    // unset and leads to HOME.
    const Case cases[] = {
        {{"a/freedoom2.wad", "b/DOOM2.WAD"}, {"DOOMWADPATH=@/a:@/b"}, "a/freedoom2.wad"},
        {{"a/FREEDOOM2.WAD", "a/Doom2.wad"}, {"DOOMWADPATH=@/a"}, "a/Doom2.wad"},
        {{"b/doom2.wad", "notdir", "c/doom2.wad/"}, {"DOOMWADPATH=::@/missing:@/notdir:@/c::@/b:"}, "b/doom2.wad"},
        {{"a/doom2.wad -> none", "a/freedoom2.wad"}, {"DOOMWADPATH=@/a"}, "a/freedoom2.wad"},
        {{"w/freedoom2.wad", "a/doom2.wad"}, {"DOOMWADDIR=@/w", "DOOMWADPATH=@/a"}, "w/freedoom2.wad"},
        {{"d/games/doom/doom2.wad", "a/freedoom2.wad"}, {"XDG_DATA_HOME=@/d", "DOOMWADPATH=@/a"}, "a/freedoom2.wad"},
        {{"d/games/doom/DOOM2.wad"}, {"XDG_DATA_HOME=@/d"}, "d/games/doom/DOOM2.wad"},
        {{"h/.local/share/games/doom/doom2.wad"}, {"XDG_DATA_HOME=", "HOME=@/h"}, "h/.local/share/games/doom/doom2.wad"},
        {{"freedoom2.wad", "w/doom2.wad"}, {"DOOMWADDIR=@/w"}, "freedoom2.wad"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets a new folder, as the current folder is searched first and a leftover file
        // would decide the next case.
        const std::string base = dir + "/case" + std::to_string(n++);
        ASSERT_EQ(mkdir(base.c_str(), 0755), 0);
        for (std::string file : c.files) {
            // The suffix " -> none" is eight characters long; the size test makes sure that a name
            // remains once it is cut off.
            const bool dangling = file.size() > 8 && file.ends_with(" -> none");
            if (dangling)
                file.resize(file.size() - 8);
            const std::string path = base + "/" + file;
            // This creates the parent folders alone. For a name with a trailing slash dirname
            // still gives the parent, so the mkdir below can create the last folder itself.
            ASSERT_EQ(system(("mkdir -p \"$(dirname '" + path + "')\"").c_str()), 0);
            if (file.ends_with("/"))
                ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
            else if (file == "notdir")
                WriteFileBytes(path, "not a folder");
            else
                ASSERT_EQ(symlink(dangling ? "/nonexistent/doom2.wad" : FreedoomPath, path.c_str()), 0);
        }
        std::vector<std::string> env;
        for (std::string e : c.env) {
            // The search starts again from the front after each replacement, so the base path must
            // not contain an "@" or the loop would not end.
            for (size_t at = e.find('@'); at != std::string::npos; at = e.find('@'))
                e.replace(at, 1, base);
            env.push_back(e);
        }
        // A file found in the current folder may be reported with symbolic links resolved, so the
        // comparison below accepts both the given path and the real one.
        char real[4096];  // the current folder as the system names it
        ASSERT_NE(realpath(base.c_str(), real), nullptr);
        KroRun run = RunKro(base, {}, "q\n", env);
        EXPECT_EQ(run.exitCode, 0) << c.found;
        const std::string message = "Main WAD file \"DOOM2.WAD\" not found; using \"";
        const size_t at = run.output.find(message);
        ASSERT_NE(at, std::string::npos) << run.output;
        // The path is the text between the quotation mark that ends the message and the next one.
        const size_t from = at + message.size();
        const std::string used = run.output.substr(from, run.output.find('"', from) - from);
        EXPECT_TRUE(used == base + "/" + c.found || used == std::string(real) + "/" + c.found)
            << "expected " << c.found << ", used " << used;
    }
}

}  // namespace
