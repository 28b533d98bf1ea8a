// The property editor: the menus of things, vertices and sectors, and the entry
// that picks the editor of the edit mode. Values are read from the first listed
// object into locals; every change is stored into all listed objects after the
// arrays have been declared again.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "editobj.h"
#include "levels.h"
#include "memory.h"
#include "menus.h"
#include "names.h"
#include "swapmem.h"
#include "target.h"
#include "textures.h"
#include "things.h"

// Size in bytes of each menu line, title and port line, terminator included. Text past 59
// characters is cut off by the bounded print calls, not written beyond the buffer.
static constexpr uint32_t MenuLineSize = 60;
static constexpr const char* LeavesMapMessage = "The object would leave the map's coordinate range";

// ---------------------------------------------------------------------------
// Shared by the part files.

void AddMenuLine(MenuLines* menu, const char* format, ...)
{
    // The block taken here belongs to the menu until RunMenuLines frees it, so a menu that has
    // been filled must also be run or its lines leak.
    char* line = static_cast<char*>(GetMemory(MenuLineSize));
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, MenuLineSize, format, args);
    va_end(args);
    menu->text[menu->count++] = line;
}

// Shows the collected lines, frees them and returns the choice, counted from 1 in the order of the
// AddMenuLine calls. Adding, removing or reordering a line therefore means renumbering the cases
// in the caller.
int16_t RunMenuLines(int16_t x0, int16_t y0, const char* title, MenuLines* menu)
{
    int16_t choice = DisplayMenuArray(x0, y0, title, menu->count, nullptr, menu->text, nullptr);
    for (int16_t i = 0; i < menu->count; i++)
        FreeMemory(menu->text[i]);
    // With the count back at zero, the same MenuLines can be filled again without reaching the
    // freed pointers.
    menu->count = 0;
    return choice;
}

// Packs the indices of the flags that the target has at the front of ndx and returns how many
// there are. If only flags 0 and 2 qualify, ndx begins 0, 2 and the result is 2; entries from the
// result onwards are left unwritten and must not be read.
int16_t PortFlagsOfTarget(const PortFlagInfo flags[3], int16_t ndx[3])
{
    int16_t num = 0;
    for (int16_t i = 0; i < 3; i++)
        if (flags[i].since <= Target)
            ndx[num++] = i;
    return num;
}

TextureName PrintableTexture(const char field[8])
{
    // A name of eight characters fills the field and leaves no room for a terminator, so the copy
    // has a ninth byte for it. Without that byte, printing with %s would run on into whatever
    // follows the field.
    TextureName name;
    std::memcpy(name.text, field, 8);
    name.text[8] = '\0';
    return name;
}

// ---------------------------------------------------------------------------
// Things.

static void SetThingsField(SelPtr obj, int16_t Thing::*field, int16_t value)
{
    // The menus that ran before this may have let the array go, so it is declared again before the
    // loop indexes it. The member pointer lets this one loop serve the type, the angle and the
    // when field.
    ObjectsNeeded(OBJTYPE_THING, 0);
    for (SelPtr cur = obj; cur != nullptr; cur = cur->next)
        Things[cur->objnum].*field = value;
    MadeChanges = 1;
}

