// The editor on Freedoom's MAP01 as the program shows it, in 256 colours: the
// screen of each edit mode (written to docs/ as the README's pictures when
// KRO_DOCS_DIR names that directory), and the same editor in a real window
// under Xvfb compared with the offscreen pictures of the same state.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "edit.h"
#include "editor_screen.h"
#include "gfx.h"
#include "keys.h"
#include "kro_run.h"
#include "level_builder.h"
#include "levels.h"
#include "mouse.h"
#include "objects.h"
#include "wads.h"
#include "platform/files.h"
#include "platform/input.h"
#include "prefabs.h"
#include "swapmem.h"
#include "target.h"
#include "platform/video.h"

namespace {

class EditorPictures : public EditorScreen {
protected:
    void SetUp() override
    {
        EditorScreen::SetUp();
        CloseGraphics();
        GfxMode = 0;
        Expert = 0;
        OpenMainWad(FreedoomPath);
        InitGfx();  // the editor's own mode: 640x480 in the game's colours
        ASSERT_LT(GfxMode, 0);
        UseScriptedMouse();
        ReadLevelData(1);
        StartEditor(&st, 1);
        EditorPass(&st);
    }
    void TearDown() override
    {
        Target = TARGET_VANILLA;
        ForgetSelection(&st.Selected);
        ForgetLevelData();
        TermGfx();
        CloseWadFiles();
        EditorScreen::TearDown();
    }
    void Key(uint16_t key)
    {
        ScriptKey(key);
        EditorPass(&st);
        EditorPass(&st);  // draws what the key asked for
    }
    int32_t Pixels(int16_t color) { return CountPixels(0, 17, ScrMaxX, ScrMaxY - 12, TranslateToDoomColor(color)); }
    bool StatusShows(const std::string& text)
    {
        return ShowsText(5, ScrMaxY - 8, text, TranslateToDoomColor(BLACK), TranslateToDoomColor(LIGHTGRAY));
    }
    EditorState st{};
};

void SaveDocsPicture(const char* name)
{
    const char* dir = getenv("KRO_DOCS_DIR");
    if (dir != nullptr && *dir != '\0') {
        EXPECT_TRUE(SaveScreenPng((std::string(dir) + "/" + name).c_str())) << name;
    }
}

TEST_F(EditorPictures, EachEditModeOnMap01)
{
    // Things mode: the monsters in light red, the player starts in green.
    EXPECT_TRUE(StatusShows("Editing Things on MAP01"));
    EXPECT_GT(Pixels(LIGHTRED), 200);
    EXPECT_GT(Pixels(GREEN), 50);
    const int32_t thingsgreen = Pixels(LIGHTGREEN);
    SaveDocsPicture("editor-things.png");

    Key('L');  // linedefs with a type in light green, tagged ones light red or magenta
    EXPECT_TRUE(StatusShows("Editing LineDefs & SideDefs on MAP01"));
    EXPECT_GT(Pixels(LIGHTGREEN), 100);
    EXPECT_LT(Pixels(LIGHTRED), 200) << "no monsters";
    const int32_t linedefgreen = Pixels(LIGHTGREEN);
    SaveDocsPicture("editor-linedefs.png");

    Key('V');  // every vertex as a light green X
    EXPECT_TRUE(StatusShows("Editing Vertices on MAP01"));
    EXPECT_GT(Pixels(LIGHTGREEN), 4 * linedefgreen);
    EXPECT_GT(Pixels(LIGHTGREEN), 4 * thingsgreen);
    const int32_t vertexgreen = Pixels(LIGHTGREEN);
    SaveDocsPicture("editor-vertices.png");

    Key('S');  // lines of tagged sectors light green, of special ones light cyan
    EXPECT_TRUE(StatusShows("Editing Sectors on MAP01"));
    EXPECT_GT(Pixels(LIGHTCYAN) + Pixels(LIGHTGREEN), 100);
    EXPECT_LT(4 * Pixels(LIGHTGREEN), vertexgreen) << "no vertices";
    SaveDocsPicture("editor-sectors.png");
}

// A door made of sector 31 with F8 (the picture shows the menu over the map) and
// a room 300 units east of the level with F9 (the picture shows it selected).
TEST_F(EditorPictures, ADoorAndARoomMadeOnMap01)
{
    ScriptKeys("SJ31{Enter}{F8}3");
    EditorPass(&st);
    EditorPass(&st);
    EditorPass(&st);
    EXPECT_TRUE(ScreenShowsText("Make lift from Sector", TranslateToDoomColor(BLACK), TranslateToDoomColor(LIGHTGRAY)));
    ObjectsNeeded(OBJTYPE_SECTOR, 0);
    EXPECT_EQ(Sectors[31].ceilh, Sectors[31].floorh) << "the door is closed";
    SaveDocsPicture("make-door.png");

    ScriptKeys("LJ379{Enter}3");  // the east edge of the level at scale 1/3
    for (int k = 0; k < 5; k++)
        ScriptKeys("{Right}");  // 20 pixels, 60 units each
    ScriptKeys("{F9}1{Enter}{Enter}");
    while (ScriptEventsLeft() > 0)
        EditorPass(&st);
    EditorPass(&st);  // draws the new room
    EXPECT_TRUE(StatusShows("Editing LineDefs & SideDefs on MAP01"));
    ASSERT_EQ(SelectionNumbers(st.Selected).size(), 4u);
    // The new walls are drawn (marked) all round the room.
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_VERTEX, 0);
    const Vertex& low = Vertexes[LineDefs[NumLineDefs - 4].end];   // its lower left corner
    const Vertex& high = Vertexes[LineDefs[NumLineDefs - 2].end];  // its upper right corner
    const int16_t x0 = MapToScreenX(low.x), x1 = MapToScreenX(high.x);
    const int16_t y0 = MapToScreenY(high.y), y1 = MapToScreenY(low.y);
    const int32_t area = (x1 - x0 + 5) * (y1 - y0 + 5);
    EXPECT_GT(area - CountPixels(x0 - 2, y0 - 2, x1 + 2, y1 + 2, TranslateToDoomColor(BLACK)), 2 * (x1 - x0 + y1 - y0));
    SaveDocsPicture("new-room.png");
}

