// The text console: printf-style output converted from code page 437 to UTF-8,
// line input from standard input and the one-key wait (raw on a terminal).
#include "platform/console.h"

#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

// Unicode characters of the code page 437 bytes 7Fh to FFh.
static constexpr uint16_t Cp437High[129] = {
    0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5,
    0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4,
    0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB,
    0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7,
    0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB,
    0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
    0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B,
    0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E,
    0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C,
    0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553,
    0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590,
    0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5,
    0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5,
    0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7,
    0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0,
    0x00A0,
};

// Appends the UTF-8 form of a code page 437 byte of 7Fh or more (all in the
// Basic Multilingual Plane, so two or three bytes).
static void AppendUtf8(std::string& out, uint8_t byte)
{
    const uint16_t code = Cp437High[byte - 0x7F];
    if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (code & 0x3F));
}

void WriteCp437(FILE* file, const char* text, size_t len)
{
    std::string out;
    out.reserve(len + len / 4);
    for (size_t i = 0; i < len; i++) {
        const uint8_t byte = static_cast<uint8_t>(text[i]);
        if (byte < 0x7F)
            out += static_cast<char>(byte);
        else
            AppendUtf8(out, byte);
    }
    fwrite(out.data(), 1, out.size(), file);
}

void VFilePrintf(FILE* file, const char* fmt, va_list args)
{
    char small[1024];
    va_list again;
    va_copy(again, args);
    const int n = vsnprintf(small, sizeof small, fmt, args);
    if (n < 0) {
        va_end(again);
        return;
    }
    if (static_cast<size_t>(n) < sizeof small) {
        WriteCp437(file, small, static_cast<size_t>(n));
    } else {
        std::vector<char> big(static_cast<size_t>(n) + 1);
        vsnprintf(big.data(), big.size(), fmt, again);
        WriteCp437(file, big.data(), static_cast<size_t>(n));
    }
    va_end(again);
}

void FilePrintf(FILE* file, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    VFilePrintf(file, fmt, args);
    va_end(args);
}

void ConPrintf(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    VFilePrintf(stdout, fmt, args);
    va_end(args);
}

bool ReadLine(char* buf, size_t size, bool* tooLong)
{
    fflush(stdout);
    // Keep at most `size` characters: one more than fits, so that a line that
    // fits once the carriage return before its line feed is dropped is told apart.
    std::string line;
    bool overflow = false;
    bool sawAny = false;
    bool endedByFeed = false;
    int c;
    while ((c = getc(stdin)) != EOF) {
        sawAny = true;
        if (c == '\n') {
            endedByFeed = true;
            break;
        }
        if (line.size() < size)
            line += static_cast<char>(c);
        else
            overflow = true;
    }
    if (!sawAny)
        return false;
    if (endedByFeed && !overflow && !line.empty() && line.back() == '\r')
        line.pop_back();
    const bool longLine = overflow || size == 0 || line.size() > size - 1;
    if (tooLong)
        *tooLong = longLine;
    if (size == 0)
        return true;
    if (longLine)
        line.clear();
    line.copy(buf, line.size());
    buf[line.size()] = '\0';
    return true;
}

// One byte from a terminal with line editing and echo switched off meanwhile.
static int ReadRawKey()
{
    termios saved;
    if (tcgetattr(STDIN_FILENO, &saved) != 0)
        return getc(stdin);
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    const int c = getc(stdin);
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return c;
}

int WaitForKey()
{
    fflush(stdout);
    if (isatty(STDIN_FILENO))
        return ReadRawKey();
    return getc(stdin);
}
