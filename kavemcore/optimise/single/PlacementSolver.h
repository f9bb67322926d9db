#pragma once
// The records of one single-diamond placement problem: the result of every
// driver and the working record the entry fills and the drivers read.
//
// A placement maps a model point (x, y, z), z along the model's axis, to
// shift + (a x - b y) e1 + (b x + a y) e2 + s z e3 with s = sqrt(a^2 + b^2):
// a turn by atan2(b, a) about the main axis and a uniform scale s. Round
// models are placed with b = 0 and a = s.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "optimise/single/CutSections.h"
#include "optimise/single/SideRecords.h"

class PARAMETRIC_DIAMOND;

struct PLACEMENT {
    double a = 0.0;
    double b = 0.0;
    DEVORU shift{0, 0, 0};
    double t = 0.0;  // the free parameter in [0, 1] of a one-parameter model
};

// The value of the diamond at the normalised parameters and the scale.
typedef double (*PLACEMENT_VALUE)(const double* t, double s, PARAMETRIC_DIAMOND* diamond);

class KAVEM_API PLACEMENT_SOLVER {
public:
    PLACEMENT_SOLVER() = default;
    PLACEMENT_SOLVER(const PLACEMENT_SOLVER&) = delete;
    PLACEMENT_SOLVER& operator=(const PLACEMENT_SOLVER&) = delete;
    ~PLACEMENT_SOLVER();

    // Constraint planes and excluded regions from the first sideCount
    // entries of the rough's side array and the null-terminated
    // environment planes (or null). The six box sides follow the array's
    // roughCount rough sides (sideCount when it is negative), whether or
    // not sideCount takes them in.
    void setPlanes(int sideCount, SIDE_ENTRY* sides, PLANE** environment, int roughCount = -1);
    // The point model and its side planes (or none).
    void setPoints(int sectionCount, const CUT_SECTION* sections, const CUT_PLANE_LIST* planeList);
    // A round model's profile from ring sections, with its edge lines.
    void setProfile(int sectionCount, const CUT_SECTION* sections);
    // A family of round profiles: shape 0 absolute, the others as
    // differences to it.
    void setProfiles(int shapeCount, int sectionCount, CUT_SECTION* const* sectionArrays);

    int32_t excludedCount = 0;
    int32_t planeCount = 0;
    PLANE** planes = nullptr;
    SIDE_ENTRY* excluded = nullptr;
    double* xs = nullptr;
    double* ys = nullptr;
    double* zs = nullptr;
    double** shapeXs = nullptr;
    double** shapeYs = nullptr;
    int32_t pointCount = 0;
    int32_t modelPlaneCount = 0;
    int32_t shapeCount = 0;
    int32_t form = 0;
    PLANE* modelPlanes = nullptr;
    int32_t symmetry = 1;
    int32_t budget = 0;
    int32_t searchKind = 0;
    int32_t tiltLimited = 0;
    int32_t scanSteps = 1;
    double leastSize = 0.0;
    double startSize = 0.0;
    double tolerance = 0.0;
    double tiltLimit = 3.14159265358979323846;
    DEVORU frame[3] = {DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(0, 0, 1)};
    PLACEMENT_VALUE valueCallback = nullptr;
    PARAMETRIC_DIAMOND* diamond = nullptr;
    void* zones = nullptr;
    int32_t defectCount = 0;
    DEVORU* defects = nullptr;
    int32_t extraCount = 0;
    PLANE* extraSides = nullptr;

private:
    void freeShapes();
    void profileArrays(int count);
};

// The excluded region of the solver that the placed model (count side
// planes, inside where every value is 0 or less) reaches into deepest,
// each depth search started at (h, h, h, h) with tolerance 1e-5 and pruned
// by the best so far: the depth (0 when none reaches in), with the region
// and its deepest point written (chosen stays null when none does).
KAVEM_API double DeepestExcludedOverlap(const PLACEMENT_SOLVER& solver, int count, const PLANE* planes,
                                        PLANE* const*& chosen, DEVORU& point);
