/*
 * Shows the current algorithm list and the methods of its working copy in two grids beside each
 * other, with menus to edit, import and export them. Both grids run on one adapter class, whose
 * methods flag tells them apart. A selection goes from the rows into the shared list through
 * selectionChanged(), and the open panels are then brought up to date from that list. Rows hold
 * pointers into the list's objects and cells find their row by index, so after a change to the
 * list the panels must be refreshed before the rows are used again.
 */
#include "Marking/programs/AlgorithmPanel.h"

#include "Device/PanelPositions.h"
#include "Marking/programs/FullOptimizationMethod.h"
#include "mainlib/GrayImage.h"
#include "document/OptimizationMethod.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/EngineFonts.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/desktop/MinimisedIcons.h"
#include "ui/toolkit/MouseInput.h"
#include "ui/toolkit/ObjectCombo.h"
#include "mainlib/ScreenOutput.h"
#include "glue_vc/Text.h"
#include "ui/toolkit/SplitView.h"
#include "ui/toolkit/WorkspaceActions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kListX = 8;
constexpr int kMethodListX = 126;
constexpr int kListY = 28;
constexpr int kListWidth = 118;
constexpr int kListHeight = 200;
constexpr int kNameY = 288;
constexpr int kNameWidth = 256;
constexpr int kNameHeight = 20;
constexpr int kNameLength = 64;
constexpr int kRowHeight = 16;
constexpr int kTextColour = 176;
constexpr int kRowFill = 184;
constexpr int kSelectedFill = 187;
constexpr int kFileType = 2;

const char* const kFilter = "Algorithm list files (*.acf)\n*.acf\nAcf\n%i\n";

// The list's row cell: draws its row and takes its clicks.
class ROW_CELL : public Control {
public:
    ROW_CELL(DesktopWindow* window, ALGORITHM_ROW_ADAPTER* adapter, int index)
        : Control(window, 0, 0, 1, kRowHeight), adapter_(adapter), index_(index)
    {
        addEventHandler(CONTROL_MOUSE_ENTER, &Enter, this, nullptr, nullptr);
        addEventHandler(CONTROL_MOUSE_LEAVE, &Leave, this, nullptr, nullptr);
    }
    ~ROW_CELL() override { detach(); }

    void draw(IMAGE_CANVAS* canvas) override
    {
        const ALGORITHM_ROW* r = row();
        if (!r)
            return;
        canvas->fill(r->fillColour());
        if (!r->text().empty())
            canvas->text(1, 0, r->text().c_str(), GetDefaultFont(), kTextColour);
    }

    int onMouse(WINDOW_MOUSE_EVENT* event) override
    {
        const int b = event->buttons;
        if (!(b & MOUSE_ANY_BUTTON)) {
            if (event->wheel && adapter_->list) {
                adapter_->list->scrollBy(0, event->wheel > 0 ? -kRowHeight : kRowHeight);
                adapter_->list->redrawAll();
            }
            return 1;
        }
        // Needs both bits, so a press acts once and moving the mouse with the button held does not
        // click again.
        if ((b & MOUSE_LEFT_DOWN) && (b & MOUSE_LEFT_CHANGED)) {
            HandleListClick(adapter_, index_, ListClickKind(event->keyFlags));
        } else if ((b & MOUSE_RIGHT_DOWN) && (b & MOUSE_RIGHT_CHANGED)) {
            adapter_->openContextMenu();
        }
        return 1;
    }

private:
    // The row is looked up by index at the time of use, as a refresh replaces the row objects; a
    // cell whose index is past the end gets null and draws nothing.
    ALGORITHM_ROW* row() const
    {
        return index_ < adapter_->rowCount() ? adapter_->rows[static_cast<size_t>(index_)].get() : nullptr;
    }
    static int Enter(int, void*, void* data, void*) { return Hover(data, 1); }
    static int Leave(int, void*, void* data, void*) { return Hover(data, 0); }
    static int Hover(void* data, uint8_t on)
    {
        auto* cell = static_cast<ROW_CELL*>(data);
        if (ALGORITHM_ROW* r = cell->row()) {
            r->highlighted = on;
            cell->redraw();
        }
        return 0;
    }

