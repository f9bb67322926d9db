// Small enclosing spheres of points and of balls by a growing support.
#include "Geometry/numeric/space/EnclosingSpheres.h"

#include "Geometry/base/LinearSystems.h"
#include "Geometry/numeric/space/SpheresThroughPoints.h"

#include <algorithm>
#include <cmath>

namespace {

struct SUPPORT {
    unsigned index[4];
    int count;

    bool holds(unsigned i) const { return std::find(index, index + count, i) != index + count; }
    // s2, s3, s4 cut to k - 1 entries, then f.
    void rebuild(const unsigned chosen[3], int k, unsigned f)
    {
        // The new member goes last, behind the chosen ones: k = 3 gives chosen[0], chosen[1], f.
        // Members not chosen leave the support and return only if a later round finds them
        // farthest out.
        for (int i = 0; i < k - 1; ++i)
            index[i] = chosen[i];
        index[k - 1] = f;
        count = k;
    }
};

// One round's candidate round the new member f and the support: the
// smallest through f and support[0], then for each support member lying
// outside, the one through f and it, the members before it that lie
// outside joining in turn (three, then four on the boundary). A three- or
// four-member step that fails leaves the candidate as it was; the members
// and the count k are recorded all the same.
template <class CANDIDATE, class TWO, class OUTSIDE, class THREE, class FOUR>
CANDIDATE SupportCandidate(const SUPPORT& support, unsigned chosen[3], int& k, const TWO& two, const OUTSIDE& outside,
                           const THREE& three, const FOUR& four)
{
    const unsigned* s = support.index;
    CANDIDATE candidate = two(s[0]);
    chosen[0] = s[0];
    k = 2;
    for (int i = 1; i < support.count; ++i) {
        if (!outside(candidate, s[i]))
            continue;
        // Member i is outside, so the solution starts again from f and i alone, and earlier
        // members come back only if this sphere leaves them outside. With members a, b, c and c
        // outside, the fullest order tried is f c, f c a, f c b, f c b a.
        candidate = two(s[i]);
        chosen[0] = s[i];
        k = 2;
        for (int j = 0; j < i; ++j) {
            if (!outside(candidate, s[j]))
                continue;
            three(candidate, s[i], s[j]);
            // A later j overwrites chosen[1] and sets k back to 3, so a chosen[2] left from an
            // earlier pass is ignored.
            chosen[1] = s[j];
            k = 3;
            for (int l = 0; l < j; ++l) {
                if (!outside(candidate, s[l]))
                    continue;
                four(candidate, s[i], s[j], s[l]);
                chosen[2] = s[l];
                k = 4;
            }
        }
    }
    return candidate;
}

struct BALL {
    DEVORU centre;
    // Kept squared so that the comparisons with squared distances need no root; the root is taken
    // only for rounds and for the returned sphere.
    double radius2;
};

BALL Diametral(const DEVORU& a, const DEVORU& b) { return BALL{(a + b) * 0.5, SquaredLength(b - a) * 0.25}; }

bool Outside(const BALL& ball, const DEVORU& p) { return SquaredLength(p - ball.centre) > ball.radius2; }

// Centre offset p0 + R w from c1 and the radius R with |p0 + R w| = R - r1:
// V R^2 - 2 a R + Z = 0. The linear case (V = 0) gives R = Z / (2 a), kept
// only when R holds the largest ball.
SPHERE_RESULT SphereFromOffsets(const SPHERE& first, const DEVORU& p0, const DEVORU& w, double largestRadius)
{
    SPHERE_RESULT result;
    // V, a and Z come from squaring |p0 + R w| = R - r1 and collecting the powers of R. For equal
    // radii w is 0: with r1 = 1 and |p0| = 3, V = 1, a = 1, Z = 1 - 9 = -8 and R = 1 + sqrt(9) =
    // 4, which is |p0| + r1.
    const double v = 1 - (w | w);
    const double a = (w | p0) + first.radius;
    const double z = first.radius * first.radius - (p0 | p0);
    double r;
    if (v != 0) {
        const double disc = a * a - v * z;
        if (!(disc >= 0))
            return result;
        r = (a + std::sqrt(disc)) / v;
    } else {
        if (a == 0)
            return result;
        r = z / (2 * a);
        if (!(r >= largestRadius))
            return result;
    }
    result.radius = r;
    result.centre = first.centre + p0 + r * w;
    result.valid = std::isfinite(r) && std::isfinite(result.centre.x) && std::isfinite(result.centre.y) &&
                   std::isfinite(result.centre.z);
    return result;
}

// The distance from centre to the far side of the ball: a ball of radius 2 whose centre is 3 away
// reaches to 5, so a candidate sphere holds it from radius 5 on.
double Extent(const SPHERE& ball, const DEVORU& centre) { return abs(ball.centre - centre) + ball.radius; }

bool Outside(const SPHERE& candidate, const SPHERE& ball) { return Extent(ball, candidate.centre) > candidate.radius; }

} // namespace

