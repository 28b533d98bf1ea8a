// The name tables of object kinds, edit modes, linedef types and flags and
// sector types, and the lookups over them.
#include "names.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "levels.h"
#include "target.h"

// One row of the linedef type table. The row is an aggregate whose last member has a default, so
// the rows that give three values belong to the vanilla target. Row 77, for instance, leaves the
// target out, while row 78 names TARGET_BOOM because the number lies among the game's own types
// but comes from a port.
struct LineDefTypeInfo {
    // The search key. FindLineDefType halves the table on this value, so a new row goes where its
    // number falls, whichever target brought the type in, as rows 78 and 85 show.
    int16_t type;
    // Starts with the trigger code, or with "--" where the type has none; GetLineDefTypeName hands
    // out this pointer as it stands.
    const char* name;       // short name
    const char* long_name;
    // Compared by order, not by equality: a row is visible to this target and to those with a
    // higher GameTarget value. That works as long as the enumeration ascends from vanilla through
    // Boom and MBF to MBF21.
    GameTarget since = TARGET_VANILLA;  // the first target that knows it
};

// Sorted by type, so that lookups can search it by halves. The game's own
// types 0 to 141 (less 78 and 85), then those the ports add: Boom's 78, 85 and
// 142 to 269, MBF's 271 and 272, MBF21's 1024 to 1026.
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
    {72, "WR Lower ceil. >", "WR Lower ceiling to 8 above floor"},
    {73, "WR Crushing ceil", "WR Start crushing ceiling (Slow)"},
    {74, "WR Stop crushing", "WR Stop crushing ceiling"},
    {75, "WR Close door", "WR Close door"},
    {76, "WR Close door 30", "WR Close door for 30 seconds"},
    {77, "WR Fast crushing", "WR Start crushing ceiling (Fast)"},
    {78, "SR Change tex TN", "SR Change floor texture and type, no motion (numeric)", TARGET_BOOM},
    {79, "WR Lights out!", "WR Light level goes to 0"},
    {80, "WR Lights max. N", "WR Light level goes to maximum Ne. light level"},
    {81, "WR Lights on!", "WR Light level goes to 255"},
    {82, "WR Lower floor N", "WR Lower floor to match Ne. floor"},
    {83, "WR Lower fl.maxN", "WR Lower floor to match Ne. floor ?"},
    {84, "WR Lower fl.minN", "WR Lower floor to match lowest Ne. floor ?"},
    {85, "-- Animated wall", "-- Animated wall (scrolls to the right)", TARGET_BOOM},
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
    {99, "SRF Open Dr(O)BK", "SR Fast Open Door (stays open) Blue Key"},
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
    {111, "S1F Open Door", "S1 Fast Open Door (closes after 6 seconds)"},
    {112, "S1F Open Door(O)", "S1 Fast Open Door (stays open)"},
    {113, "S1F Close Door", "S1 Fast Close Door"},
    {114, "SRF Open Door", "SR Fast Open Door (closes after 6 seconds)"},
    {115, "SRF Open Door(O)", "SR Fast Open Door (stays open)"},
    {116, "SRF Close Door", "SR Fast Close Door"},
    {117, "DRF Open Door", "DR Fast Open Door (closes after 6 seconds)"},
    {118, "D1F Open Door(O)", "D1 Fast Open Door (stays open)"},
    {119, "W1 Raise floor N", "W1 Raise floor to match Ne. floor"},
    {120, "WRF Lower Lift", "WR (Fast) Lower Lift (raise after 3 sec)"},
    {121, "W1F Lower Lift", "W1 (Fast) Lower Lift (raise after 3 sec)"},
    {122, "S1F Lower Lift", "S1 (Fast) Lower Lift (raise after 3 sec)"},
    {123, "SRF Lower Lift", "SR (Fast) Lower Lift (raise after 3 sec)"},
    {124, "W1 Secret level", "W1 End level, go to secret level"},
    {125, "W1 Teleport Mons", "W1 Teleport monsters only"},
    {126, "WR Teleport Mons", "WR Teleport monsters only"},
    {127, "S1 F-Raise Stair", "S1 Fast Raise Stairs"},
    {128, "WR Raise floor N", "WR Raise floor to match Ne. floor"},
    {129, "WRF Raise flr N", "WR Fast Raise floor to match Ne. floor"},
    {130, "W1F Raise flr N", "W1 Fast Raise floor to match Ne. floor"},
    {131, "S1F Raise flr N", "S1 Fast Raise floor to match Ne. floor"},
    {132, "SRF Raise flr N", "SR Fast Raise floor to match Ne. floor"},
    {133, "S1F Open Dr(O)BK", "S1 Fast Open Door (stays open) Blue Key"},
    {134, "SRF Open Dr(O)RK", "SR Fast Open Door (stays open) Red Key"},
    {135, "S?F Open Dr(O)RK", "S? Fast Open Door (stays open) Red Key"},
    {136, "SRF Open Dr(O)YK", "SR Fast Open Door (stays open) Yellow Key"},
    {137, "S1F Open Dr(O)YK", "S1 Fast Open Door (stays open) Yellow Key"},
    {138, "SR Light 255", "SR Light level goes to 255"},
    {139, "SR Light 0", "SR Light level goes to 0"},
    {140, "S1 Raise ?", "S1 Raise Up ?"},
    {141, "W1 Moving Ceil", "W1 Start moving ceiling (up/down)"},
    {142, "W1 Raise flr 512", "W1 Raise floor up 512", TARGET_BOOM},
    {143, "W1 Raise flr24 T", "W1 Raise floor up 24 and change texture", TARGET_BOOM},
    {144, "W1 Raise flr32 T", "W1 Raise floor up 32 and change texture", TARGET_BOOM},
    {145, "W1 Lower ceiling", "W1 Lower ceiling to floor", TARGET_BOOM},
    {146, "W1 Lower+neigh.T", "W1 Lower floor, raise Ne. floor & match outer texture", TARGET_BOOM},
    {147, "WR Raise flr 512", "WR Raise floor up 512", TARGET_BOOM},
    {148, "WR Raise flr24 T", "WR Raise floor up 24 and change texture", TARGET_BOOM},
    {149, "WR Raise flr32 T", "WR Raise floor up 32 and change texture", TARGET_BOOM},
    {150, "WR Silent crush", "WR Start crushing ceiling (Slow, silent)", TARGET_BOOM},
    {151, "WR Raise ceiling", "WR Raise ceiling to match highest Ne. ceiling", TARGET_BOOM},
    {152, "WR Lower ceiling", "WR Lower ceiling to floor", TARGET_BOOM},
    {153, "W1 Change tex T", "W1 Change floor texture and type, no motion", TARGET_BOOM},
    {154, "WR Change tex T", "WR Change floor texture and type, no motion", TARGET_BOOM},
    {155, "WR Lower+neigh.T", "WR Lower floor, raise Ne. floor & match outer texture", TARGET_BOOM},
    {156, "WR Blink light", "WR Start blinking lights", TARGET_BOOM},
    {157, "WR Lights down N", "WR Light level goes to minimum Ne. light level", TARGET_BOOM},
    {158, "S1 Raise flr LoT", "S1 Raise floor by shortest lower texture", TARGET_BOOM},
    {159, "S1 Lower floor T", "S1 Lower floor to lowest Ne. floor, texture and type", TARGET_BOOM},
    {160, "S1 Raise flr24 T", "S1 Raise floor up 24 and change texture and type", TARGET_BOOM},
    {161, "S1 Raise floor24", "S1 Raise floor up 24", TARGET_BOOM},
    {162, "S1 Moving floor", "S1 Start moving floor (perpetual lift)", TARGET_BOOM},
    {163, "S1 Stop moving f", "S1 Stop moving floor", TARGET_BOOM},
    {164, "S1 Fast crushing", "S1 Start crushing ceiling (Fast)", TARGET_BOOM},
    {165, "S1 Silent crush", "S1 Start crushing ceiling (Slow, silent)", TARGET_BOOM},
    {166, "S1 Raise ceiling", "S1 Raise ceiling to match highest Ne. ceiling", TARGET_BOOM},
    {167, "S1 Lower ceil. >", "S1 Lower ceiling to 8 above floor", TARGET_BOOM},
    {168, "S1 Stop crushing", "S1 Stop crushing ceiling", TARGET_BOOM},
    {169, "S1 Lights max. N", "S1 Light level goes to maximum Ne. light level", TARGET_BOOM},
    {170, "S1 Light 35", "S1 Light level goes to 35", TARGET_BOOM},
    {171, "S1 Lights on!", "S1 Light level goes to 255", TARGET_BOOM},
    {172, "S1 Blink light", "S1 Start blinking lights", TARGET_BOOM},
    {173, "S1 Lights down N", "S1 Light level goes to minimum Ne. light level", TARGET_BOOM},
    {174, "S1 Teleport", "S1 Teleport to another sector", TARGET_BOOM},
    {175, "S1 Close door 30", "S1 Close door for 30 seconds", TARGET_BOOM},
    {176, "SR Raise flr LoT", "SR Raise floor by shortest lower texture", TARGET_BOOM},
    {177, "SR Lower floor T", "SR Lower floor to lowest Ne. floor, texture and type", TARGET_BOOM},
    {178, "SR Raise flr 512", "SR Raise floor up 512", TARGET_BOOM},
    {179, "SR Raise flr24 T", "SR Raise floor up 24 and change texture and type", TARGET_BOOM},
    {180, "SR Raise floor24", "SR Raise floor up 24", TARGET_BOOM},
    {181, "SR Moving floor", "SR Start moving floor (perpetual lift)", TARGET_BOOM},
    {182, "SR Stop moving f", "SR Stop moving floor", TARGET_BOOM},
    {183, "SR Fast crushing", "SR Start crushing ceiling (Fast)", TARGET_BOOM},
    {184, "SR Crushing ceil", "SR Start crushing ceiling (Slow)", TARGET_BOOM},
    {185, "SR Silent crush", "SR Start crushing ceiling (Slow, silent)", TARGET_BOOM},
    {186, "SR Raise ceiling", "SR Raise ceiling to match highest Ne. ceiling", TARGET_BOOM},
    {187, "SR Lower ceil. >", "SR Lower ceiling to 8 above floor", TARGET_BOOM},
    {188, "SR Stop crushing", "SR Stop crushing ceiling", TARGET_BOOM},
    {189, "S1 Change tex T", "S1 Change floor texture and type, no motion", TARGET_BOOM},
    {190, "SR Change tex T", "SR Change floor texture and type, no motion", TARGET_BOOM},
    {191, "SR Lower+neigh.T", "SR Lower floor, raise Ne. floor & match outer texture", TARGET_BOOM},
    {192, "SR Lights max. N", "SR Light level goes to maximum Ne. light level", TARGET_BOOM},
    {193, "SR Blink light", "SR Start blinking lights", TARGET_BOOM},
    {194, "SR Lights down N", "SR Light level goes to minimum Ne. light level", TARGET_BOOM},
    {195, "SR Teleport", "SR Teleport to another sector", TARGET_BOOM},
    {196, "SR Close door 30", "SR Close door for 30 seconds", TARGET_BOOM},
    {197, "G1 End level", "G1 End level, go to next level", TARGET_BOOM},
    {198, "G1 Secret level", "G1 End level, go to secret level", TARGET_BOOM},
    {199, "W1 Lower ceil. C", "W1 Lower ceiling to lowest Ne. ceiling", TARGET_BOOM},
    {200, "W1 Lower ceil. F", "W1 Lower ceiling to highest Ne. floor", TARGET_BOOM},
    {201, "WR Lower ceil. C", "WR Lower ceiling to lowest Ne. ceiling", TARGET_BOOM},
    {202, "WR Lower ceil. F", "WR Lower ceiling to highest Ne. floor", TARGET_BOOM},
    {203, "S1 Lower ceil. C", "S1 Lower ceiling to lowest Ne. ceiling", TARGET_BOOM},
    {204, "S1 Lower ceil. F", "S1 Lower ceiling to highest Ne. floor", TARGET_BOOM},
    {205, "SR Lower ceil. C", "SR Lower ceiling to lowest Ne. ceiling", TARGET_BOOM},
    {206, "SR Lower ceil. F", "SR Lower ceiling to highest Ne. floor", TARGET_BOOM},
    {207, "W1 Silent telep.", "W1 Silent teleport to a thing (keeps momentum)", TARGET_BOOM},
    {208, "WR Silent telep.", "WR Silent teleport to a thing (keeps momentum)", TARGET_BOOM},
    {209, "S1 Silent telep.", "S1 Silent teleport to a thing (keeps momentum)", TARGET_BOOM},
    {210, "SR Silent telep.", "SR Silent teleport to a thing (keeps momentum)", TARGET_BOOM},
    {211, "SR Toggle floor", "SR Toggle floor between floor and ceiling (instant)", TARGET_BOOM},
    {212, "WR Toggle floor", "WR Toggle floor between floor and ceiling (instant)", TARGET_BOOM},
    {213, "-- Floor light", "-- Tagged sectors' floor light from the front sector", TARGET_BOOM},
    {214, "-- Accel. ceil.", "-- Scroll ceiling, accelerated by front sector motion", TARGET_BOOM},
    {215, "-- Accel. floor", "-- Scroll floor, accelerated by front sector motion", TARGET_BOOM},
    {216, "-- Accel. carry", "-- Carry things, accelerated by front sector motion", TARGET_BOOM},
    {217, "-- Accel. fl+car", "-- Scroll floor and carry, accelerated by sector motion", TARGET_BOOM},
    {218, "-- Accel. walls", "-- Scroll tagged walls, accelerated by sector motion", TARGET_BOOM},
    {219, "W1 Lower floor n", "W1 Lower floor to next lower Ne. floor", TARGET_BOOM},
    {220, "WR Lower floor n", "WR Lower floor to next lower Ne. floor", TARGET_BOOM},
    {221, "S1 Lower floor n", "S1 Lower floor to next lower Ne. floor", TARGET_BOOM},
    {222, "SR Lower floor n", "SR Lower floor to next lower Ne. floor", TARGET_BOOM},
    {223, "-- Friction", "-- Friction in tagged sectors from the length", TARGET_BOOM},
    {224, "-- Wind", "-- Wind in tagged sectors: length force, angle direction", TARGET_BOOM},
    {225, "-- Current", "-- Current in tagged sectors: length force, angle dir.", TARGET_BOOM},
    {226, "-- Point push", "-- Push/pull at thing 5001/5002, strength from length", TARGET_BOOM},
    {227, "W1 Elevator up", "W1 Elevator to next higher floor", TARGET_BOOM},
    {228, "WR Elevator up", "WR Elevator to next higher floor", TARGET_BOOM},
    {229, "S1 Elevator up", "S1 Elevator to next higher floor", TARGET_BOOM},
    {230, "SR Elevator up", "SR Elevator to next higher floor", TARGET_BOOM},
    {231, "W1 Elevator down", "W1 Elevator to next lower floor", TARGET_BOOM},
    {232, "WR Elevator down", "WR Elevator to next lower floor", TARGET_BOOM},
    {233, "S1 Elevator down", "S1 Elevator to next lower floor", TARGET_BOOM},
    {234, "SR Elevator down", "SR Elevator to next lower floor", TARGET_BOOM},
    {235, "W1 Elevator trig", "W1 Elevator to the floor of the line's front sector", TARGET_BOOM},
    {236, "WR Elevator trig", "WR Elevator to the floor of the line's front sector", TARGET_BOOM},
    {237, "S1 Elevator trig", "S1 Elevator to the floor of the line's front sector", TARGET_BOOM},
    {238, "SR Elevator trig", "SR Elevator to the floor of the line's front sector", TARGET_BOOM},
    {239, "W1 Change tex TN", "W1 Change floor texture and type, no motion (numeric)", TARGET_BOOM},
    {240, "WR Change tex TN", "WR Change floor texture and type, no motion (numeric)", TARGET_BOOM},
    {241, "S1 Change tex TN", "S1 Change floor texture and type, no motion (numeric)", TARGET_BOOM},
    {242, "-- Deep water", "-- Fake floor and ceiling heights from the front sector", TARGET_BOOM},
    {243, "W1 Line telep.", "W1 Silent teleport to the line with the same tag", TARGET_BOOM},
    {244, "WR Line telep.", "WR Silent teleport to the line with the same tag", TARGET_BOOM},
    {245, "-- Disp. ceiling", "-- Scroll ceiling by front sector motion", TARGET_BOOM},
    {246, "-- Disp. floor", "-- Scroll floor by front sector motion", TARGET_BOOM},
    {247, "-- Disp. carry", "-- Carry things by front sector motion", TARGET_BOOM},
    {248, "-- Disp. fl+car", "-- Scroll floor and carry things by front sector motion", TARGET_BOOM},
    {249, "-- Disp. walls", "-- Scroll tagged walls by front sector motion", TARGET_BOOM},
    {250, "-- Scroll ceil.", "-- Scroll ceiling (length/32 along the line)", TARGET_BOOM},
    {251, "-- Scroll floor", "-- Scroll floor (length/32 along the line)", TARGET_BOOM},
    {252, "-- Carry things", "-- Carry things on the floor (length/32 along the line)", TARGET_BOOM},
    {253, "-- Scroll fl+car", "-- Scroll floor and carry things (length/32)", TARGET_BOOM},
    {254, "-- Scroll walls", "-- Scroll tagged walls (length/32 along the line)", TARGET_BOOM},
    {255, "-- Scroll offset", "-- Scroll wall by its sidedef's offsets", TARGET_BOOM},
    {256, "WR Raise stairs", "WR Raise stairs (step 8)", TARGET_BOOM},
    {257, "WR F-Raise Stair", "WR Fast Raise Stairs (step 16, crushes)", TARGET_BOOM},
    {258, "SR Raise stairs", "SR Raise stairs (step 8)", TARGET_BOOM},
    {259, "SR F-Raise Stair", "SR Fast Raise Stairs (step 16, crushes)", TARGET_BOOM},
    {260, "-- Translucent", "-- Translucent middle texture (tag 0: this line)", TARGET_BOOM},
    {261, "-- Ceiling light", "-- Tagged sectors' ceiling light from the front sector", TARGET_BOOM},
    {262, "W1 Line tel. rev", "W1 Silent line teleport, reversed", TARGET_BOOM},
    {263, "WR Line tel. rev", "WR Silent line teleport, reversed", TARGET_BOOM},
    {264, "W1 Line t.rev M", "W1 Silent line teleport, reversed, monsters only", TARGET_BOOM},
    {265, "WR Line t.rev M", "WR Silent line teleport, reversed, monsters only", TARGET_BOOM},
    {266, "W1 Line tel. M", "W1 Silent line teleport, monsters only", TARGET_BOOM},
    {267, "WR Line tel. M", "WR Silent line teleport, monsters only", TARGET_BOOM},
    {268, "W1 Silent tel. M", "W1 Silent teleport to a thing, monsters only", TARGET_BOOM},
    {269, "WR Silent tel. M", "WR Silent teleport to a thing, monsters only", TARGET_BOOM},
    {271, "-- Sky transfer", "-- Sky of tagged sectors from the front upper texture", TARGET_MBF},
    {272, "-- Sky flipped", "-- Sky from the front upper texture, flipped", TARGET_MBF},
    {1024, "-- Scroll lines", "-- Scroll tagged lines by the front sidedef's offsets/8", TARGET_MBF21},
    {1025, "-- Disp. lines", "-- Scroll tagged lines by offsets and front sector motion", TARGET_MBF21},
    {1026, "-- Accel. lines", "-- Scroll tagged lines, accelerated by front sector motion", TARGET_MBF21},
};
// The sum of the groups: 142 numbers from 0 to 141 less two gives 140, Boom adds 2 + 128 = 130,
// MBF 2 and MBF21 3, together 275. A row lost or added by accident stops the build, and a
// deliberate change has to update the number here too.
static_assert(std::size(LineDefTypes) == 275);
// The binary search in FindLineDefType gives right answers only on an ordered table. Since the
// table is constexpr, the order is proved while compiling, and a row put in the wrong place stops
// the build instead of making some types impossible to find.
static_assert(std::is_sorted(std::begin(LineDefTypes), std::end(LineDefTypes),
                             [](const LineDefTypeInfo& a, const LineDefTypeInfo& b) {
                                 // The same ordering by type that the lookup uses; the two must
                                 // stay in step. Equal neighbours count as sorted here, so of two
                                 // rows with the same number the lookup would see just the first.
                                 return a.type < b.type;
                             }));
