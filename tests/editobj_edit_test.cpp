// The property editor offscreen with scripted keys: every menu as it shows, Esc
// at every level changing nothing, each edit on a marked selection changing only
// its field, the refusals, adding sidedefs while the arrays swap, the list menus
// and number dialogs, and Enter, J and # in the editor loop.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "edit.h"
#include "editobj.h"
#include "editor_screen.h"
#include "gfx.h"
#include "keys.h"
#include "level_builder.h"
#include "levels.h"
#include "memory.h"
#include "names.h"
#include "objects.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "swapmem.h"
#include "target.h"
#include "test_screen.h"
#include "things.h"

namespace {

// Writes a name the way the level arrays keep it: eight bytes, filled with zeros, and no
// terminator when the name has eight characters. "BIGDOOR1" fills the field completely, "CEIL3_5"
// leaves one zero. Whoever reads such a field back must give the length of 8.
void SetField(char field[8], const char* name)
{
    std::memset(field, 0, 8);
    std::memcpy(field, name, std::min<size_t>(std::strlen(name), 8));
}

// The wall and flat lists the choosers offer, sorted.
char WallNames[][9] = {"-", "BIGDOOR1", "STARTAN3", "SUPPORT2"};
// Nine bytes leave room for eight characters and the terminator that the choosers need, unlike the
// fields in the level.
char FlatNames[][9] = {"CEIL3_5", "FLOOR0_1", "FLOOR4_8", "NUKAGE1"};
// The lists hold pointers to these writable arrays because the editor's globals are of type
// char**. The order matters to the tests: {Down} from STARTAN3 must reach SUPPORT2.
char* WallList[] = {WallNames[0], WallNames[1], WallNames[2], WallNames[3]};
char* FlatList[] = {FlatNames[0], FlatNames[1], FlatNames[2], FlatNames[3]};

// Two rooms (sectors 0 and 1, vertices 0-5, linedefs 0-6 with linedef 2 the
// two-sided one between them, sidedefs 0-7), a vertex at the map's lowest
// corner, a linedef 7 without sides, and five things.
void BuildPropertyLevel()
{
    // The numbers made here are the fixed ground of the expected results below, so an object put
    // in between would shift them. Tests that need more objects add them after the call, as thing
    // 5 or vertex 7.
    BuildTwoRooms();
    AddVertex(-32768, -32768);  // 6: -32767 lies inside every coordinate range
    AddLineDef(0, 5, -1, -1);   // 7
    AddThing(100, 50, 3004, 90, 7);
    AddThing(200, 60, 9, 0, 12);
    AddThing(30, 90, 2001, 45, 31);
    AddThing(40, 40, 3001, 0, 28);
    AddThing(50, 40, 3001, 0, 60);
    // The arrays may have been swapped out by the Add calls, so they are asked for before they are
    // written to directly. The list of types ends with 0.
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SECTOR, 0);
    LineDefs[2].type = 1;
    Sectors[1].light = 200;
    Sectors[1].special = 9;
    Sectors[1].tag = 3;
    // The flags are cleared last, because building the level must not count as an edit. The
    // expected copies start from 0 and set a flag only where the edit itself should.
    MadeChanges = 0;
    MadeMapChanges = 0;
}

// Puts the small texture lists in place of the editor's own, builds the level afresh for each test
// and gives Edit as the one way to run the menus from a list of object numbers and a string of
// keys. The saved pointers and counts belong together and are restored in TearDown.
class PropertyEditor : public EditorScreen {
protected:
    void SetUp() override
    {
        // The base class goes first, since the level is built on what it sets up. TearDown runs in
        // the opposite order and calls the base last.
        EditorScreen::SetUp();
        savedWalls = WTexture;
        savedNumWalls = NumWTexture;
        savedFlats = FTexture;
        savedNumFlats = NumFTexture;
        WTexture = WallList;
        NumWTexture = 4;
        FTexture = FlatList;
        NumFTexture = 4;
        BuildPropertyLevel();
        ClearScreen();
    }
    void TearDown() override
    {
        // A budget set by a test must not outlive it, even if the test was left early by an
        // ASSERT.
        SetHeapBudget(0);
        WTexture = savedWalls;
        NumWTexture = savedNumWalls;
        FTexture = savedFlats;
        NumFTexture = savedNumFlats;
        EditorScreen::TearDown();
    }
    // Runs the editor's menus at (0, 30), as the editor loop opens them.
    static void Edit(int16_t mode, const std::vector<int16_t>& objects, const std::string& keys)
    {
        // The keys are queued before the menus open, because the menus read them at once. The
        // order of the objects counts: the first one supplies the current values shown and the
        // base for moves, the others follow it. The selection is compared afterwards and then
        // released here, so the caller owns nothing.
        ScriptKeys(keys);
        SelPtr list = SelectionOf(objects);
        EditObjectsInfo(0, 30, mode, list);
        EXPECT_EQ(SelectionNumbers(list), objects) << "the list is left as it was";
        ForgetSelection(&list);
    }

    // As a member it is created before SetUp and destroyed after TearDown, so it is there for the
    // whole time in which arrays can be swapped.
    PrivateSwapDir swapdir;

private:
    char** savedWalls = nullptr;
    int16_t savedNumWalls = 0;
    char** savedFlats = nullptr;
    int16_t savedNumFlats = 0;
};

// ---------------------------------------------------------------------------
// Every menu as it shows.

// A menu reached by `keys` from the first menu and left with Esc: where its box
// was asked to open, its title (null: none) and its lines.
struct MenuCase {
    // The position is the one the menu is asked for and not where its box ends up, since a wide
    // box is moved to the left. From a menu at (x, y), line k opens the next one at (x + 42, y +
    // 24 + 10 * k): the key 2 in the thing menu at (0, 30) gives (42, 74). The two SideDef menus
    // are an exception and both open at 84.
    int16_t mode;
    std::vector<int16_t> objects;
    std::string keys;
    int16_t x, y;
    const char* title;
    std::vector<std::string> lines;
};

std::vector<std::string> ThingNames(const std::vector<int16_t>& types)
{
    // The names are copied into strings, so the list does not depend on what GetThingName returns
    // for the next type.
    std::vector<std::string> names;
    for (int16_t type : types)
        names.emplace_back(GetThingName(type));
    return names;
}

// Long names padded to one past the longest, then the number in three places.
std::vector<std::string> LineDefTypeLines(const std::vector<int16_t>& types)
{
    // The width is found in a first pass over the whole list, because a line cannot be padded
    // before the longest name is known. It is a width per menu, so the same type can be padded
    // differently in another class.
    size_t width = 0;
    for (int16_t type : types)
        width = std::max(width, std::strlen(GetLineDefTypeLongName(type)));
    std::vector<std::string> lines;
    for (int16_t type : types) {
        std::string line = GetLineDefTypeLongName(type);
        line.resize(width + 1, ' ');
        // Eight bytes are enough for the largest number in the tables: "[1024]" has six characters
        // and the terminator. Four digits make that line one character longer than its neighbours
        // with three.
        char number[8];
        std::snprintf(number, sizeof number, "[%3d]", type);
        lines.push_back(line + number);
    }
    return lines;
}

// The key choosing line n of a numbered menu: 1 to 9, then A, B, ...
char LineKey(size_t n)
{
    return static_cast<char>(n <= 9 ? '0' + n : 'A' + n - 10);
}

std::vector<std::string> FlagLines(int16_t flags)
{
    // Builds the nine flag lines from the bits. A set bit is marked with the character 4 and a
    // blank, a clear one with two blanks, so the names stay in line. For flags 4 the third line
    // alone is marked. The decimal line comes tenth and has the key A.
    std::vector<std::string> lines;
    for (int16_t bit = 0; bit < 9; bit++)
        lines.push_back(std::string((flags & (1 << bit)) ? "\004 " : "  ") + GetLineDefFlagsLongName(1 << bit));
    lines.emplace_back("(Enter a decimal value)");
    return lines;
}

// One class of the thing menu. The position of a type in the list is its line in the menu, and the
// position of the class is its line in the class menu, so the order is part of what is tested. The
// title alone does not tell the classes apart, as four of them share one.
struct ThingClass {
    const char* title;
    std::vector<int16_t> types;
};

const std::vector<ThingClass> ThingClasses = {
    {"Select Start Position Type", {1, 2, 3, 4, 11}},
    {"Select Enemy", {3004, 9, 65, 3001, 3002, 58, 69, 3003, 66, 3006, 3005, 71, 67, 64, 16, 7, 68}},
    {"Select Weapon", {2001, 82, 2002, 2003, 2004, 2005, 2008, 2007, 2010, 2047, 2006, 2049, 2048, 2046, 17, 8}},
    {"Select Bonus",
     {13, 6, 5, 38, 39, 40, 2015, 2018, 2019, 2014, 2011, 2012, 2013, 83, 2024, 2026, 2025, 2045, 2023, 2022}},
    {"Select Decoration", {2035, 48, 30, 32, 31, 33, 36, 37, 41, 47, 43, 54}},
    {"Select Decoration", {34, 2028, 86, 85, 35, 44, 45, 46, 55, 56, 57}},
    {"Select Decoration", {15, 18, 19, 20, 21, 22, 10, 12, 24, 27, 28, 29, 25, 26, 42}},
    {"Select Decoration", {49, 50, 51, 52, 53, 63, 59, 61, 60, 62}},
    {"Select Special", {14, 72, 88, 89, 87}},
};

// The game's classes; the types added to a class come after its older lines.
const std::vector<std::vector<int16_t>> LineDefTypeGroups = {
    {1, 26, 27, 28, 63, 29, 90, 4, 31, 32, 34, 33, 61, 103, 50, 86, 2, 46, 42, 75, 3, 76, 16},
    {105, 106, 107, 108, 109, 110, 114, 115, 116, 117, 118, 135, 111, 112, 113, 99, 133, 134, 136, 137},
    {43, 41, 72, 44, 40, 25, 49},
    {69, 18, 20, 22, 95, 47, 5, 14, 30, 93, 59, 66, 67, 15, 92, 58, 96, 64, 101, 91, 24, 65, 94, 56, 55, 119, 128},
    {45, 60, 102, 82, 83, 19, 38, 70, 71, 98, 36, 23, 84, 68, 37, 9, 21},
    {62, 88, 10, 77, 6, 73, 74, 57, 87, 53, 89, 54, 7, 8, 100, 141, 140, 120, 122, 121, 123, 127, 129, 130, 131, 132},
    {48, 11, 52, 51, 97, 39, 81, 13, 79, 35, 80, 12, 104, 17, 138, 139, 125, 124, 126},
};

const std::vector<std::string> DoomTypeClassLines = {
    "Normal", "Doors...", "Doors 2...", "Ceilings...", "Floors (raise)...", "Floors (lower)...",
    "Lifts & Moving things...", "Special...", "(Enter a decimal value)"};

// The ports' classes after the game's, with every type a port knows; a target
// is offered those it knows.
struct PortClass {
    // Here the text is the line in the class menu. The list that opens from it has no title, and
    // the menu cases pass a null pointer for it.
    const char* line;
    std::vector<int16_t> types;
};

const std::vector<PortClass> PortClasses = {
    {"Boom scrollers...", {85, 214, 215, 216, 217, 218, 245, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255, 1024,
                           1025, 1026}},
    {"Boom floors (raise)...", {142, 143, 144, 147, 148, 149, 158, 160, 161, 176, 178, 179, 180, 211, 212}},
    {"Boom floors (lower) & changes...", {159, 177, 219, 220, 221, 222, 78, 153, 154, 189, 190, 239, 240, 241}},
    {"Boom ceilings...", {145, 152, 151, 166, 186, 167, 187, 199, 200, 201, 202, 203, 204, 205, 206}},
    {"Boom elevators, stairs & donuts...",
     {227, 228, 229, 230, 231, 232, 233, 234, 235, 236, 237, 238, 256, 257, 258, 259, 146, 155, 191}},
    {"Boom crushers & moving floors...", {150, 164, 165, 168, 183, 184, 185, 188, 162, 163, 181, 182}},
    {"Boom doors, lights & exits...", {175, 196, 156, 157, 169, 170, 171, 172, 173, 192, 193, 194, 197, 198}},
    {"Boom teleports...", {174, 195, 207, 208, 209, 210, 243, 244, 262, 263, 264, 265, 266, 267, 268, 269}},
    {"Boom transfers & sky...", {213, 223, 224, 225, 226, 242, 260, 261, 271, 272}},
};

// Filters without changing the order, so the line numbers count the known types alone. A type that
// a target lacks leaves no gap, and the types after it move up.
std::vector<int16_t> KnownTypes(const std::vector<int16_t>& types, GameTarget target)
{
    std::vector<int16_t> known;
    for (int16_t type : types)
        if (IsTargetLineDefType(type, target))
            known.push_back(type);
    return known;
}

