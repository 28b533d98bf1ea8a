// The property editor of linedefs and their sidedefs: the choice of object, the
// linedef's flags, type, tag and references, adding first and second sidedefs,
// and the sidedef menu over the chosen sides of every listed linedef.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <span>

#include "editobj.h"
#include "levels.h"
#include "menus.h"
#include "names.h"
#include "objects.h"
#include "swapmem.h"
#include "target.h"
#include "textures.h"

static constexpr int16_t MaxSideDefs = 32767;

// ---------------------------------------------------------------------------
// The linedef's own properties.

static void SetLineDefsField(SelPtr obj, int16_t LineDef::*field, int16_t value)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    for (SelPtr cur = obj; cur != nullptr; cur = cur->next)
        LineDefs[cur->objnum].*field = value;
    MadeChanges = 1;
}

static void ToggleLineDefsFlag(SelPtr obj, int16_t bit)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    for (SelPtr cur = obj; cur != nullptr; cur = cur->next)
        LineDefs[cur->objnum].flags = static_cast<int16_t>(LineDefs[cur->objnum].flags ^ bit);
    MadeChanges = 1;
}

// The game's nine flag lines, the decimal value, then the ports' flags that
// the target has; the decimal value reaches every bit the target has.
static void ChangeLineDefsFlags(int16_t x0, int16_t y0, SelPtr obj, int16_t current)
{
    constexpr int16_t NumLines = 10;
    constexpr int16_t NumPorts = static_cast<int16_t>(std::size(LineDefPortFlags));
    const char* lines[NumLines + NumPorts];
    int16_t ports[NumPorts];
    const int16_t numports = PortFlagsOfTarget(LineDefPortFlags, ports);
    int16_t maxflags = 511;
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    for (int16_t k = 1; k < NumLines; k++)
        lines[k - 1] = GetTaggedLineDefFlag(obj->objnum, k);
    lines[NumLines - 1] = "(Enter a decimal value)";
    for (int16_t i = 0; i < numports; i++) {
        lines[NumLines + i] = GetTaggedLineDefPortFlag(obj->objnum, ports[i]);
        maxflags = static_cast<int16_t>(maxflags | LineDefPortFlags[ports[i]].bit);
    }
    const int16_t choice =
        DisplayMenuArray(x0, y0, "Toggle the flags:", static_cast<int16_t>(NumLines + numports), nullptr, lines,
                         nullptr);
    if (choice >= 1 && choice < NumLines) {
        ToggleLineDefsFlag(obj, static_cast<int16_t>(1 << (choice - 1)));
    } else if (choice == NumLines) {
        const int16_t flags = InputIntegerValue(SubMenuX(x0), SubMenuY(y0, choice), 0, maxflags, current);
        if (!NumberCancelled(flags, 0))
            SetLineDefsField(obj, &LineDef::flags, flags);
    } else if (choice > NumLines) {
        ToggleLineDefsFlag(obj, LineDefPortFlags[ports[choice - NumLines - 1]].bit);
    }
}

// The type classes that the ports add, after the game's own. Each sub-menu
// holds the types of its class that the target knows; the classes are ordered
// so that every sub-menu, however deep, stays on a 480-line screen.
static constexpr int16_t PortScrollers[] = {85,  214, 215, 216, 217, 218, 245,  246,  247, 248,
                                            249, 250, 251, 252, 253, 254, 255, 1024, 1025, 1026};
static constexpr int16_t PortFloorsRaise[] = {142, 143, 144, 147, 148, 149, 158, 160,
                                              161, 176, 178, 179, 180, 211, 212};
static constexpr int16_t PortFloorsLower[] = {159, 177, 219, 220, 221, 222, 78, 153, 154, 189, 190, 239, 240, 241};
static constexpr int16_t PortCeilings[] = {145, 152, 151, 166, 186, 167, 187, 199,
                                           200, 201, 202, 203, 204, 205, 206};
static constexpr int16_t PortElevators[] = {227, 228, 229, 230, 231, 232, 233, 234, 235, 236,
                                            237, 238, 256, 257, 258, 259, 146, 155, 191};
static constexpr int16_t PortCrushers[] = {150, 164, 165, 168, 183, 184, 185, 188, 162, 163, 181, 182};
static constexpr int16_t PortDoorsLights[] = {175, 196, 156, 157, 169, 170, 171,
                                              172, 173, 192, 193, 194, 197, 198};
static constexpr int16_t PortTeleports[] = {174, 195, 207, 208, 209, 210, 243, 244,
                                            262, 263, 264, 265, 266, 267, 268, 269};
