// Tests of opening WAD files, merging patch WADs into the master directory, the
// checks on damaged files, and the low-level reading and writing routines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kro_run.h"
#include "wads.h"
#include "wadwriter.h"

namespace {

// Each test runs in a directory of its own holding MAIN.WAD (the small IWAD).
class WadTest : public WadDirectoryTest {
protected:
    // Opens the main WAD and drops the loading message, for tests that do not check it. A test
    // that wants a different MAIN.WAD has to write it before this call.
    static void OpenMain() {
        Printed([] { OpenMainWad("MAIN.WAD"); });
    }

    // Copies the list's pointers into a vector so that entries can be checked by position. The
    // entries still belong to the master directory, and a patch opened later may add to it, so
    // tests take a new copy after patching.
    static std::vector<MDirPtr> Master() {
        std::vector<MDirPtr> entries;
        for (MDirPtr m = MasterDir; m != nullptr; m = m->next)
            entries.push_back(m);
        return entries;
    }

    // A name of eight characters, such as TEXTURE1, fills the field and leaves no room for a
    // terminating zero, so the length is limited to 8.
    static std::string Name(MDirPtr m) {
        return std::string(m->dir.name, strnlen(m->dir.name, 8));
    }

    // Reads the bytes from the file the entry points to, so a match proves that the entry has the
    // right file, offset and size together. It seeks first because entries of one file share its
    // read position.
    static std::string Data(MDirPtr m) {
        std::string bytes(static_cast<size_t>(m->dir.size), '\0');
        BasicWadSeek(m->wadfile, m->dir.start);
        BasicWadRead(m->wadfile, bytes.data(), m->dir.size);
        return bytes;
    }

    // The main WAD counts too: with one patch open the result is 2.
    static int WadCount() {
        int count = 0;
        for (WadPtr wad = WadFileList; wad != nullptr; wad = wad->next)
            count++;
        return count;
    }
};

// PLAYPAL, five levels of a marker and ten lumps, then TEXTURE1 and DSPISTOL: 1 + 5 * 11 + 2 = 58.
constexpr size_t SmallIwadEntries = 58;

TEST_F(WadTest, MainWadBuildsTheMasterDirectoryInFileOrder)
{
    std::string printed = Printed([] { OpenMainWad("MAIN.WAD"); });
    EXPECT_EQ(printed, "\nLoading main WAD file: MAIN.WAD...\n");
    std::vector<MDirPtr> master = Master();
    TestWad expected = SmallIwad();
    // Stops the test on a mismatch, since the loop below indexes both lists by the same number.
    ASSERT_EQ(master.size(), SmallIwadEntries);
    for (size_t n = 0; n < master.size(); n++) {
        EXPECT_EQ(Name(master[n]), expected.entries[n].name) << n;
        EXPECT_EQ(Data(master[n]), expected.entries[n].data) << n;
        EXPECT_EQ(master[n]->wadfile, WadFileList);
    }
    EXPECT_EQ(std::strncmp(WadFileList->type, "IWAD", 4), 0);
    EXPECT_EQ(WadFileList->dirsize, 58);
}

TEST_F(WadTest, LookupStartsWhereItIsToldAndComparesEightCharacters)
{
    OpenMain();
    MDirPtr map02 = FindMasterDir(MasterDir, "MAP02");
    ASSERT_NE(map02, nullptr);
    // Level lumps have the same names in each level, so the starting point decides which one is
    // found: from MAP02 it is MAP02's THINGS, from the head of the list MAP01's.
    EXPECT_EQ(FindMasterDir(map02, "THINGS"), map02->next);
    EXPECT_EQ(FindMasterDir(MasterDir, "THINGS"), FindMasterDir(MasterDir, "MAP01")->next);
    MDirPtr texture = FindMasterDir(MasterDir, "TEXTURE1");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(Name(texture), "TEXTURE1");
    // The start of a longer name is no match, and neither is another case. Callers have to pass
    // the exact upper-case name.
    EXPECT_EQ(FindMasterDir(MasterDir, "TEXTURE"), nullptr);
    EXPECT_EQ(FindMasterDir(MasterDir, "things"), nullptr);
    EXPECT_EQ(FindMasterDir(MasterDir, "MAP06"), nullptr);
}

TEST_F(WadTest, LevelPatchReplacesTheMarkerAndItsTenLumpsInPlace)
{
    OpenMain();
    TestWad patch;
    patch.entries = LevelEntries(5, 200, 60);
    WriteWad("P5.WAD", patch);
    std::string printed = Printed([] { OpenPatchWad("P5.WAD"); });
    EXPECT_EQ(printed, "Loading patch WAD file: P5.WAD...\n   [Updating level MAP05]\n");

    std::vector<MDirPtr> master = Master();
    // The count stays at 58 because the level's entries are taken over where they stand and
    // nothing is appended.
    ASSERT_EQ(master.size(), SmallIwadEntries);
    WadPtr p5 = WadFileList->next;
    ASSERT_NE(p5, nullptr);
    MDirPtr map05 = FindMasterDir(MasterDir, "MAP05");
    int replaced = 0;
    for (MDirPtr m : master)
        replaced += m->wadfile == p5;
    // The marker and its ten lumps, and no entry beyond them.
    EXPECT_EQ(replaced, 11);
    MDirPtr m = map05;
    for (const TestEntry& entry : patch.entries) {
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->wadfile, p5);
        EXPECT_EQ(Name(m), entry.name);
        EXPECT_EQ(Data(m), entry.data);
        m = m->next;
    }
    // The walk has gone past the level's last lump, so the next entry must still be the main
    // WAD's.
    EXPECT_EQ(Name(m), "TEXTURE1");
    EXPECT_EQ(m->wadfile, WadFileList);
}

