// Files with DOS semantics on POSIX: names matched case-insensitively one
// component at a time, both "\" and "/" as separators, temporary files, directories.
#include "platform/files.h"

#include <dirent.h>
#include <ftw.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

// Turns names as typed into the spelling found on disk, then hands them to the POSIX or C library
// call; RemoveDirTree and the temporary name makers use their text as given. New contents for a
// target go into a temporary file in the target's own directory, made by CreateFileBeside, so that
// a rename can put them in place in one step. LinkOrCopyFile runs that whole sequence itself, with
// a hard link or, failing that, a synced copy. The functions that record a reason share one static
// variable, so FileErrorText has to be asked before another of them runs.
static int LastFileError = 0;  // errno of the last failure of the functions FileErrorText explains

static bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Changes A to Z only and ignores the locale, so bytes outside ASCII, UTF-8 letters included, have
// to match exactly.
static char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

static bool SameIgnoringCase(const char* a, const std::string& b)
{
    size_t i = 0;
    for (; a[i] != '\0' && i < b.size(); i++)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    // Both texts must be used up: "DOOM" against "DOOM2" leaves the loop without a difference and
    // is refused here.
    return a[i] == '\0' && i == b.size();
}

static bool Exists(const std::string& path)
{
    struct stat st;
    // lstat does not follow a symbolic link, so a link whose target is gone still counts as a
    // present name.
    return lstat(path.c_str(), &st) == 0;
}

// The entry of directory `dir` ("" for the current one) whose name matches
// `name` ignoring case; of several, the one first in byte order. Empty if none.
static std::string FindIgnoringCase(const std::string& dir, const std::string& name)
{
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return {};
    std::string best;
    while (const dirent* entry = readdir(d)) {
        // readdir promises no order; keeping the smallest name makes the choice the same on each
        // run when both "A.wad" and "a.wad" are there.
        if (SameIgnoringCase(entry->d_name, name) && (best.empty() || best > entry->d_name))
            best = entry->d_name;
    }
    closedir(d);
    return best;
}

// Appends one name component, matched against the directory built so far while
// every earlier component was found; `found` turns false at the first miss.
static void AppendComponent(std::string& path, const std::string& component, bool& found)
{
    // An exact spelling wins without a directory scan, even when other spellings exist beside it.
    if (found && !Exists(path + component)) {
        const std::string match = FindIgnoringCase(path, component);
        if (match.empty()) {
            // From here on the components are kept as typed, since nothing can be matched below a
            // missing directory; a file about to be created thus keeps the case it was given.
            found = false;
        } else {
            path += match;
            return;
        }
    }
    path += component;
}

// Builds the path from left to right, matching each component in the directory already resolved.
// With data/doom.wad on disk, "Data\DOOM.WAD" first yields "data", then "data/", then
// "data/doom.wad". A missing file is no failure: false means only that the result and its
// terminator do not fit in `size`, and `out` is then untouched.
bool ResolvePath(const char* name, char* out, size_t size)
{
    std::string path;
    std::string component;
    bool found = true;
    for (const char* p = name;; p++) {
        if (*p != '\0' && !IsSeparator(*p)) {
            component += *p;
            continue;
        }
        // A leading or doubled separator leaves an empty component, which adds just its slash, so
        // an absolute path stays absolute.
        if (!component.empty())
            AppendComponent(path, component, found);
        component.clear();
        if (*p == '\0')
            break;
        path += '/';
    }
    if (path.size() + 1 > size)
        return false;
    memcpy(out, path.c_str(), path.size() + 1);
    return true;
}

// The resolved name, or the name as given when the resolved one is too long.
static std::string Resolved(const char* name)
{
    char buf[4096];
    if (ResolvePath(name, buf, sizeof buf))
        return buf;
    return name;
}

FILE* OpenFile(const char* name, const char* mode)
{
    // In a writing mode an existing file spelled in another case is the one opened, rather than a
    // second file being created next to it.
    return fopen(Resolved(name).c_str(), mode);
}

bool RemoveFile(const char* name)
{
    return remove(Resolved(name).c_str()) == 0;
}

bool RenameFile(const char* from, const char* to)
{
    return rename(Resolved(from).c_str(), Resolved(to).c_str()) == 0;
}

// The template of a temporary name: the temporary directory, the prefix, XXXXXX.
static std::string TempTemplate(const char* prefix)
{
    const char* dir = getenv("TMPDIR");
    // An unset and an empty TMPDIR both give /tmp, so the path has a last character for the test
    // below.
    std::string path = (dir && *dir) ? dir : "/tmp";
    if (path.back() != '/')
        path += '/';
    return path + prefix + "XXXXXX";
}

