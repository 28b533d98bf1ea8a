// The clipboard: objects copied out of one level into the clipboard file and
// pasted into another with their properties, each sector once; the files that
// are refused and the pastes that would not fit; the keys in the editor, with
// the drag of the pasted copies and its single undo step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bsp_reference.h"
#include "clipboard.h"
#include "edit.h"
#include "editobj.h"
#include "editor_screen.h"
#include "gfx.h"
#include "keys.h"
#include "kro_run.h"
#include "level_builder.h"
#include "levels.h"
#include "node_checks.h"
#include "objects.h"
#include "platform/files.h"
#include "platform/input.h"
#include "swapmem.h"
#include "talk.h"
#include "wadwriter.h"

namespace {

// Fixture for the cases that go through the clipboard file itself, without the editor. Copy and
// Paste share nothing but the file at path, so whatever a case finds in the level after a paste
// has been through a write and a read. Notices gathers the messages raised meanwhile.
class Clipboard : public EditorScreen {
protected:
    // Order matters here: Talk is saved before its notify is replaced, and the folder can be
    // removed only once ClipboardPath has filled path. Each case therefore starts with an empty
    // level, no notices and no clipboard folder.
    void SetUp() override
    {
        EditorScreen::SetUp();
        savedTalk = Talk;
        Talk.notify = RecordNotice;
        Notices.clear();
        ASSERT_TRUE(ClipboardPath(path, sizeof path));
        // Takes the characters from the start of path up to its last slash, so folder has no
        // trailing slash.
        folder = std::string(path, std::strrchr(path, '/'));
        RemoveDirTree(folder.c_str());
        ClearLevel();
    }
    void TearDown() override
    {
        Talk = savedTalk;
        ClearLevel();
        EditorScreen::TearDown();
    }
    // Writes the listed objects of the mode into the clipboard file.
    void Copy(int mode, const std::vector<int16_t>& objects)
    {
        // The selection list is needed only while the objects are gathered. After that clip stands
        // on its own, and the list is released before the file is written, so a failed write does
        // not leak it.
        SelPtr list = SelectionOf(objects);
        ClipObjects clip;
        GatherClipObjects(mode, list, &clip);
        ForgetSelection(&list);
        char why[ClipTextSize] = "";
        // A failed ASSERT returns from this helper but not from the test that called it; the test
        // goes on with the failure recorded.
        ASSERT_TRUE(WriteClipFile(path, clip, why, sizeof why)) << why;
    }
    // Reads the clipboard file and pastes it with its centre at (x, y).
    bool Paste(int32_t x, int32_t y)
    {
        // False has two meanings. A file that cannot be read also records a failure, so a case
        // that expects false from a refused paste still fails when the read was the cause. ASSERT
        // cannot be used here because the function returns a value.
        ClipObjects clip;
        char why[ClipTextSize] = "";
        if (!ReadClipFile(path, "clipboard file", &clip, why, sizeof why)) {
            ADD_FAILURE() << why;
            return false;
        }
        PastedObjects first{};
        return PasteClipObjects(clip, x, y, &first);
    }
    // The sector check finds no open sector: it reads no key.
    static void ExpectSectorsClosed(const char* what)
    {
        // One Esc is queued as bait: a report from CheckSectors would wait for a key and take it.
        // One event left over means that nothing was reported. ClearScript then throws the Esc
        // away, so that a later editor pass does not receive it.
        ScriptKey(KEY_ESC);
        CheckSectors();
        EXPECT_EQ(ScriptEventsLeft(), 1) << what << ": the sector check reported something";
        ClearScript();
    }

    char path[ClipTextSize] = "";
    std::string folder;
    UserTalk savedTalk{};
};

// The level every case pastes into: a square room far from where the copies go.
void BuildOtherLevel()
{
    // Leaves one room of four linedefs and four vertexes, one sector and one thing. Pasted objects
    // are appended, so in the cases below the first pasted thing is number 1 and the first pasted
    // vertex number 4.
    ClearLevel();
    BuildSquareRoom();
    AddThing(64, 64, 1);
}

// Distinct properties on every object, to see them come through.
void MarkProperties()
{
    // The values are derived from the object's number, so a mix-up shows in the result: linedef 3
    // gets tag 23 and type 97, sidedef 3 gets upper texture UP3 and x offset 3, sector 1 gets tag
    // 41, light 101 and floor FLOOR1. The arrays are asked for first because the loops index them
    // directly.
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, OBJTYPE_SECTOR, 0);
    for (int16_t n = 0; n < NumLineDefs; n++) {
        LineDefs[n].tag = static_cast<int16_t>(20 + n);
        LineDefs[n].type = static_cast<int16_t>(n % 2 == 0 ? 0 : 97);
    }
    for (int16_t n = 0; n < NumSideDefs; n++) {
        StoreTextureName(SideDefs[n].tex1, ("UP" + std::to_string(n)).c_str());
        SideDefs[n].xoff = static_cast<int16_t>(n);
    }
    for (int16_t n = 0; n < NumSectors; n++) {
        Sectors[n].tag = static_cast<int16_t>(40 + n);
        Sectors[n].light = static_cast<int16_t>(100 + n);
        StoreTextureName(Sectors[n].floort, ("FLOOR" + std::to_string(n)).c_str());
    }
}

