#pragma once
// The marking-out panel (type 1097): the station's planning panel for one
// rough stone. It keeps the solutions (MARKINGs) found for the stone in
// its solution list, the step objects of a run in its value fields and the
// environment bag, and is stored as record "MP05" after the panel's
// "OP01". A project has at most one; GetMarkingPanel finds it.
//
// Main thread only.

#include "KavemApi.h"
#include "Marking/solution/Marking.h"
#include "Marking/solution/MarkingHost.h"
#include "document/Bag.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/NamedPanel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BASIS;
class BUTTON;
class CHECK_BOX;
class Control;
class GRID_VIEW;
class GROUP_BUTTON;
class INCLUSION_3D;
class MarkingOutPanel;
class OBJECT_COMBO;
class PRICE_TABLE_NODE;
class UNDO_HISTORY;
class RADIO_GROUP;
class RECORD_INPUT;
class MARKING_MODEL;
class MARKING_RESULT_VIEW;
class OPTIMIZATION_ENVIRONMENT;
class OPTIMIZATION_ENVIRONMENT_CACHE;
class PROCESS_VALUES;
struct MARKING_PANEL_RUN;
struct MARKING_PROCESS_PAGE;
class SCROLL_VIEW;
class SOLUTION_TABLE;
class TASK;
struct MARKING_LINK_CONTEXT;

// The owner of a panel's solutions (the engine API's model): told of every
// marking that enters or leaves the solution list, and detached when the
// panel goes.
class KAVEM_API MARKING_PANEL_LISTENER {
public:
    virtual void solutionAdded(MARKING* marking) = 0;
    virtual void solutionRemoved(MARKING* marking) = 0;
    virtual void detach() = 0;

protected:
    ~MARKING_PANEL_LISTENER() = default;
};

// The solution list's model: one LIST_NODE per MARKING, in list order.
class KAVEM_API MARKING_SOLUTION_LIST : public LIST_MODEL {
public:
    MARKING_PANEL_LISTENER* listener = nullptr;
};

// The palette index the solution rows show for a marking's flag word
// (null: 184): released, explicit colour, colour index, else 187.
KAVEM_API int SolutionColour(const MARKING* marking);
// The marking colour table: palette indices of colour codes 0-7.
KAVEM_API extern const uint8_t kMarkingColourTable[8];
// "%i) " (no part for a negative number), the diamonds' initials, ".%i"
// layers, ": %.2f (price text)", then each diamond's cut, mass and
// clarity. A new[] text for the caller.
KAVEM_API char* BuildSolutionName(const MARKING* marking, const char* priceText);

// The program rows in record order, their sources' groups and captions.
enum : int { MARKING_PROGRAM_ROWS = 8 };

class KAVEM_API MarkingOutPanel : public NAMED_PANEL, public MARKING_HOST {
public:
    // The object fields of the process page, in record order.
    static constexpr int kObjectFieldCount = 9;
    static const char* const kObjectFieldNames[kObjectFieldCount];

    MarkingOutPanel();
    // Tells the listener (detach), then deletes every solution.
    ~MarkingOutPanel() override;

    int getType() const override;
    const char* getTypeName() const override;
    int getSize(STREAM& stream) override;
    // "OP01" then "MP05" (older versions read with fewer fields). Bad
    // input throws the stream error and leaves solutions, fields and
    // environment as they were. The solutions read join the list when the
    // panel awakes.
    void read(STREAM& stream) override;
    // Takes the solutions read; a marking that another panel holds is
    // taken as a copy.
    void awake() override;
    void write(STREAM& stream) override;