// A room drawn against the level's east wall (linedef 379) with F6: the
// picture of the drawing in progress (three points placed, the rubber band to
// the pointer on the wall, its length and angle in the status bar), and of the
// new room in Sectors mode, the pointer in it.
TEST_F(EditorPictures, ARoomDrawnAgainstTheEastWallOfMap01)
{
    ScriptKeys("LJ379{Enter}3");
    while (ScriptEventsLeft() > 0)
        EditorPass(&st);
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_VERTEX, 0);
    const Vertex a = Vertexes[LineDefs[379].start], b = Vertexes[LineDefs[379].end];
    ASSERT_EQ(a.x, b.x) << "an upright wall";
    const int16_t x = a.x, ylow = static_cast<int16_t>(std::min(a.y, b.y) + 16);
    const int16_t yhigh = static_cast<int16_t>(std::max(a.y, b.y) - 16);
    ASSERT_GE(yhigh - ylow, 48);
    const int16_t sectors = NumSectors;
    auto click = [this](int16_t mx, int16_t my) {
        ScriptMouse(MapToScreenX(mx), MapToScreenY(my), 1);
        EditorPass(&st);
        ScriptMouse(MapToScreenX(mx), MapToScreenY(my), 0);
        EditorPass(&st);
    };
    Key(KEY_F6);
    click(x, ylow);
    click(static_cast<int16_t>(x + 384), static_cast<int16_t>(ylow - 96));
    click(static_cast<int16_t>(x + 384), static_cast<int16_t>(yhigh + 96));
    ScriptMouse(MapToScreenX(x), MapToScreenY(yhigh), 0);
    EditorPass(&st);
    EXPECT_TRUE(ScreenShowsText(" units at ", TranslateToDoomColor(BLACK), TranslateToDoomColor(LIGHTGRAY)));
    SaveDocsPicture("drawing.png");

    click(x, yhigh);
    Key(KEY_ENTER);
    EXPECT_EQ(st.Drawing, 0);
    ASSERT_EQ(NumSectors, sectors + 1) << "the new room";
    Key('S');
    ScriptMouse(MapToScreenX(static_cast<int16_t>(x + 192)), MapToScreenY(static_cast<int16_t>((ylow + yhigh) / 2)), 0);
    EditorPass(&st);
    EditorPass(&st);
    EXPECT_EQ(st.CurObject, sectors) << "the pointer in the new room";
    SaveDocsPicture("drawn.png");
}

TEST_F(EditorPictures, AGeneralizedTypeBuiltOnMap01)
{
    // With the Boom target, linedef 379's type becomes a generalized floor (WR,
    // normal speed, monsters, down to the lowest neighbour floor), built in the
    // type menu's last line; the builder shows the number.
    Target = TARGET_BOOM;
    // Its last line used, the builder stays on the screen until the next pass.
    ScriptKeys("LJ379{Enter}{Enter}12J1" "22" "32" "42" "62" "9");
    while (ScriptEventsLeft() > 0)
        EditorPass(&st);
    EXPECT_TRUE(ScreenShowsText("Generalized type 24745 (0x60A9)", TranslateToDoomColor(YELLOW),
                                TranslateToDoomColor(LIGHTGRAY)));
    SaveDocsPicture("generalized-type.png");
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    EXPECT_EQ(LineDefs[379].type, 0x60A9);
    EditorPass(&st);  // draws the map again, with the LineDef panel
    EXPECT_TRUE(ScreenShowsText("Type: 24745 Floor WR", TranslateToDoomColor(BLACK), TranslateToDoomColor(LIGHTGRAY)));
}

