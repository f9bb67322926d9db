/*
 * Turns a property set into a diamond placement. optimizeDiamond checks its arguments and hands
 * over to OptimizeDiamondRun, which reads the problem, obtains the sections, picks a driver row,
 * fills a solver, runs the driver and copies the placement out on success. Scan contexts belong to
 * the caller and carry search state into the cached drivers. The chosen row is kept per thread for
 * LastDiamondDriver, while the installed optimiser is shared by all threads and reached through
 * RunDiamondOptimizer.
 */
#include "optimise/CutPlanOptimizer.h"

#include "document/PropertySet.h"
#include "mainlib/StationSettings.h"
#include "optimise/OptimizerLibraries.h"
#include "optimise/ParametricModel.h"
#include "optimise/single/AxisTurnSearch.h"
#include "optimise/single/CutSections.h"
#include "optimise/single/FixedShiftSearch.h"
#include "optimise/single/PlacementSolver.h"
#include "optimise/single/ProfileSearch.h"
#include "optimise/single/QuickPointSearch.h"
#include "optimise/single/QuickRoundSearch.h"
#include "optimise/single/RevolutionSearch.h"

#include <array>
#include <vector>

#include <atomic>
#include <new>

SCAN_CONTEXT* MakeEmptyScanContext()
{
    return new (std::nothrow) SCAN_CONTEXT;
}

SCAN_CONTEXT* CloneScanContext(const SCAN_CONTEXT* context)
{
    if (!context)
        return nullptr;
    SCAN_CONTEXT* copy = MakeEmptyScanContext();
    if (!copy)
        return nullptr;
    copy->kind = context->kind;
    if (context->state) {
        copy->state.reset(context->state->clone());
        // A context whose kind is set but whose state is lost would misdescribe itself, so a
        // failed clone drops the whole copy.
        if (!copy->state) {
            delete copy;
            return nullptr;
        }
    }
    return copy;
}

void FreeScanContext(SCAN_CONTEXT* context)
{
    if (!context)
        return;
    delete context;
}

SCAN_CONTEXT* MakeScanBase()
{
    return MakeEmptyScanContext();
}

SCAN_CONTEXT* MakeScanContext(const SCAN_CONTEXT* base)
{
    // Without a base the caller still gets an empty context, so null here means that memory ran
    // out or the state could not be cloned.
    return base ? CloneScanContext(base) : MakeEmptyScanContext();
}

namespace {

// getValue answers 0 on success. On failure out keeps its value, which is how the defaults of
// PLACEMENT_PROBLEM survive for absent properties. The cast is unchecked, so the id must belong to
// a pointer of type T.
template <typename T>
bool ReadPointer(PROPERTY_SET& set, int id, T*& out)
{
    void* p = nullptr;
    if (set.getValue(id, PROPERTY_POINTER, &p) != 0)
        return false;
    out = static_cast<T*>(p);
    return true;
}

bool ReadInt(PROPERTY_SET& set, int id, int& out)
{
    int v = 0;
    if (set.getValue(id, PROPERTY_INT, &v) != 0)
        return false;
    out = v;
    return true;
}

// Never null: it starts at the built-in entry and SetDiamondOptimizer replaces null with that
// entry.
std::atomic<DIAMOND_OPTIMIZER> gOptimizer{&optimizeDiamond};

}  // namespace

