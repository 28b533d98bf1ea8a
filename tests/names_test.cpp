// The names of object kinds, edit modes, linedef types and flags, and sector
// types, including the fallbacks, the 13-character cut of the flags text and
// the reuse of its buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "kro_run.h"
#include "level_builder.h"
#include "levels.h"
#include "names.h"
#include "wadwriter.h"

namespace {

// One expected pair: the number handed to a name function and the exact text it must return. The
// object kind table and the edit mode table share this shape, so one loop form serves both. The
// name points at a string literal, so a row owns nothing and the tables can be constexpr.
struct NameRow {
    int16_t value;
    const char* name;
};

// The last four rows probe outside the named range 1 to 10: 0 and 11 sit directly on either side
// of it, -1 is a negative value and 32767 is the largest int16_t. A bounds check that is off by
// one therefore shows up as a wrong name on 0 or 11.
constexpr NameRow ObjectTypeRows[] = {
    {1, "Thing"},   {2, "LineDef"}, {3, "SideDef"}, {4, "Vertex"},  {5, "Segment"},
    {6, "SSector"}, {7, "Node"},    {8, "Sector"},  {9, "Reject"},  {10, "Blockmap"},
    {0, "< Bug! >"}, {11, "< Bug! >"}, {-1, "< Bug! >"}, {32767, "< Bug! >"},
};

// Edit modes take the same numbers as object kinds but have their own plural texts. Modes 2 and 3
// share one name, because linedefs and sidedefs are edited together. Here the fallback starts at
// 9, so 9 and 10, which are named as object kinds in the table above, must give the fallback as
// modes.
constexpr NameRow EditModeRows[] = {
    {1, "Things"},   {2, "LineDefs & SideDefs"}, {3, "LineDefs & SideDefs"},
    {4, "Vertices"}, {5, "Segments"},            {6, "Seg-Sectors"},
    {7, "Nodes"},    {8, "Sectors"},             {0, "< Bug! >"},
    {9, "< Bug! >"}, {10, "< Bug! >"},           {-1, "< Bug! >"},
};

TEST(ObjectNames, KindsAndEditModes)
{
    // The expectations are non-fatal, so one wrong row does not hide the rest. The streamed value
    // says which row failed, which the two strings alone could not do where several rows expect
    // the same fallback text.
    for (const NameRow& row : ObjectTypeRows)
        EXPECT_STREQ(GetObjectTypeName(row.value), row.name) << row.value;
    for (const NameRow& row : EditModeRows)
        EXPECT_STREQ(GetEditModeName(row.value), row.name) << row.value;
    // The tables use bare numbers, so these two checks tie them to the OBJTYPE constants that
    // callers use. "Vertex" belongs to row 4 of the first table and "Sectors" to row 8 of the
    // second. The second check also shows that an object kind constant is a valid argument for the
    // edit mode function.
    EXPECT_STREQ(GetObjectTypeName(OBJTYPE_VERTEX), "Vertex");
    EXPECT_STREQ(GetEditModeName(OBJTYPE_SECTOR), "Sectors");
}

// Expected texts for one linedef type. The first two characters of either text are the trigger
// code, which a later test compares with a separate reference table, so a rewording must leave
// that prefix intact.
struct LineDefRow {
    int16_t type;
    // No short name in the rows below is longer than 16 characters, which is why they use cuts
    // such as "flr32" and "fl.maxN". A fast variant adds an F straight after the trigger, as in
    // "SRF Open Door", while its long name spells the word out after a space.
    const char* name;
    const char* long_name;
};

// The linedef type table, row by row.
constexpr LineDefRow LineDefRows[] = {
    {0, "-- Normal",
     "-- Normal"},
    {1, "DR Door",
     "DR Open door (closes after 6 seconds)"},
    {2, "W1 Open door (O)",
     "W1 Open door (stays open)"},
    {3, "W1 Close door",
     "W1 Close door"},
    {4, "W1 Open door",
     "W1 Open door (closes after 6 seconds)"},
    {5, "W1 Raise floor?C",
     "W1 Raise floor to match Ne. ceiling/highest floor ?"},
    {6, "W1 Fast crushing",
     "W1 Start crushing ceiling (Fast)"},
    {7, "S1 Raise stairs",
     "S1 Raise stairs (several sectors 0/999)"},
    {8, "W1 Raise stairs",
     "W1 Raise stairs (several sectors 0/999)"},
    {9, "S1 Lower+neigh.T",
     "S1 Lower floor, raise Ne. floor & match outer texture"},
    {10, "W1 Lower lift",
     "W1 Lower lift (rises after 3 seconds)"},
    {11, "S- End level",
     "S- End level, go to next level"},
    {12, "W1 Lights max. N",
     "W1 Light level goes to maximum Ne. light level"},
    {13, "W1 Lights on!",
     "W1 Light level goes to 255"},
    {14, "S1 Raise floor>N",
     "S1 Raise floor to 64 above Ne. floor"},
    {15, "S1 Raise flr32 T",
     "S1 Raise floor up 32 and match Ne. texture and type"},
    {16, "W1 Close door 30",
     "W1 Close door for 30 seconds"},
    {17, "W? Blink light",
     "W? Start blinking lights"},
    {18, "S1 Raise floor N",
     "S1 Raise floor to match Ne. floor"},
    {19, "W1 Lower floor N",
     "W1 Lower floor to match Ne. floor"},
    {20, "S1 Raise floor T",
     "S1 Raise floor to match Ne. floor, texture and type"},
    {21, "S1 Lower floor<C",
     "S1 Lower floor for 3 seconds, then raise up to Ne. ceiling"},
    {22, "W1 Raise floor T",
     "W1 Raise floor to match Ne. floor, texture and type"},
    {23, "S1 Lower floor<?",
     "S1 Lower floor to match lowest Ne. floor ?"},
    {24, "G1 Raise floor C",
     "G1 Raise floor to match Ne. ceiling"},
    {25, "W1 Crushing ceil",
     "W1 Start crushing ceiling (Slow)"},
    {26, "DR Blue door",
     "DR Open door (closes after 6 seconds), Blue key"},
    {27, "DR Yellow door",
     "DR Open door (closes after 6 seconds), Yellow key"},
    {28, "DR Red door",
     "DR Open door (closes after 6 seconds), Red key"},
    {29, "S1 Open door",
     "S1 Open door (closes after 6 seconds)"},
    {30, "W1 Raise floor>?",
     "W1 Raise floor to 100-128 above Ne. floor ?"},
    {31, "D1 Door (stay O)",
     "D1 Open door (stays open)"},
    {32, "D1 Blue door O",
     "D1 Open door (stays open), Blue key"},
    {33, "D1 Red door O",
     "D1 Open door (stays open), Red key"},
    {34, "D1 Yellow door O",
     "D1 Open door (stays open), Yellow key"},
    {35, "W1 Lights out!",
     "W1 Light level goes to 0"},
    {36, "W1 Lower floor>N",
     "W1 Lower floor to 8 above Ne. floor"},
    {37, "W1 Lower floor T",
     "W1 Lower floor to match Ne. floor, texture and type"},
    {38, "W1 Lower floor",
     "W1 Lower floor to match Ne. floor ?"},
    {39, "W1 Teleport",
     "W1 Teleport to another sector"},
    {40, "W1 Raise ceiling",
     "W1 Raise ceiling to match Ne. ceiling"},
    {41, "S1 Lower ceiling",
     "S1 Lower ceiling to floor"},
    {42, "SR Close door",
     "SR Close door"},
    {43, "SR Lower ceiling",
     "SR Lower ceiling to floor"},
    {44, "W1 Lower ceil. >",
     "W1 Lower ceiling to 8 above floor"},
    {45, "SR Raise floor N",
     "SR Lower floor to match Ne. floor"},
    {46, "G1 Shoot to open",
     "G1 Open door (stays open), when shot"},
    {47, "G1 Raise floor T",
     "G1 Raise floor to match Ne. floor, texture and type ?"},
    {48, "-- Animated wall",
     "-- Animated wall (scrolls horizontally)"},
    {49, "S1 Lower ceil. >",
     "S1 Lower ceiling to 8 above floor"},
    {50, "S1 Open door (O)",
     "S1 Open door (stays open) ?"},
    {51, "S- Secret level",
     "S- End level, go to secret level"},
    {52, "W- End level",
     "W- End level, go to next level"},
    {53, "W1 Moving floor",
     "W1 Start moving floor (up/down every 5 seconds)"},
    {54, "W1 Stop Moving f",
     "W1 Stop moving floor"},
    {55, "S1 Raise floor<C",
     "S1 Raise floor to 8 below Ne. ceiling"},
    {56, "W1 Raise floor<C",
     "W1 Raise floor to 8 below Ne. ceiling"},
    {57, "W1 Stop crushing",
     "W1 Stop crushing ceiling"},
    {58, "W1 Raise floor32",
     "W1 Raise floor up 32"},
    {59, "W1 Raise floor>T",
     "W1 Raise floor up 8 and match Ne. texture and type"},
    {60, "SR Lower floor N",
     "SR Lower floor to match Ne. floor ?"},
    {61, "SR Open door (O)",
     "SR Open door (stays open)"},
    {62, "SR Lower lift",
     "SR Lower lift (rises after 3 seconds)"},
    {63, "SR Open door",
     "SR Open door (closes after 6 seconds)"},
    {64, "SR Raise floor C",
     "SR Raise floor to match Ne. ceiling"},
    {65, "SR Raise floor<C",
     "SR Raise floor to 8 below Ne. ceiling"},
    {66, "SR Raise flr16 T",
     "SR Raise floor up 16 and match Ne. texture and type"},
    {67, "SR Raise flr32 T",
     "SR Raise floor up 32 and match Ne. texture and type"},
    {68, "S? Lower floor T",
     "S? Lower floor to match Ne. floor, texture and type"},
    {69, "SR Raise floor N",
     "SR Raise floor to match Ne. floor"},
    {70, "SR Lower floor>N",
     "SR Lower floor to 8 above Ne. floor"},
    {71, "S1 Lower floor>N",
     "S1 Lower floor to 8 above Ne. floor"},
    {72, "WR Lower ceil. >",
     "WR Lower ceiling to 8 above floor"},
    {73, "WR Crushing ceil",
     "WR Start crushing ceiling (Slow)"},
    {74, "WR Stop crushing",
     "WR Stop crushing ceiling"},
    {75, "WR Close door",
     "WR Close door"},
    {76, "WR Close door 30",
     "WR Close door for 30 seconds"},
    {77, "WR Fast crushing",
     "WR Start crushing ceiling (Fast)"},
    {79, "WR Lights out!",
     "WR Light level goes to 0"},
    {80, "WR Lights max. N",
     "WR Light level goes to maximum Ne. light level"},
    {81, "WR Lights on!",
     "WR Light level goes to 255"},
    {82, "WR Lower floor N",
     "WR Lower floor to match Ne. floor"},
    {83, "WR Lower fl.maxN",
     "WR Lower floor to match Ne. floor ?"},
    {84, "WR Lower fl.minN",
     "WR Lower floor to match lowest Ne. floor ?"},
    {86, "WR Open door (O)",
     "WR Open door (stays open)"},
    {87, "WR Moving floor",
     "WR Start moving floor (up/down every 5 seconds)"},
    {88, "WR Lower lift",
     "WR Lower lift (rises after 3 seconds)"},
    {89, "WR Stop moving f",
     "WR Stop moving floor"},
    {90, "WR Open door",
     "WR Open door (closes after 6 seconds)"},
    {91, "WR Raise floor C",
     "WR Raise floor to match Ne. ceiling"},
    {92, "WR Raise floor24",
     "WR Raise floor up 24"},
    {93, "WR Raise flr.24T",
     "WR Raise floor up 24 and match Ne. texture and type"},
    {94, "WR Raise floor<C",
     "WR Raise floor to 8 below Ne. ceiling"},
    {95, "W1 Raise floor T",
     "W1 Raise floor to match Ne. floor, texture and type ?"},
    {96, "WR Raise floor72",
     "WR Raise floor up 72"},
    {97, "WR Teleport",
     "WR Teleport to another sector"},
    {98, "WR Lower floor >",
     "WR Lower floor to 8 above Ne. floor"},
    {99, "SRF Open Dr(O)BK",
     "SR Fast Open Door (stays open) Blue Key"},
    {100, "W1 F-Raise Stair",
     "W1 Fast Raise Stairs"},
    {101, "S1 Raise floor C",
     "S1 Raise floor to match Ne. ceiling"},
    {102, "S? Lower floor",
     "S? Lower floor to match Ne. floor"},
    {103, "S1 Open Door (O)",
     "S1 Open door (stays open) ?"},
    {104, "W1 Lights down N",
     "W1 Light level goes to minimum Ne. light level"},
    {105, "WRF Open Door",
     "WR Fast Open Door (closes after 6 seconds)"},
    {106, "WRF Open Door(O)",
     "WR Fast Open Door (stays open)"},
    {107, "WRF Close Door",
     "WR Fast Close Door"},
    {108, "W1F Open Door",
     "W1 Fast Open Door (closes after 6 seconds)"},
    {109, "W1F Open Door(O)",
     "W1 Fast Open Door (stays open)"},
    {110, "W1F Close Door",
     "W1 Fast Close Door"},
    {111, "S1F Open Door",
     "S1 Fast Open Door (closes after 6 seconds)"},
    {112, "S1F Open Door(O)",
     "S1 Fast Open Door (stays open)"},
    {113, "S1F Close Door",
     "S1 Fast Close Door"},
    {114, "SRF Open Door",
     "SR Fast Open Door (closes after 6 seconds)"},
    {115, "SRF Open Door(O)",
     "SR Fast Open Door (stays open)"},
    {116, "SRF Close Door",
     "SR Fast Close Door"},
    {117, "DRF Open Door",
     "DR Fast Open Door (closes after 6 seconds)"},
    {118, "D1F Open Door(O)",
     "D1 Fast Open Door (stays open)"},
    {119, "W1 Raise floor N",
     "W1 Raise floor to match Ne. floor"},
    {120, "WRF Lower Lift",
     "WR (Fast) Lower Lift (raise after 3 sec)"},
    {121, "W1F Lower Lift",
     "W1 (Fast) Lower Lift (raise after 3 sec)"},
    {122, "S1F Lower Lift",
     "S1 (Fast) Lower Lift (raise after 3 sec)"},
    {123, "SRF Lower Lift",
     "SR (Fast) Lower Lift (raise after 3 sec)"},
    {124, "W1 Secret level",
     "W1 End level, go to secret level"},
    {125, "W1 Teleport Mons",
     "W1 Teleport monsters only"},
    {126, "WR Teleport Mons",
     "WR Teleport monsters only"},
    {127, "S1 F-Raise Stair",
     "S1 Fast Raise Stairs"},
    {128, "WR Raise floor N",
     "WR Raise floor to match Ne. floor"},
    {129, "WRF Raise flr N",
     "WR Fast Raise floor to match Ne. floor"},
    {130, "W1F Raise flr N",
     "W1 Fast Raise floor to match Ne. floor"},
    {131, "S1F Raise flr N",
     "S1 Fast Raise floor to match Ne. floor"},
    {132, "SRF Raise flr N",
     "SR Fast Raise floor to match Ne. floor"},
    {133, "S1F Open Dr(O)BK",
     "S1 Fast Open Door (stays open) Blue Key"},
    {134, "SRF Open Dr(O)RK",
     "SR Fast Open Door (stays open) Red Key"},
    {135, "S?F Open Dr(O)RK",
     "S? Fast Open Door (stays open) Red Key"},
    {136, "SRF Open Dr(O)YK",
     "SR Fast Open Door (stays open) Yellow Key"},
    {137, "S1F Open Dr(O)YK",
     "S1 Fast Open Door (stays open) Yellow Key"},
    {138, "SR Light 255",
     "SR Light level goes to 255"},
    {139, "SR Light 0",
     "SR Light level goes to 0"},
    {140, "S1 Raise ?",
     "S1 Raise Up ?"},
    {141, "W1 Moving Ceil",
     "W1 Start moving ceiling (up/down)"},
};

// Uses no TargetScope, so the expected names are those of the target in force when the test
// starts. The rows hold just the game's own types, which the per-target test further down expects
// to be named under each of the four targets.
TEST(LineDefTypeNames, EveryNamedTypeHasItsShortAndLongName)
{
    for (const LineDefRow& row : LineDefRows) {
        SCOPED_TRACE(row.type);
        EXPECT_STREQ(GetLineDefTypeName(row.type), row.name);
        EXPECT_STREQ(GetLineDefTypeLongName(row.type), row.long_name);
    }
}

// With the vanilla target the ports' types are as unknown as any other number.
TEST(LineDefTypeNames, UnnamedTypesFallBack)
{
    // The values are picked at edges: the two gaps 78 and 85 inside the table, 142 and 143
    // directly after its last row, numbers around the ends of the ports' ranges, and both limits
    // of int16_t. 270 stands out because it is absent from the reference table as well, so no
    // target names it.
    for (int16_t type : {78, 85, 142, 143, 269, 270, 271, 272, 1000, 1024, 1026, -1, 32767, -32768}) {
        SCOPED_TRACE(type);
        EXPECT_STREQ(GetLineDefTypeName(type), "?? UNKNOWN");
        EXPECT_STREQ(GetLineDefTypeLongName(type), "?? UNKNOWN ?");
    }
}

// With the vanilla target the 140 rows are the only named types: 0 to 141 less 78 and 85.
TEST(LineDefTypeNames, NoTypeOutsideTheTableIsNamed)
{
    // Pins the size before the table is used as the list of exceptions. Numbers 0 to 141 make 142
    // values, and leaving out two gives 140. A row added or dropped by mistake stops the test here
    // with a clear count instead of as a stray name later.
    ASSERT_EQ(std::size(LineDefRows), 140u);
    std::set<int16_t> named;
    for (const LineDefRow& row : LineDefRows)
        named.insert(row.type);
    // The counter is wider than the type under test on purpose. An int16_t can never exceed
    // INT16_MAX, so with that type the loop condition would stay true and the loop would not end.
    // In 32 bits it covers all 65536 values and then stops.
    for (int32_t value = INT16_MIN; value <= INT16_MAX; value++) {
        auto type = static_cast<int16_t>(value);
        // Named types are skipped here because the row-by-row test already checks their texts.
        // That leaves 65536 - 140 = 65396 values that must give the fallback.
        if (named.count(type) != 0)
            continue;
        // ASSERT stops at the first wrong value. With EXPECT, a broken fallback could print two
        // failures for each of tens of thousands of values.
        ASSERT_STREQ(GetLineDefTypeName(type), "?? UNKNOWN") << type;
        ASSERT_STREQ(GetLineDefTypeLongName(type), "?? UNKNOWN ?") << type;
    }
}

// Every linedef type that has an action, with its trigger and the first target
// that knows it, from the games' reference tables: the game's own (78 and 85 do
// nothing there), Boom's, MBF's sky transfers and MBF21's line scrollers.
// Generalized types are decoded elsewhere.
constexpr GameTarget V = TARGET_VANILLA, B = TARGET_BOOM, M = TARGET_MBF, M21 = TARGET_MBF21;

// One linedef type as the reference tables give it, kept apart from the name rows so that the
// names are checked against a second source. It holds no names, just the trigger that a name has
// to start with and the target from which the type exists.
struct TypeReference {
    int16_t type;
    const char* trigger;  // "--" for none
    // Compared with <= against the target under test, so a type stays known in each later target.
    // This depends on the GameTarget values rising in the order V, B, M, M21.
    GameTarget since;
};

// The rows run without a gap from 0 to 269, which makes 270, then come 271 and 272, then 1024 to
// 1026, giving 275. Boom's share is 142 to 269, which is 128 rows, plus 78 and 85 inside the
// game's own range, so 130. The per-target counts in the test below follow from these sums and
// must change with the table.
constexpr TypeReference TypeReferences[] = {
    {0, "--", V}, {1, "DR", V}, {2, "W1", V}, {3, "W1", V}, {4, "W1", V}, {5, "W1", V}, {6, "W1", V}, {7, "S1", V},
    {8, "W1", V}, {9, "S1", V}, {10, "W1", V}, {11, "S1", V}, {12, "W1", V}, {13, "W1", V}, {14, "S1", V},
    {15, "S1", V}, {16, "W1", V}, {17, "W1", V}, {18, "S1", V}, {19, "W1", V}, {20, "S1", V}, {21, "S1", V},
    {22, "W1", V}, {23, "S1", V}, {24, "G1", V}, {25, "W1", V}, {26, "DR", V}, {27, "DR", V}, {28, "DR", V},
    {29, "S1", V}, {30, "W1", V}, {31, "D1", V}, {32, "D1", V}, {33, "D1", V}, {34, "D1", V}, {35, "W1", V},
    {36, "W1", V}, {37, "W1", V}, {38, "W1", V}, {39, "W1", V}, {40, "W1", V}, {41, "S1", V}, {42, "SR", V},
    {43, "SR", V}, {44, "W1", V}, {45, "SR", V}, {46, "GR", V}, {47, "G1", V}, {48, "--", V}, {49, "S1", V},
    {50, "S1", V}, {51, "S1", V}, {52, "W1", V}, {53, "W1", V}, {54, "W1", V}, {55, "S1", V}, {56, "W1", V},
    {57, "W1", V}, {58, "W1", V}, {59, "W1", V}, {60, "SR", V}, {61, "SR", V}, {62, "SR", V}, {63, "SR", V},
    {64, "SR", V}, {65, "SR", V}, {66, "SR", V}, {67, "SR", V}, {68, "SR", V}, {69, "SR", V}, {70, "SR", V},
    {71, "S1", V}, {72, "WR", V}, {73, "WR", V}, {74, "WR", V}, {75, "WR", V}, {76, "WR", V}, {77, "WR", V},
    {78, "SR", B}, {79, "WR", V}, {80, "WR", V}, {81, "WR", V}, {82, "WR", V}, {83, "WR", V}, {84, "WR", V},
    {85, "--", B}, {86, "WR", V}, {87, "WR", V}, {88, "WR", V}, {89, "WR", V}, {90, "WR", V}, {91, "WR", V},
    {92, "WR", V}, {93, "WR", V}, {94, "WR", V}, {95, "WR", V}, {96, "WR", V}, {97, "WR", V}, {98, "WR", V},
    {99, "SR", V}, {100, "W1", V}, {101, "S1", V}, {102, "S1", V}, {103, "S1", V}, {104, "W1", V}, {105, "WR", V},
    {106, "WR", V}, {107, "WR", V}, {108, "W1", V}, {109, "W1", V}, {110, "W1", V}, {111, "S1", V}, {112, "S1", V},
    {113, "S1", V}, {114, "SR", V}, {115, "SR", V}, {116, "SR", V}, {117, "DR", V}, {118, "D1", V}, {119, "W1", V},
    {120, "WR", V}, {121, "W1", V}, {122, "S1", V}, {123, "SR", V}, {124, "W1", V}, {125, "W1", V}, {126, "WR", V},
    {127, "S1", V}, {128, "WR", V}, {129, "WR", V}, {130, "W1", V}, {131, "S1", V}, {132, "SR", V}, {133, "S1", V},
    {134, "SR", V}, {135, "S1", V}, {136, "SR", V}, {137, "S1", V}, {138, "SR", V}, {139, "SR", V}, {140, "S1", V},
    {141, "W1", V}, {142, "W1", B}, {143, "W1", B}, {144, "W1", B}, {145, "W1", B}, {146, "W1", B}, {147, "WR", B},
    {148, "WR", B}, {149, "WR", B}, {150, "WR", B}, {151, "WR", B}, {152, "WR", B}, {153, "W1", B}, {154, "WR", B},
    {155, "WR", B}, {156, "WR", B}, {157, "WR", B}, {158, "S1", B}, {159, "S1", B}, {160, "S1", B}, {161, "S1", B},
    {162, "S1", B}, {163, "S1", B}, {164, "S1", B}, {165, "S1", B}, {166, "S1", B}, {167, "S1", B}, {168, "S1", B},
    {169, "S1", B}, {170, "S1", B}, {171, "S1", B}, {172, "S1", B}, {173, "S1", B}, {174, "S1", B}, {175, "S1", B},
    {176, "SR", B}, {177, "SR", B}, {178, "SR", B}, {179, "SR", B}, {180, "SR", B}, {181, "SR", B}, {182, "SR", B},
    {183, "SR", B}, {184, "SR", B}, {185, "SR", B}, {186, "SR", B}, {187, "SR", B}, {188, "SR", B}, {189, "S1", B},
    {190, "SR", B}, {191, "SR", B}, {192, "SR", B}, {193, "SR", B}, {194, "SR", B}, {195, "SR", B}, {196, "SR", B},
    {197, "G1", B}, {198, "G1", B}, {199, "W1", B}, {200, "W1", B}, {201, "WR", B}, {202, "WR", B}, {203, "S1", B},
    {204, "S1", B}, {205, "SR", B}, {206, "SR", B}, {207, "W1", B}, {208, "WR", B}, {209, "S1", B}, {210, "SR", B},
    {211, "SR", B}, {212, "WR", B}, {213, "--", B}, {214, "--", B}, {215, "--", B}, {216, "--", B}, {217, "--", B},
    {218, "--", B}, {219, "W1", B}, {220, "WR", B}, {221, "S1", B}, {222, "SR", B}, {223, "--", B}, {224, "--", B},
    {225, "--", B}, {226, "--", B}, {227, "W1", B}, {228, "WR", B}, {229, "S1", B}, {230, "SR", B}, {231, "W1", B},
    {232, "WR", B}, {233, "S1", B}, {234, "SR", B}, {235, "W1", B}, {236, "WR", B}, {237, "S1", B}, {238, "SR", B},
    {239, "W1", B}, {240, "WR", B}, {241, "S1", B}, {242, "--", B}, {243, "W1", B}, {244, "WR", B}, {245, "--", B},
    {246, "--", B}, {247, "--", B}, {248, "--", B}, {249, "--", B}, {250, "--", B}, {251, "--", B}, {252, "--", B},
    {253, "--", B}, {254, "--", B}, {255, "--", B}, {256, "WR", B}, {257, "WR", B}, {258, "SR", B}, {259, "SR", B},
    {260, "--", B}, {261, "--", B}, {262, "W1", B}, {263, "WR", B}, {264, "W1", B}, {265, "WR", B}, {266, "W1", B},
    {267, "WR", B}, {268, "W1", B}, {269, "WR", B}, {271, "--", M}, {272, "--", M}, {1024, "--", M21},
    {1025, "--", M21}, {1026, "--", M21},
};

// Names kept from before the ports whose trigger letters differ from the
// reference: exits shown as "S-"/"W-", unsure "?", and three that name the
// wrong trigger (17 W1, 46 GR, 95 WR).
const std::set<int16_t> InheritedTriggers = {11, 17, 46, 51, 52, 68, 95, 102, 135};

// Looks a type up by scanning the table from the start, so the order of the rows does not matter
// and the first match wins. The result points into a table that lives for the whole run, and it is
// null for an unlisted type, so callers must test it before reading a field.
const TypeReference* FindReference(int16_t type)
{
    for (const TypeReference& row : TypeReferences)
        if (row.type == type)
            return &row;
    return nullptr;
}

TEST(LineDefTypeNames, EveryTargetNamesExactlyTheTypesItKnows)
{
    // This size and the count of 275 expected for MBF21 at the end together rule out duplicate
    // rows. A type listed twice would still be counted once in the sweep, so the total would fall
    // short.
    ASSERT_EQ(std::size(TypeReferences), 275u);
    for (GameTarget target : {V, B, M, M21}) {
        // The name functions take just the type, so the target has to reach them through this
        // scope, while IsTargetLineDefType gets it as an argument. The object is declared inside
        // the loop body, so each scope ends before the next target's begins.
        TargetScope scope(target);
        int32_t named = 0;
        for (int32_t value = INT16_MIN; value <= INT16_MAX; value++) {
            const auto type = static_cast<int16_t>(value);
            const TypeReference* ref = FindReference(type);
            // The null test has to come first, since most of the 65536 values have no row. As an
            // example, 85 has since B: it is unknown for V and known for B, M and M21. 271 has
            // since M, so it is unknown for V and B.
            const bool known = ref != nullptr && ref->since <= target;
            ASSERT_EQ(IsTargetLineDefType(type, target), known) << target << " " << type;
            // Unknown types must give both fallbacks exactly. The continue then keeps them out of
            // the count and away from the trigger checks, which read ref and would otherwise
            // dereference null.
            if (!known) {
                ASSERT_STREQ(GetLineDefTypeName(type), "?? UNKNOWN") << target << " " << type;
                ASSERT_STREQ(GetLineDefTypeLongName(type), "?? UNKNOWN ?") << target << " " << type;
                continue;
            }
            named++;
            // Copied into std::string so that the comparisons below work on the text. ASSERT_NE on
            // two const char* values would compare addresses and could pass even when both hold
            // the same words.
            const std::string name = GetLineDefTypeName(type), longname = GetLineDefTypeLongName(type);
            ASSERT_NE(name, "?? UNKNOWN") << target << " " << type;
            ASSERT_NE(longname, "?? UNKNOWN ?") << target << " " << type;
            // Types in the exception set still have to be named and are still counted; they escape
            // just the trigger comparison. Type 68 is one case: its name starts with "S?" where
            // the reference says "SR".
            if (InheritedTriggers.count(type) == 0) {
                // Two characters are compared in the short name but three, with the space, in the
                // long one, because a short name may carry an F after the trigger. For 105, "WRF
                // Open Door" gives "WR", and "WR Fast Open Door (closes after 6 seconds)" gives
                // "WR ".
                EXPECT_EQ(name.substr(0, 2), ref->trigger) << target << " " << type << " " << name;
                EXPECT_EQ(longname.substr(0, 3), std::string(ref->trigger) + " ") << target << " " << type;
            }
        }
        // 140 of the game's, then Boom's 130, MBF's 2 and MBF21's 3.
        const int32_t expected[] = {140, 270, 272, 275};
        // Using the target as an index needs V, B, M and M21 to have the values 0, 1, 2 and 3. A
        // target inserted between them would shift the lookups and needs its own entry in the
        // array.
        EXPECT_EQ(named, expected[target]) << target;
    }
}

// The game's own list does not move with the target.
TEST(LineDefTypeNames, DoomTypesWhateverTheTarget)
{
    for (GameTarget target : {V, B, M, M21}) {
        TargetScope scope(target);
        for (int32_t value = INT16_MIN; value <= INT16_MAX; value++) {
            const auto type = static_cast<int16_t>(value);
            const TypeReference* ref = FindReference(type);
            // Equality with V is used here, not <=, so the answer must be the same on each pass of
            // the target loop. 78 and 85 must give false even with Boom selected, although they
            // lie inside the game's number range and Boom gives them names.
            ASSERT_EQ(IsDoomLineDefType(type), ref != nullptr && ref->since == V) << target << " " << type;
        }
    }
}

// The types the Freedoom levels use that a target leaves unnamed, by level:
// with vanilla, MAP02's and MAP20's Boom types (scroller 85, light transfers
// 213 and 261, line teleport 244, carrier 252, translucency 260); a generalized
// type (MAP26's 13331) stays a number either way.
TEST(LineDefTypeNames, FreedoomLevelsWithEachTarget)
{
    const ReadBackWad iwad = ReadWadImage(ReadFileBytes(FreedoomPath));
    std::map<std::string, std::set<int16_t>> types;
    // Written as i + 2 < size because size() is unsigned: size() - 2 would wrap to a huge number
    // for a directory with fewer than two entries. The bound also makes the reads of entry i + 2
    // below valid.
    for (size_t i = 0; i + 2 < iwad.entries.size(); i++) {
        // rfind with position 0 can match just at the start, so this is a prefix test. The prefix
        // alone could also fit a lump that is not a level marker, so the entry two places on must
        // be LINEDEFS, which follows THINGS in a level.
        if (iwad.entries[i].name.rfind("MAP", 0) != 0 || iwad.entries[i + 2].name != "LINEDEFS")
            continue;
        const std::string& lump = iwad.entries[i + 2].data;
        // A linedef record is 14 bytes with its type at offset 6, low byte first. The casts to
        // uint8_t stop a char of 0x80 or more from being sign-extended and flooding the high byte.
        // Bytes 0x13 and 0x34 give 0x3413, which is 13331. The condition n + 14 <= size leaves out
        // an incomplete record at the end.
        for (size_t n = 0; n + 14 <= lump.size(); n += 14)
            types[iwad.entries[i].name].insert(
                static_cast<int16_t>(static_cast<uint8_t>(lump[n + 6]) | static_cast<uint8_t>(lump[n + 7]) << 8));
    }
    // A level gets its map entry when its first type is inserted, so this count confirms that
    // linedefs were found in all 32 levels. Without it, a failed parse would leave the map empty
    // and the comparisons below would have nothing behind them.
    ASSERT_EQ(types.size(), 32u);
    const std::map<std::string, std::set<int16_t>> vanilla = {
        {"MAP02", {213}}, {"MAP20", {85, 213, 244, 252, 260, 261}}, {"MAP26", {13331}}};
    // This one map is the expectation for Boom, MBF and MBF21 alike, as nothing in the levels
    // depends on what the last two add.
    const std::map<std::string, std::set<int16_t>> boom = {{"MAP26", {13331}}};
    for (GameTarget target : {V, B, M, M21}) {
        TargetScope scope(target);
        // A level appears here just when one of its types is unnamed, because operator[] runs only
        // on an insert. Creating empty sets for the other levels would break the equality with the
        // expected maps, which list no such levels.
        std::map<std::string, std::set<int16_t>> unnamed;
        for (const auto& [level, used] : types)
            for (int16_t type : used)
                if (std::string(GetLineDefTypeName(type)) == "?? UNKNOWN")
                    unnamed[level].insert(type);
        EXPECT_EQ(unnamed, target == V ? vanilla : boom) << target;
    }
}

// Shared by the short and long flag tables. Since flags is signed 16-bit, a literal above 0x7FFF
// would be a narrowing conversion, which brace initialization rejects, so such rows need the
// static_cast. For instance, 0xFE04 is stored as -508.
struct FlagsRow {
    int16_t flags;
    const char* name;
};

// Each of the nine low bits gives one dash when clear or two letters when set, so the full text
// has 9 plus the number of set bits. Four bits give 13 characters and fit. Five give 14, so the
// first 13 are kept and "|" follows: 0x1F turns "----LoUp2SMoIm" into "----LoUp2SMoI|". Bits 9 to
// 15 add nothing, so 0x200 reads like 0 and -1 like 0x1FF.
constexpr FlagsRow FlagsRows[] = {
    {0, "---------"},
    {1, "--------Im"},
    {2, "-------Mo-"},
    {4, "------2S--"},
    {8, "-----Up---"},
    {16, "----Lo----"},
    {32, "---Se-----"},
    {64, "--So------"},
    {128, "-In-------"},
    {256, "Ma--------"},
    {3, "-------MoIm"},
    {0x0F, "-----Up2SMoIm"},       // 13 characters: not cut
    {0x1F, "----LoUp2SMoI|"},      // 14 characters: cut
    {0x1F0, "MaInSoSeLo---|"},
    {0x111, "Ma---Lo---Im"},
    {0x1FF, "MaInSoSeLoUp2|"},
    {0x200, "---------"},
    {static_cast<int16_t>(0xFE04), "------2S--"},
    {-1, "MaInSoSeLoUp2|"},
};

TEST(LineDefFlagsNames, AbbreviationsFromBit8DownCutAt13)
{
    // Each result is compared before the next call is made, which matters because the function
    // hands out the same buffer each time.
    for (const FlagsRow& row : FlagsRows)
        EXPECT_STREQ(GetLineDefFlagsName(row.flags), row.name) << row.flags;
}

TEST(LineDefFlagsNames, OneBufferThatTheNextCallOverwrites)
{
    // The longer text comes first on purpose: "MaInSoSeLoUp2|" has 14 characters and the next
    // result has 10, so characters left over from the first call would show up in the final check.
    const char* first = GetLineDefFlagsName(0x1FF);
    const char* second = GetLineDefFlagsName(1);
    // On const char* values EXPECT_EQ compares addresses, which is what is wanted here, while
    // EXPECT_STREQ below compares the text. A caller that needs two flag texts at once has to copy
    // the first before asking for the second.
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "--------Im");
}

