// Swapping the five level arrays out to "{KRO}" temporary files when memory runs
// short, and reading back those the current operation declares it needs.
#include "swapmem.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "levels.h"
#include "memory.h"
#include "platform/files.h"

// A handle holds either the NotSwapped marker or the name of the file its array was written to.
// SwapOut stores the name and SwapOutArray then nulls the array pointer; SwapIn puts the marker
// back and SwapInArray sets the pointer again.
char ThingsH[SwapNameSize] = "...";
char LineDefsH[SwapNameSize] = "...";
char SideDefsH[SwapNameSize] = "...";
char VertexesH[SwapNameSize] = "...";
char SectorsH[SwapNameSize] = "...";
// These flags outlive the call to ObjectsNeeded that set them, so a later FreeSomeMemory still
// knows which arrays to bring back.
Bool NeedThings = 0, NeedLineDefs = 0, NeedSideDefs = 0, NeedVertexes = 0, NeedSectors = 0;

constexpr char NotSwapped[] = "...";
constexpr uint32_t SwapPiece = 32768;
constexpr int32_t SwapArrays = 5;

// The swap files being read back (an allocation on the way may read another):
// a fatal end in the middle still finds them to delete.
static char BeingRead[SwapArrays][SwapNameSize];
// Works as a stack depth: SwapIn pushes a name before it allocates and pops it after, so a nested
// read ends before the outer one goes on.
static int32_t NumBeingRead = 0;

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
    MarkNotSwapped(ThingsH);
    MarkNotSwapped(LineDefsH);
    MarkNotSwapped(SideDefsH);
    MarkNotSwapped(VertexesH);
    MarkNotSwapped(SectorsH);
}

static void MarkNeeded(int objtype)
{
    switch (objtype) {
    case OBJTYPE_THING: NeedThings = 1; break;
    case OBJTYPE_LINEDEF: NeedLineDefs = 1; break;
    case OBJTYPE_SIDEDEF: NeedSideDefs = 1; break;
    case OBJTYPE_VERTEX: NeedVertexes = 1; break;
    case OBJTYPE_SECTOR: NeedSectors = 1; break;
    default: break;
    }
}

// The list replaces the one before it. ObjectsNeeded(OBJTYPE_THING, OBJTYPE_VERTEX, 0) leaves only
// NeedThings and NeedVertexes set, then reads those two back if they are out.
void ObjectsNeeded(int objtype, ...)
{
    NeedThings = NeedLineDefs = NeedSideDefs = NeedVertexes = NeedSectors = 0;
    va_list args;
    va_start(args, objtype);
    // The closing 0 is what stops the loop; without it va_arg would read past the arguments.
    for (int type = objtype; type > 0; type = va_arg(args, int))
        MarkNeeded(type);
    va_end(args);
    SwapInObjects();
}

// A null pointer with a count above 0 marks an array that may be on disk. An array already in
// memory is left alone, so repeated calls cost nothing.
template <typename T>
static void SwapInArray(T*& array, int16_t count, char* handle, Bool needed)
{
    if (needed && count > 0 && array == nullptr)
        array = static_cast<T*>(SwapIn(handle, static_cast<uint32_t>(count) * sizeof(T)));
}

void SwapInObjects()
{
    SwapInArray(Things, NumThings, ThingsH, NeedThings);
    SwapInArray(LineDefs, NumLineDefs, LineDefsH, NeedLineDefs);
    SwapInArray(SideDefs, NumSideDefs, SideDefsH, NeedSideDefs);
    SwapInArray(Vertexes, NumVertexes, VertexesH, NeedVertexes);
    SwapInArray(Sectors, NumSectors, SectorsH, NeedSectors);
}

// An array whose block is being resized stays in memory: the resize still needs it.
template <typename T>
static void SwapOutArray(T*& array, int16_t count, char* handle)
{
    if (count > 0 && array != nullptr && array != BlockBeingResized()) {
        SwapOut(array, handle, static_cast<uint32_t>(count) * sizeof(T));
        array = nullptr;
    }
}

// Everything that can go is written out first and the needed arrays are then read back, so the
// gain is the arrays nobody declared. Needed arrays may come back at another address: pointers
// into them must not be kept across this call.
void FreeSomeMemory()
{
    SwapOutArray(Sectors, NumSectors, SectorsH);
    SwapOutArray(Vertexes, NumVertexes, VertexesH);
    SwapOutArray(SideDefs, NumSideDefs, SideDefsH);
    SwapOutArray(LineDefs, NumLineDefs, LineDefsH);
    SwapOutArray(Things, NumThings, ThingsH);
    SwapInObjects();
}

// A swap file that could not be completed is deleted and forgotten before the
// program stops, so that none is left behind; its name is kept in `name`.
static void AbandonSwapFile(char* handle, char* name)
{
    std::snprintf(name, SwapNameSize, "%s", handle);
    RemoveFile(name);
    MarkNotSwapped(handle);
}

// A size of 70000 goes out as 32768, 32768 and 4464 bytes; a size of 0 writes nothing and
// succeeds.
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

// The block is freed only once its file is written and closed. The steps after each ProgError
// count on it not returning.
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
    // The close comes first in the test so that it happens even after a failed write. It also
    // flushes buffered data, so a disk that fills up may show only here.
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
    // This must come before the allocation: if that leads back into SwapInObjects, the array
    // pointer is still null, and an unmarked handle would have the same file read twice.
    MarkNotSwapped(handle);  // from here on the array counts as not on disk
    void* block = GetFarMemory(size);
    // From here on the name needs no entry, as both failures below remove the file before they
    // stop the program.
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

// The contents are lost and the array pointers are not restored, so this suits only a program that
// is ending. A second call does nothing, since the count and the handles have been reset.
void DiscardSwapFiles()
{
    for (int32_t n = 0; n < NumBeingRead; n++)
        RemoveFile(BeingRead[n]);
    NumBeingRead = 0;
    DiscardSwapFile(ThingsH);
    DiscardSwapFile(LineDefsH);
    DiscardSwapFile(SideDefsH);
    DiscardSwapFile(VertexesH);
    DiscardSwapFile(SectorsH);
}
