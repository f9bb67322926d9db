/*
 * Drives the panel that shows rough groups, cutting lists, the working set derived from the
 * current group and list, and the custom cuttings, and carries out the commands that edit them.
 * Ticks and yields typed in the working rows go straight into the working set; the Apply buttons
 * copy them on to the current group or list, and a rebuild of the working set drops them. Custom
 * cuttings work alike, with an edited and an applied set. Commands that change groups or lists end
 * in Changed(), which rebuilds the working set and refreshes the open panels. Rows hold plain
 * pointers to entries, so rows must be rebuilt whenever entries are replaced.
 */
#include "ui/rough/RoughClassificationPanel.h"
#include "ui/toolkit/WorkspaceActions.h"

#include "Device/MarkingPanelView.h"
#include "Device/PanelPositions.h"
#include "Diamond/CuttingLists.h"
#include "Diamond/CuttingRegistry.h"
#include "Diamond/RoughClassification.h"
#include "Diamond/RoughGroup.h"
#include "appraise/AppraiserRegistry.h"
#include "document/GradingObject.h"
#include "document/DiamondStorage.h"
#include "mainlib/Console.h"
#include "mainlib/Desktop.h"
#include "mainlib/NumberText.h"
#include "mainlib/StationState.h"
#include "glue_vc/Text.h"
#include "ui/toolkit/Buttons.h"
#include "ui/diamond/CuttingInfoPanel.h"
#include "ui/rough/GradeClassSection.h"
#include "ui/toolkit/Frames.h"
#include "ui/rough/GradeClasses.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/desktop/MinimisedIcons.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectField.h"
#include "ui/rough/RoughClassificationFiles.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/TextLabel.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr int kRow = ROUGH_ROW_HEIGHT;
// Lower yield for entries made in a cutting list; their upper yield comes from
// DefaultYieldMax(name).
constexpr double kListYieldMin = 0.45;
// Yield range a rough group item starts with when a greyed cutting is assigned to the group.
constexpr double kAssignedYieldMin = 0.5;
constexpr double kAssignedYieldMax = 0.6;

// Field looks: text, background, cursor text, cursor background.
void NormalLook(EDIT* field)
{
    field->setColors(187, 180, 180, 187);
}

// For working-set rows whose cutting the current rough group lacks; these stay read-only in
// administrative mode too.
void LockedLook(EDIT* field)
{
    field->setColors(178, ROUGH_LOCKED_COLOUR, 190, 193);
}

// Editable with the normal look, or read-only in the given look.
void SetEditable(EDIT* field, bool editable, void (*look)(EDIT*))
{
    field->setEnabled(editable);
    // The look is used only for a read-only field; with a null look the field keeps the colours
    // setEnabled leaves it.
    if (!editable && look)
        look(field);
}

// Names match without regard to case, so "ROUND" and "Round" count as one cutting. A null name
// matches nothing, not even another null.
bool SameName(const char* a, const char* b)
{
    return a && b && StrCompareNoCase(a, b) == 0;
}

// A name field of a row that tells its row when it is clicked.
class ROW_FIELD : public OBJECT_FIELD {
public:
    // The field is made at 0, 0; Place() gives it its real position in the scroll view afterwards.
    ROW_FIELD(EDIT_PANEL* panel, int width, OBJECT* object, void (*clicked)(void*, OBJECT*), void* argument)
        : OBJECT_FIELD(panel, 0, 0, width, object), clicked_(clicked), argument_(argument)
    {
        setHeight(kRow);
    }
    void onFocus() override
    {
        // The base class finishes its focus handling before the callback, which may change the
        // current group or list.
        OBJECT_FIELD::onFocus();
        if (clicked_)
            clicked_(argument_, getObject());
    }

private:
    // Gets argument_ and the object shown in the field; may be null, then a click only moves the
    // focus.
    void (*clicked_)(void*, OBJECT*);
    void* argument_;
};

// Callback arguments arrive as void*, so what was registered must be a ROUGH_CLASSIFICATION_PANEL*
// itself. A pointer to one of its base classes could have another address and would be cast
// wrongly here.
ROUGH_CLASSIFICATION_PANEL* RoughClassificationPanelOf(void* panel)
{
    return static_cast<ROUGH_CLASSIFICATION_PANEL*>(panel);
}

// Adds the control at a position within the view. The box includes its last pixel: left 20 and
// width 118 end at 137, so a neighbour at 140 leaves a gap of two.
void Place(SCROLL_VIEW* view, Control* control, int left, int top, int width, int height = kRow)
{
    const Gr_box box{left, top, left + width - 1, top + height - 1};
    view->addChild(control, &box);
    // A view that is not attached must not have attached children. This matters for the custom
    // view, which gets its button and rows while the lower section may be hidden.
    if (!view->isAttached())
        control->detach();
}

// Gives null for a null field, so callers can pass on fields they have not checked.
Control* FieldControl(EDIT* field)
{
    return field ? static_cast<Control*>(field->textBox) : nullptr;
}

// The cast holds because these rows are built from RoughGroupList() alone; ListClicked and
// CustomClicked rely on the same for their own objects.
void GroupClicked(void* panel, OBJECT* object)
{
    RoughClassificationPanelOf(panel)->selectRoughGroup(static_cast<ROUGH_GROUP*>(object));
}

void ListClicked(void* panel, OBJECT* object)
{
    RoughClassificationPanelOf(panel)->selectCuttingList(static_cast<CUTTING_LIST*>(object));
}

void CustomClicked(void* panel, OBJECT* object)
{
    RoughClassificationPanelOf(panel)->selectCustomRow(static_cast<CUTTING_ENTRY*>(object));
}

// ---- Working-set rows -------------------------------------------------------------------------

WORKING_SET_ROW* Row(void* row)
{
    // The row itself is the callback argument of its box and fields, so it has to outlive them;
    // deleteWorkingRows() deletes it last.
    return static_cast<WORKING_SET_ROW*>(row);
}

// Stores the tick in the working-set entry at once. The cutting list sees it only when
// applyToCuttingList() copies the flags.
int WorkingTicked(void* row)
{
    Row(row)->entry->flags |= CUTTING_MAIN_LIST;
    Row(row)->panel->markTopEdited(false);
    return 1;
}

int WorkingCleared(void* row)
{
    Row(row)->entry->flags &= ~static_cast<uint32_t>(CUTTING_MAIN_LIST);
    Row(row)->panel->markTopEdited(false);
    return 1;
}

// Passes true because the entry rows are matched to the new name by a rebuild, which ticks and
// yields do not need.
void WorkingRenamed(void* row)
{
    Row(row)->panel->markTopEdited(true);
}

// Takes the number from the field into the working-set entry; the rough group keeps its old yield
// until applyToRoughGroup().
void WorkingLowChanged(void* row)
{
    Row(row)->entry->setYieldMin(Row(row)->low->getValue());
    Row(row)->panel->markTopEdited(false);
}

void WorkingHighChanged(void* row)
{
    Row(row)->entry->setYieldMax(Row(row)->high->getValue());
    Row(row)->panel->markTopEdited(false);
}

