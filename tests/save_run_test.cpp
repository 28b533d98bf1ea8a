// End-to-end saves: the kro binary offscreen in a directory of small WAD files
// built here, F2 and the file name typed through KRO_KEYSCRIPT, and afterwards
// every byte of every file left in the directory compared with what it must
// hold (no temporary file may stay behind either).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "keys.h"
#include "kro_run.h"
#include "wadwriter.h"

namespace {

using Files = std::map<std::string, std::string>;
using Entries = std::vector<TestEntry>;

// ---------------------------------------------------------------------------
// Key scripts.

std::string Key(uint16_t code)
{
    char line[8];
    snprintf(line, sizeof line, "%04X\n", code);
    return line;
}

std::string Text(const std::string& text)
{
    std::string lines;
    for (char c : text)
        lines += Key(static_cast<uint8_t>(c));
    return lines;
}

// F2, the file name typed over the one proposed, Enter.
std::string SaveAs(const std::string& name)
{
    return Key(KEY_F2) + Text(name) + Key(KEY_ENTER);
}

// ---------------------------------------------------------------------------
// The level: two rooms side by side, sectors 0 and 1, joined by a two-sided
// line; players 1 to 4 and four deathmatch starts unless `things` says otherwise.

std::string Words(std::initializer_list<int> values)
{
    std::string bytes;
    for (int v : values) {
        bytes += static_cast<char>(v & 0xFF);
        bytes += static_cast<char>((v >> 8) & 0xFF);
    }
    return bytes;
}

std::string Name8(const char* name)
{
    std::string bytes(name);
    bytes.resize(8, '\0');
    return bytes;
}

struct Start {
    int x, y, type;
};

const std::vector<Start> AllStarts = {{32, 32, 1},  {64, 32, 2},  {96, 32, 3},  {32, 96, 4},
                                      {160, 32, 11}, {176, 32, 11}, {192, 32, 11}, {208, 32, 11}};

std::string ThingsLump(const std::vector<Start>& things)
{
    std::string bytes;
    for (const Start& t : things)
        bytes += Words({t.x, t.y, 90, t.type, 7});
    return bytes;
}

std::string SideDef(int sector, const char* middle)
{
    return Words({0, 0}) + Name8("-") + Name8("-") + Name8(middle) + Words({sector});
}

// The level as a tool without a node builder writes it: empty derived lumps.
Entries BareRooms(const std::vector<Start>& things)
{
    const std::string vertexes = Words({0, 0, 0, 128, 128, 128, 128, 0, 256, 128, 256, 0});
    std::string linedefs;
    for (std::initializer_list<int> l : {std::initializer_list<int>{0, 1, 1, 0, 0, 0, -1}, {1, 2, 1, 0, 0, 1, -1},
                                         {2, 3, 4, 0, 0, 2, 3}, {3, 0, 1, 0, 0, 4, -1}, {2, 4, 1, 0, 0, 5, -1},
                                         {4, 5, 1, 0, 0, 6, -1}, {5, 3, 1, 0, 0, 7, -1}})
        linedefs += Words(l);
    const std::string sidedefs = SideDef(0, "STARTAN3") + SideDef(0, "STARTAN3") + SideDef(0, "-") +
                                 SideDef(1, "-") + SideDef(0, "STARTAN3") + SideDef(1, "STARTAN3") +
                                 SideDef(1, "STARTAN3") + SideDef(1, "STARTAN3");
    const std::string sectors = Words({0, 128}) + Name8("FLOOR0_1") + Name8("CEIL1_1") + Words({160, 0, 0}) +
                                Words({8, 120}) + Name8("FLOOR0_1") + Name8("CEIL1_1") + Words({144, 0, 0});
    return {{"MAP01", ""},    {"THINGS", ThingsLump(things)}, {"LINEDEFS", linedefs}, {"SIDEDEFS", sidedefs},
            {"VERTEXES", vertexes}, {"SEGS", ""}, {"SSECTORS", ""}, {"NODES", ""}, {"SECTORS", sectors},
            {"REJECT", ""}, {"BLOCKMAP", ""}};
}

std::string PatchOf(const Entries& entries)
{
    TestWad wad;
    wad.entries = entries;
    return WadImage(wad);
}

// The same patch with 64 bytes of padding before the data, so that a file the
// editor writes in its place differs from it.
std::string Padded(const Entries& entries)
{
    TestWad wad;
    wad.entries = entries;
    int32_t at = 12 + 64;
    for (TestEntry& e : wad.entries) {
        e.start = at;
        at += static_cast<int32_t>(e.data.size());
    }
    wad.dirstart = at;
    std::string image = WadImage(wad);
    image.insert(12, std::string(64, '\xAA'));
    return image;
}

Entries Concat(std::initializer_list<Entries> parts)
{
    Entries all;
    for (const Entries& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The level under another marker, with other things (its derived lumps still fit).
Entries Variant(const Entries& level, int map, std::vector<Start> things)
{
    Entries copy = level;
    char marker[9];
    snprintf(marker, sizeof marker, "MAP%02d", map);
    copy[0].name = marker;
    copy[1].data = ThingsLump(things);
    return copy;
}

std::vector<Start> Shifted(int dy)
{
    std::vector<Start> things = AllStarts;
    for (Start& t : things)
        t.y += dy;
    return things;
}

// Names missing or left over, and for each file that differs its sizes and
// the first byte that differs; empty when the directory holds what it must.
std::string FilesDiffer(const Files& actual, const Files& expected)
{
    std::string report;
    for (const auto& [name, bytes] : expected) {
        auto it = actual.find(name);
        if (it == actual.end()) {
            report += "missing: " + name + "\n";
            continue;
        }
        if (it->second == bytes)
            continue;
        size_t at = 0;
        while (at < bytes.size() && at < it->second.size() && bytes[at] == it->second[at])
            at++;
        report += "differs: " + name + " (" + std::to_string(it->second.size()) + " bytes, expected " +
                  std::to_string(bytes.size()) + ", first difference at " + std::to_string(at) + ")\n";
    }
    for (const auto& entry : actual)
        if (expected.count(entry.first) == 0)
            report += "left over: " + entry.first + "\n";
    return report;
}

// ---------------------------------------------------------------------------
// The fixture.

class SaveRun : public testing::Test {
protected:
    // Rooms: the level with its nodes, REJECT and BLOCKMAP, as kro-bsp builds them
    // once; saving it unchanged copies every lump.
    static void SetUpTestSuite()
    {
        Rooms.clear();  // a repeated run sets the suite up again
        const std::string dir = MakeScratchDir();
        WriteFileBytes(dir + "/MAIN.WAD", MainImage(BareRooms(AllStarts)));
        WriteFileBytes(dir + "/ROOMS.WAD", PatchOf(BareRooms(AllStarts)));
        const std::string command = "cd '" + dir + "' && env -u DOOMWADDIR KRO_OFFSCREEN=1 " + KRO_BSP_BINARY +
                                    " -w MAIN.WAD -file ROOMS.WAD -m MAP01 -o . > bsp.txt 2>&1";
        ASSERT_EQ(system(command.c_str()), 0) << ReadFileBytes(dir + "/bsp.txt");
        for (const WadRecord& r : ReadWadImage(ReadFileBytes(dir + "/MAP01.WAD")).entries)
            Rooms.push_back({r.name, r.data});
        std::filesystem::remove_all(dir);
    }
    static std::string MainImage(const Entries& map01)
    {
        TestWad wad;
        wad.type = "IWAD";
        wad.entries = Concat({{{"PLAYPAL", std::string(768, '\x10')}}, map01,
                              Variant(map01, 2, Shifted(8)), {{"DSPISTOL", "pistol"}}});
        return WadImage(wad);
    }
    void SetUp() override
    {
        ASSERT_EQ(Rooms.size(), 11u);
        ASSERT_FALSE(Rooms[6].data.empty()) << "the nodes are built";
        dir = MakeScratchDir();
        Write("MAIN.WAD", MainImage(MainLevel()));
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // MAP01 of MAIN.WAD: the rooms with the things 16 units further north.
    static Entries MainLevel() { return Variant(Rooms, 1, Shifted(16)); }

    void Write(const std::string& name, const std::string& bytes) { WriteFileBytes(dir + "/" + name, bytes); }
    // Runs kro with MAIN.WAD, debug mode (KRO.LOG) and `args`, the shell reading
    // `input` and the editor `keys`; KRO.LOG is read into `log` and removed.
    KroRun Run(const std::vector<std::string>& args, const std::string& input, const std::string& keys,
               const std::string& shellPrefix = "")
    {
        WriteFileBytes(dir + "/.keys", keys);
        std::vector<std::string> all = {"-w", "MAIN.WAD", "-d"};
        all.insert(all.end(), args.begin(), args.end());
        KroRun run = RunKro(dir, all, input, {"KRO_KEYSCRIPT=.keys"}, shellPrefix);
        log = ReadFileBytes(dir + "/KRO.LOG");
        std::filesystem::remove(dir + "/KRO.LOG");
        return run;
    }
    Files Now() const { return FilesIn(dir); }
    void ExpectFiles(const Files& expected) const { EXPECT_EQ(FilesDiffer(Now(), expected), ""); }

    static Entries Rooms;
    std::string dir;
    std::string log;
};

Entries SaveRun::Rooms;

// Esc leaves the editor; after a save (or with nothing changed) it asks nothing.
// The levels hold every player start, so F2 asks nothing about them either.
const std::string Leave = Key(KEY_ESC);

// Each case: the files before, the patch WADs opened, the name typed (or the
// proposal taken with Enter), and the files after besides MAIN.WAD.
TEST_F(SaveRun, TheSavedFileTakesItsRealNameAndTheOldOneItsBackup)
{
    const std::string rooms = PatchOf(Rooms);
    const Entries level = Variant(Rooms, 1, Shifted(24));
    const std::string older = Padded(level), saved = PatchOf(level);
    const std::string fromMain = PatchOf(MainLevel());
    const std::string long94 = "a_level_whose_name_runs_on_" + std::string(63, 'x') + ".wad";
    std::string upper94 = long94;
    for (char& c : upper94)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    struct NameCase {
        const char* what;
        Files before;
        std::vector<std::string> args;
        const char* typed;  // null: Enter takes the proposed name
        Files after;
        std::string written;  // the file saved into, as it is named on disk
    };
    const NameCase cases[] = {
        {"a new Linux name takes the typed case",
         {},
         {},
         "my_level_v2.wad",
         {{"MY_LEVEL_V2.WAD", fromMain}},
         "MY_LEVEL_V2.WAD"},
        {"a long directory name that exists keeps its case",
         {{"levels_directory/.keep", ""}},
         {},
         "levels_directory/my_level_v2.wad",
         {{"levels_directory/MY_LEVEL_V2.WAD", fromMain}},
         "levels_directory/MY_LEVEL_V2.WAD"},
        {"a space in the name stays", {}, {}, "my level.wad", {{"MY LEVEL.WAD", fromMain}}, "MY LEVEL.WAD"},
        {"a name of 94 characters is taken whole", {}, {}, long94.c_str(), {{upper94, fromMain}}, upper94},
        {"the proposal for a level of the main WAD", {}, {}, nullptr, {{"MAP01.WAD", fromMain}}, "MAP01.WAD"},
        {"an open patch in lower case keeps its name, its backup in lower case",
         {{"mylevel.wad", older}},
         {"-file", "mylevel.wad"},
         "MYLEVEL.WAD",
         {{"mylevel.wad", saved}, {"mylevel.bak", older}},
         "mylevel.wad"},
        {"the proposal is the level's own patch, under its real name",
         {{"mylevel.wad", older}},
         {"-file", "MYLEVEL.WAD"},
         nullptr,
         {{"mylevel.wad", saved}, {"mylevel.bak", older}},
         "mylevel.wad"},
        {"an extension in mixed case: the backup in upper case",
         {{"MyLevel.Wad", older}},
         {"-file", "MyLevel.Wad"},
         "mylevel.wad",
         {{"MyLevel.Wad", saved}, {"MyLevel.BAK", older}},
         "MyLevel.Wad"},
        {"an older backup in another case is the one replaced",
         {{"CASE.WAD", older}, {"case.bak", "an older backup"}},
         {"-file", "CASE.WAD"},
         "case.wad",
         {{"CASE.WAD", saved}, {"case.bak", older}},
         "CASE.WAD"},
        {"a WAD holding only the level, not open: written over under its own name",
         {{"old.wad", rooms}},
         {},
         "OLD.WAD",
         {{"old.wad", fromMain}}, "old.wad"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        for (const auto& [name, bytes] : c.before) {
            std::filesystem::create_directories(std::filesystem::path(dir + "/" + name).parent_path());
            Write(name, bytes);
        }
        Files expected = Now();
        for (const auto& [name, bytes] : c.after)
            expected[name] = bytes;
        const std::string keys =
            (c.typed != nullptr ? SaveAs(c.typed) : Key(KEY_F2) + Key(KEY_ENTER)) + Leave;
        KroRun run = Run(c.args, "e 1\nw\nq\n", keys);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        ExpectFiles(expected);
        const std::string opened = "Loading patch WAD file: " + c.written + "...\n";
        EXPECT_NE(run.output.rfind(opened), std::string::npos) << "reopened under its real name\n" << run.output;
    }
}

// The names of the files beginning with "{KRO}" (what a killed save leaves).
std::vector<std::string> LeftTemporaryNames(const Files& files)
{
    std::vector<std::string> names;
    for (const auto& entry : files)
        if (entry.first.rfind("{KRO}", 0) == 0)
            names.push_back(entry.first);
    return names;
}

// Their bytes, in order.
std::vector<std::string> LeftTemporaryFiles(const Files& files)
{
    std::vector<std::string> left;
    for (const std::string& name : LeftTemporaryNames(files))
        left.push_back(files.at(name));
    std::sort(left.begin(), left.end());
    return left;
}

// A save into an open patch, killed at its first or second rename (a kill
// -KILL or a power cut at that moment; a helper preloaded into kro ends it
// there): the target's name holds the old file, whole, at every moment, the
// backup name the older backup or the old file, and the next start names each
// temporary file the killed run left (the new file, whole; a second name of
// the old one). Not killed, the save puts everything in place.
TEST_F(SaveRun, ASaveKilledAtAnyRenameLeavesAWholeFileUnderTheTargetsName)
{
    const Entries level = Variant(Rooms, 1, Shifted(24));
    const std::string old = Padded(level), saved = PatchOf(level), older = "an older backup";
    struct KillCase {
        int rename;  // the rename the kill comes at, 0 for none
        Files after;
        std::vector<std::string> left;
    };
    const KillCase cases[] = {
        {1, {{"TWO.WAD", old}, {"TWO.BAK", older}}, {saved, old}},
        {2, {{"TWO.WAD", old}, {"TWO.BAK", old}}, {saved}},
        {0, {{"TWO.WAD", saved}, {"TWO.BAK", old}}, {}},
    };
    const char* asan = getenv("ASAN_OPTIONS");
    const std::string sanitizer = std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") +
                                  ":verify_asan_link_order=0";  // a preloaded library before the sanitizer's
    for (const KillCase& c : cases) {
        SCOPED_TRACE("killed at rename " + std::to_string(c.rename));
        TearDown();
        SetUp();
        Write("TWO.WAD", old);
        Write("TWO.BAK", older);
        WriteFileBytes(dir + "/.keys", SaveAs("two.wad") + Leave);
        const KroRun killed = RunKro(dir, {"-w", "MAIN.WAD", "-file", "TWO.WAD"}, "e 1\nq\n",
                                     {"KRO_KEYSCRIPT=.keys", std::string("LD_PRELOAD=") + KRO_RENAME_FAULT,
                                      "KRO_TEST_KILL_AT_RENAME=" + std::to_string(c.rename), sanitizer});
        EXPECT_EQ(killed.exitCode, c.rename > 0 ? 128 + SIGKILL : 0) << killed.output;
        Files files = Now();
        std::vector<std::string> left = c.left;
        std::sort(left.begin(), left.end());
        const std::vector<std::string> names = LeftTemporaryNames(files);
        EXPECT_TRUE(LeftTemporaryFiles(files) == left) << names.size() << " temporary files left";
        for (const auto& [name, bytes] : c.after)
            EXPECT_TRUE(files[name] == bytes) << name;
        const KroRun next = RunKro(dir, {"-w", "MAIN.WAD"}, "q\n");
        for (const std::string& name : names)
            EXPECT_NE(next.output.find("Temporary file " + name + " from "), std::string::npos) << next.output;
        EXPECT_EQ(CountOccurrences(next.output, " is a whole WAD file that a save did not put in place; rename it "
                                                "to keep it.\n"),
                  static_cast<int>(names.size()))
            << next.output;
    }
}

// TWO.BAK is the level's source: F2 does not propose it; saved into, the new
// file is written beside it while the old lumps are still read from it, and
// takes its place at the end (no backup: the name is its own backup name).
// TWO.WAD, whose backup name TWO.BAK is in use, is written over without one,
// unless it holds more than the level: then the save is refused.
TEST_F(SaveRun, TheLevelsOwnSourceIsReplacedOnlyAfterTheWholeSave)
{
    const Entries level = Variant(Rooms, 1, Shifted(24));
    const std::string source = Padded(level), saved = PatchOf(level);
    const std::string two = PatchOf(Variant(Rooms, 1, Shifted(32)));
    const std::string twoMore = PatchOf(Concat({Variant(Rooms, 1, Shifted(32)), Variant(Rooms, 2, AllStarts)}));
    struct SourceCase {
        const char* what;
        Files before;
        std::string keys;
        Files after;
        const char* logged;  // the refusal in KRO.LOG, if any
    };
    const SourceCase cases[] = {
        {"the proposal is a new file, not the backup", {}, Key(KEY_F2) + Key(KEY_ENTER) + Leave,
         {{"TWO.BAK", source}, {"MAP01.WAD", saved}}, nullptr},
        {"saved into the source itself", {}, SaveAs("two.bak") + Leave, {{"TWO.BAK", saved}}, nullptr},
        {"the name whose backup is the source", {{"TWO.WAD", two}}, SaveAs("two.wad") + Leave,
         {{"TWO.BAK", source}, {"TWO.WAD", saved}}, nullptr},
        {"a file whose other level could stay nowhere", {{"TWO.WAD", twoMore}},
         SaveAs("two.wad") + Key(KEY_SPACE) + Key(KEY_ESC) + Leave, {{"TWO.BAK", source}, {"TWO.WAD", twoMore}},
         "TWO.WAD also holds MAP02; it cannot stay in TWO.BAK, which is still in use. Choose another name."},
    };
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Write("TWO.BAK", source);
        for (const auto& [name, bytes] : c.before)
            Write(name, bytes);
        Files expected = Now();
        for (const auto& [name, bytes] : c.after)
            expected[name] = bytes;
        KroRun run = Run({"-file", "TWO.BAK"}, "e 1\nw\nq\n", c.keys);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        ExpectFiles(expected);
        EXPECT_EQ(run.output.find("error"), std::string::npos) << run.output;
        if (c.logged != nullptr) {
            EXPECT_NE(log.find(std::string(c.logged) + "\n"), std::string::npos) << log;
        }
    }
}

// MULTI.WAD holds MAP01, MAP02 and three other entries. The question before it
// is written over is answered N (nothing happens), then Y: MULTI.WAD moves to
// MULTI.BAK, from which MAP02 is read from then on. The second save writes
// over MULTI.WAD (now holding only the level) and leaves MULTI.BAK alone, so
// that MAP02, saved afterwards, is still the one of the original file.
TEST_F(SaveRun, TwoSavesIntoAFileWithOtherLevelsKeepThemInTheBackup)
{
    const Entries map01 = Variant(Rooms, 1, Shifted(24)), map02 = Variant(Rooms, 2, Shifted(40));
    const std::string multi =
        Padded(Concat({map01, map02, {{"DSNEW", "sound"}, {"MAPINFO", "map names"}, {"DEMO1", "a demo"}}}));
    Write("MULTI.WAD", multi);
    Files expected = Now();
    expected["MULTI.WAD"] = PatchOf(map01);
    expected["MULTI.BAK"] = multi;
    expected["MAP02.WAD"] = PatchOf(map02);
    const std::string keys = SaveAs("multi.wad") + Text("n") + Key(KEY_ESC) + SaveAs("multi.wad") + Text("y") +
                             SaveAs("multi.wad") + Leave + SaveAs("map02.wad") + Leave;
    KroRun run = Run({"-file", "MULTI.WAD"}, "e 1\nw\ne 2\nw\nq\n", keys);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ExpectFiles(expected);
    EXPECT_EQ(CountOccurrences(log, "Saving data to \"MULTI.WAD\"...\n"), 2) << log;
    // Both stay open after the saves, and again when MAP02 is edited.
    EXPECT_EQ(CountOccurrences(run.output, "MULTI.BAK             PWAD  (Patch wad file for MAP01)\n"
                                           "MULTI.WAD             PWAD  (Patch wad file for MAP01)\n"),
              2)
        << run.output;
}

// A file that cannot be created or written is a message box (a key closes it)
// and the editor goes on with the level: saved afterwards into a good name, it
// is the level as it was read.
TEST_F(SaveRun, AFileThatCannotBeWrittenIsAMessageAndTheLevelStays)
{
    Write("NOTES.TXT", "text");
    std::filesystem::create_directory(dir + "/ADIR");
    struct OpenCase {
        const char* typed;
        const char* logged;
    };
    std::vector<OpenCase> cases = {
        {"nodir/x.wad", "Unable to open file \"NODIR/X.WAD\" (No such file or directory)"},
        {"notes.txt/x.wad", "Unable to open file \"NOTES.TXT/X.WAD\" (Not a directory)"},
        {"adir", "Unable to open file \"ADIR\" (Is a directory)"},
    };
    // Permissions stop only a user who is not the superuser.
    if (geteuid() != 0) {
        std::filesystem::create_directory(dir + "/LOCKED");
        chmod((dir + "/LOCKED").c_str(), 0555);
        cases.push_back({"locked/x.wad", "Unable to open file \"LOCKED/X.WAD\" (Permission denied)"});
    }
    Files expected = Now();
    expected["GOOD.WAD"] = PatchOf(MainLevel());
    std::string keys;
    for (const OpenCase& c : cases)
        keys += SaveAs(c.typed) + Key(KEY_SPACE);
    KroRun run = Run({}, "e 1\nw\nq\n", keys + SaveAs("good.wad") + Leave);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ExpectFiles(expected);
    for (const OpenCase& c : cases)
        EXPECT_NE(log.find(std::string(": ") + c.logged + "\n"), std::string::npos) << c.typed << "\n" << log;
    EXPECT_NE(run.output.find("GOOD.WAD              PWAD  (Patch wad file for MAP01)\n"), std::string::npos)
        << run.output;
    if (geteuid() != 0)
        chmod((dir + "/LOCKED").c_str(), 0755);
}

// A write that fails on the way (here a file size limit, as a full disk would)
// leaves the old file as it was and no temporary file; the editor goes on.
TEST_F(SaveRun, AWriteThatFailsLeavesTheOldFileAndTheLevel)
{
    std::vector<Start> many = AllStarts;
    for (int n = 0; n < 300; n++)
        many.push_back({8 + n % 100, 8 + n / 100 * 8, 2011});
    const Entries big = Variant(Rooms, 1, many);
    ASSERT_GT(PatchOf(big).size(), 2048u);
    const std::string old = Padded(big);
    Write("BIG.WAD", old);
    const Files expected = Now();
    KroRun run = Run({"-file", "BIG.WAD"}, "e 1\nw\nq\n", SaveAs("big.wad") + Key(KEY_SPACE) + Leave,
                     "ulimit -f 2;");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ExpectFiles(expected);
    EXPECT_NE(log.find(": Error writing to file \"BIG.WAD\"\n"), std::string::npos) << log;
    EXPECT_NE(run.output.find("BIG.WAD               PWAD  (Patch wad file for MAP01)\n"), std::string::npos)
        << run.output;
}

// The player-start warnings before a save: Esc cancels the save (from F2 and
// from Q, which then stays in the editor), as Esc leaves every dialog; the key
// that goes on saves the level as it is.
TEST_F(SaveRun, EscInThePlayerStartWarningsCancelsTheSave)
{
    std::vector<Start> noPlayer2 = AllStarts, twoDeathmatch = AllStarts, noPlayer1 = AllStarts;
    noPlayer2.erase(noPlayer2.begin() + 1);
    twoDeathmatch.resize(6);
    noPlayer1.erase(noPlayer1.begin());
    struct StartCase {
        const char* what;
        std::vector<Start> things;
        const char* goOn;  // the key that saves after all
    };
    const StartCase cases[] = {
        {"no player 2 start", noPlayer2, "n"},
        {"two deathmatch starts", twoDeathmatch, "n"},
        {"no player 1 start", noPlayer1, "y"},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        const Entries level = Variant(Rooms, 1, c.things);
        Write("STARTS.WAD", PatchOf(level));
        Files expected = Now();
        expected["OUT.WAD"] = PatchOf(level);
        // Enter after Esc beeps in the editor; in the file name dialog it would
        // take the proposed STARTS.WAD.
        const std::string keys = Key(KEY_F2) + Key(KEY_ESC) + Key(KEY_ENTER) + Text("q") + Key(KEY_ESC) +
                                 Key(KEY_F2) + Text(c.goOn) + Text("out.wad") + Key(KEY_ENTER) + Leave;
        KroRun run = Run({"-file", "STARTS.WAD"}, "e 1\nq\n", keys);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        ExpectFiles(expected);
        EXPECT_EQ(CountOccurrences(log, ": Saving data to"), 1) << log;
    }
}

// A patch WAD that adds MAP33, which the main WAD lacks: the level gets a marker
// of its own with its lumps after it, so a built main WAD holds it after the
// main WAD's entries, the chooser offers it, and MAP01 is still the main WAD's.
TEST_F(SaveRun, ANewLevelGetsItsOwnMarkerInTheMasterDirectory)
{
    const Entries map33 = Variant(Rooms, 33, Shifted(48));
    Write("MAP33.WAD", PatchOf(Concat({map33, {{"DSNEW", "new sound"}}})));
    Files expected = Now();
    TestWad built;
    built.type = "IWAD";
    for (const WadRecord& r : ReadWadImage(expected["MAIN.WAD"]).entries)
        built.entries.push_back({r.name, r.data});
    built.entries = Concat({built.entries, map33, {{"DSNEW", "new sound"}}});
    expected["BUILT.WAD"] = WadImage(built);
    expected["NEW33.WAD"] = PatchOf(map33);
    expected["MAP01.WAD"] = PatchOf(MainLevel());
    const std::string keys = Text("map33") + Key(KEY_ENTER) + SaveAs("new33.wad") + Leave + SaveAs("map01.wad") + Leave;
    KroRun run = Run({"-file", "MAP33.WAD"}, "b built.wad\ne\ne 1\nq\n", keys);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ExpectFiles(expected);
    EXPECT_NE(run.output.find("   [Adding new level MAP33]\n"), std::string::npos) << run.output;
    EXPECT_NE(log.find(": Editing MAP33...\n"), std::string::npos) << log;
}

}  // namespace