TEST_F(WadTest, LevelPatchWithLumpsMissingIsNotUnderstandable)
{
    TestWad patch;
    // A level lump after the marker makes this a level, and the main WAD already has MAP05, so the
    // full set of ten is expected. The third lump turns out to be DSPISTOL and the program stops.
    // A level new to the main WAD may be incomplete, as the MAP34 test shows.
    patch.entries = {{"MAP05", ""}, {"THINGS", "1234567890"}, {"LINEDEFS", "12345678901234"}, {"DSPISTOL", "x"}};
    WriteWad("P5.WAD", patch);
    // The error ends the process, so both openings run in a child whose exit code and output can
    // be examined.
    ChildRun run = RunInChild([] {
        OpenMainWad("MAIN.WAD");
        OpenPatchWad("P5.WAD");
    });
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_EQ(run.output,
              "\nLoading main WAD file: MAIN.WAD...\n"
              "Loading patch WAD file: P5.WAD...\n"
              "   [Updating level MAP05]\n"
              "\nProgram Error: *** P5.WAD\" is not an understandable PWAD file (error with DSPISTOL) ***\n");
}

// A main WAD level without some of its lumps (no node lumps in MAP03, no
// BLOCKMAP at the end of the file's last level, MAP05) takes a patch's whole
// level: the lumps it lacks are inserted in their places, so the level reads
// as marker and ten lumps, all the patch's, and the next level stays as it was.
TEST_F(WadTest, ALevelPatchFillsInTheLumpsTheMainWadsLevelLacks)
{
    TestWad main = SmallIwad();
    // Cuts off TEXTURE1 and DSPISTOL as well, so MAP05 ends the directory and its missing lump has
    // to be added at the very end of the list.
    main.entries.resize(main.entries.size() - 3);  // MAP05's BLOCKMAP is the last entry
    // PLAYPAL and two levels of 11 entries come first, so MAP03's marker has index 23.
    const size_t map03 = 1 + 2 * 11;
    // The end of the range is exclusive: this removes the fifth, sixth and seventh lump after the
    // marker, a gap in the middle of a level.
    main.entries.erase(main.entries.begin() + map03 + 5, main.entries.begin() + map03 + 8);
    WriteWad("MAIN.WAD", main);
    TestWad patch;
    for (int map : {3, 5})
        for (const TestEntry& entry : LevelEntries(map, static_cast<uint8_t>(map), 4))
            patch.entries.push_back(entry);
    WriteWad("P.WAD", patch);
    OpenMain();
    Printed([] { OpenPatchWad("P.WAD"); });
    const std::vector<MDirPtr> master = Master();
    // The cut-down main WAD has 58 - 3 - 3 = 52 entries. The patch inserts the four missing lumps,
    // which makes PLAYPAL and five complete levels, 56.
    ASSERT_EQ(master.size(), 1 + 5 * 11u);
    for (int map : {3, 5}) {
        // Index of the level's marker once the gaps are filled: 23 for MAP03 and 45 for MAP05.
        const size_t at = 1 + 11 * static_cast<size_t>(map - 1);
        const std::vector<TestEntry> expected = LevelEntries(map, static_cast<uint8_t>(map), 4);
        for (size_t n = 0; n < 11; n++) {
            EXPECT_EQ(Name(master[at + n]), expected[n].name) << map << " " << n;
            EXPECT_EQ(master[at + n]->wadfile->filename, std::string("P.WAD")) << expected[n].name;
            EXPECT_EQ(Data(master[at + n]), expected[n].data) << expected[n].name;
        }
    }
    // MAP04 comes directly after the lumps inserted into MAP03, so one lump too many or too few
    // would shift it away from index 34.
    EXPECT_EQ(Name(master[1 + 3 * 11]), "MAP04");
    EXPECT_EQ(master[1 + 3 * 11]->wadfile, WadFileList);
}

