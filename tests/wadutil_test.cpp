// Tests of the directory utilities: listings and their paging, the hex dump,
// one-entry patch WADs, raw files, and building compound and main WADs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kro_run.h"
#include "wads.h"
#include "wadwriter.h"

namespace {

// The prompt itself is 39 characters long, so the 39 spaces between the two carriage returns blank
// it exactly and leave the cursor at column 0 for the next row.
const std::string ListPrompt = "[Q to abort, any other key to continue]\r" + std::string(39, ' ') + "\r";
// With a two-digit percentage the dump prompt has 67 characters, and with 100% it has 68, so 68
// spaces cover the longest form.
const std::string DumpEraser = "\r" + std::string(68, ' ') + "\r";

// Gives the prompt together with its eraser, so a test that finds it can step over both by adding
// the size of this string.
std::string DumpPrompt(int percent)
{
    return "[" + std::to_string(percent) + "% - Q to abort, S to skip this entry, any other key to continue]" +
           DumpEraser;
}

// Little-endian: 300 is 0x12C and becomes the bytes 2C 01 00 00. The cast to unsigned keeps the
// shifts well defined for negative values.
std::string Pack32(int32_t value)
{
    std::string bytes(4, '\0');
    for (int n = 0; n < 4; n++)
        bytes[n] = static_cast<char>(static_cast<uint32_t>(value) >> (8 * n));
    return bytes;
}

// Builds the expected image by hand with the directory in front of the data: a 12-byte header, one
// 16-byte directory entry at offset 12, then the data at 12 + 16 = 28. WadImage puts the data
// first, so its result for the same entry has different bytes.
std::string OneEntryWad(const std::string& name, const std::string& data)
{
    std::string field = name;
    // Pads a short name with zero bytes and cuts a long one, so the field is 8 bytes either way
    // and the data stays at 28.
    field.resize(8, '\0');
    return "PWAD" + Pack32(1) + Pack32(12) + Pack32(28) + Pack32(static_cast<int32_t>(data.size())) + field + data;
}

// Splits text at line feeds, keeping each line's feed.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', from)) {
        lines.push_back(text.substr(from, at + 1 - from));
        from = at + 1;
    }
    // Text after the last feed counts as a line of its own, so "a\nb" gives two lines, while "a\n"
    // gives one and empty text none.
    if (from < text.size())
        lines.push_back(text.substr(from));
    return lines;
}

// A listing row: a line ending in "x" and eight hexadecimal digits.
bool IsListingRow(const std::string& line)
{
    size_t n = line.size();
    // The digits stand at n-9 to n-2, between the 'x' and the feed; the size check comes first to
    // keep these indexes inside the line. The last column decides, so the test fits rows ending in
    // START as well as those ending in END. The cast is needed because isxdigit must not be given
    // a negative char.
    return n >= 10 && line[n - 1] == '\n' && line[n - 10] == 'x' &&
           std::all_of(line.end() - 9, line.end() - 1, [](char c) { return std::isxdigit(uint8_t(c)); });
}

// How many listing rows stand before the first prompt of `output`, between the
// prompts, and after the last one.
std::vector<int> RowsBetweenPrompts(const std::string& output, const std::string& prompt)
{
    // There is one more count than there are prompts. Output that stops right at a prompt
    // therefore ends in 0, which is how the tests see that Q printed no further row.
    std::vector<int> counts;
    size_t from = 0;
    for (;;) {
        size_t next = output.find(prompt, from);
        std::string part = output.substr(from, next == std::string::npos ? std::string::npos : next - from);
        std::vector<std::string> lines = Lines(part);
        counts.push_back(static_cast<int>(std::count_if(lines.begin(), lines.end(), IsListingRow)));
        if (next == std::string::npos)
            return counts;
        // Steps over the eraser too, so the row after a prompt starts at the beginning of its part
        // and not behind blanks.
        from = next + prompt.size();
    }
}