    ALGORITHM_ROW_ADAPTER* adapter_;
    int index_;
};

bool Present(const METHOD_ENTRY& m)
{
    return FindMethodByName(m.name.c_str()) != nullptr;
}

// Every step names a loaded method (true without steps).
bool Present(const ALGORITHM& a)
{
    return std::all_of(a.methods.begin(), a.methods.end(), [](const auto& m) { return Present(*m); });
}

// The panel a menu or a question was opened for, and what it acts on.
struct PANEL_CHOICE : OBJECT {
    explicit PANEL_CHOICE(ALGORITHM_PANEL* panel, const char* text = nullptr, bool methods = false)
        : panel(panel), name(text ? text : ""), methods(methods)
    {
        // Lets a choice made for a menu entry go with its last link. A choice for a message box
        // must have this cleared, because QuestionClosed() deletes it itself.
        flags |= OBJECT_DELETE_UNLINKED;
    }
    ALGORITHM_PANEL* alive() { return static_cast<ALGORITHM_PANEL*>(panel.get()); }

    OBJECT_REF panel;
    std::string name;
    bool methods;
};

void Refresh(ALGORITHM_PANEL* panel)
{
    // With null no panel matches, so each open panel rebuilds both of its lists.
    RefreshAlgorithmPanels(panel);
}

// ---- Menus ------------------------------------------------------------------------------------

MENU_ITEM* Item(MENU* menu, MENU_CALLBACK callback, void* argument, const char* text, int flags, const char* tip)
{
    MENU_ITEM* item = menu->addItem(callback, argument, text, flags);
    if (item)
        item->tipText = tip;
    return item;
}

void CopyChosen(void*)
{
    ALGORITHM_LIST& list = CurrentAlgorithmList();
    list.addCopy(list.activeAlgorithm());
    Refresh(nullptr);
}

void EmptyChosen(void*)
{
    CurrentAlgorithmList().addCopy(nullptr);
    Refresh(nullptr);
}

void FullChosen(void*)
{
    CurrentAlgorithmList().addFullAlgorithm();
    Refresh(nullptr);
}

void RemoveChosen(void* adapter)
{
    auto* a = static_cast<ALGORITHM_ROW_ADAPTER*>(adapter);
    a->panel->confirmRemove(a->methods);
}

void AddMethodChosen(void* choice)
{
    auto* c = static_cast<PANEL_CHOICE*>(choice);
    ALGORITHM_LIST& list = CurrentAlgorithmList();
    if (!list.workingCopy())
        return;
    list.workingCopy()->addMethod(c->name.c_str());
    list.commitWorkingCopy();
    // The commit replaced the active algorithm, which algorithm rows show.
    Refresh(nullptr);
}

bool InWorkingCopy(const char* name)
{
    const ALGORITHM* w = CurrentAlgorithmList().workingCopy();
    if (!w || !name)
        return false;
    return std::any_of(w->methods.begin(), w->methods.end(), [name](const auto& m) { return m->name == name; });
}

void FillAddMethodMenu(MENU* menu, void* panel)
{
    auto* p = static_cast<ALGORITHM_PANEL*>(panel);
    for (OBJECT_LINK* link = ProgramList().firstLink(); link; link = link->next()) {
        OBJECT* method = link->target();
        if (!IsFullOptimizationMethod(method))
            continue;
        const char* name = method->getName();
        const char* text = name ? name : "";
        // A method already in the working copy is listed greyed and without a callback, so this
        // menu cannot add it twice.
        if (InWorkingCopy(text)) {
            menu->addItem(nullptr, nullptr, text, MENU_ITEM_DISABLED);
            continue;
        }
        // The choice holds its own copy of the name, because the callback runs after this loop has
        // ended. Its life is tied to the menu.
        auto* choice = new PANEL_CHOICE(p, text);
        menu->addDependent(choice);
        Item(menu, &AddMethodChosen, choice, text, 0, "Append this method to the algorithm");
    }
}

