/*
 * Keeps measured absorption and refraction samples and derives evenly spaced tables and weighted
 * means from them. Setters edit the samples and then rebuild, so the lookups used by the ray code
 * read only derived values. Any change to the samples must be followed by the matching update,
 * which also sorts them; the sample lookups depend on that order.
 */
#include "gemrender/Crystal.h"

#include "gemrender/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gemrender {

namespace {

const SpectralSample kDefaultRefraction[] = {
    {380, 2.475f}, {400, 2.465f}, {420, 2.455f}, {440, 2.448f}, {460, 2.443f}, {480, 2.438f}, {500, 2.433f},
    {520, 2.428f}, {540, 2.425f}, {560, 2.422f}, {580, 2.419f}, {600, 2.416f}, {620, 2.413f}, {640, 2.410f},
    {660, 2.407f}, {680, 2.404f}, {700, 2.401f}, {720, 2.398f}, {740, 2.395f}, {760, 2.392f},
};

using Samples = std::vector<SpectralSample>;

void sortSamples(Samples& s)
{
    std::stable_sort(s.begin(), s.end(),
                     [](const SpectralSample& a, const SpectralSample& b) { return a.wavelength < b.wavelength; });
}

// The first entry whose wavelength is not below w.
Samples::const_iterator firstNotBelow(const Samples& s, int w)
{
    return std::find_if(s.begin(), s.end(), [w](const SpectralSample& e) { return e.wavelength >= w; });
}

// A value the lookups share (empty, one entry, beyond either end, exact
// hit), or the two samples around w in lo and hi.
struct Bracket {
    // Holds the answer only while lo is null; otherwise the caller works it out from lo and hi.
    double value = 0;
    const SpectralSample* lo = nullptr;
    const SpectralSample* hi = nullptr;
};

Bracket bracketOf(const Samples& s, int w)
{
    if (s.empty())
        return {};
    if (s.size() == 1)
        return {s[0].value};
    const auto it = firstNotBelow(s, w);
    if (it == s.end())
        return {s.back().value};
    if (it == s.begin() || it->wavelength == w)
        return {it->value};
    // Here lo lies strictly below w and hi strictly above, so the interpolation never divides by
    // zero.
    return {0, &*(it - 1), &*it};
}

// Nearest sample; ties go to the shorter wavelength.
double nearestSample(const Samples& s, int w)
{
    const Bracket b = bracketOf(s, w);
    if (!b.lo)
        return b.value;
    // Between samples at 400 and 420, w = 410 is 10 from both and takes the one at 400.
    return (b.hi->wavelength - w) >= (w - b.lo->wavelength) ? b.lo->value : b.hi->value;
}

double interpolatedSample(const Samples& s, int w)
{
    const Bracket b = bracketOf(s, w);
    if (!b.lo)
        return b.value;
    // For w = 405 between 400 and 420, t is 0.25.
    const double t = double(w - b.lo->wavelength) / double(b.hi->wavelength - b.lo->wavelength);
    return b.lo->value + t * (double(b.hi->value) - double(b.lo->value));
}

double meanOfNearest(const Samples& s, int from, int to)
{
    double sum = 0;
    for (int w = from; w <= to; ++w)
        sum += nearestSample(s, w);
    // Both ends count, so 380 to 490 averages 111 lookups.
    return sum / (to - from + 1);
}

// Onto the table at 380, 380 + step, ...: averaged over each cell when the
// samples are denser than the table, else exact or interpolated (an exact
// hit is its own interpolation).
template <size_t N>
void resample(const Samples& s, std::array<float, N>& table, int step)
{
    // With fewer than two samples the gap stays 0 and the averaging branch runs, which gives the
    // single value, or 0 without samples.
    int gap = 0;
    if (s.size() >= 2) {
        gap = std::numeric_limits<int>::max();
        for (size_t i = 1; i < s.size(); ++i)
            gap = std::min(gap, int(s[i].wavelength) - int(s[i - 1].wavelength));
    }
    // True when the smallest gap is below nine tenths of the step. For a step of 20, samples 10
    // apart are averaged and samples 20 apart are interpolated.
    const bool dense = 0.1 * step < step - gap;
    for (size_t i = 0; i < N; ++i) {
        const int w = kFirstWavelength + int(i) * step;
        if (dense) {
            table[i] = float(meanOfNearest(s, w - step / 2, w + step / 2));
        } else {
            table[i] = float(interpolatedSample(s, w));
        }
    }
}

template <size_t N>
double tableEntry(const std::array<float, N>& table, int w, int step)
{
    // The division drops the remainder, so a wavelength reads the entry at or below it: 589 with a
    // step of 5 gives index 41, the entry for 585. Values outside the table use its first or last
    // entry.
    const int index = (w - kFirstWavelength) / step;
    if (index < 0)
        return table[0];
    if (index >= int(N))
        return table[N - 1];
    return table[index];
}

// Replaces the sample at exactly w (clamped into 360..780) or adds one.
void putSample(Samples& s, int w, double value)
{
    w = std::clamp(w, 360, 780);
    for (auto& e : s)
        if (e.wavelength == w) {
            e.value = float(value);
            return;
        }
    // The new sample goes at the end, out of order, until the caller's update sorts it in.
    s.push_back({uint16_t(w), float(value)});
}

double cutToThousandths(double v) { return std::trunc(v * 1000) / 1000; }

}  // namespace

