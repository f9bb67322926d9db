/*
 * Describes the zone between two height levels by one straight line per contour. buildProfile
 * finds the zone's points, fits a line to them, fills failed contours from their neighbours and
 * averages the outcome with the companion set when there is one. isCurvedProfile then uses the
 * stored point ranges to tell whether one line is too simple, and measureHeights works on its own
 * to estimate the zone's heights from the contours. Building a profile also changes the recon
 * sets, as failed zones lose their weights and are listed as excluded.
 */
#include "scan/ProfileZones.h"

#include "Geometry/numeric/fits/RobustLineFits.h"

#include <cmath>

namespace {
// Turns a direction to a non-negative height component.
void upward(DEVORU2& d)
{
    // Opposite directions describe the same line; a common sense keeps two of them from cancelling
    // when buildProfile adds them.
    if (d.y < 0)
        d = DEVORU2(-d.x, -d.y);
}

// The weighted mean squared distance of points 1 .. n-1 from the line; a
// large value for a zero weight sum.
double zoneResidual(int n, const DEVORU2* p, const double* w, const DEVORU2& d, const DEVORU2& q)
{
    double sum = 0, weight = 0;
    for (int i = 1; i < n; ++i) {
        // The cross product is the perpendicular distance from the line as long as d has unit
        // length, so the tolerance is compared with a squared distance.
        const double r = (p[i].x - q.x) * d.y - (p[i].y - q.y) * d.x;
        sum += w[i] * r * r;
        weight += w[i];
    }
    return weight > 0 ? sum / weight : HUGE_VAL;
}

// Fits the zone's line and answers whether it fits within the tolerance.
bool fitZone(ZONE_PROFILE_ITEM& item, double tolerance)
{
    RECON_CONTOUR& c = *item.contour;
    const DEVORU2* p = c.points.data + item.first;
    // The fits work on the contour's own weights, not on a copy, so what they change there stays
    // with the contour.
    double* w = c.weights.data + item.first;
    DEVORU2 d, q;
    if (item.count <= 2 || !ReweightedLineFit(item.count, p, w, d, q))
        return false;
    double r = zoneResidual(item.count, p, w, d, q);
    // The robust weighting is tried only when the first fit misses the tolerance, and its line has
    // to pass the same test.
    if (r >= tolerance) {
        if (!LmedsLineWeights(item.count, p, w, d, q, 20))
            return false;
        r = zoneResidual(item.count, p, w, d, q);
        if (r >= tolerance)
            return false;
    }
    upward(d);
    item.residual = r;
    item.line.dx = d.x;
    item.line.dy = d.y;
    item.line.x = q.x;
    item.line.y = q.y;
    // A nearly level line is refused because it cannot be read as x at a given height. The item is
    // already filled in by then, so line.valid, set by the caller, decides whether it counts.
    return r < tolerance && std::fabs(d.y) > 0.01;
}

// The point (X, Y) that views at angles a and b see at xa and xb; false
// for views too close to tell apart.
bool solveViews(double a, double xa, double b, double xb, double& X, double& Y)
{
    // Solves X sin a + Y cos a = xa together with the same equation for b. det equals sin(a - b),
    // so equal angles and angles half a turn apart have no solution. For a = 90 degrees and b = 0,
    // X is xa and Y is xb.
    const double sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b);
    const double det = sa * cb - ca * sb;
    if (!(std::fabs(det) >= 1e-12))
        return false;
    X = (xa * cb - xb * ca) / det;
    Y = (sa * xb - sb * xa) / det;
    return true;
}

// Gives each run of invalid items the line through the points that its
// valid neighbours see; false when a run cannot be filled.
bool fillGaps(ZONE_PROFILE& profile)
{
    // The items form a ring, and the walk begins at a valid one so that no run of gaps is split by
    // the end of the array. With 8 items and gaps at 0 and 1, the walk starts at 2 and fills both
    // from items 7 and 2.
    const int n = profile.nProj;
    int start = -1;
    for (int i = 0; i < n && start < 0; ++i)
        if (profile.items.data[i].line.valid)
            start = i;
    if (start < 0)
        return false;
    bool whole = true;
    int k = 1;
    while (k < n) {
        const int i = (start + k) % n;
        if (profile.items.data[i].line.valid) {
            ++k;
            continue;
        }
        // P and N are the valid items on either side of the run. If the ring has a single valid
        // item they are the same one, solveViews fails and the run stays empty.
        const ZONE_PROFILE_ITEM& P = profile.items.data[(i + n - 1) % n];
        int run = 0;
        while (!profile.items.data[(i + run) % n].line.valid)
            ++run;
        const ZONE_PROFILE_ITEM& N = profile.items.data[(i + run) % n];
        const double aP = P.contour->angle, aN = N.contour->angle;
        // Two space points, one at each level's mean height, define the missing line; each skipped
        // view then projects them with its own angle.
        const double h1 = (profile.lower->value(aP) + profile.lower->value(aN)) / 2;
        const double h2 = (profile.upper->value(aP) + profile.upper->value(aN)) / 2;
        double X1, Y1, X2, Y2;
        if (solveViews(aP, P.line.xAt(h1), aN, N.line.xAt(h1), X1, Y1) &&
            solveViews(aP, P.line.xAt(h2), aN, N.line.xAt(h2), X2, Y2)) {
            for (int r = 0; r < run; ++r) {
                ZONE_PROFILE_ITEM& item = profile.items.data[(i + r) % n];
                const double a = item.contour->angle, s = std::sin(a), c = std::cos(a);
                const double x1 = X1 * s + Y1 * c, x2 = X2 * s + Y2 * c;
                const double len = std::hypot(x2 - x1, h2 - h1);
                if (!(len > 0))
                    continue;
                item.line.x = (x1 + x2) / 2;
                item.line.y = (h1 + h2) / 2;
                item.line.dx = (x2 - x1) / len;
                item.line.dy = (h2 - h1) / len;
                item.line.valid = 1;
            }
        }
        for (int r = 0; r < run; ++r)
            whole = whole && profile.items.data[(i + r) % n].line.valid;
        k += run;
    }
    return whole;
}
}  // namespace

