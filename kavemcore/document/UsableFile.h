#pragma once
// Whether a named file can serve as input at all.

#include "KavemApi.h"

// 1 when the file opens, holds at least 4 bytes and does not begin with
// the four letters "free"; else 0 (also for null).
KAVEM_API int IsUsableFile(const char* name);
