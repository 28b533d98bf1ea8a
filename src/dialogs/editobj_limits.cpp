// Check vanilla limits: what makes the original game fail on the level, as a
// port that lifts its limits would not. The nodes and the BLOCKMAP are built in
// memory to count them; nothing is saved and the level is left as it was. With
// a port target the same check looks for what that port does not know.
#include <cstdio>
#include <cstring>

#include "edit.h"
#include "editobj.h"
#include "gfx.h"
#include "levels.h"
#include "memory.h"
#include "menus.h"
#include "names.h"
#include "nodes.h"
#include "objects.h"
#include "swapmem.h"
#include "target.h"
#include "wads.h"

// Measures the level against the limits of the original game or the knowledge of a port, and shows
// the findings one by one. CheckVanillaLimits chooses by Target: for vanilla it fills a
// LevelFigures through trial builds, puts the screen back and then reports; for a port it skips
// the builds and tests lumps, types, flags and names. The report functions share a contract: they
// return 0 to end the check and raise *reported for each finding, so the message of success
// appears only if the count stayed 0. Level arrays can leave memory, so ObjectsNeeded comes before
// they are read.
static constexpr int16_t MaxDeathmatchStarts = 10;
static constexpr int16_t DeathmatchStart = 11;  // the thing type
static constexpr int MessageSize = 80;

// Holds the global map bounds while the trial builds work with bounds taken from the vertices;
// CountLevelFigures puts them back.
struct SavedBounds {
    int16_t minx, maxx, miny, maxy;
};

// Replaces the global bounds and returns the old ones, which the caller must restore.
static SavedBounds BoundsFromVertexes()
{
    const SavedBounds saved = {MapMinX, MapMaxX, MapMinY, MapMaxY};
    ObjectsNeeded(OBJTYPE_VERTEX, 0);
    // The bounds start inside out, so the first vertex replaces all four. Vertices (0, 0) and
    // (128, 64) give 0 to 128 and 0 to 64; without vertices the bounds stay inside out.
    MapMinX = MapMinY = 32767;
    MapMaxX = MapMaxY = -32767;
    for (int16_t n = 0; n < NumVertexes; n++)
        WidenMapBounds(Vertexes[n].x, Vertexes[n].y);
    return saved;
}

static void CountBlockMap(LevelFigures* f)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_VERTEX, 0);
    const BlockMap map = BuildBlockMap();
    // No words means that the map could not be built. The count is kept even then, because
    // CountReports uses it to choose its message.
    f->blockmapfits = map.words != nullptr;
    f->blockmapwords = map.count;
    // Only the size is wanted, and the words belong to this function once they are built.
    if (map.words != nullptr)
        FreeFarMemory(map.words);
}

// Counts the node itself and the nodes below it. A child marked with SSectorBit is a subsector, so
// its pointer is not followed: a root with one subsector and one node that has two subsectors
// counts 2. An empty tree counts 0.
static int32_t CountNodes(NPtr node)
{
    if (node == nullptr)
        return 0;
    int32_t count = 1;
    if ((node->child1 & SSectorBit) == 0)
        count += CountNodes(node->node1);
    if ((node->child2 & SSectorBit) == 0)
        count += CountNodes(node->node2);
    return count;
}

// The vertices the build added are dropped again, and the level is no more
// changed than it was before the build. A linedef the nodes cannot hold is the
// refusal, and no build is tried (its partition lines would overflow).
static void CountNodeBuild(LevelFigures* f)
{
    if (const char* refusal = LineDefSpanRefusal(); refusal != nullptr) {
        std::snprintf(f->noderefusal, sizeof f->noderefusal, "%s", refusal);
        // The vertex, seg, subsector and node figures keep the 0 that CountLevelFigures gave them.
        return;
    }
    // The figures are copied inside the callback because the globals describe the trial build only
    // while it runs; afterwards the added vertices are gone.
    LookAtNodeBuild([f](int32_t) {
        f->vertexes = BuildVertexCount();
        f->segs = NumSegs;
        f->ssectors = NumSSectors;
        f->nodes = CountNodes(Nodes);
        // An empty text stands for a build without refusal, which is what CountReports tests.
        std::snprintf(f->noderefusal, sizeof f->noderefusal, "%s", NodesRefusal);
    });
}

