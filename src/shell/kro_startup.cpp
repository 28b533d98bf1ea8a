// The start-up shared by kro and the command-line tools: the directory current
// at start-up, the clean-ups of a fatal end, the user's settings file, the
// configuration file and the options, the log, the file of keys and commands,
// the main WAD (an installed one when the default is not found) and the patch WADs.
#include "kro.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "levels.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/system.h"
#include "swapmem.h"
#include "target.h"
#include "tempfiles.h"
#include "wads.h"

char olddoompath[OldDoomPathSize];
char HelpFilePath[OldDoomPathSize];

// The system's game-data folders, after the user's.
static constexpr const char* SystemIwadFolders[] = {
    "/usr/local/share/games/doom", "/usr/local/share/doom", "/usr/share/games/doom", "/usr/share/doom"};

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

// The settings files that were read, for the debug log (opened only once the
// options are known).
static const char* ConfigFilesRead[2];
static int ConfigFilesReadCount = 0;

static void ReadConfigFile(const char* filename)
{
    if (ParseConfigFileOptions(filename) && ConfigFilesReadCount < 2)
        ConfigFilesRead[ConfigFilesReadCount++] = filename;
}

// A "config" line in the user's file does not change which second file is read.
void ReadConfigFiles(int argc, char* argv[])
{
    static char userFile[OldDoomPathSize];
    FindConfigFileArgument(argc, argv);
    const char* folderFile = CfgFile;
    ConfigFilesReadCount = 0;
    // A file that is there but cannot be read gets the warning of a missing KRO.INI.
    const bool user = UserFolder("XDG_CONFIG_HOME", ".config", "kro/kro.ini", userFile, sizeof userFile) &&
                      (IsRegularFile(userFile) || IsDirectory(userFile));
    if (user)
        ReadConfigFile(userFile);
    CfgFile = folderFile;
    if (!user || !SameFile(userFile, CfgFile))  // working in the settings folder itself
        ReadConfigFile(CfgFile);
}

static void OpenLogFile()
{
    logfile = OpenFile("KRO.LOG", "a");
    if (logfile == nullptr)
        ConPrintf("Warning: Could not open log file \"%s\"", "KRO.LOG");
    LogMessage(": Welcome to KRO!\n");
    for (int i = 0; i < ConfigFilesReadCount; i++)
        LogMessage(": Settings read from %s\n", ConfigFilesRead[i]);
    if (HelpFilePath[0] != '\0')
        LogMessage(": Keys and commands in %s\n", HelpFilePath);
}

// KRO.TXT beside the program (the build folder), else in the documentation
// folder of the prefix the program is installed in.
static void FindHelpFile()
{
    HelpFilePath[0] = '\0';
    char dir[OldDoomPathSize];
    if (!ProgramFolder(dir, sizeof dir))
        return;
    for (const char* sub : {"", KRO_DOC_FROM_BIN "/"}) {
        char path[OldDoomPathSize];
        int n = snprintf(path, sizeof path, "%s/%sKRO.TXT", dir, sub);
        if (n > 0 && static_cast<size_t>(n) < sizeof path && IsRegularFile(path) &&
            CanonicalPath(path, HelpFilePath, sizeof HelpFilePath))
            return;
    }
    HelpFilePath[0] = '\0';
}

// The folders the Linux source ports search for IWADs, in their order.
struct IwadFolders {
    const char* dirs[64];
    int count;
    char current[OldDoomPathSize];
    char dataHome[OldDoomPathSize];
    char wadPath[8192];  // a copy of $DOOMWADPATH cut at its colons
};

// Unset or empty variables and empty parts of $DOOMWADPATH give no folder.
static void AddIwadFolder(IwadFolders* list, const char* dir)
{
    if (dir != nullptr && dir[0] != '\0' && list->count < static_cast<int>(std::size(list->dirs)))
        list->dirs[list->count++] = dir;
}

static void ListIwadFolders(IwadFolders* list)
{
    list->count = 0;
    if (GetCurrentDir(list->current, sizeof list->current))
        AddIwadFolder(list, list->current);
    AddIwadFolder(list, getenv("DOOMWADDIR"));
    const char* wadPath = getenv("DOOMWADPATH");
    snprintf(list->wadPath, sizeof list->wadPath, "%s", wadPath != nullptr ? wadPath : "");
    for (char* dir = strtok(list->wadPath, ":"); dir != nullptr; dir = strtok(nullptr, ":"))
        AddIwadFolder(list, dir);
    if (UserFolder("XDG_DATA_HOME", ".local/share", "games/doom", list->dataHome, sizeof list->dataHome))
        AddIwadFolder(list, list->dataHome);
    for (const char* dir : SystemIwadFolders)
        AddIwadFolder(list, dir);
}

// With the main WAD left at its default and not found here, the installed
// game archives are looked for where the system keeps them: doom2.wad, then
// freedoom2.wad in each folder, in any case. A folder that is missing or
// cannot be read, or a file that cannot be read, is passed over.
static const char* FindInstalledIwad()
{
    static char found[OldDoomPathSize];
    static constexpr const char* Names[] = {"doom2.wad", "freedoom2.wad"};
    static IwadFolders folders;
    ListIwadFolders(&folders);
    for (int i = 0; i < folders.count; i++) {
        for (const char* name : Names) {
            char path[OldDoomPathSize];
            int n = snprintf(path, sizeof path, "%s/%s", folders.dirs[i], name);
            if (n > 0 && static_cast<size_t>(n) < sizeof path && IsRegularFile(path) && Exists(path) &&
                ResolvePath(path, found, sizeof found))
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
    ReadConfigFiles(argc, argv);
    ParseCommandLineOptions(argc, argv);
    FindHelpFile();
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
