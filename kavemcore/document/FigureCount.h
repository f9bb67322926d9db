#pragma once
// The count of figures (FIGURE_ENTRY and the kinds made from it) alive in
// the process: made and not yet deleted.

#include "KavemApi.h"

KAVEM_API int LiveFigureCount();
