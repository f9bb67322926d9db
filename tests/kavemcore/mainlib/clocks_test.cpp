// The engine's clocks over an injected time source, millisecond
// stopwatches, the station's clock check on mouse events, the timer
// display the tick counter informs, the repeat of the last mouse event and
// the console's pointer move.

#include "ScreenTestSupport.h"

#include "Device/ClockCheck.h"
#include "glue_vc/Clock.h"
#include "mainlib/MouseEvents.h"
#include "ui/toolkit/TimerPanels.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

using screen_test::DesktopRecorder;
using screen_test::ScreenTest;

namespace clocks_test {

// The injected time source.
struct FakeTime {
    static inline uint32_t ticks = 0;
    static inline int64_t frequency = 0;
    static inline int64_t counter = 0;
    static inline bool counterWorks = true;

    static bool readCounter(int64_t* value)
    {
        *value = counter;
        return counterWorks;
    }
    static int64_t readFrequency() { return frequency; }
    static uint32_t readTicks() { return ticks; }
};

const CLOCK_SOURCE kFake{&FakeTime::readCounter, &FakeTime::readFrequency, &FakeTime::readTicks};

// Puts the fake source in (no counter, tick count 1000) and the system's
// back at the end.
class FakeClock {
public:
    FakeClock()
    {
        FakeTime::ticks = 1000;
        FakeTime::frequency = 0;
        FakeTime::counter = 0;
        FakeTime::counterWorks = true;
        SetClockSource(&kFake);
    }
    ~FakeClock() { SetClockSource(nullptr); }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;
};

// ---- Microseconds ------------------------------------------------------------------

TEST(Clocks, WithoutACounterTheClocksStepWithTheTickCount)
{
    FakeClock fake;
    struct Case {
        int64_t frequency;
        bool counterWorks;
    };
    // No counter, a frequency of 1 (no use), a counter that cannot be read.
    for (const Case c : {Case{0, true}, Case{1, true}, Case{1000000, false}}) {
        SCOPED_TRACE(testing::Message() << c.frequency << " " << c.counterWorks);
        FakeTime::frequency = c.frequency;
        FakeTime::counterWorks = c.counterWorks;
        FakeTime::counter = 123456789;
        SetClockSource(&kFake);  // reads the frequency again
        FakeTime::ticks = 1000;
        EXPECT_DOUBLE_EQ(GetMicroseconds(), 1000000.0);
        FakeTime::ticks = 1001;
        EXPECT_DOUBLE_EQ(GetMicroseconds(), 1001000.0);
        FakeTime::ticks = 1003;
        EXPECT_EQ(GetMicrosecondsInt(), 1003000);
        std::unique_ptr<HP_CLOCK> clock(HP_CLOCK::create());
        if (c.frequency > 1) {
            ASSERT_NE(clock, nullptr);
            EXPECT_DOUBLE_EQ(clock->seconds(), 1.003);  // the counter failed
        } else {
            EXPECT_EQ(clock, nullptr);
        }
    }
}

TEST(Clocks, WithACounterMicrosecondsComeFromItAndAreTruncated)
{
    FakeClock fake;
    FakeTime::frequency = 3;
    SetClockSource(&kFake);
    FakeTime::counter = 10;
    EXPECT_DOUBLE_EQ(GetMicroseconds(), 10.0 / 3.0 * 1000000.0);
    EXPECT_EQ(GetMicrosecondsInt(), 3333333);
    std::unique_ptr<HP_CLOCK> clock(HP_CLOCK::create());
    ASSERT_NE(clock, nullptr);
    FakeTime::counter = 9;
    EXPECT_DOUBLE_EQ(clock->seconds(), 3.0);
    EXPECT_EQ(clock->counter, 9);
}

// ---- Stopwatches -------------------------------------------------------------------

TEST(Clocks, AStartStopPairAddsTheElapsedMilliseconds)
{
    FakeClock fake;
    TICK_STAMP stamp;
    EXPECT_EQ(stamp.getValue(), 0);
    FakeTime::ticks = 100;
    stamp.start();
    EXPECT_EQ(stamp.running, 1);
    FakeTime::ticks = 250;
    stamp.stop();
    EXPECT_EQ(stamp.running, 0);
    EXPECT_EQ(stamp.getValue(), 150);
    FakeTime::ticks = 1000;
    stamp.start();
    FakeTime::ticks = 1020;
    stamp.stop();
    EXPECT_EQ(stamp.getValue(), 170);
    // Across the wrap of the tick count.
    stamp.clear();
    FakeTime::ticks = 0xFFFFFFF0u;
    stamp.start();
    FakeTime::ticks = 0x10;
    stamp.stop();
    EXPECT_EQ(stamp.getValue(), 32);
}

TEST(Clocks, NowMarksTheTickCountAndTheDifferenceRunsFromAToB)
{
    FakeClock fake;
    TICK_STAMP a, b;
    FakeTime::ticks = 5000;
    a.now();
    FakeTime::ticks = 5750;
    b.now();
    EXPECT_EQ(a.getValue(), 5000);
    EXPECT_EQ(TickDifference(a, b), 750);
    EXPECT_EQ(TickDifference(b, a), -750);
    b.set(12.9);
    EXPECT_EQ(b.getValue(), 12);
}

// ---- On the mouse's road -------------------------------------------------------------

class MouseClocks : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        LockReadyScreen();  // 1024 x 768, the pointer at (512, 384)
        UnlockScreen();
        ResetClockCheck();
    }
    void TearDown() override
    {
        ResetClockCheck();
        ScreenTest::TearDown();
    }
};

