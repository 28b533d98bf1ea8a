// What a drawing makes: the linedefs between the drawn points, split where they
// cross existing linedefs (and those split where they are crossed), and a sector
// of each region they enclose, its sides, flags and textures set as the
// construction tools set them. The work is done on a copy of the level, which
// replaces the level's arrays only when the whole result fits.
#include "objects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "memory.h"
#include "swapmem.h"
#include "talk.h"

namespace {

// A point lies on a linedef, or a vertex on a new segment, when it is at most
// this far from it: a point rounded to the grid of 1 lies within 0.71 of the
// line it was taken from.
constexpr double OnLineDistance = 0.75;
// The most crossings a drawing may meet before it is refused (as running too
// close to other linedefs: its pieces would be cut again and again).
constexpr int32_t MaxEvents = 4 * 32767;

// The level being changed, and what the drawing knows of its linedefs.
struct Work {
    std::vector<Vertex> vertexes;
    std::vector<LineDef> linedefs;
    std::vector<SideDef> sidedefs;
    std::vector<Sector> sectors;
    std::vector<uint8_t> made;   // per linedef: made by the drawing
    std::vector<uint8_t> drawn;  // per linedef: made or reused by the drawing
    std::unordered_map<uint32_t, int16_t> at;     // the vertex at a position
    std::unordered_map<uint32_t, int16_t> pairs;  // a linedef between two vertices, either way
    int16_t oldsectors = 0;
    int16_t oldvertexes = 0;
    int32_t events = 0;
    bool overflow = false;  // more than 32767 objects of a kind
    // A new vertex on two linedefs that run side by side to a vertex, or pieces
    // cut again and again: the drawing cannot be made on the grid of 1.
    bool tooclose = false;
    std::vector<int16_t> points;  // the drawn points' vertices, met by segments before linedefs join them
};

uint32_t PositionKey(int32_t x, int32_t y)
{
    return (static_cast<uint32_t>(static_cast<uint16_t>(x)) << 16) | static_cast<uint16_t>(y);
}

uint32_t PairKey(int16_t a, int16_t b)
{
    return (static_cast<uint32_t>(std::min(a, b)) << 16) | static_cast<uint16_t>(std::max(a, b));
}

bool Joined(const Work& w, int16_t a, int16_t b)
{
    return w.pairs.count(PairKey(a, b)) != 0;
}

// Linedef l now runs between its ends as they are: the pair it leaves is
// forgotten (unless another linedef joins it too), the new one noted.
void NotePair(Work* w, int16_t l)
{
    w->pairs.emplace(PairKey(w->linedefs[l].start, w->linedefs[l].end), l);
}

void ForgetPair(Work* w, int16_t l)
{
    const auto found = w->pairs.find(PairKey(w->linedefs[l].start, w->linedefs[l].end));
    if (found != w->pairs.end() && found->second == l)
        w->pairs.erase(found);
}

template <typename T>
std::vector<T> CopyOfArray(const T* array, int16_t count)
{
    return count > 0 ? std::vector<T>(array, array + count) : std::vector<T>{};
}

void CopyLevel(Work* w)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, OBJTYPE_VERTEX, OBJTYPE_SECTOR, 0);
    w->vertexes = CopyOfArray(Vertexes, NumVertexes);
    w->linedefs = CopyOfArray(LineDefs, NumLineDefs);
    w->sidedefs = CopyOfArray(SideDefs, NumSideDefs);
    w->sectors = CopyOfArray(Sectors, NumSectors);
    w->made.assign(w->linedefs.size(), 0);
    w->drawn.assign(w->linedefs.size(), 0);
    w->oldsectors = NumSectors;
    w->oldvertexes = NumVertexes;
    for (size_t v = 0; v < w->vertexes.size(); v++)
        w->at.emplace(PositionKey(w->vertexes[v].x, w->vertexes[v].y), static_cast<int16_t>(v));
    for (size_t l = 0; l < w->linedefs.size(); l++)
        NotePair(w, static_cast<int16_t>(l));
}

// ---------------------------------------------------------------------------
// Vertices and splits.

double Dot(double ax, double ay, double bx, double by)
{
    return ax * bx + ay * by;
}

// Where p falls along the segment from a to b (0 at a, 1 at b) and its
// distance from the segment's line.
void Project(Vertex a, Vertex b, double px, double py, double* t, double* dist)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    *t = Dot(px - a.x, py - a.y, dx, dy) / len2;
    *dist = std::fabs((px - a.x) * dy - (py - a.y) * dx) / std::sqrt(len2);
}

int16_t VertexAt(Work* w, int32_t x, int32_t y)
{
    const auto found = w->at.find(PositionKey(x, y));
    if (found != w->at.end())
        return found->second;
    if (w->vertexes.size() >= 32767) {
        w->overflow = true;
        return -1;
    }
    const auto v = static_cast<int16_t>(w->vertexes.size());
    w->vertexes.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y)});
    w->at.emplace(PositionKey(x, y), v);
    return v;
}

