// The clipboard on Freedoom's MAP12: copying 500 linedefs (gathered with their
// sidedefs, vertices and sectors and written to the clipboard file) and pasting
// them (the file read, checked and added to the level). The clipboard lives in
// a private state folder; the level is put back between pastes, outside the timing.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "clipboard.h"
#include "levels.h"
#include "map12.h"
#include "objects.h"
#include "platform/files.h"

namespace {

SelPtr FirstLineDefs(int16_t count)
{
    SelPtr list = nullptr;
    for (int16_t n = static_cast<int16_t>(count - 1); n >= 0; n--)
        if (n < NumLineDefs)
            SelectObject(&list, n);
    return list;
}

// The clipboard file in a private state folder, holding MAP12's first 500 linedefs.
struct PrivateClipboard {
    char dir[4096] = "";
    char path[ClipTextSize] = "";
    PrivateClipboard()
    {
        MakeTempDir("kro-bench-state", dir, sizeof dir);
        setenv("XDG_STATE_HOME", dir, 1);
        ClipboardPath(path, sizeof path);
    }
    ~PrivateClipboard() { RemoveDirTree(dir); }
};

void BM_Copy500LineDefs(benchmark::State& state)
{
    LoadMap12();
    PrivateClipboard clipboard;
    SelPtr lines = FirstLineDefs(500);
    char why[ClipTextSize];
    size_t copied = 0;
    for (auto _ : state) {
        ClipObjects clip;
        GatherClipObjects(OBJTYPE_LINEDEF, lines, &clip);
        if (!WriteClipFile(clipboard.path, clip, why, sizeof why))
            state.SkipWithError(why);
        copied = clip.linedefs.size();
    }
    state.counters["linedefs"] = static_cast<double>(copied);
    ForgetSelection(&lines);
}

void BM_Paste500LineDefs(benchmark::State& state)
{
    LoadMap12();
    PrivateClipboard clipboard;
    SelPtr lines = FirstLineDefs(500);
    char why[ClipTextSize];
    ClipObjects copy;
    GatherClipObjects(OBJTYPE_LINEDEF, lines, &copy);
    ForgetSelection(&lines);
    if (!WriteClipFile(clipboard.path, copy, why, sizeof why))
        state.SkipWithError(why);
    const LevelSnapshot saved = TakeSnapshot();
    const int32_t x = (MapMinX + MapMaxX) / 2;
    const int32_t y = (MapMinY + MapMaxY) / 2;
    size_t pasted = 0;
    for (auto _ : state) {
        ClipObjects clip;
        PastedObjects first{};
        if (!ReadClipFile(clipboard.path, "clipboard file", &clip, why, sizeof why) ||
            !PasteClipObjects(clip, x, y, &first))
            state.SkipWithError("the paste was refused");
        pasted = clip.linedefs.size();
        state.PauseTiming();
        RestoreSnapshot(saved);
        state.ResumeTiming();
    }
    state.counters["linedefs"] = static_cast<double>(pasted);
}

}  // namespace

BENCHMARK(BM_Copy500LineDefs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paste500LineDefs)->Unit(benchmark::kMillisecond);