// The number of hex dump lines (those beginning with a 4-digit offset and ": ").
int DumpLines(const std::string& text)
{
    int count = 0;
    // Adds 1 for a line that passes the whole test. An entry's heading, "Contents of entry ...",
    // fails at line[4], so headings are not counted.
    for (const std::string& line : Lines(text))
        count += line.size() > 6 && line[4] == ':' && line[5] == ' ' &&
                 std::all_of(line.begin(), line.begin() + 4, [](char c) { return std::isxdigit(uint8_t(c)); });
    return count;
}

// Each test runs in a directory of its own with MAIN.WAD (the small IWAD) open.
class WadUtilTest : public WadDirectoryTest {
protected:
    // The base class must run first: it enters the scratch directory and writes the MAIN.WAD that
    // is opened here by its relative name.
    void SetUp() override {
        WadDirectoryTest::SetUp();
        Open("MAIN.WAD", false);
    }

    // Output of the opening calls is captured and dropped, which keeps it out of the test log.
    // Patches go on top of what is already open, so the order of calls matters.
    static void Open(const char* name, bool patch) {
        Printed([=] { patch ? OpenPatchWad(name) : OpenMainWad(name); });
    }

    // Closing drops the patches as well as the main WAD; a test that still needs a patch has to
    // open it again afterwards.
    static void Reopen(const char* main) {
        CloseWadFiles();
        Open(main, false);
    }

    // Runs `body` on an output file and returns the file's text.
    static std::string IntoFile(const std::function<void(FILE*)>& body) {
        // "wb" empties the file left by an earlier call, so a test that wants to keep a result
        // must rename OUT.TXT before calling again. The body must leave the file open, because it
        // is closed here, and that close flushes it before it is read back.
        FILE* file = std::fopen("OUT.TXT", "wb");
        body(file);
        std::fclose(file);
        return ReadFileBytes("OUT.TXT");
    }
};

TEST_F(WadUtilTest, MasterListingShowsEveryEntryWithItsFile)
{
    TestWad patch;
    patch.entries = {{"DSNEW", "12345"}};
    WriteWad("PATCH.WAD", patch);
    Open("PATCH.WAD", true);
    std::string text = IntoFile([](FILE* f) { ListMasterDirectory(f); });
    std::vector<std::string> lines = Lines(text);
    // Four heading lines, then 58 entries of MAIN.WAD (PLAYPAL, five levels of 11, TEXTURE1 and
    // DSPISTOL) and the one the patch adds.
    ASSERT_EQ(lines.size(), 4u + 59u);
    EXPECT_EQ(lines[0] + lines[1] + lines[2] + lines[3],
              "The Master Directory\n====================\n\nNAME____  FILE________________  SIZE__  START____\n");
    // Data begins right after the 12-byte header, at 0xC. PLAYPAL's 768 (0x300) bytes put the next
    // start at 0x30C, which the empty MAP01 marker shares with THINGS.
    EXPECT_EQ(lines[4], "PLAYPAL   MAIN.WAD                 768  x0000000c\n");
    EXPECT_EQ(lines[5], "MAP01     MAIN.WAD                   0  x0000030c\n");
    EXPECT_EQ(lines[6], "THINGS    MAIN.WAD                  41  x0000030c\n");
    // A name that MAIN.WAD lacks goes to the end, at index 4 + 58 = 62. Its start is an offset
    // within PATCH.WAD, not within the main file.
    EXPECT_EQ(lines[62], "DSNEW     PATCH.WAD                  5  x0000000c\n");
    EXPECT_EQ(text.find('['), std::string::npos);  // never paged into a file
}

