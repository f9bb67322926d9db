#include "rendering/ImageCompression/JpgSerializer/jpgmemorydest.h"

#include "rendering/ImageCompression/JpgSerializer/jpgcheck.h"

#include <cstring>

#define JPG_UNIT "jpgmemorydest"

namespace rendering {
namespace {

JpgMemoryDest* destOf(j_compress_ptr info)
{
    return reinterpret_cast<JpgMemoryDest*>(info->dest);
}

void initDestination(j_compress_ptr info)
{
    JpgMemoryDest* dest = destOf(info);
    *dest->writtenCount = 0;
    dest->base.next_output_byte = dest->staging;
    dest->base.free_in_buffer = JpgMemoryDest::BUFFER_SIZE;
}

boolean emptyOutputBuffer(j_compress_ptr info)
{
    JpgMemoryDest* dest = destOf(info);
    const uint64_t written = *dest->writtenCount;
    if (dest->output) {
        if (dest->outputBufferSize < written + JpgMemoryDest::BUFFER_SIZE)
            ERREXIT(info, JERR_BUFFER_SIZE);
        std::memcpy(dest->output + written, dest->staging, JpgMemoryDest::BUFFER_SIZE);
    }
    if (written + JpgMemoryDest::BUFFER_SIZE > UINT32_MAX)
        ERREXIT(info, JERR_BUFFER_SIZE);
    *dest->writtenCount += JpgMemoryDest::BUFFER_SIZE;
    dest->base.next_output_byte = dest->staging;
    dest->base.free_in_buffer = JpgMemoryDest::BUFFER_SIZE;
    return TRUE;
}

void termDestination(j_compress_ptr info)
{
    JpgMemoryDest* dest = destOf(info);
    const uint64_t staged = JpgMemoryDest::BUFFER_SIZE - dest->base.free_in_buffer;
    const uint64_t written = *dest->writtenCount;
    if (dest->output) {
        if (!JPG_CHECK(written + staged <= dest->outputBufferSize))
            ERREXIT(info, JERR_BUFFER_SIZE);
        std::memcpy(dest->output + written, dest->staging, staged);
    }
    if (written + staged > UINT32_MAX)
        ERREXIT(info, JERR_BUFFER_SIZE);
    *dest->writtenCount = static_cast<uint32_t>(written + staged);
}

}  // namespace

void JpgInstallMemoryDest(j_compress_ptr info, JpgMemoryDest* dest, uint8_t* buffer, uint32_t* size)
{
    dest->base.init_destination = initDestination;
    dest->base.empty_output_buffer = emptyOutputBuffer;
    dest->base.term_destination = termDestination;
    dest->output = buffer;
    dest->outputBufferSize = buffer ? *size : 0;
    dest->writtenCount = size;
    info->dest = &dest->base;
}

}  // namespace rendering