// Single bits come first, then combinations that show which one wins: 0x0A0 is 128 + 32 and gives
// the text for 128. Bits above 8 take no part, so 0x8001 is named by bit 0, and a value with none
// of the nine low bits set gives "UNKNOWN", where the short form gives nine dashes.
constexpr FlagsRow FlagsLongRows[] = {
    {1, "Impassible"},
    {2, "Monsters cannot cross this line"},
    {4, "Two-sided (may be transparent)"},
    {8, "Upper texture is \"unpegged\""},
    {16, "Lower texture is \"unpegged\""},
    {32, "Secret (shown as normal on the map)"},
    {64, "Blocks sound"},
    {128, "Invisible on the map"},
    {256, "Already on the map at startup"},
    {0x0C, "Upper texture is \"unpegged\""},
    {0x03, "Monsters cannot cross this line"},
    {0x1FF, "Already on the map at startup"},
    {0x0A0, "Invisible on the map"},
    {0, "UNKNOWN"},
    {0x200, "UNKNOWN"},
    {static_cast<int16_t>(0xFE00), "UNKNOWN"},
    {static_cast<int16_t>(0x8001), "Impassible"},
};

TEST(LineDefFlagsNames, LongNameOfTheHighestSetBit)
{
    for (const FlagsRow& row : FlagsLongRows)
        EXPECT_STREQ(GetLineDefFlagsLongName(row.flags), row.name) << row.flags;
}

