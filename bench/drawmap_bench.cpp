// A full redraw of the editor's screen: DrawMap of Freedoom's MAP12 in each edit
// mode, offscreen, in the editor's own 640x480 mode with the game's colours, the
// whole level in view (scale 1/8, centred on its bounds). The Sectors mode is the
// one that reads the most per line (sidedefs and sectors for the colour). And a
// redraw with the grid at every zoom, on MAP12 and on the level of 31,000 linedefs.
#include <benchmark/benchmark.h>

#include "edit.h"
#include "gfx.h"
#include "kro.h"
#include "levels.h"
#include "map12.h"

namespace {

void BM_DrawMap12(benchmark::State& state)
{
    LoadMap12();
    const auto mode = static_cast<int16_t>(state.range(0));
    for (auto _ : state)
        DrawMap(mode, 0, 0);
    state.counters["linedefs"] = NumLineDefs;
    state.counters["things"] = NumThings;
}

void BM_DrawMap12WithGrid(benchmark::State& state)
{
    LoadMap12();
    for (auto _ : state)
        DrawMap(OBJTYPE_SECTOR, 64, 1);
}

// Every step of the zoom ladder from 1/20 to 4 (the second argument: n for 1/n,
// -2 and -4 for 2 and 4), in the Sectors mode with the grid of 64, centred on
// the level (the first argument, a BenchLevel).
void BM_RedrawAtZoom(benchmark::State& state)
{
    LoadBenchLevel(state.range(0));
    const int64_t zoom = state.range(1);
    Scale = zoom > 0 ? 1.0f / static_cast<float>(zoom) : static_cast<float>(-zoom);
    CenterMapAroundCoords(static_cast<int16_t>((MapMinX + MapMaxX) / 2),
                          static_cast<int16_t>((MapMinY + MapMaxY) / 2));
    for (auto _ : state)
        DrawMap(OBJTYPE_SECTOR, 64, 1);
    state.counters["linedefs"] = NumLineDefs;
}

void ZoomLadder(benchmark::internal::Benchmark* b)
{
    for (int64_t level : {BENCH_MAP12, BENCH_BIG_LEVEL}) {
        for (int64_t n = 20; n >= 1; n--)
            b->Args({level, n});
        b->Args({level, -2});
        b->Args({level, -4});
    }
}

}  // namespace

BENCHMARK(BM_DrawMap12)
    ->Arg(OBJTYPE_SECTOR)
    ->Arg(OBJTYPE_THING)
    ->Arg(OBJTYPE_LINEDEF)
    ->Arg(OBJTYPE_VERTEX)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawMap12WithGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawAtZoom)->Apply(ZoomLadder)->Unit(benchmark::kMillisecond);
