// The list box on a panel: rows, the scroll bar and arrows that come and go
// with the items, the filter, selection by node and by row clicks, radio
// nodes, the anchors, the "Dir0" selection record, and the picture.

#include "DesktopTestSupport.h"

#include "document/ObjectNames.h"
#include "document/ProjectMemoryStream.h"
#include "document/RecordInput.h"
#include "mainlib/EngineFonts.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/HotArea.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/ScrollView.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using desktop_test::DesktopTest;

namespace list_control_test {
namespace {

// A bare NAMED_OBJECT whose name becomes the label a row shows. Those made through the fixture
// belong to its things vector, so erasing an entry there deletes an object that model nodes still
// refer to.
class Thing : public NAMED_OBJECT {
public:
    explicit Thing(const char* name) : NAMED_OBJECT(name) {}
};

class ListTest : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        CreateEngineFonts();
        panel = new PANEL(nullptr, 100, 100, 300, 300, "Lists");
    }
    void TearDown() override
    {
        // The lists go first, while the panel they sit on and the models they show are still
        // alive. The models go before the things their nodes refer to, and the base teardown comes
        // last because SetUp ran the base first.
        lists.clear();
        PANEL::destroy(panel);
        models.clear();
        things.clear();
        DesktopTest::TearDown();
    }

    // A model of things with these names.
    LIST_MODEL* model(const std::vector<std::string>& names)
    {
        // Models and things are held through unique_ptr, so a pointer handed out stays good when a
        // vector grows. Things pile up over all calls: after model({"a", "b", "c"}) and
        // model({"d"}), the thing "d" is things[3], not things[0].
        models.push_back(std::make_unique<LIST_MODEL>());
        for (const std::string& name : names) {
            things.push_back(std::make_unique<Thing>(name.c_str()));
            models.back()->add(things.back().get());
        }
        return models.back().get();
    }
    // The position is relative to the panel, and several tests compute boxes from the defaults x
    // 20, y 40 and width 120. The final nullptr means that no edit field drives the filter. The
    // list only refers to the model, which the fixture keeps.
    LIST_CONTROL* list(LIST_MODEL* m, int rows, int x = 20, int y = 40, int width = 120)
    {
        lists.push_back(std::make_unique<LIST_CONTROL>(panel, x, y, width, rows, nullptr));
        lists.back()->setModel(m);
        return lists.back().get();
    }
    static std::vector<std::string> Names(int n)
    {
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i)
            names.push_back("item" + std::to_string(i));
        return names;
    }
    // A row without an item may have a null text; it is turned into "" so that empty rows can be
    // compared like filled ones.
    static std::string RowText(LIST_CONTROL* l, int i)
    {
        const char* text = l->getRow(i)->getText();
        return text ? text : "";
    }

    PANEL* panel = nullptr;
    // Creation order matters: Register gives things[i] the id i + 1, and tests pick objects by
    // their index here.
    std::vector<std::unique_ptr<Thing>> things;
    std::vector<std::unique_ptr<LIST_MODEL>> models;
    std::vector<std::unique_ptr<LIST_CONTROL>> lists;
};

