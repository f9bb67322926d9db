// Topological clean-up of a body: two-bone vertices, bridges, short bones,
// side orientation, pinched sides, boundary spikes and folds, degenerate
// sides.
#include "Geometry/Body.h"
#include "Geometry/BodyEditing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <queue>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using namespace body_editing;

void BODY::removeTwoBoneVertices()
{
    // Each bone counts at both ends. When the sides hold two references a
    // bone, every bone of the list is held by both, and the count goes
    // through the sides' references, which lie near each other, instead of
    // along the bone list, which jumps about in memory.
    vertices.setAllKeys(0);
    size_t refs = 0;
    for (LIST_ITEM* s = sides.fPtr; s; s = s->nextPtr)
        for (LIST_ITEM* r = static_cast<BODY_SIDE*>(s)->fPtr; r; r = r->nextPtr) {
            ++RefStart(r)->key;
            ++refs;
        }
    if (refs != 2 * size_t(bones.listSize)) {
        vertices.setAllKeys(0);
        for (LIST_ITEM* p = bones.fPtr; p; p = p->nextPtr) {
            BODY_BONE* b = static_cast<BODY_BONE*>(p);
            ++b->vertex0->key;
            ++b->vertex1->key;
        }
    }

    // Merging starts only at a vertex of two bones. Vertices of no bone met
    // before the first such vertex go at once, as the last walk would take
    // them; without one that walk is left out.
    bool two = false;
    for (LIST_ITEM* p = vertices.fPtr; p && !two;) {
        LIST_ITEM* next = p->nextPtr;
        if (p->key == 2)
            two = true;
        else if (!p->key)
            vertices.deleteItem(p);
        p = next;
    }

    std::vector<BODY_SIDE*> noted;
    auto note = [&noted](BODY_SIDE* s) {
        if (s->listSize == 2 && std::find(noted.begin(), noted.end(), s) == noted.end())
            noted.push_back(s);
    };
    for (LIST_ITEM* p = two ? bones.fPtr : nullptr; p; p = p->nextPtr) {
        BODY_BONE* b = static_cast<BODY_BONE*>(p);
        if (!b->side0 || !b->side1)
            continue;
        // At vertex0 the other bone follows ref1 in side1; at vertex1 it
        // follows ref0 in side0. Merging can bring another vertex of two
        // bones to the same end, so each end is looked at until it holds.
        for (int end = 0; end < 2; ++end) {
            BODY_VERTEX*& here = end == 0 ? b->vertex0 : b->vertex1;
            const BODY_VERTEX* other = end == 0 ? b->vertex1 : b->vertex0;
            BODY_SIDE& side = end == 0 ? *b->side1 : *b->side0;
            LIST_ITEM* mine = end == 0 ? &b->ref1 : &b->ref0;
            while (here->key == 2) {
                LIST_ITEM* following = NextCyclic(side, mine);
                BODY_BONE* o = RefBone(following);
                BODY_VERTEX* far = RefEnd(following);
                if (o == b || far == other || RefStart(following) != here)
                    break;
                here->key = 0;
                if (o->side0)
                    UnlinkItem(*o->side0, &o->ref0);
                if (o->side1)
                    UnlinkItem(*o->side1, &o->ref1);
                here = far;
                bones.deleteItem(o);
                note(b->side0);
                note(b->side1);
            }
        }
    }

    for (BODY_SIDE* s : noted) {
        if (s->listSize == 2)
            dissolveTwoBoneSide(*s);
        if (!s->listSize)
            sides.deleteItem(s);
    }

    for (LIST_ITEM* p = two ? vertices.fPtr : nullptr; p;) {
        LIST_ITEM* next = p->nextPtr;
        if (!p->key)
            vertices.deleteItem(p);
        p = next;
    }
}

