// Keyboard and mouse: one queue of input events in the order they happened,
// fed by the window's events or by the offscreen input script: keys (BIOS codes,
// each with the shift state of its press and the character the user's layout
// typed), mouse button states and wheel steps, and in the script pauses and
// changes of the shift state; and the mouse driver's pointer state.
#include "platform/input.h"

#include <cstdio>
#include <vector>

#include "platform/keymap.h"
#include "platform/screen.h"
#include "platform/system.h"
#include "platform/video.h"
#include "platform/window.h"

static constexpr int32_t KeyBufferSize = 64;     // keys the window's queue holds at most
static constexpr int32_t MaxWheelSteps = 8;      // steps one wheel event gives at most
static constexpr uint32_t TextWaitMs = 100;      // a press waits this long for the text it types
static constexpr uint32_t IdleWaitMs = 8;        // a poll that finds nothing waits this long
static constexpr uint32_t BlockingWaitMs = 10;   // a blocking read wakes up this often to present
static constexpr uint32_t PollStepMs = 4;        // a wait looks for events this often
// Offscreen polls without input before giving up: MaxEmptyPolls, or already
// SlowEmptyPolls once they have gone on for MaxEmptyPollMs, since a loop that
// does real work between its polls (picking the object under the pointer in a
// large level, say) would take minutes to reach the count. Polls between which
// the screen shows a new picture start the count again: the program is at work.
static constexpr int32_t MaxEmptyPolls = 1000000;
static constexpr int32_t SlowEmptyPolls = 1000;
static constexpr int64_t MaxEmptyPollMs = 2000;
static constexpr uint16_t KEY_ESC = 0x011B;

enum EventKind : uint8_t { EVENT_KEY, EVENT_MOUSE, EVENT_WHEEL, EVENT_SHIFT, EVENT_PAUSE };

// One queued event. `shift` is the shift state at the event (for EVENT_SHIFT the
// state from then on); x and y the pointer at a button change or wheel step.
struct InputEvent {
    EventKind kind;
    uint16_t key;
    uint16_t shift;
    int16_t x, y;
    int16_t buttons;  // EVENT_MOUSE: the buttons held after it
    int32_t value;    // EVENT_WHEEL: 1 a step away from the user, -1 towards; EVENT_PAUSE: msec
};

// A key press with the shift state at the press.
struct KeyPress {
    uint16_t key;
    uint16_t shift;
};

static std::vector<InputEvent> Queue;
static size_t QueueHead = 0;
static int32_t QueuedKeys = 0;
static uint16_t LastKeyShift = 0;  // the shift state of the key ReadKey returned last

// The offscreen script: the shift state now, the one new events carry, and the
// polls that found nothing.
static uint16_t ScriptedShift = 0;
static uint16_t ScriptShift = 0;
static bool ScriptedMouse = false;
static int32_t EmptyPolls = 0;
static int64_t EmptySince = 0;  // when the current run of empty polls began
static int64_t PauseEnd = -1;  // when the pause at the head ends; -1 before it began

struct MouseLimitBox {
    int16_t x0, y0, x1, y1;
};
static constexpr MouseLimitBox NoMouseLimits = {-32768, -32768, 32767, 32767};
// The mouse as the last read left it.
static int16_t PointerX = 0;
static int16_t PointerY = 0;
static int16_t PointerButtons = 0;
static uint16_t PointerShift = 0;  // the shift state at the mouse event read last
static int16_t PointerWheel = 0;   // the wheel step of the mouse event read last, else 0
static MouseLimitBox Limits = NoMouseLimits;
static int32_t ShowCount = -1;

// The window: the pointer and buttons as its events so far left them, the
// modifier keys as the last key event left them, Scroll Lock's toggle; whether
// the window had the pointer when the mouse was read last.
static int16_t LiveX = 0;
static int16_t LiveY = 0;
static int16_t LiveButtons = 0;
static uint16_t KeyMods = 0;
static bool ScrollLockOn = false;
static bool PointerFocused = false;

// ---------------------------------------------------------------------------
// The queue.

static bool QueueEmpty()
{
    return QueueHead >= Queue.size();
}

static const InputEvent& Front()
{
    return Queue[QueueHead];
}

static bool FrontIs(EventKind kind)
{
    return !QueueEmpty() && Front().kind == kind;
}