// Gives each menu with the keys that lead to it, first the ones written out, then the ones
// generated from the tables. The figures in the texts are those of BuildPropertyLevel, such as
// thing 0 at (100, 50) and the type 1 of linedef 2. Two tests use the list: one compares what is
// shown, the other checks that Esc changes nothing, so the keys of each case must end with Esc.
std::vector<MenuCase> MenuCases()
{
    std::vector<MenuCase> cases = {
        {OBJTYPE_THING, {0}, "{Esc}", 0, 30, "Edit Thing #0",
         {"Change Type          (Current: Zombieman)", "Change Angle         (Current: North)",
          "Change When Appears  (Current: D12 D3 D45 )", "Change X position    (Current: 100)",
          "Change Y position    (Current: 50)"}},
        {OBJTYPE_THING, {0}, "1{Esc}", 42, 64, "Select Class",
         {"Player", "Enemy", "Weapon", "Bonus", "Decoration", "Decoration (light sources)",
          "Decoration (dead bodies)", "Decoration (hanging bodies)", "Special", "(Enter a decimal value)"}},
        {OBJTYPE_THING, {0}, "2{Esc}", 42, 74, "Select Angle",
         {"North", "NorthEast", "East", "SouthEast", "South", "SouthWest", "West", "NorthWest"}},
        {OBJTYPE_THING, {0}, "3{Esc}", 42, 84, "Choose the difficulty level(s)",
         {"D12          (Easy only)", "D3           (Medium only)", "D12, D3      (Easy and Medium)",
          "D45          (Hard only)", "D12, D45     (Easy and Hard)", "D3, D45      (Medium and Hard)",
          "D12, D3, D45 (Easy, Medium, Hard)", "Toggle \"Deaf/Ambush\" bit", "Toggle \"Multi-player only\" bit",
          "(Enter a decimal value)"}},
        {OBJTYPE_LINEDEF, {2}, "{Esc}", 0, 30, "Choose the object to edit:",
         {"Edit the LineDef", "Edit the 1st SideDef", "Edit the 2nd SideDef"}},
        {OBJTYPE_LINEDEF, {0}, "{Esc}", 0, 30, "Choose the object to edit:",
         {"Edit the LineDef", "Edit the 1st SideDef", "Add a 2nd SideDef"}},
        {OBJTYPE_LINEDEF, {7}, "{Esc}", 0, 30, "Choose the object to edit:",
         {"Edit the LineDef", "Add a 1st SideDef", "Add a 2nd SideDef"}},
        {OBJTYPE_LINEDEF, {2}, "1{Esc}", 42, 64, "Edit LineDef #2",
         {"Change Flags            (Current: 4)", "Change Type             (Current: 1)",
          "Change Sector tag       (Current: 0)", "Change Starting Vertex  (Current: #2)",
          "Change Ending Vertex    (Current: #3)", "Change 1st SideDef ref. (Current: #2)",
          "Change 2nd SideDef ref. (Current: #3)"}},
        {OBJTYPE_LINEDEF, {2}, "11{Esc}", 84, 98, "Toggle the flags:", FlagLines(4)},
        {OBJTYPE_LINEDEF, {0}, "11{Esc}", 84, 98, "Toggle the flags:", FlagLines(1)},
        {OBJTYPE_LINEDEF, {2}, "12{Esc}", 84, 108, "Choose a LineDef type:",
         {"Normal", "Doors...", "Doors 2...", "Ceilings...", "Floors (raise)...", "Floors (lower)...",
          "Lifts & Moving things...", "Special...", "(Enter a decimal value)"}},
        {OBJTYPE_LINEDEF, {2}, "2{Esc}", 42, 84, "Edit SideDef #2",
         {"Change Normal Texture   (Current: STARTAN3)", "Change Upper texture    (Current: -)",
          "Change Lower texture    (Current: -)", "Change Texture X offset (Current: 0)",
          "Change Texture Y offset (Current: 0)", "Change Sector ref.      (Current: #0)"}},
        {OBJTYPE_LINEDEF, {2}, "3{Esc}", 42, 84, "Edit SideDef #3",
         {"Change Normal Texture   (Current: STARTAN3)", "Change Upper texture    (Current: -)",
          "Change Lower texture    (Current: -)", "Change Texture X offset (Current: 0)",
          "Change Texture Y offset (Current: 0)", "Change Sector ref.      (Current: #1)"}},
        {OBJTYPE_VERTEX, {4}, "{Esc}", 0, 30, "Edit Vertex #4",
         {"Change X position (Current: 256)", "Change Y position (Current: 128)"}},
        {OBJTYPE_SECTOR, {1}, "{Esc}", 0, 30, "Edit Sector #1",
         {"Change Floor height     (Current: 16)", "Change Ceiling height   (Current: 128)",
          "Change Floor texture    (Current: FLOOR4_8)", "Change Ceiling texture  (Current: CEIL3_5)",
          "Change Light level      (Current: 200)", "Change Type             (Current: 9)",
          "Change LineDef tag      (Current: 3)"}},
    };
    std::vector<std::string> specials;
    for (int16_t type : {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 16})
        specials.emplace_back(GetSectorTypeLongName(type));
    specials.emplace_back("(Enter a decimal value)");
    specials.emplace_back("Light flickers like fire");
    cases.push_back({OBJTYPE_SECTOR, {1}, "6{Esc}", 42, 114, "Choose a special behaviour", specials});
    for (int16_t k = 1; k <= 9; k++) {
        const ThingClass& c = ThingClasses[k - 1];
        cases.push_back({OBJTYPE_THING, {0}, "1" + std::to_string(k) + "{Esc}", 84,
                         static_cast<int16_t>(64 + 24 + 10 * k), c.title, ThingNames(c.types)});
    }
    for (int16_t k = 2; k <= 8; k++)
        cases.push_back({OBJTYPE_LINEDEF, {2}, "12" + std::to_string(k) + "{Esc}", 126,
                         static_cast<int16_t>(108 + 24 + 10 * k), nullptr, LineDefTypeLines(LineDefTypeGroups[k - 2])});
    return cases;
}

// The numbered menu's box as the menus lay it out: kept inside the right edge.
void ExpectMenuOnScreen(const MenuCase& c, const std::string& label)
{
    // Works out from title and lines where a box must be and how large, then checks texts and
    // shadows against it. The title starts 16 pixels left of the lines, two characters, so two are
    // taken off its length before it competes with them for the width. Without a title the width
    // starts from 1.
    size_t maxlen = c.title != nullptr ? std::strlen(c.title) - 2 : 1;
    for (const std::string& line : c.lines)
        maxlen = std::max(maxlen, line.size());
    const auto w = static_cast<int16_t>(maxlen * 8 + 53);
    const auto h = static_cast<int16_t>(c.lines.size() * 10 + (c.title != nullptr ? 28 : 12));
    // A box that would pass the right edge is moved left until it fits. There is no such step for
    // the height here, so a case must give a y that the menu can really use.
    const int16_t x = std::min<int16_t>(c.x, static_cast<int16_t>(ScrMaxX - w));
    const int16_t itemsy = c.title != nullptr ? static_cast<int16_t>(c.y + 16) : c.y;
    if (c.title != nullptr) {
        EXPECT_TRUE(ShowsText(static_cast<int16_t>(x + 10), static_cast<int16_t>(c.y + 8), c.title, YELLOW, LIGHTGRAY))
            << label << ": title";
    }
    for (size_t i = 0; i < c.lines.size(); i++) {
        const auto y = static_cast<int16_t>(itemsy + 8 + 10 * i);
        EXPECT_TRUE(ShowsText(static_cast<int16_t>(x + 26), y, "- " + c.lines[i], BLACK, LIGHTGRAY))
            << label << ": line " << i + 1 << " \"" << c.lines[i] << "\"";
    }
    // The bottom and right shadows sit where this many lines and this width put them.
    EXPECT_EQ(CountPixels(static_cast<int16_t>(x + 2), static_cast<int16_t>(c.y + h - 1),
                          static_cast<int16_t>(x + w - 2), static_cast<int16_t>(c.y + h), DARKGRAY),
              2 * (w - 3))
        << label << ": box height";
    // The shadow is two pixels thick and three pixels shorter than the box side, hence twice the
    // length minus 3. The count must match exactly: one line more or less in the menu moves the
    // lower shadow, and a longer line moves the right one.
    EXPECT_EQ(CountPixels(static_cast<int16_t>(x + w - 1), static_cast<int16_t>(c.y + 2),
                          static_cast<int16_t>(x + w), static_cast<int16_t>(c.y + h - 2), DARKGRAY),
              2 * (h - 3))
        << label << ": box width";
}

TEST_F(PropertyEditor, EveryMenuShowsItsLines)
{
    for (const MenuCase& c : MenuCases()) {
        const std::string label = std::to_string(c.mode) + " " + c.keys;
        // Without clearing, text left by an earlier menu could satisfy the checks. The menu itself
        // is still on the screen after Esc, which is why it can be examined when Edit has
        // returned.
        ClearScreen();
        Edit(c.mode, c.objects, c.keys);
        ExpectMenuOnScreen(c, label);
    }
}

// Every type of the game is offered once by its classes, whatever the target;
// the ports' classes offer every other type the target knows, once.
TEST_F(PropertyEditor, TheClassesOfferEveryKnownTypeOnce)
{
    // Both sides are sorted lists and not sets, so a type that stands in two classes makes them
    // differ just as a missing one does. The type 0 is added by hand because "Normal" is a line of
    // the class menu and belongs to no group.
    std::vector<int16_t> doom;
    for (const auto& group : LineDefTypeGroups)
        doom.insert(doom.end(), group.begin(), group.end());
    doom.push_back(0);  // "Normal"
    std::sort(doom.begin(), doom.end());
    std::vector<int16_t> expected;
    // The last type in the tables is 1026, so the search for known types stops there.
    for (int16_t type = 0; type <= 1026; type++)
        if (IsDoomLineDefType(type))
            expected.push_back(type);
    EXPECT_EQ(doom, expected);
    for (GameTarget target : {TARGET_BOOM, TARGET_MBF, TARGET_MBF21}) {
        std::vector<int16_t> offered, known;
        for (const PortClass& c : PortClasses)
            for (int16_t type : KnownTypes(c.types, target))
                offered.push_back(type);
        std::sort(offered.begin(), offered.end());
        // This list is built in rising order, so only the offered one needs sorting. Types of the
        // game are left out because the test above has already matched them.
        for (int16_t type = 0; type <= 1026; type++)
            if (IsTargetLineDefType(type, target) && !IsDoomLineDefType(type))
                known.push_back(type);
        EXPECT_EQ(offered, known) << target;
    }
}

// The menus as each target shows them: the game's lines first, the ports'
// classes and flags after them, only with a target that has them.
TEST_F(PropertyEditor, TheMenusFollowTheTarget)
{
    // Holds the lines that a target adds behind the decimal value. They stand at the end so that
    // the keys of the older lines stay the same with each target: B is the first port flag, and A
    // remains the decimal value.
    struct TargetFlags {
        GameTarget target;
        std::vector<std::string> linedefflags;  // the lines after the decimal value
        std::vector<std::string> thingflags;
    };
    const TargetFlags targets[] = {
        {TARGET_VANILLA, {}, {}},
        {TARGET_BOOM,
         {"  PassThru (a use also reaches the lines behind)"},
         {"Toggle \"Not in deathmatch\" bit", "Toggle \"Not in coop\" bit"}},
        {TARGET_MBF,
         {"  PassThru (a use also reaches the lines behind)"},
         {"Toggle \"Not in deathmatch\" bit", "Toggle \"Not in coop\" bit", "Toggle \"Friendly\" bit"}},
        {TARGET_MBF21,
         {"  PassThru (a use also reaches the lines behind)", "  Blocks land monsters", "  Blocks players"},
         {"Toggle \"Not in deathmatch\" bit", "Toggle \"Not in coop\" bit", "Toggle \"Friendly\" bit"}},
    };
    for (const TargetFlags& t : targets) {
        // The scope lasts for one turn of the loop, so the cases must be built and run inside it.
        // The known types and the menus both depend on the target.
        TargetScope scope(t.target);
        std::vector<MenuCase> cases;
        std::vector<std::string> classes = DoomTypeClassLines;
        if (t.target != TARGET_VANILLA)
            for (const PortClass& c : PortClasses)
                classes.emplace_back(c.line);
        std::vector<std::string> menu = classes;
        if (t.target != TARGET_VANILLA)
            menu.emplace_back("Generalized type...");
        cases.push_back({OBJTYPE_LINEDEF, {2}, "12{Esc}", 84, 108, "Choose a LineDef type:", menu});
        for (size_t k = 10; k < classes.size() + 1; k++)
            cases.push_back({OBJTYPE_LINEDEF, {2}, std::string("12") + LineKey(k) + "{Esc}", 126,
                             static_cast<int16_t>(108 + 24 + 10 * k), nullptr,
                             LineDefTypeLines(KnownTypes(PortClasses[k - 10].types, t.target))});
        for (size_t k = 2; k <= 8; k++)
            cases.push_back({OBJTYPE_LINEDEF, {2}, "12" + std::to_string(k) + "{Esc}", 126,
                             static_cast<int16_t>(108 + 24 + 10 * k), nullptr,
                             LineDefTypeLines(LineDefTypeGroups[k - 2])});
        std::vector<std::string> flags = FlagLines(4);
        flags.insert(flags.end(), t.linedefflags.begin(), t.linedefflags.end());
        cases.push_back({OBJTYPE_LINEDEF, {2}, "11{Esc}", 84, 98, "Toggle the flags:", flags});
        std::vector<std::string> when = {
            "D12          (Easy only)",      "D3           (Medium only)",     "D12, D3      (Easy and Medium)",
            "D45          (Hard only)",      "D12, D45     (Easy and Hard)",   "D3, D45      (Medium and Hard)",
            "D12, D3, D45 (Easy, Medium, Hard)", "Toggle \"Deaf/Ambush\" bit", "Toggle \"Multi-player only\" bit",
            "(Enter a decimal value)"};
        when.insert(when.end(), t.thingflags.begin(), t.thingflags.end());
        cases.push_back({OBJTYPE_THING, {0}, "3{Esc}", 42, 84, "Choose the difficulty level(s)", when});
        std::vector<int16_t> enemies = ThingClasses[1].types, specials = ThingClasses[8].types;
        // The comparisons need the targets to be numbered in the order vanilla, Boom, MBF, MBF21,
        // each taking over what the one before it has. The added things go behind the game's own,
        // so no key of an older line changes.
        if (t.target >= TARGET_MBF)
            enemies.push_back(888);
        if (t.target >= TARGET_BOOM)
            specials.insert(specials.end(), {5001, 5002});
        cases.push_back({OBJTYPE_THING, {0}, "12{Esc}", 84, 64 + 24 + 20, "Select Enemy", ThingNames(enemies)});
        cases.push_back({OBJTYPE_THING, {0}, "19{Esc}", 84, 64 + 24 + 90, "Select Special", ThingNames(specials)});
        for (const MenuCase& c : cases) {
            const std::string label = std::to_string(t.target) + " " + std::to_string(c.mode) + " " + c.keys;
            ClearScreen();
            Edit(c.mode, c.objects, c.keys);
            ExpectMenuOnScreen(c, label);
        }
    }
}