bool SameSector(const Sector& a, const Sector& b)
{
    // Compares the whole record byte for byte, so a field that is later added to Sector is covered
    // too.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The pasted side against the side it was copied from: the same textures,
// offsets and sector properties (a middle texture may have been added where
// the side lost its partner).
void ExpectSideCopied(const LevelCopy& source, int16_t from, int16_t to, const std::string& what)
{
    // Both numbers are used as indexes just below, and -1 stands for a side that is not there, so
    // the helper has to return before it touches the arrays.
    ASSERT_GE(from, 0) << what;
    ASSERT_GE(to, 0) << what;
    const SideDef& a = source.sidedefs[from];
    const SideDef& b = SideDefs[to];
    EXPECT_EQ(FieldName(a.tex1), FieldName(b.tex1)) << what;
    EXPECT_EQ(FieldName(a.tex2), FieldName(b.tex2)) << what;
    // A source side without a middle texture may have been given one by the paste, so the names
    // are compared only when the source had one.
    if (FieldName(a.tex3) != "-") {
        EXPECT_EQ(FieldName(a.tex3), FieldName(b.tex3)) << what;
    }
    EXPECT_EQ(a.xoff, b.xoff) << what;
    // The sector numbers differ between the two levels, so each side is followed to its own sector
    // and the records are compared instead of the numbers.
    EXPECT_TRUE(SameSector(source.sectors[a.sector], Sectors[b.sector])) << what << ": the sector's properties";
}

TEST_F(Clipboard, CopiesPasteIntoAnotherLevelWithTheirShapeAndPropertiesEachSectorOnce)
{
    struct Case {
        const char* name;
        void (*build)();
        int mode;
        std::vector<int16_t> objects;
        std::vector<int16_t> lines;  // the linedefs that come, in their order
        int16_t sidedefs, vertexes, sectors;
        bool onesided;  // the walls toward sectors left behind lose that side
        bool closed;    // every sector that comes is closed
    };
    // The counts follow from sharing. Two rooms side by side have seven linedefs, one of them
    // common to both: six with one side and one with two make 8 sidedefs, on 6 vertexes. Two
    // adjoining walls share a corner, which gives 3 vertexes, and both face the same sector, which
    // must come once and stays open.
    const Case cases[] = {
        {"the inner room of a room in a room", BuildRoomInRoom, OBJTYPE_SECTOR, {1}, {4, 5, 6, 7}, 4, 4, 1, true, true},
        {"one of two rooms", BuildTwoRooms, OBJTYPE_SECTOR, {1}, {2, 4, 5, 6}, 4, 4, 1, true, true},
        {"both of two rooms", BuildTwoRooms, OBJTYPE_SECTOR, {0, 1}, {0, 1, 2, 3, 4, 5, 6}, 8, 6, 2, false, true},
        {"the linedefs of two rooms", BuildTwoRooms, OBJTYPE_LINEDEF, {6, 5, 4, 3, 2, 1, 0},
         {0, 1, 2, 3, 4, 5, 6}, 8, 6, 2, false, true},
        {"two walls of one room, its sector once", BuildSquareRoom, OBJTYPE_LINEDEF, {0, 1}, {0, 1}, 2, 3, 1, false, false},
        {"every vertex of two rooms", BuildTwoRooms, OBJTYPE_VERTEX, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5, 6}, 8,
         6, 2, false, true},
    };
    for (const Case& c : cases) {
        ClearLevel();
        c.build();
        MarkProperties();
        // Keeps the marked level for the comparisons, since BuildOtherLevel clears it from memory
        // before the paste.
        const LevelCopy source = CopyLevel();
        Copy(c.mode, c.objects);
        BuildOtherLevel();
        const LevelCopy before = CopyLevel();
        ASSERT_TRUE(Paste(1024, 512)) << c.name;
        EXPECT_EQ(Notices, std::vector<std::string>{}) << c.name;
        // An ASSERT because the loop below indexes LineDefs past the old ones; a shorter array
        // would make those reads meaningless.
        ASSERT_EQ(NumLineDefs, before.linedefs.size() + c.lines.size()) << c.name;
        EXPECT_EQ(NumSideDefs, before.sidedefs.size() + c.sidedefs) << c.name;
        EXPECT_EQ(NumVertexes, before.vertexes.size() + c.vertexes) << c.name;
        EXPECT_EQ(NumSectors, before.sectors.size() + c.sectors) << c.name;
        EXPECT_EQ(NumThings, before.things.size()) << c.name;
        // Every copied vertex moved by one offset, which puts the centre of
        // their bounding box at (1024, 512).
        int32_t x0 = 32767, x1 = -32768, y0 = 32767, y1 = -32768;
        // The box is worked out from the ends of the expected linedefs, independently of the code
        // that pastes.
        for (int16_t l : c.lines)
            for (int16_t v : {source.linedefs[l].start, source.linedefs[l].end}) {
                x0 = std::min<int32_t>(x0, source.vertexes[v].x);
                x1 = std::max<int32_t>(x1, source.vertexes[v].x);
                y0 = std::min<int32_t>(y0, source.vertexes[v].y);
                y1 = std::max<int32_t>(y1, source.vertexes[v].y);
            }
        // For the right one of two rooms the box is (128, 0)-(256, 128) with its centre at (192,
        // 64), so dx is 1024 - 192 = 832 and dy is 512 - 64 = 448.
        const int32_t dx = 1024 - (x0 + x1) / 2, dy = 512 - (y0 + y1) / 2;
        for (size_t k = 0; k < c.lines.size(); k++) {
            const std::string what = std::string(c.name) + ", linedef " + std::to_string(c.lines[k]);
            const LineDef& from = source.linedefs[c.lines[k]];
            // The pasted linedefs stand after the old ones in the order of c.lines, whatever order
            // they were selected in: the case that selects 6 down to 0 expects 0 up to 6.
            const LineDef& to = LineDefs[before.linedefs.size() + k];
            EXPECT_EQ(to.tag, from.tag) << what;
            EXPECT_EQ(to.type, from.type) << what;
            const Vertex& s = source.vertexes[from.start];
            // A linedef whose start is not where the source's start would have moved to must have
            // been turned round. This happens when the side that came is the second one: it has to
            // become the first side, and swapping the ends keeps it facing the same sector. The
            // four checks below then hold for either direction.
            const bool turned = Vertexes[to.start].x != s.x + dx || Vertexes[to.start].y != s.y + dy;
            const Vertex& start = source.vertexes[turned ? from.end : from.start];
            const Vertex& end = source.vertexes[turned ? from.start : from.end];
            EXPECT_EQ(Vertexes[to.start].x, start.x + dx) << what;
            EXPECT_EQ(Vertexes[to.start].y, start.y + dy) << what;
            EXPECT_EQ(Vertexes[to.end].x, end.x + dx) << what;
            EXPECT_EQ(Vertexes[to.end].y, end.y + dy) << what;
            const bool wastwosided = from.sidedef2 >= 0;
            // Applies to a linedef that had a sector on both sides when just one of them was
            // copied. In the one-of-two-rooms case that is linedef 2; linedefs 4, 5 and 6 had one
            // side from the start and take the other branch.
            if (c.onesided && wastwosided) {
                EXPECT_EQ(to.sidedef2, -1) << what;
                EXPECT_EQ(to.flags & 4, 0) << what << ": no longer two-sided";
                EXPECT_EQ(to.flags & 1, 1) << what << ": impassable";
                // The surviving side is read from the source's second side if the linedef was
                // turned, else from its first.
                ExpectSideCopied(source, turned ? from.sidedef2 : from.sidedef1, to.sidedef1, what);
                // A wall that has become solid needs a middle texture, even where the two-sided
                // original had none.
                EXPECT_NE(FieldName(SideDefs[to.sidedef1].tex3), "-") << what;
            } else {
                // With its sides unchanged, a linedef has no reason to be turned, and its flags
                // must come through bit for bit.
                EXPECT_FALSE(turned) << what;
                EXPECT_EQ(to.flags, from.flags) << what;
                ExpectSideCopied(source, from.sidedef1, to.sidedef1, what + " first side");
                if (wastwosided)
                    ExpectSideCopied(source, from.sidedef2, to.sidedef2, what + " second side");
            }
        }
        EXPECT_EQ(LevelProblem(), "") << c.name;
        EXPECT_EQ(ReloadProblem(), "") << c.name << ": saved and read back";
        // Two lone walls do not enclose their sector, so the sector check would rightly report
        // them; that case skips it.
        if (c.closed)
            ExpectSectorsClosed(c.name);
    }
}

