#pragma once
// The general diamond panel: shows and edits the cut model of one diamond
// figure. Edits go to a working copy of the figure's model, which is
// recalculated and shown at once and committed back to the figure through
// the deferred-call queue. Stored with the project as record "GDP1",
// linked to its figure, and rebuilt in the same view when loaded.
//
// The rows and layouts (grid, pages, fixed rows, the compact, Standard /
// Metric and paged views) are in DiamondPanelLayout.cpp.
//
// Main thread only.

#include "KavemApi.h"
#include "document/Figures.h"
#include "mainlib/NumberText.h"
#include "ui/ParameterFields.h"

#include <string>
#include <utility>
#include <vector>

class COLOR_SWATCH;
class DIAMOND_PRICE;
class OBJECT_FIELD;
class PAGE_CONTROLS;
class PAGE_SWITCHER;
class PANEL_PAGE;
class STREAM;
class TAB_BAR;
class VALUE_LIST_SLIDER;

typedef PARAMETER_PAGE DIAMOND_PANEL_BASE;
typedef FIELD_LINK ROW_LISTENER;
typedef NUMBER_PARAMETER_FIELD SLIDER_ROW;
typedef NUMBER_DISPLAY_FIELD QUALITY_ROW;
typedef TEXT_PARAMETER_FIELD FIELD_ROW;
typedef SLIDER_PARAMETER_FIELD CHOICE_ROW;

typedef void (*PANEL_CLEANUP)(void* argument);

class KAVEM_API GENERAL_DIAMOND_PANEL : public DIAMOND_PANEL_BASE, public DIAMOND_PANEL_NOTICES {
public:
    // At (x - width / 2, y - 8), the title kept as the panel's name.
    GENERAL_DIAMOND_PANEL(int x, int y, int width, int height, const char* title);
    // For the project reader: (0, 0), 1 x 1, no title, no name.
    GENERAL_DIAMOND_PANEL();
    ~GENERAL_DIAMOND_PANEL() override;

    int getType() const override;
    const char* getTypeName() const override;
    int getSize(STREAM& stream) override;
    // Checks the tag and reads the whole record before anything changes;
    // bad input throws the stream error with the panel untouched.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    // Rebuilds the rows of the view its name gives and attaches the entry
    // read; without one the panel stays in the project.
    void awake() override;

    // The page operations of the rows.
    void beginChange() override;
    int applyValue(FIELD_LINK* link, double value) override;
    int applyText(FIELD_LINK* link, const char* text) override;
    int fieldStepped(FIELD_LINK* link, int steps, int final) override;

    // Rows and values.
    void refreshRow(ROW_LISTENER* listener);
    void refreshRows();
    // Steps accumulate; applied to the working copy and shown at once;
    // committed while no deferred batch waits, or on the final step.
    // Answers 0 when the commit waits for a later step.
    int stepRow(ROW_LISTENER* listener, int steps, int final);
    int setRowText(ROW_LISTENER* listener, const char* text);
    int setRowValue(ROW_LISTENER* listener, double value);
    // The rows read the entry's own model.
    int reloadRows() override;
    // 1 when attached; 0 for null (the previous entry is let go).
    int attachEntry(DIAMOND_ENTRY* entry);
    void resetWorkingCopy();
    int showSection(int n) override;
    void refreshColour() override;
    void refreshClarity() override;
    void setQualityValue(int priceGroup) override;
    void setQualityDisplay(int level) override;
    void setQualityFlags(int flags) override;
    // Kind 1 the colour row, 3 the clarity row, 7 the fluorescence row.
    void refreshAttribute(int kind) override;
    // "%s <%s>: %s" of the entry name, the cutting name and the panel name.
    void updateTitle(const char* entryName) override;

    void addCleanup(PANEL_CLEANUP fn, void* argument);
    // Posts the commit of the working copy (the entry's own model when the
    // copy is not valid).
    void commitWorkingCopy();

    // ---- Layout (DiamondPanelLayout.cpp) ----
    // Columns 8 pixels apart, rows 24, spread by layoutMode.
    static int effectiveColumn(int column, int layoutMode);
    void gridToPixels(int column, int row, int* x, int* y) const;
    TAB_BAR* createPageBar(int firstColumn, int row, int span);
    PAGE_CONTROLS* addPage(const char* name);
    void selectPage(int n);
    // Puts a new row on the current page (hidden unless it is page 1).
    void placeRow(ROW_LISTENER* row);

