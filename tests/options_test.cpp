// The option table and its two parsers: the command line and the configuration file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "kro.h"
#include "kro_run.h"
#include "memory.h"
#include "platform/files.h"
#include "platform/sound.h"

namespace {

// Restores every option variable after each test.
class OptionsTest : public testing::Test {
protected:
    // Copies out the current value of each option through data_ptr, with the type picking the
    // cast: booleans and integers are both int16_t. List variables are then set to null, so that a
    // test's parsing starts from an empty list and FreeTestLists meets no list that existed before
    // the test.
    void SetUp() override
    {
        for (const OptDesc* opt = options; opt->opt_type != OPT_END; opt++) {
            switch (opt->opt_type) {
            case OPT_BOOLEAN:
            case OPT_INTEGER:
                saved.push_back({opt, *static_cast<int16_t*>(opt->data_ptr), nullptr, nullptr});
                break;
            case OPT_STRING:
                saved.push_back({opt, 0, *static_cast<const char**>(opt->data_ptr), nullptr});
                break;
            default:
                saved.push_back({opt, 0, nullptr, *static_cast<char***>(opt->data_ptr)});
                *static_cast<char***>(opt->data_ptr) = nullptr;
                break;
            }
        }
        dir = MakeScratchDir();
    }
    void TearDown() override
    {
        // Has to come before the loop below, which overwrites the list variables and with them the
        // last pointers to what the test allocated.
        FreeTestLists();
        for (const Saved& s : saved) {
            switch (s.opt->opt_type) {
            case OPT_BOOLEAN:
            case OPT_INTEGER:
                *static_cast<int16_t*>(s.opt->data_ptr) = s.number;
                // Putting the old pointers back also matters because values from the command line
                // point into storage, which dies with this fixture.
                break;
            case OPT_STRING:
                *static_cast<const char**>(s.opt->data_ptr) = s.text;
                break;
            default:
                *static_cast<char***>(s.opt->data_ptr) = s.list;
                break;
            }
        }
    }
    // Releases the lists and copied list items the test's parsing made (the
    // copies of single string values belong to the parser, which frees them
    // when the option is set again).
    void FreeTestLists()
    {
        for (const Saved& s : saved) {
            // Two entries of the table, file and pwad, share one variable, and a list reached
            // through both would be released twice.
            if (s.opt->opt_type != OPT_STRINGLIST)
                continue;
            char** list = *static_cast<char***>(s.opt->data_ptr);
            // Items from a configuration file are heap copies and are freed here. Items from the
            // command line are the test's own argument strings, which storage releases.
            for (char** p = list; p != nullptr && *p != nullptr; p++)
                if (!FromArguments(*p))
                    FreeMemory(*p);
            // Also reached with a null pointer, when the test put nothing in the list.
            FreeMemory(list);
        }
    }
    // Compares pointers, not text: a name read from a configuration file counts as a copy even
    // when an argument spells the same name.
    bool FromArguments(const char* text) const
    {
        for (const std::string& a : storage)
            if (a.data() == text)
                return true;
        return false;
    }

    // The variables point into the argument strings, which live as long as the test.
    void ParseArguments(const std::vector<std::string>& args)
    {
        // Holds the options alone. There is no program name in front, so parsing starts at index
        // 0, and no null pointer after the last one, so the count is the sole limit.
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(storage.emplace_back(a).data());
        ParseCommandLineOptions(static_cast<int>(argv.size()), argv.data());
    }
    std::string Parse(const std::vector<std::string>& args)
    {
        // Capturing is kept out of ParseArguments because the death tests call that directly and
        // send the output to stderr instead.
        testing::internal::CaptureStdout();
        ParseArguments(args);
        fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }
    // Each call writes to the same path, so a second call in one test replaces the first text. The
    // name KRO.INI is also what the expected error messages look for.
    void ParseConfigText(const std::string& text)
    {
        configPath = dir + "/KRO.INI";
        WriteFileBytes(configPath, text);
        ParseConfigFileOptions(configPath.c_str());
    }
    std::string ParseConfig(const std::string& text)
    {
        testing::internal::CaptureStdout();
        ParseConfigText(text);
        fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }
    // Copies the names out, so that a whole list can be compared in one step. A null PatchWads
    // gives an empty vector.
    std::vector<std::string> List()
    {
        std::vector<std::string> names;
        for (char** p = PatchWads; p != nullptr && *p != nullptr; p++)
            names.push_back(*p);
        return names;
    }

