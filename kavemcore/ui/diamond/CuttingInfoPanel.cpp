/*
 * Connects the panel's widgets to the shared cutting lists through plain callback functions that
 * receive the panel as a void pointer. A callback that alters the lists usually ends with
 * RefreshCuttingListPanels, whose hook, installed here at static initialisation, runs onLayout on
 * the open panels of this type. Each panel then rebuilds its view from the current list and
 * derives its control states from the selection, so the lists hold the data and the view adds just
 * the selection. A new panel starts unfilled: the opener calls fillChooser, then refresh.
 */
#include "ui/diamond/CuttingInfoPanel.h"
#include "glue_vc/HookTable.h"

#include "ui/toolkit/ObjectField.h"
#include "Device/PanelPositions.h"
#include "mainlib/StationSettings.h"
#include "Diamond/CuttingLists.h"
#include "appraise/AppraiserRegistry.h"
#include "document/GradingObject.h"
#include "document/DiamondStorage.h"
#include "glue_vc/Print.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/TerminalOutput.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ObjectView.h"
#include "ui/toolkit/TextLabel.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

namespace {

constexpr int kInfoPanelWidth = 384;
constexpr int kInfoPanelHeight = 256;
constexpr const char* kSetting = "Obsollete Cutting Information";
constexpr const char* kMultiple = "Multiple selection";
// Yields are fractions, shown as percentages: 0.45 is printed as 45.0% by TestCuttingList.
constexpr double kDefaultYieldMin = 0.45;

// Null until SetRoughClassificationOpener is called, so it is tested before use.
void (*gRoughClassificationOpener)() = nullptr;

// The icons by flag bits 0-1, plus 4 when the entry's stored diamond can
// be made.
constexpr const char* kIcons[] = {
    "System\\IYieldNo.bmp",    "System\\IYieldNoWhite.bmp", "System\\IYieldNoBlack.bmp", "System\\IYieldNoWhiteBlack.bmp",
    "System\\IYield.bmp",      "System\\IYieldWhite.bmp",   "System\\IYieldBlack.bmp",   "System\\IYieldWhiteBlack.bmp",
};

// Gives an item without an entry no icon, since get() can answer null once the entry is gone.
const char* EntryIcon(OBJECT_VIEW_ITEM* item, void*)
{
    auto* entry = static_cast<CUTTING_ENTRY*>(item->get());
    if (!entry) {
        return nullptr;
    }
    // The mask keeps other flag bits out, so the index stays within 0 to 7 and inside kIcons.
    // Flags of 1 with a stored diamond give 1 | 4 = 5, "IYieldWhite.bmp"; without one the index is
    // 1, "IYieldNoWhite.bmp".
    const unsigned index = (entry->flags & 3) | (entry->storage() ? 4 : 0);
    return kIcons[index];
}

// Valid only for a pointer that was registered as a CUTTING_INFO_PANEL pointer, as the constructor
// and fillSystemMenu do with this; the void pointer carries no type to check.
CUTTING_INFO_PANEL* Of(void* panel)
{
    return static_cast<CUTTING_INFO_PANEL*>(panel);
}

// Works on the vector selectedEntries returns, not on the view, and refreshes once after the last
// change. The refresh rebuilds the view items, so it must stay outside the loop.
template <typename Change>
void ForSelected(void* panel, Change change)
{
    for (CUTTING_ENTRY* entry : Of(panel)->selectedEntries()) {
        change(entry);
    }
    RefreshCuttingListPanels();
}

int CreateList(void* panel)
{
    // The number is the count before the list is added, plus one: with two lists present the new
    // one is "List #3".
    const std::string name = "List #" + std::to_string(CuttingLists().size() + 1);
    auto* list = new CUTTING_LIST(name.c_str());
    AddCuttingList(list);
    // Chosen before the fill because FillStandardCuttingList takes no list argument; the new list
    // has to be the chosen one by then.
    Of(panel)->chooser->selectByUser(list);
    FillStandardCuttingList();
    RefreshCuttingListPanels();
    return 1;
}

// Deletes the list only after TakeCuttingList has given it up; when there is no current list or it
// is not taken, nothing is deleted and 0 is answered.
int RemoveList(void*)
{
    CUTTING_LIST* list = CurrentCuttingList();
    if (!list || !TakeCuttingList(list)) {
        return 0;
    }
    delete list;
    RefreshCuttingListPanels();
    return 1;
}

void ListChosen(void*, OBJECT* object)
{
    auto* list = static_cast<CUTTING_LIST*>(object);
    // Choosing the list that is already current does nothing, which avoids a needless rebuild of
    // the open panels; a null choice is ignored too.
    if (list && list != CurrentCuttingList()) {
        SetCurrentCuttingList(list);
        RefreshCuttingListPanels();
    }
}

int CreateEntry(void*)
{
    // Makes sure there is a current list, because the next line uses it without a null test.
    EnsureCurrentCuttingList();
    CurrentCuttingList()->add(new CUTTING_ENTRY("Diamond", CUTTING_MAIN_LIST, kDefaultYieldMin, -1.0, nullptr));
    RefreshCuttingListPanels();
    return 1;
}

int RemoveEntries(void* panel)
{
    CUTTING_LIST* list = CurrentCuttingList();
    if (!list) {
        return 0;
    }
    // The selection is collected once, before the first deletion. Each entry leaves the list
    // before it is deleted, so the list holds no dangling pointer when the refresh walks it.
    for (CUTTING_ENTRY* entry : Of(panel)->selectedEntries()) {
        std::erase(list->entries, entry);
        delete entry;
    }
    RefreshCuttingListPanels();
    return 1;
}

// Lays out just this panel's view and leaves the controls alone; a full refresh would run
// updateControls and set the name field's text again.
void Renamed(void* panel)
{
    Of(panel)->view->layout();
    Of(panel)->view->redraw();
}

void MinChanged(void* panel)
{
    // Read before ForSelected, whose refresh rewrites this field through updateControls. The
    // captured number gives every selected entry the same yield.
    const double v = Of(panel)->minField->getValue();
    ForSelected(panel, [v](CUTTING_ENTRY* e) { e->setYieldMin(v); });
}

void MaxChanged(void* panel)
{
    const double v = Of(panel)->maxField->getValue();
    ForSelected(panel, [v](CUTTING_ENTRY* e) { e->setYieldMax(v); });
}

// A check box of a list mark: sets (On) or clears the bit of every
// selected entry.
template <uint32_t Bit, bool On>
int MarkEntries(void* panel)
{
    // Bit and On are template arguments, so each combination is a separate plain function that
    // fits the check box's callback and needs no data beyond the panel.
    ForSelected(panel, [](CUTTING_ENTRY* e) { e->flags = On ? (e->flags | Bit) : (e->flags & ~Bit); });
    return 1;
}

int MoveUp(void* panel)
{
    Of(panel)->moveSelected(true);
    RefreshCuttingListPanels();
    return 1;
}

int MoveDown(void* panel)
{
    Of(panel)->moveSelected(false);
    RefreshCuttingListPanels();
    return 1;
}

void SelectionChanged(OBJECT_VIEW_ITEM*, void* panel)
{
    Of(panel)->updateControls();
}

// Every open panel of the type, in PanelList.
std::vector<CUTTING_INFO_PANEL*> OpenPanels()
{
    std::vector<CUTTING_INFO_PANEL*> panels;
    for (OBJECT_LINK* link = PanelList.findLinkOfType(CUTTING_INFO_PANEL_TYPE); link;
         link = PanelList.findNextLinkOfType(CUTTING_INFO_PANEL_TYPE, link)) {
        // The cast rests on getType: the search is by CUTTING_INFO_PANEL_TYPE, so no other panel
        // class may answer that number.
        panels.push_back(static_cast<CUTTING_INFO_PANEL*>(link->target()));
    }
    return panels;
}

void SwitchMode(void* panel)
{
    Of(panel)->setAdministrative(!Of(panel)->isAdministrative());
}

void TestItem(void*)
{
    TestCuttingList();
}

void ResetLists(void*)
{
    ResetCuttingLists();
    // The chooser has to be given the lists again after the reset; refresh alone would hand it
    // just the current one.
    for (CUTTING_INFO_PANEL* panel : OpenPanels()) {
        panel->fillChooser();
        panel->refresh();
    }
}

void FillStandard(void*)
{
    // Cleared first, so that the standard entries replace the old ones instead of joining them.
    ClearCurrentCuttingList();
    FillStandardCuttingList();
    RefreshCuttingListPanels();
}

void FillFull(void*)
{
    ClearCurrentCuttingList();
    FillFullCuttingList();
    RefreshCuttingListPanels();
}

// The panel is both the parent and the callback's data, which Of turns back into a panel.
BUTTON* MakeButton(CUTTING_INFO_PANEL* panel, int x, int y, int w, const char* text, WIDGET_CALLBACK click,
                   const char* name)
{
    auto* button = new BUTTON(panel->getWindow(), x, y, w, 20, nullptr, click, panel);
    button->setText(text);
    panel->addControl(button, name);
    return button;
}

NUMBER_EDIT* MakePercentField(CUTTING_INFO_PANEL* panel, int x, EDIT_CALLBACK change, const char* name)
{
    auto* field = new NUMBER_EDIT(panel, x, 140, 64);
    field->setHeight(20);
    field->setFormatter(FormatPercent);
    field->setParser(ParsePercent);
    field->setDecimals(1);
    field->setChangeCallback(change, panel);
    panel->addValueField(field, name);
    return field;
}

const char* NameOr(const char* name)
{
    return name ? name : "noname";
}

// Changes of the cutting lists lay every open information panel out again.
void RelayoutCuttingInfoPanels()
{
    for (CUTTING_INFO_PANEL* panel : OpenPanels())
        panel->onLayout();
}

// Its constructor installs the hook during static initialisation, so list changes reach open
// panels without any set-up call.
struct CuttingListPanelsRefreshInstaller {
    CuttingListPanelsRefreshInstaller() { SetCuttingListPanelsRefreshHook(&RelayoutCuttingInfoPanels); }
} gCuttingListPanelsRefreshInstaller;

}  // namespace

