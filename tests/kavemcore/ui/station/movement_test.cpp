// The movement tool hosted in a test panel with a busy counter of its own,
// and the movement panel driven through its buttons, toggles and checks,
// its menu entry and its stored record.

#include "WizardTestSupport.h"
#include "LoopTestSupport.h"
#include "ObjectRecordBytes.h"
#include "TempFolder.h"

#include "document/Project.h"
#include "document/TypeRegistry.h"
#include "mainlib/Events.h"
#include "mainlib/Stream.h"
#include "mainlib/Task.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Frames.h"
#include "ui/station/LinkOption.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/station/Movement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace movement_test {
namespace {

// Checks that the movement buttons turn presses into CONFORM steps of the right size, number and
// moment. Tool steps arrive through the Record() callback and panel steps through an
// EVENT_TRANSFORM_START listener; both end in gSteps, which the tests count and compare. Tool
// tests hold steps back with busy_, while panel tests do it with a transform that stays pending
// until run() turns the loop. Other tests cover control boxes, slider texts, the timer, the link
// option and stored records. SetUp() and TearDown() reset the global state, which would otherwise
// leak from one test into the next.
constexpr double kDegree = 3.14159265358979323846 / 180;

// Global because the callback and the listener are plain functions that cannot reach the fixture.
// SetUp() empties it, so counts start from zero in a test.
std::vector<CONFORM> gSteps;

void Record(const CONFORM& step, void*) { gSteps.push_back(step); }

// A panel that owns a tool as a scene view would: the tool goes first.
class ToolHost : public EDIT_PANEL {
public:
    // The controls have to be created on this panel before attach() can show them. From here on
    // the host owns the tool, so a test must not release it itself.
    explicit ToolHost(MOVEMENT_TOOL* t) : EDIT_PANEL(nullptr, 50, 50, 300, 240, "host"), tool(t)
    {
        tool->create(this);
        tool->attach(this);
    }
    // A derived destructor runs before that of its base, so the tool is released while the
    // EDIT_PANEL part still exists.
    ~ToolHost() override { tool->release(); }
    MOVEMENT_TOOL* tool;
};

// Has the signature layout() expects, with the map passed as the untyped last argument. A control
// placed twice keeps its last box and counts once, so the map's size is the number of distinct
// controls.
void Place(Control* control, const Gr_box& box, void* boxes)
{
    (*static_cast<std::map<Control*, Gr_box>*>(boxes))[control] = box;
}

class MovementTest : public wizard_test::WizardTest {
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        SetEngineMainThread();
        // The type registry outlives a test, so the panel is installed just the first time.
        if (!GetTypeName(MOVEMENT_PANEL_TYPE))
            InstallMovementPanel();
        // Must follow InstallMovementPanel(), which also installs a maker; the tests start without
        // one.
        SetMovementToolMaker(nullptr);
        ClearLinkOption();
        gSteps.clear();
        run();
    }
    void TearDown() override
    {
        // Panels go first, so that closing them can still cancel timers and queue work, which the
        // run() further down then lets finish before the base fixture is torn down.
        for (MOVEMENT_PANEL* p : desktop_test::OpenPanels<MOVEMENT_PANEL>())
            PANEL::destroy(p);
        for (ToolHost* h : desktop_test::OpenPanels<ToolHost>())
            PANEL::destroy(h);
        // The address of gSteps is the key under which listen() registered, so the same address
        // removes the listener.
        RemoveEventListener(EVENT_TRANSFORM_START, &gSteps);
        run();
        SetMovementToolMaker(nullptr);
        WizardTest::TearDown();
    }
    // Turns the loop so that queued work, such as a pending selection transform, is carried out.
    // Without it a panel step is not yet seen by the listener.
    static void run() { loop_test::TurnRunner().run(100); }
    // The tool in a host, every step recorded, busy while busy_ is not 0.
    BUTTON_MOVEMENT_TOOL* hosted()
    {
        // The host is not kept in a variable: TearDown() finds it among the open panels and
        // destroys it, and the tool with it.
        auto* tool = new BUTTON_MOVEMENT_TOOL;
        new ToolHost(tool);
        // The address of busy_ is handed over, not its value, so a test can make the owner busy or
        // free later by assigning to the member. A return of 1 means the callback was accepted;
        // the empty tool answers 0.
        EXPECT_EQ(1, tool->setCallback(&Record, nullptr, &busy_));
        return tool;
    }
    // The selection transforms as they are applied.
    static void listen()
    {
        AddEventListener(EVENT_TRANSFORM_START, &gSteps,
                         [](void*, void* c) { gSteps.push_back(*static_cast<CONFORM*>(c)); });
    }
    // Fires the panel's timer without waiting. The start is moved back by one period, so the call
    // is due at once when step() looks at it.
    static void tick()
    {
        TIMED_CALL* timer = MovementPanelTimer();
        // Inside a helper a failed ASSERT leaves just the helper, so the calling test goes on
        // after it.
        ASSERT_NE(timer, nullptr);
        timer->start -= timer->period;
        timer->step();
    }
    // Expects a pure move: a spin with w = 1 is no rotation and a scale of 1 is no change of size,
    // so a step that mixes kinds fails here.
    static void expectShift(const CONFORM& c, double x, double y, double z)
    {
        EXPECT_NEAR(c.shift.x, x, 1e-12);
        EXPECT_NEAR(c.shift.y, y, 1e-12);
        EXPECT_NEAR(c.shift.z, z, 1e-12);
        EXPECT_DOUBLE_EQ(c.spin.w, 1);
        EXPECT_DOUBLE_EQ(c.scale, 1);
    }

