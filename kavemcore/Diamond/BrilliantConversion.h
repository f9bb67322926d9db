#pragma once
// Conversion of a stored diamond between the two brilliant classes: the
// engine's first brilliant (kind 256) and the registered Brilliant (kind
// -268). Size, angles, table, lower-girdle facets and girdle ratio are
// kept, and the placement turns by an eighth of a turn about the axis and
// moves along it so that the stone stays where it was.

#include "KavemApi.h"

class DIAMOND_STORAGE;
class OBJECT;

// 1 for a diamond figure whose model's kind is +-256 or +-268, else -1.
KAVEM_API int BrilliantConversionKind(OBJECT* figure);

// Replaces the stored diamond's model (deleted) by one of the other class
// and moves its placement: true; false (nothing changed) when its model is
// of neither class.
KAVEM_API bool ConvertStoredBrilliant(DIAMOND_STORAGE& storage);
