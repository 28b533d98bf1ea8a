// The name tables of object kinds, edit modes, linedef types and flags and
// sector types, and the lookups over them.
#include "names.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "levels.h"

struct LineDefTypeInfo {
    int16_t type;
    const char* name;       // short name
    const char* long_name;
};

// Sorted by type, so that lookups can search it by halves. Type 72 has only a
// long name: its short name is the unknown text.
static constexpr LineDefTypeInfo LineDefTypes[] = {
    {0, "-- Normal", "-- Normal"},
    {1, "DR Door", "DR Open door (closes after 6 seconds)"},
    {2, "W1 Open door (O)", "W1 Open door (stays open)"},
    {3, "W1 Close door", "W1 Close door"},
    {4, "W1 Open door", "W1 Open door (closes after 6 seconds)"},
    {5, "W1 Raise floor?C", "W1 Raise floor to match Ne. ceiling/highest floor ?"},
    {6, "W1 Fast crushing", "W1 Start crushing ceiling (Fast)"},
    {7, "S1 Raise stairs", "S1 Raise stairs (several sectors 0/999)"},
    {8, "W1 Raise stairs", "W1 Raise stairs (several sectors 0/999)"},
    {9, "S1 Lower+neigh.T", "S1 Lower floor, raise Ne. floor & match outer texture"},
    {10, "W1 Lower lift", "W1 Lower lift (rises after 3 seconds)"},
    {11, "S- End level", "S- End level, go to next level"},
    {12, "W1 Lights max. N", "W1 Light level goes to maximum Ne. light level"},
    {13, "W1 Lights on!", "W1 Light level goes to 255"},
    {14, "S1 Raise floor>N", "S1 Raise floor to 64 above Ne. floor"},
    {15, "S1 Raise flr32 T", "S1 Raise floor up 32 and match Ne. texture and type"},
    {16, "W1 Close door 30", "W1 Close door for 30 seconds"},
    {17, "W? Blink light", "W? Start blinking lights"},
    {18, "S1 Raise floor N", "S1 Raise floor to match Ne. floor"},
    {19, "W1 Lower floor N", "W1 Lower floor to match Ne. floor"},
    {20, "S1 Raise floor T", "S1 Raise floor to match Ne. floor, texture and type"},
    {21, "S1 Lower floor<C", "S1 Lower floor for 3 seconds, then raise up to Ne. ceiling"},
    {22, "W1 Raise floor T", "W1 Raise floor to match Ne. floor, texture and type"},
    {23, "S1 Lower floor<?", "S1 Lower floor to match lowest Ne. floor ?"},
    {24, "G1 Raise floor C", "G1 Raise floor to match Ne. ceiling"},
    {25, "W1 Crushing ceil", "W1 Start crushing ceiling (Slow)"},
    {26, "DR Blue door", "DR Open door (closes after 6 seconds), Blue key"},
    {27, "DR Yellow door", "DR Open door (closes after 6 seconds), Yellow key"},
    {28, "DR Red door", "DR Open door (closes after 6 seconds), Red key"},
    {29, "S1 Open door", "S1 Open door (closes after 6 seconds)"},
    {30, "W1 Raise floor>?", "W1 Raise floor to 100-128 above Ne. floor ?"},
    {31, "D1 Door (stay O)", "D1 Open door (stays open)"},
    {32, "D1 Blue door O", "D1 Open door (stays open), Blue key"},
    {33, "D1 Red door O", "D1 Open door (stays open), Red key"},
    {34, "D1 Yellow door O", "D1 Open door (stays open), Yellow key"},
    {35, "W1 Lights out!", "W1 Light level goes to 0"},
    {36, "W1 Lower floor>N", "W1 Lower floor to 8 above Ne. floor"},
    {37, "W1 Lower floor T", "W1 Lower floor to match Ne. floor, texture and type"},
    {38, "W1 Lower floor", "W1 Lower floor to match Ne. floor ?"},
    {39, "W1 Teleport", "W1 Teleport to another sector"},
    {40, "W1 Raise ceiling", "W1 Raise ceiling to match Ne. ceiling"},
    {41, "S1 Lower ceiling", "S1 Lower ceiling to floor"},
    {42, "SR Close door", "SR Close door"},
    {43, "SR Lower ceiling", "SR Lower ceiling to floor"},
    {44, "W1 Lower ceil. >", "W1 Lower ceiling to 8 above floor"},
    {45, "SR Raise floor N", "SR Lower floor to match Ne. floor"},
    {46, "G1 Shoot to open", "G1 Open door (stays open), when shot"},
    {47, "G1 Raise floor T", "G1 Raise floor to match Ne. floor, texture and type ?"},
    {48, "-- Animated wall", "-- Animated wall (scrolls horizontally)"},
    {49, "S1 Lower ceil. >", "S1 Lower ceiling to 8 above floor"},
    {50, "S1 Open door (O)", "S1 Open door (stays open) ?"},
    {51, "S- Secret level", "S- End level, go to secret level"},
    {52, "W- End level", "W- End level, go to next level"},
    {53, "W1 Moving floor", "W1 Start moving floor (up/down every 5 seconds)"},
    {54, "W1 Stop Moving f", "W1 Stop moving floor"},
    {55, "S1 Raise floor<C", "S1 Raise floor to 8 below Ne. ceiling"},
    {56, "W1 Raise floor<C", "W1 Raise floor to 8 below Ne. ceiling"},
    {57, "W1 Stop crushing", "W1 Stop crushing ceiling"},
    {58, "W1 Raise floor32", "W1 Raise floor up 32"},
    {59, "W1 Raise floor>T", "W1 Raise floor up 8 and match Ne. texture and type"},
    {60, "SR Lower floor N", "SR Lower floor to match Ne. floor ?"},
    {61, "SR Open door (O)", "SR Open door (stays open)"},
    {62, "SR Lower lift", "SR Lower lift (rises after 3 seconds)"},
    {63, "SR Open door", "SR Open door (closes after 6 seconds)"},
    {64, "SR Raise floor C", "SR Raise floor to match Ne. ceiling"},
    {65, "SR Raise floor<C", "SR Raise floor to 8 below Ne. ceiling"},
    {66, "SR Raise flr16 T", "SR Raise floor up 16 and match Ne. texture and type"},
    {67, "SR Raise flr32 T", "SR Raise floor up 32 and match Ne. texture and type"},
    {68, "S? Lower floor T", "S? Lower floor to match Ne. floor, texture and type"},
    {69, "SR Raise floor N", "SR Raise floor to match Ne. floor"},
    {70, "SR Lower floor>N", "SR Lower floor to 8 above Ne. floor"},
    {71, "S1 Lower floor>N", "S1 Lower floor to 8 above Ne. floor"},
    {72, "?? UNKNOWN", "WR Lower ceiling to 8 above floor"},
    {73, "WR Crushing ceil", "WR Start crushing ceiling (Slow)"},
    {74, "WR Stop crushing", "WR Stop crushing ceiling"},
    {75, "WR Close door", "WR Close door"},
    {76, "WR Close door 30", "WR Close door for 30 seconds"},
    {77, "WR Fast crushing", "WR Start crushing ceiling (Fast)"},
    {79, "WR Lights out!", "WR Light level goes to 0"},
    {80, "WR Lights max. N", "WR Light level goes to maximum Ne. light level"},
    {81, "WR Lights on!", "WR Light level goes to 255"},
    {82, "WR Lower floor N", "WR Lower floor to match Ne. floor"},
    {83, "WR Lower fl.maxN", "WR Lower floor to match Ne. floor ?"},
    {84, "WR Lower fl.minN", "WR Lower floor to match lowest Ne. floor ?"},
    {86, "WR Open door (O)", "WR Open door (stays open)"},
    {87, "WR Moving floor", "WR Start moving floor (up/down every 5 seconds)"},
    {88, "WR Lower lift", "WR Lower lift (rises after 3 seconds)"},
    {89, "WR Stop moving f", "WR Stop moving floor"},
    {90, "WR Open door", "WR Open door (closes after 6 seconds)"},
    {91, "WR Raise floor C", "WR Raise floor to match Ne. ceiling"},
    {92, "WR Raise floor24", "WR Raise floor up 24"},
    {93, "WR Raise flr.24T", "WR Raise floor up 24 and match Ne. texture and type"},
    {94, "WR Raise floor<C", "WR Raise floor to 8 below Ne. ceiling"},
    {95, "W1 Raise floor T", "W1 Raise floor to match Ne. floor, texture and type ?"},
    {96, "WR Raise floor72", "WR Raise floor up 72"},
    {97, "WR Teleport", "WR Teleport to another sector"},
    {98, "WR Lower floor >", "WR Lower floor to 8 above Ne. floor"},
    {100, "W1 F-Raise Stair", "W1 Fast Raise Stairs"},
    {101, "S1 Raise floor C", "S1 Raise floor to match Ne. ceiling"},
    {102, "S? Lower floor", "S? Lower floor to match Ne. floor"},
    {103, "S1 Open Door (O)", "S1 Open door (stays open) ?"},
    {104, "W1 Lights down N", "W1 Light level goes to minimum Ne. light level"},
    {105, "WRF Open Door", "WR Fast Open Door (closes after 6 seconds)"},
    {106, "WRF Open Door(O)", "WR Fast Open Door (stays open)"},
    {107, "WRF Close Door", "WR Fast Close Door"},
    {108, "W1F Open Door", "W1 Fast Open Door (closes after 6 seconds)"},
    {109, "W1F Open Door(O)", "W1 Fast Open Door (stays open)"},
    {110, "W1F Close Door", "W1 Fast Close Door"},
    {114, "SRF Open Door", "SR Fast Open Door (closes after 6 seconds)"},
    {115, "SRF Open Door(O)", "SR Fast Open Door (stays open)"},
    {116, "SRF Close Door", "SR Fast Close Door"},
    {117, "DRF Open Door", "DR Fast Open Door (closes after 6 seconds)"},
    {118, "D1F Open Door(O)", "D1 Fast Open Door (stays open)"},
    {120, "WRF Lower Lift", "WR (Fast) Lower Lift (raise after 3 sec)"},
    {123, "SRF Lower Lift", "SR (Fast) Lower Lift (raise after 3 sec)"},
    {126, "WR Teleport Mons", "WR Teleport monsters only"},
    {135, "S?F Open Dr(O)RK", "S? Fast Open Door (stays open) Red Key"},
    {138, "SR Light 255", "SR Light level goes to 255"},
    {139, "SR Light 0", "SR Light level goes to 0"},
    {140, "S1 Raise ?", "S1 Raise Up ?"},
    {141, "W1 Moving Ceil", "W1 Start moving ceiling (up/down)"},
};
static_assert(std::size(LineDefTypes) == 121);
static_assert(std::is_sorted(std::begin(LineDefTypes), std::end(LineDefTypes),
                             [](const LineDefTypeInfo& a, const LineDefTypeInfo& b) {
                                 return a.type < b.type;
                             }));
