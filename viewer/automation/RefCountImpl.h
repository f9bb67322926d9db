#pragma once
// Reference counting of an IVitrelAuto-style object: count 1 at creation,
// Free at zero.

#include "viewer/automation/BlwInterface.h"

#include <atomic>

template <class Interface>
class TVitrelRefCountImpl : public Interface {
public:
    int AddRef() override { return ++count_; }
    int Release() override
    {
        const int left = --count_;
        if (left == 0)
            this->Free();
        return left;
    }

protected:
    ~TVitrelRefCountImpl() = default;

private:
    std::atomic<int> count_{1};
};

// The same for interfaces without a free operation: deleted at zero.
template <class Interface>
using TVitrelRefCountDelete = TBlwRefCounted<Interface, 1>;
