// The level checks offscreen on Freedoom's levels: the cross-references of
// MAP12 (the largest level), each of the four verifications over all 32
// levels, and each of the five checks of the Check menu on MAP12 and on the
// level of 31,000 linedefs. Every report is answered by a scripted "N" (go on; declines a repair
// question), so the checks walk each level to its end; levels are read again,
// outside the timing, where a check repairs them.
#include <benchmark/benchmark.h>

#include "editobj.h"
#include "gfx.h"
#include "kro.h"
#include "levels.h"
#include "map12.h"
#include "wads.h"
#include "platform/input.h"
#include "platform/system.h"

namespace {

constexpr const char* Freedoom = "/usr/share/games/doom/freedoom2.wad";
constexpr int16_t LevelCount = 32;
constexpr int32_t Answers = 20000;  // more than any level asks

void OpenFreedoom()
{
    static bool opened = false;
    if (opened)
        return;
    opened = true;
    SetOffscreenMode(true);
    if (MasterDir == nullptr)
        OpenMainWad(Freedoom);
    ReadWTextureNames();
    ReadFTextureNames();
    InitGfx();
}

void LoadLevel(int16_t mission)
{
    ForgetLevelData();
    ReadLevelData(mission);
    Scale = 0.125f;
}

void ScriptAnswers()
{
    ClearScript();
    for (int32_t i = 0; i < Answers; i++)
        ScriptKey('N');
}

// Runs one check on a loaded level; the number of questions and reports it asked.
int32_t RunCheck(void (*check)())
{
    ScriptAnswers();
    check();
    const int32_t asked = Answers - ScriptEventsLeft();
    ClearScript();
    return asked;
}

void BM_CrossReferencesMap12(benchmark::State& state)
{
    OpenFreedoom();
    LoadLevel(12);
    int32_t asked = 0;
    for (auto _ : state)
        asked = RunCheck(CheckCrossReferences);
    state.counters["linedefs"] = NumLineDefs;
    state.counters["questions"] = asked;
}

// With Expert set every repair is made; the level is read again for each run.
void BM_CrossReferencesMap12Expert(benchmark::State& state)
{
    OpenFreedoom();
    Expert = 1;
    for (auto _ : state) {
        state.PauseTiming();
        LoadLevel(12);
        state.ResumeTiming();
        RunCheck(CheckCrossReferences);
    }
    Expert = 0;
}

// One verification over all 32 levels; the levels are read outside the timing.
void AllLevels(benchmark::State& state, void (*check)())
{
    OpenFreedoom();
    int32_t asked = 0;
    for (auto _ : state) {
        asked = 0;
        for (int16_t mission = 1; mission <= LevelCount; mission++) {
            state.PauseTiming();
            LoadLevel(mission);
            state.ResumeTiming();
            asked += RunCheck(check);
        }
    }
    state.counters["reports"] = asked;
}

void BM_AllLevelsSectors(benchmark::State& state)
{
    AllLevels(state, CheckSectors);
}

void BM_AllLevelsCrossReferences(benchmark::State& state)
{
    AllLevels(state, CheckCrossReferences);
}

void BM_AllLevelsTextures(benchmark::State& state)
{
    AllLevels(state, CheckTextures);
}

void BM_AllLevelsTextureNames(benchmark::State& state)
{
    AllLevels(state, CheckTextureNames);
}

// The check of the first argument (the Check menu's order) on the level of the
// second (a BenchLevel); the level is put back between runs, outside the timing.
void BM_CheckOnLevel(benchmark::State& state)
{
    static void (*const checks[])() = {CheckSectors, CheckCrossReferences, CheckTextures, CheckTextureNames,
                                       CheckVanillaLimits};
    static const char* const names[] = {"sectors", "cross-references", "textures", "texture names",
                                        "vanilla limits"};
    OpenFreedoom();
    LoadBenchLevel(state.range(1));
    const LevelSnapshot saved = TakeSnapshot();
    const auto check = checks[state.range(0)];
    int32_t asked = 0;
    for (auto _ : state) {
        asked = RunCheck(check);
        state.PauseTiming();
        RestoreSnapshot(saved);
        MadeChanges = 0;
        MadeMapChanges = 0;
        state.ResumeTiming();
    }
    state.SetLabel(names[state.range(0)]);
    state.counters["questions"] = asked;
    state.counters["linedefs"] = NumLineDefs;
}

}  // namespace

BENCHMARK(BM_CheckOnLevel)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {BENCH_MAP12, BENCH_BIG_LEVEL}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrossReferencesMap12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrossReferencesMap12Expert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllLevelsSectors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllLevelsCrossReferences)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllLevelsTextures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllLevelsTextureNames)->Unit(benchmark::kMillisecond);
