/*
 * Keeps a column of check boxes in step with the bits of REPORT_OPTION_FLAGS. A click sets or
 * clears one bit through the box's callbacks, while the settings event runs the other way and
 * redraws the boxes whose bit differs. The page is its own listener key, so it must stay alive
 * from build to destroy.
 */
#include "ui/settings/ReportOptionsPage.h"

#include "document/OptimiserExchange.h"
#include "mainlib/Events.h"
#include "mainlib/MainLoop.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/NamedPanel.h"

namespace {

constexpr int kReportOptionsSettingsEvent = 7953;
static_assert(kReportOptionsSettingsEvent == EVENT_REPORT_OPTIONS);

// The row number indexes page->boxes and the bit indexes the flags, and they part at the end: row
// 8 holds bit 9, as bit 8 has no box. The callbacks receive the address of a row's bit, which
// stays valid because the table is static.
const struct {
    int bit;
    const char* caption;
    const char* name;
} kReportOptions[kReportOptionCount] = {
    {0, "Report 1", "reportOption1"},
    {1, "Report 2", "reportOption2"},
    {2, "Report 3", "reportOption3"},
    {3, "View", "reportView"},
    {4, "Print", "reportPrint"},
    {5, "Save", "reportSave"},
    {6, "Print report when save", "reportPrintOnSave"},
    {7, "Pear point is down", "reportPearPointDown"},
    {9, "GIA heights", "reportGiaHeights"},
};

int ReportOptionOn(void* bit)
{
    SetReportOption(*static_cast<const int*>(bit));
    return 0;
}

int ReportOptionOff(void* bit)
{
    ClearReportOption(*static_cast<const int*>(bit));
    return 0;
}

// Raised off the main thread the event is not for the page's controls.
void ReportOptionsSettingsChanged(void* key, void*)
{
    if (!IsMainThread())
        return;
    auto* page = static_cast<REPORT_OPTIONS_PAGE*>(key);
    // Counts refreshes caused by the event; the direct call while building is not included.
    ++page->refreshes;
    RefreshReportOptionsPage(page);
}

}  // namespace

REPORT_OPTIONS_PAGE* BuildReportOptionsPage(NAMED_PANEL* panel, int x, int y)
{
    auto* page = new REPORT_OPTIONS_PAGE{panel, x, y, 0, {}};
    // Without a panel no box is made, yet the page is still created and listens; its null boxes
    // are skipped on refresh.
    for (int i = 0; panel && i < kReportOptionCount; ++i) {
        auto* box = new CHECK_BOX(panel->getWindow(), x, y + 20 * i, &ReportOptionOn, &ReportOptionOff,
                                  const_cast<int*>(&kReportOptions[i].bit), kReportOptions[i].caption);
        box->tipText = "A run-report option of the scanning station";
        panel->addControl(box, kReportOptions[i].name);
        page->boxes[i] = box;
    }
    RefreshReportOptionsPage(page);
    AddEventListener(kReportOptionsSettingsEvent, page, &ReportOptionsSettingsChanged);
    return page;
}

void RefreshReportOptionsPage(REPORT_OPTIONS_PAGE* page)
{
    if (!page)
        return;
    for (int i = 0; i < kReportOptionCount; ++i)
        if (CHECK_BOX* box = page->boxes[i]) {
            const int on = (REPORT_OPTION_FLAGS >> kReportOptions[i].bit) & 1;
            // Only bit 0 of the state is the check mark, so the others are kept: state 2 turned on
            // becomes 3. Flags of 0x208 check "View" (bit 3) and "GIA heights" (bit 9).
            if ((box->getState() & 1) != on) {
                box->setState((box->getState() & ~1) | on);
                box->redraw();
            }
        }
}

void DestroyReportOptionsPage(NAMED_PANEL*, REPORT_OPTIONS_PAGE* page)
{
    if (!page)
        return;
    // Must come before the delete, or a later event would reach a freed page.
    RemoveEventListener(kReportOptionsSettingsEvent, page);
    delete page;
}

void* BuildTaskOptionsPage(NAMED_PANEL*, int, int) { return nullptr; }

void DestroyTaskOptionsPage(NAMED_PANEL*, void*) {}