void FillContextMenu(MENU* menu, void* adapter)
{
    auto* a = static_cast<ALGORITHM_ROW_ADAPTER*>(adapter);
    // In normal mode nothing is added here, so algorithms and methods can be selected but not
    // edited.
    if (!a->panel->adminMode)
        return;
    const int selected = a->selectedCount();
    if (!a->methods) {
        // CopyChosen() copies the active algorithm, which selectionChanged() sets to the first
        // selected row. With several rows selected the others would be passed over, so exactly one
        // is required.
        Item(menu, &CopyChosen, a, "Create Algorithm Copy", selected == 1 ? 0 : MENU_ITEM_DISABLED,
             "A copy of the active algorithm");
        Item(menu, &EmptyChosen, a, "Create Empty Algorithm", 0, "A new algorithm without methods");
        Item(menu, &FullChosen, a, "Create Full Algorithm", 0, "A new algorithm of every full method");
        menu->addSeparator();
        Item(menu, &RemoveChosen, a, "Remove Selected Algorithms", selected ? 0 : MENU_ITEM_DISABLED,
             "Remove the selected algorithms after a question");
        return;
    }
    menu->addSubmenu(&FillAddMethodMenu, a->panel, "Add Method From List", 0);
    menu->addSeparator();
    Item(menu, &RemoveChosen, a, "Remove Selected Methods", selected ? 0 : MENU_ITEM_DISABLED,
         "Remove the selected methods after a question");
}

void ImportChosen(void*)
{
    OpenImportAlgorithmsDialog();
}

void ExportChosen(void*)
{
    OpenExportAlgorithmsDialog();
}

void StandardChosen(void*)
{
    CurrentAlgorithmList().createStandard();
    Refresh(nullptr);
}

void ModeChosen(void* panel, int value)
{
    static_cast<ALGORITHM_PANEL*>(panel)->setAdminMode(value == 1);
}

// ---- Questions ----------------------------------------------------------------------------------

void RemoveConfirmed(void* choice)
{
    auto* c = static_cast<PANEL_CHOICE*>(choice);
    // The panel may be gone by the time the question is answered; the reference then gives null
    // and nothing is removed. What goes is the selection at the time of the answer, read from the
    // rows now, not the one counted for the question.
    ALGORITHM_PANEL* panel = c->alive();
    if (!panel)
        return;
    ALGORITHM_LIST& list = CurrentAlgorithmList();
    if (!c->methods) {
        for (const auto& row : panel->algorithms.rows)
            if (row->selected)
                list.removeAlgorithm(row->algorithm);
        // Removal can shift the indexes of the algorithms that remain, so -1 leaves none active
        // instead of another one under the old number.
        list.setActive(-1);
    } else {
        for (const auto& row : panel->methods.rows)
            if (row->selected)
                list.removeWorkingMethod(row->method);
        list.commitWorkingCopy();
    }
    Refresh(nullptr);
}

void QuestionClosed(void* choice)
{
    delete static_cast<PANEL_CHOICE*>(choice);
}

std::string RemoveText(bool methods, int selected)
{
    // Several rows are asked about by number, so 3 methods give "Do you really want to remove 3
    // methods ?". A single one is named from the list, not from its row: the active algorithm, or
    // the first enabled method of the working copy. That is the selected row as long as
    // selectionChanged() ran after the last change of selection.
    if (selected > 1) {
        char text[64];
        std::snprintf(text, sizeof text, methods ? "%i methods ?" : "%i algorithms ?", selected);
        return std::string("Do you really want to remove ") + text;
    }
    ALGORITHM_LIST& list = CurrentAlgorithmList();
    std::string name;
    if (!methods) {
        const ALGORITHM* a = list.activeAlgorithm();
        if (a && a->getName(name))
            return "Do you really want to remove algorithm '" + name + "'?";
        return "Do you really want to remove active algorithm?";
    }
    const ALGORITHM* w = list.workingCopy();
    const METHOD_ENTRY* first = nullptr;
    if (w)
        for (const auto& m : w->methods)
            if (m->enabled) {
                first = m.get();
                break;
            }
    if (first && first->getName(name))
        return "Do you really want to remove method '" + name + "'?";
    return "Do you really want to remove active method?";
}