    // Inserts the marking in solution order (null or not a MARKING:
    // ignored, as is one that is already listed; null answer), selected
    // when asked, and links it to the panel (a project save follows the
    // link), then tells the listener. The panel owns it from then on.
    LIST_NODE* addSolutionRow(OBJECT* marking, bool selected = false) override;
    // addSolutionRow for each in turn, the table filled and the links
    // reordered once after the last: how many were added.
    int addSolutionRows(const std::vector<OBJECT*>& markings, bool selected = false);
    // A clone of the marking (null: the marking model's marking rebuilt
    // from its figures) with the flags becomes the only selected solution;
    // with bit 2 of "__Binary2" the solution counter (process value 156)
    // counts up and numbers it (+ the offset), the source too. Names and
    // colours are rebuilt, the selection applied later and the project
    // marked modified: 1. Without a marking to add nothing changes: 0.
    int addSolution(MARKING* marking, uint32_t flags, int numberOffset) override;
    // A copy of a dropped marking joins unselected: true; anything else
    // false.
    bool addSolutionCopy(OBJECT* object);
    // "New": the model's marking as a "Tool" solution (or the marking's
    // clone), flags as they are, offset 0.
    void addToolSolution(MARKING* marking);
    // "Apply": copies the marking (null: the model's, as "Tool") into every
    // selected solution, keeping their numbers; re-sorts and renames.
    void replaceSelectedSolutions(const MARKING* marking);
    // The solutions (all or the selected) in list order.
    void collectSolutions(std::vector<MARKING*>& out, bool selectedOnly) const override;
    // all: every row selected; invert: each inverted; both: none.
    void selectAllSolutions(bool all, bool invert);
    void refreshSolutionList(bool fireSelection) override;
    void sortSolutions();
    void colourSolutionRows() override;
    // Every solution's name, each price against the next lower solution.
    void renameSolutions() override;
    // The dearest marking or stored diamond (the earlier on a tie; without
    // one the first layer) goes to the marking model and the target list.
    void showSelectedSolutions(const std::vector<OBJECT*>& objects);
    // "Release": only the first selected solution in solution order keeps
    // bit 0.
    void releaseSelected();
    // Colour bit (1-3) toggled in every selected solution, bit 4 cleared.
    void toggleSolutionColour(int bit);
    // Explicit palette colour of every selected solution.
    void setSolutionPaletteColour(int paletteIndex);
    // The deferred application of the selection (skipped when the panel
    // is gone by then).
    void postSelectionApply();
    LIST_CONTROL* solutionList() const { return solutionList_; }

    // Page k (1 Marking, 2 Prog, 3 Process, 4 Env, 5 Crystal; others
    // Marking) shown, the others hidden.
    void showPage(int k, bool redraw);
    int shownPage() const { return shownPage_; }
    // The controls follow a new size; the solution grid takes (8, 48,
    // w - 16, h - 200).
    void onLayout() override;
    GRID_VIEW* solutionGrid() const { return grid_; }
    // The solution table over the grid, and the result view of the
    // Marking page in its scroll view (both the panel's).
    SOLUTION_TABLE* solutionTable() const { return table_.get(); }
    MARKING_RESULT_VIEW* resultView() const { return resultView_.get(); }
    SCROLL_VIEW* resultScroll() const { return resultScroll_; }
    // The table's comparison values recomputed and redrawn.
    void updateSolutionTable();
    // The result view shows the marking model's diamonds in slot order.
    void refreshResultView();
    OBJECT_COMBO* layerSelector() const override { return layerSelector_; }
    OBJECT_COMBO* programSelector(int row) const;
    GROUP_BUTTON* programToggle(int row) const;
    bool rowChecked(int row) const;
    RADIO_GROUP* rowGroup(int source) const { return groups_[source].get(); }
    CHECK_BOX* handlePriceBox() const { return handlePrice_; }