// The information panel has room for 16 characters, the menus for 58.
static_assert(std::all_of(std::begin(LineDefTypes), std::end(LineDefTypes),
                          [](const LineDefTypeInfo& info) {
                              // Lengths are counted without the terminator, and both limits are
                              // reached: "SR Raise flr32 T" has exactly 16 characters and the long
                              // name of type 1026 exactly 58. A longer text stops the build.
                              // char_traits is used because its length can be evaluated at compile
                              // time, which strlen does not promise.
                              return std::char_traits<char>::length(info.name) <= 16 &&
                                     std::char_traits<char>::length(info.long_name) <= 58;
                          }));

// One row of the sector type table. It holds no number, because the row's position is the type:
// removing or inserting a row would rename every type after it.
struct SectorTypeInfo {
    // Also works as a marker: IsDoomSectorType compares this text with "DO NOT USE!" to tell the
    // gaps from the real types, so the wording of those rows must match the string used there and
    // in the two lookups.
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
    {"Door close 30s", "Door closes 30 seconds after the level starts"},
    {"-20% & end lev", "-10/20% health and end level when health <= 10%"},
    {"Blinks 2 sec", "Light blinks every 2 seconds"},
    {"Blinks .25 sec", "Blinks every 0.25 seconds"},
    {"Door open 300s", "Door opens 300 seconds after the level starts"},
    {"DO NOT USE!", "DO NOT USE!"},
    {"-20% health", "-10/20% health"},
    {"Fire flicker", "Light flickers like fire"},
};
// Types 0 to 17. The unused numbers 6 and 15 keep placeholder rows so that the later types stay at
// their own index. The assertion guards the count, not the order, so two swapped rows would still
// compile.
static_assert(std::size(SectorTypes) == 18);