// ---- File dialogs -------------------------------------------------------------------------------

void Describe(FILE_DIALOG_SITE& site, bool import)
{
    site.setTitle(import ? "Import Algorithm List" : "Export Algorithm List");
    char filter[96];
    std::snprintf(filter, sizeof filter, kFilter, kFileType);
    site.addFileType(filter);
    if (import) {
        site.setButtonText("OK");
        site.setMustExist(true);
    } else {
        std::string name;
        if (!site.getFileName(name) || name.empty())
            site.setDefaultName("Algorithms.acf");
    }
}

int AlgorithmsDialog(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser)
{
    // The pointer serves as a flag and is not followed: non-null means import. One callback serves
    // the whole dialog: the describe call sets up title and file type, the run call acts on the
    // chosen path, and other kinds are ignored.
    const bool import = data != nullptr;
    FILE_DIALOG_SITE site(request, browser);
    if (kind == BROWSER_DESCRIBE) {
        Describe(site, import);
        return 0;
    }
    std::string path;
    if (kind != BROWSER_RUN || !site.getPath(path))
        return 0;
    if (import)
        ImportAlgorithmList(path.c_str());
    else if (!ExportAlgorithmList(path.c_str()))
        site.refuse();
    return 0;
}

// ---- Splitter -------------------------------------------------------------------------------------

void LayoutPane(Control*, const Gr_box& box, int index, void* panel)
{
    static_cast<ALGORITHM_PANEL*>(panel)->paneMoved(index, box);
}

void NameAccepted(void* panel)
{
    static_cast<ALGORITHM_PANEL*>(panel)->rename();
}

void OpenAlgorithmPanelItem(void*)
{
    OpenAlgorithmPanel();
}

void MethodNames(int kind, std::vector<std::string>& names)
{
    for (OBJECT_LINK* link = ProgramList().firstLink(); link; link = link->next()) {
        OBJECT* method = link->target();
        if (!IsFullOptimizationMethod(method))
            continue;
        auto* full = static_cast<FULL_OPTIMIZATION_METHOD*>(method);
        if (full->methodKind() == kind) {
            const char* name = full->getName();
            names.emplace_back(name ? name : "");
        }
    }
}

void RefreshAll()
{
    RefreshAlgorithmPanels(nullptr);
}

}  // namespace

// ---- Rows -------------------------------------------------------------------------------------

const std::string& ALGORITHM_ROW::text() const
{
    // Static, since the function returns a reference and a row with neither algorithm nor method
    // needs a string that outlives the call.
    static const std::string none;
    if (algorithm)
        return algorithm->name;
    return method ? method->name : none;
}

int ALGORITHM_ROW::fillColour() const
{
    // A row naming a method that is not loaded is drawn red, 255 when selected and 170 when not,
    // with 85 of blue added under the mouse. Other rows use fixed palette entries: 184 plain, 185
    // under the mouse, 187 selected, 188 both.
    if (!present)
        return NearestPaletteIndex(selected ? 255 : 170, 0, highlighted ? 85 : 0);
    return (selected ? kSelectedFill : kRowFill) + (highlighted ? 1 : 0);
}

bool ALGORITHM_ROW_ADAPTER::rowSelected(int row) const
{
    return row >= 0 && row < rowCount() && rows[static_cast<size_t>(row)]->selected;
}

