// The contour control panel opened from the desktop menu: the Offset
// command over the selected contours, its messages, and the change
// notification links.

#include "FigurePanelsSupport.h"
#include "PrintCapture.h"

#include "Photo/ObjectDrag.h"
#include "document/Contour.h"
#include "document/FullBasis.h"
#include "glue_vc/Print.h"
#include "mainlib/Console.h"
#include "ui/scene/ChangeNotifiers.h"
#include "ui/contours/ContourControl.h"
#include "ui/contours/ContourList.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace contour_control_test {

// Gives each test four contours, c0 to c3, already listed with the contour control, and sends
// printed messages to a capture buffer so that their exact text can be compared.
class ContourControl : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        // The buffer outlives a test, so it is emptied before anything of this test can print into
        // it.
        vt_test::CapturedPrint().clear();
        SetPrintFunction(&vt_test::CapturePrint);
        for (int i = 0; i < 4; ++i) {
            contours_.push_back(std::make_unique<CONTOUR>());
            contours_.back()->setName(("c" + std::to_string(i)).c_str());
            AddContourToControl(contours_.back().get());
        }
    }
    void TearDown() override
    {
        SetPrintFunction(nullptr);
        // The base closes the panels while the contours are still alive. Clearing contours_ first
        // would leave an open list pointing at deleted contours.
        PanelTest::TearDown();
        contours_.clear();
    }
    // Goes through the menu as a user would, then looks the panel up. The result is null when
    // nothing opened, so callers assert on it before use.
    CONTOUR_CONTROL* open()
    {
        ChooseFromOpenMenu("Contour control", 400, 300);
        return FindContourControl();
    }
    // A camera placement whose shift x names it.
    FULL_BASIS* place(int contour, double x)
    {
        auto* basis = new FULL_BASIS(BASIS(SPIN().setIdentity(), DEVORU(x, 0, 0), 1, 0));
        LinkObjects(contours_[static_cast<size_t>(contour)].get(), basis);
        return basis;
    }
    // Makes chosen the whole selection: nodes not in it are deselected, and an empty vector
    // selects nothing.
    static void select(CONTOUR_CONTROL* panel, const std::vector<CONTOUR*>& chosen)
    {
        for (LIST_NODE* n = panel->contours->first(); n; n = n->next) {
            n->selected = 0;
            for (CONTOUR* c : chosen)
                if (n->getObject() == c)
                    n->selected = 1;
        }
        // The flags above are set directly on the nodes, so the list has to be told by hand, or
        // the panel would not hear of the new selection.
        panel->list->fireSelection();
    }
    // Types the offset and presses "Offset".
    static void offset(CONTOUR_CONTROL* panel, int k)
    {
        panel->offsetField->setText(std::to_string(k).c_str());
        panel->offsetButton->click();
    }
    // Returns -1 for a contour without a placement. The tests place contours at x = 10 and above,
    // so -1 cannot be mistaken for a real shift.
    double shiftOf(int contour) const
    {
        FULL_BASIS* basis = FindLinkedFullBasis(contours_[static_cast<size_t>(contour)].get());
        return basis ? basis->placement.shift.x : -1;
    }
    std::vector<std::unique_ptr<CONTOUR>> contours_;
};

TEST_F(ContourControl, OpensOnceListingTheEngineContours)
{
    CONTOUR_CONTROL* panel = open();
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ(4, panel->contours->count());
    // Choosing the command again, even at another point, must not make a second panel.
    ChooseFromOpenMenu("Contour control", 900, 700);
    EXPECT_EQ(1u, panels(CONTOUR_CONTROL_TYPE).size());
    // A contour added later joins the open panel's list.
    CONTOUR late;
    AddContourToControl(&late);
    EXPECT_EQ(5, panel->contours->count());
}

struct OFFSET_CASE {
    int offset;
    double expected[3];  // shift x of contours 0, 1, 2 afterwards
};

TEST_F(ContourControl, OffsetRotatesPlacementsAmongTheSelected)
{
    // With n contours selected, contour i takes the placement of contour (i + k) mod n, where k is
    // the offset brought into 0 to n - 1. For 5 and n = 3, k is 2: contour 1 takes that of (1 + 2)
    // mod 3 = 0, which is 10. A negative offset needs care because -1 % 3 is -1 in C++, not 2.
    const OFFSET_CASE cases[] = {
        {5, {12, 10, 11}},   // k = 2: contour 0 takes contour 2's placement
        {-1, {12, 10, 11}},  // -1 acts as 2
        {1, {11, 12, 10}},
    };
    CONTOUR_CONTROL* panel = open();
    ASSERT_NE(nullptr, panel);
    for (const OFFSET_CASE& c : cases) {
        SCOPED_TRACE(c.offset);
        for (int i = 0; i < 3; ++i) {
            // The previous case left the placements rotated. Unlinking them first lets each case
            // start from 10, 11 and 12 with one basis per contour.
            UnlinkFullBases(contours_[static_cast<size_t>(i)].get());
            place(i, 10 + i);
        }
        select(panel, {contours_[0].get(), contours_[1].get(), contours_[2].get()});
        offset(panel, c.offset);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c.expected[i], shiftOf(i)) << i;
    }
    // Contour 3 was neither selected nor placed, so the rotations must not have handed it a
    // placement.
    EXPECT_EQ(-1, shiftOf(3));
}

