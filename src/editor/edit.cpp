// Entering and leaving the map editor: EditLevel, the level chooser, and the
// choice of the patch WAD to save into, with the question before a file that
// holds more than the level is written over.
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

static constexpr int16_t FileNameSize = LongestPathName + 1;  // any name the system takes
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
        HoldLevelForRecovery(1);
        EditorLoop(mission);
        HoldLevelForRecovery(0);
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

// The main WAD is never overwritten, under its own name or another one.
static bool NamesMainWad(const char* name)
{
    return strcmp(name, MainWad) == 0 || (name[0] != '\0' && SameFile(WadFileList->filename, name));
}

// The level's own patch WAD, unless the level comes from the main WAD or from a
// ".BAK" file (its own backup name: saving into it could keep no backup).
static void ProposeFileName(char* name, int16_t mission)
{
    const char* source = Level->wadfile->filename;
    if (strcmp(source, MainWad) != 0 && !IsOwnBackupName(source))
        snprintf(name, FileNameSize, "%s", source);
    else
        snprintf(name, FileNameSize, "MAP%02d.WAD", mission);
}

// Before a file that holds more than the level is written over, asks whether
// to go on (what it holds stays in its backup), or says why it cannot be, and
// then false.
static bool MayWriteOver(const char* name)
{
    SaveTarget target;
    PlanSaveTarget(name, &target);
    char first[SavePathSize], second[SavePathSize];
    if (!DescribeSaveTarget(&target, first, second, sizeof first))
        return true;
    if (!target.refused)
        return Confirm(-1, -1, first, second) != 0;
    Beep();
    LogMessage(": %s %s\n", first, second);
    Notify(-1, -1, first, second);
    return false;
}

char* GetWadFileName(int16_t mission)
{
    char* name = static_cast<char*>(GetMemory(FileNameSize));
    ProposeFileName(name, mission);
    for (;;) {
        InputFileName(-1, -1, "Name of the new WAD file:", FileNameSize - 1, name);
        if (NamesMainWad(name)) {
            Beep();
            Notify(-1, -1, "This is the main WAD file.  You may not overwrite it:", name);
            continue;
        }
        if (name[0] == '\0') {
            FreeMemory(name);
            return nullptr;
        }
        if (MayWriteOver(name))
            return name;
    }
}
