// Defect groups over a series of silhouette views.
#include "scan/ReconSets.h"
#include "scan/defects/DefectAnalyser.h"

#include <algorithm>
#include <cmath>

namespace {
// For unit directions this is an angle of about 16 degrees.
constexpr double PARALLEL_DOT = 0.96;
constexpr double FLANKED = 0.001;
constexpr double CLASSIFIED_DEPTH = 0.005;
constexpr double FALLBACK_DEPTH = 0.015;
constexpr double MARKED_VALUE = 220.0;
constexpr double DEGREES = 57.29577951308232;

// The cast is unchecked, so callers must pass a candidate of kind 1.
bool Flanked(const DEFECT_CANDIDATE& candidate)
{
    const CAVITY_CANDIDATE& cavity = static_cast<const CAVITY_CANDIDATE&>(candidate);
    return cavity.leftFlankHeight + cavity.rightFlankHeight >= FLANKED;
}

// The view's points and values when it has a value per point.
bool ViewArrays(RECON_SET& series, int i, DEVORU2*& points, double*& values, int& count)
{
    if (i < 0 || i >= series.contours.count)
        return false;
    // The pointers handed out lead into the series itself: writing through values changes the
    // view's weights.
    RECON_CONTOUR& view = series.contours.data[i];
    count = view.points.data ? view.points.count : 0;
    points = view.points.data;
    values = view.weights.data;
    return count > 0 && values && view.weights.count >= count;
}
}  // namespace

// Groups.

DEFECT_CANDIDATE* DEFECT_GROUP::itemAt(int i) const
{
    return i < 0 || i >= static_cast<int>(items.size()) ? nullptr : items[static_cast<size_t>(i)];
}

// Decides whether q continues this group. It relies on the items being sorted by contour, which
// add() keeps up, so the last item shows how far the group reaches.
bool DEFECT_GROUP::canAccept(const DEFECT_CANDIDATE& q) const
{
    if (items.empty() || q.contourIndex > items.back()->contourIndex + 1)
        return false;
    // A group that already contains dust takes a cavity only when its flanks rise enough.
    if (maxDustHeight > 0 && q.kind == 1 && !Flanked(q))
        return false;
    for (size_t k = items.size(); k-- > 0;) {
        const DEFECT_CANDIDATE& item = *items[k];
        // Going backwards, the first item more than one contour before q ends the search. For q on
        // contour 7, items on 6 are compared and one on 5 stops it.
        if (item.contourIndex < q.contourIndex - 1)
            return false;
        // The kinds differ here, so the flanks are read from whichever of the two is the cavity. A
        // failure refuses q outright, even if an earlier item would have matched.
        if (item.kind != q.kind && !Flanked(item.kind == 1 ? item : q))
            return false;
        // Heights as ordered intervals: a contour may run down as well as up.
        if (OverlapLength(std::min(item.yStart, item.yEnd), std::max(item.yStart, item.yEnd),
                          std::min(q.yStart, q.yEnd), std::max(q.yStart, q.yEnd)) > 0 &&
            std::fabs(item.direction.x * q.direction.x + item.direction.y * q.direction.y) > PARALLEL_DOT)
            return true;
    }
    return false;
}

void DEFECT_GROUP::add(DEFECT_CANDIDATE* q)
{
    maxDustHeight = std::max(maxDustHeight, q->height);
    // Depth is a negative height turned round: -0.02 gives 0.02. The extremes take in q even when
    // it is merged into an existing item below.
    maxDepth = std::max(maxDepth, -q->height);
    maxYEnd = std::max(maxYEnd, q->yEnd);
    minYStart = std::min(minYStart, q->yStart);
    size_t i = 0;
    // Stops behind the last item of the same contour, which keeps the order that canAccept() and
    // maxDepthChange() depend on.
    while (i < items.size() && items[i]->contourIndex <= q->contourIndex)
        ++i;
    // Only items of q's own contour are compared. A merge adds no entry and leaves cavityItems
    // alone, so one cavity found twice counts once.
    for (size_t k = i; k-- > 0 && items[k]->contourIndex == q->contourIndex;)
        if (items[k]->isSame(*q)) {
            items[k]->merge(*q);
            return;
        }
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(i), q);
    if (!(q->height >= 0))
        ++cavityItems;
}

