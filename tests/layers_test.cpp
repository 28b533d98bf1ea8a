// The layers: the level, node builder and WAD modules include no screen, menu,
// mouse or input header and the bottom nothing above the platform; a fatal end
// runs the registered clean-ups stage by stage around its message; saving,
// loading and the object operations talk to the user only through Talk, and
// the editor's talk answers questions unasked in Expert mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "base.h"
#include "bsp_reference.h"
#include "edit.h"
#include "editor_screen.h"
#include "gfx.h"
#include "kro_run.h"
#include "level_builder.h"
#include "levels.h"
#include "nodes.h"
#include "objects.h"
#include "platform/input.h"
#include "talk.h"
#include "wads.h"
#include "wadwriter.h"

namespace {

// ---------------------------------------------------------------------------
// Includes.

std::vector<std::string> QuotedIncludes(const std::filesystem::path& file)
{
    std::ifstream in(file);
    const std::regex include(R"(^\s*#\s*include\s+"([^"]+)\")");
    std::vector<std::string> names;
    std::smatch m;
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, m, include))
            names.push_back(m[1]);
    return names;
}

// The sources in the module folders under src/ whose names start with one of the prefixes.
std::vector<std::filesystem::path> SourcesStartingWith(const std::vector<std::string>& prefixes)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(KRO_SOURCE_DIR) + "/src")) {
        const std::string name = entry.path().filename().string();
        for (const std::string& prefix : prefixes)
            if (name.rfind(prefix, 0) == 0)
                files.push_back(entry.path());
    }
    return files;
}

TEST(Layers, TheLevelNodesAndWadModulesIncludeNoScreenMenuMouseOrInputHeader)
{
    const std::set<std::string> screenSide = {
        "gfx.h",          "menus.h",          "mouse.h",         "keys.h",           "textures.h",
        "edit.h",         "editobj.h",        "platform/input.h", "platform/video.h", "platform/window.h",
        "platform/font.h", "platform/keymap.h", "platform/keyscript.h", "platform/screen.h"};
    const std::vector<std::filesystem::path> files =
        SourcesStartingWith({"levels", "nodes", "wads", "memory", "swapmem", "talk", "tempfiles", "geometry",
                             "kro_options", "kro_startup", "objects.cpp", "objects_edit", "objects_topo"});
    ASSERT_GE(files.size(), 20u);
    for (const auto& file : files)
        for (const std::string& name : QuotedIncludes(file))
            EXPECT_EQ(screenSide.count(name), 0u) << file.filename() << " includes " << name;
}

TEST(Layers, TheBottomIncludesOnlyThePlatform)
{
    const std::vector<std::filesystem::path> files = SourcesStartingWith({"base."});
    ASSERT_EQ(files.size(), 2u);
    for (const auto& file : files) {
        for (const std::string& name : QuotedIncludes(file))
            EXPECT_TRUE(name == "base.h" || name.rfind("platform/", 0) == 0) << file.filename() << " includes " << name;
    }
}

// ---------------------------------------------------------------------------
// The fatal end, each case in a child process: a registered clean-up stays registered.

const char* HowName(FatalEnd how)
{
    return how == END_ERROR ? "error" : how == END_ERROR_AGAIN ? "again" : "signal";
}

void Say(const char* what, FatalEnd how)
{
    std::printf("%s:%s\n", what, HowName(how));
    std::fflush(stdout);
}

void FirstScreen(FatalEnd how) { Say("screen1", how); }
void SecondScreen(FatalEnd how) { Say("screen2", how); }
void Files(FatalEnd how) { Say("files", how); }
void Swap(FatalEnd how) { Say("swap", how); }
void LevelStage(FatalEnd how) { Say("level", how); }

// A clean-up that fails on the first end, as a recovery file written to a full disk may.
void FailingLevel(FatalEnd how)
{
    Say("level", how);
    if (how == END_ERROR)
        ProgError("a second fault");
}

// Registered out of stage order, one of them twice.
void RegisterRecorders(FatalCleanUp level)
{
    AtFatalEnd(STAGE_SWAP, Swap);
    AtFatalEnd(STAGE_SCREEN, FirstScreen);
    AtFatalEnd(STAGE_LEVEL, level);
    AtFatalEnd(STAGE_FILES, Files);
    AtFatalEnd(STAGE_SCREEN, SecondScreen);
    AtFatalEnd(STAGE_SCREEN, FirstScreen);
}

