#pragma once
// How alike two rough models are once one has been laid onto the other:
// the share of their bodies outside the common part, the same for their
// convex hulls, and the relative difference of their masses.

#include "KavemApi.h"

#include <cstdint>

class FIGURE_ENTRY;

// Bits of RESEMBLANCE::valid.
enum : uint32_t {
    RESEMBLANCE_MODEL_VALID = 1,
    RESEMBLANCE_CONVEX_VALID = 2,
    RESEMBLANCE_MASS_VALID = 4,
};

// Each value in [-1, 1]; only those whose valid bit is set were measured.
struct RESEMBLANCE {
    double modelMismatching = 0;
    double convexMismatching = 0;
    double massDifference = 0;
    uint32_t valid = 0;
};

// Told how far a measurement has come, from 0 to 1.
class KAVEM_API RESEMBLANCE_PROGRESS {
public:
    virtual void progress(double fraction) = 0;

protected:
    ~RESEMBLANCE_PROGRESS() = default;
};

// Fills out for the import figure against the source figure, both in their
// placements: the import's polyhedron is taken into the source's model
// frame, the two bodies, their hulls and their common parts are weighed
// with the source's scale. With mS, mI the masses of the bodies, hS, hI
// those of the hulls and mX, mY those of the common parts:
// model 2 - 4 mX / (mS + mI) and mass 2 (mS - mI) / (mS + mI) when
// mS + mI > 1e-8, convex 2 - 4 mY / (hI + hS) when hI + hS > 1e-8; every
// value clamped to [-1, 1]. A null figure (or one without geometry)
// measures nothing. progress may be null; it hears 0, 0.1, 0.2, 0.3,
// 0.6, 0.9 and 1.
KAVEM_API void MeasureResemblance(FIGURE_ENTRY* source, FIGURE_ENTRY* import, RESEMBLANCE_PROGRESS* progress,
                                  RESEMBLANCE& out);
