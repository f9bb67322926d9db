/*
 * Searches for a heavier placement of a diamond in a stone by varying its cutting parameters
 * together with its position. The constructor collects the parameters that may change, builds
 * moves from them, brings the diamond into its ranges and checks that it can grow from its start.
 * step() then runs search(), which grows the diamond, tries the moves and keeps improvements while
 * the step shrinks. The methods share the context's current placement and one diamond that is
 * altered in place, so the pomarel context is told of a changed cutting before the next growth.
 */
#include "appraise/VornMethod.h"

#include "document/DiamondPrice.h"
#include "Geometry/polyhedron/PolyhedronDistance.h"
#include "appraise/AppraiserRegistry.h"
#include "document/GradingObject.h"
#include "appraise/QualityBoundsTable.h"
#include "crystal/LineCrossings.h"
#include "crystal/LocalPlacement.h"
#include "appraise/VariantSources.h"
#include "crystal/VornMoves.h"
#include "crystal/VornTrace.h"
#include "glue_vc/Print.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/StationSettings.h"
#include "mainlib/TerminalOutput.h"
#include "optimise/PomarelContext.h"

#include <algorithm>
#include <cmath>

namespace {

// Scales down the steps the moves are built with: a parameter with unit 1.0 gets single moves of
// -0.25 and +0.25, which search() scales again by parameterFactor * searchStep.
constexpr double kDivisor = 4.0;
constexpr double kSeventyDegrees = 1.2217304763960306;
constexpr double kAxisShift = 1.001919;

double Cube(double x)
{
    return x * x * x;
}

// Entries for a list of n values, all 0.
void Allocate(ParameterDevoru& v, int n)
{
    std::vector<double> zeros(static_cast<size_t>(std::max(n, 0)), 0.0);
    ParameterDevoru fresh(n, zeros.data());
    fresh.copyTo(v);
}

}  // namespace

VornSettings DefaultFindDiamondSettings()
{
    VornSettings s{};
    for (VornPassRecord& pass : s.passes)
        pass = VornPassRecord{0.01, 0.0001, 4.0, 0.789, 4.0, 0xFFFF, 63, 3, 0};
    s.passes[0].enabled = 1;
    const int32_t words[10] = {1, 100, 2, 1, 2, 0, 0, 2, 2, 2};
    std::copy(words, words + 10, s.words);
    return s;
}

// The context, the pass record and the forms list are kept as pointers and used again by search(),
// so they must outlive this object. When there is no fit context, or its diamond is not a
// DIAMOND_PRICE, diamond stays null: construction ends after the direction codes and search()
// returns at once.
VornMethod::VornMethod(VornContext* context_, const VornPassRecord* pass_, int sizeIndex_, int classIndex_,
                       bool formFixed, int classLimit_, int32_t* statusOut, int flagsWord, VariantSource* formsList_)
    : context(context_),
      pomarel(static_cast<PomarelContext*>(context_->fitContext)),
      diamond(pomarel ? dynamic_cast<DIAMOND_PRICE*>(pomarel->diamond) : nullptr),
      rangeInfo(diamond ? diamond->appraisalValue() : nullptr),
      pass(pass_),
      searchStep(pass_->initialStep),
      minimumStep(pass_->minimumStep),
      reduction(pass_->reduction),
      momentum(pass_->momentum),
      parameterFactor(pass_->parameterFactor),
      growthOptions(pass_->options & 4 ? 3 : 1),
      classIndex(classIndex_),
      sizeIndex(sizeIndex_),
      classLimit(classLimit_),
      formsList(formsList_)
{
    classCheck.init(classLimit, classIndex, sizeIndex);
    context->momentum = momentum;
    int n = 0;
    for (int j = 0; j < 16; ++j)
        n += (pass->directionMask >> j) & 1;
    // Room for 2n single codes, 2n(n - 1) pair codes and one more entry, n being the number of set
    // mask bits. Mask 63 has n = 6 and gets 12 + 60 + 1 = 73 entries; the inner max keeps the size
    // at 1 when no bit is set.
    directions.reset(new int[static_cast<size_t>(2 * n + 2 * n * std::max(n - 1, 0) + 1)]);
    const int singles = BuildDirectionCodes(directions.get(), pass->directionMask & 0xFFFF);
    BuildPairDirectionCodes(directions.get() + singles, pass->directionMask & 0xFFFF);
    if (!diamond)
        return;
    // The order matters: buildMoves() looks up positions in the lists, projectIntoRanges() sizes
    // its vectors by them, and the pomarel context has to learn of the projected cutting before
    // checkPlacement() grows it.
    buildLists(formFixed);
    buildMoves();
    projectIntoRanges();
    context->directionCodes = directions.get();
    tellDiamondChanged();
    checkPlacement(statusOut, flagsWord);
}

