/*
 * Measures how near one faceted model comes to another by mapping its faces into the other's frame
 * and testing face against face. ComputeZones seeds a grid of cuts on faces within the threshold,
 * then measures and cuts in rounds over a work list of side indices, with box tests discarding
 * distant pairs first. Cuts shrink a side in place and append vertices and sides, so indices stay
 * valid while references into those arrays may not. The last part handles polyhedra: bounds, edge
 * samples and where an inclusion lies relative to a body.
 */
#include "viewer/scene/ZoneCalc.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "api/ExportedFunctions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace ZoneCalc {

namespace {

// kNear decides whether points, segments and planes meet; the tighter kTiny decides whether a
// point coincides with a vertex or lies on an edge's line.
constexpr double kNear = 1e-6;
constexpr double kTiny = 1e-8;

// Divides the transpose of comp() by the determinant. A singular or non-finite matrix gives false
// and leaves *out untouched.
bool Invert(const MATRIX& m, MATRIX* out)
{
    const double d = det(m);
    if (!std::isfinite(d) || std::fabs(d) < 1e-300)
        return false;
    const MATRIX c = m.comp();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out->m[i][j] = c.m[j][i] / d;
    return true;
}

// Two coordinates of the side's plane: the axis of the normal's largest
// component is dropped.
struct Flat {
    int a, b;
    explicit Flat(const DEVORU& n)
    {
        const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
        // Dropping the largest component keeps the projected side from collapsing to a line. The
        // normal (0, 0, 1) reaches the last branch and keeps x and y.
        if (ax >= ay && ax >= az) {
            a = 1;
            b = 2;
        } else if (ay >= az) {
            a = 2;
            b = 0;
        } else {
            a = 0;
            b = 1;
        }
    }
    static double C(const DEVORU& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }
    void Get(const DEVORU& v, double* x, double* y) const
    {
        *x = C(v, a);
        *y = C(v, b);
    }
};

double Cross2(double ax, double ay, double bx, double by)
{
    return ax * by - ay * bx;
}

const DEVORU& At(const std::vector<DEVORU>& v, int32_t i)
{
    return v[static_cast<size_t>(i)];
}

// The vertex indices of a side must lie in its vertex array.
bool ValidSide(const PHSide& side, size_t count)
{
    for (int32_t i : side.vertices)
        if (i < 0 || static_cast<size_t>(i) >= count)
            return false;
    return true;
}

// Same sign of every vertex's signed distance to the plane (0 counting as
// negative), and the nearest of them in *nearest.
bool SideClearance(const PHSide& side, const std::vector<DEVORU>& vertices, const PLANE& plane, double* nearest)
{
    // A vertex on the plane counts as negative, so a side touching it from the positive side
    // counts as straddling.
    bool positive = false, negative = false;
    double best = std::numeric_limits<double>::infinity();
    for (int32_t i : side.vertices) {
        const double d = (plane.normal | At(vertices, i)) + plane.d;
        if (d > 0)
            positive = true;
        else
            negative = true;
        best = std::min(best, std::fabs(d));
    }
    *nearest = best;
    return !(positive && negative);
}

bool SegmentPlane(const DEVORU& a, const DEVORU& b, const PLANE& plane, DEVORU* point)
{
    const DEVORU dir = b - a;
    const double dn = dir | plane.normal;
    const double da = (plane.normal | a) + plane.d;
    // dir keeps its length, so the bound is on the change in height over the whole segment, not on
    // an angle. A segment in the plane reports its start.
    if (std::fabs(dn) < kNear) {
        if (std::fabs(da) >= kNear)
            return false;
        *point = a;
        return true;
    }
    const double t = -da / dn;
    if (t < 0 || t > 1)
        return false;
    *point = a + t * dir;
    return true;
}

// Writes zp and gp just when an edge pair beats best, so the caller's points survive if nothing is
// nearer.
double EdgeEdgeDistance(const PHSide& z, const std::vector<DEVORU>& zv, const PHSide& g, const std::vector<DEVORU>& gv,
                        double best, DEVORU* zp, DEVORU* gp)
{
    const size_t nz = z.vertices.size(), ng = g.vertices.size();
    for (size_t i = 0; i < nz; ++i) {
        const DEVORU& a0 = At(zv, z.vertices[i]);
        const DEVORU& a1 = At(zv, z.vertices[(i + 1) % nz]);
        for (size_t j = 0; j < ng; ++j) {
            DEVORU c1, c2;
            const double d =
                SegmentSegment(a0, a1, At(gv, g.vertices[j]), At(gv, g.vertices[(j + 1) % ng]), &c1, &c2);
            if (d < best) {
                best = d;
                *zp = c1;
                *gp = c2;
            }
        }
    }
    return best;
}

// The vertices of `from` projected onto the plane of `onto` when nearer
// than best and inside it; hits write (point of from, point on onto).
double ProjectVertices(const PHSide& from, const std::vector<DEVORU>& fv, const PHSide& onto,
                       const std::vector<DEVORU>& ov, const SideBox& obox, double best, DEVORU* fp, DEVORU* op)
{
    for (int32_t i : from.vertices) {
        const DEVORU& v = At(fv, i);
        // This needs a unit normal: then d is a true distance and v - d * normal is the foot of
        // the perpendicular. The strict comparison keeps the earlier pair on a tie.
        const double d = (onto.plane.normal | v) + onto.plane.d;
        if (std::fabs(d) < best) {
            const DEVORU onPlane = v - d * onto.plane.normal;
            if (PointInSide(onto, ov, obox, onPlane)) {
                best = std::fabs(d);
                *fp = v;
                *op = onPlane;
            }
        }
    }
    return best;
}

double VertexFaceDistance(const PHSide& z, const std::vector<DEVORU>& zv, const SideBox& zbox, const PHSide& g,
                          const std::vector<DEVORU>& gv, const SideBox& gbox, double best, DEVORU* zp, DEVORU* gp)
{
    best = ProjectVertices(z, zv, g, gv, gbox, best, zp, gp);
    return ProjectVertices(g, gv, z, zv, zbox, best, gp, zp);
}

// Sides with an index outside the vertex array are left out, so positions in the result need not
// match model.sides.
std::vector<PHSide> ReferenceSides(const Kavem::GeometricModel& model)
{
    std::vector<PHSide> sides;
    sides.reserve(model.sides.size());
    for (const Kavem::PHSide& s : model.sides) {
        PHSide side;
        side.plane = s.plane;
        side.vertices = s.vertices;
        if (ValidSide(side, model.vertices.size()))
            sides.push_back(std::move(side));
    }
    return sides;
}

std::vector<SideBox> Boxes(const std::vector<PHSide>& sides, const std::vector<DEVORU>& vertices)
{
    std::vector<SideBox> boxes;
    boxes.reserve(sides.size());
    for (const PHSide& s : sides)
        boxes.push_back(MakeSideBox(s, vertices));
    return boxes;
}

// A new side: a copy of the side (plane, distance, flags) with the loop.
int AddSide(ZoneModel& model, int from, std::vector<int32_t> loop)
{
    ZoneSide copy = model.sides[static_cast<size_t>(from)];
    copy.vertices = std::move(loop);
    model.sides.push_back(std::move(copy));
    return static_cast<int>(model.sides.size()) - 1;
}

}  // namespace

