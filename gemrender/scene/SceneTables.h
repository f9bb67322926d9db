// The scene's static colour tables: the four spectral samplings with their
// colour-matching rows and white sums, and the illuminant spectra.
#pragma once

namespace gemrender {

struct SpectralSampling {
    int count;
    const int* wavelengths;     // count, nm
    const double* matching;     // count rows of (x, y, z)
    const double* whiteSums;    // column sums of matching
};

// Mode 1 (3 bands), 2 (20), 3 (39) or 4 (77 samples); null for any other.
const SpectralSampling* SpectralSamplingFor(unsigned mode);

constexpr int kIlluminantDistributions = 9;
// The spectral power of illuminant index (distribution 0 for 0-7 and above
// 15, distributions 1-8 for 8-15) at the wavelengths of sampling mode 1-4.
const double* IlluminantSpectrum(unsigned index, unsigned mode);
// Distribution 0-8 at 380, 385, ..., 760 nm.
const double* IlluminantDistribution5(int distribution);

}  // namespace gemrender