// The class menu at (x0, y0), then the class's list: a type, or below 0 for none.
static int16_t ChooseThingType(int16_t x0, int16_t y0, int16_t current)
{
    // The order of these captions fixes the case numbers below; a class inserted in the middle
    // shifts every later case.
    const int16_t choice = DisplayMenu(x0, y0, "Select Class", "Player", "Enemy", "Weapon", "Bonus", "Decoration",
                                       "Decoration (light sources)", "Decoration (dead bodies)",
                                       "Decoration (hanging bodies)", "Special", "(Enter a decimal value)", nullptr);
    const int16_t x = SubMenuX(x0);
    const int16_t y = SubMenuY(y0, choice);
    switch (choice) {
    // The -1 ends the variable list of type numbers, so it has to stay last when types are added.
    case 1: return DisplayThingsMenu(x, y, "Select Start Position Type", 1, 2, 3, 4, 11, -1);
    case 2:
        return DisplayThingsMenu(x, y, "Select Enemy", 3004, 9, 65, 3001, 3002, 58, 69, 3003, 66, 3006, 3005, 71,
                                 67, 64, 16, 7, 68, 888, -1);
    case 3:
        return DisplayThingsMenu(x, y, "Select Weapon", 2001, 82, 2002, 2003, 2004, 2005, 2008, 2007, 2010, 2047,
                                 2006, 2049, 2048, 2046, 17, 8, -1);
    case 4:
        return DisplayThingsMenu(x, y, "Select Bonus", 13, 6, 5, 38, 39, 40, 2015, 2018, 2019, 2014, 2011, 2012,
                                 2013, 83, 2024, 2026, 2025, 2045, 2023, 2022, -1);
    case 5:
        return DisplayThingsMenu(x, y, "Select Decoration", 2035, 48, 30, 32, 31, 33, 36, 37, 41, 47, 43, 54, -1);
    case 6:
        return DisplayThingsMenu(x, y, "Select Decoration", 34, 2028, 86, 85, 35, 44, 45, 46, 55, 56, 57, -1);
    case 7:
        return DisplayThingsMenu(x, y, "Select Decoration", 15, 18, 19, 20, 21, 22, 10, 12, 24, 27, 28, 29, 25, 26,
                                 42, -1);
    case 8: return DisplayThingsMenu(x, y, "Select Decoration", 49, 50, 51, 52, 53, 63, 59, 61, 60, 62, -1);
    case 9: return DisplayThingsMenu(x, y, "Select Special", 14, 72, 88, 89, 87, 5001, 5002, -1);
    case 10: return InputIntegerValue(x, y, 0, 9999, current);
    // A class menu left without a choice ends here, and the negative result makes ChangeThingsType
    // leave the things alone.
    default: Beep(); return -1;
    }
}

static void ChangeThingsType(int16_t x0, int16_t y0, SelPtr obj, int16_t current)
{
    // The test accepts 0 because the decimal entry allows it; only a negative result means that
    // nothing was chosen.
    const int16_t type = ChooseThingType(x0, y0, current);
    if (type >= 0)
        SetThingsField(obj, &Thing::type, type);
}

// Degrees in the order of the angle menu, clockwise from north, while the angles themselves grow
// counterclockwise from east at 0. The fourth line, SouthEast, reads index 3 and gives 315. Menu
// and table must be changed together.
static constexpr int16_t MenuAngles[] = {90, 45, 0, 315, 270, 225, 180, 135};

static void ChangeThingsAngle(int16_t x0, int16_t y0, SelPtr obj)
{
    const int16_t choice = DisplayMenu(x0, y0, "Select Angle", "North", "NorthEast", "East", "SouthEast", "South",
                                       "SouthWest", "West", "NorthWest", nullptr);
    if (choice > 0)
        SetThingsField(obj, &Thing::angle, MenuAngles[choice - 1]);
}

// The skill bits (easy 1, medium 2, hard 4) become `skills`; higher bits stay.
static void SetSkills(SelPtr obj, int16_t skills)
{
    // Only the low three bits are replaced, and each thing keeps its own higher bits. A value of
    // 23 (7 + 16) with skills 2 becomes 16 and then 18.
    ObjectsNeeded(OBJTYPE_THING, 0);
    for (SelPtr cur = obj; cur != nullptr; cur = cur->next)
        Things[cur->objnum].when = static_cast<int16_t>((Things[cur->objnum].when & ~7) | skills);
    MadeChanges = 1;
}

// Flips the bit in each thing separately instead of giving them all the first one's state. In a
// mixed list, a thing at 7 goes to 15 with bit 8 while one at 15 goes back to 7.
static void ToggleWhenBit(SelPtr obj, int16_t bit)
{
    ObjectsNeeded(OBJTYPE_THING, 0);
    for (SelPtr cur = obj; cur != nullptr; cur = cur->next)
        Things[cur->objnum].when = static_cast<int16_t>(Things[cur->objnum].when ^ bit);
    MadeChanges = 1;
}

