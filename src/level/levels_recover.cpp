// Recovery files: the level the editor holds written with its unsaved changes
// (by the autosave, and before the program ends on a fatal error or a signal)
// under a name that never takes the place of an open WAD file or of a recovery
// file that another run left, and the shell's notice of the files present and
// of the temporary files a killed save left.
#include <cstdio>
#include <cstring>

#include "levels.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/system.h"
#include "wads.h"

static constexpr const char* RecoveryPrefix = "KRO-RECOVER-";
static constexpr int32_t MaxRecoveryNames = 99;
static constexpr const char* TemporaryPrefix = "{KRO}";

char RecoveryFailure[RecoveryTextSize];
static Bool Held = 0;
static Bool Writing = 0;
static char Written[SavePathSize];  // the file this run wrote, "" when none

// Before the program ends: the level the editor holds goes to its recovery
// file (the last line names it), then the level, the name lists and the WAD
// files are released. After a fatal error during that, only whether the
// recovery file was left unwritten is said.
static void RecoverAndRelease(FatalEnd how)
{
    if (how == END_ERROR_AGAIN) {
        if (RecoveryInterrupted())
            SayOnFatalEnd("The unsaved changes could not be written to a recovery file.");
        return;
    }
    char line[RecoveryTextSize];
    if (RecoverUnsavedLevel(line, sizeof line))
        SayOnFatalEnd(line);
    ForgetLevelData();
    ForgetWTextureNames();
    ForgetFTextureNames();
    CloseWadFiles();
}

void InitRecovery()
{
    AtFatalEnd(STAGE_LEVEL, RecoverAndRelease);
}

void HoldLevelForRecovery(Bool held)
{
    DeferTermination(held != 0);
    if (!held)
        DropRecoveryFile();
    Held = held;
}

Bool LevelNeedsRecovery()
{
    return Held && Level != nullptr && (MadeChanges || MadeMapChanges);
}

const char* RecoveryFileName()
{
    return Written;
}

static bool IsOpenWad(const char* name)
{
    for (WadPtr wad = WadFileList; wad != nullptr; wad = wad->next)
        if (SameFile(wad->filename, name))
            return true;
    return false;
}

// A file the level was saved into under this name is the user's, not ours.
void DropRecoveryFile()
{
    if (Written[0] != '\0' && !IsOpenWad(Written))
        RemoveFile(Written);
    Written[0] = '\0';
}

// The first name of the level's sequence that this run wrote, or that is free:
// neither an existing file (another run's recovery file stays) nor an open WAD.
static bool ChooseRecoveryName(char* out, size_t size)
{
    for (int32_t n = 1; n <= MaxRecoveryNames; n++) {
        if (n == 1)
            snprintf(out, size, "%s%.8s.WAD", RecoveryPrefix, Level->dir.name);
        else
            snprintf(out, size, "%s%.8s-%d.WAD", RecoveryPrefix, Level->dir.name, static_cast<int>(n));
        const bool ours = strcmp(out, Written) == 0;
        if (!IsOpenWad(out) && (ours || (!Exists(out) && !IsRegularFile(out))))
            return true;
    }
    return false;
}

Bool WriteRecoveryFile()
{
    char name[SavePathSize];
    if (!ChooseRecoveryName(name, sizeof name)) {
        snprintf(RecoveryFailure, sizeof RecoveryFailure, "every recovery file name for %.8s is taken",
                 Level->dir.name);
        return 0;
    }
    if (!SaveRecoveryData(name, RecoveryFailure, sizeof RecoveryFailure))
        return 0;
    if (strcmp(name, Written) != 0)
        DropRecoveryFile();  // the level was renamed: the older file is out of date
    snprintf(Written, sizeof Written, "%s", name);
    return 1;
}

Bool RecoverUnsavedLevel(char* line, size_t size)
{
    if (!LevelNeedsRecovery())
        return 0;
    Held = 0;
    Writing = 1;
    char level[9];
    snprintf(level, sizeof level, "%.8s", Level->dir.name);
    if (WriteRecoveryFile()) {
        char dir[SavePathSize];
        if (!GetCurrentDir(dir, sizeof dir))
            dir[0] = '\0';
        snprintf(line, size, "The unsaved changes to %s are in \"%s%s%s\".", level, dir, dir[0] ? "/" : "",
                 Written);
    } else {
        snprintf(line, size, "The unsaved changes to %s could not be written to a recovery file (%s).", level,
                 RecoveryFailure);
    }
    Writing = 0;
    Written[0] = '\0';  // the file stays for the next run
    return 1;
}

Bool RecoveryInterrupted()
{
    return Writing;
}

static void FileTime(const char* name, char stamp[25])
{
    if (!FileTimeText(name, stamp))
        snprintf(stamp, 25, "%s", "an unknown time");
}

static void ShowIfRecoveryFile(const char* name)
{
    const size_t length = strlen(name), prefix = strlen(RecoveryPrefix);
    if (length <= prefix + 4 || strncmp(name, RecoveryPrefix, prefix) != 0 ||
        strcmp(name + length - 4, ".WAD") != 0)
        return;
    char stamp[25];
    FileTime(name, stamp);
    ConPrintf("Recovery file %s holds unsaved changes from %s; open it with -file %s.\n", name, stamp, name);
}

static int32_t LittleLong(const uint8_t* bytes)
{
    return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                                static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

// Whether the file holds a WAD file to its end: its header, and its directory
// where the header says (a save writes the directory's place last).
static bool IsWholeWad(const char* name)
{
    FILE* file = OpenFile(name, "rb");
    if (file == nullptr)
        return false;
    uint8_t header[12];
    const long length = FileLength(file);
    const bool read = std::fread(header, 1, sizeof header, file) == sizeof header;
    std::fclose(file);
    if (!read || (memcmp(header, "PWAD", 4) != 0 && memcmp(header, "IWAD", 4) != 0))
        return false;
    const int64_t count = LittleLong(header + 4), start = LittleLong(header + 8);
    return count >= 0 && start >= 12 && start + 16 * count <= length;
}

// A save writes its file under a temporary name beside the target ("{KRO}"
// and six characters) and renames it when it is whole; a run killed before
// that leaves the file behind.
static void ShowIfTemporaryFile(const char* name)
{
    if (strlen(name) != strlen(TemporaryPrefix) + 6 || strncmp(name, TemporaryPrefix, strlen(TemporaryPrefix)) != 0)
        return;
    char stamp[25];
    FileTime(name, stamp);
    if (IsWholeWad(name))
        ConPrintf("Temporary file %s from %s is a whole WAD file that a save did not put in place; rename it to "
                  "keep it.\n",
                  name, stamp);
    else
        ConPrintf("Temporary file %s from %s holds a save that did not finish; remove it.\n", name, stamp);
}

static void ShowIfLeftFile(const char* name)
{
    ShowIfRecoveryFile(name);
    ShowIfTemporaryFile(name);
}

void ShowRecoveryFiles()
{
    ForEachFileInCurrentDir(ShowIfLeftFile);
}
