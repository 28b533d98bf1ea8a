// Saving a level: the patch WAD with the level's records, the derived lumps
// (rebuilt by the node builder, REJECT and BLOCKMAP, or copied from the old
// level), its directory, written beside the target and put in its place, and
// the merge of the saved file into the master directory.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "levels.h"
#include "memory.h"
#include "nodes.h"
#include "objects.h"
#include "platform/files.h"
#include "platform/system.h"
#include "swapmem.h"
#include "talk.h"
#include "target.h"
#include "tempfiles.h"
#include "wads.h"

const char* SaveRefusal = nullptr;
SavedNodeCounts SavedNodes = {};
bool SaveWaitsForDisk = true;
static char WriteRefusal[SavePathSize + 40];
// While a save runs, the level's own vertices (the node builder adds more after
// them); -1 at other times.
static int16_t LevelVertexes = -1;

// How the save differs when it writes the copy of the level given to the game.
struct SaveMode {
    bool copy;           // the game's copy: the level, its flags and the master directory stay
    int16_t startthing;  // the thing whose record `start` replaces (NumThings adds it), or -1
    Thing start;
};

// The file being written, its running offset and where each lump went.
struct SaveFile {
    FILE* file;
    int32_t offset;
    int32_t start[LUMP_COUNT];
    int32_t size[LUMP_COUNT];
    int32_t complvlstart;  // the COMPLVL lump after the level's; size 0: none
    int32_t complvlsize;
};

static void PutWord(uint8_t* at, int16_t value)
{
    uint16_t bits = static_cast<uint16_t>(value);
    at[0] = static_cast<uint8_t>(bits & 0xFF);
    at[1] = static_cast<uint8_t>(bits >> 8);
}

static void PutLong(uint8_t* at, int32_t value)
{
    uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; i++)
        at[i] = static_cast<uint8_t>(bits >> (8 * i));
}

// Writes into the saved file. A failed write (a full disk) is found by ferror
// when the file is closed and refuses the save; the program goes on.
static void PutBytes(FILE* file, const void* data, int32_t size)
{
    static_cast<void>(std::fwrite(data, 1, static_cast<size_t>(size), file));
}

static void Write(SaveFile* out, const void* data, int32_t size)
{
    PutBytes(out->file, data, size);
    out->offset += size;
}

static void WriteWords(SaveFile* out, const int16_t* words, int32_t count)
{
    uint8_t buffer[512];
    while (count > 0) {
        int32_t piece = count < 256 ? count : 256;
        for (int32_t n = 0; n < piece; n++)
            PutWord(buffer + 2 * n, words[n]);
        Write(out, buffer, 2 * piece);
        words += piece;
        count -= piece;
    }
}

static void BeginLump(SaveFile* out, LumpIndex lump)
{
    out->start[lump] = out->offset;
}

static void EndLump(SaveFile* out, LumpIndex lump)
{
    out->size[lump] = out->offset - out->start[lump];
}

// ---------------------------------------------------------------------------
// Records, written field by field in little-endian order.

static void WriteRecord(SaveFile* out, const LevelArray& a, const void* record)
{
    uint8_t bytes[MaxRecordSize];
    EncodeRecord(a, record, bytes);
    Write(out, bytes, static_cast<int32_t>(a.recsize));
}

// The first `count` records of the array, as its lump.
static void WriteArrayLump(SaveFile* out, int objtype, int16_t count)
{
    const LevelArray& a = *LevelArrayOf(objtype);
    ObjectsNeeded(objtype, 0);
    BeginLump(out, a.lump);
    const auto* records = static_cast<const uint8_t*>(a.block());
    for (int16_t n = 0; n < count; n++)
        WriteRecord(out, a, records + static_cast<size_t>(n) * a.recsize);
    EndLump(out, a.lump);
}

static void WriteThings(SaveFile* out, const SaveMode& mode)
{
    const LevelArray& things = *LevelArrayOf(OBJTYPE_THING);
    ObjectsNeeded(OBJTYPE_THING, 0);
    BeginLump(out, LUMP_THINGS);
    for (int16_t n = 0; n < NumThings; n++)
        WriteRecord(out, things, n == mode.startthing ? &mode.start : &Things[n]);
    if (mode.startthing == NumThings)
        WriteRecord(out, things, &mode.start);
    EndLump(out, LUMP_THINGS);
}

