// The construction menus: standard shapes (rectangles and polygons, as new rooms
// or as pillars), the miscellaneous operations of each edit mode with the
// selection each one needs, and the preferences for what new objects receive.
#include <cstdio>
#include <cstring>

#include "editobj.h"
#include "gfx.h"
#include "levels.h"
#include "memory.h"
#include "menus.h"
#include "mouse.h"
#include "names.h"
#include "objects.h"
#include "swapmem.h"
#include "textures.h"

// Size of the stack buffers for messages and the rotate menu line; snprintf cuts longer text to 79
// characters and a terminator.
static constexpr int MessageSize = 80;
// This sizes the arrays in Shape and is also the most sides AskPolygon accepts, so raising the
// dialog's limit means raising the array size with it.
static constexpr int16_t MaxCorners = 32;
static constexpr int16_t MinPolygonSides = 3;

// The format must hold exactly one %s, which receives the name.
static void RefuseWith(const char* format, const char* name)
{
    char line[MessageSize];
    std::snprintf(line, sizeof line, format, name);
    RefuseEdit(line);
}

// ---------------------------------------------------------------------------
// Standard objects.

// The corners of a shape, counter-clockwise, before they are aligned to 8.
struct Shape {
    int16_t n;
    int32_t x[MaxCorners], y[MaxCorners];
    // InsertCorners uses sides to decide whether to insert the stored corners or to have the
    // polygon made again from its side count and radius.
    int16_t sides, radius;  // a polygon's; 0 sides for the rectangle
};

// Asks for a size and centres the rectangle on the given point. With 256 by 128 at (100, 100) the
// corners span x from -28 to 228 and y from 36 to 164. When the dialog is left the shape stays
// untouched and the result is false.
static bool AskRectangle(int16_t xpos, int16_t ypos, Shape* shape)
{
    int16_t width = 256, height = 128;
    if (!Input2Numbers(-1, -1, "Width", "Height", 2000, 2000, &width, &height))
        return false;
    // Two values at least 8 apart can't align to the same multiple of 8, so this minimum keeps a
    // rectangle's corners apart on the grid.
    const int32_t w = width < 8 ? 8 : width;
    const int32_t h = height < 8 ? 8 : height;
    // The corners are worked out in 32 bits, so that a centre near the edge of the map gives an
    // out-of-range value ShapeFits can refuse, not a wrapped one.
    const int32_t x0 = xpos - w / 2;
    const int32_t y0 = ypos - h / 2;
    *shape = {4, {x0, x0 + w, x0 + w, x0}, {y0, y0, y0 + h, y0 + h}, 0, 0};
    return true;
}

static bool AskPolygon(int16_t xpos, int16_t ypos, Shape* shape)
{
    int16_t sides = 8, radius = 128;
    if (!Input2NumbersFrom(-1, -1, "Number of sides", "Radius", MinPolygonSides, MaxCorners, 0, 2000, &sides,
                           &radius))
        return false;
    shape->n = sides;
    shape->sides = sides;
    // The minimum of 8 alone doesn't keep a polygon's corners apart: 32 corners on a circle of
    // radius 8 have at most 9 grid points to share. ShapeFits refuses such a shape.
    shape->radius = radius < 8 ? static_cast<int16_t>(8) : radius;
    // These corners serve only the checks in ShapeFits. The real vertices come from
    // InsertPolygonVertices, so it and PolygonCorner must agree on where the corners lie.
    for (int16_t k = 0; k < shape->n; k++)
        PolygonCorner(xpos, ypos, shape->n, shape->radius, k, &shape->x[k], &shape->y[k]);
    return true;
}

// Clearing the low three bits rounds down, for negative values too: 13 becomes 8 and -3 becomes
// -8.
static int32_t AlignedTo8(int32_t c)
{
    return c & ~static_cast<int32_t>(7);
}

// The limits are those of int16_t, to which InsertCorners narrows the coordinates.
static bool InMapRange(int32_t c)
{
    return c >= -32768 && c <= 32767;
}

