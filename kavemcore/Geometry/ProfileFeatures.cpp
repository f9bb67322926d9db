/*
 * Turns silhouettes into height zones, finds minima of width over the view angle, and locates
 * facet edges inside the zones. Zones come from averaged extreme points and set the bands in which
 * the half silhouettes are measured. For edges, DetectZoneEdges runs FindZoneEdges per zone, which
 * calls FindFacetEdges: it fits a cosine and sine to the band widths of sliding windows and
 * reports where neighbouring fits jump apart. Band widths are memoised by half index alone, so a
 * memo must serve one band only. Indices over the halves are cyclic.
 */
#include "Geometry/ProfileFeatures.h"

#include "Geometry/base/EdgeLists.h"
#include "Geometry/base/PolygonMeasures.h"
#include "Geometry/numeric/fits/Sinusoid.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <numbers>

namespace {

// Slopes of the widths are compared per 1.5 degrees.
const double BEND_SCALE = 200.0 / (3.0 * std::numbers::pi);

// The remainder takes the sign of i in C++, so cyclic(-1, 10) gets -1 from the division and
// returns 9. n must not be 0.
int cyclic(int i, int n)
{
    const int r = i % n;
    return r < 0 ? r + n : r;
}

// --- Zones ---

void addZone(ZONE_ARRAY& zones, double lo, double hi, int kind)
{
    SERIES_ZONE* z = zones.addNew();
    *z = SERIES_ZONE{};
    z->lo = lo;
    z->hi = hi;
    z->kind = kind;
}

// --- Valleys ---

class PEAK : public LIST_ITEM {
public:
    double strength = 0;
};

// Orders weakest first; FindWidthValleys relies on this when it takes the weak peaks off the front
// of the list.
class BY_STRENGTH final : public ITEM_ORDER {
public:
    bool inOrder(const LIST_ITEM* a, const LIST_ITEM* b) const override
    {
        return !(static_cast<const PEAK*>(a)->strength > static_cast<const PEAK*>(b)->strength);
    }
};

class BY_ANGLE final : public ITEM_ORDER {
public:
    bool inOrder(const LIST_ITEM* a, const LIST_ITEM* b) const override
    {
        return !(static_cast<const VIEW_FEATURE*>(a)->angle > static_cast<const VIEW_FEATURE*>(b)->angle);
    }
};

// A new greatest value replaces the greatest, else a new least the least;
// ties keep the first.
void track(double v, int i, double& most, int& mostAt, double& least, int& leastAt)
{
    // One comparison chain is enough because callers start both extremes from the same first
    // point, so a value cannot pass both.
    if (v > most) {
        most = v;
        mostAt = i;
    } else if (v < least) {
        least = v;
        leastAt = i;
    }
}

// The first point of greatest p | dir.
int firstGreatest(const DEVORU2* points, int n, const DEVORU2& dir)
{
    int best = 0;
    for (int i = 1; i < n; ++i)
        if ((points[i] | dir) > (points[best] | dir))
            best = i;
    return best;
}

}  // namespace

// ---------------------------------------------------------------------------
// Zones

SILHOUETTE_EXTREMES SilhouetteExtremes(const DEVORU2* points, int n)
{
    // The indices start at 0, which is right for the first point that seeds all the extremes
    // below.
    SILHOUETTE_EXTREMES e{};
    if (n < 1)
        return e;
    const DEVORU2& p0 = points[0];
    e.lowY = e.highY = p0.y;
    e.maxMinus = e.minMinus = p0.x - 0.28 * p0.y;
    e.maxPlus = e.minPlus = p0.x + 0.28 * p0.y;
    for (int i = 1; i < n; ++i) {
        const DEVORU2& p = points[i];
        track(p.y, i, e.highY, e.highYAt, e.lowY, e.lowYAt);
        track(p.x - 0.28 * p.y, i, e.maxMinus, e.maxMinusAt, e.minMinus, e.minMinusAt);
        track(p.x + 0.28 * p.y, i, e.maxPlus, e.maxPlusAt, e.minPlus, e.minPlusAt);
    }
    return e;
}

