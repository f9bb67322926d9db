/*
 * Finds the four side planes of a pyramid from its silhouettes and builds the body they enclose.
 * FindPyramid reads the inputs from a property set and hands them to BuildPyramidModel, which
 * calls FindSidePlanes, cuts a large cube by the planes found, refines them on request and derives
 * the pyramid axis from nominal angles. The side search fits a line to the silhouette edge of each
 * view, then looks for the views where the line's slope stops following one sinusoid, since there
 * the silhouette passes from one pyramid edge to the next. Side keys carry state between the
 * stages: 1 marks a pyramid side, 0 anything else.
 */
#include "scan/recognition/PyramidFinder.h"

#include "Geometry/Body.h"
#include "Geometry/BodyConversions.h"
#include "Geometry/BodyOutlines.h"
#include "Geometry/base/MatrixN.h"
#include "Geometry/numeric/DenseSolvers.h"
#include "Geometry/numeric/fits/ModelFits.h"
#include "Geometry/numeric/fits/RobustLineFits.h"
#include "Geometry/numeric/fits/Sinusoid.h"
#include "Geometry/numeric/streams/TextStream.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "Geometry/polyhedron/SupportPlanes.h"
#include "document/PropertySet.h"
#include "mainlib/LinkList.h"
#include "scan/ReconSets.h"
#include "scan/TableCut.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;
// The cube is the stock that the planes cut, so the model cannot reach beyond 100 from the origin
// along any axis.
const double kCubeHalfSize = 100.0;

// The fitted silhouette edge of one view.
struct SILHOUETTE_LINE {
    DEVORU2 dir{0, 1};  // unit, height component >= 0
    DEVORU2 point{0, 0};
    bool valid = false;
    // Set for failed views too, because the angle is still needed once the line has been filled
    // in.
    const RECON_CONTOUR* view = nullptr;
};

// The horizontal image axis of a view at angle a: a model point (X, Y, z)
// shows at x = X sin a + Y cos a.
DEVORU ImageAxis(const RECON_CONTOUR& view) { return DEVORU(view.sine, view.cosine, 0); }

