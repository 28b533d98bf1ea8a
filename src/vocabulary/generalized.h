// The ports' generalized linedef types (12160 to 32767: seven categories whose
// number is a base plus bit fields) and their sector types read as bits: decoding
// into fields, encoding back, and the names the panels and menus show. Pure
// functions over numbers; nothing here draws.
#pragma once
#include <cstdint>

#include "target.h"

// ---------------------------------------------------------------------------
// Generalized linedef types.

// The categories in menu order; GEN_NONE for a number outside the range.
enum GenCategory : int16_t {
    GEN_NONE = -1,
    GEN_FLOOR,
    GEN_CEILING,
    GEN_DOOR,
    GEN_LOCKED_DOOR,
    GEN_LIFT,
    GEN_STAIRS,
    GEN_CRUSHER,
    NUM_GEN_CATEGORIES
};

constexpr int16_t GenFirstType = 0x2F80;  // the crushers' base
constexpr int16_t GenMaxFields = 7;       // the floors' and ceilings'

// A generalized type as its category and the value of each of its fields, in
// the category's field order (trigger first, speed second).
struct GenLineDefType {
    GenCategory category;
    int16_t field[GenMaxFields];
};

// The number's category and fields; false (and GEN_NONE) outside the range.
// Every number of the range decodes: each of its bits belongs to a field.
bool DecodeGenLineDefType(int16_t type, GenLineDefType* gen);
// The number of a category and its fields; values past a field's width are cut.
int16_t EncodeGenLineDefType(const GenLineDefType& gen);
// Whether the number lies in the generalized range.
bool IsGenLineDefType(int16_t type);

// "Floor", "Locked door", ...; "?" for GEN_NONE.
const char* GetGenCategoryName(GenCategory category);
int16_t GetGenCategoryBase(GenCategory category);
int16_t GetGenFieldCount(GenCategory category);
// The field's name ("Trigger", "Speed", "Target", ...) and the number of its values;
// the floors' and ceilings' bit 5 is "Monsters" with no change, else "Model".
const char* GetGenFieldName(const GenLineDefType& gen, int16_t field);
int16_t GetGenFieldValueCount(GenCategory category, int16_t field);
// The name of value `value` of the field, as the builder's menus show it.
const char* GetGenFieldValueName(const GenLineDefType& gen, int16_t field, int16_t value);
// Category and trigger, as the LineDef panel shows them ("Door SR",
// "Locked door S1"); null outside the range. In a buffer the next call overwrites.
const char* GetGenLineDefShortName(int16_t type);
// Why the target plays the type differently from what its fields say, or null:
// the vanilla target ignores every generalized type, and walk-over crushers do
// nothing before MBF21.
const char* GenLineDefTypeProblem(int16_t type, GameTarget target);

// ---------------------------------------------------------------------------
// Sector types read as bits (values of 32 and above with a port target).

constexpr int16_t SectorDoomTypeMask = 0x001F;
constexpr int16_t SectorDamageMask = 0x0060;
constexpr int16_t SectorDamageShift = 5;
constexpr int16_t SectorSecretBit = 0x0080;
constexpr int16_t SectorFrictionBit = 0x0100;
constexpr int16_t SectorPushBit = 0x0200;
constexpr int16_t SectorAltDamageBit = 0x1000;    // MBF21
constexpr int16_t SectorKillMonstersBit = 0x2000;  // MBF21

// The parts of a sector type: the Doom light or timer type (bits 0 to 4), the
// damage code 0 to 3 (bits 5 and 6) and the switches.
struct BoomSectorType {
    int16_t doomtype;
    int16_t damage;
    bool secret, friction, push, altdamage, killmonsters;
};

// The parts of `value` as the target reads it; false when the target gives it
// no meaning: the vanilla target for 32 and above, bits the target does not
// know (sound bits 1024 and 2048, bits 4096 and 8192 before MBF21, the top two),
// or, from 32 up, a Doom part that is no light or timer type.
bool DecodeBoomSectorType(int16_t value, GameTarget target, BoomSectorType* parts);
int16_t EncodeBoomSectorType(const BoomSectorType& parts);
// The Doom types that may stand in bits 0 to 4 of a value of 32 and above.
bool IsBoomSectorDoomType(int16_t type);
// The damage part's meaning: "5 dmg", "10 dmg", "20 dmg" ("" for none), or
// with alternate damage "kill unsuited", "kill", "kill, exit", "kill, s.exit".
const char* GetBoomDamageName(int16_t damage, bool altdamage);
// The Doom type's name followed by the set parts ("Blinks random. +secret
// +10 dmg"; all parts add 48 characters); null when the target gives the value
// no meaning. Below 32 it is the Doom type's name. In a buffer the next call
// overwrites.
const char* GetBoomSectorTypeName(int16_t value, GameTarget target);
