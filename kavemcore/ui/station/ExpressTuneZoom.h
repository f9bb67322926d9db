#pragma once
// The express zoom tuning wizard: a welcome page, the pages of the express
// zoom chapter, and a closing page on which the chapter's results are
// collected. The chapter is installed by the tuning wizard; until then the
// wizard cannot be opened ("Express Tune Zoom Settings..." stays disabled).
//
// Main thread only.

#include "KavemApi.h"

#include <string>

class TEXT_PAGE;
class WIZARD_HOST;
class WIZARD_STEP;

// The results of one wizard run, shown on its closing page.
class KAVEM_API TUNING_REPORT {
public:
    explicit TUNING_REPORT(TEXT_PAGE* page = nullptr) : page(page) {}
    virtual ~TUNING_REPORT() = default;
    // The text appended; the page (when any) shows the heading and the
    // whole report. Answers the page.
    virtual WIZARD_STEP* append(const char* text);

    TEXT_PAGE* page;
    std::string heading;
    std::string text;
};

// The frame's clean-up: deletes the report.
KAVEM_API void FreeTuningReport(void* report);

// Adds the chapter's pages to the host, its results going to the report.
typedef void (*EXPRESS_ZOOM_CHAPTER)(WIZARD_HOST* host, TUNING_REPORT* report);
// Installs the chapter (null: none) and with it the menu item's and the
// bar button's action.
KAVEM_API void SetExpressZoomChapter(EXPRESS_ZOOM_CHAPTER chapter);
KAVEM_API EXPRESS_ZOOM_CHAPTER GetExpressZoomChapter();

// Opens the wizard on its welcome page; null (nothing opened) without a
// chapter.
KAVEM_API WIZARD_HOST* OpenExpressTuneZoom();