TEST_F(WadUtilTest, FileListingShowsStartsAndEnds)
{
    TestWad main = SmallIwad();
    // Entry 1 is the MAP01 marker. Only the start written in the directory changes; the data of
    // the other entries stays where it was.
    main.entries[1].start = 0;
    WriteWad("MAIN2.WAD", main);
    Reopen("MAIN2.WAD");
    std::string text = IntoFile([](FILE* f) { ListFileDirectory(f, WadFileList); });
    std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), 6u + 58u);
    EXPECT_EQ(lines[0] + lines[1] + lines[2] + lines[3] + lines[4] + lines[5],
              "WAD File Directory\n==================\n\nWad File: MAIN2.WAD\n\n"
              "NAME____  SIZE__  START____  END______\n");
    EXPECT_EQ(lines[6], "PLAYPAL      768  x0000000c  x0000030b\n");
    // The end is start + size - 1, so an empty entry at 0 wraps to 0xFFFFFFFF. For THINGS below it
    // is 0x30C + 41 - 1 = 0x334.
    EXPECT_EQ(lines[7], "MAP01          0  x00000000  xffffffff\n");
    EXPECT_EQ(lines[8], "THINGS        41  x0000030c  x00000334\n");
    EXPECT_EQ(lines[63], "DSPISTOL     300  x00000bd6  x00000d01\n");
}

// Describes one paged run: which listing to print, the keys fed to its standard input, and the row
// counts expected from RowsBetweenPrompts.
struct PagingCase {
    const char* what;
    bool master;
    std::string keys;
    std::vector<int> rows;  // rows before each prompt and after the last
};

TEST_F(WadUtilTest, ListingsPageOnTheScreen)
{
    // The first page holds 24 lines with its heading: 4 + 20 for the master listing, 6 + 18 for
    // the file listing. Later pages have 23 rows, and the rest of the 58 follows: 20 + 23 + 15 or
    // 18 + 23 + 17. With no keys left, end of input counts as "continue".
    const PagingCase cases[] = {
        {"master, keys to the end", true, "  ", {20, 23, 15}},
        {"master, end of input", true, "", {20, 23, 15}},
        {"master, Q", true, "Q", {20, 0}},
        {"master, q after a page", true, "xq", {20, 23, 0}},
        {"file listing", false, "\n\n", {18, 23, 17}},
        {"file listing, Q", false, "Q", {18, 0}},
    };
    for (const PagingCase& c : cases) {
        bool master = c.master;
        // A child is used because the prompts read standard input, which RunInChild replaces with
        // the keys. The child inherits the WADs opened in SetUp.
        ChildRun run = RunInChild(
            [master] {
                if (master)
                    ListMasterDirectory(stdout);
                else
                    ListFileDirectory(stdout, WadFileList);
            },
            c.keys);
        EXPECT_EQ(run.exitCode, 0) << c.what;
        EXPECT_EQ(RowsBetweenPrompts(run.output, ListPrompt), c.rows) << c.what;
    }
}

TEST_F(WadUtilTest, ListingIntoAFileIsNeverPaged)
{
    // The Q keys are bait: if the listing prompted at all, it would stop after the first page, and
    // fewer than 58 rows would reach the file.
    ChildRun run = RunInChild(
        [] {
            FILE* file = std::fopen("LIST.TXT", "w");
            ListMasterDirectory(file);
            std::fclose(file);
        },
        "QQQ");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(CountOccurrences(ReadFileBytes("LIST.TXT"), "MAIN.WAD"), 58);
}

TEST_F(WadUtilTest, DumpShowsSixteenBytesALineAndAShorterLastLine)
{
    TestWad patch;
    // The explicit length of 5 goes with bytes chosen for the text column: a control character,
    // one above 0x7F, a space and the last printable ASCII character.
    patch.entries = {{"TWENTY", "ABCDEFGHIJKLMNOPQRST"}, {"ODD", std::string("A\001\341 ~", 5)}};
    WriteWad("PATCH.WAD", patch);
    Open("PATCH.WAD", true);
    // The lower-case name must find the entry, and the heading shows the name in upper case.
    EXPECT_EQ(IntoFile([](FILE* f) { DumpDirectoryEntry(f, "twenty"); }),
              "Contents of entry TWENTY (size = 20 bytes):\n"
              "0000:  41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50   ABCDEFGHIJKLMNOP\n"
              "0010:  51 52 53 54" + std::string(12 * 3 + 3, ' ') + "QRST\n");
    // A byte takes three columns (a space and two digits), and three spaces stand before the text,
    // so 5 bytes leave 11 * 3 + 3 blanks. In the text, byte 01 shows as a space and E1 as the
    // sharp s it is in code page 437, written here in UTF-8.
    EXPECT_EQ(IntoFile([](FILE* f) { DumpDirectoryEntry(f, "ODD"); }),
              "Contents of entry ODD (size = 5 bytes):\n"
              "0000:  41 01 E1 20 7E" + std::string(11 * 3 + 3, ' ') + "A \xC3\x9F ~\n");
}

