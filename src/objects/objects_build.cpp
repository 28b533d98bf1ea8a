// Construction tools: a sector made a door or a lift with the usual linedef types,
// textures and heights; vertical and horizontal texture alignment along a run of
// sidedefs; floor and ceiling heights spread evenly over a row of sectors.
// Refusals beep, say why and leave the level unchanged.
#include "objects.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "gfx.h"
#include "keys.h"
#include "memory.h"
#include "menus.h"
#include "mouse.h"
#include "swapmem.h"
#include "talk.h"
#include "textures.h"

static constexpr int MessageSize = 80;

static void Refuse(const char* line1, const char* line2)
{
    Beep();
    Talk.notify(line1, line2);
}

static bool IsEmptyTexture(const char field[8])
{
    return field[0] == '-';
}

static int16_t Clamp16(int32_t value)
{
    return static_cast<int16_t>(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
}

static int16_t SectorOfSide(int16_t sd)
{
    return sd < 0 ? static_cast<int16_t>(-1) : SideDefs[sd].sector;
}

// ---------------------------------------------------------------------------
// Doors and lifts.

// The linedefs around sector s: two-sided faces with s on the second side, faces
// with s on the first side (a linedef with s on both sides is in both), and
// one-sided walls of s. A face whose other side faces no sector is no face.
struct SectorEdges {
    SelPtr inward;   // s on the second side
    SelPtr outward;  // s on the first side: to be flipped
    SelPtr walls;
    int16_t faces;   // findings counted, a linedef with s on both sides twice
};

static SectorEdges ClassifyEdges(int16_t s)
{
    SectorEdges e = {nullptr, nullptr, nullptr, 0};
    for (int16_t n = 0; n < NumLineDefs; n++) {
        ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, 0);  // again after each list entry
        const LineDef line = LineDefs[n];
        const int16_t s1 = SectorOfSide(line.sidedef1);
        const int16_t s2 = SectorOfSide(line.sidedef2);
        if (line.sidedef1 >= 0 && line.sidedef2 >= 0) {
            if (s1 < 0 || s2 < 0)
                continue;
            if (s2 == s) {
                SelectObject(&e.inward, n);
                e.faces++;
            }
            if (s1 == s) {
                SelectObject(&e.outward, n);
                e.faces++;
            }
        } else if (line.sidedef1 >= 0 && s1 == s) {
            SelectObject(&e.walls, n);
        }
    }
    return e;
}

// Flips the faces that have the sector on their first side and adds them to
// the inward list unless they are there already.
static void TurnFacesInward(SectorEdges* e)
{
    FlipLineDefs(e->outward, 1);
    for (SelPtr cur = e->outward; cur != nullptr; cur = cur->next)
        if (!IsSelected(e->inward, cur->objnum))
            SelectObject(&e->inward, cur->objnum);
    ForgetSelection(&e->outward);
}

static void ForgetEdges(SectorEdges* e)
{
    ForgetSelection(&e->inward);
    ForgetSelection(&e->outward);
    ForgetSelection(&e->walls);
}

// The normal texture of the outer side moves to `field` when that is empty; the
// normal texture goes; an empty `field` then takes `fallback`.
static void MoveNormalTexture(SideDef* sd, char field[8], const char* fallback)
{
    if (!IsEmptyTexture(sd->tex3)) {
        if (IsEmptyTexture(field))
            std::memcpy(field, sd->tex3, 8);
        StoreTextureName(sd->tex3, "-");
    }
    if (IsEmptyTexture(field))
        StoreTextureName(field, fallback);
}

// A one-sided wall keeps or gets a normal texture and loses the others.
static void MakeSideWall(int16_t ld, int16_t flags, const char* texture)
{
    LineDef& line = LineDefs[ld];
    line.flags = flags;
    SideDef& sd = SideDefs[line.sidedef1];
    if (IsEmptyTexture(sd.tex3))
        StoreTextureName(sd.tex3, texture);
    StoreTextureName(sd.tex1, "-");
    StoreTextureName(sd.tex2, "-");
}

