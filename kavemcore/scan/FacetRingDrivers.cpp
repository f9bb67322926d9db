/*
 * Builds a faceted body from scan projections by finding facet planes in rings and cutting the
 * body with them. BuildFacetRingCuts measures three heights, makes one profile above the middle
 * and one below, and runs the upper ring before the lower, because the lower ring both reads and
 * adjusts the planes in list1. Each ring looks for corners in the cyclic sequence of projections,
 * by signal peaks and by splitAtBreak, or else builds a chain of range vertices that is merged,
 * split and refitted. Items are numbered cyclically, so ranges may run past the last item to the
 * first.
 */
#include "Device/StationState.h"
#include "Geometry/Body.h"
#include "Geometry/numeric/fits/StationFits.h"
#include "scan/FacetRings.h"
#include "scan/ProfileZones.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace facetringdrivers {

constexpr double kPi = 3.14159265358979323846;

// The % operator keeps the sign of i, hence the correction: wrap(-1, 360) is 359. n must be
// positive.
int wrap(int i, int n)
{
    const int r = i % n;
    return r < 0 ? r + n : r;
}

int rangeSize(int first, int last, int n)
{
    // Counts both ends and crosses the seam: 358 to 2 of 360 gives -355 + 360 = 5. A range ending
    // just before its own start counts as the full ring, n.
    const int s = last - first + 1;
    return s <= 0 ? s + n : s;
}

RANGE_VERTEX* vertex(LIST_ITEM* it) { return static_cast<RANGE_VERTEX*>(it); }
// The ring closes here: past the last item comes the first. In a list of one, an item is its own
// neighbour.
RANGE_VERTEX* nextOf(const LIST& l, LIST_ITEM* it) { return vertex(it->nextPtr ? it->nextPtr : l.fPtr); }
RANGE_VERTEX* prevOf(const LIST& l, LIST_ITEM* it) { return vertex(it->prevPtr ? it->prevPtr : l.lPtr); }

double cross(const RANGE_VERTEX& p, const RANGE_VERTEX& q) { return p.x * q.y - p.y * q.x; }
double dist2(const RANGE_VERTEX& p, const RANGE_VERTEX& q)
{
    return (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y);
}

// The distance of item i's edge at height z from the point's projection.
double offsetDistance(const ZONE_LINE_SET& set, int i, double z, const DEVORU2& p)
{
    // The index is wrapped, so callers may count straight on past the last item. An item without a
    // contour is taken at angle 0.
    const ZONE_LINE& l = set.itemLine(wrap(i, set.count()));
    const double theta = l.contour ? l.contour->angle : 0;
    return std::fabs(p.x * std::sin(theta) + p.y * std::cos(theta) - l.xAt(z));
}

// Summed distances of items first .. last from their fitted point; false
// when the fit fails.
bool runDistance(const ZONE_LINE_SET& set, int first, int last, double z, double& sum, DEVORU2* point = nullptr)
{
    DEVORU2 p;
    // At least two items are needed for a fit. On failure sum and point are not set, so callers
    // must test the result before reading them.
    if (last - first < 1 || !fitRangeAtHeight(set, first, last, z, p))
        return false;
    sum = 0;
    for (int i = first; i <= last; ++i)
        sum += offsetDistance(set, i, z, p);
    if (point)
        *point = p;
    return true;
}

void addKey(LIST& list, int key) { list.addLast(new PEAK_ITEM(key)); }

bool hasKey(const LIST& list, int key)
{
    for (LIST_ITEM* it = list.fPtr; it; it = it->nextPtr)
        if (it->key == key)
            return true;
    return false;
}

// Refits every vertex of the chain over its own range.
void refitChain(const ZONE_LINE_SET& set, LIST& chain, bool l1)
{
    // Ranges stay as they are; only the fitted points change, all by the same method after this
    // call.
    for (LIST_ITEM* it = chain.fPtr; it; it = it->nextPtr) {
        RANGE_VERTEX& v = *vertex(it);
        if (l1)
            refitVertexL1(v, set, v.first, v.last);
        else
            refitVertexLeastSquares(v, set, v.first, v.last);
    }
}

// One vertex per gap between consecutive corners, the first from the last.
void vertexPerGap(const ZONE_LINE_SET& set, const LIST& corners, LIST& chain)
{
    const int n = set.count();
    for (LIST_ITEM* it = corners.fPtr; it; it = it->nextPtr) {
        LIST_ITEM* before = it->prevPtr ? it->prevPtr : corners.lPtr;
        // Each range starts at the earlier corner and stops one item short of this one, so the
        // ranges tile the ring without overlap. Corners 10, 50, 90 of 120 give 90..9, 10..49 and
        // 50..89; a corner at 0 ends its range at 119.
        auto* v = new RANGE_VERTEX(before->key, wrap(it->key - 1, n));
        refitVertexLeastSquares(*v, set, v->first, v->last);
        chain.addLast(v);
    }
}

// One vertex per gap between the peaks of the centre-shift signal of the
// given window and separation; false when the signal cannot be made.
bool chainOfShiftPeaks(const ZONE_LINE_SET& set, int window, int minSep, LIST& chain)
{
    const int n = set.count();
    std::vector<double> signal(n > 0 ? n : 0);
    if (!centreShiftSignal(set, window, signal.data()))
        return false;
    LIST peaks;
    pickCyclicPeaks(peaks, 0, signal.data(), n, minSep);
    // Two peaks or fewer leave the chain empty yet still return true, so callers must check the
    // chain's size as well.
    if (peaks.listSize > 2)
        vertexPerGap(set, peaks, chain);
    return true;
}

