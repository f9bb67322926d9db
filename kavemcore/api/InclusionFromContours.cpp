/*
 * Rebuilds an inclusion's body inside a stone from outlines seen from several directions. Each
 * usable outline becomes a Cylinder record: its centre is traced to the stone's surface and the
 * direction inside is found by refraction. With two or more records, the central lines may be
 * drawn to one weighted nearest point, which shifts each outline. MakePrism then extends each
 * outline into the stone, and the intersection of the prisms with each other and with the stone is
 * the result. The records must be complete before the shifts are worked out, and the shifts before
 * the prisms are made.
 */
#include "api/InclusionFromContours.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "api/PolyhedronExports.h"
#include "crystal/StoneRays.h"
#include "document/PolyhedronTools.h"
#include "document/Inclusion.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

// This length serves both to start rays outside the stone and to make prisms that reach through
// it, so it must exceed the stone's size in the units of the points.
constexpr double kRayLength = 1000;
constexpr double kSmall = 1e-8;

// Lets Body free its polyhedron through FreePolyhedronDLL, both for prisms made here and for
// results of the intersection calls, on early returns too.
struct PolyhedronFree {
    void operator()(POLYHEDRON* p) const { FreePolyhedronDLL(p); }
};
using Body = std::unique_ptr<POLYHEDRON, PolyhedronFree>;

struct Cylinder {
    ICylinderInfo* info = nullptr;
    std::vector<DEVORU> points;
    DEVORU direction{0, 0, 0};
    DEVORU centre{0, 0, 0};
    // Set when the points turn negatively about direction; MakePrism then reads them backwards.
    bool reversed = false;
    PLANE entryPlane{DEVORU(0, 0, 0), 0};
    PLANE secondPlane{DEVORU(0, 0, 0), 0};
    DEVORU entry{0, 0, 0};
    // Points out of the stone toward the viewer, so going into the stone means subtracting it.
    DEVORU refracted{0, 0, 0};
    // Sideways shift of the whole prism; it stays zero for a single outline or when no common
    // centre is found.
    DEVORU offset{0, 0, 0};
    // Ratio of a beam's width outside the stone to its width inside, in the plane of refraction.
    // It weights the line and scales the image distance.
    double beam = 0;
};

DEVORU2 Circle2(const DEVORU2& a, const DEVORU2& b, double& r2)
{
    const DEVORU2 c = (a + b) * 0.5;
    r2 = (c - a) | (c - a);
    return c;
}

// The circle through three points; the widest pair's when they are in a
// line.
DEVORU2 Circle3(const DEVORU2& a, const DEVORU2& b, const DEVORU2& c, double& r2)
{
    const DEVORU2 ab = b - a, ac = c - a;
    // Twice the cross product of the two edges, zero when the points are in a line. For (0,0),
    // (2,0) and (0,2) it is 8, the offset becomes (1,1) and the squared radius 2.
    const double det = 2 * (ab & ac);
    if (det == 0) {
        const double lab = ab | ab, lac = ac | ac, lbc = (c - b) | (c - b);
        if (lab >= lac && lab >= lbc)
            return Circle2(a, b, r2);
        return lac >= lbc ? Circle2(a, c, r2) : Circle2(b, c, r2);
    }
    const double sab = ab | ab, sac = ac | ac;
    const DEVORU2 offset((ac.y * sab - ab.y * sac) / det, (ab.x * sac - ac.x * sab) / det);
    r2 = offset | offset;
    return a + offset;
}

bool Outside(const DEVORU2& p, const DEVORU2& centre, double r2)
{
    // Compares squared lengths, which saves a root; a point exactly on the circle counts as
    // inside.
    return ((p - centre) | (p - centre)) > r2;
}

