/*
 * Builds the spectral tables of the light colours and hands out references to them. Each
 * SpectrumSet holds the same colour sampled at 5, 10 and 20 nm, together with three band values
 * and a white value. White, seven band colours, seven line colours and eight fixed colours are all
 * computed together on the first request, from the constant tables below. After that the lookups
 * only index the finished sets.
 */
#include "gemrender/LightColours.h"

namespace gemrender {

namespace {

// The band values are listed separately, not derived from the samples, and are copied unclamped,
// so some are negative.
struct BandColour {
    double value;
    // Both ends are inclusive. The coarse grid has its own range because it can miss the finer
    // ends: type 2 runs from 590 to 610 nm on the fine grids but keeps only the 600 nm sample at
    // 20 nm.
    int from20, to20;      // range at 20 nm
    int fromFine, toFine;  // range at 10 and 5 nm
    double bands[3];
};

const BandColour kBandBank[7] = {
    {1.4, 620, 760, 610, 760, {-0.0003, 0.0324, 0.7969}},
    {0.8, 600, 600, 590, 610, {-0.0004, 0.0527, 0.2912}},
    {0.8, 560, 580, 560, 590, {-0.0020, 0.2815, 0.2842}},
    {0.6, 500, 560, 500, 560, {0.0383, 0.4258, -0.0667}},
    {0.8, 480, 500, 470, 500, {0.1635, 0.1053, -0.1027}},
    {0.8, 440, 460, 430, 470, {0.5182, 0.0140, -0.0252}},
    {0.8, 380, 420, 380, 430, {0.1092, -0.0010, 0.0019}},
};

// Lines of unit luminance; type 5 has two.
struct LineColour {
    // Matched by equality, so a line must fall on a sample of all three grids or it disappears
    // from the table that lacks it. A second wavelength of 0 marks an unused slot.
    int wavelength[2];
    double value[2];
};

const LineColour kLineBank[7] = {
    {{620, 0}, {2.6247, 0}}, {{600, 0}, {1.5848, 0}}, {{580, 0}, {1.1494, 0}},   {{540, 0}, {1.0482, 0}},
    {{480, 500}, {3.5966, 1.548}}, {{460, 0}, {16.6667, 0}}, {{420, 0}, {250.0, 0}},
};

struct FixedColour {
    double t20[kSamples20];
    double bands[3];
};

const FixedColour kFixed[8] = {
    {{0.106, 0.146, 0.209, 0.285, 0.375, 0.478, 0.593, 0.718, 0.851, 0.990,
      1.133, 1.278, 1.422, 1.564, 1.702, 1.836, 1.963, 2.083, 2.194, 2.278},
     {0.3504, 0.8921, 1.5344}},
    {{0.265, 0.423, 0.643, 0.819, 0.904, 0.969, 0.960, 0.922, 0.988, 1.046,
      1.031, 1.004, 1.018, 1.045, 1.070, 1.058, 1.011, 0.948, 0.889, 0.866},
     {0.8517, 0.9916, 1.0473}},
    {{0.388, 0.638, 0.978, 1.206, 1.239, 1.237, 1.123, 0.985, 1.023, 1.051,
      0.981, 0.905, 0.884, 0.882, 0.879, 0.840, 0.766, 0.686, 0.618, 0.587},
     {1.1838, 1.0261, 0.8691}},
    {{0.354, 0.582, 0.711, 0.857, 1.014, 1.026, 1.018, 1.030, 1.046, 1.018,
      0.977, 0.954, 0.951, 0.925, 0.924, 0.899, 0.839, 0.774, 0.817, 0.615},
     {0.9205, 1.0153, 0.9344}},
    {{0.524, 0.788, 0.923, 1.045, 1.182, 1.152, 1.101, 1.075, 1.063, 1.012,
      0.952, 0.906, 0.881, 0.836, 0.816, 0.780, 0.726, 0.676, 0.717, 0.539},
     {1.0894, 1.0334, 0.8412}},
    {{0.683, 0.968, 1.106, 1.201, 1.318, 1.252, 1.166, 1.108, 1.074, 1.005,
      0.931, 0.872, 0.833, 0.779, 0.750, 0.709, 0.658, 0.615, 0.656, 0.492},
     {1.2281, 1.0460, 0.7750}},
    {{0.043, 0.923, 0.525, 1.783, 1.080, 1.054, 0.665, 0.415, 2.561, 0.410,
      0.659, 0.492, 2.045, 0.328, 0.187, 0.097, 0.110, 0.228, 0.109, 0.085},
     {1.1279, 1.0235, 0.8846}},
    {{0.008, 0.009, 0.024, 0.263, 1.208, 0.614, 0.325, 0.546, 0.940, 1.234,
      1.296, 1.259, 1.143, 0.927, 0.660, 0.416, 0.266, 0.190, 0.206, 0.229},
     {0.5805, 0.9377, 1.3113}},
};

// N is deduced from the table itself, so the loop cannot run past its end; step must be the
// spacing that belongs to that table.
template <int N>
void fill(double (&table)[N], int step, auto valueAt)
{
    for (int i = 0; i < N; ++i)
        table[i] = valueAt(kFirstWavelength + i * step);
}

// white is 1 whatever v is; lineColour relies on this when it starts from flat(0).
SpectrumSet flat(double v)
{
    SpectrumSet s;
    fill(s.t77, 5, [v](int) { return v; });
    fill(s.t39, 10, [v](int) { return v; });
    fill(s.t20, 20, [v](int) { return v; });
    s.bands[0] = s.bands[1] = s.bands[2] = v;
    s.white = 1.0;
    return s;
}

SpectrumSet bandColour(const BandColour& c)
{
    SpectrumSet s;
    auto within = [&c](int lo, int hi) { return [&c, lo, hi](int w) { return w >= lo && w <= hi ? c.value : 0.0; }; };
    fill(s.t77, 5, within(c.fromFine, c.toFine));
    fill(s.t39, 10, within(c.fromFine, c.toFine));
    fill(s.t20, 20, within(c.from20, c.to20));
    for (int b = 0; b < 3; ++b)
        s.bands[b] = c.bands[b];
    s.white = 1.0;
    return s;
}

// The full line value goes into one sample whatever the step width: type 1 puts 2.6247 at 620 nm
// in each table and 0 elsewhere.
SpectrumSet lineColour(const LineColour& c)
{
    SpectrumSet s = flat(0);
    auto at = [&c](int w) {
        for (int k = 0; k < 2; ++k)
            if (c.wavelength[k] == w)
                return c.value[k];
        return 0.0;
    };
    fill(s.t77, 5, at);
    fill(s.t39, 10, at);
    fill(s.t20, 20, at);
    s.bands[0] = s.bands[1] = s.bands[2] = 1.0;
    return s;
}

// The finer rows are the 20-nm row interpolated.
SpectrumSet fixedColour(const FixedColour& c)
{
    SpectrumSet s;
    auto at = [&c](int w) {
        const int i = (w - kFirstWavelength) / 20, r = (w - kFirstWavelength) % 20;
        // Grid points return early, which also keeps i + 1 from being read at the last entry: 380
        // nm above the first wavelength, i is 19 and r is 0. Between points the value is linear:
        // in the first row, 5 nm above the start gives 0.106 + 0.040 * 5 / 20 = 0.116.
        if (r == 0)
            return c.t20[i];
        return c.t20[i] + (c.t20[i + 1] - c.t20[i]) * r / 20.0;
    };
    fill(s.t77, 5, at);
    fill(s.t39, 10, at);
    fill(s.t20, 20, at);
    for (int b = 0; b < 3; ++b)
        s.bands[b] = c.bands[b];
    s.white = 1.0;
    return s;
}

// Bank 0 holds the bands and bank 1 the lines, both indexed by type - 1.
struct AllSpectra {
    SpectrumSet white = flat(1.0);
    SpectrumSet banks[2][7];
    SpectrumSet fixed[8];

    AllSpectra()
    {
        for (int t = 0; t < 7; ++t) {
            banks[0][t] = bandColour(kBandBank[t]);
            banks[1][t] = lineColour(kLineBank[t]);
        }
        for (int t = 0; t < 8; ++t)
            fixed[t] = fixedColour(kFixed[t]);
    }
};

const AllSpectra& spectra()
{
    // A function-local static is built once, even when several threads ask first, and the
    // references handed out stay valid until the program ends.
    static const AllSpectra all;
    return all;
}

}  // namespace

const SpectrumSet& WhiteSpectrum() { return spectra().white; }

// Any nonzero bank selects the lines. type must be 1 to 7, as the index is not checked.
const SpectrumSet& BankSpectrum(int bank, int type) { return spectra().banks[bank ? 1 : 0][type - 1]; }

// Fixed types continue the numbering after the banks: 8 to 15 map to entries 0 to 7, again without
// a check.
const SpectrumSet& FixedSpectrum(int type) { return spectra().fixed[type - 8]; }

}  // namespace gemrender
