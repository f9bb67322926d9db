/*
 * Keeps the working state for placing one diamond inside a rough: the rough body, the inclusions
 * to avoid, the diamond copy and its placement. prepareRough and collectInclusions gather the
 * surroundings in one common frame, and assignDiamond takes a copy of the model. inscribe and
 * search then improve the placement through an IPomarel, whose answer is a factor for the
 * placement's scale, and takeDiamond hands the result over. The raw pointers are partly owned and
 * partly borrowed, which is why separate owned members stand beside the ones in use.
 */
#include "scan/PlacementContext.h"

#include "Device/PlacementCollectors.h"
#include "Diamond/UserDiamond/UserDiamond.h"
#include "document/DiamondPrice.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "appraise/VariantSources.h"
#include "document/Bag.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Inclusion3D.h"
#include "document/Layer.h"
#include "mainlib/TerminalOutput.h"
#include "mainlib/Workspace.h"
#include "optimise/PlacedDiamond.h"
#include "scan/PomarelGuards.h"
#include "optimise/PomarelInterfaces.h"
#include "scan/ObstacleCollectors.h"
#include "Geometry/polyhedron/PolyhedronDistance.h"
#include "crystal/LineCrossings.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "document/Inclusion.h"
#include "optimise/PolyhedronTriangulation.h"
#include "mainlib/Timers.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr uint32_t PLACEMENT_ROLE_RED = 1;

bool PlacementEntryIsRed(const BAG& environ, int i)
{
    // Only the low two bits of the value carry the role: a value of 5 (binary 101) gives 1 and
    // counts as red, 6 gives 2 and does not.
    return (environ.value(i) & 3) == PLACEMENT_ROLE_RED;
}

CONFORM PlacementFigureBasis(const OBJECT* figure)
{
    BASIS basis;
    static_cast<const FIGURE_ENTRY*>(figure)->getBasis(basis);
    return basis;
}

// Moves every node of a tree into the frame: points by position with
// their size scaled, polyhedral parts by vertex; other kinds stay.
bool PlacementCarryNode(IInclusion* node, void* frame)
{
    const CONFORM& f = *static_cast<const CONFORM*>(frame);
    // Changes the node in place, so it must run on a clone and not on a tree that still belongs to
    // the document.
    if (PointInclusion* point = AsPointInclusion(node)) {
        DEVORU position;
        double size = 0;
        if (point->getPosition(&position))
            point->setPosition(CarryPoint(f, position));
        if (point->getSize(&size))
            point->setSize(size * f.scale);
    } else if (PolyhedronInclusion* body = AsPolyhedronInclusion(node)) {
        POLYHEDRON* p = nullptr;
        if (body->getPolyhedron(&p) && p)
            CarryVertices(*p, f);
    }
    return false;
}

}  // namespace

PlacementContext::~PlacementContext()
{
    // Only the owned members are freed. rough may point at the caller's polyhedron, and
    // inclusionPieces mixes owned pieces with borrowed trees.
    delete ownedRough;
    delete diamond;
    for (IInclusion* tree : ownedPieces)
        tree->destroy();
}

