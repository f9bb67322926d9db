#include "crystal/VornMoves.h"

#include "mainlib/StationSettings.h"
#include "optimise/PomarelContext.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

double Sign(double v)
{
    return v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0;
}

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
    return BASIS(Normalised(a.spin * b.spin), a.scale * a.spin(b.shift) + a.shift, a.scale * b.scale,
                 a.flags | b.flags | 1);
}

void VornLocalFrame(const BASIS& frame, DEVORU& u, DEVORU& v, DEVORU& n)
{
    const SPIN& s = frame.spin;
    n = DEVORU(-2 * (s.x * s.z + s.w * s.y), -2 * (s.y * s.z - s.w * s.x),
               -(s.w * s.w + s.z * s.z - s.x * s.x - s.y * s.y));
    const double c[3] = {n.x, n.y, n.z};
    int i = 0;
    if (std::fabs(c[1]) > std::fabs(c[i]))
        i = 1;
    if (std::fabs(c[2]) > std::fabs(c[i]))
        i = 2;
    double h[3] = {0, 0, 0};
    h[(i + 1) % 3] = Sign(c[i]);
    u = (n & DEVORU(h[0], h[1], h[2])).fix(1.0);
    v = n & u;
}

bool MoveTranslation(DEVORU& out, const BASIS& frame, int code, double length)
{
    if (!(code & (VORN_SHIFT_U | VORN_SHIFT_V | VORN_SHIFT_N)))
        return false;
    DEVORU axes[3];
    VornLocalFrame(frame, axes[0], axes[1], axes[2]);
    DEVORU sum(0, 0, 0);
    for (int j = 0; j < 3; ++j)
        if (code & (1 << j))
            sum = sum + ((code & (0x10000 << j)) ? length : -length) * axes[j];
    out = sum;
    return true;
}

bool MoveRotation(SPIN& out, int code, double angle)
{
    if (!(code & (VORN_TURN_X | VORN_TURN_Y | VORN_TURN_Z)))
        return false;
    SPIN r;
    r.setIdentity();
    for (int j = 0; j < 3; ++j) {
        if (!(code & (VORN_TURN_X << j)))
            continue;
        const double a = (code & (0x80000 << j)) ? angle : -angle;
        r = r * SPIN(DEVORU(j == 0, j == 1, j == 2), a);
    }
    out = r;
    return true;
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
    lastMove = (s / step) * lastMove;
    if (step > 1000)
        lastMove = BASIS();
    if (abs(lastMove.shift) < 1e-8)
        lastMove.shift = DEVORU(0, 0, 0);
    step = s;
}
