#pragma once
// Fixed arrays and views: a data pointer and a count.
//
// A view (ARRAY_VIEW) lies over memory it does not own. A fixed array
// (FIXED_ARRAY) owns its block, which resize replaces as a whole. Element
// access is plain indexing of data; no index is checked. Blocks are
// allocated with new[], so element types with a constructor are constructed
// and destroyed as one counted block.

#include "Geometry/base/List.h"
#include "devoru/Devoru.h"

#include <cstdint>
#include <stdexcept>
#include <utility>

template <class T>
class ARRAY_VIEW {
public:
    T* data = nullptr;
    int count = 0;

    ARRAY_VIEW() = default;
    ARRAY_VIEW(T* block, int n) : data(block), count(n) {}
    ARRAY_VIEW(const ARRAY_VIEW&) = default;
    ARRAY_VIEW& operator=(const ARRAY_VIEW&) = default;
    virtual ~ARRAY_VIEW() = default;

    // A view cannot resize the memory it lies over.
    virtual void resize(int n);
};

template <class T>
void ARRAY_VIEW<T>::resize(int)
{
    throw std::logic_error("resize of an array view");
}

template <class T>
class FIXED_ARRAY : public ARRAY_VIEW<T> {
public:
    using ARRAY_VIEW<T>::data;
    using ARRAY_VIEW<T>::count;

    FIXED_ARRAY() = default;
    // n elements, contents undefined for plain types.
    explicit FIXED_ARRAY(int n) { resize(n); }
    // Takes over a block the caller allocated with new T[n].
    FIXED_ARRAY(T* block, int n) : ARRAY_VIEW<T>(block, n) {}
    FIXED_ARRAY(const FIXED_ARRAY&) = delete;
    FIXED_ARRAY& operator=(const FIXED_ARRAY&) = delete;
    ~FIXED_ARRAY() override { delete[] data; }

    // Replaces the block by one of n fresh elements (none and a null data
    // for n = 0); the old elements are never kept. On failure the array is
    // left as it was.
    void resize(int n) override;
};

// Exchanges the blocks and counts of two owning arrays; the array objects
// stay in place.
template <class T>
void SwapArrays(FIXED_ARRAY<T>& a, FIXED_ARRAY<T>& b)
{
    std::swap(a.data, b.data);
    std::swap(a.count, b.count);
}

template <class T>
void FIXED_ARRAY<T>::resize(int n)
{
    if (n < 0)
        throw std::length_error("negative array size");
    T* block = n > 0 ? new T[static_cast<size_t>(n)] : nullptr;
    delete[] data;
    data = block;
    count = n;
}

// A (pointer-sized key, value) pair, sorted by key as an unsigned number.
// The key usually holds an address.
struct KEY_PAIR {
    uintptr_t key;
    int value;
};

// A sub-range of an array of pairs.
struct ARRAY_CURSOR {
    KEY_PAIR* element;
    int count;
};

// Sorts n pairs by key, ascending, by straight insertion (equal keys keep
// their order); returns a cursor over them.
ARRAY_CURSOR SortPairs(KEY_PAIR* pairs, int n);

struct INDEX_TRIPLE {
    int index[3];
};

// Plane points; can be assigned from a view (the elements are copied).
class DEVORU2_ARRAY : public FIXED_ARRAY<DEVORU2> {
public:
    using FIXED_ARRAY<DEVORU2>::FIXED_ARRAY;
    DEVORU2_ARRAY& operator=(const ARRAY_VIEW<DEVORU2>& view);
    DEVORU2_ARRAY& operator=(const DEVORU2_ARRAY& other)
    {
        return *this = static_cast<const ARRAY_VIEW<DEVORU2>&>(other);
    }
};

typedef FIXED_ARRAY<DEVORU> DEVORU_ARRAY;
typedef FIXED_ARRAY<int> INT_ARRAY;
typedef FIXED_ARRAY<int> INDEX_ARRAY;
typedef FIXED_ARRAY<KEY_PAIR> PAIR_ARRAY;
typedef FIXED_ARRAY<PLANE> PLANE_ARRAY;
typedef FIXED_ARRAY<INDEX_TRIPLE> TRIPLE_ARRAY;
typedef FIXED_ARRAY<double> DOUBLE_ARRAY;
typedef FIXED_ARRAY<uint8_t> BYTE_ARRAY;
// Empty lists in one counted block; resizing deletes the lists' items.
typedef FIXED_ARRAY<LIST> LIST_ARRAY;

typedef ARRAY_VIEW<unsigned> UINT_ARRAY_REF;
typedef ARRAY_VIEW<uint8_t> BYTE_ARRAY_REF;
typedef ARRAY_VIEW<double> DOUBLE_ARRAY_REF;
