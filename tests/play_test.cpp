// Playing the level from the editor: F12 and Shift+F12 on Freedoom's MAP01 with
// a stand-in game that records its arguments and the patch WAD it was given
// (the edited level, nodes as the reference rebuild makes them, the moved start
// only), the editor unchanged afterwards and the temporary folder gone; refusals;
// the window hidden while the game runs (a real window under Xvfb);
// the choice of the game program (the source ports on a private PATH, in order);
// and a real port playing a short demo on the copy the play key saved.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <deque>
#include <string>
#include <vector>

#include "bsp_reference.h"
#include "edit.h"
#include "editor_screen.h"
#include "gfx.h"
#include "keys.h"
#include "kro_run.h"
#include "level_builder.h"
#include "levels.h"
#include "memory.h"
#include "objects.h"
#include "platform/input.h"
#include "platform/video.h"
#include "swapmem.h"
#include "wads.h"
#include "wadwriter.h"

namespace {

// An environment variable set for one test and put back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name)
    {
        const char* old = getenv(name);
        had_ = old != nullptr;
        if (had_)
            old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

void MakeProgram(const std::string& path, const std::string& script)
{
    WriteFileBytes(path, script);
    ASSERT_EQ(chmod(path.c_str(), 0755), 0) << path;
}

bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// What lies in a directory (names), empty when it cannot be read.
std::string Listing(const std::string& dir)
{
    std::string command = "ls -A '" + dir + "' 2>/dev/null";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p) != nullptr)
            out += buf;
        pclose(p);
    }
    return out;
}

// The editor's state that playing must leave as it was.
struct EditorSnapshot {
    int16_t mode, cur, origx, origy, pointerx, pointery, grid;
    float scale;
    std::vector<int16_t> selection;
    LevelCopy level;
    std::vector<std::string> master;  // name, file and start of every master entry
    std::vector<std::string> wads;
};

EditorSnapshot Snap(const EditorState& st)
{
    EditorSnapshot s{st.EditMode, st.CurObject, OrigX, OrigY, PointerX, PointerY, st.GridScale, Scale,
                     SelectionNumbers(st.Selected), CopyLevel(), {}, {}};
    for (MDirPtr e = MasterDir; e != nullptr; e = e->next)
        s.master.push_back(std::string(e->dir.name, strnlen(e->dir.name, 8)) + " " + e->wadfile->filename + " " +
                           std::to_string(e->dir.start));
    for (WadPtr w = WadFileList; w != nullptr; w = w->next)
        s.wads.push_back(w->filename);
    return s;
}

void ExpectSame(const EditorSnapshot& a, const EditorSnapshot& b)
{
    EXPECT_EQ(a.mode, b.mode);
    EXPECT_EQ(a.cur, b.cur);
    EXPECT_EQ(a.origx, b.origx);
    EXPECT_EQ(a.origy, b.origy);
    EXPECT_EQ(a.pointerx, b.pointerx);
    EXPECT_EQ(a.pointery, b.pointery);
    EXPECT_EQ(a.grid, b.grid);
    EXPECT_EQ(a.scale, b.scale);
    EXPECT_EQ(a.selection, b.selection);
    EXPECT_TRUE(a.level == b.level) << Describe(b.level);
    EXPECT_EQ(a.master, b.master);
    EXPECT_EQ(a.wads, b.wads);
}

// The THINGS, LINEDEFS, SIDEDEFS, VERTEXES and SECTORS lumps of the level in memory.
std::string Words(const std::vector<int16_t>& words)
{
    std::string bytes;
    for (int16_t w : words) {
        bytes += static_cast<char>(w & 0xFF);
        bytes += static_cast<char>((static_cast<uint16_t>(w) >> 8) & 0xFF);
    }
    return bytes;
}

std::string ThingsLump(const std::vector<Thing>& things)
{
    std::vector<int16_t> words;
    for (const Thing& t : things)
        words.insert(words.end(), {t.xpos, t.ypos, t.angle, t.type, t.when});
    return Words(words);
}

std::string VertexesLump(const std::vector<Vertex>& vertexes)
{
    std::vector<int16_t> words;
    for (const Vertex& v : vertexes)
        words.insert(words.end(), {v.x, v.y});
    return Words(words);
}

