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
#include "ui/diamond/ParameterFields.h"

#include <string>
#include <utility>
#include <vector>

class COLOR_SWATCH;
class DIAMOND_PRICE;
class FontMetrics;
class MENU;
class OBJECT_FIELD;
class ParameterQuery;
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
    DIAMOND_ENTRY* shownEntry() override;
    // The row updated from the entry and the panel drawn again.
    void sourceChosen(FIELD_LINK* link) override;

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
    // The tools on the entry's diamond (DiamondPanelTools.cpp), disabled
    // while no entry is attached; then the base items.
    void fillSystemMenu(MENU* menu) override;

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
                           FIELD_STEPPER stepper, NUMBER_PARSER parser, NUMBER_FORMATTER formatter,
                           void* user = nullptr);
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
    // "F": the name of the diamond's selected stored form ("---" for
    // none); steps select another form of its cutting and apply it.
    CHOICE_ROW* addFormRow(VALUE_LIST_SLIDER* step, int column, int row);
    // The font of a row's label; nothing for a null row.
    void setRowLabelFont(ROW_LISTENER* row, const FontMetrics* font);
    void addStandardBlock(VALUE_LIST_SLIDER* step, int column, int row);
    // The row of one cut parameter (DiamondParameterRows.cpp): a slider
    // row, or a read-only field; id 1 is the diameter row; null for an id
    // without a row.
    ROW_LISTENER* addParameterRow(int id, VALUE_LIST_SLIDER* step, int column, int row);
    // A slider row without a source yet (ParameterPages.cpp); the first
    // source added names it.
    SLIDER_ROW* addMultiValueRow(VALUE_LIST_SLIDER* step, int column, int row);
    void addValueSource(SLIDER_ROW* row, int kind, const char* name, const char* shortName, int decimals,
                        FIELD_READER reader, FIELD_STEPPER stepper, void* user, NUMBER_PARSER parser,
                        NUMBER_FORMATTER formatter);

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
// The page bar, "Standard" and "Metric", the step slider and the standard
// block of the Standard / Metric view; page 1 selected. Answers the step
// slider.
KAVEM_API VALUE_LIST_SLIDER* BeginStandardMetric(GENERAL_DIAMOND_PANEL* panel);
// Page 2 of the Standard / Metric view: D, D', M, H, Q and the position.
KAVEM_API void FillMetricPage(GENERAL_DIAMOND_PANEL* panel, VALUE_LIST_SLIDER* step);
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
// Selects the stored form steps away (clamped to 0 .. the cutting's form
// count) and applies it; 1 when another form was selected.
KAVEM_API int StepStoredForm(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, double steps, void* user);
// The engine's second built-in font, which labels the main angle rows.
KAVEM_API const FontMetrics* AlternativeLabelFont();
// The alternative label font for the row when the format resolved for
// the id selects it.
KAVEM_API void SetParameterLabelFont(intptr_t format, GENERAL_DIAMOND_PANEL* panel, ROW_LISTENER* row, int id);

// Parameter readers: the diamond is the entry's when one is given. The
// value times scale; without a diamond or the value, 0 with the text
// colour set to the background. The first mark id (list ended by -1) the
// optimisation appraiser grades gives the text colour. A mark id of -1 is
// the row's own id.
// The grade colour (low byte) of the first mark, up to end, that the
// optimisation appraiser grades for d; own stands for ownId.
KAVEM_API bool MarkColour(DIAMOND_PRICE* d, const int32_t* marks, int end, int own, int ownId, int* colour);
KAVEM_API double ParameterValueMarked(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, int* text, int* background,
                                      int id, const int* marks, double scale);
KAVEM_API double ParameterValue(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, int* text, int* background, int id,
                                int markId, double scale);
// Parameter steppers: current + delta x unit, clamped to [lower, upper]
// (NaN gives lower), written only when it changed; 1 when written.
KAVEM_API int StepParameter(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, double delta, int id, double unit,
                            double lower, double upper);
