/*
 * Shows the grid description of the optimisation appraiser as nested tabs: a page per cut record,
 * a tab per diameter range, and a row per grid parameter with its forbidden value and grid step.
 * Opening constructs the panel, sizes and shows it, and only then builds the controls. Row, cell
 * and group each link to their parent, so a callback reaches the panel from its one argument. Rows
 * keep positions within the description, not values; an edit is written to the description and the
 * fields are then read back from it.
 */
#include "ui/diamond/ParameterAppraiserPanel.h"

#include "Device/PanelPositions.h"
#include "document/ParameterNames.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/GridAppraiser.h"
#include "glue_vc/Print.h"
#include "mainlib/Desktop.h"
#include "mainlib/NumberText.h"
#include "ui/desktop/MinimisedIcons.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/PanelPages.h"
#include "ui/toolkit/TabBar.h"
#include "ui/toolkit/TextLabel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr double kParameterAppraiserPanelDegreesPerRadian = 57.29577951308232;

bool IsAngle(int id)
{
    // The values of these ids are in radians and are shown in degrees.
    return id == 3 || id == 4 || id == 20 || id == 21 || id == 23 || id == 24;
}

bool IsRatio(int id)
{
    return id == 5 || id == 6 || id == 7 || id == 38 || id == 39;
}

// Degrees rounded to the decimals (0.7156 rad shows 41.001), then the
// engine's number text and degree sign.
void FormatAppraiserAngle(char* out, double degrees, int decimals)
{
    double scale = 1;
    // Only the rounding factor is clamped: 3 decimals give 1000, and a negative count gives 1,
    // which rounds to whole degrees. The formatter still gets the count as passed.
    for (int i = 0; i < std::clamp(decimals, 0, 15); ++i)
        scale *= 10;
    const double rounded = std::round(degrees * scale) / scale;
    // For a huge value the product with scale overflows to infinity; the unrounded degrees are
    // then formatted instead.
    FormatDegreesDecimal(out, std::isfinite(rounded) ? rounded : degrees, decimals);
}

// The scale and the format of the parameter's fields.
double ApplyParameterDisplay(NUMBER_EDIT* field, int id)
{
    if (IsAngle(id)) {
        field->setFormatter(&FormatAppraiserAngle);
        field->setDecimals(3);
        // The caller multiplies by this factor to show a value and divides by it to store one: 0.5
        // rad shows as 28.648.
        return kParameterAppraiserPanelDegreesPerRadian;
    }
    // Ratios keep the factor 1; the percent formatter and parser work on the unscaled value. Other
    // ids keep the field's own format.
    if (IsRatio(id)) {
        field->setFormatter(&FormatPercent);
        field->setParser(&ParsePercent);
        field->setDecimals(2);
    }
    return 1.0;
}

std::string RangeText(GridRecordDescription* record, int cell, const char* carats, const char* millimetres)
{
    double low = 0, high = 0;
    // An empty text tells buildGroup to leave the cell out and updateTitle to show no range.
    if (!record->diameterRange(low, high, cell)) {
        return {};
    }
    char text[96];
    // Both formats must take exactly two doubles, low then high, since the record's unit picks one
    // of them at run time.
    std::snprintf(text, sizeof text, record->rangesInCarats() ? carats : millimetres, low, high);
    return text;
}

void GroupShown(void* argument)
{
    auto* group = static_cast<PARAMETER_APPRAISER_PANEL::Group*>(argument);
    group->panel->groupSelected(group);
}

void CellChosen(void* argument)
{
    auto* cell = static_cast<PARAMETER_APPRAISER_PANEL::Cell*>(argument);
    cell->group->panel->cellSelected(cell);
}

void ForbiddenTyped(void* argument)
{
    auto* row = static_cast<PARAMETER_APPRAISER_PANEL::Row*>(argument);
    row->cell->group->panel->forbiddenChanged(row);
}

