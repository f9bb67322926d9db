#pragma once
// The run's source of objects ("SourceObjectData" in a run environment):
// objects a process made for the run are handed back to it, which
// disposes of them.

#include "KavemApi.h"

class OBJECT;

class KAVEM_API ISourceObjectData {
public:
    // The source owns object from then on.
    virtual void takeBack(OBJECT* object) = 0;

protected:
    ~ISourceObjectData() = default;
};