// ---- The panel --------------------------------------------------------------------------------

CUTTING_INFO_PANEL::CUTTING_INFO_PANEL()
{
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, CUTTING_INFO_PANEL_TYPE);
    // The remembered point is the middle of the panel's width, 8 below its top: x = 500 puts the
    // left edge at 500 - 192 = 308.
    setRect(x - kInfoPanelWidth / 2, y - 8, kInfoPanelWidth, kInfoPanelHeight);
    setTitle("Cutting information");
    DesktopWindow* w = getWindow();

    view = new OBJECT_VIEW(w, 8, 28, 120, 220);
    view->setFlags(OBJECT_VIEW_MULTIPLE);
    view->setIconCallback(EntryIcon, nullptr);
    view->setCallback(SelectionChanged, this);
    view->attach();
    addControl(view, "entries");

    addControl(new TEXT_LABEL(w, 132, 30, "Cutting list:"), "listLabel");
    listCreate = MakeButton(this, 248, 28, 64, "Create", CreateList, "listCreate");
    listRemove = MakeButton(this, 312, 28, 64, "Remove", RemoveList, "listRemove");
    chooser = new OBJECT_COMBO(this, 132, 50, 244);
    chooser->setHeight(20);
    chooser->setSelectCallback(ListChosen, this);
    addValueField(chooser, "list");

    addControl(new TEXT_LABEL(w, 132, 100, "Diamond:"), "entryLabel");
    entryCreate = MakeButton(this, 248, 98, 64, "Create", CreateEntry, "entryCreate");
    entryRemove = MakeButton(this, 312, 98, 64, "Remove", RemoveEntries, "entryRemove");

    addControl(new TEXT_LABEL(w, 132, 122, "Name:"), "nameLabel");
    nameField = new OBJECT_FIELD(this, 190, 120, 186, nullptr);
    nameField->setHeight(20);
    nameField->setCallback(Renamed, this);
    addValueField(nameField, "name");

    addControl(new TEXT_LABEL(w, 132, 142, "Yield:"), "yieldLabel");
    minField = MakePercentField(this, 190, MinChanged, "yieldMin");
    addControl(new TEXT_LABEL(w, 270, 142, "max"), "maxLabel");
    maxField = MakePercentField(this, 312, MaxChanged, "yieldMax");

    mainBox = new CHECK_BOX(w, 132, 162, MarkEntries<CUTTING_MAIN_LIST, true>, MarkEntries<CUTTING_MAIN_LIST, false>, this, "Main cutting list");
    addControl(mainBox, "main");
    additionalBox = new CHECK_BOX(w, 132, 182, MarkEntries<CUTTING_ADDITIONAL_LIST, true>,
                                  MarkEntries<CUTTING_ADDITIONAL_LIST, false>, this, "Additional cutting list");
    addControl(additionalBox, "additional");
    // updateControls uses every control up to these two buttons, so neither it nor refresh may run
    // before they exist.
    upButton = MakeButton(this, 132, 208, 48, "Up", MoveUp, "up");
    downButton = MakeButton(this, 132, 228, 48, "Down", MoveDown, "down");
}

