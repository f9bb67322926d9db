// The road of a mouse event: sysdeck's callback, the raw source and its
// filters, the pointer, the queue and the pump into the desktop's chain.

#include "ScreenTestSupport.h"

#include "mainlib/MouseEvents.h"
#include "sysdeck/Sync.h"
#include "ui/toolkit/MouseInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <vector>

using screen_test::DesktopRecorder;
using screen_test::ScreenTest;

namespace {

// Tests that check motion measure their first dx and dy from the starting point (512, 384) set
// here, so a different screen size or start position would change their expected values.
class Mouse : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        LockReadyScreen();  // the screen is 1024 x 768, the pointer at (512, 384)
        UnlockScreen();
    }
};

struct RawCall {
    int first, x, y, buttons;
    bool operator==(const RawCall&) const = default;
};

// Records the event before answering, so a size of 1 means this is the first call. The 5 ends the
// walk through the raw source; the later 0 lets the older filters of that source see the event
// too.
int Spy(INPUT_EVENT* event, void* data)
{
    const auto* e = static_cast<MouseEvent*>(event);
    auto* calls = static_cast<std::vector<RawCall>*>(data);
    calls->push_back({e->first, e->x, e->y, e->buttons});
    return calls->size() == 1 ? 5 : 0;  // takes the first event only
}

TEST_F(Mouse, TheHookHandsItsFourValuesOnUnchanged)
{
    std::vector<RawCall> calls;
    // Installed last, so it is asked before the source's own filters and can keep the event out of
    // the queue.
    MOUSE_FILTER spy(&Spy, GetMouseHandler(), &calls);
    const int queued = GetMouseQueueLength();
    MouseHook(7, -3, 20000, 0x404);
    EXPECT_EQ(calls, (std::vector<RawCall>{{7, -3, 20000, 0x404}}));
    EXPECT_EQ(GetMouseQueueLength(), queued);  // the spy took it
    // Passed on: the raw source's own filters queue it.
    EXPECT_EQ(PostMouseEvent(0, 1, 2, 0x100), 1);
    EXPECT_EQ(calls.back(), (RawCall{0, 1, 2, 0x100}));
    EXPECT_EQ(GetMouseQueueLength(), queued + 1);
}

// Follows a left press, a held move and a release from the window to the desktop. They arrive as
// 0x404, 0x004 and 0x400, so no two neighbours have equal buttons and none are joined.
TEST_F(Mouse, WindowPressMoveAndReleaseReachTheDesktopInTheNextTurn)
{
    DesktopRecorder desktop;
    MouseButton(true, SDL_BUTTON_LEFT, 40, 30);
    EXPECT_EQ(host_.runOnce(), 0);  // window input waits: back to the host
    ASSERT_EQ(PumpWindowMessages(0), 1);
    EXPECT_EQ(GetMouseQueueLength(), 1);
    // Queueing the event has also set the input wake-up, and the host's next turn then delivers
    // it.
    EXPECT_EQ(WAKEUP_EVENTS[WAKE_INPUT].GetState(), 1);
    EXPECT_GE(host_.runOnce(), 1);
    ASSERT_EQ(desktop.events.size(), 1u);
    EXPECT_EQ(desktop.events[0].buttons, 0x404);
    EXPECT_EQ(desktop.events[0].x, 40);
    EXPECT_EQ(desktop.events[0].y, 30);
    // Motion is counted from the pointer's previous place, not from the window's origin: 40 - 512
    // = -472 and 30 - 384 = -354.
    EXPECT_EQ(desktop.events[0].dx, 40 - 512);
    EXPECT_EQ(desktop.events[0].dy, 30 - 384);

    MouseMove(45, 33, SDL_BUTTON_LMASK);
    MouseButton(false, SDL_BUTTON_LEFT, 45, 33);
    ASSERT_EQ(PumpWindowMessages(0), 1);
    host_.runOnce();
    // The recorder still holds the press, so the move and the release make three.
    ASSERT_EQ(desktop.events.size(), 3u);
    EXPECT_EQ(desktop.events[1].buttons, 0x004);
    EXPECT_EQ(desktop.events[1].dx, 5);
    EXPECT_EQ(desktop.events[2].buttons, 0x400);
    EXPECT_EQ(GetMouseQueueLength(), 0);
}

