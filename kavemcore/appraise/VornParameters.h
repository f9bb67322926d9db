#pragma once
// The parameter side of the vorn search: the list of cut parameters that
// take part (read and write ids), the moves in parameter space (with the
// placement that goes with them), the bisection into a class's ranges and
// the class limit check.

#include "KavemApi.h"
#include "crystal/ParameterDevoru.h"
#include "devoru/Devoru.h"

#include <cstdint>
#include <memory>

class DIAMOND_PRICE;
class GradingObject;

class KAVEM_API ParameterIdList {
public:
    ParameterIdList() = default;
    ParameterIdList(const ParameterIdList&) = delete;
    ParameterIdList& operator=(const ParameterIdList&) = delete;
    virtual ~ParameterIdList();

    virtual int count() const { return count_; }
    // 0 outside 0 .. count - 1.
    virtual int readId(int i) const;
    virtual int writeId(int i) const;
    // Appends the pair and answers its index; -1 when the same pair is
    // present. A full list grows to 2 capacity + 1 entries.
    virtual int add(int readId, int writeId);

private:
    int32_t count_ = 0;
    int32_t capacity_ = 0;
    int32_t* readIds_ = nullptr;
    int32_t* writeIds_ = nullptr;
};

// A step direction in parameter space.
class KAVEM_API ParameterMove {
public:
    ParameterMove() = default;
    ParameterMove(const ParameterMove&) = delete;
    ParameterMove& operator=(const ParameterMove&) = delete;
    // The change of list entry index (0 when untouched).
    virtual double delta(int index) const = 0;
    // The placement that goes with the move; in copied by default.
    virtual BASIS& placement(BASIS& out, const BASIS& in, double factor) const;
    // Non-zero when the move acts on the vorn method's second list.
    virtual int32_t usesSecondList() const { return 0; }
    virtual ~ParameterMove() = default;
};

class KAVEM_API SingleParameterMove : public ParameterMove {
public:
    SingleParameterMove(int index_, double delta_) : index(index_), step(delta_) {}
    double delta(int i) const override { return i == index ? step : 0.0; }
    int32_t index;
    double step;
};

class KAVEM_API SecondListMove : public SingleParameterMove {
public:
    using SingleParameterMove::SingleParameterMove;
    int32_t usesSecondList() const override { return 1; }
};

class KAVEM_API TwoParameterMove : public ParameterMove {
public:
    TwoParameterMove(int i1, int i2, double d1, double d2) : index1(i1), index2(i2), delta1(d1), delta2(d2) {}
    double delta(int i) const override { return i == index1 ? delta1 : i == index2 ? delta2 : 0.0; }
    int32_t index1, index2;
    double delta1, delta2;
};

// 1.0 for every entry: with factor 0 it projects current values into
// their ranges.
class KAVEM_API UnitMove : public ParameterMove {
public:
    UnitMove() = default;
    double delta(int) const override { return 1.0; }
};

// A parameter step that shifts the diamond along its own axis by factor
// times direction while the parameter changes; base is the search's base
// placement.
class KAVEM_API CompensatedParameterMove : public SingleParameterMove {
public:
    CompensatedParameterMove(int index, double delta, const DEVORU& direction, const BASIS& base);
    BASIS& placement(BASIS& out, const BASIS& in, double factor) const override;
    DEVORU direction;
    BASIS base;
    BASIS baseInverse;
};

// first's delta for entry index, second's for the others; owns both.
class KAVEM_API PairMove : public ParameterMove {
public:
    PairMove(int index_, ParameterMove* first_, ParameterMove* second_) : index(index_), first(first_), second(second_) {}
    double delta(int i) const override;
    BASIS& placement(BASIS& out, const BASIS& in, double factor) const override;
    int32_t index;
    std::unique_ptr<ParameterMove> first;
    std::unique_ptr<ParameterMove> second;
};

// Whether a diamond's parameter class, as the optimisation appraiser (and
// the current parameter appraiser when another object) grades it with
// query 34, lies in 1 .. limit. Without an optimisation appraiser, or
// without a current one that differs from it, the check fails.
class KAVEM_API ClassLimitCheck {
public:
    void init(int limit, int classIndex, int sizeIndex);
    bool test(DIAMOND_PRICE* diamond) const;

    GradingObject* optimisationAppraiser = nullptr;
    GradingObject* parameterAppraiser = nullptr;
    int32_t limit = 0;
    int32_t classIndex = 0;
    int32_t sizeIndex = 0;
};

// Tries work = low + (i / 2^level) span for i = 0 .. 2^level, leaving out
// the points an earlier level (previousLevel, -1 for none) tried: the first
// that gives a valid diamond passing the check is read back into low, true.
// False when none does.
KAVEM_API bool BisectParameters(DIAMOND_PRICE* diamond, const ClassLimitCheck& check, ParameterDevoru& low,
                                const ParameterDevoru& span, ParameterDevoru& work, int previousLevel, int level,
                                const ParameterIdList& list);
