#pragma once
// Change notification links: a notifier hangs on a watched object, its
// listeners hang under the notifier and are called back with a value and
// the object that changed. None of them is stored.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Object.h"

enum : int {
    OBJECT_REFERENCE_TYPE = 0x1120,
    CHANGE_NOTIFIER_TYPE = 0x1121,
    CHANGE_LISTENER_TYPE = 0x1140,
};

// Types 0x1120-0x113F.
KAVEM_API int IsNotifyObject(const OBJECT* object);

// Holds one object over a plain link pair.
class KAVEM_API OBJECT_REFERENCE : public OBJECT {
public:
    explicit OBJECT_REFERENCE(OBJECT* object);
    int getType() const override;
    // Unlinks the old target, links the new one (null: none).
    void setTarget(OBJECT* object);
    // Null once the target was deleted.
    OBJECT* target() const;

private:
    OBJECT* target_ = nullptr;
};

class KAVEM_API CHANGE_NOTIFIER : public OBJECT_REFERENCE {
public:
    explicit CHANGE_NOTIFIER(OBJECT* object);
    int getType() const override;
};

using CHANGE_CALLBACK = void (*)(void* value, OBJECT* source, OBJECT* data, OBJECT* target);

// Lives under its notifier (parent-child); its target hangs under it.
class KAVEM_API CHANGE_LISTENER : public OBJECT {
public:
    CHANGE_LISTENER(CHANGE_NOTIFIER* notifier, OBJECT* data, OBJECT* target);
    int getType() const override;

    void setCallback(CHANGE_CALLBACK fn) { callback_ = fn; }
    void setData(OBJECT* object);
    void setTarget(OBJECT* object);
    OBJECT* data() const { return data_; }
    OBJECT* target() const { return target_; }
    // Drops data or target whose link is gone, then calls the callback.
    void fire(void* value, OBJECT* source);

private:
    CHANGE_CALLBACK callback_ = nullptr;
    OBJECT* data_ = nullptr;
    OBJECT* target_ = nullptr;
};

// Fires every listener under the notifier.
KAVEM_API void NotifyChange(OBJECT* notifier, void* value, OBJECT* source);