void FormatYield(char* out, double value, int decimals)
{
    FormatPercent(out, value, decimals);
}

NUMBER_EDIT* MakeYieldField(ROUGH_CLASSIFICATION_PANEL* panel, WORKING_SET_ROW* row, double value,
                            EDIT_CALLBACK change)
{
    auto* field = new NUMBER_EDIT(panel, 0, 0, 48);
    field->setHeight(kRow);
    // Formatter, parser and decimals come before the value, so the first text is already written
    // as a percentage with one decimal.
    field->setFormatter(FormatYield);
    field->setParser(ParsePercent);
    field->setDecimals(1);
    field->setValueText(value);
    // Set last, so filling in the value cannot run it. The callback reads row->low or row->high,
    // which the caller assigns only after this function returns.
    field->setChangeCallback(change, row);
    return field;
}

// ---- Custom-cutting rows ----------------------------------------------------------------------

// The open panel holding a custom row of the entry.
ROUGH_CLASSIFICATION_PANEL* PanelOfCustom(const CUTTING_ENTRY* entry)
{
    // Custom rows give their callbacks the entry and not the panel, so the panel is looked up
    // through the entry. The first panel with a row for it is taken.
    for (auto* panel : PanelsOfTypeAs<ROUGH_CLASSIFICATION_PANEL>(ROUGH_CLASSIFICATION_PANEL_TYPE))
        if (panel->customRowOf(entry))
            return panel;
    return nullptr;
}

// One callback for four cases: Bit 1 is the box of the first column, Bit 2 that of the second, and
// On tells ticked from cleared. With flags 3, clearing the second box gives 3 & ~2 = 1. The flag
// is stored even when no panel shows the entry.
template <uint32_t Bit, bool On>
int CustomBox(void* entry)
{
    auto* e = static_cast<CUTTING_ENTRY*>(entry);
    e->flags = On ? (e->flags | Bit) : (e->flags & ~Bit);
    if (ROUGH_CLASSIFICATION_PANEL* panel = PanelOfCustom(e))
        panel->markLowerEdited();
    return 1;
}

int CustomApply(void* entry)
{
    auto* e = static_cast<CUTTING_ENTRY*>(entry);
    if (ROUGH_CLASSIFICATION_PANEL* panel = PanelOfCustom(e))
        panel->applyMarkingToCustom(e);
    return 1;
}

// removeCustom() deletes the entry, so nothing may touch e once it has been called.
int CustomRemove(void* entry)
{
    auto* e = static_cast<CUTTING_ENTRY*>(entry);
    if (ROUGH_CLASSIFICATION_PANEL* panel = PanelOfCustom(e))
        panel->removeCustom(e);
    return 1;
}

// The "Add new cutting" menu: the marking's diamonds of working-set
// cuttings, then the registered cuttings of the working set.
struct NEW_CUTTING_CHOICES {
    // The value of a menu item is its index here, so diamonds must be added in the same order as
    // items.
    std::vector<DIAMOND_STORAGE*> diamonds;  // not owned
};

// Keeps the diamonds from the filling of the menu to the choice, since the item callback gets just
// the panel and a number.
NEW_CUTTING_CHOICES& Choices()
{
    static NEW_CUTTING_CHOICES choices;
    return choices;
}

// Picks the registered diamonds whose cutting name is in the working set. The result is false for
// each one, so the walk goes on to the next.
bool CollectWorkingCutting(DIAMOND_STORAGE* storage, void* out)
{
    if (storage && FindWorkingCutting(storage->getCutName(), WorkingSet()))
        static_cast<std::vector<DIAMOND_STORAGE*>*>(out)->push_back(storage);
    return false;
}

// Makes a custom cutting from the diamond with this index. The entry gets a clone, so later
// changes to it do not reach the marking or the registered cutting.
void NewCuttingChosen(void*, int value)
{
    if (value < 0 || value >= static_cast<int>(Choices().diamonds.size()))
        return;
    DIAMOND_STORAGE* copy = Choices().diamonds[static_cast<size_t>(value)]->clone();
    // The pointers are not owned and may not stay valid, so they are dropped as soon as the clone
    // is made.
    Choices().diamonds.clear();
    if (!copy)
        return;
    copy->colour = GetDistinctColor(0);
    const char* name = copy->getCutName();
    // Flags 3 are bits 1 and 2 together, so the new row starts with both of its boxes ticked.
    EditedCustomSet().add(new CUTTING_ENTRY(name ? name : "", copy, 3));
    // This shows yet another clone, so the marking panel does not share the entry's diamond.
    ShowCuttingInMarkingPanel(copy);
    RefreshRoughClassificationPanels();
}

void FillNewCuttingMenu(MENU* menu, void* panel)
{
    // A menu closed without a choice leaves its diamonds behind. Values start at 0 again, so
    // leftovers would shift the indexes.
    Choices().diamonds.clear();
    int value = 0;
    for (DIAMOND_STORAGE* diamond : CurrentMarkingDiamonds()) {
        const char* cut = diamond ? diamond->getCutName() : nullptr;
        // Skips a null diamond, one without a cutting name and one whose cutting is not in the
        // working set.
        if (!cut || !FindWorkingCutting(cut, WorkingSet()))
            continue;
        const char* name = diamond->getName();
        const std::string text = std::string(cut) + " : " + (name ? name : "");
        // Pushed together with value++ to keep the two in step: two marking diamonds get values 0
        // and 1, and the first registered cutting gets 2. The separator uses no value.
        Choices().diamonds.push_back(diamond);
        menu->addValueItem(NewCuttingChosen, panel, value++, text.c_str(), 0);
    }
    if (value > 0)
        menu->addSeparator();
    std::vector<DIAMOND_STORAGE*> registered;
    ForEachRegisteredCutting(CollectWorkingCutting, &registered);
    for (DIAMOND_STORAGE* storage : registered) {
        Choices().diamonds.push_back(storage);
        menu->addValueItem(NewCuttingChosen, panel, value++, storage->getCutName(), 0);
    }
}

int AddNewCuttingClicked(void* panel)
{
    ShowPopupMenuAtMouse(FillNewCuttingMenu, panel);
    return 1;
}

// ---- Buttons and status fields ----------------------------------------------------------------

int RoughApplyClicked(void* panel)
{
    RoughClassificationPanelOf(panel)->applyToRoughGroup();
    return 1;
}

int ListApplyClicked(void* panel)
{
    RoughClassificationPanelOf(panel)->applyToCuttingList();
    return 1;
}

int TopCustomClicked(void* panel)
{
    RoughClassificationPanelOf(panel)->discardTopEdits();
    return 1;
}

int LowerApplyClicked(void* panel)
{
    RoughClassificationPanelOf(panel)->applyCustomCuttings();
    return 1;
}

int LowerCustomClicked(void* panel)
{
    RoughClassificationPanelOf(panel)->discardCustomEdits();
    return 1;
}

// Hiding is not forced here, so asking to hide a section that is already hidden does nothing.
void LowerSectionAsked(void* panel, bool show)
{
    if (show)
        ShowLowerSection(RoughClassificationPanelOf(panel));
    else
        HideLowerSection(RoughClassificationPanelOf(panel), false);
}