// Linedef l now ends at v, and a copy of it (with copies of its sidedefs) runs
// from v to l's old end.
void SplitAt(Work* w, int16_t l, int16_t v)
{
    const LineDef& line = w->linedefs[l];
    const size_t sides = (line.sidedef1 >= 0) + (line.sidedef2 >= 0);
    if (w->linedefs.size() >= 32767 || w->sidedefs.size() + sides > 32767) {
        w->overflow = true;
        return;
    }
    LineDef copy = w->linedefs[l];
    copy.start = v;
    for (int16_t* sd : {&copy.sidedef1, &copy.sidedef2}) {
        if (*sd < 0)
            continue;
        w->sidedefs.push_back(w->sidedefs[*sd]);
        *sd = static_cast<int16_t>(w->sidedefs.size() - 1);
    }
    ForgetPair(w, l);
    w->linedefs[l].end = v;
    NotePair(w, l);
    w->linedefs.push_back(copy);
    w->made.push_back(w->made[l]);
    w->drawn.push_back(w->drawn[l]);
    NotePair(w, static_cast<int16_t>(w->linedefs.size() - 1));
}

bool StrictlyInside(double t, Vertex a, Vertex b)
{
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    return t * len > 1e-6 && (1 - t) * len > 1e-6;
}

// A new vertex on linedef l (within OnLineDistance of it, between its ends)
// splits it there. When a piece would run where a linedef runs already (two
// linedefs a fraction of a unit apart both pass the vertex on their way to the
// same end), the drawing cannot be made on the grid of 1: tooclose.
void SplitIfThrough(Work* w, int16_t l, int16_t v)
{
    const LineDef line = w->linedefs[l];
    if (line.start == v || line.end == v || w->overflow)
        return;
    const Vertex a = w->vertexes[line.start], b = w->vertexes[line.end], p = w->vertexes[v];
    double t = 0, dist = 0;
    Project(a, b, p.x, p.y, &t, &dist);
    if (dist > OnLineDistance || !StrictlyInside(t, a, b))
        return;
    if (Joined(*w, line.start, v) || Joined(*w, v, line.end))
        w->tooclose = true;
    else
        SplitAt(w, l, v);
}

void SplitLineDefsThrough(Work* w, int16_t v)
{
    const auto count = static_cast<int16_t>(w->linedefs.size());
    for (int16_t l = 0; l < count; l++)
        SplitIfThrough(w, l, v);
}

// ---------------------------------------------------------------------------
// Inserting one segment.

int64_t Orient(Vertex a, Vertex b, Vertex c)
{
    return static_cast<int64_t>(b.x - a.x) * (c.y - a.y) - static_cast<int64_t>(b.y - a.y) * (c.x - a.x);
}

int Sign(int64_t v)
{
    return (v > 0) - (v < 0);
}

// The first thing the segment from a to b meets past a: a vertex on it, or a
// linedef it crosses (where it crosses, rounded to the grid of 1).
struct Event {
    double t = 2;
    int16_t vertex = -1;  // the vertex met, or -1
    int16_t line = -1;    // the linedef crossed, or -1
    double x = 0, y = 0;  // where
};

void MeetVertex(const Work& w, int16_t a, int16_t b, int16_t v, Event* e)
{
    if (v == a || v == b)
        return;
    const Vertex pa = w.vertexes[a], pb = w.vertexes[b], p = w.vertexes[v];
    double t = 0, dist = 0;
    Project(pa, pb, p.x, p.y, &t, &dist);
    if (dist <= OnLineDistance && StrictlyInside(t, pa, pb) && t < e->t)
        *e = {t, v, -1, static_cast<double>(p.x), static_cast<double>(p.y)};
}

void MeetCrossing(const Work& w, int16_t a, int16_t b, int16_t l, Event* e)
{
    const LineDef& line = w.linedefs[l];
    const Vertex pa = w.vertexes[a], pb = w.vertexes[b];
    const Vertex c = w.vertexes[line.start], d = w.vertexes[line.end];
    if (Sign(Orient(pa, pb, c)) * Sign(Orient(pa, pb, d)) >= 0 || Sign(Orient(c, d, pa)) * Sign(Orient(c, d, pb)) >= 0)
        return;
    const double rx = pb.x - pa.x, ry = pb.y - pa.y, sx = d.x - c.x, sy = d.y - c.y;
    const double t = ((c.x - pa.x) * sy - (c.y - pa.y) * sx) / (rx * sy - ry * sx);
    if (t < e->t)
        *e = {t, -1, l, pa.x + t * rx, pa.y + t * ry};
}

// The linedefs a segment may meet: those whose box comes within reach of the
// segment's box when the insertion starts, and every linedef added since (the
// pieces of splits and new pieces). The pieces of a segment stay within a unit
// or two of it.
struct Nearby {
    std::vector<int16_t> lines;
    size_t firstadded = 0;
};

