// Tests of the platform layer's text side: code page 437 output, line and key
// input from a redirected standard input, DOS-like file names, temporary files,
// child programs, recorded tones, the clock and the fatal way out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/sound.h"
#include "platform/system.h"

namespace fs = std::filesystem;

// ---- helpers ----

static std::string ReadWholeFile(const std::string& path)
{
    // Binary mode keeps carriage returns and zero bytes as they are. A file that cannot be opened
    // gives an empty string, the same as an empty file, so callers compare with text that is not
    // empty.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces what the file held before. The stream is closed when the function returns, so the bytes
// are on file before anyone opens it by name; the directory has to exist already.
static void WriteWholeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// What `write` puts into a stream, as bytes.
static std::string Captured(const std::function<void(FILE*)>& write)
{
    // tmpfile() has no name to clean up: closing it deletes it. The flush and rewind are needed
    // because C requires a repositioning between writing to a stream and reading from it.
    FILE* file = tmpfile();
    write(file);
    fflush(file);
    rewind(file);
    std::string bytes;
    // An int, not a char: byte 0xFF would otherwise be taken for EOF and cut the capture short.
    int c;
    while ((c = getc(file)) != EOF)
        bytes += static_cast<char>(c);
    fclose(file);
    return bytes;
}

// A fresh empty directory under the temporary directory, removed at the end.
struct TempDir {
    fs::path path;
    TempDir()
    {
        char name[512];
        // MakeTempFileName leaves an empty file under the name it picks, so that file has to go
        // before a directory can take the name. EXPECT rather than ASSERT, since an ASSERT returns
        // from its function and cannot be used in a constructor.
        EXPECT_TRUE(MakeTempFileName("plattest", name, sizeof name));
        fs::remove(name);
        path = name;
        fs::create_directory(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

// Runs `body` with standard input reading a file that holds `content`, then
// gives the process its own standard input back.
static void WithStdin(const std::string& content, const std::function<void()>& body)
{
    TempDir dir;
    const std::string path = (dir.path / "input").string();
    WriteWholeFile(path, content);
    // A second descriptor for the real standard input, kept because dup2 below closes descriptor 0
    // before reusing it.
    const int saved = dup(STDIN_FILENO);
    FILE* input = fopen(path.c_str(), "rb");
    ASSERT_NE(input, nullptr);
    // Replacing the descriptor rather than the FILE serves both code that reads through stdin and
    // code that reads descriptor 0 directly. Descriptor 0 keeps the file open, so `input` can be
    // closed at once.
    dup2(fileno(input), STDIN_FILENO);
    fclose(input);
    clearerr(stdin);
    body();
    // stdin may still buffer bytes of this file that `body` left unread. They are drained before
    // the descriptor is switched back, or the next reader would get them. An ASSERT failing inside
    // `body` returns only from the lambda, so this clean-up still runs.
    while (getc(stdin) != EOF) {
    }
    dup2(saved, STDIN_FILENO);
    close(saved);
    // Draining set the end-of-file flag, which would outlast the switch and make later reads fail.
    clearerr(stdin);
}

// ---- code page 437 output ----

TEST(Cp437Output, BytesBecomeTheirUtf8Characters)
{
    struct Case {
        uint8_t byte;
        const char* utf8;
    };
    // Bytes up to 0x7E come out unchanged, control bytes included; from 0x7F on they become
    // characters outside ASCII. The cases sit on both sides of that border.
    const Case cases[] = {
        {0x01, "\x01"},         {0x0A, "\n"},           {0x41, "A"},
        {0x7E, "~"},            {0x7F, "\u2302"},       {0x80, "\u00C7"},
        {0x9E, "\u20A7"},       {0x9F, "\u0192"},       {0xA0, "\u00E1"},
        {0xB0, "\u2591"},       {0xC9, "\u2554"},       {0xDB, "\u2588"},
        {0xE1, "\u00DF"},       {0xEC, "\u221E"},       {0xF9, "\u2219"},
        {0xFE, "\u25A0"},       {0xFF, "\u00A0"},
    };
    for (const Case& c : cases) {
        const char byte = static_cast<char>(c.byte);
        // The byte is widened to int for the message, as a uint8_t would be printed as a character
        // and not in hex.
        EXPECT_EQ(Captured([&](FILE* f) { WriteCp437(f, &byte, 1); }), c.utf8)
            << "byte " << std::hex << int{c.byte};
    }
}

TEST(Cp437Output, HighBytesGiveDistinctNonAsciiCharacters)
{
    std::set<std::string> seen;
    // The counter is an int because a uint8_t would wrap from 0xFF to 0 and the loop would not
    // end. 0x7F to 0xFF is 255 - 127 + 1 = 129 bytes, the count expected below.
    for (int byte = 0x7F; byte <= 0xFF; byte++) {
        const char b = static_cast<char>(byte);
        const std::string utf8 = Captured([&](FILE* f) { WriteCp437(f, &b, 1); });
        // UTF-8 uses one byte for ASCII and at least two for everything else, so the length alone
        // shows that the character is not ASCII.
        ASSERT_GE(utf8.size(), 2u) << "byte " << byte;
        EXPECT_TRUE(seen.insert(utf8).second) << "byte " << byte << " repeats a character";
    }
    EXPECT_EQ(seen.size(), 129u);
}

TEST(Cp437Output, PrintfFormatsThenConverts)
{
    // Octal 341 is byte 0xE1 and 260 is 0xB0. One stands in the format and the other in an
    // argument, so the conversion has to work on the finished text, not on the format alone.
    EXPECT_EQ(Captured([](FILE* f) { FilePrintf(f, "v6.66\341.\n%d-%s", 42, "\260"); }),
              "v6.66\u00DF.\n42-\u2591");
    const std::string longText(5000, 'x');
    EXPECT_EQ(Captured([&](FILE* f) { FilePrintf(f, "%s\341%s", longText.c_str(), "end"); }),
              longText + "\u00DF" + "end");
    // The length is passed separately, so a zero byte is written like any other instead of ending
    // the text.
    const char withZero[] = {'a', '\0', 'b'};
    EXPECT_EQ(Captured([&](FILE* f) { WriteCp437(f, withZero, 3); }), std::string(withZero, 3));
}

// ---- line and key input ----

struct LineRead {
    bool ok;
    std::string text;
    bool tooLong;
};

TEST(ConsoleInput, ReadLineSplitsLinesAndRefusesLongOnes)
{
    struct Case {
        const char* name;
        std::string input;
        size_t size;
        std::vector<LineRead> expected;  // then end of input
    };
    // The size counts the terminating zero: 8 holds "1234567", and a carriage return before the
    // newline takes no room. "12345678" is refused with an empty text, yet its whole line is
    // consumed, so the next read gives "ok". A last line without a newline still counts as a line.
    const std::vector<Case> cases = {
        {"plain lines", "hello\nworld\n", 80, {{true, "hello", false}, {true, "world", false}}},
        {"carriage returns dropped", "dos\r\nline", 80, {{true, "dos", false}, {true, "line", false}}},
        {"empty line", "\n", 80, {{true, "", false}}},
        {"no input", "", 80, {}},
        {"fits exactly", "1234567\n", 8, {{true, "1234567", false}}},
        {"fits exactly before CR", "1234567\r\n", 8, {{true, "1234567", false}}},
        {"one too many", "12345678\nok\n", 8, {{true, "", true}, {true, "ok", false}}},
        {"far too long, last line", std::string(300, 'z'), 8, {{true, "", true}}},
        {"carriage return inside kept", "a\rb\n", 80, {{true, "a\rb", false}}},
    };
    for (const Case& c : cases) {
        WithStdin(c.input, [&] {
            char buf[80];
            for (const LineRead& want : c.expected) {
                // Both outputs start out wrong, the flag as the opposite of what is wanted and the
                // buffer as junk, so a ReadLine that leaves either untouched fails.
                bool tooLong = !want.tooLong;
                strcpy(buf, "junk");
                ASSERT_TRUE(ReadLine(buf, c.size, &tooLong)) << c.name;
                EXPECT_EQ(buf, want.text) << c.name;
                EXPECT_EQ(tooLong, want.tooLong) << c.name;
            }
            bool tooLong = false;
            EXPECT_FALSE(ReadLine(buf, c.size, &tooLong)) << c.name << ": end of input";
        });
    }
}

TEST(ConsoleInput, WaitForKeyTakesSingleBytesFromAFile)
{
    // ReadLine must take no more than its own line, or the keys after it would be lost to
    // WaitForKey. The octal escape ends after three digits, so the 'y' is a byte of its own.
    WithStdin("E 1\n\341y", [] {
        char buf[80];
        bool tooLong = false;
        ASSERT_TRUE(ReadLine(buf, sizeof buf, &tooLong));
        EXPECT_STREQ(buf, "E 1");
        // The byte comes back as 225, not sign-extended to a negative number, which keeps it apart
        // from the -1 of end of input. That -1 has to repeat on further calls.
        EXPECT_EQ(WaitForKey(), 0xE1);
        EXPECT_EQ(WaitForKey(), 'y');
        EXPECT_EQ(WaitForKey(), -1);
        EXPECT_EQ(WaitForKey(), -1);
    });
}

// ---- file names ----

class FileNames : public ::testing::Test {
protected:
    TempDir dir;
    std::string base;

    void SetUp() override
    {
        fs::create_directories(dir.path / "Alpha" / "Beta");
        WriteWholeFile((dir.path / "Alpha" / "Beta" / "Gamma.txt").string(), "gamma");
        // Two names that differ only in case: the tests need a file system that tells them apart.
        fs::create_directory(dir.path / "DUP");
        fs::create_directory(dir.path / "Dup");
        base = dir.path.string() + "/";
    }

    std::string Resolve(const std::string& name)
    {
        char out[1024];
        EXPECT_TRUE(ResolvePath(name.c_str(), out, sizeof out)) << name;
        return out;
    }
};

TEST_F(FileNames, ResolvePathMatchesEachComponentIgnoringCase)
{
    struct Case {
        const char* name;
        const char* resolved;
    };
    // An exact name wins over one that matches only when case is ignored: "Dup" stays "Dup"
    // although "DUP" sorts first. After the first component that is not found, the rest is kept as
    // typed: below MISSING, "BETA" does not become "Beta". Backslashes come out as slashes.
    const Case cases[] = {
        {"Alpha/Beta/Gamma.txt", "Alpha/Beta/Gamma.txt"},
        {"ALPHA/BETA/GAMMA.TXT", "Alpha/Beta/Gamma.txt"},
        {"alpha\\beta\\gamma.txt", "Alpha/Beta/Gamma.txt"},
        {"aLpHa\\BETA/gamma.TXT", "Alpha/Beta/Gamma.txt"},
        {"ALPHA\\BETA\\NEW.WAD", "Alpha/Beta/NEW.WAD"},
        {"ALPHA/MISSING/BETA/GAMMA.TXT", "Alpha/MISSING/BETA/GAMMA.TXT"},
        {"NOWHERE", "NOWHERE"},
        {"alpha/", "Alpha/"},
        {"ALPHA/./BETA", "Alpha/./Beta"},
        {"DUP", "DUP"},
        {"Dup", "Dup"},
        {"dup", "DUP"},  // of several matches, the first in byte order
    };
    for (const Case& c : cases)
        EXPECT_EQ(Resolve(base + c.name), base + c.resolved) << c.name;
}

TEST_F(FileNames, RelativeNamesStayRelative)
{
    // The current directory belongs to the whole process, so it is put back at the end, before the
    // fixture removes the directory the test moved into.
    char saved[1024];
    ASSERT_TRUE(GetCurrentDir(saved, sizeof saved));
    ASSERT_TRUE(ChangeDir(dir.path.c_str()));
    EXPECT_EQ(Resolve("alpha\\BETA"), "Alpha/Beta");
    EXPECT_EQ(Resolve("ALPHA/X/Y"), "Alpha/X/Y");
    ASSERT_TRUE(ChangeDir("ALPHA\\beta"));
    char now[1024];
    ASSERT_TRUE(GetCurrentDir(now, sizeof now));
    // The system reports the current directory with symbolic links resolved, so the expected path
    // is made canonical too; the temporary directory may lie behind a link.
    EXPECT_EQ(std::string(now), fs::canonical(dir.path / "Alpha" / "Beta").string());
    EXPECT_TRUE(IsAbsolutePath(now));
    EXPECT_FALSE(ChangeDir("NO_SUCH_DIR"));
    ASSERT_TRUE(ChangeDir(saved));
}

TEST_F(FileNames, ResolvePathFailsWhenTheResultDoesNotFit)
{
    // Eight bytes hold seven characters and the terminating zero: "ABCDEFG" just fits and
    // "ABCDEFGH" is one too many.
    char out[8];
    EXPECT_FALSE(ResolvePath("ABCDEFGH", out, sizeof out));
    EXPECT_TRUE(ResolvePath("ABCDEFG", out, sizeof out));
    EXPECT_STREQ(out, "ABCDEFG");
}

TEST(FileNamesAbsolute, IsAbsolutePathTakesBothSeparators)
{
    EXPECT_TRUE(IsAbsolutePath("/usr"));
    EXPECT_TRUE(IsAbsolutePath("\\GAMES"));
    EXPECT_FALSE(IsAbsolutePath("MAP01.WAD"));
    EXPECT_FALSE(IsAbsolutePath(""));
}

TEST_F(FileNames, OpenRenameRemoveUseTheExistingNames)
{
    FILE* file = OpenFile((base + "ALPHA/BETA/GAMMA.TXT").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(FileLength(file), 5);
    fclose(file);

    // The source is found under its existing name. Nothing matches MOVED.TXT, so that name is
    // created as typed, inside the existing Alpha.
    ASSERT_TRUE(RenameFile((base + "alpha/beta/gamma.txt").c_str(), (base + "ALPHA/MOVED.TXT").c_str()));
    EXPECT_FALSE(fs::exists(dir.path / "Alpha" / "Beta" / "Gamma.txt"));
    EXPECT_EQ(ReadWholeFile((dir.path / "Alpha" / "MOVED.TXT").string()), "gamma");

    // A destination that exists under another case is replaced, not doubled.
    WriteWholeFile((dir.path / "Alpha" / "Target.txt").string(), "old");
    ASSERT_TRUE(RenameFile((base + "ALPHA/MOVED.TXT").c_str(), (base + "alpha/TARGET.TXT").c_str()));
    EXPECT_EQ(ReadWholeFile((dir.path / "Alpha" / "Target.txt").string()), "gamma");
    EXPECT_FALSE(fs::exists(dir.path / "Alpha" / "TARGET.TXT"));
    EXPECT_FALSE(fs::exists(dir.path / "Alpha" / "MOVED.TXT"));

    EXPECT_TRUE(RemoveFile((base + "ALPHA\\target.TXT").c_str()));
    EXPECT_FALSE(fs::exists(dir.path / "Alpha" / "Target.txt"));
    EXPECT_FALSE(RemoveFile((base + "ALPHA/target.TXT").c_str()));
}

// The second name takes the place of a file of that name under another case,
// names the same file as the first, and leaves no temporary name behind; into
// a directory that does not exist it fails with the system's reason.
TEST_F(FileNames, LinkOrCopyFileGivesTheFileASecondName)
{
    const fs::path beta = dir.path / "Alpha" / "Beta";
    WriteWholeFile((beta / "Gamma.bak").string(), "an older backup");
    ASSERT_TRUE(LinkOrCopyFile((base + "ALPHA/BETA/GAMMA.TXT").c_str(), (base + "alpha/beta/GAMMA.BAK").c_str(),
                               "{KRO}"));
    EXPECT_EQ(ReadWholeFile((beta / "Gamma.bak").string()), "gamma");
    // Equal contents would also be true of a copy; only a hard link makes both names the same
    // file.
    EXPECT_TRUE(SameFile((beta / "Gamma.txt").c_str(), (beta / "Gamma.bak").c_str())) << "a hard link";
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(beta))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order. The exact comparison also shows that no third
    // name was left behind.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Gamma.bak", "Gamma.txt"}));

    EXPECT_FALSE(LinkOrCopyFile((beta / "Gamma.txt").c_str(), (base + "NOWHERE/X.BAK").c_str(), "{KRO}"));
    EXPECT_STREQ(FileErrorText(), "No such file or directory");
}

TEST_F(FileNames, FileLengthCountsUnflushedDataAndKeepsThePosition)
{
    FILE* file = OpenFile((base + "alpha/new.bin").c_str(), "w+b");
    ASSERT_NE(file, nullptr);
    fputs("0123456789", file);
    // The ten bytes may still be in the stream's buffer, so the size the system knows of would not
    // do. The position must survive the call too: after the seek to 3, the next byte read is '3'.
    EXPECT_EQ(FileLength(file), 10);
    EXPECT_EQ(ftell(file), 10);
    fseek(file, 3, SEEK_SET);
    EXPECT_EQ(FileLength(file), 10);
    EXPECT_EQ(getc(file), '3');
    fclose(file);
    EXPECT_TRUE(fs::exists(dir.path / "Alpha" / "new.bin"));
}

TEST(FileLengthPipe, UnknownForAPipe)
{
    FILE* pipe = popen("true", "r");
    ASSERT_NE(pipe, nullptr);
    EXPECT_EQ(FileLength(pipe), -1);
    pclose(pipe);
}

// ---- temporary files ----

TEST(TempFiles, DistinctNewFilesWithThePrefixInTmpdir)
{
    TempDir dir;
    const char* old = getenv("TMPDIR");
    // Copied because setenv may invalidate the pointer from getenv; afterwards `old` only tells
    // whether the variable was set.
    const std::string saved = old ? old : "";
    setenv("TMPDIR", dir.path.c_str(), 1);
    std::set<std::string> names;
    for (int i = 0; i < 3; i++) {
        char name[512];
        ASSERT_TRUE(MakeTempFileName("{KRO}", name, sizeof name));
        const std::string text = name;
        EXPECT_EQ(text.rfind(dir.path.string() + "/{KRO}", 0), 0u) << text;
        EXPECT_TRUE(fs::is_regular_file(text)) << text;
        EXPECT_EQ(fs::file_size(text), 0u);
        names.insert(text);
    }
    EXPECT_EQ(names.size(), 3u);
    char small[8];
    EXPECT_FALSE(MakeTempFileName("{KRO}", small, sizeof small));
    // Still three: the call refused for its small buffer must not leave a file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 3);
    if (old)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

// ---- child programs ----

TEST(TempDirs, PrivateUnderTmpdirAndRemovedWithoutFollowingLinks)
{
    TempDir outside;
    const std::string keep = (outside.path / "keep.txt").string();
    WriteWholeFile(keep, "stays");
    TempDir tmp;
    const char* old = getenv("TMPDIR");
    const std::string oldvalue = old != nullptr ? old : "";
    setenv("TMPDIR", tmp.path.c_str(), 1);
    char dir[512];
    const bool made = MakeTempDir("{KRO}", dir, sizeof dir);
    // Restored before the ASSERT, so that a failure does not leave later tests with a TMPDIR that
    // has been removed.
    if (old != nullptr)
        setenv("TMPDIR", oldvalue.c_str(), 1);
    else
        unsetenv("TMPDIR");
    ASSERT_TRUE(made);
    EXPECT_EQ(fs::path(dir).parent_path(), tmp.path);
    EXPECT_EQ(fs::path(dir).filename().string().rfind("{KRO}", 0), 0u);
    EXPECT_EQ(fs::status(dir).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_TRUE(IsDirectory(dir));
    fs::create_directory(fs::path(dir) / "sub");
    WriteWholeFile((fs::path(dir) / "sub" / "a.wad").string(), "x");
    fs::create_directory_symlink(outside.path, fs::path(dir) / "link");
    EXPECT_TRUE(RemoveDirTree(dir));
    // symlink_status looks at the name itself without following it, so even a dangling link left
    // here would be noticed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir)));
    EXPECT_EQ(ReadWholeFile(keep), "stays") << "the link was removed, not followed";
    char small[8];
    EXPECT_FALSE(MakeTempDir("{KRO}", small, sizeof small));
}

TEST(ChildProgram, HowItEnded)
{
    struct Case {
        std::vector<const char*> argv;
        bool started, exited;
        int32_t status;  // exit status or signal
        const char* error;
    };
    // A program that cannot be started has neither flag set and the system's reason as its error.
    // One ended by a signal has started but not exited, and its status is the signal's number: the
    // shell kills itself with 9.
    const std::vector<Case> cases = {
        {{"/bin/true"}, true, true, 0, ""},
        {{"/bin/false"}, true, true, 1, ""},
        {{"true"}, true, true, 0, ""},  // found through PATH
        {{"/no/such/program"}, false, false, 0, "No such file or directory"},
        {{"no-such-program-anywhere"}, false, false, 0, "No such file or directory"},
        {{"/bin/sh", "-c", "kill -9 $$"}, true, false, 9, ""},  // killed by a signal
        {{"/bin/sh", "-c", "echo first >&2; echo second >&2; exit 3"}, true, true, 3, "first\nsecond\n"},
    };
    // Taken by value because the argument list needs a closing null pointer, which cannot be added
    // to the const table.
    for (Case c : cases) {
        c.argv.push_back(nullptr);
        ProgramResult result;
        RunProgramFor(c.argv.data(), &result);
        EXPECT_EQ(result.started, c.started) << c.argv[0];
        EXPECT_EQ(result.exited, c.exited) << c.argv[0];
        EXPECT_EQ(result.status, c.status) << c.argv[0];
        EXPECT_STREQ(result.error, c.error) << c.argv[0];
    }
}

TEST(ChildProgram, OnlyTheStartOfALongErrorOutputIsKept)
{
    // The child writes 500 lines of 11 bytes, 5500 in all. It must still exit by itself although
    // only the start is kept; the 22 bytes compared below are the first two lines.
    const char* argv[] = {"/bin/sh", "-c", "i=0; while [ $i -lt 500 ]; do echo 0123456789 >&2; i=$((i+1)); done",
                          nullptr};
    ProgramResult result;
    RunProgramFor(argv, &result);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(strlen(result.error), ProgramErrorSize - 1);
    EXPECT_EQ(std::string(result.error, 22), "0123456789\n0123456789\n");
}

TEST(ChildProgram, ArgumentsArriveUnsplit)
{
    TempDir dir;
    const std::string out = (dir.path / "args with space.txt").string();
    // With -c, the shell takes the first argument after the script as $0, here the output file,
    // and the rest as "$@". printf repeats its format for each argument, so a bar marks where each
    // one ended: a split "a b" would show as "a|b|".
    const char* argv[] = {"/bin/sh", "-c", "printf '%s|' \"$@\" > \"$0\"", out.c_str(),
                          "a b", "c", "$HOME;*", nullptr};
    ProgramResult result;
    RunProgramFor(argv, &result);
    ASSERT_TRUE(result.started && result.exited);
    EXPECT_EQ(ReadWholeFile(out), "a b|c|$HOME;*|");
}

// ---- tones ----

TEST(Tones, RecordedInOffscreenMode)
{
    // The mode is shared by the whole process, so the value found here is put back at the end.
    const bool wasOffscreen = OffscreenMode();
    SetOffscreenMode(true);
    ClearRecordedTones();
    PlayTone(640, 100);
    PlayTone(0, 50);
    PlayTone(1200, 10);
    ASSERT_EQ(RecordedToneCount(), 3);
    const Tone expected[] = {{640, 100}, {0, 50}, {1200, 10}};
    for (int32_t i = 0; i < 3; i++) {
        EXPECT_EQ(RecordedTone(i).freq, expected[i].freq) << i;
        EXPECT_EQ(RecordedTone(i).msec, expected[i].msec) << i;
    }
    ClearRecordedTones();
    EXPECT_EQ(RecordedToneCount(), 0);
    SetOffscreenMode(wasOffscreen);
}

TEST(Tones, OffscreenSwitchOverridesTheEnvironment)
{
    const bool wasOffscreen = OffscreenMode();
    SetOffscreenMode(false);
    EXPECT_FALSE(OffscreenMode());
    SetOffscreenMode(true);
    EXPECT_TRUE(OffscreenMode());
    SetOffscreenMode(wasOffscreen);
}

// ---- clock, memory, fatal ----

TEST(Clock, LocalTimeHasTheTwentyFourCharacterForm)
{
    // Room for 24 characters and the terminating zero. The '#' filling makes any character left
    // unwritten fail the pattern below.
    char text[25];
    memset(text, '#', sizeof text);
    LocalTimeText(text);
    EXPECT_EQ(strlen(text), 24u);
    const std::regex shape(
        "(Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
        "[ 123][0-9] [012][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}");
    EXPECT_TRUE(std::regex_match(text, shape)) << text;
}

TEST(FreeMemory, ReportsSomeMemory)
{
    EXPECT_GT(SystemFreeMemory(), 1024u * 1024u);
}

// Ends the process itself, with a code other than PlatformFatal's own 5, so the exit code tells
// which of the two ways out was taken.
static void ExitingHandler(const char* message)
{
    fprintf(stderr, "handled: %s\n", message);
    exit(3);
}

TEST(FatalDeathTest, HandlerOrMessageAndCodeFive)
{
    // EXPECT_EXIT runs its statement in a child process and matches the pattern against what that
    // wrote to standard error. The handler set in the second case therefore does not remain in the
    // test program.
    EXPECT_EXIT(PlatformFatal("empty key script in ReadKey"), ::testing::ExitedWithCode(5),
                "\nFatal: empty key script in ReadKey\n");
    EXPECT_EXIT(
        {
            SetFatalHandler(ExitingHandler);
            PlatformFatal("boom");
        },
        ::testing::ExitedWithCode(3), "handled: boom");
}
