#pragma once
// The growable typed array: data, count in use and capacity, grown by
// doubling. Its four operations are virtual, in this order, so that generic
// code can grow an array without knowing its element type or variant:
// GROWABLE_ARRAY (heap block), INLINE_GROWABLE_ARRAY (the first N elements
// inside the object) and BOUNDED_ARRAY (a block of fixed capacity that its
// owner provides) all pass as a GROWABLE_ARRAY of their element type.
//
// Blocks are allocated with new[]: element types with a constructor are
// constructed in the whole block, and elements are copied by assignment
// (nested arrays thus copy their own elements). A failed allocation, or a
// growth whose count would not fit in 32 bits, throws std::bad_alloc and
// leaves the array as it was.

#include "Geometry/base/Arrays.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>

// A range handed to append or to a sort: data and count, nothing owned.
template <class T>
struct BUFFER_VIEW {
    T* data;
    uint32_t count;
};

template <class T>
class GROWABLE_ARRAY {
public:
    T* data = nullptr;
    uint32_t count = 0;
    uint32_t capacity = 0;

    GROWABLE_ARRAY() = default;
    // Allocates max(capacity, count) elements (none for 0) and uses count.
    GROWABLE_ARRAY(uint32_t initialCapacity, uint32_t initialCount);
    GROWABLE_ARRAY(const GROWABLE_ARRAY& other);
    // The block is reallocated to the other's count and its elements copied.
    GROWABLE_ARRAY& operator=(const GROWABLE_ARRAY& other);
    virtual ~GROWABLE_ARRAY() { delete[] data; }

    // Makes the array hold n elements, reallocating to exactly n when the
    // capacity is short. Shrinking only lowers count.
    virtual GROWABLE_ARRAY& setCount(uint32_t n);
    // Replaces the block by one of n elements (0 counts as 8), keeping the
    // elements in use.
    virtual void reallocate(uint32_t n);
    // Appends one element (doubling a full block) and returns it; the caller
    // fills it.
    virtual T* addNew();
    // Appends copies of n elements; items may point into this array.
    virtual GROWABLE_ARRAY& append(const T* items, uint32_t n);

    GROWABLE_ARRAY& append(const GROWABLE_ARRAY& other) { return append(other.data, other.count); }
    GROWABLE_ARRAY& append(const BUFFER_VIEW<T>& view) { return append(view.data, view.count); }
    GROWABLE_ARRAY& append(const ARRAY_VIEW<T>& view)
    {
        return append(view.data, view.count > 0 ? static_cast<uint32_t>(view.count) : 0u);
    }

    // The geometry base's names of the same operations.
    GROWABLE_ARRAY& setSize(uint32_t n) { return setCount(n); }
    void reserve(uint32_t n) { reallocate(n); }
    T* appendNew() { return addNew(); }

protected:
    static void copyElements(T* to, const T* from, uint32_t n);
};

template <class T>
void GROWABLE_ARRAY<T>::copyElements(T* to, const T* from, uint32_t n)
{
    if constexpr (std::is_trivially_copyable_v<T>) {
        if (n)
            std::memmove(static_cast<void*>(to), static_cast<const void*>(from), sizeof(T) * n);
    } else {
        for (uint32_t i = 0; i < n; ++i)
            to[i] = from[i];
    }
}

template <class T>
GROWABLE_ARRAY<T>::GROWABLE_ARRAY(uint32_t initialCapacity, uint32_t initialCount)
{
    const uint32_t n = initialCapacity > initialCount ? initialCapacity : initialCount;
    if (n) {
        data = new T[n];
        capacity = n;
    }
    count = initialCount;
}

template <class T>
GROWABLE_ARRAY<T>::GROWABLE_ARRAY(const GROWABLE_ARRAY& other)
{
    if (!other.count)
        return;
    std::unique_ptr<T[]> block(new T[other.count]);
    copyElements(block.get(), other.data, other.count);
    data = block.release();
    count = capacity = other.count;
}

template <class T>
GROWABLE_ARRAY<T>& GROWABLE_ARRAY<T>::operator=(const GROWABLE_ARRAY& other)
{
    if (&other == this)
        return *this;
    count = 0;
    reallocate(other.count);
    copyElements(data, other.data, other.count);
    count = other.count;
    return *this;
}

