// Generalized linedef types and sector type bits: one table of fields per
// category, from which decoding, encoding and every name come.
#include "generalized.h"

#include <cstdio>
#include <iterator>

#include "names.h"

// ---------------------------------------------------------------------------
// The field tables.

namespace {

// One bit field of a type: its value is the offset from the category's base, shifted right by
// `shift` and cut to `width` bits. `values` must hold 1 << width names, because
// GetGenFieldValueName checks an index against the width and not against the array.
struct GenField {
    const char* name;
    int16_t shift;
    int16_t width;  // in bits
    const char* const* values;
};

// `base` is the type number with every field at 0. The category's range runs from there to just
// below the next base up.
struct GenCategoryInfo {
    const char* name;
    int16_t base;
    const GenField* fields;
    int16_t numfields;
};

// Indexed by the three trigger bits, with once at even values and repeatable at odd ones.
// TriggerAbbreviations must keep the same order.
constexpr const char* Triggers[] = {"W1 walk over once",    "WR walk over, repeatable",
                                    "S1 switch once",       "SR switch, repeatable",
                                    "G1 gun once",          "GR gun, repeatable",
                                    "D1 door use once",     "DR door use, repeatable"};
constexpr const char* Speeds[] = {"Slow", "Normal", "Fast", "Turbo"};
constexpr const char* NoYes[] = {"No", "Yes"};
// Stands in for NoYes when ShowsModel is true, so it needs the same two entries.
constexpr const char* Models[] = {"Trigger (front sector of the line)", "Numeric (across the lowest line)"};
constexpr const char* UpDown[] = {"Down", "Up"};
constexpr const char* FloorTargets[] = {"Highest nb floor", "Lowest nb floor",   "Next nb floor",
                                        "Lowest nb ceiling", "Own ceiling",      "By shortest lower texture",
                                        "By 24",            "By 32"};
constexpr const char* CeilingTargets[] = {"Highest nb ceiling", "Lowest nb ceiling", "Next nb ceiling",
                                          "Highest nb floor",   "Own floor",         "By shortest upper texture",
                                          "By 24",              "By 32"};
constexpr const char* Changes[] = {"None", "Copy flat, type := 0", "Copy flat", "Copy flat and type"};
constexpr const char* DoorKinds[] = {"Open, wait, close", "Open and stay", "Close, wait, open", "Close and stay"};
constexpr const char* DoorDelays[] = {"1 s (35 tics)", "4 s (150 tics)", "9 s (300 tics)", "30 s (1050 tics)"};
constexpr const char* LockedKinds[] = {"Open, wait, close", "Open and stay"};
constexpr const char* Locks[] = {"Any key",   "Red card",   "Blue card",   "Yellow card",
                                 "Red skull", "Blue skull", "Yellow skull", "All keys"};
constexpr const char* SkullIsCard[] = {"No (all = 6 keys)", "Yes (all = 3 colours)"};
constexpr const char* LiftDelays[] = {"1 s (35 tics)", "3 s (105 tics)", "5 s (175 tics)", "10 s (350 tics)"};
constexpr const char* LiftTargets[] = {"Lowest nb floor", "Next lower nb floor", "Lowest nb ceiling",
                                       "Perpetual lowest-highest"};
constexpr const char* Steps[] = {"4", "8", "16", "24"};

// Positions in FloorFields and CeilingFields, not bit numbers. A field inserted ahead of them
// would shift both.
constexpr int16_t ModelField = 2;   // floors' and ceilings' bit 5
constexpr int16_t ChangeField = 5;  // floors' and ceilings' bits 10 and 11

// The widths 3+2+1+1+3+2+1 make 13 bits, or 0x2000 types: 0x6000 to 0x7FFF.
constexpr GenField FloorFields[] = {
    {"Trigger", 0, 3, Triggers},      {"Speed", 3, 2, Speeds},       {"Monsters", 5, 1, NoYes},
    {"Direction", 6, 1, UpDown},      {"Target", 7, 3, FloorTargets}, {"Change", 10, 2, Changes},
    {"Crush", 12, 1, NoYes},
};
// Must keep the field positions of FloorFields, since ModelField and ChangeField serve both
// tables.
constexpr GenField CeilingFields[] = {
    {"Trigger", 0, 3, Triggers},      {"Speed", 3, 2, Speeds},         {"Monsters", 5, 1, NoYes},
    {"Direction", 6, 1, UpDown},      {"Target", 7, 3, CeilingTargets}, {"Change", 10, 2, Changes},
    {"Crush", 12, 1, NoYes},
};
// Kind takes two bits here, which puts Monsters at position 3 and not at 2 as in the floors,
// ceilings, lifts, stairs and crushers.
constexpr GenField DoorFields[] = {
    {"Trigger", 0, 3, Triggers}, {"Speed", 3, 2, Speeds},   {"Kind", 5, 2, DoorKinds},
    {"Monsters", 7, 1, NoYes},   {"Delay", 8, 2, DoorDelays},
};
// There is no Monsters field; the ten bits go to the lock and the skull rule instead.
constexpr GenField LockedDoorFields[] = {
    {"Trigger", 0, 3, Triggers}, {"Speed", 3, 2, Speeds},              {"Kind", 5, 1, LockedKinds},
    {"Lock", 6, 3, Locks},       {"Skull = card", 9, 1, SkullIsCard},
};
constexpr GenField LiftFields[] = {
    {"Trigger", 0, 3, Triggers}, {"Speed", 3, 2, Speeds},       {"Monsters", 5, 1, NoYes},
    {"Delay", 6, 2, LiftDelays}, {"Target", 8, 2, LiftTargets},
};
constexpr GenField StairsFields[] = {
    {"Trigger", 0, 3, Triggers}, {"Speed", 3, 2, Speeds},     {"Monsters", 5, 1, NoYes},
    {"Step", 6, 2, Steps},       {"Direction", 8, 1, UpDown}, {"Ignore texture", 9, 1, NoYes},
};
// Only 7 bits, so 128 types; with the range check below this puts the base at 0x2F80.
constexpr GenField CrusherFields[] = {
    {"Trigger", 0, 3, Triggers}, {"Speed", 3, 2, Speeds}, {"Monsters", 5, 1, NoYes}, {"Silent", 6, 1, NoYes},
};

// N is deduced from the table, so numfields follows when a field is added or removed.
template <size_t N>
constexpr GenCategoryInfo Category(const char* name, int16_t base, const GenField (&fields)[N])
{
    return {name, base, fields, static_cast<int16_t>(N)};
}

// In GenCategory order, which is also the order of falling bases.
constexpr GenCategoryInfo Categories[] = {
    Category("Floor", 0x6000, FloorFields),          Category("Ceiling", 0x4000, CeilingFields),
    Category("Door", 0x3C00, DoorFields),            Category("Locked door", 0x3800, LockedDoorFields),
    Category("Lift", 0x3400, LiftFields),            Category("Stairs", 0x3000, StairsFields),
    Category("Crusher", GenFirstType, CrusherFields),
};
static_assert(std::size(Categories) == NUM_GEN_CATEGORIES);

// The fields of each category fill exactly the bits below the next base up.
constexpr bool FieldsFillTheRange(const GenCategoryInfo& info, int32_t end)
{
    // Floors give 13 bits, and 1 << 13 equals 0x8000 - 0x6000. Only widths are summed here; the
    // shifts must be kept without gaps or overlaps by hand.
    int32_t bits = 0;
    for (int16_t i = 0; i < info.numfields; i++)
        bits += info.fields[i].width;
    return (int32_t{1} << bits) == end - info.base;
}
static_assert(FieldsFillTheRange(Categories[GEN_FLOOR], 0x8000));
static_assert(FieldsFillTheRange(Categories[GEN_CEILING], 0x6000));
static_assert(FieldsFillTheRange(Categories[GEN_DOOR], 0x4000));
static_assert(FieldsFillTheRange(Categories[GEN_LOCKED_DOOR], 0x3C00));
static_assert(FieldsFillTheRange(Categories[GEN_LIFT], 0x3800));
static_assert(FieldsFillTheRange(Categories[GEN_STAIRS], 0x3400));
static_assert(FieldsFillTheRange(Categories[GEN_CRUSHER], 0x3000));

constexpr const char* TriggerAbbreviations[] = {"W1", "WR", "S1", "SR", "G1", "GR", "D1", "DR"};
constexpr int16_t TriggerField = 0;
// W1 is 0 and WR is 1, so a trigger value up to this one is a walk-over trigger.
constexpr int16_t WalkRepeatable = 1;

bool IsCategory(GenCategory category)
{
    return category > GEN_NONE && category < NUM_GEN_CATEGORIES;
}

bool IsField(GenCategory category, int16_t field)
{
    // The category is tested first because it indexes the table in the last test.
    return IsCategory(category) && field >= 0 && field < Categories[category].numfields;
}

int16_t FieldMask(const GenField& field)
{
    return static_cast<int16_t>((1 << field.width) - 1);
}

// The floors' and ceilings' bit 5 names the model once something changes.
bool ShowsModel(const GenLineDefType& gen, int16_t field)
{
    // For a floor of type 0x6420, Change is 1 and bit 5 is set, so field 2 reads as "Model" with
    // the numeric value. With Change at 0 the same bit reads as "Monsters", "Yes".
    return (gen.category == GEN_FLOOR || gen.category == GEN_CEILING) && field == ModelField &&
           gen.field[ChangeField] != 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Generalized linedef types.

bool IsGenLineDefType(int16_t type)
{
    // The type is signed: numbers from 0x8000 up arrive as negative values and are not
    // generalized.
    return type >= GenFirstType;
}

// The result is cleared first, so a refused type leaves GEN_NONE, and fields the category lacks
// stay 0. Example: 0x3C2B is a door with offset 0x2B, which gives trigger 3 (SR), speed 1
// (Normal), kind 1 (Open and stay), and no monsters or delay bits.
bool DecodeGenLineDefType(int16_t type, GenLineDefType* gen)
{
    *gen = GenLineDefType{GEN_NONE, {}};
    if (!IsGenLineDefType(type))
        return false;
    int16_t c = 0;
    // The bases fall, so the first one not above the type is its category. The check above
    // guarantees that the last base ends the search.
    while (type < Categories[c].base)
        c++;
    const GenCategoryInfo& info = Categories[c];
    const int16_t v = static_cast<int16_t>(type - info.base);
    gen->category = static_cast<GenCategory>(c);
    for (int16_t i = 0; i < info.numfields; i++)
        gen->field[i] = static_cast<int16_t>((v >> info.fields[i].shift) & FieldMask(info.fields[i]));
    return true;
}

// The inverse of decoding; without a valid category the result is 0. Each value is masked so that
// one too large cannot spill into its neighbour: a trigger of 9 is stored as 1. The bits below
// each base are 0, so OR works as addition.
int16_t EncodeGenLineDefType(const GenLineDefType& gen)
{
    if (!IsCategory(gen.category))
        return 0;
    const GenCategoryInfo& info = Categories[gen.category];
    int32_t type = info.base;
    for (int16_t i = 0; i < info.numfields; i++)
        type |= (gen.field[i] & FieldMask(info.fields[i])) << info.fields[i].shift;
    return static_cast<int16_t>(type);
}

const char* GetGenCategoryName(GenCategory category)
{
    return IsCategory(category) ? Categories[category].name : "?";
}

int16_t GetGenCategoryBase(GenCategory category)
{
    return IsCategory(category) ? Categories[category].base : static_cast<int16_t>(0);
}

int16_t GetGenFieldCount(GenCategory category)
{
    return IsCategory(category) ? Categories[category].numfields : static_cast<int16_t>(0);
}

// Takes the whole decoded type, not just the category, because the Change value can rename a
// field. A display must ask again after Change is edited.
const char* GetGenFieldName(const GenLineDefType& gen, int16_t field)
{
    if (!IsField(gen.category, field))
        return "?";
    return ShowsModel(gen, field) ? "Model" : Categories[gen.category].fields[field].name;
}

int16_t GetGenFieldValueCount(GenCategory category, int16_t field)
{
    if (!IsField(category, field))
        return 0;
    return static_cast<int16_t>(1 << Categories[category].fields[field].width);
}

const char* GetGenFieldValueName(const GenLineDefType& gen, int16_t field, int16_t value)
{
    if (value < 0 || value >= GetGenFieldValueCount(gen.category, field))
        return "?";
    return ShowsModel(gen, field) ? Models[value] : Categories[gen.category].fields[field].values[value];
}

// The text lives in a static buffer that the next call overwrites. For 0x3C2B it is "Door SR"; a
// type that is not generalized gives null.
const char* GetGenLineDefShortName(int16_t type)
{
    static char name[20];
    GenLineDefType gen;
    if (!DecodeGenLineDefType(type, &gen))
        return nullptr;
    std::snprintf(name, sizeof name, "%s %s", Categories[gen.category].name,
                  TriggerAbbreviations[gen.field[TriggerField]]);
    return name;
}

// Null means no complaint, which includes types that are not generalized. A WR crusher, 0x2F81, is
// reported for Boom and MBF but passes for MBF21.
const char* GenLineDefTypeProblem(int16_t type, GameTarget target)
{
    GenLineDefType gen;
    if (!DecodeGenLineDefType(type, &gen))
        return nullptr;
    if (target == TARGET_VANILLA)
        return "generalized types need a Boom-compatible port";
    if (gen.category == GEN_CRUSHER && gen.field[TriggerField] <= WalkRepeatable && target != TARGET_MBF21)
        return "walk-over generalized crushers do nothing before MBF21";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Sector types as bits.

namespace {

// Values from 0 up to here are plain sector types: they are checked by IsDoomSectorType and get no
// part names.
constexpr int16_t GeneralizedSectorStart = 32;
constexpr int16_t BoomSectorBits = SectorDoomTypeMask | SectorDamageMask | SectorSecretBit | SectorFrictionBit |
                                   SectorPushBit;
constexpr int16_t Mbf21SectorBits = BoomSectorBits | SectorAltDamageBit | SectorKillMonstersBit;
// Types such as 5, 7, 9, 11 and 16 are absent, so they are refused as the low part of a value with
// higher bits, although on their own they take the plain path.
constexpr int16_t BoomDoomTypes[] = {0, 1, 2, 3, 4, 8, 10, 12, 13, 14, 17};

// The empty name for damage 0 makes AppendPart add nothing. In the alternate table 0 has a meaning
// of its own and needs a name.
constexpr const char* DamageNames[] = {"", "5 dmg", "10 dmg", "20 dmg"};
constexpr const char* AltDamageNames[] = {"kill unsuited", "kill", "kill, exit", "kill, s.exit"};

int16_t KnownSectorBits(GameTarget target)
{
    return target == TARGET_MBF21 ? Mbf21SectorBits : BoomSectorBits;
}

// An empty part is skipped, so callers can pass "" for a flag that is off. Testing len against
// size keeps the subtraction from wrapping; a part that does not fit is cut.
void AppendPart(char* text, size_t size, const char* part)
{
    const size_t len = std::char_traits<char>::length(text);
    if (part[0] != '\0' && len < size)
        std::snprintf(text + len, size - len, " +%s", part);
}

}  // namespace

bool IsBoomSectorDoomType(int16_t type)
{
    for (int16_t t : BoomDoomTypes)
        if (t == type)
            return true;
    return false;
}

// Both a plain type and a refused value leave only doomtype filled in, with the other parts at
// their defaults, so callers must look at the result before using the parts.
bool DecodeBoomSectorType(int16_t value, GameTarget target, BoomSectorType* parts)
{
    *parts = BoomSectorType{};
    parts->doomtype = static_cast<int16_t>(value & SectorDoomTypeMask);
    if (value >= 0 && value < GeneralizedSectorStart)
        return IsDoomSectorType(value);
    // One bit outside the target's set refuses the whole value: the kill-monsters bit passes for
    // MBF21 but not for Boom or MBF.
    if (target == TARGET_VANILLA || (value & ~KnownSectorBits(target)) != 0 ||
        !IsBoomSectorDoomType(parts->doomtype))
        return false;
    parts->damage = static_cast<int16_t>((value & SectorDamageMask) >> SectorDamageShift);
    parts->secret = (value & SectorSecretBit) != 0;
    parts->friction = (value & SectorFrictionBit) != 0;
    parts->push = (value & SectorPushBit) != 0;
    parts->altdamage = (value & SectorAltDamageBit) != 0;
    parts->killmonsters = (value & SectorKillMonstersBit) != 0;
    return true;
}

// No target is consulted here: altdamage and killmonsters are written whenever set, and decoding
// the result for Boom would then fail. Damage is cut to two bits.
int16_t EncodeBoomSectorType(const BoomSectorType& parts)
{
    int32_t value = (parts.doomtype & SectorDoomTypeMask) | ((parts.damage & 3) << SectorDamageShift);
    if (parts.secret)
        value |= SectorSecretBit;
    if (parts.friction)
        value |= SectorFrictionBit;
    if (parts.push)
        value |= SectorPushBit;
    if (parts.altdamage)
        value |= SectorAltDamageBit;
    if (parts.killmonsters)
        value |= SectorKillMonstersBit;
    return static_cast<int16_t>(value);
}

// The mask keeps the index within the four names: a damage of 5 is read as 1.
const char* GetBoomDamageName(int16_t damage, bool altdamage)
{
    const int16_t d = static_cast<int16_t>(damage & 3);
    return altdamage ? AltDamageNames[d] : DamageNames[d];
}

// Returns null for a value the target does not accept, otherwise a static buffer that the next
// call overwrites. A secret sector with damage 1 gets its base name followed by " +secret +5 dmg".
const char* GetBoomSectorTypeName(int16_t value, GameTarget target)
{
    static char name[80];
    BoomSectorType parts;
    if (!DecodeBoomSectorType(value, target, &parts))
        return nullptr;
    std::snprintf(name, sizeof name, "%s", GetSectorTypeName(parts.doomtype));
    if (value < GeneralizedSectorStart)
        return name;
    AppendPart(name, sizeof name, parts.secret ? "secret" : "");
    AppendPart(name, sizeof name, GetBoomDamageName(parts.damage, parts.altdamage));
    AppendPart(name, sizeof name, parts.friction ? "friction" : "");
    AppendPart(name, sizeof name, parts.push ? "push" : "");
    AppendPart(name, sizeof name, parts.killmonsters ? "kill mons" : "");
    return name;
}
