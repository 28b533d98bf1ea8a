// Benchmark helper: freedoom2's MAP12 loaded once, offscreen, in the editor's
// own 640x480 mode with the whole level in view (scale 1/8, centred on its
// bounds); and a copy of the level to put back after an edit.
#pragma once
#include <vector>

#include "levels.h"

void LoadMap12();

struct LevelSnapshot {
    std::vector<Thing> things;
    std::vector<LineDef> linedefs;
    std::vector<SideDef> sidedefs;
    std::vector<Vertex> vertexes;
    std::vector<Sector> sectors;
};
LevelSnapshot TakeSnapshot();
void RestoreSnapshot(const LevelSnapshot& snapshot);