TEST_F(WadUtilTest, DumpOfAMarkerShowsOnlyItsHeader)
{
    // Running on standard output also shows that an empty entry brings up no prompt.
    ChildRun run = RunInChild([] { DumpDirectoryEntry(stdout, "MAP01"); });
    EXPECT_EQ(run.output, "Contents of entry MAP01 (size = 0 bytes):\n");
}

TEST_F(WadUtilTest, DumpShowsEveryEntryOfTheName)
{
    // THINGS occurs once in each of the five levels, with sizes 41 to 45 that tell them apart. Any
    // of these sizes needs three dump lines, so with its heading an entry takes four lines.
    std::string text = IntoFile([](FILE* f) { DumpDirectoryEntry(f, "THINGS"); });
    for (int size = 41; size <= 45; size++)
        EXPECT_EQ(CountOccurrences(text, "Contents of entry THINGS (size = " + std::to_string(size) + " bytes):\n"), 1);
    EXPECT_EQ(Lines(text).size(), 5u * 4u);
}

TEST_F(WadUtilTest, UnknownNamesAreReportedAndNothingIsWritten)
{
    // The three tools share one expectation: the message goes to standard output, and the output
    // file stays empty.
    const std::function<void(FILE*)> tools[] = {
        [](FILE* f) { DumpDirectoryEntry(f, "NOSUCH"); },
        [](FILE* f) { SaveDirectoryEntry(f, "NOSUCH"); },
        [](FILE* f) { SaveEntryToRawFile(f, "NOSUCH"); },
    };
    for (const auto& tool : tools) {
        // Capturing tool by reference is fine: the child has a copy of the parent's memory and
        // runs the body before RunInChild returns.
        ChildRun run = RunInChild([&tool] {
            FILE* file = std::fopen("OUT.BIN", "wb");
            tool(file);
            std::fclose(file);
        });
        EXPECT_EQ(run.output, "[Entry not in master directory]\n");
        EXPECT_EQ(ReadFileBytes("OUT.BIN"), "");
    }
}

// MAP01 and MAP02 each with a 500-byte THINGS: 32 dump lines each.
class DumpPagingTest : public WadUtilTest {
protected:
    void SetUp() override {
        WadUtilTest::SetUp();
        TestWad wad;
        wad.type = "IWAD";
        wad.entries = {{"MAP01", ""}, {"THINGS", PatternBytes(500, 1)}, {"MAP02", ""}, {"THINGS", PatternBytes(500, 2)}};
        WriteWad("DUMP.WAD", wad);
        // The five levels of MAIN.WAD must go, or their THINGS entries would be dumped too and
        // shift the prompts.
        Reopen("DUMP.WAD");
    }
};

