/*
 * Finds smallest circles around plane points and around disks. The two solvers for n elements
 * share one loop: find the element reaching farthest from the current centre, rebuild the circle
 * from it and at most two support elements, and repeat while the circle grows. growCandidate does
 * the rebuilding for points, in the four-point routine as well; circleAroundTwoDisks and
 * CircleAroundThreeCircles do it for disks. Support indices and circle have to change together,
 * because the next round picks its candidates from that support.
 */
#include "Geometry/numeric/plane/EnclosingCircles.h"

#include <cmath>

namespace {

double squaredDistance(const DEVORU2& a, const DEVORU2& b)
{
    const double x = a.x - b.x, y = a.y - b.y;
    return x * x + y * y;
}

DEVORU2 midpoint(const DEVORU2& a, const DEVORU2& b) { return DEVORU2((a.x + b.x) / 2, (a.y + b.y) / 2); }

// A circle by its centre and squared radius.
struct ROUND {
    DEVORU2 centre;
    double r2;
};

ROUND onDiameter(const DEVORU2& a, const DEVORU2& b) { return ROUND{midpoint(a, b), squaredDistance(a, b) / 4}; }

bool holds(const ROUND& circle, const DEVORU2& p) { return squaredDistance(p, circle.centre) <= circle.r2; }

// The candidate through k and f on a diameter, or through k, f and w when w
// lies outside it and the three are not collinear. Returns the support size.
int growCandidate(const DEVORU2& f, const DEVORU2& w, const DEVORU2& k, ROUND& candidate)
{
    candidate = onDiameter(k, f);
    if (holds(candidate, w))
        return 2;
    DEVORU2 centre;
    double r2;
    if (!Circumcircle2D(f, w, k, centre, r2))
        return 2;
    candidate = ROUND{centre, r2};
    return 3;
}

// The smallest circle holding four points, from the six circles on a pair
// as diameter and the four circumcircles: the number of points on it, or 0
// (best untouched) when rounding leaves none holding all four.
int smallestCircleOfFour(const DEVORU2* p, ROUND& best)
{
    // Zero also means nothing accepted yet, so the incoming radius of best is not compared with
    // the first circle that fits.
    int defining = 0;
    const auto consider = [&](const ROUND& circle, int on) {
        // The points defining a circle are tested too, and rounding can put them a hair outside,
        // hence the relative slack: a squared radius of 25 accepts squared distances up to 25 +
        // 2.5e-11.
        for (int i = 0; i < 4; ++i)
            if (!(squaredDistance(p[i], circle.centre) <= circle.r2 * (1 + 1e-12)))
                return;
        if (defining == 0 || circle.r2 < best.r2) {
            best = circle;
            defining = on;
        }
    };
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            consider(onDiameter(p[i], p[j]), 2);
    for (int skip = 0; skip < 4; ++skip) {
        const DEVORU2& a = p[skip == 0 ? 1 : 0];
        const DEVORU2& b = p[skip <= 1 ? 2 : 1];
        const DEVORU2& c = p[skip <= 2 ? 3 : 2];
        ROUND circle;
        if (Circumcircle2D(a, b, c, circle.centre, circle.r2))
            consider(circle, 3);
    }
    return defining;
}

}  // namespace

int EnclosingCircleOfThree(const DEVORU2& a, const DEVORU2& b, const DEVORU2& c, double& radius, DEVORU2& centre)
{
    // Squared sides, so h >= o + g says the angle at c is at least right. Sides 3, 4, 5 give 25 >=
    // 9 + 16 and a radius of 2.5. If two points coincide, the other two sides are equal and
    // longest, so a diameter branch is taken and no circumcircle is asked for.
    const double h = squaredDistance(a, b), o = squaredDistance(b, c), g = squaredDistance(c, a);
    if (h >= o && h >= g) {
        if (h >= o + g) {
            centre = midpoint(a, b);
            radius = std::sqrt(h) / 2;
            return 2;
        }
    } else if (o >= g) {
        if (o >= g + h) {
            centre = midpoint(b, c);
            radius = std::sqrt(o) / 2;
            return 2;
        }
    } else if (g >= o + h) {
        centre = midpoint(c, a);
        radius = std::sqrt(g) / 2;
        return 2;
    }
    CIRCLE2 circle;
    circle.setThrough(a, b, c);
    radius = circle.radius;
    centre = circle.centre;
    return 3;
}

