// Check boxes, group and radio buttons, auto-repeat and drag buttons, the
// click sound of disabled controls and the timed calls behind the repeat.

#include "DesktopTestSupport.h"

#include "mainlib/EngineFonts.h"
#include "report/Sounds.h"
#include "ui/toolkit/Buttons.h"
#include "glue_vc/Clock.h"
#include "ui/toolkit/MouseInput.h"
#include "ui/toolkit/TextLabel.h"
#include "mainlib/Task.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

using desktop_test::DesktopTest;
using desktop_test::kLeftHeld;
using desktop_test::kLeftPress;
using desktop_test::kLeftRelease;
using desktop_test::kRightPress;
using desktop_test::Mouse;

namespace buttons_test {

using Log = std::vector<std::string>;
// The callbacks and the sound recorder all append here, so a single comparison checks both what
// ran and in which order. It outlives a test, hence the clearing in SetUp, and some tests clear it
// again between their phases.
Log gLog;

struct Size {
    int left, top, width, height;
};
// Box edges are inclusive, so the size needs the + 1: a box from 10 to 39 is 30 wide.
Size BoxOf(const Control* c)
{
    int l, t, r, b;
    c->getBox(&l, &t, &r, &b);
    return {l, t, r - l + 1, b - t + 1};
}

int Note(const char* what)
{
    gLog.push_back(what);
    return 0;
}
int Clicked(void*) { return Note("click"); }
int Unchecked(void*) { return Note("uncheck"); }
int Pressed(void*) { return Note("press"); }
int Repeated(void*) { return Note("repeat"); }

// Stands in for the audio device: it logs the path it is handed and reports success. A false from
// PlaySoundSync with no new log entry therefore means the request never got as far as the player.
bool RecordSound(const char* path)
{
    gLog.push_back(std::string("sound ") + path);
    return true;
}

// A window at (100, 100); controls at (10, 20) inside it are at (110, 120)
// on the screen.
class Buttons : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        gLog.clear();
        previousPlayer = SetSoundPlayer(&RecordSound);
        window = make(100, 100, 299, 299, "w");
    }
    // Controls go in reverse order of creation and before the desktop is torn down. The earlier
    // sound player is put back because it is global state that later tests would otherwise
    // inherit.
    void TearDown() override
    {
        for (auto it = controls.rbegin(); it != controls.rend(); ++it)
            delete *it;
        SetSoundPlayer(previousPlayer);
        DesktopTest::TearDown();
    }
    // Hands the control over to the fixture, which deletes it in TearDown. A test that deletes one
    // itself must first take it out of the list, or it would be deleted twice.
    template <class C>
    C* add(C* control)
    {
        controls.push_back(control);
        return control;
    }
    // The chain has a second entry only while something holds the mouse, so an entry behind the
    // head is read as a capture.
    static bool Captured() { return GetDesktopMouseChain()->head()->next() != nullptr; }
    static bool SoundWasButton(const std::string& line)
    {
        // The compared ending is 17 characters long, and the size check keeps the subtraction from
        // wrapping on short lines. Only the ending is compared, so any directory may stand before
        // it.
        return line.rfind("sound ", 0) == 0 && line.size() > 17 && line.substr(line.size() - 17) == "System/Button.wav";
    }

    DesktopWindow* window = nullptr;
    std::vector<WIDGET*> controls;
    SOUND_PLAYER previousPlayer = nullptr;
};

