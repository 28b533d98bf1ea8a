// Find and change: the fields of each edit mode, matching a number or a texture
// name with wildcards, selecting every match, changing them all, and going on to
// the next match of the last find.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "edit.h"
#include "gfx.h"
#include "levels.h"
#include "memory.h"
#include "menus.h"
#include "objects.h"
#include "swapmem.h"
#include "textures.h"

// Builds a query from the user's choices, scans the arrays of one object kind with it, and writes
// a new value into what was found. FindAndChange drives this: AskQuery fills a FindQuery from the
// field tables, FindObjects lists the matches, and ChangeAll asks for the new value and passes it
// to ChangeFoundObjects. The query stays in LastFind, from which RepeatLastFind steps on through
// NextMatch. Matches, NumberOf and ChangeObject index the level's arrays directly, so
// DeclareArrays has to run before them.
static constexpr int16_t NameLength = 8;
static constexpr int16_t NumberCancel = -32767;  // the number dialog's Esc

enum class FieldKind { Number, WallName, FlatName };

struct FieldInfo {
    FindField field;
    const char* label;
    FieldKind kind;
    // Inclusive limits for the number dialogs, used both for the value to find and for the value
    // to change to. Name fields leave them at 0, since their choosers take no range.
    int16_t minv, maxv;
};

static constexpr FieldInfo ThingFields[] = {
    {FIND_THING_TYPE, "Type", FieldKind::Number, 0, 32767},
    {FIND_THING_ANGLE, "Angle", FieldKind::Number, 0, 359},
    {FIND_THING_FLAGS, "Flags", FieldKind::Number, 0, 32767},
};
static constexpr FieldInfo LineDefFields[] = {
    {FIND_LINEDEF_TYPE, "Type", FieldKind::Number, 0, 32767},
    {FIND_LINEDEF_TAG, "Tag", FieldKind::Number, 0, 32767},
    {FIND_LINEDEF_FLAGS, "Flags", FieldKind::Number, 0, 32767},
    {FIND_LINEDEF_TEXTURE, "Any texture of either SideDef", FieldKind::WallName, 0, 0},
};
static constexpr FieldInfo VertexFields[] = {
    {FIND_VERTEX_X, "X position", FieldKind::Number, -32767, 32767},
    {FIND_VERTEX_Y, "Y position", FieldKind::Number, -32767, 32767},
};
static constexpr FieldInfo SectorFields[] = {
    {FIND_SECTOR_FLOORH, "Floor height", FieldKind::Number, -32767, 32767},
    {FIND_SECTOR_CEILH, "Ceiling height", FieldKind::Number, -32767, 32767},
    {FIND_SECTOR_FLOORT, "Floor texture", FieldKind::FlatName, 0, 0},
    {FIND_SECTOR_CEILT, "Ceiling texture", FieldKind::FlatName, 0, 0},
    {FIND_SECTOR_LIGHT, "Light level", FieldKind::Number, 0, 255},
    {FIND_SECTOR_TYPE, "Type", FieldKind::Number, 0, 32767},
    {FIND_SECTOR_TAG, "Tag", FieldKind::Number, 0, 32767},
};

struct FieldTable {
    const FieldInfo* fields;
    int16_t count;
};

// The counts are written by hand and must equal the table lengths: a row added to a table is not
// offered or found until its count is raised here. AskField also has room for only eight labels.
static FieldTable FieldsOfMode(int16_t mode)
{
    switch (mode) {
    case OBJTYPE_THING:
        return {ThingFields, 3};
    case OBJTYPE_LINEDEF:
        return {LineDefFields, 4};
    case OBJTYPE_VERTEX:
        return {VertexFields, 2};
    case OBJTYPE_SECTOR:
        return {SectorFields, 7};
    default:
        return {nullptr, 0};
    }
}

// Searches the tables of all four modes, since a field alone does not tell its mode. ChangeAll
// uses the result without a null check, so each field that reaches it must stand in one of the
// tables; AskQuery takes its fields from there.
static const FieldInfo* InfoOf(FindField field)
{
    static constexpr int16_t Modes[] = {OBJTYPE_THING, OBJTYPE_LINEDEF, OBJTYPE_VERTEX, OBJTYPE_SECTOR};
    for (int16_t mode : Modes) {
        const FieldTable table = FieldsOfMode(mode);
        for (int16_t i = 0; i < table.count; i++)
            if (table.fields[i].field == field)
                return &table.fields[i];
    }
    return nullptr;
}