static void WriteLineDefs(SaveFile* out)
{
    WriteArrayLump(out, OBJTYPE_LINEDEF, NumLineDefs);
}

static void WriteSideDefs(SaveFile* out)
{
    WriteArrayLump(out, OBJTYPE_SIDEDEF, NumSideDefs);
}

static void WriteVertexes(SaveFile* out, int16_t count)
{
    WriteArrayLump(out, OBJTYPE_VERTEX, count);
}

static void WriteSectors(SaveFile* out)
{
    WriteArrayLump(out, OBJTYPE_SECTOR, NumSectors);
}

// ---------------------------------------------------------------------------
// The old lumps of the level, copied when the geometry did not change.

static void CopyOldLump(SaveFile* out, LumpIndex lump)
{
    MDirPtr entry = OldLump(lump);
    BeginLump(out, lump);
    BasicWadSeek(entry->wadfile, entry->dir.start);
    char buffer[8192];
    for (int32_t left = entry->dir.size; left > 0;) {
        const int32_t piece = left < static_cast<int32_t>(sizeof buffer) ? left : static_cast<int32_t>(sizeof buffer);
        BasicWadRead(entry->wadfile, buffer, piece);
        PutBytes(out->file, buffer, piece);
        left -= piece;
    }
    out->offset += entry->dir.size;
    EndLump(out, lump);
}

// ---------------------------------------------------------------------------
// The node tree, the segs and the sub-sectors.

// The node tree, its segs and sub-sectors in Nodes, Segs and SSectors; false
// (with nothing left of the build) when the level needs more than its lumps hold.
static bool BuildNodes()
{
    Talk.stepbegins(STEP_NODES, "Rebuilding the NODES...");
    SEPtr seglist = MakeInitialSegList();
    ShowProgress(OBJTYPE_VERTEX);
    ShowProgress(OBJTYPE_SIDEDEF);
    LogMessage(": Starting Nodes builder...\n");
    LogMessage("\tNumber of Vertices: %d\n", NumVertexes);
    LogMessage("\tNumber of Segs:     %d\n", NumSegs);
    ObjectsNeeded(OBJTYPE_VERTEX, 0);
    int32_t n;
    Bool divided = CreateNodes(&Nodes, &n, seglist);
    if (NodesRefusal[0] != '\0') {
        ForgetNodeBuild();
        SaveRefusal = NodesRefusal;
        return false;
    }
    if (!divided)
        LogMessage(": The level is a single SSector; it is saved without nodes.\n");
    LogMessage(": Nodes created OK.\n");
    LogMessage("\tNumber of Vertices: %d\n", BuildVertexCount());
    LogMessage("\tNumber of SideDefs: %d\n", NumSideDefs);
    LogMessage("\tNumber of Segs:     %d\n", NumSegs);
    LogMessage("\tNumber of SSectors: %d\n", NumSSectors);
    Talk.stepmeter(STEP_NODES, 1.0f);
    return true;
}

static void WriteSegs(SaveFile* out)
{
    BeginLump(out, LUMP_SEGS);
    for (SEPtr seg = Segs; seg != nullptr; seg = seg->next) {
        const int16_t words[6] = {static_cast<int16_t>(seg->start), static_cast<int16_t>(seg->end),
                                  static_cast<int16_t>(seg->angle), seg->linedef, seg->flip,
                                  static_cast<int16_t>(seg->dist)};
        WriteWords(out, words, 6);
    }
    EndLump(out, LUMP_SEGS);  // the segs go with the rest of the build
}

static void WriteSSectors(SaveFile* out)
{
    BeginLump(out, LUMP_SSECTORS);
    for (SSPtr ssector = SSectors; ssector != nullptr;) {
        const int16_t words[2] = {static_cast<int16_t>(ssector->num), static_cast<int16_t>(ssector->first)};
        WriteWords(out, words, 2);
        SSPtr next = ssector->next;
        FreeMemory(ssector);
        ssector = next;
    }
    SSectors = nullptr;
    LastSSector = nullptr;
    EndLump(out, LUMP_SSECTORS);
}

// A child as the game's NODES lump holds it: a node's number, or bit 15 with a
// sub-sector's number.
static int16_t VanillaChild(int32_t child)
{
    if ((child & SSectorBit) == 0)
        return static_cast<int16_t>(child);
    return static_cast<int16_t>(0x8000 | (child & 0x7FFF));
}

