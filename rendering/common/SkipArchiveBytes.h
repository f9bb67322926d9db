// Passing over bytes of a file the plug-in's records are read from.
#pragma once

#include <cstdint>

class CFile;

namespace rendering {

// Reads count bytes in chunks of at most 1024 into a scratch buffer and
// drops them. 0 for a negative count, 1 for 0; otherwise 1 exactly when
// every byte was there (a short read ends it).
int SkipArchiveBytes(int64_t count, CFile& file);

}  // namespace rendering