TEST_F(Mouse, MovesWithTheSameButtonsAreJoined)
{
    DesktopRecorder desktop;
    const int ticks = GetMouseTicks();
    MouseHook(0, 100, 100, 0x4);
    MouseHook(0, 110, 95, 0x4);
    MouseHook(0, 111, 90, 0x400);
    // The tick count goes up by one for each hook call, and these ticks are what the events carry
    // as their time.
    EXPECT_EQ(GetMouseTicks(), ticks + 3);
    // All three are still separate here: joining happens when the queue is pumped, not when an
    // event is added.
    EXPECT_EQ(GetMouseQueueLength(), 3);
    PumpMouseEvents();
    ASSERT_EQ(desktop.events.size(), 2u);
    const WINDOW_MOUSE_EVENT& held = desktop.events[0];
    EXPECT_EQ(held.buttons, 0x4);
    EXPECT_EQ(held.x, 110);
    EXPECT_EQ(held.y, 95);
    // A joined event has the last position but the sum of the motions: -412 + 10 = -402, which
    // equals 110 - 512. Keeping only the last motion would lose the first step.
    EXPECT_EQ(held.dx, (100 - 512) + (110 - 100));
    EXPECT_EQ(held.dy, (100 - 384) + (95 - 100));
    // The time is that of the newer of the two joined events.
    EXPECT_EQ(held.time, ticks + 2);
    EXPECT_EQ(desktop.events[1].buttons, 0x400);
    // Counted from the joined event's end: 111 - 110 = 1.
    EXPECT_EQ(desktop.events[1].dx, 1);
    EXPECT_EQ(desktop.events[1].time, ticks + 3);
}

TEST_F(Mouse, AFullQueueDropsItsOldestMovesAndKeepsTheirMotionAndTheButtons)
{
    DesktopRecorder desktop;
    // A press, then far more moves than the queue holds, then a release.
    MouseHook(0, 10, 10, 0x404);
    // The x alternates between 11 and 12, so neighbouring moves differ in position but not in
    // buttons and can be joined.
    for (size_t i = 0; i < 3 * MAX_MOUSE_QUEUE; ++i)
        MouseHook(0, 11 + int(i % 2), 10, 0x4);
    MouseHook(0, 20, 20, 0x400);
    // The press and the release count towards this limit, so room for the release was made by
    // dropping a move.
    EXPECT_EQ(GetMouseQueueLength(), int(MAX_MOUSE_QUEUE));
    PumpMouseEvents();
    // The moves that survived share the buttons 0x4 and leave the pump as one event between the
    // press and the release.
    ASSERT_EQ(desktop.events.size(), 3u);
    EXPECT_EQ(desktop.events[0].buttons, 0x404);
    EXPECT_EQ(desktop.events[1].buttons, 0x4);
    EXPECT_EQ(desktop.events[2].buttons, 0x400);
    // The dropped moves' motion is not lost: from the press to the release.
    int dx = 0;
    for (const WINDOW_MOUSE_EVENT& e : desktop.events)
        dx += e.dx;
    // Each dx starts where the one before ended, so the sum depends only on the two ends: 20 - 512
    // = -492. A move dropped without handing on its motion would break this.
    EXPECT_EQ(dx, 20 - 512);
}

// Each axis is limited on its own to 0..1023 and 0..767. For example, (-50, 5000) becomes (0,
// 767), while the corner (1023, 767) stays as it is.
TEST_F(Mouse, ThePointerNeverLeavesTheScreen)
{
    const struct {
        int rawX, rawY, x, y;
    } cases[] = {
        {-50, 5000, 0, 767}, {2000, -1, 1023, 0}, {1023, 767, 1023, 767}, {500, 300, 500, 300}, {-1, -1, 0, 0},
    };
    for (const auto& c : cases) {
        MouseHook(0, c.rawX, c.rawY, 0);
        int x, y;
        GetMousePosition(&x, &y);
        EXPECT_EQ(x, c.x) << c.rawX << "," << c.rawY;
        EXPECT_EQ(y, c.y) << c.rawX << "," << c.rawY;
    }
}

