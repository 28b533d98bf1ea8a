// Names of object kinds and edit modes, linedef types and flags, and sector
// types, as the editor shows them.
#pragma once
#include <cstdint>

#include "target.h"

// "Thing" ... "Blockmap" for the object type codes 1 to 10, else "< Bug! >".
const char* GetObjectTypeName(int16_t objtype);
// "Things", "LineDefs & SideDefs" (2 and 3), ... "Sectors" for 1 to 8, else "< Bug! >".
const char* GetEditModeName(int16_t objtype);
// At most 16 characters, for the information panel; "?? UNKNOWN" when unnamed
// or when the current Target does not know the type.
const char* GetLineDefTypeName(int16_t type);
// At most 58 characters, for menus; "?? UNKNOWN ?" when unnamed or unknown to
// the current Target.
const char* GetLineDefTypeLongName(int16_t type);
// Whether `target` knows the linedef type by name: the game's own types, then
// Boom's 78, 85 and 142 to 269, MBF's 271 and 272, MBF21's 1024 to 1026.
// Generalized types are not named here.
bool IsTargetLineDefType(int16_t type, GameTarget target);
// Bits 8 down to 0 as their two-letter abbreviations, "-" for a clear bit, cut
// to 13 characters and "|" when longer; in a 20-character buffer that the next
// call overwrites.
const char* GetLineDefFlagsName(int16_t flags);
// The long name of the highest set bit among 8 down to 0, else "UNKNOWN".
const char* GetLineDefFlagsLongName(int16_t flags);
// Sector types 0 to 17; "DO NOT USE!" for 6, 15 and any other value.
const char* GetSectorTypeName(int16_t type);
const char* GetSectorTypeLongName(int16_t type);
// Whether the original game knows the type, whatever the Target: the linedef
// types 0 to 141 but 78 and 85; the sector types 0 to 17 but 6 and 15.
bool IsDoomLineDefType(int16_t type);
bool IsDoomSectorType(int16_t type);

// A flag bit that the ports add to linedefs or things, and the first target
// that has it.
struct PortFlagInfo {
    int16_t bit;
    const char* name;
    GameTarget since;
};
// In menu order. Linedefs: PassThru (Boom), blocks land monsters and blocks
// players (MBF21). Things: not in deathmatch, not in coop (Boom), friendly (MBF).
extern const PortFlagInfo LineDefPortFlags[3];
extern const PortFlagInfo ThingPortFlags[3];
