#include "Geometry/base/RandomDraws.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double TWO_PI = 2 * std::numbers::pi;

// An LCG value mapped to [0, 1), to [-1, 1) and to an angle.
double unitOf(uint32_t u) { return static_cast<double>(u) * 0x1p-32; }
double symmetricUnit(uint32_t u) { return static_cast<double>(u) * 0x1p-31 - 1; }
double angleOf(uint32_t u) { return static_cast<double>(u) * TWO_PI * 0x1p-32; }

// The second variate of the last gaussian pair, one per family and thread.
struct CACHED_VARIATE {
    bool full = false;
    double value = 0;
};
thread_local CACHED_VARIATE lcgCache;
thread_local CACHED_VARIATE haltonCache;

}  // namespace

RADICAL_INVERSE::RADICAL_INVERSE(uint32_t b) : base(b), digits{} {}

double RADICAL_INVERSE::next()
{
    digits[0] += 1;
    for (int i = 1; i <= 20 && digits[i - 1] >= base; ++i) {
        digits[i - 1] = 0;
        digits[i % 20] += 1;
    }
    const double inverse = 1.0 / base;
    double r = 0;
    for (int k = 19; k >= 0; --k)
        r = (r + digits[k]) * inverse;
    return r;
}

double LCG_GENERATOR::gaussian()
{
    if (lcgCache.full) {
        lcgCache.full = false;
        return lcgCache.value;
    }
    const uint32_t a = step(state1);
    const uint32_t b = step(state1);
    const double r = std::sqrt(-2 * std::log(1 - unitOf(a)));
    const double phi = angleOf(b);
    lcgCache.value = r * std::sin(phi);
    lcgCache.full = true;
    return r * std::cos(phi);
}

void LCG_GENERATOR::gaussianPair(double out[2])
{
    const uint32_t a = step(state1);
    const uint32_t b = step(state1);
    const double r = std::sqrt(-2 * std::log(1 - unitOf(a)));
    const double phi = angleOf(b);
    out[0] = r * std::sin(phi);
    out[1] = r * std::cos(phi);
}

void LCG_GENERATOR::circle(DEVORU2& out)
{
    const double phi = angleOf(step(state1));
    out.x = std::cos(phi);
    out.y = std::sin(phi);
}

void LCG_GENERATOR::square(DEVORU2& out)
{
    const uint32_t a = step(state2);
    const uint32_t b = step(state1);
    out.x = symmetricUnit(b);
    out.y = symmetricUnit(a);
}

void LCG_GENERATOR::sphere(DEVORU& out)
{
    const uint32_t a = step(state1);
    const uint32_t b = step(state1);
    const double z = symmetricUnit(a);
    const double rho = std::sqrt(1 - z * z);
    const double phi = angleOf(b);
    out = DEVORU(rho * std::cos(phi), rho * std::sin(phi), z);
}

void LCG_GENERATOR::cube(DEVORU& out)
{
    const uint32_t a = step(state3);
    const uint32_t b = step(state2);
    const uint32_t c = step(state1);
    out = DEVORU(symmetricUnit(c), symmetricUnit(b), symmetricUnit(a));
}

double HALTON_GENERATOR::gaussian()
{
    if (haltonCache.full) {
        haltonCache.full = false;
        return haltonCache.value;
    }
    const double a = counter2.next();
    const double b = counter1.next();
    const double r = std::sqrt(-2 * std::log(a));
    const double phi = TWO_PI * b;
    haltonCache.value = r * std::sin(phi);
    haltonCache.full = true;
    return r * std::cos(phi);
}

void HALTON_GENERATOR::gaussianPair(double out[2])
{
    const double a = counter2.next();
    const double b = counter1.next();
    const double r = std::sqrt(-2 * std::log(a));
    const double phi = TWO_PI * b;
    out[0] = r * std::sin(phi);
    out[1] = r * std::cos(phi);
}

void HALTON_GENERATOR::circle(DEVORU2& out)
{
    const double phi = TWO_PI * counter1.next();
    out.x = std::cos(phi);
    out.y = std::sin(phi);
}

void HALTON_GENERATOR::square(DEVORU2& out)
{
    const double a = counter2.next();
    const double b = counter1.next();
    out.x = 2 * b - 1;
    out.y = 2 * a - 1;
}

void HALTON_GENERATOR::sphere(DEVORU& out)
{
    const double a = counter1.next();
    const double b = counter2.next();
    const double z = 2 * a - 1;
    const double rho = std::sqrt(1 - z * z);
    const double phi = TWO_PI * b;
    out = DEVORU(rho * std::cos(phi), rho * std::sin(phi), z);
}

void HALTON_GENERATOR::cube(DEVORU& out)
{
    const double a = counter3.next();
    const double b = counter2.next();
    const double c = counter1.next();
    out = DEVORU(2 * c - 1, 2 * b - 1, 2 * a - 1);
}

HALTON_SPHERE_SOURCE* MakeHaltonDirectionSource() { return new HALTON_SPHERE_SOURCE(2, 3); }

void DeleteHaltonDirectionSource(HALTON_SPHERE_SOURCE* source) { delete source; }

DEVORU* NextHaltonDirection(DEVORU* out, HALTON_SPHERE_SOURCE* source)
{
    source->next(*out);
    return out;
}
