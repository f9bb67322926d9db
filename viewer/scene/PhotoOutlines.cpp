/*
 * Puts model geometry onto a photo or camera view: the edges of a body, the outlines of one body
 * refracted through the sides of another, and translucent fills for inclusions. Everything goes
 * through PhotoMapping::Map, which turns a model point into view pixels. Outlines round those
 * pixels and walk them one by one into a SceneDC, while fills hand fractional points to a
 * wxGraphicsContext. Refracted shapes arrive as polygon arrays from RefractPolyhedron, one call
 * for each side looked through, and are released after drawing. No state is kept between calls.
 */
#include "viewer/scene/PhotoOutlines.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "scan/PolygonArray.h"
#include "viewer/gem/InclusionContainer.h"
#include "viewer/gem/PolyhedronHelpers.h"
#include "viewer/photo/DistortionMaps.h"
#include "viewer/photo/IPhotoItem.h"
#include "viewer/scene/FigureElements.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

ScenePointF PhotoMapping::Map(const DEVORU& p) const
{
    const DEVORU v = view(p);
    // The first view axis is depth and is dropped; the minus sign turns the upward third axis into
    // rows that grow downwards. With v = (any, 0.5, 0.25), zoom 2, both offsets 100 and no item, x
    // = 128 and y = -64, giving the point (356, -28).
    double x = 256.0 * v.y, y = -256.0 * v.z;
    if (item) {
        // The vertical scale is undone before the lens mapping, and both come before zoom and
        // offset, so the distortion works in unzoomed image units whatever the zoom. A scale of
        // zero is skipped to avoid the division.
        if (item->HasScale() && item->GetVerticalScale() != 0)
            y /= item->GetVerticalScale();
        if (const I2DTransEx* lens = item->GetDistortionAdapter()) {
            double lx = x, ly = y;
            lens->Forward(&lx, &ly, x, y);
            x = lx;
            y = ly;
        }
    }
    return {static_cast<float>(x * zoom + offsetX), static_cast<float>(y * zoom + offsetY)};
}

DEVORU PhotoMapping::ViewDirection() const
{
    // The model direction the similarity takes onto its first axis.
    DEVORU d(view.matrix.m[0][0], view.matrix.m[0][1], view.matrix.m[0][2]);
    // The row carries the similarity's scale, so it is divided by its length. A zero row falls
    // back to the first axis instead of dividing by zero.
    const double length = abs(d);
    return length > 0 ? d / length : DEVORU(1, 0, 0);
}

