#pragma once
// The Graphics panel, which plots the two global sample series (a yellow
// and a green one) that engine code may fill while it runs, each
// normalised to the height of the plot; and the Settings panel, a form of
// two pages whose values nothing reads.

#include "KavemApi.h"
#include "ui/toolkit/NamedPanel.h"

#include <vector>

class BITMAP_CONTROL;
class CHECK_BOX;
class GRAPH_VIEW;
class NUMBER_EDIT;
class OBJECT_COMBO;

// One series: up to 1200 values, count of them valid. Main thread only.
struct KAVEM_API PLOT_SERIES {
    enum : int { CAPACITY = 1200 };
    double values[CAPACITY] = {};
    int count = 0;
};

KAVEM_API extern PLOT_SERIES yellowSeries;
KAVEM_API extern PLOT_SERIES greenSeries;

// Record: the panel's, "Gra0" (not checked on reading), the figure
// combo's history.
class KAVEM_API GRAPHICS_PANEL : public NAMED_PANEL {
public:
    GRAPHICS_PANEL();
    ~GRAPHICS_PANEL() override;

    int getType() const override;
    int getSize(STREAM& stream) override;
    void write(STREAM& stream) override;
    void read(STREAM& stream) override;
    void awake() override;

    // The buffers from the series, the curves resampled and the ranges
    // shown.
    void update();

    CHECK_BOX* yellowBox;
    CHECK_BOX* greenBox;
    BITMAP_CONTROL* updateButton;
    NUMBER_EDIT* yellowRange;
    NUMBER_EDIT* greenRange;
    GRAPH_VIEW* graph;
    OBJECT_COMBO* figure;
    std::vector<double> yellowBuffer;
    std::vector<double> greenBuffer;
};

class KAVEM_API SETTINGS_PANEL : public NAMED_PANEL {
public:
    SETTINGS_PANEL();
    ~SETTINGS_PANEL() override;

    BITMAP_CONTROL* setButton;
    CHECK_BOX* findHolder;
    NUMBER_EDIT* fields[3];  // eps, apprPass, apprLength
};

// A new Graphics panel at the toolkit's default place, not shown.
KAVEM_API GRAPHICS_PANEL* MakeGraphicsPanel();
// A new Graphics panel at (100, 100), 496 x 256, titled "Graphics"; the
// desktop repainted and the panel shown; 1.
KAVEM_API int OpenGraphicsPanel(void* data = nullptr);
KAVEM_API SETTINGS_PANEL* MakeSettingsPanel();
KAVEM_API int OpenSettingsPanel(void* data = nullptr);

// Start-up: the Graphics row of `sad init` and the kinds "Graphics panel"
// and "Settings panel".
KAVEM_API void InstallGraphicsPanels();