// Whether the shape can be built: inside the map's range, no two corners on the
// same point of the grid of 8, and room in every array. Says why not.
static bool ShapeFits(const Shape& shape, bool newsector)
{
    for (int16_t k = 0; k < shape.n; k++) {
        if (!InMapRange(shape.x[k]) || !InMapRange(shape.y[k])) {
            RefuseEdit("The object would leave the map's coordinate range");
            return false;
        }
        // Comparing each corner with the earlier ones covers every pair once, not just neighbours.
        for (int16_t j = 0; j < k; j++)
            if (AlignedTo8(shape.x[j]) == AlignedTo8(shape.x[k]) && AlignedTo8(shape.y[j]) == AlignedTo8(shape.y[k])) {
                RefuseEdit("The shape is too small: two corners would meet on the grid of 8");
                return false;
            }
    }
    // A closed shape of n corners takes n vertices, n linedefs and n sidedefs, and a room takes
    // one sector more. All of it is checked before the first insertion, so that BuildShape isn't
    // stopped halfway by a full array.
    return RoomForObjects(OBJTYPE_VERTEX, shape.n) && RoomForObjects(OBJTYPE_LINEDEF, shape.n) &&
           RoomForObjects(OBJTYPE_SIDEDEF, shape.n) && (!newsector || RoomForObjects(OBJTYPE_SECTOR, 1));
}

static void InsertCorners(const Shape& shape, int16_t xpos, int16_t ypos)
{
    if (shape.sides > 0) {
        InsertPolygonVertices(xpos, ypos, shape.sides, shape.radius);
        return;
    }
    for (int16_t k = 0; k < shape.n; k++)
        InsertObject(OBJTYPE_VERTEX, -1, static_cast<int16_t>(shape.x[k]), static_cast<int16_t>(shape.y[k]));
}

// The walls: counter-clockwise with their first sides facing the enclosing
// sector outside (a pillar), or clockwise facing the new last sector (a room).
static void BuildShape(const Shape& shape, int16_t xpos, int16_t ypos, int16_t sector)
{
    // The counts before insertion are the numbers of the first new vertex and linedef. The second
    // loop finds the new objects from them, which relies on InsertObject appending at the end.
    const int16_t v1 = NumVertexes;
    const int16_t l1 = NumLineDefs;
    InsertCorners(shape, xpos, ypos);
    // A negative sector means a new room. Its sector has to be inserted before the sidedefs,
    // because a room's sidedefs keep the sector InsertObject gives them; only a pillar's are set
    // explicitly below.
    if (sector < 0)
        InsertObject(OBJTYPE_SECTOR, -1, 0, 0);
    for (int16_t k = 0; k < shape.n; k++) {
        InsertObject(OBJTYPE_LINEDEF, -1, 0, 0);
        ObjectsNeeded(OBJTYPE_LINEDEF, 0);
        // The sidedef doesn't exist yet, but the current count is the number it will get: with 40
        // sidedefs the line refers to 40, and the next insertion creates sidedef 40. Setting this
        // after that insertion would be off by one.
        LineDefs[NumLineDefs - 1].sidedef1 = NumSideDefs;
        InsertObject(OBJTYPE_SIDEDEF, -1, 0, 0);
        // The insertion may have changed which objects are in memory, so the sidedefs are
        // requested before the array is used.
        ObjectsNeeded(OBJTYPE_SIDEDEF, 0);
        if (sector >= 0)
            SideDefs[NumSideDefs - 1].sector = sector;
    }
    // The loop above last asked for sidedefs, so the linedefs are requested again before they are
    // written.
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    for (int16_t k = 0; k < shape.n; k++) {
        const auto here = static_cast<int16_t>(v1 + k);
        // The modulo closes the outline: with 4 corners, k = 3 leads back to v1.
        const auto next = static_cast<int16_t>(v1 + (k + 1) % shape.n);
        LineDef& line = LineDefs[l1 + k];
        // The same corners serve both directions. With v1 = 10 the first wall runs from 10 to 11
        // for a pillar and from 11 to 10 for a room, which turns its first side inward.
        line.start = sector >= 0 ? here : next;
        line.end = sector >= 0 ? next : here;
    }
}

static constexpr char InsertPrefabLine[] = "Insert prefab...";
static constexpr char SavePrefabLine[] = "Save marked objects as prefab...";

// The prefab lines' numbers in each form of the menu: after the shapes.
static constexpr int16_t OutsideShapes = 2;
// The two stairs lines push the prefab lines down, from 3 and 4 outside a sector to 5 and 6 inside
// one.
static constexpr int16_t InsideShapes = 4;

