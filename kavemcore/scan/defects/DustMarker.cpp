/*
 * Peels bumps off a contour one hull vertex at a time, then turns the marks into one value per
 * point. MarkDust owns the working state: marks, hull and attributed depths live on from one
 * MarkDustPass to the next, with UpdateContourHull run in between on the new marks. In the marks,
 * 2 asks for a hull pair to be measured, 0 is an ordinary point and 1 is dust. The series methods
 * reach MarkDust through MarkViews and differ only in the flags they pass.
 */
#include "scan/defects/DustMarker.h"

#include "Geometry/numeric/fits/RobustLineFits.h"
#include "scan/ReconSets.h"

#include <cmath>
#include <vector>

namespace {
// Collected points of a pass with at least this many get the robust check.
constexpr int ROBUST_MIN_POINTS = 6;
// A marked point no farther than this from its chord keeps the unmarked value, so a mark alone
// does not make it dust.
constexpr double RUN_HEIGHT_LIMIT = 0.002;

// Marks the views of the set from the last to the first.
void MarkViews(RECON_SET& series, bool openContour, double minHeight, int maxPasses, bool robust, bool heightMode,
               bool keepResult)
{
    for (int i = series.contours.count - 1; i >= 0; --i) {
        RECON_CONTOUR& view = series.contours.data[i];
        const int n = view.points.count;
        if (n > 0 && view.points.data && view.weights.data && view.weights.count >= n)
            MarkDust(n, view.points.data, view.weights.data, minHeight, maxPasses, robust, heightMode, openContour,
                     keepResult);
    }
}
}  // namespace

// The depth of the stretch between two hull neighbours is blamed on the vertex nearer to it.
// Attribution is signed: positive when the stretch follows the vertex, negative when it precedes
// it. The hull must be in ascending index order, because a stretch is read as a + 1 to b - 1.
bool MarkDustPass(const DEVORU2* points, int pointCount, const HULL_LIST& hull, int* marks, double* attribution,
                  double minHeight, bool robust)
{
    std::vector<DEVORU2> collected;
    std::vector<double> weights;
    if (hull.empty() || !points || !marks || !attribution || pointCount <= 0)
        return false;
    for (int v : hull)
        if (v < 0 || v >= pointCount)
            return false;
    const HULL_LIST::const_iterator lastVertex = std::prev(hull.end());
    for (HULL_LIST::const_iterator it = hull.begin(); it != lastVertex; ++it) {
        const int a = *it, b = *std::next(it);
        if (marks[a] == 2 || marks[b] == 2) {
            const DEVORU2 &A = points[a], &B = points[b];
            const DEVORU2 ab(B.x - A.x, B.y - A.y);
            const double length = std::sqrt(ab.x * ab.x + ab.y * ab.y);
            double largest = 0, sum = 0, sx = 0, sy = 0;
            collected.clear();
            // Since largest starts at 0, a stretch wholly on the negative side of the chord counts
            // as flat. Points marked earlier are skipped, and the length test avoids dividing by
            // zero when both ends coincide.
            for (int k = a + 1; k < b && k < pointCount && length > 0; ++k) {
                if (marks[k] == 1)
                    continue;
                const DEVORU2& P = points[k];
                const double d = (ab.x * (P.y - A.y) - ab.y * (P.x - A.x)) / length;
                largest = std::fmax(largest, d);
                sum += d;
                sx += d * P.x;
                sy += d * P.y;
                collected.push_back(P);
            }
            const int n = static_cast<int>(collected.size());
            if (robust && n >= ROBUST_MIN_POINTS) {
                weights.resize(collected.size());
                DEVORU2 direction, point;
                // A scale above a quarter of the depth cancels the stretch: at depth 0.02,
                // anything over 0.005 does.
                if (TukeyLineScale(n, collected.data(), weights.data(), direction, point, false, 5) > largest / 4)
                    largest = 0;
            }
            // Chords longer than 0.2 count half: a depth of 0.01 under a chord of 0.3 enters as
            // 0.005.
            if (length * length > 0.04)
                largest /= 2;
            // The centre of the stretch is weighted by depth, so the deepest part decides which
            // end is blamed.
            const DEVORU2 g = sum > 0 ? DEVORU2(sx / sum, sy / sum) : DEVORU2(sx, sy);
            const double towardsA = (g.x - A.x) * ab.x + (g.y - A.y) * ab.y;
            const double towardsB = (B.x - g.x) * ab.x + (B.y - g.y) * ab.y;
            const bool nearA = towardsB > towardsA;
            const int nearVertex = nearA ? a : b, farVertex = nearA ? b : a;
            const double s = nearA ? 1 : -1;
            const double held = attribution[nearVertex];
            // An opposite sign means the held depth came from the vertex's other stretch, and it
            // stays if at least as large. A depth of the same sign came from this side earlier and
            // is replaced, even by a smaller one.
            if (!(held * s < 0 && std::fabs(held) >= largest))
                attribution[nearVertex] = s * largest;
            // This sign at the far vertex can only stem from an earlier measurement of this side,
            // which now blames the other end.
            if (attribution[farVertex] * s < 0)
                attribution[farVertex] = 0;
        }
        marks[a] = 0;
        marks[b] = 0;
    }
    int chosen = -1;
    double best = minHeight;
    for (HULL_LIST::const_iterator it = hull.begin(); it != lastVertex; ++it)
        if (std::fabs(attribution[*it]) > best) {
            best = std::fabs(attribution[*it]);
            chosen = *it;
        }
    if (chosen < 0)
        return false;
    marks[chosen] = 1;
    return true;
}

