/*
 * Builds a solid by cutting half-spaces off a cube, then measures it or converts it to an indexed
 * polyhedron. A Bone is an edge between two sides and holds two entries running along it in
 * opposite directions; a Side is the list of entries that form its boundary. CutByPlane shortens
 * or removes bones, closeCutSide bridges the gaps in each touched side with new bones, and
 * collectCutFace strings their free entries into the new face. Vertices are matched by pointer,
 * not by coordinates. Separate helpers measure polygons and planes, and OBJECT keeps a tree of
 * owned children.
 */
#include "gemrender/geometry/Body.h"

#include "gemrender/Polyhedron.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace gemrender {

// ptr[0] goes into the first side's loop and runs from a to b; ptr[1] goes into the second side's
// and runs from b to a.
Bone::Bone(Vert* a_, Vert* b_, Side* firstSide, Side* secondSide)
    : a(a_), b(b_), first(firstSide), second(secondSide)
{
    ptr[0].bone = this;
    ptr[1].bone = this;
}

Bone::~Bone()
{
    ptr[0].bone = ptr[1].bone = nullptr;
    a = b = nullptr;
}

Side::Side(const DEVORU& n, double d, int32_t tag) : normal(n), offset(d) { info = tag; }

// The entries are members of their bones, so they are only detached here, never deleted.
Side::~Side()
{
    for (TarlItem* p = first; p;) {
        TarlItem* next = p->next;
        p->prev = p->next = nullptr;
        p = next;
    }
    cursor = first = last = nullptr;
    count = 0;
}

// An entry's direction follows from its address: it is either ptr[0] or ptr[1] of its bone.
Vert* BonePtrStartVertex(const BonePtr* p) { return p == &p->bone->ptr[0] ? p->bone->a : p->bone->b; }
Vert* BonePtrEndVertex(const BonePtr* p) { return p == &p->bone->ptr[0] ? p->bone->b : p->bone->a; }

Body::~Body()
{
    // Sides go first, because their destructor still writes to entries that live inside the bones.
    sides.Clear();
    bones.Clear();
    vertices.Clear();
}

namespace {

// Chains a side's loop from a pool of its entries: from the pool's first,
// each next entry starts where the last one ends, until the loop closes.
void chainLoop(Side& side, TarlList& pool)
{
    auto* p = static_cast<BonePtr*>(pool.first);
    if (!p)
        return;
    Vert* const start = BonePtrStartVertex(p);
    while (p) {
        pool.UnlinkKeep(p);
        side.Append(p);
        Vert* end = BonePtrEndVertex(p);
        // Entries of other loops stay in the pool; closeCutSide relies on this to split a side.
        if (end == start)
            break;
        BonePtr* next = nullptr;
        for (TarlItem* q = pool.first; q; q = q->next)
            if (BonePtrStartVertex(static_cast<BonePtr*>(q)) == end) {
                next = static_cast<BonePtr*>(q);
                break;
            }
        p = next;
    }
}

}  // namespace

// The cube reaches from -h to h on each axis; whatever the body held before is discarded.
void Body::MakeCube(Body& body, double h)
{
    body.sides.Clear();
    body.bones.Clear();
    body.vertices.Clear();
    Vert* v[8];
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the signs, 4 for x, 2 for y and 1 for z: corner 5 is (h, -h, h).
        v[i] = new Vert(DEVORU(i & 4 ? h : -h, i & 2 ? h : -h, i & 1 ? h : -h));
        body.vertices.Append(v[i]);
    }
    // -x, -y, -z, +x, +y, +z
    const DEVORU normals[6] = {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Side* s[6];
    for (int i = 0; i < 6; ++i) {
        // A point p is inside when normal | p + offset is negative, hence offset -h for each face.
        s[i] = new Side(normals[i], -h, TarlItem::kNoInfo);
        body.sides.Append(s[i]);
    }
    enum { MX, MY, MZ, PX, PY, PZ };
    // Each row holds a, b, first side and second side. The directions make every side's entries
    // join end to start and run counter-clockwise seen from outside, which VolumeAndCentroid needs
    // for a positive volume.
    const int bones[12][4] = {{0, 1, MX, MY}, {1, 3, MX, PZ}, {3, 2, MX, PY}, {2, 0, MX, MZ},
                              {0, 4, MY, MZ}, {4, 5, MY, PX}, {5, 1, MY, PZ}, {5, 7, PZ, PX},
                              {7, 3, PZ, PY}, {7, 6, PY, PX}, {6, 2, PY, MZ}, {6, 4, MZ, PX}};
    std::vector<TarlList> pools(6);
    for (const auto& b : bones) {
        Bone* bone = new Bone(v[b[0]], v[b[1]], s[b[2]], s[b[3]]);
        body.bones.Append(bone);
        pools[b[2]].Append(&bone->ptr[0]);
        pools[b[3]].Append(&bone->ptr[1]);
    }
    for (int i = 0; i < 6; ++i)
        chainLoop(*s[i], pools[i]);
}

