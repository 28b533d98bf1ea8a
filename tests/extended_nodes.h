// Test helper: reading uncompressed extended nodes (a NODES lump that starts
// with "XNOD") and checking them against the level's own lumps, the same way
// for our saves and for another node builder's output: every index in range,
// the tree reaching each sub-sector and node once, node boxes and partition
// sides holding the segs below them, and the segs covering every linedef side.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct MapPoint {
    double x, y;
};

struct ExtendedSeg {
    uint32_t v1, v2;
    uint16_t linedef;
    uint8_t side;
};

struct ExtendedNode {
    int16_t x, y, dx, dy;
    int16_t box[2][4];  // right then left side: top, bottom, left, right
    uint32_t child[2];  // bit 31 marks a sub-sector
};

struct ExtendedNodes {
    uint32_t orgverts;
    std::vector<MapPoint> newverts;
    std::vector<uint32_t> segcount;  // per sub-sector
    std::vector<ExtendedSeg> segs;
    std::vector<ExtendedNode> nodes;
};

// False (with the reason in *why) when the lump is not uncompressed extended
// nodes or its counts do not match its size exactly.
bool ReadExtendedNodes(const std::string& lump, ExtendedNodes* nodes, std::string* why);

// A level's linedefs as the saved lumps hold them.
struct MapLine {
    uint16_t v1, v2;
    uint16_t side[2];  // 0xFFFF for none
};
struct MapLines {
    std::vector<MapPoint> vertexes;
    std::vector<MapLine> lines;
    size_t sidedefs;
};
MapLines MapLinesOf(const std::string& linedefs, const std::string& sidedefs, const std::string& vertexes);

// What is wrong with the nodes of the level (at most a few lines per kind of
// fault, with their counts); empty when nothing is.
std::vector<std::string> ExtendedNodesProblems(const ExtendedNodes& nodes, const MapLines& map);
