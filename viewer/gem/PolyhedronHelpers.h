#pragma once
// The viewer's own operations on the engine's POLYHEDRON: moving one by a
// CONFORM, an inside-out copy, a box laid on one side of a stone, the area
// of a side, intersection and refraction through the engine's polyhedron
// functions, and the owning handle that plug-ins receive.
//
// Polyhedra made here are freed by their own destructor; those the
// engine's functions return are freed with FreePolyhedronDLL.

#include "devoru/Devoru.h"
#include "viewer/automation/VitrelPluginContract.h"

class IPolygonArray;
class POLYHEDRON;

class PolyhedronPtr final : public IPolyhedronPtr {
public:
    // 0: the handle deletes the polyhedron; 1: it came from the engine and
    // goes back through FreePolyhedronDLL; other kinds leave it.
    enum : int { OWN_DELETE = 0, OWN_ENGINE = 1 };

    PolyhedronPtr(POLYHEDRON* polyhedron, int ownership) : polyhedron_(polyhedron), ownership_(ownership) {}
    PolyhedronPtr(const PolyhedronPtr&) = delete;
    PolyhedronPtr& operator=(const PolyhedronPtr&) = delete;

    POLYHEDRON* Get() override { return polyhedron_; }
    POLYHEDRON* GetPolyhedron() override { return polyhedron_; }
    void Destroy() override;

private:
    ~PolyhedronPtr() override = default;

    POLYHEDRON* polyhedron_;
    int ownership_;
};

// Moves the polyhedron in place: vertices by the map, side planes by its
// linear part (normals kept of unit length).
void TransformPolyhedron(POLYHEDRON* polyhedron, const CONFORM& conform);

// A deep copy with every side plane negated; null for null or a
// polyhedron without sides.
POLYHEDRON* FlippedPolyhedron(const POLYHEDRON* polyhedron);

// A box of depth h and width 2h whose side 3 lies in the plane of side
// `side` of the polyhedron, centred on the side's vertex mean and reaching
// h into the polyhedron. Null for null or a side index out of range.
POLYHEDRON* PolyhedronFromSide(const POLYHEDRON* polyhedron, int side, double h);

// The area of one side (0 for an index out of range).
double SideArea(const POLYHEDRON* polyhedron, int side);

// The common part as the engine computes it, in a handle that frees it
// through the engine; null when either has no sides or nothing results.
PolyhedronPtr* IntersectPolyhedra(const POLYHEDRON* a, const POLYHEDRON* b);

// The images of a seen through side `side` of b (the engine's refraction);
// null when a has no vertices. The caller frees the array.
IPolygonArray* RefractPolyhedron(const POLYHEDRON* a, const POLYHEDRON* b, int side, const DEVORU& direction,
                                 int mode, double refractiveIndex);
