#include "Device/TaskRecords.h"

#include <cstdlib>

void ResetFlipSections(FLIP_SECTIONS* sections)
{
    *sections = FLIP_SECTIONS{};
}

void FreeTripleArray(TRIPLE_ARRAY* arrays)
{
    std::free(arrays->first);
    std::free(arrays->second);
    std::free(arrays->third);
    *arrays = TRIPLE_ARRAY{};
}
