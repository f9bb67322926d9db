#pragma once
// The base of the wizard pages whose procedure searches the contours of
// their source (the pixel-ratio and holder-plane pages).

#include "KavemApi.h"
#include "mainlib/Object.h"
#include "ui/station/ContourSource.h"
#include "ui/station/TuneRecords.h"
#include "ui/station/WizardPage.h"

#include <atomic>
#include <functional>
#include <vector>

class CONTOUR;

// Runs the search; after an exception in it (reported) the failure text
// is printed as an error line and shown on the page's line 3, and the
// answer is false.
KAVEM_API bool RunReportedSearch(WIZARD_PAGE& page, const char* failure, const std::function<void()>& search);

// The contour source with the page's progress lines, the green frame and
// holder line records the steps before it set, the found flag and the
// figure the page shows in the scene panels. "Stop" while running, else
// idleText. Leaving it forward (neither a stop request nor staying) hands
// the step it goes to through accept.
class KAVEM_API CONTOUR_SEARCH_PAGE : public WIZARD_PAGE {
public:
    CONTOUR_SEARCH_PAGE(int imageCount, TUNE_TASK_ITEM* taskEntry);
    // stopRun, then the figure goes.
    ~CONTOUR_SEARCH_PAGE() override;

    // Taken off the panel (left): the figure goes.
    void attach(EDIT_PANEL* frame) override;
    const char* nextText() override;
    WIZARD_STEP* runStep() override;

    TUNE_CONTOUR_SOURCE source;
    GREEN_FRAME_RECORD green;
    HOLDER_LINE_RECORD holderLine;
    std::atomic<int> found{0};
    PROGRESS_SINK progress;
    OBJECT_REF figure;

protected:
    virtual const char* idleText() { return "Next"; }
    // The page's result taken on leaving forward; answers the step to go to.
    virtual WIZARD_STEP* accept(WIZARD_STEP* next) { return next; }
    // The start of run: no result yet, the source's contours.
    void acquire(std::vector<CONTOUR*>& contours);
    // The end of run: the cancel text after a stop request.
    void noteCancel();
};
