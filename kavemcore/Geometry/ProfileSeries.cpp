/*
 * Sorts silhouettes by view angle into profiles and finds them again by binary search on a
 * quantised angle. In build the steps depend on each other: points move in, views are folded and
 * sorted, the centre is estimated, and the halves are then cut at that centre. The index holds
 * plain pointers into profiles and into the items of extraProfiles, so those profiles must stay
 * where they are while it is used. ensureProfiles collects absent keys and passes them to the
 * virtual fetchProfiles; the body flavour computes their outlines and merges them through
 * extendIndex, which restores the order the search needs.
 */
#include "Geometry/ProfileSeries.h"

#include "Geometry/BodyOutlines.h"
#include "Geometry/base/EdgeLists.h"
#include "Geometry/numeric/fits/TwoUnknowns.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>
#include <numbers>

namespace {

// Outline points closer than this to the last kept one are dropped.
constexpr double BODY_OUTLINE_MIN_EDGE = 1e-5;
// Segments of TrimAndResample are cut into at most this many steps.
constexpr double MAX_RESAMPLE_STEPS = 16777216.0;

std::atomic<uint32_t> bodyPhaseState{0};

// The silhouette seen from the opposite side: order reversed, x negated.
// The part of the points on the negative side of the line.
void clipPoints(const DEVORU2_ARRAY& points, const LINE2& line, DEVORU2_ARRAY& out)
{
    EDGE2_LIST polygon;
    polygon.setPoints(points.data, points.count);
    polygon.clipByLine(line, KEY_UNSET);
    polygon.toPoints(out);
}

// Starts the ring at its first lowest point, as silhouettes start: the
// band searches walk a half upward from there.
void startAtLowest(DEVORU2_ARRAY& points)
{
    int low = 0;
    for (int i = 1; i < points.count; ++i)
        if (points.data[i].y < points.data[low].y)
            low = i;
    std::rotate(points.data, points.data + low, points.data + points.count);
}

// Swapping hands the point array over without copying it; from is left with the array that to
// held.
void moveProfile(PROFILE& from, PROFILE& to)
{
    to.angle = from.angle;
    to.contour = from.contour;
    to.contourScale = from.contourScale;
    SwapArrays(to.points, from.points);
}

}  // namespace

int ProfileStepKey(double angle)
{
    // Adding 0.5 before floor sends halves upward, for negative angles too: 2.5 steps give 3 and
    // -2.5 steps give -2.
    return static_cast<int>(std::floor(angle / PROFILE_ANGLE_STEP + 0.5));
}

int FindProfileKey(const PROFILE_KEY* pairs, int count, int key)
{
    if (count <= 0)
        return count < 0 ? 0 : count;
    int lo = 0, hi = count;
    // Keeps pairs[lo].key <= key whenever lo has moved, and key < pairs[hi].key whenever hi has.
    // With keys 3, 5, 5, 9 and key 5, mid 2 moves lo to 2 and mid 3 moves hi to 3, which leaves
    // the last 5. A key below the first leaves lo at 0, where the final comparison rejects it.
    while (lo + 1 < hi) {
        const int mid = (lo + hi) / 2;
        if (key < pairs[mid].key)
            hi = mid;
        else
            lo = mid;
    }
    return pairs[lo].key == key ? lo : count;
}

DEVORU2 EstimateSeriesCentre(const PROFILE* profiles, int count)
{
    std::vector<DEVORU> lines;
    for (int i = 0; i < count; ++i) {
        const PROFILE& p = profiles[i];
        if (p.points.count < 1)
            continue;
        int top = 0;
        for (int k = 1; k < p.points.count; ++k)
            if (p.points.data[k].y > p.points.data[top].y)
                top = k;
        // cos a X + sin a Y - x = 0
        lines.emplace_back(std::cos(p.angle), std::sin(p.angle), -p.points.data[top].x);
    }
    if (lines.empty())
        return DEVORU2(0, 0);
    // One view fixes the centre only along its own image axis, so the point of that line nearest
    // the origin is taken: a = 0 and x = 0.2 give (0.2, 0).
    if (lines.size() == 1)
        return DEVORU2(-lines[0].z * lines[0].x, -lines[0].z * lines[0].y);
    return SolveTwoUnknownsL2(lines.data(), static_cast<int>(lines.size())).point;
}

