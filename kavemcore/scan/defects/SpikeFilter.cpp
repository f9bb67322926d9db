/*
 * Marks contour points as kept (1.0) or dropped (0.0), removing loops on the side of the mean
 * point and spikes on the side away from it. filter drives the order: computeReach finds for each
 * point the farthest later point close enough to form a neck, cutLoops uses this on the full
 * contour, and cutSpikes runs twice on what remains. The reach arrays are shared state holding
 * indices into the point array last given to computeReach, so the cutting methods must be passed
 * that same array.
 */
#include "scan/defects/SpikeFilter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// Divides by n, so callers rule out an empty array first.
DEVORU2 meanPoint(const DEVORU2* p, int n)
{
    double x = 0, y = 0;
    for (int i = 0; i < n; ++i)
        x += p[i].x, y += p[i].y;
    return DEVORU2(x / n, y / n);
}

// The unit normal n and offset g of the chord a -> b, oriented so that c
// lies on its non-negative side; false for a chord of length 0.
bool chordLine(const DEVORU2& a, const DEVORU2& b, const DEVORU2& c, DEVORU2& n, double& g)
{
    // For a = (0,0), b = (10,0) the raw normal is (0,-1). With c = (5,3) its value is -3, so the
    // normal turns to (0,1).
    const double nx = b.y - a.y, ny = a.x - b.x, len = std::hypot(nx, ny);
    if (!(len > 0))
        return false;
    n = DEVORU2(nx / len, ny / len);
    g = -(n.x * a.x + n.y * a.y);
    if (n.x * c.x + n.y * c.y + g < 0) {
        n = DEVORU2(-n.x, -n.y);
        g = -g;
    }
    return true;
}

double side(const DEVORU2& n, double g, const DEVORU2& p) { return n.x * p.x + n.y * p.y + g; }
}  // namespace

SPIKE_FILTER::SPIKE_FILTER(double wn, double wh, double nk, double h, double ln, double laf)
        : wideNeck(wn), wideSpikeHeight(wh), neck(nk), spikeHeight(h), loopNeck(ln), loopArcFactor(laf)
{
}

void SPIKE_FILTER::computeReach(const DEVORU2* p, int count)
{
    GROWABLE_ARRAY<int>* arrays[3] = {&reachNeck, &reachWideNeck, &reachLoopNeck};
    const double radius[3] = {neck, wideNeck, loopNeck};
    for (GROWABLE_ARRAY<int>* a : arrays) {
        a->setCount(static_cast<uint32_t>(count));
        std::fill(a->data, a->data + count, 0);
    }
    // Runs backwards because each point's search starts from the largest reach of its successor. A
    // reach therefore never passes that of the next point: if point 3 of 5 is close to no later
    // point, point 2 looks no farther than 3.
    for (int i = count - 1; i >= 0; --i) {
        int o = count - 1;
        if (i < count - 1)
            o = std::max({reachNeck.data[i + 1], reachWideNeck.data[i + 1], reachLoopNeck.data[i + 1]});
        // Holds only for the last point, since a successor's reach is at least its own index.
        if (o <= i) {
            for (GROWABLE_ARRAY<int>* a : arrays)
                a->data[i] = o;
            continue;
        }
        bool set[3] = {false, false, false};
        int left = 3;
        // Going from far to near makes the first hit of each radius its farthest point; the scan
        // ends once all three are found.
        for (int r = o; r > i && left > 0; --r) {
            const double d2 = (p[i].x - p[r].x) * (p[i].x - p[r].x) + (p[i].y - p[r].y) * (p[i].y - p[r].y);
            for (int k = 0; k < 3; ++k)
                if (!set[k] && d2 < radius[k] * radius[k]) {
                    set[k] = true;
                    arrays[k]->data[i] = r;
                    --left;
                }
        }
        for (int k = 0; k < 3; ++k)
            if (!set[k])
                arrays[k]->data[i] = i;
    }
}