TEST_F(DumpPagingTest, PromptsShowTheShareShownAndSSkipsToTheNextEntry)
{
    ChildRun run = RunInChild([] { DumpDirectoryEntry(stdout, "THINGS"); }, "S");
    std::string first = "Contents of entry THINGS (size = 500 bytes):\n";
    // 18 lines show 18 * 16 = 288 of 500 bytes, which is 57.6% and is cut to 57. The line count
    // before the prompt is one higher because of the entry's heading.
    size_t prompt1 = run.output.find(DumpPrompt(57));
    ASSERT_NE(prompt1, std::string::npos) << run.output;
    EXPECT_EQ(Lines(run.output.substr(0, prompt1)).size(), 1u + 18u);
    EXPECT_EQ(DumpLines(run.output.substr(0, prompt1)), 18);
    std::string rest = run.output.substr(prompt1 + DumpPrompt(57).size());
    // After S the next output must be the second entry's heading, with nothing more of the first
    // entry before it.
    ASSERT_EQ(rest.rfind(first, 0), 0u);
    // The counter goes on: 23 lines of the second entry, then its prompt (-1 at
    // the end of input continues), then the remaining 9 lines.
    size_t prompt2 = rest.find(DumpPrompt(73));
    ASSERT_NE(prompt2, std::string::npos) << rest;
    EXPECT_EQ(Lines(rest.substr(0, prompt2)).size(), 1u + 23u);
    std::vector<std::string> tail = Lines(rest.substr(prompt2 + DumpPrompt(73).size()));
    ASSERT_EQ(tail.size(), 9u);
    // The last line starts at 31 * 16 = 496 (0x1F0) and holds the remaining four bytes.
    std::string last = PatternBytes(500, 2).substr(496);
    char hex[16];
    std::snprintf(hex, sizeof(hex), " %02X %02X %02X %02X", uint8_t(last[0]), uint8_t(last[1]), uint8_t(last[2]),
                  uint8_t(last[3]));
    // Compares the offset and hex columns only: 6 characters of offset, 16 * 3 of hex and 3 blanks
    // make 57. The text column after them is left out.
    EXPECT_EQ(tail.back().substr(0, 57), "01F0: " + std::string(hex) + std::string(12 * 3 + 3, ' '));
}

TEST_F(DumpPagingTest, QEndsTheWholeDump)
{
    ChildRun run = RunInChild([] { DumpDirectoryEntry(stdout, "THINGS"); }, "q");
    std::string prompt = DumpPrompt(57);
    // Guards the subtraction below, which would wrap around if the output were shorter than the
    // prompt.
    ASSERT_GE(run.output.size(), prompt.size());
    EXPECT_EQ(run.output.substr(run.output.size() - prompt.size()), prompt);
    // A single heading shows that q ended the search for further entries too, unlike S, which
    // moves on to the next one.
    EXPECT_EQ(CountOccurrences(run.output, "Contents of entry"), 1);
}

TEST_F(DumpPagingTest, OtherKeysContinueTheSameEntry)
{
    ChildRun run = RunInChild([] { DumpDirectoryEntry(stdout, "THINGS"); }, "xyz");
    // 32 lines per entry: prompts after line 18, after 23 more (the second entry's
    // 9th line, 144 of 500 bytes) and after its last line.
    std::vector<std::string> parts;
    size_t from = 0;
    // The percentage is that of the current entry, so it falls from 57 to 28 when the second
    // begins: 14 lines finish the first entry and 9 belong to the second. The last 23 lines end
    // exactly on a page, so a prompt at 100% appears although nothing follows it.
    for (int percent : {57, 28, 100}) {
        // Searching from the end of the previous prompt makes the order of the three prompts part
        // of the check.
        size_t at = run.output.find(DumpPrompt(percent), from);
        ASSERT_NE(at, std::string::npos) << percent << "\n" << run.output;
        parts.push_back(run.output.substr(from, at - from));
        from = at + DumpPrompt(percent).size();
    }
    parts.push_back(run.output.substr(from));
    EXPECT_EQ(DumpLines(parts[0]), 18);
    EXPECT_EQ(DumpLines(parts[1]), 23);
    EXPECT_EQ(DumpLines(parts[2]), 23);
    EXPECT_EQ(parts[3], "");
    EXPECT_EQ(CountOccurrences(run.output, "Contents of entry"), 2);
}