std::string SectorsLump(const std::vector<Sector>& sectors)
{
    std::string bytes;
    for (const Sector& s : sectors) {
        bytes += Words({s.floorh, s.ceilh}) + std::string(s.floort, 8) + std::string(s.ceilt, 8) +
                 Words({s.light, s.special, s.tag});
    }
    return bytes;
}

int16_t LastPlayerOneStart(const std::vector<Thing>& things)
{
    for (int16_t n = static_cast<int16_t>(things.size() - 1); n >= 0; n--)
        if (things[static_cast<size_t>(n)].type == 1)
            return n;
    return -1;
}

// The stand-in game: records its arguments, its directory, the patch WAD it was
// given and what the WAD's folder held, writes $GAME_ERRORS on its error output
// and ends with $GAME_EXIT.
const char* StandInGame = R"SH(#!/bin/sh
rec="$RECORD_DIR"
mkdir "$rec" || exit 99
printf '%s\n' "$0" "$@" > "$rec/args.txt"
pwd > "$rec/cwd.txt"
prev=""
for a in "$@"; do
    if [ "$prev" = "-file" ]; then
        cp "$a" "$rec/patch.wad"
        ls -A "$(dirname "$a")" > "$rec/folder.txt"
    fi
    prev="$a"
done
[ -n "$GAME_ERRORS" ] && printf "$GAME_ERRORS" >&2
exit "${GAME_EXIT:-0}"
)SH";

class PlayTest : public EditorScreen {
protected:
    void SetUp() override
    {
        EditorScreen::SetUp();
        saved = {DoomPath, DoomExe, DoomArgs};
        strcpy(savedStart, olddoompath);
        current_directory(olddoompath);
        dir = MakeScratchDir();
        temp = dir + "/tmp; dir";
        wads = dir + "/wads; here";
        record = dir + "/record";
        ASSERT_EQ(mkdir(temp.c_str(), 0700), 0);
        ASSERT_EQ(mkdir(wads.c_str(), 0755), 0);
        ASSERT_EQ(symlink(FreedoomPath, (wads + "/freedoom2.wad").c_str()), 0);
        iwad = wads + "/freedoom2.wad";
        env.emplace_back("TMPDIR", temp);
        env.emplace_back("RECORD_DIR", record);
        MakeProgram(dir + "/game", StandInGame);
        gamepath = dir;
        DoomPath = gamepath.c_str();
        DoomExe = "game";
        DoomArgs = "-nomonsters  -x;y";
        OpenMainWad(iwad.c_str());
        ReadLevelData(1);
        StartEditor(&st, 1);
        EditorPass(&st);
    }
    void TearDown() override
    {
        ForgetSelection(&st.Selected);
        ForgetLevelData();
        CloseWadFiles();
        DoomPath = saved[0];
        DoomExe = saved[1];
        DoomArgs = saved[2];
        strcpy(olddoompath, savedStart);
        env.clear();
        EditorScreen::TearDown();
    }
    // A key, then the keys that the boxes it opens read.
    void Press(uint16_t key, uint16_t shift = 0, std::initializer_list<uint16_t> answers = {})
    {
        ScriptShiftState(shift);
        ScriptKey(key);
        for (uint16_t answer : answers)
            ScriptKey(answer);
        EditorPass(&st);
        ScriptShiftState(0);
    }
    // The level in memory as edits leave it: a vertex moved (geometry), a
    // sector's light changed, the map bounds wider than the vertices.
    void Edit()
    {
        ObjectsNeeded(OBJTYPE_VERTEX, OBJTYPE_SECTOR, 0);
        Vertexes[3].x = static_cast<int16_t>(Vertexes[3].x + 8);
        Sectors[0].light = 96;
        MapMinX = static_cast<int16_t>(MapMinX - 512);  // still holding a vertex deleted since
        MadeChanges = 1;
        MadeMapChanges = 1;
    }
    std::string Recorded(const char* name) { return ReadFileBytes(record + "/" + name); }
    std::vector<std::string> ExpectedArgs(const std::string& patch) const
    {
        return {gamepath + "/game", "-iwad", iwad, "-file", patch, "-warp", "1", "-skill", "4", "-nomonsters",
                "-x;y"};
    }

