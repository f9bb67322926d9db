#pragma once
// The restriction builders of the crystal-figure pomarel made from the
// obstacle collectors over document objects.

#include "KavemApi.h"

struct FIGURE_RESTRICTION_BUILDERS;

// The builders: convex bodies (figures, convex inclusion pieces), points
// and spheres, the merged non-convex pieces with their bones, and the
// layer planes.
KAVEM_API const FIGURE_RESTRICTION_BUILDERS& ObstacleCollectorBuilders();
// Installs them for every crystal-figure context (engine start-up).
KAVEM_API void InstallFigureRestrictionCollector();