// The information panel has room for 16 characters, the menus for 58.
static_assert(std::all_of(std::begin(LineDefTypes), std::end(LineDefTypes),
                          [](const LineDefTypeInfo& info) {
                              return std::char_traits<char>::length(info.name) <= 16 &&
                                     std::char_traits<char>::length(info.long_name) <= 58;
                          }));

struct SectorTypeInfo {
    const char* name;       // short name
    const char* long_name;
};

// Indexed by sector type.
static constexpr SectorTypeInfo SectorTypes[] = {
    {"Normal", "Normal"},
    {"Blinks random.", "Light blinks randomly"},
    {"Blinks 0.5 sec", "Light blinks every 0.5 second"},
    {"Blinks 1.0 sec", "Light blinks every second"},
    {"-20% & blinks", "-10/20% health and light blinks every 0.5 second"},
    {"-10% health", "-5/10% health"},
    {"DO NOT USE!", "DO NOT USE!"},
    {"-5% health", "-2/5% health (acid floor)"},
    {"Smooth Pulsate", "Light smoothly pulsates"},
    {"Secret", "Secret (credit if discovered)"},
    {"Unknown ???", "Unknown ??? (ceiling goes down)"},
    {"-20% & end lev", "-10/20% health and end level when health <= 10%"},
    {"Blinks 2 sec", "Light blinks every 2 seconds"},
    {"Blinks .25 sec", "Blinks every 0.25 seconds"},
    {"Unknown ???", "Unknown ???"},
    {"DO NOT USE!", "DO NOT USE!"},
    {"-20% health", "-10/20% health"},
};
static_assert(std::size(SectorTypes) == 17);

