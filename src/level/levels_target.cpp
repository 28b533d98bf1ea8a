// The file a save writes: its real name on disk, what the old file holds besides
// the level saved, whether the old file is kept under its backup name, and the
// temporary file beside it that takes its place once the whole save succeeded.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "levels.h"
#include "memory.h"
#include "platform/files.h"
#include "wads.h"

constexpr int32_t HeaderSize = 12;
constexpr int32_t EntrySize = 16;

static char TargetRefusal[2 * SavePathSize];

// ---------------------------------------------------------------------------
// Names.

static const char* BaseName(const char* path)
{
    const char* base = path;
    for (const char* p = path; *p != '\0'; p++)
        if (*p == '/' || *p == '\\')
            base = p + 1;
    return base;
}

// Whether the letters of text[0 .. length) are all lower case (and there is one).
static bool LowerCaseLetters(const char* text, size_t length)
{
    bool lower = false;
    for (size_t n = 0; n < length; n++) {
        if (isupper(static_cast<unsigned char>(text[n])))
            return false;
        lower = lower || islower(static_cast<unsigned char>(text[n]));
    }
    return lower;
}

// The name with the part from the last "." of its last component replaced by
// ".BAK" (".bak" when that part, or the whole component if it has no ".", is
// written in lower case).
static void BackupNameOf(const char* name, char* out, size_t size)
{
    const char* base = BaseName(name);
    const char* dot = strrchr(base, '.');
    const size_t keep = static_cast<size_t>((dot != nullptr ? dot : base + strlen(base)) - name);
    const char* cased = dot != nullptr ? dot : base;
    const char* ext = LowerCaseLetters(cased, strlen(cased)) ? ".bak" : ".BAK";
    snprintf(out, size, "%.*s%s", static_cast<int>(keep), name, ext);
}