void BODY::removeBridgeBones()
{
    // When the sides hold two references a bone (each bone has only two)
    // and no bone has one side on both hands, there is nothing to do, and
    // the bones are not counted one by one.
    size_t refs = 0;
    bool bridge = false;
    for (LIST_ITEM* s = sides.fPtr; s; s = s->nextPtr)
        for (LIST_ITEM* r = static_cast<BODY_SIDE*>(s)->fPtr; r; r = r->nextPtr) {
            const BODY_BONE* b = RefBone(r);
            ++refs;
            bridge = bridge || (b->side0 && b->side0 == b->side1);
        }
    if (!bridge && refs == 2 * size_t(bones.listSize))
        return;
    // Each bone's references in the sides.
    bones.setAllKeys(0);
    for (LIST_ITEM* s = sides.fPtr; s; s = s->nextPtr)
        for (LIST_ITEM* r = static_cast<BODY_SIDE*>(s)->fPtr; r; r = r->nextPtr)
            ++RefBone(r)->key;

    for (LIST_ITEM* p = bones.fPtr; p;) {
        BODY_BONE* b = static_cast<BODY_BONE*>(p);
        p = p->nextPtr;
        if (!b->key) {
            bones.deleteItem(b);
            continue;
        }
        BODY_SIDE* s = b->side0;
        if (!s || s != b->side1 || !s->contains(&b->ref0) || !s->contains(&b->ref1))
            continue;
        if (NextCyclic(*s, &b->ref0) == &b->ref1 || NextCyclic(*s, &b->ref1) == &b->ref0) {
            UnlinkItem(*s, &b->ref0);
            UnlinkItem(*s, &b->ref1);
        } else {
            // The bone joins two loops: the one after ref0 becomes a side.
            s->rotateToFirst(&b->ref0);
            s->removeFirst();
            BODY_SIDE* piece = new BODY_SIDE;
            piece->plane = s->plane;
            s->moveFirstItems(ItemsBefore(*s, &b->ref1), *piece);
            ClaimRefs(*piece);
            UnlinkItem(*s, &b->ref1);
            sides.addLast(piece);
        }
        bones.deleteItem(b);
    }
}

int BODY::collapseShortBones(double length)
{
    const double limit = length > 0 ? length * length : 0;
    if (!(limit > 0))
        return 0;
    // Bones by (squared length, list position) in a queue whose stale
    // entries (a bone since moved or deleted) are skipped; each vertex
    // knows its bones, so a collapse touches only the bones it moves.
    struct ENTRY {
        double length2;
        uint32_t position;
        uint32_t version;
        bool operator>(const ENTRY& o) const
        {
            return length2 != o.length2 ? length2 > o.length2 : position > o.position;
        }
    };
    struct BONE_STATE {
        BODY_BONE* bone;
        uint32_t version;
        bool alive;
    };
    std::vector<BONE_STATE> state;
    std::unordered_map<const BODY_BONE*, uint32_t> positionOf(bones.listSize * 2u);
    std::unordered_map<const BODY_VERTEX*, std::vector<uint32_t>> bonesAt(vertices.listSize * 2u);
    std::unordered_set<const LIST_ITEM*> liveVertices(vertices.listSize * 2u);
    std::unordered_set<const LIST_ITEM*> liveSides(sides.listSize * 2u);
    for (LIST_ITEM* p = vertices.fPtr; p; p = p->nextPtr)
        liveVertices.insert(p);
    for (LIST_ITEM* p = sides.fPtr; p; p = p->nextPtr)
        liveSides.insert(p);
    std::priority_queue<ENTRY, std::vector<ENTRY>, std::greater<ENTRY>> queue;
    auto lengthOf = [](const BODY_BONE* b) {
        const DEVORU e = b->vertex1->position - b->vertex0->position;
        return e | e;
    };
    for (LIST_ITEM* p = bones.fPtr; p; p = p->nextPtr) {
        BODY_BONE* b = static_cast<BODY_BONE*>(p);
        const uint32_t position = static_cast<uint32_t>(state.size());
        state.push_back({b, 0, true});
        positionOf[b] = position;
        bonesAt[b->vertex0].push_back(position);
        if (b->vertex1 != b->vertex0)
            bonesAt[b->vertex1].push_back(position);
        const double l2 = lengthOf(b);
        if (l2 < limit)
            queue.push({l2, position, 0});
    }

    int count = 0;
    while (!queue.empty()) {
        const ENTRY top = queue.top();
        queue.pop();
        BONE_STATE& chosen = state[top.position];
        if (!chosen.alive || chosen.version != top.version)
            continue;
        BODY_BONE* best = chosen.bone;
        ++count;
        BODY_VERTEX* keep = best->vertex0;
        BODY_VERTEX* gone = best->vertex1;
        if (top.length2 != 0)
            keep->position = 0.5 * (keep->position + gone->position);

        std::vector<BODY_BONE*> degenerate;
        if (gone != keep) {
            std::vector<uint32_t> moved = std::move(bonesAt[gone]);
            bonesAt.erase(gone);
            std::vector<uint32_t>& kept = bonesAt[keep];
            for (uint32_t q : moved) {
                if (!state[q].alive)
                    continue;
                BODY_BONE* b = state[q].bone;
                if (b->vertex0 == gone)
                    b->vertex0 = keep;
                if (b->vertex1 == gone)
                    b->vertex1 = keep;
                kept.push_back(q);
            }
        }
        // Every live bone of keep: degenerate ones go, the others have a
        // new length.
        std::vector<uint32_t>& around = bonesAt[keep];
        std::sort(around.begin(), around.end());
        around.erase(std::unique(around.begin(), around.end()), around.end());
        size_t w = 0;
        for (uint32_t q : around) {
            BONE_STATE& st = state[q];
            if (!st.alive)
                continue;
            BODY_BONE* b = st.bone;
            if (b->vertex0 == b->vertex1) {
                st.alive = false;
                degenerate.push_back(b);
                continue;
            }
            around[w++] = q;
            ++st.version;
            const double l2 = lengthOf(b);
            if (l2 < limit)
                queue.push({l2, q, st.version});
        }
        around.resize(w);
        if (gone != keep && liveVertices.erase(gone))
            vertices.deleteItem(gone);

        std::vector<BODY_SIDE*> touched;
        for (BODY_BONE* b : degenerate) {
            LIST_ITEM* refs[2] = {&b->ref0, &b->ref1};
            for (LIST_ITEM* r : refs) {
                BODY_SIDE* s = RefSide(r);
                if (s && s->contains(r)) {
                    UnlinkItem(*s, r);
                    touched.push_back(s);
                }
            }
        }
        // A side holding both references of a bone is touched twice.
        std::sort(touched.begin(), touched.end());
        touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
        for (BODY_SIDE* s : touched)
            if (!s->listSize && liveSides.erase(s))
                sides.deleteItem(s);
        for (BODY_BONE* b : degenerate)
            bones.deleteItem(b);
    }
    return count;
}