VornMethod::~VornMethod()
{
    // The context only borrows the codes. The comparison leaves the pointer alone if another
    // object has installed its own codes since.
    if (context && context->directionCodes == directions.get())
        context->directionCodes = nullptr;
}

// Answers the first position in list order, not in the order of ids, whose read id is one of those
// given; -1 when there is none. The position indexes the parameter vectors as well as list1.
int VornMethod::indexOf(std::initializer_list<int> ids) const
{
    for (int i = 0; i < list1.count(); ++i)
        for (int id : ids)
            if (list1.readId(i) == id)
                return i;
    return -1;
}

void VornMethod::buildLists(bool formFixed)
{
    GradingObject* appraiser = CurrentParameterAppraiser();
    // With a fixed form, no appraiser or no range information both lists stay empty. No moves are
    // built then, and search() only grows the diamond with its cutting unchanged.
    if (formFixed || !appraiser || !rangeInfo)
        return;
    // The appraiser may replace the table's id separately for reading and for writing, since
    // query() works on the variable itself. A parameter is accepted only if the range information
    // has a bound for its read id and the diamond can supply its value.
    auto accepted = [&](int tableId, int& readId, int& writeId) {
        readId = tableId;
        appraiser->query(readId, KIND_PRIMARY, diamond);
        double value = 0;
        if (!HasBoundParameter(readId, *rangeInfo) || !diamond->getValue(readId, &value))
            return false;
        writeId = tableId;
        appraiser->query(writeId, KIND_SECONDARY, diamond);
        return true;
    };
    for (int i = 0; i < 16; ++i) {
        if (!(pass->parameterMask & (1 << i)))
            continue;
        int readId = 0, writeId = 0;
        if (accepted(VORN_PARAMETER_TABLE[i], readId, writeId) && writeId != 19)
            list1.add(readId, writeId);
    }
    // The second list is opened only when ids 3 and 7 are both in the first. Its two moves go into
    // moves now; buildMoves() later puts them behind the single moves.
    if (indexOf({3}) >= 0 && indexOf({7}) >= 0) {
        int readId = 0, writeId = 0;
        if (accepted(45, readId, writeId) && list2.add(readId, writeId) >= 0) {
            moves.emplace_back(new SecondListMove(0, -1 / kDivisor));
            moves.emplace_back(new SecondListMove(0, 1 / kDivisor));
        }
    }
}

