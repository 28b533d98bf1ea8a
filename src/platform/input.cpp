// Keyboard and mouse: window events turned into BIOS key codes in a bounded
// queue, each with the shift state of its press and the character the user's
// layout typed, the mouse driver's pointer state, and the offscreen input script.
#include "platform/input.h"

#include <cstdio>
#include <vector>

#include "platform/keymap.h"
#include "platform/screen.h"
#include "platform/system.h"
#include "platform/video.h"
#include "platform/window.h"

static constexpr int32_t KeyBufferSize = 64;
static constexpr uint32_t IdleWaitMs = 4;        // a poll that finds nothing waits this long
static constexpr uint32_t BlockingWaitMs = 10;   // a blocking read wakes up this often to present
static constexpr uint32_t PollStepMs = 2;        // a wait looks for events this often
// Offscreen polls without input before giving up: MaxEmptyPolls, or already
// SlowEmptyPolls once they have gone on for MaxEmptyPollMs, since a loop that
// does real work between its polls (picking the object under the pointer in a
// large level, say) would take minutes to reach the count.
static constexpr int32_t MaxEmptyPolls = 1000000;
static constexpr int32_t SlowEmptyPolls = 1000;
static constexpr int64_t MaxEmptyPollMs = 2000;
static constexpr uint16_t KEY_ESC = 0x011B;

// One entry of the offscreen script: a key with its shift state, a mouse state,
// or a pause.
struct ScriptEvent {
    bool isKey;
    uint16_t key;
    uint16_t shift;
    int16_t x, y, buttons;
    int32_t pauseMs;  // above 0: a pause of this length (isKey false)
};

// A key press as queued: its code and the shift state at the press.
struct KeyPress {
    uint16_t key;
    uint16_t shift;
};

static KeyPress KeyBuffer[KeyBufferSize];
static int32_t KeyHead = 0;
static int32_t KeyCount = 0;
static bool ScrollLockOn = false;
// A press waiting for the text event that follows it: `press` as queued without
// text (if the press gives a key at all); with AltGr, `typing` is the same key
// without Alt, which the text makes a typed character when it differs from
// what the key types alone.
struct PendingKey {
    KeyPress press;
    bool hasPress;
    bool altGr;
    KeyPress typing;
};
static PendingKey Pending;
static bool PressPending = false;
static uint16_t LastKeyShift = 0;  // the shift state of the key ReadKey returned last

static std::vector<ScriptEvent> Script;
static size_t ScriptHead = 0;
static uint16_t ScriptedShift = 0;
static bool ScriptedMouse = false;
static int32_t EmptyPolls = 0;
static int64_t EmptySince = 0;  // when the current run of empty polls began
static int64_t PauseEnd = -1;  // when the pause at the script's head ends; -1 before it began

struct MouseLimitBox {
    int16_t x0, y0, x1, y1;
};
static constexpr MouseLimitBox NoMouseLimits = {-32768, -32768, 32767, 32767};
static int16_t PointerX = 0;
static int16_t PointerY = 0;
static int16_t PointerButtons = 0;
static MouseLimitBox Limits = NoMouseLimits;
static int32_t ShowCount = -1;

// The window's key queue; a full queue drops the key, as the BIOS buffer does.
static void PushKey(KeyPress press)
{
    if (KeyCount == KeyBufferSize)
        return;
    KeyBuffer[(KeyHead + KeyCount) % KeyBufferSize] = press;
    KeyCount++;
}

static KeyPress PopKey()
{
    const KeyPress press = KeyBuffer[KeyHead];
    KeyHead = (KeyHead + 1) % KeyBufferSize;
    KeyCount--;
    return press;
}

// A press whose layout sent no text (a dead key, an input method) keeps the
// table's character.
static void FlushPendingPress()
{
    if (PressPending && Pending.hasPress)
        PushKey(Pending.press);
    PressPending = false;
}

static uint16_t ShiftBits(uint16_t mod)
{
    uint16_t bits = 0;
    if (mod & KMOD_RSHIFT)
        bits |= SHIFT_RIGHT;
    if (mod & KMOD_LSHIFT)
        bits |= SHIFT_LEFT;
    if (mod & KMOD_CTRL)
        bits |= SHIFT_CTRL;
    if (mod & KMOD_ALT)
        bits |= SHIFT_ALT;
    if (ScrollLockOn)
        bits |= SHIFT_SCROLL_LOCK;
    if (mod & KMOD_NUM)
        bits |= SHIFT_NUM_LOCK;
    if (mod & KMOD_CAPS)
        bits |= SHIFT_CAPS_LOCK;
    return bits;
}