// v absorbs its neighbour: refitted over both ranges, the neighbour deleted.
void absorb(const ZONE_LINE_SET& set, LIST& chain, RANGE_VERTEX* v, RANGE_VERTEX* other, bool otherAfter)
{
    // v and other must be adjacent, since the joint range is made from one's first and the other's
    // last item. The call ends other's life: a loop must not step through it afterwards.
    if (otherAfter)
        refitVertexLeastSquares(*v, set, v->first, other->last);
    else
        refitVertexLeastSquares(*v, set, other->first, v->last);
    chain.deleteItem(other);
}

void planesOfChain(const ZONE_LINE_SET& set, const LIST& chain, LIST& planes)
{
    LIST pairs;
    pointPairsOfRanges(set, chain, pairs);
    planesOfPointPairs(pairs, planes);
}

// The edge lines fitted to a part of each item's zone points: the upper
// part (from count / 2) for items of more than minPoints - 1 points, or
// the first count / 2 points.
void robustLineCopy(const ZONE_PROFILE& profile, LINE_SET_COPY& copy, bool upperPart, int minPoints)
{
    for (int i = 0; i < profile.nProj; ++i) {
        const ZONE_PROFILE_ITEM& item = profile.items.data[i];
        // An item skipped here or below keeps the line the copy already holds, so the result can
        // mix refitted and original lines.
        if (item.count < minPoints || !item.contour)
            continue;
        // Half-open range: 11 points give the upper part points 5 to 10 (six) and the lower part 0
        // to 4 (five).
        const int from = item.first + (upperPart ? item.count / 2 : 0);
        const int to = item.first + (upperPart ? item.count : item.count / 2);
        if (from < 0 || to > item.contour->points.count || to - from < 2)
            continue;
        std::vector<double> weights(to - from);
        DEVORU2 direction, point;
        // A direction with y = 0 runs level and so has no single position for a given height; it
        // is not taken over.
        if (!LineFit2(weights.data(), direction, point, to - from, item.contour->points.data + from) ||
            direction.y == 0)
            continue;
        ZONE_LINE& l = copy.lines.data[i];
        l.dx = direction.x;
        l.dy = direction.y;
        l.x = point.x;
        l.y = point.y;
    }
}

// Moves planes of list whose key is one of the corners' to dest.
void moveCornerPlanes(LIST& list, const LIST& corners, LIST& dest)
{
    for (LIST_ITEM* it = list.fPtr; it;) {
        // Read before the move, which relinks the item into dest.
        LIST_ITEM* following = it->nextPtr;
        if (hasKey(corners, it->key)) {
            // moveCurrentToEnd acts on the list's current item, so cPtr has to be set first.
            list.cPtr = it;
            list.moveCurrentToEnd(dest);
        }
        it = following;
    }
}

// The coarse chain of the upper ring: planes into list1, those whose
// vertex turns positively from its predecessor's into list2.
void coarseChain(const ZONE_PROFILE& profile, LIST& list1, LIST& list2)
{
    LIST chain;
    buildRangeVertices(profile, chain, 0.007);
    refitChain(profile, chain, false);
    mergeCloseVertices(profile, chain, 0.16);
    // Straightens the chain while at least nine vertices remain: a vertex that hardly turns takes
    // in one neighbour.
    if (chain.listSize >= 9) {
        for (LIST_ITEM* it = chain.fPtr; it && chain.listSize >= 9; it = it->nextPtr) {
            RANGE_VERTEX* v = vertex(it);
            RANGE_VERTEX* r = prevOf(chain, it);
            RANGE_VERTEX* nx = nextOf(chain, it);
            const double e1x = v->x - r->x, e1y = v->y - r->y, e2x = nx->x - v->x, e2y = nx->y - v->y;
            const double l1 = e1x * e1x + e1y * e1y, l2 = e2x * e2x + e2y * e2y;
            const double cr = e1x * e2y - e1y * e2x;
            // cr * cr / (l1 * l2) is the squared sine of the turn, so 0.01 means about 5.7
            // degrees. The dot test keeps near-reversals, whose sine is small too, and the zero
            // test comes before the division.
            if (e1x * e2x + e1y * e2y < 0 || l1 * l2 == 0 || cr * cr / (l1 * l2) >= 0.01)
                continue;
            // The nearer neighbour is absorbed. v itself survives, so the loop can go on from it.
            const bool takeNext = std::sqrt(l1) > std::sqrt(l2);
            absorb(profile, chain, v, takeNext ? nx : r, takeNext);
        }
    }
    mergeCloseVertices(profile, chain, 0.22);
    splitSharedLines(profile, chain, 1);
    refitChain(profile, chain, true);
    splitSharedLines(profile, chain, 1);
    LIST planes;
    planesOfChain(profile, chain, planes);
    // Planes can be matched to vertices by position only when there is one for each; otherwise all
    // planes go to list1.
    const bool paired = planes.listSize == chain.listSize;
    LIST_ITEM* v = chain.fPtr;
    for (LIST_ITEM* it = planes.fPtr; it; v = v ? v->nextPtr : nullptr) {
        LIST_ITEM* following = it->nextPtr;
        planes.cPtr = it;
        // paired is tested first, so v is not read when the two lists differ in length and v may
        // have run out.
        if (paired && cross(*prevOf(chain, v), *vertex(v)) > 0)
            planes.moveCurrentToEnd(list2);
        else
            planes.moveCurrentToEnd(list1);
        it = following;
    }
}

}  // namespace facetringdrivers

