/*
 * Turns per-point dust heights of one contour into either a trust mask or defect candidates. The
 * finders split the values into runs above 0, measure how far points dip below hull edges with
 * ChordBulge, and append dust or cavity candidates to the analyser's shared list. markRanges
 * overwrites the same values with 1.0 for good points, which the finders would read as dust, so
 * they have to see the heights before the mask is made. The array and merge code keeps each
 * cavity's depth profile aligned with its point indices.
 */
#include "scan/defects/DefectAnalyser.h"

#include "scan/ReconSets.h"
#include "scan/defects/ContourHulls.h"
#include "scan/defects/DustMarker.h"

#include <algorithm>
#include <cmath>
#include <iterator>

// Sample arrays.

SAMPLE_ARRAY::SAMPLE_ARRAY(const double* values, int n) { resize(n, values, 1, true); }

SAMPLE_ARRAY::SAMPLE_ARRAY(const SAMPLE_ARRAY& other) : SAMPLE_ARRAY(other.data, other.size) {}

SAMPLE_ARRAY& SAMPLE_ARRAY::operator=(const SAMPLE_ARRAY& other)
{
    // The copy is finished before the swap, so a failed allocation leaves this array unchanged;
    // the old buffer is freed with the temporary.
    if (&other != this) {
        SAMPLE_ARRAY copy(other);
        std::swap(data, copy.data);
        std::swap(size, copy.size);
        std::swap(capacity, copy.capacity);
    }
    return *this;
}

void SAMPLE_ARRAY::resize(int n, const double* source, int stride, bool exact)
{
    if (n <= 0) {
        if (exact)
            release();
        else
            size = 0;
        return;
    }
    if (n != capacity && (n > capacity || exact)) {
        const int newCapacity = data ? n : std::max(n, capacity);
        double* block = new double[static_cast<size_t>(newCapacity)];
        const int kept = std::min(n, size);
        std::copy(data, data + kept, block);
        // The first source value goes into slot kept, not slot 0: growing from 2 values to 5 reads
        // three source values for slots 2 to 4. In a new array kept is 0, so the whole buffer
        // comes from source.
        if (source)
            for (int i = kept; i < newCapacity; ++i, source += stride)
                block[i] = *source;
        delete[] data;
        data = block;
        capacity = newCapacity;
    }
    size = n;
}

void SAMPLE_ARRAY::reset(bool free)
{
    if (free)
        delete[] data;
    data = nullptr;
    size = capacity = 0;
}

SAMPLE_ARRAY SAMPLE_ARRAY::rotated(int k) const
{
    SAMPLE_ARRAY result(data, size);
    if (size > 0) {
        // The second modulo brings a negative k into range: size 5 and k = -1 give start 4.
        const int start = ((k % size) + size) % size;
        for (int i = 0; i < size; ++i)
            result.data[i] = data[(start + i) % size];
    }
    return result;
}

SAMPLE_ARRAY SAMPLE_ARRAY::shifted(int k) const
{
    SAMPLE_ARRAY result(data, size);
    for (int i = 0; i < size; ++i) {
        // Computed in 64 bits, because i + k could overflow an int for a large k.
        const int64_t from = static_cast<int64_t>(i) + k;
        result.data[i] = from >= 0 && from < size ? data[from] : 0.0;
    }
    return result;
}

// Candidates.

DUST_CANDIDATE::DUST_CANDIDATE(int first, int last, const DEVORU2& startPoint, const DEVORU2& endPoint, int contour,
                               double height)
        : DEFECT_CANDIDATE(first, last, startPoint, endPoint, height, contour)
{
    kind = 0;
}

namespace {
void MergeCommon(DEFECT_CANDIDATE& into, const DEFECT_CANDIDATE& other)
{
    into.first = std::min(into.first, other.first);
    into.last = std::max(into.last, other.last);
    into.yStart = std::min(into.yStart, other.yStart);
    into.yEnd = std::max(into.yEnd, other.yEnd);
    into.direction = DEVORU2((into.direction.x + other.direction.x) / 2, (into.direction.y + other.direction.y) / 2);
}

double LargestDepth(const double* depths, int n)
{
    double largest = n > 0 ? depths[0] : 0.0;
    for (int i = 1; i < n; ++i)
        largest = std::max(largest, depths[i]);
    return largest;
}
}  // namespace

