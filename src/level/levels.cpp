// The in-memory level model: the level arrays with their counts, bounds and
// change flags, the table that describes the arrays and their records' lump
// form, the wall and flat name lists, and their release.
#include "levels.h"

#include <cstring>
#include <type_traits>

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

template <auto& Array>
static void* BlockOf()
{
    return Array;
}

template <auto& Array>
static void SetBlockOf(void* block)
{
    Array = static_cast<std::remove_reference_t<decltype(Array)>>(block);
}

// Each record is its fields one after the other, as in the lump, so that the
// field list spells out the record's size.
static constexpr uint32_t FieldsSize(const char* fields)
{
    uint32_t size = 0;
    for (; *fields != '\0'; fields++)
        size += *fields == 'w' ? 2 : 8;
    return size;
}

constexpr char ThingFields[] = "wwwww";      // x, y, angle, type, when
constexpr char LineDefFields[] = "wwwwwww";  // start, end, flags, type, tag, sidedef1, sidedef2
constexpr char SideDefFields[] = "wwnnnw";   // xoff, yoff, tex1, tex2, tex3, sector
constexpr char VertexFields[] = "ww";        // x, y
constexpr char SectorFields[] = "wwnnwww";   // floorh, ceilh, floort, ceilt, light, special, tag
static_assert(FieldsSize(ThingFields) == sizeof(Thing));
static_assert(FieldsSize(LineDefFields) == sizeof(LineDef));
static_assert(FieldsSize(SideDefFields) == sizeof(SideDef));
static_assert(FieldsSize(VertexFields) == sizeof(Vertex));
static_assert(FieldsSize(SectorFields) == sizeof(Sector));
static_assert(sizeof(Thing) <= MaxRecordSize && sizeof(LineDef) <= MaxRecordSize &&
              sizeof(Vertex) <= MaxRecordSize && sizeof(Sector) <= MaxRecordSize);

LevelArray LevelArrays[NumLevelArrays] = {
    {OBJTYPE_THING, LUMP_THINGS, sizeof(Thing), ThingFields, BlockOf<Things>, SetBlockOf<Things>, &NumThings,
     "...", 0, 0},
    {OBJTYPE_LINEDEF, LUMP_LINEDEFS, sizeof(LineDef), LineDefFields, BlockOf<LineDefs>, SetBlockOf<LineDefs>,
     &NumLineDefs, "...", 0, 0},
    {OBJTYPE_SIDEDEF, LUMP_SIDEDEFS, sizeof(SideDef), SideDefFields, BlockOf<SideDefs>, SetBlockOf<SideDefs>,
     &NumSideDefs, "...", 0, 0},
    {OBJTYPE_VERTEX, LUMP_VERTEXES, sizeof(Vertex), VertexFields, BlockOf<Vertexes>, SetBlockOf<Vertexes>,
     &NumVertexes, "...", 0, 0},
    {OBJTYPE_SECTOR, LUMP_SECTORS, sizeof(Sector), SectorFields, BlockOf<Sectors>, SetBlockOf<Sectors>,
     &NumSectors, "...", 0, 0},
};

LevelArray* LevelArrayOf(int objtype)
{
    for (LevelArray& a : LevelArrays)
        if (a.objtype == objtype)
            return &a;
    return nullptr;
}

uint32_t LevelArrayBytes(const LevelArray& a)
{
    return *a.count > 0 ? static_cast<uint32_t>(*a.count) * a.recsize : 0;
}

// The records' words are stored in memory as int16_t and in the lump
// little-endian; names are their 8 bytes in both.
void DecodeRecord(const LevelArray& a, const uint8_t* bytes, void* record)
{
    auto* to = static_cast<uint8_t*>(record);
    for (const char* f = a.fields; *f != '\0'; f++) {
        if (*f == 'w') {
            auto word = static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | bytes[1] << 8));
            std::memcpy(to, &word, 2);
            bytes += 2;
            to += 2;
        } else {
            std::memcpy(to, bytes, 8);
            bytes += 8;
            to += 8;
        }
    }
}

void EncodeRecord(const LevelArray& a, const void* record, uint8_t* bytes)
{
    const auto* from = static_cast<const uint8_t*>(record);
    for (const char* f = a.fields; *f != '\0'; f++) {
        if (*f == 'w') {
            int16_t word;
            std::memcpy(&word, from, 2);
            auto bits = static_cast<uint16_t>(word);
            bytes[0] = static_cast<uint8_t>(bits & 0xFF);
            bytes[1] = static_cast<uint8_t>(bits >> 8);
            bytes += 2;
            from += 2;
        } else {
            std::memcpy(bytes, from, 8);
            bytes += 8;
            from += 8;
        }
    }
}

// The order in which the arrays are released, each read back first.
constexpr int ForgetOrder[NumLevelArrays] = {OBJTYPE_THING, OBJTYPE_VERTEX, OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF,
                                             OBJTYPE_SECTOR};

// Reads the array back if it is on disk (which deletes its swap file), then releases it.
static void ForgetArray(LevelArray& a)
{
    ObjectsNeeded(a.objtype, 0);
    *a.count = 0;
    FreeFarMemory(a.block());
    a.setblock(nullptr);
}

void ForgetLevelData()
{
    for (int objtype : ForgetOrder)
        ForgetArray(*LevelArrayOf(objtype));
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
