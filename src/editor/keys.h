// The BIOS key codes the editor, the widgets and the tests share: scan code in the
// high byte, character in the low byte (0 for function, cursor and Alt keys).
#pragma once
#include <cstdint>

// Characters (the low byte of a key code).
constexpr uint8_t CHAR_BACKSPACE = 0x08;
constexpr uint8_t CHAR_TAB = 0x09;
constexpr uint8_t CHAR_ENTER = 0x0D;
constexpr uint8_t CHAR_ESC = 0x1B;

constexpr uint16_t KEY_ESC = 0x011B;
constexpr uint16_t KEY_BACKSPACE = 0x0E08;
constexpr uint16_t KEY_TAB = 0x0F09;
constexpr uint16_t KEY_SHIFT_TAB = 0x0F00;
constexpr uint16_t KEY_ENTER = 0x1C0D;
constexpr uint16_t KEY_SPACE = 0x3920;

// Function keys plain, with Shift, with Ctrl and with Alt.
constexpr uint16_t KEY_F1 = 0x3B00;
constexpr uint16_t KEY_F2 = 0x3C00;
constexpr uint16_t KEY_F3 = 0x3D00;
constexpr uint16_t KEY_F4 = 0x3E00;
constexpr uint16_t KEY_F5 = 0x3F00;
constexpr uint16_t KEY_F6 = 0x4000;
constexpr uint16_t KEY_F7 = 0x4100;
constexpr uint16_t KEY_F8 = 0x4200;
constexpr uint16_t KEY_F9 = 0x4300;
constexpr uint16_t KEY_F10 = 0x4400;
constexpr uint16_t KEY_F11 = 0x8500;
constexpr uint16_t KEY_F12 = 0x8600;
constexpr uint16_t KEY_SHIFT_F1 = 0x5400;  // Shift+F2 to Shift+F10 follow one apart
constexpr uint16_t KEY_SHIFT_F4 = 0x5700;
constexpr uint16_t KEY_SHIFT_F7 = 0x5A00;
constexpr uint16_t KEY_SHIFT_F11 = 0x8700;
constexpr uint16_t KEY_SHIFT_F12 = 0x8800;
constexpr uint16_t KEY_CTRL_F1 = 0x5E00;  // Ctrl+F2 to Ctrl+F10 follow one apart
constexpr uint16_t KEY_ALT_F1 = 0x6800;   // Alt+F2 to Alt+F10 follow one apart

// Cursor keys.
constexpr uint16_t KEY_HOME = 0x4700;
constexpr uint16_t KEY_UP = 0x4800;
constexpr uint16_t KEY_PGUP = 0x4900;
constexpr uint16_t KEY_LEFT = 0x4B00;
constexpr uint16_t KEY_RIGHT = 0x4D00;
constexpr uint16_t KEY_END = 0x4F00;
constexpr uint16_t KEY_DOWN = 0x5000;
constexpr uint16_t KEY_PGDN = 0x5100;
constexpr uint16_t KEY_INS = 0x5200;
constexpr uint16_t KEY_DEL = 0x5300;
constexpr uint16_t KEY_ALT_LEFT = 0x9B00;
constexpr uint16_t KEY_ALT_RIGHT = 0x9D00;

// Ctrl+letter: the letter's scan code with the control character.
constexpr uint16_t KEY_CTRL_C = 0x2E03;
constexpr uint16_t KEY_CTRL_P = 0x1910;
constexpr uint16_t KEY_CTRL_V = 0x2F16;
constexpr uint16_t KEY_CTRL_X = 0x2D18;
constexpr uint16_t KEY_CTRL_Y = 0x1519;
constexpr uint16_t KEY_CTRL_Z = 0x2C1A;

// Alt+letter: the letter's scan code with character 0.
constexpr uint16_t KEY_ALT_C = 0x2E00;
constexpr uint16_t KEY_ALT_E = 0x1200;
constexpr uint16_t KEY_ALT_F = 0x2100;
constexpr uint16_t KEY_ALT_H = 0x2300;
constexpr uint16_t KEY_ALT_I = 0x1700;
constexpr uint16_t KEY_ALT_M = 0x3200;
constexpr uint16_t KEY_ALT_O = 0x1800;
constexpr uint16_t KEY_ALT_S = 0x1F00;

constexpr uint16_t KEY_NOTHING_BEHIND = 0xFFFF;  // a menu line with nothing behind it

constexpr uint8_t ScanOf(uint16_t key)
{
    return static_cast<uint8_t>(key >> 8);
}
