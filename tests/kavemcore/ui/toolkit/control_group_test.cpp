// Control groups: members at offsets, slider fields beside their edit box,
// moving a group between panels and walking it.

#include "DesktopTestSupport.h"

#include "mainlib/EngineFonts.h"
#include "ui/toolkit/ControlGroup.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/ValueFields.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace control_group_test {

using desktop_test::DesktopTest;

// Two panels, so that groups can be moved from one to the other. Controls still attached to a
// panel are deleted with it, so a test that leaves one attached must have allocated it with new.
// The edit focus is cleared before the panels that hold the fields go.
class ControlGroups : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        CreateEngineFonts();
        panel_ = new EDIT_PANEL(nullptr, 100, 100, 400, 300, "Group");
        other_ = new EDIT_PANEL(nullptr, 120, 120, 300, 200, "Other");
    }
    void TearDown() override
    {
        ClearEditFocus();
        PANEL::destroy(other_);
        PANEL::destroy(panel_);
        DesktopTest::TearDown();
    }
    EDIT_PANEL* panel_ = nullptr;
    EDIT_PANEL* other_ = nullptr;
};

// Keeps a copy of the box, as the walk only lends a reference for the duration of the call.
struct Placed {
    Control* control;
    Gr_box box;
};

// The user pointer must be a vector of Placed. The cast is unchecked, so a walk given anything
// else would corrupt memory.
void Record(Control* c, const Gr_box& box, void* user)
{
    static_cast<std::vector<Placed>*>(user)->push_back({c, box});
}

void CountVisit(Control* c, void* user)
{
    // A control seen for the first time gets a count of 0 from the map, so a single visit leaves
    // 1.
    ++(*static_cast<std::map<Control*, int>*>(user))[c];
}

// The ring is circular: the loop tests the head first and stops on coming back to it. A null head
// means an empty ring.
bool InRing(EDIT_PANEL* panel, EDIT* field)
{
    EDIT* head = panel->getRingHead();
    if (!head)
        return false;
    EDIT* e = head;
    do {
        if (e == field)
            return true;
        e = e->ringNext;
    } while (e != head);
    return false;
}

TEST_F(ControlGroups, ASliderFieldPutsItsBarAndArrowsRightOfTheEditBox)
{
    INT_SLIDER field(panel_, 0, 0, 40, 2);
    field.setStandardHeight();
    ASSERT_EQ(field.textBox->width(), 40);
    CONTROL_GROUP group;
    group.addSliderField(&field, 10, 20);
    ASSERT_EQ(group.edits.size(), 1u);
    // The order is the edit box, the thumb of the bar, the up arrow, the down arrow. The checks
    // below index by it.
    ASSERT_EQ(group.controls.size(), 4u);
    EXPECT_EQ(group.controls[0].member, field.textBox);
    EXPECT_EQ(group.controls[0].dx, 10);
    EXPECT_EQ(group.controls[0].dy, 20);
    const int barTop = field.bar->thumb->box.top;
    for (size_t i = 1; i < 4; ++i) {
        // The bar and arrows start right behind the edit box: offset 10 plus its width of 40.
        EXPECT_EQ(group.controls[i].dx, 50) << i;
        // Heights are taken relative to the thumb, so the thumb itself lands at 20 and the arrows
        // keep their distance from it.
        EXPECT_EQ(group.controls[i].dy, 20 + group.controls[i].member->box.top - barTop) << i;
    }
    // The arrows keep their heights about the bar: the up arrow above the
    // thumb, the down arrow below.
    EXPECT_LT(group.controls[2].dy, 20);
    EXPECT_GT(group.controls[3].dy, 20);

    // Laid out at (100, 200): every box keeps its size at its offset.
    std::vector<Placed> placed;
    group.forEachWithRect(Record, 100, 200, &placed);
    ASSERT_EQ(placed.size(), 4u);
    // The origin 100 plus the member's offset 50. Likewise the top below is 200 + 20.
    EXPECT_EQ(placed[1].box.left, 150);
    EXPECT_EQ(placed[1].box.right - placed[1].box.left, field.bar->thumb->box.right - field.bar->thumb->box.left);
    EXPECT_EQ(placed[0].box.top, 220);
    // Edges are inclusive, so bottom minus top is one less than the height.
    EXPECT_EQ(placed[0].box.bottom - placed[0].box.top, field.textBox->height() - 1);
}

