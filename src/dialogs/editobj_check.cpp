// Level consistency checks: the statistics box and the four verifications
// (closed sectors, cross-references with their repairs, missing textures and
// texture names). Each walks the level in index order, reports a problem in a
// box and lets the user go on, see the object or repair the level.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "edit.h"
#include "editobj.h"
#include "gfx.h"
#include "keys.h"
#include "levels.h"
#include "memory.h"
#include "menus.h"
#include "mouse.h"
#include "objects.h"
#include "platform/input.h"
#include "swapmem.h"

// Finds inconsistencies in the level's shared arrays (LineDefs, SideDefs, Sectors and the rest)
// and offers repairs for some of them. CheckLevel starts the check chosen in its menu; a check
// walks the objects by number and shows what it finds through CheckFailed, fatal errors directly
// and others through GoOnAfter. GoOnAfter's false result travels up the callers and ends the walk,
// with the map at the object. The arrays can be swapped out to disk, so ObjectsNeeded comes before
// code that indexes them and is repeated where a box or an allocation may have intervened. Flag
// and texture repairs are written in place and set MadeChanges.
constexpr int MessageSize = 80;
constexpr int16_t NameLength = 8;
constexpr int16_t FlagImpassible = 0x01;
constexpr int16_t FlagTwoSided = 0x04;
// Bits, not plain numbers: SectorIsClosed ORs them over a vertex, and 3 means that sides both
// start and end there.
constexpr uint8_t SideStarts = 1;  // in the closed-sector table
constexpr uint8_t SideEnds = 2;
// Wider than the int16_t heights because a ceiling minus a floor can reach 65535.
constexpr int32_t MaxHeightDifference = 1023;

namespace {

// The two lines of a report.
struct Report {
    // Room for a long report with five-digit numbers: "Error in second SideDef of Linedef #32767:
    // SideDef #32767 has no upper texture" takes 78 characters and its terminator. snprintf cuts
    // off what does not fit.
    char msg1[MessageSize];
    char msg2[MessageSize];
};

}  // namespace

// Exactly "-" counts as missing; an empty name does not. Two characters are read at most, so an
// 8-byte field without a terminator can be passed.
static Bool IsMissingTexture(const char* name)
{
    return name[0] == '-' && name[1] == '\0';
}

