#pragma once
// The recognition panels: the classic form (the recognition task, its
// result list, OK importing by the flags) and the colour-labelling form
// (the compare run, two result views, side labelling colours), the
// "Recognition project" dialog that opens the form the "Old Recognition"
// setting selects, and the parameter view "Recognition models data".
//
// Main thread only; the runs reach the panels through their
// RECOGNITION_PANEL_LINK.

#include "KavemApi.h"
#include "document/PropertySet.h"
#include "scan/RecognitionRuns.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/toolkit/NamedPanel.h"

#include <string>

class BITMAP_CONTROL;
class CHECK_BOX;
class FIGURE_ENTRY;
class FindDiamondMethod;
class LIST_CONTROL;
class LIST_MODEL;
class MENU;
class OBJECT_COMBO;
class OBJECT_VIEW;
class OBJECT_VIEW_ITEM;
class RADIO_GROUP;
class TEXT_LABEL;

// "Recognition models data": the parameters the recognition uses (ids 24,
// 25, 31, 22, 23, 21, 26, 7, 8, 3, 4, 5, 18, 20, 16, 19, 17, 30, 27, 28,
// 29); every other call goes to the parameter set.
class KAVEM_API MODELS_DATA_VIEW : public FORWARDING_CALLBACK_LIST {
public:
    explicit MODELS_DATA_VIEW(COUNTED_CALLBACK_LIST* parameters) : FORWARDING_CALLBACK_LIST(parameters) {}
    int listIds(int* ids, int* count) override;
};

// What both forms share: the model rows, the anchor, the vorn method, the
// busy flag and the menu items.
class KAVEM_API RECOGNITION_PANEL_BASE : public NAMED_PANEL, public RECOGNITION_PANEL_LINK {
public:
    // A panel of 256 x 256 at (x, y); the parameters from the engine's
    // record.
    RECOGNITION_PANEL_BASE(int x, int y, const char* title, int importWidth);
    // A compare run is ended first; the anchor goes with what is linked to
    // it (held until a task still using it ends).
    ~RECOGNITION_PANEL_BASE() override;

    char* getUnsavedMessage() override;

    FIGURE_ENTRY* sourceFigure() override;
    FIGURE_ENTRY* importFigure() override;
    const VornSettings* vornOptions() override;
    void figureMoved(FIGURE_ENTRY* figure) override;
    TASK* makeMessageBox(const char* title, const char* text, int count, const RECOGNITION_CHOICE* buttons,
                         std::atomic<int>* answer) override;
    void adopt(OBJECT* object) override;

    // The import figure, shown in the scenes and linked to the anchor; the
    // earlier project's path; "Model2" as the source.
    void attachImport(FIGURE_ENTRY* figure, const char* path);
    // Moves the import figure to the placement and queues its update.
    void placeImport(const BASIS& placement);
    // The movement the recognition gave the import: its placement after
    // the inverse of the one at opening; the identity without an import.
    BASIS importMotion();
    // The busy flag and the Run/Stop face of runButton.
    void setBusy(bool busy, WIDGET_CALLBACK run);
    // The standard items after the form's own.
    void fillCommonMenu(MENU* menu, bool withModelsView);

    OBJECT_COMBO* source;
    OBJECT_COMBO* import;
    BITMAP_CONTROL* runButton = nullptr;
    BITMAP_CONTROL* okButton = nullptr;
    OBJECT* anchor;
    BASIS initialPlacement;
    std::string projectPath;
    FindDiamondMethod* vornMethod;
    RECOGNITION_TASK* process = nullptr;
    // The figures handed to the match index, watched for deletion.
    OBJECT_REF indexed[2];
    // Gives the index the figures; a deleted one is forgotten first.
    void indexFigures(FIGURE_ENTRY* source, FIGURE_ENTRY* import);
};