// The ports' lines store what they name: each port type of each class, each
// port flag toggled on two objects (one with it set), and the wider decimal
// values; with a target that lacks them the lines do not exist.
TEST_F(PropertyEditor, ThePortsLinesStoreTheirValues)
{
    // For each port type the level is built again, then the type is chosen for linedefs 2 and 0
    // and read back from both. Line k + 10 leads to class k, and the line inside the class counts
    // the types this target knows.
    for (GameTarget target : {TARGET_BOOM, TARGET_MBF, TARGET_MBF21}) {
        TargetScope scope(target);
        for (size_t k = 0; k < PortClasses.size(); k++) {
            const std::vector<int16_t> types = KnownTypes(PortClasses[k].types, target);
            for (size_t line = 1; line <= types.size(); line++) {
                BuildPropertyLevel();
                Edit(OBJTYPE_LINEDEF, {2, 0}, std::string("12") + LineKey(k + 10) + LineKey(line));
                // The edit may have swapped the array out, so it is asked for again before the
                // types are read.
                ObjectsNeeded(OBJTYPE_LINEDEF, 0);
                EXPECT_EQ(LineDefs[2].type, types[line - 1]) << target << " class " << k << " line " << line;
                EXPECT_EQ(LineDefs[0].type, types[line - 1]) << target << " class " << k << " line " << line;
            }
        }
    }
    // The ports' things at the ends of their classes.
    for (const auto& [target, keys, type] : {std::tuple{TARGET_MBF, "12I", 888}, std::tuple{TARGET_BOOM, "196", 5001},
                                             std::tuple{TARGET_MBF21, "197", 5002}}) {
        TargetScope scope(target);
        BuildPropertyLevel();
        Edit(OBJTYPE_THING, {0}, keys);
        ObjectsNeeded(OBJTYPE_THING, 0);
        EXPECT_EQ(Things[0].type, type) << target << " " << keys;
    }
    // A bit of 0 serves for the refusal as well: exclusive-or with 0 leaves the expected flags as
    // they were, the change flag stays 0, and one beep is expected in place of none.
    struct FlagCase {
        GameTarget target;
        int16_t mode;
        std::string keys;
        int16_t bit;  // 0: the line does not exist
    };
    // Line 10 (A) is the decimal value in both menus; the ports' lines follow.
    const FlagCase cases[] = {
        {TARGET_VANILLA, OBJTYPE_LINEDEF, "11B", 0},     {TARGET_BOOM, OBJTYPE_LINEDEF, "11B", 0x200},
        {TARGET_BOOM, OBJTYPE_LINEDEF, "11C", 0},        {TARGET_MBF, OBJTYPE_LINEDEF, "11C", 0},
        {TARGET_MBF21, OBJTYPE_LINEDEF, "11B", 0x200},   {TARGET_MBF21, OBJTYPE_LINEDEF, "11C", 0x1000},
        {TARGET_MBF21, OBJTYPE_LINEDEF, "11D", 0x2000},  {TARGET_MBF21, OBJTYPE_LINEDEF, "11E", 0},
        {TARGET_VANILLA, OBJTYPE_THING, "3B", 0},        {TARGET_BOOM, OBJTYPE_THING, "3B", 0x20},
        {TARGET_BOOM, OBJTYPE_THING, "3C", 0x40},        {TARGET_BOOM, OBJTYPE_THING, "3D", 0},
        {TARGET_MBF, OBJTYPE_THING, "3D", 0x80},         {TARGET_MBF21, OBJTYPE_THING, "3D", 0x80},
        {TARGET_MBF21, OBJTYPE_THING, "3E", 0},
    };
    for (const FlagCase& c : cases) {
        TargetScope scope(c.target);
        BuildPropertyLevel();
        ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_THING, 0);
        // The first object has the bit, the second not: both are inverted.
        if (c.mode == OBJTYPE_LINEDEF)
            LineDefs[2].flags = static_cast<int16_t>(LineDefs[2].flags | c.bit);
        else
            Things[1].when = static_cast<int16_t>(Things[1].when | c.bit);
        // The copy is taken after the bit was planted in the first object. Inverting both expected
        // values then gives one object that loses the bit and one that gains it, and an edit that
        // merely set the bit would fail.
        LevelCopy expected = CopyLevel();
        if (c.mode == OBJTYPE_LINEDEF) {
            expected.linedefs[2].flags ^= c.bit;
            expected.linedefs[0].flags ^= c.bit;
        } else {
            expected.things[1].when ^= c.bit;
            expected.things[0].when ^= c.bit;
        }
        expected.changes = c.bit != 0;
        ClearRecordedTones();
        // A key for a line that does not exist leaves the menu open, so these cases need an Esc to
        // get out. The cases with a real line must not have one, since the menu closes by itself.
        Edit(c.mode, c.mode == OBJTYPE_LINEDEF ? std::vector<int16_t>{2, 0} : std::vector<int16_t>{1, 0},
             c.keys + (c.bit == 0 ? "{Esc}" : ""));
        EXPECT_TRUE(CopyLevel() == expected) << c.target << " " << c.keys << "\n" << Describe(CopyLevel());
        EXPECT_EQ(BeepCount(), c.bit == 0 ? 1 : 0) << c.target << " " << c.keys;
    }
}

// The decimal values reach the bits and types the target has, and no further:
// a larger number is refused until Esc.
TEST_F(PropertyEditor, TheDecimalValuesFollowTheTarget)
{
    // The limits are the sum of the bits a target has. For line flags Boom reaches 511 + 512 =
    // 1023, and MBF21 adds 4096 and 8192 to make 13311. For things Boom reaches 127 and MBF 255.
    // The rows try the limit itself or the number just past it.
    struct NumberCase {
        GameTarget target;
        int16_t mode;
        std::string keys;
        int16_t stored;  // -1: refused, nothing stored
    };
    const NumberCase cases[] = {
        {TARGET_VANILLA, OBJTYPE_LINEDEF, "11A1023{Enter}{Esc}", -1},
        {TARGET_BOOM, OBJTYPE_LINEDEF, "11A1023{Enter}", 1023},
        {TARGET_BOOM, OBJTYPE_LINEDEF, "11A1024{Enter}{Esc}", -1},
        {TARGET_MBF21, OBJTYPE_LINEDEF, "11A13311{Enter}", 13311},
        {TARGET_VANILLA, OBJTYPE_LINEDEF, "129256{Enter}{Esc}", -1},
        {TARGET_MBF21, OBJTYPE_LINEDEF, "1291024{Enter}", 1024},
        {TARGET_VANILLA, OBJTYPE_THING, "3A32{Enter}{Esc}", -1},
        {TARGET_BOOM, OBJTYPE_THING, "3A127{Enter}", 127},
        {TARGET_BOOM, OBJTYPE_THING, "3A128{Enter}{Esc}", -1},
        {TARGET_MBF, OBJTYPE_THING, "3A255{Enter}", 255},
    };
    for (const NumberCase& c : cases) {
        TargetScope scope(c.target);
        BuildPropertyLevel();
        LevelCopy expected = CopyLevel();
        if (c.stored >= 0) {
            if (c.mode == OBJTYPE_THING)
                expected.things[0].when = c.stored;
            else if (c.keys.rfind("11", 0) == 0)
                expected.linedefs[2].flags = c.stored;
            else
                expected.linedefs[2].type = c.stored;
            expected.changes = 1;
        }
        Edit(c.mode, c.mode == OBJTYPE_THING ? std::vector<int16_t>{0} : std::vector<int16_t>{2}, c.keys);
        EXPECT_TRUE(CopyLevel() == expected) << c.target << " " << c.keys << "\n" << Describe(CopyLevel());
    }
}

TEST_F(PropertyEditor, TheTypeMenusHoldExactlyTheirTypes)
{
    // "Lifts & Moving things..." has 26 types, "Special..." 19: a 27th and a
    // 20th line, one past each, does not exist and the menu stays open.
    for (const auto& [line, count] : {std::pair{'7', 26}, std::pair{'8', 19}}) {
        // The tones are cleared once for two edits, so the count stays at 1 if the first edit
        // beeps and the second does not.
        ClearRecordedTones();
        // The key for line count + 1 is 'A' + count - 9, which for 26 types gives R. One less is
        // the key of the last line, Q. The first edit needs Esc because the refused key leaves the
        // menu open.
        Edit(OBJTYPE_LINEDEF, {2}, std::string("12") + line + static_cast<char>('A' + count - 9) + "{Esc}");
        EXPECT_EQ(BeepCount(), 1) << line;
        Edit(OBJTYPE_LINEDEF, {2}, std::string("12") + line + static_cast<char>('A' + count - 10));
        EXPECT_EQ(BeepCount(), 1) << line << ": the last line exists";
    }
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    // The pair for "Special..." runs last, so linedef 2 ends with the 19th type of that group.
    EXPECT_EQ(LineDefs[2].type, 126) << "the last special";
}

// What each line of a menu stores: the line's value goes into one field of every
// listed object, through `combine` with the field's old value.
struct LineValueCase {
    // The expected result is computed on a copy of the level by the same two steps for each field:
    // find the field of object n, then combine its old value with the value of the line. The
    // return type of field is a reference, so the result can be assigned through it.
    int16_t mode;
    std::vector<int16_t> objects;
    std::string keys;  // from the first menu to the menu whose lines are tried
    std::vector<int16_t> values;
    std::function<int16_t&(LevelCopy&, int16_t)> field;
    std::function<int16_t(int16_t, int16_t)> combine;
};

std::vector<LineValueCase> LineValueCases()
{
    // Most menus simply replace the old value, which is what the second lambda states by ignoring
    // its first argument. The flags combine by exclusive-or, and the skill presets keep the bits
    // above the lowest three.
    auto thingtype = [](LevelCopy& l, int16_t n) -> int16_t& { return l.things[n].type; };
    auto whole = [](int16_t, int16_t value) { return value; };
    std::vector<LineValueCase> cases = {
        {OBJTYPE_THING, {0, 1}, "2", {90, 45, 0, 315, 270, 225, 180, 135},
         [](LevelCopy& l, int16_t n) -> int16_t& { return l.things[n].angle; }, whole},
        // The presets replace the three skill bits and keep every higher one
        // (things 3 and 4 hold 28 and 60).
        {OBJTYPE_THING, {3, 4, 0}, "3", {1, 2, 3, 4, 5, 6, 7},
         [](LevelCopy& l, int16_t n) -> int16_t& { return l.things[n].when; },
         [](int16_t old, int16_t value) { return static_cast<int16_t>((old & ~7) | value); }},
        {OBJTYPE_LINEDEF, {0, 2}, "11", {1, 2, 4, 8, 16, 32, 64, 128, 256},
         [](LevelCopy& l, int16_t n) -> int16_t& { return l.linedefs[n].flags; },
         [](int16_t old, int16_t value) { return static_cast<int16_t>(old ^ value); }},
        {OBJTYPE_LINEDEF, {2, 0}, "12", {0}, [](LevelCopy& l, int16_t n) -> int16_t& { return l.linedefs[n].type; },
         whole},
        {OBJTYPE_SECTOR, {1, 0}, "6", {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 16},
         [](LevelCopy& l, int16_t n) -> int16_t& { return l.sectors[n].special; }, whole},
    };
    // The tables of the display tests are used again here, so a line is tested for the name it
    // shows and for the type it stores.
    for (size_t k = 1; k <= ThingClasses.size(); k++)
        cases.push_back({OBJTYPE_THING, {2, 0}, std::string("1") + LineKey(k), ThingClasses[k - 1].types, thingtype,
                         whole});
    for (size_t k = 2; k <= 8; k++)
        cases.push_back({OBJTYPE_LINEDEF, {0, 2}, std::string("12") + LineKey(k), LineDefTypeGroups[k - 2],
                         [](LevelCopy& l, int16_t n) -> int16_t& { return l.linedefs[n].type; }, whole});
    return cases;
}