    struct EnvSetting {
        EnvSetting(const char* n, const std::string& v) : env(n, v) {}
        ScopedEnv env;
    };
    std::deque<EnvSetting> env;
    std::vector<const char*> saved;
    char savedStart[OldDoomPathSize];
    std::string dir, temp, wads, record, iwad, gamepath;
    EditorState st{};
};

TEST_F(PlayTest, F12GivesTheGameTheEditedLevelUnsplitAndChangesNothing)
{
    Press('L');
    SelectObject(&st.Selected, 4);
    SelectObject(&st.Selected, 9);
    Press('+');
    Edit();
    const EditorSnapshot before = Snap(st);
    const std::string master = ReadFileBytes(FreedoomPath);
    Press(KEY_F12);
    ExpectSame(before, Snap(st));
    EXPECT_EQ(MadeChanges, 1);
    EXPECT_EQ(MadeMapChanges, 1);
    EXPECT_EQ(BeepCount(), 0);

    // The arguments as separate words, spaces and ";" kept, no shell between.
    const std::vector<std::string> args = Lines(Recorded("args.txt"));
    ASSERT_EQ(args.size(), 11u) << Recorded("args.txt");
    const std::string patch = args[4];
    EXPECT_EQ(args, ExpectedArgs(patch));
    EXPECT_EQ(patch.rfind(temp + "/{KRO}", 0), 0u) << patch;
    EXPECT_EQ(patch.substr(patch.size() - 10), "/MAP01.WAD");
    EXPECT_EQ(Recorded("folder.txt"), "MAP01.WAD\n") << "a private folder holding only the patch WAD";
    EXPECT_EQ(Recorded("cwd.txt"), gamepath + "\n") << "the game runs in DoomPath";
    char cwd[OldDoomPathSize];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_STREQ(cwd, olddoompath);
    EXPECT_FALSE(Exists(patch.substr(0, patch.size() - 10))) << "the temporary folder is removed";
    EXPECT_EQ(Listing(temp), "");

    // The edited level with the derived lumps rebuilt from it.
    const SavedLevel wad = ReadSavedLevel(record + "/patch.wad");
    ASSERT_EQ(wad.count, 11);
    EXPECT_EQ(wad.names[0], "MAP01");
    EXPECT_EQ(wad.lumps[1], ThingsLump(before.level.things));
    EXPECT_EQ(wad.lumps[8], SectorsLump(before.level.sectors));
    EXPECT_EQ(wad.lumps[4].substr(0, 4 * before.level.vertexes.size()), VertexesLump(before.level.vertexes));
    const DerivedLumps reference = ReferenceRebuild();
    const DerivedLumps saved = DerivedOf(wad);
    EXPECT_EQ(saved.vertexes, reference.vertexes);
    EXPECT_EQ(saved.segs, reference.segs);
    EXPECT_EQ(saved.ssectors, reference.ssectors);
    EXPECT_EQ(saved.nodes, reference.nodes);
    EXPECT_EQ(saved.reject, reference.reject);
    EXPECT_EQ(saved.blockmap, reference.blockmap);
    EXPECT_EQ(ReadFileBytes(FreedoomPath), master);
}

TEST_F(PlayTest, ShiftF12MovesOnlyPlayerOneToThePointerFacingAsItsStart)
{
    for (int pass = 0; pass < 2; pass++) {
        SCOPED_TRACE(pass == 0 ? "Shift held with F12" : "the Shift+F12 code");
        PointerX = static_cast<int16_t>(200 + 40 * pass);
        PointerY = 150;
        const EditorSnapshot before = Snap(st);
        if (pass == 0)
            Press(KEY_F12, SHIFT_LEFT);
        else
            Press(KEY_SHIFT_F12);
        ExpectSame(before, Snap(st));
        EXPECT_EQ(MadeChanges, 0);

        std::vector<Thing> expected = before.level.things;
        const int16_t start = LastPlayerOneStart(expected);
        ASSERT_GE(start, 0);
        Thing& moved = expected[static_cast<size_t>(start)];
        ASSERT_TRUE(moved.xpos != ScreenToMapX(PointerX) || moved.ypos != ScreenToMapY(PointerY));
        moved.xpos = ScreenToMapX(PointerX);
        moved.ypos = ScreenToMapY(PointerY);
        const SavedLevel wad = ReadSavedLevel(record + "/patch.wad");
        EXPECT_EQ(wad.lumps[1], ThingsLump(expected));
        // Nothing else changed: every other lump is MAP01's own.
        const ReadBackWad iwadImage = ReadWadImage(ReadFileBytes(FreedoomPath));
        size_t map01 = 0;
        while (iwadImage.entries[map01].name != "MAP01")
            map01++;
        for (size_t n = 2; n < 11; n++)
            EXPECT_EQ(wad.lumps[n], iwadImage.entries[map01 + n].data) << wad.names[n];
        EXPECT_EQ(Listing(temp), "");
        ASSERT_EQ(system(("rm -r '" + record + "'").c_str()), 0);
    }
}

