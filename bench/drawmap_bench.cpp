// A full redraw of the editor's screen: DrawMap of Freedoom's MAP12 in each edit
// mode, offscreen, in the editor's own 640x480 mode with the game's colours, the
// whole level in view (scale 1/8, centred on its bounds). The Sectors mode is the
// one that reads the most per line (sidedefs and sectors for the colour).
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

}  // namespace

BENCHMARK(BM_DrawMap12)
    ->Arg(OBJTYPE_SECTOR)
    ->Arg(OBJTYPE_THING)
    ->Arg(OBJTYPE_LINEDEF)
    ->Arg(OBJTYPE_VERTEX)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawMap12WithGrid)->Unit(benchmark::kMillisecond);