TEST_F(PropertyEditor, EveryMenuLineStoresItsValue)
{
    for (const LineValueCase& c : LineValueCases()) {
        for (size_t line = 1; line <= c.values.size(); line++) {
            // The level is built again for each line, because the expected copy starts from the
            // old values and they must not be those of the line before.
            BuildPropertyLevel();
            LevelCopy expected = CopyLevel();
            for (int16_t n : c.objects)
                c.field(expected, n) = c.combine(c.field(expected, n), c.values[line - 1]);
            // The change flag is expected for each line, while the flag for map changes must stay
            // 0: none of these fields alters the geometry or a reference.
            expected.changes = 1;
            const std::string keys = c.keys + LineKey(line);
            Edit(c.mode, c.objects, keys);
            const LevelCopy after = CopyLevel();
            EXPECT_TRUE(after == expected) << c.mode << " " << keys << "\ngot:\n"
                                           << Describe(after) << "expected:\n"
                                           << Describe(expected);
        }
    }
}

// ---------------------------------------------------------------------------
// Esc at every level.

TEST_F(PropertyEditor, EscAtEveryLevelChangesNothing)
{
    // These keys go one step deeper than the menus, into the number dialogs and the texture
    // choosers. Several have two objects, as an edit that took the value Esc returns for a real
    // one would then change both.
    struct EscCase {
        int16_t mode;
        std::vector<int16_t> objects;
        std::string keys;
    };
    std::vector<EscCase> cases = {
        {OBJTYPE_THING, {0, 1}, "4{Esc}"},       {OBJTYPE_THING, {0, 1}, "5{Esc}"},
        {OBJTYPE_THING, {0}, "1A{Esc}"},         {OBJTYPE_THING, {0}, "3A{Esc}"},
        {OBJTYPE_THING, {0}, "4{Up}{Esc}"},      {OBJTYPE_LINEDEF, {2}, "13{Esc}"},
        {OBJTYPE_LINEDEF, {2}, "14{Esc}"},       {OBJTYPE_LINEDEF, {2}, "15{Esc}"},
        {OBJTYPE_LINEDEF, {2}, "16{Esc}"},       {OBJTYPE_LINEDEF, {2}, "17{Esc}"},
        {OBJTYPE_LINEDEF, {2}, "11A{Esc}"},      {OBJTYPE_LINEDEF, {2}, "129{Esc}"},
        {OBJTYPE_LINEDEF, {2, 0}, "21{Esc}"},    {OBJTYPE_LINEDEF, {2, 0}, "32{Esc}"},
        {OBJTYPE_LINEDEF, {2, 0}, "33{Esc}"},    {OBJTYPE_LINEDEF, {2}, "24{Esc}"},
        {OBJTYPE_LINEDEF, {2}, "25{Esc}"},       {OBJTYPE_LINEDEF, {2}, "26{Esc}"},
        {OBJTYPE_VERTEX, {6, 0}, "1{Esc}"},      {OBJTYPE_VERTEX, {0, 6}, "2{Esc}"},
        {OBJTYPE_SECTOR, {0, 1}, "1{Esc}"},      {OBJTYPE_SECTOR, {0, 1}, "2{Esc}"},
        {OBJTYPE_SECTOR, {0, 1}, "3{Esc}"},      {OBJTYPE_SECTOR, {0, 1}, "4{Esc}"},
        {OBJTYPE_SECTOR, {0, 1}, "5{Esc}"},      {OBJTYPE_SECTOR, {0, 1}, "6G{Esc}"},
        {OBJTYPE_SECTOR, {0, 1}, "7{Esc}"},
    };
    for (const MenuCase& c : MenuCases())
        cases.push_back({c.mode, c.objects, c.keys});
    // A thing at the map's lowest corner: Esc gives -32767, inside its range.
    AddThing(-32768, -32768);
    // The dialogs return -32767 for Esc, which is a coordinate this thing could be moved to. The
    // two orders make it first the object whose value is edited and then one that follows another.
    cases.push_back({OBJTYPE_THING, {5, 0}, "4{Esc}"});
    cases.push_back({OBJTYPE_THING, {0, 5}, "5{Esc}"});
    // One copy serves for the whole loop and the level is not built again in between, so a change
    // made by one case would also show in those after it. The copy must come after the extra
    // thing.
    const LevelCopy before = CopyLevel();
    for (const EscCase& c : cases) {
        Edit(c.mode, c.objects, c.keys);
        EXPECT_TRUE(CopyLevel() == before) << c.mode << " " << c.keys << "\n" << Describe(CopyLevel());
    }
}

// ---------------------------------------------------------------------------
// Edits on a marked selection.

struct EditCase {
    // The expectation is a function on the copied level and not a value, since an edit may touch
    // several arrays, the bounds and both change flags. What it does not mention must stay as it
    // was.
    int16_t mode;
    std::vector<int16_t> objects;
    std::string keys;
    // Applies the expected change to the level as it was before.
    std::function<void(LevelCopy&)> expect;
};

// A sidedef as the editor creates it: a wall texture in the middle, none above or below, offsets
// of 0 from the empty braces. The sector is an argument; the cases pass 1, the higher of the two
// sectors in the level.
SideDef NewSideDef(int16_t sector)
{
    SideDef sd{};
    SetField(sd.tex1, "-");
    SetField(sd.tex2, "-");
    SetField(sd.tex3, DefaultWallTexture);
    sd.sector = sector;
    return sd;
}

std::vector<EditCase> EditCases()
{
    auto things = [](std::initializer_list<int16_t> objs, std::function<void(Thing&)> change) {
        return [objs, change](LevelCopy& l) {
            for (int16_t n : objs)
                change(l.things[n]);
            l.changes = 1;
        };
    };
    auto linedefs = [](std::initializer_list<int16_t> objs, std::function<void(LineDef&)> change, Bool map) {
        return [objs, change, map](LevelCopy& l) {
            for (int16_t n : objs)
                change(l.linedefs[n]);
            l.changes = 1;
            // The edits that replace a vertex or a sidedef of a linedef count as map changes,
            // while flags, types and tags do not. The last argument says which it is, and a flag
            // that was set already stays set.
            l.mapchanges = l.mapchanges || map;
        };
    };
    auto sidedefs = [](std::initializer_list<int16_t> objs, std::function<void(SideDef&)> change) {
        return [objs, change](LevelCopy& l) {
            for (int16_t n : objs)
                change(l.sidedefs[n]);
            l.changes = 1;
        };
    };
    auto sectors = [](std::initializer_list<int16_t> objs, std::function<void(Sector&)> change) {
        return [objs, change](LevelCopy& l) {
            for (int16_t n : objs)
                change(l.sectors[n]);
            l.changes = 1;
        };
    };
    return {
        // Things: the X position of three things, the first at 100, to 150 moves all by 50.
        {OBJTYPE_THING, {0, 1, 2}, "4150{Enter}", things({0, 1, 2}, [](Thing& t) { t.xpos += 50; })},
        {OBJTYPE_THING, {0, 1}, "5-50{Enter}", things({0, 1}, [](Thing& t) { t.ypos -= 100; })},
        {OBJTYPE_THING, {0, 2}, "122", things({0, 2}, [](Thing& t) { t.type = 9; })},
        {OBJTYPE_THING, {0}, "1A1234{Enter}", things({0}, [](Thing& t) { t.type = 1234; })},
        {OBJTYPE_THING, {0, 1}, "27", things({0, 1}, [](Thing& t) { t.angle = 180; })},
        {OBJTYPE_THING, {1, 0}, "24", things({0, 1}, [](Thing& t) { t.angle = 315; })},
        // Deaf/Ambush on one thing with it and one without: each is inverted.
        {OBJTYPE_THING, {0, 1}, "38", things({0, 1}, [](Thing& t) { t.when ^= 8; })},
        {OBJTYPE_THING, {0, 3}, "39", things({0, 3}, [](Thing& t) { t.when ^= 16; })},
        // Medium only on 28 gives 26; a higher bit (32) is kept.
        {OBJTYPE_THING, {3, 4}, "32", [](LevelCopy& l) {
             // The lowest three bits are replaced by 2: 28 is 24 + 4 and becomes 24 + 2 = 26, and
             // 60 is 56 + 4 and becomes 56 + 2 = 58.
             l.things[3].when = 26;
             l.things[4].when = 58;
             l.changes = 1;
         }},
        {OBJTYPE_THING, {1}, "37", things({1}, [](Thing& t) { t.when = 15; })},
        {OBJTYPE_THING, {0, 1}, "3A9{Enter}", things({0, 1}, [](Thing& t) { t.when = 9; })},
        // LineDefs.
        {OBJTYPE_LINEDEF, {0, 2}, "111", linedefs({0, 2}, [](LineDef& ld) { ld.flags ^= 1; }, 0)},
        {OBJTYPE_LINEDEF, {0, 2}, "119", linedefs({0, 2}, [](LineDef& ld) { ld.flags ^= 256; }, 0)},
        {OBJTYPE_LINEDEF, {0}, "11A300{Enter}", linedefs({0}, [](LineDef& ld) { ld.flags = 300; }, 0)},
        {OBJTYPE_LINEDEF, {2}, "121", linedefs({2}, [](LineDef& ld) { ld.type = 0; }, 0)},
        {OBJTYPE_LINEDEF, {0, 2}, "1271", linedefs({0, 2}, [](LineDef& ld) { ld.type = 62; }, 0)},
        {OBJTYPE_LINEDEF, {0}, "129200{Enter}", linedefs({0}, [](LineDef& ld) { ld.type = 200; }, 0)},
        {OBJTYPE_LINEDEF, {0, 1}, "1377{Enter}", linedefs({0, 1}, [](LineDef& ld) { ld.tag = 77; }, 0)},
        {OBJTYPE_LINEDEF, {0}, "145{Enter}", linedefs({0}, [](LineDef& ld) { ld.start = 5; }, 1)},
        {OBJTYPE_LINEDEF, {0}, "154{Enter}", linedefs({0}, [](LineDef& ld) { ld.end = 4; }, 1)},
        // -1 is admitted for a sidedef reference: linedef 2 loses its first side.
        {OBJTYPE_LINEDEF, {2}, "16-1{Enter}", linedefs({2}, [](LineDef& ld) { ld.sidedef1 = -1; }, 1)},
        {OBJTYPE_LINEDEF, {0}, "176{Enter}", linedefs({0}, [](LineDef& ld) { ld.sidedef2 = 6; }, 1)},
        // A second side on a one-sided impassable linedef: flags exactly 4, no
        // normal texture on either side.
        {OBJTYPE_LINEDEF, {0}, "3", [](LevelCopy& l) {
             // The level has the sidedefs 0 to 7, so the new one is number 8. Linedef 0 has
             // sidedef 0 in front, and that one loses its texture too, because one can now look
             // through the line. The flags go from 1 to 4, so the impassable bit is taken off and
             // not just joined by the other.
             l.sidedefs.push_back(NewSideDef(1));
             SetField(l.sidedefs[8].tex3, "-");
             SetField(l.sidedefs[0].tex3, "-");
             l.linedefs[0].sidedef2 = 8;
             l.linedefs[0].flags = 4;
             l.changes = 1;
             l.mapchanges = 1;
         }},
        // A first side only where there is none.
        {OBJTYPE_LINEDEF, {7, 0}, "2", [](LevelCopy& l) {
             // Linedef 0 is in the selection but has a first side, so it stays untouched and one
             // sidedef is made for two objects. It keeps its wall texture, as the line has a
             // single side.
             l.sidedefs.push_back(NewSideDef(1));
             l.linedefs[7].sidedef1 = 8;
             l.changes = 1;
             l.mapchanges = 1;
         }},
        // "Add a 2nd SideDef" gives a side-less linedef its first side.
        {OBJTYPE_LINEDEF, {7, 0, 2}, "3", [](LevelCopy& l) {
             // The new sidedefs are numbered in the order of the selection: 8 for linedef 7, then
             // 9 for linedef 0. Linedef 2 has both sides and gets nothing. Linedef 7 still has one
             // side afterwards, so neither its flags nor the texture of sidedef 8 change.
             l.sidedefs.push_back(NewSideDef(1));
             l.sidedefs.push_back(NewSideDef(1));
             l.linedefs[7].sidedef1 = 8;
             SetField(l.sidedefs[9].tex3, "-");
             SetField(l.sidedefs[0].tex3, "-");
             l.linedefs[0].sidedef2 = 9;
             l.linedefs[0].flags = 4;
             l.changes = 1;
             l.mapchanges = 1;
         }},
        // "Edit the 2nd SideDef" on a two-sided and a one-sided linedef: the
        // second side of the one and the first side of the other.
        {OBJTYPE_LINEDEF, {2, 0}, "3412{Enter}", sidedefs({3, 0}, [](SideDef& sd) { sd.xoff = 12; })},
        {OBJTYPE_LINEDEF, {2, 1}, "25-7{Enter}", sidedefs({2, 1}, [](SideDef& sd) { sd.yoff = -7; })},
        {OBJTYPE_LINEDEF, {0, 2}, "261{Enter}", sidedefs({0, 2}, [](SideDef& sd) { sd.sector = 1; })},
        // Eight-character names fill their field and leave the next one alone.
        {OBJTYPE_LINEDEF, {2}, "22BIGDOOR1{Enter}", sidedefs({2}, [](SideDef& sd) { SetField(sd.tex1, "BIGDOOR1"); })},
        {OBJTYPE_LINEDEF, {2}, "23STARTAN3{Enter}", sidedefs({2}, [](SideDef& sd) { SetField(sd.tex2, "STARTAN3"); })},
        {OBJTYPE_LINEDEF, {0, 2}, "21SUPPORT2{Enter}",
         sidedefs({0, 2}, [](SideDef& sd) { SetField(sd.tex3, "SUPPORT2"); })},
        {OBJTYPE_LINEDEF, {2}, "21{Down}{Enter}", sidedefs({2}, [](SideDef& sd) { SetField(sd.tex3, "SUPPORT2"); })},
        // Vertices: moved together by the first one's change; the bounds widen.
        {OBJTYPE_VERTEX, {4, 5}, "1300{Enter}", [](LevelCopy& l) {
             // Both vertices stood at 256 and move by 44. The upper bound of x follows to 300,
             // since no vertex lies further right.
             l.vertexes[4].x = 300;
             l.vertexes[5].x = 300;
             l.maxx = 300;
             l.changes = 1;
             l.mapchanges = 1;
         }},
        {OBJTYPE_VERTEX, {1, 0}, "2-20{Enter}", [](LevelCopy& l) {
             // Vertex 1 comes first and goes from 128 to -20, a change of -148. Vertex 0 stood at
             // 0 and takes the same change, not the same value. The lower bound stays, as vertex 6
             // lies far below.
             l.vertexes[1].y = -20;
             l.vertexes[0].y = -148;
             l.changes = 1;
             l.mapchanges = 1;
         }},
        // Sectors.
        {OBJTYPE_SECTOR, {0, 1}, "1-8{Enter}", sectors({0, 1}, [](Sector& s) { s.floorh = -8; })},
        {OBJTYPE_SECTOR, {1}, "2200{Enter}", sectors({1}, [](Sector& s) { s.ceilh = 200; })},
        {OBJTYPE_SECTOR, {0}, "3FLOOR0_1{Enter}", sectors({0}, [](Sector& s) { SetField(s.floort, "FLOOR0_1"); })},
        {OBJTYPE_SECTOR, {0, 1}, "4FLOOR4_8{Enter}", sectors({0, 1}, [](Sector& s) { SetField(s.ceilt, "FLOOR4_8"); })},
        {OBJTYPE_SECTOR, {0}, "5255{Enter}", sectors({0}, [](Sector& s) { s.light = 255; })},
        // Line 7 of the special menu is type 7, line 15 type 16.
        {OBJTYPE_SECTOR, {0, 1}, "67", sectors({0, 1}, [](Sector& s) { s.special = 7; })},
        {OBJTYPE_SECTOR, {0}, "6F", sectors({0}, [](Sector& s) { s.special = 16; })},
        {OBJTYPE_SECTOR, {1}, "6G99{Enter}", sectors({1}, [](Sector& s) { s.special = 99; })},
        // Fire flicker comes after the decimal value.
        {OBJTYPE_SECTOR, {0, 1}, "6H", sectors({0, 1}, [](Sector& s) { s.special = 17; })},
        {OBJTYPE_SECTOR, {0, 1}, "7999{Enter}", sectors({0, 1}, [](Sector& s) { s.tag = 999; })},
    };
}

