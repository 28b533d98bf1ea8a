// Tests of the allocator (sizes, budget, out of memory) and of swapping the level
// arrays to "{KRO}" files and back under a real heap budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kro_run.h"
#include "levels.h"
#include "memory.h"
#include "platform/system.h"
#include "swapmem.h"
#include "wadwriter.h"

namespace {

// Near and Far pick between the two allocation functions, which round large sizes differently; the
// Resize kinds reach a size by growing a 10-byte block, so one table can drive all four paths.
enum class Alloc { Near, Far, NearResize, FarResize };

// The block a resize starts from, kept where the leak check of a sanitizer
// build finds it when a refused resize ends the child.
void* volatile Resized = nullptr;

// For the resize kinds the starting block belongs to the resize call, and the caller frees only
// the returned pointer. After a successful resize, Resized may still hold the old address and must
// not be used.
void* Allocate(Alloc kind, uint32_t size)
{
    switch (kind) {
    case Alloc::Near: return GetMemory(size);
    case Alloc::Far: return GetFarMemory(size);
    case Alloc::NearResize: Resized = GetMemory(10); return ResizeMemory(Resized, size);
    case Alloc::FarResize: Resized = GetFarMemory(10); return ResizeFarMemory(Resized, size);
    }
    return nullptr;
}

// `served` is both the size the block reports and the amount the heap total must grow by.
struct SizeCase {
    Alloc kind;
    uint32_t request;
    uint32_t served;
};

// Sizes below 1024 are served exactly, and from 1024 on they go up to a multiple of 4096, so 8193
// becomes 3 * 4096 = 12288. Near requests above 61440 are exact again, while far ones keep
// rounding: 70000 stays 70000 near but becomes 18 * 4096 = 73728 far.
constexpr SizeCase SizeCases[] = {
    {Alloc::Near, 0, 0},           {Alloc::Near, 1000, 1000},          {Alloc::Near, 1023, 1023},
    {Alloc::Near, 1024, 4096},     {Alloc::Near, 1025, 4096},          {Alloc::Near, 8192, 8192},
    {Alloc::Near, 8193, 12288},    {Alloc::Near, 61440, 61440},        {Alloc::Near, 61441, 61441},
    {Alloc::Near, 70000, 70000},   {Alloc::Far, 1000, 1000},           {Alloc::Far, 1025, 4096},
    {Alloc::Far, 61441, 65536},    {Alloc::Far, 70000, 73728},         {Alloc::NearResize, 1025, 4096},
    {Alloc::NearResize, 70000, 70000}, {Alloc::FarResize, 70000, 73728}, {Alloc::FarResize, 500, 500},
};

TEST(MemoryTest, RequestsAreServedWithTheirRoundedSizes)
{
    for (const SizeCase& c : SizeCases) {
        // Read before Allocate, so for the resize kinds the difference also shows that the 10
        // bytes of the starting block are no longer counted.
        uint32_t before = HeapInUse();
        void* block = Allocate(c.kind, c.request);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(MemoryBlockSize(block), c.served) << "request " << c.request << " kind " << int(c.kind);
        EXPECT_EQ(HeapInUse() - before, c.served) << "request " << c.request;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
        std::memset(block, 0xAB, c.request);  // the whole request is usable
        FreeMemory(block);
        EXPECT_EQ(HeapInUse(), before);
    }
}

// The block passes from GetMemory through ResizeMemory and ResizeFarMemory to FreeFarMemory, so
// near and far calls must accept each other's blocks. Each resize may move the block, which is why
// its result replaces the pointer.
TEST(MemoryTest, ResizeKeepsTheContentsUpToTheSmallerSize)
{
    auto* block = static_cast<uint8_t*>(GetMemory(300));
    for (int n = 0; n < 300; n++)
        block[n] = static_cast<uint8_t>(n);
    block = static_cast<uint8_t*>(ResizeMemory(block, 50000));
    for (int n = 0; n < 300; n++)
        ASSERT_EQ(block[n], static_cast<uint8_t>(n)) << n;
    block = static_cast<uint8_t*>(ResizeFarMemory(block, 20));
    EXPECT_EQ(MemoryBlockSize(block), 20u);
    for (int n = 0; n < 20; n++)
        ASSERT_EQ(block[n], static_cast<uint8_t>(n)) << n;
    FreeFarMemory(block);
}

TEST(MemoryTest, FreeingNothingChangesNothing)
{
    uint32_t before = HeapInUse();
    FreeMemory(nullptr);
    FreeFarMemory(nullptr);
    EXPECT_EQ(HeapInUse(), before);
}

// With a budget set, the figure is the budget minus the bytes in use, here exactly 12345 whatever
// was allocated before. A budget of 0 means no limit, and the figure then follows the system's
// free memory.
TEST(MemoryTest, FreeMemoryFigureIsTheBudgetsRest)
{
    void* block = GetMemory(5000);
    SetHeapBudget(HeapInUse() + 12345);
    EXPECT_EQ(FreeMemoryFigure(), 12345u);
    SetHeapBudget(0);
    int64_t difference = int64_t(FreeMemoryFigure()) - int64_t(SystemFreeMemory());
    // The two readings are taken at different moments while other processes run, so they may
    // differ by up to 256 MiB.
    EXPECT_LT(std::llabs(difference), 256LL << 20);
    FreeMemory(block);
}

// 8192 is already a multiple of 4096, so the block uses up the budget to the last byte. Reaching
// the limit is allowed; only going past it is refused.
TEST(MemoryTest, AllocationWithinTheBudgetSucceedsAtItsLimit)
{
    SetHeapBudget(HeapInUse() + 8192);
    void* block = GetMemory(8192);
    EXPECT_EQ(FreeMemoryFigure(), 0u);
    FreeMemory(block);
    SetHeapBudget(0);
}

struct OutOfMemoryCase {
    Alloc kind;
    uint32_t request;
    const char* message;
};

// The messages quote the rounded size, not the request: 5000 is reported as 8192. A near resize to
// 70000 is above the rounding range and is reported unchanged.
constexpr OutOfMemoryCase OutOfMemoryCases[] = {
    {Alloc::Near, 5000, "\nProgram Error: *** out of memory (cannot allocate 8192 bytes) ***\n"},
    {Alloc::NearResize, 70000, "\nProgram Error: *** out of memory (cannot reallocate 70000 bytes) ***\n"},
    {Alloc::Far, 70000, "\nProgram Error: *** out of memory (cannot allocate 73728 far bytes) ***\n"},
    {Alloc::FarResize, 5000, "\nProgram Error: *** out of memory (cannot reallocate 8192 far bytes) ***\n"},
};

TEST(MemoryTest, ExhaustionWithNothingToSwapIsFatal)
{
    for (const OutOfMemoryCase& c : OutOfMemoryCases) {
        ChildRun run = RunInChild([&] {
            // The 4096 spare bytes leave room for the 10-byte block of the resize kinds, so it is
            // the resize that fails and not the allocation before it. Each request in the table
            // needs more than 4096.
            SetHeapBudget(HeapInUse() + 4096);
            Allocate(c.kind, c.request);
        });
        EXPECT_EQ(run.exitCode, 5) << c.message;
        EXPECT_EQ(run.output, c.message);
    }
}

// The result points into the level array's own record, so its text changes when the array is
// swapped. "..." marks an array that has no file on disk; copy the name if it is needed after a
// swap in.
const char* SwapName(int objtype)
{
    return LevelArrayOf(objtype)->swapname;
}

// The five level arrays filled with known bytes, swap files going to a private
// temporary directory.
class SwapTest : public testing::Test {
protected:
    std::string tmpdir;
    std::string oldTmpdir;
    bool hadTmpdir = false;

