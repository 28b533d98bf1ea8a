// Test helper (see extended_nodes.h).
#include "extended_nodes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace {

// Little-endian reading with a running position that stops at the end.
struct Reader {
    // The bytes are borrowed, so the string must outlive the reader. Once overrun is set it stays
    // set.
    const std::string& bytes;
    size_t at;
    bool overrun;

    uint32_t Take(int size)
    {
        // A read that does not fit yields 0 and moves the position to the end, so later reads fail
        // as well and no byte past the lump is touched.
        if (at + static_cast<size_t>(size) > bytes.size()) {
            overrun = true;
            at = bytes.size();
            return 0;
        }
        uint32_t value = 0;
        for (int i = 0; i < size; i++)
            value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)])) << (8 * i);
        at += static_cast<size_t>(size);
        return value;
    }
    uint32_t Long() { return Take(4); }
    int16_t Short() { return static_cast<int16_t>(Take(2)); }
    // A count of records of `size` bytes that the rest of the lump can hold.
    bool Count(uint32_t* count, size_t size)
    {
        *count = Long();
        // The remainder is divided, rather than the count multiplied, so a huge count cannot
        // overflow. With 100 bytes left and 11-byte records, a count of 9 passes and 10 fails.
        // After a true result the caller can read its records without checking overrun.
        return !overrun && *count <= (bytes.size() - at) / size;
    }
};

// The caller must make sure that at + 1 is inside the lump. The bytes go through uint8_t because a
// plain char may be signed, and a byte such as 0xC0 would then spread its sign over the high half.
uint16_t Word16(const std::string& lump, size_t at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(lump[at]) | (static_cast<uint8_t>(lump[at + 1]) << 8));
}

// Faults by kind: how many, and the first few.
struct Faults {
    // Keyed by kind, so the lines come out in alphabetical order of the kinds, not in the order
    // the faults were found.
    std::map<std::string, std::pair<size_t, std::string>> kinds;

    void Add(const std::string& kind, const std::string& example)
    {
        auto& entry = kinds[kind];
        // Three examples are kept, but the count goes on: five faults of one kind give a 5 with
        // three places in brackets.
        if (entry.first < 3)
            entry.second += (entry.first > 0 ? "; " : "") + example;
        entry.first++;
    }
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (const auto& [kind, entry] : kinds)
            lines.push_back(kind + ": " + std::to_string(entry.first) + " (" + entry.second + ")");
        return lines;
    }
};

constexpr uint32_t SubSectorBit = 0x80000000u;
// Split points are rounded to whole units (or to 1/65536 by other builders).
constexpr double Tolerance = 1.0;

// Walks the nodes and collects faults instead of stopping at the first. It only refers to the
// nodes and the map, which must outlive it. orgverts must not exceed the map's vertexes, or Vertex
// would read past them; ExtendedNodesProblems tests that before it calls any check.
struct Checker {
    const ExtendedNodes& n;
    const MapLines& map;
    Faults faults;

    size_t VertexCount() const { return n.orgverts + n.newverts.size(); }
    MapPoint Vertex(uint32_t v) const
    {
        // Numbers below orgverts mean the level's own vertices, the rest count on into newverts:
        // with orgverts 100, vertex 103 is newverts[3]. The caller checks v against VertexCount
        // first.
        return v < n.orgverts ? map.vertexes[v] : n.newverts[v - n.orgverts];
    }
    // The linedef's side as a line: its start and its direction.
    void SideLine(const ExtendedSeg& s, MapPoint* start, MapPoint* dir) const
    {
        const MapLine& l = map.lines[s.linedef];
        // Segs on side 1 run from the linedef's v2 to its v1, so the ends are swapped for them.
        // The indices must have passed SegIndicesHold.
        MapPoint a = map.vertexes[l.v1], b = map.vertexes[l.v2];
        if (s.side == 1)
            std::swap(a, b);
        *start = a;
        *dir = {b.x - a.x, b.y - a.y};
    }