    // The recognition records (texts copied).
    void setRecognitionImport(const char* sourceModel, const char* importFile, const char* importModel,
                              double coincidence, double convexCoincidence, double weightDifference);
    bool getRecognitionImport(std::string* sourceModel, std::string* importFile, std::string* importModel,
                              double* coincidence, double* convexCoincidence, double* weightDifference) const;
    // present false only clears the record; the callback word is kept as
    // 0 (a code address has no place in a file).
    void setRecognitionResult(bool present, double value, int32_t a, int32_t b, int32_t c);
    bool getRecognitionResult(double* value, int32_t* a, int32_t* b, int32_t* c) const;
    // The extension data of a medium diamond (1: the second, else the
    // first): kind and bytes per entry.
    struct EXTENSION_ENTRY {
        uint32_t kind;
        std::vector<unsigned char> bytes;
    };
    std::vector<EXTENSION_ENTRY>& mediumDiamondData(int i) { return medium_[i == 1 ? 1 : 0]; }
    // The target list: figures that receive a chosen solution, each with
    // its state word (bit 0: received one).
    struct TARGET {
        std::unique_ptr<OBJECT_REF> ref;
        uint32_t state;
    };
    void addTarget(OBJECT* object, uint32_t state);
    std::vector<std::pair<OBJECT*, uint32_t>> targets();
    // Takes the marking off the list and the panel's links (not deleted:
    // the caller's from then on) and tells the listener. 0 when it was not
    // listed.
    int removeSolution(MARKING* marking) override;
    // True when the marking is on the solution list.
    bool holds(const OBJECT* marking) const override;
    // Appends the solutions in list order to out.
    void getSolutions(std::vector<MARKING*>& out, int flags = 0) const;
    int solutionCount() const { return solutions.count(); }

    // The object of a value field ("simpleObject", "modelObject",
    // "model3Object" and the process page's object fields); null when
    // empty or for an unknown name.
    OBJECT* getFieldObject(const char* name) override;
    // 0 when set, 1 for an unknown name.
    int setFieldObject(const char* name, OBJECT* object);

    // ---- Env page: the environment bag and its list ----
    // The bag of "environObject"; else, when the environment list has
    // rows, a new bag (linked to the project's figures) named after the
    // first row's object, holding every row's object (flags 4 for a
    // selected row), which the field then holds. Null without rows.
    BAG* getEnvironObject() override;
    // Empty field or a bag: "Environment" names it and the list is
    // rebuilt. Another object: it leaves the field's history and a new bag
    // named after it (holding it with flags 4 when selectAdded) takes its
    // place.
    void newEnvironment(bool selectAdded);
    // Adds the object with flags | 4 (a 3D inclusion takes the colour of
    // its state); without a bag the object's own bag is made first. With
    // rebuild, newEnvironment first and the list rebuilt afterwards.
    void addToEnvironment(OBJECT* object, uint32_t flags, bool rebuild) override;
    // Rows from the bag's members; members whose object is gone leave.
    void refreshEnvironmentList() override;
    // The members of selected rows take state (mask 3; a layer never gray).
    void setEnvironmentState(uint32_t mask, uint32_t state);
    // The members of selected rows leave the bag.
    void removeSelectedEnvironment();
    // The list's selection into bit 2 of the members' flags.
    void environmentSelectionChanged();
    // A dragged list dropped on the environment list: how many of its
    // selected objects it takes; with perform they join the bag.
    int dropOnEnvironment(LIST_MODEL* dragged, bool perform);
    LIST_CONTROL* environmentList() const override { return envList_.get(); }
    LIST_MODEL* environmentRows() { return &envRows_; }
    // The target list's rows from the targets (those still alive).
    void refreshTargetList();
    // The targets of selected rows leave; the result view follows.
    void removeSelectedTargets();
    // A dragged list dropped on the target list: how many of its selected
    // diamond figures and layers it takes; with perform they become
    // targets (state 0).
    int dropOnTargets(LIST_MODEL* dragged, bool perform);
    LIST_CONTROL* targetList() const { return targetList_.get(); }
    LIST_MODEL* targetRows() { return &targetRows_; }
    // "Other...": the "Additional data" values panel over the process
    // values.
    void openAdditionalData();

