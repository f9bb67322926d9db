// The object field with a history: choosing, Ctrl dropping the previous
// choice, the stored history, drops of a list's selection and the history
// menu.

#include "FigurePanelsSupport.h"

#include "Photo/ObjectDrag.h"
#include "document/ObjectNames.h"
#include "glue_vc/PtrArray.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/ObjectCombo.h"

#include <gtest/gtest.h>

#include <memory>

namespace object_combo_test {

using figure_panels::PanelTest;
using figure_panels::RefStream;

// Drives an object field that remembers earlier choices. The fixture builds a fresh field on a
// panel for every test and logs each selection callback in calls_. The tests choose by hand, by a
// drop or through the context menu, then compare three things: the history with the newest first,
// the current object and the logged calls. Storage is checked by writing the history to a memory
// stream and reading it back. AcceptNamed is the filter that the drop test installs.
int AcceptNamed(const OBJECT* object)
{
    return object && object->getType() == 0x0500 ? 1 : 0;
}

// The type is a constructor argument, so one class can provide both objects that AcceptNamed takes
// and, with 0x0600, one that it refuses.
class Named : public OBJECT {
public:
    explicit Named(const char* text, int type = 0x0500) : type_(type) { setName(text); }
    int getType() const override { return type_; }
    const char* getName() const override { return name_.c_str(); }
    // A null text is stored as an empty name, because building a std::string from a null pointer
    // is undefined.
    void setName(const char* text) override { name_ = text ? text : ""; }

private:
    int type_;
    std::string name_;
};

class ObjectCombo : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        panel_ = new EDIT_PANEL(nullptr, 100, 100, 120, 100, "Combo");
        combo_ = new OBJECT_COMBO(panel_, 8, 32, 96);
        combo_->attach();
        // The fixture passes itself as the callback's context; Called casts it back to reach
        // calls_.
        combo_->setSelectCallback(&Called, this);
        for (const char* n : {"a", "b", "c"})
            objects_.push_back(std::make_unique<Named>(n));
    }
    void TearDown() override
    {
        // The field was made with new and is not deleted here; it is left to the panel. objects_
        // is a fixture member, so the objects outlive the panel and the field that refers to them.
        PANEL::destroy(panel_);
        PanelTest::TearDown();
    }
    static void Called(void* self, OBJECT* object) { static_cast<ObjectCombo*>(self)->calls_.push_back(object); }
    OBJECT* at(int i) { return objects_[i].get(); }

    EDIT_PANEL* panel_;
    OBJECT_COMBO* combo_;
    std::vector<std::unique_ptr<Named>> objects_;
    std::vector<OBJECT*> calls_;
};

TEST_F(ObjectCombo, ChoosingTheCurrentObjectAgainChangesAndCallsNothing)
{
    combo_->selectByUser(at(0), 0);
    combo_->selectByUser(at(1), 0);
    // Drops the two calls logged by the setup choices, so that any entry found below must come
    // from the repeated choice.
    calls_.clear();
    combo_->selectByUser(at(1), 0);
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ((std::vector<OBJECT*>{at(1), at(0)}), combo_->history());
    EXPECT_EQ("b", combo_->getValue());
}

TEST_F(ObjectCombo, ChoicesGoFirstAndCtrlDropsThePreviousOne)
{
    combo_->selectByUser(at(0), 0);
    combo_->selectByUser(at(1), 0);
    combo_->selectByUser(at(2), 0);
    EXPECT_EQ((std::vector<OBJECT*>{at(2), at(1), at(0)}), combo_->history());
    // An older choice moves to the front.
    combo_->selectByUser(at(0), 0);
    // The history was c, b, a. Choosing a takes it out of the last place and puts it in front,
    // which gives a, c, b without a second entry for a.
    EXPECT_EQ((std::vector<OBJECT*>{at(0), at(2), at(1)}), combo_->history());
    // With Ctrl the one chosen before leaves the history.
    combo_->selectByUser(at(1), 0x08);
    // Starting from a, c, b with a current, b moves to the front and a is dropped, which leaves b,
    // c. Without the 0x08 modifier the result would be b, a, c.
    EXPECT_EQ((std::vector<OBJECT*>{at(1), at(2)}), combo_->history());
    EXPECT_EQ(at(1), combo_->getObject());
    // One call per choice, in the order made; dropping a from the history adds no call of its own.
    EXPECT_EQ((std::vector<OBJECT*>{at(0), at(1), at(2), at(0), at(1)}), calls_);
    // A deleted object leaves the history by itself.
    objects_[2].reset();
    EXPECT_EQ((std::vector<OBJECT*>{at(1)}), combo_->history());
}