static char UpperCase(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Two names equal over at most 8 characters, ignoring case.
static Bool SameName(const char* a, const char* b)
{
    for (int16_t i = 0; i < NameLength; i++) {
        if (UpperCase(a[i]) != UpperCase(b[i]))
            return 0;
        // Both names end here, since the characters were just found equal. Stopping keeps the loop
        // from comparing what lies after the terminator; a name that ends earlier than the other
        // already failed the test above.
        if (a[i] == '\0')
            return 1;
    }
    return 1;
}

Bool IsTextureNameInList(const char* name, char* const list[], int16_t numelems)
{
    for (int16_t n = 0; n < numelems; n++)
        if (SameName(name, list[n]))
            return 1;
    return 0;
}

// A name as SameName compares it: at most 8 characters up to its end, in
// upper case, packed into one number.
static uint64_t NameKey(const char* name)
{
    // Character i goes into bits 8i to 8i + 7, and positions after the end stay 0, so "ab" and
    // "AB" both give 0x4241. Keys are equal exactly when SameName finds the names equal. The cast
    // to uint8_t keeps a character above 127 from spreading its sign over the higher bytes.
    uint64_t key = 0;
    for (int16_t i = 0; i < NameLength && name[i] != '\0'; i++)
        key |= static_cast<uint64_t>(static_cast<uint8_t>(UpperCase(name[i]))) << (8 * i);
    return key;
}

TextureNameIndex IndexTextureNames(char* const list[], int16_t numelems)
{
    TextureNameIndex index;
    for (int16_t n = 0; n < numelems; n++)
        index.keys.push_back(NameKey(list[n]));
    // binary_search in IsTextureNameIndexed needs this order. It is numeric, not alphabetical,
    // which does not matter as long as both sides use NameKey. The index holds keys, not pointers,
    // so it does not depend on the list afterwards.
    std::sort(index.keys.begin(), index.keys.end());
    return index;
}

Bool IsTextureNameIndexed(const TextureNameIndex& index, const char* name)
{
    return std::binary_search(index.keys.begin(), index.keys.end(), NameKey(name));
}

static int16_t Centred(int16_t pos, int16_t screenmax, int32_t size)
{
    // A negative position asks for centring: with a screenmax of 639 and a size of 270 the box
    // starts at 184.
    return pos < 0 ? static_cast<int16_t>((screenmax - size) / 2) : pos;
}

// ---------------------------------------------------------------------------
// The boxes.

static uint32_t Kilobytes(int16_t count, uint32_t recordsize)
{
    // Adding 512 rounds to the nearest kilobyte: 100 records of 14 bytes (1400) show as 1 K, 110
    // of them (1540) as 2 K, and less than 512 bytes as 0 K.
    return (static_cast<uint32_t>(count) * recordsize + 512) / 1024;
}

// One line of the statistics, grey while the array is on disk.
static void StatisticsLine(int16_t x, int16_t y, const char* format, int16_t count, uint32_t size,
                           const void* array)
{
    // The array pointer is tested for null and not followed, so the statistics can be shown
    // without bringing swapped-out arrays back into memory.
    SetColor(array == nullptr ? DARKGRAY : BLACK);
    char line[MessageSize];
    std::snprintf(line, sizeof line, format, count, static_cast<unsigned long>(Kilobytes(count, size)));
    DrawScreenText(x, y, "%s", line);
}

void Statistics(int16_t x0, int16_t y0)
{
    x0 = Centred(x0, ScrMaxX, 270);
    y0 = Centred(y0, ScrMaxY, 100);
    HidePointerIfUsed();
    DrawScreenBox3D(x0, y0, static_cast<int16_t>(x0 + 270), static_cast<int16_t>(y0 + 100));
    SetColor(WHITE);
    DrawScreenText(static_cast<int16_t>(x0 + 10), static_cast<int16_t>(y0 + 5), "Statistics");
    const auto x = static_cast<int16_t>(x0 + 10);
    StatisticsLine(x, static_cast<int16_t>(y0 + 25), "Number of Things:   %4d (%lu K)", NumThings, sizeof(Thing),
                   Things);
    StatisticsLine(x, static_cast<int16_t>(y0 + 35), "Number of Vertices: %4d (%lu K)", NumVertexes,
                   sizeof(Vertex), Vertexes);
    StatisticsLine(x, static_cast<int16_t>(y0 + 45), "Number of LineDefs: %4d (%lu K)", NumLineDefs,
                   sizeof(LineDef), LineDefs);
    StatisticsLine(x, static_cast<int16_t>(y0 + 55), "Number of SideDefs: %4d (%lu K)", NumSideDefs,
                   sizeof(SideDef), SideDefs);
    StatisticsLine(x, static_cast<int16_t>(y0 + 65), "Number of Sectors:  %4d (%lu K)", NumSectors,
                   sizeof(Sector), Sectors);
    SetColor(YELLOW);
    DrawScreenText(x, static_cast<int16_t>(y0 + 85), "Press any key to continue...");
    ReadKey();
    ShowPointerIfUsed();
}

// Returns at once without waiting for a key. The checks draw it again after a report or question
// has covered it, so that the user sees that work goes on.
void CheckingObjects(int16_t x0, int16_t y0)
{
    x0 = Centred(x0, ScrMaxX, 172);
    y0 = Centred(y0, ScrMaxY, 30);
    HidePointerIfUsed();
    DrawScreenBox3D(x0, y0, static_cast<int16_t>(x0 + 172), static_cast<int16_t>(y0 + 30));
    SetColor(BLACK);
    DrawScreenText(static_cast<int16_t>(x0 + 10), static_cast<int16_t>(y0 + 5), "Checking objects...");
    DrawScreenText(static_cast<int16_t>(x0 + 10), static_cast<int16_t>(y0 + 15), "   Please wait");
    ShowPointerIfUsed();
}

static int16_t TextWidth(const char* text)
{
    // The cap keeps the box width within int16_t: 255 characters give 255 * 8 + 22 = 2062 pixels.
    return static_cast<int16_t>(std::min<size_t>(std::strlen(text), 255));
}

// The box is sized from its longest prompt, with a minimum for the fixed lines. A fatal report
// makes no promise to go on: its callers show the object whatever key was pressed and ignore the
// result.
Bool CheckFailed(int16_t x0, int16_t y0, const char* prompt1, const char* prompt2, Bool fatal)
{
    // Widths are in characters of 8 pixels. The 44 is the length of the "DOOM will crash..." line,
    // which gives a box of 44 * 8 + 22 = 374 pixels.
    int16_t w = fatal ? 44 : 27;
    w = std::max(w, TextWidth(prompt1));
    if (prompt2 != nullptr)
        w = std::max(w, TextWidth(prompt2));
    const auto width = static_cast<int16_t>(w * 8 + 22);
    const int16_t height = prompt2 != nullptr ? 73 : 63;
    const int16_t below = prompt2 != nullptr ? 10 : 0;  // the lines under a second prompt move down
    x0 = Centred(x0, ScrMaxX, width);
    y0 = Centred(y0, ScrMaxY, height);
    const auto x = static_cast<int16_t>(x0 + 10);
    HidePointerIfUsed();
    DrawScreenBox3D(x0, y0, static_cast<int16_t>(x0 + width), static_cast<int16_t>(y0 + height));
    SetColor(RED);
    DrawScreenText(x, static_cast<int16_t>(y0 + 8), "Verification failed:");
    Beep();
    SetColor(WHITE);
    DrawScreenText(x, static_cast<int16_t>(y0 + 18), "%s", prompt1);
    LogMessage("\t%s\n", prompt1);
    if (prompt2 != nullptr) {
        DrawScreenText(x, static_cast<int16_t>(y0 + 28), "%s", prompt2);
        LogMessage("\t%s\n", prompt2);
    }
    if (fatal) {
        DrawScreenText(x, static_cast<int16_t>(y0 + 28 + below), "DOOM will crash if you play with this level.");
        SetColor(YELLOW);
        DrawScreenText(x, static_cast<int16_t>(y0 + 48 + below), "Press any key to see the object");
        LogMessage("\n");
    } else {
        SetColor(YELLOW);
        DrawScreenText(x, static_cast<int16_t>(y0 + 38 + below), "Press Esc to see the object,");
        DrawScreenText(x, static_cast<int16_t>(y0 + 48 + below), "or any other key to continue");
    }
    // The low byte of the key holds the character, so the rest is masked off before the
    // comparison.
    const Bool escape = (ReadKey() & 0xFF) == CHAR_ESC;
    if (!escape) {
        // Drawing the box again wipes the report while the check continues. The 26 characters of
        // the new text are 208 pixels wide, and the offset 4 * w - 94 centres them: with w = 44
        // they run from 82 to 290 in a box 374 wide.
        DrawScreenBox3D(x0, y0, static_cast<int16_t>(x0 + width), static_cast<int16_t>(y0 + height));
        SetColor(BLACK);
        DrawScreenText(static_cast<int16_t>(x0 + 4 * w - 94), static_cast<int16_t>(y0 + 28),
                       "Verifying other objects...");
    }
    ShowPointerIfUsed();
    return escape;
}

// A non-fatal report; on Escape the map goes to the object. True when the check goes on.
static Bool GoOnAfter(const Report& report, int16_t objtype, int16_t objnum)
{
    // Callers must stop on a false result: the map has then moved to the object that the user
    // wants to see.
    if (!CheckFailed(-1, -1, report.msg1, report.msg2, 0))
        return 1;
    GoToObject(objtype, objnum);
    return 0;
}

// ---------------------------------------------------------------------------
// Closed sectors.

// Where a side of a sector starts or ends: SideStarts or SideEnds at a vertex.
struct SideEnd {
    int16_t vertex;
    uint8_t bits;
};

// The ends of every side that faces one of the level's sectors, grouped by
// sector: those of sector s are ends[first[s]] to ends[first[s + 1] - 1]. The
// second side runs the other way. One walk over the linedefs serves every
// sector.
struct SectorSideEnds {
    std::vector<int32_t> first;
    std::vector<SideEnd> ends;
};

// Turns a missing side and a sector number outside the level into -1, so that GroupSideEnds can
// use the result as an index into its tables without a further test.
static int16_t FacedSector(int16_t sd)
{
    if (sd < 0)
        return -1;
    const int16_t s = SideDefs[sd].sector;
    return s >= 0 && s < NumSectors ? s : -1;
}

// A counting sort in two walks over the linedefs: the first counts the ends per sector, the second
// puts them in place. Both walks must filter sides through FacedSector alike, or the second would
// write outside the ranges that the first reserved.
static SectorSideEnds GroupSideEnds()
{
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, 0);
    SectorSideEnds g;
    // One entry more than there are sectors, so that first[s + 1] exists for the last one too.
    // With no sectors the single 0 remains and the ranges are empty.
    g.first.assign(static_cast<size_t>(NumSectors) + 1, 0);
    for (int16_t n = 0; n < NumLineDefs; n++)
        for (const int16_t sd : {LineDefs[n].sidedef1, LineDefs[n].sidedef2})
            if (const int16_t s = FacedSector(sd); s >= 0)
                g.first[static_cast<size_t>(s) + 1] += 2;
    // Turns counts into offsets. With four sides facing sector 0 and three facing sector 1, the
    // counts {0, 8, 6} become {0, 8, 14}: sector 0 owns entries 0 to 7 and sector 1 entries 8 to
    // 13.
    for (size_t s = 1; s < g.first.size(); s++)
        g.first[s] += g.first[s - 1];
    g.ends.resize(static_cast<size_t>(g.first.back()));
    // The next free entry of each sector, kept apart from `first` because SectorIsClosed still
    // needs the starts of the ranges.
    std::vector<int32_t> next(g.first.begin(), g.first.end() - 1);
    auto add = [&g, &next](int16_t s, int16_t from, int16_t to) {
        g.ends[static_cast<size_t>(next[static_cast<size_t>(s)]++)] = {from, SideStarts};
        g.ends[static_cast<size_t>(next[static_cast<size_t>(s)]++)] = {to, SideEnds};
    };
    for (int16_t n = 0; n < NumLineDefs; n++) {
        const LineDef& ld = LineDefs[n];
        if (const int16_t s = FacedSector(ld.sidedef1); s >= 0)
            add(s, ld.start, ld.end);
        if (const int16_t s = FacedSector(ld.sidedef2); s >= 0)
            add(s, ld.end, ld.start);
    }
    // The result holds copies of the vertex numbers, so the later report boxes cannot disturb it
    // even if the level arrays are swapped out.
    return g;
}

