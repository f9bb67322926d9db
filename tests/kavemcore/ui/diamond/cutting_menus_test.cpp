// Diamond figures from the registered cuttings: the grouped "Diamond"
// submenu, the DIAMOND panel, and the conversion between the brilliant
// classes.

#include "../../Diamond/CuttingTestSupport.h"

#include "Device/PanelPositions.h"
#include "mainlib/StationState.h"
#include "Diamond/BrilliantConversion.h"
#include "Diamond/ElongatedBrilliants.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/Project.h"
#include "ui/diamond/CuttingMenus.h"
#include "mainlib/Events.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/Menu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using cuttest::Id;
using cuttest::OtherBrilliant;

// Objects reported by EVENT_OBJECT_CHANGED, in order of arrival. The tests compare these pointers
// but never follow them, so an entry may outlive its object.
std::vector<OBJECT*> gChanged;

// Listener for the event. The object arrives as void*, so the cast is right only while the sender
// passes the address of an OBJECT.
void Changed(void*, void* object)
{
    gChanged.push_back(static_cast<OBJECT*>(object));
}

// The figures on the global list, oldest first.
std::vector<DIAMOND_ENTRY*> Figures()
{
    std::vector<DIAMOND_ENTRY*> figures;
    for (OBJECT_LINK* link = FiguresRoot.findLinkOfType(DIAMOND_ENTRY_TYPE); link;
         link = FiguresRoot.findNextLinkOfType(DIAMOND_ENTRY_TYPE, link)) {
        // The root is walked from the newest link to the oldest, so putting each figure in front
        // reverses the order: links 3, 2, 1 give the figures 1, 2, 3.
        figures.insert(figures.begin(), static_cast<DIAMOND_ENTRY*>(link->target()));
    }
    return figures;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    // The length test comes first because the unsigned subtraction would wrap for a shorter text.
    // Callers put a blank before the number, so "A 12" does not pass for " 2".
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Adds to the registry fixture a listener keyed by the test object and a clean-up of popups and
// figures. Both the list of figures and the list of listeners are global, so whatever stayed would
// show up in the next test.
class CuttingMenuTest : public cuttest::RegistryTest {
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        gChanged.clear();
        AddEventListener(EVENT_OBJECT_CHANGED, this, Changed);
    }
    void TearDown() override
    {
        // Taken off first, so that nothing the deletions below report is recorded and no listener
        // is left with the address of a finished test.
        RemoveEventListener(EVENT_OBJECT_CHANGED, this);
        CloseAllPopupMenus();
        // The first link is looked up anew each round, since the one just used does not survive
        // its figure. The loop ends because a deleted figure leaves the root.
        while (OBJECT_LINK* link = FiguresRoot.findLinkOfType(DIAMOND_ENTRY_TYPE)) {
            delete link->target();
        }
        RegistryTest::TearDown();
    }
    static void Register(DIAMOND_PRICE* model, const char* title)
    {
        // The cutting's own name is the key and the title is the menu text; the tests use
        // different words for the two to tell them apart. A failed ASSERT here leaves only this
        // helper, and the calling test goes on.
        ASSERT_NE(RegisterCutting(model, model->cuttingName(), title, "m.so", 0), nullptr);
    }
};

// Gives ShowCuttingsSubmenu the signature ShowPopupMenu expects; the user pointer is not needed.
void FillDiamondMenu(MENU* menu, void*)
{
    ShowCuttingsSubmenu(menu);
}

std::vector<std::string> Texts(const MENU* menu)
{
    std::vector<std::string> texts;
    for (int i = 0; i < menu->getItemCount(); ++i) {
        const char* text = menu->getItem(i)->getText();
        // An item without text is kept as an empty string, because a std::string must not be built
        // from null and the indices have to match the menu's.
        texts.emplace_back(text ? text : "");
    }
    return texts;
}