    // ---- Crystal page: the crystal's price and the appraisers ----
    // The crystal price of the step object of kind 3 into the index, mass
    // and price fields; then the hand price recomputed ("useHandlePrice")
    // or the selectors set from the index; the result view refreshed.
    void loadProgramSelectors();
    bool isHandlePriceUsed() const;
    // The selectors from the leaf nearest to the index slider's code; no
    // leaf near: the price cleared.
    void selectPriceEntryByIndex(bool redraw);
    // The cascade: a level's node chosen refills the selectors below and
    // the leaf is priced and stored.
    void onFormChanged(bool redraw);
    void onSecondLevelChanged(bool redraw);
    void onColourChanged(bool redraw);
    void onMassClassChanged(bool redraw);
    // The mass class from the typed mass (hand price: recomputed).
    void onMassTyped(bool redraw);
    // Hand pricing: the other field follows, "useHandlePrice" checked.
    void onPricePerCaratTyped();
    void onPriceTyped();
    // Price per carat and price 0, shown as "***".
    void clearCrystalPrice(bool redraw);
    void setHandPrice(bool on);
    // The price-list button shows the shared price list's name.
    void showPriceListName();
    // "parAppraiser" and "defaultAppraiser" at the current appraisers.
    void refreshAppraiserSelectors();
    // The appraiser fields stepped: the one there becomes current.
    void onParAppraiserStepped();
    void onDefaultAppraiserStepped();
    // The first mass class whose threshold the mass reaches; -1 below
    // all of them.
    static int massClassOf(double mass);

    // ---- Placing diamonds by hand ----
    // Mode 1: a copy of d at index k. When slot k holds a stored diamond,
    // that one keeps its placement and colour and takes d's cut; otherwise
    // the copy joins the current marking as "Diam n + 1" with the colour
    // of index n. Then the deferred calls run.
    void placeDiamond(int k, DIAMOND_STORAGE* d, int mode);
    // An object dropped on diamond row k: a palette colour (1) recolours
    // the slot's diamond; a dragged list counts its stored diamonds and
    // diamond figures and with perform places the first; anything else 0.
    int dropOnDiamondRow(int k, OBJECT* dropped, bool perform);
    // A stored diamond chosen in a diamond selector (side 1 or 2) becomes
    // a figure: the previous choice when it was a diamond figure, else a
    // new default figure (colour 201 or 210); Shift or Alt keeps the
    // reused figure's placement. 0 when the choice is no stored diamond.
    int takeDiamondFromStorage(OBJECT_COMBO* selector, int side);
    // The object chosen in the process observer's list: a marking goes to
    // the marking model, a stored diamond as the only diamond of a new
    // marking; anything else is ignored.
    void showObserverChoice(OBJECT* chosen);
    // 1319: a new external-basis handler (PLACEMENT_MOVER, released by the
    // caller) that moves every solution by a basis.
    int query(int id, void** out) override;
    // Every stored diamond and layer of every solution moved by b; a scale
    // other than 1 is refused with an error line.
    void applyExternalBasis(const BASIS& b);

    // ---- Deleting and recovering solutions ----
    // "Delete": the selected solutions deleted as an undoable action.
    void deleteSelectedSolutions();

    // ---- Prog page: linked programs and the temporary context ----
    // Runs the process to its end, "processStatus" showing text and
    // "StopTmpContext" armed meanwhile; 0 when a context is running.
    // Any thread: the controls change on the main thread.
    int runStopContext(TASK* process, const char* text);
    // A click on "StopTmpContext": the running context is asked to stop.
    void stopContext();
    bool contextRunning() const;
    // Query 115 of the zoom system; 0.18 without an answer.
    double boundDistance();
    // The optimisation-environment cache (Marking/process/RunContext.h): made
    // empty on first use (dropped first when asked), the environment bag
    // made sure of; freed with the panel.
    OPTIMIZATION_ENVIRONMENT_CACHE* getOptimizationEnvironmentCache(bool dropFirst);
    void dropOptimizationEnvironmentCache();
    // The cache (dropped first with rebuild) follows the model fields.
    void updateOptimizationEnvironmentCache(bool rebuild) override;
    // A new snapshot of the cache; null without one.
    OPTIMIZATION_ENVIRONMENT* buildOptimizationEnvironment() override;

