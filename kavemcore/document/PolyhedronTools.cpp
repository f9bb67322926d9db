/*
 * Finds which side of a polyhedron a ray meets, and builds new polyhedra by plane cuts or by
 * intersecting two solids. The ray tests recompute the side planes before looking at any side, so
 * they modify the polyhedron they query. The cutting and intersecting routines leave their inputs
 * alone and return a heap object that the caller must delete.
 */
#include "document/PolyhedronTools.h"

#include "document/Figures.h"
#include "mainlib/EngineError.h"
#include "mainlib/TerminalOutput.h"
#include "Geometry/polyhedron/SidePolygons.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "Geometry/polyhedron/MeshIntersection.h"

#include <cmath>
#include <memory>

int RayHitPolyhedron(double& distance, POLYHEDRON& polyhedron, const DEVORU& start, const DEVORU& direction)
{
    polyhedron.computeSidePlanes();
    int hit = -1;
    double best = 0;
    for (int j = 0; j < polyhedron.sideCount; ++j) {
        const POLY_SIDE& side = polyhedron.sides[j];
        const double facing = side.plane.normal | direction;
        // The negated test also drops parallel sides and NaN, so the division below never sees
        // zero.
        if (!side.loop || !(facing < 0))
            continue;
        // For the plane z = 1 (normal (0,0,1), d = -1), start z = 3 and direction (0,0,-1), facing
        // is -1 and t = -(3 - 1) / -1 = 2.
        const double t = -((side.plane.normal | start) + side.plane.d) / facing;
        if (t < 0 || (hit >= 0 && t >= best))
            continue;
        if (SideContainsPoint(polyhedron, j, start + direction * t)) {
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
    // An emptied cut is freed here, so callers need only test for null.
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
    // Declared before the task so that both meshes outlive it: locals are destroyed in reverse
    // order.
    const std::unique_ptr<FaceMesh> meshA(MakeFaceMesh(a)), meshB(MakeFaceMesh(b));
    FaceMesh* result = nullptr;
    const std::unique_ptr<MESH_INTERSECTION_TASK> task(StartMeshIntersection(*meshA, *meshB, &result));
    // The result is ours from the start, a partial one too when a step throws.
    const std::unique_ptr<FaceMesh, void (*)(FaceMesh*)> owned(result, DeleteFaceMesh);
    // The result may be converted only once step has answered 1.
    while (task->step() != 1) {
    }
    return FaceMeshToPolyhedron(result);
}

POLYHEDRON* IntersectSolids(const POLYHEDRON& a, const POLYHEDRON& b)
{
    std::unique_ptr<POLYHEDRON> common(IntersectPolyhedra(a, b));
    if (!common || common->vertexCount == 0 || common->sideCount == 0) {
        return nullptr;
    }
    return common.release();
}

int ShootToFigure(double& distance, FIGURE_ENTRY& figure, const DEVORU& point, const DEVORU& direction)
{
    if (!figure.placed || !figure.placed->polyhedron)
        return -1;
    POLYHEDRON& polyhedron = *figure.placed->polyhedron;
    const BASIS& placement = figure.placed->placement;
    polyhedron.computeSidePlanes();
    // The ray is taken into the figure's own coordinates, which leaves the polyhedron's vertices
    // untransformed.
    const CONFORM inverse = ~static_cast<const CONFORM&>(placement);
    const DEVORU origin = inverse(point);
    DEVORU along = inverse.spin(-direction);
    const double length = std::sqrt(along | along);
    // Rejects a zero or NaN direction before the division; with unit length, t is a length in the
    // figure's own units.
    if (!(length > 0))
        return -1;
    along = along / length;
    int best = -1;
    double bestT = 0;
    int side = 0;
    try {
        for (; side < polyhedron.sideCount; ++side) {
            double t = 0;
            if (!IntersectRayForward(&t, &polyhedron, side, along, origin))
                continue;
            // Keeps the farthest hit, where RayHitPolyhedron keeps the nearest. The strict
            // comparison leaves the lower index on ties.
            if (best < 0 || t > bestT) {
                best = side;
                bestT = t;
            }
        }
    } catch (const _ErrorState&) {
        error_printf("Error in Shoot to Figure, side %i\n", side);
        return best;
    }
    // Back to world units: a local t of 3 under scale 2 gives 6.
    if (best >= 0)
        distance = bestT * placement.scale;
    return best;
}

int FigureSideHit(FIGURE_ENTRY& figure, const DEVORU& point, const DEVORU& direction)
{
    double distance = 0;
    return ShootToFigure(distance, figure, point, direction);
}

int ShootToPolyhedron(double& parameter, POLYHEDRON* polyhedron, const DEVORU& origin, const DEVORU& direction)
{
    if (!polyhedron)
        return -1;
    polyhedron->computeSidePlanes();
    int side = 0;
    try {
        for (; side < polyhedron->sideCount; ++side) {
            double t = 0;
            // Stops at the first side met, which need not be the nearest; the direction is passed
            // on neither reversed nor normalised.
            if (polyhedron->sides[side].loop && IntersectRayWithSide(&t, polyhedron, side, direction, origin)) {
                parameter = t;
                return side;
            }
        }
    } catch (const _ErrorState&) {
        error_printf("Error in Shoot to Polyhedron, side %i\n", side);
    }
    return -1;
}
