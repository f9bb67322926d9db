/*
 * Cuts measured outlines down to the part around their highest point and builds the contour list
 * of a projection set. Index searches find the top and the low corners beside it, and trimming
 * keeps what lies between them. A record filled by receive is trimmed that way first, while set
 * stores the points as given. The list constructor loads every projection, tries the outside merge
 * if asked, and otherwise folds opposite directions into one half turn.
 */
#include "scan/ReconSets.h"

#include "scan/OutsideContourMerge.h"
#include "scan/defects/DefectAnalyser.h"
#include "scan/defects/SpikeFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {
const double kTwoPi = 6.28318530717958647692;

struct ANGLE_ENTRY {
    double angle;
    int index;
};

void sortEntries(std::vector<ANGLE_ENTRY>& entries)
{
    // Stable, so after folding a direct contour still precedes the opposite one at an equal angle.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ANGLE_ENTRY& a, const ANGLE_ENTRY& b) { return a.angle < b.angle; });
}

// The scan of TopIndex for an arbitrary score.
template <class SCORE>
int bestFromEnd(int n, const DEVORU2* points, SCORE score)
{
    if (n < 1)
        return 0;
    int best = 0;
    double value = score(points[0]);
    // The rest run from the end with a strict comparison, so on a tie point 0 wins, else the
    // highest index: scores 1, 3, 3 give 2.
    for (int i = n - 1; i >= 1; --i) {
        const double v = score(points[i]);
        if (v > value) {
            value = v;
            best = i;
        }
    }
    return best;
}
}  // namespace

// Finds two low points in one pass: e has the largest -x - 9y, f the largest x - 9y, so height
// outweighs the sideways lean. start must be a valid index even when the range is empty, and it
// wins ties.
void CornerSearch(const DEVORU2* points, int start, int first, int last, int step, int& e, int& f)
{
    e = f = start;
    double ve = -points[start].x - 9 * points[start].y, vf = points[start].x - 9 * points[start].y;
    for (int i = first; step > 0 ? i <= last : i >= last; i += step) {
        const double a = -points[i].x - 9 * points[i].y, b = points[i].x - 9 * points[i].y;
        if (a > ve) {
            ve = a;
            e = i;
        }
        if (b > vf) {
            vf = b;
            f = i;
        }
    }
}

int TopIndex(int n, const DEVORU2* points)
{
    return bestFromEnd(n, points, [](const DEVORU2& p) { return p.y; });
}

void cornerIndices(int n, const DEVORU2* points, int& a, int& b)
{
    a = bestFromEnd(n, points, [](const DEVORU2& p) { return 2.25 * p.x + p.y; });
    b = bestFromEnd(n, points, [](const DEVORU2& p) { return 4 * p.y + p.x; });
}

// Keeps only the flank from the low corner to the top, moved to the array's front. With mirror the
// flank after the top is used, reversed and with x negated, so both kinds run from corner to top.
int trimHalfProfile(int& n, DEVORU2* points, double* weights, double level, bool mirror)
{
    if (n < 1 || !points)
        return 0;
    const int t = TopIndex(n, points);
    int e = 0, f = 0;
    if (!mirror) {
        int i = 0;
        for (int k = t - 1; k >= 1; --k)
            if (points[k].y <= level) {
                i = k;
                break;
            }
        // Only the lower half of the flank, by index, is searched: top 10 and level crossing 4
        // give m = 7 and the range 4 .. 7.
        const int m = (t + i) / 2;
        CornerSearch(points, m, i, m - 1, 1, e, f);
        const int s = std::max(e, f);
        if (s < t) {
            const int count = t - s + 1;
            std::memmove(static_cast<void*>(points), points + s, sizeof(DEVORU2) * static_cast<size_t>(count));
            if (weights)
                std::memmove(weights, weights + s, sizeof(double) * static_cast<size_t>(count));
            n = count;
        }
        return s;
    }
    int j = t;
    while (j + 1 < n && points[j + 1].y >= level)
        ++j;
    const int m = (t + j) / 2;
    CornerSearch(points, m, j, m + 1, -1, e, f);
    const int s = std::min(e, f);
    if (s <= t)
        return e;
    const int count = s - t + 1;
    std::vector<DEVORU2> copy(points + t, points + s + 1);
    for (int k = 0; k < count; ++k)
        points[k] = DEVORU2(-copy[static_cast<size_t>(s - t - k)].x, copy[static_cast<size_t>(s - t - k)].y);
    if (weights)
        std::reverse(weights + t, weights + s + 1), std::memmove(weights, weights + t, sizeof(double) * count);
    n = count;
    return 0;
}