TEST_F(PropertyEditor, AnEditChangesOnlyItsFieldOnEveryListedObject)
{
    // Each case has a level of its own and is compared as a whole, so a field, an object or a flag
    // that changed by accident is found without being named. An accepted edit must also be silent.
    for (const EditCase& c : EditCases()) {
        BuildPropertyLevel();
        LevelCopy expected = CopyLevel();
        c.expect(expected);
        ClearRecordedTones();
        Edit(c.mode, c.objects, c.keys);
        const LevelCopy after = CopyLevel();
        EXPECT_TRUE(after == expected) << c.mode << " " << c.keys << "\ngot:\n"
                                       << Describe(after) << "expected:\n"
                                       << Describe(expected);
        EXPECT_EQ(BeepCount(), 0) << c.mode << " " << c.keys;
    }
}

TEST_F(PropertyEditor, EditsGiveTheSameLevelWhileTheArraysSwap)
{
    // Twenty side-less linedefs get a first side, then the room's walls a second
    // one, and textures are chosen, with no memory to spare: allocations swap
    // arrays out, and every array may leave while a browser runs.
    auto build = [] {
        // The level is built three times by this function: once to count the linedefs and once for
        // each of the two runs, so that both start from the same state.
        BuildPropertyLevel();
        for (int16_t n = 0; n < 20; n++)
            AddLineDef(0, 1, -1, -1);
        // Things far away that no edit declares, so that swapping them out makes room.
        for (int16_t n = 0; n < 1000; n++)
            AddThing(static_cast<int16_t>(-20000 + n), -20000);
    };
    build();
    std::vector<int16_t> all;
    for (int16_t n = 0; n < NumLineDefs; n++)
        all.push_back(n);
    // From linedef 7 on there are no sides: the one of the level and the twenty added here, 21 in
    // total. Linedef 2 is missing from the list below because it has two sides already.
    std::vector<int16_t> sideless(all.begin() + 7, all.end());
    std::vector<int16_t> onesided = {0, 1, 3, 4, 5, 6};
    auto run = [&](bool tight) {
        build();
        // The budget is set to just what is in use, so the next allocation has to make room by
        // swapping an array out.
        if (tight)
            SetHeapBudget(HeapInUse());
        // The order matters. The first two edits create sidedefs, and the numbers they get are
        // checked below; the third then reaches all the first sides, the old ones and the new
        // ones.
        Edit(OBJTYPE_LINEDEF, sideless, "2");
        Edit(OBJTYPE_LINEDEF, onesided, "3");
        Edit(OBJTYPE_LINEDEF, all, "261{Enter}");
        Edit(OBJTYPE_LINEDEF, {0, 2}, "21SUPPORT2{Enter}");
        Edit(OBJTYPE_SECTOR, {0, 1}, "3NUKAGE1{Enter}");
        Edit(OBJTYPE_THING, {0, 1, 2}, "4150{Enter}");
        if (tight) {
            // Without this check the comparison could pass although nothing had been swapped. The
            // budget is taken off before the level is copied, so the copy itself needs no room
            // under pressure.
            EXPECT_GT(ArraysSwappedOut(), 0) << "the edits ran without swapping";
            SetHeapBudget(0);
        }
        return CopyLevel();
    };
    const LevelCopy plenty = run(false);
    const LevelCopy tight = run(true);
    EXPECT_TRUE(plenty == tight) << "with memory to spare:\n" << Describe(plenty) << "under pressure:\n"
                                 << Describe(tight);
    // Eight sidedefs are in the level, 21 linedefs get a first side and six a second one, which
    // makes 35.
    ASSERT_EQ(plenty.sidedefs.size(), 8u + 21u + 6u);
    // Linedef 7 has sidedef 8 and each later one the next number, up to 28 for linedef 27. The six
    // second sides follow from 29, so linedef 6, the last of them, has 34.
    for (int16_t n = 7; n < 28; n++)
        EXPECT_EQ(plenty.linedefs[n].sidedef1, 8 + n - 7) << n;
    EXPECT_EQ(plenty.linedefs[6].sidedef2, 8 + 21 + 5);
    EXPECT_EQ(plenty.sidedefs[0].sector, 1) << "the sector edit reached every first side";
    EXPECT_EQ(plenty.sidedefs[2].sector, 1);
    // Thing 2 stood at 30 and moves by the 50 that bring thing 0 from 100 to 150.
    EXPECT_EQ(plenty.things[2].xpos, 80);
    EXPECT_EQ(std::string(plenty.sidedefs[2].tex3, 8), std::string("SUPPORT2", 8));
    // The name has seven letters, so the eighth byte of the field is a zero. Both strings are made
    // with the length of 8 to compare it too.
    EXPECT_EQ(std::string(plenty.sectors[1].floort, 8), std::string("NUKAGE1\0", 8));
}

// ---------------------------------------------------------------------------
// Refusals.

TEST_F(PropertyEditor, MovesThatWouldLeaveTheMapAreRefused)
{
    AddThing(32700, -32700);  // 5
    // The move is the new value minus that of the first object: 256 - 100 = 156 would bring thing
    // 5 to 32856, beyond the 32767 that fits. The first object could move without trouble, yet the
    // whole edit is refused, so no part of the selection is left behind.
    struct RefusalCase {
        int16_t mode;
        std::vector<int16_t> objects;
        std::string keys;  // the last key answers the notice
    };
    const RefusalCase cases[] = {
        {OBJTYPE_THING, {0, 5}, "4256{Enter} "},      // thing 5 to 32700 + 156
        {OBJTYPE_THING, {0, 5}, "5-100{Enter} "},     // thing 5 to -32700 - 150
        {OBJTYPE_VERTEX, {0, 6}, "1-100{Enter} "},    // vertex 6 to -32768 - 100
        {OBJTYPE_VERTEX, {6, 0}, "210000{Enter} "},   // vertex 0 to 0 + 42768
    };
    const LevelCopy before = CopyLevel();
    for (const RefusalCase& c : cases) {
        ClearRecordedTones();
        ClearScreen();
        // The last blank in the keys is for the notice, which waits for a key. The notice remains
        // on the screen and is looked for after Edit has returned.
        Edit(c.mode, c.objects, c.keys);
        EXPECT_TRUE(CopyLevel() == before) << c.keys << "\n" << Describe(CopyLevel());
        EXPECT_EQ(BeepCount(), 1) << c.keys;
        EXPECT_TRUE(ShowsNotice("The object would leave the map's coordinate range")) << c.keys;
    }
}

// A new start or end vertex that is the other end, or lies on it, would leave
// a linedef of no length: refused for every marked linedef.
TEST_F(PropertyEditor, VertexReferencesThatLeaveNoLengthAreRefused)
{
    ObjectsNeeded(OBJTYPE_VERTEX, 0);
    // The new vertex has number 7 and its own place in the array but the coordinates of vertex 3.
    // A check that compared the numbers alone would let it pass.
    const int16_t twin = AddVertex(Vertexes[3].x, Vertexes[3].y);  // on vertex 3, the end of linedef 2
    MadeChanges = 0;
    struct RefCase {
        std::vector<int16_t> objects;
        std::string keys;  // the last key answers the notice
    };
    // In the last row linedef 2 could take vertex 5, but linedef 7 ends there. The edit must be
    // refused for both, so the check has to look at the whole selection before anything is stored.
    const RefCase cases[] = {
        {{2}, "143{Enter} "},                                // linedef 2 from 3 to 3
        {{2}, "14" + std::to_string(twin) + "{Enter} "},     // from the spot of vertex 3 to vertex 3
        {{2}, "152{Enter} "},                                // from 2 to 2
        {{2, 7}, "145{Enter} "},                             // linedef 7 from 5 to 5
    };
    const LevelCopy before = CopyLevel();
    for (const RefCase& c : cases) {
        ClearRecordedTones();
        ClearScreen();
        Edit(OBJTYPE_LINEDEF, c.objects, c.keys);
        EXPECT_TRUE(CopyLevel() == before) << c.keys << "\n" << Describe(CopyLevel());
        EXPECT_EQ(BeepCount(), 1) << c.keys;
        EXPECT_TRUE(ShowsNotice("The LineDef would have no length")) << c.keys;
    }
    // A vertex at another place is accepted with the same keys, which shows that the refusals came
    // from the length and not from the dialog.
    Edit(OBJTYPE_LINEDEF, {2}, "144{Enter}");
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    EXPECT_EQ(LineDefs[2].start, 4);
}

