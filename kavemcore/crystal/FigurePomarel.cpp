/*
 * Builds a working context for growing a diamond figure inside a crystal figure, runs it, and can
 * move the figure to the result. A marked list is first gathered into a set; the set's objects
 * then pass through the installed builders, which turn them into restriction geometry in the
 * crystal's model frame. The context must be initialised with both polyhedra before restrictions
 * are added, and it is released through DeletePomarelContext. FitDiamondInCrystal performs the
 * whole sequence for one placement and is registered as a hook during static initialisation.
 */
#include "crystal/FigurePomarel.h"

#include "Diamond/UserDiamond/UserDiamond.h"
#include "crystal/DiamondFixedFormUser.h"
#include "crystal/ListObjects.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Inclusion3D.h"
#include "document/Layer.h"
#include "glue_vc/PtrArray.h"
#include "optimise/CrystalFitHook.h"

#include <cstring>
#include <new>

namespace {

// The restriction builders take pieces of both inclusion views.
constexpr int kRestrictionKind = 2;

// Borrowed, and null until a table is installed; AddRestrictions then sets empty restrictions.
const FIGURE_RESTRICTION_BUILDERS* gBuilders = nullptr;

// The runner each new context starts with; the field is public, so a caller can put another
// function in its place.
double Shoot(PomarelContext& context, const CONFORM& placement, double bound)
{
    return context.shoot(placement, bound);
}

FIGURE_ENTRY* AsFigure(OBJECT* object)
{
    return IsFigure(object) ? static_cast<FIGURE_ENTRY*>(object) : nullptr;
}

POLYHEDRON* FigurePolyhedron(OBJECT* object)
{
    FIGURE_ENTRY* figure = AsFigure(object);
    return figure && figure->placed ? figure->placed->polyhedron : nullptr;
}

// The cast is unchecked, so the object must be a figure. MakePomarelContextOfSet makes sure of
// this by fetching both polyhedra first, which fails for anything else.
BASIS FigureBasis(OBJECT* object)
{
    BASIS basis;
    static_cast<FIGURE_ENTRY*>(object)->getBasis(basis);
    return basis;
}

// The inverse of a figure's placement: world coordinates into its model's.
BASIS ModelFrame(OBJECT* figure)
{
    const BASIS placement = FigureBasis(figure);
    return BASIS(~static_cast<const CONFORM&>(placement), placement.flags);
}

bool IsUserDiamondModel(DIAMOND_PRICE* model)
{
    const GUID* id = model ? model->originalCuttingGuid() : nullptr;
    return id && std::memcmp(id, &UserDiamondCuttingGuid, sizeof(GUID)) == 0;
}

void AddRestrictions(FigurePomarelContext& context, OBJECT* set, const BASIS& frame, const DEVORU& reference)
{
    // A null set counts as having no builders, so the tests of b below cover both cases.
    const FIGURE_RESTRICTION_BUILDERS* b = set ? gBuilders : nullptr;
    if (b && b->collectConvexBodies) {
        PtrArray bodies;
        PtrArray sources;
        if (b->collectConvexBodies(bodies, sources, set, frame, kRestrictionKind))
            context.prepare(bodies, &sources);
    }
    int sphereCount = 0;
    int pointCount = 0;
    DEVORU* centres = nullptr;
    double* radii = nullptr;
    DEVORU* points = nullptr;
    if (b && b->collectPointsAndSpheres)
        b->collectPointsAndSpheres(&sphereCount, &pointCount, &centres, &radii, &points, set, frame,
                                   kRestrictionKind);
    if (!points)
        pointCount = 0;
    if (!centres || !radii)
        sphereCount = 0;
    // Reached even without builders, with zero counts and null arrays. The clamps above keep a
    // count from being passed along with a missing array.
    context.setRestrictions(points, pointCount, centres, radii, sphereCount);
    if (b && b->freePointsAndSpheres)
        b->freePointsAndSpheres(centres, radii, points);
    // The layer walls first: the obstacle body merges into them. The
    // sections are made of the planes turned to face the reference.
    if (b && b->collectLayerPlanes) {
        int planeCount = 0;
        PLANE* planes = b->collectLayerPlanes(&planeCount, set, frame, reference);
        if (planes && planeCount > 0) {
            for (int i = 0; i < planeCount; ++i)
                planes[i] = -planes[i];
            context.setSectionBody(planes, planeCount);
        }
        // Outside the test above, because an array may come back with a count of zero and must
        // still be freed.
        delete[] planes;
    }
    if (b && b->buildObstacleBody)
        if (POLYHEDRON* body = b->buildObstacleBody(context, set, frame, kRestrictionKind))
            context.setModel(body);
}

int AcceptGroupDefect(const OBJECT* object)
{
    return IsGroupDefect(object);
}

int AcceptFigure(const OBJECT* object)
{
    return IsFigure(object);
}

int AcceptLayer(const OBJECT* object)
{
    return IsLayer(object);
}

int AcceptInclusion(const OBJECT* object)
{
    return IsInclusion3D(object);
}

// Lower areas reach the fit through their hook.
struct CrystalFitInstaller {
    CrystalFitInstaller() { SetCrystalFitHook(&FitDiamondInCrystal); }
} gCrystalFitInstaller;

}  // namespace

