/*
 * Finds the bones where a polyhedron turns away from a viewing direction, joins them into loops
 * and slides their points along that direction onto a plane. ProjectOutlineLoops gives the loops
 * in flat coordinates; ProjectPolyhedronOutline thins them and lifts them back into space as
 * polygons; OutlineSelfTest runs the latter on drawn planes and directions. The loops pass from
 * the first to the second in a LIST of OUTLINE_LOOP items.
 */
#include "scan/OutlineProjection.h"

#include "Geometry/numeric/plane/PlaneProjection.h"
#include "Geometry/base/EdgeLoops.h"
#include "Geometry/base/RandomDraws.h"
#include "glue_vc/Print.h"
#include "scan/Silhouettes.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kParallel = 1e-6;
constexpr double kThinning = 1e-4;

// Starts the loop at its point of least second coordinate: the first point
// when it is one of several such, else the last of them.
void RotateToLowest(std::vector<DEVORU2>& points)
{
    if (points.empty())
        return;
    double lowest = points[0].y;
    for (const DEVORU2& p : points)
        lowest = std::fmin(lowest, p.y);
    if (points[0].y == lowest)
        return;
    // The search does not stop at its first match, so the last lowest point wins: second
    // coordinates 3, 1, 2, 1 give start 3 and the order 1, 3, 1, 2.
    size_t start = 0;
    for (size_t i = 0; i < points.size(); ++i)
        if (points[i].y == lowest)
            start = i;
    std::vector<DEVORU2> rotated(points.begin() + static_cast<std::ptrdiff_t>(start), points.end());
    rotated.insert(rotated.end(), points.begin(), points.begin() + static_cast<std::ptrdiff_t>(start));
    points.swap(rotated);
}

}  // namespace

bool ProjectOutlineLoops(const POLYHEDRON& p, const PLANE& plane, const DEVORU& direction, LIST& loops)
{
    // b is the divisor of the projection below. The negated comparison also refuses a b that is
    // not a number.
    const double b = plane.normal | direction;
    if (!(std::fabs(b) >= kParallel))
        return false;
    std::vector<bool> facing(p.sideCount);
    for (int j = 0; j < p.sideCount; ++j)
        facing[j] = (p.sides[j].plane.normal | direction) > 0;

    LIST edges, pool, chained;
    for (int i = p.boneCount - 1; i >= 0; --i) {
        const POLY_BONE& bone = p.bones[i];
        if (bone.firstSide >= p.sideCount || bone.secondSide >= p.sideCount || bone.first >= p.vertexCount ||
            bone.second >= p.vertexCount)
            continue;
        // The edge runs from first to second when firstSide is the facing one and the other way
        // round when secondSide is, so outline edges keep one sense around the facing area and can
        // be chained end to start.
        const bool first = facing[bone.firstSide];
        const bool second = facing[bone.secondSide];
        if (first && !second)
            AppendEdgeFromPool(edges, bone.first, bone.second, pool);
        else if (second && !first)
            AppendEdgeFromPool(edges, bone.second, bone.first, pool);
    }
    ChainEdgesIntoLoops(edges, chained);
    // The edge count becomes the key that sortByKey orders the loops by.
    for (LIST_ITEM* l = chained.fPtr; l; l = l->nextPtr)
        l->key = static_cast<int>(static_cast<LIST*>(l)->listSize);
    chained.sortByKey();

    const PLANE_PROJECTION project = SelectPlaneProjection(plane.normal);
    for (LIST_ITEM* l = chained.fPtr; l; l = l->nextPtr) {
        auto* outline = new OUTLINE_LOOP;
        for (LIST_ITEM* e = static_cast<LIST*>(l)->fPtr; e; e = e->nextPtr) {
            // Each edge gives its start point alone, as its end starts the next edge. The point
            // slides along direction until normal | point + d is 0: normal (0,0,1), d -2,
            // direction (1,0,1) and v (1,2,5) give b 1 and a step of 3, hence (-2,2,2).
            const DEVORU& v = p.vertices[static_cast<EDGE_ITEM*>(e)->from];
            outline->points.push_back(project(v - direction * (((plane.normal | v) + plane.d) / b)));
        }
        RotateToLowest(outline->points);
        outline->key = static_cast<int>(outline->points.size());
        loops.addLast(outline);
    }
    return true;
}

IPolygonArray* ProjectPolyhedronOutline(const POLYHEDRON& polyhedron, const PLANE& plane, const DEVORU& direction)
{
    LIST loops;
    if (!ProjectOutlineLoops(polyhedron, plane, direction, loops) || loops.listSize == 0)
        return nullptr;
    PLANE_LIFT lift;
    lift.set(plane);
    auto* array = new POLYGON_ARRAY;
    std::vector<DEVORU> points;
    for (LIST_ITEM* l = loops.fPtr; l; l = l->nextPtr) {
        std::vector<DEVORU2>& flat = static_cast<OUTLINE_LOOP*>(l)->points;
        int count = static_cast<int>(flat.size());
        // Thinning may lower count while flat keeps its size, so the lifting loop goes by count.
        ThinPolygonPoints(count, flat.data(), kThinning);
        points.clear();
        for (int i = 0; i < count; ++i)
            points.push_back(lift(flat[static_cast<size_t>(i)]));
        array->add(new OUTLINE_POLYGON(points.data(), count));
    }
    return array;
}

namespace {

// Kept between calls: a second self test goes on with the sequence instead of repeating it.
uint32_t gOffsetState = 11;

}  // namespace

void OutlineSelfTest(const POLYHEDRON& polyhedron, SPHERE_SOURCE& directions)
{
    PRINT_FUNCTION print = GetPrintFunction();
    for (int trial = 0; trial < 80; ++trial) {
        DEVORU normal, direction;
        directions.next(normal);
        directions.next(direction);
        // Scales a 32-bit draw to the range from 0 to below 1, so 0x80000000 becomes 0.5.
        const double offset = LCG_GENERATOR::step(gOffsetState) * 0x1p-32;
        IPolygonArray* outline = ProjectPolyhedronOutline(polyhedron, PLANE(normal, offset), direction);
        if (!outline) {
            print("%d arr = 0\n", trial);
            continue;
        }
        int largest = 0;
        for (int i = 0; i < outline->getCount(); ++i)
            largest = std::max(largest, outline->getPolygon(i)->getCount());
        print("%d size = %d %d\n", trial, outline->getCount(), largest);
        outline->free();
    }
}