void DEFECT_GROUP::absorb(DEFECT_GROUP& other)
{
    // Going through add() keeps the order, the extremes and the merging right. Groups hold plain
    // pointers to the candidates, so emptying the other group deletes nothing.
    for (DEFECT_CANDIDATE* item : other.items)
        add(item);
    other.reset();
}

void DEFECT_GROUP::reset()
{
    items.clear();
    maxDustHeight = maxDepth = 0;
    cavityItems = 0;
    // A fresh group supplies the starting extremes, so that the first add() replaces them.
    minYStart = DEFECT_GROUP().minYStart;
    maxYEnd = DEFECT_GROUP().maxYEnd;
}

double DEFECT_GROUP::meanSlopeAngle() const
{
    if (items.empty())
        return 0;
    double sum = 0;
    for (const DEFECT_CANDIDATE* item : items)
        sum += std::atan2(item->direction.y, item->direction.x);
    return sum / static_cast<double>(items.size()) * DEGREES;
}

// The largest step in depth from one cavity item to the next, with the outside taken as depth 0 at
// both ends. Depths 0.01, 0.03, 0.02 give steps of 0.01, 0.02 and 0.01 and a final 0.02, so the
// answer is 0.02. Items without depth are passed over.
double DEFECT_GROUP::maxDepthChange() const
{
    if (items.empty())
        return 0;
    double previous = 0, largest = std::max(0.0, -items.front()->height);
    for (const DEFECT_CANDIDATE* item : items) {
        const double d = -item->height;
        if (!(d > 0))
            continue;
        const double change = std::fabs(previous - d);
        previous = d;
        if (change > largest)
            largest = static_cast<float>(change);
    }
    return std::max(largest, previous);
}

// The series.

double SeriesLowZoneHeight(const RECON_SET& series)
{
    const int n = series.contours.count;
    if (n < 1)
        return 0;
    double T = 0, B = 0;
    for (int i = 0; i < n; ++i) {
        const DEVORU2_ARRAY& points = series.contours.data[i].points;
        if (!points.data || points.count < 1)
            continue;
        int b = 0;
        double widest = 0;
        // Finds the point furthest from the axis x = 0, on either side; of equal ones the first
        // counts.
        for (int k = 0; k < points.count; ++k)
            if (std::fabs(points.data[k].x) > widest) {
                widest = std::fabs(points.data[k].x);
                b = k;
            }
        T += points.data[0].y;
        B += points.data[b].y;
    }
    // The height lies 30% of the way from the first points to the widest ones. A single view with
    // its first point at y = 10 and its widest at y = 0 gives 7.
    return (T + 0.3 * (B - T)) / n;
}

// Puts q into the first group that accepts it, then merges every later group that accepts it too,
// since q links them. If A and C of A, B, C accept q, the list becomes A, B.
void DEFECT_ANALYSER::join(DEFECT_CANDIDATE* q)
{
    DEFECT_GROUP* found = nullptr;
    for (size_t g = 0; g < groups.size();) {
        if (!groups[g].canAccept(*q)) {
            ++g;
            continue;
        }
        if (!found) {
            // Groups only ever leave the list after the found one, so its
            // address holds.
            found = &groups[g];
            found->add(q);
            ++g;
            continue;
        }
        found->absorb(groups[g]);
        // The index is not advanced, as the next group has moved into this place.
        groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(g));
    }
    if (!found) {
        groups.emplace_back();
        groups.back().add(q);
    }
}

