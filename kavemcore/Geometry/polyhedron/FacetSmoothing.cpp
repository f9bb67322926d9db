#include "Geometry/polyhedron/FacetSmoothing.h"

#include "Geometry/BodyEditing.h"
#include "Geometry/polyhedron/SupportPlanes.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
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
// normal unless a vertex outside the patch lies more than spread above.
// True when cut (the patch's sides are back in the body); false leaves the
// patch as it was.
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
    patch.moveAllToEnd(body.sides);
    BODY spare;
    body.cutByPlane(PLANE(n, -h), spare, -1);
    SmoothCleanBody(body);
    return true;
}

// Newell normal of the loop of points, unit; a zero sum stays zero.
DEVORU SmoothNewell(const std::vector<DEVORU>& points)
{
    DEVORU sum(0, 0, 0);
    for (size_t k = 0; k < points.size(); ++k)
        sum = sum + (points[k] & points[(k + 1) % points.size()]);
    const double length = std::sqrt(sum | sum);
    return length > 0 ? sum / length : sum;
}

double SmoothPlaneDeviation(const std::vector<DEVORU>& points, const DEVORU& n, const DEVORU& mean)
{
    double worst = 0;
    for (const DEVORU& p : points)
        worst = std::max(worst, std::fabs((n | p) - (n | mean)));
    return worst;
}

// The wall's plane through the mean of its vertices across its Newell
// normal; when a vertex leaves that plane by more than 1e-8, the plane
// across the perpendicular of the longest difference of the first three
// vertices (turned to the Newell side) replaces it if it fits better.
void SmoothWallPlane(BODY_SIDE& wall)
{
    std::vector<DEVORU> points;
    DEVORU mean(0, 0, 0);
    for (const LIST_ITEM* r = wall.fPtr; r; r = r->nextPtr) {
        points.push_back(RefStart(r)->position);
        mean = mean + points.back();
    }
    DEVORU n = SmoothNewell(points);
    mean = mean / static_cast<double>(points.size());
    double worst = SmoothPlaneDeviation(points, n, mean);
    if (worst > 1e-8 && points.size() >= 3) {
        const DEVORU d[3] = {points[1] - points[0], points[2] - points[1], points[0] - points[2]};
        const DEVORU& longest = (d[1] | d[1]) >= (d[0] | d[0]) && (d[1] | d[1]) >= (d[2] | d[2]) ? d[1]
                                : (d[2] | d[2]) >= (d[0] | d[0])                                ? d[2]
                                                                                                : d[0];
        DEVORU other = longest.orthogonal();
        if ((other | n) < 0)
            other = -1.0 * other;
        if (SmoothPlaneDeviation(points, other, mean) < worst)
            n = other;
    }
    wall.plane = PLANE(n, -(n | mean));
}

// Removed sides and bones of a replaced patch, handed out again before
// new ones are made; what is left is deleted.
struct SmoothSpares {
    std::vector<BODY_SIDE*> sides;
    std::vector<BODY_BONE*> bones;

    BODY_SIDE* side()
    {
        BODY_SIDE* s = sides.empty() ? new BODY_SIDE : sides.back();
        if (!sides.empty())
            sides.pop_back();
        s->key = -1;
        s->mark = 0;
        return s;
    }
    BODY_BONE* bone(BODY_VERTEX* a, BODY_VERTEX* b)
    {
        BODY_BONE* bone = bones.empty() ? new BODY_BONE : bones.back();
        if (!bones.empty())
            bones.pop_back();
        bone->vertex0 = a;
        bone->vertex1 = b;
        bone->side0 = bone->side1 = nullptr;
        bone->key = 0;
        return bone;
    }
    ~SmoothSpares()
    {
        for (BODY_SIDE* s : sides)
            delete s;
        for (BODY_BONE* b : bones)
            delete b;
    }
};

// The reference of side before ref, cyclically.
LIST_ITEM* SmoothBefore(const BODY_SIDE& side, LIST_ITEM* ref)
{
    return ref->prevPtr ? ref->prevPtr : side.lPtr;
}