double CCrystal::GetIndex589() const { return GetRefractiveIndex(589, false); }

double CCrystal::GetDispersion() const { return GetRefractiveIndex(687, false) - GetRefractiveIndex(431, false); }

CIsotropicCrystal::CIsotropicCrystal()
    : name_("Natural diamond"), density_(3.522),
      refractionSamples_(std::begin(kDefaultRefraction), std::end(kDefaultRefraction))
{
    UpdateAbsorption();
    UpdateRefraction();
}

std::unique_ptr<CCrystal> CIsotropicCrystal::Clone() const
{
    // Tables and means are not copied but rebuilt, so the two updates must come after the samples
    // are in place.
    auto copy = std::make_unique<CIsotropicCrystal>();
    copy->refractionSamples_ = refractionSamples_;
    copy->absorptionSamples_ = absorptionSamples_;
    copy->coefficient = coefficient;
    copy->blendFactor = blendFactor;
    copy->name_ = name_;
    copy->density_ = density_;
    copy->UpdateAbsorption();
    copy->UpdateRefraction();
    return copy;
}

void CIsotropicCrystal::SetName(const char* name)
{
    if (name)
        name_ = name;
}

void CIsotropicCrystal::SetDensity(double density)
{
    if (density > 0)
        density_ = density;
}

void CIsotropicCrystal::UpdateAbsorption()
{
    sortSamples(absorptionSamples_);
    const Samples& s = absorptionSamples_;
    // The bands share their limits, so 490 and 622 each count in two averages, although a lookup
    // assigns them to one band.
    absorptionBands_ = {float(meanOfNearest(s, 380, 490)), float(meanOfNearest(s, 490, 622)),
                        float(meanOfNearest(s, 622, 760))};
    resample(s, absorption20_, 20);
    resample(s, absorption10_, 10);
    resample(s, absorption5_, 5);
    double sum = 0;
    // Weights each entry by the observer's y-bar, so wavelengths that look brighter count for
    // more. The mean is then rounded down to thousandths.
    for (int i = 0; i < kSamples20; ++i)
        sum += double(absorption20_[i]) * kCieY20[i];
    meanAbsorption_ = std::floor(1000 * sum / kCieY20Sum) / 1000;
}

void CIsotropicCrystal::UpdateRefraction()
{
    sortSamples(refractionSamples_);
    resample(refractionSamples_, refraction_, 5);
    double sum = 0;
    for (int i = 0; i < kSamples5; ++i)
        sum += double(refraction_[i]) * kCieY5[i];
    meanIndex_ = std::floor(1000 * sum / kCieY5Sum) / 1000;
}

double CIsotropicCrystal::GetAbsorption(int w, int resolution) const
{
    // Wavelength 0 asks for the weighted mean, whatever the resolution.
    if (w == 0)
        return meanAbsorption_;
    switch (resolution) {
    case SPECTRAL_BANDS:
        return absorptionBands_[w <= 490 ? 0 : w < 622 ? 1 : 2];
    case SPECTRAL_20NM:
        return tableEntry(absorption20_, w, 20);
    case SPECTRAL_10NM:
        return tableEntry(absorption10_, w, 10);
    case SPECTRAL_5NM:
        return tableEntry(absorption5_, w, 5);
    default:
        return GetAbsorption(w, SPECTRAL_20NM);
    }
}

double CIsotropicCrystal::GetRefractiveIndex(int w, bool noDispersion) const
{
    if (w == 0 || noDispersion)
        return meanIndex_;
    return tableEntry(refraction_, w, 5);
}

void CIsotropicCrystal::SetRefractiveIndex(int w, double x)
{
    if (w != 0) {
        putSample(refractionSamples_, w, x);
    } else {
        const double c = cutToThousandths(x);
        // Moving every sample by the same amount changes the mean but keeps the differences
        // between wavelengths. With a mean of 2.42, a request for 2.5004 is cut to 2.5 and shifts
        // them by 0.08.
        const double shift = c - meanIndex_;
        for (auto& e : refractionSamples_)
            e.value = float(e.value + shift);
        meanIndex_ = c;
    }
    UpdateRefraction();
}

void CIsotropicCrystal::SetAbsorption(int w, double x)
{
    if (w != 0) {
        putSample(absorptionSamples_, w, x);
    } else if (meanAbsorption_ != 0) {
        // Scaling keeps the shape of the absorption curve. A mean of zero offers nothing to scale,
        // so the samples then stay as they are.
        const double factor = cutToThousandths(x) / meanAbsorption_;
        for (auto& e : absorptionSamples_)
            e.value = float(e.value * factor);
    }
    UpdateAbsorption();
}