void OpenFromMenu(void*)
{
    OpenParameterAppraiserPanel();
}

}  // namespace

PARAMETER_APPRAISER_PANEL::PARAMETER_APPRAISER_PANEL(GradingObject* owner, GridDescription* d)
    : appraiser(owner), description(d)
{
    // Paired with EndAppraiserHold in the destructor. The description was obtained from this
    // appraiser and is kept as a bare pointer, so it is used only between the two calls.
    HoldAppraiser(appraiser);
}

PARAMETER_APPRAISER_PANEL::~PARAMETER_APPRAISER_PANEL()
{
    for (Group* group : groups) {
        for (Cell* cell : group->cellRecords) {
            // The controls are deleted one by one here; the cell's page is a unique_ptr and goes
            // with the cell afterwards.
            for (Row* row : cell->rows) {
                delete row->name;
                delete row->forbidden;
                delete row->step;
                delete row;
            }
            for (TEXT_LABEL* heading : cell->headings) {
                delete heading;
            }
            delete cell;
        }
        delete group->cells;
        delete group->label;
        delete group;
    }
    groups.clear();
    EndAppraiserHold(appraiser);
}

void PARAMETER_APPRAISER_PANEL::build()
{
    createTabBar(8, 28, 368);
    // 0 stands for "no page yet", so this relies on addPage answering numbers other than 0.
    int first = 0;
    const int count = description->cutRecordCount();
    for (int i = 0; i < count; ++i) {
        // A null record gets no page, so page order and record index can differ: with record 1
        // null, the second page belongs to record 2. The group therefore stores i.
        if (GridRecordDescription* record = description->cutRecord(i)) {
            const int page = addPage(record->name());
            // Must come before buildGroup, which attaches its controls to currentPage().
            selectPage(page);
            if (!first) {
                first = page;
            }
            buildGroup(record, i);
        }
    }
    if (first) {
        showPage(first);
    }
    refreshValues();
}

