// Editing on Freedoom's MAP12 and on the level of 31,000 linedefs (the second
// argument, a BenchLevel): one pass of the editor loop while 500 selected
// objects are dragged (the move and the redraw of the whole screen), the vertex
// clean-up after 100 dragged vertices were dropped (one of them onto another
// vertex, so that every phase runs), splitting a sector and merging two. The
// level is put back between iterations, outside the timing.
#include <benchmark/benchmark.h>

#include "edit.h"
#include "gfx.h"
#include "kro.h"
#include "levels.h"
#include "map12.h"
#include "mouse.h"
#include "objects.h"
#include "swapmem.h"
#include "platform/input.h"

namespace {

SelPtr FirstObjects(int16_t mode, int16_t count)
{
    SelPtr list = nullptr;
    for (int16_t n = count - 1; n >= 0 && n <= GetMaxObjectNum(mode); n--)
        SelectObject(&list, n);
    return list;
}

void BM_DragPass500(benchmark::State& state)
{
    LoadBenchLevel(state.range(1));
    const LevelSnapshot saved = TakeSnapshot();
    const auto mode = static_cast<int16_t>(state.range(0));
    const float scale = Scale;
    ScriptMousePresent(true);  // the pointer moves as the mouse moves it
    CheckMouseDriver();
    EditorState st;
    StartEditor(&st, 12);
    Scale = scale;
    CenterMapAroundCoords(static_cast<int16_t>((MapMinX + MapMaxX) / 2), static_cast<int16_t>((MapMinY + MapMaxY) / 2));
    st.EditMode = mode;
    st.Selected = FirstObjects(mode, 500);
    st.CurObject = st.Selected->objnum;
    const int16_t x = PointerX, y = PointerY;
    MoveObjectsToCoords(mode, nullptr, ScreenToMapX(x), ScreenToMapY(y), 0);
    st.DragObject = 1;
    int16_t step = 4;
    for (auto _ : state) {
        ScriptMouse(static_cast<int16_t>(x + step), y, 0);
        step = static_cast<int16_t>(4 - step);
        EditorPass(&st);
    }
    ClearScript();
    int32_t moved = 0;
    for (SelPtr cur = st.Selected; cur != nullptr; cur = cur->next)
        moved++;
    state.counters["moved"] = moved;
    ForgetSelection(&st.Selected);
    RestoreSnapshot(saved);
}

// Vertex m of a linedef that starts at v, other than v; -1 when none.
int16_t Neighbour(int16_t v)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    for (int16_t l = 0; l < NumLineDefs; l++)
        if (LineDefs[l].start == v && LineDefs[l].end != v)
            return LineDefs[l].end;
    return -1;
}

void BM_CleanUpAfterDropping100Vertexes(benchmark::State& state)
{
    LoadBenchLevel(state.range(0));
    Expert = 1;
    const LevelSnapshot saved = TakeSnapshot();
    const int16_t target = Neighbour(0);
    int16_t merged = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RestoreSnapshot(saved);
        SelPtr list = FirstObjects(OBJTYPE_VERTEX, 100);
        Vertexes[0] = Vertexes[target];
        const int16_t before = NumVertexes;
        state.ResumeTiming();
        AutoMergeVertices(&list);
        state.PauseTiming();
        merged = static_cast<int16_t>(before - NumVertexes);
        ForgetSelection(&list);
        state.ResumeTiming();
    }
    state.counters["merged"] = merged;
    Expert = 0;
    RestoreSnapshot(saved);
}

// The boundary walk's next vertex from c in sector s, or -1.
int16_t NextOnBoundary(int16_t s, int16_t c)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, 0);
    for (int16_t l = 0; l < NumLineDefs; l++) {
        const LineDef& line = LineDefs[l];
        if (line.start == c && line.sidedef1 >= 0 && SideDefs[line.sidedef1].sector == s)
            return line.end;
        if (line.end == c && line.sidedef2 >= 0 && SideDefs[line.sidedef2].sector == s)
            return line.start;
    }
    return -1;
}

// Tries the split between a vertex of sector s and the vertex `steps` further
// along its boundary; true (the level put back) when it divides s.
bool SplitWorks(int16_t s, int steps, int16_t* v1, int16_t* v2, const LevelSnapshot& saved)
{
    int16_t l = 0;
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, 0);
    while (l < NumLineDefs && (LineDefs[l].sidedef1 < 0 || SideDefs[LineDefs[l].sidedef1].sector != s))
        l++;
    if (l == NumLineDefs)
        return false;
    *v1 = LineDefs[l].start;
    *v2 = *v1;
    for (int k = 0; k < steps && *v2 >= 0; k++)
        *v2 = NextOnBoundary(s, *v2);
    if (*v2 < 0 || *v2 == *v1)
        return false;
    const int16_t sectors = NumSectors;
    ScriptKey(' ');  // for a refusal's message
    SplitSector(*v1, *v2);
    const bool divided = NumSectors > sectors;
    ClearScript();
    RestoreSnapshot(saved);
    return divided;
}

// Four steps along the boundary on MAP12; across a square room of the large
// level, two.
void BM_SplitSector(benchmark::State& state)
{
    LoadBenchLevel(state.range(0));
    const int steps = state.range(0) == BENCH_BIG_LEVEL ? 2 : 4;
    const LevelSnapshot saved = TakeSnapshot();
    int16_t v1 = -1, v2 = -1, s = 0;
    while (s < NumSectors && !SplitWorks(s, steps, &v1, &v2, saved))
        s++;
    if (s == NumSectors) {
        state.SkipWithError("no sector of the level could be split");
        return;
    }
    for (auto _ : state) {
        SplitSector(v1, v2);
        state.PauseTiming();
        RestoreSnapshot(saved);
        state.ResumeTiming();
    }
    state.counters["sector"] = s;
}

// The two sectors on the sides of MAP12's first line between two sectors; the
// large level has none, and merges its first room into its last, which
// renumbers every sidedef's sector.
void BM_MergeSectors(benchmark::State& state)
{
    LoadBenchLevel(state.range(0));
    const LevelSnapshot saved = TakeSnapshot();
    int16_t l = 0;
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, 0);
    while (l < NumLineDefs && (LineDefs[l].sidedef2 < 0 ||
                               SideDefs[LineDefs[l].sidedef1].sector == SideDefs[LineDefs[l].sidedef2].sector))
        l++;
    const bool between = l < NumLineDefs;
    const int16_t keep = between ? SideDefs[LineDefs[l].sidedef1].sector : static_cast<int16_t>(NumSectors - 1);
    const int16_t other = between ? SideDefs[LineDefs[l].sidedef2].sector : int16_t{0};
    for (auto _ : state) {
        state.PauseTiming();
        SelPtr list = nullptr;
        SelectObject(&list, other);
        SelectObject(&list, keep);
        state.ResumeTiming();
        MergeSectors(&list);
        state.PauseTiming();
        ForgetSelection(&list);
        RestoreSnapshot(saved);
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_DragPass500)
    ->ArgsProduct({{OBJTYPE_THING, OBJTYPE_VERTEX, OBJTYPE_LINEDEF, OBJTYPE_SECTOR}, {BENCH_MAP12, BENCH_BIG_LEVEL}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CleanUpAfterDropping100Vertexes)->Arg(BENCH_MAP12)->Arg(BENCH_BIG_LEVEL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitSector)->Arg(BENCH_MAP12)->Arg(BENCH_BIG_LEVEL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeSectors)->Arg(BENCH_MAP12)->Arg(BENCH_BIG_LEVEL)->Unit(benchmark::kMillisecond);
