// The list model and list control: nodes that follow their objects,
// ordering, selection by clicks and buttons, the wildcard filter and the
// status text.

#include "ui/toolkit/Edit.h"
#include "ui/toolkit/ListControl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A named object for the lists.
class Item : public OBJECT {
public:
    // The type is a parameter so that one test can put an item of another type among the default
    // ones and see it passed over.
    explicit Item(const char* name, int type = 0x500) : name_(name), type_(type) {}
    const char* getName() const override { return name_.c_str(); }
    int getType() const override { return type_; }

private:
    std::string name_;
    int type_;
};

std::vector<std::string> Labels(const LIST_MODEL& model)
{
    std::vector<std::string> labels;
    // Walks the nodes in model order. A node that has lost its object is listed as "<gone>"
    // instead of being followed, so a failing test shows it in the list and does not crash.
    for (LIST_NODE* n = model.first(); n; n = n->next)
        labels.emplace_back(n->getObject() ? n->getObject()->getName() : "<gone>");
    return labels;
}

std::vector<std::string> Selected(const LIST_MODEL& model)
{
    std::vector<std::string> labels;
    // Uses the model's own walk over selected nodes, so that walk is tested along with the
    // selection. Unlike Labels it expects each node found to have an object.
    for (LIST_NODE* n = model.firstSelected(); n; n = model.nextSelected(n))
        labels.emplace_back(n->getObject()->getName());
    return labels;
}

// ---- Wildcards -------------------------------------------------------------------------------------

struct MatchCase {
    // May be null, as in one of the cases; the failure message below guards against that before
    // printing it.
    const char* label;
    const char* pattern;
    int match;
};

class Wildcard : public ::testing::TestWithParam<MatchCase> {};

TEST_P(Wildcard, Matches)
{
    const MatchCase& c = GetParam();
    EXPECT_EQ(WildcardMatch(c.label, c.pattern), c.match) << (c.label ? c.label : "<null>") << " ~ " << c.pattern;
}

// One pattern at a time, without the semicolon lists that setFilter splits. The whole label has to
// match, so "ab" and "abc" refuse each other in both directions. Line ends count as blanks and are
// trimmed. The empty ends differ: a null or empty label matches the patterns tried here, while an
// empty or blank pattern refuses "abc".
INSTANTIATE_TEST_SUITE_P(
    Cases, Wildcard,
    ::testing::Values(MatchCase{"stone.mmd", "*.mmd", 1}, MatchCase{"stone.MMD", "*.mmd", 1},
                      MatchCase{"stone.mmx", "*.mmd", 0}, MatchCase{"a.b", "*.*", 1}, MatchCase{"a.b.c", "*.*", 0},
                      MatchCase{"abc", "a?c", 1}, MatchCase{"a.c", "a?c", 0}, MatchCase{"ab", "a?c", 0},
                      MatchCase{"abc", "*", 1}, MatchCase{"abc", "ab", 0}, MatchCase{"ab", "abc", 0},
                      MatchCase{"two  words", "two words", 1}, MatchCase{"twowords", "two words", 0},
                      MatchCase{"  abc  ", "abc\n", 1}, MatchCase{"abc", "   ", 0}, MatchCase{"abc", "", 0},
                      MatchCase{"", "x*", 1}, MatchCase{nullptr, "x", 1},
                      // Code page 866: small letters 0xA0-0xAF and 0xE0-0xEF fold to 0x80-0x9F.
                      MatchCase{"\xA0\xE1", "\x80\x91", 1}, MatchCase{"\xA0", "\x81", 0}));

// ---- Models ------------------------------------------------------------------------------------------

TEST(ListModel, ANodeGoesWithItsObject)
{
    LIST_MODEL model;
    Item keep("keep");
    // Made with new so that the test can delete it while the model still holds a node for it.
    auto* gone = new Item("gone");
    model.add(&keep);
    LIST_NODE* node = model.add(gone);
    EXPECT_EQ(node->getType(), LIST_NODE_TYPE);
    EXPECT_EQ(model.getType(), LIST_MODEL_TYPE);
    EXPECT_EQ(node->getObject(), gone);
    EXPECT_EQ(model.count(), 2);
    // The node dies with the object, so neither node nor gone may be used after this line.
    delete gone;
    EXPECT_EQ(Labels(model), (std::vector<std::string>{"keep"}));
    EXPECT_EQ(model.count(), 1);
    // Adding an object a second time makes a second node. remove takes out all nodes of the object
    // and answers how many there were, here 2.
    model.add(&keep);
    EXPECT_EQ(model.remove(&keep), 2);
    EXPECT_EQ(model.count(), 0);
    EXPECT_EQ(model.first(), nullptr);
}

