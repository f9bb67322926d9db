// Controls bound to engine objects: the object view, the object field with
// its rename announcement, and the object combo with its history.

#include "ui/toolkit/ObjectField.h"
#include "mainlib/Events.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ObjectView.h"
#include "document/OptimizationMethod.h"
#include "mainlib/NamedGroup.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace object_controls_test {
namespace {

// Exercises controls that show engine objects and must follow them when they are renamed, selected
// or deleted. Most tests build their controls on the stack, on panels handed out by the fixture,
// act through clicks or by entering text, then read back the texts, boxes and callback logs. Thing
// counts deletions, which shows who owns an object, and Watcher records rename notices. The name
// comparison test needs no panel and therefore stands outside the fixture.
class ObjectControlTest : public ::testing::Test {
protected:
    // Runs after the test body has returned, so the controls declared as locals there are already
    // gone when their panels are destroyed.
    void TearDown() override
    {
        for (PANEL* panel : panels_)
            PANEL::destroy(panel);
    }
    // Every call creates another panel, so two controls built with panel() in one test sit in
    // different panels.
    EDIT_PANEL* panel()
    {
        panels_.push_back(new EDIT_PANEL(nullptr, 100, 100, 300, 300, "Objects"));
        return static_cast<EDIT_PANEL*>(panels_.back());
    }
    std::vector<PANEL*> panels_;
};

std::string Text(const EDIT& field)
{
    // The qualified call bypasses any override in the field's own class and reads the text that
    // the edit part holds, which is what the user would see.
    return field.EDIT::getValue();
}

// A named object that counts its deletion.
class Thing : public NAMED_OBJECT {
public:
    Thing(const char* name, int* deleted = nullptr) : NAMED_OBJECT(name), deleted_(deleted) {}
    ~Thing() override
    {
        // The counter is optional; things made without one are deleted uncounted.
        if (deleted_)
            ++*deleted_;
    }

private:
    int* deleted_;
};

// ---- Object view -------------------------------------------------------------------------------------

TEST_F(ObjectControlTest, RowsAreTwentyPixelsApartAndWrapIntoColumns)
{
    DesktopWindow* w = panel()->getWindow();
    Thing a("a"), b("b"), c("c");

    OBJECT_VIEW bare(w, 0, 0, 100, 100);
    bare.setFlags(OBJECT_VIEW_NO_ICONS | OBJECT_VIEW_NO_NAMES);
    for (Thing* t : {&a, &b, &c})
        bare.addItem(t, false);
    bare.layout();
    EXPECT_EQ(bare.rowCount(), 3);
    EXPECT_EQ(bare.row(0).icon, nullptr);
    EXPECT_EQ(bare.contentWidth, 2);
    // Three rows of 20 pixels plus 2 give 62. The row height does not depend on icons or names
    // being present, whereas the width shrinks to 2 without them.
    EXPECT_EQ(bare.contentHeight, 62);

    // With a height of 60 two rows fit, at 1 and 21. The third would start at 41 and run past the
    // bottom, so it opens a second column: its top is 1 again and its left edge lies further
    // right.
    OBJECT_VIEW wrapped(w, 0, 0, 200, 60);
    wrapped.setFlags(OBJECT_VIEW_WRAP);
    for (Thing* t : {&a, &b, &c})
        wrapped.addItem(t, false);
    wrapped.layout();
    Gr_box box{};
    ASSERT_TRUE(wrapped.getChildRect(wrapped.row(0).icon, &box));
    EXPECT_EQ(box.top, 1);
    ASSERT_TRUE(wrapped.getChildRect(wrapped.row(1).icon, &box));
    EXPECT_EQ(box.top, 21);
    ASSERT_TRUE(wrapped.getChildRect(wrapped.row(2).icon, &box));
    EXPECT_EQ(box.top, 1);
    EXPECT_GT(box.left, 1);
}

TEST_F(ObjectControlTest, ClicksSelectOneItemAndTellTheOwner)
{
    DesktopWindow* w = panel()->getWindow();
    Thing a("a"), b("b");
    OBJECT_VIEW view(w, 0, 0, 100, 100);
    std::vector<OBJECT*> told;
    view.setCallback(
        [](OBJECT_VIEW_ITEM* item, void* log) {
            // A null item reports that nothing is selected any more, so it has to be checked
            // before get() is called.
            static_cast<std::vector<OBJECT*>*>(log)->push_back(item ? item->get() : nullptr);
        },
        &told);
    OBJECT_VIEW_ITEM* ia = view.addItem(&a, false);
    OBJECT_VIEW_ITEM* ib = view.addItem(&b, false);
    // The row buttons are read after layout, which the tests call once the items have been added.
    view.layout();
    EXPECT_EQ(view.row(0).name->getText(), std::string("a"));

    view.row(0).name->click();
    EXPECT_TRUE(ia->isSelected());
    // Name and icon are two buttons of one row; clicking either must leave both showing the same
    // state.
    EXPECT_TRUE(view.row(0).icon->isChecked());
    view.row(1).icon->click();
    EXPECT_FALSE(ia->isSelected());
    EXPECT_FALSE(view.row(0).name->isChecked());
    EXPECT_TRUE(ib->isSelected());
    view.row(1).name->click();  // off again
    EXPECT_FALSE(ib->isSelected());
    // Moving the selection from a to b makes one call, with b, and no null in between. The null
    // comes from the last click, which switched b off.
    EXPECT_EQ(told, (std::vector<OBJECT*>{&a, &b, nullptr}));

    int index = 0;
    // The true argument restricts the search to selected items, so nothing is found although the
    // view holds two. index carries the position from findItem on to findNextItem.
    EXPECT_EQ(view.findItem(&index, true), nullptr);
    view.selectAll();
    EXPECT_EQ(view.findItem(&index, true), ia);
    EXPECT_EQ(view.findNextItem(&index, true), ib);
    EXPECT_EQ(view.findNextItem(&index, true), nullptr);
    EXPECT_TRUE(view.row(1).name->isChecked());
    view.deselectAll();
    EXPECT_EQ(view.findItem(&index, true), nullptr);
    EXPECT_EQ(told.back(), nullptr);
}

TEST_F(ObjectControlTest, ItemsFollowTheirObjectsAndMayOwnThem)
{
    DesktopWindow* w = panel()->getWindow();
    int deleted = 0;
    auto* owned = new Thing("owned", &deleted);
    auto* shown = new Thing("shown", &deleted);
    {
        OBJECT_VIEW view(w, 0, 0, 100, 100);
        // The second argument hands over ownership: the view deletes owned together with itself,
        // while shown stays the caller's to delete.
        view.addItem(owned, true);
        OBJECT_VIEW_ITEM* item = view.addItem(shown, false);
        delete shown;
        // The item outlives its object and reads null from then on, so layout can still build its
        // row, only without a text.
        EXPECT_EQ(item->get(), nullptr);
        view.layout();
        EXPECT_EQ(view.row(1).name->getText(), nullptr);
        EXPECT_EQ(deleted, 1);
    }
    // Leaving the block destroys the view and with it owned, which takes the count from 1 to 2. A
    // second deletion of shown would have made it 3.
    EXPECT_EQ(deleted, 2);
}

// ---- Object fields ------------------------------------------------------------------------------------

TEST_F(ObjectControlTest, ARenameReachesEveryFieldAndListShowingTheObject)
{
    Thing thing("Old");
    OBJECT_FIELD first(panel(), 0, 0, 100, &thing);
    OBJECT_FIELD second(panel(), 0, 0, 100, &thing);
    EXPECT_EQ(first.getType(), OBJECT_FIELD_TYPE);
    EXPECT_EQ(Text(first), "Old");

    LIST_MODEL model;
    model.add(&thing);
    LIST_CONTROL list(panel(), 0, 40, 100, 3, nullptr);
    list.setModel(&model);
    list.setAllSelected(LIST_SELECT_ALL);
    list.refresh();
    EXPECT_EQ(list.getStatusText(), std::string("Old"));

    std::vector<void*> renamed;
    // The address of renamed serves both as the key for removing the listener and as the place
    // where it stores what it hears.
    AddEventListener(EVENT_OBJECT_RENAMED, &renamed,
                     [](void* key, void* object) { static_cast<std::vector<void*>*>(key)->push_back(object); });
    first.setText("New  ");
    // Setting the text alone renames nothing; the callback stands for the user finishing the entry
    // and passes the text on to the object.
    first.fireCallback();
    RemoveEventListener(EVENT_OBJECT_RENAMED, &renamed);
    // The two trailing blanks are cut off before the name is stored.
    EXPECT_STREQ(thing.getName(), "New");
    // The second field, the list row and the status text were never touched here, so their new
    // text must come from the rename announcement.
    EXPECT_EQ(Text(second), "New");
    EXPECT_EQ(list.getStatusText(), std::string("New"));
    EXPECT_STREQ(list.getRow(0)->getText(), "New");
    EXPECT_EQ(renamed, (std::vector<void*>{&thing}));
}

TEST_F(ObjectControlTest, AFieldForgetsADeletedObject)
{
    auto* thing = new Thing("Gone");
    OBJECT_FIELD field(panel(), 0, 0, 100, thing);
    EXPECT_EQ(field.getObject(), thing);
    delete thing;
    EXPECT_EQ(field.getObject(), nullptr);
    // The link is cleared by the deletion itself, but the text is read after this call, which
    // rewrites it for the missing object.
    field.updateText();
    EXPECT_EQ(Text(field), "");
    // Entering a text renames nothing.
    field.setText("x");
    field.fireCallback();

    Thing other("Other");
    field.setObject(&other);
    field.updateText();
    EXPECT_EQ(Text(field), "Other");
    field.setObject(nullptr);
    // Setting null must also remove the link from the field to its former object, not merely
    // forget the pointer.
    EXPECT_EQ(FindLinkTo(&field, &other), nullptr);
}

// Counts the renames it is told of.
class Watcher : public NAME_WATCHER {
public:
    void nameChanged(OBJECT* renamed) override { heard.push_back(renamed); }
    std::vector<OBJECT*> heard;
};

TEST_F(ObjectControlTest, PanelsMethodsAndWatchersRenameThroughAField)
{
    // A panel's name is its title.
    EDIT_PANEL* named = panel();
    OBJECT_FIELD panelField(panel(), 0, 0, 100, named);
    EXPECT_EQ(Text(panelField), "Objects");
    panelField.setText("Shapes ");
    panelField.fireCallback();
    EXPECT_STREQ(named->getTitle(), "Shapes");
    EXPECT_STREQ(GetObjectName(named), "Shapes");

    // An optimisation method keeps its own text; a watcher linked to it is
    // told, once, even when linked twice over.
    OPTIMIZATION_METHOD method;
    method.setName("Step");
    Watcher watcher;
    LinkObjects(&watcher, &method);
    OBJECT_FIELD methodField(panel(), 0, 20, 100, &method);
    OBJECT_FIELD other(panel(), 0, 40, 100, &method);
    methodField.setText("Abc  ");
    methodField.fireCallback();
    EXPECT_STREQ(method.getName(), "Abc");
    EXPECT_EQ(Text(other), "Abc");
    // Two fields show the method, yet the watcher hears of the rename once.
    EXPECT_EQ(watcher.heard, (std::vector<OBJECT*>{&method}));
    UnlinkObjects(&watcher, &method);
    // A rename made directly, not through a field, still reaches the fields linked to the method;
    // the watcher, now unlinked, hears nothing more.
    SetObjectName(&method, "Later");
    EXPECT_EQ(watcher.heard.size(), 1u);
    EXPECT_EQ(Text(other), "Later");
    SetObjectName(nullptr, "ignored");

    // The named groups answer their text.
    NAMED_GROUP group("Line");
    EXPECT_STREQ(GetObjectName(&group), "Line");
    EXPECT_EQ(GetObjectName(nullptr), nullptr);
}

TEST(CompareObjectNames, ByteOrderWithAMissingNameFirst)
{
    // The byte E9 is 233 and must sort after b, which is 98. Compared as signed characters it
    // would be -23 and come first, so the bytes have to be taken as unsigned.
    NAMED_OBJECT none, b("b"), a("a"), ab("ab"), high("\xE9"), a2("a");
    struct Case {
        const OBJECT* x;
        const OBJECT* y;
        int sign;
    };
    for (const Case& c : {Case{&a, &b, -1}, Case{&b, &a, 1}, Case{&a, &ab, -1}, Case{&a, &a2, 0},
                          Case{&a, &a, 0}, Case{&none, &a, -1}, Case{&a, &none, 1}, Case{&none, &none, 0},
                          Case{nullptr, &a, -1}, Case{&b, &high, -1}}) {
        const int r = CompareObjectNames(c.x, c.y);
        // Reduces the result to -1, 0 or 1, because the sign alone matters and not the size of the
        // difference.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << GetObjectName(c.x) << " " << GetObjectName(c.y);
    }
    std::vector<OBJECT*> sorted{&b, &ab, &none, &a};
    std::sort(sorted.begin(), sorted.end(), [](OBJECT* x, OBJECT* y) { return CompareObjectNames(x, y) < 0; });
    EXPECT_EQ(sorted, (std::vector<OBJECT*>{&none, &a, &ab, &b}));
}

// ---- Object combo ---------------------------------------------------------------------------------------

TEST_F(ObjectControlTest, TheComboKeepsAHistoryMostRecentFirst)
{
    Thing a("a"), b("b"), c("c");
    OBJECT_COMBO combo(panel(), 0, 0, 100);
    std::vector<OBJECT*> chosen;
    combo.setSelectCallback([](void* log, OBJECT* o) { static_cast<std::vector<OBJECT*>*>(log)->push_back(o); },
                            &chosen);
    combo.select(&a, false, false);
    // The last argument asks for the callback. The choice of a passed false, so the log starts
    // with b although a is in the history.
    combo.select(&b, false, true);
    combo.select(&c, false, true);
    EXPECT_EQ(combo.history(), (std::vector<OBJECT*>{&c, &b, &a}));
    EXPECT_EQ(Text(combo), "c");

    // The current one again changes nothing and calls nothing.
    combo.select(&c, true, true);
    EXPECT_EQ(chosen, (std::vector<OBJECT*>{&b, &c}));

    combo.select(&a, true, true);
    // The middle argument drops the previous choice: from c, b, a the current c leaves and a moves
    // to the front, which gives a, b.
    EXPECT_EQ(combo.history(), (std::vector<OBJECT*>{&a, &b}));
    EXPECT_EQ(combo.getObject(), &a);
    combo.removeFromHistory(&b);
    EXPECT_EQ(combo.history(), (std::vector<OBJECT*>{&a}));

    // Without a filter the field takes the object; the filter added next lets through names that
    // start with b, so a is refused.
    EXPECT_TRUE(combo.accepts(&a));
    combo.addFilter([](const OBJECT* o) { return o && o->getName()[0] == 'b' ? 1 : 0; });
    EXPECT_FALSE(combo.accepts(&a));
    EXPECT_TRUE(combo.accepts(&b));
}

}  // namespace
}  // namespace object_controls_test
