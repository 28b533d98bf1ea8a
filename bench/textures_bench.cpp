// The picture browsers on freedoom2, offscreen: one preview redraw of the wall
// texture chooser (the black preview box, then the texture with its size label)
// for the largest texture and for the one with the most patches, and opening the
// sprite viewer from the editor's 16-colour mode (the switch to 256 colours,
// the sorted list of every sprite name, the first preview, Esc and the switch back;
// offscreen only, since it reads its Esc from the script).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "gfx.h"
#include "keys.h"
#include "kro.h"
#include "textures.h"
#include "wads.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/system.h"

namespace {

constexpr const char* Freedoom2 = "/usr/share/games/doom/freedoom2.wad";

// KRO_BENCH_WINDOW=1 (with a display) draws in a real window, where every test
// for a waiting key also reads the window's events.
bool InWindow()
{
    const char* window = getenv("KRO_BENCH_WINDOW");
    return window != nullptr && window[0] == '1';
}

void OpenFreedoom()
{
    SetOffscreenMode(!InWindow());
    if (MasterDir == nullptr)
        OpenMainWad(Freedoom2);
    VideoMode = 0;  // the editor's 16-colour 640x480 mode
    InitGfx();
}

// The wall chooser's preview rectangle at the left edge, centred vertically.
void BM_WallTexturePreview(benchmark::State& state, const char* texname)
{
    OpenFreedoom();
    SwitchToVGA256();
    const int16_t x0 = 177, y0 = (ScrMaxY - 148) / 2 + 11;
    int16_t w = 0, h = 0;
    GetWallTextureSize(&w, &h, texname);
    for (auto _ : state) {
        SetColor(BLACK);
        DrawScreenBox(x0, y0, x0 + 255, y0 + 127);
        DisplayWallTexture(x0, y0, x0 + 255, y0 + 127, texname);
    }
    state.SetLabel(std::string(texname) + " " + std::to_string(w) + "x" + std::to_string(h));
    SwitchToVGA16();
    TermGfx();
}
BENCHMARK_CAPTURE(BM_WallTexturePreview, largest, "P-SKY2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WallTexturePreview, most_patches, "STONE")->Unit(benchmark::kMillisecond);

void BM_OpenSpriteViewer(benchmark::State& state)
{
    if (InWindow()) {
        state.SkipWithError("offscreen only");
        return;
    }
    OpenFreedoom();
    ClearRecordedTones();  // earlier benchmarks may have beeped
    for (auto _ : state) {
        ScriptMouse(0, 0, 0);  // no key waits while the first preview draws
        ScriptKey(KEY_ESC);
        ChooseSprite(-1, -1, "Sprite viewer", nullptr);
    }
    if (RecordedToneCount() != 0 || ScriptEventsLeft() != 0)
        state.SkipWithError("the viewer found no sprites");  // it beeped and showed a notice
    TermGfx();
}
BENCHMARK(BM_OpenSpriteViewer)->Unit(benchmark::kMillisecond);

}  // namespace