void ALGORITHM_ROW_ADAPTER::setRowSelected(int row, bool on)
{
    if (row < 0 || row >= rowCount())
        return;
    ALGORITHM_ROW& r = *rows[static_cast<size_t>(row)];
    r.selected = on ? 1 : 0;
    // The anchor mark is worked out for this row alone, so a caller that moves anchor must do so
    // before it sets the rows.
    r.anchor = row == anchor ? 1 : 0;
}

int ALGORITHM_ROW_ADAPTER::selectedCount() const
{
    return static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const auto& r) { return r->selected; }));
}

void ALGORITHM_ROW_ADAPTER::selectionChanged()
{
    ALGORITHM_LIST& list = CurrentAlgorithmList();
    if (!methods) {
        int first = -1;
        for (int i = 0; i < rowCount() && first < 0; ++i)
            if (rows[static_cast<size_t>(i)]->selected)
                first = i;
        // The list has one active algorithm, so the first selected row wins: rows 2 and 4 selected
        // make 2 active, and none selected gives -1.
        list.setActive(first);
        if (this->list)
            this->list->redrawAll();
        // Passing the own panel makes it rebuild its method list alone. A full refresh would
        // select just the active row and drop the rest of a multiple selection that the operator
        // is still making.
        RefreshAlgorithmPanels(panel);
        return;
    }
    // Row i stands for method i of the working copy, as refreshMethods() adds them in that order.
    for (int i = 0; i < rowCount(); ++i)
        list.setMethodEnabled(i, rows[static_cast<size_t>(i)]->selected != 0);
    if (panel->adminMode) {
        ALGORITHM* w = list.workingCopy();
        ALGORITHM* a = list.activeAlgorithm();
        if (w && a) {
            // In administrative mode the switches are written to the active algorithm too. Methods
            // are matched by index and the loop stops at the shorter list, so with 5 and 3 methods
            // the first 3 are carried over.
            const int n = std::min(w->getMethodCount(), a->getMethodCount());
            for (int i = 0; i < n; ++i)
                a->getMethod(i)->enabled = w->getMethod(i)->enabled;
            list.setModified(false);
        }
    }
    if (this->list)
        this->list->redrawAll();
    // The rows of this panel already show the new switches; the other panels show the same working
    // copy and must read it again.
    RefreshOtherMethodLists(panel);
}

void ALGORITHM_ROW_ADAPTER::openContextMenu()
{
    ShowPopupMenuAtMouse(&FillContextMenu, this);
}

ALGORITHM_ROW* ALGORITHM_ROW_ADAPTER::add(std::unique_ptr<ALGORITHM_ROW> row)
{
    // The row must be stored before the grid gets its line: makeCell() gives a new cell the index
    // rowCount() - 1, so the third row stored leads to index 2. Added the other way round, a cell
    // made with the line would show the row before its own.
    rows.push_back(std::move(row));
    const int id = list->addRow(nullptr);
    if (GRID_VIEW::Line* line = list->row(id))
        line->size = kRowHeight;
    rowIds.push_back(id);
    return rows.back().get();
}

// Works through the grid, so it needs a live view. The ids are the grid's own and add() keeps them
// in step with rows. The anchor is dropped too, as its index would point into a different set of
// rows.
void ALGORITHM_ROW_ADAPTER::clear()
{
    for (int id : rowIds)
        list->removeRow(id);
    rowIds.clear();
    rows.clear();
    anchor = -1;
}

// ---- List ----------------------------------------------------------------------------------------

ALGORITHM_LIST_VIEW::ALGORITHM_LIST_VIEW(DesktopWindow* window, int x, int y, int width, int height,
                                         ALGORITHM_ROW_ADAPTER* owner, const char* title)
    : GRID_VIEW(window, x, y, width, height), adapter(owner)
{
    adapter->list = this;
    adapter->column = addColumn(title);
    setColumnWidth(adapter->column, width - 3);
    attach();
}

Control* ALGORITHM_LIST_VIEW::makeCell(int, int)
{
    return new ROW_CELL(getWindow(), adapter, adapter->rowCount() - 1);
}