void CuttingsChanged(void*, OBJECT*) {}

// ---- System menu ------------------------------------------------------------------------------

void Tip(MENU_ITEM* item, const char* tip)
{
    // Takes a null item, so the result of addItem or addSubmenu can be passed in directly.
    if (item)
        item->tipText = tip;
}

// Turns a condition into menu flags, where 0 means enabled. A masked flag may be passed as it is,
// since any bit left in it converts to true.
int Enabled(bool on)
{
    return on ? 0 : MENU_ITEM_DISABLED;
}

// The working set is fetched again and the index checked, as the set may have been rebuilt since
// the menu was filled.
void AssignChosen(void*, int value)
{
    CUTTING_LIST* set = WorkingSet();
    if (set && value >= 0 && value < static_cast<int>(set->entries.size()))
        AssignCuttingToRoughGroup(set->entries[static_cast<size_t>(value)]->getName());
}

void FillAssignMenu(MENU* menu, void* panel)
{
    CUTTING_LIST* set = WorkingSet();
    if (!set)
        return;
    int value = 0;
    for (CUTTING_ENTRY* entry : set->entries) {
        const char* name = entry->getName();
        // Greyed cuttings are the ones that can be chosen. The others are listed disabled and
        // still take a value, so the value stays the index into the entries.
        menu->addValueItem(AssignChosen, panel, value++, name ? name : "",
                           Enabled(entry->flags & CUTTING_NOT_IN_ROUGH_GROUP));
    }
}

// Copies the names, so the result does not depend on the diamonds it came from.
bool CollectRegistered(DIAMOND_STORAGE* storage, void* out)
{
    if (storage && storage->getCutName())
        static_cast<std::vector<std::string>*>(out)->emplace_back(storage->getCutName());
    return false;
}

std::vector<std::string> RegisteredNames()
{
    std::vector<std::string> names;
    ForEachRegisteredCutting(CollectRegistered, &names);
    return names;
}

// Compares names through SameName(), so case does not matter. Without a list nothing is held,
// which leaves the whole "Remove Cutting" menu disabled.
bool ListHolds(const CUTTING_LIST* list, const char* name)
{
    if (!list)
        return false;
    return std::any_of(list->entries.begin(), list->entries.end(),
                       [&](CUTTING_ENTRY* e) { return SameName(e->getName(), name); });
}

// Collects the names again at the time of the choice, so the value fits only while the registry
// keeps the order it had when the menu was filled.
template <void (*Action)(const char*)>
void RegisteredChosen(void*, int value)
{
    const std::vector<std::string> names = RegisteredNames();
    if (value >= 0 && value < static_cast<int>(names.size()))
        Action(names[static_cast<size_t>(value)].c_str());
}

// Every registered cutting; enabled where the current list holds it (or
// lacks it).
template <bool Holds, void (*Action)(const char*)>
void FillRegisteredMenu(MENU* menu, void* panel)
{
    int value = 0;
    for (const std::string& name : RegisteredNames()) {
        const bool held = ListHolds(CurrentRoughCuttingList(), name.c_str());
        // Holds is false for the add menu and true for the remove menu. In the add menu a cutting
        // already in the list gives held true against false and is disabled.
        menu->addValueItem(RegisteredChosen<Action>, panel, value++, name.c_str(), Enabled(held == Holds));
    }
}

// Carries the kind in the type, since a menu callback has no number to pass: 0 makes an empty
// group, 1 a copy and 2 a full one. CreateListItem does the same for lists.
template <int Kind>
void CreateGroupItem(void*)
{
    CreateRoughGroup(Kind);
}

template <int Kind>
void CreateListItem(void*)
{
    CreateRoughCuttingList(Kind);
}

// Runs when the question is answered and takes out the group that is current then.
void RemoveGroupConfirmed(void*)
{
    RemoveCurrentRoughGroup();
}

void RemoveListConfirmed(void*)
{
    RemoveCurrentRoughCuttingList();
}

// Only asks; the removal itself is left to the confirmed callback. The format must hold exactly
// one %s for the name.
void AskRemoval(const char* format, const char* name, MESSAGE_CALLBACK confirmed)
{
    char text[512];
    // A name too long for the buffer is cut off and the text still ends properly.
    std::snprintf(text, sizeof text, format, name ? name : "");
    ShowQuestionBox("Warning !", text, "OK", confirmed, nullptr, "Cancel", nullptr, nullptr);
}

void RemoveGroupItem(void*)
{
    if (ROUGH_GROUP* group = CurrentRoughGroup())
        AskRemoval("Do you really want to remove '%s' rough classification group ?", group->getName(),
                   RemoveGroupConfirmed);
}

void RemoveListItem(void*)
{
    if (CUTTING_LIST* list = CurrentRoughCuttingList())
        AskRemoval("Do you really want to remove '%s' cutting group ?", list->getName(), RemoveListConfirmed);
}

// Toggles, and serves both mode items of the menu. Of those just the one that leads to the other
// mode is enabled.
void RoughClassificationPanelSwitchMode(void* panel)
{
    RoughClassificationPanelOf(panel)->setAdministrative(!RoughClassificationPanelOf(panel)->isAdministrative());
}

// ---- The state's changes ----------------------------------------------------------------------

void Changed()
{
    // Must come before the refresh, which reads the working set to build the rows. Yields and
    // ticks that were not applied are lost here, and discardTopEdits() depends on that.
    RebuildWorkingSet();
    RefreshRoughClassificationPanels();
}

// Adds one registered cutting to the list, ticked and without a stored diamond; diamonds without a
// cutting name are left out.
bool CopyRegisteredItem(DIAMOND_STORAGE* storage, void* list)
{
    const char* name = storage ? storage->getCutName() : nullptr;
    if (name)
        static_cast<CUTTING_LIST*>(list)->add(
            new CUTTING_ENTRY(name, CUTTING_MAIN_LIST, kListYieldMin, DefaultYieldMax(name), nullptr));
    return false;
}

// Drops the returned panel, because the opener is registered as a function without a result.
void OpenFromAction()
{
    OpenRoughClassificationPanel();
}

void OpenRoughPanelFromMenu(void*)
{
    OpenCuttingInformation();
}

}  // namespace

// ---- The panel --------------------------------------------------------------------------------

