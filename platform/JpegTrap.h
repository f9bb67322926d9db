/* The one libjpeg error trap of the system: a fatal error, a premature end
   of the data or corrupt data leaves the library call by longjmp with the
   library's message kept; other warnings are ignored and nothing is
   printed. */
#ifndef PLATFORM_JPEG_TRAP_H
#define PLATFORM_JPEG_TRAP_H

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
    /* The message of the error that ended the call, empty before one. */
    char message[JMSG_LENGTH_MAX];
} JpegErrorTrap;

/* Makes trap the error manager of info; a failure jumps to trap->jump (the
   caller's setjmp). Call before the library object is created. */
void InstallJpegTrap(j_common_ptr info, JpegErrorTrap* trap);

#ifdef __cplusplus
}
#endif

#endif