TEST_F(WadTest, PatchEntriesOutsideALevelAreMatchedByName)
{
    OpenMain();
    TestWad patch;
    // MAP07 is followed by no level lump: an empty entry of its own, not a level.
    patch.entries = {{"THINGS", "new things"}, {"DSNEW", "sound"}, {"LINEDEFS", "new lines"}, {"MAP07", ""},
                     {"ABCDEFGH", "eight"}, {"PLAYPAL", "palette"}};
    WriteWad("PATCH.WAD", patch);
    std::string printed = Printed([] { OpenPatchWad("PATCH.WAD"); });
    EXPECT_EQ(printed,
              "Loading patch WAD file: PATCH.WAD...\n"
              "   [Updating entry THINGS]\n"
              "   [Adding new entry DSNEW]\n"
              "   [Updating entry LINEDEFS]\n"
              "   [Adding new entry MAP07]\n"
              "   [Adding new entry ABCDEFGH]\n"
              "   [Updating entry PLAYPAL]\n");
    std::vector<MDirPtr> master = Master();
    // Three names are new (DSNEW, MAP07 and ABCDEFGH), while the other three replace entries in
    // place.
    ASSERT_EQ(master.size(), SmallIwadEntries + 3);
    MDirPtr map01 = FindMasterDir(MasterDir, "MAP01");
    // A level lump outside a level replaces the first entry of that name in the whole directory,
    // which is MAP01's. MAP02's THINGS, checked below, stays with the main WAD.
    EXPECT_EQ(Data(map01->next), "new things");
    EXPECT_EQ(Data(map01->next->next), "new lines");
    MDirPtr map02things = FindMasterDir(FindMasterDir(MasterDir, "MAP02"), "THINGS");
    EXPECT_EQ(map02things->wadfile, WadFileList);
    EXPECT_EQ(Data(master[0]), "palette");
    // New entries go to the end in the patch's order.
    EXPECT_EQ(Name(master[SmallIwadEntries]), "DSNEW");
    EXPECT_EQ(Name(master[SmallIwadEntries + 1]), "MAP07");
    EXPECT_EQ(Name(master[SmallIwadEntries + 2]), "ABCDEFGH");
    // Eight characters fill the name field completely, and the lookup must still find the entry.
    EXPECT_EQ(FindMasterDir(MasterDir, "ABCDEFGH"), master[SmallIwadEntries + 2]);
    EXPECT_EQ(Data(FindMasterDir(MasterDir, "ABCDEFGH")), "eight");
}

