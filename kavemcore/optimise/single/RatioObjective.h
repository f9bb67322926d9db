#pragma once
// The objective of the one-parameter profile searches over (x, y, z, s, w)
// with w = s t: the callback's value at t = w / s, t held to [0, 1] (0
// for a w / s below 0 or not a number). A vertex with s not above 0 is
// worth 0 and the callback is not asked. Neither the callback nor its
// context is owned.

#include "KavemApi.h"
#include "optimise/search/CellSearch.h"
#include "optimise/single/PlacementSolver.h"

class KAVEM_API RATIO_OBJECTIVE final : public PointEvaluator<5> {
public:
    RATIO_OBJECTIVE(PLACEMENT_VALUE callback, PARAMETRIC_DIAMOND* context) : callback_(callback), context_(context) {}
    double value(const double* vertex) override;

private:
    PLACEMENT_VALUE callback_;
    PARAMETRIC_DIAMOND* context_;
};