    // Read by the tool through the pointer given in hosted(); any test that sets it to 1 makes
    // repeats pile up instead of going out.
    int busy_ = 0;
};

// ---- The tool ----------------------------------------------------------------------------------

TEST_F(MovementTest, APressAloneEmitsNothingAndEachFreeRepeatEmitsOneUnit)
{
    BUTTON_MOVEMENT_TOOL* tool = hosted();
    tool->buttons[6]->simulate(0);  // move +X
    EXPECT_TRUE(gSteps.empty());
    // Three free repeats give three separate steps of the tool's default distance, 0.1, not one
    // step of 0.3.
    tool->buttons[6]->simulate(3);
    ASSERT_EQ(gSteps.size(), 3u);
    for (const CONFORM& c : gSteps)
        expectShift(c, 0.1, 0, 0);
}

TEST_F(MovementTest, RepeatsWhileTheOwnerIsBusyGoOutAsOneStep)
{
    BUTTON_MOVEMENT_TOOL* tool = hosted();
    IMAGE_BUTTON* b = tool->buttons[11];  // move -Z
    b->press();
    b->pressed();
    // The two repeats made while busy are counted, not dropped. The third finds the owner free and
    // sends them together: 3 x 0.1 = 0.3 along -Z. The click then has nothing left to send, so
    // there is one step in total.
    busy_ = 1;
    b->repeat();
    b->repeat();
    EXPECT_TRUE(gSteps.empty());
    busy_ = 0;
    b->repeat();
    b->click();
    ASSERT_EQ(gSteps.size(), 1u);
    expectShift(gSteps[0], 0, 0, -0.3);

    // Still busy at the release: the release sends what was counted.
    gSteps.clear();
    // A fresh press starts a new count. Two busy repeats make 0.2, and the click sends them
    // although busy_ is still 1, because no later repeat could do it.
    b->pressed();
    busy_ = 1;
    b->repeat();
    b->repeat();
    b->click();
    ASSERT_EQ(gSteps.size(), 1u);
    expectShift(gSteps[0], 0, 0, -0.2);
}

TEST_F(MovementTest, RotateAndScaleStepsFollowTheSliders)
{
    BUTTON_MOVEMENT_TOOL* tool = hosted();
    IMAGE_BUTTON* rotate = tool->buttons[3];  // rotate -Y
    // Two repeats at the default angle of 1 degree merge into one turn of 2 degrees. A quaternion
    // holds the half angle, so w is cos(1 degree) and y is -sin(1 degree), the minus coming from
    // the -Y button.
    rotate->pressed();
    busy_ = 1;
    rotate->repeat();
    rotate->repeat();
    busy_ = 0;
    rotate->click();
    tool->buttons[13]->simulate(1);  // scale down
    tool->buttons[12]->simulate(1);  // scale up
    ASSERT_EQ(gSteps.size(), 3u);
    EXPECT_NEAR(gSteps[0].spin.w, std::cos(kDegree), 1e-15);  // 2 degrees: half of it
    EXPECT_NEAR(gSteps[0].spin.y, -std::sin(kDegree), 1e-15);
    EXPECT_EQ(gSteps[0].spin.x, 0);
    EXPECT_EQ(gSteps[0].scale, 1);
    // The slider stores 0.02 and the step uses that plus 1. Scaling down is the reciprocal, not
    // 0.98, so one step down and one up cancel out.
    EXPECT_DOUBLE_EQ(gSteps[1].scale, 1 / 1.02);
    EXPECT_DOUBLE_EQ(gSteps[2].scale, 1.02);
    EXPECT_EQ(gSteps[1].shift.x, 0);
}