namespace frd = facetringdrivers;

// Finds the item between start and end where one fitted point should become two, or returns -1. It
// compares the summed distances to one point with those to two, one on each side of a candidate
// item. end may exceed the item count for a gap across the seam; the result is wrapped.
int splitAtBreak(const ZONE_PROFILE& profile, int start, int end, double levelValue, double ratioLimit,
                 double tolerance)
{
    const int n = profile.count();
    const int r = end - start - 1;
    if (n <= 0 || r < 2)
        return -1;
    DEVORU2 whole;
    double S;
    if (!frd::runDistance(profile, start + 1, end - 1, levelValue, S, &whole))
        return -1;
    // A mean distance under the tolerance means one point already serves: with 20 items and
    // tolerance 0.001, S must reach 0.02.
    if (r * tolerance > S)
        return -1;
    int best = -1;
    double bestSum = 0;
    // The margins of 3 leave at least two items on each side of k, the fewest runDistance accepts.
    // With end - start below 6 there is no candidate.
    for (int k = start + 3; k <= end - 3; ++k) {
        double s1, s2;
        if (!frd::runDistance(profile, start + 1, k - 1, levelValue, s1) ||
            !frd::runDistance(profile, k + 1, end - 1, levelValue, s2))
            continue;
        if (best < 0 || s1 + s2 < bestSum) {
            best = k;
            bestSum = s1 + s2;
        }
    }
    if (best < 0)
        return -1;
    // The break item belongs to neither half, so its share is taken out of S before comparing:
    // both sums then cover the same items. The negated test also refuses NaN.
    const double rest = S - frd::offsetDistance(profile, best, levelValue, whole);
    if (!(rest > 0) || bestSum / rest > ratioLimit)
        return -1;
    DEVORU2 p1, p2;
    if (!fitRangeAtHeight(profile, start + 1, best, levelValue, p1) ||
        !fitRangeAtHeight(profile, best, end - 1, levelValue, p2))
        return -1;
    const double dx = p1.x - p2.x, dy = p1.y - p2.y, sx = p1.x + p2.x, sy = p1.y + p2.y;
    // The two points must lie apart by at least 3 percent of the length of their sum. For points
    // about 1 from the origin in nearly the same direction that sum is about 2, so they need
    // roughly 0.06.
    if (dx * dx + dy * dy < 0.0009 * (sx * sx + sy * sy))
        return -1;
    return frd::wrap(best, n);
}