// A level line has no single x at a height, so its own point's x is given instead.
double ZONE_LINE::xAt(double h) const { return std::fabs(dy) > 1e-300 ? x + (h - y) * dx / dy : x; }

// The levels are cloned and the lines copied one by one, so the copy owns both; missing levels
// stay null.
LINE_SET_COPY::LINE_SET_COPY(const ZONE_LINE_SET& from) : rs(from.reconSet()), valid(from.isValid())
{
    if (from.lowerLevel())
        lower.reset(from.lowerLevel()->clone());
    if (from.upperLevel())
        upper.reset(from.upperLevel()->clone());
    if (from.count() > 0)
        lines.resize(from.count());
    for (int i = 0; i < lines.count; ++i)
        lines.data[i] = from.itemLine(i);
}

bool measureHeights(const RECON_SET& rs, double& low, double& high, double& middle)
{
    double lowSum = 0, highSum = 0, w = 0, wy = 0, wyy = 0;
    int counted = 0;
    for (int k = 0; k < rs.nProj; ++k) {
        const RECON_CONTOUR& c = rs.contours.data[k];
        const int n = c.size;
        const DEVORU2* p = c.points.data;
        if (n < 1)
            continue;
        // Counting x four times makes q climb while x gains more than a quarter of the rise; the
        // search for a counts y four times, so x has to gain more than four times the rise. Of
        // (10,0), (12,4), (12.5,8), q is the second point and a the first.
        int q = 0;
        for (int i = n - 1; i >= 1; --i)
            if (4 * p[i].x - p[i].y > 4 * p[q].x - p[q].y)
                q = i;
        int p0 = 0;
        for (int i = 1; i < q; ++i)
            if (p[i].x < p[p0].x)
                p0 = i;
        int a = p0;
        for (int i = p0 + 1; i < q; ++i)
            if (p[i].x - 4 * p[i].y > p[a].x - 4 * p[a].y)
                a = i;
        // Too few points lie between the two corners to look for a bulge.
        if (q - a <= 9)
            continue;
        const double len = std::hypot(p[q].x - p[a].x, p[q].y - p[a].y);
        if (len > 0) {
            const double ux = (p[q].x - p[a].x) / len, uy = (p[q].y - p[a].y) / len;
            int best = -1;
            double m = 0;
            for (int i = a + 1; i < q; ++i) {
                // Positive to the right of the chord from a up to q, so m is the farthest bulge on
                // that side.
                const double d = (p[i].x - p[a].x) * uy - (p[i].y - p[a].y) * ux;
                if (best < 0 || d > m) {
                    m = d;
                    best = i;
                }
            }
            if (best >= 0 && m > 0.01) {
                const double y = p[best].y;
                // Squared weights let contours with a clear bulge decide the middle height.
                w += m * m;
                wy += m * m * y;
                wyy += m * m * y * y;
            }
        }
        lowSum += p[a].y;
        highSum += p[q].y;
        ++counted;
    }
    // The outputs are written only after this test, so on false the caller's values are unchanged.
    if (counted < 1 || !(w > 0))
        return false;
    low = lowSum / counted;
    high = highSum / counted;
    middle = wy / w;
    // The weighted variance of the bulge heights, as a share of the squared zone height. Equal
    // bulges at 2 and 8 between heights 0 and 10 give 9 / 100 = 0.09, over the 0.06 limit, so no
    // common middle is accepted and low is used.
    double spread = wyy / w - middle * middle;
    if (high > low)
        spread /= (high - low) * (high - low);
    if (spread > 0.06)
        middle = low;
    return true;
}

