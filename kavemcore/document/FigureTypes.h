#pragma once
// Registration of the figure, layer, stored-diamond, defect and inclusion
// types with the object type registry.

#include "KavemApi.h"

// "Diamond", "Octa", "Poly".
KAVEM_API void RegisterFigureTypes();
// "Layer", "Instrument".
KAVEM_API void RegisterLayerTypes();
// "Bag": a new bag joins FiguresRoot.
KAVEM_API void RegisterBagType();
// "Diamond storage".
KAVEM_API void RegisterDiamondStorageType();
// "Defect", "Ellips".
KAVEM_API void RegisterDefectTypes();
// "Inclusion".
KAVEM_API void RegisterInclusionType();
