// The clipboard: gathering copied objects with their references renumbered,
// writing and reading them as a patch WAD holding level MAP01, and pasting
// them into the level in memory.
#include "clipboard.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "memory.h"
#include "platform/files.h"
#include "swapmem.h"
#include "talk.h"

// Returns 0 when the user's folder cannot be had and also when the path does not fit in size
// bytes, so a truncated path is never reported as a success.
Bool ClipboardPath(char* out, size_t size)
{
    char folder[ClipTextSize];
    if (!UserFolder("XDG_STATE_HOME", ".local/state", "kro", folder, sizeof folder))
        return 0;
    const int n = snprintf(out, size, "%s/clipboard.wad", folder);
    return n > 0 && static_cast<size_t>(n) < size;
}

// ---------------------------------------------------------------------------
// Gathering.

namespace {

// Old numbers to clipboard numbers, -1 for not taken.
struct Renumbering {
    // Has one slot per object in the level, holding the number its copy has in the clipboard.
    std::vector<int16_t> to;
    explicit Renumbering(int16_t count) : to(static_cast<size_t>(std::max<int16_t>(count, 0)), -1) {}
    // Also false for a number outside the level, so callers must check the range themselves before
    // they store into to.
    bool Has(int16_t n) const { return n >= 0 && static_cast<size_t>(n) < to.size() && to[n] >= 0; }
};

struct Gathering {
    ClipObjects* clip;
    Renumbering vertex, sidedef, sector;
    // Must be filled before the first TakeSide, which indexes it by sector number.
    std::vector<bool> sectorwanted;  // the sectors whose sides are taken
};

}  // namespace

// Turns the selection list into one flag per object. Gathering can then run in level order
// whatever order the objects were picked in, and an object listed twice is copied once. Numbers at
// or past count are skipped; negative ones must not occur in the list.
static std::vector<bool> Marks(SelPtr obj, int16_t count)
{
    std::vector<bool> marked(static_cast<size_t>(std::max<int16_t>(count, 0)), false);
    for (SelPtr cur = obj; cur != nullptr; cur = cur->next)
        if (cur->objnum < count)
            marked[cur->objnum] = true;
    return marked;
}

static void GatherThings(SelPtr obj, ClipObjects* clip)
{
    ObjectsNeeded(OBJTYPE_THING, 0);
    const std::vector<bool> marked = Marks(obj, NumThings);
    for (int16_t n = 0; n < NumThings; n++)
        if (marked[n])
            clip->things.push_back(Things[n]);
}

// Copies the vertex the first time it is asked for and afterwards returns the same number, so
// linedefs that share a vertex in the level still share it in the clipboard. Asked for 7, 3 and 7
// in turn on an empty clipboard, it returns 0, 1 and 0. The number v must be valid, since Vertexes
// is indexed without a check.
static int16_t TakeVertex(Gathering* g, int16_t v)
{
    if (!g->vertex.Has(v)) {
        g->vertex.to[v] = static_cast<int16_t>(g->clip->vertexes.size());
        g->clip->vertexes.push_back(Vertexes[v]);
    }
    return g->vertex.to[v];
}

// Works as TakeVertex does. It is reached through TakeSide alone, so a selected sector that no
// taken sidedef faces does not get into the clipboard.
static int16_t TakeSector(Gathering* g, int16_t s)
{
    if (!g->sector.Has(s)) {
        g->sector.to[s] = static_cast<int16_t>(g->clip->sectors.size());
        g->clip->sectors.push_back(Sectors[s]);
    }
    return g->sector.to[s];
}

// The sidedef's number in the clipboard, -1 when it is left out (none, or
// facing a sector that is not taken).
static int16_t TakeSide(Gathering* g, int16_t sd)
{
    if (sd < 0 || sd >= NumSideDefs)
        return -1;
    const int16_t s = SideDefs[sd].sector;
    // The sector number is range-checked before it indexes sectorwanted, so a sidedef with a bad
    // sector reference is left out like one whose sector is not wanted.
    if (s < 0 || s >= NumSectors || !g->sectorwanted[s])
        return -1;
    if (!g->sidedef.Has(sd)) {
        // The sector reference is changed in a copy, so the level's own sidedef keeps its number.
        SideDef copy = SideDefs[sd];
        copy.sector = TakeSector(g, s);
        g->sidedef.to[sd] = static_cast<int16_t>(g->clip->sidedefs.size());
        g->clip->sidedefs.push_back(copy);
    }
    return g->sidedef.to[sd];
}

