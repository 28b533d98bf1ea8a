// The key translation table: for each SDL scan code the PC scan code and the
// characters it gives plain, with Shift, with Ctrl and with Alt (US layout);
// the user's layout chooses the letters and the typed characters.
#include "platform/keymap.h"

#include <SDL_scancode.h>

#include <array>

#include "platform/cp437.h"
#include "platform/input.h"

static constexpr int16_t NO_KEY = -1;  // the combination gives no key

// Letters swap plain and Shift under Caps Lock, keypad keys under Num Lock.
enum KeyKind : uint8_t { KEY_NONE, KEY_PLAIN, KEY_LETTER, KEY_KEYPAD };

struct KeyEntry {
    KeyKind kind;
    uint8_t scan;
    int16_t plain, shift, ctrl, alt;
};

static constexpr KeyEntry Letter(uint8_t scan, char lower)
{
    return {KEY_LETTER, scan, lower, static_cast<int16_t>(lower - 'a' + 'A'), static_cast<int16_t>(lower - 'a' + 1), 0};
}

static constexpr KeyEntry Symbol(uint8_t scan, int16_t plain, int16_t shift, int16_t ctrl, int16_t alt)
{
    return {KEY_PLAIN, scan, plain, shift, ctrl, alt};
}

// Function and cursor keys: the scan code with character 0.
static constexpr KeyEntry Extended(uint8_t scan)
{
    return {KEY_PLAIN, scan, 0, 0, 0, 0};
}

// A keypad key: a cursor key, or with Num Lock its character.
static constexpr KeyEntry Keypad(uint8_t scan, char withNumLock)
{
    return {KEY_KEYPAD, scan, 0, withNumLock, 0, 0};
}

static constexpr void AddLetters(std::array<KeyEntry, SDL_NUM_SCANCODES>& map)
{
    constexpr uint8_t LetterScans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                         0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                         0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    for (int32_t i = 0; i < 26; i++)
        map[SDL_SCANCODE_A + i] = Letter(LetterScans[i], static_cast<char>('a' + i));
}

// The digit row: 1 to 9 then 0. Ctrl gives a key only on 2 (NUL) and 6 (RS).
static constexpr void AddDigits(std::array<KeyEntry, SDL_NUM_SCANCODES>& map)
{
    constexpr char Digits[10] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0'};
    constexpr char Shifted[10] = {'!', '@', '#', '$', '%', '^', '&', '*', '(', ')'};
    for (int32_t i = 0; i < 10; i++) {
        const int16_t ctrl = Digits[i] == '2' ? 0x00 : Digits[i] == '6' ? 0x1E : NO_KEY;
        map[SDL_SCANCODE_1 + i] = Symbol(static_cast<uint8_t>(0x02 + i), Digits[i], Shifted[i], ctrl, 0);
    }
}

static constexpr void AddPunctuation(std::array<KeyEntry, SDL_NUM_SCANCODES>& map)
{
    map[SDL_SCANCODE_MINUS] = Symbol(0x0C, '-', '_', 0x1F, NO_KEY);
    map[SDL_SCANCODE_EQUALS] = Symbol(0x0D, '=', '+', NO_KEY, NO_KEY);
    map[SDL_SCANCODE_LEFTBRACKET] = Symbol(0x1A, '[', '{', 0x1B, NO_KEY);
    map[SDL_SCANCODE_RIGHTBRACKET] = Symbol(0x1B, ']', '}', 0x1D, NO_KEY);
    map[SDL_SCANCODE_BACKSLASH] = Symbol(0x2B, '\\', '|', 0x1C, NO_KEY);
    map[SDL_SCANCODE_NONUSBACKSLASH] = Symbol(0x56, '\\', '|', 0x1C, NO_KEY);
    map[SDL_SCANCODE_SEMICOLON] = Symbol(0x27, ';', ':', NO_KEY, NO_KEY);
    map[SDL_SCANCODE_APOSTROPHE] = Symbol(0x28, '\'', '"', NO_KEY, NO_KEY);
    map[SDL_SCANCODE_GRAVE] = Symbol(0x29, '`', '~', NO_KEY, NO_KEY);
    map[SDL_SCANCODE_COMMA] = Symbol(0x33, ',', '<', NO_KEY, NO_KEY);
    map[SDL_SCANCODE_PERIOD] = Symbol(0x34, '.', '>', NO_KEY, NO_KEY);
    map[SDL_SCANCODE_SLASH] = Symbol(0x35, '/', '?', NO_KEY, NO_KEY);
    map[SDL_SCANCODE_SPACE] = Symbol(0x39, ' ', ' ', ' ', ' ');
}

