// Test helper for the map editor's tests (see editor_screen.h).
#include "editor_screen.h"

#include <algorithm>
#include <cstring>

#include "edit.h"
#include "gfx.h"
#include "level_builder.h"
#include "levels.h"
#include "mouse.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "test_screen.h"

static Bool* const BoolOptions[8] = {&FakeCursor, &InfoShown, &Select0, &AdditiveSelBox,
                                     &SwapButtons, &Expert,   &Quiet,   &Quieter};

void EditorScreen::SetUp()
{
    for (int i = 0; i < 8; i++)
        savedOptions[i] = *BoolOptions[i];
    savedScale = InitialScale;
    savedSpeed = MoveSpeed;
    savedMainWad = MainWad;
    ASSERT_TRUE(OpenTestVga16());
    ClearScript();
    ClearRecordedTones();
    UseMouse = 0;
    FakeCursor = 0;
    InfoShown = 1;
    Select0 = 1;
    AdditiveSelBox = 0;
    SwapButtons = 0;
    Expert = 1;
    Quiet = 0;
    Quieter = 0;
    InitialScale = 8;
    MoveSpeed = 20;
    wad.filename = "MAIN.WAD";
    MainWad = "MAIN.WAD";
    levelEntry.wadfile = &wad;
    std::memcpy(levelEntry.dir.name, "MAP01\0\0\0", 8);
    Level = &levelEntry;
    ClearLevel();
    Scale = 1.0f;
    OrigX = 0;
    OrigY = 0;
}

void EditorScreen::TearDown()
{
    EXPECT_EQ(ScriptEventsLeft(), 0) << "scripted input left unread";
    ClearScript();
    UseMouse = 0;
    ClearLevel();
    Level = nullptr;
    CloseGraphics();
    GfxMode = 0;
    for (int i = 0; i < 8; i++)
        *BoolOptions[i] = savedOptions[i];
    InitialScale = savedScale;
    MoveSpeed = savedSpeed;
    MainWad = savedMainWad;
}

void EditorScreen::UseScriptedMouse()
{
    ScriptMousePresent(true);
    CheckMouseDriver();
    ASSERT_EQ(UseMouse, 1);
}

std::vector<uint8_t> TextPicture(const std::string& text, int16_t color, int16_t back)
{
    const int16_t w = static_cast<int16_t>(text.size() * 8);
    const int16_t y = static_cast<int16_t>(GetMaxY() - 7);
    std::vector<uint8_t> saved = Snapshot(0, y, w, 8);
    SetFillColor(back);
    FillBar(0, y, static_cast<int16_t>(w - 1), static_cast<int16_t>(y + 7));
    SetDrawColor(color);
    DrawText(0, y, text.c_str());
    std::vector<uint8_t> picture = Snapshot(0, y, w, 8);
    PutImage(0, y, w, 8, saved.data());
    return picture;
}

bool ShowsText(int16_t x, int16_t y, const std::string& text, int16_t color, int16_t back)
{
    return Snapshot(x, y, static_cast<int16_t>(text.size() * 8), 8) == TextPicture(text, color, back);
}

bool ShowsNotice(const std::string& line1, const std::string& line2, bool question)
{
    const size_t len = std::max({question ? size_t{46} : size_t{30}, line1.size(), line2.size()});
    const auto x = static_cast<int16_t>((ScrMaxX - 22 - static_cast<int16_t>(len) * 8) / 2 + 10);
    const auto y = static_cast<int16_t>((ScrMaxY - (line2.empty() ? 43 : 53)) / 2 + 8);
    return ShowsText(x, y, line1, WHITE, LIGHTGRAY) &&
           (line2.empty() || ShowsText(x, static_cast<int16_t>(y + 10), line2, WHITE, LIGHTGRAY));
}

int32_t BeepCount()
{
    int32_t count = 0;
    for (int32_t i = 0; i < RecordedToneCount(); i++)
        count += RecordedTone(i).freq == 640;
    return count;
}