// Each run of invalid lines takes the blend of the valid lines around it
// (cyclically). False when no line is valid.
bool FillFailedSilhouetteLines(std::vector<SILHOUETTE_LINE>& lines)
{
    const int n = static_cast<int>(lines.size());
    int first = -1;
    for (int i = 0; i < n && first < 0; ++i)
        if (lines[static_cast<size_t>(i)].valid)
            first = i;
    if (first < 0)
        return false;
    // Remembers which lines were fitted, so that a line filled in below does not serve as support
    // for another.
    std::vector<bool> was(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        was[static_cast<size_t>(i)] = lines[static_cast<size_t>(i)].valid;
    // Walk once round from the first valid line.
    int a = first;
    for (int step = 1; step <= n; ++step) {
        const int c = (first + step) % n;
        if (!was[static_cast<size_t>(c)])
            continue;
        // The distance round the circle: with n = 8, a = 6 and c = 1 it is 3. With a single valid
        // line a equals c and the gap becomes n, so every other line gets a copy of it.
        const int gap = (c - a + n) % n == 0 ? n : (c - a + n) % n;
        const SILHOUETTE_LINE& la = lines[static_cast<size_t>(a)];
        const SILHOUETTE_LINE& lc = lines[static_cast<size_t>(c)];
        for (int m = 1; m < gap; ++m) {
            SILHOUETTE_LINE& l = lines[static_cast<size_t>((a + m) % n)];
            const double d = static_cast<double>(m) / gap;
            DEVORU2 dir(la.dir.x * (1 - d) + lc.dir.x * d, la.dir.y * (1 - d) + lc.dir.y * d);
            const double len = std::hypot(dir.x, dir.y);
            l.dir = len > 0 ? DEVORU2(dir.x / len, dir.y / len) : la.dir;
            l.point = DEVORU2(la.point.x * (1 - d) + lc.point.x * d, la.point.y * (1 - d) + lc.point.y * d);
            l.valid = true;
        }
        a = c;
    }
    return true;
}

// x of the line at height h.
double LineXAt(const SILHOUETTE_LINE& l, double h) { return l.point.x + l.dir.x * (h - l.point.y) / l.dir.y; }

// The side planes through the edge points at the two heights between
// successive peaks; false (nothing appended) when an edge cannot be fitted.
bool SidePlanesFromEdges(const std::vector<SILHOUETTE_LINE>& lines, const std::vector<int>& peaks, double hA,
                         double hB, LIST& planes)
{
    const int n = static_cast<int>(lines.size());
    const int k = static_cast<int>(peaks.size());
    // Fewer than three edges enclose no body.
    if (k < 3)
        return false;
    std::vector<DEVORU> p1(static_cast<size_t>(k)), p2(static_cast<size_t>(k));
    std::vector<double> xa, xb, angles;
    for (int e = 0; e < k; ++e) {
        const int from = peaks[static_cast<size_t>(e)], to = peaks[static_cast<size_t>((e + 1) % k)];
        xa.clear();
        xb.clear();
        angles.clear();
        // The views strictly between two peaks show the same pyramid edge. The peak views are left
        // out, since the silhouette changes edges there.
        for (int i = (from + 1) % n; i != to; i = (i + 1) % n) {
            const SILHOUETTE_LINE& l = lines[static_cast<size_t>(i)];
            if (!l.valid || l.dir.y == 0)
                continue;
            xa.push_back(LineXAt(l, hA));
            xb.push_back(LineXAt(l, hB));
            angles.push_back(l.view->angle);
        }
        const int m = static_cast<int>(angles.size());
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        // At a fixed height an edge point (X, Y) shows at X sin a + Y cos a, so the sine
        // coefficient of the fit is its X and the cosine coefficient its Y. Doing this at both
        // heights gives two points in space on the edge.
        if (m < 2 || !FitCosSin(m, xa.data(), angles.data(), y1, x1) ||
            !FitCosSin(m, xb.data(), angles.data(), y2, x2))
            return false;
        p1[static_cast<size_t>(e)] = DEVORU(x1, y1, hA);
        p2[static_cast<size_t>(e)] = DEVORU(x2, y2, hB);
    }
    std::vector<PLANE> found;
    for (int e = 0; e < k; ++e) {
        // A side lies between edge e and the next one, so it is fitted to two points of each; the
        // last side closes the ring with edge 0.
        const DEVORU q[4] = {p1[static_cast<size_t>(e)], p2[static_cast<size_t>(e)],
                             p2[static_cast<size_t>((e + 1) % k)], p1[static_cast<size_t>((e + 1) % k)]};
        LIST points;
        DEVORU sum(0, 0, 0);
        for (const DEVORU& p : q) {
            auto* item = new POINT3_ITEM;
            item->point = p;
            points.addLast(item);
            sum = sum + p;
        }
        PLANE plane(DEVORU(0, 0, 0), 0);
        const bool fitted = FitPlaneToPoints(points, plane);
        points.deleteAll();
        if (!fitted || !std::isfinite(plane.normal.x) || !std::isfinite(plane.normal.y) ||
            !std::isfinite(plane.normal.z))
            return false;
        DEVORU normal = plane.normal;
        // Turns the normal away from the vertical axis. This relies on the z axis running inside
        // the pyramid.
        if (sum.x * normal.x + sum.y * normal.y < 0)
            normal = DEVORU(-normal.x, -normal.y, -normal.z);
        // The offset is recomputed from the final normal so that the plane passes through the mean
        // of the four points: normal . x + d = 0 there.
        const DEVORU centroid(sum.x / 4, sum.y / 4, sum.z / 4);
        found.emplace_back(normal, -(normal | centroid));
    }
    // Planes are handed over only after all sides have been fitted, so a failure leaves the
    // caller's list as it was. The caller deletes the items.
    for (const PLANE& p : found)
        planes.addLast(new SUPPORT_PLANE_ITEM(p));
    return true;
}

// The pointers still belong to the body and follow its list order.
std::vector<BODY_SIDE*> SidesOf(BODY& body)
{
    std::vector<BODY_SIDE*> sides;
    for (LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr)
        sides.push_back(static_cast<BODY_SIDE*>(s));
    return sides;
}

void SideHeights(const BODY_SIDE& side, double& zmin, double& zmax)
{
    // Start values that any real height replaces; a side without vertices keeps zmin above zmax.
    zmin = 1e300;
    zmax = -1e300;
    for (const LIST_ITEM* r = side.fPtr; r; r = r->nextPtr) {
        const double z = RefStart(r)->position.z;
        zmin = std::min(zmin, z);
        zmax = std::max(zmax, z);
    }
}

// The body's outline seen in the view (turned about the vertical axis by
// the view angle).
void ViewOutline(const BODY& body, const RECON_CONTOUR& view, DEVORU2_ARRAY& out)
{
    LIST stock;
    SilhouetteOutlineOfConform(body, CONFORM(SPIN(DEVORU(0, 0, 1), view.angle), DEVORU(0, 0, 0), 1), stock, out);
    stock.deleteAll();
}

// The plane of one side refined against the view's points i..j; false
// when a fit fails or the turned plane's outline misses the points.
bool RefineSidePlane(const RECON_CONTOUR& view, const BODY& body, const std::vector<BODY_SIDE*>& sides,
                     const std::vector<PLANE>& planes, size_t index, int i, int j, PLANE& result)
{
    // Works in two stages: first the plane is turned until its edge in the view is parallel to the
    // measured one, then it is shifted sideways onto the measured points. The result is written
    // only on success.
    PLANE plane = planes[index];
    const int n = j - i + 1;
    if (n < 2)
        return false;
    const DEVORU2* measured = view.points.data + i;
    DEVORU2_ARRAY outline;
    ViewOutline(body, view, outline);
    std::vector<double> weights(static_cast<size_t>(n), 1.0);
    DEVORU2 d, pd;
    if (!ReweightedLineFit(n, measured, weights.data(), d, pd))
        return false;
    // Each measured point is moved sideways onto the right end of the model outline at its height,
    // so both line fits use the same heights and weights and their directions can be compared. A
    // point at a height the outline does not reach stays where it is.
    std::vector<DEVORU2> model(measured, measured + n);
    for (DEVORU2& p : model) {
        double lo = 0, hi = 0;
        if (OutlineChordAtHeight(outline.count, outline.data, p.y, lo, hi))
            p.x = hi;
    }
    DEVORU2 g, pg;
    if (!WeightedLineFitLS(n, model.data(), weights.data(), g, pg))
        return false;
    // A fitted line has no preferred sense. Without this the angle between the two could be off by
    // half a turn.
    if (d.x * g.x + d.y * g.y < 0)
        g = DEVORU2(-g.x, -g.y);
    // Turning the normal by phi about z x u turns its edge in the view
    // (x along u, y up) by -phi: the model edge g goes onto d.
    const double phi = std::atan2(d.y, d.x) - std::atan2(g.y, g.x);
    const double h = std::hypot(plane.normal.x, plane.normal.y);
    // A horizontal plane has no direction u to build the axis from, so it is not turned.
    if (h > 0 && phi != 0) {
        const DEVORU axis(-plane.normal.y / h, plane.normal.x / h, 0);
        plane.normal = SPIN(axis, -phi)(plane.normal);
    }
    // The turned plane is put through the centroid of the old side, so the turn happens about the
    // middle of the side and leaves only a small shift to find.
    const FACE_CENTROID centroid = SideCentroid(*sides[index]);
    plane.d = -(plane.normal | centroid.point);

    // The shift: the mean horizontal distance of the measured points from
    // the outline of the body with the turned plane.
    BODY trial;
    MakeCubeBody(trial, kCubeHalfSize);
    BODY spare;
    // The other sides enter with their unrefined planes, so the result for one side does not
    // depend on the order in which sides are refined.
    for (size_t k = 0; k < sides.size(); ++k)
        if (k != index)
            trial.cutByPlane(planes[k], spare, 0);
    trial.cutByPlane(plane, spare, 1);
    ViewOutline(trial, view, outline);
    double sum = 0, weight = 0;
    for (int k = 0; k < n; ++k) {
        double lo = 0, hi = 0;
        if (!OutlineChordAtHeight(outline.count, outline.data, measured[k].y, lo, hi))
            continue;
        sum += weights[static_cast<size_t>(k)] * (measured[k].x - hi);
        weight += weights[static_cast<size_t>(k)];
    }
    // A turn that took the outline away from every measured height cannot
    // be placed: the side keeps its plane.
    if (!(weight > 0))
        return false;
    // Moving a plane by s along a direction changes d by -(normal . direction) s. With a normal
    // component of 0.8 along the image axis and a mean distance of 0.05, d drops by 0.04.
    plane.d -= (plane.normal | ImageAxis(view)) * (sum / weight);
    result = plane;
    return true;
}

}  // namespace