ROUGH_CLASSIFICATION_PANEL::ROUGH_CLASSIFICATION_PANEL() : ROUGH_ENTRY_ROWS(this)
{
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, ROUGH_CLASSIFICATION_PANEL_TYPE);
    // The stored x is taken as the middle of the panel and y as a point 8 below its top, so the
    // panel stays centred there whatever its width.
    setRect(x - ROUGH_PANEL_WIDTH / 2, y - 8, ROUGH_PANEL_WIDTH, ROUGH_PANEL_HEIGHT);
    setTitle("Rough Classification");
    DesktopWindow* w = getWindow();

    struct Label {
        int x, y;
        const char* text;
    };
    for (const Label& l : {Label{8, 30, "Rough:"}, Label{128, 30, "List:"}, Label{268, 30, "Cuttings:"},
                           Label{8, 340, "1st Diamond"}, Label{130, 340, "2nd Diamond"}}) {
        labels.push_back(new TEXT_LABEL(w, l.x, l.y, l.text));
        addControl(labels.back(), l.text);
    }
    roughApply = MakeCaptionButton(w, 62, 28, 64, 20, "Apply", RoughApplyClicked, this,
                                   "Copy the working set's yields to the current rough group");
    listApply = MakeCaptionButton(w, 182, 28, 64, 20, "Apply", ListApplyClicked, this,
                                  "Copy the working set's ticks to the current cutting list");
    topStatus = new BITMAP_CONTROL(w, 372, 28, 64, 20);
    addControl(roughApply, "roughApply");
    addControl(listApply, "listApply");
    addControl(topStatus, "topStatus");

    auto* groups = new SCROLL_VIEW(w, 8, 50, 118, 200);
    groups->attach();
    addControl(groups, "roughGroups");
    // The same view under a second name: rebuildGroupRows() and applyMode() reach the group rows
    // through fieldView.
    fieldView = groups;
    listView = new SCROLL_VIEW(w, 128, 50, 118, 200);
    listView->attach();
    addControl(listView, "cuttingLists");
    workingView = new FRAMED_SCROLL_VIEW(w, 248, 50, 256, 200);
    workingView->attach();
    workingView->frame()->attach();
    addControl(workingView, "workingSet");
    classEntryView = workingView;

    section = new GRADE_CLASS_SECTION(this);
    section->setLowerSectionHandler(LowerSectionAsked, this);

    lowerStatus = new BITMAP_CONTROL(w, 372, 340, 64, 20);
    lowerApply = MakeCaptionButton(w, 436, 340, 64, 20, "Apply", LowerApplyClicked, this,
                                   "Make the edited custom cuttings the applied ones");
    addControl(lowerStatus, "lowerStatus");
    addControl(lowerApply, "lowerApply");
    // Unlike the three views above, this one is not attached here; ShowLower() attaches and
    // detaches it together with its frame.
    customView = new FRAMED_SCROLL_VIEW(w, 248, 362, 256, 86);
    addControl(customView, "customCuttings");
    assignedView = customView;
    addCutting = MakeCaptionButton(w, 0, 0, 164, 20, "Add new cutting", AddNewCuttingClicked, this,
                                   "A custom cutting from the marking or the registered cuttings");
    Place(customView, addCutting, 0, 0, 164);
    addControl(addCutting, "addCutting");
    trailing = addCutting;
    // Points into the edited set instead of copying it, so entries added, replaced or erased there
    // are found at the next rebuild of the rows.
    assignedEntries = &EditedCustomSet().entries;

    // Nothing has been edited yet; markTopEdited() and markLowerEdited() enable these buttons in
    // administrative mode.
    roughApply->enable(false);
    listApply->enable(false);
    lowerApply->enable(false);
    // Forced, because without it the call returns early for a panel not marked as showing its
    // lower section, and the controls would stay attached.
    HideLowerSection(this, true);
    // Registered under this, which the destructor has to take out again with the same pointer.
    AddCuttingListener(this, CuttingsChanged);
}

ROUGH_CLASSIFICATION_PANEL::~ROUGH_CLASSIFICATION_PANEL()
{
    // Comes first so that no change of the cuttings is reported to a half-destroyed panel.
    RemoveCuttingListener(this);
    // Needs the window, so it is done while the panel is still whole.
    SavePanelPosition(getWindow(), ROUGH_CLASSIFICATION_PANEL_TYPE);
    delete section;
    section = nullptr;
    deleteWorkingRows();
    for (ROUGH_FIELD_ROW* row : listRows)
        deleteFieldRow(row, listView);
    listRows.clear();
    // The views forget their children when they go; the panel deletes
    // this one apart from its view.
    customView->removeChild(addCutting);
    trailing = nullptr;
}

int ROUGH_CLASSIFICATION_PANEL::getType() const
{
    return ROUGH_CLASSIFICATION_PANEL_TYPE;
}

void ROUGH_CLASSIFICATION_PANEL::fillSystemMenu(MENU* menu)
{
    FillRoughClassificationFileMenu(menu);

    // Editing items are disabled in normal mode, not left out, so the menu has the same layout in
    // both modes.
    const bool admin = isAdministrative();
    Tip(menu->addSubmenu(FillAssignMenu, this, "Assign Cutting To Rough Group", Enabled(admin)),
        "Add a greyed cutting of the working set to the current rough group");
    Tip(menu->addSubmenu(FillRegisteredMenu<false, AddCuttingToCuttingList>, this, "Add Cutting To Cutting List",
                         Enabled(admin)),
        "Add a registered cutting to the current cutting list");
    Tip(menu->addSubmenu(FillRegisteredMenu<true, RemoveCuttingFromCuttingList>, this,
                         "Remove Cutting From Cutting List", Enabled(admin)),
        "Remove a cutting from the current cutting list");

    const bool group = CurrentRoughGroup() != nullptr;
    Tip(menu->addItem(CreateGroupItem<0>, this, "Create Empty Rough Group", Enabled(admin)),
        "A new rough group without cuttings");
    // Needs a current group as well: without one CreateRoughGroup(1) would make an empty group
    // instead of a copy.
    Tip(menu->addItem(CreateGroupItem<1>, this, "Create Rough Group (Copy)", Enabled(admin && group)),
        "A copy of the current rough group");
    Tip(menu->addItem(CreateGroupItem<2>, this, "Create Rough Group (Full)", Enabled(admin)),
        "A rough group of every registered cutting");
    Tip(menu->addItem(RemoveGroupItem, this, "Remove Rough Group", Enabled(admin && group)),
        "Remove the current rough group");
    menu->addSeparator();

    const bool list = CurrentRoughCuttingList() != nullptr;
    Tip(menu->addItem(CreateListItem<0>, this, "Create Empty Cutting List", Enabled(admin)),
        "A new cutting list without cuttings");
    Tip(menu->addItem(CreateListItem<1>, this, "Create Cutting List (Copy)", Enabled(admin && list)),
        "A copy of the current cutting list");
    Tip(menu->addItem(CreateListItem<2>, this, "Create Cutting List (Full)", Enabled(admin)),
        "A cutting list of every registered cutting");
    Tip(menu->addItem(RemoveListItem, this, "Remove Cutting List", Enabled(admin && list)),
        "Remove the current cutting list");
    menu->addSeparator();

    Tip(menu->addItem(RoughClassificationPanelSwitchMode, this, "Switch to administrative mode", Enabled(!admin)),
        "Edit names, yields, groups and lists");
    Tip(menu->addItem(RoughClassificationPanelSwitchMode, this, "Switch to normal mode", Enabled(admin)), "Only choose and tick");
    menu->addSeparator();
    NAMED_PANEL::fillSystemMenu(menu);
}

