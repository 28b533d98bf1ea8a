// The info panels of the current object, drawn along the bottom of the editor's
// screen: one for a thing, a vertex or a sector, three for a linedef and its sides.
#include <cstdio>
#include <cstring>

#include "editobj.h"
#include "generalized.h"
#include "gfx.h"
#include "levels.h"
#include "names.h"
#include "swapmem.h"
#include "target.h"
#include "things.h"

// Height of the info bar above which the panels sit while it is shown.
constexpr int16_t InfoBarRise = 13;

namespace {

// Where a side panel stands and which side it shows ("first" or "second").
struct SidePanel {
    int16_t left, right;
    int16_t emptyX;  // where "(No ... SideDef)" goes
    const char* which;
    const char* title;
};

}  // namespace

// The name "-" exactly: no texture.
static bool IsNoTexture(const char field[8])
{
    return field[0] == '-' && field[1] == '\0';
}

// Top row of a panel of this height.
static int16_t PanelTop(int16_t height)
{
    int16_t y0 = static_cast<int16_t>(ScrMaxY - height);
    if (InfoShown)
        y0 = static_cast<int16_t>(y0 - InfoBarRise);
    return y0;
}

// The yellow title line; leaves the colour black for the value lines.
static void DrawTitle(int16_t left, int16_t y0, const char* kind, int16_t objnum)
{
    SetColor(YELLOW);
    DrawScreenText(static_cast<int16_t>(left + 5), static_cast<int16_t>(y0 + 5), "%s (#%d)", kind, objnum);
    SetColor(BLACK);
}

static void DrawNothingSelected(int16_t x, int16_t y, const char* text)
{
    SetColor(DARKGRAY);
    DrawScreenText(x, y, "%s", text);
}

static void DisplayThingInfo(int16_t objnum)
{
    int16_t y0 = PanelTop(60);
    DrawScreenBox3D(0, y0, 260, static_cast<int16_t>(y0 + 60));
    if (objnum < 0) {
        DrawScreenText(60, static_cast<int16_t>(y0 + 20), "Use the cursor to");
        DrawScreenText(72, static_cast<int16_t>(y0 + 30), "select a Thing  ");
        return;
    }
    Thing thing = Things[objnum];
    DrawTitle(0, y0, "Selected Thing", objnum);
    DrawScreenText(5, static_cast<int16_t>(y0 + 20), "Coordinates:  (%d, %d)", thing.xpos, thing.ypos);
    DrawScreenText(-1, -1, "Type:         %s", GetThingName(thing.type));
    DrawScreenText(-1, -1, "Angle:        %s", GetAngleName(thing.angle));
    DrawScreenText(-1, -1, "Appears when: %s", GetWhenName(thing.when));
}

// The sector of lowest index carrying `tag`; a tag of 0 or less has none.
static int16_t FindTaggedSector(int16_t tag)
{
    if (tag <= 0)
        return -1;
    for (int16_t n = 0; n < NumSectors; n++)
        if (Sectors[n].tag == tag)
            return n;
    return -1;
}

// The linedef of lowest index carrying `tag`; a tag of 0 has none.
static int16_t FindTaggedLineDef(int16_t tag)
{
    if (tag == 0)
        return -1;
    for (int16_t n = 0; n < NumLineDefs; n++)
        if (LineDefs[n].tag == tag)
            return n;
    return -1;
}

static int16_t SideDefSector(int16_t sidedef)
{
    return sidedef < 0 ? static_cast<int16_t>(-1) : SideDefs[sidedef].sector;
}

// Upper texture: needed only where this side's ceiling is higher than the other's.
static int16_t UpperTextureColor(const char tex[8], int16_t thisSector, int16_t otherSector)
{
    if (thisSector < 0 || otherSector < 0 || Sectors[thisSector].ceilh <= Sectors[otherSector].ceilh)
        return DARKGRAY;
    return IsNoTexture(tex) ? RED : BLACK;
}

// Lower texture: needed only where this side's floor is lower than the other's.
static int16_t LowerTextureColor(const char tex[8], int16_t thisSector, int16_t otherSector)
{
    if (thisSector < 0 || otherSector < 0 || Sectors[thisSector].floorh >= Sectors[otherSector].floorh)
        return DARKGRAY;
    return IsNoTexture(tex) ? RED : BLACK;
}

constexpr SidePanel FirstSidePanel = {220, 438, 245, "first", "First SideDef"};
constexpr SidePanel SecondSidePanel = {440, 640, 465, "second", "Second SideDef"};

