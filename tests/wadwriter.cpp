// Test helper: WAD files built in code, read back, and child runs of program code.
#include "wadwriter.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "kro_run.h"
#include "wads.h"

// LevelEntries writes the lumps in this order after the level's marker, and its loop relies on
// there being ten.
const char* const LevelLumpNames[10] = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                        "SSECTORS", "NODES",  "SECTORS",  "REJECT",   "BLOCKMAP"};

static std::string Pack32(int32_t value)
{
    std::string bytes(4, '\0');
    for (int n = 0; n < 4; n++)
        bytes[n] = static_cast<char>(static_cast<uint32_t>(value) >> (8 * n));
    return bytes;
}

// Reads the most significant byte first, from at + 3 down to at. The bounds-checked access makes
// an image that is too short throw instead of reading past its end, and the cast stops bytes above
// 0x7F from being sign-extended.
static int32_t Unpack32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (int n = 3; n >= 0; n--)
        value = value << 8 | static_cast<uint8_t>(bytes.at(at + n));
    return static_cast<int32_t>(value);
}

// Lays out header, data, then directory. The optional fields replace only the numbers written,
// never the layout, so a test can state a false start, size, count or directory offset while the
// data stays in place.
std::string WadImage(const TestWad& wad)
{
    std::string data, dir;
    for (const TestEntry& entry : wad.entries) {
        // Data follows the 12-byte header back to back: the first entry starts at 12, and one
        // after 768 bytes at 780. An empty entry shares its start with the next.
        int32_t start = 12 + static_cast<int32_t>(data.size());
        dir += Pack32(entry.start.value_or(start));
        dir += Pack32(entry.size.value_or(static_cast<int32_t>(entry.data.size())));
        std::string field = entry.name;
        field.resize(8, '\0');
        dir += field;
        data += entry.data;
    }
    std::string image = wad.type.substr(0, 4);
    image += Pack32(wad.count.value_or(static_cast<int32_t>(wad.entries.size())));
    image += Pack32(wad.dirstart.value_or(12 + static_cast<int32_t>(data.size())));
    image += data + dir;
    // Can only shorten: a length at or beyond the end leaves the image whole.
    if (wad.truncate && *wad.truncate < image.size())
        image.resize(*wad.truncate);
    return image;
}

void WriteWad(const std::string& path, const TestWad& wad)
{
    WriteFileBytes(path, WadImage(wad));
}

// The same size and seed give the same bytes, so a test can rebuild the expected data instead of
// storing it. Seed 1 begins 31, 38, 45. The n / 251 term shifts the sequence by one every 251
// bytes, which keeps it from simply repeating after 256.
std::string PatternBytes(size_t size, uint8_t seed)
{
    std::string bytes(size, '\0');
    for (size_t n = 0; n < size; n++)
        bytes[n] = static_cast<char>((n * 7 + seed * 31 + n / 251) & 0xFF);
    return bytes;
}

// Gives a level's empty marker and its ten lumps, all of one size but with seeds from seed to seed
// + 9, so that swapped lumps show up as different data.
std::vector<TestEntry> LevelEntries(int map, uint8_t seed, size_t size)
{
    char marker[9];
    std::snprintf(marker, sizeof(marker), "MAP%02d", map);
    std::vector<TestEntry> entries{{marker, ""}};
    for (int n = 0; n < 10; n++)
        entries.push_back({LevelLumpNames[n], PatternBytes(size, static_cast<uint8_t>(seed + n))});
    return entries;
}

// Makes 58 entries, and tests depend on their positions: PLAYPAL is 0, MAP01 is 1 and MAP02 is 12.
// Level n uses seeds from n * 16 and lumps of 40 + n bytes, so equal names in different levels
// differ in size and content.
TestWad SmallIwad()
{
    TestWad wad;
    wad.type = "IWAD";
    wad.entries.push_back({"PLAYPAL", PatternBytes(768, 1)});
    for (int map = 1; map <= 5; map++)
        for (TestEntry& entry : LevelEntries(map, static_cast<uint8_t>(map * 16), 40 + map))
            wad.entries.push_back(entry);
    wad.entries.push_back({"TEXTURE1", PatternBytes(100, 2)});
    wad.entries.push_back({"DSPISTOL", PatternBytes(300, 3)});
    return wad;
}

ReadBackWad ReadWadImage(const std::string& image)
{
    ReadBackWad wad{image.substr(0, 4), Unpack32(image, 8), {}};
    int32_t count = Unpack32(image, 4);
    for (int32_t n = 0; n < count; n++) {
        size_t at = static_cast<size_t>(wad.dirstart) + 16 * static_cast<size_t>(n);
        WadRecord record{Unpack32(image, at), Unpack32(image, at + 4), image.substr(at + 8, 8), ""};
        // Cuts the name at its first zero byte; without one, all 8 characters belong to it.
        record.name.resize(record.name.find('\0') == std::string::npos ? 8 : record.name.find('\0'));
        // Data that starts below 0 or runs past the end of the image is left empty, while the
        // record keeps its stated start and size.
        if (record.start >= 0 && static_cast<size_t>(record.start) + record.size <= image.size())
            record.data = image.substr(static_cast<size_t>(record.start), static_cast<size_t>(record.size));
        wad.entries.push_back(record);
    }
    return wad;
}

// Runs the body in a forked copy of the process with the keys as standard input, and returns its
// exit code and standard output. The body sees the WADs the parent has open, but its changes to
// memory are lost, and it may exit the process without ending the tests.
ChildRun RunInChild(const std::function<void()>& body, const std::string& keys)
{
    std::string dir = MakeScratchDir();
    std::string in = dir + "/keys", out = dir + "/output";
    WriteFileBytes(in, keys);
    // Output still buffered at the fork would exist in both processes, and the child would write
    // it into its own output file.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        int infd = open(in.c_str(), O_RDONLY);
        int outfd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(infd, 0);
        dup2(outfd, 1);
        body();
        // _exit does not flush stdio buffers, so this has to come first. _exit also skips exit
        // handlers, which belong to the parent's test run.
        std::fflush(nullptr);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // The child has ended by now, so its output is complete. Code 0 means the body returned or
    // exited with 0, and -1 that a signal ended the child.
    ChildRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFileBytes(out)};
    unlink(in.c_str());
    unlink(out.c_str());
    rmdir(dir.c_str());
    return run;
}

void WadDirectoryTest::SetUp()
{
    // Must be saved before the chdir, since TearDown returns to it.
    olddir = std::filesystem::current_path();
    dir = MakeScratchDir();
    ASSERT_EQ(chdir(dir.c_str()), 0);
    WriteWad("MAIN.WAD", SmallIwad());
}

void WadDirectoryTest::TearDown()
{
    // Files are closed and the old directory entered before the scratch directory is removed, so
    // the process is not left in a deleted directory.
    CloseWadFiles();
    EXPECT_EQ(chdir(olddir.c_str()), 0);
    std::filesystem::remove_all(dir);
}

// Calls must not be nested, because gtest allows one capture of standard output at a time. A body
// that may exit the process belongs in RunInChild instead.
std::string WadDirectoryTest::Printed(const std::function<void()>& body)
{
    testing::internal::CaptureStdout();
    body();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}
