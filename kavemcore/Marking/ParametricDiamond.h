#pragma once
// A cut model as the placement optimisers see it: its optimised cutting
// parameters mapped to values between 0 and 1, answering a price (or, for
// the mass variant, a mass) for a set of such values and a size.

#include "KavemApi.h"
#include "optimise/ParametricModel.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class DIAMOND_PRICE;

class KAVEM_API ParametricDiamond : public PARAMETRIC_DIAMOND {
public:
    // Works on two clones of model (the model stays the caller's and must
    // outlive the object). Of ids, the first one the model knows is
    // optimised, over the range [its value, its value] until a parameter
    // appraiser gives a wider one; size is the rough's size, option the
    // grade bound.
    ParametricDiamond(DIAMOND_PRICE* model, const int* ids, int idCount, double size, int option);
    ParametricDiamond(const ParametricDiamond&) = delete;
    ParametricDiamond& operator=(const ParametricDiamond&) = delete;
    ~ParametricDiamond() override;

    // Values clamped to 0 .. 1 and mapped into the ranges are set on the
    // model, which is recalculated: 1, or 0 when the model refuses one
    // (the model unchanged then). 1 with no parameters.
    int setParameters(const double* values) override;
    int setParametersAgain(const double* values) override { return setParameters(values); }
    int parameterCount() const override { return count; }
    // The values now set on the model, mapped back to 0 .. 1 (0 for a
    // range of no width).
    int getParameters(double* values) const override;
    // The value of the diamond at the values and the given size. Values
    // are rounded to multiples of 1 / levels and the unit-size mass of
    // each rounding is cached. Without a pricing context yet, the value
    // is the mass.
    double evaluate(const double* values, double size) override;
    // evaluate, then the mass of that evaluation.
    double evaluateMass(const double* values, double size) override;

    DIAMOND_PRICE* model;            // not owned
    DIAMOND_PRICE* setting = nullptr;     // owned copy the values are tried on
    DIAMOND_PRICE* evaluation = nullptr;  // owned copy the cache is filled from
    int32_t count = 0;
    std::vector<double> minimum, maximum, current;
    std::vector<int32_t> rangeId, setId;
    double fixedValue = 0.0;  // unit-size mass used when count is 0
    int32_t levels = 32;
    double size = 0.0;
    int32_t option = 0;

protected:
    // The unit-size mass at the values (rounded, cached).
    double unitMass(const double* values);
    double lastMass_ = 0.0;

private:
    std::unordered_map<uint64_t, double> cache_;
};

// evaluate answers the mass instead of the price.
class KAVEM_API ParametricDiamondMass final : public ParametricDiamond {
public:
    using ParametricDiamond::ParametricDiamond;
    double evaluate(const double* values, double size) override;
};

// New objects over model, or null when memory runs out.
KAVEM_API ParametricDiamond* MakeParametricDiamond(DIAMOND_PRICE* model, const int* ids, int idCount, double size,
                                                   int option);
KAVEM_API ParametricDiamond* MakeParametricDiamondMass(DIAMOND_PRICE* model, const int* ids, int idCount,
                                                       double size, int option);
