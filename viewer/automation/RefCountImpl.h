#pragma once
// Reference counting of an IVitrelAuto-style object: count Initial at
// creation (1, or 0 for an object handed out to be adopted), Free at zero.

#include <atomic>

template <class Interface, int Initial = 1>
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
    virtual void Free() { delete this; }

private:
    std::atomic<int> count_{Initial};
};
