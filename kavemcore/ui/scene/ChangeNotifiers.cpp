/*
 * Implements change notification over object links: a reference remembers one object, listeners
 * hang under a notifier, and NotifyChange gathers those listeners and fires each with the value
 * and source. A raw pointer kept here is paired with a link, and the absence of that link is how
 * the code learns that the pointer must no longer be used. Link searches and walks run under
 * LINK_LOCK, while callbacks run after it is released.
 */
#include "ui/scene/ChangeNotifiers.h"

#include <vector>

int IsNotifyObject(const OBJECT* object)
{
    if (!object)
        return 0;
    const int type = object->getType();
    // Both bounds are exclusive, so 0x1120 to 0x113F pass and CHANGE_LISTENER_TYPE, 0x1140, does
    // not.
    return type > 0x111F && type < 0x1140;
}

OBJECT_REFERENCE::OBJECT_REFERENCE(OBJECT* object) : OBJECT(0)
{
    setTarget(object);
}

int OBJECT_REFERENCE::getType() const
{
    return OBJECT_REFERENCE_TYPE;
}

void OBJECT_REFERENCE::setTarget(OBJECT* object)
{
    LINK_LOCK lock;
    // UnlinkObjects runs only for a pair that is still linked.
    if (target_ && FindLinkTo(this, target_))
        UnlinkObjects(this, target_);
    target_ = object;
    if (object)
        LinkObjects(this, object);
}

OBJECT* OBJECT_REFERENCE::target() const
{
    LINK_LOCK lock;
    return target_ && FindLinkTo(this, target_) ? target_ : nullptr;
}

CHANGE_NOTIFIER::CHANGE_NOTIFIER(OBJECT* object) : OBJECT_REFERENCE(object) {}

int CHANGE_NOTIFIER::getType() const
{
    return CHANGE_NOTIFIER_TYPE;
}

CHANGE_LISTENER::CHANGE_LISTENER(CHANGE_NOTIFIER* notifier, OBJECT* data, OBJECT* target) : OBJECT(0)
{
    if (notifier)
        LinkParentChild(notifier, this);
    setData(data);
    setTarget(target);
}

int CHANGE_LISTENER::getType() const
{
    return CHANGE_LISTENER_TYPE;
}

void CHANGE_LISTENER::setData(OBJECT* object)
{
    LINK_LOCK lock;
    if (data_ && FindLinkTo(this, data_))
        UnlinkObjects(this, data_);
    data_ = object;
    if (object)
        LinkObjects(object, this);
}

void CHANGE_LISTENER::setTarget(OBJECT* object)
{
    LINK_LOCK lock;
    if (target_ && FindLinkTo(this, target_))
        UnlinkObjects(this, target_);
    target_ = object;
    if (object)
        LinkParentChild(this, object);
}

void CHANGE_LISTENER::fire(void* value, OBJECT* source)
{
    {
        LINK_LOCK lock;
        // Links are searched only when the flag reports a change; clearing it lets later calls
        // skip the search.
        if (flags & OBJECT_LINKS_CHANGED) {
            if (data_ && !FindLinkTo(this, data_))
                data_ = nullptr;
            if (target_ && !FindLinkTo(this, target_))
                target_ = nullptr;
            flags &= ~OBJECT_LINKS_CHANGED;
        }
    }
    if (callback_)
        callback_(value, source, data_, target_);
}

void NotifyChange(OBJECT* notifier, void* value, OBJECT* source)
{
    if (!notifier)
        return;
    std::vector<CHANGE_LISTENER*> listeners;
    {
        LINK_LOCK lock;
        for (OBJECT_LINK* l = notifier->firstLink(); l; l = l->next())
            if (l->kind() == LINK_TO_CHILD && l->target() && l->target()->getType() == CHANGE_LISTENER_TYPE)
                listeners.push_back(static_cast<CHANGE_LISTENER*>(l->target()));
    }
    // Firing waits until the walk is complete and this function's lock is released.
    for (CHANGE_LISTENER* listener : listeners)
        listener->fire(value, source);
}