TEST_F(MovementTest, WithoutACallbackNothingIsEmittedAndTheEmptyToolRefusesOne)
{
    auto* tool = new BUTTON_MOVEMENT_TOOL;
    new ToolHost(tool);
    tool->buttons[0]->simulate(2);
    EXPECT_TRUE(gSteps.empty());

    MOVEMENT_TOOL* empty = MakeMovementTool();  // no maker installed
    // With no maker MakeMovementTool() still returns an object, so callers need no null check. It
    // refuses the callback with 0, writes no record and takes no room.
    EXPECT_EQ(empty->setCallback(&Record, nullptr, nullptr), 0);
    EXPECT_EQ(empty->recordSize(), 0);
    int w = 1, h = 1;
    empty->getSize(&w, &h);
    EXPECT_EQ(w + h, 0);
    // No host owns this tool, so the test has to release it itself, as it does with the working
    // one below.
    empty->release();
    InstallMovementPanel();
    MOVEMENT_TOOL* working = MakeMovementTool();
    EXPECT_NE(dynamic_cast<BUTTON_MOVEMENT_TOOL*>(working), nullptr);
    working->release();
}

TEST_F(MovementTest, TheFactorSliderShowsValuePlusOneAndReadsTypedValuesBack)
{
    BUTTON_MOVEMENT_TOOL* tool = hosted();
    VALUE_LIST_SLIDER* factor = tool->sliders[MOVEMENT_FACTOR];
    // getValue() of the slider is the knob's place in its list, whereas the qualified
    // EDIT::getValue() is the text in the box. The two can differ: the text is 1.020 for a stored
    // 0.02, while the knob stands on a list value.
    EXPECT_EQ(factor->getValue(), 5) << "the knob on 0.03";
    EXPECT_EQ(factor->EDIT::getValue(), "1.020");
    EXPECT_EQ(tool->sliders[MOVEMENT_ANGLE]->EDIT::getValue(), std::string("1.000") + DEGREE_SIGN);
    const struct {
        const char* typed;
        // The typed number minus 1 is stored, and not below zero: 1.05 gives 0.05, while 0.5 would
        // give -0.5 and becomes 0. There is no upper cut at the list's end, so 3 gives 2.
        double value;
    } kTyped[] = {{"1.05", 0.05}, {"1", 0}, {"0.5", 0}, {"3", 2}};
    for (const auto& t : kTyped) {
        factor->setText(t.typed);
        factor->fireCallback();
        EXPECT_NEAR(factor->getNumber(), t.value, 1e-12) << t.typed;
    }
    // Above the list's largest: the knob on the last value.
    EXPECT_EQ(factor->getValue(), 11);
}