Nearby LineDefsNear(const Work& w, int16_t a, int16_t b)
{
    constexpr int32_t reach = 4;
    const Vertex pa = w.vertexes[a], pb = w.vertexes[b];
    const int32_t minx = std::min(pa.x, pb.x) - reach, maxx = std::max(pa.x, pb.x) + reach;
    const int32_t miny = std::min(pa.y, pb.y) - reach, maxy = std::max(pa.y, pb.y) + reach;
    Nearby near;
    for (size_t n = 0; n < w.linedefs.size(); n++) {
        const Vertex c = w.vertexes[w.linedefs[n].start], d = w.vertexes[w.linedefs[n].end];
        if (std::max(c.x, d.x) >= minx && std::min(c.x, d.x) <= maxx && std::max(c.y, d.y) >= miny &&
            std::min(c.y, d.y) <= maxy)
            near.lines.push_back(static_cast<int16_t>(n));
    }
    near.firstadded = w.linedefs.size();
    return near;
}

template <typename Visit>
void ForEachNear(const Work& w, const Nearby& near, Visit visit)
{
    for (int16_t n : near.lines)
        visit(n);
    for (size_t n = near.firstadded; n < w.linedefs.size(); n++)
        visit(static_cast<int16_t>(n));
}

Event FirstEvent(const Work& w, const Nearby& near, int16_t a, int16_t b)
{
    Event e;
    for (int16_t v : w.points)
        MeetVertex(w, a, b, v, &e);
    ForEachNear(w, near, [&](int16_t n) {
        const LineDef& line = w.linedefs[n];
        MeetVertex(w, a, b, line.start, &e);
        MeetVertex(w, a, b, line.end, &e);
        if (line.start != a && line.start != b && line.end != a && line.end != b)
            MeetCrossing(w, a, b, n, &e);
    });
    return e;
}

// A piece that meets nothing: an existing linedef between its ends is reused.
void AddPiece(Work* w, int16_t a, int16_t b)
{
    if (w->vertexes[a].x == w->vertexes[b].x && w->vertexes[a].y == w->vertexes[b].y)
        return;  // two vertices of the level at one spot: no linedef of no length
    const auto old = w->pairs.find(PairKey(a, b));
    if (old != w->pairs.end()) {
        w->drawn[old->second] = 1;
        return;
    }
    if (w->linedefs.size() >= 32767) {
        w->overflow = true;
        return;
    }
    w->linedefs.push_back({a, b, 1, 0, 0, -1, -1});
    w->made.push_back(1);
    w->drawn.push_back(1);
    NotePair(w, static_cast<int16_t>(w->linedefs.size() - 1));
}

// A crossing close to an end of the crossed linedef (as where two linedefs meet
// at a sharp angle) goes through that end.
constexpr double EndReach = 1.5;

// The vertex where a segment crosses a linedef: an end of the linedef within
// EndReach, else the crossing on the grid of 1, which splits the linedef (a new
// vertex there splits any other linedef it lies on too). -1 when there was no room.
int16_t CutAtCrossing(Work* w, const Nearby& near, const Event& e)
{
    const LineDef line = w->linedefs[e.line];
    for (int16_t end : {line.start, line.end})
        if (std::hypot(w->vertexes[end].x - e.x, w->vertexes[end].y - e.y) <= EndReach)
            return end;
    const auto before = static_cast<int16_t>(w->vertexes.size());
    const int16_t cut = VertexAt(w, static_cast<int32_t>(std::lround(e.x)), static_cast<int32_t>(std::lround(e.y)));
    if (cut < 0 || cut == line.start || cut == line.end)
        return cut;
    SplitAt(w, e.line, cut);
    if (cut >= before)
        ForEachNear(*w, near, [w, cut](int16_t n) { SplitIfThrough(w, n, cut); });
    return cut;
}

struct Piece {
    int16_t a, b;
};

// The segment from a to b, cut at every vertex it meets and every linedef it
// crosses; a crossed linedef is split at the crossing too.
void InsertSegment(Work* w, int16_t a, int16_t b)
{
    const Nearby near = LineDefsNear(*w, a, b);
    std::vector<Piece> todo = {{a, b}};
    while (!todo.empty() && !w->overflow && !w->tooclose) {
        const Piece p = todo.back();
        todo.pop_back();
        if (p.a == p.b)
            continue;
        if (++w->events > MaxEvents) {
            w->tooclose = true;
            return;
        }
        const Event e = FirstEvent(*w, near, p.a, p.b);
        int16_t cut = e.vertex;
        if (e.line >= 0) {
            cut = CutAtCrossing(w, near, e);
            if (cut < 0)
                return;
            if (cut == p.a || cut == p.b) {
                todo.push_back(p);  // the crossing fell on an end: the piece is looked at again
                continue;
            }
        }
        if (cut < 0) {
            AddPiece(w, p.a, p.b);
            continue;
        }
        todo.push_back({cut, p.b});
        todo.push_back({p.a, cut});
    }
}

// ---------------------------------------------------------------------------
// Faces: half-edge 2l runs from linedef l's start to its end, 2l + 1 back; the
// face of a half-edge lies on its left.

struct Graph {
    std::vector<int32_t> first;   // per vertex: where its outgoing half-edges start in `out`
    std::vector<int32_t> out;     // outgoing half-edges, counter-clockwise by angle
    std::vector<int32_t> slot;    // per half-edge: its place in `out`
};

int16_t FromVertex(const Work& w, int32_t h)
{
    const LineDef& line = w.linedefs[h / 2];
    return h % 2 == 0 ? line.start : line.end;
}