// Numbers the children of `node` once they are written: a child node by its number.
static void NumberChildren(NPtr node)
{
    if ((node->child1 & SSectorBit) == 0)
        node->child1 = node->node1->num;
    if ((node->child2 & SSectorBit) == 0)
        node->child2 = node->node2->num;
}

// The partition line and both boxes, each box top, bottom, left, right.
static void PutPartition(uint8_t* bytes, NPtr node)
{
    const int16_t words[12] = {node->x,     node->y,     node->dx,    node->dy,    node->maxy1, node->miny1,
                               node->minx1, node->maxx1, node->maxy2, node->miny2, node->minx2, node->maxx2};
    for (int n = 0; n < 12; n++)
        PutWord(bytes + 2 * n, words[n]);
}

void SaveNodes(FILE* file, NPtr node)
{
    if ((node->child1 & SSectorBit) == 0)
        SaveNodes(file, node->node1);
    if ((node->child2 & SSectorBit) == 0)
        SaveNodes(file, node->node2);
    NumberChildren(node);
    uint8_t bytes[28];
    PutPartition(bytes, node);
    PutWord(bytes + 24, VanillaChild(node->child1));
    PutWord(bytes + 26, VanillaChild(node->child2));
    PutBytes(file, bytes, 28);
    node->num = NumNodes;
    NumNodes++;
}

static void WriteNodes(SaveFile* out)
{
    BeginLump(out, LUMP_NODES);
    NumNodes = 0;
    if (Nodes != nullptr) {
        SaveNodes(out->file, Nodes);
        ForgetNodes(Nodes);
        Nodes = nullptr;
    }
    out->offset += 28 * NumNodes;
    EndLump(out, LUMP_NODES);
}

// ---------------------------------------------------------------------------
// Extended nodes, for a port target whose build the game's lumps cannot number:
// the whole tree in NODES after the tag "XNOD" (the vertices the splits added,
// the sub-sectors' seg counts, the segs and the nodes, every count and index in
// 32 bits), SEGS and SSECTORS empty, VERTEXES the level's own vertices.

static void WriteLong(SaveFile* out, int32_t value)
{
    uint8_t bytes[4];
    PutLong(bytes, value);
    Write(out, bytes, 4);
}

// The vertices after the level's own (the splits), in 16.16 fixed point.
static void WriteExtendedVertexes(SaveFile* out)
{
    ObjectsNeeded(OBJTYPE_VERTEX, 0);
    WriteLong(out, LevelVertexes);
    WriteLong(out, BuildVertexCount() - LevelVertexes);
    for (int32_t n = LevelVertexes; n < BuildVertexCount(); n++) {
        const Vertex v = SegVertex(n);
        uint8_t bytes[8];
        PutLong(bytes, static_cast<int32_t>(static_cast<uint32_t>(v.x) << 16));
        PutLong(bytes + 4, static_cast<int32_t>(static_cast<uint32_t>(v.y) << 16));
        Write(out, bytes, 8);
    }
    ObjectsNeeded(0);
}

// Each sub-sector's seg count; its first seg follows from the counts before it.
static void WriteExtendedSSectors(SaveFile* out)
{
    WriteLong(out, NumSSectors);
    for (SSPtr ssector = SSectors; ssector != nullptr;) {
        WriteLong(out, ssector->num);
        SSPtr next = ssector->next;
        FreeMemory(ssector);
        ssector = next;
    }
    SSectors = nullptr;
    LastSSector = nullptr;
}

// Both vertices, the linedef and the side; the ports work out angle and offset.
static void WriteExtendedSegs(SaveFile* out)
{
    WriteLong(out, NumSegs);
    for (SEPtr seg = Segs; seg != nullptr; seg = seg->next) {
        uint8_t bytes[11];
        PutLong(bytes, seg->start);
        PutLong(bytes + 4, seg->end);
        PutWord(bytes + 8, seg->linedef);
        bytes[10] = static_cast<uint8_t>(seg->flip);
        Write(out, bytes, 11);
    }
}

// Children first, as the game's NODES, the root last; a sub-sector child has bit 31.
static void SaveExtendedNodes(SaveFile* out, NPtr node)
{
    if ((node->child1 & SSectorBit) == 0)
        SaveExtendedNodes(out, node->node1);
    if ((node->child2 & SSectorBit) == 0)
        SaveExtendedNodes(out, node->node2);
    NumberChildren(node);
    uint8_t bytes[32];
    PutPartition(bytes, node);
    PutLong(bytes + 24, node->child1);
    PutLong(bytes + 28, node->child2);
    Write(out, bytes, 32);
    node->num = NumNodes;
    NumNodes++;
}

