#pragma once
// The Figures panel lists the figures of the project and the defects and
// layers attached to the selected ones; objects dropped on its lists are
// attached. The colour panel ("COLOR") colours the sides and edges of one
// figure.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/Edit.h"

#include <memory>

class COLOR_SWATCH;
class DROP_AREA;
class FIGURE_ENTRY;
class GROUP_DEFECT;
class IMAGE_BUTTON;
class INT_SLIDER;
class LIST_CONTROL;
class LIST_MODEL;
class NUMBER_SLIDER;
class OBJECT_FIELD;
class TOGGLE_BUTTON;
class BITMAP_CONTROL;

enum : int {
    POLYHEDRON_COLOR_PANEL_TYPE = 1082,  // 0x043A
    FIGURES_SHOW_LOADED_LAYERS = 0x1,    // option bit: only loaded layers are attached objects
};

class KAVEM_API FIGURES_PANEL : public EDIT_PANEL {
public:
    // At (x, y), linked to the panels root; both lists filled.
    FIGURES_PANEL(int x, int y);
    // Keeps its position under its type code.
    ~FIGURES_PANEL() override;

    int getType() const override;
    // "Animate", a separator, "Show all objects" or "Show main objects", a
    // separator, then the base's items.
    void fillSystemMenu(MENU* menu) override;

    // A figure, 3D inclusion, polyhedral model or defect-finder object goes
    // into the figure list; a layer or group defect is attached to the one
    // selected figure (none when not exactly one is selected). With refresh
    // both lists are refreshed. True when the object was taken.
    bool addObject(OBJECT* object, bool refresh);
    void fillFigures();
    // The group defects and layers linked to the selected figures.
    void fillAttached();
    // The one selected figure; null for none or several.
    FIGURE_ENTRY* singleSelectedFigure() const;

    std::unique_ptr<LIST_MODEL> figures;
    std::unique_ptr<LIST_MODEL> attached;
    std::unique_ptr<LIST_CONTROL> figureList;
    std::unique_ptr<LIST_CONTROL> attachedList;
    std::unique_ptr<DROP_AREA> figureDrop;
    std::unique_ptr<DROP_AREA> attachedDrop;
    IMAGE_BUTTON* figureDrag;
    IMAGE_BUTTON* attachedDrag;
    TOGGLE_BUTTON* figureToggle;
    TOGGLE_BUTTON* attachedToggle;
    int options = 0;
};

// Opens a Figures panel at the stored position of its type.
KAVEM_API FIGURES_PANEL* OpenFiguresPanel();
// Handles a drop of a list's selection on a Figures panel list (the
// deferred part runs on the next turn of the main loop). Exposed for the
// panel's drop areas.
KAVEM_API int DropOnFigureList(DROP_AREA* area, OBJECT* dragged, int flags);
KAVEM_API int DropOnAttachedList(DROP_AREA* area, OBJECT* dragged, int flags);
// Lets NotifyColorPanels and RefreshColorPanels reach the Figures panels.
KAVEM_API void InstallFiguresPanelHooks();
// Opens the panel of a group defect activated in an attached list (the
// defects folder installs its opener at start-up); null opens none.
typedef void (*GROUP_DEFECT_OPENER)(GROUP_DEFECT* defect);
KAVEM_API void SetFiguresPanelDefectOpener(GROUP_DEFECT_OPENER open);

class KAVEM_API POLYHEDRON_COLOR_PANEL : public EDIT_PANEL {
public:
    // 112 x 168 at (x, y), linked to the figure; the current colours shown.
    POLYHEDRON_COLOR_PANEL(int x, int y, FIGURE_ENTRY* figure);
    ~POLYHEDRON_COLOR_PANEL() override;

    int getType() const override;
    const char* getTypeName() const override;

    FIGURE_ENTRY* figure();
    // The swatches from the selected side's colour and edge's mark.
    void showColours();
    // A new side or edge colour from its swatch.
    void sideColourChosen();
    void edgeColourChosen();
    // Every side to the base colour.
    void applyToAll();
    // Resets the sides to the base colour, then marks every edge whose
    // dihedral angle exceeds the angle (degrees) with the edge colour.
    void markEdgesByAngle(double degrees);

    OBJECT_FIELD* figureField;
    INT_SLIDER* side;
    COLOR_SWATCH* sideColour;
    INT_SLIDER* edge;
    COLOR_SWATCH* edgeColour;
    COLOR_SWATCH* baseColour;
    BITMAP_CONTROL* applyAll;
    NUMBER_SLIDER* angle;
};

KAVEM_API POLYHEDRON_COLOR_PANEL* OpenPolyhedronColorPanel(FIGURE_ENTRY* figure);