template <class T>
GROWABLE_ARRAY<T>& GROWABLE_ARRAY<T>::setCount(uint32_t n)
{
    if (n > capacity)
        reallocate(n);
    count = n;
    return *this;
}

template <class T>
void GROWABLE_ARRAY<T>::reallocate(uint32_t n)
{
    if (n == 0)
        n = 8;
    // Never asked for fewer than count; keep what fits if it is.
    const uint32_t kept = count < n ? count : n;
    std::unique_ptr<T[]> block(new T[n]);
    copyElements(block.get(), data, kept);
    delete[] data;
    data = block.release();
    capacity = n;
    count = kept;
}

template <class T>
T* GROWABLE_ARRAY<T>::addNew()
{
    if (count >= capacity) {
        const uint64_t doubled = 2 * static_cast<uint64_t>(count);
        if (count == UINT32_MAX)
            throw std::bad_alloc();
        reallocate(doubled > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(doubled));
        // Only an inline array reallocated to nothing is still full.
        if (count >= capacity)
            throw std::bad_alloc();
    }
    return data + count++;
}

template <class T>
GROWABLE_ARRAY<T>& GROWABLE_ARRAY<T>::append(const T* items, uint32_t n)
{
    const uint64_t needed = static_cast<uint64_t>(count) + n;
    if (needed > UINT32_MAX)
        throw std::bad_alloc();
    if (capacity < needed) {
        uint64_t grown = capacity;
        if (grown == 0)
            grown = needed;
        while (grown < needed)
            grown *= 2;
        if (grown > UINT32_MAX)
            grown = UINT32_MAX;
        // Elements of this array itself move with the block.
        const std::less<const T*> below;
        const bool own = data && !below(items, data) && below(items, data + capacity);
        const size_t offset = own ? static_cast<size_t>(items - data) : 0;
        reallocate(static_cast<uint32_t>(grown));
        if (own)
            items = data + offset;
    }
    copyElements(data + count, items, n);
    count = static_cast<uint32_t>(needed);
    return *this;
}

// An array whose first N elements live inside the object: no heap block is
// made while at most N elements are in use. Beyond that it grows like a
// growable array (by doubling from N), and reallocate allocates exactly
// what is asked, without the minimum of 8; a reallocation to 0 returns to
// the inline block.
template <class T, uint32_t N>
class INLINE_GROWABLE_ARRAY : public GROWABLE_ARRAY<T> {
    static_assert(N > 0, "an inline array needs room for one element");

public:
    using GROWABLE_ARRAY<T>::data;
    using GROWABLE_ARRAY<T>::count;
    using GROWABLE_ARRAY<T>::capacity;

    INLINE_GROWABLE_ARRAY()
    {
        data = inlineBlock_;
        capacity = N;
    }
    INLINE_GROWABLE_ARRAY(const INLINE_GROWABLE_ARRAY& other) : INLINE_GROWABLE_ARRAY() { assign(other); }
    // Copies the elements; the block is kept when they fit, otherwise
    // reallocated to exactly the other's count.
    INLINE_GROWABLE_ARRAY& operator=(const INLINE_GROWABLE_ARRAY& other)
    {
        assign(other);
        return *this;
    }
    ~INLINE_GROWABLE_ARRAY() override
    {
        if (data == inlineBlock_)
            data = nullptr;
    }

    void reallocate(uint32_t n) override;

    bool isInline() const { return data == inlineBlock_; }

private:
    void assign(const GROWABLE_ARRAY<T>& other);

    T inlineBlock_[N];
};

template <class T, uint32_t N>
void INLINE_GROWABLE_ARRAY<T, N>::reallocate(uint32_t n)
{
    // Nothing asked for: back to the inline block, which grows again.
    if (n == 0) {
        if (data != inlineBlock_)
            delete[] data;
        data = inlineBlock_;
        capacity = N;
        count = 0;
        return;
    }
    const uint32_t kept = count < n ? count : n;
    std::unique_ptr<T[]> block(new T[n]);
    GROWABLE_ARRAY<T>::copyElements(block.get(), data, kept);
    if (data != inlineBlock_)
        delete[] data;
    data = block.release();
    capacity = n;
    count = kept;
}

