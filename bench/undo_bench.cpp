// The undo history on Freedoom's MAP12: undoing and redoing one step (a moved
// thing, a moved vertex), the look for a step after a key that changed nothing,
// the memory of a thousand thing moves, and the editor pass that only moves the
// pointer (which never looks at the history).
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
    LoadMap12();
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
    LoadMap12();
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

// An editor pass whose only event is a pointer move across the map.
void BM_PointerOnlyPass(benchmark::State& state)
{
    LoadMap12();
    ScriptMousePresent(true);
    CheckMouseDriver();
    EditorState st;
    StartEditor(&st, 12);
    st.EditMode = OBJTYPE_LINEDEF;
    EditorPass(&st);
    int16_t x = 100;
    for (auto _ : state) {
        x = static_cast<int16_t>(x >= 540 ? 100 : x + 3);
        ScriptMouse(x, 240, 0);
        EditorPass(&st);
    }
    ForgetUndoHistory();
    ClearScript();
}

}  // namespace

BENCHMARK(BM_UndoRedoThingMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoRedoVertexMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookForAStepAfterAKey)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HistoryOfAThousandThingMoves)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PointerOnlyPass)->Unit(benchmark::kMillisecond);
