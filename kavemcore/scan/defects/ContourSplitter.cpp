/*
 * Cuts a contour into pieces, reported as point indexes, by several independent methods.
 * splitByGrowing extends one line at a time through INCREMENTAL_LINE_FIT, which keeps running
 * moments so that a new point does not need a pass over the old ones. splitByDouglasPeucker keeps
 * the points that stand off the chords, and splitByRansac repeatedly takes out the best random
 * line, refitted to its inliers. SplitAtLevels simply cuts where y reaches given heights.
 */
#include "scan/defects/ContourSplitter.h"

#include "Geometry/base/PlaneRecords.h"
#include "Geometry/numeric/fits/PlaneMoments.h"
#include "Geometry/numeric/fits/RobustLineFits.h"

#include <algorithm>
#include <chrono>
#include <cmath>

// Starts a new fit and drops the previous moments; a state kept by save stays. Fewer than two
// points or null leave both the fit and the line as they were.
bool INCREMENTAL_LINE_FIT::init(int n, const DEVORU2* points, LINE2& line)
{
    if (n < 2 || !points)
        return false;
    state_ = STATE();
    addPoints(points, n);
    solve(line);
    return true;
}

void INCREMENTAL_LINE_FIT::addPoint(const DEVORU2& p) { addPoints(&p, 1); }

int INCREMENTAL_LINE_FIT::addPoints(const DEVORU2* points, int k)
{
    // The state holds means, so the sums are rebuilt first: 3 points of mean x 2 give 6, and
    // adding x = 6 gives 12 / 4 = 3. The second moments are raw sums and just grow.
    double sx = state_.mx * state_.count, sy = state_.my * state_.count;
    for (int i = 0; i < k; ++i) {
        const DEVORU2& p = points[i];
        sx += p.x, sy += p.y;
        state_.xx += p.x * p.x, state_.xy += p.x * p.y, state_.yy += p.y * p.y;
    }
    state_.count += std::max(k, 0);
    if (state_.count > 0)
        state_.mx = sx / state_.count, state_.my = sy / state_.count;
    return state_.count;
}

void INCREMENTAL_LINE_FIT::addPointAndSolve(const DEVORU2& p, LINE2& line)
{
    addPoint(p);
    solve(line);
}

void INCREMENTAL_LINE_FIT::removePoint(const DEVORU2& p) { removePoints(&p, 1); }

// The points must have been added before, as nothing checks this and foreign ones would spoil the
// moments. Taking out as many as are held, or more, empties the fit.
int INCREMENTAL_LINE_FIT::removePoints(const DEVORU2* points, int k)
{
    double sx = state_.mx * state_.count, sy = state_.my * state_.count;
    for (int i = 0; i < k && state_.count - i > 0; ++i) {
        const DEVORU2& p = points[i];
        sx -= p.x, sy -= p.y;
        state_.xx -= p.x * p.x, state_.xy -= p.x * p.y, state_.yy -= p.y * p.y;
    }
    state_.count = std::max(state_.count - std::max(k, 0), 0);
    if (state_.count > 0)
        state_.mx = sx / state_.count, state_.my = sy / state_.count;
    else
        state_ = STATE();
    return state_.count;
}

// There is one saved state: a second save overwrites it, and restore may be repeated.
void INCREMENTAL_LINE_FIT::save() { saved_ = state_; }
void INCREMENTAL_LINE_FIT::restore() { state_ = saved_; }

void INCREMENTAL_LINE_FIT::solve(LINE2& line) const
{
    const double n = state_.count, mx = state_.mx, my = state_.my;
    // Turns raw moments into moments about the mean: x = 0 and x = 2 have xx = 4 and mx = 1, so
    // sxx = 4 - 2 * 1 = 2.
    const double sxx = state_.xx - n * mx * mx, sxy = state_.xy - n * mx * my, syy = state_.yy - n * my * my;
    // The inertia matrix's axis of greatest moment is the scatter's axis of
    // least spread: the line's normal.
    const PRINCIPAL_AXES2 axes = PrincipalAxes2FromMoments(syy, -sxy, sxx, DEVORU2(mx, my));
    line.normal = axes.axis2;
    // Puts the line through the mean point.
    line.c = -(line.normal.x * mx + line.normal.y * my);
}

// Seeded from the clock, so splitByRansac can answer differently for the same contour from run to
// run.
CONTOUR_SEGMENTER::CONTOUR_SEGMENTER()
    : random_(static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()))
{
}

