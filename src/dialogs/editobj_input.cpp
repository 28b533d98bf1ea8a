// The property editor's list menus (thing types, linedef types, the flag lines)
// and its number dialogs: an object number, a cross-reference, two vertex
// numbers and two bounded values.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "editobj.h"
#include "gfx.h"
#include "keys.h"
#include "levels.h"
#include "memory.h"
#include "menus.h"
#include "mouse.h"
#include "names.h"
#include "things.h"

// Asks the user for types and numbers and gives back either the answer or a sign that there was
// none. The list menus turn type numbers into text lines, run a menu over them and map the chosen
// line back to its type. The number dialogs draw a box with prompts, then leave the keys to
// InputInteger until an ending key arrives. One-value dialogs return the number itself, so callers
// test it with NumberCancelled before storing it; two-value dialogs return a flag and write
// through their pointers only on acceptance. The flag lines live in one static buffer that
// outlasts the call.
static constexpr int16_t MaxListTypes = 30;
static constexpr uint32_t ThingLineSize = 60;
static constexpr uint32_t TypeLineSize = 80;
static constexpr int16_t FlagLineSize = 50;
static constexpr int16_t NumFlagLines = 9;
static constexpr int16_t NumPortFlagLines = static_cast<int16_t>(std::size(LineDefPortFlags));
static constexpr int16_t CancelValue = -32767;

// One line per flag bit, so that the lines of a menu are alive together: the
// game's nine, then the ports' flags.
static char ldstr[NumFlagLines + NumPortFlagLines][FlagLineSize];

// For minimums such as 0, -1 or -255 the first test already catches CancelValue, as -32767 lies
// below them. The second test decides when minv is itself -32767 or lower.
Bool NumberCancelled(int16_t value, int16_t minv)
{
    return value < minv || value == CancelValue;
}

void RefuseEdit(const char* message)
{
    Beep();
    Notify(-1, -1, message, nullptr);
}

// ---------------------------------------------------------------------------
// List menus.

// Type numbers up to the first negative one, at most MaxListTypes.
static int16_t CollectTypes(va_list args, int16_t types[])
{
    int16_t num = 0;
    // The count bounds the loop as well as the terminator, so the caller's array of MaxListTypes
    // entries cannot overflow; arguments after the thirtieth are not read.
    while (num < MaxListTypes) {
        // Small integers are promoted to int when passed through an ellipsis, so they must be
        // fetched as int and narrowed afterwards.
        int type = va_arg(args, int);
        if (type < 0)
            break;
        types[num++] = static_cast<int16_t>(type);
    }
    return num;
}

// Runs a numbered menu over lines from GetMemory, frees them, and gives the
// type of the chosen line or -1.
static int16_t ChooseType(int16_t x0, int16_t y0, const char* menutitle, int16_t num, const int16_t types[],
                          char* lines[])
{
    int16_t choice = DisplayMenuArray(x0, y0, menutitle, num, nullptr, lines, nullptr);
    // The lines are needed until the menu has returned, and are freed whether or not something was
    // chosen.
    for (int16_t i = 0; i < num; i++)
        FreeMemory(lines[i]);
    // Menu lines count from 1, so choice 2 gives types[1]; zero or less means no choice.
    return choice > 0 ? types[choice - 1] : static_cast<int16_t>(-1);
}

// The arguments after the title must be ints ending with a negative one. Types the target lacks
// are dropped before the lines are made, and the choice is looked up in the filtered list: from 1,
// 2, 3 without 2, the second line gives 3.
int16_t DisplayThingsMenu(int16_t x0, int16_t y0, const char* menutitle, ...)
{
    int16_t listed[MaxListTypes];
    va_list args;
    va_start(args, menutitle);
    const int16_t numlisted = CollectTypes(args, listed);
    va_end(args);
    int16_t types[MaxListTypes];
    int16_t num = 0;
    for (int16_t i = 0; i < numlisted; i++)
        if (IsTargetThingType(listed[i]))
            types[num++] = listed[i];
    char* lines[MaxListTypes];
    for (int16_t i = 0; i < num; i++) {
        lines[i] = static_cast<char*>(GetMemory(ThingLineSize));
        std::snprintf(lines[i], ThingLineSize, "%s", GetThingName(types[i]));
    }
    return ChooseType(x0, y0, menutitle, num, types, lines);
}

int16_t DisplayLineDefTypeMenu(int16_t x0, int16_t y0, const char* menutitle, ...)
{
    int16_t types[MaxListTypes];
    va_list args;
    va_start(args, menutitle);
    int16_t num = CollectTypes(args, types);
    va_end(args);
    return DisplayLineDefTypeList(x0, y0, menutitle, num, types);
}

