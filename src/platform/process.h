// Running a child program directly (no shell) and waiting for it; finding a
// program on the PATH or in a directory.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t ProgramErrorSize = 2048;

// How a child program ended.
struct ProgramResult {
    bool started;                  // false: it could not be started (the reason in `error`)
    bool exited;                   // it ended by itself, with exit status `status`
    int32_t status;                // the exit status, or the signal that ended it
    char error[ProgramErrorSize];  // the start of what it wrote on its error output
};

// Runs the program and waits for its end. `argv` ends with an empty pointer;
// argv[0] is the program's path, or a name looked up on the PATH. What the
// program writes on its error output is passed on to ours when it has ended;
// its beginning is kept in the result.
void RunProgramFor(const char* const argv[], ProgramResult* result);
// The executable file `name` in the first directory of PATH that holds one;
// false when none does.
bool FindOnPath(const char* name, char* out, size_t size);
// The executable file `name` in `dir`; false when there is none.
bool FindInDirectory(const char* dir, const char* name, char* out, size_t size);
// Whether the name leads to a regular file that may be executed.
bool IsExecutableFile(const char* path);