namespace {

// One name row per object in the view; the rows of before go.
template <class T>
void RebuildNameRows(ROUGH_CLASSIFICATION_PANEL* panel, std::vector<ROUGH_FIELD_ROW*>& rows, SCROLL_VIEW* view,
                     const std::vector<T*>& objects, void (*clicked)(void*, OBJECT*))
{
    // The old rows go first, while the view still has their controls as children.
    for (ROUGH_FIELD_ROW* row : rows)
        panel->deleteFieldRow(row, view);
    rows.clear();
    int top = 0;
    for (T* object : objects) {
        auto* row = new ROUGH_FIELD_ROW;
        row->field = new ROW_FIELD(panel, 118, object, clicked, panel);
        Place(view, FieldControl(row->field), 0, top, 114);
        // isCurrent is not set here, so markCurrentRows() has to run after a rebuild and before
        // applyMode() reads it.
        rows.push_back(row);
        top += kRow;
    }
    // After the loop top is the height of all rows, so three objects give 3 * kRow.
    view->setContentSize(114, top);
    view->layout();
}

}  // namespace

void ROUGH_CLASSIFICATION_PANEL::rebuildGroupRows()
{
    RebuildNameRows<ROUGH_GROUP>(this, fieldRows, fieldView, RoughGroupList(), GroupClicked);
}

void ROUGH_CLASSIFICATION_PANEL::rebuildListRows()
{
    RebuildNameRows<CUTTING_LIST>(this, listRows, listView, RoughCuttingLists(), ListClicked);
}

// Takes each control out of the view before deleting it, as the view would otherwise keep a
// pointer to a deleted child. The row goes last because its controls use it as callback argument.
void ROUGH_CLASSIFICATION_PANEL::deleteWorkingRows()
{
    for (WORKING_SET_ROW* row : workingRows) {
        for (Control* c : {static_cast<Control*>(row->box), FieldControl(row->name), FieldControl(row->low),
                           FieldControl(row->high)})
            workingView->removeChild(c);
        delete row->box;
        delete row->name;
        delete row->low;
        delete row->high;
        delete row;
    }
    workingRows.clear();
}

void ROUGH_CLASSIFICATION_PANEL::rebuildWorkingRows()
{
    deleteWorkingRows();
    DesktopWindow* w = getWindow();
    int top = 0;
    // Without a working set no rows are made and classEntryRows becomes 0.
    if (CUTTING_LIST* set = WorkingSet()) {
        for (CUTTING_ENTRY* entry : set->entries) {
            auto* row = new WORKING_SET_ROW;
            row->panel = this;
            row->entry = entry;
            // Remembered in the row so that applyMode() can refuse editing and choose the locked
            // look.
            row->locked = (entry->flags & CUTTING_NOT_IN_ROUGH_GROUP) != 0;
            row->box = new CHECK_BOX(w, 0, 0, WorkingTicked, WorkingCleared, row, "");
            if (entry->flags & CUTTING_MAIN_LIST)
                row->box->press();
            row->name = new OBJECT_FIELD(this, 0, 0, 118, entry);
            row->name->setHeight(kRow);
            row->name->setCallback(WorkingRenamed, row);
            row->low = MakeYieldField(this, row, entry->yieldMin(), WorkingLowChanged);
            row->high = MakeYieldField(this, row, entry->yieldMax(), WorkingHighChanged);
            // The columns leave two pixels between the fields: the name covers 20 to 137, the low
            // yield 140 to 187, and the high yield starts at 190.
            Place(workingView, row->box, 0, top + 2, 16, 16);
            Place(workingView, FieldControl(row->name), 20, top, 118);
            Place(workingView, FieldControl(row->low), 140, top, 48);
            Place(workingView, FieldControl(row->high), 190, top, 48);
            workingRows.push_back(row);
            top += kRow;
        }
    }
    classEntryRows = static_cast<int>(workingRows.size());
    resizeClassEntryView();
}

void ROUGH_CLASSIFICATION_PANEL::addRow(CUTTING_ENTRY* entry)
{
    DesktopWindow* w = getWindow();
    // Counted before the new row is added: with two rows present the third starts at 2 * kRow.
    const int top = kRow * static_cast<int>(assignedRows.size());
    auto* row = new ASSIGNED_ENTRY_ROW;
    // The boxes and buttons of the row get the entry as argument; PanelOfCustom() finds the panel
    // from it through customRowOf().
    row->first = new CHECK_BOX(w, 0, 0, CustomBox<1, true>, CustomBox<1, false>, entry, "");
    row->second = new CHECK_BOX(w, 0, 0, CustomBox<2, true>, CustomBox<2, false>, entry, "");
    if (entry->flags & 1)
        row->first->press();
    if (entry->flags & 2)
        row->second->press();
    row->field = new ROW_FIELD(this, 118, entry, CustomClicked, this);
    row->apply = MakeCaptionButton(w, 0, 0, 48, kRow, "Apply", CustomApply, entry,
                                   "Take the marking panel's first diamond for this cutting");
    row->remove = MakeCaptionButton(w, 0, 0, 48, kRow, "Remove", CustomRemove, entry,
                                    "Remove this custom cutting");
    Place(assignedView, row->first, 0, top + 2, 16, 16);
    Place(assignedView, row->second, 18, top + 2, 16, 16);
    Place(assignedView, FieldControl(row->field), 36, top, 118);
    Place(assignedView, row->apply, 156, top, 48);
    Place(assignedView, row->remove, 204, top, 48);
    assignedRows.push_back(row);
}

ASSIGNED_ENTRY_ROW* ROUGH_CLASSIFICATION_PANEL::customRowOf(const CUTTING_ENTRY* entry) const
{
    // Compares pointers and not names, so two custom cuttings of the same name are told apart.
    for (ASSIGNED_ENTRY_ROW* row : assignedRows)
        if (row->field && row->field->getObject() == entry)
            return row;
    return nullptr;
}

void ROUGH_CLASSIFICATION_PANEL::markCurrentRows()
{
    // Compares by pointer, so two groups with equal names are not both marked. Only the flag is
    // set; the look follows in applyMode().
    for (ROUGH_FIELD_ROW* row : fieldRows)
        row->isCurrent = row->field->getObject() == CurrentRoughGroup();
    for (ROUGH_FIELD_ROW* row : listRows)
        row->isCurrent = row->field->getObject() == CurrentRoughCuttingList();
}

void ROUGH_CLASSIFICATION_PANEL::refresh()
{
    // The order counts: the rows have to exist before markCurrentRows() marks them, and
    // applyMode() comes last because it reads the marks and locks of the new rows.
    rebuildGroupRows();
    rebuildListRows();
    rebuildWorkingRows();
    classification = WorkingSet();
    rebuildEntryRows();
    markCurrentRows();
    applyMode();
}

