/*
 * Finds deepest points and the largest inscribed disc in the plane by moving the apex of a
 * three-dimensional cone from constraint to constraint. Two searches run their own loop on an
 * EDGE_CONE; the other two hand an oracle to a shared search that asks it for the next violated
 * constraint. InscribedDiscOracle in turn runs pieceDepthInDisc on the holes to find the one the
 * disc reaches into deepest. Piece lines are positive inside and polygon lines negative inside, so
 * the signs of a cut depend on which body its line came from.
 */
#include "optimise/search/PlanarDepths.h"

#include "optimise/search/ConePivots.h"

#include <cmath>

namespace {

constexpr int kPlanarPivotLimit = 100;

double PlanarLineValue(const REGION_LINE& l, double x, double y) { return l.nx * x + l.ny * y + l.c; }

void PlanarStartCone(EDGE_CONE<3>& cone, const double* apex)
{
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k)
            cone.edges[i][k] = i == k ? -1 : 0;
        cone.apex[i] = apex[i];
    }
}

// The tangent of the circle about (cx, cy) of radius r at the direction of
// (x, y): value u.(p - centre) - r.
HALF_SPACE_D<3> PlanarTangent(double cx, double cy, double r, double x, double y)
{
    // The length divides, so the point must not be the centre; pieceDepthInDisc gets here only
    // with a point farther out than r + eps. For centre (1, 0), r = 2 and the point (6, 0) the
    // result is x - 3 <= 0, with the value 3 at that point.
    const double dx = x - cx, dy = y - cy, length = std::sqrt(dx * dx + dy * dy);
    const double ux = dx / length, uy = dy / length;
    return {{0, ux, uy}, -(ux * cx + uy * cy + r)};
}

}  // namespace

LineLists::LineLists(const std::vector<std::vector<REGION_LINE>>& holeLines, const std::vector<REGION_LINE>& outline)
    : lineCount(static_cast<int>(outline.size())), holeCount(static_cast<int>(holeLines.size()))
{
    lines.reserve(outline.size());
    // The pointers aim into the caller's vectors, which must outlive this object and must not be
    // resized meanwhile.
    for (const REGION_LINE& l : outline)
        lines.push_back(&l);
    holes.resize(holeLines.size());
    for (size_t h = 0; h < holeLines.size(); ++h) {
        holes[h].reserve(holeLines[h].size() + 1);
        for (const REGION_LINE& l : holeLines[h])
            holes[h].push_back(&l);
        // Loops over a hole have no count and stop at this null.
        holes[h].push_back(nullptr);
    }
}

bool InscribedDiscOracle::violatedPlane(const DEVORU& p, HALF_SPACE_ITEM<3>& plane)
{
    // Starting at -r keeps a line only if its value plus r is positive, that is, if the disc
    // crosses it. For the line x - 10 and a disc of radius 3 at (8, 0) the value is -2, above -3,
    // and the overshoot is 3 - 2 = 1.
    double best = -p.z;
    const REGION_LINE* kept = nullptr;
    for (int i = lists_.lineCount - 1; i >= 0; --i) {
        const double v = PlanarLineValue(*lists_.lines[i], p.x, p.y);
        if (v > best) {
            best = v;
            kept = lists_.lines[i];
        }
    }
    if (!(p.z + best > eps_) || !kept)
        return false;
    // The coefficient 1 on r gives n.centre + r + c <= 0, which keeps the whole disc and not just
    // its centre on the inner side; this takes normals of unit length.
    plane.normal = DEVORU(kept->nx, kept->ny, 1);
    plane.offset = kept->c;
    return true;
}

// The disc's reach into a hole is the depth of the hole's deepest point of
// the disc; the region is the set of discs whose point at the same place
// relative to centre and radius lies in the hole. A disc of radius 0 or
// less gives none.
bool InscribedDiscOracle::violatedRegion(const DEVORU& p, FORBIDDEN_REGION<3>& planes)
{
    if (!(p.z > 0))
        return false;
    double record[3] = {0, 0, 0};
    const double disc[3] = {p.x, p.y, p.z};
    const double start[3] = {h_, h_, h_};
    int marked = -1;
    // The record carries over between holes: it is rewritten only for a greater depth, so the last
    // hole marked is the deepest.
    for (int i = lists_.holeCount - 1; i >= 0; --i)
        if (pieceDepthInDisc(lists_.holes[i].data(), disc, start, eps_, record))
            marked = i;
    if (marked < 0 || !(record[0] > eps_))
        return false;
    // w is the overlap point seen from the centre in units of the radius. A moved or resized disc
    // still has a point at w, and it overlaps the hole while that point lies inside. With centre
    // (2, 0), radius 2 and overlap point (3, 0), w is (0.5, 0), and the line x - 2.5 becomes x +
    // 0.5 r - 2.5, worth 0.5 at this disc.
    const double wx = (record[1] - p.x) / p.z, wy = (record[2] - p.y) / p.z;
    for (const REGION_LINE* const* l = lists_.holes[marked].data(); *l; ++l)
        planes.addLast(new HALF_SPACE_ITEM<3>(DEVORU((*l)->nx, (*l)->ny, (*l)->nx * wx + (*l)->ny * wy), (*l)->c));
    return true;
}