SPHERE_RESULT MinimalEnclosingSphere(const DEVORU* points, unsigned count, std::vector<double>* rounds)
{
    if (count == 0)
        return SPHERE_RESULT{};
    if (count == 1)
        return SPHERE_RESULT(SPHERE{0, points[0]}, true);
    if (count == 2) {
        const DEVORU mid = (points[0] + points[1]) * 0.5;
        return SPHERE_RESULT(SPHERE{abs(points[0] - mid), mid}, true);
    }
    unsigned f = 0;
    double best = 0;
    for (unsigned i = 1; i < count; ++i) {
        const double d = SquaredLength(points[i] - points[0]);
        if (d > best) {
            best = d;
            f = i;
        }
    }
    // No point differs from point 0, so all coincide and the sphere has radius 0.
    if (f == 0)
        return SPHERE_RESULT(SPHERE{0, points[0]}, true);

    SUPPORT support{{0, f, 0, 0}, 2};
    BALL current = Diametral(points[0], points[f]);
    if (rounds)
        rounds->push_back(std::sqrt(current.radius2));
    for (;;) {
        f = 0;
        best = 0;
        for (unsigned i = 0; i < count; ++i) {
            const double d = SquaredLength(points[i] - current.centre);
            if (d > best) {
                best = d;
                f = i;
            }
        }
        // A support member can come out farthest through rounding; taking it in again would repeat
        // a point, so the search ends there too.
        if (!(best > current.radius2) || support.holds(f))
            break;
        const DEVORU& pf = points[f];
        unsigned chosen[3];
        int k;
        const BALL candidate = SupportCandidate<BALL>(
            support, chosen, k,
            [&](unsigned i) { return Diametral(pf, points[i]); },
            [&](const BALL& c, unsigned i) { return Outside(c, points[i]); },
            [&](BALL& c, unsigned i, unsigned j) {
                const DEVORU &pi = points[i], &pj = points[j];
                SphereThroughThreePoints(pf.x, pf.y, pf.z, pi.x, pi.y, pi.z, pj.x, pj.y, pj.z, c.centre, c.radius2);
            },
            [&](BALL& c, unsigned i, unsigned j, unsigned l) {
                const DEVORU &pi = points[i], &pj = points[j], &pl = points[l];
                SphereThroughFourPoints(pf.x, pf.y, pf.z, pi.x, pi.y, pi.z, pj.x, pj.y, pj.z, pl.x, pl.y, pl.z,
                                        c.centre, c.radius2);
            });
        // The radius must grow strictly with each accepted round, so no earlier sphere comes back
        // and the loop ends.
        if (!(candidate.radius2 > current.radius2))
            break;
        support.rebuild(chosen, k, f);
        current = candidate;
        if (rounds)
            rounds->push_back(std::sqrt(current.radius2));
    }
    return SPHERE_RESULT(SPHERE{std::sqrt(current.radius2), current.centre}, true);
}

SPHERE SphereAroundTwoSpheres(const SPHERE& a, const SPHERE& b)
{
    const double d = abs(b.centre - a.centre);
    if (!(d + b.radius > a.radius))
        return a;
    if (!(d + a.radius > b.radius))
        return b;
    // Neither ball holds the other here, so d exceeds the difference of the radii and is not 0 in
    // the division. Radii 1 and 2 at distance 5 give r = 4 and a centre 3/5 of the way from a to
    // b, from which both balls reach out to 4.
    const double r = (a.radius + b.radius + d) / 2;
    return SPHERE{r, a.centre + ((r - a.radius) / d) * (b.centre - a.centre)};
}

SPHERE_RESULT SphereAroundThreeSpheres(const SPHERE& s1, const SPHERE& s2, const SPHERE& s3)
{
    const DEVORU u = s2.centre - s1.centre, v = s3.centre - s1.centre;
    const double l = u | u, e = v | v, m = u | v;
    const double o = e * l - m * m;
    if (o == 0)
        return SPHERE_RESULT{};
    const double r1 = s1.radius;
    // Subtracting the first tangency condition from the others removes the square of the unknown
    // R: for the offset x of the centre from s1, u x = j + i R and v x = k + h R. Solving
    // separately for the constant part and the factor of R gives p0 and w, both in the plane of u
    // and v.
    const double i = s2.radius - r1, j = (l - i * (s2.radius + r1)) / 2;
    const double h = s3.radius - r1, k = (e - h * (r1 + s3.radius)) / 2;
    const DEVORU p0 = u * ((e * j - m * k) / o) + v * ((l * k - m * j) / o);
    const DEVORU w = u * ((e * i - m * h) / o) + v * ((l * h - m * i) / o);
    return SphereFromOffsets(s1, p0, w, std::max({s1.radius, s2.radius, s3.radius}));
}