    // One option's value before the test. Just the member that fits the option's type is filled
    // from the variable; the other two stay 0 or null.
    struct Saved {
        const OptDesc* opt;
        int16_t number;
        const char* text;
        char** list;
    };
    std::vector<Saved> saved;
    // A deque and not a vector: adding at the end leaves the existing strings where they are. A
    // growing vector would move them, and short strings keep their characters inside the object,
    // so the pointers held by argv and the option variables would dangle.
    std::deque<std::string> storage;
    std::string dir;
    std::string configPath;
};

TEST_F(OptionsTest, TableHoldsTheOptionsInOrder)
{
    const char* longNames[] = {"debug", "quiet", "quieter", "expert", "swapbuttons", "main", "file", "pwad",
                               "config", "zoom", "video", "bgi", "fakecursor", "cirruscursor", "color2", "infobar",
                               "addselbox", "splitfactor", "walltexture", "lowertexture", "uppertexture",
                               "floortexture", "ceiltexture", "floorheight", "ceilheight", "select0", "doompath",
                               "doomexe", "doomargs", "autosave", "target"};
    int n = 0;
    for (const OptDesc* opt = options; opt->opt_type != OPT_END; opt++, n++) {
        // Stops before longNames is read past its end if the table has grown; the check after the
        // loop catches a table that has become shorter.
        ASSERT_LT(n, 31);
        EXPECT_STREQ(opt->long_name, longNames[n]);
    }
    EXPECT_EQ(n, 31);
    // Entries 6 and 7 are file and pwad. Sharing one variable is what lets names given by either
    // option end up in a single list in the order they came.
    EXPECT_EQ(options[6].data_ptr, options[7].data_ptr);
}

// Checks every initial value that differs from zero or none; 1 when one is wrong.
static int CheckInitialValues()
{
    bool ok = strcmp(MainWad, "DOOM2.WAD") == 0 && strcmp(CfgFile, "KRO.INI") == 0 && InitialScale == 8 &&
              VideoMode == 2 && strcmp(BGIDriver, "VESA") == 0 && InfoShown == 1 && SplitFactor == 8 &&
              strcmp(DefaultWallTexture, "GRAY4") == 0 && strcmp(DefaultLowerTexture, "GRAY1") == 0 &&
              strcmp(DefaultUpperTexture, "ICKWALL2") == 0 && strcmp(DefaultFloorTexture, "FLOOR0_3") == 0 &&
              strcmp(DefaultCeilingTexture, "FLAT18") == 0 && DefaultFloorHeight == 0 &&
              DefaultCeilingHeight == 128 && Select0 == 0 && strcmp(DoomPath, "DOOM2.EXE") == 0 &&
              strcmp(DoomExe, "doom2.exe") == 0 && strcmp(DoomArgs, "") == 0 && AutoSave == 300 && strcmp(TargetOption, "vanilla") == 0 && Debug == 0 && Quiet == 0 && Quieter == 0 && Expert == 0 &&
              SwapButtons == 0 && PatchWads == nullptr && FakeCursor == 0 && CirrusCursor == 0 && Colour2 == 0 &&
              AdditiveSelBox == 0;
    // The result becomes the exit status of the child process, where 0 means success, hence the
    // reversed sense.
    return ok ? 0 : 1;
}

// Other tests change the variables, so the initial values are read in a fresh process.
TEST(OptionDefaultsTest, VariablesStartWithTheirInitialValues)
{
    // The threadsafe style runs the test program anew for the child, so its variables are
    // initialised again. The fast style merely forks and would pass on whatever earlier tests had
    // left in them.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exit(CheckInitialValues()), testing::ExitedWithCode(0), "");
}

// One call of the parser and the exact text it must print, with one confirmation per option in the
// order given.
struct CommandLineCase {
    std::vector<std::string> args;
    const char* printed;
};

TEST_F(OptionsTest, CommandLineSetsAndConfirms)
{
    // Long names match in either letter case, and '+' reverses a boolean. Numbers skip leading
    // blanks and stop at the first character that doesn't fit, so "  -12x" gives -12 and "abc"
    // gives 0. They are cut to 16 bits: 70000 - 65536 = 4464. The list after -file ends at an
    // argument starting with '-', so "-d" is taken as an option there, whereas -doomargs takes the
    // next argument whatever it starts with.
    const CommandLineCase cases[] = {
        {{"-d"}, "Debug mode ON.\n"},
        {{"+d", "-DEBUG"}, "Debug mode OFF.\nDebug mode ON.\n"},
        {{"+i"}, "Info bar hidden.\n"},
        {{"-qq", "-sb"}, "Quieter mode ON.\nMouse buttons swapped.\n"},
        {{"-z", "abc"}, "Initial zoom factor: 0.\n"},
        {{"-zoom", "  -12x"}, "Initial zoom factor: -12.\n"},
        {{"-sf", "70000"}, "Split factor: 4464.\n"},
        {{"-w", "MY.WAD"}, "Main WAD file: MY.WAD.\n"},
        {{"-CONFIG", "X.INI"}, "Config file: X.INI.\n"},
        {{"-file", "-d"}, "Debug mode ON.\n"},
        {{"-doomexe", "game"}, "Doom 2 EXE name: game.\n"},
        {{"-doomargs", "-nomusic -fast"}, "Doom 2 arguments: -nomusic -fast.\n"},
        {{"-autosave", "60"}, "Autosave interval in seconds: 60.\n"},
        {{"-target", "mbf21"}, "Game target: mbf21.\n"},
    };
    for (const CommandLineCase& c : cases) {
        EXPECT_EQ(Parse(c.args), c.printed) << c.args[0];
    }
    // The cases run one after another without a reset, so these are the values left by the last
    // case to touch each option: the zoom is -12 from the second -z case, not 0 from the first.
    EXPECT_EQ(Debug, 1);
    EXPECT_EQ(InfoShown, 0);
    EXPECT_EQ(Quieter, 1);
    EXPECT_EQ(InitialScale, -12);
    EXPECT_EQ(SplitFactor, 4464);
    EXPECT_STREQ(MainWad, "MY.WAD");
    EXPECT_STREQ(CfgFile, "X.INI");
    EXPECT_STREQ(DoomExe, "game");
    EXPECT_STREQ(DoomArgs, "-nomusic -fast");
    EXPECT_EQ(AutoSave, 60);
    // Shows that -file followed directly by another option added no name.
    EXPECT_TRUE(List().empty());
}

TEST_F(OptionsTest, PatchListKeepsTheOrderOfBothSources)
{
    // The file is parsed first, so its names lead the list. One line can give several names, and
    // the run of three blanks between them yields no empty name.
    ParseConfig("file = CFG1.WAD   CFG2.WAD\n");
    // Each -pw adds a single name, while -file goes on taking names until "-d".
    std::string printed = Parse({"-pw", "A.WAD", "-pw", "B.WAD", "-file", "C.WAD", "D.WAD", "-d"});
    EXPECT_EQ(printed, "Patch WAD file: A.WAD.\nPatch WAD file: B.WAD.\nPatch WAD file: C.WAD.\n"
                       "Patch WAD file: D.WAD.\nDebug mode ON.\n");
    std::vector<std::string> expected = {"CFG1.WAD", "CFG2.WAD", "A.WAD", "B.WAD", "C.WAD", "D.WAD"};
    EXPECT_EQ(List(), expected);
}

TEST_F(OptionsTest, ConfigurationFileLines)
{
    // Covers a comment, an empty line, names and boolean words in mixed case, a tab before '=', a
    // line ending in a carriage return, and an option with nothing after '='. Blanks after '=' are
    // skipped, but those at the end of a string value are kept, as the two after MY.WAD show.
    std::string printed = ParseConfig("# a comment\n"
                                      "\n"
                                      "debug = On\n"
                                      "main = MY.WAD  \n"
                                      "ZOOM=5\n"
                                      "expert\t=  no\r\n"
                                      "walltexture =\n"
                                      "select0 = TRUE\n");
    EXPECT_EQ(printed, "Debug mode ON.\nMain WAD file: MY.WAD  .\nInitial zoom factor: 5.\nExpert mode OFF.\n"
                       "Default wall texture: .\nSelect 0 by default.\n");
    EXPECT_EQ(Debug, 1);
    EXPECT_STREQ(MainWad, "MY.WAD  ");
    EXPECT_EQ(InitialScale, 5);
    EXPECT_EQ(Expert, 0);
    EXPECT_STREQ(DefaultWallTexture, "");
    EXPECT_EQ(Select0, 1) << "off by default, switched on by the file";
}

// A string option set again frees the copy a configuration file gave it, in the
// file or from the command line; the heap ends as it began.
TEST_F(OptionsTest, AStringOptionSetTwiceKeepsOneCopy)
{
    // Gives both options values from the command line, which are not copied, so the heap is
    // measured while neither option holds a copy.
    Parse({"-w", "FIRST.WAD", "-bgi", "VGA"});
    uint32_t start = HeapInUse();
    ParseConfig("main = A.WAD\nbgi = VESA\n");
    uint32_t once = HeapInUse();
    // Without this the test would pass even if the parser made no copies on this heap and there
    // were nothing to free.
    ASSERT_GT(once, start);
    // The values that remain, C.WAD and VESA, are as long as those in place when once was
    // measured, so equal heap use means that each earlier copy was freed.
    ParseConfig("main = B.WAD\nmain = C.WAD\nbgi = VGA\nbgi = VESA\n");
    EXPECT_STREQ(MainWad, "C.WAD");
    EXPECT_STREQ(BGIDriver, "VESA");
    EXPECT_EQ(HeapInUse(), once);
    // Arguments replace the file's values without a copy of their own, so the heap must fall back
    // to where it started.
    Parse({"-w", "LAST.WAD", "-bgi", "VGA"});
    EXPECT_STREQ(MainWad, "LAST.WAD");
    EXPECT_EQ(HeapInUse(), start);
}

TEST_F(OptionsTest, MissingConfigurationFileIsAWarning)
{
    testing::internal::CaptureStdout();
    ParseConfigFileOptions((dir + "/NONE.INI").c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Warning: Configuration file not found (" + dir + "/NONE.INI)\n");
    // A missing file ends neither the program nor the test, and leaves the options at their
    // initial values.
    EXPECT_EQ(Debug, 0);
    EXPECT_EQ(InitialScale, 8);
}

// The message is a regular expression, so literal brackets, stars and plus signs in it need a
// backslash.
struct FatalCase {
    const char* input;
    const char* message;
};

TEST_F(OptionsTest, ConfigurationErrorsAreFatal)
{
    // A '#' starts a comment only as the first character of a line: after blanks it is read as an
    // option name, and the '=' is then missed. A line of blanks is not an empty line either and
    // ends prematurely. The short name "d", valid on the command line, is unknown in a file.
    const FatalCase cases[] = {
        {"debug=maybe\n", "invalid value for option debug: \"maybe\""},
        {"  # word\n", "invalid line in .*KRO.INI \\(no '='\\)"},
        {"debug\n", "invalid line in .*KRO.INI \\(ends prematurely\\)"},
        {"   \n", "invalid line in .*KRO.INI \\(ends prematurely\\)"},
        {"d = 1\n", "Invalid option in .*KRO.INI: \"d\""},
        {"colour = 1\n", "Invalid option in .*KRO.INI: \"colour\""},
    };
    for (const FatalCase& c : cases) {
        std::string expected = std::string("Program Error: \\*\\*\\* ") + c.message + " \\*\\*\\*";
        // The statement runs in a child process, so the exit with status 5 doesn't end the test
        // run. EXPECT_EXIT matches its pattern against stderr, while the program prints its error
        // on stdout, so dup2 first points stdout at stderr.
        EXPECT_EXIT(
            {
                dup2(2, 1);
                ParseConfigText(c.input);
            },
            testing::ExitedWithCode(5), expected)
            << c.input;
    }
}

TEST_F(OptionsTest, CommandLineErrorsAreFatal)
{
    // A word without a sign fails here because no file of that name is expected in the current
    // directory; an existing file would be taken as a patch WAD. In the third case "-d" is carried
    // out and confirmed before the error, and the pattern is found after that text.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"debug"}, "options must start with '-' or '\\+'"},
        {{"-nosuch"}, "invalid argument: \"-nosuch\""},
        {{"-d", "-config"}, "missing argument after \"-config\""},
        {{"-z"}, "missing argument after \"-z\""},
        {{"-pw"}, "missing argument after \"-pw\""},
        {{"-file"}, "missing argument after \"-file\""},
    };
    for (const auto& [args, message] : cases) {
        std::string expected = std::string("Program Error: \\*\\*\\* ") + message + " \\*\\*\\*";
        EXPECT_EXIT(
            {
                dup2(2, 1);
                ParseArguments(args);
            },
            testing::ExitedWithCode(5), expected)
            << args[0];
    }
}

TEST_F(OptionsTest, HelpPrintsUsageAndEnds)
{
    // Help ends the process with status 0, unlike the errors above with 5, so it too has to run in
    // a child.
    for (const char* arg : {"-?", "-h", "-HELP"}) {
        EXPECT_EXIT(
            {
                dup2(2, 1);
                ParseArguments({arg});
            },
            testing::ExitedWithCode(0), "Usage:\nKRO \\[-w <main_wad_file>\\]")
            << arg;
    }
}

TEST_F(OptionsTest, UsageTextIsExact)
{
    testing::internal::CaptureStdout();
    Usage(stdout);
    fflush(stdout);
    std::string text = testing::internal::GetCapturedStdout();
    EXPECT_EQ(CountOccurrences(text, "\n"), 21);
    // Searching backwards from position 0 can match nowhere but at the very start, so this
    // compares the beginning of the text without scanning the rest.
    EXPECT_EQ(text.rfind("Usage:\nKRO [-w <main_wad_file>] [-doomexe <doom_exe_name>] [-d] [-sb] [-c] [-q] [-qq] "
                         "[-e] [-a] [-i] [-z <zoom>] [-bgi <driver>] [-v <mode>] [-fc] [-config <ini_file>]\n"
                         "    [-pw <pwad_file>] [-file <pwad_files>...]\n"
                         "   -w    Gives the name of the main wad file (also -main).  Default is DOOM.WAD\n",
                         0),
              0u);
    EXPECT_NE(text.find("   -fc   Use a \"fake\" mouse cursor (also -fakecursor).\n"), std::string::npos);
    // 75 is the length of the last line with its line break, so the comparison also proves that
    // nothing follows it.
    EXPECT_EQ(text.substr(text.size() - 75),
              "Put a '+' instead of a '-' before boolean options to reverse their effect.\n");
}

TEST_F(OptionsTest, QuietAndQuieterSilenceTheirSounds)
{
    // Quiet stops PlaySound but leaves Beep audible; with Quieter set as well both are silent. The
    // last two columns are the number of tones each call should record.
    struct {
        Bool quiet, quieter;
        int beeps, sounds;
    } cases[] = {{0, 0, 1, 1}, {1, 0, 1, 0}, {1, 1, 0, 0}};
    for (const auto& c : cases) {
        Quiet = c.quiet;
        Quieter = c.quieter;
        ClearRecordedTones();
        Beep();
        PlaySound(440, 30);
        // Ends the test on a wrong count, before the checks below index a tone that was not
        // recorded.
        ASSERT_EQ(RecordedToneCount(), c.beeps + c.sounds);
        if (c.beeps > 0) {
            EXPECT_EQ(RecordedTone(0).freq, 640);
        }
        if (c.sounds > 0) {
            EXPECT_EQ(RecordedTone(RecordedToneCount() - 1).freq, 440);
        }
    }
}

// The list keeps the pointers it is given, not copies, and a null pointer follows the last item
// after each append. It is passed by its address because the first append has to turn the null
// list into an array.
TEST(AppendItemToListTest, GrowsTheListInOrder)
{
    char** list = nullptr;
    char a[] = "A", b[] = "B", c[] = "C";
    AppendItemToList(&list, a);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list[0], a);
    EXPECT_EQ(list[1], nullptr);
    AppendItemToList(&list, b);
    AppendItemToList(&list, c);
    EXPECT_EQ(list[0], a);
    EXPECT_EQ(list[1], b);
    EXPECT_EQ(list[2], c);
    EXPECT_EQ(list[3], nullptr);
    // Frees the array alone; the items are local arrays of this test.
    FreeMemory(list);
}

