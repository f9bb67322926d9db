#pragma once
// The "Poly Edit" panel: "Get" shows the offset of a numbered side's plane
// (sides numbered from 1), "Set" rebuilds the figure's polyhedron from all
// its side planes with that side at the typed offset, as a new fragment
// placed like the figure.

#include "KavemApi.h"
#include "ui/toolkit/Edit.h"

class BITMAP_CONTROL;
class FIGURE_ENTRY;
class NUMBER_EDIT;
class OBJECT_COMBO;
class POLYHEDRON;
class TEXT_LABEL;

class KAVEM_API POLY_EDIT_PANEL : public EDIT_PANEL {
public:
    POLY_EDIT_PANEL();
    ~POLY_EDIT_PANEL() override;

    // The chosen figure and the side index (number - 1, truncated), or
    // null after writing "No polyhedron" or "No side".
    FIGURE_ENTRY* chosenSide(int& side) const;
    void get();
    // The new fragment, or null.
    FIGURE_ENTRY* set();

    TEXT_LABEL* labels[3];
    OBJECT_COMBO* figure;
    NUMBER_EDIT* sideNumber;
    NUMBER_EDIT* offset;
    BITMAP_CONTROL* getButton;
    BITMAP_CONTROL* setButton;
};

// The cube of half size 100 cut by every side plane of the polyhedron in
// order, side k's plane at the given offset: a new polyhedron.
KAVEM_API POLYHEDRON* RebuildWithSideOffset(const POLYHEDRON& polyhedron, int k, double offset);

// The panel at (700, 200), 160 x 210, the desktop repainted, shown.
KAVEM_API POLY_EDIT_PANEL* OpenPolyEditPanel();