void ROUGH_CLASSIFICATION_PANEL::applyMode()
{
    const bool admin = isAdministrative();
    for (std::vector<ROUGH_FIELD_ROW*>* rows : {&fieldRows, &listRows}) {
        for (ROUGH_FIELD_ROW* row : *rows) {
            // Only the current row can be renamed, and only in administrative mode. In normal mode
            // the current row still gets the normal look, which sets it apart from the others.
            SetEditable(row->field, admin && row->isCurrent, row->isCurrent ? NormalLook : nullptr);
            row->field->textBox->redraw();
        }
    }
    for (WORKING_SET_ROW* row : workingRows) {
        const bool editable = admin && !row->locked;
        for (EDIT* field : {static_cast<EDIT*>(row->name), static_cast<EDIT*>(row->low),
                            static_cast<EDIT*>(row->high)}) {
            // A locked row is read-only in both modes and shows the locked look; the others get
            // the normal look even when read-only.
            SetEditable(field, editable, row->locked ? LockedLook : NormalLook);
            field->textBox->redraw();
        }
    }
    // Names of custom cuttings are never typed; they come from the diamond taken from the marking.
    for (ASSIGNED_ENTRY_ROW* row : assignedRows)
        row->field->setEnabled(false);
    // Normal mode switches the Apply buttons off. Administrative mode leaves them alone, since
    // only an edit should enable them.
    if (!admin) {
        roughApply->enable(false);
        listApply->enable(false);
        lowerApply->enable(false);
    }
    fieldView->redrawAll();
    listView->redrawAll();
    workingView->redrawAll();
}

void ROUGH_CLASSIFICATION_PANEL::setAdministrative(bool on)
{
    // Changes the mode bit alone. The working set is not rebuilt, so edits that were not applied
    // survive a change of mode.
    state = on ? (state | ROUGH_PANEL_ADMINISTRATIVE) : (state & ~ROUGH_PANEL_ADMINISTRATIVE);
    applyMode();
}

void ROUGH_CLASSIFICATION_PANEL::setStatus(BITMAP_CONTROL* status, bool custom)
{
    if (custom) {
        status->setText("Custom");
        status->getTextObject()->setColors(ROUGH_CUSTOM_COLOUR, ROUGH_CUSTOM_COLOUR);
        // While "Custom" is shown, a click on the field discards the edits of its own section:
        // topStatus those of the working set, lowerStatus those of the custom cuttings.
        status->setClickCallback(status == topStatus ? TopCustomClicked : LowerCustomClicked, this);
    } else {
        status->setText("");
        // Without this a click on the empty field would still discard edits.
        status->setClickCallback(nullptr, nullptr);
    }
    status->redraw();
}

void ROUGH_CLASSIFICATION_PANEL::selectRoughGroup(ROUGH_GROUP* group)
{
    // A click on the group that is already current changes nothing, so it does not cost the edits
    // made in the working set.
    if (!group || group == CurrentRoughGroup())
        return;
    SetCurrentRoughGroup(group);
    currentChanged();
}

void ROUGH_CLASSIFICATION_PANEL::selectCuttingList(CUTTING_LIST* list)
{
    if (!list || list == CurrentRoughCuttingList())
        return;
    SetCurrentRoughCuttingList(list);
    currentChanged();
}

void ROUGH_CLASSIFICATION_PANEL::currentChanged()
{
    // The new current group or list must already be set, as the working set is rebuilt from it.
    // Edits not applied go with the old set, which is why the status is cleared next.
    RebuildWorkingSet();
    setStatus(topStatus, false);
    state &= ~ROUGH_PANEL_TOP_EDITED;
    // Group and list rows are marked anew but not rebuilt: this runs inside onFocus() of one of
    // them, and a rebuild would remove the very field that is calling.
    markCurrentRows();
    rebuildWorkingRows();
    classification = WorkingSet();
    rebuildEntryRows();
    applyMode();
}

void ROUGH_CLASSIFICATION_PANEL::markTopEdited(bool renamed)
{
    // The mode decides what an edit leads to. An administrator may apply it to the group or list,
    // while in normal mode it stays local and the "Custom" field offers to discard it.
    if (isAdministrative()) {
        roughApply->enable(true);
        listApply->enable(true);
        setStatus(topStatus, false);
        state &= ~ROUGH_PANEL_TOP_EDITED;
    } else {
        roughApply->enable(false);
        listApply->enable(false);
        setStatus(topStatus, true);
        state |= ROUGH_PANEL_TOP_EDITED;
    }
    if (renamed) {
        rebuildEntryRows();
        // The rebuilt entry rows do not yet have the state of the mode, so it is set again.
        applyMode();
    }
}

void ROUGH_CLASSIFICATION_PANEL::applyToRoughGroup()
{
    ROUGH_GROUP* group = CurrentRoughGroup();
    CUTTING_LIST* set = WorkingSet();
    if (group && set) {
        for (CUTTING_ENTRY* entry : set->entries) {
            for (size_t i = 0; i < group->entries.size(); ++i) {
                // Working-set entries and group items are separate objects, so they are matched by
                // name and the first match is taken. Greyed entries find no item and are passed
                // over. Only yields are copied, not ticks.
                ROUGH_ITEM* item = RoughItemAt(*group, i);
                if (item && SameName(item->getName(), entry->getName())) {
                    item->yieldMin = entry->yieldMin();
                    item->yieldMax = entry->yieldMax();
                    break;
                }
            }
        }
    }
    // Switched off even when there was no group to copy to; the next edit enables it again.
    roughApply->enable(false);
}

void ROUGH_CLASSIFICATION_PANEL::applyToCuttingList()
{
    CUTTING_LIST* list = CurrentRoughCuttingList();
    CUTTING_LIST* set = WorkingSet();
    if (list && set) {
        for (CUTTING_ENTRY* entry : set->entries) {
            for (CUTTING_ENTRY* target : list->entries) {
                if (SameName(target->getName(), entry->getName())) {
                    // Whether a cutting is missing from the rough group depends on the current
                    // group, so that flag must not be stored in the list. An entry with the
                    // main-list and the greyed flag leaves only the main-list flag here.
                    target->flags = entry->flags & ~static_cast<uint32_t>(CUTTING_NOT_IN_ROUGH_GROUP);
                    break;
                }
            }
        }
    }
    listApply->enable(false);
}

void ROUGH_CLASSIFICATION_PANEL::discardTopEdits()
{
    setStatus(topStatus, false);
    state &= ~ROUGH_PANEL_TOP_EDITED;
    // Rebuilds the working set from the group and list, which still hold the values from before
    // the edits.
    Changed();
}

void ROUGH_CLASSIFICATION_PANEL::markLowerEdited()
{
    // The edit is already in the edited set; this only decides whether it can be applied or, in
    // normal mode, discarded through the status field.
    if (isAdministrative()) {
        lowerApply->enable(true);
        setStatus(lowerStatus, false);
        state &= ~ROUGH_PANEL_LOWER_EDITED;
    } else {
        lowerApply->enable(false);
        setStatus(lowerStatus, true);
        state |= ROUGH_PANEL_LOWER_EDITED;
    }
}

namespace {

// The target's entries replaced by copies of the source's (names, copies
// of the stored diamonds, flags; no yields).
void CopyCustomSet(const CUTTING_LIST& source, CUTTING_LIST& target)
{
    // Source and target must be different sets, or the entries would be gone before they are
    // copied.
    target.clear();
    for (CUTTING_ENTRY* entry : source.entries) {
        // Each set gets its own diamond, so editing a custom cutting cannot change the applied
        // one. An entry without a diamond is copied without one.
        DIAMOND_STORAGE* diamond = entry->storedDiamond() ? entry->storedDiamond()->clone() : nullptr;
        target.add(new CUTTING_ENTRY(entry->getName(), diamond, entry->flags));
    }
}

}  // namespace