bool PlacementContext::prepareRough(const POLYHEDRON* polyhedron, const CONFORM& roughPlacement, const BAG* environ,
                                    const DEVORU& reference)
{
    // The earlier rough goes first, so after a null polyhedron the context has none and rough does
    // not dangle.
    delete ownedRough;
    ownedRough = nullptr;
    rough = nullptr;
    if (!polyhedron)
        return false;

    std::vector<PLANE> planes;
    for (int i = 0; environ && i < environ->count(); ++i) {
        const OBJECT* object = environ->object(i);
        if (!object || !PlacementEntryIsRed(*environ, i) || !IsLayer(object))
            continue;
        const auto* layer = static_cast<const OBJECT_LAYER*>(object);
        // A layer's planes are stored relative to its owner figure and are carried by that
        // figure's basis; a layer without an owner keeps the default frame.
        CONFORM frame;
        if (const OBJECT* owner = FindOwnerFigure(layer))
            frame = PlacementFigureBasis(owner);
        PLANE chosen[2];
        const int n =
            ChooseLayerPlanes(chosen, CarryPlane(frame, layer->plane1), CarryPlane(frame, layer->plane2), &reference);
        planes.insert(planes.end(), chosen, chosen + n);
    }

    std::unique_ptr<POLYHEDRON> moved;
    // The rough is carried before it is cut, because the collected planes are already in the
    // common frame. With an identity placement no copy is made.
    if (!IsIdentityConform(roughPlacement))
        moved.reset(CarriedCopy(*polyhedron, roughPlacement));
    const POLYHEDRON& source = moved ? *moved : *polyhedron;
    if (!planes.empty()) {
        // The cut answers an empty polyhedron when it fails (or keeps
        // nothing); the uncut rough then stays in use.
        std::unique_ptr<POLYHEDRON> cut(CutPolyhedron(source, static_cast<int>(planes.size()), planes.data()));
        if (cut && cut->vertexCount > 0 && cut->sideCount > 0)
            moved = std::move(cut);
    }
    ownedRough = moved.release();
    // Without a move or a cut this is the caller's own polyhedron, which must then outlive its use
    // here.
    rough = ownedRough ? ownedRough : polyhedron;
    return true;
}

void PlacementContext::collectInclusions(const BAG* environ, int kind)
{
    // Entries are appended to what is already collected, and a null bag adds nothing. Group
    // defects end up as points, 3D inclusions and figures as pieces.
    for (int i = 0; environ && i < environ->count(); ++i) {
        OBJECT* object = environ->object(i);
        if (!object || !PlacementEntryIsRed(*environ, i))
            continue;
        if (IsGroupDefect(object)) {
            const auto& defect = *static_cast<const GROUP_DEFECT*>(object);
            const BASIS frame = DefectFrame(BASIS(), defect);
            for (int k = 0; k < defect.pointCount(); ++k)
                inclusionPoints.push_back(CarryPoint(frame, defect.point(k)));
        } else if (IsInclusion3D(object)) {
            const auto& inclusion = *static_cast<const INCLUSION_3D*>(object);
            IInclusion* tree = kind == 1 || kind == 2 ? inclusion.firstGeometry() : inclusion.secondGeometry();
            if (!tree)
                continue;
            const CONFORM frame = inclusion.placement();
            // An unmoved tree is used as it is and stays the property of its inclusion, so it goes
            // into inclusionPieces only. A moved one is cloned first, since carrying alters the
            // nodes, and the clone is also listed in ownedPieces for the destructor.
            if (IsIdentityConform(frame)) {
                inclusionPieces.push_back(tree);
                continue;
            }
            IInclusion* copy = tree->clone();
            CONFORM carried = frame;
            VisitInclusions(copy, &PlacementCarryNode, &carried);
            ownedPieces.push_back(copy);
            inclusionPieces.push_back(copy);
        } else if (IsFigure(object)) {
            const auto* figure = static_cast<const FIGURE_ENTRY*>(object);
            // A figure with a placed body is an obstacle too; one without it is passed over.
            const POLYHEDRON* p = figure->placed ? figure->placed->polyhedron : nullptr;
            if (!p)
                continue;
            const CONFORM frame = PlacementFigureBasis(figure);
            IInclusion* piece = MakeNonConvexInclusion();
            if (IsIdentityConform(frame)) {
                AsPolyhedronInclusion(piece)->setPolyhedron(p);
            } else {
                std::unique_ptr<POLYHEDRON> moved(CarriedCopy(*p, frame));
                AsPolyhedronInclusion(piece)->setPolyhedron(moved.get());
            }
            ownedPieces.push_back(piece);
            inclusionPieces.push_back(piece);
        }
    }
}

