// Test helper: the structural checks of a saved level's node data, shared by the
// rebuild of every freedoom2 level and the editing session: tree and sub-sector
// bounds with node boxes holding their segs, segs covering every linedef side end
// to end, BLOCKMAP lists against the box test block by block and REJECT's size.
// Each reports failures through gtest under `name`.
#pragma once
#include <string>

#include "bsp_reference.h"

void ExpectTreeHoldsItsSegs(const SavedLevel& level, const std::string& name);
void ExpectSegsCoverEverySide(const SavedLevel& level, const std::string& name);
// Compares with the level in memory, which must be the saved one loaded again.
void ExpectBlockMapAndReject(const SavedLevel& level, const std::string& name);
