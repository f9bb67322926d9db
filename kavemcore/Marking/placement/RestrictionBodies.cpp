/*
 * Turns figures, 3-D inclusions, group defects and boundaries into polyhedra and points in world
 * coordinates, and cuts those to a box on request. The Make functions pick the geometry by object
 * kind and pass bodies through CopyBodyToWorld, which copies, triangulates and places them as
 * needed. Clip then tests the stored geometry against the request's box and leaves its answer in
 * the request: the same object with one more reference when nothing changed, otherwise a new
 * object. Throughout, a flag travels with the pointers to say whether a body is new and must be
 * deleted or is borrowed from its source. AddObjectToBox uses the same builders for temporary
 * geometry that widens a collector's box.
 */
#include "Marking/placement/RestrictionBodies.h"

#include "Device/PlacementCollectors.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Marking/placement/BoundaryObjects.h"
#include "Marking/solution/Marking.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Inclusion3D.h"
#include "document/PolyhedronTools.h"
#include "optimise/PlacedDiamond.h"
#include "optimise/PolyhedronTriangulation.h"
#include "document/Inclusion.h"

#include <memory>

namespace {

// The caller owns the copy and deletes it.
POLYHEDRON* PlainCopy(const POLYHEDRON& body)
{
    auto* copy = new POLYHEDRON;
    body.copyTo(*copy);
    return copy;
}

void DeleteAll(std::vector<POLYHEDRON*>& bodies)
{
    for (POLYHEDRON* body : bodies)
        delete body;
    bodies.clear();
}

// Vertices are enough because a box is convex: when every corner lies inside, so do the edges and
// faces between them. A body without vertices passes.
bool AllVerticesInBox(const POLYHEDRON& body, const DEVORU& lo, const DEVORU& hi)
{
    for (int i = 0; i < body.vertexCount; ++i)
        if (!IsPointInBox(lo, hi, body.vertices[i]))
            return false;
    return true;
}

// The part of the body inside the box; null when nothing is left.
POLYHEDRON* CutToBox(const POLYHEDRON& body, const DEVORU& lo, const DEVORU& hi)
{
    // The normals point out of the box, so a point inside gives a negative or zero value on all
    // six planes. With lo.x = 2 and hi.x = 10, x = 5 gives -5 + 2 = -3 and 5 - 10 = -5, while x =
    // 1 gives -1 + 2 = 1 on the first plane and is cut away.
    const PLANE planes[6] = {
        PLANE(DEVORU(-1, 0, 0), lo.x), PLANE(DEVORU(0, -1, 0), lo.y), PLANE(DEVORU(0, 0, -1), lo.z),
        PLANE(DEVORU(1, 0, 0), -hi.x), PLANE(DEVORU(0, 1, 0), -hi.y), PLANE(DEVORU(0, 0, 1), -hi.z),
    };
    POLYHEDRON* cut = IntersectPolyhedronWithPlanes(body, planes, 6);
    // An empty polyhedron is folded into null, so callers have a single test for "nothing left".
    if (cut && cut->vertexCount == 0) {
        delete cut;
        return nullptr;
    }
    return cut;
}

// The triangulated copy in place of a new body (deleted); null when
// triangulation gives nothing.
POLYHEDRON* TriangulateNew(POLYHEDRON* body)
{
    if (IsTriangulated(*body))
        return body;
    POLYHEDRON* triangles = TriangulatePolyhedron(*body);
    delete body;
    return triangles;
}

// Changes the body in place, so it may be given only a copy, not a body that still belongs to a
// document object.
void CarryBody(POLYHEDRON& body, const CONFORM& placement)
{
    for (int i = 0; i < body.vertexCount; ++i)
        body.vertices[i] = CarryPoint(placement, body.vertices[i]);
    // The side planes were computed from the old vertex positions and would no longer match the
    // moved faces.
    body.computeSidePlanes();
}

}  // namespace

