// The window that shows the framebuffer (private to the platform layer).
#pragma once
#include <SDL.h>

#include <cstdint>

// Opens the window and its renderer for a screen of this size; false on failure.
bool OpenWindow(int32_t width, int32_t height);
void CloseWindow();
bool WindowIsOpen();
SDL_Window* TheWindow();
SDL_Renderer* TheRenderer();
// Takes the window off the desktop, and puts it back raised with its picture.
void HideTheWindow();
void ShowTheWindow();
// Presents the framebuffer if it changed and the last frame is old enough.
void PresentIfDue();
// Presents the framebuffer if it changed and nothing was shown for a long time:
// drawing calls it, so that long work without input (saving) shows its progress.
void PresentIfStale();
// Presents the framebuffer if it changed.
void PresentIfChanged();