// The right Alt key without Ctrl or the left Alt: AltGr on layouts that type
// characters with it ('@' is AltGr+Q on a German keyboard), plain Alt elsewhere.
static bool AltGrOnly(uint16_t mod)
{
    return (mod & KMOD_RALT) && !(mod & (KMOD_LALT | KMOD_CTRL));
}

// The letter the user's layout puts on the key, or 0.
static char LayoutLetter(SDL_Keycode sym)
{
    return sym >= SDLK_a && sym <= SDLK_z ? static_cast<char>(sym) : 0;
}

// A press is queued with its own shift state; one that types a character waits
// for the text event that follows it with the layout's character.
static void HandleKeyDown(const SDL_KeyboardEvent& event)
{
    if (event.keysym.scancode == SDL_SCANCODE_SCROLLLOCK) {
        if (!event.repeat)
            ScrollLockOn = !ScrollLockOn;
        return;
    }
    const uint16_t shift = ShiftBits(event.keysym.mod);
    const char letter = LayoutLetter(event.keysym.sym);
    uint16_t key = 0;
    const bool translated = TranslateKey(event.keysym.scancode, letter, shift, &key);
    const uint16_t withoutAlt = static_cast<uint16_t>(shift & ~SHIFT_ALT);
    uint16_t typing = 0;
    if (translated && TypesCharacter(key, shift)) {
        Pending = {{key, shift}, true, false, {key, shift}};
        PressPending = true;
    } else if (AltGrOnly(event.keysym.mod) && TranslateKey(event.keysym.scancode, letter, withoutAlt, &typing) &&
               TypesCharacter(typing, withoutAlt)) {
        Pending = {{key, shift}, translated, true, {typing, withoutAlt}};
        PressPending = true;
    } else if (translated) {
        PushKey({key, shift});
    }
}

static void HandleTextInput(const SDL_TextInputEvent& event)
{
    if (!PressPending)
        return;
    const uint16_t typed = WithLayoutText(Pending.typing.key, event.text);
    if (!Pending.altGr)
        Pending.press.key = typed;
    else if (typed != Pending.typing.key) {
        Pending.press = {typed, Pending.typing.shift};
        Pending.hasPress = true;
    }
    FlushPendingPress();
}

static int16_t ButtonBit(uint8_t button)
{
    switch (button) {
    case SDL_BUTTON_LEFT:
        return 1;
    case SDL_BUTTON_RIGHT:
        return 2;
    case SDL_BUTTON_MIDDLE:
        return 4;
    default:
        return 0;
    }
}

static void HandleWindowEvent(const SDL_WindowEvent& event)
{
    if (event.event == SDL_WINDOWEVENT_EXPOSED || event.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
        event.event == SDL_WINDOWEVENT_RESTORED)
        MarkScreenChanged();
}

static void HandleEvent(const SDL_Event& event)
{
    if (event.type != SDL_TEXTINPUT)
        FlushPendingPress();
    switch (event.type) {
    case SDL_TEXTINPUT:
        HandleTextInput(event.text);
        break;
    case SDL_KEYDOWN:
        HandleKeyDown(event.key);
        break;
    case SDL_MOUSEMOTION:
        PointerX = static_cast<int16_t>(event.motion.x);
        PointerY = static_cast<int16_t>(event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
        PointerButtons = static_cast<int16_t>(PointerButtons | ButtonBit(event.button.button));
        break;
    case SDL_MOUSEBUTTONUP:
        PointerButtons = static_cast<int16_t>(PointerButtons & ~ButtonBit(event.button.button));
        break;
    case SDL_WINDOWEVENT:
        HandleWindowEvent(event.window);
        break;
    case SDL_QUIT:  // the window was closed: Esc
        PushKey({KEY_ESC, ShiftBits(static_cast<uint16_t>(SDL_GetModState()))});
        break;
    default:
        break;
    }
}

// Handles every pending window event and presents the screen if that is due.
static void PumpEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        HandleEvent(event);
    FlushPendingPress();
    PresentIfDue();
}

// Waits up to `msec` for the next window event and handles it. It polls in
// steps of 2 ms instead of blocking in SDL_WaitEventTimeout: that wait wakes
// itself with a message to the window over a second X connection, which can
// reach the server after the window is closed, and Xlib then ends the program
// with BadWindow.
static void WaitForEvent(uint32_t msec)
{
    SDL_Event event;
    for (uint32_t waited = 0; !SDL_PollEvent(&event); waited += PollStepMs) {
        if (waited >= msec)
            return;
        SDL_Delay(PollStepMs);
    }
    HandleEvent(event);
}

