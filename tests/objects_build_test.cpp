// The construction tools on small levels built in code: a door between two rooms
// and its refusals, a lift with neighbours below, at and above its floor, the
// reference heights and vertical alignment, horizontal alignment along a chain
// on either side with its stops (a texture missing or of width 0, Esc, a gap, a
// texture that differs), and heights spread over sectors up to the extremes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "editor_screen.h"
#include "keys.h"
#include "kro.h"
#include "kro_run.h"
#include "level_builder.h"
#include "levels.h"
#include "objects.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "wads.h"
#include "wadwriter.h"

namespace {

std::string Texture(const char* field)
{
    return std::string(field, strnlen(field, 8));
}

void SetField(char field[8], const char* name)
{
    std::memset(field, 0, 8);
    std::memcpy(field, name, strnlen(name, 8));
}

class Construction : public EditorScreen {
protected:
    void TearDown() override
    {
        EXPECT_EQ(LevelProblem(), "");
        EditorScreen::TearDown();
    }

public:
    // The vertex at (x, y), added when there is none.
    int16_t V(int16_t x, int16_t y)
    {
        auto found = vertexes.find({x, y});
        if (found != vertexes.end())
            return found->second;
        return vertexes[{x, y}] = AddVertex(x, y);
    }
    // A linedef from (x0, y0) to (x1, y1) whose first side faces `front` and, when
    // `back` is 0 or more, whose second side faces `back`.
    int16_t Wall(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t front, int16_t back = -1)
    {
        const int16_t sd1 = AddSideDef(front);
        const int16_t sd2 = back >= 0 ? AddSideDef(back) : static_cast<int16_t>(-1);
        return AddLineDef(V(x0, y0), V(x1, y1), sd1, sd2);
    }
    std::map<std::pair<int16_t, int16_t>, int16_t> vertexes;
};

// ---------------------------------------------------------------------------
// Doors.

// Room A (sector 0) west of door D (sector 1) west of room B (sector 2). Both
// doorways (linedefs 2 and 5) have D on their first side; linedefs 4 and 6 are
// D's one-sided walls.
void BuildDoorway(Construction* c)
{
    AddSector(0, 128);
    AddSector(8, 120);
    AddSector(16, 128);
    c->Wall(0, 0, 0, 128, 0);           // 0
    c->Wall(0, 128, 128, 128, 0);       // 1
    c->Wall(128, 0, 128, 128, 1, 0);    // 2: sidedefs 2 (D) and 3 (A)
    c->Wall(128, 0, 0, 0, 0);           // 3
    c->Wall(128, 128, 160, 128, 1);     // 4: sidedef 5
    c->Wall(160, 128, 160, 0, 1, 2);    // 5: sidedefs 6 (D) and 7 (B)
    c->Wall(160, 0, 128, 0, 1);         // 6: sidedef 8
    c->Wall(160, 128, 288, 128, 2);     // 7
    c->Wall(288, 128, 288, 0, 2);       // 8
    c->Wall(288, 0, 160, 0, 2);         // 9
    SetField(SideDefs[7].tex3, "-");
    SetField(SideDefs[5].tex3, "-");
    SetField(SideDefs[8].tex3, "SUPPORT2");
    SetField(SideDefs[8].tex1, "UPPER");
    SetField(SideDefs[8].tex2, "LOWER");
    MadeChanges = 0;
    MadeMapChanges = 0;
}

TEST_F(Construction, ADoorBetweenTwoRoomsTurnsItsFacesAndClosesItself)
{
    BuildDoorway(this);
    MakeDoorFromSector(1);
    EXPECT_EQ(BeepCount(), 0);
    for (int16_t ld : {2, 5}) {
        EXPECT_EQ(LineDefs[ld].type, 1) << ld;
        EXPECT_EQ(LineDefs[ld].flags, 4) << ld;
        EXPECT_EQ(SideDefs[LineDefs[ld].sidedef2].sector, 1) << ld << ": the door is on the second side";
        EXPECT_EQ(Texture(SideDefs[LineDefs[ld].sidedef2].tex3), "-") << ld;
        EXPECT_EQ(Texture(SideDefs[LineDefs[ld].sidedef1].tex3), "-") << ld;
    }
    // Flipped with their vertices: still from the same points, the other way.
    EXPECT_EQ(LineDefs[2].start, V(128, 128));
    EXPECT_EQ(LineDefs[2].end, V(128, 0));
    EXPECT_EQ(LineDefs[2].sidedef1, 3);
    EXPECT_EQ(LineDefs[5].sidedef1, 7);
    // The former normal texture went up on room A's side; room B's side was empty.
    EXPECT_EQ(Texture(SideDefs[3].tex1), "STARTAN3");
    EXPECT_EQ(Texture(SideDefs[7].tex1), "BIGDOOR2");
    // The tracks.
    for (int16_t ld : {4, 6})
        EXPECT_EQ(LineDefs[ld].flags, 17) << ld;
    EXPECT_EQ(Texture(SideDefs[5].tex3), "DOORTRAK");
    EXPECT_EQ(Texture(SideDefs[8].tex3), "SUPPORT2");
    EXPECT_EQ(Texture(SideDefs[8].tex1), "-");
    EXPECT_EQ(Texture(SideDefs[8].tex2), "-");
    EXPECT_EQ(Sectors[1].ceilh, 8);
    EXPECT_EQ(Sectors[1].floorh, 8);
    EXPECT_EQ(MadeChanges, 1);
    // The rooms' own walls are untouched.
    EXPECT_EQ(LineDefs[0].type, 0);
    EXPECT_EQ(LineDefs[0].flags, 1);
}

// The outer side of a door face keeps an upper texture it has, else takes its
// former normal texture as upper texture; only a side with neither gets BIGDOOR2.
TEST_F(Construction, TheOuterUpperTextureOfADoorFace)
{
    struct FaceCase {
        const char* upper;
        const char* normal;
        const char* result;
    };
    const FaceCase cases[] = {
        {"-", "-", "BIGDOOR2"},
        {"-", "STARTAN3", "STARTAN3"},
        {"ICKWALL2", "STARTAN3", "ICKWALL2"},
        {"ICKWALL2", "-", "ICKWALL2"},
    };
    for (const FaceCase& c : cases) {
        ClearLevel();
        vertexes.clear();
        BuildDoorway(this);
        SetField(SideDefs[3].tex1, c.upper);  // room A's side of doorway 2
        SetField(SideDefs[3].tex3, c.normal);
        MakeDoorFromSector(1);
        EXPECT_EQ(Texture(SideDefs[3].tex1), c.result) << c.upper << ", " << c.normal;
        EXPECT_EQ(Texture(SideDefs[3].tex3), "-") << c.upper << ", " << c.normal;
    }
}

TEST_F(Construction, ADoorNeedsTwoFacesAndAsksAboutMore)
{
    // Sector 1 touches sector 0 through one linedef only: no door, but a lift.
    BuildTwoRooms();
    MadeChanges = 0;
    const LevelCopy before = CopyLevel();
    ScriptKey(' ');
    MakeDoorFromSector(1);
    EXPECT_EQ(BeepCount(), 1);
    EXPECT_TRUE(ShowsNotice("The door must be connected to two other Sectors."));
    EXPECT_TRUE(CopyLevel() == before) << Describe(CopyLevel());
    Sectors[0].floorh = -16;
    MakeLiftFromSector(1);
    EXPECT_EQ(LineDefs[2].type, 62);
    ClearLevel();
    vertexes.clear();

    // Three faces: the question, unless Expert.
    Expert = 0;
    BuildDoorway(this);
    Wall(128, 64, 160, 64, 1, 2);  // 10: a third face, towards sector 2
    MadeChanges = 0;
    const LevelCopy doorway = CopyLevel();
    ScriptKey('N');
    MakeDoorFromSector(1);
    EXPECT_TRUE(ShowsNotice("The door will have more than two sides.", "Do you still want to create it?", true));
    EXPECT_TRUE(CopyLevel() == doorway);
    ScriptKey('Y');
    MakeDoorFromSector(1);
    EXPECT_EQ(LineDefs[10].type, 1);
    EXPECT_EQ(Sectors[1].ceilh, 8);
    ClearLevel();
    vertexes.clear();
    Expert = 1;
    BuildDoorway(this);
    Wall(128, 64, 160, 64, 1, 2);
    MakeDoorFromSector(1);  // no question: no key is read
    EXPECT_EQ(LineDefs[10].type, 1);
}

TEST_F(Construction, ASideFacingNoSectorGivesNoNeighbour)
{
    // Sector 0's only two-sided linedef has sector -1 behind it.
    BuildSquareRoom();
    const int16_t back = AddSideDef(0);
    SideDefs[back].sector = -1;
    LineDefs[0].sidedef2 = back;
    MadeChanges = 0;
    const LevelCopy before = CopyLevel();
    ScriptKey(' ');
    MakeLiftFromSector(0);
    EXPECT_TRUE(ShowsNotice("The lift must be connected to at least one other Sector."));
    ScriptKey(' ');
    MakeDoorFromSector(0);
    EXPECT_EQ(BeepCount(), 2);
    EXPECT_TRUE(CopyLevel() == before);
    SideDefs[back].sector = 0;  // the level's references hold again for the check
}

// ---------------------------------------------------------------------------
// Lifts.

// Lift (sector 0, floor 32) at (128, 0)-(256, 128): room A (sector 1, floor 0)
// to the west, room C (sector 3, floor 32, ceiling 100) to the north, room B
// (sector 2, floor 64) to the east; a one-sided wall to the south.
struct LiftLines {
    int16_t west, north, east, south;
};

LiftLines BuildLift(Construction* c)
{
    AddSector(32, 80);
    AddSector(0, 128);
    AddSector(64, 128);
    AddSector(32, 100);
    LiftLines l{};
    l.west = c->Wall(128, 0, 128, 128, 0, 1);    // lift on the first side
    l.north = c->Wall(128, 128, 256, 128, 0, 3);
    l.east = c->Wall(256, 0, 256, 128, 2, 0);    // lift on the second side already
    l.south = c->Wall(256, 0, 128, 0, 0);
    SetField(SideDefs[LineDefs[l.north].sidedef2].tex3, "-");
    SetField(SideDefs[LineDefs[l.south].sidedef1].tex3, "-");
    c->Wall(0, 0, 0, 128, 1);  // a wall of room A with tag 1: the lift's tag is 2
    LineDefs[NumLineDefs - 1].tag = 1;
    MadeChanges = 0;
    return l;
}

TEST_F(Construction, ALiftRisesToItsHighestNeighbourAndTriggersFromEachSide)
{
    const LiftLines l = BuildLift(this);
    MakeLiftFromSector(0);
    EXPECT_EQ(BeepCount(), 0);
    EXPECT_EQ(Sectors[0].floorh, 64);
    EXPECT_EQ(Sectors[0].ceilh, 120);
    EXPECT_EQ(Sectors[0].tag, 2);
    struct FaceCase {
        int16_t ld;
        int16_t type;
        int16_t neighbour;
        bool liftOnSecondSide;
        const char* outerLower;
        const char* innerLower;
        const char* innerUpper;
    };
    const FaceCase faces[] = {
        {l.west, 62, 1, true, "STARTAN3", "-", "-"},          // below: floor 0 is the lowest
        {l.north, 62, 3, true, "SHAWN2", "SHAWN2", "ICKWALL2"},  // at the lift's first floor, lower ceiling
        {l.east, 88, 2, false, "STARTAN3", "SHAWN2", "-"},     // at the lift's new floor: turned to face it
    };
    for (const FaceCase& f : faces) {
        const LineDef& line = LineDefs[f.ld];
        EXPECT_EQ(line.type, f.type) << f.ld;
        EXPECT_EQ(line.flags, 4) << f.ld;
        EXPECT_EQ(line.tag, 2) << f.ld;
        const int16_t outer = f.liftOnSecondSide ? line.sidedef1 : line.sidedef2;
        const int16_t inner = f.liftOnSecondSide ? line.sidedef2 : line.sidedef1;
        EXPECT_EQ(SideDefs[outer].sector, f.neighbour) << f.ld;
        EXPECT_EQ(SideDefs[inner].sector, 0) << f.ld;
        EXPECT_EQ(Texture(SideDefs[outer].tex2), f.outerLower) << f.ld;
        EXPECT_EQ(Texture(SideDefs[outer].tex3), "-") << f.ld;
        EXPECT_EQ(Texture(SideDefs[inner].tex3), "-") << f.ld;
        EXPECT_EQ(Texture(SideDefs[inner].tex2), f.innerLower) << f.ld;
        EXPECT_EQ(Texture(SideDefs[inner].tex1), f.innerUpper) << f.ld;
    }
    // The east face already faced the lift and turned with type 88; the west one
    // turned to face it.
    EXPECT_EQ(LineDefs[l.east].start, V(256, 128));
    EXPECT_EQ(LineDefs[l.west].start, V(128, 128));
    EXPECT_EQ(LineDefs[l.south].flags, 1);
    EXPECT_EQ(Texture(SideDefs[LineDefs[l.south].sidedef1].tex3), "GRAY4");
    EXPECT_EQ(MadeChanges, 1);
}

TEST_F(Construction, ALiftBesideTheHighestFloorKeepsItsCeilingInRange)
{
    const LiftLines l = BuildLift(this);
    Sectors[2].floorh = 32760;
    MakeLiftFromSector(0);
    EXPECT_EQ(Sectors[0].floorh, 32760);
    EXPECT_EQ(Sectors[0].ceilh, 32767) << "clamped, not wrapped";
    EXPECT_EQ(LineDefs[l.east].type, 88);
}

// ---------------------------------------------------------------------------
// Vertical alignment.

TEST_F(Construction, ReferenceHeightsAndVerticalOffsets)
{
    AddSector(0, 128);   // 0
    AddSector(0, 96);    // 1
    AddSector(0, 300);   // 2
    AddSector(40, 200);  // 3: behind sector 2's second wall, ceiling inside 0..300
    const int16_t a = AddSideDef(0), b = AddSideDef(1), c = AddSideDef(2), d = AddSideDef(2), e = AddSideDef(3);
    AddLineDef(V(0, 0), V(0, 64), a, -1);
    AddLineDef(V(0, 64), V(0, 128), b, -1);
    AddLineDef(V(0, 128), V(0, 192), c, -1);
    AddLineDef(V(64, 0), V(64, 64), d, e);
    EXPECT_EQ(GetTextureRefHeight(a), 128);
    EXPECT_EQ(GetTextureRefHeight(d), 200) << "the lower ceiling behind";
    EXPECT_EQ(GetTextureRefHeight(e), 200) << "the ceiling behind is higher";
    const int16_t loose = AddSideDef(1);
    EXPECT_EQ(GetTextureRefHeight(loose), 96) << "no linedef: its own sector";
    SideDefs[loose].sector = -1;
    EXPECT_EQ(GetTextureRefHeight(loose), 0);
    SideDefs[loose].sector = 1;

    SelPtr list = SelectionOf({a, b, c, d});
    for (int16_t sd : {a, b, c, d})
        SideDefs[sd].yoff = 7;
    MadeChanges = 0;
    AlignTexturesY(&list);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(SideDefs[a].yoff, 0);
    EXPECT_EQ(SideDefs[b].yoff, 32);
    EXPECT_EQ(SideDefs[c].yoff, -44) << "the remainder keeps the sign of 128 - 300";
    EXPECT_EQ(SideDefs[d].yoff, -72);
    EXPECT_EQ(SideDefs[a].xoff, 0) << "only the y offsets";
    EXPECT_EQ(MadeChanges, 1);
    AlignTexturesY(&list);  // an empty list does nothing
}

// ---------------------------------------------------------------------------
// Horizontal alignment, with a TEXTURE1 of textures 128 and 0 wide.

std::string Le16(uint32_t v)
{
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)};
}

