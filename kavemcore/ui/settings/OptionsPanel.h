#pragma once
// The station's "Options" dialog: eight pages (Scan, Polish, Report,
// Layer, Marking, Task, Optimization, Inclusion) over the zoom system's
// station values, the minimum weight and price settings and the option
// bits of the optimisation. The dialog stores nothing itself.
//
// Main thread. Zoom system notifications and settings events raised on
// another thread are handed to the main thread; a closed panel is never
// touched by them.

#include "KavemApi.h"
#include "ui/toolkit/NamedPanel.h"

#include <cstdint>
#include <vector>

class BITMAP_CONTROL;
class CHECK_BOX;
class COUNTED_CALLBACK_LIST;
class NUMBER_EDIT;
class OBJECT_COMBO;
class OPTIONS_PANEL;
class RADIO_BUTTON;
class RADIO_GROUP;
class SPIN_SLIDER;

enum : int {
    OPTIONS_PANEL_WIDTH = 320,
    OPTIONS_PANEL_HEIGHT = 278,
    OPTIONS_LAYER_ROWS = 6,
};

// One autosave format: its enable box, its folder (shown shortened) and
// the "..." button that chooses the folder through the file dialog.
class KAVEM_API AUTOSAVE_ROW {
public:
    AUTOSAVE_ROW(OPTIONS_PANEL* panel, int index, int y, const char* label, int enableId, int folderId);
    ~AUTOSAVE_ROW();
    AUTOSAVE_ROW(const AUTOSAVE_ROW&) = delete;
    AUTOSAVE_ROW& operator=(const AUTOSAVE_ROW&) = delete;

    void onSettingChanged(int id, int kind);
    // The chosen file's folder, relative to the program folder when it
    // lies in it, written to the folder id: false when refused.
    bool storeChosenFolder(const char* path);

    OPTIONS_PANEL* panel;
    int index;
    int enableId;
    int folderId;
    CHECK_BOX* box;
    OBJECT_COMBO* folder;
    BITMAP_CONTROL* browse;
    char name[80];
};

class KAVEM_API OPTIONS_PANEL : public NAMED_PANEL {
public:
    // Page indexes (tab n is page n).
    enum Page {
        SCAN = 1,
        POLISH,
        REPORT,
        LAYER,
        MARKING,
        TASK,
        OPTIMIZATION,
        INCLUSION
    };

    // A control bound to a value (file-local handlers take it).
    struct Binding;

    explicit OPTIONS_PANEL(int kind);
    ~OPTIONS_PANEL() override;

    // The page a kind opens: 1 Polish, 2 Report, 3 Scan, 4 Optimization,
    // 5 Task, 6 Marking, any other Layer.
    static int PageOfKind(int kind);

    // Kind 2 only: the page showing the id is refreshed. Answers 0.
    int onSettingChanged(int id, int kind);
    void refreshAll();
    void refreshScan();
    void refreshPolish();
    void refreshLayer();
    void refreshMarking();
    void refreshOptimization();
    void refreshInclusion();

    // Writes through the zoom system; a refused write shows the stored
    // value again.
    void setIntSetting(int id, int value);
    void setDoubleSetting(int id, double value);
    void setTextSetting(int id, const char* text);
    const char* getTextSetting(int id);
    // The value or false (no zoom system, or refused).
    bool readInt(int id, int* value);
    bool readDouble(int id, double* value);

    // The layer table's row field changed: the row re-read, the thickness
    // (left) or weight limit (right) replaced and written back.
    void layerFieldChanged(int row, bool weight);
    // Writes id 116 and refreshes the Layer page.
    void makeDefaultLayers();
    // Rewrites the five optimisation settings from the page, then raises
    // the settings event.
    void optimizationChanged();

    // On the Layer page: "Make default layer thickness" first.
    void fillSystemMenu(MENU* menu) override;

    // The live panel of this key (panel serial), or null.
    static OPTIONS_PANEL* FromKey(intptr_t key);
    intptr_t key() const { return serial_; }

    COUNTED_CALLBACK_LIST* zoom = nullptr;
    void* reportPage = nullptr;
    void* taskPage = nullptr;
    std::vector<AUTOSAVE_ROW*> autosave;

    // Scan
    CHECK_BOX* askInfo = nullptr;
    CHECK_BOX* askId = nullptr;
    CHECK_BOX* askWeight = nullptr;
    CHECK_BOX* cleanDust = nullptr;
    CHECK_BOX* simplify = nullptr;
    NUMBER_EDIT* warmUp = nullptr;
    CHECK_BOX* turnOff = nullptr;
    NUMBER_EDIT* turnOffTime = nullptr;
    CHECK_BOX* pumpOnRough = nullptr;
    CHECK_BOX* removeSmall = nullptr;
    // Polish
    CHECK_BOX* shifted = nullptr;
    CHECK_BOX* leftSide = nullptr;
    CHECK_BOX* criticalOffset = nullptr;
    // Layer
    RADIO_GROUP* layerMode = nullptr;
    RADIO_BUTTON* identical = nullptr;
    RADIO_BUTTON* separate = nullptr;
    NUMBER_EDIT* identicalThickness = nullptr;
    NUMBER_EDIT* rowThickness[OPTIONS_LAYER_ROWS] = {};
    NUMBER_EDIT* rowWeight[OPTIONS_LAYER_ROWS] = {};
    NUMBER_EDIT* otherThickness = nullptr;
    // Marking
    CHECK_BOX* checkOffset = nullptr;
    // Optimization
    CHECK_BOX* useMinWeight = nullptr;
    NUMBER_EDIT* minWeight = nullptr;
    CHECK_BOX* useMinPrice = nullptr;
    NUMBER_EDIT* minPrice = nullptr;
    CHECK_BOX* paint = nullptr;
    CHECK_BOX* enumerate = nullptr;
    CHECK_BOX* fullYellow = nullptr;
    // Inclusion
    CHECK_BOX* status[4] = {};
    SPIN_SLIDER* yellowStart = nullptr;
    SPIN_SLIDER* redStart = nullptr;
    CHECK_BOX* between = nullptr;
    CHECK_BOX* quickShow = nullptr;

private:
    void buildScan();
    void buildPolish();
    void buildLayer();
    void buildMarking();
    void buildOptimization();
    void buildInclusion();
    CHECK_BOX* zoomBox(int x, int y, const char* key, const char* label, int id);
    NUMBER_EDIT* numberField(int x, int y, const char* key, int decimals);
    void showBox(CHECK_BOX* box, int id, bool enabled);
    void showNumber(NUMBER_EDIT* field, int id, bool enabled);
    void showGrade(SPIN_SLIDER* slider, int id);
    Binding* bind(int id, int value);

    std::vector<Binding*> bindings_;
    intptr_t serial_;
};

// Creates, places (320 x 278 about the screen centre), titles "Options",
// repaints the desktop and shows the panel on the kind's page.
KAVEM_API OPTIONS_PANEL* OpenOptionsPanel(int kind);
// OpenOptionsPanel(0): the Layer page.
KAVEM_API OPTIONS_PANEL* OpenOptionsOnLayerPage();

// Clarity grade names of the current diamond appraiser (1-based, at
// 1 ct): null for an index below 1 or beyond its grades, or without one.
KAVEM_API const char* OptionsClarityGradeName(int index);
// The first 1-based index of the name (case ignored); 0 when absent.
KAVEM_API int OptionsFindClarityGrade(const char* name);
// 0 without an appraiser, 1 below 1, else at most the number of grades.
KAVEM_API int OptionsClampClarityIndex(int index);
