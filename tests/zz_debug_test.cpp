/*
 * Two tests build the same reproducible level of nine rooms and set the program's node building
 * beside a reference version of it. The first compares the choice of one partition seg under three
 * values of SplitFactor, the second the finished subsector and vertex lumps after a save. Both
 * only print what they find and assert nothing, so the output has to be read. They work on the
 * program's global level and settings, which is why each starts with ClearLevel and ends by
 * setting SplitFactor to 8.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <random>
#include "level_builder.h"
#include "nodes.h"
#include "levels.h"
#include "memory.h"
#include "swapmem.h"
int DebugRefPick();
TEST(ZzDbg, Find) {
  for (int sf : {-2, -1, 8}) {
    // Seeding again in each pass gives all three split factors the same level, so a different pick
    // comes from the factor alone.
    std::mt19937 random(1);
    ClearLevel();
    int16_t outside = AddSector(0, 256);
    int16_t cell = 600;
    for (int16_t row = 0; row < 3; row++) for (int16_t col = 0; col < 3; col++) {
            int16_t x0 = static_cast<int16_t>(col * cell + static_cast<int16_t>(random() % 40));
            int16_t y0 = static_cast<int16_t>(row * cell + static_cast<int16_t>(random() % 40));
            // A side is 300 to 499 units long. With an offset of at most 39, a room in column 0
            // ends by 538, short of the next column's start at 600, so rooms never touch.
            int16_t x1 = static_cast<int16_t>(x0 + cell / 2 + static_cast<int16_t>(random() % (cell / 3)));
            int16_t y1 = static_cast<int16_t>(y0 + cell / 2 + static_cast<int16_t>(random() % (cell / 3)));
            int16_t sector = AddSector(static_cast<int16_t>(random() % 64), 200);
            AddRoom(x0, y0, x1, y1, sector, random() % 2 ? outside : -1);
            // The two-sided line slants across the room and stops 3 units short of the walls: in a
            // room 300 high it runs from y0 + 100 to y0 + 225.
            int16_t a = AddVertex(static_cast<int16_t>(x0 + 3), static_cast<int16_t>(y0 + (y1 - y0) / 3));
            int16_t b = AddVertex(static_cast<int16_t>(x1 - 3), static_cast<int16_t>(y1 - (y1 - y0) / 4));
            AddLineDef(a, b, AddSideDef(sector), AddSideDef(sector));
    }
    SplitFactor = sf;
    int ref = DebugRefPick();
    SEPtr list = MakeInitialSegList();
    SEPtr p = FindNodeLine(list);
    // Turns the chosen seg into its position in the list, 0 for the head; the walk relies on p
    // being in that list.
    int idx = 0; for (SEPtr s = list; s != p; s = s->next) idx++;
    printf("sf %d fast pick %d ref %d\n", sf, idx, ref);
  }
  SplitFactor = 8;
}
#include "bsp_reference.h"
#include "wads.h"
static MasterDirectory Fake = {nullptr, nullptr, {0, 0, {'M','A','P','0','1',0,0,0}}};
TEST(ZzDbg, Full) {
    std::mt19937 random(1);
    ClearLevel();
    int16_t outside = AddSector(0, 256);
    int16_t cell = 600;
    for (int16_t row = 0; row < 3; row++) for (int16_t col = 0; col < 3; col++) {
            int16_t x0 = static_cast<int16_t>(col * cell + static_cast<int16_t>(random() % 40));
            int16_t y0 = static_cast<int16_t>(row * cell + static_cast<int16_t>(random() % 40));
            int16_t x1 = static_cast<int16_t>(x0 + cell / 2 + static_cast<int16_t>(random() % (cell / 3)));
            int16_t y1 = static_cast<int16_t>(y0 + cell / 2 + static_cast<int16_t>(random() % (cell / 3)));
            int16_t sector = AddSector(static_cast<int16_t>(random() % 64), 200);
            AddRoom(x0, y0, x1, y1, sector, random() % 2 ? outside : -1);
            int16_t a = AddVertex(static_cast<int16_t>(x0 + 3), static_cast<int16_t>(y0 + (y1 - y0) / 3));
            int16_t b = AddVertex(static_cast<int16_t>(x1 - 3), static_cast<int16_t>(y1 - (y1 - y0) / 4));
            AddLineDef(a, b, AddSideDef(sector), AddSideDef(sector));
    }
    SplitFactor = -2;
    // Taken before the save, from the level as built and with the same SplitFactor.
    DerivedLumps r = ReferenceRebuild();
    Level = &Fake; Expert = 1; MadeMapChanges = 1;
    SaveLevelData("/tmp/dbg.wad");
    DerivedLumps f = DerivedOf(ReadSavedLevel("/tmp/dbg.wad"));
    printf("ss sizes %zu %zu, verts %zu %zu\n", r.ssectors.size(), f.ssectors.size(), r.vertexes.size(), f.vertexes.size());
    // Records are 4 bytes, two 16-bit words: record 3 is bytes 12 to 15, words 6 and 7. Only the
    // length common to both is compared, so surplus records show up in the sizes alone.
    for (size_t k = 0; k < std::min(r.ssectors.size(), f.ssectors.size())/4; k++)
      if (r.ssectors.substr(4*k,4) != f.ssectors.substr(4*k,4)) { printf("first diff ssector %zu: ref %d %d fast %d %d\n", k, Word(r.ssectors,2*k), Word(r.ssectors,2*k+1), Word(f.ssectors,2*k), Word(f.ssectors,2*k+1)); break; }
    for (size_t k = 0; k < std::min(r.vertexes.size(), f.vertexes.size())/4; k++)
      if (r.vertexes.substr(4*k,4) != f.vertexes.substr(4*k,4)) { printf("first diff vertex %zu: ref %d %d fast %d %d\n", k, Word(r.vertexes,2*k), Word(r.vertexes,2*k+1), Word(f.vertexes,2*k), Word(f.vertexes,2*k+1)); break; }
    CloseWadFiles(); Level = nullptr; SplitFactor = 8;
}
