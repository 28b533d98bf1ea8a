// WAD files and the master directory merged from them, the low-level reading
// and writing routines, and the directory utilities (listings, dump, one-entry
// patch WADs, raw files, compound and main WADs).
#include "wads.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "memory.h"
#include "platform/console.h"
#include "platform/files.h"
#include "tempfiles.h"

WadPtr WadFileList = nullptr;
MDirPtr MasterDir = nullptr;

constexpr int32_t HeaderSize = 12;
constexpr int32_t EntrySize = 16;
constexpr int32_t CopyPiece = 32768;
constexpr int16_t LevelLumps = 10;  // the lumps behind a level marker

// ---------------------------------------------------------------------------
// Opening files

static int32_t LittleLong(const uint8_t* bytes)
{
    return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                                static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

static void PutLittleLong(uint8_t* bytes, int32_t value)
{
    auto v = static_cast<uint32_t>(value);
    for (int n = 0; n < 4; n++)
        bytes[n] = static_cast<uint8_t>(v >> (8 * n));
}

// The record of an already open patch of this name; the main WAD is never reused.
static WadPtr FindOpenPatch(const char* filename)
{
    if (WadFileList == nullptr)
        return nullptr;
    for (WadPtr wad = WadFileList->next; wad != nullptr; wad = wad->next)
        if (std::strcmp(wad->filename, filename) == 0)
            return wad;
    return nullptr;
}

static WadPtr NewWadRecord(const char* filename)
{
    auto* wad = static_cast<WadPtr>(GetMemory(sizeof(WadFileInfo)));
    // The record keeps its own copy of the name: callers may pass a buffer that
    // does not live as long as the file stays open.
    size_t len = std::strlen(filename);
    auto* copy = static_cast<char*>(GetMemory(static_cast<uint32_t>(len + 1)));
    std::memcpy(copy, filename, len + 1);
    wad->next = nullptr;
    wad->filename = copy;
    wad->fileinfo = nullptr;
    std::memset(wad->type, 0, sizeof(wad->type));
    wad->dirsize = 0;
    wad->dirstart = 0;
    wad->directory = nullptr;
    wad->complvl = -1;
    if (WadFileList == nullptr) {
        WadFileList = wad;
    } else {
        WadPtr last = WadFileList;
        while (last->next != nullptr)
            last = last->next;
        last->next = wad;
    }
    return wad;
}

static void ReleaseWadContents(WadPtr wad)
{
    if (wad->fileinfo != nullptr)
        std::fclose(wad->fileinfo);
    wad->fileinfo = nullptr;
    FreeFarMemory(wad->directory);
    wad->directory = nullptr;
    wad->dirsize = 0;
}

// Reads and checks the header: the type, and a directory that lies inside the file.
static void ReadWadHeader(WadPtr wad, int64_t length)
{
    uint8_t header[HeaderSize];
    if (length < HeaderSize || std::fread(header, 1, HeaderSize, wad->fileinfo) != HeaderSize)
        ProgError("\"%s\" is not a valid WAD file", wad->filename);
    std::memcpy(wad->type, header, 4);
    if (std::strncmp(wad->type, "IWAD", 4) != 0 && std::strncmp(wad->type, "PWAD", 4) != 0)
        ProgError("\"%s\" is not a valid WAD file", wad->filename);
    int32_t dirsize = LittleLong(header + 4);
    int32_t dirstart = LittleLong(header + 8);
    int64_t dirbytes = static_cast<int64_t>(dirsize) * EntrySize;
    if (dirsize < 0 || dirstart < 0 || dirbytes > INT32_MAX || dirstart + dirbytes > length)
        ProgError("error reading from \"%s\" (its directory of %ld entries at offset %ld lies outside the file)",
                  wad->filename, static_cast<long>(dirsize), static_cast<long>(dirstart));
    wad->dirsize = dirsize;
    wad->dirstart = dirstart;
}

// Converts the entries read as bytes into host order and checks that each one's
// data lies inside the file.
static void CheckDirectory(WadPtr wad, int64_t length)
{
    for (int32_t n = 0; n < wad->dirsize; n++) {
        Directory* entry = &wad->directory[n];
        auto* bytes = reinterpret_cast<uint8_t*>(entry);
        entry->start = LittleLong(bytes);
        entry->size = LittleLong(bytes + 4);
        bool outside = entry->size < 0 || entry->start < 0 ||
                       (entry->size > 0 && static_cast<int64_t>(entry->start) + entry->size > length);
        if (outside)
            ProgError("error reading from \"%s\" (entry %ld, \"%.8s\", lies outside the file)", wad->filename,
                      static_cast<long>(n), entry->name);
    }
}

WadPtr BasicWadOpen(const char* filename)
{
    WadPtr wad = FindOpenPatch(filename);
    if (wad != nullptr)
        ReleaseWadContents(wad);
    else
        wad = NewWadRecord(filename);
    wad->fileinfo = OpenFile(filename, "rb");
    if (wad->fileinfo == nullptr)
        ProgError("error opening \"%s\"", filename);
    int64_t length = FileLength(wad->fileinfo);
    ReadWadHeader(wad, length);
    int32_t dirsize = wad->dirsize;
    wad->dirsize = 0;  // no entries until they are read
    wad->directory = static_cast<DirPtr>(GetFarMemory(static_cast<uint32_t>(dirsize) * EntrySize));
    BasicWadSeek(wad, wad->dirstart);
    BasicWadRead(wad, wad->directory, dirsize * EntrySize);
    wad->dirsize = dirsize;
    CheckDirectory(wad, length);
    return wad;
}

// ---------------------------------------------------------------------------
// The master directory

static MDirPtr NewMasterEntry(WadPtr wad, const Directory* dir)
{
    auto* entry = static_cast<MDirPtr>(GetMemory(sizeof(MasterDirectory)));
    entry->next = nullptr;
    entry->wadfile = wad;
    entry->dir = *dir;
    return entry;
}

static MDirPtr LastMasterEntry()
{
    MDirPtr last = MasterDir;
    while (last != nullptr && last->next != nullptr)
        last = last->next;
    return last;
}

static void AppendMasterEntry(MDirPtr* last, MDirPtr entry)
{
    if (*last == nullptr)
        MasterDir = entry;
    else
        (*last)->next = entry;
    *last = entry;
}

void OpenMainWad(const char* filename)
{
    ConPrintf("\nLoading main WAD file: %s...\n", filename);
    WadPtr wad = BasicWadOpen(filename);
    if (std::strncmp(wad->type, "IWAD", 4) != 0)
        ProgError("\"%s\" is not the main WAD file", filename);
    MDirPtr last = LastMasterEntry();
    for (int32_t n = 0; n < wad->dirsize; n++)
        AppendMasterEntry(&last, NewMasterEntry(wad, &wad->directory[n]));
    if (FindMasterDir(MasterDir, "MAP01") == nullptr) {
        ConPrintf("\nDooM ][ WAD File not found!\n");
        std::exit(1);
    }
}

// The master entry a patch entry takes over, looked up from the start (or a new
// one appended); a replaced level marker makes the next lumps match by position.
static MDirPtr MergeByName(WadPtr wad, const Directory* dir, const char* entryname, MDirPtr* last,
                           int16_t* levelcounter)
{
    MDirPtr mdir = FindMasterDir(MasterDir, entryname);
    if (mdir == nullptr) {
        ConPrintf("   [Adding new entry %s]\n", entryname);
        mdir = NewMasterEntry(wad, dir);
        AppendMasterEntry(last, mdir);
    } else if (std::strncmp(entryname, "MAP", 3) == 0) {
        ConPrintf("   [Updating level %s]\n", entryname);
        *levelcounter = LevelLumps;
    } else {
        ConPrintf("   [Updating entry %s]\n", entryname);
    }
    return mdir;
}

int16_t LevelLumpIndex(const char name[8])
{
    for (int16_t n = 0; n < LevelLumpCount; n++)
        if (std::strncmp(name, LevelLumpName[n], 8) == 0)
            return n;
    return -1;
}

// A level the master directory lacks: an empty entry named MAP... that is
// followed by at least one level lump.
static bool IsNewLevel(WadPtr wad, int32_t n, const char* entryname)
{
    return wad->directory[n].size == 0 && std::strncmp(entryname, "MAP", 3) == 0 && n + 1 < wad->dirsize &&
           LevelLumpIndex(wad->directory[n + 1].name) >= 0 && FindMasterDir(MasterDir, entryname) == nullptr;
}

// Appends the new level's marker and its ten lumps in the game's order: each
// one from the run of level lumps after the marker, an empty entry where the
// run has none. Returns the index of the first patch entry after the run.
static int32_t AddNewLevel(WadPtr wad, int32_t n, const char* entryname, MDirPtr* last)
{
    ConPrintf("   [Adding new level %s]\n", entryname);
    AppendMasterEntry(last, NewMasterEntry(wad, &wad->directory[n]));
    const Directory* lumps[LevelLumpCount] = {};
    int32_t k = n + 1;
    for (; k < wad->dirsize; k++) {
        int16_t index = LevelLumpIndex(wad->directory[k].name);
        if (index < 0 || lumps[index] != nullptr)
            break;
        lumps[index] = &wad->directory[k];
    }
    for (int16_t i = 0; i < LevelLumpCount; i++) {
        Directory empty = {0, 0, {}};
        std::memcpy(empty.name, LevelLumpName[i], std::strlen(LevelLumpName[i]));
        AppendMasterEntry(last, NewMasterEntry(wad, lumps[i] != nullptr ? lumps[i] : &empty));
    }
    return k;
}

// The master entry that patch entry n, lump `index` of a replaced level, takes
// over: the master level's lump of that name next after `mdir`, or a new entry
// inserted there when the master level lacks it (a main WAD level without its
// node lumps, which saving rebuilds). A patch lump out of the game's order is
// not understood.
static MDirPtr NextLevelLump(WadPtr wad, int32_t n, int16_t index, MDirPtr mdir, MDirPtr* last)
{
    const char* name = wad->directory[n].name;
    if (std::strncmp(name, LevelLumpName[index], 8) != 0)
        return nullptr;
    MDirPtr next = mdir->next;
    if (next != nullptr && std::strncmp(next->dir.name, name, 8) == 0)
        return next;
    MDirPtr entry = NewMasterEntry(wad, &wad->directory[n]);
    entry->next = next;
    mdir->next = entry;
    if (*last == mdir)
        *last = entry;
    return entry;
}

static int32_t ReadText(WadPtr wad, const Directory* dir, char* text, size_t size)
{
    const int32_t length = dir->size < static_cast<int32_t>(size) ? dir->size : static_cast<int32_t>(size - 1);
    BasicWadSeek(wad, dir->start);
    BasicWadRead(wad, text, length);
    text[length] = '\0';
    return dir->size;
}

int32_t ReadComplvlText(WadPtr wad, char* text, size_t size)
{
    const Directory* found = nullptr;
    for (int32_t n = 0; n < wad->dirsize; n++)
        if (std::strncmp(wad->directory[n].name, "COMPLVL", 8) == 0)
            found = &wad->directory[n];
    text[0] = '\0';
    return found != nullptr ? ReadText(wad, found, text, size) : -1;
}

void ShownLumpText(const char* text, int32_t length, char* out, size_t size)
{
    constexpr int32_t Shown = 16;
    char shown[Shown + 4];
    int32_t n = 0;
    for (; n < length && n < Shown; n++) {
        const auto c = static_cast<uint8_t>(text[n]);
        shown[n] = c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    }
    shown[n] = '\0';
    std::snprintf(out, size, "%s%s", shown, length > Shown ? "..." : "");
}

// The COMPLVL lump of a patch WAD (the last one when it has several) sets the
// target of its levels; one naming no target is reported and left aside.
static void ReadComplvl(WadPtr wad)
{
    wad->complvl = -1;
    char text[32];
    const int32_t length = ReadComplvlText(wad, text, sizeof text);
    if (length < 0)
        return;
    GameTarget target = TARGET_VANILLA;
    if (length < static_cast<int32_t>(sizeof text) && ParseTarget(text, static_cast<size_t>(length), &target)) {
        wad->complvl = target;
        return;
    }
    char shown[24];
    ShownLumpText(text, length, shown, sizeof shown);
    ConPrintf("COMPLVL of %s says \"%s\"; the target stays %s.\n", wad->filename, shown, TargetName(OptionTarget));
    LogMessage(": COMPLVL of %s says \"%s\"; the target stays %s.\n", wad->filename, shown, TargetName(OptionTarget));
}

GameTarget TargetOfWad(WadPtr wad)
{
    return wad != nullptr && wad->complvl >= 0 ? static_cast<GameTarget>(wad->complvl) : OptionTarget;
}

GameTarget TargetOfLevel(MDirPtr marker)
{
    return TargetOfWad(marker != nullptr ? marker->wadfile : nullptr);
}

void OpenPatchWad(const char* filename)
{
    if (!Exists(filename)) {
        ConPrintf("Warning: patch WAD file \"%s\" doesn't exist.  Ignored.\n", filename);
        return;
    }
    ConPrintf("Loading patch WAD file: %s...\n", filename);
    WadPtr wad = BasicWadOpen(filename);
    if (std::strncmp(wad->type, "PWAD", 4) != 0)
        ProgError("\"%s\" is not a patch WAD file", filename);
    ReadComplvl(wad);
    MDirPtr last = LastMasterEntry();
    MDirPtr mdir = nullptr;
    int16_t levelcounter = 0;
    for (int32_t n = 0; n < wad->dirsize; n++) {
        char entryname[9];
        std::strncpy(entryname, wad->directory[n].name, 8);
        entryname[8] = '\0';
        if (levelcounter == 0 && IsNewLevel(wad, n, entryname)) {
            n = AddNewLevel(wad, n, entryname, &last) - 1;
            continue;
        }
        if (levelcounter > 0) {
            mdir = NextLevelLump(wad, n, static_cast<int16_t>(LevelLumps - levelcounter), mdir, &last);
            if (mdir == nullptr)
                ProgError("%s\" is not an understandable PWAD file (error with %s)", filename, entryname);
            levelcounter--;
        } else {
            mdir = MergeByName(wad, &wad->directory[n], entryname, &last, &levelcounter);
        }
        mdir->wadfile = wad;
        mdir->dir = wad->directory[n];
    }
}

static bool WadInUse(WadPtr wad)
{
    for (MDirPtr m = MasterDir; m != nullptr; m = m->next)
        if (m->wadfile == wad)
            return true;
    return false;
}

void CloseUnusedWadFiles()
{
    WadPtr* link = &WadFileList;
    while (*link != nullptr) {
        WadPtr wad = *link;
        if (WadInUse(wad)) {
            link = &wad->next;
            continue;
        }
        *link = wad->next;
        ReleaseWadContents(wad);
        FreeMemory(const_cast<char*>(wad->filename));
        FreeMemory(wad);
    }
}

void CloseWadFiles()
{
    WadPtr wad = WadFileList;
    MDirPtr entry = MasterDir;
    WadFileList = nullptr;
    MasterDir = nullptr;
    while (wad != nullptr) {
        WadPtr next = wad->next;
        ReleaseWadContents(wad);
        FreeMemory(const_cast<char*>(wad->filename));
        FreeMemory(wad);
        wad = next;
    }
    while (entry != nullptr) {
        MDirPtr next = entry->next;
        FreeMemory(entry);
        entry = next;
    }
}

MDirPtr FindMasterDir(MDirPtr from, const char* name)
{
    for (MDirPtr m = from; m != nullptr; m = m->next)
        if (std::strncmp(m->dir.name, name, 8) == 0)
            return m;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Reading and writing data

void BasicWadRead(WadPtr wadfile, void* addr, int32_t size)
{
    if (size < 0 || std::fread(addr, 1, static_cast<size_t>(size), wadfile->fileinfo) != static_cast<size_t>(size))
        ProgError("error reading from \"%s\"", wadfile->filename);
}

void BasicWadSeek(WadPtr wadfile, int32_t offset)
{
    if (std::fseek(wadfile->fileinfo, offset, SEEK_SET) != 0)
        ProgError("error reading from \"%s\"", wadfile->filename);
}

void WriteBytes(FILE* file, const void* addr, int32_t size)
{
    const auto* from = static_cast<const char*>(addr);
    while (size > 0) {
        int32_t piece = std::min(size, CopyPiece);
        if (std::fwrite(from, 1, static_cast<size_t>(piece), file) != static_cast<size_t>(piece))
            ProgError("error writing to file");
        from += piece;
        size -= piece;
    }
}

void CopyBytes(FILE* dest, FILE* source, int32_t size)
{
    auto* buffer = static_cast<char*>(GetFarMemory(CopyPiece + 2));
    while (size > 0) {
        int32_t piece = std::min(size, CopyPiece);
        if (std::fread(buffer, 1, static_cast<size_t>(piece), source) != static_cast<size_t>(piece))
            ProgError("error reading from file");
        if (std::fwrite(buffer, 1, static_cast<size_t>(piece), dest) != static_cast<size_t>(piece))
            ProgError("error writing to file");
        size -= piece;
    }
    FreeFarMemory(buffer);
}

Bool Exists(const char* filename)
{
    FILE* file = OpenFile(filename, "rb");
    if (file == nullptr)
        return 0;
    std::fclose(file);
    return 1;
}

// ---------------------------------------------------------------------------
// Directory utilities

constexpr char ListPrompt[] = "[Q to abort, any other key to continue]";
constexpr char ListEraser[] = "\r                                       \r";
constexpr char DumpEraser[] = "\r                                                                    \r";
constexpr char NotInMaster[] = "[Entry not in master directory]\n";

// Screen paging: rows are counted only on the screen; a page ends when the
// counter's old value was above 21.
struct Pager {
    bool active;
    int16_t lines;
};

static bool PageFull(Pager* pager)
{
    if (!pager->active || pager->lines++ <= 21)
        return false;
    pager->lines = 0;
    return true;
}

// Shows the prompt, waits for one key and erases the prompt; the key's character
// (-1 at the end of input counts as any other key).
static int AskKey(const char* prompt, const char* eraser)
{
    ConPrintf("%s", prompt);
    std::fflush(stdout);
    int key = WaitForKey();
    ConPrintf("%s", eraser);
    return key;
}

static bool IsKey(int key, char upper)
{
    return key == upper || key == std::tolower(static_cast<unsigned char>(upper));
}

static void EntryName(char out[9], const char* name)
{
    std::strncpy(out, name, 8);
    out[8] = '\0';
}

// Offsets and ends shown as 32-bit hexadecimal numbers.
static unsigned long Hex32(int64_t value)
{
    return static_cast<unsigned long>(static_cast<uint32_t>(value));
}

void ListMasterDirectory(FILE* file)
{
    FilePrintf(file, "The Master Directory\n");
    FilePrintf(file, "====================\n\n");
    FilePrintf(file, "NAME____  FILE________________  SIZE__  START____\n");
    Pager pager{file == stdout, 3};
    for (MDirPtr m = MasterDir; m != nullptr; m = m->next) {
        char name[9];
        EntryName(name, m->dir.name);
        FilePrintf(file, "%-8s  %-20s  %6ld  x%08lx\n", name, m->wadfile->filename, static_cast<long>(m->dir.size),
                   Hex32(m->dir.start));
        if (PageFull(&pager) && IsKey(AskKey(ListPrompt, ListEraser), 'Q'))
            return;
    }
}

void ListFileDirectory(FILE* file, WadPtr wad)
{
    FilePrintf(file, "WAD File Directory\n");
    FilePrintf(file, "==================\n\n");
    FilePrintf(file, "Wad File: %s\n\n", wad->filename);
    FilePrintf(file, "NAME____  SIZE__  START____  END______\n");
    Pager pager{file == stdout, 5};
    for (int32_t n = 0; n < wad->dirsize; n++) {
        const Directory* entry = &wad->directory[n];
        char name[9];
        EntryName(name, entry->name);
        FilePrintf(file, "%-8s  %6ld  x%08lx  x%08lx\n", name, static_cast<long>(entry->size), Hex32(entry->start),
                   Hex32(static_cast<int64_t>(entry->start) + entry->size - 1));
        if (PageFull(&pager) && IsKey(AskKey(ListPrompt, ListEraser), 'Q'))
            return;
    }
}

static bool SameNameIgnoringCase(const char* a, const char* b)
{
    for (int n = 0; n < 8; n++) {
        auto ca = static_cast<unsigned char>(a[n]);
        auto cb = static_cast<unsigned char>(b[n]);
        if (std::toupper(ca) != std::toupper(cb))
            return false;
        if (ca == '\0')
            return true;
    }
    return true;
}

MDirPtr FindEntryIgnoringCase(const char* entryname)
{
    for (MDirPtr m = MasterDir; m != nullptr; m = m->next)
        if (SameNameIgnoringCase(m->dir.name, entryname))
            return m;
    return nullptr;
}

// One dump line of up to 16 bytes read one at a time; a shorter last line is
// padded so that its characters line up with the full lines above.
static int32_t DumpLine(FILE* file, WadPtr wad, int32_t offset, int32_t left)
{
    constexpr int32_t PerLine = 16;
    uint8_t bytes[PerLine];
    int32_t count = std::min(left, PerLine);
    for (int32_t i = 0; i < count; i++)
        BasicWadRead(wad, &bytes[i], 1);
    char line[96];
    int len = std::snprintf(line, sizeof(line), "%04X: ", static_cast<unsigned>(offset & 0xFFFF));
    for (int32_t i = 0; i < PerLine; i++) {
        if (i < count)
            len += std::snprintf(line + len, sizeof(line) - len, " %02X", bytes[i]);
        else
            len += std::snprintf(line + len, sizeof(line) - len, "   ");
    }
    len += std::snprintf(line + len, sizeof(line) - len, "   ");
    for (int32_t i = 0; i < count; i++)
        line[len++] = bytes[i] >= 32 ? static_cast<char>(bytes[i]) : ' ';
    line[len++] = '\n';
    line[len] = '\0';
    FilePrintf(file, "%s", line);
    return count;
}

// Dumps one entry; false when the user asked to end the whole dump.
static bool DumpEntry(FILE* file, MDirPtr entry, Pager* pager)
{
    char name[9];
    EntryName(name, entry->dir.name);
    int32_t size = entry->dir.size;
    FilePrintf(file, "Contents of entry %s (size = %ld bytes):\n", name, static_cast<long>(size));
    BasicWadSeek(entry->wadfile, entry->dir.start);
    for (int32_t shown = 0; shown < size;) {
        shown += DumpLine(file, entry->wadfile, shown, size - shown);
        if (!PageFull(pager))
            continue;
        char prompt[96];
        std::snprintf(prompt, sizeof(prompt), "[%d%% - Q to abort, S to skip this entry, any other key to continue]",
                      static_cast<int>(static_cast<int64_t>(shown) * 100 / size));
        int key = AskKey(prompt, DumpEraser);
        if (IsKey(key, 'Q'))
            return false;
        if (IsKey(key, 'S'))
            break;
    }
    return true;
}

void DumpDirectoryEntry(FILE* file, const char* entryname)
{
    Pager pager{file == stdout, 5};
    bool found = false;
    for (MDirPtr m = MasterDir; m != nullptr; m = m->next) {
        if (!SameNameIgnoringCase(m->dir.name, entryname))
            continue;
        found = true;
        if (!DumpEntry(file, m, &pager))
            return;
    }
    if (!found)
        ConPrintf("%s", NotInMaster);
}

static void WriteLong(FILE* file, int32_t value)
{
    uint8_t bytes[4];
    PutLittleLong(bytes, value);
    WriteBytes(file, bytes, 4);
}

// The header and the single directory entry of a one-entry patch WAD; the data follows.
static void WriteOneEntryHead(FILE* file)
{
    WriteBytes(file, "PWAD", 4);
    WriteLong(file, 1);
    WriteLong(file, HeaderSize);
    WriteLong(file, HeaderSize + EntrySize);
}

void SaveDirectoryEntry(FILE* file, const char* entryname)
{
    MDirPtr entry = FindEntryIgnoringCase(entryname);
    if (entry == nullptr) {
        ConPrintf("%s", NotInMaster);
        return;
    }
    WriteOneEntryHead(file);
    WriteLong(file, entry->dir.size);
    WriteBytes(file, entry->dir.name, 8);
    BasicWadSeek(entry->wadfile, entry->dir.start);
    CopyBytes(file, entry->wadfile->fileinfo, entry->dir.size);
}

void SaveEntryToRawFile(FILE* file, const char* entryname)
{
    MDirPtr entry = FindEntryIgnoringCase(entryname);
    if (entry == nullptr) {
        ConPrintf("%s", NotInMaster);
        return;
    }
    BasicWadSeek(entry->wadfile, entry->dir.start);
    CopyBytes(file, entry->wadfile->fileinfo, entry->dir.size);
}

// The raw stream's size; the stream is left at its start.
static int32_t RawFileSize(FILE* raw)
{
    if (std::fseek(raw, 0, SEEK_END) != 0)
        ProgError("error reading from raw file");
    long size = std::ftell(raw);
    if (std::fseek(raw, 0, SEEK_SET) != 0 || size < 0 || size > INT32_MAX)
        ProgError("error reading from raw file");
    return static_cast<int32_t>(size);
}

void SaveEntryFromRawFile(FILE* file, FILE* raw, const char* entryname)
{
    char name[8] = {};
    std::memcpy(name, entryname, strnlen(entryname, 8));
    WriteOneEntryHead(file);
    int32_t size = RawFileSize(raw);
    WriteLong(file, size);
    WriteBytes(file, name, 8);
    CopyBytes(file, raw, size);
}

static bool InBuild(MDirPtr entry, Bool patchonly)
{
    return !patchonly || entry->wadfile != WadFileList;
}

// Copies the data of every included entry; returns where the directory goes.
static int32_t WriteBuildData(FILE* file, Bool patchonly)
{
    int32_t offset = HeaderSize;
    for (MDirPtr m = MasterDir; m != nullptr; m = m->next) {
        if (!InBuild(m, patchonly))
            continue;
        offset += m->dir.size;
        BasicWadSeek(m->wadfile, m->dir.start);
        CopyBytes(file, m->wadfile->fileinfo, m->dir.size);
        ConPrintf("Size: %dK\r", static_cast<int>(offset / 1024));
    }
    return offset;
}

// Writes the directory in the same order; entries that started at 0 in their
// file keep 0. Returns the number of entries.
static int32_t WriteBuildDirectory(FILE* file, Bool patchonly)
{
    int32_t offset = HeaderSize;
    int32_t count = 0;
    for (MDirPtr m = MasterDir; m != nullptr; m = m->next) {
        if (!InBuild(m, patchonly))
            continue;
        if (count % 100 == 0)
            ConPrintf("Outputting directory %04d...\r", static_cast<int>(count));
        WriteLong(file, m->dir.start == 0 ? 0 : offset);
        WriteLong(file, m->dir.size);
        WriteBytes(file, m->dir.name, 8);
        offset += m->dir.size;
        count++;
    }
    return count;
}

// The size of the file a build would write; offsets in a WAD are 32-bit.
static int64_t BuildSize(Bool patchonly)
{
    int64_t size = HeaderSize;
    for (MDirPtr m = MasterDir; m != nullptr; m = m->next)
        if (InBuild(m, patchonly))
            size += m->dir.size + EntrySize;
    return size;
}

void BuildNewMainWad(const char* filename, Bool patchonly)
{
    if (patchonly)
        ConPrintf("Building a compound Patch Wad file \"%s\".\n", filename);
    else
        ConPrintf("Building a new Main Wad file \"%s\" (size approx 10000K)\n", filename);
    int64_t size = BuildSize(patchonly);
    if (size > INT32_MAX)
        ProgError("the new WAD file \"%s\" would hold %lld bytes, more than a WAD file can address", filename,
                  static_cast<long long>(size));
    FILE* file = OpenFile(filename, "wb");
    if (file == nullptr)
        ProgError("unable to open file \"%s\"", filename);
    SetPartialFile(filename);
    WriteBytes(file, patchonly ? "PWAD" : "IWAD", 4);
    WriteLong(file, HeaderSize);
    WriteLong(file, HeaderSize);
    int32_t dirstart = WriteBuildData(file, patchonly);
    int32_t count = WriteBuildDirectory(file, patchonly);
    if (std::fseek(file, 4, SEEK_SET) != 0)
        ProgError("error writing to file");
    WriteLong(file, count);
    WriteLong(file, dirstart);
    ConPrintf("                            \r");
    if (std::fclose(file) != 0)
        ProgError("error writing to file");
    SetPartialFile(nullptr);
}
