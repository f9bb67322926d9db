#pragma once
// The base of the crystal and fragment panels, the refresh that follows a
// change of a crystal or fragment figure, and the mass of a volume.

#include "KavemApi.h"
#include "mainlib/Workspace.h"
#include "ui/toolkit/Edit.h"

class OBJECT;

enum : int {
    OCTAHEDRON_PANEL_TYPE = 1040,
    POLYHEDRON_PANEL_TYPE = 1041,
    POLYHEDRON_ENTRY_PANEL_TYPE = 1042,
    CRYSTAL_PANEL_TYPE = 1056,
};

// The common base of the crystal panels; its operations do nothing here.
class KAVEM_API CRYSTAL_PANEL : public EDIT_PANEL {
public:
    using EDIT_PANEL::EDIT_PANEL;

    int getType() const override;
    // Re-reads one field from the figure.
    virtual void refreshField(int kind);
    // Refreshes the fields of the mask in every crystal panel of the figure.
    virtual void refreshFields(unsigned mask);
    virtual void showColours();
    // Drops the previous figure of the panel's kind and links the new one.
    virtual void attach(OBJECT* figure);
    // Refills every field and button state from the figure and redraws
    // them (the fragment entry panel).
    virtual void refill();
};

// For every crystal and fragment panel (types 1040, 1041) linked to the
// figure: refreshField(k) for k = 0..31; every fragment entry panel (1042)
// linked to it refills. Null does nothing.
KAVEM_API void RefreshCrystalPanels(OBJECT* figure);
