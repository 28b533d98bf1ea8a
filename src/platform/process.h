// Running a child program directly (no shell) and waiting for it.
#pragma once

// `argv` ends with an empty pointer; argv[0] is the program's path. Returns false
// when the program could not be started or did not end normally.
bool RunProgram(const char* const argv[]);