// Reports, in increasing number, every vertex where a side of sector s starts
// without one ending, or the other way round. True when the check goes on.
static Bool SectorIsClosed(int16_t s, SectorSideEnds* g)
{
    // Takes two sides 1 to 2 and 2 to 3 whose closing side 3 to 1 is absent: vertex 1 has only a
    // start, vertex 3 only an end, and both are reported, while vertex 2 has both bits and passes.
    // What counts is whether starts and ends are present, not how many. A sector without sides has
    // an empty range and passes.
    SideEnd* const begin = g->ends.data() + g->first[static_cast<size_t>(s)];
    SideEnd* const end = g->ends.data() + g->first[static_cast<size_t>(s) + 1];
    // Sorted in place, within this sector's own range, so other sectors are not affected. It
    // brings the entries of a vertex together for the loop below and gives the reports in vertex
    // order.
    std::sort(begin, end, [](const SideEnd& a, const SideEnd& b) { return a.vertex < b.vertex; });
    for (SideEnd* cur = begin; cur != end;) {
        const int16_t v = cur->vertex;
        uint8_t bits = 0;
        for (; cur != end && cur->vertex == v; cur++)
            bits |= cur->bits;
        // Both bits are set: sides start and end at this vertex.
        if (bits != SideStarts && bits != SideEnds)
            continue;
        Report report;
        std::snprintf(report.msg1, sizeof report.msg1, "Sector #%d is not closed!", s);
        std::snprintf(report.msg2, sizeof report.msg2, "There is no SideDef %s at Vertex #%d",
                      bits == SideStarts ? "ending" : "starting", v);
        if (!GoOnAfter(report, OBJTYPE_VERTEX, v))
            return 0;
    }
    return 1;
}

