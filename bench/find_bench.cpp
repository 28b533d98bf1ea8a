// Find on Freedoom's MAP12 (10,884 linedefs) and on the level of 31,000
// linedefs (the argument, a BenchLevel): a wall texture pattern over both sides
// of every linedef, a number field that nearly every linedef matches (the
// largest selection to build), and Repeat last find's walk round the level.
#include <benchmark/benchmark.h>

#include <cstring>

#include "edit.h"
#include "gfx.h"
#include "kro.h"
#include "levels.h"
#include "map12.h"
#include "objects.h"
#include "wads.h"
#include "platform/system.h"

namespace {

int32_t Count(SelPtr list)
{
    int32_t n = 0;
    for (; list != nullptr; list = list->next)
        n++;
    return n;
}

// One find, the selection it makes included, then let go of.
void RunFind(benchmark::State& state, const FindQuery& q)
{
    LoadBenchLevel(state.range(0));
    int32_t found = 0;
    for (auto _ : state) {
        SelPtr list = FindObjects(&q);
        found = Count(list);
        ForgetSelection(&list);
    }
    state.counters["linedefs"] = NumLineDefs;
    state.counters["found"] = found;
}

void BM_FindWallPattern(benchmark::State& state)
{
    FindQuery q{OBJTYPE_LINEDEF, FIND_LINEDEF_TEXTURE, 0, {}};
    std::strcpy(q.pattern, "*T?N*");
    RunFind(state, q);
}

void BM_FindLineDefTypeZero(benchmark::State& state)
{
    RunFind(state, FindQuery{OBJTYPE_LINEDEF, FIND_LINEDEF_TYPE, 0, {}});
}

// Repeat last find from every linedef in turn, for a name no linedef has: each
// call walks the whole level round to where it started.
void BM_RepeatWithoutMatch(benchmark::State& state)
{
    LoadBenchLevel(state.range(0));
    FindQuery q{OBJTYPE_LINEDEF, FIND_LINEDEF_TEXTURE, 0, {}};
    std::strcpy(q.pattern, "NOSUCH?");
    int16_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(NextMatch(&q, n));
        n = static_cast<int16_t>((n + 1) % NumLineDefs);
    }
}

}  // namespace

BENCHMARK(BM_FindWallPattern)->Arg(BENCH_MAP12)->Arg(BENCH_BIG_LEVEL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindLineDefTypeZero)->Arg(BENCH_MAP12)->Arg(BENCH_BIG_LEVEL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepeatWithoutMatch)->Arg(BENCH_MAP12)->Arg(BENCH_BIG_LEVEL)->Unit(benchmark::kMillisecond);