// A level the main WAD lacks gets a marker of its own at the end, followed by
// the ten level lumps in the game's order: those the patch has (in any order),
// empty ones for the rest. MAP01 keeps the main WAD's lumps, and a main WAD
// built afterwards holds the new levels separately.
TEST_F(WadTest, ANewLevelGetsItsOwnMarkerAndLumpsAndLeavesTheOthersAlone)
{
    OpenMain();
    // Kept so that the loop below can compare pointers: the old entries must be the same objects
    // in the same places, not just equal ones.
    const std::vector<MDirPtr> before = Master();
    TestWad patch;
    patch.entries = LevelEntries(33, 120, 20);
    // Five of the ten lumps, with VERTEXES ahead of THINGS, so both the sorting and the filling in
    // of missing lumps are needed.
    std::vector<TestEntry> partial = {{"MAP34", ""},
                                      {"VERTEXES", PatternBytes(8, 1)},
                                      {"THINGS", PatternBytes(10, 2)},
                                      {"LINEDEFS", PatternBytes(14, 3)},
                                      {"SIDEDEFS", PatternBytes(30, 4)},
                                      {"SECTORS", PatternBytes(26, 5)},
                                      {"DSNEW", "sound"}};
    patch.entries.insert(patch.entries.end(), partial.begin(), partial.end());
    WriteWad("NEWMAPS.WAD", patch);
    std::string printed = Printed([] { OpenPatchWad("NEWMAPS.WAD"); });
    EXPECT_EQ(printed,
              "Loading patch WAD file: NEWMAPS.WAD...\n"
              "   [Adding new level MAP33]\n"
              "   [Adding new level MAP34]\n"
              "   [Adding new entry DSNEW]\n");

    std::vector<MDirPtr> master = Master();
    // Two levels of 11 entries and DSNEW: 22 + 1 = 23.
    ASSERT_EQ(master.size(), SmallIwadEntries + 23);
    TestWad main = SmallIwad();
    for (size_t n = 0; n < SmallIwadEntries; n++) {
        EXPECT_EQ(master[n], before[n]);
        EXPECT_EQ(master[n]->wadfile, WadFileList) << Name(master[n]);
        EXPECT_EQ(Data(master[n]), main.entries[n].data) << Name(master[n]);
    }
    // The expected new entries: MAP33 as in the patch; MAP34 in the game's order.
    std::vector<TestEntry> added(patch.entries.begin(), patch.entries.begin() + 11);
    added.push_back({"MAP34", ""});
    // Goes through the lump names in the game's order and takes the data from the patch. A lump
    // the patch lacks keeps the empty string and so becomes an entry of size 0.
    for (const char* lump : LevelLumpNames) {
        std::string data;
        for (const TestEntry& e : partial)
            if (e.name == lump)
                data = e.data;
        added.push_back({lump, data});
    }
    added.push_back({"DSNEW", "sound"});
    for (size_t n = 0; n < added.size(); n++) {
        MDirPtr m = master[SmallIwadEntries + n];
        EXPECT_EQ(Name(m), added[n].name) << n;
        EXPECT_EQ(Data(m), added[n].data) << n << " " << added[n].name;
        // The empty lumps that fill up MAP34 belong to the patch file as well, although it has no
        // such entries.
        EXPECT_EQ(m->wadfile, WadFileList->next);
    }

    Printed([] { BuildNewMainWad("NEW.WAD", 0); });
    // Checks the bytes on disk and not the list in memory, so a wrong offset or size written to
    // the new file would be noticed.
    ReadBackWad built = ReadWadImage(ReadFileBytes("NEW.WAD"));
    ASSERT_EQ(built.entries.size(), SmallIwadEntries + added.size());
    for (size_t n = 0; n < built.entries.size(); n++) {
        // The first 58 entries come from the main WAD and the rest, counted from 0 again, from the
        // patch.
        const TestEntry& expected = n < SmallIwadEntries ? main.entries[n] : added[n - SmallIwadEntries];
        EXPECT_EQ(built.entries[n].name, expected.name) << n;
        EXPECT_EQ(built.entries[n].data, expected.data) << n << " " << expected.name;
    }
}

// A new level marker whose level lumps repeat one (a second THINGS) ends its
// run there: the second THINGS is matched by name, as any entry outside a level.
TEST_F(WadTest, ARepeatedLumpEndsANewLevel)
{
    OpenMain();
    TestWad patch;
    // The first THINGS goes to MAP40. The second finds that place taken, ends the level and
    // replaces the first THINGS in the directory, which is MAP01's.
    patch.entries = {{"MAP40", ""}, {"THINGS", "mine"}, {"THINGS", "first level's"}};
    WriteWad("REPEAT.WAD", patch);
    std::string printed = Printed([] { OpenPatchWad("REPEAT.WAD"); });
    EXPECT_EQ(printed,
              "Loading patch WAD file: REPEAT.WAD...\n"
              "   [Adding new level MAP40]\n"
              "   [Updating entry THINGS]\n");
    EXPECT_EQ(Data(FindMasterDir(MasterDir, "MAP40")->next), "mine");
    EXPECT_EQ(Data(FindMasterDir(MasterDir, "MAP01")->next), "first level's");
    // The patch gives only one lump, yet the level gets its marker and all ten, nine of them
    // empty.
    EXPECT_EQ(Master().size(), SmallIwadEntries + 11);
}

