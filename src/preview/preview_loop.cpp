// The 3D preview inside the editor: F7 opens it at the pointer, Shift+F7 at
// player 1's start; the arrows walk and turn, PgUp and PgDn fly, G lets the
// camera follow the floor or not, the mouse turns it; a crosshair marks the
// surface or thing aimed at (Home and End move it up and down) and the line
// below the view names it. Esc or F7 returns to the map centred where the
// camera stood, with the object aimed at current in its own edit mode.
// Moving never changes the level; the edit keys (preview_edit.cpp) change
// what the crosshair is on, Del deletes the thing aimed at, and the line
// names a refused edit instead.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "edit.h"
#include "gfx.h"
#include "keys.h"
#include "levels.h"
#include "menus.h"
#include "mouse.h"
#include "objects.h"
#include "platform/input.h"
#include "platform/video.h"
#include "preview.h"

static constexpr int32_t WalkStep = 16;   // map units a walking key moves
static constexpr int32_t FlyStep = 8;     // map units PgUp and PgDn move
static constexpr uint32_t TurnStep = 0x04000000u;  // 1/64 of a turn
static constexpr uint16_t RunKeys = SHIFT_LEFT | SHIFT_RIGHT | SHIFT_CAPS_LOCK;
static constexpr uint32_t MouseTurnStep = 0x00800000u;  // 1/512 of a turn per pixel
static constexpr int32_t AimStep = 8;  // rows Home and End move the crosshair

struct Walker {
    PreviewCamera cam;
    bool gravity;
    EditorState* st;
};

static int16_t MapUnits(int32_t fixed)
{
    return static_cast<int16_t>(fixed >> 16);
}

// The camera stands at eye height above the floor under it while gravity is on.
static void FollowFloor(Walker* w)
{
    PreviewCamera floor{};
    if (w->gravity && CameraAt(MapUnits(w->cam.x), MapUnits(w->cam.y), 0, &floor))
        w->cam.z = floor.z;
}

// Moves the camera `forward` and `right` map units from where it faces; a move
// that would leave every sector stops where the camera is.
static void Move(Walker* w, int32_t forward, int32_t right)
{
    constexpr double Turn = 6.28318530717958647692 / 4294967296.0;
    const double a = static_cast<double>(w->cam.angle) * Turn;
    const int32_t x = MapUnits(w->cam.x) + static_cast<int32_t>(std::lround(forward * std::cos(a) + right * std::sin(a)));
    const int32_t y = MapUnits(w->cam.y) + static_cast<int32_t>(std::lround(forward * std::sin(a) - right * std::cos(a)));
    PreviewCamera to{};
    if (x < -32768 || x > 32767 || y < -32768 || y > 32767 ||
        !CameraAt(static_cast<int16_t>(x), static_cast<int16_t>(y), 0, &to))
        return;
    w->cam.x = to.x;
    w->cam.y = to.y;
    FollowFloor(w);
}

