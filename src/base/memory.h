// Allocation that never fails to its callers: on exhaustion the level arrays are
// swapped out and the request tried once more, else the program stops.
#pragma once
#include <cstdint>

void* GetMemory(uint32_t size);
void* ResizeMemory(void* old, uint32_t size);
void FreeMemory(void* ptr);
void* GetFarMemory(uint32_t size);
void* ResizeFarMemory(void* old, uint32_t size);
void FreeFarMemory(void* ptr);

// The heap budget: 0 means only the machine limits allocations. Tests set a
// small one so that the swap path runs for real.
void SetHeapBudget(uint32_t bytes);
uint32_t HeapInUse();  // the served sizes of the blocks in use (headers not counted)
// Bytes still available for allocation (the budget's rest, else the system's).
uint32_t FreeMemoryFigure();
// The size a block was really allocated with.
uint32_t MemoryBlockSize(const void* ptr);
// The block whose resize is swapping arrays out to make room; that block stays
// in memory meanwhile (it may be a level array). Empty at other times.
const void* BlockBeingResized();