// Every node has two children, so a tree over n sub-sectors has n - 1 nodes.
static void WriteExtendedTree(SaveFile* out)
{
    WriteLong(out, Nodes != nullptr ? NumSSectors - 1 : 0);
    NumNodes = 0;
    if (Nodes != nullptr) {
        SaveExtendedNodes(out, Nodes);
        ForgetNodes(Nodes);
        Nodes = nullptr;
    }
}

static void WriteExtendedNodes(SaveFile* out)
{
    BeginLump(out, LUMP_SEGS);
    EndLump(out, LUMP_SEGS);
    BeginLump(out, LUMP_SSECTORS);
    EndLump(out, LUMP_SSECTORS);
    BeginLump(out, LUMP_NODES);
    Write(out, "XNOD", 4);
    WriteExtendedVertexes(out);
    WriteExtendedSSectors(out);
    WriteExtendedSegs(out);
    WriteExtendedTree(out);
    EndLump(out, LUMP_NODES);
}

// ---------------------------------------------------------------------------
// REJECT: no pair of sectors is marked as unable to see each other.

static int32_t RejectSize(int16_t numsectors)
{
    return (static_cast<int32_t>(numsectors) * numsectors + 7) / 8;
}

// The derived lumps of a save, built in memory before the file is opened, so a
// refused save writes nothing.
struct DerivedData {
    bool newnodes;       // SEGS, SSECTORS, NODES, REJECT and BLOCKMAP rebuilt, else copied
    bool writevertexes;  // VERTEXES from memory, else copied
    uint8_t* reject;
    int32_t rejectsize;
    BlockMap blockmap;
};

static void BuildReject(DerivedData* derived)
{
    Talk.stepbegins(STEP_REJECT, "Rebuilding the REJECT data...");
    derived->rejectsize = RejectSize(NumSectors);
    int32_t size = derived->rejectsize > 0 ? derived->rejectsize : 1;
    derived->reject = static_cast<uint8_t*>(GetFarMemory(static_cast<uint32_t>(size)));
    std::memset(derived->reject, 0, static_cast<size_t>(derived->rejectsize));
    for (int16_t n = 0; n < NumSectors; n++)
        Talk.stepmeter(STEP_REJECT, static_cast<float>(n) / static_cast<float>(NumSectors));
    Talk.stepmeter(STEP_REJECT, 1.0f);
}

static void WriteReject(SaveFile* out, DerivedData* derived)
{
    BeginLump(out, LUMP_REJECT);
    Write(out, derived->reject, derived->rejectsize);
    EndLump(out, LUMP_REJECT);
    FreeFarMemory(derived->reject);
    derived->reject = nullptr;
}

// ---------------------------------------------------------------------------
// BLOCKMAP.

static bool BuildBlockMapLump(DerivedData* derived)
{
    Talk.stepbegins(STEP_BLOCKMAP, "Rebuilding the BLOCKMAP...");
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_VERTEX, 0);
    derived->blockmap = BuildBlockMap();
    if (derived->blockmap.words == nullptr && Target != TARGET_VANILLA) {
        // An empty BLOCKMAP makes the ports build their own.
        LogMessage(": %s The BLOCKMAP is saved empty.\n", BlockMapRefusal);
        derived->blockmap.count = 0;
    } else if (derived->blockmap.words == nullptr) {
        SaveRefusal = BlockMapRefusal;
        return false;
    }
    Talk.stepmeter(STEP_BLOCKMAP, 1.0f);
    return true;
}

static void WriteBlockMap(SaveFile* out, DerivedData* derived)
{
    BeginLump(out, LUMP_BLOCKMAP);
    WriteWords(out, derived->blockmap.words, derived->blockmap.count);
    EndLump(out, LUMP_BLOCKMAP);
    FreeFarMemory(derived->blockmap.words);
    derived->blockmap.words = nullptr;
}

// ---------------------------------------------------------------------------
// The file.

// A target other than vanilla is named in a COMPLVL lump, which the ports read
// to play the level by that game's rules.
static void WriteComplvl(SaveFile* out)
{
    if (Target == TARGET_VANILLA)
        return;
    const char* name = TargetName(Target);
    out->complvlstart = out->offset;
    out->complvlsize = static_cast<int32_t>(std::strlen(name));
    Write(out, name, out->complvlsize);
}