static int16_t CountDeathmatchStarts()
{
    ObjectsNeeded(OBJTYPE_THING, 0);
    int16_t count = 0;
    for (int16_t n = 0; n < NumThings; n++)
        if (Things[n].type == DeathmatchStart)
            count++;
    return count;
}

void CountLevelFigures(LevelFigures* f)
{
    *f = LevelFigures{};
    f->linedefs = NumLineDefs;
    f->sidedefs = NumSideDefs;
    f->sectors = NumSectors;
    // The bounds must be set before the two builds and restored after both, so these calls cannot
    // be reordered freely.
    const SavedBounds saved = BoundsFromVertexes();
    CountBlockMap(f);
    CountNodeBuild(f);
    MapMinX = saved.minx;
    MapMaxX = saved.maxx;
    MapMinY = saved.miny;
    MapMaxY = saved.maxy;
    f->deathmatch = CountDeathmatchStarts();
    // Naming no type leaves every level array free to leave memory again.
    ObjectsNeeded(0);
}

// ---------------------------------------------------------------------------
// The reports.

namespace {

// Reports start from `= {}`, so one that names no object has objtype 0, and GoOn takes that as its
// sign.
struct LimitReport {
    char msg1[MessageSize];
    char msg2[MessageSize];
    int16_t objtype;  // the object to blame, or 0
    int16_t objnum;
};

}  // namespace

// Shows one report. One with an object to blame is a check's box, where Esc
// ends the check and goes to the object: then false.
static Bool GoOn(const LimitReport& r)
{
    if (r.objtype != 0) {
        // A false result means that the user wants to continue; otherwise the editor moves to the
        // object and the 0 returned here ends the whole chain of reports.
        if (!CheckFailed(-1, -1, r.msg1, r.msg2, 0))
            return 1;
        GoToObject(r.objtype, r.objnum);
        return 0;
    }
    // With no object to go to there is nothing to stop for, so this kind of report is logged,
    // shown and always followed by the next.
    Beep();
    LogMessage("\t%s\n\t%s\n", r.msg1, r.msg2);
    Notify(-1, -1, r.msg1, r.msg2);
    return 1;
}

// A refusal of the node or BLOCKMAP build in two lines, parted after its first
// ";" or ":", without the closing words of a save.
static void RefusalLines(const char* text, LimitReport* r)
{
    // Large enough for either refusal text in full. The work is done on a copy because terminators
    // are written into it.
    char line[sizeof LevelFigures::noderefusal + sizeof BlockMapRefusal];
    std::snprintf(line, sizeof line, "%s", text);
    char* end = std::strstr(line, " Not saved.");
    if (end != nullptr)
        *end = '\0';
    // The first of either mark parts the text: "Too many: 40000; stop" gives "Too many" and
    // "40000; stop". The mark itself is overwritten and the spaces after it are skipped.
    char* cut = std::strpbrk(line, ";:");
    if (cut != nullptr)
        *cut++ = '\0';
    while (cut != nullptr && *cut == ' ')
        cut++;
    std::snprintf(r->msg1, sizeof r->msg1, "%s", line);
    // A refusal without a mark has no second half, so a general sentence fills the second line.
    std::snprintf(r->msg2, sizeof r->msg2, "%s", cut != nullptr ? cut : "The game cannot load the level.");
}