    // The order of the tests matters: each one makes the array access of the next ones valid, and
    // SegOnItsLine and SideLine rely on all of them.
    bool SegIndicesHold(size_t k)
    {
        const ExtendedSeg& s = n.segs[k];
        std::string at = "seg " + std::to_string(k);
        if (s.v1 >= VertexCount() || s.v2 >= VertexCount()) {
            faults.Add("seg vertex out of range", at);
            return false;
        }
        if (s.linedef >= map.lines.size()) {
            faults.Add("seg linedef out of range", at);
            return false;
        }
        // The side is tested before it is used as an index. A missing side holds 0xFFFF, which
        // fails the comparison as long as there are no more than 65535 sidedefs.
        if (s.side > 1 || map.lines[s.linedef].side[s.side] >= map.sidedefs) {
            faults.Add("seg on a side the linedef does not have", at);
            return false;
        }
        if (map.lines[s.linedef].v1 >= map.vertexes.size() || map.lines[s.linedef].v2 >= map.vertexes.size()) {
            faults.Add("linedef vertex out of range", at);
            return false;
        }
        return true;
    }

    // The seg lies on its linedef, in the direction of its side; its ends'
    // distances along the side go to *t1, *t2.
    bool SegOnItsLine(size_t k, double* t1, double* t2)
    {
        const ExtendedSeg& s = n.segs[k];
        MapPoint start, dir;
        SideLine(s, &start, &dir);
        double length = std::hypot(dir.x, dir.y);
        MapPoint p = Vertex(s.v1), q = Vertex(s.v2);
        std::string at = "seg " + std::to_string(k) + " of linedef " + std::to_string(s.linedef);
        // Must come before the two lambdas are called, since they divide by the length.
        if (length == 0.0 || (p.x == q.x && p.y == q.y)) {
            faults.Add("seg or linedef of no length", at);
            return false;
        }
        // The cross product over the length is the distance from the line, positive to its right;
        // the dot product over the length is the distance along it. For a side from (0, 0) to (64,
        // 0), the point (32, 1) is -1 off, just tolerated, and 32 along.
        auto off = [&](MapPoint v) { return ((v.x - start.x) * dir.y - (v.y - start.y) * dir.x) / length; };
        auto along = [&](MapPoint v) { return ((v.x - start.x) * dir.x + (v.y - start.y) * dir.y) / length; };
        if (std::fabs(off(p)) > Tolerance || std::fabs(off(q)) > Tolerance) {
            faults.Add("seg off its linedef", at);
            return false;
        }
        *t1 = along(p);
        *t2 = along(q);
        if (*t2 <= *t1) {
            faults.Add("seg against its side's direction", at);
            return false;
        }
        return true;
    }

    void CheckSegsCoverEverySide()
    {
        // The stretches covered on each side, keyed by linedef and side. A seg that fails its own
        // checks adds none, so it can also show up as a gap or as a side without segs.
        std::map<std::pair<size_t, int>, std::vector<std::pair<double, double>>> pieces;
        for (size_t k = 0; k < n.segs.size(); k++) {
            double t1, t2;
            if (SegIndicesHold(k) && SegOnItsLine(k, &t1, &t2))
                pieces[{n.segs[k].linedef, n.segs[k].side}].emplace_back(t1, t2);
        }
        for (size_t l = 0; l < map.lines.size(); l++) {
            const MapLine& line = map.lines[l];
            // The ends are looked up next, so a line with an index out of range has to be passed
            // over here.
            if (line.v1 >= map.vertexes.size() || line.v2 >= map.vertexes.size())
                continue;
            MapPoint a = map.vertexes[line.v1], b = map.vertexes[line.v2];
            double length = std::hypot(b.x - a.x, b.y - a.y);
            // Missing sides and lines of no length need no segs. For a side nothing was recorded
            // for, the map lookup makes an empty list, which CheckCovered reports.
            for (int side = 0; side < 2; side++)
                if (line.side[side] < map.sidedefs && length > 0.0)
                    CheckCovered(l, side, length, pieces[{l, side}]);
        }
    }