TEST_F(PlayTest, WithoutAPlayerOneStartF12AsksAndShiftF12AddsOne)
{
    ObjectsNeeded(OBJTYPE_THING, 0);
    for (int16_t n = 0; n < NumThings; n++)
        if (Things[n].type == 1)
            Things[n].type = 2;
    Press(KEY_F12, 0, {'n'});
    EXPECT_EQ(BeepCount(), 1) << "the warning beeps";
    EXPECT_FALSE(Exists(record)) << "the game was not started";
    EXPECT_EQ(Listing(temp), "");

    Press(KEY_F12, 0, {'y'});
    EXPECT_TRUE(Exists(record + "/args.txt"));
    ASSERT_EQ(system(("rm -r '" + record + "'").c_str()), 0);

    PointerX = 300;
    PointerY = 200;
    const std::vector<Thing> things = CopyLevel().things;
    Press(KEY_F12, SHIFT_RIGHT);
    EXPECT_EQ(BeepCount(), 2) << "no question for Shift+F12";
    std::vector<Thing> expected = things;
    expected.push_back(Thing{ScreenToMapX(PointerX), ScreenToMapY(PointerY), 90, 1, 7});
    EXPECT_EQ(ReadSavedLevel(record + "/patch.wad").lumps[1], ThingsLump(expected));
    EXPECT_EQ(CopyLevel().things.size(), things.size());
}

TEST_F(PlayTest, AFailedGameShowsItsExitStatusAndFirstErrorLines)
{
    ScopedEnv exitcode("GAME_EXIT", "3");
    ScopedEnv errors("GAME_ERRORS", "W_InitFiles:\\tbad lump\\n\\nsecond line\\n");
    PointerX = 5;  // the program's own pointer away from the box
    PointerY = 400;
    Press(KEY_F12, 0, {' '});  // the key closes the message box
    EXPECT_EQ(BeepCount(), 1);
    EXPECT_TRUE(Exists(record + "/args.txt"));
    // The box of four lines (the status, two error lines, the closing line).
    const int16_t width = static_cast<int16_t>(strlen("The game ended with exit status 3."));
    const int16_t x0 = static_cast<int16_t>((ScrMaxX - 22 - width * 8) / 2);
    const int16_t y0 = static_cast<int16_t>((ScrMaxY - 63) / 2);
    EXPECT_TRUE(ShowsText(x0 + 10, y0 + 8, "The game ended with exit status 3.", WHITE, LIGHTGRAY));
    EXPECT_TRUE(ShowsText(x0 + 10, y0 + 18, "W_InitFiles: bad lump", WHITE, LIGHTGRAY));
    EXPECT_TRUE(ShowsText(x0 + 10, y0 + 28, "second line", WHITE, LIGHTGRAY));
    EXPECT_TRUE(ShowsText(x0 + 10, y0 + 48, "Press any key to continue...", YELLOW, LIGHTGRAY));
    EXPECT_EQ(Listing(temp), "");
}

TEST_F(PlayTest, AMissingGameIsNamedAndNothingIsSaved)
{
    DoomExe = "no-such-game";
    PointerX = 5;
    PointerY = 400;
    Press(KEY_F12, 0, {' '});
    EXPECT_EQ(BeepCount(), 1);
    const std::string first = "There is no game program to play the level:";
    const std::string second = "none (no " + gamepath + "/no-such-game)";
    const int16_t width = static_cast<int16_t>(second.size() > first.size() ? second.size() : first.size());
    const int16_t x0 = static_cast<int16_t>((ScrMaxX - 22 - width * 8) / 2);
    const int16_t y0 = static_cast<int16_t>((ScrMaxY - 53) / 2);
    EXPECT_TRUE(ShowsText(x0 + 10, y0 + 8, first, WHITE, LIGHTGRAY));
    EXPECT_TRUE(ShowsText(x0 + 10, y0 + 18, second, WHITE, LIGHTGRAY));
    EXPECT_EQ(Listing(temp), "") << "no folder was made";
}