KAVEM_API int StepParameterFromTo(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, double delta, int readId,
                                  int writeId, double unit, double lower, double upper);

// ---- Model-driven pages (ParameterPages.cpp) ----
// One source of a model-driven row: shows getId, changes through setId.
// markList: -1 until resolved, else the address of ids ended by 5098.
// flags bit 0: the minimum applies, bit 1: the maximum.
struct ParameterRowValue {
    int getId;
    int setId;
    intptr_t markList;
    double factor;
    uint32_t flags;
    double minimum;
    double maximum;
};
// getId of the entry's diamond (else diamond's) times the factor; the
// first mark the optimisation appraiser grades sets *mark. Without the
// value the mark takes defaultMark and the unscaled read is answered.
KAVEM_API double ParameterRowGet(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, int* mark, int defaultMark,
                                 const ParameterRowValue* value);
// Changes getId by delta display units, pulled back to the limits, and
// writes setId when the value changes; 1 when written.
KAVEM_API int ParameterRowApply(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, double delta,
                                const ParameterRowValue* value);
KAVEM_API void FreeParameterRowValue(ParameterRowValue* value);
// The next row position: after row 7 a page "Page %i" opens at row 1.
KAVEM_API void NextParameterRow(int& row, int& page, GENERAL_DIAMOND_PANEL* panel);
// View 1 the fixed Standard / Metric pages; any other view the step
// slider, the standard block, a row per item of the list the query
// answers (the page layout list, else the plain id list) and the position
// row. A list count is bounded by the list's capacity.
KAVEM_API void BuildParameterPages(GENERAL_DIAMOND_PANEL* panel, ParameterQuery* query, DIAMOND_PRICE* model,
                                   int view);
// The model's own pages when it answers the page query (kind 9) for
// (model, view); 0 and nothing built otherwise.
KAVEM_API int FillPanelFromModelInfo(GENERAL_DIAMOND_PANEL* panel, DIAMOND_PRICE* model, int view);

// ---- Tools of the system menu (DiamondPanelTools.cpp) ----
// Menu values of "Start" and the set items: bits 12-15 the collection (0
// start, 1 Set1, 2 Set2, 3 vorn sets), bits 0-11 the item from 1.
// "Start" gives the working copy the start shape of the diamond's cutting
// at its size; a set item the current appraiser's set of the last quality
// group, when the set gives a correct model. Both are committed.
KAVEM_API void ApplyPanelStartOrSet(GENERAL_DIAMOND_PANEL* panel, int value);
// The appraiser's fixed-cut record, maximum search and the cutting
// documentation ("Doc") of the entry's diamond.
KAVEM_API void ShowDiamondAsFixedcutCommand(GENERAL_DIAMOND_PANEL* panel);
KAVEM_API void FindMaximumCommand(GENERAL_DIAMOND_PANEL* panel);
KAVEM_API void MakeCuttingDocumentationCommand(GENERAL_DIAMOND_PANEL* panel);
// The recommended and the full parameter list of the entry's diamond.
KAVEM_API void ReportDiamondParameterList(GENERAL_DIAMOND_PANEL* panel);
// An item per internal cutting whose check runs on the entry's diamond;
// each check lives as long as the menu.
KAVEM_API void FillCompatibilityMenu(MENU* menu, DIAMOND_ENTRY* entry);
// The scanning station's polished-diamond items: the export writes the
// entry's stone as a GemCad design (disabled while the entry builds no
// stone), the import replaces its cut model from a file.
KAVEM_API void AddPolishedDiamondItems(MENU* menu, DIAMOND_ENTRY* entry);

// Registers "Diamond Panel", installs the opener and the layout service
// (at engine start, with the figure panels).
KAVEM_API void InstallGeneralDiamondPanel();
// The desktop's "Open" item: the compact panel of the first diamond
// figure at the mouse.
KAVEM_API GENERAL_DIAMOND_PANEL* OpenFirstDiamondPanel();