bool MakeTempDir(const char* prefix, char* out, size_t size)
{
    std::string path = TempTemplate(prefix);
    // The length is tested first, so no directory is made whose name could not be returned.
    // mkdtemp replaces the XXXXXX inside `path` itself.
    if (path.size() + 1 > size || mkdtemp(path.data()) == nullptr)
        return false;
    memcpy(out, path.c_str(), path.size() + 1);
    return true;
}

static int RemoveEntry(const char* path, const struct stat*, int, FTW*)
{
    // A nonzero result ends the nftw walk, so the first entry that cannot be removed stops the
    // deletion.
    return remove(path) == 0 ? 0 : -1;
}

bool RemoveDirTree(const char* path)
{
    // FTW_DEPTH visits a directory after its contents, as remove needs it empty. FTW_PHYS keeps
    // the walk from following symbolic links: the link goes, what it points to stays.
    return nftw(path, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS) == 0;
}

bool IsDirectory(const char* name)
{
    struct stat st;
    return stat(Resolved(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeDirectories(const char* path)
{
    const std::string whole = Resolved(path);
    // Cuts the path at each slash and at its end: "a/b/c" makes "a", "a/b" and "a/b/c". Starting
    // at 1 keeps the leading slash of an absolute path from giving an empty part.
    for (size_t i = 1; i <= whole.size(); i++) {
        if (i < whole.size() && whole[i] != '/')
            continue;
        const std::string part = whole.substr(0, i);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            LastFileError = errno;
            return false;
        }
    }
    // EEXIST was let through above, but a regular file of that name causes it too, so the end
    // result is checked.
    if (IsDirectory(whole.c_str()))
        return true;
    LastFileError = ENOTDIR;
    return false;
}

bool UserFolder(const char* var, const char* fallback, const char* sub, char* out, size_t size)
{
    const char* base = getenv(var);
    int n = 0;
    // A relative value of the variable is ignored like an unset one, and the folder below HOME is
    // used instead.
    if (base != nullptr && base[0] == '/') {
        n = snprintf(out, size, "%s/%s", base, sub);
    } else {
        const char* home = getenv("HOME");
        if (home == nullptr || home[0] == '\0')
            return false;
        n = snprintf(out, size, "%s/%s/%s", home, fallback, sub);
    }
    // snprintf returns the length it needed, so a value of `size` or more means the text was cut
    // off.
    return n > 0 && static_cast<size_t>(n) < size;
}

// The empty file made by mkstemp stays on disk to reserve the name, and removing it is up to the
// caller. It is deleted here only when its name does not fit in `out`.
bool MakeTempFileName(const char* prefix, char* out, size_t size)
{
    std::string path = TempTemplate(prefix);
    const int fd = mkstemp(path.data());
    if (fd < 0)
        return false;
    close(fd);
    if (path.size() + 1 > size) {
        unlink(path.c_str());
        return false;
    }
    memcpy(out, path.c_str(), path.size() + 1);
    return true;
}

bool ProgramFolder(char* out, size_t size)
{
    char path[PATH_MAX];
    // readlink writes no terminator; the byte held back leaves room for the one added below.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return false;
    path[n] = '\0';
    char* slash = strrchr(path, '/');
    if (slash == nullptr)
        return false;
    *slash = '\0';
    // For a program directly in the root, such as "/prog", cutting at the slash leaves an empty
    // text, so "/" is returned instead.
    const int written = snprintf(out, size, "%s", slash == path ? "/" : path);
    return written > 0 && static_cast<size_t>(written) < size;
}

bool CanonicalPath(const char* name, char* out, size_t size)
{
    char path[PATH_MAX];
    // realpath also resolves symbolic links and needs the file to exist, so a name yet to be
    // created gives false.
    if (realpath(Resolved(name).c_str(), path) == nullptr)
        return false;
    const int written = snprintf(out, size, "%s", path);
    return written > 0 && static_cast<size_t>(written) < size;
}

bool GetCurrentDir(char* out, size_t size)
{
    return getcwd(out, size) != nullptr;
}

bool ChangeDir(const char* path)
{
    return chdir(Resolved(path).c_str()) == 0;
}

bool IsAbsolutePath(const char* name)
{
    return IsSeparator(name[0]);
}

long FileLength(FILE* file)
{
    // Seeking to the end counts data still in the stream's buffer.
    const long pos = ftell(file);
    // The old position is restored after measuring. A stream that cannot seek falls through to
    // fstat, and one that is no regular file, such as a pipe, gives -1.
    if (pos >= 0 && fseek(file, 0, SEEK_END) == 0) {
        const long length = ftell(file);
        fseek(file, pos, SEEK_SET);
        return length;
    }
    struct stat st;
    if (fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode))
        return static_cast<long>(st.st_size);
    return -1;
}

bool SameFile(const char* a, const char* b)
{
    struct stat sa, sb;
    if (stat(Resolved(a).c_str(), &sa) != 0 || stat(Resolved(b).c_str(), &sb) != 0)
        return false;
    // Device and inode together identify a file, so two hard links, or a symbolic link and its
    // target, count as the same.
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool IsRegularFile(const char* name)
{
    struct stat st;
    return stat(Resolved(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

static_assert(NAME_MAX == 255, "FileNameFault names the limit");
static_assert(PATH_MAX == LongestPathName + 1, "the terminator is not counted");

// Returns null for an acceptable name, otherwise a sentence to show the user. An empty name passes
// too; whether the file exists is not looked at.
const char* FileNameFault(const char* name)
{
    if (name[0] == '\0')
        return nullptr;
    size_t length = 0;
    const char* last = name;
    for (const char* p = name; *p != '\0'; p++) {
        if (IsSeparator(*p)) {
            // The limit holds for one component, so the count restarts at each separator while
            // `last` moves to the start of the next part. For "maps/" it ends on the terminator,
            // which the test after the loop recognises as a folder.
            length = 0;
            last = p + 1;
        } else if (++length > NAME_MAX) {
            return "Each part of a file name may be at most 255 characters long.";
        }
    }
    if (*last == '\0')
        return "The name ends with a / or \\: it names a folder, not a file.";
    if (strcmp(last, ".") == 0 || strcmp(last, "..") == 0)
        return "\".\" and \"..\" name folders, not files.";
    return nullptr;
}

bool FileNameAcceptable(const char* name)
{
    return FileNameFault(name) == nullptr;
}

// The permissions a new file gets from the process's file creation mask.
static mode_t NewFileMode()
{
    // umask can be read only by setting it, so the old mask is put back at once. A mask of 022
    // gives 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Why an existing target cannot be written over, 0 when it can.
static int TargetError(const std::string& path, const struct stat& st)
{
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    if (!S_ISREG(st.st_mode))
        return EINVAL;
    // Replacing a file by rename needs write permission on its directory only; this test is what
    // keeps a write-protected target from being replaced.
    return access(path.c_str(), W_OK) == 0 ? 0 : errno;
}

// The template of a temporary name in the directory of `path`.
static std::string TemplateBeside(const std::string& path, const char* prefix)
{
    // rename works only within one file system, hence the target's own directory: "maps/a.wad"
    // gives "maps/" plus the prefix, and a bare name gives the prefix alone.
    const size_t slash = path.rfind('/');
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + prefix + "XXXXXX";
}

// The target is only examined, never written. On success the caller owns both the open stream and
// the file named in `out`, and has to rename or remove that file.
FILE* CreateFileBeside(const char* target, const char* prefix, char* out, size_t size)
{
    const std::string path = Resolved(target);
    struct stat st;
    const bool exists = stat(path.c_str(), &st) == 0;
    LastFileError = exists ? TargetError(path, st) : 0;
    if (LastFileError != 0)
        return nullptr;
    std::string temp = TemplateBeside(path, prefix);
    if (temp.size() + 1 > size) {
        LastFileError = ENAMETOOLONG;
        return nullptr;
    }
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        LastFileError = errno;
        return nullptr;
    }
    // mkstemp creates files for their owner alone; without this a replaced target would lose its
    // permissions.
    fchmod(fd, exists ? (st.st_mode & 07777) : NewFileMode());
    FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        // Saved before close and unlink, which may change errno.
        LastFileError = errno;
        close(fd);
        unlink(temp.c_str());
        return nullptr;
    }
    memcpy(out, temp.c_str(), temp.size() + 1);
    return file;
}

bool SyncFile(FILE* file)
{
    // The order matters: fflush hands the stream's buffer to the system, and only then can fsync
    // bring it to the disk.
    if (fflush(file) == 0 && fsync(fileno(file)) == 0)
        return true;
    LastFileError = errno;
    return false;
}

// A hard link to `source` under a new unique name beside `beside`; "" (the
// reason in LastFileError) when none could be made.
static std::string LinkBeside(const std::string& source, const std::string& beside, const char* prefix)
{
    for (int tries = 0; tries < 16; tries++) {
        std::string name = TemplateBeside(beside, prefix);
        const int fd = mkstemp(name.data());  // a name no file has, given up for the link
        if (fd < 0)
            break;
        close(fd);
        // link refuses a name that exists, so the placeholder has to go first. If another process
        // takes the name in between, link reports EEXIST and the loop tries a new one.
        unlink(name.c_str());
        if (link(source.c_str(), name.c_str()) == 0)
            return name;
        if (errno != EEXIST)
            break;
    }
    LastFileError = errno;
    return {};
}

// Copies the whole file to `out`; false (the reason in LastFileError) on a failed read or write.
static bool CopyInto(const std::string& source, FILE* out)
{
    FILE* in = fopen(source.c_str(), "rb");
    if (in == nullptr) {
        LastFileError = errno;
        return false;
    }
    char buffer[65536];
    size_t n = 0;
    bool good = true;
    while (good && (n = fread(buffer, 1, sizeof buffer, in)) > 0)
        good = fwrite(buffer, 1, n, out) == n;
    good = good && ferror(in) == 0;
    LastFileError = good ? 0 : errno;
    fclose(in);
    return good;
}

// A synced copy of `source` with its permissions under a new unique name
// beside `beside`; "" (the reason in LastFileError) when it cannot be made.
static std::string CopyBeside(const std::string& source, const std::string& beside, const char* prefix)
{
    char name[PATH_MAX];
    FILE* out = CreateFileBeside(beside.c_str(), prefix, name, sizeof name);
    if (out == nullptr)
        return {};
    struct stat st;
    // CreateFileBeside gave the file the permissions of `beside`, or the default ones; the copy is
    // to have those of `source`.
    if (stat(source.c_str(), &st) == 0)
        fchmod(fileno(out), st.st_mode & 07777);
    const bool good = CopyInto(source, out) && SyncFile(out);
    // fclose stands first so that it runs even after a failed copy; a copy that failed at either
    // point is deleted.
    if (fclose(out) != 0 || !good) {
        unlink(name);
        return {};
    }
    return name;
}

// File systems without hard links refuse them with one of these.
static bool NoHardLinks(int error)
{
    // EXDEV and EMLINK can also come from a file system that has links: the source lies on another
    // one, or already has as many links as allowed.
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK || error == EXDEV;
}

// Linking straight to `to` would fail if it existed, so the link or copy gets a temporary name
// first and is then renamed over it. Until that rename the old target remains intact. After a link
// both names share one file, so writing into one in place changes the other; a copy is
// independent.
bool LinkOrCopyFile(const char* from, const char* to, const char* prefix)
{
    const std::string source = Resolved(from), target = Resolved(to);
    std::string made = LinkBeside(source, target, prefix);
    if (made.empty() && NoHardLinks(LastFileError))
        made = CopyBeside(source, target, prefix);
    if (made.empty())
        return false;
    if (rename(made.c_str(), target.c_str()) == 0)
        return true;
    LastFileError = errno;
    unlink(made.c_str());
    return false;
}

std::vector<std::string> FilesInDir(const char* dir)
{
    std::vector<std::string> names;
    const std::string folder = Resolved(dir);
    DIR* d = opendir(folder.c_str());
    if (!d)
        return names;
    while (const dirent* entry = readdir(d)) {
        struct stat st;
        // stat follows symbolic links, so a link to a regular file is listed while directories and
        // broken links are left out.
        if (stat((folder + "/" + entry->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            names.emplace_back(entry->d_name);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

void ForEachFileInCurrentDir(void (*visit)(const char* name))
{
    // The list is complete before the first call, so `visit` may create or delete files without
    // disturbing the loop.
    for (const std::string& name : FilesInDir("."))
        visit(name.c_str());
}

bool FileTimeText(const char* name, char out[25])
{
    struct stat st;
    tm local;
    // The text has the form "Sun Sep 16 01:03:52 1973", 24 characters plus the terminator; %e pads
    // the day to two places. Any other length counts as failure.
    return stat(Resolved(name).c_str(), &st) == 0 && localtime_r(&st.st_mtime, &local) &&
           strftime(out, 25, "%a %b %e %H:%M:%S %Y", &local) == 24;
}

const char* FileErrorText()
{
    return strerror(LastFileError);
}