TEST_F(Buttons, DisabledControlsAnswerAPressWithTheClickSound)
{
    TOGGLE_BUTTON* toggle = add(new TOGGLE_BUTTON(window, WIDGET_DISABLED, 10, 20, 30, 20, &Clicked, nullptr, nullptr));
    Send(Mouse(120, 130, kLeftHeld));  // no change of the left button: silent
    EXPECT_TRUE(gLog.empty());
    Send(Mouse(120, 130, kLeftPress));
    ASSERT_EQ(gLog.size(), 1u);
    EXPECT_TRUE(SoundWasButton(gLog[0])) << gLog[0];
    toggle->enable(true);

    struct Case {
        const char* what;
        WIDGET* control;
        // Number of log entries expected from one event sent to the disabled control.
        size_t sounds;
    };
    const Case cases[] = {
        {"button", add(new BUTTON(window, 50, 20, 30, 20, &Pressed, &Clicked, nullptr)), 1},
        {"image button", add(new IMAGE_BUTTON(window, nullptr, 90, 20, 30, 20, &Pressed, &Clicked, &Repeated, nullptr)), 1},
        {"drag button", add(new DRAG_BUTTON(window, 130, 20, "drag")), 0},
    };
    for (const Case& c : cases) {
        gLog.clear();
        c.control->enable(false);
        // Two pixels inside the control's left edge, in screen coordinates: the button at 50 gives
        // 100 + 50 + 2 = 152. All three have their top at 20, so y 122 lies two rows inside each.
        const int x = 100 + BoxOf(c.control).left + 2, y = 122;
        Send(Mouse(x, y, kLeftHeld));  // any event with a button down
        EXPECT_EQ(gLog.size(), c.sounds) << c.what;
        EXPECT_FALSE(Captured()) << c.what;
    }
}

TEST_F(Buttons, PlaySoundSyncFindsTheFileOrPlaysNothing)
{
    EXPECT_TRUE(PlaySoundSync("System\\Button.wav"));
    EXPECT_FALSE(PlaySoundSync("System\\NoSuchSound.wav"));
    EXPECT_FALSE(PlaySoundSync(nullptr));
    EXPECT_FALSE(PlaySoundSync("C:\\Sounds\\x.wav"));
    // Of the four requests only the first reached the player. The missing file, the null path and
    // the path with a drive were turned down before it.
    ASSERT_EQ(gLog.size(), 1u);
    EXPECT_TRUE(SoundWasButton(gLog[0]));
}

TEST_F(Buttons, CheckBoxesToggleAndSizeToTheirText)
{
    CHECK_BOX* box = add(new CHECK_BOX(window, 10, 20, &Clicked, &Unchecked, nullptr, "Option"));
    // The 16 added to the text width is the room for the picture, the same 16 that makes up the
    // whole width of the small check box below.
    EXPECT_EQ(BoxOf(box).width, GetDefaultFont()->textWidth("Option") + 16);
    EXPECT_EQ(BoxOf(box).height, 16);
    EXPECT_EQ(box->getLook(), nullptr);
    ASSERT_NE(box->getPicture(), nullptr);
    EXPECT_NE(box->getPicture()->bitmap, nullptr);  // System\CheckBox.bmp beside the program
    // The first click checks the box and the second unchecks it, and each direction has its own
    // callback.
    box->click();
    box->click();
    EXPECT_EQ(gLog, (Log{"click", "uncheck"}));
    SMALL_CHECK_BOX* small = add(new SMALL_CHECK_BOX(window, 10, 40, &Clicked, &Unchecked, nullptr));
    EXPECT_EQ(BoxOf(small).width, 16);
    EXPECT_EQ(small->getText(), nullptr);
}

