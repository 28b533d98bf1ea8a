// Where a save goes, with files on disk: the real name of a file written over,
// its backup (named after its own case, never an open file), the temporary file
// that replaces the level's own source only once the save is complete, files
// whose other entries could stay nowhere, and files that cannot be created.
// After every save each file of the directory is checked byte for byte.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "keys.h"
#include "kro_run.h"
#include "level_builder.h"
#include "levels.h"
#include "memory.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "wads.h"
#include "wadwriter.h"

namespace {

using Files = std::map<std::string, std::string>;

class SaveTargetTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir = MakeScratchDir();
        ASSERT_TRUE(GetCurrentDir(cwd, sizeof cwd));
        ASSERT_TRUE(ChangeDir(dir.c_str()));
        savedExpert = Expert;
        Expert = 1;
        WriteWad("MAIN.WAD", SmallIwad());
        BuildTwoRooms();
        // What saving this level writes, wherever it goes.
        ASSERT_EQ(mkdir("ref", 0755), 0);
        Reopen();
        ASSERT_EQ(Save("ref/MAP01.WAD"), 1);
        saved = ReadFileBytes("ref/MAP01.WAD");
        std::filesystem::remove_all("ref");
        Reopen();
    }
    void TearDown() override
    {
        Level = nullptr;
        CloseWadFiles();
        ClearLevel();
        ClearScript();
        Expert = savedExpert;
        ChangeDir(cwd);
    }
    // Only the main WAD open, the level MAP01 of it.
    void Reopen(const std::vector<const char*>& patches = {})
    {
        Level = nullptr;
        CloseWadFiles();
        std::fflush(stdout);
        OpenMainWad("MAIN.WAD");
        for (const char* patch : patches)
            OpenPatchWad(patch);
        CloseUnusedWadFiles();
        Level = FindMasterDir(MasterDir, "MAP01");
    }
    Bool Save(const char* name)
    {
        MadeChanges = 1;
        MadeMapChanges = 1;
        return SaveLevelData(name);
    }
    static std::vector<std::string> OpenNames()
    {
        std::vector<std::string> names;
        for (WadPtr wad = WadFileList; wad != nullptr; wad = wad->next)
            names.push_back(wad->filename);
        return names;
    }
    // The bytes of the master entry that follows `marker` by `position`.
    static std::string MasterData(const char* marker, int position)
    {
        MDirPtr m = FindMasterDir(MasterDir, marker);
        for (int n = 0; n < position && m != nullptr; n++)
            m = m->next;
        if (m == nullptr)
            return "(none)";
        std::string bytes(static_cast<size_t>(m->dir.size), '\0');
        BasicWadSeek(m->wadfile, m->dir.start);
        BasicWadRead(m->wadfile, bytes.data(), m->dir.size);
        return bytes;
    }

    std::string dir;
    char cwd[4096] = "";
    Bool savedExpert = 0;
    std::string saved;
};

std::string PatchOf(const std::vector<TestEntry>& entries)
{
    TestWad wad;
    wad.entries = entries;
    return WadImage(wad);
}