TEST_F(Clipboard, ThingsCopyAsThingsAndTheFolderIsMadeWhenMissing)
{
    BuildTwoRooms();
    AddThing(64, 64, 1, 90, 7);
    AddThing(192, 32, 2001, 180, 12);
    AddThing(200, 100, 3004, 45, 4);
    // SetUp removed the folder. Checking that it is missing makes the later check prove that
    // writing the clipboard created it.
    ASSERT_FALSE(IsDirectory(folder.c_str()));
    // Thing 0 is left out, so the copies are numbered differently from their sources: 1 and 2
    // become 1 and 2 only because the other level has a thing 0 of its own.
    Copy(OBJTYPE_THING, {1, 2});
    EXPECT_TRUE(IsDirectory(folder.c_str()));
    BuildOtherLevel();
    ASSERT_TRUE(Paste(-500, 300));
    ASSERT_EQ(NumThings, 3);
    // The box of (192, 32) and (200, 100) has its centre at (196, 66).
    EXPECT_EQ(Things[1].xpos, 192 - 196 - 500);
    // With the centre at (196, 66) moved to (-500, 300), the thing from (192, 32) lands at (-504,
    // 266).
    EXPECT_EQ(Things[1].ypos, 32 - 66 + 300);
    EXPECT_EQ(Things[1].type, 2001);
    EXPECT_EQ(Things[1].angle, 180);
    EXPECT_EQ(Things[1].when, 12);
    EXPECT_EQ(Things[2].xpos, 200 - 196 - 500);
    EXPECT_EQ(Things[2].type, 3004);
    EXPECT_EQ(NumLineDefs, 4) << "things alone come";
}