void PARAMETER_APPRAISER_PANEL::buildGroup(GridRecordDescription* record, int index)
{
    PANEL_WINDOW* w = getWindow();
    auto* group = new Group;
    group->panel = this;
    group->index = index;
    // Recorded before the early return below, so that the destructor also frees a group without
    // cells.
    groups.push_back(group);
    PANEL_PAGE* page = currentPage();
    page->setOnShow(&GroupShown, group);
    PAGE_CONTROLS* controls = page->controls.get();
    const int cells = record->diameterRangeCount();
    if (cells <= 0) {
        return;
    }
    group->label = new TEXT_LABEL(w, 8, 54, "Cell parameters");
    group->cells = new TAB_BAR(w, 116, 52, 260, 20);
    controls->addControl(group->label);
    controls->addControl(group->cells);
    for (int c = 0; c < cells; ++c) {
        // A range of 0.5 to 0.699 carats gives the tab "0.50, 0.70ct".
        const std::string tab = RangeText(record, c, "%.2f, %.2fct", "%.3f, %.3fmm");
        if (tab.empty()) {
            continue;
        }
        auto* cell = new Cell;
        cell->group = group;
        // The index in the record, not the tab's position: a skipped range makes the two differ.
        cell->index = c;
        cell->page = std::make_unique<PAGE_CONTROLS>();
        group->cellRecords.push_back(cell);
        group->cells->addTab(tab.c_str(), &CellChosen, cell);
        // Nested by bare pointer; the cell keeps ownership of its page.
        controls->addNested(cell->page.get());
        static const char* const kHeadings[3] = {"Name", "Forbidden", "Grid Step"};
        static const int kHeadingX[3] = {16, 176, 256};
        for (int h = 0; h < 3; ++h) {
            cell->headings.push_back(new TEXT_LABEL(w, kHeadingX[h], 72, kHeadings[h]));
            cell->page->addControl(cell->headings.back());
        }
        const int parameters = record->gridParamCount(c);
        for (int j = 0; j < parameters; ++j) {
            int id = 0;
            double tolerance = 0, step = 0;
            if (!record->gridParam(id, j, c) || !record->gridRangeAndStep(tolerance, step, j, c)) {
                continue;
            }
            // The row's place follows j, so a skipped parameter leaves a gap: j = 0 is at 92, j =
            // 2 at 132 even when j = 1 is missing.
            const int y = 92 + 20 * j;
            char name[64];
            // A nonzero answer means no name was found; id 38 would then be labelled "AGS_38".
            if (LookupCuttingParameter(name, sizeof name, id) != 0) {
                std::snprintf(name, sizeof name, "AGS_%i", id);
            }
            // The row stores j, the parameter's position in the cell, because the range calls take
            // that and not the id. The scale of 1.0 is a placeholder until the display is applied
            // below.
            auto* row = new Row{cell, j, 1.0, new TEXT_LABEL(w, 16, y + 2, name), new NUMBER_EDIT(this, 176, y, 64),
                                new NUMBER_EDIT(this, 256, y, 64)};
            row->forbidden->setHeight(20);
            row->step->setHeight(20);
            // Any answer other than 1 leaves the field disabled and without a callback, so
            // forbiddenChanged is never reached from it.
            if (record->gridRangeEditable(j, c) == 1) {
                row->forbidden->setEnabled(true);
                row->forbidden->setCallback(&ForbiddenTyped, row);
            } else {
                row->forbidden->setEnabled(false);
            }
            row->step->setEnabled(false);
            row->scale = ApplyParameterDisplay(row->forbidden, id);
            // The result is dropped: the same id gives the same scale as for the forbidden field.
            ApplyParameterDisplay(row->step, id);
            cell->rows.push_back(row);
            cell->page->addControl(row->name);
            cell->page->addEdit(row->forbidden);
            cell->page->addEdit(row->step);
        }
    }
    group->cells->layout(true);
    // One cell's rows at a time: the first until a tab is chosen.
    for (size_t c = 1; c < group->cellRecords.size(); ++c) {
        group->cellRecords[c]->page->hideAll();
    }
}

void PARAMETER_APPRAISER_PANEL::refreshValues()
{
    const int count = description->cutRecordCount();
    for (Group* group : groups) {
        // The count is read anew on each refresh; a group whose index is no longer below it gets a
        // null record, and its rows show "n/a".
        GridRecordDescription* record = group->index < count ? description->cutRecord(group->index) : nullptr;
        for (Cell* cell : group->cellRecords) {
            for (Row* row : cell->rows) {
                double tolerance = 0, step = 0;
                if (record && record->gridRangeAndStep(tolerance, step, row->parameter, cell->index)) {
                    row->forbidden->setValue(tolerance * row->scale);
                    row->step->setValue(step * row->scale);
                } else {
                    row->forbidden->setText("n/a");
                    row->step->setText("n/a");
                }
                row->forbidden->textBox->redraw();
                row->step->textBox->redraw();
            }
        }
    }
}

void PARAMETER_APPRAISER_PANEL::updateTitle()
{
    const char* name = description->title();
    std::string groupName;
    std::string cellRange;
    GridRecordDescription* record = nullptr;
    // Without a valid group the title is just the description's name; the range is added only when
    // the cell index fits the record as well.
    if (currentGroup >= 0 && currentGroup < description->cutRecordCount()) {
        record = description->cutRecord(currentGroup);
    }
    if (record && record->name()) {
        groupName = record->name();
    }
    if (record && currentCell >= 0 && currentCell < record->diameterRangeCount()) {
        cellRange = RangeText(record, currentCell, " : [%.2f, %.2f ct]", " : [%.3f, %.3f mm]");
    }
    char title[512];
    std::snprintf(title, sizeof title, "%s : %s%s%s", name ? name : "nonane", groupName.c_str(), cellRange.c_str(),
                  "");
    setTitle(title);
}