bool CopyBodyToWorld(POLYHEDRON*& out, bool& changed, POLYHEDRON* body, bool triangulate, bool transform,
                     const CONFORM& placement, bool copy)
{
    // Stays null as long as the source body itself could serve as the answer.
    POLYHEDRON* working = nullptr;
    if (triangulate && !IsTriangulated(*body))
        working = TriangulatePolyhedron(*body);
    // A failed triangulation keeps the untriangulated body, still copied
    // and placed when asked: a caller that owns what it is given must not
    // get the source body itself.
    if (!working && (transform || copy))
        working = PlainCopy(*body);
    // Reached only when neither transform nor copy is set and no triangulated body was made, so
    // handing out the source loses no requested placement.
    if (!working) {
        out = body;
        changed = false;
        return true;
    }
    // The working body is new by now, whether triangulated or plain, so moving it leaves the
    // source untouched.
    if (transform)
        CarryBody(*working, placement);
    out = working;
    changed = true;
    return true;
}

// The input body is not deleted or altered here. When the answer is false, out and changed keep
// the values they had before the call.
bool ClipBody(POLYHEDRON*& out, bool& changed, POLYHEDRON* body, bool triangulate, bool clip, const DEVORU& lo,
              const DEVORU& hi)
{
    if (clip && body->vertexCount > 0 && !AllVerticesInBox(*body, lo, hi)) {
        POLYHEDRON* cut = CutToBox(*body, lo, hi);
        // Cutting comes before triangulation because the cut can leave faces with more than three
        // corners, which would undo an earlier triangulation.
        if (cut && triangulate)
            cut = TriangulateNew(cut);
        // Null here means either that the box left nothing or that the cut piece could not be
        // triangulated; the caller can't tell these apart.
        if (!cut)
            return false;
        out = cut;
        changed = true;
        return true;
    }
    // The body needs no cutting. Unlike CopyBodyToWorld, a failed triangulation is a refusal here,
    // not a fallback to the untriangulated body.
    if (triangulate && !IsTriangulated(*body)) {
        POLYHEDRON* triangles = TriangulatePolyhedron(*body);
        if (!triangles)
            return false;
        out = triangles;
        changed = true;
        return true;
    }
    out = body;
    changed = false;
    return true;
}

// Results are appended to out, which is not cleared first. With count below 1 neither out nor
// owned is written. For three bodies, the first inside the box, the second crossing it and the
// third outside, the first is stored as borrowed, the second switches to owning and has the first
// replaced by a copy, and the third becomes a null entry. out then gets two new bodies, and owned
// is true.
bool ClipBodies(std::vector<POLYHEDRON*>& out, bool& owned, POLYHEDRON* const* bodies, int count, bool triangulate,
                bool clip, const DEVORU& lo, const DEVORU& hi, bool startOwned)
{
    if (count < 1)
        return false;
    std::vector<POLYHEDRON*> entries;
    bool owning = startOwned;
    for (int i = 0; i < count; ++i) {
        POLYHEDRON* result = nullptr;
        bool changed = false;
        const bool kept = ClipBody(result, changed, bodies[i], triangulate, clip, lo, hi);
        // Once owning, an unchanged body must be copied, since the owner of the list will delete
        // each entry.
        if (owning) {
            entries.push_back(!kept ? nullptr : changed ? result : PlainCopy(*result));
            continue;
        }
        // Still borrowing: the entry is the input pointer itself.
        if (kept && !changed) {
            entries.push_back(result);
            continue;
        }
        // The first change: from here on every entry is new.
        owning = true;
        // Entries stored so far are the caller's own bodies. Left as they are, they would be
        // deleted together with the new ones.
        for (POLYHEDRON*& earlier : entries)
            if (earlier)
                earlier = PlainCopy(*earlier);
        entries.push_back(kept ? result : nullptr);
    }
    // Null entries mark vanished bodies and are dropped here, so positions in out need not match
    // those in the input.
    for (POLYHEDRON* entry : entries)
        if (entry)
            out.push_back(entry);
    owned = owning;
    return true;
}

// ---------------------------------------------------------------------------

ClipRequest::~ClipRequest()
{
    if (result)
        result->Release();
}

int ClipRequest::Query(const GUID&, void**)
{
    return -1;
}

