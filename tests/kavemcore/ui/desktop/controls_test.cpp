// Controls: their event tables, the events the window manager sends them,
// editing in place with Alt, and their drawing into the window's picture
// and onto the screen.

#include "DesktopTestSupport.h"

#include "mainlib/GrayImage.h"
#include "mainlib/ScreenBitmap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using desktop_test::DesktopTest;
using desktop_test::kLeftHeld;
using desktop_test::kLeftPress;
using desktop_test::kLeftRelease;
using desktop_test::kNoButton;
using desktop_test::kRightRelease;
using desktop_test::Mouse;

namespace controls_test {

using Log = std::vector<std::string>;

// A control that logs the events it is sent and can answer the two
// questions.
class LoggingControl : public Control {
public:
    // The base constructor is given only the window and box; the control joins the window by the
    // attach() at the end. Every handler gets this as its data word, so the static functions below
    // find their control through it.
    LoggingControl(DesktopWindow* w, const char* name, Log* log, int x, int y, int width, int height)
        : Control(w, x, y, width, height), name(name), log(log)
    {
        // 257 is the leave event, the one for which Record adds where the mouse went. 256 comes on
        // entering, 258 on each move over the control, 262 and 266 on a left and a right release,
        // and 270 after either.
        for (int event : {256, 257, 258, 262, 266, 270})
            addEventHandler(event, &Record, this, nullptr, nullptr);
        // The two questions have handlers of their own because their parameter is an int to fill
        // in; Record would only log them.
        addEventHandler(CONTROL_ASK_PRESSED, &AnswerPressed, this, nullptr, nullptr);
        addEventHandler(CONTROL_ASK_RESULT, &AnswerResult, this, nullptr, nullptr);
        // Attaching comes last, so the handlers are in place before the window can send this
        // control an event.
        attach();
    }
    // The logging controls are locals of a test body and end before the fixture's TearDown, so
    // each takes itself off the window while the window is still there.
    ~LoggingControl() override { detach(); }

    // The answer decides how far a mouse event travels: 0 lets the window go on to the controls
    // below, any other value ends the walk and becomes the window's own result.
    int onMouse(WINDOW_MOUSE_EVENT*) override
    {
        log->push_back(name + " mouse");
        return mouseAnswer;
    }

    // Writes "name event", and for a leave also the control the mouse went to, as in "b 257 -> a",
    // or "-> none" when the parameter is null. The parameter is cast without a check, so a logging
    // control may only be left for another LoggingControl.
    static int Record(int event, void* parameter, void* data, void*)
    {
        auto* self = static_cast<LoggingControl*>(data);
        std::string line = self->name + " " + std::to_string(event);
        if (event == CONTROL_MOUSE_LEAVE)
            line += parameter ? " -> " + static_cast<LoggingControl*>(parameter)->name : " -> none";
        self->log->push_back(line);
        return 0;
    }

    // A question is answered through the parameter, which points to the asker's int; the return
    // value carries nothing. With pressed at 1 the control is sent the release events.
    static int AnswerPressed(int, void* parameter, void* data, void*)
    {
        *static_cast<int*>(parameter) = static_cast<LoggingControl*>(data)->pressed;
        return 0;
    }

    // Any value but 0 makes the window stop after the release events and return that value, before
    // the control's onMouse is called.
    static int AnswerResult(int, void* parameter, void* data, void*)
    {
        *static_cast<int*>(parameter) = static_cast<LoggingControl*>(data)->result;
        return 0;
    }