TEST_F(CuttingMenuTest, OneClassIsOneSubmenuAndEachUserCuttingAnItem)
{
    Register(new OtherBrilliant(Id(1, 1), "A"), "Alpha");
    Register(new OtherBrilliant(Id(2, 2), "U1", true), "User 1");
    Register(new OtherBrilliant(Id(3, 3), "B"), "Beta");
    Register(new OtherBrilliant(Id(4, 4), "U2", true), "User 2");

    MENU* menu = ShowPopupMenu(FillDiamondMenu, nullptr, 10, 10);
    ASSERT_NE(menu, nullptr);
    // Four registrations give three items. "Alpha" and "Beta" share a class and fold into one
    // group, titled after the first of them; each user cutting stands alone, though "Beta" was
    // registered between the two.
    EXPECT_EQ(Texts(menu), (std::vector<std::string>{"Alpha", "User 1", "User 2"}));
    auto* group = dynamic_cast<SUBMENU_ITEM*>(menu->getItem(0));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(dynamic_cast<SUBMENU_ITEM*>(menu->getItem(1)), nullptr);
    EXPECT_EQ(dynamic_cast<SUBMENU_ITEM*>(menu->getItem(2)), nullptr);

    MENU* submenu = group->openSubmenu();
    ASSERT_NE(submenu, nullptr);
    EXPECT_EQ(Texts(submenu), (std::vector<std::string>{"Alpha", "Beta"}));
    // The right edge is inclusive, so the submenu touches its parent without covering it.
    EXPECT_EQ(submenu->left, menu->right + 1);

    // Choosing "Beta" makes a figure of it and closes every popup.
    const int before = CuttingFigureCount();
    submenu->findItem("Beta")->click();
    EXPECT_EQ(GetPopupMenuCount(), 0);
    std::vector<DIAMOND_ENTRY*> figures = Figures();
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_STREQ(figures[0]->model->cuttingName(), "B");
    // The counter may have run on from earlier tests, so the number is taken relative to it: with
    // 4 figures made before, the name must end in " 5".
    EXPECT_TRUE(EndsWith(figures[0]->getName(), " " + std::to_string(before + 1))) << figures[0]->getName();
    EXPECT_EQ(gChanged, (std::vector<OBJECT*>{figures[0]}));

    // A click on the group item itself makes its first cutting.
    menu = ShowPopupMenu(FillDiamondMenu, nullptr, 10, 10);
    static_cast<MENU_ITEM*>(menu->getItem(0))->click();
    // The click above closed the popups, so the menu has to be opened again before another item
    // can be looked up.
    menu = ShowPopupMenu(FillDiamondMenu, nullptr, 10, 10);
    menu->findItem("User 2")->click();
    figures = Figures();
    ASSERT_EQ(figures.size(), 3u);
    EXPECT_STREQ(figures[1]->model->cuttingName(), "A");
    EXPECT_STREQ(figures[2]->model->cuttingName(), "U2");
}

TEST_F(CuttingMenuTest, FiguresTakeTheSixColoursInTurnAndARunningNumber)
{
    Register(new OtherBrilliant(Id(1, 1), "A"), "Alpha");
    DIAMOND_STORAGE* stored = CuttingRegistryEntry(0)->shown;
    const int first = CuttingFigureCount();
    std::set<int> colours;
    // Seven figures for six colours: the seventh must come round to the colour of the first.
    for (int i = 0; i < 7; ++i) {
        DIAMOND_ENTRY* figure = CreateFigureFromStorage(stored);
        ASSERT_NE(figure, nullptr);
        ASSERT_NE(figure->placed, nullptr);
        // The colour index is the count before the figure is made and the number in the name is
        // one higher. With first = 4 the first figure takes GetDistinctColor(4) and is called "A
        // 5", after the cutting's name and not its title.
        EXPECT_EQ(figure->placed->defaultColour, GetDistinctColor(first + i));
        EXPECT_EQ(std::string(figure->getName()), "A " + std::to_string(first + i + 1));
        if (i < 6)
            colours.insert(figure->placed->defaultColour);
        else
            EXPECT_EQ(figure->placed->defaultColour, Figures()[0]->placed->defaultColour);
    }
    EXPECT_EQ(colours.size(), 6u);
    EXPECT_EQ(CuttingFigureCount(), first + 7);
    EXPECT_EQ(gChanged.size(), 7u);
}

