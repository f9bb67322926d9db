#include "platform/Event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

TEST(EventWaits, AnyReturnsLowestSignalledAndClearsOnlyAutomaticEvents)
{
    SysEvent manual(false, true), automatic(false, false), other(false, false);
    SysEvent* list[] = {&other, &automatic, &manual};
    automatic.set();
    manual.set();
    EXPECT_EQ(WaitAnyEvent(list, 3), 1);
    EXPECT_FALSE(automatic.isSignalled());
    EXPECT_EQ(WaitAnyEvent(list, 3), 2);
    EXPECT_TRUE(manual.isSignalled());
}

TEST(EventWaits, AnyWakesOnASetFromAnotherThreadAmongManyEvents)
{
    // More events than one wait of the original platform could take.
    std::vector<std::unique_ptr<SysEvent>> events;
    std::vector<SysEvent*> list;
    for (int i = 0; i < 100; ++i) {
        events.push_back(std::make_unique<SysEvent>(false, false));
        list.push_back(events.back().get());
    }
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        events[77]->set();
    });
    EXPECT_EQ(WaitAnyEvent(list.data(), int(list.size())), 77);
    setter.join();
}

TEST(EventWaits, AllWaitsForEveryEventAndTakesThemTogether)
{
    SysEvent a(false, false), b(false, true), c(false, false);
    SysEvent* list[] = {&a, &b, &c};
    std::atomic<bool> done{false};
    std::thread waiter([&] {
        WaitAllEvents(list, 3);
        done = true;
    });
    a.set();
    b.set();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(done.load());
    c.set();
    waiter.join();
    EXPECT_TRUE(done.load());
    EXPECT_FALSE(a.isSignalled());
    EXPECT_TRUE(b.isSignalled());
    EXPECT_FALSE(c.isSignalled());
}

}  // namespace