static Bool CountReports(const LevelFigures& f, int16_t* reported)
{
    LimitReport r = {};
    if (f.noderefusal[0] != '\0') {
        RefusalLines(f.noderefusal, &r);
        ++*reported;
        if (!GoOn(r))
            return 0;
    }
    if (!f.blockmapfits) {
        std::snprintf(r.msg1, sizeof r.msg1, "The BLOCKMAP needs %ld words even with shared lists",
                      static_cast<long>(f.blockmapwords));
        std::snprintf(r.msg2, sizeof r.msg2, "The game's offsets reach word 32767 at most.");
        // A count of 0 means that there is no size to quote, so both lines just written are
        // replaced by the builder's own refusal.
        if (f.blockmapwords == 0)
            RefusalLines(BlockMapRefusal, &r);
        ++*reported;
        if (!GoOn(r))
            return 0;
    }
    return 1;
}

// The eleventh deathmatch start is the first one the game has no room for.
static Bool DeathmatchReport(const LevelFigures& f, int16_t* reported)
{
    if (f.deathmatch <= MaxDeathmatchStarts)
        return 1;
    // LevelFigures keeps only the number of starts, so the things are searched again for the one
    // to blame.
    ObjectsNeeded(OBJTYPE_THING, 0);
    int16_t seen = 0;
    int16_t eleventh = 0;
    // The type test comes first, so `seen` rises only at deathmatch starts. At the eleventh it
    // goes from 10 to 11, n is stored and the loop condition ends the search.
    for (int16_t n = 0; n < NumThings && seen <= MaxDeathmatchStarts; n++)
        if (Things[n].type == DeathmatchStart && ++seen > MaxDeathmatchStarts)
            eleventh = n;
    LimitReport r = {};
    std::snprintf(r.msg1, sizeof r.msg1, "%d deathmatch starts: Thing #%d is one too many", f.deathmatch, eleventh);
    std::snprintf(r.msg2, sizeof r.msg2, "The game takes 10 at most.");
    r.objtype = OBJTYPE_THING;
    r.objnum = eleventh;
    ++*reported;
    return GoOn(r);
}

static Bool TypeReports(int16_t* reported)
{
    LimitReport r = {};
    for (int16_t n = 0; n < NumLineDefs; n++) {
        // Asked for in each round because a report box may have run since the last one, and the
        // array need not have stayed in memory.
        ObjectsNeeded(OBJTYPE_LINEDEF, 0);
        const int16_t type = LineDefs[n].type;
        if (IsDoomLineDefType(type))
            continue;
        std::snprintf(r.msg1, sizeof r.msg1, "LineDef #%d has type %d", n, type);
        std::snprintf(r.msg2, sizeof r.msg2, "which is not a Doom II linedef type: the game ignores it");
        r.objtype = OBJTYPE_LINEDEF;
        r.objnum = n;
        ++*reported;
        if (!GoOn(r))
            return 0;
    }
    for (int16_t s = 0; s < NumSectors; s++) {
        ObjectsNeeded(OBJTYPE_SECTOR, 0);
        const int16_t type = Sectors[s].special;
        if (IsDoomSectorType(type))
            continue;
        std::snprintf(r.msg1, sizeof r.msg1, "Sector #%d has type %d", s, type);
        std::snprintf(r.msg2, sizeof r.msg2, "which is not a Doom II sector type");
        r.objtype = OBJTYPE_SECTOR;
        r.objnum = s;
        ++*reported;
        if (!GoOn(r))
            return 0;
    }
    return 1;
}

// A name the game would look for in vain; false when the check ends.
static Bool NameReport(const char field[8], const TextureNameIndex& list, const char* what, int16_t objtype,
                       int16_t objnum, int16_t* reported)
{
    if (IsTextureNameIndexed(list, field))
        return 1;
    LimitReport r = {};
    // `what` is itself the format and must hold exactly one %d, for the object number.
    std::snprintf(r.msg1, sizeof r.msg1, what, objnum);
    // A name of the full 8 characters has no terminator, so the precision keeps the read inside
    // the field.
    std::snprintf(r.msg2, sizeof r.msg2, "\"%.8s\" is in none of the open WAD files", field);
    r.objtype = objtype;
    r.objnum = objnum;
    ++*reported;
    return GoOn(r);
}

