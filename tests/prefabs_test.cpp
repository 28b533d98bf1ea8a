// The prefabs: their folder, names and sorted list; the two lines of the F9
// menu that save the marked objects as a prefab (asking before one is
// replaced) and insert one into another level, dragged as Ctrl+V drags; the
// names, files and insertions that are refused; a prefab saved in one run of
// the program and inserted in the next, the level then played by the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bsp_reference.h"
#include "clipboard.h"
#include "edit.h"
#include "editobj.h"
#include "editor_screen.h"
#include "engine_run.h"
#include "gfx.h"
#include "keys.h"
#include "kro_run.h"
#include "level_builder.h"
#include "levels.h"
#include "node_checks.h"
#include "objects.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/video.h"
#include "prefabs.h"
#include "swapmem.h"
#include "talk.h"
#include "wadwriter.h"

namespace {

std::string Folder()
{
    char folder[LongestPathName + 1] = "";
    EXPECT_TRUE(PrefabFolder(folder, sizeof folder));
    return folder;
}

std::string PathOf(const std::string& name)
{
    return Folder() + "/" + name + ".WAD";
}

// ---------------------------------------------------------------------------
// The folder, the names and the list.

// Sets an environment variable (null unsets it) and puts the old value back.
class EnvValue {
public:
    EnvValue(const char* name, const char* value) : name(name), had(getenv(name) != nullptr)
    {
        if (had)
            old = getenv(name);
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvValue()
    {
        if (had)
            setenv(name, old.c_str(), 1);
        else
            unsetenv(name);
    }
    EnvValue(const EnvValue&) = delete;
    EnvValue& operator=(const EnvValue&) = delete;

private:
    const char* name;
    bool had;
    std::string old;
};

TEST(PrefabFiles, TheFolderIsInXdgDataHomeOrElseInTheHomesShareFolder)
{
    struct Case {
        const char* data;  // XDG_DATA_HOME, null for unset
        const char* folder;
    };
    const Case cases[] = {
        {"/elsewhere/data", "/elsewhere/data/kro/prefabs"},
        {nullptr, "/home/mapper/.local/share/kro/prefabs"},
        {"", "/home/mapper/.local/share/kro/prefabs"},
        {"relative/data", "/home/mapper/.local/share/kro/prefabs"},
    };
    const EnvValue home("HOME", "/home/mapper");
    for (const Case& c : cases) {
        const EnvValue data("XDG_DATA_HOME", c.data);
        char folder[LongestPathName + 1] = "";
        ASSERT_TRUE(PrefabFolder(folder, sizeof folder)) << (c.data ? c.data : "unset");
        EXPECT_STREQ(folder, c.folder) << (c.data ? c.data : "unset");
        char path[LongestPathName + 1] = "";
        ASSERT_TRUE(PrefabPath("ROOM", path, sizeof path));
        EXPECT_EQ(std::string(path), std::string(c.folder) + "/ROOM.WAD");
    }
    const EnvValue nohome("HOME", nullptr);
    const EnvValue nodata("XDG_DATA_HOME", nullptr);
    char folder[LongestPathName + 1] = "";
    EXPECT_FALSE(PrefabFolder(folder, sizeof folder)) << "no home, no folder";
}

TEST(PrefabFiles, NamesWithASeparatorOrTooLongForAFileAreRefused)
{
    struct Case {
        std::string name;
        const char* fault;  // null when the name is taken
    };
    const Case cases[] = {
        {"ROOM", nullptr},
        {"TWO WORDS.OK", nullptr},
        {"", nullptr},
        {std::string(251, 'A'), nullptr},
        {"A/B", "A prefab's name may not hold a / or a \\."},
        {"/", "A prefab's name may not hold a / or a \\."},
        {"A\\B", "A prefab's name may not hold a / or a \\."},
        {std::string(252, 'A'), "A prefab's name may be at most 251 characters long."},
    };
    for (const Case& c : cases) {
        const char* fault = PrefabNameFault(c.name.c_str());
        EXPECT_EQ(fault == nullptr ? std::string("taken") : std::string(fault),
                  c.fault == nullptr ? std::string("taken") : std::string(c.fault))
            << c.name;
    }
}

TEST(PrefabFiles, TheListHoldsEveryWadFileByNameSortedInUpperCaseEachOnce)
{
    const std::string folder = Folder();
    RemoveDirTree(folder.c_str());
    EXPECT_EQ(ListPrefabs(), std::vector<std::string>{}) << "no folder, no prefabs";
    ASSERT_TRUE(MakeDirectories((folder + "/STAIRS.WAD").c_str()));  // a folder, not a prefab
    for (const char* file : {"room.wad", "ARCH.WAD", "Pillar.Wad", "ROOM.WAD", "NOTES.TXT", ".WAD", "door.wad.bak",
                             "a-b c.wad", "ZIG.WAD"})
        WriteFileBytes(folder + "/" + file, "x");
    EXPECT_EQ(ListPrefabs(), (std::vector<std::string>{"A-B C", "ARCH", "PILLAR", "ROOM", "ZIG"}));
    RemoveDirTree(folder.c_str());
}

// ---------------------------------------------------------------------------
// The menu lines in the editor.

class Prefabs : public EditorScreen {
protected:
    void SetUp() override
    {
        EditorScreen::SetUp();
        savedTalk = Talk;
        Talk.notify = RecordNotice;
        Notices.clear();
        folder = Folder();
        RemoveDirTree(folder.c_str());
        ClearLevel();
    }
    void TearDown() override
    {
        ForgetSelection(&st.Selected);
        ForgetSelection(&st.DragAlong);
        ForgetUndoHistory();
        Talk = savedTalk;
        ClearLevel();
        RemoveDirTree(folder.c_str());
        EditorScreen::TearDown();
    }
    // A fresh editor on the level in memory, in `mode`, at scale 1 with the map
    // origin at the screen centre and the grid at 64.
    void Start(int16_t mode)
    {
        ForgetSelection(&st.Selected);
        ForgetSelection(&st.DragAlong);
        ForgetUndoHistory();
        st = EditorState{};
        StartEditor(&st, 1);
        st.EditMode = mode;
        st.GridScale = 64;
        Scale = 1.0f;
        OrigX = 0;
        OrigY = 0;
        PointAt(-300, -300);
    }
    void PointAt(int16_t x, int16_t y)
    {
        PointerX = MapToScreenX(x);
        PointerY = MapToScreenY(y);
        EditorPass(&st);
    }
    // F9, then the keys of its menu and dialogs, in one pass of the editor.
    void F9(const std::string& keys)
    {
        ScriptKeys("{F9}" + keys);
        EditorPass(&st);
    }
    void Press(uint16_t key)
    {
        ScriptKey(key);
        EditorPass(&st);
    }
    // Marks the objects and, with the pointer at (x, y) inside a sector (the
    // sixth line of F9) or not (the fourth), saves them with the keys of the
    // name dialog.
    void SaveAs(int16_t mode, const std::vector<int16_t>& marked, int16_t x, int16_t y, bool inside,
                const std::string& keys)
    {
        Start(mode);
        st.Selected = SelectionOf(marked);
        PointAt(x, y);
        F9(std::string(inside ? "6" : "4") + keys);
    }
    // The objects a file of the clipboard's form holds.
    static ClipObjects Read(const std::string& path)
    {
        ClipObjects clip;
        char why[ClipTextSize] = "";
        EXPECT_TRUE(ReadClipFile(path.c_str(), "prefab file", &clip, why, sizeof why)) << why;
        return clip;
    }
    static void ExpectSectorsClosed(const char* what)
    {
        ScriptKey(KEY_ESC);
        CheckSectors();
        EXPECT_EQ(ScriptEventsLeft(), 1) << what << ": the sector check reported something";
        ClearScript();
    }

