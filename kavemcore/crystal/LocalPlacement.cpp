/*
 * Searches for a larger placement by repeated trial moves on a shared context, which holds the
 * step, the direction codes, the placement and the last move. The step loop calls tryMoves round
 * after round and adapts the step to its answer. Each accepted move is stored in the context and
 * steers the blend of the next successful round.
 */
#include "crystal/LocalPlacement.h"

#include "crystal/VornTrace.h"
#include "mainlib/StationSettings.h"
#include "mainlib/TerminalOutput.h"
#include "Geometry/polyhedron/SidePolygons.h"

#include <cmath>

LocalPlacementTask::LocalPlacementTask(VornContext* context_, double minimumStep_, double factor_, bool cap_)
    : minimumStep(minimumStep_), factor(factor_), context(context_), cap(cap_), capValue(minimumStep_)
{
}

void LocalPlacementTask::notify()
{
    // The flag is read between rounds, so a round under way still finishes.
    stopFlags |= 1;
}

int LocalPlacementTask::step()
{
    if (!context)
        return 1;
    // A factor of 1 or less (or NaN) never shrinks the step below the
    // minimum, nor does any factor a minimum of 0 or less: such a pass
    // record is refused rather than run forever.
    if (!(factor > 1) || std::isinf(factor) || !(minimumStep > 0)) {
        error_printf("Local placement: step factor %g and minimum step %g cannot end the search; nothing done.\n",
                     factor, minimumStep);
        return 1;
    }
    while (context->step >= minimumStep && !(stopFlags & 1)) {
        if (auto* internalMax = static_cast<int32_t*>(RegistryValueByName("Internal Vorn(max)")); internalMax && *internalMax) {
            error_printf("Program support only release version of 'Internal Vorn(max)=0' parameter.\n");
            *internalMax = 0;
        }
        if (tryMoves()) {
            // The fourth success in a row grows the step and restarts the count; a single failure
            // shrinks the step.
            if (++successes > 3) {
                successes = 0;
                context->scaleStep(factor, cap, capValue);
            }
        } else {
            successes = 0;
            context->scaleStep(1 / factor, cap, capValue);
        }
    }
    return 1;
}

bool LocalPlacementTask::tryMoves()
{
    VornContext& c = *context;
    int* codes = c.directionCodes;
    if (!codes)
        return false;
    BASIS trial;
    double k = 0;
    int accepted = -1;
    // A 0 code ends the list. The first accepted move wins and later codes are not tried.
    for (int i = 0; codes[i]; ++i) {
        trial = BASIS();
        VornContext::makeMove(trial, c.base, codes[i], c.step, c.moveUnit);
        ++trials;
        if (c.tryMove(trial, k)) {
            accepted = i;
            break;
        }
    }
    if (accepted < 0)
        return false;
    RotateRightByOne(codes, accepted);

    // The plain trial is the fallback. An accepted blend replaces it without comparing k; if the
    // blend is refused, the last move alone gets a chance. k is updated along with chosen, because
    // it scales the placement below.
    BASIS chosen = trial;
    if (c.lastMoveValid) {
        const double w = c.momentum;
        const BASIS blend = w * c.lastMove + (1 - w) * trial;
        double kBlend = 0;
        double kLast = 0;
        trials += 1;
        if (c.tryMove(blend, kBlend)) {
            chosen = blend;
            k = kBlend;
        } else {
            trials += 1;
            if (c.tryMove(c.lastMove, kLast)) {
                chosen = c.lastMove;
                k = kLast;
            }
        }
    }
    c.lastMove = chosen;
    c.lastMoveValid = true;
    const BASIS placed = c.trialPlacement(chosen);
    c.setPlaced(BASIS(placed.spin, placed.shift, placed.scale * k, placed.flags));
    if (c.trace)
        c.trace->localPosition(&c);
    return true;
}
