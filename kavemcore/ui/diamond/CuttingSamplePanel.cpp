/*
 * Shows the sample library in two lists, groups on the left and samples on the right, with a
 * movable splitter between them and a name field for each. Clicks, menu choices and name edits
 * reach the panel through small static functions that cast their void pointer back to it. The
 * panel then changes the one shared CuttingSampleLibrary and calls a refresh function that refills
 * the open panels from it. Clicks leave the caller's own clicked list alone, so that its selection
 * survives. The filling_ flag marks texts set by the program, so that they are not written back as
 * user edits.
 */
#include "ui/diamond/CuttingSamplePanel.h"

#include "Device/PanelPositions.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/GrayImage.h"
#include "mainlib/MouseChain.h"
#include "glue_vc/Text.h"
#include "ui/diamond/CuttingSamples.h"
#include "ui/toolkit/Edit.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/SplitView.h"
#include "ui/toolkit/WorkspaceActions.h"

#include "platform/Paths.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

// ---- COLUMN_LIST -----------------------------------------------------------------------------

namespace {

// The sample list the library is saved to and loaded from by default.
constexpr const char* kDefaultSampleList = "Samples.ccf";

// Each mask covers two bits of keyFlags, and either bit is enough for onMouse.
constexpr int kColumnListShiftFlags = 0x03;
constexpr int kColumnListCtrlFlags = 0x0C;
// The header is as high as one row. draw and rowAt both start the rows below it, so they must keep
// using the same value.
constexpr int kColumnListHeader = COLUMN_LIST_ROW_HEIGHT;

}  // namespace

COLUMN_LIST::COLUMN_LIST(DesktopWindow* window, int x, int y, int width, int height)
        : Control(window, x, y, width, height)
{
    attach();
}

// The returned id is the column's index, which setColumnWidth and columnWidth expect. A new column
// starts 3 narrower than the list, whatever columns are already there.
int COLUMN_LIST::addColumn(const char* name)
{
    columns.emplace_back(name ? name : "");
    widths.push_back(width() - 3);
    return static_cast<int>(columns.size()) - 1;
}

void COLUMN_LIST::setColumnWidth(int id, int w)
{
    if (id >= 0 && id < static_cast<int>(widths.size()))
        widths[static_cast<size_t>(id)] = w;
}

int COLUMN_LIST::columnWidth(int id) const
{
    return id >= 0 && id < static_cast<int>(widths.size()) ? widths[static_cast<size_t>(id)] : 0;
}

void COLUMN_LIST::clearRows() { rows.clear(); }

// A row has one text however many columns exist; draw puts it at the left edge. The item is the
// caller's own number, here the index of a group or sample in the library.
void COLUMN_LIST::addRow(const char* text, int item, bool selected, bool enabled)
{
    COLUMN_ROW row;
    row.text = text ? text : "";
    row.item = item;
    row.selected = selected;
    row.enabled = enabled;
    rows.push_back(row);
}

int COLUMN_LIST::selectedCount() const
{
    return static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const COLUMN_ROW& r) { return r.selected; }));
}

int COLUMN_LIST::firstSelected() const
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].selected)
            return static_cast<int>(i);
    return -1;
}

// Replaces the whole selection: rows outside a..b are deselected. The ends may come in either
// order, so (5, 2) selects rows 2 to 5.
void COLUMN_LIST::selectRange(int a, int b)
{
    if (a > b)
        std::swap(a, b);
    for (int i = 0; i < rowCount(); ++i)
        rows[static_cast<size_t>(i)].selected = i >= a && i <= b;
}

void COLUMN_LIST::setRowText(int row, const char* text)
{
    if (row >= 0 && row < rowCount())
        rows[static_cast<size_t>(row)].text = text ? text : "";
}

// Applies a click and then tells the owner. A plain click selects one row and makes it the anchor,
// a toggle flips one row and leaves the anchor, and an extend selects from the anchor to the row.
// After a plain click on row 2, extending to 5 selects 2 to 5, and extending to 1 then selects 1
// to 2, because the anchor is still 2.
void COLUMN_LIST::clickRow(int row, int mode)
{
    if (row < 0 || row >= rowCount())
        return;
    COLUMN_ROW& clicked = rows[static_cast<size_t>(row)];
    if (mode == COLUMN_LIST_TOGGLE) {
        clicked.selected = !clicked.selected;
    } else if (mode == COLUMN_LIST_EXTEND) {
        // Without an anchor the range starts and ends at the clicked row, so only that row is
        // selected.
        int anchor = row;
        for (int i = 0; i < rowCount(); ++i)
            if (rows[static_cast<size_t>(i)].anchor)
                anchor = i;
        selectRange(anchor, row);
    } else {
        for (COLUMN_ROW& r : rows) {
            r.selected = false;
            r.anchor = false;
        }
        clicked.selected = true;
        clicked.anchor = true;
    }
    redraw();
    // The callback comes last because its handlers read the new selection back from the rows.
    if (clickCallback)
        clickCallback(this, row, mode, argument);
}