// Offers the menu that fits the point and builds a rectangle or polygon there. The prefab choices
// are only reported, for the caller to carry out. STANDARD_SHAPE is also the result when the menu
// or a dialog was left or the shape was refused, so it doesn't prove that anything was built.
StandardChoice InsertStandardObject(int16_t x0, int16_t y0, int16_t xpos, int16_t ypos)
{
    HidePointerIfUsed();
    DrawPointer(1);
    ShowPointerIfUsed();
    // A negative result means the point lies in no sector; the shape then becomes a new room,
    // otherwise a pillar in the sector found.
    const int16_t sector = GetCurObject(OBJTYPE_SECTOR, xpos, ypos, xpos, ypos);
    const bool titled = x0 == -1 && y0 == -1;
    int16_t choice = 0;
    if (sector < 0)
        choice = DisplayMenu(x0, y0, titled ? "Insert a pre-defined object (outside)" : nullptr, "Rectangle",
                             "Polygon (N sides)", InsertPrefabLine, SavePrefabLine, nullptr);
    else
        choice = DisplayMenu(x0, y0, titled ? "Insert a pre-defined object (inside a Sector)" : nullptr,
                             "Rectangle", "Polygon (N sides)", "Stairs", "Hidden stairs", InsertPrefabLine,
                             SavePrefabLine, nullptr);
    const int16_t shapes = sector < 0 ? OutsideShapes : InsideShapes;
    // The prefab lines must be tested before the stairs: outside a sector they are numbers 3 and
    // 4, which the test for stairs below would otherwise catch.
    if (choice == shapes + 1)
        return STANDARD_INSERT_PREFAB;
    if (choice == shapes + 2)
        return STANDARD_SAVE_PREFAB;
    Shape shape{};
    if (choice == 3 || choice == 4)
        NotImplemented();
    else if ((choice == 1 && AskRectangle(xpos, ypos, &shape)) || (choice == 2 && AskPolygon(xpos, ypos, &shape)))
        if (ShapeFits(shape, sector < 0))
            BuildShape(shape, xpos, ypos, sector);
    return STANDARD_SHAPE;
}

// ---------------------------------------------------------------------------
// Miscellaneous operations.

enum MiscOp : int16_t {
    MISC_FREE_TAG,
    MISC_ROTATE,
    MISC_DELETE_VERTEX,
    MISC_MERGE_VERTICES,
    MISC_SPLIT_SECTOR,
    MISC_SPLIT_LINEDEF,
    MISC_SPLIT_LINEDEFS_SECTOR,
    MISC_DELETE_LINEDEFS,
    MISC_FLIP,
    MISC_SWAP,
    MISC_ALIGN_Y,
    MISC_ALIGN_X,
    MISC_DOOR,
    MISC_LIFT,
    MISC_FLOORS,
    MISC_CEILINGS,
};

// Keeping the text beside its operation lets menu lines be reordered without touching the code
// that runs them.
struct MiscLine {
    const char* text;
    MiscOp op;
};

static constexpr MiscLine VertexLines[] = {
    {"Delete Vertex and join LineDefs", MISC_DELETE_VERTEX},
    {"Merge several Vertices into one", MISC_MERGE_VERTICES},
    {"Add a LineDef and split Sector", MISC_SPLIT_SECTOR},
};
static constexpr MiscLine LineDefLines[] = {
    {"Split LineDef (add new Vertex)", MISC_SPLIT_LINEDEF},
    {"Split LineDefs and Sector", MISC_SPLIT_LINEDEFS_SECTOR},
    {"Delete LineDefs and join Sectors", MISC_DELETE_LINEDEFS},
    {"Flip LineDef", MISC_FLIP},
    {"Swap SideDefs", MISC_SWAP},
    {"Align textures (Y offset)", MISC_ALIGN_Y},
    {"Align textures (X offset)", MISC_ALIGN_X},
};
static constexpr MiscLine SectorLines[] = {
    {"Make door from Sector", MISC_DOOR},
    {"Make lift from Sector", MISC_LIFT},
    {"Distribute Sector floor heights", MISC_FLOORS},
    {"Distribute Sector ceiling heights", MISC_CEILINGS},
};

// The mode's own lines, after the two that every mode has.
static const MiscLine* ModeLines(int16_t objtype, int16_t* count)
{
    // The counts must match the tables above. The largest, 7, also sizes the texts array in
    // ChooseMiscOp, so a longer table needs both changed.
    switch (objtype) {
    case OBJTYPE_VERTEX: *count = 3; return VertexLines;
    case OBJTYPE_LINEDEF: *count = 7; return LineDefLines;
    case OBJTYPE_SECTOR: *count = 4; return SectorLines;
    default: *count = 0; return nullptr;
    }
}