struct FlagInfo {
    const char* abbreviation;
    const char* long_name;
};

// Indexed by bit number, 0 to 8; names are shown from bit 8 down.
static constexpr FlagInfo LineDefFlags[] = {
    {"Im", "Impassible"},
    {"Mo", "Monsters cannot cross this line"},
    {"2S", "Two-sided (may be transparent)"},
    {"Up", "Upper texture is \"unpegged\""},
    {"Lo", "Lower texture is \"unpegged\""},
    {"Se", "Secret (shown as normal on the map)"},
    {"So", "Blocks sound"},
    {"In", "Invisible on the map"},
    {"Ma", "Already on the map at startup"},
};
static_assert(std::size(LineDefFlags) == 9);

// The flags text is cut to this many characters and a bar when longer.
static constexpr size_t FlagsNameCut = 13;

static char LineDefFlagsName[20];

const char* GetObjectTypeName(int16_t objtype)
{
    switch (objtype) {
    case OBJTYPE_THING: return "Thing";
    case OBJTYPE_LINEDEF: return "LineDef";
    case OBJTYPE_SIDEDEF: return "SideDef";
    case OBJTYPE_VERTEX: return "Vertex";
    case OBJTYPE_SEG: return "Segment";
    case OBJTYPE_SSECTOR: return "SSector";
    case OBJTYPE_NODE: return "Node";
    case OBJTYPE_SECTOR: return "Sector";
    case OBJTYPE_REJECT: return "Reject";
    case OBJTYPE_BLOCKMAP: return "Blockmap";
    default: return "< Bug! >";
    }
}