void ROUGH_CLASSIFICATION_PANEL::applyCustomCuttings()
{
    // The panel shows the edited set, which stays as it is, so no refresh is needed.
    CopyCustomSet(EditedCustomSet(), AppliedCustomSet());
    lowerApply->enable(false);
}

void ROUGH_CLASSIFICATION_PANEL::discardCustomEdits()
{
    setStatus(lowerStatus, false);
    state &= ~ROUGH_PANEL_LOWER_EDITED;
    // Copies in the opposite direction to applyCustomCuttings(). The entries behind the rows are
    // replaced, so the refresh has to follow directly.
    CopyCustomSet(AppliedCustomSet(), EditedCustomSet());
    RefreshRoughClassificationPanels();
}

void ROUGH_CLASSIFICATION_PANEL::selectCustomRow(CUTTING_ENTRY* entry)
{
    // Leaves Apply and Remove enabled in the chosen row only, so they can act on no other cutting
    // than the selected one.
    for (ASSIGNED_ENTRY_ROW* row : assignedRows) {
        const bool selected = row->field->getObject() == entry;
        if (selected)
            row->field->setColors(187, 182, 180, 187);
        else
            row->field->setGreyColors();
        row->field->textBox->redraw();
        row->apply->enable(selected);
        row->remove->enable(selected);
    }
    if (entry)
        ShowCuttingInMarkingPanel(entry->storedDiamond());
}

// Gives the entry the first diamond of the current marking. Returns false and changes nothing when
// there is no entry or no such diamond.
bool ROUGH_CLASSIFICATION_PANEL::applyMarkingToCustom(CUTTING_ENTRY* entry)
{
    const std::vector<DIAMOND_STORAGE*> diamonds = CurrentMarkingDiamonds();
    if (!entry || diamonds.empty() || !diamonds.front())
        return false;
    if (!entry->storedDiamond()) {
        auto* fresh = new DIAMOND_STORAGE();
        diamonds.front()->copyTo(*fresh);
        const char* name = fresh->getCutName();
        // An entry without a diamond is replaced by a new one with the same flags. The old name is
        // kept when the diamond has no cutting name.
        auto* replacement = new CUTTING_ENTRY(name ? name : entry->getName(), fresh, entry->flags);
        // The new entry takes the place of the old, which keeps the order of the rows, and it is
        // in the set before the old one is deleted. Callers must not use the old pointer
        // afterwards.
        std::replace(EditedCustomSet().entries.begin(), EditedCustomSet().entries.end(), entry, replacement);
        delete entry;
        entry = replacement;
    } else {
        // With a diamond present only its content is overwritten, so the pointer to the entry
        // stays valid.
        diamonds.front()->copyTo(*entry->storedDiamond());
        if (const char* name = entry->storedDiamond()->getCutName())
            entry->setName(name);
    }
    markLowerEdited();
    RefreshRoughClassificationPanels();
    return true;
}

void ROUGH_CLASSIFICATION_PANEL::removeCustom(CUTTING_ENTRY* entry)
{
    std::vector<CUTTING_ENTRY*>& entries = EditedCustomSet().entries;
    const auto it = std::find(entries.begin(), entries.end(), entry);
    // An entry that is not in the edited set is left alone and not deleted, which protects entries
    // of the applied set.
    if (it == entries.end())
        return;
    // Taken out before it is deleted, so the set never holds a pointer to a deleted entry.
    entries.erase(it);
    delete entry;
    markLowerEdited();
    RefreshRoughClassificationPanels();
}

// ---- Opening, sections, refresh ---------------------------------------------------------------

ROUGH_CLASSIFICATION_PANEL* OpenRoughClassificationPanel()
{
    auto* panel = new ROUGH_CLASSIFICATION_PANEL();
    panel->state &= ~(ROUGH_PANEL_TOP_EDITED | ROUGH_PANEL_LOWER_EDITED);
    RefreshRoughClassificationPanels();
    panel->section->refreshAppraiserSection();
    // Grade values -1 and 0 open the panel with its lower section; any other, such as 3, opens it
    // without.
    const int grade = GradeClassValue();
    if (grade == -1 || grade == 0)
        ShowLowerSection(panel);
    else
        HideLowerSection(panel, false);
    RepaintDesktop();
    // Shown last, once the rows are filled and the height is settled.
    panel->show(1);
    return panel;
}

void RefreshRoughClassificationPanels()
{
    for (auto* panel : PanelsOfTypeAs<ROUGH_CLASSIFICATION_PANEL>(ROUGH_CLASSIFICATION_PANEL_TYPE))
        panel->refresh();
}

namespace {

void Resize(ROUGH_CLASSIFICATION_PANEL* panel, int height)
{
    const DesktopWindow* w = panel->getWindow();
    // Keeps the top left corner, so the panel grows and shrinks at its lower edge. The desktop is
    // repainted for the part uncovered by shrinking.
    panel->setRect(w->left, w->top, ROUGH_PANEL_WIDTH, height);
    RepaintDesktop();
}

void ShowLower(ROUGH_CLASSIFICATION_PANEL* panel, bool on)
{
    panel->section->showClassLists(on);
    for (Control* c : {static_cast<Control*>(panel->lowerStatus), static_cast<Control*>(panel->lowerApply)}) {
        if (on)
            c->attach();
        else
            c->detach();
    }
    if (on) {
        panel->customView->attach();
        // The frame is not covered by the view's own attach, so both are switched in each branch.
        panel->customView->frame()->attach();
    } else {
        panel->customView->detach();
        panel->customView->frame()->detach();
    }
}

}  // namespace

void ShowLowerSection(ROUGH_CLASSIFICATION_PANEL* panel)
{
    if (!panel || (panel->state & ROUGH_PANEL_LOWER_SHOWN))
        return;
    panel->state |= ROUGH_PANEL_LOWER_SHOWN;
    ShowLower(panel, true);
    Resize(panel, ROUGH_PANEL_FULL_HEIGHT);
    // Place() detached the rows that were added while the custom view was hidden; building them
    // again now attaches them.
    panel->refresh();
}

void HideLowerSection(ROUGH_CLASSIFICATION_PANEL* panel, bool force)
{
    // Does nothing for a section already hidden unless forced, as the constructor does to bring
    // the controls and the height in line.
    if (!panel || (!force && !(panel->state & ROUGH_PANEL_LOWER_SHOWN)))
        return;
    panel->state &= ~ROUGH_PANEL_LOWER_SHOWN;
    ShowLower(panel, false);
    Resize(panel, ROUGH_PANEL_HEIGHT);
}

// ---- Editing commands -------------------------------------------------------------------------

void AssignCuttingToRoughGroup(const char* name)
{
    CUTTING_LIST* set = WorkingSet();
    ROUGH_GROUP* group = CurrentRoughGroup();
    if (!set || !group || !name)
        return;
    for (CUTTING_ENTRY* entry : set->entries) {
        // Only a greyed entry is accepted, so a cutting the group already has is not added twice.
        if (SameName(entry->getName(), name) && (entry->flags & CUTTING_NOT_IN_ROUGH_GROUP)) {
            entry->flags &= ~static_cast<uint32_t>(CUTTING_NOT_IN_ROUGH_GROUP);
            group->add(new ROUGH_ITEM(entry->getName(), kAssignedYieldMin, kAssignedYieldMax));
            Changed();
            // Changed() rebuilds the working set this loop walks over, so the loop must not go on
            // after it.
            return;
        }
    }
}