// One linedef flag, without its mask: the row's index is the bit number, so row 2 ("2S") stands
// for 1 << 2, or 0x0004.
struct FlagInfo {
    // Must not be longer than two characters, since GetLineDefFlagsName sizes its work buffer at
    // two for each flag.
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
// Bits 0 to 8, the flags that the two flag name functions go through. Both take their loop bounds
// from the table's size, so a tenth row would at once be shown as bit 9.
static_assert(std::size(LineDefFlags) == 9);

// Linedef flags above the nine of LineDefFlags, each with its mask, its text and the first target
// that has it. They are given as masks and not by position because they are not contiguous: 0x0200
// is bit 9, while 0x1000 and 0x2000 are bits 12 and 13. GetLineDefFlagsName and
// GetLineDefFlagsLongName do not look at them.
const PortFlagInfo LineDefPortFlags[3] = {
    {0x0200, "PassThru (a use also reaches the lines behind)", TARGET_BOOM},
    {0x1000, "Blocks land monsters", TARGET_MBF21},
    {0x2000, "Blocks players", TARGET_MBF21},
};

// The same kind of table for things: bits 5 and 6 from Boom on and bit 7 from MBF on. The array
// bound is written out, so a fourth row does not compile until the bound is raised.
const PortFlagInfo ThingPortFlags[3] = {
    {0x0020, "Not in deathmatch", TARGET_BOOM},
    {0x0040, "Not in coop", TARGET_BOOM},
    {0x0080, "Friendly", TARGET_MBF},
};

// The flags text is cut to this many characters and a bar when longer.
static constexpr size_t FlagsNameCut = 13;

// Holds the result of GetLineDefFlagsName after it returns. There is one buffer for all callers,
// so a text that must outlive the next call has to be copied, and two results cannot be used side
// by side. The longest text put here is 13 characters, the bar and the terminator, 15 bytes of the
// 20.
static char LineDefFlagsName[20];

// The singular name of one object of the kind. The result is a string literal, so it stays valid
// for the whole run and must not be freed or written to.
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
    // A number that is none of the kinds above still gives a printable text, so callers can pass
    // the result on without testing for null.
    default: return "< Bug! >";
    }
}