TEST_F(ListTest, AScrollBarComesWhileTheItemsDoNotFitAndGoesWithTheFilter)
{
    std::vector<std::string> names = Names(7);
    for (const char* n : {"A.mmd", "B.mmd", "C.mmd"})
        names.push_back(n);
    // Seven items and three .mmd names make ten, against four rows, so the list needs its scroll
    // bar from the start.
    LIST_CONTROL* l = list(model(names), 4);
    ASSERT_NE(l->getScrollBar(), nullptr);
    EXPECT_TRUE(l->getScrollBar()->isAttached());
    EXPECT_TRUE(l->getUpArrow()->isAttached());
    EXPECT_TRUE(l->getDownArrow()->isAttached());
    const LIST_ROW* row = l->getRow(0);
    // The list takes 2 pixels off each row in either state and 16 more while the bar is there: 102
    // now, 118 once the filter makes everything fit.
    EXPECT_EQ(row->width(), 120 - 2 - 16);
    // Beside row 0, two rows short of the list; the arrows fill the rest.
    const Gr_box bar = l->getScrollBar()->box;
    // A row is 16 pixels high and boxes include their last pixel, hence the - 1. With four rows
    // from y 40 the bar covers 40 to 71, the up arrow 72 to 87 and the down arrow 88 to 103, which
    // is exactly the height of the list.
    EXPECT_EQ(bar, (Gr_box{row->box.right + 1, 40, row->box.right + 16, 40 + 2 * 16 - 1}));
    EXPECT_EQ(l->getUpArrow()->box, (Gr_box{bar.left, 40 + 32, bar.right, 40 + 47}));
    EXPECT_EQ(l->getDownArrow()->box, (Gr_box{bar.left, 40 + 48, bar.right, 40 + 63}));

    l->setFilter("*.mmd");
    EXPECT_EQ(l->getFilteredCount(), 3);
    // The bar's getter gives null once everything fits, while the arrows remain as objects and are
    // only detached. A bar pointer taken before a filter change must therefore be fetched again,
    // as is done after the filter is removed below.
    EXPECT_EQ(l->getScrollBar(), nullptr);
    EXPECT_FALSE(l->getUpArrow()->isAttached());
    EXPECT_FALSE(l->getDownArrow()->isAttached());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(l->getRow(i)->width(), 120 - 2) << i;
    EXPECT_EQ(RowText(l, 0), "A.mmd");
    // Three names pass and there are four rows, so the last row must lose the text it showed
    // before the filter.
    EXPECT_EQ(RowText(l, 3), "");

    l->setFilter(nullptr);
    ASSERT_NE(l->getScrollBar(), nullptr);
    EXPECT_EQ(l->getRow(3)->width(), 120 - 2 - 16);
}

TEST_F(ListTest, TheArrowsTheWheelAndTheThumbMoveTheTopItem)
{
    LIST_CONTROL* l = list(model(Names(10)), 4);
    // The top counts items from 1 while the names count from 0. Three steps take the top from 1 to
    // 4, so row 0 shows the fourth item, "item3".
    l->getDownArrow()->simulate(3);
    EXPECT_EQ(l->getTop(), 4);
    EXPECT_EQ(RowText(l, 0), "item3");
    // The thumb stands (top - 1) / (n - rows) down the bar.
    EXPECT_DOUBLE_EQ(l->getScrollBar()->getValue(), 50.0);

    WINDOW_MOUSE_EVENT wheel = desktop_test::Mouse(25, 45, 0);
    wheel.wheel = 1;
    // One wheel event moves the top by two items, and a positive wheel goes up: from 4 to 2.
    l->getRow(0)->onMouse(&wheel);
    EXPECT_EQ(l->getTop(), 2);
    wheel.wheel = -1;
    // Five events down would go 4, 6, 8 and on, but the top stops at 10 - 4 + 1 = 7, where the
    // last row holds the last item.
    for (int i = 0; i < 5; ++i)
        l->getRow(0)->onMouse(&wheel);
    EXPECT_EQ(l->getTop(), 7);  // n - rows + 1 at most
    EXPECT_EQ(RowText(l, 3), "item9");

    SCROLL_BAR* bar = l->getScrollBar();
    bar->setValue(0.0);
    // The test calls the bar's callback itself, with the bar's own argument and move fields, so no
    // drag has to be played. Value 0 is the upper end of the same formula and gives top 1.
    bar->scrollCallback(bar->argument, &bar->moveX, &bar->moveY);
    EXPECT_EQ(l->getTop(), 1);
}

