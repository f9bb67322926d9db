#pragma once
// Growable arrays of untyped pointers. PtrArray never owns what it points
// to; StringArray owns heap texts.

#include "KavemApi.h"

#include <cstdint>

class KAVEM_API PtrArray {
public:
    // Receives pointers to two slots, as qsort does.
    typedef int (*Comparison)(const void* slotA, const void* slotB);

    // No slots; grows by factor 2.0 plus 1.
    PtrArray();
    // A negative capacity is taken as 0.
    PtrArray(int capacity, double growthFactor, int growthStep);
    PtrArray(const PtrArray&) = delete;
    PtrArray& operator=(const PtrArray&) = delete;
    // Frees the slots only, never the elements.
    virtual ~PtrArray();

    // Appends p (growing first when full); returns the new count.
    virtual int add(void* p);
    // Drops the last element (not returned); nothing on an empty array.
    virtual void removeLast();
    virtual int getCount() const;

    // Element i; null outside 0..count-1.
    void* get(int i) const;
    // Element i read as an integer; 0 outside the range.
    intptr_t at(int i) const;
    // Stores p at i and returns the previous element; outside the range
    // nothing changes and p is returned.
    void* set(void* p, int i);
    // Inserts p at i clamped to 0..count (through add, so growth applies);
    // returns the index used.
    int insert(void* p, int i);
    // Removes element i and returns it; null outside the range.
    void* removeAt(int i);
    // For 0 < i < count, moves element i to the front.
    void moveToFront(int i);
    // Frees the slots; count and capacity become 0.
    void clear();
    void sort(Comparison comparison);

    int getCapacity() const { return capacity_; }

private:
    void grow();

    double growthFactor_;
    int growthStep_;
    void** slots_;
    int count_;
    int capacity_;
};

// A PtrArray of heap texts that it owns. Texts taken out through set or
// removeAt belong to the caller.
class KAVEM_API StringArray : public PtrArray {
public:
    StringArray();
    // Deletes every text, then the slots.
    ~StringArray() override;

    // Appends a heap copy of text (null for null); returns the new count.
    int addCopy(const char* text);
    // Deletes the last text and drops it; nothing when empty.
    void removeLastString();
    // Element i as a text; null outside the range.
    const char* getString(int i) const;
};

// Walks the null-terminated list, writing each position into *index:
// 1 at the first entry equal to text ignoring case, 0 at the end (with
// *index the number of entries).
KAVEM_API int FindStringIndex(int* index, const char* const* list, const char* text);