    EditorState st{};
    std::string folder;
    UserTalk savedTalk{};
};

// Two rooms side by side with distinct properties, the right one copied.
void BuildMarkedRooms()
{
    ClearLevel();
    BuildTwoRooms();
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, OBJTYPE_SECTOR, 0);
    for (int16_t n = 0; n < NumLineDefs; n++)
        LineDefs[n].tag = static_cast<int16_t>(20 + n);
    for (int16_t n = 0; n < NumSectors; n++) {
        Sectors[n].tag = static_cast<int16_t>(40 + n);
        StoreTextureName(Sectors[n].floort, ("FLOOR" + std::to_string(n)).c_str());
    }
}

// The level a prefab goes into: a square room far from where it goes.
void BuildOtherLevel()
{
    ClearLevel();
    BuildSquareRoom();
    AddThing(64, 64, 1);
}

TEST_F(Prefabs, BothFormsOfTheF9MenuEndWithThePrefabLines)
{
    BuildSquareRoom();
    struct Case {
        int16_t x, y;
        const char* title;
        const char* before;  // the line above the prefab lines
    };
    const Case cases[] = {
        {-300, -300, "Insert a pre-defined object (outside)", "- Polygon (N sides)"},
        {64, 64, "Insert a pre-defined object (inside a Sector)", "- Hidden stairs"},
    };
    for (const Case& c : cases) {
        Start(OBJTYPE_LINEDEF);
        PointAt(c.x, c.y);
        F9("{Esc}");
        EXPECT_TRUE(ScreenShowsText(c.title, YELLOW, LIGHTGRAY)) << c.title;
        for (const char* line : {c.before, "- Insert prefab...", "- Save marked objects as prefab..."})
            EXPECT_TRUE(ScreenShowsText(line, BLACK, LIGHTGRAY)) << c.title << ": " << line;
    }
}

TEST_F(Prefabs, APrefabSavedInOneLevelIsInsertedInAnotherDraggedAndOneUndoStep)
{
    BuildMarkedRooms();
    SelPtr room = SelectionOf({1});
    ClipObjects gathered;
    GatherClipObjects(OBJTYPE_SECTOR, room, &gathered);
    ForgetSelection(&room);
    ASSERT_FALSE(IsDirectory(folder.c_str()));
    SaveAs(OBJTYPE_SECTOR, {1}, 200, 64, true, "room{Enter}");  // from inside the right room
    EXPECT_EQ(Notices, std::vector<std::string>{});
    EXPECT_EQ(ScriptEventsLeft(), 0);
    EXPECT_FALSE(MadeChanges) << "saving a prefab changes nothing";
    ASSERT_TRUE(IsRegularFile(PathOf("ROOM").c_str())) << "the name in upper case, the folders made";
    const ClipObjects saved = Read(PathOf("ROOM"));
    EXPECT_TRUE(SameBytes(saved.linedefs, gathered.linedefs));
    EXPECT_TRUE(SameBytes(saved.sidedefs, gathered.sidedefs));
    EXPECT_TRUE(SameBytes(saved.vertexes, gathered.vertexes));
    EXPECT_TRUE(SameBytes(saved.sectors, gathered.sectors));
    const ReadBackWad wad = ReadWadImage(ReadFileBytes(PathOf("ROOM")));
    EXPECT_EQ(wad.type, "PWAD");
    ASSERT_EQ(wad.entries.size(), 11u);
    EXPECT_EQ(wad.entries[0].name, "MAP01");

    BuildOtherLevel();
    Start(OBJTYPE_THING);
    const LevelCopy before = CopyLevel();
    PointAt(1000, 500);  // (1024, 512) on the grid of 64, outside every sector
    F9("3{Enter}");      // the only prefab is the first name of the list
    ASSERT_EQ(Notices, std::vector<std::string>{});
    EXPECT_EQ(st.DragObject, 1) << "the prefab is dragged as Ctrl+V drags";
    EXPECT_EQ(st.EditMode, OBJTYPE_LINEDEF);
    EXPECT_EQ(SelectionNumbers(st.Selected).size(), 4u);
    PointAt(1100, 500);  // 64 further east
    Press('D');
    EXPECT_EQ(st.DragObject, 0);
    ASSERT_EQ(NumVertexes, 8);
    ObjectsNeeded(OBJTYPE_VERTEX, OBJTYPE_SECTOR, 0);
    int32_t x0 = 32767, x1 = -32768, y0 = 32767, y1 = -32768;
    for (int16_t v = 4; v < 8; v++) {
        x0 = std::min<int32_t>(x0, Vertexes[v].x);
        x1 = std::max<int32_t>(x1, Vertexes[v].x);
        y0 = std::min<int32_t>(y0, Vertexes[v].y);
        y1 = std::max<int32_t>(y1, Vertexes[v].y);
    }
    EXPECT_EQ((x0 + x1) / 2, 1088) << "the room's centre where it was dropped";
    EXPECT_EQ((y0 + y1) / 2, 512);
    EXPECT_EQ(x1 - x0, 128);
    ASSERT_EQ(NumSectors, 2);
    EXPECT_EQ(Sectors[1].tag, 41) << "the sector's properties come along";
    EXPECT_EQ(FieldName(Sectors[1].floort), "FLOOR1");
    EXPECT_EQ(LevelProblem(), "");
    EXPECT_EQ(ReloadProblem(), "") << "saved and read back";
    ExpectSectorsClosed("the inserted room");
    const LevelCopy inserted = CopyLevel();

    ScriptShiftState(SHIFT_CTRL);
    Press(KEY_CTRL_Z);
    ScriptShiftState(0);
    EXPECT_TRUE(SameObjects(CopyLevel(), before)) << "one undo takes the insertion and its drag back";

    // Inside a sector the menu has the stairs first: the fifth line inserts.
    Start(OBJTYPE_LINEDEF);
    PointAt(64, 64);
    F9("5{Enter}");
    EXPECT_EQ(st.DragObject, 1);
    EXPECT_EQ(NumLineDefs, inserted.linedefs.size());
    Press('D');
}

TEST_F(Prefabs, TheListIsSortedAndTheChosenOneIsInserted)
{
    // Three prefabs of one, two and three things, saved in that order.
    const char* names[] = {"ZED", "ARCH", "MID"};
    for (int16_t k = 0; k < 3; k++) {
        ClearLevel();
        std::vector<int16_t> marked;
        for (int16_t t = 0; t <= k; t++)
            marked.push_back(AddThing(static_cast<int16_t>(32 * t), 0, static_cast<int16_t>(3001 + k)));
        SaveAs(OBJTYPE_THING, marked, -500, -500, false, names[k] + std::string("{Enter}"));
    }
    // A prefab put into the folder by hand may be named in lower case.
    ASSERT_EQ(std::rename(PathOf("ZED").c_str(), (folder + "/zed.wad").c_str()), 0);
    ASSERT_EQ(ListPrefabs(), (std::vector<std::string>{"ARCH", "MID", "ZED"}));
    struct Case {
        const char* keys;
        int16_t type;  // the things of the prefab chosen
        size_t count;
    };
    const Case cases[] = {
        {"{Enter}", 3002, 2},            // the first name: ARCH
        {"{Down}{Enter}", 3003, 3},      // the next one: MID
        {"{End}{Enter}", 3001, 1},       // the last: ZED
        {"ZED{Enter}", 3001, 1},         // typed
        {"{End}{Up}{Enter}", 3003, 3},
    };
    for (const Case& c : cases) {
        ClearLevel();
        Start(OBJTYPE_THING);
        PointAt(0, 0);
        F9(std::string("3") + c.keys);
        Press('D');
        EXPECT_EQ(NumThings, c.count) << c.keys;
        ObjectsNeeded(OBJTYPE_THING, 0);
        for (int16_t t = 0; t < NumThings; t++)
            EXPECT_EQ(Things[t].type, c.type) << c.keys;
    }
    // Esc leaves the list, nothing inserted.
    ClearLevel();
    Start(OBJTYPE_THING);
    F9("3{Esc}");
    EXPECT_EQ(NumThings, 0);
    EXPECT_EQ(ScriptEventsLeft(), 0);
}

// The chooser's box for the prompt and names of the prefab list, as the name
// chooser lays it out: the picture's rectangle (x1, y1)-(x2, y2).
struct PictureBox {
    int16_t x1, y1, x2, y2;
};
PictureBox ChooserPicture(size_t longest)
{
    const auto l = static_cast<int16_t>(std::max<size_t>(longest, std::strlen("Insert which prefab?") - 12));
    const auto w = static_cast<int16_t>(l * 8 + 110 + 256 + 10);
    const auto x0 = static_cast<int16_t>((ScrMaxX - w) / 2);
    const auto y0 = static_cast<int16_t>((ScrMaxY - 148) / 2);
    const auto x1 = static_cast<int16_t>(x0 + l * 8 + 113);
    const auto y1 = static_cast<int16_t>(y0 + 11);
    return {x1, y1, static_cast<int16_t>(x1 + 255), static_cast<int16_t>(y1 + 127)};
}

// Where the colour is along the picture's middle row, or along its column
// `dx` right of the middle, as distances from the picture's left (or top) edge.
std::vector<int> Crossings(const PictureBox& b, bool row, int16_t color, int16_t dx = 0)
{
    std::vector<int> at;
    const auto mx = static_cast<int16_t>((b.x1 + b.x2) / 2 + dx), my = static_cast<int16_t>((b.y1 + b.y2) / 2);
    for (int16_t i = row ? b.x1 : b.y1; i <= (row ? b.x2 : b.y2); i++)
        if (GetPixel(row ? i : mx, row ? my : i) == color)
            at.push_back(i - (row ? b.x1 : b.y1));
    return at;
}

TEST_F(Prefabs, TheChosenPrefabsOutlineIsDrawnBesideTheList)
{
    // BIG: the two rooms (256 by 128, the shared wall two-sided); ZDAMAGED: not a WAD.
    BuildMarkedRooms();
    SaveAs(OBJTYPE_SECTOR, {0, 1}, 64, 64, true, "BIG{Enter}");
    WriteFileBytes(PathOf("ZDAMAGED"), "not a WAD at all");
    ClearLevel();
    Start(OBJTYPE_LINEDEF);
    F9("3{Esc}");
    const PictureBox b = ChooserPicture(8);
    // 256 by 128 units fitted into 248 by 120 pixels: the height decides, at
    // 119/128 pixels a unit. Along the middle row: the left wall, the grey
    // shared wall in the middle, the right wall.
    const std::vector<int> white = Crossings(b, true, WHITE);
    const std::vector<int> grey = Crossings(b, true, LIGHTGRAY);
    ASSERT_EQ(white.size(), 2u);
    ASSERT_EQ(grey.size(), 1u);
    EXPECT_EQ(white[1] - white[0], 238) << "256 units at 119/128";
    EXPECT_EQ(grey[0], 127) << "centred";
    EXPECT_EQ(white[0] + white[1], 2 * grey[0]);
    // Down the middle of the left room: its top and bottom walls, 128 units apart.
    const std::vector<int> column = Crossings(b, false, WHITE, -60);
    ASSERT_EQ(column.size(), 2u);
    EXPECT_NEAR(column[1] - column[0], 119, 1);
    EXPECT_EQ(Crossings(b, false, LIGHTGRAY, -60).size(), 0u);

    // The damaged one shows the cross of a picture that cannot be drawn.
    F9("3{End}{Esc}");
    EXPECT_EQ(GetPixel(b.x1, b.y1), DARKGRAY);
    EXPECT_EQ(GetPixel(b.x2, b.y2), DARKGRAY);
    EXPECT_EQ(GetPixel(b.x1, b.y2), DARKGRAY);
    EXPECT_EQ(Crossings(b, true, WHITE).size(), 0u);
}

TEST_F(Prefabs, AnExistingNameIsAskedBeforeItIsReplaced)
{
    BuildMarkedRooms();
    SaveAs(OBJTYPE_SECTOR, {1}, 200, 64, true, "ROOM{Enter}");
    const std::string first = ReadFileBytes(PathOf("ROOM"));
    ASSERT_FALSE(first.empty());
    // Both rooms under the same name: N keeps the prefab as it was, Y replaces it.
    SaveAs(OBJTYPE_SECTOR, {0, 1}, 200, 64, true, "ROOM{Enter}N");
    EXPECT_TRUE(ShowsNotice("The prefab ROOM exists already.", "Do you want to replace it?", true));
    EXPECT_EQ(ScriptEventsLeft(), 0);
    EXPECT_EQ(ReadFileBytes(PathOf("ROOM")), first);
    SaveAs(OBJTYPE_SECTOR, {0, 1}, 200, 64, true, "ROOM{Enter}Y");
    EXPECT_EQ(ScriptEventsLeft(), 0);
    EXPECT_EQ(Read(PathOf("ROOM")).sectors.size(), 2u) << "replaced";
    EXPECT_EQ(FilesInDir(folder.c_str()), std::vector<std::string>{"ROOM.WAD"}) << "no file left beside it";
}

TEST_F(Prefabs, NamesTheFileSystemCannotTakeAreRefusedInTheDialog)
{
    AddThing(32, 32);
    // A / is refused (a beep and the reason, which a key takes away); the
    // name mended, Enter saves.
    const int32_t beeps = BeepCount();
    SaveAs(OBJTYPE_THING, {0}, 32, 32, false, "A/B{Enter} {Bs}{Bs}{Enter}");
    EXPECT_EQ(ScriptEventsLeft(), 0);
    EXPECT_EQ(BeepCount(), beeps + 1);
    EXPECT_EQ(FilesInDir(folder.c_str()), std::vector<std::string>{"A.WAD"});
    EXPECT_FALSE(IsDirectory((folder + "/A").c_str()));
    // A backslash likewise; Esc then saves nothing.
    SaveAs(OBJTYPE_THING, {0}, 32, 32, false, "C\\D{Enter} {Esc}");
    EXPECT_EQ(ScriptEventsLeft(), 0);
    EXPECT_EQ(FilesInDir(folder.c_str()), std::vector<std::string>{"A.WAD"});
    // A name the file system refuses (a folder of that name is in the way):
    // the reason is told and the name asked again.
    ASSERT_TRUE(MakeDirectories(PathOf("STAIRS").c_str()));
    Notices.clear();
    SaveAs(OBJTYPE_THING, {0}, 32, 32, false, "STAIRS{Enter}STEPS{Enter}");
    EXPECT_EQ(Notices, std::vector<std::string>{"Cannot save the prefab into " + PathOf("STAIRS") +
                                                " | Cannot write beside " + PathOf("STAIRS")});
    EXPECT_EQ(ScriptEventsLeft(), 0);
    EXPECT_TRUE(IsRegularFile(PathOf("STEPS").c_str()));
    // The longest name a file may have, with ".WAD", is taken; one more
    // character is refused as it is typed.
    const std::string longest(251, 'L');
    SaveAs(OBJTYPE_THING, {0}, 32, 32, false, longest + "X {Enter}");
    EXPECT_EQ(ScriptEventsLeft(), 0);
    EXPECT_TRUE(IsRegularFile(PathOf(longest).c_str()));
}

TEST_F(Prefabs, DamagedForeignAndUnfittingPrefabsAreRefusedAndNothingIsInserted)
{
    BuildMarkedRooms();
    SaveAs(OBJTYPE_SECTOR, {0, 1}, 64, 64, true, "GOOD{Enter}");
    const ReadBackWad good = ReadWadImage(ReadFileBytes(PathOf("GOOD")));
    std::vector<TestEntry> entries;
    for (const WadRecord& r : good.entries)
        entries.push_back({r.name, r.data});
    TestWad other{"PWAD", entries};
    other.entries[0].name = "MAP02";
    WriteWad(PathOf("ANOTHER"), other);
    WriteWad(PathOf("IWAD"), TestWad{"IWAD", entries});
    WriteFileBytes(PathOf("TEXT"), "not a WAD at all");
    struct Case {
        const char* name;
        const char* reason;
    };
    const Case cases[] = {
        {"ANOTHER", "it does not begin with level MAP01 and its lumps"},
        {"IWAD", "it is not a patch WAD"},
        {"TEXT", "it is not a patch WAD"},
    };
    BuildOtherLevel();
    const LevelCopy before = CopyLevel();
    for (const Case& c : cases) {
        const std::string bytes = ReadFileBytes(PathOf(c.name));
        Notices.clear();
        Start(OBJTYPE_LINEDEF);
        PointAt(1000, 500);
        F9(std::string("3") + c.name + "{Enter}");
        EXPECT_EQ(Notices, std::vector<std::string>{"Cannot paste from " + PathOf(c.name) +
                                                    " | It is damaged or not a prefab file: " + c.reason})
            << c.name;
        EXPECT_EQ(st.DragObject, 0) << c.name;
        EXPECT_TRUE(CopyLevel() == before) << c.name << ": nothing inserted";
        EXPECT_EQ(ReadFileBytes(PathOf(c.name)), bytes) << c.name << ": the file is left as it was";
    }

    // GOOD spans 256 by 128: its centre 128 from the map's edge fits, 127 does not.
    struct Place {
        int16_t x;
        bool fits;
    };
    for (const Place& p : {Place{32767 - 127, false}, Place{32767 - 128, true}}) {
        BuildOtherLevel();
        Start(OBJTYPE_LINEDEF);
        st.GridScale = 0;
        OrigX = 32767 - 200;
        Notices.clear();
        PointAt(p.x, 0);
        const LevelCopy here = CopyLevel();
        F9("3GOOD{Enter}");
        if (p.fits) {
            EXPECT_EQ(Notices, std::vector<std::string>{});
            EXPECT_EQ(st.DragObject, 1);
            Press('D');
            EXPECT_EQ(NumLineDefs, 4 + 7);
        } else {
            EXPECT_EQ(Notices, std::vector<std::string>{"The object would leave the map's coordinate range"});
            EXPECT_EQ(st.DragObject, 0);
            EXPECT_TRUE(CopyLevel() == here) << "refused whole";
        }
    }

    // A level one sector short of the limit takes no prefab of two sectors.
    BuildOtherLevel();
    while (NumSectors < 32767 - 1)
        AddSector();
    const LevelCopy full = CopyLevel();
    Notices.clear();
    Start(OBJTYPE_LINEDEF);
    PointAt(1000, 500);
    F9("3GOOD{Enter}");
    EXPECT_EQ(Notices, std::vector<std::string>{
                           "There is no room for more objects of this kind | (a level holds at most 32767 of each)"});
    EXPECT_EQ(st.DragObject, 0);
    EXPECT_TRUE(CopyLevel() == full) << "refused whole";
}

TEST_F(Prefabs, WhatCannotBeSavedOrInsertedIsTold)
{
    // No prefab yet: the list is not shown.
    BuildOtherLevel();
    Start(OBJTYPE_LINEDEF);
    F9("3");
    EXPECT_EQ(Notices, std::vector<std::string>{"There is no prefab to insert yet | (F9, then \"Save marked objects "
                                                "as prefab...\" makes one)"});
    // Nothing marked and no current object: no name is asked.
    Notices.clear();
    F9("4");
    EXPECT_EQ(Notices, std::vector<std::string>{"There are no marked objects to save"});
    EXPECT_EQ(ScriptEventsLeft(), 0);
    // A file where the folder should be: the prefab cannot be written.
    Notices.clear();
    const std::string data = folder.substr(0, folder.rfind('/'));
    RemoveDirTree(data.c_str());
    WriteFileBytes(data, "a file where the folder should be");
    SaveAs(OBJTYPE_THING, {0}, 64, 64, true, "ROOM{Enter}{Esc}");
    EXPECT_EQ(Notices, std::vector<std::string>{"Cannot save the prefab into " + PathOf("ROOM") +
                                                " | Cannot create the folder " + folder + " (" +
                                                std::strerror(ENOTDIR) + ")"});
    EXPECT_EQ(ScriptEventsLeft(), 0) << "the name is asked again, Esc leaves";
    std::remove(data.c_str());
}

// ---------------------------------------------------------------------------
// Two runs of the program: the prefab saved in the first, inserted in the second.

TEST_F(Prefabs, APrefabSavedInOneRunIsInsertedIntoAnotherLevelInTheNextRun)
{
    // MAP01: a square room with a tagged sector; MAP02: two rooms 1024 units
    // apart, the map's centre in the empty space between them.
    BuildSquareRoom();
    ObjectsNeeded(OBJTYPE_SECTOR, 0);
    Sectors[0].tag = 77;
    AddThing(64, 64, 1);
    std::vector<TestEntry> entries = EntriesOfLevel(1);
    ClearLevel();
    AddRoom(0, 0, 128, 128, AddSector());
    AddRoom(1024, 0, 1152, 128, AddSector(8, 200));
    AddThing(64, 64, 1);
    const std::vector<TestEntry> map02 = EntriesOfLevel(2);
    entries.insert(entries.end(), map02.begin(), map02.end());
    ClearLevel();
    const std::string dir = MakeScratchDir();
    WriteWad(dir + "/ROOMS.WAD", TestWad{"PWAD", entries});
    const std::vector<std::string> env = {"KRO_KEYSCRIPT=keys.txt", "XDG_DATA_HOME=" + dir + "/data"};

    // The mouse at the screen's centre; Sectors mode, a jump to sector 0
    // centres it under the pointer and makes it current; F9, its sixth line,
    // the name, then Esc.
    WriteFileBytes(dir + "/keys.txt", "m 320 240 0\n" + TextLines("sJ0") + KeyLine(KEY_ENTER) + KeyLine(KEY_F9) +
                                          TextLines("6hall") + KeyLine(KEY_ENTER) + KeyLine(KEY_ESC));
    const KroRun first = RunKro(dir, {"-file", "ROOMS.WAD"}, "e 1\nq\n", env);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::string prefab = dir + "/data/kro/prefabs/HALL.WAD";
    ASSERT_TRUE(IsRegularFile(prefab.c_str())) << "the folders are made\n" << first.output;
    // The prefab opens for editing as a patch WAD holding MAP01.
    WriteFileBytes(dir + "/keys.txt", KeyLine(KEY_ESC));
    const KroRun opened = RunKro(dir, {"-file", prefab}, "e 1\nq\n", env);
    EXPECT_EQ(opened.exitCode, 0) << opened.output;
    EXPECT_NE(opened.output.find("[Updating level MAP01]"), std::string::npos) << opened.output;

    // MAP02: the mouse at the screen's centre, F9, its third line, Enter on
    // the list's only name, D drops the room, F2 saves, Q leaves.
    WriteFileBytes(dir + "/keys.txt", "m 320 240 0\n" + KeyLine(KEY_F9) + TextLines("3") + KeyLine(KEY_ENTER) +
                                          TextLines("d") + KeyLine(KEY_F2) + TextLines("inserted.wad") +
                                          KeyLine(KEY_ENTER) + TextLines("q"));
    const KroRun second = RunKro(dir, {"-e", "-file", "ROOMS.WAD"}, "e 2\nq\n", env);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const SavedLevel saved = ReadSavedLevel(dir + "/INSERTED.WAD");
    ASSERT_EQ(saved.count, 11) << second.output;
    EXPECT_EQ(saved.names[0], "MAP02");
    ExpectTreeHoldsItsSegs(saved, "the level with the prefab");
    ExpectSegsCoverEverySide(saved, "the level with the prefab");

    LoadSavedLevel(saved);
    ASSERT_EQ(NumSectors, 3);
    ASSERT_EQ(NumLineDefs, 12);
    EXPECT_EQ(Sectors[2].tag, 77) << "MAP01's sector with its properties";
    ObjectsNeeded(OBJTYPE_VERTEX, OBJTYPE_LINEDEF, 0);
    for (int16_t n = 8; n < 12; n++) {
        const Vertex& v = Vertexes[LineDefs[n].start];
        EXPECT_TRUE(v.x > 128 && v.x < 1024) << "between the two rooms: " << v.x;
    }
    EXPECT_EQ(LevelProblem(), "");
    ExpectSectorsClosed("the level with the prefab");

    // The game plays the level through a short demo.
    WriteFileBytes(dir + "/WALK.LMP", WalkDemo(2, 105));
    const KroRun game = PlayDemo("/usr/games/dsda-doom", "-fastdemo", dir, dir + "/INSERTED.WAD", dir + "/WALK.LMP");
    EXPECT_EQ(game.exitCode, 0) << game.output;
    EXPECT_NE(game.output.find("Timed 105 gametics"), std::string::npos) << game.output;
    ExpectNoTrouble(game.output);
    RemoveDirTree(dir.c_str());
}

}  // namespace