// The last find, for Repeat last find.
static FindQuery LastFind;
// LastFind means something only while this is set. ResetLastFind clears both together.
static Bool HaveLastFind = 0;

// ---------------------------------------------------------------------------
// Matching.

static char Upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Glob matching of the terminated, upper-case name against the pattern.
static Bool Glob(const char* pattern, const char* name)
{
    for (; *pattern != '\0'; pattern++, name++) {
        if (*pattern == '*') {
            // The star first tries to match nothing, then one character more each time, down to
            // the empty rest of the name. For "A*1" against "AB1", the rest "B1" fails against
            // "1", then the rest "1" matches. This loop leaves only by a return, so the test below
            // it never sees a star.
            for (const char* rest = name;; rest++) {
                if (Glob(pattern + 1, rest))
                    return 1;
                if (*rest == '\0')
                    return 0;
            }
        }
        // A question mark needs a character to stand for, so it fails at the end of the name. Only
        // the pattern is raised to upper case here, because the caller has already done so for the
        // name.
        if (*name == '\0' || (*pattern != '?' && Upper(*pattern) != *name))
            return 0;
    }
    // Both must end together: without a final star, "AB" does not match "ABC". An empty pattern
    // matches only an empty name.
    return *name == '\0';
}

Bool MatchesNamePattern(const char* pattern, const char field[8])
{
    // A name of eight characters fills its field without a terminator, so it is copied into nine
    // bytes before Glob reads up to the end mark.
    char name[NameLength + 1];
    int16_t n = 0;
    for (; n < NameLength && field[n] != '\0'; n++)
        name[n] = Upper(field[n]);
    name[n] = '\0';
    return Glob(pattern, name);
}

static Bool SideMatches(int16_t sd, const char* pattern)
{
    // A linedef may lack a side, and its sidedef number is then outside the array. Such a side
    // counts as no match.
    if (sd < 0 || sd >= NumSideDefs)
        return 0;
    const SideDef& side = SideDefs[sd];
    return MatchesNamePattern(pattern, side.tex1) || MatchesNamePattern(pattern, side.tex2) ||
           MatchesNamePattern(pattern, side.tex3);
}

// The number field's value; the arrays of the mode are in memory.
static int16_t NumberOf(FindField field, int16_t n)
{
    switch (field) {
    case FIND_THING_TYPE: return Things[n].type;
    case FIND_THING_ANGLE: return Things[n].angle;
    case FIND_THING_FLAGS: return Things[n].when;
    case FIND_LINEDEF_TYPE: return LineDefs[n].type;
    case FIND_LINEDEF_TAG: return LineDefs[n].tag;
    case FIND_LINEDEF_FLAGS: return LineDefs[n].flags;
    case FIND_VERTEX_X: return Vertexes[n].x;
    case FIND_VERTEX_Y: return Vertexes[n].y;
    case FIND_SECTOR_FLOORH: return Sectors[n].floorh;
    case FIND_SECTOR_CEILH: return Sectors[n].ceilh;
    case FIND_SECTOR_LIGHT: return Sectors[n].light;
    case FIND_SECTOR_TYPE: return Sectors[n].special;
    case FIND_SECTOR_TAG: return Sectors[n].tag;
    default: return 0;
    }
}

static void DeclareArrays(int16_t mode)
{
    // Linedefs bring their sidedefs along because the texture field is read and changed there. The
    // closing 0 ends the list of kinds.
    if (mode == OBJTYPE_LINEDEF)
        ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, 0);
    else
        ObjectsNeeded(mode, 0);
}

// As ObjectMatches, with the arrays already declared.
static Bool Matches(const FindQuery* q, int16_t n)
{
    switch (q->field) {
    case FIND_LINEDEF_TEXTURE:
        // One matching texture among the six of both sides is enough to find the linedef.
        return SideMatches(LineDefs[n].sidedef1, q->pattern) || SideMatches(LineDefs[n].sidedef2, q->pattern);
    case FIND_SECTOR_FLOORT:
        return MatchesNamePattern(q->pattern, Sectors[n].floort);
    case FIND_SECTOR_CEILT:
        return MatchesNamePattern(q->pattern, Sectors[n].ceilt);
    default:
        return NumberOf(q->field, n) == q->value;
    }
}

Bool ObjectMatches(const FindQuery* q, int16_t objnum)
{
    DeclareArrays(q->mode);
    return Matches(q, objnum);
}

