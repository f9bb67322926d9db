/*
 * Turns triangles tagged with group numbers into polygon faces. MergeTriangleGroups checks the
 * input and divides it into single and grouped triangles; BuildGroupFaces chains each group's
 * edges into loops and writes one face per loop. A face is written as a single ring, so
 * MergeHolesIntoOuterLoops first joins holes to the loops around them. MergeLoops makes each join
 * where hole and outline come closest, and splits off a small triangle there unless they share a
 * corner.
 */
#include "Geometry/TriangleGroups.h"

#include "Geometry/base/PlanePrimitives.h"
#include "Geometry/numeric/plane/PlaneProjection.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

namespace {

EDGE_ITEM* NewEdge(int from, int to)
{
    auto* e = new EDGE_ITEM;
    e->from = from;
    e->to = to;
    return e;
}

// The start vertices of a loop's edges, in loop order.
std::vector<DEVORU> LoopPoints(const DEVORU* vertices, const LIST& loop)
{
    std::vector<DEVORU> points;
    points.reserve(loop.listSize);
    for (const LIST_ITEM* i = loop.fPtr; i; i = i->nextPtr)
        points.push_back(vertices[static_cast<const EDGE_ITEM*>(i)->from]);
    return points;
}

DEVORU AreaVector(const DEVORU* vertices, const LIST& loop)
{
    // For a closed flat loop the sum is normal to it and twice its area long, wherever the origin
    // lies: the unit square run counter-clockwise in z = 0 gives (0, 0, 2). Running the loop the
    // other way flips the sign.
    DEVORU a(0, 0, 0);
    for (const LIST_ITEM* i = loop.fPtr; i; i = i->nextPtr) {
        const auto* e = static_cast<const EDGE_ITEM*>(i);
        a = a + (vertices[e->from] & vertices[e->to]);
    }
    return a;
}

}  // namespace

double PointSegmentDistance2(const DEVORU* vertices, const EDGE_ITEM& edge, const DEVORU& point)
{
    const DEVORU& a = vertices[edge.from];
    const DEVORU& b = vertices[edge.to];
    const DEVORU pa = point - a;
    const DEVORU ba = b - a;
    const double r = pa | ba;
    // An edge of zero length has r = 0 and returns here, before the division by c. Between the
    // ends Pythagoras applies: a = (0, 0, 0), b = (4, 0, 0) and point (1, 2, 0) give r = 4, c = 16
    // and 5 - 16 / 16 = 4.
    if (r <= 0)
        return pa | pa;
    const double c = ba | ba;
    if (r < c)
        return std::abs((pa | pa) - r * r / c);
    const DEVORU pb = point - b;
    return pb | pb;
}

void FindClosestContact(const DEVORU* vertices, const LIST& loop, MERGE_CANDIDATE& candidate)
{
    if (!candidate.hole)
        return;
    for (LIST_ITEM* hi = loop.fPtr; hi; hi = hi->nextPtr) {
        auto* h = static_cast<EDGE_ITEM*>(hi);
        for (LIST_ITEM* si = candidate.hole->fPtr; si; si = si->nextPtr) {
            auto* s = static_cast<EDGE_ITEM*>(si);
            // A shared corner cannot be beaten, so the search stops. Otherwise kind 1 means a hole
            // corner near an outer edge, kind 2 an outer corner near a hole edge.
            if (h->from == s->from) {
                candidate.outerEdge = h;
                candidate.holeEdge = s;
                candidate.distance2 = 0;
                candidate.kind = 0;
                return;
            }
            const double e = PointSegmentDistance2(vertices, *h, vertices[s->from]);
            const double f = PointSegmentDistance2(vertices, *s, vertices[h->from]);
            // Only a smaller distance replaces the candidate, so a later call with another loop
            // improves on the earlier result instead of starting over.
            if (f <= e && f < candidate.distance2) {
                candidate.outerEdge = h;
                candidate.holeEdge = s;
                candidate.distance2 = f;
                candidate.kind = 2;
            } else if (e < f && e < candidate.distance2) {
                candidate.outerEdge = h;
                candidate.holeEdge = s;
                candidate.distance2 = e;
                candidate.kind = 1;
            }
        }
    }
}

