/*
 * Runs one placement from preparation to price. A PlacementContext is filled from the rough, the
 * inclusions and the cut, its data is handed to a pomarel, and the context then inscribes the
 * diamond and grows it through that pomarel. A step that fails returns false before result or
 * placement is written. The price is set last, on the diamond taken from the context.
 */
#include "scan/InternalPlacementRun.h"

#include "document/DiamondPrice.h"
#include "document/GradingObject.h"
#include "appraise/ParameterDiscount.h"
#include "scan/InternalPomarel.h"
#include "appraise/VariantSources.h"
#include "document/Figures.h"
#include "glue_vc/Numbers.h"
#include "scan/PlacementContext.h"
#include "scan/PomarelGuards.h"
#include "mainlib/Timers.h"

#include <memory>

namespace {

constexpr double kInternalRunStepFactor = 4.0;

// Lets unique_ptr release the pomarel through its own Free instead of a plain delete.
struct PomarelFree {
    void operator()(IPomarel* p) const { p->Free(); }
};

}  // namespace

// The stored price: the appraiser's base value of the diamond's pricing
// class plus the outside list's, rounded to the nearest integer.
void PricePlacementResult(DIAMOND_PRICE* diamond, GradingObject* appraiser)
{
    int n = 1;
    if (!appraiser->query(n, KIND_GRADE, diamond))
        n = 0;
    diamond->setPriceGroup(RoundNearest(appraiser->qualityValue(n) + ExternalPriceOf(appraiser, n, diamond)));
    diamond->invalidate("Price");
}

bool RunInternalPlacement(DIAMOND_PRICE** result, CONFORM* placement, const InternalPlacementRequest& request)
{
    // The cast is unchecked, so request.rough has to be a figure or null.
    const auto* figure = static_cast<const FIGURE_ENTRY*>(request.rough);
    const POLYHEDRON* roughBody = figure && figure->placed ? figure->placed->polyhedron : nullptr;
    if (!roughBody || !request.cut)
        return false;
    BASIS roughPlacement;
    figure->getBasis(roughPlacement);

    PlacementContext context;
    if (!context.prepareRough(roughBody, roughPlacement, request.inclusions, request.start.shift))
        return false;
    context.collectInclusions(request.inclusions, request.inclusionKind);
    if (!context.assignDiamond(request.cut, request.start))
        return false;
    context.buildMoveFlags(request.axisMask, request.startStep, request.minimumStep);

    GradeVariantSource variants;
    // The variants are opened only when appraisal is wanted and the target is at least 1;
    // otherwise fitGradeClass gets null in their place.
    const bool opened = !request.noAppraisal && request.target >= 1 &&
                        variants.open(request.intervalAppraiser, request.cut, request.target, KIND_SET_VORN);
    context.fitGradeClass(request.parameterMask, request.noAppraisal, request.target, kInternalRunStepFactor,
                          opened ? &variants : nullptr, request.parameterAppraiser, request.intervalAppraiser);

    DIAMOND_PRICE* found = nullptr;
    CONFORM placed;
    bool ok = false;
    {
        // The inner scope frees the pomarel before the variants are released, while the context
        // whose data it was given still exists.
        std::unique_ptr<IPomarel, PomarelFree> pomarel(MakeInternalPomarel());
        STOPWATCH watch;
        watch.start(PomarelChainTimer(POMAREL_TIMER_CLUSTERIZATION), 0);
        pomarel->ClearRestrictions();
        pomarel->SetModel(context.rough);
        if (!context.inclusionPoints.empty())
            pomarel->AddPointInclusion(context.inclusionPoints.data(), static_cast<int>(context.inclusionPoints.size()));
        if (!context.inclusionPieces.empty())
            pomarel->AddInclusion(context.inclusionPieces.data(), static_cast<int>(context.inclusionPieces.size()));
        pomarel->Corvane(context.diamond);
        // Has to follow the model, inclusion and diamond calls, because this is the step that
        // builds the pomarel's working state from them.
        pomarel->ApplyParameters();
        watch.stop();

        if (context.inscribe(pomarel.get(), true)) {
            context.search(pomarel.get(), request.stop, request.startStep, request.minimumStep,
                           kInternalRunStepFactor, request.capGrowth);
            ok = context.takeDiamond(&found, &placed);
        }
        // Added even when the diamond could not be inscribed, so the caller's total covers failed
        // runs too.
        if (request.pomarelCalls)
            *request.pomarelCalls += context.pomarelCalls;
        if (ok && request.parameterAppraiser)
            PricePlacementResult(found, request.parameterAppraiser);
    }
    variants.release();
    if (!ok)
        return false;
    // The caller takes ownership of found; without a result pointer it is deleted here, and only
    // the placement can be handed back.
    if (result)
        *result = found;
    else
        delete found;
    if (placement)
        *placement = placed;
    return true;
}
