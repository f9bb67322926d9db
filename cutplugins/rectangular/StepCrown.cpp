/*
 * Builds the three crown tiers of a step cut as rings of eight points, and holds the arithmetic
 * that ties tier heights, angles and table width together. buildStepCrown works from the girdle
 * inwards: each stepRing call starts from the ring the call before it wrote, and all of them share
 * the two meridian planes. setCrownHeight is the one function here that rewrites the instance's
 * slots.
 */
#include "cutplugins/rectangular/StepCrown.h"

#include <cmath>
#include <initializer_list>

namespace {

// The meridians' centre uses this rounded quarter turn; x_F is within
// 2e-13 of (L - 1)/2.
constexpr double kQuarterTurn = 0.7853981633973;

}  // namespace

StepMeridians stepMeridians(const CuttingInstance& instance, const CutPoint3 girdle[16])
{
    // 1 / tan gives 1 to within rounding, so a ratio of 1.5 puts xF at 0.25. The plane's first two
    // points differ only in z, which makes both planes vertical.
    const double xF = (Slot(instance, kOctRatio) - 1 / std::tan(kQuarterTurn)) / 2;
    return {PlaneOfPoints({xF, 0, 0}, {xF, 0, 1}, girdle[0]), PlaneOfPoints({xF, 0, 0}, {xF, 0, 1}, girdle[1])};
}

void stepRing(const StepMeridians& m, const CutPoint3 ring[8], double slope, bool crown, CutPoint3 frontThrough,
              CutPoint3 flankThrough, double z, CutPoint3 out[8])
{
    const auto plane = crown ? &crownEdgePlane : &pavilionEdgePlane;
    const CutPlane3 front = plane(ring[7], ring[0], slope, frontThrough);
    const CutPlane3 flank = plane(ring[1], ring[2], slope, flankThrough);
    const CutPlane3 level = horizontalPlane(z);
    mirrorRingOfTwo(MeetPlanes(level, m.front, front), MeetPlanes(level, m.flank, flank), out);
}

void buildStepCrown(const CuttingInstance& instance, StepCrown& crown)
{
    const double* s = BlockSlots(instance);
    const double g = s[kOctGirdle];
    const double h = s[kStepHeight];
    // Tier 1 takes the share that tiers 2 and 3 leave. With h 0.16 and shares 0.3 and 0.14, t1 is
    // 0.0896 and t2 is 0.1376.
    const double t1 = (1 - s[kStepShare2] - s[kStepShare3]) * h;
    const double t2 = s[kStepShare2] * h + t1;
    CutPoint3* G = crown.girdle;
    octagonGirdlePoints(instance, G);
    crown.meridians = stepMeridians(instance, G);
    CutPoint3* table = crown.rings;
    CutPoint3* upper = crown.rings + 8;
    CutPoint3* lower = crown.rings + 16;
    stepRing(crown.meridians, G, s[kStepAngle1], true, G[7], G[1], g / 2 + t1, lower);
    stepRing(crown.meridians, lower, s[kStepAngle2], true, lower[7], lower[1], g / 2 + t2, upper);
    stepRing(crown.meridians, upper, s[kStepAngle3], true, upper[7], upper[1], g / 2 + h, table);
}

int stepCrownCornersInOrder(const StepCrown& crown)
{
    const CutPoint3* v = crown.rings;
    for (int ring : {16, 8, 0}) {
        if (v[ring].x > v[ring + 1].x || v[ring + 1].y > v[ring].y) {
            return 0;
        }
    }
    // Strict, so a flank edge shrunk to a point fails, while the loop lets coinciding corner
    // points pass.
    return v[1].y > v[2].y ? 1 : 0;
}

bool stepCrownSlotsSound(const double* s)
{
    const double h = s[kStepHeight], s8 = s[kStepShare2], s9 = s[kStepShare3];
    return !(h < 0.01 || !(s[kStepAngle2] < s[kStepAngle1]) || !(s[kStepAngle3] < s[kStepAngle2]) ||
             !(s[kStepAngle3] > 0) || !(s[kStepAngle1] < 1.5707963267948966) || !(s8 < 1 && s8 > 0.05) ||
             !(s9 < 1 && s9 > 0.05) || !(s8 + s9 < 1) || s[kOctGirdle] < 0 || h < 0 || s8 < 0 ||
             s[kStepCheckWidth] < 0.01);
}

double stepTableWidth(const double* s)
{
    const double h = s[kStepHeight];
    return 2 * (0.5 - h * (1 - s[kStepShare2] - s[kStepShare3]) / std::tan(s[kStepAngle1]) -
                h * s[kStepShare2] / std::tan(s[kStepAngle2]) - h * s[kStepShare3] / std::tan(s[kStepAngle3]));
}

double stepAngle1ForTableWidth(const double* s, double v)
{
    const double h = s[kStepHeight];
    // Tier 1 gets the run left by half the table and the other two tiers; a negative run yields an
    // angle above a right angle.
    return std::atan2(h * (1 - s[kStepShare2] - s[kStepShare3]),
                      0.5 - (h * s[kStepShare3] / std::tan(s[kStepAngle3]) + v / 2 +
                             h * s[kStepShare2] / std::tan(s[kStepAngle2])));
}

double scaledSlope(double a, double k)
{
    // atan stays within ±π/2, so adding π restores an obtuse angle: 3π/4 with k 2 gives -1.107,
    // then 2.034.
    const double angle = std::atan(k * std::tan(a));
    return angle < 0 ? angle + M_PI : angle;
}

int setCrownHeight(const CuttingInstance& instance, double x)
{
    double* s = BlockSlots(instance);
    const double m = x / s[kStepHeight];
    for (int slot : {kStepAngle1, kStepAngle2, kStepAngle3}) {
        s[slot] = scaledSlope(s[slot], m);
    }
    s[kStepHeight] = m * s[kStepHeight];
    return 1;
}