// The classic form: the recognition task.
class KAVEM_API RECOGNITION_PANEL : public RECOGNITION_PANEL_BASE {
public:
    RECOGNITION_PANEL(int x, int y, const char* title);
    ~RECOGNITION_PANEL() override;

    void fillSystemMenu(MENU* menu) override;

    bool setRunState(bool) override { return false; }
    void addIntermediate(RECOGNITION_RESULT* result) override;
    void addResult(RECOGNITION_RESULT* result) override;
    bool setProcess(RECOGNITION_TASK* task) override;
    void setLabel(const char* text) override;
    void appendResult(RECOGNITION_RESULT* result) override;
    void refreshResults() override;

    // The import to the first selected result (from the main loop).
    void applySelectedResult();
    // OK: the earlier project's objects by the flags, then the panel
    // closes.
    void importObjects();

    LIST_MODEL* resultModel;
    LIST_CONTROL* resultList;
    TEXT_LABEL* statusLabel;
};

// The colour-labelling form: the compare run.
class KAVEM_API RECOGNITION_COMPARE_PANEL : public RECOGNITION_PANEL_BASE {
public:
    RECOGNITION_COMPARE_PANEL(int x, int y, const char* title);
    ~RECOGNITION_COMPARE_PANEL() override;

    void fillSystemMenu(MENU* menu) override;

    bool setRunState(bool running) override;
    void addIntermediate(RECOGNITION_RESULT* result) override;
    void addResult(RECOGNITION_RESULT* result) override;
    bool setProcess(RECOGNITION_TASK*) override { return false; }
    void setLabel(const char*) override {}
    void appendResult(RECOGNITION_RESULT* result) override;
    void refreshResults() override;

    // The import moved to the result, its three import groups yellow.
    void showResult(RECOGNITION_RESULT* result);
    // Back: the import at its placement at opening.
    void restoreImportPlacement();
    // The source and the import moved by what brings the import back.
    void applyConformToSource();
    // OK: the recognition import, then the panel closes.
    void accept();
    // "More >>" (true) and "<< Less" (false).
    void toggleColourControls(bool expand);
    // The check boxes from parameters 28 and 29.
    void updateColourCheckBoxes();
    bool expanded() const { return whiteColor != nullptr; }

    OBJECT_VIEW* resultView;
    OBJECT_VIEW* intermediateView;
    BITMAP_CONTROL* moreButton;
    RADIO_GROUP* colourGroup;
    BITMAP_CONTROL* whiteColor = nullptr;
    BITMAP_CONTROL* blackColor = nullptr;
    BITMAP_CONTROL* unlabelledColor = nullptr;
    CHECK_BOX* useWhite = nullptr;
    CHECK_BOX* useBlack = nullptr;
    Control* colourLabels[3] = {nullptr, nullptr, nullptr};

private:
    void addToView(OBJECT_VIEW* view, RECOGNITION_RESULT* result);
    void dropColourControls();
};

// The openers of the project entry (a PROJECT_ENTRY of a listed project
// file): false when it leads to no figure.
KAVEM_API bool OpenRecognitionPanel(OBJECT* entry);
KAVEM_API bool OpenRecognitionComparePanel(OBJECT* entry);
// The form "Old Recognition" selects: 0 the resemblance test, 1 the
// colour-labelling form, any other value the classic form.
KAVEM_API bool OpenRecognitionForm(OBJECT* entry);

// "Recognition project..." and "Recognition...": the project browser.
KAVEM_API FILE_BROWSER* OpenRecognitionProjectDialog();
KAVEM_API int RecognitionProjectDialog(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser);
// The icon of a type code in the dialog's object list.
KAVEM_API const char* RecognitionObjectIcon(int typeCode);

// The paint colour of the scenes (their value 31) as r 65536 + g 256 + b.
KAVEM_API int PaintScenesWith(int r, int g, int b);

// Installs "Recognition project...".
KAVEM_API void InstallRecognitionPanels();