int COLUMN_LIST::rowAt(int x, int y) const
{
    if (x < box.left || x > box.right)
        return -1;
    const int offset = y - box.top - kColumnListHeader;
    // This test must come before the division: integer division rounds toward zero, so a point
    // just inside the header would otherwise count as row 0.
    if (offset < 0)
        return -1;
    const int row = offset / COLUMN_LIST_ROW_HEIGHT;
    return row < rowCount() ? row : -1;
}

// Answers 0 only for a point outside the list. A hit answers 1 even when nothing acts on it, for
// instance on the header or below the last row.
int COLUMN_LIST::onMouse(WINDOW_MOUSE_EVENT* event)
{
    if (!hits(event->x, event->y))
        return 0;
    const int buttons = event->buttons;
    // Both bits are required, so the menu opens on the press itself and not on later events while
    // the button stays down. The left button is tested in the same way.
    if ((buttons & MOUSE_RIGHT_DOWN) && (buttons & MOUSE_RIGHT_CHANGED)) {
        if (menuFill)
            ShowPopupMenuAtMouse(menuFill, argument);
        return 1;
    }
    if ((buttons & MOUSE_LEFT_DOWN) && (buttons & MOUSE_LEFT_CHANGED)) {
        const int row = rowAt(event->x, event->y);
        if (row >= 0) {
            // Shift is tested first, so with both keys held the click extends the range.
            const int mode = (event->keyFlags & kColumnListShiftFlags) ? COLUMN_LIST_EXTEND
                : (event->keyFlags & kColumnListCtrlFlags)             ? COLUMN_LIST_TOGGLE
                                                                       : COLUMN_LIST_SELECT;
            clickRow(row, mode);
        }
        return 1;
    }
    return 1;
}

void COLUMN_LIST::draw(IMAGE_CANVAS* canvas)
{
    const int w = width();
    const int h = height();
    const FontMetrics* font = GetDefaultFont();
    canvas->fill(180);
    canvas->setColor(184, CANVAS_SET);
    canvas->fillRect(0, 0, w - 1, kColumnListHeader - 1);
    int x = 0;
    for (size_t c = 0; c < columns.size(); ++c) {
        canvas->text(x + 3, 0, columns[c].c_str(), font, 187);
        x += widths[c];
        canvas->setColor(180, CANVAS_SET);
        canvas->line(x, 0, x, kColumnListHeader - 1);
    }
    for (int i = 0; i < rowCount(); ++i) {
        const COLUMN_ROW& r = rows[static_cast<size_t>(i)];
        const int top = kColumnListHeader + i * COLUMN_LIST_ROW_HEIGHT;
        // Rows follow each other downward without scrolling, so the first one that starts below
        // the list ends the loop.
        if (top >= h)
            break;
        if (r.selected) {
            canvas->setColor(187, CANVAS_SET);
            canvas->fillRect(1, top, w - 2, top + COLUMN_LIST_ROW_HEIGHT - 1);
        }
        // A selected row swaps the two main colours, 187 behind and 180 for the text. A disabled
        // row keeps 184 for its text even when selected. Disabling affects only the drawing;
        // clickRow accepts such a row like any other.
        const int colour = !r.enabled ? 184 : r.selected ? 180 : 187;
        canvas->text(3, top, r.text.c_str(), font, colour);
    }
    canvas->setColor(184, CANVAS_SET);
    canvas->frameRect(0, 0, w - 1, h - 1);
}

// ---- The panel -------------------------------------------------------------------------------