TEST_F(Mouse, TheCursorFollowsThePointer)
{
    ASSERT_EQ(LockScreen(), 1);
    FillScreen(10);
    UnlockScreen();
    MOUSE_CURSOR cursor{};
    // The braces leave the first 1024 bytes zero and this sets the next 1024 to 0xFF; with these
    // planes the cursor's pixel reads 245 below.
    std::memset(cursor.planes + 1024, 0xFF, 1024);
    cursor.hotX = 1;
    cursor.hotY = 1;
    SetMouseCursor(&cursor);
    MouseHook(0, 100, 200, 0);
    ASSERT_EQ(LockScreen(), 1);
    // The hot spot (1, 1) lies on the pointer at (100, 200), so the image begins at (99, 199). The
    // pixel to its left still has the background's 10.
    EXPECT_EQ(Pixel(99, 199), 245);
    EXPECT_EQ(Pixel(98, 199), 10);
    EXPECT_EQ(Pixel(511, 383), 10);  // the old place is restored
    UnlockScreen();
    // The cursor is a local variable, so it is taken off before the test returns.
    SetMouseCursor(nullptr);
}

// With the video closed, the pointer still takes the raw position and the event still joins the
// queue, so input does not depend on a ready screen.
TEST_F(Mouse, EventsAreQueuedEvenWithoutAScreen)
{
    deinit_video();
    ResetScreenLockForTest();
    const int queued = GetMouseQueueLength();
    MouseHook(0, 5, 6, 0x4);
    EXPECT_EQ(GetMouseQueueLength(), queued + 1);
    int x, y;
    GetMousePosition(&x, &y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
}

// sysdeck's window thread queues while the main thread draws and pumps: no
// event is lost (the movements add up) and the cursor stays consistent.
struct Moves {
    // Plain fields are enough: SumMoves runs inside the pump, which only the main thread calls in
    // this test.
    long dx = 0;
    long dy = 0;
    int events = 0;
};

// Takes each event with 1, so it is counted once and goes no further down the desktop's chain.
int SumMoves(INPUT_EVENT* event, void* data)
{
    auto* m = static_cast<Moves*>(data);
    const auto* e = static_cast<WINDOW_MOUSE_EVENT*>(event);
    m->dx += e->dx;
    m->dy += e->dy;
    ++m->events;
    return 1;
}

TEST_F(Mouse, TheWindowThreadQueuesWhileTheMainThreadDrawsAndPumps)
{
    MOUSE_CURSOR cursor{};
    std::memset(cursor.planes + 1024, 0xFF, 1024);
    SetMouseCursor(&cursor);
    Moves moves;
    MOUSE_FILTER sum(&SumMoves, GetDesktopMouseChain(), &moves);
    constexpr int kCalls = 3000;
    // The lambda needs no capture, because kCalls is a constant expression and the hook is a free
    // function.
    std::thread window([] {
        // The buttons change every 100 calls, which stops the pump from joining moves across those
        // borders.
        for (int i = 0; i < kCalls; ++i)
            MouseHook(0, 100 + (i % 50), 200 + (i % 30), (i / 100) % 2 ? 0x4 : 0);
    });
    int drawn = 0;
    // Runs for at least 50 rounds and until the queue is seen empty. The window thread may still
    // be adding events at that moment, so an empty queue here does not mean that it has finished.
    while (GetMouseTicks() == 0 || GetMouseQueueLength() > 0 || drawn < 50) {
        // The canvas shifts with each round over the area the pointer crosses, so that drawing and
        // cursor updates meet.
        SCREEN_CANVAS c(90 + drawn % 40, 190, 140, 240);
        if (c.begin()) {
            c.fill(drawn & 0xFF);
            c.end();
        }
        PumpMouseEvents();
        // Bounds the loop in case the queue never appears empty.
        if (++drawn > 100000)
            break;
    }
    // The order matters: after the join no more events can arrive, so the pump that follows
    // delivers whatever was left.
    window.join();
    PumpMouseEvents();
    // The last call has i = 2999, which gives x = 100 + 49 = 149 and y = 200 + 29 = 229. The
    // motions must therefore add up to -363 and -155, however the events were joined.
    const int lastX = 100 + (kCalls - 1) % 50;
    const int lastY = 200 + (kCalls - 1) % 30;
    EXPECT_EQ(moves.dx, lastX - 512);
    EXPECT_EQ(moves.dy, lastY - 384);
    // How many events arrive depends on thread timing and joining, so only a lower bound can be
    // checked.
    EXPECT_GE(moves.events, 1);
    SetMouseCursor(nullptr);
}

// ---- The queue ring ----------------------------------------------------------------------

MOUSE_EVENT_NODE* Queue(MOUSE_EVENT_NODE** queue, int x)
{
    // Held over both the allocation and the constructor, because the constructor links the node
    // into the ring that other threads may be using.
    CCursorQLock lock;
    lock.Lock();
    // The node is built in storage from AllocMouseEvent, and its constructor makes it the newest
    // of the given queue. Queue(&queue, 1) gives x 1, y 2 and time 101.
    return new (AllocMouseEvent()) MOUSE_EVENT_NODE(queue, x, 2 * x, 4, 100 + x, 1, -1, 0, 8);
}

// Undoes Queue in reverse: the node leaves the ring while it is still alive, then it is destroyed,
// then its storage is returned. Plain delete would not fit, as the storage came from
// AllocMouseEvent.
void Drop(MOUSE_EVENT_NODE* node)
{
    CCursorQLock lock;
    lock.Lock();
    node->unlink();
    node->~MOUSE_EVENT_NODE();
    FreeMouseEvent(node);
}

TEST(MouseQueue, NodesJoinTheRingAsTheNewestAndUnlinkingMovesTheHead)
{
    // The length counts nodes of this local ring as well as those of the real queue, so the test
    // compares against the starting value.
    const int before = GetMouseQueueLength();
    MOUSE_EVENT_NODE* queue = nullptr;
    MOUSE_EVENT_NODE* one = Queue(&queue, 1);
    EXPECT_EQ(queue, one);
    // A lone node is its own neighbour on both sides; the ring has no null links.
    EXPECT_EQ(one->next, one);
    EXPECT_EQ(one->previous, one);
    EXPECT_EQ(one->event.x, 1);
    EXPECT_EQ(one->event.y, 2);
    EXPECT_EQ(one->event.time, 101);
    EXPECT_EQ(one->event.keyFlags, 8);
    MOUSE_EVENT_NODE* two = Queue(&queue, 2);
    MOUSE_EVENT_NODE* three = Queue(&queue, 3);
    EXPECT_EQ(GetMouseQueueLength(), before + 3);
    EXPECT_EQ(queue, one);
    EXPECT_EQ(one->previous, three);  // the newest
    EXPECT_EQ(three->next, one);
    EXPECT_EQ(two->next, three);

    Drop(one);  // the head of three: the second is the head
    EXPECT_EQ(queue, two);
    EXPECT_EQ(two->previous, three);
    EXPECT_EQ(three->next, two);
    Drop(three);  // not the head
    EXPECT_EQ(queue, two);
    EXPECT_EQ(two->next, two);
    Drop(two);  // alone: the queue is empty
    EXPECT_EQ(queue, nullptr);
    EXPECT_EQ(GetMouseQueueLength(), before);
}

TEST(MouseQueue, APumpAndADrainThreadKeepTheCountExact)
{
    const int before = GetMouseQueueLength();
    // An ordinary pointer, read and changed by the two threads only under the queue lock, and read
    // by the test again only after both have been joined.
    MOUSE_EVENT_NODE* queue = nullptr;
    constexpr int kEvents = 20000;
    std::atomic<int> drained{0};
    std::atomic<bool> ordered{true};
    std::thread pump([&queue] {
        for (int i = 0; i < kEvents; ++i) {
            Queue(&queue, i);
            // The repeat step's look at the count takes no lock.
            (void)GetMouseQueueLength();
        }
    });
    std::thread drain([&] {
        int expected = 0;
        while (drained.load() < kEvents) {
            // Taken anew in every round, so the other thread gets its turn between two nodes.
            CCursorQLock lock;
            lock.Lock();
            if (MOUSE_EVENT_NODE* head = queue) {
                // Once a node is out of order, the flag stays false, since && then skips the
                // comparison.
                ordered = ordered && head->event.x == expected++;
                // The same steps as Drop, written out because the lock is already held here and
                // the head must not change between the look and the unlinking.
                head->unlink();
                head->~MOUSE_EVENT_NODE();
                FreeMouseEvent(head);
                ++drained;
            }
        }
    });
    pump.join();
    drain.join();
    EXPECT_TRUE(ordered);
    EXPECT_EQ(queue, nullptr);
    EXPECT_EQ(GetMouseQueueLength(), before);
}

// ---- Filter chains ---------------------------------------------------------------

struct Log {
    std::vector<int> calls;  // filter labels in call order
};

// Label and answer are template arguments, so each pair is its own plain function and the data
// pointer stays free for the shared log.
template <int Label, int Answer>
int Labelled(INPUT_EVENT*, void* data)
{
    static_cast<Log*>(data)->calls.push_back(Label);
    return Answer;
}

TEST(MouseFilters, NewestFirstZeroPassesOnAndDeletingUnlinks)
{
    Log log;
    WINDOW_MOUSE_EVENT e;
    {
        MOUSE_SOURCE source;
        EXPECT_EQ(source.handle(&e), 0);
        MOUSE_FILTER a(&Labelled<1, 7>, &source, &log);
        auto* b = new MOUSE_FILTER(&Labelled<2, 0>, &source, &log);
        auto* c = new MOUSE_FILTER(&Labelled<3, 0>, &source, &log);
        // The two newer filters answer 0, so the walk reaches the oldest, whose 7 becomes the
        // source's answer.
        EXPECT_EQ(source.handle(&e), 7);
        EXPECT_EQ(log.calls, (std::vector<int>{3, 2, 1}));
        delete b;
        log.calls.clear();
        source.handle(&e);
        EXPECT_EQ(log.calls, (std::vector<int>{3, 1}));
        delete c;
        log.calls.clear();
        source.handle(&e);
        EXPECT_EQ(log.calls, (std::vector<int>{1}));
        // Answers before the older filter is asked, so 9 replaces the earlier 7.
        MOUSE_FILTER d(&Labelled<4, 9>, &source, &log);
        EXPECT_EQ(source.handle(&e), 9);
        // The source goes first; its filters can still go afterwards.
    }
    // The clone belongs to the caller, so the unique_ptr deletes it.
    std::unique_ptr<WINDOW_MOUSE_EVENT> copy(e.clone());
    EXPECT_EQ(copy->buttons, e.buttons);
}

TEST(MouseFilters, ATakenEventStopsTheWalkAndANestedSourceAnswersForItsFilters)
{
    Log log;
    WINDOW_MOUSE_EVENT e;
    MOUSE_SOURCE root;
    MOUSE_FILTER a(&Labelled<1, 0>, &root, &log);
    MOUSE_FILTER b(&Labelled<2, 5>, &root, &log);
    MOUSE_FILTER c(&Labelled<3, 0>, &root, &log);
    EXPECT_EQ(root.handle(&e), 5);
    EXPECT_EQ(log.calls, (std::vector<int>{3, 2}));  // A is not asked
    EXPECT_EQ(root.head(), &c);
    EXPECT_EQ(c.next(), &b);
    EXPECT_EQ(a.next(), nullptr);

    // A group between C and the root's newer filters: its own filters, newest
    // first, before the older ones of the root; its answer (2 and 3 too) is
    // the root's.
    auto* group = new MOUSE_SOURCE(&root);
    // These two hang on the group, not on the root; the root reaches them through the group, which
    // is its newest member.
    MOUSE_FILTER inner1(&Labelled<11, 0>, group, &log);
    auto* inner2 = new MOUSE_FILTER(&Labelled<12, 3>, group, &log);
    log.calls.clear();
    EXPECT_EQ(root.handle(&e), 3);
    EXPECT_EQ(log.calls, (std::vector<int>{12}));
    delete inner2;
    log.calls.clear();
    // With inner2 gone, inner1 passes, so the whole group answers 0 and the walk goes on to C and
    // then to B, which takes the event with 5.
    EXPECT_EQ(root.handle(&e), 5);
    EXPECT_EQ(log.calls, (std::vector<int>{11, 3, 2}));

    // Detaching the first makes the next first; its detaching restores the
    // order before it.
    root.detach(group);
    EXPECT_EQ(root.head(), &c);
    EXPECT_EQ(group->source(), nullptr);
    // Deleting a source does not delete its filters; it clears their links, as the next two checks
    // show.
    delete group;  // inner1 stays, alone
    EXPECT_EQ(inner1.source(), nullptr);
    EXPECT_EQ(inner1.next(), nullptr);
    root.detach(&inner1);  // not the root's: nothing
    EXPECT_EQ(root.head(), &c);
}

// The filters outlive their group and are deleted middle first, so each destructor has to work
// without a source or neighbours to unlink from.
TEST(MouseFilters, DeletingAGroupThenItsFiltersTouchesNoFreedMemory)
{
    Log log;
    WINDOW_MOUSE_EVENT e;
    MOUSE_SOURCE root;
    auto* group = new MOUSE_SOURCE(&root);
    auto* a = new MOUSE_FILTER(&Labelled<1, 0>, group, &log);
    auto* b = new MOUSE_FILTER(&Labelled<2, 0>, group, &log);
    auto* c = new MOUSE_FILTER(&Labelled<3, 0>, group, &log);
    delete group;
    // The group has removed itself from the root on deletion.
    EXPECT_EQ(root.head(), nullptr);
    delete b;
    delete a;
    delete c;
    EXPECT_EQ(root.handle(&e), 0);
    EXPECT_TRUE(log.calls.empty());

    // The only filter going empties the source.
    MOUSE_FILTER only(&Labelled<4, 0>, &root, &log);
    root.detach(&only);
    EXPECT_EQ(root.head(), nullptr);
    EXPECT_EQ(root.handle(&e), 0);
}

// Deletes, when asked, the filters of its list (itself among them maybe)
// and passes the event on.
struct Deleter {
    Log* log;
    std::vector<MOUSE_FILTER*> victims;
};

int DeletesWhenAsked(INPUT_EVENT*, void* data)
{
    auto* d = static_cast<Deleter*>(data);
    d->log->calls.push_back(0);
    std::vector<MOUSE_FILTER*> victims;
    // Empties the shared list before anything is deleted, so a later call finds no victims and
    // deletes nothing twice.
    victims.swap(d->victims);
    for (MOUSE_FILTER* f : victims)
        delete f;
    return 0;
}

TEST(MouseFilters, AFilterMayDeleteItselfOrOthersWhileAsked)
{
    Log log;
    WINDOW_MOUSE_EVENT e;
    MOUSE_SOURCE root;
    auto* oldest = new MOUSE_FILTER(&Labelled<1, 0>, &root, &log);
    auto* middle = new MOUSE_FILTER(&Labelled<2, 0>, &root, &log);
    Deleter d{&log, {}};
    auto* deleter = new MOUSE_FILTER(&DeletesWhenAsked, &root, &d);
    // The walk would be 0, 2, 1. After both deletions it must go on from a filter that no longer
    // exists and stop before the one that was to come last, which leaves 0, 2.
    d.victims = {deleter, oldest};  // itself and the last one to ask
    EXPECT_EQ(root.handle(&e), 0);
    EXPECT_EQ(log.calls, (std::vector<int>{0, 2}));
    EXPECT_EQ(root.head(), middle);
    EXPECT_EQ(middle->next(), nullptr);

    // Another's going moves the walk's end back.
    auto* last = new MOUSE_FILTER(&Labelled<3, 0>, &root, &log);
    // Here the order is deleter2, last, middle. Deleting middle makes last the end of the walk
    // while it is under way.
    d.victims = {middle};
    MOUSE_FILTER deleter2(&DeletesWhenAsked, &root, &d);
    log.calls.clear();
    root.handle(&e);
    EXPECT_EQ(log.calls, (std::vector<int>{0, 3}));
    delete last;
}

// Answers 3 twice, then 1, recording the x of each event it is given.
int AnswersThreeTwice(INPUT_EVENT* event, void* data)
{
    auto* xs = static_cast<std::vector<int>*>(data);
    xs->push_back(static_cast<WINDOW_MOUSE_EVENT*>(event)->x);
    // The size already includes this call, so the calls answer 3, 3 and 1.
    return xs->size() <= 2 ? 3 : 1;
}

// The 3 for x = 10 is not repeated, because x = 20 is waiting. The 3 for x = 20 finds the queue
// empty, so the same event is given again and the answer 1 ends it.
TEST_F(Mouse, AnswerThreeRepeatsUnlessANewerEventWaits)
{
    std::vector<int> xs;
    MOUSE_FILTER filter(&AnswersThreeTwice, GetDesktopMouseChain(), &xs);
    MouseHook(0, 10, 10, 0x4);
    MouseHook(0, 20, 10, 0x400);
    PumpMouseEvents();
    EXPECT_EQ(xs, (std::vector<int>{10, 20, 20}));
}

// Captures the desktop: installs a newer filter and has the event dispatched
// again from it.
struct Capture {
    std::vector<int> seen;
    // Owns the installed filter; resetting it takes the filter out of the desktop's chain.
    std::unique_ptr<MOUSE_FILTER> capture;
};

int Captured(INPUT_EVENT* event, void* data)
{
    static_cast<Capture*>(data)->seen.push_back(static_cast<WINDOW_MOUSE_EVENT*>(event)->x);
    return 1;
}

// The new filter is the chain's newest, and the answer 2 sends the current event through the chain
// again from there, so Captured sees the very event that began the capture.
int StartsCapture(INPUT_EVENT*, void* data)
{
    auto* c = static_cast<Capture*>(data);
    c->capture = std::make_unique<MOUSE_FILTER>(&Captured, GetDesktopMouseChain(), c);
    return 2;
}

TEST_F(Mouse, AnswerTwoDispatchesAgainFromTheNewHead)
{
    Capture c;
    {
        MOUSE_FILTER starter(&StartsCapture, GetDesktopMouseChain(), &c);
        MouseHook(0, 33, 44, 0x404);
        PumpMouseEvents();
        EXPECT_EQ(c.seen, std::vector<int>{33});
        // Captured is now asked first and takes the event with 1, so the starter does not run
        // again and install a second capture.
        MouseHook(0, 34, 44, 0x4);
        PumpMouseEvents();
        EXPECT_EQ(c.seen, (std::vector<int>{33, 34}));
        c.capture.reset();
    }
}

struct Nesting {
    int depth = 0;
    int deepest = 0;
    bool reset = false;
    std::vector<int> xs;
};

// Calls the pump from inside a handler, as a nested message loop would, and records how deep the
// calls go.
int PumpsInside(INPUT_EVENT* event, void* data)
{
    auto* n = static_cast<Nesting*>(data);
    n->xs.push_back(static_cast<WINDOW_MOUSE_EVENT*>(event)->x);
    ++n->depth;
    n->deepest = std::max(n->deepest, n->depth);
    if (n->reset)
        ResetMousePumpFlag();
    PumpMouseEvents();
    --n->depth;
    return 1;
}

// Without the reset, the inner pump does nothing and the outer one delivers event 2 after event 1,
// so the depth stays 1. With it, event 2 is delivered while the handler of event 1 is still
// running, which gives depth 2. The order is 1, 2 both ways.
TEST_F(Mouse, ThePumpIsNotReenteredUnlessANestedLoopResetsIt)
{
    for (bool reset : {false, true}) {
        Nesting n;
        n.reset = reset;
        MOUSE_FILTER filter(&PumpsInside, GetDesktopMouseChain(), &n);
        MouseHook(0, 1, 1, 0x4);
        MouseHook(0, 2, 1, 0x400);
        PumpMouseEvents();
        EXPECT_EQ(n.xs, (std::vector<int>{1, 2})) << reset;
        EXPECT_EQ(n.deepest, reset ? 2 : 1);
        // Leaves the pump's flag cleared for the next round and for later tests.
        ResetMousePumpFlag();
    }
}

}  // namespace