void BuildZones(const double heights[6], ZONE_ARRAY& zonesLeft, ZONE_ARRAY& zonesRight, RANGE_ARRAY& range)
{
    zonesLeft.setCount(0);
    zonesRight.setCount(0);
    range.setCount(0);
    double h[6];
    std::copy(heights, heights + 6, h);
    // The thresholds below use this full height, taken before the top is lowered. For heights 0,
    // 20, 60, 30, 70, 100 the top becomes 95, the left zones are 0-30, 30-70 and 70-95, and the
    // right ones 0-20, 20-60 and 60-95.
    const double H = h[5] - h[0];
    if (!(H > 0))
        return;
    h[5] -= 0.05 * H;
    // Inner heights above the lowered top are pulled down to it, so no zone reaches beyond the
    // range stored at the end.
    for (int i = 1; i <= 4; ++i)
        if (h[i] > h[5])
            h[i] = h[5];
    const double e = 0.1 * H;
    const double g = 0.05 * H;
    // The outer zones need more than 10 % of the height and the middle one more than 5 %. Heights
    // out of order give a negative difference and therefore no zone, so the lists may have gaps or
    // stay empty.
    if (h[3] - h[0] > e)
        addZone(zonesLeft, h[0], h[3], ZONE_LOWER);
    if (h[4] - h[3] > g)
        addZone(zonesLeft, h[3], h[4], ZONE_MIDDLE);
    if (h[5] - h[4] > e)
        addZone(zonesLeft, h[4], h[5], ZONE_UPPER);
    if (h[1] - h[0] > e)
        addZone(zonesRight, h[0], h[1], ZONE_LOWER);
    if (h[2] - h[1] > g)
        addZone(zonesRight, h[1], h[2], ZONE_MIDDLE);
    if (h[5] - h[2] > e)
        addZone(zonesRight, h[2], h[5], ZONE_UPPER);
    *range.addNew() = HEIGHT_RANGE{h[0], h[5]};
}

void SilhouetteHeights(const DEVORU2* points, int n, double heights[6])
{
    if (n < 1) {
        std::fill(heights, heights + 6, 0.0);
        return;
    }
    const SILHOUETTE_EXTREMES e = SilhouetteExtremes(points, n);
    heights[0] = e.lowY;
    heights[1] = points[e.maxMinusAt].y;
    heights[2] = points[e.maxPlusAt].y;
    heights[3] = points[e.minPlusAt].y;
    heights[4] = points[e.minMinusAt].y;
    heights[5] = e.highY;
}

void AverageProfileZones(const PROFILE* profiles, int count, ZONE_ARRAY& zonesLeft, ZONE_ARRAY& zonesRight,
                         RANGE_ARRAY& range)
{
    double h[6] = {0, 0, 0, 0, 0, 0};
    int used = 0;
    for (int i = 0; i < count; ++i) {
        const PROFILE& p = profiles[i];
        // The negated test also skips an angle that is not a number.
        if (!(p.angle <= std::numbers::pi) || p.points.count < 2)
            continue;
        double one[6];
        SilhouetteHeights(p.points.data, p.points.count, one);
        for (int k = 0; k < 6; ++k)
            h[k] += one[k];
        ++used;
    }
    // With no usable profile the heights stay 0, and BuildZones then leaves all three outputs
    // empty.
    if (used > 1)
        for (double& v : h)
            v /= used;
    BuildZones(h, zonesLeft, zonesRight, range);
}

void PROFILE_SERIES::zones(ZONE_ARRAY& zonesLeft, ZONE_ARRAY& zonesRight, RANGE_ARRAY& range) const
{
    AverageProfileZones(profiles.data, profiles.count, zonesLeft, zonesRight, range);
}

// ---------------------------------------------------------------------------
// Widths and valleys

void PROFILE_SERIES::meanWidths(const RANGE_ARRAY& range, DOUBLE_BUFFER& angles, DOUBLE_BUFFER& widths) const
{
    angles.setCount(0);
    widths.setCount(0);
    if (!range.count)
        return;
    // The divisor is the height of the range, whose top BuildZones has lowered, while the area is
    // that of the whole silhouette.
    const double height = range.data[0].hi - range.data[0].lo;
    for (int i = 0; i < profiles.count; ++i) {
        const PROFILE& p = profiles.data[i];
        // Stopping here instead of skipping relies on the profiles being in ascending order of
        // angle.
        if (fullTurn && p.angle > std::numbers::pi - 1e-9)
            break;
        *angles.addNew() = p.angle;
        *widths.addNew() = PolygonArea2D(p.points.data, p.points.count) / height;
    }
}