// The contour's centre as a signed triangle fan from its first point seen
// along d; reversed when the fan turns negatively.
DEVORU ContourCentre(const std::vector<DEVORU>& p, const DEVORU& d, bool& reversed)
{
    const size_t k = p.size();
    double W = 0;
    DEVORU S(0, 0, 0);
    for (size_t i = 0; i < k; ++i) {
        const DEVORU& q = p[i == 0 ? k - 1 : i - 1];
        // Twice the triangle's signed area when d has unit length. The first two rounds add
        // nothing, as their triangles have two equal corners. A square of side 2 from the origin,
        // seen along +z, gives two weights of 4 and the centre (1,1). Running it the other way
        // flips both sums, so the centre stays the same.
        const double w = d | ((q - p[0]) & (p[i] - p[0]));
        W += w;
        S = S + (p[0] + q + p[i]) * w;
    }
    reversed = W < 0;
    // Keeps an outline with almost no area from being divided by nearly zero.
    if (std::fabs(W) <= kSmall)
        W = 1;
    return S / (3 * W);
}

// The centre of the contour's enclosing circle seen along its direction.
bool CircleCentre(const Cylinder& c, DEVORU& centre)
{
    const DEVORU& d = c.direction;
    const double comps[3] = {d.x, d.y, d.z};
    int axis = 0;
    for (int i = 1; i < 3; ++i)
        if (std::fabs(comps[i]) > std::fabs(comps[axis]))
            axis = i;
    DEVORU e(0, 0, 0);
    // The helper axis is the one after the direction's largest component, so it is never parallel
    // to the direction and the cross product below can't vanish. For (0,0,1) the helper is
    // (1,0,0).
    const double sign = comps[axis] < 0 ? -1 : 1;
    (axis == 0 ? e.y : axis == 1 ? e.z : e.x) = sign;
    DEVORU a1 = d & e;
    a1 = a1 / abs(a1);
    const DEVORU a2 = d & a1;
    std::vector<DEVORU2> flat;
    for (const DEVORU& p : c.points)
        flat.emplace_back(p | a1, p | a2);
    DEVORU2 middle;
    double r2 = 0;
    if (!SmallestEnclosingCircle(flat.data(), static_cast<int>(flat.size()), middle, r2))
        return false;
    // The part along the direction is lost here, so the point is only useful once it is projected
    // along that direction onto a plane, as the caller does.
    centre = a1 * middle.x + a2 * middle.y;
    return true;
}

// The prism over the contour from the entry plane into the stone.
Body MakePrism(const Cylinder& c)
{
    const int k = static_cast<int>(c.points.size());
    // Lists the near end, k four-cornered sides and the far end, each loop closed by repeating its
    // first index, with 0xFFFF ending the list. Vertices 0 to k-1 are the near end and k to 2k-1
    // the far end. An outline of 4 points gives 8 vertices, 12 edges and 6 sides.
    std::vector<uint16_t> loops;
    for (int i = k - 1; i >= 0; --i)
        loops.push_back(static_cast<uint16_t>(i));
    loops.push_back(static_cast<uint16_t>(k - 1));
    for (int i = 0; i < k; ++i) {
        const auto a = static_cast<uint16_t>(i), b = static_cast<uint16_t>((i + 1) % k);
        loops.insert(loops.end(), {a, b, static_cast<uint16_t>(k + b), static_cast<uint16_t>(k + a), a});
    }
    for (int i = 0; i < k; ++i)
        loops.push_back(static_cast<uint16_t>(k + i));
    loops.push_back(static_cast<uint16_t>(k));
    loops.push_back(0xFFFF);
    Body prism(new POLYHEDRON(loops.data(), 2 * k, 3 * k, k + 2));
    // When the viewing direction runs along the entry plane, a line in that direction has no
    // single meeting point with it, so the points are used unprojected.
    const bool project = std::fabs(c.entryPlane.normal | c.direction) > kSmall;
    for (int i = 0; i < k; ++i) {
        DEVORU p = c.points[static_cast<size_t>(c.reversed ? k - 1 - i : i)];
        if (project)
            IntersectLineWithPlane(p, p, c.direction, c.entryPlane);
        prism->vertices[i] = p + c.offset;
        prism->vertices[k + i] = prism->vertices[i] - c.refracted * kRayLength;
    }
    prism->computeSidePlanes();
    if (prism->volume() < 0) {
        // The contour ran the other way: turn every side over.
        for (int j = 0; j < prism->sideCount; ++j) {
            uint16_t* loop = prism->sides[j].loop;
            const int n = SideLoopLength(loop);
            std::reverse(loop, loop + n);
        }
        // The planes follow from the order of the loops, so they must be computed again after the
        // turn.
        prism->computeSidePlanes();
        prism->makeBones();
    }
    return prism;
}

}  // namespace

