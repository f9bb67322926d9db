// The custom context menu: shared serials and command numbers, the index
// errors, routing to the command target, the routed range, references it
// holds and what the pop-up lists.

#include "DialogTestSupport.h"

#include "viewer/automation/MessageBoxes.h"
#include "viewer/automation/RefCountImpl.h"
#include "viewer/scene/SceneViewport.h"
#include "viewer/shell/CustomContextMenu.h"
#include "viewer/scene/TitleMenu.h"

#include <gtest/gtest.h>

#include <wx/menu.h>

#include <string>
#include <vector>

namespace {

// Drives CCustomContextMenu through its public calls and checks which command numbers reach the
// target. The fixture owns one menu, a target that records each key it is given, and a presenter
// that records message boxes and answers at once, so no test waits for a user. A command number is
// 33628 plus a serial that sections and items draw from together, so the order of the Add calls
// fixes the numbers in the tests. The pop-up tests build real wx menus and skip without a display;
// the last test checks how a viewport obtains and holds its own menu.
GUID Key(uint32_t n) { return GUID{n, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}}; }

// Answers 77 so that a routed command can be told apart from the 0 that OnCommand gives when
// nothing runs. Only data1 is recorded, which is the part that Key varies.
class RecordingTarget : public ICustomMenuTarget {
public:
    int32_t OnMenuCommand(const GUID* key) override
    {
        keys.push_back(key->data1);
        return 77;
    }
    std::vector<uint32_t> keys;
};

// Counts its references; never deleted through Release in these tests.
class CountedHolder : public IVitrelAuto {
public:
    int AddRef() override { return ++count; }
    int Release() override
    {
        // Reaching zero is only noted. The holder is a local of the test, so deleting it here
        // would be wrong.
        if (--count == 0)
            freed = true;
        return count;
    }
    int GetVersion() override { return 1; }
    // Starts at 1 for the test's own reference, so a menu that holds the object brings it to 2.
    int count = 1;
    bool freed = false;
};

class ContextMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda captures the fixture, so it must be taken out again in TearDown before the
        // fixture is destroyed.
        SetMessageBoxPresenter([this](const std::string& text, const std::string&, int style) {
            boxes.push_back(text);
            styles.push_back(style);
            return IDOK;
        });
    }
    void TearDown() override
    {
        // Gives back the one reference the menu was created with. The target is a member and still
        // exists at this point.
        menu->Release();
        SetMessageBoxPresenter(nullptr);
    }
    CCustomContextMenu* menu = new CCustomContextMenu;
    RecordingTarget target;
    std::vector<std::string> boxes;
    std::vector<int> styles;
};

TEST_F(ContextMenuTest, SectionsAndItemsShareOneSerial)
{
    // The target comes first because an item keeps the target that was set when it was added.
    menu->SetCommandTarget(&target, nullptr);
    const GUID s1 = Key(100), s2 = Key(200);
    ASSERT_TRUE(menu->AddSection("first", &s1));
    const GUID k1 = Key(1), k2 = Key(2), k3 = Key(3), k4 = Key(4);
    ASSERT_NE(menu->AddItem(0, "one", &k1, 0, 0, 0), nullptr);
    ASSERT_NE(menu->AddItem(0, "two", &k2, 0, 0, 0), nullptr);
    ASSERT_TRUE(menu->AddSection("second", &s2));
    ASSERT_NE(menu->AddItem(1, "three", &k3, 0, 0, 0), nullptr);
    ASSERT_NE(menu->AddItem(1, "four", &k4, 0, 0, 0), nullptr);

    // The serials run first 0, one 1, two 2, second 3, three 4, four 5. So "three" is 33628 + 4 =
    // 33632, and 33631 belongs to the section "second".
    for (int command : {33629, 33630, 33632, 33633})
        EXPECT_EQ(menu->OnCommand(command), 77) << command;
    EXPECT_EQ(target.keys, (std::vector<uint32_t>{1, 2, 3, 4}));
    // The sections' own numbers and numbers past the last entry run nothing.
    for (int command : {33628, 33631, 33634})
        EXPECT_EQ(menu->OnCommand(command), 0) << command;
    EXPECT_EQ(target.keys.size(), 4u);
    EXPECT_TRUE(boxes.empty());
    // Lookups use positions, not serials: "second" is section 1 although its serial is 3.
    EXPECT_EQ(menu->GetSectionKey(1)->data1, 200u);
    EXPECT_STREQ(menu->GetSectionName(0), "first");
    EXPECT_EQ(menu->GetItemKey(1, 1)->data1, 4u);
}