void BODY::orientSides()
{
    for (LIST_ITEM* p = sides.fPtr; p; p = p->nextPtr) {
        BODY_SIDE* s = static_cast<BODY_SIDE*>(p);
        if (s->listSize > 2 && SideArea(*s) < 0)
            s->plane = -s->plane;
    }
}

void BODY::splitPinchedSides()
{
    for (LIST_ITEM* p = sides.fPtr; p; p = p->nextPtr) {
        BODY_SIDE* s = static_cast<BODY_SIDE*>(p);
        bool again = true;
        while (again && s->listSize > 3) {
            again = false;
            LIST_ITEM* from = nullptr;
            LIST_ITEM* to = nullptr;
            for (LIST_ITEM* i = s->fPtr; i != s->lPtr && !from; i = i->nextPtr)
                for (LIST_ITEM* j = i->nextPtr; j; j = j->nextPtr)
                    if (RefStart(j) == RefStart(i)) {
                        from = i;
                        to = j;
                        break;
                    }
            if (!from)
                break;
            // from .. to (excluded) is a closed loop of its own.
            BODY_SIDE* piece = new BODY_SIDE;
            piece->plane = s->plane;
            for (LIST_ITEM* q = from; q != to;) {
                LIST_ITEM* next = q->nextPtr;
                s->cPtr = q;
                s->moveCurrentToEnd(*piece);
                q = next;
            }
            ClaimRefs(*piece);
            sides.addLast(piece);
            again = s->listSize >= 4;
        }
    }
}

