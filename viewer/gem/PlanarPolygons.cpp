/*
 * Filters multi-contour polygons and runs unions and overlap tests through the Clipper library.
 * Clipper works on integers, so contours are scaled onto a fixed grid on the way in and, for a
 * union, divided by the same factor on the way out. The gpc_polygon functions work in place and
 * free vertices through the owners inside the polygon.
 */
#include "viewer/gem/PlanarPolygons.h"

#include <polyclipping/clipper.hpp>

#include <cmath>
#include <vector>

void FreeGpcPolygon(gpc_polygon* polygon)
{
    if (!polygon)
        return;
    polygon->contour.reset();  // each contour's vertices with it
    polygon->hole.reset();
    polygon->num_contours = 0;
}

// A negative count becomes 0 in both the allocation and the stored count, so the two agree.
CPolygon2d::CPolygon2d(int count) : vertices_(new DEVORU2[count > 0 ? count : 0]), count_(count > 0 ? count : 0)
{
    for (int i = 0; i < count_; ++i)
        vertices_[i] = DEVORU2(0, 0);
}

bool ContourHasArea(const gpc_vertex_list* contour)
{
    if (!contour || !contour->vertex || contour->num_vertices < 3)
        return false;
    const int n = contour->num_vertices;
    const gpc_vertex* v = contour->vertex.get();
    double twice = 0;
    for (int k = 0; k < n; ++k)
        twice += v[k].x * (v[(k + 1) % n].y - v[(k + n - 1) % n].y);
    return std::fabs(twice) > 0.00001;
}

namespace {

bool IsLarge(const gpc_vertex_list& contour, double limit)
{
    const int n = contour.num_vertices;
    if (n <= 0 || !contour.vertex)
        return false;
    const gpc_vertex& last = contour.vertex[n - 1];
    double sum = 0;
    for (int k = 0; k < n; ++k) {
        // Measured to the last vertex, not along the edges: a 10 by 10 square sums 10 + 14.14 + 10
        // + 0 = 34.14, so it is large for a limit of 30 but not for 40.
        sum += std::hypot(contour.vertex[k].x - last.x, contour.vertex[k].y - last.y);
        if (sum > limit)
            return true;
    }
    return false;
}

}  // namespace

bool KeepSingleLargeContour(gpc_polygon* polygon, double limit)
{
    if (!polygon || polygon->num_contours <= 0 || !polygon->contour)
        return false;
    const int count = polygon->num_contours;
    if (count == 1)
        return true;
    int small = 0;
    int large = -1;
    for (int i = 0; i < count; ++i) {
        const bool isLarge = (i == count - 1 && small == count - 1) || IsLarge(polygon->contour[i], limit);
        if (isLarge)
            large = i;
        else
            ++small;
    }
    // Nothing has been freed up to here, which is what leaves the polygon unchanged when two or
    // more contours are large.
    if (small != count - 1)
        return false;
    for (int i = 0; i < count; ++i)
        if (i != large)
            polygon->contour[i].vertex.reset();
    // The survivor moves to slot 0 because only that slot is still counted afterwards.
    if (large != 0)
        polygon->contour[0] = std::move(polygon->contour[large]);
    polygon->num_contours = 1;
    return true;
}

void SetDevoru2Length(DEVORU2& v, double length)
{
    v.setLength(length);
}

namespace {

// Grid steps per unit, used in both directions: 1.5 becomes 1500000 and comes back as 1.5.
constexpr double kClipGrid = 1e6;

ClipperLib::Paths ToPaths(const std::vector<PlanarContour>& contours)
{
    ClipperLib::Paths paths;
    for (const PlanarContour& c : contours) {
        ClipperLib::Path path;
        for (const DEVORU2& p : c) {
            // Rounding a NaN or an infinity to an integer has no defined result, and the 1e9 bound
            // keeps scaled values within 1e15. A skipped point is bridged by its neighbours; a
            // contour left with fewer than 3 points is dropped.
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > 1e9 || std::fabs(p.y) > 1e9)
                continue;
            path.emplace_back(static_cast<ClipperLib::cInt>(std::llround(p.x * kClipGrid)),
                              static_cast<ClipperLib::cInt>(std::llround(p.y * kClipGrid)));
        }
        if (path.size() >= 3)
            paths.push_back(std::move(path));
    }
    return paths;
}

}  // namespace

std::vector<PlanarContour> UniteContours(const std::vector<PlanarContour>& contours)
{
    ClipperLib::Clipper clipper;
    clipper.AddPaths(ToPaths(contours), ClipperLib::ptSubject, true);
    ClipperLib::Paths united;
    // Direction matters with non-zero filling: where two contours of opposite direction overlap,
    // the winding is 1 - 1 = 0 and that part is left out.
    clipper.Execute(ClipperLib::ctUnion, united, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    std::vector<PlanarContour> result;
    for (const ClipperLib::Path& path : united) {
        PlanarContour c;
        for (const ClipperLib::IntPoint& p : path)
            c.emplace_back(static_cast<double>(p.X) / kClipGrid, static_cast<double>(p.Y) / kClipGrid);
        result.push_back(std::move(c));
    }
    return result;
}

bool ContoursOverlap(const std::vector<PlanarContour>& a, const std::vector<PlanarContour>& b)
{
    ClipperLib::Clipper clipper;
    clipper.AddPaths(ToPaths(a), ClipperLib::ptSubject, true);
    clipper.AddPaths(ToPaths(b), ClipperLib::ptClip, true);
    ClipperLib::Paths common;
    clipper.Execute(ClipperLib::ctIntersection, common, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    // The test runs on grid-rounded points, so a sliver thinner than a grid step can vanish.
    return !common.empty();
}