// A vertex moved onto the other end of one of its linedefs would leave that
// linedef with no length: the move is refused; both ends moving together is not.
TEST_F(PropertyEditor, VertexMovesThatLeaveNoLengthAreRefused)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_VERTEX, 0);
    const int16_t a = LineDefs[2].start, b = LineDefs[2].end;
    const bool alongy = Vertexes[a].x == Vertexes[b].x;
    ASSERT_TRUE(alongy || Vertexes[a].y == Vertexes[b].y);
    const std::string onto = (alongy ? "2" : "1") + std::to_string(alongy ? Vertexes[b].y : Vertexes[b].x);
    const LevelCopy before = CopyLevel();
    ClearRecordedTones();
    // The key after Enter answers the notice. The second edit has none, since no notice is
    // expected there.
    Edit(OBJTYPE_VERTEX, {a}, onto + "{Enter} ");
    EXPECT_TRUE(CopyLevel() == before) << Describe(CopyLevel());
    EXPECT_EQ(BeepCount(), 1);
    EXPECT_TRUE(ShowsNotice("A LineDef would have no length"));
    ClearRecordedTones();
    // With both ends selected the second takes the same step as the first, so the linedef keeps
    // its length although the first end lands on the old place of the second.
    Edit(OBJTYPE_VERTEX, {a, b}, onto + "{Enter}");
    EXPECT_EQ(BeepCount(), 0);
    EXPECT_FALSE(CopyLevel() == before);
}

TEST_F(PropertyEditor, NoSideDefIsAddedWithoutASector)
{
    // The level is emptied and gets one linedef without sides and no sector, so a new sidedef
    // would have nothing to refer to. The lines for the first and for the second side must both
    // refuse, with a key for the notice.
    ClearLevel();
    AddVertex(0, 0);
    AddVertex(64, 0);
    AddLineDef(0, 1, -1, -1);
    const LevelCopy before = CopyLevel();
    for (const char* keys : {"2 ", "3 "}) {
        ClearRecordedTones();
        ClearScreen();
        Edit(OBJTYPE_LINEDEF, {0}, keys);
        EXPECT_TRUE(CopyLevel() == before) << keys;
        EXPECT_EQ(BeepCount(), 1) << keys;
        EXPECT_TRUE(ShowsNotice("There is no Sector for the new SideDef")) << keys;
    }
}

TEST_F(PropertyEditor, SideDefsPastTheLastNumberAreRefused)
{
    ObjectsNeeded(OBJTYPE_SIDEDEF, 0);
    constexpr int16_t Count = 32766;
    // The array is enlarged directly and filled with copies of the first sidedef, as this many
    // cannot be added by keys. The count is raised after the entries have been written.
    SideDefs = static_cast<SDPtr>(ResizeFarMemory(SideDefs, Count * sizeof(SideDef)));
    for (int16_t n = NumSideDefs; n < Count; n++)
        SideDefs[n] = SideDefs[0];
    NumSideDefs = Count;
    const LevelCopy before = CopyLevel();
    // Linedef 7 would get a first side and linedef 0 a second, 32766 + 2 = 32768. The new sides
    // are counted before the first one is made, so the refusal leaves not even one behind.
    Edit(OBJTYPE_LINEDEF, {7, 0}, "3 ");  // two new sides would make 32768
    EXPECT_TRUE(CopyLevel() == before);
    EXPECT_EQ(BeepCount(), 1);
    EXPECT_TRUE(ShowsNotice("The level cannot hold more than 32767 SideDefs"));
    Edit(OBJTYPE_LINEDEF, {7, 0}, "2");  // one new side makes 32767
    EXPECT_EQ(NumSideDefs, 32767);
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    EXPECT_EQ(LineDefs[7].sidedef1, 32766);
}

TEST_F(PropertyEditor, NothingHappensWithoutObjectsOrForOtherTypes)
{
    // No keys are queued for these calls, so a menu that opened would find nothing to read. An
    // empty selection and the types without a menu must return at once, which the untouched black
    // screen confirms.
    const LevelCopy before = CopyLevel();
    EditObjectsInfo(0, 30, OBJTYPE_THING, nullptr);
    SelPtr list = SelectionOf({0});
    EditObjectsInfo(0, 30, OBJTYPE_SIDEDEF, list);
    EditObjectsInfo(0, 30, OBJTYPE_NODE, list);
    ForgetSelection(&list);
    EXPECT_TRUE(CopyLevel() == before);
    EXPECT_EQ(CountPixels(0, 0, ScrMaxX, ScrMaxY, BLACK), (ScrMaxX + 1) * (ScrMaxY + 1)) << "nothing drawn";
}

TEST_F(PropertyEditor, LeavingTheClassMenuBeeps)
{
    // The two levels differ: Esc in the class menu beeps, Esc in the list of a class does not. The
    // tones are cleared in between so that the counts stay apart.
    Edit(OBJTYPE_THING, {0}, "1{Esc}");
    EXPECT_EQ(BeepCount(), 1);
    ClearRecordedTones();
    Edit(OBJTYPE_THING, {0}, "12{Esc}");
    EXPECT_EQ(BeepCount(), 0) << "a class list left without a choice is silent";
}

// ---------------------------------------------------------------------------
// List menus.

TEST_F(PropertyEditor, ListMenusReturnTheChosenType)
{
    // The types are passed as arguments and closed with -1. The key 3 takes the third, type 65,
    // and the result is the type and not the line. Esc gives -1, the same number that ends the
    // list and so cannot be a type.
    ScriptKeys("3");
    EXPECT_EQ(DisplayThingsMenu(-1, -1, "Things", 3004, 9, 65, 3001, -1), 65);
    ScriptKeys("{Esc}");
    EXPECT_EQ(DisplayThingsMenu(-1, -1, "Things", 3004, 9, -1), -1);
    ScriptKeys("{End}{Enter}");
    EXPECT_EQ(DisplayLineDefTypeMenu(10, 10, nullptr, 1, 62, 97, -1), 97);
    ScriptKeys("{Esc}");
    EXPECT_EQ(DisplayLineDefTypeMenu(10, 10, "Types", 1, -1), -1);
    // At most 30 types are read; a 31st never shows.
    ClearScreen();
    // {End} goes to the last line the menu has. Number 30 is type 2 and number 31 is type 3, so
    // the result tells how many were read.
    ScriptKeys("{End}{Enter}");
    EXPECT_EQ(DisplayThingsMenu(0, 0, nullptr, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 10
                                1, 1, 1, 1, 1, 1, 1, 1, 1, 1,                   // 20
                                1, 1, 1, 1, 1, 1, 1, 1, 1, 2,                   // 30
                                3, -1),
              2);
    // Without a title a box is 10 pixels per line and 12 more, so 30 lines from row 0 put the
    // lower shadow on row 312.
    EXPECT_EQ(GetPixel(20, 30 * 10 + 12), DARKGRAY) << "the box ends below the 30th line";
}

TEST_F(PropertyEditor, LineDefTypeLinesLineUpTheirNumbers)
{
    // The menu is left with Esc and stays on the screen. Without a title at (0, 0) its lines start
    // at column 26 and at the rows 8, 18 and 28.
    ScriptKeys("{Esc}");
    DisplayLineDefTypeMenu(0, 0, nullptr, 1, 62, 97, -1);
    // The longest names have 37 characters: every name is padded to 38.
    EXPECT_TRUE(ShowsText(26, 8, "- DR Open door (closes after 6 seconds) [  1]", BLACK, LIGHTGRAY));
    EXPECT_TRUE(ShowsText(26, 18, "- SR Lower lift (rises after 3 seconds) [ 62]", BLACK, LIGHTGRAY));
    EXPECT_TRUE(ShowsText(26, 28, "- WR Teleport to another sector         [ 97]", BLACK, LIGHTGRAY));
}

TEST_F(PropertyEditor, TaggedFlagLinesMarkTheSetBits)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    LineDefs[0].flags = 5;
    const char* first = GetTaggedLineDefFlag(0, 1);
    const char* second = GetTaggedLineDefFlag(0, 2);
    const char* third = GetTaggedLineDefFlag(0, 3);
    EXPECT_EQ(std::string(first), std::string("\004 ") + GetLineDefFlagsLongName(1));
    EXPECT_EQ(std::string(second), std::string("  ") + GetLineDefFlagsLongName(2));
    EXPECT_EQ(std::string(third), std::string("\004 ") + GetLineDefFlagsLongName(4));
    LineDefs[0].flags = 0;
    GetTaggedLineDefFlag(0, 1);
    EXPECT_EQ(std::string(first), std::string("  ") + GetLineDefFlagsLongName(1)) << "its own line is overwritten";
    EXPECT_EQ(std::string(third), std::string("\004 ") + GetLineDefFlagsLongName(4)) << "the others stay";
}

// ---------------------------------------------------------------------------
// Number dialogs.

TEST_F(PropertyEditor, ObjectNumberDialog)
{
    // The dialog starts with 1, so Enter alone returns 1. A typed digit replaces this number. The
    // 9 is beyond thing 4: Enter beeps and keeps the dialog open until it is rubbed out. An arrow
    // key beeps as well and does not change the number, and Esc gives -32767.
    struct NumberCase {
        std::string keys;
        int16_t result;
        int32_t beeps;
    };
    const NumberCase cases[] = {
        {"3{Enter}", 3, 0}, {"{Enter}", 1, 0}, {"9{Enter}{Bs}4{Enter}", 4, 1}, {"{Up}2{Enter}", 2, 1},
        {"{Esc}", -32767, 0},
    };
    const std::string prompt = "Enter a Thing number between 0 and 4:";
    // A position of -1 centres the box. It is as wide as the prompt and 25 pixels more, and 55
    // high, so the corner follows from the length of the text.
    const auto x0 = static_cast<int16_t>((ScrMaxX - (prompt.size() * 8 + 25)) / 2);
    const auto y0 = static_cast<int16_t>((ScrMaxY - 55) / 2);
    for (const NumberCase& c : cases) {
        ClearRecordedTones();
        ScriptKeys(c.keys);
        EXPECT_EQ(InputObjectNumber(-1, -1, OBJTYPE_THING, 1), c.result) << c.keys;
        EXPECT_EQ(BeepCount(), c.beeps) << c.keys;
        EXPECT_TRUE(ShowsText(static_cast<int16_t>(x0 + 10), static_cast<int16_t>(y0 + 8), prompt, WHITE, LIGHTGRAY));
    }
}

TEST_F(PropertyEditor, CrossReferenceDialog)
{
    // The fourth argument admits -1 as "none". The prompt then takes a second line, and the field
    // and the warning stand 10 pixels lower than in the second half of this test.
    ScriptKeys("-1{Enter}");
    EXPECT_EQ(InputObjectXRef(20, 40, OBJTYPE_SIDEDEF, 1, 3), -1);
    EXPECT_TRUE(ShowsText(30, 48, "Enter a SideDef number between 0 and 7,", WHITE, LIGHTGRAY));
    EXPECT_TRUE(ShowsText(30, 58, "or -1 for none:", WHITE, LIGHTGRAY));
    EXPECT_TRUE(ShowsText(30, 100, "Warning: modifying the cross-references", RED, LIGHTGRAY));
    EXPECT_TRUE(ShowsText(30, 110, "between some objects may crash the game.", RED, LIGHTGRAY));
    // The warning decides the width here, not the prompt. The right shadow is two columns thick
    // and three rows shorter than the box, the same measure as for the menus.
    EXPECT_EQ(CountPixels(20 + 40 * 8 + 24, 42, 20 + 40 * 8 + 25, 40 + 85 - 2, DARKGRAY), 2 * (85 - 3))
        << "the box is 40 characters wide and 85 high";
    EXPECT_EQ(GetPixel(31, 81), BLACK) << "the field at y0 + 38";

    ClearScreen();
    ClearRecordedTones();
    // Here -1 is an ordinary wrong number: one beep, and the dialog waits on. The Esc is needed to
    // end it.
    ScriptKeys("-1{Enter}{Esc}");
    EXPECT_EQ(InputObjectXRef(20, 40, OBJTYPE_VERTEX, 0, 3), -32767) << "-1 is refused without allownone";
    EXPECT_EQ(BeepCount(), 1);
    EXPECT_TRUE(ShowsText(30, 48, "Enter a Vertex number between 0 and 6:", WHITE, LIGHTGRAY));
    EXPECT_TRUE(ShowsText(30, 90, "Warning: modifying the cross-references", RED, LIGHTGRAY));
    EXPECT_TRUE(ShowsText(30, 100, "between some objects may crash the game.", RED, LIGHTGRAY));
    EXPECT_EQ(GetPixel(31, 71), BLACK) << "the field at y0 + 28";
}

