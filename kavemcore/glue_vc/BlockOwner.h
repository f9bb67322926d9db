#pragma once
// The owner of one heap block inside a record whose layout is read by
// offset: a single raw pointer (standard layout, pointer-sized), move-only,
// freed by delete, delete[] or free as its release says.

#include <cstddef>
#include <cstdlib>
#include <type_traits>

enum class BlockRelease {
    Delete,
    DeleteArray,
    Free
};

template <class T, BlockRelease R = BlockRelease::Delete>
class BlockOwner {
public:
    BlockOwner() = default;
    BlockOwner(std::nullptr_t) {}
    explicit BlockOwner(T* p) : p_(p) {}
    BlockOwner(const BlockOwner&) = delete;
    BlockOwner& operator=(const BlockOwner&) = delete;
    BlockOwner(BlockOwner&& other) noexcept : p_(other.release()) {}
    BlockOwner& operator=(BlockOwner&& other) noexcept
    {
        reset(other.release());
        return *this;
    }
    ~BlockOwner() { reset(); }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    T& operator[](std::size_t i) const { return p_[i]; }
    explicit operator bool() const { return p_ != nullptr; }

    // The block handed over; none is held after.
    T* release()
    {
        T* p = p_;
        p_ = nullptr;
        return p;
    }
    // Frees the held block, then holds p.
    void reset(T* p = nullptr)
    {
        T* old = p_;
        p_ = p;
        if constexpr (R == BlockRelease::Delete)
            delete old;
        else if constexpr (R == BlockRelease::DeleteArray)
            delete[] old;
        else
            std::free(old);
    }

private:
    T* p_ = nullptr;
};

template <class T, BlockRelease R>
bool operator==(const BlockOwner<T, R>& a, std::nullptr_t)
{
    return !a;
}
template <class T, BlockRelease R>
bool operator!=(const BlockOwner<T, R>& a, std::nullptr_t)
{
    return static_cast<bool>(a);
}

// A block of n values of T, owned by new[]/delete[].
template <class T>
using ArrayOwner = BlockOwner<T, BlockRelease::DeleteArray>;

static_assert(sizeof(BlockOwner<int>) == sizeof(void*) && std::is_standard_layout_v<BlockOwner<int>>);
