#pragma once
// The outline of a model as a camera looking along a scene's view axis
// would trace it in the pixel grid of a photo.

#include "KavemApi.h"

class CONTOUR;
class OBJECT;

// The grid of a resolution id: size N (512 when the table has none), the
// traced range [-N / 2, N / 2] and the pixel step 1 / ((N - 1) / 2).
struct CONTOUR_MODEL_GRID {
    int size;
    int half;
    double step;
};
KAVEM_API CONTOUR_MODEL_GRID ContourModelGrid(int resolutionId);

// A new contour (one reference none: the caller owns it) of the figure
// seen by the scene panel: one point (x + h, h - y) per traced edge, the
// camera pixel size and ratio, the scene's resolution id (its value 11, 4
// without one) and a linked FULL_BASIS holding the inverse of the scene
// placement after the figure's. Prints "Not found model" without a figure,
// "Not found active scene" without a scene; null then, and null without a
// traced outline.
KAVEM_API CONTOUR* MakeModelContour(OBJECT* figure, OBJECT* scene);