template <class T, uint32_t N>
void INLINE_GROWABLE_ARRAY<T, N>::assign(const GROWABLE_ARRAY<T>& other)
{
    if (&other == this)
        return;
    if (other.count > capacity) {
        count = 0;
        reallocate(other.count);
    }
    GROWABLE_ARRAY<T>::copyElements(data, other.data, other.count);
    count = other.count;
}

// An array over a block of fixed capacity that its owner provides (often a
// part of a larger block) and keeps: it never grows by itself. setCount and
// append stop at the capacity, and addNew on a full array hands out its last
// element again for the caller to overwrite; with no capacity at all it
// throws std::bad_alloc.
//
// An explicit reallocate moves the elements into a block of the array's
// own, which it then frees; the owner's block is never freed here.
template <class T>
class BOUNDED_ARRAY : public GROWABLE_ARRAY<T> {
public:
    using GROWABLE_ARRAY<T>::data;
    using GROWABLE_ARRAY<T>::count;
    using GROWABLE_ARRAY<T>::capacity;

    BOUNDED_ARRAY() = default;
    BOUNDED_ARRAY(T* block, uint32_t blockCapacity) { setBlock(block, blockCapacity); }
    BOUNDED_ARRAY(const BOUNDED_ARRAY&) = delete;
    BOUNDED_ARRAY& operator=(const BOUNDED_ARRAY&) = delete;
    ~BOUNDED_ARRAY() override
    {
        if (!ownsBlock_)
            data = nullptr;
    }

    // Lays the array, empty, over the owner's block.
    void setBlock(T* block, uint32_t blockCapacity)
    {
        if (ownsBlock_)
            delete[] data;
        ownsBlock_ = false;
        data = block;
        capacity = blockCapacity;
        count = 0;
    }

    GROWABLE_ARRAY<T>& setCount(uint32_t n) override
    {
        count = n < capacity ? n : capacity;
        return *this;
    }
    void reallocate(uint32_t n) override;
    T* addNew() override
    {
        if (capacity == 0)
            throw std::bad_alloc();
        if (count < capacity)
            ++count;
        return data + (count - 1);
    }
    GROWABLE_ARRAY<T>& append(const T* items, uint32_t n) override
    {
        const uint32_t room = capacity - count;
        const uint32_t taken = n < room ? n : room;
        GROWABLE_ARRAY<T>::copyElements(data + count, items, taken);
        count += taken;
        return *this;
    }
    using GROWABLE_ARRAY<T>::append;

private:
    bool ownsBlock_ = false;
};

template <class T>
void BOUNDED_ARRAY<T>::reallocate(uint32_t n)
{
    if (ownsBlock_) {
        GROWABLE_ARRAY<T>::reallocate(n);
        return;
    }
    if (n == 0)
        n = 8;
    const uint32_t kept = count < n ? count : n;
    std::unique_ptr<T[]> block(new T[n]);
    GROWABLE_ARRAY<T>::copyElements(block.get(), data, kept);
    data = block.release();
    capacity = n;
    count = kept;
    ownsBlock_ = true;
}

// Growable arrays of the engine. On this 64-bit build pointers and 32-bit
// indices need instantiations of their own.
typedef GROWABLE_ARRAY<void*> POINTER_BUFFER;
typedef GROWABLE_ARRAY<unsigned> INDEX_BUFFER;
typedef GROWABLE_ARRAY<double> DOUBLE_BUFFER;
typedef GROWABLE_ARRAY<DEVORU> DEVORU_BUFFER;
typedef GROWABLE_ARRAY<DEVORU2> DEVORU2_BUFFER;
typedef GROWABLE_ARRAY<INDEX_TRIPLE> TRIPLE_BUFFER;
typedef GROWABLE_ARRAY<uint8_t> CHAR_BUFFER;
// 32-byte records; here planes.
typedef GROWABLE_ARRAY<PLANE> RECORD32_BUFFER;
// Plane polygons, one point array each, copied element by element.
typedef GROWABLE_ARRAY<DEVORU2_BUFFER> POLYGON2_LIST;

typedef BUFFER_VIEW<DEVORU2> DEVORU2_ARRAY_REF;
typedef ARRAY_VIEW<DEVORU> DEVORU_ARRAY_REF;

// Two 32-bit words, such as a pair of indices.
struct WORD_PAIR {
    uint32_t first, second;
};
typedef GROWABLE_ARRAY<WORD_PAIR> PAIR_BUFFER;