TEST_F(PlayTest, ALevelThatCannotBeSavedIsRefusedAsF2DoesAndNotPlayed)
{
    AddRoom(28000, 28000, 28256, 28256, AddSector());
    MadeChanges = 1;
    MadeMapChanges = 1;
    const EditorSnapshot before = Snap(st);
    ASSERT_EQ(SaveLevelData((dir + "/F2.WAD").c_str()), 0);
    ASSERT_NE(SaveRefusal, nullptr);
    const std::string f2 = SaveRefusal;
    EXPECT_NE(f2.find("BLOCKMAP"), std::string::npos) << f2;
    Press(KEY_F12);
    ASSERT_NE(SaveRefusal, nullptr);
    EXPECT_EQ(std::string(SaveRefusal), f2);
    EXPECT_EQ(BeepCount(), 2) << "each refusal beeps";
    EXPECT_FALSE(Exists(record)) << "the game was not started";
    EXPECT_EQ(Listing(temp), "");
    ExpectSame(before, Snap(st));
}

// A fatal error while the copy is saved (the node builder runs out of memory
// under a heap budget that the level alone fills) ends the program, and the
// release runs out again while it reads a swapped array back: neither the
// temporary folder nor that swap file is left.
TEST_F(PlayTest, AFatalErrorDuringThePlaySaveRemovesTheTemporaryFolder)
{
    Edit();
    // Forked here, so that the child uses this test's temporary directory.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            SetHeapBudget(HeapInUse() + 1024);
            Press(KEY_F12);
        },
        testing::ExitedWithCode(5), "");
    EXPECT_FALSE(Exists(record)) << "the game was not started";
    EXPECT_EQ(Listing(temp), "");
}

TEST_F(PlayTest, TheFileMenuEndsWithPlayLevel)
{
    // Opened and left with Esc, the menu stays on the screen until the next pass.
    PointerX = 600;
    PointerY = 400;
    ScriptShiftState(SHIFT_ALT);
    ScriptKey(KEY_ALT_F);
    ScriptKey(KEY_ESC);
    EditorPass(&st);
    // The lines before it stay where they were.
    EXPECT_TRUE(ShowsText(28, 37, "Save ", BLACK, LIGHTGRAY));
    EXPECT_TRUE(ShowsText(36, 47, "rint", BLACK, LIGHTGRAY));
    EXPECT_TRUE(ShowsText(36, 57, "uit          Q", BLACK, LIGHTGRAY));
    EXPECT_TRUE(ShowsText(28, 67, "Play ", BLACK, LIGHTGRAY));
    EXPECT_TRUE(ShowsText(68, 67, "l", WHITE, LIGHTGRAY)) << "the shortcut letter L is marked";
    EXPECT_TRUE(ShowsText(76, 67, "evel   F12", BLACK, LIGHTGRAY));
    EXPECT_FALSE(Exists(record));

    ScriptShiftState(SHIFT_ALT);
    ScriptKey(KEY_ALT_F);
    ScriptKey('L');
    EditorPass(&st);
    ScriptShiftState(0);
    EXPECT_TRUE(Exists(record + "/args.txt")) << "the menu line plays the level";
}

