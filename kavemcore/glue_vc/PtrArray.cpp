#include "glue_vc/PtrArray.h"

#include "glue_vc/Text.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

PtrArray::PtrArray() : growthFactor_(2.0), growthStep_(1), slots_(nullptr), count_(0), capacity_(0) {}

PtrArray::PtrArray(int capacity, double growthFactor, int growthStep)
    : growthFactor_(growthFactor), growthStep_(growthStep), slots_(nullptr), count_(0), capacity_(0)
{
    if (capacity > 0) {
        slots_ = new void*[capacity];
        capacity_ = capacity;
    }
}

PtrArray::~PtrArray()
{
    delete[] slots_;
}

// New capacity: capacity x factor + step rounded to the nearest integer,
// at least one more than now.
void PtrArray::grow()
{
    double x = std::floor(capacity_ * growthFactor_ + growthStep_ + 0.5);
    int capacity = capacity_ + 1;
    if (x > static_cast<double>(INT_MAX)) {
        capacity = INT_MAX;
    } else if (x > capacity) {
        capacity = static_cast<int>(x);
    }
    void** slots = new void*[capacity];
    if (count_) {
        std::memcpy(slots, slots_, sizeof(void*) * static_cast<std::size_t>(count_));
    }
    delete[] slots_;
    slots_ = slots;
    capacity_ = capacity;
}

int PtrArray::add(void* p)
{
    if (count_ == capacity_) {
        grow();
    }
    slots_[count_++] = p;
    return count_;
}

void PtrArray::removeLast()
{
    if (count_ > 0) {
        --count_;
    }
}

int PtrArray::getCount() const
{
    return count_;
}

void* PtrArray::get(int i) const
{
    return i >= 0 && i < count_ ? slots_[i] : nullptr;
}

intptr_t PtrArray::at(int i) const
{
    return reinterpret_cast<intptr_t>(get(i));
}

void* PtrArray::set(void* p, int i)
{
    if (i < 0 || i >= count_) {
        return p;
    }
    void* old = slots_[i];
    slots_[i] = p;
    return old;
}

int PtrArray::insert(void* p, int i)
{
    int oldCount = count_;
    add(nullptr);
    if (i < 0) {
        i = 0;
    } else if (i > oldCount) {
        i = oldCount;
    }
    std::memmove(slots_ + i + 1, slots_ + i, sizeof(void*) * static_cast<std::size_t>(oldCount - i));
    slots_[i] = p;
    return i;
}

void* PtrArray::removeAt(int i)
{
    if (i < 0 || i >= count_) {
        return nullptr;
    }
    void* p = slots_[i];
    std::memmove(slots_ + i, slots_ + i + 1, sizeof(void*) * static_cast<std::size_t>(count_ - i - 1));
    --count_;
    return p;
}

void PtrArray::moveToFront(int i)
{
    if (i <= 0 || i >= count_) {
        return;
    }
    void* p = slots_[i];
    std::memmove(slots_ + 1, slots_, sizeof(void*) * static_cast<std::size_t>(i));
    slots_[0] = p;
}

void PtrArray::clear()
{
    delete[] slots_;
    slots_ = nullptr;
    count_ = 0;
    capacity_ = 0;
}

void PtrArray::sort(Comparison comparison)
{
    if (count_ > 1) {
        std::qsort(slots_, static_cast<std::size_t>(count_), sizeof(void*), comparison);
    }
}

StringArray::StringArray() : PtrArray(0, 2.0, 0) {}

StringArray::~StringArray()
{
    for (int i = 0, n = PtrArray::getCount(); i < n; ++i) {
        delete[] static_cast<char*>(get(i));
    }
}

int StringArray::addCopy(const char* text)
{
    return add(StrDup(text));
}

void StringArray::removeLastString()
{
    int n = PtrArray::getCount();
    if (n > 0) {
        delete[] static_cast<char*>(get(n - 1));
        PtrArray::removeLast();
    }
}

const char* StringArray::getString(int i) const
{
    return static_cast<const char*>(get(i));
}

int FindStringIndex(int* index, const char* const* list, const char* text)
{
    for (*index = 0; list[*index]; ++*index) {
        if (StrCompareNoCase(list[*index], text) == 0) {
            return 1;
        }
    }
    return 0;
}
