#pragma once
// The layer commands of the scene views' context menus, the undoable
// change of a layer's position and the figure menu entries that add a
// layer or an instrument. Main thread only.

#include "KavemApi.h"
#include "devoru/Devoru.h"

class OBJECT;
class OBJECT_LAYER;

// Menu texts of the layer commands, in menu order.
KAVEM_API extern const char* const LAYER_MENU_TEXTS[6];

// Runs the layer menu command of the given text: "Revert" at once (the
// layer turned over and its state update queued), the cutting commands on
// the main loop, holding the layer by reference so that a layer deleted
// meanwhile makes them do nothing. Answers 1 for a known text, 0 for
// another (nothing done). A layer without figure is left alone.
KAVEM_API int RunLayerMenuCommand(OBJECT_LAYER* layer, const char* text);

// Sets the layer's planes as one undoable step "Layer position" and
// empties the redo history. Undoing restores the planes it replaced (and
// records the redo step), redoing sets them again. Answers 1, or 0 for a
// null layer.
KAVEM_API int SetLayerPositionUndoable(OBJECT_LAYER* layer, const PLANE& plane1, const PLANE& plane2);

// The figure menu's "new Plane": a new layer under the figure with state
// 1, the project marked modified. "new Instrument": a new instrument under
// it. Null for an object that is not a figure.
KAVEM_API OBJECT_LAYER* AddLayerToFigure(OBJECT* figure);
KAVEM_API OBJECT_LAYER* AddInstrumentToFigure(OBJECT* figure);
