#include "mainlib/ImageMemory.h"

#include <atomic>

namespace {

std::atomic<int64_t> gImageMemory{0};

}  // namespace

void AddImageMemory(int64_t bytes)
{
    gImageMemory.fetch_add(bytes);
}

void SubtractImageMemory(int64_t bytes)
{
    gImageMemory.fetch_sub(bytes);
}

int64_t GetImageMemory()
{
    return gImageMemory.load();
}