    void SetUp() override {
        // The value is copied into oldTmpdir before setenv, which may invalidate the pointer from
        // getenv. hadTmpdir keeps an unset variable apart from an empty one, so TearDown can
        // restore either state.
        const char* old = std::getenv("TMPDIR");
        hadTmpdir = old != nullptr;
        if (hadTmpdir)
            oldTmpdir = old;
        tmpdir = MakeScratchDir();
        setenv("TMPDIR", tmpdir.c_str(), 1);
        InitSwap();
        FillArrays();
    }

    // The seeds 1 to 5 follow the order of the LevelArrays table, and the pin test derives a seed
    // from a table index, so both must change together. Together the blocks take 500 + 8192 + 8192
    // + 400 + 4096 = 21380 bytes.
    static void FillArrays() {
        Fill(Things, NumThings, 50, 1);        // 500 bytes
        Fill(LineDefs, NumLineDefs, 300, 2);   // 4,200 bytes in 8,192
        Fill(SideDefs, NumSideDefs, 200, 3);   // 6,000 bytes in 8,192
        Fill(Vertexes, NumVertexes, 100, 4);   // 400 bytes
        Fill(Sectors, NumSectors, 100, 5);     // 2,600 bytes in 4,096
    }

    void TearDown() override {
        // The budget is lifted first, so that a test which stopped early on a failed assertion
        // leaves no limit for the next one.
        SetHeapBudget(0);
        ForgetLevelData();
        if (hadTmpdir)
            setenv("TMPDIR", oldTmpdir.c_str(), 1);
        else
            unsetenv("TMPDIR");
        std::filesystem::remove_all(tmpdir);
    }