void VornMethod::buildMoves()
{
    const double d = kDivisor;
    std::vector<std::unique_ptr<ParameterMove>> all;
    for (int j = 0; j < list1.count(); ++j) {
        const int id = list1.readId(j);
        // The unit depends on the parameter: after division by 4, ids 3, 4 and 43 move by about
        // 0.305 radians, id 10 by 1.25, ids 18 and 41 by 1, and the rest by 0.25.
        const double u = (id == 3 || id == 4 || id == 43) ? kSeventyDegrees
                         : id == 10                       ? 5.0
                         : (id == 18 || id == 41)         ? 4.0
                                                          : 1.0;
        all.emplace_back(new SingleParameterMove(j, -u / d));
        all.emplace_back(new SingleParameterMove(j, u / d));
    }
    // The second list's moves were made with the list.
    for (auto& m : moves)
        all.push_back(std::move(m));
    moves = std::move(all);

    auto value = [&](int index) {
        double v = 0;
        diamond->getValue(list1.readId(index), &v);
        return v;
    };
    // s and t are the steps for the upper and lower parameter in the combined moves. They stay 0,
    // with an index of -1, when no candidate id is listed; earlier ids take precedence over later
    // ones.
    double s = 0, t = 0;
    int upper = indexOf({3});
    if (upper >= 0) {
        const int i7 = indexOf({7});
        // The angle step is the change that raises the tangent by a, times 100, so steep angles
        // get smaller steps. With x3 at 45 degrees and id 7 at 0.6, a = 0.02 / 0.4 = 0.05 and s =
        // (atan(1.05) - atan(1)) * 100, about 2.44. The 0.99 limit keeps the divisor away from
        // zero.
        double a = 0.02;
        if (i7 >= 0 && value(i7) < 0.99)
            a = 0.02 / (1 - value(i7));
        const double x3 = value(upper);
        s = (std::atan2(a + std::tan(x3), 1.0) - x3) * 100;
    } else if ((upper = indexOf({5, 38})) >= 0) {
        s = 1.0;
    } else if ((upper = indexOf({20})) >= 0) {
        s = kSeventyDegrees;
    }
    int lower = indexOf({4});
    if (lower >= 0) {
        const double x4 = value(lower);
        t = (std::atan2(std::tan(x4) + 0.02, 1.0) - x4) * 100;
    } else if ((lower = indexOf({6, 39})) >= 0) {
        t = 1.0;
    } else if ((lower = indexOf({23})) >= 0) {
        t = kSeventyDegrees;
    }
    upperIndex = upper;
    lowerIndex = lower;
    upperStep = s;
    lowerStep = t;

    const double h = diamond->size();
    const DEVORU down(0, 0, -kAxisShift * h / parameterFactor);
    const DEVORU up(0, 0, kAxisShift * h / parameterFactor);
    const BASIS& base = context->base;
    auto two = [&](int a, int b, double da, double db) { moves.emplace_back(new TwoParameterMove(a, b, da, db)); };
    const int size = indexOf({2, 37});
    if (upper >= 0 && lower >= 0) {
        // Upper and lower change in opposite directions, with the lower step 5 per cent under or
        // over t, so that the search can follow a balance between them that is not exactly s to t.
        // The first two pairs lower the upper parameter and take the down shift, the others the up
        // shift.
        const double pairs[4][2] = {{-s, 0.95 * t}, {-s, 1.05 * t}, {s, -0.95 * t}, {s, -1.05 * t}};
        for (int k = 0; k < 4; ++k)
            moves.emplace_back(new PairMove(upper,
                                            new CompensatedParameterMove(upper, pairs[k][0] / d, k < 2 ? down : up, base),
                                            new SingleParameterMove(lower, pairs[k][1] / d)));
    }
    // A parameter against the size: angles (ids 3 and 4) in four steps.
    auto withSize = [&](int index, double step, bool angle) {
        if (index < 0 || size < 0)
            return;
        if (angle) {
            // The size always moves against the angle. For f = -1.05 the angle changes by -1.05 *
            // step / 4 and the size by +0.25; for f = 0.95 the signs are reversed.
            for (double f : {-1.05, -0.95, 1.05, 0.95})
                two(index, size, f * step / d, (f < 0 ? 1 : -1) / d);
        } else {
            two(index, size, -step / d, 1 / d);
            two(index, size, step / d, -1 / d);
        }
    };
    withSize(upper, s, upper >= 0 && list1.readId(upper) == 3);
    withSize(lower, t, lower >= 0 && list1.readId(lower) == 4);
    for (int id : {56, 57}) {
        const int other = indexOf({id});
        if (lower >= 0 && other >= 0) {
            two(lower, other, t / d, 1 / d);
            two(lower, other, t / d, -1 / d);
        }
    }
    if (const int i41 = indexOf({41}); i41 >= 0 && upper >= 0) {
        // The full steps of -1 and 1 match the single moves of ids 41 and 18, whose unit 4.0 is
        // divided by 4.
        two(i41, upper, -1, s / d);
        two(i41, upper, 1, -s / d);
    }
    if (const int i18 = indexOf({18}); i18 >= 0 && lower >= 0) {
        two(i18, lower, -1, t / d);
        two(i18, lower, 1, -t / d);
    }
    const int i24 = indexOf({24});
    int first24 = indexOf({23});
    if (first24 < 0)
        first24 = indexOf({4});
    if (first24 >= 0 && i24 >= 0) {
        two(first24, i24, t / d, -t / d);
        two(first24, i24, -t / d, t / d);
    }
    if (const int i25 = indexOf({25}); i24 >= 0 && i25 >= 0) {
        two(i24, i25, t / d, -t / d);
        two(i24, i25, -t / d, t / d);
    }
    if (upper >= 0) {
        moves.emplace_back(new CompensatedParameterMove(upper, -s / d, down, base));
        moves.emplace_back(new CompensatedParameterMove(upper, s / d, up, base));
    }
}

