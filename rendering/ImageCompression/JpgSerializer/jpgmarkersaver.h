// The decompressor's APP1 marker saver: remembers where the last APP1
// marker's data lies in the caller's JPEG bytes.
#pragma once

#include "vtjsr/JpegGlue.h"

#include <cstdint>

namespace rendering {

struct JpgMarker {
    const uint8_t* data = nullptr;  // inside the caller's JPEG bytes
    uint32_t length = 0;            // without the two length bytes
};

// Makes info save its APP1 markers into *marker (a later one overwrites an
// earlier one). A marker whose length bytes are missing, whose length is
// below 2 or reaches beyond the input is a fatal error: the file is refused.
void JpgArmMarkerSaver(j_decompress_ptr info, JpgMarker* marker);

}  // namespace rendering