int EnclosingCircleOfFour(const DEVORU2* p, int count, double& radius, DEVORU2& centre)
{
    // The first three points are read whatever count says; count only decides whether p[3] is
    // looked at.
    const int three = EnclosingCircleOfThree(p[0], p[1], p[2], radius, centre);
    if (count < 4 || radius * radius >= squaredDistance(p[3], centre))
        return three;
    const DEVORU2& d = p[3];
    int f = 0;
    for (int i = 1; i < 3; ++i)
        if (squaredDistance(p[i], d) > squaredDistance(p[f], d))
            f = i;
    const ROUND diameter = onDiameter(d, p[f]);
    // Of the two points left, the one farther from the diameter's centre: if it lies inside that
    // circle, so does the other.
    int w = -1;
    for (int i = 0; i < 3; ++i)
        if (i != f && (w < 0 || squaredDistance(p[i], diameter.centre) > squaredDistance(p[w], diameter.centre)))
            w = i;
    ROUND candidate;
    int defining = growCandidate(p[f], p[w], d, candidate);
    // The circle through F, W and D can leave the fourth point out: then
    // the smallest of the pair and triple circles that hold all four.
    bool holdsAll = true;
    for (int i = 0; i < 4; ++i)
        holdsAll = holdsAll && squaredDistance(p[i], candidate.centre) <= candidate.r2 * (1 + 1e-12);
    if (!holdsAll) {
        const int exact = smallestCircleOfFour(p, candidate);
        if (exact)
            defining = exact;
    }
    radius = std::sqrt(candidate.r2);
    centre = candidate.centre;
    return defining;
}

CIRCLE2 MinimalEnclosingCircle(const DEVORU2* p, int n)
{
    if (n <= 0 || !p)
        return InvalidCircle2();
    if (n == 1)
        return CIRCLE2{0, p[0], 1};
    if (n == 2)
        return CIRCLE2{std::sqrt(squaredDistance(p[0], p[1])) / 2, midpoint(p[0], p[1]), 1};

    // Stays -1 when all points equal p[0], because only a distance above zero is taken; the
    // zero-radius circle is then the answer.
    int q = -1;
    double farthest = 0;
    for (int i = 1; i < n; ++i) {
        const double d = squaredDistance(p[i], p[0]);
        if (d > farthest) {
            farthest = d;
            q = i;
        }
    }
    if (q < 0)
        return CIRCLE2{0, p[0], 1};

    int support[3] = {0, q, 0};
    int m = 2;
    ROUND circle = onDiameter(p[0], p[q]);
    // For (0,0), (4,0), (2,3) the start is centre (2,0) with squared radius 4. The third point is
    // at 9, the circle on it and the first leaves (4,0) outside, and the circumcircle with squared
    // radius 169/36, about 4.69, takes over.
    for (;;) {
        int k = 0;
        double kd = squaredDistance(p[0], circle.centre);
        for (int i = 1; i < n; ++i) {
            const double d = squaredDistance(p[i], circle.centre);
            if (d > kd) {
                kd = d;
                k = i;
            }
        }
        // A farthest point that already defines the circle is outside by rounding alone; going on
        // would rebuild the same circle.
        bool inSupport = false;
        for (int s = 0; s < m; ++s)
            inSupport = inSupport || support[s] == k;
        if (kd <= circle.r2 || inSupport)
            break;

        // F: the support point farthest from K; W: the farther of the rest
        // from the circle on KF.
        int f = 0;
        for (int s = 1; s < m; ++s)
            if (squaredDistance(p[support[s]], p[k]) > squaredDistance(p[support[f]], p[k]))
                f = s;
        const ROUND diameter = onDiameter(p[k], p[support[f]]);
        int w = -1;
        for (int s = 0; s < m; ++s)
            if (s != f && (w < 0 || squaredDistance(p[support[s]], diameter.centre) >
                                        squaredDistance(p[support[w]], diameter.centre)))
                w = s;
        ROUND candidate;
        const int size = growCandidate(p[support[f]], p[support[w]], p[k], candidate);
        // Copied out first, since support[f] and support[w] are read from the array about to be
        // overwritten. With size 2 the last entry repeats k and is ignored.
        const int next[3] = {support[f], size == 3 ? support[w] : k, k};
        // Strict growth ends the loop: a support set cannot come back if the radius rises each
        // time. The negated comparison also stops on a NaN radius.
        if (!(candidate.r2 > circle.r2))
            break;
        circle = candidate;
        m = size;
        for (int s = 0; s < 3; ++s)
            support[s] = next[s];
    }
    return CIRCLE2{std::sqrt(circle.r2), circle.centre, 1};
}

CIRCLE2 CircleAroundThreeCircles(const DEVORU& a, const DEVORU& b, const DEVORU& c)
{
    // Y = X - c1 solves Y . d_i = (|d_i|^2 - r_i^2 + r1^2) / 2 + R (r_i - r1)
    // for i = 2, 3, so Y = Y0 + R w; then |Y|^2 = (R - r1)^2 fixes R.
    const double r1 = a.x;
    const DEVORU2 d2(b.y - a.y, b.z - a.z), d3(c.y - a.y, c.z - a.z);
    const double det = d2.x * d3.y - d2.y * d3.x;
    if (det == 0)
        return InvalidCircle2();
    const double e2 = ((d2 | d2) - b.x * b.x + r1 * r1) / 2, e3 = ((d3 | d3) - c.x * c.x + r1 * r1) / 2;
    const double f2 = b.x - r1, f3 = c.x - r1;
    const DEVORU2 y0((e2 * d3.y - e3 * d2.y) / det, (d2.x * e3 - d3.x * e2) / det);
    const DEVORU2 w((f2 * d3.y - f3 * d2.y) / det, (d2.x * f3 - d3.x * f2) / det);
    // Coefficients of qa R^2 + 2 qb R + qc = 0, with the middle one halved, so the discriminant
    // has no factor 4.
    const double qa = (w | w) - 1, qb = r1 + (w | y0), qc = (y0 | y0) - r1 * r1;
    double radius;
    if (qa != 0) {
        const double discriminant = qb * qb - qa * qc;
        if (discriminant < 0)
            return InvalidCircle2();
        // For equal radii w is zero and qa is -1, so this root becomes r1 + |y0|: three unit disks
        // with centres 2 from their circumcentre give 3. The other root would be r1 - |y0|.
        radius = (-qb - std::sqrt(discriminant)) / qa;
    } else if (qb != 0) {
        radius = -qc / (2 * qb);
    } else {
        return InvalidCircle2();
    }
    return CIRCLE2{radius, DEVORU2(a.y + y0.x + radius * w.x, a.z + y0.y + radius * w.y), 1};
}

