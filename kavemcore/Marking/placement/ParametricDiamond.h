#pragma once
// A cut model as the placement optimisers see it: its optimised cutting
// parameter mapped to values between 0 and 1 over the range the
// appraisers allow for the target mass, answering a price (or, for the
// mass variant, a mass) for a set of such values and a scale. The range is
// narrowed by FitParameterRange, whose answers are kept in a small cache
// shared by all optimiser threads.

#include "KavemApi.h"
#include "optimise/ParametricModel.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class DIAMOND_COPY;
class DIAMOND_PRICE;
class GradingObject;

class KAVEM_API ParametricCutEvaluator : public PARAMETRIC_DIAMOND {
public:
    // Works on copies of model (the model stays the caller's and must
    // outlive the object). Of ids, the first one the model knows and the
    // current parameter appraiser's range table holds is optimised over
    // the table's range for the target mass and the grade limit, narrowed
    // by FitParameterRange; without a table row the range is the model's
    // value alone.
    ParametricCutEvaluator(DIAMOND_PRICE* model, const int* ids, int idCount, double size, int option);
    ParametricCutEvaluator(const ParametricCutEvaluator&) = delete;
    ParametricCutEvaluator& operator=(const ParametricCutEvaluator&) = delete;
    ~ParametricCutEvaluator() override;

    // Values clamped to 0 .. 1 (not a number: 0) and mapped into the
    // ranges are set on the model, which is recalculated: 1, or 0 when the
    // model refuses one (the model unchanged then). 1 with no parameters.
    int setParameters(const double* values) override;
    int setParametersAgain(const double* values) override { return setParameters(values); }
    int parameterCount() const override { return count; }
    // The values now set on the model, mapped back to 0 .. 1 (0 for a
    // range of no width).
    int getParameters(double* values) const override;
    // The price of the model at the values, scaled by size: the unit mass
    // of the values' grid cell (measured once per cell) times size³ set
    // on the evaluator copy, whose price is answered.
    double evaluate(const double* values, double size) override;
    // evaluate, then the mass of that evaluation.
    double evaluateMass(const double* values, double size) override;

    // The cache key of the values: Σ floor(grid·t_i)·grid^i over the
    // clamped values (t = 1 falls into cell grid).
    uint64_t cellKey(const double* values) const;
    size_t cachedCells() const { return cache_.size(); }

    DIAMOND_PRICE* model;                       // not owned
    std::unique_ptr<DIAMOND_PRICE> setting;     // the copy the values are tried on
    std::unique_ptr<DIAMOND_PRICE> evaluation;  // the copy the cache is filled from
    std::unique_ptr<DIAMOND_COPY> evaluator;    // answers mass and price
    int32_t count = 0;
    std::vector<double> minimum, maximum, current;
    std::vector<int32_t> rangeId, setId;
    double fixedValue = 0.0;  // unit mass used when count is 0
    int32_t levels = 32;
    double size = 0.0;
    int32_t option = 0;

protected:
    // The unit mass at the values (cell-snapped, cached).
    double unitMass(const double* values);
    double lastMass_ = 0.0;

private:
    std::unordered_map<uint64_t, double> cache_;
};

// evaluate answers the mass instead of the price.
class KAVEM_API ParametricCutMassEvaluator final : public ParametricCutEvaluator {
public:
    using ParametricCutEvaluator::ParametricCutEvaluator;
    double evaluate(const double* values, double size) override;
};

// New objects over model, or null when memory runs out.
KAVEM_API ParametricCutEvaluator* MakeParametricDiamond(DIAMOND_PRICE* model, const int* ids, int idCount, double size,
                                                        int option);
KAVEM_API ParametricCutEvaluator* MakeParametricDiamondMass(DIAMOND_PRICE* model, const int* ids, int idCount,
                                                            double size, int option);

// A range wider than 0.00001 moves inward by 1e-6 at each end; for the
// range id 7 the ends are exchanged.
KAVEM_API void NarrowParameterRange(double& minimum, double& maximum, int rangeId);

// The values of a cut model by parameter id, rising.
using CUT_PARAMETERS = std::vector<std::pair<int, double>>;
// The ids 0 .. 5095 the model answers.
KAVEM_API CUT_PARAMETERS ReadCutParameters(DIAMOND_PRICE& model);
// False for different counts or a value differing by more than 1e-6 at an
// id both hold; a difference only among the ids 4096 .. 5095 is reported.
KAVEM_API bool SameCutParameters(const CUT_PARAMETERS& p, const CUT_PARAMETERS& q);

// The part of [lower, upper] of parameter id on which the model, scaled
// to the target mass, keeps a grade class of 1 .. limit with both
// appraisers (a2 skipped when null or a1): 1 with the part in lower and
// upper, 0 when there is none. Answers are cached by appraisers, id,
// limit, target (within 1e-6) and the model's parameters; the model is
// changed by the search.
KAVEM_API int FitParameterRange(double& lower, double& upper, DIAMOND_PRICE* model, int id, double target, int limit,
                                GradingObject* a1, GradingObject* a2);
// Deletes every cached answer.
KAVEM_API void ClearFitCache();
KAVEM_API int FitCacheSize();