    // The marking the panel shows: a copy of the one shown last, else the
    // first solution; null when it has neither. Not stored.
    MARKING* currentMarking() const override;
    // Shows a copy of the marking (null: none) under the label.
    void showMarking(const MARKING* marking, const char* label);
    const std::string& shownLabel() const { return shownLabel_; }
    // The marking model's current marking: a new copy (the caller's), and
    // a copy of the given one laid out in its place.
    MARKING* getCurrentMarkingCopy();
    void setCurrentMarking(const MARKING& marking);
    // The marking model of the panel's diamond selection page (made on
    // first use, deleted with the panel).
    MARKING_MODEL* markingModel();
    // The process values of the panel's process (made with the defaults
    // on first use, released with the panel).
    PROCESS_VALUES* processValues() override;

    // The owner's listener, or null. model and solutions.listener hold
    // the same pointer.
    void setListener(MARKING_PANEL_LISTENER* listener);
    MARKING_PANEL_LISTENER* model = nullptr;
    MARKING_SOLUTION_LIST solutions;

    // Bit 0 always set; bits 1-8 the rows checked, bit 9 "useHandlePrice"
    // (the controls' state, gathered on write and set on read).
    uint32_t programFlags = 1;
    // The rows' and "useHandlePrice"'s check marks from the flag bits.
    void setProgramFlags(uint32_t flags) { applyProgramFlags(flags); }
    // The process page's state (Marking/panel/ProcessPage.h), made on
    // first use and freed with the panel.
    std::unique_ptr<MARKING_PROCESS_PAGE> processPage;
    // The text of an object field: its object's name, else its own text.
    std::string fieldText(const char* name) override;
    void setFieldText(const char* name, const char* text);
    // The combo that shows an object field from then on: it holds the
    // field's object and history (the record keeps them); null for an
    // unknown name.
    void bindFieldCombo(const char* name, OBJECT_COMBO* combo);
    OBJECT_COMBO* fieldCombo(const char* name);
    int32_t page = 1;
    int32_t panelWidth = 256;
    int32_t panelHeight = 316;

    // ---- The run's host (Marking/solution/MarkingHost.h) ----
    NAMED_PANEL* hostPanel() override { return this; }
    // ChooseFieldObject (Marking/panel/ProcessPage.h).
    void chooseFieldObject(const char* name, OBJECT* object) override;
    // The marking model's collectFixedDiamonds and getStoredDiamond.
    void collectFixedDiamonds(MARKING* out, int* flags, int flagCount, OBJECT* bag, double size,
                              OBJECT* owner) override;
    DIAMOND_STORAGE* storedDiamond(int slot) override;
    // The process page's run (Marking/process/ProcessRun.h), freed with
    // the panel (FreePanelRun).
    MARKING_PANEL_RUN* runFields(bool make) override;
    // SetProcessStatus, AddContourRow (marked) and ClearContourRows
    // (Marking/panel/ProcessPage.h).
    void setProcessStatus(const char* text) override;
    void addContourRow(OBJECT* contour) override;
    void clearContourRows() override;
    void markedContourRows(std::vector<OBJECT*>& out) override;
    // The process page's background photo, previous and base contours
    // (the page made on first use).
    PHOTO_IMAGE* backgroundImage() override;
    OBJECT_REF& previewedContour() override;
    void setBaseContour(OBJECT* contour) override;
    // ShowDrawLineRun (Marking/panel/DrawLinePage.h).
    void showDrawLineRun(bool running) override;

private:
    void buildControls();
    void relinkSolutions();
    void applyProgramFlags(uint32_t flags);
    uint32_t gatherProgramFlags() const;
    void layoutTabs();
    // The table, the result view and its scroll view; their deletion.
    void buildSolutionTable(DesktopWindow* window);
    void deleteSolutionTable();
    // The marking model tells the result view of its marking changes.
    void hookMarkingModel();
    // The steps of read: the record's parts into r, then the panel takes
    // r once the whole record was read.
    struct PANEL_RECORD;
    void readRecordHead(RECORD_INPUT& in, PANEL_RECORD& r);
    void readRecordFields(RECORD_INPUT& in, PANEL_RECORD& r);
    void readRecordTargets(RECORD_INPUT& in, PANEL_RECORD& r);
    void readRecordSections(RECORD_INPUT& in, PANEL_RECORD& r);
    void takeRecord(PANEL_RECORD& r);