void AddCuttingToCuttingList(const char* name)
{
    CUTTING_LIST* list = CurrentRoughCuttingList();
    // A name already in the list is refused, also in another case, so this command makes no
    // duplicates.
    if (!list || !name || ListHolds(list, name))
        return;
    list->add(new CUTTING_ENTRY(name, CUTTING_MAIN_LIST, kListYieldMin, DefaultYieldMax(name), nullptr));
    Changed();
}

void RemoveCuttingFromCuttingList(const char* name)
{
    CUTTING_LIST* list = CurrentRoughCuttingList();
    if (!list || !name)
        return;
    // Deletes matching entries inside the test, which then reports them for removal; duplicates of
    // the name go too. The name must not be the text of one of these entries, as it is still
    // compared after a match has been deleted.
    std::erase_if(list->entries, [&](CUTTING_ENTRY* e) {
        if (!SameName(e->getName(), name))
            return false;
        delete e;
        return true;
    });
    Changed();
}

// Kind 2 makes the full group, kind 1 a copy of the current one, and anything else an empty group.
// Kind 1 without a current group ends up empty too.
ROUGH_GROUP* CreateRoughGroup(int kind)
{
    ROUGH_GROUP* current = CurrentRoughGroup();
    ROUGH_GROUP* group = nullptr;
    if (kind == 2) {
        group = MakeSemipolishedGroup();
        group->setName("Full");
    } else if (kind == 1 && current) {
        const std::string name = std::string("Copy of ") + (current->getName() ? current->getName() : "");
        group = new ROUGH_GROUP(name.c_str());
        // The copy gets new items with the same names and yields, so editing it leaves the source
        // as it was.
        for (size_t i = 0; i < current->entries.size(); ++i)
            if (ROUGH_ITEM* item = RoughItemAt(*current, i))
                group->add(new ROUGH_ITEM(item->getName(), item->yieldMin, item->yieldMax));
    } else {
        group = new ROUGH_GROUP("New Rough Group");
    }
    RoughGroupList().push_back(group);
    // Has to precede Changed(), so that the working set is rebuilt for the new group.
    SetCurrentRoughGroup(group);
    Changed();
    return group;
}

CUTTING_LIST* CreateRoughCuttingList(int kind)
{
    CUTTING_LIST* current = CurrentRoughCuttingList();
    CUTTING_LIST* list = nullptr;
    if (kind == 2) {
        list = new CUTTING_LIST("Full list");
        ForEachRegisteredCutting(CopyRegisteredItem, list);
    } else if (kind == 1 && current) {
        const std::string name = std::string("Copy of ") + (current->getName() ? current->getName() : "");
        list = new CUTTING_LIST(name.c_str());
        // Names and ticks are taken over, but yields start again at 0.45 and the default upper
        // value for the name.
        for (CUTTING_ENTRY* entry : current->entries)
            list->add(new CUTTING_ENTRY(entry->getName(), entry->flags, kListYieldMin,
                                        DefaultYieldMax(entry->getName()), nullptr));
    } else {
        list = new CUTTING_LIST("New Cutting List");
    }
    RoughCuttingLists().push_back(list);
    SetCurrentRoughCuttingList(list);
    Changed();
    return list;
}

namespace {

// Takes the current element out (deleted); the one now at its index, else
// the one before it, becomes current.
template <class T, class List>
T* RemoveCurrent(List& list, T* current)
{
    const auto it = std::find(list.begin(), list.end(), current);
    // An element that is not in the list is returned as it was, neither deleted nor replaced.
    if (it == list.end())
        return current;
    const size_t index = static_cast<size_t>(it - list.begin());
    list.erase(it);
    delete current;
    // After the erase the same index holds the next element. From A, B, C, removing B at 1 gives
    // C; removing C at 2 finds two elements left and gives the last, B; removing the only element
    // gives null.
    if (index < list.size())
        return list[index];
    return list.empty() ? nullptr : list.back();
}

}  // namespace

void RemoveCurrentRoughGroup()
{
    if (ROUGH_GROUP* current = CurrentRoughGroup()) {
        // The current pointer is replaced in the statement that deletes its group, before
        // Changed() can read it.
        SetCurrentRoughGroup(RemoveCurrent<ROUGH_GROUP>(RoughGroupList(), current));
        Changed();
    }
}

void RemoveCurrentRoughCuttingList()
{
    if (CUTTING_LIST* current = CurrentRoughCuttingList()) {
        SetCurrentRoughCuttingList(RemoveCurrent<CUTTING_LIST>(RoughCuttingLists(), current));
        Changed();
    }
}

// ---- Marking panel, controls, command ---------------------------------------------------------

void ShowCuttingInMarkingPanel(DIAMOND_STORAGE* diamond)
{
    const MARKING_PANEL_HOOKS& hooks = MarkingPanelHooks();
    // Without a hook to make markings there is nothing to show, so the call is ignored.
    if (!diamond || !hooks.makeMarking)
        return;
    // The marking is made from a clone, so what happens to it cannot change the caller's diamond.
    DIAMOND_STORAGE* copy = diamond->clone();
    if (!copy)
        return;
    OBJECT* marking = hooks.makeMarking(copy);
    if (!marking)
        return;
    ShowMarkingInMarkingPanel(marking);
    // Deleted right after the call, so ShowMarkingInMarkingPanel() has to take what it needs from
    // it before returning.
    delete marking;
}

void DestroyBitmapControl(BITMAP_CONTROL* control)
{
    delete control;
}

// argv[1] is the path of the file; without it nothing is loaded. The result is 0 in each case, so
// it does not tell whether the file was loaded.
int LoadRoughClassificationCommand(int argc, char** argv)
{
    if (argc < 2 || !argv[1])
        return 0;
    // A damaged file changes nothing and says why.
    LoadRoughClassificationFileFor("LoadRoughClassification", argv[1]);
    return 0;
}

namespace {

// The constructor of this static object ties the command name to its function, so no explicit call
// is needed.
CommandBinding gBinding("LoadRoughClassification", &LoadRoughClassificationCommand);

}  // namespace

void InstallRoughClassificationPanel()
{
    static bool installed = false;
    // A second call would add the desktop item again.
    if (installed)
        return;
    installed = true;
    SetRoughClassificationOpener(OpenFromAction);
    SetRoughClassificationRefresher(RefreshRoughClassificationPanels);
    AddDesktopOpenItem("Cutting information (obsolette)...",
                       "The rough classification: rough groups, cutting lists and grade classes", &OpenRoughPanelFromMenu);
    // Wrapped in a lambda because the action takes no result, while OpenRoughClassificationPanel()
    // returns the panel.
    SetWorkspaceAction("Rough classification...", [] { OpenRoughClassificationPanel(); },
                       "The rough classification: rough groups, cutting lists and grade classes");
}