void ALGORITHM_LIST_VIEW::placeIn(const Gr_box& pane)
{
    // Box edges are inclusive, hence the + 1. A pane from 8 to 125 is 118 wide: the frame takes it
    // all, the view starts at 10 with width 114, and the column gets 115.
    const int w = pane.right - pane.left + 1;
    const int h = pane.bottom - pane.top + 1;
    frame->setBounds(pane.left, pane.top, w, h);
    setBounds(pane.left + 2, pane.top + 2, w - 4, h - 4);
    // Keeps the column at 4 pixels or more when the splitter squeezes the pane: a width of 7 gives
    // 4, and anything smaller stays at 4.
    setColumnWidth(adapter->column, w < 7 ? 4 : w - 3);
    layout();
    placeCells();
    updateHeader(adapter->column);
    redrawAll();
    frame->redraw();
}

// ---- Panel ---------------------------------------------------------------------------------------

namespace {

// The algorithm panels alive, oldest first: a refresh visits them without
// walking every panel of the desktop.
std::vector<ALGORITHM_PANEL*>& AlgorithmPanels()
{
    static std::vector<ALGORITHM_PANEL*> panels;
    return panels;
}

// Those on the panel list, as PanelsOfType gives them (newest first).
std::vector<ALGORITHM_PANEL*> OpenAlgorithmPanels()
{
    std::vector<ALGORITHM_PANEL*> out;
    const std::vector<ALGORITHM_PANEL*>& all = AlgorithmPanels();
    // A panel enters the registry at the start of its constructor, so one that is not yet on the
    // panel list is left out of a refresh.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->getType() == ALGORITHM_PANEL_TYPE && FindLinkTo(*it, &PanelList))
            out.push_back(*it);
    return out;
}

}  // namespace

ALGORITHM_PANEL::ALGORITHM_PANEL()
{
    AlgorithmPanels().push_back(this);
    setRect(0, 0, ALGORITHM_PANEL_WIDTH, ALGORITHM_PANEL_HEIGHT);
    DesktopWindow* w = getWindow();
    splitter = new SPLITTER(w, kListX, kListY, ALGORITHM_PANEL_WIDTH - 16, ALGORITHM_PANEL_HEIGHT - 60);
    splitter->activate();
    algorithmList = new ALGORITHM_LIST_VIEW(w, kListX, kListY, kListWidth, kListHeight, &algorithms, "Algorithm");
    methodList = new ALGORITHM_LIST_VIEW(w, kMethodListX, kListY, kListWidth, kListHeight, &methods, "Method");
    splitter->setPane(1, algorithmList);
    splitter->setPane(2, methodList);
    // This pointer comes back to LayoutPane() as its last argument.
    splitter->argument = this;
    splitter->setLayoutCallback(&LayoutPane);
    nameField = new OBJECT_COMBO(this, kListX, kNameY, kNameWidth);
    nameField->setMaxLength(kNameLength);
    nameField->setHeight(kNameHeight);
    nameField->setCallback(&NameAccepted, this);
    nameField->setEnabled(false);
}

ALGORITHM_PANEL::~ALGORITHM_PANEL()
{
    // Leaves the registry first, so no refresh reaches a panel whose lists are being taken down.
    std::erase(AlgorithmPanels(), this);
    SavePanelPosition(getWindow(), ALGORITHM_PANEL_TYPE);
    delete nameField;
    // The adapters remove their lines from the views, so they are cleared before the views are
    // deleted.
    algorithms.clear();
    methods.clear();
    delete algorithmList;
    delete methodList;
    delete splitter;
}