int16_t ToVertex(const Work& w, int32_t h)
{
    return FromVertex(w, h ^ 1);
}

double AngleOf(const Work& w, int32_t h)
{
    const Vertex a = w.vertexes[FromVertex(w, h)], b = w.vertexes[ToVertex(w, h)];
    return std::atan2(static_cast<double>(b.y - a.y), static_cast<double>(b.x - a.x));
}

Graph BuildGraph(const Work& w)
{
    Graph g;
    const size_t halfedges = 2 * w.linedefs.size();
    g.first.assign(w.vertexes.size() + 1, 0);
    for (size_t h = 0; h < halfedges; h++)
        g.first[FromVertex(w, static_cast<int32_t>(h)) + 1]++;
    for (size_t v = 0; v < w.vertexes.size(); v++)
        g.first[v + 1] += g.first[v];
    g.out.assign(halfedges, 0);
    std::vector<int32_t> fill(g.first.begin(), g.first.end() - 1);
    for (size_t h = 0; h < halfedges; h++)
        g.out[fill[FromVertex(w, static_cast<int32_t>(h))]++] = static_cast<int32_t>(h);
    std::vector<double> angle(halfedges);
    for (size_t h = 0; h < halfedges; h++)
        angle[h] = AngleOf(w, static_cast<int32_t>(h));
    g.slot.assign(halfedges, 0);
    for (size_t v = 0; v < w.vertexes.size(); v++) {
        auto begin = g.out.begin() + g.first[v], end = g.out.begin() + g.first[v + 1];
        std::sort(begin, end, [&angle](int32_t x, int32_t y) { return angle[x] < angle[y]; });
        for (auto it = begin; it != end; ++it)
            g.slot[*it] = static_cast<int32_t>(it - g.out.begin());
    }
    return g;
}

// The half-edge after h around its face: at h's end, the outgoing half-edge
// next clockwise from the way back.
int32_t NextAroundFace(const Work& w, const Graph& g, int32_t h)
{
    const int32_t back = h ^ 1;
    const int16_t v = ToVertex(w, h);
    const int32_t s = g.slot[back];
    return g.out[s > g.first[v] ? s - 1 : g.first[v + 1] - 1];
}

struct Face {
    std::vector<int32_t> halfedges;
    int64_t area2 = 0;      // twice the signed area: above 0 for a bounded face
    int16_t origin = -1;    // the sector the face lay in before the drawing, -1 for none
    int16_t sector = -1;    // the sector it faces afterwards
    int32_t minx = 0, miny = 0, maxx = 0, maxy = 0;
};

// The cycle of half-edges from `start`, each marked with `index` in *faceof
// when it is given.
Face TraceFace(const Work& w, const Graph& g, int32_t start, std::vector<int32_t>* faceof, int32_t index)
{
    Face f;
    const Vertex s = w.vertexes[FromVertex(w, start)];
    f.minx = f.maxx = s.x;
    f.miny = f.maxy = s.y;
    int32_t h = start;
    do {
        if (faceof != nullptr)
            (*faceof)[h] = index;
        f.halfedges.push_back(h);
        const Vertex a = w.vertexes[FromVertex(w, h)], b = w.vertexes[ToVertex(w, h)];
        f.area2 += static_cast<int64_t>(a.x) * b.y - static_cast<int64_t>(b.x) * a.y;
        f.minx = std::min<int32_t>(f.minx, b.x);
        f.maxx = std::max<int32_t>(f.maxx, b.x);
        f.miny = std::min<int32_t>(f.miny, b.y);
        f.maxy = std::max<int32_t>(f.maxy, b.y);
        h = NextAroundFace(w, g, h);
    } while (h != start && f.halfedges.size() <= 2 * w.linedefs.size());
    return f;
}

// The sidedef on the left of a half-edge: the second side of 2l, the first of 2l + 1.
int16_t& SideOnLeft(Work* w, int32_t h)
{
    LineDef& line = w->linedefs[h / 2];
    return h % 2 == 0 ? line.sidedef2 : line.sidedef1;
}

int16_t SideOnLeft(const Work& w, int32_t h)
{
    const LineDef& line = w.linedefs[h / 2];
    return h % 2 == 0 ? line.sidedef2 : line.sidedef1;
}

int16_t SectorOfSide(const Work& w, int16_t sd)
{
    return sd >= 0 && sd < static_cast<int16_t>(w.sidedefs.size()) ? w.sidedefs[sd].sector : static_cast<int16_t>(-1);
}

