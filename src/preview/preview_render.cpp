// The preview's renderer, in the game's own fixed-point arithmetic: the node
// tree walked front to back, walls drawn column by column between the clip
// rows of the walls in front, floors, ceilings and the sky filled in the rows
// the walls leave open, light through the COLORMAP tables by distance, then
// the things' sprites and the see-through walls from the back to the front,
// each clipped by the walls in front of it.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "preview_data.h"
#include "things.h"

static constexpr int32_t FracBits = 16;
static constexpr int32_t FracUnit = 1 << FracBits;
static constexpr uint32_t Ang90 = 0x40000000u;
static constexpr uint32_t Ang180 = 0x80000000u;
static constexpr uint32_t Ang270 = 0xC0000000u;
static constexpr int32_t FineAngles = 8192;
static constexpr int32_t FineShift = 19;  // from a full angle to a fine angle
static constexpr int32_t SlopeRange = 2048;
static constexpr int32_t CenterX = PreviewWidth / 2;
static constexpr int32_t CenterY = PreviewHeight / 2;
static constexpr int32_t HeightBits = 12;
static constexpr int32_t HeightUnit = 1 << HeightBits;
static constexpr int32_t LightScaleShift = 12;
static constexpr int32_t LightZShift = 20;
static constexpr int16_t TwoSidedFlag = 4;
static constexpr int16_t UpperUnpegged = 8;
static constexpr int16_t LowerUnpegged = 16;

static int32_t FineSine[FineAngles + FineAngles / 4];
static const int32_t* FineCosine = FineSine + FineAngles / 4;
static int32_t FineTangent[FineAngles / 2];
static uint32_t TanToAngle[SlopeRange + 1];
static int32_t ViewAngleToX[FineAngles / 2];
static uint32_t XToViewAngle[PreviewWidth + 1];
static uint32_t ClipAngle;
static int32_t YSlope[PreviewHeight];
static int32_t DistScale[PreviewWidth];
static bool TablesMade = false;

static int32_t FixedMul(int32_t a, int32_t b)
{
    return static_cast<int32_t>((static_cast<int64_t>(a) * b) >> FracBits);
}

static int32_t FixedDiv(int32_t a, int32_t b)
{
    if ((std::abs(a) >> 14) >= std::abs(b))
        return (a ^ b) < 0 ? INT32_MIN : INT32_MAX;
    return static_cast<int32_t>((static_cast<int64_t>(a) << FracBits) / b);
}

// The trigonometric tables as the game has them, and the mapping between
// screen columns and view angles for a 90-degree field of view.
static void MakeTables()
{
    constexpr double Pi = 3.14159265358979323846;
    for (int32_t i = 0; i < FineAngles + FineAngles / 4; i++)
        FineSine[i] = static_cast<int32_t>(std::sin((i + 0.5) * 2 * Pi / FineAngles) * FracUnit);
    for (int32_t i = 0; i < FineAngles / 2; i++)
        FineTangent[i] = static_cast<int32_t>(std::tan((i - FineAngles / 4 + 0.5) * 2 * Pi / FineAngles) * FracUnit);
    for (int32_t i = 0; i <= SlopeRange; i++)
        TanToAngle[i] = static_cast<uint32_t>(std::atan(static_cast<double>(i) / SlopeRange) / (2 * Pi) * 4294967296.0);
    const int32_t centerxfrac = CenterX * FracUnit;
    const int32_t focal = FixedDiv(centerxfrac, FineTangent[FineAngles / 4 + FineAngles / 8]);
    for (int32_t i = 0; i < FineAngles / 2; i++) {
        int32_t t;
        if (FineTangent[i] > FracUnit * 2)
            t = -1;
        else if (FineTangent[i] < -FracUnit * 2)
            t = PreviewWidth + 1;
        else {
            t = FixedMul(FineTangent[i], focal);
            t = (centerxfrac - t + FracUnit - 1) >> FracBits;
            t = std::clamp(t, -1, PreviewWidth + 1);
        }
        ViewAngleToX[i] = t;
    }
    for (int32_t x = 0; x <= PreviewWidth; x++) {
        int32_t i = 0;
        while (ViewAngleToX[i] > x)
            i++;
        XToViewAngle[x] = (static_cast<uint32_t>(i) << FineShift) - Ang90;
    }
    for (int32_t i = 0; i < FineAngles / 2; i++)
        if (ViewAngleToX[i] == -1)
            ViewAngleToX[i] = 0;
        else if (ViewAngleToX[i] == PreviewWidth + 1)
            ViewAngleToX[i] = PreviewWidth;
    ClipAngle = XToViewAngle[0];
    for (int32_t y = 0; y < PreviewHeight; y++) {
        int32_t dy = std::abs(((y - CenterY) << FracBits) + FracUnit / 2);
        YSlope[y] = FixedDiv(CenterX * FracUnit, dy);
    }
    for (int32_t x = 0; x < PreviewWidth; x++)
        DistScale[x] = FixedDiv(FracUnit, std::abs(FineCosine[XToViewAngle[x] >> FineShift]));
    TablesMade = true;
}

// ---------------------------------------------------------------------------
// The view.

static int32_t ViewX, ViewY, ViewZ;
static uint32_t ViewAngle;
static uint8_t* Out;
static bool Solid[PreviewWidth];  // columns closed by a one-sided wall
static int32_t SolidCount;
static int16_t CeilingClip[PreviewWidth];
static int16_t FloorClip[PreviewWidth];

static uint32_t SlopeDiv(uint32_t num, uint32_t den)
{
    if (den < 512)
        return SlopeRange;
    uint32_t ans = (num << 3) / (den >> 8);
    return ans <= SlopeRange ? ans : SlopeRange;
}

static uint32_t PointToAngle(int32_t x, int32_t y)
{
    x -= ViewX;
    y -= ViewY;
    if (x == 0 && y == 0)
        return 0;
    const auto ux = [](int32_t v) { return static_cast<uint32_t>(v); };
    if (x >= 0) {
        if (y >= 0)
            return x > y ? TanToAngle[SlopeDiv(ux(y), ux(x))] : Ang90 - 1 - TanToAngle[SlopeDiv(ux(x), ux(y))];
        y = -y;
        return x > y ? 0u - TanToAngle[SlopeDiv(ux(y), ux(x))] : Ang270 + TanToAngle[SlopeDiv(ux(x), ux(y))];
    }
    x = -x;
    if (y >= 0)
        return x > y ? Ang180 - 1 - TanToAngle[SlopeDiv(ux(y), ux(x))] : Ang90 + TanToAngle[SlopeDiv(ux(x), ux(y))];
    y = -y;
    return x > y ? Ang180 + TanToAngle[SlopeDiv(ux(y), ux(x))] : Ang270 - 1 - TanToAngle[SlopeDiv(ux(x), ux(y))];
}