int16_t DisplayLineDefTypeList(int16_t x0, int16_t y0, const char* menutitle, int16_t num, const int16_t types[])
{
    // Other code calls this with a count of its own, so the count is checked against the slots of
    // `lines` before any slot is filled.
    if (num > MaxListTypes)
        ProgError("BUG: DisplayLineDefTypeList called with %d types", num);
    // The longest name sets the column of the numbers, so all names are measured before the first
    // line is written.
    int namewidth = 0;
    for (int16_t i = 0; i < num; i++) {
        int len = static_cast<int>(std::strlen(GetLineDefTypeLongName(types[i])));
        if (len > namewidth)
            namewidth = len;
    }
    char* lines[MaxListTypes];
    for (int16_t i = 0; i < num; i++) {
        lines[i] = static_cast<char*>(GetMemory(TypeLineSize));
        // With a longest name of 10 characters the field is 11 wide, so a 6-character name gets 5
        // spaces and the brackets line up. Type 26 shows as "[ 26]".
        std::snprintf(lines[i], TypeLineSize, "%-*s[%3d]", namewidth + 1, GetLineDefTypeLongName(types[i]),
                      types[i]);
    }
    return ChooseType(x0, y0, menutitle, num, types, lines);
}

// Flags count from 1 here: 1 gives bit 1, 3 gives bit 4 and 9 gives bit 256. The text stays valid
// until the same flag is asked for again. LineDefs is read without an ObjectsNeeded call, so the
// caller must bring the linedefs into memory first, as ChangeLineDefsFlags does.
const char* GetTaggedLineDefFlag(int16_t linedefnum, int16_t flagndx)
{
    if (flagndx < 1 || flagndx > NumFlagLines)
        ProgError("BUG: GetTaggedLineDefFlag called with flag %d", flagndx);
    const auto bit = static_cast<int16_t>(1 << (flagndx - 1));
    const char* mark = (LineDefs[linedefnum].flags & bit) != 0 ? "\004 " : "  ";
    std::snprintf(ldstr[flagndx - 1], FlagLineSize, "%s%s", mark, GetLineDefFlagsLongName(bit));
    return ldstr[flagndx - 1];
}

// Unlike the game's flags, these count from 0. Their lines come after the nine others in the
// buffer, so portndx 0 uses slot 9 and both kinds can stand in one menu.
const char* GetTaggedLineDefPortFlag(int16_t linedefnum, int16_t portndx)
{
    if (portndx < 0 || portndx >= NumPortFlagLines)
        ProgError("BUG: GetTaggedLineDefPortFlag called with flag %d", portndx);
    const PortFlagInfo& flag = LineDefPortFlags[portndx];
    const char* mark = (LineDefs[linedefnum].flags & flag.bit) != 0 ? "\004 " : "  ";
    char* line = ldstr[NumFlagLines + portndx];
    std::snprintf(line, FlagLineSize, "%s%s", mark, flag.name);
    return line;
}

// ---------------------------------------------------------------------------
// Number dialogs.

static int16_t TextLength(const char* text)
{
    return static_cast<int16_t>(std::strlen(text));
}

// A dialog box of w by h pixels at (x0, y0), centred on an axis whose
// coordinate is negative; the prompt in white on its first line.
static void OpenDialog(int16_t* x0, int16_t* y0, int16_t w, int16_t h, const char* prompt)
{
    // The centred position is written back through the pointers, because callers place their
    // fields and further text relative to it. With ScrMaxX 639 and a width of 345, x0 becomes 147.
    if (*x0 < 0)
        *x0 = static_cast<int16_t>((ScrMaxX - w) / 2);
    if (*y0 < 0)
        *y0 = static_cast<int16_t>((ScrMaxY - h) / 2);
    DrawScreenBox3D(*x0, *y0, static_cast<int16_t>(*x0 + w), static_cast<int16_t>(*y0 + h));
    // White stays the current colour on return; callers that draw a second prompt line rely on it.
    SetColor(WHITE);
    DrawScreenText(static_cast<int16_t>(*x0 + 10), static_cast<int16_t>(*y0 + 8), "%s", prompt);
}

// The number field edited again, with a beep, until Enter or Esc ends it.
static int16_t EditNumberField(int16_t x, int16_t y, int16_t minv, int16_t maxv, int16_t initial)
{
    int16_t val = initial;
    uint16_t key = InputInteger(x, y, &val, minv, maxv);
    // Only the low byte holds the character, hence the mask. Enter and Esc leave by the same
    // return, so a caller can tell them apart only by the value left in val.
    while ((key & 0xFF) != CHAR_ENTER && (key & 0xFF) != CHAR_ESC) {
        Beep();
        key = InputInteger(x, y, &val, minv, maxv);
    }
    return val;
}

