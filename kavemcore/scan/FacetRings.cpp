/*
 * Turns lines fitted to contours seen from many angles into facet positions and facet planes,
 * treating the contours as a closed ring. One half builds per-item signals that rise where line
 * slopes stop following a single sinusoid, picks their peaks and matches these to m evenly spaced
 * places. The other half takes runs of items that see the same ridge, then alternates between
 * fitting planes through neighbouring ridges and solving for better ridge points. A final check
 * compares edges between neighbouring planes with contour points and marks planes by a negative
 * key, so it has to run before the marked items are removed.
 */
#include "scan/FacetRings.h"

#include "Geometry/numeric/DenseSolvers.h"
#include "Geometry/base/LinearSystems.h"
#include "Geometry/numeric/SpacePrimitives.h"
#include "Geometry/numeric/fits/Sinusoid.h"
#include "Geometry/numeric/fits/StationFits.h"
#include "Geometry/numeric/fits/TwoUnknowns.h"
#include "scan/ProfileZones.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace facetrings {

constexpr double kPi = 3.14159265358979323846;

// Maps any index onto 0..n-1, also a negative one, for which % alone gives a negative remainder:
// wrap(-1, 12) is 11. n must not be 0.
int wrap(int i, int n)
{
    const int r = i % n;
    return r < 0 ? r + n : r;
}

double angleOf(const ZONE_LINE& line) { return line.contour ? line.contour->angle : 0; }

// Circular distance of two item positions over n items.
double circular(double k, double p, int n)
{
    // The shorter way round is right only while both positions lie within one turn: with n = 12,
    // positions 1 and 11 are 10 apart directly and 2 apart across the seam.
    const double t = std::fabs(k - p);
    return t > n / 2 ? n - t : t;
}

// Scales the signal to mean 1; a zero sum leaves it.
void normalise(double* out, int n)
{
    double sum = 0;
    for (int i = 0; i < n; ++i)
        sum += out[i];
    // A non-finite sum also leaves the signal unscaled, so one infinite or NaN item does not
    // spread to all the others.
    if (sum == 0 || !std::isfinite(sum))
        return;
    for (int i = 0; i < n; ++i)
        out[i] = out[i] * n / sum;
}

// Presets both results to 0, so they are defined even if the fit writes nothing to them.
void fitCosSin(int m, const double* values, const double* angles, double& x, double& y)
{
    x = 0;
    y = 0;
    FitCosSin(m, values, angles, x, y);
}

std::vector<int> keysOf(const LIST& list)
{
    std::vector<int> keys;
    for (LIST_ITEM* it = list.fPtr; it; it = it->nextPtr)
        keys.push_back(it->key);
    return keys;
}

// Averages the keys as unit vectors at k * omega, so keys one period apart count as the same
// position and no seam arises. The result is an offset in items, from 0 up to one period 2 * pi /
// omega. With n = 12 and three periods, omega is pi / 2, and keys 1, 5 and 9 all point to pi / 2,
// giving 1. No keys give 0; omega must not be 0.
double phaseOf(const std::vector<int>& keys, double omega)
{
    double x = 0, y = 0;
    for (int k : keys) {
        x += std::cos(k * omega);
        y += std::sin(k * omega);
    }
    double phi = std::atan2(y, x);
    if (phi < 0)
        phi += 2 * kPi;
    return phi / omega;
}

// Strict on the left and not on the right, so of a flat top only its first item can qualify: in 1,
// 2, 2, 1 that is the first 2. A constant signal has no maximum.
bool isLocalMax(const double* v, int n, int i) { return v[i] > v[wrap(i - 1, n)] && v[i] >= v[wrap(i + 1, n)]; }

}  // namespace facetrings

namespace fr = facetrings;

// Sum of squared errors left by the best x * cos + y * sin through the m values. The slopes of
// lines lying on one common ridge or axis follow such a curve, so a large residual hints at a
// change within the window.
double sinusoidResidual(const double* values, int m, const double* angles)
{
    double x, y;
    fr::fitCosSin(m, values, angles, x, y);
    double sum = 0;
    for (int k = 0; k < m; ++k) {
        const double r = x * std::cos(angles[k]) + y * std::sin(angles[k]) - values[k];
        sum += r * r;
    }
    return sum;
}