static void MakeDoorFace(int16_t ld)
{
    LineDef& line = LineDefs[ld];
    line.type = 1;
    line.flags = 4;
    SideDef& outer = SideDefs[line.sidedef1];
    MoveNormalTexture(&outer, outer.tex1, "BIGDOOR2");
    StoreTextureName(SideDefs[line.sidedef2].tex3, "-");
}

static bool DoorAgreed(const SectorEdges& e)
{
    if (e.faces < 2) {
        Refuse("The door must be connected to two other Sectors.", nullptr);
        return false;
    }
    return e.faces == 2 || Talk.ask(-1, "The door will have more than two sides.", "Do you still want to create it?");
}

void MakeDoorFromSector(int16_t sector)
{
    SectorEdges e = ClassifyEdges(sector);
    if (DoorAgreed(e)) {
        TurnFacesInward(&e);
        ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, 0);
        for (SelPtr cur = e.inward; cur != nullptr; cur = cur->next)
            MakeDoorFace(cur->objnum);
        for (SelPtr cur = e.walls; cur != nullptr; cur = cur->next)
            MakeSideWall(cur->objnum, 17, "DOORTRAK");
        ObjectsNeeded(OBJTYPE_SECTOR, 0);
        Sectors[sector].ceilh = Sectors[sector].floorh;
        MadeChanges = 1;
    }
    ForgetEdges(&e);
}

// The lowest and highest floor of the sectors on the other side of the faces.
struct NeighbourFloors {
    int16_t count;
    int16_t minh, maxh;
};

// Adds the sectors on the other side of the listed faces (the first side when
// `inward`), leaving out the lift itself.
static void AddNeighbourFloors(NeighbourFloors* f, SelPtr faces, bool inward, int16_t lift)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, OBJTYPE_SECTOR, 0);
    for (SelPtr cur = faces; cur != nullptr; cur = cur->next) {
        const LineDef& line = LineDefs[cur->objnum];
        const int16_t other = SectorOfSide(inward ? line.sidedef1 : line.sidedef2);
        if (other == lift)
            continue;
        f->count++;
        if (Sectors[other].floorh < f->minh)
            f->minh = Sectors[other].floorh;
        if (Sectors[other].floorh > f->maxh)
            f->maxh = Sectors[other].floorh;
    }
}

static NeighbourFloors FloorsAround(const SectorEdges& e, int16_t lift)
{
    NeighbourFloors f = {0, 32767, -32767};
    AddNeighbourFloors(&f, e.inward, true, lift);
    AddNeighbourFloors(&f, e.outward, false, lift);
    return f;
}

// One face of the lift, its second side facing the lift; true when the
// neighbour's floor is at least the lift's, so that the face becomes type 88.
static bool MakeLiftFace(int16_t ld, int16_t tag, int16_t minh, const Sector& lift)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, OBJTYPE_SECTOR, 0);
    LineDef& line = LineDefs[ld];
    line.type = 62;
    line.flags = 4;
    line.tag = tag;
    SideDef& outer = SideDefs[line.sidedef1];
    SideDef& inner = SideDefs[line.sidedef2];
    MoveNormalTexture(&outer, outer.tex2, "SHAWN2");
    StoreTextureName(inner.tex3, "-");
    const Sector& s = Sectors[outer.sector];
    if (s.floorh > minh) {
        if (IsEmptyTexture(inner.tex2))
            StoreTextureName(inner.tex2, "SHAWN2");
    } else {
        StoreTextureName(inner.tex2, "-");
    }
    if (s.ceilh < lift.ceilh && IsEmptyTexture(inner.tex1))
        StoreTextureName(inner.tex1, DefaultUpperTexture);
    if (s.floorh < lift.floorh)
        return false;
    line.type = 88;
    return true;
}

