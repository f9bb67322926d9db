/*
 * Grows one cut inside a rough by asking an outside tester how much larger the cut can be at each
 * trial placement. A caller binds a model and placement, sets the moves and fits the parameter
 * ranges, then runs the search and takes the result. The search loops are shared code that calls
 * back through two small adapters into the engine, mostly through its virtual operations, so a
 * derived engine can replace those steps. The fitting, the search and each move trial all read
 * mode, so it must be set before them and left alone until the search ends.
 */
#include "appraise/VornSearchEngine.h"

#include "Diamond/UserDiamond/UserDiamond.h"
#include "document/DiamondPrice.h"
#include "crystal/LineCrossings.h"
#include "appraise/VariantSources.h"
#include "appraise/GradeClassFitting.h"

#include <cmath>

namespace {

constexpr int kVornGirdleValleyId = 2;
constexpr int kVornGirdleBezelId = 37;

// The pattern search's trials on the engine's tester.
class VornMoveTrial final : public PlacementTrial {
public:
    VornMoveTrial(VornSearchEngine& engine_, PlacementTester* tester_, DIAMOND_PRICE* model_)
        : engine(engine_), tester(tester_), model(model_)
    {
    }
    bool tryMove(CONFORM* out, const CONFORM& move, const CONFORM& placed) override
    {
        return engine.tryMove(out, tester, move, placed);
    }
    // Measures the diamond under search, which may be a variant, and falls back to the engine's
    // own model when none was passed. With no model at all the answer is 1.0 rather than zero.
    double diameter() override
    {
        DIAMOND_PRICE* d = model ? model : engine.model.get();
        return d ? d->size() : 1.0;
    }
    SPIN referenceRotation() override { return engine.startPlacement.spin; }

private:
    VornSearchEngine& engine;
    PlacementTester* tester;
    DIAMOND_PRICE* model;
};

// The shared search's trials through the engine's replaceable operations.
class VornSearchTrial final : public ParameterSearchTrial {
public:
    VornSearchTrial(VornSearchEngine& engine_, PlacementTester* tester_) : engine(engine_), tester(tester_) {}
    // Remembers the diamond as well as preparing the tester, because patternSearch below gets no
    // diamond argument and passes on the remembered one. The tester and current must change
    // together, or moves would be measured against another diamond.
    void setDiamond(DIAMOND_PRICE* d) override
    {
        current = d;
        engine.prepareTester(d, tester);
    }
    // Hands back the bare factor and leaves the placement unscaled, unlike tryPlacement. It asks
    // the tester directly, so an override of tryPlacement has no effect here.
    bool inscribe(double* factor, const CONFORM& placed) override
    {
        ++engine.testerCalls;
        return tester && tester->largestScale(factor, placed, 0.0);
    }
    bool patternSearch(CONFORM* result, const std::atomic<uint8_t>* stop, MoveFlagList& moves, const CONFORM& start,
                       double step, double minimumStep, bool capGrowth, CONFORM& momentum) override
    {
        return engine.patternSearch(result, tester, stop, moves, start, current, step, minimumStep, capGrowth,
                                    momentum);
    }
    bool placeAndSearch(CONFORM* result, bool* moved, DIAMOND_PRICE* diamond, const std::atomic<uint8_t>* stop,
                        MoveFlagList& moves, const CONFORM& start, double step, double minimumStep, bool capGrowth,
                        CONFORM& momentum) override
    {
        current = diamond;
        // Set before the outcome is known: it is true even when the diamond does not fit, so the
        // return value alone tells success.
        if (moved)
            *moved = true;
        return engine.placeAndSearch(result, tester, stop, moves, start, diamond, step, minimumStep, capGrowth,
                                     momentum);
    }
    // A variant grown at all is compared, moved or not.
    bool variantNeedsMove() const override { return false; }
    void beginPass(double step) override { engine.beginPass(step); }
    void endPass(double step) override { engine.endPass(step); }
    void enterFinalPass() override { engine.enterStationMode(); }

private:
    VornSearchEngine& engine;
    PlacementTester* tester;
    DIAMOND_PRICE* current = nullptr;
};

// A model without an original cutting id counts as an ordinary one.
bool VornIsUserDiamond(DIAMOND_PRICE* model)
{
    const GUID* id = model->originalCuttingGuid();
    return id && *id == UserDiamondCuttingGuid;
}

}  // namespace

VornSearchEngine::VornSearchEngine() = default;

VornSearchEngine::~VornSearchEngine()
{
    model.reset();  // before the checker and the lists
}

void VornSearchEngine::storePlacement(const CONFORM& given)
{
    placement = given;
    const double d = model->size();
    if (d > 1e-12 && d < 1) {
        placement.scale /= d;
        model->scale(1 / d);
    }
    // Copied last so that it holds the adjusted scale. It stays fixed while placement moves on,
    // and tryMove reads its turn and scale as the frame of every move.
    startPlacement = placement;
}

