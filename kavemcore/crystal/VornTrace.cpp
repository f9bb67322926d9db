/*
 * Prints the progress of a placement search and holds the process-wide pointer to the sink in use.
 * That pointer starts at a static VornTrace whose times count from clock value 0.
 */
#include "crystal/VornTrace.h"

#include "glue_vc/Clock.h"
#include "glue_vc/Print.h"

#include <atomic>

namespace {

VornTrace gDefaultTrace;
std::atomic<IVornTrace*> gGlobalTrace{&gDefaultTrace};

}  // namespace

void VornTrace::status(const BASIS* placement, double bound, bool ok, double factor)
{
    const double scale = placement ? placement->scale : 0;
    // A failed status prints -1 as its magnification, while the global value is still factor times
    // the placement's scale, or 0 without a placement.
    GetPrintFunction()("Pomarel: Time %.3f. Status <%s> Bound %.6f Magn %.6f (global %.6f)\n",
                       (GetMicroseconds() - start_) * 1e-6, ok ? "OK" : "false", bound, ok ? factor : -1.0,
                       factor * scale);
}

void VornTrace::localPosition(const VornContext* context)
{
    GetPrintFunction()("Apply Local Position (magn %.6f)\n", context ? context->current.scale : 0.0);
}

void VornTrace::changeDiamond(DIAMOND_PRICE*)
{
    GetPrintFunction()("Change Diamond.\n");
}

void VornTrace::applyDiamond(const BASIS*, DIAMOND_PRICE*, double weight)
{
    GetPrintFunction()("Apply Diamond. Weight %.4f\n", weight);
}

void VornTrace::finalResult(const BASIS*, DIAMOND_PRICE*, double weight)
{
    GetPrintFunction()("Final result. Weight %.4f\n", weight);
}

void SetGrobalVornTrace(IVornTrace* trace)
{
    // The former sink is neither deleted nor waited for, so it must outlive any search that has
    // already loaded it.
    gGlobalTrace.store(trace);
}

IVornTrace* GetGlobalVornTrace()
{
    return gGlobalTrace.load();
}
