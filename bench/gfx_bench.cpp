// Frame rate at 640x480: a full redraw of 10,000 map lines through the view
// transform, then presenting it. Offscreen, presenting is the conversion of the
// buffer through the palette; with KRO_BENCH_WINDOW=1 (and a display) the frame is
// shown in a real window as the editor shows it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "gfx.h"
#include "kro.h"
#include "platform/screen.h"
#include "platform/system.h"
#include "platform/video.h"

namespace {

struct MapLine {
    int16_t x0, y0, x1, y1;
};

// Line ends spread over a 4096-unit square by a fixed linear congruential sequence.
std::vector<MapLine> SpreadLines(int32_t count)
{
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int16_t>(static_cast<int32_t>((seed >> 8) % 4096u) - 2048);
    };
    std::vector<MapLine> lines(static_cast<size_t>(count));
    for (MapLine& l : lines)
        l = {next(), next(), next(), next()};
    return lines;
}

bool InWindow()
{
    const char* window = getenv("KRO_BENCH_WINDOW");
    return window != nullptr && window[0] == '1';
}

void BM_FrameOfMapLines(benchmark::State& state)
{
    SetOffscreenMode(!InWindow());
    VideoMode = 0;  // the 16-colour 640x480 mode
    InitGfx();
    OrigX = 0;
    OrigY = 0;
    Scale = 0.1f;  // the whole square on the screen
    const std::vector<MapLine> lines = SpreadLines(10000);
    std::vector<uint32_t> rgb(static_cast<size_t>(ScreenWidth()) * ScreenHeight());
    int16_t colour = 0;
    for (auto _ : state) {
        ClearScreen();
        for (const MapLine& l : lines) {
            SetColor(colour = static_cast<int16_t>((colour + 1) & 15));
            DrawMapLine(l.x0, l.y0, l.x1, l.y1);
        }
        if (InWindow()) {
            PresentScreen();
        } else {
            ScreenToRgb(rgb.data(), ScreenWidth());
            benchmark::DoNotOptimize(rgb.data());
        }
    }
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                             benchmark::Counter::kIsRate);
    TermGfx();
}
BENCHMARK(BM_FrameOfMapLines)->Unit(benchmark::kMillisecond);

}  // namespace
