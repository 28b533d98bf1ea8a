// The thing type table and the lookups over it, the angle names and the
// appearance flag names.
#include "things.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "kro.h"
#include "target.h"

struct ThingInfo {
    int16_t type;
    const char* name;
    int16_t colour;   // normal colour set
    int16_t colour2;  // alternate colour set
    int16_t radius;
    GameTarget since = TARGET_VANILLA;  // the first target that knows it
};

// Sorted by type, so that lookups can search it by halves.
static constexpr ThingInfo ThingTable[] = {
    {1, "Player 1 Start", 2, 2, 16},
    {2, "Player 2 Start", 2, 2, 16},
    {3, "Player 3 Start", 2, 2, 16},
    {4, "Player 4 Start", 2, 2, 16},
    {5, "Blue KeyCard", 10, 5, 20},
    {6, "Yellow KeyCard", 10, 5, 20},
    {7, "Spider Boss", 12, 12, 128},
    {8, "Backpack", 6, 13, 20},
    {9, "Shotgun Guy", 12, 4, 20},
    {10, "Guts and Bones", 15, 6, 16},
    {11, "DEATHMATCH Start", 2, 10, 16},
    {12, "Guts and Bones 2", 15, 6, 16},
    {13, "Red KeyCard", 10, 5, 20},
    {14, "Teleport exit", 15, 14, 16},
    {15, "Dead Player (Green)", 15, 6, 16},
    {16, "Cyber Demon", 12, 12, 40},
    {17, "Energy Pack", 6, 11, 20},
    {18, "Dead Trooper", 15, 6, 16},
    {19, "Dead Sargeant", 15, 6, 16},
    {20, "Dead Imp", 15, 6, 16},
    {21, "Dead Demon", 15, 6, 16},
    {22, "Dead CacoDemon", 15, 6, 16},
    {23, "Dead Lost Soul", 15, 6, 16},
    {24, "Pool of Blood", 15, 6, 16},
    {25, "Impaled body", 15, 6, 16},
    {26, "Twitching Impaled Body", 15, 6, 16},
    {27, "Pole with Skull", 15, 6, 16},
    {28, "Skewer with Heads", 15, 6, 16},
    {29, "Pile of Skulls", 15, 6, 16},
    {30, "Tall Green Pillar", 15, 6, 16},
    {31, "Short Green Pillar", 15, 6, 16},
    {32, "Tall Red Pillar", 15, 6, 16},
    {33, "Short Red Pillar", 15, 6, 16},
    {34, "Candle", 15, 6, 16},
    {35, "Candelabra", 15, 6, 16},
    {36, "Pillar w/Heart", 15, 6, 16},
    {37, "Red Pillar w/Skull", 15, 6, 16},
    {38, "Red Skull Key", 10, 13, 20},
    {39, "Yellow Skull Key", 10, 13, 20},
    {40, "Blue Skull Key", 10, 13, 20},
    {41, "Eye in Symbol", 15, 6, 16},
    {42, "Skulls in Flames", 15, 6, 16},
    {43, "Grey Tree", 15, 6, 16},
    {44, "Tall Blue Torch", 15, 6, 16},
    {45, "Tall Green Torch", 15, 6, 16},
    {46, "Tall Red Torch", 15, 6, 16},
    {47, "Brown Stub", 15, 6, 16},
    {48, "Technical Column", 15, 6, 16},
    {49, "Swaying Body", 15, 6, 16},
    {50, "Hanging Arms Out", 15, 6, 16},
    {51, "One-legged Body", 15, 6, 16},
    {52, "Hanging Torso", 15, 6, 16},
    {53, "Hanging Leg", 15, 6, 16},
    {54, "Tall Brown Tree", 15, 6, 32},
    {55, "Short Blue Torch", 15, 6, 16},
    {56, "Short Green Torch", 15, 6, 16},
    {57, "Short Red Torch", 15, 6, 16},
    {58, "Spector", 12, 4, 30},
    {59, "Hanging Arms Out 2", 15, 6, 16},
    {60, "Hanging Torso 2", 15, 6, 16},
    {61, "One-legged Body 2", 15, 6, 16},
    {62, "Hanging Leg 2", 15, 6, 16},
    {63, "Swaying Body 2", 15, 6, 16},
    {64, "Arch-Vile", 15, 15, 16},
    {65, "Heavy Weapon Dude", 15, 15, 16},
    {66, "Revenent", 15, 15, 16},
    {67, "Mancubus", 15, 15, 16},
    {68, "Arachnotron", 15, 15, 16},
    {69, "Hell Knight", 15, 15, 16},
    {71, "Pain Elemental", 15, 15, 16},
    {72, "Commander Keen", 15, 15, 16},
    {82, "Double Barrel Shotgun", 15, 15, 16},
    {83, "Mega Sphere", 15, 15, 16},
    {84, "Wolfenstein 3D Soldier", 15, 15, 16},
    {85, "Large Lamp", 15, 15, 16},
    {86, "Medium Lamp", 15, 15, 16},
    {87, "Final Enemy Target", 15, 15, 16},
    {88, "Final Enemy (Vorlaxe)", 15, 15, 16},
    {89, "Final Enemy Shooting Spot", 15, 15, 16},
    {888, "Helper Dog", 12, 4, 12, TARGET_MBF},
    {2001, "Shotgun", 6, 1, 20},
    {2002, "Chaingun", 6, 1, 20},
    {2003, "Rocket Launcher", 6, 9, 20},
    {2004, "Plasma Gun", 6, 9, 20},
    {2005, "Chainsaw", 6, 1, 20},
    {2006, "BFG9000", 6, 9, 20},
    {2007, "Ammo Clip", 6, 3, 20},
    {2008, "Shells", 6, 3, 20},
    {2010, "Rocket", 6, 3, 20},
    {2011, "Stim Pack", 10, 3, 20},
    {2012, "Medical Kit", 10, 11, 20},
    {2013, "Soul Sphere", 10, 13, 20},
    {2014, "Health Potion", 10, 5, 20},
    {2015, "Armour Helmet", 10, 5, 20},
    {2018, "Green Armour", 10, 3, 20},
    {2019, "Blue Armour", 10, 11, 20},
    {2022, "Invulnerability", 10, 13, 20},
    {2023, "Beserk Sphere", 10, 13, 20},
    {2024, "Blur Sphere", 10, 13, 20},
    {2025, "Radiation Suit", 10, 13, 20},
    {2026, "Computer Map", 10, 13, 20},
    {2028, "Small Lamp", 15, 6, 16},
    {2035, "Barrel", 15, 14, 10},
    {2045, "Lite Amp. Goggles", 10, 13, 20},
    {2046, "Box of Rockets", 6, 11, 20},
    {2047, "Energy Cell", 6, 3, 20},
    {2048, "Box of Ammo", 6, 11, 20},
    {2049, "Box of Shells", 6, 11, 20},
    {3001, "Imp", 12, 4, 20},
    {3002, "Demon", 12, 4, 30},
    {3003, "Baron", 12, 12, 24},
    {3004, "Zombieman", 12, 4, 20},
    {3005, "Cacodemon", 12, 12, 31},
    {3006, "Lost Soul", 12, 4, 16},
    {5001, "Point Pusher", 15, 15, 16, TARGET_BOOM},
    {5002, "Point Puller", 15, 15, 16, TARGET_BOOM},
};
static_assert(std::size(ThingTable) == 116);
static_assert(std::is_sorted(std::begin(ThingTable), std::end(ThingTable),
                             [](const ThingInfo& a, const ThingInfo& b) { return a.type < b.type; }));