    // Overwrites the pointer without freeing the old block, so the array must be empty on entry.
    // The far block may be larger than n records; only the n * sizeof(T) bytes of the records get
    // the pattern.
    template <typename T>
    static void Fill(T*& array, int16_t& count, int16_t n, uint8_t seed) {
        count = n;
        array = static_cast<T*>(GetFarMemory(n * sizeof(T)));
        std::string bytes = PatternBytes(n * sizeof(T), seed);
        std::memcpy(array, bytes.data(), bytes.size());
    }

    template <typename T>
    static std::string Contents(const T* array, int16_t count) {
        return std::string(reinterpret_cast<const char*>(array), count * sizeof(T));
    }

    // The directory is listed in no particular order, so callers use only the number of files or
    // whether there are none.
    std::vector<std::string> SwapFiles() const {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(tmpdir))
            if (entry.path().filename().string().rfind("{KRO}", 0) == 0)
                files.push_back(entry.path().string());
        return files;
    }

    // The swap file named in `handle` holds exactly the bytes of `seed`'s pattern.
    void ExpectOnDisk(const char* handle, size_t size, uint8_t seed) const {
        std::string name = handle;
        ASSERT_EQ(name.rfind(tmpdir + "/{KRO}", 0), 0u) << name;
        EXPECT_EQ(ReadFileBytes(name), PatternBytes(size, seed)) << name;
    }
};

