// Start-up, options, fatal errors, the debug log, speaker sounds and the command shell.
#pragma once
#include <cstdint>
#include <cstdio>

using Bool = int16_t;  // 1 or 0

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
extern Bool Debug, Quiet, Quieter, Expert, SwapButtons;
extern const char* MainWad;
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
extern Bool Select0;
extern const char* DoomPath;
extern const char* DoomExe;
extern int16_t AutoSave;  // seconds between the editor's recovery saves; 0 or less: none

extern FILE* logfile;        // the debug log, none when closed
extern char olddoompath[];   // the directory current at start-up
constexpr int OldDoomPathSize = 4096;

// Start-up and shut-down of the whole program; the process exit code.
int KroMain(int argc, char* argv[]);
// The start-up shared with the command-line tools: the configuration file and
// the options (arguments without the program name), the log, the WAD files.
void ReadOptionsAndOpenWads(int argc, char* argv[]);

char* current_directory(char* path);
void AppendItemToList(char*** list, char* item);
void ParseCommandLineOptions(int argc, char* argv[]);
void ParseConfigFileOptions(const char* filename);
void Usage(FILE* where);
void Beep();
void PlaySound(int16_t freq, int16_t msec);
// Names the output file being written (none when it is complete): a fatal error
// removes it, so that no half-written file is left behind.
void SetPartialFile(const char* name);
[[noreturn]] void ProgError(const char* errstr, ...) __attribute__((format(printf, 1, 2)));
void LogMessage(const char* logstr, ...) __attribute__((format(printf, 1, 2)));

// The text command prompt; returns when the user quits.
void MainLoop();
