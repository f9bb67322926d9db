/*
 * Arranges contours by view angle in a ring and divides them into chosen and remaining ones.
 * RefineContourSeries is the main path: it builds a full ring when the angles cover the turn and a
 * half-turn ring otherwise, lets a PHOTO_PROFILE_SERIES choose views, and sorts the result into
 * two lists. The choice travels through the CONTOUR_CHOSEN flag on the contours, which must be set
 * before SplitRing reads it. Additional contours come from the CONTOUR_REQUESTER, which may answer
 * with null. Angles are in radians, and the merging steps expect them within one turn.
 */
#include "scan/ContourRing.h"

#include "Device/StationState.h"
#include "document/Contour.h"
#include "mainlib/LinkList.h"
#include "scan/ContourSeries.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <vector>
#include <numbers>

namespace {

constexpr double TWO_PI = 2 * std::numbers::pi;

class BY_ANGLE final : public ITEM_ORDER {
public:
    bool inOrder(const LIST_ITEM* a, const LIST_ITEM* b) const override
    {
        // Equal angles count as being in order.
        return !(static_cast<const RING_ITEM*>(a)->angle > static_cast<const RING_ITEM*>(b)->angle);
    }
};

RING_ITEM* ringItem(LIST_ITEM* item)
{
    return static_cast<RING_ITEM*>(item);
}

// |a - b| folded to at most pi.
double turnDistance(double a, double b)
{
    // Holds for angles less than a full turn apart: 0.1 and 6.2 differ by 6.1, which folds to
    // about 0.18.
    const double d = std::fabs(a - b);
    return d > std::numbers::pi ? TWO_PI - d : d;
}

// The ring item nearest to angle by the distance, closer than bound; null
// when none is.
template <class DISTANCE>
RING_ITEM* nearest(const LIST& ring, double angle, double bound, DISTANCE distance)
{
    RING_ITEM* best = nullptr;
    for (LIST_ITEM* it = ring.fPtr; it; it = it->nextPtr) {
        const double d = distance(ringItem(it)->angle, angle);
        // The bound shrinks to the best distance so far. The comparison is strict, so of equally
        // near items the first wins and one exactly at the bound is not taken.
        if (d < bound) {
            bound = d;
            best = ringItem(it);
        }
    }
    return best;
}

}  // namespace

bool AnglesCoverFullTurn(double* angles, int n)
{
    if (n < 9)
        return false;
    // Sorts the caller's array in place; the gaps below are differences of neighbours.
    std::sort(angles, angles + n);
    // Starts with the gap across zero, from the largest angle round to the smallest.
    double gap = angles[0] + TWO_PI - angles[n - 1];
    for (int i = 1; i < n; ++i)
        gap = std::max(gap, angles[i] - angles[i - 1]);
    // Each gap must be under 30 degrees. Thirteen evenly spaced views leave 27.7 degrees and pass;
    // ten leave 36 and do not.
    return gap < std::numbers::pi / 6;
}

void CloseRingAtZero(LIST& ring)
{
    ring.sortBy(BY_ANGLE());
    RING_ITEM* last = ringItem(ring.lPtr);
    // A view at a full turn is the view at zero. Setting its angle to 0 and moving it to the front
    // keeps the ring ascending.
    if (last && std::fabs(last->angle - TWO_PI) < 1e-9) {
        last->angle = 0;
        ring.addFirst(ring.removeLast());
    }
}

