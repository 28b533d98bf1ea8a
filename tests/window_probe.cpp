// The real-window probe: opens 640x480 in 16 colours in a window, draws a
// picture framed in four colours and a pull-down menu, logs the item chosen in
// the menu, saves the screen as a PNG and logs the BIOS code of every further
// key with the shift state of its press until Esc. F12 also logs the mouse
// (inside the window or out) and the shift state now; F11 moves the pointer to
// (300, 200); F9 stops reading for two seconds, so that the keys typed
// meanwhile wait in the queue. Each key's lines are flushed before its action.
// With "1024x768" it opens that mode (256 colours, standard palette first)
// and shows no menu.
// Usage: kro_window_probe PICTURE.png KEYS.log [1024x768]
#include <cstdio>
#include <cstring>

#include "gfx.h"
#include "keys.h"
#include "kro.h"
#include "menus.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/system.h"
#include "platform/video.h"


// Bands of 8 pixels along the four edges of the screen, so that a capture
// shows whether the whole screen is visible.
static void DrawFrame()
{
    const int16_t maxx = GetMaxX(), maxy = GetMaxY();
    const struct {
        int16_t colour, x0, y0, x1, y1;
    } bands[] = {{4, 0, 0, maxx, 7}, {1, 0, static_cast<int16_t>(maxy - 7), maxx, maxy},
                 {2, 0, 8, 7, static_cast<int16_t>(maxy - 8)},
                 {14, static_cast<int16_t>(maxx - 7), 8, maxx, static_cast<int16_t>(maxy - 8)}};
    for (const auto& band : bands) {
        SetFillColor(band.colour);
        FillBar(band.x0, band.y0, band.x1, band.y1);
    }
}

static void DrawPicture()
{
    DrawFrame();
    SetFillColor(7);
    FillBar(40, 40, 600, 440);
    SetDrawColor(15);
    DrawLine(40, 40, 600, 40);
    DrawLine(40, 40, 40, 440);
    SetDrawColor(8);
    DrawLine(600, 40, 600, 440);
    DrawLine(40, 440, 600, 440);
    SetFillColor(0);
    FillBar(56, 76, 572, 204);
    for (int16_t colour = 0; colour < 16; colour++) {
        SetFillColor(colour);
        FillBar(static_cast<int16_t>(60 + colour * 32), 80, static_cast<int16_t>(60 + colour * 32 + 29), 200);
    }
    SetDrawColor(14);
    DrawCircle(320, 320, 60);
    SetThickLines(true);
    SetDrawColor(4);
    DrawLine(200, 400, 440, 250);
    SetThickLines(false);
    SetDrawColor(0);
    DrawText(60, 220, "KRO window probe: \"#<+>\" \333\001\373 0123456789");
    SetDrawColor(1);
    DrawText(60, 232, "The quick brown fox jumps over the lazy dog.");
}

static void LogMouseAndShift(FILE* log)
{
    int16_t x = 0, y = 0, buttons = 0;
    MouseRead(&x, &y, &buttons);
    fprintf(log, "mouse %d %d %d %s shift %02X\n", x, y, buttons, MouseInWindow() ? "in" : "out", ShiftState());
}

// The large mode straight from the platform layer (no game palette needed).
static bool OpenLargeMode()
{
    int16_t driver = InstallGraphicsDriver("VESA"), mode = 4;
    OpenGraphics(&driver, &mode);
    return GraphicsResult() == GR_OK;
}

int main(int argc, char** argv)
{
    UseAudioDevice();
    const bool large = argc == 4 && strcmp(argv[3], "1024x768") == 0;
    if (argc != 3 && !large) {
        fprintf(stderr, "usage: kro_window_probe PICTURE.png KEYS.log [1024x768]\n");
        return 2;
    }
    if (large && !OpenLargeMode()) {
        fprintf(stderr, "kro_window_probe: cannot open 1024x768\n");
        return 1;
    }
    if (!large) {
        VideoMode = 0;  // the 16-colour mode
        InitGfx();
    }
    DrawPicture();
    FILE* log = fopen(argv[2], "w");
    if (!log) {
        fprintf(stderr, "kro_window_probe: cannot write %s\n", argv[2]);
        return 1;
    }
    if (!large) {
        int32_t chosen = PullDownMenu(300, 260, "Save", 0x3C00, 'S', 1, "Save As MAPxx", 0x3D00, 'A', 6, "Quit",
                                      0x1071, 'Q', 1, nullptr);
        fprintf(log, "menu %04X\n", static_cast<unsigned>(chosen));
    }
    if (!SaveScreenPng(argv[1])) {
        fprintf(stderr, "kro_window_probe: cannot write %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    PresentScreen();
    if (MouseDetect())
        MouseShow();
    for (uint16_t key = 0; key != KEY_ESC;) {
        key = ReadKey();
        fprintf(log, "%04X/%02X\n", key, KeyShiftState());
        if (key == KEY_F12)
            LogMouseAndShift(log);
        fflush(log);
        if (key == KEY_F11)
            MouseMove(300, 200);
        if (key == KEY_F9)
            SleepMs(2000);
    }
    fclose(log);
    TermGfx();
    return 0;
}
