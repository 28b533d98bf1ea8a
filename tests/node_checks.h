// Test helper: the structural checks of a saved level's node data, shared by the
// rebuild of every freedoom2 and FreeDM level and the editing session: tree and
// sub-sector bounds with node boxes holding their segs, segs covering every
// linedef side end to end on the linedef, segs on their side of every partition
// above them, BLOCKMAP lists against the box test block by block and REJECT's
// size. Each reports failures through gtest under `name`.
#pragma once
#include <string>

#include "bsp_reference.h"

void ExpectTreeHoldsItsSegs(const SavedLevel& level, const std::string& name);
// Every side of a linedef with a length is covered by its segs, which lie on
// the linedef (within 1 unit); a linedef of no length has none.
void ExpectSegsCoverEverySide(const SavedLevel& level, const std::string& name);
// No end of a seg lies more than 1 unit (the rounding of split points) on the
// wrong side of a partition line above its sub-sector, and no partition line
// has length 0.
void ExpectSegsOnTheirSideOfEveryPartition(const SavedLevel& level, const std::string& name);
// Compares with the level in memory, which must be the saved one loaded again.
void ExpectBlockMapAndReject(const SavedLevel& level, const std::string& name);
