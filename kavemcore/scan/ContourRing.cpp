#include "scan/ContourRing.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double TWO_PI = 2 * PI;

class BY_ANGLE final : public ITEM_ORDER {
public:
    bool inOrder(const LIST_ITEM* a, const LIST_ITEM* b) const override
    {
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
    const double d = std::fabs(a - b);
    return d > PI ? TWO_PI - d : d;
}

// The ring item nearest to angle by the distance, closer than bound; null
// when none is.
template <class DISTANCE>
RING_ITEM* nearest(const LIST& ring, double angle, double bound, DISTANCE distance)
{
    RING_ITEM* best = nullptr;
    for (LIST_ITEM* it = ring.fPtr; it; it = it->nextPtr) {
        const double d = distance(ringItem(it)->angle, angle);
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
    std::sort(angles, angles + n);
    double gap = angles[0] + TWO_PI - angles[n - 1];
    for (int i = 1; i < n; ++i)
        gap = std::max(gap, angles[i] - angles[i - 1]);
    return gap < PI / 6;
}

void CloseRingAtZero(LIST& ring)
{
    ring.sortBy(BY_ANGLE());
    RING_ITEM* last = ringItem(ring.lPtr);
    if (last && std::fabs(last->angle - TWO_PI) < 1e-9) {
        last->angle = 0;
        ring.addFirst(ring.removeLast());
    }
}

void FoldRingToHalfTurn(LIST& ring)
{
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
    while (ring.lPtr && ringItem(ring.lPtr)->angle > PI - 1e-9) {
        RING_ITEM* item = ringItem(ring.removeLast());
        item->angle -= PI;
        side.push_back(item);
    }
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
    std::vector<RING_ITEM*> items;
    for (LIST_ITEM* it = newItems.fPtr; it != end; it = it->nextPtr)
        items.push_back(ringItem(it));
    for (RING_ITEM* s : items) {
        double best = 4.0;
        for (LIST_ITEM* t = newItems.fPtr; t; t = t->nextPtr)
            best = std::min(best, std::fabs(turnDistance(s->angle, ringItem(t)->angle) - PI));
        if (best <= 0.0017)
            continue;
        const double opposite = s->angle >= PI ? s->angle - PI : s->angle + PI;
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
    const double bound = 1.1 * PI / ring.listSize;
    for (LIST_ITEM* it = newItems.fPtr; it; it = it->nextPtr)
        if (RING_ITEM* hit = nearest(ring, ringItem(it)->angle, bound, turnDistance))
            ring.deleteItem(hit);
}

void DropReplacedHalfTurnViews(LIST& ring, const double* angles, int count, int contourCount)
{
    if (contourCount <= 0)
        return;
    const double bound = 0.55 * PI / contourCount;
    auto halfTurnDistance = [](double a, double b) {
        const double d = std::fabs(std::fmod(a - b, PI));
        return d > PI / 2 ? PI - d : d;
    };
    for (int i = 0; i < count; ++i)
        if (RING_ITEM* hit = nearest(ring, angles[i], bound, halfTurnDistance))
            ring.deleteItem(hit);
}
