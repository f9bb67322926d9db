#include "scan/DiamondPlane.h"

#include "Geometry/base/Moments.h"
#include "mainlib/LinkList.h"
#include "scan/ContourPlacement.h"
#include "scan/ReconSets.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kTableReach = 0.1;
// The crown edge fitted between these heights above the table (mm), the
// table's level points kept this far inside it.
constexpr double kCrownFrom = 0.12;
constexpr double kCrownReach = 0.4;
constexpr double kRimGap = 0.01;
constexpr double kLevelFrom = 0.85;
constexpr double kSample = 0.005;
constexpr size_t kTableCorners = 8;
constexpr double kPi = 3.14159265358979323846;

bool FitThrough(const std::vector<DEVORU>& points, DEVORU& normal, DEVORU& centre)
{
    if (!PlaneFit3D(static_cast<int>(points.size()), points.data(), normal, centre))
        return false;
    const double length = abs(normal);
    if (!std::isfinite(length) || length < 1e-12 || !std::isfinite(centre.x + centre.y + centre.z))
        return false;
    normal = normal / length;
    return true;
}

// Least squares x = a + b y over the points; false for fewer than 3 or a
// flat spread of y.
bool FitXOnY(const std::vector<DEVORU2>& points, double& a, double& b)
{
    const double n = static_cast<double>(points.size());
    if (points.size() < 3)
        return false;
    double sy = 0, sx = 0, syy = 0, sxy = 0;
    for (const DEVORU2& p : points) {
        sy += p.y;
        sx += p.x;
        syy += p.y * p.y;
        sxy += p.x * p.y;
    }
    const double det = n * syy - sy * sy;
    if (!(det > 1e-18 * n * n))
        return false;
    b = (n * sxy - sy * sx) / det;
    a = (sx - b * sy) / n;
    return std::isfinite(a) && std::isfinite(b);
}

// The table's rim corner on the right side (x > 0) of one view's outline:
// the crown edge (x on y, kCrownFrom to kCrownReach above the table
// height h) met by the level table edge inside the crown's foot. False
// when either is missing.
bool RimCorner(const std::vector<DEVORU2>& outline, double h, DEVORU2& corner)
{
    std::vector<DEVORU2> crown;
    for (const DEVORU2& p : outline)
        if (p.x > 0 && p.y > h + kCrownFrom && p.y < h + kCrownReach)
            crown.push_back(p);
    double a = 0, b = 0;
    if (!FitXOnY(crown, a, b))
        return false;
    const double foot = a + b * h;
    if (!(foot > 0))
        return false;
    // The level edge's outer part (from 0.85 of the crown's foot): there
    // the lower of the two table edges meeting at the corner forms it, so
    // that a lean across the view does not bias it.
    std::vector<DEVORU2> level;
    for (const DEVORU2& p : outline)
        if (p.x > kLevelFrom * foot && p.x < a + b * p.y - kRimGap && std::fabs(p.y - h) <= kTableReach)
            level.emplace_back(p.y, p.x);  // y on x
    double c = 0, e = 0;
    if (!FitXOnY(level, c, e))
        return false;
    const double den = 1 - b * e;
    if (!(std::fabs(den) > 1e-9))
        return false;
    const double x = (a + b * c) / den;
    corner = DEVORU2(x, c + e * x);
    return std::isfinite(corner.x) && std::isfinite(corner.y);
}

}  // namespace

namespace {

// A rim corner seen in one view: its direction about the axis (radians),
// its distance along that direction and its height.
struct RIM_SIGHT {
    double angle, x, z;
};

// The neighbour sights nearer than this (radians) in direction give the
// corner's depth; a wider gap leaves it in the view's plane.
constexpr double kSightReach = 10 * kPi / 180;

// The corner a view sees lies off the view's plane: the corner's distance
// along direction u is the table's support function x(a), and the corner
// itself is x u + x'(a) u', u' = u turned a right angle ahead. x' from the
// nearest sights on either side in direction.
std::vector<DEVORU> RimCornersOfSights(std::vector<RIM_SIGHT> sights)
{
    std::sort(sights.begin(), sights.end(), [](const RIM_SIGHT& a, const RIM_SIGHT& b) { return a.angle < b.angle; });
    const size_t m = sights.size();
    // The angle from sight i to sight j ahead, in (-pi, pi].
    auto ahead = [&](size_t i, size_t j) {
        double d = sights[j].angle - sights[i].angle;
        while (d > kPi)
            d -= 2 * kPi;
        while (d <= -kPi)
            d += 2 * kPi;
        return d;
    };
    std::vector<DEVORU> corners;
    for (size_t i = 0; i < m; ++i) {
        // The nearest sight clearly behind and clearly ahead.
        const RIM_SIGHT* before = nullptr;
        const RIM_SIGHT* after = nullptr;
        double db = 0, da = 0;
        for (size_t k = 1; k < m && !before; ++k) {
            const size_t j = (i + m - k) % m;
            const double d = ahead(i, j);
            if (d < -1e-6)
                before = &sights[j], db = d;
        }
        for (size_t k = 1; k < m && !after; ++k) {
            const size_t j = (i + k) % m;
            const double d = ahead(i, j);
            if (d > 1e-6)
                after = &sights[j], da = d;
        }
        double slope = 0;
        if (before && after && da - db > 0 && -db <= kSightReach && da <= kSightReach)
            slope = (after->x - before->x) / (da - db);
        const RIM_SIGHT& s = sights[i];
        const DEVORU u(std::cos(s.angle), std::sin(s.angle), 0), turned(-std::sin(s.angle), std::cos(s.angle), 0);
        corners.push_back(u * s.x + turned * slope + DEVORU(0, 0, s.z));
    }
    return corners;
}

}  // namespace

