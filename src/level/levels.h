// The in-memory level model: records, the level arrays, their counts and change
// flags, and the wall and flat name lists.
#pragma once
#include <cstdint>
#include "kro.h"
#include "wads.h"

// Object type codes, also the editor's edit modes.
constexpr int OBJTYPE_THING = 1;
constexpr int OBJTYPE_LINEDEF = 2;
constexpr int OBJTYPE_SIDEDEF = 3;
constexpr int OBJTYPE_VERTEX = 4;
constexpr int OBJTYPE_SEG = 5;
constexpr int OBJTYPE_SSECTOR = 6;
constexpr int OBJTYPE_NODE = 7;
constexpr int OBJTYPE_SECTOR = 8;
constexpr int OBJTYPE_REJECT = 9;
constexpr int OBJTYPE_BLOCKMAP = 10;

struct Thing {
    int16_t xpos, ypos;
    int16_t angle;  // degrees, 0 east, 90 north
    int16_t type;
    int16_t when;   // skill and option bits
};

struct LineDef {
    int16_t start, end;
    int16_t flags, type, tag;
    int16_t sidedef1, sidedef2;  // -1 for none
};

struct SideDef {
    int16_t xoff, yoff;
    char tex1[8];  // upper
    char tex2[8];  // lower
    char tex3[8];  // middle; "-" means none
    int16_t sector;
};

struct Vertex {
    int16_t x, y;
};

struct Sector {
    int16_t floorh, ceilh;
    char floort[8], ceilt[8];
    int16_t light, special, tag;
};

static_assert(sizeof(Thing) == 10);
static_assert(sizeof(LineDef) == 14);
static_assert(sizeof(SideDef) == 30);
static_assert(sizeof(Vertex) == 4);
static_assert(sizeof(Sector) == 26);

using TPtr = Thing*;
using LDPtr = LineDef*;
using SDPtr = SideDef*;
using VPtr = Vertex*;
using SPtr = Sector*;

extern TPtr Things;
extern int16_t NumThings;
extern LDPtr LineDefs;
extern int16_t NumLineDefs;
extern SDPtr SideDefs;
extern int16_t NumSideDefs;
extern VPtr Vertexes;
extern int16_t NumVertexes;
extern SPtr Sectors;
extern int16_t NumSectors;

// The lumps after a level marker, in the game's order; their names are
// LevelLumpName's.
enum LumpIndex : int16_t {
    LUMP_THINGS,
    LUMP_LINEDEFS,
    LUMP_SIDEDEFS,
    LUMP_VERTEXES,
    LUMP_SEGS,
    LUMP_SSECTORS,
    LUMP_NODES,
    LUMP_SECTORS,
    LUMP_REJECT,
    LUMP_BLOCKMAP,
    LUMP_COUNT
};
static_assert(LUMP_COUNT == LevelLumpCount);

// The five level arrays, one entry each in the order of their lumps: what
// swapping, undo, loading, saving and forgetting the level go through.
constexpr int SwapNameSize = 128;
constexpr int16_t NumLevelArrays = 5;
constexpr uint32_t MaxRecordSize = sizeof(SideDef);  // the largest of their records
struct LevelArray {
    const int objtype;        // OBJTYPE_THING ... OBJTYPE_SECTOR
    const LumpIndex lump;     // its lump after the level marker
    const uint32_t recsize;   // bytes of a record, in memory and in the lump
    const char* const fields; // a record's fields in order: 'w' a 16-bit word, 'n' an 8-byte name
    void* (*const block)();   // the array (Things ...): null when empty or swapped out
    void (*const setblock)(void* block);
    int16_t* const count;     // NumThings ...
    // Its swap state.
    char swapname[SwapNameSize];  // "..." or the name of the file holding the array
    Bool needed;                  // declared by the last ObjectsNeeded
    int32_t pins;                 // the guards that hold it in place (swapmem.h)
};
extern LevelArray LevelArrays[NumLevelArrays];
// The entry of that object type, or null for a type that has no array.
LevelArray* LevelArrayOf(int objtype);
// The array's size in bytes: its count times its record size.
uint32_t LevelArrayBytes(const LevelArray& a);
// A record between its lump's little-endian bytes (recsize of them) and memory.
void DecodeRecord(const LevelArray& a, const uint8_t* bytes, void* record);
void EncodeRecord(const LevelArray& a, const void* record, uint8_t* bytes);