bool PlacementContext::assignDiamond(DIAMOND_PRICE* model, const CONFORM& start)
{
    DIAMOND_PRICE* copy = model ? model->cloneSelf() : nullptr;
    // Tested before the old diamond is deleted, so a null model or a failed clone leaves the
    // context as it was.
    if (!copy)
        return false;
    delete diamond;
    diamond = copy;
    const GUID* id = copy->originalCuttingGuid();
    // Decides later which way setPomarelDiamond hands the body over. A model without a cutting id
    // counts as an ordinary one.
    isUserDiamond = id && *id == UserDiamondCuttingGuid;
    placement = start;
    const double s = copy->size();
    if (s > 1e-12 && s < 1) {
        copy->scale(1 / s);
        placement.scale *= 1 / s;
    }
    // Copied last, so that both placements start out equal, scale included. tryMove measures its
    // moves from this one.
    workingPlacement = placement;
    return true;
}

void PlacementContext::buildMoveFlags(int axisMask, double startStep, double minimumStep)
{
    moveFlags.clear();
    // The list stays empty when the start step is already below the minimum. inscribe reads an
    // empty list as a ban on its centre search, so this must run before it.
    if (startStep < minimumStep)
        return;
    BuildMoveFlagList(moveFlags, axisMask, true);
}

bool PlacementContext::takeDiamond(DIAMOND_PRICE** model, CONFORM* placed)
{
    if (!diamond)
        return false;
    // With a model pointer the caller becomes the owner; with null the diamond is deleted here.
    if (model)
        *model = diamond;
    else
        delete diamond;
    if (placed)
        *placed = placement;
    // Keeps the destructor from deleting a diamond that has been handed over, and makes a second
    // call answer false.
    diamond = nullptr;
    return true;
}

void PlacementContext::setPomarelDiamond(const POLYHEDRON* given, IPomarel* pomarel)
{
    if (!pomarel || !given)
        return;
    STOPWATCH watch;
    watch.start(PomarelChainTimer(POMAREL_TIMER_DIAMOND), 0);
    // A user diamond passes its whole body, another one only its vertices. Either way the change
    // is followed by ApplyParameters, and the timer covers both steps.
    if (isUserDiamond)
        pomarel->Corvane(given);
    else
        pomarel->ModifyDiamondVertex(given->vertices, given->vertexCount);
    pomarel->ApplyParameters();
    watch.stop();
}

bool PlacementContext::tryMove(CONFORM* out, IPomarel* pomarel, const CONFORM& move, const CONFORM& placed) const
{
    if (!pomarel)
        return false;
    const CONFORM& b = workingPlacement;
    // The working placement with the move added: spins are multiplied, shifts added, the scale
    // kept.
    const CONFORM turned(b.spin * move.spin, b.shift + move.shift, b.scale);
    const SPIN back = ~b.spin;
    // Undoes the working placement. For a scale of 2, a shift of 4 along x and no spin, the
    // inverse has a scale of 0.5 and a shift of -2, so the point 4 returns to 4 x 0.5 - 2 = 0.
    const CONFORM inverse(back, -(1 / b.scale) * back(b.shift), 1 / b.scale);
    // Takes placed out of the working placement and back in through the moved one. If placed
    // equals the working placement the trial is simply turned, and a move without spin and shift
    // gives placed again.
    CONFORM trial = (placed >> inverse) >> turned;
    double factor = 0;
    ++pomarelCalls;
    // Accepted only when the factor beats the bound by more than rounding. Written as a negated
    // comparison, it turns down a NaN factor as well. On false, out is left untouched.
    if (!pomarel->Pomarel(&factor, &trial, POMAREL_MOVE_BOUND) || !(factor - POMAREL_MOVE_BOUND > 1e-14))
        return false;
    trial.scale *= factor;
    if (out)
        *out = trial;
    return true;
}

