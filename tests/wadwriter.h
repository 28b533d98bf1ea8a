// Test helper: writes WAD files built in code (also damaged ones), reads WAD
// images back independently of the program, and runs program code in a child
// process with its standard input and output redirected.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct TestEntry {
    std::string name;  // up to 8 characters
    std::string data;
    std::optional<int32_t> start = std::nullopt;  // written instead of the data's real offset
    std::optional<int32_t> size = std::nullopt;   // written instead of the data's real size
};

struct TestWad {
    std::string type = "PWAD";
    std::vector<TestEntry> entries;
    std::optional<int32_t> count = std::nullopt;     // written instead of the number of entries
    std::optional<int32_t> dirstart = std::nullopt;  // written instead of the directory's real offset
    std::optional<size_t> truncate = std::nullopt;   // the file is cut to this many bytes
};

// The file's bytes: header, the entries' data in order from offset 12, then the
// directory. A zero-length entry's start is where its data would have been.
std::string WadImage(const TestWad& wad);
void WriteWad(const std::string& path, const TestWad& wad);

// The lumps behind a level marker, in the main WAD's order.
extern const char* const LevelLumpNames[10];
// Reproducible bytes that differ for every seed.
std::string PatternBytes(size_t size, uint8_t seed);
// Marker MAPnn and its ten lumps of `size` bytes each.
std::vector<TestEntry> LevelEntries(int map, uint8_t seed, size_t size);
// A small main WAD: PLAYPAL, MAP01 to MAP05 with their lumps, TEXTURE1, DSPISTOL.
TestWad SmallIwad();

struct WadRecord {
    int32_t start;
    int32_t size;
    std::string name;
    std::string data;  // empty when the entry lies outside the image
};
struct ReadBackWad {
    std::string type;
    int32_t dirstart;
    std::vector<WadRecord> entries;
};
ReadBackWad ReadWadImage(const std::string& image);

struct ChildRun {
    int exitCode;        // -1 when the child did not exit normally
    std::string output;  // what it wrote to standard output
};
// Runs `body` in a forked child whose standard input is `keys` and whose standard
// output is collected; the body returning counts as exit code 0.
ChildRun RunInChild(const std::function<void()>& body, const std::string& keys = "");

// A fixture whose tests run in a directory of their own holding MAIN.WAD (the
// small IWAD); the WAD files are closed and the directory removed afterwards.
class WadDirectoryTest : public testing::Test {
protected:
    std::string dir;
    std::string olddir;

    void SetUp() override;
    void TearDown() override;
    // Runs `body` with standard output captured and returns what it printed.
    static std::string Printed(const std::function<void()>& body);
};