TEST_F(ControlGroups, WalksVisitAnEditOnceAndRecurseAtOffsets)
{
    EDIT field(panel_, 5, 5, 60, 10, 0);
    Control labelBox(panel_->getWindow(), 0, 0, 30, 12);
    Control* label = &labelBox;
    CONTROL_GROUP inner;
    inner.addControl(label, 3, 4);
    CONTROL_GROUP outer;
    outer.addEdit(&field, 1, 2);
    outer.addGroup(&inner, 10, 20);

    std::map<Control*, int> visits;
    outer.forEach(CountVisit, &visits);
    // The field is listed among the edits and its text box among the controls as well, yet a walk
    // must reach it just once.
    EXPECT_EQ(visits.size(), 2u);
    EXPECT_EQ(visits[field.textBox], 1);
    EXPECT_EQ(visits[label], 1);

    std::vector<Placed> placed;
    outer.forEachWithRect(Record, 100, 100, &placed);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[1].control, label);
    // Offsets add up through the nesting: 100 + 10 + 3 = 113 across and 100 + 20 + 4 = 124 down.
    EXPECT_EQ(placed[1].box.left, 113);
    EXPECT_EQ(placed[1].box.top, 124);
    // Without a function nothing is called, nested groups included.
    outer.forEach(nullptr, nullptr);
    outer.forEachWithRect(nullptr, 0, 0, nullptr);
}

TEST_F(ControlGroups, AttachingMovesControlsAndFieldsBetweenPanels)
{
    // Allocated with new because the panel it is attached to at the end deletes it.
    EDIT* field = new EDIT(panel_, 5, 5, 60, 10, 0);
    // Deleted with the panel it ends on.
    Control* label = new Control(panel_->getWindow(), 0, 30, 30, 12);
    label->attach();
    CONTROL_GROUP inner;
    inner.addControl(label, 0, 0);
    CONTROL_GROUP group;
    group.addEdit(field, 0, 0);
    group.addGroup(&inner, 0, 0);

    // Moving a field means more than a new window: its owner changes, and it leaves one panel's
    // ring and joins the other's. The label in the nested group has to move along.
    group.attachToPanel(other_);
    EXPECT_EQ(field->owner, other_);
    EXPECT_TRUE(InRing(other_, field));
    EXPECT_FALSE(InRing(panel_, field));
    EXPECT_EQ(field->textBox->getWindow(), other_->getWindow());
    EXPECT_TRUE(field->textBox->isAttached());
    EXPECT_EQ(label->getWindow(), other_->getWindow());
    EXPECT_TRUE(label->isAttached());

    // A null panel detaches everything but deletes nothing. The field and label then belong to no
    // panel.
    group.attachToPanel(nullptr);
    EXPECT_EQ(field->owner, nullptr);
    EXPECT_FALSE(InRing(other_, field));
    EXPECT_FALSE(field->textBox->isAttached());
    EXPECT_FALSE(label->isAttached());

    // Besides checking that detached members can return, this gives them a panel again, which
    // deletes them in TearDown.
    group.attachToPanel(panel_);
    EXPECT_TRUE(InRing(panel_, field));
    EXPECT_TRUE(label->isAttached());
}

TEST_F(ControlGroups, AnEmptyGroupAttachesAndWalksAndAGoneGroupLeavesItsControls)
{
    {
        CONTROL_GROUP empty;
        // With no members neither attaching nor detaching has anything to do, and the walks below
        // must not call their function.
        empty.attachToPanel(panel_);
        empty.attachToPanel(nullptr);
        std::map<Control*, int> visits;
        empty.forEach(CountVisit, &visits);
        std::vector<Placed> placed;
        empty.forEachWithRect(Record, 0, 0, &placed);
        EXPECT_TRUE(visits.empty());
        EXPECT_TRUE(placed.empty());
    }
    EDIT* field = new EDIT(panel_, 5, 5, 60, 10, 0);
    {
        // The group ends with this scope while the field lives on. A group only refers to its
        // members, so the field must stay attached, in the same window and in the panel's ring.
        CONTROL_GROUP group;
        group.addEdit(field, 0, 0);
        group.attachToPanel(panel_);
    }
    EXPECT_TRUE(field->textBox->isAttached());
    EXPECT_EQ(field->textBox->getWindow(), panel_->getWindow());
    EXPECT_TRUE(InRing(panel_, field));
}

}  // namespace control_group_test
