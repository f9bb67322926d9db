/*
 * Finds the smallest sphere that reaches a whole set of lines by growing it round after round.
 * Each round takes the line farthest from the current centre, builds a sphere from it and the
 * present support, and keeps the lines that determined it as the next support. Two lines are
 * solved in closed form. Three lines that are not all parallel, and four lines, go through an
 * iteration on the feet of perpendiculars. A centre and a squared radius travel together through
 * the helpers, and the root is taken once, at the very end.
 */
#include "Geometry/numeric/fits/SphereMeetingLines.h"

#include "Geometry/numeric/PointsOfPlanes.h"
#include "Geometry/numeric/space/SpheresThroughPoints.h"

#include <cmath>

namespace {

// The foot of the perpendicular from the origin.
DEVORU originFoot(const LINE3& line) { return line.point - line.direction * (line.direction | line.point); }

double squaredLength(const DEVORU& v) { return v | v; }

bool circleThrough(const DEVORU& a, const DEVORU& b, const DEVORU& c, DEVORU& centre, double& r2)
{
    return SphereThroughThreePoints(a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z, centre, r2);
}

// The smallest sphere through three feet: on the longest side when the
// triangle is right or obtuse there, else their circle.
bool sphereOfThreeFeet(const DEVORU& q1, const DEVORU& q2, const DEVORU& q3, DEVORU& centre, double& r2)
{
    // Squared sides, so each test below asks whether the angle opposite one side is at least 90
    // degrees. Feet (0,0,0), (4,0,0), (1,1,0) give a = 16, b = 10, c = 2; c + b <= a, so the
    // centre is (2,0,0) and r2 is 4. Two coinciding feet also end in one of these branches and
    // never reach the circle.
    const double a = squaredLength(q1 - q2), b = squaredLength(q2 - q3), c = squaredLength(q3 - q1);
    if (c + b <= a) {
        centre = (q1 + q2) * 0.5;
        r2 = a / 4;
    } else if (a + c <= b) {
        centre = (q2 + q3) * 0.5;
        r2 = b / 4;
    } else if (b + a <= c) {
        centre = (q1 + q3) * 0.5;
        r2 = c / 4;
    } else {
        return circleThrough(q1, q2, q3, centre, r2);
    }
    return true;
}

// From the least-squares point of the lines, the sphere of the feet while
// it shrinks; rounds, when given, receives the number of spheres made.
bool shrinkOnFeet(const LINE3* lines, int n, DEVORU& centre, double& r2, int* rounds)
{
    // Cleared before the first exit, so a failed start still reports 0 spheres.
    if (rounds)
        *rounds = 0;
    const POINT_RESULT start = NearestPointToLines(lines, n);
    if (!start.valid)
        return false;
    DEVORU c = start.point;
    double best = 1e300;
    bool found = false;
    // Each round drops perpendiculars from the current centre and makes the sphere of their feet
    // its successor. A foot lies on its line, so a sphere reaching all the feet reaches all the
    // lines. q[3] is set and read only for four lines.
    for (int round = 0; round < 25; ++round) {
        if (rounds)
            ++*rounds;
        DEVORU q[4];
        for (int i = 0; i < n; ++i)
            q[i] = lines[i].project(c);
        DEVORU next;
        double s2;
        const bool made = n == 3 ? sphereOfThreeFeet(q[0], q[1], q[2], next, s2)
                                 : SphereThroughFourPoints(q[0].x, q[0].y, q[0].z, q[1].x, q[1].y, q[1].z, q[2].x,
                                                           q[2].y, q[2].z, q[3].x, q[3].y, q[3].z, next, s2);
        // Written as a negation so that a NaN radius ends the loop too. An equal radius also stops
        // it, and c and best still hold the last sphere accepted.
        if (!made || !(s2 < best))
            break;
        best = s2;
        c = next;
        found = true;
    }
    if (found) {
        centre = c;
        r2 = best;
    }
    return found;
}

}  // namespace

void SphereBetweenTwoLines(const LINE3& a, const LINE3& b, DEVORU& centre, double& r2)
{
    const DEVORU &d1 = a.direction, &d2 = b.direction;
    const double l = d1 | d2, m = 1 - l * l;
    DEVORU q1, q2;
    // For unit directions m is the squared sine of the angle between the lines, and it divides
    // both parameters, hence the separate parallel branch. The x axis and the line through (0,0,2)
    // along y give m = 1, s = t = 0, feet (0,0,0) and (0,0,2), centre (0,0,1) and r2 = 1.
    if (m >= 1e-12) {
        const double s = d1 | (a.point - b.point), t = d2 | (b.point - a.point);
        q1 = a.point - d1 * ((s + l * t) / m);
        q2 = b.point - d2 * ((s * l + t) / m);
    } else {
        q1 = originFoot(a);
        q2 = originFoot(b);
    }
    centre = (q1 + q2) * 0.5;
    r2 = squaredLength(q2 - q1) / 4;
}

