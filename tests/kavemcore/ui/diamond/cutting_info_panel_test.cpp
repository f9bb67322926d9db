// The cutting-information panel: when it opens, its controls in the two
// modes, moving entries, the entry icons, editing through its fields and
// its system menu, and the printed test of the lists.

#include "../../Diamond/CuttingTestSupport.h"

#include "Device/PanelPositions.h"
#include "mainlib/StationSettings.h"
#include "Diamond/CuttingLists.h"
#include "appraise/AppraiserRegistry.h"
#include "mainlib/ScreenBitmap.h"
#include "ui/toolkit/Buttons.h"
#include "ui/diamond/CuttingInfoPanel.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ObjectView.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using cuttest::Printed;

// Plain functions carry no state, so the count of OpenRough calls is kept at namespace scope.
// SetUp zeroes it, which keeps one test's calls out of the next test's count.
int gRoughOpened = 0;

void OpenRough()
{
    ++gRoughOpened;
}

// An appraiser that grades every model as class 2, "Fine".
class GradingKey : public cuttest::KeyAppraiser {
public:
    // The name given here is what the printed list test shows in its header, as in "for 'Key'
    // appraiser".
    GradingKey() : cuttest::KeyAppraiser("Key") {}
    // Answers kind 9 only, with grade 2 in inout and 1 as the result; other kinds return 0 and
    // leave inout alone. The grade must match the value that text() accepts, or "Fine" would not
    // be printed.
    int query(int& inout, int kind, DIAMOND_PRICE*) override
    {
        if (kind != 9)
            return 0;
        inout = 2;
        return 1;
    }
    int text(const char*& out, int kind, double, int value) override
    {
        if (kind != 12 || value != 2)
            return 0;
        out = "Fine";
        return 1;
    }
};

// The field's text without its trailing space.
std::string Text(const EDIT* field)
{
    // The qualified call runs EDIT's own getValue even when the field is of a derived class, so
    // number fields and the chooser can be compared as plain text too.
    return field->EDIT::getValue();
}