bool VornSearchEngine::bindModel(DIAMOND_PRICE* source, const CONFORM& given)
{
    // Cloned before anything is changed, so a null source or a failed clone leaves the earlier
    // model and placement bound.
    DIAMOND_PRICE* copy = source ? source->cloneSelf() : nullptr;
    if (!copy)
        return false;
    model.reset(copy);
    isUserDiamond = VornIsUserDiamond(model.get());
    storePlacement(given);
    return true;
}

bool VornSearchEngine::bindAndInflate(PlacementTester* tester, const CONFORM& given)
{
    if (!model)
        return false;
    isUserDiamond = VornIsUserDiamond(model.get());
    storePlacement(given);
    // Must follow storePlacement, which may rescale the model: the tester has to receive the
    // vertices at their final size. If the growth then fails, placement stays as stored.
    prepareTester(model.get(), tester);
    const CONFORM from = placement;
    return tryPlacement(&placement, tester, from);
}

void VornSearchEngine::setMoveFlags(int axisMask, double step, double minimumStep)
{
    // Cleared even when no moves are built. An empty list also makes findStartPlacement answer
    // false, so this call has to come before it.
    moveFlags.clear();
    if (step >= minimumStep)
        BuildMoveFlagList(moveFlags, axisMask, true);
}

void VornSearchEngine::fitGradeClass(int mask, bool noAppraisal, int target, double directionFactor,
                                     VariantSource* variants, GradingObject* parameterAppraiser,
                                     GradingObject* intervalAppraiser, double roughMass)
{
    // An early return leaves the ranges, directions and checker of any earlier fit in place.
    if (noAppraisal || !parameterAppraiser || !intervalAppraiser || !model)
        return;
    double valley = 0, bezel = 0;
    // True when the model answers both values and they differ by more than 1e-8; a value it cannot
    // answer gives false.
    girdleFlag = model->getValue(kVornGirdleValleyId, &valley) && model->getValue(kVornGirdleBezelId, &bezel) &&
                 std::fabs(valley - bezel) > 1e-8;
    SearchFitting fit;
    fit.mask = mask;
    fit.target = target;
    fit.stepFactor = directionFactor;
    fit.variants = variants;
    fit.parameterAppraiser = parameterAppraiser;
    fit.intervalAppraiser = intervalAppraiser;
    fit.roughMass = roughMass;
    fit.lowestClass = true;
    fit.rule = mode == 3 ? OffsetRule::FrameThreeWrites : OffsetRule::AcceptedWrites;
    // Needed as an output of the fitting but dropped afterwards; the engine keeps the other four.
    ParameterList names;
    FitSearchIntoGradeClass(model.get(), fit, {ranges, names, directions, variantSource, checker});
}

bool VornSearchEngine::patternSearch(CONFORM* out, PlacementTester* tester, const std::atomic<uint8_t>* stop,
                                     MoveFlagList& moves, const CONFORM& start, DIAMOND_PRICE* given, double step,
                                     double minimumStep, bool capGrowth, CONFORM& momentum)
{
    VornMoveTrial trial(*this, tester, given);
    return PatternSearch(out, trial, stop, moves, start, step, minimumStep, capGrowth, momentum);
}

bool VornSearchEngine::placeAndSearch(CONFORM* out, PlacementTester* tester, const std::atomic<uint8_t>* stop,
                                      MoveFlagList& moves, const CONFORM& start, DIAMOND_PRICE* given, double step,
                                      double minimumStep, bool capGrowth, CONFORM& momentum)
{
    // The tester may still hold another variant, so it is given this diamond before the first
    // trial.
    prepareTester(given, tester);
    CONFORM grown;
    if (!tryPlacement(&grown, tester, start))
        return false;
    *out = grown;
    CONFORM searched;
    // Starts from the grown placement. When no move helps, out keeps that growth and the answer is
    // still true.
    if (patternSearch(&searched, tester, stop, moves, grown, given, step, minimumStep, capGrowth, momentum))
        *out = searched;
    return true;
}

void VornSearchEngine::prepareTester(DIAMOND_PRICE* given, PlacementTester* tester)
{
    if (!tester || !given)
        return;
    // The flag was set from the bound model and is applied to every diamond passed in, variants
    // included.
    if (isUserDiamond)
        tester->setModel(given);
    else
        tester->setPoints(given->vertices, static_cast<uint16_t>(given->vertexCount));
}

bool VornSearchEngine::tryPlacement(CONFORM* out, PlacementTester* tester, const CONFORM& given)
{
    if (!tester)
        return false;
    double k = 0;
    ++testerCalls;
    // The factor may be below 1, in which case the placement shrinks: scale 2 with factor 0.75
    // gives 1.5. On failure out is left untouched.
    if (!tester->largestScale(&k, given, 0.0))
        return false;
    *out = given;
    out->scale *= k;
    return true;
}

