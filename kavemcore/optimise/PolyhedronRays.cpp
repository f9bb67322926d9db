/*
 * Rays are tested against the sides of a polyhedron in an order that adapts: the side just hit
 * moves to the front, as the next ray often meets it again. Once a side is hit, the crossing table
 * rules out sides that cannot give a nearer one. NearestExit is the search behind both
 * ShootRaysOut and the figure test, while ShootRayIn runs its own loop for entries. Each search
 * holds the table through TableHold until it returns.
 */
#include "optimise/PolyhedronRays.h"

#include "Geometry/polyhedron/PolyhedronConvexity.h"
#include "document/Figures.h"
#include "Geometry/polyhedron/SidePolygons.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// A vertex value below this lies outside the container.
constexpr double kInside = 0.999999;

// Holds the crossing table of one search.
class TableHold {
public:
    // Acquire and release are paired through the object's lifetime, so every return path gives the
    // table back. Copying is barred because a second holder would release it twice.
    explicit TableHold(POLYHEDRON* polyhedron) : polyhedron_(polyhedron), table_(AcquireSidePolygons(polyhedron)) {}
    ~TableHold() { ReleaseSidePolygons(polyhedron_, table_); }
    TableHold(const TableHold&) = delete;
    TableHold& operator=(const TableHold&) = delete;

    // Row s marks u.
    bool marks(int s, int u) const { return table_->rows[s] && table_->rows[s][u]; }
    // A null row marks nothing, so no other side needs testing after a hit on this one.
    bool nullRow(int s) const { return !table_->rows[s]; }

private:
    POLYHEDRON* polyhedron_;
    SIDE_CROSSING_TABLE* table_;
};

// The exit of one ray from the polyhedron's sides in sideOrder: the side
// (or -1) and its distance parameter.
int NearestExit(double* best, POLYHEDRON* polyhedron, const TableHold& table, bool convex, int sideOrder[],
                const DEVORU& dir, const DEVORU& origin)
{
    int hit = -1;
    int hitAt = 0;
    *best = 0;
    for (int k = 0; k < polyhedron->sideCount; ++k) {
        const int s = sideOrder[k];
        // The row of the candidate is asked about the current hit; ShootRayIn asks the other way
        // round, the row of the hit about the candidate.
        if (hit >= 0 && !table.marks(s, hit))
            continue;
        double t = 0;
        if (!IntersectRayForward(&t, polyhedron, s, dir, origin) || (hit >= 0 && !(t < *best)))
            continue;
        hit = s;
        hitAt = k;
        *best = t;
        // A ray leaves a convex body through one side, so the first exit found is the answer.
        if (convex)
            break;
    }
    // Order 0 1 2 3 with the hit at position 2 becomes 2 0 1 3. The rotation waits until the loop
    // is over, as it would disturb the positions still to be visited.
    if (hit >= 0)
        RotateRightByOne(sideOrder, hitAt);
    return hit;
}

}  // namespace

int ShootRaysOut(double t[], POLYHEDRON* polyhedron, int sideOrder[], const DEVORU dirs[], int n,
                 const DEVORU& origin)
{
    if (!polyhedron)
        return 0;
    const bool convex = polyhedron->convexBoneFlags()->allConvex != 0;
    PolyhedronSidePolygons(polyhedron);
    const TableHold table(polyhedron);
    // With n = 0 the answer stays 1; one ray without an exit turns it to 0, yet the remaining rays
    // are still shot.
    int all = 1;
    for (int i = 0; i < n; ++i) {
        double best = 0;
        if (NearestExit(&best, polyhedron, table, convex, sideOrder, dirs[i], origin) >= 0) {
            t[i] = best;
        } else {
            t[i] = -1;
            all = 0;
        }
    }
    return all;
}

int ShootRayIn(double* t, POLYHEDRON* polyhedron, int sideOrder[], const DEVORU& dir, const DEVORU& origin)
{
    *t = 0;
    if (!polyhedron)
        return -1;
    polyhedron->convexBoneFlags();
    PolyhedronSidePolygons(polyhedron);
    const TableHold table(polyhedron);
    int hit = -1;
    int hitAt = 0;
    for (int k = 0; k < polyhedron->sideCount; ++k) {
        const int s = sideOrder[k];
        if (hit >= 0 && !table.marks(hit, s))
            continue;
        double at = 0;
        if (!IntersectRayEntering(&at, polyhedron, s, dir, origin) || (hit >= 0 && !(at < *t)))
            continue;
        hit = s;
        hitAt = k;
        *t = at;
        // Every further side would fail the marks test against this hit, so the loop can end.
        if (table.nullRow(hit))
            break;
    }
    if (hit >= 0)
        RotateRightByOne(sideOrder, hitAt);
    return hit;
}

int IsFigureInsideFigure(FIGURE_ENTRY* container, FIGURE_ENTRY* inner)
{
    if (!container || !inner || !container->placed || !container->placed->polyhedron || !inner->placed ||
        !inner->placed->polyhedron)
        return 0;
    POLYHEDRON* outer = container->placed->polyhedron;
    const bool convex = outer->convexBoneFlags()->allConvex != 0;
    // The table belongs to the unmoved container but is used with the moved copy: side numbers are
    // the same in both, and the placement does not change how sides lie to each other.
    const TableHold table(outer);

    // The container in the inner model's frame.
    BASIS containerBasis{};
    BASIS innerBasis{};
    container->getBasis(containerBasis);
    inner->getBasis(innerBasis);
    const CONFORM relative = ~static_cast<const CONFORM&>(innerBasis) >> static_cast<const CONFORM&>(containerBasis);
    POLYHEDRON moved;
    outer->copyTo(moved);
    for (int k = 0; k < moved.vertexCount; ++k)
        moved.vertices[k] = relative(moved.vertices[k]);
    for (int s = 0; s < moved.sideCount; ++s)
        moved.sides[s].plane = relative(moved.sides[s].plane);

    std::vector<int> order(moved.sideCount);
    std::iota(order.begin(), order.end(), 0);
    const DEVORU origin(0, 0, 0);
    const POLYHEDRON& model = *inner->placed->polyhedron;
    // Each vertex serves as the direction of a ray from the origin, so parameter 1 is the vertex
    // itself. A vertex at x = 2 with the exit at x = 3 gives 1.5 and is inside; an exit at x = 1
    // gives 0.5 and is outside. The loop stops at the first vertex found outside, and a model
    // without vertices passes.
    double least = 1e300;
    for (int v = 0; v < model.vertexCount && least >= kInside; ++v) {
        double best = 0;
        // A ray without an exit counts as 0, hence as outside.
        if (NearestExit(&best, &moved, table, convex, order.data(), model.vertices[v], origin) < 0)
            best = 0;
        least = std::min(least, best);
    }
    return least >= kInside ? 1 : 0;
}