// The half-edge facing (px, py) of the nearest linedef that the ray from there
// in direction (dx, dy) meets, among the linedefs `counts` takes; -1 for none.
template <typename Counts>
int32_t HalfEdgeSeenFrom(const Work& w, double px, double py, double dx, double dy, Counts counts)
{
    double best = 1e300;
    int32_t seen = -1;
    for (size_t n = 0; n < w.linedefs.size(); n++) {
        if (!counts(n))
            continue;
        const LineDef& line = w.linedefs[n];
        const Vertex c = w.vertexes[line.start], d = w.vertexes[line.end];
        const double sx = d.x - c.x, sy = d.y - c.y;
        const double denom = dx * sy - dy * sx;
        if (denom == 0)
            continue;
        const double t = ((c.x - px) * sy - (c.y - py) * sx) / denom;
        const double u = ((c.x - px) * dy - (c.y - py) * dx) / denom;
        if (t <= 0 || u < 0 || u > 1 || t >= best)
            continue;
        best = t;
        // On the linedef's right the point sees its first side, the left of
        // the half-edge from its end to its start.
        const bool right = (px - c.x) * sy - (py - c.y) * sx > 0;
        seen = static_cast<int32_t>(2 * n + (right ? 1 : 0));
    }
    return seen;
}

// A point just left of the half-edge's middle, and the way further left,
// turned a little so that the ray does not run along grid lines.
void PointLeftOf(const Work& w, int32_t h, double* px, double* py, double* dx, double* dy)
{
    const Vertex a = w.vertexes[FromVertex(w, h)], b = w.vertexes[ToVertex(w, h)];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    const double nx = -(b.y - a.y) / len, ny = (b.x - a.x) / len;
    *px = (a.x + b.x) / 2.0 + nx * 0.01;
    *py = (a.y + b.y) / 2.0 + ny * 0.01;
    *dx = nx + 0.0123 * ny;
    *dy = ny - 0.0123 * nx;
}

// What an old half-edge's side looks into: its sidedef's sector, or -1 on the
// back of a one-sided wall (outside the level); -2 for any other.
int16_t IslandSide(const Work& w, int32_t h)
{
    const LineDef& line = w.linedefs[h / 2];
    const int16_t left = h % 2 == 0 ? line.sidedef2 : line.sidedef1, right = h % 2 == 0 ? line.sidedef1 : line.sidedef2;
    if (left >= 0)
        return SectorOfSide(w, left) < w.oldsectors ? SectorOfSide(w, left) : static_cast<int16_t>(-2);
    return !w.made[h / 2] && right >= 0 ? static_cast<int16_t>(-1) : static_cast<int16_t>(-2);
}

// The sector a face lay in: what most of the old sides on its boundary look
// into (the backs of one-sided walls count for empty space), else the sector
// around a point inside it, looking at the level as it was.
int16_t OriginOfFace(Work* w, const Face& f)
{
    std::unordered_map<int16_t, int32_t> votes;
    int16_t best = -2;
    for (int32_t h : f.halfedges) {
        const int16_t s = w->made[h / 2] ? static_cast<int16_t>(-2) : IslandSide(*w, h);
        if (s < -1)
            continue;
        const int32_t n = ++votes[s];
        if (best < -1 || n > votes[best])
            best = s;
    }
    if (best >= -1)
        return best;
    double px = 0, py = 0, dx = 0, dy = 0;
    PointLeftOf(*w, f.halfedges.front(), &px, &py, &dx, &dy);
    const int32_t seen = HalfEdgeSeenFrom(*w, px, py, dx, dy, [w](size_t n) { return !w->made[n]; });
    return seen >= 0 ? SectorOfSide(*w, SideOnLeft(w, seen)) : static_cast<int16_t>(-1);
}

// A bounded face becomes a new sector with the properties of the one it lay in
// (the Preferences' in empty space); any other face keeps the sector around it.
void ChooseSector(Work* w, Face* f)
{
    if (f->area2 <= 0) {
        f->sector = f->origin;
        return;
    }
    if (w->sectors.size() >= 32767) {
        w->overflow = true;
        return;
    }
    w->sectors.push_back(f->origin >= 0 ? w->sectors[f->origin] : DefaultSector());
    f->sector = static_cast<int16_t>(w->sectors.size() - 1);
}

std::vector<Face> TraceFaces(Work* w, const Graph& g, std::vector<int32_t>* faceof)
{
    std::vector<Face> faces;
    faceof->assign(2 * w->linedefs.size(), -1);
    for (size_t l = 0; l < w->linedefs.size(); l++) {
        if (!w->drawn[l])
            continue;
        for (int32_t h : {static_cast<int32_t>(2 * l), static_cast<int32_t>(2 * l + 1)})
            if ((*faceof)[h] < 0)
                faces.push_back(TraceFace(*w, g, h, faceof, static_cast<int32_t>(faces.size())));
    }
    for (Face& f : faces)
        f.origin = OriginOfFace(w, f);
    for (Face& f : faces)
        ChooseSector(w, &f);
    return faces;
}

// ---------------------------------------------------------------------------
// Sides.

// Each side of a face gets the face's sector, a new sidedef where it had none.
void SetSidesOfFaces(Work* w, const std::vector<Face>& faces)
{
    for (const Face& f : faces) {
        if (f.sector < 0)
            continue;
        for (int32_t h : f.halfedges) {
            int16_t& sd = SideOnLeft(w, h);
            if (sd >= 0) {
                w->sidedefs[sd].sector = f.sector;
                continue;
            }
            if (w->sidedefs.size() >= 32767) {
                w->overflow = true;
                return;
            }
            w->sidedefs.push_back(DefaultSideDef(f.sector));
            sd = static_cast<int16_t>(w->sidedefs.size() - 1);
        }
    }
}