// Replaces each item by the middle of its 2 * w + 1 neighbours, so a lone spike vanishes: 1, 9, 2
// gives 2 for w = 1. src and dst must be different arrays, because src is still read after dst has
// been partly written, at the seam even for the first items.
void cyclicMedian(const double* src, int n, double* dst, int w)
{
    std::vector<double> window(2 * w + 1);
    for (int i = 0; i < n; ++i) {
        for (int j = -w; j <= w; ++j)
            window[j + w] = src[fr::wrap(i + j, n)];
        std::stable_sort(window.begin(), window.end());
        dst[i] = window[w];
    }
}

// As with cyclicMedian, src and dst must not overlap.
void cyclicMean(const double* src, int n, double* dst, int w)
{
    for (int i = 0; i < n; ++i) {
        double sum = 0;
        for (int j = -w; j <= w; ++j)
            sum += src[fr::wrap(i + j, n)];
        dst[i] = sum / (2 * w + 1);
    }
}

// Writes one value per item: how badly a single sinusoid explains the slopes in the window centred
// there. An empty profile leaves out untouched.
void sinusoidResidualSignal(const ZONE_PROFILE& profile, double* out, int w)
{
    const int n = profile.count();
    if (n <= 0)
        return;
    // The default half width grows with the ring: 720 items give 3, so a window of 7, and small
    // rings get 1.
    if (w < 1)
        w = std::max(1, n / 190);
    std::vector<double> s(n), t(n), theta(n);
    for (int i = 0; i < n; ++i) {
        const ZONE_LINE& l = profile.itemLine(i);
        s[i] = l.dx / l.dy;
        theta[i] = fr::angleOf(l);
    }
    // The median goes first so that an outlier is dropped before the mean could smear it over its
    // neighbours. The smoothed slopes end up in s again, with t as the separate buffer both
    // filters need.
    cyclicMedian(s.data(), n, t.data(), 1);
    cyclicMean(t.data(), n, s.data(), 1);
    std::vector<double> v(2 * w + 1), a(2 * w + 1);
    for (int k = 0; k < n; ++k) {
        for (int j = -w; j <= w; ++j) {
            v[j + w] = s[fr::wrap(k + j, n)];
            a[j + w] = theta[fr::wrap(k + j, n)];
        }
        out[k] = sinusoidResidual(v.data(), 2 * w + 1, a.data());
    }
    fr::normalise(out, n);
}

// Compares the sinusoid fitted to the a items from k onwards with the one fitted to the a items
// before k; the squared distance of their coefficients peaks where the slopes change from one
// curve to another. At least 2 * a items are required so that the two windows share none. On
// false, out is not written.
bool centreShiftSignal(const ZONE_LINE_SET& lineSet, int a, double* out)
{
    const int n = lineSet.count();
    if (a < 3 || n < 2 * a)
        return false;
    std::vector<double> v(n), theta(n), X(n), Y(n), wv(a), wa(a);
    for (int i = 0; i < n; ++i) {
        const ZONE_LINE& l = lineSet.itemLine(i);
        v[i] = l.dx / l.dy;
        theta[i] = fr::angleOf(l);
    }
    for (int j = 0; j < n; ++j) {
        for (int k = 0; k < a; ++k) {
            wv[k] = v[fr::wrap(j + k, n)];
            wa[k] = theta[fr::wrap(j + k, n)];
        }
        fr::fitCosSin(a, wv.data(), wa.data(), X[j], Y[j]);
    }
    for (int k = 0; k < n; ++k) {
        // Fit j covers items j to j + a - 1, so the fit starting at k - a ends directly before k.
        // For k = 10 and a = 4 these are items 10 to 13 against 6 to 9.
        const int p = fr::wrap(k - a, n);
        out[k] = (X[k] - X[p]) * (X[k] - X[p]) + (Y[k] - Y[p]) * (Y[k] - Y[p]);
    }
    fr::normalise(out, n);
    return true;
}

// Greedy selection: the highest candidate is accepted first and shuts out lower ones close to it.
// The previous content of peaks is deleted, and the new items are in ascending key order.
void pickCyclicPeaks(LIST& peaks, double threshold, const double* values, int n, int minSep)
{
    peaks.deleteAll();
    std::vector<int> candidates;
    for (int i = 0; i < n; ++i)
        if (values[i] >= threshold && fr::isLocalMax(values, n, i))
            candidates.push_back(i);
    // Being stable, the sort lets the lower index win between equal values.
    std::stable_sort(candidates.begin(), candidates.end(), [values](int p, int q) { return values[p] > values[q]; });
    // Without a given separation, a ring of 720 items uses 3 * 2 + 1 = 7.
    const int limit = minSep > 0 ? minSep : (n / 190) * 2 + 1;
    std::vector<int> accepted;
    for (int c : candidates) {
        bool apart = true;
        for (int p : accepted) {
            int b = std::abs(c - p);
            if (b > n / 2)
                b = n - b;
            // The limit itself is still too close: with 7, two accepted peaks are at least 8 items
            // apart, measured across the seam as well.
            if (b <= limit) {
                apart = false;
                break;
            }
        }
        if (apart)
            accepted.push_back(c);
    }
    std::sort(accepted.begin(), accepted.end());
    for (int c : accepted)
        peaks.addLast(new PEAK_ITEM(c, values[c]));
}

