// Test helper: small levels built in code straight into the level globals (square
// rooms, a room inside a room, two rooms joined by a two-sided line), a copy of
// the whole level to compare results with, and swapping the level out to a
// private directory.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "levels.h"
#include "objects.h"
#include "target.h"
#include "wadwriter.h"

// A name field of up to 8 characters as a string, without its padding.
std::string FieldName(const char* field);

// Empties the level: no objects, the map bounds and change flags at their initial values.
void ClearLevel();

// Appends one record and returns its number. A vertex widens the map bounds.
int16_t AddThing(int16_t x, int16_t y, int16_t type = 1, int16_t angle = 0, int16_t when = 7);
int16_t AddVertex(int16_t x, int16_t y);
int16_t AddSector(int16_t floorh = 0, int16_t ceilh = 128, int16_t tag = 0);
int16_t AddSideDef(int16_t sector, const char* tex3 = "STARTAN3");
int16_t AddLineDef(int16_t start, int16_t end, int16_t sidedef1, int16_t sidedef2, int16_t tag = 0);

// A rectangle from (x0, y0) to (x1, y1): four new vertices (bottom left, top left,
// top right, bottom right) and four linedefs drawn clockwise (left, top, right,
// bottom), so that their first sides face `sector`. With `outer` 0 or more the
// walls are two-sided and their second sides face `outer`. Returns the first linedef.
int16_t AddRoom(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t sector, int16_t outer = -1);

// Sector 0: the room (0, 0)-(128, 128); vertices 0-3, linedefs 0-3, sidedefs 0-3.
void BuildSquareRoom();
// Sector 0: the room (0, 0)-(256, 256), linedefs 0-3, sidedefs 0-3. Sector 1: the
// room (64, 64)-(192, 192), linedefs 4-7 two-sided, first sides (4, 6, 8, 10)
// facing sector 1, second sides (5, 7, 9, 11) facing sector 0.
void BuildRoomInRoom();
// Sector 0: the room (0, 0)-(128, 128), sector 1: the room (128, 0)-(256, 128).
// Vertices 0 (0,0), 1 (0,128), 2 (128,128), 3 (128,0), 4 (256,128), 5 (256,0).
// Linedefs: 0 left, 1 top, 2 the shared line from 2 to 3 (first side 2 facing
// sector 0, second side 3 facing sector 1), 3 bottom of room 0, 4 top of room 1
// (2 to 4), 5 right (4 to 5), 6 bottom of room 1 (5 to 3).
void BuildTwoRooms();

// Levels the game's formats cannot hold (but for the walls), each with two sectors:
// n horizontal and n vertical two-sided lines crossing each other, each a chain
// of `pieces` linedefs on the same two sidedefs: every partition splits the
// lines across it, and the chains give twice as many segs as linedefs.
void BuildGridOfLines(int16_t n, int16_t spacing, int16_t pieces);
// Two one-sided walls 34000 units apart: their differences wrap in 16 bits.
void BuildWallsTooFarApart();
// A small grid behind unused vertices: its splits need more vertices than the
// lumps can number.
void BuildGridBehindUnusedVertices();
// The two rooms and linedef 7, more than 32767 units long along x or y.
void BuildLineDefLongAlong(bool x);

// The level in memory as a WAD's entries: the marker MAPnn, then the ten lumps
// in the game's order, the five record lumps from the arrays and the derived
// ones empty.
std::vector<TestEntry> EntriesOfLevel(int map);

// The whole level as plain copies of its records, for comparing two runs.
struct LevelCopy {
    std::vector<Thing> things;
    std::vector<LineDef> linedefs;
    std::vector<SideDef> sidedefs;
    std::vector<Vertex> vertexes;
    std::vector<Sector> sectors;
    int16_t minx, maxx, miny, maxy;
    Bool changes, mapchanges;
};
LevelCopy CopyLevel();
// Records alike byte for byte.
template <typename T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}
// The five arrays alike, whatever the map bounds and the change flags.
bool SameObjects(const LevelCopy& a, const LevelCopy& b);
// The five record lumps of a level saved and read back, loaded into the level
// arrays in place of what they held.
struct SavedLevel;
void LoadSavedLevel(const SavedLevel& saved);
bool operator==(const LevelCopy& a, const LevelCopy& b);
// One line per record, for failure messages.
std::string Describe(const LevelCopy& level);

// The first broken reference of the level (a linedef naming a missing vertex
// or sidedef, a linedef of no length, a sidedef naming a missing sector), or an
// empty text when every reference holds.
std::string LevelProblem();
// LevelProblem, or whether the level written as MAP01 of a WAD of its own and
// read back (in a child process) is what it was; an empty text when it is.
std::string ReloadProblem();

// The number of level arrays that are on disk now (pointer empty, count above 0).
int ArraysSwappedOut();
// Writes every level array to its swap file, as when memory runs out while no
// array is declared.
void SwapOutLevel();

// While it lives, swap files go to a private temporary directory of its own.
class PrivateSwapDir {
public:
    PrivateSwapDir();
    ~PrivateSwapDir();
    PrivateSwapDir(const PrivateSwapDir&) = delete;
    PrivateSwapDir& operator=(const PrivateSwapDir&) = delete;
    // The "{KRO}" files in the directory now.
    int SwapFileCount() const;

private:
    std::string dir;
    std::string oldTmpdir;
    bool hadTmpdir;
};

// The object numbers of a selection list, from its head.
std::vector<int16_t> SelectionNumbers(SelPtr list);
// A selection list reading `numbers` from its head.
SelPtr SelectionOf(const std::vector<int16_t>& numbers);

// Sets the target for a test's scope and restores the one before.
struct TargetScope {
    explicit TargetScope(GameTarget target) : saved(Target) { Target = target; }
    ~TargetScope() { Target = saved; }
    TargetScope(const TargetScope&) = delete;
    TargetScope& operator=(const TargetScope&) = delete;
    GameTarget saved;
};