static void WriteDirectory(SaveFile* out)
{
    uint8_t entry[16];
    PutLong(entry, 12);
    PutLong(entry + 4, 0);
    std::memcpy(entry + 8, Level->dir.name, 8);
    PutBytes(out->file, entry, 16);
    for (int16_t lump = 0; lump < LUMP_COUNT; lump++) {
        PutLong(entry, out->start[lump]);
        PutLong(entry + 4, out->size[lump]);
        std::memset(entry + 8, 0, 8);
        std::memcpy(entry + 8, LevelLumpName[lump], std::strlen(LevelLumpName[lump]));
        PutBytes(out->file, entry, 16);
    }
    if (out->complvlsize == 0)
        return;
    PutLong(entry, out->complvlstart);
    PutLong(entry + 4, out->complvlsize);
    std::memset(entry + 8, 0, 8);
    std::memcpy(entry + 8, "COMPLVL", 7);
    PutBytes(out->file, entry, 16);
}

static void WriteHeader(SaveFile* out)
{
    uint8_t header[12];
    std::memcpy(header, "PWAD", 4);
    PutLong(header + 4, 11);
    PutLong(header + 8, 11);
    Write(out, header, 12);
}

// The number of entries and the directory's offset in the header, once the
// lumps are written. False when the file cannot be positioned (its buffer
// could not be written).
static bool PatchDirectoryOffset(SaveFile* out)
{
    uint8_t words[8];
    PutLong(words, out->complvlsize > 0 ? 12 : 11);
    PutLong(words + 4, out->offset);
    if (std::fseek(out->file, 4, SEEK_SET) != 0)
        return false;
    PutBytes(out->file, words, 8);
    return true;
}

static void SetBoundsFromVertexes()
{
    ObjectsNeeded(OBJTYPE_VERTEX, 0);
    MapMaxX = -32767;
    MapMaxY = -32767;
    MapMinX = 32767;
    MapMinY = 32767;
    for (int16_t n = 0; n < NumVertexes; n++)
        WidenMapBounds(Vertexes[n].x, Vertexes[n].y);
}

// The game's copy is rebuilt without asking: a level with stale nodes cannot be played.
static bool AskRebuild(bool mapchanged, const SaveMode& mode)
{
    if (!mapchanged)
        return false;
    if (mode.copy)
        return true;
    return Talk.ask(270, "Do you want to rebuild the NODES, SEGS, SSECTORS, REJECT and BLOCKMAP?",
                    "WARNING: You won't be able to use your level if you don't do this...") != 0;
}

// Copied derived lumps must fit the level as it is saved: without a change of
// geometry the old VERTEXES goes with them; after one (the user declined the
// rebuild) the vertices in memory do. Lumps that do not fit (missing, empty,
// damaged, or left from another state of the level) are rebuilt without asking.
static void DecideDerivedLumps(DerivedData* derived, const SaveMode& mode)
{
    bool fit = OldDerivedLumpsFit(MadeMapChanges ? 0 : 1) != 0;
    derived->newnodes = !fit || AskRebuild(MadeMapChanges, mode);
    derived->writevertexes = MadeMapChanges || derived->newnodes;
}

// Frees what BuildDerivedLumps made, for a save that writes nothing.
static void ForgetDerivedLumps(DerivedData* derived)
{
    if (derived->newnodes)
        ForgetNodeBuild();
    FreeFarMemory(derived->reject);
    derived->reject = nullptr;
    FreeFarMemory(derived->blockmap.words);
    derived->blockmap.words = nullptr;
}

// Builds what is rebuilt; false when the level is refused (the reason in
// SaveRefusal), with nothing of the build kept. A grid that no BLOCKMAP fits is
// known from the map bounds alone, so it is refused before the node build.
static bool BuildDerivedLumps(DerivedData* derived)
{
    if (!derived->newnodes)
        return true;
    if (!BlockMapGridFits()) {
        SaveRefusal = BlockMapRefusal;
        return false;
    }
    if (!BuildNodes())
        return false;
    BuildReject(derived);
    if (BuildBlockMapLump(derived))
        return true;
    ForgetDerivedLumps(derived);
    return false;
}