// Gives a height typical of the strong peaks by averaging the second and third highest local
// maxima, so that a single outstanding one has no influence: 9, 4 and 2 give 3. Missing peaks
// count as 0, so 8 and 4 alone give 2.
double peakLevel(const double* values, int n)
{
    double top[3] = {0, 0, 0};
    for (int i = 0; i < n; ++i) {
        if (!fr::isLocalMax(values, n, i))
            continue;
        const double v = values[i];
        if (v > top[0]) {
            top[2] = top[1];
            top[1] = top[0];
            top[0] = v;
        } else if (v > top[1]) {
            top[2] = top[1];
            top[1] = v;
        } else if (v > top[2]) {
            top[2] = v;
        }
    }
    return (top[1] + top[2]) / 2;
}

double patternPhase(const LIST& peaks, double omega) { return fr::phaseOf(fr::keysOf(peaks), omega); }

// Estimates the phase twice, the second time without the fifth of the peaks that fits the first
// estimate worst. Invalid counts or an empty list give 0, which is also a possible phase.
double robustPatternPhase(int m, const LIST& peaks, int n)
{
    if (m <= 0 || n <= 0 || peaks.listSize == 0)
        return 0;
    const double omega = 2 * fr::kPi * m / n;
    std::vector<int> keys = fr::keysOf(peaks);
    double phi = fr::phaseOf(keys, omega);
    if (keys.size() > 4) {
        // The cosine is 1 for a key exactly on the pattern and -1 for one halfway between two
        // places, so ascending order puts the worst keys at the front.
        std::stable_sort(keys.begin(), keys.end(), [phi, omega](int p, int q) {
            return std::cos((p - phi) * omega) < std::cos((q - phi) * omega);
        });
        // Integer division drops one key out of 5 to 9 and two out of 10 to 14.
        keys.erase(keys.begin(), keys.begin() + static_cast<long>(keys.size() / 5));
        phi = fr::phaseOf(keys, omega);
    }
    return phi;
}

// Keeps at most m peaks, at most one for each place of the even pattern, and deletes the rest.
// With m below 2 or fewer than three peaks the list stays as it is.
void thinToPattern(int m, LIST& peaks, int n)
{
    if (m < 2 || peaks.listSize < 3)
        return;
    const double c = static_cast<double>(n) / m;
    const double phi = robustPatternPhase(m, peaks, n);
    std::vector<double> positions(m);
    for (int i = 0; i < m; ++i)
        positions[i] = i * c + phi;
    LIST result;
    while (static_cast<int>(result.listSize) < m && peaks.listSize > 0 && !positions.empty()) {
        // Each round takes the closest pair among all free places and remaining peaks, so a good
        // match is not lost to a place that merely came earlier in the order.
        double best = n;
        size_t bestPos = 0;
        LIST_ITEM* bestPeak = nullptr;
        for (size_t p = 0; p < positions.size(); ++p)
            for (LIST_ITEM* it = peaks.fPtr; it; it = it->nextPtr) {
                const double d = fr::circular(it->key, positions[p], n);
                if (d < best) {
                    best = d;
                    bestPos = p;
                    bestPeak = it;
                }
            }
        // Slightly over half the pitch still counts as a match. For 8 places on 720 items the
        // pitch is 90 and the reach 45.9. Since the closest pair is already too far, no later one
        // could fit.
        if (!bestPeak || best > 0.51 * c)
            break;
        peaks.cPtr = bestPeak;
        peaks.moveCurrentToEnd(result);
        positions.erase(positions.begin() + static_cast<long>(bestPos));
    }
    // The list now holds only unmatched peaks; they go before the chosen ones are moved back, then
    // sorted because they were picked by closeness.
    peaks.deleteAll();
    result.moveAllToEnd(peaks);
    peaks.sortByKey();
}