static void RaiseLift(int16_t sector, const NeighbourFloors& f, int16_t tag)
{
    ObjectsNeeded(OBJTYPE_SECTOR, 0);
    Sector& lift = Sectors[sector];
    if (lift.floorh < f.maxh)
        lift.floorh = f.maxh;
    const int16_t top = Clamp16(static_cast<int32_t>(f.maxh) + 56);
    if (lift.ceilh < top)
        lift.ceilh = top;
    lift.tag = tag;
}

void MakeLiftFromSector(int16_t sector)
{
    SectorEdges e = ClassifyEdges(sector);
    const NeighbourFloors f = FloorsAround(e, sector);
    if (f.count == 0) {
        Refuse("The lift must be connected to at least one other Sector.", nullptr);
        ForgetEdges(&e);
        return;
    }
    const int16_t tag = FindFreeTag();
    if (tag < 0) {
        Refuse("Every tag number up to 32767 is in use.", nullptr);
        ForgetEdges(&e);
        return;
    }
    TurnFacesInward(&e);
    RaiseLift(sector, f, tag);
    SelPtr flips = nullptr;
    ObjectsNeeded(OBJTYPE_SECTOR, 0);
    const Sector lift = Sectors[sector];
    for (SelPtr cur = e.inward; cur != nullptr; cur = cur->next)
        if (MakeLiftFace(cur->objnum, tag, f.minh, lift))
            SelectObject(&flips, cur->objnum);
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, 0);
    for (SelPtr cur = e.walls; cur != nullptr; cur = cur->next)
        MakeSideWall(cur->objnum, 1, DefaultWallTexture);
    FlipLineDefs(flips, 1);
    ForgetSelection(&flips);
    ForgetEdges(&e);
    MadeChanges = 1;
}

// ---------------------------------------------------------------------------
// Vertical alignment.

// The lowest-numbered linedef with sd on either side; -1 for none.
static int16_t LineDefOfSide(int16_t sd)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    for (int16_t n = 0; n < NumLineDefs; n++)
        if (LineDefs[n].sidedef1 == sd || LineDefs[n].sidedef2 == sd)
            return n;
    return -1;
}

int16_t GetTextureRefHeight(int16_t sidedef)
{
    const int16_t ld = LineDefOfSide(sidedef);
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, OBJTYPE_SECTOR, 0);
    int16_t other = -1;
    if (ld >= 0)
        other = LineDefs[ld].sidedef1 == sidedef ? LineDefs[ld].sidedef2 : LineDefs[ld].sidedef1;
    const int16_t own = SideDefs[sidedef].sector;
    const int16_t o = SectorOfSide(other);
    if (own < 0)
        return 0;
    int16_t ref = own;
    if (o >= 0 && Sectors[o].ceilh < Sectors[own].ceilh && Sectors[o].ceilh > Sectors[own].floorh)
        ref = o;
    return Sectors[ref].ceilh;
}

static void RemoveHead(SelPtr* list)
{
    SelPtr head = *list;
    *list = head->next;
    FreeMemory(head);
}

void AlignTexturesY(SelPtr* list)
{
    if (*list == nullptr)
        return;
    const int32_t ref = GetTextureRefHeight((*list)->objnum);
    ObjectsNeeded(OBJTYPE_SIDEDEF, 0);
    SideDefs[(*list)->objnum].yoff = 0;
    RemoveHead(list);
    while (*list != nullptr) {
        const int32_t own = GetTextureRefHeight((*list)->objnum);
        ObjectsNeeded(OBJTYPE_SIDEDEF, 0);
        SideDefs[(*list)->objnum].yoff = static_cast<int16_t>((ref - own) % 128);
        RemoveHead(list);
    }
    MadeChanges = 1;
}

// ---------------------------------------------------------------------------
// Horizontal alignment.

struct AlignVariant {
    bool second;     // the second sidedefs, else the first
    bool same;       // every normal texture must be the first one's
    bool askoffset;  // an initial offset is asked
};

static constexpr AlignVariant AlignVariants[8] = {
    {false, true, false}, {false, true, true}, {false, false, false}, {false, false, true},
    {true, true, false},  {true, true, true},  {true, false, false},  {true, false, true},
};