TEST(ListModel, DeletingTheModelDeletesObjectsThatLiveOnlyThroughIt)
{
    class Mortal : public Item {
    public:
        // With this flag an object is deleted when its last link goes. The test keeps no pointer
        // to either object, so deleting the model is the only thing that can end them, and the
        // counter outside records it.
        Mortal(const char* name, int* deaths) : Item(name), deaths_(deaths) { flags |= OBJECT_DELETE_UNLINKED; }
        ~Mortal() override { ++*deaths_; }

    private:
        int* deaths_;
    };
    int deaths = 0;
    auto* model = new LIST_MODEL;
    model->add(new Mortal("a", &deaths));
    model->add(new Mortal("b", &deaths));
    delete model;
    EXPECT_EQ(deaths, 2);
}

int ByName(OBJECT* a, OBJECT* b)
{
    return std::strcmp(a->getName(), b->getName());
}

int ByFirstLetter(OBJECT* a, OBJECT* b)
{
    // Looks at one letter only, so "b1" and "b2" compare as equal (0) while "a1" against "b1"
    // gives -1. These ties are what show whether equal items keep their arrival order.
    return a->getName()[0] - b->getName()[0];
}

TEST(ListModel, AComparisonKeepsTheOrderAndEqualItemsKeepTheirArrival)
{
    LIST_MODEL model(&ByFirstLetter);
    Item b1("b1"), a1("a1"), b2("b2"), c1("c1"), a2("a2");
    // Each item goes behind those it equals: "a2" arrives last and lands after "a1" but before
    // "b1".
    for (Item* i : {&b1, &a1, &b2, &c1, &a2})
        model.add(i);
    EXPECT_EQ(Labels(model), (std::vector<std::string>{"a1", "a2", "b1", "b2", "c1"}));

    LIST_MODEL unordered;
    for (Item* i : {&c1, &b2, &a1, &b1})
        unordered.add(i);
    // Sorting without a comparison leaves the order of arrival alone.
    unordered.sort(nullptr);
    EXPECT_EQ(Labels(unordered), (std::vector<std::string>{"c1", "b2", "a1", "b1"}));
    unordered.sort(&ByName);
    EXPECT_EQ(Labels(unordered), (std::vector<std::string>{"a1", "b1", "b2", "c1"}));
    // The comparison stays for later additions.
    unordered.add(&a2);
    // Had the comparison been used for that one sort only, "a2" would stand at the end.
    EXPECT_EQ(Labels(unordered), (std::vector<std::string>{"a1", "a2", "b1", "b2", "c1"}));
}

TEST(ListModel, FillTakesTheLinksOfOneType)
{
    OBJECT folder;
    Item x("x"), y("y", 0x600), z("z");
    LinkObjects(&folder, &x);
    LinkObjects(&folder, &y);
    LinkObjects(&folder, &z);
    // Fills the model from the folder's links and takes only objects of type 0x500, so y with
    // 0x600 is left out. z was linked after x and therefore comes first.
    LIST_MODEL model(&folder, 0x500, nullptr, nullptr);
    // Links run newest first.
    EXPECT_EQ(Labels(model), (std::vector<std::string>{"z", "x"}));
    // The constructor also leaves a link from the folder to the model itself, besides copying the
    // matching objects.
    EXPECT_NE(FindLinkTo(&folder, &model), nullptr);
}

TEST(ListModel, TheLabelOfAReferenceIsItsTargetsName)
{
    Item target("target");
    // A reference has no label of its own here: the name of the object it points to is used. A
    // null object gives a null label, not an empty one.
    OBJECT_REF ref(&target);
    EXPECT_STREQ(ListNodeLabel(&ref), "target");
    EXPECT_STREQ(ListNodeLabel(&target), "target");
    EXPECT_EQ(ListNodeLabel(nullptr), nullptr);
}

// ---- Lists -------------------------------------------------------------------------------------------

class ListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* n : {"alpha.mmd", "beta.txt", "gamma.mmd", "delta.pyh", "epsilon.txt"})
            items.push_back(std::make_unique<Item>(n));
        // Added without a comparison, so items[i] and node(i) mean the same entry as long as the
        // model is not sorted.
        for (auto& i : items)
            model.add(i.get());
        // There is no panel: selection, filter and status text work without a window. Three rows
        // for five items leave room to scroll.
        list = new LIST_CONTROL(nullptr, 0, 0, 100, 3, nullptr);
        list->setModel(&model);
        list->setCallback(&Hook, &hooks);
    }
    // The list must go before the model it shows. Members are destroyed only after TearDown, in
    // reverse order of declaration: first the model, then the items its nodes refer to.
    void TearDown() override { delete list; }

    static void Hook(void* count) { ++*static_cast<int*>(count); }

    LIST_NODE* node(int i) const
    {
        // Counts from 0 over the whole model and ignores the filter. The index must be below the
        // number of items, as the walk does not check for the end.
        LIST_NODE* n = model.first();
        while (i-- > 0)
            n = n->next;
        return n;
    }

    std::vector<std::unique_ptr<Item>> items;
    LIST_MODEL model;
    LIST_CONTROL* list = nullptr;
    int hooks = 0;
};