// Everything after THINGS.
static void WriteLevelLumps(SaveFile* out, DerivedData* derived)
{
    WriteLineDefs(out);
    WriteSideDefs(out);
    const bool extended = derived->newnodes && NeedsExtendedNodes();
    if (derived->writevertexes)
        WriteVertexes(out, extended ? LevelVertexes : NumVertexes);
    else
        CopyOldLump(out, LUMP_VERTEXES);
    ObjectsNeeded(0);
    SavedNodes = {};
    if (derived->newnodes)
        SavedNodes = {BuildVertexCount(), NumSegs, NumSSectors, Nodes != nullptr ? NumSSectors - 1 : 0, extended};
    if (extended) {
        WriteExtendedNodes(out);
    } else if (derived->newnodes) {
        WriteSegs(out);
        WriteSSectors(out);
        WriteNodes(out);
    } else {
        CopyOldLump(out, LUMP_SEGS);
        CopyOldLump(out, LUMP_SSECTORS);
        CopyOldLump(out, LUMP_NODES);
    }
    WriteSectors(out);
    if (derived->newnodes) {
        WriteReject(out, derived);
        WriteBlockMap(out, derived);
    } else {
        CopyOldLump(out, LUMP_REJECT);
        CopyOldLump(out, LUMP_BLOCKMAP);
    }
}

static char LevelRefusal[160];

// Why linedef n cannot be saved (a vertex missing, longer along x or y than a
// partition line can be), or none.
static const char* LineDefRefusal(int16_t n)
{
    const LineDef& ld = LineDefs[n];
    if (ld.start < 0 || ld.start >= NumVertexes || ld.end < 0 || ld.end >= NumVertexes) {
        std::snprintf(LevelRefusal, sizeof LevelRefusal,
                      "LineDef #%d refers to a vertex that does not exist (%d, %d). Not saved.", n, ld.start, ld.end);
        return LevelRefusal;
    }
    int32_t dx = Vertexes[ld.end].x - Vertexes[ld.start].x;
    int32_t dy = Vertexes[ld.end].y - Vertexes[ld.start].y;
    bool widex = dx > 32767 || dx < -32767;
    if (!widex && dy <= 32767 && dy >= -32767)
        return nullptr;
    std::snprintf(LevelRefusal, sizeof LevelRefusal,
                  "LineDef #%d spans more than 32767 units along %s: the game's nodes cannot hold it. Not saved.", n,
                  widex ? "x" : "y");
    return LevelRefusal;
}

const char* LineDefSpanRefusal()
{
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_VERTEX, 0);
    for (int16_t n = 0; n < NumLineDefs; n++)
        if (const char* refusal = LineDefRefusal(n); refusal != nullptr)
            return refusal;
    return nullptr;
}

// Whether linedef n gives a seg: it has a side and a length.
static bool GivesSegs(int16_t n)
{
    const LineDef& ld = LineDefs[n];
    const Vertex& s = Vertexes[ld.start];
    const Vertex& e = Vertexes[ld.end];
    return (ld.sidedef1 >= 0 || ld.sidedef2 >= 0) && (s.x != e.x || s.y != e.y);
}

// What the game's formats cannot hold at all: a level without linedefs (or
// without a side with a length to build segs from), a linedef that
// LineDefRefusal names.
static bool LevelFitsTheFormats()
{
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_VERTEX, 0);
    if (NumLineDefs == 0) {
        SaveRefusal = "The level has no LineDefs: there is nothing to build its nodes from. Not saved.";
        return false;
    }
    bool sided = false;
    for (int16_t n = 0; n < NumLineDefs; n++) {
        SaveRefusal = LineDefRefusal(n);
        if (SaveRefusal != nullptr)
            return false;
        sided = sided || GivesSegs(n);
    }
    if (!sided)
        SaveRefusal = "The level has no LineDef with a SideDef and a length: there is nothing to build its nodes "
                      "from. Not saved.";
    return sided;
}

static void RefuseSave()
{
    Beep();
    LogMessage(": %s\n", SaveRefusal);
    Talk.refused(SaveRefusal);
}

static void SaySaving(const char* outfile)
{
    char line[SavePathSize + 24];
    snprintf(line, sizeof line, "Saving data to \"%s\"...", outfile);
    Talk.say(line);
}