// The outline is a closed polygon, the last point joining the first. For the square (0,0), (1,0),
// (1,1), (0,1) and h = 0.5 the crossings are x = 1 and x = 0, giving min 0 and max 1. When the
// result is false, min and max are left untouched.
bool OutlineChordAtHeight(int n, const DEVORU2* outline, double h, double& min, double& max)
{
    if (n < 2 || !outline)
        return false;
    int crossings = 0;
    double lo = 0, hi = 0;
    for (int k = 0; k < n; ++k) {
        const DEVORU2& p = outline[k];
        const DEVORU2& q = outline[(k + 1) % n];
        // An edge counts its start point but not its end, so a vertex on height h is counted once
        // and a horizontal edge not at all. At the exact top of a convex outline this gives one
        // crossing and so no chord.
        if (!((p.y <= h && h < q.y) || (q.y < h && h <= p.y)))
            continue;
        // On a nearly flat edge the interpolation would divide by almost nothing, so the middle of
        // the edge is taken.
        const double x = std::fabs(q.y - p.y) < 1e-8 ? (p.x + q.x) / 2
                                                     : ((q.y - h) * p.x + (h - p.y) * q.x) / (q.y - p.y);
        if (crossings == 0)
            lo = hi = x;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
        ++crossings;
    }
    if (crossings < 2)
        return false;
    min = lo;
    max = hi;
    return true;
}

