/*
 * Gives the JPEG library a place to put its output, through three callbacks for start, full buffer
 * and end. One set gathers bytes in the staging block and copies them to the caller's buffer, or
 * just counts them; the other lets the library write straight into a vector that doubles when
 * full. Both find their state through info->dest and report the total through writtenCount.
 */
#include "rendering/ImageCompression/JpgSerializer/jpgmemorydest.h"

#include "rendering/ImageCompression/JpgSerializer/jpgcheck.h"

#include <cstring>

#define JPG_UNIT "jpgmemorydest"

namespace rendering {
namespace {

JpgMemoryDest* destOf(j_compress_ptr info)
{
    // Works because base is the first member, so both share one address.
    return reinterpret_cast<JpgMemoryDest*>(info->dest);
}

void initDestination(j_compress_ptr info)
{
    JpgMemoryDest* dest = destOf(info);
    *dest->writtenCount = 0;
    dest->base.next_output_byte = dest->staging;
    dest->base.free_in_buffer = JpgMemoryDest::BUFFER_SIZE;
}

// Runs when the staging block is full, so it takes all 4096 bytes whatever free_in_buffer says.
boolean emptyOutputBuffer(j_compress_ptr info)
{
    JpgMemoryDest* dest = destOf(info);
    const uint64_t written = *dest->writtenCount;
    if (dest->output) {
        // Tested before the copy. With a capacity of 10000, two blocks reach 8192 and a third
        // would need 12288, which is fatal.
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
    // The part of the last block in use: 3288 bytes free means 808 staged.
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

void initVector(j_compress_ptr info)
{
    JpgMemoryDest* dest = destOf(info);
    *dest->writtenCount = 0;
    dest->base.next_output_byte = dest->vector->data();
    dest->base.free_in_buffer = dest->vector->size();
}

// The whole vector is full: twice the room, writing on after it.
boolean growVector(j_compress_ptr info)
{
    JpgMemoryDest* dest = destOf(info);
    const size_t used = dest->vector->size();
    // Refused before doubling, so the size stays within the 32-bit count.
    if (used > UINT32_MAX / 2)
        ERREXIT(info, JERR_BUFFER_SIZE);
    dest->vector->resize(2 * used);
    // The resize may move the storage, so the pointer is taken afresh: 1000 full bytes become
    // 2000, and writing goes on at offset 1000.
    dest->base.next_output_byte = dest->vector->data() + used;
    dest->base.free_in_buffer = used;
    return TRUE;
}

void termVector(j_compress_ptr info)
{
    JpgMemoryDest* dest = destOf(info);
    const size_t written = dest->vector->size() - dest->base.free_in_buffer;
    if (written > UINT32_MAX)
        ERREXIT(info, JERR_BUFFER_SIZE);
    dest->vector->resize(written);
    *dest->writtenCount = static_cast<uint32_t>(written);
}

}  // namespace

void JpgInstallVectorDest(j_compress_ptr info, JpgMemoryDest* dest, std::vector<uint8_t>* out, uint32_t* size)
{
    // Doubling an empty vector would give no room, so it starts with one byte.
    if (out->empty())
        out->resize(1);
    dest->base.init_destination = initVector;
    dest->base.empty_output_buffer = growVector;
    dest->base.term_destination = termVector;
    dest->output = nullptr;
    dest->outputBufferSize = 0;
    dest->writtenCount = size;
    dest->vector = out;
    info->dest = &dest->base;
}

void JpgInstallMemoryDest(j_compress_ptr info, JpgMemoryDest* dest, uint8_t* buffer, uint32_t* size)
{
    dest->base.init_destination = initDestination;
    dest->base.empty_output_buffer = emptyOutputBuffer;
    dest->base.term_destination = termDestination;
    dest->output = buffer;
    // The capacity must be read here, as initDestination later sets the same *size to 0.
    dest->outputBufferSize = buffer ? *size : 0;
    dest->writtenCount = size;
    dest->vector = nullptr;
    info->dest = &dest->base;
}

}  // namespace rendering

// A unity batch goes on with the next source, which names its own unit.
#undef JPG_UNIT