// The operation chosen from the menu; false when the menu was left.
static bool ChooseMiscOp(int16_t x0, int16_t y0, int16_t objtype, MiscOp* op)
{
    char rotate[MessageSize];
    std::snprintf(rotate, sizeof rotate, "Rotate and scale %s", GetEditModeName(objtype));
    int16_t count = 0;
    const MiscLine* lines = ModeLines(objtype, &count);
    const char* texts[2 + 7] = {"Find first free tag number", rotate};
    for (int16_t k = 0; k < count; k++)
        texts[2 + k] = lines[k].text;
    const bool titled = x0 == -1 && y0 == -1;
    const int16_t choice =
        DisplayMenuArray(x0, y0, titled ? "Misc. Operations" : nullptr, static_cast<int16_t>(2 + count), nullptr,
                         texts, nullptr);
    if (choice < 1)
        return false;
    *op = choice == 1 ? MISC_FREE_TAG : choice == 2 ? MISC_ROTATE : lines[choice - 3].op;
    return true;
}

// Counting stops at 3 because no operation needs to tell larger selections apart; a long list
// isn't walked to its end.
static int16_t ListLength(SelPtr list)
{
    int16_t n = 0;
    for (; list != nullptr && n < 3; list = list->next)
        n++;
    return n;  // 3 stands for three or more
}

// Whether the selection fits the operation; otherwise beeps and says why.
static bool SelectionFits(MiscOp op, int16_t objtype, SelPtr list)
{
    const int16_t n = ListLength(list);
    if (n == 0) {
        RefuseWith("You must select at least one %s", GetObjectTypeName(objtype));
        return false;
    }
    const char* refusal = nullptr;
    // A single thing or vertex is refused for rotation, while a single linedef or sector is
    // accepted.
    if (op == MISC_ROTATE && (objtype == OBJTYPE_THING || objtype == OBJTYPE_VERTEX) && n < 2) {
        RefuseWith("You must select more than one %s", GetObjectTypeName(objtype));
        return false;
    }
    // The capped count is enough here: five selected vertices count as 3, which still isn't 2.
    if (op == MISC_SPLIT_SECTOR && n != 2)
        refusal = "You must select exactly two Vertices";
    else if (op == MISC_SPLIT_LINEDEFS_SECTOR && n != 2)
        refusal = "You must select exactly two LineDefs";
    else if ((op == MISC_DOOR || op == MISC_LIFT) && n != 1)
        refusal = "You must select exactly one Sector";
    else if ((op == MISC_FLOORS || op == MISC_CEILINGS) && n < 3)
        refusal = "You must select three or more Sectors";
    if (refusal != nullptr)
        RefuseEdit(refusal);
    return refusal == nullptr;
}

static void ShowFreeTag()
{
    const int16_t tag = FindFreeTag();
    if (tag < 0) {
        Notify(-1, -1, "Every tag number up to 32767 is in use.", nullptr);
        return;
    }
    char line[MessageSize];
    std::snprintf(line, sizeof line, "First free tag number: %d", tag);
    Notify(-1, -1, line, nullptr);
}

static void AskRotateAndScale(int16_t objtype, SelPtr list)
{
    // The defaults, no rotation and 100 percent, leave the objects' angle and size as they are.
    int16_t angle = 0, scale = 100;
    // Degrees become radians and percent a factor: 90 and 150 are passed on as about 1.5708 and
    // 1.5. Leaving the dialog changes nothing.
    if (Input2Numbers(-1, -1, "rotation angle (\370)", "scale (%)", 360, 1000, &angle, &scale))
        RotateAndScaleObjects(objtype, list, angle * 0.0174533, scale * 0.01);
}