    VALUE_LIST_SLIDER* addStepSlider(int column, int row, bool longLabel);
    SLIDER_ROW* addValueRow(VALUE_LIST_SLIDER* step, int column, int row, const char* label, int decimals,
                            FIELD_READER reader, FIELD_STEPPER stepper, void* user, NUMBER_PARSER parser,
                            NUMBER_FORMATTER formatter);
    FIELD_ROW* addFieldRow(bool editable, int column, int row, const char* label, int decimals, FIELD_READER reader,
                           FIELD_STEPPER stepper, NUMBER_PARSER parser, NUMBER_FORMATTER formatter);
    SLIDER_ROW* addMassRow(VALUE_LIST_SLIDER* step, const char* label, int column, int row);
    SLIDER_ROW* addDiameterRow(VALUE_LIST_SLIDER* step, int column, int row);
    FIELD_ROW* addMassRows(int column, int row);
    FIELD_ROW* addPriceRow(int column, int row);
    OBJECT_FIELD* addEntryField(int column, int row);
    COLOR_SWATCH* addColourSwatch(int column, int row);
    CHOICE_ROW* addGroupRow(int column, int row);
    CHOICE_ROW* addColourRow(int column, int row);
    CHOICE_ROW* addClarityRow(int column, int row);
    CHOICE_ROW* addFluorRow(int column, int row);
    QUALITY_ROW* addQualityRow(int column, int row);
    SLIDER_ROW* addPositionRow(VALUE_LIST_SLIDER* step, int column, int row);
    void addStandardBlock(VALUE_LIST_SLIDER* step, int column, int row);
    // The row of one cut parameter; none yet (those rows come with the
    // parameter table's rows).
    ROW_LISTENER* addParameterRow(int id, int column, int row);

    // Fields, as the panel keeps them.
    int showingEntryValues = 0;
    int rebuilding = 0;
    int pendingSteps = 0;
    DIAMOND_PRICE* workingDiamond = nullptr;
    DIAMOND_ENTRY* entry = nullptr;
    OBJECT_FIELD* entryField = nullptr;
    COLOR_SWATCH* colourSwatch = nullptr;
    CHOICE_ROW* clarityRow = nullptr;
    CHOICE_ROW* colourRow = nullptr;
    CHOICE_ROW* fluorRow = nullptr;
    QUALITY_ROW* qualityRow = nullptr;
    TAB_BAR* pageBar = nullptr;
    std::vector<std::pair<PANEL_CLEANUP, void*>> cleanups;
    int layoutMode = 0;
    // Element 0: the page receiving new rows (null: none); then the pages.
    std::vector<PANEL_PAGE*> pages;
    PAGE_SWITCHER* pageSwitch = nullptr;
    std::string name;
    // Other controls of the layout (step slider, labels), owned.
    std::vector<Control*> controls;
    std::vector<EDIT*> edits;

private:
    // The attached entry while it still links to the panel; an entry
    // deleted meanwhile is let go with the working copy.
    DIAMOND_ENTRY* liveEntry();

    DIAMOND_ENTRY* readEntry_ = nullptr;
    bool hasName_ = false;
};

// The grid spread of a panel of that width: 2 above 320, 1 above 288,
// else 0.
KAVEM_API int LayoutModeForWidth(int width);
// The compact panel (168 x 256, named by the cutting) of an entry (null:
// "GENERAL DIAMOND PANEL" without rows that read it).
KAVEM_API GENERAL_DIAMOND_PANEL* OpenCompactPanel(DIAMOND_ENTRY* entry, int x, int y);
// View n >= 2 of an entry: the model's view format n - 1; null when there
// is none.
KAVEM_API GENERAL_DIAMOND_PANEL* OpenDiamondView(DIAMOND_ENTRY* entry, int x, int y, int view);

// Layouts.
KAVEM_API void FillCompactLayout(GENERAL_DIAMOND_PANEL* panel);
KAVEM_API void FillStandardMetric(GENERAL_DIAMOND_PANEL* panel);
// The layout service's fill: the model's own pages first, else view 1
// Standard / Metric, else the paged view.
KAVEM_API void FillDiamondPanelLayout(DIAMOND_PRICE* model, GENERAL_DIAMOND_PANEL* panel, int view);

// Steppers of the fixed rows: nothing without a diamond or when its mass
// or size is not above 0.
KAVEM_API int ScaleByMass(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, double delta, void* user);
KAVEM_API int ScaleByRoundedMass(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, double delta, void* user);
KAVEM_API int ScaleByDiameter(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, double delta, void* user);
// The position of the graded parameters in the optimisation appraiser's
// bounds: t moves by delta within [0, 1], then each bounded parameter
// takes lo + t (hi - lo) (the table hi + t (lo - hi)).
KAVEM_API int MoveInAppraiserInterval(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, double delta, void* user);
KAVEM_API double AppraiserIntervalPosition();
KAVEM_API void SetAppraiserIntervalPosition(double t);
// Group steps of the current parameter appraiser, clamped to its groups.
KAVEM_API int StepAppraiserGroup(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, double steps, void* user);
// Colour (kind 1), clarity (2) or fluorescence (5) steps of the price
// source, clamped to 1 .. count; user is the kind.
KAVEM_API int StepAttribute(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, double steps, void* user);

// Registers "Diamond Panel", installs the opener and the layout service
// (at engine start, with the figure panels).
KAVEM_API void InstallGeneralDiamondPanel();
// The desktop's "Open" item: the compact panel of the first diamond
// figure at the mouse.
KAVEM_API GENERAL_DIAMOND_PANEL* OpenFirstDiamondPanel();
