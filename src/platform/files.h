// Files with DOS semantics: names found case-insensitively component by
// component, "\" and "/" both separators; temporary names; directories.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The path of an existing file or directory matched case-insensitively; for a
// name that does not exist, the existing leading directories are matched and
// the rest kept as given. Backslashes become slashes. False when it does not fit.
bool ResolvePath(const char* name, char* out, size_t size);
// fopen on the resolved name.
FILE* OpenFile(const char* name, const char* mode);
bool RemoveFile(const char* name);
bool RenameFile(const char* from, const char* to);
// Creates a new empty file with a unique name beginning with `prefix` in the
// temporary directory ($TMPDIR, else /tmp) and writes its full name to `out`.
bool MakeTempFileName(const char* prefix, char* out, size_t size);
// Creates a new directory that only this user may enter, with a unique name
// beginning with `prefix` in the temporary directory; its full name in `out`.
bool MakeTempDir(const char* prefix, char* out, size_t size);
// Removes the directory and all it holds (links are removed, never followed).
bool RemoveDirTree(const char* path);
// Whether the name leads to an existing directory.
bool IsDirectory(const char* name);
// Creates the directory and every missing directory above it, each new one for
// this user only; true when the directory exists afterwards.
bool MakeDirectories(const char* path);
// A folder of the user's own files: the absolute path in the environment
// variable `var` (an unset, empty or relative value counts as none, else
// $HOME/`fallback`), then "/" and `sub`. False when there is no home or the
// name does not fit.
bool UserFolder(const char* var, const char* fallback, const char* sub, char* out, size_t size);
// The folder of the running program's file, as an absolute path.
bool ProgramFolder(char* out, size_t size);
// The absolute name of an existing file, without ".", ".." or links.
bool CanonicalPath(const char* name, char* out, size_t size);
// The current directory as an absolute path.
bool GetCurrentDir(char* out, size_t size);
bool ChangeDir(const char* path);
bool IsAbsolutePath(const char* name);
// Size of the open stream's file in bytes, -1 when unknown.
long FileLength(FILE* file);
// Whether the name leads to an existing regular file (not a device or directory).
bool IsRegularFile(const char* name);
// Whether both names lead to the same existing file.
bool SameFile(const char* a, const char* b);
// The longest path name the system takes, in characters.
constexpr int16_t LongestPathName = 4095;
// Whether a file may be created under this name: no component longer than the
// file system allows, and a last component that names a file (not empty, "."
// or ".."). An empty name is acceptable (it means "none").
bool FileNameAcceptable(const char* name);
// Why FileNameAcceptable refuses the name, in one sentence; null when it does not.
const char* FileNameFault(const char* name);
// Creates a new empty file with a unique name beginning with `prefix` in the
// directory of `target` (resolved), with the permissions of the existing target
// or else those of a new file, opens it for binary writing and writes its name
// to `out`. Null when the directory is missing or cannot be written, or when
// the target exists and is not a writable regular file.
FILE* CreateFileBeside(const char* target, const char* prefix, char* out, size_t size);
// Gives the file `from` the further name `to`: a hard link (a synced copy where
// the file system has none) made under a temporary name beginning with
// `prefix` beside `to`, which then takes the place of what `to` named, so `to`
// always names a whole file. False (the reason in FileErrorText) on failure.
bool LinkOrCopyFile(const char* from, const char* to, const char* prefix);
// Writes what the stream still buffers and has the system put the file's data
// on the disk; false (the reason in FileErrorText) when either fails.
bool SyncFile(FILE* file);
// The names of the regular files of the directory, in byte order; none when
// it cannot be read.
std::vector<std::string> FilesInDir(const char* dir);
// Calls `visit` with the name of every regular file of the current directory,
// in byte order.
void ForEachFileInCurrentDir(void (*visit)(const char* name));
// When the file was last written, in the 24-character form of LocalTimeText;
// false when the file cannot be examined.
bool FileTimeText(const char* name, char out[25]);
// The system's words for why the last failed file operation failed.
const char* FileErrorText();
