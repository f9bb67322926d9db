#pragma once
// Process-wide stone constants of the workspace: the refractive index and
// the density used for mass computations. Read from any thread.

#include "KavemApi.h"

// Density while no source is set, g/cm3.
constexpr double DEFAULT_DIAMOND_DENSITY = 3.51524;
// Refractive index until one is set.
constexpr double DEFAULT_REFRACTIVE_INDEX = 2.423;

// The value the density source points at; DEFAULT_DIAMOND_DENSITY without
// a source.
KAVEM_API double GetDiamondDensity();
// Mass in carats: volume x scale^3 x density x 0.005 (the volume in model
// units cubed, scale to millimetres, density in g/cm3).
KAVEM_API double CaratsFromVolume(double volume, double scale);
// The settings code points the density at its own value (and clears it
// with null when it unloads); the value must outlive the source.
KAVEM_API void SetDensitySource(const double* source);

KAVEM_API double GetRefractiveIndex();
KAVEM_API void SetRefractiveIndex(double value);

// The display option of red-green stereo drawing of figures; 0 (off) at
// start.
KAVEM_API int GetAnaglyphDisplay();
KAVEM_API void SetAnaglyphDisplay(int on);
