// The browser probe: opens a main WAD and runs the wall texture chooser in a
// real window from the 16-colour mode, starting at a given name, then prints
// the name chosen ("chosen NAME", empty when cancelled).
// Usage: kro_browser_probe MAIN.WAD START-NAME
#include <cstdio>

#include "gfx.h"
#include "kro.h"
#include "levels.h"
#include "mouse.h"
#include "platform/sound.h"
#include "textures.h"
#include "wads.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: kro_browser_probe MAIN.WAD START-NAME\n");
        return 2;
    }
    UseAudioDevice();
    OpenMainWad(argv[1]);
    ReadWTextureNames();
    VideoMode = 0;  // the editor's 16-colour mode
    InitGfx();
    CheckMouseDriver();
    char name[9];
    snprintf(name, sizeof name, "%s", argv[2]);
    ChooseWallTexture(0, 0, "Choose a wall texture", NumWTexture, WTexture, name);
    TermGfx();
    printf("chosen %s\n", name);
    ForgetWTextureNames();
    CloseWadFiles();
    return 0;
}