CUTTING_INFO_PANEL::~CUTTING_INFO_PANEL()
{
    // Stored under the same type number the constructor reads, so the next panel opens from this
    // position.
    SavePanelPosition(getWindow(), CUTTING_INFO_PANEL_TYPE);
}

int CUTTING_INFO_PANEL::getType() const
{
    return CUTTING_INFO_PANEL_TYPE;
}

void CUTTING_INFO_PANEL::fillSystemMenu(MENU* menu)
{
    // The mode is read when the menu is filled, so the items that reset or refill lists appear
    // only in administrative mode.
    if (administrative_) {
        menu->addItem(SwitchMode, this, "Switch to normal mode", 0);
        menu->addItem(TestItem, this, "Test cutting list", 0);
        menu->addSeparator();
        menu->addItem(ResetLists, this, "Create default cutting list structure", 0);
        menu->addItem(FillStandard, this, "Fill standard cutting list", 0);
        menu->addItem(FillFull, this, "Fill full cutting list", 0);
    } else {
        menu->addItem(SwitchMode, this, "Switch to administrative mode", 0);
    }
    menu->addSeparator();
    NAMED_PANEL::fillSystemMenu(menu);
}

void CUTTING_INFO_PANEL::onLayout()
{
    NAMED_PANEL::onLayout();
    refresh();
}

