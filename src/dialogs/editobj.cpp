// Object dialogs and checks: the player-start check asked before every save.
#include <cstdio>

#include "editobj.h"
#include "keys.h"
#include "levels.h"
#include "menus.h"
#include "swapmem.h"

constexpr int16_t DeathMatchStart = 11;
constexpr int MessageSize = 80;

namespace {

// The starts the level holds: player[p] for players 1 to 4, and the deathmatch starts.
struct StartingPoints {
    Bool player[5];
    int16_t deathmatch;
};

}  // namespace

static StartingPoints CountStartingPoints()
{
    StartingPoints starts = {};
    ObjectsNeeded(OBJTYPE_THING, 0);
    for (int16_t n = 0; n < NumThings; n++) {
        int16_t type = Things[n].type;
        if (type >= 1 && type <= 4)
            starts.player[type] = 1;
        else if (type == DeathMatchStart)
            starts.deathmatch++;
    }
    return starts;
}

// The lowest multi-player start (2 to 4) that is missing, 0 when all are there.
static int16_t MissingMultiPlayerStart(const StartingPoints& starts)
{
    for (int16_t p = 2; p <= 4; p++)
        if (!starts.player[p])
            return p;
    return 0;
}

// A warning answered with Y (back to the editor) or Esc (cancel the save, as Esc
// leaves every dialog): true when the save does not go on.
static bool ReturnToEditor(const char* prompt1, const char* prompt2)
{
    const uint16_t key = ConfirmKey(-1, -1, prompt1, prompt2);
    const uint8_t ch = static_cast<uint8_t>(key & 0xFF);
    return ch == 'Y' || ch == 'y' || ch == CHAR_ESC;
}

// Asks about too few deathmatch starts (fewer than four); true when saving may go on.
static Bool ConfirmDeathMatchStarts(int16_t count)
{
    char msg1[MessageSize];
    const char* prompt1 = msg1;
    if (count == 0)
        prompt1 = "Warning: there are no DeathMatch starting points.  You need at least four";
    else if (count == 1)
        prompt1 = "Warning: there is only one DeathMatch starting point.  You need at least four";
    else
        std::snprintf(msg1, sizeof msg1,
                      "Warning: there are only %d DeathMatch starting points.  You need at least four", count);
    return !ReturnToEditor(prompt1, "starting points to play DeathMatch games.  Press Y to return to the editor.");
}

Bool CheckPlayerOneStart()
{
    if (CountStartingPoints().player[1])
        return 1;
    Beep();
    return Confirm(-1, -1, "Warning: there is no player 1 starting point!  DOOM will crash if",
                   "you play with this level.  Do you really want to save it?");
}

Bool CheckStartingPos()
{
    StartingPoints starts = CountStartingPoints();
    if (!starts.player[1])
        return CheckPlayerOneStart();
    if (Expert)
        return 1;
    int16_t missing = MissingMultiPlayerStart(starts);
    if (missing > 0) {
        char msg1[MessageSize];
        std::snprintf(msg1, sizeof msg1,
                      "Warning: there is no player %d starting point.  You will not be able to", missing);
        return !ReturnToEditor(msg1, "use this level for multi-player games.  Press Y to return to the editor.");
    }
    if (starts.deathmatch >= 4)
        return 1;
    return ConfirmDeathMatchStarts(starts.deathmatch);
}