TEST_F(WadUtilTest, SavedEntryIsAOneEntryPatchWad)
{
    std::string saved = IntoFile([](FILE* f) { SaveDirectoryEntry(f, "dspistol"); });
    EXPECT_EQ(saved, OneEntryWad("DSPISTOL", PatternBytes(300, 3)));
    // Spells the header out in octal, independently of Pack32: \14 is 12, \34 is 28 and \54\1 is
    // 0x12C = 300. The length 28 is needed because the literal holds zero bytes, at which a plain
    // conversion would stop.
    EXPECT_EQ(saved.substr(0, 28), std::string("PWAD\1\0\0\0\14\0\0\0\34\0\0\0\54\1\0\0DSPISTOL", 28));
    std::string marker = IntoFile([](FILE* f) { SaveDirectoryEntry(f, "MAP03"); });
    // A marker has no data, so the file ends after its directory at 28 bytes.
    EXPECT_EQ(marker, OneEntryWad("MAP03", ""));
}

TEST_F(WadUtilTest, ExtractedEntryInsertedAgainIsTheSameBytes)
{
    std::string raw = IntoFile([](FILE* f) { SaveEntryToRawFile(f, "PLAYPAL"); });
    EXPECT_EQ(raw, PatternBytes(768, 1));
    // Moves the raw data out of the way, since the next IntoFile empties OUT.TXT.
    std::filesystem::rename("OUT.TXT", "PLAYPAL.RAW");
    std::string inserted = IntoFile([](FILE* f) {
        FILE* raw = std::fopen("PLAYPAL.RAW", "rb");
        SaveEntryFromRawFile(f, raw, "PLAYPAL");
        std::fclose(raw);
    });
    EXPECT_EQ(inserted, OneEntryWad("PLAYPAL", raw));
    // Extracting and inserting must give the same file as saving the entry directly.
    EXPECT_EQ(inserted, IntoFile([](FILE* f) { SaveDirectoryEntry(f, "PLAYPAL"); }));
}

TEST_F(WadUtilTest, RawFilesOfAnySizeBecomeOneEntryPatchWads)
{
    struct RawCase {
        std::string data;
        const char* name;
        const char* field;
    };
    // Covers no data at all, a large entry and a name of ten characters. The name is cut to the 8
    // bytes of the field, so LONGERNAME is looked up below as LONGERNA.
    const RawCase cases[] = {
        {"", "EMPTY", "EMPTY"},
        {PatternBytes(100000, 5), "BIGSOUND", "BIGSOUND"},
        {"xyz", "LONGERNAME", "LONGERNA"},
    };
    for (const RawCase& c : cases) {
        WriteFileBytes("IN.RAW", c.data);
        const char* name = c.name;
        std::string wad = IntoFile([name](FILE* f) {
            FILE* raw = std::fopen("IN.RAW", "rb");
            SaveEntryFromRawFile(f, raw, name);
            std::fclose(raw);
        });
        EXPECT_EQ(wad, OneEntryWad(c.field, c.data)) << c.name;
        std::filesystem::rename("OUT.TXT", "ONE.WAD");
        // Reading the file back as a patch checks that the program accepts its own output, beyond
        // the byte comparison above.
        Open("ONE.WAD", true);
        MDirPtr entry = FindMasterDir(MasterDir, c.field);
        ASSERT_NE(entry, nullptr) << c.name;
        EXPECT_EQ(entry->dir.size, static_cast<int32_t>(c.data.size()));
        // Drops the patch, so the next case starts from MAIN.WAD alone and can replace ONE.WAD
        // while it is closed.
        Reopen("MAIN.WAD");
    }
}

// MAIN.WAD with MAP02 starting at 0, two patches that both replace MAP01 and a
// patch that adds a sound.
class BuildTest : public WadUtilTest {
protected:
    TestWad main, first, second, sound;

