/*
 * Routes messages from senders to listeners through two tables: subscriptions_ by channel and
 * identifier, and handlers_ with one handler for each target. Send calls the subscribed listeners
 * at once, SendTo asks a single handler, and Post wraps the message in a heap record that comes
 * back later through DeliverPostedMessage. The tables hold bare pointers and own no listener.
 */
#include "viewer/automation/MessageCenter.h"

#include "viewer/automation/HostMessages.h"

CVitrelMessageCenterImpl::CVitrelMessageCenterImpl() : mainWindow_(GetMainWindow()) {}

CVitrelMessageCenterImpl::~CVitrelMessageCenterImpl()
{
    handlers_.clear();
    subscriptions_.clear();
}



int CVitrelMessageCenterImpl::QueryImpl(const GUID* id, void** out)
{
    return AnswerQuery(id, out, static_cast<IVitrelMessageCenter2*>(this),
                       {IID_IVitrelMessageCenter, IID_IVitrelMessageCenter2, IID_IBlwInterface});
}

bool CVitrelMessageCenterImpl::Send(int channel, const GUID* message, intptr_t value)
{
    if (!message)
        return true;
    // Calls go to a copy, since a listener may subscribe or leave while it runs and so change the
    // sets. Being a set, it also gives just one call to a listener found by more than one lookup.
    std::set<IOnMessageListener*> snapshot;
    const auto collect = [&](int onChannel, const GUID& id) {
        auto c = subscriptions_.find(onChannel);
        if (c == subscriptions_.end())
            return;
        auto m = c->second.find(id);
        if (m != c->second.end())
            snapshot.insert(m->second.begin(), m->second.end());
    };
    // For message M on channel 5 the lists read are (5, M), (2, M) and (5, MESSAGE_WILDCARD).
    collect(channel, *message);
    collect(CHANNEL_ALL, *message);
    collect(channel, MESSAGE_WILDCARD);
    // Counts nested sends too; the leavers are remembered until the outermost one ends, as its
    // snapshot may still name them.
    ++sending_;
    for (IOnMessageListener* listener : snapshot)
        if (!leftDuringSend_.count(listener))
            listener->OnMessage(channel, message, value);
    if (--sending_ == 0)
        leftDuringSend_.clear();
    return true;
}

namespace {

void FreePostedRecord(int, uintptr_t, intptr_t lParam)
{
    delete reinterpret_cast<PostedMessageRecord*>(lParam);
}

}  // namespace

bool CVitrelMessageCenterImpl::Post(int channel, const GUID* message, intptr_t value)
{
    if (!message)
        return false;
    // The identifier is copied into the record, so the caller's GUID need not outlive the call.
    auto* record = new PostedMessageRecord{channel, *message, value};
    if (PostWindowMessage(mainWindow_, WM_DELIVER_MESSAGE, POSTED_MESSAGE_WPARAM, reinterpret_cast<intptr_t>(record),
                          &FreePostedRecord))
        return true;
    // Nothing was queued, so the record is still owned here.
    delete record;
    return false;
}

bool CVitrelMessageCenterImpl::AddListener(IOnMessageListener* listener, int channel, const GUID* message)
{
    if (listener && message)
        subscriptions_[channel][*message].insert(listener);
    return true;
}

void CVitrelMessageCenterImpl::RemoveListener(IOnMessageListener* listener, int channel, const GUID* message)
{
    if (!message)
        return;
    auto c = subscriptions_.find(channel);
    if (c == subscriptions_.end())
        return;
    auto m = c->second.find(*message);
    if (m != c->second.end())
        m->second.erase(listener);
}

void CVitrelMessageCenterImpl::RemoveListenerEverywhere(IOnMessageListener* listener)
{
    for (auto& [channel, messages] : subscriptions_)
        for (auto& [message, listeners] : messages)
            listeners.erase(listener);
    for (auto it = handlers_.begin(); it != handlers_.end();) {
        if (it->second == listener)
            it = handlers_.erase(it);
        else
            ++it;
    }
    // The listener may be destroyed after this call, while a running Send still has it in its
    // snapshot.
    if (sending_ > 0)
        leftDuringSend_.insert(listener);
}

bool CVitrelMessageCenterImpl::SendTo(const GUID* target, int channel, const GUID* message, intptr_t value)
{
    if (!target)
        return false;
    auto it = handlers_.find(*target);
    // A null handler can be stored, so finding an entry is not enough.
    if (it == handlers_.end() || !it->second)
        return false;
    return it->second->OnMessage(channel, message, value);
}

bool CVitrelMessageCenterImpl::SetHandler(const GUID* target, IOnMessageListener* handler)
{
    if (!target)
        return false;
    // Asked before the assignment, which creates the entry. Replacing a handler takes effect but
    // answers false.
    const bool isNew = handlers_.find(*target) == handlers_.end();
    handlers_[*target] = handler;
    return isNew;
}

bool CVitrelMessageCenterImpl::HasHandler(const GUID* target) const
{
    return target && handlers_.count(*target) != 0;
}

void DeliverPostedMessage(IVitrelMessageCenter* center, PostedMessageRecord* record)
{
    if (center && record)
        center->Send(record->channel, &record->message, record->value);
    delete record;
}