TEST_F(MovementTest, BothLayoutsPlaceEveryControlAsTheirTablesSay)
{
    BUTTON_MOVEMENT_TOOL* tool = hosted();
    // Rows are left, top, right and bottom with both edges included, so 32 to 63 is 32 pixels
    // wide. Row i belongs to buttons[i]: 0 to 5 rotate, 6 to 11 move, 12 and 13 scale. A change of
    // button order must therefore change both tables.
    const int upright[14][4] = {{32, 32, 63, 63},    {64, 32, 95, 63},  {32, 64, 95, 95},   {32, 0, 95, 31},
                                {96, 16, 127, 79},   {0, 16, 31, 79},   {32, 128, 63, 159}, {64, 128, 95, 159},
                                {96, 112, 127, 175}, {0, 112, 31, 175}, {32, 96, 95, 127},  {32, 160, 95, 191},
                                {96, 80, 127, 111},  {0, 80, 31, 111}};
    const int flat[14][4] = {{32, 32, 63, 63},   {64, 32, 95, 63},  {32, 64, 95, 95},   {32, 0, 95, 31},
                             {96, 0, 127, 63},   {0, 0, 31, 63},    {160, 32, 191, 63}, {192, 32, 223, 63},
                             {224, 0, 255, 63},  {128, 0, 159, 63}, {160, 0, 223, 31},  {160, 64, 223, 95},
                             {128, 64, 159, 95}, {96, 64, 127, 95}};
    // Left and top of the text box of sliders[k], relative to the tool's corner; the bar and the
    // label are worked out from these below.
    const int uprightSliders[3][2] = {{130, 36}, {130, 84}, {130, 132}};
    const int flatSliders[3][2] = {{16, 98}, {96, 98}, {176, 98}};
    TEXT_LABEL* labels[3] = {tool->angleLabel, tool->factorLabel, tool->distanceLabel};
    for (int flags : {int(MOVEMENT_TOOL_UPRIGHT), 0}) {
        tool->layoutFlags = flags;
        std::map<Control*, Gr_box> boxes;
        // The corner (10, 20) is not zero, so a box that ignores the offset is caught.
        tool->layout(&Place, 10, 20, &boxes);
        // Counted before the lookups below, because operator[] on the map would add an empty entry
        // for a missing control. The sum is 14 buttons, 3 labels and 4 parts for each of 3
        // sliders, 29 in all.
        EXPECT_EQ(boxes.size(), 14u + 3u + 3u * 4u);
        for (int i = 0; i < 14; ++i) {
            const int* b = flags ? upright[i] : flat[i];
            EXPECT_EQ(boxes[tool->buttons[i]], (Gr_box{10 + b[0], 20 + b[1], 10 + b[2], 20 + b[3]})) << flags << i;
        }
        for (int k = 0; k < 3; ++k) {
            VALUE_LIST_SLIDER* s = tool->sliders[k];
            const int x = 10 + (flags ? uprightSliders[k][0] : flatSliders[k][0]);
            const int y = 20 + (flags ? uprightSliders[k][1] : flatSliders[k][1]);
            // The bar starts right after the text box, which ends at right - 1. It is 16 pixels
            // wide and 24 high: 9 rows for up, 6 for the thumb and 9 for down.
            const int right = x + s->textBox->width();
            EXPECT_EQ(boxes[s->textBox], (Gr_box{x, y, right - 1, y + s->textBox->height() - 1})) << k;
            EXPECT_EQ(boxes[s->bar->up], (Gr_box{right, y, right + 15, y + 8})) << k;
            EXPECT_EQ(boxes[s->bar->thumb], (Gr_box{right, y + 9, right + 15, y + 14})) << k;
            EXPECT_EQ(boxes[s->bar->down], (Gr_box{right, y + 15, right + 15, y + 23})) << k;
            const Gr_box& l = boxes[labels[k]];
            EXPECT_EQ(l.right - l.left + 1, labels[k]->width());
            // Upright labels are aligned to the tool's right edge, 18 pixels above their slider
            // (18 against 36 for the first). Flat ones share the slider's left edge and lie 26
            // pixels below its top (124 against 98).
            if (flags) {
                EXPECT_EQ(l.right, 10 + 194 - 1) << k;
                EXPECT_EQ(l.top, 20 + 18 + 48 * k) << k;
            } else {
                EXPECT_EQ(l.left, 10 + 16 + 80 * k) << k;
                EXPECT_EQ(l.top, 20 + 124) << k;
            }
        }
        int w = 0, h = 0;
        // The size follows layoutFlags at the time of the call, so an owner that changes the flags
        // has to ask again.
        tool->getSize(&w, &h);
        EXPECT_EQ(std::make_pair(w, h), flags ? std::make_pair(194, 192) : std::make_pair(256, 140));
    }
    int visited = 0;
    tool->forEachControl([](Control*, void* n) { ++*static_cast<int*>(n); }, &visited);
    EXPECT_EQ(visited, 14 + 3 + 3 * 4);
}

