/*
 * Grows a placed diamond in passes of shrinking step, alternating placement moves with changes to
 * the cut itself. Changes are tried on clones, and the caller's diamond takes over a clone's
 * values only after the clone has been re-inscribed and its placed mass compared. The trial object
 * holds whichever diamond it was last given, so it must be handed the right one before its answers
 * mean anything. One momentum runs through all pattern searches, and the direction list is
 * reordered so that successful directions come first.
 */
#include "optimise/ParameterSearch.h"

#include "Geometry/DIAMOND/DiamondPrice.h"
#include "crystal/VariantSources.h"
#include "optimise/GradeClassFitting.h"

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
    // Copying the values alone leaves the derived geometry behind; the rebuild must follow before
    // target's mass or placement is used.
    source->copyCutting(target);
    target->recalculate();
}

// The clamped offsets on the clone (girdle ids kept 0.0005 inside when
// they move); false when a value cannot be read or nothing changed.
bool SearchSetOffsets(DIAMOND_PRICE* clone, const GradeClassRanges& ranges, const std::vector<double>& offsets)
{
    const ParameterIdList& list = *ranges.list;
    const int n = std::min<int>(list.count(), static_cast<int>(offsets.size()));
    std::vector<double> current(static_cast<size_t>(n));
    // The values are read before the first write, so a failed read leaves the clone untouched and
    // each target is computed from the unmodified cut.
    for (int i = 0; i < n; ++i)
        if (!clone->getValue(list.readId(i), &current[static_cast<size_t>(i)]))
            return false;
    bool changed = false;
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<size_t>(i);
        const int id = list.readId(i);
        const double t = std::fabs(offsets[k]) > 1e-8 && (id == 2 || id == 37) ? 0.0005 : 1e-6;
        const double y = ClampIntoRange(current[k] + offsets[k], t, ranges.lower[k], ranges.upper[k]);
        // Clamping can cancel an offset: a value already at its limit and pushed outward hardly
        // moves. When that holds for each entry the caller skips the direction without an
        // inscription.
        if (std::fabs(y - current[k]) >= 1e-8) {
            clone->setValue(list.writeId(i), &y);
            changed = true;
        }
    }
    return changed;
}

}  // namespace

