// The names of object kinds, edit modes, linedef types and flags, and sector
// types, including the fallbacks, the 13-character cut of the flags text and
// the reuse of its buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <set>
#include <string>

#include "levels.h"
#include "names.h"

namespace {

// Checks the name lookups by feeding them numbers from constant tables and comparing the returned
// text by content. A table pairs an input with its expected text, and inputs without a name carry
// the fallback text. The linedef types are also swept over the whole int16_t range, leaving out
// the types in the table, so that a name given to some other value fails. For linedef flags the
// short form joins one piece per known bit, while the long form describes a single bit. The short
// form reuses one buffer, so a result has to be compared before the next call.
struct NameRow {
    int16_t value;
    const char* name;
};

// Names run from 1 to 10. The rows for 0 and 11 sit directly outside that range and catch a bound
// that is off by one; -1 and 32767 check that a value far outside still gets the fallback.
constexpr NameRow ObjectTypeRows[] = {
    {1, "Thing"},   {2, "LineDef"}, {3, "SideDef"}, {4, "Vertex"},  {5, "Segment"},
    {6, "SSector"}, {7, "Node"},    {8, "Sector"},  {9, "Reject"},  {10, "Blockmap"},
    {0, "< Bug! >"}, {11, "< Bug! >"}, {-1, "< Bug! >"}, {32767, "< Bug! >"},
};

// Modes 2 and 3 share one text, as linedefs and sidedefs are edited together. The names stop at 8,
// so 9 and 10, which are valid object kinds in the table above, must give the fallback here.
constexpr NameRow EditModeRows[] = {
    {1, "Things"},   {2, "LineDefs & SideDefs"}, {3, "LineDefs & SideDefs"},
    {4, "Vertices"}, {5, "Segments"},            {6, "Seg-Sectors"},
    {7, "Nodes"},    {8, "Sectors"},             {0, "< Bug! >"},
    {9, "< Bug! >"}, {10, "< Bug! >"},           {-1, "< Bug! >"},
};

TEST(ObjectNames, KindsAndEditModes)
{
    // EXPECT_STREQ compares characters, not addresses, and lets the loop go on after a mismatch.
    // The value is streamed into the message because the texts alone would not tell which of the
    // fallback rows failed.
    for (const NameRow& row : ObjectTypeRows)
        EXPECT_STREQ(GetObjectTypeName(row.value), row.name) << row.value;
    for (const NameRow& row : EditModeRows)
        EXPECT_STREQ(GetEditModeName(row.value), row.name) << row.value;
    // The tables use bare numbers, so these two lines tie the constants to them: OBJTYPE_VERTEX
    // has to give the text of object row 4 and OBJTYPE_SECTOR the text of mode row 8.
    EXPECT_STREQ(GetObjectTypeName(OBJTYPE_VERTEX), "Vertex");
    EXPECT_STREQ(GetEditModeName(OBJTYPE_SECTOR), "Sectors");
}

// One row serves both lookups, `name` for the short text and `long_name` for the long one. Neither
// can be derived from the other, so both are written out: type 72 has the short fallback but a
// real long name.
struct LineDefRow {
    int16_t type;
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
    {72, "?? UNKNOWN",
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
    {120, "WRF Lower Lift",
     "WR (Fast) Lower Lift (raise after 3 sec)"},
    {123, "SRF Lower Lift",
     "SR (Fast) Lower Lift (raise after 3 sec)"},
    {126, "WR Teleport Mons",
     "WR Teleport monsters only"},
    {135, "S?F Open Dr(O)RK",
     "S? Fast Open Door (stays open) Red Key"},
    {138, "SR Light 255",
     "SR Light level goes to 255"},
    {139, "SR Light 0",
     "SR Light level goes to 0"},
    {140, "S1 Raise ?",
     "S1 Raise Up ?"},
    {141, "W1 Moving Ceil",
     "W1 Start moving ceiling (up/down)"},
};

TEST(LineDefTypeNames, EveryNamedTypeHasItsShortAndLongName)
{
    // Both checks run for a row even if the first fails, and SCOPED_TRACE adds the type to the
    // message of either one.
    for (const LineDefRow& row : LineDefRows) {
        SCOPED_TRACE(row.type);
        EXPECT_STREQ(GetLineDefTypeName(row.type), row.name);
        EXPECT_STREQ(GetLineDefTypeLongName(row.type), row.long_name);
    }
}

TEST(LineDefTypeNames, UnnamedTypesFallBack)
{
    // The first 21 values are the gaps between 0 and 141. After them come 142 and 143, directly
    // past the last named type, then 1000, -1 and both ends of the int16_t range. The braces hold
    // ints that are converted one by one, and all of them fit, so -32768 arrives unchanged.
    for (int16_t type : {78, 85, 99, 111, 112, 113, 119, 121, 122, 124, 125, 127, 128, 129,
                         130, 131, 132, 133, 134, 136, 137, 142, 143, 1000, -1, 32767, -32768}) {
        SCOPED_TRACE(type);
        EXPECT_STREQ(GetLineDefTypeName(type), "?? UNKNOWN");
        EXPECT_STREQ(GetLineDefTypeLongName(type), "?? UNKNOWN ?");
    }
    // Type 72 is named by halves: the short lookup gives the fallback, the long one a real
    // description. That is why it has a row in the table and is absent from the list above. The
    // two fallbacks also differ, as the long one ends in an extra question mark.
    EXPECT_STREQ(GetLineDefTypeName(72), "?? UNKNOWN");
    EXPECT_STREQ(GetLineDefTypeLongName(72), "WR Lower ceiling to 8 above floor");
}

// The 121 rows are the only named types: 0 to 141 less the 21 unnamed ones.
TEST(LineDefTypeNames, NoTypeOutsideTheTableIsNamed)
{
    // The sweep below trusts the table to say what it may skip. A row added for an unnamed type
    // would silently take that type out of the sweep, so the size is fixed first, and ASSERT ends
    // the test if it differs.
    ASSERT_EQ(std::size(LineDefRows), 121u);
    // Holds the types to leave out. A set drops duplicates, so a type entered twice in place of
    // another would leave the other one in the sweep, where its real name fails.
    std::set<int16_t> named;
    for (const LineDefRow& row : LineDefRows)
        named.insert(row.type);
    // The counter is wider than the type under test because INT16_MAX itself is included. An
    // int16_t can never exceed 32767, so with such a counter the condition would stay true and the
    // loop would not end.
    for (int32_t value = INT16_MIN; value <= INT16_MAX; value++) {
        auto type = static_cast<int16_t>(value);
        // Type 72 is skipped here too; its short name would pass below, but its long name would
        // not.
        if (named.count(type) != 0)
            continue;
        // ASSERT stops at the first wrong value. The sweep visits 65536 - 121 = 65415 types, and
        // with EXPECT a changed fallback text would report a failure for each of them, twice.
        ASSERT_STREQ(GetLineDefTypeName(type), "?? UNKNOWN") << type;
        ASSERT_STREQ(GetLineDefTypeLongName(type), "?? UNKNOWN ?") << type;
    }
}

// Shared by the short and the long table. The field is signed, so a constant with bit 15 set, such
// as 0xFE04, does not fit and needs the static_cast in the rows; it is then stored as -508.
struct FlagsRow {
    int16_t flags;
    const char* name;
};

// Each of the nine bits gives two letters when set and one dash when clear, so the full length is
// 9 plus the number of set bits. 0x111 has three bits and gives 12 characters. 0x1F has five and
// would give 14, so the first 13 are kept and a bar follows: "----LoUp2SMoIm" becomes
// "----LoUp2SMoI|". Bits above 8 add nothing: 0x200 reads like 0, and -1 like 0x1FF.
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
    // Each result is compared before the next call replaces it. A failure prints the flags in
    // decimal, so 0x1F shows up as 31.
    for (const FlagsRow& row : FlagsRows)
        EXPECT_STREQ(GetLineDefFlagsName(row.flags), row.name) << row.flags;
}

// The returned pointer stays valid, but its text lasts only until the next call. Code that needs
// two flag texts at once has to copy the first.
TEST(LineDefFlagsNames, OneBufferThatTheNextCallOverwrites)
{
    // The longer text is requested first, 14 characters against 10. The second call must therefore
    // end its string properly, or the tail "Up2|" of the first would still show after
    // "--------Im".
    const char* first = GetLineDefFlagsName(0x1FF);
    const char* second = GetLineDefFlagsName(1);
    // On two char pointers EXPECT_EQ compares the addresses, which is what is wanted here; the
    // line after it compares the text.
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "--------Im");
}