TEST_F(MovementTest, TheToolRecordReadsBackEqualAndSkipsItsTag)
{
    BUTTON_MOVEMENT_TOOL* tool = hosted();
    tool->setValues(MOVEMENT_VALUES{45, 0.3, 1.5});
    tool->layoutFlags = MOVEMENT_TOOL_UPRIGHT;
    MEMORY_STREAM out(64);
    tool->write(out);
    ASSERT_EQ(out.size(), size_t(tool->recordSize()));
    EXPECT_EQ(std::memcmp(out.data(), "MPI0", 4), 0);
    std::string bytes(reinterpret_cast<const char*>(out.data()), out.size());
    // read() has to take the record with a foreign tag, so the tag is skipped and not checked. The
    // copy still writes MPI0 itself, which is why the final comparison is made with the untouched
    // bytes.
    bytes.replace(0, 4, "XXXX");

    BUTTON_MOVEMENT_TOOL* copy = hosted();
    MEMORY_STREAM in(64);
    in.write(bytes.data(), static_cast<int>(bytes.size()));
    copy->read(in);
    EXPECT_EQ(copy->values().angle, 45);
    EXPECT_EQ(copy->values().factor, 0.3);
    EXPECT_EQ(copy->values().distance, 1.5);
    EXPECT_EQ(copy->layoutFlags, MOVEMENT_TOOL_UPRIGHT);
    MEMORY_STREAM again(64);
    copy->write(again);
    EXPECT_EQ(std::memcmp(again.data(), out.data(), out.size()), 0);
}

TEST_F(MovementTest, BadToolRecordsChangeNothingOrFallBackToTheDefaults)
{
    BUTTON_MOVEMENT_TOOL* tool = hosted();
    tool->setValues(MOVEMENT_VALUES{45, 0.3, 1.5});
    MEMORY_STREAM full(64);
    tool->write(full);
    BUTTON_MOVEMENT_TOOL* copy = hosted();
    // The cuts leave nothing, a broken tag, a part of the body, and 31 bytes, which is still too
    // short. The defaults must survive each of them, so read() may not set a slider before it has
    // everything.
    for (size_t cut : {size_t(0), size_t(3), size_t(12), size_t(31)}) {
        MEMORY_STREAM part(64);
        part.write(full.data(), static_cast<int>(cut));
        EXPECT_ANY_THROW(copy->read(part)) << cut;
        EXPECT_EQ(copy->values().angle, 1.0) << cut;
        EXPECT_EQ(copy->values().distance, 0.1) << cut;
    }
    // A value that is not finite: its slider keeps the default, the rest
    // is read; above the list's largest the knob stands on the last value.
    BUTTON_MOVEMENT_TOOL* big = hosted();
    big->setValues(
        MOVEMENT_VALUES{std::numeric_limits<double>::quiet_NaN(), 1000, std::numeric_limits<double>::infinity()});
    MEMORY_STREAM odd(64);
    big->write(odd);
    // The copy still has its defaults after the failed reads, so 1.0 and 0.1 show that nothing
    // replaced them. The factor of 1000 is finite and is kept in full, although the knob cannot go
    // past place 11.
    copy->read(odd);
    EXPECT_EQ(copy->values().angle, 1.0);
    EXPECT_EQ(copy->values().factor, 1000);
    EXPECT_EQ(copy->values().distance, 0.1);
    EXPECT_EQ(copy->sliders[MOVEMENT_FACTOR]->getValue(), 11);
}

// ---- The panel ---------------------------------------------------------------------------------

TEST_F(MovementTest, TheMenuEntryOpensOnePanelAndFlashesItTheSecondTime)
{
    WORKSPACE_ACTION open = FindWorkspaceAction("Movement...");
    ASSERT_NE(open, nullptr);
    open();
    std::vector<MOVEMENT_PANEL*> panels = desktop_test::OpenPanels<MOVEMENT_PANEL>();
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_STREQ(panels[0]->getTitle(), "Movement panel");
    EXPECT_EQ(panels[0]->getWindow()->width, 224);
    EXPECT_EQ(panels[0]->getWindow()->height, 256);
    // Written as a number and not as MOVEMENT_PANEL_TYPE, so a changed constant fails here.
    EXPECT_EQ(panels[0]->getType(), 1066);
    open();
    EXPECT_EQ(desktop_test::OpenPanels<MOVEMENT_PANEL>().size(), 1u);
    // OpenMovementPanel() returns the open panel instead of a second one, so callers may use it to
    // look the panel up.
    EXPECT_EQ(OpenMovementPanel(), panels[0]);
}

