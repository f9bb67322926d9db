#pragma once
// The engine's own pomarel asked directly about figures of a project: how
// far can a diamond figure grow inside a crystal figure among the
// restriction objects of a list? MakePomarelContext builds the working
// context for the pair, run answers one placement and applies the answer,
// DeletePomarelContext releases everything. The figures and their
// polyhedra must outlive the context. One thread at a time.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "optimise/PomarelContext.h"

#include <memory>

class BAG;
class DiamondFixedFormUser;
class OBJECT;
class PtrArray;

// The builders of restriction geometry from a set of document objects (a
// holder whose links name them), every piece carried by the placement.
// They live in the area that knows the objects' geometry, which installs
// them; without them a context has no restrictions besides the model.
struct FIGURE_RESTRICTION_BUILDERS {
    // Convex inclusion bodies (new POLYHEDRONs, passed to the caller) and
    // their source objects; non-zero when there are any.
    int (*collectConvexBodies)(PtrArray& bodies, PtrArray& sources, OBJECT* set, const BASIS& placement, int kind);
    // Points and spheres in new arrays (any out pointer may be null),
    // freed by freePointsAndSpheres.
    void (*collectPointsAndSpheres)(int* sphereCount, int* pointCount, DEVORU** centres, double** radii,
                                    DEVORU** points, OBJECT* set, const BASIS& placement, int kind);
    void (*freePointsAndSpheres)(DEVORU* centres, double* radii, DEVORU* points);
    // The merged body of the other inclusions (a new POLYHEDRON) with its
    // bones added to the context's restrictions; null when there is none.
    POLYHEDRON* (*buildObstacleBody)(PomarelContext& context, OBJECT* set, const BASIS& placement, int kind);
    // The planes of the layers in a new[] array of *count (null for none),
    // each keeping reference on or below it. They bound the diamond as
    // walls: the model's sections by them.
    PLANE* (*collectLayerPlanes)(int* count, OBJECT* set, const BASIS& placement, const DEVORU& reference);
};

// Null uninstalls. The table is borrowed and must outlive its use.
KAVEM_API void InstallFigureRestrictionBuilders(const FIGURE_RESTRICTION_BUILDERS* builders);
KAVEM_API const FIGURE_RESTRICTION_BUILDERS* InstalledFigureRestrictionBuilders();

class FigurePomarelContext;

// Diamond and crystal figures with the group defects, figures, layers and
// 3D inclusions of the list whose entry bit 0 is set (null list: none).
// Null when either figure has no polyhedron.
KAVEM_API FigurePomarelContext* MakePomarelContext(OBJECT* diamondFigure, OBJECT* crystalFigure, const BAG* list);
// The same over the objects linked to set (null: none). Layers keep the
// side of reference (in the crystal's model frame; null: the diamond
// figure's origin there).
KAVEM_API FigurePomarelContext* MakePomarelContextOfSet(OBJECT* diamondFigure, OBJECT* crystalFigure, OBJECT* set,
                                                        const DEVORU* reference = nullptr);
// The context, then its fixed-form diamond. Null does nothing.
KAVEM_API void DeletePomarelContext(FigurePomarelContext* context);

class KAVEM_API FigurePomarelContext : public PomarelContext {
public:
    typedef double (*RUNNER)(PomarelContext& context, const CONFORM& placement, double bound);

    // Re-forms a fixed-form diamond first; then k = runner(placement,
    // bound), and when k > bound the placement's scale is multiplied by
    // k. Answers k.
    double run(CONFORM& placement, double bound);

    RUNNER runner;
    OBJECT* diamondFigure;               // not owned
    OBJECT* crystalFigure;               // not owned
    // Freed after the base context, which reads it to the end.
    std::unique_ptr<DiamondFixedFormUser> fixedFormDiamond;

private:
    friend FigurePomarelContext* MakePomarelContextOfSet(OBJECT*, OBJECT*, OBJECT*, const DEVORU*);
    friend void DeletePomarelContext(FigurePomarelContext*);
    FigurePomarelContext(OBJECT* diamond, OBJECT* crystal);
    ~FigurePomarelContext() = default;
};

// Places the diamond figure by placement (its polyhedron in the crystal
// figure's model frame) and grows it inside the crystal among the objects
// linked to holder (null: none), on the placement's side of every layer.
// 1 when the search found a valid size, with the grown placement left on
// the figure (world placement = crystal placement after the grown
// placement); 0 with the figure untouched otherwise.
KAVEM_API int FitDiamondInCrystal(const CONFORM& placement, OBJECT* diamondFigure, OBJECT* crystalFigure,
                                  OBJECT* holder);
