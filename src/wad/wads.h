// WAD files, the master directory merged from them, and the directory utilities
// behind the shell's listing, dump, save, extract, insert, group and build commands.
#pragma once
#include <cstdint>
#include <cstdio>
#include "kro.h"
#include "target.h"

// One 16-byte directory entry, as in the file.
struct Directory {
    int32_t start;  // offset of the data from the start of the file
    int32_t size;   // length of the data in bytes
    char name[8];   // zero-padded, not terminated when 8 long
};
static_assert(sizeof(Directory) == 16);

using DirPtr = Directory*;

// One open WAD file.
struct WadFileInfo {
    WadFileInfo* next;
    const char* filename;  // the name it was opened under (the record's own copy)
    FILE* fileinfo;
    char type[4];          // "IWAD" or "PWAD"
    int32_t dirsize;
    int32_t dirstart;
    DirPtr directory;      // dirsize entries
    int16_t complvl;       // the GameTarget its COMPLVL lump names, -1 without a lump naming one
};
using WadPtr = WadFileInfo*;

// One entry of the master directory.
struct MasterDirectory {
    MasterDirectory* next;
    WadPtr wadfile;  // where the entry's data is read from
    Directory dir;
};
using MDirPtr = MasterDirectory*;

// The lumps behind a level marker, in the game's order.
constexpr int16_t LevelLumpCount = 10;
inline constexpr const char* LevelLumpName[LevelLumpCount] = {"THINGS",   "LINEDEFS", "SIDEDEFS", "VERTEXES",
                                                              "SEGS",     "SSECTORS", "NODES",    "SECTORS",
                                                              "REJECT",   "BLOCKMAP"};
// The position of a level lump's name in LevelLumpName, -1 for any other name.
int16_t LevelLumpIndex(const char name[8]);

extern WadPtr WadFileList;  // main WAD first
extern MDirPtr MasterDir;

void OpenMainWad(const char* filename);
// A level the master directory lacks gets a new marker followed by the ten
// level lumps (empty where the patch has none), so it never touches another level.
void OpenPatchWad(const char* filename);
void CloseWadFiles();
// The target of the level whose marker is `marker`: the one the COMPLVL lump of
// its patch WAD names, else the "target" option's.
GameTarget TargetOfLevel(MDirPtr marker);
// The target of the levels of an open WAD file, as TargetOfLevel.
GameTarget TargetOfWad(WadPtr wad);
// Reads the COMPLVL lump of a WAD file (its last) as text: at most size - 1
// bytes, terminated; returns the lump's whole size, -1 when there is none.
int32_t ReadComplvlText(WadPtr wad, char* text, size_t size);
// The text shown for a lump's content in a message: control and non-ASCII
// bytes as '?', cut after 16 characters with "...".
void ShownLumpText(const char* text, int32_t length, char* out, size_t size);
void CloseUnusedWadFiles();
WadPtr BasicWadOpen(const char* filename);
void BasicWadRead(WadPtr wadfile, void* addr, int32_t size);
void BasicWadSeek(WadPtr wadfile, int32_t offset);
MDirPtr FindMasterDir(MDirPtr from, const char* name);
// The first master entry of that name, ignoring case, as the utilities look names up.
MDirPtr FindEntryIgnoringCase(const char* entryname);
void WriteBytes(FILE* file, const void* addr, int32_t size);
void CopyBytes(FILE* dest, FILE* source, int32_t size);
Bool Exists(const char* filename);

// Directory utilities; the listings and the dump page when `file` is stdout.
void ListMasterDirectory(FILE* file);
void ListFileDirectory(FILE* file, WadPtr wad);
void DumpDirectoryEntry(FILE* file, const char* entryname);
void SaveDirectoryEntry(FILE* file, const char* entryname);
void SaveEntryToRawFile(FILE* file, const char* entryname);
void SaveEntryFromRawFile(FILE* file, FILE* raw, const char* entryname);
void BuildNewMainWad(const char* filename, Bool patchonly);