static int32_t PointToDist(int32_t x, int32_t y)
{
    int32_t dx = std::abs(x - ViewX);
    int32_t dy = std::abs(y - ViewY);
    if (dy > dx)
        std::swap(dx, dy);
    if (dx == 0)
        return 0;
    uint32_t slope = static_cast<uint32_t>(FixedDiv(dy, dx)) >> (FracBits - 11);
    uint32_t angle = (TanToAngle[std::min<uint32_t>(slope, SlopeRange)] + Ang90) >> FineShift;
    return FixedDiv(dx, FineSine[angle]);
}

// 0 for the front (right) side of the line through (lx, ly) along (ldx, ldy), 1 for the back.
static int32_t PointOnLineSide(int32_t x, int32_t y, int32_t lx, int32_t ly, int32_t ldx, int32_t ldy)
{
    if (ldx == 0)
        return x <= lx ? ldy > 0 : ldy < 0;
    if (ldy == 0)
        return y <= ly ? ldx < 0 : ldx > 0;
    int32_t dx = x - lx;
    int32_t dy = y - ly;
    if ((ldy ^ ldx ^ dx ^ dy) & INT32_MIN)
        return (ldy ^ dx) & INT32_MIN ? 1 : 0;
    int32_t left = FixedMul(ldy >> FracBits, dx);
    int32_t right = FixedMul(dy, ldx >> FracBits);
    return right < left ? 0 : 1;
}

int32_t PointOnNodeSide(int32_t x, int32_t y, const PreviewNode& node)
{
    return PointOnLineSide(x, y, node.x, node.y, node.dx, node.dy);
}

// The first column of `x1..x2` not closed yet, or x2 + 1.
static int32_t OpenFrom(int32_t x1, int32_t x2)
{
    while (x1 <= x2 && Solid[x1])
        x1++;
    return x1;
}

// ---------------------------------------------------------------------------
// One wall seg.

struct WallSeg {
    const PreviewSeg* seg;
    const PreviewSector* front;
    const PreviewSector* back;
    const PreviewSide* side;
    uint32_t angle1;  // the view angle of its start
    int16_t flags;
};

struct WallColumns {
    uint32_t normalangle, centerangle;
    int32_t distance, offset, scale, scalestep;
    int32_t worldtop, worldbottom, worldhigh, worldlow;
    int32_t topfrac, topstep, bottomfrac, bottomstep;
    int32_t pixhigh, pixhighstep, pixlow, pixlowstep;
    int32_t midmid, topmid, bottommid;
    const PreviewTexture* mid;
    const PreviewTexture* top;
    const PreviewTexture* bottom;
    const PreviewTexture* seethrough;  // the middle texture of a two-sided line
    bool markfloor, markceiling, textured;
    const uint8_t* lights;  // light map numbers by scale
};

static int32_t ScaleFromGlobalAngle(const WallColumns& w, uint32_t visangle)
{
    uint32_t anglea = Ang90 + (visangle - ViewAngle);
    uint32_t angleb = Ang90 + (visangle - w.normalangle);
    int32_t sinea = FineSine[anglea >> FineShift];
    int32_t sineb = FineSine[angleb >> FineShift];
    int32_t num = FixedMul(CenterX * FracUnit, sineb);
    int32_t den = FixedMul(w.distance, sinea);
    if (den > num >> FracBits)
        return std::clamp(FixedDiv(num, den), 256, 64 * FracUnit);
    return 64 * FracUnit;
}

// Draws rows yl..yh of column x of a texture whose row 0 lies `texturemid`
// above the eye; rows repeat every 128 as in the game (or the texture's
// height when that is smaller).
// The surface being drawn, and the one that took the centre pixel.
static PreviewAim Drawing, Aimed;
static int32_t AimRow = CenterY;  // the crosshair's row, in the centre column

static void TakeAim(int32_t x, int32_t yl, int32_t yh)
{
    if (x == CenterX && yl <= AimRow && AimRow <= yh)
        Aimed = Drawing;
}

PreviewAim PreviewAimed()
{
    return Aimed;
}

void SetPreviewAimRow(int32_t row)
{
    AimRow = std::clamp(row, 0, PreviewHeight - 1);
}

int32_t PreviewAimRow()
{
    return AimRow;
}

static void DrawColumn(int32_t x, int32_t yl, int32_t yh, const PreviewTexture* tex, int32_t column,
                       int32_t texturemid, uint32_t iscale, const uint8_t* colormap)
{
    if (yl > yh)
        return;
    TakeAim(x, yl, yh);
    const uint8_t* source = TextureColumn(tex, column);
    int32_t height = tex->height;
    int32_t frac = texturemid + (yl - CenterY) * static_cast<int32_t>(iscale);
    for (int32_t y = yl; y <= yh; y++) {
        int32_t row = (frac >> FracBits) & 127;
        if (row >= height)
            row %= height;
        Out[y * PreviewWidth + x] = colormap[source[row]];
        frac += static_cast<int32_t>(iscale);
    }
}

// The floors and ceilings seen, by height, flat and light, and which of them
// covers each pixel; they are drawn in spans along the rows after the walls.
struct FramePlane {
    int32_t height;
    const PreviewFlat* flat;
    int16_t light;
};
static std::vector<FramePlane> Planes;
static int16_t PlaneOf[PreviewWidth * PreviewHeight];

static int16_t FindPlane(int32_t height, const PreviewFlat* flat, int16_t light)
{
    for (size_t i = 0; i < Planes.size(); i++)
        if (Planes[i].height == height && Planes[i].flat == flat && Planes[i].light == light)
            return static_cast<int16_t>(i);
    Planes.push_back({height, flat, light});
    return static_cast<int16_t>(Planes.size() - 1);
}

// Rows top..bottom of column x: the sky drawn at once, a floor or ceiling
// marked for the spans.
static void DrawPlaneColumn(int32_t x, int32_t top, int32_t bottom, int32_t height, const PreviewFlat* flat,
                            bool sky, int16_t light)
{
    if (top > bottom)
        return;
    TakeAim(x, top, bottom);
    if (sky) {
        const PreviewTexture* skytex = SkyTexture();
        uint32_t angle = (ViewAngle + XToViewAngle[x]) >> 22;
        DrawColumn(x, top, bottom, skytex, static_cast<int32_t>(angle), CenterY * FracUnit,
                   static_cast<uint32_t>(FracUnit), LightMap(0));
        return;
    }
    const int16_t plane = FindPlane(height, flat, light);
    for (int32_t y = top; y <= bottom; y++)
        PlaneOf[y * PreviewWidth + x] = plane;
}