void CUTTING_INFO_PANEL::fillChooser()
{
    for (CUTTING_LIST* list : CuttingLists()) {
        chooser->select(list, false, false);
    }
    // The current list is selected last so that it is the one left chosen after the loop has
    // passed through the others.
    chooser->select(CurrentCuttingList(), false, false);
}

std::vector<CUTTING_ENTRY*> CUTTING_INFO_PANEL::selectedEntries() const
{
    std::vector<CUTTING_ENTRY*> entries;
    // Carries the search position from findItem to findNextItem, so it must not be changed inside
    // the loop.
    int i = 0;
    for (OBJECT_VIEW_ITEM* item = view->findItem(&i, true); item; item = view->findNextItem(&i, true)) {
        if (OBJECT* object = item->get()) {
            entries.push_back(static_cast<CUTTING_ENTRY*>(object));
        }
    }
    return entries;
}

void CUTTING_INFO_PANEL::refresh()
{
    // The selection is kept through the items' references, which forget
    // entries that went meanwhile.
    const std::vector<CUTTING_ENTRY*> selected = selectedEntries();
    view->clear();
    if (CUTTING_LIST* list = CurrentCuttingList()) {
        for (CUTTING_ENTRY* entry : list->entries) {
            OBJECT_VIEW_ITEM* item = view->addItem(entry, false);
            // Entries are matched by address. After a change of list none of the old selection is
            // found, and the view starts with nothing selected.
            if (std::find(selected.begin(), selected.end(), entry) != selected.end()) {
                item->itemFlags |= OBJECT_ITEM_SELECTED;
            }
        }
    }
    view->layout();
    if (chooser->getObject() != CurrentCuttingList()) {
        chooser->select(CurrentCuttingList(), false, false);
    }
    // Has to follow the rebuild, because updateControls reads the selection from the view's new
    // items.
    updateControls();
    view->redraw();
}

