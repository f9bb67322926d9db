/*
 * Checks the counting, events, progress and default GUI that other parts build on. An observable
 * object sends an event to the subscriptions whose mask shares a bit with it, and small listeners
 * record what arrives so that order and number can be compared. Subscriptions can be handled by id
 * or tied to the life of an EventSubscription, which also holds a reference to its source. The
 * progress tests record the GUI calls in the same way.
 */
#include "radiel/core/Events.h"
#include "radiel/core/Gui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An observable object as the library makes them.
class Observable : public IEventsContainer, public EventsContanerImpl, public qvl::SmartObject {
public:
    QVL_COUNTED_OBJECT
    QVL_EVENTS_CONTAINER
    void Change(int32_t events) { Fire(this, events, nullptr); }
};

// A listener that records the events it hears, under a name.
class Ear : public INotifyable {
public:
    Ear(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    // Counting does nothing here because the tests own their ears; a release must never delete
    // one.
    void AddRef() override {}
    void Release() override {}
    int32_t Notify(IEventsContainer*, int32_t events, void*) override
    {
        log_.push_back(name_ + ":" + std::to_string(events));
        return 0;
    }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

struct Watcher {
    int32_t OnChange(IEventsContainer* sender, int32_t events, void*)
    {
        lastSender = sender;
        // Adds the event bits up, so an event heard twice or after detaching changes the sum.
        heard += events;
        return 0;
    }
    IEventsContainer* lastSender = nullptr;
    int heard = 0;
};

// A GUI that records the progress calls it gets.
class ProgressLog : public CDummyGUI {
public:
    void BeginProgress(int32_t kind) override { calls.push_back("begin " + std::to_string(kind)); }
    // std::to_string writes a double with six decimals, hence 0.750000 in the expected calls.
    void SetProgress(double f, const char* text) override { calls.push_back(std::to_string(f) + " " + text); }
    void EndProgress() override { calls.push_back("end"); }
    std::vector<std::string> calls;
};

}  // namespace

TEST(ObjectModelTest, CountsStartAtZeroAndSelfAssignmentChangesNothing)
{
    auto* object = new Observable();
    EXPECT_EQ(object->count, 0);
    qvl::SmartPtr<Observable> holder(object);
    EXPECT_EQ(object->count, 1);
    // Assigning the same object must not pass through 0: with one reference held, letting go
    // before taking the new one would destroy it.
    holder = object;
    EXPECT_EQ(object->count, 1);
    qvl::SmartPtr<Observable> second = holder;
    EXPECT_EQ(object->count, 2);
    second = nullptr;
    EXPECT_EQ(object->count, 1);
}

TEST(ObjectModelTest, SubscriptionIdsOnlyGrow)
{
    std::vector<std::string> log;
    Ear ear(log, "a");
    Observable object;
    EXPECT_EQ(object.Subscribe(1, &ear), 1);
    EXPECT_EQ(object.Subscribe(1, &ear), 2);
    // Unsubscribe returns 1 when it removed something and 0 for an id that is unknown or already
    // gone.
    EXPECT_EQ(object.Unsubscribe(99), 0);
    EXPECT_EQ(object.Unsubscribe(2), 1);
    EXPECT_EQ(object.Unsubscribe(2), 0);
    // -1 is no id but removes what is left, here the subscription with id 1.
    object.Unsubscribe(-1);
    EXPECT_EQ(object.SubscriptionCount(), 0u);
    // Ids are not used again even when the list is empty, so an old id cannot hit a newer
    // subscription.
    EXPECT_EQ(object.Subscribe(1, &ear), 3);
}

TEST(ObjectModelTest, FireReachesTheMatchingMasksInSubscriptionOrder)
{
    std::vector<std::string> log;
    Observable object;
    std::vector<Ear> ears;
    // Event 4 reaches a mask with bit 4 set: -1 has every bit, 5 is 4 + 1 and 12 is 8 + 4; 1, 2, 8
    // and 0 lack it.
    const int32_t masks[] = {-1, 4, 5, 12, 1, 2, 8, 0};
    // The object keeps the addresses of the ears, so the vector must not move them while it grows.
    ears.reserve(std::size(masks) + 1);
    for (int32_t mask : masks) {
        ears.emplace_back(log, std::to_string(mask));
        object.Subscribe(mask, &ears.back());
    }
    // A listener is called once for each of its subscriptions, which puts the second "4:4" at the
    // end.
    object.Subscribe(4, &ears[1]);  // the same listener twice
    object.Change(4);
    EXPECT_EQ(log, (std::vector<std::string>{"-1:4", "4:4", "5:4", "12:4", "4:4"}));
}

TEST(ObjectModelTest, EventSubscriptionListensUntilDetached)
{
    Watcher watcher;
    qvl::SmartPtr<Observable> object(new Observable());
    {
        // The inner block ends the subscription's life; its destructor has to unsubscribe and give
        // back the reference.
        EventSubscription<Watcher> subscription;
        ASSERT_TRUE(subscription.Attach(object.get(), &watcher, &Watcher::OnChange));
        EXPECT_EQ(subscription.id, 1);
        EXPECT_EQ(object->count, 2);  // the subscription holds its source
        object->Change(6);
        EXPECT_EQ(watcher.heard, 6);
        EXPECT_EQ(watcher.lastSender, static_cast<IEventsContainer*>(object.get()));
        // Attaching again leaves the first subscription.
        ASSERT_TRUE(subscription.Attach(object.get(), &watcher, &Watcher::OnChange));
        // The new id is 2 while one subscription remains, so the first was removed and events are
        // not heard twice.
        EXPECT_EQ(subscription.id, 2);
        EXPECT_EQ(object->SubscriptionCount(), 1u);
    }
    EXPECT_EQ(object->SubscriptionCount(), 0u);
    EXPECT_EQ(object->count, 1);
    object->Change(1);
    EXPECT_EQ(watcher.heard, 6);

    EventSubscription<Watcher> none;
    // The dummy GUI offers no events, so Attach fails and the id stays 0.
    CDummyGUI* notObservable = CDummyGUI::Instance();
    EXPECT_FALSE(none.Attach(notObservable, &watcher, &Watcher::OnChange));
    EXPECT_EQ(none.id, 0);
}

TEST(ObjectModelTest, ProgressTrackers)
{
    ProgressLog gui;
    // The GUI lives on the stack, so the test takes a reference it never returns; no release by a
    // tracker can then be the last.
    gui.AddRef();
    {
        ProgressTracker tracker(&gui);
        ProgressTrackerWithRange half(&tracker, 0.5, 1);
        // Half of the range from 0.5 to 1 is 0.5 + 0.5 x 0.5 = 0.75 for the GUI.
        half.SetProgress(0.5, "half");
        half.End();
        half.Begin();
    }
    // The first begin needs no explicit call. Two trackers go out of scope, but the reopened
    // progress is ended only once.
    EXPECT_EQ(gui.calls, (std::vector<std::string>{"begin 0", "0.750000 half", "end", "begin 0", "end"}));
    // Without a GUI or a parent tracker the calls do nothing; the test passes by not crashing.
    ProgressTracker none(nullptr);
    none.SetProgress(1, "nothing");
    ProgressTrackerWithRange noTarget(nullptr, 0, 1);
    noTarget.SetProgress(1, "nothing");
}

TEST(ObjectModelTest, TheDefaultGuiCancelsEverything)
{
    CDummyGUI* gui = CDummyGUI::Instance();
    EXPECT_EQ(gui, CDummyGUI::Instance());
    char buffer[260] = "kept";
    // Here cancelling is reported as 1, while the other questions return false; in each case the
    // caller's buffer stays untouched.
    EXPECT_EQ(gui->ChooseFile("ObserverImage", "t", "", buffer, 260), 1);
    EXPECT_FALSE(gui->QueryText(buffer, "", 1));
    EXPECT_FALSE(gui->ChooseFiles(buffer, 260, "t", "PaperImage"));
    EXPECT_FALSE(gui->AskExposures("", 0, nullptr));
    EXPECT_STREQ(buffer, "kept");
}