namespace facetringdrivers {

// Collapses the vertex whose neighbours lie closest (squared distance
// under 0.01) into them while more than four are left.
void collapseCloseNeighbours(const ZONE_LINE_SET& set, LIST& chain)
{
    while (chain.listSize > 4) {
        RANGE_VERTEX* best = nullptr;
        // Starting at the limit makes the search return only pairs closer than 0.1, and among them
        // the closest.
        double bestD = 0.01;
        for (LIST_ITEM* it = chain.fPtr; it; it = it->nextPtr) {
            const double d = frd::dist2(*frd::prevOf(chain, it), *frd::nextOf(chain, it));
            if (d < bestD) {
                bestD = d;
                best = frd::vertex(it);
            }
        }
        if (!best)
            break;
        RANGE_VERTEX* g = frd::prevOf(chain, best);
        RANGE_VERTEX* d = frd::nextOf(chain, best);
        // Three vertices become one spanning all their ranges, so a chain of five drops to three.
        // More than four are required, which also keeps the three distinct. The refit must come
        // first, as it reads the ends of the two about to be deleted.
        refitVertexLeastSquares(*best, set, g->first, d->last);
        chain.deleteItem(g);
        chain.deleteItem(d);
    }
}

// Absorbs the vertices of little turn and those folding back onto
// their next while more than eight are left and any goes.
void absorbFlatVertices(const ZONE_LINE_SET& set, LIST& chain)
{
    // The limit of eight is tested between rounds only; within a round the sweeps can go on down
    // to three.
    while (chain.listSize > 8) {
        const uint32_t before = chain.listSize;
        for (LIST_ITEM* it = chain.fPtr; it && chain.listSize > 3; it = it->nextPtr) {
            RANGE_VERTEX* h = frd::vertex(it);
            RANGE_VERTEX* g = frd::prevOf(chain, it);
            RANGE_VERTEX* d = frd::nextOf(chain, it);
            const double cg = frd::cross(*g, *h), cd = frd::cross(*h, *d);
            double e1x = h->x - g->x, e1y = h->y - g->y, e2x = d->x - h->x, e2y = d->y - h->y;
            // An edge whose end points run clockwise about the origin is reversed, so the turn is
            // measured between edges that both run counterclockwise.
            if (cg < 0) {
                e1x = -e1x;
                e1y = -e1y;
            }
            if (cd < 0) {
                e2x = -e2x;
                e2y = -e2y;
            }
            const double l1 = e1x * e1x + e1y * e1y, l2 = e2x * e2x + e2y * e2y;
            if (l1 * l2 == 0)
                continue;
            const double cr = e1x * e2y - e1y * e2x;
            // Squared sine of the turn with its sign kept, so every negative turn falls under the
            // first limit. 0.008 is about 5 degrees; 0.026, about 9 degrees, applies only where
            // both edges run the same way round.
            const double k = cr * std::fabs(cr) / (l1 * l2);
            if (k < 0.008 || (k < 0.026 && cg * cd > 0)) {
                const bool takeNext = l1 >= l2;
                frd::absorb(set, chain, h, takeNext ? d : g, takeNext);
            }
        }
        for (LIST_ITEM* it = chain.fPtr; it && chain.listSize > 3;) {
            RANGE_VERTEX* v = frd::vertex(it);
            RANGE_VERTEX* s = frd::nextOf(chain, it);
            // v may be deleted below, unlike in the sweep above where the loop's own vertex
            // survives, so its successor is read beforehand.
            LIST_ITEM* following = it->nextPtr;
            if (s != v && frd::cross(*v, *s) < 0 && frd::dist2(*v, *s) < 0.04) {
                // The later vertex survives and takes over the range of v, which lies before it.
                frd::absorb(set, chain, s, v, false);
            }
            it = following;
        }
        // No vertex went, so another round would find the same chain. Otherwise close vertices are
        // merged before the count is tested again.
        if (chain.listSize == before)
            break;
        mergeCloseVertices(set, chain, 0.06);
    }
}

// Splits the vertex v of the chain where the items beside the cut lie
// nearer their own half's fit at the levels a and b (nine moves at most).
void splitVertexAtBestCut(const ZONE_LINE_SET& set, int n, LIST& chain, RANGE_VERTEX* v, double a, double b)
{
    const int size = frd::rangeSize(v->first, v->last, n);
    // Each half needs two items.
    if (size < 4)
        return;
    int cut = size / 2;  // items 0 .. cut - 1 stay, cut .. size - 1 go
    // The bound ends a cut that would otherwise step back and forth between two places.
    for (int round = 0; round < 9; ++round) {
        DEVORU2 la, lb, ra, rb;
        if (!fitRangeHeights(set, n, v->first, cut, a, b, la, lb, RANGE_FIT::LeastSquares) ||
            !fitRangeHeights(set, n, v->first + cut, size - cut, a, b, ra, rb, RANGE_FIT::LeastSquares))
            break;
        // The item beside the cut on each side: nearer the other
        // half's fit moves the cut that way.
        const double leftEdge =
            frd::offsetDistance(set, v->first + cut - 1, a, la) - frd::offsetDistance(set, v->first + cut - 1, a, ra);
        const double rightEdge =
            frd::offsetDistance(set, v->first + cut, a, ra) - frd::offsetDistance(set, v->first + cut, a, la);
        // The left edge is served first. With 10 items the cut starts at 5; if item 4 lies nearer
        // the right half's point, the cut becomes 4 and item 4 changes sides. Neither half shrinks
        // below two.
        if (leftEdge > 0 && cut > 2)
            --cut;
        else if (rightEdge > 0 && size - cut > 2)
            ++cut;
        else
            break;
    }
    // rest must take v->last before v is shortened. Range 350..9 of 360 cut at 10 leaves 350..359
    // in v and gives 0..9 to rest.
    auto* rest = new RANGE_VERTEX(frd::wrap(v->first + cut, n), v->last);
    v->last = frd::wrap(v->first + cut - 1, n);
    refitVertexLeastSquares(*v, set, v->first, v->last);
    refitVertexLeastSquares(*rest, set, rest->first, rest->last);
    chain.cPtr = v;
    // Inserted right behind v, so the chain stays in ring order, on which nextOf and prevOf rely.
    chain.insertAfter(rest);
}

// The vertices whose lines stray from their fits at the mean levels of
// the lower and upper level split in two, close neighbours then merged;
// the planes between the levels when any split. Whether planes were built.
bool splitStrayVertices(const ZONE_LINE_SET& set, int n, LIST& chain, LIST& planes)
{
    bool built = false;
    double a = 0, b = 0;
    for (int k = 0; k < 19; ++k) {
        // A level may vary with the angle, so each is averaged over 19 evenly spaced directions.
        a += set.lowerLevel()->value(2 * frd::kPi * k / 19);
        b += set.upperLevel()->value(2 * frd::kPi * k / 19);
    }
    a /= 19;
    b /= 19;
    // Compared with a mean square, this allows a root mean square of a tenth of the height: levels
    // 2 apart give 0.04, that is 0.2.
    const double limit = 0.01 * (b - a) * (b - a);
    // Mean squared deviation of items first .. first + count - 1 from
    // their fitted points at a and b; false when the fit fails.
    auto deviation = [&](int first, int count, DEVORU2& pa, DEVORU2& pb, double& da, double& db) {
        if (!fitRangeHeights(set, n, first, count, a, b, pa, pb, RANGE_FIT::LeastSquares))
            return false;
        da = db = 0;
        for (int i = 0; i < count; ++i) {
            const double ea = frd::offsetDistance(set, first + i, a, pa),
                         eb = frd::offsetDistance(set, first + i, b, pb);
            da += ea * ea;
            db += eb * eb;
        }
        da /= count;
        db /= count;
        return true;
    };
    // The strays are collected before any is split, so the walk does not meet the new halves and
    // each vertex is split at most once here.
    std::vector<RANGE_VERTEX*> collected;
    for (LIST_ITEM* it = chain.fPtr; it; it = it->nextPtr) {
        RANGE_VERTEX* v = frd::vertex(it);
        DEVORU2 pa, pb;
        double da, db;
        if (deviation(v->first, frd::rangeSize(v->first, v->last, n), pa, pb, da, db) && (da > limit || db > limit))
            collected.push_back(v);
    }
    for (RANGE_VERTEX* v : collected)
        splitVertexAtBestCut(set, n, chain, v, a, b);
    if (!collected.empty()) {
        for (LIST_ITEM* it = chain.fPtr; it && chain.listSize > 3;) {
            RANGE_VERTEX* v = frd::vertex(it);
            RANGE_VERTEX* s = frd::nextOf(chain, it);
            DEVORU2 pa, pb, qa, qb;
            const bool fits = fitRangeHeights(set, n, v->first, frd::rangeSize(v->first, v->last, n), a, b, pa, pb,
                                              RANGE_FIT::LeastSquares) &&
                fitRangeHeights(set, n, s->first, frd::rangeSize(s->first, s->last, n), a, b, qa, qb,
                                RANGE_FIT::LeastSquares);
            // Adds the squared gaps at both levels, so two vertices merge only if they agree low
            // and high alike.
            const double diff = (pa.x - qa.x) * (pa.x - qa.x) + (pa.y - qa.y) * (pa.y - qa.y) +
                (pb.x - qb.x) * (pb.x - qb.x) + (pb.y - qb.y) * (pb.y - qb.y);
            if (fits && s != v && diff < 0.06 * (b - a) * (b - a)) {
                frd::absorb(set, chain, v, s, true);
                // Stays on v, whose range has grown, to test it against its new neighbour.
                continue;
            }
            it = it->nextPtr;
        }
        built = facetPlanesBetweenLevels(set, a, b, chain, planes);
    }
    // False also when nothing strayed; the caller then builds the planes by its ordinary way.
    return built;
}

// The planes of list A as the rings take them: sixteen whose even and odd
// ones sum alike swap the lists; of more than fifteen the upper half goes
// to list B, of nine to fifteen all but the lowest eight.
void sortRingPlanes(LIST& listA, LIST& listB)
{
    std::vector<PLANE_ITEM*> items;
    for (LIST_ITEM* it = listA.fPtr; it; it = it->nextPtr)
        items.push_back(static_cast<PLANE_ITEM*>(it));
    const int count = static_cast<int>(items.size());
    // Sixteen planes whose alternate c sums differ by less than 0.1 show no split into a steeper
    // and a flatter set, so they go to list B as a whole and B's former items come to A.
    if (count == 16) {
        double even = 0, odd = 0;
        for (int i = 0; i < count; ++i)
            (i % 2 ? odd : even) += items[i]->c;
        if (std::fabs(even - odd) < 0.1) {
            LIST t;
            listA.moveAllToEnd(t);
            listB.moveAllToEnd(listA);
            t.moveAllToEnd(listB);
            return;
        }
    }
    if (count > 15) {
        double lo = items[0]->c, hi = lo;
        // c from 0.5 to 0.9 sends those above 0.7 to list B. A spread of 0.02 or less moves none.
        // The loops run over the collected pointers, so moving items does not disturb them.
        for (PLANE_ITEM* p : items) {
            lo = std::min(lo, p->c);
            hi = std::max(hi, p->c);
        }
        if (hi - lo > 0.02)
            for (PLANE_ITEM* p : items)
                if (p->c > (lo + hi) / 2) {
                    listA.cPtr = p;
                    listA.moveCurrentToEnd(listB);
                }
    } else if (count >= 9) {
        // The largest c leaves first, one per round: of eleven planes the top three go. Eight or
        // fewer stay untouched.
        while (listA.listSize > 8) {
            LIST_ITEM* top = listA.fPtr;
            for (LIST_ITEM* it = listA.fPtr; it; it = it->nextPtr)
                if (static_cast<PLANE_ITEM*>(it)->c > static_cast<PLANE_ITEM*>(top)->c)
                    top = it;
            listA.cPtr = top;
            listA.moveCurrentToEnd(listB);
        }
    }
}

}  // namespace facetringdrivers

