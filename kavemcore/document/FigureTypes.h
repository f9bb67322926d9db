#pragma once
// Registration of the figure, layer, stored-diamond, defect and inclusion
// types with the object type registry.

#include "KavemApi.h"

// "Diamond", "Octa", "Poly".
KAVEM_API void RegisterFigureTypes();
// "Layer".
KAVEM_API void RegisterLayerTypes();
// "Diamond storage".
KAVEM_API void RegisterDiamondStorageType();
// "Defect", "Ellips".
KAVEM_API void RegisterDefectTypes();
// "Inclusion".
KAVEM_API void RegisterInclusionType();