// The first selected entry stands for the selection: it is the name field's object and alone
// decides the check boxes, while the yields are compared over all selected entries.
void CUTTING_INFO_PANEL::updateControls()
{
    const std::vector<CUTTING_ENTRY*> selected = selectedEntries();
    CUTTING_ENTRY* first = selected.empty() ? nullptr : selected.front();
    nameField->setObject(first);
    if (selected.size() > 1) {
        nameField->setText(kMultiple);
    } else {
        nameField->updateText();
    }
    auto showYield = [&](NUMBER_EDIT* field, double (CuttingListItem::*yield)()) {
        if (!first) {
            field->setText("");
            return;
        }
        const double v = (first->*yield)();
        field->setValueText(v);
        // Blanks the field as soon as one entry differs. The comparison is exact, so 0.4501 and
        // 0.4502 give an empty field although both round to 45.0%.
        for (CUTTING_ENTRY* e : selected) {
            if ((e->*yield)() != v) {
                field->setText("");
                break;
            }
        }
    };
    showYield(minField, &CuttingListItem::yieldMin);
    showYield(maxField, &CuttingListItem::yieldMax);
    auto showFlag = [&](CHECK_BOX* box, uint32_t bit) {
        if (first && (first->flags & bit)) {
            box->press();
        } else {
            box->release();
        }
    };
    showFlag(mainBox, CUTTING_MAIN_LIST);
    showFlag(additionalBox, CUTTING_ADDITIONAL_LIST);

    // Editing an entry needs both administrative mode and a selection; creating needs the mode
    // alone, and removing a list needs the mode and a chosen list.
    const bool any = administrative_ && first;
    listCreate->enable(administrative_);
    entryCreate->enable(administrative_);
    listRemove->enable(administrative_ && chooser->getObject());
    nameField->setEnabled(any);
    minField->setEnabled(any);
    maxField->setEnabled(any);
    entryRemove->enable(any);
    upButton->enable(any);
    downButton->enable(any);
    mainBox->enable(any);
    additionalBox->enable(any);
}

// Affects this panel only; the items do not depend on the mode, so the view need not be rebuilt.
void CUTTING_INFO_PANEL::setAdministrative(bool on)
{
    administrative_ = on;
    updateControls();
}

void CUTTING_INFO_PANEL::moveSelected(bool up)
{
    CUTTING_LIST* list = CurrentCuttingList();
    if (!list) {
        return;
    }
    const std::vector<CUTTING_ENTRY*> selected = selectedEntries();
    auto isSelected = [&](CUTTING_ENTRY* e) { return std::find(selected.begin(), selected.end(), e) != selected.end(); };
    std::vector<CUTTING_ENTRY*>& entries = list->entries;
    const int n = static_cast<int>(entries.size());
    for (int k = 0; k < n; ++k) {
        // Walks from the end the entries move towards, so a moved entry lands on a place already
        // passed and is not met again. For A B C D with B and C selected, moving up gives B A C D,
        // then B C A D.
        const int i = up ? k : n - 1 - k;
        if (!isSelected(entries[static_cast<size_t>(i)])) {
            continue;
        }
        // The first place visited has no neighbour to swap with. Nothing has moved yet at k = 0,
        // so stopping here leaves the whole order unchanged, even with other entries selected.
        if (k == 0) {
            break;
        }
        const int j = up ? i - 1 : i + 1;
        std::swap(entries[static_cast<size_t>(i)], entries[static_cast<size_t>(j)]);
    }
}