TEST_F(WadTest, SecondPatchOfALevelTakesOverAndTheFirstIsClosed)
{
    OpenMain();
    TestWad first, second;
    // The two versions differ in their contents, so the data checks below can tell which patch an
    // entry reads from.
    first.entries = LevelEntries(1, 50, 8);
    second.entries = LevelEntries(1, 90, 12);
    WriteWad("FIRST.WAD", first);
    WriteWad("SECOND.WAD", second);
    Printed([] {
        OpenPatchWad("FIRST.WAD");
        OpenPatchWad("SECOND.WAD");
    });
    // Replacing a file's last entry does not close the file. The first patch stays in the list,
    // unused, until CloseUnusedWadFiles runs.
    ASSERT_EQ(WadCount(), 3);
    WadPtr secondWad = WadFileList->next->next;
    MDirPtr m = FindMasterDir(MasterDir, "MAP01");
    for (const TestEntry& entry : second.entries) {
        EXPECT_EQ(m->wadfile, secondWad);
        EXPECT_EQ(Data(m), entry.data);
        m = m->next;
    }
    CloseUnusedWadFiles();
    // The first patch stood in the middle of the list, so its removal has to join the main WAD to
    // the second patch.
    ASSERT_EQ(WadCount(), 2);
    EXPECT_STREQ(WadFileList->filename, "MAIN.WAD");
    EXPECT_STREQ(WadFileList->next->filename, "SECOND.WAD");
}

// A missing patch leaves the program running, so this test needs no child process. A missing main
// WAD ends the program, as a later test shows.
TEST_F(WadTest, MissingPatchIsOnlyAWarning)
{
    OpenMain();
    std::string printed = Printed([] { OpenPatchWad("NOTHERE.WAD"); });
    EXPECT_EQ(printed, "Warning: patch WAD file \"NOTHERE.WAD\" doesn't exist.  Ignored.\n");
    // Nothing may be left in the file list for the patch that was not found.
    EXPECT_EQ(WadCount(), 1);
    EXPECT_EQ(Master().size(), SmallIwadEntries);
}

TEST_F(WadTest, ReopeningAPatchReadsItsDirectoryAfresh)
{
    OpenMain();
    TestWad patch;
    patch.entries = {{"DSNEW", "first"}};
    WriteWad("PATCH.WAD", patch);
    // Being static, the array can be used in lambdas that capture nothing, and both calls pass the
    // same pointer.
    static const char name[] = "PATCH.WAD";
    Printed([] { OpenPatchWad(name); });
    patch.entries = {{"DSNEW", "second version"}, {"DSOTHER", "more"}};
    // Rewrites the file while the program still has it open from the first call.
    WriteWad("PATCH.WAD", patch);
    std::string printed = Printed([] { OpenPatchWad(name); });
    EXPECT_EQ(printed, "Loading patch WAD file: PATCH.WAD...\n   [Updating entry DSNEW]\n   [Adding new entry DSOTHER]\n");
    // The second opening takes the place of the first in the file list: main WAD and one patch.
    EXPECT_EQ(WadCount(), 2);
    // The old directory had one entry. A 2 shows that it was read again and not reused.
    EXPECT_EQ(WadFileList->next->dirsize, 2);
    // The new version has another length and another place in the file, so an entry with its old
    // offset or size would give the wrong bytes.
    EXPECT_EQ(Data(FindMasterDir(MasterDir, "DSNEW")), "second version");
    EXPECT_EQ(Data(FindMasterDir(MasterDir, "DSOTHER")), "more");
}

TEST_F(WadTest, UnusedFilesAreClosedAndUsedOnesKept)
{
    OpenMain();
    TestWad a, b;
    // The only entry of A.WAD is replaced by B.WAD, which leaves A with no entry in the master
    // directory.
    a.entries = {{"PLAYPAL", "a"}};
    b.entries = {{"PLAYPAL", "b"}, {"DSNEW", "kept"}};
    WriteWad("A.WAD", a);
    WriteWad("B.WAD", b);
    Printed([] {
        OpenPatchWad("A.WAD");
        OpenPatchWad("B.WAD");
    });
    // Afterwards the data must still be readable from B, so closing A may not disturb the files
    // that stay open.
    CloseUnusedWadFiles();
    ASSERT_EQ(WadCount(), 2);
    EXPECT_STREQ(WadFileList->next->filename, "B.WAD");
    EXPECT_EQ(Data(Master()[0]), "b");
}