// The arrays are declared once for the whole scan, which is why it calls Matches and not
// ObjectMatches. The result is null when nothing matches; otherwise the caller owns the list and
// must release it or pass it on.
SelPtr FindObjects(const FindQuery* q)
{
    SelPtr found = nullptr;
    DeclareArrays(q->mode);
    for (int16_t n = GetMaxObjectNum(q->mode); n >= 0; n--)
        if (Matches(q, n))
            SelectObject(&found, n);
    return found;
}

int16_t NextMatch(const FindQuery* q, int16_t after)
{
    const int32_t count = GetMaxObjectNum(q->mode) + 1;
    DeclareArrays(q->mode);
    for (int32_t i = 1; i <= count; i++) {
        // The search wraps round and tries `after` itself last, so a sole match is found again.
        // With 5 objects and `after` 3, the order is 4, 0, 1, 2, 3; with `after` -1 it is 0 to 4.
        // With no objects the loop does not run, so there is no division by zero.
        const auto n = static_cast<int16_t>((after + i) % count);
        if (n >= 0 && Matches(q, n))
            return n;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Changing.

static void ChangeSide(int16_t sd, const char* pattern, const char* name)
{
    if (sd < 0 || sd >= NumSideDefs)
        return;
    SideDef& side = SideDefs[sd];
    // Each texture is tested again on its own, because the linedef was found if any of its
    // textures matched. With the pattern "BRICK*", a side holding "BRICK1" and "STONE" has only
    // the first replaced.
    for (char* field : {side.tex1, side.tex2, side.tex3})
        if (MatchesNamePattern(pattern, field))
            StoreTextureName(field, name);
}

static void ChangeNumber(FindField field, int16_t n, int16_t value)
{
    switch (field) {
    case FIND_THING_TYPE: Things[n].type = value; break;
    case FIND_THING_ANGLE: Things[n].angle = value; break;
    case FIND_THING_FLAGS: Things[n].when = value; break;
    case FIND_LINEDEF_TYPE: LineDefs[n].type = value; break;
    case FIND_LINEDEF_TAG: LineDefs[n].tag = value; break;
    case FIND_LINEDEF_FLAGS: LineDefs[n].flags = value; break;
    // A moved vertex may land beyond the known extent of the map, so the bounds are widened with
    // its new place, taking the coordinate that did not change from the vertex.
    case FIND_VERTEX_X: Vertexes[n].x = value; WidenMapBounds(value, Vertexes[n].y); break;
    case FIND_VERTEX_Y: Vertexes[n].y = value; WidenMapBounds(Vertexes[n].x, value); break;
    case FIND_SECTOR_FLOORH: Sectors[n].floorh = value; break;
    case FIND_SECTOR_CEILH: Sectors[n].ceilh = value; break;
    case FIND_SECTOR_LIGHT: Sectors[n].light = value; break;
    case FIND_SECTOR_TYPE: Sectors[n].special = value; break;
    case FIND_SECTOR_TAG: Sectors[n].tag = value; break;
    default: break;
    }
}

static void ChangeObject(const FindQuery* q, int16_t n, int16_t value, const char* name)
{
    switch (q->field) {
    case FIND_LINEDEF_TEXTURE:
        ChangeSide(LineDefs[n].sidedef1, q->pattern, name);
        ChangeSide(LineDefs[n].sidedef2, q->pattern, name);
        break;
    case FIND_SECTOR_FLOORT:
        StoreTextureName(Sectors[n].floort, name);
        break;
    case FIND_SECTOR_CEILT:
        StoreTextureName(Sectors[n].ceilt, name);
        break;
    default:
        ChangeNumber(q->field, n, value);
        break;
    }
}

// Number fields use only `value` and name fields only `name`, so the other may be 0 or null. The
// list is read but not released. An empty list returns before the change flags are set.
void ChangeFoundObjects(const FindQuery* q, SelPtr found, int16_t value, const char* name)
{
    if (found == nullptr)
        return;
    // Declared again even after a find, because LineDefShrunkByTheChange asks for a different set
    // of arrays in between.
    DeclareArrays(q->mode);
    for (SelPtr cur = found; cur != nullptr; cur = cur->next)
        ChangeObject(q, cur->objnum, value, name);
    MadeChanges = 1;
    if (q->mode == OBJTYPE_VERTEX)
        MadeMapChanges = 1;
}

// ---------------------------------------------------------------------------
// The dialogs.

// The field the user picks from the mode's menu; null when cancelled.
static const FieldInfo* AskField(int16_t mode)
{
    const FieldTable table = FieldsOfMode(mode);
    const char* labels[8];
    for (int16_t i = 0; i < table.count; i++)
        labels[i] = table.fields[i].label;
    const int16_t choice = DisplayMenuArray(-1, -1, "Find which field?", table.count, nullptr, labels, nullptr);
    // Menu choices count from 1, so choice 1 is row 0 of the table; 0 or less means cancelled.
    return choice > 0 ? &table.fields[choice - 1] : nullptr;
}

// The field's text in the current object, as the chooser's start name.
static void CurrentName(const FieldInfo* info, int16_t curobj, char name[NameLength + 1])
{
    // Stays empty when there is no current object or when the linedef has no first side. For a
    // linedef, the third texture of its first side is offered.
    name[0] = '\0';
    if (curobj < 0)
        return;
    DeclareArrays(info->field == FIND_LINEDEF_TEXTURE ? OBJTYPE_LINEDEF : OBJTYPE_SECTOR);
    const char* field = nullptr;
    if (info->field == FIND_SECTOR_FLOORT)
        field = Sectors[curobj].floort;
    else if (info->field == FIND_SECTOR_CEILT)
        field = Sectors[curobj].ceilt;
    else if (LineDefs[curobj].sidedef1 >= 0 && LineDefs[curobj].sidedef1 < NumSideDefs)
        field = SideDefs[LineDefs[curobj].sidedef1].tex3;
    if (field != nullptr)
        std::snprintf(name, NameLength + 1, "%.8s", field);
}

// A name from the field's chooser; empty when cancelled. With `patterns` the
// wildcards are accepted.
static void AskName(const FieldInfo* info, const char* prompt, Bool patterns, char name[NameLength + 1])
{
    if (info->kind == FieldKind::WallName) {
        if (patterns)
            ChooseWallPattern(-1, -1, prompt, NumWTexture, WTexture, name);
        else
            ChooseWallTexture(-1, -1, prompt, NumWTexture, WTexture, name);
    } else {
        if (patterns)
            ChooseFloorPattern(-1, -1, prompt, NumFTexture, FTexture, name);
        else
            ChooseFloorTexture(-1, -1, prompt, NumFTexture, FTexture, name);
    }
}

// The query the user asks for; false when a dialog was cancelled.
static Bool AskQuery(const EditorState* st, FindQuery* q)
{
    const FieldInfo* info = AskField(st->EditMode);
    if (info == nullptr)
        return 0;
    *q = FindQuery{st->EditMode, info->field, 0, {}};
    if (info->kind != FieldKind::Number) {
        CurrentName(info, st->CurObject, q->pattern);
        AskName(info, "Find which name? (* and ? match any)", 1, q->pattern);
        // An empty name is how the chooser reports a cancel, so an empty pattern never becomes a
        // query.
        return q->pattern[0] != '\0';
    }
    int16_t start = 0;
    if (st->CurObject >= 0) {
        DeclareArrays(st->EditMode);
        start = NumberOf(info->field, st->CurObject);
    }
    // The level may hold a value the dialog does not allow: a thing with angle 400 is outside 0 to
    // 359, so the dialog starts at 0.
    if (start < info->minv || start > info->maxv)
        start = info->minv > 0 ? info->minv : 0;
    q->value = InputIntegerValue(-1, -1, info->minv, info->maxv, start);
    return q->value != NumberCancel;
}

static const char* ModeWords(int16_t mode, Bool plural)
{
    switch (mode) {
    case OBJTYPE_THING:
        return plural ? "Things" : "Thing";
    case OBJTYPE_LINEDEF:
        return plural ? "LineDefs" : "LineDef";
    case OBJTYPE_VERTEX:
        return plural ? "Vertices" : "Vertex";
    default:
        return plural ? "Sectors" : "Sector";
    }
}

// The first linedef that has a length now but none once the found vertices
// take `value` as their x (or y); -1 for none, and for other fields.
static int16_t LineDefShrunkByTheChange(const FindQuery* q, SelPtr found, int16_t value)
{
    if (q->field != FIND_VERTEX_X && q->field != FIND_VERTEX_Y)
        return -1;
    // One byte for each vertex marks those that will move, so the linedef loop need not walk the
    // found list for every end.
    auto* moved = static_cast<uint8_t*>(GetFarMemory(static_cast<uint32_t>(NumVertexes)));
    std::memset(moved, 0, static_cast<size_t>(NumVertexes));
    for (SelPtr cur = found; cur != nullptr; cur = cur->next)
        moved[cur->objnum] = 1;
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_VERTEX, 0);
    const bool alongx = q->field == FIND_VERTEX_X;
    // Gives a vertex's place as it would be after the change, as a copy; the level itself is not
    // touched.
    auto place = [&](int16_t v) {
        const Vertex& at = Vertexes[v];
        if (!moved[v])
            return at;
        return alongx ? Vertex{value, at.y} : Vertex{at.x, value};
    };
    int16_t shrunk = -1;
    for (int16_t n = 0; n < NumLineDefs && shrunk < 0; n++) {
        const Vertex& s = Vertexes[LineDefs[n].start];
        const Vertex& e = Vertexes[LineDefs[n].end];
        const Vertex a = place(LineDefs[n].start);
        const Vertex b = place(LineDefs[n].end);
        // With x set to 32 for vertices at (0, 64) and (128, 64), both ends come to (32, 64) and a
        // linedef between them is reported. One whose ends already coincide is passed over, since
        // the change does not cause that.
        if (a.x == b.x && a.y == b.y && (s.x != e.x || s.y != e.y))
            shrunk = n;
    }
    FreeFarMemory(moved);
    return shrunk;
}

// Asks the new value with the field's own dialog and changes every found object;
// a position that would leave a linedef without length is refused.
static void ChangeAll(const FindQuery* q, SelPtr found)
{
    const FieldInfo* info = InfoOf(q->field);
    if (info->kind == FieldKind::Number) {
        const int16_t value = InputIntegerValue(-1, -1, info->minv, info->maxv, q->value);
        if (value == NumberCancel)
            return;
        // Checked for the whole set before anything is written, so a refusal leaves every vertex
        // where it was.
        if (const int16_t ld = LineDefShrunkByTheChange(q, found, value); ld >= 0) {
            char line[60];
            std::snprintf(line, sizeof line, "LineDef #%d would have no length", ld);
            Beep();
            Notify(-1, -1, line, nullptr);
            return;
        }
        ChangeFoundObjects(q, found, value, nullptr);
        return;
    }
    char name[NameLength + 1] = {};
    // A pattern without wildcards is a plain name and makes a useful start for the chooser. One
    // with * or ? could not be stored as a name, so the chooser starts empty.
    if (std::strpbrk(q->pattern, "*?") == nullptr)
        std::snprintf(name, sizeof name, "%s", q->pattern);
    AskName(info, "Change to which name?", 0, name);
    if (name[0] != '\0')
        ChangeFoundObjects(q, found, 0, name);
}

// The map with the found objects marked and the first one highlighted, under the question.
static void ShowFound(const EditorState* st)
{
    DrawMap(st->EditMode, st->GridScale, st->GridShown);
    HighlightSelection(st->EditMode, st->Selected);
    HighlightObject(st->EditMode, st->CurObject, YELLOW);
}

static void NothingFound()
{
    Beep();
    Notify(-1, -1, "No object found.", nullptr);
}

void FindAndChange(EditorState* st)
{
    st->RedrawMap = 1;
    FindQuery q;
    if (!AskQuery(st, &q))
        return;
    // Kept before the search, so a find without a match can be repeated too, for instance after
    // the level was edited.
    LastFind = q;
    HaveLastFind = 1;
    SelPtr found = FindObjects(&q);
    if (found == nullptr) {
        NothingFound();
        return;
    }
    // The old selection is dropped only now, so a find without a match leaves it alone. The found
    // list then belongs to the editor state, and the objects stay selected whatever the answer to
    // the question.
    ForgetSelection(&st->Selected);
    st->Selected = found;
    st->CurObject = found->objnum;
    GoToObject(st->EditMode, st->CurObject);
    ShowFound(st);
    const int32_t count = SelectionCount(found);
    char prompt[80];
    std::snprintf(prompt, sizeof prompt, "%d %s found. Change them all?", count, ModeWords(q.mode, count != 1));
    if (Confirm(-1, -1, prompt, nullptr))
        ChangeAll(&q, st->Selected);
}

void ResetLastFind()
{
    LastFind = FindQuery{};
    HaveLastFind = 0;
}

void RepeatLastFind(EditorState* st)
{
    // The current object's number has meaning only in the current mode, so a find made in another
    // mode is not repeated.
    if (!HaveLastFind || LastFind.mode != st->EditMode) {
        Beep();
        return;
    }
    st->RedrawMap = 1;
    // Searches the level as it is now, starting after the current object, or at object 0 when
    // there is none (-1). Only the current object moves; the selection stays as it was.
    const int16_t n = NextMatch(&LastFind, st->CurObject);
    if (n < 0) {
        NothingFound();
        return;
    }
    st->CurObject = n;
    GoToObject(st->EditMode, n);
}
