#include "ui/toolkit/ObjectEvents.h"

#include "Photo/ScenePanels.h"
#include "mainlib/Events.h"
#include "mainlib/MainLoop.h"

#include <atomic>
#include <cstdint>
#include <vector>

OBJECT WindowControlList;

namespace {

// The current object: a reference that learns of the target's deletion.
// Guarded by the link lock, which the reference's links take anyway.
OBJECT_REF* CurrentRef()
{
    static OBJECT_REF* ref = new OBJECT_REF;
    return ref;
}

std::atomic<int> gTransformRunning{0};

// The window controls linked now; a control that a call removes from the
// list is not called after that.
std::vector<OBJECT*> WindowControls()
{
    std::vector<OBJECT*> controls;
    LINK_LOCK hold;
    for (OBJECT_LINK* link = WindowControlList.findLinkOfType(WINDOW_CONTROL_TYPE); link;
         link = WindowControlList.findNextLinkOfType(WINDOW_CONTROL_TYPE, link))
        controls.push_back(link->target());
    return controls;
}

template <typename F>
void ForEachWindowControl(F f)
{
    for (OBJECT* control : WindowControls()) {
        {
            LINK_LOCK hold;
            if (!FindLinkTo(&WindowControlList, control))
                continue;
        }
        if (auto* rows = dynamic_cast<WINDOW_CONTROL_ROWS*>(control))
            f(*rows);
    }
}

// The transform request carried by the deferred call.
class TRANSFORM_REQUEST : public OBJECT {
public:
    explicit TRANSFORM_REQUEST(const CONFORM& c) : conform(c) {}
    CONFORM conform;
    int32_t requestFlags = 0;
};

void ApplyTransform(void* data)
{
    auto* request = static_cast<TRANSFORM_REQUEST*>(data);
    gTransformRunning = 1;
    RaiseEvent(EVENT_TRANSFORM_START, &request->conform);
    ForEachWindowControl([&](WINDOW_CONTROL_ROWS& c) {
        if (c.isActive())
            c.applyTransform(request->conform);
    });
}

void FinishTransform(void*)
{
    gTransformRunning = 0;
    RaiseEvent(EVENT_TRANSFORM_END, nullptr);
    ForEachWindowControl([](WINDOW_CONTROL_ROWS& c) {
        if (c.isActive())
            c.finishTransform();
    });
}

}  // namespace

void SetCurrentObject(OBJECT* object)
{
    {
        LINK_LOCK hold;
        CurrentRef()->set(object);
    }
    RaiseEvent(EVENT_CURRENT_OBJECT, object);
}

OBJECT* GetCurrentObject()
{
    LINK_LOCK hold;
    return CurrentRef()->get();
}

OBJECT* GetOrFindCurrentObject()
{
    if (OBJECT* current = GetCurrentObject())
        return current;
    OBJECT* found = nullptr;
    ForEachScenePanel(
        [](OBJECT* panel, void* user) {
            *static_cast<OBJECT**>(user) = panel;
            return 1;
        },
        &found);
    return found;
}

void RaiseObjectCreated(OBJECT* object)
{
    ForEachWindowControl([&](WINDOW_CONTROL_ROWS& c) { c.addEntry(object); });
    RaiseEvent(EVENT_OBJECT_CREATED, object);
    PostCall(nullptr, nullptr, nullptr);
}

void InstallObjectEvents()
{
    SetObjectCreatedAnnouncer(&RaiseObjectCreated);
}

void RaiseObjectCreatedAlias(OBJECT* object)
{
    RaiseObjectCreated(object);
}

void NotifyObjectCreated(OBJECT* object)
{
    RaiseObjectCreated(object);
}

void RaiseObjectDeleted(OBJECT* object)
{
    ForEachWindowControl([&](WINDOW_CONTROL_ROWS& c) { c.removeEntries(object); });
    RaiseEvent(EVENT_OBJECT_DELETED, object);
}

void NotifyObjectDeleted(OBJECT* object)
{
    RaiseObjectDeleted(object);
}

void RaiseObjectChanged(OBJECT* object)
{
    RaiseEvent(EVENT_OBJECT_CHANGED, object);
    ForEachWindowControl([&](WINDOW_CONTROL_ROWS& c) { c.refreshEntries(object); });
}

void TransformSelection(const CONFORM& conform)
{
    gTransformRunning = 1;
    PostCall(&ApplyTransform, &FinishTransform, new TRANSFORM_REQUEST(conform));
}

int IsTransformRunning()
{
    return gTransformRunning.load();
}