// A text longer than the window leaves room for is cut at the window's
// frame: the box lies inside the window and is drawn, picture and text.
TEST_F(Buttons, ACheckBoxWithALongTextIsCutAtItsWindowsFrameAndDrawn)
{
    CreateEngineFonts();
    const std::string text(80, 'W');
    CHECK_BOX* box = add(new CHECK_BOX(window, 10, 20, &Clicked, &Unchecked, nullptr, text.c_str()));
    // The window spans 100 to 299, so it is 200 wide. Less 2 for the frame and 10 for the left
    // offset, 188 remain and the last column is 197.
    EXPECT_EQ(BoxOf(box).width, 200 - 2 - 10);
    // Placed again further right and as wide as its text: cut again.
    box->setBounds(50, 40, GetDefaultFont()->textWidth(text.c_str()) + 16, 16);
    EXPECT_EQ(BoxOf(box).width, 200 - 2 - 50);
    window->redraw();
    int ink = 0;
    // These are the box's 16 rows on the screen, from 100 + 40. The columns start behind the 16
    // pixel picture and end at 297, the last one inside the frame, so only pixels of the text are
    // counted.
    for (int y = 140; y < 156; ++y)
        for (int x = 150 + 16; x < 298; ++x)
            ink += Pixel(x, y) == 178;
    EXPECT_GT(ink, 100) << "the text is not drawn";
    // Compares the middle of the picture with a spot of the window that no control covers.
    EXPECT_NE(Pixel(150 + 8, 148), Pixel(120, 180)) << "the picture is not drawn";
    // A short one keeps its own width.
    CHECK_BOX* small = add(new CHECK_BOX(window, 10, 80, &Clicked, &Unchecked, nullptr, "Ab"));
    EXPECT_EQ(BoxOf(small).width, GetDefaultFont()->textWidth("Ab") + 16);

    // A label alike, however it is placed.
    TEXT_LABEL label(window, 20, 100, text.c_str());
    // The last column is 197 again, the same limit as for the check box.
    EXPECT_EQ(label.box.right, 200 - 3);
    label.setText("Ab");
    EXPECT_EQ(label.width(), GetDefaultFont()->textWidth("Ab") + 1);
    // Uncut, the right edge would be 150 + 100 - 1 = 249, well beyond the frame.
    label.setBounds(150, 100, 100, 17);
    EXPECT_EQ(label.box.right, 200 - 3);
}

// Written by a lambda that captures nothing and so needs a global. -1 means not called, as the
// buttons pass 7 and 9.
int gRadioValue = -1;

TEST_F(Buttons, GroupsKeepTheirLastChoices)
{
    // Capacity 1: radio behaviour with uncheck callbacks.
    RADIO_GROUP one(1);
    // The group is a local and dies at the end of the test body, while the buttons live until
    // TearDown. This relies on a group releasing its buttons when it goes, which a later test
    // checks.
    auto* a = add(new GROUP_BUTTON(window, &one, nullptr, 10, 20, 20, 20, &Clicked, &Unchecked, nullptr, nullptr));
    auto* b = add(new GROUP_BUTTON(window, &one, nullptr, 40, 20, 20, 20, &Clicked, &Unchecked, nullptr, nullptr));
    a->click();
    b->click();
    EXPECT_FALSE(a->isChecked());
    EXPECT_TRUE(b->isChecked());
    EXPECT_EQ(one.selected(0), &b->link);
    // The second choice logs two entries: first the uncheck of the button pushed out, then the
    // click of the new one.
    EXPECT_EQ(gLog, (Log{"click", "uncheck", "click"}));
    b->click();  // a checked group button unchecks and leaves the choice
    EXPECT_EQ(one.selected(0), nullptr);

    // Capacity 2: the third choice pushes out the first.
    RADIO_GROUP two(2);
    GROUP_BUTTON* m[3];
    for (int i = 0; i < 3; ++i)
        m[i] = add(new GROUP_BUTTON(window, &two, nullptr, 10 + 30 * i, 60, 20, 20, nullptr, nullptr, nullptr, nullptr));
    for (GROUP_BUTTON* button : m)
        button->click();
    EXPECT_FALSE(m[0]->isChecked());
    // Slots run from the oldest choice to the newest, so after three clicks the second button has
    // moved to slot 0.
    EXPECT_EQ(two.selected(0), &m[1]->link);
    EXPECT_EQ(two.selected(1), &m[2]->link);

    // A member that goes leaves the choice; the rest move down.
    controls.erase(std::find(controls.begin(), controls.end(), m[1]));
    delete m[1];
    EXPECT_EQ(two.selected(0), &m[2]->link);
    EXPECT_EQ(two.selected(1), nullptr);
    // A capacity of 0 is raised to 1, so a group can hold at least one choice.
    EXPECT_EQ(RADIO_GROUP(0).capacity, 1);
}

