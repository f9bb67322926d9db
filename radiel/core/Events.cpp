/*
 * Keeps the listeners of observable objects and passes fired events to those with a matching mask,
 * forwards progress calls to a GUI object when there is one, and holds the shared CDummyGUI.
 */
#include "radiel/core/Events.h"

#include "radiel/core/Gui.h"

#include <vector>

int32_t EventsContanerImpl::Subscribe(int32_t mask, INotifyable* listener)
{
    // Ids start at 1, which leaves 0 free to mean "not subscribed" in EventSubscription; the map's
    // ascending keys give Fire its subscription order.
    subscriptions_[++lastId_] = {mask, listener};
    return lastId_;
}

int32_t EventsContanerImpl::Unsubscribe(int32_t id)
{
    if (id == -1) {
        subscriptions_.clear();
        return 0;
    }
    return int32_t(subscriptions_.erase(id));
}

void EventsContanerImpl::Fire(IEventsContainer* sender, int32_t events, void* data)
{
    // A listener may (un)subscribe from inside Notify: walk a snapshot, and
    // skip the entries removed meanwhile.
    std::vector<int32_t> ids;
    ids.reserve(subscriptions_.size());
    for (const auto& entry : subscriptions_)
        if (entry.second.first & events)
            ids.push_back(entry.first);
    for (int32_t id : ids) {
        // As ids are not reused, a found id is still the same subscription. Listeners added during
        // the walk wait for the next Fire.
        const auto it = subscriptions_.find(id);
        if (it != subscriptions_.end())
            it->second.second->Notify(sender, events, data);
    }
}

ProgressTracker::ProgressTracker(IGUI2* gui) : gui_(gui)
{
    if (gui_)
        gui_->BeginProgress(0);
}

ProgressTracker::~ProgressTracker()
{
    if (gui_)
        gui_->EndProgress();
}

void ProgressTracker::SetProgress(double fraction, const char* text)
{
    if (gui_)
        gui_->SetProgress(fraction, text);
}

void ProgressTracker::Begin()
{
    if (gui_)
        gui_->BeginProgress(0);
}

void ProgressTracker::End()
{
    if (gui_)
        gui_->EndProgress();
}

CDummyGUI* CDummyGUI::Instance()
{
    // The static holder has a count of its own, so balanced AddRef and Release calls elsewhere
    // never delete the object.
    static qvl::SmartPtr<CDummyGUI> instance(new CDummyGUI());
    return instance.get();
}
