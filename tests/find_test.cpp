// Find/Change and Repeat last find offscreen with scripted keys on a small level:
// every field of every edit mode with numbers and wildcard names, the selection
// and current object a find leaves, changing what was found, the answers that
// keep the level, no match, and Repeat last find wrapping round.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "edit.h"
#include "editor_screen.h"
#include "gfx.h"
#include "keys.h"
#include "level_builder.h"
#include "levels.h"
#include "objects.h"
#include "platform/input.h"
#include "platform/sound.h"

namespace {

void SetName(char* field, const char* name)
{
    std::memset(field, 0, 8);
    std::memcpy(field, name, std::min<size_t>(std::strlen(name), 8));
}

std::string Name(const char* field)
{
    return std::string(field, strnlen(field, 8));
}

char WallNames[][9] = {"-", "BIGDOOR1", "BROWN1", "STARTAN2", "STARTAN3", "STARTAN9", "SUPPORT2"};
char FlatNames[][9] = {"CEIL3_5", "FLAT1", "FLAT14", "FLOOR4_8", "NUKAGE1"};

// Two rooms side by side and four things, with fields set so that every field
// of every mode has a value shared by some objects and not by others.
void BuildFindLevel()
{
    BuildTwoRooms();
    AddThing(32, 32, 1, 0, 7);
    AddThing(64, 64, 3004, 90, 7);
    AddThing(160, 64, 3004, 180, 12);
    AddThing(200, 100, 2001, 90, 7);
    LineDefs[1].type = 1;
    LineDefs[5].type = 1;
    LineDefs[4].tag = 7;
    LineDefs[6].tag = 7;
    LineDefs[2].flags = 4;
    SetName(SideDefs[2].tex1, "STARTAN2");  // linedef 2, first side, upper
    SetName(SideDefs[3].tex2, "startan9");  // linedef 2, second side, lower, in lower case
    SetName(SideDefs[6].tex3, "BROWN1");    // linedef 5
    SetName(Sectors[1].floort, "NUKAGE1");
    SetName(Sectors[0].ceilt, "FLAT14");
    Sectors[1].ceilh = 200;
    Sectors[0].light = 255;
    Sectors[1].special = 5;
    Sectors[1].tag = 7;
}

class FindTest : public EditorScreen {
protected:
    void SetUp() override
    {
        EditorScreen::SetUp();
        savedW = WTexture;
        savedNumW = NumWTexture;
        savedF = FTexture;
        savedNumF = NumFTexture;
        for (auto& name : WallNames)
            walls.push_back(name);
        for (auto& name : FlatNames)
            flats.push_back(name);
        WTexture = walls.data();
        NumWTexture = static_cast<int16_t>(walls.size());
        FTexture = flats.data();
        NumFTexture = static_cast<int16_t>(flats.size());
        BuildFindLevel();
    }
    void TearDown() override
    {
        ForgetSelection(&st.Selected);
        ForgetUndoHistory();
        WTexture = savedW;
        NumWTexture = savedNumW;
        FTexture = savedF;
        NumFTexture = savedNumF;
        EditorScreen::TearDown();
    }
    // Starts the editor again, letting go of the selection and the undo history
    // of a run before.
    void Start(char modekey)
    {
        ForgetSelection(&st.Selected);
        ForgetUndoHistory();
        StartEditor(&st, 1);
        EditorPass(&st);
        Press(static_cast<uint8_t>(modekey));
    }
    void Press(uint16_t key)
    {
        ScriptKey(key);
        EditorPass(&st);
    }
    // F4 with the keys its dialogs read, in one pass.
    void Find(const std::vector<uint16_t>& keys)
    {
        ScriptKey(KEY_F4);
        for (uint16_t key : keys)
            ScriptKey(key);
        EditorPass(&st);
    }
    std::set<int16_t> Selection() const
    {
        std::set<int16_t> numbers;
        for (SelPtr cur = st.Selected; cur != nullptr; cur = cur->next)
            numbers.insert(cur->objnum);
        return numbers;
    }
    EditorState st{};
    std::vector<char*> walls, flats;
    char** savedW = nullptr;
    char** savedF = nullptr;
    int16_t savedNumW = 0;
    int16_t savedNumF = 0;
};

// The keys that type a text, then Enter.
std::vector<uint16_t> Typed(const std::string& text)
{
    std::vector<uint16_t> keys;
    for (char c : text)
        keys.push_back(static_cast<uint8_t>(c));
    keys.push_back(KEY_ENTER);
    return keys;
}

std::vector<uint16_t> Then(std::vector<uint16_t> keys, const std::vector<uint16_t>& more)
{
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}

struct FindCase {
    char mode;
    char field;  // the digit of the field's line in "Find which field?"
    const char* value;
    std::set<int16_t> found;
};

const FindCase FindCases[] = {
    {'T', '1', "3004", {1, 2}},
    {'T', '2', "90", {1, 3}},
    {'T', '3', "12", {2}},
    {'L', '1', "1", {1, 5}},
    {'L', '2', "7", {4, 6}},
    {'L', '3', "4", {2}},
    {'L', '4', "STARTAN?", {0, 1, 2, 3, 4, 6}},  // every wall but linedef 5, BROWN1
    {'L', '4', "*9", {2}},                       // a second side's lower texture, stored in lower case
    {'L', '4', "star*2", {2}},                   // typed in lower case
    {'L', '4', "B*", {5}},
    {'L', '4', "BROWN1", {5}},
    {'V', '1', "128", {2, 3}},
    {'V', '2', "0", {0, 3, 5}},
    {'V', '1', "-0", {0, 1}},
    {'S', '1', "16", {1}},
    {'S', '2', "200", {1}},
    {'S', '3', "NUK*", {1}},
    {'S', '3', "FLOOR?_?", {0}},
    {'S', '4', "*", {0, 1}},
    {'S', '4', "FLAT1?", {0}},
    {'S', '5', "255", {0}},
    {'S', '6', "5", {1}},
    {'S', '7', "7", {1}},
};

TEST_F(FindTest, EachFieldOfEachModeSelectsEveryMatchAndNothingElse)
{
    for (const FindCase& c : FindCases) {
        const std::string what = std::string(1, c.mode) + c.field + " " + c.value;
        BuildFindLevel();
        Start(c.mode);
        SelectObject(&st.Selected, 0);  // replaced by the matches
        Find(Then(Typed(std::string(1, c.field) + c.value), {'N'}));
        EXPECT_EQ(Selection(), c.found) << what;
        EXPECT_EQ(st.CurObject, *c.found.begin()) << what;
        EXPECT_EQ(st.Selected->objnum, *c.found.begin()) << what << ": the first at the head";
        EXPECT_EQ(MadeChanges, 0) << what;
        ForgetSelection(&st.Selected);
    }
}

TEST_F(FindTest, FindCentresTheFirstMatchAndAsksInTheModesWords)
{
    Start('V');
    Find(Then(Typed("2128"), {'N'}));  // y = 128: vertices 1, 2 and 4
    EXPECT_EQ(Selection(), (std::set<int16_t>{1, 2, 4}));
    EXPECT_EQ(st.CurObject, 1);
    EXPECT_EQ(OrigX, 0);
    EXPECT_EQ(OrigY, 128);
    EXPECT_EQ(ObjectUnderPointer(OBJTYPE_VERTEX), 1) << "zoomed in until the pointer picks it";
    // The question is still on the screen, the map is redrawn in the next pass;
    // the own pointer at the centre crosses the end of the line.
    EXPECT_TRUE(ShowsText(134, 226, "3 Vertices found.", WHITE, LIGHTGRAY));

    Start('S');
    Find(Then(Typed("65"), {'N'}));  // type 5: sector 1 alone
    EXPECT_TRUE(ShowsText(134, 226, "1 Sector found. C", WHITE, LIGHTGRAY));
}

TEST_F(FindTest, NoMatchBeepsShowsANoticeAndKeepsTheSelection)
{
    Start('T');
    SelectObject(&st.Selected, 3);
    ClearRecordedTones();
    Find(Then(Typed("1999"), {' '}));
    EXPECT_EQ(BeepCount(), 1);
    EXPECT_TRUE(ShowsText(198, 226, "No object", WHITE, LIGHTGRAY));
    EXPECT_EQ(Selection(), (std::set<int16_t>{3}));
}

TEST_F(FindTest, EscapeInADialogFindsNothingAndNoOrEscapeKeepsTheSelection)
{
    Start('L');
    SelectObject(&st.Selected, 3);
    Find({KEY_ESC});                    // the field menu
    Find({'1', KEY_ESC});               // the number dialog
    Find({'4', KEY_ESC});               // the name chooser
    EXPECT_EQ(Selection(), (std::set<int16_t>{3}));
    for (uint16_t answer : {static_cast<uint16_t>('n'), KEY_ESC}) {
        Find(Then(Typed("27"), {answer}));  // tag 7
        EXPECT_EQ(Selection(), (std::set<int16_t>{4, 6})) << answer;
        EXPECT_EQ(LineDefs[4].tag, 7);
        EXPECT_EQ(MadeChanges, 0);
    }
}

TEST_F(FindTest, DuringADragOrASelectionBoxFindBeeps)
{
    Start('T');
    for (Bool* mode : {&st.DragObject, &st.StretchSelBox}) {
        st.CurObject = 0;  // what the drag moves
        *mode = 1;
        ClearRecordedTones();
        Find({});
        EXPECT_EQ(BeepCount(), 1);
        EXPECT_EQ(st.Selected, nullptr);
        *mode = 0;
    }
}

TEST_F(FindTest, ChangeSetsTheNewValueOnEveryFoundObjectOnly)
{
    Start('T');
    Find(Then(Typed("13004"), {'Y', KEY_BACKSPACE, KEY_BACKSPACE, KEY_BACKSPACE, KEY_BACKSPACE, '9', KEY_ENTER}));
    EXPECT_EQ(Things[0].type, 1);
    EXPECT_EQ(Things[1].type, 9);
    EXPECT_EQ(Things[2].type, 9);
    EXPECT_EQ(Things[3].type, 2001);
    EXPECT_EQ(MadeChanges, 1);
    EXPECT_EQ(MadeMapChanges, 0);
    EXPECT_EQ(Selection(), (std::set<int16_t>{1, 2}));

    Start('S');
    Find(Then(Then(Typed("3NUK*"), {'y'}), Typed("FLAT1")));
    EXPECT_EQ(Name(Sectors[1].floort), "FLAT1");
    EXPECT_EQ(Name(Sectors[0].floort), "FLOOR4_8");
    EXPECT_EQ(MadeMapChanges, 0);
}

TEST_F(FindTest, ChangingAWallPatternReplacesOnlyTheTexturesThatMatched)
{
    Start('L');
    Find(Then(Then(Typed("4STARTAN?"), {'Y'}), Typed("SUPPORT2")));
    // Linedef 2: first side STARTAN2 upper and STARTAN3 middle, second side
    // startan9 lower and STARTAN3 middle; the "-" fields stay.
    EXPECT_EQ(Name(SideDefs[2].tex1), "SUPPORT2");
    EXPECT_EQ(Name(SideDefs[2].tex2), "-");
    EXPECT_EQ(Name(SideDefs[2].tex3), "SUPPORT2");
    EXPECT_EQ(Name(SideDefs[3].tex2), "SUPPORT2");
    EXPECT_EQ(Name(SideDefs[3].tex3), "SUPPORT2");
    EXPECT_EQ(Name(SideDefs[6].tex3), "BROWN1") << "linedef 5 was not found";
    EXPECT_EQ(Name(SideDefs[0].tex3), "SUPPORT2");
    EXPECT_EQ(MadeChanges, 1);
    EXPECT_EQ(MadeMapChanges, 0);
}

TEST_F(FindTest, ChangingVerticesMovesThemAndMarksTheMapChanged)
{
    Start('V');
    Find(Then(Then(Typed("1128"), {'Y'}), Typed("-400")));
    EXPECT_EQ(Vertexes[2].x, -400);
    EXPECT_EQ(Vertexes[3].x, -400);
    EXPECT_EQ(Vertexes[4].x, 256);
    EXPECT_EQ(MapMinX, -400) << "moved vertices widen the map bounds";
    EXPECT_EQ(MadeChanges, 1);
    EXPECT_EQ(MadeMapChanges, 1);
    // Esc in the new value's dialog changes nothing.
    BuildFindLevel();
    Start('V');
    Find(Then(Typed("1128"), {'Y', KEY_ESC}));
    EXPECT_EQ(Vertexes[2].x, 128);
    EXPECT_EQ(MadeChanges, 0);
}

// Vertices 2 and 3 (x 128) moved onto x 0 would bring linedef 1 (from vertex 1 at
// (0, 128) to vertex 2) to a point, onto x 256 linedef 4 (vertex 2 to vertex 4 at
// (256, 128)): refused with a beep, nothing changed.
TEST_F(FindTest, AVertexChangeThatWouldLeaveALineDefWithoutLengthIsRefused)
{
    for (const char* value : {"0", "256"}) {
        BuildFindLevel();
        Start('V');
        MadeChanges = 0;
        MadeMapChanges = 0;
        const LevelCopy before = CopyLevel();
        ClearRecordedTones();
        Find(Then(Then(Then(Typed("1128"), {'Y'}), Typed(value)), {' '}));
        EXPECT_TRUE(CopyLevel() == before) << value;
        EXPECT_EQ(MadeChanges, 0) << value;
        EXPECT_EQ(BeepCount(), 1) << value;
    }
}

TEST_F(FindTest, AChangeOfEveryFoundObjectIsOneUndoStep)
{
    Start('V');
    Find(Then(Then(Typed("1128"), {'Y'}), Typed("-400")));  // vertices 2 and 3
    ASSERT_EQ(Vertexes[2].x, -400);
    Press(KEY_CTRL_Z);
    EXPECT_EQ(Vertexes[2].x, 128);
    EXPECT_EQ(Vertexes[3].x, 128);
    EXPECT_EQ(MadeMapChanges, 0);
    Press(KEY_CTRL_Y);
    EXPECT_EQ(Vertexes[2].x, -400);
    EXPECT_EQ(Vertexes[3].x, -400);
    EXPECT_EQ(MadeMapChanges, 1);
}

TEST_F(FindTest, RepeatLastFindGoesToTheNextMatchWrappingAndKeepsTheSelection)
{
    Start('L');
    Find(Then(Typed("4STARTAN?"), {'N'}));  // linedefs 0, 1, 2, 3, 4 and 6
    ForgetSelection(&st.Selected);
    SelectObject(&st.Selected, 5);
    std::vector<int16_t> seen;
    for (int i = 0; i < 8; i++) {
        Press(KEY_SHIFT_F4);
        seen.push_back(st.CurObject);
    }
    EXPECT_EQ(seen, (std::vector<int16_t>{1, 2, 3, 4, 6, 0, 1, 2}));
    EXPECT_EQ(Selection(), (std::set<int16_t>{5}));
    st.CurObject = 5;  // from an object that does not match
    Press(KEY_SHIFT_F4);
    EXPECT_EQ(st.CurObject, 6);
    // A window sends F4 with Shift held: the same repeat, no find dialog.
    ScriptShiftState(SHIFT_LEFT);
    Press(KEY_F4);
    ScriptShiftState(0);
    EXPECT_EQ(st.CurObject, 0);
    EXPECT_EQ(Selection(), (std::set<int16_t>{5}));
    st.CurObject = 6;
    // The level changes: the matches are looked for afresh.
    SetName(SideDefs[0].tex3, "BROWN1");
    Press(KEY_SHIFT_F4);
    EXPECT_EQ(st.CurObject, 1);
    // In another mode, or with no match left, it beeps.
    ClearRecordedTones();
    Press('T');
    Press(KEY_SHIFT_F4);
    EXPECT_EQ(BeepCount(), 1);
    Press('L');
    for (int16_t sd = 0; sd < NumSideDefs; sd++)
        SetName(SideDefs[sd].tex3, "BROWN1");
    SetName(SideDefs[2].tex1, "-");
    SetName(SideDefs[3].tex2, "-");
    ScriptKey(KEY_SHIFT_F4);
    ScriptKey(' ');
    EditorPass(&st);
    EXPECT_EQ(BeepCount(), 2);
    EXPECT_TRUE(ShowsText(198, 226, "No object", WHITE, LIGHTGRAY));
}

TEST_F(FindTest, TheSearchMenuOpensFindAndRepeat)
{
    Start('T');
    ScriptShiftState(SHIFT_ALT);
    ScriptKey(KEY_ALT_S);
    ScriptKey('f');
    for (uint16_t key : Then(Typed("290"), {'N'}))  // angle 90: things 1 and 3
        ScriptKey(key);
    EditorPass(&st);
    EXPECT_EQ(Selection(), (std::set<int16_t>{1, 3}));
    EXPECT_EQ(st.CurObject, 1);
    ScriptKey(KEY_ALT_S);
    ScriptKey('r');
    EditorPass(&st);
    ScriptShiftState(0);
    EXPECT_EQ(st.CurObject, 3);
}

TEST_F(FindTest, NamePatternsMatchWholeNamesIgnoringCase)
{
    struct Case {
        const char* pattern;
        const char* field;
        bool match;
    };
    const Case cases[] = {
        {"STAR*", "STARTAN3", true}, {"*3", "STARTAN3", true},   {"S?ARTAN3", "STARTAN3", true},
        {"STAR", "STARTAN3", false}, {"*", "-", true},           {"?", "-", true},
        {"??", "-", false},          {"*N*", "startan3", true},  {"STARTAN3", "STARTAN3", true},
        {"STARTAN", "STARTAN3", false}, {"*A*A*", "STARTAN3", true}, {"*A*A*A*", "STARTAN3", false},
        {"-", "-", true},            {"?*", "", false},          {"FLAT1?", "FLAT14", true},
    };
    for (const Case& c : cases) {
        char field[8];
        SetName(field, c.field);
        EXPECT_EQ(MatchesNamePattern(c.pattern, field), c.match) << c.pattern << " " << c.field;
    }
    char full[8];
    std::memcpy(full, "ABCDEFGH", 8);  // eight characters, no terminator
    EXPECT_TRUE(MatchesNamePattern("ABCDEFG?", full));
    EXPECT_FALSE(MatchesNamePattern("ABCDEFGH?", full));
}

}  // namespace
