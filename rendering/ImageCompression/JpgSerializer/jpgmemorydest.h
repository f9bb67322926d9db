// The compressor's destination: a 4096-byte staging buffer emptied into the
// caller's buffer, or only counted when there is none (the size query); or
// a vector written in place, grown should the file outrun it.
#pragma once

#include "vtjsr/JpegGlue.h"

#include <cstdint>
#include <vector>

namespace rendering {

struct JpgMemoryDest {
    static constexpr int BUFFER_SIZE = 4096;

    jpeg_destination_mgr base{};
    uint8_t staging[BUFFER_SIZE];
    uint8_t* output = nullptr;     // null: count only
    uint64_t outputBufferSize = 0;  // capacity of output
    uint32_t* writtenCount = nullptr;
    std::vector<uint8_t>* vector = nullptr;  // the in-place target, when set
};

// Installs dest on info over (buffer, *size): the capacity is *size on
// entry; *size counts the bytes written. A buffer too small for the file is
// the library's fatal "too small" error, with nothing written beyond it.
void JpgInstallMemoryDest(j_compress_ptr info, JpgMemoryDest* dest, uint8_t* buffer, uint32_t* size);
// Installs dest on info over out, written from its start in place (its size
// on entry is the first capacity, at least 1); *size counts the bytes
// written, and out is cut to them at the end.
void JpgInstallVectorDest(j_compress_ptr info, JpgMemoryDest* dest, std::vector<uint8_t>* out, uint32_t* size);

}  // namespace rendering