double PlacedMass(const DIAMOND_PRICE& diamond, const CONFORM& placement)
{
    const double s = placement.scale;
    // The scale is linear and mass goes with volume: a scale of 1.1 gives 1.331 times the mass.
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
    // The first variant accepted must beat the current mass by the growth factor; after that the
    // bar is the mass of the best variant so far, without the factor.
    double bestMass = PlacedMass(*current, placed) * PARAMETER_SEARCH_GROWTH;
    bool found = false;
    for (int i = 0; i < n && !SearchStopped(stop); ++i) {
        // Each variant starts again from the current cut, so nothing of the previous one remains
        // on the clone.
        current->copyCutting(work);
        if (!variants.apply(work, i))
            continue;
        // The variant's own ratio is read before the current one overwrites it. A variant whose
        // ratio already equals the carried one within 1e-10 is skipped below, and the negated
        // comparison also skips a difference that is not a number.
        double own = 0, carried = 0;
        if (!work->getValue(kSearchGirdleRatioId, &own) || !current->getValue(kSearchGirdleRatioId, &carried) ||
            !work->setValue(kSearchGirdleRatioId, &carried))
            continue;
        if (!work->isCorrect() || !(std::fabs(carried - own) > 1e-10))
            continue;
        // The rebuild waits until the cheaper tests have passed, and comes before the class check,
        // the inscription and the mass, which need the new geometry.
        work->recalculate();
        if (!SearchPasses(checker, work))
            continue;
        trial.setDiamond(work);
        double factor = 0;
        if (!trial.inscribe(&factor, placed))
            continue;
        CONFORM e = placed;
        // The factor is relative to the scale of placed: 0.9 with a factor of 1.2 becomes 1.08.
        e.scale *= factor;
        CONFORM searched;
        // Starts at 16 times the minimum, which leaves two divisions by 4 before the minimum
        // itself: 0.0016, 0.0004, 0.0001 for a minimum of 0.0001. A search that finds no move
        // drops the variant, even if its inscribed placement was already heavier.
        if (!trial.patternSearch(&searched, stop, moves, e, 16 * minimumStep, minimumStep, false, momentum))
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
    // Without a diamond or a move list the state and the counts stay as they were.
    DIAMOND_PRICE* d = state.diamond;
    if (!d || !state.moves)
        return;
    MoveFlagList& moves = *state.moves;
    // Takes the place of a null direction list, so the reference below is valid and simply empty.
    SearchDirectionList none;
    SearchDirectionList& directions = state.directions ? *state.directions : none;
    const bool canStep = !directions.empty() && state.ranges && state.ranges->list;

    CONFORM r = state.placement;
    double step = settings.startStep;
    // In the first pass the smallest pattern step is the starting step itself; finer steps are
    // left to the later passes.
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
    // This clone carries the direction trials and also serves as the work diamond of the variant
    // trials; the second clone only receives the best variant. Either may be null if cloning
    // fails, hence the tests before each use.
    std::unique_ptr<DIAMOND_PRICE> trialClone = !directions.empty() || state.variants ? makeClone() : nullptr;
    std::unique_ptr<DIAMOND_PRICE> variantClone = state.variants ? makeClone() : nullptr;

    while (!SearchStopped(stop)) {
        ++c.passes;
        // The clone may still hold a rejected change and the trial may still refer to it, so the
        // current values are restored and handed over again. In the first pass nothing is handed
        // over: the caller must already have given the trial the diamond of the state.
        if (!firstPass && trialClone) {
            d->copyCutting(trialClone.get());
            trialClone->recalculate();
            trial.setDiamond(trialClone.get());
        }
        CONFORM moved;
        if (trial.patternSearch(&moved, stop, moves, r, step, patternMin, settings.capGrowth, momentum))
            r = moved;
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

        // With the default settings the first pass steps by 0.01 x 4 = 0.04, the second by 0.01.
        const double length = step * settings.stepFactor;
        // k advances only on a rejected direction. An acceptance starts the list again from the
        // front, and since each one must raise the mass by the growth factor, tiny gains cannot
        // keep the loop going.
        for (size_t k = 0; canStep && trialClone && k < directions.size() && !SearchStopped(stop);) {
            const SearchDirection& direction = *directions[k];
            d->copyCutting(trialClone.get());
            ScaleDirection(offsets, direction, length);
            DIAMOND_PRICE* clone = trialClone.get();
            if (!SearchSetOffsets(clone, *state.ranges, offsets) || !clone->isCorrect()) {
                ++k;
                continue;
            }
            clone->recalculate();
            if (!SearchPasses(state.checker, clone)) {
                ++k;
                continue;
            }
            // The placement is moved along with the parameter change before inscribing, so the
            // trial starts from where the direction expects the changed diamond to lie.
            CONFORM e = direction.movePlacement(BASIS(r, 0), length);
            trial.setDiamond(clone);
            double factor = 0;
            if (!trial.inscribe(&factor, e)) {
                ++k;
                continue;
            }
            e.scale *= factor;
            CONFORM searched;
            // Unlike with the variants, a pattern search without success is no rejection: the
            // inscribed placement is compared as it is.
            if (trial.patternSearch(&searched, stop, moves, e, step, patternMin, settings.capGrowth, momentum))
                e = searched;
            // Written as a negation so that a mass that is not a number is rejected too.
            if (!(PlacedMass(*clone, e) > PARAMETER_SEARCH_GROWTH * PlacedMass(*d, r))) {
                ++k;
                continue;
            }
            ++c.acceptedDirections;
            SearchTakeValues(d, clone);
            r = e;
            // Moves the accepted direction to the front and keeps the order of the rest: A B C D
            // with k = 2 becomes C A B D. It is then the first one tried again.
            if (k > 0)
                std::rotate(directions.begin(), directions.begin() + static_cast<std::ptrdiff_t>(k),
                            directions.begin() + static_cast<std::ptrdiff_t>(k) + 1);
            k = 0;
        }

        // From 0.01 with a minimum of 0.0001 the passes use 0.01, 0.0025, 0.000625 and 0.00015625;
        // the next quarter is below the minimum and ends the search.
        step *= 0.25;
        if (step <= settings.minimumStep)
            break;
        firstPass = false;
        patternMin = step;
    }

    trialClone.reset();
    variantClone.reset();
    // Runs after a stop as well. The size goes into the cut and the scale returns to 1, so the
    // caller must not apply the old scale again.
    if (r.scale != 1.0) {
        d->scale(r.scale);
        r.scale = 1.0;
    }
    state.placement = r;
}
