#pragma once
// Placement of a round cut model (a body of revolution about the main
// axis) by its shift and size: the four variables (x, y, z, s). The model
// is given in its half-plane by profile points (radius r_i, height z_i)
// and profile lines (m1, m3, r), inside where m1 rho + m3 zeta + r <= 0.
// For a world plane with unit normal n, c = n.u and sigma = sqrt(1 - c^2),
// the plane's largest value over the placed circle of point i is
// n.t + d + s (sigma r_i + c z_i).

#include "Geometry/base/VertexSearch.h"
#include "KavemApi.h"
#include "optimise/CutPlanOptimizer.h"
#include "optimise/single/PlacementSolver.h"

#include <cmath>
#include <vector>

class ZonePlaneList;

// The circle support pair of a plane with unit normal: c = n.u and sigma =
// sqrt(1 - c^2), 0 when that is not positive.
inline void roundPlaneCircle(const DEVORU& normal, const DEVORU& u, double& sigma, double& c)
{
    c = normal | u;
    const double q = 1 - c * c;
    sigma = q > 0 ? std::sqrt(q) : 0.0;
}

class KAVEM_API RevolutionOracle final : public SearchOracle<4> {
public:
    explicit RevolutionOracle(const PLACEMENT_SOLVER& solver);
    RevolutionOracle(const RevolutionOracle&) = delete;
    RevolutionOracle& operator=(const RevolutionOracle&) = delete;

    // The largest circle support value over the rough planes and profile
    // points (the last indices win ties): false below eps, else its plane
    // (x, y, z, s coefficients and a constant).
    bool findViolatedPlane(const double* point, double* plane);
    // The deepest of the defect point, zone and excluded region checks
    // (ties to the earlier); false when it is not deeper than eps. A size
    // of 0 or less gives no region.
    bool findRegion(const double* point, FORBIDDEN_REGION<4>& region);
    double regionFromPoints(const double* point, FORBIDDEN_REGION<4>& region);
    double regionFromZones(const double* point, FORBIDDEN_REGION<4>& region);
    double regionFromGroups(const double* point, FORBIDDEN_REGION<4>& region);

    bool violatedPlane(const DEVORU_D<4>& point, HALF_SPACE_ITEM<4>& plane) override;
    bool violatedRegion(const DEVORU_D<4>& point, FORBIDDEN_REGION<4>& region) override;

    // The revolved face planes (world normal and -r, four doubles each):
    // line 0 unturned, then every other line turned by k pi / 8, k = 15 .. 0.
    const std::vector<double>& revolvedPlanes() const { return revolved_; }

    double eps;

private:
    void appendRevolved(const DEVORU& p, FORBIDDEN_REGION<4>& region) const;
    double circleSupport(const PLANE& plane, int i, double s, const DEVORU& t) const;

    const PLACEMENT_SOLVER& solver_;
    const ZonePlaneList* zones_;
    double h_;
    DEVORU u_;
    std::vector<double> lines_;     // (m1, m3, r) per model side plane
    std::vector<double> revolved_;  // only with defect points or zones
    std::vector<double> circles_;   // (sigma, c) per rough plane
};

// The one check of the quick round drivers over the solver's extra sides:
// the worst circle support value at or above the tolerance, as a plane.
class KAVEM_API ExtraSideCheck {
public:
    explicit ExtraSideCheck(const PLACEMENT_SOLVER& solver);
    bool check(const double* point, double* plane) const;

private:
    const PLACEMENT_SOLVER& solver_;
    std::vector<double> circles_;
};

// The vertex list of the round full search kept in a scan context of kind 1.
class KAVEM_API RevolutionSearchCache final : public SCAN_STATE {
public:
    // The start vertex (h, h, h, h) with the negative unit edges.
    explicit RevolutionSearchCache(double h);
    SCAN_STATE* clone() const override;

    VERTEX_LIST<4> vertices;
};

enum : int { REVOLUTION_CACHE_KIND = 1 };

// The linear search for the largest size: positive (true) with (s, 0) as
// (a, b) and the shift written; 0 (false) with out untouched. The cached
// driver continues the context's vertex list (kind 1, replacing another).
KAVEM_API int placeRevolution(const PLACEMENT_SOLVER& solver, PLACEMENT& out);
KAVEM_API bool placeRevolutionCached(const PLACEMENT_SOLVER& solver, SCAN_CONTEXT& context, PLACEMENT& out);