// The class test follows isCorrect() and relies on derived values, so callers run recalculate()
// after altering the cutting.
bool VornMethod::passes() const
{
    return diamond->isCorrect() && classCheck.test(diamond);
}

void VornMethod::projectIntoRanges()
{
    const int n = list1.count();
    Allocate(candidate1, n);
    Allocate(step1, n);
    Allocate(current1, n);
    ParameterDevoru::readFromDiamond(current1, diamond, list1);
    std::unique_ptr<DIAMOND_PRICE> saved(diamond->cloneCutting());
    const UnitMove unit;
    // Clamps a step built with factor 0, so the correction comes from the ranges and not from a
    // move. An empty mask means there is nothing to apply, and the diamond is left untouched.
    // current1 is not updated here, which lets the forced second attempt start from the original
    // values.
    auto project = [&](bool force) {
        ParameterDevoru::fromMove(step1, unit, 0);
        if (rangeInfo)
            ParameterDevoru::clampToRanges(step1, current1, list1, classIndex, sizeIndex, *rangeInfo, force);
        if (step1.mask == 0)
            return false;
        current1.copyTo(candidate1);
        candidate1.addScaled(step1, 1.0);
        ParameterDevoru::writeToDiamond(candidate1, diamond, list1, false);
        diamond->recalculate();
        return true;
    };
    if (project(false) && !passes()) {
        saved->copyCutting(diamond);
        diamond->recalculate();
        project(true);
    }
    if (!passes()) {
        ParameterDevoru low, high, span, work;
        Allocate(low, n);
        Allocate(high, n);
        Allocate(work, n);
        // Huge steps in both directions, once clamped, give the distances to the ends of the
        // ranges. For a value of 5 in a range from 2 to 9 they are -3 and +4, so span becomes 7
        // and candidate1 starts at 2.
        for (auto [vector, factor] : {std::pair{&low, -1e6}, std::pair{&high, 1e6}}) {
            ParameterDevoru::fromMove(*vector, unit, factor);
            if (rangeInfo)
                ParameterDevoru::clampToRanges(*vector, current1, list1, classIndex, sizeIndex, *rangeInfo, false);
        }
        high.copyTo(span);
        span.addScaled(low, -1.0);
        current1.copyTo(candidate1);
        candidate1.addScaled(low, 1.0);
        bool found = false;
        // Up to four bisections are tried, ending at the first success; the last two numbers
        // passed are (-1, 1), (1, 2), (2, 3) and (3, 4).
        for (int b = 1; b <= 4 && !found; ++b)
            found = BisectParameters(diamond, classCheck, candidate1, span, work, b == 1 ? -1 : b - 1, b, list1);
        if (found) {
            candidate1.copyTo(current1);
        } else if (!passes()) {
            // Nothing fitted the class: the original cutting comes back with the values of
            // current1, and the message is printed only if that fails the test too. Construction
            // goes on either way.
            saved->copyCutting(diamond);
            ParameterDevoru::writeToDiamond(current1, diamond, list1, true);
            diamond->recalculate();
            if (!passes())
                GetPrintFunction()("Vorn: Diamond is not in group.\n");
        }
    }
    saved.reset();
    const int m = list2.count();
    Allocate(step2, m);
    Allocate(current2, m);
    Allocate(candidate2, m);
    if (m > 0) {
        ParameterDevoru::readFromDiamond(step2, diamond, list2);
        ParameterDevoru::readFromDiamond(current2, diamond, list2);
        ParameterDevoru::readFromDiamond(candidate2, diamond, list2);
    }
}