// The lowest-numbered linedef with sd on the chosen side; -1 for none.
static int16_t LineDefWithSide(int16_t sd, bool second)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    for (int16_t n = 0; n < NumLineDefs; n++)
        if ((second ? LineDefs[n].sidedef2 : LineDefs[n].sidedef1) == sd)
            return n;
    return -1;
}

// Whether sd is met as the other side before the chosen side, scanning linedefs
// up; a sidedef that no linedef uses counts as one too, so that it is dropped.
static bool IsOtherSide(int16_t sd, bool second)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    for (int16_t n = 0; n < NumLineDefs; n++) {
        const int16_t chosen = second ? LineDefs[n].sidedef2 : LineDefs[n].sidedef1;
        const int16_t other = second ? LineDefs[n].sidedef1 : LineDefs[n].sidedef2;
        if (chosen == sd)
            return false;
        if (other == sd)
            return true;
    }
    return true;
}

static void DropOtherSides(SelPtr* list, bool second)
{
    while (*list != nullptr && IsOtherSide((*list)->objnum, second))
        RemoveHead(list);
}

static int16_t ChooseAlignVariant()
{
    return DisplayMenu(250, 110, "Aligning textures 'X' menu:",
                       " SideDef 1,  Check for identical textures.     ",
                       " SideDef 1,  As above, but with inital offset. ",
                       " SideDef 1,  No texture checking.              ",
                       " SideDef 1,  As above, but with inital offset. ",
                       " SideDef 2, Check for identical textures.     ",
                       " SideDef 2, As above, but with inital offset. ",
                       " SideDef 2, No texture checking.              ",
                       " SideDef 2, As above, but with inital offset. ", nullptr);
}

static void RefuseSide(const char* format, int16_t number)
{
    char line[MessageSize];
    std::snprintf(line, sizeof line, format, number);
    Refuse(line, nullptr);
}

// The initial offset from 0 to width; false when Esc cancelled it.
static bool AskInitialOffset(int16_t width, int16_t* offset)
{
    char prompt[MessageSize];
    std::snprintf(prompt, sizeof prompt, "Enter initial offset between 0 and %d:", width);
    const auto len = static_cast<int16_t>(std::strlen(prompt));
    const auto x0 = static_cast<int16_t>((ScrMaxX - 25 - 8 * len) / 2);
    const auto y0 = static_cast<int16_t>((ScrMaxY - 55) / 2);
    HidePointerIfUsed();
    DrawScreenBox3D(x0, y0, static_cast<int16_t>(x0 + 25 + 8 * len), static_cast<int16_t>(y0 + 55));
    SetColor(WHITE);
    DrawScreenText(static_cast<int16_t>(x0 + 10), static_cast<int16_t>(y0 + 8), "%s", prompt);
    int16_t value = 0;
    uint16_t key = 0;
    do {
        key = InputInteger(static_cast<int16_t>(x0 + 10), static_cast<int16_t>(y0 + 28), &value, 0, width);
        if ((key & 0xFF) != CHAR_ENTER && (key & 0xFF) != CHAR_ESC)
            Beep();
    } while ((key & 0xFF) != CHAR_ENTER && (key & 0xFF) != CHAR_ESC);
    ShowPointerIfUsed();
    *offset = value;
    return (key & 0xFF) == CHAR_ENTER;
}

// Rounded to the nearest unit, in 32 bits.
static int32_t LineDefLength(int16_t ld)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_VERTEX, 0);
    const Vertex& b = Vertexes[LineDefs[ld].start];
    const Vertex& e = Vertexes[LineDefs[ld].end];
    return static_cast<int32_t>(std::hypot(static_cast<double>(e.x - b.x), static_cast<double>(e.y - b.y)) + 0.5);
}

// A texture name for a notice, whose lines are formats: "%" is shown as "?".
struct PrintableName {
    char text[9];
};