// Turns a line set into ring planes: peaks of the shift signal give a chain, which is thinned by
// least squares, refitted by L1 and turned into planes. Each early return comes before the output
// lists are touched. split allows stray vertices to be divided first.
void refineSegments(const ZONE_LINE_SET& set, LIST& listA, LIST& listB, bool split)
{
    const int n = set.count();
    if (n <= 0 || !set.lowerLevel() || !set.upperLevel())
        return;
    // The signal window grows with the number of projections.
    const int w = n <= 300 ? 3 : n <= 600 ? 4 : 5;
    LIST chain;
    if (!frd::chainOfShiftPeaks(set, w, 3, chain))
        return;
    // The merging distance rises from 0.002 to 0.07 as the chain gets cleaner, so nearly equal
    // vertices join before coarser judgements are made on the rest.
    mergeCloseVertices(set, chain, 0.002);
    frd::collapseCloseNeighbours(set, chain);
    mergeCloseVertices(set, chain, 0.06);
    frd::absorbFlatVertices(set, chain);
    if (chain.listSize < 3)
        return;
    splitSharedLines(set, chain, 1);
    frd::refitChain(set, chain, true);
    mergeCloseVerticesL1(set, chain, 0.07);
    splitSharedLines(set, chain, 1);
    if (chain.listSize < 3)
        return;
    LIST planes;
    bool built = false;
    if (split)
        built = frd::splitStrayVertices(set, n, chain, planes);
    if (!built)
        frd::planesOfChain(set, chain, planes);
    planes.moveAllToEnd(listA);
    // Sorts the whole of listA, including planes that were there before this call.
    frd::sortRingPlanes(listA, listB);
}