static void Push(const InputEvent& event)
{
    Queue.push_back(event);
    if (event.kind == EVENT_KEY)
        QueuedKeys++;
    EmptyPolls = 0;
}

static void Pop()
{
    if (Front().kind == EVENT_KEY)
        QueuedKeys--;
    QueueHead++;
    EmptyPolls = 0;
    if (QueueEmpty()) {
        Queue.clear();
        QueueHead = 0;
    }
}

// Takes the event at the head, which is no key and no pause: a button state or
// wheel step becomes the mouse's, a change of the shift state takes effect.
static void TakeEvent()
{
    const InputEvent event = Front();
    Pop();
    if (event.kind == EVENT_SHIFT) {
        ScriptedShift = event.shift;
        return;
    }
    PointerX = event.x;
    PointerY = event.y;
    PointerShift = event.shift;
    PointerWheel = event.kind == EVENT_WHEEL ? static_cast<int16_t>(event.value) : 0;
    if (event.kind == EVENT_MOUSE)
        PointerButtons = event.buttons;
}

static void TakeShiftChanges()
{
    while (FrontIs(EVENT_SHIFT))
        TakeEvent();
}

static bool KeyAtHead()
{
    TakeShiftChanges();
    return FrontIs(EVENT_KEY);
}

static bool MouseAtHead()
{
    return FrontIs(EVENT_MOUSE) || FrontIs(EVENT_WHEEL);
}

static bool PauseAtHead()
{
    return FrontIs(EVENT_PAUSE);
}

static uint16_t TakeKey()
{
    const InputEvent event = Front();
    Pop();
    LastKeyShift = event.shift;
    return event.key;
}

// ---------------------------------------------------------------------------
// Window events. A press that types a character waits for the text event that
// the layout sends for it and takes its character from there; a press that
// gives a command (Ctrl, Alt, function keys) is queued at once, and the text
// that may follow it is the command's own. Text that no press waits for (an
// input method's, a composed character) is typed as a key of its own.

// How a waiting press uses its text: it types the text's character, or with
// AltGr a character other than what the key types alone (which else makes it
// the Alt key `command`), or the text is dropped.
enum PressText : uint8_t { TEXT_DROPPED, TEXT_TYPES, TEXT_ALTGR };

struct PendingPress {
    bool active;
    PressText use;
    KeyPress typed;    // its character is replaced by the text's
    KeyPress command;  // TEXT_ALTGR: the Alt key, when `hasCommand`
    bool hasCommand;
    uint32_t since;    // SDL ticks at the press
};
static PendingPress Pending;

// The window's keys; a full queue drops the key, as the BIOS buffer does.
static void PushKey(KeyPress press)
{
    if (QueuedKeys >= KeyBufferSize)
        return;
    Push({EVENT_KEY, press.key, press.shift, 0, 0, 0, 0});
}