namespace {

// The ends of the trimmed outline: the first greatest x - 6y and the first
// greatest -x - 6y.
void TrimEnds(const DEVORU2* points, int n, int& j, int& e)
{
    // The weight 6 favours low points, so j falls at the lower right and e at the lower left. For
    // corners (1, 0) and (-1, 0) with a tip at (0, -0.1), the tip scores 0.6 against 1 and is cut
    // off; a tip at (0, -0.5) scores 3 and becomes both ends.
    j = 0;
    e = 0;
    for (int i = 1; i < n; ++i) {
        if (points[i].x - 6 * points[i].y > points[j].x - 6 * points[j].y)
            j = i;
        if (-points[i].x - 6 * points[i].y > -points[e].x - 6 * points[e].y)
            e = i;
    }
}

}  // namespace

void MirrorSilhouette(DEVORU2_ARRAY& points)
{
    // Negating x alone would flip the ring's sense of turning; reversing the order restores it.
    std::reverse(points.data, points.data + points.count);
    for (int i = 0; i < points.count; ++i)
        points.data[i].x = -points.data[i].x;
}

uint64_t ResampledPointCount(const DEVORU2* points, int n)
{
    if (n <= 2)
        return 0;
    int j, e;
    TrimEnds(points, n, j, e);
    // The walk's last point is the previous segment's end, so each step
    // starts where the one before ended.
    uint64_t count = 1;
    // This walk must follow TrimAndResample step for step, including the rounding of s, or the two
    // would disagree on the number of points.
    DEVORU2 s = points[j];
    int k = j;
    do {
        k = (k + 1) % n;
        const DEVORU2 d = points[k] - s;
        const double steps = std::floor(30 * abs(d));
        if (steps >= 1) {
            count += static_cast<uint64_t>(std::min(steps, MAX_RESAMPLE_STEPS));
            s = s + d * 1.0;  // as the resampling's last point
        } else {
            // A segment shorter than 1/30 is not divided but still contributes its end point.
            ++count;
            s = points[k];
        }
    } while (k != e);
    return count;
}

void TrimAndResample(const DEVORU2* points, int n, DEVORU2_ARRAY& out)
{
    // Emptied first, so that the early return leaves no old points in out.
    out.resize(0);
    if (n <= 2)
        return;
    int j, e;
    TrimEnds(points, n, j, e);
    std::vector<DEVORU2> kept{points[j]};
    int k = j;
    // Tested at the end because j may equal e: the walk then goes once round the whole ring and
    // closes on its starting point, where a test at the start would give a single point.
    do {
        k = (k + 1) % n;
        // Copied rather than referenced, since push_back below may reallocate kept.
        const DEVORU2 s = kept.back();
        const DEVORU2& q = points[k];
        const DEVORU2 d = q - s;
        const double steps = std::floor(30 * abs(d));
        if (steps >= 1) {
            const int m = static_cast<int>(std::min(steps, MAX_RESAMPLE_STEPS));
            // A length of 0.25 gives floor(7.5) = 7 steps. t starts at 1 because s is already in
            // kept, and t = m lands on the segment's end.
            for (int t = 1; t <= m; ++t)
                kept.push_back(s + d * (static_cast<double>(t) / m));
        } else {
            kept.push_back(q);
        }
    } while (k != e);
    out.resize(static_cast<int>(kept.size()));
    std::copy(kept.begin(), kept.end(), out.data);
}

// ---------------------------------------------------------------------------

void PROFILE_SERIES::fetchProfiles(LIST&) {}

PROFILE_SERIES::~PROFILE_SERIES() = default;