TEST_F(CuttingMenuTest, TheDiamondPanelListsRegistrationsAndCreatesTheSelected)
{
    RegisterBrilliant();  // with its first-class alias, which is not listed
    Register(new OtherBrilliant(Id(1, 1), "A"), "Alpha");
    Register(new OtherBrilliant(Id(2, 2), "B"), "Beta");

    DIAMOND_PANEL* panel = OpenDiamondPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_STREQ(panel->getTitle(), "DIAMOND");
    PANEL_WINDOW* w = panel->getWindow();
    EXPECT_EQ(w->width, 192);
    EXPECT_EQ(w->height, 256);
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, DIAMOND_PANEL_ID);
    // The stored position is the middle of the top edge, 8 below it: half of the width 192 is 96.
    EXPECT_EQ(w->left, x - 96);
    EXPECT_EQ(w->top, y - 8);

    ASSERT_EQ(panel->model->count(), 3);
    std::vector<std::string> labels;
    for (LIST_NODE* node = panel->model->first(); node; node = node->next)
        labels.emplace_back(node->getObject()->getName());
    EXPECT_EQ(labels, (std::vector<std::string>{"Brilliant", "Alpha", "Beta"}));

    // "Create" with nothing selected makes nothing; with two rows, two.
    panel->createButton->click();
    EXPECT_TRUE(Figures().empty());
    panel->list->setSelected(panel->model->first()->getObject(), LIST_SELECT_ALL);
    // The second call adds to the selection instead of replacing it, so the rows "Brilliant" and
    // "Beta" are selected and "Alpha" between them is not.
    panel->list->setSelected(panel->model->first()->next->next->getObject(), LIST_SELECT_ALL);
    panel->createButton->click();
    const std::vector<DIAMOND_ENTRY*> figures = Figures();
    ASSERT_EQ(figures.size(), 2u);
    // Figures are made in the order of the rows. The "Brilliant" row stands for the second class,
    // not for its alias.
    EXPECT_EQ(figures[0]->model->cutKind(), BRILLIANT2_KIND);
    EXPECT_STREQ(figures[1]->model->cuttingName(), "B");

    // The select toggle selects every row and then none.
    panel->selectToggle->click();
    EXPECT_EQ(panel->list->getStatusText(), std::string("3 items"));
    panel->selectToggle->click();
    EXPECT_EQ(panel->model->firstSelected(), nullptr);

    // Its position is remembered when it goes.
    panel->setRect(100, 200, 192, 256);
    PANEL::destroy(panel);
    GetPanelPosition(&x, &y, DIAMOND_PANEL_ID);
    // The stored point follows from the rectangle just set: 100 + 96 = 196 and 200 + 8 = 208.
    EXPECT_EQ(x, 196);
    EXPECT_EQ(y, 208);
}

// A figure of the first brilliant class, turned and moved.
DIAMOND_ENTRY* FirstClassFigure(BASIS* placement)
{
    auto* model = new BRILLIANT_CUT();
    const double size = 7.5;
    model->setValue(DIAMOND_PARAMETER_SIZE, &size);
    // The new size reaches the solid only here, so this has to come before the placed polyhedron
    // is built on the model.
    model->recalculate();
    SPIN turn;
    // A slanted axis makes w, x, y and z all differ from zero, so an extra turn applied on the
    // wrong side or about a wrong axis would not cancel on the way back.
    turn.setAxisAngle(DEVORU(0.3, -0.5, 0.8), 0.7);
    *placement = BASIS(turn, DEVORU(1, 2, 3), 1.25, 0);
    return new DIAMOND_ENTRY(model, new PLACED_POLYHEDRON(model, *placement));
}

