/*
 * Composes the version banner and supplies the packed API version number, whose upper half serves
 * as the short form.
 */
#include "glue_vc/Version.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The notice line: a fixed prefix and the notice text.
constexpr char kNoticePrefix[] = "(C) ";
constexpr char kNoticeText[] = "Brenlow Software, Kavem";

}  // namespace

void ComposeVersionBanner(char* buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    const std::string banner = std::string(kNoticePrefix).append(kNoticeText).append(" ").append(KavemVersionText());
    const size_t length = std::min(banner.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, banner.data(), length);
    // At least one byte is always left to clear, so the banner stays terminated even when cut:
    // size 10 copies 9 characters.
    std::memset(buffer + length, 0, static_cast<size_t>(size) - length);
}

namespace Kavem {

uint32_t APIVersion4()
{
    return 0x05074710u;
}

uint32_t APIVersion()
{
    return APIVersion4() >> 16;
}

}  // namespace Kavem