void ALGORITHM_PANEL::fillSystemMenu(MENU* menu)
{
    Item(menu, &ImportChosen, this, "Import algorithm list...", 0, "Read the algorithm list of an .acf file");
    Item(menu, &ExportChosen, this, "Export algorithm list...", 0, "Write the algorithm list to an .acf file");
    menu->addSeparator();
    Item(menu, &StandardChosen, this, "Create standard algorithms", adminMode ? 0 : MENU_ITEM_DISABLED,
         "Replace the list by the standard algorithms");
    menu->addSeparator();
    if (MENU_ITEM* item = menu->addValueItem(&ModeChosen, this, 1, "Switch to administrative mode",
                                             adminMode ? MENU_ITEM_DISABLED : 0))
        item->tipText = "Edit the algorithms themselves";
    if (MENU_ITEM* item =
            menu->addValueItem(&ModeChosen, this, 0, "Switch to normal mode", adminMode ? 0 : MENU_ITEM_DISABLED))
        item->tipText = "Only choose the algorithm and its methods";
    menu->addSeparator();
    EDIT_PANEL::fillSystemMenu(menu);
}

void ALGORITHM_PANEL::onLayout()
{
    EDIT_PANEL::onLayout();
    layout();
}

void ALGORITHM_PANEL::layout()
{
    const DesktopWindow* win = getWindow();
    // The constructor sets the rectangle before it makes the splitter; a layout that comes that
    // early has nothing to place.
    if (!win || !splitter)
        return;
    const int w = win->width;
    const int h = win->height;
    const Gr_box area{kListX, kListY, w - 9, h - 33};
    splitter->setDragArea(area);
    splitter->setLimits(area);
    // The ratio places the centre of the splitter. With a window 400 wide the area runs from 8 to
    // 391, and a ratio of 0.5 gives x = 8 + 384 * 0.5 = 200; half the thickness is then taken off
    // for the left edge.
    const int x = area.left + static_cast<int>((w - 16) * splitRatio);
    splitter->setBounds(x - (SPLITTER_THICKNESS + 1) / 2, area.top, SPLITTER_THICKNESS, area.bottom - area.top + 1);
    nameField->textBox->setBounds(kListX, h - 28, w - 16, kNameHeight);
    splitter->redraw();
    nameField->textBox->redraw();
}

void ALGORITHM_PANEL::paneMoved(int index, const Gr_box& box)
{
    if (index == 1) {
        const Gr_box& l = splitter->limits;
        const int centre = splitter->box.left + (splitter->width() + 1) / 2;
        // Reverses the sum in layout(): a centre at 200 within 8 to 391 gives 192 / 384 = 0.5, so
        // the split keeps its proportion when the window is resized. Done for pane 1 alone, as one
        // splitter position fixes both panes.
        splitRatio = double(centre - l.left) / double(l.right - l.left + 1);
    }
    (index == 1 ? algorithmList : methodList)->placeIn(box);
}

void ALGORITHM_PANEL::refresh()
{
    algorithms.clear();
    const ALGORITHM_LIST& list = CurrentAlgorithmList();
    for (int i = 0; i < list.count(); ++i) {
        auto row = std::make_unique<ALGORITHM_ROW>();
        row->algorithm = list.algorithm(i);
        row->present = Present(*row->algorithm) ? 1 : 0;
        // The active algorithm is the one row selected after a rebuild; an index of -1 matches
        // none.
        row->selected = i == list.activeIndex() ? 1 : 0;
        algorithms.add(std::move(row));
    }
    algorithmList->layout();
    algorithmList->placeCells();
    algorithmList->redrawAll();
    refreshMethods();
}

void ALGORITHM_PANEL::refreshMethods()
{
    methods.clear();
    ALGORITHM* working = CurrentAlgorithmList().workingCopy();
    if (working) {
        for (const auto& m : working->methods) {
            auto row = std::make_unique<ALGORITHM_ROW>();
            // Points into the working copy and does not own the entry, so the row is stale as soon
            // as the copy is replaced.
            row->method = m.get();
            row->selected = m->enabled;
            row->present = Present(*m) ? 1 : 0;
            methods.add(std::move(row));
        }
    }
    nameField->setText(working ? working->name.c_str() : "");
    // Renaming needs something to rename and the administrative mode; rename() tests the same two
    // conditions again before it acts.
    nameField->setEnabled(working && adminMode);
    methodList->layout();
    methodList->placeCells();
    methodList->redrawAll();
    nameField->textBox->redraw();
}