// Looks for eight main corners first and picks a method by how many it gets. Main planes go to
// list1, the others to list2.
void reconstructUpperRing(const ZONE_PROFILE& profile, LIST& list1, LIST& list2)
{
    const int n = profile.count();
    if (!profile.isValid() || n <= 0 || !profile.upperLevel())
        return;
    std::vector<double> s(n);
    sinusoidResidualSignal(profile, s.data(), 0);
    double t = 0.64 * peakLevel(s.data(), n);
    LIST corners, candidates, breaks;
    pickCyclicPeaks(corners, t, s.data(), n, 0);
    thinToPattern(8, corners, n);
    // Each round halves the threshold to admit weaker peaks: from 0.64 of the peak level to 0.32,
    // and to 0.005 after seven rounds. Eight corners end it early.
    for (int round = 0; round < 7 && corners.listSize <= 7; ++round) {
        t /= 2;
        pickCyclicPeaks(candidates, t, s.data(), n, 0);
        rebuildPattern(8, corners, candidates, s.data(), n, 0.8);
        candidates.deleteAll();
    }
    const double tolerance = 0.001 * profile.meanEdgeOffset;
    const double level = profile.upperLevel()->value(0);
    if (corners.listSize >= 2 && corners.listSize <= 7) {
        for (LIST_ITEM* it = corners.fPtr; it; it = it->nextPtr) {
            const int t0 = it->key, t1 = (it->nextPtr ? it->nextPtr : corners.fPtr)->key;
            int o = t1 - t0;
            // The next corner lies across the seam; from 700 to 20 of 800 gives 120.
            if (o <= 0)
                o += n;
            // The gap in eighths of the ring, rounded: 200 of 800 items gives (400 + 1600) / 800 =
            // 2, so one corner is sought inside it.
            const int u = (n / 2 + 8 * o) / n;
            int pos = t0;
            for (int i = 1; u > 1 && i < u; ++i) {
                const int end = i == u - 1 ? t0 + o : pos + 2 * o / u;
                const int k = splitAtBreak(profile, pos, end, level, 0.47, tolerance);
                if (k >= 0) {
                    frd::addKey(breaks, k);
                    // k comes back wrapped and must be brought past t0 again: t0 = 700 and k = 20
                    // of 800 give 820.
                    pos = t0 + frd::wrap(k - t0, n);
                } else {
                    pos += o;
                }
            }
        }
        // The found breaks are appended behind the corners, and the pairing of neighbours below
        // needs ascending order. This also empties breaks for its next use.
        breaks.moveAllToEnd(corners);
        corners.sortByKey();
    }
    if (corners.listSize == 8) {
        for (LIST_ITEM* it = corners.fPtr; it; it = it->nextPtr) {
            const int u = it->key;
            int tt = (it->nextPtr ? it->nextPtr : corners.fPtr)->key;
            if (tt < u)
                tt += n;
            // Each gap is searched in two halves; tt was raised past the seam so that the middle
            // falls inside the gap: 700 and 820 give 760.
            const int e = (u + tt) / 2;
            const int b1 = splitAtBreak(profile, u, e, level, 0.47, tolerance);
            const int b2 = splitAtBreak(profile, e, tt, level, 0.47, tolerance);
            if (b1 >= 0)
                frd::addKey(breaks, b1);
            if (b2 >= 0)
                frd::addKey(breaks, b2);
            // Only when neither half shows a break is the gap searched as a whole, which can find
            // one near the middle that the halves' margins exclude.
            if (b1 < 0 && b2 < 0) {
                const int b = splitAtBreak(profile, u, tt, level, 0.47, tolerance);
                if (b >= 0)
                    frd::addKey(breaks, b);
            }
        }
        // Two breaks in each of the eight gaps make a full pattern of 24 corners. All planes are
        // built into list2, then those keyed by the eight main corners move to list1.
        if (breaks.listSize == 16) {
            LIST all;
            for (LIST_ITEM* it = corners.fPtr; it; it = it->nextPtr)
                frd::addKey(all, it->key);
            breaks.moveAllToEnd(all);
            all.sortByKey();
            buildSlopePolygonFromCorners(profile, all, list2);
            frd::moveCornerPlanes(list2, corners, list1);
        } else if (breaks.listSize <= 11) {
            refineSegments(profile, list1, list2, true);
        }
        return;
    }
    if (isCurvedProfile(profile)) {
        // The work is done on a copy, so the profile keeps its own lines.
        LINE_SET_COPY copy(profile);
        frd::robustLineCopy(profile, copy, true, 10);
        refineSegments(copy, list1, list2, true);
        return;
    }
    frd::coarseChain(profile, list1, list2);
}

