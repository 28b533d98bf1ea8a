// The game a level is made for and the vocabulary each target knows.
#include "target.h"

#include <cctype>
#include <cstring>

GameTarget Target = TARGET_VANILLA;
GameTarget OptionTarget = TARGET_VANILLA;

struct TargetInfo {
    const char* name;
    const char* title;
    int16_t complevel;
    uint16_t linedefflags;  // 0x200 PassThru (Boom), 0x1000/0x2000 (MBF21)
    uint16_t thingflags;    // 0x20/0x40 not in deathmatch/coop (Boom), 0x80 friendly (MBF)
    uint16_t sectorbits;    // the Boom bits above the Doom type, 0x1000/0x2000 (MBF21)
};

static constexpr TargetInfo Targets[TargetCount] = {
    {"vanilla", "vanilla", 2, 0x01FF, 0x001F, 0x0000},
    {"boom", "Boom", 9, 0x03FF, 0x007F, 0x03E0},
    {"mbf", "MBF", 11, 0x03FF, 0x00FF, 0x03E0},
    {"mbf21", "MBF21", 21, 0x33FF, 0x00FF, 0x33E0},
};

static const TargetInfo& Info(GameTarget target)
{
    return Targets[target];
}

const char* TargetName(GameTarget target)
{
    return Info(target).name;
}

const char* TargetTitle(GameTarget target)
{
    return Info(target).title;
}

bool ParseTarget(const char* text, size_t length, GameTarget* target)
{
    for (int16_t n = 0; n < TargetCount; n++) {
        const char* name = Targets[n].name;
        if (strlen(name) != length)
            continue;
        size_t i = 0;
        while (i < length && tolower(static_cast<unsigned char>(text[i])) == name[i])
            i++;
        if (i == length) {
            *target = static_cast<GameTarget>(n);
            return true;
        }
    }
    return false;
}

int16_t TargetComplevel(GameTarget target)
{
    return Info(target).complevel;
}

// Boom's generalized linedef types: crushers, stairs, lifts, locked doors,
// doors, ceilings and floors, 0x2F80 up to the largest type number.
constexpr int16_t FirstGeneralizedType = 0x2F80;

bool TargetKnowsLineDefType(int16_t type)
{
    if (type < 0)
        return false;
    if (Target == TARGET_VANILLA)
        return type <= 141 && type != 78 && type != 85;
    if (type <= 269 || type >= FirstGeneralizedType)
        return true;
    if (type == 271 || type == 272)
        return Target >= TARGET_MBF;
    return Target == TARGET_MBF21 && type >= 1024 && type <= 1026;
}

// The Doom sector types 0-17 but the unused 6 and 15.
static bool IsGameSectorType(int16_t type)
{
    return type >= 0 && type <= 17 && type != 6 && type != 15;
}

// With Boom's bits set, bits 0-4 still give the lights and the door timers;
// the Doom types of damage and secret are read only from a value below 32.
static bool IsLightOrTimerType(int16_t type)
{
    constexpr int16_t Types[] = {0, 1, 2, 3, 4, 8, 10, 12, 13, 14, 17};
    for (int16_t known : Types)
        if (type == known)
            return true;
    return false;
}

bool TargetKnowsSectorType(int16_t type)
{
    if (Target == TARGET_VANILLA || (type >= 0 && type < 32))
        return IsGameSectorType(type);
    const auto bits = static_cast<uint16_t>(type);
    if ((bits & ~(Info(Target).sectorbits | 0x001F)) != 0)
        return false;
    return IsLightOrTimerType(static_cast<int16_t>(bits & 0x001F));
}

uint16_t TargetLineDefFlags()
{
    return Info(Target).linedefflags;
}

uint16_t TargetThingFlags()
{
    return Info(Target).thingflags;
}
