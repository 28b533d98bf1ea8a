// The window that shows the framebuffer: an SDL window with a renderer that
// scales the mode's picture by whole numbers, letterboxed, from a streaming
// texture filled through the palette; a window smaller than the mode shows the
// whole picture scaled down smoothly.
#include "platform/window.h"

#include <cstdlib>

#include "platform/screen.h"

static constexpr uint32_t PresentIntervalMs = 10;
static constexpr uint32_t StalePresentMs = 100;  // no input polled for this long

static SDL_Window* Window = nullptr;
static SDL_Renderer* Renderer = nullptr;
static SDL_Texture* Texture = nullptr;
static uint32_t LastPresent = 0;
static int32_t ModeWidth = 0;
static int32_t ModeHeight = 0;
static bool ScaledDown = false;  // the window is smaller than the mode

struct WindowSize {
    int32_t w, h;
};

// The desktop's usable area (without panels), else the whole desktop.
static WindowSize UsableArea()
{
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
        return {usable.w, usable.h};
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0)
        return {desktop.w, desktop.h};
    return {0, 0};
}

// The first window: $KRO_SCALE times the mode, else the largest whole-number
// scale that fits in 90% of the usable area (room for the frame), and when not
// even the mode fits, the mode scaled down to that room.
static WindowSize InitialSize(int32_t width, int32_t height)
{
    const char* forced = getenv("KRO_SCALE");
    if (forced && atoi(forced) >= 1)
        return {width * atoi(forced), height * atoi(forced)};
    const WindowSize area = UsableArea();
    const int32_t roomw = area.w * 9 / 10, roomh = area.h * 9 / 10;
    if (roomw <= 0 || roomh <= 0)
        return {width, height};
    const int32_t scale = roomw / width < roomh / height ? roomw / width : roomh / height;
    if (scale >= 1)
        return {width * scale, height * scale};
    const double fit = static_cast<double>(roomw) / width < static_cast<double>(roomh) / height
                           ? static_cast<double>(roomw) / width
                           : static_cast<double>(roomh) / height;
    return {static_cast<int32_t>(width * fit), static_cast<int32_t>(height * fit)};
}

static bool CreateWindowAndRenderer(int32_t width, int32_t height)
{
    const WindowSize size = InitialSize(width, height);
    Window = SDL_CreateWindow("KRO", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h,
                              SDL_WINDOW_RESIZABLE);
    if (!Window)
        return false;
    Renderer = SDL_CreateRenderer(Window, -1, 0);
    if (!Renderer || SDL_RenderSetLogicalSize(Renderer, width, height) != 0)
        return false;
    // After the renderer, which may have made the window anew.
    SDL_SetWindowMinimumSize(Window, width / 2, height / 2);
    Texture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
    ModeWidth = width;
    ModeHeight = height;
    ScaledDown = false;
    return Texture != nullptr && SDL_RenderSetIntegerScale(Renderer, SDL_TRUE) == 0;
}

// Whole-number scales pixel for pixel while the window holds the mode; below
// that the whole picture is scaled down to fit, smoothly, so thin lines stay
// visible. The logical size keeps it letterboxed either way.
static void FitScaleToWindow()
{
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(Renderer, &w, &h);
    const bool smaller = w < ModeWidth || h < ModeHeight;
    if (smaller == ScaledDown)
        return;
    ScaledDown = smaller;
    SDL_RenderSetIntegerScale(Renderer, smaller ? SDL_FALSE : SDL_TRUE);
    SDL_SetTextureScaleMode(Texture, smaller ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

bool OpenWindow(int32_t width, int32_t height)
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl+C in the terminal still ends the program
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (!CreateWindowAndRenderer(width, height)) {
        CloseWindow();
        return false;
    }
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();  // the layout's characters come as text events
    LastPresent = 0;
    return true;
}

void CloseWindow()
{
    if (Texture)
        SDL_DestroyTexture(Texture);
    if (Renderer)
        SDL_DestroyRenderer(Renderer);
    if (Window)
        SDL_DestroyWindow(Window);
    Texture = nullptr;
    Renderer = nullptr;
    Window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool WindowIsOpen()
{
    return Window != nullptr;
}

SDL_Window* TheWindow()
{
    return Window;
}

SDL_Renderer* TheRenderer()
{
    return Renderer;
}

static void Present();

void HideTheWindow()
{
    if (Window)
        SDL_HideWindow(Window);
}

// Input that arrived while the window was away is not the editor's.
void ShowTheWindow()
{
    if (!Window)
        return;
    SDL_ShowWindow(Window);
    SDL_RaiseWindow(Window);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
    Present();
}

static void Present()
{
    void* pixels = nullptr;
    int pitch = 0;
    ClearScreenChanged();
    FitScaleToWindow();
    if (SDL_LockTexture(Texture, nullptr, &pixels, &pitch) == 0) {
        ScreenToRgb(static_cast<uint32_t*>(pixels), pitch / 4);
        SDL_UnlockTexture(Texture);
    }
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Renderer);
    SDL_RenderCopy(Renderer, Texture, nullptr, nullptr);
    SDL_RenderPresent(Renderer);
    LastPresent = SDL_GetTicks();
}

void PresentIfDue()
{
    if (Window && ScreenChanged() && SDL_GetTicks() - LastPresent >= PresentIntervalMs)
        Present();
}

void PresentIfStale()
{
    if (Window && ScreenChanged() && SDL_GetTicks() - LastPresent >= StalePresentMs)
        Present();
}

void PresentIfChanged()
{
    if (Window && ScreenChanged())
        Present();
}