// Finds the candidates view by view. Normally they are joined into groups; in profile mode the
// views' values are overwritten with cavity profiles instead, no groups form and the coverage
// stays 0.
void DEFECT_ANALYSER::detectSeries(RECON_SET& series, bool profileMode)
{
    clear();
    const int views = std::max(series.contours.count, 0);
    coverage.resize(views, nullptr, 0, true);
    std::fill(coverage.data, coverage.data + coverage.size, 0.0);
    for (int i = 0; i < views; ++i) {
        DEVORU2* points = nullptr;
        double* values = nullptr;
        int count = 0;
        if (!ViewArrays(series, i, points, values, count))
            continue;
        double s = 0, ymin = 1e230, ymax = -1e230;
        for (int k = 0; k < count; ++k) {
            ymin = std::min(ymin, points[k].y);
            ymax = std::max(ymax, points[k].y);
        }
        // The finders append to one list for the whole series, so this marks where the current
        // view's candidates begin.
        const size_t n0 = candidates.size();
        findDustRuns(points, values, count, i);
        findFlankedCavities(points, values, count, 1.5, i);
        findHullCavities(points, values, count, 3.0, i);
        if (profileMode) {
            std::fill(values, values + count, 0.0);
            for (size_t c = n0; c < candidates.size(); ++c)
                if (candidates[c]->kind == 1)
                    static_cast<const CAVITY_CANDIDATE&>(*candidates[c])
                        .resampleProfile(values + candidates[c]->first, candidates[c]->last - candidates[c]->first);
        } else {
            for (size_t c = n0; c < candidates.size(); ++c) {
                // Joining in view order matters, because a group refuses a candidate more than one
                // contour beyond its last.
                s += std::fabs(candidates[c]->yEnd - candidates[c]->yStart);
                join(candidates[c].get());
            }
        }
        // Coverage is the summed candidate height over the view's height: 0.5 and 0.3 in a view 2
        // high give 0.4. Overlapping candidates add up, and a flat view keeps 0 instead of
        // dividing by zero.
        if (ymax - ymin > 1e-10)
            coverage[i] = s / (ymax - ymin);
    }
    // Sorted for medianCoverage(); from here on an index no longer names a view.
    std::sort(coverage.data, coverage.data + coverage.size);
}

void DEFECT_ANALYSER::classifyGroups(const RECON_SET& series)
{
    const auto angleOf = [&](int view) {
        return view >= 0 && view < series.contours.count ? series.contours.data[view].angle : 0.0;
    };
    for (DEFECT_GROUP& group : groups) {
        // Shallow or sparse groups keep the kind they have. At least one cavity item per twelve
        // contours is needed: a span of 30 passes with 3 items (36) and fails with 2 (24).
        if (!(group.maxDepth >= CLASSIFIED_DEPTH) || 12 * group.cavityItems < group.contourSpan() ||
            group.items.empty())
            continue;
        const DEFECT_CANDIDATE* deepest = group.items.front();
        for (const DEFECT_CANDIDATE* item : group.items)
            if (std::fabs(item->height) > std::fabs(deepest->height))
                deepest = item;
        const double h = std::fabs(deepest->height);
        const int e = deepest->contourIndex;
        // The points are indexed by the candidate's range below, so the view and both ends must
        // exist. Otherwise the fallback rule decides.
        const bool viewHolds = e >= 0 && e < series.contours.count && series.contours.data[e].points.data &&
            deepest->first >= 0 && deepest->last < series.contours.data[e].points.count;
        bool decided = false;
        if (viewHolds && deepest->first <= deepest->last) {
            const DEVORU2_ARRAY& points = series.contours.data[e].points;
            double x0 = points.data[0].x;
            for (int k = 1; k < points.count; ++k)
                x0 = std::min(x0, points.data[k].x);
            // The smallest distance in x between the deepest item's points and the contour's
            // leftmost point.
            double w = std::fabs(x0 - points.data[deepest->first].x);
            for (int k = deepest->first + 1; k <= deepest->last; ++k)
                w = std::min(w, std::fabs(x0 - points.data[k].x));
            const double K = w + h;
            if (std::fabs(K) >= 1e-10) {
                // Neither w nor h is negative, so the ratio lies within 0..1 and the arc cosine
                // exists. For w = 1 and h = 0.01 alpha is about 0.141 radians.
                const double alpha = std::acos(w / K);
                const double theta = angleOf(e);
                const double a0 = angleOf(group.firstContour()), a1 = angleOf(group.lastContour());
                const double lo = std::min(a0, a1), hi = std::max(a0, a1);
                const double overlap = std::min(theta + alpha, hi) - std::max(theta - alpha, lo);
                // Kind 1 requires the group's views to cover more than half of the window theta -
                // alpha to theta + alpha. With alpha 0.141 and theta 1.0, views from 0.9 to 1.1
                // overlap by 0.2 and give 1; views from 0.95 to 1.05 overlap by 0.1 and give 2.
                group.kind = alpha < std::max(overlap, 0.0) ? 1 : 2;
                decided = true;
            }
        }
        // Without geometry, kind 1 needs at least four cavity items and a depth that is large yet
        // builds up gradually. Depths 0.01, 0.02, 0.02, 0.01 pass; a sudden 0.02 is a change above
        // the limit and gives kind 2.
        if (!decided)
            group.kind =
                group.cavityItems >= 4 && group.maxDepthChange() <= FALLBACK_DEPTH && group.maxDepth >= FALLBACK_DEPTH
                ? 1
                : 2;
    }
}