// A borrowed body belongs to the figure it was taken from and must survive this object.
FigureBody::~FigureBody()
{
    if (owned)
        delete body;
}

int FigureBody::Query(const GUID&, void**)
{
    return -1;
}

// The request is read through a plain cast, so the id check is what vouches for the type behind
// the pointer. On -1 the request keeps whatever result it held.
int FigureBody::Clip(const GUID& iid, void** request)
{
    if (iid != IID_ClipToBox || !request || !*request || !body)
        return -1;
    auto* clip = static_cast<ClipRequest*>(*request);
    POLYHEDRON* fresh = nullptr;
    // fresh stays null only if the body lies wholly in the box and needs no triangulation; that is
    // the case answered with this object.
    if (AllVerticesInBox(*body, clip->lo, clip->hi)) {
        if (clip->triangulate && !IsTriangulated(*body)) {
            fresh = TriangulatePolyhedron(*body);
            if (!fresh)
                return -1;
        }
    } else {
        fresh = CutToBox(*body, clip->lo, clip->hi);
        if (fresh && clip->triangulate)
            fresh = TriangulateNew(fresh);
        if (!fresh)
            return -1;
    }
    RefCountedBase* answer = this;
    if (fresh)
        answer = new FigureBody(fresh, true, source);
    else
        AddRef();
    // The old result is released only after the new reference exists. If the request already held
    // this object, the reverse order could destroy it in between.
    if (clip->result)
        clip->result->Release();
    clip->result = answer;
    return 0;
}

// Lends the pointer without passing ownership; it must not be used after this object is gone.
bool FigureBody::GetBody(POLYHEDRON** out)
{
    if (!body)
        return false;
    *out = body;
    return true;
}

RestrictionBodies::~RestrictionBodies()
{
    if (owned) {
        DeleteAll(bodiesA);
        DeleteAll(bodiesB);
    }
}

int RestrictionBodies::Query(const GUID& iid, void** request)
{
    return Clip(iid, request);
}

// Filters the points, clips both body lists, then decides whether this object can answer for
// itself. On -1 the request's result is left as it was.
int RestrictionBodies::Clip(const GUID& iid, void** request)
{
    if (iid != IID_ClipToBox || !request || !*request)
        return -1;
    auto* clip = static_cast<ClipRequest*>(*request);
    std::vector<DEVORU> kept;
    for (const DEVORU& p : points)
        if (IsPointInBox(clip->lo, clip->hi, p))
            kept.push_back(p);
    // A lost point alone forces a new object, so it is passed on as startOwned and the bodies are
    // copied from the start.
    const bool dropped = kept.size() != points.size();

    std::vector<POLYHEDRON*> a, b;
    bool ownsA = false, ownsB = false;
    // A false answer here means an empty list, which has nothing to own.
    if (!ClipBodies(a, ownsA, bodiesA.data(), static_cast<int>(bodiesA.size()), clip->triangulate, true, clip->lo,
                    clip->hi, dropped))
        ownsA = false;
    // List A's outcome is known by now, so B starts out owning if A changed. The reverse case, A
    // unchanged and B changed, is made up for by the copy loops below.
    if (!ClipBodies(b, ownsB, bodiesB.data(), static_cast<int>(bodiesB.size()), clip->triangulate, true, clip->lo,
                    clip->hi, ownsA || dropped))
        ownsB = false;

    RefCountedBase* answer = nullptr;
    if (!dropped && !ownsA && !ownsB) {
        // Nothing was dropped because there was nothing to begin with; an object without points
        // and bodies counts as nothing left.
        if (points.empty() && bodiesA.empty() && bodiesB.empty())
            return -1;
        AddRef();
        answer = this;
    } else {
        // One owned flag for both lists: borrowed entries become copies.
        if (!ownsA)
            for (POLYHEDRON*& body : a)
                body = PlainCopy(*body);
        if (!ownsB)
            for (POLYHEDRON*& body : b)
                body = PlainCopy(*body);
        // Nothing can leak here, as both body lists are empty.
        if (kept.empty() && a.empty() && b.empty())
            return -1;
        // The new object's owned flag keeps its default of true, which is why both lists had to
        // consist of new bodies.
        auto* fresh = new RestrictionBodies(source);
        fresh->bodiesA = std::move(a);
        fresh->bodiesB = std::move(b);
        fresh->points = std::move(kept);
        answer = fresh;
    }
    if (clip->result)
        clip->result->Release();
    clip->result = answer;
    return 0;
}

