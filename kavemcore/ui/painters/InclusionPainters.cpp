/*
 * Draws point defects and three-dimensional inclusions as they appear through the sides of a
 * polyhedral stone. Both painters work in the stone's model coordinates: they find what lies
 * inside, follow the view direction in through the sides that face the viewer, and bring the
 * images to the screen with the combined view and stone placement. One painter shows the points of
 * a single defect in its linked figure and draws them directly where no tracing is needed. The
 * other gathers inclusions from all figures and draws their images in one colour.
 */
#include "ui/painters/InclusionPainters.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Photo/SceneObjects.h"
#include "crystal/ImagePaths.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/PolyhedronTools.h"
#include "document/Project.h"
#include "glue_vc/PtrArray.h"
#include "glue_vc/Numbers.h"
#include "optimise/SurfaceTesters.h"
#include "scan/FacetViews.h"
#include "scan/ObstacleCollectors.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// The facing threshold of the defect points: cos 88 degrees.
const double kDefectFacing = std::cos(88.0 * std::numbers::pi / 180.0);
// Limit for the dot product of a side normal and the view direction. With unit normals it admits
// sides up to about 89.94 degrees, so only those seen edge-on or from behind drop out.
constexpr double kImagesFacing = 0.001;
constexpr int kImageMarker = 3;
constexpr int kImageColour = 249;

PLACED_POLYHEDRON* PlacedOf(OBJECT* object)
{
    if (!IsFigure(object))
        return nullptr;
    PLACED_POLYHEDRON* placed = static_cast<FIGURE_ENTRY*>(object)->placed;
    return placed && placed->polyhedron ? placed : nullptr;
}

// The figure a defect is linked to (its first link to a figure).
OBJECT* LinkedFigure(const OBJECT* defect)
{
    const OBJECT_LINK* link = FindLinked(defect, &IsFigure);
    return link ? link->target() : nullptr;
}

void DrawPointMarker(SCENE_VIEW_PAINTER& out, const BASIS& combined, const DEVORU& p, double kx, double ky, double ox,
                     double oy, const PICTURE_PROJECTION* projection, int kind)
{
    double x, y;
    ProjectToScreen(&x, &y, combined(p), kx, ky, ox, oy, projection);
    DrawMarker(out, RoundToInt(x), RoundToInt(y), kind);
}

// The view direction in model coordinates: the first row of the rotation.
DEVORU ViewDirection(const BASIS& combined)
{
    DEVORU r0, r1, r2;
    combined.spin.getAxes(r0, r1, r2);
    // Unit length makes the dot product with a unit side normal a cosine, which the facing limits
    // rely on. A zero row is returned as it is, to avoid dividing by zero.
    const double length = std::sqrt(r0 | r0);
    return length > 0 ? r0 * (1 / length) : r0;
}

}  // namespace

DEFECT_POINTS_PAINTER::DEFECT_POINTS_PAINTER(GROUP_DEFECT* d) : defect(d) {}

int DEFECT_POINTS_PAINTER::changeFlags()
{
    if (!defect)
        return 0;
    int flags = defect->placement.flags;
    if (PLACED_POLYHEDRON* placed = PlacedOf(LinkedFigure(defect)))
        flags |= placed->placement.flags;
    return flags;
}