TEST_F(ListTest, DeletingAnObjectRemovesItsNodeFromEveryListShowingIt)
{
    LIST_MODEL* first = model({"a", "b", "c"});
    // Index 1 is b because the first model was filled first. The raw pointer is used only until
    // the erase below deletes the object.
    Thing* b = things[1].get();
    LIST_MODEL* second = model({"d"});
    // The same object now has a node in two models, and the first model is shown by two lists, so
    // one deletion has to reach three lists.
    second->add(b);
    LIST_CONTROL* l1 = list(first, 4);
    LIST_CONTROL* l2 = list(first, 4, 160);
    LIST_CONTROL* l3 = list(second, 4, 20, 140);
    EXPECT_EQ(RowText(l3, 1), "b");

    // Erasing the unique_ptr runs the destructor. No refresh or update call follows, so the models
    // and the visible rows have to change as a result of the deletion alone.
    things.erase(things.begin() + 1);  // deletes b
    EXPECT_EQ(first->count(), 2);
    EXPECT_EQ(second->count(), 1);
    for (LIST_CONTROL* l : {l1, l2}) {
        EXPECT_EQ(RowText(l, 0), "a");
        EXPECT_EQ(RowText(l, 1), "c");
        EXPECT_EQ(RowText(l, 2), "");
    }
    EXPECT_EQ(RowText(l3, 1), "");
    // The row must also let go of its node pointer. The node went with its object, so a row that
    // kept the pointer would pass the press below on to freed memory.
    EXPECT_EQ(l3->getRow(1)->node, nullptr);
    // A press on the emptied row reaches no node.
    WINDOW_MOUSE_EVENT press = desktop_test::Mouse(25, l3->getRow(1)->box.top + 2, desktop_test::kLeftPress);
    // The press still answers 1, the same as a press on a filled row, although there is nothing to
    // select.
    EXPECT_EQ(l3->getRow(1)->onMouse(&press), 1);
}

struct FilterCase {
    // One or more patterns separated by semicolons; a label passes when at least one of them
    // matches.
    const char* filter;
    const char* label;
    bool passes;
};

// Reuses the fixture's panel, models and clean-up, and runs once for each FilterCase.
class ListFilter : public ListTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(ListFilter, PassesLabelsMatchingAnyPattern)
{
    const FilterCase& c = GetParam();
    LIST_CONTROL* l = list(model({c.label}), 4);
    l->setFilter(c.filter);
    // The model holds a single thing, so things.back() is the labelled one. The question about one
    // object and the count over the whole list are separate calls and must agree.
    EXPECT_EQ(l->passes(things.back().get()), c.passes ? 1 : 0) << c.filter << " / " << c.label;
    EXPECT_EQ(l->getFilteredCount(), c.passes ? 1 : 0);
}

// The cases fix the matching rules. A star does not run over a dot, so "*.*" takes "a.b" and
// refuses "a.b.c", and a question mark does not stand for a dot, so "?b" refuses ".b". Blanks
// around a pattern or label are dropped and a run of blanks counts as one, but a blank is not
// ignored: "ab" refuses "a b". A filter of nothing but semicolons has no pattern to match and
// passes nothing.
INSTANTIATE_TEST_SUITE_P(
    Patterns, ListFilter,
    ::testing::Values(FilterCase{"a*;b*", "apple", true}, FilterCase{"a*;b*", "Banana", true},
                      FilterCase{"a*;b*", "cherry", false}, FilterCase{"A*", "apple", true},
                      FilterCase{"*.mmd", "Model.mmd", true}, FilterCase{"*.MMD", "model.mmd", true},
                      FilterCase{"*.mmd", "Model.txt", false}, FilterCase{"*.*", "a.b", true},
                      FilterCase{"*.*", "a.b.c", false}, FilterCase{"?.b", "a.b", true},
                      FilterCase{"?b", ".b", false}, FilterCase{"  x*  ", "xy  ", true},
                      FilterCase{"a b", "a   b", true}, FilterCase{"ab", "a b", false},
                      FilterCase{";;", "anything", false},
                      // Cyrillic letters fold both ways, in the middle of a word too.
                      FilterCase{"\xd1\x8f\xd0\xb1\xd0\xbb\xd0\xbe\xd0\xba\xd0\xbe",
                                 "\xd0\xaf\xd0\x91\xd0\x9b\xd0\x9e\xd0\x9a\xd0\x9e", true},
                      FilterCase{"\xd0\xaf*", "\xd1\x8f\xd0\xb1", true},
                      FilterCase{"\xd1\x8e*", "\xd1\x8f\xd0\xb1", false}));