// Fills the pattern anew from candidates, using the old peaks only for its phase. Chosen items are
// moved out of candidates, so none can serve two places, and places without a strong enough
// candidate stay empty.
void rebuildPattern(int m, LIST& peaks, LIST& candidates, const double* values, int n, double ratio)
{
    if (m <= 0 || n == 0)
        return;
    // Must precede deleteAll, since the phase comes from the peaks about to be deleted.
    const double phi = robustPatternPhase(m, peaks, n);
    const double f = static_cast<double>(n) / m;
    peaks.deleteAll();
    for (int i = 0; i < m; ++i) {
        const double r = i * f + phi;
        LIST_ITEM* best = nullptr;
        double bestWeight = 0;
        for (LIST_ITEM* it = candidates.fPtr; it; it = it->nextPtr) {
            const double t = fr::circular(it->key, r, n);
            if (2 * t > f)
                continue;
            // A bell curve favours candidates near the place: the value keeps its full weight at
            // distance 0, about 0.61 of it at a sixth of the pitch and about 0.01 at half the
            // pitch.
            const double weight = values[fr::wrap(it->key, n)] * std::exp(-18 * t * t / (f * f));
            if (!best || weight > bestWeight) {
                best = it;
                bestWeight = weight;
            }
        }
        // The limit applies to the weighted value, so a high candidate far off its place can fail
        // where a lower one on it passes.
        if (best && bestWeight > ratio) {
            candidates.cPtr = best;
            candidates.moveCurrentToEnd(peaks);
        }
    }
    peaks.sortByKey();
}

// ---------------------------------------------------------------------------
// Facet planes between two levels.

namespace facetrings {

// Both ends belong to the run. One that crosses the seam has last below first: 98 to 3 on 100
// items is 3 - 98 + 1 + 100 = 6.
int runSize(const FACET_RIDGE& r, int n)
{
    const int s = r.last - r.first + 1;
    return r.first < r.last ? s : s + n;
}

// The list is open but stands for a ring, so the last ridge is followed by the first.
FACET_RIDGE* nextRidge(const LIST& ring, LIST_ITEM* it)
{
    return static_cast<FACET_RIDGE*>(it->nextPtr ? it->nextPtr : ring.fPtr);
}

FACET_RIDGE* prevRidge(const LIST& ring, LIST_ITEM* it)
{
    return static_cast<FACET_RIDGE*>(it->prevPtr ? it->prevPtr : ring.lPtr);
}

// The least-squares point of one height's lines over a ridge's run.
DEVORU2 runPoint(const LEVEL_LINES* lines, int n, const FACET_RIDGE& r, bool upper)
{
    std::vector<DEVORU> eq;
    const int size = runSize(r, n);
    for (int k = 0; k < size; ++k) {
        const LEVEL_LINES& l = lines[wrap(r.first + k, n)];
        if (!l.present)
            continue;
        const double* c = upper ? l.b : l.a;
        eq.emplace_back(c[0], c[1], c[2]);
    }
    return SolveTwoUnknownsL2(eq.data(), static_cast<int>(eq.size())).point;
}

// The edge test of a plane's horizontal direction u against item i's line.
double sideAt(const LEVEL_LINES* lines, int n, int i, double ux, double uy)
{
    // A cross product, positive while the item's line normal has not yet reached u in the turning
    // sense of rising angle, and negative once past it. It is 0 where the facet is seen exactly
    // edge-on, which is where one run should end and the next begin.
    const LEVEL_LINES& l = lines[wrap(i, n)];
    return ux * l.a[1] - uy * l.a[0];
}

}  // namespace facetrings