bool fitInscribedDisc(const LineLists& lists, double h, double eps, double& x, double& y, double& radius)
{
    VERTEX_LIST<3> vertices;
    auto* start = new CONE_VERTEX<3>;
    start->apex = DEVORU(h, h, h);
    start->edges[0] = DEVORU(-1, 0, 0);
    start->edges[1] = DEVORU(0, -1, 0);
    start->edges[2] = DEVORU(0, 0, -1);
    // The objective passed below is (0, 0, 1), so the value of this apex is its third coordinate,
    // h.
    start->value = h;
    vertices.addLast(start);
    InscribedDiscOracle oracle(lists, h, eps);
    DEVORU point(0, 0, 0);
    if (!searchLinear<3>(800, vertices, oracle, eps, DEVORU(0, 0, 1), point))
        return false;
    x = point.x, y = point.y, radius = point.z;
    return true;
}

bool pieceDepthInDisc(const REGION_LINE* const* piece, const double* disc, const double* start, double eps,
                      double* result)
{
    EDGE_CONE<3> cone;
    PlanarStartCone(cone, start);
    // The apex's t bounds what can still be reached. A start no higher than the depth to beat
    // fails before a line is read.
    for (int pivots = 0; result[0] < cone.apex[0];) {
        const double t = cone.apex[0], x = cone.apex[1], y = cone.apex[2];
        double worst = 0;
        const REGION_LINE* line = nullptr;
        for (const REGION_LINE* const* l = piece; *l; ++l) {
            const double v = t - PlanarLineValue(**l, x, y);
            if (v > worst) {
                worst = v;
                line = *l;
            }
        }
        HALF_SPACE_D<3> cut;
        if (line && worst > eps) {
            cut = {{1, -line->nx, -line->ny}, -line->c};
        } else {
            // The disc is tested only once the piece's lines hold within eps, so a point accepted
            // here meets both conditions.
            const double dx = x - disc[0], dy = y - disc[1];
            if (dx * dx + dy * dy <= (eps + disc[2]) * (eps + disc[2])) {
                for (int k = 0; k < 3; ++k)
                    result[k] = cone.apex[k];
                return true;
            }
            cut = PlanarTangent(disc[0], disc[1], disc[2], x, y);
        }
        // The hundredth pivot fails the search without another look at the apex, unlike
        // polygonDepthInDisc, which answers with what it has.
        if (!pivotCone<3>(&cone, cut) || ++pivots >= kPlanarPivotLimit)
            return false;
    }
    return false;
}

bool PieceInPolygonOracle::violatedPlane(const DEVORU& p, HALF_SPACE_ITEM<3>& plane)
{
    // Reporting no violation at a depth below the tolerance ends the pivots early. The point left
    // then need not lie in the polygon, so t must be looked at before the point is used.
    if (p.x < tolerance_)
        return false;
    double best = tolerance_;
    const REGION_LINE* kept = nullptr;
    for (const REGION_LINE& l : piece_) {
        const double v = p.x - PlanarLineValue(l, p.y, p.z);
        if (v > best)
            best = v, kept = &l;
    }
    if (kept) {
        plane.normal = DEVORU(1, -kept->nx, -kept->ny);
        plane.offset = -kept->c;
        return true;
    }
    // kept is still null here, because a violated piece line has already returned.
    best = tolerance_;
    for (const REGION_LINE& l : polygon_) {
        const double v = PlanarLineValue(l, p.y, p.z);
        if (v > best)
            best = v, kept = &l;
    }
    if (!kept)
        return false;
    // The zero leaves t out: the polygon just confines the point.
    plane.normal = DEVORU(0, kept->nx, kept->ny);
    plane.offset = kept->c;
    return true;
}

void pieceDepthInPolygon(const std::vector<REGION_LINE>& polygon, const std::vector<REGION_LINE>& piece, double h,
                         double tolerance, double* result)
{
    // Three edges followed by the apex; the answer is read back from the fourth entry.
    DEVORU cone[4] = {DEVORU(-1, 0, 0), DEVORU(0, -1, 0), DEVORU(0, 0, -1), DEVORU(h, h, h)};
    PieceInPolygonOracle oracle(tolerance, polygon, piece);
    pivotToFeasible<3>(oracle, DEVORU(1, 0, 0), tolerance, cone);
    result[0] = cone[3].x, result[1] = cone[3].y, result[2] = cone[3].z;
}

bool polygonDepthInDisc(double h, double rho, const double* centre, int lineCount, const double* lines, double eps,
                        double* point, double& depth)
{
    EDGE_CONE<3> cone;
    const double start[3] = {h, h, h};
    PlanarStartCone(cone, start);
    for (int pivots = 0; pivots < kPlanarPivotLimit; ++pivots) {
        const double t = cone.apex[0], x = cone.apex[1], y = cone.apex[2];
        double worst = 0;
        const double* line = nullptr;
        for (int i = 0; i < lineCount; ++i) {
            const double* l = lines + 3 * i;
            // Values are negative inside the polygon, so the depth condition is t + value <= 0. At
            // (5; 1, 0) the line x - 4 gives 5 + 1 - 4 = 2, and the cut is t + x - 4 <= 0.
            const double v = t + l[0] * x + l[1] * y + l[2];
            if (v > worst)
                worst = v, line = l;
        }
        HALF_SPACE_D<3> cut;
        if (line && worst >= eps) {
            cut = {{1, line[0], line[1]}, line[2]};
        } else {
            const double dx = x - centre[0], dy = y - centre[1];
            if (dx * dx + dy * dy < (rho + eps) * (rho + eps))
                break;
            cut = PlanarTangent(centre[0], centre[1], rho, x, y);
        }
        if (!pivotCone<3>(&cone, cut))
            return false;
    }
    // Both an accepted point and an exhausted pivot count end here; a failed pivot has returned
    // before, with point and depth untouched.
    point[0] = cone.apex[1], point[1] = cone.apex[2];
    depth = cone.apex[0];
    return true;
}