bool CONTOUR_SEGMENTER::splitByGrowing(int n, const DEVORU2* points, double tolerance, std::vector<int>& breakpoints)
{
    breakpoints.clear();
    if (n <= 0 || !points)
        return false;
    INCREMENTAL_LINE_FIT fit;
    int start = 0;
    while (start < n - 1) {
        // Counts the points within 0.001 of the start. The first fit then reaches one point
        // further where there is one, so it does not rest on coincident points alone. As start < n
        // - 1, m is at least 2 and init accepts it.
        int same = 0;
        while (start + same < n - 1) {
            const DEVORU2 d = points[start + same] - points[start];
            if ((d | d) > 1e-6)
                break;
            ++same;
        }
        int m = same + 1;
        LINE2 line;
        if (!fit.init(m, points + start, line))
            break;
        // Each added point refits the line, and all points so far are tested against the new line.
        // tolerance is compared with a squared distance here, unlike in splitByDouglasPeucker.
        while (start + m < n && MaxNormalLineDistanceSq(m, points + start, line) < tolerance)
            fit.addPointAndSolve(points[start + m++], line);
        const int k = m - 1;
        // The next piece starts a little before the point that ended this one: start = 0 and m =
        // 10 give k = 9, next = 7 and breakpoint 6. A short piece moves on by one point, so the
        // loop always advances.
        const int next = k > 2 ? start + k - 2 : start + 1;
        breakpoints.push_back(next - 1);
        start = next;
    }
    // The walk ends at start = n - 1 with n - 2 as its last entry; this makes it n - 1. A single
    // point gives no breakpoints.
    if (!breakpoints.empty())
        ++breakpoints.back();
    return true;
}

// Marks the interior point furthest from the segment first .. last, then treats both halves: the
// left by recursion, the right by looping with first moved up. The ends are not marked here, so
// the caller does it.
void DouglasPeuckerMark(double tolerance, const DEVORU2* points, int first, int last, int* keep)
{
    while (first + 1 < last) {
        const DEVORU2 a = points[first], ab = points[last] - a;
        const double len = ab | ab;
        int far = -1;
        double best = -1;
        for (int k = first + 1; k < last; ++k) {
            const DEVORU2 ap = points[k] - a;
            const double t = len > 0 ? (ap | ab) / len : 0.0;
            // Distance to the segment, not to its endless line: beyond an end, that end counts. On
            // a closed contour both ends coincide, len is 0 and the distance to a is used.
            const DEVORU2 d = t <= 0 ? ap : t >= 1 ? points[k] - points[last] : ap - t * ab;
            const double dd = d | d;
            if (dd > best)
                best = dd, far = k;
        }
        if (best <= tolerance * tolerance)
            return;
        keep[far] = 1;
        DouglasPeuckerMark(tolerance, points, first, far, keep);
        first = far;
    }
}

bool CONTOUR_SEGMENTER::splitByDouglasPeucker(int n, const DEVORU2* points, double tolerance,
                                              std::vector<int>& breakpoints)
{
    breakpoints.clear();
    if (n < 1 || !points)
        return false;
    std::vector<int> keep(static_cast<size_t>(n), 0);
    // Both ends are kept whatever the tolerance, so the answer begins with 0 and ends with n - 1;
    // a single point gives just 0.
    keep.front() = keep.back() = 1;
    DouglasPeuckerMark(tolerance, points, 0, n - 1, keep.data());
    for (int i = 0; i < n; ++i)
        if (keep[static_cast<size_t>(i)])
            breakpoints.push_back(i);
    return true;
}