static bool NoTexture(const char name[8])
{
    // The terminator is tested too, so a longer name that merely starts with a dash still counts
    // as a texture.
    return name[0] == '-' && (name[1] == '\0');
}

// A linedef that lost one of its two sides: one-sided and impassable, its
// remaining side first, with a middle texture.
static void MakeOneSided(Gathering* g, LineDef* ld, int16_t side)
{
    // When the first side is the lost one, the remaining side lies on the other side of the line.
    // Swapping the ends reverses the line's direction, so that side becomes the first and still
    // faces the same sector. This test has to come before sidedef1 is overwritten.
    if (ld->sidedef1 < 0)
        std::swap(ld->start, ld->end);
    ld->sidedef1 = side;
    ld->sidedef2 = -1;
    // Clears the two-sided bit (4) and sets the impassable bit (1), leaving the others alone:
    // flags of 20 become 17.
    ld->flags = static_cast<int16_t>((ld->flags & ~4) | 1);
    // Refers to the clipboard's copy, so the textures in the level stay as they are.
    SideDef& sd = g->clip->sidedefs[side];
    if (!NoTexture(sd.tex3))
        return;
    // A middle texture already there is kept. Otherwise tex2 is used, then tex1, and the default
    // wall texture only when all three are empty.
    if (!NoTexture(sd.tex2))
        std::memcpy(sd.tex3, sd.tex2, 8);
    else if (!NoTexture(sd.tex1))
        std::memcpy(sd.tex3, sd.tex1, 8);
    else
        StoreTextureName(sd.tex3, DefaultWallTexture);
}

static void TakeLineDef(Gathering* g, int16_t n)
{
    LineDef ld = LineDefs[n];
    // Noted before the sides are renumbered, because a -1 afterwards could mean either a side that
    // was dropped or one that never existed.
    const Bool twosided = ld.sidedef1 >= 0 && ld.sidedef2 >= 0;
    ld.sidedef1 = TakeSide(g, LineDefs[n].sidedef1);
    ld.sidedef2 = TakeSide(g, LineDefs[n].sidedef2);
    // True when exactly one side of a two-sided line was dropped. The dropped side is -1, so the
    // larger number is the survivor: -1 and 5 give 5. A line that lost both sides keeps -1 for
    // both.
    if (twosided && (ld.sidedef1 < 0) != (ld.sidedef2 < 0))
        MakeOneSided(g, &ld, std::max(ld.sidedef1, ld.sidedef2));
    ld.start = TakeVertex(g, ld.start);
    ld.end = TakeVertex(g, ld.end);
    g->clip->linedefs.push_back(ld);
}

static bool ValidVertex(int16_t v)
{
    return v >= 0 && v < NumVertexes;
}

// Gives -1 for a missing side, but a sidedef's stored sector number comes back unchecked, so
// callers still test it against NumSectors.
static int16_t SectorOfSide(int16_t sd)
{
    return sd >= 0 && sd < NumSideDefs ? SideDefs[sd].sector : -1;
}

static bool FacesMarked(const std::vector<bool>& marked, int16_t sd)
{
    const int16_t s = SectorOfSide(sd);
    return s >= 0 && s < NumSectors && marked[s];
}

// Which linedefs the listed objects of the mode make up.
static std::vector<bool> WantedLineDefs(int objtype, SelPtr obj)
{
    std::vector<bool> wanted(static_cast<size_t>(NumLineDefs), false);
    if (objtype == OBJTYPE_LINEDEF)
        return Marks(obj, NumLineDefs);
    // Linedef mode has returned by now, so the marks are for vertices or sectors.
    const std::vector<bool> marked = Marks(obj, objtype == OBJTYPE_VERTEX ? NumVertexes : NumSectors);
    for (int16_t n = 0; n < NumLineDefs; n++) {
        const LineDef& ld = LineDefs[n];
        // In vertex mode a linedef comes along only when both its ends are selected. In sector
        // mode one side facing a selected sector is enough, and TakeLineDef later drops a side
        // facing an unselected one.
        if (objtype == OBJTYPE_VERTEX)
            wanted[n] = ValidVertex(ld.start) && ValidVertex(ld.end) && marked[ld.start] && marked[ld.end];
        else
            wanted[n] = FacesMarked(marked, ld.sidedef1) || FacesMarked(marked, ld.sidedef2);
    }
    return wanted;
}