void DEFECT_POINTS_PAINTER::draw(SCENE_VIEW_PAINTER& out, const BASIS& viewBasis, double kx, double ky, double ox,
                                 double oy, const PICTURE_PROJECTION* projection)
{
    if (!defect || defect->pointCount() < 1)
        return;
    PLACED_POLYHEDRON* placed = PlacedOf(LinkedFigure(defect));
    if (!placed)
        return;
    const BASIS combined = ComposePlacement(viewBasis, placed->placement);
    const std::vector<DEVORU> points = defect->ringPoints();
    const int n = static_cast<int>(points.size());
    const int flags = defect->pointFlags;
    // Bits 2 and 3 hold the marker kind. With pointFlags 10 (binary 1010) the kind is 2, a cross,
    // and bit 1 gives the first point colours[1].
    const int kind = (flags >> 2) & 3;
    auto colourOf = [&](int i) {
        return (flags & 2) && (i == 0 || (flags & DEFECT_ALL_POINTS)) ? defect->colours[1] : defect->colours[0];
    };
    // With depth 0 and an index of 1 the view ray runs on unbent, so a point inside is seen where
    // it stands. Either setting alone turns tracing on.
    const bool traced = traceDepth != 0 || std::fabs(refractiveIndex - 1) >= 1e-6;
    BoxedOutsideTester tester(placed->polyhedron, 0, n);
    std::vector<int> held;
    for (int i = 0; i < n; ++i) {
        // Points outside need no tracing and are drawn at once. The others are kept by index,
        // because colourOf needs their place in the ring.
        if (!tester.isOutside(points[i])) {
            held.push_back(i);
            continue;
        }
        out.setColour(colourOf(i));
        DrawPointMarker(out, combined, points[i], kx, ky, ox, oy, projection, kind);
    }
    if (!traced) {
        for (int i : held) {
            out.setColour(colourOf(i));
            DrawPointMarker(out, combined, points[i], kx, ky, ox, oy, projection, kind);
        }
        return;
    }
    if (held.empty())
        return;
    const POLYHEDRON& stone = *placed->polyhedron;
    const DEVORU v = ViewDirection(combined);
    std::vector<ImageTarget> targets(held.size());
    // targets[k] stands for point held[k] and refers into the points vector, which must not change
    // until the images are drawn.
    for (size_t k = 0; k < held.size(); ++k)
        targets[k].point = &points[held[k]];
    // The targets are not cleared between sides: they gather the images seen through every
    // admitted side for the loop below.
    for (int side = 0; side < stone.sideCount; ++side)
        if ((stone.sides[side].plane.normal | v) > kDefectFacing)
            ContinueRayFromSide(targets.data(), static_cast<int>(targets.size()), stone, v, side, traceDepth,
                                refractiveIndex);
    // Runs backwards so that the lowest index is painted last; if point 0 is inside, its markers
    // stay on top.
    for (size_t k = targets.size(); k-- > 0;) {
        out.setColour(colourOf(held[k]));
        for (const ImagePath* path = targets[k].paths; path; path = path->next)
            DrawPointMarker(out, combined, path->image, kx, ky, ox, oy, projection, kind);
    }
}

INCLUSION_IMAGES_PAINTER::INCLUSION_IMAGES_PAINTER(OBJECT* o) : owner(o) {}

int INCLUSION_IMAGES_PAINTER::changeFlags()
{
    PLACED_POLYHEDRON* stone = PlacedOf(owner);
    int flags = stone ? stone->placement.flags : 0;
    // The defects of all figures count, not just the owner's, because draw takes points from all
    // of them.
    for (const OBJECT_LINK* f = FindLinked(&FiguresRoot, &IsFigure); f; f = FindNextLinked(&IsFigure, f))
        for (const OBJECT_LINK* d = FindLinked(f->target(), &IsGroupDefect); d; d = FindNextLinked(&IsGroupDefect, d))
            flags |= static_cast<GROUP_DEFECT*>(d->target())->placement.flags;
    return flags;
}

