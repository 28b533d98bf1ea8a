// Benchmark helper (see map12.h).
#include "map12.h"

#include <cstring>

#include "edit.h"
#include "gfx.h"
#include "kro.h"
#include "memory.h"
#include "swapmem.h"
#include "wads.h"
#include "platform/system.h"

static constexpr const char* Freedoom = "/usr/share/games/doom/freedoom2.wad";

// The WAD is opened once for the whole program; other benchmarks may have
// loaded another level meanwhile.
void LoadMap12()
{
    SetOffscreenMode(true);
    if (MasterDir == nullptr) {
        OpenMainWad(Freedoom);
        InitGfx();
        UseEditorTalk();  // saving draws its meters as in the editor
    }
    if (Level == nullptr || std::strncmp(Level->dir.name, "MAP12", 8) != 0) {
        ForgetLevelData();
        ReadLevelData(12);
    }
    Scale = 0.125f;
    CenterMapAroundCoords(static_cast<int16_t>((MapMinX + MapMaxX) / 2),
                          static_cast<int16_t>((MapMinY + MapMaxY) / 2));
}

template <typename T>
static std::vector<T> Copy(const T* array, int16_t count)
{
    return std::vector<T>(array, array + count);
}

template <typename T>
static void Put(T*& array, int16_t& count, const std::vector<T>& saved)
{
    const auto size = static_cast<uint32_t>(saved.size() * sizeof(T));
    array = static_cast<T*>(count == 0 ? GetFarMemory(size) : ResizeFarMemory(array, size));
    std::memcpy(array, saved.data(), size);
    count = static_cast<int16_t>(saved.size());
}

LevelSnapshot TakeSnapshot()
{
    ObjectsNeeded(OBJTYPE_THING, OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, OBJTYPE_VERTEX, OBJTYPE_SECTOR, 0);
    return {Copy(Things, NumThings), Copy(LineDefs, NumLineDefs), Copy(SideDefs, NumSideDefs),
            Copy(Vertexes, NumVertexes), Copy(Sectors, NumSectors)};
}

void RestoreSnapshot(const LevelSnapshot& snapshot)
{
    ObjectsNeeded(OBJTYPE_THING, OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, OBJTYPE_VERTEX, OBJTYPE_SECTOR, 0);
    Put(Things, NumThings, snapshot.things);
    Put(LineDefs, NumLineDefs, snapshot.linedefs);
    Put(SideDefs, NumSideDefs, snapshot.sidedefs);
    Put(Vertexes, NumVertexes, snapshot.vertexes);
    Put(Sectors, NumSectors, snapshot.sectors);
}