std::string Le32(uint32_t v)
{
    return Le16(v & 0xFFFF) + Le16(v >> 16);
}

std::string TextureRecord(const std::string& name, int16_t width)
{
    std::string padded = name;
    padded.resize(8, '\0');
    return padded + std::string(4, '\0') + Le16(static_cast<uint16_t>(width)) + Le16(128) + std::string(4, '\0') +
           Le16(1) + Le16(0) + Le16(0) + Le16(0) + Le16(1) + Le16(0);
}

std::string TestTexture1()
{
    const std::string records[] = {TextureRecord("WALL128", 128), TextureRecord("ZERO", 0),
                                   TextureRecord("WALL64", 64)};
    std::string head = Le32(3), data;
    for (const std::string& r : records) {
        head += Le32(static_cast<uint32_t>(4 + 4 * 3 + data.size()));
        data += r;
    }
    return head + data;
}

class Alignment : public Construction {
protected:
    void SetUp() override
    {
        Construction::SetUp();
        dir = MakeScratchDir();
        TestWad iwad = SmallIwad();
        for (TestEntry& entry : iwad.entries)
            if (entry.name == "TEXTURE1")
                entry.data = TestTexture1();
        iwad.entries.push_back({"PNAMES", Le32(1) + std::string("PATCH\0\0\0", 8)});
        WriteWad(dir + "/MAIN.WAD", iwad);
        std::fflush(stdout);
        OpenMainWad((dir + "/MAIN.WAD").c_str());
        BuildChain();
    }
    // Linedefs 0, 1, 2 end to start, 64, 100 and 30 long, two-sided, every side
    // with the texture 128 wide and x offset 99.
    void BuildChain()
    {
        AddSector(0, 128);
        AddSector(0, 128);
        for (int16_t k = 0; k < 3; k++) {
            const int16_t x[] = {0, 64, 164, 194};
            chain[k] = Wall(x[k], 0, x[k + 1], 0, 0, 1);
            for (int16_t sd : {LineDefs[chain[k]].sidedef1, LineDefs[chain[k]].sidedef2}) {
                SetField(SideDefs[sd].tex3, "WALL128");
                SideDefs[sd].xoff = 99;
            }
        }
        MadeChanges = 0;
    }
    void TearDown() override
    {
        CloseWadFiles();
        Construction::TearDown();
    }
    // The sidedefs of the chain's linedefs as the menu lists them: the first and
    // second side of each, the chain's first linedef at the head.
    SelPtr ChainSides(std::vector<int16_t> lines) const
    {
        SelPtr list = nullptr;
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            SelectObject(&list, LineDefs[*it].sidedef2);
            SelectObject(&list, LineDefs[*it].sidedef1);
        }
        return list;
    }
    std::vector<int16_t> Offsets(bool second) const
    {
        std::vector<int16_t> x;
        for (int16_t ld : chain)
            x.push_back(SideDefs[second ? LineDefs[ld].sidedef2 : LineDefs[ld].sidedef1].xoff);
        return x;
    }
    std::string dir;
    int16_t chain[3] = {};
};