struct AngleName {
    int16_t angle;
    const char* name;
};

static constexpr AngleName AngleNames[] = {
    {0, "East"}, {45, "NorthEast"}, {90, "North"}, {135, "NorthWest"},
    {180, "West"}, {225, "SouthWest"}, {270, "South"}, {315, "SouthEast"},
};

// The appearance flag names, bit 0 first.
static constexpr const char* WhenNames[] = {"D12 ", "D3 ", "D45 ", "Deaf ", "Multi "};

static char UnknownThingName[20];
static char WhenName[40];

// The table row of `type` when the Target knows it, or none.
static const ThingInfo* FindThing(int16_t type)
{
    const ThingInfo* row = std::lower_bound(
        std::begin(ThingTable), std::end(ThingTable), type,
        [](const ThingInfo& info, int16_t t) { return info.type < t; });
    if (row == std::end(ThingTable) || row->type != type || row->since > Target)
        return nullptr;
    return row;
}

bool IsTargetThingType(int16_t type)
{
    return FindThing(type) != nullptr;
}

int16_t GetThingColour(int16_t type)
{
    const ThingInfo* row = FindThing(type);
    if (row == nullptr)
        return 15;
    return Colour2 ? row->colour2 : row->colour;
}

const char* GetThingName(int16_t type)
{
    const ThingInfo* row = FindThing(type);
    if (row != nullptr)
        return row->name;
    snprintf(UnknownThingName, sizeof(UnknownThingName), "<UNKNOWN %04d>", type);
    return UnknownThingName;
}

int16_t GetThingRadius(int16_t type)
{
    const ThingInfo* row = FindThing(type);
    return row == nullptr ? 16 : row->radius;
}

const char* GetAngleName(int16_t angle)
{
    for (const AngleName& entry : AngleNames)
        if (entry.angle == angle)
            return entry.name;
    return "<ILLEGAL ANGLE>";
}

const char* GetWhenName(int16_t when)
{
    WhenName[0] = '\0';
    for (size_t bit = 0; bit < std::size(WhenNames); bit++)
        if (when & (1 << bit))
            strncat(WhenName, WhenNames[bit], sizeof(WhenName) - strlen(WhenName) - 1);
    return WhenName;
}