static void DisplaySideDefInfo(const SidePanel& panel, int16_t y0, int16_t sidedef, int16_t thisSector,
                               int16_t otherSector)
{
    DrawScreenBox3D(panel.left, y0, panel.right, static_cast<int16_t>(y0 + 80));
    if (sidedef < 0) {
        SetColor(DARKGRAY);
        DrawScreenText(panel.emptyX, static_cast<int16_t>(y0 + 35), "(No %s SideDef)", panel.which);
        return;
    }
    SideDef side = SideDefs[sidedef];
    DrawTitle(panel.left, y0, panel.title, sidedef);
    DrawScreenText(static_cast<int16_t>(panel.left + 5), static_cast<int16_t>(y0 + 20), "Normal texture: %s",
                   PrintableTexture(side.tex3).text);
    SetColor(UpperTextureColor(side.tex1, thisSector, otherSector));
    DrawScreenText(-1, -1, "Upper texture:  %s", PrintableTexture(side.tex1).text);
    SetColor(LowerTextureColor(side.tex2, thisSector, otherSector));
    DrawScreenText(-1, -1, "Lower texture:  %s", PrintableTexture(side.tex2).text);
    SetColor(BLACK);
    DrawScreenText(-1, -1, "Tex. X offset:  %d", side.xoff);
    DrawScreenText(-1, -1, "Tex. Y offset:  %d", side.yoff);
    DrawScreenText(-1, -1, "Sector:         #%d", thisSector);
}

// A generalized type's category and trigger when the target plays it as its
// fields say, else the type's name (unknown for a generalized type).
static const char* LineDefTypeShown(int16_t type)
{
    if (GenLineDefTypeProblem(type, Target) != nullptr)
        return GetLineDefTypeName(type);
    const char* generalized = GetGenLineDefShortName(type);
    return generalized != nullptr ? generalized : GetLineDefTypeName(type);
}

// The linedef's own panel. Reports its two sides (-1 for none, also with no object).
static void DisplayLineDefPanel(int16_t objnum, int16_t y0, int16_t* sidedef1, int16_t* sidedef2)
{
    DrawScreenBox3D(0, y0, 218, static_cast<int16_t>(y0 + 80));
    *sidedef1 = *sidedef2 = -1;
    if (objnum < 0) {
        DrawNothingSelected(25, static_cast<int16_t>(y0 + 35), "(No LineDef selected)");
        return;
    }
    LineDef ld = LineDefs[objnum];
    DrawTitle(0, y0, "Selected LineDef", objnum);
    DrawScreenText(5, static_cast<int16_t>(y0 + 20), "Flags:%3d    %s", ld.flags, GetLineDefFlagsName(ld.flags));
    DrawScreenText(-1, -1, "Type: %3d %s", ld.type, LineDefTypeShown(ld.type));
    ObjectsNeeded(OBJTYPE_VERTEX, 0);
    Vertex start = Vertexes[ld.start];
    Vertex end = Vertexes[ld.end];
    DrawScreenText(160, static_cast<int16_t>(y0 + 60), "Length:");
    DrawScreenText(170, static_cast<int16_t>(y0 + 70), "%d",
                   ComputeDist(static_cast<int16_t>(end.x - start.x), static_cast<int16_t>(end.y - start.y)));
    ObjectsNeeded(OBJTYPE_SIDEDEF, OBJTYPE_SECTOR, 0);
    int16_t tagged = FindTaggedSector(ld.tag);
    if (tagged >= 0)
        DrawScreenText(5, static_cast<int16_t>(y0 + 40), "Sector tag:  %d (#%d)", ld.tag, tagged);
    else
        DrawScreenText(5, static_cast<int16_t>(y0 + 40), "Sector tag:  %d (none)", ld.tag);
    DrawScreenText(-1, -1, "Vertexes:    (#%d, #%d)", ld.start, ld.end);
    DrawScreenText(-1, -1, "1st SideDef: #%d", ld.sidedef1);
    DrawScreenText(-1, -1, "2nd SideDef: #%d", ld.sidedef2);
    *sidedef1 = ld.sidedef1;
    *sidedef2 = ld.sidedef2;
}