// The game's lines and the decimal value, then a toggle for each of the ports'
// flags that the target has; the decimal value reaches every bit the target has.
static void ChangeThingsWhen(int16_t x0, int16_t y0, SelPtr obj, int16_t current)
{
    constexpr int16_t NumLines = 10;
    constexpr int16_t NumPorts = static_cast<int16_t>(std::size(ThingPortFlags));
    const char* lines[NumLines + NumPorts] = {
        "D12          (Easy only)",          "D3           (Medium only)",   "D12, D3      (Easy and Medium)",
        "D45          (Hard only)",          "D12, D45     (Easy and Hard)", "D3, D45      (Medium and Hard)",
        "D12, D3, D45 (Easy, Medium, Hard)", "Toggle \"Deaf/Ambush\" bit",   "Toggle \"Multi-player only\" bit",
        "(Enter a decimal value)"};
    // The menu array holds pointers into these buffers, so they must live until DisplayMenuArray
    // has returned.
    char portlines[NumPorts][MenuLineSize];
    int16_t ports[NumPorts];
    const int16_t numports = PortFlagsOfTarget(ThingPortFlags, ports);
    // 31 is 1 + 2 + 4 + 8 + 16, the three skill bits and the two toggles of the fixed lines. Each
    // port flag of the target is then joined in; a bit of 32, for instance, would raise the limit
    // to 63.
    int16_t maxwhen = 31;
    for (int16_t i = 0; i < numports; i++) {
        std::snprintf(portlines[i], MenuLineSize, "Toggle \"%s\" bit", ThingPortFlags[ports[i]].name);
        lines[NumLines + i] = portlines[i];
        maxwhen = static_cast<int16_t>(maxwhen | ThingPortFlags[ports[i]].bit);
    }
    // Only the first NumLines + numports entries are passed on, since the slots of flags that the
    // target lacks stay null.
    const int16_t choice = DisplayMenuArray(x0, y0, "Choose the difficulty level(s)",
                                            static_cast<int16_t>(NumLines + numports), nullptr, lines, nullptr);
    if (choice >= 1 && choice <= 7) {
        SetSkills(obj, choice);
    } else if (choice == 8) {
        ToggleWhenBit(obj, 8);
    } else if (choice == 9) {
        ToggleWhenBit(obj, 16);
    } else if (choice == 10) {
        const int16_t when = InputIntegerValue(SubMenuX(x0), SubMenuY(y0, choice), 1, maxwhen, current);
        // The dialog starts at 1, so a thing cannot be given an empty when field here, and
        // anything not above 0 is dropped.
        if (when > 0)
            SetThingsField(obj, &Thing::when, when);
    } else if (choice > NumLines) {
        // Port lines start at choice 11, which maps to ports[0]. The second lookup is needed
        // because flags may be skipped: with ports beginning 0, 2, choice 12 toggles flag 2, not
        // flag 1.
        ToggleWhenBit(obj, ThingPortFlags[ports[choice - NumLines - 1]].bit);
    }
}

// Moves every listed thing by (dx, dy), or none of them when one would leave the map.
static void MoveThingsBy(SelPtr obj, int32_t dx, int32_t dy)
{
    // The whole list is checked before anything moves, which is what makes the move all or
    // nothing. The offsets stay 32 bits wide until then, because the difference of two 16-bit
    // coordinates may not fit in 16 bits: from -30000 to 30000 is 60000.
    if (!ObjectsStayInRange(OBJTYPE_THING, obj, dx, dy)) {
        RefuseEdit(LeavesMapMessage);
        return;
    }
    MoveObjectsBy(OBJTYPE_THING, obj, static_cast<int16_t>(dx), static_cast<int16_t>(dy));
}

static void MoveThingsAlong(int16_t x0, int16_t y0, SelPtr obj, Bool alongx, int16_t current)
{
    // The typed position is held to the map's present bounds, unlike that of a vertex, which may
    // go further out.
    const int16_t minv = alongx ? MapMinX : MapMinY;
    const int16_t maxv = alongx ? MapMaxX : MapMaxY;
    const int16_t value = InputIntegerValue(x0, y0, minv, maxv, current);
    if (NumberCancelled(value, minv))
        return;
    // The typed number is the new place of the first thing only; the others shift by the same
    // distance, so the group keeps its shape. Going from 100 to 164 gives 64, and a thing at 300
    // lands on 364.
    const int32_t delta = value - current;
    MoveThingsBy(obj, alongx ? delta : 0, alongx ? 0 : delta);
}