int DEFECT_ANALYSER::markSeries(RECON_SET& series, GROWABLE_ARRAY<MARKED_RANGE>& cavityRanges,
                                GROWABLE_ARRAY<MARKED_RANGE>& untrustedRanges)
{
    const double h0 = SeriesLowZoneHeight(series);
    cavityRanges.setCount(0);
    untrustedRanges.setCount(0);
    for (const DEFECT_GROUP& group : groups) {
        if (group.kind != 1 && group.kind != 2)
            continue;
        for (const DEFECT_CANDIDATE* item : group.items) {
            DEVORU2* points = nullptr;
            double* values = nullptr;
            int count = 0;
            if (!ViewArrays(series, item->contourIndex, points, values, count) || item->first < 0 ||
                item->last >= count)
                continue;
            // All of the group's ranges are zeroed before any is marked. In a single pass, an
            // overlapping item on the same contour could wipe marks just made.
            std::fill(values + item->first, values + item->last + 1, 0.0);
        }
        for (const DEFECT_CANDIDATE* item : group.items) {
            DEVORU2* points = nullptr;
            double* values = nullptr;
            int count = 0;
            if (item->kind != 1 || !ViewArrays(series, item->contourIndex, points, values, count) || item->first < 0 ||
                item->last >= count)
                continue;
            const CAVITY_CANDIDATE& cavity = static_cast<const CAVITY_CANDIDATE&>(*item);
            int open = -1;
            const auto close = [&](int last) {
                // Both kinds get their values marked, but only kind 1 yields cavity ranges.
                if (open >= 0 && group.kind == 1)
                    *cavityRanges.addNew() = MARKED_RANGE{item->contourIndex, open, last};
                open = -1;
            };
            for (int k = item->first; k <= item->last; ++k) {
                // Points below the height h0 need three times the depth to be marked.
                const double tolerance = points[k].y >= h0 ? 0.002 : 0.006;
                if (cavity.profileAt(k - item->first) > tolerance) {
                    values[k] = MARKED_VALUE;
                    if (open < 0)
                        open = k;
                } else {
                    // The run ended one point earlier. With first = 10 and only profile offsets 2
                    // to 4 above the tolerance, k = 15 closes the range 12 to 14.
                    close(k - 1);
                }
            }
            // Closes a run that reaches the item's last point, which the loop leaves open.
            close(item->last);
        }
    }
    // Runs after all groups are marked, because markRanges reads the finished values of each view.
    for (int i = 0; i < series.contours.count; ++i) {
        DEVORU2* points = nullptr;
        double* values = nullptr;
        int count = 0;
        if (ViewArrays(series, i, points, values, count))
            markRanges(&series, values, count, i, untrustedRanges);
    }
    return static_cast<int>(groups.size());
}

int DEFECT_ANALYSER::analyseSeries(RECON_SET& series, GROWABLE_ARRAY<MARKED_RANGE>& cavityRanges,
                                   GROWABLE_ARRAY<MARKED_RANGE>& untrustedRanges)
{
    lowZoneHeight = SeriesLowZoneHeight(series);
    // The order is fixed: detection builds the groups, classification gives them kinds, and
    // marking passes over groups without kind 1 or 2.
    detectSeries(series, false);
    classifyGroups(series);
    return markSeries(series, cavityRanges, untrustedRanges);
}

// Appends to ranges without emptying it, unlike markSeries(), and skips single-point items. The
// answer is the number of groups, not of ranges added.
int DEFECT_ANALYSER::collectGlareRanges(GROWABLE_ARRAY<MARKED_RANGE>& ranges) const
{
    for (const DEFECT_GROUP& group : groups)
        if (group.kind == 2)
            for (const DEFECT_CANDIDATE* item : group.items)
                if (item->kind == 1 && item->first < item->last)
                    *ranges.addNew() = MARKED_RANGE{item->contourIndex, item->first, item->last};
    return static_cast<int>(groups.size());
}

double DEFECT_ANALYSER::meanCoverage() const
{
    if (coverage.size <= 0)
        return 0;
    double sum = 0;
    for (int i = 0; i < coverage.size; ++i)
        sum += coverage[i];
    return sum / coverage.size;
}

// Relies on the sorting at the end of detectSeries(). For an even count it takes the upper middle
// value: index 2 of 4.
double DEFECT_ANALYSER::medianCoverage() const { return coverage.size <= 0 ? 0 : coverage[coverage.size / 2]; }
