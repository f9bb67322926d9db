#pragma once
// The obstacles and bounds of a stone for cut placement, gathered from the
// objects linked to a parent (a crystal or model figure) and carried into
// the frame of a given basis: points, spheres, convex and non-convex
// inclusion pieces and the planes of layers.
//
// Sources among the parent's links: group defects (placed inside their
// owner figure when they have one), figures (their polyhedron), 3-D
// inclusions (a view tree chosen by kind: 1 or 2 the first view, any
// other value the second) and layers. Links are walked in link order,
// group defects before figures before 3-D inclusions, and the output keeps
// that order. Every array and polyhedron handed out is the caller's; a
// failed allocation leaves that output null. Nothing is reported.

#include "KavemApi.h"
#include "devoru/Devoru.h"

class GROUP_DEFECT;
class IInclusion;
class OBJECT;
class POLYHEDRON;
class PomarelContext;
class PtrArray;

// Inclusion pieces: polyhedral nodes whose polyhedron has vertices, bones
// and sides, with every bone convex or with some bone not convex.
KAVEM_API bool IsConvexInclusionPiece(IInclusion* node);
KAVEM_API bool IsNonConvexInclusionPiece(IInclusion* node);

// The points of every group defect, then the vertices of every figure's
// polyhedron: a new array of *count points, null when there are none.
KAVEM_API DEVORU* CollectFigurePoints(int* count, const OBJECT* parent, const BASIS& basis);
// Every vertex carried into the frame, side planes recomputed.
KAVEM_API void CarryVertices(POLYHEDRON& p, const CONFORM& frame);
// A new copy of p so carried, its facet description made.
KAVEM_API POLYHEDRON* CarriedCopy(const POLYHEDRON& p, const CONFORM& frame);
// The frame of a group defect's points: its placement inside its owner
// figure (when it has one), then the basis.
KAVEM_API BASIS DefectFrame(const BASIS& basis, const GROUP_DEFECT& defect);

// The planes of the layers (type OBJECT_LAYER_TYPE) linked to the parent,
// carried through the layer's owner figure: a new array of exactly *count
// planes, null when there are none. Each layer gives the planes that keep
// reference (in the basis frame) on or below them (ChooseLayerPlanes);
// without a reference its reversed plane 1.
KAVEM_API PLANE* CollectLayerPlanes(int* count, const OBJECT* parent, const BASIS& basis,
                                    const DEVORU* reference = nullptr);

// The same planes of one layer object into out (room for two); their
// count.
KAVEM_API int OneLayerPlanes(PLANE out[2], const OBJECT* layer, const BASIS& basis, const DEVORU* reference);

// Where MergeNonConvexInclusionPieces hands what belongs to a search
// context.
class KAVEM_API INCLUSION_BONE_SINK {
public:
    // The convex bones of one piece: n pairs (a[i], b[i]) of indices into
    // the piece's vertices, carried into the frame.
    virtual void addBones(const DEVORU vertices[], const int a[], const int b[], int n) = 0;
    // A body of the pieces that would take the merged body past 65,535
    // vertices, bones or sides; the sink takes it.
    virtual void addFurtherBody(POLYHEDRON* body) = 0;
    // Once, after the bodies are made.
    virtual void bonesDone() = 0;

protected:
    ~INCLUSION_BONE_SINK() = default;
};

// The sink of a pomarel context: bones into its restriction store, further
// bodies placed as obstacle bodies (setModel), then the restriction orders
// sized for its diamond.
class KAVEM_API CONTEXT_BONE_SINK final : public INCLUSION_BONE_SINK {
public:
    explicit CONTEXT_BONE_SINK(PomarelContext& context) : context_(context) {}
    void addBones(const DEVORU vertices[], const int a[], const int b[], int n) override;
    void addFurtherBody(POLYHEDRON* body) override;
    void bonesDone() override;

private:
    PomarelContext& context_;
};

// The non-convex pieces of every 3-D inclusion merged, carried, into one
// new polyhedron (side planes and facet description made); null when there
// is no piece. The convex bones of each piece go to the sink. Pieces that
// would pass the 16-bit counts go to the sink as further bodies, grouped
// by the same rule.
KAVEM_API POLYHEDRON* MergeNonConvexInclusionPieces(INCLUSION_BONE_SINK& sink, const OBJECT* parent,
                                                    const BASIS& basis, int kind);

// A carried copy (new POLYHEDRON) of every non-convex piece of every 3-D
// inclusion, appended to pieces. An identity placement copies as it is.
KAVEM_API void CollectNonConvexInclusionPieces(PtrArray& pieces, const OBJECT* parent, const BASIS& basis,
                                               int kind);

// A carried copy of every figure's polyhedron (owner: the figure), then of
// every convex piece of every 3-D inclusion (owner: the inclusion),
// appended to bodies and owners; side planes and facet descriptions made.
// Answers the number of bodies appended.
KAVEM_API int CollectBodies(PtrArray& bodies, PtrArray& owners, const OBJECT* parent, const BASIS& basis,
                            int kind);

// Points: group-defect points, figure vertices, then per 3-D inclusion, in
// tree order, its point primitives and the vertices of its pieces.
// Spheres: the primitives of radius above 1e-6, radii times the carried
// scale. The counts are written when asked for; each array asked for is
// new at exactly its count (null for 0). Free them with
// FreePointsAndSpheres.
KAVEM_API void CollectPointsAndSpheres(int* sphereCount, int* pointCount, DEVORU** centres, double** radii,
                                       DEVORU** points, const OBJECT* parent, const BASIS& basis, int kind);
// Any of the three may be null.
KAVEM_API void FreePointsAndSpheres(DEVORU* centres, double* radii, DEVORU* points);
