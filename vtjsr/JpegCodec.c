/*
 * Turns rows of pixels into a JPEG in memory and back, carrying the caller's byte block split over
 * tagged markers. Each public call checks its arguments, allocates a zeroed state and hands it to
 * a static helper that sets the jump point and drives libjpeg; a fatal library error jumps back
 * there and becomes 0. The public call then destroys the libjpeg object and frees the state on
 * either outcome. Reading a header and decoding share one routine that attaches the source, picks
 * the output colours and collects the markers.
 */
#include "JpegCodec.h"
#include "JpegGlue.h"

#include <stdlib.h>
#include <string.h>

#define EXTRA_MARKER (JPEG_APP0 + 11)
/* A marker's 16-bit length field counts its own 2 bytes, so 65535 - 2 = 65533 bytes are left for
   data. */
#define MARKER_PAYLOAD 65533u

/* Other programs may write APP11 markers too; this prefix tells ours apart when reading. */
static const char kSignature[] = "VTJSR-XD"; /* with its terminator: 9 bytes */
#define SIGNATURE_LENGTH 9u

/* ---- Encoding ------------------------------------------------------------ */

typedef struct {
    JpegErrorTrap trap;
    struct jpeg_compress_struct info;
    unsigned char* buffer;
    unsigned long size;
} EncodeState;

static int EncodeInto(EncodeState* s, const unsigned char* const* rows, int width, int height, int components,
                      int quality, const unsigned char* extra, size_t extraLength)
{
    size_t done;
    int i;
    InstallJpegTrap((j_common_ptr)&s->info, &s->trap);
    /* A library error resumes here with a nonzero value. What needs cleanup hangs on s, since
       locals changed after setjmp are not reliable then. */
    if (setjmp(s->trap.jump))
        return 0;
    jpeg_create_compress(&s->info);
    jpeg_mem_dest(&s->info, &s->buffer, &s->size);
    s->info.image_width = (JDIMENSION)width;
    s->info.image_height = (JDIMENSION)height;
    s->info.input_components = components;
    s->info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    /* The defaults depend on in_color_space and reset the quality, so the order of these calls
       matters. */
    jpeg_set_defaults(&s->info);
    jpeg_set_quality(&s->info, quality, TRUE);
    jpeg_start_compress(&s->info, TRUE);
    /* Markers must come after jpeg_start_compress and before the first scanline. Each holds at
       most 65533 - 9 = 65524 bytes of the block: 100000 bytes become pieces of 65524 and 34476. An
       empty block writes no marker. */
    for (done = 0; done < extraLength;) {
        unsigned char chunk[MARKER_PAYLOAD];
        size_t n = extraLength - done;
        if (n > MARKER_PAYLOAD - SIGNATURE_LENGTH)
            n = MARKER_PAYLOAD - SIGNATURE_LENGTH;
        memcpy(chunk, kSignature, SIGNATURE_LENGTH);
        memcpy(chunk + SIGNATURE_LENGTH, extra + done, n);
        jpeg_write_marker(&s->info, EXTRA_MARKER, chunk, (unsigned int)(SIGNATURE_LENGTH + n));
        done += n;
    }
    for (i = 0; i < height; ++i) {
        JSAMPROW row = (JSAMPROW)rows[i];
        jpeg_write_scanlines(&s->info, &row, 1);
    }
    jpeg_finish_compress(&s->info);
    return 1;
}

int VtjsrEncode(const unsigned char* const* rows, int width, int height, int components, int quality,
                const unsigned char* extra, size_t extraLength, unsigned char** out, size_t* outLength)
{
    EncodeState* s;
    int ok;
    if (width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION ||
        (components != 1 && components != 3) || !rows)
        return 0;
    /* The zeroed info lets jpeg_destroy_compress run even if jpeg_create_compress failed. */
    s = (EncodeState*)calloc(1, sizeof *s);
    if (!s)
        return 0;
    ok = EncodeInto(s, rows, width, height, components, quality, extra, extraLength);
    jpeg_destroy_compress(&s->info);
    if (ok) {
        *out = s->buffer;
        *outLength = s->size;
    } else {
        free(s->buffer);
    }
    free(s);
    return ok;
}

/* ---- Decoding ------------------------------------------------------------ */

