// The widgets' mouse protocol: press and capture, click or double click on
// release inside, cancel outside; buttons press at once.

#include "DesktopTestSupport.h"

#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using desktop_test::DesktopTest;
using desktop_test::kLeftHeld;
using desktop_test::kLeftPress;
using desktop_test::kLeftRelease;
using desktop_test::kNoButton;
using desktop_test::Mouse;

namespace widget_mouse_test {

using Log = std::vector<std::string>;

// The callbacks are plain functions without access to the fixture, so the log is global and SetUp
// clears it. Comparing the whole log checks order and count as well as the calls.
Log gLog;

int Clicked(void*)
{
    gLog.push_back("click");
    return 0;
}

// The toggle's second callback: it runs when a click takes the check off, while Clicked runs when
// a click sets it.
int Unchecked(void*)
{
    gLog.push_back("uncheck");
    return 0;
}

int Pressed(void*)
{
    gLog.push_back("press");
    return 0;
}

int DoubleClicked(int, void*, void*, void*)
{
    gLog.push_back("double");
    return 0;
}

// A window at (100, 100) with a widget at (10, 20) of 30 x 20 inside it:
// screen box (110, 120)-(139, 139).
class WidgetMouse : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        gLog.clear();
        window = make(100, 100, 299, 299, "w");
    }
    void TearDown() override
    {
        // The widgets go before the base class clears the desktop. Deleting null does nothing, so
        // a test that deletes a widget itself only has to set the member back to null.
        delete toggle;
        delete button;
        DesktopTest::TearDown();
    }

    TOGGLE_BUTTON* makeToggle(int flags = 0)
    {
        toggle = new TOGGLE_BUTTON(window, flags, 10, 20, 30, 20, &Clicked, &Unchecked, nullptr);
        toggle->addEventHandler(CONTROL_DOUBLE_CLICK, &DoubleClicked, nullptr, nullptr, nullptr);
        return toggle;
    }

    // The desktop's own filter is the only one left: nothing captures.
    static bool Captured() { return GetDesktopMouseChain()->head()->next() != nullptr; }

    DesktopWindow* window = nullptr;
    TOGGLE_BUTTON* toggle = nullptr;
    BUTTON* button = nullptr;
};

TEST_F(WidgetMouse, ReleaseInsideClicksAndASecondWithinTheIntervalIsADoubleClick)
{
    makeToggle();
    Send(Mouse(120, 130, kLeftPress));
    EXPECT_TRUE(Captured());
    EXPECT_FALSE(toggle->isChecked());  // only shown pressed
    Send(Mouse(125, 130, kLeftHeld));   // moving inside keeps the press
    EXPECT_TRUE(gLog.empty());
    // The release is at another point than the press but still in the box, and that is enough for
    // a click.
    Send(Mouse(125, 131, kLeftRelease));
    EXPECT_FALSE(Captured());
    EXPECT_TRUE(toggle->isChecked());
    // The second press follows without a pause, so it falls within the double-click interval. It
    // logs "double" in place of "uncheck", and the toggle stays checked.
    Send(Mouse(120, 130, kLeftPress));
    Send(Mouse(120, 130, kLeftRelease));
    EXPECT_EQ(gLog, (Log{"click", "double"}));
    EXPECT_TRUE(toggle->isChecked());
}

TEST_F(WidgetMouse, WithoutDoubleClicksEveryReleaseClicks)
{
    makeToggle();
    // The same quick pair of clicks as in the test before, now taken as two single ones: the first
    // checks and the second unchecks.
    toggle->flags |= WIDGET_NO_DOUBLE_CLICK;
    for (int i = 0; i < 2; ++i) {
        Send(Mouse(120, 130, kLeftPress));
        Send(Mouse(120, 130, kLeftRelease));
    }
    EXPECT_EQ(gLog, (Log{"click", "uncheck"}));
}

TEST_F(WidgetMouse, LeavingTheBoxCancelsThePressForGood)
{
    makeToggle();
    Send(Mouse(120, 130, kLeftPress));
    // The box ends at x = 139, so 150 is outside it. This one move ends the capture, and the
    // release that follows finds no press to finish.
    Send(Mouse(150, 130, kLeftHeld));  // outside
    EXPECT_FALSE(Captured());
    Send(Mouse(120, 130, kLeftRelease));  // back inside: not resumed
    EXPECT_TRUE(gLog.empty());
    EXPECT_FALSE(toggle->isChecked());
}

TEST_F(WidgetMouse, ReleaseAnywhereCountsAsInsideWithItsFlag)
{
    makeToggle();
    toggle->flags |= WIDGET_RELEASE_ANYWHERE;
    Send(Mouse(120, 130, kLeftPress));
    // This point lies outside the window as well, which begins at (100, 100), yet with the flag
    // set the release still clicks.
    Send(Mouse(5, 5, kLeftRelease));
    EXPECT_EQ(gLog, (Log{"click"}));
}

TEST_F(WidgetMouse, DisabledOrIgnoringWidgetsTakeNoPress)
{
    for (int flag : {WIDGET_DISABLED, WIDGET_IGNORE_PRESS}) {
        makeToggle(flag);
        Send(Mouse(120, 130, kLeftPress));
        EXPECT_FALSE(Captured()) << flag;
        Send(Mouse(120, 130, kLeftRelease));
        EXPECT_TRUE(gLog.empty()) << flag;
        // The toggle has to go before the next pass makes another at the same place, and the null
        // keeps TearDown from deleting it twice.
        delete toggle;
        toggle = nullptr;
    }
}

TEST_F(WidgetMouse, AWidgetThatGoesWhilePressedEndsThePress)
{
    makeToggle();
    Send(Mouse(120, 130, kLeftPress));
    // Destroying the widget must also take its mouse filter off the chain. Otherwise the release
    // below would be sent to a deleted object.
    delete toggle;
    toggle = nullptr;
    EXPECT_FALSE(Captured());
    Send(Mouse(120, 130, kLeftRelease));
    EXPECT_TRUE(gLog.empty());
}

TEST_F(WidgetMouse, ButtonCallsPressAtOnceAndClicksOnlyOnReleaseInside)
{
    // A button's first callback runs on the press and its second on a release inside the box.
    button = new BUTTON(window, 10, 20, 30, 20, &Pressed, &Clicked, nullptr);
    Send(Mouse(120, 130, kLeftPress));
    EXPECT_EQ(gLog, (Log{"press"}));
    EXPECT_FALSE(button->flags & WIDGET_PRESSED);  // shown pressed, state kept
    Send(Mouse(121, 130, kLeftHeld));
    Send(Mouse(121, 131, kLeftRelease));
    EXPECT_EQ(gLog, (Log{"press", "click"}));
    // A second release at once is a click again: buttons have no double click.
    Send(Mouse(120, 130, kLeftPress));
    // A release outside adds no "click". So the log grows by "press" for this attempt, then by
    // "press" and "click" for the complete one after it.
    Send(Mouse(200, 200, kLeftRelease));
    Send(Mouse(120, 130, kLeftPress));
    Send(Mouse(120, 130, kLeftRelease));
    EXPECT_EQ(gLog, (Log{"press", "click", "press", "press", "click"}));
    EXPECT_FALSE(Captured());
}

TEST_F(WidgetMouse, MovesWithoutAButtonAreNoPress)
{
    makeToggle();
    // Inside the box but with no button down: hovering alone must not capture the mouse.
    Send(Mouse(120, 130, kNoButton));
    EXPECT_FALSE(Captured());
    EXPECT_TRUE(gLog.empty());
}

}  // namespace