TEST_F(Alignment, OffsetsRunOnAlongTheChainOnEitherSide)
{
    struct VariantCase {
        const char* keys;  // the variant, then an initial offset
        std::vector<int16_t> first, second;
    };
    const VariantCase cases[] = {
        {"1", {0, 64, 36}, {99, 99, 99}},
        {"2" "10\r", {10, 74, 46}, {99, 99, 99}},
        {"3", {0, 64, 36}, {99, 99, 99}},
        // Second sides: the texture runs the other way, each offset the previous
        // one less its own length, taken within 0..127.
        {"5", {99, 99, 99}, {0, 28, 126}},
        {"6" "10\r", {99, 99, 99}, {10, 38, 8}},
        {"8" "0\r", {99, 99, 99}, {0, 28, 126}},
    };
    for (const VariantCase& c : cases) {
        for (int16_t sd = 0; sd < NumSideDefs; sd++)
            SideDefs[sd].xoff = 99;
        for (const char* k = c.keys; *k != '\0'; k++)
            ScriptKey(*k == '\r' ? KEY_ENTER : static_cast<uint8_t>(*k));
        SelPtr list = ChainSides({chain[0], chain[1], chain[2]});
        AlignTexturesX(&list);
        EXPECT_EQ(list, nullptr) << c.keys;
        EXPECT_EQ(Offsets(false), c.first) << c.keys;
        EXPECT_EQ(Offsets(true), c.second) << c.keys;
        EXPECT_EQ(BeepCount(), 0) << c.keys;
    }
    EXPECT_EQ(MadeChanges, 1);
}