SIMILARITY ModelPlacement(const Kavem::GeometricModel& model)
{
    SIMILARITY s;
    s.matrix = model.transform;
    s.shift = model.shift;
    return s;
}

ZoneModel* BuildZoneModel(const Kavem::GeometricModel& diamond, const SIMILARITY& reference)
{
    MATRIX inverse;
    if (!Invert(reference.matrix, &inverse))
        return nullptr;
    auto model = std::make_unique<ZoneModel>();
    model->placement = reference;
    // Placing a point by the diamond's map and then undoing the reference's placement is folded
    // into one matrix and one shift.
    const MATRIX m = inverse | diamond.transform;
    const DEVORU shift = inverse | (diamond.shift - reference.shift);
    model->vertices.reserve(diamond.vertices.size());
    for (const DEVORU& v : diamond.vertices)
        model->vertices.push_back((m | v) + shift);
    model->sides.reserve(diamond.sides.size());
    for (const Kavem::PHSide& s : diamond.sides) {
        ZoneSide side;
        side.vertices = s.vertices;
        if (!ValidSide(side, model->vertices.size()))
            continue;
        // Right for a rotation with uniform scale. Example: scale 2 and shift (0, 0, 1) move the
        // plane z = 3 (d = -3) to z = 7, and 2 * -3 - 1 gives the new d of -7. A zero normal
        // leaves the default plane.
        const DEVORU n = m | s.plane.normal;
        const double len = abs(n);
        if (len > 0) {
            const DEVORU unit = n / len;
            side.plane = PLANE(unit, len * s.plane.d - (unit | shift));
        }
        model->sides.push_back(std::move(side));
    }
    model->bones = diamond.bones;
    model->colour = diamond.colour;
    return model.release();
}

