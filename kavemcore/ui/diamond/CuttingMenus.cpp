/*
 * Builds menus and a panel from the registered cuttings, turns chosen cuttings into figures, and
 * converts a brilliant figure to the other brilliant class. For a menu, GroupRegisteredCuttings
 * hands groups to AddGroup, which asks a describe callback for the action of each cutting and
 * keeps the answers in an ACTION_HOLDER that the menu items point into. The panel fills a list
 * model from the same registry and works on its selected rows. The ready-made submenu and the
 * panel both end in CreateFigureFromStorage, which announces the new figure and posts a refresh.
 */
#include "ui/diamond/CuttingMenus.h"

#include "Device/PanelPositions.h"
#include "Diamond/BrilliantConversion.h"
#include "Diamond/CuttingRegistry.h"
#include "GeometryModels/BrilliantCut.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "mainlib/MainLoop.h"
#include "ui/toolkit/Buttons.h"
#include "mainlib/Events.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/ListControl.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// The actions of one menu item; it lives as long as the menus that show
// it (linked to their holders, deleted with its last link).
class ACTION_HOLDER : public OBJECT {
public:
    struct Action {
        CUTTING_ACTION callback;
        void* argument1;
        void* argument2;
        std::string text;
        int value;
    };

    ACTION_HOLDER() : OBJECT(OBJECT_DELETE_UNLINKED) {}

    // Menu items keep raw pointers to these entries, so each one is allocated on its own and keeps
    // its address when the vector grows.
    std::vector<std::unique_ptr<Action>> actions;
};

void RunAction(void* action, int)
{
    const auto* a = static_cast<ACTION_HOLDER::Action*>(action);
    // A describe callback may answer true and leave the callback null; such an item is shown but
    // does nothing.
    if (a->callback) {
        a->callback(a->argument1, a->argument2);
    }
}

// A click on a submenu item runs the holder's first action.
void RunFirstAction(void* holder, int value)
{
    // front() needs at least one action. AddGroup keeps this rule by deleting an empty holder
    // before a menu can refer to it.
    RunAction(static_cast<ACTION_HOLDER*>(holder)->actions.front().get(), value);
}

// The submenu of a holder of several actions.
void FillActions(MENU* menu, void* holder)
{
    auto* h = static_cast<ACTION_HOLDER*>(holder);
    // The submenu's items point into the holder, so the holder is linked to this menu as well as
    // to the parent menu.
    menu->addDependent(h);
    for (const auto& action : h->actions) {
        menu->addValueItem(RunAction, action.get(), action->value, action->text.c_str(), 0);
    }
}

// Carries the arguments of AddCuttingsMenu through the void pointer of GroupRegisteredCuttings. It
// sits on the caller's stack, so it is valid only during that call.
struct GroupFill {
    MENU* menu;
    CUTTING_DESCRIBE describe;
    void* user;
};

// Turns one group into at most one item. If two of three cuttings are described, the holder gets
// two actions and the menu one submenu item with the first one's text; if only one is described,
// the menu gets a plain value item. The answer is false in every case, also for a group without
// actions.
bool AddGroup(DIAMOND_STORAGE** group, int count, void* fill)
{
    const auto* f = static_cast<GroupFill*>(fill);
    auto* holder = new ACTION_HOLDER();
    for (int i = 0; i < count; ++i) {
        CUTTING_ACTION callback = nullptr;
        void* a1 = nullptr;
        void* a2 = nullptr;
        const char* text = nullptr;
        int value = 0;
        if (f->describe(f->menu, &callback, &a1, &a2, &text, &value, group[i], f->user)) {
            holder->actions.push_back(
                std::make_unique<ACTION_HOLDER::Action>(ACTION_HOLDER::Action{callback, a1, a2, text ? text : "", value}));
        }
    }
    if (holder->actions.empty()) {
        // No menu is linked to the holder yet, so it has to be deleted by hand here.
        delete holder;
        return false;
    }
    ACTION_HOLDER::Action& first = *holder->actions.front();
    if (holder->actions.size() == 1) {
        f->menu->addValueItem(RunAction, &first, first.value, first.text.c_str(), 0);
    } else {
        f->menu->addSubmenuWithValue(FillActions, RunFirstAction, holder, first.value, first.text.c_str(), 0);
    }
    f->menu->addDependent(holder);
    return false;
}

void CreateFromStorage(void* stored, void*)
{
    CreateFigureFromStorage(static_cast<DIAMOND_STORAGE*>(stored));
}

bool DescribeCuttingMenuAction(MENU*, CUTTING_ACTION* callback, void** a1, void** a2, const char** text, int* value,
                               DIAMOND_STORAGE* stored, void*)
{
    *callback = CreateFromStorage;
    *a1 = stored;
    *a2 = nullptr;
    *text = stored->getName();
    *value = 0;
    return true;
}

