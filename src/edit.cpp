// Entering and leaving the map editor: EditLevel, the level chooser, and the
// choice of the patch WAD to save into with the backup of an open file.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "edit.h"
#include "gfx.h"
#include "levels.h"
#include "memory.h"
#include "menus.h"
#include "mouse.h"
#include "wads.h"
#include "platform/files.h"
#include "platform/keyscript.h"

static constexpr int16_t FileNameSize = 80;  // names of up to 79 characters
static constexpr int16_t LevelNameSize = 9;

void EditLevel(int16_t mission, Bool newlevel)
{
    ReadWTextureNames();
    ReadFTextureNames();
    InitGfx();
    LoadKeyScript();
    CheckMouseDriver();
    if (mission < 1)
        SelectLevel(&mission);
    if (mission > 0) {
        ClearScreen();
        ReadLevelData(mission);
        if (newlevel) {
            ForgetLevelData();
            MapMinX = -4000;
            MapMinY = -4000;
            MapMaxX = 4000;
            MapMaxY = 4000;
        }
        LogMessage(": Editing MAP%02d...\n", mission);
        EditorLoop(mission);
        LogMessage(": Finished editing MAP%02d...\n", mission);
        TermGfx();
        ForgetLevelData();
        Level = nullptr;
    } else {
        TermGfx();
    }
    ForgetWTextureNames();
    ForgetFTextureNames();
}

// ---------------------------------------------------------------------------
// The level chooser.

// A level marker: an empty entry whose name, terminated within its 8 bytes,
// begins with "MAP".
static bool IsLevelMarker(const MasterDirectory* entry)
{
    return entry->dir.size == 0 && strncmp(entry->dir.name, "MAP", 3) == 0 &&
           memchr(entry->dir.name, '\0', sizeof entry->dir.name) != nullptr;
}

void SelectLevel(int16_t* mission)
{
    const char** levels = nullptr;
    int16_t count = 0;
    for (MDirPtr entry = MasterDir; entry != nullptr; entry = entry->next) {
        if (!IsLevelMarker(entry))
            continue;
        levels = static_cast<const char**>(ResizeMemory(levels, (count + 1) * sizeof *levels));
        levels[count++] = entry->dir.name;
    }
    if (count == 0) {
        *mission = 0;
        return;
    }
    if (*mission < 1)
        *mission = 1;
    char name[LevelNameSize];
    snprintf(name, sizeof name, "MAP%02d", *mission);
    InputNameFromList(-1, -1, "Select a mission number:", count, levels, name);
    FreeMemory(levels);
    int number = 0;
    if (name[0] == '\0' || sscanf(name, "MAP%02d", &number) != 1)
        *mission = 0;
    else
        *mission = static_cast<int16_t>(number);
}

// ---------------------------------------------------------------------------
// The file to save into.

static bool SameNameNoCase(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; a++, b++) {
        if (toupper(static_cast<unsigned char>(*a)) != toupper(static_cast<unsigned char>(*b)))
            return false;
    }
    return *a == *b;
}

// The open WAD file that `name` would overwrite: the same name ignoring case, or
// another name of the same file.
static WadPtr OpenWadNamed(const char* name)
{
    for (WadPtr wad = WadFileList; wad != nullptr; wad = wad->next) {
        if (SameNameNoCase(wad->filename, name) || SameFile(wad->filename, name))
            return wad;
    }
    return nullptr;
}

// The main WAD is never overwritten, under its own name or another one.
static bool NamesMainWad(const char* name)
{
    return strcmp(name, MainWad) == 0 || (name[0] != '\0' && SameFile(WadFileList->filename, name));
}

// The name with the part from the last "." of its last component replaced by
// ".BAK", or ".BAK" appended when that component has no ".".
static char* BackupName(const char* name)
{
    const size_t size = strlen(name) + 5;
    char* backup = static_cast<char*>(GetMemory(static_cast<uint32_t>(size)));
    snprintf(backup, size, "%s", name);
    const char* slash = strrchr(backup, '/');
    const char* backslash = strrchr(backup, '\\');
    const char* base = slash > backslash ? slash : backslash;
    char* dot = strrchr(backup, '.');
    if (dot != nullptr && (base == nullptr || dot > base))
        *dot = '\0';
    snprintf(backup + strlen(backup), size - strlen(backup), ".BAK");
    return backup;
}

// Moves the open file aside to its backup name and reads the WAD from there, so
// that its lumps stay readable while the new file is written under `name`.
static void MoveAsideOpenWad(WadPtr wad, const char* name)
{
    char* backup = BackupName(wad->filename);
    FreeMemory(const_cast<char*>(wad->filename));  // the record owns its name
    wad->filename = backup;
    fclose(wad->fileinfo);
    if (!RenameFile(name, backup)) {
        if (!RemoveFile(backup))
            ProgError("could not delete file \"%s\"", backup);
        if (!RenameFile(name, backup))
            ProgError("could not rename \"%s\" to \"%s\"", name, backup);
    }
    wad->fileinfo = OpenFile(backup, "rb");
    if (wad->fileinfo == nullptr)
        ProgError("could not reopen file \"%s\"", backup);
}

char* GetWadFileName(int16_t mission)
{
    char* name = static_cast<char*>(GetMemory(FileNameSize));
    if (strcmp(Level->wadfile->filename, MainWad) != 0)
        snprintf(name, FileNameSize, "%s", Level->wadfile->filename);
    else
        snprintf(name, FileNameSize, "MAP%02d.WAD", mission);
    do {
        InputFileName(-1, -1, "Name of the new WAD file:", FileNameSize - 1, name);
    } while (NamesMainWad(name));
    if (name[0] == '\0') {
        FreeMemory(name);
        return nullptr;
    }
    WadPtr wad = OpenWadNamed(name);
    if (wad != nullptr)
        MoveAsideOpenWad(wad, name);
    return name;
}
