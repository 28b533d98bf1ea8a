// Opening a known screen mode for the tests, and reading PNG pictures back.
#include "test_screen.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>

#include "gfx.h"
#include "platform/video.h"

bool OpenTestScreen(int16_t driver, int16_t mode, int16_t gfxmode)
{
    OpenGraphics(&driver, &mode);
    EXPECT_EQ(GraphicsResult(), GR_OK);
    // EXPECT_EQ records the failure but lets the function run on, so the result is tested once
    // more to return before the mode variables below are set for a screen that did not open.
    if (GraphicsResult() != GR_OK)
        return false;
    GfxMode = gfxmode;
    ScrMaxX = GetMaxX();
    ScrMaxY = GetMaxY();
    // The maxima are last coordinates, not sizes: 640 columns give 639 here and a centre of 319.
    ScrCenterX = ScrMaxX / 2;
    ScrCenterY = ScrMaxY / 2;
    MapTop = 0;
    MapBottom = ScrMaxY;
    return true;
}

bool OpenTestVga16()
{
    return OpenTestScreen(DRIVER_VGA, 2, 2);
}

std::vector<uint8_t> Snapshot(int16_t x, int16_t y, int16_t w, int16_t h)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h);
    GetImage(x, y, w, h, pixels.data());
    return pixels;
}

int32_t CountPixels(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t color)
{
    int32_t count = 0;
    for (int16_t y = y0; y <= y1; y++)
        for (int16_t x = x0; x <= x1; x++)
            count += GetPixel(x, y) == color;
    return count;
}

PngPicture ReadPngPicture(const std::string& path)
{
    PngPicture p;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return p;
    image.format = PNG_FORMAT_RGB;
    p.rgb.resize(PNG_IMAGE_SIZE(image));
    // Width and height are set only after the pixels are decoded, so a file that fails here still
    // reads as 0 by 0 although rgb already has its full size.
    if (png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) {
        p.width = image.width;
        p.height = image.height;
    }
    return p;
}
