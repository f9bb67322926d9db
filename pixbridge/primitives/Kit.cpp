#include "pixbridge/primitives/Kernel.h"

#include <atomic>
#include <cstdlib>
#include <thread>
#ifdef _OPENMP
#include <omp.h>
#endif

namespace {

std::atomic<int> threads{0};

template <class T>
T* allocateSignal(int len)
{
    if (len <= 0 || int64_t(len) * int64_t(sizeof(T)) > INT32_MAX)
        return nullptr;
    const size_t bytes = (size_t(len) * sizeof(T) + 31) / 32 * 32;
    return static_cast<T*>(std::aligned_alloc(32, bytes));
}

template <class T>
IppStatus setSignal(T val, T* dst, int len)
{
    if (!dst)
        return ippStsNullPtrErr;
    if (len <= 0)
        return ippStsSizeErr;
    std::fill(dst, dst + len, val);
    return ippStsNoErr;
}

}  // namespace

namespace pixbridge {

int threadCount()
{
    const int n = threads.load(std::memory_order_relaxed);
    if (n > 0)
        return n;
#ifdef _OPENMP
    return omp_get_num_procs();
#else
    return int(std::max(1u, std::thread::hardware_concurrency()));
#endif
}

int threadIndex()
{
#ifdef _OPENMP
    return omp_get_thread_num();
#else
    return 0;
#endif
}

}  // namespace pixbridge

extern "C" {

IppStatus ippStaticInit(void) { return ippStsNoErr; }

IppStatus ippSetNumThreads(int numThreads)
{
    if (numThreads < 1)
        return ippStsSizeErr;
    threads.store(numThreads, std::memory_order_relaxed);
    return ippStsNoErr;
}

void ippFree(void* ptr) { std::free(ptr); }

Ipp8u* ippsMalloc_8u(int len) { return allocateSignal<Ipp8u>(len); }
Ipp16s* ippsMalloc_16s(int len) { return allocateSignal<Ipp16s>(len); }
Ipp32f* ippsMalloc_32f(int len) { return allocateSignal<Ipp32f>(len); }
void ippsFree(void* ptr) { std::free(ptr); }

IppStatus ippsSet_8u(Ipp8u val, Ipp8u* pDst, int len) { return setSignal(val, pDst, len); }
IppStatus ippsSet_16s(Ipp16s val, Ipp16s* pDst, int len) { return setSignal(val, pDst, len); }
}