extern MDirPtr Level;  // the loaded level's marker entry
extern int16_t MapMinX, MapMaxX, MapMinY, MapMaxY;
extern Bool MadeChanges, MadeMapChanges;

extern char** WTexture;  // sorted wall texture names, "-" included
extern int16_t NumWTexture;
extern char** FTexture;  // sorted flat names
extern int16_t NumFTexture;

// Loads level MAP`mission` from the master directory into the level arrays,
// keeping only the vertices that linedefs use. Damaged data stops the program
// with a message naming the level and the object.
void ReadLevelData(int16_t mission);
// Stores at most 8 characters of `name` into a texture or flat name field,
// zero-padded, and nothing beyond it.
void StoreTextureName(char field[8], const char* name);
// Widens MapMinX .. MapMaxY to include the point.
void WidenMapBounds(int16_t x, int16_t y);
// Releases the level arrays (reading swapped ones back first); harmless when empty.
void ForgetLevelData();
// Build the sorted wall list (from TEXTURE1, with "-") and flat list (from the
// F1, F2 and F3 marker pairs), printing their progress lines.
void ReadWTextureNames();
void ReadFTextureNames();
void ForgetWTextureNames();
void ForgetFTextureNames();
// qsort comparison of two name list entries (each a pointer to a terminated
// name): byte-wise and case-sensitive.
int SortTextures(const void* a, const void* b);

// Saving (levels_save.cpp, levels_blockmap.cpp, levels_oldlumps.cpp).
struct Node;
// The master entry in the lump's position after the `Level` marker, or none.
MDirPtr OldLump(LumpIndex lump);
// Whether the old SEGS, SSECTORS, NODES, REJECT and BLOCKMAP of `Level` can be
// copied into a save of the level in memory: each in its place under its name,
// of whole records, every number in it naming something the saved level holds,
// REJECT of the level's size, the BLOCKMAP's grid over the map bounds. With
// `copyvertexes` the old VERTEXES is copied too: it must begin with the vertices
// in memory, and the level must have as many linedefs, sidedefs and sectors as
// its old lumps; otherwise the segs name the vertices in memory.
Bool OldDerivedLumpsFit(Bool copyvertexes);
// Writes the level to the patch WAD `outfile` (rebuilding the node data, REJECT
// and BLOCKMAP when the geometry changed, after asking Talk.ask when the old
// ones would still fit) and merges it into the master directory; its steps and
// their progress go to Talk. False when the level was refused and nothing was
// kept; the reason is in SaveRefusal then, and went to Talk.refused.
Bool SaveLevelData(const char* outfile);
// Writes the level as it is in memory to the new file `outfile` for the game,
// the derived lumps rebuilt without asking when the geometry changed; the level,
// its change flags, the open WAD files and the master directory stay as they
// are. With `start`, that record takes the place of thing `startthing` in the
// file (NumThings adds it). False when refused, as SaveLevelData.
Bool SaveLevelCopy(const char* outfile, int16_t startthing, const Thing* start);
extern const char* SaveRefusal;
// Whether a save waits until the file is on the disk before it takes the old
// file's place (the default). kro-bsp, which writes a batch of new files, does not.
extern bool SaveWaitsForDisk;
// The node data the last save wrote, as its lumps count it: the vertices (the
// level's and the splits'), segs, sub-sectors and nodes, and whether they went
// out as extended nodes; all 0 when the save copied the old lumps.
struct SavedNodeCounts {
    int32_t vertexes, segs, ssectors, nodes;
    bool extended;
};
extern SavedNodeCounts SavedNodes;
// Why the game's nodes cannot hold a linedef of the level (one naming a vertex
// that does not exist, or longer along x or y than a partition line can be), or null.
const char* LineDefSpanRefusal();
// The file a save writes (levels_target.cpp). An existing file is written over
// under its real name; the old file is kept under its backup name (".BAK" or
// ".bak" after its own case) when it holds more than the level saved or is an
// open WAD file, unless that name is its own or an open file's: then a file
// holding more is refused, and one holding only the level is simply replaced.
constexpr size_t SavePathSize = 4096;
constexpr int16_t MaxNamedLevels = 4;  // other levels named; more count as entries
struct SaveTarget {
    char path[SavePathSize];        // the existing file's real name, else the name given
    char backupname[SavePathSize];  // where the old file would be kept
    char temp[SavePathSize];        // the new file until it takes the old one's place
    Bool exists;                    // the file exists and is written over
    Bool ownbackup;                 // its backup name is its own (it is a ".BAK" file)
    Bool backupopen;                // the backup name is an open WAD file, still needed
    Bool keepold;                   // the old file stays under the backup name
    Bool refused;                   // what else it holds would have nowhere to stay
    int16_t levels;                 // other levels it holds, named in levelnames
    char levelnames[MaxNamedLevels][9];
    int32_t others;                 // its entries besides those levels and the level saved
};
// What saving the level `Level` into `outfile` would write over and keep.
void PlanSaveTarget(const char* outfile, SaveTarget* t);
// The question before writing over a file that holds more than the level, or
// the refusal, in two lines; false when the save has nothing to ask or say.
Bool DescribeSaveTarget(const SaveTarget* t, char* first, char* second, size_t size);
// Whether the name's backup name is the name itself.
Bool IsOwnBackupName(const char* name);
// Plans the target and creates the temporary file beside it; null (the reason
// in SaveRefusal) when the target is refused or the file cannot be created.
FILE* OpenSaveTarget(const char* outfile, SaveTarget* t);
// Removes the temporary file.
void DropSaveTarget(const SaveTarget* t);
// Gives the old file its backup name as well when it is kept (open WAD records
// follow it there), then renames the temporary file over the target's name,
// which names a whole file at every moment; false (the reason in SaveRefusal,
// the old file still in place, the temporary file removed) on failure.
Bool PutSaveTargetInPlace(const SaveTarget* t);
// Writes the level as it is in memory, its derived lumps empty, to a temporary
// file beside `path` that is synced and then takes that name; false with the
// reason in `reason`.
Bool SaveRecoveryData(const char* path, char* reason, size_t size);
// Writes the subtree of `node` to the NODES lump, children first, numbering the nodes.
void SaveNodes(FILE* file, Node* node);
// The BLOCKMAP lump of the level's linedefs over the current map bounds, as
// 16-bit words from GetFarMemory; none (with the reason in BlockMapRefusal)
// when no layout lets the game's signed word offsets reach every list; `count`
// is then the size the shared layout would have had (0 when the grid's size
// itself does not fit the header, or when its offsets alone pass word 32767:
// that is refused before any list is built). Each linedef is tested against the
// blocks along it only.
struct BlockMap {
    int16_t* words;
    int32_t count;
};
BlockMap BuildBlockMap();
extern char BlockMapRefusal[160];
// Whether the map bounds give a grid that a BLOCKMAP can have: false (with the
// reason in BlockMapRefusal) when the header cannot hold its sizes or its
// offsets alone pass word 32767, which saving checks before the node build.
Bool BlockMapGridFits();
// How many linedef-and-block tests the BLOCKMAP builds have made, for the tests.
extern int64_t BlockMapBoxTests;