namespace {
void buildOwnProfile(ZONE_PROFILE& profile, RECON_SET& rs, const LEVEL& lowerLevel, const LEVEL& upperLevel,
                     double tolerance)
{
    profile.rs = &rs;
    profile.nProj = rs.nProj;
    // The profile owns clones of the levels, which fillGaps reads later.
    profile.lower.reset(lowerLevel.clone());
    profile.upper.reset(upperLevel.clone());
    profile.items.resize(rs.nProj);
    profile.meanEdgeOffset = 0;
    profile.valid = false;
    if (!lowerLevel.isValid() || !upperLevel.isValid() || rs.nProj <= 7)
        return;
    int invalid = 0, validCount = 0;
    double offset = 0;
    for (int k = 0; k < rs.nProj; ++k) {
        RECON_CONTOUR& c = rs.contours.data[k];
        ZONE_PROFILE_ITEM& item = profile.items.data[k];
        item.contour = &c;
        item.line.contour = &c;
        const int n = c.size;
        const double h1 = lowerLevel.value(c.angle), h2 = upperLevel.value(c.angle);
        if (n > 0 && h1 < h2) {
            // The zone runs from the last point below h1 to the first above h2, one point past
            // each level. For heights 0 to 5 with h1 = 1.5 and h2 = 3.5, l is 4 and o is 1, so
            // first is 1 and count is 4. Without such points the contour's ends are used.
            int l = n - 1;
            for (int i = 0; i < n; ++i)
                if (c.points.data[i].y > h2) {
                    l = i;
                    break;
                }
            int o = 0;
            for (int i = l - 1; i >= 1; --i)
                if (c.points.data[i].y < h1) {
                    o = i;
                    break;
                }
            item.first = o;
            item.count = l - o + 1;
            if (fitZone(item, tolerance)) {
                item.line.valid = 1;
                offset += c.points.data[o].x + c.points.data[l].x;
                ++validCount;
                continue;
            }
            // Later users of the contour see the failed stretch with zero weight and find it in
            // excluded.
            for (int i = 0; i < item.count; ++i)
                c.weights.data[o + i] = 0;
            *c.excluded.addNew() = POINT_STRETCH{o, l};
        }
        ++invalid;
    }
    // At most one contour in eight may fail: of 64, 8 are accepted and 9 are not.
    if (rs.nProj < 8 * invalid)
        return;
    profile.meanEdgeOffset = validCount > 0 ? offset / (2 * validCount) : 0;
    profile.valid = fillGaps(profile);
}
}  // namespace

void buildProfile(ZONE_PROFILE& profile, RECON_SET& rs, const LEVEL& lowerLevel, const LEVEL& upperLevel,
                  double tolerance)
{
    // The set's own profile has to hold by itself; an invalid companion profile is ignored and the
    // own lines stay as they are.
    buildOwnProfile(profile, rs, lowerLevel, upperLevel, tolerance);
    if (!profile.valid || !rs.companion)
        return;
    ZONE_PROFILE other;
    buildOwnProfile(other, *rs.companion, lowerLevel, upperLevel, tolerance);
    if (!other.valid)
        return;
    for (int k = 0; k < profile.nProj; ++k) {
        ZONE_PROFILE_ITEM& item = profile.items.data[k];
        if (!item.contour || !item.contour->link)
            continue;
        const int j = rs.companion->nearestDirection(item.contour->link->sine, item.contour->link->cosine);
        if (j < 0)
            continue;
        const ZONE_LINE& b = other.items.data[j].line;
        ZONE_LINE& a = item.line;
        a.x = (a.x + b.x) / 2;
        a.y = (a.y + b.y) / 2;
        // Adding the directions and scaling back to unit length halves the angle between them: (0,
        // 1) and (0.6, 0.8) give about (0.316, 0.949).
        const double dx = a.dx + b.dx, dy = a.dy + b.dy, len = std::hypot(dx, dy);
        if (len > 0) {
            a.dx = dx / len;
            a.dy = dy / len;
        }
    }
}

bool isCurvedProfile(const ZONE_PROFILE& profile)
{
    int qualified = 0;
    double sum = 0;
    for (int k = 0; k < profile.items.count; ++k) {
        const ZONE_PROFILE_ITEM& item = profile.items.data[k];
        if (!item.contour || item.count <= 9)
            continue;
        const DEVORU2* p = item.contour->points.data + item.first;
        // Each half gets its own line, and the angle between the two measures the bend. The count
        // test above leaves at least five points per half.
        const int h = item.count / 2;
        DEVORU2 d1, d2, q;
        if (!LineFitLS(h, p, d1, q) || !LineFitLS(item.count - h, p + h, d2, q))
            continue;
        upward(d1);
        upward(d2);
        const double cross = std::fabs(d1.x * d2.y - d1.y * d2.x);
        // Rounding can push the cross product past 1, where asin would give NaN, so a right angle
        // is used.
        sum += cross >= 1 ? 1.5707963267948966 : std::asin(cross);
        ++qualified;
    }
    // At least half of the contours must have given an angle; with fewer the profile counts as
    // straight.
    if (2 * qualified < profile.nProj || qualified < 1)
        return false;
    // The mean bend is in radians, so the limit is close to 2.9 degrees.
    return sum / qualified > 0.05;
}