TEST_F(MovementTest, PushModeStepsWaitWhileAPlacementChangeIsPending)
{
    listen();
    MOVEMENT_PANEL* panel = OpenMovementPanel();
    // An identity transform, queued just to make the selection busy; it shows up as gSteps[0] once
    // the loop runs.
    TransformSelection(CONFORM());        // pending until the loop applies it
    IMAGE_BUTTON* b = panel->buttons[8];  // move +Y
    b->press();
    b->pressed();
    b->repeat();
    b->repeat();
    EXPECT_EQ(panel->mode, 48);
    run();
    ASSERT_EQ(gSteps.size(), 1u);  // only the pending one
    // The two repeats held back and this one go out as one step: 3 x 0.001, the panel's default
    // distance, is 0.003. The click after it finds nothing counted and adds no step.
    b->repeat();
    run();
    ASSERT_EQ(gSteps.size(), 2u);
    expectShift(gSteps[1], 0, 0.003, 0);
    b->click();
    run();
    EXPECT_EQ(gSteps.size(), 2u);
}

TEST_F(MovementTest, ContinuousModeSumsTheTogglesEveryTick)
{
    listen();
    MOVEMENT_PANEL* panel = OpenMovementPanel();
    panel->modeToggle->click();
    ASSERT_TRUE(panel->continuous());
    // The two modes use separate controls at the same indexes, and just one set is attached at a
    // time.
    EXPECT_FALSE(panel->buttons[0]->isAttached());
    EXPECT_TRUE(panel->toggles[0]->isAttached());
    panel->toggles[0]->click();  // rotate XF
    panel->toggles[1]->click();  // and XB: no rotation
    panel->toggles[6]->click();  // move +X
    for (int i = 0; i < 2; ++i) {
        // The first tick queues a transform and the second finds it pending and sends nothing, so
        // two rounds give two steps and not four. Ticks missed this way are not added up: both
        // steps are 0.001.
        tick();
        EXPECT_EQ(IsTransformRunning(), 1);
        tick();  // pending: nothing more
        run();
    }
    ASSERT_EQ(gSteps.size(), 2u);
    for (const CONFORM& c : gSteps)
        expectShift(c, 0.001, 0, 0);
    EXPECT_DOUBLE_EQ(MovementPanelTimer()->period, 10e3);

    panel->toggles[12]->click();
    EXPECT_DOUBLE_EQ(panel->continuousStep().scale, 1.02);
    // Opposite toggles cancel: 1.02 times 1 / 1.02 is 1. continuousStep() only computes the sum,
    // so no tick is needed to see it.
    panel->toggles[13]->click();
    EXPECT_DOUBLE_EQ(panel->continuousStep().scale, 1);
    panel->toggles[1]->click();  // XF alone: the angle about +X
    EXPECT_NEAR(panel->continuousStep().spin.x, std::sin(0.5 * kDegree), 1e-15);
}

TEST_F(MovementTest, LeavingContinuousModeOrClosingThePanelStopsTheTimer)
{
    MOVEMENT_PANEL* panel = OpenMovementPanel();
    panel->modeToggle->click();
    TIMED_CALL* timer = MovementPanelTimer();
    ASSERT_NE(timer, nullptr);
    panel->modeToggle->click();
    // The panel forgets its timer at once, while the old object can still be read here with its
    // cancelled mark set. That is why a pointer was taken before the switch.
    EXPECT_EQ(MovementPanelTimer(), nullptr);
    EXPECT_EQ(timer->cancelled, 1);
    EXPECT_TRUE(panel->buttons[0]->isAttached());
    EXPECT_FALSE(panel->toggles[0]->isAttached());

    panel->modeToggle->click();
    timer = MovementPanelTimer();
    ASSERT_NE(timer, nullptr);
    // Closed while still in continuous mode: the panel has to cancel the timer itself, or later
    // ticks would reach a destroyed panel.
    PANEL::destroy(panel);
    EXPECT_EQ(MovementPanelTimer(), nullptr);
    EXPECT_EQ(timer->cancelled, 1);
    run();
}