TEST_F(Alignment, StopsLeaveTheLevelAsTheMessageSays)
{
    struct StopCase {
        const char* what;
        const char* keys;
        std::function<void()> damage;
        std::string line1, line2;
        std::vector<int16_t> first;  // offsets of the first sides afterwards
        bool listLeft;
    };
    const StopCase cases[] = {
        {"texture missing", "1", [this] { SetField(SideDefs[LineDefs[chain[0]].sidedef1].tex3, "NOPE"); },
         "The texture NOPE of SideDef #0 is not in TEXTURE1", "or has no width: nothing was aligned.",
         {99, 99, 99}, true},
        {"width 0", "2", [this] { SetField(SideDefs[LineDefs[chain[0]].sidedef1].tex3, "ZERO"); },
         "The texture ZERO of SideDef #0 is not in TEXTURE1", "or has no width: nothing was aligned.",
         {99, 99, 99}, true},
        {"no texture", "1", [this] { SetField(SideDefs[LineDefs[chain[0]].sidedef1].tex3, "-"); },
         "No texture for SideDef #0.", "", {99, 99, 99}, true},
        {"a different texture", "1", [this] { SetField(SideDefs[LineDefs[chain[2]].sidedef1].tex3, "WALL64"); },
         "No texture for SideDef #4.", "", {0, 64, 99}, true},
        {"a gap", "3", [this] { LineDefs[chain[2]].start = AddVertex(164, 0); },
         "LineDef #2 is not contiguous with the previous LineDef, please reselect.", "", {0, 64, 99}, true},
    };
    for (const StopCase& c : cases) {
        c.damage();
        ClearRecordedTones();
        for (const char* k = c.keys; *k != '\0'; k++)
            ScriptKey(static_cast<uint8_t>(*k));
        ScriptKey(' ');  // the notice
        SelPtr list = ChainSides({chain[0], chain[1], chain[2]});
        AlignTexturesX(&list);
        EXPECT_EQ(BeepCount(), 1) << c.what;
        EXPECT_TRUE(ShowsNotice(c.line1, c.line2)) << c.what;
        EXPECT_EQ(Offsets(false), c.first) << c.what;
        EXPECT_EQ(list != nullptr, c.listLeft) << c.what;
        ForgetSelection(&list);  // what the alignment leaves is the caller's
        ClearLevel();
        vertexes.clear();
        BuildChain();
    }
}

