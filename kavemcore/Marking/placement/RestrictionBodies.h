#pragma once
// Engine objects as plain world geometry for the local optimisation: a
// model becomes one body (FigureBody), a restriction lists of bodies and
// points (RestrictionBodies). Both are cut to the working box of a run
// through a clip request, and the collector's working box grows over
// objects (AddObjectToBox).

#include "KavemApi.h"
#include "cutplugins/skeleton/CuttingContract.h"
#include "devoru/Devoru.h"
#include "optimise/RefCountedBase.h"
#include "Marking/placement/RestrictionBoxes.h"

#include <vector>

class OBJECT;
class POLYHEDRON;

inline constexpr GUID IID_ClipToBox = {0xC7E9A8EE, 0xDB16, 0x450A, {0xB0, 0x0A, 0xBD, 0x16, 0xF3, 0x22, 0x6B, 0xE6}};

// What a geometry object is asked to cut itself to: the box [lo, hi].
// The answering object goes to result with a reference the request holds.
class KAVEM_API ClipRequest final : public RefCountedBase {
public:
    ClipRequest(const DEVORU& lo, const DEVORU& hi, bool triangulate) : lo(lo), hi(hi), triangulate(triangulate) {}
    // Refuses every id.
    virtual int Query(const GUID& iid, void** out);

    DEVORU lo;
    DEVORU hi;
    RefCountedBase* result = nullptr;
    bool triangulate;

private:
    ~ClipRequest() override;
};

// A model as one body in world coordinates.
class KAVEM_API FigureBody final : public RefCountedBase {
public:
    // Takes body when owned; source is named only.
    FigureBody(POLYHEDRON* body, bool owned, const OBJECT* source) : body(body), owned(owned), source(source) {}
    // Refuses every id (-1).
    virtual int Query(const GUID& iid, void** out);
    // iid IID_ClipToBox with a ClipRequest** : 0 when the request's result
    // was set (this object when nothing changed, else a new one), -1 when
    // nothing of the body is left, without a body or for another id.
    virtual int Clip(const GUID& iid, void** request);
    virtual bool GetBody(POLYHEDRON** out);

    POLYHEDRON* body;
    bool owned;
    const OBJECT* source;

private:
    ~FigureBody() override;
};

// A restriction as bodies and points in world coordinates. Bodies are
// deleted with the object when owned (a new object's are).
class KAVEM_API RestrictionBodies final : public RefCountedBase {
public:
    explicit RestrictionBodies(const OBJECT* source) : source(source) {}
    // The clip request, as Clip.
    virtual int Query(const GUID& iid, void** request);
    // 0 with the request's result set (this object when nothing changed),
    // -1 when nothing is left or for another id.
    virtual int Clip(const GUID& iid, void** request);
    // Each false when its list is empty; the arrays stay the object's.
    virtual bool GetBodiesA(POLYHEDRON* const** out, int* count);
    virtual bool GetBodiesB(POLYHEDRON* const** out, int* count);
    virtual bool GetPoints(const DEVORU** out, int* count);

    std::vector<POLYHEDRON*> bodiesA;
    std::vector<POLYHEDRON*> bodiesB;
    std::vector<DEVORU> points;
    std::vector<SPHERE_RECORD> spheres;
    bool owned = true;
    const OBJECT* source;

private:
    ~RestrictionBodies() override;
};

// The body in the world: a triangulated copy when triangulate is set and
// the body is not all triangles; otherwise a plain copy when transform or
// copy is set (also when triangulation gives nothing); otherwise the body
// itself. With transform the copy's vertices are mapped by placement and
// its side planes recomputed. changed tells whether out is a new body
// (the caller's). Answers true.
KAVEM_API bool CopyBodyToWorld(POLYHEDRON*& out, bool& changed, POLYHEDRON* body, bool triangulate, bool transform,
                               const CONFORM& placement, bool copy);
// The body cut to the box when clip is set and a vertex lies outside it,
// then triangulated when asked: out is new (changed) or the body itself.
// False when nothing is left or triangulation gives nothing.
KAVEM_API bool ClipBody(POLYHEDRON*& out, bool& changed, POLYHEDRON* body, bool triangulate, bool clip,
                        const DEVORU& lo, const DEVORU& hi);
// ClipBody over a list whose result is either wholly borrowed (owned
// false: the input bodies themselves) or wholly new: once a body changes
// or vanishes, or from the start with startOwned, every entry is a new
// body (plain copies of the unchanged ones). Vanished bodies are left out.
// False for count < 1.
KAVEM_API bool ClipBodies(std::vector<POLYHEDRON*>& out, bool& owned, POLYHEDRON* const* bodies, int count,
                          bool triangulate, bool clip, const DEVORU& lo, const DEVORU& hi, bool startOwned);

// New objects (one reference) for the registries: null for an object of
// another kind. Restriction bodies: 3-D inclusions (their body leaves),
// figures, group defects (points) and the boundaries of types 1327 and
// 1328; figure bodies: figures.
KAVEM_API RestrictionBodies* MakeRestrictionBodies(const OBJECT* object, bool triangulate);
KAVEM_API FigureBody* MakeFigureBody(const OBJECT* object, bool triangulate);

// The working box of the local-optimisation collector.
struct CollectorBox {
    bool boxValid = false;
    DEVORU lo{0, 0, 0};
    DEVORU hi{0, 0, 0};
};
// Grows the box over a figure's, a 3-D inclusion's or a group defect's
// world geometry; other objects add nothing.
KAVEM_API void AddObjectToBox(CollectorBox& box, const OBJECT* object);
