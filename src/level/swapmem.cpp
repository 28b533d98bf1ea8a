// Swapping the five level arrays out to "{KRO}" temporary files when memory runs
// short, and reading back those the current operation declares it needs; arrays
// pinned by a guard are never swapped out.
#include "swapmem.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "levels.h"
#include "memory.h"
#include "platform/files.h"

constexpr char NotSwapped[] = "...";
constexpr uint32_t SwapPiece = 32768;

// The swap files being read back (an allocation on the way may read another):
// a fatal end in the middle still finds them to delete.
static char BeingRead[NumLevelArrays][SwapNameSize];
static int32_t NumBeingRead = 0;
static int32_t SwapOuts = 0;

static bool IsSwapped(const char* handle)
{
    return std::strcmp(handle, NotSwapped) != 0;
}

static void MarkNotSwapped(char* handle)
{
    std::snprintf(handle, SwapNameSize, "%s", NotSwapped);
}

static void DiscardSwapFilesOnFatalEnd(FatalEnd)
{
    DiscardSwapFiles();
}

void InitSwap()
{
    AtFatalEnd(STAGE_SWAP, DiscardSwapFilesOnFatalEnd);
    for (LevelArray& a : LevelArrays)
        MarkNotSwapped(a.swapname);
}

static void ClearNeeded()
{
    for (LevelArray& a : LevelArrays)
        a.needed = 0;
}

// Other codes are ignored.
static void MarkNeeded(int objtype)
{
    if (LevelArray* a = LevelArrayOf(objtype))
        a->needed = 1;
}

void ObjectsNeeded(int objtype, ...)
{
    ClearNeeded();
    va_list args;
    va_start(args, objtype);
    for (int type = objtype; type > 0; type = va_arg(args, int))
        MarkNeeded(type);
    va_end(args);
    SwapInObjects();
}

void SwapInObjects()
{
    for (LevelArray& a : LevelArrays)
        if (a.needed && *a.count > 0 && a.block() == nullptr)
            a.setblock(SwapIn(a.swapname, LevelArrayBytes(a)));
}

// A pinned array stays in memory, and so does one whose block is being resized:
// the resize still needs it.
static void SwapOutArray(LevelArray& a)
{
    void* block = a.block();
    if (*a.count > 0 && block != nullptr && a.pins == 0 && block != BlockBeingResized()) {
        SwapOut(block, a.swapname, LevelArrayBytes(a));
        a.setblock(nullptr);
        SwapOuts++;
    }
}

int32_t SwapOutCount()
{
    return SwapOuts;
}

// Sectors first, things last.
void FreeSomeMemory()
{
    for (int16_t n = NumLevelArrays - 1; n >= 0; n--)
        SwapOutArray(LevelArrays[n]);
    SwapInObjects();
}

LevelArraysPinned::LevelArraysPinned(std::initializer_list<int> objtypes) : pinned{}
{
    ClearNeeded();
    for (int type : objtypes)
        MarkNeeded(type);
    SwapInObjects();
    for (int16_t n = 0; n < NumLevelArrays; n++)
        if (LevelArrays[n].needed) {
            pinned[n] = 1;
            LevelArrays[n].pins++;
        }
}

LevelArraysPinned::~LevelArraysPinned()
{
    for (int16_t n = 0; n < NumLevelArrays; n++)
        if (pinned[n])
            LevelArrays[n].pins--;
}

// A swap file that could not be completed is deleted and forgotten before the
// program stops, so that none is left behind; its name is kept in `name`.
static void AbandonSwapFile(char* handle, char* name)
{
    std::snprintf(name, SwapNameSize, "%s", handle);
    RemoveFile(name);
    MarkNotSwapped(handle);
}

static bool WritePieces(FILE* file, const char* from, uint32_t size)
{
    while (size > 0) {
        uint32_t piece = std::min(size, SwapPiece);
        if (std::fwrite(from, 1, piece, file) != piece)
            return false;
        from += piece;
        size -= piece;
    }
    return true;
}

static bool ReadPieces(FILE* file, char* to, uint32_t size)
{
    while (size > 0) {
        uint32_t piece = std::min(size, SwapPiece);
        if (std::fread(to, 1, piece, file) != piece)
            return false;
        to += piece;
        size -= piece;
    }
    return true;
}

void SwapOut(void* ptr, char* handle, uint32_t size)
{
    char name[SwapNameSize];
    if (!MakeTempFileName("{KRO}", handle, SwapNameSize)) {
        MarkNotSwapped(handle);
        ProgError("cannot create a temporary file name (out of memory)");
    }
    FILE* file = OpenFile(handle, "wb");
    if (file == nullptr) {
        AbandonSwapFile(handle, name);
        ProgError("error creating temporary file \"%s\"", name);
    }
    bool written = WritePieces(file, static_cast<const char*>(ptr), size);
    if (std::fclose(file) != 0 || !written) {
        AbandonSwapFile(handle, name);
        ProgError("error writing to temporary file \"%s\"", name);
    }
    FreeFarMemory(ptr);
}

void* SwapIn(char* handle, uint32_t size)
{
    if (!IsSwapped(handle))
        return nullptr;
    char name[SwapNameSize];
    std::snprintf(name, sizeof(name), "%s", handle);
    std::snprintf(BeingRead[NumBeingRead++], SwapNameSize, "%s", handle);
    MarkNotSwapped(handle);  // from here on the array counts as not on disk
    void* block = GetFarMemory(size);
    NumBeingRead--;
    FILE* file = OpenFile(name, "rb");
    if (file == nullptr) {
        RemoveFile(name);
        ProgError("error opening temporary file \"%s\"", name);
    }
    bool read = ReadPieces(file, static_cast<char*>(block), size);
    std::fclose(file);
    RemoveFile(name);
    if (!read)
        ProgError("error reading from temporary file \"%s\"", name);
    return block;
}

static void DiscardSwapFile(char* handle)
{
    if (IsSwapped(handle))
        RemoveFile(handle);
    MarkNotSwapped(handle);
}

void DiscardSwapFiles()
{
    for (int32_t n = 0; n < NumBeingRead; n++)
        RemoveFile(BeingRead[n]);
    NumBeingRead = 0;
    for (LevelArray& a : LevelArrays)
        DiscardSwapFile(a.swapname);
}
