// The game targets: their names, the reading of a name (as a COMPLVL lump holds
// it), the -complevel numbers and what each target knows of linedef types,
// sector types and flag bits, written out from the ports' references.
#include <gtest/gtest.h>

#include <cstring>

#include "target.h"

namespace {

// Sets the target for one test and puts back the one before.
struct TargetScope {
    // The member initializer runs before the constructor's body, so this copies the global Target
    // before the new value overwrites it.
    GameTarget saved = Target;
    explicit TargetScope(GameTarget target) { Target = target; }
    // Runs also when a failed ASSERT leaves the test early, so one test's target can't leak into
    // the next.
    ~TargetScope() { Target = saved; }
};

// What one target must answer: the name is the spelling ParseTarget reads back, the title the
// spelling for display, and the two may differ in case ("boom" and "Boom").
struct TargetRow {
    GameTarget target;
    const char* name;
    const char* title;
    int16_t complevel;
};

constexpr TargetRow TargetRows[] = {
    {TARGET_VANILLA, "vanilla", "vanilla", 2},
    {TARGET_BOOM, "boom", "Boom", 9},
    {TARGET_MBF, "mbf", "MBF", 11},
    {TARGET_MBF21, "mbf21", "MBF21", 21},
};

TEST(GameTargets, NamesAndComplevels)
{
    for (const TargetRow& row : TargetRows) {
        EXPECT_STREQ(TargetName(row.target), row.name);
        EXPECT_STREQ(TargetTitle(row.target), row.title);
        EXPECT_EQ(TargetComplevel(row.target), row.complevel) << row.name;
        // Starts from a target other than the expected one, so a ParseTarget that returned true
        // without storing anything would fail the check below. The vanilla row starts from MBF21,
        // the others from vanilla.
        GameTarget read = row.target == TARGET_VANILLA ? TARGET_MBF21 : TARGET_VANILLA;
        EXPECT_TRUE(ParseTarget(row.name, strlen(row.name), &read)) << row.name;
        EXPECT_EQ(read, row.target) << row.name;
    }
}

TEST(GameTargets, ReadingNames)
{
    struct ParseRow {
        const char* text;
        // Passed apart from the text because the reading must stop at the length and not at a
        // terminator: "mbf21" with length 3 reads as MBF.
        size_t length;
        bool read;
        // Compared only when the name reads; rows with read false carry a filler here.
        GameTarget target;
    };
    const ParseRow rows[] = {
        {"MBF21", 5, true, TARGET_MBF21},   {"Boom", 4, true, TARGET_BOOM},
        {"VANILLA", 7, true, TARGET_VANILLA}, {"mbf21", 3, true, TARGET_MBF},  // the first three letters
        {"boom\n", 5, false, TARGET_VANILLA}, {"boom ", 5, false, TARGET_VANILLA},
        {"", 0, false, TARGET_VANILLA},       {"mbf2", 4, false, TARGET_VANILLA},
        {"prboom", 6, false, TARGET_VANILLA}, {"doom2", 5, false, TARGET_VANILLA},
        {"id24", 4, false, TARGET_VANILLA},   {"xyz", 3, false, TARGET_VANILLA},
    };
    for (const ParseRow& row : rows) {
        GameTarget read = TARGET_BOOM;
        EXPECT_EQ(ParseTarget(row.text, row.length, &read), row.read) << row.text;
        // A refused name must leave the caller's target as it was, here the Boom set above.
        EXPECT_EQ(read, row.read ? row.target : TARGET_BOOM) << row.text;
    }
}

// Counts the linedef types 0..32767 the target knows within [first, last].
int32_t KnownLineDefTypes(int32_t first, int32_t last)
{
    int32_t known = 0;
    // The counter is wider than the int16_t it is cast to: with last at 32767, a 16-bit counter
    // could never exceed it and the loop would not end.
    for (int32_t type = first; type <= last; type++)
        known += TargetKnowsLineDefType(static_cast<int16_t>(type)) ? 1 : 0;
    return known;
}

TEST(GameTargets, LineDefTypesKnown)
{
    struct TypeRow {
        int16_t type;
        bool vanilla, boom, mbf, mbf21;
    };
    // Most rows sit in pairs on either side of a range's edge, such as 141 and 142, 269 and 270,
    // or 12159 and 12160, where an off-by-one would show. The negative types must be unknown to
    // every target.
    const TypeRow rows[] = {
        {0, true, true, true, true},        {1, true, true, true, true},
        {77, true, true, true, true},       {78, false, true, true, true},
        {85, false, true, true, true},      {99, true, true, true, true},
        {141, true, true, true, true},      {142, false, true, true, true},
        {213, false, true, true, true},     {244, false, true, true, true},
        {260, false, true, true, true},     {261, false, true, true, true},
        {269, false, true, true, true},     {270, false, false, false, false},
        {271, false, false, true, true},    {272, false, false, true, true},
        {273, false, false, false, false},  {1023, false, false, false, false},
        {1024, false, false, false, true},  {1026, false, false, false, true},
        {1027, false, false, false, false}, {12159, false, false, false, false},
        {12160, false, true, true, true},   {13331, false, true, true, true},
        {32767, false, true, true, true},   {-1, false, false, false, false},
        {-32768, false, false, false, false},
    };
    for (const TypeRow& row : rows) {
        // Indexed by the target's numeric value, so the columns must keep the order of the
        // GameTarget enumerators.
        const bool known[TargetCount] = {row.vanilla, row.boom, row.mbf, row.mbf21};
        for (int16_t t = 0; t < TargetCount; t++) {
            // Lives for one pass of the loop, so Target is put back before the next pass saves it.
            TargetScope scope(static_cast<GameTarget>(t));
            EXPECT_EQ(TargetKnowsLineDefType(row.type), known[t]) << row.type << " " << TargetName(Target);
        }
    }
    // Whole ranges: 139 vanilla types with 0; Boom adds 78, 85 and 142-269;
    // MBF 271 and 272; MBF21 1024-1026; the generalized types for all but vanilla.
    const int32_t expected[TargetCount] = {140, 140 + 2 + 128, 140 + 2 + 128 + 2, 140 + 2 + 128 + 2 + 3};
    // The sums come to 140, 270, 272 and 275. The 140 is 0 to 141 without 78 and 85, and 142 to
    // 269 gives the 128.
    for (int16_t t = 0; t < TargetCount; t++) {
        TargetScope scope(static_cast<GameTarget>(t));
        EXPECT_EQ(KnownLineDefTypes(0, 12159), expected[t]) << TargetName(Target);
        // The generalized range holds 32768 - 12160 = 20608 types, and a target knows either the
        // whole of it or none.
        EXPECT_EQ(KnownLineDefTypes(12160, 32767), t == TARGET_VANILLA ? 0 : 32768 - 12160) << TargetName(Target);
    }
}

TEST(GameTargets, SectorTypesKnown)
{
    struct SectorRow {
        int16_t type;
        bool vanilla, boom, mbf21;  // MBF reads the bits as Boom does
    };
    // From 32 up, the low five bits and the higher bits must both be known. 96 + 4 passes for
    // Boom, while 32 + 6 fails for every target because 6 alone is unknown.
    const SectorRow rows[] = {
        {0, true, true, true},          {9, true, true, true},
        {17, true, true, true},         {6, false, false, false},
        {15, false, false, false},      {18, false, false, false},
        {31, false, false, false},      {32, false, true, true},     // 5 damage
        {32 + 6, false, false, false},  {128 + 9, false, false, false}, // Doom's secret read only below 32
        {128 + 8, false, true, true},   {32 + 10, false, true, true},   // a light, a door timer
        {64 + 16, false, false, false}, {96 + 4, false, true, true},
        {1 | 64 | 128, false, true, true},
        {256 | 512, false, true, true}, {1024, false, false, false}, // reserved sound bits
        {2048, false, false, false},    {4096, false, false, true},
        {8192 | 96, false, false, true}, {16384, false, false, false},
        {-1, false, false, false},
    };
    for (const SectorRow& row : rows) {
        // The Boom column is used twice, for Boom and for MBF, to fill the four targets from three
        // columns.
        const bool known[TargetCount] = {row.vanilla, row.boom, row.boom, row.mbf21};
        for (int16_t t = 0; t < TargetCount; t++) {
            TargetScope scope(static_cast<GameTarget>(t));
            EXPECT_EQ(TargetKnowsSectorType(row.type), known[t]) << row.type << " " << TargetName(Target);
        }
    }
}

TEST(GameTargets, FlagBits)
{
    // Boom adds 0x0200 to vanilla's nine low bits; MBF21 adds 0x1000 and 0x2000 and leaves 0x0400
    // and 0x0800 out.
    const uint16_t linedef[TargetCount] = {0x01FF, 0x03FF, 0x03FF, 0x33FF};
    // Boom adds 0x0020 and 0x0040 to vanilla's five bits, MBF adds 0x0080, and MBF21 adds none.
    const uint16_t thing[TargetCount] = {0x001F, 0x007F, 0x00FF, 0x00FF};
    for (int16_t t = 0; t < TargetCount; t++) {
        TargetScope scope(static_cast<GameTarget>(t));
        // Compares the whole mask, so a bit too many fails as surely as a missing one.
        EXPECT_EQ(TargetLineDefFlags(), linedef[t]) << TargetName(Target);
        EXPECT_EQ(TargetThingFlags(), thing[t]) << TargetName(Target);
    }
}

}  // namespace