// Both entries must leave their loops before the bone is deleted, since they are part of it. The
// bone must have both its sides.
void Body::removeBone(Body& body, Bone* bone)
{
    bone->first->UnlinkKeep(&bone->ptr[0]);
    bone->second->UnlinkKeep(&bone->ptr[1]);
    body.bones.UnlinkKeep(bone);
    delete bone;
}

// Keeps the part where nIn | p + dIn <= 0. Each vertex gets its signed value once, and all later
// decisions rest on these values. nIn must not be zero, since it is divided by its largest
// component.
void Body::CutByPlane(Body& body, const DEVORU& nIn, double dIn, int32_t tag)
{
    if (!body.vertices.first)
        return;
    // Normalise by the dominant component.
    const double ax = std::fabs(nIn.x), ay = std::fabs(nIn.y), az = std::fabs(nIn.z);
    // k is the axis of the largest component. For nIn = (0, 3, 4) and dIn = -8, k is 2, c becomes
    // (0, 0.75, 1) and d becomes -2.
    int k = 0;
    if (ay <= az && ax < az)
        k = 2;
    else if (ay > az && ax < ay)
        k = 1;
    const double nk = k == 0 ? ax : k == 1 ? ay : az;
    const double c[3] = {nIn.x / nk, nIn.y / nk, nIn.z / nk};
    const double d = dIn / nk;
    const int i = (k + 1) % 3, j = (k + 2) % 3;
    auto coord = [](const DEVORU& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; };
    auto value = [&](const DEVORU& p) {
        double v = c[k] * coord(p, k) + (c[i] * coord(p, i) + c[j] * coord(p, j) + d);
        // Vertices within the tolerance count as lying on the plane, so the cut does not leave
        // tiny bones beside them.
        return std::fabs(v) < 1e-9 ? 0.0 : v;
    };
    for (TarlItem* p = body.vertices.first; p; p = p->next)
        static_cast<Vert*>(p)->value = value(static_cast<Vert*>(p)->point);
    // The flag marks sides that lose or shorten a bone; only these are closed again below.
    for (TarlItem* p = body.sides.first; p; p = p->next)
        static_cast<Side*>(p)->flag = 0;

    // Called only for values of opposite sign, so the divisors are not zero. Values 3 and -1 give
    // weights 1/4 for A and 3/4 for B. The coordinate on axis k is solved from the plane's
    // equation instead of interpolated, which puts the point on the plane.
    auto crossing = [&](const Vert* A, const Vert* B) {
        const double alpha = A->value, beta = B->value;
        const double wB = alpha / (alpha - beta), wA = beta / (beta - alpha);
        double x[3];
        x[i] = wA * coord(A->point, i) + wB * coord(B->point, i);
        x[j] = wA * coord(A->point, j) + wB * coord(B->point, j);
        x[k] = -(c[i] * x[i] + c[j] * x[j] + d) / c[k];
        return DEVORU(x[0], x[1], x[2]);
    };
    auto same = [](const DEVORU& a, const DEVORU& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    auto flag = [](Bone* bone) { bone->first->flag = bone->second->flag = 1; };

    List<Vert> fresh;
    for (TarlItem* p = body.bones.first; p;) {
        Bone* bone = static_cast<Bone*>(p);
        // Step on before the bone may be deleted.
        p = p->next;
        const double alpha = bone->a->value, beta = bone->b->value;
        bool remove = false;
        if (alpha > 0) {
            flag(bone);
            if (beta < 0) {
                const DEVORU X = crossing(bone->a, bone->b);
                // A crossing that rounds to the inner end would leave a bone of no length, so the
                // bone is removed instead.
                if (!same(X, bone->b->point)) {
                    Vert* v = new Vert(X);
                    v->info = 0;
                    fresh.Append(v);
                    bone->a = v;
                } else {
                    remove = true;
                }
            } else {
                remove = true;
            }
        } else if (alpha == 0) {
            // A bone lying in the plane goes too: closeCutSide makes a new one in its place that
            // borders the cut face. Cutting the cube exactly along its +x face thus replaces that
            // side by one with the new tag.
            if (beta >= 0) {
                flag(bone);
                remove = true;
            }
        } else if (beta > 0) {
            flag(bone);
            const DEVORU X = crossing(bone->a, bone->b);
            if (!same(X, bone->a->point)) {
                Vert* v = new Vert(X);
                v->info = 0;
                fresh.Append(v);
                bone->b = v;
            } else {
                remove = true;
            }
        }
        if (remove)
            removeBone(body, bone);
    }
    // No bone has survived, so nothing of the body is left inside the plane.
    if (!body.bones.first) {
        body.sides.Clear();
        body.vertices.Clear();
        return;
    }
    for (TarlItem* p = body.vertices.first; p;) {
        Vert* v = static_cast<Vert*>(p);
        p = p->next;
        // No bone refers to these vertices any more: each bone with an end outside was either
        // removed or given a new end.
        if (v->value > 0) {
            body.vertices.UnlinkKeep(v);
            delete v;
        }
    }
    // The new vertices join only now, so the sweep above sees only vertices whose value was
    // computed.
    TarlList::MoveAllTo(fresh, body.vertices);

    const DEVORU cutNormal(c[0], c[1], c[2]);
    TarlList collection;
    for (TarlItem* p = body.sides.first; p;) {
        Side* side = static_cast<Side*>(p);
        p = p->next;
        if (!side->flag)
            continue;
        closeCutSide(body, side, cutNormal, collection);
        // A side that lay wholly outside has no entries left and is dropped. Any sides split off
        // by closeCutSide go to the front of the list, behind this walk.
        if (!side->first) {
            body.sides.UnlinkKeep(side);
            delete side;
        }
    }
    // Each pass takes one loop, so a cut through separate parts gives several faces with the same
    // plane and tag. They keep nIn and dIn as passed, not the scaled values.
    while (collection.first) {
        Side* face = new Side(nIn, dIn, tag);
        body.sides.InsertAfterCursor(face);
        collectCutFace(face, collection);
    }
}

// Finds the breaks in a side's loop, joins them along the cut line and, when the result is more
// than one loop, splits the side. The free entry of each new bone goes to collection for the cut
// face.
void Body::closeCutSide(Body& body, Side* side, const DEVORU& cutNormal, TarlList& collection)
{
    // Direction of the line where the side meets the cutting plane; positions along it order the
    // gaps.
    const DEVORU t = side->normal & cutNormal;
    struct Gap {
        Vert* v;
        double key;
    };
    std::vector<Gap> starts, ends;
    for (TarlItem* p = side->first; p; p = p->next) {
        const auto* e = static_cast<BonePtr*>(p);
        // The first entry is compared with the last, so a break at the list's ends is found as
        // well.
        const auto* prev = static_cast<BonePtr*>(p->prev ? p->prev : side->last);
        Vert* prevEnd = BonePtrEndVertex(prev);
        Vert* start = BonePtrStartVertex(e);
        if (start != prevEnd) {
            starts.push_back({prevEnd, prevEnd->point | t});
            ends.push_back({start, start->point | t});
        }
    }
    if (starts.empty())
        return;
    TarlList work;
    while (side->first) {
        TarlItem* e = side->first;
        side->UnlinkKeep(e);
        work.Append(e);
    }
    auto byKey = [](const Gap& a, const Gap& b) { return a.key < b.key; };
    // With several gaps the bones are paired by position on the line, not by loop order: starts at
    // 5 and 1 with ends at 8 and 2 give bones 1 to 2 and 5 to 8.
    std::sort(starts.begin(), starts.end(), byKey);
    std::sort(ends.begin(), ends.end(), byKey);
    for (size_t g = 0; g < starts.size(); ++g) {
        // The second side stays null until collectCutFace fills it in.
        Bone* bone = new Bone(starts[g].v, ends[g].v, side, nullptr);
        body.bones.Append(bone);
        work.Append(&bone->ptr[0]);
        collection.Append(&bone->ptr[1]);
    }
    chainLoop(*side, work);
    while (work.first) {
        // Entries left over form further loops; each becomes a side of its own with the same plane
        // and tag.
        Side* extra = new Side(side->normal, side->offset, side->info);
        chainLoop(*extra, work);
        for (TarlItem* p = extra->first; p; p = p->next) {
            auto* e = static_cast<BonePtr*>(p);
            (e == &e->bone->ptr[0] ? e->bone->first : e->bone->second) = extra;
        }
        TarlList front;
        front.Append(extra);
        TarlList::MoveAllToFront(front, body.sides);
    }
}

// Entries here are ptr[1] of their bones and run from b to a, so the next one is the bone whose b
// is this one's a. Used entries leave the collection, which ends the walk once the loop is closed.
void Body::collectCutFace(Side* side, TarlList& collection)
{
    auto* p = static_cast<BonePtr*>(collection.cursor ? collection.cursor : collection.first);
    while (p) {
        collection.UnlinkKeep(p);
        side->Append(p);
        p->bone->second = side;
        Vert* const a = p->bone->a;
        BonePtr* next = nullptr;
        for (TarlItem* q = collection.first; q; q = q->next)
            if (static_cast<BonePtr*>(q)->bone->b == a) {
                next = static_cast<BonePtr*>(q);
                break;
            }
        p = next;
    }
}

// Also changes the body: info of vertices and sides is overwritten with their index, so tags given
// to CutByPlane are lost, and loops may be rotated.
std::unique_ptr<POLYHEDRON> Body::ToPolyhedron(Body& body, std::string& error)
{
    // Indices are stored as uint16_t.
    if (body.vertices.count > 65535 || body.bones.count > 65535 || body.sides.count > 65535) {
        error = "The body has more than 65535 vertices, bones or sides.";
        return nullptr;
    }
    for (TarlItem* p = body.bones.first; p; p = p->next) {
        const Bone* bone = static_cast<Bone*>(p);
        if (!bone->first || !bone->second) {
            error = "The body has a bone with only one side.";
            return nullptr;
        }
    }
    auto poly = std::make_unique<POLYHEDRON>(body.vertices.count, body.bones.count, body.sides.count);
    int index = 0;
    for (TarlItem* p = body.vertices.first; p; p = p->next, ++index) {
        poly->vertices[index] = static_cast<Vert*>(p)->point;
        // Loops and bones below read these numbers, so vertices are numbered first, and sides
        // before bones.
        p->info = index;
    }
    index = 0;
    for (TarlItem* p = body.sides.first; p; p = p->next, ++index) {
        Side* side = static_cast<Side*>(p);
        PolySide& out = poly->sides[index];
        out.plane = PLANE(side->normal, side->offset);
        // Rotates the loop until it starts at a vertex it visits only once: A, B, A, C becomes B,
        // A, C, A. The turns are limited to the entry count in case every vertex repeats.
        for (int turn = 0; turn < side->count && side->first; ++turn) {
            Vert* start = BonePtrStartVertex(static_cast<BonePtr*>(side->first));
            bool again = false;
            for (TarlItem* q = side->first->next; q && !again; q = q->next)
                again = BonePtrStartVertex(static_cast<BonePtr*>(q)) == start;
            if (!again)
                break;
            TarlItem* head = side->first;
            side->UnlinkKeep(head);
            side->Append(head);
        }
        out.loop.clear();
        for (TarlItem* q = side->first; q; q = q->next)
            out.loop.push_back(uint16_t(BonePtrStartVertex(static_cast<BonePtr*>(q))->info));
        // The first index is repeated to close the loop, so a four-cornered side stores five.
        if (!out.loop.empty())
            out.loop.push_back(out.loop.front());
        side->info = index;
    }
    index = 0;
    for (TarlItem* p = body.bones.first; p; p = p->next, ++index) {
        const Bone* bone = static_cast<Bone*>(p);
        poly->bones[index] = PolyBone{uint16_t(bone->a->info), uint16_t(bone->b->info),
                                      uint16_t(bone->first->info), uint16_t(bone->second->info)};
    }
    return poly;
}

// Splits each side into triangles from its first vertex and sums signed tetrahedra between them
// and the origin, which may lie anywhere. The cube with h = 1 gives 4/3 for each side, 8 in all.
double Body::VolumeAndCentroid(const Body& body, DEVORU& centroid)
{
    double volume = 0;
    DEVORU sum(0, 0, 0);
    for (TarlItem* p = body.sides.first; p; p = p->next) {
        const Side* side = static_cast<Side*>(p);
        if (!side->first)
            continue;
        const DEVORU b = BonePtrStartVertex(static_cast<BonePtr*>(side->first))->point;
        // The first and last entries touch b itself and would give empty triangles.
        for (TarlItem* q = side->first->next; q && q != side->last; q = q->next) {
            const auto* e = static_cast<BonePtr*>(q);
            const DEVORU r = BonePtrStartVertex(e)->point, s = BonePtrEndVertex(e)->point;
            const double l = ((b & r) | s) / 6;
            volume += l;
            // A tetrahedron's centroid is the mean of its four corners, one of which is the
            // origin, weighted here by its volume.
            sum = sum + l * (b + r + s) / 4;
        }
    }
    centroid = volume != 0 ? sum / volume : DEVORU(0, 0, 0);
    return volume;
}

// --- widths and angles -------------------------------------------------------

double PolygonWidthAtAngle(const DEVORU* points, int n, double theta)
{
    if (n < 2)
        return 0;
    const double c = std::cos(theta), s = std::sin(theta);
    double lo = points[0].x * c + points[0].y * s, hi = lo;
    for (int k = 1; k < n; ++k) {
        const double v = points[k].x * c + points[k].y * s;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    return hi - lo;
}

// Searches whole degrees first, then hundredths within 0.99 degrees of the best. A half turn is
// enough, as widths repeat after 180 degrees. An axis-parallel 4 by 2 rectangle returns 2, with 4
// as perpendicular.
double PolygonMinWidth(const DEVORU* points, int n, double& perpendicular)
{
    const double rad = 3.141592653589793 / 180;
    double bestAngle = 0, best = PolygonWidthAtAngle(points, n, 0);
    for (int deg = 1; deg < 180; ++deg) {
        const double w = PolygonWidthAtAngle(points, n, deg * rad);
        if (w < best) {
            best = w;
            bestAngle = deg;
        }
    }
    // Kept apart because bestAngle moves during the fine search.
    const double coarse = bestAngle;
    for (int j = -99; j <= 99; ++j) {
        const double a = coarse + j / 100.0;
        const double w = PolygonWidthAtAngle(points, n, a * rad);
        if (w < best) {
            best = w;
            bestAngle = a;
        }
    }
    perpendicular = PolygonWidthAtAngle(points, n, (bestAngle + 90) * rad);
    return best;
}

void PlaneToAngles(const DEVORU& n, double d, double& distance, double& azimuth, double& polar)
{
    distance = -d;
    const double r = abs(n);
    // Rounding can push the quotient slightly past 1, where acos gives NaN; n must not be zero.
    polar = std::acos(std::clamp(n.z / r, -1.0, 1.0));
    // Within 0.001 degrees of either pole the azimuth has no useful meaning and is set to 0.
    if (polar < 0.000017453292519943296 || polar > 3.141575200297273) {
        azimuth = 0;
        return;
    }
    azimuth = std::atan2(n.y / r, n.x / r);
    if (azimuth < 0)
        azimuth += 6.283185307179586;
    // A tiny negative azimuth would come out just under a full turn; it is taken as 0.
    if (azimuth >= 6.283185307079586)
        azimuth = 0;
}

// --- OBJECT ------------------------------------------------------------------

OBJECT::~OBJECT()
{
    // Each child's destructor unlinks it from this list, which is what ends the loop.
    while (attached_)
        delete attached_;
    if (owner_) {
        OBJECT** link = &owner_->attached_;
        while (*link && *link != this)
            link = &(*link)->nextAttached_;
        if (*link)
            *link = nextAttached_;
    }
}

int32_t OBJECT::getSize(void*) const { return 0; }

// Takes ownership: the object is deleted with this one, so it must come from new. Null or an
// object that already has an owner is ignored.
void OBJECT::Attach(OBJECT* object)
{
    if (!object || object->owner_)
        return;
    object->owner_ = this;
    object->nextAttached_ = attached_;
    attached_ = object;
}

}  // namespace gemrender