void INCLUSION_IMAGES_PAINTER::draw(SCENE_VIEW_PAINTER& out, const BASIS& viewBasis, double kx, double ky, double ox,
                                    double oy, const PICTURE_PROJECTION* projection)
{
    PLACED_POLYHEDRON* stone = PlacedOf(owner);
    if (!stone)
        return;
    const POLYHEDRON& S = *stone->polyhedron;
    // Takes scene coordinates to the stone's model coordinates, in which the inside tests, the
    // cuts and the tracing are done.
    const CONFORM W = ~static_cast<const CONFORM&>(stone->placement);
    BoxedOutsideTester tester(&S, 0, 64);
    // The point inclusions of every figure inside the stone, in its model
    // coordinates.
    std::vector<DEVORU> inside;
    for (const OBJECT_LINK* f = FindLinked(&FiguresRoot, &IsFigure); f; f = FindNextLinked(&IsFigure, f)) {
        PLACED_POLYHEDRON* figure = PlacedOf(f->target());
        if (!figure)
            continue;
        for (const OBJECT_LINK* d = FindLinked(f->target(), &IsGroupDefect); d; d = FindNextLinked(&IsGroupDefect, d)) {
            const auto* defect = static_cast<GROUP_DEFECT*>(d->target());
            if (defect->pointCount() < 1)
                continue;
            const CONFORM toStone =
                W >> (static_cast<const CONFORM&>(figure->placement) >> static_cast<const CONFORM&>(defect->placement));
            for (const DEVORU& p : defect->ringPoints()) {
                const DEVORU q = toStone(p);
                if (!tester.isOutside(q))
                    inside.push_back(q);
            }
        }
    }
    // The pieces of every 3-D inclusion (its whole view, kind 0), carried
    // into the stone and cut to it.
    std::vector<std::unique_ptr<POLYHEDRON>> bodies;
    {
        const BASIS toStone(W, 0);
        PtrArray pieces, convex, owners;
        CollectNonConvexInclusionPieces(pieces, &FiguresRoot, toStone, 0);
        CollectBodies(convex, owners, &FiguresRoot, toStone, 0);
        // owners runs parallel to convex. Bodies that belong to a figure are not inclusions and
        // are freed here; the rest pass to pieces, so the pointers in convex must not be used
        // after this loop.
        for (int i = 0; i < convex.getCount(); ++i) {
            if (IsFigure(static_cast<OBJECT*>(owners.get(i))))
                delete static_cast<POLYHEDRON*>(convex.get(i));
            else
                pieces.add(convex.get(i));
        }
        for (int i = 0; i < pieces.getCount(); ++i) {
            // Each piece is freed at the end of its turn and only the cut is kept. A missing cut,
            // or one without vertices, bones or sides, is dropped, so bodies holds only solids
            // that reach into the stone.
            const std::unique_ptr<POLYHEDRON> piece(static_cast<POLYHEDRON*>(pieces.get(i)));
            std::unique_ptr<POLYHEDRON> cut(IntersectPolyhedra(S, *piece));
            if (cut && cut->vertexCount && cut->boneCount && cut->sideCount)
                bodies.push_back(std::move(cut));
        }
    }
    if (inside.empty() && bodies.empty())
        return;
    const BASIS combined = ComposePlacement(viewBasis, stone->placement);
    const DEVORU v = ViewDirection(combined);
    out.setColour(kImageColour);
    std::vector<ImageTarget> targets(inside.size());
    std::vector<FacetPolygon> polygons;
    std::vector<DEVORU> placedPoints;
    for (int side = 0; side < S.sideCount; ++side) {
        if ((S.sides[side].plane.normal | v) <= kImagesFacing)
            continue;
        // Bodies are filled before the markers of the same side are drawn, so that the points stay
        // visible over them.
        for (const std::unique_ptr<POLYHEDRON>& body : bodies) {
            polygons.clear();
            RefractedViewPolygons(side, S, *body, v, traceDepth, refractiveIndex, polygons);
            for (const FacetPolygon& polygon : polygons) {
                placedPoints.clear();
                for (const DEVORU& p : polygon)
                    placedPoints.push_back(combined(p));
                FillPolygon3D(out, kx, ky, ox, oy, projection, placedPoints.data(),
                              static_cast<int>(placedPoints.size()));
            }
        }
        if (inside.empty())
            continue;
        for (size_t k = 0; k < inside.size(); ++k) {
            // Images are drawn one side at a time here, so the paths of the previous side are
            // dropped first; otherwise they would be drawn again. The point is set anew after the
            // clear.
            targets[k].clear();
            targets[k].point = &inside[k];
        }
        ContinueRayFromSide(targets.data(), static_cast<int>(targets.size()), S, v, side, traceDepth, refractiveIndex);
        for (const ImageTarget& target : targets)
            for (const ImagePath* path = target.paths; path; path = path->next)
                DrawPointMarker(out, combined, path->image, kx, ky, ox, oy, projection, kImageMarker);
    }
}
