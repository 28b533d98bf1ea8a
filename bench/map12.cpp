// Benchmark helper (see map12.h).
#include "map12.h"

#include <algorithm>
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
    // Only the name is compared, so a MAP12 that is already loaded stays as the last benchmark
    // left it; whoever edits it must put it back with RestoreSnapshot.
    if (Level == nullptr || std::strncmp(Level->dir.name, "MAP12", 8) != 0) {
        ForgetLevelData();
        ReadLevelData(12);
    }
    // Set on every call, since a benchmark may have left another zoom behind.
    Scale = 0.125f;
    CenterMapAroundCoords(static_cast<int16_t>((MapMinX + MapMaxX) / 2),
                          static_cast<int16_t>((MapMinY + MapMaxY) / 2));
}

template <typename T>
static std::vector<T> Copy(const T* array, int16_t count)
{
    return std::vector<T>(array, array + count);
}

// The count picks the call: 0 is taken to mean that the array has no block yet, otherwise the
// block is resized to the saved length. Both are references because the block may move and the
// level's own pointer and count must follow.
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

// Puts back the five arrays and their counts only; the map's bounds, the change flags, the scale
// and Level stay as they are, so a caller that needs them reset does it itself.
void RestoreSnapshot(const LevelSnapshot& snapshot)
{
    ObjectsNeeded(OBJTYPE_THING, OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, OBJTYPE_VERTEX, OBJTYPE_SECTOR, 0);
    Put(Things, NumThings, snapshot.things);
    Put(LineDefs, NumLineDefs, snapshot.linedefs);
    Put(SideDefs, NumSideDefs, snapshot.sidedefs);
    Put(Vertexes, NumVertexes, snapshot.vertexes);
    Put(Sectors, NumSectors, snapshot.sectors);
}

// Fills a name field of 8 bytes: "-" is followed by seven zeros, while "STARTAN3" takes all 8 and
// leaves no terminator.
static void SetName(char* field, const char* name)
{
    std::memset(field, 0, 8);
    std::memcpy(field, name, std::min<size_t>(std::strlen(name), 8));
}

static LevelSnapshot BigLevel()
{
    constexpr int16_t Side = 64, Pitch = 96;
    // -125 * 96 / 2 = -6000 and -62 * 96 / 2 = -2976, which spreads the rooms about the origin and
    // keeps every coordinate within int16_t.
    constexpr int32_t Left = -BigLevelColumns * Pitch / 2, Bottom = -BigLevelRows * Pitch / 2;
    LevelSnapshot level;
    for (int32_t row = 0; row < BigLevelRows; row++)
        for (int32_t column = 0; column < BigLevelColumns; column++) {
            const auto x = static_cast<int16_t>(Left + column * Pitch);
            const auto y = static_cast<int16_t>(Bottom + row * Pitch);
            // Taken before this room's sector is appended, so it is that sector's index. The last
            // room is 7749, and its highest vertex number, 4 * 7749 + 3 = 30999, still fits
            // int16_t.
            const auto room = static_cast<int16_t>(level.sectors.size());
            const auto first = static_cast<int16_t>(4 * room);
            level.vertexes.push_back({x, y});
            level.vertexes.push_back({x, static_cast<int16_t>(y + Side)});
            level.vertexes.push_back({static_cast<int16_t>(x + Side), static_cast<int16_t>(y + Side)});
            level.vertexes.push_back({static_cast<int16_t>(x + Side), y});
            for (int16_t k = 0; k < 4; k++) {
                const auto n = static_cast<int16_t>(first + k);
                // The % 4 closes the square: in room 0 the lines run 0-1, 1-2, 2-3 and 3-0. One
                // sidedef is added per linedef, so both share the number n.
                level.linedefs.push_back({n, static_cast<int16_t>(first + (k + 1) % 4), 1, 0, 0, n, -1});
                SideDef side{};
                SetName(side.tex1, "-");
                SetName(side.tex2, "-");
                SetName(side.tex3, "STARTAN3");
                side.sector = room;
                level.sidedefs.push_back(side);
            }
            Sector sector{};
            sector.ceilh = 128;
            SetName(sector.floort, "FLOOR4_8");
            SetName(sector.ceilt, "CEIL3_5");
            sector.light = 160;
            level.sectors.push_back(sector);
            level.things.push_back({static_cast<int16_t>(x + Side / 2), static_cast<int16_t>(y + Side / 2), 90,
                                    static_cast<int16_t>(room == 0 ? 1 : 3004), 7});
        }
    return level;
}

void LoadBigLevel()
{
    LoadMap12();  // the WAD and the screen
    // Built on the first call only; later calls copy from it, so edits to the level never reach
    // it.
    static const LevelSnapshot level = BigLevel();
    ForgetLevelData();
    RestoreSnapshot(level);
    MapMinX = level.vertexes.front().x;
    MapMinY = level.vertexes.front().y;
    MapMaxX = static_cast<int16_t>(level.vertexes.back().x);
    // The last vertex is the bottom right of the last room, so the top edge comes from the one
    // before it, the top right: -2976 + 61 * 96 + 64 = 2944.
    MapMaxY = static_cast<int16_t>(level.vertexes[level.vertexes.size() - 2].y);
    // The name also makes the next LoadMap12 read MAP12 again instead of keeping these rooms.
    Level = FindMasterDir(MasterDir, "MAP01");  // a name for the status bar, not MAP12
    MadeChanges = 0;
    MadeMapChanges = 0;
    Scale = 1.0f / 20;
    CenterMapAroundCoords(static_cast<int16_t>((MapMinX + MapMaxX) / 2),
                          static_cast<int16_t>((MapMinY + MapMaxY) / 2));
}

void LoadBenchLevel(int64_t level)
{
    if (level == BENCH_BIG_LEVEL)
        LoadBigLevel();
    else
        LoadMap12();
}
