#pragma once
// The locate run: defect spots tracked across a series of 512 x 512 photos,
// one viewing ray per photo and spot refracted into the stone, the point
// nearest to them added to the figure as a point defect, with a pairwise
// estimate beside it ("Alternate").

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <string>
#include <vector>

class OBJECT;
struct RAY_LINE;

// The tracking values, in the order the panel shows them.
struct LOCATE_VALUES {
    int level = 70;
    double fraction = 0.7;
    int minWidth = 5;
    int minHeight = 2;
    int maxSquare = 400;
};

// values[i] = the distance of the point from ray i (unit direction).
KAVEM_API void PointToRayDistances(double* values, const DEVORU& point, const RAY_LINE* rays, int n);
// Both 0 for n <= 0; the variance is the mean square deviation, 0 for
// n <= 1.
KAVEM_API void MeanAndVariance(double* mean, double* variance, const double* values, int n);

// Tracks the photos (files in order), prints "Ndefs", a "Center" line per
// spot track and, with a figure, a "Locate" and an "Alternate locate" line
// per located track, each with its point defect on the figure. A photo
// that cannot be read or is not 512 x 512 is reported and gives no ray.
// Answers the number of tracks, -1 without photos.
KAVEM_API int RunLocate(const std::vector<std::string>& files, const LOCATE_VALUES& values, OBJECT* figure);
