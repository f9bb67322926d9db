/*
 * Computes the light that a ray leaving the stone meets: TestLight layers its disc sources, a
 * flare cloud and an observer disc into one radiance, and RenderEnvironment samples such a scene
 * into an image. Setters write fields and raise modified flags; a changed distance also clears
 * sorted_, and the next GetRadiance then rebuilds the drawing order. That query walks the sources
 * from far to near, asks for their transmission and radiance, and blends the two. Directions are
 * expected to be unit vectors, since dot products serve directly as cosines and as distances along
 * an axis.
 */
#include "gemrender/Lighting.h"

#include "gemrender/colour/Colour.h"
#include "gemrender/Geometry.h"
#include "gemrender/Ray.h"
#include "gemrender/LightColours.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gemrender {

namespace {

constexpr double kDegree = std::numbers::pi / 180;
// k x w for a soft edge going from 3 % to 97 % over +-w degrees.
const double kEdgeProduct = std::log(97.0 / 3.0);

template <int N>
double entry(const double (&table)[N], int index)
{
    return table[std::clamp(index, 0, N - 1)];
}

DEVORU directionOf(double azimuth, double elevation)
{
    const double a = azimuth * kDegree, e = elevation * kDegree;
    return DEVORU(std::sin(a) * std::cos(e), std::sin(e), std::cos(a) * std::cos(e));
}

// The Y of a spectrum: sum of its 20-nm samples weighted by y-bar.
double luminance(const SpectrumSet& s)
{
    double sum = 0;
    for (int i = 0; i < kSamples20; ++i)
        sum += s.t20[i] * kCieY20[i];
    return sum / kCieY20Sum;
}

// Offset of the crossing of the ray P + t D with the disc plane at
// distance along axis from the disc centre; false when the ray runs away
// from the plane.
bool discOffset(const DEVORU& P, const DEVORU& D, const DEVORU& axis, double distance, double& offset2)
{
    // Cosine between ray and axis. Stopping at zero or below also keeps the division that follows
    // off a zero divisor.
    const double c = axis | D;
    if (c <= 0)
        return false;
    const double t = (distance - (axis | P)) / c;
    const DEVORU delta = P + t * D - distance * axis;
    offset2 = delta | delta;
    return true;
}

}  // namespace

double SpectralFactor(const SpectrumSet& set, int r, int w)
{
    // Without a wavelength there is no spectral weighting, so the intensity passes unchanged at
    // every resolution.
    if (w == 0)
        return 1;
    switch (r) {
    case 0:
        return set.white;
    case SPECTRAL_BANDS:
        // Integer division maps the band wavelengths 435, 545 and 700 to entries 0, 1 and 2: (700
        // - 435) / 110 = 2.
        return entry(set.bands, (w - 435) / 110);
    case SPECTRAL_20NM:
        return entry(set.t20, (w - kFirstWavelength) / 20);
    case SPECTRAL_10NM:
        return entry(set.t39, (w - kFirstWavelength) / 10);
    case SPECTRAL_5NM:
        return entry(set.t77, (w - kFirstWavelength) / 5);
    default:
        return set.white;
    }
}

int ClampSpectrumType(int type) { return type >= 1 && type <= 15 ? type : 0; }

// --- Lighting ----------------------------------------------------------------