TEST_F(Buttons, RadioButtonsCallOnlyWhenChosen)
{
    RADIO_GROUP group(1);
    gRadioValue = -1;
    auto chosen = [](void*, int value) { gRadioValue = value; };
    auto* first = add(new RADIO_BUTTON(window, &group, 10, 20, chosen, nullptr, 7, "First"));
    auto* second = add(new RADIO_BUTTON(window, &group, 10, 40, chosen, nullptr, 9, "Second"));
    EXPECT_EQ(BoxOf(first).width, GetDefaultFont()->textWidth("First") + 16);
    first->click();
    EXPECT_EQ(gRadioValue, 7);
    second->click();
    EXPECT_EQ(gRadioValue, 9);
    EXPECT_FALSE(first->isChecked());
    gRadioValue = -1;
    second->click();  // already chosen: stays checked, nothing called
    EXPECT_TRUE(second->isChecked());
    EXPECT_EQ(gRadioValue, -1);
}

TEST_F(Buttons, AGroupThatGoesFirstLeavesItsButtonsAlone)
{
    auto* group = new RADIO_GROUP(1);
    auto* button = add(new GROUP_BUTTON(window, group, nullptr, 10, 20, 20, 20, &Clicked, &Unchecked, nullptr, nullptr));
    button->click();
    delete group;
    // The group clears the link in each button as it goes. Without that the next click would reach
    // through a dangling pointer.
    EXPECT_EQ(button->link.group, nullptr);
    button->click();
    EXPECT_EQ(gLog, (Log{"click", "uncheck"}));
}

TEST_F(Buttons, HeldImageButtonsRepeat)
{
    // On the screen the button covers x 110 to 125 and y 120 to 128. The points at 112 and 113 are
    // inside it, and x 160 further down is outside.
    auto* button =
        add(new IMAGE_BUTTON(window, ArrowImage(false), 10, 20, 16, 9, &Pressed, &Clicked, &Repeated, nullptr));
    // Left: the press at once, a repeat with the next event, then a pause.
    Send(Mouse(112, 122, kLeftPress));
    EXPECT_EQ(gLog, (Log{"press"}));
    EXPECT_TRUE(Captured());
    Send(Mouse(112, 122, kLeftHeld));
    Send(Mouse(113, 122, kLeftHeld));
    // Two held events gave one repeat, since the second one falls into the pause.
    EXPECT_EQ(gLog, (Log{"press", "repeat"}));
    Send(Mouse(113, 122, kLeftRelease));
    EXPECT_EQ(gLog, (Log{"press", "repeat", "click"}));
    EXPECT_FALSE(Captured());
    EXPECT_FALSE(button->flags & WIDGET_PRESSED);

    // Right: every event repeats; leaving the button ends the hold with a click.
    gLog.clear();
    Send(Mouse(112, 122, kRightPress));
    for (int i = 0; i < 3; ++i)
        Send(Mouse(112, 122, 0x1));
    Send(Mouse(160, 122, 0x1));
    EXPECT_EQ(gLog, (Log{"press", "repeat", "repeat", "repeat", "click"}));

    gLog.clear();
    // Runs a whole hold without the mouse: a press, the given number of repeats, then the click.
    button->simulate(2);
    EXPECT_EQ(gLog, (Log{"press", "repeat", "repeat", "click"}));
}

TEST_F(Buttons, ArrowImagesPointUpAndDown)
{
    const uint8_t* up = ArrowImage(false);
    const uint8_t* down = ArrowImage(true);
    // Counts the pixels of one colour in a row of a 16 pixel wide image. Columns 0, 1, 14 and 15
    // belong to the bevels and are skipped.
    auto inkWidth = [](const uint8_t* image, int row, int ink) {
        int n = 0;  // inside the bevels
        for (int x = 2; x < 14; ++x)
            n += image[row * 16 + x] == ink;
        return n;
    };
    // Rows 3, 4 and 5 carry 2, 4 and 6 pixels of the triangle (tip up).
    EXPECT_EQ(inkWidth(up, 3, 191), 2);
    EXPECT_EQ(inkWidth(up, 5, 191), 6);
    EXPECT_EQ(up[3 * 16 + 7], 191);
    EXPECT_EQ(up[3 * 16 + 8], 191);
    EXPECT_EQ(inkWidth(down, 5, 191), 2);
    EXPECT_EQ(inkWidth(down, 3, 191), 6);
    // The pressed image draws the triangle in 242.
    EXPECT_EQ(inkWidth(up + 16 * 9, 5, 242), 6);
    ARROW_BUTTON* arrow = add(new ARROW_BUTTON(window, 10, 20, "up"));
    EXPECT_EQ(BoxOf(arrow).width, 16);
    EXPECT_EQ(BoxOf(arrow).height, 9);
    // Compares pointers, not contents: ArrowImage must return the same storage on every call.
    EXPECT_EQ(arrow->pixels, up);
}