bool Inside(const Face& f, Vertex a, Vertex b)
{
    return std::min(a.x, b.x) >= f.minx && std::max(a.x, b.x) <= f.maxx && std::min(a.y, b.y) >= f.miny &&
           std::max(a.y, b.y) <= f.maxy;
}

// Whether some part cut from sector s has (a, b) inside its box.
bool InAPartOf(const std::vector<Face>& faces, int16_t s, Vertex a, Vertex b)
{
    return std::any_of(faces.begin(), faces.end(),
                       [&](const Face& f) { return f.area2 > 0 && f.origin == s && Inside(f, a, b); });
}

bool IsPartOf(const std::vector<Face>& faces, int16_t sector, int16_t s)
{
    return std::any_of(faces.begin(), faces.end(),
                       [&](const Face& f) { return f.area2 > 0 && f.sector == sector && f.origin == s; });
}

// The outline of an island of a cut sector, as seen from outside, and the
// sector whose side it faced.
struct Outline {
    std::vector<int32_t> halfedges;
    int16_t cut = -1;
};

// The outlines, away from the drawing, whose sides face a cut sector (or, for
// -1, empty space that a new room encloses) within the box of one of its
// parts; outlineof marks their half-edges.
std::vector<Outline> IslandOutlines(Work* w, const Graph& g, const std::vector<Face>& faces,
                                    const std::vector<int32_t>& faceof, std::vector<int32_t>* outlineof)
{
    std::vector<uint8_t> cut(w->sectors.size() + 1, 0);  // by sector + 1, empty space first
    for (const Face& f : faces)
        if (f.area2 > 0)
            cut[f.origin + 1] = 1;
    std::vector<Outline> outlines;
    outlineof->assign(faceof.size(), -1);
    std::vector<uint8_t> looked(faceof.size(), 0);
    for (int32_t h = 0; h < static_cast<int32_t>(faceof.size()); h++) {
        const int16_t s = IslandSide(*w, h);
        if (faceof[h] >= 0 || looked[h] || s < -1 || !cut[s + 1])
            continue;
        const Vertex a = w->vertexes[FromVertex(*w, h)], b = w->vertexes[ToVertex(*w, h)];
        if (!InAPartOf(faces, s, a, b))
            continue;
        Face traced = TraceFace(*w, g, h, nullptr, 0);
        for (int32_t e : traced.halfedges)
            looked[e] = 1;
        if (traced.area2 > 0)
            continue;  // the outer edge of what is left of the sector
        for (int32_t e : traced.halfedges)
            (*outlineof)[e] = static_cast<int32_t>(outlines.size());
        outlines.push_back({std::move(traced.halfedges), s});
    }
    return outlines;
}

// The half-edge that a look out of the half-edge's side meets first.
int32_t LookOut(const Work& w, int32_t h)
{
    double px = 0, py = 0, dx = 0, dy = 0;
    PointLeftOf(w, h, &px, &py, &dx, &dy);
    return HalfEdgeSeenFrom(w, px, py, dx, dy, [](size_t) { return true; });
}

// Islands that see each other stand in the same place: they are grouped (a
// union-find over the outlines), and a group knows its sector once one of its
// outlines sees something else.
struct IslandGroups {
    std::vector<int32_t> parent;
    std::vector<uint8_t> known;
    std::vector<int16_t> sector;
};

int32_t GroupOf(IslandGroups* g, int32_t o)
{
    while (g->parent[o] != o)
        o = g->parent[o] = g->parent[g->parent[o]];
    return o;
}

void JoinGroups(IslandGroups* g, int32_t a, int32_t b)
{
    a = GroupOf(g, a);
    b = GroupOf(g, b);
    if (a == b)
        return;
    g->parent[b] = a;
    if (!g->known[a] && g->known[b]) {
        g->known[a] = 1;
        g->sector[a] = g->sector[b];
    }
}

// What the look from half-edge h of outline o meets: an outline of another
// group joins the two, anything else gives the group its sector. True when
// the look met something outside the group.
bool LookFromOutline(const Work& w, const std::vector<int32_t>& outlineof, IslandGroups* g, int32_t o, int32_t h)
{
    const int32_t seen = LookOut(w, h);
    const int32_t other = seen >= 0 ? outlineof[seen] : -1;
    if (other >= 0 && GroupOf(g, other) == GroupOf(g, o))
        return false;
    if (other >= 0) {
        JoinGroups(g, o, other);
        return true;
    }
    const int32_t r = GroupOf(g, o);
    if (!g->known[r]) {
        g->known[r] = 1;
        g->sector[r] = seen >= 0 ? SectorOfSide(w, SideOnLeft(w, seen)) : static_cast<int16_t>(-1);
    }
    return true;
}