// The array is the vector's own storage, so it is valid only until the list changes or the object
// is released. out and count are written even when the answer is false.
bool RestrictionBodies::GetBodiesA(POLYHEDRON* const** out, int* count)
{
    *out = bodiesA.data();
    *count = static_cast<int>(bodiesA.size());
    return !bodiesA.empty();
}

bool RestrictionBodies::GetBodiesB(POLYHEDRON* const** out, int* count)
{
    *out = bodiesB.data();
    *count = static_cast<int>(bodiesB.size());
    return !bodiesB.empty();
}

bool RestrictionBodies::GetPoints(const DEVORU** out, int* count)
{
    *out = points.data();
    *count = static_cast<int>(points.size());
    return !points.empty();
}

// ---------------------------------------------------------------------------

namespace {

// What CopyBodyLeaf needs for each leaf, passed through the visitor's untyped context pointer. It
// borrows target and placement, so both must outlive the visit.
struct LeafCopies {
    RestrictionBodies* target;
    const CONFORM* placement;
    bool transform;
    bool triangulate;
};

// Answers false on each path so that the visit goes on to the remaining leaves. Kinds other than
// the two polyhedron kinds, and leaves without a body, add nothing.
bool CopyBodyLeaf(IInclusion* node, void* context)
{
    auto& copies = *static_cast<LeafCopies*>(context);
    const int kind = node->getKind();
    if (kind != INCLUSION_CONVEX && kind != INCLUSION_NON_CONVEX)
        return false;
    POLYHEDRON* body = nullptr;
    if (!AsPolyhedronInclusion(node)->getPolyhedron(&body) || !body)
        return false;
    POLYHEDRON* world = nullptr;
    bool changed = false;
    // copy is set because the inclusion keeps its body, while the target deletes what is in its
    // list.
    CopyBodyToWorld(world, changed, body, copies.triangulate, copies.transform, *copies.placement, true);
    copies.target->bodiesB.push_back(world);
    return false;
}

// The placed diamond, triangulated when asked, into bodiesA.
void AddPlacedDiamond(RestrictionBodies& target, const DIAMOND_STORAGE* diamond, double size, bool triangulate)
{
    if (!diamond)
        return;
    POLYHEDRON* placed = PlacedDiamondPolyhedron(diamond->model, &diamond->placement, size);
    if (!placed)
        return;
    POLYHEDRON* world = nullptr;
    bool changed = false;
    // The polyhedron was built at its placement already, so transform is off; placing it again
    // would move it twice. copy is off too, since the body is new and can go into the list
    // directly.
    CopyBodyToWorld(world, changed, placed, triangulate, false, diamond->placement, false);
    // changed means a triangulated body took its place and the first one is no longer needed.
    // Otherwise world is placed itself, and the list takes it over.
    if (changed)
        delete placed;
    target.bodiesA.push_back(world);
}

}  // namespace

