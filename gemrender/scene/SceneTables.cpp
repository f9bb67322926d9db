// Illuminant spectra. Distribution 0 is the equal-energy spectrum. The
// others are published CIE relative spectral power distributions, each
// scaled so that its 380 nm value is the one the scene's settings records
// were made with: 1 a Planck radiator (c2 = 1.435e-2 m K, the constant of
// illuminant A) at the temperature that gives the records' ratio between 760
// and 380 nm (2.27811 / 0.105895), about 2890 K; 2-6 CIE daylight at 5000, 5500, 6000, 6500 and 7500 K from
// the S0, S1, S2 basis of CIE 15; 7 and 8 the fluorescent lamps F2 and F11
// of CIE 15. Samples at 5 nm; the coarser samplings take every second or
// fourth value, the three-band sampling the values at 435, 545 and 700 nm.
#include "gemrender/scene/SceneTables.h"

#include "gemrender/Cie1931.h"

#include <cmath>

namespace gemrender {

namespace {

// 380 to 760 nm in steps of 5 gives 380 / 5 + 1 = 77 values. The finest sampling copies straight
// from arrays of this length, so kSamples5 must not exceed it.
constexpr int kBasisCount = 77;

// Entry 36, at 560 nm, is 100 here and 0 in kS1 and kS2. Every daylight mix is therefore 100 at
// that wavelength, whatever its two factors are.
const double kS0[kBasisCount] = {
    63.4,  64.6,  65.8,  80.3,   94.8,  99.8,  104.8, 105.35, 105.9, 101.35, 96.8,  105.35, 113.9,
    119.75, 125.6, 125.55, 125.5, 123.4, 121.3, 121.3, 121.3,  117.4, 113.5,  113.3, 113.1,  111.95,
    110.8, 108.65, 106.5, 107.65, 108.8, 107.05, 105.3, 104.85, 104.4, 102.2, 100.0, 98.0,   96.0,
    95.55, 95.1,  92.1,  89.1,   89.8,  90.5,  90.4,  90.3,   89.35, 88.4,   86.2,  84.0,   84.55,
    85.1,  83.5,  81.9,  82.25,  82.6,  83.75, 84.9,  83.1,   81.3,  76.6,   71.9,  73.1,   74.3,
    75.35, 76.4,  69.85, 63.3,   67.5,  71.7,  74.35, 77.0,   71.1,  65.2,   56.45, 47.7,
};
const double kS1[kBasisCount] = {
    38.5,  36.75, 35.0,  39.2,  43.4,  44.85, 46.3,  45.1,  43.9,  40.5,   37.1,  36.9,  36.7,
    36.3,  35.9,  34.25, 32.6,  30.25, 27.9,  26.1,  24.3,  22.2,  20.1,   18.15, 16.2,  14.7,
    13.2,  10.9,  8.6,   7.35,  6.1,   5.15,  4.2,   3.05,  1.9,   0.95,   0.0,   -0.8,  -1.6,
    -2.55, -3.5,  -3.5,  -3.5,  -4.65, -5.8,  -6.5,  -7.2,  -7.9,  -8.6,   -9.05, -9.5,  -10.2,
    -10.9, -10.8, -10.7, -11.35, -12.0, -13.0, -14.0, -13.8, -13.6, -12.8, -12.0, -12.65, -13.3,
    -13.1, -12.9, -11.75, -10.6, -11.1, -11.6, -11.9, -12.2, -11.2, -10.2, -9.0,  -7.8,
};
const double kS2[kBasisCount] = {
    3.0,  2.1,  1.2,  0.05, -1.1, -0.8, -0.5, -0.6,  -0.7, -0.95, -1.2, -1.9, -2.6, -2.75, -2.9, -2.85,
    -2.8, -2.7, -2.6, -2.6, -2.6, -2.2, -1.8, -1.65, -1.5, -1.4,  -1.3, -1.25, -1.2, -1.1, -1.0, -0.75,
    -0.5, -0.4, -0.3, -0.15, 0.0, 0.1,  0.2,  0.35,  0.5,  1.3,   2.1,  2.65, 3.2,  3.65,  4.1,  4.4,
    4.7,  4.9,  5.1,  5.9,  6.7,  7.0,  7.3,  7.95,  8.6,  9.2,   9.8,  10.0, 10.2, 9.25,  8.3,  8.95,
    9.6,  9.05, 8.5,  7.75, 7.0,  7.3,  7.6,  7.8,   8.0,  7.35,  6.7,  5.95, 5.2,
};
// The lamp lines sit in single entries, such as 34.98 at 435 nm (index 11) and 24.88 at 545 nm
// (index 33). Shifting the table by one entry would move them out of the three-band sampling.
const double kF2[kBasisCount] = {
    1.18,  1.48,  1.84,  2.15,  3.44,  15.69, 3.85,  3.74,  4.19,  4.62,  5.06,  34.98, 11.81, 6.27,
    6.63,  6.93,  7.19,  7.40,  7.54,  7.62,  7.65,  7.62,  7.62,  7.45,  7.28,  7.15,  7.05,  7.04,
    7.16,  7.47,  8.04,  8.88,  10.01, 24.88, 16.64, 14.59, 16.16, 17.56, 18.62, 21.47, 22.79, 19.29,
    18.66, 17.73, 16.54, 15.21, 13.80, 12.36, 10.95, 9.65,  8.40,  7.32,  6.31,  5.43,  4.68,  4.02,
    3.45,  2.96,  2.55,  2.19,  1.89,  1.64,  1.53,  1.27,  1.10,  0.99,  0.88,  0.76,  0.68,  0.61,
    0.56,  0.54,  0.51,  0.47,  0.47,  0.43,  0.46,
};
const double kF11[kBasisCount] = {
    0.91,  0.63,  0.46,  0.37,  1.29,  12.68, 1.59,  1.79,  2.46,  3.33,  4.49,  33.94, 12.13, 6.95,
    7.19,  7.12,  6.72,  6.13,  5.46,  4.79,  5.66,  14.29, 14.96, 8.97,  4.72,  2.33,  1.47,  1.10,
    0.89,  0.83,  1.18,  4.90,  39.59, 72.84, 32.61, 7.52,  2.83,  1.96,  1.67,  4.43,  11.28, 14.76,
    12.73, 9.74,  7.33,  9.72,  55.27, 42.58, 13.18, 13.16, 12.26, 5.11,  2.07,  2.34,  3.58,  3.01,
    2.48,  2.14,  1.54,  1.33,  1.46,  1.94,  2.00,  1.20,  1.35,  4.10,  5.58,  2.51,  0.57,  0.27,
    0.23,  0.21,  0.24,  0.24,  0.20,  0.24,  0.32,
};

// The 380 nm value of distributions 1-8 in the 20-sample tables.
const double kFirstValues[kIlluminantDistributions] = {1.0,      0.105895, 0.265113, 0.387821,   0.353987,
                                                        0.52441,  0.682832, 0.042518877, 0.00802161};

// Index 0 is 380 nm, index 11 is 435 nm and index 76 is 760 nm.
double wavelengthAt(int i) { return 380.0 + 5.0 * i; }

// Relative to 100 at 560 nm, so the radiation constant in front of the formula cancels. With this
// T the value at 760 nm is about 21.5 times that at 380 nm, which is the ratio of the records.
double planck(double nm)
{
    // Wavelengths stay in nanometres, so the constant is 1.435e-2 m K times 1e9.
    const double c2 = 1.435e7;  // nm K
    const double T = 2890.2135322553668;
    return 100 * std::pow(560 / nm, 5) * std::expm1(c2 / (T * 560)) / std::expm1(c2 / (T * nm));
}

// CIE daylight of correlated colour temperature T.
void daylight(double T, double out[kBasisCount])
{
    // Working in thousands of kelvin per T keeps the coefficients small: 6500 K gives t = 0.1538.
    const double t = 1e3 / T;
    // Two fits meet at 7000 K. Of the temperatures used below, only 7500 K takes the second.
    const double x = T <= 7000 ? -4.6070 * t * t * t + 2.9678 * t * t + 0.09911 * t + 0.244063
                               : -2.0064 * t * t * t + 1.9018 * t * t + 0.24748 * t + 0.237040;
    const double y = -3.000 * x * x + 2.870 * x - 0.275;
    const double m = 0.0241 + 0.2562 * x - 0.7341 * y;
    // The factors follow from the chromaticity. For 6500 K, x is about 0.3128 and y about 0.3292,
    // which gives m1 near -0.296 and m2 near -0.688.
    const double m1 = (-1.3515 - 1.7703 * x + 5.9114 * y) / m;
    const double m2 = (0.0300 - 31.4424 * x + 30.0717 * y) / m;
    for (int i = 0; i < kBasisCount; ++i)
        out[i] = kS0[i] + m1 * kS1[i] + m2 * kS2[i];
}

// Holds each spectrum in all four samplings. Everything is derived from the 5 nm values, so the
// coarser tables agree exactly with the finest at shared wavelengths.
struct Tables {
    double five[kIlluminantDistributions][kSamples5];
    double ten[kIlluminantDistributions][kSamples10];
    double twenty[kIlluminantDistributions][kSamples20];
    double bands[kIlluminantDistributions][3];