// The first and then the second sidedef of every selected linedef, from the
// selection's head, as a new list; the alignment takes it over and what it
// leaves is freed here.
static void AlignTextures(SelPtr selection, bool horizontal)
{
    // The sidedefs go into a list of their own, so the caller's selection of linedefs survives the
    // alignment.
    SelPtr sides = nullptr;
    for (SelPtr cur = selection; cur != nullptr; cur = cur->next) {
        // Requested on every pass, since growing the list may allocate memory between two uses of
        // LineDefs.
        ObjectsNeeded(OBJTYPE_LINEDEF, 0);
        const int16_t sd1 = LineDefs[cur->objnum].sidedef1;
        const int16_t sd2 = LineDefs[cur->objnum].sidedef2;
        // A negative number means that the linedef has no sidedef on that side.
        if (sd1 >= 0)
            SelectObject(&sides, sd1);
        if (sd2 >= 0)
            SelectObject(&sides, sd2);
    }
    if (horizontal)
        AlignTexturesX(&sides);
    else
        AlignTexturesY(&sides);
    ForgetSelection(&sides);
}

static void SwapSideDefs(SelPtr list)
{
    // Expert mode skips the question, because the right side of the test is then not evaluated.
    // The second argument 0 sets this call apart from MISC_FLIP, which passes 1.
    if (Expert || Confirm(-1, -1, "Warning: the Sector references are also swapped",
                          "You may get strange results if you don't know what you are doing..."))
        FlipLineDefs(list, 0);
}

// Relies on SelectionFits having passed for everything but the free tag: the list heads and the
// second entries are used without a null test. The list comes by pointer because some operations
// use up the selection, either here through ForgetSelection or in the called function.
static void RunMiscOp(MiscOp op, int16_t objtype, SelPtr* list)
{
    switch (op) {
    case MISC_FREE_TAG: ShowFreeTag(); break;
    case MISC_ROTATE: AskRotateAndScale(objtype, *list); break;
    case MISC_DELETE_VERTEX:
        DeleteVerticesJoinLineDefs(*list);
        // The selection is dropped because its numbers would refer to vertices that are gone.
        ForgetSelection(list);
        break;
    case MISC_MERGE_VERTICES: MergeVertices(list); break;
    case MISC_SPLIT_SECTOR:
        // The head of the list is passed first and the entry after it second; SelectionFits has
        // ensured there are exactly two.
        SplitSector((*list)->objnum, (*list)->next->objnum);
        ForgetSelection(list);
        break;
    case MISC_SPLIT_LINEDEF: SplitLineDefs(*list); break;
    case MISC_SPLIT_LINEDEFS_SECTOR:
        SplitLineDefsAndSector((*list)->objnum, (*list)->next->objnum);
        ForgetSelection(list);
        break;
    case MISC_DELETE_LINEDEFS: DeleteLineDefsJoinSectors(list); break;
    case MISC_FLIP: FlipLineDefs(*list, 1); break;
    case MISC_SWAP: SwapSideDefs(*list); break;
    case MISC_ALIGN_Y: AlignTextures(*list, false); break;
    case MISC_ALIGN_X: AlignTextures(*list, true); break;
    case MISC_DOOR: MakeDoorFromSector((*list)->objnum); break;
    case MISC_LIFT: MakeLiftFromSector((*list)->objnum); break;
    case MISC_FLOORS: DistributeSectorFloors(*list); break;
    case MISC_CEILINGS: DistributeSectorCeilings(*list); break;
    }
}

void MiscOperations(int16_t x0, int16_t y0, int16_t objtype, SelPtr* list)
{
    MiscOp op = MISC_FREE_TAG;
    if (!ChooseMiscOp(x0, y0, objtype, &op))
        return;
    // Finding a free tag is the one operation that works with nothing selected.
    if (op == MISC_FREE_TAG || SelectionFits(op, objtype, *list))
        RunMiscOp(op, objtype, list);
}

// ---------------------------------------------------------------------------
// Preferences.

static constexpr int16_t PreferencesWidth = 419;
static constexpr int16_t PreferencesHeight = 78;
static constexpr uint32_t PreferenceLineSize = 80;
// Five texture lines, in the order of TextureSettings, then the floor and ceiling heights.
static constexpr int16_t NumPreferenceLines = 7;

// The texture settings' own storage: a chosen name lives here, whatever the
// option pointed at before.
static char ChosenTexture[5][9];

// Describes one texture line of the menu. The value points at the global option's own pointer, so
// that ChangeTexture can redirect it; line is a format with one %s for the current name; flat
// selects the floor texture browser and its list.
struct TextureSetting {
    const char** value;
    const char* line;
    bool flat;
    const char* prompt;
    int16_t dy;  // where the browser opens below the menu's top
};

