#pragma once
// Start-up registration of the engine's own cuttings.

#include "KavemApi.h"

class DIAMOND_PRICE;

// The hidden import template: an imported cut over a user diamond named
// "__Imported", registered as ("__Import", "__Imported cutting", no module,
// CUTTING_ALIAS). Answers what RegisterCutting answers.
KAVEM_API DIAMOND_PRICE* RegisterImportedCuttingPlaceholder();

// Run once at engine start, before the cuttings folder: the built-in
// diamond appraiser; with internalCuttings the built-in cuttings in their
// fixed order (the registered Brilliant with the first-class alias, or the
// first class alone when the station's "Old Brilliant Cut" value is 1) and
// the import template; always the appraiser-change handler (event 0x1F0B)
// and, when there are no cutting lists, the default ones.
KAVEM_API void RegisterBuiltinCuttings(bool internalCuttings);

// The appraiser-change handler's work (EVENT_APPRAISER_CHANGED): every entry's shown stored diamond
// becomes a copy of its resolved entry's stored diamond, with its name.
KAVEM_API void RefreshShownCuttings();
