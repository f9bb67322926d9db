#pragma once
// The named-object environment of an optimisation run: a HashTable with
// text keys whose values are the objects registered under them. The
// accessors below answer a key's object, or its default when the key is
// absent; the defaults come from the appraisers installed with the diamond
// services (null when none are).

#include "KavemApi.h"

class DiamondAppraiser;
class GradingObject;
class HashTable;
class ProcessNode;

// The object under key; null for no table, no key or an absent key.
KAVEM_API void* FindEnvironmentObject(const HashTable* environment, const char* key);

// The layer thickness by which models are offset.
inline constexpr double DEFAULT_LAYER_THICKNESS = 0.18;

// The double under "LayerThickness"; 0.18 when absent (or no table).
KAVEM_API double GetLayerThickness(const HashTable* environment);
KAVEM_API double GetLayerThickness(const ProcessNode* node);
// "DiamondAppraiser", else the current diamond appraiser.
KAVEM_API DiamondAppraiser* GetDiamondAppraiser(const HashTable* environment);
// "ParameterAppraiser", else the optimisation appraiser.
KAVEM_API GradingObject* GetParameterAppraiser(const HashTable* environment);
// "IntervalAppraiser" (the appraiser whose grade classes split a search
// into intervals), else the current parameter appraiser.
KAVEM_API GradingObject* GetIntervalAppraiser(const HashTable* environment);