// Finds the lower planes from the upper main ones: each gap between neighbouring list1 planes is
// searched for a break. It also rewrites list1, first its keys and at the end its planes, so it
// must run after the upper ring and before the cuts.
void reconstructLowerRing(const ZONE_PROFILE& profile, LIST& list3, LIST& list1)
{
    const int n = profile.count();
    if (!profile.isValid() || n <= 0 || list1.listSize < 6 || !profile.rs || !profile.lowerLevel() ||
        !profile.upperLevel())
        return;
    for (LIST_ITEM* it = list1.fPtr; it; it = it->nextPtr) {
        auto* p = static_cast<PLANE_ITEM*>(it);
        // The key becomes the projection nearest to the plane's normal direction, the item index
        // used as a corner below.
        p->key = profile.rs->nearestDirection(p->a, p->b);
    }
    const double tolerance = 0.001 * profile.meanEdgeOffset;
    const double z1 = profile.lowerLevel()->value(0), z2 = profile.upperLevel()->value(0);
    LIST corners;
    for (LIST_ITEM* it = list1.fPtr; it; it = it->nextPtr) {
        const int k0 = it->key;
        int k1 = (it->nextPtr ? it->nextPtr : list1.fPtr)->key;
        if (k0 < 0)
            continue;
        frd::addKey(corners, k0);
        if (k1 < 0)
            continue;
        // Closes the ring from the last plane to the first, and treats equal keys as a full turn.
        if (k1 <= k0)
            k1 += n;
        // The limit of 0.3 is stricter than the upper ring's 0.47: two points must cut the summed
        // distance by at least 70 percent.
        const int b = splitAtBreak(profile, k0, k1, z1, 0.3, tolerance);
        if (b >= 0)
            frd::addKey(corners, b);
    }
    // Sixteen corners, such as eight planes with a break in every gap, are used directly in the
    // last branch. Any other count is rebuilt here.
    if (corners.listSize != 16) {
        if (isCurvedProfile(profile)) {
            LINE_SET_COPY copy(profile);
            frd::robustLineCopy(profile, copy, false, 10);
            // Much wider windows than in refineSegments, and peaks at least 10 apart, so only
            // broad shifts make vertices.
            const int w = n <= 300 ? 10 : n <= 600 ? 20 : 30;
            LIST chain;
            if (!frd::chainOfShiftPeaks(copy, w, 10, chain))
                return;
            for (LIST_ITEM* it = chain.fPtr; it && chain.listSize >= 3; it = it->nextPtr) {
                RANGE_VERTEX* v = frd::vertex(it);
                RANGE_VERTEX* r = frd::prevOf(chain, it);
                RANGE_VERTEX* nx = frd::nextOf(chain, it);
                const double dot = (v->x - r->x) * (nx->x - v->x) + (v->y - r->y) * (nx->y - v->y);
                // A positive product means the chain turns by less than 90 degrees at v, so v
                // takes in its nearer neighbour.
                if (dot > 0) {
                    const bool takeNext = frd::dist2(*v, *r) >= frd::dist2(*nx, *v);
                    frd::absorb(copy, chain, v, takeNext ? nx : r, takeNext);
                }
            }
            if (chain.listSize < 3)
                return;
            splitSharedLines(copy, chain, 1);
            frd::refitChain(copy, chain, true);
            mergeCloseVerticesL1(copy, chain, 0.1);
            splitSharedLines(copy, chain, 1);
            frd::planesOfChain(copy, chain, list3);
        } else if (corners.listSize >= 3) {
            LIST pairs;
            for (LIST_ITEM* it = corners.fPtr; it; it = it->nextPtr) {
                LIST_ITEM* before = it->prevPtr ? it->prevPtr : corners.lPtr;
                DEVORU2 p1, p2;
                // The corner items themselves are left out of the fit. A gap that cannot be fitted
                // gives no plane, and the ring goes on without it.
                if (!fitRangeAtTwoHeights(profile, before->key + 1, it->key - 1, z1, z2, p1, p2))
                    continue;
                auto* pair = new POINT_PAIR_ITEM;
                pair->p1 = DEVORU(p1.x, p1.y, z1);
                pair->p2 = DEVORU(p2.x, p2.y, z2);
                pairs.addLast(pair);
            }
            planesOfPointPairs(pairs, list3);
            if (list3.listSize > 0) {
                double lo = static_cast<PLANE_ITEM*>(list3.fPtr)->c, hi = lo;
                for (LIST_ITEM* it = list3.fPtr; it; it = it->nextPtr) {
                    lo = std::min(lo, static_cast<PLANE_ITEM*>(it)->c);
                    hi = std::max(hi, static_cast<PLANE_ITEM*>(it)->c);
                }
                // Planes with nearly equal c show no two kinds of facet, so the result is dropped
                // and list1 keeps its planes unblended.
                if (hi - lo < 0.05) {
                    list3.deleteAll();
                    return;
                }
            }
        }
    } else {
        // Breaks are wrapped and the first plane need not have the lowest key, so the corners are
        // put in ring order first.
        corners.sortByKey();
        buildSlopePolygonFromCorners(profile, corners, list3);
    }
    // side takes the planes that belong with the upper main ones. It is local: those planes reach
    // the caller only through the blend into list1 below.
    LIST side;
    if (list3.listSize == 16) {
        double even = 0, odd = 0;
        int i = 0;
        for (LIST_ITEM* it = list3.fPtr; it; it = it->nextPtr, ++i)
            (i % 2 ? odd : even) += static_cast<PLANE_ITEM*>(it)->c;
        // The half with the larger c sum goes to side; on a tie it is the even one.
        const int parity = odd > even ? 1 : 0;
        i = 0;
        // i counts original positions and goes on when an item leaves, so the alternation is not
        // shifted by the moves.
        for (LIST_ITEM* it = list3.fPtr; it; ++i) {
            LIST_ITEM* following = it->nextPtr;
            if (i % 2 == parity) {
                list3.cPtr = it;
                list3.moveCurrentToEnd(side);
            }
            it = following;
        }
    } else {
        for (LIST_ITEM* it = list1.fPtr; it; it = it->nextPtr) {
            const auto* p = static_cast<PLANE_ITEM*>(it);
            LIST_ITEM* best = nullptr;
            double bestDot = 0.9;
            for (LIST_ITEM* q = list3.fPtr; q; q = q->nextPtr) {
                const auto* o = static_cast<PLANE_ITEM*>(q);
                const double dot = p->a * o->a + p->b * o->b + p->c * o->c;
                if (dot > bestDot) {
                    bestDot = dot;
                    best = q;
                }
            }
            // For unit normals 0.996 is an angle of about 5 degrees. A matched plane leaves list3,
            // so no later upper plane can claim it.
            if (best && bestDot > 0.996) {
                list3.cPtr = best;
                list3.moveCurrentToEnd(side);
            }
        }
    }
    // Both lists are checked against the silhouettes and cleared before the blend, so a rejected
    // plane cannot pull an upper one.
    markEdgesOutsideSilhouettes(profile, list3, side, 0.01);
    removeMarkedItems(list3);
    removeMarkedItems(side);
    for (LIST_ITEM* it = list1.fPtr; it; it = it->nextPtr) {
        auto* p = static_cast<PLANE_ITEM*>(it);
        for (LIST_ITEM* q = side.fPtr; q; q = q->nextPtr) {
            const auto* o = static_cast<PLANE_ITEM*>(q);
            if (p->a * o->a + p->b * o->b + p->c * o->c <= 0.996)
                continue;
            // Weights 1 and 0.25 are in the ratio 0.8 to 0.2 used for d below. The normal is then
            // scaled back to unit length. Distances 1.0 and 1.5 blend to 1.1.
            const double x = p->a + 0.25 * o->a, y = p->b + 0.25 * o->b, z = p->c + 0.25 * o->c;
            const double len = std::sqrt(x * x + y * y + z * z);
            if (len > 0) {
                p->a = x / len;
                p->b = y / len;
                p->c = z / len;
            }
            p->d = 0.8 * p->d + 0.2 * o->d;
            // Only the first matching plane is blended in; a second one would be compared with the
            // already turned normal.
            break;
        }
    }
}