static constexpr int16_t PortTransfers[] = {213, 223, 224, 225, 226, 242, 260, 261, 271, 272};

struct LineDefTypeClass {
    const char* line;
    std::span<const int16_t> types;
};

static constexpr LineDefTypeClass PortTypeClasses[] = {
    {"Boom scrollers...", PortScrollers},
    {"Boom floors (raise)...", PortFloorsRaise},
    {"Boom floors (lower) & changes...", PortFloorsLower},
    {"Boom ceilings...", PortCeilings},
    {"Boom elevators, stairs & donuts...", PortElevators},
    {"Boom crushers & moving floors...", PortCrushers},
    {"Boom doors, lights & exits...", PortDoorsLights},
    {"Boom teleports...", PortTeleports},
    {"Boom transfers & sky...", PortTransfers},
};

// The types of `c` that the target knows, in the class's order, through the list menu.
static int16_t ChoosePortType(int16_t x, int16_t y, const LineDefTypeClass& c)
{
    int16_t types[30];
    int16_t num = 0;
    for (int16_t type : c.types)
        if (IsTargetLineDefType(type, Target))
            types[num++] = type;
    return DisplayLineDefTypeList(x, y, nullptr, num, types);
}

// The type menu at (x0, y0) and the group's list: a type, or below 0 for none.
// The game's classes and the decimal value come first at any target; with a
// target other than vanilla the ports' classes follow, and the generalized type
// builder is the last line.
static int16_t ChooseLineDefType(int16_t x0, int16_t y0, int16_t current)
{
    constexpr int16_t NumDoomLines = 9;
    constexpr int16_t NumPortClasses = static_cast<int16_t>(std::size(PortTypeClasses));
    const char* lines[NumDoomLines + NumPortClasses + 1] = {
        "Normal", "Doors...", "Doors 2...", "Ceilings...", "Floors (raise)...", "Floors (lower)...",
        "Lifts & Moving things...", "Special...", "(Enter a decimal value)"};
    const int16_t numports = Target == TARGET_VANILLA ? static_cast<int16_t>(0) : NumPortClasses;
    for (int16_t i = 0; i < numports; i++)
        lines[NumDoomLines + i] = PortTypeClasses[i].line;
    const int16_t generalizedLine = static_cast<int16_t>(NumDoomLines + numports + 1);
    if (numports > 0)
        lines[generalizedLine - 1] = "Generalized type...";
    const int16_t numlines = numports > 0 ? generalizedLine : NumDoomLines;
    const int16_t choice = DisplayMenuArray(x0, y0, "Choose a LineDef type:", numlines, nullptr, lines, nullptr);
    const int16_t x = SubMenuX(x0);
    const int16_t y = SubMenuY(y0, choice);
    if (numports > 0 && choice == generalizedLine)
        return BuildGenLineDefType(x, y, current);
    if (choice > NumDoomLines)
        return ChoosePortType(x, y, PortTypeClasses[choice - NumDoomLines - 1]);
    switch (choice) {
    case 1: return 0;
    case 2:
        return DisplayLineDefTypeMenu(x, y, nullptr, 1, 26, 27, 28, 63, 29, 90, 4, 31, 32, 34, 33, 61, 103, 50, 86,
                                      2, 46, 42, 75, 3, 76, 16, -1);
    case 3:
        return DisplayLineDefTypeMenu(x, y, nullptr, 105, 106, 107, 108, 109, 110, 114, 115, 116, 117, 118, 135,
                                      111, 112, 113, 99, 133, 134, 136, 137, -1);
    case 4: return DisplayLineDefTypeMenu(x, y, nullptr, 43, 41, 72, 44, 40, 25, 49, -1);
    case 5:
        return DisplayLineDefTypeMenu(x, y, nullptr, 69, 18, 20, 22, 95, 47, 5, 14, 30, 93, 59, 66, 67, 15, 92, 58,
                                      96, 64, 101, 91, 24, 65, 94, 56, 55, 119, 128, -1);
    case 6:
        return DisplayLineDefTypeMenu(x, y, nullptr, 45, 60, 102, 82, 83, 19, 38, 70, 71, 98, 36, 23, 84, 68, 37, 9,
                                      21, -1);
    case 7:
        return DisplayLineDefTypeMenu(x, y, nullptr, 62, 88, 10, 77, 6, 73, 74, 57, 87, 53, 89, 54, 7, 8, 100, 141,
                                      140, 120, 122, 121, 123, 127, 129, 130, 131, 132, -1);
    case 8:
        return DisplayLineDefTypeMenu(x, y, nullptr, 48, 11, 52, 51, 97, 39, 81, 13, 79, 35, 80, 12, 104, 17, 138,
                                      139, 125, 124, 126, -1);
    case 9: return InputIntegerValue(x, y, 0, Target == TARGET_VANILLA ? 255 : 32767, current);
    default: return -1;
    }
}

