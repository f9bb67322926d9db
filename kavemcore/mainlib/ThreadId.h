#pragma once
// Numbers for threads: each thread gets a number on its first call, 1 for
// the first; numbers are never reused and 0 is no thread.

#include "KavemApi.h"

#include <cstdint>

KAVEM_API uint32_t CurrentThreadId();