void FoldRingToHalfTurn(LIST& ring)
{
    // A ring of eight items or fewer is left as it is, neither sorted nor folded.
    if (ring.listSize <= 8)
        return;
    ring.sortBy(BY_ANGLE());
    RING_ITEM* last = ringItem(ring.lPtr);
    if (last->angle > TWO_PI - 1e-9) {
        last->angle = 0;
        ring.addFirst(ring.removeLast());
    }
    // The far half, taken off the end, comes out in descending order.
    std::vector<RING_ITEM*> side;
    // The small margin lets a view at exactly half a turn fold to zero although its angle is
    // rounded.
    while (ring.lPtr && ringItem(ring.lPtr)->angle > std::numbers::pi - 1e-9) {
        RING_ITEM* item = ringItem(ring.removeLast());
        item->angle -= std::numbers::pi;
        side.push_back(item);
    }
    // Back to ascending order, as the merge below needs both halves sorted alike.
    std::reverse(side.begin(), side.end());
    std::vector<RING_ITEM*> near;
    while (ring.fPtr)
        near.push_back(ringItem(ring.removeFirst()));

    size_t i = 0, j = 0;
    while (i < near.size() || j < side.size()) {
        if (j == side.size()) {
            ring.addLast(near[i++]);
            continue;
        }
        RING_ITEM* s = side[j];
        // The ring item it meets: the next one, or the last one at the end.
        RING_ITEM* met = i < near.size() ? near[i] : near.empty() ? nullptr : near.back();
        // A folded view that meets a near one adds nothing, so the near one stays. Near 0.5 and
        // 1.0 with folded 0.500001 and 0.8 give 0.5, 0.8, 1.0.
        if (met && std::fabs(s->angle - met->angle) < 1e-5) {
            delete s;
            ++j;
        } else if (i == near.size() || s->angle < near[i]->angle) {
            ring.addLast(s);
            ++j;
        } else {
            ring.addLast(near[i++]);
        }
    }
}

void AddOppositeViews(LIST& newItems, CONTOUR_REQUESTER& requester)
{
    // The opposite views appended on the way count as partners, but are not
    // themselves looked at: their partner is there.
    LIST_ITEM* end = newItems.lPtr ? newItems.lPtr->nextPtr : nullptr;
    // The items are collected first because the loop below appends to the same list.
    std::vector<RING_ITEM*> items;
    for (LIST_ITEM* it = newItems.fPtr; it != end; it = it->nextPtr)
        items.push_back(ringItem(it));
    for (RING_ITEM* s : items) {
        // Starts above pi, the largest deviation from an exact opposite that can occur.
        double best = 4.0;
        for (LIST_ITEM* t = newItems.fPtr; t; t = t->nextPtr)
            best = std::min(best, std::fabs(turnDistance(s->angle, ringItem(t)->angle) - std::numbers::pi));
        // Within about 0.1 degree a view counts as the opposite one and no further contour is
        // requested.
        if (best <= 0.0017)
            continue;
        // Adds or subtracts half a turn so that the angle stays below a full turn.
        const double opposite = s->angle >= std::numbers::pi ? s->angle - std::numbers::pi : s->angle + std::numbers::pi;
        CONTOUR* contour = nullptr;
        requester.request(&contour, nullptr, opposite);
        if (contour)
            newItems.addLast(new RING_ITEM(contour, opposite));
    }
}

void DropReplacedViews(LIST& ring, const LIST& newItems)
{
    if (!ring.listSize)
        return;
    // Just over half the mean spacing of the ring: 100 items lie 0.063 apart on average and the
    // bound is 0.035. It is fixed before the loop, so deletions do not widen it.
    const double bound = 1.1 * std::numbers::pi / ring.listSize;
    for (LIST_ITEM* it = newItems.fPtr; it; it = it->nextPtr)
        if (RING_ITEM* hit = nearest(ring, ringItem(it)->angle, bound, turnDistance))
            ring.deleteItem(hit);
}

void DropReplacedHalfTurnViews(LIST& ring, const double* angles, int count, int contourCount)
{
    if (contourCount <= 0)
        return;
    const double bound = 0.55 * std::numbers::pi / contourCount;
    auto halfTurnDistance = [](double a, double b) {
        // Opposite views count as the same here. For 0.1 and 3.2 the remainder is 3.1, which folds
        // to about 0.04; fabs is needed because fmod keeps the sign of a - b.
        const double d = std::fabs(std::fmod(a - b, std::numbers::pi));
        return d > std::numbers::pi / 2 ? std::numbers::pi - d : d;
    };
    for (int i = 0; i < count; ++i)
        if (RING_ITEM* hit = nearest(ring, angles[i], bound, halfTurnDistance))
            ring.deleteItem(hit);
}

// ---------------------------------------------------------------------------

