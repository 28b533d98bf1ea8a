// The 3D preview on freedoom2's MAP12, the largest level: opening it (the node
// tree built in memory included) and one frame, from player 1's start and
// from the busiest of a grid of spots over the level (found once, untimed).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "levels.h"
#include "map12.h"
#include "preview.h"

namespace {

void OpenMap12Preview()
{
    LoadMap12();
    if (OpenPreview() != nullptr)
        std::abort();
}

void BM_PreviewOpenMap12(benchmark::State& state)
{
    LoadMap12();
    for (auto _ : state) {
        benchmark::DoNotOptimize(OpenPreview());
        ClosePreview();
    }
}
BENCHMARK(BM_PreviewOpenMap12)->Unit(benchmark::kMillisecond);

double FrameSeconds(const PreviewCamera& cam, std::vector<uint8_t>& pixels)
{
    const auto t0 = std::chrono::steady_clock::now();
    RenderPreview(cam, pixels.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The spot of a 64-point grid over the level, facing one of 8 ways, whose frame
// takes longest; a first frame reads every picture of the level before.
PreviewCamera BusiestSpot(std::vector<uint8_t>& pixels)
{
    PreviewCamera busiest{};
    if (PlayerStartCamera(&busiest))
        RenderPreview(busiest, pixels.data());
    double longest = -1;
    for (int32_t i = 0; i < 8; i++)
        for (int32_t j = 0; j < 8; j++) {
            const auto x = static_cast<int16_t>(MapMinX + (MapMaxX - MapMinX) * (2 * i + 1) / 16);
            const auto y = static_cast<int16_t>(MapMinY + (MapMaxY - MapMinY) * (2 * j + 1) / 16);
            for (int32_t a = 0; a < 8; a++) {
                PreviewCamera cam{};
                if (!CameraAt(x, y, a * 45.0, &cam))
                    continue;
                const double t = FrameSeconds(cam, pixels);
                if (t > longest) {
                    longest = t;
                    busiest = cam;
                }
            }
        }
    return busiest;
}

void BM_PreviewFrameMap12(benchmark::State& state)
{
    OpenMap12Preview();
    std::vector<uint8_t> pixels(static_cast<size_t>(PreviewWidth) * PreviewHeight);
    PreviewCamera cam{};
    if (state.range(0) == 0)
        PlayerStartCamera(&cam);
    else
        cam = BusiestSpot(pixels);
    state.SetLabel(state.range(0) == 0 ? "player 1 start"
                                       : "busiest spot (" + std::to_string(cam.x >> 16) + ", " +
                                             std::to_string(cam.y >> 16) + ")");
    for (auto _ : state)
        RenderPreview(cam, pixels.data());
    ClosePreview();
}
BENCHMARK(BM_PreviewFrameMap12)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
