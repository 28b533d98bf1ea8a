// Swapping the five level arrays out to "{KRO}" temporary files and back, and
// the guard that keeps arrays in place while code holds references into them.
#pragma once
#include <cstdint>
#include <initializer_list>
#include "kro.h"
#include "levels.h"

// Marks every array resident and registers the removal of the swap files with
// the clean-ups of a fatal end (at start-up).
void InitSwap();
// Declares the arrays the current operation uses: object type codes ended by 0.
void ObjectsNeeded(int objtype, ...);
void SwapInObjects();
// Swaps every array in memory out, except the pinned ones, then reads the
// needed ones back.
void FreeSomeMemory();
void SwapOut(void* ptr, char* handle, uint32_t size);
// How many times an array has been written to a swap file since the start.
int32_t SwapOutCount();
void* SwapIn(char* handle, uint32_t size);
// Deletes every swap file without reading it back, one being read included (the
// last resort of a failing exit).
void DiscardSwapFiles();

// Pins level arrays for its lifetime: it declares them as ObjectsNeeded does
// (reading back those on disk), and while it lives no allocation swaps them
// out, so references and pointers into them stay valid across calls that
// allocate. Guards nest. Adding or removing records of a pinned array still
// moves it.
//     LevelArraysPinned pin{OBJTYPE_LINEDEF, OBJTYPE_VERTEX};
class LevelArraysPinned {
public:
    LevelArraysPinned(std::initializer_list<int> objtypes);
    ~LevelArraysPinned();
    LevelArraysPinned(const LevelArraysPinned&) = delete;
    LevelArraysPinned& operator=(const LevelArraysPinned&) = delete;

private:
    Bool pinned[NumLevelArrays];  // by position in LevelArrays
};
