// The text console: printf-style output converted from code page 437 to UTF-8,
// line input from standard input and the one-key wait (raw on a terminal).
#include "platform/console.h"

#include "platform/cp437.h"

#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

// Appends the UTF-8 form of a code page 437 byte of 7Fh or more (all in the
// Basic Multilingual Plane, so two or three bytes).
static void AppendUtf8(std::string& out, uint8_t byte)
{
    const uint16_t code = Cp437ToUnicode(byte);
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

// A key such as an arrow sends Esc and more bytes at once: the rest belongs to
// the same key press, not to the next waits.
static void DropRestOfSequence(termios raw)
{
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 1;  // a tenth of a second for the sequence to arrive
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    char rest[16];
    while (read(STDIN_FILENO, rest, sizeof rest) > 0) {
    }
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
    // Straight from the terminal: in line mode standard input's buffer holds
    // nothing once its line was read, so no byte is taken out of order.
    unsigned char byte = 0;
    const int c = read(STDIN_FILENO, &byte, 1) == 1 ? byte : -1;
    if (c == 0x1B)
        DropRestOfSequence(raw);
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