constexpr int kPanelWidth = 192;
constexpr int kPanelHeight = 256;

int CreateClicked(void* panel)
{
    static_cast<DIAMOND_PANEL*>(panel)->createSelected();
    return 1;
}

void ConvertClicked(void* figure)
{
    ConvertBrilliantFigure(static_cast<DIAMOND_ENTRY*>(figure));
}

}  // namespace

void AddCuttingsMenu(MENU* menu, CUTTING_DESCRIBE describe, void* user)
{
    if (!menu || !describe) {
        return;
    }
    GroupFill fill{menu, describe, user};
    GroupRegisteredCuttings(AddGroup, &fill);
}

void ShowCuttingsSubmenu(MENU* menu)
{
    AddCuttingsMenu(menu, DescribeCuttingMenuAction, nullptr);
}

DIAMOND_ENTRY* CreateFigureFromStorage(DIAMOND_STORAGE* stored)
{
    DIAMOND_ENTRY* figure = MakeFigureFromStorage(stored);
    if (figure) {
        RaiseObjectChanged(figure);
        PostCall(nullptr, nullptr, nullptr);
    }
    return figure;
}

// ---- DIAMOND panel ----------------------------------------------------------------------------

DIAMOND_PANEL::DIAMOND_PANEL() : EDIT_PANEL(nullptr, 0, 0, kPanelWidth, kPanelHeight, "DIAMOND")
{
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, DIAMOND_PANEL_ID);
    // The remembered point is the middle of the top edge, 8 below it: (400, 300) puts the left
    // edge at 304 and the top at 292.
    setRect(x - kPanelWidth / 2, y - 8, kPanelWidth, kPanelHeight);
    model = new LIST_MODEL();
    ForEachRegisteredCutting(
        [](DIAMOND_STORAGE* stored, void* m) {
            static_cast<LIST_MODEL*>(m)->add(stored);
            return false;
        },
        model);
    list = new LIST_CONTROL(this, 10, 34, 174, 12, nullptr);
    list->setModel(model);
    createButton = new BUTTON(window, 8, 228, 64, 20, nullptr, CreateClicked, this);
    createButton->setText("Create");
    dragButton = new IMAGE_BUTTON(window, nullptr, 72, 228, 96, 20, "Drag the selected cuttings");
    selectToggle = new TOGGLE_BUTTON(window, 0, 168, 228, 16, 20, SelectAllButton, SelectNoneButton, list);
}

DIAMOND_PANEL::~DIAMOND_PANEL()
{
    SavePanelPosition(window, DIAMOND_PANEL_ID);
    // The list refers to the model, so it goes first.
    delete list;
    delete model;
}

int DIAMOND_PANEL::createSelected()
{
    // The selected cuttings are collected before the first figure is made, so the walk through the
    // list nodes is over by the time CreateFigureFromStorage raises its events.
    std::vector<DIAMOND_STORAGE*> chosen;
    for (LIST_NODE* node = model->firstSelected(); node; node = model->nextSelected(node)) {
        if (OBJECT* object = node->getObject(); object && IsDiamondStorage(object)) {
            chosen.push_back(static_cast<DIAMOND_STORAGE*>(object));
        }
    }
    int made = 0;
    for (DIAMOND_STORAGE* stored : chosen) {
        made += CreateFigureFromStorage(stored) ? 1 : 0;
    }
    return made;
}

DIAMOND_PANEL* OpenDiamondPanel()
{
    auto* panel = new DIAMOND_PANEL();
    RepaintDesktop();
    panel->getWindow()->redraw();
    return panel;
}

// ---- Brilliant conversion ---------------------------------------------------------------------

MENU_ITEM* AddBrilliantConversionItem(DIAMOND_ENTRY* figure, MENU* menu)
{
    if (!menu || BrilliantConversionKind(figure) < 0) {
        return nullptr;
    }
    // The sign of the cut kind is dropped, so a kind and its negative get the same label.
    const int kind = std::abs(figure->model->cutKind());
    return menu->addItem(ConvertClicked, figure,
                         kind == BRILLIANT_KIND ? "Convert to Brilliant" : "Convert to old Brilliant", 0);
}

bool ConvertBrilliantFigure(DIAMOND_ENTRY* figure)
{
    if (BrilliantConversionKind(figure) < 0) {
        return false;
    }
    // The conversion works on a local copy. The figure is written only after
    // ConvertStoredBrilliant succeeds, so a failure leaves it as it was and raises no event.
    DIAMOND_STORAGE stored;
    stored.assignFromFigure(*figure);
    if (!ConvertStoredBrilliant(stored)) {
        return false;
    }
    stored.assignToFigure(*figure);
    RaiseObjectChanged(figure);
    figure->update();
    PostCall(nullptr, nullptr, nullptr);
    return true;
}