TEST(FatalEnd, TheCleanUpsRunStageByStageAroundTheMessage)
{
    struct Case {
        const char* what;
        FatalCleanUp level;
        std::function<void()> end;
        int exitCode;
        std::string output;
    };
    const Case cases[] = {
        {"a fatal error", LevelStage, [] { ProgError("a fault (%d)", 7); }, 5,
         "screen1:error\nscreen2:error\n\nProgram Error: *** a fault (7) ***\nfiles:error\nlevel:error\nswap:error\n"},
        {"a fatal error in a clean-up", FailingLevel, [] { ProgError("a fault"); }, 5,
         "screen1:error\nscreen2:error\n\nProgram Error: *** a fault ***\nfiles:error\nlevel:error\n"
         "screen1:again\nscreen2:again\n\nProgram Error: *** a second fault ***\nfiles:again\nlevel:again\n"
         "swap:again\n"},
        {"a termination signal", LevelStage, [] { EndByTerminationSignal("SIGTERM"); }, 0,
         "screen1:signal\nscreen2:signal\n\nKRO ended by SIGTERM.\nfiles:signal\nlevel:signal\nswap:signal\n"},
    };
    for (const Case& c : cases) {
        const ChildRun child = RunInChild([&c] {
            RegisterRecorders(c.level);
            c.end();
        });
        EXPECT_EQ(child.exitCode, c.exitCode) << c.what;
        EXPECT_EQ(child.output, c.output) << c.what;
    }
}

// ---------------------------------------------------------------------------
// Talk: a recording one stands in for the editor's.

class TalkTest : public testing::Test {
protected:
    static std::vector<std::string> Said;
    static Bool Answer;
    UserTalk saved = Talk;
    std::string dir = MakeScratchDir();

    static void StepBegins(SaveStep step, const char* title)
    {
        Said.push_back("begins " + std::to_string(step) + " " + title);
    }
    static void StepMeter(SaveStep step, float done)
    {
        Said.push_back("meter " + std::to_string(step) + " " + std::to_string(done));
    }
    static void NodeCounts(int objtype, float done)
    {
        Said.push_back("counts " + std::to_string(objtype) + " " + std::to_string(done));
    }
    static Bool Ask(int16_t row, const char* line1, const char* line2)
    {
        Said.push_back("ask " + std::to_string(row) + " " + line1 + " / " + (line2 != nullptr ? line2 : "-"));
        return Answer;
    }
    static void Notify(const char* line1, const char* line2)
    {
        Said.push_back(std::string("notify ") + line1 + " / " + (line2 != nullptr ? line2 : "-"));
    }
    static void Refused(const char* reason) { Said.push_back(std::string("refused ") + reason); }
    static void Line(const char* line) { Said.push_back(std::string("say ") + line); }

    void SetUp() override
    {
        Said.clear();
        Answer = 1;
        Talk = UserTalk{StepBegins, StepMeter, NodeCounts, Ask, Notify, Refused, Line};
        ClearLevel();
    }
    void TearDown() override
    {
        Talk = saved;
        ClearLevel();
        CloseWadFiles();
        Level = nullptr;
    }

    // What was said that starts with `kind`, in order.
    static std::vector<std::string> SaidOf(const std::string& kind)
    {
        std::vector<std::string> of;
        for (const std::string& s : Said)
            if (s.rfind(kind, 0) == 0)
                of.push_back(s);
        return of;
    }

    // Saves the level with changed geometry into OUT.WAD and then takes it as
    // MAP01 of the master directory, as the editor does.
    void SaveChanged()
    {
        MadeChanges = MadeMapChanges = 1;
        ASSERT_EQ(SaveLevelData(Path().c_str()), 1) << SaveRefusal;
        Level = FindMasterDir(MasterDir, "MAP01");
        ASSERT_NE(Level, nullptr);
    }
    // Moves vertex 2 of the two rooms down, inside the map's bounds.
    static void MoveVertex()
    {
        Vertexes[2].y = static_cast<int16_t>(Vertexes[2].y - 8);
    }
    std::string Path() const { return dir + "/OUT.WAD"; }
};

std::vector<std::string> TalkTest::Said;
Bool TalkTest::Answer = 1;

MasterDirectory LooseMarker = {nullptr, nullptr, {0, 0, {'M', 'A', 'P', '0', '1', 0, 0, 0}}};