namespace {

// Trials through the context's pomarel move.
class ContextPomarelTrial final : public PlacementTrial {
public:
    // Adapts the context to the trial interface of PatternSearch. It holds a reference and a
    // borrowed pointer, so it must not outlive the call it is made for.
    ContextPomarelTrial(const PlacementContext& context_, IPomarel* pomarel_) : context(context_), pomarel(pomarel_) {}
    bool tryMove(CONFORM* out, const CONFORM& move, const CONFORM& placed) override
    {
        return context.tryMove(out, pomarel, move, placed);
    }
    // Falls back to 1.0 so that a search without an assigned diamond still has a length to work
    // with.
    double diameter() override { return context.diamond ? context.diamond->size() : 1.0; }
    SPIN referenceRotation() override { return context.workingPlacement.spin; }

private:
    const PlacementContext& context;
    IPomarel* pomarel;
};

}  // namespace

bool PlacementContext::patternSearch(CONFORM* result, IPomarel* pomarel, const std::atomic<uint8_t>* stop,
                                     MoveFlagList& moveList, const CONFORM& start, double step, double minimumStep,
                                     bool capGrowth, CONFORM& momentum, PatternSearchCounts* counts) const
{
    ContextPomarelTrial trial(*this, pomarel);
    // The context itself keeps its placement; what the search finds reaches the caller through
    // result, the move list and momentum.
    return PatternSearch(result, trial, stop, moveList, start, step, minimumStep, capGrowth, momentum, counts);
}

void PlacementContext::fitGradeClass(int mask, bool noAppraisal, int target, double stepFactor,
                                     VariantSource* variants, GradingObject* parameterAppraiser,
                                     GradingObject* intervalAppraiser)
{
    SearchFitting fit;
    fit.mask = mask;
    fit.noAppraisal = noAppraisal;
    fit.target = target;
    fit.stepFactor = stepFactor;
    fit.variants = variants;
    fit.parameterAppraiser = parameterAppraiser;
    fit.intervalAppraiser = intervalAppraiser;
    // The mass comes from the prepared rough, already cut by its layers, so prepareRough belongs
    // before this call; without a rough it is 0.
    fit.roughMass = rough ? CaratsFromVolume(rough->volume(), 1.0) : 0.0;
    // search reads ranges, directions, variantSource and gradeChecker from the same members that
    // are handed over here.
    FitSearchIntoGradeClass(diamond, fit, {ranges, parameterList, directions, variantSource, gradeChecker});
}

namespace {

// The search's trials through the context's pomarel.
class ContextSearchTrial final : public ParameterSearchTrial {
public:
    // Lets the parameter search work through the context. Its inscribe uses pomarel without a
    // test, which holds because search turns down a null one before making this object.
    ContextSearchTrial(PlacementContext& context_, IPomarel* pomarel_) : context(context_), pomarel(pomarel_) {}
    void setDiamond(DIAMOND_PRICE* given) override { context.setPomarelDiamond(given, pomarel); }
    bool inscribe(double* factor, const CONFORM& placed) override
    {
        ++context.pomarelCalls;
        // Gives back the bare factor and leaves the placement as it is; scaling is up to the
        // search.
        return pomarel->Pomarel(factor, &placed, 0);
    }
    bool patternSearch(CONFORM* result, const std::atomic<uint8_t>* stop, MoveFlagList& moves, const CONFORM& start,
                       double step, double minimumStep, bool capGrowth, CONFORM& momentum) override
    {
        return context.patternSearch(result, pomarel, stop, moves, start, step, minimumStep, capGrowth, momentum);
    }

private:
    PlacementContext& context;
    IPomarel* pomarel;
};

}  // namespace