static void EditThings(int16_t x0, int16_t y0, SelPtr obj)
{
    // A copy, not a reference: the menus and edits that follow may declare other arrays, after
    // which a pointer into Things might no longer hold.
    const Thing first = Things[obj->objnum];
    char title[MenuLineSize];
    std::snprintf(title, sizeof title, "Edit Thing #%d", obj->objnum);
    MenuLines menu{};
    AddMenuLine(&menu, "Change Type          (Current: %s)", GetThingName(first.type));
    AddMenuLine(&menu, "Change Angle         (Current: %s)", GetAngleName(first.angle));
    AddMenuLine(&menu, "Change When Appears  (Current: %s)", GetWhenName(first.when));
    AddMenuLine(&menu, "Change X position    (Current: %d)", first.xpos);
    AddMenuLine(&menu, "Change Y position    (Current: %d)", first.ypos);
    const int16_t choice = RunMenuLines(x0, y0, title, &menu);
    const int16_t x = SubMenuX(x0);
    const int16_t y = SubMenuY(y0, choice);
    switch (choice) {
    case 1: ChangeThingsType(x, y, obj, first.type); break;
    case 2: ChangeThingsAngle(x, y, obj); break;
    case 3: ChangeThingsWhen(x, y, obj, first.when); break;
    case 4: MoveThingsAlong(x, y, obj, 1, first.xpos); break;
    case 5: MoveThingsAlong(x, y, obj, 0, first.ypos); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------
// Vertices.

// Whether moving the listed vertices by (dx, dy) would put both ends of a
// linedef at the same spot.
static bool MoveLeavesNoLength(SelPtr obj, int32_t dx, int32_t dy)
{
    // One mark per vertex, so that each linedef end is looked up directly instead of searching the
    // list for it. A vertex listed twice is merely marked twice.
    std::vector<uint8_t> moved(static_cast<size_t>(NumVertexes), 0);
    for (SelPtr cur = obj; cur != nullptr; cur = cur->next)
        moved[static_cast<size_t>(cur->objnum)] = 1;
    // Both arrays are declared in one call because the loop reads linedefs and their vertices side
    // by side.
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_VERTEX, 0);
    for (int16_t n = 0; n < NumLineDefs; n++) {
        const int16_t a = LineDefs[n].start, b = LineDefs[n].end;
        if (moved[static_cast<size_t>(a)] == moved[static_cast<size_t>(b)])
            continue;  // both move or neither: the length stays
        // From here on exactly one end moves. With a listed at (0, 0), b unlisted at (64, 0) and
        // an offset of (64, 0), both ends come to (64, 0) and the move is turned down.
        const int32_t ax = Vertexes[a].x + (moved[static_cast<size_t>(a)] ? dx : 0);
        const int32_t ay = Vertexes[a].y + (moved[static_cast<size_t>(a)] ? dy : 0);
        const int32_t bx = Vertexes[b].x + (moved[static_cast<size_t>(b)] ? dx : 0);
        const int32_t by = Vertexes[b].y + (moved[static_cast<size_t>(b)] ? dy : 0);
        if (ax == bx && ay == by)
            return true;
    }
    return false;
}

// Moves every listed vertex by (dx, dy), widening the map bounds, or none of
// them when one would leave the map or a linedef would be left with no length.
static void MoveVertexesBy(SelPtr obj, int32_t dx, int32_t dy)
{
    if (!ObjectsStayInRange(OBJTYPE_VERTEX, obj, dx, dy)) {
        RefuseEdit(LeavesMapMessage);
        return;
    }
    // Both checks come before MoveObjectsBy, so a refused edit leaves every vertex where it was.
    if (MoveLeavesNoLength(obj, dx, dy)) {
        RefuseEdit("A LineDef would have no length");
        return;
    }
    MoveObjectsBy(OBJTYPE_VERTEX, obj, static_cast<int16_t>(dx), static_cast<int16_t>(dy));
}

static void MoveVertexesAlong(int16_t x0, int16_t y0, SelPtr obj, Bool alongx, int16_t current)
{
    const int16_t mapmin = alongx ? MapMinX : MapMinY;
    const int16_t mapmax = alongx ? MapMaxX : MapMaxY;
    // Offers at least -10000 to 10000 so that vertices can extend a small map, and more where the
    // map already reaches further: a lower bound of -12000 is kept as it is.
    const int16_t minv = mapmin < -10000 ? mapmin : static_cast<int16_t>(-10000);
    const int16_t maxv = mapmax > 10000 ? mapmax : static_cast<int16_t>(10000);
    const int16_t value = InputIntegerValue(x0, y0, minv, maxv, current);
    if (NumberCancelled(value, minv))
        return;
    const int32_t delta = value - current;
    MoveVertexesBy(obj, alongx ? delta : 0, alongx ? 0 : delta);
}

static void EditVertexes(int16_t x0, int16_t y0, SelPtr obj)
{
    const Vertex first = Vertexes[obj->objnum];
    char title[MenuLineSize];
    std::snprintf(title, sizeof title, "Edit Vertex #%d", obj->objnum);
    MenuLines menu{};
    AddMenuLine(&menu, "Change X position (Current: %d)", first.x);
    AddMenuLine(&menu, "Change Y position (Current: %d)", first.y);
    const int16_t choice = RunMenuLines(x0, y0, title, &menu);
    if (choice == 1)
        MoveVertexesAlong(SubMenuX(x0), SubMenuY(y0, choice), obj, 1, first.x);
    else if (choice == 2)
        MoveVertexesAlong(SubMenuX(x0), SubMenuY(y0, choice), obj, 0, first.y);
}

// ---------------------------------------------------------------------------
// Sectors.

static void SetSectorsField(SelPtr obj, int16_t Sector::*field, int16_t value)
{
    ObjectsNeeded(OBJTYPE_SECTOR, 0);
    for (SelPtr cur = obj; cur != nullptr; cur = cur->next)
        Sectors[cur->objnum].*field = value;
    MadeChanges = 1;
}

// A number dialog whose accepted value goes into the field of every listed sector.
static void EnterSectorsNumber(int16_t x, int16_t y, SelPtr obj, int16_t Sector::*field, int16_t minv,
                               int16_t maxv, int16_t current)
{
    // Heights can be negative, so a plain sign test could not tell a cancelled dialog from a real
    // value; NumberCancelled judges the result against the dialog's own minimum.
    const int16_t value = InputIntegerValue(x, y, minv, maxv, current);
    if (!NumberCancelled(value, minv))
        SetSectorsField(obj, field, value);
}

// The flat browser runs with every level array free to leave memory; a name
// chosen goes into the field of every listed sector.
static void ChooseSectorsFlat(int16_t x, int16_t y, SelPtr obj, char (Sector::*field)[8], const char* prompt,
                              const TextureName& current)
{
    char texname[9];
    // The browser works on this private copy, which needs no sector array while the level arrays
    // are released.
    std::memcpy(texname, current.text, sizeof texname);
    ObjectsNeeded(0);
    ChooseFloorTexture(x, y, prompt, NumFTexture, FTexture, texname);
    // Declared again before the name is tested, so that the sectors are back for the caller even
    // when no flat was chosen.
    ObjectsNeeded(OBJTYPE_SECTOR, 0);
    if (texname[0] == '\0')
        return;
    for (SelPtr cur = obj; cur != nullptr; cur = cur->next)
        StoreTextureName(Sectors[cur->objnum].*field, texname);
    MadeChanges = 1;
}

static constexpr int16_t MenuSectorTypes[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 16};
static constexpr int16_t NumMenuSectorTypes = static_cast<int16_t>(std::size(MenuSectorTypes));
// Fire flicker comes after the decimal value, so that the older lines keep their places.
static constexpr int16_t FireFlickerSector = 17;

// A port target adds the Boom parts builder as the last line, and a typed value
// may use every bit.
static void ChangeSectorsSpecial(int16_t x0, int16_t y0, SelPtr obj, int16_t current)
{
    // Three lines follow the table's fifteen: the decimal entry is choice 16, fire flicker 17 and
    // the Boom builder 18. Adding a type to the table moves all three along, since the tests below
    // are written relative to its size.
    const char* lines[NumMenuSectorTypes + 3];
    for (int16_t i = 0; i < NumMenuSectorTypes; i++)
        lines[i] = GetSectorTypeLongName(MenuSectorTypes[i]);
    lines[NumMenuSectorTypes] = "(Enter a decimal value)";
    lines[NumMenuSectorTypes + 1] = GetSectorTypeLongName(FireFlickerSector);
    lines[NumMenuSectorTypes + 2] = "Boom flags...";
    // For the vanilla target the count stops one short, which hides the Boom line although its
    // slot is filled.
    const int16_t numlines = Target != TARGET_VANILLA ? NumMenuSectorTypes + 3 : NumMenuSectorTypes + 2;
    const int16_t choice =
        DisplayMenuArray(x0, y0, "Choose a special behaviour", numlines, nullptr, lines, nullptr);
    const int16_t x = SubMenuX(x0);
    const int16_t y = SubMenuY(y0, choice);
    if (choice >= 1 && choice <= NumMenuSectorTypes) {
        SetSectorsField(obj, &Sector::special, MenuSectorTypes[choice - 1]);
    } else if (choice == NumMenuSectorTypes + 1) {
        EnterSectorsNumber(x, y, obj, &Sector::special, 0, Target != TARGET_VANILLA ? 32767 : 255, current);
    } else if (choice == NumMenuSectorTypes + 2) {
        SetSectorsField(obj, &Sector::special, FireFlickerSector);
    } else if (choice == NumMenuSectorTypes + 3) {
        const int16_t type = BuildBoomSectorType(x, y, current);
        // A negative result from the builder leaves the sectors unchanged, while 0 is a valid type
        // and gets stored.
        if (type >= 0)
            SetSectorsField(obj, &Sector::special, type);
    }
}

static void EditSectors(int16_t x0, int16_t y0, SelPtr obj)
{
    // The values are copied before any menu runs, as the flat browser later releases the sector
    // array. The two names are also copied into terminated form, both for the menu lines and as
    // the browser's starting name.
    const Sector first = Sectors[obj->objnum];
    const TextureName floort = PrintableTexture(first.floort);
    const TextureName ceilt = PrintableTexture(first.ceilt);
    char title[MenuLineSize];
    std::snprintf(title, sizeof title, "Edit Sector #%d", obj->objnum);
    MenuLines menu{};
    AddMenuLine(&menu, "Change Floor height     (Current: %d)", first.floorh);
    AddMenuLine(&menu, "Change Ceiling height   (Current: %d)", first.ceilh);
    AddMenuLine(&menu, "Change Floor texture    (Current: %s)", floort.text);
    AddMenuLine(&menu, "Change Ceiling texture  (Current: %s)", ceilt.text);
    AddMenuLine(&menu, "Change Light level      (Current: %d)", first.light);
    AddMenuLine(&menu, "Change Type             (Current: %d)", first.special);
    AddMenuLine(&menu, "Change LineDef tag      (Current: %d)", first.tag);
    const int16_t choice = RunMenuLines(x0, y0, title, &menu);
    const int16_t x = SubMenuX(x0);
    const int16_t y = SubMenuY(y0, choice);
    switch (choice) {
    case 1: EnterSectorsNumber(x, y, obj, &Sector::floorh, -16384, 16383, first.floorh); break;
    case 2: EnterSectorsNumber(x, y, obj, &Sector::ceilh, -16384, 16383, first.ceilh); break;
    case 3: ChooseSectorsFlat(x, y, obj, &Sector::floort, "Choose a floor texture", floort); break;
    case 4: ChooseSectorsFlat(x, y, obj, &Sector::ceilt, "Choose a ceiling texture", ceilt); break;
    case 5: EnterSectorsNumber(x, y, obj, &Sector::light, 0, 255, first.light); break;
    case 6: ChangeSectorsSpecial(x, y, obj, first.special); break;
    case 7: EnterSectorsNumber(x, y, obj, &Sector::tag, 0, 999, first.tag); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------
// The entry.

void EditObjectsInfo(int16_t x0, int16_t y0, int16_t objtype, SelPtr obj)
{
    // Declares the array before the list is tested, because the editors read their first object
    // from it at once. An empty list ends here, so the editors below may use obj without a null
    // test of their own.
    ObjectsNeeded(objtype, 0);
    if (obj == nullptr)
        return;
    switch (objtype) {
    case OBJTYPE_THING: EditThings(x0, y0, obj); break;
    case OBJTYPE_LINEDEF: EditLineDefs(x0, y0, obj); break;
    case OBJTYPE_VERTEX: EditVertexes(x0, y0, obj); break;
    case OBJTYPE_SECTOR: EditSectors(x0, y0, obj); break;
    default: break;
    }
}