static Bool NameReports(int16_t* reported)
{
    // Both indexes are made once, before the loops. Sectors are looked up among the flats and
    // sidedefs among the wall textures.
    const TextureNameIndex flats = IndexTextureNames(FTexture, NumFTexture);
    const TextureNameIndex walls = IndexTextureNames(WTexture, NumWTexture);
    for (int16_t s = 0; s < NumSectors; s++) {
        ObjectsNeeded(OBJTYPE_SECTOR, 0);
        // Both names are copied before the first test, since a box for the floor may come up
        // before the ceiling is tested and Sectors need not be in memory by then.
        char floort[8], ceilt[8];
        std::memcpy(floort, Sectors[s].floort, 8);
        std::memcpy(ceilt, Sectors[s].ceilt, 8);
        if (!NameReport(floort, flats, "Sector #%d has an unknown floor texture", OBJTYPE_SECTOR, s,
                        reported) ||
            !NameReport(ceilt, flats, "Sector #%d has an unknown ceiling texture", OBJTYPE_SECTOR,
                        s, reported))
            return 0;
    }
    for (int16_t sd = 0; sd < NumSideDefs; sd++) {
        ObjectsNeeded(OBJTYPE_SIDEDEF, 0);
        // A whole copy, for the same reason: up to three boxes may come up for one sidedef.
        const SideDef side = SideDefs[sd];
        if (!NameReport(side.tex1, walls, "SideDef #%d has an unknown upper texture",
                        OBJTYPE_SIDEDEF, sd, reported) ||
            !NameReport(side.tex2, walls, "SideDef #%d has an unknown lower texture",
                        OBJTYPE_SIDEDEF, sd, reported) ||
            !NameReport(side.tex3, walls, "SideDef #%d has an unknown normal texture",
                        OBJTYPE_SIDEDEF, sd, reported))
            return 0;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// A port target: the types and flag bits it does not know, the reserved bits
// that make it drop the extended flags, and COMPLVL lumps naming another target.

static constexpr uint16_t ReservedLineDefFlag = 0x0800;  // MBF21 then keeps only 0x01FF
static constexpr uint16_t ReservedThingFlag = 0x0100;    // MBF and later then keep only 0x001F
static constexpr int16_t FirstGeneralizedCrusher = 0x2F80;
static constexpr int16_t LastGeneralizedCrusher = 0x2FFF;

// Before MBF21 the ports run no walk-over (W1, WR) generalized crusher.
static bool IsIdleCrusher(int16_t type)
{
    // The low three bits tell the trigger, and 0 and 1 are the walk-over ones: 0x2F80 and 0x2F81
    // match, 0x2F82 does not, 0x2F88 does again. The comparison with TARGET_MBF21 relies on the
    // order of the target values.
    return Target < TARGET_MBF21 && type >= FirstGeneralizedCrusher && type <= LastGeneralizedCrusher &&
           ((type - FirstGeneralizedCrusher) & 7) <= 1;
}

// The caller must have written both messages already; only the object and the count are added
// here.
static Bool ObjectReport(LimitReport* r, int16_t objtype, int16_t objnum, int16_t* reported)
{
    r->objtype = objtype;
    r->objnum = objnum;
    ++*reported;
    return GoOn(*r);
}

static Bool LineDefTargetReports(int16_t* reported)
{
    const char* title = TargetTitle(Target);
    for (int16_t n = 0; n < NumLineDefs; n++) {
        ObjectsNeeded(OBJTYPE_LINEDEF, 0);
        // Copied because the flags are still needed after a box about the type; one linedef can
        // give both reports.
        const LineDef ld = LineDefs[n];
        LimitReport r = {};
        std::snprintf(r.msg1, sizeof r.msg1, "LineDef #%d has type %d", n, ld.type);
        if (!TargetKnowsLineDefType(ld.type)) {
            std::snprintf(r.msg2, sizeof r.msg2, "which %s does not know: the port ignores it", title);
            if (!ObjectReport(&r, OBJTYPE_LINEDEF, n, reported))
                return 0;
        } else if (IsIdleCrusher(ld.type)) {
            std::snprintf(r.msg2, sizeof r.msg2, "a walk-over generalized crusher, which %s does not run", title);
            if (!ObjectReport(&r, OBJTYPE_LINEDEF, n, reported))
                return 0;
        }
        // Taken as unsigned so that bit 15 is an ordinary bit: it prints as 0x8000 and not with a
        // sign extension.
        const auto flags = static_cast<uint16_t>(ld.flags);
        // Keeps the bits outside the target's mask: flags 0x0A01 with a mask of 0x01FF leave
        // 0x0A00.
        const auto unknown = static_cast<uint16_t>(flags & ~TargetLineDefFlags());
        if (unknown == 0)
            continue;
        // The reserved bit gets its own text in place of the list of unknown bits, because it also
        // costs the linedef its other high flags.
        if ((flags & ReservedLineDefFlag) != 0 && Target == TARGET_MBF21) {
            std::snprintf(r.msg1, sizeof r.msg1, "LineDef #%d has the reserved flag 0x0800", n);
            std::snprintf(r.msg2, sizeof r.msg2, "with it MBF21 drops the flags above 0x01FF");
        } else {
            std::snprintf(r.msg1, sizeof r.msg1, "LineDef #%d has the flags 0x%04X", n, unknown);
            std::snprintf(r.msg2, sizeof r.msg2, "which %s does not know", title);
        }
        if (!ObjectReport(&r, OBJTYPE_LINEDEF, n, reported))
            return 0;
    }
    return 1;
}

static Bool SectorTargetReports(int16_t* reported)
{
    for (int16_t s = 0; s < NumSectors; s++) {
        ObjectsNeeded(OBJTYPE_SECTOR, 0);
        const int16_t type = Sectors[s].special;
        if (TargetKnowsSectorType(type))
            continue;
        LimitReport r = {};
        std::snprintf(r.msg1, sizeof r.msg1, "Sector #%d has type %d", s, type);
        std::snprintf(r.msg2, sizeof r.msg2, "which is not a sector type of %s", TargetTitle(Target));
        if (!ObjectReport(&r, OBJTYPE_SECTOR, s, reported))
            return 0;
    }
    return 1;
}

static Bool ThingTargetReports(int16_t* reported)
{
    for (int16_t n = 0; n < NumThings; n++) {
        ObjectsNeeded(OBJTYPE_THING, 0);
        const auto flags = static_cast<uint16_t>(Things[n].when);
        const auto unknown = static_cast<uint16_t>(flags & ~TargetThingFlags());
        if (unknown == 0)
            continue;
        LimitReport r = {};
        // For things this holds from MBF onwards, hence >= where the linedef test asks for MBF21
        // alone; it too relies on the order of the target values.
        if ((flags & ReservedThingFlag) != 0 && Target >= TARGET_MBF) {
            std::snprintf(r.msg1, sizeof r.msg1, "Thing #%d has the reserved flag 0x0100", n);
            std::snprintf(r.msg2, sizeof r.msg2, "with it %s drops the flags above 0x001F", TargetTitle(Target));
        } else {
            std::snprintf(r.msg1, sizeof r.msg1, "Thing #%d has the flags 0x%04X", n, unknown);
            std::snprintf(r.msg2, sizeof r.msg2, "which %s does not know", TargetTitle(Target));
        }
        if (!ObjectReport(&r, OBJTYPE_THING, n, reported))
            return 0;
    }
    return 1;
}

// Each open patch WAD whose COMPLVL lump names another target than the level's,
// or none: the ports would play the levels loaded with it by that lump.
static Bool ComplvlReports(int16_t* reported)
{
    // The first WAD in the list is passed over, and an empty list gives no rounds.
    for (WadPtr wad = WadFileList != nullptr ? WadFileList->next : nullptr; wad != nullptr; wad = wad->next) {
        char text[32];
        const int32_t length = ReadComplvlText(wad, text, sizeof text);
        GameTarget named = TARGET_VANILLA;
        // A text that fills the buffer or exceeds it is not parsed and counts as naming no target.
        // `named` means something only when `names` is true.
        const bool names = length >= 0 && length < static_cast<int32_t>(sizeof text) &&
                           ParseTarget(text, static_cast<size_t>(length), &named);
        // A negative length means that there is no lump to report. A lump that cannot be parsed is
        // reported just like one that names another target.
        if (length < 0 || (names && named == Target))
            continue;
        char shown[24];
        ShownLumpText(text, length, shown, sizeof shown);
        LimitReport r = {};
        std::snprintf(r.msg1, sizeof r.msg1, "The COMPLVL lump of %.40s says \"%s\"", wad->filename, shown);
        std::snprintf(r.msg2, sizeof r.msg2, "but the target is %s", TargetTitle(Target));
        ++*reported;
        if (!GoOn(r))
            return 0;
    }
    return 1;
}

static void CheckTargetLimits()
{
    CheckingObjects(-1, -1);
    LogMessage("\nChecking %s limits...\n", TargetTitle(Target));
    int16_t reported = 0;
    // Each step runs only if the one before was not ended by the user. The last test keeps the
    // message of success from following reports that were merely passed over.
    if (!ComplvlReports(&reported) || !LineDefTargetReports(&reported) || !SectorTargetReports(&reported) ||
        !ThingTargetReports(&reported) || !NameReports(&reported) || reported > 0)
        return;
    char limits[MessageSize], counts[MessageSize];
    std::snprintf(limits, sizeof limits, "No %s limit exceeded.", TargetTitle(Target));
    std::snprintf(counts, sizeof counts, "%d LineDefs, %d Sectors, %d Things checked", NumLineDefs, NumSectors,
                  NumThings);
    Notify(-1, -1, limits, counts);
}

const char* CheckLimitsLine()
{
    // Static so that the text outlives the call; the next call overwrites it.
    static char line[32];
    std::snprintf(line, sizeof line, "Check %s limits", TargetTitle(Target));
    return line;
}

void CheckVanillaLimits()
{
    if (Target != TARGET_VANILLA) {
        CheckTargetLimits();
        return;
    }
    CheckingObjects(-1, -1);
    LogMessage("\nChecking vanilla limits...\n");
    // The node build draws its progress boxes over the map; what they covered
    // is put back before the reports.
    const KeptScreen kept = KeepScreen();
    LevelFigures f;
    CountLevelFigures(&f);
    PutBackScreen(kept);
    // Logged before the reports, so the figures are on record even if the user ends the check at
    // the first one. The casts make the arguments match %ld whatever type int32_t is.
    LogMessage("\t%ld Vertices, %ld Segs, %ld SSectors, %ld Nodes, %ld BLOCKMAP words\n",
               static_cast<long>(f.vertexes), static_cast<long>(f.segs), static_cast<long>(f.ssectors),
               static_cast<long>(f.nodes), static_cast<long>(f.blockmapwords));
    int16_t reported = 0;
    if (!CountReports(f, &reported) || !DeathmatchReport(f, &reported) || !TypeReports(&reported) ||
        !NameReports(&reported) || reported > 0)
        return;
    char figures[MessageSize];
    std::snprintf(figures, sizeof figures, "%ld Vertices, %ld Segs, %ld SSectors, %ld Nodes",
                  static_cast<long>(f.vertexes), static_cast<long>(f.segs), static_cast<long>(f.ssectors),
                  static_cast<long>(f.nodes));
    Notify(-1, -1, "No limit exceeded.", figures);
}
