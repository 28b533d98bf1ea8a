// Editing in the 3D preview what the crosshair is on: the texture choosers,
// a clipboard of one texture or flat of its own, sidedef offsets, floor and
// ceiling heights, sector light and the unpegged flags. Each change is one
// undo step and sets MadeChanges only: none touches what the nodes are built
// from, so the view shows it at once without a new node build.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "edit.h"
#include "gfx.h"
#include "keys.h"
#include "levels.h"
#include "mouse.h"
#include "platform/input.h"
#include "preview.h"
#include "swapmem.h"
#include "textures.h"

static constexpr int16_t UpperUnpeggedFlag = 8;
static constexpr int16_t LowerUnpeggedFlag = 16;
static constexpr int32_t HeightStep = 8;
static constexpr int32_t LightStep = 16;

// The preview's own clipboard: one wall texture or one flat, for the run.
struct PreviewClip {
    bool full, flat;
    char name[9];
};
static PreviewClip Clip{};

// The steps made in this preview that can still be taken back, and those
// taken back that can be made again: Ctrl+Z and Ctrl+Y stay within them, so
// the node tree built on opening always fits the level.
static int32_t StepsMade = 0, StepsUndone = 0;
static char Note[80];

void StartPreviewEdits()
{
    UndoCheckpoint();
    StepsMade = StepsUndone = 0;
    Note[0] = '\0';
}

const char* PreviewEditNote()
{
    return Note;
}

static void Refuse(const char* why)
{
    Beep();
    std::snprintf(Note, sizeof Note, "%s", why);
}

static bool AimsAtWall(const PreviewAim& aim)
{
    return aim.kind == AIM_WALL && aim.linedef >= 0 && aim.linedef < NumLineDefs && aim.sidedef >= 0 &&
           aim.sidedef < NumSideDefs;
}

static bool AimsAtPlane(const PreviewAim& aim)
{
    return (aim.kind == AIM_FLOOR || aim.kind == AIM_CEILING) && aim.sector >= 0 && aim.sector < NumSectors;
}

// The sector lit where the crosshair is: the sector of a floor or ceiling, or
// the one on the camera's side of a wall.
static bool AimsAtSector(const PreviewAim& aim)
{
    return aim.kind != AIM_NOTHING && aim.sector >= 0 && aim.sector < NumSectors;
}

// The name field of the surface aimed at (the arrays declared by the caller).
static char* AimedName(const PreviewAim& aim)
{
    if (aim.kind == AIM_WALL) {
        SideDef& sd = SideDefs[aim.sidedef];
        return aim.part == PART_UPPER ? sd.tex1 : aim.part == PART_LOWER ? sd.tex2 : sd.tex3;
    }
    Sector& sec = Sectors[aim.sector];
    return aim.kind == AIM_FLOOR ? sec.floort : sec.ceilt;
}

// A change made: MadeChanges, and one undo step when the level differs.
static void Changed()
{
    MadeChanges = 1;
    if (UndoCheckpoint()) {
        StepsMade++;
        StepsUndone = 0;
    }
}

// A name chosen or pasted; the same name again is no change.
static void StoreAimedName(const PreviewAim& aim, const char* name)
{
    LevelArraysPinned pin{OBJTYPE_SIDEDEF, OBJTYPE_SECTOR};
    char* field = AimedName(aim);
    char before[8];
    std::memcpy(before, field, sizeof before);
    StoreTextureName(field, name);
    if (std::memcmp(before, field, sizeof before) != 0)
        Changed();
}