static bool SameNameNoCase(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; a++, b++)
        if (toupper(static_cast<unsigned char>(*a)) != toupper(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

// Existing files are found ignoring case, so "Two.Bak" is its own backup "Two.BAK".
Bool IsOwnBackupName(const char* name)
{
    char backup[SavePathSize];
    BackupNameOf(name, backup, sizeof backup);
    return SameNameNoCase(backup, name);
}

static void ResolvedName(const char* name, char* out, size_t size)
{
    if (!ResolvePath(name, out, size))
        snprintf(out, size, "%s", name);
}

// The open WAD file that is the file of this name.
static WadPtr OpenWadOf(const char* name)
{
    for (WadPtr wad = WadFileList; wad != nullptr; wad = wad->next)
        if (SameFile(wad->filename, name))
            return wad;
    return nullptr;
}

// ---------------------------------------------------------------------------
// What the old file holds.

static int32_t LittleLong(const uint8_t* bytes)
{
    return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                                static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

// The directory of a WAD file as it is on disk (names only matter here), from
// GetFarMemory; null with *count 0 when the file is not a readable WAD.
static uint8_t* ReadDirectoryOf(const char* path, int32_t* count)
{
    *count = 0;
    FILE* file = OpenFile(path, "rb");
    if (file == nullptr)
        return nullptr;
    uint8_t header[HeaderSize];
    uint8_t* entries = nullptr;
    const long length = FileLength(file);
    if (std::fread(header, 1, HeaderSize, file) == HeaderSize &&
        (memcmp(header, "IWAD", 4) == 0 || memcmp(header, "PWAD", 4) == 0)) {
        const int32_t n = LittleLong(header + 4), start = LittleLong(header + 8);
        const bool fits = n > 0 && start >= HeaderSize && (length - start) / EntrySize >= n;
        if (fits && std::fseek(file, start, SEEK_SET) == 0) {
            entries = static_cast<uint8_t*>(GetFarMemory(static_cast<uint32_t>(n) * EntrySize));
            if (std::fread(entries, EntrySize, static_cast<size_t>(n), file) == static_cast<size_t>(n)) {
                *count = n;
            } else {
                FreeFarMemory(entries);
                entries = nullptr;
            }
        }
    }
    std::fclose(file);
    return entries;
}

static const char* EntryName(const uint8_t* entries, int32_t n)
{
    return reinterpret_cast<const char*>(entries + n * EntrySize + 8);
}

// The end of the run of level lumps that follows entry n.
static int32_t EndOfLevel(const uint8_t* entries, int32_t count, int32_t n)
{
    int32_t end = n + 1;
    while (end < count && end - n <= LevelLumpCount && LevelLumpIndex(EntryName(entries, end)) >= 0)
        end++;
    return end;
}

static bool IsMarkerAt(const uint8_t* entries, int32_t count, int32_t n)
{
    return LittleLong(entries + n * EntrySize + 4) == 0 && EndOfLevel(entries, count, n) > n + 1;
}

// Adds a level's name to the named levels, or its entries to the others.
static void AddHeldLevel(SaveTarget* t, const char* name, int32_t entries)
{
    if (t->levels >= MaxNamedLevels) {
        t->others += entries;
        return;
    }
    snprintf(t->levelnames[t->levels], sizeof t->levelnames[0], "%.8s", name);
    t->levels++;
}

// Counts what the file holds besides the level saved: the other levels (each a
// marker with its lumps) and the remaining entries.
static void FindHeldEntries(SaveTarget* t, const char* levelname)
{
    int32_t count = 0;
    uint8_t* entries = ReadDirectoryOf(t->path, &count);
    bool saved = false;
    for (int32_t n = 0; n < count;) {
        if (Target != TARGET_VANILLA && strncmp(EntryName(entries, n), "COMPLVL", 8) == 0) {
            n++;  // the save writes its own
            continue;
        }
        if (!IsMarkerAt(entries, count, n)) {
            t->others++;
            n++;
            continue;
        }
        const int32_t end = EndOfLevel(entries, count, n);
        if (!saved && strncmp(EntryName(entries, n), levelname, 8) == 0)
            saved = true;
        else
            AddHeldLevel(t, EntryName(entries, n), end - n);
        n = end;
    }
    FreeFarMemory(entries);
}

// ---------------------------------------------------------------------------
// The plan.

void PlanSaveTarget(const char* outfile, SaveTarget* t)
{
    memset(t, 0, sizeof *t);
    ResolvedName(outfile, t->path, sizeof t->path);
    t->exists = IsRegularFile(t->path);
    if (!t->exists)
        return;
    FindHeldEntries(t, Level->dir.name);
    char backup[SavePathSize];
    BackupNameOf(t->path, backup, sizeof backup);
    ResolvedName(backup, t->backupname, sizeof t->backupname);
    t->ownbackup = IsOwnBackupName(t->path) || SameFile(t->backupname, t->path);
    t->backupopen = !t->ownbackup && OpenWadOf(t->backupname) != nullptr;
    const bool held = t->levels > 0 || t->others > 0;
    const bool usable = !t->ownbackup && !t->backupopen;
    t->refused = held && !usable;
    t->keepold = usable && (held || OpenWadOf(t->path) != nullptr);
}

static void Append(char* out, size_t size, const char* join, const char* text)
{
    const size_t used = strlen(out);
    snprintf(out + used, size - used, "%s%s", join, text);
}

// "MAP02, MAP03 and 3 other entries".
static void HeldText(const SaveTarget* t, char* out, size_t size)
{
    out[0] = '\0';
    for (int16_t n = 0; n < t->levels; n++) {
        const bool last = n == t->levels - 1 && t->others == 0;
        Append(out, size, n == 0 ? "" : last ? " and " : ", ", t->levelnames[n]);
    }
    if (t->others == 0)
        return;
    char others[40];
    snprintf(others, sizeof others, "%ld other %s", static_cast<long>(t->others), t->others == 1 ? "entry" : "entries");
    Append(out, size, t->levels > 0 ? " and " : "", others);
}

Bool DescribeSaveTarget(const SaveTarget* t, char* first, char* second, size_t size)
{
    if (!t->refused && !(t->keepold && (t->levels > 0 || t->others > 0)))
        return 0;
    char held[160];
    HeldText(t, held, sizeof held);
    snprintf(first, size, "%s also holds %s;", BaseName(t->path), held);
    const bool one = t->levels + t->others == 1;
    const char* backup = BaseName(t->backupname);
    if (!t->refused)
        snprintf(second, size, "%s in %s. Overwrite?", one ? "it stays" : "they stay", backup);
    else if (t->ownbackup)
        snprintf(second, size, "%s is its own backup name, so %s be lost. Choose another name.", backup,
                 one ? "it would" : "they would");
    else
        snprintf(second, size, "%s cannot stay in %s, which is still in use. Choose another name.",
                 one ? "it" : "they", backup);
    return 1;
}

// ---------------------------------------------------------------------------
// The temporary file and putting it in place.

FILE* OpenSaveTarget(const char* outfile, SaveTarget* t)
{
    PlanSaveTarget(outfile, t);
    if (t->refused) {
        char first[SavePathSize], second[SavePathSize];
        DescribeSaveTarget(t, first, second, sizeof first);
        snprintf(TargetRefusal, sizeof TargetRefusal, "%s %s", first, second);
        SaveRefusal = TargetRefusal;
        return nullptr;
    }
    FILE* file = CreateFileBeside(t->path, "{KRO}", t->temp, sizeof t->temp);
    if (file == nullptr) {
        snprintf(TargetRefusal, sizeof TargetRefusal, "Unable to open file \"%s\" (%s)", outfile, FileErrorText());
        SaveRefusal = TargetRefusal;
    }
    return file;
}

void DropSaveTarget(const SaveTarget* t)
{
    RemoveFile(t->temp);
}

// Every open WAD file record named `from` (or, with `samefile`, leading to the
// same file) takes the name `to`.
static void RenameOpenWads(const char* from, const char* to, bool samefile)
{
    for (WadPtr wad = WadFileList; wad != nullptr; wad = wad->next) {
        if (samefile ? !SameFile(wad->filename, from) : strcmp(wad->filename, from) != 0)
            continue;
        const size_t size = strlen(to) + 1;
        char* name = static_cast<char*>(GetMemory(static_cast<uint32_t>(size)));
        memcpy(name, to, size);
        FreeMemory(const_cast<char*>(wad->filename));  // the record owns its name
        wad->filename = name;
    }
}

// The old file takes its backup name as a second name, so the target's name
// still holds it until the new file is renamed over it: a save cut short at
// any moment leaves a whole file under that name. An open WAD file keeps
// reading the old file, known from then on by the backup name.
static Bool KeepOldFile(const SaveTarget* t)
{
    RenameOpenWads(t->path, t->backupname, true);
    if (LinkOrCopyFile(t->path, t->backupname, "{KRO}"))
        return 1;
    RenameOpenWads(t->backupname, t->path, false);
    snprintf(TargetRefusal, sizeof TargetRefusal, "could not keep \"%s\" as \"%s\" (%s)", t->path, t->backupname,
             FileErrorText());
    return 0;
}

Bool PutSaveTargetInPlace(const SaveTarget* t)
{
    if (t->keepold && !KeepOldFile(t)) {
        SaveRefusal = TargetRefusal;
        DropSaveTarget(t);
        return 0;
    }
    if (RenameFile(t->temp, t->path))
        return 1;
    // The old file is still in place (and its backup a second name of it).
    snprintf(TargetRefusal, sizeof TargetRefusal, "could not rename \"%s\" to \"%s\"", t->temp, t->path);
    SaveRefusal = TargetRefusal;
    if (t->keepold)
        RenameOpenWads(t->backupname, t->path, false);
    DropSaveTarget(t);
    return 0;
}