void FindWidthValleys(const double* a, const double* w, int n, double strongFactor, double weakFactor,
                      double period, LIST& out)
{
    if (n < 9)
        return;
    double sum = 0;
    for (int i = 0; i < n; ++i)
        sum += w[i];
    if (sum == 0)
        return;
    const double m = sum / n;
    // The step grows with the sampling so that slopes are not taken over ever smaller angles: 1 up
    // to 999 samples, 2 at 1000, 4 at 2000.
    const int L = n < 1000 ? 1 : n / 500;

    std::vector<double> D(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int up = i + L, down = i - L;
        double da = a[cyclic(up, n)] - a[cyclic(down, n)];
        // A difference across the end of the period comes out negative. With ten angles 0 to 0.9
        // and a period of 1, i = 0 gives 0.1 - 0.9 + 1 = 0.2, the two steps it should span.
        if (up >= n || down < 0)
            da += period;
        D[static_cast<size_t>(i)] = (w[cyclic(up, n)] - w[cyclic(down, n)]) / da;
    }
    auto slope = [&](int i) { return D[static_cast<size_t>(cyclic(i, n))]; };

    LIST peaks;
    for (int i = 0; i < n; ++i) {
        const int j = cyclic(i - L, n), k = cyclic(i + 2 * L, n);
        // A valley lies where the slope goes from falling to rising; the two samples are 3 L
        // apart, so several neighbouring i can pass for the same valley.
        if (!(slope(j) <= 0 && slope(k) >= 0))
            continue;
        double delta = a[k] - a[j];
        if (delta < 0)
            delta += period;
        const double c = (slope(k) - slope(j)) / (delta * BEND_SCALE);
        if (!(c >= weakFactor * m))
            continue;
        PEAK* last = static_cast<PEAK*>(peaks.lPtr);
        PEAK* first = static_cast<PEAK*>(peaks.fPtr);
        PEAK* merged = nullptr;
        // Hits closer than 4 L are one valley and only the strongest keeps its index. The second
        // test joins across the end: with n = 100 and L = 1, a hit at 98 merges with a first peak
        // at 1, since 1 + 100 - 98 = 3.
        if (last && i - last->key < 4 * L)
            merged = last;
        else if (first && first->key + n - i < 4 * L)
            merged = first;
        if (merged) {
            if (c > merged->strength) {
                merged->key = i;
                merged->strength = c;
            }
            continue;
        }
        PEAK* peak = new PEAK;
        peak->key = i;
        peak->strength = c;
        peaks.addLast(peak);
    }

    peaks.sortBy(BY_STRENGTH());
    const double strong = strongFactor * m;
    // Peaks up to the strong bar are limited to the four strongest of them. With a bar of 0.3 and
    // strengths 0.22, 0.23, 0.24, 0.25, 0.26 and 0.4, only 0.22 is dropped. If the weakest already
    // reaches the bar, nothing is removed.
    if (peaks.fPtr && static_cast<PEAK*>(peaks.fPtr)->strength < strong) {
        LIST weak;
        while (peaks.fPtr && static_cast<PEAK*>(peaks.fPtr)->strength <= strong)
            weak.addLast(peaks.removeFirst());
        while (weak.listSize > 4)
            delete weak.removeFirst();
        weak.moveAllToFront(peaks);
    }

    for (LIST_ITEM* it = peaks.fPtr; it; it = it->nextPtr) {
        int i = it->key;
        // Moves at most two steps forward to reach the rising side, so that the zero of the slope
        // lies between j and i.
        for (int step = 0; step < 2 && slope(i) < 0; ++step)
            i = cyclic(i + L, n);
        const int j = cyclic(i - L, n);
        double b = a[i];
        if (a[j] >= a[i])
            b += period;
        const double di = slope(i), dj = slope(j);
        // Zero of the straight line through the two slopes: a[j] = 1.0, b = 1.1, dj = -1 and di =
        // 3 give 4.1 / 4 = 1.025. Without a rising slope the line is of no use, and the midpoint
        // is taken.
        double valley = di - dj <= 0 ? (b + a[j]) / 2 : (di * a[j] - b * dj) / (di - dj);
        if (!(valley < period))
            valley -= period;
        VIEW_FEATURE* f = new VIEW_FEATURE;
        f->key = i;
        f->angle = valley;
        // Valleys are appended in order of strength, weakest first, not by angle.
        out.addLast(f);
    }
}

// ---------------------------------------------------------------------------
// Zone edges