// The target's -complevel for the programs that take one, none for the others;
// a program that plays vanilla levels only asks first for a port target.
TEST_F(PlayTest, F12GivesThePortsTheTargetsComplevelAndAsksForVanillaOnlyGames)
{
    struct Case {
        const char* program;
        GameTarget target;
        uint16_t answer;         // to the question, 0 for none asked
        const char* complevel;   // passed after -skill 4, none when empty; null: not played
    };
    const Case cases[] = {
        {"dsda-doom", TARGET_MBF21, 0, "21"},       {"dsda-doom", TARGET_VANILLA, 0, "2"},
        {"prboom-plus", TARGET_BOOM, 0, "9"},       {"woof", TARGET_MBF, 0, "11"},
        {"chocolate-doom", TARGET_VANILLA, 0, ""},  {"chocolate-doom", TARGET_BOOM, 'y', ""},
        {"crispy-doom", TARGET_MBF21, 'n', nullptr}, {"game", TARGET_MBF21, 0, ""},
    };
    const GameTarget savedTarget = Target;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + TargetName(c.target));
        MakeProgram(dir + "/" + c.program, StandInGame);
        DoomExe = c.program;
        Target = c.target;
        const int32_t beeps = BeepCount();
        if (c.answer != 0) {
            ScriptKey(c.answer);
            PlayLevel(&st, 0);  // what F12 calls, the box left on the screen
            EXPECT_FALSE(KeyPending()) << "the answer was read";
        } else {
            Press(KEY_F12);
        }
        EXPECT_EQ(BeepCount(), beeps);
        if (c.answer == 'n') {  // after a yes the game's run has redrawn the screen
            const std::string name = c.program[0] == 'c' && c.program[1] == 'h' ? "Chocolate Doom" : "Crispy Doom";
            EXPECT_TRUE(ShowsNotice(name + " plays vanilla levels only. Play anyway?", "", true));
        }
        if (c.complevel == nullptr) {
            EXPECT_FALSE(Exists(record)) << "the game was not started";
            continue;
        }
        std::vector<std::string> expected = ExpectedArgs("");
        expected[0] = gamepath + "/" + c.program;
        if (c.complevel[0] != '\0')
            expected.insert(expected.begin() + 9, {"-complevel", c.complevel});
        std::vector<std::string> args = Lines(Recorded("args.txt"));
        ASSERT_EQ(args.size(), expected.size()) << Recorded("args.txt");
        expected[4] = args[4];
        EXPECT_EQ(args, expected);
        ASSERT_EQ(system(("rm -r '" + record + "'").c_str()), 0);
    }
    Target = savedTarget;
}

// The real window under Xvfb: hidden while the stand-in game runs, back after.
TEST(PlayWindow, TheWindowIsHiddenWhileTheGameRunsAndComesBack)
{
    const std::string dir = MakeScratchDir();
    const std::string command = std::string("bash '") + KRO_SOURCE_DIR + "/tests/play_window_test.sh' '" + KRO_BINARY +
                                "' > '" + dir + "/script.out' 2>&1";
    const int status = std::system(command.c_str());
    const std::string output = ReadFileBytes(dir + "/script.out");
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
}

// ---------------------------------------------------------------------------
// The choice of the game program.

class GameChoiceTest : public testing::Test {
protected:
    void SetUp() override
    {
        saved = {DoomPath, DoomExe};
        dir = MakeScratchDir();
        DoomPath = DefaultDoomPath;
        DoomExe = DefaultDoomExe;
    }
    void TearDown() override
    {
        DoomPath = saved[0];
        DoomExe = saved[1];
    }
    // A stand-in program `name` in the sub-directory `sub`; `executable` false
    // leaves it a plain file.
    std::string Put(const std::string& sub, const std::string& name, bool executable = true)
    {
        const std::string path = dir + "/" + sub;
        mkdir(path.c_str(), 0755);
        WriteFileBytes(path + "/" + name, "#!/bin/sh\nexit 0\n");
        chmod((path + "/" + name).c_str(), executable ? 0755 : 0644);
        return path;
    }
    std::string Chosen()
    {
        GameProgram game;
        ChooseGameProgram(&game);
        return game.found ? std::string(game.path) : "none";
    }
    std::vector<const char*> saved;
    std::string dir;
};