void PROFILE_SERIES::build(SILHOUETTE* silhouettes, int count, bool wholeTurn)
{
    fullTurn = wholeTurn ? 1 : 0;
    LIST items;
    for (int i = 0; i < count; ++i) {
        SILHOUETTE& s = silhouettes[i];
        if (s.points.count <= 2)
            continue;
        PROFILE_ITEM* item = new PROFILE_ITEM;
        items.addLast(item);
        PROFILE& p = item->profile;
        p.angle = s.angle;
        p.contour = s.contour;
        p.contourScale = s.contourScale;
        SwapArrays(p.points, s.points);
        // Pi is subtracted once, so angles are expected below 2 pi: 1.5 pi becomes 0.5 pi with a
        // mirrored outline. The key is taken afterwards, from the folded angle.
        if (!fullTurn && p.angle >= std::numbers::pi) {
            p.angle -= std::numbers::pi;
            MirrorSilhouette(p.points);
        }
        item->key = ProfileStepKey(p.angle);
    }
    items.sortByKey();

    // Sized once before the loop, because the index entries made there point into this array.
    profiles.resize(static_cast<int>(items.listSize));
    index.setCount(0);
    int i = 0;
    for (LIST_ITEM* it = items.fPtr; it; it = it->nextPtr, ++i) {
        PROFILE_ITEM* item = static_cast<PROFILE_ITEM*>(it);
        moveProfile(item->profile, profiles.data[i]);
        *index.addNew() = PROFILE_KEY{item->key, &profiles.data[i]};
    }
    centre = EstimateSeriesCentre(profiles.data, profiles.count);
    buildHalves();
}

void PROFILE_SERIES::buildHalves()
{
    const int n = profiles.count;
    // In a half turn, entry n + i holds the other side of view i, as seen from the opposite
    // direction. A full turn has its own views from there, so one half per view is enough.
    halves.resize(fullTurn ? n : 2 * n);
    for (int i = 0; i < n; ++i) {
        const PROFILE& p = profiles.data[i];
        // The centre projected into this view, which is the x of the cutting line.
        const double x0 = std::cos(p.angle) * centre.x + std::sin(p.angle) * centre.y;
        PROFILE& right = halves.data[i];
        right.angle = p.angle;
        right.contour = p.contour;
        right.contourScale = p.contourScale;
        // Keeps x >= x0; the left half below keeps x <= x0 and is then mirrored. With x0 = 0.1 the
        // right half begins at 0.1 and the left one, after mirroring, at -0.1.
        clipPoints(p.points, LINE2(DEVORU2(-1, 0), x0), right.points);
        startAtLowest(right.points);
        if (fullTurn)
            continue;
        PROFILE& left = halves.data[n + i];
        left.angle = p.angle + std::numbers::pi;
        left.contour = p.contour;
        left.contourScale = p.contourScale;
        clipPoints(p.points, LINE2(DEVORU2(1, 0), -x0), left.points);
        MirrorSilhouette(left.points);
        // Has to follow the mirroring, which reverses the order and so changes where the ring
        // starts.
        startAtLowest(left.points);
    }
}

PROFILE* PROFILE_SERIES::profileOfKey(int key) const
{
    const int count = static_cast<int>(index.count);
    const int at = FindProfileKey(index.data, count, key);
    return at < count ? index.data[at].profile : nullptr;
}