// The settings files in a folder of their own: the user's file in a private
// XDG_CONFIG_HOME, the folder's KRO.INI in the current directory.
class SettingsFilesTest : public OptionsTest {
protected:
    void SetUp() override
    {
        // Comes first because it creates dir, on which the paths below are built.
        OptionsTest::SetUp();
        ASSERT_TRUE(GetCurrentDir(oldDir, sizeof oldDir));
        oldConfigHome = getenv("XDG_CONFIG_HOME");
        userFile = dir + "/config/kro/kro.ini";
        setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
        ASSERT_TRUE(ChangeDir(dir.c_str()));
    }
    // The current directory and the environment belong to the whole process, so they have to be
    // put back or later tests would run in this test's scratch folder.
    void TearDown() override
    {
        ChangeDir(oldDir);
        setenv("XDG_CONFIG_HOME", oldConfigHome.c_str(), 1);
        CfgFile = "KRO.INI";
        OptionsTest::TearDown();
    }
    void WriteUserFile(const std::string& text)
    {
        // Called again for each case, so it has to succeed when the folders exist already. A
        // failure here leaves this helper, not the test that called it.
        ASSERT_TRUE(MakeDirectories((dir + "/config/kro").c_str()));
        WriteFileBytes(userFile, text);
    }
    // The files, then the arguments, as at start-up; what was printed.
    std::string Read(const std::vector<std::string>& args)
    {
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(storage.emplace_back(a).data());
        testing::internal::CaptureStdout();
        // Needs the arguments before they are parsed, because a -config among them decides which
        // file is read in place of KRO.INI. Parsing them afterwards lets typed values win over
        // both files.
        ReadConfigFiles(static_cast<int>(argv.size()), argv.data());
        ParseCommandLineOptions(static_cast<int>(argv.size()), argv.data());
        fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }

    char oldDir[4096] = "";
    std::string oldConfigHome;
    std::string userFile;
};

TEST_F(SettingsFilesTest, UserFileThenFolderFileThenCommandLine)
{
    // One row of files and arguments with the three values that must result. In the fourth row
    // zoom goes 3, 4, 5 as the user's file, KRO.INI and the command line are read in turn, while
    // USERWALL stays because no later source names a wall texture.
    struct Case {
        const char* user;    // null: no user file
        const char* folder;  // null: no KRO.INI
        std::vector<std::string> args;
        const char* wall;
        const char* game;
        int16_t zoom;
    };
    const Case cases[] = {
        {nullptr, nullptr, {}, "GRAY4", "doom2.exe", 8},
        {"walltexture = USERWALL\ndoomexe = dsda-doom\nzoom = 3\n", nullptr, {}, "USERWALL", "dsda-doom", 3},
        {"walltexture = USERWALL\ndoomexe = dsda-doom\n", "walltexture = HERE\n", {}, "HERE", "dsda-doom", 8},
        {"walltexture = USERWALL\nzoom = 3\n", "zoom = 4\n", {"-z", "5"}, "USERWALL", "doom2.exe", 5},
        {"walltexture = USERWALL\n", "walltexture = HERE\n", {"-walltexture", "TYPED"}, "TYPED", "doom2.exe", 8},
        {nullptr, "doomexe = chocolate-doom\n", {}, "GRAY4", "chocolate-doom", 8},
    };
    for (const Case& c : cases) {
        // Removes what the previous row wrote, so that a null really means that the file is
        // absent.
        RemoveDirTree((dir + "/config").c_str());
        RemoveFile((dir + "/KRO.INI").c_str());
        if (c.user != nullptr)
            WriteUserFile(c.user);
        if (c.folder != nullptr)
            WriteFileBytes(dir + "/KRO.INI", c.folder);
        const std::string out = Read(c.args);
        EXPECT_STREQ(DefaultWallTexture, c.wall) << out;
        EXPECT_STREQ(DoomExe, c.game) << out;
        EXPECT_EQ(InitialScale, c.zoom) << out;
        EXPECT_EQ(out.find("kro.ini"), std::string::npos) << "no word on the user's file: " << out;
        // The warning must appear exactly when the row has no KRO.INI. A missing user file, by
        // contrast, goes unmentioned.
        EXPECT_EQ(out.find("Configuration file not found (KRO.INI)") != std::string::npos, c.folder == nullptr)
            << out;
        // The fixture restores the options after the whole test, not between rows, so a value set
        // by one row would otherwise show up in the next row that leaves it alone.
        DefaultWallTexture = "GRAY4";
        DoomExe = "doom2.exe";
        InitialScale = 8;
    }
}