// 800 views give 4, a window of 9 views. Below 190 views the window is a single view, which allows
// no unique fit, so all scores are 0 and no peak is found.
int SlopeWindowHalfWidth(int n) { return n > 0 ? n / 190 : 0; }

// While one edge forms the silhouette, its slope dx/dz is a sinusoid of the view angle. The score
// of a view is the squared error of the best sinusoid through its window, so it rises where the
// window straddles two edges.
void SlopeScores(int n, const double* slopes, const double* angles, int w, double* scores)
{
    if (n < 1)
        return;
    // Capped at n so that no view enters a window twice.
    const int width = std::min(2 * w + 1, n);
    std::vector<double> v(static_cast<size_t>(width)), a(static_cast<size_t>(width));
    double total = 0;
    for (int i = 0; i < n; ++i) {
        bool finite = true;
        double cc = 0, ss = 0, cs = 0;
        for (int k = 0; k < width; ++k) {
            // Wraps round the circle; the added n is needed because % keeps the sign: i = 0, w =
            // 4, k = 0 gives n - 4.
            const int j = ((i - w + k) % n + n) % n;
            v[static_cast<size_t>(k)] = slopes[j];
            a[static_cast<size_t>(k)] = angles[j];
            finite = finite && std::isfinite(slopes[j]) && std::isfinite(angles[j]);
            const double c = std::cos(angles[j]), s = std::sin(angles[j]);
            cc += c * c;
            ss += s * s;
            cs += c * s;
        }
        // A window without two independent angles has no unique fit.
        double r = 0, C = 0, S = 0;
        if (finite && cc * ss - cs * cs > 1e-12 * (cc + ss) * (cc + ss) &&
            FitCosSin(width, v.data(), a.data(), C, S)) {
            for (int k = 0; k < width; ++k) {
                const double e = S * std::sin(a[static_cast<size_t>(k)]) + C * std::cos(a[static_cast<size_t>(k)]) -
                                 v[static_cast<size_t>(k)];
                r += e * e;
            }
        }
        // A window with an infinite slope, a failed fit or an overflowing error counts as 0 and
        // cannot become a peak.
        scores[i] = std::isfinite(r) ? r : 0;
        total += scores[i];
    }
    // Scales the scores to a mean of 1, which gives the fixed threshold in ScorePeaks its meaning:
    // 1, 1, 1, 5 become 0.5, 0.5, 0.5, 2.5.
    if (total > 0 && std::isfinite(total))
        for (int i = 0; i < n; ++i)
            scores[i] *= n / total;
}

