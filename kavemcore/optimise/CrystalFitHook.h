#pragma once
// The way the placement code beneath the crystal area grows a placed
// diamond figure inside a crystal figure: the crystal area installs its
// fit here when the library loads.

#include "KavemApi.h"

class CONFORM;
class OBJECT;

// (placement in the crystal's model frame, diamond figure, crystal
// figure, holder of the restriction objects) -> 1 when grown.
typedef int (*CRYSTAL_FIT)(const CONFORM& placement, OBJECT* diamondFigure, OBJECT* crystalFigure, OBJECT* holder);

// Null uninstalls.
KAVEM_API void SetCrystalFitHook(CRYSTAL_FIT fit);
// The installed fit's answer; 0 when none is installed.
KAVEM_API int RunCrystalFit(const CONFORM& placement, OBJECT* diamondFigure, OBJECT* crystalFigure, OBJECT* holder);