BAND_RANGE BandRange(const DEVORU2* points, int n, double lo, double hi)
{
    int first = 0;
    while (first < n && !(points[first].y >= lo))
        ++first;
    if (first == n)
        return BAND_RANGE{n, n};
    int stop = first;
    while (stop < n && !(points[stop].y >= hi))
        ++stop;
    // If the first point is already at or above hi, the scan is empty and top equals first.
    int top = first;
    for (int i = first + 1; i < stop; ++i)
        if (points[i].y > points[top].y)
            top = i;
    return BAND_RANGE{first, top};
}

double MaxProfileGap(const DEVORU2* a, int na, const DEVORU2* b, int nb, double lo, double hi)
{
    const BAND_RANGE ra = BandRange(a, na, lo, hi);
    const BAND_RANGE rb = BandRange(b, nb, lo, hi);
    int i = ra.first, j = rb.first;
    if (i == na || j == nb)
        return 0;
    double gap = 0;
    // Both indices stay below their top, so the i + 1 and j + 1 reads remain inside the band's
    // points.
    while (i < ra.top && j < rb.top) {
        const DEVORU2 &p = a[i], &p1 = a[i + 1], &q = b[j], &q1 = b[j + 1];
        if (q.y <= p.y && p.y <= q1.y && q.y < q1.y) {
            const double x = q.x + (q1.x - q.x) * (p.y - q.y) / (q1.y - q.y);
            gap = std::max(gap, std::fabs(x - p.x));
            ++j;
        } else if (q.y <= p1.y) {
            // A level segment of a has no height to interpolate at.
            if (p.y < p1.y) {
                const double x = p.x + (p1.x - p.x) * (q.y - p.y) / (p1.y - p.y);
                gap = std::max(gap, std::fabs(x - q.x));
            }
            ++i;
        } else {
            // a's segment lies wholly below b's point: move on along a.
            ++i;
        }
    }
    return gap;
}

double BandMeanWidth(const SERIES_ZONE& zone, const DEVORU2* points, int n)
{
    if (n < 3 || !(zone.hi - zone.lo > 0))
        return 0;
    EDGE2_LIST polygon;
    polygon.setPoints(points, n);
    return ClippedBandWidth(polygon, zone.lo, zone.hi);
}

double ClippedBandWidth(EDGE2_LIST& polygon, double lo, double hi)
{
    const double height = hi - lo;
    if (!(height > 0))
        return 0;
    // The two half planes are y - hi and lo - y, both negative inside the band: for 10 to 30, y =
    // 20 gives -10 twice. The caller's polygon is changed by the cuts.
    polygon.clipByLine(LINE2(DEVORU2(0, 1), -hi), KEY_UNSET);
    polygon.clipByLine(LINE2(DEVORU2(0, -1), lo), KEY_UNSET);
    // The band may cut the polygon into several loops: their areas add.
    return EdgeListArea2(polygon) / 2 / height;
}

bool ZoneDirections(int kind, DEVORU2& dirA, DEVORU2& dirB)
{
    // dirA finds the point that bounds the zone below and dirB the one that bounds it above; the
    // slanted directions match the x - 0.28 y and x + 0.28 y extremes.
    switch (kind) {
    case ZONE_LOWER:
        dirA = DEVORU2(0, -1);
        dirB = DEVORU2(1, -0.28);
        return true;
    case ZONE_MIDDLE:
        dirA = DEVORU2(1, -0.28);
        dirB = DEVORU2(1, 0.28);
        return true;
    case ZONE_UPPER:
        dirA = DEVORU2(1, 0.28);
        dirB = DEVORU2(0, 1);
        return true;
    default:
        return false;
    }
}

void WindowFit(MEMO_ENTRY* memo, int n, int start, int k, double* scratch, const WINDOW_SOURCE& source,
               FIT_ENTRY& fit)
{
    double* values = scratch;
    double* angles = scratch + k;
    for (int t = 0; t < k; ++t) {
        const int h = cyclic(start + t, n);
        MEMO_ENTRY& entry = memo[h];
        // Overlapping windows share all but a few halves, so each band is clipped only once per
        // half and memo.
        if (!entry.ready) {
            const PROFILE& half = source.halves[h];
            entry.angle = half.angle;
            entry.value = BandMeanWidth(source.band, half.points.data, half.points.count);
            entry.ready = 1;
        }
        values[t] = entry.value;
        angles[t] = entry.angle;
    }
    double x = 0, y = 0;
    if (!FitCosSin(k, values, angles, x, y))
        x = y = 0;
    fit.fit = DEVORU2(x, y);
    // Set after a failed fit too, so that the zero result is kept and not computed again.
    fit.ready = 1;
}

