/*
 * Runs a placement solver on a cut model and a rough and turns the six or seven numbers it finds
 * into a BASIS. Each placement fills a fresh solver from the problem, hands it the model as a ring
 * profile or as points, calls one driver and writes out only after that driver has succeeded.
 * Answers of the tilted and the scaled-rotation point drivers are relative to the frame, so the
 * frame's turn is composed onto them; ring and quaternion answers are in world coordinates
 * already. Running out of memory is answered with false like any other failure.
 */
#include "optimise/single/WorkbenchPlacements.h"

#include "document/DiamondPrice.h"
#include "mainlib/StationSettings.h"
#include "optimise/ParametricModel.h"
#include "optimise/single/PlacementSolver.h"
#include "optimise/single/RotationSearch.h"
#include "optimise/single/TiltedSearch.h"

#include <cmath>
#include <new>
#include <numbers>

namespace {

bool WorkbenchFill(PLACEMENT_SOLVER& solver, const WORKBENCH_PROBLEM& problem, int budget)
{
    // These are tested before the first assignment, so a refused problem leaves the solver as it
    // was.
    if (!problem.flags || !problem.frame || !problem.sides || problem.sideCount < 0)
        return false;
    solver.budget = budget;
    solver.searchKind = problem.flags->searchKind;
    solver.leastSize = problem.leastSize;
    solver.startSize = problem.flags->startSize;
    solver.tolerance = problem.flags->tolerance;
    for (int k = 0; k < 3; ++k)
        solver.frame[k] = problem.frame[k];
    solver.zones = problem.zones;
    // A null array or a count of zero or less ends as count 0 with a null pointer, so the two
    // fields always agree. The solver borrows the caller's array, which has to stay alive while
    // the driver runs.
    solver.defectCount = problem.defects && problem.defectCount > 0 ? problem.defectCount : 0;
    solver.defects = solver.defectCount > 0 ? const_cast<DEVORU*>(problem.defects) : nullptr;
    // With option bit 0 set, the six box sides behind the rough's entries count too: 40 rough
    // sides then give 46, and the array must really hold that many.
    const int count = problem.sideCount + ((CorvaneOptions() & 1) ? 6 : 0);
    solver.setPlanes(count, problem.sides, problem.environment, problem.sideCount);
    return true;
}

bool WorkbenchPoints(PLACEMENT_SOLVER& solver, const CUT_SECTION* sections, int count, const CUT_PLANE_LIST* planes)
{
    // The first section's kind decides for the whole array, so a ring model never reaches the
    // drivers that work on points.
    if (!sections || count <= 0 || sections[0].kind == CUT_SECTION_RING)
        return false;
    solver.setPoints(count, sections, planes);
    return solver.pointCount > 0;
}

// The frame's turn (its axes as the images of the coordinate axes) after
// the found placement.
BASIS WorkbenchInFrame(const DEVORU* frame, const BASIS& found)
{
    SPIN axes;
    axes.setAxes(frame[0], frame[1], frame[2]);
    // The frame is a pure turn without shift and at scale 1. Since it acts after the found
    // placement, it turns the found shift as well as the model.
    BASIS placed = BASIS(axes, DEVORU(0, 0, 0), 1.0, 0) >> found;
    placed.flags = 0;
    return placed;
}

}  // namespace

SPIN TiltTurn(const DEVORU& direction)
{
    const double length = std::sqrt(direction | direction);
    SPIN turn;
    turn.setIdentity();
    // The negated test also catches a NaN length, which ends with the identity just as a zero
    // vector does.
    if (!(length > 0))
        return turn;
    const DEVORU unit = direction * (1 / length);
    // Next to either pole the cross product below is almost zero and gives no usable axis. Up
    // needs no turn; down takes the half turn about x, the one TiltedModelMatrix is described
    // with.
    if (std::fabs(unit.z) > 0.999999999999) {
        if (unit.z < 0)
            turn.setAxisAngle(DEVORU(1, 0, 0), std::numbers::pi);
        return turn;
    }
    // The axis is z cross unit. For direction (1, 0, 0) it is (0, 1, 0) with a quarter turn, which
    // carries z onto x.
    turn.setAxisAngle(DEVORU(0, 0, 1) & unit, std::acos(unit.z));
    return turn;
}

SPIN FreeRotationTurn(double a, const DEVORU& v)
{
    // The limits on c keep rounding from pushing acos out of its domain, and an all-zero input
    // counts as no turn. The angle is acos(c) itself, not twice it as for a quaternion: a = 3 and
    // v = (0, 4, 0) give s = 5, c = 0.6 and about 53 degrees about y.
    const double s = std::sqrt(a * a + (v | v)), c = s > 0 ? a / s : 1, angle = c >= 1 ? 0.0 : c <= -1 ? std::numbers::pi : std::acos(c);
    SPIN turn;
    if (std::sqrt(v | v) >= 1e-6)
        turn.setAxisAngle(v, angle);
    else if (a < 0)
        // The oracle's half turn near a = -s is about the first axis.
        turn.setAxisAngle(DEVORU(1, 0, 0), std::numbers::pi);
    else
        turn.setAxisAngle(DEVORU(0, 0, 1), angle);
    return turn;
}