TEST_F(PropertyEditor, TwoVertexNumbersDialog)
{
    // Each row starts from 1 and 9 and gives what the two variables hold afterwards. A row that
    // ends with Esc must leave them as they were, even after a valid first number.
    struct TwoCase {
        std::string keys;
        Bool result;
        int16_t v1, v2;
        int32_t beeps;
    };
    // Enter in the first field goes on to the second, and Enter there accepts. With {ShiftTab} in
    // the first field the cursor goes round to the second, where the 6 is typed; back in the
    // first, Enter twice accepts the 1 that was there.
    const TwoCase cases[] = {
        {"3{Enter}5{Enter}", 1, 3, 5, 0},
        {"3{Tab}5{Enter}", 1, 3, 5, 0},
        {"{Right}5{Left}2{Enter}{Enter}", 1, 2, 5, 0},
        {"{ShiftTab}6{ShiftTab}{Enter}{Enter}", 1, 1, 6, 0},
        // Enter in the second field beeps while the first value is out of range.
        {"9{Tab}4{Enter}{ShiftTab}{Bs}2{Enter}{Enter}", 1, 2, 4, 1},
        {"{Up}{Enter}5{Enter}", 1, 1, 5, 1},
        {"4{Enter}{Esc}", 0, 1, 9, 0},
        {"{Esc}", 0, 1, 9, 0},
    };
    for (const TwoCase& c : cases) {
        ClearRecordedTones();
        ScriptKeys(c.keys);
        int16_t v1 = 1;
        // This start value is itself out of range, so a row that accepts must have replaced it.
        int16_t v2 = 9;  // the level has vertices 0 to 6
        EXPECT_EQ(Input2VertexNumbers(-1, -1, "Which vertices?", &v1, &v2), c.result) << c.keys;
        EXPECT_EQ(v1, c.v1) << c.keys;
        EXPECT_EQ(v2, c.v2) << c.keys;
        EXPECT_EQ(BeepCount(), c.beeps) << c.keys;
    }
    // The layout: as wide as the longer prompt, 75 high; an out-of-range value grey.
    ClearScreen();
    // The longer prompt has 34 characters, and the box is 34 * 8 + 25 pixels wide. From column 10
    // its last column is 307, and the next one is black. The 40 is past vertex 6 and is shown
    // grey.
    ScriptKeys("{Esc}");
    int16_t v1 = 2;
    int16_t v2 = 40;
    Input2VertexNumbers(10, 20, "Which vertices?", &v1, &v2);
    EXPECT_TRUE(ShowsText(20, 28, "Which vertices?", WHITE, LIGHTGRAY));
    EXPECT_TRUE(ShowsText(20, 38, "Enter two numbers between 0 and 6:", WHITE, LIGHTGRAY));
    EXPECT_TRUE(ShowsText(20, 56, "From this Vertex", BLACK, LIGHTGRAY));
    EXPECT_TRUE(ShowsText(190, 56, "To this Vertex", BLACK, LIGHTGRAY));
    EXPECT_TRUE(ShowsText(194, 71, "40", DARKGRAY, LIGHTGRAY));
    EXPECT_EQ(GetPixel(10 + 34 * 8 + 25, 50), DARKGRAY) << "right edge";
    EXPECT_EQ(GetPixel(10 + 34 * 8 + 26, 50), BLACK);
    EXPECT_EQ(GetPixel(50, 20 + 75), DARKGRAY) << "bottom edge";
}

TEST_F(PropertyEditor, TwoNumbersDialog)
{
    // The two limits are arguments of the dialog, 100 for the first number and 50 for the second,
    // and they are written below the fields.
    ScriptKeys("12{Enter}30{Enter}");
    int16_t v1 = 0;
    int16_t v2 = 0;
    EXPECT_EQ(Input2Numbers(10, 20, "width", "height", 100, 50, &v1, &v2), 1);
    EXPECT_EQ(v1, 12);
    EXPECT_EQ(v2, 30);
    ClearScreen();
    // The cursor is moved to the second field and the dialog is then left. The 70 is above its
    // limit of 50, yet it is still there afterwards, since the variables are written when the
    // dialog is accepted.
    ScriptKeys("{Tab}{Esc}");
    v2 = 70;
    EXPECT_EQ(Input2Numbers(10, 20, "width", "height", 100, 50, &v1, &v2), 0);
    EXPECT_EQ(v1, 12);
    EXPECT_EQ(v2, 70) << "a cancelled dialog stores nothing";
    EXPECT_TRUE(ShowsText(20, 28, "Give the width and height for the object:", WHITE, LIGHTGRAY));
    EXPECT_TRUE(ShowsText(20, 46, "width", BLACK, LIGHTGRAY));
    EXPECT_TRUE(ShowsText(190, 46, "height", BLACK, LIGHTGRAY));
    EXPECT_TRUE(ShowsText(20, 78, "(0-100)", BLACK, LIGHTGRAY));
    EXPECT_TRUE(ShowsText(190, 78, "(0-50)", BLACK, LIGHTGRAY));
    EXPECT_TRUE(ShowsText(24, 61, "12", BLACK, LIGHTGRAY)) << "the first value in range, in its raised box";
}

// ---------------------------------------------------------------------------
// Enter, J and # in the editor loop.

class PropertyKeys : public PropertyEditor {
protected:
    // A test may leave objects selected, so the list is released here before the base class takes
    // the level down.
    void TearDown() override
    {
        ForgetSelection(&st.Selected);
        PropertyEditor::TearDown();
    }
    // One call is one pass of the editor loop. The pass reads the first key, and the keys behind
    // it go to the menu or dialog that this key opens, so a string must hold just what a single
    // command uses up. The shift state is reset afterwards so that it does not reach the next
    // call.
    void Press(const std::string& keys)
    {
        ScriptShiftState(SHIFT_LEFT);  // the current object stays where the test put it
        ScriptKeys(keys);
        EditorPass(&st);
        ScriptShiftState(0);
    }
    EditorState st{};
};

TEST_F(PropertyKeys, EnterEditsTheCurrentObjectWhenNothingIsSelected)
{
    StartEditor(&st, 1);
    // The current object is set after StartEditor, which fills in the state. With nothing selected
    // the editor has to work on this thing.
    st.CurObject = 1;
    Press("{Enter}27");
    ObjectsNeeded(OBJTYPE_THING, 0);
    EXPECT_EQ(Things[1].angle, 180);
    EXPECT_EQ(Things[0].angle, 90);
    // The menus need a list, so the current object is selected for the time of the edit. It must
    // be gone again afterwards, or the next command would find a selection that the user did not
    // make.
    EXPECT_EQ(st.Selected, nullptr) << "the borrowed selection is given back";
    EXPECT_EQ(st.RedrawMap, 1);
    EXPECT_EQ(MadeChanges, 1);
}

TEST_F(PropertyKeys, EnterEditsTheSelectionAndKeepsIt)
{
    StartEditor(&st, 1);
    st.CurObject = 1;
    // The list takes new objects at its front, so 2 and then 0 gives the order 0, 2 that is
    // checked at the end. Thing 1 is the current object and must be left alone, because a
    // selection comes before it.
    SelectObject(&st.Selected, 2);
    SelectObject(&st.Selected, 0);
    st.StretchSelBox = 1;  // a selection box being stretched is closed
    Press("{Enter}27");
    ObjectsNeeded(OBJTYPE_THING, 0);
    EXPECT_EQ(Things[0].angle, 180);
    EXPECT_EQ(Things[2].angle, 180);
    EXPECT_EQ(Things[1].angle, 0);
    EXPECT_EQ(SelectionNumbers(st.Selected), (std::vector<int16_t>{0, 2}));
    EXPECT_EQ(st.StretchSelBox, 0);
}

TEST_F(PropertyKeys, EnterWithoutACurrentObjectBeeps)
{
    StartEditor(&st, 1);
    Press("S");  // Sectors mode, no object under the pointer
    // The current object is taken away by hand after the change of mode, and the tones are cleared
    // so that the one beep counted belongs to Enter.
    st.CurObject = -1;
    ClearRecordedTones();
    Press("{Enter}");
    EXPECT_EQ(BeepCount(), 1);
}

TEST_F(PropertyKeys, JAndHashJumpToAnObject)
{
    StartEditor(&st, 1);
    // The command works on the kind of object being edited, so LineDefs mode is entered first and
    // the 6 is a linedef. J, j and # open the same dialog.
    Press("L");
    Press("J6{Enter}");
    EXPECT_EQ(st.CurObject, 6);
    EXPECT_EQ(st.RedrawMap, 1);
    Press("#3{Enter}");
    EXPECT_EQ(st.CurObject, 3);
    Press("j{Esc}");
    EXPECT_EQ(st.CurObject, 3) << "Esc keeps the current object";
    ClearRecordedTones();
    // The last linedef is 7. The 9 beeps and leaves the dialog open, and the Esc that follows must
    // not change the current object.
    Press("#9{Enter}{Esc}");
    EXPECT_EQ(st.CurObject, 3);
    EXPECT_EQ(BeepCount(), 1) << "a number past the last linedef is refused";
}

// ---------------------------------------------------------------------------
// The builders of port targets.

class PortTargetEditor : public PropertyEditor {
protected:
    // Runs the tests with the Boom target, set after the base has built the level. Tests may
    // assign another target without putting it back, since TearDown returns to the vanilla one in
    // any case.
    void SetUp() override
    {
        PropertyEditor::SetUp();
        Target = TARGET_BOOM;
    }
    void TearDown() override
    {
        Target = TARGET_VANILLA;
        PropertyEditor::TearDown();
    }
};

// A builder line: the field's name padded to 16, its value to 34.
std::string BuilderLine(const std::string& name, const std::string& value, size_t namewidth = 16)
{
    // The value starts at the same column in each line, and the whole is brought to 16 + 34 = 50
    // characters. The sector switches use 24 for the name, which leaves 26 for the value and the
    // same total, so the box keeps its width when values change.
    std::string line = name;
    line.resize(namewidth, ' ');
    line += value;
    line.resize(50, ' ');
    return line;
}

std::vector<std::string> DoorBuilderLines(const char* trigger, const char* speed, const char* kind,
                                          const char* monsters, const char* delay)
{
    // The order of the lines is the order of the keys: the trigger is 2, the speed 3 and the line
    // that stores the type 7. The category comes first, so the kind of builder can be changed from
    // inside it.
    return {BuilderLine("Category", "Door"),   BuilderLine("Trigger", trigger), BuilderLine("Speed", speed),
            BuilderLine("Kind", kind),         BuilderLine("Monsters", monsters), BuilderLine("Delay", delay),
            "Use this type"};
}

std::vector<std::string> SectorBuilderLines(const std::string& doomtype, const char* damage,
                                            const std::vector<const char*>& switches)
{
    // The number of switches passed decides how many of these names appear: three with Boom and
    // five with MBF21. The line that stores the type moves from 6 to 8 with them.
    const char* names[] = {"Secret", "Friction", "Push/wind", "Alternate damage", "Kill grounded monsters"};
    std::vector<std::string> lines = {BuilderLine("Light or timer", doomtype), BuilderLine("Damage", damage)};
    for (size_t k = 0; k < switches.size(); k++)
        lines.push_back(BuilderLine(names[k], switches[k], 24));
    lines.emplace_back("Use this type");
    return lines;
}

TEST_F(PortTargetEditor, TheTypeMenusEndWithTheBuilders)
{
    std::vector<std::string> specials;
    for (int16_t type : {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 16})
        specials.emplace_back(GetSectorTypeLongName(type));
    specials.emplace_back("(Enter a decimal value)");
    specials.emplace_back(GetSectorTypeLongName(17));
    specials.emplace_back("Boom flags...");
    // Linedef 2 has a type of the game, so the builder first asks for a category; the door it then
    // starts with is 15360. Picking the fourth trigger adds 3, which gives 15363. In the sector
    // builder the old type 9 has become 128, and the fourth damage line adds 96 to make 224.
    const MenuCase cases[] = {
        {OBJTYPE_LINEDEF, {2}, "12{Esc}", 84, 108, "Choose a LineDef type:",
         {"Normal", "Doors...", "Doors 2...", "Ceilings...", "Floors (raise)...", "Floors (lower)...",
          "Lifts & Moving things...", "Special...", "(Enter a decimal value)", "Boom scrollers...",
          "Boom floors (raise)...", "Boom floors (lower) & changes...", "Boom ceilings...",
          "Boom elevators, stairs & donuts...", "Boom crushers & moving floors...", "Boom doors, lights & exits...",
          "Boom teleports...", "Boom transfers & sky...", "Generalized type..."}},
        {OBJTYPE_LINEDEF, {2}, "12J{Esc}", 126, 322, "Choose a category",
         {"Floor", "Ceiling", "Door", "Locked door", "Lift", "Stairs", "Crusher"}},
        {OBJTYPE_LINEDEF, {2}, "12J3{Esc}", 126, 322, "Generalized type 15360 (0x3C00)",
         DoorBuilderLines("W1 walk over once", "Slow", "Open, wait, close", "No", "1 s (35 tics)")},
        // Each change shows in the title and its line.
        {OBJTYPE_LINEDEF, {2}, "12J324{Esc}", 126, 322, "Generalized type 15363 (0x3C03)",
         DoorBuilderLines("SR switch, repeatable", "Slow", "Open, wait, close", "No", "1 s (35 tics)")},
        {OBJTYPE_SECTOR, {1}, "6{Esc}", 42, 114, "Choose a special behaviour", specials},
        // Sector 1 holds the Doom secret type 9, which starts as the secret part.
        {OBJTYPE_SECTOR, {1}, "6I{Esc}", 84, 318, "Boom sector type 128",
         SectorBuilderLines(GetSectorTypeName(0), "none", {"Yes", "No", "No"})},
        {OBJTYPE_SECTOR, {1}, "6I24{Esc}", 84, 318, "Boom sector type 224",
         SectorBuilderLines(GetSectorTypeName(0), "20 dmg", {"Yes", "No", "No"})},
    };
    for (const MenuCase& c : cases) {
        ClearScreen();
        Edit(c.mode, c.objects, c.keys);
        ExpectMenuOnScreen(c, c.keys);
    }
    // MBF21 adds its two sector parts.
    Target = TARGET_MBF21;
    // The keys 6 and 7 turn on the two switches that are new here: 128 + 4096 + 8192 = 12416.
    const MenuCase mbf21{OBJTYPE_SECTOR, {1}, "6I67{Esc}", 84, 318, "Boom sector type 12416",
                         SectorBuilderLines(GetSectorTypeName(0), "kill unsuited", {"Yes", "No", "No", "Yes", "Yes"})};
    ClearScreen();
    Edit(mbf21.mode, mbf21.objects, mbf21.keys);
    ExpectMenuOnScreen(mbf21, mbf21.keys);
}

