// The window that shows the framebuffer: an SDL window with a renderer that
// scales the mode's picture by whole numbers, letterboxed, from a streaming
// texture filled through the palette.
#include "platform/window.h"

#include <cstdlib>

#include "platform/screen.h"

static constexpr uint32_t PresentIntervalMs = 10;
static constexpr uint32_t StalePresentMs = 100;  // no input polled for this long

static SDL_Window* Window = nullptr;
static SDL_Renderer* Renderer = nullptr;
static SDL_Texture* Texture = nullptr;
static uint32_t LastPresent = 0;

// The initial whole-number scale: $KRO_SCALE, else the largest that fits in
// about 90% of the desktop.
static int32_t InitialScale(int32_t width, int32_t height)
{
    const char* forced = getenv("KRO_SCALE");
    if (forced && atoi(forced) >= 1)
        return atoi(forced);
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0)
        return 1;
    const int32_t byWidth = desktop.w * 9 / 10 / width;
    const int32_t byHeight = desktop.h * 9 / 10 / height;
    const int32_t scale = byWidth < byHeight ? byWidth : byHeight;
    return scale < 1 ? 1 : scale;
}

static bool CreateWindowAndRenderer(int32_t width, int32_t height)
{
    const int32_t scale = InitialScale(width, height);
    Window = SDL_CreateWindow("KRO", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * scale,
                              height * scale, SDL_WINDOW_RESIZABLE);
    if (!Window)
        return false;
    Renderer = SDL_CreateRenderer(Window, -1, 0);
    if (!Renderer || SDL_RenderSetLogicalSize(Renderer, width, height) != 0 ||
        SDL_RenderSetIntegerScale(Renderer, SDL_TRUE) != 0)
        return false;
    Texture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
    return Texture != nullptr;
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
