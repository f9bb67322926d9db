#pragma once
// The "Angle Panel": clicks on a figure's facets in the current view
// toggle their selection colour; the panel shows the selected facets'
// total area and the direction of their area-weighted mean normal against
// the figure's reference facet (the large one that faces down). Also the
// click handlers a view keeps for such tools.
//
// Main thread only.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "ui/toolkit/Edit.h"

class BITMAP_CONTROL;
class NUMBER_EDIT;
class OBJECT_COMBO;
class POLYHEDRON;

enum : int {
    VIEW_CLICK_KIND = 769,
    ANGLE_SELECTION_COLOUR = 254,
};

// A click in a view: the model point under the mouse and the view
// direction (the ray runs along -direction).
struct VIEW_CLICK {
    DEVORU point;
    DEVORU direction;
};

// Answers 1 when it handled the click.
typedef int (*VIEW_CLICK_HANDLER)(int kind, const VIEW_CLICK& event, void* data);
typedef void (*VIEW_CLICK_RELEASE)(void* data);

// Keeps the handler for clicks of the kind in the view; release (data) runs
// when the handler goes.
KAVEM_API void AddViewClickHandler(OBJECT* view, int kind, VIEW_CLICK_HANDLER handler, VIEW_CLICK_RELEASE release,
                                   void* data);
// Hands the click to the view's handlers of the kind, newest first, until
// one answers 1; that answer, else 0.
KAVEM_API int RaiseViewClick(OBJECT* view, int kind, const VIEW_CLICK& event);
// Drops the view's handlers (every one when view is null).
KAVEM_API void RemoveViewClickHandlers(OBJECT* view);

class KAVEM_API ANGLE_PANEL : public EDIT_PANEL {
public:
    // 160 x 210 at (650, 180).
    ANGLE_PANEL();

    OBJECT_COMBO* figureField;
    NUMBER_EDIT* areaEdit;
    NUMBER_EDIT* azimuthEdit;
    NUMBER_EDIT* inclinationEdit;
    BITMAP_CONTROL* setButton;
};

// A new panel, shown; the desktop repainted.
KAVEM_API ANGLE_PANEL* MakeAnglePanel();
// "Set function": the panel becomes the armed one; with a figure in its
// field and a current view, the figure goes into the view and the view's
// clicks reach AngleClickHandler.
KAVEM_API void ArmAnglePanel(ANGLE_PANEL* panel);
// The armed panel; null once it went.
KAVEM_API ANGLE_PANEL* ArmedAnglePanel();
// data: the handler data ArmAnglePanel registers.
KAVEM_API int AngleClickHandler(int kind, const VIEW_CLICK& event, void* data);
// The armed panel's read-outs from its figure's selected facets.
KAVEM_API void UpdateAnglePanel();

// Area of side i (0 outside the sides).
KAVEM_API double FacetArea(int i, const POLYHEDRON& polyhedron);
// The normal of the side facing most along d, weighted by area.
KAVEM_API void ReferenceFacetNormal(const POLYHEDRON& polyhedron, const DEVORU& d, DEVORU& normal);