// Sectors of MAP01 saved as a prefab from F9 and chosen from its list: the
// picture shows the list with the prefab's outline beside it, then the
// prefab dragged east of the level.
TEST_F(EditorPictures, APrefabSavedAndInsertedOnMap01)
{
    char folder[4096] = "";
    ASSERT_TRUE(PrefabFolder(folder, sizeof folder));
    RemoveDirTree(folder);  // HALL alone in the list
    Key('S');
    ForgetSelection(&st.Selected);
    st.Selected = SelectionOf({27, 28, 29, 30, 31, 32, 33});
    auto menu = [this](char outside, char inside) {
        const int16_t x = ScreenToMapX(PointerX), y = ScreenToMapY(PointerY);
        return GetCurObject(OBJTYPE_SECTOR, x, y, x, y) < 0 ? outside : inside;
    };
    ScriptKeys(std::string("{F9}") + menu('4', '6') + "hall{Enter}");
    EditorPass(&st);
    EXPECT_EQ(ScriptEventsLeft(), 0);
    ScriptKeys("LJ379{Enter}");  // the east edge of the level
    for (int k = 0; k < 8; k++)
        ScriptKeys("{Right}");
    while (ScriptEventsLeft() > 0)
        EditorPass(&st);
    EditorPass(&st);
    ScriptKeys(std::string("{F9}") + menu('3', '5') + "{Esc}");
    EditorPass(&st);
    EXPECT_TRUE(ScreenShowsText("Insert which prefab?", TranslateToDoomColor(WHITE), TranslateToDoomColor(LIGHTGRAY)));
    EXPECT_GT(CountPixels(0, 0, ScrMaxX, ScrMaxY, TranslateToDoomColor(WHITE)), 0);
    SaveDocsPicture("insert-prefab.png");
    const int16_t before = NumLineDefs;
    ScriptKeys(std::string("{F9}") + menu('3', '5') + "{Enter}");
    EditorPass(&st);
    ASSERT_EQ(st.DragObject, 1);
    for (int k = 0; k < 3; k++)
        ScriptKeys("{Down}");
    while (ScriptEventsLeft() > 0)
        EditorPass(&st);
    EditorPass(&st);
    EXPECT_GT(NumLineDefs, before);
    SaveDocsPicture("prefab-inserted.png");
    Key('D');
    RemoveDirTree(folder);
}

TEST_F(EditorPictures, RealWindowShowsTheOffscreenPictures)
{
    // The state the window test drives the real program into: the pointer at
    // the centre, LineDefs mode, one step of zoom, the pointer on "File" with
    // the left button held (the menu open), then released (the menu stays
    // open) and Esc (it closes with nothing chosen); a click there opens it the
    // same way.
    ScriptMouse(ScrCenterX, ScrCenterY, 0);
    EditorPass(&st);
    Key('l');
    Key('+');
    ScriptMouse(30, 8, 0);
    EditorPass(&st);
    ScriptMouse(30, 8, 1);
    ScriptMouse(30, 8, 1);
    ScriptMouse(30, 8, 0);
    ScriptKey(KEY_ESC);
    EditorPass(&st);  // the File menu opens, stays open after the release and is left with Esc
    const std::string dir = MakeScratchDir();
    ASSERT_TRUE(SaveScreenPng((dir + "/menu.png").c_str()));
    EditorPass(&st);
    ASSERT_TRUE(SaveScreenPng((dir + "/map.png").c_str()));
    EXPECT_EQ(st.EditMode, OBJTYPE_LINEDEF);
    EXPECT_FLOAT_EQ(Scale, static_cast<float>(1.0 / 7));
    // Last, one step of the wheel towards the user with the pointer at the
    // centre zooms out again, as - does.
    ScriptWheel(ScrCenterX, ScrCenterY, -1);
    EditorPass(&st);
    EditorPass(&st);
    ASSERT_TRUE(SaveScreenPng((dir + "/wheel.png").c_str()));
    EXPECT_FLOAT_EQ(Scale, static_cast<float>(1.0 / 8));

    const std::string command = std::string("bash '") + KRO_SOURCE_DIR + "/tests/edit_window_test.sh' '" +
                                KRO_BINARY + "' '" + dir + "' > '" + dir + "/script.out' 2>&1";
    const int status = std::system(command.c_str());
    const std::string output = ReadFileBytes(dir + "/script.out");
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
}

}  // namespace