void DUST_CANDIDATE::merge(const DEFECT_CANDIDATE& other)
{
    MergeCommon(*this, other);
    height = std::max(height, other.height);
}

CAVITY_CANDIDATE::CAVITY_CANDIDATE(int first, int last, const DEVORU2& startPoint, const DEVORU2& endPoint, int contour,
                                   const double* depths, int n, double leftFlankHeight, double rightFlankHeight)
        : DEFECT_CANDIDATE(first, last, startPoint, endPoint, -LargestDepth(depths, n), contour),
          leftFlankHeight(leftFlankHeight), rightFlankHeight(rightFlankHeight), profile(depths, n)
{
    // merge casts to this class on the strength of this value, so no other kind of candidate may
    // carry 1.
    kind = 1;
}

void CAVITY_CANDIDATE::merge(const DEFECT_CANDIDATE& other)
{
    if (other.kind != 1)
        return;
    const CAVITY_CANDIDATE& cavity = static_cast<const CAVITY_CANDIDATE&>(other);
    const int a = std::min(first, other.first), b = std::max(last, other.last);
    std::vector<double> merged(static_cast<size_t>(b - a + 1), 0.0);
    // Places a profile by its distance from the joint start. Cavities at 10..12 and 14..15 give
    // six slots, with slot 3 left at 0.0. Values that would fall outside the joint range are
    // dropped.
    const auto lay = [&](const CAVITY_CANDIDATE& c) {
        for (int i = 0; i < c.profile.size; ++i) {
            const int at = c.first - a + i;
            if (at >= 0 && at < static_cast<int>(merged.size()))
                merged[static_cast<size_t>(at)] = c.profile[i];
        }
    };
    lay(*this);
    lay(cavity);
    // Has to follow both lay calls: it lowers first to the joint start, and this cavity's own
    // profile would then be laid at the wrong offset.
    MergeCommon(*this, other);
    profile = SAMPLE_ARRAY(merged.data(), static_cast<int>(merged.size()));
    height = -LargestDepth(merged.data(), static_cast<int>(merged.size()));
}

double CAVITY_CANDIDATE::profileAt(int i) const { return i < 0 || i >= profile.size ? 0.0 : profile[i]; }

void CAVITY_CANDIDATE::copyProfileTo(double* target) const
{
    std::copy(profile.data, profile.data + profile.size, target);
}

void CAVITY_CANDIDATE::resampleProfile(double* target, int n) const
{
    if (n <= 0)
        return;
    const int m = profile.size;
    if (m <= 0) {
        std::fill(target, target + n, 0.0);
        return;
    }
    // Four values resampled to eight give a step of 0.5, so target 3 is read at 1.5, halfway
    // between values 1 and 2. The last target is set apart, without interpolation or the 0.003
    // cut.
    const double step = static_cast<double>(m) / n;
    double t = 0;
    for (int k = 0; k + 1 < n; ++k, t += step) {
        const int i = std::min(static_cast<int>(t), m - 1);
        const double f = t - i;
        const double v = (1 - f) * profile[i] + f * profile[std::min(i + 1, m - 1)];
        target[k] = v < 0.003 ? 0.0 : v;
    }
    target[n - 1] = profile[m - 1];
}

// One contour.

