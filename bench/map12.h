// Benchmark helper: freedoom2's MAP12 loaded once, offscreen, in the editor's
// own 640x480 mode with the whole level in view (scale 1/8, centred on its
// bounds); a level of 31,000 linedefs built in memory; and a copy of the level
// to put back after an edit.
#pragma once
#include <cstdint>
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

// 7,750 square rooms of 64 units in 62 rows of 125, 96 units apart: 31,000
// one-sided linedefs, as many sidedefs and vertices, 7,750 sectors, and a thing
// in the middle of each room (player 1's start in room 0). Room r has the
// vertices 4r to 4r+3 (bottom left, top left, top right, bottom right), the
// linedefs 4r to 4r+3 drawn clockwise and sector r. bench/big_level.py writes
// the same level as a WAD. It is built into the level arrays in place of the
// loaded level, in view as LoadMap12 puts it, at scale 1/20.
constexpr int32_t BigLevelColumns = 125;
constexpr int32_t BigLevelRows = 62;
void LoadBigLevel();

// The levels that the editing benchmarks take as their argument.
enum BenchLevel : int64_t { BENCH_MAP12 = 0, BENCH_BIG_LEVEL = 1 };
void LoadBenchLevel(int64_t level);