// The sectors whose sides come along: the listed ones in Sectors mode, else
// every sector a side of a wanted linedef faces.
static std::vector<bool> WantedSectors(int objtype, SelPtr obj, const std::vector<bool>& lines)
{
    // Using only the listed sectors is what makes the border lines of a copied sector one-sided.
    // In the other modes both neighbours count as wanted, so a two-sided line with valid
    // references stays two-sided.
    if (objtype == OBJTYPE_SECTOR)
        return Marks(obj, NumSectors);
    std::vector<bool> wanted(static_cast<size_t>(NumSectors), false);
    for (int16_t n = 0; n < NumLineDefs; n++) {
        if (!lines[n])
            continue;
        for (const int16_t sd : {LineDefs[n].sidedef1, LineDefs[n].sidedef2}) {
            const int16_t s = SectorOfSide(sd);
            if (s >= 0 && s < NumSectors)
                wanted[s] = true;
        }
    }
    return wanted;
}

static void GatherGeometry(int objtype, SelPtr obj, ClipObjects* clip)
{
    // Lives until the function returns, because the helpers below read all four arrays side by
    // side.
    LevelArraysPinned pin{OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, OBJTYPE_VERTEX, OBJTYPE_SECTOR};
    Gathering g{clip, Renumbering{NumVertexes}, Renumbering{NumSideDefs}, Renumbering{NumSectors}, {}};
    // The order matters: the wanted sectors are derived from the wanted lines, and both must be
    // known before TakeLineDef starts to copy.
    const std::vector<bool> lines = WantedLineDefs(objtype, obj);
    g.sectorwanted = WantedSectors(objtype, obj, lines);
    // A line with an invalid end is passed over here because TakeVertex does not check its number.
    for (int16_t n = 0; n < NumLineDefs; n++)
        if (lines[n] && ValidVertex(LineDefs[n].start) && ValidVertex(LineDefs[n].end))
            TakeLineDef(&g, n);
    // Adds the selected vertices that no taken linedef uses. Those already copied with a line are
    // found by TakeVertex and not added again.
    if (objtype == OBJTYPE_VERTEX)
        for (SelPtr cur = obj; cur != nullptr; cur = cur->next)
            if (ValidVertex(cur->objnum))
                TakeVertex(&g, cur->objnum);
}

void GatherClipObjects(int objtype, SelPtr obj, ClipObjects* clip)
{
    *clip = ClipObjects{};
    // For a type that matches neither branch the clipboard is left empty.
    if (objtype == OBJTYPE_THING)
        GatherThings(obj, clip);
    else if (objtype == OBJTYPE_LINEDEF || objtype == OBJTYPE_VERTEX || objtype == OBJTYPE_SECTOR)
        GatherGeometry(objtype, obj, clip);
}

// ---------------------------------------------------------------------------
// The file.

static constexpr char MarkerName[] = "MAP01";
// The marker entry comes first, so the entry of a lump is always its lump number plus one.
static constexpr int32_t EntryCount = 1 + LevelLumpCount;

