// Swapping the five level arrays out to "{KRO}" temporary files and back.
#pragma once
#include <cstdint>
#include "kro.h"

constexpr int SwapNameSize = 128;
extern char ThingsH[SwapNameSize], LineDefsH[SwapNameSize], SideDefsH[SwapNameSize],
    VertexesH[SwapNameSize], SectorsH[SwapNameSize];  // "..." or the swap file's name
extern Bool NeedThings, NeedLineDefs, NeedSideDefs, NeedVertexes, NeedSectors;

// Marks every array resident and registers the removal of the swap files with
// the clean-ups of a fatal end (at start-up).
void InitSwap();
// Declares the arrays the current operation uses: object type codes ended by 0.
void ObjectsNeeded(int objtype, ...);
void SwapInObjects();
void FreeSomeMemory();
void SwapOut(void* ptr, char* handle, uint32_t size);
void* SwapIn(char* handle, uint32_t size);
// Deletes every swap file without reading it back, one being read included (the
// last resort of a failing exit).
void DiscardSwapFiles();