void Lighting::RenderEnvironment(const IDCLighting& L, float* const* rows, int W, int H,
                                 const NonLinTrans3d* converter) const
{
    if (!rows || !converter)
        return;
    static const int lambda[3] = {435, 545, 700};
    // Rows are the three bands, columns X, Y and Z. Each column sums to 1, so an equal radiance v
    // in all bands gives X = Y = Z = v.
    static const double m[3][3] = {{0.2, 0.01063, 0.98996}, {0.31, 0.81237, 0.01002}, {0.49, 0.177, 0.00002}};
    const double off = L.GetOffset();
    for (int i = 0; i < H; ++i) {
        const double theta = i * std::numbers::pi / H;
        for (int j = 0; j < W; ++j) {
            // Column 0 looks along phi = pi and the middle column along phi = 0, after the wrap at
            // 2 pi; row 0 looks along +z.
            double phi = std::numbers::pi + 2 * std::numbers::pi * j / W;
            if (phi >= 2 * std::numbers::pi)
                phi -= 2 * std::numbers::pi;
            const DEVORU D(std::cos(phi) * std::sin(theta), std::sin(phi) * std::sin(theta), std::cos(theta));
            // A point just off the origin: hemisphere sources test the sign of direction | P,
            // which at the origin itself would be 0 for every pixel and leave them dark.
            const DEVORU P = 0.001 * D;
            double xyz[3] = {0, 0, 0};
            for (int k = 0; k < 3; ++k) {
                const double v = L.GetRadiance(SPECTRAL_BANDS, lambda[k], P, D) + off;
                for (int c = 0; c < 3; ++c)
                    xyz[c] += v * m[k][c];
            }
            double out[3];
            const double* rgb = converter->Transform(out, xyz);
            // The caller must supply initialised rows because values are added; the fourth float
            // of each pixel stays untouched.
            float* pixel = rows[i] + 4 * j;
            for (int c = 0; c < 3; ++c)
                pixel[c] += float(rgb[c]);
        }
    }
}

// --- Light -------------------------------------------------------------------

Light::Light() : spectrum(&WhiteSpectrum()) { SetModified(true); }

// Takes elevation first, unlike directionOf and Flare::GenerateDirections. Both directions are
// replaced, so an earlier Transform is dropped and ResetTransform returns to this position.
void Light::SetAngles(double e, double a)
{
    elevation = e;
    azimuth = a;
    baseDirection = directionOf(a, e);
    direction = baseDirection;
    SetModified(true);
}

// Gives the strength towards the source without testing whether the ray meets the disc; TestLight
// multiplies by 1 - GetTransmission for that.
double Light::GetRadiance(int r, int w, const DEVORU& P, const DEVORU& D) const
{
    if (!(flags & LIGHT_ON))
        return 0;
    const double f = SpectralFactor(*spectrum, r, w);
    double g = direction | D;
    if (flags & LIGHT_HEMISPHERE) {
        if ((direction | P) <= 0)
            return 0;
        // The clamp keeps acos in its domain when rounding pushes g past 1. The fourth power of
        // the half-angle cosine equals ((1 + g) / 2)^2: 1 facing the source, 0.25 at right angles,
        // 0 opposite.
        g = std::clamp(g, -1.0, 1.0);
        const double h = std::cos(std::acos(g) / 2);
        return f * h * h * h * h * intensity;
    }
    if (g <= 0)
        return 0;
    if (exponent == 0)
        return f * intensity;
    return f * intensity * SafePow(g, exponent);
}

// 1 means the ray misses the disc, 0 that the disc hides everything behind it. A source that is
// switched off answers 1 and so blocks nothing.
double Light::GetTransmission(const DEVORU& P, const DEVORU& D, double k) const
{
    if (!(flags & LIGHT_ON))
        return 1;
    if (flags & LIGHT_HEMISPHERE)
        return P.z < 0 ? 0 : 1;
    double L;
    if (!discOffset(P, D, direction, distance, L))
        return 1;
    if (!(flags & LIGHT_SOFT_EDGE))
        return L < radius2 ? 0 : 1;
    // Compares the disc's angular radius alpha with the ray's angular offset beta, in degrees. At
    // beta = alpha the result is 0.5; with k = kEdgeProduct / w, a ray w degrees inside gets 1 /
    // (1 + 97 / 3) = 0.03 and one w degrees outside 0.97.
    const double alpha = std::atan2(radius, distance) / kDegree;
    const double beta = std::atan2(std::sqrt(L), distance) / kDegree;
    return 1 / (1 + std::exp(k * (alpha - beta)));
}

void Light::GetXYZ(double& X, double& Y, double& Z) const
{
    double x = 0, y = 0, z = 0;
    for (int i = 0; i < kSamples20; ++i) {
        x += spectrum->t20[i] * kCieX20[i];
        y += spectrum->t20[i] * kCieY20[i];
        z += spectrum->t20[i] * kCieZ20[i];
    }
    X = intensity * x / kCieX20Sum;
    Y = intensity * y / kCieY20Sum;
    Z = intensity * z / kCieZ20Sum;
}