// The sector around each outline. Each looks out once; a group of islands
// that only see each other looks out of its other half-edges until one meets
// something else (an outline on the group's outside always does).
std::vector<int16_t> SectorsAround(const Work& w, const std::vector<Outline>& outlines,
                                   const std::vector<int32_t>& outlineof)
{
    const auto n = static_cast<int32_t>(outlines.size());
    IslandGroups g{std::vector<int32_t>(n), std::vector<uint8_t>(n, 0), std::vector<int16_t>(n, -1)};
    for (int32_t o = 0; o < n; o++)
        g.parent[o] = o;
    for (int32_t o = 0; o < n; o++)
        LookFromOutline(w, outlineof, &g, o, outlines[o].halfedges.front());
    for (int32_t o = 0; o < n; o++)
        for (size_t k = 1; k < outlines[o].halfedges.size() && !g.known[GroupOf(&g, o)]; k++)
            LookFromOutline(w, outlineof, &g, o, outlines[o].halfedges[k]);
    std::vector<int16_t> around(n);
    for (int32_t o = 0; o < n; o++)
        around[o] = g.known[GroupOf(&g, o)] ? g.sector[GroupOf(&g, o)] : static_cast<int16_t>(-1);
    return around;
}

// The sides of an outline that faced the cut sector face the part around it
// now; in empty space, the backs of one-sided walls get sides of the new room.
void MoveOutline(Work* w, const Outline& o, int16_t part)
{
    for (int32_t e : o.halfedges) {
        if (IslandSide(*w, e) != o.cut)
            continue;
        int16_t& sd = SideOnLeft(w, e);
        if (sd >= 0) {
            w->sidedefs[sd].sector = part;
            continue;
        }
        if (w->sidedefs.size() >= 32767) {
            w->overflow = true;
            return;
        }
        w->sidedefs.push_back(DefaultSideDef(part));
        sd = static_cast<int16_t>(w->sidedefs.size() - 1);
    }
}

// An island of a sector that was cut up (a pillar or an inner room in one of
// the new parts), away from the drawing, goes to the part it stands in; so does
// a room in empty space that a new room encloses. The part is what a look out
// of the island's outline meets, or what the island it meets stands in.
void MoveInnerSides(Work* w, const Graph& g, const std::vector<Face>& faces, const std::vector<int32_t>& faceof)
{
    std::vector<int32_t> outlineof;
    const std::vector<Outline> outlines = IslandOutlines(w, g, faces, faceof, &outlineof);
    const std::vector<int16_t> around = SectorsAround(*w, outlines, outlineof);
    for (size_t o = 0; o < outlines.size() && !w->overflow; o++)
        if (IsPartOf(faces, around[o], outlines[o].cut))
            MoveOutline(w, outlines[o], around[o]);
}

// A sector cut up with nothing left of it takes back the number of its last
// new part; the parts' numbers after it move down.
void KeepOldNumbers(Work* w, const std::vector<Face>& faces)
{
    std::vector<uint8_t> used(w->sectors.size(), 0);
    for (const SideDef& sd : w->sidedefs)
        if (sd.sector >= 0 && sd.sector < static_cast<int16_t>(used.size()))
            used[sd.sector] = 1;
    std::vector<int16_t> to(w->sectors.size());
    for (size_t s = 0; s < to.size(); s++)
        to[s] = static_cast<int16_t>(s);
    for (auto f = faces.rbegin(); f != faces.rend(); ++f)
        if (f->area2 > 0 && f->origin >= 0 && !used[f->origin] && to[f->sector] == f->sector) {
            to[f->sector] = f->origin;
            used[f->origin] = 1;
        }
    std::vector<int16_t> number(w->sectors.size());
    std::vector<Sector> kept;
    for (size_t s = 0; s < to.size(); s++)
        if (to[s] == static_cast<int16_t>(s)) {
            number[s] = static_cast<int16_t>(kept.size());
            kept.push_back(w->sectors[s]);
        }
    for (SideDef& sd : w->sidedefs)
        if (sd.sector >= 0 && sd.sector < static_cast<int16_t>(to.size()))
            sd.sector = number[to[sd.sector]];
    w->sectors = std::move(kept);
}

// ---------------------------------------------------------------------------
// Flags and textures, as the construction tools set them.

void Flip(LineDef* line)
{
    std::swap(line->start, line->end);
    std::swap(line->sidedef1, line->sidedef2);
}

// A new two-sided linedef faces the sector that was there first; a one-sided
// one has its side first.
void OrientMadeLineDef(Work* w, LineDef* line)
{
    const int16_t front = SectorOfSide(*w, line->sidedef1), back = SectorOfSide(*w, line->sidedef2);
    if (line->sidedef1 < 0 && line->sidedef2 >= 0)
        Flip(line);
    else if (front >= w->oldsectors && back >= 0 && back < w->oldsectors)
        Flip(line);
}

void TexturesOfTwoSided(Work* w, int16_t sd, int16_t othersd)
{
    SideDef& side = w->sidedefs[sd];
    const Sector& own = w->sectors[side.sector];
    const Sector& other = w->sectors[w->sidedefs[othersd].sector];
    StoreTextureName(side.tex1, other.ceilh < own.ceilh ? DefaultUpperTexture : "-");
    StoreTextureName(side.tex2, other.floorh > own.floorh ? DefaultLowerTexture : "-");
    StoreTextureName(side.tex3, "-");
}

int16_t SideCount(const LineDef& line)
{
    return static_cast<int16_t>((line.sidedef1 >= 0) + (line.sidedef2 >= 0));
}