TEST_F(CuttingMenuTest, ConversionThereAndBackRestoresTheStoneAndItsPlace)
{
    BASIS start;
    DIAMOND_ENTRY* figure = FirstClassFigure(&start);
    // The block is copied because the conversion gives the figure another model, and a pointer
    // into the old one could not be relied on afterwards.
    const std::vector<double> a(static_cast<BRILLIANT_CUT*>(figure->model)->parameterBlock(),
                                static_cast<BRILLIANT_CUT*>(figure->model)->parameterBlock() + BRILLIANT_BLOCK_COUNT);
    EXPECT_EQ(BrilliantConversionKind(figure), 1);

    MENU menu(0, 0);
    MENU_ITEM* item = AddBrilliantConversionItem(figure, &menu);
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->getText(), "Convert to Brilliant");
    item->click();
    ASSERT_EQ(figure->model->cutKind(), BRILLIANT2_KIND);
    EXPECT_EQ(gChanged, (std::vector<OBJECT*>{figure}));
    const double* b = static_cast<BRILLIANT_CUT2*>(figure->model)->block();
    EXPECT_DOUBLE_EQ(b[BRILLIANT2_CROWN_ANGLE], a[BRILLIANT_CROWN_ANGLE]);
    EXPECT_DOUBLE_EQ(b[BRILLIANT2_PAVILION_ANGLE], a[BRILLIANT_PAVILION_ANGLE]);
    // The old class stores the width of the crown and the new one the table, which together make
    // 1: a crown width of 0.43 becomes a table of 0.57.
    EXPECT_DOUBLE_EQ(b[BRILLIANT2_TABLE], 1 - a[BRILLIANT_CROWN_WIDTH]);
    EXPECT_DOUBLE_EQ(b[BRILLIANT2_LOWER], a[BRILLIANT_LOWER_RATIO]);
    EXPECT_DOUBLE_EQ(b[BRILLIANT2_RATIO], a[BRILLIANT_GIRDLE_RATIO]);
    EXPECT_DOUBLE_EQ(figure->model->size(), 7.5);
    // The stone turned by an eighth of a turn about its own axis.
    const SPIN& s = figure->placed->placement.spin;
    // This only shows that the spin changed at all. That the turn is the right one follows from
    // the way back, which must cancel it to 1e-12.
    EXPECT_GT(std::fabs(s.w - start.spin.w) + std::fabs(s.z - start.spin.z), 1e-3);

    MENU menu2(0, 0);
    item = AddBrilliantConversionItem(figure, &menu2);
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->getText(), "Convert to old Brilliant");
    item->click();
    ASSERT_EQ(figure->model->cutKind(), BRILLIANT_KIND);
    const double* back = static_cast<BRILLIANT_CUT*>(figure->model)->parameterBlock();
    // Only the entries that the conversion has to carry over are compared. The tolerance allows
    // for rounding, as in 1 - (1 - width).
    for (int i : {BRILLIANT_CROWN_ANGLE, BRILLIANT_PAVILION_ANGLE, BRILLIANT_LOWER_RATIO, BRILLIANT_CROWN_WIDTH,
                  BRILLIANT_STAR_RATIO, BRILLIANT_GIRDLE_RATIO}) {
        EXPECT_NEAR(back[i], a[static_cast<size_t>(i)], 1e-12) << "entry " << i;
    }
    const BASIS& end = figure->placed->placement;
    // A spin and its negative describe the same rotation, so the result is brought to the sign of
    // the start before the parts are compared.
    const double sign = end.spin.w * start.spin.w < 0 ? -1 : 1;
    EXPECT_NEAR(sign * end.spin.w, start.spin.w, 1e-12);
    EXPECT_NEAR(sign * end.spin.x, start.spin.x, 1e-12);
    EXPECT_NEAR(sign * end.spin.y, start.spin.y, 1e-12);
    EXPECT_NEAR(sign * end.spin.z, start.spin.z, 1e-12);
    EXPECT_NEAR(end.shift.x, 1, 1e-12);
    EXPECT_NEAR(end.shift.y, 2, 1e-12);
    EXPECT_NEAR(end.shift.z, 3, 1e-12);
    EXPECT_DOUBLE_EQ(end.scale, 1.25);
}

TEST_F(CuttingMenuTest, OtherFiguresGetNoConversionItem)
{
    auto* model = new OVAL_CUT();
    model->recalculate();
    auto* oval = new DIAMOND_ENTRY(model, new PLACED_POLYHEDRON(model, BASIS()));
    MENU menu(0, 0);
    // An oval has a model and a place like the brilliants, so only its kind can rule it out. Null
    // gets the same answers, and a refusal must neither add an item nor report a change.
    EXPECT_EQ(BrilliantConversionKind(oval), -1);
    EXPECT_EQ(AddBrilliantConversionItem(oval, &menu), nullptr);
    EXPECT_FALSE(ConvertBrilliantFigure(oval));
    EXPECT_EQ(BrilliantConversionKind(nullptr), -1);
    EXPECT_EQ(AddBrilliantConversionItem(nullptr, &menu), nullptr);
    EXPECT_EQ(menu.getItemCount(), 0);
    EXPECT_TRUE(gChanged.empty());
}

}  // namespace