namespace {

double PlaneDistance(const BODY_SIDE& side, const BODY_VERTEX* v)
{
    return std::fabs((side.plane.normal | v->position) + side.plane.d);
}

// One step of the boundary clean-up on the consecutive references prev and
// cur of side; true when something changed.
bool CleanPair(BODY& body, BODY_SIDE& side, LIST_ITEM* prev, LIST_ITEM* cur, double tolerance)
{
    BODY_VERTEX* w = RefStart(prev);
    BODY_VERTEX* D = RefEnd(prev);
    BODY_VERTEX* E = RefEnd(cur);
    BODY_SIDE* t1 = RefNeighbour(prev);
    BODY_SIDE* t2 = RefNeighbour(cur);
    BODY_BONE* prevBone = RefBone(prev);
    BODY_BONE* curBone = RefBone(cur);
    LIST_ITEM* prevTwin = RefTwin(prev);
    LIST_ITEM* curTwin = RefTwin(cur);

    if (E == w) {
        if (prevBone == curBone) {
            UnlinkItem(side, prev);
            UnlinkItem(side, cur);
            body.bones.deleteItem(prevBone);
            return true;
        }
        // Two bones between the same vertices: cur's takes prev's place in
        // T1.
        if (!t1 || t1 == &side || !t1->contains(prevTwin))
            return false;
        UnlinkItem(side, cur);
        t1->cPtr = prevTwin;
        t1->insertBefore(cur);
        UnlinkItem(*t1, prevTwin);
        RefSide(cur) = t1;
        UnlinkItem(side, prev);
        body.bones.deleteItem(prevBone);
        return true;
    }

    if (t1 == t2) {
        if (!t1 || t1 == &side || !t1->contains(curTwin) || NextCyclic(*t1, curTwin) != prevTwin)
            return false;
        UnlinkItem(*t1, prevTwin);
        UnlinkItem(side, prev);
        SetRefStart(cur, w);
        body.bones.deleteItem(prevBone);
        return true;
    }

    const DEVORU a = D->position - w->position;
    const DEVORU c = E->position - D->position;
    const DEVORU x = a & c;
    const double aa = a | a, cc = c | c;
    if (!((a | c) < 0) || !((x | x) < 0.01 * aa * cc))
        return false;
    if (cc < aa) {
        if (!t1 || t1 == &side || !(PlaneDistance(*t1, E) < tolerance) || !t1->contains(prevTwin))
            return false;
        SetRefEnd(prev, E);
        UnlinkItem(side, cur);
        t1->cPtr = prevTwin;
        t1->insertBefore(cur);
        RefSide(cur) = t1;
        return true;
    }
    if (!t2 || t2 == &side || !(PlaneDistance(*t2, w) < tolerance) || !t2->contains(curTwin))
        return false;
    SetRefStart(cur, w);
    UnlinkItem(side, prev);
    t2->cPtr = curTwin;
    t2->insertAfter(prev);
    RefSide(prev) = t2;
    return true;
}

// False when CleanPair surely changes nothing at the pair: its first tests,
// each worked out in full, without a branch.
bool MayClean(const LIST_ITEM* prev, const LIST_ITEM* cur)
{
    const BODY_VERTEX* w = RefStart(prev);
    const BODY_VERTEX* D = RefEnd(prev);
    const BODY_VERTEX* E = RefEnd(cur);
    const DEVORU a = D->position - w->position;
    const DEVORU c = E->position - D->position;
    const DEVORU x = a & c;
    const double aa = a | a, cc = c | c;
    return (E == w) | (RefNeighbour(prev) == RefNeighbour(cur)) | (((a | c) < 0) & ((x | x) < 0.01 * aa * cc));
}

} // namespace

bool BODY::cleanBoundaryStep(BODY_SIDE& side, LIST_ITEM* prev, LIST_ITEM* cur, double tolerance)
{
    return CleanPair(*this, side, prev, cur, tolerance);
}

void BODY::cleanSideBoundaries(double tolerance)
{
    for (LIST_ITEM* p = sides.fPtr; p; p = p->nextPtr) {
        BODY_SIDE& s = *static_cast<BODY_SIDE*>(p);
        // A side where no pair can change is passed at once: the sweep
        // below would find nothing.
        if (s.listSize > 2) {
            bool may = false;
            const LIST_ITEM* prev = s.lPtr;
            for (const LIST_ITEM* cur = s.fPtr; cur; prev = cur, cur = cur->nextPtr)
                may = may | MayClean(prev, cur);
            if (!may)
                continue;
        }
        // Every change takes a reference out of the side, so this ends.
        bool changed = true;
        while (changed && s.listSize > 2) {
            changed = false;
            LIST_ITEM* prev = s.lPtr;
            for (LIST_ITEM* cur = s.fPtr; cur; prev = cur, cur = cur->nextPtr)
                if (CleanPair(*this, s, prev, cur, tolerance)) {
                    changed = true;
                    break;
                }
        }
    }
}

