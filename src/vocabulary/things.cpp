// The thing type table and the lookups over it, the angle names and the
// appearance flag names.
#include "things.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "kro.h"
#include "target.h"

// One row per thing type: FindThing locates it, and the thing colour, name and radius functions
// each return a field from it or a fallback of their own. The rows are aggregates filled by
// position, so a new field has to go after the existing ones or every row shifts.
struct ThingInfo {
    int16_t type;
    const char* name;
    // Both colours are plain numbers from 0 to 15. GetThingColour picks one of the two at each
    // call, so both must be filled in even where they are equal, as for the player starts (2, 2).
    int16_t colour;   // normal colour set
    int16_t colour2;  // alternate colour set
    int16_t radius;
    // Rows that list just five values get TARGET_VANILLA here. FindThing compares this field with
    // Target by enum order, so the targets must stay declared from the oldest to the newest.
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
// Catches a row lost or added by accident; the number has to change together with the table.
static_assert(std::size(ThingTable) == 116);
// The binary search in FindThing gives wrong answers on an unsorted table, so a misplaced row
// stops the build. Two rows with the same type would still pass this check, and the search would
// reach just the first of them; types have to be kept unique by hand.
static_assert(std::is_sorted(std::begin(ThingTable), std::end(ThingTable),
                             [](const ThingInfo& a, const ThingInfo& b) { return a.type < b.type; }));

// Pairs a facing in degrees with its compass name; GetAngleName matches the angle exactly.
struct AngleName {
    int16_t angle;
    const char* name;
};

// Degrees run counterclockwise from east, so 90 is north and 270 is south.
static constexpr AngleName AngleNames[] = {
    {0, "East"}, {45, "NorthEast"}, {90, "North"}, {135, "NorthWest"},
    {180, "West"}, {225, "SouthWest"}, {270, "South"}, {315, "SouthEast"},
};

// The appearance flag names, bit 0 first.
static constexpr const char* WhenNames[] = {"D12 ", "D3 ", "D45 ", "Deaf ", "Multi "};

// The longest text is 16 characters, "<UNKNOWN -32768>", which fits with its terminator. Because
// the buffer is shared, two unknown names used in a single print call would both show the later
// one; copy the first to keep it.
static char UnknownThingName[20];
// All five names together take 4 + 3 + 4 + 5 + 6 = 22 characters, which leaves room for a few
// more. It is separate from UnknownThingName, so a thing's name and its flags can be shown
// together.
static char WhenName[40];

// The table row of `type` when the Target knows it, or none.
static const ThingInfo* FindThing(int16_t type)
{
    // Yields the first row whose type is not below the wanted one, which need not be a match: 70
    // lands on the row of 71, and 6000 lands on the end of the table.
    const ThingInfo* row = std::lower_bound(
        std::begin(ThingTable), std::end(ThingTable), type,
        [](const ThingInfo& info, int16_t t) { return info.type < t; });
    // The end test must come first, since there is no row to read there. The last test hides types
    // newer than the Target: with Boom, 888 is found but its TARGET_MBF is greater than
    // TARGET_BOOM, so it counts as unknown.
    if (row == std::end(ThingTable) || row->type != type || row->since > Target)
        return nullptr;
    return row;
}

// Answers from the name table alone. Type 70 is therefore not known here although GetThingSprite
// has a row for it.
bool IsTargetThingType(int16_t type)
{
    return FindThing(type) != nullptr;
}

// Type 9 gives 12 in the normal set and 4 in the alternate one. A type newer than the Target gets
// the fallback too, so the answer can change when Target does.
int16_t GetThingColour(int16_t type)
{
    const ThingInfo* row = FindThing(type);
    if (row == nullptr)
        return 15;
    // Colour2 is read at each call and nothing is cached, so a switch of colour set takes effect
    // with the next lookup.
    return Colour2 ? row->colour2 : row->colour;
}

// The result may point into the table or into the shared buffer, so callers must neither free it
// nor rely on it staying the same after a later call.
const char* GetThingName(int16_t type)
{
    const ThingInfo* row = FindThing(type);
    if (row != nullptr)
        return row->name;
    // Pads to four digits, so 70 becomes "<UNKNOWN 0070>"; a longer number is printed whole.
    snprintf(UnknownThingName, sizeof(UnknownThingName), "<UNKNOWN %04d>", type);
    return UnknownThingName;
}

// An unknown type still gets a usable size, so callers need no check of their own before drawing.
int16_t GetThingRadius(int16_t type)
{
    const ThingInfo* row = FindThing(type);
    return row == nullptr ? 16 : row->radius;
}

// The angle is not normalised first: 360 and -45 are as illegal as 50, although they point in a
// named direction.
const char* GetAngleName(int16_t angle)
{
    for (const AngleName& entry : AngleNames)
        if (entry.angle == angle)
            return entry.name;
    return "<ILLEGAL ANGLE>";
}

// Bits above 4 are skipped without notice, so the flags that the ports add do not appear. For
// example, 0x2C has bits 2, 3 and 5 set and gives "D45 Deaf ", with the trailing space kept.
const char* GetWhenName(int16_t when)
{
    // strncat appends to what is already there, so without this the names of the previous call
    // would stay in front. It also makes the result an empty string when no named flag is set.
    WhenName[0] = '\0';
    // The index in WhenNames is the bit number, so the order of that array decides which flag gets
    // which name. The bound passed to strncat is the space left after the current text, less one
    // for the terminator it adds.
    for (size_t bit = 0; bit < std::size(WhenNames); bit++)
        if (when & (1 << bit))
            strncat(WhenName, WhenNames[bit], sizeof(WhenName) - strlen(WhenName) - 1);
    return WhenName;
}

// The things the game spawns with a sprite, sorted by type: the sprite and
// frame of the spawn state (full bright where the game lights it so), the
// things hung from the ceiling with their height, the one shadow. The dead
// lost soul (23) is left out: its spawn state ends after a few tics and the
// thing is removed. Doom II's own types 70 and 73-81 are here although the
// name table above does not name them: the game spawns them all the same.
static constexpr ThingSprite SpriteTable[] = {
    {5, "BKEY", 'A', 0, 0},
    {6, "YKEY", 'A', 0, 0},
    {7, "SPID", 'A', 0, 0},
    {8, "BPAK", 'A', 0, 0},
    {9, "SPOS", 'A', 0, 0},
    {10, "PLAY", 'W', 0, 0},
    {12, "PLAY", 'W', 0, 0},
    {13, "RKEY", 'A', 0, 0},
    {15, "PLAY", 'N', 0, 0},
    {16, "CYBR", 'A', 0, 0},
    {17, "CELP", 'A', 0, 0},
    {18, "POSS", 'L', 0, 0},
    {19, "SARG", 'N', 0, 0},
    {20, "TROO", 'M', 0, 0},
    {21, "SARG", 'N', 0, 0},
    {22, "HEAD", 'L', 0, 0},
    {24, "POL5", 'A', 0, 0},
    {25, "POL1", 'A', 0, 0},
    {26, "POL6", 'A', 0, 0},
    {27, "POL4", 'A', 0, 0},
    {28, "POL2", 'A', 0, 0},
    {29, "POL3", 'A', SpriteBright, 0},
    {30, "COL1", 'A', 0, 0},
    {31, "COL2", 'A', 0, 0},
    {32, "COL3", 'A', 0, 0},
    {33, "COL4", 'A', 0, 0},
    {34, "CAND", 'A', SpriteBright, 0},
    {35, "CBRA", 'A', SpriteBright, 0},
    {36, "COL5", 'A', 0, 0},
    {37, "COL6", 'A', 0, 0},
    {38, "RSKU", 'A', 0, 0},
    {39, "YSKU", 'A', 0, 0},
    {40, "BSKU", 'A', 0, 0},
    {41, "CEYE", 'A', SpriteBright, 0},
    {42, "FSKU", 'A', SpriteBright, 0},
    {43, "TRE1", 'A', 0, 0},
    {44, "TBLU", 'A', SpriteBright, 0},
    {45, "TGRN", 'A', SpriteBright, 0},
    {46, "TRED", 'A', SpriteBright, 0},
    {47, "SMIT", 'A', 0, 0},
    {48, "ELEC", 'A', 0, 0},
    {49, "GOR1", 'A', SpriteHangs, 68},
    {50, "GOR2", 'A', SpriteHangs, 84},
    {51, "GOR3", 'A', SpriteHangs, 84},
    {52, "GOR4", 'A', SpriteHangs, 68},
    {53, "GOR5", 'A', SpriteHangs, 52},
    {54, "TRE2", 'A', 0, 0},
    {55, "SMBT", 'A', SpriteBright, 0},
    {56, "SMGT", 'A', SpriteBright, 0},
    {57, "SMRT", 'A', SpriteBright, 0},
    {58, "SARG", 'A', SpriteShadow, 0},
    {59, "GOR2", 'A', SpriteHangs, 84},
    {60, "GOR4", 'A', SpriteHangs, 68},
    {61, "GOR3", 'A', SpriteHangs, 52},
    {62, "GOR5", 'A', SpriteHangs, 52},
    {63, "GOR1", 'A', SpriteHangs, 68},
    {64, "VILE", 'A', 0, 0},
    {65, "CPOS", 'A', 0, 0},
    {66, "SKEL", 'A', 0, 0},
    {67, "FATT", 'A', 0, 0},
    {68, "BSPI", 'A', 0, 0},
    {69, "BOS2", 'A', 0, 0},
    {70, "FCAN", 'A', SpriteBright, 0},
    {71, "PAIN", 'A', 0, 0},
    {72, "KEEN", 'A', SpriteHangs, 72},
    {73, "HDB1", 'A', SpriteHangs, 88},
    {74, "HDB2", 'A', SpriteHangs, 88},
    {75, "HDB3", 'A', SpriteHangs, 64},
    {76, "HDB4", 'A', SpriteHangs, 64},
    {77, "HDB5", 'A', SpriteHangs, 64},
    {78, "HDB6", 'A', SpriteHangs, 64},
    {79, "POB1", 'A', 0, 0},
    {80, "POB2", 'A', 0, 0},
    {81, "BRS1", 'A', 0, 0},
    {82, "SGN2", 'A', 0, 0},
    {83, "MEGA", 'A', SpriteBright, 0},
    {84, "SSWV", 'A', 0, 0},
    {85, "TLMP", 'A', SpriteBright, 0},
    {86, "TLP2", 'A', SpriteBright, 0},
    {88, "BBRN", 'A', 0, 0},
    {888, "DOGS", 'A', 0, 0, TARGET_MBF},
    {2001, "SHOT", 'A', 0, 0},
    {2002, "MGUN", 'A', 0, 0},
    {2003, "LAUN", 'A', 0, 0},
    {2004, "PLAS", 'A', 0, 0},
    {2005, "CSAW", 'A', 0, 0},
    {2006, "BFUG", 'A', 0, 0},
    {2007, "CLIP", 'A', 0, 0},
    {2008, "SHEL", 'A', 0, 0},
    {2010, "ROCK", 'A', 0, 0},
    {2011, "STIM", 'A', 0, 0},
    {2012, "MEDI", 'A', 0, 0},
    {2013, "SOUL", 'A', SpriteBright, 0},
    {2014, "BON1", 'A', 0, 0},
    {2015, "BON2", 'A', 0, 0},
    {2018, "ARM1", 'A', 0, 0},
    {2019, "ARM2", 'A', 0, 0},
    {2022, "PINV", 'A', SpriteBright, 0},
    {2023, "PSTR", 'A', SpriteBright, 0},
    {2024, "PINS", 'A', SpriteBright, 0},
    {2025, "SUIT", 'A', SpriteBright, 0},
    {2026, "PMAP", 'A', SpriteBright, 0},
    {2028, "COLU", 'A', SpriteBright, 0},
    {2035, "BAR1", 'A', 0, 0},
    {2045, "PVIS", 'A', SpriteBright, 0},
    {2046, "BROK", 'A', 0, 0},
    {2047, "CELL", 'A', 0, 0},
    {2048, "AMMO", 'A', 0, 0},
    {2049, "SBOX", 'A', 0, 0},
    {3001, "TROO", 'A', 0, 0},
    {3002, "SARG", 'A', 0, 0},
    {3003, "BOSS", 'A', 0, 0},
    {3004, "POSS", 'A', 0, 0},
    {3005, "HEAD", 'A', 0, 0},
    {3006, "SKUL", 'A', SpriteBright, 0},
};
// GetThingSprite searches this table by halves as well and needs the same ascending order. There
// is no row count to maintain here, unlike for ThingTable.
static_assert(std::is_sorted(std::begin(SpriteTable), std::end(SpriteTable),
                             [](const ThingSprite& a, const ThingSprite& b) { return a.type < b.type; }));

// Independent of FindThing: a type can be named without having a sprite (1, 23, 87) or have a
// sprite without being named (70, 73 to 81). Callers have to handle null even for types that
// IsTargetThingType accepts.
const ThingSprite* GetThingSprite(int16_t type)
{
    const ThingSprite* row = std::lower_bound(
        std::begin(SpriteTable), std::end(SpriteTable), type,
        [](const ThingSprite& info, int16_t t) { return info.type < t; });
    // Same order of tests as in FindThing: the end of the table, then an exact match, then the
    // Target. The helper dog's row is thus returned for MBF and MBF21 but not for Boom or vanilla.
    if (row == std::end(SpriteTable) || row->type != type || row->since > Target)
        return nullptr;
    // Points into the constant table, so it stays valid for the whole run and is not to be freed.
    // The Target was checked just for this call; look the type up again after Target changes.
    return row;
}