static bool ScriptEmpty()
{
    return ScriptHead >= Script.size();
}

static const ScriptEvent& ScriptFront()
{
    return Script[ScriptHead];
}

static void PopScript()
{
    ScriptHead++;
    EmptyPolls = 0;
    if (ScriptEmpty()) {
        Script.clear();
        ScriptHead = 0;
    }
}

static void ApplyScriptedMouse(const ScriptEvent& event)
{
    PointerX = event.x;
    PointerY = event.y;
    PointerButtons = event.buttons;
}

static bool PauseAtHead()
{
    return !ScriptEmpty() && ScriptFront().pauseMs > 0;
}

static bool MouseAtHead()
{
    return !ScriptEmpty() && !ScriptFront().isKey && ScriptFront().pauseMs == 0;
}

// Whether the pause at the script's head still runs: the program idles as it
// would wait for a user (a poll waits IdleWaitMs), and standard error says when
// the pause begins, so that a test may act on the program meanwhile.
static bool Pausing()
{
    const int64_t now = MonotonicMs();
    if (PauseEnd < 0) {
        PauseEnd = now + ScriptFront().pauseMs;
        fprintf(stderr, "Key script: pause of %d ms\n", static_cast<int>(ScriptFront().pauseMs));
        fflush(stderr);
    }
    if (now < PauseEnd) {
        SleepMs(static_cast<int32_t>(IdleWaitMs));
        return true;
    }
    PauseEnd = -1;
    PopScript();
    return false;
}

// Counts one poll that found no key: whether the polls without input have gone
// on too long for the script to be still in use.
static bool ScriptExhausted()
{
    if (EmptyPolls++ == 0)
        EmptySince = MonotonicMs();
    if (EmptyPolls >= MaxEmptyPolls)
        return true;
    return EmptyPolls >= SlowEmptyPolls && MonotonicMs() - EmptySince >= MaxEmptyPollMs;
}

static bool ScriptKeyWaiting()
{
    while (PauseAtHead())
        if (Pausing())
            return false;
    if (!ScriptEmpty() && ScriptFront().isKey) {
        EmptyPolls = 0;
        return true;
    }
    if (!ScriptExhausted())
        return false;
    if (ScriptEmpty())
        PlatformFatal("offscreen input script is empty: polling for a key");
    PlatformFatal("offscreen input script: polling for a key while a mouse state waits unread");
    return false;
}

bool KeyWaiting()
{
    ActOnTermination();
    if (OffscreenMode())
        return ScriptKeyWaiting();
    if (!WindowIsOpen())
        return KeyCount > 0;
    PumpEvents();
    if (KeyCount == 0) {
        WaitForEvent(IdleWaitMs);
        PumpEvents();
    }
    return KeyCount > 0;
}

bool KeyPending()
{
    ActOnTermination();
    if (OffscreenMode())
        return !ScriptEmpty() && ScriptFront().isKey;
    if (WindowIsOpen())
        PumpEvents();
    return KeyCount > 0;
}

static uint16_t ReadScriptedKey()
{
    while (!ScriptEmpty() && !ScriptFront().isKey) {
        ActOnTermination();
        if (PauseAtHead()) {
            Pausing();
            continue;
        }
        ApplyScriptedMouse(ScriptFront());
        PopScript();
    }
    if (ScriptEmpty())
        PlatformFatal("offscreen input script is empty: waiting for a key");
    const uint16_t key = ScriptFront().key;
    LastKeyShift = ScriptFront().shift;
    PopScript();
    return key;
}

uint16_t ReadKey()
{
    if (OffscreenMode())
        return ReadScriptedKey();
    if (!WindowIsOpen() && KeyCount == 0)
        PlatformFatal("waiting for a key with no graphics window open");
    for (PumpEvents(); KeyCount == 0; PumpEvents()) {
        ActOnTermination();
        WaitForEvent(BlockingWaitMs);
    }
    const KeyPress press = PopKey();
    LastKeyShift = press.shift;
    return press.key;
}

uint16_t KeyShiftState()
{
    return LastKeyShift;
}

uint16_t ShiftState()
{
    if (OffscreenMode())
        return ScriptedShift;
    if (WindowIsOpen())
        PumpEvents();
    return ShiftBits(static_cast<uint16_t>(SDL_GetModState()));
}