    LIST_CONTROL* solutionList_ = nullptr;
    GRID_VIEW* grid_ = nullptr;
    std::unique_ptr<SOLUTION_TABLE> table_;
    std::unique_ptr<MARKING_RESULT_VIEW> resultView_;
    SCROLL_VIEW* resultScroll_ = nullptr;
    OBJECT_COMBO* layerSelector_ = nullptr;
    OBJECT_COMBO* rows_[MARKING_PROGRAM_ROWS] = {};
    GROUP_BUTTON* toggles_[MARKING_PROGRAM_ROWS] = {};
    std::unique_ptr<RADIO_GROUP> groups_[3];
    CHECK_BOX* handlePrice_ = nullptr;
    int shownPage_ = 1;
    // Flags read, set on the row buttons when the panel awakes.
    uint32_t pendingFlags_ = 0;
    std::vector<TARGET> targets_;
    std::vector<EXTENSION_ENTRY> medium_[2];
    struct RECOGNITION_IMPORT {
        bool present = false;
        std::string sourceModel, importFile, importModel;
        double coincidence = 0, convexCoincidence = 0, weightDifference = 0;
    } import_;
    struct RECOGNITION_RESULT {
        bool present = false;
        double value = 0;
        int32_t a = 0, b = 0, c = 0;
    } result_;
    std::unique_ptr<OBJECT_REF> self_;  // what a deferred call holds

    struct FIELD {
        const char* name;
        OBJECT_REF ref{};
        std::string text;
        OBJECT_COMBO* combo = nullptr;  // the page's (a value field)
    };
    FIELD* field(const char* name);

    FIELD fields_[kObjectFieldCount + 1];
    std::vector<OBJECT*> pendingSolutions_;  // read, not yet taken
    // The Env page's lists, while the page is shown.
    std::unique_ptr<LIST_CONTROL> envList_;
    LIST_MODEL envRows_;
    std::unique_ptr<LIST_CONTROL> targetList_;
    LIST_MODEL targetRows_;
    OBJECT_COMBO* envField_ = nullptr;  // shows "environObject"
    void buildEnvironmentPage(DesktopWindow* window);
    void showEnvironmentList(bool on);
    void buildProgramPage(DesktopWindow* window);
    void buildCrystalPage(DesktopWindow* window);
    // The result view's drops and the diamond selectors' choices.
    void hookDiamondPlacement();
    void releaseCrystalPage();
    // The price table the page was built with; the current nodes of levels
    // 1 to 3.
    PRICE_TABLE_NODE* crystalTable_ = nullptr;
    PRICE_TABLE_NODE* crystalNodes_[3] = {};
    bool crystalHeld_ = false;

public:
    // What a choice in one of the published object fields tells its
    // callback: the panel and the field's entry (MarkingPanelServices.cpp).
    struct FIELD_CHOICE {
        MarkingOutPanel* panel = nullptr;
        int field = 0;
    };
    FIELD_CHOICE fieldChoices_[4];

private:
public:
    // The running temporary context (Marking/panel/LinkedPrograms.cpp).
    MARKING_LINK_CONTEXT* linkContext = nullptr;
private:
    std::unique_ptr<MARKING> shown_;
    std::string shownLabel_;
    std::unique_ptr<MARKING_MODEL> markingModel_;
    // A counted object: the panel holds one reference.
    PROCESS_VALUES* processValues_ = nullptr;
    std::unique_ptr<OPTIMIZATION_ENVIRONMENT_CACHE> envCache_;
    // FreePanelRun (Marking/process/ProcessRun.h) at the panel's end.
    struct RUN_FIELDS_FREE {
        void operator()(MARKING_PANEL_RUN* run) const;
    };
    std::unique_ptr<MARKING_PANEL_RUN, RUN_FIELDS_FREE> run_;
};

