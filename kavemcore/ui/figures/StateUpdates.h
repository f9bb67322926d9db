#pragma once
// Deferred state flashes: a changed figure or layer is marked for one
// refresh of the views (state 4 in the first pass of a deferred call, 0 in
// the second). Main thread only.

#include "KavemApi.h"

class OBJECT;
class GROUP_DEFECT;
class OBJECT_LAYER;

// The figure's basis flags become 4, then 0. A figure deleted meanwhile
// is left alone.
KAVEM_API void QueueObjectStateUpdate(OBJECT* figure);
KAVEM_API void QueueObjectStateUpdateAlias(OBJECT* figure);
// The layer's sections get state 4 (and the layer is announced as
// changed), then 0.
KAVEM_API void QueueLayerStateUpdate(OBJECT_LAYER* layer);
// The defect's state word becomes 4 (and the defect is announced as
// changed), then 0.
KAVEM_API void QueueDefectStateUpdate(GROUP_DEFECT* defect);
// Refills the attached-object lists of the Figures panels.
KAVEM_API void RefreshColorPanels();
