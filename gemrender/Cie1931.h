// The CIE 1931 2-degree standard observer's colour-matching functions at
// the wavelengths the renderer samples, and the spectral sampling codes.
#pragma once

namespace gemrender {

// Spectral sampling of a pass, all from 380 to 760 nm inclusive.
enum SpectralResolution {
    SPECTRAL_BANDS = 1,   // three bands
    SPECTRAL_20NM = 2,    // 20 samples
    SPECTRAL_10NM = 3,    // 39 samples
    SPECTRAL_5NM = 4,     // 77 samples
};

constexpr int kFirstWavelength = 380;
constexpr int kLastWavelength = 760;
constexpr int kSamples20 = 20;
constexpr int kSamples10 = 39;
constexpr int kSamples5 = 77;

// x-bar, y-bar and z-bar at 380, 400, ..., 760 nm, and their column sums.
extern const double kCieX20[kSamples20];
extern const double kCieY20[kSamples20];
extern const double kCieZ20[kSamples20];
constexpr double kCieX20Sum = 5.345482;
constexpr double kCieY20Sum = 5.348913;
constexpr double kCieZ20Sum = 5.32622;

// x-bar, y-bar and z-bar at 380, 385, ..., 760 nm and their sums.
extern const double kCieX5[kSamples5];
extern const double kCieY5[kSamples5];
extern const double kCieZ5[kSamples5];
constexpr double kCieX5Sum = 21.371223;
constexpr double kCieY5Sum = 21.371219;
constexpr double kCieZ5Sum = 21.37154;

}  // namespace gemrender
