#pragma once
// The clarity menus of 3D inclusions: the grade spheres of the marking
// panel's inclusion menu and the grade change submenu of the inclusion
// panels. Main thread only.

#include "KavemApi.h"

class INCLUSION_3D;
class MENU;

// Nine entries "Sphere VVS1" to "Sphere I2"; each entry's value is its
// grade's size limit less one (a diameter in micrometres).
KAVEM_API void FillGradeSphereMenu(MENU* menu, void* argument);
// What choosing a sphere entry does: a new inclusion "<grade> 3D-inclusion"
// holding a sphere of diameter value micrometres, of the first grade whose
// size limit exceeds it (I3 when none does), handed to the marking panel's
// environment (when there is a panel) with its class | 4: class 2 for IF to
// VVS2, 0 for VS1 to SI2, 1 from SI3 on. Answers the inclusion.
KAVEM_API INCLUSION_3D* MakeGradeSphereInclusion(int value);

// One entry per clarity group of the current diamond appraiser, the
// inclusion's grade checked (argument: the INCLUSION_3D). Empty without an
// appraiser.
KAVEM_API void FillGradeChangeMenu(MENU* menu, void* inclusion);
// Gives the inclusion the grade: a name that begins with the old grade
// (ignoring case) takes the new one in its place; the point cloud's grade
// and the marking panel follow.
KAVEM_API void ChangeInclusionGrade(INCLUSION_3D* inclusion, const char* grade);
