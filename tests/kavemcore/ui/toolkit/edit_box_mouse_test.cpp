// The edit box under the mouse: a first click focuses, the next one moves
// the cursor; read-only fields take the focus away without keeping it.
// Frame boxes without rings and drop areas whose target died.

#include "DesktopTestSupport.h"
#include "ModifierKeys.h"

#include "mainlib/GrayImage.h"
#include "Photo/ObjectDrag.h"
#include "mainlib/EngineFonts.h"
#include "ui/toolkit/DragMouse.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/Frames.h"
#include "sysdeck/Input.h"
#include "sysdeck/Window.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <memory>

namespace edit_box_mouse_test {

using desktop_test::DesktopTest;
using desktop_test::kLeftHeld;
using desktop_test::kLeftPress;
using desktop_test::kLeftRelease;
using desktop_test::Mouse;

// Sends mouse events straight to an edit field's text box and checks what they do to the focus,
// the cursor and the selection anchor. The fixture starts with the first of two fields focused and
// counts its commits, so a click on the second shows both the change of focus and the commit it
// causes. A click that moves the focus also makes the desktop mouse chain swallow events until the
// release. Focus, swallowing and drags outlive a test, so TearDown resets them before the panel
// goes. Further tests cover frames, drop areas and moving the focus backwards with Shift.
class EditBoxMouse : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        CreateEngineFonts();
        panel = new EDIT_PANEL(nullptr, 0, 0, 300, 200, "fields");
        first = new EDIT(panel, 10, 30, 100, "abc", 10, 0);
        second = new EDIT(panel, 10, 60, 100, "xyz", 10, 0);
        // The second callback is the commit, which runs when the field loses the focus.
        first->setSecondCallback([](void* n) { ++*static_cast<int*>(n); }, &firstCommits);
        SetEditFocus(first);
    }

    void TearDown() override
    {
        FinishDrag();
        // The rest of a click is swallowed until a release.
        WINDOW_MOUSE_EVENT up = Mouse(0, 0, 0);
        // The release goes to the desktop chain and not to a field, because it is the chain that
        // is swallowing.
        if (IsSwallowingMouse())
            GetDesktopMouseChain()->handle(&up);
        // Dropping the focus commits the focused field, so it happens while the fields and the
        // counter still exist.
        ClearEditFocus();
        PANEL::destroy(panel);
        DesktopTest::TearDown();
    }

    // A click event on the field's box at character k (the window is at
    // the origin).
    static WINDOW_MOUSE_EVENT At(EDIT* field, int k, int buttons)
    {
        const FontMetrics* f = GetDefaultFont();
        // The extra pixel puts the point inside a character instead of on its edge. For k = 2 in
        // "xyz" the widths of x and y are added, which lands one pixel into z.
        int x = field->textBox->box.left + field->textBox->textX + 1;
        for (int i = 0; i < k; ++i)
            x += f->charWidth(static_cast<unsigned char>(field->getText()[i]));
        return Mouse(x, field->textBox->box.top + 5, buttons);
    }

    static int Click(EDIT* field, int k)
    {
        // This is a press without its release, so a click that moves the focus leaves the chain
        // swallowing.
        WINDOW_MOUSE_EVENT e = At(field, k, kLeftPress);
        return field->textBox->onMouse(&e);
    }

    EDIT_PANEL* panel = nullptr;
    EDIT* first = nullptr;
    EDIT* second = nullptr;
    int firstCommits = 0;
};

TEST_F(EditBoxMouse, AFirstClickOnlyFocusesAndTheNextMovesTheCursor)
{
    ASSERT_EQ(GetFocusedEdit(), first);
    EXPECT_EQ(Click(second, 2), 1);
    EXPECT_EQ(GetFocusedEdit(), second);
    EXPECT_EQ(firstCommits, 1);
    // The click was aimed at character 2, yet the cursor stays at 0: this click was spent on the
    // focus.
    EXPECT_EQ(second->textBox->cursorOffset(), 0);
    // The rest of the click goes nowhere; the release ends it.
    EXPECT_TRUE(IsSwallowingMouse());
    // The point is far outside the panel, and the chain still takes the event.
    WINDOW_MOUSE_EVENT held = Mouse(500, 500, kLeftHeld);
    EXPECT_EQ(GetDesktopMouseChain()->handle(&held), 1);
    EXPECT_TRUE(IsSwallowingMouse());
    WINDOW_MOUSE_EVENT up = Mouse(500, 500, kLeftRelease);
    GetDesktopMouseChain()->handle(&up);
    EXPECT_FALSE(IsSwallowingMouse());

    // The same click on a field that now has the focus sets cursor and anchor together, so nothing
    // is marked and nothing is swallowed.
    EXPECT_EQ(Click(second, 2), 1);
    EXPECT_EQ(second->textBox->cursorOffset(), 2);
    EXPECT_EQ(second->textBox->anchor, second->textBox->cursor);
    EXPECT_FALSE(IsSwallowingMouse());
    // A drag with the button held moves the cursor and keeps the anchor.
    WINDOW_MOUSE_EVENT drag = At(second, 0, kLeftHeld);
    second->textBox->onMouse(&drag);
    EXPECT_EQ(second->textBox->cursorOffset(), 0);
    // The anchor is a pointer into the text, so subtracting the start gives its offset. With the
    // cursor at 0 and the anchor at 2, a part is now marked.
    EXPECT_EQ(second->textBox->anchor - second->textBox->textStart, 2);
}