void MergeLoops(const DEVORU* vertices, LOOP_LIST& outer, LIST& holes)
{
    std::vector<MERGE_CANDIDATE> candidates;
    for (LIST_ITEM* i = holes.fPtr; i; i = i->nextPtr) {
        MERGE_CANDIDATE c;
        c.hole = static_cast<LOOP_LIST*>(i);
        FindClosestContact(vertices, outer, c);
        candidates.push_back(c);
    }
    for (;;) {
        MERGE_CANDIDATE* best = nullptr;
        // Running backwards with a strict comparison gives equal distances to the later hole.
        for (size_t k = candidates.size(); k-- > 0;)
            if (!candidates[k].used && (!best || candidates[k].distance2 < best->distance2))
                best = &candidates[k];
        if (!best)
            break;
        best->used = true;
        // A kind-1 merge moves an outer edge into its sliver; a candidate
        // still naming such an edge is measured again against the outer
        // loop as it now stands, so its hole joins the outer face.
        if (!best->outerEdge || !outer.contains(best->outerEdge)) {
            best->distance2 = 1e300;
            best->outerEdge = nullptr;
            FindClosestContact(vertices, outer, *best);
            if (!best->outerEdge)
                continue;
        }
        LOOP_LIST& hole = *best->hole;
        EDGE_ITEM* h = best->outerEdge;
        EDGE_ITEM* s = best->holeEdge;
        hole.rotateToFirst(s);
        const int h0 = h->from, h1 = h->to, s0 = s->from, s1 = s->to;

        LOOP_LIST chain;
        hole.moveAllToEnd(chain);
        // The chain is the hole's ring, opened at s0 and tied to the outer loop. With h = (1, 2)
        // and a hole 7, 8, 9 starting at 7, kind 1 replaces h by 1-7, 7-8, 8-9, 9-7, 7-2. Kind 2
        // puts 1-8, 8-9, 9-7, 7-1 before h. Kind 0 needs no link, because the ring already starts
        // and ends at h0.
        if (best->kind == 1) {
            chain.addFirst(NewEdge(h0, s0));
            chain.addLast(NewEdge(s0, h1));
        } else if (best->kind == 2) {
            s->from = h0;
            chain.addLast(NewEdge(s0, h0));
        }
        // The chain holds the only edges new to the outer loop, so measuring it keeps the other
        // candidates up to date. This must come before its edges move into outer.
        for (MERGE_CANDIDATE& c : candidates)
            if (!c.used)
                FindClosestContact(vertices, chain, c);

        // Read while h is still linked, since kind 1 takes h out of the list.
        LIST_ITEM* after = h->nextPtr;
        outer.cPtr = h;
        if (best->kind == 1) {
            outer.removeCurrent();
            if (after) {
                outer.cPtr = after;
                chain.moveAllBeforeCurrent(outer);
            } else {
                chain.moveAllToEnd(outer);
            }
            // The sliver (h1, s0), (s0, h0), (h0, h1) keeps the area covered.
            hole.addLast(NewEdge(h1, s0));
            hole.addLast(NewEdge(s0, h0));
            hole.addLast(h);
        } else {
            chain.moveAllBeforeCurrent(outer);
            if (best->kind == 2) {
                // In the example the sliver is 1-7, 7-8, 8-1; its sides 1-7 and 8-1 run against
                // 7-1 and 1-8 of the chain.
                hole.addLast(NewEdge(h0, s0));
                hole.addLast(NewEdge(s0, s1));
                hole.addLast(NewEdge(s1, h0));
            } else {
                // A shared corner leaves no sliver, so the emptied loop is deleted; the other
                // kinds reuse it to hold theirs.
                holes.deleteItem(&hole);
                best->hole = nullptr;
            }
        }
    }
}

void MergeHolesIntoOuterLoops(const DEVORU* vertices, LIST& loops)
{
    if (loops.listSize < 2)
        return;
    std::vector<LOOP_LIST*> all;
    std::vector<double> d;
    DEVORU sum(0, 0, 0);
    std::vector<DEVORU> areas;
    int n = 0;
    for (LIST_ITEM* i = loops.fPtr; i; i = i->nextPtr, ++n) {
        auto* loop = static_cast<LOOP_LIST*>(i);
        // The key is an index into d for the length of this method; BuildGroupFaces later
        // overwrites it with the group.
        loop->key = n;
        all.push_back(loop);
        areas.push_back(AreaVector(vertices, *loop));
        sum = sum + areas.back();
    }
    sum.setLength(1);
    std::vector<LOOP_LIST*> outers, holes;
    // Loops that turn with the summed area vector are outer loops, those against it are holes.
    for (int k = 0; k < n; ++k) {
        d.push_back(sum | areas[k]);
        (d[k] >= 0 ? outers : holes).push_back(all[k]);
    }
    if (holes.empty())
        return;
    loops.forget();
    // Smaller outer loops choose first, so a hole inside nested outlines goes to the innermost
    // one.
    if (outers.size() > 1)
        std::stable_sort(outers.begin(), outers.end(),
                         [&](const LOOP_LIST* a, const LOOP_LIST* b) { return d[a->key] < d[b->key]; });

    std::deque<LOOP_LIST*> result(outers.begin(), outers.end());
    std::vector<bool> taken(holes.size(), false);
    for (LOOP_LIST* outer : outers) {
        const std::vector<DEVORU> ring = LoopPoints(vertices, *outer);
        std::vector<DEVORU2> flat(ring.size());
        PlaneBasisCoordinates(static_cast<uint32_t>(ring.size()), ring.data(), sum, flat.data());
        const double dOuter = d[outer->key];
        LIST mine;
        for (size_t k = 0; k < holes.size(); ++k) {
            // taken has to be tested first, because MergeLoops may already have deleted that loop.
            // The sum rejects holes at least as large as the outer loop, such as d = -10 against
            // 8.
            if (taken[k] || !(d[holes[k]->key] + dOuter > 0))
                continue;
            const std::vector<DEVORU> hp = LoopPoints(vertices, *holes[k]);
            // The mean of its corners stands for the whole hole in the containment test.
            DEVORU centre(0, 0, 0);
            for (const DEVORU& p : hp)
                centre = centre + p;
            centre = centre / static_cast<double>(hp.size());
            DEVORU2 c;
            PlaneBasisCoordinates(1, &centre, sum, &c);
            if (PointInPolygon2D(c, flat.data(), static_cast<int>(flat.size()))) {
                taken[k] = true;
                mine.addLast(holes[k]);
            }
        }
        if (mine.listSize) {
            MergeLoops(vertices, *outer, mine);
            std::vector<LOOP_LIST*> slivers;
            while (LIST_ITEM* i = mine.removeFirst())
                slivers.push_back(static_cast<LOOP_LIST*>(i));
            result.insert(result.begin(), slivers.begin(), slivers.end());
        }
    }
    // Holes that no outer loop claimed are kept as loops of their own.
    for (size_t k = 0; k < holes.size(); ++k)
        if (!taken[k])
            result.push_back(holes[k]);
    for (LOOP_LIST* loop : result)
        loops.addLast(loop);
    loops.cPtr = loops.fPtr;
}