TEST_F(SwapTest, AllocationThatFitsOnlyAfterSwappingKeepsTheDeclaredArrays)
{
    ObjectsNeeded(OBJTYPE_THING, OBJTYPE_VERTEX, 0);
    // The request is 8192 bytes beyond this budget. Writing out the linedefs alone would cover
    // that, yet all three undeclared arrays are expected on disk: a swap writes out every array
    // that is not needed, not just enough of them.
    SetHeapBudget(HeapInUse() + 4096);
    void* block = GetFarMemory(12288);
    EXPECT_EQ(MemoryBlockSize(block), 12288u);

    ASSERT_NE(Things, nullptr);
    ASSERT_NE(Vertexes, nullptr);
    EXPECT_EQ(Contents(Things, NumThings), PatternBytes(500, 1));
    EXPECT_EQ(Contents(Vertexes, NumVertexes), PatternBytes(400, 4));
    EXPECT_STREQ(SwapName(OBJTYPE_THING), "...");
    EXPECT_STREQ(SwapName(OBJTYPE_VERTEX), "...");
    EXPECT_EQ(LineDefs, nullptr);
    EXPECT_EQ(SideDefs, nullptr);
    EXPECT_EQ(Sectors, nullptr);
    ExpectOnDisk(SwapName(OBJTYPE_LINEDEF), 4200, 2);
    ExpectOnDisk(SwapName(OBJTYPE_SIDEDEF), 6000, 3);
    ExpectOnDisk(SwapName(OBJTYPE_SECTOR), 2600, 5);
    EXPECT_EQ(SwapFiles().size(), 3u);

    // Copied as a string because swapping the linedefs in resets the name to "...", and the test
    // still has to check that the old file is gone.
    std::string linedefFile = SwapName(OBJTYPE_LINEDEF);
    // The three arrays on disk freed 20480 bytes and the block took 12288, so the 8192 bytes of
    // the linedefs fit within the budget and nothing else has to be written out.
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    ASSERT_NE(LineDefs, nullptr);
    EXPECT_EQ(Contents(LineDefs, NumLineDefs), PatternBytes(4200, 2));
    EXPECT_STREQ(SwapName(OBJTYPE_LINEDEF), "...");
    EXPECT_FALSE(std::filesystem::exists(linedefFile));
    EXPECT_EQ(SideDefs, nullptr);
    EXPECT_EQ(Sectors, nullptr);
    EXPECT_EQ(SwapFiles().size(), 2u);

    FreeFarMemory(block);
    // Sidedefs and sectors are still on disk here, so this also covers removing files whose arrays
    // were never read back.
    ForgetLevelData();
    EXPECT_TRUE(SwapFiles().empty());
    EXPECT_EQ(NumThings + NumLineDefs + NumSideDefs + NumVertexes + NumSectors, 0);
    EXPECT_EQ(Things, nullptr);
    EXPECT_EQ(Sectors, nullptr);
    EXPECT_STREQ(SwapName(OBJTYPE_SIDEDEF), "...");
}

TEST_F(SwapTest, AnEmptyArrayIsNeverWrittenToDisk)
{
    // Pointer and count are cleared along with the block, since TearDown later releases the arrays
    // through ForgetLevelData and must not meet a freed block.
    FreeFarMemory(SideDefs);
    SideDefs = nullptr;
    NumSideDefs = 0;
    // Declaring no needs makes all arrays candidates for swapping, so the four files expected
    // below are those of the arrays that still hold data.
    ObjectsNeeded(0);
    FreeSomeMemory();
    EXPECT_STREQ(SwapName(OBJTYPE_SIDEDEF), "...");
    EXPECT_EQ(SwapFiles().size(), 4u);
    ExpectOnDisk(SwapName(OBJTYPE_THING), 500, 1);
    ExpectOnDisk(SwapName(OBJTYPE_SECTOR), 2600, 5);
}

TEST_F(SwapTest, SwapInOfAnArrayNotOnDiskGivesNothing)
{
    char handle[SwapNameSize] = "...";
    uint32_t before = HeapInUse();
    EXPECT_EQ(SwapIn(handle, 400), nullptr);
    EXPECT_STREQ(handle, "...");
    EXPECT_EQ(HeapInUse(), before);
}

TEST_F(SwapTest, ResizingALevelArrayUnderPressureKeepsIt)
{
    ObjectsNeeded(OBJTYPE_THING, 0);
    // 400 things take 4000 bytes, served as 4096. Even counting the old 500 bytes as released,
    // that is 3596 more and over the 1024 allowed, so the four undeclared arrays go to disk while
    // the one being resized stays.
    SetHeapBudget(HeapInUse() + 1024);
    NumThings = 400;
    Things = static_cast<TPtr>(ResizeFarMemory(Things, NumThings * sizeof(Thing)));
    EXPECT_EQ(MemoryBlockSize(Things), 4096u);
    // Only the first 50 records are compared; the resize gives the added ones no defined contents.
    EXPECT_EQ(Contents(Things, 50), PatternBytes(500, 1));
    EXPECT_EQ(LineDefs, nullptr);
    EXPECT_EQ(SwapFiles().size(), 4u);
}

