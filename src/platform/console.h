// The text console: output in code page 437 shown as UTF-8, line input and one-key waits.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <cstdio>

// printf to a text stream (the console or a text file the program writes); every
// byte from 7Fh up is written as its code page 437 character in UTF-8.
void FilePrintf(FILE* file, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void VFilePrintf(FILE* file, const char* fmt, va_list args);
void ConPrintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Writes `len` bytes of code page 437 text converted to UTF-8.
void WriteCp437(FILE* file, const char* text, size_t len);

// Reads one line of standard input without its line feed. False at end of input.
// A line that does not fit in `size` - 1 characters is read to its end and
// reported through `tooLong` with `buf` left empty.
bool ReadLine(char* buf, size_t size, bool* tooLong);
// Waits for one key: a raw key press on a terminal, else the next byte of
// standard input. Returns its character code, or -1 at end of input.
int WaitForKey();
