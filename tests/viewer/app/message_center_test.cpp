// The message center's synchronous paths.

#include "viewer/automation/HostMessages.h"
#include "viewer/automation/MessageCenter.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Drives a message center directly, with no event loop, and checks who hears a broadcast for a
// given channel and message, who answers an addressed message, and when a removal takes effect.
// The fixture gives each test a fresh center; a listener notes the call, then runs an optional
// callback, so a test can count deliveries or act in the middle of a send. The last test builds
// its own center, because there the main window has to be absent during construction.
constexpr GUID M = MakeGuid("{11111111-2222-3333-4444-555555555555}");
constexpr GUID N = MakeGuid("{66666666-2222-3333-4444-555555555555}");
constexpr GUID TARGET = MakeGuid("{77777777-2222-3333-4444-555555555555}");

struct Call {
    int channel;
    GUID message;
};

class Listener : public IOnMessageListener {
public:
    bool OnMessage(int channel, const GUID* message, intptr_t value) override
    {
        // The identifier is stored by value, so the record does not depend on the sender's pointer
        // after the call.
        calls.push_back({channel, *message});
        if (onMessage)
            onMessage(value);
        return answer;
    }
    std::vector<Call> calls;
    bool answer = false;
    std::function<void(intptr_t)> onMessage;
};

class MessageCenterTest : public ::testing::Test {
protected:
    void SetUp() override { center_->AddRef(); }
    // Nothing in a test may leave a reference behind. Listeners on a test's stack are already
    // destroyed here, even if still subscribed.
    void TearDown() override { EXPECT_EQ(center_->Release(), 0); }
    CVitrelMessageCenterImpl* center_ = new CVitrelMessageCenterImpl();
};

TEST_F(MessageCenterTest, AllChannelsSubscriberGetsOneCallWithTheSendingChannel)
{
    Listener listener;
    center_->AddListener(&listener, 5, &M);
    center_->AddListener(&listener, CHANNEL_ALL, &M);
    center_->Send(5, &M, 0);
    // Both subscriptions match a send on channel 5, yet the listener is called once and sees 5,
    // not CHANNEL_ALL.
    ASSERT_EQ(listener.calls.size(), 1u);
    EXPECT_EQ(listener.calls[0].channel, 5);
    center_->Send(CHANNEL_ALL, &M, 0);
    EXPECT_EQ(listener.calls.size(), 2u);
    center_->Send(5, &N, 0);
    EXPECT_EQ(listener.calls.size(), 2u);
}

TEST_F(MessageCenterTest, WildcardCoversOnlyItsOwnChannel)
{
    Listener host, all;
    center_->AddListener(&host, CHANNEL_HOST, &MESSAGE_WILDCARD);
    center_->AddListener(&all, CHANNEL_ALL, &MESSAGE_WILDCARD);
    center_->Send(CHANNEL_HOST, &M, 0);
    center_->Send(CHANNEL_HOST, &N, 0);
    // Neither wildcard matches channel 3. With the wildcard, CHANNEL_ALL means sends on
    // CHANNEL_ALL itself, while with a named message it covers the other channels too.
    center_->Send(3, &M, 0);
    EXPECT_EQ(host.calls.size(), 2u);
    EXPECT_TRUE(all.calls.empty());
    center_->Send(CHANNEL_ALL, &N, 0);
    EXPECT_EQ(all.calls.size(), 1u);
}

TEST_F(MessageCenterTest, OneSubscriptionPerKey)
{
    Listener listener;
    center_->AddListener(&listener, 4, &M);
    center_->AddListener(&listener, 4, &M);
    center_->Send(4, &M, 0);
    EXPECT_EQ(listener.calls.size(), 1u);
    // One removal is enough after two additions, so subscriptions are not counted.
    center_->RemoveListener(&listener, 4, &M);
    center_->Send(4, &M, 0);
    EXPECT_EQ(listener.calls.size(), 1u);
    center_->RemoveListener(&listener, 9, &N);  // not subscribed: nothing
}