// A field's menu of values opens over the builder from its top row, and is
// lifted where it would run past the bottom row. After Esc the builder is drawn
// again over it; the lower lines of a longer menu stay in view below it.
TEST_F(PortTargetEditor, ValueMenusOpenOverTheBuilder)
{
    // The value menu stands 42 pixels to the right of its builder and starts at the same height.
    // Both are left with one Esc each, so after the run the builder lies on top.
    struct PlaceCase {
        std::string keys;
        int16_t x, top;
        int16_t lines;  // of the value menu
        std::string last;
    };
    const PlaceCase cases[] = {
        // The sector builder (6 lines, at 318) and its light menu of 11.
        {"6I1{Esc}{Esc}", 126, 318, 11, GetSectorTypeLongName(17)},
        // The crusher builder (6 lines, at 322) and its trigger menu of 8.
        {"12J72{Esc}{Esc}", 168, 322, 8, "DR door use, repeatable"},
    };
    for (const PlaceCase& c : cases) {
        ClearScreen();
        Edit(c.keys[0] == '6' ? OBJTYPE_SECTOR : OBJTYPE_LINEDEF, c.keys[0] == '6' ? std::vector<int16_t>{1}
                                                                                      : std::vector<int16_t>{2},
             c.keys);
        // The last line of the light menu is at 318 + 24 + 100 = 442, and the builder with its six
        // lines ends at 406, so the line can be read below it. For the trigger menu the figures
        // are 416 and 410.
        const auto lasty = static_cast<int16_t>(c.top + 16 + 8 + 10 * (c.lines - 1));
        EXPECT_TRUE(ShowsText(static_cast<int16_t>(c.x + 26), lasty, "- " + c.last, BLACK, LIGHTGRAY)) << c.keys;
        const auto bottom = static_cast<int16_t>(c.top + 10 * c.lines + 28);
        EXPECT_GT(CountPixels(static_cast<int16_t>(c.x + 4), static_cast<int16_t>(bottom - 1),
                              static_cast<int16_t>(c.x + 60), bottom, DARKGRAY),
                  0)
            << c.keys << ": the bottom shadow";
        EXPECT_EQ(ScriptEventsLeft(), 0) << c.keys;
    }
    // Opened low on the screen, the builder and its light menu are lifted to
    // end on the last row.
    ClearScreen();
    ScriptKeys("1{Esc}{Esc}");
    // The builder is called directly to choose the position. From row 420 neither box would fit:
    // the light menu of 138 rows is lifted to 341, the builder of 88 rows to 391. The first light
    // line at 365 is therefore still visible above the builder. Leaving with Esc returns -1.
    EXPECT_EQ(BuildBoomSectorType(0, 420, 0), -1);
    const int16_t lighttop = 479 - (11 * 10 + 28);  // its first line stays above the builder
    EXPECT_TRUE(ShowsText(42 + 26, static_cast<int16_t>(lighttop + 16 + 8),
                          std::string("- ") + GetSectorTypeLongName(0), BLACK, LIGHTGRAY));
    const int16_t buildertop = 479 - (6 * 10 + 28);
    EXPECT_TRUE(ShowsText(0 + 10, static_cast<int16_t>(buildertop + 8), "Boom sector type 0", YELLOW, LIGHTGRAY));
}

TEST_F(PortTargetEditor, TheVanillaTargetKeepsTheMenusAsTheyWere)
{
    Target = TARGET_VANILLA;
    ClearRecordedTones();
    Edit(OBJTYPE_LINEDEF, {2}, "12J{Esc}");
    Edit(OBJTYPE_SECTOR, {1}, "6I{Esc}");
    EXPECT_EQ(BeepCount(), 2) << "no such line in either menu";
    EXPECT_EQ(ScriptEventsLeft(), 0);
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SECTOR, 0);
    EXPECT_EQ(LineDefs[2].type, 1);
    EXPECT_EQ(Sectors[1].special, 9);
    ClearScreen();
    Edit(OBJTYPE_LINEDEF, {2}, "12{Esc}");
    EXPECT_FALSE(ScreenShowsText("- Generalized type...", BLACK, LIGHTGRAY));
    ClearScreen();
    Edit(OBJTYPE_SECTOR, {1}, "6{Esc}");
    EXPECT_FALSE(ScreenShowsText("- Boom flags...", BLACK, LIGHTGRAY));
}

TEST_F(PortTargetEditor, OpenedOnAGeneralizedTypeTheBuilderStartsFromItsFields)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    // The parts add up as 0x3C00 for a door, 7 for the trigger, 2 << 3 = 0x10 for the speed, 0x80
    // for monsters and 1 << 8 = 0x100 for the delay, which makes 0x3D97. The category is not asked
    // for, because the type already tells it.
    LineDefs[2].type = 0x3D97;  // DR, fast, open-wait-close, monsters, 150 tics
    ClearScreen();
    Edit(OBJTYPE_LINEDEF, {2}, "12J{Esc}");
    ExpectMenuOnScreen({OBJTYPE_LINEDEF, {2}, "", 126, 322, "Generalized type 15767 (0x3D97)",
                        DoorBuilderLines("DR door use, repeatable", "Fast", "Open, wait, close", "Yes",
                                         "4 s (150 tics)")},
                       "0x3D97");
}

// Keys through the builders and the type they store in every listed object.
struct BuildCase {
    // The value before the edit is given to both listed objects. A case that is left with Esc must
    // name the same number for before and after, as the expected level is filled from the second
    // one.
    GameTarget target;
    int16_t mode;
    std::string keys;
    int16_t start;   // linedef 2's type or sector 1's special before
    int16_t stored;  // after; `start` when nothing is stored
};

TEST_F(PortTargetEditor, TheBuildersStoreTheTypeOnlyFromTheirLastLine)
{
    // The keys are written in pairs of a field and a value, joined by the compiler into one
    // string. In the first row 3 picks the door, "24" the fourth trigger, "33" the third speed and
    // 7 uses the type: 0x3C00 + 3 + 0x10 = 0x3C13. The number of the last key differs because the
    // categories have different numbers of fields.
    const BuildCase cases[] = {
        // Door, SR, fast, then used.
        {TARGET_BOOM, OBJTYPE_LINEDEF, "12J3" "24" "33" "7", 1, 0x3C00 | 3 | 2 << 3},
        // Floor: WR, normal, monsters, down, lowest nb floor: the worked example.
        {TARGET_BOOM, OBJTYPE_LINEDEF, "12J1" "22" "32" "42" "51" "62" "9", 0, 0x60A9},
        // Locked door S1 fast, red skull.
        {TARGET_MBF, OBJTYPE_LINEDEF, "12J4" "23" "33" "55" "7", 0, 0x3912},
        // Crusher SR turbo silent.
        {TARGET_MBF21, OBJTYPE_LINEDEF, "12J7" "24" "34" "52" "6", 0, 0x2FDB},
        // Stairs: step 16, up, ignore texture.
        {TARGET_BOOM, OBJTYPE_LINEDEF, "12J6" "53" "62" "72" "8", 0, 0x3000 | 2 << 6 | 0x100 | 0x200},
        // Lift: delay 3 s, perpetual.
        {TARGET_BOOM, OBJTYPE_LINEDEF, "12J5" "52" "64" "7", 0, 0x3400 | 1 << 6 | 3 << 8},
        // Ceiling: change copy flat and type, model numeric, crush.
        {TARGET_BOOM, OBJTYPE_LINEDEF, "12J2" "74" "42" "82" "9", 0, 0x4000 | 3 << 10 | 0x20 | 0x1000},
        // A new category keeps trigger and speed and clears the rest.
        {TARGET_BOOM, OBJTYPE_LINEDEF, "12J" "11" "9", 0x3D97, 0x6000 | 7 | 2 << 3},
        // Used at once on a generalized type: unchanged, but stored.
        {TARGET_BOOM, OBJTYPE_LINEDEF, "12J7", 0x3D97, 0x3D97},
        // Esc anywhere stores nothing; Esc in a value menu goes back to the builder.
        {TARGET_BOOM, OBJTYPE_LINEDEF, "12J{Esc}", 1, 1},
        {TARGET_BOOM, OBJTYPE_LINEDEF, "12J324{Esc}", 1, 1},
        {TARGET_BOOM, OBJTYPE_LINEDEF, "12J32{Esc}7", 1, 0x3C00},
        {TARGET_BOOM, OBJTYPE_LINEDEF, "12J1{Esc}7", 0x3D97, 0x3D97},
        // Sectors: the parts of 193 kept, friction added.
        {TARGET_BOOM, OBJTYPE_SECTOR, "6I46", 193, 193 + 256},
        {TARGET_BOOM, OBJTYPE_SECTOR, "6I1B" "22" "5" "6", 0, 17 + 32 + 512},
        {TARGET_MBF, OBJTYPE_SECTOR, "6I33" "6", 0, 0},
        // The Doom damage types start as their parts.
        {TARGET_BOOM, OBJTYPE_SECTOR, "6I6", 7, 32},
        {TARGET_BOOM, OBJTYPE_SECTOR, "6I6", 5, 64},
        {TARGET_BOOM, OBJTYPE_SECTOR, "6I6", 16, 96},
        {TARGET_BOOM, OBJTYPE_SECTOR, "6I6", 9, 128},
        {TARGET_BOOM, OBJTYPE_SECTOR, "6I6", 12, 12},
        {TARGET_MBF21, OBJTYPE_SECTOR, "6I67" "8", 8, 8 + 4096 + 8192},
        {TARGET_BOOM, OBJTYPE_SECTOR, "6I3{Esc}", 0, 0},
        // A typed value may use every bit with a port target.
        {TARGET_BOOM, OBJTYPE_SECTOR, "6G449{Enter}", 0, 449},
        {TARGET_MBF21, OBJTYPE_SECTOR, "6G12416{Enter}", 0, 12416},
        {TARGET_BOOM, OBJTYPE_SECTOR, "6I1{Esc}{Esc}", 0, 0},
    };
    for (const BuildCase& c : cases) {
        BuildPropertyLevel();
        Target = c.target;
        ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SECTOR, 0);
        // The references point into the arrays and hold good just for this moment. They are not
        // used after Edit, which may swap or move the arrays; the result is read from a new copy
        // instead.
        int16_t& field0 = c.mode == OBJTYPE_LINEDEF ? LineDefs[0].type : Sectors[0].special;
        int16_t& field1 = c.mode == OBJTYPE_LINEDEF ? LineDefs[2].type : Sectors[1].special;
        field0 = field1 = c.start;
        const std::vector<int16_t> objects = c.mode == OBJTYPE_LINEDEF ? std::vector<int16_t>{2, 0}
                                                                        : std::vector<int16_t>{1, 0};
        LevelCopy expected = CopyLevel();
        // The keys themselves tell whether something is stored: a case ending in Esc was given up.
        // An Esc in the middle only closes a value menu, and the 7 after it still uses the type.
        const bool stores = !c.keys.ends_with("{Esc}");
        if (c.mode == OBJTYPE_LINEDEF)
            expected.linedefs[0].type = expected.linedefs[2].type = c.stored;
        else
            expected.sectors[0].special = expected.sectors[1].special = c.stored;
        // Using a type counts as a change even when it equals the old one, as in the row that
        // starts from 0x3D97 and picks the last line at once.
        expected.changes = stores ? 1 : 0;
        Edit(c.mode, objects, c.keys);
        const LevelCopy after = CopyLevel();
        EXPECT_TRUE(after == expected) << c.keys << " from " << c.start << "\ngot:\n"
                                       << Describe(after) << "expected:\n"
                                       << Describe(expected);
        // A key left over would mean that the menus closed earlier than the row supposes, even if
        // the stored type happened to be right.
        EXPECT_EQ(ScriptEventsLeft(), 0) << c.keys;
    }
}

}  // namespace