bool ReadPlacementProblem(PROPERTY_SET& problem, PLACEMENT_PROBLEM& out)
{
    // Filled locally and copied at the end, so a failed read leaves out as it was.
    PLACEMENT_PROBLEM p;
    if (!ReadPointer(problem, PROBLEM_MODEL, p.sides) || !ReadInt(problem, PROBLEM_SIDE_COUNT, p.sideCount))
        return false;
    ReadPointer(problem, PROBLEM_PLANES, p.environment);
    ReadInt(problem, PROBLEM_EXTRA_SIDE_COUNT, p.extraSideCount);
    ReadPointer(problem, PROBLEM_EXTRA_SIDES, p.extraSides);
    if (ReadPointer(problem, PROBLEM_DEFECT, p.defects) && p.defects) {
        // Pointer and count are kept consistent: a defect array with count 0 ends up as null and
        // 0, so later code need not test the pair again.
        if (!ReadInt(problem, PROBLEM_DEFECT_COUNT, p.defectCount) || p.defectCount < 1) {
            p.defects = nullptr;
            p.defectCount = 0;
        }
    } else {
        p.defects = nullptr;
    }
    ReadPointer(problem, PROBLEM_ZONES, p.zones);
    if (!ReadPointer(problem, PROBLEM_DIAMOND, p.diamond) || !ReadPointer(problem, PROBLEM_DIAMOND_FLAGS, p.flags) ||
        !ReadPointer(problem, PROBLEM_MAIN_AXIS, p.frame))
        return false;
    if (problem.getValue(PROBLEM_LOW_LEVEL, PROPERTY_DOUBLE, &p.lowLevel) != 0)
        p.lowLevel = 0.0;
    ReadInt(problem, PROBLEM_FIXED_TYPE, p.fixedType);
    // The form matters only for building sections, so it is read only when the sections property
    // is absent. A sections property that is present but null leaves the form at its default of 3.
    if (!ReadPointer(problem, PROBLEM_SECTIONS, p.sections))
        ReadInt(problem, PROBLEM_DIAMOND_FORM, p.form);
    ReadPointer(problem, PROBLEM_SCAN_CONTEXT, p.scanContext);
    ReadInt(problem, PROBLEM_SCAN_STEPS, p.scanSteps);
    // An absent property leaves the default of 9, while a stored 0 or negative value becomes 1.
    if (p.scanSteps < 1)
        p.scanSteps = 1;
    out = p;
    return true;
}