bool CONTOUR_SEGMENTER::findRansacLine(int n, const DEVORU2* points, int trials, double threshold, double radius,
                                       LINE2& line)
{
    if (n <= 0 || !points)
        return false;
    double best = 1e300;
    bool found = false;
    std::vector<int> near;
    for (int t = 0; t < trials; ++t) {
        const int g = static_cast<int>(random_() % static_cast<uint32_t>(n));
        near.clear();
        for (int k = 0; k < n; ++k) {
            const DEVORU2 d = points[k] - points[g];
            // The second point comes from near the first, which favours pairs on the same side of
            // the contour.
            if (k != g && (d | d) < radius * radius)
                near.push_back(k);
        }
        if (near.empty())
            continue;
        const DEVORU2 m = points[near[random_() % near.size()]];
        LINE2 candidate;
        candidate.normal = DEVORU2(m.y - points[g].y, points[g].x - m.x);
        const double len = abs(candidate.normal);
        if (len <= 0)
            continue;
        // Unit length makes the line value a distance, comparable with threshold.
        candidate.normal = candidate.normal * (1 / len);
        candidate.c = -(candidate.normal | points[g]);
        double cost = 0;
        // A far point costs no more than threshold: distances 0.5, 1 and 50 with threshold 2 cost
        // 3.5. Points of other sides thus cannot pull the choice.
        for (int k = 0; k < n; ++k)
            cost += std::min(std::fabs(LineValue2D(candidate, points[k])), threshold);
        if (cost < best)
            best = cost, line = candidate, found = true;
    }
    return found;
}

bool CONTOUR_SEGMENTER::splitByRansac(int n, const DEVORU2* points, double threshold, std::vector<int>& breakpoints)
{
    breakpoints.clear();
    if (n <= 0 || !points)
        return false;
    std::vector<char> active(static_cast<size_t>(n), 1);
    int remaining = n;
    DEVORU2 lo = points[0], hi = points[0];
    for (int k = 1; k < n; ++k)
        lo = DEVORU2(std::min(lo.x, points[k].x), std::min(lo.y, points[k].y)),
        hi = DEVORU2(std::max(hi.x, points[k].x), std::max(hi.y, points[k].y));
    const double radius = 0.1 * abs(hi - lo);
    std::vector<int> ends, index, inliers;
    std::vector<DEVORU2> taken;
    // A break in the inner loop leads to the next cycle, which accepts points 1.2 times further
    // off.
    for (int cycle = 0; cycle < 10; ++cycle, threshold *= 1.2) {
        while (remaining != 0) {
            index.clear(), taken.clear();
            for (int k = 0; k < n; ++k)
                if (active[static_cast<size_t>(k)])
                    index.push_back(k), taken.push_back(points[k]);
            LINE2 line;
            if (!findRansacLine(static_cast<int>(taken.size()), taken.data(), 100, threshold, radius, line))
                break;
            auto collect = [&] {
                inliers.clear();
                for (int k : index)
                    if (std::fabs(LineValue2D(line, points[k])) < threshold)
                        inliers.push_back(k);
            };
            collect();
            bool run = false;
            // inliers ascends without repeats, so an entry 5 places on that is also 5 higher
            // proves six consecutive points, such as 4 .. 9. Scattered points that happen to lie
            // on the line do not pass.
            for (size_t e = 0; e + 5 < inliers.size() && !run; ++e)
                run = inliers[e + 5] == inliers[e] + 5;
            if (!run)
                break;
            // Refits to the inliers and collects again with the new line, which the lambda sees by
            // reference.
            for (int r = 0; r < 20 && !inliers.empty(); ++r) {
                taken.clear();
                for (int k : inliers)
                    taken.push_back(points[k]);
                FitNormalLine(static_cast<int>(taken.size()), taken.data(), line);
                collect();
            }
            if (inliers.empty())
                break;
            const int k = static_cast<int>(inliers.size()), first = inliers.front(), last = inliers.back();
            // The inliers must fill most of their span: from 10 to 30 at least 14 are needed.
            if (k < 0.7 * (last - first))
                break;
            ends.push_back(last);
            // Takes out the whole span, inliers or not, except last, which stays available as the
            // start of a neighbouring line.
            for (int j = first; j < last; ++j)
                active[static_cast<size_t>(j)] = 0;
            remaining = std::max(remaining - k, 0);
        }
    }
    // Lines are found in no particular order along the contour.
    std::sort(ends.begin(), ends.end());
    breakpoints = ends;
    return true;
}

// Appends to breakpoints without clearing it, unlike the segmenter's methods. levels should
// ascend, as they are used up in order, at most one per point.
bool SplitAtLevels(int n, const DEVORU2* points, const std::vector<double>& levels, std::vector<int>& breakpoints)
{
    if (n <= 0 || !points)
        return false;
    size_t level = 0;
    for (int i = 0; i < n && level < levels.size(); ++i)
        if (points[i].y >= levels[level] - 0.001) {
            breakpoints.push_back(i - 1);
            ++level;
        }
    breakpoints.push_back(n - 1);
    return true;
}
