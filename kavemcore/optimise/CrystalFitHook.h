#pragma once
// The ways the placement code beneath the crystal area grows a placed
// diamond figure inside a crystal figure, by the pomarel fit or by the
// vorn search: the crystal area installs both when the library loads.

#include "KavemApi.h"

class CONFORM;
class DIAMOND_ENTRY;
class FIGURE_ENTRY;
class OBJECT;
struct VornSettings;

// (placement in the crystal's model frame, diamond figure, crystal
// figure, holder of the restriction objects) -> 1 when grown.
typedef int (*CRYSTAL_FIT)(const CONFORM& placement, OBJECT* diamondFigure, OBJECT* crystalFigure, OBJECT* holder);

// Null uninstalls; answers the fit replaced.
KAVEM_API CRYSTAL_FIT SetCrystalFitHook(CRYSTAL_FIT fit);
// The installed fit's answer; 0 when none is installed.
KAVEM_API int RunCrystalFit(const CONFORM& placement, OBJECT* diamondFigure, OBJECT* crystalFigure, OBJECT* holder);

// (crystal figure, diamond figure, holder of the restriction objects,
// settings) -> 0 when the search moved the diamond (left on the figure),
// 1 when it found nothing better than the start, -1 when it could not run.
typedef int (*CRYSTAL_VORN_SEARCH)(FIGURE_ENTRY* crystal, DIAMOND_ENTRY* diamond, OBJECT* holder,
                                   const VornSettings* settings);

// Null uninstalls; answers the search replaced.
KAVEM_API CRYSTAL_VORN_SEARCH SetCrystalVornSearch(CRYSTAL_VORN_SEARCH search);
// The installed search's answer; -1 when none is installed.
KAVEM_API int RunCrystalVornSearch(FIGURE_ENTRY* crystal, DIAMOND_ENTRY* diamond, OBJECT* holder,
                                   const VornSettings* settings);
