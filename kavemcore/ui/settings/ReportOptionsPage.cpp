#include "ui/settings/ReportOptionsPage.h"

#include "mainlib/Events.h"
#include "mainlib/MainLoop.h"

namespace {

constexpr int kReportOptionsSettingsEvent = 7953;

// Raised off the main thread the event is not for the page's controls.
void ReportOptionsSettingsChanged(void* key, void*)
{
    if (IsMainThread())
        ++static_cast<REPORT_OPTIONS_PAGE*>(key)->refreshes;
}

}  // namespace

REPORT_OPTIONS_PAGE* BuildReportOptionsPage(NAMED_PANEL* panel, int x, int y)
{
    auto* page = new REPORT_OPTIONS_PAGE{panel, x, y, 0};
    AddEventListener(kReportOptionsSettingsEvent, page, &ReportOptionsSettingsChanged);
    return page;
}

void DestroyReportOptionsPage(NAMED_PANEL*, REPORT_OPTIONS_PAGE* page)
{
    if (!page)
        return;
    RemoveEventListener(kReportOptionsSettingsEvent, page);
    delete page;
}

void* BuildTaskOptionsPage(NAMED_PANEL*, int, int) { return nullptr; }

void DestroyTaskOptionsPage(NAMED_PANEL*, void*) {}
