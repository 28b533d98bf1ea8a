// Saving for a port target: a level whose nodes the game's lumps cannot number
// goes out with extended nodes (checked here and against zdbsp -X, and played
// in dsda-doom), a level within the limits keeps the game's lumps byte for
// byte, and a BLOCKMAP may reach 65535 words or be left to the port.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bsp_reference.h"
#include "engine_run.h"
#include "extended_nodes.h"
#include "kro_run.h"
#include "level_builder.h"
#include "levels.h"
#include "memory.h"
#include "node_checks.h"
#include "nodes.h"
#include "objects.h"
#include "target.h"
#include "wads.h"
#include "wadwriter.h"
#include "workers.h"

namespace {

MasterDirectory LooseMarker = {nullptr, nullptr, {0, 0, {'M', 'A', 'P', '0', '1', 0, 0, 0}}};

constexpr GameTarget PortTargets[] = {TARGET_BOOM, TARGET_MBF, TARGET_MBF21};

class ExtendedNodesTest : public testing::Test {
protected:
    Bool savedExpert = Expert;
    std::string dir;

    void SetUp() override
    {
        ClearLevel();
        Level = &LooseMarker;
        dir = MakeScratchDir();
        Expert = 1;
    }

    void TearDown() override
    {
        SetWorkerThreads(0);
        Target = TARGET_VANILLA;
        ClearLevel();
        CloseWadFiles();
        Level = nullptr;
        Expert = savedExpert;
    }

    std::string Path(const char* name) const { return dir + "/" + name; }