TEST_F(MovementTest, TheLinksCheckFollowsTheLinkOptionBothWays)
{
    MOVEMENT_PANEL* panel = OpenMovementPanel();
    // Bit 0 of the state is the check mark, so the other bits are masked off.
    EXPECT_EQ(panel->links->getState() & 1, 0);
    SetLinkOption();
    EXPECT_EQ(panel->links->getState() & 1, 1);
    ClearLinkOption();
    EXPECT_EQ(panel->links->getState() & 1, 0);
    // Static so that the lambda can use it without a capture, which it needs to convert to a plain
    // function pointer. A static is initialised once, hence the assignment that follows for
    // repeated runs.
    static int heard = 0;
    heard = 0;
    AddEventListener(EVENT_LINK_OPTION, &heard, [](void*, void*) { ++heard; });
    panel->links->click();
    EXPECT_EQ(GetLinkOption() & 1, 1);
    panel->links->click();
    EXPECT_EQ(GetLinkOption() & 1, 0);
    EXPECT_EQ(heard, 2);
    // Has to go before the test ends, since TearDown() removes just the gSteps listener.
    RemoveEventListener(EVENT_LINK_OPTION, &heard);
}

TEST_F(MovementTest, ASavedProjectRestoresThePanelsSliders)
{
    MOVEMENT_PANEL* panel = OpenMovementPanel();
    panel->sliders[MOVEMENT_ANGLE]->setNumber(22.5);
    panel->sliders[MOVEMENT_DISTANCE]->setNumber(3);
    panel->sliders[MOVEMENT_FACTOR]->setNumber(0.1);
    const std::vector<unsigned char> bytes = ObjectRecordBytes(*panel);
    MEMORY_STREAM head(64);
    // The qualified call gives the size of the base part alone. The panel's own part follows it
    // with 28 bytes: a 4-byte tag and three 8-byte values.
    const size_t panelSize = static_cast<size_t>(panel->EDIT_PANEL::getSize(head));
    ASSERT_EQ(bytes.size(), panelSize + 28);
    EXPECT_EQ(std::memcmp(bytes.data(), "OP01", 4), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + panelSize, "MP01", 4), 0);

    vt_test::TempFolder folder;
    const std::string file = folder.path() + "/movement.mmd";
    OBJECT root;
    LinkObjects(&root, panel);
    ASSERT_TRUE(SaveProjectObjectsCopy(&root, file.c_str()));
    // Creation by type number works because SetUp() has registered the type. The new panel has
    // default values, so the ones checked below must come from the file.
    auto* copy = static_cast<MOVEMENT_PANEL*>(CreateObjectOfType(MOVEMENT_PANEL_TYPE));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(ReadProjectObject(file.c_str(), copy), 1);
    EXPECT_EQ(copy->values().angle, 22.5);
    EXPECT_EQ(copy->values().distance, 3);
    EXPECT_EQ(copy->values().factor, 0.1);
    EXPECT_EQ(ObjectRecordBytes(*copy), bytes);
    PANEL::destroy(copy);
}

TEST_F(MovementTest, ABadPanelRecordFailsAndKeepsThePanel)
{
    MOVEMENT_PANEL* panel = OpenMovementPanel();
    std::vector<unsigned char> bytes = ObjectRecordBytes(*panel);
    MOVEMENT_PANEL* copy = new MOVEMENT_PANEL(300, 300);
    // The cuts fall inside the first tag, right after the complete base part, and one byte before
    // the end. Even a whole base part must not be applied alone: the window stays at 300.
    for (size_t cut : {size_t(2), bytes.size() - 28, bytes.size() - 1}) {
        MEMORY_STREAM part(64);
        part.write(bytes.data(), static_cast<int>(cut));
        EXPECT_ANY_THROW(copy->read(part)) << cut;
        EXPECT_EQ(copy->getWindow()->left, 300) << cut;
        EXPECT_EQ(copy->values().distance, 0.001) << cut;
    }
    // A value that is not finite leaves its slider at the default.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The record ends with three doubles, so 16 bytes before the end is the start of the second
    // one.
    std::memcpy(bytes.data() + bytes.size() - 16, &nan, 8);
    MEMORY_STREAM odd(64);
    odd.write(bytes.data(), static_cast<int>(bytes.size()));
    copy->read(odd);
    EXPECT_EQ(copy->values().distance, 0.001);
    EXPECT_EQ(copy->values().angle, 1.0);
}

}  // namespace
}  // namespace movement_test
