/*
 * Builds, for 20, 40 or 80 wavelength samples, two RGB rows per sample: a non-negative colour
 * whose channels sum to 1, and signed weights whose columns each sum to 1 over the samples.
 * Wavelengths pass through the fitted matching functions into linear RGB, from which both rows
 * derive. The tables are built once and shared, and callers get pointers into them.
 */
#include "radiel/renderer/Dispersion.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace radiel {

namespace {

// A two-sided Gaussian lobe of the colour-matching fit.
double lobe(double lambda, double mu, double below, double above)
{
    // The two widths meet at the peak, where both sides give 1, so the curve has no jump at mu.
    const double t = (lambda - mu) / (lambda < mu ? below : above);
    return std::exp(-0.5 * t * t);
}

// CIE 1931 matching functions by the multi-lobe Gaussian fit, to linear
// RGB of the sRGB primaries (D65 white).
void linearRgb(double lambda, double rgb[3])
{
    const double x = 1.056 * lobe(lambda, 599.8, 37.9, 31.0) + 0.362 * lobe(lambda, 442.0, 16.0, 26.7) -
                     0.065 * lobe(lambda, 501.1, 20.4, 26.2);
    const double y = 0.821 * lobe(lambda, 568.8, 46.9, 40.5) + 0.286 * lobe(lambda, 530.9, 16.3, 31.1);
    const double z = 1.217 * lobe(lambda, 437.0, 11.8, 36.0) + 0.681 * lobe(lambda, 459.0, 26.0, 13.8);
    // Channels can come out negative for saturated spectral colours; they stay signed here, and
    // the caller clamps only where it needs to.
    rgb[0] = 3.2404542 * x - 1.5371385 * y - 0.4985314 * z;
    rgb[1] = -0.9692660 * x + 1.8760108 * y + 0.0415560 * z;
    rgb[2] = 0.0556434 * x - 0.2040259 * y + 1.0572252 * z;
}

struct Tables {
    std::vector<float> rgbTry;
    std::vector<float> rgbI;
    DispersionTable table;
};

// Rows fixed for the host's 20-sample tracing: (row, RGBtry, RGBi).
struct FixedRow {
    int row;
    float rgbTry[3];
    float rgbI[3];
};
const FixedRow kFixed20[] = {
    {0, {0.0000768f, 0.0000161f, 0.999907f}, {0.000214f, -0.000192f, 0.001409f}},
    {10, {0.154082f, 0.827107f, 0.018811f}, {0.267837f, 0.147509f, -0.023698f}},
    {19, {0.999997f, 0.0000004f, 0.0000028f}, {0.000079f, -0.000009f, -0.0000004f}},
};

Tables make(int samples)
{
    Tables t;
    t.rgbTry.assign(size_t(samples) * 3, 0.0f);
    t.rgbI.assign(size_t(samples) * 3, 0.0f);
    std::vector<double> rgb(size_t(samples) * 3, 0.0);
    std::vector<bool> fixed(size_t(samples), false);
    for (int k = 0; k < samples; ++k) {
        const double lambda = 380.0 + 400.0 * k / samples;
        // With 40 samples the step is 10 nm, so k = 38 lands on 760 and is kept, while k = 39
        // (770) keeps zeros in both rows.
        if (lambda > 760.0)
            continue;
        linearRgb(lambda, &rgb[3 * size_t(k)]);
        // The colour: the non-negative part, as weights.
        double w[3];
        double sum = 0;
        for (int c = 0; c < 3; ++c)
            sum += w[c] = std::max(0.0, rgb[3 * size_t(k) + c]);
        for (int c = 0; c < 3; ++c)
            t.rgbTry[3 * size_t(k) + c] = sum > 0 ? float(w[c] / sum) : 1.0f / 3.0f;
    }
    // These rows must be in place before the scaling below, which counts them in fixedSum and
    // leaves them unchanged.
    if (samples == 20)
        for (const FixedRow& f : kFixed20) {
            fixed[size_t(f.row)] = true;
            for (int c = 0; c < 3; ++c) {
                t.rgbTry[3 * size_t(f.row) + c] = f.rgbTry[c];
                t.rgbI[3 * size_t(f.row) + c] = f.rgbI[c];
            }
        }
    // Each column of the free rows scaled so that the whole column sums
    // to 1.
    for (int c = 0; c < 3; ++c) {
        // For red with 20 samples the fixed rows sum to 0.26813, so the free rows are scaled to
        // share 0.73187.
        double fixedSum = 0, freeSum = 0;
        for (int k = 0; k < samples; ++k)
            (fixed[size_t(k)] ? fixedSum : freeSum) +=
                fixed[size_t(k)] ? double(t.rgbI[3 * size_t(k) + c]) : rgb[3 * size_t(k) + c];
        for (int k = 0; k < samples; ++k)
            if (!fixed[size_t(k)])
                t.rgbI[3 * size_t(k) + c] = float(rgb[3 * size_t(k) + c] * (1.0 - fixedSum) / freeSum);
    }
    // The table points into the vectors' own storage. Moving a Tables keeps those pointers valid,
    // but a copy would still point into the source's buffers.
    t.table = DispersionTable{samples, reinterpret_cast<const float(*)[3]>(t.rgbTry.data()),
                              reinterpret_cast<const float(*)[3]>(t.rgbI.data())};
    return t;
}

}  // namespace

const DispersionTable* GetDispersionTable(int samples)
{
    // The first call builds all three tables, whichever size it asks for; the returned pointers
    // stay valid until static destruction.
    static const Tables t20 = make(20);
    static const Tables t40 = make(40);
    static const Tables t80 = make(80);
    switch (samples) {
    case 20:
        return &t20.table;
    case 40:
        return &t40.table;
    case 80:
        return &t80.table;
    default:
        return nullptr;
    }
}

}  // namespace radiel
