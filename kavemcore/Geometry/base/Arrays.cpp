/*
 * Sorts key pairs in place, copies point views into owning arrays and instantiates the array
 * templates for the element types listed at the end.
 */
#include "Geometry/base/Arrays.h"

#include <algorithm>

ARRAY_CURSOR SortPairs(KEY_PAIR* pairs, int n)
{
    for (int i = 1; i < n; ++i) {
        const KEY_PAIR moving = pairs[i];
        int j = i;
        // The strict comparison stops at an equal key, which keeps ties in order; keys 2, 2, 1
        // become 1, 2, 2 with the 2s unexchanged.
        for (; j > 0 && pairs[j - 1].key > moving.key; --j)
            pairs[j] = pairs[j - 1];
        pairs[j] = moving;
    }
    return ARRAY_CURSOR{pairs, n};
}

DEVORU2_ARRAY& DEVORU2_ARRAY::operator=(const ARRAY_VIEW<DEVORU2>& view)
{
    // The copy is made before the old block goes, so a view into this
    // array's own block is read intact.
    const int n = view.count;
    if (n < 0)
        throw std::length_error("negative array size");
    // A count of 0 leaves data null.
    DEVORU2* block = n > 0 ? new DEVORU2[static_cast<size_t>(n)] : nullptr;
    std::copy(view.data, view.data + n, block);
    delete[] data;
    data = block;
    count = n;
    return *this;
}

template class FIXED_ARRAY<DEVORU>;
template class FIXED_ARRAY<DEVORU2>;
template class FIXED_ARRAY<int>;
template class FIXED_ARRAY<KEY_PAIR>;
template class FIXED_ARRAY<PLANE>;
template class FIXED_ARRAY<INDEX_TRIPLE>;
template class FIXED_ARRAY<double>;
template class FIXED_ARRAY<uint8_t>;
template class ARRAY_VIEW<unsigned>;
