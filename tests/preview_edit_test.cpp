// Editing in the 3D preview: each edit key driven through the preview's loop
// with a key script over a small room changes exactly what it should, Ctrl+Z
// inside the preview gives back the level to the byte and Ctrl+Y the change
// again, as one undo step that sets MadeChanges and never MadeMapChanges; the
// choosers; the view redrawn after a change; the refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "edit.h"
#include "editor_screen.h"
#include "gfx.h"
#include "keys.h"
#include "level_builder.h"
#include "levels.h"
#include "mouse.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "preview.h"
#include "test_screen.h"
#include "wads.h"
#include "wadwriter.h"

namespace {

std::string Le16(int32_t v)
{
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

std::string Le32(int32_t v)
{
    return Le16(v & 0xFFFF) + Le16((v >> 16) & 0xFFFF);
}

std::string Name8(const std::string& name)
{
    return (name + std::string(8, '\0')).substr(0, 8);
}

// The wall's colour: (column + row) mod 8, so a step of either offset moves
// every pixel of it to the next colour.
int32_t WallColour(int32_t u, int32_t v)
{
    return (u + v) & 7;
}

// A picture of w x h, each column one post.
std::string Patch(int32_t w, int32_t h, int32_t (*pixel)(int32_t, int32_t))
{
    std::string head = Le16(w) + Le16(h) + Le16(0) + Le16(0);
    std::string columns;
    for (int32_t x = 0; x < w; x++) {
        head += Le32(8 + 4 * w + static_cast<int32_t>(columns.size()));
        columns += std::string{static_cast<char>(0), static_cast<char>(h), static_cast<char>(0)};
        for (int32_t y = 0; y < h; y++)
            columns += static_cast<char>(pixel(x, y));
        columns += std::string{static_cast<char>(0), static_cast<char>(255)};
    }
    return head + columns;
}

// TEXTURE1: WALL and WALL2 of the wall patch, SKY1 of the sky patch.
std::string Texture1()
{
    struct One {
        const char* name;
        int32_t width, height, patch;
    };
    const One textures[] = {{"WALL", 64, 128, 0}, {"WALL2", 64, 128, 0}, {"SKY1", 256, 128, 1}};
    std::string head = Le32(3), records;
    for (const One& t : textures) {
        head += Le32(4 + 4 * 3 + static_cast<int32_t>(records.size()));
        records += Name8(t.name) + Le32(0) + Le16(t.width) + Le16(t.height) + Le32(0) + Le16(1);
        records += Le16(0) + Le16(0) + Le16(t.patch) + Le16(1) + Le16(0);
    }
    return head + records;
}

// Light map m turns colour c (0-7) into 8 m + c.
std::string ColorMap()
{
    std::string map;
    for (int32_t m = 0; m < 34; m++)
        for (int32_t c = 0; c < 256; c++)
            map += static_cast<char>(m * 8 + (c & 7));
    return map;
}

TestWad EditIwad()
{
    TestWad wad;
    wad.type = "IWAD";
    wad.entries.push_back({"PLAYPAL", PatternBytes(768 * 14, 1)});
    wad.entries.push_back({"COLORMAP", ColorMap()});
    for (TestEntry& entry : LevelEntries(1, 16, 40))
        wad.entries.push_back(entry);
    wad.entries.push_back({"TEXTURE1", Texture1()});
    wad.entries.push_back({"PNAMES", Le32(2) + Name8("WALLP") + Name8("SKYP")});
    wad.entries.push_back({"WALLP", Patch(64, 128, WallColour)});
    wad.entries.push_back({"SKYP", Patch(256, 128, [](int32_t x, int32_t) { return x & 7; })});
    wad.entries.push_back({"F_START", ""});
    wad.entries.push_back({"F1_START", ""});
    wad.entries.push_back({"FLAT", std::string(4096, '\1')});
    wad.entries.push_back({"FLAT2", std::string(4096, '\2')});
    wad.entries.push_back({"F_SKY1", std::string(4096, '\7')});
    wad.entries.push_back({"F1_END", ""});
    wad.entries.push_back({"F_END", ""});
    return wad;
}

struct Press {
    uint16_t key;
    uint16_t shift = 0;
};
using Keys = std::vector<Press>;

Keys Repeat(uint16_t key, int32_t n)
{
    return Keys(static_cast<size_t>(n), Press{key});
}

Keys operator+(Keys a, const Keys& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Keys Typed(const std::string& text)
{
    Keys keys;
    for (char c : text)
        keys.push_back({static_cast<uint16_t>(static_cast<uint8_t>(c))});
    return keys;
}

// From the camera's start at (0, 0) facing north with the eye at 41: the
// north wall ahead at the crosshair, the floor with the crosshair 24 rows
// lower, the sky ceiling with it 24 rows higher, the east wall after a
// quarter turn to the right.
const Keys AtFloor = Repeat(KEY_END, 3);
const Keys AtCeiling = Repeat(KEY_HOME, 3);
const Keys ToEastWall = Repeat(KEY_RIGHT, 16);
const Press CtrlZ{KEY_CTRL_Z, SHIFT_CTRL}, CtrlY{KEY_CTRL_Y, SHIFT_CTRL};

class PreviewEdits : public WadDirectoryTest {
protected:
    void SetUp() override
    {
        WadDirectoryTest::SetUp();
        WriteWad("MAIN.WAD", EditIwad());
        OpenMainWad("MAIN.WAD");
        Printed([] {
            ReadWTextureNames();
            ReadFTextureNames();
        });
        ClearLevel();
        ClearScript();
        UseMouse = 0;
        ASSERT_TRUE(OpenTestVga16());
    }
    void TearDown() override
    {
        ClearScript();
        CloseGraphics();
        GfxMode = 0;
        ClosePreview();
        ForgetUndoHistory();
        ClearLevel();
        ForgetWTextureNames();
        ForgetFTextureNames();
        CloseWadFiles();
        WadDirectoryTest::TearDown();
    }
    // The room from x -512 to 512 and y -64 to `north`, floor 0, ceiling 96
    // under the sky, light 160; its walls WALL, the east one WALL2. The undo
    // history starts on it.
    static void BuildRoom(int16_t north, const std::function<void()>& tweak = nullptr)
    {
        const int16_t sector = AddSector(0, 96);
        std::memcpy(Sectors[sector].floort, "FLAT\0\0\0\0", 8);
        std::memcpy(Sectors[sector].ceilt, "F_SKY1\0\0", 8);
        Sectors[sector].light = 160;
        const int16_t first = AddRoom(-512, -64, 512, north, sector);
        for (int16_t n = 0; n < 4; n++)
            std::strncpy(SideDefs[LineDefs[first + n].sidedef1].tex3, n == 2 ? "WALL2" : "WALL", 8);
        if (tweak)
            tweak();
        MadeChanges = 0;
        MadeMapChanges = 0;
        StartUndoHistory();
    }
    // The preview opened with F7 from the map point (0, 0), the keys, then Esc.
    static void InPreview(const Keys& keys)
    {
        OrigX = 0;
        OrigY = 0;
        Scale = 1;
        PointerX = ScrCenterX;
        PointerY = ScrCenterY;
        for (const Press& p : keys) {
            ScriptShiftState(p.shift);
            ScriptKey(p.key);
        }
        ScriptShiftState(0);
        ScriptKey(KEY_ESC);
        EditorState st{};
        st.EditMode = OBJTYPE_THING;
        st.CurObject = -1;
        PreviewKey(&st, false);
        EXPECT_EQ(ScriptEventsLeft(), 0) << "every key was read";
    }
};

// The first side of linedef n of a copy.
SideDef& Side(LevelCopy& l, int16_t linedef)
{
    return l.sidedefs[static_cast<size_t>(l.linedefs[static_cast<size_t>(linedef)].sidedef1)];
}

void SetName(char field[8], const char* name)
{
    std::memset(field, 0, 8);
    std::memcpy(field, name, std::strlen(name));
}

struct EditCase {
    const char* what;
    Keys keys;  // the aim, then the edit
    void (*change)(LevelCopy& l) = nullptr;  // null for a refusal
    void (*tweak)() = nullptr;
};

TEST_F(PreviewEdits, EachKeyIsOneUndoStepUndoneAndRedoneToTheByte)
{
    const EditCase cases[] = {
        {"Shift+Left", {{KEY_LEFT, SHIFT_LEFT}}, [](LevelCopy& l) { Side(l, 1).xoff = 1; }},
        {"Shift+Right", {{KEY_RIGHT, SHIFT_RIGHT}}, [](LevelCopy& l) { Side(l, 1).xoff = -1; }},
        {"Shift+Up", {{KEY_UP, SHIFT_LEFT}}, [](LevelCopy& l) { Side(l, 1).yoff = 1; }},
        {"Ctrl+Shift+Down", {{KEY_DOWN, SHIFT_LEFT | SHIFT_CTRL}}, [](LevelCopy& l) { Side(l, 1).yoff = -8; }},
        {"Ctrl+Shift+Left", {{KEY_LEFT, SHIFT_LEFT | SHIFT_CTRL}}, [](LevelCopy& l) { Side(l, 1).xoff = 8; }},
        {"+ on the floor", AtFloor + Typed("+"), [](LevelCopy& l) { l.sectors[0].floorh = 8; }},
        {"- on the floor", AtFloor + Typed("-"), [](LevelCopy& l) { l.sectors[0].floorh = -8; }},
        {"+ on the ceiling", AtCeiling + Typed("+"), [](LevelCopy& l) { l.sectors[0].ceilh = 104; }},
        {"- on the ceiling", AtCeiling + Typed("-"), [](LevelCopy& l) { l.sectors[0].ceilh = 88; }},
        {"] on a wall", Typed("]"), [](LevelCopy& l) { l.sectors[0].light = 176; }},
        {"[ on the floor", AtFloor + Typed("["), [](LevelCopy& l) { l.sectors[0].light = 144; }},
        {"] up to 255", Typed("]"), [](LevelCopy& l) { l.sectors[0].light = 255; },
         [] { Sectors[0].light = 250; }},
        {"U", Typed("u"), [](LevelCopy& l) { l.linedefs[1].flags ^= 8; }},
        {"L", Typed("L"), [](LevelCopy& l) { l.linedefs[1].flags ^= 16; }},
        {"Ctrl+C on a wall, Ctrl+V on another", Keys{{KEY_CTRL_C, SHIFT_CTRL}} + ToEastWall + Keys{{KEY_CTRL_V, SHIFT_CTRL}},
         [](LevelCopy& l) { SetName(Side(l, 2).tex3, "WALL"); }},
        {"Ctrl+C on the floor, Ctrl+V on the ceiling",
         AtFloor + Keys{{KEY_CTRL_C, SHIFT_CTRL}} + Repeat(KEY_HOME, 6) + Keys{{KEY_CTRL_V, SHIFT_CTRL}},
         [](LevelCopy& l) { SetName(l.sectors[0].ceilt, "FLAT"); }},
        {"Enter on a wall", Typed("\rWALL2\r"), [](LevelCopy& l) { SetName(Side(l, 1).tex3, "WALL2"); }},
        {"Enter on the floor", AtFloor + Typed("\rFLAT2\r"), [](LevelCopy& l) { SetName(l.sectors[0].floort, "FLAT2"); }},
        {"Enter on the ceiling", AtCeiling + Typed("\rFLAT\r"), [](LevelCopy& l) { SetName(l.sectors[0].ceilt, "FLAT"); }},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto start = [&] {
            ClearLevel();
            BuildRoom(1000, c.tweak);
            ClearRecordedTones();
            return CopyLevel();
        };
        const LevelCopy before = start();
        LevelCopy changed = before;
        c.change(changed);
        changed.changes = 1;
        ASSERT_FALSE(changed == before);

        InPreview(c.keys);
        EXPECT_TRUE(CopyLevel() == changed) << Describe(CopyLevel()) << "expected:\n" << Describe(changed);
        EXPECT_EQ(BeepCount(), 0);

        start();
        InPreview(c.keys + Keys{CtrlZ});
        EXPECT_TRUE(CopyLevel() == before) << "after Ctrl+Z\n" << Describe(CopyLevel());

        start();
        InPreview(c.keys + Keys{CtrlZ, CtrlY});
        EXPECT_TRUE(CopyLevel() == changed) << "after Ctrl+Y\n" << Describe(CopyLevel());
        EXPECT_EQ(BeepCount(), 0);
        ASSERT_TRUE(UndoLevelChange());
        EXPECT_TRUE(CopyLevel() == before) << "one step takes the change back";
        EXPECT_FALSE(CanUndo()) << "the change was one step";
    }
}

// What an edit key refuses beeps, says why on the line below the view and
// leaves the level and its flags as they were.
TEST_F(PreviewEdits, RefusalsBeepAndChangeNothing)
{
    const EditCase cases[] = {
        {"the floor past the ceiling", AtFloor + Typed("+"), nullptr, [] { Sectors[0].ceilh = 4; }},
        {"the ceiling below the floor", AtCeiling + Typed("-"), nullptr, [] { Sectors[0].floorh = 90; }},
        {"the floor below -32768", AtFloor + Typed("-"), nullptr, [] { Sectors[0].floorh = -32768; }},
        {"light above 255", Typed("]"), nullptr, [] { Sectors[0].light = 255; }},
        {"light below 0", Typed("["), nullptr, [] { Sectors[0].light = 0; }},
        {"an offset past 32767", {{KEY_LEFT, SHIFT_LEFT}}, nullptr,
         [] { SideDefs[LineDefs[1].sidedef1].xoff = 32767; }},
        {"a wall texture pasted on a floor", Keys{{KEY_CTRL_C, SHIFT_CTRL}} + AtFloor + Keys{{KEY_CTRL_V, SHIFT_CTRL}}},
        {"a flat pasted on a wall", AtFloor + Keys{{KEY_CTRL_C, SHIFT_CTRL}} + Repeat(KEY_HOME, 3) +
                                        Keys{{KEY_CTRL_V, SHIFT_CTRL}}},
        {"+ on a wall", Typed("+")},
        {"U on the floor", AtFloor + Typed("U")},
        {"Shift+Right on the ceiling", AtCeiling + Keys{{KEY_RIGHT, SHIFT_LEFT}}},
        {"Ctrl+Z with no change made", Keys{CtrlZ}},
        {"Ctrl+Y with nothing undone", Keys{CtrlY}},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        ClearLevel();
        BuildRoom(1000, c.tweak);
        ClearRecordedTones();
        const LevelCopy before = CopyLevel();
        InPreview(c.keys);
        EXPECT_EQ(BeepCount(), 1);
        EXPECT_STRNE(PreviewEditNote(), "") << "the line below the view says why";
        EXPECT_TRUE(CopyLevel() == before) << Describe(CopyLevel());
        EXPECT_FALSE(CanUndo());
    }
}

// The chooser left with Esc, or the name there chosen again, changes
// nothing; Ctrl+Z in the preview never takes back a step made on the map
// before it.
TEST_F(PreviewEdits, AChooserLeftWithEscAndAnEarlierStepStayAsTheyWere)
{
    BuildRoom(1000);
    ClearRecordedTones();
    const LevelCopy before = CopyLevel();
    InPreview(Typed("\rW") + Keys{{KEY_ESC}} + Typed("\rWALL\r"));
    EXPECT_TRUE(CopyLevel() == before) << "MadeChanges still clear";
    EXPECT_FALSE(CanUndo());
    EXPECT_EQ(BeepCount(), 0);
    Sectors[0].light = 32;
    MadeChanges = 1;
    ASSERT_TRUE(UndoCheckpoint());
    const LevelCopy mapstep = CopyLevel();
    InPreview(Typed("]") + Keys{CtrlZ, CtrlZ});
    EXPECT_EQ(BeepCount(), 1) << "the second Ctrl+Z";
    EXPECT_TRUE(CopyLevel() == mapstep) << Describe(CopyLevel());
}

// None of the edits touches what the nodes are built from: taking one back
// after a save marks the level changed, its nodes still current.
TEST_F(PreviewEdits, AnEditTakenBackAfterASaveLeavesTheNodesCurrent)
{
    for (const Keys& keys : {Keys{{KEY_LEFT, SHIFT_LEFT}}, Typed("U"), Typed("\rWALL2\r"), AtFloor + Typed("+")}) {
        ClearLevel();
        BuildRoom(1000);
        InPreview(keys);
        ASSERT_EQ(MadeChanges, 1);
        MadeChanges = 0;  // as a save that kept the nodes leaves the flags
        EXPECT_FALSE(UndoCheckpoint());
        ASSERT_TRUE(UndoLevelChange());
        EXPECT_EQ(MadeChanges, 1);
        EXPECT_EQ(MadeMapChanges, 0);
        ForgetUndoHistory();
    }
}

// Three rooms in a row to the north, y -64 to 200, 200 to 400 and 400 to
// 1000, floors and flats alike: they are drawn as one plane, and the floor
// 268 ahead under the lowered crosshair is the middle room's.
TEST_F(PreviewEdits, TheFloorRaisedIsTheOneUnderTheCrosshair)
{
    const int16_t ys[] = {-64, 200, 400, 1000};
    int16_t west[4], east[4], sectors[3];
    for (int16_t i = 0; i < 4; i++) {
        west[i] = AddVertex(-512, ys[i]);
        east[i] = AddVertex(512, ys[i]);
    }
    for (int16_t i = 0; i < 3; i++) {
        sectors[i] = AddSector(0, 96);
        std::memcpy(Sectors[sectors[i]].floort, "FLAT\0\0\0\0", 8);
        std::memcpy(Sectors[sectors[i]].ceilt, "FLAT2\0\0\0", 8);
        AddLineDef(west[i], west[i + 1], AddSideDef(sectors[i], "WALL"), -1);
        AddLineDef(east[i + 1], east[i], AddSideDef(sectors[i], "WALL"), -1);
    }
    AddLineDef(east[0], west[0], AddSideDef(sectors[0], "WALL"), -1);
    AddLineDef(west[3], east[3], AddSideDef(sectors[2], "WALL"), -1);
    for (int16_t i = 1; i < 3; i++) {
        const int16_t line = AddLineDef(west[i], east[i], AddSideDef(sectors[i - 1], "-"), AddSideDef(sectors[i], "-"));
        LineDefs[line].flags = 4;
    }
    MadeChanges = 0;
    StartUndoHistory();
    InPreview(AtFloor + Typed("+"));
    EXPECT_EQ(Sectors[sectors[0]].floorh, 0);
    EXPECT_EQ(Sectors[sectors[1]].floorh, 8);
    EXPECT_EQ(Sectors[sectors[2]].floorh, 0);
}

// Shift with an arrow edits and never moves the camera; Caps Lock runs.
TEST_F(PreviewEdits, CapsLockRunsWhereShiftWithAnArrowNudges)
{
    BuildRoom(1000);
    InPreview({{KEY_UP, SHIFT_LEFT}});
    EXPECT_EQ(OrigY, 0);
    InPreview({{KEY_UP, SHIFT_CAPS_LOCK}, {KEY_UP}});
    EXPECT_EQ(OrigY, 32 + 16);
}

// The view drawn after each change shows it: the centre pixel of a wall 160
// away (one texel a pixel) moves to the next colour with an offset step, 29
// rows with the lower unpegged flag (a texture of 128 under a ceiling of 99),
// four light maps darker with 16 more light; Ctrl+Z gives back the first
// picture to the pixel.
TEST_F(PreviewEdits, TheViewFollowsEachChange)
{
    BuildRoom(160, [] { Sectors[0].ceilh = 99; });
    ASSERT_EQ(OpenPreview(), nullptr);
    PreviewCamera cam{};
    ASSERT_TRUE(CameraAt(0, 0, 90, &cam));
    std::vector<uint8_t> pixels(static_cast<size_t>(PreviewWidth) * PreviewHeight);
    auto centre = [&] {
        RenderPreview(cam, pixels.data());
        return pixels[static_cast<size_t>(PreviewHeight / 2 * PreviewWidth + PreviewWidth / 2)];
    };
    StartPreviewEdits();
    const uint8_t first = centre();
    const std::vector<uint8_t> firstview = pixels;
    auto colour = [&](int32_t rows) { return static_cast<uint8_t>((first & ~7) | ((first + rows) & 7)); };
    struct Step {
        const char* what;
        Press press;
        uint8_t want;
    };
    const Step steps[] = {
        {"Shift+Left", {KEY_LEFT, SHIFT_LEFT}, colour(1)},
        {"Shift+Up", {KEY_UP, SHIFT_LEFT}, colour(2)},
        {"L", {'l'}, colour(2 + 29)},
        {"]", {']'}, static_cast<uint8_t>(colour(2 + 29) - 32)},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_TRUE(PreviewEditKey(s.press.key, s.press.shift));
        EXPECT_EQ(centre(), s.want);
    }
    for (int32_t n = 0; n < 4; n++)
        ASSERT_TRUE(PreviewEditKey(KEY_CTRL_Z, SHIFT_CTRL));
    centre();
    EXPECT_TRUE(pixels == firstview);
    EXPECT_FALSE(PreviewEditKey(KEY_UP, 0)) << "walking is no edit";
}

}  // namespace
