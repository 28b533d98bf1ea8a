// Opening a known screen mode for the tests.
#include "test_screen.h"

#include <gtest/gtest.h>

#include "gfx.h"
#include "platform/video.h"

bool OpenTestScreen(int16_t driver, int16_t mode, int16_t gfxmode)
{
    OpenGraphics(&driver, &mode);
    EXPECT_EQ(GraphicsResult(), GR_OK);
    if (GraphicsResult() != GR_OK)
        return false;
    GfxMode = gfxmode;
    ScrMaxX = GetMaxX();
    ScrMaxY = GetMaxY();
    ScrCenterX = ScrMaxX / 2;
    ScrCenterY = ScrMaxY / 2;
    return true;
}

bool OpenTestVga16()
{
    return OpenTestScreen(DRIVER_VGA, 2, 2);
}