    void SetUp() override {
        WadUtilTest::SetUp();
        main = SmallIwad();
        // Entry 12 is the MAP02 marker: PLAYPAL is 0, and MAP01 with its ten lumps takes 1 to 11.
        main.entries[12].start = 0;
        WriteWad("MAIN.WAD", main);
        first.entries = LevelEntries(1, 60, 9);
        // Both patches hold the same eleven names but differ in size, 9 bytes a lump against 13,
        // so the size shows which patch an entry came from.
        second.entries = LevelEntries(1, 120, 13);
        sound.entries = {{"DSNEW", PatternBytes(77, 8)}, {"PLAYPAL", PatternBytes(768, 9)}};
        WriteWad("FIRST.WAD", first);
        WriteWad("SECOND.WAD", second);
        WriteWad("SOUND.WAD", sound);
        // The base SetUp opened the earlier MAIN.WAD, so the file must be opened again for the
        // changed start to reach the master directory. The patches follow in order, and SECOND.WAD
        // must come after FIRST.WAD to win.
        Reopen("MAIN.WAD");
        Open("FIRST.WAD", true);
        Open("SECOND.WAD", true);
        Open("SOUND.WAD", true);
    }

    // Names and data of the master directory, in order.
    static std::vector<std::pair<std::string, std::string>> MasterContents() {
        std::vector<std::pair<std::string, std::string>> contents;
        for (MDirPtr m = MasterDir; m != nullptr; m = m->next) {
            std::string data(static_cast<size_t>(m->dir.size), '\0');
            BasicWadSeek(m->wadfile, m->dir.start);
            BasicWadRead(m->wadfile, data.data(), m->dir.size);
            // A name of 8 characters fills its field without a terminating zero, hence the bounded
            // strnlen.
            contents.emplace_back(std::string(m->dir.name, strnlen(m->dir.name, 8)), data);
        }
        return contents;
    }

    // Uses the test helper's own reader instead of the program's, and returns the same shape as
    // MasterContents so that the two compare directly.
    static std::vector<std::pair<std::string, std::string>> FileContents(const std::string& path) {
        std::vector<std::pair<std::string, std::string>> contents;
        for (const WadRecord& r : ReadWadImage(ReadFileBytes(path)).entries)
            contents.emplace_back(r.name, r.data);
        return contents;
    }

    // Data lies back to back from offset 12, the directory after it; entries that
    // started at 0 keep 0.
    static void ExpectPackedLayout(const std::string& path, const std::vector<std::string>& zeroStarts) {
        std::string image = ReadFileBytes(path);
        ReadBackWad wad = ReadWadImage(image);
        int32_t offset = 12;
        for (const WadRecord& r : wad.entries) {
            bool zero = std::find(zeroStarts.begin(), zeroStarts.end(), r.name) != zeroStarts.end();
            EXPECT_EQ(r.start, zero ? 0 : offset) << r.name;
            // Advances even for an entry listed as zero. Those are empty markers here, so the next
            // start is unaffected.
            offset += r.size;
        }
        EXPECT_EQ(wad.dirstart, offset);
        // A directory entry takes 16 bytes, and nothing may follow the last one.
        EXPECT_EQ(image.size(), static_cast<size_t>(offset) + 16 * wad.entries.size());
    }
};

TEST_F(BuildTest, NewMainWadHoldsTheMasterDirectory)
{
    // Taken before the build, while the main WAD and its patches are open. The count is 58 entries
    // plus DSNEW; the other patch entries replace existing ones.
    auto expected = MasterContents();
    ASSERT_EQ(expected.size(), 59u);
    std::string printed = Printed([] { BuildNewMainWad("NEW.WAD", 0); });
    EXPECT_EQ(printed.rfind("Building a new Main Wad file \"NEW.WAD\" (size approx 10000K)\n", 0), 0u);
    // The data is 3318 bytes in MAIN.WAD, less 410 and plus 130 for the replaced MAP01, plus 77
    // for DSNEW: 3115 bytes, a little over 3K.
    EXPECT_NE(printed.find("Size: 3K\r"), std::string::npos);
    EXPECT_NE(printed.find("Outputting directory 0000...\r"), std::string::npos);
    // "Outputting directory 0000..." has 28 characters, so 28 spaces blank it before the final
    // carriage return.
    EXPECT_EQ(printed.substr(printed.size() - 29), std::string(28, ' ') + "\r");
    EXPECT_EQ(ReadWadImage(ReadFileBytes("NEW.WAD")).type, "IWAD");
    EXPECT_EQ(FileContents("NEW.WAD"), expected);
    ExpectPackedLayout("NEW.WAD", {"MAP02"});
    Reopen("NEW.WAD");
    EXPECT_EQ(MasterContents(), expected);
    EXPECT_EQ(FindMasterDir(MasterDir, "MAP01")->next->dir.size, 13);  // the later patch's THINGS
}