// With several bits set, the highest one that has a description decides: 0x0C is 8 + 4 and gives
// the text of 8, and 0x0A0 is 128 + 32 and gives that of 128. Bits 9 to 15 have none and are
// passed over, so 0x8001 falls through to bit 0, while 0xFE00 ends up at the same fallback as 0.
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
    // The rows with one bit fix the text of each flag, and the combined rows fix the order in
    // which the bits are tried. A scan from the lowest bit up would pass the former and fail on
    // 0x0C.
    for (const FlagsRow& row : FlagsLongRows)
        EXPECT_STREQ(GetLineDefFlagsLongName(row.flags), row.name) << row.flags;
}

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
    {10, "Unknown ???", "Unknown ??? (ceiling goes down)"},
    {11, "-20% & end lev", "-10/20% health and end level when health <= 10%"},
    {12, "Blinks 2 sec", "Light blinks every 2 seconds"},
    {13, "Blinks .25 sec", "Blinks every 0.25 seconds"},
    {14, "Unknown ???", "Unknown ???"},
    {15, "DO NOT USE!", "DO NOT USE!"},
    {16, "-20% health", "-10/20% health"},
    {17, "DO NOT USE!", "DO NOT USE!"},
    {100, "DO NOT USE!", "DO NOT USE!"},
    {-1, "DO NOT USE!", "DO NOT USE!"},
    {32767, "DO NOT USE!", "DO NOT USE!"},
    {-32768, "DO NOT USE!", "DO NOT USE!"},
};

// The short and long lookups share one fallback here, unlike those for linedef types. Types 6 and
// 15 carry that same text inside the range, so 17 is the row that shows where the named types end.
TEST(SectorTypeNames, ShortAndLongNamesAndTheFallback)
{
    for (const SectorRow& row : SectorRows) {
        SCOPED_TRACE(row.type);
        EXPECT_STREQ(GetSectorTypeName(row.type), row.name);
        EXPECT_STREQ(GetSectorTypeLongName(row.type), row.long_name);
    }
}

}  // namespace