TEST_F(ContourControl, OffsetMessagesChangeNothing)
{
    CONTOUR_CONTROL* panel = open();
    ASSERT_NE(nullptr, panel);
    place(0, 10);
    place(1, 11);
    place(2, 12);
    select(panel, {contours_[0].get(), contours_[1].get(), contours_[2].get()});
    // 3 mod 3 is 0, so the rotation would change nothing and a message is printed instead. Both
    // numbers in it are 3 here, so this check does not settle which is the count and which the
    // offset.
    offset(panel, 3);
    EXPECT_EQ("Offset is zero per count ([3]3)\n", vt_test::CapturedPrint());
    select(panel, {});
    // The comparison is with the whole captured text, so the earlier message has to go before the
    // next command.
    vt_test::CapturedPrint().clear();
    offset(panel, 1);
    EXPECT_EQ("Not found selected object.\n", vt_test::CapturedPrint());
    select(panel, {contours_[1].get()});
    vt_test::CapturedPrint().clear();
    offset(panel, 1);
    EXPECT_EQ("Only one object selected.\n", vt_test::CapturedPrint());
    EXPECT_EQ(std::string("c1"), panel->summary->getText());
    // After the three refused commands the placements are still the ones given at the start.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(10 + i, shiftOf(i));
}

TEST_F(ContourControl, AContourWithoutPlacementGivesNone)
{
    CONTOUR_CONTROL* panel = open();
    ASSERT_NE(nullptr, panel);
    // A missing placement takes part in the rotation like any other and moves on to the contour
    // that would have received it.
    place(0, 10);
    place(2, 12);  // contour 1 has none
    select(panel, {contours_[0].get(), contours_[1].get(), contours_[2].get()});
    EXPECT_EQ(std::string("3 items"), panel->summary->getText());
    // Pressing the summary drags the selection.
    panel->summary->pressed();
    // The object being dragged is the panel's contour list itself, not a single contour.
    EXPECT_EQ(panel->contours, GetDraggedObject());
    // Ends the drag before the next button press, which would otherwise happen in the middle of
    // it.
    FinishDrag();
    offset(panel, 1);
    // With k = 1, contour 0 takes the missing placement of contour 1 and loses its own, contour 1
    // takes 12 from contour 2, and contour 2 wraps round to the 10 of contour 0.
    EXPECT_EQ(-1, shiftOf(0));
    EXPECT_EQ(12, shiftOf(1));
    EXPECT_EQ(10, shiftOf(2));
}

// What the last callback received, and how many callbacks there have been since the reset.
struct HEARD {
    void* value = nullptr;
    OBJECT* source = nullptr;
    OBJECT* data = nullptr;
    OBJECT* target = nullptr;
    int calls = 0;
};

// Global because the callback is a plain function and has no object of the test to write to.
HEARD gHeard;

void Listen(void* value, OBJECT* source, OBJECT* data, OBJECT* target)
{
    // The right side is built before the assignment, so the old count is read first and survives
    // the overwriting of the other fields.
    gHeard = {value, source, data, target, gHeard.calls + 1};
}

TEST(ChangeNotifiers, ListenersHearTheChangeAndForgetDeletedObjects)
{
    gHeard = {};
    OBJECT watched;
    CHANGE_NOTIFIER notifier(&watched);
    EXPECT_EQ(1, IsNotifyObject(&notifier));
    // data and the listener are on the heap because the test deletes them itself, at points it
    // chooses.
    auto* data = new OBJECT;
    OBJECT target;
    auto* listener = new CHANGE_LISTENER(&notifier, data, &target);
    EXPECT_EQ(0, IsNotifyObject(listener));
    int value = 7;
    NotifyChange(&notifier, &value, &watched);
    EXPECT_EQ(0, gHeard.calls);  // no callback yet
    listener->setCallback(&Listen);
    NotifyChange(&notifier, &value, &watched);
    EXPECT_EQ(1, gHeard.calls);
    EXPECT_EQ(&value, gHeard.value);
    EXPECT_EQ(&watched, gHeard.source);
    EXPECT_EQ(data, gHeard.data);
    EXPECT_EQ(&target, gHeard.target);
    // Deleting data must clear the listener's reference to it. The next change still calls back,
    // with null for data and the target unchanged, instead of passing a dangling pointer.
    delete data;
    NotifyChange(&notifier, &value, &watched);
    EXPECT_EQ(2, gHeard.calls);
    EXPECT_EQ(nullptr, gHeard.data);
    EXPECT_EQ(&target, gHeard.target);
    EXPECT_EQ(&watched, notifier.target());
    // Deleted while the notifier and the target it was made with still exist; both are locals that
    // go at the end of the test.
    delete listener;
}

}  // namespace contour_control_test
