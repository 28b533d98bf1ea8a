// The game a level is made for (vanilla Doom II, Boom, MBF or MBF21): its names,
// its -complevel number and the linedef types, sector types and flag bits it knows.
#pragma once
#include <cstddef>
#include <cstdint>

enum GameTarget : int16_t { TARGET_VANILLA, TARGET_BOOM, TARGET_MBF, TARGET_MBF21 };
constexpr int16_t TargetCount = 4;

// The target the editor follows: the "target" option, or the COMPLVL lump of
// the patch WAD the level comes from.
extern GameTarget Target;
// The "target" option's choice: the target of the levels whose patch WAD has no COMPLVL lump.
extern GameTarget OptionTarget;

// The COMPLVL lump's text and the option's value: "vanilla", "boom", "mbf", "mbf21".
const char* TargetName(GameTarget target);
// The name shown to the user: "vanilla", "Boom", "MBF", "MBF21".
const char* TargetTitle(GameTarget target);
// Reads a target name from text[0 .. length), ignoring case; false when the
// text is none of the four names exactly (nothing before or after it).
bool ParseTarget(const char* text, size_t length, GameTarget* target);
// The -complevel number of the ports that take one: 2, 9, 11 or 21.
int16_t TargetComplevel(GameTarget target);

// Whether the current target gives this linedef type a meaning.
bool TargetKnowsLineDefType(int16_t type);
// Whether the current target gives this sector type a meaning (with a Boom-or-
// later target from 32 on: only bits the target reads, and a light or door
// timer in bits 0-4).
bool TargetKnowsSectorType(int16_t type);
// The linedef and thing flag bits the current target reads.
uint16_t TargetLineDefFlags();
uint16_t TargetThingFlags();
