#pragma once
// The recycler panel ("RECYCLER") shows the recycle list: objects dropped
// on it from another list leave the scene and are kept there; its button
// drags the selected ones out again.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/Edit.h"

class DROP_AREA;
class IMAGE_BUTTON;
class LIST_CONTROL;
class LIST_MODEL;
class TOGGLE_BUTTON;

enum : int {
    RECYCLER_PANEL_TYPE = 1072,  // 0x0430
    RECYCLER_EVENT = 7951,       // 0x1F0F
};

// 1 for the kinds the recycler takes: type 0x1200, contours, layers, group
// defects and figures.
KAVEM_API int IsRecyclable(const OBJECT* object);

class KAVEM_API RECYCLER_PANEL : public EDIT_PANEL {
public:
    // 136 x 196 at (x, y), linked to the panels root; the list empty.
    RECYCLER_PANEL(int x, int y);
    ~RECYCLER_PANEL() override;

    int getType() const override;

    // Adds (when recyclable and not listed yet) or removes the object;
    // with refresh the rows, their drawing and the scroll bar follow.
    void addObject(OBJECT* object, bool refresh);
    void removeObject(OBJECT* object, bool refresh);
    void refresh();
    // The button's text from the selection: "", the one object's name, or
    // the count in a field of width 8 followed by " items".
    void showSelection();

    LIST_MODEL* objects;
    LIST_CONTROL* list;
    DROP_AREA* drop;
    IMAGE_BUTTON* dragButton;
    TOGGLE_BUTTON* selectToggle;
};

// A recycler panel at (mouse x - 68, mouse y - 8) listing the recycle list.
KAVEM_API RECYCLER_PANEL* OpenRecycler();
// The object into, or out of, every recycler panel's list.
KAVEM_API void RecyclerAddToPanels(OBJECT* object, int refresh);
KAVEM_API void RecyclerRemoveFromPanels(OBJECT* object, int refresh);
// Moves the objects linked to the holder into the recycle list (each is
// unlinked from the holder first); objects already there and kinds the
// recycler does not take are left alone. Answers how many moved.
KAVEM_API int MoveToRecycler(OBJECT* holder);
// The drop handler of the panel's area.
KAVEM_API int DropOnRecycler(DROP_AREA* area, OBJECT* dragged, int flags);
// Raises RECYCLER_EVENT with the object.
KAVEM_API void RaiseRecyclerEvent(OBJECT* object);
// Lets TakeFromRecycler reach the panels.
KAVEM_API void InstallRecyclerPanelHooks();