static void DisplayLineDefInfo(int16_t objnum)
{
    int16_t y0 = PanelTop(80);
    int16_t sd1, sd2;
    DisplayLineDefPanel(objnum, y0, &sd1, &sd2);
    int16_t s1 = SideDefSector(sd1);
    int16_t s2 = SideDefSector(sd2);
    DisplaySideDefInfo(FirstSidePanel, y0, sd1, s1, s2);
    DisplaySideDefInfo(SecondSidePanel, y0, sd2, s2, s1);
}

static void DisplayVertexInfo(int16_t objnum)
{
    int16_t y0 = PanelTop(30);
    DrawScreenBox3D(0, y0, 220, static_cast<int16_t>(y0 + 30));
    if (objnum < 0) {
        DrawNothingSelected(30, static_cast<int16_t>(y0 + 12), "(No Vertex selected)");
        return;
    }
    Vertex vertex = Vertexes[objnum];
    DrawTitle(0, y0, "Selected Vertex", objnum);
    DrawScreenText(5, static_cast<int16_t>(y0 + 20), "Coordinates: (%d, %d)", vertex.x, vertex.y);
}

// The last line of the sector panel: the linedef that refers to the sector's tag.
static void DrawSectorTagLine(int16_t tag)
{
    int16_t linedef = FindTaggedLineDef(tag);
    if (linedef >= 0)
        DrawScreenText(-1, -1, "LineDef tag:     %d (#%d)", tag, linedef);
    else if (tag == 99 || tag == 999)
        DrawScreenText(-1, -1, "LineDef tag:     %d (stairs?)", tag);
    else if (tag == 666)
        DrawScreenText(-1, -1, "LineDef tag:     %d (lower@end)", tag);
    else
        DrawScreenText(-1, -1, "LineDef tag:     %d (none)", tag);
}

// The sector type's name: with a port target its Doom type and set parts, and
// for a value the target gives no meaning the Doom type's unknown name.
static const char* SectorTypeShown(int16_t type)
{
    const char* parts = Target != TARGET_VANILLA ? GetBoomSectorTypeName(type, Target) : nullptr;
    return parts != nullptr ? parts : GetSectorTypeName(type);
}

// The panel's width for a text line, at least 255.
static int16_t SectorPanelWidth(const char* typeline)
{
    const auto width = static_cast<int16_t>(10 + 8 * std::strlen(typeline));
    return width > 255 ? width : static_cast<int16_t>(255);
}

// The type line, its name in the column of the other values; a name too long
// for that follows the number after one space.
static void FormatSectorTypeLine(char* line, size_t size, int16_t type)
{
    const char* name = SectorTypeShown(type);
    std::snprintf(line, size, "Type: %3d        %s", type, name);
    if (SectorPanelWidth(line) > ScrMaxX)
        std::snprintf(line, size, "Type: %d %s", type, name);
}

static void DisplaySectorInfo(int16_t objnum)
{
    int16_t y0 = PanelTop(90);
    char typeline[100] = "";
    if (objnum >= 0)
        FormatSectorTypeLine(typeline, sizeof typeline, Sectors[objnum].special);
    DrawScreenBox3D(0, y0, SectorPanelWidth(typeline), static_cast<int16_t>(y0 + 90));
    if (objnum < 0) {
        DrawNothingSelected(48, static_cast<int16_t>(y0 + 35), "(No Sector selected)");
        return;
    }
    Sector sector = Sectors[objnum];
    DrawTitle(0, y0, "Selected Sector", objnum);
    DrawScreenText(5, static_cast<int16_t>(y0 + 20), "Floor height:    %d", sector.floorh);
    DrawScreenText(-1, -1, "Ceiling height:  %d", sector.ceilh);
    DrawScreenText(-1, -1, "Floor texture:   %s", PrintableTexture(sector.floort).text);
    DrawScreenText(-1, -1, "Ceiling texture: %s", PrintableTexture(sector.ceilt).text);
    DrawScreenText(-1, -1, "Light level:     %d", sector.light);
    DrawScreenText(-1, -1, "%s", typeline);
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    DrawSectorTagLine(sector.tag);
}

void DisplayObjectInfo(int16_t objtype, int16_t objnum)
{
    ObjectsNeeded(objtype, 0);
    switch (objtype) {
    case OBJTYPE_THING:
        DisplayThingInfo(objnum);
        break;
    case OBJTYPE_LINEDEF:
        DisplayLineDefInfo(objnum);
        break;
    case OBJTYPE_VERTEX:
        DisplayVertexInfo(objnum);
        break;
    case OBJTYPE_SECTOR:
        DisplaySectorInfo(objnum);
        break;
    default:
        break;
    }
}
