// Collects the event bits an observable object fires.
#pragma once

#include "radiel/core/Events.h"

#include <vector>

class EventRecorder : public INotifyable {
public:
    void AddRef() override {}
    void Release() override {}
    int32_t Notify(IEventsContainer*, int32_t events, void* data) override
    {
        bits.push_back(events);
        // The comparison adds 0 or 1, so withData counts the notifications that carried a non-null
        // pointer, whatever the pointer refers to.
        withData += data != nullptr;
        return 0;
    }
    std::vector<int32_t> bits;
    int withData = 0;
};
