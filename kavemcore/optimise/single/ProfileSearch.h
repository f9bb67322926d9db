#pragma once
// Placement of a round cut model whose profile moves with one free
// parameter, for the best value: the five variables (x, y, z, s, p) with
// p = s lambda, lambda in [0, 1] the parameter's position. Profile point i
// is (R0_i + lambda R1_i, Z0_i + lambda Z1_i) (the solver's shape tables 0
// and 1), so every circle support value is linear in the point.

#include "Geometry/base/VertexSearch.h"
#include "KavemApi.h"
#include "optimise/CutPlanOptimizer.h"
#include "optimise/single/PlacementSolver.h"

#include <vector>

class ZonePlaneList;

class KAVEM_API ProfileOracle final : public SearchOracle<5> {
public:
    explicit ProfileOracle(const PLACEMENT_SOLVER& solver);
    ProfileOracle(const ProfileOracle&) = delete;
    ProfileOracle& operator=(const ProfileOracle&) = delete;

    // The worst rough plane over the current profile's circles: true when
    // it exceeds eps, with its plane (x, y, z, s, p coefficients, constant).
    bool findViolatedPlane(const double* point, double* plane);
    // Zones, excluded regions and defect points in turn, each replacing the
    // region when deeper; only the excluded regions, by the profile points,
    // without edges. A size of 0 or less gives no region.
    bool findRegion(const double* point, FORBIDDEN_REGION<5>& region);
    void regionFromZones(const double* point, FORBIDDEN_REGION<5>& region);
    void regionFromGroups(const double* point, FORBIDDEN_REGION<5>& region);
    void regionFromGroupsPointsOnly(const double* point, FORBIDDEN_REGION<5>& region);
    double regionFromPoints(const double* point, FORBIDDEN_REGION<5>& region);

    bool violatedPlane(const DEVORU_D<5>& point, HALF_SPACE_ITEM<5>& plane) override;
    bool violatedRegion(const DEVORU_D<5>& point, FORBIDDEN_REGION<5>& region) override;

    double eps;
    double lastDepth = 0;

private:
    void setProfile(double lambda);
    double support(const PLANE& plane, int i, const double* x) const;
    // The fraction along edge j of the half-plane point and the placed
    // point's base and slope parts B and S.
    void edgePoint(int j, double rho, double zeta, const DEVORU& v, DEVORU& B, DEVORU& S) const;
    void halfPlane(const double* x, const DEVORU& world, double& rho, double& zeta, DEVORU& v) const;

    const PLACEMENT_SOLVER& solver_;
    const ZonePlaneList* zones_;
    double h_;
    DEVORU u_;
    int edgeCount_ = 0;
    std::vector<double> r_, z_;      // the current profile
    std::vector<double> lines_;      // (a, b, c) per edge of length above 0
    std::vector<int> lineEdges_;     // the edge of each line
    std::vector<double> revolved_;   // world normal, -c, slope: five doubles each
};

// The value of a profile point (size s, p = s lambda): the callback at
// lambda = p / s held to [0, 1], 0 when not a number (the size without a
// callback); 0 for s of 0 or less or not a number.
KAVEM_API double profilePointValue(PLACEMENT_VALUE value, PARAMETRIC_DIAMOND* diamond, double s, double p);

class KAVEM_API ProfilePriceEvaluator final : public VertexEvaluator<5> {
public:
    explicit ProfilePriceEvaluator(const PLACEMENT_SOLVER& solver)
        : value_(solver.valueCallback), diamond_(solver.diamond)
    {
    }
    // The callback at lambda = p / s clamped to [0, 1] and the size; 0 for
    // a size of 0 or less.
    void evaluate(CONE_VERTEX<5>& vertex) override;

private:
    PLACEMENT_VALUE value_;
    PARAMETRIC_DIAMOND* diamond_;
};

// The lists of one profile vertex search kept in a scan context of kind 4.
class KAVEM_API ProfileSearchCache final : public SCAN_STATE {
public:
    // The start simplex of size h cut to 0 <= p <= s.
    ProfileSearchCache(double h, VertexEvaluator<5>& evaluator);
    ProfileSearchCache() = default;
    SCAN_STATE* clone() const override;

    VERTEX_LIST<5> vertices;
    FORBIDDEN_REGION<5> planes;
    REGION_LIST regions;
};

enum : int { PROFILE_CACHE_KIND = 4 };

// Positive (the vertices left) with (s, 0), the shift and t = p / s
// written; 0 with out untouched. The cached driver continues the context's
// lists (kind 4, replacing another).
KAVEM_API int placeProfile(const PLACEMENT_SOLVER& solver, PLACEMENT& out);
KAVEM_API bool placeProfileCached(const PLACEMENT_SOLVER& solver, SCAN_CONTEXT& context, PLACEMENT& out);
