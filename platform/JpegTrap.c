#include "platform/JpegTrap.h"

static void TrapExit(j_common_ptr info)
{
    JpegErrorTrap* trap = (JpegErrorTrap*)info->err;
    (*info->err->format_message)(info, trap->message);
    longjmp(trap->jump, 1);
}

/* The warnings that mean the picture is cut or damaged. */
static int IsDamage(int code)
{
    switch (code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_EXTRANEOUS_DATA:
        return 1;
    default:
        return 0;
    }
}

static void TrapMessage(j_common_ptr info, int level)
{
    if (level < 0 && IsDamage(info->err->msg_code))
        TrapExit(info);
}

static void Silent(j_common_ptr info)
{
    (void)info;
}

void InstallJpegTrap(j_common_ptr info, JpegErrorTrap* trap)
{
    jpeg_std_error(&trap->manager);
    trap->manager.error_exit = TrapExit;
    trap->manager.emit_message = TrapMessage;
    trap->manager.output_message = Silent;
    trap->message[0] = 0;
    info->err = &trap->manager;
}
