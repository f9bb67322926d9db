/*
 * Finds steep polyline segments whose crossings at one height follow a turning point in the photos
 * before and another in the photos after, and marks their start points. Tracking takes candidates
 * one at a time, walks the photos both ways, fits a sinusoid to each side, tests the two fits and
 * lets the accepted list settle rivals. Flags are set from that list at the end, so a displaced
 * feature leaves no mark. Dense series skip this and turn corner flags into feature flags.
 */
#include "scan/ContourFeatures.h"

#include "Geometry/numeric/fits/Sinusoid.h"

#include <algorithm>
#include <cmath>

namespace {

double Cross(const DEVORU2& a, const DEVORU2& b) { return a.x * b.y - a.y * b.x; }

struct SAMPLE {
    DEVORU2 d;
    double x;
};

// The fit takes angles from atan2, while the residual multiplies A and B by the direction itself,
// so directions must have unit length. deviation is the mean absolute residual in units of x and
// stays unset when the fit fails.
bool Fit(const std::vector<SAMPLE>& samples, double& A, double& B, double& deviation)
{
    std::vector<double> values, angles;
    for (const SAMPLE& s : samples) {
        values.push_back(s.x);
        angles.push_back(std::atan2(s.d.y, s.d.x));
    }
    if (!FitCosSin(static_cast<int>(samples.size()), values.data(), angles.data(), A, B))
        return false;
    deviation = 0;
    for (const SAMPLE& s : samples)
        deviation += std::fabs(s.x - (A * s.d.x + B * s.d.y));
    deviation /= static_cast<double>(samples.size());
    return true;
}

DEVORU2 Direction(const FEATURE_PHOTO* p) { return DEVORU2(p->c, p->s); }

struct CROSSING {
    const FEATURE_PHOTO* photo;
    int index;
};

// Walks up to seven photos from place in steps of step (cyclically) and
// collects a crossing of y = ym per photo until samples holds 6.
bool Walk(const std::vector<FEATURE_PHOTO*>& photos, size_t place, int step, double ym, double xm, bool rising,
          const DEVORU2& d0, std::vector<SAMPLE>& samples, std::vector<CROSSING>& crossings)
{
    const size_t n = photos.size();
    // A photo without a crossing uses up a visit. The backward walk starts with one sample and
    // needs five more, the forward walk needs six.
    for (int visited = 1; visited <= 7 && samples.size() < 6; ++visited) {
        // The remainder can be negative: from place 0 one step back gives -1, which becomes n - 1.
        const long at = (static_cast<long>(place) + step * visited) % static_cast<long>(n);
        const FEATURE_PHOTO* photo = photos[static_cast<size_t>(at < 0 ? at + static_cast<long>(n) : at)];
        if (photo == photos[place])
            break;
        const DEVORU2 d = Direction(photo);
        // Seen from a direction 90 degrees or more away, the edge is expected to run the other
        // way, so the sense flips.
        const bool sense = (d0 | d) <= 0 ? !rising : rising;
        const auto& p = photo->polyline.points;
        int best = -1;
        double bestX = 0, bestGap = 10;
        for (size_t k = 1; k < p.size(); ++k) {
            const double dy = p[k].y - p[k - 1].y;
            // Level segments would divide by zero below. An end exactly at ym gives a product of 0
            // and still counts as a crossing.
            if (dy == 0 || (p[k - 1].y - ym) * (p[k].y - ym) > 0 || (dy > 0) != sense)
                continue;
            const double x = p[k - 1].x + (p[k].x - p[k - 1].x) * (ym - p[k - 1].y) / dy;
            if (std::fabs(x - xm) < bestGap)
                bestGap = std::fabs(x - xm), bestX = x, best = static_cast<int>(k);
        }
        if (best >= 0) {
            samples.push_back({d, bestX});
            crossings.push_back({photo, best});
        }
    }
    return samples.size() >= 6;
}

}  // namespace

int MarkCornerFeatures(LIST& series)
{
    int marked = 0;
    for (LIST_ITEM* i = series.fPtr; i; i = i->nextPtr) {
        FEATURE_POLYLINE& line = static_cast<FEATURE_PHOTO*>(i)->polyline;
        if (line.flags.size() != line.points.size()) {
            line.flags.assign(line.points.size(), 0);
            continue;
        }
        for (uint8_t& f : line.flags)
            if (f & 2) {
                f |= 1;
                ++marked;
            }
    }
    return marked;
}

bool AcceptFeature(std::vector<FEATURE_CANDIDATE>& accepted, const FEATURE_CANDIDATE& candidate, double ym,
                   const DEVORU2& u)
{
    for (size_t i = 0; i < accepted.size(); ++i) {
        const FEATURE_CANDIDATE& s = accepted[i];
        // For unit directions 0.08 is the sine of about 4.6 degrees; opposite directions match as
        // well. The first match in the list decides.
        if (!(s.yLow < ym && ym < s.yHigh) || s.rising != candidate.rising ||
            !(std::fabs(Cross(Direction(s.photo), u)) < 0.08))
            continue;
        // Heights 3 against 2 let the candidate replace a worse fit, since 3 < 4; heights 4
        // against 2 do not.
        if (s.deviation > candidate.deviation && s.yHigh - s.yLow < 2 * (candidate.yHigh - candidate.yLow)) {
            accepted.erase(accepted.begin() + static_cast<std::ptrdiff_t>(i));
            accepted.push_back(candidate);
            return true;
        }
        return false;
    }
    accepted.push_back(candidate);
    return true;
}

