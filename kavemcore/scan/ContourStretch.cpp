/*
 * Maps a contour's points from the photo to a metric plane and finds the stretch of the outline
 * that lies beyond a given plane. Decoding rotates the closed outline to a fixed starting point,
 * the photo mapper converts the points, and the plane is brought into the contour's view as a
 * line. The outline is then walked along that line for its largest excursion, which is trimmed at
 * the ends and at dips. The resulting first and last index the rotated points, not the contour's
 * stored order; start gives the offset between the two.
 */
#include "scan/ContourStretch.h"

#include "Geometry/base/Arrays.h"
#include "Geometry/base/PolygonMeasures.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "document/Contour.h"
#include "mainlib/StationSettings.h"
#include "mainlib/TerminalOutput.h"
#include "scan/ContourPlacement.h"
#include "scan/ContourPrism.h"
#include "scan/PhotoTransformRef.h"

#include <algorithm>
#include <cmath>

namespace {

// Positive means beyond the line. With (A, B) of unit length the value is the distance from it,
// which is what the trimming threshold is compared with.
double StretchSide(double A, double B, double C, const DEVORU2& p) { return A * p.x + B * p.y + C; }

// Twice the signed area of the chain closed back to its first point, every
// x clamped into lo ... hi.
double ClampedArea(const std::vector<DEVORU2>& chain, double lo, double hi)
{
    double sum = 0;
    const size_t n = chain.size();
    for (size_t i = 0; i < n; ++i) {
        const DEVORU2& a = chain[i];
        const DEVORU2& b = chain[(i + 1) % n];
        // Clamping flattens whatever lies past a limit onto that limit, where it adds no area. A
        // counter-clockwise rectangle 4 wide and 2 high, from x = 0 with hi = 3, gives 12, twice
        // the area of the 3 by 2 part left.
        sum += std::clamp(a.x, lo, hi) * b.y - std::clamp(b.x, lo, hi) * a.y;
    }
    return sum;
}

// Both a and b are included. When a exceeds b only the two end points remain, and their area is 0.
std::vector<DEVORU2> StretchChain(const DEVORU2& from, const DEVORU2* points, int a, int b, const DEVORU2& to)
{
    std::vector<DEVORU2> chain{from};
    for (int i = a; i <= b; ++i)
        chain.push_back(points[i]);
    chain.push_back(to);
    return chain;
}

// The sideways move of each interior point of the open outline: the sum of
// the unit directions into and out of it turned clockwise (the incoming
// one when they cancel), at length width; the ends do not move.
std::vector<DEVORU2> OutlineOffsets(int n, const DEVORU2* points, double width)
{
    std::vector<DEVORU2> offsets(static_cast<size_t>(n), DEVORU2(0, 0));
    DEVORU2 before = points[1] - points[0];
    before.setLength(1);
    for (int i = 1; i + 1 < n; ++i) {
        DEVORU2 after = points[i + 1] - points[i];
        after.setLength(1);
        // Going right and then up, (1, 0) and (0, 1) give (1, -1), to the right of the direction
        // of travel.
        DEVORU2 v(before.y + after.y, -(before.x + after.x));
        if (v.x == 0 && v.y == 0)
            v = before;
        offsets[static_cast<size_t>(i)] = v.setLength(width);
        before = after;
    }
    return offsets;
}

void MoveByOutlineOffsets(int n, DEVORU2* points, double width, double sign)
{
    if (width == 0 || n < 3)
        return;
    // All offsets are worked out before any point moves, so no direction is taken from a neighbour
    // already shifted.
    const std::vector<DEVORU2> offsets = OutlineOffsets(n, points, width);
    for (int i = 1; i + 1 < n; ++i)
        points[i] += offsets[static_cast<size_t>(i)] * sign;
}

}  // namespace

DEVORU2_ARRAY& decodeContourPoints(const CONTOUR& contour, DEVORU2_ARRAY& points, int& start)
{
    const PIXEL_CONTOUR view = contour.view();
    const int n = view.count;
    points.resize(n);
    if (n == 0)
        return points;
    if (!contour.subpixel.empty() && !PIXEL_CONTOUR::hasBlock(&view))
        message_printf("Contour %s: its sub-pixel table does not fit its %d points; whole pixels are used\n",
                       contour.getName() ? contour.getName() : "", n);
    std::vector<DEVORU2> stored(static_cast<size_t>(n));
    int best = 0;
    for (int i = 0; i < n; ++i) {
        DEVORU2& p = stored[static_cast<size_t>(i)];
        PIXEL_CONTOUR::point(&view, i, p.x, p.y);
        const DEVORU2& b = stored[static_cast<size_t>(best)];
        // Picks the point with the largest 9y + x, which is low in the photo with a slight pull to
        // the right: (20, 49) scores 461 and beats (10, 50) with 460. On a tie the earlier point
        // stays.
        if (9 * p.y + p.x > 9 * b.y + b.x)
            best = i;
    }
    start = best;
    // Stored point i + start, wrapped around, becomes point i, so the outline keeps its direction.
    // An empty contour returns earlier and leaves start unwritten.
    for (int i = 0; i < n; ++i)
        points.data[i] = stored[static_cast<size_t>((i + best) % n)];
    return points;
}