    Tables()
    {
        // Unscaled spectra, needed only while the constructor runs. Rows 0, 1, 7 and 8 are filled
        // in the loop, rows 2 to 6 by daylight().
        double raw[kIlluminantDistributions][kBasisCount];
        for (int i = 0; i < kBasisCount; ++i) {
            raw[0][i] = 1.0;
            raw[1][i] = planck(wavelengthAt(i));
            raw[7][i] = kF2[i];
            raw[8][i] = kF11[i];
        }
        const double temperatures[5] = {5000, 5500, 6000, 6500, 7500};
        for (int k = 0; k < 5; ++k)
            daylight(temperatures[k], raw[2 + k]);
        for (int d = 0; d < kIlluminantDistributions; ++d) {
            // Makes the first sample equal kFirstValues[d] and keeps the shape. For distribution 7
            // the factor is 0.042518877 / 1.18, about 0.036. Constant factors in raw, such as the
            // 100 in planck(), drop out here.
            const double scale = kFirstValues[d] / raw[d][0];
            for (int i = 0; i < kSamples5; ++i)
                five[d][i] = raw[d][i] * scale;
            // Values are picked, not averaged. A peak at an odd index, such as the one at 435 nm,
            // reaches neither this table nor the 20-sample one.
            for (int i = 0; i < kSamples10; ++i)
                ten[d][i] = five[d][2 * i];
            for (int i = 0; i < kSamples20; ++i)
                twenty[d][i] = five[d][4 * i];
            // Each index is (nm - 380) / 5, for example (545 - 380) / 5 = 33. The order must match
            // wl3 in Samplings.
            const int bandIndex[3] = {11, 33, 64};  // 435, 545, 700 nm
            for (int i = 0; i < 3; ++i)
                bands[d][i] = five[d][bandIndex[i]];
        }
    }
};

const Tables& tables()
{
    // Built on the first call, and only once even if several threads arrive together. The pointers
    // handed out refer to this object and need no release.
    static const Tables t;
    return t;
}

// Owns the arrays that the entries of modes point into. A copy would still point into the
// original, so the single static instance is used by reference.
struct Samplings {
    int wl3[3] = {435, 545, 700};
    int wl20[kSamples20], wl39[kSamples10], wl77[kSamples5];
    // One row per band, x, y, z across. Each column adds up to 1 (0.2 + 0.31 + 0.49 for x), which
    // is why s3 holds ones.
    double m3[9] = {0.2, 0.01063, 0.98996, 0.31, 0.81237, 0.01002, 0.49, 0.177, 0.00002};
    double m20[kSamples20 * 3], m39[kSamples10 * 3], m77[kSamples5 * 3];
    double s3[3] = {1, 1, 1};
    double s20[3] = {kCieX20Sum, kCieY20Sum, kCieZ20Sum};
    double s39[3] = {10.683517, 10.685734, 10.6769};
    double s77[3] = {kCieX5Sum, kCieY5Sum, kCieZ5Sum};
    SpectralSampling modes[4];