static Bool AllSectorsClosed()
{
    SectorSideEnds g = GroupSideEnds();
    Bool goon = 1;
    for (int16_t s = 0; goon && s < NumSectors; s++)
        goon = SectorIsClosed(s, &g);
    return goon;
}

// Whether side sd of linedef n looks into its own sector. True when the check goes on.
static Bool SideFacesOwnSector(const CrossingIndex* index, int16_t n, int16_t sd, Bool firstside)
{
    // Asks which sector the side looks into, by way of the linedef opposite it; a negative answer
    // means that none was found. For a closed sector this must be the side's own sector, which
    // catches gaps that the vertex test in SectorIsClosed lets through.
    const int16_t o = GetOppositeSectorIndexed(index, n, firstside);
    // The lookup may have needed other arrays, so the SideDefs are asked for again before they are
    // read.
    ObjectsNeeded(OBJTYPE_SIDEDEF, 0);
    const int16_t own = SideDefs[sd].sector;
    if (o == own)
        return 1;
    const char* side = firstside ? "first" : "second";
    Report report;
    if (o < 0) {
        std::snprintf(report.msg1, sizeof report.msg1, "Sector #%d is not closed!", own);
        std::snprintf(report.msg2, sizeof report.msg2, "Check LineDef #%d (%s SideDef: #%d)", n, side, sd);
    } else {
        std::snprintf(report.msg1, sizeof report.msg1, "Sectors #%d and #%d are not closed!", own, o);
        std::snprintf(report.msg2, sizeof report.msg2, "Check LineDef #%d (%s SideDef: #%d) and the one facing it",
                      n, side, sd);
    }
    return GoOnAfter(report, OBJTYPE_LINEDEF, n);
}

void CheckSectors()
{
    CheckingObjects(-1, -1);
    LogMessage("\nVerifying Sectors...\n");
    // If the user chose to see a vertex, the check ends here, before the index is built and would
    // have to be released.
    if (!AllSectorsClosed())
        return;
    CrossingIndex* index = BuildCrossingIndex();
    for (int16_t n = 0; n < NumLineDefs; n++) {
        // Asked for on each turn, and again before the second side, because SideFacesOwnSector
        // works with other arrays and may show a box in between.
        ObjectsNeeded(OBJTYPE_LINEDEF, 0);
        const int16_t sd1 = LineDefs[n].sidedef1;
        if (sd1 >= 0 && !SideFacesOwnSector(index, n, sd1, 1))
            break;
        ObjectsNeeded(OBJTYPE_LINEDEF, 0);
        const int16_t sd2 = LineDefs[n].sidedef2;
        if (sd2 >= 0 && !SideFacesOwnSector(index, n, sd2, 0))
            break;
    }
    // Both ways out of the loop pass here, which is why it uses break and not return: the index
    // has to be released.
    ForgetCrossingIndex(index);
}

// ---------------------------------------------------------------------------
// Cross-references.

// The error that crashes the game in linedef n, or false.
static Bool LineDefError(int16_t n, char* msg, size_t size)
{
    // The order of the tests matters: a linedef with -1 for both sides is reported as having no
    // first SideDef, not as using one twice. Without an error msg is left unwritten. The caller
    // must have the LineDefs in memory.
    const LineDef& ld = LineDefs[n];
    if (ld.sidedef1 < 0)
        std::snprintf(msg, size, "ERROR: LineDef #%d has no first SideDef!", n);
    else if (ld.sidedef1 == ld.sidedef2)
        std::snprintf(msg, size, "ERROR: LineDef #%d uses the same SideDef twice (#%d)", n, ld.sidedef1);
    else if (ld.start == ld.end)
        std::snprintf(msg, size, "ERROR: LineDef #%d uses the same Vertex twice (#%d)", n, ld.start);
    else
        return 0;
    return 1;
}

// True when some linedef has an error that crashes the game: it is reported
// and shown.
static Bool FatalLineDefError()
{
    // Ends at the first error found, so a second bad linedef shows up when the check is run again.
    for (int16_t n = 0; n < NumLineDefs; n++) {
        char msg1[MessageSize];
        if (LineDefError(n, msg1, sizeof msg1)) {
            CheckFailed(-1, -1, msg1, nullptr, 1);
            GoToObject(OBJTYPE_LINEDEF, n);
            return 1;
        }
    }
    return 0;
}

