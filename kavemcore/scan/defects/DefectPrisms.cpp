/*
 * Builds a body for one link from the outlines of its photo areas, then prints a score of viewing
 * directions. CameraRaysOfLink sizes a DEFECT_RAYS record and fills its camera rays; the refracted
 * rays and planes must be filled in before MakeDefectBody reads them, since all its arrays share
 * the link's set index. For each usable set MakeDefectBody traces the outline, projects it onto
 * the entry plane, sweeps it by ExitOffset into a prism, scores that prism and intersects it with
 * the body so far. The scores gathered on the way feed the report printed at the end.
 */
#include "scan/defects/DefectPrisms.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/SidePolygons.h"
#include "document/Figures.h"
#include "document/PolyhedronTools.h"
#include "mainlib/Events.h"
#include "mainlib/TerminalOutput.h"
#include "scan/defects/DefectFinderParameters.h"
#include "scan/defects/DefectProcessParameters.h"
#include "scan/defects/DefectRefresh.h"
#include "scan/defects/ImageAreas.h"

#include <cmath>
#include <cstdio>
#include <memory>

DEVORU AREA_SET_VIEW::pixel(double px, double py) const
{
    // Photo rows grow downwards, so y is subtracted from half while x has half subtracted. With
    // 512 pixels half is 255.5: pixel (0, 0) gives (0, -1, 1) and pixel (511, 511) gives (0, 1,
    // -1).
    return camera(DEVORU(0, (px - half) / half, (half - py) / half));
}

AREA_SET_VIEW ViewOfAreaSet(const AREA_SET& set, const BASIS& modelPlacement)
{
    AREA_SET_VIEW view;
    view.camera = ~static_cast<const CONFORM&>(modelPlacement) >> static_cast<const CONFORM&>(set.camera);
    const DEVORU axis = view.camera.spin(DEVORU(1, 0, 0));
    const double length = std::sqrt(axis | axis);
    // The transform may scale, so the axis is normalised here; a zero axis falls back to x rather
    // than dividing by zero.
    view.direction = length > 0 ? axis / length : DEVORU(1, 0, 0);
    view.half = (DefectResolutionPixels(set.resolution) - 1) * 0.5;
    return view;
}

std::vector<DEVORU2> ImageAreaOutline(const IMAGE_AREA& area, double tolerance)
{
    std::vector<DEVORU2> points = AreaOutlinePolygon(TraceBoxEdges(area.boxes), tolerance);
    if (points.size() < 3)
        points.clear();
    return points;
}

void DEFECT_RAYS::resize(size_t n)
{
    // The placeholder direction has unit length, so a set that is never filled in still holds a
    // usable vector when MakeDefectBody lists its refracted direction as a candidate.
    const RAY_LINE none{DEVORU(0, 0, 0), DEVORU(1, 0, 0)};
    camera.assign(n, none);
    refracted.assign(n, none);
    planes.assign(n, PLANE(DEVORU(0, 0, 1), 0));
    use.assign(n, 1);
}

void CameraRaysOfLink(const AREA_LINK& link, const BASIS& modelPlacement, DEFECT_RAYS& rays)
{
    rays.resize(static_cast<size_t>(link.setCount()));
    for (int i = 0; i < link.setCount(); ++i) {
        const AREA_SET* set = link.set(i);
        const size_t at = static_cast<size_t>(i);
        if (!set || set->areaCount() == 0 || !set->area(0)) {
            rays.use[at] = 0;
            continue;
        }
        const AREA_SET_VIEW view = ViewOfAreaSet(*set, modelPlacement);
        // Area centres are in whole pixels, unlike the outlines, so they are not halved.
        rays.camera[at] = {view.pixel(set->area(0)->centreX, set->area(0)->centreY), view.direction};
    }
}

POLYHEDRON* AreaOutlinePrism(const std::vector<DEVORU2>& outline, const AREA_SET_VIEW& view, const PLANE& plane,
                             const DEVORU& about, double magn, const DEVORU& move, const DEVORU& sweep)
{
    const double nD = plane.normal | view.direction;
    // Written as a negated comparison so that a NaN is refused too, not only a view lying along
    // the plane.
    if (outline.size() < 3 || !(std::fabs(nD) > 1e-12))
        return nullptr;
    std::vector<DEVORU> ring(outline.size());
    for (size_t k = 0; k < outline.size(); ++k) {
        const DEVORU v = view.pixel(outline[k].x / 2, outline[k].y / 2);
        // Solves normal | (v - t * direction) + d = 0 for t. With normal (0, 0, 1), d = -2, v =
        // (0, 0, 5) and direction (0, 0, -1), nD is -1 and t is 3 / -1 = -3, which puts the point
        // at (0, 0, 2).
        const DEVORU onPlane = v - (((plane.normal | v) + plane.d) / nD) * view.direction;
        ring[k] = about + magn * (onPlane - about) + move;
    }
    return MakeRingPrism(ring, sweep);
}