// Enter: the wall texture chooser for a wall part, the flat chooser for a
// floor or ceiling, starting at the name there; the view comes back after it.
static void ChooseAimed(const PreviewAim& aim)
{
    char name[9];
    {
        LevelArraysPinned pin{OBJTYPE_SIDEDEF, OBJTYPE_SECTOR};
        std::snprintf(name, sizeof name, "%.8s", AimedName(aim));
    }
    ObjectsNeeded(0);
    if (aim.kind == AIM_WALL)
        ChooseWallTexture(-1, -1, "Choose a wall texture", NumWTexture, WTexture, name);
    else
        ChooseFloorTexture(-1, -1, aim.kind == AIM_FLOOR ? "Choose a floor texture" : "Choose a ceiling texture",
                           NumFTexture, FTexture, name);
    SwitchToVGA256();
    if (UseMouse)
        SetMouseCoords(ScrCenterX, ScrCenterY);
    if (name[0] != '\0')
        StoreAimedName(aim, name);
}

static void CopyAimed(const PreviewAim& aim)
{
    LevelArraysPinned pin{OBJTYPE_SIDEDEF, OBJTYPE_SECTOR};
    Clip.full = true;
    Clip.flat = aim.kind != AIM_WALL;
    std::snprintf(Clip.name, sizeof Clip.name, "%.8s", AimedName(aim));
    std::snprintf(Note, sizeof Note, "Copied %s %s", Clip.flat ? "flat" : "texture", Clip.name);
}

static void PasteOnAimed(const PreviewAim& aim)
{
    if (!Clip.full)
        Refuse("Nothing copied yet: Ctrl+C copies what the crosshair is on.");
    else if (Clip.flat != (aim.kind != AIM_WALL))
        Refuse(Clip.flat ? "A flat goes on a floor or ceiling, not on a wall."
                         : "A wall texture goes on a wall, not on a floor or ceiling.");
    else
        StoreAimedName(aim, Clip.name);
}

// Shift+arrows: the texture moves the way the arrow points, by `step` units.
static void NudgeOffset(const PreviewAim& aim, uint8_t scan, int32_t step)
{
    LevelArraysPinned pin{OBJTYPE_SIDEDEF};
    SideDef& sd = SideDefs[aim.sidedef];
    const bool across = scan == ScanOf(KEY_LEFT) || scan == ScanOf(KEY_RIGHT);
    const int32_t sign = scan == ScanOf(KEY_LEFT) || scan == ScanOf(KEY_UP) ? 1 : -1;
    int16_t& field = across ? sd.xoff : sd.yoff;
    const int32_t value = field + sign * step;
    if (value < INT16_MIN || value > INT16_MAX) {
        Refuse("The offset would leave -32768..32767.");
        return;
    }
    field = static_cast<int16_t>(value);
    Changed();
}

// + and -: the floor or ceiling aimed at up or down by 8, never past the
// other one nor out of the 16-bit range.
static void MovePlane(const PreviewAim& aim, int32_t step)
{
    LevelArraysPinned pin{OBJTYPE_SECTOR};
    Sector& sec = Sectors[aim.sector];
    const bool floor = aim.kind == AIM_FLOOR;
    const int32_t value = (floor ? sec.floorh : sec.ceilh) + step;
    if (value < INT16_MIN || value > INT16_MAX)
        Refuse("The height would leave -32768..32767.");
    else if (floor && value > sec.ceilh)
        Refuse("The floor cannot rise above the ceiling.");
    else if (!floor && value < sec.floorh)
        Refuse("The ceiling cannot go below the floor.");
    else {
        (floor ? sec.floorh : sec.ceilh) = static_cast<int16_t>(value);
        Changed();
    }
}

// [ and ]: the sector's light down or up by 16, kept within 0-255.
static void ChangeLight(const PreviewAim& aim, int32_t step)
{
    LevelArraysPinned pin{OBJTYPE_SECTOR};
    Sector& sec = Sectors[aim.sector];
    const int32_t value = std::clamp(sec.light + step, 0, 255);
    if (value == sec.light) {
        Refuse(step > 0 ? "The light is at its brightest (255)." : "The light is at its darkest (0).");
        return;
    }
    sec.light = static_cast<int16_t>(value);
    Changed();
}

