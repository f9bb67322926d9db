/*
 * Refits a plane from the corners of a body carved out of a cube by half-spaces, checks contours
 * for gaps between neighbouring points, and finds which of a ring of evenly spaced photos faces a
 * given direction of an outline. These three parts share no state. The plane fit reports 0 for a
 * result based on eight points, 1 for another sufficient number and 2 for failure, and a failure
 * leaves the caller's plane unchanged.
 */
#include "scan/ScanPlane.h"

#include "Geometry/Body.h"
#include "Geometry/BodyConversions.h"
#include "Geometry/numeric/fits/SpaceFits.h"
#include "document/Contour.h"
#include "mainlib/LinkList.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

struct KEYED_POINT {
    DEVORU point;
    long long key;
};

// The sort is stable, so points with equal keys keep the order in which they were collected.
void SortByKey(std::vector<KEYED_POINT>& points)
{
    std::stable_sort(points.begin(), points.end(),
                     [](const KEYED_POINT& a, const KEYED_POINT& b) { return a.key < b.key; });
}

double Distance(const PLANE& p, const DEVORU& x) { return (p.normal | x) + p.d; }

PLANE_RESULT Fit(const std::vector<KEYED_POINT>& points)
{
    std::vector<DEVORU> xs;
    for (const KEYED_POINT& p : points)
        xs.push_back(p.point);
    return PrincipalPlaneOfPoints(xs.data(), static_cast<int>(xs.size()));
}

}  // namespace

int CarveAndFitScanPlane(const std::vector<PLANE>& lower, const std::vector<PLANE>& extra,
                         const std::vector<PLANE>& upper, PLANE& plane, bool offsetOnly)
{
    BODY body, spare;
    MakeCubeBody(body, 100);
    // Keys tell later which cut made a side: the cube's own sides get 0, and the cuts below pass
    // 2, 4 and 5. Without the reset a cube side could pass for a lower one.
    for (LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr)
        s->key = 0;
    for (const PLANE& p : lower)
        body.cutByPlane(p, spare, 2);
    for (const PLANE& p : extra)
        body.cutByPlane(p, spare, 4);
    for (const PLANE& p : upper)
        body.cutByPlane(p, spare, 5);

    std::vector<KEYED_POINT> points;
    // With eight lower and eight upper planes, each surviving lower side gives its vertex of
    // smallest z, and the incoming plane plays no part in the choice. Two sides sharing that
    // vertex add it twice.
    if (lower.size() == 8 && upper.size() == 8) {
        for (LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr) {
            const auto* side = static_cast<BODY_SIDE*>(s);
            if (side->key != 2 || !side->fPtr)
                continue;
            const BODY_VERTEX* low = RefStart(side->fPtr);
            for (const LIST_ITEM* r = side->fPtr; r; r = r->nextPtr)
                if (RefStart(r)->position.z < low->position.z)
                    low = RefStart(r);
            points.push_back({low->position, 0});
        }
    } else {
        for (LIST_ITEM* v = body.vertices.fPtr; v; v = v->nextPtr) {
            const DEVORU& p = static_cast<BODY_VERTEX*>(v)->position;
            const double gap = std::fabs(Distance(plane, p));
            // Otherwise the incoming plane selects the points: vertices closer than 0.1, keyed by
            // distance in millionths (0.0000025 gives 2), of which the nearest eight remain.
            if (gap < 0.1)
                points.push_back({p, static_cast<long long>(std::floor(gap * 1e6))});
        }
        if (points.size() > 8) {
            SortByKey(points);
            points.resize(8);
        }
    }
    if (points.size() <= 2)
        return 2;
    // Decided before the refit below cuts the list to five, so a refit from eight points still
    // reports 0.
    const int done = points.size() == 8 ? 0 : 1;
    if (offsetOnly) {
        double sum = 0;
        for (const KEYED_POINT& p : points)
            sum += plane.normal | p.point;
        // Keeps the normal and makes the signed distances average zero: projections 1.0, 1.1 and
        // 1.2 give d = -1.1.
        plane.d = -sum / static_cast<double>(points.size());
        return done;
    }
    PLANE_RESULT fit = Fit(points);
    if (!fit.valid)
        return 2;
    // With eight points, the three farthest from the first fit are dropped and the plane is fitted
    // again, so a few stray corners don't tilt it. Distances are compared in steps of 0.0001.
    if (points.size() == 8) {
        for (KEYED_POINT& p : points)
            p.key = static_cast<long long>(std::floor(std::fabs(Distance(fit.plane, p.point)) * 10000));
        SortByKey(points);
        points.resize(5);
        fit = Fit(points);
        if (!fit.valid)
            return 2;
    }
    // A plane and its negation describe the same surface, so the sign of a fitted normal is
    // arbitrary; it is turned to agree in z with the incoming one.
    if (fit.plane.normal.z * plane.normal.z < 0)
        fit.plane = PLANE(-fit.plane.normal, -fit.plane.d);
    plane = fit.plane;
    return done;
}