void ALGORITHM_PANEL::rename()
{
    ALGORITHM_LIST& list = CurrentAlgorithmList();
    if (!adminMode || !list.workingCopy())
        return;
    std::string text = nameField->getValue();
    // The trimming works in place on a C string, so it gets a writable copy with its own
    // terminating zero.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    TrimTrailingSpaces(buffer.data());
    // Both objects take the name: algorithm rows read the algorithm in the list and the name field
    // reads the working copy, and they would differ otherwise.
    if (ALGORITHM* a = list.activeAlgorithm())
        a->setName(buffer.data());
    list.workingCopy()->setName(buffer.data());
    RefreshAlgorithmPanels(nullptr);
}

void ALGORITHM_PANEL::setAdminMode(bool on)
{
    adminMode = on;
    RefreshAlgorithmPanels(nullptr);
}

void ALGORITHM_PANEL::confirmRemove(bool fromMethods)
{
    const int selected = (fromMethods ? methods : algorithms).selectedCount();
    if (selected == 0)
        return;
    const std::string text = RemoveText(fromMethods, selected);
    const char* const texts[] = {"OK", "Cancel"};
    // Deleted when the box closes, not by its links.
    auto* choice = new PANEL_CHOICE(this, nullptr, fromMethods);
    choice->flags &= ~OBJECT_DELETE_UNLINKED;
    const MESSAGE_CALLBACK callbacks[] = {&RemoveConfirmed, nullptr};
    void* const arguments[] = {choice, nullptr};
    ShowMessageBoxEx("Warning !", text.c_str(), 2, texts, callbacks, arguments, &QuestionClosed, choice);
}

// ---- Openers and fan-out ---------------------------------------------------------------------------

ALGORITHM_PANEL* OpenAlgorithmPanel()
{
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, ALGORITHM_PANEL_TYPE);
    auto* panel = new ALGORITHM_PANEL();
    // The position is taken as a point 8 pixels below the top edge and halfway across, so the
    // panel opens centred on it sideways.
    panel->setRect(x - ALGORITHM_PANEL_WIDTH / 2, y - 8, ALGORITHM_PANEL_WIDTH, ALGORITHM_PANEL_HEIGHT);
    panel->layout();
    panel->setTitle("Algorithm");
    panel->refresh();
    RepaintDesktop();
    panel->show(1);
    return panel;
}

void RefreshAlgorithmPanels(ALGORITHM_PANEL* panel)
{
    for (ALGORITHM_PANEL* p : OpenAlgorithmPanels()) {
        if (p == panel)
            p->refreshMethods();
        else
            p->refresh();
    }
}

void RefreshOtherMethodLists(ALGORITHM_PANEL* panel)
{
    for (ALGORITHM_PANEL* p : OpenAlgorithmPanels())
        if (p != panel)
            p->refreshMethods();
}

FILE_BROWSER* OpenImportAlgorithmsDialog()
{
    // Its address is the import flag for AlgorithmsDialog(). Static storage keeps the pointer
    // valid after this function has returned.
    static int import = 1;
    return OpenFileDialog(&AlgorithmsDialog, &import);
}

FILE_BROWSER* OpenExportAlgorithmsDialog()
{
    return OpenFileDialog(&AlgorithmsDialog, nullptr);
}

void InstallAlgorithmPanel()
{
    SetAlgorithmPanelsRefresh(&RefreshAll);
    SetAlgorithmMethodNames(&MethodNames);
    SetWorkspaceAction("Algorithms...", [] { OpenAlgorithmPanel(); });
    // Guards the desktop entry: a second call returns here and does not add the same line again.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    AddDesktopOpenItem("Algorithms...", "Choose the algorithm of the optimisation and switch its methods",
                       &OpenAlgorithmPanelItem);
}