bool makePhotoMapper(PHOTO_MAPPER& mapper, const CONTOUR& contour)
{
    const double scale = contour.halfSize, aspect = contour.zoom;
    // Both values are divisors below; on this return the mapper is not filled.
    if (scale == 0 || aspect == 0)
        return false;
    int size = 512;
    if (!GetPhotoResolutionSize(size, contour.sourceFactor))
        size = 512;
    // The centre lies between the middle pixels: size 512 gives 255.5.
    mapper.cx = (size - 1) * 0.5;
    mapper.kx = 131072 / (size * scale);
    mapper.ky = 131072 / (size * aspect * scale);
    mapper.inverseKx = 1 / mapper.kx;
    mapper.inverseKy = 1 / mapper.ky;
    mapper.transform = ModelBuildPhotoTransform();
    const CONTOUR_CORRECTION correction = GetContourCorrection();
    mapper.width = correction.width;
    mapper.shiftX = correction.shiftX + (CameraShiftOption() ? contour.edgeOffset : 0);
    mapper.shiftY = correction.shiftY;
    return true;
}

void photoToPlane(int n, DEVORU2* points, const PHOTO_MAPPER& mapper)
{
    const DEVORU2 shift(mapper.shiftX, mapper.shiftY);
    for (int i = 0; i < n; ++i) {
        DEVORU2& p = points[i];
        TransformPhotoPoint(mapper.transform, p.x, p.y);
        // Photo rows grow downwards and the plane's y upwards, hence the reversed difference for
        // y.
        p = DEVORU2(mapper.kx * (p.x - mapper.cx), (mapper.cx - p.y) * mapper.ky) + shift;
    }
    MoveByOutlineOffsets(n, points, mapper.width, 1);
}

void planeToPhoto(int n, DEVORU2* points, const PHOTO_MAPPER& mapper)
{
    // Undoes photoToPlane in reverse order: sideways move, shift, scale, photo transform. The
    // sideways directions come from the points as passed in.
    MoveByOutlineOffsets(n, points, mapper.width, -1);
    const DEVORU2 shift(mapper.shiftX, mapper.shiftY);
    for (int i = 0; i < n; ++i) {
        DEVORU2& p = points[i];
        p -= shift;
        p = DEVORU2(mapper.cx + p.x * mapper.inverseKx, mapper.cx - p.y * mapper.inverseKy);
        UntransformPhotoPoint(mapper.transform, p.x, p.y);
    }
}

// The walk also reads points[n], so the array must hold n + 1 points. On success the points first
// + 1 to last lie beyond the line, and P1 and P2 are the crossings on either side of them.
bool largestExcursion(int n, const DEVORU2* points, double lo, double hi, double A, double B, double C, int& first,
                      int& last, DEVORU2& P1, DEVORU2& P2)
{
    if (n <= 2 || StretchSide(A, B, C, points[0]) > 0)
        return false;
    bool outside = false, kept = false;
    int entry = 0;
    DEVORU2 entryPoint(0, 0);
    double keptArea = 0;
    for (int i = 0; i < n; ++i) {
        const double f0 = StretchSide(A, B, C, points[i]), f1 = StretchSide(A, B, C, points[i + 1]);
        // Only taken where the signs differ, so f1 != f0.
        auto crossing = [&] { return (points[i] * f1 - points[i + 1] * f0) / (f1 - f0); };
        if (!outside) {
            if (f0 <= 0 && f1 > 0) {
                const DEVORU2 X = crossing();
                // An entry left of lo ends the whole search and keeps what was found so far,
                // whereas an exit at or past hi only discards that one excursion.
                if (X.x < lo)
                    break;
                outside = true;
                entry = i;
                entryPoint = X;
            }
        } else if (f1 <= 0 && f0 > 0) {
            const DEVORU2 X = crossing();
            outside = false;
            if (X.x < hi) {
                const double area = ClampedArea(StretchChain(entryPoint, points, entry + 1, i, X), lo, hi);
                if (!kept || area > keptArea) {
                    kept = true;
                    keptArea = area;
                    first = entry;
                    last = i;
                    P1 = entryPoint;
                    P2 = X;
                }
            }
        }
    }
    return kept && last > 0;
}

