// The play keys: the level as it is in the editor, unsaved changes included, is
// saved to a patch WAD in a private temporary folder and played by the game
// while the window is away; Shift puts player 1 at the pointer, in that copy only.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "edit.h"
#include "editobj.h"
#include "gfx.h"
#include "levels.h"
#include "menus.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/video.h"
#include "swapmem.h"
#include "tempfiles.h"

static constexpr int16_t PlayerOneStart = 1;
static constexpr int16_t MaxErrorLines = 8;
static constexpr int16_t ErrorLineSize = 80;

// The last player 1 start, on which the game puts the player; -1 when none.
static int16_t PlayerOneThing()
{
    ObjectsNeeded(OBJTYPE_THING, 0);
    for (int16_t n = static_cast<int16_t>(NumThings - 1); n >= 0; n--)
        if (Things[n].type == PlayerOneStart)
            return n;
    return -1;
}

static void PlayRefusal(const char* first, const char* second)
{
    Beep();
    LogMessage(": %s %s\n", first, second);
    Notify(-1, -1, first, second);
}

// Splits the error output into at most `max` non-empty lines, control
// characters shown as spaces.
static int16_t ErrorLines(const char* text, char lines[][ErrorLineSize], int16_t max)
{
    int16_t count = 0;
    while (*text != '\0' && count < max) {
        const size_t length = strcspn(text, "\r\n");
        if (length > 0) {
            snprintf(lines[count], ErrorLineSize, "%.*s", static_cast<int>(length), text);
            for (char* c = lines[count]; *c != '\0'; c++)
                if (static_cast<uint8_t>(*c) < 0x20)  // tabs and terminal controls
                    *c = ' ';
            count++;
        }
        text += length;
        text += strspn(text, "\r\n");
    }
    return count;
}

// A game that failed: its exit status and the first lines of its error output.
static void ReportGameEnd(const ProgramResult& result)
{
    if (result.started && result.exited && result.status == 0)
        return;
    char lines[MaxErrorLines + 1][ErrorLineSize];
    if (!result.started)
        snprintf(lines[0], ErrorLineSize, "The game could not be started: %s", result.error);
    else if (!result.exited)
        snprintf(lines[0], ErrorLineSize, "The game was ended by signal %d.", static_cast<int>(result.status));
    else
        snprintf(lines[0], ErrorLineSize, "The game ended with exit status %d.", static_cast<int>(result.status));
    int16_t count = 1;
    if (result.started)
        count = static_cast<int16_t>(count + ErrorLines(result.error, lines + 1, MaxErrorLines));
    const char* shown[MaxErrorLines + 1];
    for (int16_t n = 0; n < count; n++)
        shown[n] = lines[n];
    Beep();
    NotifyLines(-1, -1, shown, count);
}

// Player 1 at the pointer's map position, facing as the level's start does (a
// level without one gets one facing north): the record and the thing it replaces.
static int16_t StartAtPointer(int16_t start, Thing* moved)
{
    *moved = Thing{0, 0, 90, PlayerOneStart, 7};
    if (start >= 0) {
        ObjectsNeeded(OBJTYPE_THING, 0);
        *moved = Things[start];
    }
    moved->xpos = ScreenToMapX(PointerX);
    moved->ypos = ScreenToMapY(PointerY);
    return start >= 0 ? start : NumThings;
}

static void SaveAndPlay(const EditorState* st, const GameProgram* game, const char* dir, Bool atpointer)
{
    char wad[SavePathSize];
    snprintf(wad, sizeof wad, "%s/%.8s.WAD", dir, Level->dir.name);
    const int16_t start = PlayerOneThing();
    Thing moved;
    const int16_t replaced = atpointer ? StartAtPointer(start, &moved) : -1;
    if (!SaveLevelCopy(wad, replaced, atpointer ? &moved : nullptr))
        return;
    char level[8];
    snprintf(level, sizeof level, "%d", st->mission);
    ProgramResult result;
    HideScreen();
    RunGame(game, Target, wad, level, &result);
    ShowScreen();
    ReportGameEnd(result);
}

// A game that plays vanilla levels only asks first for a level of a port target.
static bool PlaysTheTarget(const GameProgram* game)
{
    const char* vanilla = VanillaOnlyGame(game);
    if (Target == TARGET_VANILLA || vanilla == nullptr)
        return true;
    char question[60];
    snprintf(question, sizeof question, "%s plays vanilla levels only. Play anyway?", vanilla);
    return Confirm(-1, -1, question, nullptr) != 0;
}

void PlayLevel(EditorState* st, Bool atpointer)
{
    st->RedrawMap = 1;
    if (atpointer && RefusedOutsideMap(PointerMapX32(), PointerMapY32()))
        return;
    GameProgram game;
    ChooseGameProgram(&game);
    if (!game.found) {
        char described[2 * OldDoomPathSize];
        DescribeGameProgram(&game, described, sizeof described);
        PlayRefusal("There is no game program to play the level:", described);
        return;
    }
    if (!atpointer && PlayerOneThing() < 0 && !CheckPlayerOneStart())
        return;
    if (!PlaysTheTarget(&game))
        return;
    char dir[SavePathSize];
    if (!MakeTempDir("{KRO}", dir, sizeof dir)) {
        PlayRefusal("Could not create a temporary folder for the game:", strerror(errno));
        return;
    }
    SetTempFolder(dir);
    SaveAndPlay(st, &game, dir, atpointer);
    SetTempFolder(nullptr);
    if (!RemoveDirTree(dir))
        LogMessage(": Could not remove the temporary folder \"%s\"\n", dir);
}
