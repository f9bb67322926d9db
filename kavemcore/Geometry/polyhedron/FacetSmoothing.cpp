#include "Geometry/polyhedron/FacetSmoothing.h"

#include "Geometry/polyhedron/SupportPlanes.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

namespace {

enum : char { kSmoothInBody = 0, kSmoothInPatch = 1, kSmoothAside = 2 };

// The active side facing the mean direction of the active sides within
// acos 0.9 of +z best; null when there are none. u receives that mean.
BODY_SIDE* SmoothSeedSide(BODY& body, DEVORU& u)
{
    DEVORU sum(0, 0, 0);
    for (LIST_ITEM* p = body.sides.fPtr; p; p = p->nextPtr) {
        const BODY_SIDE* side = static_cast<const BODY_SIDE*>(p);
        if (side->key >= 0 && side->plane.normal.z >= 0.9)
            sum = sum + side->plane.normal;
    }
    const double length = std::sqrt(sum | sum);
    if (length == 0)
        return nullptr;
    u = sum / length;
    BODY_SIDE* best = nullptr;
    double bestDot = 0;
    for (LIST_ITEM* p = body.sides.fPtr; p; p = p->nextPtr) {
        BODY_SIDE* side = static_cast<BODY_SIDE*>(p);
        const double dot = u | side->plane.normal;
        if (side->key >= 0 && dot > bestDot) {
            best = side;
            bestDot = dot;
        }
    }
    return best;
}

void SmoothExtent(const BODY_SIDE& side, const DEVORU& u, double& lo, double& hi)
{
    for (const LIST_ITEM* r = side.fPtr; r; r = r->nextPtr) {
        const double h = u | RefStart(r)->position;
        lo = std::min(lo, h);
        hi = std::max(hi, h);
    }
}

// Grows the patch from the seed (taken out of the body) along the
// neighbours of the side added last; place is indexed by side key.
void SmoothGrowPatch(BODY& body, BODY_SIDE* seed, const DEVORU& u, double spread, LIST& patch,
                     std::vector<char>& place)
{
    REF_LIST aside;
    UnlinkItem(body.sides, seed);
    patch.addLast(seed);
    place[static_cast<size_t>(seed->key)] = kSmoothInPatch;
    double lo = 1e300, hi = -1e300;
    SmoothExtent(*seed, u, lo, hi);
    BODY_SIDE* current = seed;
    for (bool added = true; added;) {
        added = false;
        BODY_SIDE* from = current;
        for (LIST_ITEM* r = from->fPtr; r; r = r->nextPtr) {
            BODY_SIDE* next = RefNeighbour(r);
            if (!next || next->key < 0 || place[static_cast<size_t>(next->key)] != kSmoothInBody)
                continue;
            double l = lo, h = hi;
            SmoothExtent(*next, u, l, h);
            UnlinkItem(body.sides, next);
            if (h - l <= spread) {
                patch.addLast(next);
                place[static_cast<size_t>(next->key)] = kSmoothInPatch;
                lo = l;
                hi = h;
                current = next;
                added = true;
            } else {
                aside.addLast(next);
                place[static_cast<size_t>(next->key)] = kSmoothAside;
            }
        }
    }
    aside.moveAllToEnd(body.sides);
}

void SmoothCleanBody(BODY& body)
{
    body.removeDegenerateSides();
    body.removeBridgeBones();
    body.removeTwoBoneVertices();
}

// Cuts the body through the patch's deepest vertex across its area-weighted
// normal unless a vertex outside the patch lies more than spread above;
// the patch's sides go back to the body either way. True when cut.
bool SmoothTryPlaneCut(BODY& body, LIST& patch, double spread)
{
    DEVORU n(0, 0, 0);
    std::unordered_set<const BODY_VERTEX*> own;
    for (const LIST_ITEM* p = patch.fPtr; p; p = p->nextPtr) {
        const BODY_SIDE* side = static_cast<const BODY_SIDE*>(p);
        n = n + SideArea(*side) * side->plane.normal;
        for (const LIST_ITEM* r = side->fPtr; r; r = r->nextPtr)
            own.insert(RefStart(r));
    }
    patch.moveAllToEnd(body.sides);
    const double length = std::sqrt(n | n);
    if (length == 0)
        return false;
    n = n / length;
    double h = 1e300;
    for (const BODY_VERTEX* v : own)
        h = std::min(h, n | v->position);
    for (const LIST_ITEM* p = body.vertices.fPtr; p; p = p->nextPtr) {
        const BODY_VERTEX* v = static_cast<const BODY_VERTEX*>(p);
        if (!own.count(v) && (n | v->position) - h > spread)
            return false;
    }
    BODY spare;
    body.cutByPlane(PLANE(n, -h), spare, -1);
    SmoothCleanBody(body);
    return true;
}

void SmoothMergePatches(BODY& body, double spread)
{
    const uint32_t passes = body.sides.listSize;
    BODY snapshot;
    std::vector<char> place;
    std::vector<BODY_SIDE*> snapshotSides;
    for (uint32_t pass = 0; pass < passes; ++pass) {
        int index = 0;
        for (LIST_ITEM* p = body.sides.fPtr; p; p = p->nextPtr, ++index)
            if (p->key >= 0)
                p->key = index;
        snapshot.assign(body);
        snapshotSides.assign(static_cast<size_t>(index), nullptr);
        for (LIST_ITEM* p = snapshot.sides.fPtr; p; p = p->nextPtr)
            if (p->key >= 0 && p->key < index)
                snapshotSides[static_cast<size_t>(p->key)] = static_cast<BODY_SIDE*>(p);
        place.assign(static_cast<size_t>(index), kSmoothInBody);

        REF_LIST patch;
        for (;;) {
            DEVORU u(0, 0, 1);
            BODY_SIDE* seed = SmoothSeedSide(body, u);
            if (!seed)
                return;
            SmoothGrowPatch(body, seed, u, spread, patch, place);
            for (LIST_ITEM* p = patch.fPtr; p; p = p->nextPtr) {
                if (BODY_SIDE* twin = snapshotSides[static_cast<size_t>(p->key)])
                    twin->key = -1;
                p->key = -p->key - 1;
            }
            if (patch.listSize > 1)
                break;
            patch.moveAllToEnd(body.sides);
        }
        SmoothTryPlaneCut(body, patch, spread);
        if (body.sides.listSize >= snapshot.sides.listSize)
            body.swap(snapshot);
    }
}

}  // namespace

void SmoothBodyFacets(BODY& body, double, double p2, double p3, double p4)
{
    ScaleBodyInsideSupportHull(body, 1e-5, p3, p4, -1);
    SmoothMergePatches(body, p2);
}