    // Saves the level as it is with `target`; the saved lumps, or none when refused.
    bool Save(GameTarget target, const std::string& path, SavedLevel* saved)
    {
        Target = target;
        MadeChanges = 1;
        MadeMapChanges = 1;
        const Bool done = SaveLevelData(path.c_str());
        Target = TARGET_VANILLA;
        *saved = ReadSavedLevel(path);
        return done != 0;
    }
};

// One room of n by n square cells of `cell` units: one-sided walls around it,
// two-sided lines between the cells, every line from one grid point to the
// next. All inner sides share two sidedefs of the room's one sector, so the
// level gives 4n² segs from 2n(n+1) linedefs, and a player start in the middle.
// With `jitter` every inner grid point is moved by up to that many units each
// way (the same each time): the lines are no longer straight across the grid,
// and the partitions split segs.
void BuildDenseGrid(int16_t n, int16_t cell, int16_t jitter = 0)
{
    ClearLevel();
    int16_t sector = AddSector();
    int16_t wall = AddSideDef(sector), front = AddSideDef(sector, "-"), back = AddSideDef(sector, "-");
    auto point = [&](int32_t i, int32_t j) { return static_cast<int16_t>(i * (n + 1) + j); };
    uint32_t random = 12345;
    auto shift = [&](bool inner) {
        random = random * 1103515245u + 12345u;
        return inner && jitter > 0 ? static_cast<int32_t>((random >> 16) % (2u * jitter + 1)) - jitter : 0;
    };
    for (int32_t i = 0; i <= n; i++) {
        for (int32_t j = 0; j <= n; j++) {
            bool inner = i > 0 && i < n && j > 0 && j < n;
            int32_t dx = shift(inner), dy = shift(inner);
            AddVertex(static_cast<int16_t>(cell * j + dx), static_cast<int16_t>(cell * i + dy));
        }
    }
    for (int32_t i = 0; i <= n; i++) {
        for (int32_t j = 0; j < n; j++) {
            // Row i and column i of lines; the walls run so that their first sides face inwards.
            bool outer = i == 0 || i == n;
            int16_t a = point(i, j), b = point(i, j + 1);
            if (outer)
                AddLineDef(i == 0 ? b : a, i == 0 ? a : b, wall, -1);
            else
                AddLineDef(a, b, front, back);
            int16_t c = point(j, i), d = point(j + 1, i);
            if (outer)
                AddLineDef(i == 0 ? c : d, i == 0 ? d : c, wall, -1);
            else
                AddLineDef(c, d, front, back);
        }
    }
    auto middle = static_cast<int16_t>(cell * (n / 2) + cell / 2);
    AddThing(middle, middle, 1, 90);
}

// The nodes of a saved level with extended nodes, read and checked; empty when all holds.
std::vector<std::string> ProblemsOfSaved(const SavedLevel& saved, ExtendedNodes* nodes)
{
    std::string why;
    if (!ReadExtendedNodes(saved.lumps[7], nodes, &why))
        return {why};
    return ExtendedNodesProblems(*nodes, MapLinesOf(saved.lumps[2], saved.lumps[3], saved.lumps[4]));
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

struct BigLevel {
    const char* what;
    std::function<void()> build;
    const char* refusal;  // the vanilla target's
    bool pastsegs;        // else past the vertices, with its splits
    bool splits;          // its build adds vertices
};

const BigLevel BigLevels[] = {
    {"a dense grid of 91 by 91 cells", [] { BuildDenseGrid(91, 64); }, "more than 32767 Segs", true, false},
    {"a dense grid of 91 by 91 cells, its points moved", [] { BuildDenseGrid(91, 64, 12); }, "more than 32767 Segs",
     true, true},
    {"crossing chains of lines", [] { BuildGridOfLines(40, 64, 210); }, "more than 32767 Segs", true, true},
    {"a grid behind unused vertices", BuildGridBehindUnusedVertices, "more than 32767 Vertices", false, true},
};

// Vanilla refuses them (as the save tests pin); each port target saves them
// with the tree in NODES, SEGS and SSECTORS empty, VERTEXES the level's own,
// and every index, box and side of the tree holding. The splits stay out of
// the level and the memory of the build is released.
TEST_F(ExtendedNodesTest, APortTargetSavesALevelPastTheNodeLimitsWithExtendedNodes)
{
    for (const BigLevel& level : BigLevels) {
        level.build();
        const int16_t vertexes = NumVertexes, linedefs = NumLineDefs;
        SavedLevel saved;
        EXPECT_FALSE(Save(TARGET_VANILLA, Path("VANILLA.WAD"), &saved)) << level.what;
        ASSERT_NE(SaveRefusal, nullptr);
        EXPECT_NE(std::string(SaveRefusal).find(level.refusal), std::string::npos) << SaveRefusal;
        uint32_t heap = 0;  // after the first save, which opens the saved file
        for (GameTarget target : PortTargets) {
            std::string what = std::string(level.what) + ", target " + std::to_string(target);
            ASSERT_TRUE(Save(target, Path("PORT.WAD"), &saved)) << what << ": " << (SaveRefusal ? SaveRefusal : "");
            if (target != PortTargets[0]) {
                EXPECT_EQ(HeapInUse(), heap) << what << ": the build was not released";
            }
            heap = HeapInUse();
            EXPECT_EQ(NumVertexes, vertexes) << what;
            EXPECT_EQ(BuildVertexCount(), vertexes) << what << ": the splits past the level's array were not dropped";
            EXPECT_EQ(saved.names[7], "NODES");
            EXPECT_EQ(saved.lumps[5], "") << what << ": SEGS";
            EXPECT_EQ(saved.lumps[6], "") << what << ": SSECTORS";
            EXPECT_EQ(saved.lumps[4].size(), 4u * static_cast<size_t>(vertexes)) << what;
            EXPECT_EQ(saved.lumps[2].size(), 14u * static_cast<size_t>(linedefs)) << what;
            ExtendedNodes nodes;
            EXPECT_EQ(Joined(ProblemsOfSaved(saved, &nodes)), "") << what;
            EXPECT_EQ(nodes.segs.size() > 32767u, level.pastsegs) << what << ": " << nodes.segs.size();
            EXPECT_EQ(nodes.orgverts + nodes.newverts.size() > 32767u, !level.pastsegs)
                << what << ": " << nodes.newverts.size();
            EXPECT_EQ(nodes.nodes.size() + 1, nodes.segcount.size()) << what;
            EXPECT_EQ(nodes.newverts.empty(), !level.splits) << what << ": " << nodes.newverts.size();
        }
    }
}

// What a node build in memory counted and why it was given up.
struct BuildFigures {
    int32_t vertexes, segs, ssectors, nodes;
    std::string refusal;
    bool operator==(const BuildFigures&) const = default;
};

int32_t CountTree(NPtr node)
{
    int32_t count = 1;
    if ((node->child1 & SSectorBit) == 0)
        count += CountTree(node->node1);
    if ((node->child2 & SSectorBit) == 0)
        count += CountTree(node->node2);
    return count;
}

BuildFigures FiguresOfBuild()
{
    BuildFigures f;
    LookAtNodeBuild([&f](int32_t) {
        f = {BuildVertexCount(), NumSegs, NumSSectors, Nodes != nullptr ? CountTree(Nodes) : 0, NodesRefusal};
    });
    return f;
}

// A jittered grid whose build splits segs all over it, behind unused vertices
// that leave room for three quarters of its splits: the vanilla build runs out
// of vertices late in the depth-first order, in the second side of the root.
void BuildSplitGridNearTheVertexLimit()
{
    BuildDenseGrid(24, 64, 12);
    Target = TARGET_BOOM;
    const int32_t splits = FiguresOfBuild().vertexes - NumVertexes;
    Target = TARGET_VANILLA;
    while (NumVertexes < MaxRecords - 3 * splits / 4)
        AddVertex(0, 0);
}

// The second sides of long lists are built on other threads and the tree is
// numbered afterwards as one thread builds it depth-first: past the limits the
// vanilla target refuses with the same reason after the same counts on any
// number of threads (those a build on one thread that stopped at the refusal
// made: the vertices run out in subtrees built elsewhere, the segs in the last
// sub-sectors), and a port target saves the same bytes, its splits past the
// level's array included.
TEST_F(ExtendedNodesTest, EveryThreadCountRefusesAndSavesAsOneThreadDoes)
{
    const std::string segs = "The level needs more than 32767 Segs; the game's SEGS lump cannot number them. Not saved.";
    const std::string vertexes = "The level needs more than 32767 Vertices with the splits of its Segs. Not saved.";
    const struct {
        BigLevel level;
        BuildFigures vanilla;
    } cases[] = {
        {BigLevels[0], {8464, 32764, 8191, 8196, segs}},
        {BigLevels[1], {15114, 32767, 15695, 15701, segs}},
        {BigLevels[2], {21880, 32753, 1390, 1396, segs}},
        {BigLevels[3], {32767, 0, 0, 1, vertexes}},
        {{"a split grid near the vertex limit", BuildSplitGridNearTheVertexLimit, "", false, true},
         {32767, 1794, 820, 823, vertexes}},
    };
    for (const auto& c : cases) {
        c.level.build();
        SavedLevel serialsaved;
        for (int32_t threads : {1, 2, 4}) {
            const std::string what = std::string(c.level.what) + ", " + std::to_string(threads) + " threads";
            SetWorkerThreads(threads);
            const int32_t queued = QueuedSubtrees;
            Target = TARGET_VANILLA;
            const BuildFigures f = FiguresOfBuild();
            SavedLevel saved;
            ASSERT_TRUE(Save(TARGET_BOOM, Path("PORT.WAD"), &saved)) << what;
            EXPECT_TRUE(f == c.vanilla) << what << ": " << f.vertexes << " vertices, " << f.segs << " segs, "
                                        << f.ssectors << " sub-sectors, " << f.nodes << " nodes, " << f.refusal;
            // The grid behind unused vertices has no list long enough to hand over.
            EXPECT_EQ(QueuedSubtrees > queued, threads > 1 && NumLineDefs > 100) << what;
            if (threads == 1) {
                serialsaved = saved;
                continue;
            }
            for (int n = 0; n < 11; n++)
                EXPECT_TRUE(saved.lumps[n] == serialsaved.lumps[n]) << what << ": lump " << saved.names[n];
        }
    }
}

// Within the limits the target changes nothing of the saved lumps.
TEST_F(ExtendedNodesTest, WithinTheLimitsAPortTargetSavesTheGamesLumps)
{
    const std::function<void()> levels[] = {BuildRoomInRoom, BuildTwoRooms, [] { BuildGridOfLines(4, 64, 1); },
                                            [] { BuildDenseGrid(20, 64); }};
    for (const auto& build : levels) {
        build();
        SavedLevel vanilla, port;
        ASSERT_TRUE(Save(TARGET_VANILLA, Path("VANILLA.WAD"), &vanilla));
        ASSERT_NE(vanilla.lumps[5], "");
        for (GameTarget target : PortTargets) {
            ASSERT_TRUE(Save(target, Path("PORT.WAD"), &port));
            for (int lump = 1; lump <= 10; lump++)
                EXPECT_EQ(port.lumps[lump], vanilla.lumps[lump]) << vanilla.names[lump] << ", target " << target;
        }
    }
}

// Every level of freedoom2 rebuilt as the game's copy saves it: a port target
// writes the same bytes as the vanilla one.
TEST_F(ExtendedNodesTest, FreedoomsLevelsSaveTheSameForAPortTarget)
{
    OpenMainWad(FreedoomPath);
    for (int16_t mission = 1; mission <= 32; mission++) {
        ReadLevelData(mission);
        std::string lumps[2];
        for (GameTarget target : {TARGET_VANILLA, TARGET_MBF21}) {
            MadeMapChanges = 1;  // the derived lumps are rebuilt
            Target = target;
            ASSERT_EQ(SaveLevelCopy(Path("COPY.WAD").c_str(), -1, nullptr), 1) << "MAP" << mission;
            Target = TARGET_VANILLA;
            const SavedLevel saved = ReadSavedLevel(Path("COPY.WAD"));
            ASSERT_EQ(saved.count, target == TARGET_VANILLA ? 11 : 12);  // a port target's COMPLVL last
            for (int lump = 1; lump <= 10; lump++)
                lumps[target == TARGET_VANILLA ? 0 : 1] += saved.lumps[lump];
        }
        EXPECT_TRUE(lumps[0] == lumps[1]) << "MAP" << mission;
        ForgetLevelData();
    }
}

// Two rooms far apart: a grid of blocks whose offsets pass 32767 words (the
// game refuses it) but fit the ports' 65535, and one too large even for them,
// saved empty so that the port builds its own.
TEST_F(ExtendedNodesTest, APortTargetTakesALargerBlockMapOrLeavesItToThePort)
{
    struct Case {
        int16_t near, far;
        bool portblockmap;
    } cases[] = {{0, 28000, true}, {-32000, 32000, false}};
    for (const Case& c : cases) {
        ClearLevel();
        AddRoom(c.near, c.near, static_cast<int16_t>(c.near + 256), static_cast<int16_t>(c.near + 256), AddSector());
        AddRoom(c.far, c.far, static_cast<int16_t>(c.far + 256), static_cast<int16_t>(c.far + 256), AddSector());
        SavedLevel saved;
        EXPECT_FALSE(Save(TARGET_VANILLA, Path("VANILLA.WAD"), &saved)) << c.far;
        EXPECT_NE(std::string(SaveRefusal).find("BLOCKMAP too large"), std::string::npos) << SaveRefusal;
        for (GameTarget target : PortTargets) {
            ASSERT_TRUE(Save(target, Path("PORT.WAD"), &saved)) << c.far << ", target " << target;
            const std::string& blockmap = saved.lumps[10];
            EXPECT_EQ(saved.names[10], "BLOCKMAP");
            if (!c.portblockmap) {
                EXPECT_EQ(blockmap, "") << c.far;
                continue;
            }
            EXPECT_GT(blockmap.size(), 2u * 32768) << c.far;
            EXPECT_LE(blockmap.size(), 2u * 65535) << c.far;
            ExpectBlockMapAndReject(saved, "rooms " + std::to_string(c.far) + " apart");
        }
    }
}

// The checks catch each kind of fault, put into a good tree one at a time.
TEST_F(ExtendedNodesTest, TheChecksFindEachFaultOfABrokenTree)
{
    BuildGridOfLines(40, 64, 210);  // with split vertices
    SavedLevel saved;
    ASSERT_TRUE(Save(TARGET_BOOM, Path("PORT.WAD"), &saved));
    ExtendedNodes good;
    ASSERT_EQ(Joined(ProblemsOfSaved(saved, &good)), "");
    const MapLines map = MapLinesOf(saved.lumps[2], saved.lumps[3], saved.lumps[4]);
    ASSERT_FALSE(good.newverts.empty());
    struct Fault {
        const char* kind;
        std::function<void(ExtendedNodes*)> put;
    } faults[] = {
        {"vertices taken from VERTEXES", [](ExtendedNodes* n) { n->orgverts--; }},
        {"seg vertex out of range",
         [](ExtendedNodes* n) { n->segs[7].v2 = static_cast<uint32_t>(n->orgverts + n->newverts.size()); }},
        {"seg linedef out of range", [&](ExtendedNodes* n) { n->segs[0].linedef = static_cast<uint16_t>(map.lines.size()); }},
        {"seg off its linedef", [](ExtendedNodes* n) { n->newverts[0].x += 3; }},
        {"seg against its side's direction", [](ExtendedNodes* n) { std::swap(n->segs[3].v1, n->segs[3].v2); }},
        {"linedef side without segs", [](ExtendedNodes* n) { n->segs[5].side ^= 1; }},
        {"sub-sectors' seg counts do not add up", [](ExtendedNodes* n) { n->segcount.back()++; }},
        {"child out of range", [](ExtendedNodes* n) { n->nodes.back().child[1] = static_cast<uint32_t>(n->nodes.size()); }},
        {"sub-sector not the child of exactly one node",
         [](ExtendedNodes* n) { n->nodes[0].child[0] = n->nodes[0].child[1]; }},
        {"seg outside the box", [](ExtendedNodes* n) { std::swap(n->nodes.back().box[0], n->nodes.back().box[1]); }},
        {"seg on the wrong side of a partition",
         [](ExtendedNodes* n) { std::swap(n->nodes.back().child[0], n->nodes.back().child[1]); }},
        {"partition line of no length", [](ExtendedNodes* n) { n->nodes[2].dx = n->nodes[2].dy = 0; }},
    };
    for (const Fault& f : faults) {
        ExtendedNodes broken = good;
        f.put(&broken);
        const std::string found = Joined(ExtendedNodesProblems(broken, map));
        EXPECT_NE(found.find(f.kind), std::string::npos) << f.kind << " not found in:\n" << found;
    }
}

// The dense grid (straight and with its points moved) saved for a port, then
// rebuilt by zdbsp -X from our file: the
// same checks accept zdbsp's extended nodes (so they ask nothing a builder
// need not give) and ours, over the same linedefs.
TEST_F(ExtendedNodesTest, OurExtendedNodesPassTheChecksThatZdbspsPass)
{
    for (int16_t jitter : {0, 12}) {
        BuildDenseGrid(91, 64, jitter);
        SavedLevel ours;
        ASSERT_TRUE(Save(TARGET_MBF21, Path("OURS.WAD"), &ours));
        const std::string command = "zdbsp -X -q -o " + Path("ZDBSP.WAD") + " " + Path("OURS.WAD") + " > " +
                                    Path("zdbsp.txt") + " 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << ReadFileBytes(Path("zdbsp.txt"));
        SavedLevel theirs = ReadSavedLevel(Path("ZDBSP.WAD"));
        ASSERT_EQ(theirs.names[7], "NODES");
        ExtendedNodes ournodes, theirnodes;
        EXPECT_EQ(Joined(ProblemsOfSaved(theirs, &theirnodes)), "") << "zdbsp, jitter " << jitter;
        EXPECT_EQ(Joined(ProblemsOfSaved(ours, &ournodes)), "") << "ours, jitter " << jitter;
        EXPECT_EQ(theirs.lumps[2].size(), ours.lumps[2].size()) << "as many linedefs";
        EXPECT_GT(theirnodes.segs.size(), 32767u);
        EXPECT_GT(ournodes.segs.size(), 32767u);
    }
}

// dsda-doom plays a walk through the dense grid, straight and with its points
// moved (its nodes add split vertices), saved with MBF21 extended nodes, to the
// demo's last tic without a complaint.
TEST_F(ExtendedNodesTest, DsdaDoomPlaysTheExtendedNodesLevelsToTheDemosEnd)
{
    constexpr int32_t tics = 350;
    WriteFileBytes(Path("WALK.LMP"), WalkDemo(1, tics));
    for (int16_t jitter : {0, 12}) {
        BuildDenseGrid(91, 64, jitter);
        SavedLevel saved;
        ASSERT_TRUE(Save(TARGET_MBF21, Path("GRID.WAD"), &saved));
        ExtendedNodes nodes;
        ASSERT_EQ(Joined(ProblemsOfSaved(saved, &nodes)), "");
        EXPECT_EQ(nodes.newverts.empty(), jitter == 0) << nodes.newverts.size();
        KroRun run =
            PlayDemo("/usr/games/dsda-doom", "-complevel 21 -fastdemo", dir, Path("GRID.WAD"), Path("WALK.LMP"));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("Timed " + std::to_string(tics) + " gametics"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("Compatibility: MBF21"), std::string::npos) << run.output;
        ExpectNoTrouble(run.output);
    }
}

}  // namespace