TEST_F(SettingsFilesTest, ConfigArgumentReplacesTheFolderFileNotTheUserFile)
{
    WriteUserFile("walltexture = USERWALL\nconfig = NOSUCH.INI\nzoom = 3\n");
    WriteFileBytes(dir + "/KRO.INI", "zoom = 4\n");
    WriteFileBytes(dir + "/other.ini", "uppertexture = OTHER\n");
    const std::string out = Read({"-config", "other.ini"});
    EXPECT_STREQ(DefaultWallTexture, "USERWALL");
    EXPECT_STREQ(DefaultUpperTexture, "OTHER");
    EXPECT_EQ(InitialScale, 3) << "KRO.INI is not read beside -config";
    // One occurrence is the confirmation of the config line. Had the program also tried to open
    // that file, the warning that it was not found would have named it a second time.
    EXPECT_EQ(CountOccurrences(out, "NOSUCH.INI"), 1) << "the user's config line is only confirmed: " << out;
}

// Started in the settings folder itself, where KRO.INI is the user's file in
// any case, the file is read once: its patch WAD is not opened twice.
TEST_F(SettingsFilesTest, TheUserFileIsReadOnceInItsOwnFolder)
{
    WriteUserFile("pwad = MINE.WAD\n");
    ASSERT_TRUE(ChangeDir((dir + "/config/kro").c_str()));
    const std::string out = Read({});
    // A second reading of the same file would add the name again and give two entries.
    EXPECT_EQ(List(), std::vector<std::string>{"MINE.WAD"}) << out;
    EXPECT_EQ(out.find("Configuration file not found"), std::string::npos) << out;
}

