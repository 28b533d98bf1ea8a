// Test helper: runs the kro program in a directory of its own with commands on
// standard input and collects what it printed and its exit code.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct KroRun {
    int exitCode;
    std::string output;  // standard output and standard error together
};

// A fresh, empty directory under the system's temporary directory.
std::string MakeScratchDir();
// Runs kro in `dir` with `args`, feeding `input` on standard input. `env` adds
// "NAME=value" settings; DOOMWADDIR is cleared unless given. `shellPrefix` runs
// in the shell first (for example a file size limit).
KroRun RunKro(const std::string& dir, const std::vector<std::string>& args, const std::string& input,
              const std::vector<std::string>& env = {}, const std::string& shellPrefix = "");
// The same for another program of the build (kro-bsp).
KroRun RunProgram(const std::string& program, const std::string& dir, const std::vector<std::string>& args,
                  const std::string& input, const std::vector<std::string>& env = {},
                  const std::string& shellPrefix = "");
// Starts kro as RunKro does without waiting for it; the process id is kro's own.
int StartKro(const std::string& dir, const std::vector<std::string>& args, const std::string& input,
             const std::vector<std::string>& env = {}, const std::string& shellPrefix = "");
// Starts kro as StartKro does, but on a new pseudo-terminal, which is its
// controlling terminal and its standard input, output and error; *terminal is
// the terminal's other end, for the caller to read, write and close (which
// hangs the terminal up, as closing a terminal window does).
int StartKroOnTerminal(const std::string& dir, const std::vector<std::string>& args,
                       const std::vector<std::string>& env, int* terminal);
// Starts kro as StartKro does, with its output and error output going into a
// pipe; *output is the pipe's reading end.
int StartKroIntoPipe(const std::string& dir, const std::vector<std::string>& args, const std::string& input,
                     const std::vector<std::string>& env, int* output);
// Reads what the program wrote to the terminal or pipe until `text` has come,
// for up to `seconds`; everything read so far.
std::string ReadOutputUntil(int output, const std::string& text, double seconds);
// Waits for a kro that StartKro started in `dir`. `signal` is the signal that
// ended it, 0 when it exited (with exitCode).
struct KroEnd {
    KroRun run;
    int signal;
};
KroEnd WaitKro(int pid, const std::string& dir);
// Waits up to `seconds` for `path` to exist or, with `text`, to contain it.
bool WaitForFile(const std::string& path, const std::string& text, double seconds);
std::string ReadFileBytes(const std::string& path);
// Lines of a key script (KRO_KEYSCRIPT): one key code in hex, one per
// character of `text`, and the shift state (the BIOS flags of input.h) that
// the keys and mouse states after it carry ("s HEX").
std::string KeyLine(uint16_t code);
std::string TextLines(const std::string& text);
std::string ShiftLine(uint16_t state);
void WriteFileBytes(const std::string& path, const std::string& bytes);
int CountOccurrences(const std::string& text, const std::string& what);
// Every regular file under `dir` (subdirectories included) by its path relative
// to `dir`, with its bytes; names beginning with "." are left out.
std::map<std::string, std::string> FilesIn(const std::string& dir);

constexpr const char* FreedoomPath = "/usr/share/games/doom/freedoom2.wad";
// FreeDM, the deathmatch IWAD of the same project: 32 more Doom II levels.
constexpr const char* FreeDMPath = "/usr/share/games/doom/freedm.wad";
