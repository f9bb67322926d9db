// The object tree view: rows of lazily loaded nodes, expand buttons by
// load state, subtrees rebuilt and the rows below moved on expand and
// collapse, single selection by the name buttons.

#include "DesktopTestSupport.h"

#include "document/ObjectNames.h"
#include "mainlib/EngineFonts.h"
#include "ui/toolkit/ObjectTreeView.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using desktop_test::DesktopTest;

namespace object_tree_view_test {
namespace {

// Builds small trees of named nodes, shows them in a view and clicks the row buttons as a user
// would. add creates an object and a node for it; setRoot and rebuild then turn the nodes that are
// visible into rows. The tests compare row count, button states and pixel positions before and
// after a click. TearDown takes everything apart from the view down to the objects.
class TreeTest : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        CreateEngineFonts();
        panel = new PANEL(nullptr, 100, 100, 400, 400, "Tree");
        view = std::make_unique<OBJECT_TREE_VIEW>(panel->getWindow(), 10, 30, 300, 300);
    }
    void TearDown() override
    {
        // Each step removes a user of the next: the view sits on the panel's window and shows the
        // nodes, and the nodes refer to the objects.
        view.reset();
        PANEL::destroy(panel);
        root.deleteChildren();
        objects.clear();
        DesktopTest::TearDown();
    }

    // A loaded child of parent showing a new object of that name.
    OBJECT_TREE_NODE* add(OBJECT_TREE_NODE* parent, const char* name, int32_t flags = OBJECT_TREE_NODE::LOADED)
    {
        // The fixture owns the objects; the node gets a bare pointer, so objects must not be
        // cleared while nodes still exist.
        objects.push_back(std::make_unique<NAMED_OBJECT>(name));
        return parent->addChildFor(objects.back().get(), nullptr, flags);
    }
    int top(const TOGGLE_BUTTON* control) const
    {
        Gr_box box{};
        // A control that the view does not know fails the test here, and the zeroed box then
        // yields 0 instead of garbage.
        EXPECT_TRUE(view->getChildRect(control, &box));
        return box.top;
    }
    int left(const TOGGLE_BUTTON* control) const
    {
        Gr_box box{};
        EXPECT_TRUE(view->getChildRect(control, &box));
        return box.left;
    }

    PANEL* panel = nullptr;
    std::unique_ptr<OBJECT_TREE_VIEW> view;
    OBJECT_TREE_NODE root;
    int loads = 0;
    std::vector<std::unique_ptr<NAMED_OBJECT>> objects;
};

constexpr int kOpen = OBJECT_TREE_NODE::LOADED | OBJECT_TREE_NODE::EXPANDED;

TEST_F(TreeTest, ExpandButtonsShowTheLoadState)
{
    OBJECT_TREE_NODE* unloaded = add(&root, "later", 0);
    // The loader counts its calls and adds no children, which sets up the case of a node that
    // turns out to be empty.
    unloaded->setLoader([](OBJECT_TREE_NODE*, void* calls) { ++*static_cast<int*>(calls); }, &loads);
    OBJECT_TREE_NODE* open = add(&root, "open", kOpen);
    add(open, "child");
    OBJECT_TREE_NODE* closed = add(&root, "closed");
    add(closed, "hidden");
    OBJECT_TREE_NODE* leaf = add(&root, "leaf");
    view->setRoot(&root);
    view->rebuild();

    ASSERT_EQ(view->rowCount(), 5);  // later, open, child, closed, leaf
    // Building the rows must not trigger the loader; it waits for the user to expand the node.
    EXPECT_EQ(loads, 0);
    // The low two bits hold the button's picture: 0 for a node not loaded yet, 1 for an open one,
    // 2 for a closed one with children. A loaded node without children has no button.
    const auto state = [](const TOGGLE_BUTTON* b) { return b->flags & 3; };
    ASSERT_NE(view->row(0).expand, nullptr);
    EXPECT_EQ(state(view->row(0).expand), 0);
    EXPECT_EQ(state(view->row(1).expand), 1);
    EXPECT_EQ(view->row(2).expand, nullptr);
    EXPECT_EQ(state(view->row(3).expand), 2);
    EXPECT_EQ(view->rowOf(leaf), 4);
    EXPECT_EQ(view->row(4).expand, nullptr);

    // Geometry: 21 pixels apart, children indented 12, the name at x + 50.
    EXPECT_EQ(top(view->row(1).name), 22);
    EXPECT_EQ(left(view->row(1).name), 51);
    EXPECT_EQ(left(view->row(2).name), 63);
    // Row 2 is one level deep: 1 + 12 for the indent + 24 for the icon = 37.
    EXPECT_EQ(left(view->row(2).icon), 37);
    // The expand button sits 4 pixels below the top of its row: 22 + 4 = 26.
    EXPECT_EQ(top(view->row(1).expand), 26);
    EXPECT_EQ(view->contentHeight, 5 * 21 + 1);

    // Expanding the unloaded node loads it; with no children its button goes.
    view->row(0).expand->click();
    EXPECT_EQ(loads, 1);
    // The node counts as expanded even though loading brought no children, and no row was added.
    EXPECT_EQ(unloaded->expansionState(), 1);
    EXPECT_EQ(view->row(0).expand, nullptr);
    EXPECT_EQ(view->rowCount(), 5);
}

