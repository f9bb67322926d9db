#include "optimise/CutPlanOptimizer.h"

#include "document/PropertySet.h"
#include "optimise/OptimizerLibraries.h"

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
        copy->state = context->state->clone();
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
    delete context->state;
    delete context;
}

SCAN_CONTEXT* MakeScanBase()
{
    return MakeEmptyScanContext();
}

SCAN_CONTEXT* MakeScanContext(const SCAN_CONTEXT* base)
{
    return base ? CloneScanContext(base) : MakeEmptyScanContext();
}

namespace {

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

std::atomic<DIAMOND_OPTIMIZER> gOptimizer{&optimizeDiamond};

}  // namespace

bool ReadPlacementProblem(PROPERTY_SET& problem, PLACEMENT_PROBLEM& out)
{
    PLACEMENT_PROBLEM p;
    if (!ReadPointer(problem, PROBLEM_MODEL, p.sides) || !ReadInt(problem, PROBLEM_SIDE_COUNT, p.sideCount))
        return false;
    ReadPointer(problem, PROBLEM_PLANES, p.environment);
    ReadInt(problem, PROBLEM_EXTRA_SIDE_COUNT, p.extraSideCount);
    ReadPointer(problem, PROBLEM_EXTRA_SIDES, p.extraSides);
    if (ReadPointer(problem, PROBLEM_DEFECT, p.defects) && p.defects) {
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
    if (!ReadPointer(problem, PROBLEM_SECTIONS, p.sections))
        ReadInt(problem, PROBLEM_DIAMOND_FORM, p.form);
    ReadPointer(problem, PROBLEM_SCAN_CONTEXT, p.scanContext);
    ReadInt(problem, PROBLEM_SCAN_STEPS, p.scanSteps);
    if (p.scanSteps < 1)
        p.scanSteps = 1;
    out = p;
    return true;
}

int optimizeDiamond(PROPERTY_SET* problem, DEVORU* position, double* x, double* y)
{
    if (!problem || !position || !x || !y)
        return 0;
    PLACEMENT_PROBLEM read;
    if (!ReadPlacementProblem(*problem, read))
        return 0;
    // No placement driver answers yet: the call fails with its out
    // arguments untouched, and says so once a run.
    if (FirstOptimizerNotice(NOTICE_PLACEMENT_SEARCH_MISSING))
        error_printf("Optimization: the placement search of the cut-plan optimiser is not available: no diamond "
                     "is placed.\n");
    return 0;
}

DIAMOND_OPTIMIZER SetDiamondOptimizer(DIAMOND_OPTIMIZER optimizer)
{
    return gOptimizer.exchange(optimizer ? optimizer : &optimizeDiamond);
}

int RunDiamondOptimizer(PROPERTY_SET* problem, DEVORU* position, double* x, double* y)
{
    return gOptimizer.load()(problem, position, x, y);
}