// The window's pointer position in logical pixels of the mode.
static void ReadWindowPointer()
{
    int wx = 0, wy = 0;
    SDL_GetMouseState(&wx, &wy);
    float lx = 0, ly = 0;
    SDL_RenderWindowToLogical(TheRenderer(), wx, wy, &lx, &ly);
    PointerX = static_cast<int16_t>(lx);
    PointerY = static_cast<int16_t>(ly);
}

static void ApplyCursorVisibility()
{
    if (!OffscreenMode() && WindowIsOpen())
        SDL_ShowCursor(ShowCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
}

// Resets the driver: pointer hidden, limits to the screen.
static void ResetMouse()
{
    ShowCount = -1;
    ApplyCursorVisibility();
    Limits = {0, 0, GetMaxX(), GetMaxY()};
    if (OffscreenMode()) {
        PointerX = static_cast<int16_t>(GetMaxX() / 2);
        PointerY = static_cast<int16_t>(GetMaxY() / 2);
    } else {
        ReadWindowPointer();
    }
}

bool MouseDetect()
{
    const bool present = OffscreenMode() ? ScriptedMouse : WindowIsOpen();
    if (present)
        ResetMouse();
    return present;
}

void MouseShow()
{
    if (ShowCount >= 0)
        return;
    ShowCount++;
    if (ShowCount == 0)
        ApplyCursorVisibility();
}

void MouseHide()
{
    ShowCount--;
    if (ShowCount == -1)
        ApplyCursorVisibility();
}

static int16_t Clamp16(int16_t value, int16_t low, int16_t high)
{
    return value < low ? low : value > high ? high : value;
}

void MouseRead(int16_t* x, int16_t* y, int16_t* buttons)
{
    if (OffscreenMode() && MouseAtHead()) {
        ApplyScriptedMouse(ScriptFront());
        PopScript();
    } else if (!OffscreenMode() && WindowIsOpen()) {
        PumpEvents();
    }
    if (x)
        *x = Clamp16(PointerX, Limits.x0, Limits.x1);
    if (y)
        *y = Clamp16(PointerY, Limits.y0, Limits.y1);
    if (buttons)
        *buttons = PointerButtons;
}

bool MouseInWindow()
{
    const bool inWindow = OffscreenMode() || (WindowIsOpen() && SDL_GetMouseFocus() == TheWindow());
    return inWindow && PointerX >= 0 && PointerX <= GetMaxX() && PointerY >= 0 && PointerY <= GetMaxY();
}

void MouseMove(int16_t x, int16_t y)
{
    PointerX = Clamp16(x, Limits.x0, Limits.x1);
    PointerY = Clamp16(y, Limits.y0, Limits.y1);
    if (OffscreenMode() || !WindowIsOpen())
        return;
    int wx = 0, wy = 0;
    SDL_RenderLogicalToWindow(TheRenderer(), PointerX, PointerY, &wx, &wy);
    SDL_WarpMouseInWindow(TheWindow(), wx, wy);
}

void MouseLimits(int16_t x0, int16_t y0, int16_t x1, int16_t y1)
{
    Limits = {x0 < x1 ? x0 : x1, y0 < y1 ? y0 : y1, x0 < x1 ? x1 : x0, y0 < y1 ? y1 : y0};
}

void ScriptKey(uint16_t key)
{
    Script.push_back({true, key, ScriptedShift, 0, 0, 0, 0});
    EmptyPolls = 0;
}

void ScriptMouse(int16_t x, int16_t y, int16_t buttons)
{
    Script.push_back({false, 0, 0, x, y, buttons, 0});
    EmptyPolls = 0;
}

void ScriptPause(int32_t msec)
{
    if (msec > 0)
        Script.push_back({false, 0, 0, 0, 0, 0, msec});
    EmptyPolls = 0;
}

void ScriptShiftState(uint16_t state)
{
    ScriptedShift = state;
}

void ScriptMousePresent(bool present)
{
    ScriptedMouse = present;
}

void ClearScript()
{
    Script.clear();
    ScriptHead = 0;
    EmptyPolls = 0;
    PauseEnd = -1;
    ScriptedShift = 0;
    LastKeyShift = 0;
    ScriptedMouse = false;
    PointerX = 0;
    PointerY = 0;
    PointerButtons = 0;
    Limits = NoMouseLimits;
    ShowCount = -1;
}

int32_t ScriptEventsLeft()
{
    return static_cast<int32_t>(Script.size() - ScriptHead);
}

int32_t MouseShowCount()
{
    return ShowCount;
}