namespace {

double OptimizeDiamondValue(const double* t, double s, PARAMETRIC_DIAMOND* diamond)
{
    return diamond->evaluate(t, s);
}

double OptimizeDiamondMass(const double* t, double s, PARAMETRIC_DIAMOND* diamond)
{
    return diamond->evaluateMass(t, s);
}

thread_local int OptimizeDiamondRow = 0;

// Frees the sections on every way out of the run, but only those built here; ready-made ones from
// the problem stay with their owner.
struct OptimizeDiamondSections {
    CUT_SECTIONS* sections = nullptr;
    bool owned = false;
    ~OptimizeDiamondSections()
    {
        if (owned)
            FreeCutSections(sections);
    }
};

// The row of the driver table for the model, parameter, fix type, search
// kind and context; 0 when the combination has no driver.
int OptimizeDiamondPick(bool rings, bool one, int fixedType, int searchKind, bool context)
{
    const bool quick = searchKind == 2;
    if (rings || one) {
        // A fixed shift is not honoured by these drivers: refused.
        if (fixedType != 0)
            return 0;
        // A one-parameter point model has a single driver, whatever the search kind or context.
        if (one && !rings)
            return DRIVER_AXIS_TURN_SCAN;
        // Relies on the enum order: each family of four runs quick, quick cached, full, full
        // cached. A ring model without a free parameter, searched fully with a context, gives 1 +
        // 2 + 1 = 4, DRIVER_REVOLUTION_CACHED. Reordering the enum would break this sum.
        const int first = one ? DRIVER_PROFILE_QUICK : DRIVER_REVOLUTION_QUICK;
        return first + (quick ? 0 : 2) + (context ? 1 : 0);
    }
    switch (fixedType) {
    case 0:
        // Only the quick search has a cached variant here; a full search on a point model ignores
        // the context.
        return quick ? (context ? DRIVER_AXIS_TURN_CACHED : DRIVER_AXIS_TURN_QUICK) : DRIVER_AXIS_TURN;
    case 1:
        return DRIVER_TURN_ONLY;
    case 2:
        return DRIVER_TURN_AND_SLIDE;
    default:
        return 0;
    }
}

int OptimizeDiamondRun(PROPERTY_SET& problem, DEVORU& position, double& x, double& y)
{
    // Cleared before the problem is read, so a refusal below does not report the row of an earlier
    // run.
    OptimizeDiamondRow = 0;
    PLACEMENT_PROBLEM read;
    if (!ReadPlacementProblem(problem, read))
        return 0;
    auto* diamond = static_cast<PARAMETRIC_DIAMOND*>(read.diamond);
    if (!diamond || !read.flags || !read.frame || !read.sides || read.sideCount < 0)
        return 0;
    // The sections and the scan set the diamond's parameters: on failure
    // they go back to the values it answers now.
    std::vector<double> before(diamond->parameterCount() > 0 ? diamond->parameterCount() : 0);
    // With no parameters, or when the diamond does not answer them, there is nothing to put back
    // and the guard stays unarmed.
    const bool restorable = !before.empty() && diamond->getParameters(before.data()) != 0;
    // Puts the old parameters back on any exit, exceptions included, unless a success has disarmed
    // it. It holds a reference to the saved values, so the vector must be declared before it.
    struct Restore {
        PARAMETRIC_DIAMOND* diamond;
        const std::vector<double>& values;
        bool armed;
        ~Restore()
        {
            if (armed)
                diamond->setParameters(values.data());
        }
    } restore{diamond, before, restorable};
    // Declared after the guard and so destroyed first: sections built here are freed before the
    // parameters are restored.
    OptimizeDiamondSections made;
    if (read.sections) {
        made.sections = static_cast<CUT_SECTIONS*>(read.sections);
    } else {
        made.sections = MakeCutSections(diamond, read.form);
        made.owned = true;
    }
    CUT_SECTIONS* sections = made.sections;
    if (!sections || !sections->sections0 || sections->sectionCount <= 0)
        return 0;
    // The first section's kind stands for the whole model. The free parameter counts only when a
    // second set of sections is there as well.
    const bool rings = sections->sections0[0].kind == CUT_SECTION_RING;
    const bool one = sections->oneParameter != 0 && sections->sections1;
    const int row = OptimizeDiamondPick(rings, one, read.fixedType, read.flags->searchKind, read.scanContext);
    // A refused combination is recorded as DRIVER_NONE, which tells it apart from a problem
    // refused earlier, where the row stays 0.
    OptimizeDiamondRow = row ? row : DRIVER_NONE;
    if (!row)
        return 0;

    PLACEMENT_SOLVER solver;
    solver.form = sections->form;
    solver.symmetry = sections->symmetry;
    solver.budget = read.flags->searchKind == 2 ? 100 : 800;
    solver.searchKind = read.flags->searchKind;
    solver.leastSize = read.lowLevel;
    solver.startSize = read.flags->startSize;
    solver.tolerance = read.flags->tolerance;
    for (int k = 0; k < 3; ++k)
        solver.frame[k] = read.frame[k];
    solver.valueCallback = &OptimizeDiamondValue;
    solver.diamond = diamond;
    solver.zones = read.zones;
    solver.defectCount = read.defectCount;
    solver.defects = read.defects;
    // A null array forces the count to 0, and a count below 1 forces the array to null, so the
    // solver never gets a count without planes.
    solver.extraCount = read.extraSides ? read.extraSideCount : 0;
    solver.extraSides = solver.extraCount > 0 ? read.extraSides : nullptr;
    solver.scanSteps = read.scanSteps < 1 ? 1 : read.scanSteps;
    // The solver gets two counts: the total, and the number of sides in the problem. With the
    // option bit set, 20 sides are passed as 26 and 20.
    const int sideCount = read.sideCount + ((CorvaneOptions() & 1) ? 6 : 0);
    solver.setPlanes(sideCount, static_cast<SIDE_ENTRY*>(read.sides), read.environment, read.sideCount);

    const int count = sections->sectionCount;
    // A one-parameter point model matches none of these branches, so its solver reaches
    // scanAxisTurnParameter without sections set here.
    if (rings && !one)
        solver.setProfile(count, sections->sections0);
    else if (rings)
        solver.setProfiles(2, count, std::array<CUT_SECTION*, 2>{sections->sections0, sections->sections1}.data());
    else if (!one)
        solver.setPoints(count, sections->sections0, sections->planes0);

    PLACEMENT placed;
    // May be null, but the cached rows are picked only when a context exists, so each dereference
    // below has one.
    SCAN_CONTEXT* context = read.scanContext;
    int result = 0;
    switch (row) {
    case DRIVER_REVOLUTION_QUICK:
        result = placeRevolutionQuick(solver, placed);
        break;
    case DRIVER_REVOLUTION_QUICK_CACHED:
        result = placeRevolutionQuickCached(solver, *context, placed);
        break;
    case DRIVER_REVOLUTION:
        result = placeRevolution(solver, placed);
        break;
    case DRIVER_REVOLUTION_CACHED:
        result = placeRevolutionCached(solver, *context, placed);
        break;
    case DRIVER_PROFILE_QUICK:
        result = placeProfileQuick(solver, placed);
        break;
    case DRIVER_PROFILE_QUICK_CACHED:
        result = placeProfileQuickCached(solver, *context, placed);
        break;
    case DRIVER_PROFILE:
        result = placeProfile(solver, placed);
        break;
    case DRIVER_PROFILE_CACHED:
        result = placeProfileCached(solver, *context, placed);
        break;
    case DRIVER_AXIS_TURN_QUICK:
        result = placeAxisTurnQuick(solver, placed);
        break;
    case DRIVER_AXIS_TURN_CACHED:
        result = placeAxisTurnCached(solver, *context, placed);
        break;
    case DRIVER_AXIS_TURN:
        result = placeAxisTurn(solver, placed);
        break;
    case DRIVER_TURN_ONLY:
    case DRIVER_TURN_AND_SLIDE: {
        // These two drivers take position, x and y directly, because position also carries the
        // given shift in. They therefore return here instead of going through placed.
        const bool found = row == DRIVER_TURN_ONLY ? placeTurnOnly(solver, position, x, y)
                                                   : placeTurnAndSlide(solver, position, x, y);
        restore.armed = restore.armed && !found;
        return found ? 1 : 0;
    }
    case DRIVER_AXIS_TURN_SCAN:
        // The parameter scan compares diamonds by evaluateMass instead of evaluate, so the
        // callback is swapped before the driver runs.
        solver.valueCallback = &OptimizeDiamondMass;
        result = scanAxisTurnParameter(solver, placed);
        break;
    default:
        return 0;
    }
    if (result <= 0)
        return 0;
    // From here the run has succeeded, so the diamond keeps its current parameters instead of the
    // saved ones.
    restore.armed = false;
    x = placed.a;
    y = placed.b;
    position = placed.shift;
    // Leaves the diamond at the parameter the driver placed, so that model and placement agree.
    if (one)
        diamond->setParameters(&placed.t);
    return 1;
}

}  // namespace

int optimizeDiamond(PROPERTY_SET* problem, DEVORU* position, double* x, double* y)
{
    if (!problem || !position || !x || !y)
        return 0;
    try {
        // Unwinding runs the guards inside the call, so running out of memory also restores the
        // parameters and frees the sections. Other exceptions pass through to the caller.
        return OptimizeDiamondRun(*problem, *position, *x, *y);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int LastDiamondDriver()
{
    return OptimizeDiamondRow;
}

DIAMOND_OPTIMIZER SetDiamondOptimizer(DIAMOND_OPTIMIZER optimizer)
{
    return gOptimizer.exchange(optimizer ? optimizer : &optimizeDiamond);
}

int RunDiamondOptimizer(PROPERTY_SET* problem, DEVORU* position, double* x, double* y)
{
    // No null test is needed, as the setter never stores null.
    return gOptimizer.load()(problem, position, x, y);
}