// Writes the file and puts it in place as `target`; false (the refusal shown)
// when the level was refused. *newnodes tells whether the derived lumps were rebuilt.
static Bool WriteLevelFile(const char* outfile, const SaveMode& mode, SaveTarget* target, bool* newnodes)
{
    SaveRefusal = nullptr;
    if (!LevelFitsTheFormats()) {
        RefuseSave();
        return 0;
    }
    SaySaving(outfile);
    LogMessage(": Saving data to \"%s\"...\n", outfile);
    int16_t oldvertexes = NumVertexes;
    LevelVertexes = NumVertexes;
    SetBoundsFromVertexes();
    DerivedData derived = {};
    DecideDerivedLumps(&derived, mode);
    if (!BuildDerivedLumps(&derived)) {
        ForgetNodeBuildAndSplits(oldvertexes);
        LevelVertexes = -1;
        ObjectsNeeded(0);
        RefuseSave();
        return 0;
    }
    SaveFile out = {OpenSaveTarget(outfile, target), 0, {}, {}, 0, 0};
    if (out.file == nullptr) {
        ForgetDerivedLumps(&derived);
        ForgetNodeBuildAndSplits(oldvertexes);
        LevelVertexes = -1;
        ObjectsNeeded(0);
        RefuseSave();
        return 0;
    }
    SetPartialFile(target->temp);
    WriteHeader(&out);
    WriteThings(&out, mode);
    WriteLevelLumps(&out, &derived);
    WriteComplvl(&out);
    WriteDirectory(&out);
    // Flushed and on the disk before it may take the old file's place (a
    // failed flush is found when the file is closed).
    bool complete = PatchDirectoryOffset(&out) && std::ferror(out.file) == 0 && (!SaveWaitsForDisk || SyncFile(out.file));
    if (std::fclose(out.file) != 0 || !complete) {
        // A full disk or a size limit: the old file is untouched, the level kept.
        snprintf(WriteRefusal, sizeof WriteRefusal, "Error writing to file \"%s\"", outfile);
        SaveRefusal = WriteRefusal;
        complete = false;
    }
    SetPartialFile(nullptr);
    ForgetNodeBuildAndSplits(oldvertexes);
    LevelVertexes = -1;
    ObjectsNeeded(0);
    if (!complete)
        DropSaveTarget(target);
    if (!complete || !PutSaveTargetInPlace(target)) {
        RefuseSave();
        return 0;
    }
    *newnodes = derived.newnodes;
    return 1;
}

// The map bounds, which saving sets from the vertices.
struct MapBounds {
    int16_t minx, maxx, miny, maxy;
};

static Bool SaveLevel(const char* outfile, const SaveMode& mode)
{
    const MapBounds bounds = {MapMinX, MapMaxX, MapMinY, MapMaxY};
    // The vertices of the node build's splits mark the level changed; they are
    // dropped again, so a refused save and the game's copy leave the flags as they were.
    const Bool changes = MadeChanges, mapchanges = MadeMapChanges;
    SaveTarget target;
    bool newnodes = false;
    const Bool saved = WriteLevelFile(outfile, mode, &target, &newnodes);
    if (mode.copy || !saved) {
        MadeChanges = changes;
        MadeMapChanges = mapchanges;
    }
    if (mode.copy) {
        MapMinX = bounds.minx;
        MapMaxX = bounds.maxx;
        MapMinY = bounds.miny;
        MapMaxY = bounds.maxy;
        return saved;
    }
    if (!saved)
        return 0;
    MadeChanges = 0;
    if (newnodes)
        MadeMapChanges = 0;
    OpenPatchWad(target.path);
    CloseUnusedWadFiles();
    return 1;
}

Bool SaveLevelData(const char* outfile)
{
    return SaveLevel(outfile, SaveMode{false, -1, {}});
}

Bool SaveLevelCopy(const char* outfile, int16_t startthing, const Thing* start)
{
    SaveMode mode{true, start != nullptr ? startthing : static_cast<int16_t>(-1), {}};
    if (start != nullptr)
        mode.start = *start;
    return SaveLevel(outfile, mode);
}

// ---------------------------------------------------------------------------
// The recovery file: the level as it is in memory, without its derived lumps.
// It must always open again, so every reference is checked as loading checks
// it: a linedef naming a vertex that is not written (one whose vertices are
// still being chosen, on a level without any) is left out, and so is a
// sidedef naming a sector that does not exist; a linedef's side that is not
// written becomes "no sidedef".

static void WriteEmptyLump(SaveFile* out, LumpIndex lump)
{
    BeginLump(out, lump);
    EndLump(out, lump);
}

static bool SideDefRecoverable(int16_t n)
{
    return SideDefs[n].sector >= 0 && SideDefs[n].sector < NumSectors;
}