void VornMethod::tellDiamondChanged()
{
    if (context->trace)
        context->trace->changeDiamond(diamond);
    pomarel->diamondChanged(diamond);
}

void VornMethod::checkPlacement(int32_t* statusOut, int flagsWord)
{
    const BASIS before = context->current;
    if (context->grow())
        return;
    // A caller that passes a status and a zero flags word gets the failure reported at once,
    // without the search along the line below.
    if (statusOut && flagsWord == 0) {
        *statusOut = 1;
        return;
    }
    const BASIS& c = context->current;
    // The diamond's reference point after the current placement. The line searched runs through
    // it, away from the stone's centroid; if the two coincide there is no direction and the search
    // is skipped.
    const DEVORU p = c.scale * c.spin(context->base.shift) + c.shift;
    std::vector<double> ts;
    if (pomarel->model) {
        DEVORU centroid(0, 0, 0);
        PolyhedronCentroid(*pomarel->model, centroid);
        const DEVORU offset = p - centroid;
        if (abs(offset) > 1e-8) {
            const DEVORU u = offset / abs(offset);
            PtrArray crossings;
            CollectLineCrossings(crossings, pomarel->model, p, u, nullptr);
            for (const std::unique_ptr<POLYHEDRON>& inclusion : pomarel->inclusions)
                if (inclusion)
                    CollectLineCrossings(crossings, inclusion.get(), p, u, nullptr);
            for (int i = 0; i < crossings.getCount(); ++i) {
                auto* x = static_cast<DEVORU*>(crossings.get(i));
                // Signed distance from p along u. The crossings are freed here, since only these
                // numbers are needed.
                ts.push_back((*x - p) | u);
                delete x;
            }
            std::sort(ts.begin(), ts.end());
            std::vector<bool> tried(ts.size(), false);
            // Each round takes the widest gap not yet tried and puts the diamond at its middle.
            // Distances -3, -1 and 4 give gaps of 2 and 5, so the first try is at 1.5 and the
            // second at -2. The first placement that grows is kept.
            for (size_t round = 1; round < ts.size(); ++round) {
                size_t widest = 0;
                double width = -1;
                for (size_t g = 0; g + 1 < ts.size(); ++g) {
                    if (!tried[g] && ts[g + 1] - ts[g] > width) {
                        width = ts[g + 1] - ts[g];
                        widest = g;
                    }
                }
                tried[widest] = true;
                BASIS placed = VornCompose(before, context->base);
                placed.shift = p + (0.5 * (ts[widest] + ts[widest + 1])) * u;
                context->setPlaced(placed);
                if (context->grow())
                    return;
            }
        }
    }
    if (statusOut)
        *statusOut = 1;
    else
        GetPrintFunction()("checkIns: NO\n");
    context->current = before;
}

int VornMethod::step()
{
    if (auto* value = static_cast<int32_t*>(RegistryValueByName("Vorn algorithm")); value && *value) {
        message_printf("Program support only release version of 'Vorn algorithm= 0' parameter.\n");
        *value = 0;
    }
    search();
    return 1;
}

void VornMethod::notify()
{
    // The flag is permanent: search() tests it between moves, and growLocally() passes it to tasks
    // started later, so a stop is not lost when no child is running.
    stopFlags |= 1;
    if (child)
        child->notify();
}

