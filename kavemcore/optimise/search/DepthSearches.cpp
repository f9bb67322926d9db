/*
 * Finds the deepest common point of two convex bodies by cutting a four-dimensional cone until its
 * apex breaks no constraint. The exported functions differ in which body gives the depth and which
 * the containment: they pass two callbacks to DepthSearchRun, which owns the cone, the pivot limit
 * and the writing of the result. A callback returns its body's largest violation at the apex with
 * a matching cut; the cut goes to pivotCone, and the moved apex goes back to the callbacks. The
 * working state lives on the stack, so calls share nothing but the caller's arrays.
 */
#include "optimise/search/DepthSearches.h"

#include "optimise/search/ConePivots.h"

#include <cmath>
#include <limits>

namespace {

using DepthCut = HALF_SPACE_D<4>;

constexpr int kDepthSearchPivots = 100;
// Minus infinity lies below any finite tolerance, so a family without constraints, or a ball
// holding the apex, counts as satisfied.
constexpr double kDepthNoViolation = -std::numeric_limits<double>::infinity();

// The most violated constraint of one family so far: its violation and cut.
struct DepthWorst {
    double violation = kDepthNoViolation;
    DepthCut cut{};

    void consider(double v, double tCoef, double x, double y, double z, double b)
    {
        // Written as a negated greater-than so that a NaN value is passed over as well; on a tie
        // the earlier constraint stays.
        if (!(v > violation))
            return;
        violation = v;
        cut = DepthCut{{tCoef, x, y, z}, b};
    }
};

// A plane with sign s (-1 for a piece, +1 for a polytope): the constraint
// tCoef.t + s.(n.p + d) <= 0.
void DepthPlaneConsider(DepthWorst& worst, const PLANE& pl, double s, double tCoef, const double* apex)
{
    const DEVORU p(apex[1], apex[2], apex[3]);
    // For the piece plane z - 2 >= 0 with tCoef 1 and the apex (5; 0, 0, 3) this is 5 - (3 - 2) =
    // 4, and the cut reads t - z + 2 <= 0. With tCoef 0 the plane is pure containment and t drops
    // out.
    const double v = tCoef * apex[0] + s * ((pl.normal | p) + pl.d);
    worst.consider(v, tCoef, s * pl.normal.x, s * pl.normal.y, s * pl.normal.z, s * pl.d);
}

double DepthPieceFamily(const PLANE* const* piece, double tCoef, const double* apex, DepthCut& cut)
{
    DepthWorst worst;
    for (const PLANE* const* it = piece; *it; ++it)
        DepthPlaneConsider(worst, **it, -1.0, tCoef, apex);
    cut = worst.cut;
    return worst.violation;
}

double DepthPolytopeFamily(int count, const PLANE* planes, double tCoef, const double* apex, DepthCut& cut)
{
    DepthWorst worst;
    for (int i = 0; i < count; ++i)
        DepthPlaneConsider(worst, planes[i], 1.0, tCoef, apex);
    cut = worst.cut;
    return worst.violation;
}

// The lines of a revolved model, linearised at the apex.
struct DepthRevolved {
    const double* sizeBase;
    DEVORU axis;
    int lineCount;
    const double* lines;

    // The distance from the axis is not linear, so it is replaced by u.(p - B), with u the radial
    // direction at the apex. That equals r at the apex and is nowhere more than the true distance,
    // so for a line whose first coefficient is 0 or more the cut removes no point the line allows.
    double family(double tCoef, const double* apex, DepthCut& cut) const
    {
        const double s = sizeBase[0];
        const DEVORU base(sizeBase[1], sizeBase[2], sizeBase[3]);
        const DEVORU rel = DEVORU(apex[1], apex[2], apex[3]) - base;
        const double h = rel | axis;
        const DEVORU radial = rel - h * axis;
        double r = abs(radial);
        DEVORU u(0, 0, 0);
        // Near the axis there is no usable radial direction; r and u both become zero, the
        // division is skipped, and the cut keeps just its axial part.
        if (r > 1e-8)
            u = radial / r;
        else
            r = 0;
        const double axisBase = axis | base, radialBase = u | base;
        DepthWorst worst;
        for (int i = 0; i < lineCount; ++i) {
            const double* l = lines + 3 * i;
            const double v = tCoef * apex[0] + l[0] * r + l[1] * h + l[2] * s;
            const DEVORU n = l[0] * u + l[1] * axis;
            // The offset moves the base into the constant term, so the cut applies to p in world
            // coordinates: at the apex n.p plus this offset gives back the line's own value.
            worst.consider(v, tCoef, n.x, n.y, n.z, l[2] * s - l[1] * axisBase - l[0] * radialBase);
        }
        cut = worst.cut;
        return worst.violation;
    }
};

// The ball as a family of one constraint: violated unless the point lies
// within radius + tolerance of the centre; the cut is its tangent plane.
double DepthBallFamily(double radius, const DEVORU& centre, double tolerance, const double* apex, DepthCut& cut)
{
    const DEVORU rel = DEVORU(apex[1], apex[2], apex[3]) - centre;
    const double dist2 = rel | rel;
    const double reach = radius + tolerance;
    if (dist2 < reach * reach)
        return kDepthNoViolation;
    const double dist = std::sqrt(dist2);
    const DEVORU u = rel / dist;
    // With the centre at the origin, radius 2 and the apex at x = 5, u is (1, 0, 0), the cut is x
    // - 2 <= 0 and the violation 3. The plane touches the ball itself, not the ball widened by the
    // tolerance.
    cut = DepthCut{{0.0, u.x, u.y, u.z}, -radius - (u | centre)};
    return dist - radius;
}

// The common loop. first and second answer their family's largest
// violation at the apex and its cut. With prune, result[0] is the depth to
// beat. True when the result was written.
template <class First, class Second>
bool DepthSearchRun(const double* start, double tolerance, double* result, bool prune, const First& first,
                    const Second& second)
{
    // The cone starts as the set of points with no coordinate above start, which is why start must
    // bound the answer in all four coordinates.
    EDGE_CONE<4> cone;
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 4; ++k)
            cone.edges[i][k] = i == k ? -1.0 : 0.0;
        cone.apex[i] = start[i];
    }
    const double bound = result[0];
    for (int pivots = 0; pivots < kDepthSearchPivots; ++pivots) {
        DepthCut cut;
        // The second family is asked only when the first is satisfied, and it then overwrites cut,
        // so cut belongs to the family that failed. A NaN violation fails both comparisons and
        // leaves the loop.
        if (!(first(cone.apex, cut) >= tolerance) && !(second(cone.apex, cut) >= tolerance))
            break;
        if (!pivotCone(&cone, cut))
            return false;
        // Cuts only shrink the set of points left, so once t is no better than the depth to beat,
        // the answer cannot be either. An equal depth stops the search too.
        if (prune && !(cone.apex[0] > bound))
            return false;
    }
    for (double v : cone.apex)
        if (!std::isfinite(v))
            return false;
    // Also reached when the pivot limit ran out; the point may then still break a constraint.
    for (int i = 0; i < 4; ++i)
        result[i] = cone.apex[i];
    return true;
}

}  // namespace

