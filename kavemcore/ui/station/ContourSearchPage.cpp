/*
 * Shared behaviour of the wizard pages that search contours: acquire drops the previous result and
 * fills the list from the source, handing it the page's running flag, whose fall to 0 ends a scan
 * early. RunReportedSearch turns an exception from the search into a message and a false answer,
 * so none leaves it.
 */
#include "ui/station/ContourSearchPage.h"

#include "mainlib/EngineError.h"
#include "mainlib/TerminalOutput.h"
#include "ui/station/HolderPlanePages.h"

bool RunReportedSearch(WIZARD_PAGE& page, const char* failure, const std::function<void()>& search)
{
    try {
        search();
        return true;
    } catch (const _ErrorState& error) {
        ReportException(error);
    } catch (...) {
    }
    error_printf("%s\n", failure);
    page.setMessageLine(3, failure);
    return false;
}

CONTOUR_SEARCH_PAGE::CONTOUR_SEARCH_PAGE(int imageCount, TUNE_TASK_ITEM* taskEntry)
    : WIZARD_PAGE(8, taskEntry), progress(this)
{
    source.imageCount.set(imageCount);
    source.progress = &progress;
}

CONTOUR_SEARCH_PAGE::~CONTOUR_SEARCH_PAGE()
{
    stopRun();
    RemoveTuneFigure(figure);
}

void CONTOUR_SEARCH_PAGE::attach(EDIT_PANEL* frame)
{
    WIZARD_PAGE::attach(frame);
    if (!frame)
        RemoveTuneFigure(figure);
}

const char* CONTOUR_SEARCH_PAGE::nextText()
{
    return isRunning() ? "Stop" : idleText();
}

WIZARD_STEP* CONTOUR_SEARCH_PAGE::runStep()
{
    // Read before the base call, which may act on the run: a press that meant Stop must not reach
    // accept.
    const bool wasRunning = isRunning();
    WIZARD_STEP* next = WIZARD_PAGE::runStep();
    if (wasRunning || next == this)
        return next;
    return accept(next);
}

void CONTOUR_SEARCH_PAGE::acquire(std::vector<CONTOUR*>& contours)
{
    found.store(0);
    setResultText(nullptr);
    source.acquire(contours, &running);
}

void CONTOUR_SEARCH_PAGE::noteCancel()
{
    if (!isRunning())
        setMessageLine(3, "Process canceled by operator.");
}
