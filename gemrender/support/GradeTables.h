// How far along a fixed scale of body colours a light cone of a given
// brightness can move before its displayed colour turns visibly saturated
// or visibly bright: four process-wide tables of 64 rows by brightness.
#pragma once

#include <cstdint>

namespace gemrender {

class Scene;

// 40 rows of relative component intensities: white, through yellow and
// brown to black (1-19), back to white with the third component first.
extern const double BodyColourScale[40][3];

extern int32_t warmBrightGrade[64];
extern int32_t warmSaturatedGrade[64];
extern int32_t coolSaturatedGrade[64];
extern int32_t coolBrightGrade[64];

// Bisection over the scale rows for saturation of the displayed colour of
// b x row at least s0; starts at rows 1-18 (warm) or 39-22 (cool).
int FindSaturatedGrade(Scene& scene, bool cool, double b, double s0);
// The same for the largest displayed component at least m0; starts at rows
// 19-1 (warm) or 20-39 (cool).
int FindBrightGrade(Scene& scene, bool cool, double b, double m0);
// Fills the four tables for brightness (i + 1) / 64, the bright grades
// against the render pass's minimum intensity.
void BuildGradeTables(Scene& scene, double s0);
// The rows for brightness x, clamped to the table.
void LookUpGrades(int32_t& coolBright, int32_t& coolSaturated, int32_t& warmSaturated, int32_t& warmBright,
                  double x);

}  // namespace gemrender
