// Change notification and progress reporting of the HDR library's objects:
// event containers with their listeners, the adapter that turns a
// notification into a member call, the subscriber's record of one source,
// and the progress trackers.
#pragma once

#include "radiel/RefCount.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

class IEventsContainer;

class INotifyable : public IRefCount {
public:
    virtual int32_t Notify(IEventsContainer* sender, int32_t events, void* data) = 0;
};

class IEventsContainer : public IRefCount {
public:
    // The subscription's id: 1 for the first, never reused.
    virtual int32_t Subscribe(int32_t mask, INotifyable* listener) = 0;
    // The number removed (0 or 1); -1 removes every subscription.
    virtual int32_t Unsubscribe(int32_t id) = 0;
};

// The part every observable object embeds. Listeners are not counted.
class EventsContanerImpl {
public:
    virtual ~EventsContanerImpl() = default;
    virtual int32_t Subscribe(int32_t mask, INotifyable* listener);
    virtual int32_t Unsubscribe(int32_t id);
    // Notifies, in subscription order, every listener whose mask shares a
    // bit with events.
    void Fire(IEventsContainer* sender, int32_t events, void* data);
    size_t SubscriptionCount() const { return subscriptions_.size(); }

private:
    std::map<int32_t, std::pair<int32_t, INotifyable*>> subscriptions_;
    int32_t lastId_ = 0;
};

// The IEventsContainer face of an observable object: forwards to the
// embedded container and to the object's one count.
#define QVL_EVENTS_CONTAINER                                                                          \
    int32_t Subscribe(int32_t mask, INotifyable* listener) override                                   \
    {                                                                                                 \
        return EventsContanerImpl::Subscribe(mask, listener);                                         \
    }                                                                                                 \
    int32_t Unsubscribe(int32_t id) override { return EventsContanerImpl::Unsubscribe(id); }

// A listener calling target->method; it never keeps its target alive.
template <class T>
class MethodNotify : public INotifyable {
public:
    using Method = int32_t (T::*)(IEventsContainer*, int32_t, void*);
    MethodNotify(T* target, Method method) : target_(target), method_(method) {}
    void AddRef() override { ++count; }
    void Release() override
    {
        if (--count == 0)
            delete this;
    }
    int32_t Notify(IEventsContainer* sender, int32_t events, void* data) override
    {
        return (target_->*method_)(sender, events, data);
    }
    int32_t count = 0;

private:
    virtual ~MethodNotify() = default;
    T* target_;
    Method method_;
};

// What a subscriber keeps of one source it listens to.
template <class T>
class EventSubscription {
public:
    EventSubscription() = default;
    EventSubscription(const EventSubscription&) = delete;
    EventSubscription& operator=(const EventSubscription&) = delete;
    ~EventSubscription() { Detach(); }

    // Listens to every event of object with target->method; false (and
    // detached) when the object is not observable.
    template <class Source>
    bool Attach(Source* object, T* target, typename MethodNotify<T>::Method method)
    {
        return Attach(object, -1, target, method);
    }
    // The same for the events of mask only.
    template <class Source>
    bool Attach(Source* object, int32_t mask, T* target, typename MethodNotify<T>::Method method)
    {
        Detach();
        IEventsContainer* container = dynamic_cast<IEventsContainer*>(object);
        if (!container)
            return false;
        source = container;
        listener = new MethodNotify<T>(target, method);
        id = source->Subscribe(mask, listener.get());
        return true;
    }
    void Detach()
    {
        if (source && id)
            source->Unsubscribe(id);
        id = 0;
        source = nullptr;
    }

    qvl::SmartPtr<IEventsContainer> source;
    qvl::SmartPtr<MethodNotify<T>> listener;
    int32_t id = 0;
};

class IProgressTracker {
public:
    virtual ~IProgressTracker() = default;
    virtual void SetProgress(double fraction, const char* text) = 0;
    virtual void Begin() = 0;
    virtual void End() = 0;
};

class IGUI2;

// Progress shown by the GUI object from construction to destruction.
class ProgressTracker : public IProgressTracker {
public:
    explicit ProgressTracker(IGUI2* gui);
    ~ProgressTracker() override;
    void SetProgress(double fraction, const char* text) override;
    void Begin() override;
    void End() override;

private:
    IGUI2* gui_;
};

// A sub-task's 0..1 mapped onto from..to of an enclosing tracker.
class ProgressTrackerWithRange : public IProgressTracker {
public:
    ProgressTrackerWithRange(IProgressTracker* target, double from, double to) : target_(target), from_(from), to_(to) {}
    void SetProgress(double fraction, const char* text) override
    {
        if (target_)
            target_->SetProgress(from_ + (to_ - from_) * fraction, text);
    }
    void Begin() override
    {
        if (target_)
            target_->Begin();
    }
    void End() override
    {
        if (target_)
            target_->End();
    }

private:
    IProgressTracker* target_;
    double from_;
    double to_;
};