TEST_F(MouseClocks, RawEventsNoteTheClockEvery48Seconds)
{
    FakeClock fake;
    DesktopRecorder desktop;
    MouseHook(0, 10, 10, 0);
    EXPECT_EQ(GetClockCheckCount(), 1);
    EXPECT_DOUBLE_EQ(GetLastClockCheck(), 1000000.0);
    FakeTime::ticks = 1000 + 47999;
    MouseHook(0, 11, 10, 0);
    EXPECT_EQ(GetClockCheckCount(), 1);
    FakeTime::ticks = 1000 + 48000;
    MouseHook(0, 12, 10, 0);
    EXPECT_EQ(GetClockCheckCount(), 2);
    // A clock that went back is noted at once, and counted from there.
    FakeTime::ticks = 500;
    EXPECT_TRUE(ClockCheck());
    FakeTime::ticks = 600;
    EXPECT_FALSE(ClockCheck());
    EXPECT_EQ(GetClockCheckCount(), 3);
    PumpMouseEvents();
}

// Records the seconds it is told.
class RecordingPanel : public TIMER_PANEL_LINK {
public:
    RecordingPanel() { LinkTimerPanel(this); }
    void onTick(int second) override
    {
        told.push_back(second);
        if (closes)
            UnlinkTimerPanel(closes);
    }

    std::vector<int> told;
    TIMER_PANEL_LINK* closes = nullptr;
};

int Unit(int tick)
{
    return static_cast<int>((tick + 1) / 26.666666666666668);
}

TEST_F(MouseClocks, TheTimerDisplayHearsOnlyOfANewWholeSecond)
{
    MouseEvent raw(0, 1, 1, 0);
    CountMouseTicks(&raw, nullptr);  // the last second is now the current one
    RecordingPanel panel;
    std::vector<int> expected;
    for (int i = 0; i < 100; ++i) {
        const int before = GetMouseTicks();
        EXPECT_EQ(CountMouseTicks(&raw, nullptr), 0);  // passes the event on
        ASSERT_EQ(GetMouseTicks(), before + 1);
        if (Unit(before + 1) != Unit(before))
            expected.push_back(Unit(before + 1));
    }
    ASSERT_GE(expected.size(), 3u);
    EXPECT_EQ(panel.told, expected);
}