// One Newton-like step: moves all ridge points at both levels to the least-squares fit of their
// lines, under the condition that neighbouring ridges span a flat facet. The 5 * h unknowns are
// ax, ay, bx and by, each as a block of h, then one multiplier per facet. matrix needs 5 * h rows
// of that length and buffer 10 * h values. On false the points may already have been replaced by
// the plane intersections.
bool solveRidgePoints(const LEVEL_LINES* lines, int n, double a, double b, LIST& ridges, double* const* matrix,
                      double* buffer)
{
    const int h = static_cast<int>(ridges.listSize);
    const int size = 5 * h;
    const PLANE levelA(DEVORU(0, 0, 1), -a), levelB(DEVORU(0, 0, 1), -b);
    std::vector<FACET_RIDGE*> ring;
    for (LIST_ITEM* it = ridges.fPtr; it; it = it->nextPtr)
        ring.push_back(static_cast<FACET_RIDGE*>(it));
    // Points from the current planes first, then the rows from those.
    std::vector<DEVORU2> pa(h), pb(h);
    // Plane k joins ridges k and k + 1, so ridge k is where planes k - 1 and k meet. Points taken
    // from there make each facet exactly flat, which lets the linearised flatness conditions below
    // have a right side of 0. Where the planes do not meet in a point, the old one stays.
    for (int k = 0; k < h; ++k) {
        const FACET_RIDGE& t = *ring[k];
        const FACET_RIDGE& o = *ring[fr::wrap(k - 1, h)];
        const PLANE own(DEVORU(t.nx, t.ny, t.nz), t.d), before(DEVORU(o.nx, o.ny, o.nz), o.d);
        const POINT_RESULT qa = PlanesIntersectionPoint(own, before, levelA);
        const POINT_RESULT qb = PlanesIntersectionPoint(own, before, levelB);
        pa[k] = qa.valid ? DEVORU2(qa.point.x, qa.point.y) : DEVORU2(t.ax, t.ay);
        pb[k] = qb.valid ? DEVORU2(qb.point.x, qb.point.y) : DEVORU2(t.bx, t.by);
    }
    for (int k = 0; k < h; ++k) {
        ring[k]->ax = pa[k].x;
        ring[k]->ay = pa[k].y;
        ring[k]->bx = pb[k].x;
        ring[k]->by = pb[k].y;
    }
    double* rhs = buffer;
    double* x = buffer + size;
    for (int i = 0; i < size; ++i) {
        std::fill(matrix[i], matrix[i] + size, 0.0);
        rhs[i] = 0;
    }
    // Facet k is flat when its edges at the two levels are parallel: (t.ax - u.ax) * (t.by - u.by)
    // - (t.ay - u.ay) * (t.bx - u.bx) = 0. The rows from 4 * h on hold the derivatives of this;
    // ridge k appears in the condition of its own facet and of the one before. Only entries on or
    // below the diagonal are filled.
    for (int k = 0; k < h; ++k) {
        const FACET_RIDGE& t = *ring[k];
        const FACET_RIDGE& o = *ring[fr::wrap(k - 1, h)];
        const FACET_RIDGE& u = *ring[fr::wrap(k + 1, h)];
        double* before = matrix[4 * h + fr::wrap(k - 1, h)];
        before[k] = t.by - o.by;
        before[h + k] = o.bx - t.bx;
        before[2 * h + k] = o.ay - t.ay;
        before[3 * h + k] = t.ax - o.ax;
        double* own = matrix[4 * h + k];
        own[k] = t.by - u.by;
        own[h + k] = u.bx - t.bx;
        own[2 * h + k] = u.ay - t.ay;
        own[3 * h + k] = t.ax - u.ax;
        const int run = fr::runSize(t, n);
        for (int j = 0; j < run; ++j) {
            const LEVEL_LINES& l = lines[fr::wrap(t.first + j, n)];
            if (!l.present)
                continue;
            // Normal equations of a[0] * x + a[1] * y + a[2] = 0 summed over the run, and likewise
            // for b. Ridges share no terms here; only the flatness rows couple them.
            matrix[k][k] += l.a[0] * l.a[0];
            matrix[h + k][h + k] += l.a[1] * l.a[1];
            matrix[h + k][k] += l.a[0] * l.a[1];
            matrix[2 * h + k][2 * h + k] += l.b[0] * l.b[0];
            matrix[3 * h + k][3 * h + k] += l.b[1] * l.b[1];
            matrix[3 * h + k][2 * h + k] += l.b[0] * l.b[1];
            rhs[k] -= l.a[0] * l.a[2];
            rhs[h + k] -= l.a[1] * l.a[2];
            rhs[2 * h + k] -= l.b[0] * l.b[2];
            rhs[3 * h + k] -= l.b[1] * l.b[2];
        }
    }
    const LDLT solver(static_cast<unsigned>(size), matrix);
    if (!solver.valid() || !solver.solve(rhs, x))
        return false;
    // Checked for all ridges before the first is written, so a bad solution is not stored in part.
    for (int k = 0; k < h; ++k) {
        if (!std::isfinite(x[k]) || !std::isfinite(x[h + k]) || !std::isfinite(x[2 * h + k]) ||
            !std::isfinite(x[3 * h + k]))
            return false;
    }
    for (int k = 0; k < h; ++k) {
        ring[k]->ax = x[k];
        ring[k]->ay = x[h + k];
        ring[k]->bx = x[2 * h + k];
        ring[k]->by = x[3 * h + k];
    }
    return true;
}