bool MarkDust(int count, const DEVORU2* points, double* result, double minHeight, int maxPasses, bool robust,
              bool heightMode, bool openContour, bool keepResult)
{
    if (count < 1 || !points || !result)
        return false;
    std::vector<DEVORU2> work;
    work.reserve(static_cast<size_t>(count) + 2);
    double minX = points[0].x;
    for (int i = 1; i < count; ++i)
        minX = std::fmin(minX, points[i].x);
    // The two helpers lie left of every point, so the gap of an open contour faces away from the
    // outline. They shift the working indices by one, which the mark pointer below undoes.
    if (openContour)
        work.emplace_back(minX - 1, points[0].y);
    work.insert(work.end(), points, points + count);
    if (openContour)
        work.emplace_back(minX - 1, points[count - 1].y);
    const int m = static_cast<int>(work.size());
    HULL_LIST hull;
    if (ContourHull(work.data(), m, hull) >= 2)
        hull.sort();
    std::vector<double> attribution(static_cast<size_t>(m), 0.0);
    std::vector<int> marks(static_cast<size_t>(m), 2);
    if (!keepResult)
        for (int i = 0; i < count; ++i)
            result[i] = 0.0;
    // The first pass runs whatever maxPasses is, so 0 and 1 give the same result. Each successful
    // pass marks one point.
    bool marked = MarkDustPass(work.data(), m, hull, marks.data(), attribution.data(), minHeight, robust);
    for (int pass = 1; pass < maxPasses && marked; ++pass) {
        UpdateContourHull(work.data(), m, hull, marks.data());
        marked = MarkDustPass(work.data(), m, hull, marks.data(), attribution.data(), minHeight, robust);
    }
    const int* mark = marks.data() + (openContour ? 1 : 0);
    const double endValue = heightMode ? -100.0 : 0.0, clean = heightMode ? 0.0 : 1.0;
    // Marked runs at the ends have an unmarked neighbour on one side only, hence no chord.
    // Stripping them also ensures that each run below has a point before it and is closed by the
    // time last is reached.
    int first = 0, last = count - 1;
    for (; first < count && mark[first] == 1; ++first)
        result[first] = endValue;
    for (; last >= first && mark[last] == 1; --last)
        result[last] = endValue;
    int runStart = -1;
    for (int i = first; i <= last; ++i) {
        if (!keepResult)
            result[i] = clean;
        if (mark[i] == 1) {
            if (runStart < 0)
                runStart = i;
            continue;
        }
        if (runStart < 0)
            continue;
        const DEVORU2 &S = points[runStart - 1], &E = points[i];
        DEVORU2 normal(S.y - E.y, E.x - S.x);
        normal.setLength(1.0);
        for (int k = runStart; k < i; ++k) {
            // With S at (0, 0) and E at (1, 0) the normal is (0, 1), so a point at (0.5, 0.01) has
            // height 0.01: stored as such in height mode, as 0.0 in flag mode.
            const double h = std::fabs((points[k].x - E.x) * normal.x + (points[k].y - E.y) * normal.y);
            if (h > RUN_HEIGHT_LIMIT)
                result[k] = heightMode ? h : 0.0;
        }
        runStart = -1;
    }
    return true;
}

const char* MarkDustRevision() { return "Mark dust $Revision: 34 $\n"; }

DUST_MARKER::DUST_MARKER(double minHeight, int maxPasses)
        : minHeight(minHeight < 0.001 ? 0.001 : minHeight), maxPasses(maxPasses)
{
}

bool DUST_MARKER::mark(const DEVORU2* points, double* result, int count, bool robust, bool openContour) const
{
    return MarkDust(count, points, result, minHeight, maxPasses, robust, true, openContour, false);
}

void DUST_MARKER::markSeries(RECON_SET& series, bool openContour) const
{
    MarkViews(series, openContour, minHeight, maxPasses, false, true, false);
}

void DUST_MARKER::markSeriesRobust(RECON_SET& series, bool openContour) const
{
    MarkViews(series, openContour, minHeight, maxPasses, true, true, false);
}

void DUST_MARKER::markSeriesFlags(RECON_SET& series, bool openContour) const
{
    MarkViews(series, openContour, minHeight, maxPasses, false, false, true);
}