namespace {

DEVORU2 diskCentre(const DEVORU& disk) { return DEVORU2(disk.y, disk.z); }

// The farthest reach of a disk from a point.
double farEdge(const DEVORU& disk, const DEVORU2& from) { return abs(diskCentre(disk) - from) + disk.x; }

// The smallest circle around two disks; a disk holding the other is the
// answer itself.
CIRCLE2 circleAroundTwoDisks(const DEVORU& a, const DEVORU& b)
{
    const DEVORU2 ca = diskCentre(a), cb = diskCentre(b);
    const double d = abs(cb - ca);
    // Coinciding centres end in one of these two tests, so d is not zero in the division below.
    if (d + b.x <= a.x)
        return CIRCLE2{a.x, ca, 1};
    if (d + a.x <= b.x)
        return CIRCLE2{b.x, cb, 1};
    // Spans both far edges: radii 1 and 2 with centres 5 apart give radius 4, centred 3 from a
    // towards b.
    const double radius = (d + a.x + b.x) / 2;
    return CIRCLE2{radius, ca + (cb - ca) * ((radius - a.x) / d), 1};
}

}  // namespace

CIRCLE2 MinimalEnclosingCircleOfCircles(const DEVORU* disks, int n)
{
    if (n <= 0 || !disks)
        return InvalidCircle2();
    if (n == 1)
        return CIRCLE2{disks[0].x, diskCentre(disks[0]), 1};
    int s0 = 0;
    for (int i = 1; i < n; ++i)
        if (disks[i].x > disks[s0].x)
            s0 = i;
    const DEVORU2 c0 = diskCentre(disks[s0]);
    int j = -1;
    double reach = 0;
    for (int i = 0; i < n; ++i) {
        const double e = farEdge(disks[i], c0);
        if (e > reach) {
            reach = e;
            j = i;
        }
    }
    // Half the overreach is added to the radius and the centre moves by the same amount towards j,
    // so the far edge of s0 stays on the circle. Radius 2 with a reach of 6 gives excess 2 and
    // radius 4.
    const double excess = j < 0 ? 0 : (reach - disks[s0].x) / 2;
    if (j < 0 || j == s0 || !(excess > 0))
        return CIRCLE2{disks[s0].x, c0, 1};

    // Not zero here: no disk is larger than s0, so reaching past its edge needs a different
    // centre.
    const DEVORU2 toJ = diskCentre(disks[j]) - c0;
    CIRCLE2 circle = CIRCLE2{disks[s0].x + excess, c0 + toJ * (excess / abs(toJ)), 1};
    int support[3] = {s0, j, 0};
    int m = 2;
    for (;;) {
        int k = 0;
        double kReach = farEdge(disks[0], circle.centre);
        for (int i = 1; i < n; ++i) {
            const double e = farEdge(disks[i], circle.centre);
            if (e > kReach) {
                kReach = e;
                k = i;
            }
        }
        bool inSupport = false;
        for (int s = 0; s < m; ++s)
            inSupport = inSupport || support[s] == k;
        if (inSupport || !(kReach > circle.radius))
            break;

        const DEVORU2 ck = diskCentre(disks[k]);
        int f = 0;
        for (int s = 1; s < m; ++s)
            if (farEdge(disks[support[s]], ck) > farEdge(disks[support[f]], ck))
                f = s;
        CIRCLE2 candidate = circleAroundTwoDisks(disks[k], disks[support[f]]);
        int w = -1;
        for (int s = 0; s < m; ++s)
            if (s != f && (w < 0 || farEdge(disks[support[s]], candidate.centre) >
                                        farEdge(disks[support[w]], candidate.centre)))
                w = s;
        int size = 2;
        if (farEdge(disks[support[w]], candidate.centre) > candidate.radius) {
            candidate = CircleAroundThreeCircles(disks[support[f]], disks[support[w]], disks[k]);
            // A failed step ends the search with the invalid circle, not with the last good one.
            if (!candidate.valid)
                return candidate;
            size = 3;
        }
        const int next[3] = {support[f], size == 3 ? support[w] : k, k};
        if (!(candidate.radius > circle.radius))
            break;
        circle = candidate;
        m = size;
        for (int s = 0; s < 3; ++s)
            support[s] = next[s];
    }
    return circle;
}