void PARAMETER_APPRAISER_PANEL::groupSelected(Group* group)
{
    // buildGroup makes no tab bar for a record without diameter ranges, hence the test.
    if (group->cells) {
        group->cells->current = nullptr;
        group->cells->layout(true);
        group->cells->redrawAll();
    }
    currentGroup = group->index;
    updateTitle();
    redrawTitle();
}

void PARAMETER_APPRAISER_PANEL::showCell(Cell* cell)
{
    // The cells of a group place their rows at the same coordinates, so the others are hidden
    // before this one is shown.
    for (Cell* other : cell->group->cellRecords) {
        if (other != cell) {
            other->page->hideAll();
        }
    }
    cell->page->showAll();
    getWindow()->redraw();
}

void PARAMETER_APPRAISER_PANEL::cellSelected(Cell* cell)
{
    showCell(cell);
    // updateTitle asks the record for this range, so it must be the record's index and not the
    // tab's position.
    currentCell = cell->index;
    updateTitle();
    redrawTitle();
}

void PARAMETER_APPRAISER_PANEL::forbiddenChanged(Row* row)
{
    const int count = description->cutRecordCount();
    const int index = row->cell->group->index;
    if (GridRecordDescription* record = index < count ? description->cutRecord(index) : nullptr) {
        // Turns the display value back into the description's unit: 1.5 degrees is stored as about
        // 0.02618 rad.
        record->setGridRange(row->forbidden->getValue() / row->scale, row->parameter, row->cell->index);
    }
    // Runs even when nothing was written, so the field returns to what the description holds, or
    // to "n/a" without a record.
    refreshValues();
}

namespace {

// The optimisation appraiser's description; null without one.
GridDescription* AppraiserDescription(GradingObject* appraiser)
{
    // Starts as null, so a query that succeeds without setting it still counts as no description.
    GridDescription* description = nullptr;
    if (!appraiser || !appraiser->queryExtra(&description, QUERY_APPRAISER_DESCRIPTION, nullptr))
        return nullptr;
    return description;
}

}  // namespace

bool ParameterAppraiserDescribed()
{
    // Looks the appraiser up on each call, so the menu item's answer follows the appraiser in use
    // at that moment.
    return AppraiserDescription(OptimizationAppraiser()) != nullptr;
}

PARAMETER_APPRAISER_PANEL* OpenParameterAppraiserPanel()
{
    GradingObject* appraiser = OptimizationAppraiser();
    // A missing appraiser and one without a description are reported separately; both end with
    // null and no panel created.
    if (!appraiser) {
        GetErrorPrintFunction()("System could not find parameter appraiser\n");
        return nullptr;
    }
    GridDescription* description = AppraiserDescription(appraiser);
    if (!description) {
        const char* name = appraiser->title();
        GetErrorPrintFunction()("Parameter appraiser '%s'could not support internal description.\n",
                                name ? name : "");
        return nullptr;
    }
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, -1);
    auto* panel = new PARAMETER_APPRAISER_PANEL(appraiser, description);
    panel->setRect(x - PARAMETER_APPRAISER_PANEL_WIDTH / 2, y - 8, PARAMETER_APPRAISER_PANEL_WIDTH,
                   PARAMETER_APPRAISER_PANEL_HEIGHT);
    panel->setTitle("Parameter Appraiser");
    RepaintDesktop();
    // build puts its controls on getWindow(), so the panel has its rectangle and is shown first;
    // the second show follows once pages and title are complete.
    panel->show(1);
    panel->build();
    panel->updateTitle();
    panel->show(1);
    return panel;
}

void InstallParameterAppraiserPanelItem()
{
    static bool installed = false;
    // Later calls return here, so the desktop menu gets the item only once.
    if (installed) {
        return;
    }
    installed = true;
    AddDesktopOpenItem("Parameter appraiser...", "Cells, forbidden values and grid steps of the optimisation appraiser",
                       &OpenFromMenu, &ParameterAppraiserDescribed);
}
