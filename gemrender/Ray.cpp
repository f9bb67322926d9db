/*
 * Sets up rays with unit directions and an amplitude tied to their intensity, and generates evenly
 * spread sample values between 0 and 1.
 */
#include "gemrender/Ray.h"

#include "gemrender/Geometry.h"

#include <cmath>

namespace gemrender {

namespace {

double nonNegative(double value) { return value > 0 ? value : 0.0; }

}  // namespace

// The delegated constructor marks the ray monochrome, so kind is set afterwards.
CRay::CRay(const DEVORU& d, double i) : CRay(d, 560, i) { kind = RAY_WHITE; }

CRay::CRay(const DEVORU& d, int w, double i)
    : direction(d), state(RAY_LIVE), kind(RAY_MONOCHROME), wavelength(w), intensity(nonNegative(i))
{
    setLength(direction, 1);
    amplitude = std::sqrt(intensity);
}

void CRay::SetDirection(const DEVORU& v)
{
    direction = v;
    setLength(direction, 1);
}

void CRay::SetIntensity(double value)
{
    intensity = nonNegative(value);
    if (state == RAY_LIVE)
        amplitude = std::sqrt(intensity);
}

HaltonSequence::HaltonSequence(int base) : base_(base), digits_{} {}

double HaltonSequence::Next()
{
    digits_[0] += 1;
    for (int i = 0; i < 20 && digits_[i] >= base_; ++i) {
        digits_[i] = 0;
        digits_[(i + 1) % 20] += 1;
    }
    const double b = base_;
    double r = 0;
    // Mirrors the digits about the point, highest first. Base 2 yields 0.5, 0.25, 0.75 on the
    // first three calls.
    for (int k = 19; k >= 0; --k)
        r = (r + digits_[k]) / b;
    return r;
}

}  // namespace gemrender