TEST_F(ObjectCombo, TheHistoryRoundTripsAndItsFirstEntryBecomesCurrent)
{
    combo_->selectByUser(at(0), 0);
    combo_->selectByUser(at(1), 0);
    combo_->selectByUser(at(2), 0);
    RefStream stream;
    const int size = combo_->historySize(stream);
    combo_->save(stream);
    // A four-byte count followed by one four-byte reference per entry: 4 + 3 * 4 = 16 bytes.
    // historySize must agree with what save writes, as the next check confirms.
    EXPECT_EQ(4 + 3 * 4, size);
    EXPECT_EQ(static_cast<size_t>(size), stream.size());

    auto* copy = new OBJECT_COMBO(panel_, 8, 56, 96);
    copy->load(stream);
    // load keeps the stored order, and the entry in front, here c, also becomes the current object
    // and the shown text.
    EXPECT_EQ(combo_->history(), copy->history());
    EXPECT_EQ(at(2), copy->getObject());
    EXPECT_EQ("c", copy->getValue());

    // The plain list reader: with a list the objects are appended, without
    // one only read.
    RefStream second;
    combo_->save(second);
    PtrArray list;
    EXPECT_EQ(3, LoadObjectRefList(second, &list));
    ASSERT_EQ(3, list.getCount());
    EXPECT_EQ(at(1), list.get(1));
    RefStream third;
    combo_->save(third);
    EXPECT_EQ(3, LoadObjectRefList(third, nullptr));
    // Even with no list to fill, the reader must consume all 16 bytes; otherwise whatever follows
    // in a stream would be read from the wrong position.
    EXPECT_EQ(static_cast<size_t>(size), third.readPosition());
}

TEST_F(ObjectCombo, AHugeStoredCountIsRefusedAndTheHistoryKept)
{
    combo_->selectByUser(at(0), 0);
    RefStream stream;
    // The count promises a million references but a single one follows, so load has to give up by
    // throwing.
    WriteI32(stream, 1000000);
    WriteU32(stream, 0);
    EXPECT_ANY_THROW(combo_->load(stream));
    // The earlier choice must survive the failed load, so the old history may not be cleared
    // before the stored count has been accepted.
    EXPECT_EQ((std::vector<OBJECT*>{at(0)}), combo_->history());
    EXPECT_EQ(at(0), combo_->getObject());
}

TEST_F(ObjectCombo, ADropSelectsEveryAcceptedObjectInTurn)
{
    combo_->addFilter(&AcceptNamed);
    Named other("not taken", 0x0600);
    LIST_MODEL model;
    // The cast gives the braced list a single element type: at() returns OBJECT*, while &other
    // would be Named*, and the loop could not deduce a common type.
    for (OBJECT* o : {at(0), static_cast<OBJECT*>(&other), at(1), at(2)})
        model.add(o)->selected = 1;
    ASSERT_EQ(1, StartDrag(&model));
    WINDOW_MOUSE_EVENT over = desktop_test::Mouse(10, 35, desktop_test::kLeftHeld);
    EXPECT_EQ(1, combo_->onDrop(&over));
    EXPECT_EQ(nullptr, combo_->getObject());  // only the cursor while held
    WINDOW_MOUSE_EVENT release = desktop_test::Mouse(10, 35, desktop_test::kLeftRelease);
    EXPECT_EQ(1, combo_->onDrop(&release));
    // The release walks the selected nodes in list order and skips the 0x0600 object, so three
    // calls arrive for four selected nodes. Each choice goes in front, so the history ends up
    // reversed: c, b, a.
    EXPECT_EQ((std::vector<OBJECT*>{at(0), at(1), at(2)}), calls_);
    EXPECT_EQ(at(2), combo_->getObject());
    EXPECT_EQ((std::vector<OBJECT*>{at(2), at(1), at(0)}), combo_->history());

    // Nothing accepted: the release empties the field.
    for (LIST_NODE* n = model.first(); n; n = n->next)
        n->selected = n->getObject() == &other;
    // The refused object is now the one selected node, so hovering answers 0, while the release
    // still answers 1 because it changed the field.
    EXPECT_EQ(0, combo_->onDrop(&over));
    EXPECT_EQ(1, combo_->onDrop(&release));
    EXPECT_EQ(nullptr, combo_->getObject());
    FinishDrag();
}

TEST_F(ObjectCombo, TheContextMenuListsTheHistoryAndChoosesAsTheUser)
{
    combo_->selectByUser(at(0), 0);
    combo_->selectByUser(at(1), 0);
    SetMousePosition(150, 150);
    ASSERT_EQ(1, combo_->showContextMenu());
    ASSERT_EQ(1, GetPopupMenuCount());
    MENU* menu = GetPopupMenu(0);
    // One item per history entry, newest first: b was chosen last, so it leads and is emphasised
    // as the current object.
    ASSERT_EQ(2, menu->getItemCount());
    auto* first = static_cast<MENU_ITEM*>(menu->getItem(0));
    EXPECT_STREQ("b", first->getText());
    EXPECT_TRUE(first->itemFlags & MENU_ITEM_EMPHASISED);
    static_cast<MENU_ITEM*>(menu->findItem("a"))->click();
    // The click closes the menu as well as choosing, so menu must not be used after this point.
    EXPECT_EQ(0, GetPopupMenuCount());
    EXPECT_EQ(at(0), combo_->getObject());
    EXPECT_EQ(at(0), calls_.back());
}

}  // namespace object_combo_test