void RefineEdgeFit(const DEVORU2& dirA, const DEVORU2& dirB, const PROFILE* halves, int n, int start, int k,
                   double* scratch, DEVORU2& A, DEVORU2& B)
{
    bool any = false;
    double yA = 0, yB = 0;
    for (int t = 0; t < 2 * k; ++t) {
        const PROFILE& half = halves[cyclic(start + t, n)];
        if (half.points.count < 1)
            continue;
        const DEVORU2* p = half.points.data;
        const double ya = p[firstGreatest(p, half.points.count, dirA)].y;
        const double yb = p[firstGreatest(p, half.points.count, dirB)].y;
        // The band must lie between the two extremes in every one of the halves: lower points at
        // 10, 12, 11 and upper ones at 40, 38, 41 leave 12 to 38.
        yA = any ? std::max(yA, ya) : ya;
        yB = any ? std::min(yB, yb) : yb;
        any = true;
    }
    if (!any || !(yB - yA >= 5.0))
        return;
    // The band differs from the caller's, so the widths memoised there cannot be reused.
    std::vector<MEMO_ENTRY> memo(static_cast<size_t>(n));
    WINDOW_SOURCE source{halves, n, SERIES_ZONE{}};
    source.band.lo = yA;
    source.band.hi = yB;
    FIT_ENTRY fa, fb;
    WindowFit(memo.data(), n, start, k, scratch, source, fa);
    WindowFit(memo.data(), n, cyclic(start + k, n), k, scratch, source, fb);
    A = fa.fit;
    B = fb.fit;
}

int FacetWindowLength(int n)
{
    // About 1.5 % of the halves, rounded: 230 gives 3, 234 gives 4 and 400 gives 6.
    return n < 230 ? 3 : (3 * n + 100) / 200;
}

void FindFacetEdges(MEMO_ENTRY* memo, int n, int first, int end, double factor, const WINDOW_SOURCE& source,
                    double distanceBar, LIST& out)
{
    if (n <= 0 || first < 0 || end > 2 * n || end <= first)
        return;
    const int k = FacetWindowLength(n);
    std::vector<FIT_ENTRY> fits(static_cast<size_t>(n));
    std::vector<double> D(static_cast<size_t>(n), 0.0);
    std::vector<double> scratch(static_cast<size_t>(2 * k));
    auto fitAt = [&](int u) -> const DEVORU2& {
        FIT_ENTRY& f = fits[static_cast<size_t>(u)];
        if (!f.ready)
            WindowFit(memo, n, u, k, scratch.data(), source, f);
        return f.fit;
    };

    double maxD = 0, sum = 0;
    for (int i = first; i < end; ++i) {
        const int u = i >= n ? i - n : i;
        const DEVORU2 fu = fitAt(u);
        // The window from u - k ends just before the one from u starts, so their difference
        // measures a jump at u.
        const DEVORU2 fj = fitAt(cyclic(u - k, n));
        const DEVORU2 diff = fu - fj;
        const double d = diff | diff;
        D[static_cast<size_t>(u)] = d;
        maxD = std::max(maxD, d);
        sum += fu | fu;
    }
    double t = sum / (end - first) * factor;
    // Jumps shorter than a quarter of the largest are ignored, since the values are squares: a
    // maximum of 32 sets the bar to at least 2.
    if (16 * t < maxD)
        t = maxD / 16;

    DEVORU2 dirA, dirB;
    const bool directed = ZoneDirections(source.band.kind, dirA, dirB);
    const PROFILE* halves = source.halves;
    auto half = [&](int i) -> const PROFILE& { return halves[cyclic(i, n)]; };
    // The two ends of the range are left out because a neighbour's jump may not have been computed
    // there.
    for (int i = first + 1; i + 1 < end; ++i) {
        const int u = i >= n ? i - n : i;
        const double du = D[static_cast<size_t>(u)];
        if (!(du > t && du > D[static_cast<size_t>(cyclic(u - 1, n))] && du > D[static_cast<size_t>(cyclic(u + 1, n))]))
            continue;
        const PROFILE &h0 = half(u - 2), &h1 = half(u - 1), &h2 = half(u), &h3 = half(u + 1);
        const double d1 = MaxProfileGap(h0.points.data, h0.points.count, h1.points.data, h1.points.count,
                                        source.band.lo, source.band.hi);
        const double d2 = MaxProfileGap(h2.points.data, h2.points.count, h3.points.data, h3.points.count,
                                        source.band.lo, source.band.hi);
        if (!(std::max(d1, d2) >= distanceBar))
            continue;
        // Both fits are ready, as the first loop computed them for every u in the range.
        DEVORU2 A = fits[static_cast<size_t>(cyclic(u - k, n))].fit;
        DEVORU2 B = fits[static_cast<size_t>(u)].fit;
        if (directed)
            RefineEdgeFit(dirA, dirB, halves, n, cyclic(u - k, n), k, scratch.data(), A, B);
        const DEVORU2 d = B - A;
        const double d2len = d | d;
        VIEW_FEATURE* f = new VIEW_FEATURE;
        f->key = u;
        // At this angle d has no component along (cos, sin), so both fits predict the same width.
        // For A = (1.5, 5) and B = (-0.5, 5), d is (-2, 0) and the angle pi/2.
        f->angle = -std::atan2(d.x, d.y);
        if (f->angle < 0)
            f->angle += 2 * std::numbers::pi;
        f->point = B - d / 2;
        f->squaredWidth = d2len;
        // Offset of the midpoint along d, in half lengths of d. In the same example it is -0.5, so
        // the midpoint (0.5, 5) is scaled by 0.25 to (0.125, 1.25); from 1 upward in size the
        // point is left as it is.
        const double along = 2 * (B | d) / d2len - 1;
        const double shrink = along * along;
        if (shrink < 1)
            f->point *= shrink;
        out.addLast(f);
    }
}