std::vector<TestEntry> Concat(std::initializer_list<std::vector<TestEntry>> parts)
{
    std::vector<TestEntry> all;
    for (const std::vector<TestEntry>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Each case: the files before, the patches opened, the name typed, and what
// the directory then holds (the new file, the old one under its backup name).
TEST_F(SaveTargetTest, TheSavedFileTakesTheRealNameAndTheOldOneItsBackup)
{
    const std::string level = PatchOf(LevelEntries(1, 40, 6));
    const std::string older = "an older backup";
    ASSERT_EQ(mkdir("SUB.D", 0755), 0);
    struct TargetCase {
        const char* what;
        Files before;
        std::vector<const char*> patches;
        const char* typed;
        Files after;  // besides MAIN.WAD; "saved" stands for the saved level
        std::vector<std::string> open;
    };
    const std::string S = "saved";
    const std::vector<TargetCase> cases = {
        {"a new name takes the typed case", {}, {}, "NEW.WAD", {{"NEW.WAD", S}}, {"MAIN.WAD", "NEW.WAD"}},
        {"a WAD holding only the level, not open: written over, no backup",
         {{"old.wad", level}},
         {},
         "OLD.WAD",
         {{"old.wad", S}},
         {"MAIN.WAD", "old.wad"}},
        {"a file that is no WAD: written over", {{"NOTES.TXT", "text"}}, {}, "notes.txt", {{"NOTES.TXT", S}},
         {"MAIN.WAD", "NOTES.TXT"}},
        {"an open patch in lower case: its own name, backup in lower case",
         {{"mylevel.wad", level}},
         {"MYLEVEL.WAD"},
         "MYLEVEL.WAD",
         {{"mylevel.wad", S}, {"mylevel.bak", level}},
         {"MAIN.WAD", "mylevel.wad"}},
        {"an extension in mixed case: the backup in upper case",
         {{"MyLevel.Wad", level}},
         {"MyLevel.Wad"},
         "mylevel.wad",
         {{"MyLevel.Wad", S}, {"MyLevel.BAK", level}},
         {"MAIN.WAD", "MyLevel.Wad"}},
        {"a name without an extension, in a directory",
         {{"SUB.D/NOEXT", level}},
         {"SUB.D\\NOEXT"},
         "sub.d\\noext",
         {{"SUB.D/NOEXT", S}, {"SUB.D/NOEXT.BAK", level}},
         {"MAIN.WAD", "SUB.D/NOEXT"}},
        {"an older backup that is not open is replaced",
         {{"KEEP.WAD", level}, {"KEEP.BAK", older}},
         {"KEEP.WAD"},
         "KEEP.WAD",
         {{"KEEP.WAD", S}, {"KEEP.BAK", level}},
         {"MAIN.WAD", "KEEP.WAD"}},
        {"an older backup in another case is the one replaced",
         {{"CASE.WAD", level}, {"case.bak", older}},
         {"CASE.WAD"},
         "CASE.WAD",
         {{"CASE.WAD", S}, {"case.bak", level}},
         {"MAIN.WAD", "CASE.WAD"}},
    };
    for (const TargetCase& c : cases) {
        for (const auto& [name, bytes] : c.before)
            WriteFileBytes(name, bytes);
        Reopen(c.patches);
        Files expected = FilesIn(dir);
        for (const auto& [name, bytes] : c.after)
            expected[name] = bytes == S ? saved : bytes;
        ASSERT_EQ(Save(c.typed), 1) << c.what << ": " << (SaveRefusal ? SaveRefusal : "");
        EXPECT_EQ(FilesIn(dir), expected) << c.what;
        EXPECT_EQ(OpenNames(), c.open) << c.what;
        for (const auto& [name, bytes] : c.after)
            std::remove(name.c_str());
    }
}

TEST_F(SaveTargetTest, AWrittenOverFileKeepsItsPermissionsAndANewOneGetsTheUsualOnes)
{
    WriteFileBytes("NOTES.TXT", "text");
    ASSERT_EQ(chmod("NOTES.TXT", 0640), 0);
    ASSERT_EQ(Save("NOTES.TXT"), 1);
    ASSERT_EQ(Save("FRESH.WAD"), 1);
    const mode_t mask = umask(0);
    umask(mask);
    struct stat st {};
    ASSERT_EQ(stat("NOTES.TXT", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ASSERT_EQ(stat("FRESH.WAD", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
}

// MULTI.WAD holds MAP01, MAP02 and three other entries. The first save keeps it
// as MULTI.BAK, from which MAP02 is read from then on; the second save must not
// rename over MULTI.BAK: MULTI.WAD (holding only the level now) is replaced.
TEST_F(SaveTargetTest, TwoSavesIntoAFileWithOtherLevelsKeepThemInTheBackup)
{
    const std::vector<TestEntry> map02 = LevelEntries(2, 60, 8);
    const std::string multi = PatchOf(
        Concat({LevelEntries(1, 50, 8), map02, {{"DSNEW", "sound"}, {"MAPINFO", "text"}, {"MAP09", ""}}}));
    WriteFileBytes("MULTI.WAD", multi);
    Reopen({"MULTI.WAD"});
    Files expected = FilesIn(dir);
    expected["MULTI.WAD"] = saved;
    expected["MULTI.BAK"] = multi;
    for (int round = 1; round <= 2; round++) {
        ASSERT_EQ(Save("MULTI.WAD"), 1) << round << ": " << (SaveRefusal ? SaveRefusal : "");
        EXPECT_EQ(FilesIn(dir), expected) << round;
        EXPECT_EQ(OpenNames(), (std::vector<std::string>{"MAIN.WAD", "MULTI.BAK", "MULTI.WAD"})) << round;
        for (int n = 0; n < 11; n++)
            EXPECT_EQ(MasterData("MAP02", n), map02[static_cast<size_t>(n)].data) << round << " " << n;
        EXPECT_EQ(MasterData("DSNEW", 0), "sound");
        EXPECT_EQ(FindMasterDir(MasterDir, "MAP01")->wadfile, WadFileList->next->next);
    }
}

// The level read from TWO.BAK is saved into TWO.BAK: the new file is written
// beside it while the old lumps are still read from it, and takes its place
// at the end. Its backup name is its own, so no backup is made.
TEST_F(SaveTargetTest, TheLevelsOwnSourceIsReplacedOnlyAfterTheWholeSave)
{
    // TWO.BAK holds the level as saved, with a REJECT of its own (copied into
    // the new file only if it was read from TWO.BAK while that was written) and
    // 64 bytes before its data, so that the saved file differs from it.
    ReadBackWad level = ReadWadImage(saved);
    std::vector<TestEntry> entries;
    for (const WadRecord& r : level.entries)
        entries.push_back({r.name, r.data});
    ASSERT_EQ(entries[9].name, "REJECT");
    entries[9].data = std::string(entries[9].data.size(), '\x5A');
    std::string padded = PatchOf(entries);
    padded.insert(12, std::string(64, '\xAA'));
    for (size_t n = 0; n < entries.size(); n++) {
        size_t at = padded.size() - 16 * (entries.size() - n);
        uint32_t start = 0;
        std::memcpy(&start, padded.data() + at, 4);
        start += 64;
        std::memcpy(padded.data() + at, &start, 4);
    }
    uint32_t dirstart = 0;
    std::memcpy(&dirstart, padded.data() + 8, 4);
    dirstart += 64;
    std::memcpy(padded.data() + 8, &dirstart, 4);
    WriteFileBytes("TWO.BAK", padded);
    Reopen({"TWO.BAK"});
    ASSERT_EQ(MasterData("MAP01", 9), entries[9].data) << "the padded file reads back";
    // Without a map change every derived lump is copied from TWO.BAK.
    MadeChanges = 1;
    MadeMapChanges = 0;
    Files expected = FilesIn(dir);
    expected["TWO.BAK"] = PatchOf(entries);
    ASSERT_EQ(SaveLevelData("two.bak"), 1) << (SaveRefusal ? SaveRefusal : "");
    EXPECT_EQ(FilesIn(dir), expected);
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"MAIN.WAD", "TWO.BAK"}));
    EXPECT_EQ(MasterData("MAP01", 9), entries[9].data);
}

// What else the file holds could stay nowhere: nothing is written, nothing moves.
TEST_F(SaveTargetTest, AFileWhoseOtherEntriesCouldStayNowhereIsLeftAlone)
{
    const std::string two = PatchOf(Concat({LevelEntries(1, 1, 4), LevelEntries(2, 2, 4)}));
    const std::string multi = PatchOf(Concat({LevelEntries(1, 3, 4), {{"DSNEW", "sound"}}}));
    const std::string used = PatchOf(LevelEntries(3, 4, 4));
    WriteFileBytes("TWO.BAK", two);
    WriteFileBytes("MULTI.WAD", multi);
    WriteFileBytes("MULTI.BAK", used);
    Reopen({"MULTI.BAK"});
    const Files before = FilesIn(dir);
    struct RefusalCase {
        const char* typed;
        const char* refusal;
    };
    const RefusalCase cases[] = {
        {"TWO.BAK", "TWO.BAK also holds MAP02; TWO.BAK is its own backup name, so it would be lost. Choose another "
                    "name."},
        {"MULTI.WAD", "MULTI.WAD also holds 1 other entry; it cannot stay in MULTI.BAK, which is still in use. "
                      "Choose another name."},
    };
    for (const RefusalCase& c : cases) {
        ClearRecordedTones();
        EXPECT_EQ(Save(c.typed), 0) << c.typed;
        ASSERT_NE(SaveRefusal, nullptr);
        EXPECT_STREQ(SaveRefusal, c.refusal);
        EXPECT_EQ(FilesIn(dir), before) << c.typed;
        EXPECT_EQ(MadeChanges, 1);
        EXPECT_EQ(RecordedToneCount(), 1) << "the error beep";
    }
}

// A file that cannot be created is a message (after a key without Expert), and
// the editor keeps the level with its changes.
TEST_F(SaveTargetTest, AFileThatCannotBeCreatedIsRefusedAndTheLevelKept)
{
    Expert = 0;
    WriteFileBytes("NOTES.TXT", "text");
    ASSERT_EQ(mkdir("ADIR", 0755), 0);
    struct OpenCase {
        const char* typed;
        const char* refusal;
    };
    const OpenCase cases[] = {
        {"NODIR/X.WAD", "Unable to open file \"NODIR/X.WAD\" (No such file or directory)"},
        {"NOTES.TXT/X.WAD", "Unable to open file \"NOTES.TXT/X.WAD\" (Not a directory)"},
        {"adir", "Unable to open file \"adir\" (Is a directory)"},
    };
    const Files before = FilesIn(dir);
    MadeChanges = 1;
    MadeMapChanges = 1;
    const LevelCopy level = CopyLevel();
    for (const OpenCase& c : cases) {
        ScriptKey(' ');
        const uint32_t heap = HeapInUse();
        EXPECT_EQ(SaveLevelData(c.typed), 0) << c.typed;
        EXPECT_EQ(HeapInUse(), heap) << c.typed << ": the rebuilt lumps were not released";
        EXPECT_EQ(ScriptEventsLeft(), 0) << "the notice waits for a key";
        ASSERT_NE(SaveRefusal, nullptr);
        EXPECT_STREQ(SaveRefusal, c.refusal);
        EXPECT_TRUE(CopyLevel() == level) << c.typed;
        EXPECT_EQ(FilesIn(dir), before);
        EXPECT_TRUE(std::filesystem::is_empty("ADIR"));
    }
    EXPECT_EQ(OpenNames(), std::vector<std::string>{"MAIN.WAD"});
}

TEST(SaveTargetNames, TheBackupNameFollowsTheNamesOwnCase)
{
    struct NameCase {
        const char* name;
        bool own;
    };
    for (NameCase c : {NameCase{"TWO.BAK", true}, NameCase{"two.bak", true}, NameCase{"x/Two.Bak", true},
                       NameCase{"two.BAK", true}, NameCase{"TWO.WAD", false}, NameCase{"DIR.D/NOEXT", false}})
        EXPECT_EQ(IsOwnBackupName(c.name), c.own) << c.name;
}

}  // namespace
