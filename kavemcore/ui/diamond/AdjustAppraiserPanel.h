#pragma once
// "Adjust Parameter Appraiser": a diamond figure of one cutting, normalised
// to 1 carat, whose parameters are analysed on a worker thread and listed
// by how they move one another; the user picks the parameters to vary and
// the objectives, and Start runs the diamond-form calculation.
//
// The panel belongs to the main thread. Its jobs reach it only through a
// shared link: the flags under the link's mutex, everything else through
// calls run on the main thread, which find no panel once it was closed.
// No thread ever waits for the main thread while holding that mutex.

#include "KavemApi.h"
#include "appraise/AppraiserAnalyser.h"
#include "ui/toolkit/NamedPanel.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BITMAP_CONTROL;
class CHECK_BOX;
class DIAMOND_ENTRY;
class DIAMOND_STORAGE;
class EDIT;
class FRAMED_SCROLL_VIEW;
class LIST_SLIDER;
class MENU;
class OBJECT;
class OBJECT_COMBO;
class PROGRESS_BAR;
class TEXT_LABEL;
struct AdjustLink;

enum : int {
    ADJUST_ROW_INDEPENDENT = 2,
    ADJUST_ROW_WITH_READ_ONLY = 3,
    ADJUST_ROW_READ_ONLY = 4,
    ADJUST_ROW_DEPENDENT = 5,
    ADJUST_ROW_HEIGHT = 20,
    ADJUST_GROUP_GAP = 8,
    ADJUST_STATUS_CALCULATION = 0,
    ADJUST_STATUS_VALUE = 1,
    ADJUST_STATUS_IDLE = 2,
    ADJUST_STATUS_ANALYSIS = 4,
};

class ADJUST_APPRAISER_PANEL;

// A parameter row (y inside the parameter view) or a criteria row.
struct KAVEM_API ADJUST_ROW {
    ~ADJUST_ROW();
    std::vector<std::string> texts;
    std::vector<const char*> textPointers;  // the slider's items
    std::vector<int32_t> ids;
    int selected = 0;
    int kind = 0;          // a parameter row's group; 0 for a criterion
    int defaultCheck = 1;
    uint32_t setFlags = 0;  // criteria
    bool largerIsBetter = false;
    ADJUST_APPRAISER_PANEL* panel = nullptr;
    int y = 0;
    CHECK_BOX* check = nullptr;
    EDIT* single = nullptr;        // one choice (or a dependent row)
    LIST_SLIDER* slider = nullptr;  // several
    BITMAP_CONTROL* kindLabel = nullptr;
    BITMAP_CONTROL* button = nullptr;

    int32_t selectedId() const { return selected >= 0 && selected < static_cast<int>(ids.size()) ? ids[selected] : 0; }
};

class KAVEM_API ADJUST_APPRAISER_PANEL : public NAMED_PANEL {
public:
    // 512 x 404 at (x, y), "Adjust Parameter Appraiser"; the progress
    // controls hidden and Start disabled.
    ADJUST_APPRAISER_PANEL(int x, int y);
    // Stops the running job and leaves it without panel.
    ~ADJUST_APPRAISER_PANEL() override;

    // Shows the stored diamond (copied into the field's figure, which is
    // normalised to 1 carat; null: "empty") and analyses it on the thread
    // "Make diamond parameters"; with autoStart the calculation follows.
    void showDiamond(DIAMOND_STORAGE* diamond, bool autoStart);
    // Replaces the rows (the relations kept, none: no rows).
    void rebuildRows(RelationList* relations);
    // On the main thread: 0 calculation, 4 analysis (the progress controls
    // shown in their colours), 1 the bar's fraction, 2 the controls hidden.
    void applyStatus(int kind, double value);
    // The flag becomes the current job's (the previous one stopped first
    // when asked); a new flag shows the progress controls at 0.
    void beginJob(std::atomic<uint8_t>* flag, bool stopPrevious);
    // The index of the first id the optimisation appraiser bounds for the
    // figure's diamond; -1 when none.
    int constrainedChoice(const std::vector<int32_t>& ids);
    // The Stop button: the current job's flag set.
    void stop();
    // Start: the calculation of the checked rows on the thread "Calculate
    // diamond forms".
    void startCalculation();
    // A row's check box or choice changed.
    void rowChanged(ADJUST_ROW* row);
    // The row's appraiser button (also run once after creation).
    void appraiserAction(ADJUST_ROW* row);
    void refreshRowTexts(ADJUST_ROW* row);
    // The cutting menu of ">": one item per registered cutting.
    static void fillCuttingMenu(MENU* menu, void* panel);

    DIAMOND_ENTRY* figure() const;
    // The panel owns the figure from then on.
    void adoptFigure(DIAMOND_ENTRY* figure);
    bool jobRunning() const;
    bool calculationPending() const;

    OBJECT_COMBO* diamondField;
    BITMAP_CONTROL* cuttingButton;
    TEXT_LABEL* processing;
    PROGRESS_BAR* bar;
    BITMAP_CONTROL* stopButton;
    BITMAP_CONTROL* startButton;
    FRAMED_SCROLL_VIEW* parameterView;
    FRAMED_SCROLL_VIEW* criteriaView;
    RelationList relations;
    std::vector<std::unique_ptr<ADJUST_ROW>> parameterRows;
    std::vector<std::unique_ptr<ADJUST_ROW>> criteriaRows;
    std::shared_ptr<AdjustLink> link;

private:
    void clearRows();
    void addParameterRow(std::unique_ptr<ADJUST_ROW> row);
    void addCriteriaRows();
    void setProgressShown(bool shown);
    std::unique_ptr<DIAMOND_ENTRY> ownFigure_;
};

// Opens the panel at the stored position of panel id -1 moved by (-256,
// -8); a diamond figure is chosen in its field as by the user.
KAVEM_API ADJUST_APPRAISER_PANEL* OpenAdjustAppraiserPanel(OBJECT* object);
// A panel for every registered cutting but the user diamond's, each on a
// default brilliant figure holding the cutting, normalised to 1 carat.
// Answers the number opened.
KAVEM_API int AdjustAppraiserForAllCuttings();
// Gives the figure the scale that makes it 1 carat, in place.
KAVEM_API void NormaliseFigureToOneCarat(DIAMOND_ENTRY* figure);
// Jobs of the panels still running (analyses and calculations).
KAVEM_API int RunningAdjustJobs();
// Serves the main-thread calls of the running jobs until they have ended
// (the main thread's part; never from a job).
KAVEM_API void WaitForAdjustJobs();
