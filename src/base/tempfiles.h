// The output file being written and the private temporary folder in use: a
// fatal end removes them, so that nothing half-written is left behind.
#pragma once

// Registers their removal with the clean-ups of a fatal end (at start-up).
void InitTempFiles();
// Names the output file being written (none when it is complete).
void SetPartialFile(const char* name);
// Names the private temporary folder in use (none when it is gone); a fatal
// end removes it with what it holds.
void SetTempFolder(const char* path);
