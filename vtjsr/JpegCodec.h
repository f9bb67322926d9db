/* libjpeg behind the serializer: in-memory encoding and decoding of 8-bit
   pictures with a block of the caller's kept in APP11 markers. Errors of
   the library end the call with 0; nothing is printed. */
#ifndef VTJSR_JPEG_CODEC_H
#define VTJSR_JPEG_CODEC_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* rows[i] is row i of the picture from the top. On success *out is a
   malloc'd file of *outLength bytes. 1 on success, 0 on failure. */
int VtjsrEncode(const unsigned char* const* rows, int width, int height, int components, int quality,
                const unsigned char* extra, size_t extraLength, unsigned char** out, size_t* outLength);

/* Reads the header of a file: size, output components (1 for grey, 3 for
   colour pictures decoded as red, green, blue) and the carried block
   (*extra malloc'd, null with length 0 when there is none). */
int VtjsrReadHeader(const unsigned char* data, size_t length, int* width, int* height, int* components,
                    unsigned char** extra, size_t* extraLength);

/* Decodes into rows[i] (row i from the top), width x components bytes each. */
int VtjsrDecode(const unsigned char* data, size_t length, unsigned char* const* rows, int height);

#ifdef __cplusplus
}
#endif

#endif
