/*
 * Searches for the heaviest placed diamond by alternating moves of the placement with changes of
 * the cut. The fitting prepares ranges, directions, variants and checker; the search works on the
 * caller's diamond and placement, tries each change of the cut on a clone and copies it back when
 * the placed mass grows enough. The trial object answers inscription and pattern search for the
 * diamond last handed to it, so it has to be given the right one before it is asked. The step
 * shrinks by a factor of 4 per pass, and one momentum value is passed through the whole search.
 */
#include "appraise/ParameterSearch.h"

#include "document/DiamondPrice.h"
#include "appraise/VariantSources.h"
#include "appraise/GradeClassFitting.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int kSearchGirdleRatioId = 10;  // carried from the current diamond onto every variant

bool SearchStopped(const std::atomic<uint8_t>* stop)
{
    return stop && stop->load() != 0;
}

bool SearchPasses(const GradeChecker* checker, DIAMOND_PRICE* diamond)
{
    return !checker || checker->passes(diamond);
}

// source's values into target, geometry rebuilt.
void SearchTakeValues(DIAMOND_PRICE* target, DIAMOND_PRICE* source)
{
    // copyCutting writes from the object it is called on into its argument, and the target needs
    // recalculate afterwards for its geometry to match.
    source->copyCutting(target);
    target->recalculate();
}

}  // namespace

bool ParameterSearchTrial::placeAndSearch(CONFORM* result, bool* moved, DIAMOND_PRICE* diamond,
                                          const std::atomic<uint8_t>* stop, MoveFlagList& moves, const CONFORM& start,
                                          double step, double minimumStep, bool capGrowth, CONFORM& momentum)
{
    setDiamond(diamond);
    double factor = 0;
    if (!inscribe(&factor, start))
        return false;
    CONFORM e = start;
    // The factor is relative to the start scale: 1.2 grown by 1.1 gives 1.32. If the pattern
    // search finds no move, this grown placement is still the result.
    e.scale *= factor;
    CONFORM searched;
    const bool any = patternSearch(&searched, stop, moves, e, step, minimumStep, capGrowth, momentum);
    *result = any ? searched : e;
    if (moved)
        *moved = any;
    return true;
}

bool VariantMover::apply(DIAMOND_PRICE* work, DIAMOND_PRICE* current, VariantSource& source, int i) const
{
    current->copyCutting(work);
    if (!source.apply(work, i))
        return false;
    if (ids.empty())
        return true;
    // The variant's own values are kept before they are overwritten. With an own value of 0.02 and
    // a carried 0.03 the last loop sees a change of 0.01 and accepts; if the variant already had
    // 0.03, acceptUnchanged decides.
    std::vector<double> own(ids.size());
    for (size_t k = 0; k < ids.size(); ++k)
        if (!work->getValue(ids[k], &own[k]))
            return false;
    for (int id : ids) {
        double carried = 0;
        if (!current->getValue(id, &carried) || !work->setValue(id, &carried))
            return false;
    }
    if (!work->isCorrect())
        return false;
    for (size_t k = 0; k < ids.size(); ++k) {
        double now = 0;
        if (!work->getValue(ids[k], &now))
            return false;
        if (std::fabs(now - own[k]) > 1e-10)
            return true;
    }
    return acceptUnchanged != 0;
}

void FitSearchIntoGradeClass(DIAMOND_PRICE* diamond, const SearchFitting& fit, SearchFitted out)
{
    if (fit.noAppraisal || !fit.parameterAppraiser || !fit.intervalAppraiser || !diamond)
        return;
    GradeClassRanges found;
    const bool haveList = fit.mask != 0 &&
                          LookUpGradeClassRanges(found, diamond, fit.mask, fit.intervalAppraiser, fit.target,
                                                 fit.roughMass, false, fit.lowestClass) &&
                          found.list->count() > 0;
    int target = fit.target;
    if (haveList) {
        // The lookup may settle on another class than the one asked for, and the checker has to
        // test against that one.
        target = found.target;
        out.ranges = std::move(found);
        out.names = ParameterList();
        out.directions.clear();
        for (int i = 0; i < out.ranges.list->count(); ++i)
            out.names.add(out.ranges.list->readId(i), nullptr);
        BuildSearchDirections(out.directions, out.names, out.ranges.base.data(), diamond->size(), fit.stepFactor,
                              BASIS());
    }
    if (fit.variants && fit.variants->count() >= 1)
        out.variants = fit.variants;
    // Variants need a checker even when no ranges were found; it then tests for the class asked
    // for.
    if (haveList || out.variants)
        out.checker = std::make_unique<GradeChecker>(target, fit.parameterAppraiser, fit.intervalAppraiser);
    if (haveList)
        FitIntoGradeClass(diamond, out.ranges, *out.checker, fit.rule);
}

