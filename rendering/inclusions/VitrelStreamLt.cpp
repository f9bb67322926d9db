/*
 * Gives the container stream the plug-in's error type: Raise throws each code as
 * CVitrelStreamException, and the constructor sets the overrun code to 6.
 */
#include "rendering/inclusions/VitrelStreamLt.h"

#include <cstring>

namespace rendering {

bool CVitrelStreamException::GetErrorMessage(char* buffer, size_t size) const
{
    const size_t length = std::strlen(kMessage);
    if (!buffer || size < length + 1)
        return false;
    std::memcpy(buffer, kMessage, length + 1);
    return true;
}

CVitrelStreamLt::CVitrelStreamLt(CFile& file, int mode) : CVitrelStream(file, mode)
{
    writeOverrunCode_ = 6;
}

void CVitrelStreamLt::Raise(int code)
{
    throw CVitrelStreamException(code);
}

}  // namespace rendering
