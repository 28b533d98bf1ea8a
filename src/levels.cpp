// The in-memory level model: the level arrays with their counts, bounds and
// change flags, the wall and flat name lists, and their release.
#include "levels.h"

#include <cstring>

#include "memory.h"
#include "swapmem.h"

TPtr Things = nullptr;
int16_t NumThings = 0;
LDPtr LineDefs = nullptr;
int16_t NumLineDefs = 0;
SDPtr SideDefs = nullptr;
int16_t NumSideDefs = 0;
VPtr Vertexes = nullptr;
int16_t NumVertexes = 0;
SPtr Sectors = nullptr;
int16_t NumSectors = 0;
MDirPtr Level = nullptr;
int16_t MapMinX = 32767, MapMaxX = -32767, MapMinY = 32767, MapMaxY = -32767;
Bool MadeChanges = 0, MadeMapChanges = 0;

char** WTexture = nullptr;
int16_t NumWTexture = 0;
char** FTexture = nullptr;
int16_t NumFTexture = 0;

// Reads the array back if it is on disk (which deletes its swap file), then releases it.
template <typename T>
static void ForgetArray(int objtype, T*& array, int16_t& count)
{
    ObjectsNeeded(objtype, 0);
    count = 0;
    FreeFarMemory(array);
    array = nullptr;
}

void ForgetLevelData()
{
    ForgetArray(OBJTYPE_THING, Things, NumThings);
    ForgetArray(OBJTYPE_VERTEX, Vertexes, NumVertexes);
    ForgetArray(OBJTYPE_LINEDEF, LineDefs, NumLineDefs);
    ForgetArray(OBJTYPE_SIDEDEF, SideDefs, NumSideDefs);
    ForgetArray(OBJTYPE_SECTOR, Sectors, NumSectors);
    ObjectsNeeded(0);
}

static void ForgetNameList(char**& list, int16_t& count)
{
    for (int16_t n = 0; n < count; n++)
        FreeMemory(list[n]);
    FreeMemory(list);
    list = nullptr;
    count = 0;
}

void ForgetWTextureNames()
{
    ForgetNameList(WTexture, NumWTexture);
}

void ForgetFTextureNames()
{
    ForgetNameList(FTexture, NumFTexture);
}

void StoreTextureName(char field[8], const char* name)
{
    std::memset(field, 0, 8);
    std::memcpy(field, name, strnlen(name, 8));
}

void WidenMapBounds(int16_t x, int16_t y)
{
    if (x < MapMinX)
        MapMinX = x;
    if (x > MapMaxX)
        MapMaxX = x;
    if (y < MapMinY)
        MapMinY = y;
    if (y > MapMaxY)
        MapMaxY = y;
}
