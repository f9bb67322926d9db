#pragma once
// Diamond figures made from the cutting registry's models.

#include "KavemApi.h"

class DIAMOND_ENTRY;

// A new diamond figure (the caller's, off the global figure list) around a
// new default Brilliant model; null when no model can be made.
KAVEM_API DIAMOND_ENTRY* MakeDefaultBrilliantFigure();