    // The pieces of one side run end to end from its start to its end.
    void CheckCovered(size_t l, int side, double length, std::vector<std::pair<double, double>> pieces)
    {
        std::string at = "linedef " + std::to_string(l) + " side " + std::to_string(side);
        if (pieces.empty()) {
            faults.Add("linedef side without segs", at);
            return;
        }
        // Segs of one side may be stored in any order, so they are put in order of their start
        // before they are joined up.
        std::sort(pieces.begin(), pieces.end());
        double reached = 0.0;
        for (const auto& [from, to] : pieces) {
            // Catches both directions: on a side 128 long, 0-50 and 50-128 join, while 0-50 and
            // 60-128 leave a gap of 10, and 0-50 and 40-128 overlap by 10.
            if (std::fabs(from - reached) > Tolerance) {
                faults.Add("gap or overlap in a side's segs", at);
                return;
            }
            // The next piece is measured from where this one really ends, so roundings within the
            // tolerance do not add up over many splits.
            reached = to;
        }
        if (std::fabs(reached - length) > Tolerance)
            faults.Add("segs end short of or past the side's end", at);
    }

    // Sub-sectors hold at least one seg, and all of them between them.
    std::vector<size_t> SubSectorFirsts()
    {
        // A sub-sector stores only its seg count; its segs follow those of the sub-sector before
        // it. Counts 3, 2, 4 give the firsts 0, 3, 5 and need 9 segs in all.
        std::vector<size_t> first;
        size_t sum = 0;
        for (size_t s = 0; s < n.segcount.size(); s++) {
            if (n.segcount[s] == 0)
                faults.Add("sub-sector without segs", "sub-sector " + std::to_string(s));
            first.push_back(sum);
            sum += n.segcount[s];
        }
        if (sum != n.segs.size())
            faults.Add("sub-sectors' seg counts do not add up to the segs",
                       std::to_string(sum) + " against " + std::to_string(n.segs.size()));
        return first;
    }

    // Each sub-sector and each node but the root (the last) is the child of
    // exactly one node; their parents and sides go to the arrays.
    struct Parent {
        // -1 means no parent, which is how the climb from a sub-sector ends at the root.
        int64_t node = -1;
        int side = 0;
    };
    bool CheckTree(std::vector<Parent>* ssparent, std::vector<Parent>* nodeparent)
    {
        // A level of a single sub-sector needs no nodes. False is returned even then, because
        // there is no tree to climb and the parent arrays stay empty.
        if (n.nodes.empty()) {
            if (n.segcount.size() != 1)
                faults.Add("no nodes but not one sub-sector", std::to_string(n.segcount.size()));
            return false;
        }
        ssparent->assign(n.segcount.size(), {});
        nodeparent->assign(n.nodes.size(), {});
        // How often each sub-sector and node is named as a child. The parent arrays keep only the
        // last one that named it, so they can be relied on only when these counts hold.
        std::vector<int> ssrefs(n.segcount.size()), noderefs(n.nodes.size());
        bool ok = true;
        for (size_t k = 0; k < n.nodes.size(); k++) {
            for (int side = 0; side < 2; side++) {
                uint32_t child = n.nodes[k].child[side];
                uint32_t index = child & ~SubSectorBit;
                std::string at = "node " + std::to_string(k) + " child " + std::to_string(side);
                bool sub = (child & SubSectorBit) != 0;
                // A node may not be its own child, but the order of parent and child in the lump
                // is otherwise left open. Skipping the bad child keeps its index away from the
                // arrays below.
                if ((sub && index >= n.segcount.size()) || (!sub && (index >= n.nodes.size() || index == k))) {
                    faults.Add("child out of range", at);
                    ok = false;
                    continue;
                }
                (sub ? ssrefs[index] : noderefs[index])++;
                (sub ? (*ssparent)[index] : (*nodeparent)[index]) = {static_cast<int64_t>(k), side};
            }
            // Does not clear ok: the parent links are still good, so the segs can be checked
            // against the tree.
            if (n.nodes[k].dx == 0 && n.nodes[k].dy == 0)
                faults.Add("partition line of no length", "node " + std::to_string(k));
        }
        for (size_t s = 0; s < ssrefs.size(); s++)
            if (ssrefs[s] != 1) {
                faults.Add("sub-sector not the child of exactly one node", "sub-sector " + std::to_string(s));
                ok = false;
            }
        // The last node is the root and must be named by none: with three nodes the expected
        // counts are 1, 1, 0.
        for (size_t k = 0; k < noderefs.size(); k++)
            if (noderefs[k] != (k + 1 == noderefs.size() ? 0 : 1)) {
                faults.Add("node not the child of exactly one node (the root of none)", "node " + std::to_string(k));
                ok = false;
            }
        return ok;
    }

