#pragma once
// The engine's sort of fixed-size records: a quicksort around the middle
// record with an explicit stack of pending ranges, ranges of at most
// smallRange records finished by straight insertion.
//
// before(a, b) is true when record a must come strictly before record b
// (for example a.key < b.key). Insertion moves a record left only past
// records it must come before, so runs of small ranges keep equal records
// in their order; the quicksort steps do not. Unordered keys (NaN) make
// the order unspecified but the sort still ends.

#include <utility>

template <class T, class Before>
void InsertionSortRecords(T* records, int n, Before before)
{
    for (int i = 1; i < n; ++i) {
        if (!before(records[i], records[i - 1]))
            continue;
        T moving = records[i];
        int j = i;
        for (; j > 0 && before(moving, records[j - 1]); --j)
            records[j] = records[j - 1];
        records[j] = moving;
    }
}

template <class T, class Before>
void SortRecords(T* records, int n, Before before, int smallRange = 24)
{
    if (n < 2)
        return;
    struct Range {
        int first, last;
    };
    // Only the larger side is pushed, so the stack never holds more than
    // log2(n) < 32 ranges.
    Range stack[64];
    int depth = 0;
    int first = 0, last = n - 1;
    for (;;) {
        while (last - first + 1 > smallRange) {
            std::swap(records[first], records[first + (last - first + 1) / 2]);
            const T& pivot = records[first];
            int i = first + 1, j = last;
            for (;;) {
                while (i <= last && !before(pivot, records[i]))
                    ++i;
                while (j > first && !before(records[j], pivot))
                    --j;
                if (i >= j)
                    break;
                std::swap(records[i], records[j]);
            }
            std::swap(records[first], records[j]);
            // [first, j-1] and [i, last] are left; records between them
            // equal the pivot.
            Range low{first, j - 1}, high{i, last};
            if (low.last - low.first > high.last - high.first)
                std::swap(low, high);
            if (high.last - high.first >= 1 && depth < 64)
                stack[depth++] = high;
            first = low.first;
            last = low.last;
        }
        if (last > first)
            InsertionSortRecords(records + first, last - first + 1, before);
        if (depth == 0)
            return;
        --depth;
        first = stack[depth].first;
        last = stack[depth].last;
    }
}