TEST_F(ListTest, ClicksOnNodesSelectAndTheStatusCountsThem)
{
    LIST_CONTROL* l = list(model({"a", "b", "c"}), 4);
    LIST_NODE* a = l->getRow(0)->node;
    LIST_NODE* b = l->getRow(1)->node;
    int fired = 0;
    // The callback gets back the pointer given here, so a plain counter shows how often the list
    // reports a change.
    l->setCallback([](void* n) { ++*static_cast<int*>(n); }, &fired);

    // The argument of click is 0 for a plain click and 1 for one with Shift. The row's state and
    // the status text follow at once, without a refresh: one selected node gives its label,
    // several give a count and none gives an empty text.
    a->click(0);
    EXPECT_EQ(l->getStatusText(), std::string("a"));
    EXPECT_EQ(l->getRow(0)->state, 1);
    b->click(1);  // Shift adds
    EXPECT_EQ(a->selected, 1);
    EXPECT_EQ(b->selected, 1);
    EXPECT_EQ(l->getStatusText(), std::string("2 items"));
    b->click(1);  // and takes away
    EXPECT_EQ(b->selected, 0);
    EXPECT_EQ(l->getStatusText(), std::string("a"));
    b->click(0);  // a plain click leaves only this one
    EXPECT_EQ(a->selected, 0);
    EXPECT_EQ(b->selected, 1);
    EXPECT_EQ(l->getRow(0)->state, 0);
    EXPECT_EQ(l->getRow(1)->state, 1);
    b->click(0);  // the only selected one clears
    EXPECT_EQ(b->selected, 0);
    EXPECT_EQ(l->getStatusText(), std::string(""));
    // Five clicks, five reports: clearing a selection is reported just like making one.
    EXPECT_EQ(fired, 5);
}

TEST_F(ListTest, ARadioNodeIsTheOnlySelectedOne)
{
    models.push_back(std::make_unique<LIST_MODEL>());
    LIST_MODEL* m = models.back().get();
    for (const char* n : {"x", "y"}) {
        things.push_back(std::make_unique<Thing>(n));
        // addRadio instead of add makes the node exclusive; the click calls below are the same as
        // for ordinary nodes.
        m->addRadio(things.back().get());
    }
    LIST_CONTROL* l = list(m, 3);
    LIST_NODE* x = l->getRow(0)->node;
    LIST_NODE* y = l->getRow(1)->node;
    // For these nodes click answers 0 when the node ends up selected and 1 when the click cleared
    // it. A second click on y clears it, so a radio list can also have nothing selected.
    EXPECT_EQ(x->click(1), 0);
    EXPECT_EQ(y->click(1), 0);  // Shift adds nothing
    EXPECT_EQ(x->selected, 0);
    EXPECT_EQ(y->selected, 1);
    EXPECT_EQ(l->getRow(0)->state, 0);
    EXPECT_EQ(l->getRow(1)->state, 1);
    EXPECT_EQ(y->click(0), 1);
    EXPECT_EQ(y->selected, 0);
    EXPECT_EQ(l->getRow(1)->state, 0);
}

