// Entering the editor offscreen: the level chooser over the master directory,
// the name of the file to save into with the question before a file holding
// more than the level is written over, and EditLevel on Freedoom's levels
// (chosen, named, or created empty).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "edit.h"
#include "keys.h"
#include "editor_screen.h"
#include "gfx.h"
#include "kro_run.h"
#include "levels.h"
#include "memory.h"
#include "wads.h"
#include "wadwriter.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/video.h"

namespace {


void ScriptText(const std::string& text)
{
    for (char c : text)
        ScriptKey(static_cast<uint8_t>(c));
}

bool FileExists(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// ---------------------------------------------------------------------------
// The level chooser over a master directory built in memory.

class LevelChooser : public EditorScreen {
protected:
    void TearDown() override
    {
        MasterDir = nullptr;
        EditorScreen::TearDown();
    }
    // The master directory of these entries, in this order; size 0 for markers.
    void Directory(const std::vector<std::pair<const char*, int32_t>>& entries)
    {
        records.assign(entries.size(), MasterDirectory{});
        for (size_t n = 0; n < entries.size(); n++) {
            records[n].wadfile = &wad;
            records[n].dir.size = entries[n].second;
            std::memcpy(records[n].dir.name, entries[n].first, strnlen(entries[n].first, 8));
            records[n].next = n + 1 < entries.size() ? &records[n + 1] : nullptr;
        }
        MasterDir = records.empty() ? nullptr : &records[0];
    }
    std::vector<MasterDirectory> records;
};

TEST_F(LevelChooser, ChoosesAmongTheMapMarkers)
{
    Directory({{"PLAYPAL", 768}, {"MAP01", 0}, {"THINGS", 10}, {"MAP03", 0}, {"E1M1", 0}, {"map04", 0},
               {"MAP10", 0}, {"MAPINFO", 20}});
    struct ChooseCase {
        int16_t start;
        std::vector<uint16_t> keys;
        int16_t chosen;
    };
    const ChooseCase cases[] = {
        {0, {KEY_ENTER}, 1},
        {-3, {KEY_ENTER}, 1},
        {3, {KEY_ENTER}, 3},
        {10, {KEY_ENTER}, 10},
        {1, {KEY_DOWN, KEY_ENTER}, 3},
        {1, {'m', 'a', 'p', '1', '0', KEY_ENTER}, 10},
        {1, {KEY_ESC}, 0},
        {7, {KEY_ENTER, KEY_ESC}, 0},  // MAP07 is not a level here: Enter beeps
        {1, {'e', '1', 'm', '1', KEY_ENTER, KEY_ESC}, 0},
    };
    for (const ChooseCase& c : cases) {
        for (uint16_t key : c.keys)
            ScriptKey(key);
        int16_t mission = c.start;
        SelectLevel(&mission);
        EXPECT_EQ(mission, c.chosen) << c.start << ", " << c.keys.size() << " keys";
        EXPECT_EQ(ScriptEventsLeft(), 0);
    }
}

TEST_F(LevelChooser, ListsOnlyTheMarkersInDirectoryOrder)
{
    Directory({{"MAP01", 0}, {"THINGS", 10}, {"MAP03", 0}, {"MAPINFO", 30}, {"MAP10", 0}});
    ScriptKey(KEY_ESC);
    int16_t mission = 0;
    SelectLevel(&mission);
    // "Select a mission number:" is 24 long: the box is 12 * 8 + 110 wide and
    // 85 high, centred; the list starts at (x0 + 110, y0 + 30).
    const int16_t x0 = (ScrMaxX - 206) / 2;
    const int16_t y0 = (ScrMaxY - 85) / 2;
    EXPECT_TRUE(ShowsText(x0 + 10, y0 + 8, "Select a mission number:", WHITE, LIGHTGRAY));
    const char* shown[] = {"MAP01", "MAP03", "MAP10"};
    for (int line = 0; line < 3; line++)
        EXPECT_TRUE(ShowsText(x0 + 110, static_cast<int16_t>(y0 + 30 + 10 * line), shown[line], BLACK, LIGHTGRAY))
            << shown[line];
    EXPECT_EQ(CountPixels(x0 + 110, y0 + 60, x0 + 150, y0 + 67, BLACK), 0) << "nothing after MAP10";
}

TEST_F(LevelChooser, WithoutLevelsNothingIsChosenAndNothingAsked)
{
    Directory({{"PLAYPAL", 768}, {"E1M1", 0}, {"MAPINFO", 40}});
    int16_t mission = 4;
    SelectLevel(&mission);
    EXPECT_EQ(mission, 0);
    Directory({});
    mission = 1;
    SelectLevel(&mission);
    EXPECT_EQ(mission, 0);
}

// ---------------------------------------------------------------------------
// The file to save into, with WAD files on disk in a directory of their own.

class SaveFileName : public EditorScreen {
protected:
    void SetUp() override
    {
        EditorScreen::SetUp();
        dir = MakeScratchDir();
        ASSERT_TRUE(GetCurrentDir(cwd, sizeof cwd));
        ASSERT_TRUE(ChangeDir(dir.c_str()));
        WriteWad("MAIN.WAD", SmallIwad());
        OpenMainWad("MAIN.WAD");
    }
    void TearDown() override
    {
        Level = nullptr;
        CloseWadFiles();
        ChangeDir(cwd);
        EditorScreen::TearDown();
    }
    // A patch WAD holding MAP0n, written to `disk` and opened under `name`; the
    // level is loaded from it.
    void OpenLevelPatch(const char* disk, const char* name, int map)
    {
        TestWad patch;
        patch.entries = LevelEntries(map, 77, 30);
        WriteWad(disk, patch);
        OpenPatchWad(name);
        char marker[9];
        snprintf(marker, sizeof marker, "MAP%02d", map);
        Level = FindMasterDir(MasterDir, marker);
    }
    std::string Answer(int16_t mission)
    {
        char* name = GetWadFileName(mission);
        if (name == nullptr)
            return "(cancelled)";
        std::string answer = name;
        FreeMemory(name);
        return answer;
    }
    std::string dir;
    char cwd[4096] = "";
};

TEST_F(SaveFileName, ProposesTheLevelsOwnPatchWadOrMAPnnWAD)
{
    Level = FindMasterDir(MasterDir, "MAP04");
    ScriptKey(KEY_ENTER);
    EXPECT_EQ(Answer(7), "MAP07.WAD") << "a level of the main WAD";
    const int16_t x0 = (ScrMaxX - 26 - 25 * 8) / 2;
    const int16_t y0 = (ScrMaxY - 50) / 2;
    EXPECT_TRUE(ShowsText(x0 + 10, y0 + 8, "Name of the new WAD file:", WHITE, LIGHTGRAY));
    EXPECT_TRUE(ShowsText(x0 + 13, y0 + 31, "MAP07.WAD", WHITE, BLACK));

    OpenLevelPatch("MYLEVEL.WAD", "MYLEVEL.WAD", 2);
    const std::string before = ReadFileBytes("MYLEVEL.WAD");
    ScriptKey(KEY_ENTER);
    EXPECT_EQ(Answer(2), "MYLEVEL.WAD") << "a level of a patch WAD";
    EXPECT_EQ(ReadFileBytes("MYLEVEL.WAD"), before) << "nothing is moved before the save";
    EXPECT_FALSE(FileExists("MYLEVEL.BAK"));

    ScriptKey(KEY_ESC);
    EXPECT_EQ(Answer(2), "(cancelled)");
    ScriptText("OTHER.WAD");
    ScriptKey(KEY_ENTER);
    EXPECT_EQ(Answer(2), "OTHER.WAD") << "typing replaces the proposal";

    // A level read from a ".BAK" file: that file is its own backup name, so it
    // is not proposed.
    for (const char* backup : {"TWO.BAK", "three.bak"}) {
        OpenLevelPatch(backup, backup, 3);
        ScriptKey(KEY_ENTER);
        EXPECT_EQ(Answer(3), "MAP03.WAD") << backup;
        EXPECT_TRUE(ShowsText(x0 + 13, y0 + 31, "MAP03.WAD", WHITE, BLACK));
    }
}

TEST_F(SaveFileName, TheMainWadIsNeverOverwritten)
{
    Level = FindMasterDir(MasterDir, "MAP01");
    // The main WAD by the name it was opened with, and by another name of the
    // same file: each Enter beeps and says why in a notice, which a key closes;
    // then the dialog is back, and Esc leaves it.
    const char* const names[] = {"MAIN.WAD", ".\\main.wad"};
    for (const char* name : names) {
        ScriptText(name);
        ScriptKey(KEY_ENTER);
        ScriptKey(' ');
    }
    ScriptKey(KEY_ESC);
    EXPECT_EQ(Answer(1), "(cancelled)");
    EXPECT_EQ(ScriptEventsLeft(), 0);
    EXPECT_EQ(BeepCount(), 2);
    EXPECT_EQ(ReadFileBytes("MAIN.WAD"), WadImage(SmallIwad()));
    // The last notice, where the dialog drawn over it again leaves it visible:
    // "This is the main WAD file.  You may not overwrite it:" is 53 long.
    const int16_t x = static_cast<int16_t>((ScrMaxX - 22 - 53 * 8) / 2 + 10);
    const int16_t y = static_cast<int16_t>((ScrMaxY - 53) / 2 + 8);
    EXPECT_TRUE(ShowsText(x, y, "This is the", WHITE, LIGHTGRAY));
    EXPECT_TRUE(ShowsText(x, static_cast<int16_t>(y + 10), ".\\MAIN.WAD", WHITE, LIGHTGRAY));
}

// Whether the question box with these two lines is on the screen.
bool ShowsQuestion(const std::string& first, const std::string& second)
{
    const int16_t maxlen = static_cast<int16_t>(std::max({size_t{46}, first.size(), second.size()}));
    const int16_t x0 = static_cast<int16_t>((ScrMaxX - 22 - maxlen * 8) / 2);
    const int16_t y0 = static_cast<int16_t>((ScrMaxY - 53) / 2);
    return ShowsText(x0 + 10, y0 + 8, first, WHITE, LIGHTGRAY) && ShowsText(x0 + 10, y0 + 18, second, WHITE, LIGHTGRAY);
}

// Entries that are not levels: a sound, a text lump whose name begins with
// MAP, and an empty entry that no level lump follows.
std::vector<TestEntry> Others()
{
    return {{"DSNEW", "sound"}, {"MAPINFO", "map MAP01"}, {"MAP09", ""}};
}

std::vector<TestEntry> Concat(std::initializer_list<std::vector<TestEntry>> parts)
{
    std::vector<TestEntry> all;
    for (const std::vector<TestEntry>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Before a file that holds more than the level saved (MAP01 here) is written
// over, the question names what else it holds and where that stays; Y answers
// it, any other key goes back to the file name.
TEST_F(SaveFileName, TheQuestionBeforeAFileThatHoldsMoreSaysWhatItKeeps)
{
    Level = FindMasterDir(MasterDir, "MAP01");
    struct QuestionCase {
        const char* disk;
        std::vector<TestEntry> entries;
        const char* first;
        const char* second;
    };
    const QuestionCase cases[] = {
        {"MULTI.WAD", Concat({LevelEntries(1, 1, 4), LevelEntries(2, 2, 4), Others()}),
         "MULTI.WAD also holds MAP02 and 3 other entries;", "they stay in MULTI.BAK. Overwrite?"},
        {"lower.wad", Concat({LevelEntries(2, 2, 4)}), "lower.wad also holds MAP02;", "it stays in lower.bak. Overwrite?"},
        {"ONE.WAD", Concat({LevelEntries(1, 1, 4), {{"DSNEW", "sound"}}}), "ONE.WAD also holds 1 other entry;",
         "it stays in ONE.BAK. Overwrite?"},
        {"Two.Wad", Concat({LevelEntries(3, 3, 4), LevelEntries(2, 2, 4)}), "Two.Wad also holds MAP03 and MAP02;",
         "they stay in Two.BAK. Overwrite?"},
        {"MANY.WAD",
         Concat({LevelEntries(2, 2, 4), LevelEntries(3, 3, 4), LevelEntries(4, 4, 4), LevelEntries(5, 5, 4),
                 LevelEntries(6, 6, 4), LevelEntries(1, 1, 4)}),
         "MANY.WAD also holds MAP02, MAP03, MAP04, MAP05 and 11 other entries;", "they stay in MANY.BAK. Overwrite?"},
    };
    for (const QuestionCase& c : cases) {
        TestWad wad;
        wad.entries = c.entries;
        WriteWad(c.disk, wad);
        const std::string before = ReadFileBytes(c.disk);
        // No: back to the file name, which Esc leaves.
        ScriptText(c.disk);
        ScriptKey(KEY_ENTER);
        ScriptKey('n');
        ScriptKey(KEY_ESC);
        EXPECT_EQ(Answer(1), "(cancelled)") << c.disk;
        // Yes: the name is the answer.
        ScriptText(c.disk);
        ScriptKey(KEY_ENTER);
        ScriptKey('y');
        std::string upper = c.disk;
        for (char& ch : upper)
            ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(Answer(1), upper) << c.disk;
        EXPECT_EQ(ScriptEventsLeft(), 0) << c.disk;
        EXPECT_TRUE(ShowsQuestion(c.first, c.second)) << c.first << " / " << c.second;
        EXPECT_EQ(ReadFileBytes(c.disk), before) << "the question changes nothing";
    }
}

// A file holding only the level, a file that is no WAD, and a new name are
// taken without a question.
TEST_F(SaveFileName, NoQuestionWhenTheFileHoldsNothingElse)
{
    Level = FindMasterDir(MasterDir, "MAP01");
    TestWad level;
    level.entries = LevelEntries(1, 9, 4);
    WriteWad("SAME.WAD", level);
    WriteFileBytes("NOTES.TXT", "some text");
    for (const char* name : {"SAME.WAD", "NOTES.TXT", "NEW.WAD"}) {
        ScriptText(name);
        ScriptKey(KEY_ENTER);
        EXPECT_EQ(Answer(1), name);
        EXPECT_EQ(ScriptEventsLeft(), 0) << name;
    }
}

// When what the file holds besides the level could stay nowhere (its backup
// name is its own, or the backup is an open WAD file that is still read), the
// save is refused with a beep and a notice, and the file name is asked again.
TEST_F(SaveFileName, AFileWhoseOtherEntriesCouldStayNowhereIsRefused)
{
    Level = FindMasterDir(MasterDir, "MAP01");
    TestWad two;
    two.entries = Concat({LevelEntries(1, 1, 4), LevelEntries(2, 2, 4)});
    WriteWad("TWO.BAK", two);
    TestWad multi;
    multi.entries = Concat({LevelEntries(1, 3, 4), Others()});
    WriteWad("MULTI.WAD", multi);
    OpenLevelPatch("MULTI.BAK", "MULTI.BAK", 3);  // open: MAP03 is read from it
    Level = FindMasterDir(MasterDir, "MAP01");
    struct RefusalCase {
        const char* typed;
        const char* first;
        const char* second;
    };
    const RefusalCase cases[] = {
        {"two.bak", "TWO.BAK also holds MAP02;", "TWO.BAK is its own backup name, so it would be lost. Choose another name."},
        {"multi.wad", "MULTI.WAD also holds 3 other entries;",
         "they cannot stay in MULTI.BAK, which is still in use. Choose another name."},
    };
    for (const RefusalCase& c : cases) {
        const int32_t beeps = BeepCount();
        ScriptText(c.typed);
        ScriptKey(KEY_ENTER);
        ScriptKey(' ');  // the notice
        ScriptKey(KEY_ESC);
        EXPECT_EQ(Answer(1), "(cancelled)") << c.typed;
        EXPECT_EQ(ScriptEventsLeft(), 0) << c.typed;
        EXPECT_EQ(BeepCount(), beeps + 1) << c.typed;
        SaveTarget target;
        PlanSaveTarget(c.typed, &target);
        char first[SavePathSize], second[SavePathSize];
        ASSERT_TRUE(DescribeSaveTarget(&target, first, second, sizeof first));
        EXPECT_STREQ(first, c.first);
        EXPECT_STREQ(second, c.second);
    }
    EXPECT_EQ(ReadFileBytes("TWO.BAK"), WadImage(two));
    EXPECT_EQ(ReadFileBytes("MULTI.WAD"), WadImage(multi));
}

// ---------------------------------------------------------------------------
// EditLevel on Freedoom.

class EditLevelRun : public EditorScreen {
protected:
    void SetUp() override
    {
        EditorScreen::SetUp();
        CloseGraphics();  // EditLevel opens the screen itself
        GfxMode = 0;
        Level = nullptr;
        OpenMainWad(FreedoomPath);
        savedDebug = Debug;
        Debug = 1;
        logfile = tmpfile();
    }
    void TearDown() override
    {
        fclose(logfile);
        logfile = nullptr;
        Debug = savedDebug;
        CloseWadFiles();
        EditorScreen::TearDown();
    }
    std::string Log()
    {
        fflush(logfile);
        rewind(logfile);
        std::string text;
        for (int c = fgetc(logfile); c != EOF; c = fgetc(logfile))
            text += static_cast<char>(c);
        return text;
    }
    void ExpectReleased()
    {
        EXPECT_EQ(GfxMode, 0) << "back on the text screen";
        EXPECT_EQ(Level, nullptr);
        EXPECT_EQ(NumThings, 0);
        EXPECT_EQ(NumLineDefs, 0);
        EXPECT_EQ(NumVertexes, 0);
        EXPECT_EQ(NumWTexture, 0);
        EXPECT_EQ(NumFTexture, 0);
        EXPECT_EQ(ScriptEventsLeft(), 0);
    }
    Bool savedDebug = 0;
};

TEST_F(EditLevelRun, EscInTheChooserReturnsWithNoLevelLoaded)
{
    ScriptKey(KEY_ESC);
    EditLevel(0, 0);
    ExpectReleased();
    EXPECT_EQ(Log().find("Editing"), std::string::npos);
}

TEST_F(EditLevelRun, TheChooserStartsAtMap01)
{
    ScriptKey(KEY_ENTER);  // the chooser's MAP01
    ScriptKey('q');
    EditLevel(0, 0);
    ExpectReleased();
    const std::string log = Log();
    EXPECT_NE(log.find("Editing MAP01...\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Finished editing MAP01...\n"), std::string::npos) << log;
    EXPECT_EQ(OrigX, (MapMinX + MapMaxX) / 2) << "the view was centred on MAP01";
    EXPECT_EQ(OrigY, (MapMinY + MapMaxY) / 2);
    EXPECT_NE(MapMinX, -4000);
}

TEST_F(EditLevelRun, CreatingALevelStartsEmptyWithBoundsOf4000)
{
    ScriptKey(KEY_ESC);
    EditLevel(5, 1);
    ExpectReleased();
    EXPECT_EQ(MapMinX, -4000);
    EXPECT_EQ(MapMaxX, 4000);
    EXPECT_EQ(MapMinY, -4000);
    EXPECT_EQ(MapMaxY, 4000);
    EXPECT_EQ(OrigX, 0);
    EXPECT_EQ(OrigY, 0);
    const std::string log = Log();
    EXPECT_NE(log.find("Editing MAP05...\n"), std::string::npos) << log;
}

}  // namespace