int TrackContourEdges(LIST& series)
{
    std::vector<FEATURE_PHOTO*> photos;
    std::vector<FEATURE_CANDIDATE> candidates, accepted;
    for (LIST_ITEM* i = series.fPtr; i; i = i->nextPtr) {
        auto* photo = static_cast<FEATURE_PHOTO*>(i);
        FEATURE_POLYLINE& line = photo->polyline;
        if (line.flags.size() != line.points.size())
            line.flags.assign(line.points.size(), 0);
        photos.push_back(photo);
        for (size_t k = 1; k < line.points.size(); ++k) {
            const DEVORU2 g = line.points[k] - line.points[k - 1];
            // A step of (1, 0.1) is too flat and (0.1, 0.2) too short; (0.3, 0.2) passes with a
            // length sum of 0.5.
            if (std::fabs(g.y) >= 0.2 * std::fabs(g.x) && std::fabs(g.x) + std::fabs(g.y) > 0.4)
                candidates.push_back({photo, static_cast<int>(k), std::fabs(g.y), g.y > 0, line.flags[k - 1] & 2});
        }
    }
    auto placeOf = [&](const FEATURE_PHOTO* p) {
        return static_cast<size_t>(std::find(photos.begin(), photos.end(), p) - photos.begin());
    };
    while (!candidates.empty()) {
        size_t chosen = 0;
        for (size_t j = 1; j < candidates.size(); ++j)
            if (candidates[j].corner > candidates[chosen].corner || candidates[j].step > candidates[chosen].step)
                chosen = j;
        FEATURE_CANDIDATE c = candidates[chosen];
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(chosen));
        const auto& p = c.photo->polyline.points;
        const DEVORU2 a = p[c.index - 1], b = p[c.index];
        const double ym = (a.y + b.y) / 2, xm = (a.x + b.x) / 2;
        const DEVORU2 d0 = Direction(c.photo);
        const size_t place = placeOf(c.photo);
        std::vector<SAMPLE> back{{d0, xm}}, ahead;
        std::vector<CROSSING> crossings;
        double A1, B1, dev1, A2, B2, dev2;
        if (!Walk(photos, place, -1, ym, xm, c.rising, d0, back, crossings) || !Fit(back, A1, B1, dev1))
            continue;
        if (!Walk(photos, place, 1, ym, xm, c.rising, d0, ahead, crossings) || !Fit(ahead, A2, B2, dev2))
            continue;
        const double gap2 = (A1 - A2) * (A1 - A2) + (B1 - B2) * (B1 - B2);
        // Fitted points less than 0.2 apart count as one point; this also keeps the divisions by
        // the root of gap2 away from zero.
        if (gap2 < 0.04 || A2 * B1 - B2 * A1 < 0)
            continue;
        if (!((dev1 * 3.5 >= dev2 && dev2 * 3.5 >= dev1) || (dev1 <= 0.00175 && dev2 <= 0.00175)))
            continue;
        // u is the photo direction in which both fitted points have the same x. Points (0, 1) and
        // (1, 0) give (1, 1) / sqrt 2, where both lie at 0.707.
        DEVORU2 u(B1 - B2, A2 - A1);
        u = u * (1 / std::sqrt(gap2));
        const DEVORU2 d1 = ahead.front().d;
        const double turn = Cross(d1, d0);
        // Kept when u, or its opposite, lies between d0 and d1 or just outside: for a turn of 0.1
        // the two sines may add up to 0.11.
        if (!(std::fabs(Cross(u, d0)) + std::fabs(Cross(u, d1)) - turn <= 0.1 * turn))
            continue;
        // u lies nearer d1, so the feature moves to the following photo if the segment crossed
        // there is still a candidate; that one is then used up too.
        if (std::fabs(Cross(u, d0)) > std::fabs(Cross(u, d1))) {
            const FEATURE_PHOTO* following = photos[(place + 1) % photos.size()];
            for (size_t r = 0; r < crossings.size(); ++r) {
                if (crossings[r].photo != following)
                    continue;
                for (size_t j = 0; j < candidates.size(); ++j)
                    if (candidates[j].photo == following && candidates[j].index == crossings[r].index) {
                        c = candidates[j];
                        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(j));
                        break;
                    }
                break;
            }
        }
        const auto& q = c.photo->polyline.points;
        c.yLow = std::min(q[c.index - 1].y, q[c.index].y);
        c.yHigh = std::max(q[c.index - 1].y, q[c.index].y);
        c.deviation = (dev1 + dev2) / std::sqrt(gap2);
        AcceptFeature(accepted, c, ym, u);
    }
    for (const FEATURE_CANDIDATE& c : accepted)
        c.photo->polyline.flags[c.index - 1] |= 1;
    return 0;
}

void MarkContourFeatures(LIST& series)
{
    size_t total = 0, lines = 0;
    for (LIST_ITEM* i = series.fPtr; i; i = i->nextPtr, ++lines) {
        FEATURE_POLYLINE& line = static_cast<FEATURE_PHOTO*>(i)->polyline;
        if (line.flags.size() != line.points.size())
            line.flags.assign(line.points.size(), 0);
        total += line.points.size();
    }
    // Ten photos with 239 points are tracked, with 240 they are not; an empty series falls to the
    // corner branch and marks nothing.
    if (total < 24 * lines)
        TrackContourEdges(series);
    else
        MarkCornerFeatures(series);
}