double Light::GetBrightness() const { return intensity * luminance(*spectrum); }

// Works on the current direction, so successive calls accumulate. The result is not rescaled: t
// has to preserve length for the disc geometry to hold.
void Light::Transform(const LightTransform& t)
{
    direction = t(direction);
    SetModified(true);
}

void Light::ResetTransform()
{
    direction = baseDirection;
    SetModified(true);
}

// --- Flare -------------------------------------------------------------------

Flare::Flare() : spectrum(&WhiteSpectrum()) { SetModified(true); }

void Flare::SetRadius(double r)
{
    radius = r;
    radius2 = r * r;
    SetModified(true);
}

// Growing regenerates every direction from the stored axis, which discards any Transform applied
// so far; shrinking leaves both vectors alone.
void Flare::SetCount(int n)
{
    const int old = count;
    count = std::max(n, 0);
    if (count > old) {
        baseDirections.resize(count);
        directions.resize(count);
        GenerateDirections(azimuth, elevation);
        SetModified(true);
    }
}

void Flare::GenerateDirections(double a, double e)
{
    azimuth = a;
    elevation = e;
    const SPIN R = SpinBetween(DEVORU(0, 0, 1), directionOf(a, e));
    HaltonPair h;
    const int n = std::min<int>(count, int(directions.size()));
    for (int i = 0; i < n; ++i) {
        double u, phi;
        // Draws with |u| below 0.1 are repeated, and phi is drawn in the same pass so that the two
        // sequences stay in step. Taking |u| as z keeps the directions within acos(0.1), about 84
        // degrees, of the axis.
        do {
            u = 2 * h.base2.Next() - 1;
            phi = 2 * std::numbers::pi * h.base3.Next();
        } while (std::fabs(u) < 0.1);
        const double s = std::sqrt(1 - u * u);
        baseDirections[i] = directions[i] = R(DEVORU(s * std::cos(phi), s * std::sin(phi), std::fabs(u)));
    }
    SetModified(true);
}

double Flare::GetRadiance(int r, int w, const DEVORU& P, const DEVORU& D) const
{
    if (!(flags & LIGHT_ON))
        return 0;
    const double f = SpectralFactor(*spectrum, r, w);
    // The first disc hit decides; overlapping discs do not add up.
    for (int i = 0; i < count; ++i) {
        double L;
        if (discOffset(P, D, directions[i], distance, L) && L <= radius2)
            return f * intensity * (D | directions[i]);
    }
    return 0;
}

// Depends on D alone, as if seen from the origin. With radius 875 and distance 10000 the limit b
// is cos(asin(0.0875)) = 0.9962, about 5 degrees from a disc's centre.
double Flare::GetTransmission(const DEVORU& D) const
{
    if (!(flags & LIGHT_ON))
        return 1;
    // A disc as large as its distance covers the half-space round its
    // direction.
    const double b = distance == 0 || radius >= distance ? 0.0 : std::cos(std::asin(radius / distance));
    for (int i = 0; i < count; ++i)
        if ((D | directions[i]) > b)
            return 0;
    return 1;
}

double Flare::GetBrightness() const
{
    // Each disc counts in proportion to its radius over its distance: 875 / 10000 = 0.0875.
    const double size = distance == 0 ? 1.0 : radius / distance;
    return intensity * size * count * luminance(*spectrum);
}

void Flare::Transform(const LightTransform& t)
{
    for (int i = 0; i < count; ++i)
        directions[i] = t(directions[i]);
    SetModified(true);
}

void Flare::ResetTransform()
{
    directions = baseDirections;
    SetModified(true);
}

// --- TestLight ---------------------------------------------------------------

TestLight::TestLight(int n) : sources_(std::max(n, 8)), order_(sources_.size()), edgeSlope_(kEdgeProduct / 0.35)
{
    for (int i = 0; i < int(order_.size()); ++i)
        order_[i] = i;
    // Has to run before a spectrum type is chosen, because GetSpectrumTables reads slots_, which
    // has no initial value.
    SelectSpectrumBank();
    for (Light& l : sources_)
        l.flags = LIGHT_SOFT_EDGE;
    // Source 0 is the one lit at the start. The minimum of 8 sources also keeps the fixed index 2
    // of SetObserverDiscSource valid.
    sources_[0].flags = LIGHT_ON | LIGHT_SOFT_EDGE;
    flare_.flags = LIGHT_SOFT_EDGE;
}

