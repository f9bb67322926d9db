/*
 * Computes appearance correlates for a sample seen against a background under one white, adapted
 * towards a reference white. The setters feed Set, which stores the groups named by its flag bits,
 * re-adapts what depends on them and runs correlates on the stored state. Whites are handled first
 * because the gains they yield are applied to the sample and the background. HueText reads the
 * quadrant and H left by the last run.
 */
#include "gemrender/colour/Ciecam97s.h"

#include "gemrender/colour/Colour.h"

#include <cmath>
#include <cstdio>

namespace gemrender {

namespace {

using XYZ = ColourAppearanceModel::XYZ;

// Not "apply": std::apply, found through std::array, would be the better
// match.
XYZ applyMatrix(const double m[9], const XYZ& v)
{
    XYZ out;
    Matrix3Apply(out.data(), m, v.data());
    return out;
}

// v / its Y; a colour without luminance is taken as it is.
XYZ normalised(const XYZ& v)
{
    if (v[1] == 0)
        return v;
    return {v[0] / v[1], 1, v[2] / v[1]};
}

// Compresses a cone signal so that zero gives 1 and large signals approach 41, or -39 when
// negative. The power is taken of the magnitude because SafePow answers 0 for a negative base; the
// sign returns in the last step.
double postAdaptation(double FL, double x)
{
    const double t = SafePow(std::fabs(FL * x * 0.01), 0.73);
    const double r = 40 * t / (t + 2);
    return x < 0 ? 1 - r : r + 1;
}

// The fifth angle is the first plus 360 degrees, with the same eccentricity, so the last quadrant
// can be interpolated across 0.
const double kHueAngle[5] = {20.14, 90.0, 164.25, 237.53, 380.14};
const double kEccentricity[5] = {0.8, 0.7, 1.0, 1.2, 0.8};
const double kHueBase[4] = {0, 100, 200, 300};

}  // namespace

CIECAM97s::CIECAM97s()
{
    Set(100, 100, 100, 100, 100, 100, 1.0, 100, 100, 100, 20, 20, 20, 7);
}

void CIECAM97s::SetWhites(double Xw, double Yw, double Zw, double Xwr, double Ywr, double Zwr, double d)
{
    Set(Xw, Yw, Zw, Xwr, Ywr, Zwr, d, sampleXYZ[0], sampleXYZ[1], sampleXYZ[2], backgroundXYZ[0],
        backgroundXYZ[1], backgroundXYZ[2], 1);
}

void CIECAM97s::SetSample(double X, double Y, double Z)
{
    Set(whiteXYZ[0], whiteXYZ[1], whiteXYZ[2], referenceXYZ[0], referenceXYZ[1], referenceXYZ[2], D, X, Y, Z,
        backgroundXYZ[0], backgroundXYZ[1], backgroundXYZ[2], 2);
}

void CIECAM97s::SetBackground(double Xb, double Yb, double Zb)
{
    Set(whiteXYZ[0], whiteXYZ[1], whiteXYZ[2], referenceXYZ[0], referenceXYZ[1], referenceXYZ[2], D,
        sampleXYZ[0], sampleXYZ[1], sampleXYZ[2], Xb, Yb, Zb, 4);
}

XYZ CIECAM97s::adapt(const XYZ& rgb) const
{
    // Blue follows a power law, so its sign is set aside and put back; red and green are plain
    // gains.
    double blue = gB * SafePow(std::fabs(rgb[2]), p);
    if (rgb[2] < 0)
        blue = -blue;
    return {gR * rgb[0], gG * rgb[1], blue};
}

void CIECAM97s::Set(double Xw, double Yw, double Zw, double Xwr, double Ywr, double Zwr, double d, double X,
                    double Y, double Z, double Xb, double Yb, double Zb, unsigned flags)
{
    if (flags & 1) {
        whiteXYZ = {Xw, Yw, Zw};
        referenceXYZ = {Xwr, Ywr, Zwr};
        D = d;
        whiteRGB = applyMatrix(BRADFORD, normalised(whiteXYZ));
        referenceRGB = applyMatrix(BRADFORD, normalised(referenceXYZ));
        // A white without luminance or blue response adapts nothing.
        const bool usable = Yw != 0 && Ywr != 0 && whiteRGB[0] != 0 && whiteRGB[1] != 0 && whiteRGB[2] != 0 &&
                            referenceRGB[2] != 0;
        if (usable) {
            // Equal white and reference responses give p = 1 and gains of 1. With D = 0.5 and a
            // red ratio of 1.2, gR is 0.5 * 1.2 + 0.5 = 1.1.
            p = SafePow(whiteRGB[2] / referenceRGB[2], 0.0834);
            const double wb = SafePow(whiteRGB[2], p);
            gR = D * referenceRGB[0] / whiteRGB[0] + 1 - D;
            gG = D * referenceRGB[1] / whiteRGB[1] + 1 - D;
            gB = wb != 0 ? D * referenceRGB[2] / wb + 1 - D : 1;
        } else {
            p = gR = gG = gB = 1;
        }
        adaptedWhiteRGB = adapt(whiteRGB);
        for (int i = 0; i < 3; ++i)
            adaptedWhiteXYZ[i] = adaptedWhiteRGB[i] * Yw;
        adaptedWhiteXYZ = applyMatrix(BRADFORD_INV(), adaptedWhiteXYZ);
    }
    if (flags & 2) {
        sampleXYZ = {X, Y, Z};
        sampleRGB = applyMatrix(BRADFORD, Y > 0 ? normalised(sampleXYZ) : sampleXYZ);
    }
    if (flags & 4) {
        backgroundXYZ = {Xb, Yb, Zb};
        backgroundRGB = applyMatrix(BRADFORD, normalised(backgroundXYZ));
    }
    // New whites change the gains, so the sample is re-adapted even when it did not change itself;
    // the background below follows the same rule.
    if (flags & 3) {
        adaptedSampleRGB = adapt(sampleRGB);
        XYZ v;
        for (int i = 0; i < 3; ++i)
            v[i] = adaptedSampleRGB[i] * sampleXYZ[1];
        adaptedSampleXYZ = applyMatrix(BRADFORD_INV(), v);
    }
    if (flags & 5) {
        adaptedBackgroundRGB = adapt(backgroundRGB);
        XYZ v;
        for (int i = 0; i < 3; ++i)
            v[i] = adaptedBackgroundRGB[i] * backgroundXYZ[1];
        adaptedBackgroundXYZ = applyMatrix(BRADFORD_INV(), v);
    }
    correlates();
}

void CIECAM97s::correlates()
{
    const double k = 1 / (5 * LA + 1);
    const double k4 = k * k * k * k;
    // LA = 20 gives k = 1/101 and FL of about 0.46, nearly all of it from the second term.
    FL = 0.2 * k4 * (5 * LA) + 0.1 * (1 - k4) * (1 - k4) * SafePow(5 * LA, 0.3333333333);
    cone = applyMatrix(HPE, adaptedSampleXYZ);
    whiteCone = applyMatrix(HPE, adaptedWhiteXYZ);
    const double Yaw = adaptedWhiteXYZ[1];
    // A white without luminance leaves the ratios undefined: n stays 0.
    n = Yaw != 0 ? adaptedBackgroundXYZ[1] / Yaw : 0;
    // A background without luminance is taken as Y = 0.1. With n left at 0, Nbb would be 0, and A,
    // Aw and J with it.
    if (n == 0 && Yaw != 0)
        n = 0.1 / Yaw;
    const double n02 = SafePow(n, 0.2);
    Nbb = Ncb = n02 != 0 ? 0.725 / n02 : 0;
    z = FLL * std::sqrt(std::fmax(n, 0)) + 1;
    for (int i = 0; i < 3; ++i) {
        postCone[i] = postAdaptation(FL, cone[i]);
        whitePostCone[i] = postAdaptation(FL, whiteCone[i]);
    }
    const double Ra = postCone[0], Ga = postCone[1], Ba = postCone[2];
    a = Ra - 1.09090909 * Ga + 0.09090909 * Ba;
    b = (Ra + Ga - 2 * Ba) * 0.1111111111;
    h = std::atan2(b, a) * (180 / 3.141592653589793);
    if (h < 0)
        h += 360;
    // s needs e, and Q and C need J, so the order of the steps from here on matters.
    HueQuadrature(h, quadrant, e, H);
    // Each response is 1 for a zero signal, so black gives A = (2 + 1 + 0.05 - 2.05) * Nbb = Nbb.
    A = (2 * Ra + Ga + 0.05 * Ba - 2.05) * Nbb;
    Aw = (2 * whitePostCone[0] + whitePostCone[1] + 0.05 * whitePostCone[2] - 2.05) * Nbb;
    // A sample matching the adapted white gives J = 100; a negative ratio gives 0.
    J = Aw != 0 ? 100 * SafePow(A / Aw, c * z) : 0;
    Q = (1.24 / c) * SafePow(J / 100, 0.67) * SafePow(Aw + 3, 0.9);
    const double denom = Ra + Ga + 1.05 * Ba;
    s = denom != 0 ? std::sqrt(a * a + b * b) * 5000 * e * 0.76923 * Nc * Ncb / denom : 0;
    C = (1.64 - SafePow(0.29, n)) * 2.44 * SafePow(s, 0.69) * SafePow(J / 100, 0.67 * n);
    M = C * SafePow(FL, 0.15);
}

void CIECAM97s::HueQuadrature(double h, int32_t& quadrant, double& e, double& H)
{
    double hp = h;
    // h = 10 lies before the first angle, so it becomes 370 in quadrant 3: e is about 0.83 and H
    // about 389.7.
    if (h < kHueAngle[0]) {
        quadrant = 3;
        hp = h + 360;
    } else {
        quadrant = 0;
        for (int i = 0; i < 4; ++i)
            if (kHueAngle[i] <= h && h < kHueAngle[i + 1]) {
                quadrant = i;
                break;
            }
    }
    const int i = quadrant;
    e = kEccentricity[i] +
        (hp - kHueAngle[i]) * (kEccentricity[i + 1] - kEccentricity[i]) / (kHueAngle[i + 1] - kHueAngle[i]);
    // The eccentricity-weighted share runs from 0 at the quadrant's lower angle to 100 at its
    // upper one, so H is continuous from one quadrant to the next.
    H = 100 * (hp - kHueAngle[i]) /
            ((hp - kHueAngle[i]) + (kHueAngle[i + 1] - hp) * kEccentricity[i] / kEccentricity[i + 1]) +
        kHueBase[i];
}

void CIECAM97s::HueText(std::string& text) const
{
    static const char* const formats[4] = {"%4.1f Yellow :%5.1f Red", "%4.1f Green :%5.1f Yellow",
                                           "%4.1f Blue :%5.1f Green", "%4.1f Red :%5.1f Blue"};
    if (quadrant < 0 || quadrant > 3)
        return;
    // H = 389.7 in quadrant 3 reads as 89.7 Red and 10.3 Blue.
    const double part = H - 100 * quadrant;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, formats[quadrant], part, 100 - part);
    text = buffer;
}

}  // namespace gemrender