bool PlacementContext::inscribe(IPomarel* pomarel, bool centreSearch)
{
    if (!pomarel)
        return false;
    double factor = 0;
    ++pomarelCalls;
    // The present position is tried first, and success only rescales it: a scale of 1.5 with a
    // factor of 1.2 becomes 1.8.
    if (pomarel->Pomarel(&factor, &placement, 0)) {
        placement.scale *= factor;
        return true;
    }
    // The fallback needs a move list from buildMoveFlags and a rough from prepareRough. Without
    // either the method ends here with the placement unchanged.
    if (!centreSearch || moveFlags.empty() || !rough)
        return false;
    const DEVORU h = placement.shift;
    DEVORU u;
    std::vector<double> t;
    // Starts a line through the present shift h with direction u; t collects positions along it,
    // first those where it crosses the rough.
    if (!CentroidLineCrossings(t, u, *rough, h))
        return false;
    for (IInclusion* piece : inclusionPieces) {
        PolyhedronInclusion* part = piece ? AsPolyhedronInclusion(piece) : nullptr;
        POLYHEDRON* p = nullptr;
        // Only pieces that are themselves convex or non-convex bodies add crossings; other kinds
        // are left to the Pomarel call, which tests each trial anyway.
        if (part && (piece->getKind() == INCLUSION_CONVEX || piece->getKind() == INCLUSION_NON_CONVEX) &&
            part->getPolyhedron(&p) && p)
            IntersectLineWithPolyhedron(t, p, h, u);
    }
    for (double middle : GapMiddlesWidestFirst(std::move(t))) {
        CONFORM trial = placement;
        // Each middle is a distance along u from h: with h = (1, 0, 0), u = (0, 0, 1) and a middle
        // of 2 the trial sits at (1, 0, 2). The first one that succeeds is taken, even if a later
        // one might give a larger factor.
        trial.shift = h + middle * u;
        ++pomarelCalls;
        if (pomarel->Pomarel(&factor, &trial, 0)) {
            trial.scale *= factor;
            // Replaced only on success, so a search that fails at each middle leaves the old
            // placement.
            placement = trial;
            return true;
        }
    }
    return false;
}

void PlacementContext::search(IPomarel* pomarel, const std::atomic<uint8_t>* stop, double startStep,
                              double minimumStep, double stepFactor, bool capGrowth, ParameterSearchCounts* counts)
{
    if (!pomarel || !diamond)
        return;
    ContextSearchTrial trial(*this, pomarel);
    ParameterSearchState state;
    // The state borrows the context's diamond, move list, ranges and directions by pointer, but
    // holds the placement by value, so only the placement has to be copied back afterwards.
    state.diamond = diamond;
    state.placement = placement;
    state.moves = &moveFlags;
    state.ranges = &ranges;
    state.directions = &directions;
    state.variants = variantSource;
    state.checker = gradeChecker.get();
    ParameterSearchSettings settings;
    settings.startStep = startStep;
    settings.minimumStep = minimumStep;
    settings.stepFactor = stepFactor;
    settings.capGrowth = capGrowth;
    ParameterPlacementSearch(state, trial, stop, settings, counts);
    placement = state.placement;
}

bool FindUntriangulatedPart(IInclusion* node, void* flag)
{
    PolyhedronInclusion* body = AsPolyhedronInclusion(node);
    POLYHEDRON* p = nullptr;
    // Nodes without a polyhedron and bodies that are already triangles leave the flag alone.
    if (!body || !body->getPolyhedron(&p) || !p || IsTriangulated(*p))
        return false;
    *static_cast<int*>(flag) = 0;
    return true;
}

bool TriangulateInclusionParts(IInclusion* node, void*)
{
    PolyhedronInclusion* body = AsPolyhedronInclusion(node);
    POLYHEDRON* p = nullptr;
    if (!body || !body->getPolyhedron(&p) || !p || IsTriangulated(*p))
        return false;
    std::unique_ptr<POLYHEDRON> triangles(TriangulatePolyhedron(*p));
    // A body that cannot be triangulated keeps its old polyhedron and is only reported, so a
    // caller may still find untriangulated parts afterwards.
    if (triangles)
        body->setPolyhedron(triangles.get());
    else
        error_printf("Inclusion could not be treangulated. Leave as is.\n");
    return false;
}

bool HasUntriangulatedPart(IInclusion* tree)
{
    // Starts as 1 and is cleared by the visitor at an untriangulated body, so a tree without any
    // bodies answers false.
    int allTriangles = 1;
    VisitInclusions(tree, &FindUntriangulatedPart, &allTriangles);
    return allTriangles == 0;
}