// Columns x1..x2 of row y of a plane, stepped across the row as the game does.
static void MapPlane(int32_t y, int32_t x1, int32_t x2, const FramePlane& plane)
{
    const uint32_t base = (ViewAngle - Ang90) >> FineShift;
    const int32_t distance = FixedMul(std::abs(WrapSub(plane.height, ViewZ)), YSlope[y]);
    const int32_t xstep = FixedMul(distance, FixedDiv(FineCosine[base], CenterX * FracUnit));
    const int32_t ystep = FixedMul(distance, -FixedDiv(FineSine[base], CenterX * FracUnit));
    const int32_t length = FixedMul(distance, DistScale[x1]);
    const uint32_t angle = (ViewAngle + XToViewAngle[x1]) >> FineShift;
    int32_t xfrac = ViewX + FixedMul(FineCosine[angle], length);
    int32_t yfrac = -ViewY - FixedMul(FineSine[angle], length);
    const uint8_t* colormap = LightMap(ZLightRow(plane.light)[std::min(distance >> LightZShift, 127)]);
    // x and y packed in one word, 6 bits of texel and 10 of fraction each, as
    // the DOS executable steps them (a carry out of y runs into x).
    const auto pack = [](int32_t fx, int32_t fy) {
        return (static_cast<uint32_t>(fx) << 10 & 0xffff0000u) | (static_cast<uint32_t>(fy >> 6) & 0x0000ffffu);
    };
    uint32_t position = pack(xfrac, yfrac);
    const uint32_t step = pack(xstep, ystep);
    for (int32_t x = x1; x <= x2; x++) {
        const uint32_t spot = ((position >> 4) & 0x0fc0u) | (position >> 26);
        Out[y * PreviewWidth + x] = colormap[plane.flat->pixels[spot]];
        position += step;
    }
}

static void DrawPlanes()
{
    for (int32_t y = 0; y < PreviewHeight; y++)
        for (int32_t x = 0; x < PreviewWidth;) {
            const int16_t plane = PlaneOf[y * PreviewWidth + x];
            int32_t end = x;
            while (end + 1 < PreviewWidth && PlaneOf[y * PreviewWidth + end + 1] == plane)
                end++;
            if (plane >= 0)
                MapPlane(y, x, end, Planes[static_cast<size_t>(plane)]);
            x = end + 1;
        }
}

static int32_t WallLightLevel(const WallSeg& s)
{
    int32_t level = s.front->light >> 4;
    if (s.seg->y1 == s.seg->y2)
        level--;
    else if (s.seg->x1 == s.seg->x2)
        level++;
    return std::clamp(level, 0, 15);
}

// The textures, their vertical alignment and what the seg marks, as the game
// sets them up for a seg.
static void SetUpTextures(const WallSeg& s, WallColumns* w)
{
    const PreviewSector& f = *s.front;
    w->worldtop = WrapSub(f.ceilh, ViewZ);
    w->worldbottom = WrapSub(f.floorh, ViewZ);
    w->mid = w->top = w->bottom = nullptr;
    if (s.back == nullptr) {
        w->mid = s.side->mid;
        if (w->mid != nullptr)
            w->midmid = s.flags & LowerUnpegged ? WrapSub(WrapAdd(f.floorh, w->mid->height * FracUnit), ViewZ) : w->worldtop;
        w->midmid = WrapAdd(w->midmid, s.side->yoff);
        w->markfloor = w->markceiling = true;
    } else {
        const PreviewSector& b = *s.back;
        w->worldhigh = WrapSub(b.ceilh, ViewZ);
        w->worldlow = WrapSub(b.floorh, ViewZ);
        if (f.ceilsky && b.ceilsky)
            w->worldtop = w->worldhigh;
        w->markfloor = w->worldlow != w->worldbottom || b.floorflat != f.floorflat || b.floorsky != f.floorsky ||
                       b.light != f.light;
        w->markceiling = w->worldhigh != w->worldtop || b.ceilflat != f.ceilflat || b.ceilsky != f.ceilsky ||
                         b.light != f.light;
        if (b.ceilh <= f.floorh || b.floorh >= f.ceilh)
            w->markceiling = w->markfloor = true;
        if (w->worldhigh < w->worldtop) {
            w->top = s.side->top;
            if (w->top != nullptr)
                w->topmid = s.flags & UpperUnpegged ? w->worldtop : WrapSub(WrapAdd(b.ceilh, w->top->height * FracUnit), ViewZ);
        }
        if (w->worldlow > w->worldbottom) {
            w->bottom = s.side->bottom;
            w->bottommid = s.flags & LowerUnpegged ? w->worldtop : w->worldlow;
        }
        w->topmid += s.side->yoff;
        w->bottommid += s.side->yoff;
        w->seethrough = s.side->mid;
    }
    w->textured = w->mid != nullptr || w->top != nullptr || w->bottom != nullptr || w->seethrough != nullptr;
    if (f.floorh >= ViewZ)
        w->markfloor = false;
    if (f.ceilh <= ViewZ && !f.ceilsky)
        w->markceiling = false;
}

// The columns of a two-sided middle texture, drawn after the walls, floors
// and ceilings from the back to the front between the clip rows its seg left
// (the parts behind a sprite just before the sprite).
struct SeeThroughRange {
    WallSeg s;
    int32_t x1, x2, scale1, scalestep, texturemid;
    const uint8_t* lights;
    std::vector<int32_t> columns;  // texture column by x from x1, ColumnDrawn once drawn
};
static constexpr int32_t ColumnDrawn = INT32_MIN;
static std::vector<SeeThroughRange> SeeThrough;

// Every wall range drawn, front to back, for the sprites behind it: its scale
// at both ends, the edges that hide what lies behind it (below the bottom clip
// rows a thing standing lower than bsilheight, above the top rows one reaching
// higher than tsilheight) and those rows, Openings[clip + x] at column x.
static constexpr int32_t SilBottom = 1;
static constexpr int32_t SilTop = 2;
static constexpr int32_t NoClip = INT32_MIN;
static constexpr int32_t WholeTop = 0;                // rows of PreviewHeight: the column closed
static constexpr int32_t WholeBottom = PreviewWidth;  // rows of -1
struct DrawSeg {
    const PreviewSeg* seg;
    int32_t x1, x2, scale1, scale2;
    int32_t silhouette, bsilheight, tsilheight;
    int32_t topclip, bottomclip;
    int32_t seethrough;  // index in SeeThrough, or -1
};
static std::vector<DrawSeg> DrawSegs;
static std::vector<int16_t> Openings;