static PrintableName Printable(const char name[9])
{
    PrintableName p{};
    for (int i = 0; i < 8 && name[i] != '\0'; i++)
        p.text[i] = name[i] == '%' ? '?' : name[i];
    return p;
}

// The first sidedef's texture and its width; false (with a message) when it has none.
static bool FirstTexture(int16_t sd, char name[9], int16_t* width)
{
    ObjectsNeeded(OBJTYPE_SIDEDEF, 0);
    std::memcpy(name, SideDefs[sd].tex3, 8);
    name[8] = '\0';
    if (name[0] == '-') {
        RefuseSide("No texture for SideDef #%d.", sd);
        return false;
    }
    int16_t height = 0;
    GetWallTextureSize(width, &height, name);
    if (*width < 1) {
        char line1[MessageSize];
        std::snprintf(line1, sizeof line1, "The texture %s of SideDef #%d is not in TEXTURE1", Printable(name).text,
                      sd);
        Refuse(line1, "or has no width: nothing was aligned.");
        return false;
    }
    return true;
}

// Walks the chain from the head of the list; a stop leaves the rest of the list.
static void AlignChain(SelPtr* list, const AlignVariant& v, const char name[9], int16_t width, int16_t offset)
{
    int16_t e = -1;
    int32_t x = offset;
    while (*list != nullptr) {
        DropOtherSides(list, v.second);
        if (*list == nullptr)
            break;
        const int16_t sd = (*list)->objnum;
        ObjectsNeeded(OBJTYPE_SIDEDEF, 0);
        if (v.same && std::strncmp(SideDefs[sd].tex3, name, 8) != 0) {
            RefuseSide("No texture for SideDef #%d.", sd);
            return;
        }
        const int16_t ld = LineDefWithSide(sd, v.second);
        ObjectsNeeded(OBJTYPE_LINEDEF, 0);
        if (e >= 0 && LineDefs[ld].start != e) {
            RefuseSide("LineDef #%d is not contiguous with the previous LineDef, please reselect.", ld);
            return;
        }
        const int32_t length = LineDefLength(ld);
        if (e >= 0 && v.second)
            x = ((x - length) % width + width) % width;
        ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, 0);
        SideDefs[sd].xoff = static_cast<int16_t>(x);
        MadeChanges = 1;  // also when a later linedef stops the alignment
        e = LineDefs[ld].end;
        if (!v.second)
            x = (x + length) % width;
        RemoveHead(list);
    }
}

void AlignTexturesX(SelPtr* list)
{
    const int16_t choice = ChooseAlignVariant();
    if (choice < 1)
        return;
    const AlignVariant& v = AlignVariants[choice - 1];
    DropOtherSides(list, v.second);
    if (*list == nullptr)
        return;
    char name[9];
    int16_t width = 0;
    if (!FirstTexture((*list)->objnum, name, &width))
        return;
    int16_t offset = 0;
    if (v.askoffset && !AskInitialOffset(width, &offset))
        return;
    AlignChain(list, v, name, width, offset);
}

// ---------------------------------------------------------------------------
// Height distribution.

static void Distribute(SelPtr list, int16_t Sector::*height)
{
    const int32_t k = SelectionCount(list);
    if (k < 3)
        return;
    ObjectsNeeded(OBJTYPE_SECTOR, 0);
    const int32_t h0 = Sectors[list->objnum].*height;
    int32_t h1 = h0;
    for (SelPtr cur = list; cur != nullptr; cur = cur->next)
        h1 = Sectors[cur->objnum].*height;
    int32_t n = 0;
    for (SelPtr cur = list; cur != nullptr; cur = cur->next, n++)
        Sectors[cur->objnum].*height = static_cast<int16_t>(h0 + n * (h1 - h0) / (k - 1));
    MadeChanges = 1;
}

void DistributeSectorFloors(SelPtr list)
{
    Distribute(list, &Sector::floorh);
}

void DistributeSectorCeilings(SelPtr list)
{
    Distribute(list, &Sector::ceilh);
}