// Null means an unsupported kind. A supported object without geometry still gives an object, with
// empty lists. Inclusion leaves go to bodiesB, while figures and placed diamonds go to bodiesA.
RestrictionBodies* MakeRestrictionBodies(const OBJECT* object, bool triangulate)
{
    if (IsInclusion3D(object)) {
        const auto* inclusion = static_cast<const INCLUSION_3D*>(object);
        auto* bodies = new RestrictionBodies(object);
        const CONFORM& placement = inclusion->placement();
        LeafCopies copies{bodies, &placement, !IsIdentityConform(placement), triangulate};
        VisitInclusions(inclusion->geometry(), &CopyBodyLeaf, &copies);
        return bodies;
    }
    if (IsFigure(object)) {
        auto* bodies = new RestrictionBodies(object);
        if (POLYHEDRON* body = FigurePolyhedron(object)) {
            const BASIS basis = FigureBasis(object);
            POLYHEDRON* world = nullptr;
            bool changed = false;
            CopyBodyToWorld(world, changed, body, triangulate, !IsIdentityConform(basis), basis, true);
            bodies->bodiesA.push_back(world);
        }
        return bodies;
    }
    if (IsGroupDefect(object)) {
        const auto* defect = static_cast<const GROUP_DEFECT*>(object);
        auto* bodies = new RestrictionBodies(object);
        // The points are stored relative to the defect, so they are mapped to the world as they
        // are copied.
        const BASIS world = GroupDefectWorldBasis(*defect);
        for (int i = 0; i < defect->pointCount(); ++i)
            bodies->points.push_back(CarryPoint(world, defect->point(i)));
        return bodies;
    }
    if (IsDiamondBoundary(object)) {
        const auto* boundary = static_cast<const DIAMOND_BOUNDARY*>(object);
        auto* bodies = new RestrictionBodies(object);
        AddPlacedDiamond(*bodies, boundary->diamond, boundary->size, triangulate);
        return bodies;
    }
    if (IsMarkingBoundary(object)) {
        const auto* boundary = static_cast<const MARKING_BOUNDARY*>(object);
        auto* bodies = new RestrictionBodies(object);
        // The marking pointer is tested in the loop condition, so a boundary without a marking
        // gives empty lists.
        for (int i = 0; boundary->marking && i < boundary->marking->diamondCount(); ++i)
            AddPlacedDiamond(*bodies, boundary->marking->getDiamond(i), boundary->size, triangulate);
        return bodies;
    }
    return nullptr;
}

FigureBody* MakeFigureBody(const OBJECT* object, bool triangulate)
{
    if (!IsFigure(object))
        return nullptr;
    POLYHEDRON* body = FigurePolyhedron(object);
    // A figure without a polyhedron still gets an object; its Clip then answers -1 and its GetBody
    // false.
    if (!body)
        return new FigureBody(nullptr, false, object);
    const BASIS basis = FigureBasis(object);
    const bool identity = IsIdentityConform(basis);
    POLYHEDRON* copy = nullptr;
    if (triangulate && !IsTriangulated(*body))
        copy = TriangulatePolyhedron(*body);
    // The only case that borrows: the figure's own polyhedron is already in world coordinates and
    // needs no new triangles. The figure's body must then outlive this object.
    if (!copy && identity)
        return new FigureBody(body, false, object);
    // Placement is needed but there is no triangulated body to move, so a plain copy protects the
    // figure's polyhedron from CarryBody.
    if (!copy)
        copy = PlainCopy(*body);
    if (!identity)
        CarryBody(*copy, basis);
    return new FigureBody(copy, true, object);
}

void AddObjectToBox(CollectorBox& box, const OBJECT* object)
{
    if (IsFigure(object)) {
        FigureBody* body = MakeFigureBody(object, false);
        // The body may be null, in which case the box and its valid flag stay as they were.
        box.boxValid = ExtendBoxByPolyhedron(box.lo, box.hi, box.boxValid, body->body);
        body->Release();
        return;
    }
    if (!IsInclusion3D(object) && !IsGroupDefect(object))
        return;
    RestrictionBodies* bodies = MakeRestrictionBodies(object, false);
    // The flag is threaded through the calls so that the first geometry found starts the box if it
    // was not valid yet, and later geometry only widens it.
    bool valid = box.boxValid;
    for (const POLYHEDRON* body : bodies->bodiesA)
        valid = ExtendBoxByPolyhedron(box.lo, box.hi, valid, body);
    for (const POLYHEDRON* body : bodies->bodiesB)
        valid = ExtendBoxByPolyhedron(box.lo, box.hi, valid, body);
    valid = ExtendBox(box.lo, box.hi, valid, bodies->points.data(), static_cast<int>(bodies->points.size()));
    valid = ExtendBoxBySpheres(box.lo, box.hi, valid, bodies->spheres.data(), static_cast<int>(bodies->spheres.size()));
    box.boxValid = valid;
    // Frees the temporary copies; the box holds plain coordinates and keeps no pointer to them.
    bodies->Release();
}