double PlacedMass(const DIAMOND_PRICE& diamond, const CONFORM& placement)
{
    // Mass goes with the cube of the scale: mass 2 at scale 1.1 counts as 1.331 x 2 = 2.662.
    const double s = placement.scale;
    return s * s * s * diamond.mass();
}

void ScaleDirection(std::vector<double>& offsets, const SearchDirection& direction, double length)
{
    for (size_t i = 0; i < offsets.size(); ++i)
        offsets[i] = length * direction.component(static_cast<int>(i));
}

bool TryGradeVariants(DIAMOND_PRICE* best, CONFORM* bestPlacement, ParameterSearchTrial& trial,
                      const std::atomic<uint8_t>* stop, VariantSource& variants, MoveFlagList& moves,
                      const CONFORM& placed, DIAMOND_PRICE* work, DIAMOND_PRICE* current,
                      const GradeChecker* checker, double minimumStep, CONFORM& momentum)
{
    const int n = variants.count();
    if (n <= 0 || !work || !current)
        return false;
    // The growth factor is a hurdle for the first success; after that a variant has to beat the
    // best mass so far, and a later, heavier one replaces an earlier one in best.
    double bestMass = PlacedMass(*current, placed) * PARAMETER_SEARCH_GROWTH;
    bool found = false;
    VariantMover mover;
    mover.ids = {kSearchGirdleRatioId};
    for (int i = 0; i < n && !SearchStopped(stop); ++i) {
        if (!mover.apply(work, current, variants, i))
            continue;
        work->recalculate();
        if (!SearchPasses(checker, work))
            continue;
        CONFORM searched;
        bool moved = false;
        // A short search from 16 times the minimum step down to it, so 0.0016 to 0.0001 with the
        // default settings. It starts from the same current placement for every variant.
        if (!trial.placeAndSearch(&searched, &moved, work, stop, moves, placed, 16 * minimumStep, minimumStep, false,
                                  momentum) ||
            (!moved && trial.variantNeedsMove()))
            continue;
        const double v = PlacedMass(*work, searched);
        if (v > bestMass) {
            found = true;
            bestMass = v;
            work->copyCutting(best);
            *bestPlacement = searched;
        }
    }
    return found;
}