TEST_F(WadTest, ADirectoryOfFiveThousandEntriesOpens)
{
    TestWad big;
    big.type = "IWAD";
    // A main WAD is refused unless it has a MAP01.
    big.entries.push_back({"MAP01", ""});
    // Starts at 1 because the marker has index 0, so entry n is named E followed by n and holds
    // that number as text.
    for (int n = 1; n < 5000; n++)
        big.entries.push_back({"E" + std::to_string(n), std::to_string(n)});
    WriteWad("BIG.WAD", big);
    Printed([] { OpenMainWad("BIG.WAD"); });
    std::vector<MDirPtr> master = Master();
    ASSERT_EQ(master.size(), 5000u);
    EXPECT_EQ(WadFileList->dirsize, 5000);
    EXPECT_EQ(Name(master[4999]), "E4999");
    EXPECT_EQ(Data(master[4999]), "4999");
}

TEST_F(WadTest, ZeroLengthEntriesMayStartAnywhere)
{
    TestWad main = SmallIwad();
    // An entry of size 0 has no bytes to lie outside the file, so an offset inside the header or
    // far past the end is accepted. A negative offset is still refused, even for an empty marker,
    // as the damaged cases show.
    main.entries[1].start = 0;          // MAP01
    main.entries[12].start = 99999999;  // MAP02, far past the end
    WriteWad("MAIN.WAD", main);
    OpenMain();
    EXPECT_EQ(Master().size(), SmallIwadEntries);
    // The odd offset is kept as it was read and not corrected.
    EXPECT_EQ(FindMasterDir(MasterDir, "MAP02")->dir.start, 99999999);
}

TEST_F(WadTest, ExistsFindsNamesIgnoringCase)
{
    EXPECT_EQ(Exists("MAIN.WAD"), 1);
    // File names ignore case here, unlike entry names in FindMasterDir.
    EXPECT_EQ(Exists("main.wad"), 1);
    EXPECT_EQ(Exists("MISSING.WAD"), 0);
}

// A damaged or wrong file, how it is opened, and how the program ends.
struct DamagedCase {
    const char* what;
    // Builds the file contents when the case runs. Most cases change one field of the small WAD,
    // so only one check can refuse it.
    std::function<TestWad()> make;
    // Opens X.WAD as a patch, after an intact main WAD, and not as the main WAD itself.
    bool asPatch;
    int exitCode;
    std::string tail;  // the end of what the program printed
};

// The same contents with another type, so the type alone decides whether the file is accepted.
TestWad SmallPwad()
{
    TestWad wad = SmallIwad();
    wad.type = "PWAD";
    return wad;
}

// Reads the offset from a generated image, so the expected messages follow when the small WAD
// changes.
int32_t SmallDirStart()
{
    return ReadWadImage(WadImage(SmallIwad())).dirstart;
}

// The frame the program puts around a fatal message. The case without MAP01 does not use it: it
// ends with a plain text and exit code 1.
std::string Fatal(const std::string& message)
{
    return "\nProgram Error: *** " + message + " ***\n";
}