static void ResetOpenings()
{
    Openings.assign(static_cast<size_t>(2 * PreviewWidth), static_cast<int16_t>(-1));
    std::fill(Openings.begin(), Openings.begin() + PreviewWidth, static_cast<int16_t>(PreviewHeight));
}

static int32_t CopyClip(const int16_t* rows, int32_t start, int32_t stop)
{
    const auto offset = static_cast<int32_t>(Openings.size()) - start;
    Openings.insert(Openings.end(), rows + start, rows + stop + 1);
    return offset;
}

// What a seg hides of the things behind it before its columns are drawn.
static DrawSeg NewDrawSeg(const WallSeg& s, int32_t start, int32_t stop, int32_t scale1, int32_t scale2)
{
    DrawSeg ds{s.seg, start, stop, scale1, scale2, SilBottom | SilTop, INT32_MAX, INT32_MIN, WholeTop, WholeBottom, -1};
    if (s.back == nullptr)
        return ds;
    const PreviewSector& f = *s.front;
    const PreviewSector& b = *s.back;
    ds.silhouette = 0;
    ds.topclip = ds.bottomclip = NoClip;
    if (f.floorh > b.floorh) {
        ds.silhouette = SilBottom;
        ds.bsilheight = f.floorh;
    } else if (b.floorh > ViewZ) {
        ds.silhouette = SilBottom;
        ds.bsilheight = INT32_MAX;
    }
    if (f.ceilh < b.ceilh) {
        ds.silhouette |= SilTop;
        ds.tsilheight = f.ceilh;
    } else if (b.ceilh < ViewZ) {
        ds.silhouette |= SilTop;
        ds.tsilheight = INT32_MIN;
    }
    if (b.ceilh <= f.floorh) {
        ds.bottomclip = WholeBottom;
        ds.bsilheight = INT32_MAX;
        ds.silhouette |= SilBottom;
    }
    if (b.floorh >= f.ceilh) {
        ds.topclip = WholeTop;
        ds.tsilheight = INT32_MIN;
        ds.silhouette |= SilTop;
    }
    return ds;
}

// After the seg's columns: the clip rows they left, kept where they hide
// something; a see-through texture hides whatever is behind it.
static void FinishDrawSeg(DrawSeg* ds)
{
    const bool seethrough = ds->seethrough >= 0;
    if (((ds->silhouette & SilTop) != 0 || seethrough) && ds->topclip == NoClip)
        ds->topclip = CopyClip(CeilingClip, ds->x1, ds->x2);
    if (((ds->silhouette & SilBottom) != 0 || seethrough) && ds->bottomclip == NoClip)
        ds->bottomclip = CopyClip(FloorClip, ds->x1, ds->x2);
    if (seethrough && (ds->silhouette & SilTop) == 0) {
        ds->silhouette |= SilTop;
        ds->tsilheight = INT32_MIN;
    }
    if (seethrough && (ds->silhouette & SilBottom) == 0) {
        ds->silhouette |= SilBottom;
        ds->bsilheight = INT32_MAX;
    }
}

static void RenderSegLoop(const WallSeg& s, WallColumns& w, int32_t start, int32_t stop, SeeThroughRange* range)
{
    const PreviewSector& f = *s.front;
    for (int32_t x = start; x <= stop; x++) {
        int32_t yl = (w.topfrac + HeightUnit - 1) >> HeightBits;
        if (yl < CeilingClip[x] + 1)
            yl = CeilingClip[x] + 1;
        if (w.markceiling) {
            Drawing = {AIM_CEILING, -1, -1, false, PART_MIDDLE, s.seg->frontsector};
            int32_t bottom = std::min(yl - 1, FloorClip[x] - 1);
            DrawPlaneColumn(x, CeilingClip[x] + 1, bottom, f.ceilh, f.ceilflat, f.ceilsky, f.light);
        }
        int32_t yh = w.bottomfrac >> HeightBits;
        if (yh >= FloorClip[x])
            yh = FloorClip[x] - 1;
        if (w.markfloor) {
            Drawing = {AIM_FLOOR, -1, -1, false, PART_MIDDLE, s.seg->frontsector};
            int32_t top = std::max(yh + 1, CeilingClip[x] + 1);
            DrawPlaneColumn(x, top, FloorClip[x] - 1, f.floorh, f.floorflat, f.floorsky, f.light);
        }
        int32_t column = 0;
        const uint8_t* colormap = nullptr;
        uint32_t iscale = 0;
        if (w.textured) {
            uint32_t angle = ((w.centerangle + XToViewAngle[x]) >> FineShift) & (FineAngles / 2 - 1);
            column = (w.offset - FixedMul(FineTangent[angle], w.distance)) >> FracBits;
            colormap = LightMap(w.lights[std::min(w.scale >> LightScaleShift, 47)]);
            iscale = 0xffffffffu / static_cast<uint32_t>(w.scale);
            if (range != nullptr)
                range->columns[static_cast<size_t>(x - start)] = column;
        }
        Drawing = {AIM_WALL, s.seg->linedef, s.seg->sidedef, s.seg->back, PART_MIDDLE, s.seg->frontsector};
        if (s.back == nullptr) {
            if (w.mid != nullptr)
                DrawColumn(x, yl, yh, w.mid, column, w.midmid, iscale, colormap);
            CeilingClip[x] = PreviewHeight;
            FloorClip[x] = -1;
        } else {
            if (w.top != nullptr) {
                int32_t mid = std::min(w.pixhigh >> HeightBits, FloorClip[x] - 1);
                w.pixhigh += w.pixhighstep;
                if (mid >= yl) {
                    Drawing.part = PART_UPPER;
                    DrawColumn(x, yl, mid, w.top, column, w.topmid, iscale, colormap);
                    CeilingClip[x] = static_cast<int16_t>(mid);
                } else
                    CeilingClip[x] = static_cast<int16_t>(yl - 1);
            } else if (w.markceiling)
                CeilingClip[x] = static_cast<int16_t>(yl - 1);
            if (w.bottom != nullptr) {
                int32_t mid = std::max((w.pixlow + HeightUnit - 1) >> HeightBits, CeilingClip[x] + 1);
                w.pixlow += w.pixlowstep;
                if (mid <= yh) {
                    Drawing.part = PART_LOWER;
                    DrawColumn(x, mid, yh, w.bottom, column, w.bottommid, iscale, colormap);
                    FloorClip[x] = static_cast<int16_t>(mid);
                } else
                    FloorClip[x] = static_cast<int16_t>(yh + 1);
            } else if (w.markfloor)
                FloorClip[x] = static_cast<int16_t>(yh + 1);
        }
        w.scale += w.scalestep;
        w.topfrac += w.topstep;
        w.bottomfrac += w.bottomstep;
    }
}