// The plural name for the mode that edits this kind of object, which covers fewer kinds than
// GetObjectTypeName.
const char* GetEditModeName(int16_t objtype)
{
    switch (objtype) {
    case OBJTYPE_THING: return "Things";
    // Linedefs and sidedefs share one mode, so both numbers give the same text.
    case OBJTYPE_LINEDEF:
    case OBJTYPE_SIDEDEF: return "LineDefs & SideDefs";
    case OBJTYPE_VERTEX: return "Vertices";
    case OBJTYPE_SEG: return "Segments";
    case OBJTYPE_SSECTOR: return "Seg-Sectors";
    case OBJTYPE_NODE: return "Nodes";
    case OBJTYPE_SECTOR: return "Sectors";
    // The reject and blockmap kinds end up here as well: they have a name as objects but none as
    // an edit mode.
    default: return "< Bug! >";
    }
}

// The top of the game's own range; the next row, 142, is already Boom's. The range below it is not
// all vanilla, which is why IsDoomLineDefType also asks the table.
static constexpr int16_t LastDoomLineDefType = 141;

// The table row of linedef type `type` when `target` knows it, or none.
static const LineDefTypeInfo* FindLineDefType(int16_t type, GameTarget target)
{
    // Finds the first row whose type is not less than the wanted one, in about nine comparisons
    // for 275 rows. That row is only a candidate: 270, which has no row, lands on 271, and a
    // negative number lands on row 0. The comparison takes the row first and the number second, as
    // lower_bound calls it.
    const LineDefTypeInfo* row = std::lower_bound(
        std::begin(LineDefTypes), std::end(LineDefTypes), type,
        [](const LineDefTypeInfo& info, int16_t t) { return info.type < t; });
    // The end test must come first, because a number above 1026, such as a generalized type, gives
    // the end position, which must not be read. The second test rejects a neighbour found in place
    // of a missing type. The last hides types newer than the target: 271 is found for MBF and
    // MBF21 but gives null for Boom.
    if (row == std::end(LineDefTypes) || row->type != type || row->since > target)
        return nullptr;
    // Points into the static table, so the row and its texts remain valid for the whole run.
    return row;
}