SideBox MakeSideBox(const PHSide& side, const std::vector<DEVORU>& vertices)
{
    SideBox box;
    if (side.vertices.empty())
        return box;
    box.min = box.max = At(vertices, side.vertices[0]);
    for (int32_t i : side.vertices) {
        const DEVORU& v = At(vertices, i);
        box.min = DEVORU(std::min(box.min.x, v.x), std::min(box.min.y, v.y), std::min(box.min.z, v.z));
        box.max = DEVORU(std::max(box.max.x, v.x), std::max(box.max.y, v.y), std::max(box.max.z, v.z));
    }
    return box;
}

DEVORU SideCentre(const PHSide& side, const std::vector<DEVORU>& vertices, double* radius)
{
    DEVORU c(0, 0, 0);
    *radius = 0;
    if (side.vertices.empty())
        return c;
    for (int32_t i : side.vertices)
        c = c + At(vertices, i);
    c = c / static_cast<double>(side.vertices.size());
    for (int32_t i : side.vertices)
        *radius = std::max(*radius, abs(At(vertices, i) - c));
    return c;
}

// Even-odd test along a ray from the point through the middle of an edge. It works in two
// coordinates and does not check the height above the plane, so the point must already lie on it.
// Example: in the unit square (0.5, 0.5) aims at (0.5, 0), hits the bottom edge at t = 1, has the
// top behind it at t = -1 and is parallel to the other two: one hit, inside.
bool PointInSide(const PHSide& side, const std::vector<DEVORU>& vertices, const SideBox& box, const DEVORU& point)
{
    const size_t n = side.vertices.size();
    if (PointOutsideBox(box, point) || n < 3)
        return false;
    const Flat flat(side.plane.normal);
    double px, py;
    flat.Get(point, &px, &py);
    for (size_t k = 0; k + 1 < n; ++k) {
        double ax, ay, bx, by;
        flat.Get(At(vertices, side.vertices[k]), &ax, &ay);
        flat.Get(At(vertices, side.vertices[k + 1]), &bx, &by);
        const double mx = (ax + bx) / 2, my = (ay + by) / 2;
        const double rx = mx - px, ry = my - py;
        const double rlen = std::hypot(rx, ry);
        if (rlen < kNear)
            return true;
        bool usable = true;
        int crossings = 0;
        for (size_t e = 0; e < n && usable; ++e) {
            double sx, sy, tx, ty;
            flat.Get(At(vertices, side.vertices[e]), &sx, &sy);
            flat.Get(At(vertices, side.vertices[(e + 1) % n]), &tx, &ty);
            const double ex = tx - sx, ey = ty - sy;
            const double elen = std::hypot(ex, ey);
            if (elen == 0)
                continue;
            const double denom = Cross2(rx, ry, ex, ey);
            if (std::fabs(denom) / (rlen * elen) < kNear) {
                // Parallel: along the edge when the point lies on its line.
                if (std::fabs(Cross2(px - sx, py - sy, ex, ey)) / elen < kTiny) {
                    // The ray would run along this edge, where counting hits has no meaning. A
                    // point at either end counts as inside; otherwise the next edge is aimed at.
                    if (std::hypot(px - sx, py - sy) < kNear || std::hypot(px - tx, py - ty) < kNear)
                        return true;
                    usable = false;
                }
                continue;
            }
            const double t = Cross2(sx - px, sy - py, ex, ey) / denom;
            const double s = Cross2(sx - px, sy - py, rx, ry) / denom;
            // With s half-open, a corner belongs to the edge that starts there and not also to the
            // one ending there, so a ray through it is not counted for both.
            if (t >= 0 && s >= 0 && s < 1)
                ++crossings;
        }
        if (usable)
            return (crossings & 1) != 0;
    }
    // No aimed-at edge gave a usable ray. SidesCross and SideDistance let the exception pass.
    throw ZoneError();
}