static KeyPress WithCharacter(KeyPress press, uint8_t character)
{
    return {static_cast<uint16_t>((press.key & 0xFF00) | character), press.shift};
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

// Shift, Ctrl, Alt, the logo keys, the locks and AltGr's mode switch: they
// change the state and type nothing.
static bool IsModifierKey(SDL_Scancode scancode)
{
    return (scancode >= SDL_SCANCODE_LCTRL && scancode <= SDL_SCANCODE_RGUI) || scancode == SDL_SCANCODE_MODE ||
           scancode == SDL_SCANCODE_CAPSLOCK || scancode == SDL_SCANCODE_NUMLOCKCLEAR;
}

// The text of the waiting press did not come (a dead key, or an input method
// that keeps it): only an Alt key of a right Alt press is queued.
static void ResolvePendingPress()
{
    if (!Pending.active)
        return;
    Pending.active = false;
    if (Pending.use == TEXT_ALTGR && Pending.hasCommand)
        PushKey(Pending.command);
}

// The first character of the text that the waiting press typed; 0 for one
// that code page 437 does not have, which types nothing.
static void PairText(uint8_t character)
{
    Pending.active = false;
    const uint8_t alone = static_cast<uint8_t>(Pending.typed.key & 0xFF);
    if (Pending.use == TEXT_ALTGR && character == alone) {
        if (Pending.hasCommand)
            PushKey(Pending.command);
    } else if (Pending.use != TEXT_DROPPED && character != 0) {
        PushKey(WithCharacter(Pending.typed, character));
    }
}

static void TypeLoneCharacter(uint8_t character)
{
    if (character != 0)
        PushKey({character, ShiftBits(KeyMods)});
}

static void HandleTextInput(const SDL_TextInputEvent& event)
{
    const char* text = event.text;
    uint8_t character = 0;
    if (!NextTextCharacter(&text, &character))
        return;
    if (Pending.active)
        PairText(character);
    else
        TypeLoneCharacter(character);
    while (NextTextCharacter(&text, &character))
        TypeLoneCharacter(character);
}

// What a press does with the text that may follow it; a command is queued now.
static void StartPress(SDL_Scancode scancode, uint16_t mod, char letter, uint32_t since)
{
    const uint16_t shift = ShiftBits(mod);
    const uint16_t withoutAlt = static_cast<uint16_t>(shift & ~SHIFT_ALT);
    uint16_t key = 0, typing = 0;
    const bool translated = TranslateKey(scancode, letter, shift, &key);
    Pending = {true, TEXT_DROPPED, {key, shift}, {key, shift}, translated, since};
    if (translated && TypesCharacter(key, shift)) {
        Pending.use = TEXT_TYPES;
    } else if (AltGrOnly(mod) && TranslateKey(scancode, letter, withoutAlt, &typing) &&
               TypesCharacter(typing, withoutAlt)) {
        Pending.use = TEXT_ALTGR;
        Pending.typed = {typing, withoutAlt};
    } else if (translated) {
        PushKey({key, shift});
    } else if ((shift & (SHIFT_CTRL | SHIFT_ALT)) == 0) {
        // A key the table does not have types its text, with no scan code.
        Pending.use = TEXT_TYPES;
        Pending.typed = {0, shift};
    }
}

static void HandleKeyDown(const SDL_KeyboardEvent& event)
{
    KeyMods = event.keysym.mod;
    if (event.keysym.scancode == SDL_SCANCODE_SCROLLLOCK) {
        if (!event.repeat)
            ScrollLockOn = !ScrollLockOn;
        return;
    }
    if (IsModifierKey(event.keysym.scancode))
        return;
    ResolvePendingPress();
    StartPress(event.keysym.scancode, event.keysym.mod, LayoutLetter(event.keysym.sym), event.timestamp);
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

// Every press and release is queued with the pointer where it happened, so a
// click shorter than a pass is seen as a press and then a release.
static void HandleButton(const SDL_MouseButtonEvent& event, bool pressed)
{
    const int16_t bit = ButtonBit(event.button);
    if (bit == 0)
        return;
    LiveButtons = static_cast<int16_t>(pressed ? LiveButtons | bit : LiveButtons & ~bit);
    LiveX = static_cast<int16_t>(event.x);
    LiveY = static_cast<int16_t>(event.y);
    Push({EVENT_MOUSE, 0, ShiftBits(KeyMods), LiveX, LiveY, LiveButtons, 0});
}

// One queued step per notch, at the pointer.
static void HandleWheel(const SDL_MouseWheelEvent& event)
{
    int32_t steps = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.y : event.y;
    steps = steps > MaxWheelSteps ? MaxWheelSteps : steps < -MaxWheelSteps ? -MaxWheelSteps : steps;
    for (int32_t i = 0; i < (steps < 0 ? -steps : steps); i++)
        Push({EVENT_WHEEL, 0, ShiftBits(KeyMods), LiveX, LiveY, LiveButtons, steps < 0 ? -1 : 1});
}

static void HandleWindowEvent(const SDL_WindowEvent& event)
{
    if (event.event == SDL_WINDOWEVENT_EXPOSED || event.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
        event.event == SDL_WINDOWEVENT_RESTORED)
        MarkScreenChanged();
}

static void HandleEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_TEXTINPUT:
        HandleTextInput(event.text);
        break;
    case SDL_KEYDOWN:
        HandleKeyDown(event.key);
        break;
    case SDL_KEYUP:
        KeyMods = event.key.keysym.mod;
        break;
    case SDL_MOUSEMOTION:
        LiveX = static_cast<int16_t>(event.motion.x);
        LiveY = static_cast<int16_t>(event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        HandleButton(event.button, event.type == SDL_MOUSEBUTTONDOWN);
        break;
    case SDL_MOUSEWHEEL:
        HandleWheel(event.wheel);
        break;
    case SDL_WINDOWEVENT:
        HandleWindowEvent(event.window);
        break;
    case SDL_QUIT:  // the window was closed: Esc
        ResolvePendingPress();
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
    if (Pending.active && SDL_GetTicks() - Pending.since >= TextWaitMs)
        ResolvePendingPress();
    PresentIfDue();
}

// Waits up to `msec` for the next window event and handles it. It polls in
// steps of PollStepMs instead of blocking in SDL_WaitEventTimeout: that wait
// wakes itself with a message to the window over a second X connection, which
// can reach the server after the window is closed, and Xlib then ends the
// program with BadWindow. Steps of 4 ms keep an idle editor near 1 % of a core
// and answer an event well within a frame.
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

// ---------------------------------------------------------------------------
// The offscreen script's pauses and its end.

// Whether the pause at the head still runs: the program idles as it would wait
// for a user (a poll waits IdleWaitMs), and standard error says when the pause
// begins, so that a test may act on the program meanwhile.
static bool Pausing()
{
    const int64_t now = MonotonicMs();
    if (PauseEnd < 0) {
        PauseEnd = now + Front().value;
        fprintf(stderr, "Key script: pause of %d ms\n", static_cast<int>(Front().value));
        fflush(stderr);
    }
    if (now < PauseEnd) {
        SleepMs(static_cast<int32_t>(IdleWaitMs));
        return true;
    }
    PauseEnd = -1;
    Pop();
    return false;
}

// Counts one poll that found no key: whether the polls without input have gone
// on too long for the script to be still in use.
static bool ScriptExhausted()
{
    if (ScreenShowsNewPicture())
        EmptyPolls = 0;
    if (EmptyPolls++ == 0)
        EmptySince = MonotonicMs();
    if (EmptyPolls >= MaxEmptyPolls)
        return true;
    return EmptyPolls >= SlowEmptyPolls && MonotonicMs() - EmptySince >= MaxEmptyPollMs;
}

static bool ScriptKeyWaiting()
{
    for (TakeShiftChanges(); PauseAtHead(); TakeShiftChanges())
        if (Pausing())
            return false;
    if (FrontIs(EVENT_KEY)) {
        EmptyPolls = 0;
        return true;
    }
    if (!ScriptExhausted())
        return false;
    if (QueueEmpty())
        PlatformFatal("offscreen input script is empty: polling for a key");
    PlatformFatal("offscreen input script: polling for a key while a mouse state waits unread");
    return false;
}

// A blocking read takes the mouse states and shift changes before the next key
// (and sits out the script's pauses); true when a key is at the head then.
static bool TakeEventsBeforeKey()
{
    while (!QueueEmpty() && !FrontIs(EVENT_KEY)) {
        ActOnTermination();
        if (PauseAtHead())
            Pausing();
        else
            TakeEvent();
    }
    return !QueueEmpty();
}

// ---------------------------------------------------------------------------
// The keyboard.

bool KeyWaiting()
{
    ActOnTermination();
    if (OffscreenMode())
        return ScriptKeyWaiting();
    if (!WindowIsOpen())
        return KeyAtHead();
    PumpEvents();
    if (!KeyAtHead()) {
        WaitForEvent(IdleWaitMs);
        PumpEvents();
    }
    return KeyAtHead();
}

bool KeyPending()
{
    ActOnTermination();
    if (!OffscreenMode() && WindowIsOpen())
        PumpEvents();
    return KeyAtHead();
}

uint16_t ReadKey()
{
    if (OffscreenMode()) {
        if (!TakeEventsBeforeKey())
            PlatformFatal("offscreen input script is empty: waiting for a key");
        return TakeKey();
    }
    if (!WindowIsOpen() && !TakeEventsBeforeKey())
        PlatformFatal("waiting for a key with no graphics window open");
    for (PumpEvents(); !TakeEventsBeforeKey(); PumpEvents()) {
        ActOnTermination();
        WaitForEvent(BlockingWaitMs);
    }
    return TakeKey();
}

uint16_t KeyShiftState()
{
    return LastKeyShift;
}

uint16_t ShiftState()
{
    if (OffscreenMode()) {
        TakeShiftChanges();
        return ScriptedShift;
    }
    if (WindowIsOpen())
        PumpEvents();
    return ShiftBits(static_cast<uint16_t>(SDL_GetModState()));
}

// ---------------------------------------------------------------------------
// The mouse driver.

// The window's pointer position in logical pixels of the mode.
static void ReadWindowPointer()
{
    int wx = 0, wy = 0;
    SDL_GetMouseState(&wx, &wy);
    float lx = 0, ly = 0;
    SDL_RenderWindowToLogical(TheRenderer(), wx, wy, &lx, &ly);
    PointerX = LiveX = static_cast<int16_t>(lx);
    PointerY = LiveY = static_cast<int16_t>(ly);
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
        PointerFocused = SDL_GetMouseFocus() == TheWindow();
        KeyMods = static_cast<uint16_t>(SDL_GetModState());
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
    const bool window = !OffscreenMode() && WindowIsOpen();
    if (window) {
        PumpEvents();
        PointerFocused = SDL_GetMouseFocus() == TheWindow();
    }
    TakeShiftChanges();
    if (MouseAtHead()) {
        TakeEvent();
    } else {
        PointerWheel = 0;
        if (window) {
            PointerX = LiveX;
            PointerY = LiveY;
        }
    }
    if (x)
        *x = Clamp16(PointerX, Limits.x0, Limits.x1);
    if (y)
        *y = Clamp16(PointerY, Limits.y0, Limits.y1);
    if (buttons)
        *buttons = PointerButtons;
}

int16_t MouseWheelStep()
{
    return PointerWheel;
}

uint16_t MouseShiftState()
{
    return PointerShift;
}

// As at the last read, so that the place read and the window's focus belong to
// one moment (a pointer coming back in is not seen at the place it left from).
bool MouseInWindow()
{
    const bool inWindow = OffscreenMode() || (WindowIsOpen() && PointerFocused);
    return inWindow && PointerX >= 0 && PointerX <= GetMaxX() && PointerY >= 0 && PointerY <= GetMaxY();
}

void MouseMove(int16_t x, int16_t y)
{
    PointerX = LiveX = Clamp16(x, Limits.x0, Limits.x1);
    PointerY = LiveY = Clamp16(y, Limits.y0, Limits.y1);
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

// ---------------------------------------------------------------------------
// The offscreen script.

void ScriptKey(uint16_t key)
{
    Push({EVENT_KEY, key, ScriptShift, 0, 0, 0, 0});
}

void ScriptMouse(int16_t x, int16_t y, int16_t buttons)
{
    Push({EVENT_MOUSE, 0, ScriptShift, x, y, buttons, 0});
}

void ScriptWheel(int16_t x, int16_t y, int16_t steps)
{
    for (int32_t i = 0; i < (steps < 0 ? -steps : steps); i++)
        Push({EVENT_WHEEL, 0, ScriptShift, x, y, 0, steps < 0 ? -1 : 1});
}

void ScriptPause(int32_t msec)
{
    if (msec > 0)
        Push({EVENT_PAUSE, 0, 0, 0, 0, 0, msec});
    EmptyPolls = 0;
}

void ScriptShiftState(uint16_t state)
{
    ScriptedShift = state;
    ScriptShift = state;
}

void ScriptShiftChange(uint16_t state)
{
    ScriptShift = state;
    Push({EVENT_SHIFT, 0, state, 0, 0, 0, 0});
}

void ScriptMousePresent(bool present)
{
    ScriptedMouse = present;
}

void ClearScript()
{
    Queue.clear();
    QueueHead = 0;
    QueuedKeys = 0;
    EmptyPolls = 0;
    PauseEnd = -1;
    ScriptedShift = 0;
    ScriptShift = 0;
    LastKeyShift = 0;
    ScriptedMouse = false;
    PointerX = 0;
    PointerY = 0;
    PointerButtons = 0;
    PointerShift = 0;
    PointerWheel = 0;
    Limits = NoMouseLimits;
    ShowCount = -1;
}

int32_t ScriptEventsLeft()
{
    return static_cast<int32_t>(Queue.size() - QueueHead);
}

int32_t MouseShowCount()
{
    return ShowCount;
}
