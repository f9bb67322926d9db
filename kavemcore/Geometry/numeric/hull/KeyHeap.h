#pragma once
// A binary heap of {key, owner} entries held in one array from place 1 (its
// first entry, place 0, is unused). Users order it and keep their owners
// informed of their places with sift routines of their own; siftUp and
// siftDown below make it a max-heap for owners with an int heapPos field
// (0-based place). Positions given to them are 0-based.

#include <cstdint>
#include <cstddef>

struct KEY_HEAP_ENTRY {
    double key;
    void* owner;
};

class KEY_HEAP {
public:
    uint32_t count = 0;
    uint32_t capacity;
    KEY_HEAP_ENTRY* entries;

    explicit KEY_HEAP(uint32_t heapCapacity)
        : capacity(heapCapacity), entries(new KEY_HEAP_ENTRY[static_cast<size_t>(heapCapacity) + 1]) {}
    KEY_HEAP(const KEY_HEAP&) = delete;
    KEY_HEAP& operator=(const KEY_HEAP&) = delete;
    ~KEY_HEAP() { delete[] entries; }

    // Raises the entry at position k while its parent's key is strictly
    // smaller; nothing happens for k >= count.
    template <class OWNER> void siftUp(uint32_t k);
    // Lowers the entry at position k while a child's key is strictly larger,
    // taking the right child only when the left one's key is strictly
    // smaller.
    template <class OWNER> void siftDown(uint32_t k);

private:
    template <class OWNER> void exchange(uint32_t a, uint32_t b)
    {
        const KEY_HEAP_ENTRY t = entries[a];
        entries[a] = entries[b];
        entries[b] = t;
        static_cast<OWNER*>(entries[a].owner)->heapPos = static_cast<int>(a - 1);
        static_cast<OWNER*>(entries[b].owner)->heapPos = static_cast<int>(b - 1);
    }
};

template <class OWNER>
void KEY_HEAP::siftUp(uint32_t k)
{
    if (k >= count)
        return;
    uint32_t place = k + 1;
    while (place > 1 && entries[place / 2].key < entries[place].key) {
        exchange<OWNER>(place / 2, place);
        place /= 2;
    }
}

template <class OWNER>
void KEY_HEAP::siftDown(uint32_t k)
{
    if (k >= count)
        return;
    uint32_t place = k + 1;
    for (;;) {
        const uint64_t left = 2 * static_cast<uint64_t>(place);
        if (left > count)
            break;
        uint32_t child = static_cast<uint32_t>(left);
        if (child + 1 <= count && entries[child].key < entries[child + 1].key)
            ++child;
        if (!(entries[place].key < entries[child].key))
            break;
        exchange<OWNER>(place, child);
        place = child;
    }
}