int TableRimPoints(const LinkList& contours, const PLANE& plane, std::vector<DEVORU>& rim)
{
    rim.clear();
    if (!(std::fabs(plane.normal.z) > 1e-9))
        return 0;
    LIST list;
    ScanContourList(list, &contours);
    std::vector<RIM_SIGHT> sights;
    for (LIST_ITEM* it = list.fPtr; it; it = it->nextPtr) {
        const auto* item = static_cast<CONTOUR_ANGLE_ITEM*>(it);
        DEVORU2_ARRAY points;
        if (!ScanContourPolygon(points, *item->contour, 0, 0, 0))
            continue;
        // The view's direction of contour x, in the models' frame.
        const DEVORU x = ViewFrameMirror(DEVORU(std::sin(item->angle), std::cos(item->angle), 0));
        const double along = std::atan2(x.y, x.x);
        for (int side = 0; side < 2; ++side) {
            const double sign = side == 0 ? 1 : -1;
            // Long straight runs (a simplified outline) sampled densely.
            std::vector<DEVORU2> outline;
            for (int k = 0; k < points.count; ++k) {
                const DEVORU2& p = points.data[k];
                outline.emplace_back(sign * p.x, p.y);
                if (k + 1 == points.count)
                    break;
                const DEVORU2& q = points.data[k + 1];
                const double length = std::hypot(q.x - p.x, q.y - p.y);
                const int pieces = std::min(1000, static_cast<int>(length / kSample));
                for (int j = 1; j < pieces; ++j) {
                    const double f = static_cast<double>(j) / pieces;
                    outline.emplace_back(sign * (p.x + f * (q.x - p.x)), p.y + f * (q.y - p.y));
                }
            }
            // The plane's height on the turning axis.
            const double h = -plane.d / plane.normal.z;
            DEVORU2 corner;
            if (RimCorner(outline, h, corner))
                sights.push_back({side == 0 ? along : along + kPi, corner.x, corner.y});
        }
    }
    list.deleteAll();
    for (const DEVORU& p : RimCornersOfSights(std::move(sights)))
        if (std::fabs((plane.normal | p) + plane.d) <= kTableReach)
            rim.push_back(p);
    return static_cast<int>(rim.size());
}

int TablePlaneOfRim(std::vector<DEVORU> rim, PLANE& plane, bool distanceOnly)
{
    if (rim.size() < 3)
        return DIAMOND_NO_TABLE;
    const int answer = rim.size() >= kTableCorners ? DIAMOND_TABLE_OF_EIGHT : DIAMOND_TABLE_PARTIAL;
    DEVORU normal = plane.normal, centre;
    double d = plane.d;
    for (int pass = 0; pass < 2; ++pass) {
        if (distanceOnly) {
            double sum = 0;
            for (const DEVORU& v : rim)
                sum += normal | v;
            d = -sum / static_cast<double>(rim.size());
        } else {
            if (!FitThrough(rim, normal, centre))
                return DIAMOND_NO_TABLE;
            d = -(normal | centre);
        }
        if (pass == 1 || rim.size() < 8)
            break;
        // Once more without the corners beyond three times the spread.
        double ss = 0;
        for (const DEVORU& v : rim)
            ss += ((normal | v) + d) * ((normal | v) + d);
        const double limit = 3 * std::sqrt(ss / static_cast<double>(rim.size()));
        std::vector<DEVORU> kept;
        for (const DEVORU& v : rim)
            if (std::fabs((normal | v) + d) <= limit)
                kept.push_back(v);
        if (kept.size() < 3 || kept.size() == rim.size())
            break;
        rim.swap(kept);
    }
    const double agree = plane.normal.z != 0 ? normal.z * plane.normal.z : (normal | plane.normal);
    if (agree < 0) {
        normal = -normal;
        d = -d;
    }
    plane = PLANE(normal, d);
    return answer;
}

int FindDiamondPlane(const LinkList& contours, PLANE& plane, int distanceOnly)
{
    std::vector<DEVORU> rim;
    TableRimPoints(contours, plane, rim);
    return TablePlaneOfRim(std::move(rim), plane, distanceOnly != 0);
}
