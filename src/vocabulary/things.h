// The thing types the editor knows (name, colour in both colour sets, radius),
// the names of the eight facing angles and of the appearance flags.
#pragma once
#include <cstdint>

// Whether the current Target knows the thing type: the game's own, Boom's
// point pusher and puller (5001, 5002), MBF's helper dog (888). The lookups
// below treat the others as unknown.
bool IsTargetThingType(int16_t type);
// Colour 0 to 15 of the set that Colour2 selects; 15 for an unknown type.
int16_t GetThingColour(int16_t type);
// Constant text for a known type; for any other the text "<UNKNOWN %04d>" in a
// 20-character buffer that the next unknown type overwrites.
const char* GetThingName(int16_t type);
// Drawing and highlight radius in map units; 16 for an unknown type.
int16_t GetThingRadius(int16_t type);
// "East", "NorthEast", ... for the multiples of 45 from 0 to 315, else
// "<ILLEGAL ANGLE>".
const char* GetAngleName(int16_t angle);
// The set flags among bits 0 to 4 as "D12 ", "D3 ", "D45 ", "Deaf ", "Multi ",
// in a 40-character buffer that the next call overwrites.
const char* GetWhenName(int16_t when);