// Row 0 of a two-sided middle texture hangs from the lower ceiling, or stands
// on the higher floor when the line's lower texture is unpegged.
static int32_t SeeThroughMid(const WallSeg& s, const PreviewTexture* tex)
{
    int32_t mid;
    if (s.flags & LowerUnpegged)
        mid = WrapSub(WrapAdd(std::max(s.front->floorh, s.back->floorh), tex->height * FracUnit), ViewZ);
    else
        mid = WrapSub(std::min(s.front->ceilh, s.back->ceilh), ViewZ);
    return WrapAdd(mid, s.side->yoff);
}

static void StoreWallRange(const WallSeg& s, int32_t start, int32_t stop)
{
    WallColumns w{};
    w.normalangle = s.seg->angle + Ang90;
    uint32_t offsetangle = static_cast<uint32_t>(std::abs(static_cast<int32_t>(w.normalangle - s.angle1)));
    offsetangle = std::min(offsetangle, Ang90);
    const int32_t hyp = PointToDist(s.seg->x1, s.seg->y1);
    w.distance = FixedMul(hyp, FineSine[(Ang90 - offsetangle) >> FineShift]);
    w.scale = ScaleFromGlobalAngle(w, ViewAngle + XToViewAngle[start]);
    int32_t scale2 = w.scale;
    if (stop > start) {
        scale2 = ScaleFromGlobalAngle(w, ViewAngle + XToViewAngle[stop]);
        w.scalestep = (scale2 - w.scale) / (stop - start);
    }
    DrawSeg ds = NewDrawSeg(s, start, stop, w.scale, scale2);
    SetUpTextures(s, &w);
    if (w.textured) {
        uint32_t angle = w.normalangle - s.angle1;
        uint32_t a = angle > Ang180 ? 0u - angle : angle;
        a = std::min(a, Ang90);
        w.offset = FixedMul(hyp, FineSine[a >> FineShift]);
        if (angle < Ang180)
            w.offset = -w.offset;
        w.offset = WrapAdd(w.offset, WrapAdd(s.side->xoff, s.seg->offset));
        w.centerangle = Ang90 + ViewAngle - w.normalangle;
        w.lights = ScaleLightRow(WallLightLevel(s));
    }
    w.worldtop >>= 4;
    w.worldbottom >>= 4;
    w.topstep = -FixedMul(w.scalestep, w.worldtop);
    w.topfrac = (CenterY * FracUnit >> 4) - FixedMul(w.worldtop, w.scale);
    w.bottomstep = -FixedMul(w.scalestep, w.worldbottom);
    w.bottomfrac = (CenterY * FracUnit >> 4) - FixedMul(w.worldbottom, w.scale);
    if (s.back != nullptr) {
        int32_t high = w.worldhigh >> 4;
        int32_t low = w.worldlow >> 4;
        if (w.top != nullptr) {
            w.pixhigh = (CenterY * FracUnit >> 4) - FixedMul(high, w.scale);
            w.pixhighstep = -FixedMul(w.scalestep, high);
        }
        if (w.bottom != nullptr) {
            w.pixlow = (CenterY * FracUnit >> 4) - FixedMul(low, w.scale);
            w.pixlowstep = -FixedMul(w.scalestep, low);
        }
    }
    if (w.seethrough == nullptr)
        RenderSegLoop(s, w, start, stop, nullptr);
    else {
        SeeThroughRange range{s, start, stop, w.scale, w.scalestep, SeeThroughMid(s, w.seethrough), w.lights, {}};
        range.columns.resize(static_cast<size_t>(stop - start + 1));
        RenderSegLoop(s, w, start, stop, &range);
        ds.seethrough = static_cast<int32_t>(SeeThrough.size());
        SeeThrough.push_back(std::move(range));
    }
    FinishDrawSeg(&ds);
    DrawSegs.push_back(ds);
}

// One column of a see-through texture: each run of covered pixels is drawn
// as the game draws a post, from its top, between the clip rows.
static void DrawSeeThroughColumn(const SeeThroughRange& r, const DrawSeg& ds, int32_t x, int32_t column, int32_t scale)
{
    const PreviewTexture* tex = r.s.side->mid;
    const uint8_t* source = MaskedColumn(tex, column);
    const uint8_t* opaque = OpaqueColumn(tex, column);
    const uint8_t* colormap = LightMap(r.lights[std::min(scale >> LightScaleShift, 47)]);
    const int32_t top0 = CenterY * FracUnit - FixedMul(r.texturemid, scale);
    const auto iscale = static_cast<int32_t>(0xffffffffu / static_cast<uint32_t>(scale));
    const int16_t ceilingclip = Openings[static_cast<size_t>(ds.topclip + x)];
    const int16_t floorclip = Openings[static_cast<size_t>(ds.bottomclip + x)];
    for (int32_t row = 0; row < tex->height;) {
        if (opaque[row] == 0) {
            row++;
            continue;
        }
        const int32_t first = row;
        while (row < tex->height && opaque[row] != 0)
            row++;
        const int64_t topscreen = top0 + static_cast<int64_t>(scale) * first;
        const int64_t bottomscreen = topscreen + static_cast<int64_t>(scale) * (row - first);
        int32_t yl = static_cast<int32_t>((topscreen + FracUnit - 1) >> FracBits);
        int32_t yh = static_cast<int32_t>((bottomscreen - 1) >> FracBits);
        yl = std::max(yl, ceilingclip + 1);
        yh = std::min(yh, floorclip - 1);
        Drawing = {AIM_WALL, r.s.seg->linedef, r.s.seg->sidedef, r.s.seg->back, PART_MIDDLE, r.s.seg->frontsector};
        TakeAim(x, yl, yh);
        const int32_t mid = r.texturemid - first * FracUnit;
        for (int32_t y = yl; y <= yh; y++) {
            int32_t texel = (mid + (y - CenterY) * iscale) >> FracBits;
            texel = std::clamp(texel, 0, row - first - 1);
            Out[y * PreviewWidth + x] = colormap[source[first + texel]];
        }
    }
}