std::vector<DamagedCase> DamagedCases()
{
    const std::string dirstart = std::to_string(SmallDirStart());
    // The limits sit close to the valid values. A header has 12 bytes, so 11 is one too few, and a
    // directory moved by one byte ends one byte past the file. With 16 bytes per directory entry,
    // a count of 0x7FFFFFFF gives a size beyond 32 bits, so the check must not calculate in 32
    // bits. Negative counts, offsets and sizes are refused separately, since a comparison with the
    // file's end alone would let them through.
    return {
        {"shorter than the header", [] { TestWad w = SmallIwad(); w.truncate = 11; return w; }, false, 5,
         Fatal("\"X.WAD\" is not a valid WAD file")},
        {"empty file", [] { TestWad w = SmallIwad(); w.truncate = 0; return w; }, true, 5,
         Fatal("\"X.WAD\" is not a valid WAD file")},
        {"not a WAD", [] { TestWad w = SmallIwad(); w.type = "JUNK"; return w; }, false, 5,
         Fatal("\"X.WAD\" is not a valid WAD file")},
        {"truncated directory", [] { TestWad w = SmallIwad(); w.truncate = 2000; return w; }, false, 5,
         Fatal("error reading from \"X.WAD\" (its directory of 58 entries at offset " + dirstart +
               " lies outside the file)")},
        {"huge count", [] { TestWad w = SmallIwad(); w.count = 0x7FFFFFFF; return w; }, false, 5,
         Fatal("error reading from \"X.WAD\" (its directory of 2147483647 entries at offset " + dirstart +
               " lies outside the file)")},
        {"negative count", [] { TestWad w = SmallPwad(); w.count = -3; return w; }, true, 5,
         Fatal("error reading from \"X.WAD\" (its directory of -3 entries at offset " + dirstart +
               " lies outside the file)")},
        {"negative offset", [] { TestWad w = SmallIwad(); w.dirstart = -16; return w; }, false, 5,
         Fatal("error reading from \"X.WAD\" (its directory of 58 entries at offset -16 lies outside the file)")},
        {"directory beyond the end", [] { TestWad w = SmallIwad(); w.dirstart = SmallDirStart() + 1; return w; },
         false, 5,
         Fatal("error reading from \"X.WAD\" (its directory of 58 entries at offset " +
               std::to_string(SmallDirStart() + 1) + " lies outside the file)")},
        {"entry beyond the end", [] { TestWad w = SmallIwad(); w.entries[2].size = 100000; return w; }, false, 5,
         Fatal("error reading from \"X.WAD\" (entry 2, \"THINGS\", lies outside the file)")},
        {"entry starting beyond the end", [] { TestWad w = SmallPwad(); w.entries[57].start = 1 << 30; return w; },
         true, 5, Fatal("error reading from \"X.WAD\" (entry 57, \"DSPISTOL\", lies outside the file)")},
        {"negative entry size", [] { TestWad w = SmallIwad(); w.entries[0].size = -1; return w; }, false, 5,
         Fatal("error reading from \"X.WAD\" (entry 0, \"PLAYPAL\", lies outside the file)")},
        {"negative entry start", [] { TestWad w = SmallIwad(); w.entries[1].start = -1; return w; }, false, 5,
         Fatal("error reading from \"X.WAD\" (entry 1, \"MAP01\", lies outside the file)")},
        {"IWAD as a patch", [] { return SmallIwad(); }, true, 5, Fatal("\"X.WAD\" is not a patch WAD file")},
        {"PWAD as the main WAD", [] { return SmallPwad(); }, false, 5, Fatal("\"X.WAD\" is not the main WAD file")},
        {"main WAD without MAP01",
         [] {
             TestWad w = SmallIwad();
             // Removes MAP01's marker and its ten lumps, entries 1 to 11. The file stays well
             // formed, so it passes the structural checks and fails only in the search for MAP01.
             w.entries.erase(w.entries.begin() + 1, w.entries.begin() + 12);
             return w;
         },
         false, 1, "\nLoading main WAD file: X.WAD...\n\nDooM ][ WAD File not found!\n"},
    };
}

TEST_F(WadTest, DamagedAndWrongFilesStopTheProgram)
{
    for (const DamagedCase& c : DamagedCases()) {
        // Each case overwrites X.WAD, and MAIN.WAD stays intact for the cases opened as a patch.
        WriteWad("X.WAD", c.make());
        bool asPatch = c.asPatch;
        ChildRun run = RunInChild([asPatch] {
            if (asPatch) {
                // A patch is merged into the master directory, so the main WAD has to be opened
                // first.
                OpenMainWad("MAIN.WAD");
                OpenPatchWad("X.WAD");
            } else {
                OpenMainWad("X.WAD");
            }
        });
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what;
        // With shorter output the subtraction below would wrap around to a huge position and
        // substr would throw.
        ASSERT_GE(run.output.size(), c.tail.size()) << c.what << ": " << run.output;
        // Only the end is compared, because loading messages come before the error.
        EXPECT_EQ(run.output.substr(run.output.size() - c.tail.size()), c.tail) << c.what;
    }
}

TEST_F(WadTest, MissingMainWadCannotBeOpened)
{
    // The loading line is printed before the file is opened, so it appears even for a file that
    // does not exist.
    ChildRun run = RunInChild([] { OpenMainWad("NOFILE.WAD"); });
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_EQ(run.output, "\nLoading main WAD file: NOFILE.WAD...\n" + Fatal("error opening \"NOFILE.WAD\""));
}

TEST_F(WadTest, ReadingPastTheEndIsFatal)
{
    OpenMain();
    MDirPtr pistol = FindMasterDir(MasterDir, "DSPISTOL");
    // The main WAD was opened by the parent, and the child works with that directory and file.
    ChildRun run = RunInChild([pistol] {
        // Larger than the read, so running out of file is the only thing that can go wrong.
        std::string buffer(100000, '\0');
        BasicWadSeek(pistol->wadfile, pistol->dir.start);
        BasicWadRead(pistol->wadfile, buffer.data(), 70000);
    });
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_EQ(run.output, Fatal("error reading from \"MAIN.WAD\""));
}