TEST_F(Alignment, EscInTheOffsetFieldAndLeavingTheMenuChangeNothing)
{
    const LevelCopy before = CopyLevel();
    for (const char* keys : {"2" "12\x1b", "\x1b"}) {
        for (const char* k = keys; *k != '\0'; k++)
            ScriptKey(static_cast<uint8_t>(*k));
        SelPtr list = ChainSides({chain[0], chain[1], chain[2]});
        AlignTexturesX(&list);
        EXPECT_NE(list, nullptr) << keys;
        ForgetSelection(&list);
        EXPECT_TRUE(CopyLevel() == before) << keys;
    }
    // A sidedef that no linedef uses is passed over.
    ScriptKey('1');
    SelPtr loose = ChainSides({chain[0], chain[1], chain[2]});
    const int16_t unused = AddSideDef(0, "WALL64");
    SelectObject(&loose, unused);
    AlignTexturesX(&loose);
    EXPECT_EQ(loose, nullptr);
    EXPECT_EQ(Offsets(false), (std::vector<int16_t>{0, 64, 36}));
    EXPECT_EQ(SideDefs[unused].xoff, 0);
    ClearLevel();
    vertexes.clear();
    BuildChain();
    // Only second sides listed and the first-side variant chosen: nothing left to do.
    ScriptKey('1');
    SelPtr seconds = nullptr;
    SelectObject(&seconds, LineDefs[chain[1]].sidedef2);
    SelectObject(&seconds, LineDefs[chain[0]].sidedef2);
    AlignTexturesX(&seconds);
    EXPECT_EQ(seconds, nullptr);
    EXPECT_TRUE(CopyLevel() == before);
    EXPECT_EQ(BeepCount(), 0);
}