static void ChangeLineDefsType(int16_t x0, int16_t y0, SelPtr obj, int16_t current)
{
    const int16_t type = ChooseLineDefType(x0, y0, current);
    if (!NumberCancelled(type, 0))
        SetLineDefsField(obj, &LineDef::type, type);
}

static void EnterLineDefsTag(int16_t x, int16_t y, SelPtr obj, int16_t current)
{
    const int16_t tag = InputIntegerValue(x, y, 0, 255, current);
    if (!NumberCancelled(tag, 0))
        SetLineDefsField(obj, &LineDef::tag, tag);
}

// Whether vertex `v` as the start (or end) of a listed linedef would leave one
// of them with no length: its other end is `v` or lies where `v` lies.
static bool MakesNoLength(SelPtr obj, int16_t LineDef::*field, int16_t v)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_VERTEX, 0);
    for (SelPtr cur = obj; cur != nullptr; cur = cur->next) {
        const LineDef& ld = LineDefs[cur->objnum];
        const int16_t other = field == &LineDef::start ? ld.end : ld.start;
        if (other == v || (Vertexes[other].x == Vertexes[v].x && Vertexes[other].y == Vertexes[v].y))
            return true;
    }
    return false;
}

// A vertex or sidedef reference into the field of every listed linedef; a
// vertex that would leave one of them with no length is refused for all.
static void EnterLineDefsRef(int16_t x, int16_t y, SelPtr obj, int16_t LineDef::*field, int16_t objtype,
                             int16_t current)
{
    const Bool allownone = objtype == OBJTYPE_SIDEDEF;
    const int16_t ref = InputObjectXRef(x, y, objtype, allownone, current);
    if (NumberCancelled(ref, allownone ? static_cast<int16_t>(-1) : static_cast<int16_t>(0)))
        return;
    if (objtype == OBJTYPE_VERTEX && MakesNoLength(obj, field, ref)) {
        RefuseEdit("The LineDef would have no length");
        return;
    }
    SetLineDefsField(obj, field, ref);
    MadeMapChanges = 1;
}

static void EditLineDefProperties(int16_t x0, int16_t y0, SelPtr obj, const LineDef& first)
{
    char title[60];
    std::snprintf(title, sizeof title, "Edit LineDef #%d", obj->objnum);
    MenuLines menu{};
    AddMenuLine(&menu, "Change Flags            (Current: %d)", first.flags);
    AddMenuLine(&menu, "Change Type             (Current: %d)", first.type);
    AddMenuLine(&menu, "Change Sector tag       (Current: %d)", first.tag);
    AddMenuLine(&menu, "Change Starting Vertex  (Current: #%d)", first.start);
    AddMenuLine(&menu, "Change Ending Vertex    (Current: #%d)", first.end);
    AddMenuLine(&menu, "Change 1st SideDef ref. (Current: #%d)", first.sidedef1);
    AddMenuLine(&menu, "Change 2nd SideDef ref. (Current: #%d)", first.sidedef2);
    const int16_t choice = RunMenuLines(x0, y0, title, &menu);
    const int16_t x = SubMenuX(x0);
    const int16_t y = SubMenuY(y0, choice);
    switch (choice) {
    case 1: ChangeLineDefsFlags(x, y, obj, first.flags); break;
    case 2: ChangeLineDefsType(x, y, obj, first.type); break;
    case 3: EnterLineDefsTag(x, y, obj, first.tag); break;
    case 4: EnterLineDefsRef(x, y, obj, &LineDef::start, OBJTYPE_VERTEX, first.start); break;
    case 5: EnterLineDefsRef(x, y, obj, &LineDef::end, OBJTYPE_VERTEX, first.end); break;
    case 6: EnterLineDefsRef(x, y, obj, &LineDef::sidedef1, OBJTYPE_SIDEDEF, first.sidedef1); break;
    case 7: EnterLineDefsRef(x, y, obj, &LineDef::sidedef2, OBJTYPE_SIDEDEF, first.sidedef2); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------
// Adding sidedefs.

// How many new sidedefs adding first (or, with `second`, second) sides to the
// listed linedefs may need.
static int32_t SideDefsWanted(SelPtr obj, Bool second)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    int32_t wanted = 0;
    for (SelPtr cur = obj; cur != nullptr; cur = cur->next) {
        const LineDef& ld = LineDefs[cur->objnum];
        if (ld.sidedef1 == -1 || (second && ld.sidedef2 == -1))
            wanted++;
    }
    return wanted;
}

// New sidedefs face the last sector, so there must be one; and the count stays
// within the object numbers.
static Bool RoomForSideDefs(int32_t wanted)
{
    if (wanted == 0)
        return 1;
    if (NumSectors == 0) {
        RefuseEdit("There is no Sector for the new SideDef");
        return 0;
    }
    if (NumSideDefs + wanted > MaxSideDefs) {
        RefuseEdit("The level cannot hold more than 32767 SideDefs");
        return 0;
    }
    return 1;
}

// Appends a SideDef with default contents; its number.
static int16_t NewSideDef()
{
    InsertObject(OBJTYPE_SIDEDEF, -1, 0, 0);
    return static_cast<int16_t>(NumSideDefs - 1);
}

static void AddFirstSideDefs(SelPtr obj)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, 0);
    if (!RoomForSideDefs(SideDefsWanted(obj, 0)))
        return;
    LevelArraysPinned pin{OBJTYPE_LINEDEF};  // through the insertions of the sidedefs
    for (SelPtr cur = obj; cur != nullptr; cur = cur->next) {
        LineDef& line = LineDefs[cur->objnum];
        if (line.sidedef1 != -1)
            continue;
        const int16_t sd = NewSideDef();
        line.sidedef1 = sd;
    }
}