TEST_F(MouseClocks, FromTheWindowThreadTheTimerDisplayIsToldOnTheMainLoop)
{
    MouseEvent raw(0, 1, 1, 0);
    CountMouseTicks(&raw, nullptr);
    RecordingPanel panel;
    std::thread input([&] {
        MouseEvent e(0, 1, 1, 0);
        for (int i = 0; i < 30; ++i)  // at least one new second
            CountMouseTicks(&e, nullptr);
    });
    input.join();
    EXPECT_TRUE(panel.told.empty());
    RunUntilIdle();
    ASSERT_GE(panel.told.size(), 1u);
    EXPECT_LE(panel.told.size(), 2u);
    EXPECT_EQ(panel.told.back(), Unit(GetMouseTicks()));
}

TEST_F(MouseClocks, APanelClosedWhileTheOthersAreToldIsNotTold)
{
    UpdateTimerPanels(3);  // none open: nothing
    auto second = std::make_unique<RecordingPanel>();
    RecordingPanel first;  // linked after the second one
    LinkTimerPanel(&first);  // once only
    EXPECT_EQ(CountTimerPanels(), 2);
    second->closes = &first;
    UpdateTimerPanels(4);
    EXPECT_EQ(second->told, std::vector<int>{4});
    EXPECT_TRUE(first.told.empty());
    EXPECT_EQ(CountTimerPanels(), 1);
    second.reset();  // unlinks itself
    EXPECT_EQ(CountTimerPanels(), 0);
}

TEST_F(MouseClocks, TenPendingEventsStopTheRepeat)
{
    DesktopRecorder desktop;
    MouseHook(3, 200, 100, 0x404);  // a left press with a wheel turn
    for (int i = 0; i < 8; ++i)
        MouseHook(0, 200, 100, 0x4);
    ASSERT_EQ(GetMouseQueueLength(), 9);
    int ticks = GetMouseTicks();
    RepeatMouseEvent();  // the tenth
    EXPECT_EQ(GetMouseQueueLength(), 10);
    EXPECT_EQ(GetMouseTicks(), ticks + 1);
    for (int i = 0; i < 3; ++i) {
        ticks = GetMouseTicks();
        RepeatMouseEvent();
        EXPECT_EQ(GetMouseQueueLength(), 10);
        EXPECT_EQ(GetMouseTicks(), ticks + 1);  // counted all the same
    }
    PumpMouseEvents();
    desktop.events.clear();
    // The replay: the last raw event without its changed bits and wheel.
    MouseHook(2, 300, 120, 0x404);
    PumpMouseEvents();
    desktop.events.clear();
    RepeatMouseEvent();
    EXPECT_EQ(GetMouseQueueLength(), 1);
    PumpMouseEvents();
    ASSERT_EQ(desktop.events.size(), 1u);
    EXPECT_EQ(desktop.events[0].buttons, 0x4);
    EXPECT_EQ(desktop.events[0].wheel, 0);
    EXPECT_EQ(desktop.events[0].x, 300);
    EXPECT_EQ(desktop.events[0].dx, 0);
}

TEST_F(MouseClocks, MouseGotoMovesThePointerInsideTheScreenAndQueuesNothing)
{
    const struct {
        int x, y, wantX, wantY;
    } cases[] = {
        {100, 200, 100, 200}, {-5, 9000, 0, 767}, {5000, -1, 1023, 0}, {1023, 767, 1023, 767},
    };
    const int queued = GetMouseQueueLength();
    const int ticks = GetMouseTicks();
    for (const auto& c : cases) {
        MouseGoto(c.x, c.y);
        int x, y;
        GetMousePosition(&x, &y);
        EXPECT_EQ(x, c.wantX) << c.x << "," << c.y;
        EXPECT_EQ(y, c.wantY) << c.x << "," << c.y;
    }
    EXPECT_EQ(GetMouseQueueLength(), queued);
    EXPECT_EQ(GetMouseTicks(), ticks);
}

}  // namespace clocks_test
