// Frame rate of the offscreen framebuffer at 640x480: clearing, 10,000 lines
// spread over the screen and the palette conversion that presenting does.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/screen.h"
#include "platform/system.h"
#include "platform/video.h"

namespace {

struct Segment {
    int16_t x0, y0, x1, y1;
};

// Line ends spread over the screen by a fixed linear congruential sequence.
std::vector<Segment> SpreadSegments(int32_t count)
{
    uint32_t seed = 12345;
    auto next = [&seed](int32_t range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int16_t>((seed >> 8) % static_cast<uint32_t>(range));
    };
    std::vector<Segment> segments(static_cast<size_t>(count));
    for (Segment& s : segments)
        s = {next(640), next(480), next(640), next(480)};
    return segments;
}

void BM_FrameOfLines(benchmark::State& state)
{
    SetOffscreenMode(true);
    int16_t driver = DRIVER_VGA, mode = 2;
    OpenGraphics(&driver, &mode);
    if (GraphicsResult() != GR_OK) {
        state.SkipWithError(GraphicsErrorText(GraphicsResult()));
        return;
    }
    const std::vector<Segment> segments = SpreadSegments(10000);
    std::vector<uint32_t> rgb(static_cast<size_t>(ScreenWidth()) * ScreenHeight());
    int16_t colour = 0;
    for (auto _ : state) {
        ClearDevice();
        for (const Segment& s : segments) {
            SetDrawColor(colour = static_cast<int16_t>((colour + 1) & 15));
            DrawLine(s.x0, s.y0, s.x1, s.y1);
        }
        ScreenToRgb(rgb.data(), ScreenWidth());
        benchmark::DoNotOptimize(rgb.data());
    }
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                             benchmark::Counter::kIsRate);
    CloseGraphics();
}
BENCHMARK(BM_FrameOfLines)->Unit(benchmark::kMillisecond);

}  // namespace

