// Generalized linedef types and sector type bits: decoding and encoding over
// every number, each field's bits as the ports' reference places them, the
// worked examples, the panel's short names, and the sector parts per target.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "generalized.h"
#include "names.h"

namespace {

// The categories' ranges as the reference lists them.
struct RangeRow {
    GenCategory category;
    // Both ends belong to the range. They are 32 bits wide, like the number ExpectedCategory
    // takes, so negative linedef types stay negative and match no row.
    int32_t first, last;
};
// The rows join without gap or overlap from 0x2F80 to 0x7FFF, so their order does not matter to a
// search, and their sizes add up to the 0x8000 - 0x2F80 numbers the totals below expect.
constexpr RangeRow Ranges[] = {
    {GEN_FLOOR, 0x6000, 0x7FFF},       {GEN_CEILING, 0x4000, 0x5FFF}, {GEN_DOOR, 0x3C00, 0x3FFF},
    {GEN_LOCKED_DOOR, 0x3800, 0x3BFF}, {GEN_LIFT, 0x3400, 0x37FF},    {GEN_STAIRS, 0x3000, 0x33FF},
    {GEN_CRUSHER, 0x2F80, 0x2FFF},
};

GenCategory ExpectedCategory(int32_t type)
{
    for (const RangeRow& r : Ranges)
        if (type >= r.first && type <= r.last)
            return r.category;
    return GEN_NONE;
}

TEST(GeneralizedLineDefs, EveryNumberDecodesToItsRangeAndEncodesBack)
{
    int32_t decoded = 0;
    // The counter is wider than the type under test: an int16_t could not go past 32767, so the
    // loop would have no end.
    for (int32_t t = -32768; t <= 32767; t++) {
        const auto type = static_cast<int16_t>(t);
        GenLineDefType gen;
        const bool ok = DecodeGenLineDefType(type, &gen);
        // Checked before looking at the result, so a failed decode must still set the category to
        // GEN_NONE and not leave it untouched.
        ASSERT_EQ(gen.category, ExpectedCategory(t)) << t;
        ASSERT_EQ(ok, gen.category != GEN_NONE) << t;
        ASSERT_EQ(IsGenLineDefType(type), ok) << t;
        if (!ok)
            continue;
        decoded++;
        ASSERT_EQ(EncodeGenLineDefType(gen), type) << t;
        // A field value is an index into that field's list of values, so it has to lie from 0 to
        // the count less one.
        for (int16_t f = 0; f < GetGenFieldCount(gen.category); f++) {
            ASSERT_GE(gen.field[f], 0) << t;
            ASSERT_LT(gen.field[f], GetGenFieldValueCount(gen.category, f)) << t;
        }
    }
    // 0x5080, or 20608, numbers: everything from the lowest crusher up to 0x7FFF.
    EXPECT_EQ(decoded, 0x8000 - 0x2F80);
}

// Counts through every combination of the category's field values.
bool NextFields(GenLineDefType* gen)
{
    // Works like an odometer with field 0 turning fastest: a field that reaches its count goes
    // back to 0 and carries into the next. Trigger 7 with speed 0 is followed by trigger 0 with
    // speed 1. When the last field carries too, every field is 0 again and the result is false.
    for (int16_t f = 0; f < GetGenFieldCount(gen->category); f++) {
        if (++gen->field[f] < GetGenFieldValueCount(gen->category, f))
            return true;
        gen->field[f] = 0;
    }
    return false;
}

TEST(GeneralizedLineDefs, EveryFieldCombinationEncodesToADistinctNumberOfItsCategory)
{
    std::set<int16_t> all;
    for (const RangeRow& r : Ranges) {
        // The empty braces zero every field, which is both the first combination and what the
        // comparison of unused fields below relies on.
        GenLineDefType gen{r.category, {}};
        int32_t count = 0;
        do {
            const int16_t type = EncodeGenLineDefType(gen);
            ASSERT_GE(type, r.first);
            ASSERT_LE(type, r.last);
            GenLineDefType back;
            ASSERT_TRUE(DecodeGenLineDefType(type, &back));
            // Runs to GenMaxFields and not to the category's own count, so decoding must also
            // leave the fields a category does not use at 0.
            for (int16_t f = 0; f < GenMaxFields; f++)
                ASSERT_EQ(back.field[f], gen.field[f]) << type << " field " << f;
            all.insert(type);
            count++;
        } while (NextFields(&gen));
        // The value counts multiply to exactly the size of the range, leaving no number unused: a
        // crusher has 8 * 4 * 2 * 2 = 128 combinations for 0x2F80 to 0x2FFF.
        EXPECT_EQ(count, r.last - r.first + 1) << GetGenCategoryName(r.category);
        EXPECT_EQ(GetGenCategoryBase(r.category), r.first);
    }
    // A set drops duplicates, so reaching the full total shows that no two combinations share a
    // number, even across categories.
    EXPECT_EQ(all.size(), size_t{0x8000 - 0x2F80});
}

// Each field alone at its highest value gives the base plus the field's mask.
struct FieldRow {
    GenCategory category;
    int16_t field;
    const char* name;
    int16_t count;
    // The bits as they lie in the linedef type after the category's base is taken off. They equal
    // the highest value shifted into place: a floor's target has 8 values from bit 7, so 7 << 7 =
    // 0x0380.
    int32_t mask;
};
// The same field index can mean different things by category: field 3 is the direction of a floor,
// the lock of a locked door and the delay of a lift.
constexpr FieldRow FieldRows[] = {
    {GEN_FLOOR, 0, "Trigger", 8, 0x0007},      {GEN_FLOOR, 1, "Speed", 4, 0x0018},
    {GEN_FLOOR, 2, "Monsters", 2, 0x0020},     {GEN_FLOOR, 3, "Direction", 2, 0x0040},
    {GEN_FLOOR, 4, "Target", 8, 0x0380},       {GEN_FLOOR, 5, "Change", 4, 0x0C00},
    {GEN_FLOOR, 6, "Crush", 2, 0x1000},        {GEN_CEILING, 4, "Target", 8, 0x0380},
    {GEN_CEILING, 5, "Change", 4, 0x0C00},     {GEN_CEILING, 6, "Crush", 2, 0x1000},
    {GEN_DOOR, 1, "Speed", 4, 0x0018},         {GEN_DOOR, 2, "Kind", 4, 0x0060},
    {GEN_DOOR, 3, "Monsters", 2, 0x0080},      {GEN_DOOR, 4, "Delay", 4, 0x0300},
    {GEN_LOCKED_DOOR, 2, "Kind", 2, 0x0020},   {GEN_LOCKED_DOOR, 3, "Lock", 8, 0x01C0},
    {GEN_LOCKED_DOOR, 4, "Skull = card", 2, 0x0200},
    {GEN_LIFT, 2, "Monsters", 2, 0x0020},      {GEN_LIFT, 3, "Delay", 4, 0x00C0},
    {GEN_LIFT, 4, "Target", 4, 0x0300},        {GEN_STAIRS, 2, "Monsters", 2, 0x0020},
    {GEN_STAIRS, 3, "Step", 4, 0x00C0},        {GEN_STAIRS, 4, "Direction", 2, 0x0100},
    {GEN_STAIRS, 5, "Ignore texture", 2, 0x0200},
    {GEN_CRUSHER, 0, "Trigger", 8, 0x0007},    {GEN_CRUSHER, 2, "Monsters", 2, 0x0020},
    {GEN_CRUSHER, 3, "Silent", 2, 0x0040},
};

TEST(GeneralizedLineDefs, EachFieldHoldsTheBitsOfTheReference)
{
    for (const FieldRow& r : FieldRows) {
        GenLineDefType gen{r.category, {}};
        gen.field[r.field] = static_cast<int16_t>(r.count - 1);
        // With the other fields at 0 only this one adds to the base. A floor's change at 3 gives
        // 0x6000 + 0x0C00 = 0x6C00.
        EXPECT_EQ(EncodeGenLineDefType(gen), GetGenCategoryBase(r.category) + r.mask) << r.name;
        EXPECT_STREQ(GetGenFieldName(gen, r.field), r.name);
        EXPECT_EQ(GetGenFieldValueCount(r.category, r.field), r.count) << r.name;
        EXPECT_STREQ(GetGenFieldValueName(gen, r.field, r.count), "?") << r.name << ": one past the last value";
    }
    // Indexed by the value of GenCategory, so a reordered or extended enum needs the same change
    // here.
    const int16_t counts[] = {7, 7, 5, 5, 5, 6, 4};
    for (int16_t c = 0; c < NUM_GEN_CATEGORIES; c++)
        EXPECT_EQ(GetGenFieldCount(static_cast<GenCategory>(c)), counts[c]) << c;
    EXPECT_EQ(GetGenFieldCount(GEN_NONE), 0);
}

// The reference's worked examples, field by field.
struct ExampleRow {
    int16_t type;
    GenCategory category;
    // In field order from 0. The length also sets how many decoded fields are compared, so it must
    // not exceed GenMaxFields.
    std::vector<int16_t> fields;
    const char* shortname;
};

TEST(GeneralizedLineDefs, WorkedExamplesDecodeFieldByField)
{
    // Taking the base off leaves the packed fields. For 0x60A9 that is 0xA9: trigger 1 in bits
    // 0-2, speed 1 in bits 3-4, monsters 1 in bit 5, direction 0 in bit 6 and target 1 from bit 7.
    const ExampleRow rows[] = {
        // WR, normal, monsters, down, lowest nb floor, no change, no crush
        {0x60A9, GEN_FLOOR, {1, 1, 1, 0, 1, 0, 0}, "Floor WR"},
        // S1, fast, open-wait-close, red skull, card does not count
        {0x3912, GEN_LOCKED_DOOR, {2, 2, 0, 4, 0}, "Locked door S1"},
        // SR, turbo, no monsters, silent
        {0x2FDB, GEN_CRUSHER, {3, 3, 0, 1}, "Crusher SR"},
        // DR, fast, open-wait-close, monsters, 150 tics
        {0x3D97, GEN_DOOR, {7, 2, 0, 1, 1}, "Door DR"},
    };
    for (const ExampleRow& r : rows) {
        GenLineDefType gen;
        ASSERT_TRUE(DecodeGenLineDefType(r.type, &gen));
        EXPECT_EQ(gen.category, r.category) << r.type;
        EXPECT_EQ(std::vector<int16_t>(gen.field, gen.field + r.fields.size()), r.fields) << r.type;
        EXPECT_STREQ(GetGenLineDefShortName(r.type), r.shortname);
    }
    GenLineDefType gen;
    ASSERT_TRUE(DecodeGenLineDefType(0x3912, &gen));
    EXPECT_STREQ(GetGenFieldValueName(gen, 3, gen.field[3]), "Red skull");
    EXPECT_STREQ(GetGenFieldValueName(gen, 0, gen.field[0]), "S1 switch once");
}

TEST(GeneralizedLineDefs, ShortNamesGiveCategoryAndTrigger)
{
    // The suffix comes from the low three bits, 0 to 7 standing for W1, WR, S1, SR, G1, GR, D1 and
    // DR: 0x2F86 ends in 6, hence D1.
    const std::pair<int16_t, const char*> rows[] = {
        {0x3C03, "Door SR"},       {0x6000, "Floor W1"},     {0x3401, "Lift WR"},   {0x3802, "Locked door S1"},
        {0x3004, "Stairs G1"},     {0x2F86, "Crusher D1"},   {0x4005, "Ceiling GR"}, {0x7FFF, "Floor DR"},
        {0x2FFF, "Crusher DR"},    {0x3000, "Stairs W1"},
        {13331, "Lift SR"},  // freedoom2 MAP26 linedefs 739-741: fast, lowest neighbour floor
    };
    for (const auto& [type, name] : rows)
        EXPECT_STREQ(GetGenLineDefShortName(type), name) << type;
    // 0x2F7F is the last number below the crushers. Callers get a null pointer for types outside
    // the ranges and need a name from elsewhere.
    for (int16_t type : {0, 1, 141, 272, 1024, 0x2F7F, -1, -32768})
        EXPECT_EQ(GetGenLineDefShortName(type), nullptr) << type;
}

TEST(GeneralizedLineDefs, TheFloorsBit5IsTheModelOnceSomethingChanges)
{
    for (GenCategory c : {GEN_FLOOR, GEN_CEILING}) {
        GenLineDefType gen{c, {}};
        gen.field[2] = 1;
        EXPECT_STREQ(GetGenFieldName(gen, 2), "Monsters");
        EXPECT_STREQ(GetGenFieldValueName(gen, 2, 1), "Yes");
        // Any change other than 0 would do by the rule tested here; bit 5 keeps its value 1 and
        // only its name and meaning switch.
        gen.field[5] = 2;
        EXPECT_STREQ(GetGenFieldName(gen, 2), "Model");
        EXPECT_STREQ(GetGenFieldValueName(gen, 2, 1), "Numeric (across the lowest line)");
    }
    // Field 4, the delay, is set to 3 to show that a later field that is not 0 does not rename a
    // door's monsters field.
    GenLineDefType door{GEN_DOOR, {0, 0, 0, 0, 3}};
    EXPECT_STREQ(GetGenFieldName(door, 3), "Monsters") << "doors have no model";
}

TEST(GeneralizedLineDefs, ProblemsFollowTheTarget)
{
    // The low three bits are 1 here and 3 in the next number, so the two crushers differ in their
    // trigger alone.
    const int16_t walkcrusher = 0x2F81;  // WR
    const int16_t switchcrusher = 0x2F83;
    EXPECT_NE(GenLineDefTypeProblem(0x3C03, TARGET_VANILLA), nullptr);
    EXPECT_NE(GenLineDefTypeProblem(walkcrusher, TARGET_BOOM), nullptr);
    EXPECT_NE(GenLineDefTypeProblem(walkcrusher, TARGET_MBF), nullptr);
    EXPECT_EQ(GenLineDefTypeProblem(walkcrusher, TARGET_MBF21), nullptr);
    EXPECT_EQ(GenLineDefTypeProblem(switchcrusher, TARGET_BOOM), nullptr);
    EXPECT_EQ(GenLineDefTypeProblem(0x60A9, TARGET_BOOM), nullptr);
    // A type outside the generalized ranges gives null whatever the target, so null does not mean
    // that the target knows the type.
    EXPECT_EQ(GenLineDefTypeProblem(1, TARGET_VANILLA), nullptr) << "not generalized";
}

// ---------------------------------------------------------------------------
// Sector types.

constexpr GameTarget Targets[] = {TARGET_VANILLA, TARGET_BOOM, TARGET_MBF, TARGET_MBF21};

TEST(BoomSectorTypes, EveryValueThatDecodesEncodesBackAndLaterTargetsKnowIt)
{
    int32_t generalized[4] = {};
    for (int32_t v = -32768; v <= 32767; v++) {
        const auto value = static_cast<int16_t>(v);
        bool knownbefore = false;
        for (int t = 0; t < 4; t++) {
            BoomSectorType parts;
            const bool ok = DecodeBoomSectorType(value, Targets[t], &parts);
            // Relies on Targets running from the oldest to the newest: once one target decodes a
            // value, each one after it must as well.
            ASSERT_TRUE(ok || !knownbefore) << v << " known before target " << t;
            knownbefore = ok;
            if (!ok)
                continue;
            ASSERT_EQ(EncodeBoomSectorType(parts), value) << v;
            ASSERT_NE(GetBoomSectorTypeName(value, Targets[t]), nullptr) << v;
            if (v >= 32)
                generalized[t]++;
        }
    }
    // 11 light or timer types, 4 damage codes and 3 switches (5 with MBF21),
    // less the 11 plain values below 32.
    EXPECT_EQ(generalized[0], 0);
    // 341 values: each of the 11 types combines with 4 damage codes and 8 settings of the three
    // switches. MBF21's two further switches make that 32 settings, so 1397 values.
    EXPECT_EQ(generalized[1], 11 * 4 * 8 - 11);
    EXPECT_EQ(generalized[2], 11 * 4 * 8 - 11);
    EXPECT_EQ(generalized[3], 11 * 4 * 32 - 11);
}

struct SectorRow {
    int16_t value;
    GameTarget target;
    int16_t doomtype;    // whose name starts the text; -1: no meaning
    // Stays null in rows without a meaning, which is why the loop below leaves such a row before
    // it builds the expected text.
    const char* parts;   // what follows the name
};

TEST(BoomSectorTypes, NamesShowTheDoomTypeAndTheSetParts)
{
    // Damage sits in bits 5 and 6, so 96 is code 3, shown as +20 dmg. Adding 4096 under MBF21
    // gives the same two bits another reading: 0 is kill unsuited, 32 kill, 64 kill and exit, 96
    // kill and secret exit. The text puts secret before damage, whatever the order of the sum.
    const SectorRow rows[] = {
        {1 + 128 + 64, TARGET_BOOM, 1, " +secret +10 dmg"},
        {0 + 32, TARGET_BOOM, 0, " +5 dmg"},
        {8 + 96 + 256 + 512, TARGET_MBF, 8, " +20 dmg +friction +push"},
        {17 + 128, TARGET_BOOM, 17, " +secret"},
        {4096, TARGET_MBF21, 0, " +kill unsuited"},
        {4096 + 32, TARGET_MBF21, 0, " +kill"},
        {4096 + 64 + 128, TARGET_MBF21, 0, " +secret +kill, exit"},
        {4096 + 96 + 8192 + 12, TARGET_MBF21, 12, " +kill, s.exit +kill mons"},
        {8192, TARGET_MBF21, 0, " +kill mons"},
        {9, TARGET_BOOM, 9, ""},
        {16, TARGET_MBF21, 16, ""},
        {9, TARGET_VANILLA, 9, ""},
        // No meaning for the target: shown by number.
        {32, TARGET_VANILLA, -1, nullptr},
        {4096, TARGET_MBF, -1, nullptr},
        {8192, TARGET_BOOM, -1, nullptr},
        {1024, TARGET_MBF21, -1, nullptr},   // sound bits are reserved
        {2048 + 1, TARGET_BOOM, -1, nullptr},
        {0x4000, TARGET_MBF21, -1, nullptr},
        {-1, TARGET_MBF21, -1, nullptr},
        {9 + 32, TARGET_BOOM, -1, nullptr},   // the secret Doom type works only alone
        {11 + 128, TARGET_BOOM, -1, nullptr},
        {18, TARGET_BOOM, -1, nullptr},
        {6, TARGET_BOOM, -1, nullptr},
        {31 + 32, TARGET_MBF21, -1, nullptr},
    };
    for (const SectorRow& r : rows) {
        const char* name = GetBoomSectorTypeName(r.value, r.target);
        if (r.doomtype < 0) {
            EXPECT_EQ(name, nullptr) << r.value << " target " << r.target;
            continue;
        }
        ASSERT_NE(name, nullptr) << r.value;
        // The std::string on the right makes this compare the text and not two pointers.
        EXPECT_EQ(name, std::string(GetSectorTypeName(r.doomtype)) + r.parts) << r.value;
    }
}

TEST(BoomSectorTypes, PartsDecodeAndEncode)
{
    BoomSectorType parts;
    ASSERT_TRUE(DecodeBoomSectorType(2 + 64 + 128 + 512 + 4096 + 8192, TARGET_MBF21, &parts));
    EXPECT_EQ(parts.doomtype, 2);
    // 64 is bit 6, which is code 2 of the two-bit damage field; the code is stored as it is even
    // when altdamage changes its meaning.
    EXPECT_EQ(parts.damage, 2);
    EXPECT_TRUE(parts.secret);
    EXPECT_FALSE(parts.friction);
    EXPECT_TRUE(parts.push);
    EXPECT_TRUE(parts.altdamage);
    EXPECT_TRUE(parts.killmonsters);
    // The initializer follows the order of the members: type 13, damage code 3 as 3 << 5 = 96, no
    // secret, then friction as 256.
    EXPECT_EQ(EncodeBoomSectorType(BoomSectorType{13, 3, false, true, false, false, false}), 13 + 96 + 256);
    // These 11 are the types that may be combined with the higher bits. 9, 11 and 16 are missing
    // although Doom uses them, which is why 9 + 32 has no name above while 9 alone has one.
    for (int16_t t = 0; t < 32; t++)
        EXPECT_EQ(IsBoomSectorDoomType(t), t == 0 || t == 1 || t == 2 || t == 3 || t == 4 || t == 8 || t == 10 ||
                                               t == 12 || t == 13 || t == 14 || t == 17)
            << t;
}

}  // namespace