TEST_F(SettingsFilesTest, BadUserFileGivesTheMessagesOfABadKroIni)
{
    ASSERT_TRUE(MakeDirectories(userFile.c_str()));  // a folder in the file's place cannot be read
    WriteFileBytes(dir + "/KRO.INI", "zoom = 4\n");
    const std::string out = Read({});
    // A user file that is there but can't be read does get a warning, while one that doesn't exist
    // gets none.
    EXPECT_NE(out.find("Warning: Configuration file not found (" + userFile + ")\n"), std::string::npos) << out;
    EXPECT_EQ(InitialScale, 4) << "KRO.INI is read after it";
    // The folder occupies the path at which WriteUserFile is about to create an ordinary file.
    RemoveDirTree(userFile.c_str());

    const std::pair<const char*, const char*> cases[] = {
        {"walltexture USERWALL\n", "invalid line in %s \\(no '='\\)"},
        {"debug\n", "invalid line in %s \\(ends prematurely\\)"},
        {"nosuch = 1\n", "Invalid option in %s: \"nosuch\""},
    };
    for (const auto& [text, format] : cases) {
        WriteUserFile(text);
        char message[512];
        // The format comes from the table, so each row needs exactly one %s, which receives the
        // full path of the user's file.
        snprintf(message, sizeof message, format, userFile.c_str());
        // KRO.INI from the first half is still there and valid, so the failure has to come from
        // the user's file, and the message must name that one.
        EXPECT_EXIT(
            {
                dup2(2, 1);
                ReadConfigFiles(0, nullptr);
            },
            testing::ExitedWithCode(5), std::string("Program Error: \\*\\*\\* ") + message + " \\*\\*\\*")
            << text;
    }
}

TEST_F(OptionsTest, AFileNamedAloneIsAPatchWad)
{
    const std::string wad = dir + "/Level.wad";
    WriteFileBytes(wad, "PWAD");
    // An argument without a sign is accepted when it names an existing file, and may stand before
    // or after options. Naming the file twice adds it twice, as duplicates are not dropped.
    const std::string out = Parse({wad, "-d", wad});
    EXPECT_EQ(List(), (std::vector<std::string>{wad, wad}));
    EXPECT_EQ(out, "Patch WAD file: " + wad + ".\nDebug mode ON.\nPatch WAD file: " + wad + ".\n");
    // The path exists but is a folder, so it gets the same error as any other word without a sign.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            ParseArguments({dir});
        },
        testing::ExitedWithCode(5), "options must start with '-' or '\\+'")
        << "a folder is no file";
}

}  // namespace