int16_t InputObjectNumber(int16_t x0, int16_t y0, int16_t objtype, int16_t curobj)
{
    const int16_t maxnum = GetMaxObjectNum(objtype);
    char prompt[80];
    std::snprintf(prompt, sizeof prompt, "Enter a %s number between 0 and %d:", GetObjectTypeName(objtype), maxnum);
    HidePointerIfUsed();
    OpenDialog(&x0, &y0, static_cast<int16_t>(TextLength(prompt) * 8 + 25), 55, prompt);
    int16_t val = EditNumberField(static_cast<int16_t>(x0 + 10), static_cast<int16_t>(y0 + 28), 0, maxnum, curobj);
    ShowPointerIfUsed();
    return val;
}

int16_t InputObjectXRef(int16_t x0, int16_t y0, int16_t objtype, Bool allownone, int16_t curobj)
{
    const int16_t maxnum = GetMaxObjectNum(objtype);
    char prompt[80];
    std::snprintf(prompt, sizeof prompt, "Enter a %s number between 0 and %d%c", GetObjectTypeName(objtype), maxnum,
                  allownone ? ',' : ':');
    // The longer warning line has 40 characters, so a shorter prompt must not make the box
    // narrower than 40 * 8 + 25 = 345 pixels.
    int16_t len = TextLength(prompt) > 40 ? TextLength(prompt) : static_cast<int16_t>(40);
    // The same offset moves the field from 28 to 38 and the warning from 50 to 60, and makes the
    // box 85 high instead of 75.
    const int16_t below = allownone ? 10 : 0;  // room for the "or -1" line
    HidePointerIfUsed();
    OpenDialog(&x0, &y0, static_cast<int16_t>(len * 8 + 25), static_cast<int16_t>(75 + below), prompt);
    if (allownone)
        DrawScreenText(static_cast<int16_t>(x0 + 10), static_cast<int16_t>(y0 + 18), "or -1 for none:");
    SetColor(RED);
    DrawScreenText(static_cast<int16_t>(x0 + 10), static_cast<int16_t>(y0 + 50 + below),
                   "Warning: modifying the cross-references");
    DrawScreenText(static_cast<int16_t>(x0 + 10), static_cast<int16_t>(y0 + 60 + below),
                   "between some objects may crash the game.");
    // Here -1 is a real answer, so the caller must give NumberCancelled the same minimum of -1, or
    // "none" would be taken for a cancel.
    const int16_t minnum = allownone ? -1 : 0;
    int16_t val = EditNumberField(static_cast<int16_t>(x0 + 10), static_cast<int16_t>(y0 + 28 + below), minnum,
                                  maxnum, curobj);
    ShowPointerIfUsed();
    return val;
}

namespace {

// The two-value dialogs while they run: the value boxes' top row, the ranges and
// the values being edited.
struct TwoValues {
    int16_t x0;
    int16_t fieldy;
    // Index 0 is the left field and index 1 the right one, in these arrays and in `active`.
    int16_t minv[2], maxv[2];
    int16_t val[2];
};

}  // namespace

// The offsets 10 and 180 are also used by the callers for their captions, so they must change
// together.
static int16_t FieldLeft(const TwoValues& d, int16_t field)
{
    return static_cast<int16_t>(field == 0 ? d.x0 + 10 : d.x0 + 180);
}

static Bool InRange(const TwoValues& d, int16_t field)
{
    return d.val[field] >= d.minv[field] && d.val[field] <= d.maxv[field];
}

static void DrawValueBox(const TwoValues& d, int16_t field)
{
    const int16_t left = FieldLeft(d, field);
    DrawScreenBox3D(left, d.fieldy, static_cast<int16_t>(left + 61), static_cast<int16_t>(d.fieldy + 13));
    // A value outside its range is shown in dark gray: 150 in a range of 0 to 99, for example.
    SetColor(InRange(d, field) ? BLACK : DARKGRAY);
    DrawScreenText(static_cast<int16_t>(left + 4), static_cast<int16_t>(d.fieldy + 3), "%d", d.val[field]);
}

static Bool IsSwitchKey(uint16_t key)
{
    return key == KEY_LEFT || key == KEY_RIGHT || (key & 0xFF) == CHAR_TAB || key == KEY_SHIFT_TAB;
}