// A German number locale for its scope when the system has one: the
// printed numbers must keep their points.
class CommaLocale {
public:
    // The null argument only asks for the current locale. The answer is copied into a string
    // before the second call, because setlocale may reuse its buffer. On a system without the
    // German locale the second call changes nothing, and the tests run under the old one.
    CommaLocale() : before_(std::setlocale(LC_ALL, nullptr)) { std::setlocale(LC_ALL, "de_DE.UTF-8"); }
    ~CommaLocale() { std::setlocale(LC_ALL, before_.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

private:
    std::string before_;
};

// Reads the current list, not the view, in list order. The names are copied, so a result stays
// valid after entries are renamed or removed. Each entry needs a name, since a string can't be
// built from a null pointer.
std::vector<std::string> EntryNames()
{
    std::vector<std::string> names;
    for (CUTTING_ENTRY* entry : CurrentCuttingList()->entries)
        names.emplace_back(entry->getName());
    return names;
}

// Gives each test the Brilliant cutting, freshly reset lists and a counting opener for the rough
// classification. Tests reach the panel through open() and select(), and TearDown undoes both the
// panel and the global state.
class CuttingInfoTest : public cuttest::RegistryTest {
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        RegisterBrilliant();
        ResetCuttingLists();
        // The key is looked up by this exact spelling. The pointer leads to the live value, so
        // writing through it changes the setting that OpenCuttingInformation sees.
        setting_ = static_cast<int32_t*>(RegistryValue("Obsollete Cutting Information"));
        ASSERT_NE(setting_, nullptr);
        saved_ = *setting_;
        gRoughOpened = 0;
        SetRoughClassificationOpener(OpenRough);
    }
    void TearDown() override
    {
        // Menus and panel go before the lists are cleared, because the panel's view and chooser
        // refer to those lists and their entries. The base class is torn down last, mirroring
        // SetUp.
        CloseAllPopupMenus();
        if (panel_)
            PANEL::destroy(panel_);
        SetRoughClassificationOpener(nullptr);
        *setting_ = saved_;
        ClearCuttingLists();
        RegistryTest::TearDown();
    }
    // Sets the one value that lets the panel open and keeps the result in panel_, where TearDown
    // finds it for destruction.
    CUTTING_INFO_PANEL* open()
    {
        *setting_ = 1;
        panel_ = OpenCuttingInformation();
        return panel_;
    }
    // Selects exactly the entries at these positions of the view.
    void select(std::vector<int> positions)
    {
        // The flags are written directly on the items, which does not by itself bring the fields
        // and buttons up to date; the updateControls call at the end does. An empty list of
        // positions deselects everything, and positions must lie within the view.
        for (int i = 0; i < panel_->view->itemCount(); ++i)
            panel_->view->itemAt(i)->itemFlags &= ~OBJECT_ITEM_SELECTED;
        for (int i : positions)
            panel_->view->itemAt(i)->itemFlags |= OBJECT_ITEM_SELECTED;
        panel_->updateControls();
    }
    // The order matters, as tests compare it with literal vectors: three list and entry buttons
    // that need no selection come mixed with others, then the boxes. The last three values are
    // negated read-only flags, so true means editable throughout.
    std::vector<bool> editingEnabled() const
    {
        return {panel_->listCreate->isEnabled(),  panel_->listRemove->isEnabled(), panel_->entryCreate->isEnabled(),
                panel_->entryRemove->isEnabled(), panel_->upButton->isEnabled(),   panel_->downButton->isEnabled(),
                panel_->mainBox->isEnabled(),     panel_->additionalBox->isEnabled(),
                !panel_->nameField->isReadOnly(), !panel_->minField->isReadOnly(), !panel_->maxField->isReadOnly()};
    }

    int32_t* setting_ = nullptr;
    int32_t saved_ = 0;
    CUTTING_INFO_PANEL* panel_ = nullptr;
};

TEST_F(CuttingInfoTest, WithoutTheSettingTheRoughClassificationOpensInstead)
{
    // Testing 2 as well as 0 shows that the setting must be exactly 1, not merely nonzero. Printed
    // is created inside the loop so that each pass is compared with its own output.
    for (int32_t value : {0, 2}) {
        *setting_ = value;
        Printed printed;
        EXPECT_EQ(OpenCuttingInformation(), nullptr);
        EXPECT_EQ(printed.text(), "\nCutting Information interface is obsolette. Use Rough Classification.\nIf you "
                                  "want to use \"Cutting Information\" set \"Obsollete Cutting Information\" to 1 "
                                  "in Registry.\n");
    }
    EXPECT_EQ(gRoughOpened, 2);
    EXPECT_EQ(PanelList.findLinkOfType(CUTTING_INFO_PANEL_TYPE), nullptr);
}

TEST_F(CuttingInfoTest, WithTheSettingThePanelOpensAndIsRefreshedWithTheLists)
{
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(gRoughOpened, 0);
    EXPECT_STREQ(panel_->getTitle(), "Cutting information");
    EXPECT_EQ(panel_->getType(), 1115);
    PANEL_WINDOW* w = panel_->getWindow();
    EXPECT_EQ(w->width, 384);
    EXPECT_EQ(w->height, 256);
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, CUTTING_INFO_PANEL_TYPE);
    // The panel is centred on the stored x, as 192 is half its width of 384, and starts 8 above
    // the stored y. With x at 500, left would be 308.
    EXPECT_EQ(w->left, x - 192);
    EXPECT_EQ(w->top, y - 8);
    EXPECT_EQ(PanelList.findLinkOfType(CUTTING_INFO_PANEL_TYPE)->target(), panel_);

    EXPECT_EQ(panel_->view->itemCount(), 4);
    EXPECT_EQ(panel_->chooser->getObject(), CurrentCuttingList());
    EXPECT_EQ(panel_->chooser->history().size(), CuttingLists().size());
    EXPECT_EQ(Text(panel_->chooser), "Standard cutting list");

    // A list change reaches the open panel through RefreshCuttingListPanels,
    // keeping the selection.
    select({1});
    CurrentCuttingList()->add(new CUTTING_ENTRY("Heart", CUTTING_MAIN_LIST, 0.4, 0.7, nullptr));
    RefreshCuttingListPanels();
    ASSERT_EQ(panel_->view->itemCount(), 5);
    ASSERT_EQ(panel_->selectedEntries().size(), 1u);
    EXPECT_STREQ(panel_->selectedEntries()[0]->getName(), "Pear");

