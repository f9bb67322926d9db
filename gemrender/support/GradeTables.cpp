/*
 * Turns a brightness into row numbers of a 40-row colour scale. BuildGradeTables runs both
 * searches on the warm and cool side for 64 brightness steps and keeps the answers in four global
 * arrays. LookUpGrades only reads those arrays, so it answers zeros until they are built. The
 * searches go through the scene's display conversion, so the tables hold for the scene and s0 of
 * the last build.
 */
#include "gemrender/support/GradeTables.h"

#include "gemrender/RenderPass.h"
#include "gemrender/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace gemrender {

const double BodyColourScale[40][3] = {
    {1.0, 1.0, 1.0},
    {0.99974, 1.0, 0.99878},
    {0.99706, 0.99993, 0.98603},
    {0.97192, 0.99918, 0.86482},
    {0.90676, 0.99488, 0.53682},
    {0.85236, 0.98366, 0.22343},
    {0.83448, 0.95767, 0.07080},
    {0.83356, 0.89729, 0.01973},
    {0.82172, 0.76455, 0.00505},
    {0.76740, 0.58619, 0.00124},
    {0.65618, 0.40016, 0.00051},
    {0.48477, 0.23751, 0.00019},
    {0.28607, 0.11954, 0.00004},
    {0.12623, 0.04831, 0},
    {0.04245, 0.01559, 0},
    {0.01160, 0.00419, 0},
    {0.00284, 0.00101, 0},
    {0.00071, 0.00024, 0},
    {0.00017, 0.00006, 0},
    {0.00004, 0.00002, 0},
    {0.00026, 0, 0.00122},
    {0.00294, 0.00007, 0.01397},
    {0.02808, 0.00082, 0.13518},
    {0.09324, 0.00512, 0.46318},
    {0.14764, 0.01634, 0.77657},
    {0.16552, 0.04233, 0.92920},
    {0.16644, 0.10271, 0.98027},
    {0.17828, 0.23545, 0.99495},
    {0.23260, 0.41381, 0.99876},
    {0.34382, 0.59984, 0.99949},
    {0.51523, 0.76249, 0.99981},
    {0.71393, 0.88046, 0.99996},
    {0.87377, 0.95169, 1.0},
    {0.95755, 0.98441, 1.0},
    {0.98840, 0.99581, 1.0},
    {0.99716, 0.99899, 1.0},
    {0.99929, 0.99976, 1.0},
    {0.99983, 0.99994, 1.0},
    {0.99996, 0.99998, 1.0},
    {1.0, 1.0, 1.0},
};

int32_t warmBrightGrade[64];
int32_t warmSaturatedGrade[64];
int32_t coolSaturatedGrade[64];
int32_t coolBrightGrade[64];

namespace {

// Bisects between rows lo and hi: hi moves to the middle row wherever the
// criterion holds for the displayed colour of b x row.
template <class Criterion>
int bisectScale(Scene& scene, int lo, int hi, double b, Criterion holds)
{
    // The absolute difference lets the search run up or down the scale: from 1 and 18 it tests row
    // 9 first, from 39 and 22 row 30. The starting hi is not tested itself, so it is the answer
    // when no middle row meets the criterion. The result is a true boundary only if the criterion
    // changes once along the range.
    while (std::abs(hi - lo) > 1) {
        const int mid = (lo + hi) >> 1;
        const double xyz[3] = {b * BodyColourScale[mid][0], b * BodyColourScale[mid][1], b * BodyColourScale[mid][2]};
        double rgb[3];
        scene.XyzToDisplay(rgb, xyz);
        if (holds(rgb))
            hi = mid;
        else
            lo = mid;
    }
    return hi;
}

}  // namespace

int FindSaturatedGrade(Scene& scene, bool cool, double b, double s0)
{
    return bisectScale(scene, cool ? 39 : 1, cool ? 22 : 18, b, [s0](const double* c) {
        const double hi = std::max({c[0], c[1], c[2]}), lo = std::min({c[0], c[1], c[2]});
        // Displayed components 1, 0.8 and 0.5 give (1 - 0.5) / 1 = 0.5; the test for 0 keeps black
        // from dividing by zero.
        const double saturation = hi == 0 ? 0 : (hi - lo) / hi;
        return saturation >= s0;  // false for an undefined value
    });
}

int FindBrightGrade(Scene& scene, bool cool, double b, double m0)
{
    // The search starts at the dark end, opposite to the saturation search, and falls back to the
    // near-white row 1 or the white row 39.
    return bisectScale(scene, cool ? 20 : 19, cool ? 39 : 1, b,
                       [m0](const double* c) { return std::max({c[0], c[1], c[2]}) >= m0; });
}

void BuildGradeTables(Scene& scene, double s0)
{
    const ETAS_par* etas = scene.GetEtasParams();
    // Without render pass parameters the threshold is that of a default ETAS_par.
    const double m0 = etas ? etas->minIntensity : ETAS_par().minIntensity;
    for (int i = 0; i < 64; ++i) {
        // The step is 1/64, so entry 0 stands for 1/64 and entry 63 for 1.
        const double b = (i + 1) * 0.015625;
        coolBrightGrade[i] = FindBrightGrade(scene, true, b, m0);
        coolSaturatedGrade[i] = FindSaturatedGrade(scene, true, b, s0);
        warmBrightGrade[i] = FindBrightGrade(scene, false, b, m0);
        warmSaturatedGrade[i] = FindSaturatedGrade(scene, false, b, s0);
    }
}

void LookUpGrades(int32_t& coolBright, int32_t& coolSaturated, int32_t& warmSaturated, int32_t& warmBright,
                  double x)
{
    const double clamped = x > 1 ? 1.0 : x > 0 ? x : 0.0;  // NaN reads entry 0
    // Rounds up to the entry at or above x: 0.5 gives 31, 0.51 gives ceil(32.64) - 1 = 32. For 0
    // the result would be -1, hence the max.
    const int i = std::max(int(std::ceil(clamped * 64)) - 1, 0);
    coolBright = coolBrightGrade[i];
    coolSaturated = coolSaturatedGrade[i];
    warmSaturated = warmSaturatedGrade[i];
    warmBright = warmBrightGrade[i];
}

}  // namespace gemrender