// Integer error-stepping line that sets both end pixels; equal ends give a single pixel. From
// (0,0) to (3,1) it sets (0,0), (1,0), (2,1) and (3,1).
void DrawPixelLine(SceneDC& dc, int x0, int y0, int x1, int y1, SceneColour colour)
{
    // Far-off ends (a point behind a huge zoom) are not walked pixel by
    // pixel beyond what any view can show.
    constexpr int LIMIT = 1 << 15;
    // The whole line is dropped, not clipped, if either end is out of range. The limit also keeps
    // the error sums below well inside an int.
    if (std::abs(x0) > LIMIT || std::abs(y0) > LIMIT || std::abs(x1) > LIMIT || std::abs(y1) > LIMIT)
        return;
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        dc.SetPixel(x0, y0, colour);
        if (x0 == x1 && y0 == y1)
            break;
        // Taken once, so both tests judge the same error; a diagonal step passes both.
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

namespace {

ScenePoint Rounded(const ScenePointF& p)
{
    return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
}

void ClosedLine(SceneDC& dc, const std::vector<ScenePoint>& points, SceneColour colour)
{
    for (size_t i = 0; i < points.size(); ++i) {
        const ScenePoint& a = points[i];
        // The modulo joins the last point back to the first, so callers must not repeat the first
        // point. A single point becomes one pixel.
        const ScenePoint& b = points[(i + 1) % points.size()];
        DrawPixelLine(dc, a.x, a.y, b.x, b.y, colour);
    }
}

SceneColour Rgb(int r, int g, int b)
{
    return static_cast<SceneColour>(r) | static_cast<SceneColour>(g) << 8 | static_cast<SceneColour>(b) << 16;
}

// The array is given back through its own free(), not delete.
struct PhotoPolygonsFree {
    void operator()(IPolygonArray* array) const
    {
        if (array)
            array->free();
    }
};
using Polygons = std::unique_ptr<IPolygonArray, PhotoPolygonsFree>;

DEVORU Normalised(const DEVORU& v)
{
    const double length = abs(v);
    return length > 0 ? v / length : v;
}

}  // namespace

void DrawPolyhedronOutline(SceneDC& dc, const POLYHEDRON& polyhedron, const PhotoMapping& mapping,
                           const DEVORU& viewDirection, SceneColour colour)
{
    std::vector<ScenePoint> points;
    for (int side = 0; side < polyhedron.sideCount; ++side) {
        const POLY_SIDE& face = polyhedron.sides[side];
        // Only the sign matters, so the direction need not be unit length. Sides seen exactly
        // edge-on are kept.
        if ((face.plane.normal | viewDirection) < 0 || !face.loop)
            continue;
        points.clear();
        const int length = SideLoopLength(face.loop);
        // The loop's last entry is left out, as ClosedLine draws the closing edge itself. An index
        // beyond the vertices is skipped and its neighbours are joined directly.
        for (int k = 0; k + 1 < length; ++k)
            if (face.loop[k] < polyhedron.vertexCount)
                points.push_back(Rounded(mapping.Map(polyhedron.vertices[face.loop[k]])));
        if (points.size() >= 2)
            ClosedLine(dc, points, colour);
    }
}

void DrawPolygonOutlines(SceneDC& dc, IPolygonArray* polygons, const PhotoMapping& mapping, SceneColour colour)
{
    if (!polygons)
        return;
    std::vector<ScenePoint> points;
    for (int i = 0; i < polygons->getCount(); ++i) {
        const IPolygon3D* polygon = polygons->getPolygon(i);
        if (!polygon)
            continue;
        points.clear();
        for (int k = 0; k < polygon->getCount(); ++k)
            if (const DEVORU* p = polygon->getPoint(k))
                points.push_back(Rounded(mapping.Map(*p)));
        if (!points.empty())
            ClosedLine(dc, points, colour);
    }
}

SceneColour RefractedOutlineColour(int kind)
{
    switch (kind) {
    case -1:
        return Rgb(119, 0, 0);
    case 0:
        return Rgb(255, 127, 63);
    case 1:
        return Rgb(0, 0, 119);
    default:
        return Rgb(0, 0, 255);
    }
}

SceneColour DarkOutlineColour(SceneColour c)
{
    // Truncates, so 255 becomes 159, 127 becomes 79 and 63 becomes 39.
    auto dark = [](SceneColour channel) { return static_cast<SceneColour>(channel * 0.625); };
    return dark(c & 0xFF) | dark(c >> 8 & 0xFF) << 8 | dark(c >> 16 & 0xFF) << 16;
}

void DrawRefractedOutlines(SceneDC& dc, const POLYHEDRON* inner, const PhotoMapping& mapping, const POLYHEDRON* outer,
                           const DEVORU& viewDirection, int kind, double refractiveIndex)
{
    if (!inner || !outer || outer->sideCount == 0)
        return;
    const DEVORU v = Normalised(viewDirection);
    const SceneColour colour = RefractedOutlineColour(kind);
    // Strictly positive, so edge-on sides are left out here, and so is everything when either
    // vector is zero.
    auto front = [&](int side) { return (Normalised(outer->sides[side].plane.normal) | v) > 0; };
    // The temporary Polygons lives until the whole call ends, so the raw pointer stays valid while
    // it is drawn.
    for (int side = 0; side < outer->sideCount; ++side)
        if (front(side))
            DrawPolygonOutlines(dc, Polygons(RefractPolyhedron(inner, outer, side, v, 0, refractiveIndex)).get(),
                                mapping, DarkOutlineColour(colour));
    std::unique_ptr<POLYHEDRON> inverted(FlippedPolyhedron(inner));
    if (!inverted)
        return;
    // The flipped body comes second, so its full colour lies over the darker lines where they
    // cross. Sides with an area below 1 are skipped in this pass only.
    for (int side = 0; side < outer->sideCount; ++side)
        if (front(side) && SideArea(outer, side) >= 1)
            DrawPolygonOutlines(dc, Polygons(RefractPolyhedron(inverted.get(), outer, side, v, 0, refractiveIndex)).get(),
                                mapping, colour);
}

bool RefractedInclusionColour(int kind, int type, const DEVORU& viewDirection, const DEVORU& sideNormal,
                              double refractiveIndex, SceneColour* colour)
{
    static const int TABLE[4][3][3] = {
        {{200, 0, 0}, {255, 0, 0}, {119, 0, 0}},
        {{200, 160, 25}, {255, 255, 25}, {119, 204, 250}},
        {{0, 0, 200}, {0, 0, 255}, {0, 0, 119}},
        {{0, 0, 255}, {0, 0, 255}, {0, 0, 255}},
    };
    const int row = kind == -1 ? 0 : kind == 0 ? 1 : kind == 1 ? 2 : 3;
    int rgb[3] = {0, 0, 255};
    if (type >= 0 && type <= 2)
        for (int c = 0; c < 3; ++c)
            rgb[c] = TABLE[row][type][c];
    // Type 2 keeps its table colour unweakened and is never rejected.
    if (type != 2) {
        const DEVORU v = Normalised(viewDirection), s = Normalised(sideNormal);
        const double n = refractiveIndex > 0 ? refractiveIndex : 1.0;
        // For unit vectors the test below goes negative only when the sine exceeds n, which needs
        // n below 1. With cosine 0.6 and n 0.5 it is 1 - 0.64 / 0.25 = -1.56, so the result is
        // false and the caller's colour stays untouched.
        const double cosine = v | s;
        // Totally reflected: nothing of it is seen.
        if (1 - (1 - cosine * cosine) / (n * n) < 0)
            return false;
        const double keep = FacetTransmission(cosine, n);
        for (int& channel : rgb)
            channel = static_cast<int>(channel * keep);
    }
    *colour = Rgb(rgb[0], rgb[1], rgb[2]);
    return true;
}

int FillRefractedInclusion(wxGraphicsContext* target, const C3DInclusionContainer* inclusion,
                           const PhotoMapping& mapping, const POLYHEDRON* diamond, int side,
                           const DEVORU& viewDirection, int type, int kind, double refractiveIndex,
                           bool throughOneSide)
{
    if (!target || !inclusion || !diamond || side < 0 || side >= diamond->sideCount)
        return 0;
    const int containerKind = inclusion->GetContainerKind();
    const POLYHEDRON* polyhedron = inclusion->GetPolyhedron();
    if ((containerKind != 2 && containerKind != 3) || !polyhedron)
        return 0;
    SceneColour colour = 0;
    if (!RefractedInclusionColour(kind, type, viewDirection, diamond->sides[side].plane.normal, refractiveIndex,
                                  &colour))
        return 0;
    const DEVORU v = Normalised(viewDirection);
    Polygons polygons;
    // Either the polygons are refracted through a separate body built from this one side, using
    // its side 3, or through the diamond's side itself. If that body can't be built, nothing is
    // filled.
    if (throughOneSide) {
        std::unique_ptr<POLYHEDRON> box(PolyhedronFromSide(diamond, side, 1.0));
        if (box)
            polygons.reset(RefractPolyhedron(polyhedron, box.get(), 3, v, 0, refractiveIndex));
    } else {
        polygons.reset(RefractPolyhedron(polyhedron, diamond, side, v, 0, refractiveIndex));
    }
    if (!polygons)
        return 0;
    target->SetPen(*wxTRANSPARENT_PEN);
    // Alpha 50 of 255 lets the photo show through, and overlapping polygons add up to a denser
    // tint. The pen and brush stay set on the target afterwards.
    target->SetBrush(wxBrush(wxColour(colour & 0xFF, colour >> 8 & 0xFF, colour >> 16 & 0xFF, 50)));
    int filled = 0;
    for (int i = 0; i < polygons->getCount(); ++i) {
        const IPolygon3D* polygon = polygons->getPolygon(i);
        if (!polygon || polygon->getCount() < 3)
            continue;
        std::vector<wxPoint2DDouble> points;
        for (int k = 0; k < polygon->getCount(); ++k)
            if (const DEVORU* p = polygon->getPoint(k)) {
                // Kept fractional, unlike the outlines, which round to whole pixels.
                const ScenePointF at = mapping.Map(*p);
                points.emplace_back(at.x, at.y);
            }
        target->DrawLines(points.size(), points.data(), wxODDEVEN_RULE);
        ++filled;
    }
    return filled;
}
