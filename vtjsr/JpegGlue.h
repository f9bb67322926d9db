/* What every libjpeg user here shares: an error trap that leaves a failed
   library call by longjmp with the library's message kept, and a memory
   source over a whole file in the caller's buffer. */
#ifndef VTJSR_JPEG_GLUE_H
#define VTJSR_JPEG_GLUE_H

/* jpeglib.h needs FILE and size_t first. */
#include <stddef.h>
#include <stdio.h>

#include <jpeglib.h>
#include <jerror.h>
#include <setjmp.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
    struct jpeg_error_mgr manager;
    jmp_buf jump;
    /* The message of the last fatal error, empty before one. */
    char message[JMSG_LENGTH_MAX];
} VtjErrorTrap;

/* Makes trap the error manager of info: a fatal error keeps its message and
   jumps to trap->jump (the caller's setjmp); warnings are not printed. Call
   before the library object is created. */
void VtjInstallTrap(j_common_ptr info, VtjErrorTrap* trap);

/* Reads the file from data[0 .. length). Asking for input beyond its end,
   or skipping past it, is the fatal "Premature end of input file". */
void VtjMemorySource(j_decompress_ptr info, const unsigned char* data, size_t length);

#ifdef __cplusplus
}
#endif

#endif