    // Choosing the other list makes it current.
    panel_->chooser->selectByUser(CuttingLists()[1]);
    EXPECT_EQ(CurrentCuttingList(), CuttingLists()[1]);
    EXPECT_EQ(panel_->view->itemCount(), 1);
}

TEST_F(CuttingInfoTest, NormalModeDisablesEveryEditingControl)
{
    ASSERT_NE(open(), nullptr);
    // An entry is selected first, so the disabled controls can be put down to the mode and not to
    // an empty selection.
    select({0});
    EXPECT_EQ(editingEnabled(), std::vector<bool>(11, false));

    panel_->setAdministrative(true);
    EXPECT_EQ(editingEnabled(), std::vector<bool>(11, true));
    select({});
    // Without a selection, only creating a list, removing a list and creating an entry remain
    // possible; the other eight controls act on selected entries.
    EXPECT_EQ(editingEnabled(),
              (std::vector<bool>{true, true, true, false, false, false, false, false, false, false, false}));
    EXPECT_EQ(Text(panel_->nameField), "");
    EXPECT_EQ(Text(panel_->minField), "");

    panel_->setAdministrative(false);
    EXPECT_EQ(editingEnabled(), std::vector<bool>(11, false));
}

TEST_F(CuttingInfoTest, TheFieldsShowTheSelection)
{
    // Under a comma locale, 45.0 % would come out as 45,0 % if the fields followed it.
    CommaLocale comma;
    ASSERT_NE(open(), nullptr);
    panel_->setAdministrative(true);
    select({0});
    EXPECT_EQ(Text(panel_->nameField), "Brilliant");
    EXPECT_EQ(Text(panel_->minField), "45.0 %");
    EXPECT_EQ(Text(panel_->maxField), "62.0 %");
    EXPECT_TRUE(panel_->mainBox->isChecked());
    EXPECT_FALSE(panel_->additionalBox->isChecked());

    // Pear and Marquise share both yields; Brilliant and Pear only the
    // minimum.
    select({1, 2});
    // Differing names give a placeholder text, while a differing number leaves its field blank, as
    // the maximum does below for 0.62 and 0.65.
    EXPECT_EQ(Text(panel_->nameField), "Multiple selection");
    EXPECT_EQ(Text(panel_->maxField), "65.0 %");
    select({0, 1});
    EXPECT_EQ(Text(panel_->minField), "45.0 %");
    EXPECT_EQ(Text(panel_->maxField), "");

    // A typed percentage is divided by 100 for every selected entry.
    panel_->maxField->setText("70");
    // setText only fills the field; firing the callback applies it. 70 becomes 0.7 in entries 0
    // and 1, while the unselected entry 2 keeps 0.65. The field, blank before, now has a common
    // value to show.
    panel_->maxField->fireCallback();
    EXPECT_DOUBLE_EQ(CurrentCuttingList()->entries[0]->yieldMax(), 0.7);
    EXPECT_DOUBLE_EQ(CurrentCuttingList()->entries[1]->yieldMax(), 0.7);
    EXPECT_DOUBLE_EQ(CurrentCuttingList()->entries[2]->yieldMax(), 0.65);
    EXPECT_EQ(Text(panel_->maxField), "70.0 %");

    // The boxes set and clear the list marks.
    panel_->additionalBox->click();
    // Bit 1 marks the main list and bit 2 the additional one. Both entries go from 1 to 3, and
    // clearing the main box then leaves 2.
    EXPECT_EQ(CurrentCuttingList()->entries[0]->flags, 3u);
    EXPECT_EQ(CurrentCuttingList()->entries[1]->flags, 3u);
    panel_->mainBox->click();
    EXPECT_EQ(CurrentCuttingList()->entries[1]->flags, 2u);

    // A name entered renames the entry without its trailing blanks.
    select({3});
    panel_->nameField->setText("Round  ");
    panel_->nameField->fireCallback();
    EXPECT_EQ(EntryNames()[3], "Round");
    EXPECT_EQ(panel_->view->row(3).name->getText(), std::string("Round"));
}

