/*
 * Explicitly instantiates the growable array, so its members are compiled here for each listed
 * element type, nested point arrays included.
 */
#include "Geometry/base/GrowableArray.h"

template class GROWABLE_ARRAY<void*>;
template class GROWABLE_ARRAY<unsigned>;
template class GROWABLE_ARRAY<int>;
template class GROWABLE_ARRAY<double>;
template class GROWABLE_ARRAY<DEVORU>;
template class GROWABLE_ARRAY<DEVORU2>;
template class GROWABLE_ARRAY<INDEX_TRIPLE>;
template class GROWABLE_ARRAY<uint8_t>;
template class GROWABLE_ARRAY<PLANE>;
template class GROWABLE_ARRAY<DEVORU2_BUFFER>;
