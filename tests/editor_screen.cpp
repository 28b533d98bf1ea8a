// Test helper for the map editor's tests (see editor_screen.h).
#include "editor_screen.h"

#include <algorithm>
#include <cstring>

#include "edit.h"
#include "gfx.h"
#include "keys.h"
#include "level_builder.h"
#include "levels.h"
#include "mouse.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "test_screen.h"

// The position in this table ties each option to its slot in savedOptions, and both loops that
// walk it use a literal 8, so a new option means changing the size, both loops and the saved array
// together.
static Bool* const BoolOptions[8] = {&FakeCursor, &InfoShown, &Select0, &AdditiveSelBox,
                                     &SwapButtons, &Expert,   &Quiet,   &Quieter};

void EditorScreen::SetUp()
{
    // Saving comes before the first assertion because googletest still runs TearDown after a fatal
    // failure in SetUp, and TearDown writes these saved values back unconditionally.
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
    Select0 = 0;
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
    // Copies exactly eight bytes: five characters and three NULs of padding. The literal's own
    // terminator is not copied.
    std::memcpy(levelEntry.dir.name, "MAP01\0\0\0", 8);
    Level = &levelEntry;
    ClearLevel();
    Scale = 1.0f;
    OrigX = 0;
    OrigY = 0;
}

void EditorScreen::TearDown()
{
    // Checked before ClearScript so that leftover input is still there to count; EXPECT rather
    // than ASSERT lets the rest of the cleanup run.
    EXPECT_EQ(ScriptEventsLeft(), 0) << "scripted input left unread";
    ClearScript();
    UseMouse = 0;
    ClearLevel();
    // Level points into this fixture, so it must not outlive the test.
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

// Renders the text on the real screen and reads it back, borrowing the bottom eight rows and then
// restoring them. With GetMaxY() at 479 those are rows 472 to 479. The text has to fit the screen
// width, and the fill and draw colours stay changed afterwards.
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

// Recomputes where a centred notice puts its text. With ScrMaxX 639, ScrMaxY 479 and one short
// line, len is 30, so x = (639 - 22 - 240) / 2 + 10 = 198 and y = (479 - 43) / 2 + 8 = 226. A
// second line moves y up to 221 and sits ten pixels below, at 231.
bool ShowsNotice(const std::string& line1, const std::string& line2, bool question)
{
    const size_t len = std::max({question ? size_t{46} : size_t{30}, line1.size(), line2.size()});
    const auto x = static_cast<int16_t>((ScrMaxX - 22 - static_cast<int16_t>(len) * 8) / 2 + 10);
    const auto y = static_cast<int16_t>((ScrMaxY - (line2.empty() ? 43 : 53)) / 2 + 8);
    return ShowsText(x, y, line1, WHITE, LIGHTGRAY) &&
           (line2.empty() || ShowsText(x, static_cast<int16_t>(y + 10), line2, WHITE, LIGHTGRAY));
}

struct NamedKey {
    const char* name;
    uint16_t code;
};
static constexpr NamedKey NamedKeys[] = {
    {"Enter", KEY_ENTER}, {"Esc", KEY_ESC},   {"Bs", KEY_BACKSPACE}, {"Tab", KEY_TAB},     {"ShiftTab", KEY_SHIFT_TAB},
    {"Up", KEY_UP},       {"Down", KEY_DOWN}, {"Left", KEY_LEFT},    {"Right", KEY_RIGHT}, {"Home", KEY_HOME},
    {"End", KEY_END},     {"Del", KEY_DEL},   {"Ins", KEY_INS},      {"F5", KEY_F5},       {"F8", KEY_F8},
    {"F9", KEY_F9},       {"PgUp", KEY_PGUP}, {"PgDn", KEY_PGDN},
};

// Scripts keys written as text: plain characters, and {Name} for the keys above.
void ScriptKeys(const std::string& keys)
{
    for (size_t i = 0; i < keys.size(); i++) {
        if (keys[i] != '{') {
            // The cast keeps characters above 127 from being sign-extended into a different key
            // code.
            ScriptKey(static_cast<uint8_t>(keys[i]));
            continue;
        }
        size_t close = keys.find('}', i);
        std::string name = keys.substr(i + 1, close - i - 1);
        bool found = false;
        for (const NamedKey& k : NamedKeys)
            if (name == k.name) {
                ScriptKey(k.code);
                found = true;
            }
        // Names match case-sensitively; an unknown one ends the function, with the earlier keys
        // already scripted.
        ASSERT_TRUE(found) << name;
        // Lands on the brace so the loop's increment steps past it: in "a{Up}b", i goes from 1 to
        // 4, then 5 reads "b".
        i = close;
    }
}

// Tries each position where the whole text fits, so both colours must match exactly. TextPicture
// has already put the bottom rows back before the screen is captured, so its own drawing cannot be
// found.
bool ScreenShowsText(const std::string& text, int16_t color, int16_t back)
{
    const std::vector<uint8_t> want = TextPicture(text, color, back);
    const auto w = static_cast<int16_t>(text.size() * 8);
    const std::vector<uint8_t> screen =
        Snapshot(0, 0, static_cast<int16_t>(ScrMaxX + 1), static_cast<int16_t>(ScrMaxY + 1));
    const size_t pitch = static_cast<size_t>(ScrMaxX) + 1;
    for (int16_t y = 0; y + 8 <= ScrMaxY + 1; y++)
        for (int16_t x = 0; x + w <= ScrMaxX + 1; x++) {
            bool same = true;
            for (int16_t r = 0; r < 8 && same; r++)
                same = std::equal(want.begin() + r * w, want.begin() + (r + 1) * w,
                                  screen.begin() + static_cast<ptrdiff_t>((y + r) * pitch + x));
            if (same)
                return true;
        }
    return false;
}

int32_t BeepCount()
{
    int32_t count = 0;
    for (int32_t i = 0; i < RecordedToneCount(); i++)
        count += RecordedTone(i).freq == 640;
    return count;
}

std::vector<std::string> Notices;

void RecordNotice(const char* line1, const char* line2)
{
    // A null line2 records line1 alone, while an empty one still adds the separator; line1 must
    // not be null.
    Notices.push_back(std::string(line1) + (line2 != nullptr ? std::string(" | ") + line2 : ""));
}
