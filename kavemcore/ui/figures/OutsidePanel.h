#pragma once
// The outside panel: whether a diamond figure lies inside a crystal
// figure. Two object fields with histories choose the figures; the result
// box shows "INSIDE", "OUTSIDE", "Not crystal" or "Not diamond". Stored
// with the project as record "Out1" after the panel record.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/Edit.h"

class BITMAP_CONTROL;
class FIGURE_ENTRY;
class OBJECT_COMBO;

enum : int {
    OUTSIDE_PANEL_TYPE = 1079,  // 0x0437
    OUTSIDE_INSIDE = 0,
    OUTSIDE_OUTSIDE = 1,
};

// The inside test of the diamond's polyhedron, placed in the crystal's
// frame, against the crystal's polyhedron: OUTSIDE_INSIDE or
// OUTSIDE_OUTSIDE. A convex diamond is outside when its origin is; a
// polyhedron without vertices is inside.
KAVEM_API int TestDiamondInsideCrystal(FIGURE_ENTRY* crystal, FIGURE_ENTRY* diamond);

class KAVEM_API OUTSIDE_PANEL : public EDIT_PANEL {
public:
    // 112 x 136 at (x, y), linked to the panels root; empty fields.
    OUTSIDE_PANEL(int x, int y);
    // For the project reader: the same controls, laid out by read.
    OUTSIDE_PANEL();

    int getType() const override;
    const char* getTypeName() const override;
    int getSize(STREAM& stream) override;
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    // The fields' texts, the base's awake, the result.
    void awake() override;

    // Recomputes the result; the box is redrawn only when its text or
    // state changed.
    void recompute();
    const char* resultText() const;
    int resultState() const { return state_; }

    OBJECT_COMBO* crystal;
    OBJECT_COMBO* diamond;
    BITMAP_CONTROL* result;

private:
    void build();
    int state_ = -1;
};

// Opens an outside panel at the mouse (x - 56, y - 8); a figure becomes
// its crystal.
KAVEM_API OUTSIDE_PANEL* OpenOutsidePanel(OBJECT* object);
// Recomputes every outside panel linked to the panels root.
KAVEM_API void RefreshOutsidePanels();
// Registers "Outside".
KAVEM_API void RegisterOutsidePanelType();