// Works by adding points one at a time: a point outside the current circle must lie on the new
// one, so the circle is rebuilt through it from the earlier points. The caller's array is
// reordered.
bool SmallestEnclosingCircle(DEVORU2* p, int n, DEVORU2& centre, double& radius2)
{
    if (n <= 0 || !p)
        return false;
    if (n == 1) {
        centre = p[0];
        radius2 = 0;
        return true;
    }
    if (n == 2) {
        centre = Circle2(p[0], p[1], radius2);
        return true;
    }
    // The shuffle makes long runs of rebuilding unlikely for ordered input. Its fixed start value
    // gives the same order for the same count. The product's upper half is an index below n:
    // 0x80000000 with n of 10 gives 5.
    uint32_t a = 0;
    for (int i = 0; i < n; ++i) {
        a = a * 1103515245u + 12345u;
        const auto j = static_cast<int>((static_cast<uint64_t>(a) * static_cast<uint64_t>(n)) >> 32);
        if (j != i)
            std::swap(p[i], p[j]);
    }
    DEVORU2 c = Circle2(p[0], p[1], radius2);
    for (int i = 2; i < n; ++i) {
        if (!Outside(p[i], c, radius2))
            continue;
        // p[i] is now fixed on the circle; the loops below add a second and, where needed, a third
        // boundary point, looking only at points before it.
        c = Circle2(p[0], p[i], radius2);
        for (int j = 1; j < i; ++j) {
            if (!Outside(p[j], c, radius2))
                continue;
            c = Circle2(p[i], p[j], radius2);
            for (int m = 0; m < j; ++m)
                if (Outside(p[m], c, radius2))
                    c = Circle3(p[i], p[j], p[m], radius2);
        }
    }
    centre = c;
    return true;
}