// A cache must hold at least sideCount side indices. Moving the side just found to the front makes
// the next search try it first, which pays when successive rays leave through the same side.
DEVORU ExitOffset(POLYHEDRON* stone, const DEVORU& point, const DEVORU& dir, int* cache)
{
    const int count = stone ? stone->sideCount : 0;
    for (int i = 0; i < count; ++i) {
        double t = 0;
        const int side = cache ? cache[i] : i;
        if (IntersectRayWithSide(&t, stone, side, dir, point)) {
            if (cache)
                RotateRightByOne(cache, i);
            return t * dir;
        }
    }
    return 8.0 * dir;
}

namespace {

// Far above ordinary scores, so an entry left at this value does not lower the minimum taken over
// a column.
const double kUnscored = 1e10;

// The extent of the polyhedron's vertices along the unit direction.
double Extent(const POLYHEDRON& body, const DEVORU& direction)
{
    double low = 0, high = 0;
    for (int i = 0; i < body.vertexCount; ++i) {
        const double x = body.vertices[i] | direction;
        low = i == 0 || x < low ? x : low;
        high = i == 0 || x > high ? x : high;
    }
    return high - low;
}

// Measures the prism along the bisector of candidate s and ray direction r, r being flipped when
// needed to make the angle between them acute. The width is weighted by 1 / sin - 1 of that angle:
// perpendicular directions (c = 0) give 0, c = 0.6 gives 1 / 0.8 - 1 = 0.25. Nearly parallel pairs
// would divide by almost zero and keep their unscored value.
void ScorePrism(std::vector<double>& row, const POLYHEDRON& prism, const std::vector<DEVORU>& candidates,
                const DEVORU& r)
{
    for (size_t j = 0; j < candidates.size(); ++j) {
        const DEVORU& s = candidates[j];
        const double c = s | r;
        DEVORU b = s + (c > 0 ? r : -r);
        const double length = std::sqrt(b | b);
        if (length <= 1e-6)
            continue;
        b = b / length;
        const double w = Extent(prism, b);
        if (std::fabs(c) < 0.999999)
            row[j] = (1.0 / std::sqrt(1.0 - c * c) - 1.0) * w;
    }
}

// A candidate is worth its lowest score over the sets, and the best candidate is the one whose
// lowest score is highest. With rows (3, 1) and (2, 5) the minima are 2 and 1, so candidate 0 wins
// with 2. The second figure printed is the same maximum over the caller's own directions only,
// which come first in the list.
void ReportDirections(const std::vector<std::vector<double>>& scores, const std::vector<DEVORU>& candidates,
                      int directionCount)
{
    double best = 0, bestCluster = 0;
    int index = -1;
    for (size_t j = 0; j < candidates.size(); ++j) {
        double b = kUnscored;
        for (const std::vector<double>& row : scores)
            b = std::min(b, row[j]);
        if (b > best) {
            best = b;
            index = static_cast<int>(j);
        }
        if (static_cast<int>(j) < directionCount && b > bestCluster)
            bestCluster = b;
    }
    // An empty candidate list leaves index at -1, so candidates[0] is not touched.
    if (index >= 0) {
        const DEVORU& target = candidates[static_cast<size_t>(index)];
        int chosen = 0;
        double value = std::fabs(candidates[0] | target);
        for (int k = 1; k < directionCount; ++k) {
            const double v = std::fabs(candidates[static_cast<size_t>(k)] | target);
            if (v <= value) {
                value = v;
                chosen = k;
            }
        }
        const DEVORU& d = candidates[static_cast<size_t>(chosen)];
        terminal_printf("Devoru %.3f %.3f %.3f (%.1f)\n", d.x, d.y, d.z,
                        std::acos(std::min(1.0, value)) * 57.29577951308232);
    }
    terminal_printf("Maximum answer %.4f (%.4f)\n", best, bestCluster);
}

}  // namespace