const char* GetEditModeName(int16_t objtype)
{
    switch (objtype) {
    case OBJTYPE_THING: return "Things";
    case OBJTYPE_LINEDEF:
    case OBJTYPE_SIDEDEF: return "LineDefs & SideDefs";
    case OBJTYPE_VERTEX: return "Vertices";
    case OBJTYPE_SEG: return "Segments";
    case OBJTYPE_SSECTOR: return "Seg-Sectors";
    case OBJTYPE_NODE: return "Nodes";
    case OBJTYPE_SECTOR: return "Sectors";
    default: return "< Bug! >";
    }
}

static constexpr int16_t LastDoomLineDefType = 141;
static constexpr int16_t FireFlickerSector = 17;

// The table row of linedef type `type`, or none.
static const LineDefTypeInfo* FindLineDefType(int16_t type)
{
    const LineDefTypeInfo* row = std::lower_bound(
        std::begin(LineDefTypes), std::end(LineDefTypes), type,
        [](const LineDefTypeInfo& info, int16_t t) { return info.type < t; });
    if (row == std::end(LineDefTypes) || row->type != type)
        return nullptr;
    return row;
}

const char* GetLineDefTypeName(int16_t type)
{
    const LineDefTypeInfo* row = FindLineDefType(type);
    return row == nullptr ? "?? UNKNOWN" : row->name;
}

const char* GetLineDefTypeLongName(int16_t type)
{
    const LineDefTypeInfo* row = FindLineDefType(type);
    return row == nullptr ? "?? UNKNOWN ?" : row->long_name;
}

const char* GetLineDefFlagsName(int16_t flags)
{
    char text[2 * std::size(LineDefFlags) + 1] = "";
    for (int bit = static_cast<int>(std::size(LineDefFlags)) - 1; bit >= 0; bit--)
        strcat(text, (flags & (1 << bit)) ? LineDefFlags[bit].abbreviation : "-");
    if (strlen(text) > FlagsNameCut) {
        text[FlagsNameCut] = '|';
        text[FlagsNameCut + 1] = '\0';
    }
    snprintf(LineDefFlagsName, sizeof(LineDefFlagsName), "%s", text);
    return LineDefFlagsName;
}

const char* GetLineDefFlagsLongName(int16_t flags)
{
    for (int bit = static_cast<int>(std::size(LineDefFlags)) - 1; bit >= 0; bit--)
        if (flags & (1 << bit))
            return LineDefFlags[bit].long_name;
    return "UNKNOWN";
}

const char* GetSectorTypeName(int16_t type)
{
    if (type < 0 || type >= static_cast<int16_t>(std::size(SectorTypes)))
        return "DO NOT USE!";
    return SectorTypes[type].name;
}

const char* GetSectorTypeLongName(int16_t type)
{
    if (type < 0 || type >= static_cast<int16_t>(std::size(SectorTypes)))
        return "DO NOT USE!";
    return SectorTypes[type].long_name;
}

// The game's own range is wider than the named rows: it also knows 99, 111 to
// 113, 119, 121, 122, 124, 125, 127 to 134, 136 and 137.
bool IsDoomLineDefType(int16_t type)
{
    return FindLineDefType(type) != nullptr || (type > 0 && type <= LastDoomLineDefType && type != 78 && type != 85);
}

// Fire flicker (17) is the game's too, past the end of the table.
bool IsDoomSectorType(int16_t type)
{
    return type == FireFlickerSector || std::strcmp(GetSectorTypeName(type), "DO NOT USE!") != 0;
}