TEST_F(CuttingInfoTest, UpAndDownMoveSelectedEntriesAsABlock)
{
    ASSERT_NE(open(), nullptr);
    panel_->setAdministrative(true);
    const std::vector<std::string> start{"Brilliant", "Pear", "Marquise", "Prince"};

    // Brilliant is already at the top, so the whole move is refused: Marquise stays put too,
    // although it has room above.
    select({0, 2});
    panel_->upButton->click();
    EXPECT_EQ(EntryNames(), start);

    // The pair moves up one place together, and Brilliant drops below both.
    select({1, 2});
    panel_->upButton->click();
    EXPECT_EQ(EntryNames(), (std::vector<std::string>{"Pear", "Marquise", "Brilliant", "Prince"}));
    // The refresh keeps the moved entries selected: up again stops at the top.
    ASSERT_EQ(panel_->selectedEntries().size(), 2u);
    EXPECT_STREQ(panel_->selectedEntries()[0]->getName(), "Pear");
    panel_->upButton->click();
    EXPECT_EQ(EntryNames(), (std::vector<std::string>{"Pear", "Marquise", "Brilliant", "Prince"}));

    select({0, 1});
    panel_->downButton->click();
    EXPECT_EQ(EntryNames(), (std::vector<std::string>{"Brilliant", "Pear", "Marquise", "Prince"}));
    // Prince is last, so this is the mirror case: Pear does not move down alone.
    select({1, 3});
    panel_->downButton->click();
    EXPECT_EQ(EntryNames(), start);
}

TEST_F(CuttingInfoTest, EntriesAndListsAreCreatedAndRemoved)
{
    ASSERT_NE(open(), nullptr);
    panel_->setAdministrative(true);

    // A new entry "Diamond": no such cutting, so the "not available" icons.
    panel_->entryCreate->click();
    ASSERT_EQ(panel_->view->itemCount(), 5);
    OBJECT_VIEW_ITEM* added = panel_->view->itemAt(4);
    EXPECT_STREQ(GetObjectName(added->get()), "Diamond");
    EXPECT_STREQ(panel_->view->iconCallback(added, nullptr), "System\\IYieldNoWhite.bmp");
    EXPECT_STREQ(panel_->view->iconCallback(panel_->view->itemAt(0), nullptr), "System\\IYieldWhite.bmp");
    // The flag is changed without a refresh, as the callback works out the icon from the entry
    // each time it is called.
    static_cast<CUTTING_ENTRY*>(added->get())->flags = 2;
    EXPECT_STREQ(panel_->view->iconCallback(added, nullptr), "System\\IYieldNoBlack.bmp");

    // Pear and the new Diamond are not neighbours, so this also covers removing a scattered
    // selection.
    select({1, 4});
    panel_->entryRemove->click();
    EXPECT_EQ(EntryNames(), (std::vector<std::string>{"Brilliant", "Marquise", "Prince"}));

    // A new list is named by its number, made current and filled.
    panel_->listCreate->click();
    ASSERT_EQ(CuttingLists().size(), 3u);
    EXPECT_STREQ(CurrentCuttingList()->getName(), "List #3");
    EXPECT_EQ(EntryNames().size(), 4u);
    EXPECT_EQ(panel_->chooser->getObject(), CurrentCuttingList());

    // Removing it makes the first list current.
    panel_->listRemove->click();
    ASSERT_EQ(CuttingLists().size(), 2u);
    EXPECT_EQ(CurrentCuttingList(), CuttingLists()[0]);
    EXPECT_EQ(panel_->chooser->getObject(), CurrentCuttingList());
}

TEST_F(CuttingInfoTest, TheEntryIconsLieBesideTheProgram)
{
    // Eight names cover two cases, cutting missing or present, times four markings: none, white,
    // black and both.
    for (const char* name : {"System\\IYieldNo.bmp", "System\\IYieldNoWhite.bmp", "System\\IYieldNoBlack.bmp",
                             "System\\IYieldNoWhiteBlack.bmp", "System\\IYield.bmp", "System\\IYieldWhite.bmp",
                             "System\\IYieldBlack.bmp", "System\\IYieldWhiteBlack.bmp"}) {
        ScreenBitmap* icon = LoadScreenBitmap(name);
        ASSERT_NE(icon, nullptr) << name;
        // The plain face beside the marked one.
        EXPECT_EQ(icon->getWidth(), 40) << name;
        EXPECT_EQ(icon->getHeight(), 20) << name;
        ReleaseScreenBitmap(icon);
    }
}