bool SidesCross(const PHSide& a, const std::vector<DEVORU>& av, const SideBox& abox, const PHSide& b,
                const std::vector<DEVORU>& bv, DEVORU* point)
{
    const size_t n = b.vertices.size();
    if (n == 0)
        return false;
    // Tests the edges of b against the face a, closing edge first. Since a's edges may pierce b
    // instead, callers also ask with the sides exchanged.
    for (size_t k = 0; k < n; ++k) {
        const DEVORU& s = At(bv, b.vertices[(k + n - 1) % n]);
        const DEVORU& e = At(bv, b.vertices[k]);
        DEVORU p;
        if (SegmentPlane(s, e, a.plane, &p) && PointInSide(a, av, abox, p)) {
            *point = p;
            return true;
        }
    }
    return false;
}

bool SideDistance(ZoneSide& z, const std::vector<DEVORU>& zv, const SideBox& zbox, const PHSide& g,
                  const std::vector<DEVORU>& gv, const SideBox& gbox, double* bound, DEVORU* zp, DEVORU* gp)
{
    z.clear = 1;
    double nearG, nearZ;
    const bool apartG = SideClearance(g, gv, z.plane, &nearG);
    // If g lies on one side of z's plane with its vertices at least *bound away, no point of g can
    // be nearer to z. The next test does the same with the roles exchanged.
    if (apartG && nearG >= *bound)
        return false;
    const bool apartZ = SideClearance(z, zv, g.plane, &nearZ);
    if (apartZ && nearZ >= *bound)
        return false;
    DEVORU crossing;
    // A side lying on one side of the other's plane is not tested for crossing. The result true
    // does not promise an improvement: if no pair beats *bound, it keeps its value and zp and gp
    // stay unwritten, so callers compare the bound first.
    if (apartG || apartZ || (!SidesCross(z, zv, zbox, g, gv, &crossing) && !SidesCross(g, gv, gbox, z, zv, &crossing))) {
        double best = EdgeEdgeDistance(z, zv, g, gv, *bound, zp, gp);
        best = VertexFaceDistance(z, zv, zbox, g, gv, gbox, best, zp, gp);
        *bound = best;
        return true;
    }
    *bound = 0;
    *zp = *gp = crossing;
    z.clear = 0;
    return true;
}

// Solves for the closest points of the infinite lines, clamps s, derives t, and derives s afresh
// if t had to be clamped. Example: (0,0,0)-(1,0,0) and (2,1,0)-(2,3,0) give s = 2, clamped to 1,
// then t = -0.5, clamped to 0, so the points are (1,0,0) and (2,1,0).
double SegmentSegment(const DEVORU& p1, const DEVORU& q1, const DEVORU& p2, const DEVORU& q2, DEVORU* c1, DEVORU* c2)
{
    const DEVORU d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const double a = d1 | d1, e = d2 | d2, f = d2 | r;
    double s = 0, t = 0;
    // a and e are squared lengths, hence the squared tolerance. Segments this short are treated as
    // points, which avoids dividing by zero below.
    if (a <= kTiny * kTiny && e <= kTiny * kTiny) {
        s = t = 0;
    } else if (a <= kTiny * kTiny) {
        t = std::clamp(f / e, 0.0, 1.0);
    } else {
        const double c = d1 | r;
        if (e <= kTiny * kTiny) {
            s = std::clamp(-c / a, 0.0, 1.0);
        } else {
            const double b = d1 | d2;
            const double denom = a * e - b * b;
            // denom is a * e times the squared sine of the angle, so the parallel test does not
            // depend on the segments' lengths.
            s = denom > kTiny * a * e ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0, 1.0);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0, 1.0);
            }
        }
    }
    *c1 = p1 + s * d1;
    *c2 = p2 + t * d2;
    return abs(*c1 - *c2);
}