static void ToggleFlag(const PreviewAim& aim, int16_t flag)
{
    LevelArraysPinned pin{OBJTYPE_LINEDEF};
    LineDefs[aim.linedef].flags = static_cast<int16_t>(LineDefs[aim.linedef].flags ^ flag);
    Changed();
}

static void ToggleUpperUnpegged(const PreviewAim& aim)
{
    ToggleFlag(aim, UpperUnpeggedFlag);
}

static void ToggleLowerUnpegged(const PreviewAim& aim)
{
    ToggleFlag(aim, LowerUnpeggedFlag);
}

// Ctrl+Z and Ctrl+Y within the steps of this preview.
static void StepBack()
{
    if (StepsMade == 0 || !UndoLevelChange()) {
        Refuse("No change made in the 3D preview to undo.");
        return;
    }
    StepsMade--;
    StepsUndone++;
}

static void StepForward()
{
    if (StepsUndone == 0 || !RedoLevelChange()) {
        Refuse("No change to redo.");
        return;
    }
    StepsUndone--;
    StepsMade++;
}

// The edit keys that need a wall, a floor or ceiling, or either, under the crosshair.
static void OnWall(const PreviewAim& aim, void (*edit)(const PreviewAim&))
{
    if (AimsAtWall(aim))
        edit(aim);
    else
        Refuse("The crosshair is on no wall.");
}

static void OnPlane(const PreviewAim& aim, void (*edit)(const PreviewAim&, int32_t), int32_t step)
{
    if (AimsAtPlane(aim))
        edit(aim, step);
    else
        Refuse("The crosshair is on no floor or ceiling.");
}

static void OnSurface(const PreviewAim& aim, void (*edit)(const PreviewAim&))
{
    if (AimsAtWall(aim) || AimsAtPlane(aim))
        edit(aim);
    else
        Refuse("The crosshair is on nothing to edit.");
}

static bool IsArrow(uint8_t scan)
{
    return scan == ScanOf(KEY_UP) || scan == ScanOf(KEY_DOWN) || scan == ScanOf(KEY_LEFT) ||
           scan == ScanOf(KEY_RIGHT);
}

bool PreviewEditKey(uint16_t key, uint16_t shift)
{
    const PreviewAim aim = PreviewAimed();
    const uint8_t scan = ScanOf(key);
    const char ch = static_cast<char>(std::toupper(key & 0xFF));
    const bool ctrl = (shift & SHIFT_CTRL) != 0, alt = (shift & SHIFT_ALT) != 0;
    Note[0] = '\0';
    if (IsArrow(scan) && (shift & (SHIFT_LEFT | SHIFT_RIGHT)) != 0 && !alt) {
        if (AimsAtWall(aim))
            NudgeOffset(aim, scan, ctrl ? 8 : 1);
        else
            Refuse("The crosshair is on no wall.");
    } else if ((key & 0xFF) == CHAR_ENTER)
        OnSurface(aim, ChooseAimed);
    else if (key == KEY_CTRL_C)
        OnSurface(aim, CopyAimed);
    else if (key == KEY_CTRL_V)
        OnSurface(aim, PasteOnAimed);
    else if (key == KEY_CTRL_Z)
        StepBack();
    else if (key == KEY_CTRL_Y)
        StepForward();
    else if (ch == '+' || ch == '=')
        OnPlane(aim, MovePlane, HeightStep);
    else if (ch == '-')
        OnPlane(aim, MovePlane, -HeightStep);
    else if (ch == '[' || ch == ']') {
        if (AimsAtSector(aim))
            ChangeLight(aim, ch == ']' ? LightStep : -LightStep);
        else
            Refuse("The crosshair is on nothing lit.");
    } else if (!ctrl && (ch == 'U' || ch == 'L'))
        OnWall(aim, ch == 'U' ? ToggleUpperUnpegged : ToggleLowerUnpegged);
    else
        return false;
    return true;
}
