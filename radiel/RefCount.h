// The HDR library's object model: the counting interface every public
// interface puts first, the base of its heap objects and a counted holder.
#pragma once

#include <cstdint>

class IRefCount {
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;

protected:
    ~IRefCount() = default;
};

namespace qvl {

// A heap object of the library; a new one has count 0.
class SmartObject {
public:
    virtual ~SmartObject() = default;
    int32_t count = 0;
};

// A counted reference: assigning counts the new pointer up before the old
// one is released.
template <class T>
class SmartPtr {
public:
    SmartPtr() = default;
    explicit SmartPtr(T* p) { *this = p; }
    SmartPtr(const SmartPtr& other) { *this = other.p_; }
    SmartPtr& operator=(const SmartPtr& other) { return *this = other.p_; }
    ~SmartPtr() { *this = nullptr; }

    SmartPtr& operator=(T* p)
    {
        if (p == p_)
            return *this;
        if (p)
            p->AddRef();
        T* old = p_;
        p_ = p;
        if (old)
            old->Release();
        return *this;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

}  // namespace qvl

// AddRef and Release on the object's one count; at 0 the object deletes
// itself.
#define QVL_COUNTED_OBJECT                \
    void AddRef() override { ++count; }   \
    void Release() override               \
    {                                     \
        if (--count == 0)                 \
            delete this;                  \
    }

// The same for objects that are only SmartObjects (images, filters, EXIF
// information), so that SmartPtr can hold them.
#define QVL_SMART_OBJECT_COUNT  \
    void AddRef() { ++count; }  \
    void Release()              \
    {                           \
        if (--count == 0)       \
            delete this;        \
    }