namespace {
constexpr double TRUST_TOLERANCE = 0.002;
constexpr double LOW_ZONE_TOLERANCE = 0.004;
constexpr double CAVITY_DEPTH = 0.002;

struct DUST_RUN {
    int first, last;
    double largest;
};

// The maximal runs of values above 0 (NaN is not), a run at the end
// taking the last point.
std::vector<DUST_RUN> DustRuns(const double* values, int count)
{
    std::vector<DUST_RUN> runs;
    int first = -1;
    double largest = 0;
    for (int i = 0; i < count; ++i) {
        if (values[i] > 0) {
            if (first < 0)
                first = i;
            largest = std::max(largest, values[i]);
            // Inside a run the reset at the bottom is skipped; only a run reaching the last point
            // falls through and is closed here. Values 0, 0.5, 0.3, 0 give one run 1..2 with
            // largest 0.5.
            if (i + 1 < count)
                continue;
            runs.push_back({first, i, largest});
        } else if (first >= 0) {
            runs.push_back({first, i - 1, largest});
        }
        first = -1;
        largest = 0;
    }
    return runs;
}
}  // namespace

void DEFECT_ANALYSER::clear()
{
    // The groups hold plain pointers to the candidates, so they go before the objects they point
    // to.
    groups.clear();
    candidates.clear();
}

void DEFECT_ANALYSER::markDust(const DEVORU2* points, double* values, int count, GROWABLE_ARRAY<MARKED_RANGE>& ranges,
                               bool openContour)
{
    clear();
    ranges.setCount(0);
    // Without a series there are no point heights to compare, so the stricter tolerance holds for
    // the whole contour. When marking fails, ranges stays empty.
    if (DUST_MARKER(ANALYSIS_DUST_HEIGHT, ANALYSIS_DUST_PASSES).mark(points, values, count, true, openContour))
        markRanges(nullptr, values, count, 0, ranges);
}

void DEFECT_ANALYSER::markRanges(const RECON_SET* series, double* values, int count, int contour,
                                 GROWABLE_ARRAY<MARKED_RANGE>& ranges) const
{
    if (!values || count <= 0)
        return;
    const DEVORU2* points = nullptr;
    int pointCount = 0;
    if (series && contour >= 0 && contour < series->contours.count) {
        points = series->contours.data[contour].points.data;
        pointCount = points ? series->contours.data[contour].points.count : 0;
    }
    // ranges may already hold entries of other contours; joining starts after this index, so it
    // compares only ranges added by this call.
    const uint32_t n0 = ranges.count;
    int open = -1;
    for (int i = 0; i < count; ++i) {
        const bool low = i < pointCount && points[i].y < lowZoneHeight;
        // Written as a negated comparison so that NaN also counts as untrusted.
        if (!(std::fabs(values[i]) <= (low ? LOW_ZONE_TOLERANCE : TRUST_TOLERANCE))) {
            values[i] = 0.0;
            if (open < 0)
                open = i;
            continue;
        }
        values[i] = 1.0;
        if (open >= 0)
            *ranges.addNew() = MARKED_RANGE{contour, open, i - 1};
        open = -1;
    }
    if (open >= 0)
        *ranges.addNew() = MARKED_RANGE{contour, open, count - 1};
    for (uint32_t k = n0 + 1; k < ranges.count; ++k) {
        const MARKED_RANGE& p = ranges.data[k - 1];
        MARKED_RANGE& r = ranges.data[k];
        const int gap = r.first - p.last;
        // Ranges 10..20 and 24..26 have a gap of 4, below half of 10, so the second becomes 10..26
        // and the points between lose their trust. As the joined range is the one compared next, a
        // chain of close ranges grows together.
        if (gap < (p.last - p.first) / 2 || gap < (r.last - r.first) / 2) {
            for (int i = p.last; i <= r.first; ++i)
                values[i] = 0.0;
            r.first = p.first;
        }
    }
}

double ChordBulge(const DEVORU2* points, int start, int end, std::vector<double>* profile)
{
    const DEVORU2& P = points[start];
    const DEVORU2& Q = points[end];
    DEVORU2 u(Q.x - P.x, Q.y - P.y);
    const double chord2 = u.x * u.x + u.y * u.y;
    u.setLength(1.0);
    double largest = 0;
    for (int i = start + 1; i <= end; ++i) {
        const DEVORU2& R = points[i];
        // The cross product with the unit chord is the signed distance, positive on the left. The
        // profile receives negative distances too, while the result never falls below 0.
        const double d = u.x * (R.y - P.y) - u.y * (R.x - P.x);
        if (profile)
            profile->push_back(d);
        largest = std::max(largest, d);
    }
    // The threshold is the square of 0.2. A chord 0.3 long with a bulge of 0.01 answers 0.005, but
    // its profile still holds 0.01.
    return chord2 > 0.04 ? largest / 2 : largest;
}