TEST_F(EditBoxMouse, AClickOnAReadOnlyFieldTakesTheFocusAwayAndKeepsNone)
{
    second->setEnabled(false);
    // The click is handled and the first field commits, but no field takes the focus, and unlike a
    // focusing click it starts no swallowing.
    EXPECT_EQ(Click(second, 1), 1);
    EXPECT_EQ(GetFocusedEdit(), nullptr);
    EXPECT_EQ(firstCommits, 1);
    EXPECT_FALSE(IsSwallowingMouse());
}

TEST_F(EditBoxMouse, AClickRightOfTheTextPutsTheCursorOnTheTrailingSpace)
{
    // The first field already has the focus, so a single press places the cursor. Offset 3 is the
    // space that follows "abc" in the buffer.
    WINDOW_MOUSE_EVENT far = Mouse(first->textBox->box.right - 3, first->textBox->box.top + 5, kLeftPress);
    first->textBox->onMouse(&far);
    EXPECT_EQ(first->textBox->cursorOffset(), 3);
    EXPECT_EQ(*first->textBox->cursor, ' ');
    // Left of the text: the first character.
    WINDOW_MOUSE_EVENT near = Mouse(first->textBox->box.left, first->textBox->box.top + 5, kLeftPress);
    first->textBox->onMouse(&near);
    EXPECT_EQ(first->textBox->cursorOffset(), 0);
}

TEST_F(EditBoxMouse, EventsWithoutAButtonChangeNothing)
{
    WINDOW_MOUSE_EVENT move = At(second, 1, 0);
    // The event counts as handled, although neither the focus nor the commit count changes.
    EXPECT_EQ(second->textBox->onMouse(&move), 1);
    EXPECT_EQ(GetFocusedEdit(), first);
    EXPECT_EQ(firstCommits, 0);
}

TEST_F(EditBoxMouse, AFieldLowerThanItsFontKeepsItsTextAtTheTop)
{
    const int fontHeight = first->textBox->getFont()->getHeight();
    first->setHeight(fontHeight - 4);
    // Centring would give -4 / 2 = -2; the text stays at 0 instead, so its top is not cut off.
    // With 10 pixels to spare it sits at 10 / 2 = 5.
    EXPECT_EQ(first->textBox->textY, 0);
    EXPECT_EQ(first->textBox->height(), fontHeight - 4);
    first->setHeight(fontHeight + 10);
    EXPECT_EQ(first->textBox->textY, 5);
}

TEST_F(EditBoxMouse, NarrowMarginsShrinkTheBoxAndWideOnesGrowItBack)
{
    // A copy, because the calls below change the field's own box.
    const Gr_box wide = first->textBox->box;
    first->setWideMargins(true);  // the start
    EXPECT_EQ(first->textBox->box.left, wide.left);
    first->setWideMargins(false);
    // Both edges move in by 4 while the text offset falls from 4 to 1, so the text itself shifts
    // just one pixel, from left + 4 to left + 5.
    EXPECT_EQ(first->textBox->box.left, wide.left + 4);
    EXPECT_EQ(first->textBox->box.right, wide.right - 4);
    EXPECT_EQ(first->textBox->textX, 1);
    // Going back restores the exact start values; switching does not add up.
    first->setWideMargins(true);
    EXPECT_EQ(first->textBox->box.left, wide.left);
    EXPECT_EQ(first->textBox->textX, 4);
}