// Writes the low byte first whatever the byte order of the machine: 300 becomes the bytes 44, 1,
// 0, 0. The vector must already reach at least four bytes past at.
static void PutWord32(std::vector<uint8_t>* out, size_t at, int32_t value)
{
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; i++)
        (*out)[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

static int32_t Word32At(const std::vector<uint8_t>& in, size_t at)
{
    // Put together unsigned, so shifting into the top bit is well defined. Four bytes of 255 come
    // back as -1, which LayoutFault then refuses as a count or offset.
    uint32_t v = 0;
    for (int i = 0; i < 4; i++)
        v |= static_cast<uint32_t>(in[at + i]) << (8 * i);
    return static_cast<int32_t>(v);
}

// The lump of each level array in the clipboard, as records of that array.
template <typename T>
static const void* RecordsOf(const std::vector<T>& list, size_t* count)
{
    *count = list.size();
    return list.data();
}

static const void* ClipRecords(const ClipObjects& clip, int objtype, size_t* count)
{
    switch (objtype) {
    case OBJTYPE_THING: return RecordsOf(clip.things, count);
    case OBJTYPE_LINEDEF: return RecordsOf(clip.linedefs, count);
    case OBJTYPE_SIDEDEF: return RecordsOf(clip.sidedefs, count);
    case OBJTYPE_VERTEX: return RecordsOf(clip.vertexes, count);
    default: return RecordsOf(clip.sectors, count);
    }
}

// The lump's bytes, empty for the derived lumps.
static std::vector<uint8_t> LumpBytes(const ClipObjects& clip, int16_t lump)
{
    std::vector<uint8_t> bytes;
    // A lump that no level array claims falls through the loop and stays empty, yet it still gets
    // a directory entry.
    for (const LevelArray& a : LevelArrays) {
        if (a.lump != lump)
            continue;
        size_t count = 0;
        const auto* records = static_cast<const uint8_t*>(ClipRecords(clip, a.objtype, &count));
        bytes.resize(count * a.recsize);
        // The same recsize steps through the records in memory and the bytes in the file, so each
        // record type must have exactly that size in memory.
        for (size_t i = 0; i < count; i++)
            EncodeRecord(a, records + i * a.recsize, &bytes[i * a.recsize]);
    }
    return bytes;
}

// Fills one 16-byte directory entry: offset, size, then the name padded with zeros. A name of
// eight characters fills its field and has no terminator.
static void PutEntry(std::vector<uint8_t>* out, size_t at, int32_t offset, int32_t size, const char* name)
{
    PutWord32(out, at, offset);
    PutWord32(out, at + 4, size);
    std::memset(&(*out)[at + 8], 0, 8);
    std::memcpy(&(*out)[at + 8], name, std::min<size_t>(std::strlen(name), 8));
}

static std::vector<uint8_t> ClipFileBytes(const ClipObjects& clip)
{
    // The 12-byte header is written with its count and directory offset still zero. They are
    // filled in at the end, since the directory's place is known only after all the lumps are in.
    std::vector<uint8_t> out(12, 0);
    std::memcpy(out.data(), "PWAD", 4);
    int32_t offsets[EntryCount] = {12};
    int32_t sizes[EntryCount] = {0};
    for (int16_t lump = 0; lump < LevelLumpCount; lump++) {
        const std::vector<uint8_t> bytes = LumpBytes(clip, lump);
        offsets[lump + 1] = static_cast<int32_t>(out.size());
        sizes[lump + 1] = static_cast<int32_t>(bytes.size());
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    const size_t dir = out.size();
    // The space is made before PutEntry writes into it. With 100 bytes of lumps, the directory
    // starts at 112 and the first lump's entry, after the marker, at 128.
    out.resize(dir + 16 * EntryCount);
    PutEntry(&out, dir, offsets[0], 0, MarkerName);
    for (int16_t lump = 0; lump < LevelLumpCount; lump++)
        PutEntry(&out, dir + 16 * (lump + 1), offsets[lump + 1], sizes[lump + 1], LevelLumpName[lump]);
    PutWord32(&out, 4, EntryCount);
    PutWord32(&out, 8, static_cast<int32_t>(dir));
    return out;
}

static Bool Fail(char* why, size_t size, const char* text, const char* detail)
{
    snprintf(why, size, "%s%s", text, detail);
    return 0;
}

// Returns 1 at once when the path has no folder part or lies directly in the root, where there is
// nothing to create.
static Bool MakeFolderOf(const char* path, char* why, size_t size)
{
    std::string folder = path;
    const size_t slash = folder.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return 1;
    folder.resize(slash);
    if (MakeDirectories(folder.c_str()))
        return 1;
    snprintf(why, size, "Cannot create the folder %s (%s)", folder.c_str(), FileErrorText());
    return 0;
}

Bool WriteClipFile(const char* path, const ClipObjects& clip, char* why, size_t size)
{
    if (!MakeFolderOf(path, why, size))
        return 0;
    const std::vector<uint8_t> bytes = ClipFileBytes(clip);
    char temp[ClipTextSize];
    // The new contents go to a temporary file beside the target and are renamed over it only when
    // complete, so a failed write leaves the previous clipboard in place.
    FILE* file = CreateFileBeside(path, "{KRO}", temp, sizeof temp);
    if (file == nullptr)
        return Fail(why, size, "Cannot write beside ", path);
    const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && SyncFile(file);
    // Closed whether or not the write succeeded, and checked as well, because buffered data can
    // still fail to reach the disk at this point.
    const bool closed = fclose(file) == 0;
    if (written && closed && RenameFile(temp, path))
        return 1;
    RemoveFile(temp);
    snprintf(why, size, "Cannot write %s (%s)", path, FileErrorText());
    return 0;
}

// Reading.

static Bool ReadWholeFile(const char* path, std::vector<uint8_t>* bytes)
{
    FILE* file = OpenFile(path, "rb");
    if (file == nullptr)
        return 0;
    const long length = FileLength(file);
    // A negative length counts as a failure. An empty file reads successfully and is turned down
    // later by LayoutFault for having no header.
    bool read = length >= 0;
    if (read) {
        bytes->resize(static_cast<size_t>(length));
        read = fread(bytes->data(), 1, bytes->size(), file) == bytes->size();
    }
    fclose(file);
    return read;
}

// Offset and size are 64 bits wide so that their sum cannot overflow, and the ninth byte of the
// name keeps an eight-character name terminated for strcmp.
struct Entry {
    int64_t offset, size;
    char name[9];
};

static Entry EntryAt(const std::vector<uint8_t>& in, size_t at)
{
    Entry e{Word32At(in, at), Word32At(in, at + 4), {}};
    std::memcpy(e.name, &in[at + 8], 8);
    return e;
}

// The reason the bytes are no patch WAD holding one level first, or null.
static const char* LayoutFault(const std::vector<uint8_t>& in, Entry entries[EntryCount])
{
    if (in.size() < 12 || std::memcmp(in.data(), "PWAD", 4) != 0)
        return "it is not a patch WAD";
    const int64_t count = Word32At(in, 4);
    const int64_t dir = Word32At(in, 8);
    // Checked before any entry is read. The sum is done in 64 bits because a large count times 16
    // would overflow 32 bits, and a directory may not start inside the 12-byte header.
    if (count < 0 || dir < 12 || dir + 16 * count > static_cast<int64_t>(in.size()))
        return "its directory is damaged";
    // More entries than needed are accepted, and those after the first level are ignored.
    if (count < EntryCount)
        return "it does not begin with level MAP01 and its lumps";
    for (int32_t i = 0; i < EntryCount; i++) {
        entries[i] = EntryAt(in, static_cast<size_t>(dir + 16 * i));
        const Entry& e = entries[i];
        if (e.offset < 0 || e.size < 0 || e.offset + e.size > static_cast<int64_t>(in.size()))
            return "an entry runs past the end of the file";
        // The marker and the lumps must stand in exactly this order, because ReadClipFile finds
        // each lump by its position and not by its name.
        if (i == 0 ? std::strcmp(e.name, MarkerName) != 0 : std::strcmp(e.name, LevelLumpName[i - 1]) != 0)
            return "it does not begin with level MAP01 and its lumps";
    }
    return nullptr;
}

template <typename T>
static const char* DecodeLump(const std::vector<uint8_t>& in, const Entry& e, const LevelArray& a, std::vector<T>* list)
{
    // With a record of 4 bytes, for example, a lump of 10 bytes is refused for the 2 left over.
    if (e.size % a.recsize != 0)
        return "a level lump holds a partial record";
    // Object numbers and counts are int16_t, so a longer list could not be addressed.
    if (e.size / a.recsize > 32767)
        return "a level lump holds more than 32767 records";
    list->resize(static_cast<size_t>(e.size / a.recsize));
    // An empty lump never enters the loop, so its offset may equal the size of the file without
    // being used as an index.
    for (size_t i = 0; i < list->size(); i++)
        DecodeRecord(a, &in[static_cast<size_t>(e.offset) + i * a.recsize], &(*list)[i]);
    return nullptr;
}

static const char* DecodeArray(const std::vector<uint8_t>& in, const Entry& e, const LevelArray& a, ClipObjects* clip)
{
    switch (a.objtype) {
    case OBJTYPE_THING: return DecodeLump(in, e, a, &clip->things);
    case OBJTYPE_LINEDEF: return DecodeLump(in, e, a, &clip->linedefs);
    case OBJTYPE_SIDEDEF: return DecodeLump(in, e, a, &clip->sidedefs);
    case OBJTYPE_VERTEX: return DecodeLump(in, e, a, &clip->vertexes);
    default: return DecodeLump(in, e, a, &clip->sectors);
    }
}

static bool Within(int16_t n, size_t count)
{
    return n >= 0 && static_cast<size_t>(n) < count;
}

// The reason a reference of the objects points outside them, or null.
static const char* ReferenceFault(const ClipObjects& clip)
{
    for (const LineDef& ld : clip.linedefs) {
        if (!Within(ld.start, clip.vertexes.size()) || !Within(ld.end, clip.vertexes.size()))
            return "a linedef names a vertex that is not there";
        // Only -1 stands for no side; any other negative number is a fault. Pasting relies on
        // this, since Renumbered passes negative numbers through unchanged.
        if ((ld.sidedef1 != -1 && !Within(ld.sidedef1, clip.sidedefs.size())) ||
            (ld.sidedef2 != -1 && !Within(ld.sidedef2, clip.sidedefs.size())))
            return "a linedef names a sidedef that is not there";
    }
    for (const SideDef& sd : clip.sidedefs)
        if (!Within(sd.sector, clip.sectors.size()))
            return "a sidedef names a sector that is not there";
    return nullptr;
}

Bool ReadClipFile(const char* path, const char* kind, ClipObjects* clip, char* why, size_t size)
{
    *clip = ClipObjects{};
    std::vector<uint8_t> in;
    if (!ReadWholeFile(path, &in))
        return Fail(why, size, "It cannot be read", "");
    Entry entries[EntryCount];
    const char* fault = LayoutFault(in, entries);
    // The entries are filled in only when LayoutFault found nothing, so no array is decoded after
    // a fault. The first fault found is the one reported.
    for (const LevelArray& a : LevelArrays)
        if (fault == nullptr)
            fault = DecodeArray(in, entries[a.lump + 1], a, clip);
    if (fault == nullptr)
        fault = ReferenceFault(*clip);
    // Past this point the clipboard is emptied, so the caller never receives a partly decoded set
    // of objects.
    if (fault == nullptr)
        return 1;
    *clip = ClipObjects{};
    snprintf(why, size, "It is damaged or not a %s: %s", kind, fault);
    return 0;
}

// ---------------------------------------------------------------------------
// Pasting.

static bool RoomForClip(const ClipObjects& clip)
{
    // The counts are matched to LevelArrays by position, so they must stay in the same order as
    // that table.
    const size_t counts[] = {clip.things.size(), clip.linedefs.size(), clip.sidedefs.size(), clip.vertexes.size(),
                             clip.sectors.size()};
    for (int16_t i = 0; i < NumLevelArrays; i++)
        if (!RoomForObjects(LevelArrays[i].objtype, static_cast<int32_t>(counts[i])))
            return false;
    return true;
}

// Starts inside out, with each minimum at the top of the range and each maximum at the bottom, so
// the first point added sets all four edges.
struct Box {
    int32_t x0 = 32767, y0 = 32767, x1 = -32768, y1 = -32768;
    void Add(int32_t x, int32_t y)
    {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
};

static Box BoxOf(const ClipObjects& clip)
{
    Box box;
    for (const Thing& t : clip.things)
        box.Add(t.xpos, t.ypos);
    for (const Vertex& v : clip.vertexes)
        box.Add(v.x, v.y);
    return box;
}

static bool InRange(int32_t c)
{
    return c >= -32768 && c <= 32767;
}

// Returns the number the first added record gets, which is the old count: adding 3 records to 10
// returns 10 and leaves a count of 13. The array and count are references, so the level's own
// variables are updated. The block may move, so older pointers into it must not be used
// afterwards. The caller must have checked that the new count fits.
template <typename T>
static int16_t AppendRecords(T*& array, int16_t& count, const std::vector<T>& records)
{
    const int16_t first = count;
    if (records.empty())
        return first;
    const auto total = static_cast<uint32_t>(count + records.size()) * sizeof(T);
    // With a count of zero a new block is allocated instead of resizing an old one.
    array = static_cast<T*>(count == 0 ? GetFarMemory(total) : ResizeFarMemory(array, total));
    std::copy(records.begin(), records.end(), array + count);
    count = static_cast<int16_t>(count + records.size());
    return first;
}

// The cast loses nothing because PasteClipObjects has already checked the moved box against the
// int16_t range.
static int16_t Moved(int16_t c, int32_t d)
{
    return static_cast<int16_t>(c + d);
}

// A negative number means no side and must stay as it is: with first at 40, 2 becomes 42 but -1
// remains -1.
static int16_t Renumbered(int16_t n, int16_t first)
{
    return n < 0 ? n : static_cast<int16_t>(n + first);
}

// Takes the clipboard by value, so moving and renumbering change a private copy and the same
// clipboard can be pasted again.
static void AddClipObjects(ClipObjects clip, int32_t dx, int32_t dy, PastedObjects* first)
{
    for (Thing& t : clip.things) {
        t.xpos = Moved(t.xpos, dx);
        t.ypos = Moved(t.ypos, dy);
    }
    for (Vertex& v : clip.vertexes) {
        v.x = Moved(v.x, dx);
        v.y = Moved(v.y, dy);
        WidenMapBounds(v.x, v.y);
    }
    // Noted before anything is appended, because the clipboard's references are shifted by the
    // counts the level has now. The later appends start at these same numbers, so their results
    // are not needed.
    first->sector = NumSectors;
    first->sidedef = NumSideDefs;
    first->vertex = NumVertexes;
    for (SideDef& sd : clip.sidedefs)
        sd.sector = Renumbered(sd.sector, first->sector);
    for (LineDef& ld : clip.linedefs) {
        ld.start = Renumbered(ld.start, first->vertex);
        ld.end = Renumbered(ld.end, first->vertex);
        ld.sidedef1 = Renumbered(ld.sidedef1, first->sidedef);
        ld.sidedef2 = Renumbered(ld.sidedef2, first->sidedef);
    }
    // Each array is asked for immediately before it is extended, one after the other.
    ObjectsNeeded(OBJTYPE_THING, 0);
    first->thing = AppendRecords(Things, NumThings, clip.things);
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    first->linedef = AppendRecords(LineDefs, NumLineDefs, clip.linedefs);
    ObjectsNeeded(OBJTYPE_SIDEDEF, 0);
    AppendRecords(SideDefs, NumSideDefs, clip.sidedefs);
    ObjectsNeeded(OBJTYPE_VERTEX, 0);
    AppendRecords(Vertexes, NumVertexes, clip.vertexes);
    ObjectsNeeded(OBJTYPE_SECTOR, 0);
    AppendRecords(Sectors, NumSectors, clip.sectors);
}

// Makes every check before the first change, so a return of 0 leaves the level untouched.
Bool PasteClipObjects(const ClipObjects& clip, int32_t x, int32_t y, PastedObjects* first)
{
    if (!RoomForClip(clip))
        return 0;
    const Box box = BoxOf(clip);
    // Puts the centre of the objects' bounding box at x. A box from 0 to 128 pasted at 1000 moves
    // by 936 and then spans 936 to 1064.
    const int32_t dx = x - (box.x0 + box.x1) / 2;
    const int32_t dy = y - (box.y0 + box.y1) / 2;
    // Testing the box edges covers every object, as each point lies between them.
    if (!InRange(box.x0 + dx) || !InRange(box.x1 + dx) || !InRange(box.y0 + dy) || !InRange(box.y1 + dy)) {
        Beep();
        Talk.notify("The object would leave the map's coordinate range", nullptr);
        return 0;
    }
    AddClipObjects(clip, dx, dy, first);
    MadeChanges = 1;
    // Pasting things alone does not set this flag; it takes at least one new vertex.
    if (!clip.vertexes.empty())
        MadeMapChanges = 1;
    return 1;
}
