// Inserting a prefab of MAP12's first 500 linedefs into MAP12 as the F9 menu
// line does: the prefab folder listed, the chooser drawn with the prefab's
// outline, Enter, the file read and checked, the objects added at the pointer
// and the drag begun. The prefab lives in a private data folder; the level is
// put back between insertions, outside the timing.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "clipboard.h"
#include "edit.h"
#include "keys.h"
#include "levels.h"
#include "map12.h"
#include "objects.h"
#include "platform/files.h"
#include "platform/input.h"
#include "prefabs.h"

namespace {

struct PrivatePrefabs {
    char dir[4096] = "";
    PrivatePrefabs()
    {
        MakeTempDir("kro-bench-data", dir, sizeof dir);
        setenv("XDG_DATA_HOME", dir, 1);
    }
    ~PrivatePrefabs() { RemoveDirTree(dir); }
};

void BM_InsertPrefab500LineDefs(benchmark::State& state)
{
    LoadMap12();
    PrivatePrefabs prefabs;
    SelPtr lines = nullptr;
    for (int16_t n = 499; n >= 0; n--)
        SelectObject(&lines, n);
    ClipObjects copy;
    GatherClipObjects(OBJTYPE_LINEDEF, lines, &copy);
    ForgetSelection(&lines);
    char path[ClipTextSize], why[ClipTextSize];
    if (!PrefabPath("PIECE", path, sizeof path) || !WriteClipFile(path, copy, why, sizeof why))
        state.SkipWithError("the prefab was not written");
    const LevelSnapshot saved = TakeSnapshot();
    EditorState st;
    StartEditor(&st, 12);
    st.EditMode = OBJTYPE_LINEDEF;
    size_t inserted = 0;
    for (auto _ : state) {
        ScriptKey(KEY_ENTER);
        InsertPrefab(&st);
        state.PauseTiming();
        inserted = static_cast<size_t>(NumLineDefs - static_cast<int16_t>(saved.linedefs.size()));
        if (!st.DragObject)
            state.SkipWithError("the prefab was not inserted");
        ForgetSelection(&st.Selected);
        ForgetSelection(&st.DragAlong);
        st.DragObject = 0;
        RestoreSnapshot(saved);
        state.ResumeTiming();
    }
    ClearScript();
    state.counters["linedefs"] = static_cast<double>(inserted);
}

}  // namespace

BENCHMARK(BM_InsertPrefab500LineDefs)->Unit(benchmark::kMillisecond);
