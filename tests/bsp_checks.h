// Test helper: the structural checks of a saved level's node data, shared by the
// rebuild of every freedoom2 level and the end-to-end edits: the tree and its
// sub-sectors in bounds with boxes that hold their segs, the segs of each
// linedef side covering it end to end, the BLOCKMAP lists against the box test,
// and the REJECT size. Failures name `what`.
#pragma once
#include <string>

#include "bsp_reference.h"

void CheckTreeAndSubSectors(const SavedLevel& level, const std::string& what);
void CheckSegsCoverSides(const SavedLevel& level, const std::string& what);
// The saved level must be the one loaded (ReadLevelData).
void CheckBlockMapAndReject(const SavedLevel& level, const std::string& what);