namespace {

// The contours of the list that take part: contours of status 1.
std::vector<CONTOUR*> RingContours(const LinkList& contours)
{
    std::vector<CONTOUR*> out;
    for (int i = 0; i < contours.getCount(); ++i) {
        OBJECT* o = contours.get(i);
        if (IsContour(o) && static_cast<CONTOUR*>(o)->status == 1)
            out.push_back(static_cast<CONTOUR*>(o));
    }
    return out;
}

bool SamePointData(const CONTOUR& a, const CONTOUR& b)
{
    // The sizes are compared first, so std::equal never reads past the end of b's points.
    return a.points.size() == b.points.size() && a.subpixel.empty() == b.subpixel.empty() &&
           std::equal(a.points.begin(), a.points.end(), b.points.begin(),
                      [](const PIXEL_POINT& p, const PIXEL_POINT& q) { return p.x == q.x && p.y == q.y; }) &&
           a.subpixel == b.subpixel;
}

class DRY_REQUESTER final : public CONTOUR_REQUESTER {
public:
    void request(CONTOUR** result, int* done, double) override
    {
        *result = nullptr;
        if (done)
            *done = 1;
    }
};

// Splits the ring: chosen contours to selected (after what it holds),
// the others to unselected, which is cleared first.
void SplitRing(const LIST& ring, LinkList& unselected, LinkList& selected)
{
    // Just unselected is cleared; callers put the newly chosen contours into selected beforehand.
    unselected.clear();
    for (LIST_ITEM* it = ring.fPtr; it; it = it->nextPtr) {
        CONTOUR* c = ringItem(it)->contour;
        if (c->contourFlags & CONTOUR_CHOSEN)
            selected.add(c);
        else
            unselected.add(c);
    }
}

}  // namespace

void SortContoursByAngle(LIST& ring, const LinkList& contours, LIST& duplicates)
{
    ring.deleteAll();
    const std::vector<CONTOUR*> usable = RingContours(contours);
    const RING_ITEM* first = nullptr;
    const char* firstName = nullptr;
    // Visited from the last, so of equal names the last one in the list wins.
    for (auto it = usable.rbegin(); it != usable.rend(); ++it) {
        RING_ITEM* item = new RING_ITEM(*it, ContourViewAngle(*it));
        ring.addLast(item);
        const char* name = (*it)->getName() ? (*it)->getName() : "";
        // The strict comparison keeps the item met first among equal names. A contour without a
        // name counts as an empty string.
        if (!first || std::strcmp(name, firstName) < 0) {
            first = item;
            firstName = name;
        }
    }
    ring.sortBy(BY_ANGLE());
    // Turns the sorted ring until the contour with the smallest name leads. The angles then rise
    // cyclically, with one drop where the turn wraps, so a caller needing plain ascending order
    // must sort again.
    while (first && ring.fPtr != first)
        ring.addLast(ring.removeFirst());
    LIST_ITEM* prev = ring.fPtr;
    LIST_ITEM* it = prev ? prev->nextPtr : nullptr;
    while (it) {
        LIST_ITEM* next = it->nextPtr;
        // Compares with the last item kept, so a run of identical contours shrinks to its first
        // one.
        if (SamePointData(*ringItem(prev)->contour, *ringItem(it)->contour)) {
            ring.cPtr = it;
            duplicates.addLast(ring.removeCurrent());
        } else {
            prev = it;
        }
        it = next;
    }
}

bool CoversFullTurn(const LinkList& contours)
{
    std::vector<double> angles;
    for (CONTOUR* c : RingContours(contours))
        angles.push_back(ContourViewAngle(c));
    // With no usable contour the count is 0 and the callee returns before touching the array.
    return AnglesCoverFullTurn(angles.data(), static_cast<int>(angles.size()));
}

void BuildContourRing(LIST& ring, const LinkList& contours, CONTOUR_REQUESTER& requester)
{
    LIST duplicates;
    SortContoursByAngle(ring, contours, duplicates);
    for (LIST_ITEM* it = duplicates.fPtr; it; it = it->nextPtr) {
        CONTOUR* fresh = nullptr;
        // Asks for a new contour at the duplicate's angle. It joins the ring with status 1 and
        // under the angle read from itself, not the requested one.
        requester.request(&fresh, nullptr, ringItem(it)->angle);
        if (fresh && fresh->status == 1)
            ring.addLast(new RING_ITEM(fresh, ContourViewAngle(fresh)));
    }
    // Needed for order as well: the ring starts at the smallest name and the new contours hang at
    // its end.
    CloseRingAtZero(ring);
}

void BuildHalfTurnRing(LIST& ring, const LinkList& contours, CONTOUR_REQUESTER& requester)
{
    BuildContourRing(ring, contours, requester);
    FoldRingToHalfTurn(ring);
}

