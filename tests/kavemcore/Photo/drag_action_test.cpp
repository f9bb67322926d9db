// Drag actions on the desktop's drag: the end of the drag finishes the
// action once, and the drag-action cursor shows while it is dragged.

#include "DesktopTestSupport.h"
#include "Photo/DragAction.h"
#include "Photo/ObjectDrag.h"
#include "mainlib/ScreenOutput.h"
#include "ui/toolkit/DragMouse.h"

#include <gtest/gtest.h>

namespace drag_action_test {

// A base action that counts its deletions.
class CountedAction : public DRAG_ACTION {
public:
    explicit CountedAction(int* deleted) : deleted_(deleted) {}
    // The count lives outside the action, so a test can still read it once the action is gone.
    ~CountedAction() override { ++*deleted_; }

private:
    int* deleted_;
};

class DragActions : public desktop_test::DesktopTest {
protected:
    void TearDown() override
    {
        // Ends a drag that a test left running, for instance after a failed ASSERT, before the
        // base fixture is taken down.
        FinishDrag();
        DesktopTest::TearDown();
    }

    // Every pixel of the 32 x 32 cursor box at the pointer is (p | mask) ^
    // image of the cursor over the background value p.
    static bool ShowsCursor(const MOUSE_CURSOR& c, int px, int py, unsigned char p)
    {
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // The box is placed so that the hot spot falls on the pointer: with the pointer at
                // (200, 150) and the hot spot at (2, 3) it starts at (198, 147).
                const int sx = px - c.hotX + x;
                const int sy = py - c.hotY + y;
                // The first 1024 bytes of planes are the mask, the next 1024 the image. With p =
                // 10, mask 0 and image 3 the pixel must be 9.
                const unsigned char want = (p | c.planes[y * 32 + x]) ^ c.planes[1024 + y * 32 + x];
                if (Pixel(sx, sy) != want)
                    return false;
            }
        return true;
    }
};

TEST_F(DragActions, ABaseActionReleasedAnywhereIsDeletedOnceAtTheRelease)
{
    make(50, 50, 249, 149, "target");
    int deleted = 0;
    auto* action = new CountedAction(&deleted);
    OBJECT target;
    EXPECT_FALSE(action->apply(&target));
    ASSERT_EQ(StartActionDrag(action), action);
    EXPECT_EQ(GetDraggedObject(), action);
    Send(desktop_test::Mouse(100, 100, desktop_test::kLeftHeld));
    EXPECT_EQ(deleted, 0);
    Send(desktop_test::Mouse(100, 100, desktop_test::kLeftRelease));
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(GetDraggedObject(), nullptr);
    // A move and a second FinishDrag after the release must not reach the deleted action, so the
    // count stays at 1.
    Send(desktop_test::Mouse(120, 100, desktop_test::kNoButton));
    FinishDrag();
    EXPECT_EQ(deleted, 1);
}

TEST_F(DragActions, AnActionThatCannotBeDraggedIsFinishedAtOnce)
{
    COLOR_DRAG_OBJECT colour;
    ASSERT_EQ(StartDrag(&colour), 1);
    int deleted = 0;
    // The colour object already holds the drag, so StartActionDrag deletes the new action itself
    // and returns null. The caller must not use the pointer it passed in after that, and the
    // running drag is left alone.
    EXPECT_EQ(StartActionDrag(new CountedAction(&deleted)), nullptr);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(GetDraggedObject(), &colour);
    EXPECT_EQ(StartActionDrag(nullptr), nullptr);
}

TEST_F(DragActions, TheCursorShowsTheActionAndComesBackAfterTheRelease)
{
    FillScreen(10);
    SetMousePosition(200, 150);
    MOUSE_CURSOR before{};
    before.hotX = 2;
    before.hotY = 3;
    // The mask stays 0 from the initialiser, so over the background 10 each row shows 10 ^ 0 to 10
    // ^ 7, repeated four times.
    for (int i = 0; i < 1024; ++i)
        before.planes[1024 + i] = static_cast<unsigned char>(i & 7);
    SetMouseCursor(&before);
    ASSERT_TRUE(ShowsCursor(before, 200, 150, 10));

    int deleted = 0;
    ASSERT_NE(StartActionDrag(new CountedAction(&deleted)), nullptr);
    EXPECT_EQ(GetMouseCursor(), GetDragActionCursor());
    EXPECT_TRUE(ShowsCursor(*GetDragActionCursor(), 200, 150, 10));

    Send(desktop_test::Mouse(200, 150, desktop_test::kLeftRelease));
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(GetMouseCursor(), &before);
    EXPECT_TRUE(ShowsCursor(before, 200, 150, 10));
    // The cursor is set by address and before is a local, so it has to be taken off before the
    // test returns.
    SetMouseCursor(nullptr);
}

TEST_F(DragActions, OtherObjectsKeepTheCursor)
{
    MOUSE_CURSOR mine{};
    SetMouseCursor(&mine);
    COLOR_DRAG_OBJECT colour;
    ASSERT_EQ(StartDrag(&colour), 1);
    EXPECT_EQ(GetMouseCursor(), &mine);
    FinishDrag();
    EXPECT_EQ(GetMouseCursor(), &mine);
    SetMouseCursor(nullptr);
}

}  // namespace drag_action_test