// Clearing must reach the flare as well, since IsModified reports its flag too; setting needs only
// the scene's own flag.
void TestLight::SetModified(bool m)
{
    modified_ = m;
    if (!m)
        flare_.SetModified(false);
}

template <class Change>
bool TestLight::changeLight(int i, Change change)
{
    if (!validIndex(i))
        return false;
    change(sources_[i]);
    sources_[i].SetModified(true);
    modified_ = true;
    return true;
}

bool TestLight::SetLightFlags(int i, int flags)
{
    return changeLight(i, [flags](Light& l) { l.flags = flags; });
}

bool TestLight::SetLightIntensity(int i, double value)
{
    return changeLight(i, [value](Light& l) { l.intensity = value; });
}

bool TestLight::SetLightExponent(int i, double value)
{
    return changeLight(i, [value](Light& l) { l.exponent = value; });
}

bool TestLight::SetLightAngles(int i, double azimuth, double elevation)
{
    return changeLight(i, [=](Light& l) { l.SetAngles(elevation, azimuth); });
}

bool TestLight::SetLightDistance(int i, double value)
{
    // Cleared before the index check; a bad index costs no more than an extra sort.
    sorted_ = false;
    return changeLight(i, [value](Light& l) { l.distance = value; });
}

bool TestLight::SetLightRadius(int i, double value)
{
    return changeLight(i, [value](Light& l) {
        l.radius = value;
        l.radius2 = value * value;
    });
}

bool TestLight::SetLightSpectrum(int i, int type)
{
    // The pointer is resolved once, from the bank loaded now; a later SelectSpectrumBank does not
    // reach sources already set. A type outside 1-15 gets white.
    const SpectrumSet* set = GetSpectrumTables(type);
    return changeLight(i, [=](Light& l) {
        l.type = type;
        l.spectrum = set;
    });
}

bool TestLight::SetObserverAngleSource(int i, uint8_t value)
{
    if (!validIndex(i))
        return false;
    sources_[i].observerAngle = value;
    modified_ = true;
    return true;
}

void TestLight::SetObserverDiscSource(uint8_t value)
{
    sources_[2].observerDisc = value;
    modified_ = true;
}

void TestLight::SetFlareSpectrum(int type)
{
    flare_.type = type;
    flare_.spectrum = GetSpectrumTables(type);
    flare_.SetModified(true);
    modified_ = true;
}

void TestLight::SelectSpectrumBank()
{
    for (int t = 1; t <= 7; ++t)
        slots_[t - 1] = &BankSpectrum(bankSelector_, t);
}

void TestLight::UseBandSpectra()
{
    bankSelector_ = 0;
    SelectSpectrumBank();
    // Sources still point into the previous bank, so each gets its own type set again to pick up
    // the new tables.
    for (int i = int(sources_.size()) - 1; i >= 0; --i)
        SetLightSpectrum(i, sources_[i].type);
    modified_ = true;
}

const SpectrumSet* TestLight::GetSpectrumTables(int type) const
{
    if (type >= 1 && type <= 7)
        return slots_[type - 1];
    if (type >= 8 && type <= 15)
        return &FixedSpectrum(type);
    return &WhiteSpectrum();
}

void TestLight::SetScale(double s)
{
    scale_ = s;
    modified_ = true;
}

void TestLight::SetOffset(double o)
{
    offset_ = o;
    modified_ = true;
}

void TestLight::SetBackground(double b)
{
    background_ = b;
    modified_ = true;
}

void TestLight::SetEdgeWidth(double w)
{
    edgeWidth_ = w;
    // The cap of 100 takes effect below a width of about 0.035 degrees and also covers zero and
    // negative widths. edgeWidth_ keeps the value as given.
    edgeSlope_ = std::min(w > 0 ? kEdgeProduct / w : 100.0, 100.0);
    modified_ = true;
}