// Repeats three steps: planes through neighbouring ridges, run ends moved to match those planes,
// new ridge points. It succeeds when no end moved and the points lie within 0.0001 of their
// planes, but also after 30 solves without reaching that. Ridges can be deleted on the way, even
// when false is returned. The final planes have their normals pointing away from the middle.
bool refineFacetRidges(const LEVEL_LINES* lines, int n, double a, double b, LIST& ridges, int* solveCount)
{
    if (solveCount)
        *solveCount = 0;
    if (n < 99 || ridges.listSize < 3)
        return false;
    for (LIST_ITEM* it = ridges.fPtr; it; it = it->nextPtr) {
        FACET_RIDGE& r = *static_cast<FACET_RIDGE*>(it);
        const DEVORU2 pa = fr::runPoint(lines, n, r, false), pb = fr::runPoint(lines, n, r, true);
        r.ax = pa.x;
        r.ay = pa.y;
        r.bx = pb.x;
        r.by = pb.y;
    }
    std::vector<double> matrix, buffer;
    std::vector<double*> rows;
    for (int solves = 0;;) {
        double maxDev = 0;
        bool changed = false, degenerate = false;
        for (LIST_ITEM* it = ridges.fPtr; it; it = it->nextPtr) {
            FACET_RIDGE& c = *static_cast<FACET_RIDGE*>(it);
            FACET_RIDGE& nx = *fr::nextRidge(ridges, it);
            const DEVORU pts[4] = {DEVORU(c.ax, c.ay, a), DEVORU(c.bx, c.by, b), DEVORU(nx.ax, nx.ay, a),
                                   DEVORU(nx.bx, nx.by, b)};
            PLANE plane(DEVORU(0, 0, 0), 0);
            // A failed fit becomes the zero plane: its deviations and edge tests are all 0, so it
            // moves no run end.
            if (!LeastSquaresPlane(plane, pts, 4))
                plane = PLANE(DEVORU(0, 0, 0), 0);
            c.nx = plane.normal.x;
            c.ny = plane.normal.y;
            c.nz = plane.normal.z;
            c.d = plane.d;
            for (const DEVORU& p : pts)
                maxDev = std::max(maxDev, std::fabs(c.nx * p.x + c.ny * p.y + c.nz * p.z + c.d));
            double ux = c.nx, uy = c.ny;
            const double len = std::hypot(ux, uy);
            if (len > 0) {
                ux /= len;
                uy /= len;
            }
            const LEVEL_LINES& atLast = lines[fr::wrap(c.last, n)];
            // A fitted normal may point either way. Turning it towards the line at the run's last
            // item gives the sign of sideAt a fixed meaning for both tests below.
            if (ux * atLast.a[0] + uy * atLast.a[1] < 0) {
                ux = -ux;
                uy = -uy;
            }
            // The last item already looks past the facet, so it belongs to the next ridge. With
            // runs 10 to 20 and 21 to 30, one step gives 10 to 19 and 20 to 30; the runs keep
            // touching without overlap.
            if (fr::sideAt(lines, n, c.last, ux, uy) < 0) {
                while (fr::sideAt(lines, n, c.last, ux, uy) < 0) {
                    if (fr::runSize(c, n) < 3) {
                        degenerate = true;
                        break;
                    }
                    nx.first = c.last;
                    c.last = fr::wrap(c.last - 1, n);
                }
                changed = true;
            } else if (-fr::sideAt(lines, n, nx.first, ux, uy) < 0) {
                while (-fr::sideAt(lines, n, nx.first, ux, uy) < 0) {
                    if (fr::runSize(nx, n) < 3) {
                        degenerate = true;
                        break;
                    }
                    c.last = nx.first;
                    nx.first = fr::wrap(nx.first + 1, n);
                }
                changed = true;
            }
        }
        // Runs below three items are dissolved. Their two items go one to each neighbour: a run 10
        // to 11 makes the previous one end at 10 and the next one start at 11.
        if (degenerate) {
            for (LIST_ITEM* it = ridges.fPtr; it;) {
                LIST_ITEM* following = it->nextPtr;
                FACET_RIDGE& r = *static_cast<FACET_RIDGE*>(it);
                if (fr::runSize(r, n) < 3 && ridges.listSize > 1) {
                    fr::prevRidge(ridges, it)->last = r.first;
                    fr::nextRidge(ridges, it)->first = r.last;
                    ridges.deleteItem(it);
                }
                it = following;
            }
            if (ridges.listSize < 3)
                return false;
        }
        if (!changed && maxDev < 0.0001)
            break;
        if (solves == 30)
            break;
        // Sized anew in each round, because ridges may have been deleted since the last solve.
        const int h = static_cast<int>(ridges.listSize), size = 5 * h;
        matrix.assign(static_cast<size_t>(size) * size, 0.0);
        buffer.assign(10 * static_cast<size_t>(h), 0.0);
        rows.resize(size);
        for (int i = 0; i < size; ++i)
            rows[i] = matrix.data() + static_cast<size_t>(i) * size;
        if (!solveRidgePoints(lines, n, a, b, ridges, rows.data(), buffer.data()))
            return false;
        ++solves;
        if (solveCount)
            *solveCount = solves;
    }
    double cx = 0, cy = 0;
    for (LIST_ITEM* it = ridges.fPtr; it; it = it->nextPtr) {
        const FACET_RIDGE& r = *static_cast<FACET_RIDGE*>(it);
        cx += r.ax + r.bx;
        cy += r.ay + r.by;
    }
    cx /= 2.0 * ridges.listSize;
    cy /= 2.0 * ridges.listSize;
    const double cz = (a + b) / 2;
    for (LIST_ITEM* it = ridges.fPtr; it; it = it->nextPtr) {
        FACET_RIDGE& r = *static_cast<FACET_RIDGE*>(it);
        // The mean of all ridge points serves as an inside point; a plane that gives it a positive
        // value is negated as a whole, which keeps the same plane but reverses its normal.
        if (r.nx * cx + r.ny * cy + r.nz * cz + r.d > 0) {
            r.nx = -r.nx;
            r.ny = -r.ny;
            r.nz = -r.nz;
            r.d = -r.d;
        }
    }
    return true;
}