TEST_F(WadTest, ReadsAreNotLimitedTo64K)
{
    TestWad big;
    big.type = "IWAD";
    // 200000 does not fit in 16 bits, and Data asks for all of it in one read.
    big.entries = {{"MAP01", ""}, {"HUGE", PatternBytes(200000, 9)}};
    WriteWad("BIG.WAD", big);
    Printed([] { OpenMainWad("BIG.WAD"); });
    EXPECT_EQ(Data(FindMasterDir(MasterDir, "HUGE")), PatternBytes(200000, 9));
}

TEST_F(WadTest, WriteBytesAndCopyBytesMoveEveryByte)
{
    // An odd length above 64K, so it is no whole number of blocks for a block size that is a power
    // of two and the last piece is a partial one.
    std::string data = PatternBytes(100003, 4);
    FILE* out = std::fopen("OUT.BIN", "wb");
    WriteBytes(out, data.data(), static_cast<int32_t>(data.size()));
    // Closing writes out what is still buffered. Reading the file back before that could miss its
    // end.
    std::fclose(out);
    EXPECT_EQ(ReadFileBytes("OUT.BIN"), data);

    FILE* in = std::fopen("OUT.BIN", "rb");
    FILE* copy = std::fopen("COPY.BIN", "wb");
    // CopyBytes starts at the source's current position, so the copy must begin at byte 3 and not
    // at the start of the file.
    std::fseek(in, 3, SEEK_SET);
    CopyBytes(copy, in, 70000);
    std::fclose(in);
    std::fclose(copy);
    EXPECT_EQ(ReadFileBytes("COPY.BIN"), data.substr(3, 70000));
}

TEST_F(WadTest, ShortCopiesAndWritesAreFatal)
{
    WriteFileBytes("SHORT.BIN", std::string(100, 'x'));
    ChildRun shortRead = RunInChild([] {
        FILE* in = std::fopen("SHORT.BIN", "rb");
        FILE* out = std::fopen("OUT.BIN", "wb");
        // One byte more than the file holds: a partly successful read still counts as an error.
        CopyBytes(out, in, 101);
    });
    EXPECT_EQ(shortRead.exitCode, 5);
    EXPECT_EQ(shortRead.output, Fatal("error reading from file"));

    ChildRun shortWrite = RunInChild([] {
        FILE* in = std::fopen("SHORT.BIN", "rb");
        // A stream opened for reading refuses writes, which makes the copy fail on its output side
        // while its input has all 100 bytes.
        FILE* readOnly = std::fopen("SHORT.BIN", "rb");
        CopyBytes(readOnly, in, 100);
    });
    EXPECT_EQ(shortWrite.exitCode, 5);
    EXPECT_EQ(shortWrite.output, Fatal("error writing to file"));

    ChildRun write = RunInChild([] {
        FILE* readOnly = std::fopen("SHORT.BIN", "rb");
        WriteBytes(readOnly, "abc", 3);
        std::fflush(readOnly);
    });
    EXPECT_EQ(write.exitCode, 5);
    EXPECT_EQ(write.output, Fatal("error writing to file"));
}

// Runs against a full-size public WAD and without the fixture, so it captures the output and
// closes the files itself.
TEST(FreedoomWadTest, OpensWithEveryEntry)
{
    testing::internal::CaptureStdout();
    OpenMainWad(FreedoomPath);
    // Pushes buffered text out before the captured output is collected.
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("\nLoading main WAD file: ") + FreedoomPath + "...\n");
    int count = 0;
    for (MDirPtr m = MasterDir; m != nullptr; m = m->next)
        count++;
    // Tied to the WAD found at FreedoomPath: a file with another number of entries needs another
    // number here.
    EXPECT_EQ(count, 3649);
    EXPECT_NE(FindMasterDir(MasterDir, "MAP32"), nullptr);
    EXPECT_NE(FindMasterDir(MasterDir, "PLAYPAL"), nullptr);
    // Has to leave both lists null, since they are global and a later test in the same process
    // would otherwise start with this WAD loaded.
    CloseWadFiles();
    EXPECT_EQ(MasterDir, nullptr);
    EXPECT_EQ(WadFileList, nullptr);
}

}  // namespace