// Reports each linedef whose two vertices lie at one point (saving gives it no
// seg); false when the user chose to see one, which ends the check.
static Bool ReportLineDefsWithoutLength()
{
    for (int16_t n = 0; n < NumLineDefs; n++) {
        ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_VERTEX, 0);
        const LineDef& ld = LineDefs[n];
        // LineDefError compares vertex numbers; this compares positions, so it finds a linedef
        // between two different vertices that both lie at, say, (64, 128).
        if (Vertexes[ld.start].x != Vertexes[ld.end].x || Vertexes[ld.start].y != Vertexes[ld.end].y)
            continue;
        Report report;
        std::snprintf(report.msg1, sizeof report.msg1, "LineDef #%d has no length (Vertices #%d and #%d)", n,
                      ld.start, ld.end);
        std::snprintf(report.msg2, sizeof report.msg2, "It gets no Segs when the level is saved");
        if (!GoOnAfter(report, OBJTYPE_LINEDEF, n))
            return 0;
        CheckingObjects(-1, -1);
    }
    return 1;
}

// The two vertices of a linedef as one key, the lower first, with the linedef's
// number below them: sorting the keys groups the linedefs of each pair of
// vertices in increasing number.
static uint64_t PairKey(int16_t n)
{
    const LineDef& ld = LineDefs[n];
    const auto a = static_cast<uint16_t>(std::min(ld.start, ld.end));
    const auto b = static_cast<uint16_t>(std::max(ld.start, ld.end));
    // Linedef 5 from vertex 7 to vertex 3 gives 0x000300070005, and one running from 3 to 7
    // differs only in its lowest 16 bits. Shifting right by 16 leaves the pair alone.
    return static_cast<uint64_t>(a) << 32 | static_cast<uint64_t>(b) << 16 | static_cast<uint16_t>(n);
}

// The caller owns the returned list. Of linedefs 2, 5 and 9 between the same vertices, 5 and 9 are
// listed and 2 is kept.
SelPtr DuplicateLineDefs()
{
    SelPtr list = nullptr;
    if (NumLineDefs < 2)
        return list;
    const auto count = static_cast<uint32_t>(NumLineDefs);
    // Both blocks are allocated before the LineDefs are asked for: an allocation can swap the
    // level arrays out to make room, which would leave LineDefs unusable in the loop.
    auto* keys = static_cast<uint64_t*>(GetFarMemory(count * sizeof(uint64_t)));
    auto* duplicate = static_cast<uint8_t*>(GetFarMemory(count));
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    for (int16_t n = 0; n < NumLineDefs; n++)
        keys[n] = PairKey(n);
    std::sort(keys, keys + count);
    std::memset(duplicate, 0, count);
    // Equal pairs are neighbours after the sort, with the lowest linedef number first. That one
    // has no equal key before it and stays unmarked; the others in its group are marked.
    for (uint32_t i = 1; i < count; i++)
        if (keys[i] >> 16 == keys[i - 1] >> 16)
            duplicate[keys[i] & 0xFFFF] = 1;
    // Listed from the last linedef down, so the lowest number heads the list.
    for (int16_t n = static_cast<int16_t>(NumLineDefs - 1); n >= 1; n--)
        if (duplicate[n])
            SelectObject(&list, n);
    FreeFarMemory(duplicate);
    FreeFarMemory(keys);
    return list;
}

// Asks about a repair (not with Expert); a list that is empty or declined is
// freed. True when the repair is to be made.
static Bool RepairWanted(SelPtr* list, const char* question1, const char* question2)
{
    // On a true result the list still belongs to the caller; on a false one there is nothing left
    // to free.
    if (*list == nullptr)
        return 0;
    if (Expert || Confirm(-1, -1, question1, question2))
        return 1;
    ForgetSelection(list);
    return 0;
}

// The repairs of the linedef flags.
enum FlagRepair : int16_t {
    SET_IMPASSIBLE,
    CLEAR_TWO_SIDED,
    SET_TWO_SIDED,
};

static Bool NeedsFlagRepair(const LineDef& ld, FlagRepair repair)
{
    // Judged from the second side alone. CheckCrossReferences ends earlier when a linedef lacks
    // its first side, so sidedef2 < 0 means one-sided here.
    switch (repair) {
    case SET_IMPASSIBLE:
        return ld.sidedef2 < 0 && (ld.flags & FlagImpassible) == 0;
    case CLEAR_TWO_SIDED:
        return ld.sidedef2 < 0 && (ld.flags & FlagTwoSided) != 0;
    default:
        return ld.sidedef2 >= 0 && (ld.flags & FlagTwoSided) == 0;
    }
}

// Works in two passes, so that one question covers the whole level and a refusal leaves the flags
// untouched: the first pass lists the linedefs, the second changes them.
static void RepairFlags(FlagRepair repair, const char* question1, const char* question2)
{
    SelPtr list = nullptr;
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    for (int16_t n = 0; n < NumLineDefs; n++)
        if (NeedsFlagRepair(LineDefs[n], repair))
            SelectObject(&list, n);
    if (!RepairWanted(&list, question1, question2))
        return;
    // The question may have come since the LineDefs were last used, so they are asked for again
    // before being written.
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    for (SelPtr cur = list; cur != nullptr; cur = cur->next) {
        int16_t& flags = LineDefs[cur->objnum].flags;
        if (repair == SET_IMPASSIBLE)
            flags = static_cast<int16_t>(flags | FlagImpassible);
        else if (repair == CLEAR_TWO_SIDED)
            flags = static_cast<int16_t>(flags & ~FlagTwoSided);
        else
            flags = static_cast<int16_t>(flags | FlagTwoSided);
    }
    ForgetSelection(&list);
    // Reached only after flags were really changed; an empty or declined list returns above and
    // leaves the level's change mark alone.
    MadeChanges = 1;
}