// The lookup for the target being edited. It reads the global Target on each call, so the names
// that depend on it follow a change of target at once, and the same number may be known before the
// change and unknown after it.
static const LineDefTypeInfo* FindLineDefType(int16_t type)
{
    return FindLineDefType(type, Target);
}

// Takes the target as an argument and leaves the global alone, so a type can be tested against a
// target other than the current one. Only the table is asked: numbers in the generalized range
// have no rows and give false for every target.
bool IsTargetLineDefType(int16_t type, GameTarget target)
{
    return FindLineDefType(type, target) != nullptr;
}

const char* GetLineDefTypeName(int16_t type)
{
    const LineDefTypeInfo* row = FindLineDefType(type);
    // The fallback covers both a number without a row and a type that the current target does not
    // know; the caller cannot tell the two apart from the text.
    return row == nullptr ? "?? UNKNOWN" : row->name;
}

// The long counterpart of GetLineDefTypeName, with the same lookup and so the same dependence on
// Target. Its fallback text differs by a trailing question mark, so code that compares against the
// fallback must use the right one of the two.
const char* GetLineDefTypeLongName(int16_t type)
{
    const LineDefTypeInfo* row = FindLineDefType(type);
    return row == nullptr ? "?? UNKNOWN ?" : row->long_name;
}