// Finds the two places where the segment meets the loop, builds both part loops, and changes the
// model after the last check, so a result of 0 leaves it untouched. A new side cannot have index
// 0, as the split side precedes it.
int SplitSideBySegment(ZoneModel& model, int sideIndex, const DEVORU& s, const DEVORU& e)
{
    struct Crossing {
        size_t edge;     // from vertex edge to edge + 1
        int32_t vertex;  // reused vertex, or -1 for a new one
        DEVORU point;
    };
    const std::vector<int32_t> loop = model.sides[static_cast<size_t>(sideIndex)].vertices;
    const size_t n = loop.size();
    std::vector<Crossing> crossings;
    for (size_t k = 0; k < n; ++k) {
        const DEVORU& a = At(model.vertices, loop[k]);
        const DEVORU& b = At(model.vertices, loop[(k + 1) % n]);
        DEVORU onEdge, onCut;
        if (SegmentSegment(a, b, s, e, &onEdge, &onCut) >= kNear)
            continue;
        // A cut through a vertex touches two edges. It is recorded for the edge ending there and
        // skipped for the one starting there, so it counts once and the vertex is reused.
        const bool atEnd = abs(onEdge - b) < kTiny, atStart = abs(onEdge - a) < kTiny;
        if (atEnd && atStart)
            return 0;
        if (atStart)
            continue;
        crossings.push_back({k, atEnd ? loop[(k + 1) % n] : -1, onEdge});
        if (crossings.size() > 2)
            return 0;
    }
    if (crossings.size() != 2)
        return 0;
    const Crossing& c1 = crossings[0];
    const Crossing& c2 = crossings[1];
    // Loop one runs from the first crossing to the second, loop two back.
    std::vector<int32_t> one, two;
    std::vector<bool> oneNew, twoNew;
    // Placeholders until the new vertices exist. Example: loop 0 1 2 3 in a model of four
    // vertices, cut across edges 0 and 2, gives one = -2 1 2 -3 and two = -3 3 0 -2, which become
    // 4 1 2 5 and 5 3 0 4.
    const int32_t kNew1 = -2, kNew2 = -3;
    const int32_t id1 = c1.vertex >= 0 ? c1.vertex : kNew1;
    const int32_t id2 = c2.vertex >= 0 ? c2.vertex : kNew2;
    one.push_back(id1);
    for (size_t j = c1.edge + 1; j <= c2.edge; ++j)
        if (loop[j] != id1)
            one.push_back(loop[j]);
    if (one.back() != id2)
        one.push_back(id2);
    two.push_back(id2);
    for (size_t j = (c2.edge + 1) % n;; j = (j + 1) % n) {
        if (loop[j] != id2 && loop[j] != id1)
            two.push_back(loop[j]);
        if (j == c1.edge)
            break;
    }
    if (two.back() != id1)
        two.push_back(id1);
    if (one.size() < 3 || two.size() < 3)
        return 0;
    // Which loop lies on the positive side of the cut.
    const DEVORU normal = model.sides[static_cast<size_t>(sideIndex)].plane.normal;
    const DEVORU cut = e - s;
    bool onePositive = false;
    for (int32_t i : one) {
        if (i < 0)
            continue;
        // With the normal along z and the cut along +y, a vertex towards +x is positive.
        // Placeholders are skipped because they lie on the cut and tell nothing about the side.
        if ((normal | ((At(model.vertices, i) - s) & cut)) > kNear) {
            onePositive = true;
            break;
        }
    }
    int32_t new1 = id1, new2 = id2;
    if (c1.vertex < 0) {
        new1 = static_cast<int32_t>(model.vertices.size());
        model.vertices.push_back(c1.point);
    }
    if (c2.vertex < 0) {
        new2 = static_cast<int32_t>(model.vertices.size());
        model.vertices.push_back(c2.point);
    }
    for (auto* l : {&one, &two})
        for (int32_t& i : *l)
            i = i == kNew1 ? new1 : i == kNew2 ? new2 : i;
    if (onePositive) {
        model.sides[static_cast<size_t>(sideIndex)].vertices = std::move(two);
        return AddSide(model, sideIndex, std::move(one));
    }
    model.sides[static_cast<size_t>(sideIndex)].vertices = std::move(one);
    return AddSide(model, sideIndex, std::move(two));
}

