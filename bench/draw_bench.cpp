// The drawing tool on Freedoom's MAP12: an open path across the level that
// crosses 100 of its linedefs, every one of them split, and the sectors it cuts
// split in two. The level is put back between drawings, outside the timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "levels.h"
#include "map12.h"
#include "objects.h"
#include "swapmem.h"

namespace {

constexpr int32_t Crossings = 100;

// Whether a vertex lies within 4 units of the row y between x0 and x1.
bool VertexNearRow(int32_t y, double x0, double x1)
{
    for (int16_t v = 0; v < NumVertexes; v++)
        if (std::abs(Vertexes[v].y - y) < 4 && Vertexes[v].x >= x0 - 8 && Vertexes[v].x <= x1 + 8)
            return true;
    return false;
}

// Where the linedefs cross the row y, sorted.
std::vector<double> CrossingsOfRow(int32_t y)
{
    std::vector<double> xs;
    for (int16_t l = 0; l < NumLineDefs; l++) {
        const Vertex a = Vertexes[LineDefs[l].start], b = Vertexes[LineDefs[l].end];
        if ((a.y < y) == (b.y < y))
            continue;
        xs.push_back(a.x + static_cast<double>(y - a.y) * (b.x - a.x) / (b.y - a.y));
    }
    std::sort(xs.begin(), xs.end());
    return xs;
}

// The lowest row of the level that crosses more than 101 linedefs with no
// vertex near it, from between its first two crossings to between its 101st
// and 102nd: two points that cross exactly 100 linedefs. False when the level
// has no such row.
bool PathAcross(DrawnPoint path[2])
{
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_VERTEX, 0);
    for (int32_t y = MapMinY + 1; y < MapMaxY; y++) {
        const std::vector<double> xs = CrossingsOfRow(y);
        if (xs.size() <= static_cast<size_t>(Crossings) + 1 || xs[1] - xs[0] < 8 ||
            xs[Crossings + 1] - xs[Crossings] < 8 || VertexNearRow(y, xs[0], xs[Crossings + 1]))
            continue;
        path[0] = {static_cast<int32_t>((xs[0] + xs[1]) / 2), y};
        path[1] = {static_cast<int32_t>((xs[Crossings] + xs[Crossings + 1]) / 2), y};
        return true;
    }
    return false;
}

void BM_DrawAcross100LineDefsOfMap12(benchmark::State& state)
{
    LoadMap12();
    DrawnPoint path[2];
    if (!PathAcross(path)) {
        state.SkipWithError("no row of MAP12 crosses 100 linedefs");
        return;
    }
    const LevelSnapshot saved = TakeSnapshot();
    const int16_t lines = NumLineDefs, sectors = NumSectors;
    int32_t madelines = 0, madesectors = 0;
    for (auto _ : state) {
        if (!DrawLineDefs(path, 2, 0))
            state.SkipWithError("the drawing was refused");
        madelines = NumLineDefs - lines;
        madesectors = NumSectors - sectors;
        state.PauseTiming();
        RestoreSnapshot(saved);
        state.ResumeTiming();
    }
    state.counters["new linedefs"] = madelines;
    state.counters["new sectors"] = madesectors;
}

}  // namespace

BENCHMARK(BM_DrawAcross100LineDefsOfMap12)->Unit(benchmark::kMillisecond);
