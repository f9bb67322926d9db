#pragma once
// The description texts that name a marking: cutting letters, layer
// count, total mass and price, then one line per diamond with its mass and
// grade texts. Results are new heap texts (new[]), the caller's.

#include "KavemApi.h"

class DIAMOND_STORAGE;
class MARKING;
class OBJECT_LAYER;

// The element at the index, null past the end.
using DIAMOND_ENUMERATOR = DIAMOND_STORAGE* (*)(int index, void* argument);
using LAYER_ENUMERATOR = OBJECT_LAYER* (*)(int index, void* argument);

// Precision below 3 shows each diamond's mass, from 3 on its geometric
// mass, with that many decimals. An absent enumerator counts nothing.
KAVEM_API char* MarkingDescription(DIAMOND_ENUMERATOR diamonds, void* diamondArgument, LAYER_ENUMERATOR layers,
                                   void* layerArgument, int precision);
// Over the marking's diamonds and layers (nothing for null).
KAVEM_API char* DescribeMarking(const MARKING* marking, int precision);
// DescribeMarking with precision 4.
KAVEM_API char* MarkingLongDescription(const MARKING* marking);
// Over the non-null diamonds in argument order, without layers.
KAVEM_API char* DescribeDiamonds(DIAMOND_STORAGE* a, DIAMOND_STORAGE* b, DIAMOND_STORAGE* c, int precision);