void ParameterPlacementSearch(ParameterSearchState& state, ParameterSearchTrial& trial,
                              const std::atomic<uint8_t>* stop, const ParameterSearchSettings& settings,
                              ParameterSearchCounts* counts)
{
    ParameterSearchCounts local;
    ParameterSearchCounts& c = counts ? *counts : local;
    DIAMOND_PRICE* d = state.diamond;
    if (!d || !state.moves)
        return;
    MoveFlagList& moves = *state.moves;
    SearchDirectionList none;
    SearchDirectionList& directions = state.directions ? *state.directions : none;
    const bool canStep = !directions.empty() && state.ranges && state.ranges->list;

    CONFORM r = state.placement;
    double step = settings.startStep;
    // With a start step not below the minimum, the pattern search has equal start and minimum
    // steps in each pass. For 0.01 and 0.0001 the passes run at 0.01, 0.0025, 0.000625 and
    // 0.00015625; the next quarter falls below the minimum and ends the loop.
    double patternMin = std::max(settings.startStep, settings.minimumStep);
    CONFORM momentum;
    bool firstPass = true;
    std::vector<double> offsets(canStep ? static_cast<size_t>(state.ranges->list->count()) : 0, 0.0);

    auto makeClone = [&]() {
        std::unique_ptr<DIAMOND_PRICE> clone(d->cloneCutting());
        if (clone)
            ++c.clones;
        return clone;
    };
    std::unique_ptr<DIAMOND_PRICE> trialClone = !directions.empty() || state.variants ? makeClone() : nullptr;
    std::unique_ptr<DIAMOND_PRICE> variantClone = state.variants ? makeClone() : nullptr;

    while (!SearchStopped(stop)) {
        ++c.passes;
        // The trial may still hold the last rejected candidate, so it gets a fresh copy of the
        // diamond. The first pass skips this: the caller must have handed over the diamond before.
        if (!firstPass && trialClone) {
            d->copyCutting(trialClone.get());
            trialClone->recalculate();
            trial.setDiamond(trialClone.get());
        }
        trial.beginPass(step);
        CONFORM moved;
        if (trial.patternSearch(&moved, stop, moves, r, step, patternMin, settings.capGrowth, momentum))
            r = moved;
        trial.endPass(step);
        if (!SearchStopped(stop) && state.variants && trialClone && variantClone && state.variants->count() > 0 &&
            state.variants->kind() == VARIANTS_AFTER_FIRST_GROWTH) {
            ++c.variantRuns;
            CONFORM chosen;
            if (TryGradeVariants(variantClone.get(), &chosen, trial, stop, *state.variants, moves, r,
                                 trialClone.get(), d, state.checker, settings.minimumStep, momentum)) {
                ++c.acceptedVariants;
                SearchTakeValues(d, variantClone.get());
                r = chosen;
            }
        }

        const double length = step * settings.stepFactor;
        // k moves on after a failure and returns to 0 after a success, so the loop ends when a
        // whole round brings no growth or a stop is set.
        for (size_t k = 0; canStep && trialClone && k < directions.size() && !SearchStopped(stop);) {
            const SearchDirection& direction = *directions[k];
            d->copyCutting(trialClone.get());
            ScaleDirection(offsets, direction, length);
            DIAMOND_PRICE* clone = trialClone.get();
            if (!ApplyParameterOffsets(clone, offsets.data(), state.ranges->lower.data(), state.ranges->upper.data(),
                                       *state.ranges->list, state.offsetRule) ||
                !clone->isCorrect()) {
                ++k;
                continue;
            }
            clone->recalculate();
            if (!SearchPasses(state.checker, clone)) {
                ++k;
                continue;
            }
            CONFORM e;
            if (!trial.placeAndSearch(&e, nullptr, clone, stop, moves, direction.movePlacement(BASIS(r, 0), length),
                                      step, patternMin, settings.capGrowth, momentum)) {
                ++k;
                continue;
            }
            // The negated form also refuses a mass that is not a number.
            if (!(PlacedMass(*clone, e) > PARAMETER_SEARCH_GROWTH * PlacedMass(*d, r))) {
                ++k;
                continue;
            }
            ++c.acceptedDirections;
            SearchTakeValues(d, clone);
            r = e;
            // The direction that worked goes to the front and the others keep their order: with k
            // = 2, A B C D becomes C A B D.
            if (k > 0)
                std::rotate(directions.begin(), directions.begin() + static_cast<std::ptrdiff_t>(k),
                            directions.begin() + static_cast<std::ptrdiff_t>(k) + 1);
            k = 0;
        }

        step *= 0.25;
        if (step <= settings.minimumStep)
            break;
        firstPass = false;
        patternMin = step;
    }

    if (settings.finalPass && !SearchStopped(stop) && settings.startStep >= settings.minimumStep) {
        ++c.finalPasses;
        trial.enterFinalPass();
        if (trialClone) {
            d->copyCutting(trialClone.get());
            trialClone->recalculate();
            trial.setDiamond(trialClone.get());
        }
        CONFORM last;
        if (trial.patternSearch(&last, stop, moves, r, settings.minimumStep, settings.minimumStep,
                                settings.capGrowth, momentum))
            r = last;
    }
    // The trial was given these clones, so it needs a diamond again before further use.
    trialClone.reset();
    variantClone.reset();
    // The scale moves into the diamond and is then reset to 1; keeping both would count the growth
    // twice in PlacedMass.
    if (r.scale != 1.0) {
        d->scale(r.scale);
        r.scale = 1.0;
    }
    state.placement = r;
}