// Rewrites each contour line as a line in the horizontal plane at height a and at height b, then
// runs the refinement on these.
bool fitFacetRidges(const ZONE_LINE_SET& lineSet, double a, double b, LIST& ridges)
{
    const int n = lineSet.count();
    if (!lineSet.isValid() || n <= 98 || ridges.listSize < 3)
        return false;
    LEVEL_LINES_ARRAY lines(n);
    for (int i = 0; i < n; ++i) {
        const ZONE_LINE& z = lineSet.itemLine(i);
        LEVEL_LINES& l = lines.data[i];
        const double theta = fr::angleOf(z), s = std::sin(theta), c = std::cos(theta);
        l.present = z.valid;
        if (!z.valid) {
            // An invalid line is left out of the fits by present, but its direction is still
            // needed for the edge tests at run ends.
            l.a[0] = l.b[0] = s;
            l.a[1] = l.b[1] = c;
            l.a[2] = l.b[2] = 0;
            continue;
        }
        // At height a the contour line has the coordinate x + (a - y) * dx / dy, which equals X *
        // s + Y * c. Multiplying by dy avoids the division. For x = 2, y = 0, dx = 1, dy = 2 and a
        // = 4 the constant is -4 - 4 = -8, so 2 * u - 8 = 0 and u = 4.
        const double c0 = z.y * z.dx - z.dy * z.x;
        l.a[0] = l.b[0] = z.dy * s;
        l.a[1] = l.b[1] = z.dy * c;
        l.a[2] = c0 - a * z.dx;
        l.b[2] = c0 - b * z.dx;
    }
    return refineFacetRidges(lines.data, n, a, b, ridges);
}

// Works on its own ring of ridges, so runs stays unchanged. Planes are appended to what the list
// already holds, only on success, and may be fewer than the runs, because ridges can be dissolved.
bool facetPlanesBetweenLevels(const ZONE_LINE_SET& lineSet, double a, double b, const LIST& runs, LIST& planes)
{
    const int n = lineSet.count();
    if (n <= 0)
        return false;
    LIST ring;
    for (LIST_ITEM* it = runs.fPtr; it; it = it->nextPtr) {
        const RANGE_VERTEX& run = *static_cast<const RANGE_VERTEX*>(it);
        auto* r = new FACET_RIDGE;
        r->first = fr::wrap(run.first, n);
        r->last = fr::wrap(run.last, n);
        ring.addLast(r);
    }
    if (!fitFacetRidges(lineSet, a, b, ring))
        return false;
    for (LIST_ITEM* it = ring.fPtr; it; it = it->nextPtr) {
        const FACET_RIDGE& r = *static_cast<FACET_RIDGE*>(it);
        planes.addLast(new PLANE_ITEM(r.nx, r.ny, r.nz, r.d));
    }
    return true;
}