    // Prefix of each logged line.
    std::string name;
    // Not owned. Controls of one test share a log, so it also shows the order of events between
    // controls.
    Log* log;
    int pressed = 0;
    int result = 0;
    int mouseAnswer = 0;
};

using Controls = DesktopTest;

// ---- The window manager's events ---------------------------------------------------------------------

TEST_F(Controls, OverlappingControlsAreVisitedLastAttachedFirst)
{
    // The window starts at (100, 100), so the screen point (145, 155) is (45, 55) in it. That lies
    // in all three boxes: a spans 10 to 59 across and 30 to 79 down, b and c are each shifted by a
    // further 10.
    DesktopWindow* w = make(100, 100, 299, 299, "w");
    Log log;
    LoggingControl a(w, "a", &log, 10, 30, 50, 50), b(w, "b", &log, 20, 40, 50, 50), c(w, "c", &log, 30, 50, 50, 50);
    Send(Mouse(145, 155, kNoButton));
    // Each in turn becomes the one under the mouse.
    EXPECT_EQ(log, (Log{"c 256", "c 258", "c mouse", "b 256", "c 257 -> b", "b 258", "b mouse", "a 256",
                        "b 257 -> a", "a 258", "a mouse"}));
    log.clear();
    // After the first move a was visited last and is the one under the mouse. Now c is entered, a
    // is left for it, and the 5 ends the walk, so b hears nothing and a gets no hover of its own.
    c.mouseAnswer = 5;
    WINDOW_MOUSE_EVENT e = Mouse(145, 155, kNoButton);
    EXPECT_EQ(w->mouseEvent(&e), 5);
    EXPECT_EQ(log, (Log{"c 256", "a 257 -> c", "c 258", "c mouse"}));
}

TEST_F(Controls, EnteringLeavingAndHoveringFollowTheMouse)
{
    DesktopWindow* w = make(100, 100, 299, 299, "w");
    Log log;
    LoggingControl a(w, "a", &log, 10, 30, 20, 20), b(w, "b", &log, 60, 30, 20, 20);
    Send(Mouse(115, 135, kNoButton));
    // Still inside a, which covers 110 to 129 across on the screen: this move adds a hover and an
    // onMouse but no second 256.
    Send(Mouse(116, 135, kNoButton));
    EXPECT_EQ(GetControlUnderMouse(), &a);
    // The control entered is told before the one left, so "b 256" stands ahead of "a 257 -> b" in
    // the log.
    Send(Mouse(165, 135, kNoButton));
    Send(Mouse(200, 200, kNoButton));  // on the window, on no control
    EXPECT_EQ(GetControlUnderMouse(), nullptr);
    EXPECT_EQ(log, (Log{"a 256", "a 258", "a mouse", "a 258", "a mouse", "b 256", "a 257 -> b", "b 258", "b mouse",
                        "b 257 -> none"}));
}

// Straight from a control onto the plain desktop: the control is left.
TEST_F(Controls, LeavingForThePlainDesktopLeavesTheControl)
{
    DesktopWindow* w = make(100, 100, 299, 299, "w");
    Log log;
    LoggingControl a(w, "a", &log, 10, 30, 20, 20);
    Send(Mouse(115, 135, kNoButton));
    // The point is outside the window's box, so no control of the window is hit and a is still
    // told that it was left, with a null parameter.
    Send(Mouse(600, 600, kNoButton));
    EXPECT_EQ(GetControlUnderMouse(), nullptr);
    EXPECT_EQ(log, (Log{"a 256", "a 258", "a mouse", "a 257 -> none"}));
}

// One mouse event and the whole log it must give. The field what becomes part of the test's name,
// so it may hold only letters, digits and underscores.
struct ReleaseCase {
    const char* what;
    int buttons;
    Log events;
};

class PressedReleases : public Controls, public ::testing::WithParamInterface<ReleaseCase> {};

// While the control answers that it is pressed, the log holds no 256 and no 258, although this is
// the first event over it. The releases come first, then 270, then the ordinary onMouse.
TEST_P(PressedReleases, APressedControlHearsTheRelease)
{
    const ReleaseCase& c = GetParam();
    DesktopWindow* w = make(100, 100, 299, 299, "w");
    Log log;
    LoggingControl button(w, "b", &log, 10, 30, 20, 20);
    button.pressed = 1;
    // The result is 1 although mouseAnswer is 0: an event over a window counts as taken even when
    // no control answers it.
    EXPECT_EQ(Send(Mouse(115, 135, c.buttons)), 1);
    EXPECT_EQ(log, c.events);
}

// With both buttons released 262 precedes 266 and 270 follows once, not once per button. Holding,
// pressing and moving send no release event.
INSTANTIATE_TEST_SUITE_P(
    Cases, PressedReleases,
    ::testing::Values(ReleaseCase{"left_release", kLeftRelease, {"b 262", "b 270", "b mouse"}},
                      ReleaseCase{"right_release", kRightRelease, {"b 266", "b 270", "b mouse"}},
                      ReleaseCase{"both_released", kLeftRelease | kRightRelease, {"b 262", "b 266", "b 270", "b mouse"}},
                      ReleaseCase{"held", kLeftHeld, {"b mouse"}},
                      ReleaseCase{"press", kLeftPress, {"b mouse"}},
                      ReleaseCase{"move", kNoButton, {"b mouse"}}),
    [](const ::testing::TestParamInfo<ReleaseCase>& info) { return std::string(info.param.what); });

TEST_F(Controls, AClickResultEndsTheDeliveryWithIt)
{
    DesktopWindow* w = make(100, 100, 299, 299, "w");
    Log log;
    LoggingControl under(w, "under", &log, 10, 30, 20, 20);
    // Same box as the control before it; attached later, so it is visited first and its result can
    // keep the event from the other one.
    LoggingControl button(w, "b", &log, 10, 30, 20, 20);
    button.pressed = 1;
    button.result = 7;
    EXPECT_EQ(Send(Mouse(115, 135, kLeftRelease)), 7);
    EXPECT_EQ(log, (Log{"b 262", "b 270"}));  // neither its own handling nor the control below
}

// ---- The event table -------------------------------------------------------------------------------

struct TableLog {
    // The data word of the free handlers below. It lives in the test and not in the control, so it
    // can still be written and read after a handler has deleted the control.
    Log lines;
    // Needed by the handlers that act on the control itself; Destroy sets it to null when it
    // deletes the control.
    Control* control = nullptr;
    // Chooses what Destroy does: delete the whole control, or just destroy its event table and
    // leave the control alive.
    bool deleteControl = false;
};

// The line is the event, the handler's own word and, if there is one, the word given to fire(): "5
// first p". So extra must be a C string, and parameter a C string or null.
int Note(int event, void* parameter, void* data, void* extra)
{
    auto* t = static_cast<TableLog*>(data);
    t->lines.push_back(std::to_string(event) + " " + static_cast<const char*>(extra) +
                       (parameter ? " " + std::string(static_cast<const char*>(parameter)) : ""));
    return 0;
}

// Pulls the event table away in the middle of a delivery. The line is logged first, and afterwards
// nothing of the control is touched.
int Destroy(int event, void*, void* data, void*)
{
    auto* t = static_cast<TableLog*>(data);
    t->lines.push_back(std::to_string(event) + " destroys");
    if (t->deleteControl) {
        // The shared pointer is cleared before the delete, so no later handler or check can reach
        // the dead control through it.
        Control* c = t->control;
        t->control = nullptr;
        delete c;
    } else {
        t->control->destroyEventTable();
    }
    return 0;
}

// Fires event 1 again on the same control from inside a delivery.
int Nest(int, void*, void* data, void*)
{
    auto* t = static_cast<TableLog*>(data);
    t->lines.push_back("nest");
    // 0 says that the table went away during the delivery. From here on the control may be gone,
    // so the outer delivery must stop as well.
    EXPECT_EQ(t->control->fire(1, nullptr), 0);
    return 0;
}

// Called when the table lets go of the handler it was added with; it gets that handler's extra
// word, here a Log.
void Released(void* extra)
{
    static_cast<Log*>(extra)->push_back("released");
}

TEST(ControlEvents, HandlersRunInTheOrderTheyWereAddedWithTheirWords)
{
    Control c(nullptr, 0, 0, 10, 10);
    TableLog t;
    // fire() answers 1 when the delivery ran to its end, and having no table, or no handler for
    // the event as with 7 below, counts as that.
    EXPECT_EQ(c.fire(5, nullptr), 1);  // no table yet
    c.addEventHandler(5, &Note, &t, const_cast<char*>("first"), nullptr);
    c.addEventHandler(6, &Note, &t, const_cast<char*>("other"), nullptr);
    c.addEventHandler(5, &Note, &t, const_cast<char*>("second"), nullptr);
    EXPECT_EQ(c.fire(5, const_cast<char*>("p")), 1);
    EXPECT_EQ(c.fire(7, nullptr), 1);
    EXPECT_EQ(t.lines, (Log{"5 first p", "5 second p"}));
    // Without a function to call, the walk just counts the handlers of that event.
    EXPECT_EQ(c.forEachHandler(5, nullptr, nullptr), 2);
    EXPECT_EQ(c.forEachHandler(9, nullptr, nullptr), 0);
}

// Adds a handler of the same event from inside its delivery.
int AddLate(int event, void*, void* data, void*)
{
    // The new handler goes into the table that is being walked at this moment, for the same event.
    auto* t = static_cast<TableLog*>(data);
    t->lines.push_back(std::to_string(event) + " adds");
    t->control->addEventHandler(event, &Note, t, const_cast<char*>("late"), nullptr);
    return 0;
}

TEST(ControlEvents, ManyHandlersKeepTheirOrderAndOneAddedInADeliveryWaitsForTheNext)
{
    Control c(nullptr, 0, 0, 10, 10);
    TableLog t;
    t.control = &c;
    const char* words[] = {"a", "b", "c", "d", "e", "f", "g"};
    // Even indexes get event 4 (a, c, e, g) and odd ones event 8 (b, d, f), so handlers of the two
    // events alternate in the table and each delivery has to skip the other's.
    for (int i = 0; i < 7; ++i)
        c.addEventHandler(i % 2 ? 8 : 4, &Note, &t, const_cast<char*>(words[i]), nullptr);
    c.addEventHandler(4, &AddLate, &t, nullptr, nullptr);
    EXPECT_EQ(c.fire(4, nullptr), 1);
    EXPECT_EQ(t.lines, (Log{"4 a", "4 c", "4 e", "4 g", "4 adds"}));
    t.lines.clear();
    EXPECT_EQ(c.fire(8, nullptr), 1);
    EXPECT_EQ(t.lines, (Log{"8 b", "8 d", "8 f"}));
    // Four words, AddLate and the one "late" it added make 6. The added handler was not run by the
    // delivery above, but it is in the table.
    EXPECT_EQ(c.forEachHandler(4, nullptr, nullptr), 6);
    t.lines.clear();
    c.destroyEventTable();
    // Destroying the table outside a delivery leaves a usable control: firing is then the same as
    // before any handler was added.
    EXPECT_EQ(c.fire(4, nullptr), 1);
    EXPECT_TRUE(t.lines.empty());
}

int Count(int, void*, void* data, void*)
{
    ++*static_cast<int*>(data);
    return 0;
}

// An answer other than 0 ends forEachHandler's walk, but not a delivery by fire().
int Stop(int, void*, void*, void*)
{
    return 1;
}

TEST(ControlEvents, TheWalkOfHandlersStopsAtTheFirstThatAnswers)
{
    Control c(nullptr, 0, 0, 10, 10);
    int counted = 0;
    c.addEventHandler(3, &Count, &counted, nullptr, nullptr);
    c.addEventHandler(3, &Stop, nullptr, nullptr, nullptr);
    c.addEventHandler(3, &Count, &counted, nullptr, nullptr);
    // The result is the number of handlers visited, the answering one included: Count and Stop
    // make 2, and the last Count is not reached.
    EXPECT_EQ(c.forEachHandler(3, &CallControlHandler, nullptr), 2);
    EXPECT_EQ(counted, 1);
    // fire() runs all three handlers in spite of Stop's 1, so the counter goes from 1 to 3.
    EXPECT_EQ(c.fire(3, nullptr), 1);
    EXPECT_EQ(counted, 3);
}

TEST(ControlEvents, AHandlerThatDestroysTheTableStopsTheDelivery)
{
    Log released;
    auto* c = new Control(nullptr, 0, 0, 10, 10);
    TableLog t;
    t.control = c;
    c->addEventHandler(1, &Note, &t, const_cast<char*>("before"), nullptr);
    c->addEventHandler(1, &Destroy, &t, &released, &Released);
    c->addEventHandler(1, &Note, &t, const_cast<char*>("after"), nullptr);
    // The table is destroyed by the second handler, so the third is not called and fire() answers
    // 0.
    EXPECT_EQ(c->fire(1, nullptr), 0);
    EXPECT_EQ(t.lines, (Log{"1 before", "1 destroys"}));
    EXPECT_EQ(released, Log{"released"});  // the one release function with the log as its word
    EXPECT_EQ(c->events, nullptr);
    // The control outlived its table: a new delivery finds no table and completes.
    EXPECT_EQ(c->fire(1, nullptr), 1);
    delete c;
}

TEST(ControlEvents, AControlDeletedByItsHandlerStopsNestedDeliveriesToo)
{
    auto* c = new Control(nullptr, 0, 0, 10, 10);
    TableLog t;
    t.control = c;
    t.deleteControl = true;
    // Event 2 runs Nest, which fires event 1, whose Destroy deletes the control. Both deliveries
    // are then inside a dead control, and neither "after" handler may run.
    c->addEventHandler(2, &Nest, &t, nullptr, nullptr);
    c->addEventHandler(2, &Note, &t, const_cast<char*>("after nest"), nullptr);
    c->addEventHandler(1, &Destroy, &t, nullptr, nullptr);
    c->addEventHandler(1, &Note, &t, const_cast<char*>("after destroy"), nullptr);
    // c dangles after this call, so the checks below read the test's own record alone, and the
    // test has no delete of its own.
    EXPECT_EQ(c->fire(2, nullptr), 0);
    EXPECT_EQ(t.lines, (Log{"nest", "1 destroys"}));
    EXPECT_EQ(t.control, nullptr);
}

int DeleteSelf(int, void*, void* data, void*)
{
    delete static_cast<Control*>(data);
    return 0;
}

TEST_F(Controls, AControlDeletedByItsMouseHandlerEndsTheWindowsDelivery)
{
    DesktopWindow* w = make(100, 100, 299, 299, "w");
    Log log;
    LoggingControl below(w, "below", &log, 10, 30, 20, 20);
    // Has the same box as the logging control and is attached later, so it is entered first. It is
    // on the heap because its handler deletes it.
    auto* doomed = new Control(w, 10, 30, 20, 20);
    doomed->attach();
    doomed->addEventHandler(CONTROL_MOUSE_ENTER, &DeleteSelf, doomed, nullptr, nullptr);
    // The window stops its walk when a control dies under it, so the control below hears nothing
    // of this move; the same move sent again reaches it.
    EXPECT_EQ(Send(Mouse(115, 135, kNoButton)), 1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(GetControlUnderMouse(), nullptr);
    Send(Mouse(115, 135, kNoButton));
    EXPECT_EQ(log, (Log{"below 256", "below 258", "below mouse"}));
}

// ---- Editing with Alt ----------------------------------------------------------------------------------

struct AltCase {
    // A drag step with Alt: where the pointer is, how far it moved, and the box that must result.
    // Boxes include their last pixel, so 40 wide from 40 ends at 79.
    const char* what;
    int x, y;  // relative to the window
    int dx, dy;
    Gr_box expected;
};

class AltEdits : public Controls, public ::testing::WithParamInterface<AltCase> {};

TEST_P(AltEdits, TheEdgeUnderThePointerOrTheWholeBoxFollows)
{
    const AltCase& c = GetParam();
    DesktopWindow* w = make(100, 100, 299, 299, "w");
    Log log;
    LoggingControl edited(w, "e", &log, 40, 40, 40, 40);  // (40, 40, 79, 79)
    LoggingControl other(w, "o", &log, 150, 150, 10, 10);
    PaintWholeDesktop();
    EXPECT_EQ(Send(Mouse(100 + c.x, 100 + c.y, kLeftHeld, 0x30, c.dx, c.dy)), 1);
    EXPECT_EQ(edited.box, c.expected);
    EXPECT_EQ(w->getFirstControl(), &other);  // edited went to the end
    EXPECT_EQ(log, (Log{"e 256", "e 258"}));  // no onMouse
}

// The middle moves the whole box: 40+5, 40-3, 79+5, 79-3 give (45, 37, 84, 76). Near an edge just
// that edge follows: at x 42 the left one goes from 40 to 36 and the 9 down is ignored. In a
// corner both edges move: 79+6 and 79+7.
INSTANTIATE_TEST_SUITE_P(Cases, AltEdits,
                         ::testing::Values(AltCase{"middle", 60, 60, 5, -3, {45, 37, 84, 76}},
                                           AltCase{"left_edge", 42, 60, -4, 9, {36, 40, 79, 79}},
                                           AltCase{"bottom_right_corner", 78, 79, 6, 7, {40, 40, 85, 86}},
                                           AltCase{"top_edge", 60, 40, 3, -2, {40, 38, 79, 79}},
                                           AltCase{"no_movement", 60, 60, 0, 0, {40, 40, 79, 79}}),
                         [](const ::testing::TestParamInfo<AltCase>& info) { return std::string(info.param.what); });

// ---- Drawing ------------------------------------------------------------------------------------------

// Paints its whole picture in one colour.
class SolidControl : public Control {
public:
    // The window may be null, for tests that call paintInto themselves with a canvas.
    SolidControl(DesktopWindow* w, int x, int y, int width, int height, int colour)
        : Control(w, x, y, width, height), colour(colour)
    {
        attach();
    }
    ~SolidControl() override { detach(); }
    void draw(IMAGE_CANVAS* canvas) override
    {
        ++draws;
        canvas->fill(colour);
    }
    int colour;
    // Shows whether draw was called at all, which pixels cannot tell for a control outside the
    // picture.
    int draws = 0;
};

TEST_F(Controls, AControlIsDrawnIntoItsWindowCutToThePicture)
{
    GRAY_IMAGE picture(50, 50);
    IMAGE_CANVAS canvas(&picture);
    canvas.fill(0);
    SolidControl inside(nullptr, 10, 10, 5, 5, 7);
    inside.paintInto(&canvas);
    EXPECT_EQ(canvas.row(10)[10], 7);
    EXPECT_EQ(canvas.row(14)[14], 7);
    EXPECT_EQ(canvas.row(15)[15], 0);
    // The box is 45 to 54 across and -5 to 4 down. In a picture of 50 by 50 that leaves columns 45
    // to 49 and rows 0 to 4.
    SolidControl across(nullptr, 45, -5, 10, 10, 8);  // partly outside
    across.paintInto(&canvas);
    EXPECT_EQ(canvas.row(0)[45], 8);
    EXPECT_EQ(canvas.row(4)[49], 8);
    EXPECT_EQ(canvas.row(5)[45], 0);
    SolidControl clipped(nullptr, 20, 20, 20, 20, 9);
    // The clip box is in the same coordinates as the control's box: of 20 to 39 just 25 to 29 is
    // painted.
    clipped.setClipBox(1, 25, 25, 29, 29);
    clipped.paintInto(&canvas);
    EXPECT_EQ(canvas.row(25)[25], 9);
    EXPECT_EQ(canvas.row(29)[29], 9);
    EXPECT_EQ(canvas.row(24)[25], 0);
    EXPECT_EQ(canvas.row(30)[29], 0);
    SolidControl outside(nullptr, 60, 60, 5, 5, 10);
    outside.paintInto(&canvas);
    // With nothing of the box inside the picture, draw is not even called.
    EXPECT_EQ(outside.draws, 0);
}

TEST_F(Controls, RedrawPaintsOverTheVisiblePartOrIntoTheDragImage)
{
    DesktopWindow* w = make(100, 100, 299, 299, "w");
    SolidControl c(w, 10, 30, 100, 20, 7);  // (110, 130)-(209, 149) on the screen
    // Covers the screen down to row 140 from column 150 on, so of the control's rows 130 to 149
    // the upper right part is hidden.
    make(150, 0, 400, 140, "front");
    FillScreen(0);
    c.redraw();
    EXPECT_EQ(Pixel(110, 141), 7);
    EXPECT_EQ(Pixel(209, 149), 7);
    EXPECT_EQ(Pixel(160, 140), 0);  // under the front window
    EXPECT_EQ(Pixel(109, 141), 0);

    // While the window is moved the drag image takes the drawing.
    FillScreen(0);
    c.colour = 8;
    // A press brings the window behind to the front; a press on its title
    // row then starts a move.
    Send(Mouse(130, 150, kLeftPress));
    Send(Mouse(130, 150, kLeftRelease));
    Send(Mouse(130, 110, kLeftPress));
    ASSERT_EQ(GetDraggedWindow(), w);
    ASSERT_NE(w->dragImage, nullptr);
    // A colour not yet painted, so a 9 found in the drag image can come from this redraw alone.
    c.colour = 9;
    c.redraw();
    IMAGE_CANVAS drag(w->dragImage->image);
    // The drag image is in window coordinates, so the control's corner is at row 30, column 10.
    EXPECT_EQ(drag.row(30)[10], 9);
    // The pointer goes 10 to the right of where the move began. The window's left side is then at
    // 110 and the control's at 120.
    Send(Mouse(140, 110, kLeftHeld));
    EXPECT_EQ(Pixel(120, 130), 9);  // the move shows the drag image
    Send(Mouse(140, 110, kLeftRelease));
}

TEST_F(Controls, UpdatePartCopiesAPictureToTheVisibleScreen)
{
    DesktopWindow* w = make(100, 100, 299, 299, "w");
    Control c(w, 10, 30, 40, 40);
    c.attach();
    GRAY_IMAGE picture(40, 40);
    IMAGE_CANVAS canvas(&picture);
    canvas.fill(5);
    FillScreen(0);
    // The part is in the control's coordinates. The control's corner is at (110, 130) on the
    // screen, so 10 to 19 and 10 to 14 land on 120 to 129 and 140 to 144.
    c.updatePart(canvas, 10, 10, 19, 14, nullptr);
    EXPECT_TRUE(BoxIs(Gr_box{120, 140, 129, 144}, 5));
    EXPECT_EQ(Pixel(119, 140), 0);
    EXPECT_EQ(Pixel(130, 144), 0);
    // Asked beyond the control: cut to it.
    c.updatePart(canvas, 35, 35, 100, 100, nullptr);
    // The control ends at 39 in its own coordinates, so the part asked for up to 100 is cut to 35
    // to 39 both ways.
    EXPECT_TRUE(BoxIs(Gr_box{145, 165, 149, 169}, 5));
    EXPECT_EQ(Pixel(150, 170), 0);
    c.detach();
}

}  // namespace