// Works from the outside in: four cuts trim off what lies beyond n * h, then the rest is sliced
// into strips across u and the strips into cells across w. It returns false, adding nothing to
// out, when n is negative or no vertex is far enough from p to give a direction.
bool SplitSideAroundPoint(ZoneModel& model, int side, const DEVORU& p, double h, int n, bool mark,
                          std::vector<int>* out)
{
    if (n < 0)
        return false;
    const ZoneSide& z = model.sides[static_cast<size_t>(side)];
    const DEVORU* far = nullptr;
    for (int32_t i : z.vertices)
        if (abs(At(model.vertices, i) - p) > kNear) {
            far = &At(model.vertices, i);
            break;
        }
    if (!far)
        return false;
    // u and w are computed before the first cut because z and far refer into arrays that a cut may
    // move.
    const DEVORU u = (*far - p).fix(1.0);
    const DEVORU w = z.plane.normal & u;
    // First family: through p + k h u along w; second: through p + k h w
    // along -u; the direction turns with the sign of k, so the piece split
    // off is the one farther from p.
    auto first = [&](int target, int k) {
        const DEVORU b = p + (k * h) * u;
        const DEVORU d = k < 0 ? -w : w;
        return SplitSideBySegment(model, target, b - 50 * d, b + 50 * d);
    };
    auto second = [&](int target, int k) {
        const DEVORU b = p + (k * h) * w;
        const DEVORU d = k < 0 ? u : -u;
        return SplitSideBySegment(model, target, b - 50 * d, b + 50 * d);
    };
    auto take = [&](int index, bool refined) {
        model.sides[static_cast<size_t>(index)].refined = refined ? 1 : 0;
        out->push_back(index);
    };
    // The braced list is evaluated left to right, so each cut works on what the former ones left.
    // Trimmed pieces stay unmarked, which lets a later round cut them again.
    for (int piece : {first(side, n), second(side, n), first(side, -n), second(side, -n)})
        if (piece)
            take(piece, false);
    std::vector<int> local{side};
    // side keeps the part nearer p. With n = 2 the cuts at h, -h and 0 split off h..2h, -2h..-h
    // and 0..h, and side is left with -h..0: four strips.
    for (int k = n - 1; k >= 0; --k)
        for (int kk : {k, -k})
            if (int strip = first(side, kk))
                local.push_back(strip);
    for (int k = n - 1; k >= 0; --k)
        for (int kk : {k, -k})
            for (int entry : local)
                if (int cell = second(entry, kk))
                    take(cell, mark);
    // The strips have given up their outer cells and are now the innermost cells themselves, so
    // they are taken too, side last.
    for (auto it = local.rbegin(); it != local.rend(); ++it)
        take(*it, mark);
    return true;
}