TEST_F(ListTest, RowPressesSelectAndOnlyAQuickSecondPressActivates)
{
    LIST_CONTROL* l = list(model({"a", "b"}), 3);
    std::vector<OBJECT*> activated;
    l->setActivateCallback([](void* v, OBJECT* o) { static_cast<std::vector<OBJECT*>*>(v)->push_back(o); },
                           &activated);
    LIST_ROW* row = l->getRow(0);
    // Sends a press three pixels below the row's top with a chosen time stamp, so the double-click
    // rule is tested without waiting.
    auto press = [&](int time, int buttons = desktop_test::kLeftPress, int keys = 0) {
        WINDOW_MOUSE_EVENT e = desktop_test::Mouse(25, row->box.top + 3, buttons, keys);
        e.time = time;
        return row->onMouse(&e);
    };
    EXPECT_EQ(press(1000), 1);
    EXPECT_EQ(row->state, 1);
    EXPECT_EQ(row->node->selected, 1);
    EXPECT_TRUE(activated.empty());

    // Later than the double-click time: nothing.
    const int late = 1000 + CLICK_AREA_DOUBLE_TICKS + 5;
    // A left press on a selected row leaves it selected, unlike a plain click on its node, which
    // would clear it. Deselecting a row takes the right button, as tested further down.
    press(late);
    EXPECT_EQ(row->state, 1);
    EXPECT_TRUE(activated.empty());
    // Soon after: activation, the row stays selected.
    press(late + CLICK_AREA_DOUBLE_TICKS / 2);
    EXPECT_EQ(activated, (std::vector<OBJECT*>{things[0].get()}));
    EXPECT_EQ(row->state, 1);
    // Ctrl activates at any time.
    press(5000, desktop_test::kLeftPress, 0x04);
    EXPECT_EQ(activated.size(), 2u);
    // The right button on a selected row deselects it.
    press(6000, desktop_test::kRightPress);
    EXPECT_EQ(row->state, 0);
    EXPECT_EQ(row->node->selected, 0);
    // A press outside the row does nothing.
    WINDOW_MOUSE_EVENT outside = desktop_test::Mouse(25, row->box.bottom + 1, desktop_test::kLeftPress);
    row->onMouse(&outside);
    EXPECT_EQ(row->state, 0);
}

TEST_F(ListTest, SetStyleGivesTheAnchorsToEveryPart)
{
    // Six items in four rows keep the scroll bar in place; with fewer, getScrollBar() would be
    // null and the check of its anchor below would fail on it.
    LIST_CONTROL* l = list(model(Names(6)), 4);
    // The value is 0x54. The parts take only 0x14 of it as their anchor, and the list's own style
    // becomes 0x15: the 0x40 is not kept and the lowest bit is added.
    l->setStyle(0x10 | 0x4 | 0x40);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(l->getRow(i)->anchor, 0x14) << i;
    EXPECT_EQ(l->getFrame()->anchor, 0x14);
    EXPECT_EQ(l->getScrollBar()->anchor, 0x14);
    EXPECT_EQ(l->style, 0x15);
    l->setStyle(0x08);
    // Here the value comes back as given. Neither the added low bit nor anything of the earlier
    // 0x15 is left over.
    EXPECT_EQ(l->style, 0x08);
}

TEST_F(ListTest, AnotherListsSelectionDropsThroughTheFiltersAndTheMapper)
{
    LIST_MODEL* sourceModel = model({"a", "b", "c"});
    LIST_CONTROL* source = list(sourceModel, 4);
    source->getRow(0)->node->click(0);
    source->getRow(2)->node->click(1);  // a and c selected
    LIST_CONTROL* target = list(model({"x"}), 4, 160);
    LIST_NODE* under = target->getRow(0)->node;

    // Without filters nothing is taken.
    EXPECT_EQ(target->drop(sourceModel, under, desktop_test::kLeftRelease), 0);
    EXPECT_EQ(target->getModel()->count(), 1);

    target->addDropFilter([](OBJECT* o) { return std::string(o->getName()) != "c"; });
    // Acceptance by one filter is enough. "a" passes the first and fails the second, and is taken;
    // "c" fails both; "b" would pass both but is not selected. So exactly one object can come.
    target->addDropFilter([](OBJECT* o) { return std::string(o->getName()) == "b"; });
    // While held the answer counts what would come; nothing moves yet.
    EXPECT_EQ(target->drop(sourceModel, under, desktop_test::kLeftHeld), 1);
    EXPECT_EQ(target->getModel()->count(), 1);
    EXPECT_EQ(target->drop(sourceModel, under, desktop_test::kLeftRelease), 1);
    EXPECT_EQ(target->getModel()->count(), 2);
    EXPECT_EQ(RowText(target, 1), "a");

    // A mapper that gives nothing adds nothing.
    target->setDropMapper([](void*, OBJECT*) -> OBJECT* { return nullptr; }, nullptr);
    // The answer is the number of objects the filters let through, not the number of nodes added:
    // still 1, while the count stays at 2.
    EXPECT_EQ(target->drop(sourceModel, under, desktop_test::kRightRelease), 1);
    EXPECT_EQ(target->getModel()->count(), 2);
    // Other dragged things are not the list's.
    EXPECT_EQ(target->drop(things[0].get(), under, desktop_test::kLeftRelease), 0);
    // A plain object and a null pointer are both answered with 0, so callers need not check what
    // is being dragged.
    EXPECT_EQ(target->drop(nullptr, under, desktop_test::kLeftRelease), 0);
}

