// The light colours of the lighting scenes: flat white, the two banks of
// seven colours and the fixed spectra of types 8-15.
#pragma once

#include "gemrender/Lighting.h"

namespace gemrender {

const SpectrumSet& WhiteSpectrum();
// Types 1-7 of the band bank (bank 0) or of the line bank (bank 1).
const SpectrumSet& BankSpectrum(int bank, int type);
// Types 8-15.
const SpectrumSet& FixedSpectrum(int type);

}  // namespace gemrender
