// Cutting a body by a plane and closing the cut with cap sides.
#include "Geometry/BodyCut.h"

#include "Geometry/base/PolygonMeasures.h"
#include "Geometry/numeric/plane/PlaneProjection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// An axis other than 0 and 1 means z, here and in SetCoordinate.
double Coordinate(const DEVORU& p, int axis)
{
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

void SetCoordinate(DEVORU& p, int axis, double value)
{
    (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = value;
}

// Unlinks both references of the bone from their sides and moves the bone
// to the end of dest.
void RemoveBone(LIST& bones, BODY_BONE* bone, LIST& dest)
{
    // The references are embedded in the bone, so they have to leave their sides before the bone
    // is stored in dest. Otherwise a side would still chain through a bone that is later reused
    // elsewhere.
    if (bone->side0)
        UnlinkItem(*bone->side0, &bone->ref0);
    if (bone->side1)
        UnlinkItem(*bone->side1, &bone->ref1);
    bones.cPtr = bone;
    bones.moveCurrentToEnd(dest);
}

// The mark tells the last pass of cutByPlane that a side has lost or shortened a bone. Sides
// without it are skipped there.
void MarkSides(BODY_BONE* bone)
{
    if (bone->side0)
        bone->side0->mark = 1;
    if (bone->side1)
        bone->side1->mark = 1;
}

class VALUE_POSITIVE final : public ITEM_TEST {
public:
    // The test is strict, so vertices exactly in the plane (value 0) stay with the body.
    bool test(LIST_ITEM* item) const override { return static_cast<BODY_VERTEX*>(item)->planeValue > 0; }
};

bool CutPointInOrder(const LIST_ITEM* a, const LIST_ITEM* b)
{
    // Written as "not greater" so that two points at the same position count as being in order.
    return !(static_cast<const CUT_POINT*>(a)->position > static_cast<const CUT_POINT*>(b)->position);
}

class LARGER_AREA_FIRST final : public ITEM_ORDER {
public:
    bool inOrder(const LIST_ITEM* a, const LIST_ITEM* b) const override
    {
        return !(static_cast<const CUT_LOOP*>(a)->area < static_cast<const CUT_LOOP*>(b)->area);
    }
};

class SMALLER_AREA_FIRST final : public ITEM_ORDER {
public:
    bool inOrder(const LIST_ITEM* a, const LIST_ITEM* b) const override
    {
        return !(static_cast<const CUT_LOOP*>(a)->area > static_cast<const CUT_LOOP*>(b)->area);
    }
};

// Records are taken from stock first and allocated only when it is empty. CloseCutSide gives them
// back, so one set serves many sides.
void AddCutPoint(LIST& points, LIST& stock, BODY_VERTEX* vertex, const DEVORU& t)
{
    CUT_POINT* point = static_cast<CUT_POINT*>(stock.removeLast());
    if (!point)
        point = new CUT_POINT;
    point->vertex = vertex;
    point->position = t | vertex->position;
    points.addLast(point);
}

BODY_SIDE* TakeCapSide(BODY& spare, const PLANE& plane)
{
    // A reused side still carries old data: its list is forgotten, and plane and mark are
    // overwritten. The key is not set here; cutByPlane sets it for all caps at the end.
    BODY_SIDE* side = static_cast<BODY_SIDE*>(spare.sides.removeLast());
    if (side)
        side->forget();
    else
        side = new BODY_SIDE;
    side->plane = plane;
    side->mark = 0;
    return side;
}

// The loop's references move into a new cap side, which becomes side1 of
// their bones.
void MakeCapSide(CUT_LOOP& loop, const PLANE& plane, LIST& capSides, BODY& spare)
{
    BODY_SIDE* side = TakeCapSide(spare, plane);
    // The back pointers must be set while the references are still in the loop, because the move
    // below empties it.
    for (LIST_ITEM* r = loop.fPtr; r; r = r->nextPtr)
        RefBone(r)->side1 = side;
    loop.moveAllToEnd(*side);
    capSides.addLast(side);
}

// Twice the loop's area about n.
double LoopMeasure(const CUT_LOOP& loop, const DEVORU& n)
{
    // Sums the cross products of start and end over the loop. The unit square (0,0), (1,0), (1,1),
    // (0,1) in z = 0 gives 0 + 1 + 1 + 0 = 2 about +z, and -2 when walked the other way.
    // BuildCutCaps uses this sign to tell outer loops from holes.
    DEVORU sum(0, 0, 0);
    for (const LIST_ITEM* r = loop.fPtr; r; r = r->nextPtr)
        sum = sum + (RefStart(r)->position & RefEnd(r)->position);
    return n | sum;
}

// The plane-frame coordinates of vertex0 of every reference's bone.
void LoopInPlane(const CUT_LOOP& loop, const PLANE& plane, std::vector<DEVORU>& space, std::vector<DEVORU2>& out)
{
    space.clear();
    for (const LIST_ITEM* r = loop.fPtr; r; r = r->nextPtr)
        space.push_back(RefBone(r)->vertex0->position);
    const uint32_t n = static_cast<uint32_t>(space.size());
    out.resize(n);
    PlaneBasisCoordinatesRef(space.data(), n, plane, out.data(), n);
}

// The two-bone loop [first, second]: the first bone takes the second's
// place in its side, and the second bone is deleted.
void MergeBonePair(CUT_LOOP& loop, LIST& bones)
{
    // If keep runs from A to B, drop runs from B to A. The ref1 of keep therefore reads B to A,
    // exactly like the ref0 of drop, and can stand in for it without breaking the boundary of that
    // side.
    BODY_BONE* keep = RefBone(loop.fPtr);
    BODY_BONE* drop = RefBone(loop.lPtr);
    // Both ref1 references must be out of the loop before the ref1 of keep is inserted into a
    // side, since a reference can be linked into one list at a time.
    loop.forget();
    BODY_SIDE* side = drop->side0;
    keep->side1 = side;
    if (side) {
        // The new reference goes in at the position of the old one before that is unlinked, so the
        // cyclic order of the side is preserved.
        side->cPtr = &drop->ref0;
        side->insertBefore(&keep->ref1);
        UnlinkItem(*side, &drop->ref0);
    }
    bones.deleteItem(drop);
}

} // namespace

double SegmentPointDistance2(const BODY_BONE& bone, const DEVORU& p)
{
    const DEVORU& a = bone.vertex0->position;
    const DEVORU& b = bone.vertex1->position;
    const DEVORU ab = b - a;
    const DEVORU ap = p - a;
    // t is the projection of p on the segment, scaled by the squared length. With a = (0,0,0), b =
    // (4,0,0), p = (1,3,0), t is 4 and length2 is 16, so the result is 10 - 16/16 = 9.
    const double t = ap | ab;
    // This also catches a bone of zero length, where t is 0, so the division below never sees a
    // zero length2.
    if (t <= 0)
        return ap | ap;
    const double length2 = ab | ab;
    if (t >= length2) {
        const DEVORU bp = p - b;
        return bp | bp;
    }
    // Rounding can make the difference slightly negative when p is almost on the line; fabs keeps
    // the result non-negative.
    return std::fabs((ap | ap) - t * t / length2);
}

// Compares each pair of references both ways, hole point to outer bone and outer point to hole
// bone. The record is only ever lowered, so JoinHoles can call this again with newly added
// references and keep an earlier, closer find.
void ClosestApproach(const LIST& outer, CUT_LOOP& hole, HOLE_APPROACH& record)
{
    for (LIST_ITEM* h = hole.fPtr; h; h = h->nextPtr) {
        const BODY_BONE* hb = RefBone(h);
        for (LIST_ITEM* o = outer.fPtr; o; o = o->nextPtr) {
            const BODY_BONE* ob = RefBone(o);
            if (hb->vertex0 == ob->vertex0) {
                record.outerRef = o;
                record.holeRef = h;
                record.distance = 0;
                record.kind = 0;
                return;
            }
            const double dh = SegmentPointDistance2(*ob, hb->vertex0->position);
            const double dO = SegmentPointDistance2(*hb, ob->vertex0->position);
            // On a tie the outer point wins, giving kind 2, which leaves the outer reference in
            // place.
            const bool outerPoint = dO <= dh;
            const double d = outerPoint ? dO : dh;
            // Strictly smaller, so the first of several equally close pairs is kept.
            if (d < record.distance) {
                record.outerRef = o;
                record.holeRef = h;
                record.distance = d;
                record.kind = outerPoint ? 2 : 1;
            }
        }
    }
}

void JoinHoles(CUT_LOOP& outer, LIST& holes, const PLANE& plane, LIST& bones, LIST& capSides)
{
    std::vector<HOLE_APPROACH> records;
    records.reserve(holes.listSize);
    // One record per hole, measured against the outer loop before anything is joined.
    for (LIST_ITEM* p = holes.fPtr; p; p = p->nextPtr) {
        HOLE_APPROACH record;
        record.hole = static_cast<CUT_LOOP*>(p);
        ClosestApproach(outer, *record.hole, record);
        records.push_back(record);
    }

    // Each round joins the nearest hole that is still open, so there are at most as many rounds as
    // holes.
    for (size_t round = 0; round < records.size(); ++round) {
        HOLE_APPROACH* best = nullptr;
        for (HOLE_APPROACH& r : records)
            if (!r.done && (!best || r.distance < best->distance))
                best = &r;
        if (!best || !best->outerRef)
            break;  // a hole without references has nothing to join
        best->done = true;
        CUT_LOOP& hole = *best->hole;
        LIST_ITEM* o = best->outerRef;
        LIST_ITEM* h = best->holeRef;
        // The references are ref1 and end at vertex0 of their bone. With h last, the hole both
        // starts and ends at that vertex, so it can be spliced in as a detour from that point.
        hole.rotateToLast(h);

        // Where the hole goes into the outer loop: after o, or in o's place.
        bool replaceOuter = false;
        if (best->kind == 1) {
            // The triangle Q0, P, Q1 takes o; the hole gains Q1 -> P in
            // front and P -> Q0 at the end.
            BODY_BONE* ob = RefBone(o);
            BODY_VERTEX* q0 = ob->vertex0;
            BODY_VERTEX* q1 = ob->vertex1;
            BODY_VERTEX* p = RefBone(h)->vertex0;
            BODY_SIDE* triangle = new BODY_SIDE;
            triangle->plane = plane;
            capSides.addLast(triangle);
            BODY_BONE* toP = new BODY_BONE(q0, p);
            BODY_BONE* fromP = new BODY_BONE(p, q1);
            // Only side0 is known now. The ref1 references end up in the outer loop, and
            // MakeCapSide sets side1 when that loop becomes a side.
            toP->side0 = fromP->side0 = triangle;
            bones.addLast(toP);
            bones.addLast(fromP);
            triangle->addLast(&toP->ref0);
            triangle->addLast(&fromP->ref0);
            // The hole now reads Q1 to P, round the hole, P to Q0. It has the same ends as o,
            // which runs from Q1 to Q0, and so can replace it.
            hole.addLast(&toP->ref1);
            hole.addFirst(&fromP->ref1);
            ob->side1 = triangle;
            replaceOuter = true;
            // o is about to leave the outer loop, so records pointing at it must not survive. The
            // huge distance lets the next measurement overwrite them.
            for (HOLE_APPROACH& r : records)
                if (!r.done && r.outerRef == o)
                    r.distance = 1e300;
        } else if (best->kind == 2) {
            // The triangle P0, Q, P1 takes h; the hole gains Q -> P0 in
            // front and P1 -> Q at the end.
            BODY_BONE* hb = RefBone(h);
            BODY_VERTEX* p0 = hb->vertex0;
            BODY_VERTEX* p1 = hb->vertex1;
            BODY_VERTEX* q = RefBone(o)->vertex0;
            BODY_SIDE* triangle = new BODY_SIDE;
            triangle->plane = plane;
            capSides.addLast(triangle);
            BODY_BONE* toQ = new BODY_BONE(p0, q);
            BODY_BONE* fromQ = new BODY_BONE(q, p1);
            toQ->side0 = fromQ->side0 = triangle;
            bones.addLast(toQ);
            bones.addLast(fromQ);
            triangle->addLast(&toQ->ref0);
            triangle->addLast(&fromQ->ref0);
            // Removes h, which the rotation above put last. What remains runs from P0 to P1, and
            // the two bridge references close it at Q, where o ends.
            hole.removeLast();
            triangle->addLast(h);
            hb->side1 = triangle;
            hole.addFirst(&toQ->ref1);
            hole.addLast(&fromQ->ref1);
        }

        // Must run while the references are still in the hole, before they move into outer. The
        // remaining holes are compared with the gained loop and its bridges, so a later hole can
        // be joined through an earlier one.
        for (HOLE_APPROACH& r : records)
            if (!r.done)
                ClosestApproach(hole, *r.hole, r);

        outer.cPtr = o;
        if (replaceOuter) {
            // The hole goes in before o while o still marks the place; then o moves into the
            // triangle as its third reference, closing it.
            hole.moveAllBeforeCurrent(outer);
            outer.cPtr = o;
            BODY_SIDE* triangle = RefBone(o)->side1;
            outer.moveCurrentToEnd(*triangle);
        } else {
            hole.moveAllAfterCurrent(outer);
        }
    }
    holes.deleteAll();
}

void ChainSideReferences(BODY_SIDE& side, LIST& loose)
{
    // The first loose reference fixes where the boundary starts, and so which loop a side keeps
    // when it falls apart.
    LIST_ITEM* first = loose.removeFirst();
    if (!first)
        return;
    side.insertAfter(first);
    const BODY_VERTEX* start = RefStart(first);
    while (loose.listSize && RefEnd(side.lPtr) != start) {
        const BODY_VERTEX* end = RefEnd(side.lPtr);
        // The fallback when nothing starts at the current end. Some reference is taken in each
        // pass, so the loop always finishes.
        LIST_ITEM* next = loose.lPtr;
        for (LIST_ITEM* r = loose.fPtr; r; r = r->nextPtr)
            if (RefStart(r) == end) {
                next = r;
                break;
            }
        loose.cPtr = next;
        loose.moveCurrentAfter(side);
    }
}

void CloseCutSide(BODY& body, BODY_SIDE& side, const PLANE& plane, BODY& spare, LIST& cutBones,
                  LIST& pointStock)
{
    // The direction of the line in which the side meets the cutting plane. Positions along it
    // order the gap ends.
    const DEVORU t = side.plane.normal & plane.normal;
    LIST exits, entries;
    // Starting from the end of the last reference also detects a gap between the end and the start
    // of the list. The side must not be empty; cutByPlane puts empty sides away first.
    BODY_VERTEX* previousEnd = RefEnd(side.lPtr);
    for (LIST_ITEM* r = side.fPtr; r; r = r->nextPtr) {
        BODY_VERTEX* start = RefStart(r);
        if (start != previousEnd) {
            AddCutPoint(exits, pointStock, previousEnd, t);
            AddCutPoint(entries, pointStock, start, t);
        }
        previousEnd = RefEnd(r);
    }
    // The boundary is still closed, so the side stays as it is.
    if (!exits.listSize)
        return;

    BODY_SIDE loose;
    side.moveAllToEnd(loose);
    // Gap ends are paired by their order on the line, not by the gap they came from. Gaps from 0
    // to 5 and from 4 to 1 give exits 0, 4 and entries 1, 5, hence bones 0 to 1 and 4 to 5, and
    // the side splits into two pieces.
    exits.sort(CutPointInOrder);
    entries.sort(CutPointInOrder);
    for (LIST_ITEM *x = exits.fPtr, *e = entries.fPtr; x && e; x = x->nextPtr, e = e->nextPtr) {
        BODY_VERTEX* from = static_cast<CUT_POINT*>(x)->vertex;
        BODY_VERTEX* to = static_cast<CUT_POINT*>(e)->vertex;
        // Both ends are the same vertex, so a bone here would have no length.
        if (from == to)
            continue;
        BODY_BONE* bone = static_cast<BODY_BONE*>(spare.bones.removeCurrent());
        if (!bone)
            bone = new BODY_BONE;
        // A reused bone holds old values, so both ends and both sides are written. side1 stays
        // null until a cap or a merge supplies it.
        bone->vertex0 = from;
        bone->vertex1 = to;
        bone->side0 = &side;
        bone->side1 = nullptr;
        body.bones.addLast(bone);
        // ref0 closes the boundary of this side from exit to entry; ref1, running the other way,
        // is left for the cap.
        loose.addLast(&bone->ref0);
        cutBones.addLast(&bone->ref1);
    }

    // The original side object takes the first loop; whatever is still loose afterwards belongs to
    // further pieces.
    ChainSideReferences(side, loose);
    while (loose.listSize) {
        BODY_SIDE* piece = new BODY_SIDE;
        piece->plane = side.plane;
        piece->key = side.key;
        piece->mark = side.mark;
        ChainSideReferences(*piece, loose);
        // These references still name the original side, so the matching side pointer of each bone
        // is redirected to the piece.
        for (LIST_ITEM* r = piece->fPtr; r; r = r->nextPtr) {
            BODY_BONE* b = RefBone(r);
            if (IsRef0(r))
                b->side0 = piece;
            else
                b->side1 = piece;
        }
        // Adding at the front keeps the piece out of the forward walk over the sides in
        // cutByPlane; it is already closed.
        body.sides.addFirst(piece);
    }
    exits.moveAllToEnd(pointStock);
    entries.moveAllToEnd(pointStock);
}

namespace {

// Where the open chains of ChainCutBones start and end, and how many of
// their bones leave or reach each vertex, so that each cut bone finds its
// chains without a walk over all of them. Of several chains the first
// made (the first in the chain list) is the one taken. Where no vertex is
// left or reached by two cut bones (simple), at most one chain starts or
// ends at a vertex and the bone counts are not needed.
class CHAIN_INDEX {
public:
    CHAIN_INDEX(bool simple, size_t bones) : simple_(simple)
    {
        if (simple_) {
            startOf_.reserve(bones);
            endOf_.reserve(bones);
        }
    }
    CUT_LOOP* startingAt(const BODY_VERTEX* v) const { return simple_ ? only(startOf_, v) : first(starts_, v); }
    CUT_LOOP* endingAt(const BODY_VERTEX* v) const { return simple_ ? only(endOf_, v) : first(ends_, v); }
    bool leaves(const BODY_VERTEX* v) const { return counted(leaving_, v); }
    bool reaches(const BODY_VERTEX* v) const { return counted(reaching_, v); }

    // Gives the chain its place in creation order, which first() uses to choose. It must be called
    // before link, since first() expects an order entry for each chain it finds.
    void made(CUT_LOOP* chain)
    {
        if (!simple_)
            order_[chain] = next_++;
    }
    void dropped(CUT_LOOP* chain)
    {
        if (!simple_)
            order_.erase(chain);
    }
    // link and unlink read the chain's current end bones. A chain must be unlinked before its ends
    // change and linked again afterwards, or the old entries remain under the wrong vertices.
    void link(CUT_LOOP* chain) { ends(chain, true); }
    void unlink(CUT_LOOP* chain) { ends(chain, false); }
    // A step of 1 adds the bone and -1 takes it out again, for bones that leave the open chains.
    void count(const LIST_ITEM* r, int step)
    {
        if (simple_)
            return;
        leaving_[RefBone(r)->vertex0] += step;
        reaching_[RefBone(r)->vertex1] += step;
    }
    void countAll(const LIST& chain, int step)
    {
        if (simple_)
            return;
        for (const LIST_ITEM* r = chain.fPtr; r; r = r->nextPtr)
            count(r, step);
    }

private:
    using CHAINS = std::unordered_map<const BODY_VERTEX*, std::vector<CUT_LOOP*>>;
    using CHAIN = std::unordered_map<const BODY_VERTEX*, CUT_LOOP*>;
    using COUNTS = std::unordered_map<const BODY_VERTEX*, int>;

    CUT_LOOP* first(const CHAINS& map, const BODY_VERTEX* v) const
    {
        const auto found = map.find(v);
        if (found == map.end())
            return nullptr;
        CUT_LOOP* best = nullptr;
        for (CUT_LOOP* chain : found->second)
            if (!best || order_.at(chain) < order_.at(best))
                best = chain;
        return best;
    }
    static CUT_LOOP* only(const CHAIN& map, const BODY_VERTEX* v)
    {
        const auto found = map.find(v);
        return found == map.end() ? nullptr : found->second;
    }
    static bool counted(const COUNTS& map, const BODY_VERTEX* v)
    {
        const auto found = map.find(v);
        return found != map.end() && found->second > 0;
    }
    void ends(CUT_LOOP* chain, bool add)
    {
        // Chains follow the bones' own direction, from vertex0 of the first bone to vertex1 of the
        // last.
        const BODY_VERTEX* start = RefBone(chain->fPtr)->vertex0;
        const BODY_VERTEX* end = RefBone(chain->lPtr)->vertex1;
        if (simple_) {
            if (add) {
                startOf_[start] = chain;
                endOf_[end] = chain;
            } else {
                startOf_.erase(start);
                endOf_.erase(end);
            }
            return;
        }
        edit(starts_[start], chain, add);
        edit(ends_[end], chain, add);
    }
    static void edit(std::vector<CUT_LOOP*>& chains, CUT_LOOP* chain, bool add)
    {
        // Removal relies on the chain being listed under this vertex, as it is when unlink sees
        // the same ends as link did.
        if (add)
            chains.push_back(chain);
        else
            chains.erase(std::find(chains.begin(), chains.end(), chain));
    }

    bool simple_;
    CHAIN startOf_, endOf_;
    CHAINS starts_, ends_;
    COUNTS leaving_, reaching_;
    std::unordered_map<const CUT_LOOP*, uint64_t> order_;
    uint64_t next_ = 0;
};

}  // namespace

namespace {

// True when no vertex is left by two cut bones or reached by two.
bool EachVertexOnceEachWay(const LIST& cutBones)
{
    std::unordered_set<const BODY_VERTEX*> left, reached;
    left.reserve(cutBones.listSize);
    reached.reserve(cutBones.listSize);
    for (const LIST_ITEM* r = cutBones.fPtr; r; r = r->nextPtr) {
        if (!left.insert(RefBone(r)->vertex0).second || !reached.insert(RefBone(r)->vertex1).second)
            return false;
    }
    return true;
}

}  // namespace

void ChainCutBones(LIST& cutBones, LIST& loops)
{
    LIST chains;
    // Then a chain never meets a vertex twice: no closed part can split
    // off its end, and a chain met at its start takes all but its last
    // bone in one piece, as it would bone by bone.
    const bool simple = EachVertexOnceEachWay(cutBones);
    CHAIN_INDEX index(simple, cutBones.listSize);
    // Takes one bone a to b at a time and extends the chain ending at a, else the chain starting
    // at b, else begins a new chain. Bones can be put back at the front, so the list may grow
    // again meanwhile.
    while (LIST_ITEM* r = cutBones.removeFirst()) {
        const BODY_BONE* bone = RefBone(r);
        const BODY_VERTEX* a = bone->vertex0;
        const BODY_VERTEX* b = bone->vertex1;
        CUT_LOOP* startsAtB = index.startingAt(b);
        CUT_LOOP* endsAtA = index.endingAt(a);

        if (endsAtA) {
            index.unlink(endsAtA);
            endsAtA->addLast(r);
            index.count(r, 1);
            // The bone joins the chain's end to its own start, so the whole chain is a finished
            // loop.
            if (startsAtB == endsAtA) {
                index.countAll(*endsAtA, -1);
                index.dropped(endsAtA);
                chains.cPtr = endsAtA;
                chains.moveCurrentToEnd(loops);
                continue;
            }
            if (startsAtB) {
                index.unlink(startsAtB);
                index.dropped(startsAtB);
                // With chain 1-2, bone 2-3 and chain 3-4-5, the simple case appends 3-4 at once
                // and puts 4-5 back. The next pass then adds 4-5 through the normal lookup of its
                // end.
                if (simple) {
                    LIST_ITEM* last = startsAtB->removeLast();
                    index.count(last, -1);
                    cutBones.addFirst(last);
                    startsAtB->moveAllToEnd(*endsAtA);
                } else {
                    // Here vertices can repeat, so the bones go back to be added one by one, each
                    // with its own check for a closed part.
                    index.countAll(*startsAtB, -1);
                    startsAtB->moveAllToFront(cutBones);
                }
                chains.deleteItem(startsAtB);
            }
            // A closed part at the end of the chain splits off.
            uint32_t c = 0;
            // Walks back from the end counting bones until one leaves b. Chain 1-2-3-4 extended by
            // 4-2 finds 2-3 at c = 3, so the last three bones become a loop and 1-2 stays. The
            // leaves test avoids the walk when no chain bone leaves b.
            for (LIST_ITEM* q = endsAtA->lPtr; !simple && index.leaves(b) && q != endsAtA->fPtr; q = q->prevPtr) {
                ++c;
                if (RefBone(q)->vertex0 == b) {
                    CUT_LOOP* loop = new CUT_LOOP;
                    endsAtA->moveLastItems(c, *loop);
                    index.countAll(*loop, -1);
                    loops.addLast(loop);
                    break;
                }
            }
            index.link(endsAtA);
        } else if (startsAtB) {
            index.unlink(startsAtB);
            startsAtB->addFirst(r);
            index.count(r, 1);
            uint32_t c = 0;
            // The mirror case at the front: chain 2-3-4 preceded by 3-2 finds 2-3 arriving at 3
            // with c = 2, so the first two bones split off and 3-4 stays.
            for (LIST_ITEM* q = startsAtB->fPtr; !simple && index.reaches(a) && q != startsAtB->lPtr; q = q->nextPtr) {
                ++c;
                if (RefBone(q)->vertex1 == a) {
                    CUT_LOOP* loop = new CUT_LOOP;
                    startsAtB->moveFirstItems(c, *loop);
                    index.countAll(*loop, -1);
                    loops.addLast(loop);
                    break;
                }
            }
            index.link(startsAtB);
        } else {
            CUT_LOOP* chain = new CUT_LOOP;
            chain->addLast(r);
            chains.addLast(chain);
            index.made(chain);
            index.count(r, 1);
            index.link(chain);
        }
    }
    // Chains left open are dropped; their bones keep side1 null.
}

void BuildCutCaps(LIST& cutBones, const PLANE& plane, LIST& capSides, LIST& bones, BODY& spare)
{
    LIST loops, outers, holes;
    ChainCutBones(cutBones, loops);
    while (LIST_ITEM* p = loops.removeFirst()) {
        CUT_LOOP* loop = static_cast<CUT_LOOP*>(p);
        // Two bones enclose no area. Such a loop arises, for example, where two kept sides met in
        // a bone lying in the plane and each bridged the gap with its own bone.
        if (loop->listSize == 2) {
            MergeBonePair(*loop, bones);
            delete loop;
            continue;
        }
        // The loop was chained along the bones, but its ref1 references run against them.
        // Reversing the list makes each reference start where the one before it ends.
        loop->reverse();
        loop->area = LoopMeasure(*loop, plane.normal);
        (loop->area >= 0 ? outers : holes).addLast(loop);
    }
    outers.sortBy(LARGER_AREA_FIRST());
    // Hole areas are negative, so the hole with the largest extent comes first: -8 before -2.
    holes.sortBy(SMALLER_AREA_FIRST());

    // Each hole goes to the smallest outer loop that holds it, so that rings
    // nested in the holes of other rings keep their own holes.
    std::vector<CUT_LOOP*> bySize;
    // outers is sorted largest first, so walking it backwards yields the smallest first, and the
    // first match below is the tightest one.
    for (LIST_ITEM* p = outers.lPtr; p; p = p->prevPtr)
        bySize.push_back(static_cast<CUT_LOOP*>(p));
    std::vector<DEVORU> space;
    std::vector<std::vector<DEVORU2>> outlines(bySize.size());
    std::vector<DEVORU2> points;
    std::unique_ptr<LIST[]> claimed(new LIST[bySize.size() + 1]);
    for (LIST_ITEM* h = holes.fPtr; h;) {
        CUT_LOOP* hole = static_cast<CUT_LOOP*>(h);
        // Advance before the hole may be unlinked from this list.
        h = h->nextPtr;
        LoopInPlane(*hole, plane, space, points);
        for (size_t i = 0; i < bySize.size(); ++i) {
            // A hole larger than the outer loop cannot lie in it: 6 + (-8) is negative, so that
            // loop is skipped.
            if (bySize[i]->area + hole->area < 0)
                continue;
            std::vector<DEVORU2>& outline = outlines[i];
            // The outline is projected when first needed and kept for the holes that follow.
            if (outline.empty())
                LoopInPlane(*bySize[i], plane, space, outline);
            bool inside = false;
            // One hole vertex strictly inside is enough. Vertices on the outline do not decide,
            // because a hole may touch its outer loop.
            for (const DEVORU2& q : points) {
                double distance;
                int edge;
                bool onEdge;
                if (DistanceToPolygon2D(outline.data(), static_cast<int>(outline.size()), q, distance, edge, onEdge) &&
                    distance < 0) {
                    inside = true;
                    break;
                }
            }
            if (inside) {
                UnlinkItem(holes, hole);
                claimed[i].addLast(hole);
                break;
            }
        }
    }
    for (size_t i = bySize.size(); i-- > 0;) {
        // Holes must be joined before MakeCapSide, which empties the outer loop into the new side.
        JoinHoles(*bySize[i], claimed[i], plane, bones, capSides);
        MakeCapSide(*bySize[i], plane, capSides, spare);
    }
    // Holes that no outer loop claimed still become sides, so their bones get a side1.
    for (LIST_ITEM* h = holes.fPtr; h; h = h->nextPtr)
        MakeCapSide(*static_cast<CUT_LOOP*>(h), plane, capSides, spare);
}

BODY& BODY::cutByPlane(const PLANE& plane, BODY& spare, int key)
{
    const DEVORU& given = plane.normal;
    // Nothing to cut, or no direction to cut in; a zero normal would also make the scale below
    // zero.
    if (!vertices.listSize || (given.x == 0 && given.y == 0 && given.z == 0))
        return *this;

    // Scale the plane so that its dominant normal component is +-1.
    const double ax = std::fabs(given.x), ay = std::fabs(given.y), az = std::fabs(given.z);
    // Ties involving the largest component go to x if x takes part, otherwise to z. Normal
    // (0,0,-2) with d = 4 gives k = 2, n = (0,0,-1) and d = 2, so z = 5 has value -3 and is kept,
    // while z = 1 has value 1 and is cut off.
    int k = 0;
    if (ay > az && ay > ax)
        k = 1;
    else if (ay <= az && az > ax)
        k = 2;
    const int i = k == 0 ? 1 : 0;
    const int j = k == 2 ? 1 : 2;
    const double scale = std::fabs(Coordinate(given, k));
    const DEVORU n = given / scale;
    const double d = plane.d / scale;
    const double ni = Coordinate(n, i), nj = Coordinate(n, j), nk = Coordinate(n, k);

    for (LIST_ITEM* p = vertices.fPtr; p; p = p->nextPtr) {
        BODY_VERTEX* v = static_cast<BODY_VERTEX*>(p);
        const DEVORU& q = v->position;
        v->planeValue = ((ni * Coordinate(q, i) + nj * Coordinate(q, j)) + d) + nk * Coordinate(q, k);
    }
    for (LIST_ITEM* p = sides.fPtr; p; p = p->nextPtr)
        static_cast<BODY_SIDE*>(p)->mark = 0;

    // The point of the bone in the plane, or null when it rounds onto the
    // kept end.
    LIST made;
    auto crossing = [&](const BODY_BONE* bone, double a, double b, const BODY_VERTEX* kept) -> BODY_VERTEX* {
        // The weights add up to 1 and favour the end nearer the plane: a = 1, b = -3 gives w0 =
        // 0.75 and w1 = 0.25. Callers pass values of strictly opposite sign, so the divisor is not
        // zero.
        const double w0 = b / (b - a);
        const double w1 = a / (a - b);
        const DEVORU& p0 = bone->vertex0->position;
        const DEVORU& p1 = bone->vertex1->position;
        DEVORU x(0, 0, 0);
        const double xi = w0 * Coordinate(p0, i) + w1 * Coordinate(p1, i);
        const double xj = w0 * Coordinate(p0, j) + w1 * Coordinate(p1, j);
        // The dominant coordinate is solved from the plane equation instead of being interpolated,
        // which keeps the point on the plane. As nk is +-1, no division is needed, only a change
        // of sign when nk is positive.
        double xk = ni * xi + nj * xj + d;
        if (nk > 0)
            xk = -xk;
        SetCoordinate(x, i, xi);
        SetCoordinate(x, j, xj);
        SetCoordinate(x, k, xk);
        const DEVORU& e = kept->position;
        // The caller then removes the bone, which would otherwise shrink to no length.
        if (x.x == e.x && x.y == e.y && x.z == e.z)
            return nullptr;
        BODY_VERTEX* v = static_cast<BODY_VERTEX*>(spare.vertices.removeLast());
        if (!v)
            v = new BODY_VERTEX;
        v->position = x;
        v->planeValue = 0;
        v->key = 0;
        made.addLast(v);
        return v;
    };

    for (LIST_ITEM* p = bones.fPtr; p;) {
        BODY_BONE* bone = static_cast<BODY_BONE*>(p);
        // Advance first, since RemoveBone moves the bone to another list.
        p = p->nextPtr;
        const double a = bone->vertex0->planeValue;
        const double b = bone->vertex1->planeValue;
        if (a > 0) {
            MarkSides(bone);
            // With b at or above 0 no part of the bone lies below the plane, and it goes as a
            // whole.
            BODY_VERTEX* x = b < 0 ? crossing(bone, a, b, bone->vertex1) : nullptr;
            if (x)
                bone->vertex0 = x;
            else
                RemoveBone(bones, bone, spare.bones);
        } else if (a == 0) {
            // A bone lying in the plane goes too; the sides that remain get new bones in its
            // place. With b below 0 the bone merely starts on the plane and stays unchanged.
            if (b >= 0) {
                MarkSides(bone);
                RemoveBone(bones, bone, spare.bones);
            }
        } else if (a < 0 && b > 0) {
            MarkSides(bone);
            BODY_VERTEX* x = crossing(bone, a, b, bone->vertex0);
            if (x)
                bone->vertex1 = x;
            else
                RemoveBone(bones, bone, spare.bones);
        }
    }

    // No part of the body lies below the plane. made is empty here, because a crossing point is
    // created only for a bone that stays.
    if (!bones.listSize) {
        moveAllTo(spare);
        return *this;
    }
    // The cut-off vertices move only now. Earlier, crossing could have taken one from spare for
    // reuse while other bones still needed its position and value.
    vertices.moveIfToEnd(VALUE_POSITIVE(), spare.vertices);
    made.moveAllToEnd(vertices);

    LIST cutBones, pointStock;
    for (LIST_ITEM* p = sides.fPtr; p;) {
        BODY_SIDE* side = static_cast<BODY_SIDE*>(p);
        p = p->nextPtr;
        if (!side->mark)
            continue;
        // All bones of this side were cut away, so the side itself is stored for reuse.
        if (!side->listSize) {
            sides.cPtr = side;
            sides.moveCurrentToEnd(spare.sides);
            continue;
        }
        CloseCutSide(*this, *side, plane, spare, cutBones, pointStock);
    }

    LIST caps;
    BuildCutCaps(cutBones, plane, caps, bones, spare);
    // The key is set while the caps are in a list of their own, so the body's existing sides keep
    // theirs.
    caps.setAllKeys(key);
    caps.moveAllToEnd(sides);
    return *this;
}
