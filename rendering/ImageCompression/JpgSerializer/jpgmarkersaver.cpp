/*
 * Handles APP1 markers in place: the saver notes where the data lies, without copying it, and
 * moves the source past the marker.
 */
#include "rendering/ImageCompression/JpgSerializer/jpgmarkersaver.h"

namespace rendering {
namespace {

boolean saveApp1(j_decompress_ptr info)
{
    jpeg_source_mgr* src = info->src;
    if (src->bytes_in_buffer < 2)
        ERREXIT(info, JERR_INPUT_EOF);
    // Big-endian, and it counts its own two bytes: 0x00 0x10 gives 16, so 14 bytes of data.
    const uint32_t length = uint32_t(src->next_input_byte[0]) << 8 | src->next_input_byte[1];
    if (length < 2 || length > src->bytes_in_buffer)
        ERREXIT(info, JERR_BAD_LENGTH);
    auto* marker = static_cast<JpgMarker*>(info->client_data);
    marker->data = src->next_input_byte + 2;
    marker->length = length - 2;
    src->next_input_byte += length;
    src->bytes_in_buffer -= length;
    return TRUE;
}

}  // namespace

void JpgArmMarkerSaver(j_decompress_ptr info, JpgMarker* marker)
{
    info->client_data = marker;
    jpeg_set_marker_processor(info, JPEG_APP0 + 1, saveApp1);
}

}  // namespace rendering