// ---------------------------------------------------------------------------
// Edge check.

bool intersectPlanesAtLevel(const PLANE_ITEM& p, const PLANE_ITEM& q, double z, DEVORU2& point)
{
    // Fixing z leaves two equations in x and y. Planes whose horizontal traces are parallel have
    // no single solution, and point then keeps its old value.
    LINEAR_SYSTEM2 system{{{p.a, p.b, -(p.c * z + p.d)}, {q.a, q.b, -(q.c * z + q.d)}}};
    double x, y;
    if (!system.solve(x, y) || !std::isfinite(x) || !std::isfinite(y))
        return false;
    point = DEVORU2(x, y);
    return true;
}

// Uses key first as the index of the contour facing the plane and then as the mark, -1. A plane
// that is alone is marked at once, as it has no neighbour to form an edge with. If a level is
// missing, the keys keep their contour indexes.
void markEdgesOutsideSilhouettes(const ZONE_PROFILE& profile, LIST& listA, LIST& listB, double tol)
{
    const RECON_SET* rs = profile.reconSet();
    std::vector<PLANE_ITEM*> refs;
    for (LIST* list : {&listA, &listB})
        for (LIST_ITEM* it = list->fPtr; it; it = it->nextPtr) {
            auto* p = static_cast<PLANE_ITEM*>(it);
            p->key = rs ? rs->nearestDirection(p->a, p->b) : -1;
            refs.push_back(p);
        }
    if (refs.size() == 1)
        refs[0]->key = -1;
    if (refs.size() <= 1 || !profile.lowerLevel() || !profile.upperLevel())
        return;
    // Order by contour index makes list neighbours the neighbours around the body, across both
    // lists.
    std::stable_sort(refs.begin(), refs.end(),
                     [](const PLANE_ITEM* p, const PLANE_ITEM* q) { return p->key < q->key; });
    const double z1 = profile.lowerLevel()->value(0), z2 = profile.upperLevel()->value(0);
    const int count = static_cast<int>(refs.size());
    for (int i = 0; i < count; ++i) {
        PLANE_ITEM& c = *refs[i];
        const int d = c.key;
        // Without a contour set all keys are -1, so this also keeps rs from being used when null.
        if (d < 0 || d >= profile.nProj)
            continue;
        const ZONE_PROFILE_ITEM& item = profile.items.data[d];
        const RECON_CONTOUR& contour = rs->contours.data[d];
        const double s = contour.sine, co = contour.cosine;
        // Picks the neighbour on the side towards which the contour's direction is turned from the
        // plane's normal, as that is the edge seen in this contour.
        const PLANE_ITEM& h = *refs[s * c.b >= co * c.a ? fr::wrap(i + 1, count) : fr::wrap(i - 1, count)];
        DEVORU2 p1, p2;
        if (!intersectPlanesAtLevel(c, h, z1, p1) || !intersectPlanesAtLevel(c, h, z2, p2))
            continue;
        const double o = p1.x * s + p1.y * co, m = p2.x * s + p2.y * co;
        double tx = m - o, ty = z2 - z1;
        const double len = std::hypot(tx, ty);
        if (len > 0) {
            tx /= len;
            ty /= len;
        }
        double sum = 0, weights = 0;
        const RECON_CONTOUR* zc = item.contour ? item.contour : &contour;
        for (int j = 0; j < item.count; ++j) {
            const int k = item.first + j;
            if (k < 0 || k >= zc->points.count)
                break;
            const double w = k < zc->weights.count ? zc->weights.data[k] : 1;
            const DEVORU2& pt = zc->points.data[k];
            // Signed distance from the projected edge, positive towards larger x when z2 is above
            // z1. For an upright edge at 5, a point at x = 5.2 gives 0.2.
            sum += w * ((pt.x - o) * ty - (pt.y - z1) * tx);
            weights += w;
        }
        // Without points the sum stays 0, so a tolerance of 0 or more keeps the plane.
        if (weights > 0)
            sum /= weights;
        if (sum > tol)
            c.key = -1;
    }
}

void removeMarkedItems(LIST& list)
{
    for (LIST_ITEM* it = list.fPtr; it;) {
        // Fetched first, since the item may be gone after deleteItem.
        LIST_ITEM* following = it->nextPtr;
        if (it->key < 0)
            list.deleteItem(it);
        it = following;
    }
}