bool SphereMeetingThreeLines(const LINE3& a, const LINE3& b, const LINE3& c, DEVORU& centre, double& r2,
                             int* rounds)
{
    // Parallel lines have no unique nearest point, since sliding along them changes no distance,
    // so they must not reach the least-squares start. Comparing a with b and with c is enough, as
    // b and c are then parallel as well.
    if (L1Norm(a.direction & b.direction) < 1e-9 && L1Norm(a.direction & c.direction) < 1e-9) {
        if (rounds)
            *rounds = 0;
        return circleThrough(originFoot(a), originFoot(b), originFoot(c), centre, r2);
    }
    const LINE3 lines[3] = {a, b, c};
    return shrinkOnFeet(lines, 3, centre, r2, rounds);
}

bool SphereMeetingFourLines(const LINE3& a, const LINE3& b, const LINE3& c, const LINE3& d, DEVORU& centre,
                            double& r2, int* rounds)
{
    const LINE3 lines[4] = {a, b, c, d};
    return shrinkOnFeet(lines, 4, centre, r2, rounds);
}

SPHERE_RESULT MinimalSphereMeetingLines(const LINE3* lines, unsigned count)
{
    if (count < 2 || !lines)
        return SPHERE_RESULT();
    DEVORU centre;
    double r2;
    SphereBetweenTwoLines(lines[0], lines[1], centre, r2);
    unsigned support[4] = {0, 1, 0, 0};
    int m = 2;
    // The cap keeps 4 * count + 10 from overflowing unsigned arithmetic. Five lines are allowed 30
    // rounds.
    const unsigned rounds = count > (1u << 28) ? (1u << 30) : 4 * count + 10;
    for (unsigned round = 0; count > 2 && round < rounds; ++round) {
        unsigned f = 0;
        double farthest = 0;
        for (unsigned i = 0; i < count; ++i) {
            const double d = lines[i].distance2(centre);
            if (d > farthest) {
                farthest = d;
                f = i;
            }
        }
        bool inSupport = false;
        for (int s = 0; s < m; ++s)
            inSupport = inSupport || support[s] == f;
        // A farthest line already in the support cannot add anything to it, so the search stops
        // there.
        if (!(farthest > r2) || inSupport)
            break;

        DEVORU c;
        double s2;
        // The new sphere must touch line f, so every rebuild below includes it. The loops add
        // older support lines only when they lie outside, and each inner loop rechecks just the
        // entries before the current one. From support {0, 1}: start with 0 and f, if 1 is outside
        // use f and 1, and if 0 is then outside use f, 1 and 0, leaving support {1, 0, f}.
        SphereBetweenTwoLines(lines[support[0]], lines[f], c, s2);
        unsigned kept[3] = {support[0], 0, 0};
        int k = 2;
        for (int i = 1; i < m; ++i) {
            if (!(lines[support[i]].distance2(c) > s2))
                continue;
            SphereBetweenTwoLines(lines[f], lines[support[i]], c, s2);
            // Restarting from a pair drops whatever was kept before, so k falls back to 2.
            kept[0] = support[i];
            k = 2;
            for (int j = 0; j < i; ++j) {
                if (!(lines[support[j]].distance2(c) > s2))
                    continue;
                SphereMeetingThreeLines(lines[f], lines[support[i]], lines[support[j]], c, s2);
                kept[1] = support[j];
                k = 3;
                for (int l = 0; l < j; ++l) {
                    if (!(lines[support[l]].distance2(c) > s2))
                        continue;
                    SphereMeetingFourLines(lines[f], lines[support[i]], lines[support[j]], lines[support[l]], c, s2);
                    kept[2] = support[l];
                    k = 4;
                }
            }
        }
        // Rounding can cycle between supports: a round that does not
        // enlarge the sphere ends the search with the sphere it had.
        if (!(s2 > r2))
            break;
        centre = c;
        r2 = s2;
        // The kept lines were copied aside because the loops above read support until the end.
        // Line f goes last, and k never exceeds 4.
        for (int s = 0; s < k - 1; ++s)
            support[s] = kept[s];
        support[k - 1] = f;
        m = k;
    }
    return SPHERE_RESULT(SPHERE{std::sqrt(r2), centre}, true);
}