// Columns x1..x2 of a drawseg's see-through texture not drawn yet.
static void DrawSeeThroughRange(const DrawSeg& ds, int32_t x1, int32_t x2)
{
    SeeThroughRange& r = SeeThrough[static_cast<size_t>(ds.seethrough)];
    int32_t scale = r.scale1 + (x1 - r.x1) * r.scalestep;
    for (int32_t x = x1; x <= x2; x++, scale += r.scalestep) {
        int32_t& column = r.columns[static_cast<size_t>(x - r.x1)];
        if (column != ColumnDrawn)
            DrawSeeThroughColumn(r, ds, x, column, scale);
        column = ColumnDrawn;
    }
}

// ---------------------------------------------------------------------------
// Things.

static constexpr int32_t MinZ = 4 * FracUnit;  // a sprite nearer than this is not drawn
static constexpr size_t MaxVisSprites = 128;   // the original game draws no more in one view
static constexpr uint32_t Ang45 = 0x20000000u;

// A sprite seen: its columns, where it stands (x, y, foot and top heights),
// its scale, the picture's column at x1 and the step across, the colours
// (null for a shadow).
struct VisSprite {
    int32_t x1, x2, gx, gy, gz, gzt;
    int32_t scale, xiscale, startfrac, texturemid;
    const PreviewPatch* patch;
    const uint8_t* colormap;
    int16_t thing;
};
static std::vector<VisSprite> VisSprites;
static std::vector<uint8_t> SectorSeen;  // the sectors whose things were projected
static int16_t SpriteClipTop[PreviewWidth];
static int16_t SpriteClipBottom[PreviewWidth];

// A shadow darkens the pixels a row above or below, in the game's order.
static constexpr int32_t FuzzOffsets[] = {1, -1, 1, -1, 1, 1, -1, 1, 1, -1, 1, 1, 1, -1, 1, 1, 1,
                                          -1, -1, -1, -1, 1, -1, -1, 1, 1, 1, 1, -1, 1, -1, 1, 1, -1,
                                          -1, 1, 1, -1, -1, -1, -1, 1, 1, 1, 1, -1, 1, 1, -1, 1};
static size_t FuzzPos;

// The game's projection of a thing: its scale from the distance along the
// view, its columns from the picture's offset and width, the rotation facing
// the camera, its light by scale (or full bright).
static void ProjectSprite(const PreviewThing& t, const uint8_t* lights)
{
    const int32_t viewcos = FineCosine[ViewAngle >> FineShift];
    const int32_t viewsin = FineSine[ViewAngle >> FineShift];
    const int32_t trx = t.x - ViewX;
    const int32_t trY = t.y - ViewY;
    const int32_t tz = FixedMul(trx, viewcos) + FixedMul(trY, viewsin);
    if (tz < MinZ)
        return;
    const int32_t xscale = FixedDiv(CenterX * FracUnit, tz);
    int32_t tx = FixedMul(trx, viewsin) - FixedMul(trY, viewcos);
    if (std::abs(tx) > static_cast<int32_t>(static_cast<uint32_t>(tz) << 2))
        return;
    uint32_t rot = 0;
    if (t.frame->rotates)
        rot = (PointToAngle(t.x, t.y) - t.angle + Ang45 / 2 * 9) >> 29;
    const PreviewPatch* patch = t.frame->patch[rot];
    if (patch == nullptr)
        return;
    tx -= patch->leftoffset * FracUnit;
    const int32_t x1 = (CenterX * FracUnit + FixedMul(tx, xscale)) >> FracBits;
    if (x1 > PreviewWidth)
        return;
    tx += patch->width * FracUnit;
    const int32_t x2 = ((CenterX * FracUnit + FixedMul(tx, xscale)) >> FracBits) - 1;
    if (x2 < 0 || (Target == TARGET_VANILLA && VisSprites.size() >= MaxVisSprites))
        return;
    VisSprite v{};
    v.x1 = std::max(x1, 0);
    v.x2 = std::min(x2, PreviewWidth - 1);
    v.gx = t.x;
    v.gy = t.y;
    v.gz = t.z;
    v.gzt = WrapAdd(t.z, patch->topoffset * FracUnit);
    v.texturemid = WrapSub(v.gzt, ViewZ);
    v.scale = xscale;
    const int32_t iscale = FixedDiv(FracUnit, xscale);
    v.startfrac = t.frame->flip[rot] ? patch->width * FracUnit - 1 : 0;
    v.xiscale = t.frame->flip[rot] ? -iscale : iscale;
    if (v.x1 > x1)
        v.startfrac += v.xiscale * (v.x1 - x1);
    v.patch = patch;
    if ((t.flags & SpriteShadow) != 0)
        v.colormap = nullptr;
    else if ((t.flags & SpriteBright) != 0)
        v.colormap = LightMap(0);
    else
        v.colormap = LightMap(lights[std::min(xscale >> LightScaleShift, 47)]);
    v.thing = t.thing;
    VisSprites.push_back(v);
}

// The things of a sector, once a frame, lit by the sector.
static void AddSprites(int16_t sector)
{
    const PreviewSector* sec = SectorOf(sector);
    if (sec == nullptr)
        return;
    if (static_cast<size_t>(sector) >= SectorSeen.size())
        SectorSeen.resize(static_cast<size_t>(sector) + 1, 0);
    if (SectorSeen[static_cast<size_t>(sector)] != 0)
        return;
    SectorSeen[static_cast<size_t>(sector)] = 1;
    int32_t count = 0;
    const PreviewThing* things = ThingsOfSector(sector, &count);
    const uint8_t* lights = ScaleLightRow(std::clamp(sec->light >> 4, 0, 15));
    for (int32_t i = 0; i < count; i++)
        ProjectSprite(things[i], lights);
}

static void DrawFuzzColumn(int32_t x, int32_t yl, int32_t yh)
{
    yl = std::max(yl, 1);
    yh = std::min(yh, PreviewHeight - 2);
    const uint8_t* colormap = LightMap(6);
    for (int32_t y = yl; y <= yh; y++) {
        Out[y * PreviewWidth + x] = colormap[Out[(y + FuzzOffsets[FuzzPos]) * PreviewWidth + x]];
        FuzzPos = (FuzzPos + 1) % std::size(FuzzOffsets);
    }
}