// A second side makes the linedef two-sided: no normal texture on either side,
// and flags exactly "two-sided".
static void AddSecondSideDef(int16_t ldnum, int16_t sidedef1)
{
    const int16_t sd = NewSideDef();
    ObjectsNeeded(OBJTYPE_SIDEDEF, 0);
    StoreTextureName(SideDefs[sd].tex3, "-");
    StoreTextureName(SideDefs[sidedef1].tex3, "-");
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    LineDefs[ldnum].sidedef2 = sd;
    LineDefs[ldnum].flags = 4;
}

static void AddSecondSideDefs(SelPtr obj)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, 0);
    if (!RoomForSideDefs(SideDefsWanted(obj, 1)))
        return;
    LevelArraysPinned pin{OBJTYPE_LINEDEF};  // through the insertions of the sidedefs
    for (SelPtr cur = obj; cur != nullptr; cur = cur->next) {
        LineDef& line = LineDefs[cur->objnum];
        if (line.sidedef1 == -1) {
            const int16_t sd = NewSideDef();
            line.sidedef1 = sd;
        } else if (line.sidedef2 == -1) {
            AddSecondSideDef(cur->objnum, line.sidedef1);
        }
    }
}

// ---------------------------------------------------------------------------
// The sidedef editor.

static void SetSideDefsField(SelPtr sdlist, int16_t SideDef::*field, int16_t value)
{
    ObjectsNeeded(OBJTYPE_SIDEDEF, 0);
    for (SelPtr cur = sdlist; cur != nullptr; cur = cur->next)
        SideDefs[cur->objnum].*field = value;
    MadeChanges = 1;
}

static void EnterSideDefsOffset(int16_t x, int16_t y, SelPtr sdlist, int16_t SideDef::*field, int16_t current)
{
    const int16_t offset = InputIntegerValue(x, y, -255, 255, current);
    if (!NumberCancelled(offset, -255))
        SetSideDefsField(sdlist, field, offset);
}

static void EnterSideDefsSector(int16_t x, int16_t y, SelPtr sdlist, int16_t current)
{
    const int16_t sector = InputObjectXRef(x, y, OBJTYPE_SECTOR, 0, current);
    if (!NumberCancelled(sector, 0))
        SetSideDefsField(sdlist, &SideDef::sector, sector);
}

// The wall browser runs with every level array free to leave memory; a name
// chosen goes into the field of every listed sidedef.
static void ChooseSideDefsTexture(int16_t x, int16_t y, SelPtr sdlist, char (SideDef::*field)[8],
                                  const TextureName& current)
{
    char texname[9];
    std::memcpy(texname, current.text, sizeof texname);
    ObjectsNeeded(0);
    ChooseWallTexture(x, y, "Choose a wall texture", NumWTexture, WTexture, texname);
    ObjectsNeeded(OBJTYPE_SIDEDEF, 0);
    if (texname[0] == '\0')
        return;
    for (SelPtr cur = sdlist; cur != nullptr; cur = cur->next)
        StoreTextureName(SideDefs[cur->objnum].*field, texname);
    MadeChanges = 1;
}