bool trimmedExcursion(int n, const DEVORU2* points, double lo, double hi, double A, double B, double C, double t,
                      int& first, int& last, DEVORU2& P1, DEVORU2& P2)
{
    if (!largestExcursion(n, points, lo, hi, A, B, C, first, last, P1, P2))
        return false;
    auto f = [&](const DEVORU2& p) { return StretchSide(A, B, C, p); };
    // Each round trims both ends and makes at most one cut. A cut always shortens the stretch,
    // because m is neither first nor last.
    for (int round = 0; round <= n; ++round) {
        while (first < last) {
            const DEVORU2& q = points[first + 1];
            // Drops leading points that do not advance to the right and lie within t of the line:
            // after x = 6, a point at x = 5 and distance 2 goes when t is 3. The loop below does
            // the same from the other end.
            if (points[first].x < q.x || f(q) > t)
                break;
            P1 = q;
            ++first;
        }
        while (first < last) {
            const DEVORU2& q = points[last];
            if (points[last - 1].x < q.x || f(q) > t)
                break;
            P2 = q;
            --last;
        }
        int i = first, j = last;
        while (i < last && points[i + 1].y >= points[i].y)
            ++i;
        while (j > first && points[j - 1].y >= points[j].y)
            --j;
        // i climbs from the front and j from the back while y does not fall. If they pass each
        // other there is a single peak and no dip to cut at.
        if (j < i)
            break;
        int m = i;
        double low = 1;
        for (int k = i; k <= j; ++k)
            if (f(points[k]) - t < low) {
                low = f(points[k]) - t;
                m = k;
            }
        // A dip is cut only if its lowest point comes within t of the line; higher dips belong to
        // the stretch.
        if (low > 0 || m == first || m == last)
            break;
        const double left = ClampedArea(StretchChain(P1, points, first + 1, m, points[m]), lo, hi);
        const double right = ClampedArea(StretchChain(points[m], points, m + 1, last, P2), lo, hi);
        // Keeps the side with the larger area, the left one on a tie, and the dip's point becomes
        // the new end.
        if (right <= left) {
            last = m - 1;
            P2 = points[m];
        } else {
            first = m;
            P1 = points[m];
        }
    }
    return first < last;
}

bool contourStretchBeyondPlane(const CONTOUR& contour, const PLANE& plane, DEVORU2_ARRAY& points, int& first, int& last,
                               int& start, const PHOTO_MAPPER& mapper)
{
    if (contour.status != 1 || contour.points.size() < 9)
        return false;
    decodeContourPoints(contour, points, start);
    const int count = points.count;
    if (count == 0)
        return false;
    photoToPlane(count, points.data, mapper);
    BASIS view;
    ContourPlacement(view, &contour);
    DEVORU n = plane.normal;
    double d = plane.d;
    // Expresses the plane in the view's own coordinates: the normal is turned back, and the offset
    // takes in the shift and is divided by the scale. A zero scale leaves the plane as given.
    if (view.scale != 0) {
        n = (~view.spin)(plane.normal);
        d = (plane.d + (plane.normal | view.shift)) / view.scale;
    }
    const double L = std::hypot(n.y, n.z);
    // Drops the normal's x and flips the sign, so positive is the side the normal points away
    // from. Normal (0, 0, -1) with d = 100 gives A = 0, B = 1, C = -100, and a point at y = 130 is
    // 30 beyond. A normal along x gives all zeros and thus no excursion.
    const double A = L > 0 ? -n.y / L : 0, B = L > 0 ? -n.z / L : 0, C = L > 0 ? -d / L : 0;
    // The whole outline is the answer when no excursion is found.
    first = 0;
    last = count - 1;
    DEVORU2 P1, P2;
    // Passes count - 1 because the search reads one point past its n; the closing edge back to
    // point 0 is not examined.
    if (trimmedExcursion(count - 1, points.data, -10000, 10000, A, B, C, 3.0, first, last, P1, P2)) {
        first = std::max(first, 0);
        if (last < 0)
            last = count - 1;
    }
    return true;
}

bool contourStretchBeyondPlaneMapped(const CONTOUR& contour, const PLANE& plane, DEVORU2_ARRAY& points, int& first,
                                     int& last, int& start)
{
    PHOTO_MAPPER mapper;
    return makePhotoMapper(mapper, contour) &&
        contourStretchBeyondPlane(contour, plane, points, first, last, start, mapper);
}

bool contourStretchBeyondPlaneWithTransform(const CONTOUR& contour, const PLANE& plane, DEVORU2_ARRAY& points,
                                            int& first, int& last, int& start)
{
    if (!contourStretchBeyondPlaneMapped(contour, plane, points, first, last, start))
        return false;
    CONTOUR_PLANE_TRANSFORM t;
    ContourPlaneTransform(t, &contour);
    const double k = t.scale, c = t.cosine, s = t.minusSine;
    // Applied after the search, since the threshold there is in unscaled plane units. Order and
    // count of the points do not change, so first and last stay valid.
    const AFFINE2 picture{k * c, k * s, -k * s, k * c, t.shiftX, t.shiftY};
    for (int i = 0; i < points.count; ++i)
        TransformPoint2D(points.data[i], picture);
    return true;
}
