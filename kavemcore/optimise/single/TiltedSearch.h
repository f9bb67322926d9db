#pragma once
// Placements whose model axis may tilt away from the main axis, by six-
// variable vertex searches on the size.
//
// A round model (profile points (r_i, z_i), profile lines (m1, m3, r)) is
// placed by (t, w), t the shift and w the axis vector in world
// coordinates, size s = |w|: for a world plane (n, d) with C = n.w the
// largest value over the circle of profile point i is
//   n.t + d + z_i C + r_i sqrt(s^2 - C^2).
// A faceted model (points and side planes) is placed by (t, v) in the
// main-axis frame E = (e1, e2, u): X = E (t + M(v) p), M(v) s times the
// turn of the frame's third axis onto v / s about their common
// perpendicular (the half turn about the first axis when v points against
// it). Its planes are tangent planes lowered by a margin sampled over a
// fixed table of unit axis vectors.

#include "Geometry/base/VertexSearch.h"
#include "KavemApi.h"
#include "optimise/single/PlacementSolver.h"

#include <vector>

class ZonePlaneList;

class KAVEM_API TiltedRevolutionOracle final : public SearchOracle<6> {
public:
    explicit TiltedRevolutionOracle(const PLACEMENT_SOLVER& solver);

    // The tilt plane beyond the limit, else the worst circle support of the
    // rough planes as its tangent plane (6 coefficients, a constant).
    bool findViolatedPlane(const double* point, double* plane);
    // The deeper of the excluded regions and the zones (ties to the
    // regions); false when it is not deeper than eps.
    bool findRegion(const double* point, FORBIDDEN_REGION<6>& region);
    double regionFromGroups(const double* point, FORBIDDEN_REGION<6>& region);
    double regionFromZones(const double* point, FORBIDDEN_REGION<6>& region);

    bool violatedPlane(const DEVORU6& point, HALF_SPACE_ITEM<6>& plane) override;
    bool violatedRegion(const DEVORU6& point, FORBIDDEN_REGION<6>& region) override;

    double eps;
    bool tiltLimited = false;
    double cosLimit = -1, sinLimit = 0;

private:
    // The planes of a region through the point B carried with the model.
    void appendCarried(const double* x, const DEVORU& B, PLANE* const* planes, const DEVORU& moved,
                       FORBIDDEN_REGION<6>& region) const;

    const PLACEMENT_SOLVER& solver_;
    const ZonePlaneList* zones_;
    double h_;
    DEVORU u_;
};

class TiltScaleEvaluator final : public VertexEvaluator<6> {
public:
    void evaluate(CONE_VERTEX<6>& vertex) override
    {
        const double* v = vertex.apex.v;
        vertex.value = v[3] * v[3] + v[4] * v[4] + v[5] * v[5];
    }
};

// Positive (the vertices left) with (t, w) written; 0 with result untouched.
KAVEM_API int placeTiltedRevolution(const PLACEMENT_SOLVER& solver, double* result);

// The largest ball (cx, cy, cz, rho) inside the convex region (a null-
// terminated plane list, inside where every value is 0 or more) whose
// centre lies inside the round model of the solver placed at (x, y, z)
// with axis along axis and size s.
KAVEM_API void findInscribedBall(const double* model, const DEVORU& axis, PLANE* const* region,
                                 const PLACEMENT_SOLVER& solver, double eps, double* ball);

// The 100 sampled unit axis vectors (Halton points of bases 2 and 3 on the
// upper half sphere) and their turns M(g); filled once at load.
struct SphereSample {
    DEVORU g;
    double R[3][3];
};
KAVEM_API const SphereSample* SphereSampleTable();
enum : int { SPHERE_SAMPLE_COUNT = 100 };

// M(v) as above: the regular form when vz + |v| >= 1e-6 |v|.
KAVEM_API void TiltedModelMatrix(const double* v, double (&M)[3][3]);

class KAVEM_API TiltedModelOracle final : public SearchOracle<6> {
public:
    explicit TiltedModelOracle(const PLACEMENT_SOLVER& solver);

    bool findViolatedPlane(const double* point, double* plane);
    // The deeper of the excluded regions and the swallowed defect points.
    bool findRegion(const double* point, FORBIDDEN_REGION<6>& region);
    double regionFromGroups(const double* point, FORBIDDEN_REGION<6>& region);
    double regionFromPoints(const double* point, FORBIDDEN_REGION<6>& region);

    bool violatedPlane(const DEVORU6& point, HALF_SPACE_ITEM<6>& plane) override;
    bool violatedRegion(const DEVORU6& point, FORBIDDEN_REGION<6>& region) override;

    // The most by which the tangent plane with v coefficients cv of the
    // frame normal k at model point p underestimates k.(R_k p) over the
    // table (0 at least).
    static double sampleError(const DEVORU& k, const double* p, const double* cv);

    double eps;

private:
    void store(const double* x);
    // The coefficients for v of k.M(v).p at the stored v.
    void gradient(const DEVORU& k, const double* p, double* out) const;
    // The plane of frame normal k and world offset d at model point p,
    // lowered by min(sample error s, 0.05 value) (value: its own when
    // lowerBy is negative).
    void writePlane(const DEVORU& k, double d, const double* p, double lowerBy, const double* x, double* plane) const;

    const PLACEMENT_SOLVER& solver_;
    DEVORU e_[3];
    double v_[3]{}, s_ = 0, l_ = 0, M_[3][3]{}, EM_[3][3]{};
    bool degenerate_ = false;
    DEVORU T_{0, 0, 0};
    std::vector<PLANE> placed_;
};

// True with (t, v) written; false with result untouched.
KAVEM_API bool placeTiltedModel(const PLACEMENT_SOLVER& solver, double* result);
