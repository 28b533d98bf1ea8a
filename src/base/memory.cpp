// Allocation that never fails to its callers: blocks carry a small header with
// their real size, an optional heap budget limits the total, and on exhaustion
// the level arrays are swapped out before one more try. The worker threads of
// the node builder allocate too: the count in use is kept in shares, one per
// few threads, so that they do not wait for each other, and the swapping is
// done by one thread at a time.
#include "memory.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "kro.h"
#include "platform/system.h"
#include "swapmem.h"

// Kept in front of every block; 16 bytes so that the caller's block stays
// aligned as malloc aligns.
struct alignas(16) BlockHeader {
    uint64_t size;  // the size the block was served with
    uint64_t unused;
};
static_assert(sizeof(BlockHeader) == 16);

static uint64_t HeapBudget = 0;  // 0: no budget
// The bytes in use, as the sum of shares a thread adds to and takes from (a
// block may be freed on another thread than the one that allocated it).
struct alignas(64) UseShare {
    std::atomic<int64_t> bytes{0};
};
constexpr int32_t UseShares = 16;
static UseShare InUseShares[UseShares];
static std::atomic<int32_t> SharesGiven{0};

static std::atomic<int64_t>& OwnShare()
{
    static thread_local int32_t share = SharesGiven.fetch_add(1) % UseShares;
    return InUseShares[share].bytes;
}

static void CountInUse(int64_t change)
{
    OwnShare().fetch_add(change, std::memory_order_relaxed);
}

static uint64_t InUse()
{
    int64_t sum = 0;
    for (const UseShare& share : InUseShares)
        sum += share.bytes.load(std::memory_order_relaxed);
    return sum > 0 ? static_cast<uint64_t>(sum) : 0;
}
static const void* Resizing = nullptr;
// Swapping out may allocate again on the same thread.
static std::recursive_mutex SwapLock;

constexpr uint64_t RoundUnit = 4096;
constexpr uint64_t RoundFrom = 1024;
constexpr uint64_t LargestNearRounded = 61440;  // the largest raised size that fits in 16 bits

static uint64_t RoundedSize(uint64_t size)
{
    return (size + RoundUnit - 1) & ~(RoundUnit - 1);
}

// Near sizes are raised only while the raised size fits in 16 bits.
static uint64_t NearSize(uint32_t size)
{
    if (size >= RoundFrom && RoundedSize(size) <= LargestNearRounded)
        return RoundedSize(size);
    return size;
}

static uint64_t FarSize(uint32_t size)
{
    return size >= RoundFrom ? RoundedSize(size) : size;
}

static BlockHeader* HeaderOf(const void* ptr)
{
    return const_cast<BlockHeader*>(static_cast<const BlockHeader*>(ptr) - 1);
}

static bool WithinBudget(uint64_t released, uint64_t wanted)
{
    if (wanted > UINT32_MAX)
        return false;
    return HeapBudget == 0 || InUse() - released + wanted <= HeapBudget;
}

// One attempt at allocating; empty when the budget or the system refuses.
static void* TryAllocate(uint64_t size)
{
    if (!WithinBudget(0, size))
        return nullptr;
    auto* header = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size));
    if (header == nullptr)
        return nullptr;
    header->size = size;
    header->unused = 0;
    CountInUse(static_cast<int64_t>(size));
    return header + 1;
}

// One attempt at resizing; on failure the old block is unchanged.
static void* TryResize(void* old, uint64_t size)
{
    if (old == nullptr)
        return TryAllocate(size);
    uint64_t oldsize = HeaderOf(old)->size;
    if (!WithinBudget(oldsize, size))
        return nullptr;
    auto* header = static_cast<BlockHeader*>(std::realloc(HeaderOf(old), sizeof(BlockHeader) + size));
    if (header == nullptr)
        return nullptr;
    header->size = size;
    CountInUse(static_cast<int64_t>(size) - static_cast<int64_t>(oldsize));
    return header + 1;
}

static void* Allocate(uint64_t size)
{
    void* ret = TryAllocate(size);
    if (ret == nullptr) {
        std::lock_guard<std::recursive_mutex> guard(SwapLock);
        FreeSomeMemory();
        ret = TryAllocate(size);
    }
    return ret;
}

// While the retry of a resize swaps arrays out, the block being resized stays
// where it is (it may be a level array itself).
static void* Resize(void* old, uint64_t size)
{
    void* ret = TryResize(old, size);
    if (ret == nullptr) {
        std::lock_guard<std::recursive_mutex> guard(SwapLock);
        Resizing = old;
        FreeSomeMemory();
        Resizing = nullptr;
        ret = TryResize(old, size);
    }
    return ret;
}

void* GetMemory(uint32_t size)
{
    uint64_t real = NearSize(size);
    void* ret = Allocate(real);
    if (ret == nullptr)
        ProgError("out of memory (cannot allocate %u bytes)", static_cast<unsigned>(real));
    return ret;
}

void* ResizeMemory(void* old, uint32_t size)
{
    uint64_t real = NearSize(size);
    void* ret = Resize(old, real);
    if (ret == nullptr)
        ProgError("out of memory (cannot reallocate %u bytes)", static_cast<unsigned>(real));
    return ret;
}

void FreeMemory(void* ptr)
{
    if (ptr == nullptr)
        return;
    BlockHeader* header = HeaderOf(ptr);
    CountInUse(-static_cast<int64_t>(header->size));
    std::free(header);
}

void* GetFarMemory(uint32_t size)
{
    uint64_t real = FarSize(size);
    void* ret = Allocate(real);
    if (ret == nullptr)
        ProgError("out of memory (cannot allocate %lu far bytes)", static_cast<unsigned long>(real));
    return ret;
}

void* ResizeFarMemory(void* old, uint32_t size)
{
    uint64_t real = FarSize(size);
    void* ret = Resize(old, real);
    if (ret == nullptr)
        ProgError("out of memory (cannot reallocate %lu far bytes)", static_cast<unsigned long>(real));
    return ret;
}

void FreeFarMemory(void* ptr)
{
    FreeMemory(ptr);
}

void SetHeapBudget(uint32_t bytes)
{
    HeapBudget = bytes;
}

uint32_t HeapInUse()
{
    uint64_t inuse = InUse();
    return inuse > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(inuse);
}

uint32_t FreeMemoryFigure()
{
    if (HeapBudget == 0)
        return SystemFreeMemory();
    uint64_t inuse = InUse();
    return inuse >= HeapBudget ? 0 : static_cast<uint32_t>(HeapBudget - inuse);
}

uint32_t MemoryBlockSize(const void* ptr)
{
    return static_cast<uint32_t>(HeaderOf(ptr)->size);
}

const void* BlockBeingResized()
{
    return Resizing;
}