void PROFILE_SERIES::ensureProfiles(const DOUBLE_ARRAY_REF* angleArrays, int arrayCount)
{
    LIST missing;
    const int count = static_cast<int>(index.count);
    for (int a = 0; a < arrayCount; ++a) {
        const DOUBLE_ARRAY_REF& angles = angleArrays[a];
        for (int i = 0; i < angles.count; ++i) {
            int key = ProfileStepKey(angles.data[i]);
            // Half a turn is 1600 steps, so key 2000 becomes 400. The product is formed in 64 bits
            // because doubling a large int key could overflow.
            if (!fullTurn && 2 * static_cast<int64_t>(key) >= PROFILE_STEPS_PER_TURN)
                key -= PROFILE_STEPS_PER_TURN / 2;
            if (FindProfileKey(index.data, count, key) < count)
                continue;
            LIST_ITEM* item = new LIST_ITEM;
            item->key = key;
            missing.addLast(item);
        }
    }
    missing.sortByKey();
    // Sorting has made equal keys neighbours; the earlier of two is deleted, so each missing key
    // is fetched once. The next pointer is read before its item goes.
    for (LIST_ITEM* it = missing.fPtr; it && it->nextPtr;) {
        LIST_ITEM* next = it->nextPtr;
        if (next->key == it->key)
            missing.deleteItem(it);
        it = next;
    }
    if (missing.listSize)
        fetchProfiles(missing);
}

void PROFILE_SERIES::extendIndex(const PROFILE_KEY* pairs, uint32_t n)
{
    if (!n)
        return;
    index.append(pairs, n);
    // The sort moves pairs and not profiles, so the stored pointers stay valid. It does not
    // preserve the order of equal keys; ensureProfiles passes on only keys that are absent and
    // distinct.
    std::sort(index.data, index.data + index.count,
              [](const PROFILE_KEY& a, const PROFILE_KEY& b) { return a.key < b.key; });
}

// ---------------------------------------------------------------------------

uint32_t NextBodySeriesPhaseState()
{
    uint32_t state = bodyPhaseState.load(std::memory_order_relaxed);
    uint32_t next;
    // A failed exchange reloads state, so next is worked out again and two threads cannot take the
    // same step. Relaxed order suffices because no other data is published with the value. The
    // first call answers 12345.
    do {
        next = state * 1103515245u + 12345u;
    } while (!bodyPhaseState.compare_exchange_weak(state, next, std::memory_order_relaxed));
    return next;
}

namespace {

void outlineAt(const BODY& body, double angle, DEVORU2_ARRAY& out)
{
    OutlineOfBody(body, SPIN(DEVORU(0, 0, 1), angle), BODY_OUTLINE_MIN_EDGE, out);
}

}  // namespace

BODY_PROFILE_SERIES::BODY_PROFILE_SERIES(const BODY& body, int viewCount) : body_(body)
{
    fullTurn = 0;
    source = &body;
    phaseState = NextBodySeriesPhaseState();
    // Scales the 32-bit state into [0, 1), so the views shift by less than one spacing: 12345
    // gives about 2.9e-6.
    phase = phaseState * 0x1.0p-32;
    const int n = viewCount > 0 ? viewCount : 0;
    profiles.resize(n);
    for (int i = 0; i < n; ++i) {
        PROFILE& p = profiles.data[i];
        // Angles rise with i, so the index is in order without sorting. Four views at phase 0.5
        // lie at 1/8, 3/8, 5/8 and 7/8 of pi.
        p.angle = (i + phase) * std::numbers::pi / n;
        outlineAt(body, p.angle, p.points);
        *index.addNew() = PROFILE_KEY{ProfileStepKey(p.angle), &p};
    }
    centre = EstimateSeriesCentre(profiles.data, profiles.count);
}

void BODY_PROFILE_SERIES::fetchProfiles(LIST& keys)
{
    std::vector<PROFILE_KEY> added;
    for (LIST_ITEM* it = keys.fPtr; it; it = it->nextPtr) {
        PROFILE_ITEM* item = new PROFILE_ITEM;
        item->key = it->key;
        item->profile.angle = it->key * PROFILE_ANGLE_STEP;
        // Reads the body given to the constructor, which must therefore outlive the series. The
        // outline is taken at the exact step angle, unlike the constructor's views, which keep
        // their unrounded angles.
        outlineAt(body_, item->profile.angle, item->profile.points);
        // Each fetched profile lives in its own list item, so adding more does not move those
        // already indexed.
        extraProfiles.addLast(item);
        added.push_back(PROFILE_KEY{item->key, &item->profile});
    }
    extendIndex(added.data(), static_cast<uint32_t>(added.size()));
}
