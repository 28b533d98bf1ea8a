// Start-up, options and the command shell. Fatal errors, the log and sounds
// are in base.h below it.
#pragma once
#include <cstdint>
#include <cstdio>

#include "base.h"
#include "target.h"

// One option of the table that the command line and the configuration file share.
enum OptType : int16_t {
    OPT_BOOLEAN = 0,
    OPT_INTEGER = 1,
    OPT_STRING = 2,
    OPT_STRINGACC = 3,
    OPT_STRINGLIST = 4,
    OPT_END = 5,
};

struct OptDesc {
    const char* short_name;   // after "-" or "+"; none for long-only options
    const char* long_name;    // also the configuration file's name
    OptType opt_type;
    const char* msg_if_true;  // confirmation, or label before the value
    const char* msg_if_false; // confirmation when a boolean is switched off
    void* data_ptr;           // int16_t*, const char**, or char*** (string list)
};

extern OptDesc options[];

// Option variables.
extern Bool Expert, SwapButtons;  // Debug, Quiet and Quieter are in base.h
extern const char* MainWad;
extern const char DefaultMainWad[];  // "DOOM2.WAD": left at it, an installed IWAD may be used
extern char** PatchWads;  // array ending with an empty pointer; none = empty list
extern const char* CfgFile;
extern int16_t InitialScale, VideoMode;
extern const char* BGIDriver;
extern Bool FakeCursor, CirrusCursor, Colour2, InfoShown, AdditiveSelBox;
extern int16_t SplitFactor;
extern const char* DefaultWallTexture;
extern const char* DefaultLowerTexture;
extern const char* DefaultUpperTexture;
extern const char* DefaultFloorTexture;
extern const char* DefaultCeilingTexture;
extern int16_t DefaultFloorHeight, DefaultCeilingHeight;
// On: object 0 is current after a mode change, and the current object stays
// when the pointer leaves every object. Off (the default): the current object
// is the one under the pointer, or the one a key chose while the pointer stays.
extern Bool Select0;
extern const char* DoomPath;
extern const char* DoomExe;
extern const char* DoomArgs;  // further arguments for the game, split at white space
// The initial values of DoomPath and DoomExe: left at these, the game is a
// source port looked for on the PATH when there is no such program.
extern const char DefaultDoomPath[];
extern const char DefaultDoomExe[];
extern int16_t AutoSave;  // seconds between the editor's recovery saves; 0 or less: none
extern const char* TargetOption;  // the game the levels are made for: vanilla, boom, mbf or mbf21

extern char olddoompath[];   // the directory current at start-up
constexpr int OldDoomPathSize = 4096;
// Where KRO.TXT, the keys and commands in plain text, was found at start-up:
// beside the program, else in the documentation folder of its prefix; empty
// when it is in neither.
extern char HelpFilePath[];

// Start-up and shut-down of the whole program; the process exit code.
int KroMain(int argc, char* argv[]);
// The start-up shared with the command-line tools (kro_startup.cpp): the
// clean-ups of a fatal end, the user's settings file ($XDG_CONFIG_HOME/kro/kro.ini),
// the configuration file and the options (arguments without the program name),
// the log, KRO.TXT's place, the WAD files.
void ReadOptionsAndOpenWads(int argc, char* argv[]);

// The settings files, before the command line: the user's
// ($XDG_CONFIG_HOME/kro/kro.ini, when there is one), then the configuration file
// of the current directory or the one after "-config", which overrides it.
void ReadConfigFiles(int argc, char* argv[]);
char* current_directory(char* path);
void AppendItemToList(char*** list, char* item);
void ParseCommandLineOptions(int argc, char* argv[]);
// False when the file could not be opened (a warning says so).
bool ParseConfigFileOptions(const char* filename);
void Usage(FILE* where);

// The text command prompt; returns when the user quits.
void MainLoop();

// The game (kro_game.cpp).
struct ProgramResult;
// The program that plays the levels: DoomPath joined with DoomExe; with
// DoomPath left at its default and no such program there, DoomExe looked for
// on the PATH and in /usr/games, or, with DoomExe at its default too, the first
// of the source ports found there (the PATH first).
struct GameProgram {
    char path[OldDoomPathSize];  // what is run (the joined name when nothing was found)
    Bool found;                  // an executable file is there
    Bool searched;               // looked up by name rather than in DoomPath
    Bool port;                   // one of the source ports, DoomExe being at its default
};
void ChooseGameProgram(GameProgram* game);
// One line on the choice, without a line feed: "/usr/games/dsda-doom (...)".
void DescribeGameProgram(const GameProgram* game, char* out, size_t size);
// Writes the choice to the debug log.
void LogGameProgram();
// The path under which the game finds a WAD file named relative to the start directory.
void GameWadPath(const char* name, char* path, size_t size);
// Whether the program takes "-complevel" (dsda-doom, prboom-plus, woof).
bool GameTakesComplevel(const GameProgram* game);
// The name of a program that plays vanilla levels only ("Chocolate Doom",
// "Crispy Doom"), else none.
const char* VanillaOnlyGame(const GameProgram* game);
// Runs the game on level `levelword` with `wadpath` (from GameWadPath): the
// program, "-iwad" and the main WAD, "-file" and the patch WAD (unless it is
// the main WAD), "-warp" and the level, "-skill" "4", "-complevel" and the
// target's number when the program takes it, then the words of DoomArgs, each
// a separate argument, never through a shell. A program found in DoomPath runs
// in that directory; afterwards the current directory is the start directory again.
void RunGame(const GameProgram* game, GameTarget target, const char* wadpath, const char* levelword,
             ProgramResult* result);