// The objects of a kind whose flag in `used` is clear, the highest number first.
static SelPtr UnusedObjects(const uint8_t* used, int16_t count)
{
    SelPtr list = nullptr;
    for (int16_t n = 0; n < count; n++)
        if (!used[n])
            SelectObject(&list, n);
    return list;
}

static uint8_t* UsedFlags(int16_t count)
{
    // At least one byte, so that a level with no objects of the kind does not ask for an empty
    // block. The caller frees the result.
    const auto size = static_cast<uint32_t>(std::max<int16_t>(count, 1));
    auto* used = static_cast<uint8_t*>(GetFarMemory(size));
    std::memset(used, 0, size);
    return used;
}

static SelPtr UnusedVertexes()
{
    // The flags are allocated before the LineDefs are asked for, as the allocation may swap arrays
    // out. UnusedSideDefs and UnusedSectors keep the same order.
    uint8_t* used = UsedFlags(NumVertexes);
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    for (int16_t n = 0; n < NumLineDefs; n++) {
        used[LineDefs[n].start] = 1;
        used[LineDefs[n].end] = 1;
    }
    SelPtr list = UnusedObjects(used, NumVertexes);
    FreeFarMemory(used);
    return list;
}

static SelPtr UnusedSideDefs()
{
    uint8_t* used = UsedFlags(NumSideDefs);
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    for (int16_t n = 0; n < NumLineDefs; n++) {
        // A side may be -1 for none, so both are tested before they serve as an index.
        if (LineDefs[n].sidedef1 >= 0)
            used[LineDefs[n].sidedef1] = 1;
        if (LineDefs[n].sidedef2 >= 0)
            used[LineDefs[n].sidedef2] = 1;
    }
    SelPtr list = UnusedObjects(used, NumSideDefs);
    FreeFarMemory(used);
    return list;
}

static void MarkSectorOfSide(int16_t sd, uint8_t* used)
{
    if (sd < 0)
        return;
    const int16_t s = SideDefs[sd].sector;
    if (s >= 0 && s < NumSectors)
        used[s] = 1;
}

static SelPtr UnusedSectors()
{
    uint8_t* used = UsedFlags(NumSectors);
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, 0);
    for (int16_t n = 0; n < NumLineDefs; n++) {
        // A sector counts as used only through a side that some linedef holds. A sector named just
        // by unbound SideDefs is therefore listed even when the user chose to keep those SideDefs.
        MarkSectorOfSide(LineDefs[n].sidedef1, used);
        MarkSectorOfSide(LineDefs[n].sidedef2, used);
    }
    SelPtr list = UnusedObjects(used, NumSectors);
    FreeFarMemory(used);
    return list;
}

// Takes over the list: RepairWanted frees it when the answer is no, otherwise it is handed to
// DeleteObjects.
static void DeleteIfWanted(int16_t objtype, SelPtr list, const char* question1, const char* question2)
{
    if (RepairWanted(&list, question1, question2))
        DeleteObjects(objtype, &list);
}

void CheckCrossReferences()
{
    CheckingObjects(-1, -1);
    LogMessage("\nVerifying cross-references...\n");
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    // The repairs below rely on this: past it, linedefs have a first side and two different vertex
    // numbers. Choosing to see a linedef without length also ends the check before anything is
    // changed.
    if (FatalLineDefError() || !ReportLineDefsWithoutLength())
        return;
    // Redundant linedefs go first, then vertices, SideDefs and sectors. Each list is made just
    // before its question, so objects that lost their last user in an earlier deletion are found
    // in the same run. Asking about sectors before linedefs would miss these.
    DeleteIfWanted(OBJTYPE_LINEDEF, DuplicateLineDefs(), "There are multiple LineDefs between the same Vertices",
                   "Do you want to delete the redundant LineDefs?");
    CheckingObjects(-1, -1);
    RepairFlags(SET_IMPASSIBLE, "Some LineDefs have only one side but their Im bit is not set",
                "Do you want to set the 'Impassible' flag?");
    CheckingObjects(-1, -1);
    RepairFlags(CLEAR_TWO_SIDED, "Some LineDefs have only one side but their 2S bit is set",
                "Do you want to clear the 'two-sided' flag?");
    CheckingObjects(-1, -1);
    RepairFlags(SET_TWO_SIDED, "Some LineDefs have two sides but their 2S bit is not set",
                "Do you want to set the 'two-sided' flag?");
    CheckingObjects(-1, -1);
    DeleteIfWanted(OBJTYPE_VERTEX, UnusedVertexes(), "Some Vertices are not bound to any LineDef",
                   "Do you want to delete these unused Vertices?");
    CheckingObjects(-1, -1);
    DeleteIfWanted(OBJTYPE_SIDEDEF, UnusedSideDefs(), "Some SideDefs are not bound to any LineDef",
                   "Do you want to delete these unused SideDefs?");
    CheckingObjects(-1, -1);
    DeleteIfWanted(OBJTYPE_SECTOR, UnusedSectors(), "Some Sectors are not bound to any SideDef",
                   "Do you want to delete these unused Sectors?");
}