// The shared key loop: 1 when Enter in the second field finds both values in
// range, 0 on Esc.
static Bool EditTwoValues(TwoValues* d)
{
    int16_t active = 0;
    for (;;) {
        // Both boxes are redrawn in every round, so a field just left shows its new value and
        // colour.
        DrawValueBox(*d, 0);
        DrawValueBox(*d, 1);
        uint16_t key =
            InputInteger(FieldLeft(*d, active), d->fieldy, &d->val[active], d->minv[active], d->maxv[active]);
        // Leaving a field does not need a valid value. The ranges count only at Enter in the
        // second field; if either value is outside, the last branch beeps and editing goes on.
        if (IsSwitchKey(key))
            active = static_cast<int16_t>(1 - active);
        else if ((key & 0xFF) == CHAR_ESC)
            return 0;
        else if ((key & 0xFF) == CHAR_ENTER && active == 0)
            active = 1;
        else if ((key & 0xFF) == CHAR_ENTER && InRange(*d, 0) && InRange(*d, 1))
            return 1;
        else
            Beep();
    }
}

// Runs the key loop; the values are stored only when they were accepted.
static Bool AcceptTwoValues(TwoValues* d, int16_t* v1, int16_t* v2)
{
    // The caller's variables also supply the starting values, so they must be set before the call.
    d->val[0] = *v1;
    d->val[1] = *v2;
    Bool accepted = EditTwoValues(d);
    if (accepted) {
        *v1 = d->val[0];
        *v2 = d->val[1];
    }
    // Matches the HidePointerIfUsed that each calling dialog makes before it draws its box.
    ShowPointerIfUsed();
    return accepted;
}

Bool Input2VertexNumbers(int16_t x0, int16_t y0, const char* prompt1, int16_t* v1, int16_t* v2)
{
    const auto maxnum = static_cast<int16_t>(NumVertexes - 1);
    char prompt2[80];
    std::snprintf(prompt2, sizeof prompt2, "Enter two numbers between 0 and %d:", maxnum);
    // Both prompts stand in the same box, so the longer one sets the width.
    int16_t len = TextLength(prompt1) > TextLength(prompt2) ? TextLength(prompt1) : TextLength(prompt2);
    HidePointerIfUsed();
    OpenDialog(&x0, &y0, static_cast<int16_t>(len * 8 + 25), 75, prompt1);
    DrawScreenText(static_cast<int16_t>(x0 + 10), static_cast<int16_t>(y0 + 18), "%s", prompt2);
    SetColor(BLACK);
    DrawScreenText(static_cast<int16_t>(x0 + 10), static_cast<int16_t>(y0 + 36), "From this Vertex");
    DrawScreenText(static_cast<int16_t>(x0 + 180), static_cast<int16_t>(y0 + 36), "To this Vertex");
    TwoValues d = {x0, static_cast<int16_t>(y0 + 48), {0, 0}, {maxnum, maxnum}, {0, 0}};
    return AcceptTwoValues(&d, v1, v2);
}

Bool Input2Numbers(int16_t x0, int16_t y0, const char* name1, const char* name2, int16_t v1max, int16_t v2max,
                   int16_t* v1, int16_t* v2)
{
    return Input2NumbersFrom(x0, y0, name1, name2, 0, v1max, 0, v2max, v1, v2);
}

Bool Input2NumbersFrom(int16_t x0, int16_t y0, const char* name1, const char* name2, int16_t v1min, int16_t v1max,
                       int16_t v2min, int16_t v2max, int16_t* v1, int16_t* v2)
{
    char prompt[80];
    std::snprintf(prompt, sizeof prompt, "Give the %s and %s for the object:", name1, name2);
    HidePointerIfUsed();
    OpenDialog(&x0, &y0, static_cast<int16_t>(TextLength(prompt) * 8 + 25), 75, prompt);
    SetColor(BLACK);
    DrawScreenText(static_cast<int16_t>(x0 + 10), static_cast<int16_t>(y0 + 26), "%s", name1);
    DrawScreenText(static_cast<int16_t>(x0 + 180), static_cast<int16_t>(y0 + 26), "%s", name2);
    DrawScreenText(static_cast<int16_t>(x0 + 10), static_cast<int16_t>(y0 + 58), "(%d-%d)", v1min, v1max);
    DrawScreenText(static_cast<int16_t>(x0 + 180), static_cast<int16_t>(y0 + 58), "(%d-%d)", v2min, v2max);
    // The initializer is grouped by bound, not by value: both minimums, then both maximums. The
    // zeros in val are replaced by AcceptTwoValues.
    TwoValues d = {x0, static_cast<int16_t>(y0 + 38), {v1min, v2min}, {v1max, v2max}, {0, 0}};
    return AcceptTwoValues(&d, v1, v2);
}