namespace {

// The open panels in order of creation: the constructor adds a panel and the destructor removes
// it. The refresh functions find the panels here.
std::vector<CUTTING_SAMPLE_PANEL*>& OpenSamplePanels()
{
    static std::vector<CUTTING_SAMPLE_PANEL*> panels;
    return panels;
}

void CuttingSamplePanelGroupClick(COLUMN_LIST*, int, int, void* panel)
{
    static_cast<CUTTING_SAMPLE_PANEL*>(panel)->groupClicked();
}

void CuttingSamplePanelSampleClick(COLUMN_LIST*, int, int, void* panel)
{
    static_cast<CUTTING_SAMPLE_PANEL*>(panel)->samplesClicked();
}

void CuttingSamplePanelGroupName(void* panel) { static_cast<CUTTING_SAMPLE_PANEL*>(panel)->groupNameChanged(); }

void CuttingSamplePanelSampleName(void* panel) { static_cast<CUTTING_SAMPLE_PANEL*>(panel)->sampleNameChanged(); }

void CuttingSamplePanelGroupMenu(MENU* menu, void* panel)
{
    static_cast<CUTTING_SAMPLE_PANEL*>(panel)->fillGroupMenu(menu);
}

void CuttingSamplePanelSampleMenu(MENU* menu, void* panel)
{
    static_cast<CUTTING_SAMPLE_PANEL*>(panel)->fillSampleMenu(menu);
}

void CuttingSamplePanelPane(Control*, const Gr_box& box, int index, void* panel)
{
    static_cast<CUTTING_SAMPLE_PANEL*>(panel)->paneMoved(index, box);
}

// The values are those given in fillSystemMenu: 1 for administrative mode, 0 for normal mode.
void CuttingSamplePanelMode(void* panel, int value)
{
    static_cast<CUTTING_SAMPLE_PANEL*>(panel)->setAdministrative(value == 1);
}

void CuttingSamplePanelImport(void*) { OpenImportCuttingSampleList(); }

void CuttingSamplePanelExport(void*) { OpenExportCuttingSampleList(); }

// Passes the active group as the one to copy, which is why the menu offers this only with exactly
// one group selected. The null caller makes the refresh rebuild the group list of every panel,
// including the one that asked.
void CuttingSamplePanelCopyGroup(void*)
{
    CUTTING_SAMPLE_LIBRARY& library = CuttingSampleLibrary();
    library.addGroup(library.activeGroup());
    RefreshCuttingSamplePanels(nullptr);
}

void CuttingSamplePanelEmptyGroup(void*)
{
    CuttingSampleLibrary().addGroup(nullptr);
    RefreshCuttingSamplePanels(nullptr);
}

void CuttingSamplePanelRemoveGroups(void* panel) { static_cast<CUTTING_SAMPLE_PANEL*>(panel)->confirmRemoveGroups(); }

void CuttingSamplePanelRemoveSamples(void* panel) { static_cast<CUTTING_SAMPLE_PANEL*>(panel)->confirmRemoveSamples(); }

void CuttingSamplePanelLoadSample(void*) { OpenImportCutting(new LOAD_SAMPLE_ACTION()); }

// What a confirmation removes: the groups, or the samples of the working
// copy, selected when it was asked.
struct CUTTING_SAMPLE_REMOVAL {
    // Addresses used only to find the items again; they are not owned. Indices would not do,
    // because they shift as items are removed.
    std::vector<const void*> items;
    bool groups = false;
};

// Runs when OK is chosen. The library may have changed while the question was open, so each
// remembered address is looked up among the present items and compared without being dereferenced;
// one that is gone is passed over.
void CuttingSamplePanelRemoveConfirmed(void* data)
{
    auto* removal = static_cast<CUTTING_SAMPLE_REMOVAL*>(data);
    CUTTING_SAMPLE_LIBRARY& library = CuttingSampleLibrary();
    if (removal->groups) {
        for (const void* item : removal->items)
            for (int i = 0; i < library.count(); ++i)
                if (library.group(i) == item) {
                    // Removing an item shifts the ones behind it, so the inner loop stops here and
                    // the search for the next address starts again at 0.
                    library.removeGroup(library.group(i));
                    break;
                }
        // The value -1 is also what groupClicked passes when no row is selected.
        library.select(-1);
    } else if (CUTTING_GROUP* copy = library.workingCopy()) {
        for (const void* item : removal->items)
            for (int i = 0; i < copy->count(); ++i)
                if (copy->sample(i) == item) {
                    library.removeSampleFromCopy(copy->sample(i));
                    break;
                }
        // The samples are taken out of the working copy one by one, and a single commit follows
        // when all are done.
        library.commit();
    }
    RefreshCuttingSamplePanels(nullptr);
}

void CuttingSamplePanelRemovalDone(void* data) { delete static_cast<CUTTING_SAMPLE_REMOVAL*>(data); }

// Takes over the removal. Deleting it is left to CuttingSamplePanelRemovalDone, so
// CuttingSamplePanelRemoveConfirmed must only read it. Cancel has no callback of its own.
void AskRemoval(const std::string& text, CUTTING_SAMPLE_REMOVAL* removal)
{
    const char* texts[] = {"OK", "Cancel"};
    const MESSAGE_CALLBACK callbacks[] = {CuttingSamplePanelRemoveConfirmed, nullptr};
    void* const arguments[] = {removal, nullptr};
    ShowMessageBox("Warning !", text.c_str(), 2, texts, callbacks, arguments, CuttingSamplePanelRemovalDone, removal);
}

void TipOf(MENU_ITEM* item, const char* tip)
{
    if (item)
        item->tipText = tip;
}

// Formats one count, such as "3 samples". The result is cut at 63 characters, far more than the
// formats used here need.
std::string CountText(const char* format, int n)
{
    char text[64];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

// The field's text without its trailing blanks.
std::string CuttingSamplePanelName(const EDIT* field)
{
    std::string text = field->getValue();
    TrimTrailingSpaces(text.data());
    // The trim works on the raw characters and cannot change the string's length, so the length is
    // measured again. For "Round" with two blanks it goes from 7 to 5; otherwise the old tail
    // would stay in the string.
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
}

// Serves both dialogs: data is null for import and not null for export, and its contents are not
// read. BROWSER_DESCRIBE sets up the dialog, BROWSER_RUN loads or saves the chosen path, and other
// kinds do nothing.
int SampleListCallback(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser)
{
    const bool exporting = data != nullptr;
    FILE_DIALOG_SITE site(request, browser);
    if (kind == BROWSER_DESCRIBE) {
        site.setMustExist(!exporting);
        site.setButtonText("OK");
        site.setTitle(exporting ? "Export Cutting Sample List" : "Import Cutting Sample List");
        char text[96];
        std::snprintf(text, sizeof text, "Cutting sample list files (*.ccf)\n*.ccf\nCcf\n%i\n",
                      CUTTING_SAMPLE_LIST_FILTER);
        site.addFileType(text);
        std::string name;
        // The default name is offered only for export, and only when the dialog has no file name
        // yet.
        if (exporting && (!site.getFileName(name) || name.empty()))
            site.setDefaultName(kDefaultSampleList);
    } else if (kind == BROWSER_RUN) {
        std::string path;
        site.getPath(path);
        CUTTING_SAMPLE_LIBRARY& library = CuttingSampleLibrary();
        // A failed load or save is reported to the dialog as a refusal.
        if (!(exporting ? library.save(path.c_str()) : library.load(path.c_str())))
            site.refuse();
    }
    return 0;
}

}  // namespace

CUTTING_SAMPLE_PANEL::CUTTING_SAMPLE_PANEL()
{
    // Where the last one was closed (its place is stored under the panel's
    // type); the first time the screen's centre (the place of id -1), taken
    // as half its size so that an even screen centres the panel exactly.
    int x = 0;
    int y = 0;
    int top = 0;
    if (HasPanelPosition(CUTTING_SAMPLE_PANEL_TYPE)) {
        GetPanelPosition(&x, &y, CUTTING_SAMPLE_PANEL_TYPE);
        top = y - 8;  // the stored point is the top + 8
    } else {
        const Gr_box screen = GetScreenBox();
        GetPanelPosition(&x, &y, -1);
        // The larger of the stored place and the screen's middle is taken. On a screen of 0..1023
        // by 0..767 with a smaller stored place, x becomes 512 and the top 384 - 115 = 269.
        x = std::max(x, screen.left + (screen.right - screen.left + 1) / 2);
        top = std::max(y, screen.top + (screen.bottom - screen.top + 1) / 2) - 115;
    }
    setRect(x - CUTTING_SAMPLE_PANEL_WIDTH / 2, top, CUTTING_SAMPLE_PANEL_WIDTH, CUTTING_SAMPLE_PANEL_HEIGHT);
    setTitle("Cutting Sample");
    DesktopWindow* w = getWindow();
    groupList = new COLUMN_LIST(w, 8, 28, 118, 200);
    sampleList = new COLUMN_LIST(w, 126, 28, 118, 200);
    groupList->addColumn("Cutting Group");
    sampleList->addColumn("Sample");
    // This one argument goes to both the click callback and the menu filler, and both cast it to
    // the panel.
    for (COLUMN_LIST* list : {groupList, sampleList})
        list->argument = this;
    groupList->clickCallback = CuttingSamplePanelGroupClick;
    sampleList->clickCallback = CuttingSamplePanelSampleClick;
    groupList->menuFill = CuttingSamplePanelGroupMenu;
    sampleList->menuFill = CuttingSamplePanelSampleMenu;
    addControl(groupList, "groupList");
    addControl(sampleList, "sampleList");

    splitter = new SPLITTER(w, 8, 28, CUTTING_SAMPLE_PANEL_WIDTH - 16, CUTTING_SAMPLE_PANEL_HEIGHT - 61);
    splitter->activate();
    splitter->setPane(1, groupList);
    splitter->setPane(2, sampleList);
    splitter->flags |= SPLITTER_PANE1_SHOWN | SPLITTER_PANE2_SHOWN;
    // CuttingSamplePanelPane casts this argument to the panel, so it is set before the callback.
    splitter->argument = this;
    splitter->setLayoutCallback(CuttingSamplePanelPane);
    splitter->attach();
    addControl(splitter, "splitter");

    groupName = new EDIT(this, 8, 288, 126, 64, 0);
    sampleName = new EDIT(this, 138, 288, 126, 64, 0);
    for (EDIT* field : {groupName, sampleName}) {
        field->setHeight(20);
        field->attach();
    }
    groupName->setCallback(CuttingSamplePanelGroupName, this);
    sampleName->setCallback(CuttingSamplePanelSampleName, this);
    addValueField(groupName, "groupName");
    addValueField(sampleName, "sampleName");
    // layout moves the name fields too, so it can run only after both exist. The panel enters the
    // open list last, so a refresh cannot reach one that is half built.
    layout();
    OpenSamplePanels().push_back(this);
}

CUTTING_SAMPLE_PANEL::~CUTTING_SAMPLE_PANEL()
{
    if (DesktopWindow* w = getWindow())
        SavePanelPosition(w, CUTTING_SAMPLE_PANEL_TYPE);
    // Without this the next refresh would call into a deleted panel.
    auto& panels = OpenSamplePanels();
    panels.erase(std::remove(panels.begin(), panels.end(), this), panels.end());
}

int CUTTING_SAMPLE_PANEL::getType() const { return CUTTING_SAMPLE_PANEL_TYPE; }

void CUTTING_SAMPLE_PANEL::onLayout()
{
    NAMED_PANEL::onLayout();
    layout();
}

// Places the splitter and the name fields from the window's present size. The lists are not moved
// here: they follow in paneMoved when the splitter reports its panes.
void CUTTING_SAMPLE_PANEL::layout()
{
    DesktopWindow* w = getWindow();
    // A layout call may come before the constructor has made the splitter; there is nothing to
    // place then.
    if (!w || !splitter)
        return;
    const int width = w->right - w->left + 1;
    const int height = w->bottom - w->top + 1;
    const Gr_box area{8, 28, width - 9, height - 33};
    splitter->setDragArea(area);
    splitter->setLimits(area);
    splitter->setBounds(splitter->box.left, area.top, SPLITTER_THICKNESS, area.bottom - area.top + 1);
    layingOut_ = true;
    // In a window 256 wide the area runs from 8 to 247, which is 240 wide, so a ratio of 0.5 gives
    // x = 8 + 120 = 128. The cast drops fractions, and layingOut_ stops paneMoved from reading the
    // rounded place back as a new ratio, which would let the split drift with repeated resizing.
    splitter->moveTo(area.left + static_cast<int>((width - 16) * splitRatio), area.top);
    layingOut_ = false;
    // The fields share the width left after margins of 8 and a gap of 4. At 256 each is 118 wide,
    // one starting at 8 and the other at 130.
    const int e = (width - 20) / 2;
    groupName->moveTo(8, height - 28);
    sampleName->moveTo(e + 12, height - 28);
    for (EDIT* field : {groupName, sampleName}) {
        if (field->textBox)
            field->textBox->setBounds(field->textBox->box.left, field->textBox->box.top, e, 20);
    }
}

void CUTTING_SAMPLE_PANEL::paneMoved(int index, const Gr_box& box)
{
    // A drag sets the ratio; the layout keeps it while the lists follow.
    if (!layingOut_) {
        // The ratio is the splitter's centre measured within its limits. The limits are as wide as
        // the window less 16, the same width that layout multiplies by the ratio, so the two must
        // change together.
        const Gr_box& limits = splitter->limits;
        const int centre = splitter->box.left + (splitter->width() + 1) / 2;
        splitRatio = double(centre - limits.left) / double(limits.right - limits.left + 1);
    }
    COLUMN_LIST* list = index == 1 ? groupList : sampleList;
    const int w = box.right - box.left + 1;
    // Only the horizontal place follows the pane; top and height stay as they are. The column is
    // kept 3 narrower than the list, but at least 4 wide.
    list->setBounds(box.left, list->box.top, w, list->height());
    list->setColumnWidth(0, w <= 6 ? 4 : w - 3);
    list->redraw();
}

// Rebuilds the group rows with only the active group selected, so a selection of several groups is
// lost. That is why groupClicked keeps its own panel out of this step.
void CUTTING_SAMPLE_PANEL::fillGroups()
{
    CUTTING_SAMPLE_LIBRARY& library = CuttingSampleLibrary();
    groupList->clearRows();
    for (int i = 0; i < library.count(); ++i) {
        const CUTTING_GROUP* g = library.group(i);
        bool named = true;
        std::string text;
        // A group is shown as enabled only if each of its samples has a name; the loop stops at
        // the first without one. An empty group counts as named. The text is scratch space here
        // and receives the group's own name afterwards.
        for (int k = 0; k < g->count() && named; ++k)
            named = g->sample(k)->getName(text);
        g->getName(text);
        groupList->addRow(text.c_str(), i, i == library.activeIndex(), named);
    }
    groupList->redraw();
}

// Rebuilds the sample rows from the library's working copy, with none selected. Without a working
// copy the list and both fields are left empty and the fields disabled.
void CUTTING_SAMPLE_PANEL::fillSamples()
{
    CUTTING_SAMPLE_LIBRARY& library = CuttingSampleLibrary();
    const CUTTING_GROUP* copy = library.workingCopy();
    sampleList->clearRows();
    std::string text;
    for (int i = 0; copy && i < copy->count(); ++i) {
        copy->sample(i)->getName(text);
        sampleList->addRow(text.c_str(), i, false, true);
    }
    sampleList->redraw();
    // Setting a field's text can trigger its change callback, and the name handlers return at once
    // while this flag is set. Without it, emptying the fields could overwrite names in the
    // library.
    filling_ = true;
    if (copy)
        copy->getName(text);
    groupName->setText(copy ? text.c_str() : "");
    groupName->setEnabled(administrative && copy);
    sampleName->setText("");
    sampleName->setEnabled(false);
    filling_ = false;
}

void CUTTING_SAMPLE_PANEL::setAdministrative(bool on)
{
    administrative = on;
    RefreshCuttingSamplePanels(nullptr);
}

// Only the first selected row decides the active group: with rows 2 to 4 selected, the group of
// row 2 becomes active. Passing this panel to the refresh keeps those rows selected, while its
// sample list is still refilled.
void CUTTING_SAMPLE_PANEL::groupClicked()
{
    const int row = groupList->firstSelected();
    CuttingSampleLibrary().select(row < 0 ? -1 : groupList->rows[static_cast<size_t>(row)].item);
    RefreshCuttingSamplePanels(this);
}

// Shows the name of a single selected sample, a count such as "3 samples" for several, or nothing.
// The field is enabled only for a single sample in administrative mode, so the count cannot be
// edited as if it were a name.
void CUTTING_SAMPLE_PANEL::samplesClicked()
{
    const int n = sampleList->selectedCount();
    std::string text;
    if (n == 1) {
        const CUTTING_GROUP* copy = CuttingSampleLibrary().workingCopy();
        const CUTTING_SAMPLE* s =
            copy ? copy->sample(sampleList->rows[static_cast<size_t>(sampleList->firstSelected())].item) : nullptr;
        if (s)
            s->getName(text);
    } else if (n > 1) {
        text = CountText("%i samples", n);
    }
    filling_ = true;
    sampleName->setText(text.c_str());
    sampleName->setEnabled(n == 1 && administrative);
    filling_ = false;
    if (administrative)
        CuttingSampleLibrary().setEdited(false);
    // Other panels refill their sample lists; this one is left out because a refill would clear
    // the selection just made.
    RefreshCuttingSampleLists(this);
}

// Writes the name to both the stored group and the working copy, so that the two agree whichever
// is read next. The refresh then sets the text of this same field again, under filling_.
void CUTTING_SAMPLE_PANEL::groupNameChanged()
{
    if (filling_)
        return;
    const std::string text = CuttingSamplePanelName(groupName);
    CUTTING_SAMPLE_LIBRARY& library = CuttingSampleLibrary();
    if (CUTTING_GROUP* g = library.activeGroup())
        g->setName(text.c_str());
    if (CUTTING_GROUP* copy = library.workingCopy())
        copy->setName(text.c_str());
    RefreshCuttingSamplePanels(nullptr);
}

// The stored group and the working copy are addressed with the same index, so their samples must
// be in the same order. The row's text is changed in place, because fillSamples would drop the
// selection and disable the field during typing.
void CUTTING_SAMPLE_PANEL::sampleNameChanged()
{
    if (filling_)
        return;
    const std::string text = CuttingSamplePanelName(sampleName);
    CUTTING_SAMPLE_LIBRARY& library = CuttingSampleLibrary();
    CUTTING_GROUP* stored = library.activeGroup();
    CUTTING_GROUP* copy = library.workingCopy();
    for (int r = 0; r < sampleList->rowCount(); ++r) {
        if (!sampleList->rows[static_cast<size_t>(r)].selected)
            continue;
        const int i = sampleList->rows[static_cast<size_t>(r)].item;
        if (CUTTING_SAMPLE* s = stored ? stored->sample(i) : nullptr)
            s->setName(text.c_str());
        if (CUTTING_SAMPLE* s = copy ? copy->sample(i) : nullptr)
            s->setName(text.c_str());
        sampleList->setRowText(r, text.c_str());
    }
    sampleList->redraw();
    RefreshCuttingSampleLists(this);
}

// The item for the mode already in force is disabled. The base panel's own items follow after the
// last separator.
void CUTTING_SAMPLE_PANEL::fillSystemMenu(MENU* menu)
{
    TipOf(menu->addItem(CuttingSamplePanelImport, nullptr, "Import cutting sample list...", 0),
          "Load the sample groups from a .ccf file");
    TipOf(menu->addItem(CuttingSamplePanelExport, nullptr, "Export cutting sample list...", 0),
          "Save the sample groups to a .ccf file");
    menu->addSeparator();
    TipOf(menu->addValueItem(CuttingSamplePanelMode, this, 1, "Switch to administrative mode",
                             administrative ? MENU_ITEM_DISABLED : 0),
          "Edit groups and samples: copy, create, remove, load and rename");
    TipOf(menu->addValueItem(CuttingSamplePanelMode, this, 0, "Switch to normal mode",
                             administrative ? 0 : MENU_ITEM_DISABLED),
          "Only choose the active group and look at its samples");
    menu->addSeparator();
    NAMED_PANEL::fillSystemMenu(menu);
}

// Adds nothing in normal mode. Removal needs at least one selected group, while creating an empty
// group needs none.
void CUTTING_SAMPLE_PANEL::fillGroupMenu(MENU* menu)
{
    if (!administrative)
        return;
    const int n = groupList->selectedCount();
    TipOf(menu->addItem(CuttingSamplePanelCopyGroup, this, "Copy Group", n == 1 ? 0 : MENU_ITEM_DISABLED),
          "Append a copy of the selected group and make it active");
    TipOf(menu->addItem(CuttingSamplePanelEmptyGroup, this, "Create Empty Group", 0),
          "Append an empty group and make it active");
    menu->addSeparator();
    TipOf(menu->addItem(CuttingSamplePanelRemoveGroups, this, "Remove Selected Groups", n ? 0 : MENU_ITEM_DISABLED),
          "Remove the selected groups after a confirmation");
}

void CUTTING_SAMPLE_PANEL::fillSampleMenu(MENU* menu)
{
    if (!administrative)
        return;
    TipOf(menu->addItem(CuttingSamplePanelLoadSample, this, "Load Sample...", 0),
          "Add a cut model from a .tsm, .asc or .gvn file to the active group");
    TipOf(menu->addItem(CuttingSamplePanelRemoveSamples, this, "Remove Selected Samples",
                        sampleList->selectedCount() ? 0 : MENU_ITEM_DISABLED),
          "Remove the selected samples after a confirmation");
}

// Remembers the selected groups by address and asks before removing them. A single selected group
// is also the active one, because groupClicked activates the first selected row, so the active
// group's name fits the question. If it has no name, a general wording is used.
void CUTTING_SAMPLE_PANEL::confirmRemoveGroups()
{
    CUTTING_SAMPLE_LIBRARY& library = CuttingSampleLibrary();
    auto* removal = new CUTTING_SAMPLE_REMOVAL;
    removal->groups = true;
    for (const COLUMN_ROW& r : groupList->rows)
        if (r.selected)
            removal->items.push_back(library.group(r.item));
    const int n = static_cast<int>(removal->items.size());
    std::string name;
    std::string text;
    if (n == 1 && library.activeGroup() && library.activeGroup()->getName(name))
        text = "Do you really want to remove group '" + name + "'?";
    else if (n == 1)
        text = "Do you really want to remove active group?";
    else
        text = "Do you really want to remove " + CountText("%i groups ?", n);
    AskRemoval(text, removal);
}

// Works like confirmRemoveGroups, but on the working copy. A row whose sample is no longer there
// is skipped, so the count in the question can be smaller than the number of selected rows.
void CUTTING_SAMPLE_PANEL::confirmRemoveSamples()
{
    const CUTTING_GROUP* copy = CuttingSampleLibrary().workingCopy();
    auto* removal = new CUTTING_SAMPLE_REMOVAL;
    for (const COLUMN_ROW& r : sampleList->rows)
        if (r.selected && copy && copy->sample(r.item))
            removal->items.push_back(copy->sample(r.item));
    const int n = static_cast<int>(removal->items.size());
    std::string name;
    std::string text;
    // The list holds untyped addresses. The cast is valid because this method puts nothing but
    // samples into it.
    if (n == 1 && static_cast<const CUTTING_SAMPLE*>(removal->items[0])->getName(name))
        text = "Do you really want to remove sample '" + name + "'?";
    else if (n == 1)
        text = "Do you really want to remove active sample?";
    else
        text = "Do you really want to remove " + CountText("%i samples ?", n);
    AskRemoval(text, removal);
}

const std::vector<CUTTING_SAMPLE_PANEL*>& CuttingSamplePanels() { return OpenSamplePanels(); }

// Refills the sample list of every open panel and the group list of every panel but the caller.
// Null means that no panel is spared.
void RefreshCuttingSamplePanels(CUTTING_SAMPLE_PANEL* caller)
{
    // The loop runs over a copy, so a change to the open list during a refill does not upset the
    // iteration.
    const std::vector<CUTTING_SAMPLE_PANEL*> panels = OpenSamplePanels();
    for (CUTTING_SAMPLE_PANEL* p : panels) {
        if (p != caller)
            p->fillGroups();
        p->fillSamples();
    }
}

// Narrower than RefreshCuttingSamplePanels: the group lists stay as they are and the caller is
// skipped entirely.
void RefreshCuttingSampleLists(CUTTING_SAMPLE_PANEL* caller)
{
    const std::vector<CUTTING_SAMPLE_PANEL*> panels = OpenSamplePanels();
    for (CUTTING_SAMPLE_PANEL* p : panels)
        if (p != caller)
            p->fillSamples();
}

FILE_BROWSER* OpenImportCuttingSampleList() { return OpenFileDialog(SampleListCallback, nullptr); }

FILE_BROWSER* OpenExportCuttingSampleList()
{
    // Only the address matters, as the sign for export. It is static so that the pointer stays
    // valid after this function returns.
    static int exporting = 1;
    return OpenFileDialog(SampleListCallback, &exporting);
}

// Keeps to a single panel: if one is open it is flashed and returned, and the library is not
// loaded again.
CUTTING_SAMPLE_PANEL* OpenCuttingSamplePanel()
{
    if (!OpenSamplePanels().empty()) {
        CUTTING_SAMPLE_PANEL* open = OpenSamplePanels().front();
        FlashPanel(open);
        return open;
    }
    // An empty library takes the default sample list (the data folder
    // first, then beside the program) before the panel shows it.
    if (CuttingSampleLibrary().count() == 0)
        if (const std::optional<std::string> found = platform::findDataFile(kDefaultSampleList))
            CuttingSampleLibrary().load(found->c_str());
    auto* panel = new CUTTING_SAMPLE_PANEL();
    // The constructor leaves the lists empty, so they are filled here before the panel is shown.
    panel->fillGroups();
    panel->fillSamples();
    RepaintDesktop();
    panel->show(1);
    // Still empty means that the default list was not found or gave no groups, so the user is
    // asked for a file at once.
    if (CuttingSampleLibrary().count() == 0)
        OpenImportCuttingSampleList();
    return panel;
}

// Only registers the action; the panel is made when the action is run.
void InstallCuttingSamplePanel()
{
    SetWorkspaceAction(
        "Cutting sample...", [] { OpenCuttingSamplePanel(); },
        "The cutting sample groups: choose the active group, edit groups and samples");
}