TEST_F(SwapTest, DiscardingRemovesEveryFileUnread)
{
    ObjectsNeeded(0);
    FreeSomeMemory();
    EXPECT_EQ(SwapFiles().size(), 5u);
    DiscardSwapFiles();
    EXPECT_TRUE(SwapFiles().empty());
    for (const LevelArray& a : LevelArrays)
        EXPECT_STREQ(a.swapname, "...");
}

// The child writes its files into the directory that the parent lists afterwards, so an empty
// listing shows that ProgError removed them before the exit with code 5.
TEST_F(SwapTest, ProgErrorLeavesNoSwapFile)
{
    ChildRun run = RunInChild([] {
        ObjectsNeeded(0);
        FreeSomeMemory();
        ProgError("stopped with %d arrays on disk", 5);
    });
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_EQ(run.output, "\nProgram Error: *** stopped with 5 arrays on disk ***\n");
    EXPECT_TRUE(SwapFiles().empty());
}

TEST_F(SwapTest, ExhaustionAfterTheRetryIsFatalAndLeavesNoSwapFile)
{
    ChildRun run = RunInChild([] {
        ObjectsNeeded(OBJTYPE_THING, 0);
        // Swapping the four undeclared arrays frees 20880 bytes, which with the spare 1000 makes
        // 21880. The request rounds up to 40960, so the retry fails too, at a point where files
        // already exist.
        SetHeapBudget(HeapInUse() + 1000);
        GetFarMemory(40000);
    });
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_EQ(run.output, "\nProgram Error: *** out of memory (cannot allocate 40960 far bytes) ***\n");
    EXPECT_TRUE(SwapFiles().empty());
}

// A guard pins its arrays: an allocation that must swap to succeed writes only
// the other arrays out, even after the code under the guard has declared other
// needs, and a reference taken under the guard still names the live record.
struct PinCase {
    const char* what;
    // An initializer_list does not own its values. These stay valid because PinCases is
    // initialised in place and lasts for the whole run; a list kept from a shorter-lived object
    // would dangle.
    std::initializer_list<int> pinned;
    std::vector<int> declared;  // what a callee declares before it allocates
    std::vector<int> onDisk;
};

// onDisk lists every array that is neither pinned nor declared. Each case must free at least 8192
// bytes for the allocation to succeed; the first comes closest, with 500 for the things and 8192
// for the sidedefs.
const PinCase PinCases[] = {
    {"linedefs and vertices, sectors declared inside", {OBJTYPE_LINEDEF, OBJTYPE_VERTEX}, {OBJTYPE_SECTOR},
     {OBJTYPE_THING, OBJTYPE_SIDEDEF}},
    {"things, nothing declared inside", {OBJTYPE_THING}, {},
     {OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, OBJTYPE_VERTEX, OBJTYPE_SECTOR}},
    {"sidedefs and vertices, things declared inside", {OBJTYPE_SIDEDEF, OBJTYPE_VERTEX}, {OBJTYPE_THING},
     {OBJTYPE_LINEDEF, OBJTYPE_SECTOR}},
};

// Unused places stay 0, which ends the argument list early, so an empty vector declares no needs
// at all. The last 0 ends a full list of five; more than five types would overrun the array.
void Declare(const std::vector<int>& types)
{
    int t[5] = {};
    std::copy(types.begin(), types.end(), t);
    ObjectsNeeded(t[0], t[1], t[2], t[3], t[4], 0);
}

bool Contains(std::initializer_list<int> types, int objtype)
{
    return std::find(types.begin(), types.end(), objtype) != types.end();
}

bool Contains(const std::vector<int>& types, int objtype)
{
    return std::find(types.begin(), types.end(), objtype) != types.end();
}