double VornMethod::weight() const
{
    // Volume grows with the cube of the scale: scales of 1.1 and 1 turn a mass of 2 into 1.331 * 2
    // = 2.662.
    return Cube(context->current.scale * context->base.scale) * diamond->mass();
}

void VornMethod::growLocally(double minimum, bool cap)
{
    LocalPlacementTask task(context, minimum, reduction, cap);
    // The task lives on the stack, so child must be cleared before returning or notify() would
    // reach a destroyed object.
    child = &task;
    if (stopFlags & 1)
        task.notify();
    task.step();
    child = nullptr;
}

void VornMethod::applyBothLists(bool second, DIAMOND_PRICE* saved)
{
    // Starting from the saved cutting keeps a rejected move from leaking into the next candidate.
    // A second-list move still writes the first list's current values; a first-list move leaves
    // the second list as saved.
    saved->copyCutting(diamond);
    ParameterDevoru::writeToDiamond(second ? current1 : candidate1, diamond, list1, true);
    if (second)
        ParameterDevoru::writeToDiamond(candidate2, diamond, list2, true);
}

void VornMethod::search()
{
    if (!diamond)
        return;
    const bool usable = IsUsablePassRecord(*pass);
    if (!usable)
        error_printf("Vorn: the pass record cannot end (reduction %g, minimum step %g): one growth only.\n",
                     reduction, minimumStep);
    // Read again because the projection may have changed the diamond without updating current1.
    ParameterDevoru::readFromDiamond(current1, diamond, list1);
    ParameterDevoru::readFromDiamond(current2, diamond, list2);
    std::unique_ptr<DIAMOND_PRICE> saved(diamond->cloneCutting());
    auto source = std::make_unique<AppraiserVariantSource>(formsList, CurrentParameterAppraiser(), saved.get(),
                                                           classLimit);
    VariantSource* variants = source->active(classLimit);
    const bool cap = (growthOptions & 2) != 0;
    const bool hasList = list1.count() > 0;
    // Without a forms list the source's kind is 0 here, which matches none of the three moments,
    // so variants are tried only from a forms list. They also need a non-empty first list and no
    // stop.
    auto wants = [&](int kind) { return hasList && !(stopFlags & 1) && variants && variants->kind() == kind; };
    double bestWeight = 0;
    // Runs at least once, even with an unusable pass record. From a step of 0.01 with reduction 4
    // and minimum 0.0001, rounds run at 0.01, 0.0025, 0.000625 and 0.00015625; the next step is
    // below the minimum.
    do {
        context->step = searchStep;
        growLocally(searchStep, cap);
        best = context->current;
        bestWeight = weight();
        if (wants(VARIANTS_AFTER_FIRST_GROWTH))
            tryVariants(best, bestWeight, saved.get(), variants);
        for (;;) {
            for (size_t i = 0; i < moves.size() && !(stopFlags & 1); ++i) {
                ParameterMove& move = *moves[i];
                const bool second = move.usesSecondList() != 0;
                ParameterDevoru& steps = second ? step2 : step1;
                ParameterDevoru& current = second ? current2 : current1;
                ParameterDevoru& candidate = second ? candidate2 : candidate1;
                const ParameterIdList& list = second ? list2 : list1;
                if (steps.count == 0)
                    continue;
                ParameterDevoru::fromMove(steps, move, parameterFactor * searchStep);
                if (rangeInfo)
                    ParameterDevoru::clampToRanges(steps, current, list, classIndex, sizeIndex, *rangeInfo, false);
                if (steps.mask == 0)
                    continue;
                current.copyTo(candidate);
                candidate.addScaled(steps, 1.0);
                applyBothLists(second, saved.get());
                // Stays -1 for a candidate that fails a check or cannot grow, so it loses to any
                // non-negative best weight.
                double w = -1;
                if (diamond->isCorrect()) {
                    diamond->recalculate();
                    if (classCheck.test(diamond)) {
                        context->step = searchStep;
                        // Every trial starts from the best placement, not from where the previous
                        // move ended.
                        move.placement(context->current, best, parameterFactor * searchStep);
                        tellDiamondChanged();
                        if (context->grow()) {
                            growLocally(searchStep, cap);
                            w = weight();
                        }
                    }
                }
                if (w > bestWeight * VORN_IMPROVEMENT) {
                    best = context->current;
                    bestWeight = w;
                    diamond->copyCutting(saved.get());
                    ParameterDevoru::readFromDiamond(current1, diamond, list1);
                    ParameterDevoru::readFromDiamond(current2, diamond, list2);
                    // The successful move goes to the front, the others keeping their order: with
                    // i = 2, A B C D becomes C A B D. Setting i to the largest size_t makes the
                    // loop's ++i wrap to 0, so C is tried again first.
                    std::rotate(moves.begin(), moves.begin() + static_cast<long>(i),
                                moves.begin() + static_cast<long>(i) + 1);
                    if (context->trace)
                        context->trace->applyDiamond(&best, diamond, w);
                    i = static_cast<size_t>(-1);
                }
            }
            if (!(wants(VARIANTS_AFTER_EVERY_ROUND) && tryVariants(best, bestWeight, saved.get(), variants)))
                break;
        }
        if (hasList && !(stopFlags & 1)) {
            // The last move tried may have been rejected, so the best cutting is put back before
            // the next, finer round grows it.
            saved->copyCutting(diamond);
            diamond->recalculate();
            tellDiamondChanged();
        }
        context->current = best;
        searchStep /= reduction;
    } while (usable && searchStep > minimumStep && !(stopFlags & 1));
    if (wants(VARIANTS_AT_THE_END))
        tryVariants(best, bestWeight, saved.get(), variants);
    if (context->trace)
        context->trace->finalResult(&best, diamond, bestWeight);
    // The source goes first, because ending an enumeration passes the saved diamond to the
    // appraiser.
    source.reset();
    saved.reset();
}

