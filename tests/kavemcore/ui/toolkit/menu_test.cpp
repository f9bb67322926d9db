// Popup menus: filling, opening, choosing an item and closing.

#include "ui/toolkit/Menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Choose and ChooseValue append here in call order. The fixture empties it before each test, so a
// test can compare the whole list and catch extra calls as well as missing ones.
std::vector<std::string> gChosen;

void Choose(void* what)
{
    gChosen.emplace_back(static_cast<const char*>(what));
}

void ChooseValue(void* what, int value)
{
    gChosen.push_back(std::string(static_cast<const char*>(what)) + " " + std::to_string(value));
}

// Adds entries but nothing that can be chosen, which ShowPopupMenu treats like no items at all.
void OnlySeparators(MENU* menu, void*)
{
    menu->addSeparator();
    menu->addSeparator();
}

// The tag given to ShowPopupMenu arrives here and becomes the argument of each item, so it must be
// a C string that Choose and ChooseValue can cast back.
void ThreeItems(MENU* menu, void* tag)
{
    menu->addItem(&Choose, tag, "First", 0);
    menu->addSeparator();
    menu->addValueItem(&ChooseValue, tag, 7, "Second", MENU_ITEM_EMPHASISED);
    menu->addItem(&Choose, tag, "Disabled", MENU_ITEM_DISABLED);
    menu->addItem(nullptr, tag, "No action", 0);
}

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override { gChosen.clear(); }
    // Popups are counted globally, so one left open here would upset the counts in the next test.
    void TearDown() override { CloseAllPopupMenus(); }
};

TEST_F(MenuTest, AMenuWithoutItemsIsNeverOpened)
{
    EXPECT_EQ(ShowPopupMenu(&OnlySeparators, nullptr, 0, 0), nullptr);
    EXPECT_EQ(ShowPopupMenu(nullptr, nullptr, 0, 0), nullptr);
    EXPECT_EQ(GetPopupMenuCount(), 0);
}

TEST_F(MenuTest, ItemsKeepTheirOrderFlagsAndPlaces)
{
    char tag[] = "m";
    MENU* menu = ShowPopupMenu(&ThreeItems, tag, 30, 40);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getType(), SYSTEM_PANEL_TYPE);
    EXPECT_STREQ(menu->getTypeName(), "SYSTEM_PANEL");
    EXPECT_EQ(IsWindowObject(menu), 1);
    EXPECT_EQ(menu->layer, 0);
    EXPECT_EQ(menu->left, 30);
    EXPECT_EQ(menu->top, 40);
    ASSERT_EQ(menu->getItemCount(), 5);
    EXPECT_EQ(menu->getItem(1)->getText(), nullptr);  // the separator
    // Items are 20 high and a separator is 2: the separator starts at 20, "Second" at 22, and four
    // items plus one separator give the height 4 * 20 + 2 = 82.
    EXPECT_EQ(menu->getItem(1)->box.top, 20);
    EXPECT_EQ(menu->getItem(2)->box.top, 22);
    EXPECT_EQ(menu->contentHeight, 82);
    MENU_ITEM* second = menu->findItem("Second");
    ASSERT_NE(second, nullptr);
    // "Second" is the one item added with MENU_ITEM_EMPHASISED, so its text colour shows that the
    // flag took effect.
    EXPECT_EQ(second->getTextObject()->colour[0], 242);
    EXPECT_FALSE(menu->findItem("Disabled")->isEnabled());
    EXPECT_TRUE(menu->findItem("First")->isEnabled());
    EXPECT_EQ(menu->findItem("Missing"), nullptr);
    EXPECT_EQ(GetPopupMenu(0), menu);
}

TEST_F(MenuTest, ChoosingAnItemRunsItsCallbackAndClosesEveryPopup)
{
    // Different tags let gChosen tell which menu's item ran.
    char first[] = "a";
    char second[] = "b";
    MENU* menuA = ShowPopupMenu(&ThreeItems, first, 0, 0);
    MENU* menuB = ShowPopupMenu(&ThreeItems, second, 10, 10);
    ASSERT_EQ(GetPopupMenuCount(), 2);
    // An item without a callback leaves the popups open.
    menuB->findItem("No action")->click();
    EXPECT_EQ(GetPopupMenuCount(), 2);
    // One click in menuB closes menuA too. The entry "b 7" joins menuB's tag and the value given
    // to addValueItem.
    menuB->findItem("Second")->click();
    EXPECT_EQ(gChosen, (std::vector<std::string>{"b 7"}));
    EXPECT_EQ(GetPopupMenuCount(), 0);
    (void)menuA;

    MENU* again = ShowPopupMenu(&ThreeItems, first, 0, 0);
    again->findItem("First")->click();
    // gChosen is not cleared within a test, so the earlier entry stays in front. "First" goes
    // through Choose, which adds no number.
    EXPECT_EQ(gChosen, (std::vector<std::string>{"b 7", "a"}));
    EXPECT_EQ(GetPopupMenuCount(), 0);
}

// Reports its own deletion through a flag owned by the test, so the flag must outlive the object.
class Dependent : public OBJECT {
public:
    explicit Dependent(bool* deleted) : OBJECT(OBJECT_DELETE_UNLINKED), deleted_(deleted) {}
    ~Dependent() override { *deleted_ = true; }

private:
    bool* deleted_;
};

TEST_F(MenuTest, ADependentLivesAsLongAsTheMenu)
{
    bool deleted = false;
    MENU* menu = ShowPopupMenu(&ThreeItems, const_cast<char*>("x"), 0, 0);
    menu->addDependent(new Dependent(&deleted));
    EXPECT_FALSE(deleted);
    // The test has no delete of its own: closing the menu is what ends the dependent.
    ClosePopupMenu(menu);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(GetPopupMenuCount(), 0);
}

TEST_F(MenuTest, ClosingAllPopupsEmptiesTheStack)
{
    for (int i = 0; i < 3; ++i)
        ShowPopupMenu(&ThreeItems, const_cast<char*>("x"), i, i);
    EXPECT_EQ(GetPopupMenuCount(), 3);
    // Of the three popups, the one with the highest index is the front window of layer 0.
    EXPECT_EQ(GetFrontWindow(0), GetPopupMenu(2));
    CloseAllPopupMenus();
    EXPECT_EQ(GetPopupMenuCount(), 0);
    EXPECT_EQ(GetFrontWindow(0), nullptr);
    // Closing a popup is not a choice, so no item callback may have run.
    EXPECT_TRUE(gChosen.empty());
}

}  // namespace