// ---------------------------------------------------------------------------
// Missing textures.

static void SectorError(int16_t s, Report* report)
{
    const Sector& sec = Sectors[s];
    const char* damaged = "You probaly used a brain-damaged editor to do that...";
    // An empty msg1 tells FatalSectorError that the sector has no error; msg2 is then left unset.
    // At most one error per sector is given, the first in the order of the tests.
    report->msg1[0] = '\0';
    if (IsMissingTexture(sec.ceilt)) {
        std::snprintf(report->msg1, sizeof report->msg1, "Error: Sector #%d has no ceiling texture", s);
        std::snprintf(report->msg2, sizeof report->msg2, "%s", damaged);
    } else if (IsMissingTexture(sec.floort)) {
        std::snprintf(report->msg1, sizeof report->msg1, "Error: Sector #%d has no floor texture", s);
        std::snprintf(report->msg2, sizeof report->msg2, "%s", damaged);
    } else if (sec.ceilh < sec.floorh) {
        std::snprintf(report->msg1, sizeof report->msg1, "Error: Sector #%d has its ceiling lower than its floor", s);
        // Equal heights pass; the error needs the ceiling to be strictly below the floor.
        std::snprintf(report->msg2, sizeof report->msg2,
                      "The textures will never be displayed if you cannot go there");
    } else if (static_cast<int32_t>(sec.ceilh) - sec.floorh > MaxHeightDifference) {
        std::snprintf(report->msg1, sizeof report->msg1, "Error: Sector #%d has its ceiling too high", s);
        std::snprintf(report->msg2, sizeof report->msg2, "The maximum difference allowed is 1023 (ceiling - floor)");
    }
}

// True when some sector has a fatal error: it is reported and shown.
static Bool FatalSectorError()
{
    for (int16_t s = 0; s < NumSectors; s++) {
        // Asked for on each turn, before SectorError takes a reference into Sectors.
        ObjectsNeeded(OBJTYPE_SECTOR, 0);
        Report report;
        SectorError(s, &report);
        if (report.msg1[0] != '\0') {
            CheckFailed(-1, -1, report.msg1, report.msg2, 1);
            GoToObject(OBJTYPE_SECTOR, s);
            return 1;
        }
    }
    return 0;
}

// The wall texture fields of a SideDef.
enum WallField : int16_t {
    UPPER_TEXTURE,
    LOWER_TEXTURE,
    NORMAL_TEXTURE,
};

static char* TextureField(SideDef& sd, WallField field)
{
    switch (field) {
    case UPPER_TEXTURE:
        return sd.tex1;
    case LOWER_TEXTURE:
        return sd.tex2;
    default:
        return sd.tex3;
    }
}

static Bool IsSky(const char* flat)
{
    return SameName(flat, "F_SKY1");
}

// Reports the missing texture `field` of SideDef sd in linedef n; going on
// stores the default texture there. True when the check goes on.
static Bool FillMissingTexture(int16_t n, int16_t sd, WallField field, const char* what, const char* deftexture)
{
    Report report;
    std::snprintf(report.msg1, sizeof report.msg1, what, n, sd);
    std::snprintf(report.msg2, sizeof report.msg2, "Do you want to set the texture to \"%.8s\" and continue?",
                  deftexture);
    if (!GoOnAfter(report, OBJTYPE_LINEDEF, n))
        return 0;
    ObjectsNeeded(OBJTYPE_SIDEDEF, 0);
    StoreTextureName(TextureField(SideDefs[sd], field), deftexture);
    MadeChanges = 1;
    CheckingObjects(-1, -1);
    return 1;
}

// The textures a two-sided linedef needs on one side: an upper texture where
// this side's ceiling is higher (unless both are sky), a lower texture where
// its floor is lower. True when the check goes on.
static Bool CheckTwoSidedWall(int16_t n, int16_t sd, int16_t s, int16_t other, Bool firstside)
{
    ObjectsNeeded(OBJTYPE_SIDEDEF, OBJTYPE_SECTOR, 0);
    const Bool bothsky = IsSky(Sectors[s].ceilt) && IsSky(Sectors[other].ceilt);
    if (Sectors[s].ceilh > Sectors[other].ceilh && IsMissingTexture(SideDefs[sd].tex1) && !bothsky &&
        !FillMissingTexture(n, sd, UPPER_TEXTURE,
                            firstside ? "Error in first SideDef of Linedef #%d: SideDef #%d has no upper texture"
                                      : "Error in second SideDef of Linedef #%d: SideDef #%d has no upper texture",
                            DefaultUpperTexture))
        return 0;
    ObjectsNeeded(OBJTYPE_SIDEDEF, OBJTYPE_SECTOR, 0);
    if (Sectors[s].floorh < Sectors[other].floorh && IsMissingTexture(SideDefs[sd].tex2) &&
        !FillMissingTexture(n, sd, LOWER_TEXTURE,
                            firstside ? "Error in first SideDef of Linedef #%d: SideDef #%d has no lower texture"
                                      : "Error in second SideDef of Linedef #%d: SideDef #%d has no lower texture",
                            DefaultLowerTexture))
        return 0;
    return 1;
}

