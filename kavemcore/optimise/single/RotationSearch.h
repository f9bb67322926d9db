#pragma once
// Placements of a faceted model under any rotation, by seven-variable
// vertex searches on the size.
//
// ScaledRotationOracle: the point (t, a, v), t the shift in the main-axis
// frame (e1, e2, e3) and q = (a, v) a scaled rotation: with s = |q| and
// g = a + s, M(q) = a I + [v]x + v v^T / g (s times the turn about v by
// acos(a / s)), or diag(s, -s, -s) when g <= 1e-6 s. A model point p is
// placed at E (M(q) p + t).
//
// QuaternionRotationOracle: the point (t, q), t the world shift and q an
// unnormalised quaternion: R'(q) = |q|^2 times the turn of q / |q|, a
// model point is placed at R'(q) p + t in world coordinates.
//
// Neither checks defect points or zones, and the quaternion oracle checks
// no excluded regions: their drivers refuse problems that hold them.

#include "Geometry/base/VertexSearch.h"
#include "KavemApi.h"
#include "optimise/single/PlacementSolver.h"

#include <vector>

class KAVEM_API ScaledRotationOracle final : public SearchOracle<7> {
public:
    explicit ScaledRotationOracle(const PLACEMENT_SOLVER& solver);

    // The worst rough plane strictly above eps, as the first-order
    // expansion lowered by 5 % of the violation (8 doubles).
    bool findViolatedPlane(const double* point, double* plane);
    // An excluded region overlapped deeper than eps.
    bool findRegion(const double* point, FORBIDDEN_REGION<7>& region);
    double regionFromGroups(const double* point, FORBIDDEN_REGION<7>& region);

    bool violatedPlane(const DEVORU_N<7>& point, HALF_SPACE_ITEM<7>& plane) override;
    bool violatedRegion(const DEVORU_N<7>& point, FORBIDDEN_REGION<7>& region) override;

    // M(q) of (a, b, c, d); true when it is the degenerate half turn.
    static bool matrix(const double* q, double (&M)[3][3]);

    double eps;

private:
    // The row of the plane with frame normal k at model point p.
    void writeRow(const double* x, const DEVORU& k, const double* p, double constant, double* row) const;

    const PLACEMENT_SOLVER& solver_;
    DEVORU e_[3];
    std::vector<PLANE> placed_;  // only with excluded regions
};

class KAVEM_API QuaternionRotationOracle final : public SearchOracle<7> {
public:
    explicit QuaternionRotationOracle(const PLACEMENT_SOLVER& solver);

    // The worst rough plane at eps or above (8 doubles).
    bool findViolatedPlane(const double* point, double* plane);
    bool findRegion(const double*, FORBIDDEN_REGION<7>&) { return false; }

    bool violatedPlane(const DEVORU_N<7>& point, HALF_SPACE_ITEM<7>& plane) override;
    bool violatedRegion(const DEVORU_N<7>&, FORBIDDEN_REGION<7>&) override { return false; }

    // R'(q) of (w, x, y, z).
    static void matrix(const double* q, double (&R)[3][3]);

    double eps;

private:
    const PLACEMENT_SOLVER& solver_;
};

class ScaleSquaredEvaluator final : public VertexEvaluator<7> {
public:
    void evaluate(CONE_VERTEX<7>& vertex) override
    {
        const double* v = vertex.apex.v;
        vertex.value = v[3] * v[3] + v[4] * v[4] + v[5] * v[5] + v[6] * v[6];
    }
};

// True with the seven numbers of the best point written; false with result
// untouched (also for a problem with what the oracle cannot check, which
// prints a line).
KAVEM_API bool placeScaledRotation(const PLACEMENT_SOLVER& solver, double* result);
KAVEM_API bool placeQuaternionRotation(const PLACEMENT_SOLVER& solver, double* result);

// False, with a line naming the driver and what it cannot check, when the
// solver holds defect points, zones or (without regions) excluded regions.
KAVEM_API bool placementChecksAll(const PLACEMENT_SOLVER& solver, const char* driver, bool defects, bool zones,
                                  bool regions);
