/*
 * Feeds libjpeg from one caller-owned buffer by filling in the callbacks of a source manager. The
 * bytes are not copied, so the buffer must outlive the reading.
 */
#include "JpegGlue.h"

#include <string.h>

static void SourceNothing(j_decompress_ptr info)
{
    (void)info;
}

/* The whole file was handed over at once: more input means it was cut. */
static boolean SourceFill(j_decompress_ptr info)
{
    ERREXIT(info, JERR_INPUT_EOF);
    return FALSE;
}

static void SourceSkip(j_decompress_ptr info, long count)
{
    struct jpeg_source_mgr* src = info->src;
    if (count <= 0)
        return;
    /* With 10 bytes left, skipping 10 is fine and leaves 0; skipping 11 is an error. */
    if ((unsigned long)count > src->bytes_in_buffer)
        ERREXIT(info, JERR_INPUT_EOF);
    src->next_input_byte += count;
    src->bytes_in_buffer -= (size_t)count;
}

void VtjMemorySource(j_decompress_ptr info, const unsigned char* data, size_t length)
{
    struct jpeg_source_mgr* src;
    /* The permanent pool keeps the manager until the info is destroyed; a second call on the same
       info reuses it. */
    if (!info->src)
        info->src = (struct jpeg_source_mgr*)(*info->mem->alloc_small)((j_common_ptr)info, JPOOL_PERMANENT,
                                                                      sizeof(struct jpeg_source_mgr));
    src = info->src;
    src->init_source = SourceNothing;
    src->fill_input_buffer = SourceFill;
    src->skip_input_data = SourceSkip;
    src->resync_to_restart = jpeg_resync_to_restart;
    src->term_source = SourceNothing;
    src->next_input_byte = data;
    src->bytes_in_buffer = length;
}