// Returns the peak indices in ascending order; the array needs room for n entries at most.
int ScorePeaks(int n, const double* scores, int w, int* peaks)
{
    int count = 0;
    const int width = 2 * w + 1;
    for (int i = 0; i < n; ++i) {
        const double r = scores[i], before = scores[(i - 1 + n) % n], after = scores[(i + 1) % n];
        // A peak is at least four times the mean score. The mixed comparisons make a plateau of
        // equal scores count once, at its first view.
        if (!(r >= 4 && r > before && r >= after))
            continue;
        // Peaks closer than the window come from the same change of edge, and the higher one
        // stands for them. With w = 4, views 100 and 108 merge while 100 and 110 stay apart.
        if (count == 0 || i - peaks[count - 1] > width)
            peaks[count++] = i;
        else if (r > scores[peaks[count - 1]])
            peaks[count - 1] = i;
    }
    // The same test across the end of the circle: with n = 800 and w = 4, peaks at 2 and 797 are 5
    // views apart and merge. The higher one stays, the first one on a tie, and removing the first
    // shifts the others down to keep the order.
    if (count >= 2 && peaks[0] - peaks[count - 1] + n < width) {
        if (!(scores[peaks[count - 1]] > scores[peaks[0]])) {
            --count;
        } else {
            for (int k = 1; k < count; ++k)
                peaks[k - 1] = peaks[k];
            --count;
        }
    }
    return count;
}

// The body's sides may start at any of the four nominal sides, so all four rotations are tried
// against nominal[4..7]. Measured 90, 100, 90, 100 against nominal 100, 90, 100, 90 gives shift 1;
// shift 3 fits equally well, but the smallest wins.
int MatchAdjacencyShift(const double* adjacency, const double* nominal)
{
    int best = 0;
    double bestSum = 1e10;
    for (int t = 0; t < 4; ++t) {
        double sum = 0;
        for (int j = 0; j < 4; ++j) {
            const double e = adjacency[(t + j) % 4] - nominal[4 + j];
            sum += e * e;
        }
        if (sum < bestSum) {
            bestSum = sum;
            best = t;
        }
    }
    return best;
}

void FindSidePlanes(const RECON_SET& silhouettes, int kind, LIST& planes)
{
    if (kind != 1)
        return;
    const int n = std::min(silhouettes.nProj, silhouettes.contours.count);
    if (n < 1)
        return;
    std::vector<SILHOUETTE_LINE> lines(static_cast<size_t>(n));
    int failed = 0, fitted = 0;
    double sumA = 0, sumB = 0;
    for (int i = 0; i < n; ++i) {
        const RECON_CONTOUR& view = silhouettes.contours.data[i];
        SILHOUETTE_LINE& line = lines[static_cast<size_t>(i)];
        line.view = &view;
        const int count = view.points.count;
        // A view with at most one point counts neither as failed nor as fitted; its line is filled
        // in from its neighbours.
        if (count <= 1)
            continue;
        int s = 0, e = 0;
        cornerIndices(count, view.points.data, s, e);
        // Leaves out a tenth of the stretch at each end, away from the corners: 10 to 110 becomes
        // 20 to 100.
        const int t = (e - s) / 10;
        s += t;
        e -= t;
        DEVORU2 dir, point;
        if (e - s + 1 < 2 || !ReweightedLineFit(e - s + 1, view.points.data + s, dir, point)) {
            ++failed;
            continue;
        }
        // Gives all lines the same upward sense, without which blending neighbouring directions
        // could cancel them.
        if (dir.y < 0)
            dir = DEVORU2(-dir.x, -dir.y);
        line.dir = dir;
        line.point = point;
        line.valid = true;
        sumA += view.points.data[s].y;
        sumB += view.points.data[e].y;
        ++fitted;
    }
    // Gives up once a ninth of the views could not be fitted: with 800 views 88 failures pass and
    // 89 do not.
    if (failed * 9 >= n || fitted == 0)
        return;
    if (!FillFailedSilhouetteLines(lines))
        return;
    // The mean heights of the fitted stretches' ends.
    const double hA = sumA / fitted, hB = sumB / fitted;

    std::vector<double> slopes(static_cast<size_t>(n)), angles(static_cast<size_t>(n)), scores(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const SILHOUETTE_LINE& l = lines[static_cast<size_t>(i)];
        // A horizontal line has no finite slope; the infinite value makes SlopeScores give 0 to
        // the windows containing it.
        slopes[static_cast<size_t>(i)] = l.dir.y != 0 ? l.dir.x / l.dir.y : HUGE_VAL;
        angles[static_cast<size_t>(i)] = l.view->angle;
    }
    const int w = SlopeWindowHalfWidth(n);
    SlopeScores(n, slopes.data(), angles.data(), w, scores.data());
    std::vector<int> peaks(static_cast<size_t>(n));
    peaks.resize(static_cast<size_t>(ScorePeaks(n, scores.data(), w, peaks.data())));
    if (peaks.empty())
        return;
    SidePlanesFromEdges(lines, peaks, hA, hB, planes);
}