// Leaves first and end untouched for 8 points or fewer. The top always stays inside the half-open
// range: 20 points with top 10 are searched over 0 .. 5 and 15 .. 19.
bool trimBothSides(int n, const DEVORU2* points, int& first, int& end)
{
    if (n <= 8 || !points)
        return false;
    const int t = TopIndex(n, points);
    int e = 0, f = 0;
    if (t > 1) {
        CornerSearch(points, t / 2, 0, t / 2 - 1, 1, e, f);
        first = std::max(e, f);
    } else {
        first = t / 2;
    }
    const int mid = (n + t) / 2;
    CornerSearch(points, mid, mid + 1, n - 1, 1, e, f);
    end = std::min(e, f) + 1;
    return first > 0 || end != n;
}

void CONTOUR_RECORD::receive(double a, int n, const DEVORU2* pts, int tag, const char* nm, const CONTOUR* c)
{
    int first = 0, end = n;
    if (n > 0 && pts && trimBothSides(n, pts, first, end) && end > first) {
        pts += first;
        n = end - first;
    }
    const int attrs[5] = {tag, 0, 0, 0, 0};
    set(a, n, pts, attrs);
    name = nm;
    contour = c;
}

// Copies the points, so pts must not lie in this record's own array. Null or empty input gives an
// empty record, and every weight starts at 1.
void CONTOUR_RECORD::set(double a, int n, const DEVORU2* pts, const int* attrs)
{
    angle = a;
    sine = std::sin(a);
    cosine = std::cos(a);
    if (n < 1 || !pts)
        n = 0;
    points.resize(n);
    if (n > 0)
        std::memcpy(static_cast<void*>(points.data), pts, sizeof(DEVORU2) * static_cast<size_t>(n));
    weights.resize(n);
    for (int i = 0; i < n; ++i)
        weights.data[i] = 1.0;
    for (int k = 0; k < 5; ++k)
        attributes[k] = attrs ? attrs[k] : 0;
}

CONTOUR_RECORD& CONTOUR_RECORD::operator=(const CONTOUR_RECORD& other)
{
    // Without this test set would copy the array onto itself with memcpy.
    if (this != &other) {
        set(other.angle, other.points.count, other.points.data, other.attributes);
        name = other.name;
        contour = other.contour;
    }
    return *this;
}

CONTOUR_LIST::CONTOUR_LIST(const PROJECTION_SET& projections, bool mergeOutside)
{
    const int n = std::max(projections.count(), 0);
    if (n < 1)
        return;
    std::vector<ANGLE_ENTRY> entries;
    std::vector<CONTOUR_RECORD> loaded(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        double a = 0;
        projections.angle(i, a);
        entries.push_back({a > 6.2831852 ? 0.0 : a, i});
        projections.rawPoints(i, loaded[static_cast<size_t>(i)]);
    }
    sortEntries(entries);
    if (mergeOutside && MergeContoursOutside(loaded.data(), n, *this)) {
        merged = true;
        return;
    }
    int reduced = 0;
    for (ANGLE_ENTRY& e : entries)
        if (e.angle > 3.1415926) {
            e.angle -= kTwoPi / 2;
            // Adding n marks a contour turned by half a turn, while index % n still finds it in
            // loaded: with n = 4, index 2 at pi becomes 6 at angle 0.
            e.index += n;
            ++reduced;
        }
    sortEntries(entries);
    // Half the expected spacing: 100 contours over a full turn stand 3.6 degrees apart and give
    // 1.8. With fewer than half beyond pi the scan is taken as a half turn, spaced 1.8, and gives
    // 0.9.
    double distance = kTwoPi / 2 / n;
    if (2 * reduced < n)
        distance /= 2;
    distance += 1e-9;
    std::vector<ANGLE_ENTRY> kept;
    for (const ANGLE_ENTRY& e : entries) {
        // A neighbour nearer than distance is dropped as a duplicate, but a direct contour takes
        // the place of a folded one.
        if (kept.empty() || e.angle - kept.back().angle >= distance)
            kept.push_back(e);
        else if (e.index < n)
            kept.back().index = e.index;
    }
    records.reserve(static_cast<uint32_t>(kept.size()));
    for (const ANGLE_ENTRY& e : kept) {
        const CONTOUR_RECORD& from = loaded[static_cast<size_t>(e.index % n)];
        *records.addNew() = from;
    }
}

void markPolylineDefects(int n, const DEVORU2* points, double* values)
{
    SPIKE_FILTER(0.1, 0.07, 0.05, 0.03, 0.04, 2.0).filter(points, values, n);
}

void markPolylineBreaks(int n, const DEVORU2* points, double* values, GROWABLE_ARRAY<MARKED_RANGE>& result,
                        bool openContour)
{
    DEFECT_ANALYSER().markDust(points, values, n, result, openContour);
}