void TestLight::SetEdgeSlope(double k)
{
    edgeSlope_ = k;
    // The cap of 2 degrees is reached at slopes below about 1.74, while edgeSlope_ itself is not
    // limited.
    edgeWidth_ = std::min(k > 0 ? kEdgeProduct / k : 2.0, 2.0);
    modified_ = true;
}

void TestLight::SetObserverRadius(double r)
{
    bool flagged = false;
    for (Light& l : sources_)
        if (l.observerDisc) {
            l.radius = r;
            l.radius2 = r * r;
            l.SetModified(true);
            flagged = true;
        }
    // Flagged sources now play the observer disc, so the built-in one is turned off with radius 0;
    // otherwise GetRadiance would draw both.
    observerRadius_ = flagged ? 0 : r;
    modified_ = true;
}

// SetObserverRadius stores the radius either in flagged sources or in observerRadius_, so both
// places are looked at; the first flagged source wins.
double TestLight::GetFlaggedLightValue() const
{
    for (const Light& l : sources_)
        if (l.observerDisc)
            return l.radius;
    return observerRadius_;
}

void TestLight::SetObserverDistance(double d)
{
    const double old = observerDistance_;
    // A zero distance on either side has no ratio: flagged sources then
    // keep their direction and distance.
    const bool scalable = old != 0 && d != 0;
    for (int i = int(sources_.size()) - 1; i >= 0; --i) {
        Light& l = sources_[i];
        if (l.observerAngle && scalable) {
            const DEVORU c = l.direction;
            // Scales the source's angle from the observer axis U_ by old / d: going from 1000 to
            // 500 turns 10 degrees into 20 and halves the source's distance. o points from the
            // axis towards the source, at right angles to U_.
            const double theta = std::acos(std::clamp(c | U_, -1.0, 1.0));
            DEVORU o = c - (c | U_) * U_;
            setLength(o, 1);
            const double t = theta * old / d;
            DEVORU n = U_ * std::cos(t) + o * std::sin(t);
            setLength(n, 1);
            // Turns the vector back into angles: n.z / cos e is cos a, and the sign of n.x
            // restores the side that acos loses.
            const double e = std::asin(std::clamp(n.y, -1.0, 1.0));
            const double ratio = n.z / std::cos(e);
            double a = ratio <= -1 ? std::numbers::pi : ratio >= 1 ? 0.0 : std::acos(ratio);
            if (n.x < 0)
                a = -a;
            // Makes the moved position the new base direction, so ResetTransform returns here and
            // not to the place before the move.
            l.SetAngles(e / kDegree, a / kDegree);
            l.distance = l.distance * d / old;
            sorted_ = false;
        }
        if (l.observerDisc) {
            l.distance = d;
            l.SetModified(true);
            sorted_ = false;
        }
    }
    observerDistance_ = d;
    modified_ = true;
}

// Puts hemispheres first, then the others by rising distance: distances 3000, 1000, 2000 give the
// order 1, 2, 0. The strict comparison leaves equal distances in place; otherwise the loop would
// swap them forever.
void TestLight::SortLights() const
{
    auto hemisphere = [this](int i) { return (sources_[i].flags & LIGHT_HEMISPHERE) != 0; };
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (size_t j = 1; j < order_.size(); ++j) {
            const int before = order_[j - 1], here = order_[j];
            if (!hemisphere(before) && (hemisphere(here) || sources_[here].distance < sources_[before].distance)) {
                std::swap(order_[j - 1], order_[j]);
                swapped = true;
            }
        }
    }
    sorted_ = true;
}