SPHERE_RESULT SphereAroundFourSpheres(const SPHERE& s1, const SPHERE& s2, const SPHERE& s3, const SPHERE& s4)
{
    const SPHERE* others[3] = {&s2, &s3, &s4};
    // The same subtraction with three rows: both systems share the matrix of centre differences,
    // forW takes the factors of R and forP the constants.
    LINEAR_SYSTEM3 forW, forP;
    const double r1 = s1.radius;
    for (int i = 0; i < 3; ++i) {
        const DEVORU row = others[i]->centre - s1.centre;
        const double ri = others[i]->radius;
        forW.a[i][0] = forP.a[i][0] = row.x;
        forW.a[i][1] = forP.a[i][1] = row.y;
        forW.a[i][2] = forP.a[i][2] = row.z;
        forW.a[i][3] = ri - r1;
        forP.a[i][3] = (r1 * r1 + (row | row) - ri * ri) / 2;
    }
    DEVORU w, p0;
    if (!forW.solve(w.x, w.y, w.z) || !forP.solve(p0.x, p0.y, p0.z))
        return SPHERE_RESULT{};
    return SphereFromOffsets(s1, p0, w, std::max({s1.radius, s2.radius, s3.radius, s4.radius}));
}

SPHERE_RESULT MinimalEnclosingSphereOfSpheres(const SPHERE* spheres, unsigned count, std::vector<double>* rounds)
{
    if (count == 0)
        return SPHERE_RESULT{};
    // A ball that holds all others must be a largest one, so starting from it settles that case at
    // the first farthest test.
    unsigned start = 0;
    for (unsigned i = 1; i < count; ++i)
        if (spheres[i].radius > spheres[start].radius)
            start = i;
    SPHERE current = spheres[start];
    if (count == 1)
        return SPHERE_RESULT(current, true);

    // The ball of greatest extent from the centre and half its excess.
    auto farthest = [&](const SPHERE& sphere, double& gain) {
        unsigned a = 0;
        double best = 0;
        for (unsigned i = 0; i < count; ++i) {
            const double x = Extent(spheres[i], sphere.centre);
            if (x > best) {
                best = x;
                a = i;
            }
        }
        // Half the excess is enough, because the centre moves by the same amount: radius 3 and
        // reach 5 give gain 1, and with the centre 1 nearer, the new radius 4 meets both the far
        // ball and the opposite side of the old sphere.
        gain = (best - sphere.radius) / 2;
        return a;
    };

    double gain;
    unsigned a = farthest(current, gain);
    if (a == start || !(gain > 0))
        return SPHERE_RESULT(current, true);
    const DEVORU toward = spheres[a].centre - current.centre;
    // Ball a reaches beyond the current sphere, which is at least as large as any ball, so the
    // centres differ and toward has a length to divide by.
    current.centre = current.centre + (gain / abs(toward)) * toward;
    current.radius += gain;
    SUPPORT support{{start, a, 0, 0}, 2};
    if (rounds)
        rounds->push_back(current.radius);

    for (;;) {
        a = farthest(current, gain);
        if (support.holds(a) || !(gain > 0))
            break;
        const SPHERE& ball = spheres[a];
        unsigned chosen[3];
        int k;
        const SPHERE candidate = SupportCandidate<SPHERE>(
            support, chosen, k,
            [&](unsigned i) { return SphereAroundTwoSpheres(ball, spheres[i]); },
            [&](const SPHERE& c, unsigned i) { return Outside(c, spheres[i]); },
            [&](SPHERE& c, unsigned i, unsigned j) {
                const SPHERE_RESULT r = SphereAroundThreeSpheres(ball, spheres[i], spheres[j]);
                if (r.valid)
                    c = r;
            },
            [&](SPHERE& c, unsigned i, unsigned j, unsigned l) {
                const SPHERE_RESULT r = SphereAroundFourSpheres(ball, spheres[i], spheres[j], spheres[l]);
                if (r.valid)
                    c = r;
            });
        if (!(candidate.radius > current.radius))
            break;
        support.rebuild(chosen, k, a);
        current = candidate;
        if (rounds)
            rounds->push_back(current.radius);
    }
    return SPHERE_RESULT(current, true);
}