static constexpr void AddControlKeys(std::array<KeyEntry, SDL_NUM_SCANCODES>& map)
{
    map[SDL_SCANCODE_ESCAPE] = Symbol(0x01, 0x1B, 0x1B, 0x1B, NO_KEY);
    map[SDL_SCANCODE_BACKSPACE] = Symbol(0x0E, 0x08, 0x08, 0x7F, NO_KEY);
    map[SDL_SCANCODE_TAB] = Symbol(0x0F, 0x09, 0x00, NO_KEY, NO_KEY);
    map[SDL_SCANCODE_RETURN] = Symbol(0x1C, 0x0D, 0x0D, 0x0A, NO_KEY);
    map[SDL_SCANCODE_KP_ENTER] = Symbol(0x1C, 0x0D, 0x0D, 0x0A, NO_KEY);
}

// F1 to F10 (3Bh to 44h), F11 and F12, and the grey cursor keys.
static constexpr void AddFunctionAndCursorKeys(std::array<KeyEntry, SDL_NUM_SCANCODES>& map)
{
    for (int32_t i = 0; i < 10; i++)
        map[SDL_SCANCODE_F1 + i] = Extended(static_cast<uint8_t>(0x3B + i));
    map[SDL_SCANCODE_F11] = Extended(0x85);
    map[SDL_SCANCODE_F12] = Extended(0x86);
    map[SDL_SCANCODE_UP] = Extended(0x48);
    map[SDL_SCANCODE_DOWN] = Extended(0x50);
    map[SDL_SCANCODE_LEFT] = Extended(0x4B);
    map[SDL_SCANCODE_RIGHT] = Extended(0x4D);
    map[SDL_SCANCODE_HOME] = Extended(0x47);
    map[SDL_SCANCODE_END] = Extended(0x4F);
    map[SDL_SCANCODE_PAGEUP] = Extended(0x49);
    map[SDL_SCANCODE_PAGEDOWN] = Extended(0x51);
    map[SDL_SCANCODE_INSERT] = Extended(0x52);
    map[SDL_SCANCODE_DELETE] = Extended(0x53);
}

static constexpr void AddKeypad(std::array<KeyEntry, SDL_NUM_SCANCODES>& map)
{
    map[SDL_SCANCODE_KP_7] = Keypad(0x47, '7');
    map[SDL_SCANCODE_KP_8] = Keypad(0x48, '8');
    map[SDL_SCANCODE_KP_9] = Keypad(0x49, '9');
    map[SDL_SCANCODE_KP_4] = Keypad(0x4B, '4');
    map[SDL_SCANCODE_KP_5] = Keypad(0x4C, '5');
    map[SDL_SCANCODE_KP_6] = Keypad(0x4D, '6');
    map[SDL_SCANCODE_KP_1] = Keypad(0x4F, '1');
    map[SDL_SCANCODE_KP_2] = Keypad(0x50, '2');
    map[SDL_SCANCODE_KP_3] = Keypad(0x51, '3');
    map[SDL_SCANCODE_KP_0] = Keypad(0x52, '0');
    map[SDL_SCANCODE_KP_PERIOD] = Keypad(0x53, '.');
    map[SDL_SCANCODE_KP_MINUS] = Symbol(0x4A, '-', '-', NO_KEY, NO_KEY);
    map[SDL_SCANCODE_KP_PLUS] = Symbol(0x4E, '+', '+', NO_KEY, NO_KEY);
    map[SDL_SCANCODE_KP_MULTIPLY] = Symbol(0x37, '*', '*', NO_KEY, NO_KEY);
    map[SDL_SCANCODE_KP_DIVIDE] = Symbol(0x35, '/', '/', NO_KEY, NO_KEY);
}