typedef struct {
    JpegErrorTrap trap;
    struct jpeg_decompress_struct info;
    unsigned char* extra;
    size_t extraLength;
} DecodeState;

/* Runs under the jump point of its caller, on an info already created. */
static int ReadHeader(DecodeState* s, const unsigned char* data, size_t length)
{
    jpeg_saved_marker_ptr m;
    VtjMemorySource(&s->info, data, length);
    /* Must precede jpeg_read_header, which otherwise discards these markers; 0xFFFF keeps their
       data whole. */
    jpeg_save_markers(&s->info, EXTRA_MARKER, 0xFFFF);
    if (jpeg_read_header(&s->info, TRUE) != JPEG_HEADER_OK)
        return 0;
    switch (s->info.jpeg_color_space) {
    case JCS_GRAYSCALE:
        s->info.out_color_space = JCS_GRAYSCALE;
        break;
    case JCS_RGB:
    case JCS_YCbCr:
        s->info.out_color_space = JCS_RGB;
        break;
    /* Other colour spaces, CMYK among them, are refused, so the output has 1 or 3 components. */
    default:
        return 0;
    }
    for (m = s->info.marker_list; m; m = m->next) {
        unsigned char* grown;
        size_t n;
        if (m->marker != EXTRA_MARKER || m->data_length < SIGNATURE_LENGTH ||
            memcmp(m->data, kSignature, SIGNATURE_LENGTH) != 0)
            continue;
        n = m->data_length - SIGNATURE_LENGTH;
        /* Pieces are joined in file order. The extra byte keeps the size above zero when a marker
           holds just the signature. If realloc fails, the old block stays in s->extra for the
           public call to free. */
        grown = (unsigned char*)realloc(s->extra, s->extraLength + n + 1);
        if (!grown)
            return 0;
        s->extra = grown;
        memcpy(s->extra + s->extraLength, m->data + SIGNATURE_LENGTH, n);
        s->extraLength += n;
    }
    return 1;
}

static int HeaderOf(DecodeState* s, const unsigned char* data, size_t length)
{
    InstallJpegTrap((j_common_ptr)&s->info, &s->trap);
    if (setjmp(s->trap.jump))
        return 0;
    jpeg_create_decompress(&s->info);
    return ReadHeader(s, data, length);
}

int VtjsrReadHeader(const unsigned char* data, size_t length, int* width, int* height, int* components,
                    unsigned char** extra, size_t* extraLength)
{
    DecodeState* s;
    int ok;
    if (!data || length < 2)
        return 0;
    s = (DecodeState*)calloc(1, sizeof *s);
    if (!s)
        return 0;
    ok = HeaderOf(s, data, length);
    if (ok) {
        *width = (int)s->info.image_width;
        *height = (int)s->info.image_height;
        *components = s->info.out_color_space == JCS_GRAYSCALE ? 1 : 3;
        *extra = s->extra;
        *extraLength = s->extraLength;
    } else {
        free(s->extra);
    }
    jpeg_destroy_decompress(&s->info);
    free(s);
    return ok;
}

static int DecodeInto(DecodeState* s, const unsigned char* data, size_t length, unsigned char* const* rows,
                      int height)
{
    InstallJpegTrap((j_common_ptr)&s->info, &s->trap);
    if (setjmp(s->trap.jump))
        return 0;
    jpeg_create_decompress(&s->info);
    /* height is the number of row pointers the caller has; a taller picture would run past them, a
       shorter one would leave rows unfilled. */
    if (!ReadHeader(s, data, length) || (int)s->info.image_height != height)
        return 0;
    jpeg_start_decompress(&s->info);
    while (s->info.output_scanline < s->info.output_height) {
        JSAMPROW row = (JSAMPROW)rows[s->info.output_scanline];
        if (jpeg_read_scanlines(&s->info, &row, 1) != 1)
            return 0;
    }
    jpeg_finish_decompress(&s->info);
    return 1;
}

int VtjsrDecode(const unsigned char* data, size_t length, unsigned char* const* rows, int height)
{
    DecodeState* s;
    int ok;
    if (!data || length < 2 || !rows || height <= 0)
        return 0;
    s = (DecodeState*)calloc(1, sizeof *s);
    if (!s)
        return 0;
    ok = DecodeInto(s, data, length, rows, height);
    jpeg_destroy_decompress(&s->info);
    free(s->extra);
    free(s);
    return ok;
}