// A project stream that knows the things under ids 1, 2, ...
void Register(PROJECT_MEMORY_STREAM& stream, const std::vector<std::unique_ptr<Thing>>& things)
{
    std::vector<ObjectDirectoryEntry> table(things.size());
    for (size_t i = 0; i < things.size(); ++i) {
        // Ids start at 1 and follow creation order. Two streams prepared from the same things give
        // each thing the same id, so a record written on one can be read on the other.
        table[i].objectId = static_cast<uint32_t>(i + 1);
        table[i].object = things[i].get();
    }
    stream.setObjectTable(table.data(), static_cast<int>(table.size()));
}

TEST_F(ListTest, TheSelectionRecordRoundTrips)
{
    LIST_CONTROL* source = list(model({"a", "b", "c"}), 4);
    source->getRow(1)->node->click(0);
    source->getRow(2)->node->click(1);
    PROJECT_MEMORY_STREAM stream(0);
    // The table has to be set before saving and loading, as the record stores objects by id and
    // the load turns the ids back into pointers.
    Register(stream, things);
    LIST_CONTROL::saveSelection(source, stream);
    // Four bytes of tag, four of count, then eight for each node: 8 + 24 = 32. Unselected nodes
    // are stored as well, with their selection state.
    ASSERT_EQ(stream.size(), 8u + 3u * 8u);
    EXPECT_EQ(std::memcmp(stream.data(), "Dir0", 4), 0);

    LIST_CONTROL* target = list(model({}), 4, 160);
    // The same stream is read directly after writing, with no rewind in between. The nodes are
    // added to the target's model, which starts out empty.
    LIST_CONTROL::loadSelection(target, stream);
    target->refresh();
    LIST_MODEL* m = target->getModel();
    ASSERT_EQ(m->count(), 3);
    int i = 0;
    // Both the order of the nodes and their selection must survive: "a" comes back unselected, "b"
    // and "c" selected.
    for (LIST_NODE* n = m->first(); n; n = n->next, ++i) {
        EXPECT_EQ(n->getObject(), things[static_cast<size_t>(i)].get());
        EXPECT_EQ(n->selected, i == 0 ? 0 : 1) << i;
    }
    EXPECT_EQ(target->getStatusText(), std::string("2 items"));

    // A null list writes the tag and no nodes.
    PROJECT_MEMORY_STREAM empty(0);
    LIST_CONTROL::saveSelection(nullptr, empty);
    ASSERT_EQ(empty.size(), 8u);
    EXPECT_EQ(empty.data()[4], 0);
}

