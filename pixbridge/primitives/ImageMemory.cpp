#include "pixbridge/primitives/Primitives.h"

#include <climits>
#include <cstdlib>

namespace {

Ipp8u* allocate(int width, int height, int channels, int* step)
{
    if (!step)
        return nullptr;
    *step = 0;
    if (width <= 0 || height <= 0)
        return nullptr;
    const int64_t row = (int64_t(width) * channels + 31) / 32 * 32;
    if (row > INT_MAX || row * height > INT_MAX)
        return nullptr;
    auto* pixels = static_cast<Ipp8u*>(std::aligned_alloc(32, size_t(row * height)));
    if (pixels)
        *step = int(row);
    return pixels;
}

}  // namespace

extern "C" {

Ipp8u* ippiMalloc_8u_C1(int width, int height, int* step) { return allocate(width, height, 1, step); }
Ipp8u* ippiMalloc_8u_C3(int width, int height, int* step) { return allocate(width, height, 3, step); }
void ippiFree(void* pixels) { std::free(pixels); }
}