// Expected texts for one sector type. The two are separate wordings and neither can be derived
// from the other: type 5 is "-10% health" in short and "-5/10% health" in full. The short names in
// the rows below stay within 14 characters.
struct SectorRow {
    int16_t type;
    const char* name;
    const char* long_name;
};

// The sector type table, row by row, then values outside it.
constexpr SectorRow SectorRows[] = {
    {0, "Normal", "Normal"},
    {1, "Blinks random.", "Light blinks randomly"},
    {2, "Blinks 0.5 sec", "Light blinks every 0.5 second"},
    {3, "Blinks 1.0 sec", "Light blinks every second"},
    {4, "-20% & blinks", "-10/20% health and light blinks every 0.5 second"},
    {5, "-10% health", "-5/10% health"},
    {6, "DO NOT USE!", "DO NOT USE!"},
    {7, "-5% health", "-2/5% health (acid floor)"},
    {8, "Smooth Pulsate", "Light smoothly pulsates"},
    {9, "Secret", "Secret (credit if discovered)"},
    {10, "Door close 30s", "Door closes 30 seconds after the level starts"},
    {11, "-20% & end lev", "-10/20% health and end level when health <= 10%"},
    {12, "Blinks 2 sec", "Light blinks every 2 seconds"},
    {13, "Blinks .25 sec", "Blinks every 0.25 seconds"},
    {14, "Door open 300s", "Door opens 300 seconds after the level starts"},
    {15, "DO NOT USE!", "DO NOT USE!"},
    {16, "-20% health", "-10/20% health"},
    {17, "Fire flicker", "Light flickers like fire"},
    {18, "DO NOT USE!", "DO NOT USE!"},
    {100, "DO NOT USE!", "DO NOT USE!"},
    {-1, "DO NOT USE!", "DO NOT USE!"},
    {32767, "DO NOT USE!", "DO NOT USE!"},
    {-32768, "DO NOT USE!", "DO NOT USE!"},
};

TEST(SectorTypeNames, ShortAndLongNamesAndTheFallback)
{
    // Types 6 and 15 lie inside the named range yet expect the same text as the values outside it,
    // so that text alone does not show that a number is out of range. 17 is the last type with a
    // name of its own and 18 checks the step past it.
    for (const SectorRow& row : SectorRows) {
        SCOPED_TRACE(row.type);
        EXPECT_STREQ(GetSectorTypeName(row.type), row.name);
        EXPECT_STREQ(GetSectorTypeLongName(row.type), row.long_name);
    }
}

}  // namespace
