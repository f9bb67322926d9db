// The dispersion tables of the stone programs: for 20, 40 and 80
// wavelength samples (sample k at 380 + 400 k / N nm), the colour of each
// sample as weights summing to 1 (RGBtry) and its share of linear RGB, each
// column summing to 1 over the table (RGBi). Samples above 760 nm are zero.
#pragma once

namespace radiel {

struct DispersionTable {
    int samples;
    const float (*rgbTry)[3];
    const float (*rgbI)[3];
};

// For 20, 40 or 80 samples; null for another count.
const DispersionTable* GetDispersionTable(int samples);

}  // namespace radiel