// The crystal price stored on a figure (the rough model): price index,
// crystal mass and price, saved with the figure. Anything but a figure
// (or null) is ignored.
KAVEM_API void SetCrystalPrice(OBJECT* figure, int32_t index, double mass, double price);
// False (outputs untouched) for anything but a figure.
KAVEM_API bool GetCrystalPrice(OBJECT* figure, int32_t* index, double* mass, double* price);

// An undoable exchange of solutions: the markings to delete (live ones)
// and the copies to recover, on the panel; owned by its history entry.
struct SOLUTION_EDIT;
// Deletes the delete list's live markings, adds copies of the recover
// list as selected solutions, and pushes the inverse (named after what
// it does) on the history with the handler. 0, nothing done, when the
// panel is gone or no history is given; else 1.
KAVEM_API int PerformSolutionEdit(SOLUTION_EDIT* action, UNDO_HISTORY* history, void (*handler)(void*));

// A panel titled "Marking-out", 256 x 316, not linked to the panel list.
KAVEM_API MarkingOutPanel* NewMarkingOutPanel();
// The panel at the stored place of type 1097 (x - 128, y - 8), its layer
// and program selectors set from the named objects, page 1 shown; not
// linked to the panel list (the caller links it).
KAVEM_API MarkingOutPanel* CreateMarkingPanel();
// "Marking...": the panel linked to the desktop's panel list (the one
// there already brought back).
KAVEM_API MarkingOutPanel* OpenMarkingPanel();
// The first marking panel linked to PanelList, or null.
KAVEM_API MarkingOutPanel* GetMarkingPanel();
// That panel's solution table and result view follow the models they show
// (a moved layer); nothing without the panel.
KAVEM_API void UpdateMarkingPanel();

// The console command SaveBestTSM path: saves the model of the first diamond
// of the marking panel's dearest solution (the heavier one of two priced
// alike) to the path. Answers 0 (nothing saved without the panel, a path
// or a solution's model).
KAVEM_API int SaveBestTSMCommand(int argc, char** argv);
// MarkingOutPanel::addSolution on the marking panel: its answer. The
// marking stays the caller's. Without a panel or a marking nothing is
// added: 0. Main thread.
KAVEM_API int AddSolutionToMarkingPanel(MARKING* marking, uint32_t flags, int numberOffset);
// A new marking holding a copy of the stored diamond, named after its
// contents, filed as by AddSolutionToMarkingPanel. Without a panel (or a
// diamond) nothing is added: 0.
KAVEM_API int AddFigureAsSolution(DIAMOND_STORAGE* diamond, uint32_t flags, int numberOffset);
// Process value 156 (the solution counter) of the marking panel becomes n.
KAVEM_API void SetSolutionCounter(int n);
// Registers type 1097 ("Marking Panel", parent type 2).
KAVEM_API void RegisterMarkingPanelType();
// Points the areas beneath at the marking panel: its shown marking, new
// one-diamond markings and the cuts of its first and second diamond for
// the grade class spins. Start-up calls it once.
KAVEM_API void InstallMarkingPanelHooks();