TEST_F(ContextMenuTest, IndexErrorsAreRaisedAsText)
{
    const GUID key = Key(1);
    menu->AddSection("empty", &key);
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* error;
    };
    // Section 0 exists but has no items, so item 0 is already out of range there. Section 1 equals
    // the section count and is the first bad section index. The last case also passes a null item
    // and still gets the section error.
    const std::vector<Case> cases = {
        {"item of an empty section", [&] { menu->GetItem(0, 0); }, "invalid index"},
        {"item key of an empty section", [&] { menu->GetItemKey(0, 0); }, "invalid index"},
        {"item of section = count", [&] { menu->GetItem(1, 0); }, "invalid section"},
        {"section name", [&] { menu->GetSectionName(1); }, "invalid section"},
        {"section key", [&] { menu->GetSectionKey(7); }, "invalid section"},
        {"item count", [&] { menu->GetItemCount(1); }, "invalid section"},
        {"add item", [&] { menu->AddItem(1, "x", &key, 0, 0, 0); }, "invalid section"},
        {"add existing item", [&] { menu->AddExistingItem(1, nullptr); }, "invalid section"},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.what << ": nothing raised";
        } catch (const char* text) {
            EXPECT_STREQ(text, c.error) << c.what;
        }
    }
}

TEST_F(ContextMenuTest, ItemsWithoutTargetShowTheInternalError)
{
    const GUID key = Key(9);
    menu->AddSection("tools", &key);
    // none
    menu->AddItem(0, "before", &key, 0, 0, 0);  // 33629, no target yet
    menu->SetCommandTarget(&target, nullptr);
    menu->AddItem(0, "after", &key, 0, 0, 0);  // 33630

    // The return value is the box's answer, passed through by OnCommand.
    EXPECT_EQ(menu->OnCommand(33629), IDOK);
    EXPECT_EQ(boxes, std::vector<std::string>{"Internal Error CCM01!"});
    EXPECT_EQ(styles, std::vector<int>{MB_OK});
    EXPECT_TRUE(target.keys.empty());
    // Setting a target later does not repair the earlier item; only the one added afterwards
    // reaches it.
    EXPECT_EQ(menu->OnCommand(33630), 77);
    EXPECT_EQ(target.keys.size(), 1u);
}

TEST_F(ContextMenuTest, ClearReleasesItemsAndHoldersAndStartsNumberingAgain)
{
    CountedHolder holder;
    auto* existing = new CCustomMenuCommand("kept", nullptr, 0, 0, 0);
    existing->AddRef();  // the test's own reference; the menu takes the first
    const GUID key = Key(5);
    menu->SetCommandTarget(&target, &holder);
    // The count goes 1 for the test, 2 for the menu, 3 for this call. The Release that follows
    // puts it back to 2.
    EXPECT_EQ(holder.AddRef(), 3);  // the menu's and this one
    holder.Release();
    menu->AddSection("s", &key);
    ASSERT_TRUE(menu->AddExistingItem(0, existing));
    // Of the last three arguments, the first arrives as value B and the second as value C. Value A
    // starts at 0 and a new item is enabled.
    ICustomMenuItem* made = menu->AddItem(0, "made", &key, 4, 5, 6);
    EXPECT_EQ(made->GetValueB(), 4);
    EXPECT_EQ(made->GetValueC(), 5);
    EXPECT_EQ(made->GetValueA(), 0);
    EXPECT_TRUE(made->IsEnabled());
    // GetItem lends the pointer without adding a reference; otherwise the final Release below
    // could not reach 0.
    EXPECT_EQ(menu->GetItem(0, 0), existing);

    menu->Clear();
    EXPECT_EQ(menu->GetSectionCount(), 0);
    EXPECT_EQ(holder.AddRef(), 2);  // only the test's own reference was left
    holder.Release();
    EXPECT_EQ(existing->Release(), 0);  // the menu gave its reference back
    // Numbering starts again and the target was reset.
    menu->AddSection("again", &key);
    menu->AddItem(0, "first", &key, 0, 0, 0);
    // The section took serial 0 again and the item serial 1, hence 33629. The box instead of a
    // routed command shows that Clear dropped the target.
    EXPECT_EQ(menu->OnCommand(33629), IDOK);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(target.keys.empty());
    EXPECT_FALSE(holder.freed);
}

