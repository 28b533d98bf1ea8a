// The thing types the editor knows (name, colour in both colour sets, radius),
// the names of the eight facing angles and of the appearance flags.
#pragma once
#include <cstdint>

#include "target.h"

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

// What the game draws of a thing it spawns in single player: the sprite and
// frame of its spawn state, whether that frame is full bright, whether the
// thing hangs from the ceiling (its top `height` below it) and whether it is
// drawn as a shadow. Player, deathmatch and teleport starts, the point pushers
// and pullers and the other invisible markers have none.
constexpr uint8_t SpriteBright = 1;
constexpr uint8_t SpriteHangs = 2;
constexpr uint8_t SpriteShadow = 4;
struct ThingSprite {
    int16_t type;
    const char* sprite;  // four letters
    char frame;          // 'A', 'B', ...
    uint8_t flags;       // SpriteBright, SpriteHangs, SpriteShadow
    int16_t height;      // for a thing that hangs
    GameTarget since = TARGET_VANILLA;  // the first target that spawns it
};
// The row of `type` when the current Target spawns it with a sprite, else null.
const ThingSprite* GetThingSprite(int16_t type);