// *out is set at the very end: if a side test throws midway, the model is freed and *out stays
// null.
bool ComputeZones(const Kavem::GeometricModel& reference, const Kavem::GeometricModel& diamond, ZoneModel** out,
                  double threshold)
{
    *out = nullptr;
    std::unique_ptr<ZoneModel> model(BuildZoneModel(diamond, ModelPlacement(reference)));
    if (!model)
        return false;
    const std::vector<PHSide> ref = ReferenceSides(reference);
    const std::vector<DEVORU>& rv = reference.vertices;
    const std::vector<SideBox> refBoxes = Boxes(ref, rv);
    std::vector<SideBox> boxes;
    for (const ZoneSide& s : model->sides)
        boxes.push_back(MakeSideBox(s, model->vertices));

    std::vector<int> work;
    const size_t original = model->sides.size();
    // The first reference side found within the threshold fixes the point to cut around. A side
    // near nothing stays out of work and keeps its unmeasured distance. Cutting side j leaves the
    // later original sides and their boxes as they were.
    for (size_t j = 0; j < original; ++j) {
        for (size_t g = 0; g < ref.size(); ++g) {
            if (BoxesApart(boxes[j], refBoxes[g], threshold))
                continue;
            double d = threshold;
            DEVORU zp, gp;
            if (SideDistance(model->sides[j], model->vertices, boxes[j], ref[g], rv, refBoxes[g], &d, &zp, &gp) &&
                d < threshold) {
                SplitSideAroundPoint(*model, static_cast<int>(j), zp, 0.5, 30, false, &work);
                break;
            }
        }
    }

    // Pieces cut in one round are the work of the next. Marked cells are measured there and left
    // alone, while unmarked trimmings may be cut again until the rounds run out.
    constexpr int kRounds = 7;
    for (int round = 0; round < kRounds; ++round) {
        std::sort(work.begin(), work.end());
        work.erase(std::unique(work.begin(), work.end()), work.end());
        if (work.empty())
            break;
        boxes.resize(model->sides.size());
        for (int s : work)
            boxes[static_cast<size_t>(s)] = MakeSideBox(model->sides[static_cast<size_t>(s)], model->vertices);
        std::vector<int> next;
        for (int s : work) {
            const size_t si = static_cast<size_t>(s);
            double d = threshold;
            bool found = false;
            // d shrinks with each nearer side found, which tightens the box test; below 1e-5 a
            // still smaller distance is not sought.
            for (size_t g = 0; g < ref.size() && d >= 1e-5; ++g) {
                if (BoxesApart(boxes[si], refBoxes[g], d))
                    continue;
                double bound = d;
                DEVORU zp, gp;
                if (SideDistance(model->sides[si], model->vertices, boxes[si], ref[g], rv, refBoxes[g], &bound, &zp,
                                 &gp) &&
                    bound < d) {
                    d = bound;
                    found = true;
                }
            }
            // With nothing nearer, this stores the threshold itself.
            model->sides[si].distance = d;
            // The last round does not cut, since a new piece carries its parent's distance and
            // needs a later round to replace it.
            if (found && d < threshold && !model->sides[si].refined && round + 1 < kRounds) {
                double radius;
                const DEVORU centre = SideCentre(model->sides[si], model->vertices, &radius);
                SplitSideAroundPoint(*model, s, centre, 0.05, 5, true, &next);
                boxes.resize(model->sides.size());
            }
        }
        work = std::move(next);
    }
    *out = model.release();
    return true;
}

// Compares surfaces, not volumes: a model lying inside the other without touching it gives 1. On
// false, *result is not written.
bool ModelsIntersect(const Kavem::GeometricModel& a, const Kavem::GeometricModel& b, int* result)
{
    std::unique_ptr<ZoneModel> model(BuildZoneModel(b, ModelPlacement(a)));
    if (!model)
        return false;
    const std::vector<PHSide> as = ReferenceSides(a);
    const std::vector<SideBox> aboxes = Boxes(as, a.vertices);
    std::vector<SideBox> zboxes;
    for (const ZoneSide& s : model->sides)
        zboxes.push_back(MakeSideBox(s, model->vertices));
    *result = 1;
    for (size_t i = 0; i < as.size(); ++i)
        for (size_t j = 0; j < model->sides.size(); ++j) {
            if (BoxesApart(aboxes[i], zboxes[j], kTiny))
                continue;
            DEVORU p;
            if (SidesCross(as[i], a.vertices, aboxes[i], model->sides[j], model->vertices, &p) ||
                SidesCross(model->sides[j], model->vertices, zboxes[j], as[i], a.vertices, &p)) {
                *result = -1;
                return true;
            }
        }
    return true;
}

}  // namespace ZoneCalc

using ZoneCalc::SideBox;