IInclusion* CalculateInclusionDLL(const POLYHEDRON* stone, double n, ICylinderInfo** cylinders, int count,
                                  ICalculateInclusionInfo* settings)
{
    POLYHEDRON copy;
    if (stone)
        stone->copyTo(copy);

    std::vector<Cylinder> used;
    for (int i = 0; i < count && cylinders; ++i) {
        ICylinderInfo* info = cylinders[i];
        ICylinderContour* contour = info ? info->getContour() : nullptr;
        if (!contour)
            continue;
        const int k = contour->getCount();
        if (k < 3)
            continue;
        Cylinder c;
        c.info = info;
        c.points.resize(static_cast<size_t>(k), DEVORU(0, 0, 0));
        if (!contour->getPoint(c.points.front(), 0) || !contour->getPoint(c.points.back(), k - 1) ||
            !contour->getDirection(c.direction))
            continue;
        bool readable = true;
        for (int p = 1; p + 1 < k && readable; ++p)
            readable = contour->getPoint(c.points[static_cast<size_t>(p)], p);
        if (!readable)
            continue;
        c.centre = ContourCentre(c.points, c.direction, c.reversed);

        // The central ray into the stone.
        const DEVORU start = c.centre - c.direction * kRayLength;
        double distance = 0;
        const int side = RayHitPolyhedron(distance, copy, start, c.direction);
        if (side < 0) {
            // Only a missed stone sets -2; the other skipped outlines leave the status untouched.
            info->setStatus(-2);
            continue;
        }
        info->setHitSide(side);
        c.entryPlane = copy.sides[side].plane;
        c.entry = start + c.direction * distance;
        // The light from inside leaves through the side toward the viewer
        // (against the viewing direction); the prism runs against it.
        if (!RefractDirection(c.refracted, -c.direction, c.entryPlane.normal, n))
            continue;  // no light from inside leaves this way
        // m is the cosine of the angle between the view and the side's normal, and s the squared
        // sine. With n = 2.4 and m = 0.6 the beam is 1.44 / sqrt(5.12), about 0.64; looking
        // straight at the side gives 1. The other branches avoid a root of zero or less in the
        // divisor.
        const double m = std::fabs(c.entryPlane.normal | c.direction);
        const double s = 1 - m * m;
        c.beam = n * n - s > kSmall ? n * m / std::sqrt(n * n - s) : n - 1 > kSmall ? std::sqrt(1 - s) : 0;

        double second = 0;
        const int far = RayHitPolyhedron(second, copy, start + c.refracted * kRayLength, -c.refracted);
        if (far < 0)
            continue;
        c.secondPlane = copy.sides[far].plane;
        info->setStatus(1);
        used.push_back(std::move(c));
    }
    if (used.empty())
        return nullptr;

    if (used.size() >= 2) {
        // Without settings method 1 is used, with lines through the contour centres; 2 takes the
        // enclosing circles' centres instead. Other values skip the shift and set no distances.
        const int method = settings ? settings->getCentreMethod() : 1;
        std::vector<RAY_LINE> lines;
        std::vector<double> weights;
        for (const Cylinder& c : used) {
            // The line starts out at the entry point, which stays in use when no circle centre can
            // be projected.
            RAY_LINE line{c.entry, c.refracted};
            if (method == 2) {
                DEVORU middle(0, 0, 0);
                if (CircleCentre(c, middle) && std::fabs(c.entryPlane.normal | c.direction) > kSmall)
                    IntersectLineWithPlane(line.point, middle, c.direction, c.entryPlane);
            }
            lines.push_back(line);
            weights.push_back(c.beam);
        }
        DEVORU centre(0, 0, 0);
        if ((method == 1 || method == 2) &&
            NearestPointToWeightedLines(centre, lines.data(), weights.data(), static_cast<int>(lines.size()))) {
            for (size_t i = 0; i < used.size(); ++i) {
                Cylinder& c = used[i];
                const DEVORU v = centre - lines[i].point;
                const double rr = c.refracted | c.refracted;
                // Removes the part of v along the line, leaving the shortest shift that brings the
                // line to the centre. For a line along z and v = (3,4,5) it is (3,4,0), a distance
                // of 5.
                c.offset = rr > 0 ? v - c.refracted * ((v | c.refracted) / rr) : v;
                c.info->setDistance(abs(c.offset));
                c.info->setImageDistance(abs(c.offset) * c.beam);
            }
        }
    }

    Body running;
    for (const Cylinder& c : used) {
        const Body prism = MakePrism(c);
        // The prism is far longer than needed; this cuts it at the plane of the side found behind
        // the entry.
        Body clipped(IntersectPolyhedronWithPlanesRepaired(*prism, c.secondPlane));
        if (!clipped)
            return nullptr;  // the far side's plane cuts the prism away
        running = running ? Body(IntersectPolyhedronDLL(*running, *clipped)) : std::move(clipped);
    }
    // The stone is applied last, to the part shared by the prisms, so the body can't reach beyond
    // its surface.
    Body body(IntersectPolyhedronDLL(*running, copy));
    IInclusion* inclusion = MakeConvexInclusion();
    // The cast is unchecked: MakeConvexInclusion must go on answering a PolyhedronInclusion.
    static_cast<PolyhedronInclusion*>(inclusion)->setPolyhedron(body.get());
    return inclusion;
}
