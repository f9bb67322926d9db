#include "sysdeck/Sync.h"
#include "platform/Event.h"

#include <new>

// ---- Notification ----------------------------------------------------------

Notification::Notification(int initiallySignalled, int manualReset, const char* /*name*/)
    : event_(new (std::nothrow) SysEvent(initiallySignalled != 0, manualReset != 0))
{
}

Notification::~Notification()
{
    delete event_;
}

Notification* Notification::MakeNotification()
{
    Notification* n = new (std::nothrow) Notification(0, 1, nullptr);
    if (n && !n->event_) {
        delete n;
        n = nullptr;
    }
    return n;
}

SysEvent* Notification::GetCEvent() const
{
    return event_;
}

int Notification::SetEvent()
{
    if (!event_)
        return 0;
    event_->set();
    return 1;
}

int Notification::ResetEvent()
{
    if (!event_)
        return 0;
    event_->reset();
    return 1;
}

int Notification::GetState()
{
    return event_ && event_->tryTake() ? 1 : 0;
}

void Notification::Set()
{
    if (event_)
        event_->set();
}

void Notification::Reset()
{
    if (event_)
        event_->reset();
}
