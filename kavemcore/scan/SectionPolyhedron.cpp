/*
 * Cuts a polyhedron with a plane and tidies the resulting rings into contours. PLANE_SECTION
 * delivers the rings; near-duplicate points are dropped and the others are moved onto the plane
 * along one coordinate chosen from the axis.
 */
#include "scan/SectionPolyhedron.h"

#include "Geometry/polyhedron/PlaneSection.h"
#include "Geometry/polyhedron/Polyhedron.h"

#include <cmath>

namespace {

constexpr double kMergeDistance = 0.0001;

int LargestComponent(const DEVORU& v)
{
    // Ties go to z, then y, so (1, 1, 0) gives 1 and a zero axis gives 2.
    const double ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
    if (az >= ax && az >= ay)
        return 2;
    return ay >= ax ? 1 : 0;
}

// The point moved along coordinate k until it lies on the plane.
DEVORU OntoPlane(DEVORU p, const PLANE& plane, int k)
{
    double* c = &p.x;
    const double* n = &plane.normal.x;
    // A plane parallel to coordinate k cannot be reached along it, so the point stays as it is.
    // Otherwise, with normal (0, 0.6, 0.8), d = -4 and k = 2, the point (1, 2, 3.4) has rest -2.8
    // and moves to z = 3.5.
    if (n[k] == 0)
        return p;
    double rest = plane.d;
    for (int j = 0; j < 3; ++j)
        if (j != k)
            rest += n[j] * c[j];
    c[k] = -rest / n[k];
    return p;
}

}  // namespace

std::unique_ptr<SECTION_CONTOUR_LIST> SectionPolyhedron(const POLYHEDRON& polyhedron, const PLANE& plane,
                                                        const DEVORU& axis)
{
    PLANE_SECTION section(polyhedron, plane);
    SECTION_CONTOUR* rings = nullptr;
    const int count = section.contours(rings);
    const int k = LargestComponent(axis);
    auto list = std::make_unique<SECTION_CONTOUR_LIST>();
    for (int i = 0; i < count; ++i) {
        std::vector<DEVORU> points;
        for (const DEVORU& p : rings[i].points()) {
            if (!points.empty() && std::sqrt((p - points.back()) | (p - points.back())) < kMergeDistance)
                continue;
            points.push_back(OntoPlane(p, plane, k));
        }
        // The contour closes implicitly, so trailing points that repeat the first are removed, but
        // one point is always left.
        while (points.size() > 1 &&
               std::sqrt((points.back() - points.front()) | (points.back() - points.front())) < kMergeDistance)
            points.pop_back();
        if (!points.empty())
            list->contours.push_back(std::move(points));
    }
    // The ring array is this function's to free, also when no contour is kept.
    delete[] rings;
    if (list->contours.empty())
        return nullptr;
    return list;
}