// Sums of the reported moves. The drag callback gets steps relative to the last position, not to
// the press.
int gDx = 0, gDy = 0;

TEST_F(Buttons, DragButtonsReportEachMove)
{
    DRAG_BUTTON* handle = add(new DRAG_BUTTON(window, 10, 20, "drag"));
    EXPECT_EQ(BoxOf(handle).width, 16);
    EXPECT_EQ(BoxOf(handle).height, 6);
    handle->setPressCallback(&Pressed);
    handle->setClickCallback(&Clicked, nullptr);
    handle->setDragCallback([](void*, int dx, int dy) {
        gDx += dx;
        gDy += dy;
        return Note("drag");
    });
    gDx = gDy = 0;
    // The result of Send tells the cases apart: 2 for the press, 1 for a held event without
    // movement, 3 for a drag.
    EXPECT_EQ(Send(Mouse(112, 122, kLeftPress)), 2);
    EXPECT_EQ(Send(Mouse(112, 122, kLeftHeld)), 1);  // not moved
    EXPECT_EQ(Send(Mouse(120, 119, kLeftHeld)), 3);
    Send(Mouse(125, 119, kLeftHeld));
    Send(Mouse(125, 119, kLeftRelease));
    EXPECT_EQ(gLog, (Log{"press", "drag", "drag", "click"}));
    // From 112 to 120 is 8 and on to 125 is 5, together 13. Vertically only the first move counts,
    // 119 - 122 = -3.
    EXPECT_EQ(gDx, 13);
    EXPECT_EQ(gDy, -3);
    EXPECT_FALSE(Captured());
}

int gCalls = 0, gFinishes = 0;

TEST(TimedCalls, MissedPeriodsAreNotMadeUp)
{
    gCalls = gFinishes = 0;
    TIMED_CALL call(1000, [](void*) { ++gCalls; }, [](void*) { ++gFinishes; }, nullptr);
    // Pretends the call was started 3.5 seconds ago. The period is given in milliseconds but start
    // is kept in microseconds, so three whole periods and a half have passed.
    const double before = call.start = GetMicroseconds() - 3.5e6;
    EXPECT_EQ(call.step(), 0);
    EXPECT_EQ(gCalls, 1);
    // Start moves on by the three whole periods though the function ran once. The half period left
    // over is kept, so the next step is not yet due.
    EXPECT_DOUBLE_EQ(call.start, before + 3e6);
    EXPECT_EQ(call.step(), 0);
    EXPECT_EQ(gCalls, 1);
    call.cancel();
    // After a cancel the step returns 1 for done and runs the finish function, without another
    // timed call.
    EXPECT_EQ(call.step(), 1);
    EXPECT_EQ(gCalls, 1);
    EXPECT_EQ(gFinishes, 1);
}

TEST(TimedCalls, ACallDeletedUnfinishedStillFinishes)
{
    gFinishes = 0;
    // No step ever runs, so the one finish comes from the destructor.
    delete new TIMED_CALL(5, nullptr, [](void*) { ++gFinishes; }, nullptr);
    EXPECT_EQ(gFinishes, 1);
}

}  // namespace

namespace buttons_test {

// The audio device's player: played or not (there may be no device), it
// returns, and a file that is no wave file never plays.
TEST(Sounds, TheDevicePlayerReturns)
{
    SetSoundPlayer(nullptr);
    PlaySoundSync("System\\Button.wav");
    // The bitmap is there, since the check boxes load it, so the refusal comes from its contents
    // and not from a missing file.
    EXPECT_FALSE(PlaySoundSync("System\\CheckBox.bmp"));
}

}  // namespace