static int16_t SectorOfSide(int16_t sd)
{
    return sd >= 0 ? SideDefs[sd].sector : -1;
}

// The wall textures linedef n needs. True when the check goes on.
static Bool CheckWallTextures(int16_t n)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    const int16_t sd1 = LineDefs[n].sidedef1;
    const int16_t sd2 = LineDefs[n].sidedef2;
    ObjectsNeeded(OBJTYPE_SIDEDEF, OBJTYPE_SECTOR, 0);
    const int16_t s1 = SectorOfSide(sd1);
    const int16_t s2 = SectorOfSide(sd2);
    if (s1 >= 0 && s2 < 0 && IsMissingTexture(SideDefs[sd1].tex3))
        return FillMissingTexture(n, sd1, NORMAL_TEXTURE,
                                  "Error in one-sided Linedef #%d: SideDef #%d has no normal texture",
                                  DefaultWallTexture);
    if (s1 < 0 || s2 < 0)
        return 1;
    return CheckTwoSidedWall(n, sd1, s1, s2, 1) && CheckTwoSidedWall(n, sd2, s2, s1, 0);
}

void CheckTextures()
{
    CheckingObjects(-1, -1);
    LogMessage("\nVerifying textures...\n");
    ObjectsNeeded(OBJTYPE_SECTOR, 0);
    if (FatalSectorError())
        return;
    for (int16_t n = 0; n < NumLineDefs; n++)
        if (!CheckWallTextures(n))
            return;
}

// ---------------------------------------------------------------------------
// Texture names.

// Reports a name missing from its list. True when the check goes on.
static Bool NameIsListed(const char* name, const TextureNameIndex& list, const char* what, int16_t objnum,
                         const char* kind, int16_t objtype)
{
    if (IsTextureNameIndexed(list, name))
        return 1;
    Report report;
    std::snprintf(report.msg1, sizeof report.msg1, what, objnum);
    std::snprintf(report.msg2, sizeof report.msg2, "The name \"%.8s\" is not a %s", name, kind);
    if (!GoOnAfter(report, objtype, objnum))
        return 0;
    CheckingObjects(-1, -1);
    return 1;
}

static Bool SectorNamesListed(int16_t s, const TextureNameIndex& flats)
{
    ObjectsNeeded(OBJTYPE_SECTOR, 0);
    char name[NameLength + 1] = {};
    std::memcpy(name, Sectors[s].ceilt, NameLength);
    if (!NameIsListed(name, flats, "Invalid ceiling texture in Sector #%d", s,
                      "floor/ceiling texture", OBJTYPE_SECTOR))
        return 0;
    ObjectsNeeded(OBJTYPE_SECTOR, 0);
    std::memcpy(name, Sectors[s].floort, NameLength);
    return NameIsListed(name, flats, "Invalid floor texture in Sector #%d", s,
                        "floor/ceiling texture", OBJTYPE_SECTOR);
}

static Bool SideDefNamesListed(int16_t sd, const TextureNameIndex& walls)
{
    static constexpr const char* What[] = {"Invalid upper texture in SideDef #%d",
                                           "Invalid lower texture in SideDef #%d",
                                           "Invalid normal texture in SideDef #%d"};
    for (int16_t field = UPPER_TEXTURE; field <= NORMAL_TEXTURE; field++) {
        ObjectsNeeded(OBJTYPE_SIDEDEF, 0);
        char name[NameLength + 1] = {};
        std::memcpy(name, TextureField(SideDefs[sd], static_cast<WallField>(field)), NameLength);
        if (!NameIsListed(name, walls, What[field], sd, "wall texture", OBJTYPE_SIDEDEF))
            return 0;
    }
    return 1;
}

void CheckTextureNames()
{
    CheckingObjects(-1, -1);
    LogMessage("\nVerifying texture names...\n");
    const TextureNameIndex flats = IndexTextureNames(FTexture, NumFTexture);
    const TextureNameIndex walls = IndexTextureNames(WTexture, NumWTexture);
    for (int16_t s = 0; s < NumSectors; s++)
        if (!SectorNamesListed(s, flats))
            return;
    for (int16_t sd = 0; sd < NumSideDefs; sd++)
        if (!SideDefNamesListed(sd, walls))
            return;
}

// ---------------------------------------------------------------------------
// The menu.

void CheckLevel(int16_t x0, int16_t y0)
{
    const char* title = x0 == -1 ? "Check level consistency" : nullptr;
    switch (DisplayMenu(x0, y0, title, "Number of objects", "Check if all Sectors are closed",
                        "Check all cross-references", "Check for missing textures", "Check texture names",
                        CheckLimitsLine(), nullptr)) {
    case 1:
        Statistics(-1, -1);
        break;
    case 2:
        CheckSectors();
        break;
    case 3:
        CheckCrossReferences();
        break;
    case 4:
        CheckTextures();
        break;
    case 5:
        CheckTextureNames();
        break;
    case 6:
        CheckVanillaLimits();
        break;
    default:
        break;
    }
}