TEST_F(SwapTest, PinnedArraysStayInPlaceWhenAnAllocationSwaps)
{
    for (const PinCase& c : PinCases) {
        SCOPED_TRACE(c.what);
        // FillArrays does not free what it replaces, so the arrays and files of the previous case
        // are dropped first.
        ForgetLevelData();
        FillArrays();
        std::vector<void*> before;
        for (const LevelArray& a : LevelArrays)
            before.push_back(a.block());
        {
            LevelArraysPinned pin(c.pinned);
            const LevelArray& first = *LevelArrayOf(*c.pinned.begin());
            uint8_t* held = static_cast<uint8_t*>(first.block()) + first.recsize;  // its second record
            // Declared after the pin on purpose: a new declaration replaces the earlier needs, and
            // the pinned arrays must survive that without being named again.
            Declare(c.declared);
            SetHeapBudget(HeapInUse() + 4096);
            void* block = GetFarMemory(12288);
            EXPECT_EQ(SwapFiles().size(), c.onDisk.size());
            for (int16_t n = 0; n < NumLevelArrays; n++) {
                const LevelArray& a = LevelArrays[n];
                SCOPED_TRACE(LevelLumpName[a.lump]);
                if (Contains(c.pinned, a.objtype)) {
                    // Comparing addresses catches an array that was written out and read back to
                    // another place, which a check of its contents would miss.
                    EXPECT_EQ(a.block(), before[n]) << "a pinned array moved";
                }
                if (Contains(c.onDisk, a.objtype)) {
                    EXPECT_EQ(a.block(), nullptr);
                    EXPECT_STRNE(a.swapname, "...");
                } else {
                    ASSERT_NE(a.block(), nullptr);
                    EXPECT_STREQ(a.swapname, "...");
                }
            }
            EXPECT_EQ(held, static_cast<uint8_t*>(first.block()) + first.recsize);
            held[0] ^= 0xFF;  // written through the reference, seen in the array
            // The index in LevelArrays plus one gives the fill seed: linedefs are at index 1, so
            // seed 2 and 4200 bytes. The first byte of the second record, at offset recsize, is
            // then flipped to match the write through `held`.
            std::string bytes = PatternBytes(LevelArrayBytes(first), static_cast<uint8_t>(&first - LevelArrays + 1));
            bytes[first.recsize] = static_cast<char>(bytes[first.recsize] ^ 0xFF);
            EXPECT_EQ(std::string(static_cast<const char*>(first.block()), bytes.size()), bytes);
            FreeFarMemory(block);
        }
        // The next round fills all arrays again and must not do so under this round's budget.
        SetHeapBudget(0);
    }
}

TEST_F(SwapTest, AGuardReadsItsArraysBackAndReleasesThemWhenItEnds)
{
    ObjectsNeeded(0);
    FreeSomeMemory();
    ASSERT_EQ(SwapFiles().size(), 5u);
    {
        // Creating the guard reads the linedefs back and removes their file, which takes the count
        // from five to four.
        LevelArraysPinned outer{OBJTYPE_LINEDEF};
        EXPECT_EQ(Contents(LineDefs, NumLineDefs), PatternBytes(4200, 2));
        EXPECT_EQ(SwapFiles().size(), 4u);
        {
            LevelArraysPinned inner{OBJTYPE_SECTOR, OBJTYPE_LINEDEF};
            EXPECT_EQ(Contents(Sectors, NumSectors), PatternBytes(2600, 5));
            // Pins are counted, not just flagged. With a flag, the end of the inner guard would
            // also release the linedefs that the outer one still holds.
            EXPECT_EQ(LevelArrayOf(OBJTYPE_LINEDEF)->pins, 2);
        }
        // Clears the declared needs, so only the outer pin can keep the linedefs in memory. The
        // sectors, read in by the inner guard, are written out again, which brings the count back
        // to four.
        ObjectsNeeded(0);
        FreeSomeMemory();
        EXPECT_NE(LineDefs, nullptr) << "the outer guard still holds the linedefs";
        EXPECT_EQ(Sectors, nullptr) << "the inner guard let the sectors go";
        EXPECT_EQ(SwapFiles().size(), 4u);
    }
    // No needs are declared again here, so this also shows that a guard leaves no declaration
    // behind when it ends.
    FreeSomeMemory();
    EXPECT_EQ(LineDefs, nullptr);
    EXPECT_EQ(SwapFiles().size(), 5u);
    for (const LevelArray& a : LevelArrays)
        EXPECT_EQ(a.pins, 0);
}

}  // namespace