// Replaces the planes of the sides that carry the key by planes fitted to the view nearest to
// their normal. A side that cannot be refined keeps its plane, and the body is rebuilt only if at
// least one side changed.
void RefineSidePlanes(const RECON_SET& silhouettes, BODY& body, int key)
{
    const std::vector<BODY_SIDE*> sides = SidesOf(body);
    std::vector<PLANE> planes;
    for (const BODY_SIDE* s : sides)
        planes.push_back(s->plane);
    std::vector<PLANE> refined = planes;
    bool any = false;
    for (size_t k = 0; k < sides.size(); ++k) {
        const BODY_SIDE& side = *sides[k];
        if (side.key != key)
            continue;
        const int v = silhouettes.nearestDirection(side.plane.normal.x, side.plane.normal.y);
        if (v < 0)
            continue;
        const RECON_CONTOUR& view = silhouettes.contours.data[v];
        const int count = view.points.count;
        if (count < 2)
            continue;
        double zmin = 0, zmax = 0;
        SideHeights(side, zmin, zmax);
        const DEVORU2* p = view.points.data;
        // Cuts the view's points down to the heights the side covers. Trimming from both ends
        // relies on the points running from bottom to top.
        int j = count - 1;
        while (j > 0 && p[j].y > zmax)
            --j;
        int i = 0;
        while (i < j && p[i].y < zmin)
            ++i;
        const double span = (p[j].x - p[i].x) * (p[j].x - p[i].x) + (p[j].y - p[i].y) * (p[j].y - p[i].y);
        const DEVORU2& last = p[count - 1];
        const double whole = (last.x - p[0].x) * (last.x - p[0].x) + (last.y - p[0].y) * (last.y - p[0].y);
        // Both lengths are squared, so 0.01 means that the stretch must span more than a tenth of
        // the contour from end to end.
        if (!(span > 0.01 * whole))
            continue;
        if (RefineSidePlane(view, body, sides, planes, k, i, j, refined[k]))
            any = true;
    }
    if (!any)
        return;
    BODY fresh, spare;
    MakeCubeBody(fresh, kCubeHalfSize);
    // All sides are cut again, unchanged ones too, each with its old key, so later code still
    // recognises the pyramid sides. The keys are read before the swap, as the side pointers refer
    // to the old body.
    for (size_t k = 0; k < sides.size(); ++k)
        fresh.cutByPlane(refined[k], spare, sides[k]->key);
    body.swap(fresh);
}

