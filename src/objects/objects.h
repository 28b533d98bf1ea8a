// Object operations: selection lists, picking objects on the map, highlights, and
// the elementary edits (insert, delete, copy, move, rotate and scale).
#pragma once
#include <cstdint>
#include "kro.h"
#include "levels.h"

// A list of object numbers; the caller knows which kind they name. New entries go
// in front. The null pointer is the empty list.
struct SelectionList {
    SelectionList* next;
    int16_t objnum;  // always 0 or more
};
using SelPtr = SelectionList*;

// Selection lists.
void SelectObject(SelPtr* list, int16_t objnum);
void UnSelectObject(SelPtr* list, int16_t objnum);
Bool IsSelected(SelPtr list, int16_t objnum);
int32_t SelectionCount(SelPtr list);
void ForgetSelection(SelPtr* list);

// Picking. Boxes include their borders.
int16_t GetMaxObjectNum(int objtype);
int16_t GetCurObject(int objtype, int16_t x0, int16_t y0, int16_t x1, int16_t y1);
SelPtr SelectObjectsInBox(int objtype, int16_t x0, int16_t y0, int16_t x1, int16_t y1);
// Expects a normalised box (x0 <= x1, y0 <= y1).
Bool IsLineDefInside(int16_t ldnum, int16_t x0, int16_t y0, int16_t x1, int16_t y1);

// Highlights (objects_highlight.cpp), drawn in exclusive-or: drawing one twice erases it.
void HighlightObject(int objtype, int16_t objnum, int16_t color);
void HighlightSelection(int objtype, SelPtr list);

// Elementary edits. copyfrom: an object number, -1 for defaults, -2 for a vertex
// placed exactly at (xpos, ypos) without touching the map bounds.
void InsertObject(int objtype, int16_t copyfrom, int16_t xpos, int16_t ypos);
// A new sector and a new sidedef as Ins makes them: the Preferences' heights and
// textures, light 255, no type or tag; no offsets, the wall texture in the middle.
Sector DefaultSector();
SideDef DefaultSideDef(int16_t sector);
// Whether `count` more objects of the kind fit (a level holds at most 32767 of
// each); otherwise beeps and says so (Talk.notify).
Bool RoomForObjects(int objtype, int32_t count);
void DeleteObject(int objtype, int16_t objnum);
void DeleteObjects(int objtype, SelPtr* list);
// Refused with a message (nothing copied) when the copies would not fit.
void CopyObjects(int objtype, SelPtr obj);
// Whether copies of the listed objects fit in the level; otherwise says so.
Bool RoomForCopies(int objtype, SelPtr obj);
// The distinct start and end vertices of the linedefs, as a new list.
SelPtr VertexesOfLineDefs(SelPtr lines);
// A move that would take an object out of -32768..32767 is refused with a
// message: nothing moves, the result is 0 and MoveRefused is set. The position
// is taken in 32 bits, so that a pointer beyond the map's edge is refused too.
Bool MoveObjectsToCoords(int objtype, SelPtr obj, int32_t newx, int32_t newy, int16_t grid);
extern Bool MoveRefused;
// Puts the reference point of MoveObjectsToCoords back at (0, 0), where a
// level opened in the editor starts, so no drag of an earlier level carries over.
void ResetDragReference();
// The map position MoveObjectsToCoords last moved the objects to.
void GetDragReference(int32_t* x, int32_t* y);
// Things or vertices (objtype): whether every listed one stays inside
// -32768..32767 when moved by (dx, dy); and the move itself, moved vertices
// widening the map bounds (the caller has checked the range).
Bool ObjectsStayInRange(int objtype, SelPtr obj, int32_t dx, int32_t dy);
void MoveObjectsBy(int objtype, SelPtr obj, int16_t dx, int16_t dy);
void GetObjectCoords(int objtype, int16_t objnum, int16_t* xpos, int16_t* ypos);
void RotateAndScaleObjects(int objtype, SelPtr obj, double angle, double scale);
int16_t GetOppositeSector(int16_t ld1, Bool firstside);
// The linedefs sorted by where they cross the map, for many GetOppositeSector
// searches on a level that does not change meanwhile; each answer is the same
// as GetOppositeSector's. Built and freed by the caller.
struct CrossingIndex {
    int32_t low[2];       // lowest linedef end across x (0) and across y (1)
    int32_t strips[2];    // number of strips
    int32_t* first[2];    // where each strip's linedefs start in `lines`, strips + 1 entries
    int16_t* lines[2];
};
CrossingIndex* BuildCrossingIndex();
void ForgetCrossingIndex(CrossingIndex* index);
int16_t GetOppositeSectorIndexed(const CrossingIndex* index, int16_t ld1, Bool firstside);