TEST_F(CuttingInfoTest, TheSystemMenuFollowsTheMode)
{
    ASSERT_NE(open(), nullptr);
    MENU normal(0, 0);
    panel_->fillSystemMenu(&normal);
    std::vector<std::string> texts;
    // Separators have no text; they are turned into "-" because a string can't be made from a null
    // pointer.
    for (int i = 0; i < normal.getItemCount(); ++i)
        texts.emplace_back(normal.getItem(i)->getText() ? normal.getItem(i)->getText() : "-");
    EXPECT_EQ(texts, (std::vector<std::string>{"Switch to administrative mode", "-", "Close", "Minimize"}));
    normal.findItem("Switch to administrative mode")->click();
    EXPECT_TRUE(panel_->isAdministrative());

    // A menu's items are fixed when it is filled, so the changed mode needs a second menu.
    MENU admin(0, 0);
    panel_->fillSystemMenu(&admin);
    texts.clear();
    for (int i = 0; i < admin.getItemCount(); ++i)
        texts.emplace_back(admin.getItem(i)->getText() ? admin.getItem(i)->getText() : "-");
    EXPECT_EQ(texts, (std::vector<std::string>{"Switch to normal mode", "Test cutting list", "-",
                                               "Create default cutting list structure", "Fill standard cutting list",
                                               "Fill full cutting list", "-", "Close", "Minimize"}));
    admin.findItem("Fill full cutting list")->click();
    // Brilliant is the only cutting the fixture registers, so the full list shrinks from four
    // entries to one.
    EXPECT_EQ(EntryNames(), (std::vector<std::string>{"Brilliant"}));
    EXPECT_EQ(panel_->view->itemCount(), 1);
}

TEST_F(CuttingInfoTest, TheListTestPrintsBothLists)
{
    CUTTING_LIST* list = CurrentCuttingList();
    list->entries[1]->flags = 3;   // Pear on both lists
    list->entries[3]->flags = 2;   // Prince on the black list only
    // With flag 1 the nameless entry joins the white list, making four with Brilliant, Pear and
    // Marquise. The black list holds two, Pear and Prince.
    list->add(new CUTTING_ENTRY(nullptr, 1, 0.5, 0.9, nullptr));
    {
        CommaLocale comma;
        Printed printed;
        TestCuttingList();
        EXPECT_EQ(printed.text(),
                  "Test White list: 4 diamonds\n"
                  "\tBrilliant: 45.0%. Unknown quality.\n"
                  "\tPear: 45.0%. Unavailable.\n"
                  "\tMarquise: 45.0%. Unavailable.\n"
                  // A nameless entry stands for the first cutting.
                  "\tnoname: 50.0%. Unknown quality.\n"
                  "\nTest Black list: 2 diamonds\n"
                  "\tPear: 45.0%. 65.0%. Not exist\n"
                  "\tPrince: 45.0%. 92.0%. Not exist\n");
    }
    GradingKey key;
    SetCurrentParameterAppraiser(&key);
    // The former Prince keeps its flag 2 and its yields, so it now appears on the black list as a
    // Brilliant with 45.0% and 92.0%, and its cutting exists.
    list->entries[3]->setName("Brilliant");
    Printed printed;
    TestCuttingList();
    const std::string text = printed.text();
    // rfind with position 0 can match only at the very start, so this checks the opening of the
    // text without fixing the rest.
    EXPECT_EQ(text.rfind("Test White list: 4 diamonds for 'Key' appraiser.\n\tBrilliant: 45.0%. 'Fine'.\n", 0), 0u)
        << text;
    EXPECT_NE(text.find("\tBrilliant: 45.0%. 92.0%. Exist\n"), std::string::npos) << text;
    // The appraiser is a local object, so it is unset before it goes out of scope; otherwise the
    // current appraiser would be a dangling pointer.
    SetCurrentParameterAppraiser(nullptr);
}

}  // namespace