FACET_RING_RESULT BuildFacetRingCuts(const PROJECTION_SET& projections, const PLANE& frame, BODY& body)
{
    FACET_RING_RESULT result;
    RECON_SET rs(projections, frame, 0);
    double low, high, middle;
    // Without heights there is nothing to profile; the body stays uncut and the result is as
    // constructed.
    if (!measureHeights(rs, low, high, middle))
        return result;
    const CONSTANT_LEVEL lowLevel(low), highLevel(high), middleLevel(middle);
    ZONE_PROFILE a, b;
    buildProfile(a, rs, middleLevel, highLevel, 2.5e-5);
    LIST list1, list2, list3;
    reconstructUpperRing(a, list1, list2);
    buildProfile(b, rs, lowLevel, middleLevel, 2.5e-5);
    // Takes list1 as the upper ring left it. The cuts wait until both rings are done because this
    // call still changes those planes.
    reconstructLowerRing(b, list3, list1);
    result.upperMain = static_cast<int>(list1.listSize);
    result.upperOther = static_cast<int>(list2.listSize);
    result.lower = static_cast<int>(list3.listSize);
    BODY spare;
    const std::pair<const LIST*, int> cuts[] = {{&list1, 2}, {&list2, 4}, {&list3, 5}};
    for (const auto& [list, key] : cuts)
        for (LIST_ITEM* it = list->fPtr; it; it = it->nextPtr) {
            const auto* p = static_cast<const PLANE_ITEM*>(it);
            const double len2 = p->a * p->a + p->b * p->b + p->c * p->c;
            // A zero normal bounds no half-space and a non-finite value would spoil the body. Such
            // planes are in the counts above but not in cuts, so cuts can be less than their sum.
            if (!std::isfinite(len2) || len2 == 0 || !std::isfinite(p->d))
                continue;
            body.cutByPlane(PLANE(DEVORU(p->a, p->b, p->c), p->d), spare, key);
            ++result.cuts;
        }
    return result;
}

FACET_RING_RESULT BuildFacetRingModel(const LinkList* scan, BODY& body)
{
    // The level plane z = 0 stands unless GetHolderPlane writes another one.
    PLANE frame(DEVORU(0, 0, 1), 0);
    GetHolderPlane(&frame);
    // The projections are given a level 0.03 beyond the frame plane's d.
    const SCAN_PROJECTION_SET projections(scan, frame.d + 0.03, frame, 0, 0, 0);
    return BuildFacetRingCuts(projections, frame, body);
}