TEST_F(Clipboard, PastesThatWouldNotFitAreRefusedWholeWithAMessage)
{
    struct Case {
        const char* name;
        int32_t x, y;
        int16_t things;  // things in the level pasted into
        const char* notice;
    };
    // Each limit is missed by one. With the centre at x = 32736 the right thing would be at 32768,
    // and at y = -32737 the lower one at -32769. A level of 32766 things has room for one more,
    // but two are pasted.
    const Case cases[] = {
        {"past the right edge", 32767 - 31, 0, 0, "The object would leave the map's coordinate range"},
        {"past the bottom edge", 0, -32768 + 31, 0, "The object would leave the map's coordinate range"},
        {"beyond the map", 40000, 0, 0, "The object would leave the map's coordinate range"},
        {"one thing too many", 0, 0, 32767 - 1,
         "There is no room for more objects of this kind | (a level holds at most 32767 of each)"},
    };
    BuildSquareRoom();
    AddThing(32, 32);
    AddThing(96, 96);
    Copy(OBJTYPE_THING, {0, 1});  // two things, 64 apart: 32 on each side of the centre
    for (const Case& c : cases) {
        BuildOtherLevel();
        // Starts at 1 because BuildOtherLevel has already placed one thing; a count of 0 adds
        // none.
        for (int16_t n = 1; n < c.things; n++)
            AddThing(0, 0);
        const LevelCopy before = CopyLevel();
        // The notices of the previous case must go, as the comparison below expects exactly one
        // message.
        Notices.clear();
        EXPECT_FALSE(Paste(c.x, c.y)) << c.name;
        EXPECT_EQ(Notices, std::vector<std::string>{c.notice}) << c.name;
        EXPECT_TRUE(CopyLevel() == before) << c.name << ": nothing changed";
    }
    // At the edge itself it fits.
    BuildOtherLevel();
    // One unit inward from the refused cases: 32735 + 32 = 32767 and -32736 - 32 = -32768, the two
    // ends of the 16-bit range.
    EXPECT_TRUE(Paste(32767 - 32, -32768 + 32));
    EXPECT_EQ(Things[2].xpos, 32767);
    EXPECT_EQ(Things[1].ypos, -32768);
}

TEST_F(Clipboard, DamagedOrForeignFilesAreRefusedAndNothingIsPasted)
{
    BuildTwoRooms();
    Copy(OBJTYPE_SECTOR, {0, 1});
    const ReadBackWad good = ReadWadImage(ReadFileBytes(path));
    // The marker and the ten lumps of a level. The cases below change entries by position, so the
    // count and the marker are settled first.
    ASSERT_EQ(good.entries.size(), 11u);
    ASSERT_EQ(good.entries[0].name, "MAP01");
    // Builds a new list at each call, so a case that damages its entries leaves the good ones and
    // the other cases as they were.
    auto entries = [&good] {
        std::vector<TestEntry> list;
        for (const WadRecord& r : good.entries)
            list.push_back({r.name, r.data});
        return list;
    };
    // Two bytes with the low one first, as WAD records store their numbers: 6 becomes 06 00 and -1
    // becomes FF FF.
    auto word = [](int16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; };
    struct Case {
        const char* name;
        TestWad wad;
        const char* reason;
    };
    std::vector<Case> cases;
    {
        TestWad w{"IWAD", entries()};
        cases.push_back({"a main WAD", w, "it is not a patch WAD"});
    }
    {
        TestWad w{"PWAD", entries()};
        w.truncate = 40;
        cases.push_back({"cut short", w, "its directory is damaged"});
    }
    {
        TestWad w{"PWAD", entries()};
        w.entries[0].name = "MAP02";
        cases.push_back({"another level", w, "it does not begin with level MAP01 and its lumps"});
    }
    {
        TestWad w{"PWAD", entries()};
        // In the order of a level's lumps, entry 5 is SEGS. A clipboard needs no nodes, yet the
        // full set of lumps is required.
        w.entries.erase(w.entries.begin() + 5);
        cases.push_back({"a lump missing", w, "it does not begin with level MAP01 and its lumps"});
    }
    {
        TestWad w{"PWAD", entries()};
        // One byte less leaves the last linedef record incomplete, since the lump's size no longer
        // divides by the record size.
        w.entries[2].data.pop_back();
        cases.push_back({"a partial linedef", w, "a level lump holds a partial record"});
    }
    {
        TestWad w{"PWAD", entries()};
        // Bytes 0 and 1 of a linedef record hold its start vertex. Vertexes run from 0 to 5 here,
        // so 6 is the first number out of range.
        w.entries[2].data.replace(0, 2, word(6));
        cases.push_back({"a linedef naming vertex 6 of 6", w, "a linedef names a vertex that is not there"});
    }
    {
        TestWad w{"PWAD", entries()};
        // Bytes 10 and 11 of a linedef record hold its first sidedef; with eight of them, 7 is the
        // last valid number.
        w.entries[2].data.replace(10, 2, word(8));
        cases.push_back({"a linedef naming sidedef 8 of 8", w, "a linedef names a sidedef that is not there"});
    }
    {
        TestWad w{"PWAD", entries()};
        // Bytes 28 and 29 of a sidedef record hold its sector. While -1 on a linedef means that it
        // has no second side, a sidedef must have a sector.
        w.entries[3].data.replace(28, 2, word(-1));
        cases.push_back({"a sidedef of no sector", w, "a sidedef names a sector that is not there"});
    }
    {
        TestWad w{"PWAD", entries()};
        // Puts the entry's data at offset 1048576, far beyond the end of this small file.
        w.entries[1].start = 1 << 20;
        cases.push_back({"an entry past the end", w, "an entry runs past the end of the file"});
    }
    BuildOtherLevel();
    const LevelCopy before = CopyLevel();
    for (const Case& c : cases) {
        WriteWad(path, c.wad);
        ClipObjects clip;
        // Leftover contents, to show that a refused read empties the result instead of leaving old
        // objects that a caller might paste.
        clip.things.resize(3);
        char why[ClipTextSize] = "";
        EXPECT_FALSE(ReadClipFile(path, "clipboard file", &clip, why, sizeof why)) << c.name;
        EXPECT_EQ(std::string(why), std::string("It is damaged or not a clipboard file: ") + c.reason) << c.name;
        EXPECT_TRUE(clip.things.empty() && clip.linedefs.empty() && clip.vertexes.empty()) << c.name;
        EXPECT_TRUE(CopyLevel() == before) << c.name;
    }
    // The good file, written back as it was, is read.
    WriteWad(path, TestWad{"PWAD", entries()});
    ClipObjects clip;
    char why[ClipTextSize] = "";
    EXPECT_TRUE(ReadClipFile(path, "clipboard file", &clip, why, sizeof why)) << why;
    EXPECT_EQ(clip.linedefs.size(), 7u);
    EXPECT_EQ(clip.sectors.size(), 2u);
}