// Compares the bulges of the hull edge ending at the run's first vertex and of the edge leaving
// its last one; a missing edge counts as 0.
int FlankSide(const DEVORU2* points, const double* values, int count, int runFirst, int runLast, double limit,
              double& runHeight)
{
    runHeight = 0;
    for (int i = std::max(runFirst, 0); i < runLast && i < count; ++i)
        runHeight = std::max(runHeight, values[i]);
    HULL_LIST hull;
    HULL_LIST::iterator S, E;
    HullRange(points, values, count, hull, runFirst, runLast, S, E);
    double left = 0, right = 0;
    // No vertex at or after the run's start: no left neighbour to measure.
    if (S != hull.end() && S != hull.begin())
        left = ChordBulge(points, *std::prev(S), *S, nullptr);
    if (E != hull.end() && std::next(E) != hull.end())
        right = ChordBulge(points, *E, *std::next(E), nullptr);
    // When both or neither exceed the limit the result is 0 and the ratio decides: with limit
    // 0.005, left 0.02 and right 0.006 give -1, since 0.02 is more than three times 0.006.
    const int side = (right > limit ? 1 : 0) - (left > limit ? 1 : 0);
    if (side != 0)
        return side;
    if (left > 3 * right)
        return -1;
    return right > 3 * left ? 1 : 0;
}

// first and last may already be changed when the answer is false, so callers should use them only
// on success.
bool ConfirmFlankedCavity(const DEVORU2* points, const double* values, int count, int from, int to, int& first,
                          int& last, std::vector<double>& profile)
{
    HULL_LIST hull;
    HULL_LIST::iterator S, E;
    HullRange(points, values, count, hull, from, to, S, E);
    if (S == hull.end() || E == hull.end() || *S >= *E)
        return false;
    // ChordBulge appends from the point after its start, so this 0.0 stands for the first vertex.
    // Each edge continues where the previous one ended, which makes depths[i - s] the depth of
    // point i.
    std::vector<double> depths{0.0};
    for (HULL_LIST::iterator it = S; it != E; ++it) {
        // A value of exactly 0.0 is a clean point: the outline touches the hull there, so the
        // stretch is not one cavity.
        if (values[*it] == 0.0)
            return false;
        ChordBulge(points, *it, *std::next(it), &depths);
    }
    const int s = *S;
    const auto depth = [&](int i) { return depths[static_cast<size_t>(i - s)]; };
    first = s;
    last = *E;
    while (first <= last && depth(first) < 0)
        ++first;
    while (last >= first && depth(last) < 0)
        --last;
    // j and k bound the part at least CAVITY_DEPTH deep, used for the shape test only; the
    // reported stretch stays first .. last. If no point is that deep they cross and the stretch is
    // refused.
    int j = first, k = last;
    while (j <= last && depth(j) < CAVITY_DEPTH)
        ++j;
    while (k >= first && depth(k) < CAVITY_DEPTH)
        --k;
    if (k < j)
        return false;
    double W = 0, cx = 0, cy = 0;
    for (int i = j; i <= k; ++i) {
        W += depth(i);
        cx += depth(i) * points[i].x;
        cy += depth(i) * points[i].y;
    }
    // Depths between j and k can be negative, so their sum may come close to zero and must not be
    // divided by.
    if (W < 0.00001)
        return false;
    cx /= W;
    cy /= W;
    const DEVORU2 &A = points[j], &B = points[k];
    const double L = std::hypot(B.x - A.x, B.y - A.y);
    // Also refuses a single deep point, where j equals k and the chord has no length.
    if (L < 0.00001)
        return false;
    const double D = std::fabs(((B.y - A.y) * (cx - A.x) - (B.x - A.x) * (cy - A.y)) / L);
    // A chord of 1.2 needs its centroid at least 0.01 away; flatter shapes are refused.
    if (L > 120 * D)
        return false;
    profile.assign(depths.begin() + (first - s), depths.begin() + (last - s + 1));
    return true;
}