TEST_F(GameChoiceTest, TheFirstSourcePortOnThePathInTheirOrder)
{
    struct Case {
        std::vector<std::pair<std::string, std::string>> programs;  // directory, name
        std::string path;                                          // the PATH, directories of dir
        std::string chosen;                                        // directory/name
    };
    const std::vector<Case> cases = {
        {{{"a", "woof"}, {"a", "chocolate-doom"}}, "a", "a/chocolate-doom"},
        {{{"a", "woof"}, {"a", "crispy-doom"}, {"a", "prboom-plus"}, {"a", "dsda-doom"}}, "a", "a/dsda-doom"},
        {{{"a", "woof"}, {"a", "crispy-doom"}, {"a", "prboom-plus"}}, "a", "a/prboom-plus"},
        {{{"a", "woof"}, {"a", "crispy-doom"}}, "a", "a/crispy-doom"},
        {{{"a", "woof"}}, "a", "a/woof"},
        // The order of the ports comes before the order of the PATH.
        {{{"a", "woof"}, {"b", "dsda-doom"}}, "a:b", "b/dsda-doom"},
        {{{"a", "woof"}, {"b", "woof"}}, "b:a", "b/woof"},
        // Other programs and files that cannot be run do not count.
        {{{"a", "doom"}, {"a", "chocolate-doom"}}, "a", "a/chocolate-doom"},
    };
    for (size_t n = 0; n < cases.size(); n++) {
        dir = MakeScratchDir();
        for (const auto& [sub, name] : cases[n].programs)
            Put(sub, name);
        std::string path;
        for (size_t at = 0; at < cases[n].path.size(); at++)
            path += cases[n].path[at] == ':' ? std::string(":") : dir + "/" + cases[n].path[at];
        ScopedEnv env("PATH", path);
        EXPECT_EQ(Chosen(), dir + "/" + cases[n].chosen) << "case " << n;
    }
    Put("c", "dsda-doom", false);
    Put("c", "woof");
    ScopedEnv env("PATH", dir + "/c");
    EXPECT_EQ(Chosen(), dir + "/c/woof") << "a dsda-doom that cannot be run";
}

TEST_F(GameChoiceTest, UsrGamesWhenThePathHasNoneAndNamedProgramsAndPaths)
{
    Put("a", "woof");
    Put("a", "mygame");
    {
        // /usr/games is looked at only when the PATH has no port (the setup
        // installs dsda-doom there).
        ScopedEnv env("PATH", dir + "/empty");
        EXPECT_EQ(Chosen(), "/usr/games/dsda-doom");
    }
    ScopedEnv env("PATH", dir + "/a");
    // DoomExe alone names the program, found on the PATH, else in /usr/games.
    DoomExe = "mygame";
    EXPECT_EQ(Chosen(), dir + "/a/mygame");
    DoomExe = "chocolate-doom";
    EXPECT_EQ(Chosen(), "/usr/games/chocolate-doom");
    DoomExe = "nowhere-game";
    EXPECT_EQ(Chosen(), "none");
    GameProgram game;
    ChooseGameProgram(&game);
    char described[2 * OldDoomPathSize];
    DescribeGameProgram(&game, described, sizeof described);
    EXPECT_STREQ(described, "none (no DOOM2.EXE/nowhere-game, and none of that name on the PATH or in /usr/games)");
    // A DoomPath of its own is used as it is, never searched.
    std::string own = dir + "/a";
    DoomPath = own.c_str();
    DoomExe = "mygame";
    EXPECT_EQ(Chosen(), dir + "/a/mygame");
    DoomExe = DefaultDoomExe;
    EXPECT_EQ(Chosen(), "none");
}