// ---------------------------------------------------------------------------
// Height distribution.

TEST_F(Construction, HeightsSpreadEvenlyFromTheFirstListedSectorToTheLast)
{
    struct DistributionCase {
        std::vector<int16_t> heights, expected;
    };
    const DistributionCase cases[] = {
        {{0, 50, 7, 3, 100}, {0, 25, 50, 75, 100}},
        {{-32768, 5, 32767}, {-32768, -1, 32767}},
        {{32767, -9, -32768}, {32767, 0, -32768}},
        {{100, 3, 0, 90}, {100, 97, 94, 90}},
    };
    for (bool floors : {true, false}) {
        for (const DistributionCase& c : cases) {
            ClearLevel();
            std::vector<int16_t> order;
            for (int16_t h : c.heights)
                order.push_back(floors ? AddSector(h, 0) : AddSector(0, h));
            std::swap(order[0], order[1]);  // the list's order counts, not the numbers
            SelPtr list = SelectionOf(order);
            // The heights in list order.
            for (size_t n = 0; n < order.size(); n++)
                (floors ? Sectors[order[n]].floorh : Sectors[order[n]].ceilh) = c.heights[n];
            if (floors)
                DistributeSectorFloors(list);
            else
                DistributeSectorCeilings(list);
            for (size_t n = 0; n < order.size(); n++) {
                EXPECT_EQ(floors ? Sectors[order[n]].floorh : Sectors[order[n]].ceilh, c.expected[n])
                    << floors << " " << n;
                EXPECT_EQ(floors ? Sectors[order[n]].ceilh : Sectors[order[n]].floorh, 0) << "the other height";
            }
            EXPECT_EQ(MadeChanges, 1);
            ForgetSelection(&list);
        }
    }
}

}  // namespace