// Depth comes from the piece (coefficient 1 on t), containment from the model (coefficient 0). A
// caller can run many pieces through one result and end with the deepest.
void pieceDepthInRevolved(const double* start, const double* sizeBase, const DEVORU& axis, int lineCount,
                          const double* lines, const PLANE* const* piece, double tolerance, double* result)
{
    const DepthRevolved model{sizeBase, axis, lineCount, lines};
    DepthSearchRun(
        start, tolerance, result, true,
        [&](const double* apex, DepthCut& cut) { return DepthPieceFamily(piece, 1.0, apex, cut); },
        [&](const double* apex, DepthCut& cut) { return model.family(0.0, apex, cut); });
}

// The roles are swapped: t now enters the model's lines, while the piece's planes just confine the
// point. The piece is still asked first, so here containment is cut before depth.
void revolvedDepthInPiece(const double* start, const double* sizeBase, const DEVORU& axis, int lineCount,
                          const double* lines, const PLANE* const* piece, double tolerance, double* result)
{
    const DepthRevolved model{sizeBase, axis, lineCount, lines};
    DepthSearchRun(
        start, tolerance, result, true,
        [&](const double* apex, DepthCut& cut) { return DepthPieceFamily(piece, 0.0, apex, cut); },
        [&](const double* apex, DepthCut& cut) { return model.family(1.0, apex, cut); });
}

void pieceDepthInPolytope(int planeCount, const PLANE* planes, const PLANE* const* piece, const double* start,
                          double tolerance, double* result)
{
    // Without planes no depth constraint would hold t down, and the start's depth could come back
    // as an answer.
    if (!piece || !piece[0])
        return;
    DepthSearchRun(
        start, tolerance, result, true,
        [&](const double* apex, DepthCut& cut) { return DepthPieceFamily(piece, 1.0, apex, cut); },
        [&](const double* apex, DepthCut& cut) { return DepthPolytopeFamily(planeCount, planes, 0.0, apex, cut); });
}

bool polytopeDepthInPiece(int planeCount, const PLANE* planes, const PLANE* const* piece, const double* start,
                          double tolerance, double* result)
{
    return DepthSearchRun(
        start, tolerance, result, true,
        [&](const double* apex, DepthCut& cut) { return DepthPolytopeFamily(planeCount, planes, 1.0, apex, cut); },
        [&](const double* apex, DepthCut& cut) { return DepthPieceFamily(piece, 0.0, apex, cut); });
}

int pieceDepthInBall(double start, double radius, const DEVORU& centre, const PLANE* const* piece, double tolerance,
                     double* result)
{
    // One number bounds the depth and the three coordinates, so it must be at least as large as
    // any of them can get.
    const double from[4] = {start, start, start, start};
    return DepthSearchRun(
               from, tolerance, result, false,
               [&](const double* apex, DepthCut& cut) { return DepthPieceFamily(piece, 1.0, apex, cut); },
               [&](const double* apex, DepthCut& cut) {
                   return DepthBallFamily(radius, centre, tolerance, apex, cut);
               })
               ? 1
               : 0;
}

bool polytopeDepthInBall(double start, double radius, const DEVORU& centre, int planeCount, const PLANE* planes,
                         double tolerance, double* result)
{
    const double from[4] = {start, start, start, start};
    return DepthSearchRun(
        from, tolerance, result, false,
        [&](const double* apex, DepthCut& cut) { return DepthPolytopeFamily(planeCount, planes, 1.0, apex, cut); },
        [&](const double* apex, DepthCut& cut) { return DepthBallFamily(radius, centre, tolerance, apex, cut); });
}