bool SPIKE_FILTER::cutLoops(const DEVORU2* p, int count, int* keep) const
{
    std::fill(keep, keep + count, 1);
    if (count < 1 || static_cast<int>(reachLoopNeck.count) < count)
        return false;
    const DEVORU2 c = meanPoint(p, count);
    bool cut = false;
    for (int k = 0; k < count; ++k) {
        const int e = reachLoopNeck.data[k];
        DEVORU2 n;
        double g;
        // The span is tested first; n and g are set only when chordLine succeeds.
        if (e <= k + minSpan || !chordLine(p[k], p[e], c, n, g))
            continue;
        const double len = std::hypot(p[e].x - p[k].x, p[e].y - p[k].y);
        const DEVORU2 u((p[e].x - p[k].x) / len, (p[e].y - p[k].y) / len);
        // Beyond the neck on either end is positive, the chord's middle negative.
        auto beyondK = [&](const DEVORU2& q) { return -(u.x * (q.x - p[k].x) + u.y * (q.y - p[k].y)); };
        auto beyondE = [&](const DEVORU2& q) { return u.x * (q.x - p[e].x) + u.y * (q.y - p[e].y); };
        double arc = 0, overK = 0, overE = 0;
        DEVORU2 previous = p[k];
        // Only points on the mean point's side count, and the arc joins them directly across those
        // skipped.
        for (int q = k + 1; q < e; ++q)
            if (side(n, g, p[q]) > 0) {
                arc += std::hypot(p[q].x - previous.x, p[q].y - previous.y);
                previous = p[q];
                overK = std::max(overK, beyondK(p[q]));
                overE = std::max(overE, beyondE(p[q]));
            }
        // A loop has to bulge past both ends of its neck. On a chord from (0,0) to (2,0), the
        // points (-3,3) and (5,3) give an overhang of 3 at either end. The neck points k and e
        // themselves are kept.
        if (arc > loopArcFactor * loopNeck && overK > loopOverhang && overE > loopOverhang) {
            for (int q = k + 1; q < e; ++q)
                if (side(n, g, p[q]) > 0)
                    keep[q] = 0;
            cut = true;
        }
    }
    return cut;
}

int SPIKE_FILTER::cutSpikes(const DEVORU2* p, double* mask, int count, bool wide) const
{
    std::fill(mask, mask + count, 1.0);
    const GROWABLE_ARRAY<int>& reach = wide ? reachWideNeck : reachNeck;
    if (count < 1 || static_cast<int>(reach.count) < count)
        return count;
    const double h = wide ? wideSpikeHeight : spikeHeight;
    const DEVORU2 c = meanPoint(p, count);
    for (int i = 0; i < count; ++i) {
        const int e = reach.data[i];
        DEVORU2 n;
        double g;
        if (!(i + minSpan < e && e < i + maxSpan) || !chordLine(p[i], p[e], c, n, g))
            continue;
        // One point deeper than h on the far side condemns the whole span, but only its points
        // beyond the chord: with h = 0.5 and side values -0.2, -0.7, 0.1 the first two are masked
        // and the third stays.
        for (int q = i; q < e; ++q)
            if (side(n, g, p[q]) < -h) {
                for (int k = i + 1; k < e; ++k)
                    if (side(n, g, p[k]) < 0)
                        mask[k] = 0.0;
                break;
            }
    }
    return count;
}

void SPIKE_FILTER::filter(const DEVORU2* points, double* values, int count)
{
    if (!points || !values || count <= 0)
        return;
    computeReach(points, count);
    std::vector<int> keep(static_cast<size_t>(count));
    const bool cut = cutLoops(points, count, keep.data());
    std::vector<DEVORU2> kept;
    std::vector<int> index;
    for (int i = 0; i < count; ++i) {
        values[i] = keep[static_cast<size_t>(i)] ? 1.0 : 0.0;
        if (keep[static_cast<size_t>(i)]) {
            kept.push_back(points[i]);
            index.push_back(i);
        }
    }
    const int m = static_cast<int>(kept.size());
    if (m < 1)
        return;
    // Dropping points shifts the indices, so the reaches must be found anew; without a cut, kept
    // equals the input and the old ones still hold.
    if (cut)
        computeReach(kept.data(), m);
    std::vector<double> a(static_cast<size_t>(m)), b(static_cast<size_t>(m));
    cutSpikes(kept.data(), a.data(), m, false);
    cutSpikes(kept.data(), b.data(), m, true);
    // index leads back to the caller's positions. A point survives only if both passes kept it,
    // and those cut as loops keep the 0.0 set above.
    for (int k = 0; k < m; ++k)
        values[index[static_cast<size_t>(k)]] =
            a[static_cast<size_t>(k)] != 0 && b[static_cast<size_t>(k)] != 0 ? 1.0 : 0.0;
}