// The order matters: entry k is menu line k + 1 and owns row k of ChosenTexture.
static const TextureSetting TextureSettings[5] = {
    {&DefaultWallTexture, "Change default wall texture    (Current: %s)", false, "Choose a wall texture", 34},
    {&DefaultUpperTexture, "Change default \"upper\" texture (Current: %s)", false, "Choose a wall texture", 34},
    {&DefaultLowerTexture, "Change default \"lower\" texture (Current: %s)", false, "Choose a wall texture", 34},
    {&DefaultFloorTexture, "Change default floor texture   (Current: %s)", true, "Choose a floor texture", 44},
    {&DefaultCeilingTexture, "Change default ceiling texture (Current: %s)", true, "Choose a ceiling texture", 54},
};

// The current value cut to 8 characters.
static void CurrentName(const char* value, char name[9])
{
    std::snprintf(name, 9, "%.8s", value);
}

// Builds the menu with the current values and returns the chosen line, counted from 1. The lines
// are allocated here and can be freed only after the menu has returned, since it displays them.
static int16_t ChoosePreference(int16_t x0, int16_t y0)
{
    char* lines[NumPreferenceLines];
    for (int16_t k = 0; k < NumPreferenceLines; k++)
        lines[k] = static_cast<char*>(GetMemory(PreferenceLineSize));
    for (int16_t k = 0; k < 5; k++) {
        char name[9];
        CurrentName(*TextureSettings[k].value, name);
        std::snprintf(lines[k], PreferenceLineSize, TextureSettings[k].line, name);
    }
    std::snprintf(lines[5], PreferenceLineSize, "Change default floor height    (Current: %d)", DefaultFloorHeight);
    std::snprintf(lines[6], PreferenceLineSize, "Change default ceiling height  (Current: %d)", DefaultCeilingHeight);
    const int16_t choice = DisplayMenuArray(x0, y0, "Preferences", NumPreferenceLines, nullptr, lines, nullptr);
    for (char* line : lines)
        FreeMemory(line);
    return choice;
}

static void ChangeTexture(int16_t k, int16_t x0, int16_t y0)
{
    const TextureSetting& s = TextureSettings[k];
    // The browser works on a local copy, so the string the option points at now is never written
    // to.
    char name[9];
    CurrentName(*s.value, name);
    const auto x = static_cast<int16_t>(x0 + 42);
    const auto y = static_cast<int16_t>(y0 + s.dy);
    if (s.flat)
        ChooseFloorTexture(x, y, s.prompt, NumFTexture, FTexture, name);
    else
        ChooseWallTexture(x, y, s.prompt, NumWTexture, WTexture, name);
    // An empty name means there is no choice to store, and the setting stays as it was.
    if (name[0] == '\0')
        return;
    // The local name ends with this call, so it is copied to static storage before the option is
    // pointed there. Choosing again for the same setting reuses its row.
    std::memcpy(ChosenTexture[k], name, sizeof name);
    *s.value = ChosenTexture[k];
}

static void ChangeHeight(int16_t* height, int16_t x, int16_t y)
{
    const int16_t value = InputIntegerValue(x, y, -512, 511, *height);
    // NumberCancelled gets the same lower limit as the input, so the two -512 must be changed
    // together. On cancelling, the height keeps its value.
    if (!NumberCancelled(value, -512))
        *height = value;
}

void Preferences(int16_t x0, int16_t y0)
{
    // Each coordinate is centred on its own when it is -1. With ScrMaxX at 639 the menu starts at
    // (639 - 419) / 2 = 110. This must come first, as the browsers and height inputs are placed
    // relative to the result.
    if (x0 == -1)
        x0 = static_cast<int16_t>((ScrMaxX - PreferencesWidth) / 2);
    if (y0 == -1)
        y0 = static_cast<int16_t>((ScrMaxY - PreferencesHeight) / 2);
    // One setting is changed per call, and a choice outside 1 to 7 changes nothing.
    const int16_t choice = ChoosePreference(x0, y0);
    if (choice >= 1 && choice <= 5)
        ChangeTexture(static_cast<int16_t>(choice - 1), x0, y0);
    else if (choice == 6)
        ChangeHeight(&DefaultFloorHeight, static_cast<int16_t>(x0 + 42), static_cast<int16_t>(y0 + 64));
    else if (choice == 7)
        ChangeHeight(&DefaultCeilingHeight, static_cast<int16_t>(x0 + 42), static_cast<int16_t>(y0 + 74));
}