// Folds of the loop: two consecutive bones bordering the same neighbour,
// consecutive there too, become the first reaching the far end of the
// second; the second leaves both sides for the spares. A loop left with
// one bone gives it up as well.
void SmoothRemoveFolds(BODY& body, std::vector<LIST_ITEM*>& loop, SmoothSpares& spares)
{
    auto release = [&](LIST_ITEM* ref) {
        BODY_BONE* bone = RefBone(ref);
        UnlinkItem(*RefNeighbour(ref), RefTwin(ref));
        UnlinkItem(body.bones, bone);
        spares.bones.push_back(bone);
    };
    for (size_t k = 0; loop.size() > 1 && k < loop.size();) {
        LIST_ITEM* first = loop[k];
        LIST_ITEM* second = loop[(k + 1) % loop.size()];
        BODY_SIDE* across = RefNeighbour(first);
        if (first == second || across != RefNeighbour(second) ||
            body_editing::NextCyclic(*across, RefTwin(second)) != RefTwin(first)) {
            ++k;
            continue;
        }
        (IsRef0(first) ? RefBone(first)->vertex1 : RefBone(first)->vertex0) = RefEnd(second);
        release(second);
        loop.erase(loop.begin() + static_cast<std::ptrdiff_t>((k + 1) % loop.size()));
        if (k >= loop.size())
            k = 0;
        else if (k > 0)
            --k;
    }
    if (loop.size() == 1) {
        release(loop[0]);
        loop.clear();
    }
}

// A boundary vertex above the facet plane whose neighbours before and
// after it share a bone at it reaching below the plane slides down that
// bone onto the plane; true when it did.
bool SmoothClipMovedVertex(LIST_ITEM* before, LIST_ITEM* after, const DEVORU& n, double h)
{
    BODY_SIDE* s1 = RefNeighbour(before);
    BODY_SIDE* s2 = RefNeighbour(after);
    if (!s1 || !s2 || s1 == s2)
        return false;
    LIST_ITEM* into = SmoothBefore(*s1, RefTwin(before));
    LIST_ITEM* out = body_editing::NextCyclic(*s2, RefTwin(after));
    if (RefBone(into) != RefBone(out) || RefEnd(into) != RefStart(after))
        return false;
    BODY_VERTEX* a = RefStart(after);
    const DEVORU far = RefStart(into)->position;
    const double above = (n | a->position) - h, below = (n | far) - h;
    if (!(below < 0))
        return false;
    a->position = a->position + (above / (above - below)) * (far - a->position);
    return true;
}