TEST_F(TreeTest, CollapsingAndExpandingMoveTheRowsBelow)
{
    OBJECT_TREE_NODE* a = add(&root, "a", kOpen);
    add(a, "a1");
    add(a, "a2");
    OBJECT_TREE_NODE* a3 = add(a, "a3", kOpen);
    add(a3, "x");
    add(a3, "y");
    OBJECT_TREE_NODE* b = add(&root, "b", kOpen);
    add(b, "b1");
    view->setRoot(&root);
    view->rebuild();
    // The rows are a, a1, a2, a3, x, y, b, b1, so b has index 6.
    ASSERT_EQ(view->rowCount(), 8);
    // These two pointers are used again after the collapse, so the view has to move the existing
    // buttons of the rows below rather than create new ones.
    TOGGLE_BUTTON* bName = view->row(view->rowOf(b)).name;
    TOGGLE_BUTTON* b1Name = view->row(view->rowOf(b) + 1).name;
    EXPECT_EQ(top(bName), 6 * 21 + 1);

    view->row(0).expand->click();  // collapse a: five visible descendants
    EXPECT_EQ(a->expansionState(), 0);
    ASSERT_EQ(view->rowCount(), 3);
    // The five hidden rows are 5 * 21 = 105 pixels high, so b moves up from 127 to 22, directly
    // below a.
    EXPECT_EQ(top(bName), 6 * 21 + 1 - 105);
    EXPECT_EQ(top(b1Name), 7 * 21 + 1 - 105);
    EXPECT_EQ(view->row(0).expand->flags & 3, 2);
    EXPECT_EQ(view->contentHeight, 3 * 21 + 1);

    view->row(0).expand->click();  // and back
    ASSERT_EQ(view->rowCount(), 8);
    EXPECT_EQ(top(bName), 6 * 21 + 1);
    // Row 4 is x again: a3 stayed expanded while its parent was closed, so reopening a brings back
    // all five descendants.
    EXPECT_EQ(view->row(4).node, a3->child(0));
    // x lies two levels deep, so its name starts at 24 + 1 + 50 = 75.
    EXPECT_EQ(left(view->row(4).name), 2 * 12 + 1 + 50);
    EXPECT_EQ(top(view->row(5).name), 5 * 21 + 1);
}

TEST_F(TreeTest, NameButtonsSelectOneNode)
{
    OBJECT_TREE_NODE* a = add(&root, "a");
    OBJECT_TREE_NODE* b = add(&root, "b");
    view->setRoot(&root);
    view->rebuild();
    std::vector<OBJECT_TREE_NODE*> seen;
    view->setSelectCallback([](OBJECT_TREE_NODE* n, void* v) { static_cast<std::vector<OBJECT_TREE_NODE*>*>(v)->push_back(n); },
                            &seen);
    view->row(0).name->click();
    view->row(1).name->click();
    // Selecting b clears a, and the log below shows no separate call for that; the null entry
    // comes from the second click on b, which leaves nothing selected.
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    EXPECT_FALSE(view->row(0).name->isChecked());
    view->row(1).name->click();
    EXPECT_FALSE(b->isSelected());
    EXPECT_EQ(seen, (std::vector<OBJECT_TREE_NODE*>{a, b, nullptr}));
    // The icon marks without a callback.
    view->row(0).icon->click();
    // Marking is kept apart from selection, so the log still has its three entries.
    EXPECT_TRUE(a->isMarked());
    EXPECT_EQ(seen.size(), 3u);
}

}  // namespace
}  // namespace object_tree_view_test