TEST_F(ContextMenuTest, NumbersBeyondTheRoutedRangeAreRefused)
{
    menu->SetCommandTarget(&target, nullptr);
    const GUID key = Key(3);
    ASSERT_TRUE(menu->AddSection("many", &key));  // serial 0
    // With the section this uses 1 + 999 = 1000 serials, 0 to 999, so the last entry is 33628 +
    // 999 = 34627.
    for (int i = 1; i <= 999; ++i)
        ASSERT_NE(menu->AddItem(0, "entry", &key, 0, 0, 0), nullptr) << i;
    EXPECT_EQ(menu->OnCommand(34627), 77);
    EXPECT_EQ(menu->AddItem(0, "one too many", &key, 0, 0, 0), nullptr);
    EXPECT_FALSE(menu->AddSection("one too many", &key));
    // An accepted item hands its reference to the menu. A refused one does not, so the caller must
    // still release it, and the count reaches 0 here.
    auto* item = new CCustomMenuCommand("mine", &key, 0, 0, 0);
    EXPECT_FALSE(menu->AddExistingItem(0, item));
    EXPECT_EQ(item->Release(), 0);  // still the caller's
    EXPECT_EQ(menu->GetItemCount(0), 999);
}

TEST(CustomMenuCommand, SettersAnswerTrueAndKeepValues)
{
    const GUID key = Key(8);
    // Null text and a null key are accepted by the constructor, and the getters still return
    // pointers that can be read.
    auto* item = new CCustomMenuCommand(nullptr, nullptr, 1, 2, 3);
    EXPECT_STREQ(item->GetText(), "");
    EXPECT_EQ(item->GetKey()->data1, 0u);
    EXPECT_TRUE(item->SetText("t"));
    EXPECT_TRUE(item->SetKey(&key));
    EXPECT_TRUE(item->SetValueA(11));
    EXPECT_TRUE(item->SetEnabled(false));
    EXPECT_STREQ(item->GetText(), "t");
    EXPECT_EQ(item->GetKey()->data1, 8u);
    EXPECT_EQ(item->GetValueA(), 11);
    EXPECT_FALSE(item->IsEnabled());
    EXPECT_EQ(item->GetVersion(), 1);
    item->Release();
}

// ---- The pop-up (needs the toolkit) ----

std::vector<std::string> Labels(wxMenu* menu)
{
    // Separators become "-" so that one list shows both the entries and the grouping.
    std::vector<std::string> labels;
    for (wxMenuItem* item : menu->GetMenuItems())
        labels.push_back(item->IsSeparator() ? "-" : item->GetItemLabelText().utf8_string());
    return labels;
}