// Replaces the patch by one facet through its deepest boundary vertex
// across the boundary's Newell normal (folds of the boundary removed
// first): boundary vertices above it slide down a bone their neighbours
// share or get a copy projected onto it, joined to the old boundary by
// wall sides. The facet and walls are frozen; the patch's sides and inner
// bones are reused for them. False, nothing changed, unless the patch is
// bounded by one closed loop of at least three bones that passes each
// vertex once: capping several loops would cut off what a hole encloses.
bool SmoothReplacePatch(BODY& body, LIST& patch)
{
    std::unordered_set<const BODY_SIDE*> members;
    DEVORU areaNormal(0, 0, 0);
    for (const LIST_ITEM* p = patch.fPtr; p; p = p->nextPtr) {
        const BODY_SIDE* side = static_cast<const BODY_SIDE*>(p);
        members.insert(side);
        areaNormal = areaNormal + SideArea(*side) * side->plane.normal;
    }
    std::unordered_map<const BODY_VERTEX*, LIST_ITEM*> leaving;
    size_t boundaryCount = 0;
    for (LIST_ITEM* p = patch.fPtr; p; p = p->nextPtr)
        for (LIST_ITEM* r = static_cast<BODY_SIDE*>(p)->fPtr; r; r = r->nextPtr) {
            const BODY_SIDE* next = RefNeighbour(r);
            if (!next)
                return false;
            if (members.count(next))
                continue;
            if (!leaving.emplace(RefStart(r), r).second)
                return false;
            ++boundaryCount;
        }
    if (boundaryCount < 3)
        return false;
    std::vector<LIST_ITEM*> loop;
    LIST_ITEM* r = leaving.begin()->second;
    do {
        loop.push_back(r);
        const auto found = leaving.find(RefEnd(r));
        if (found == leaving.end())
            return false;
        r = found->second;
    } while (r != loop.front() && loop.size() <= boundaryCount);
    if (loop.size() != boundaryCount || (areaNormal | areaNormal) == 0)
        return false;

    // The patch sides are emptied and kept; inner bones leave the body.
    SmoothSpares spares;
    for (LIST_ITEM* p = patch.fPtr; p; p = p->nextPtr) {
        BODY_SIDE* side = static_cast<BODY_SIDE*>(p);
        while (LIST_ITEM* ref = side->removeFirst()) {
            BODY_BONE* bone = RefBone(ref);
            if (members.count(RefNeighbour(ref)) && ref == &bone->ref0) {
                UnlinkItem(body.bones, bone);
                spares.bones.push_back(bone);
            }
        }
    }
    while (LIST_ITEM* p = patch.removeLast())
        spares.sides.push_back(static_cast<BODY_SIDE*>(p));

    SmoothRemoveFolds(body, loop, spares);
    const size_t m = loop.size();
    if (m == 0)
        return true;
    BODY_SIDE* facet = spares.side();
    std::vector<DEVORU> points(m);
    for (size_t k = 0; k < m; ++k)
        points[k] = RefStart(loop[k])->position;
    DEVORU n = SmoothNewell(points);
    if ((n | n) == 0)
        n = areaNormal / std::sqrt(areaNormal | areaNormal);
    double h = 1e300;
    for (const DEVORU& p : points)
        h = std::min(h, n | p);
    facet->plane = PLANE(n, -h);

    std::vector<BODY_VERTEX*> top(m), low(m);
    std::vector<BODY_BONE*> rise(m, nullptr);
    for (size_t k = 0; k < m; ++k) {
        top[k] = low[k] = RefStart(loop[k]);
        const double above = (n | top[k]->position) - h;
        if (above <= 1e-8 || SmoothClipMovedVertex(loop[(k + m - 1) % m], loop[k], n, h))
            continue;
        low[k] = new BODY_VERTEX(top[k]->position - above * n);
        low[k]->key = 1;
        body.vertices.addLast(low[k]);
        rise[k] = spares.bone(top[k], low[k]);
        body.bones.addLast(rise[k]);
    }
    body.sides.addLast(facet);
    for (size_t k = 0; k < m; ++k) {
        const size_t j = (k + 1) % m;
        LIST_ITEM* edge = loop[k];
        if (!rise[k] && !rise[j]) {
            facet->addLast(edge);
            RefSide(edge) = facet;
            continue;
        }
        BODY_SIDE* wall = spares.side();
        wall->addLast(edge);
        RefSide(edge) = wall;
        if (rise[j]) {
            wall->addLast(&rise[j]->ref0);
            rise[j]->side0 = wall;
        }
        BODY_BONE* floor = spares.bone(low[k], low[j]);
        body.bones.addLast(floor);
        wall->addLast(&floor->ref1);
        floor->side1 = wall;
        facet->addLast(&floor->ref0);
        floor->side0 = facet;
        if (rise[k]) {
            wall->addLast(&rise[k]->ref1);
            rise[k]->side1 = wall;
        }
        SmoothWallPlane(*wall);
        body.sides.addLast(wall);
    }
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
        if (!SmoothTryPlaneCut(body, patch, spread)) {
            if (SmoothReplacePatch(body, patch))
                SmoothCleanBody(body);
            else
                patch.moveAllToEnd(body.sides);
        }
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
