// The mouse module over the scripted pointing device: detection, reading with
// skipped values, moving, limits that follow the mode, and nested show and hide.
#include <gtest/gtest.h>

#include "gfx.h"
#include "mouse.h"
#include "platform/input.h"
#include "platform/video.h"

namespace {

// Runs the mouse functions against a scripted device: a test sets a position with ScriptMouse or
// SetMouseCoords and reads it back with GetMouseCoords. The fixture opens a graphics mode and
// copies its extent to ScrMaxX and ScrMaxY. Teardown clears the script, sets UseMouse to 0 and
// closes graphics, because these are globals that the next test would inherit. Tests that use the
// pointer call Detect first.
class MouseTest : public testing::Test {
protected:
    void SetUp() override { OpenMode(DRIVER_VGA, 2); }
    void TearDown() override
    {
        ClearScript();
        UseMouse = 0;
        CloseGraphics();
    }
    static void OpenMode(int16_t driver, int16_t mode)
    {
        OpenGraphics(&driver, &mode);
        ASSERT_EQ(GraphicsResult(), GR_OK);
        ScrMaxX = GetMaxX();
        ScrMaxY = GetMaxY();
    }
    static void Detect()
    {
        ClearScript();
        ScriptMousePresent(true);
        CheckMouseDriver();
        ASSERT_EQ(UseMouse, 1);
    }
};

TEST_F(MouseTest, DetectionFollowsTheDevice)
{
    ClearScript();
    // Starting from 1 proves that the 0 expected below was written by CheckMouseDriver.
    UseMouse = 1;
    CheckMouseDriver();
    EXPECT_EQ(UseMouse, 0);
    ScriptMousePresent(true);
    CheckMouseDriver();
    EXPECT_EQ(UseMouse, 1);
}

TEST_F(MouseTest, NullPointersSkipTheirValue)
{
    Detect();
    ScriptMouse(10, 20, 1);
    // No scripted value is -5, so a variable still holding it was not written.
    int16_t x = -5;
    int16_t y = -5;
    int16_t buttons = -5;
    GetMouseCoords(&x, &y, nullptr);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(buttons, -5);
    ScriptMouse(30, 40, 2);
    x = -5;
    GetMouseCoords(nullptr, nullptr, &buttons);
    EXPECT_EQ(buttons, 2);
    EXPECT_EQ(x, -5);
    GetMouseCoords(nullptr, &y, nullptr);
    EXPECT_EQ(y, 40);
}

TEST_F(MouseTest, MovingAndLimits)
{
    Detect();
    SetMouseCoords(33, 44);
    int16_t x = 0;
    int16_t y = 0;
    GetMouseCoords(&x, &y, nullptr);
    EXPECT_EQ(x, 33);
    EXPECT_EQ(y, 44);

    struct LimitCase {
        int16_t x, y;
        int16_t seenx, seeny;
    };
    SetMouseLimits(10, 20, 100, 200);
    // 500,400 is pulled back to the corner 100,200 and 0,0 up to 10,20, while 50,60 lies inside
    // and stays.
    for (LimitCase c : {LimitCase{500, 400, 100, 200}, LimitCase{0, 0, 10, 20}, LimitCase{50, 60, 50, 60}}) {
        ScriptMouse(c.x, c.y, 0);
        GetMouseCoords(&x, &y, nullptr);
        EXPECT_EQ(x, c.seenx) << c.x << "," << c.y;
        EXPECT_EQ(y, c.seeny) << c.x << "," << c.y;
    }

    // A larger mode: the reset limits reach its corner.
    CloseGraphics();
    OpenMode(InstallGraphicsDriver("VESA"), 4);
    ResetMouseLimits();
    for (LimitCase c : {LimitCase{2000, 2000, 1023, 767}, LimitCase{-5, -5, 0, 0}, LimitCase{900, 700, 900, 700}}) {
        ScriptMouse(c.x, c.y, 0);
        GetMouseCoords(&x, &y, nullptr);
        EXPECT_EQ(x, c.seenx) << c.x << "," << c.y;
        EXPECT_EQ(y, c.seeny) << c.x << "," << c.y;
    }
}

TEST_F(MouseTest, ShowAndHideNest)
{
    Detect();
    // The starting count is read, not assumed; the later expectations are relative to it.
    int32_t hidden = MouseShowCount();
    ShowMousePointer();
    int32_t shown = MouseShowCount();
    EXPECT_EQ(shown, hidden + 1);
    HideMousePointer();
    HideMousePointer();
    // One show and two hides end one below the start, so two more shows are needed to reach
    // `shown` again.
    EXPECT_EQ(MouseShowCount(), shown - 2);
    ShowMousePointer();
    EXPECT_EQ(MouseShowCount(), shown - 1);
    ShowMousePointer();
    EXPECT_EQ(MouseShowCount(), shown);
}

}  // namespace
