// The picture browsers: the wall texture and flat choosers and the sprite viewer,
// each a name chooser with a live preview in the browsers' 256-colour mode.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gfx.h"
#include "memory.h"
#include "menus.h"
#include "mouse.h"
#include "textures.h"
#include "wads.h"

// Where a browser and its chooser sit, and what its preview shows.
struct BrowserLayout {
    int16_t x0, y0;  // used unless the editor runs in a 256-colour mode of the user's
    int16_t listdisp;
    int16_t width, height;
    PreviewFunc preview;
};

static constexpr BrowserLayout WallBrowser = {0, -1, 11, 256, 128, DisplayWallTexture};
static constexpr BrowserLayout FloorBrowser = {-1, -1, 5, 64, 64, DisplayFloorTexture};
static constexpr BrowserLayout SpriteBrowser = {0, -1, 11, 256, 128, DisplayPic};

// Runs the chooser in the browsers' mode; the screen is the caller's to redraw.
static void RunBrowser(const BrowserLayout& layout, int16_t x0, int16_t y0, const char* prompt, int16_t listsize,
                       const char* const list[], char* name, bool patterns)
{
    HidePointerIfUsed();
    SwitchToVGA256();
    if (GfxMode >= -1) {
        x0 = layout.x0;
        y0 = layout.y0;
    }
    if (patterns)
        InputNamePatternFromListWithFunc(x0, y0, prompt, listsize, list, layout.listdisp, name, layout.width,
                                         layout.height, layout.preview);
    else
        InputNameFromListWithFunc(x0, y0, prompt, listsize, list, layout.listdisp, name, layout.width,
                                  layout.height, layout.preview);
    SwitchToVGA16();
    ShowPointerIfUsed();
}

void ChooseWallTexture(int16_t x0, int16_t y0, const char* prompt, int16_t listsize, const char* const list[],
                       char* name)
{
    RunBrowser(WallBrowser, x0, y0, prompt, listsize, list, name, false);
}

void ChooseFloorTexture(int16_t x0, int16_t y0, const char* prompt, int16_t listsize, const char* const list[],
                        char* name)
{
    RunBrowser(FloorBrowser, x0, y0, prompt, listsize, list, name, false);
}

void ChooseWallPattern(int16_t x0, int16_t y0, const char* prompt, int16_t listsize, const char* const list[],
                       char* name)
{
    RunBrowser(WallBrowser, x0, y0, prompt, listsize, list, name, true);
}

void ChooseFloorPattern(int16_t x0, int16_t y0, const char* prompt, int16_t listsize, const char* const list[],
                        char* name)
{
    RunBrowser(FloorBrowser, x0, y0, prompt, listsize, list, name, true);
}

int SortSprites(const void* a, const void* b)
{
    return std::strcmp(*static_cast<char* const*>(a), *static_cast<char* const*>(b));
}

// The entries after S_START up to S_END (or the end of the directory).
static int16_t CountSprites(MDirPtr first)
{
    int32_t count = 0;
    for (MDirPtr m = first; m != nullptr && std::strncmp(m->dir.name, "S_END", 8) != 0 && count < INT16_MAX;
         m = m->next)
        count++;
    return static_cast<int16_t>(count);
}

// The sprite names, each in its own 9-byte string, sorted.
static char** ReadSpriteNames(MDirPtr first, int16_t count)
{
    auto** names = static_cast<char**>(GetMemory(static_cast<uint32_t>(count > 0 ? count : 1) * sizeof(char*)));
    MDirPtr m = first;
    for (int16_t i = 0; i < count; i++, m = m->next) {
        names[i] = static_cast<char*>(GetMemory(9));
        std::memcpy(names[i], m->dir.name, 8);
        names[i][8] = '\0';
    }
    std::qsort(names, static_cast<size_t>(count), sizeof(char*), SortSprites);
    return names;
}

static void ForgetSpriteNames(char** names, int16_t count)
{
    for (int16_t i = 0; i < count; i++)
        FreeMemory(names[i]);
    FreeMemory(names);
}

void ChooseSprite(int16_t x0, int16_t y0, const char* prompt, const char* sname)
{
    MDirPtr start = FindMasterDir(MasterDir, "S_START");
    int16_t count = start == nullptr ? 0 : CountSprites(start->next);
    if (count == 0) {
        Beep();
        Notify(-1, -1, "There are no sprites between S_START and S_END.", nullptr);
        return;
    }
    char** names = ReadSpriteNames(start->next, count);
    char name[9];
    std::snprintf(name, sizeof name, "%.8s", sname != nullptr ? sname : names[0]);
    RunBrowser(SpriteBrowser, x0, y0, prompt, count, names, name, false);
    ForgetSpriteNames(names, count);
}