// The view scaled by the largest whole factor that fits the screen, centred,
// with the camera's place and the surface aimed at below it, or why the last
// edit key was refused.
static void DrawView(const Walker& w)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(PreviewWidth) * PreviewHeight);
    RenderPreview(w.cam, pixels.data());
    const int32_t factor = std::max(1, std::min((ScrMaxX + 1) / PreviewWidth, (ScrMaxY + 1 - 10) / PreviewHeight));
    const int32_t width = PreviewWidth * factor, height = PreviewHeight * factor;
    std::vector<uint8_t> scaled(static_cast<size_t>(width) * height);
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++)
            scaled[static_cast<size_t>(y * width + x)] = pixels[static_cast<size_t>((y / factor) * PreviewWidth + x / factor)];
    ClearScreen();
    const auto x0 = static_cast<int16_t>((ScrMaxX + 1 - width) / 2);
    const auto y0 = static_cast<int16_t>((ScrMaxY + 1 - 10 - height) / 2);
    PutImage(x0, y0, static_cast<int16_t>(width), static_cast<int16_t>(height), scaled.data());
    SetColor(WHITE);
    const auto cx = static_cast<int16_t>(x0 + width / 2);
    const auto cy = static_cast<int16_t>(y0 + PreviewAimRow() * factor + factor / 2);
    DrawScreenLine(static_cast<int16_t>(cx - 4), cy, static_cast<int16_t>(cx + 4), cy);
    DrawScreenLine(cx, static_cast<int16_t>(cy - 4), cx, static_cast<int16_t>(cy + 4));
    const auto texty = static_cast<int16_t>(y0 + height + 1);
    if (PreviewEditNote()[0] != '\0') {
        DrawScreenText(x0, texty, "%s", PreviewEditNote());
        return;
    }
    char aimed[64];
    DescribeAim(PreviewAimed(), aimed, sizeof aimed);
    DrawScreenText(x0, texty, "x %d y %d z %d angle %d%s  %s", MapUnits(w.cam.x),
                   MapUnits(w.cam.y), MapUnits(w.cam.z),
                   static_cast<int>(static_cast<uint64_t>(w.cam.angle) * 360 / 4294967296ull),
                   w.gravity ? "" : " flying", aimed);
}

// The object last aimed at becomes the current one when the edit mode is of its kind.
static void AimedObjectBecomesCurrent(EditorState* st)
{
    const PreviewAim aim = PreviewAimed();
    if (aim.kind == AIM_WALL && st->EditMode == OBJTYPE_LINEDEF)
        st->CurObject = aim.linedef;
    else if ((aim.kind == AIM_FLOOR || aim.kind == AIM_CEILING) && st->EditMode == OBJTYPE_SECTOR)
        st->CurObject = aim.sector;
    else if (aim.kind == AIM_THING && st->EditMode == OBJTYPE_THING)
        st->CurObject = aim.thing;
}

// Del: the thing aimed at goes, as one undo step; the editor's selection of
// things follows the numbers of those after it. Anything else aimed at beeps.
static void DeleteAimedThing(EditorState* st)
{
    const PreviewAim aim = PreviewAimed();
    if (aim.kind != AIM_THING || aim.thing < 0 || aim.thing >= NumThings) {
        Beep();
        return;
    }
    DeleteObject(OBJTYPE_THING, aim.thing);
    UndoCheckpoint();
    if (st->EditMode != OBJTYPE_THING)
        return;
    UnSelectObject(&st->Selected, aim.thing);
    for (SelPtr cur = st->Selected; cur != nullptr; cur = cur->next)
        if (cur->objnum > aim.thing)
            cur->objnum--;
    st->CurObject = st->CurObject == aim.thing ? -1 : st->CurObject > aim.thing ? st->CurObject - 1 : st->CurObject;
    st->OldObject = -1;
}