    // A point below side `side` of node k: inside that side's box and not
    // beyond the partition line on the other side.
    void CheckPointUnder(MapPoint p, size_t k, int side, const std::string& at)
    {
        const ExtendedNode& node = n.nodes[k];
        const int16_t* box = node.box[side];
        if (p.y > box[0] + Tolerance || p.y < box[1] - Tolerance || p.x < box[2] - Tolerance ||
            p.x > box[3] + Tolerance)
            faults.Add("seg outside the box of a node above it", at + " under node " + std::to_string(k));
        // Signed distance from the partition line, positive on its right, which is side 0. For a
        // partition at (0, 0) going (0, 64), the point (10, 5) gives 10. A partition of no length
        // gives 0/0, a NaN that fails both comparisons, so it adds no fault here.
        double c = (node.dy * (p.x - node.x) - node.dx * (p.y - node.y)) / std::hypot(node.dx, node.dy);
        if ((side == 0 && c < -Tolerance) || (side == 1 && c > Tolerance))
            faults.Add("seg on the wrong side of a partition above it", at + " under node " + std::to_string(k));
    }

    void CheckSegsUnderTheirNodes(const std::vector<size_t>& first, const std::vector<Parent>& ssparent,
                                  const std::vector<Parent>& nodeparent)
    {
        for (size_t s = 0; s < n.segcount.size(); s++) {
            // The second bound is needed because the counts may add up to more than the segs there
            // are; SubSectorFirsts reports that but still returns its list.
            for (size_t k = first[s]; k < first[s] + n.segcount[s] && k < n.segs.size(); k++) {
                const ExtendedSeg& seg = n.segs[k];
                // SegIndicesHold has already reported such a seg, and Vertex cannot look it up.
                if (seg.v1 >= VertexCount() || seg.v2 >= VertexCount())
                    continue;
                std::string at = "seg " + std::to_string(k) + " of sub-sector " + std::to_string(s);
                Parent up = ssparent[s];
                // Climbs from the sub-sector to the root, testing both ends of the seg at each
                // node. The step limit is there because the child counts alone would also allow a
                // ring of nodes that never reaches the root.
                for (size_t steps = 0; up.node >= 0 && steps <= n.nodes.size(); steps++) {
                    CheckPointUnder(Vertex(seg.v1), static_cast<size_t>(up.node), up.side, at);
                    CheckPointUnder(Vertex(seg.v2), static_cast<size_t>(up.node), up.side, at);
                    up = nodeparent[static_cast<size_t>(up.node)];
                }
            }
        }
    }
};

}  // namespace