// nominal holds eight angles in degrees: four between side normals and the axis, then four between
// neighbouring sides. On failure the body may already have been changed.
bool BuildPyramidModel(PYRAMID_INPUT& input)
{
    if (!input.nominal || !input.silhouettes || !input.holderPlane || !input.body)
        return false;
    const double* nominal = input.nominal;
    BODY& body = *input.body;
    LIST planes;
    FindSidePlanes(*input.silhouettes, 1, planes);
    MakeCubeBody(body, kCubeHalfSize);
    const int found = static_cast<int>(planes.listSize);
    if (found != 4) {
        TerminalTextOut << "nsides =" << found << "need 4" << endl;
        planes.deleteAll();
        return false;
    }
    // The cube's own sides get key 0 before the cuts, so that the planes cut with key 1 can be
    // told apart.
    for (LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr)
        s->key = 0;
    BODY spare;
    for (LIST_ITEM* p = planes.fPtr; p; p = p->nextPtr)
        body.cutByPlane(static_cast<SUPPORT_PLANE_ITEM*>(p)->plane, spare, 1);
    planes.deleteAll();
    if (input.sideMode == 2)
        RefineSidePlanes(*input.silhouettes, body, 1);

    // The four pyramid sides in body order and their adjacency angles.
    std::vector<DEVORU> normals;
    for (LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr)
        if (s->key != 0)
            normals.push_back(static_cast<BODY_SIDE*>(s)->plane.normal);
    // A plane that misses the body or whose side is cut away by others leaves fewer than four
    // sides.
    if (normals.size() != 4)
        return false;
    double adjacency[4];
    for (size_t k = 0; k < 4; ++k) {
        // The angle inside the body between side k and the one before it, with list neighbours
        // taken as neighbours on the pyramid: normals 80 degrees apart give 100. The clamp keeps
        // rounding from pushing acos out of its range.
        const double c = std::clamp(normals[k] | normals[(k + 3) % 4], -1.0, 1.0);
        adjacency[k] = 180 - std::acos(c) * 180 / kPi;
    }
    const int t = MatchAdjacencyShift(adjacency, nominal);

    // The axis u with n_(t+i) . u = cos(nominal[i]).
    MATRIX_N system(4, 3);
    double b[4];
    for (int i = 0; i < 4; ++i) {
        const DEVORU& n = normals[static_cast<size_t>((t + i) % 4)];
        system.rows[i][0] = n.x;
        system.rows[i][1] = n.y;
        system.rows[i][2] = n.z;
        b[i] = std::cos(nominal[i] * kPi / 180);
    }
    double x[3] = {0, 0, 0};
    if (!SolveLeastSquares(system, b, 4, x, 3))
        return false;
    DEVORU axis(x[0], x[1], x[2]);
    if (!std::isfinite(axis.x) || !std::isfinite(axis.y) || !std::isfinite(axis.z) || (axis | axis) == 0)
        return false;
    axis.setLength(-1.0);
    // Only the normal is replaced. The offset d stays, so the plane keeps its distance from the
    // origin.
    input.holderPlane->normal = axis;
    body.cutByPlane(*input.holderPlane, spare, 0);
    if (input.capFlag == 1)
        adjustTableCut(*input.silhouettes, body, 0);

    // Compares the mean angle between the side normals and the vertical with the nominal mean, as
    // a ratio of tangents. Dividing by 720 averages four angles and converts degrees in one go: a
    // sum of 160 gives 40 degrees in radians. Equal means give a ratio of 1.
    double measured = 0, expected = 0;
    for (int k = 0; k < 4; ++k) {
        measured += std::acos(std::clamp(normals[static_cast<size_t>(k)].z, -1.0, 1.0));
        expected += nominal[k];
    }
    input.ratio = std::tan(measured / 4) / std::tan(expected * kPi / 720);
    return true;
}

// Properties 0 to 2 are required pointers to the nominal angles, the contour list and the holder
// plane; 3 and 4 are optional and count as 0 when they cannot be read. Returns null on failure.
POLYHEDRON* FindPyramid(PROPERTY_SET& properties)
{
    void* nominal = nullptr;
    void* contours = nullptr;
    void* holder = nullptr;
    if (properties.getValue(0, PROPERTY_POINTER, &nominal) != 0 || !nominal ||
        properties.getValue(1, PROPERTY_POINTER, &contours) != 0 || !contours ||
        properties.getValue(2, PROPERTY_POINTER, &holder) != 0 || !holder)
        return nullptr;
    int sideMode = 0, capFlag = 0;
    if (properties.getValue(3, PROPERTY_INT, &sideMode) != 0)
        sideMode = 0;
    if (properties.getValue(4, PROPERTY_INT, &capFlag) != 0)
        capFlag = 0;
    PLANE* plane = static_cast<PLANE*>(holder);
    // The search works on a copy, so the caller's plane keeps its normal if anything fails.
    PLANE found = *plane;
    const SCAN_PROJECTION_SET source(static_cast<const LinkList*>(contours), found.d, found, 0, 0, 0);
    const RECON_SET silhouettes(source, found, 0);
    BODY body;
    PYRAMID_INPUT input;
    input.nominal = static_cast<const double*>(nominal);
    input.silhouettes = &silhouettes;
    input.sideMode = sideMode;
    input.capFlag = capFlag;
    input.holderPlane = &found;
    input.body = &body;
    if (!BuildPyramidModel(input))
        return nullptr;
    POLYHEDRON* pyramid = BodyToPolyhedron(body);
    if (!pyramid)
        return nullptr;
    // Results are stored only once the polyhedron exists: the ratio as property 5 and the new
    // normal in the caller's plane, whose offset is left alone.
    properties.setValue(5, PROPERTY_DOUBLE, &input.ratio);
    plane->normal = found.normal;
    return pyramid;
}