void FindZoneEdges(bool addOnly, const PROFILE_SERIES& series, const SERIES_ZONE& zone, int first, int end,
                   LIST& out)
{
    const int n = series.halves.count;
    if (n <= 0)
        return;
    const double scale = series.halves.data[0].contourScale;
    // With addOnly both the distance bar and the jump factor are higher, so fewer edges pass. The
    // scale of the first half stands for the whole series.
    const double bar = 0.001 / scale + (addOnly ? 1.0 : 0.3);
    std::vector<MEMO_ENTRY> memo(static_cast<size_t>(n));
    LIST found;
    FindFacetEdges(memo.data(), n, first, end, addOnly ? 0.16 : 0.08, WINDOW_SOURCE{series.halves.data, n, zone},
                   bar, found);
    if (!series.fullTurn)
        for (LIST_ITEM* it = found.fPtr; it; it = it->nextPtr) {
            VIEW_FEATURE* f = static_cast<VIEW_FEATURE*>(it);
            if (f->angle >= std::numbers::pi)
                f->angle -= std::numbers::pi;
        }
    // Sorting must follow the folding, because the duplicate search compares neighbours only.
    found.sortBy(BY_ANGLE());
    if (!series.fullTurn)
        for (LIST_ITEM* it = found.fPtr; it && it->nextPtr;) {
            LIST_ITEM* next = it->nextPtr;
            // After a deletion the kept item is compared with its new neighbour: of 0.5, 0.50006
            // and 0.50012 only the middle one goes.
            if (static_cast<VIEW_FEATURE*>(next)->angle - static_cast<VIEW_FEATURE*>(it)->angle < 0.0001)
                found.deleteItem(next);
            else
                it = next;
        }
    found.moveAllToEnd(out);
}

void DetectZoneEdges(const PROFILE_SERIES& series, bool addOnly, const SERIES_ZONE* zones, int zoneCount, int first,
                     int end, GROWABLE_ARRAY<FEATURE_RECORD>& out)
{
    if (zoneCount <= 0)
        return;
    // This takes the zones to be listed from bottom to top. For a span of 100, a zone 4 high is
    // skipped and one 5 high is searched.
    const double span = zones[zoneCount - 1].hi - zones[0].lo;
    for (int z = 0; z < zoneCount; ++z) {
        const SERIES_ZONE& zone = zones[z];
        if (!(zone.hi - zone.lo >= 0.05 * span))
            continue;
        LIST found;
        FindZoneEdges(addOnly, series, zone, first, end, found);
        for (LIST_ITEM* it = found.fPtr; it; it = it->nextPtr) {
            const VIEW_FEATURE* f = static_cast<const VIEW_FEATURE*>(it);
            // The values are copied into records, so nothing in out refers to the local list;
            // records come zone by zone, by angle within each.
            FEATURE_RECORD* r = out.addNew();
            r->angle = f->angle;
            r->point = f->point;
            r->squaredWidth = f->squaredWidth;
            r->zone = zone;
            r->zone.whole = 0;
        }
    }
}