// Reads the parts in their stored order, each count checked against the bytes left before its
// records are read. On failure *nodes keeps whatever was read up to then.
bool ReadExtendedNodes(const std::string& lump, ExtendedNodes* nodes, std::string* why)
{
    *nodes = {};
    // A lump shorter than four bytes, even an empty one, compares unequal and is refused here too.
    if (lump.compare(0, 4, "XNOD") != 0) {
        *why = "the lump does not start with XNOD";
        return false;
    }
    Reader r{lump, 4, false};
    // If even this number is cut off, the reader's overrun stays set and the count after it fails.
    nodes->orgverts = r.Long();
    uint32_t count = 0;
    if (!r.Count(&count, 8)) {
        *why = "new vertices past the lump's end";
        return false;
    }
    for (uint32_t k = 0; k < count; k++) {
        // Coordinates are fixed point with 16 fraction bits: 0x00018000 becomes 1.5. The cast to a
        // signed type comes first so that 0xFFFF0000 becomes -1 and not 65535.
        double x = static_cast<int32_t>(r.Long()) / 65536.0;
        double y = static_cast<int32_t>(r.Long()) / 65536.0;
        nodes->newverts.push_back({x, y});
    }
    if (!r.Count(&count, 4)) {
        *why = "sub-sectors past the lump's end";
        return false;
    }
    for (uint32_t k = 0; k < count; k++)
        nodes->segcount.push_back(r.Long());
    // 11 bytes a seg: two vertex numbers of 4, the linedef of 2 and the side of 1.
    if (!r.Count(&count, 11)) {
        *why = "segs past the lump's end";
        return false;
    }
    for (uint32_t k = 0; k < count; k++) {
        ExtendedSeg s;
        s.v1 = r.Long();
        s.v2 = r.Long();
        s.linedef = static_cast<uint16_t>(r.Take(2));
        s.side = static_cast<uint8_t>(r.Take(1));
        nodes->segs.push_back(s);
    }
    // 32 bytes a node: four shorts for the partition line, eight for the two boxes, and two child
    // numbers of 4.
    if (!r.Count(&count, 32)) {
        *why = "nodes past the lump's end";
        return false;
    }
    for (uint32_t k = 0; k < count; k++) {
        ExtendedNode node;
        node.x = r.Short();
        node.y = r.Short();
        node.dx = r.Short();
        node.dy = r.Short();
        for (auto& box : node.box)
            for (int16_t& edge : box)
                edge = r.Short();
        node.child[0] = r.Long();
        node.child[1] = r.Long();
        nodes->nodes.push_back(node);
    }
    if (r.at != lump.size()) {
        *why = std::to_string(lump.size() - r.at) + " bytes after the nodes";
        return false;
    }
    return true;
}

MapLines MapLinesOf(const std::string& linedefs, const std::string& sidedefs, const std::string& vertexes)
{
    MapLines map;
    // Coordinates are cast to signed, so 0xFFC0 reads as -64. An incomplete record at the end of a
    // lump is left out.
    for (size_t at = 0; at + 4 <= vertexes.size(); at += 4)
        map.vertexes.push_back({static_cast<double>(static_cast<int16_t>(Word16(vertexes, at))),
                                static_cast<double>(static_cast<int16_t>(Word16(vertexes, at + 2)))});
    // Of the 14 bytes only the two vertices (0 and 2) and the two sides (10 and 12) are taken.
    // They stay unsigned, so numbers above 32767 and the 0xFFFF of a missing side keep their
    // value.
    for (size_t at = 0; at + 14 <= linedefs.size(); at += 14)
        map.lines.push_back({Word16(linedefs, at), Word16(linedefs, at + 2),
                             {Word16(linedefs, at + 10), Word16(linedefs, at + 12)}});
    // Only the number of 30-byte sidedefs matters, as the limit for side indices.
    map.sidedefs = sidedefs.size() / 30;
    return map;
}

std::vector<std::string> ExtendedNodesProblems(const ExtendedNodes& nodes, const MapLines& map)
{
    Checker c{nodes, map, {}};
    if (nodes.orgverts != map.vertexes.size())
        c.faults.Add("vertices taken from VERTEXES are not all of them",
                     std::to_string(nodes.orgverts) + " against " + std::to_string(map.vertexes.size()));
    // With too few original vertices the checks can still run, but with too many, Vertex would
    // index past the map's own, so only this fault is returned.
    if (nodes.orgverts > map.vertexes.size())
        return c.faults.Lines();
    c.CheckSegsCoverEverySide();
    std::vector<size_t> first = c.SubSectorFirsts();
    std::vector<Checker::Parent> ssparent, nodeparent;
    // The climb needs one parent for each sub-sector and for each node but the root, so it is left
    // out when the tree itself is at fault.
    if (c.CheckTree(&ssparent, &nodeparent))
        c.CheckSegsUnderTheirNodes(first, ssparent, nodeparent);
    return c.faults.Lines();
}