TEST_F(BuildTest, CompoundPatchWadHoldsOnlyPatchEntriesOnce)
{
    std::string printed = Printed([] { BuildNewMainWad("GROUP.WAD", 1); });
    EXPECT_EQ(printed.rfind("Building a compound Patch Wad file \"GROUP.WAD\".\n", 0), 0u);
    // Follows the order of the master directory: a replaced entry keeps the place it had in
    // MAIN.WAD, so PLAYPAL comes first although its patch was opened last, and the new DSNEW is at
    // the end. Nothing of FIRST.WAD is left, as SECOND.WAD replaced it all.
    std::vector<std::pair<std::string, std::string>> expected{{"PLAYPAL", sound.entries[1].data}};
    for (const TestEntry& e : second.entries)
        expected.emplace_back(e.name, e.data);
    expected.emplace_back("DSNEW", sound.entries[0].data);
    EXPECT_EQ(ReadWadImage(ReadFileBytes("GROUP.WAD")).type, "PWAD");
    EXPECT_EQ(FileContents("GROUP.WAD"), expected);
    // No entry may start at 0 here: the MAP02 marker that does belongs to MAIN.WAD and is left out
    // of a patch.
    ExpectPackedLayout("GROUP.WAD", {});

    // The compound patch must stand in for the three patches: opened over MAIN.WAD alone, it has
    // to give the same master directory.
    auto merged = MasterContents();
    Reopen("MAIN.WAD");
    Open("GROUP.WAD", true);
    EXPECT_EQ(MasterContents(), merged);
}

TEST_F(BuildTest, UnwritableOutputIsFatal)
{
    // NODIR does not exist, so opening the output fails. The error ends the process with code 5,
    // which would take the test runner with it if this were not run in a child.
    ChildRun run = RunInChild([] { BuildNewMainWad("NODIR/X.WAD", 1); });
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_EQ(run.output,
              "Building a compound Patch Wad file \"NODIR/X.WAD\".\n"
              "\nProgram Error: *** unable to open file \"NODIR/X.WAD\" ***\n");
}

TEST(FreedoomUtilTest, MasterListingHasARowPerEntry)
{
    // Does without the fixture, so the output of opening, the scratch directory and the closing of
    // the WAD are handled in the test itself.
    testing::internal::CaptureStdout();
    OpenMainWad(FreedoomPath);
    std::fflush(stdout);
    testing::internal::GetCapturedStdout();
    std::string dir = MakeScratchDir();
    std::string path = dir + "/MASTER.TXT";
    FILE* file = std::fopen(path.c_str(), "w");
    ListMasterDirectory(file);
    std::fclose(file);
    EXPECT_EQ(CountOccurrences(ReadFileBytes(path), std::string("  ") + FreedoomPath + " "), 3649);
    ChildRun run = RunInChild([] { ListMasterDirectory(stdout); });
    EXPECT_EQ(CountOccurrences(run.output, std::string("  ") + FreedoomPath + " "), 3649);
    // Past the first 20 rows there are 3629 left, which fill 157 pages of 23 with 18 rows over: 1
    // + 157 prompts. No keys are given, so end of input answers each of them.
    EXPECT_EQ(CountOccurrences(run.output, ListPrompt), 158);  // after row 20, then every 23 rows
    CloseWadFiles();
    std::filesystem::remove_all(dir);
}

}  // namespace
