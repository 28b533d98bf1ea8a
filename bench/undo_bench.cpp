// The undo history on Freedoom's MAP12 and, for one step undone and redone and
// the look for a step, on the level of 31,000 linedefs (the argument, a
// BenchLevel): undoing and redoing one step (a moved thing, a moved vertex),
// the look for a step after a key that changed nothing, the memory of a
// thousand thing moves, and the editor pass that only moves the pointer (which
// never looks at the history) or has no input at all.
#include <benchmark/benchmark.h>

#include "edit.h"
#include "gfx.h"
#include "kro.h"
#include "levels.h"
#include "map12.h"
#include "mouse.h"
#include "wads.h"
#include "platform/input.h"
#include "platform/system.h"

namespace {

// One step that changes the array `touch` moves; then each iteration undoes and
// redoes it.
void UndoRedoOneStep(benchmark::State& state, void (*touch)())
{
    LoadBenchLevel(state.range(0));
    StartUndoHistory();
    touch();
    UndoCheckpoint();
    for (auto _ : state) {
        UndoLevelChange();
        RedoLevelChange();
    }
    UndoLevelChange();
    ForgetUndoHistory();
    state.counters["linedefs"] = NumLineDefs;
}

void BM_UndoRedoThingMove(benchmark::State& state)
{
    UndoRedoOneStep(state, [] { Things[0].xpos = static_cast<int16_t>(Things[0].xpos + 16); });
}

void BM_UndoRedoVertexMove(benchmark::State& state)
{
    UndoRedoOneStep(state, [] { Vertexes[0].x = static_cast<int16_t>(Vertexes[0].x + 16); });
}

// What a key that could have changed the level costs when it changed nothing.
void BM_LookForAStepAfterAKey(benchmark::State& state)
{
    LoadBenchLevel(state.range(0));
    StartUndoHistory();
    for (auto _ : state)
        benchmark::DoNotOptimize(UndoCheckpoint());
    ForgetUndoHistory();
}

void BM_HistoryOfAThousandThingMoves(benchmark::State& state)
{
    LoadMap12();
    for (auto _ : state) {
        StartUndoHistory();
        for (int32_t n = 0; n < 1000; n++) {
            Thing& t = Things[n % NumThings];
            t.xpos = static_cast<int16_t>(t.xpos + 8);
            UndoCheckpoint();
        }
        state.counters["history_MB"] = static_cast<double>(UndoHistoryBytes()) / (1 << 20);
        while (UndoLevelChange()) {
        }
        ForgetUndoHistory();
    }
    state.counters["things"] = NumThings;
}

// An editor pass whose only event is a pointer move across the map, in the
// LineDefs mode; with `move` false, a pass that reads the mouse where it was,
// as a window's pass without input does (the searches under the pointer it
// made are counted). The mouse state is scripted in every pass, so that the
// key script never counts as given up.
void PointerPasses(benchmark::State& state, bool move)
{
    LoadBenchLevel(state.range(0));
    const float scale = Scale;
    ScriptMousePresent(true);
    CheckMouseDriver();
    EditorState st;
    StartEditor(&st, 12);
    Scale = scale;
    CenterMapAroundCoords(static_cast<int16_t>((MapMinX + MapMaxX) / 2), static_cast<int16_t>((MapMinY + MapMaxY) / 2));
    st.EditMode = OBJTYPE_LINEDEF;
    ScriptMouse(320, 240, 0);
    EditorPass(&st);
    EditorPass(&st);
    const uint32_t searches = PointerSearchCount();
    int16_t x = 100;
    for (auto _ : state) {
        if (move)
            x = static_cast<int16_t>(x >= 540 ? 100 : x + 3);
        ScriptMouse(move ? x : int16_t{320}, 240, 0);
        EditorPass(&st);
    }
    state.counters["searches"] = static_cast<double>(PointerSearchCount() - searches);
    ForgetUndoHistory();
    ClearScript();
}

void BM_PointerOnlyPass(benchmark::State& state)
{
    PointerPasses(state, true);
}

void BM_IdlePass(benchmark::State& state)
{
    PointerPasses(state, false);
}

}  // namespace

BENCHMARK(BM_UndoRedoThingMove)->Arg(BENCH_MAP12)->Arg(BENCH_BIG_LEVEL)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoRedoVertexMove)->Arg(BENCH_MAP12)->Arg(BENCH_BIG_LEVEL)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookForAStepAfterAKey)->Arg(BENCH_MAP12)->Arg(BENCH_BIG_LEVEL)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HistoryOfAThousandThingMoves)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PointerOnlyPass)->Arg(BENCH_MAP12)->Arg(BENCH_BIG_LEVEL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdlePass)->Arg(BENCH_MAP12)->Arg(BENCH_BIG_LEVEL)->Unit(benchmark::kMicrosecond);