TEST(GameChoiceShell, NAndTheLogNameTheProgramAndTUsesIt)
{
    const std::string dir = MakeScratchDir();
    const std::string bin = dir + "/bin";
    ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
    MakeProgram(bin + "/chocolate-doom", "#!/bin/sh\nprintf '%s\\n' \"$@\" -- >> \"$RECORD\"\n");
    MakeProgram(bin + "/woof", "#!/bin/sh\nexit 1\n");
    const std::string input = "n\ns things x.wad\nr x.wad\nt x.wad 7\nt " + std::string(FreedoomPath) + " 2\nq\n";
    KroRun run =
        RunKro(dir, {"-d", "-doomargs", "-nosound -x;y"}, input, {"PATH=" + bin, "RECORD=" + dir + "/args.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string line = "Game program: " + bin + "/chocolate-doom (the first source port found).\n";
    EXPECT_NE(run.output.find(line), std::string::npos) << run.output;
    EXPECT_NE(ReadFileBytes(dir + "/KRO.LOG").find(": " + line.substr(0, line.size() - 2) + "\n"), std::string::npos)
        << ReadFileBytes(dir + "/KRO.LOG");
    // The main WAD itself is not given again as a patch.
    const std::string iwad = std::string("-iwad\n") + FreedoomPath + "\n";
    const std::string rest = "-skill\n4\n-nosound\n-x;y\n--\n";
    EXPECT_EQ(ReadFileBytes(dir + "/args.txt"),
              iwad + "-file\n" + dir + "/X.WAD\n-warp\n7\n" + rest + iwad + "-warp\n2\n" + rest);
}

// T gives a port the -complevel of the WAD's target: its COMPLVL lump's, else the option's.
TEST(GameChoiceShell, TGivesThePortTheTargetOfTheWad)
{
    const std::string dir = MakeScratchDir();
    const std::string bin = dir + "/bin";
    ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
    MakeProgram(bin + "/dsda-doom", "#!/bin/sh\nprintf '%s\\n' \"$@\" -- >> \"$RECORD\"\n");
    TestWad patch;
    patch.entries = {{"COMPLVL", "boom"}};
    WriteWad(dir + "/B.WAD", patch);
    const std::string input = "s things x.wad\nr x.wad\nt x.wad 7\nt b.wad 3\nq\n";
    KroRun run = RunKro(dir, {"-target", "mbf", "-file", "B.WAD"}, input, {"PATH=" + bin, "RECORD=" + dir + "/args.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string iwad = std::string("-iwad\n") + FreedoomPath + "\n";
    EXPECT_EQ(ReadFileBytes(dir + "/args.txt"),
              iwad + "-file\n" + dir + "/X.WAD\n-warp\n7\n-skill\n4\n-complevel\n11\n--\n" + iwad + "-file\n" + dir +
                  "/B.WAD\n-warp\n3\n-skill\n4\n-complevel\n9\n--\n");
}

// Ctrl+C in the terminal reaches every program of it: the game ends, KRO stays.
TEST(GameChoiceShell, AnInterruptWhileTheGameRunsEndsOnlyTheGame)
{
    const std::string dir = MakeScratchDir();
    MakeProgram(dir + "/game", "#!/bin/sh\nkill -INT $PPID\nsleep 0.2\nkill -INT $$\nexit 0\n");
    KroRun run = RunKro(dir, {"-doompath", dir, "-doomexe", "game"}, "s things x.wad\nr x.wad\nt x.wad 1\nq\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Swapping out....\nSwap out failure!\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Goodbye...\n"), std::string::npos) << run.output;
}

// ---------------------------------------------------------------------------
// A real port plays the copy the play key saved.

// A demo of MAP01 for the game's v1.9 format: skill 4, `tics` tics of walking
// forward and turning, the end marker.
std::string Map01Demo(int tics)
{
    std::string demo = {109, 3, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    for (int n = 0; n < tics; n++)
        demo += std::string{25, 0, static_cast<char>(n < 40 ? 0 : 3), 0};
    return demo + '\x80';
}

class RealPlayTest : public PlayTest {};

TEST_F(RealPlayTest, TheFirstPortFoundPlaysTheEditedMap01ThroughAShortDemo)
{
    const int tics = 105;
    WriteFileBytes(dir + "/demo.lmp", Map01Demo(tics));
    DoomPath = DefaultDoomPath;
    DoomExe = DefaultDoomExe;
    const std::string args = "-timedemo " + dir + "/demo.lmp -nosound -nomusic";
    DoomArgs = args.c_str();
    ScopedEnv path("PATH", dir + "/empty");  // the port comes from /usr/games
    ScopedEnv video("SDL_VIDEODRIVER", "dummy");
    ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
    ScopedEnv home("HOME", dir);
    ScopedEnv data("XDG_DATA_HOME", dir);
    ScopedEnv config("XDG_CONFIG_HOME", dir);
    Edit();
    // The game's output goes to a file for the time it runs.
    fflush(stdout);
    const int out = open((dir + "/game.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(out, 0);
    const int keep = dup(1);
    dup2(out, 1);
    Press(KEY_F12);
    fflush(stdout);
    dup2(keep, 1);
    close(keep);
    close(out);
    const std::string output = ReadFileBytes(dir + "/game.txt");
    EXPECT_EQ(BeepCount(), 0) << "the game ended with status 0\n" << output;
    EXPECT_NE(output.find("Timed " + std::to_string(tics) + " gametics"), std::string::npos) << output;
    EXPECT_NE(output.find("MAP01.WAD"), std::string::npos) << "the patch WAD was loaded\n" << output;
    for (const char* word : {"error", "warning", "signal", "segmentation"})
        EXPECT_EQ(output.find(word), std::string::npos) << word << "\n" << output;
    EXPECT_EQ(Listing(temp), "");
}

}  // namespace