bool VornMethod::tryVariants(BASIS& bestPlacement, double& bestWeight, DIAMOND_PRICE* saved, VariantSource* source)
{
    const int n = source ? source->count() : 0;
    std::unique_ptr<DIAMOND_PRICE> kept;
    BASIS keptPlacement;
    // A variant has to beat the best weight by the improvement factor, and each later one has to
    // beat the best variant kept so far.
    double keptWeight = bestWeight * VORN_IMPROVEMENT;
    double size10 = 0;
    const bool has10 = saved->getValue(10, &size10) != 0;
    for (int f = 0; f < n && !(stopFlags & 1); ++f) {
        saved->copyCutting(diamond);
        if (!source->apply(diamond, f))
            continue;
        context->current = bestPlacement;
        // The value of id 10 is carried over from the saved diamond, so a variant cannot change
        // it.
        if (has10)
            diamond->setValue(10, &size10);
        if (!diamond->isCorrect())
            continue;
        diamond->recalculate();
        if (!classCheck.test(diamond))
            continue;
        // The first growth uses a coarse step of 16 times the minimum; variants that fail it are
        // dropped before the costlier local growth.
        context->step = 16 * minimumStep;
        tellDiamondChanged();
        if (!context->grow())
            continue;
        growLocally(minimumStep, false);
        const double w = weight();
        if (w > keptWeight) {
            kept.reset(diamond->cloneCutting());
            keptPlacement = context->current;
            keptWeight = w;
        }
    }
    if (kept) {
        // The winner goes into both the diamond and the saved copy, since later trials start from
        // the saved one. With no winner the diamond returns to the saved cutting, undoing the last
        // variant.
        kept->copyCutting(diamond);
        kept->copyCutting(saved);
        bestPlacement = keptPlacement;
        bestWeight = keptWeight;
    } else {
        saved->copyCutting(diamond);
    }
    diamond->recalculate();
    tellDiamondChanged();
    context->current = bestPlacement;
    return kept != nullptr;
}
