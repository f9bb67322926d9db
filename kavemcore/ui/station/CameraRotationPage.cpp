#include "ui/station/CameraRotationPage.h"

#include "Diamond/SampleStatistics.h"
#include "Geometry/numeric/fits/RobustLineFits.h"
#include "ui/station/ContourLines.h"

#include <cmath>
#include <vector>

namespace {

constexpr double kRotationDegreesPerRadian = 57.29577951308232;

// 90 - the direction's angle against the x axis, the direction turned to
// dy >= 0.
double AngleFromVertical(double dx, double dy)
{
    if (dy < 0) {
        dx = -dx;
        dy = -dy;
    }
    return 90 - std::atan2(dy, dx) * kRotationDegreesPerRadian;
}

}  // namespace

bool CameraRotationFromEdges(int n, const double* left, const double* right, const int* valid, const double* rows,
                             CAMERA_ROTATION_FIT& fit)
{
    if (n < 2 || n % 2 != 0 || !left || !right || !valid || !rows)
        return false;
    std::vector<DEVORU2> points;
    for (int j = 0; j < ROTATION_ROWS; ++j) {
        SampleStatistics* samples = MakeLineStatistics();
        if (!samples)
            return false;
        for (int c = 0; c < n; ++c) {
            const int o = (c + n / 2) % n;
            const int cv = valid[c * ROTATION_ROWS + j], ov = valid[o * ROTATION_ROWS + j];
            if ((cv & ROTATION_LEFT_VALID) && (ov & ROTATION_RIGHT_VALID))
                samples->add(left[c * ROTATION_ROWS + j] + right[o * ROTATION_ROWS + j]);
            if ((cv & ROTATION_RIGHT_VALID) && (ov & ROTATION_LEFT_VALID))
                samples->add(right[c * ROTATION_ROWS + j] + left[o * ROTATION_ROWS + j]);
        }
        double mean = 0;
        fit.rowFound[j] = TrimmedSampleMean(samples, mean);
        samples->release();
        fit.columns[j] = fit.rowFound[j] ? mean / 2 : 0;
        if (fit.rowFound[j])
            points.emplace_back(fit.columns[j], rows[j]);
    }
    if (points.size() < 2)
        return false;
    DEVORU2 direction(0, 1), point(0, 0);
    if (LineFitLS(static_cast<int>(points.size()), points.data(), direction, point)) {
        fit.angle = AngleFromVertical(direction.x, direction.y);
        fit.byTwoPoints = false;
        return true;
    }
    const double dx = points.back().x - points.front().x, dy = points.back().y - points.front().y;
    if (std::fabs(dx) + std::fabs(dy) <= 1e-6)
        return false;
    fit.angle = AngleFromVertical(dx, dy);
    fit.byTwoPoints = true;
    return true;
}
