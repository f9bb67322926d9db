/*
 * Moves a file forward by reading, 2500 bytes as 1024, 1024 and 452, so a file that ends early
 * shows up as a short read.
 */
#include "rendering/common/SkipArchiveBytes.h"

#include "viewer/gem/MemFile.h"

#include <algorithm>

namespace rendering {

int SkipArchiveBytes(int64_t count, CFile& file)
{
    if (count < 0)
        return 0;
    char scratch[1024];
    while (count > 0) {
        const int64_t chunk = std::min<int64_t>(count, sizeof scratch);
        if (file.Read(scratch, chunk) != chunk)
            return 0;
        count -= chunk;
    }
    return 1;
}

}  // namespace rendering
