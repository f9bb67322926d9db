#pragma once
// Placement of a faceted cut model (points, optionally side planes) by a
// turn about the main axis, a scale and a shift: the five variables
// (a, b, x, y, z), size s = sqrt(a^2 + b^2). A model point p in the frame
// (e1, e2, u) is placed at
//   X(p) = t + p1 (a e1 + b e2) + p2 (a e2 - b e1) + p3 s u.
// AxisTurnOracle reports the rough plane the placed model crosses worst,
// or the forbidden region of a defect point, an excluded region of the
// rough or a zone it overlaps; the full and the quick drivers run over it.

#include "Geometry/base/VertexSearch.h"
#include "KavemApi.h"
#include "optimise/single/PlacementSolver.h"

#include <memory>

class ZonePlaneList;

// The model points by octant: list k holds every point whose coordinate c
// is above -1e-5 when bit c of k is clear, below 1e-5 when it is set.
class KAVEM_API POINT_OCTANTS {
public:
    explicit POINT_OCTANTS(const PLACEMENT_SOLVER& solver);
    // The largest value, from 0 and strictly replaced, of a rough plane at
    // the points placed by the turned axes (a e1 + b e2, a e2 - b e1, s u)
    // at shift t, each plane over the list of its turned normal's octant.
    // False when none is above 0.
    bool worst(const PLACEMENT_SOLVER& solver, const DEVORU& turned1, const DEVORU& turned2, const DEVORU& turned3,
               const DEVORU& t, double& value, const PLANE*& plane, int& point) const;

private:
    std::unique_ptr<int[]> lists_[8];
    int counts_[8]{};
};

class KAVEM_API AxisTurnOracle final : public SearchOracle<5> {
public:
    explicit AxisTurnOracle(const PLACEMENT_SOLVER& solver);
    AxisTurnOracle(const AxisTurnOracle&) = delete;
    AxisTurnOracle& operator=(const AxisTurnOracle&) = delete;
    ~AxisTurnOracle();

    // The worst violated rough plane at point as 5 coefficients and a
    // constant (its value at point is the violation); false below eps or
    // when the size is not a number.
    bool findViolatedPlane(const double* point, double* plane);
    // The deepest of the three region checks, swapped into region; false
    // when none is deeper than eps.
    bool findRegion(const double* point, FORBIDDEN_REGION<5>& region);
    double regionFromGroups(const double* point, FORBIDDEN_REGION<5>& region);
    double regionFromPoints(const double* point, FORBIDDEN_REGION<5>& region);
    double regionFromZones(const double* point, FORBIDDEN_REGION<5>& region);

    bool violatedPlane(const DEVORU_D<5>& point, HALF_SPACE_ITEM<5>& plane) override;
    bool violatedRegion(const DEVORU_D<5>& point, FORBIDDEN_REGION<5>& region) override;

    double eps;  // the tolerance of the checks; the coarse pass raises it

private:
    void placePoint(const double* x, double p1, double p2, double p3, DEVORU& out) const;
    void toModel(const double* x, const DEVORU& world, double* p) const;
    // Appends the plane of n.X(p) + d at the model point p for each plane.
    void appendPlaneCuts(const double* x, const double* p, PLANE* const* planes, FORBIDDEN_REGION<5>& region) const;
    // Appends the planes where the world point lies inside every model side.
    void appendInsideCuts(const double* x, const DEVORU& world, FORBIDDEN_REGION<5>& region) const;

    const PLACEMENT_SOLVER& solver_;
    const ZonePlaneList* zones_;
    double h_;
    DEVORU e1_, e2_, u_;
    std::unique_ptr<PLANE[]> placedPlanes_;
    POINT_OCTANTS octants_;
    DEVORU corners_[8]{};
};

class AxisTurnEvaluator final : public VertexEvaluator<5> {
public:
    void evaluate(CONE_VERTEX<5>& vertex) override
    {
        vertex.value = vertex.apex.v[0] * vertex.apex.v[0] + vertex.apex.v[1] * vertex.apex.v[1];
    }
};

// The full vertex search: 1 with (a, b, shift) written to out, else 0
// with out untouched. Bit 1 of the "Corvane options" setting runs a coarse
// pass at tolerance 0.1 first.
KAVEM_API int placeAxisTurn(const PLACEMENT_SOLVER& solver, PLACEMENT& out);