static constexpr std::array<KeyEntry, SDL_NUM_SCANCODES> BuildKeyMap()
{
    std::array<KeyEntry, SDL_NUM_SCANCODES> map{};
    AddLetters(map);
    AddDigits(map);
    AddPunctuation(map);
    AddControlKeys(map);
    AddFunctionAndCursorKeys(map);
    AddKeypad(map);
    return map;
}

static constexpr std::array<KeyEntry, SDL_NUM_SCANCODES> KeyMap = BuildKeyMap();

// The character of a press: Alt first, then Ctrl, then Shift inverted by the
// key's lock.
static int16_t CharacterOf(const KeyEntry& entry, uint16_t shiftState)
{
    if (shiftState & SHIFT_ALT)
        return entry.alt;
    if (shiftState & SHIFT_CTRL)
        return entry.ctrl;
    bool shifted = (shiftState & (SHIFT_LEFT | SHIFT_RIGHT)) != 0;
    if ((entry.kind == KEY_LETTER && (shiftState & SHIFT_CAPS_LOCK)) ||
        (entry.kind == KEY_KEYPAD && (shiftState & SHIFT_NUM_LOCK)))
        shifted = !shifted;
    return shifted ? entry.shift : entry.plain;
}

// The table's entry for a press: the letter's key when the layout puts a letter there.
static const KeyEntry* EntryOf(int32_t sdlScancode, char layoutLetter)
{
    if (layoutLetter >= 'a' && layoutLetter <= 'z')
        return &KeyMap[static_cast<size_t>(SDL_SCANCODE_A + (layoutLetter - 'a'))];
    if (sdlScancode < 0 || sdlScancode >= SDL_NUM_SCANCODES)
        return nullptr;
    return &KeyMap[static_cast<size_t>(sdlScancode)];
}

bool TranslateKey(int32_t sdlScancode, char layoutLetter, uint16_t shiftState, uint16_t* key)
{
    const KeyEntry* entry = EntryOf(sdlScancode, layoutLetter);
    const int16_t character = entry == nullptr || entry->kind == KEY_NONE ? NO_KEY : CharacterOf(*entry, shiftState);
    if (character == NO_KEY)
        return false;
    *key = static_cast<uint16_t>(entry->scan << 8 | static_cast<uint8_t>(character));
    return true;
}

bool TypesCharacter(uint16_t key, uint16_t shiftState)
{
    const uint8_t character = static_cast<uint8_t>(key & 0xFF);
    return (shiftState & (SHIFT_CTRL | SHIFT_ALT)) == 0 && character >= 0x20 && character <= 0x7E;
}

// The code point at the start of UTF-8 text and the length of its sequence; a
// malformed sequence gives 0 and a length of 1.
static uint32_t CodePointAt(const uint8_t* s, int32_t* length)
{
    *length = 1;
    if (s[0] < 0x80)
        return s[0];
    const int32_t size = s[0] >= 0xF8 ? 0 : s[0] >= 0xF0 ? 4 : s[0] >= 0xE0 ? 3 : s[0] >= 0xC0 ? 2 : 0;
    if (size == 0)
        return 0;
    uint32_t codepoint = s[0] & (0x7Fu >> size);
    for (int32_t i = 1; i < size; i++) {
        if ((s[i] & 0xC0) != 0x80)
            return 0;
        codepoint = codepoint << 6 | (s[i] & 0x3Fu);
    }
    *length = size;
    return codepoint;
}

bool NextTextCharacter(const char** utf8, uint8_t* character)
{
    const auto* s = reinterpret_cast<const uint8_t*>(*utf8);
    if (s[0] == 0)
        return false;
    int32_t length = 1;
    *character = UnicodeToCp437(CodePointAt(s, &length));
    *utf8 += length;
    return true;
}
