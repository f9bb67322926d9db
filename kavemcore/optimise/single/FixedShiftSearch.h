#pragma once
// Placement of a faceted cut model (points, optionally side planes) at a
// given shift t0: only the rotation-scale pair (a, b) about the main axis
// is searched (TurnOnlyOracle, D = 2), or with the shift free to slide
// across the main axis by (u, v) (TurnAndSlideOracle, D = 4). A model
// point p in the frame (e1, e2, e3) is placed at
//   X(p) = t + p1 (a e1 + b e2) + p2 (a e2 - b e1) + p3 s e3,
// s = sqrt(a^2 + b^2), t = t0 (+ u e1 + v e2). The oracles report the
// rough plane the placed model crosses worst, or the forbidden region of
// an excluded region of the rough, a swallowed defect point or an
// overlapped zone (both oracles check zones).

#include "KavemApi.h"
#include "optimise/search/CellSearch.h"
#include "optimise/single/AxisTurnSearch.h"
#include "optimise/single/PlacementSolver.h"

#include <memory>

class ZonePlaneList;

template <int D>
class KAVEM_API FixedShiftOracle {
    static_assert(D == 2 || D == 4, "turn only (a, b) or turn and slide (a, b, u, v)");

public:
    FixedShiftOracle(const PLACEMENT_SOLVER& solver, const DEVORU& t0);
    FixedShiftOracle(const FixedShiftOracle&) = delete;
    FixedShiftOracle& operator=(const FixedShiftOracle&) = delete;
    ~FixedShiftOracle();

    // The worst rough plane over the placed points as D coefficients and a
    // constant (its value at point is the violation); false below eps.
    bool findViolatedPlane(const double* point, double* plane);
    // The deepest of the excluded regions, defect points and zones (a zone
    // of depth equal to the others wins), swapped into region; false when
    // none is deeper than eps.
    bool findRegion(const double* point, FORBIDDEN_REGION<D>& region);
    double regionFromGroups(const double* point, FORBIDDEN_REGION<D>& region);
    double regionFromPoints(const double* point, FORBIDDEN_REGION<D>& region);
    double regionFromZones(const double* point, FORBIDDEN_REGION<D>& region);

    double eps;
    int cutEveryPlane;
    double threshold;

private:
    DEVORU shiftOf(const double* x) const;
    DEVORU place(const double* x, const double* p) const;
    void toModel(const double* x, const DEVORU& world, double* p) const;
    void placeSidePlanes(const double* x);
    // The row of n.X(p) + d at model point p: D coefficients, constant.
    void gradientRow(const double* x, const PLANE& plane, const double* p, double* row) const;
    void appendRows(const double* x, const double* p, PLANE* const* planes, FORBIDDEN_REGION<D>& region) const;

    const PLACEMENT_SOLVER& solver_;
    const ZonePlaneList* zones_;
    DEVORU t0_, e1_, e2_, u_;
    double h_;
    std::unique_ptr<PLANE[]> placedPlanes_;
    POINT_OCTANTS octants_;
};

extern template class FixedShiftOracle<2>;
extern template class FixedShiftOracle<4>;

using TurnOnlyOracle = FixedShiftOracle<2>;
using TurnAndSlideOracle = FixedShiftOracle<4>;

// The cell searches for the largest a^2 + b^2 (cell capacity 100, at most
// 1000 steps). True with a and b written (and, sliding, the shift moved by
// u e1 + v e2); false with the caller's shift, a and b untouched.
KAVEM_API bool placeTurnOnly(const PLACEMENT_SOLVER& solver, DEVORU& shift, double& a, double& b);
KAVEM_API bool placeTurnAndSlide(const PLACEMENT_SOLVER& solver, DEVORU& shift, double& a, double& b);