// ---------------------------------------------------------------------------
// The keys in the editor.

class ClipboardKeys : public Clipboard {
protected:
    // The selection lists belong to st and the undo history refers to the level, so they are
    // released before the base class clears the level.
    void TearDown() override
    {
        ForgetSelection(&st.Selected);
        ForgetSelection(&st.DragAlong);
        ForgetUndoHistory();
        Expert = savedExpert;
        Clipboard::TearDown();
    }
    // A fresh editor on the level in memory, in `mode`, at scale 1 with the map
    // origin at the screen centre and the grid at 64.
    void Start(int16_t mode)
    {
        // The lists have to be released before st is overwritten, because the assignment would
        // lose the pointers to them. Mode, grid, scale and origin are set after StartEditor so
        // that its own choices do not replace them. The undo history is dropped too, so Ctrl+Z
        // cannot reach back before this start.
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
        // Away from the rooms, which begin at (0, 0), so that no object is current when a case
        // begins.
        PointAt(-300, -300);
        EditorPass(&st);
    }
    void PointAt(int16_t x, int16_t y)
    {
        // The conversion uses the scale and origin in force, so a case that changes them must do
        // so before pointing. The pass makes the editor notice the move, including a drag step if
        // a drag is under way.
        PointerX = MapToScreenX(x);
        PointerY = MapToScreenY(y);
        EditorPass(&st);
    }
    void Press(uint16_t key, uint16_t shift = 0)
    {
        // The shift state covers just this one pass. Left on, it would make the following pointer
        // moves look as if Ctrl were still held.
        ScriptShiftState(shift);
        ScriptKey(key);
        EditorPass(&st);
        ScriptShiftState(0);
    }
    std::vector<Vertex> VerticesFrom(int16_t first) const
    {
        ObjectsNeeded(OBJTYPE_VERTEX, 0);
        return std::vector<Vertex>(Vertexes + first, Vertexes + NumVertexes);
    }

    EditorState st{};
    // Read when the fixture is constructed, before a test body can change Expert.
    Bool savedExpert = Expert;
};

