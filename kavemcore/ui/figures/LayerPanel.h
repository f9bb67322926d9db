#pragma once
// The layer panel: one layer of a figure with its thickness (editable),
// the angles of its first plane to the axes, and three values chosen by
// the preview mode (partial masses, inscribed circles or radius
// statistics of the first section). Stored as record "LP01" after the
// panel record.
//
// Main thread only.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "document/Layer.h"
#include "ui/toolkit/Edit.h"

class COLOR_SWATCH;
class NUMBER_DISPLAY;
class NUMBER_EDIT;
class OBJECT_FIELD;
class OBJECT_LAYER;
class SampleStatistics;
class SECTION_CONTOUR;

// Preview modes.
enum : int {
    LAYER_PREVIEW_NOTHING = 0,
    LAYER_PREVIEW_MASS = 1,
    LAYER_PREVIEW_DIAMETER = 2,
    LAYER_PREVIEW_CIRCLE = 3,
    LAYER_PREVIEW_FIND_MINIMUM = 4,
    LAYER_PREVIEW_YIELD = 5,
};

class KAVEM_API LAYER_PANEL : public EDIT_PANEL {
public:
    // 96 x 232 at (x - 40, y - 8), linked to the layer, refreshed.
    LAYER_PANEL(int x, int y, OBJECT_LAYER* layer);
    // For the project reader: the same controls without layer.
    LAYER_PANEL();

    int getType() const override;
    const char* getTypeName() const override;
    int getSize(STREAM& stream) override;
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    void awake() override;
    // "Preview status" with the six modes, then the base's items.
    void fillSystemMenu(MENU* menu) override;

    // The first linked layer; null when none.
    OBJECT_LAYER* layer() const;
    void refresh();
    void redraw();
    void setMode(int newMode);
    // A swatch took a colour: 0 colour1, 1 colour2, 2 colour3.
    void colourChosen(int which);
    // The entered thickness, applied by a deferred call.
    void thicknessEntered();

    int mode = LAYER_PREVIEW_NOTHING;
    OBJECT_FIELD* field;
    NUMBER_EDIT* thickness;
    NUMBER_DISPLAY* angles[3];
    NUMBER_DISPLAY* values[3];
    COLOR_SWATCH* swatches[3];  // colour2, colour1, colour3

private:
    void build();
    void attachLayer(OBJECT_LAYER* layer);
};

// Distances from the centre to every contour point and to the line of each
// edge, into statistics.
KAVEM_API void RadiusSamples(SampleStatistics* statistics, const SECTION_CONTOUR& contour, const DEVORU& centre);
// The widths of the contour across directions turned about the axis in
// 181 steps of 360 seconds of arc, printed by debug_printf.
KAVEM_API void MinimumWidthScan(const SECTION_CONTOUR& contour, const DEVORU& centre, const DEVORU& axis);

// Opens a layer panel for the layer at the mouse.
KAVEM_API LAYER_PANEL* OpenLayerPanel(OBJECT_LAYER* layer);
// The same for the point (x, y) of the desktop.
KAVEM_API LAYER_PANEL* OpenLayerPanelAt(OBJECT_LAYER* layer, int x, int y);
KAVEM_API void RegisterLayerPanelType();
