#pragma once
// The translator contour panel: the current contour of the object in view,
// a "Near" one taken before a move of Ox and a "Far" one after it, and the
// edges of each near the centre of the second photo frame.
//
// Main thread only; a tune's move completions hold only a reference to
// the panel.

#include "KavemApi.h"
#include "ui/station/PhotoContourMaker.h"
#include "ui/station/TunePanels.h"

class CONTOUR;
class OBJECT;
class OBJECT_REF;
class SCENE_PANEL;

struct KAVEM_API CONTOUR_EXTENTS {
    double left = -1, top = -1, right = -1;
};
// Mean left, top and right edge of the contour on the seven rows and
// columns around the centre of the second photo frame; -1 for an edge
// without points.
KAVEM_API CONTOUR_EXTENTS ContourCentreExtents(const CONTOUR& contour);

class KAVEM_API TRANSLATOR_CONTOUR_PANEL : public TUNE_PANEL {
public:
    TRANSLATOR_CONTOUR_PANEL();
    ~TRANSLATOR_CONTOUR_PANEL() override;

    void onCurrentObjectEvent();
    void onTune();
    void update();
    // Replaces the reference's contour by the new one (null: none made),
    // showing it in the current scene and selecting it in the combo.
    void replace(OBJECT_REF* reference, CONTOUR* made, const char* combo);

    OBJECT_REF* current = nullptr;
    OBJECT_REF* nearContour = nullptr;
    OBJECT_REF* farContour = nullptr;
};

// "Tune translator..." of the "Main" submenu.
KAVEM_API int OpenTranslatorContourPanel();