    Samplings()
    {
        // Count and step go together: 20 samples with step 4 end at index 76, as do 39 with step 2
        // and 77 with step 1.
        fill(wl20, m20, kSamples20, 4);
        fill(wl39, m39, kSamples10, 2);
        fill(wl77, m77, kSamples5, 1);
        modes[0] = {3, wl3, m3, s3};
        modes[1] = {kSamples20, wl20, m20, s20};
        modes[2] = {kSamples10, wl39, m39, s39};
        modes[3] = {kSamples5, wl77, m77, s77};
    }

    static void fill(int* wl, double* m, int count, int step)
    {
        for (int i = 0; i < count; ++i) {
            const int k = i * step;
            wl[i] = 380 + 5 * k;
            m[3 * i] = kCieX5[k];
            m[3 * i + 1] = kCieY5[k];
            m[3 * i + 2] = kCieZ5[k];
        }
    }
};

}  // namespace

const SpectralSampling* SpectralSamplingFor(unsigned mode)
{
    static const Samplings s;
    // Mode 0 has to be refused here, since mode - 1 would wrap around to a huge index.
    if (mode < 1 || mode > 4)
        return nullptr;
    return &s.modes[mode - 1];
}

const double* IlluminantDistribution5(int distribution)
{
    if (distribution < 0 || distribution >= kIlluminantDistributions)
        return nullptr;
    return tables().five[distribution];
}

const double* IlluminantSpectrum(unsigned index, unsigned mode)
{
    // Index 8 maps to distribution 1 and 15 to 8; index 12 gives 5, the 6500 K daylight. Other
    // indices fall back to equal energy and are not an error, whereas a bad mode yields null.
    const int d = index >= 8 && index <= 15 ? int(index) - 7 : 0;
    const Tables& t = tables();
    switch (mode) {
    case 1: return t.bands[d];
    case 2: return t.twenty[d];
    case 3: return t.ten[d];
    case 4: return t.five[d];
    default: return nullptr;
    }
}

}  // namespace gemrender
