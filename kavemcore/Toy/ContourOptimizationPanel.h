#pragma once
// The "OPTIMIZATION in CONTOUR" panel: a pear-prism cut fitted into the
// outline of a layer. Each of the four shape parameters L, vp (degrees on
// the panel), vs and Lhd is fixed or, with its switch pressed, ranges from
// its From to its To value. "Run" applies the fit to the chosen cutting
// (its parameters and its placement in the layer); the small button beside
// the results only estimates and shows them.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "ui/toolkit/Edit.h"

class BITMAP_CONTROL;
class NUMBER_EDIT;
class NUMBER_SLIDER;
class OBJECT_COMBO;
class OBJECT_LAYER;
class TOGGLE_BUTTON;
class VALUE_LIST_SLIDER;

// Record after the panel's: "OiC1" (not checked on reading), the 12
// sliders (fixed, From, To; vp in degrees) as doubles, the layer and the
// cutting combo's histories.
class KAVEM_API CONTOUR_OPTIMIZATION_PANEL : public EDIT_PANEL {
public:
    CONTOUR_OPTIMIZATION_PANEL();
    ~CONTOUR_OPTIMIZATION_PANEL() override;

    int getType() const override;
    int getSize(STREAM& stream) override;
    void write(STREAM& stream) override;
    void read(STREAM& stream) override;
    void awake() override;

    // From L, vp (radians), vs, Lhd, then To in the same order; a row
    // whose switch is released gives its fixed value to both.
    void rangeRecord(double out[8]) const;
    void run();
    void estimate();

    VALUE_LIST_SLIDER* step;
    TOGGLE_BUTTON* switches[4];
    NUMBER_SLIDER* fixed[4];
    NUMBER_SLIDER* from[4];
    NUMBER_SLIDER* to[4];
    NUMBER_EDIT* results[4];
    OBJECT_COMBO* layer;
    OBJECT_COMBO* cutting;
    BITMAP_CONTROL* resultButton;
    BITMAP_CONTROL* runButton;

private:
    void showResult(const double* result);
};

// The layer's outline (the largest closed contour of its first section)
// in the layer's plane, one (p | u, p | v) per point with u, v of
// OutlinePlaneFrame; null (count 0) without one. The caller deletes[].
KAVEM_API DEVORU2* LayerOutlineInPlane(OBJECT_LAYER* layer, int* count);

KAVEM_API CONTOUR_OPTIMIZATION_PANEL* MakeContourOptimizationPanel();
KAVEM_API int OpenContourOptimizationPanel(void* data = nullptr);
// Start-up: the panel's row of `sad init` and its kind "Opti2 panel".
KAVEM_API void InstallContourOptimizationPanel();
