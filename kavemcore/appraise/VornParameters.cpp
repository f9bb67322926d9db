/*
 * Supplies the arithmetic for changing a diamond's parameters during the search. An index means
 * the same entry in a ParameterIdList, a ParameterDevoru and a move, so the three must be built in
 * step. A move becomes a vector of steps in fromMove, clampToRanges trims those steps to the
 * class's ranges, and writeToDiamond and readFromDiamond carry values over by the list's ids.
 * BisectParameters runs a write, recalculate, grade and read-back cycle over a grid of points,
 * with ClassLimitCheck as the judge.
 */
#include "appraise/VornParameters.h"

#include "document/DiamondPrice.h"
#include "appraise/AppraiserRegistry.h"
#include "document/GradingObject.h"
#include "appraise/QualityBoundsTable.h"
#include "crystal/VornMoves.h"
#include "mainlib/StationSettings.h"

#include <algorithm>
#include <cmath>

namespace {

double HDelta()
{
    const auto* value = static_cast<const double*>(RegistryValueByName("h-Delta"));
    return value ? *value : 0.05;
}

}  // namespace

// --- ParameterIdList

ParameterIdList::~ParameterIdList()
{
    if (capacity_ != 0) {
        delete[] readIds_;
        delete[] writeIds_;
    }
}

int ParameterIdList::readId(int i) const
{
    return i >= 0 && i < count_ ? readIds_[i] : 0;
}

int ParameterIdList::writeId(int i) const
{
    return i >= 0 && i < count_ ? writeIds_[i] : 0;
}

int ParameterIdList::add(int readId, int writeId)
{
    // Only the whole pair counts as a duplicate: the same read id with another write id gets its
    // own entry.
    for (int i = 0; i < count_; ++i)
        if (readIds_[i] == readId && writeIds_[i] == writeId)
            return -1;
    if (count_ == capacity_) {
        // Capacity runs 0, 1, 3, 7; the + 1 is what lets an empty list grow.
        const int grown = 2 * capacity_ + 1;
        auto* reads = new int32_t[grown];
        auto* writes = new int32_t[grown];
        std::copy(readIds_, readIds_ + count_, reads);
        std::copy(writeIds_, writeIds_ + count_, writes);
        delete[] readIds_;
        delete[] writeIds_;
        readIds_ = reads;
        writeIds_ = writes;
        capacity_ = grown;
    }
    readIds_[count_] = readId;
    writeIds_[count_] = writeId;
    return count_++;
}

// --- Moves

BASIS& ParameterMove::placement(BASIS& out, const BASIS& in, double) const
{
    out = in;
    return out;
}

CompensatedParameterMove::CompensatedParameterMove(int index_, double delta_, const DEVORU& direction_,
                                                   const BASIS& base_)
    : SingleParameterMove(index_, delta_), direction(direction_), base(base_), baseInverse(~base_, 0)
{
}

BASIS& CompensatedParameterMove::placement(BASIS& out, const BASIS& in, double factor) const
{
    const DEVORU t = factor * direction;
    const BASIS m = VornCompose(in, base);
    // t is given in the diamond's own frame, so it is turned and scaled by m before it joins the
    // shift.
    const BASIS n(m.spin, m.shift + m.scale * m.spin(t), m.scale, in.flags | base.flags | 1);
    out = n >> baseInverse;
    return out;
}

double PairMove::delta(int i) const
{
    const ParameterMove* move = i == index ? first.get() : second.get();
    return move ? move->delta(i) : 0.0;
}

// Only first supplies the placement; a placement belonging to second is not applied.
BASIS& PairMove::placement(BASIS& out, const BASIS& in, double factor) const
{
    return first ? first->placement(out, in, factor) : ParameterMove::placement(out, in, factor);
}

// --- Parameter vectors

void ParameterDevoru::fromMove(ParameterDevoru& vector, const ParameterMove& move, double factor)
{
    vector.mask = 0;
    for (int i = 0; i < vector.count; ++i) {
        const double d = move.delta(i);
        vector.values[i] = d * factor;
        // The test is on d, not d * factor: with factor 0 a UnitMove yields zero steps whose bits
        // are set, so clampToRanges still pulls those entries into range.
        if (std::fabs(d) > 1e-8)
            vector.mask |= 1 << (i % 32);
    }
}

