// Test helper: a literal, slow rebuild of a level's derived lumps, one seg at a
// time over linked lists and every linedef against every block, to compare the
// saving code's bytes with; and reading a saved level's lumps back.
#pragma once
#include <cstdint>
#include <string>

// The lumps a rebuild produces, as they are written to the file.
struct DerivedLumps {
    std::string vertexes, segs, ssectors, nodes, reject, blockmap;
};

// Rebuilds the current level (Vertexes, LineDefs, NumSectors and SplitFactor) and
// leaves the level as it was: the vertices the splits added are dropped again.
DerivedLumps ReferenceRebuild();

// The ten lumps of a saved one-level patch WAD, in the file's order.
struct SavedLevel {
    std::string names[11];
    std::string lumps[11];  // index 0 is the marker
    int32_t dirstart;
    int32_t count;
};
SavedLevel ReadSavedLevel(const std::string& path);
DerivedLumps DerivedOf(const SavedLevel& level);

// Little-endian reading of the lumps' words.
int16_t Word(const std::string& lump, size_t index);
