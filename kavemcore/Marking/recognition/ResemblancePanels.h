#pragma once
// The two panels that compare a model of an earlier project with one of
// the current project: the resemblance test panel (both alignment stages
// at the user's choice, the measures on request) and the Rough Models
// Resemblance panel (the project's model for identification "Model3"
// against that of a chosen project file, compared on a worker thread).
// OK on either records the result on the marking panel and imports the
// earlier project's work laid onto the current model.
//
// Main thread, but for the Rough Models Resemblance worker, which reaches
// its panel only through main-thread calls.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "document/PropertySet.h"
#include "scan/Resemblance.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/toolkit/NamedPanel.h"

#include <memory>
#include <string>

class BUTTON;
class CHECK_BOX;
class EDIT;
class FIGURE_ENTRY;
class MENU;
class NUMBER_DISPLAY;
class OBJECT_COMBO;
class PROGRESS_BAR;
class Thread;

// The parameter view that lists only the import options (ids 18, 20, 16,
// 19, 17); every other call goes to the parameter set.
class KAVEM_API IMPORT_TYPES_VIEW : public FORWARDING_CALLBACK_LIST {
public:
    // One reference, the maker's.
    explicit IMPORT_TYPES_VIEW(COUNTED_CALLBACK_LIST* parameters) : FORWARDING_CALLBACK_LIST(parameters) {}
    // As many of the ids, in order, as *count allows.
    int listIds(int* ids, int* count) override;
};

// "List of import types": a values panel at (500, 500) over a new view of
// parameters, whose own reference is given back.
KAVEM_API void OpenImportTypesPanel(COUNTED_CALLBACK_LIST* parameters);

class KAVEM_API RESEMBLANCE_TEST_PANEL : public NAMED_PANEL {
public:
    // 256 x 228 at (x, y) titled title; the parameters from the engine's
    // record; the displays empty.
    RESEMBLANCE_TEST_PANEL(int x, int y, const char* title);
    // Deletes the import figure (what the panel holds), posts a redraw and
    // gives the parameters back.
    ~RESEMBLANCE_TEST_PANEL() override;

    // "List of import types", "Show models mismatching", then the standard
    // items.
    void fillSystemMenu(MENU* menu) override;

    // The measures of the two figures into the displays.
    void updateDisplays();
    // "Run": the alignment with the ticked stages; a failure prints why
    // and falls back on the direct match. Answers the alignment's code.
    int run();
    // "OK" (from the main loop): the marking panel's record, the import,
    // then the panel closes.
    void accept();

    FIGURE_ENTRY* sourceFigure() const;
    FIGURE_ENTRY* importFigure() const;

    OBJECT_COMBO* source;
    OBJECT_COMBO* import;
    CHECK_BOX* preparatory;
    CHECK_BOX* mainStage;
    NUMBER_DISPLAY* model;
    NUMBER_DISPLAY* convex;
    NUMBER_DISPLAY* mass;
    BUTTON* runButton;
    BUTTON* okButton;
    PROPERTY_SET* parameters;  // one reference
    OBJECT anchor;             // linked to the import figure
    std::string projectPath;
    BASIS initialPlacement;
};

// Loads the entry's object (a PROJECT_ENTRY of a listed project file)
// into the current project and opens the test panel over it at the stored
// panel position moved by (-128, -8), titled "Recognition: <name>", with
// "Model2" as the source. False when the entry leads to no figure.
KAVEM_API bool OpenResemblanceTest(OBJECT* entry);

struct RESEMBLANCE_JOB;

// Comparisons whose worker has not returned yet, their panels closed or
// not (the end of a run waits for the main thread).
KAVEM_API int ResemblanceRunsGoing();

class KAVEM_API ROUGH_RESEMBLANCE_PANEL : public NAMED_PANEL {
public:
    // 256 x 228 at (x, y), titled "Rough Models Resemblance", idle.
    ROUGH_RESEMBLANCE_PANEL(int x, int y);
    // The panel's figures are deleted here; a comparison still running
    // works on its own copies and drops its results.
    ~ROUGH_RESEMBLANCE_PANEL() override;