// The steps come in order, each beginning before its meter moves, every meter
// ending full; the node builder's counts start with the vertices and sidedefs
// and give one line per sub-sector, the last with every seg made.
TEST_F(TalkTest, ASaveTellsItsStepsInOrder)
{
    OpenMainWad(FreedoomPath);
    ReadLevelData(1);
    ASSERT_EQ(Said, std::vector<std::string>{"say Reading data for level MAP01..."});
    Said.clear();
    MadeChanges = MadeMapChanges = 1;
    ASSERT_EQ(SaveLevelData(Path().c_str()), 1) << SaveRefusal;
    const size_t ssectors = ReadSavedLevel(Path()).lumps[6].size() / 4;
    ASSERT_GT(ssectors, 100u);
    ASSERT_FALSE(Said.empty());
    EXPECT_EQ(Said[0], "say Saving data to \"" + Path() + "\"...");
    EXPECT_EQ(SaidOf("begins"), (std::vector<std::string>{"begins 0 Rebuilding the NODES...",
                                                          "begins 1 Rebuilding the REJECT data...",
                                                          "begins 2 Rebuilding the BLOCKMAP..."}));
    int step = -1;
    float last = 0;
    for (const std::string& s : Said) {
        if (s.rfind("begins ", 0) == 0) {
            EXPECT_TRUE(step < 0 || last == 1.0f) << "step " << step << " ended at " << last;
            step = s[7] - '0';
            last = 0;
        } else if (s.rfind("meter ", 0) == 0) {
            EXPECT_EQ(s[6] - '0', step) << s;
            const float done = std::stof(s.substr(8));
            EXPECT_GE(done, last) << s;
            last = done;
        }
    }
    EXPECT_EQ(step, STEP_BLOCKMAP);
    EXPECT_EQ(last, 1.0f);
    const std::vector<std::string> counts = SaidOf("counts");
    ASSERT_GE(counts.size(), 3u);
    EXPECT_EQ(counts[0].substr(0, 9), "counts 4 ");
    EXPECT_EQ(counts[1].substr(0, 9), "counts 3 ");
    EXPECT_EQ(SaidOf("counts 6").size(), ssectors);
    EXPECT_EQ(SaidOf("counts 6").back(), "counts 6 1.000000");
    EXPECT_TRUE(SaidOf("ask").empty()) << "a level without derived lumps is rebuilt unasked";
}

// After a change of geometry the rebuild is asked about at row 270; declined,
// nothing is rebuilt. The game's copy is rebuilt without asking.
TEST_F(TalkTest, TheRebuildIsAskedAboutOnceOldDerivedLumpsFit)
{
    Level = &LooseMarker;
    BuildTwoRooms();
    SaveChanged();
    const std::string question = "ask 270 Do you want to rebuild the NODES, SEGS, SSECTORS, REJECT and BLOCKMAP? / "
                                 "WARNING: You won't be able to use your level if you don't do this...";
    for (const Bool answer : {0, 1}) {
        Said.clear();
        Answer = answer;
        MoveVertex();
        SaveChanged();
        EXPECT_EQ(SaidOf("ask"), std::vector<std::string>{question}) << answer;
        EXPECT_EQ(SaidOf("begins").size(), answer ? 3u : 0u) << answer;
    }
    Said.clear();
    MoveVertex();
    MadeMapChanges = 1;
    ASSERT_EQ(SaveLevelCopy((dir + "/COPY.WAD").c_str(), -1, nullptr), 1);
    EXPECT_TRUE(SaidOf("ask").empty());
    EXPECT_EQ(SaidOf("begins").size(), 3u);
}

// A refused save says why through `refused` alone, before any step.
TEST_F(TalkTest, ARefusedSaveSaysWhyOnce)
{
    Level = &LooseMarker;
    BuildLineDefLongAlong(true);
    MadeChanges = MadeMapChanges = 1;
    ASSERT_EQ(SaveLevelData(Path().c_str()), 0);
    ASSERT_NE(SaveRefusal, nullptr);
    EXPECT_EQ(Said, std::vector<std::string>{std::string("refused ") + SaveRefusal});
}

// The topology and construction operations: a refusal is a notice, a question
// declined changes nothing, agreed lets the operation go on.
TEST_F(TalkTest, ObjectOperationsNotifyAndAsk)
{
    BuildTwoRooms();
    SelPtr list = nullptr;
    SelectObject(&list, 0);
    MergeVertices(&list);
    ForgetSelection(&list);
    EXPECT_EQ(Said, std::vector<std::string>{"notify You must select at least two vertices / -"});
    BuildRoomInRoom();
    const LevelCopy before = CopyLevel();
    const std::string question = "ask -1 The door will have more than two sides. / Do you still want to create it?";
    Said.clear();
    Answer = 0;
    MakeDoorFromSector(1);
    EXPECT_EQ(Said, std::vector<std::string>{question});
    EXPECT_TRUE(CopyLevel() == before) << "declined, the level stays";
    Said.clear();
    Answer = 1;
    MakeDoorFromSector(1);
    EXPECT_EQ(Said, std::vector<std::string>{question});
    EXPECT_EQ(LineDefs[4].type, 1) << "agreed, the door is made";
}

// ---------------------------------------------------------------------------
// The editor's talk: Expert mode answers yes without a box and without a key.

class EditorTalkTest : public EditorScreen {};

TEST_F(EditorTalkTest, ExpertModeAnswersQuestionsUnasked)
{
    UseEditorTalk();
    ClearScreen();
    const std::vector<uint8_t> blank = Snapshot(0, 0, 640, 480);
    Expert = 1;
    ScriptKey('n');
    EXPECT_EQ(Talk.ask(-1, "A question?", nullptr), 1);
    EXPECT_TRUE(Snapshot(0, 0, 640, 480) == blank) << "no box is drawn";
    EXPECT_EQ(ReadKey(), 'n') << "no key is taken";
    Expert = 0;
    ScriptKey('n');
    EXPECT_EQ(Talk.ask(-1, "A question?", nullptr), 0);
    EXPECT_TRUE(ShowsNotice("A question?", "", true));
}

}  // namespace
