#pragma once
// The cut model the engine's own optimiser places: a cut whose chosen
// parameters vary between bounds through normalised values in [0, 1].
// The operations keep this order (the optimiser's callers rely on it).

#include "KavemApi.h"

class DIAMOND_PRICE;

class KAVEM_API PARAMETRIC_DIAMOND {
public:
    virtual ~PARAMETRIC_DIAMOND() = default;
    // Values clamped to [0, 1] and mapped into the parameters' ranges are
    // set on the cut, which is rebuilt: 1, or 0 when the rebuild fails.
    virtual int setParameters(const double* values) = 0;
    virtual int setParametersAgain(const double* values) = 0;
    virtual int parameterCount() const = 0;
    // The value and the mass of the diamond at the values and the scale.
    virtual double evaluate(const double* values, double size) = 0;
    virtual double evaluateMass(const double* values, double size) = 0;

    // The normalised values now set, for the count parameters: 1, or 0
    // when the diamond does not answer them.
    virtual int getParameters(double* values) const
    {
        (void)values;
        return 0;
    }

    // The cut the parameters are set on, or null.
    DIAMOND_PRICE* parametricCut() const { return parametricCut_; }

protected:
    DIAMOND_PRICE* parametricCut_ = nullptr;
};