// The sidedefs' numbers in the recovery file (-1 for one left out), from
// GetMemory; null when every sidedef keeps its own number, as it nearly always does.
static int16_t* RecoveredSideDefNumbers()
{
    ObjectsNeeded(OBJTYPE_SIDEDEF, 0);
    int16_t n = 0;
    while (n < NumSideDefs && SideDefRecoverable(n))
        n++;
    if (n == NumSideDefs)
        return nullptr;
    auto* numbers = static_cast<int16_t*>(GetMemory(static_cast<uint32_t>(NumSideDefs) * sizeof(int16_t)));
    int16_t next = 0;
    for (n = 0; n < NumSideDefs; n++)
        numbers[n] = SideDefRecoverable(n) ? next++ : static_cast<int16_t>(-1);
    return numbers;
}

static int16_t RecoveredSideDef(int16_t sidedef, const int16_t* numbers)
{
    if (sidedef < 0 || sidedef >= NumSideDefs)
        return -1;
    return numbers != nullptr ? numbers[sidedef] : sidedef;
}

static void WriteRecoveredLineDefs(SaveFile* out, int16_t vertexes, const int16_t* numbers)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    BeginLump(out, LUMP_LINEDEFS);
    for (int16_t n = 0; n < NumLineDefs; n++) {
        LineDef l = LineDefs[n];
        if (l.start < 0 || l.start >= vertexes || l.end < 0 || l.end >= vertexes)
            continue;
        l.sidedef1 = RecoveredSideDef(l.sidedef1, numbers);
        l.sidedef2 = RecoveredSideDef(l.sidedef2, numbers);
        WriteRecord(out, *LevelArrayOf(OBJTYPE_LINEDEF), &l);
    }
    EndLump(out, LUMP_LINEDEFS);
}

static void WriteRecoveredSideDefs(SaveFile* out, const int16_t* numbers)
{
    ObjectsNeeded(OBJTYPE_SIDEDEF, 0);
    BeginLump(out, LUMP_SIDEDEFS);
    for (int16_t n = 0; n < NumSideDefs; n++)
        if (numbers == nullptr || numbers[n] >= 0)
            WriteRecord(out, *LevelArrayOf(OBJTYPE_SIDEDEF), &SideDefs[n]);
    EndLump(out, LUMP_SIDEDEFS);
}

static void WriteRecoveryLumps(SaveFile* out)
{
    const int16_t vertexes = LevelVertexes >= 0 && LevelVertexes < NumVertexes ? LevelVertexes : NumVertexes;
    int16_t* numbers = RecoveredSideDefNumbers();
    WriteHeader(out);
    WriteThings(out, SaveMode{false, -1, {}});
    WriteRecoveredLineDefs(out, vertexes, numbers);
    WriteRecoveredSideDefs(out, numbers);
    FreeMemory(numbers);
    WriteVertexes(out, vertexes);
    WriteEmptyLump(out, LUMP_SEGS);
    WriteEmptyLump(out, LUMP_SSECTORS);
    WriteEmptyLump(out, LUMP_NODES);
    WriteSectors(out);
    WriteEmptyLump(out, LUMP_REJECT);
    WriteEmptyLump(out, LUMP_BLOCKMAP);
    WriteComplvl(out);  // so the recovered level has its target again
    WriteDirectory(out);
    ObjectsNeeded(0);
}

Bool SaveRecoveryData(const char* path, char* reason, size_t size)
{
    char temp[SavePathSize];
    SaveFile out = {CreateFileBeside(path, "{KRO}", temp, sizeof temp), 0, {}, {}, 0, 0};
    if (out.file == nullptr) {
        snprintf(reason, size, "%s", FileErrorText());
        return 0;
    }
    SetPartialFile(temp);
    WriteRecoveryLumps(&out);
    const char* failure = nullptr;
    if (!PatchDirectoryOffset(&out) || std::ferror(out.file) != 0)
        failure = std::strerror(errno);  // the failed write's reason
    else if (!SyncFile(out.file))
        failure = FileErrorText();
    if (std::fclose(out.file) != 0 && failure == nullptr)
        failure = "error writing to the file";
    if (failure == nullptr && !RenameFile(temp, path))
        failure = "the file could not be put in place";
    if (failure != nullptr) {
        snprintf(reason, size, "%s", failure);
        RemoveFile(temp);
    }
    SetPartialFile(nullptr);
    return failure == nullptr ? 1 : 0;
}
