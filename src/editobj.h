// Object dialogs and checks: the info panels of the current object, the level
// consistency checks and the player-start check made before a level is saved.
#pragma once
#include <cstdint>
#include "kro.h"
#include "objects.h"

// Draws the info panel(s) of the edit mode objtype for object objnum (-1: none)
// along the bottom of the screen. Reads the level, changes nothing.
void DisplayObjectInfo(int16_t objtype, int16_t objnum);

// Asks about missing player and deathmatch starts; true when saving may go on.
Bool CheckStartingPos();
// Only the question about a missing player 1 start (asked before the game is
// given the level); true when going on.
Bool CheckPlayerOneStart();

// The level checks (editobj_check.cpp). Positions below 0 centre the box.
// The Check menu; its title shows only when x0 is -1.
void CheckLevel(int16_t x0, int16_t y0);
// The object counts and array sizes; waits for a key.
void Statistics(int16_t x0, int16_t y0);
// The box that asks the user to wait.
void CheckingObjects(int16_t x0, int16_t y0);
// Reports a problem (prompt2 may be null) and waits for a key; true for Escape.
// Every line is also logged.
Bool CheckFailed(int16_t x0, int16_t y0, const char* prompt1, const char* prompt2, Bool fatal);
// The four verifications: each reports the problems in index order and stops
// at the one the user wants to see, with the map centred on that object.
void CheckSectors();
void CheckCrossReferences();
void CheckTextures();
void CheckTextureNames();
// The linedefs that join the same two vertices as a lower-numbered one, in
// either direction, in increasing number from the list's head.
SelPtr DuplicateLineDefs();
// True when the list holds the name, compared over at most 8 characters
// ignoring case.
Bool IsTextureNameInList(const char* name, char* const list[], int16_t numelems);