void BuildGroupFaces(int vertexCount, const DEVORU* vertices, LIST& singles, LIST& grouped, FACE_SET* out)
{
    grouped.sortByKey();
    LIST faceLoops;
    while (grouped.listSize) {
        const int group = grouped.fPtr->key;
        LIST members;
        // Sorting has put equal keys side by side, so one run from the front is a whole group.
        while (grouped.fPtr && grouped.fPtr->key == group) {
            grouped.cPtr = grouped.fPtr;
            grouped.moveCurrentToEnd(members);
        }
        if (members.listSize == 1) {
            members.cPtr = members.fPtr;
            members.moveCurrentToEnd(singles);
            continue;
        }
        LIST edges, pool;
        for (LIST_ITEM* i = members.fPtr; i; i = i->nextPtr) {
            const auto* t = static_cast<const TRIANGLE_ITEM*>(i);
            // Sides are passed in the triangle's own turning order: (0, 1, 2) and (0, 2, 3) hand
            // over their common side as (2, 0) and (0, 2).
            ToggleEdge(t->a, t->b, edges, pool);
            ToggleEdge(t->b, t->c, edges, pool);
            ToggleEdge(t->c, t->a, edges, pool);
        }
        members.deleteAll();
        edges.cPtr = edges.fPtr;
        LIST loops;
        ChainEdgesIntoLoops(edges, loops);
        MergeHolesIntoOuterLoops(vertices, loops);
        loops.setAllKeys(group);
        loops.moveAllToEnd(faceLoops);
    }

    FACE_SET built;
    built.points.resize(vertexCount);
    std::copy(vertices, vertices + vertexCount, built.points.data);
    built.faces.resize(static_cast<int>(singles.listSize + faceLoops.listSize));
    // f runs on through both loops below: single triangles fill the front, merged faces the rest.
    int f = 0;
    for (const LIST_ITEM* i = singles.fPtr; i; i = i->nextPtr, ++f) {
        const auto* t = static_cast<const TRIANGLE_ITEM*>(i);
        FACE& face = built.faces.data[f];
        face.setCount(3);
        face.ring()[0] = t->a;
        face.ring()[1] = t->b;
        face.ring()[2] = t->c;
        face.key = t->key;
    }
    for (const LIST_ITEM* i = faceLoops.fPtr; i; i = i->nextPtr, ++f) {
        const auto* loop = static_cast<const LIST*>(i);
        FACE& face = built.faces.data[f];
        face.setCount(static_cast<int>(loop->listSize));
        int c = 0;
        for (const LIST_ITEM* e = loop->fPtr; e; e = e->nextPtr)
            face.ring()[c++] = static_cast<const EDGE_ITEM*>(e)->from;
        face.key = loop->key;
    }
    singles.deleteAll();
    built.linkNeighbours();
    built.computePlanes();
    // out changes only here, once built is complete.
    SwapArrays(built.points, out->points);
    SwapArrays(built.faces, out->faces);
}

bool MergeTriangleGroups(const GROUPED_TRIANGLES* input, FACE_SET* out)
{
    if (!input || !out || input->vertexCount < 0 || input->triangleCount < 0 ||
        (input->vertexCount && !input->vertices) || (input->triangleCount && !input->triangles))
        return false;
    LIST singles, grouped;
    for (int t = 0; t < input->triangleCount; ++t) {
        // A record is four numbers, three corners and the group: {0, 1, 2, -1} stays a single
        // triangle, {0, 1, 2, 5} joins group 5. A corner out of range ends the call with out
        // untouched.
        const int* v = input->triangles + 4 * t;
        for (int k = 0; k < 3; ++k)
            if (v[k] < 0 || v[k] >= input->vertexCount)
                return false;
        auto* item = new TRIANGLE_ITEM;
        item->a = v[0];
        item->b = v[1];
        item->c = v[2];
        item->key = v[3];
        (v[3] < 0 ? singles : grouped).addLast(item);
    }
    BuildGroupFaces(input->vertexCount, input->vertices, singles, grouped, out);
    return true;
}
