// The game program: DoomPath joined with DoomExe, or a source port found on the
// PATH or in /usr/games, and running it on a level with the main WAD and a
// patch WAD, each argument passed as it is (no shell).
#include <cstring>

#include "kro.h"
#include "platform/files.h"
#include "platform/process.h"
#include "wads.h"

// The programs told apart by their file name: the ports that take -complevel,
// and those that play vanilla levels only.
struct KnownGame {
    const char* file;
    bool complevel;
    const char* name;  // of one that plays vanilla levels only
};
static constexpr KnownGame KnownGames[] = {
    {"dsda-doom", true, nullptr},          {"prboom-plus", true, nullptr},
    {"woof", true, nullptr},               {"chocolate-doom", false, "Chocolate Doom"},
    {"crispy-doom", false, "Crispy Doom"},
};

// The source ports that play Doom II levels on Linux, in order of preference.
static constexpr const char* SourcePorts[] = {"dsda-doom", "prboom-plus", "crispy-doom", "chocolate-doom", "woof"};
static constexpr const char* GamesDir = "/usr/games";
static constexpr int32_t MaxGameArgs = 64;
static constexpr size_t GameArgsSize = 1024;

static void JoinedName(char* out, size_t size)
{
    char joined[OldDoomPathSize];
    snprintf(joined, sizeof joined, "%s/%s", DoomPath, DoomExe);
    if (!ResolvePath(joined, out, size))
        snprintf(out, size, "%s", joined);
}

// The name on the PATH, else in /usr/games (not always on the PATH of root).
static bool FindByName(const char* name, char* out, size_t size)
{
    return FindOnPath(name, out, size) || FindInDirectory(GamesDir, name, out, size);
}

// The first source port on the PATH, else the first in /usr/games.
static bool FindSourcePort(char* out, size_t size)
{
    for (const char* port : SourcePorts)
        if (FindOnPath(port, out, size))
            return true;
    for (const char* port : SourcePorts)
        if (FindInDirectory(GamesDir, port, out, size))
            return true;
    return false;
}

void ChooseGameProgram(GameProgram* game)
{
    *game = GameProgram{};
    JoinedName(game->path, sizeof game->path);
    game->found = IsExecutableFile(game->path);
    if (game->found || DoomPath != DefaultDoomPath)
        return;
    char found[OldDoomPathSize];
    game->searched = 1;
    game->port = DoomExe == DefaultDoomExe;
    if (game->port)
        game->found = FindSourcePort(found, sizeof found);
    else if (strchr(DoomExe, '/') != nullptr)
        game->found = IsExecutableFile(ResolvePath(DoomExe, found, sizeof found) ? found : DoomExe);
    else
        game->found = FindByName(DoomExe, found, sizeof found);
    if (game->found)
        snprintf(game->path, sizeof game->path, "%s", found);
}

void DescribeGameProgram(const GameProgram* game, char* out, size_t size)
{
    if (game->found && game->port)
        snprintf(out, size, "%s (the first source port found)", game->path);
    else if (game->found)
        snprintf(out, size, "%s", game->path);
    else if (game->port)
        snprintf(out, size,
                 "none (no %s, and none of dsda-doom, prboom-plus, crispy-doom, chocolate-doom and woof "
                 "on the PATH or in %s)",
                 game->path, GamesDir);
    else
        snprintf(out, size, "none (no %s%s%s)", game->path,
                 game->searched ? ", and none of that name on the PATH or in " : "", game->searched ? GamesDir : "");
}

void LogGameProgram()
{
    GameProgram game;
    ChooseGameProgram(&game);
    char described[2 * OldDoomPathSize];
    DescribeGameProgram(&game, described, sizeof described);
    LogMessage(": Game program: %s\n", described);
}

static const KnownGame* KnownGameOf(const GameProgram* game)
{
    const char* file = strrchr(game->path, '/');
    file = file != nullptr ? file + 1 : game->path;
    for (const KnownGame& known : KnownGames)
        if (strcmp(file, known.file) == 0)
            return &known;
    return nullptr;
}

bool GameTakesComplevel(const GameProgram* game)
{
    const KnownGame* known = KnownGameOf(game);
    return known != nullptr && known->complevel;
}

const char* VanillaOnlyGame(const GameProgram* game)
{
    const KnownGame* known = KnownGameOf(game);
    return known != nullptr && !known->complevel ? known->name : nullptr;
}

void GameWadPath(const char* name, char* path, size_t size)
{
    char joined[OldDoomPathSize];
    if (IsAbsolutePath(name))
        snprintf(joined, sizeof joined, "%s", name);
    else
        snprintf(joined, sizeof joined, "%s/%s", olddoompath, name);
    if (!ResolvePath(joined, path, size))
        snprintf(path, size, "%s", joined);
}

// The words of DoomArgs, cut in place in `buffer`, appended to argv at *argc.
static void AddExtraArguments(char* buffer, size_t size, const char* argv[], int32_t* argc)
{
    snprintf(buffer, size, "%s", DoomArgs != nullptr ? DoomArgs : "");
    for (char* word = strtok(buffer, " \t\r\n\v\f"); word != nullptr && *argc < MaxGameArgs;
         word = strtok(nullptr, " \t\r\n\v\f"))
        argv[(*argc)++] = word;
}

static void LogArguments(const char* const argv[])
{
    LogMessage(": Running %s", argv[0]);
    for (int32_t n = 1; argv[n] != nullptr; n++)
        LogMessage(" %s", argv[n]);
    LogMessage("\n");
}

void RunGame(const GameProgram* game, GameTarget target, const char* wadpath, const char* levelword,
             ProgramResult* result)
{
    char iwad[OldDoomPathSize];
    GameWadPath(WadFileList->filename, iwad, sizeof iwad);
    const char* argv[MaxGameArgs + 1] = {game->path, "-iwad", iwad};
    int32_t argc = 3;
    if (!SameFile(wadpath, iwad)) {
        argv[argc++] = "-file";
        argv[argc++] = wadpath;
    }
    const char* const rest[] = {"-warp", levelword, "-skill", "4"};
    for (const char* word : rest)
        argv[argc++] = word;
    char complevel[8];
    if (GameTakesComplevel(game)) {
        snprintf(complevel, sizeof complevel, "%d", TargetComplevel(target));
        argv[argc++] = "-complevel";
        argv[argc++] = complevel;
    }
    char extra[GameArgsSize];
    AddExtraArguments(extra, sizeof extra, argv, &argc);
    argv[argc] = nullptr;
    LogArguments(argv);
    if (!game->searched)
        ChangeDir(DoomPath);
    RunProgramFor(argv, result);
    ChangeDir(olddoompath);
    if (!result->started)
        LogMessage(": The game could not be started: %s\n", result->error);
    else
        LogMessage(": The game ended with %s %d\n", result->exited ? "exit status" : "signal", result->status);
}