bool placeDiamondTilted(const CUT_SECTION* sections, int sectionCount, const CUT_PLANE_LIST* planes, int symmetry,
                        const WORKBENCH_PROBLEM& problem, BASIS& out)
{
    try {
        PLACEMENT_SOLVER solver;
        if (!sections || sectionCount <= 0 || !WorkbenchFill(solver, problem, 1000))
            return false;
        solver.symmetry = symmetry;
        solver.tiltLimited = problem.flags->tiltLimited != 0 ? 1 : 0;
        // Without a limit the solver gets pi, which no angle between two axes exceeds.
        solver.tiltLimit = solver.tiltLimited ? problem.flags->tiltLimit : std::numbers::pi;
        // Three shift components, then an axis vector whose length is the size: (0, 0, 2) at the
        // end means no tilt at size 2.
        double x[6];
        if (sections[0].kind == CUT_SECTION_RING) {
            solver.setProfile(sectionCount, sections);
            if (!placeTiltedRevolution(solver, x))
                return false;
            const DEVORU w(x[3], x[4], x[5]);
            out = BASIS(TiltTurn(w), DEVORU(x[0], x[1], x[2]), std::sqrt(w | w), 0);
            return true;
        }
        if (!WorkbenchPoints(solver, sections, sectionCount, planes) || !placeTiltedModel(solver, x))
            return false;
        const DEVORU v(x[3], x[4], x[5]);
        out = WorkbenchInFrame(problem.frame, BASIS(TiltTurn(v), DEVORU(x[0], x[1], x[2]), std::sqrt(v | v), 0));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool placeDiamondFreeRotation(const CUT_SECTION* sections, int sectionCount, const CUT_PLANE_LIST* planes,
                              const WORKBENCH_PROBLEM& problem, BASIS& out)
{
    try {
        PLACEMENT_SOLVER solver;
        // Three shift components, then a, then v. The length of the last four together is the
        // scale.
        double x[7];
        if (!WorkbenchFill(solver, problem, 800) || !WorkbenchPoints(solver, sections, sectionCount, planes) ||
            !placeScaledRotation(solver, x))
            return false;
        const DEVORU v(x[4], x[5], x[6]);
        const double s = std::sqrt(x[3] * x[3] + (v | v));
        out = WorkbenchInFrame(problem.frame, BASIS(FreeRotationTurn(x[3], v), DEVORU(x[0], x[1], x[2]), s, 0));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool placeDiamondQuaternion(const CUT_SECTION* sections, int sectionCount, const CUT_PLANE_LIST* planes,
                            const WORKBENCH_PROBLEM& problem, BASIS& out)
{
    try {
        PLACEMENT_SOLVER solver;
        double x[7];
        if (!WorkbenchFill(solver, problem, 800) || !WorkbenchPoints(solver, sections, sectionCount, planes) ||
            !placeQuaternionRotation(solver, x))
            return false;
        // The scale is the squared length: q = (1, 1, 0, 0) gives 2 and (2, 0, 0, 0) gives 4. A
        // zero or NaN q describes no placement and is refused.
        const double norm2 = x[3] * x[3] + x[4] * x[4] + x[5] * x[5] + x[6] * x[6];
        if (!(norm2 > 0))
            return false;
        // R'(q) = |q|^2 turn(q / |q|), in world coordinates.
        SPIN turn;
        turn.setComponents(x[3], x[4], x[5], x[6]);
        out = BASIS(turn, DEVORU(x[0], x[1], x[2]), norm2, 0);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool optimizeDiamondTilted(PROPERTY_SET* problem, BASIS& out)
{
    PLACEMENT_PROBLEM read;
    if (!problem || !ReadPlacementProblem(*problem, read))
        return false;
    auto* diamond = static_cast<PARAMETRIC_DIAMOND*>(read.diamond);
    if (!diamond || !read.flags || !read.frame || !read.sides || diamond->parameterCount() != 0 ||
        !diamond->parametricCut())
        return false;
    // The lists start out empty because the cleanup after the try also runs when building them
    // throws.
    int symmetry = 1, count = 0;
    CUT_SECTION* sections = nullptr;
    CUT_PLANE_LIST* planes = nullptr;
    bool placed = false;
    try {
        BuildCutSections(diamond->parametricCut(), read.form, symmetry, count, sections, planes);
        WORKBENCH_PROBLEM w;
        w.flags = read.flags;
        w.sides = static_cast<SIDE_ENTRY*>(read.sides);
        w.sideCount = read.sideCount;
        w.environment = read.environment;
        w.frame = read.frame;
        w.defects = read.defects;
        w.defectCount = read.defectCount;
        w.zones = read.zones;
        w.leastSize = read.lowLevel;
        placed = placeDiamondTilted(sections, count, planes, symmetry, w, out);
    } catch (const std::bad_alloc&) {
        placed = false;
    }
    // This function owns both lists, so they are freed whether or not a placement was found.
    FreeCutSectionArray(sections, count);
    FreeCutPlaneList(planes);
    return placed;
}