double TestLight::GetRadiance(int r, int w, const DEVORU& P, const DEVORU& D) const
{
    if (!sorted_)
        SortLights();
    double q = 0;
    // Backwards through the order, so nearer discs are laid over farther ones and hemispheres come
    // last.
    for (int j = int(order_.size()) - 1; j >= 0; --j) {
        const Light& l = sources_[order_[j]];
        if (!(l.flags & LIGHT_ON))
            continue;
        const double m = l.GetTransmission(P, D, edgeSlope_);
        // An occluding source lets only the share m of the light behind it through: q = 2, m =
        // 0.03 and a radiance of 5 give 0.06 + 4.85 = 4.91. Other sources simply add to q.
        if (l.flags & (LIGHT_OCCLUDES | LIGHT_HEMISPHERE))
            q *= m;
        q += l.GetRadiance(r, w, P, D) * (1 - m);
    }
    if (flare_.flags & LIGHT_ON) {
        const double e = flare_.GetTransmission(D);
        if (flare_.flags & LIGHT_OCCLUDES)
            q *= e;
        const double b = flare_.GetRadiance(r, w, P, D);
        // For a P off the origin the angular test and the disc test can disagree; the soft-edge
        // flag keeps only light that both accept.
        q += flare_.flags & LIGHT_SOFT_EDGE ? b * (1 - e) : b;
    }
    const double rho = observerRadius_;
    if (rho > 0) {
        // Scales the part along V_ by 1 / stretch_ for centre, start point and ray alike, which
        // turns the round test into an elliptical one; a stretch of 1 gives g = 0 and changes
        // nothing. D2 needs unit length again because M is a length along the ray.
        const double g = 1 / stretch_ - 1;
        const double d = observerDistance_;
        const DEVORU C = d * U_ + g * (V_ | (d * U_)) * V_;
        const DEVORU P2 = P + g * (V_ | P) * V_;
        DEVORU D2 = D + g * (V_ | D) * V_;
        setLength(D2, 1);
        const DEVORU delta = C - P2;
        const double M = D2 | delta;
        const double L = delta | delta;
        // The flare's soft-edge flag also governs the observer disc, even with the flare off.
        // alpha is the disc's angular radius, 90 degrees from within it, and beta the ray's angle
        // from its centre.
        if (flare_.flags & LIGHT_SOFT_EDGE) {
            const double N = std::sqrt(L);
            const double alpha = N > rho ? std::asin(rho / N) / kDegree : 90.0;
            const double beta = M < N ? std::acos(M / N) / kDegree : 0.0;
            const double c = beta - alpha;
            const double wEdge = edgeWidth_;
            // Linear ramp over edgeWidth_ degrees on either side of the rim, 0.5 on the rim
            // itself. With a width of 0 the first two tests catch both signs of c, so nothing is
            // divided by it.
            const double Q = c >= wEdge ? 1.0 : -c >= wEdge ? 0.0 : (c / wEdge + 1) / 2;
            q = (1 - Q) * background_ + Q * q;
        } else if (M > 0 && L - M * M < rho * rho) {
            // L - M * M is the squared distance from the disc centre to the ray's line, and M > 0
            // rules out a disc behind the ray.
            q = background_;
        }
    }
    return scale_ * q;
}

double TestLight::GetBrightness() const
{
    // Leaves out sources tied to the observer. The offset is added after scaling, so SetScale does
    // not change its share.
    double sum = 0;
    for (const Light& l : sources_)
        if ((l.flags & LIGHT_ON) && !l.observerAngle && !l.observerDisc)
            sum += l.GetBrightness();
    if (flare_.flags & LIGHT_ON)
        sum += flare_.GetBrightness();
    return sum * scale_ + offset_;
}

// Leaves U_ and V_ alone, so the disc drawn from observerRadius_ stays put; TransformAttached is
// the counterpart that turns the observer.
void TestLight::Transform(const LightTransform& t)
{
    for (Light& l : sources_)
        l.Transform(t);
    flare_.Transform(t);
    modified_ = true;
}

void TestLight::TransformAttached(const LightTransform& t)
{
    U_ = t(U_);
    V_ = t(V_);
    // Calls Transform because Light::TransformAttached merely marks the source as modified.
    for (Light& l : sources_)
        if (l.observerAngle || l.observerDisc)
            l.Transform(t);
    modified_ = true;
}

void TestLight::ResetTransform()
{
    U_ = DEVORU(0, 0, 1);
    V_ = DEVORU(0, 1, 0);
    for (Light& l : sources_)
        l.ResetTransform();
    flare_.ResetTransform();
    modified_ = true;
}

}  // namespace gemrender