TEST_F(MessageCenterTest, HandlersAnswerAddressedMessages)
{
    Listener first, second;
    second.answer = true;
    EXPECT_FALSE(center_->SendTo(&TARGET, 1, &M, 0));
    EXPECT_TRUE(center_->SetHandler(&TARGET, &first));
    // False reports that a handler was already set, but the new one still replaces it: the sends
    // below reach the second listener.
    EXPECT_FALSE(center_->SetHandler(&TARGET, &second));
    EXPECT_TRUE(center_->HasHandler(&TARGET));
    EXPECT_TRUE(center_->SendTo(&TARGET, 1, &M, 0));
    EXPECT_TRUE(first.calls.empty());
    second.answer = false;
    EXPECT_FALSE(center_->SendTo(&TARGET, 1, &M, 0));
    EXPECT_EQ(second.calls.size(), 2u);
}

TEST_F(MessageCenterTest, ListenerThatLeftHearsNothing)
{
    Listener listener;
    center_->AddListener(&listener, 1, &M);
    center_->AddListener(&listener, CHANNEL_ALL, &N);
    center_->SetHandler(&TARGET, &listener);
    center_->RemoveListenerEverywhere(&listener);
    center_->Send(1, &M, 0);
    center_->Send(7, &N, 0);
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_FALSE(center_->HasHandler(&TARGET));
    EXPECT_FALSE(center_->SendTo(&TARGET, 1, &M, 0));
}

TEST_F(MessageCenterTest, ListenerRemovedDuringASendIsNotCalled)
{
    // Whichever of the two is called first removes and destroys the other.
    auto* a = new Listener();
    auto* b = new Listener();
    int calls = 0;
    Listener* destroyed = nullptr;
    const auto removeOther = [&](Listener* other) {
        return [&, other](intptr_t) {
            ++calls;
            // A second call is only counted; it must not delete the listener that is still
            // running.
            if (destroyed)
                return;
            center_->RemoveListenerEverywhere(other);
            delete other;
            destroyed = other;
        };
    };
    a->onMessage = removeOther(b);
    b->onMessage = removeOther(a);
    center_->AddListener(a, 1, &M);
    center_->AddListener(b, 1, &M);
    center_->Send(1, &M, 0);
    EXPECT_EQ(calls, 1);
    Listener* survivor = destroyed == a ? b : a;
    center_->RemoveListenerEverywhere(survivor);
    delete survivor;
}

TEST_F(MessageCenterTest, ListenersAnswerThroughTheValue)
{
    Listener quiet, busy;
    busy.onMessage = [](intptr_t value) { *reinterpret_cast<int32_t*>(value) = 1; };
    center_->AddListener(&quiet, 1, &M);
    int32_t answer = 0;
    center_->Send(1, &M, reinterpret_cast<intptr_t>(&answer));
    EXPECT_EQ(answer, 0);
    center_->AddListener(&busy, 1, &M);
    // Both listeners return false, so the true result does not come from their answers; the reply
    // travels through the address in the value.
    EXPECT_TRUE(center_->Send(1, &M, reinterpret_cast<intptr_t>(&answer)));
    EXPECT_EQ(answer, 1);
}

TEST_F(MessageCenterTest, AnswersItsThreeIdentifiers)
{
    void* out = nullptr;
    for (const GUID& id : {IID_IVitrelMessageCenter, IID_IVitrelMessageCenter2, IID_IBlwInterface}) {
        EXPECT_EQ(center_->QueryInterface(&id, &out), 0);
        EXPECT_EQ(out, static_cast<IVitrelMessageCenter2*>(center_));
    }
    // The pointer still holds the face from the loop, so null shows that a failed query clears it.
    EXPECT_EQ(center_->QueryInterface(&M, &out), -1);
    EXPECT_EQ(out, nullptr);
}

TEST(MessageCenterPost, WithoutMainWindowNothingIsPosted)
{
    wxEvtHandler* window = GetMainWindow();
    SetMainWindow(nullptr);
    auto* center = new CVitrelMessageCenterImpl();
    // The window is back before Post runs, so the refusal depends on what the center found when it
    // was constructed.
    SetMainWindow(window);
    center->AddRef();
    EXPECT_FALSE(center->Post(1, &M, 0));
    center->Release();
}

}  // namespace