FIGURE_ENTRY* MakeDefectBody(const AREA_LINK& link, const DEVORU& point, double depth, const DEFECT_RAYS& rays,
                             const DEVORU* directions, int directionCount, FIGURE_ENTRY* model,
                             COUNTED_CALLBACK_LIST* parameters)
{
    const int n = link.setCount();
    if (!model || !model->placed || !model->placed->polyhedron || rays.use.size() < static_cast<size_t>(n))
        return nullptr;
    POLYHEDRON* stone = model->placed->polyhedron;
    BASIS placement;
    model->getBasis(placement);
    const double offset = DefectParameterDouble(parameters, OLD_DEFECT_POLYGON_OFFSET, 1.0);
    const double magn = DefectParameterDouble(parameters, OLD_DEFECT_POLYGON_MAGN, 1.0);
    const double delta = DefectParameterDouble(parameters, OLD_DEFECT_POLYGON_DELTA, 1.0);

    // The order matters: the report tells the caller's directions from the refracted ones by
    // position alone.
    std::vector<DEVORU> candidates(directions, directions + std::max(directionCount, 0));
    for (int i = 0; i < n; ++i)
        candidates.push_back(rays.refracted[static_cast<size_t>(i)].direction);
    std::vector<std::vector<double>> scores(static_cast<size_t>(n), std::vector<double>(candidates.size(), kUnscored));

    std::unique_ptr<POLYHEDRON> body;
    bool emptied = false;
    for (int i = 0; i < n; ++i) {
        const size_t at = static_cast<size_t>(i);
        const AREA_SET* set = link.set(i);
        if (!rays.use[at] || !set || set->areaCount() == 0)
            continue;
        const std::vector<DEVORU2> outline = ImageAreaOutline(*set->area(0), delta);
        if (outline.empty())
            continue;
        const PLANE& plane = rays.planes[at];
        const DEVORU& r = rays.refracted[at].direction;
        const RAY_LINE& ray = rays.camera[at];
        const double nr = plane.normal | r;
        const double nD = plane.normal | ray.direction;
        if (!(std::fabs(nr) > 1e-12) || !(std::fabs(nD) > 1e-12))
            continue;
        // Q is where the line through the defect point along the refracted ray meets the entry
        // plane; P is where the camera ray meets it. Moving the outline by Q - P, scaled by the
        // offset parameter, shifts it from the seen spot to the one that fits the point.
        const DEVORU Q = point - (((plane.normal | point) + plane.d) / nr) * r;
        const DEVORU P = ray.point - (((plane.normal | ray.point) + plane.d) / nD) * ray.direction;
        AREA_SET_VIEW view = ViewOfAreaSet(*set, placement);
        // Outline points are projected along the same direction that gave P, so the outline and
        // its centre stay consistent.
        view.direction = ray.direction;
        std::unique_ptr<POLYHEDRON> prism(
            AreaOutlinePrism(outline, view, plane, P, magn, offset * (Q - P), ExitOffset(stone, Q, -r)));
        if (!prism)
            continue;
        ScorePrism(scores[at], *prism, candidates, r);
        // Scoring comes before this test, so the report still covers the sets that follow an empty
        // intersection.
        if (emptied)
            continue;
        if (!body) {
            body = std::move(prism);
            continue;
        }
        std::unique_ptr<POLYHEDRON> common(IntersectPolyhedra(*body, *prism));
        if (common && common->vertexCount > 0 && common->sideCount > 0) {
            body = std::move(common);
        } else {
            // Nothing is common to the prisms so far: the defect has no body.
            body.reset();
            // Without this flag the next prism would find body null and start a new body from
            // itself.
            emptied = true;
        }
    }

    FIGURE_ENTRY* figure = nullptr;
    if (body) {
        char name[64];
        // Depth is in model units, so the scale converts it for the name: 0.5 at scale 2 gives
        // "Defect 1.000".
        std::snprintf(name, sizeof name, "Defect %.3f", depth * placement.scale);
        // The entry takes over the polyhedron. Its vertices are in model coordinates, so it needs
        // the model's placement to lie inside the stone.
        auto* entry = new POLYHEDRON_ENTRY(body.release());
        entry->placed->placement = placement;
        entry->setName(name);
        AnnounceObjectCreated(entry);
        figure = entry;
    }
    ReportDirections(scores, candidates, directionCount);
    return figure;
}