static void EditSideDefs(int16_t x0, int16_t y0, SelPtr sdlist)
{
    ObjectsNeeded(OBJTYPE_SIDEDEF, 0);
    const SideDef first = SideDefs[sdlist->objnum];
    const TextureName tex3 = PrintableTexture(first.tex3);
    const TextureName tex1 = PrintableTexture(first.tex1);
    const TextureName tex2 = PrintableTexture(first.tex2);
    char title[60];
    std::snprintf(title, sizeof title, "Edit SideDef #%d", sdlist->objnum);
    MenuLines menu{};
    AddMenuLine(&menu, "Change Normal Texture   (Current: %s)", tex3.text);
    AddMenuLine(&menu, "Change Upper texture    (Current: %s)", tex1.text);
    AddMenuLine(&menu, "Change Lower texture    (Current: %s)", tex2.text);
    AddMenuLine(&menu, "Change Texture X offset (Current: %d)", first.xoff);
    AddMenuLine(&menu, "Change Texture Y offset (Current: %d)", first.yoff);
    AddMenuLine(&menu, "Change Sector ref.      (Current: #%d)", first.sector);
    const int16_t choice = RunMenuLines(x0, y0, title, &menu);
    const int16_t x = SubMenuX(x0);
    const int16_t y = SubMenuY(y0, choice);
    switch (choice) {
    case 1: ChooseSideDefsTexture(x, y, sdlist, &SideDef::tex3, tex3); break;
    case 2: ChooseSideDefsTexture(x, y, sdlist, &SideDef::tex1, tex1); break;
    case 3: ChooseSideDefsTexture(x, y, sdlist, &SideDef::tex2, tex2); break;
    case 4: EnterSideDefsOffset(x, y, sdlist, &SideDef::xoff, first.xoff); break;
    case 5: EnterSideDefsOffset(x, y, sdlist, &SideDef::yoff, first.yoff); break;
    case 6: EnterSideDefsSector(x, y, sdlist, first.sector); break;
    default: break;
    }
}

// The sides to edit: the first side of every listed linedef that has one, or
// with `second` its second side, else its first.
static SelPtr ChosenSides(SelPtr obj, Bool second)
{
    SelPtr sdlist = nullptr;
    for (SelPtr cur = obj; cur != nullptr; cur = cur->next) {
        ObjectsNeeded(OBJTYPE_LINEDEF, 0);
        const LineDef ld = LineDefs[cur->objnum];
        if (second && ld.sidedef2 >= 0)
            SelectObject(&sdlist, ld.sidedef2);
        else if (ld.sidedef1 >= 0)
            SelectObject(&sdlist, ld.sidedef1);
    }
    return sdlist;
}

static void EditChosenSides(int16_t x0, int16_t y0, SelPtr obj, Bool second)
{
    SelPtr sdlist = ChosenSides(obj, second);
    if (sdlist != nullptr)
        EditSideDefs(SubMenuX(x0), static_cast<int16_t>(y0 + 54), sdlist);
    ForgetSelection(&sdlist);
}

// ---------------------------------------------------------------------------
// The choice of object.

void EditLineDefs(int16_t x0, int16_t y0, SelPtr obj)
{
    const LineDef first = LineDefs[obj->objnum];
    const Bool hasfirst = first.sidedef1 >= 0;
    const Bool hassecond = first.sidedef2 >= 0;
    const int16_t choice = DisplayMenu(x0, y0, "Choose the object to edit:", "Edit the LineDef",
                                       hasfirst ? "Edit the 1st SideDef" : "Add a 1st SideDef",
                                       hassecond ? "Edit the 2nd SideDef" : "Add a 2nd SideDef", nullptr);
    if (choice == 1)
        EditLineDefProperties(SubMenuX(x0), SubMenuY(y0, choice), obj, first);
    else if (choice == 2 && hasfirst)
        EditChosenSides(x0, y0, obj, 0);
    else if (choice == 2)
        AddFirstSideDefs(obj);
    else if (choice == 3 && hassecond)
        EditChosenSides(x0, y0, obj, 1);
    else if (choice == 3)
        AddSecondSideDefs(obj);
}