void MergeSelectedViews(LIST& ring, LIST& newItems, bool addOnly, CONTOUR_REQUESTER& requester,
                        LinkList& unselected, LinkList& selected)
{
    // Comes first so that the opposite views also displace their neighbours in the ring and end up
    // in selected.
    AddOppositeViews(newItems, requester);
    if (!addOnly)
        DropReplacedViews(ring, newItems);
    selected.clear();
    for (LIST_ITEM* it = newItems.fPtr; it; it = it->nextPtr) {
        CONTOUR* c = ringItem(it)->contour;
        c->contourFlags |= CONTOUR_CHOSEN;
        selected.add(c);
    }
    SplitRing(ring, unselected, selected);
}

void RefineContourSeries(const LinkList& contours, CONTOUR_REQUESTER& requester, bool addOnly,
                         LinkList& unselected, LinkList& selected)
{
    const int n = contours.getCount();
    // A short series, or one with the setting at 0, goes to unselected whole; neither output list
    // is cleared on this path.
    if (n < 50 || !StationSettingInt("Add Contours", 1)) {
        for (int i = 0; i < n; ++i)
            unselected.add(contours.get(i));
        return;
    }
    PLANE holder;
    const PLANE* plane = nullptr;
    if (StationSettingInt("findHolder", 0)) {
        GetHolderPlane(&holder);
        plane = &holder;
    }
    std::vector<const OBJECT*> input;
    // Remembers the contours given by the caller, to tell them later from those obtained through
    // the requester.
    for (int i = 0; i < n; ++i)
        input.push_back(contours.get(i));
    auto isInput = [&](const OBJECT* c) { return std::find(input.begin(), input.end(), c) != input.end(); };

    LIST ring;
    GROWABLE_ARRAY<VIEW_CHOICE> choices;
    if (CoversFullTurn(contours)) {
        BuildContourRing(ring, contours, requester);
        PHOTO_PROFILE_SERIES series(ring, true, requester, plane);
        series.detectViews(addOnly, choices);
        LIST newItems;
        for (uint32_t i = 0; i < choices.count; ++i) {
            const PROFILE* p = choices.data[i].profile;
            if (!p->contour)
                continue;
            // An input contour just gets the flag, and SplitRing picks it up from the ring; any
            // other contour becomes a new item for the merge.
            if (isInput(p->contour))
                p->contour->contourFlags |= CONTOUR_CHOSEN;
            else
                newItems.addLast(new RING_ITEM(p->contour, p->angle));
        }
        MergeSelectedViews(ring, newItems, addOnly, requester, unselected, selected);
        return;
    }
    BuildHalfTurnRing(ring, contours, requester);
    PHOTO_PROFILE_SERIES series(ring, false, requester, plane);
    series.detectViews(addOnly, choices);
    std::vector<double> angles;
    for (uint32_t i = 0; i < choices.count; ++i) {
        const PROFILE* p = choices.data[i].profile;
        angles.push_back(p->angle);
        for (LIST_ITEM* it = ring.fPtr; it; it = it->nextPtr)
            if (ringItem(it)->contour == p->contour) {
                p->contour->contourFlags |= CONTOUR_CHOSEN;
                // Taken out of the ring so that SplitRing does not list it a second time and the
                // dropping step cannot hit it; the loop over choices below adds it to selected.
                // The break is required because the item is gone.
                ring.deleteItem(it);
                break;
            }
    }
    // The bound follows from n, the size of the whole input list, not from the folded ring.
    if (!addOnly)
        DropReplacedHalfTurnViews(ring, angles.data(), static_cast<int>(angles.size()), n);
    selected.clear();
    for (uint32_t i = 0; i < choices.count; ++i)
        if (CONTOUR* c = choices.data[i].profile->contour) {
            c->contourFlags |= CONTOUR_CHOSEN;
            selected.add(c);
        }
    SplitRing(ring, unselected, selected);
}

// Runs the selection with a requester that supplies nothing and discards both lists. The
// CONTOUR_CHOSEN flags set on the way stay on the contours.
void DryRunContourSeries(const LinkList& contours)
{
    DRY_REQUESTER dry;
    LinkList unselected, selected;
    RefineContourSeries(contours, dry, false, unselected, selected);
}