bool PolyhedronBounds(const DEVORU* vertices, int count, PolyhedronBoundsRecord* bounds)
{
    if (!vertices || count <= 0)
        return false;
    double lo[3], hi[3], sum[3] = {0, 0, 0};
    for (int i = 0; i < count; ++i) {
        const double c[3] = {vertices[i].x, vertices[i].y, vertices[i].z};
        for (int k = 0; k < 3; ++k) {
            lo[k] = i == 0 ? c[k] : std::min(lo[k], c[k]);
            hi[k] = i == 0 ? c[k] : std::max(hi[k], c[k]);
            sum[k] += c[k];
        }
    }
    bounds->largest = 0;
    for (int k = 0; k < 3; ++k) {
        bounds->min[k] = lo[k];
        bounds->max[k] = hi[k];
        bounds->size[k] = hi[k] - lo[k];
        bounds->mean[k] = sum[k] / count;
        bounds->largest = std::max(bounds->largest, bounds->size[k]);
    }
    return true;
}

bool PolyhedronBounds(const POLYHEDRON* polyhedron, PolyhedronBoundsRecord* bounds)
{
    return polyhedron && PolyhedronBounds(polyhedron->vertices, polyhedron->vertexCount, bounds);
}

bool PointOutsideBox(const SideBox& box, const DEVORU& p)
{
    return p.x < box.min.x || p.y < box.min.y || p.z < box.min.z || p.x > box.max.x || p.y > box.max.y ||
           p.z > box.max.z;
}

// Boxes apart by more than gap hold sides at least that far from each other, so skipping the pair
// loses no nearer one. Spans 0..1 and 1.5..2 are not apart for a gap of 0.5.
bool BoxesApart(const SideBox& a, const SideBox& b, double gap)
{
    return a.min.x - b.max.x > gap || b.min.x - a.max.x > gap || a.min.y - b.max.y > gap ||
           b.min.y - a.max.y > gap || a.min.z - b.max.z > gap || b.min.z - a.max.z > gap;
}

bool SampleEdgePoints(const POLYHEDRON* polyhedron, std::vector<DEVORU>* points, double s)
{
    if (!polyhedron || polyhedron->vertexCount < 2 || polyhedron->boneCount == 0 || !polyhedron->bones)
        return false;
    for (int i = 0; i < polyhedron->boneCount; ++i) {
        const POLY_BONE& bone = polyhedron->bones[i];
        if (bone.first >= polyhedron->vertexCount || bone.second >= polyhedron->vertexCount)
            continue;
        const DEVORU a = polyhedron->vertices[bone.first];
        const DEVORU b = polyhedron->vertices[bone.second];
        const double length = abs(b - a);
        if (!(length > s) || s <= 0)
            continue;
        // The points cut the bone into n + 1 equal parts, each shorter than s: length 1 and s =
        // 0.3 give n = 3 and points at 0.25, 0.5 and 0.75.
        const double n = std::floor(length / s);
        if (n > 1e6)
            continue;
        for (int k = 1; k <= static_cast<int>(n); ++k)
            points->push_back(a + (k / (n + 1)) * (b - a));
    }
    return true;
}

namespace {

// Signed distances (positive inside) of the points from the body.
std::vector<double> Distances(const POLYHEDRON* body, const std::vector<DEVORU>& points)
{
    std::vector<double> d(points.size(), 0.0);
    if (!points.empty())
        Kavem::CountDistance(d.data(), body, points.data(), static_cast<int>(points.size()));
    return d;
}

}  // namespace

int InclusionPosition(const POLYHEDRON* diamond, const POLYHEDRON* inclusion)
{
    if (!diamond || !inclusion)
        return -1;
    std::vector<DEVORU> vertices(inclusion->vertices, inclusion->vertices + inclusion->vertexCount);
    // Just the signs are used below, so these start values do no harm when real distances lie
    // beyond them.
    double hi = -1, lo = 1;
    for (double d : Distances(diamond, vertices)) {
        hi = std::max(hi, d);
        lo = std::min(lo, d);
    }
    if (hi >= 0 && lo < 0)
        return 2;
    // Vertices on one side do not settle it: an edge between two outside vertices can still pass
    // through the body, which the samples can reveal.
    std::vector<DEVORU> samples;
    if (!SampleEdgePoints(inclusion, &samples, 0.05))
        return lo >= 0 ? 1 : 2;
    for (double d : Distances(diamond, samples)) {
        hi = std::max(hi, d);
        lo = std::min(lo, d);
    }
    if (hi < 0)
        return 0;
    return lo >= 0 ? 1 : 2;
}