// Looks only at steps in x and needs at least 99 points. It is not the opposite of ContourHasJump,
// which also tests y and needs ten: a contour of 50 points with small steps is neither smooth nor
// jumping.
bool IsSmoothContour(const CONTOUR& contour)
{
    const auto& p = contour.points;
    if (p.size() < 99)
        return false;
    for (size_t i = 1; i < p.size(); ++i)
        if (std::abs(p[i].x - p[i - 1].x) > 3)
            return false;
    return true;
}

bool ContourHasJump(const CONTOUR& contour)
{
    const auto& p = contour.points;
    if (p.size() <= 9)
        return false;
    for (size_t i = 1; i < p.size(); ++i)
        if (std::abs(p[i].x - p[i - 1].x) > 3 || std::abs(p[i].y - p[i - 1].y) > 3)
            return true;
    return false;
}

// Objects that are not contours are skipped, so a list without contours counts as smooth.
bool AllContoursSmooth(const LinkList& contours)
{
    for (int i = 0; i < contours.getCount(); ++i) {
        const OBJECT* o = contours.get(i);
        if (IsContour(o) && !IsSmoothContour(*static_cast<const CONTOUR*>(o)))
            return false;
    }
    return true;
}

int CountContoursWithJumps(const LinkList& contours)
{
    int count = 0;
    for (int i = 0; i < contours.getCount(); ++i) {
        const OBJECT* o = contours.get(i);
        if (IsContour(o) && ContourHasJump(*static_cast<const CONTOUR*>(o)))
            ++count;
    }
    return count;
}

unsigned PhotoIndexForAngle(double angle, unsigned pointCount, const DEVORU2* profile, unsigned photoCount)
{
    if (pointCount < 4 || photoCount < 2 || !profile)
        return 0;
    const double turn = 2 * std::numbers::pi;
    // Takes a fraction of a turn to the nearest photo and wraps around: with 8 photos, 0.97 rounds
    // to 8 and becomes 0, while -0.25 gives -2 and becomes 6.
    auto photo = [&](double t) {
        const double r = std::floor(t * photoCount + 0.5);
        const double m = std::fmod(r, static_cast<double>(photoCount));
        return static_cast<unsigned>(m < 0 ? m + photoCount : m);
    };
    auto turnOf = [&](const DEVORU2& p) {
        const double t = std::atan2(p.y, p.x) / turn;
        return t < 0 ? t + 1 : t;
    };
    const unsigned n = pointCount / 2;
    const DEVORU2 u(std::cos(angle), std::sin(angle));
    unsigned far = 0;
    double largest = profile[0] | profile[0], smallest = largest;
    for (unsigned i = 0; i < n; ++i) {
        if ((u | profile[i]) > (u | profile[far]))
            far = i;
        const double r = profile[i] | profile[i];
        largest = std::max(largest, r);
        smallest = std::min(smallest, r);
    }
    // The radii are squared here. For a nearly round outline, such as 1.00 against 0.96, the angle
    // itself picks the photo, as the shape gives no clear direction.
    if (0.05 * largest > largest - smallest)
        return photo(angle / turn);
    if (pointCount > 47) {
        // Adds the unit directions of the two edges meeting at point i and turns the sum clockwise
        // by a quarter, which points outwards on a counter-clockwise outline. Indices wrap over
        // the n points, and a zero-length edge from repeated points is not divided by its length.
        auto normal = [&](unsigned i) {
            const DEVORU2& a = profile[(i + n - 1) % n];
            const DEVORU2& b = profile[i];
            const DEVORU2& c = profile[(i + 1) % n];
            DEVORU2 in = b - a, out = c - b;
            const double li = abs(in), lo = abs(out);
            if (li > 0)
                in = in * (1 / li);
            if (lo > 0)
                out = out * (1 / lo);
            const DEVORU2 bis = in + out;
            return DEVORU2(bis.y, -bis.x);
        };
        auto value = [&](unsigned i) {
            const DEVORU2 m = normal(i);
            return m.y * u.x - m.x * u.y;
        };
        double previous = value(n - 1);
        for (unsigned i = 0; i < n; ++i) {
            const double c = value(i);
            // The value is the cross product of u and the normal. Its change from negative to
            // positive marks where the normals of a counter-clockwise outline swing past u; at the
            // opposite side the sign changes the other way, so that side is not taken.
            if (c >= 0 && previous <= 0) {
                const DEVORU2& a = profile[(i + n - 1) % n];
                const DEVORU2& b = profile[i];
                // Interpolates along the edge to the zero: -0.2 before and 0.6 after give t =
                // 0.25. Two zeros would divide by zero, so t stays 0 and the edge's start is used.
                const double t = c != previous ? -previous / (c - previous) : 0;
                return photo(turnOf(a + (b - a) * t));
            }
            previous = c;
        }
    }
    // Reached by outlines of 47 points or fewer and by those without a crossing: the point
    // reaching farthest along u stands for the direction.
    return photo(turnOf(profile[far]));
}