TEST_F(ContextMenuTest, PopupListsTitlesEntriesAndSeparators)
{
    if (!DialogAppRunning())
        GTEST_SKIP() << "no display";
    menu->SetCommandTarget(&target, nullptr);
    const GUID key = Key(1), null{};
    menu->AddSection("A", &key);
    menu->AddItem(0, "a1", &key, 0, 0, 0);
    // The separator entry uses up a serial too: A 0, a1 1, sep 2, a2 3, B 4, b1 5. That is why a2
    // is 33631 and b1 is 33633.
    menu->AddItem(0, "sep", &null, 0, 0, 0);
    menu->AddItem(0, "a2", &key, 0, 0, 0)->SetEnabled(false);
    menu->AddSection("B", &key);
    menu->AddItem(1, "b1", &key, 0, 0, 0);

    // Each build without a Clear turns the order of the sections round, so the first lists B
    // before A. Items keep their order inside a section. The caller deletes the returned menu.
    CTitleMenu* first = menu->BuildMenu();
    // The sections' names are the title menu's titles; a later one starts
    // a new group.
    EXPECT_EQ(first->Titles(), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(Labels(first), (std::vector<std::string>{"B", "b1", "-", "A", "a1", "-", "a2"}));
    struct Row {
        size_t position;
        bool enabled;
        int32_t command;
    };
    // Title rows and the separator carry no command; a2 is greyed.
    for (const Row& row : {Row{0, false, -1}, Row{1, true, 33633}, Row{2, true, -1}, Row{3, false, -1},
                           Row{4, true, 33629}, Row{5, true, -1}, Row{6, false, 33631}}) {
        wxMenuItem* item = first->FindItemByPosition(row.position);
        EXPECT_EQ(first->TitleIndexOf(item->GetId()) >= 0, row.position == 0 || row.position == 3) << row.position;
        if (!item->IsSeparator()) {
            EXPECT_EQ(item->IsEnabled(), row.enabled) << row.position;
        }
        // Maps the id wx gave the row back to the menu's own command number, with -1 for rows that
        // run nothing.
        EXPECT_EQ(menu->CommandOfMenuItem(item->GetId()), row.command) << row.position;
    }
    delete first;
    // Shown again without Clear: the order of addition.
    CTitleMenu* second = menu->BuildMenu();
    EXPECT_EQ(Labels(second), (std::vector<std::string>{"A", "a1", "-", "a2", "-", "B", "b1"}));
    delete second;
    // Commands still reach their entries after the reversals.
    EXPECT_EQ(menu->OnCommand(33633), 77);
    EXPECT_EQ(target.keys, std::vector<uint32_t>{1});
}

TEST_F(ContextMenuTest, ShowSetsTheShownFlagUntilACommand)
{
    if (!DialogAppRunning())
        GTEST_SKIP() << "no display";
    EXPECT_FALSE(menu->WasShown());
    menu->Show(0, 0, nullptr);
    EXPECT_TRUE(menu->WasShown());
    // 40000 lies past the last routed number, 34627, so the flag is cleared even by a command that
    // no entry answers.
    menu->OnCommand(40000);
    EXPECT_FALSE(menu->WasShown());
    menu->Show(0, 0, nullptr);
    menu->Clear();
    EXPECT_FALSE(menu->WasShown());
}

TEST(SceneViewportMenu, EachViewportMakesItsOwnMenu)
{
    {
        SceneViewport plain(nullptr, nullptr);
        EXPECT_EQ(plain.GetCustomMenu(), nullptr);
    }
    // The maker is shared by all viewports and is asked when one is constructed, so it is reset at
    // the end to keep later viewports without a menu.
    SceneViewport::SetCustomMenuMaker([]() -> ICustomContextMenu* { return new CCustomContextMenu; });
    {
        SceneViewport first(nullptr, nullptr), second(nullptr, nullptr);
        ASSERT_NE(first.GetCustomMenu(), nullptr);
        EXPECT_NE(first.GetCustomMenu(), second.GetCustomMenu());
        // The viewport holds the one reference it releases.
        EXPECT_EQ(first.GetCustomMenu()->AddRef(), 2);
        first.GetCustomMenu()->Release();
    }
    SceneViewport::SetCustomMenuMaker(nullptr);
}

}  // namespace
