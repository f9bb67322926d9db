#pragma once
// Counts every allocation of the program through the global operator new.
// Include it in one source of a benchmark program only: it replaces the
// global allocation functions.

#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long> benchAllocations{0};

// The replacement pair below is matched; GCC cannot see that through the
// inlined malloc.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    benchAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
