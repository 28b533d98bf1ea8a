// The clipboard: objects copied out of a level into a patch WAD that holds them
// as level MAP01 (its derived lumps empty), read back and pasted into any level.
// The same file form serves whatever keeps objects between levels and runs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kro.h"
#include "levels.h"
#include "objects.h"

// Objects out of a level, their references numbered within these lists.
struct ClipObjects {
    std::vector<Thing> things;
    std::vector<LineDef> linedefs;
    std::vector<SideDef> sidedefs;
    std::vector<Vertex> vertexes;
    std::vector<Sector> sectors;
};

// The first new number of each kind after a paste; each kind's new objects
// are numbered on from there.
struct PastedObjects {
    int16_t thing, linedef, sidedef, vertex, sector;
};

constexpr size_t ClipTextSize = SavePathSize + 160;  // a path and a reason

// The clipboard file, $XDG_STATE_HOME/kro/clipboard.wad (~/.local/state/kro/
// when the variable is unset); false when there is no home to put it in.
Bool ClipboardPath(char* out, size_t size);

// The listed objects of the mode: things as things; in LineDefs, Vertices and
// Sectors mode the linedefs they make up (of vertices: the linedefs whose two
// ends are listed, and the listed vertices themselves) with their vertices,
// sidedefs and sectors, each sector once. In Sectors mode only the listed
// sectors are taken: a side facing another sector is left out, its linedef
// turned one-sided toward the sector copied.
void GatherClipObjects(int objtype, SelPtr obj, ClipObjects* clip);
// Writes the objects as a patch WAD holding level MAP01, creating the missing
// folders; the file takes its name only when whole. False with the reason in `why`.
Bool WriteClipFile(const char* path, const ClipObjects& clip, char* why, size_t size);
// Reads a file that WriteClipFile wrote: a patch WAD whose first entry is a
// level marker followed by the ten level lumps, of whole records, every
// reference inside them. False with the reason in `why` (a sentence that the
// caller puts after the file's name, calling the file what `kind` says: "a
// clipboard file"); `clip` is then left empty.
Bool ReadClipFile(const char* path, const char* kind, ClipObjects* clip, char* why, size_t size);
// Adds the objects to the level with the centre of their bounding box at
// (x, y). Refused whole (Talk.notify, nothing added, false) when a kind would
// pass 32767 objects or an object would leave the map's coordinate range.
Bool PasteClipObjects(const ClipObjects& clip, int32_t x, int32_t y, PastedObjects* first);