void CIsotropicCrystal::AttenuateRay(CRay* ray, double length, int resolution) const
{
    if (IsClear())
        return;
    const double k = GetAbsorption(ray->wavelength, resolution);
    // Intensity falls exponentially with the path: k = 0.5 over a length of 2 leaves a factor of
    // about 0.37.
    ray->SetIntensity(std::max(0.0, ray->intensity * std::exp(-k * length)));
}

void CIsotropicCrystal::SplitRay(CRay ray, CRay& outside, CRay& inside, CRay& second, const DEVORU& N,
                                 bool noDispersion) const
{
    DEVORU d = ray.direction;
    setLength(d, 1);
    // A positive value means the ray runs along the normal and leaves the crystal; otherwise it
    // enters. N has to be of unit length for this to be a cosine.
    const double c = N | d;
    const double n = GetRefractiveIndex(ray.wavelength, noDispersion);
    const double s2 = 1 - c * c;
    // The squared sine of the refracted angle by Snell's law. At 1 or more there is no refracted
    // ray, and R keeps its value of 1.
    const double st2 = c > 0 ? s2 * n * n : s2 / (n * n);
    const double ci = std::fabs(c);
    double R = 1;
    if (st2 < 1) {
        const double ct = std::sqrt(1 - st2);
        const double rs = (n * ci - ct) / (ct + n * ci);
        const double rp = (ci - n * ct) / (n * ct + ci);
        // Averages both polarisations. For an entering ray the two formulas change roles, which
        // the average does not notice. At a right angle with n = 2 they give 1/3 and -1/3, so R is
        // 1/9.
        R = (rs * rs + rp * rp) / 2;
    }
    const double T = 1 - R;
    const double I = ray.intensity;
    const DEVORU reflected = d - 2 * (d | N) * N;

    // The refracted ray changes sides and the reflected one stays, so which output gets which
    // depends on the direction of travel.
    CRay& refractedOut = c > 0 ? outside : inside;
    CRay& reflectedOut = c > 0 ? inside : outside;
    DEVORU refracted(0, 0, 0);
    double h;
    if (c > 0) {
        const DEVORU nd = n * d;
        h = 1 - n * n * s2;
        // Keeps the part of n * d along the surface and adds the normal part that makes the length
        // 1.
        if (h > 0)
            refracted = (nd - N * (N | nd)) + N * std::sqrt(h);
    } else {
        h = n * n + c * c - 1;
        if (h > 0)
            refracted = (d - N * c) - N * std::sqrt(h);
    }
    if (h > 0) {
        refractedOut.state = RAY_LIVE;
        refractedOut.SetDirection(refracted);
        refractedOut.SetIntensity(T * I);
    } else {
        // On total reflection the direction is left as it was, so the state has to be checked
        // before it is used.
        refractedOut.state = RAY_TERMINATED;
        refractedOut.SetIntensity(0);
    }
    reflectedOut.state = RAY_LIVE;
    reflectedOut.SetDirection(reflected);
    reflectedOut.SetIntensity(R * I);
    // A negative wavelength is not passed on; the outputs then keep their own.
    if (ray.wavelength >= 0) {
        outside.wavelength = ray.wavelength;
        inside.wavelength = ray.wavelength;
    }
    // There is a single refracted ray here, so the second one is ended every time.
    second.state = RAY_TERMINATED;
    second.SetIntensity(0);
}

int CIsotropicCrystal::SplitRayEx(CRay, CRay* a, CRay* b, CRay* c, intptr_t, intptr_t, intptr_t) const
{
    for (CRay* r : {a, b, c})
        if (r)
            r->state = RAY_TERMINATED;
    return RAY_TERMINATED;
}

bool CIsotropicCrystal::ShiftByIndex(std::span<const DEVORU> points, const DEVORU& d, DEVORU& p, int w,
                                     bool noDispersion) const
{
    if (points.empty())
        return false;
    const double n = GetRefractiveIndex(w, noDispersion);
    // The first point alone decides for all of them whether p lies ahead.
    const bool ahead = ((p - points[0]) | d) >= 0;
    const double D = ahead ? n * n - 1 : 1 / (n * n) - 1;
    const double sign = ahead ? 1 : -1;
    double sum = 0;
    for (const DEVORU& q : points) {
        const DEVORU v = p - q;
        const double P = d | v;
        // For a unit d, the root of F is the offset along d at which the distance from q is n
        // times the old one, or 1/n times when p lies behind. With n = 2 and p 3 ahead on the
        // axis, F is 9 + 3 * 9 = 36 and the shift is 3.
        const double F = P * P + D * (v | v);
        // No position along d has the wanted distance. Since p is written only after the loop, it
        // is unchanged on failure.
        if (F < 0)
            return false;
        sum += sign * std::sqrt(F) - P;
    }
    p = p + d * (sum / double(points.size()));
    return true;
}

void InclusionMedium::SetDefaults(double r, double g, double b)
{
    colour[0] = r;
    colour[1] = g;
    colour[2] = b;
    refractiveIndex = 1.000293;
    absorbedShare = 0;
    surfaceFactor = 0;
    splitFactor = 1.0;
    baseReflectance = 0;
    lastWord = 0;
    lastValue = 0;
}

}  // namespace gemrender