// Builds one text from bits 8 down to 0, with a flag's two letters where it is set and a dash
// where it is clear. 0x0005 gives "------2S-Im". With n flags set the text has 9 + n characters,
// so up to four flags fit whole and five or more are cut.
const char* GetLineDefFlagsName(int16_t flags)
{
    // Room for nine abbreviations of two characters and the terminator, 19 bytes, which is the
    // worst case with all flags set. It must start as an empty string, because strcat looks for
    // the end of what is already there.
    char text[2 * std::size(LineDefFlags) + 1] = "";
    // The table size is cast to int because the loop ends when the counter drops below zero, which
    // an unsigned counter never does. Bits above 8 are not tested, so port flags and the sign of
    // the 16-bit value leave the text unchanged.
    for (int bit = static_cast<int>(std::size(LineDefFlags)) - 1; bit >= 0; bit--)
        strcat(text, (flags & (1 << bit)) ? LineDefFlags[bit].abbreviation : "-");
    // The high bits come first, so a cut drops the low ones. 0x001F builds "----LoUp2SMoIm", 14
    // characters, and becomes "----LoUp2SMoI|". The cut may fall inside an abbreviation, as it
    // does here.
    if (strlen(text) > FlagsNameCut) {
        text[FlagsNameCut] = '|';
        // Within the buffer: the text had at least 14 characters, so index 14 is at most the
        // position of its old terminator.
        text[FlagsNameCut + 1] = '\0';
    }
    // The work buffer ends with the function, so the text is copied to the static one before its
    // address is returned. After the cut it has at most 14 characters, so the copy is never
    // shortened.
    snprintf(LineDefFlagsName, sizeof(LineDefFlagsName), "%s", text);
    return LineDefFlagsName;
}