// The sprite's columns, each post from its top as the game draws it, between the clip rows.
static void DrawVisSprite(const VisSprite& v)
{
    const PreviewPatch& p = *v.patch;
    const int32_t iscale = std::abs(v.xiscale);
    const int32_t top0 = CenterY * FracUnit - FixedMul(v.texturemid, v.scale);
    Drawing = {AIM_THING, -1, -1, false, PART_MIDDLE, -1, v.thing};
    int32_t frac = v.startfrac;
    for (int32_t x = v.x1; x <= v.x2; x++, frac += v.xiscale) {
        const int32_t column = frac >> FracBits;
        if (column < 0 || column >= p.width)
            continue;
        for (int32_t i = p.firstpost[static_cast<size_t>(column)]; i < p.firstpost[static_cast<size_t>(column) + 1]; i++) {
            const PreviewPost& post = p.posts[static_cast<size_t>(i)];
            const int64_t topscreen = top0 + static_cast<int64_t>(v.scale) * post.top;
            const int64_t bottomscreen = topscreen + static_cast<int64_t>(v.scale) * post.length;
            const int32_t yl = std::max(static_cast<int32_t>((topscreen + FracUnit - 1) >> FracBits), SpriteClipTop[x] + 1);
            const int32_t yh = std::min(static_cast<int32_t>((bottomscreen - 1) >> FracBits), SpriteClipBottom[x] - 1);
            if (yl > yh)
                continue;
            TakeAim(x, yl, yh);
            if (v.colormap == nullptr) {
                DrawFuzzColumn(x, yl, yh);
                continue;
            }
            const uint8_t* source = p.data.data() + post.start;
            int32_t texel = v.texturemid - post.top * FracUnit + (yl - CenterY) * iscale;
            for (int32_t y = yl; y <= yh; y++, texel += iscale)
                Out[y * PreviewWidth + x] = v.colormap[source[(texel >> FracBits) & 127]];
        }
    }
}

// The rows of the sprite's columns the walls in front of it leave open; the
// see-through walls behind it are drawn first.
static void DrawSprite(const VisSprite& v)
{
    std::fill(SpriteClipTop + v.x1, SpriteClipTop + v.x2 + 1, static_cast<int16_t>(-2));
    std::fill(SpriteClipBottom + v.x1, SpriteClipBottom + v.x2 + 1, static_cast<int16_t>(-2));
    for (auto ds = DrawSegs.rbegin(); ds != DrawSegs.rend(); ++ds) {
        if (ds->x1 > v.x2 || ds->x2 < v.x1 || (ds->silhouette == 0 && ds->seethrough < 0))
            continue;
        const int32_t r1 = std::max(ds->x1, v.x1);
        const int32_t r2 = std::min(ds->x2, v.x2);
        const int32_t lowscale = std::min(ds->scale1, ds->scale2);
        const int32_t scale = std::max(ds->scale1, ds->scale2);
        const PreviewSeg& seg = *ds->seg;
        if (scale < v.scale ||
            (lowscale < v.scale && PointOnLineSide(v.gx, v.gy, seg.x1, seg.y1, seg.x2 - seg.x1, seg.y2 - seg.y1) == 0)) {
            if (ds->seethrough >= 0)
                DrawSeeThroughRange(*ds, r1, r2);
            continue;
        }
        int32_t silhouette = ds->silhouette;
        if (v.gz >= ds->bsilheight)
            silhouette &= ~SilBottom;
        if (v.gzt <= ds->tsilheight)
            silhouette &= ~SilTop;
        for (int32_t x = r1; x <= r2; x++) {
            if ((silhouette & SilBottom) != 0 && SpriteClipBottom[x] == -2)
                SpriteClipBottom[x] = Openings[static_cast<size_t>(ds->bottomclip + x)];
            if ((silhouette & SilTop) != 0 && SpriteClipTop[x] == -2)
                SpriteClipTop[x] = Openings[static_cast<size_t>(ds->topclip + x)];
        }
    }
    for (int32_t x = v.x1; x <= v.x2; x++) {
        if (SpriteClipBottom[x] == -2)
            SpriteClipBottom[x] = PreviewHeight;
        if (SpriteClipTop[x] == -2)
            SpriteClipTop[x] = -1;
    }
    DrawVisSprite(v);
}

// The sprites from the farthest to the nearest, then the see-through walls
// not drawn yet, from the back.
static void DrawMasked()
{
    std::stable_sort(VisSprites.begin(), VisSprites.end(),
                     [](const VisSprite& a, const VisSprite& b) { return a.scale < b.scale; });
    FuzzPos = 0;
    for (const VisSprite& v : VisSprites)
        DrawSprite(v);
    for (auto ds = DrawSegs.rbegin(); ds != DrawSegs.rend(); ++ds)
        if (ds->seethrough >= 0)
            DrawSeeThroughRange(*ds, ds->x1, ds->x2);
}

// Draws the open columns of x1..x2, and closes them when the wall is solid.
static void ClipWall(const WallSeg& s, int32_t x1, int32_t x2, bool solid)
{
    int32_t x = OpenFrom(x1, x2);
    while (x <= x2) {
        int32_t end = x;
        while (end + 1 <= x2 && !Solid[end + 1])
            end++;
        StoreWallRange(s, x, end);
        if (solid)
            for (int32_t c = x; c <= end; c++) {
                Solid[c] = true;
                SolidCount++;
            }
        x = OpenFrom(end + 1, x2);
    }
}

static bool SameSurfaces(const PreviewSector& a, const PreviewSector& b)
{
    return a.ceilflat == b.ceilflat && a.floorflat == b.floorflat && a.ceilsky == b.ceilsky &&
           a.floorsky == b.floorsky && a.light == b.light;
}

static void AddLine(const PreviewSeg& seg)
{
    uint32_t angle1 = PointToAngle(seg.x1, seg.y1);
    uint32_t angle2 = PointToAngle(seg.x2, seg.y2);
    uint32_t span = angle1 - angle2;
    if (span >= Ang180)
        return;
    const uint32_t rwangle1 = angle1;
    angle1 -= ViewAngle;
    angle2 -= ViewAngle;
    uint32_t tspan = angle1 + ClipAngle;
    if (tspan > 2 * ClipAngle) {
        tspan -= 2 * ClipAngle;
        if (tspan >= span)
            return;
        angle1 = ClipAngle;
    }
    tspan = ClipAngle - angle2;
    if (tspan > 2 * ClipAngle) {
        tspan -= 2 * ClipAngle;
        if (tspan >= span)
            return;
        angle2 = 0u - ClipAngle;
    }
    int32_t x1 = ViewAngleToX[(angle1 + Ang90) >> FineShift];
    int32_t x2 = ViewAngleToX[(angle2 + Ang90) >> FineShift];
    if (x1 == x2)
        return;
    WallSeg s{&seg, SectorOf(seg.frontsector), SectorOf(seg.backsector), SideOf(seg.sidedef), rwangle1,
              seg.flags};
    if (s.front == nullptr || s.side == nullptr)
        return;
    if (s.back == nullptr || s.back->ceilh <= s.front->floorh || s.back->floorh >= s.front->ceilh) {
        ClipWall(s, x1, x2 - 1, true);
        return;
    }
    if (s.back->ceilh == s.front->ceilh && s.back->floorh == s.front->floorh && SameSurfaces(*s.back, *s.front) &&
        s.side->mid == nullptr)
        return;
    ClipWall(s, x1, x2 - 1, false);
}