void ParameterDevoru::clampToRanges(ParameterDevoru& steps, const ParameterDevoru& current,
                                    const ParameterIdList& list, int classIndex, int sizeIndex,
                                    const QUALITY_BOUNDS_TABLE& ranges, bool forceMargin)
{
    const int n = std::min({steps.count, current.count, list.count()});
    for (int i = 0; i < n; ++i) {
        const int bit = 1 << (i % 32);
        if (!(steps.mask & bit))
            continue;
        const int id = list.readId(i);
        if (!HasBoundParameter(id, ranges))
            continue;
        double lo = 0, hi = 0;
        getBoundInGroupFor(lo, hi, sizeIndex, classIndex, id, ranges);
        // For ids 2 and 37 without forceMargin the margin is 0.01 * 0.05 = 0.0005 when the
        // registry has no h-Delta.
        const double m = forceMargin || (id != 2 && id != 37) ? 1e-6 : 0.01 * HDelta();
        double target;
        if (hi - lo > m) {
            target = current.values[i] + steps.values[i];
            if (target < lo + m)
                target = lo + m;
            else if (target > hi - m)
                target = hi - m;
        } else {
            target = (lo + hi) / 2;
        }
        // The step is rewritten, not the value: with range 40 to 42, current 41.5, step 1 and
        // margin 1e-6, the target 42.5 becomes 41.999999 and the step 0.499999.
        steps.values[i] = target - current.values[i];
        if (std::fabs(steps.values[i]) < 1e-8) {
            steps.values[i] = 0;
            steps.mask &= ~bit;
        }
    }
}

bool ParameterDevoru::writeToDiamond(const ParameterDevoru& vector, DIAMOND_PRICE* diamond,
                                     const ParameterIdList& list, bool force)
{
    // The mask only decides whether to write at all; after that, entries with a clear bit are
    // written too.
    if (!diamond || (vector.mask == 0 && !force))
        return false;
    // setValue stands left of the &&, so a refused entry does not stop the later ones, and values
    // already taken are not rolled back.
    bool taken = true;
    const int n = std::min(vector.count, list.count());
    for (int i = 0; i < n; ++i)
        taken = diamond->setValue(list.writeId(i), &vector.values[i]) != 0 && taken;
    return taken;
}

int ParameterDevoru::readFromDiamond(ParameterDevoru& vector, DIAMOND_PRICE* diamond, const ParameterIdList& list)
{
    if (!diamond)
        return 0;
    const int n = std::min(vector.count, list.count());
    for (int i = 0; i < n; ++i)
        diamond->getValue(list.readId(i), &vector.values[i]);
    // This is the vector's size, not the number of entries read; entries beyond the list keep
    // their old values.
    return vector.count;
}

// --- Class limit and bisection

void ClassLimitCheck::init(int limit_, int classIndex_, int sizeIndex_)
{
    limit = limit_;
    classIndex = classIndex_;
    sizeIndex = sizeIndex_;
    // Both appraisers are fetched once here, so test keeps using them until init runs again.
    optimisationAppraiser = OptimizationAppraiser();
    parameterAppraiser = CurrentParameterAppraiser();
}

bool ClassLimitCheck::test(DIAMOND_PRICE* diamond) const
{
    auto within = [&](GradingObject* appraiser) {
        int grade = 1;
        // With a limit of 0 no grade can pass.
        return appraiser->query(grade, KIND_GRADE_ALL, diamond) != 0 && grade > 0 && grade <= limit;
    };
    if (!optimisationAppraiser || !within(optimisationAppraiser))
        return false;
    if (parameterAppraiser == optimisationAppraiser)
        return true;
    return parameterAppraiser && within(parameterAppraiser);
}

bool BisectParameters(DIAMOND_PRICE* diamond, const ClassLimitCheck& check, ParameterDevoru& low,
                      const ParameterDevoru& span, ParameterDevoru& work, int previousLevel, int level,
                      const ParameterIdList& list)
{
    if (!diamond || level < 0 || level > 30 || previousLevel > level)
        return false;
    const long long c = 1LL << level;
    // From level 1 to level 3, c is 8 and skip is 4: i = 0, 4 and 8 are left out, and 1, 2, 3, 5,
    // 6, 7 are tried. Equal levels leave nothing to try.
    const long long skip = previousLevel >= 0 ? 1LL << (level - previousLevel) : 0;
    for (long long i = 0; i <= c; ++i) {
        if (previousLevel != -1 && skip > 0 && i % skip == 0)
            continue;
        // Each point starts afresh from low, so fractions do not add up from one round to the
        // next.
        low.copyTo(work);
        work.addScaled(span, static_cast<double>(i) / static_cast<double>(c));
        // A point the diamond refuses, or one that is no valid stone, is
        // not graded.
        if (!ParameterDevoru::writeToDiamond(work, diamond, list, true) || !diamond->isCorrect())
            continue;
        // Must come before the check, so that the grade is asked of a diamond recalculated with
        // the new values.
        diamond->recalculate();
        if (check.test(diamond)) {
            ParameterDevoru::readFromDiamond(work, diamond, list);
            work.copyTo(low);
            return true;
        }
    }
    // low is unchanged here, but the diamond still carries the values of the last point written; a
    // caller that needs the earlier ones must write them back.
    return false;
}
