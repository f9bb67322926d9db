/* What every libjpeg user here shares: the system's error trap and a
   memory source over a whole file in the caller's buffer. */
#ifndef VTJSR_JPEG_GLUE_H
#define VTJSR_JPEG_GLUE_H

/* jpeglib.h needs FILE and size_t first. */
#include <stddef.h>
#include <stdio.h>

#include "platform/JpegTrap.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Reads the file from data[0 .. length). Asking for input beyond its end,
   or skipping past it, is the fatal "Premature end of input file". */
void VtjMemorySource(j_decompress_ptr info, const unsigned char* data, size_t length);

#ifdef __cplusplus
}
#endif

#endif