TEST_F(ClipboardKeys, CtrlVPastesAtThePointerOnTheGridDragsTheCopiesAndIsOneUndoStep)
{
    BuildTwoRooms();
    MarkProperties();
    Start(OBJTYPE_SECTOR);
    PointAt(200, 64);  // inside the right room, (128, 0)-(256, 128)
    ASSERT_EQ(st.CurObject, 1);
    Press(KEY_CTRL_C, SHIFT_CTRL);
    EXPECT_EQ(st.DragObject, 0);
    ASSERT_TRUE(IsRegularFile(path)) << "the clipboard is written";
    EXPECT_FALSE(MadeChanges) << "copying changes nothing";

    BuildOtherLevel();
    Start(OBJTYPE_THING);
    // Taken after Start has emptied the undo history, so this is the state that a single undo has
    // to return to.
    const LevelCopy before = CopyLevel();
    PointAt(1000, 500);  // (1024, 512) on the grid of 64
    Press(KEY_CTRL_V, SHIFT_CTRL);
    ASSERT_EQ(Notices, std::vector<std::string>{});
    EXPECT_EQ(st.DragObject, 1);
    EXPECT_EQ(st.EditMode, OBJTYPE_LINEDEF) << "lines are dragged in LineDefs mode from Things mode";
    EXPECT_EQ(SelectionNumbers(st.Selected).size(), 4u) << "the pasted linedefs are marked";
    ASSERT_EQ(NumVertexes, 8);
    const std::vector<Vertex> placed = VerticesFrom(4);
    // The room is 128 units square, so its corners lie 64 from the centre: 1024 - 64 = 960 and
    // 1024 + 64 = 1088 across, 448 and 576 up.
    const std::vector<Vertex> expected = {{960, 448}, {960, 576}, {1088, 448}, {1088, 576}};
    // Sorts by x, then y, so that the check depends on the places of the vertexes and not on their
    // numbering.
    auto sorted = [](std::vector<Vertex> v) {
        std::sort(v.begin(), v.end(), [](const Vertex& a, const Vertex& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
        return v;
    };
    EXPECT_TRUE(SameBytes(sorted(placed), expected)) << "the centre of the room at the pointer, on the grid";
    PointAt(1100, 500);  // (1088, 512): 64 further east
    Press('D');
    EXPECT_EQ(st.DragObject, 0);
    const std::vector<Vertex> dropped = {{1024, 448}, {1024, 576}, {1152, 448}, {1152, 576}};
    EXPECT_TRUE(SameBytes(sorted(VerticesFrom(4)), dropped)) << "dragged in grid steps";
    ObjectsNeeded(OBJTYPE_SECTOR, 0);
    ASSERT_EQ(NumSectors, 2);
    EXPECT_EQ(Sectors[1].tag, 41);
    EXPECT_EQ(FieldName(Sectors[1].floort), "FLOOR1");
    EXPECT_EQ(LevelProblem(), "");
    EXPECT_EQ(ReloadProblem(), "");
    ExpectSectorsClosed("the pasted room");
    const LevelCopy pasted = CopyLevel();

    Press(KEY_CTRL_Z, SHIFT_CTRL);
    EXPECT_TRUE(SameObjects(CopyLevel(), before)) << "one undo takes the paste and its drag back";
    Press(KEY_CTRL_Y, SHIFT_CTRL);
    EXPECT_TRUE(SameObjects(CopyLevel(), pasted));
}

TEST_F(ClipboardKeys, ThePastedCopiesAreDraggedInTheModeThatHoldsThem)
{
    struct Case {
        const char* name;
        int copymode;
        std::vector<int16_t> copied;
        int16_t pastemode;
        int16_t dragmode;
        size_t marked;
    };
    // The current mode stays when it can hold the copies, with the room marked as one sector or as
    // its four vertexes. Otherwise the mode changes: lines pasted in Things mode go to LineDefs
    // mode, things to Things mode and a lone vertex to Vertices mode.
    const Case cases[] = {
        {"things from LineDefs mode", OBJTYPE_THING, {0, 1}, OBJTYPE_LINEDEF, OBJTYPE_THING, 2},
        {"a lone vertex from Things mode", OBJTYPE_VERTEX, {0}, OBJTYPE_THING, OBJTYPE_VERTEX, 1},
        {"a room from Sectors mode", OBJTYPE_SECTOR, {0}, OBJTYPE_SECTOR, OBJTYPE_SECTOR, 1},
        {"a room from Vertices mode", OBJTYPE_SECTOR, {0}, OBJTYPE_VERTEX, OBJTYPE_VERTEX, 4},
        {"a room from Things mode", OBJTYPE_SECTOR, {0}, OBJTYPE_THING, OBJTYPE_LINEDEF, 4},
    };
    for (const Case& c : cases) {
        BuildSquareRoom();
        AddThing(32, 32);
        AddThing(96, 32);
        Copy(c.copymode, c.copied);
        BuildOtherLevel();
        Start(c.pastemode);
        PointAt(1000, 500);
        Press(KEY_CTRL_V, SHIFT_CTRL);
        EXPECT_EQ(st.DragObject, 1) << c.name;
        EXPECT_EQ(st.EditMode, c.dragmode) << c.name;
        EXPECT_EQ(SelectionNumbers(st.Selected).size(), c.marked) << c.name;
        // Drops the copies, so that the next case does not begin in the middle of a drag.
        Press('D');
    }
}

// A file of lines and things, as one edited with -file holds: the things
// follow the dragged lines step by step, and one undo takes both back.
TEST_F(ClipboardKeys, ThingsPastedWithLinesFollowTheirDrag)
{
    BuildSquareRoom();
    AddThing(64, 64, 2012);
    SelPtr room = SelectionOf({0});
    SelPtr thing = SelectionOf({0});
    ClipObjects clip, things;
    GatherClipObjects(OBJTYPE_SECTOR, room, &clip);
    GatherClipObjects(OBJTYPE_THING, thing, &things);
    ForgetSelection(&room);
    ForgetSelection(&thing);
    // GatherClipObjects works for one mode at a time, so the mixed clipboard is put together from
    // two gatherings.
    clip.things = things.things;
    char why[ClipTextSize] = "";
    ASSERT_TRUE(WriteClipFile(path, clip, why, sizeof why)) << why;

    BuildOtherLevel();
    Start(OBJTYPE_LINEDEF);
    const LevelCopy before = CopyLevel();
    PointAt(1000, 500);
    Press(KEY_CTRL_V, SHIFT_CTRL);
    ASSERT_EQ(st.DragObject, 1);
    ASSERT_EQ(NumThings, 2);
    // The thing stood at (64, 64), the centre of the room, and so lands exactly on the snapped
    // pointer.
    EXPECT_EQ(Things[1].xpos, 1024);
    EXPECT_EQ(Things[1].ypos, 512);
    PointAt(1100, 380);  // (1088, 384) on the grid
    EXPECT_EQ(Things[1].xpos, 1088) << "the thing follows";
    EXPECT_EQ(Things[1].ypos, 384);
    Press('D');
    ObjectsNeeded(OBJTYPE_VERTEX, 0);
    // This corner was pasted at (960, 448). The pointer went from (1024, 512) to (1088, 384) on
    // the grid, a move of (64, -128), which gives (1024, 320).
    EXPECT_EQ(Vertexes[4].x, 1024) << "the room's corner moved as far";
    EXPECT_EQ(Vertexes[4].y, 320);
    PointAt(0, 0);
    EXPECT_EQ(Things[1].xpos, 1088) << "dropped, it stays";
    Press(KEY_CTRL_Z, SHIFT_CTRL);
    EXPECT_TRUE(SameObjects(CopyLevel(), before));

    // A thing east of the lines reaches the map's edge first: that step is
    // refused with the message and the drag stops, the thing at its last place.
    ObjectsNeeded(OBJTYPE_THING, 0);
    clip.things[0].xpos = 1000;  // 936 east of the room's right wall
    ASSERT_TRUE(WriteClipFile(path, clip, why, sizeof why)) << why;
    Start(OBJTYPE_LINEDEF);
    // At this scale one pixel covers 16 map units, which brings both pointer positions, 1600 units
    // apart, within 100 pixels of each other.
    Scale = 1.0f / 16;
    OrigX = 31000;
    OrigY = 0;
    PointAt(31000, 0);
    Press(KEY_CTRL_V, SHIFT_CTRL);
    ASSERT_EQ(st.DragObject, 1);
    ASSERT_EQ(Notices, std::vector<std::string>{});
    const int16_t placed = Things[NumThings - 1].xpos;
    EXPECT_EQ(placed, SnapToGrid(31000, 64) + 500) << "the box runs from the room's left wall to the thing";
    // The snapped pointer goes from 30976 to 32576, a step of 1600. The thing would move from
    // 31476 to 33076, out of range, while the right wall would only reach 32204. The thing alone
    // must be enough to refuse the step for the lines as well.
    PointAt(31000 + 1600, 0);  // the thing past 32767, the walls not
    EXPECT_EQ(st.DragObject, 0);
    EXPECT_EQ(Notices, std::vector<std::string>{"The object would leave the map's coordinate range"});
    EXPECT_EQ(Things[NumThings - 1].xpos, placed);
}

TEST_F(ClipboardKeys, CtrlXCutsWhatCtrlVPutsBack)
{
    Expert = 1;  // Del asks nothing
    BuildTwoRooms();
    AddThing(64, 64, 1);
    AddThing(200, 64, 2011);
    Start(OBJTYPE_THING);
    PointAt(200, 64);
    ASSERT_EQ(st.CurObject, 1);
    Press(KEY_CTRL_X, SHIFT_CTRL);
    EXPECT_EQ(NumThings, 1) << "cut as Del deletes";
    Start(OBJTYPE_LINEDEF);
    // The point (192, 0) is already on the grid of 64, and the box of a single thing is the thing
    // itself, so it is expected exactly there.
    PointAt(192, 0);
    Press(KEY_CTRL_V, SHIFT_CTRL);
    EXPECT_EQ(st.EditMode, OBJTYPE_THING) << "things are dragged in Things mode";
    Press('D');
    ASSERT_EQ(NumThings, 2);
    EXPECT_EQ(Things[1].type, 2011);
    EXPECT_EQ(Things[1].xpos, 192);
    EXPECT_EQ(Things[1].ypos, 0);

    // The left room cut in Sectors mode: Del takes the sector and its sides,
    // the paste brings a whole room again, away from the bare walls.
    Start(OBJTYPE_SECTOR);
    PointAt(64, 64);
    ASSERT_EQ(st.CurObject, 0);
    Press(KEY_CTRL_X, SHIFT_CTRL);
    // The cut takes one of two sectors and four of eight sidedefs but leaves the seven linedefs
    // standing. The paste adds four of each, which gives the 8 sidedefs and 11 linedefs below.
    EXPECT_EQ(NumSectors, 1);
    EXPECT_EQ(NumSideDefs, 4);
    PointAt(640, 64);
    Press(KEY_CTRL_V, SHIFT_CTRL);
    Press('D');
    EXPECT_EQ(NumSectors, 2);
    EXPECT_EQ(NumSideDefs, 8);
    EXPECT_EQ(NumLineDefs, 11);
    EXPECT_EQ(LevelProblem(), "");
}

TEST_F(ClipboardKeys, AClickDropsThePastedCopiesAndKeepsThemMarked)
{
    BuildSquareRoom();
    AddThing(32, 32, 2012);
    Start(OBJTYPE_THING);
    PointAt(32, 32);
    Press(KEY_CTRL_C, SHIFT_CTRL);
    // From here on the position and the buttons come from the script, because a click cannot be
    // expressed through PointAt.
    UseScriptedMouse();
    auto mouse = [this](int16_t x, int16_t y, int16_t buttons) {
        ScriptMouse(MapToScreenX(x), MapToScreenY(y), buttons);
        EditorPass(&st);
    };
    mouse(100, 64, 0);
    Press(KEY_CTRL_V, SHIFT_CTRL);
    ASSERT_EQ(st.DragObject, 1);
    mouse(128, 192, 0);
    EXPECT_EQ(Things[1].xpos, 128) << "the copy follows the pointer";
    // Press and release are separate passes. The press ends the drag, and the release after it
    // must neither start another nor change the selection.
    mouse(128, 192, 1);
    EXPECT_EQ(st.DragObject, 0) << "the click dropped it";
    mouse(128, 192, 0);
    EXPECT_EQ(st.DragObject, 0);
    EXPECT_EQ(SelectionNumbers(st.Selected), std::vector<int16_t>{1}) << "the click marked nothing else";
    ASSERT_EQ(NumThings, 2);
    EXPECT_EQ(Things[1].type, 2012);
    EXPECT_EQ(Things[1].ypos, 192);
}

TEST_F(ClipboardKeys, ACopyThatCannotBeWrittenIsToldAndCutDeletesNothing)
{
    Expert = 1;
    AddThing(32, 32);
    Start(OBJTYPE_THING);
    PointAt(32, 32);
    // A plain file in the folder's place makes the creation of the folder fail, and with it the
    // copy. Cut must then stop before it deletes, or the thing would be lost.
    WriteFileBytes(folder, "a file where the folder should be");
    Press(KEY_CTRL_X, SHIFT_CTRL);
    const std::string told = std::string("Cannot copy into ") + path + " | Cannot create the folder " + folder +
                             " (" + std::strerror(ENOTDIR) + ")";
    EXPECT_EQ(Notices, std::vector<std::string>{told});
    EXPECT_EQ(NumThings, 1) << "nothing is deleted";
    // What stands at this path is a plain file, so it is removed as one; left there, it would
    // block the folder for later cases.
    std::remove(folder.c_str());
}

TEST_F(ClipboardKeys, ADamagedClipboardIsNamedAndNothingIsPasted)
{
    BuildSquareRoom();
    Start(OBJTYPE_LINEDEF);
    // No copy has been made in this case, so the folder must be created before a file can be put
    // into it.
    ASSERT_TRUE(MakeDirectories(folder.c_str()));
    WriteFileBytes(path, "not a WAD at all");
    const LevelCopy before = CopyLevel();
    PointAt(64, 64);
    Press(KEY_CTRL_V, SHIFT_CTRL);
    EXPECT_EQ(Notices, std::vector<std::string>{std::string("Cannot paste from ") + path +
                                                " | It is damaged or not a clipboard file: it is not a patch WAD"});
    EXPECT_EQ(st.DragObject, 0);
    EXPECT_TRUE(CopyLevel() == before);
    EXPECT_EQ(ReadFileBytes(path), "not a WAD at all") << "the file is left as it was";
}

// ---------------------------------------------------------------------------
// Two runs of the program: a copy in the first, the paste in the second.

TEST_F(Clipboard, ACopyInOneRunPastesIntoAnotherLevelInTheNextRun)
{
    // MAP01: a square room with marked properties; MAP02: two rooms 1024
    // units apart, the map's centre in the empty space between them.
    BuildSquareRoom();
    AddThing(64, 64, 1);
    MarkProperties();
    // The entries are made from the level in memory, so this has to come after MarkProperties and
    // before ClearLevel.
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
    // Both runs get the same state folder inside the scratch directory. They share the clipboard
    // through it, and the clipboard of whoever runs the test is not touched.
    const std::vector<std::string> env = {"KRO_KEYSCRIPT=keys.txt", "XDG_STATE_HOME=" + dir + "/state"};

    // Sectors mode, a jump to sector 0 makes it current; Ctrl+C, then Esc.
    WriteFileBytes(dir + "/keys.txt", TextLines("sJ0") + KeyLine(KEY_ENTER) + KeyLine(KEY_CTRL_C) + KeyLine(KEY_ESC));
    const KroRun first = RunKro(dir, {"-file", "ROOMS.WAD"}, "e 1\nq\n", env);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::string clipboard = dir + "/state/kro/clipboard.wad";
    ASSERT_TRUE(IsRegularFile(clipboard.c_str())) << "the folders are made\n" << first.output;
    // The clipboard file opens as a patch WAD holding MAP01.
    WriteFileBytes(dir + "/keys.txt", KeyLine(KEY_ESC));
    // The clipboard is given as an ordinary patch WAD; the output must show that its MAP01
    // replaced the main WAD's level.
    const KroRun opened = RunKro(dir, {"-file", clipboard}, "e 1\nq\n", env);
    EXPECT_EQ(opened.exitCode, 0) << opened.output;
    EXPECT_NE(opened.output.find("[Updating level MAP01]"), std::string::npos) << opened.output;

    // MAP02: the mouse at the screen's centre, Ctrl+V there, D drops the room,
    // F2 saves, Q leaves.
    const std::string centre = "m 320 240 0\n";
    WriteFileBytes(dir + "/keys.txt", centre + TextLines("s") + KeyLine(KEY_CTRL_V) + TextLines("d") + KeyLine(KEY_F2) +
                                          TextLines("pasted.wad") + KeyLine(KEY_ENTER) + TextLines("q"));
    const KroRun second = RunKro(dir, {"-e", "-file", "ROOMS.WAD"}, "e 2\nq\n", env);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const SavedLevel saved = ReadSavedLevel(dir + "/PASTED.WAD");
    ASSERT_EQ(saved.count, 11) << second.output;
    EXPECT_EQ(saved.names[0], "MAP02");
    ExpectTreeHoldsItsSegs(saved, "the pasted level");
    ExpectSegsCoverEverySide(saved, "the pasted level");

    // MAP02 had two sectors and eight linedefs; the pasted room adds one and four. Its linedefs
    // are therefore numbers 8 to 11 and carry the tags 20 to 23 given in MAP01.
    LoadSavedLevel(saved);
    ASSERT_EQ(NumSectors, 3);
    ASSERT_EQ(NumLineDefs, 12);
    EXPECT_EQ(Sectors[2].tag, 40) << "MAP01's sector 0 with its properties";
    EXPECT_EQ(FieldName(Sectors[2].floort), "FLOOR0");
    ObjectsNeeded(OBJTYPE_VERTEX, OBJTYPE_LINEDEF, 0);
    for (int16_t n = 8; n < 12; n++) {
        EXPECT_EQ(LineDefs[n].tag, 20 + n - 8);
        const Vertex& v = Vertexes[LineDefs[n].start];
        EXPECT_TRUE(v.x > 128 && v.x < 1024) << "between the two rooms: " << v.x;
    }
    EXPECT_EQ(LevelProblem(), "");
    ExpectSectorsClosed("the pasted level");
    RemoveDirTree(dir.c_str());
}

}  // namespace
