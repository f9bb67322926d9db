/*
 * Marks the kinds of a segment chain around one short, steep segment: 2 for that segment, 1 for
 * long enough segments before it and 3 for the longest one after it. Candidates are scored by
 * slope, relative length and starting height, and the best score wins. If none scores, a segment
 * is cut from the points near the largest x and kept only if it scores too. The chain is changed
 * in place, so callers read the result from its kinds.
 */
#include "scan/defects/GirdleFinder.h"

#include "Geometry/numeric/fits/RobustLineFits.h"

#include <cmath>

namespace {

int SignOf(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Steepness factor: 1 from about 85 degrees, 0.7 at 80, falling to 0 at
// about 71 degrees; it never falls as the slope grows.
double SlopeFactor(double a, double b)
{
    // a and b are the normal's x and y, so a vertical line has b near 0 and gets the full factor
    // without a division.
    if (std::fabs(b) <= 1e-8)
        return 1.0;
    const double l = std::fabs(a / b);
    if (l >= 11.43)
        return 1.0;
    if (l >= 5.67)
        return 0.7 + (l - 5.67) * 0.05208333333333333;
    if (l >= 2.9) {
        const double u = (l - 2.9) / 2.77;
        // Meets the piece above at 0.7 when l is 5.67. Halfway, at l = 4.285, u is 0.5 and the
        // factor 0.175.
        return 0.7 * u * u;
    }
    return 0.0;
}

}  // namespace

double GIRDLE_FINDER::height() const
{
    return contour_.empty() ? 0.0 : std::fabs(contour_.front().y - contour_.back().y);
}

double GIRDLE_FINDER::length(iterator seg) const { return std::sqrt(chain_.chordLengthSq(seg, contour_.data())); }

double GIRDLE_FINDER::score(iterator reference, iterator candidate, int& sign) const
{
    const LINE2& line = candidate->line;
    // Set before the early returns because find reads the sign even when the score is 0.
    sign = SignOf(line.normal.x) * SignOf(line.normal.y);
    const double h = SlopeFactor(line.normal.x, line.normal.y);
    if (h <= 0)
        return 0.0;
    const double H = height();
    if (H < 1e-8)
        return 0.0;
    const double t = length(candidate) / H;
    double s;
    if (t > 0.15)
        return 0.0;
    // The length share rises to full weight at 0.02, holds to 0.07 and fades out at 0.15: a share
    // of 0.01 or of 0.11 gives half of h.
    if (t < 0.02)
        s = 50 * t * h;
    else if (t < 0.07)
        s = h;
    else
        s = 12.500000000000002 * (0.15 - t) * h;
    if (std::fabs(chain_.startY(reference, contour_.data()) - chain_.startY(candidate, contour_.data())) > 0.15 * H)
        return 0.0;
    return s;
}

bool GIRDLE_FINDER::markBefore(iterator seg)
{
    const double H = height();
    if (H > 1e-10 && length(seg) < 0.02 * H)
        return false;
    chain_.setKind(seg, 1);
    return true;
}

bool GIRDLE_FINDER::markAfter(iterator first)
{
    iterator longest = chain_.end();
    double best = 0;
    for (iterator s = first; s != chain_.end(); ++s) {
        chain_.setKind(s, 0);
        const double l = chain_.chordLengthSq(s, contour_.data());
        if (longest == chain_.end() || l > best)
            longest = s, best = l;
    }
    // The lengths are squared, so the longest chord must exceed 0.5. Kinds from first on have been
    // reset to 0 even when this fails.
    if (longest == chain_.end() || best <= 0.25)
        return false;
    chain_.setKind(longest, 3);
    return true;
}

bool GIRDLE_FINDER::cutGirdle(iterator seg)
{
    if (seg == chain_.begin() || seg == chain_.end())
        return false;
    const iterator previous = seg - 1;
    const int start = chain_.startIndex(previous);
    const int last = seg->end;
    const int n = static_cast<int>(contour_.size());
    if (start < 0 || last >= n || start > last)
        return false;
    int top = start;
    for (int k = start + 1; k <= last; ++k)
        if (contour_[static_cast<size_t>(k)].x > contour_[static_cast<size_t>(top)].x)
            top = k;
    const double xmax = contour_[static_cast<size_t>(top)].x;
    auto near = [&](int k) { return std::fabs(contour_[static_cast<size_t>(k)].x - xmax) <= 0.01; };
    int i = start;
    while (i < last && !near(i))
        ++i;
    if (i >= last)
        return false;
    int k = 0;
    // Stopping before last leaves seg at least one point. With start 10, last 25 and points 14 to
    // 18 near the maximum, the previous segment ends at 13, the new one at 18, and seg keeps 19 to
    // 25.
    while (i + k < last && near(i + k))
        ++k;
    if (k <= 2)
        return false;
    LINE2 line;
    if (!FitNormalLineTukey(k, contour_.data() + i, line))
        return false;
    if (i - start <= 1)
        return false;
    const int oldEnd = previous->end;
    const long previousAt = previous - chain_.begin();
    chain_.setEnd(previous, i - 1);
    iterator girdle = chain_.insertSegment(line, i + k - 1, 2);
    if (girdle == chain_.end())
        return false;
    int sign = 0;
    // Used as its own reference, the new segment passes the height test, so slope and length
    // decide. On failure the erase and the saved end undo the cut.
    if (score(girdle, girdle, sign) > 0)
        return true;
    chain_.erase(girdle);
    chain_.setEnd(chain_.begin() + previousAt, oldEnd);
    return false;
}

bool GIRDLE_FINDER::find()
{
    if (chain_.count() == 0)
        return false;
    iterator reference = chain_.begin(), cursor = chain_.begin();
    double best = 0;
    bool found = false, positiveSeen = false;
    for (iterator r = chain_.begin(); r != chain_.end(); ++r) {
        // Until a segment with positive sign has been seen, each segment is its own reference;
        // after that the reference stays on that first one.
        if (!positiveSeen)
            reference = r;
        int sign = 0;
        const double s = score(reference, r, sign);
        if (s > best) {
            // The former best lies in this range too, so it becomes an ordinary segment before the
            // new one.
            for (iterator b = cursor; b != r; ++b)
                markBefore(b);
            cursor = r;
            best = s;
            found = true;
        }
        if (sign > 0)
            positiveSeen = true;
    }
    if (found) {
        chain_.setKind(cursor, 2);
        markAfter(cursor + 1);
        return true;
    }
    for (iterator b = chain_.begin(); b != reference; ++b)
        markBefore(b);
    // Runs before cutGirdle, which may insert into the chain and so must come last.
    markAfter(reference);
    return cutGirdle(reference);
}
