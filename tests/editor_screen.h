// Test helper for the map editor's tests: the offscreen 640x480 16-colour screen,
// a level entry named MAP01 for the status line, the options the editor reads
// set to their defaults and restored afterwards, and reading text and colours
// back from the screen.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kro.h"
#include "wads.h"
#include "test_screen.h"

class EditorScreen : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The scripted mouse, detected as the editor does.
    void UseScriptedMouse();

    WadFileInfo wad{};
    MasterDirectory levelEntry{};

private:
    Bool savedOptions[8]{};
    int16_t savedScale = 0;
    int16_t savedSpeed = 0;
    const char* savedMainWad = nullptr;
};

// The notices the editor's talk gave, "line1 | line2" each, when a test sets
// Talk.notify to RecordNotice.
extern std::vector<std::string> Notices;
void RecordNotice(const char* line1, const char* line2);

// What `text` looks like in `color` on `back` (8 pixels high, 8 per character),
// drawn by the platform alone in the scratch row at the bottom of the screen,
// which it clears again.
std::vector<uint8_t> TextPicture(const std::string& text, int16_t color, int16_t back);
// True when the screen shows `text` in `color` on `back` at (x, y).
bool ShowsText(int16_t x, int16_t y, const std::string& text, int16_t color, int16_t back);
// True when the screen shows the centred box of Notify (or, with `question`, of
// Confirm) with these lines; an empty `line2` means a box of one line.
bool ShowsNotice(const std::string& line1, const std::string& line2 = "", bool question = false);
// True when `text` shows anywhere on the screen in `color` on `back`.
bool ScreenShowsText(const std::string& text, int16_t color, int16_t back);
// Scripts keys written as text: plain characters, and {Name} for Enter, Esc, Bs,
// Tab, ShiftTab, the cursor keys, Home, End, PgUp, PgDn, Del, Ins, F5, F8 and F9.
void ScriptKeys(const std::string& keys);
// Number of recorded tones of the error beep (640 Hz).
int32_t BeepCount();
