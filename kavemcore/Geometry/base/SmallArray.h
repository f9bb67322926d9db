#pragma once
// An array that keeps up to N elements inside the object, so that small
// problems need no heap block, and takes a heap block beyond.

#include <stdexcept>

template <class T, int N>
class SMALL_ARRAY {
public:
    T* data;
    int count = 0;

    SMALL_ARRAY() : data(room_) {}
    SMALL_ARRAY(const SMALL_ARRAY&) = delete;
    SMALL_ARRAY& operator=(const SMALL_ARRAY&) = delete;
    virtual ~SMALL_ARRAY() { release(); }

    // Makes room for n elements; nothing happens when n equals count.
    // Contents are not kept and new elements are not initialised. On a
    // failed allocation (std::bad_alloc) the array is left as it was.
    virtual void resize(int n);

private:
    void release()
    {
        if (data != room_)
            delete[] data;
    }

    T room_[N];
};

template <class T, int N>
void SMALL_ARRAY<T, N>::resize(int n)
{
    if (n == count)
        return;
    if (n < 0)
        throw std::length_error("negative array size");
    T* block = n > N ? new T[static_cast<size_t>(n)] : room_;
    release();
    data = block;
    count = n;
}

// Copies the first min(toCount, fromCount) doubles.
void CopyDoubles(double* to, int toCount, const double* from, int fromCount);