// One key in the preview; false when it leaves.
static bool PreviewKeyAction(Walker* w, uint16_t key, uint16_t shift)
{
    const int32_t speed = (shift & RunKeys) != 0 ? 2 : 1;
    const bool alt = (shift & SHIFT_ALT) != 0;
    const uint8_t scan = static_cast<uint8_t>(key >> 8);
    const char ch = static_cast<char>(std::toupper(key & 0xFF));
    if ((key & 0xFF) == CHAR_ESC || scan == ScanOf(KEY_F7))
        return false;
    if (PreviewEditKey(key, shift)) {
        FollowFloor(w);
        return true;
    }
    if (scan == ScanOf(KEY_UP))
        Move(w, WalkStep * speed, 0);
    else if (scan == ScanOf(KEY_DOWN))
        Move(w, -WalkStep * speed, 0);
    else if (ch == ',' || ch == '<' || (alt && scan == ScanOf(KEY_LEFT)) || scan == ScanOf(KEY_ALT_LEFT))
        Move(w, 0, -WalkStep * speed);
    else if (ch == '.' || ch == '>' || (alt && scan == ScanOf(KEY_RIGHT)) || scan == ScanOf(KEY_ALT_RIGHT))
        Move(w, 0, WalkStep * speed);
    else if (scan == ScanOf(KEY_LEFT))
        w->cam.angle += TurnStep * static_cast<uint32_t>(speed);
    else if (scan == ScanOf(KEY_RIGHT))
        w->cam.angle -= TurnStep * static_cast<uint32_t>(speed);
    else if (scan == ScanOf(KEY_PGUP) || scan == ScanOf(KEY_PGDN)) {
        w->gravity = false;
        const int64_t z = int64_t{w->cam.z} + int64_t{scan == ScanOf(KEY_PGUP) ? FlyStep : -FlyStep} * speed * 65536;
        w->cam.z = static_cast<int32_t>(std::clamp<int64_t>(z, -32768 * 65536, 32767 * 65536));
    } else if (scan == ScanOf(KEY_HOME) || scan == ScanOf(KEY_END))
        SetPreviewAimRow(PreviewAimRow() + (scan == ScanOf(KEY_HOME) ? -AimStep : AimStep));
    else if (ch == 'G') {
        w->gravity = !w->gravity;
        FollowFloor(w);
    } else if (scan == ScanOf(KEY_DEL))
        DeleteAimedThing(w->st);
    else
        Beep();
    return true;
}

// A mouse moved sideways from the screen's centre turns the camera, and is
// put back there; false when it has not moved.
static bool MouseTurns(Walker* w)
{
    int16_t x = 0, y = 0, buttons = 0;
    GetMouseCoords(&x, &y, &buttons);
    if (!MouseInWindow() || x == ScrCenterX)
        return false;
    w->cam.angle -= static_cast<uint32_t>(x - ScrCenterX) * MouseTurnStep;
    SetMouseCoords(ScrCenterX, ScrCenterY);
    return true;
}

// Keys, and the mouse's moves where there is one, until a key leaves.
static void Walk(Walker* w)
{
    if (UseMouse)
        SetMouseCoords(ScrCenterX, ScrCenterY);
    DrawView(*w);
    for (;;) {
        if (!UseMouse || KeyWaiting()) {
            const uint16_t key = ReadKey();  // before the shift state it carries
            if (!PreviewKeyAction(w, key, KeyShiftState()))
                return;
            DrawView(*w);
        } else if (MouseTurns(w))
            DrawView(*w);
    }
}

static void RefusePreview(EditorState* st, const char* line1, const char* line2)
{
    Beep();
    Notify(-1, -1, line1, line2);
    st->RedrawMap = 1;
}

void PreviewKey(EditorState* st, bool fromstart)
{
    st->RedrawMap = 1;
    if (const char* refusal = OpenPreview(); refusal != nullptr) {
        RefusePreview(st, "The 3D preview cannot be opened:", refusal);
        return;
    }
    Walker w{{}, true, st};
    const int32_t px = PointerMapX32(), py = PointerMapY32();
    const bool placed = fromstart ? PlayerStartCamera(&w.cam)
                                  : px >= -32768 && px <= 32767 && py >= -32768 && py <= 32767 &&
                                        CameraAt(static_cast<int16_t>(px), static_cast<int16_t>(py), 90, &w.cam);
    if (!placed) {
        ClosePreview();
        RefusePreview(st, fromstart ? "There is no player 1 start inside a Sector." : "The pointer is outside any Sector.",
                      nullptr);
        return;
    }
    HidePointerIfUsed();
    SwitchToVGA256();
    StartPreviewEdits();
    SetPreviewAimRow(PreviewHeight / 2);
    Walk(&w);
    SetPreviewAimRow(PreviewHeight / 2);
    AimedObjectBecomesCurrent(st);
    SwitchToVGA16();
    ShowPointerIfUsed();
    OrigX = MapUnits(w.cam.x);
    OrigY = MapUnits(w.cam.y);
    ClosePreview();
}