// ---- Opening and the test ---------------------------------------------------------------------

CUTTING_INFO_PANEL* OpenCuttingInformation()
{
    const auto* setting = static_cast<const int32_t*>(RegistryValue(kSetting));
    // A missing setting counts the same as any value other than 1.
    if (!setting || *setting != 1) {
        message_printf("\nCutting Information interface is obsolette. Use Rough Classification.\nIf you want to use "
                       "\"Cutting Information\" set \"Obsollete Cutting Information\" to 1 in Registry.\n");
        if (gRoughClassificationOpener) {
            gRoughClassificationOpener();
        }
        return nullptr;
    }
    auto* panel = new CUTTING_INFO_PANEL();
    RepaintDesktop();
    // Before refresh, which then finds the current list already chosen and does not select it
    // again.
    panel->fillChooser();
    panel->refresh();
    panel->getWindow()->redraw();
    return panel;
}

void SetRoughClassificationOpener(void (*open)())
{
    gRoughClassificationOpener = open;
}

// The test reads the pointer each time it is called, so an opener installed after this entry was
// built is seen.
const HookEntry kHookRoughClassificationOpener("RoughClassificationOpener", [] { return gRoughClassificationOpener != nullptr; });

void TestCuttingList()
{
    PRINT_FUNCTION print = GetPrintFunction();
    GradingObject* appraiser = CurrentParameterAppraiser();

    // The array and its items are used until DeleteCuttingListItems at the end, so no item pointer
    // may be kept beyond this function.
    PtrArray* white = ListCuttingInformationItems(CUTTING_MAIN_LIST);
    print("Test White list: %i diamonds", white->getCount());
    if (appraiser) {
        print(" for '%s' appraiser.\n", appraiser->title() ? appraiser->title() : "");
    } else {
        print("\n");
    }
    for (int i = 0; i < white->getCount(); ++i) {
        auto* item = static_cast<CuttingListItem*>(white->get(i));
        print("\t%s: %.1f%%. ", NameOr(item->name()), item->yieldMin() * 100);
        DIAMOND_STORAGE* stored = item->storage();
        if (!stored) {
            print("Unavailable.\n");
            continue;
        }
        int quality = 0;
        const char* text = nullptr;
        // The tests run left to right: the model must exist before it is queried, and the query
        // must yield a nonzero quality before its text is requested. Any failure, including a null
        // text, ends in "Unknown quality."
        if (appraiser && stored->model && appraiser->query(quality, 9, stored->model) && quality != 0 &&
            appraiser->text(text, 12, stored->mass, quality) && text) {
            print("'%s'.\n", text);
        } else {
            print("Unknown quality.\n");
        }
    }

    PtrArray* black = ListCuttingInformationItems(CUTTING_ADDITIONAL_LIST);
    print("\nTest Black list: %i diamonds\n", black->getCount());
    for (int i = 0; i < black->getCount(); ++i) {
        auto* item = static_cast<CuttingListItem*>(black->get(i));
        print("\t%s: %.1f%%. %.1f%%. %s\n", NameOr(item->name()), item->yieldMin() * 100, item->yieldMax() * 100,
              item->storage() ? "Exist" : "Not exist");
    }
    // Each array obtained above is released once, after its last use; an early return added above
    // would have to release them as well.
    DeleteCuttingListItems(white);
    DeleteCuttingListItems(black);
}
