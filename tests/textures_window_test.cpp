// The picture browsers on freedoom2 as the program shows them: the sprite viewer
// of the shell and the wall texture chooser, rendered offscreen (written to docs/
// as the README's pictures when KRO_DOCS_DIR names that directory), and the same
// browsers in a real window under Xvfb compared with the offscreen pictures.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "editor_screen.h"
#include "gfx.h"
#include "keys.h"
#include "kro_run.h"
#include "levels.h"
#include "mouse.h"
#include "textures.h"
#include "wads.h"
#include "platform/input.h"
#include "platform/video.h"
#include "test_screen.h"

namespace {

constexpr const char* StartTexture = "BIGDOOR6";
constexpr const char* StartSprite = "CYBRA1";  // the window test types "v cybra1"

class BrowserPictures : public testing::Test {
protected:
    void SetUp() override
    {
        ClearScript();
        UseMouse = 0;
        OpenMainWad(FreedoomPath);
        ReadWTextureNames();
    }
    void TearDown() override
    {
        ClearScript();
        ForgetWTextureNames();
        CloseGraphics();
        GfxMode = 0;
        CloseWadFiles();
    }
    // A new 640x480 screen in the game's palette. In a 256-colour mode of the
    // user's the browsers stay in it, so their picture remains on the screen;
    // placed where the browsers' own mode puts them, it is the same picture.
    void NewScreen()
    {
        CloseGraphics();
        ASSERT_TRUE(OpenTestScreen(InstallGraphicsDriver("VESA"), 2, -2));
        SetDoomPalette(0);
    }
    void SpriteViewer()
    {
        NewScreen();
        ScriptMouse(0, 0, 0);  // no key waits while the preview draws
        ScriptKey(KEY_ESC);
        ChooseSprite(-1, -1, "Sprite viewer", StartSprite);  // as the shell's V calls it
    }
    // The wall texture chooser at its start name, or one step down.
    void TextureChooser(bool down)
    {
        NewScreen();
        char name[9];
        std::snprintf(name, sizeof name, "%s", StartTexture);
        if (down)
            ScriptKey(KEY_DOWN);
        ScriptMouse(0, 0, 0);
        ScriptKey(KEY_ESC);
        ChooseWallTexture(0, -1, "Choose a wall texture", NumWTexture, WTexture, name);
    }
    std::string NextTexture()
    {
        for (int16_t i = 0; i + 1 < NumWTexture; i++)
            if (std::strcmp(WTexture[i], StartTexture) == 0)
                return WTexture[i + 1];
        return "";
    }
    // The top of a chooser's box for a preview 128 high, centred vertically; the
    // sprite viewer (8-character names) is also centred across the screen.
    static constexpr int16_t BoxY = (479 - 148) / 2;
    static constexpr int16_t SpriteBoxX = (639 - 440) / 2;
    static bool FieldShows(int16_t x0, const std::string& name)
    {
        return ShowsText(x0 + 13, BoxY + 31, name, TranslateToDoomColor(WHITE), TranslateToDoomColor(BLACK));
    }
};

TEST_F(BrowserPictures, DocumentationPictures)
{
    SpriteViewer();
    EXPECT_TRUE(FieldShows(SpriteBoxX, StartSprite));
    const int16_t px = SpriteBoxX + 177, py = BoxY + 11;
    EXPECT_GT(256 * 128 - CountPixels(px, py, px + 255, py + 127, TranslateToDoomColor(BLACK)), 100) << "the sprite";
    const char* dir = std::getenv("KRO_DOCS_DIR");
    const bool docs = dir != nullptr && *dir != '\0';
    if (docs) {
        EXPECT_TRUE(SaveScreenPng((std::string(dir) + "/sprite-viewer.png").c_str()));
    }

    TextureChooser(false);
    EXPECT_TRUE(FieldShows(0, StartTexture));
    // The size below the name field, 6 pixels from the box's left edge.
    EXPECT_TRUE(ShowsText(6, BoxY + 51, "128x112", TranslateToDoomColor(BLACK), TranslateToDoomColor(LIGHTGRAY)));
    EXPECT_EQ(CountPixels(185, BoxY + 11 + 112, 185 + 255, BoxY + 138, TranslateToDoomColor(BLACK)), 256 * 16)
        << "nothing below the texture's 112 rows";
    if (docs) {
        EXPECT_TRUE(SaveScreenPng((std::string(dir) + "/texture-chooser.png").c_str()));
    }
}

TEST_F(BrowserPictures, RealWindowShowsTheOffscreenPictures)
{
    const std::string dir = MakeScratchDir();
    SpriteViewer();
    ASSERT_TRUE(SaveScreenPng((dir + "/sprites.png").c_str()));
    TextureChooser(false);
    ASSERT_TRUE(SaveScreenPng((dir + "/texture-start.png").c_str()));
    TextureChooser(true);
    ASSERT_TRUE(SaveScreenPng((dir + "/texture.png").c_str()));
    const std::string chosen = NextTexture();
    ASSERT_NE(chosen, "");
    EXPECT_TRUE(FieldShows(0, chosen));

    const std::string command = std::string("bash '") + KRO_SOURCE_DIR + "/tests/browser_window_test.sh' '" +
                                KRO_BINARY + "' '" + KRO_BROWSER_PROBE + "' '" + FreedoomPath + "' '" + StartTexture +
                                "' '" + chosen + "' '" + dir + "' > '" + dir + "/script.out' 2>&1";
    const int status = std::system(command.c_str());
    const std::string output = ReadFileBytes(dir + "/script.out");
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    if (!HasFailure())
        std::filesystem::remove_all(dir);
}

// A display out of reach ends the program with the graphics error; SDL's own
// fallback, a window nobody sees, would leave the chooser waiting for a key
// until the timeout kills it.
TEST(BrowserWindow, WithoutADisplayTheChooserFailsInsteadOfRunningUnseen)
{
    const std::string dir = MakeScratchDir();
    const std::string command = "cd '" + dir +
                                "' && env -u KRO_OFFSCREEN -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11,offscreen "
                                "DISPLAY=:4242 timeout 30 '" +
                                KRO_BROWSER_PROBE + "' '" + FreedoomPath + "' BIGDOOR6 > probe.out 2>&1";
    const int status = std::system(command.c_str());
    const std::string output = ReadFileBytes(dir + "/probe.out");
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_NE(WEXITSTATUS(status), 0) << output;
    EXPECT_NE(WEXITSTATUS(status), 124) << "the chooser ran unseen until the timeout\n" << output;
    EXPECT_NE(output.find("graphics error: Cannot open the graphics window"), std::string::npos) << output;
    EXPECT_EQ(output.find("chosen"), std::string::npos) << output;
    std::filesystem::remove_all(dir);
}

}  // namespace
