// The start-up shared by kro and the command-line tools: the directory current
// at start-up, the clean-ups of a fatal end, the configuration file and the options, the log, the main WAD
// (an installed one when the default is not found) and the patch WADs.
#include "kro.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "levels.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/system.h"
#include "swapmem.h"
#include "target.h"
#include "tempfiles.h"
#include "wads.h"

char olddoompath[OldDoomPathSize];

char* current_directory(char* path)
{
    if (!GetCurrentDir(path, OldDoomPathSize))
        path[0] = '\0';
    return path;
}

static void PlatformFatalHandler(const char* message)
{
    ProgError("%s", message);
}

// The pre-scan: "-config" (exactly) followed by a name chooses the configuration file.
static void FindConfigFileArgument(int argc, char* argv[])
{
    for (int i = 0; i + 1 < argc; i++) {
        if (strcmp(argv[i], "-config") == 0) {
            CfgFile = argv[i + 1];
            return;
        }
    }
}

static void OpenLogFile()
{
    logfile = OpenFile("KRO.LOG", "a");
    if (logfile == nullptr)
        ConPrintf("Warning: Could not open log file \"%s\"", "KRO.LOG");
    LogMessage(": Welcome to KRO!\n");
}

// With the main WAD left at its default and not found here, the installed
// game archives are looked for where the system keeps them.
static const char* FindInstalledIwad()
{
    static char found[OldDoomPathSize];
    static constexpr const char* Names[] = {"doom2.wad", "freedoom2.wad"};
    const char* dirs[] = {getenv("DOOMWADDIR"), "/usr/share/games/doom"};
    for (const char* name : Names) {
        for (const char* dir : dirs) {
            if (dir == nullptr || dir[0] == '\0')
                continue;
            char path[OldDoomPathSize];
            snprintf(path, sizeof path, "%s/%s", dir, name);
            if (Exists(path) && ResolvePath(path, found, sizeof found))
                return found;  // under its real name, whatever its case
        }
    }
    return nullptr;
}

static void ChooseMainWad()
{
    if (MainWad != DefaultMainWad || Exists(MainWad))
        return;
    const char* installed = FindInstalledIwad();
    if (installed == nullptr)
        return;
    ConPrintf("Main WAD file \"%s\" not found; using \"%s\".\n", MainWad, installed);
    MainWad = installed;
}

static void OpenPatchWads()
{
    if (PatchWads == nullptr)
        return;
    for (char** name = PatchWads; *name != nullptr; name++) {
        for (char* c = *name; *c != '\0'; c++)
            *c = static_cast<char>(toupper(static_cast<unsigned char>(*c)));
        OpenPatchWad(*name);
    }
}

// The "target" option's name, read once the options are set.
static void ChooseOptionTarget()
{
    if (!ParseTarget(TargetOption, strlen(TargetOption), &OptionTarget))
        ProgError("invalid value for option target: \"%s\" (vanilla, boom, mbf or mbf21)", TargetOption);
    Target = OptionTarget;
}

void ReadOptionsAndOpenWads(int argc, char* argv[])
{
    SetFatalHandler(PlatformFatalHandler);
    IgnoreFileSizeSignal();
    InitTempFiles();
    InitRecovery();
    InitSwap();
    FindConfigFileArgument(argc, argv);
    ParseConfigFileOptions(CfgFile);
    ParseCommandLineOptions(argc, argv);
    if (Debug)
        OpenLogFile();
    if (Quieter)
        Quiet = 1;
    ChooseOptionTarget();
    ChooseMainWad();
    OpenMainWad(MainWad);
    OpenPatchWads();
    CloseUnusedWadFiles();
}