// Gives a single description, that of the highest set flag, and not a list. 0x0021 has bits 5 and
// 0 set and gives the text for "Se", with nothing said of "Im". It suits a value with one bit set,
// where the answer is exact.
const char* GetLineDefFlagsLongName(int16_t flags)
{
    // Runs downwards like the loop in GetLineDefFlagsName, so the flag described is the leftmost
    // one in that function's text.
    for (int bit = static_cast<int>(std::size(LineDefFlags)) - 1; bit >= 0; bit--)
        if (flags & (1 << bit))
            return LineDefFlags[bit].long_name;
    // Reached when bits 0 to 8 are all clear: for 0, and for a value that holds nothing but port
    // flags, such as 0x0200.
    return "UNKNOWN";
}

// The short name of a plain sector type. Unlike the linedef names it does not depend on Target,
// and it does not split a value into bits: 32 and above are simply outside the table here, while
// GetBoomSectorTypeName is the function that reads such values.
const char* GetSectorTypeName(int16_t type)
{
    // Both ends are tested before the value is used as an index: the type is signed, so a negative
    // one would read in front of the table. The size is cast so that the comparison stays signed.
    // The text returned is the one the table holds for 6 and 15, so a number out of range and an
    // unused one look alike.
    if (type < 0 || type >= static_cast<int16_t>(std::size(SectorTypes)))
        return "DO NOT USE!";
    return SectorTypes[type].name;
}

