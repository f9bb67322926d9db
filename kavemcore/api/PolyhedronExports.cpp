/*
 * Gives clients of the engine library plain functions to intersect, repair, test, project and
 * refract polyhedra. The geometry and scan routines do the work; the code here prepares their
 * arguments and passes polyhedron and polygon results on to the caller. No state is kept between
 * calls. Bodies come in as const, so a step that needs a changed body works on a local copy.
 */
#include "api/PolyhedronExports.h"

#include "Diamond/UserDiamond/UserDiamond.h"
#include "crystal/ImagePaths.h"
#include "document/PolyhedronTools.h"
#include "Geometry/polyhedron/PolyhedronConvexity.h"
#include "scan/FacetViews.h"
#include "scan/OutlineProjection.h"
#include "Geometry/polyhedron/PolyhedronRepair.h"

#include <memory>
#include <vector>

void FreePolyhedronDLL(POLYHEDRON* polyhedron)
{
    delete polyhedron;
}

POLYHEDRON* IntersectPolyhedronDLL(const POLYHEDRON& a, const POLYHEDRON& b)
{
    POLYHEDRON repairedA, repairedB;
    RepairPolyhedron(a, repairedA);
    RepairPolyhedron(b, repairedB);
    return IntersectPolyhedra(repairedA, repairedB);
}

POLYHEDRON* IntersectPolyhedronWithoutRepairDLL(const POLYHEDRON& a, const POLYHEDRON& b)
{
    return IntersectPolyhedra(a, b);
}

POLYHEDRON* IntersectPolyhedronDLL(const POLYHEDRON& body, const PLANE* planes, int count)
{
    return IntersectPolyhedronWithPlanes(body, planes, count);
}

POLYHEDRON* RepairPolyhedronDLL(const POLYHEDRON& body)
{
    // The unique_ptr frees the half-made body if the repair throws; release() then hands it to the
    // caller.
    auto repaired = std::make_unique<POLYHEDRON>();
    RepairPolyhedron(body, *repaired);
    return repaired.release();
}

POLYHEDRON* ConvexPolyhedronDLL(const POLYHEDRON& body)
{
    const USERDIAMOND maker;
    return maker.convexHull(&body);
}

bool IsPolyhedronConvexDLL(const POLYHEDRON& body)
{
    // The extra entry keeps the buffer non-empty, and data() usable, for a body without bones.
    std::vector<uint8_t> flags(body.boneCount + 1u);
    return IsPolyhedronConvex(body, flags.data()) != 0;
}

IPolygonArray* ProjectPolyhedronDLL(const POLYHEDRON& body, const PLANE& plane, const DEVORU& direction)
{
    return ProjectPolyhedronOutline(body, plane, direction);
}

IPolygonArray* RefractPolyhedronDLL(const POLYHEDRON& object, const POLYHEDRON& stone, int facet,
                                   const DEVORU& direction, int mode, double refractiveIndex)
{
    if (facet < 0 || facet >= stone.sideCount)
        return nullptr;
    std::vector<FacetPolygon> polygons;
    if (object.boneCount >= 1 && object.sideCount >= 1) {
        RefractedViewPolygons(facet, stone, object, direction, mode, refractiveIndex, polygons);
    } else if (object.vertexCount > 0) {
        // A bare point set: the image points of every vertex.
        POLYHEDRON copy;
        stone.copyTo(copy);
        // One target per vertex, each pointing into object.vertices, so object must stay unchanged
        // until the paths have been read.
        std::vector<ImageTarget> targets(object.vertexCount);
        for (int i = 0; i < object.vertexCount; ++i)
            targets[static_cast<size_t>(i)].point = &object.vertices[i];
        ContinueRayFromSide(targets.data(), object.vertexCount, copy, direction, facet, mode, refractiveIndex);
        // A vertex can be seen along several paths or none: two vertices with 3 paths and 0 paths
        // give three single-point polygons.
        for (const ImageTarget& target : targets)
            for (const ImagePath* path = target.paths; path; path = path->next)
                polygons.push_back({path->image});
    }
    if (polygons.empty())
        return nullptr;
    auto* array = new POLYGON_ARRAY;
    for (const FacetPolygon& polygon : polygons)
        array->add(new OUTLINE_POLYGON(polygon.data(), static_cast<int>(polygon.size())));
    return array;
}

int obsolette::MakeThreeangulation(TRIANGLE2* out, const DEVORU2* polygon, int n)
{
    if (n < 3 || !out || !polygon)
        return 0;
    // A negative area means clockwise order: (0,0), (0,1), (1,0) is passed on as (1,0), (0,1),
    // (0,0). A zero area goes through in the given order.
    if (polygonArea(polygon, n) >= 0)
        return threeangulation(out, polygon, n);
    // The ear clipping takes counter-clockwise polygons.
    const std::vector<DEVORU2> reversed(std::make_reverse_iterator(polygon + n), std::make_reverse_iterator(polygon));
    return threeangulation(out, reversed.data(), n);
}
