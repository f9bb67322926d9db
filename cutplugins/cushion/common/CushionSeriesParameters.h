#pragma once
// The parameter reads and writes of the second cushion series, first
// written for cutcushion10: a cut names its stored ids, its pavilion solver,
// how it finds its pavilion depth and how much of a girdle-ratio or
// pavilion-depth write goes into the girdle thickness.

#include "cutplugins/cushion/common/Cushion01Parameters.h"

struct SeriesCut {
    const CushionLayout* layout;
    int (*scalePavilionHeights)(double factor, const CuttingInstance& instance);
    // Depth of the culet below the girdle's lower plane (stored or derived).
    double (*pavilionDepth)(const CuttingInstance& instance);
    // The girdle thickness moves by these shares of the change a girdle
    // ratio (ids 10 and, when secondDiameterMovesGirdle, 4136) or pavilion
    // depth (id 48) write makes.
    double ratioShare;
    bool secondDiameterMovesGirdle;
    double depthShare;
};

// 1 with the value of a known id in *out, else 0.
int GetSeriesParameter(const SeriesCut& cut, int32_t id, const CuttingInstance& instance, double* out);
// 1 for a known id (also when a guard ignores the value), else 0.
int SetSeriesParameter(const SeriesCut& cut, int32_t id, double value, const CuttingInstance& instance);