// Topology (objects_topo.cpp). Refusals beep and say why through Talk.notify,
// questions go to Talk.ask; lists are taken with each number once.
int16_t FindFreeTag();  // the smallest tag from 1 that no linedef or sector uses; -1 when none is left
void FlipLineDefs(SelPtr obj, Bool swapvertices);
// At each vertex, the linedef ending there takes over the one starting there.
void DeleteVerticesJoinLineDefs(SelPtr obj);
void MergeVertices(SelPtr* list);  // into the first; the list ends empty
// The clean-up after vertices moved: merges coincident vertices, splits the
// linedefs they lie on and merges superimposed linedefs, one question per kind
// (Talk.ask, which Expert mode answers yes). The list follows the renumbering (merged vertices give way to
// the ones they went into). 1 when the map must be redrawn.
Bool AutoMergeVertices(SelPtr* list);
extern Bool CleanUpMerged;  // the last clean-up merged vertices or linedefs (numbers changed)
void SplitLineDefs(SelPtr obj);  // each at a new vertex near its middle
// Divides the sector between the two vertices by a new two-sided linedef.
void SplitSector(int16_t vertex1, int16_t vertex2);
void SplitLineDefsAndSector(int16_t linedef1, int16_t linedef2);
// Into the first; the list ends holding it, under its number after the deletions.
void MergeSectors(SelPtr* list);
// Deletes the linedefs, merging the sectors on their two sides; the list ends empty.
void DeleteLineDefsJoinSectors(SelPtr* list);

// Construction tools (objects_build.cpp). Refusals beep and say why through
// Talk.notify; the door of more than two sides is a question to Talk.ask.
// The sector becomes a closed door: its two-sided linedefs turn to face it (type
// 1, BIGDOOR2 outside), its one-sided walls become door tracks.
void MakeDoorFromSector(int16_t sector);
// The sector becomes a lift with a new tag, raised to its highest neighbour.
void MakeLiftFromSector(int16_t sector);
// The ceiling the sidedef's texture is aligned against: its own sector's, or the
// other side's when that ceiling lies between the own floor and ceiling.
int16_t GetTextureRefHeight(int16_t sidedef);
// Takes the list over: each sidedef's y offset relative to the first; ends empty.
void AlignTexturesY(SelPtr* list);
// Asks for the variant, then sets x offsets along the chain of linedefs; a stop
// leaves the rest of the list to the caller.
void AlignTexturesX(SelPtr* list);
// Heights evenly from the first listed sector to the last (three or more).
void DistributeSectorFloors(SelPtr list);
void DistributeSectorCeilings(SelPtr list);

// Drawing (objects_draw.cpp). A point of a drawing, as a map position.
struct DrawnPoint {
    int32_t x, y;
};
// Makes a linedef between each pair of consecutive points (and from the last
// back to the first when `closed`): new linedefs are split where they cross
// existing ones and existing ones where they are crossed, at a vertex on the
// grid of 1; a new piece lying on an existing linedef reuses it. Then every
// region enclosed by the new linedefs and those they meet becomes a sector of
// its own, with the properties of the sector it was cut from (the Preferences'
// in empty space). Refused whole (Talk.notify, nothing changed, false) when a
// kind would pass 32767 objects or a point lies outside the map's range.
Bool DrawLineDefs(const DrawnPoint* points, int16_t count, Bool closed);