void InstallFigureRestrictionBuilders(const FIGURE_RESTRICTION_BUILDERS* builders)
{
    gBuilders = builders;
}

const FIGURE_RESTRICTION_BUILDERS* InstalledFigureRestrictionBuilders()
{
    return gBuilders;
}

FigurePomarelContext::FigurePomarelContext(OBJECT* diamond, OBJECT* crystal)
    : runner(&Shoot), diamondFigure(diamond), crystalFigure(crystal)
{
}

double FigurePomarelContext::run(CONFORM& placement, double bound)
{
    // The fixed form is recalculated on every run, so the placed diamond is forgotten and the
    // polygons are attached again before the runner uses them.
    if (fixedFormDiamond) {
        fixedFormDiamond->recalculate();
        forgetPlacedDiamond();
        diamondPolygons.attach(fixedFormDiamond.get());
    }
    const double k = runner(*this, placement, bound);
    // The caller's placement changes only on success: with bound 1 and scale 2, k = 1.2 leaves a
    // scale of 2.4, while k = 1 leaves it at 2. The caller has to compare k with the bound to tell
    // which happened.
    if (k > bound)
        placement.scale = k * placement.scale;
    return k;
}

FigurePomarelContext* MakePomarelContextOfSet(OBJECT* diamondFigure, OBJECT* crystalFigure, OBJECT* set,
                                              const DEVORU* reference)
{
    POLYHEDRON* diamond = FigurePolyhedron(diamondFigure);
    POLYHEDRON* model = FigurePolyhedron(crystalFigure);
    if (!diamond || !model)
        return nullptr;
    auto* context = new FigurePomarelContext(diamondFigure, crystalFigure);
    if (IsDiamondEntry(diamondFigure)) {
        DIAMOND_PRICE* cut = static_cast<DIAMOND_ENTRY*>(diamondFigure)->model;
        // A user cutting is searched with its own fixed-form polyhedron, owned by the context, in
        // place of the polyhedron on the figure. If none is made, the figure's polyhedron stays in
        // use.
        if (IsUserDiamondModel(cut))
            context->fixedFormDiamond.reset(MakeDiamondFixedFormUser(cut));
        if (context->fixedFormDiamond)
            diamond = context->fixedFormDiamond.get();
    }
    context->init(diamond, model);
    // Restrictions are world objects: they are carried into the crystal's
    // model frame, where the search places the diamond.
    const BASIS frame = ModelFrame(crystalFigure);
    // The diamond's current origin in the crystal's model frame; it picks the side of each layer
    // when no reference is given.
    const DEVORU origin = frame(FigureBasis(diamondFigure).shift);
    AddRestrictions(*context, set, frame, reference ? *reference : origin);
    return context;
}

FigurePomarelContext* MakePomarelContext(OBJECT* diamondFigure, OBJECT* crystalFigure, const BAG* list)
{
    OBJECT set;
    CollectListObjects(&set, list, &AcceptGroupDefect, LIST_ENTRIES_MARKED);
    CollectListObjects(&set, list, &AcceptFigure, LIST_ENTRIES_MARKED);
    CollectListObjects(&set, list, &AcceptLayer, LIST_ENTRIES_MARKED);
    CollectListObjects(&set, list, &AcceptInclusion, LIST_ENTRIES_MARKED);
    return MakePomarelContextOfSet(diamondFigure, crystalFigure, list ? &set : nullptr);
}

void DeletePomarelContext(FigurePomarelContext* context)
{
    if (!context)
        return;
    // Moved out so that it is freed on return, after the context. Left as a member it would be
    // destroyed before the base class, which still reads it.
    const std::unique_ptr<DiamondFixedFormUser> fixedForm(std::move(context->fixedFormDiamond));
    delete context;
}

int FitDiamondInCrystal(const CONFORM& placement, OBJECT* diamondFigure, OBJECT* crystalFigure, OBJECT* holder)
{
    // The requested shift is the reference, so layers keep the side of the new placement and not
    // of where the figure stands now.
    FigurePomarelContext* context = MakePomarelContextOfSet(diamondFigure, crystalFigure, holder, &placement.shift);
    if (!context)
        return 0;
    CONFORM grown = placement;
    // With a bound of 0 any positive k counts as a fit and is already multiplied into the scale of
    // the copy.
    const double k = context->run(grown, 0.0);
    DeletePomarelContext(context);
    // Written as a negation so that a NaN is refused too.
    if (!(k > 0.0))
        return 0;
    // The motion that takes the figure from where it is to the crystal's
    // placement after the grown one.
    const BASIS crystal = FigureBasis(crystalFigure);
    const BASIS current = FigureBasis(diamondFigure);
    const BASIS target = crystal >> BASIS(grown, crystal.flags);
    // The right operand acts first: the current placement is undone, then the target applied. With
    // plain shifts along one axis, a crystal at 10, a grown placement at 2 and a figure at 5 give
    // a target of 12 and a motion of 7.
    const BASIS motion = target >> BASIS(~static_cast<const CONFORM&>(current), current.flags);
    static_cast<FIGURE_ENTRY*>(diamondFigure)->move(motion);
    return 1;
}
