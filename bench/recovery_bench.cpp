// The autosave of Freedoom's MAP12: the level in memory written to its
// recovery file (no node building, the file synced to the disk and renamed
// into place), as the editor does between passes. The file goes to
// KRO_BENCH_DIR, else the temporary directory.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "kro.h"
#include "levels.h"
#include "wads.h"
#include "platform/system.h"

namespace {

constexpr const char* Freedoom = "/usr/share/games/doom/freedoom2.wad";

// MAP12 held by the editor with unsaved changes; the WAD is opened once for
// every benchmark of the program.
void HoldMap12()
{
    SetOffscreenMode(true);
    if (MasterDir == nullptr)
        OpenMainWad(Freedoom);
    if (Level == nullptr || strncmp(Level->dir.name, "MAP12", 8) != 0)
        ReadLevelData(12);
    HoldLevelForRecovery(1);
    MadeChanges = 1;
}

void BM_AutosaveMap12(benchmark::State& state)
{
    const char* dir = getenv("KRO_BENCH_DIR");
    if (dir == nullptr || dir[0] == '\0')
        dir = getenv("TMPDIR");
    const std::string where = dir != nullptr && dir[0] != '\0' ? dir : "/tmp";
    char olddir[4096];
    if (getcwd(olddir, sizeof olddir) == nullptr || chdir(where.c_str()) != 0) {
        state.SkipWithError("no directory to write into");
        return;
    }
    HoldMap12();
    for (auto _ : state)
        if (!WriteRecoveryFile())
            state.SkipWithError(RecoveryFailure);
    state.counters["linedefs"] = NumLineDefs;
    state.counters["sidedefs"] = NumSideDefs;
    HoldLevelForRecovery(0);  // removes the file
    MadeChanges = 0;
    static_cast<void>(chdir(olddir));
}

}  // namespace

BENCHMARK(BM_AutosaveMap12)->Unit(benchmark::kMillisecond);
