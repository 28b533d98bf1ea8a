// Object dialogs and checks: the info panels of the current object and the
// player-start check made before a level is saved.
#pragma once
#include <cstdint>
#include "kro.h"

// Draws the info panel(s) of the edit mode objtype for object objnum (-1: none)
// along the bottom of the screen. Reads the level, changes nothing.
void DisplayObjectInfo(int16_t objtype, int16_t objnum);

// Asks about missing player and deathmatch starts; true when saving may go on.
Bool CheckStartingPos();
// Only the question about a missing player 1 start (asked before the game is
// given the level); true when going on.
Bool CheckPlayerOneStart();
