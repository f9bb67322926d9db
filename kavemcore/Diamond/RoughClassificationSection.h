#pragma once
// The rough classification's block in the station's settings file
// (section 19): the live groups, lists and custom sets as their record.

#include "KavemApi.h"

// Registers the block with the settings file (once).
KAVEM_API void RegisterRoughClassificationSection();
