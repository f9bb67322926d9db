#include "pixbridge/primitives/Primitives.h"

#include <climits>
#include <cstdlib>

namespace {

template <class T>
T* allocate(int width, int height, int channels, int* step)
{
    if (!step)
        return nullptr;
    *step = 0;
    if (width <= 0 || height <= 0)
        return nullptr;
    const int64_t row = (int64_t(width) * channels * int64_t(sizeof(T)) + 31) / 32 * 32;
    if (row > INT_MAX || row * height > INT_MAX)
        return nullptr;
    auto* pixels = static_cast<T*>(std::aligned_alloc(32, size_t(row * height)));
    if (pixels)
        *step = int(row);
    return pixels;
}

}  // namespace

extern "C" {

Ipp8u* ippiMalloc_8u_C1(int width, int height, int* step) { return allocate<Ipp8u>(width, height, 1, step); }
Ipp8u* ippiMalloc_8u_C3(int width, int height, int* step) { return allocate<Ipp8u>(width, height, 3, step); }
Ipp16s* ippiMalloc_16s_C1(int width, int height, int* step) { return allocate<Ipp16s>(width, height, 1, step); }
Ipp16u* ippiMalloc_16u_C1(int width, int height, int* step) { return allocate<Ipp16u>(width, height, 1, step); }
Ipp32s* ippiMalloc_32s_C1(int width, int height, int* step) { return allocate<Ipp32s>(width, height, 1, step); }
Ipp32f* ippiMalloc_32f_C1(int width, int height, int* step) { return allocate<Ipp32f>(width, height, 1, step); }
Ipp32f* ippiMalloc_32f_C3(int width, int height, int* step) { return allocate<Ipp32f>(width, height, 3, step); }
void ippiFree(void* pixels) { std::free(pixels); }
}
