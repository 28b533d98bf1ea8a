// Saving Freedoom's MAP12 as the editor does after a change of the map: the
// nodes, REJECT and BLOCKMAP rebuilt, the meters drawn on the screen, the patch
// WAD written and taken into the master directory. Each save goes to a new file
// in a directory of its own under KRO_BENCH_DIR, else the temporary directory;
// the files are removed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "kro.h"
#include "levels.h"
#include "map12.h"

namespace {

std::string SaveDirectory()
{
    const char* dir = getenv("KRO_BENCH_DIR");
    if (dir == nullptr || dir[0] == '\0')
        dir = getenv("TMPDIR");
    std::string base = dir != nullptr && dir[0] != '\0' ? dir : "/tmp";
    base += "/kro-save-bench-XXXXXX";
    return mkdtemp(base.data()) != nullptr ? base : std::string();
}

void BM_SaveMap12WithNewNodes(benchmark::State& state)
{
    const std::string dir = SaveDirectory();
    if (dir.empty()) {
        state.SkipWithError("no directory to write into");
        return;
    }
    LoadMap12();
    const Bool expert = Expert;
    Expert = 1;  // no question before the rebuild
    int32_t saves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string path = dir + "/SAVE" + std::to_string(saves++) + ".WAD";
        MadeChanges = 1;
        MadeMapChanges = 1;
        state.ResumeTiming();
        if (!SaveLevelData(path.c_str()))
            state.SkipWithError(SaveRefusal);
    }
    state.counters["linedefs"] = NumLineDefs;
    std::error_code error;
    const auto bytes = std::filesystem::file_size(dir + "/SAVE0.WAD", error);
    state.counters["file_KiB"] = error ? 0.0 : static_cast<double>(bytes) / 1024;
    Expert = expert;
    std::filesystem::remove_all(dir, error);
}

}  // namespace

BENCHMARK(BM_SaveMap12WithNewNodes)->Unit(benchmark::kMillisecond);
