#include "document/PolyhedronTools.h"

#include "optimise/SidePolygons.h"
#include "scan/BodyConversions.h"
#include "scan/MeshIntersection.h"

#include <memory>

int RayHitPolyhedron(double& distance, POLYHEDRON& polyhedron, const DEVORU& start, const DEVORU& direction)
{
    polyhedron.computeSidePlanes();
    int hit = -1;
    double best = 0;
    for (int j = 0; j < polyhedron.sideCount; ++j) {
        const POLY_SIDE& side = polyhedron.sides[j];
        const double facing = side.plane.normal | direction;
        if (!side.loop || !(facing < 0))
            continue;
        const double t = -((side.plane.normal | start) + side.plane.d) / facing;
        if (t < 0 || (hit >= 0 && t >= best))
            continue;
        if (SidePolygonContains(polyhedron, j, start + direction * t)) {
            hit = j;
            best = t;
        }
    }
    if (hit >= 0)
        distance = best;
    return hit;
}

POLYHEDRON* IntersectPolyhedronWithPlanes(const POLYHEDRON& polyhedron, const PLANE* planes, int count)
{
    POLYHEDRON* cut = CutPolyhedron(polyhedron, count, planes);
    if (cut && cut->vertexCount == 0) {
        delete cut;
        return nullptr;
    }
    return cut;
}

POLYHEDRON* IntersectPolyhedronWithPlanesRepaired(const POLYHEDRON& polyhedron, const PLANE& plane)
{
    const std::unique_ptr<POLYHEDRON> cut(CutPolyhedron(polyhedron, 1, &plane));
    auto repaired = std::make_unique<POLYHEDRON>();
    RepairPolyhedron(*cut, *repaired);
    if (repaired->vertexCount == 0)
        return nullptr;
    return repaired.release();
}

POLYHEDRON* IntersectPolyhedra(const POLYHEDRON& a, const POLYHEDRON& b)
{
    const std::unique_ptr<FaceMesh> meshA(MakeFaceMesh(a)), meshB(MakeFaceMesh(b));
    FaceMesh* result = nullptr;
    const std::unique_ptr<MESH_INTERSECTION_TASK> task(StartMeshIntersection(*meshA, *meshB, &result));
    while (task->step() != 1) {
    }
    POLYHEDRON* p = FaceMeshToPolyhedron(result);
    DeleteFaceMesh(result);
    return p;
}