// Whether any part of the box may be seen through the columns still open.
static bool CheckBox(const int32_t* box)
{
    static constexpr int32_t CheckCoord[12][4] = {{3, 0, 2, 1}, {3, 0, 2, 0}, {3, 1, 2, 0}, {0, 0, 0, 0},
                                                  {2, 0, 2, 1}, {0, 0, 0, 0}, {3, 1, 3, 0}, {0, 0, 0, 0},
                                                  {2, 0, 3, 1}, {2, 1, 3, 1}, {2, 1, 3, 0}, {0, 0, 0, 0}};
    int32_t boxx = ViewX <= box[BoxLeft] ? 0 : ViewX < box[BoxRight] ? 1 : 2;
    int32_t boxy = ViewY >= box[BoxTop] ? 0 : ViewY > box[BoxBottom] ? 1 : 2;
    int32_t boxpos = boxy * 4 + boxx;
    if (boxpos == 5)
        return true;
    const int32_t* c = CheckCoord[boxpos];
    uint32_t angle1 = PointToAngle(box[c[0]], box[c[1]]) - ViewAngle;
    uint32_t angle2 = PointToAngle(box[c[2]], box[c[3]]) - ViewAngle;
    uint32_t span = angle1 - angle2;
    if (span >= Ang180)
        return true;
    uint32_t tspan = angle1 + ClipAngle;
    if (tspan > 2 * ClipAngle) {
        tspan -= 2 * ClipAngle;
        if (tspan >= span)
            return false;
        angle1 = ClipAngle;
    }
    tspan = ClipAngle - angle2;
    if (tspan > 2 * ClipAngle) {
        tspan -= 2 * ClipAngle;
        if (tspan >= span)
            return false;
        angle2 = 0u - ClipAngle;
    }
    int32_t sx1 = ViewAngleToX[(angle1 + Ang90) >> FineShift];
    int32_t sx2 = ViewAngleToX[(angle2 + Ang90) >> FineShift];
    if (sx1 == sx2)
        return false;
    return OpenFrom(sx1, sx2 - 1) <= sx2 - 1;
}

static void RenderSubSector(int32_t num)
{
    const PreviewSubSector& sub = PreviewSubSectors[static_cast<size_t>(num)];
    AddSprites(sub.sector);
    for (int32_t i = 0; i < sub.count; i++)
        AddLine(PreviewSegs[static_cast<size_t>(sub.first + i)]);
}

static void RenderNode(int32_t child)
{
    while (!(child & SubSectorFlag)) {
        if (SolidCount >= PreviewWidth)
            return;
        const PreviewNode& node = PreviewNodes[static_cast<size_t>(child)];
        int32_t side = PointOnNodeSide(ViewX, ViewY, node);
        RenderNode(node.child[side]);
        if (!CheckBox(node.box[side ^ 1]))
            return;
        child = node.child[side ^ 1];
    }
    if (SolidCount < PreviewWidth)
        RenderSubSector(child & ~SubSectorFlag);
}

// Floors (and ceilings) of one height, flat and light are drawn as one plane,
// named after the sector whose seg marked the column: the sector really
// under the crosshair is the one at the map point its row shows, when that
// one's plane lies at the same height.
static void AimAtPlanePoint()
{
    const PreviewSector* sec = SectorOf(Aimed.sector);
    if ((Aimed.kind != AIM_FLOOR && Aimed.kind != AIM_CEILING) || sec == nullptr)
        return;
    const bool floor = Aimed.kind == AIM_FLOOR;
    const int32_t height = floor ? sec->floorh : sec->ceilh;
    const int32_t distance = FixedMul(std::abs(WrapSub(height, ViewZ)), YSlope[AimRow]);
    const int32_t length = FixedMul(distance, DistScale[CenterX]);
    const uint32_t angle = (ViewAngle + XToViewAngle[CenterX]) >> FineShift;
    const int32_t x = (ViewX + FixedMul(FineCosine[angle], length)) >> FracBits;
    const int32_t y = (ViewY + FixedMul(FineSine[angle], length)) >> FracBits;
    if (x < INT16_MIN || x > INT16_MAX || y < INT16_MIN || y > INT16_MAX)
        return;
    const int16_t at = PreviewSectorAt(x, y);
    const PreviewSector* there = SectorOf(at);
    if (there != nullptr && (floor ? there->floorh : there->ceilh) == height)
        Aimed.sector = at;
}

void RenderPreview(const PreviewCamera& cam, uint8_t* pixels)
{
    if (!TablesMade)
        MakeTables();
    ViewX = cam.x;
    ViewY = cam.y;
    ViewZ = cam.z;
    ViewAngle = cam.angle;
    Out = pixels;
    std::memset(pixels, 0, static_cast<size_t>(PreviewWidth) * PreviewHeight);
    std::fill(std::begin(Solid), std::end(Solid), false);
    SolidCount = 0;
    std::fill(std::begin(CeilingClip), std::end(CeilingClip), static_cast<int16_t>(-1));
    std::fill(std::begin(FloorClip), std::end(FloorClip), static_cast<int16_t>(PreviewHeight));
    std::fill(std::begin(PlaneOf), std::end(PlaneOf), static_cast<int16_t>(-1));
    Planes.clear();
    SeeThrough.clear();
    DrawSegs.clear();
    ResetOpenings();
    VisSprites.clear();
    std::fill(SectorSeen.begin(), SectorSeen.end(), static_cast<uint8_t>(0));
    Aimed = {AIM_NOTHING, -1, -1, false, PART_MIDDLE, -1, -1};
    BeginPreviewFrame();
    BeginPreviewThings();
    if (PreviewRoot != NoPreviewRoot)
        RenderNode(PreviewRoot);
    DrawPlanes();
    DrawMasked();
    AimAtPlanePoint();
}