// Recovery files (levels_recover.cpp). While the editor holds a level, its
// unsaved changes are written to KRO-RECOVER-<level>.WAD in the current
// directory by the autosave and before the program ends on a fatal error or a
// termination signal. A run never writes over an open WAD file or a recovery
// file it did not write itself: it takes the next name, KRO-RECOVER-MAP01-2.WAD
// and so on.
constexpr size_t RecoveryTextSize = SavePathSize + 160;
// Registers the recovery of the level and its release with the clean-ups of a
// fatal end (at start-up).
void InitRecovery();
// The editor holds the level (1) or lets go of it (0, the level saved or its
// changes discarded: the recovery file this run wrote is removed).
void HoldLevelForRecovery(Bool held);
// Whether the editor holds a level with unsaved changes.
Bool LevelNeedsRecovery();
// Writes the recovery file; false with the reason in RecoveryFailure.
Bool WriteRecoveryFile();
extern char RecoveryFailure[RecoveryTextSize];
// The recovery file this run wrote last, "" when none.
const char* RecoveryFileName();
// Removes the recovery file this run wrote (the level was saved since).
void DropRecoveryFile();
// Before the program ends: writes the recovery file when the editor holds
// unsaved changes and puts the line that names it, or says why it could not
// be written, into `line`; false when there was nothing to write.
Bool RecoverUnsavedLevel(char* line, size_t size);
// Whether RecoverUnsavedLevel was under way (a second fatal error stopped it).
Bool RecoveryInterrupted();
// The shell's notice at start-up: a line for each recovery file present in
// the current directory, and for each temporary file a killed save left there.
void ShowRecoveryFiles();