TEST_F(ListTest, PlainAndShiftClicksSelectAndTheStatusFollows)
{
    EXPECT_EQ(model.firstList(), list);
    EXPECT_EQ(list->getModel(), &model);
    node(1)->click(0);
    EXPECT_EQ(Selected(model), (std::vector<std::string>{"beta.txt"}));
    EXPECT_STREQ(list->getStatusText(), "beta.txt");
    node(3)->click(1);
    EXPECT_EQ(Selected(model), (std::vector<std::string>{"beta.txt", "delta.pyh"}));
    EXPECT_STREQ(list->getStatusText(), "2 items");
    // A plain click replaces the whole selection, here two nodes, by the clicked one.
    node(0)->click(0);
    EXPECT_EQ(Selected(model), (std::vector<std::string>{"alpha.mmd"}));
    // A plain click on the only selected node clears it.
    node(0)->click(0);
    EXPECT_TRUE(Selected(model).empty());
    EXPECT_STREQ(list->getStatusText(), "");
    EXPECT_EQ(hooks, 4);
}

TEST_F(ListTest, SelectButtonsSelectClearOrInvertWithAlt)
{
    // Set directly on the node, past the list, so no callback runs. That is why the final count of
    // 4 covers just the four button presses.
    node(2)->selected = 1;
    list->pressSelectButton(true, 0);
    EXPECT_EQ(Selected(model).size(), 5u);
    EXPECT_STREQ(list->getStatusText(), "5 items");
    list->pressSelectButton(false, 0);
    EXPECT_TRUE(Selected(model).empty());
    node(2)->selected = 1;
    // With 0x20, the Alt key, both buttons invert the selection and the first argument no longer
    // matters: gamma alone turns into the other four, and the next press turns it back.
    list->pressSelectButton(false, 0x20);
    EXPECT_EQ(Selected(model), (std::vector<std::string>{"alpha.mmd", "beta.txt", "delta.pyh", "epsilon.txt"}));
    list->pressSelectButton(true, 0x20);
    EXPECT_EQ(Selected(model), (std::vector<std::string>{"gamma.mmd"}));
    EXPECT_EQ(hooks, 4);
}

TEST_F(ListTest, TheFilterKeepsLabelsThatMatchAnyPattern)
{
    list->setFilter("*.mmd;*.pyh");
    EXPECT_EQ(list->getFilteredCount(), 3);
    // The empty and the blank part match nothing. If they matched everything, the count would be 5
    // and not 2.
    list->setFilter("*.mmd;;  ");
    EXPECT_EQ(list->getFilteredCount(), 2);
    // Selection works on what passes.
    list->setAllSelected(LIST_SELECT_ALL);
    EXPECT_EQ(Selected(model), (std::vector<std::string>{"alpha.mmd", "gamma.mmd"}));
    list->setSelected(items[0].get(), LIST_SELECT_INVERT);
    EXPECT_EQ(Selected(model), (std::vector<std::string>{"gamma.mmd"}));
    // An object the filter hides cannot be selected through the list: the call changes nothing and
    // reports no error.
    list->setSelected(items[1].get(), LIST_SELECT_ALL);  // filtered out
    EXPECT_EQ(Selected(model), (std::vector<std::string>{"gamma.mmd"}));
    list->setFilter(nullptr);
    EXPECT_EQ(list->getFilteredCount(), 5);
}

TEST_F(ListTest, TheTopItemStaysInRange)
{
    EXPECT_EQ(list->getTop(), 1);
    list->setTop(5);
    list->updateRows();
    // Three rows over five items allow a top of at most 5 - 3 + 1 = 3, so the 5 asked for is
    // pulled back.
    EXPECT_EQ(list->getTop(), 3);  // the last three items shown
    list->setFilter("*.txt");
    EXPECT_EQ(list->getTop(), 1);
    list->setFilter("none");
    // The top normally counts from 1; 0 is kept for a list in which nothing passes, so code using
    // it as an item number must allow for that.
    EXPECT_EQ(list->getTop(), 0);
    EXPECT_EQ(list->getFilteredCount(), 0);
}

TEST(ListControl, AFilterFieldFiltersTheListWhenItReportsAChange)
{
    auto* panel = new EDIT_PANEL(nullptr, 0, 0, 200, 200, "p");
    auto* field = new EDIT(panel, 0, 30, 100, 20, 0);
    LIST_MODEL model;
    Item a("a.mmd"), b("b.txt");
    model.add(&a);
    model.add(&b);
    {
        // The field given as the last argument becomes the source of the filter. The inner block
        // ends the list's life while the field lives on.
        LIST_CONTROL list(panel, 0, 60, 100, 4, field);
        list.setModel(&model);
        EXPECT_EQ(list.getFilteredCount(), 2);
        field->setText("*.txt");
        // Setting the text is followed by an explicit report, since the list takes its new filter
        // from the field's callback.
        field->fireCallback();
        EXPECT_EQ(list.getFilteredCount(), 1);
        EXPECT_EQ(list.getType(), LIST_CONTROL_TYPE);
    }
    // The list is gone: the field no longer reaches it.
    field->fireCallback();
    PANEL::destroy(panel);
}

}  // namespace