void BODY::dissolveFlatTriangle(BODY_SIDE& side, double tolerance)
{
    if (side.listSize != 3)
        return;
    LIST_ITEM* r[3] = {side.fPtr, side.fPtr->nextPtr, side.lPtr};
    BODY_SIDE* n[3];
    for (int i = 0; i < 3; ++i) {
        n[i] = RefNeighbour(r[i]);
        if (!n[i] || n[i] == &side)
            return;
    }
    if (n[0] == n[1] || n[1] == n[2] || n[0] == n[2])
        return;
    const DEVORU& s1 = RefStart(r[0])->position;
    const DEVORU& s2 = RefStart(r[1])->position;
    const DEVORU& s3 = RefStart(r[2])->position;
    const DEVORU d1 = s2 - s1, d2 = s3 - s2, d3 = s1 - s3;
    const double e1 = d1 | d1, e2 = d2 | d2, e3 = d3 | d3;
    const int longest = e2 >= e3 && e2 >= e1 ? 1 : e3 >= e1 ? 2 : 0;
    BODY_SIDE& target = *n[longest];
    // The vertex opposite r_i is the start of the reference before it.
    const BODY_VERTEX* opposite = RefStart(r[(longest + 2) % 3]);
    LIST_ITEM* twin = RefTwin(r[longest]);
    if (!(PlaneDistance(target, opposite) <= tolerance) || !target.contains(twin))
        return;

    LIST_ITEM* a = r[(longest + 1) % 3];
    LIST_ITEM* b = r[(longest + 2) % 3];
    side.forget();
    target.cPtr = twin;
    target.insertBefore(a);
    target.insertAfter(b);
    RefSide(a) = &target;
    RefSide(b) = &target;
    UnlinkItem(target, twin);
    bones.deleteItem(RefBone(twin));
    if (SideArea(target) < 0)
        target.plane = -target.plane;
}

void BODY::dissolveTwoBoneSide(BODY_SIDE& side)
{
    while (side.listSize == 2) {
        LIST_ITEM* r1 = side.fPtr;
        LIST_ITEM* r2 = side.lPtr;
        BODY_BONE* b1 = RefBone(r1);
        BODY_BONE* b2 = RefBone(r2);
        if (b1 == b2) {
            side.forget();
            bones.deleteItem(b1);
            return;
        }
        BODY_SIDE* t = RefNeighbour(r2);
        LIST_ITEM* twin = RefTwin(r2);
        if (!t || t == &side || !t->contains(twin))
            return;
        side.forget();
        t->cPtr = twin;
        t->insertBefore(r1);
        UnlinkItem(*t, twin);
        RefSide(r1) = t;
        bones.deleteItem(b2);

        if (b1->side0 != t || b1->side1 != t || !t->contains(&b1->ref0) || !t->contains(&b1->ref1))
            return;
        // b1 bridges two loops of t: the loop after ref0 comes here, and t
        // keeps the larger one.
        t->rotateToFirst(&b1->ref0);
        t->removeFirst();
        t->moveFirstItems(ItemsBefore(*t, &b1->ref1), side);
        UnlinkItem(*t, &b1->ref1);
        if (t->listSize < side.listSize)
            t->swap(side);
        ClaimRefs(side);
        ClaimRefs(*t);
        side.plane = t->plane;
        bones.deleteItem(b1);
    }
}

void BODY::removeDegenerateSides()
{
    for (LIST_ITEM* p = sides.fPtr; p;) {
        BODY_SIDE* s = static_cast<BODY_SIDE*>(p);
        if (s->listSize == 3) {
            dissolveFlatTriangle(*s, 1e-9);
        } else if (s->listSize == 2) {
            dissolveTwoBoneSide(*s);
        } else if (s->listSize == 1) {
            BODY_BONE* b = RefBone(s->fPtr);
            BODY_SIDE* across = RefNeighbour(s->fPtr);
            if (b->side0 && b->side0->contains(&b->ref0))
                UnlinkItem(*b->side0, &b->ref0);
            if (b->side1 && b->side1->contains(&b->ref1))
                UnlinkItem(*b->side1, &b->ref1);
            bones.deleteItem(b);
            if (across && across != s) {
                // Looked at again once it is smaller.
                UnlinkItem(sides, across);
                sides.addLast(across);
            }
        }
        p = s->nextPtr;
        if (!s->listSize)
            sides.deleteItem(s);
    }
}
