// Names of object kinds and edit modes, linedef types and flags, and sector
// types, as the editor shows them.
#pragma once
#include <cstdint>

// "Thing" ... "Blockmap" for the object type codes 1 to 10, else "< Bug! >".
const char* GetObjectTypeName(int16_t objtype);
// "Things", "LineDefs & SideDefs" (2 and 3), ... "Sectors" for 1 to 8, else "< Bug! >".
const char* GetEditModeName(int16_t objtype);
// At most 16 characters, for the information panel; "?? UNKNOWN" when unnamed.
const char* GetLineDefTypeName(int16_t type);
// At most 58 characters, for menus; "?? UNKNOWN ?" when unnamed.
const char* GetLineDefTypeLongName(int16_t type);
// Bits 8 down to 0 as their two-letter abbreviations, "-" for a clear bit, cut
// to 13 characters and "|" when longer; in a 20-character buffer that the next
// call overwrites.
const char* GetLineDefFlagsName(int16_t flags);
// The long name of the highest set bit among 8 down to 0, else "UNKNOWN".
const char* GetLineDefFlagsLongName(int16_t flags);
// Sector types 0 to 16; "DO NOT USE!" for any other value.
const char* GetSectorTypeName(int16_t type);
const char* GetSectorTypeLongName(int16_t type);
// Whether the original game knows the type: the linedef types 0 to 141 but 78
// and 85; the sector types 0 to 17 but the two rows marked "DO NOT USE!" (6, 15).
bool IsDoomLineDefType(int16_t type);
bool IsDoomSectorType(int16_t type);