void FinishLineDefs(Work* w, const std::vector<int16_t>& sidesbefore)
{
    for (size_t l = 0; l < w->linedefs.size(); l++) {
        LineDef& line = w->linedefs[l];
        if (w->made[l])
            OrientMadeLineDef(w, &line);
        const bool changed = w->made[l] || (l < sidesbefore.size() && SideCount(line) != sidesbefore[l]);
        if (!changed)
            continue;
        if (line.sidedef1 >= 0 && line.sidedef2 >= 0) {
            line.flags = 4;
            TexturesOfTwoSided(w, line.sidedef1, line.sidedef2);
            TexturesOfTwoSided(w, line.sidedef2, line.sidedef1);
        } else if (line.sidedef1 >= 0) {
            line.flags = 1;
        }
    }
}

// ---------------------------------------------------------------------------
// The result in the level.

template <typename T>
void ReplaceArray(int objtype, const std::vector<T>& records)
{
    LevelArray& array = *LevelArrayOf(objtype);
    FreeFarMemory(array.block());
    array.setblock(nullptr);
    *array.count = static_cast<int16_t>(records.size());
    if (records.empty())
        return;
    const auto bytes = static_cast<uint32_t>(records.size() * sizeof(T));
    void* block = GetFarMemory(bytes);
    std::memcpy(block, records.data(), bytes);
    array.setblock(block);
}

void StoreLevel(const Work& w)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, OBJTYPE_VERTEX, OBJTYPE_SECTOR, 0);
    ReplaceArray(OBJTYPE_VERTEX, w.vertexes);
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, OBJTYPE_VERTEX, OBJTYPE_SECTOR, 0);
    ReplaceArray(OBJTYPE_LINEDEF, w.linedefs);
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, OBJTYPE_VERTEX, OBJTYPE_SECTOR, 0);
    ReplaceArray(OBJTYPE_SIDEDEF, w.sidedefs);
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, OBJTYPE_VERTEX, OBJTYPE_SECTOR, 0);
    ReplaceArray(OBJTYPE_SECTOR, w.sectors);
    for (size_t v = static_cast<size_t>(w.oldvertexes); v < w.vertexes.size(); v++)
        WidenMapBounds(w.vertexes[v].x, w.vertexes[v].y);
    MadeChanges = 1;
    MadeMapChanges = 1;
}

bool InMapRange(int32_t c)
{
    return c >= -32768 && c <= 32767;
}

void RefuseDrawing(const char* line1, const char* line2)
{
    Beep();
    Talk.notify(line1, line2);
}

// The drawn points as vertices of the copy, each new one splitting the
// linedefs it lies on; -1 entries when there was no room.
std::vector<int16_t> PlacePoints(Work* w, const DrawnPoint* points, int16_t count)
{
    std::vector<int16_t> v(static_cast<size_t>(count), -1);
    for (int16_t k = 0; k < count && !w->overflow; k++) {
        const auto before = static_cast<int16_t>(w->vertexes.size());
        v[k] = VertexAt(w, points[k].x, points[k].y);
        if (v[k] >= before)
            SplitLineDefsThrough(w, v[k]);
    }
    return v;
}

bool MakeDrawing(Work* w, const DrawnPoint* points, int16_t count, Bool closed)
{
    const std::vector<int16_t> v = PlacePoints(w, points, count);
    w->points = v;
    const int16_t segments = closed ? count : static_cast<int16_t>(count - 1);
    for (int16_t k = 0; k < segments && !w->overflow; k++)
        InsertSegment(w, v[k], v[(k + 1) % count]);
    if (w->overflow || w->tooclose)
        return false;
    std::vector<int16_t> sidesbefore(w->linedefs.size());
    for (size_t l = 0; l < w->linedefs.size(); l++)
        sidesbefore[l] = w->made[l] ? 0 : SideCount(w->linedefs[l]);
    std::vector<int32_t> faceof;
    const Graph g = BuildGraph(*w);
    const std::vector<Face> faces = TraceFaces(w, g, &faceof);
    SetSidesOfFaces(w, faces);
    if (w->overflow)
        return false;
    MoveInnerSides(w, g, faces, faceof);
    if (w->overflow)
        return false;
    KeepOldNumbers(w, faces);
    FinishLineDefs(w, sidesbefore);
    return true;
}

}  // namespace

Bool DrawLineDefs(const DrawnPoint* points, int16_t count, Bool closed)
{
    for (int16_t k = 0; k < count; k++)
        if (!InMapRange(points[k].x) || !InMapRange(points[k].y)) {
            RefuseDrawing("The object would leave the map's coordinate range", nullptr);
            return 0;
        }
    if (count < 2 || (closed && count < 3))
        return 0;
    Work w;
    CopyLevel(&w);
    if (!MakeDrawing(&w, points, count, closed)) {
        if (w.tooclose)
            RefuseDrawing("The drawing runs too close to where linedefs meet", "(draw it a unit or two away)");
        else
            RefuseDrawing("There is no room for more objects of this kind", "(a level holds at most 32767 of each)");
        return 0;
    }
    StoreLevel(w);
    return 1;
}
