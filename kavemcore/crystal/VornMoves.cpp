/*
 * Tries and applies changes to a placement search. A move is built from a code, combined with base
 * and current into a trial placement, and judged by the fit callback; grow then folds the growth
 * found into current. The callback sees composed placements, so setPlaced has to take base out
 * again before storing.
 */
#include "crystal/VornMoves.h"

#include "mainlib/StationSettings.h"
#include "optimise/PomarelContext.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Unit length, then components below 1e-64 in magnitude set to 0.
SPIN Normalised(const SPIN& s)
{
    const double norm = std::sqrt(s.w * s.w + s.x * s.x + s.y * s.y + s.z * s.z);
    SPIN out = s;
    if (norm > 0) {
        out.w /= norm;
        out.x /= norm;
        out.y /= norm;
        out.z /= norm;
    }
    for (double* c : {&out.w, &out.x, &out.y, &out.z})
        if (std::fabs(*c) < 1e-64)
            *c = 0;
    return out;
}

}  // namespace

BASIS VornCompose(const BASIS& a, const BASIS& b)
{
    // b acts first, so its shift is turned and scaled by a: with no turn, a's scale 2 and shift 1
    // and b's shift 3 give 2 * 3 + 1 = 7.
    return BASIS(Normalised(a.spin * b.spin), a.scale * a.spin(b.shift) + a.shift, a.scale * b.scale,
                 a.flags | b.flags | 1);
}

double VornStepMove()
{
    const auto* value = static_cast<const double*>(RegistryValueByName("StepMove"));
    return value ? *value : 0.5;
}

double PomarelFit(void* fitContext, const BASIS& placement, double lowerBound)
{
    return static_cast<PomarelContext*>(fitContext)->shoot(placement, lowerBound);
}

void VornContext::makeMove(BASIS& move, const BASIS& frame, int code, double step, double moveUnit)
{
    if (!MoveTranslation(move.shift, frame, code, VornStepMove() * step * moveUnit))
        move.shift = DEVORU(0, 0, 0);
    if (!MoveRotation(move.spin, code, kPi * step))
        move.spin.setIdentity();
    move.scale = 1.0;
}

BASIS VornContext::trialPlacement(const BASIS& move) const
{
    const BASIS p = base + move;
    return VornCompose(current, p);
}

bool VornContext::tryMove(const BASIS& move, double& k)
{
    const BASIS t = trialPlacement(move);
    k = fitCallback ? fitCallback(fitContext, t, VORN_GAIN) : 0.0;
    // Without a callback k is 0, so the move fails.
    const bool success = k - VORN_GAIN > 1e-14;
    if (trace)
        trace->status(&t, VORN_GAIN, success, k);
    return success;
}

void VornContext::setPlaced(const BASIS& placed)
{
    current = BASIS(placed.spin, placed.shift, placed.scale, placed.flags | 1) >> BASIS(~base, 0);
}

bool VornContext::grow()
{
    lastMoveValid = false;
    const BASIS c = VornCompose(current, base);
    const double k = fitCallback ? fitCallback(fitContext, c, 0.0) : 0.0;
    if (trace)
        trace->status(&c, 0.0, k > 0, k);
    // Written as a negation so that a NaN factor is refused too.
    if (!(k > 0))
        return false;
    setPlaced(BASIS(c.spin, c.shift, c.scale * k, c.flags));
    return true;
}

void VornContext::scaleStep(double factor, bool clamp, double maxStep)
{
    double s = factor * step;
    if (clamp && factor > 1 && s > maxStep)
        s = maxStep;
    // The ratio uses the step after the cut: step 2, factor 3 and maxStep 5 give s = 5 and scale
    // lastMove by 2.5, not 3. The old step is still needed here and in the next test, so it is
    // replaced last.
    lastMove = (s / step) * lastMove;
    if (step > 1000)
        lastMove = BASIS();
    if (abs(lastMove.shift) < 1e-8)
        lastMove.shift = DEVORU(0, 0, 0);
    step = s;
}