TEST(FrameBoxLook, RingsAreDarkTopLeftAndLightBottomRightAndNoneDrawNothing)
{
    for (int rings : {0, 1, 2}) {
        FRAME_BOX box(nullptr, 0, 0, 20, 10);
        box.rings = rings;
        GRAY_IMAGE picture(20, 10);
        IMAGE_CANVAS canvas(&picture);
        // The value 7 is none of the ring colours, so each pixel that differs from it was drawn.
        canvas.fill(7);
        box.draw(&canvas);
        auto at = [&](int x, int y) { return picture.pixels()[y * 20 + x]; };
        int drawn = 0;
        for (int i = 0; i < 200; ++i)
            drawn += picture.pixels()[i] != 7;
        // One ring on 20 x 10 is 2 * 20 + 2 * 8 = 56 pixels. The second lies one pixel further in,
        // on 18 x 8, and adds 2 * 18 + 2 * 6 = 48.
        EXPECT_EQ(drawn, rings == 0 ? 0 : rings == 1 ? 2 * 20 + 2 * 8 : 2 * 20 + 2 * 8 + 2 * 18 + 2 * 6) << rings;
        if (rings > 0) {
            EXPECT_EQ(at(5, 0), 180);
            EXPECT_EQ(at(0, 5), 180);
            EXPECT_EQ(at(5, 9), 188);
            EXPECT_EQ(at(19, 5), 188);
        }
    }
}

TEST(DropAreaTarget, IsNullOnceTheTargetDied)
{
    DROP_AREA area(nullptr, 0, 0, 10, 10);
    // Made on the heap so that it can die before the area does; the area must notice this and not
    // keep the old pointer.
    auto* target = new OBJECT(0);
    area.setTarget(target);
    EXPECT_EQ(area.getTarget(), target);
    delete target;
    EXPECT_EQ(area.getTarget(), nullptr);
    OBJECT other(0);
    area.setTarget(&other);
    area.setTarget(nullptr);
    EXPECT_EQ(area.getTarget(), nullptr);
}

TEST_F(EditBoxMouse, FramesTakeOnlyColoursOverTheirBorder)
{
    FRAME frame(nullptr, 10, 10, 40, 40);
    WINDOW_MOUSE_EVENT border = Mouse(11, 30, 0);
    WINDOW_MOUSE_EVENT inside = Mouse(30, 30, 0);
    EXPECT_EQ(frame.onDrop(&border), 0);  // nothing dragged
    COLOR_DRAG_OBJECT colour;
    ASSERT_TRUE(StartDrag(&colour));
    // A dragged colour is taken one pixel inside the frame's left edge, but not in its middle.
    EXPECT_EQ(frame.onDrop(&border), 1);
    EXPECT_EQ(frame.onDrop(&inside), 0);
    FinishDrag();
    OBJECT plain(0);
    ASSERT_TRUE(StartDrag(&plain));
    // The place is right but the object is no colour, so the frame refuses it.
    EXPECT_EQ(frame.onDrop(&border), 0);
}

}  // namespace edit_box_mouse_test

namespace edit_focus_shift_test {

using desktop_test::DesktopTest;
using desktop_test::SetModifiers;

class EditFocusShift : public DesktopTest {};

TEST_F(EditFocusShift, ShiftWithTheFocusKeyGoesBackToTheLastEnabledField)
{
    auto* panel = new EDIT_PANEL(nullptr, 0, 0, 300, 200, "keys");
    auto* first = new EDIT(panel, 0, 30, 50, 10, 0);
    auto* second = new EDIT(panel, 0, 60, 50, 10, 0);
    auto* last = new EDIT(panel, 0, 90, 50, 10, 0);
    last->setEnabled(false);  // read-only: skipped
    SetEditFocus(first);
    // The skip returns from the test at once, so the panel has to be destroyed before it.
    if (!SetModifiers(KMOD_LSHIFT)) {
        PANEL::destroy(panel);
        GTEST_SKIP() << "no event queue to set the modifiers through";
    }
    panel->onKey(KEY_FOCUS_MOVE);
    // Backwards from the first field the ring wraps to the last one, which is read-only, and goes
    // on to the second.
    EXPECT_EQ(second, GetFocusedEdit());
    // Besides preparing the forward step, this keeps Shift from staying down for later tests.
    // Forwards from the second field the read-only one is skipped again and the ring wraps to the
    // first.
    SetModifiers(KMOD_NONE);
    panel->onKey(KEY_FOCUS_MOVE);
    EXPECT_EQ(first, GetFocusedEdit());
    PANEL::destroy(panel);
}

}  // namespace edit_focus_shift_test
