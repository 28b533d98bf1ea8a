// KRO_KEYSCRIPT: a file of scripted keys, mouse states, pauses and shift states
// for offscreen runs of the program, read into the input script. Blank lines
// and lines starting with "#" are skipped.
#include "platform/keyscript.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"
#include "platform/input.h"
#include "platform/system.h"

static bool Loaded = false;

[[noreturn]] static void BadLine(const char* path, int32_t number, const char* line)
{
    char message[300];
    snprintf(message, sizeof message, "key script \"%s\", line %d: not a key or a mouse state: %.120s", path,
             number, line);
    PlatformFatal(message);
}

static bool IsBlank(const char* line)
{
    line += strspn(line, " \t\r\n");
    return *line == '\0' || *line == '#';
}

// "m x y buttons": a mouse state.
static bool ParseMouse(const char* line)
{
    int x = 0, y = 0, buttons = 0;
    char rest = 0;
    if (sscanf(line, " m %d %d %d %c", &x, &y, &buttons, &rest) != 3)
        return false;
    ScriptMouse(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(buttons));
    ScriptMousePresent(true);
    return true;
}

// "p msec": a pause.
static bool ParsePause(const char* line)
{
    int msec = 0;
    char rest = 0;
    if (sscanf(line, " p %d %c", &msec, &rest) != 1 || msec <= 0)
        return false;
    ScriptPause(msec);
    return true;
}

// "s HEX": the shift state from here on (Shift, Ctrl, Alt as the BIOS flags:
// 1 right Shift, 2 left Shift, 4 Ctrl, 8 Alt).
static bool ParseShift(const char* line)
{
    unsigned int state = 0;
    char rest = 0;
    if (sscanf(line, " s %x %c", &state, &rest) != 1 || state > 0xFFFF)
        return false;
    ScriptShiftChange(static_cast<uint16_t>(state));
    return true;
}

// A key code: up to four hex digits, with or without "0x".
static bool ParseKey(const char* line)
{
    char* end = nullptr;
    const unsigned long key = strtoul(line, &end, 16);
    if (end == line || key > 0xFFFF)
        return false;
    if (!IsBlank(end))
        return false;
    ScriptKey(static_cast<uint16_t>(key));
    return true;
}

void LoadKeyScript()
{
    const char* path = getenv("KRO_KEYSCRIPT");
    if (Loaded || !OffscreenMode() || path == nullptr || *path == '\0')
        return;
    Loaded = true;
    FILE* file = OpenFile(path, "r");
    if (file == nullptr) {
        char message[300];
        snprintf(message, sizeof message, "key script \"%s\" cannot be opened", path);
        PlatformFatal(message);
    }
    char line[256];
    int32_t number = 0;
    while (fgets(line, sizeof line, file) != nullptr) {
        number++;
        if (IsBlank(line))
            continue;
        if (!ParseMouse(line) && !ParsePause(line) && !ParseShift(line) && !ParseKey(line)) {
            fclose(file);
            BadLine(path, number, line);
        }
    }
    fclose(file);
}