void DEFECT_ANALYSER::findDustRuns(const DEVORU2* points, const double* values, int count, int contour)
{
    if (!points || !values || count <= 0)
        return;
    for (const DUST_RUN& run : DustRuns(values, count)) {
        // The candidate is widened towards neighbouring points so that its end points frame the
        // dust; its height still comes from the run alone.
        const int start = run.first > 1 ? run.first - 1 : run.first;
        const int end = run.last < count - 1 ? run.last + 1 : run.last;
        candidates.push_back(
            std::make_unique<DUST_CANDIDATE>(start, end, points[start], points[end], contour, run.largest));
    }
}

void DEFECT_ANALYSER::findFlankedCavities(const DEVORU2* points, const double* values, int count, double flankLimit,
                                          int contour)
{
    if (!points || !values || count <= 0)
        return;
    // Micrometres to millimetres: a flankLimit of 5 becomes 0.005.
    const double limit = flankLimit * 0.001;
    int pendingSide = 0, pendingStart = 0;
    double pendingHeight = 0;
    for (const DUST_RUN& run : DustRuns(values, count)) {
        double height = 0;
        const int side = FlankSide(points, values, count, run.first, run.last, limit, height);
        // Opens a possible cavity at this run, replacing one already pending. Only the very next
        // run can close it: sides +1, 0, -1 give no cavity, because the middle run clears the
        // pending side.
        if (side > 0) {
            pendingSide = 1;
            pendingStart = run.first;
            pendingHeight = height;
            continue;
        }
        if (side < 0 && pendingSide > 0) {
            std::vector<double> profile;
            int first = 0, last = 0;
            // The stretch tested reaches from the start of the opening run to the end of the
            // closing one, so both dust runs are included.
            if (ConfirmFlankedCavity(points, values, count, pendingStart, run.last, first, last, profile))
                candidates.push_back(std::make_unique<CAVITY_CANDIDATE>(
                    first, last, points[first], points[last], contour, profile.data(), static_cast<int>(profile.size()),
                    pendingHeight, height));
        }
        pendingSide = 0;
    }
}

void DEFECT_ANALYSER::findHullCavities(const DEVORU2* points, const double* values, int count, double depthLimit,
                                       int contour)
{
    if (!points || !values || count <= 0)
        return;
    const double limit = depthLimit * 0.001;
    HULL_LIST hull;
    HullOfCleanPoints(points, values, count, hull, -1, -1);
    // An edge needs two vertices; with an empty list the loop would step past the end.
    if (hull.size() < 2)
        return;
    std::vector<double> profile;
    for (HULL_LIST::iterator it = hull.begin(); std::next(it) != hull.end(); ++it) {
        const int A = *it, B = *std::next(it);
        profile.clear();
        // The test uses the halved bulge of long chords, the runs below the full depths. With a
        // limit of 0.005, a chord 0.3 long must dip more than 0.01 before its points deeper than
        // 0.005 are collected.
        if (!(ChordBulge(points, A, B, &profile) > limit))
            continue;
        const int n = static_cast<int>(profile.size());
        for (int g = 0; g < n;) {
            if (!(profile[static_cast<size_t>(g)] > limit)) {
                ++g;
                continue;
            }
            int i = g;
            while (i < n && profile[static_cast<size_t>(i)] > limit)
                ++i;
            candidates.push_back(std::make_unique<CAVITY_CANDIDATE>(A + g, A + i - 1, points[A + g], points[A + i - 1],
                                                                    contour, profile.data() + g, i - g, 0.0, 0.0));
            // Goes on behind this run, so one hull edge can yield several cavities, separated by
            // points no deeper than the limit.
            g = i;
        }
    }
}
