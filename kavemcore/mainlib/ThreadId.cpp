#include "mainlib/ThreadId.h"

#include <atomic>

namespace {

std::atomic<uint32_t> gLastId{0};

}  // namespace

uint32_t CurrentThreadId()
{
    thread_local const uint32_t id = gLastId.fetch_add(1, std::memory_order_relaxed) + 1;
    return id;
}