// The same range rule as GetSectorTypeName with the other column. Type 9 gives "Secret (credit if
// discovered)" here and "Secret" there.
const char* GetSectorTypeLongName(int16_t type)
{
    if (type < 0 || type >= static_cast<int16_t>(std::size(SectorTypes)))
        return "DO NOT USE!";
    return SectorTypes[type].long_name;
}

// Whether the type belongs to the original game, whatever the current target is. Type 0, the plain
// line, counts as one.
bool IsDoomLineDefType(int16_t type)
{
    // The range alone is not enough: 78 and 85 lie inside it, but their rows start at TARGET_BOOM,
    // so the vanilla lookup returns null and the answer is false. For 100 both parts hold, and 142
    // already fails the range.
    return type >= 0 && type <= LastDoomLineDefType && IsTargetLineDefType(type, TARGET_VANILLA);
}

// Whether the number is one of the game's own sector types. It is true for 0 to 17 except 6 and 15
// and false for everything else, including negative numbers and port values of 32 and above. The
// answer does not depend on Target.
bool IsDoomSectorType(int16_t type)
{
    // The placeholder text decides, both for the gap rows and for numbers out of range, so there
    // is no second list of valid types to keep up. The contents are compared and not the pointers,
    // because equal string literals need not share one address.
    return std::strcmp(GetSectorTypeName(type), "DO NOT USE!") != 0;
}