TEST_F(ListTest, ASelectionCountBeyondTheRecordIsRefused)
{
    LIST_CONTROL* source = list(model({"a"}), 4);
    source->getRow(0)->node->click(0);
    PROJECT_MEMORY_STREAM written(0);
    Register(written, things);
    LIST_CONTROL::saveSelection(source, written);
    std::vector<unsigned char> bytes(written.data(), written.data() + written.size());
    // The count begins right after the four-byte tag with its lowest byte, so changing one byte
    // turns 1 into 5 while the record keeps its size.
    bytes[4] = 5;  // five pairs claimed, one stored
    LIST_CONTROL* target = list(model({}), 4, 160);

    for (bool bounded : {true, false}) {
        PROJECT_MEMORY_STREAM stream(0);
        Register(stream, things);
        stream.write(bytes.data(), static_cast<int>(bytes.size()));
        if (bounded) {
            // In this pass a record reader limited to the record's size is the input; in the other
            // the bare stream is. The count has to be caught either way.
            RECORD_INPUT record(stream, bytes.size());
            EXPECT_THROW(LIST_CONTROL::loadSelection(target, record), _ErrorState);
        } else {
            EXPECT_THROW(LIST_CONTROL::loadSelection(target, stream), _ErrorState);
        }
        // The one pair that is really there must not be added before the failure. The same target
        // serves all the refusals, so a node left behind would show in the later checks too.
        EXPECT_EQ(target->getModel()->count(), 0) << bounded;
    }
    // A negative count is refused too.
    bytes[4] = 0xFF;
    // Four bytes of 0xFF are -1 as a signed count. No object table is set this time, as the
    // refusal must not depend on looking up an id.
    bytes[5] = bytes[6] = bytes[7] = 0xFF;
    PROJECT_MEMORY_STREAM stream(0);
    stream.write(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_THROW(LIST_CONTROL::loadSelection(target, stream), _ErrorState);
    EXPECT_EQ(target->getModel()->count(), 0);
}

TEST_F(ListTest, TheListDrawsRowsScrollBarAndFrameInTheirColours)
{
    LIST_CONTROL* l = list(model(Names(10)), 4);
    l->getRow(1)->node->click(0);
    RepaintDesktop();
    PaintWholeDesktop();
    DesktopWindow* w = panel->getWindow();
    // Control boxes are relative to the panel's window, while Pixel wants a place on the whole
    // desktop, so the window's corner is added.
    auto at = [&](int x, int y) { return Pixel(w->left + x, w->top + y); };
    // Rows: the background right of the text; the text's first glyph.
    const FontMetrics* font = GetDefaultFont();
    for (int i = 0; i < 4; ++i) {
        const LIST_ROW* row = l->getRow(i);
        const bool selected = i == 1;
        // A selected row swaps its two colours: background 187 and ink 180, against 180 and 187
        // for the others. The point is at the row's right end, beyond the short label, and in the
        // middle of its 16 lines.
        EXPECT_EQ(at(row->box.right, row->box.top + 8), selected ? 187 : 180) << i;
        // All labels start with "item", so the same glyph is expected one pixel in from the left
        // edge of each row.
        const GLYPH_MASK g = font->getGlyph('i');
        int ink = 0;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                if (FontMetrics::glyphPixel(g, x, y)) {
                    ++ink;
                    EXPECT_EQ(at(row->box.left + 1 + x, row->box.top + y), selected ? 180 : 187) << i;
                }
        // Makes sure the glyph had pixels at all; with an empty mask the loop above would check
        // nothing and still pass.
        EXPECT_GT(ink, 0);
    }
    // The track below the thumb, and the frame around the list.
    const Gr_box bar = l->getScrollBar()->box;
    // The top item is 1, so the thumb stands at the upper end and the bottom of the bar shows bare
    // track.
    EXPECT_EQ(at(bar.left + 8, bar.bottom - 2), 182);
    const Gr_box frame = l->getFrame()->box;
    // Dark on the left and top, light on the right and bottom: the reverse of a raised button, so
    // the list looks sunken.
    EXPECT_EQ(at(frame.left, frame.top + 10), 180);
    EXPECT_EQ(at(frame.left + 10, frame.top), 180);
    EXPECT_EQ(at(frame.right, frame.top + 10), 188);
    EXPECT_EQ(at(frame.left + 10, frame.bottom), 188);
}

}  // namespace
}  // namespace list_control_test