bool VornSearchEngine::tryMove(CONFORM* out, PlacementTester* tester, const CONFORM& move, const CONFORM& m)
{
    if (!tester)
        return false;
    const CONFORM& s = startPlacement;
    // Turns the shift back by the start turn, so that m.spin below carries it into the current
    // frame. While the diamond still has its start turn, the move therefore runs along its
    // original direction.
    DEVORU shift = (~s.spin)(move.shift);
    // Removes the start scale that the multiplication by m.scale brings in. With no turns, a start
    // scale of 2 and a shift of 1, the stored shift is 0.5; at scale 4 the diamond moves by 2, but
    // by 4 in mode 3.
    if (mode != 3)
        shift = (1 / s.scale) * shift;
    const SPIN product = m.spin * move.spin;
    SPIN turn;
    turn.setComponents(product.w, product.x, product.y, product.z);
    // Components this small become exact zeros before the tester sees the turn.
    for (double* c : {&turn.w, &turn.x, &turn.y, &turn.z})
        if (std::fabs(*c) < 1e-64)
            *c = 0;
    CONFORM trial(turn, m.shift + m.scale * m.spin(shift), m.scale);
    double k = 0;
    ++testerCalls;
    // The bound serves as the tester's floor and is then tested again strictly, so a tester that
    // answers the floor itself does not pass. A factor of 1.00003 is refused, while 1.00004 takes
    // scale 2 to 2.00008. Each accepted move thus gains more than 0.0033 percent, which keeps
    // rounding noise from counting as progress.
    if (!tester->largestScale(&k, trial, VORN_MOVE_BOUND) || !(k - VORN_MOVE_BOUND > 1e-14))
        return false;
    trial.scale *= k;
    if (out)
        *out = trial;
    return true;
}

void VornSearchEngine::search(PlacementTester* tester, const std::atomic<uint8_t>* stop, double step,
                              double minimumStep, double directionFactor, bool capGrowth, int flags,
                              ParameterSearchCounts* counts)
{
    if (!model)
        return;
    // Stands in for a missing stop flag, so the shared search can read one without a null test. It
    // stays 0.
    static const std::atomic<uint8_t> kVornNoStop{0};
    VornSearchTrial trial(*this, tester);
    ParameterSearchState state;
    state.diamond = model.get();
    state.placement = placement;
    state.moves = &moveFlags;
    state.ranges = &ranges;
    state.directions = &directions;
    state.variants = variantSource;
    state.checker = checker.get();
    state.offsetRule = mode == 3 ? OffsetRule::FrameThreeWrites : OffsetRule::AcceptedWrites;
    ParameterSearchSettings settings;
    settings.startStep = step;
    settings.minimumStep = minimumStep;
    settings.stepFactor = directionFactor;
    settings.capGrowth = capGrowth;
    // Tests bit 1, not the whole word: flags 2 and 3 ask for the final pass, 1 does not.
    settings.finalPass = (flags & 2) != 0;
    ParameterPlacementSearch(state, trial, stop ? stop : &kVornNoStop, settings, counts);
    // The model is shared by pointer, so the placement is what has to be copied back.
    // startPlacement keeps its bound value.
    placement = state.placement;
}

bool VornSearchEngine::findStartPlacement(PlacementTester* tester, bool enabled, IVornBodySource* source)
{
    // The tester is not prepared here, so it must already hold the model from an earlier call.
    if (!enabled || moveFlags.empty() || !source)
        return false;
    const POLYHEDRON* rough = source->rough();
    if (!rough)
        return false;
    const DEVORU h = placement.shift;
    DEVORU u;
    std::vector<double> t;
    if (!CentroidLineCrossings(t, u, *rough, h))
        return false;
    std::vector<POLYHEDRON*> bodies;
    // Body crossings join those of the rough in one list, so a gap may also lie inside a body; the
    // tester decides whether the diamond fits there.
    if (source->bodies(bodies))
        for (POLYHEDRON* body : bodies)
            if (body)
                IntersectLineWithPolyhedron(t, body, h, u);
    // Positions are measured along u from the present shift h. Crossings at -3, 1 and 7 leave gaps
    // of 4 and 6, so the middle 4 is tried before -1.
    for (double middle : GapMiddlesWidestFirst(std::move(t))) {
        CONFORM trial = placement;
        trial.shift = h + middle * u;
        CONFORM grown;
        // The first gap that fits wins, even if a narrower one would allow more growth. Turn and
        // starting scale are those of placement, which is unchanged if none fits.
        if (tryPlacement(&grown, tester, trial)) {
            placement = grown;
            return true;
        }
    }
    return false;
}

bool VornSearchEngine::takeResult(DIAMOND_PRICE** out, CONFORM* placed) const
{
    if (!model || !out)
        return false;
    *out = model->cloneCutting();
    // Written even when the clone failed, so a caller must go by the return value.
    if (placed)
        *placed = placement;
    return *out != nullptr;
}
