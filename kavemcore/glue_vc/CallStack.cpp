#include "glue_vc/CallStack.h"

#include <link.h>
#include <mutex>
#include <pthread.h>

uintptr_t CallStackBuffer[CALL_STACK_CAPACITY];
int CallStackCount;

namespace {

// Read from signal handlers: plain words, written once before use.
uintptr_t gCodeLow;
uintptr_t gCodeHigh;
std::once_flag gCodeOnce;

// Initial-exec: a signal handler must not be the first to touch them.
thread_local uintptr_t tStackLow __attribute__((tls_model("initial-exec")));
thread_local uintptr_t tStackHigh __attribute__((tls_model("initial-exec")));

struct CodeSearch {
    uintptr_t address;
    uintptr_t low;
    uintptr_t high;
};

int FindCode(dl_phdr_info* info, size_t, void* data)
{
    auto* search = static_cast<CodeSearch*>(data);
    uintptr_t low = UINTPTR_MAX;
    uintptr_t high = 0;
    bool holds = false;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X)) {
            continue;
        }
        const uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        const uintptr_t end = start + segment.p_memsz;
        low = start < low ? start : low;
        high = end > high ? end : high;
        holds = holds || (search->address >= start && search->address < end);
    }
    if (!holds) {
        return 0;
    }
    search->low = low;
    search->high = high;
    return 1;
}

int Walk(const void* frame, uintptr_t* entries, int count)
{
    int n = 0;
    const uintptr_t low = tStackLow;
    const uintptr_t high = tStackHigh;
    uintptr_t f = reinterpret_cast<uintptr_t>(frame);
    while (n < count && low != 0) {
        if (f < low || f > high - 2 * sizeof(uintptr_t) || f % sizeof(uintptr_t) != 0) {
            break;
        }
        const uintptr_t* words = reinterpret_cast<const uintptr_t*>(f);
        const uintptr_t returnAddress = words[1];
        if (returnAddress < gCodeLow || returnAddress >= gCodeHigh) {
            break;
        }
        entries[n++] = returnAddress;
        const uintptr_t next = words[0];
        if (next <= f) {
            break;
        }
        f = next;
    }
    return n;
}

}  // namespace

void PrepareCallStackCapture()
{
    std::call_once(gCodeOnce, [] {
        CodeSearch search{reinterpret_cast<uintptr_t>(&PrepareCallStackCapture), 0, 0};
        if (dl_iterate_phdr(FindCode, &search)) {
            gCodeLow = search.low;
            gCodeHigh = search.high;
        }
    });
    if (tStackLow != 0) {
        return;
    }
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) {
        return;
    }
    void* base = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attributes, &base, &size) == 0 && base) {
        tStackHigh = reinterpret_cast<uintptr_t>(base) + size;
        tStackLow = reinterpret_cast<uintptr_t>(base);
    }
    pthread_attr_destroy(&attributes);
}

int CaptureCallStack(const void* frame, uintptr_t firstValue)
{
    int n = 0;
    if (firstValue != 0) {
        CallStackBuffer[n++] = firstValue;
    }
    n += Walk(frame, CallStackBuffer + n, CALL_STACK_CAPACITY - n);
    CallStackCount = n;
    return n;
}

int CaptureCallStack(const void* frame, uintptr_t* entries, int count)
{
    return entries && count > 0 ? Walk(frame, entries, count) : 0;
}