    // Busy, the displays empty, the progress bar at 0, the buttons off;
    // the worker thread (named after the title) compares the two models.
    void start();
    // The worker's results into the controls (main thread); not busy.
    void showResult(const RESEMBLANCE_JOB& job);
    // "OK": the marking panel's record, the import, then the panel closes.
    void accept();
    // Whether the worker is comparing.
    bool busy() const;
    // Shows the fraction on the progress bar and redraws it.
    void setProgress(double fraction);

    FIGURE_ENTRY* sourceFigure() const;
    FIGURE_ENTRY* importFigure() const;

    OBJECT_COMBO* source;
    OBJECT_COMBO* import;
    NUMBER_DISPLAY* mass;
    NUMBER_DISPLAY* preliminaryDisplays[3];
    NUMBER_DISPLAY* model;
    NUMBER_DISPLAY* convex;
    PROGRESS_BAR* progress;
    EDIT* verdict;
    BUTTON* cancelButton;
    BUTTON* okButton;

    bool similar = false;
    bool preliminaryPresent = false;
    double preliminary[3] = {0, 0, 0};
    RESEMBLANCE measures;
    BASIS initialPlacement;
    std::unique_ptr<OBJECT> anchor;  // linked to the import figure
    std::string projectPath;

private:
    std::shared_ptr<RESEMBLANCE_JOB> job_;
    std::unique_ptr<Thread> worker_;
};

// "Rough Models Resemblance...": without "Model3" a warning, else the
// project file dialog (RoughModelsResemblanceDialog). Answers the browser,
// or null.
KAVEM_API FILE_BROWSER* OpenRoughModelsResemblance();
// The file dialog's callback.
KAVEM_API int RoughModelsResemblanceDialog(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser);
// The run step for the chosen project file: the panel comparing its model
// for identification with "Model3", or null after a warning.
KAVEM_API ROUGH_RESEMBLANCE_PANEL* OpenRoughResemblanceFor(const char* path);

// The preliminary estimation on the marking panel, kept in its
// recognition-result record: value the largest of the three, a, b, c each
// in millionths; present false clears it.
KAVEM_API void SetMarkingPreliminaryEstimation(bool present, const double values[3]);

// ---- shared by the recognition panels ----

class DesktopWindow;
class NAMED_PANEL;
class PANEL;
typedef void (*DEFERRED_ROUTINE)(void* data);

// The combo's object when it is a figure.
KAVEM_API FIGURE_ENTRY* ComboFigure(const OBJECT_COMBO* combo);
// The "Source" (184 wide) and "Import" rows of a recognition panel.
KAVEM_API void AddModelRows(NAMED_PANEL* panel, OBJECT_COMBO*& source, OBJECT_COMBO*& import, int importWidth);
// A button of height 20 with its face and tip, attached.
KAVEM_API BUTTON* PanelButton(DesktopWindow* w, int x, int y, int width, const char* face, WIDGET_CALLBACK press,
                              void* panel, const char* tip);
// The figure's placement; the identity for null.
KAVEM_API BASIS PlacementOf(const FIGURE_ENTRY* figure);
// What moved the import since its placement was initial; the identity
// (and a message) without an import.
KAVEM_API BASIS ImportMotion(const FIGURE_ENTRY* import, const BASIS& initial);
// Shows the object in every scene panel; the main loop is woken.
KAVEM_API void AddToScenes(OBJECT* figure);
// Posts routine with a reference to the panel (an OBJECT_REF).
KAVEM_API void PostForPanel(DEFERRED_ROUTINE routine, PANEL* panel);
// The entry's object loaded into the project and shown in the scenes:
// the title "Recognition: <name>", the earlier project's path and the
// stored panel position moved by (-128, -8). Null when no figure.
KAVEM_API FIGURE_ENTRY* LoadEntryFigure(OBJECT* entry, std::string* title, std::string* path, int* x, int* y);
// The import row on the figure, the source on "Model2" when there is one.
KAVEM_API void SelectModelRows(OBJECT_COMBO* source, OBJECT_COMBO* import, FIGURE_ENTRY* figure);

// Installs the two menu actions.
KAVEM_API void InstallResemblancePanels();
