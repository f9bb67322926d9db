/*
 * Holds the program version in one packed number that the patch file can alter and the version
 * text unpacks.
 */
#include "viewer/shell/Version.h"

#include "platform/Paths.h"

#include <cstdint>
#include <cstdio>
#include <optional>

namespace {
uint32_t gVersion = VIEWER_VERSION_DEFAULT;
}

uint32_t GetViewerVersion()
{
    return gVersion;
}

void SetViewerVersion(uint32_t version)
{
    gVersion = version;
}

bool ReadVersionPatch()
{
    // A regular file of a few bytes: never a device, which could block the
    // start, nor anything large.
    constexpr std::uintmax_t kMostBytes = 4096;
    const std::optional<std::string> bytes = platform::readFile("Vitrel.pvn", kMostBytes);
    if (!bytes || bytes->empty())
        return false;
    // With 0x00010802 and a first byte 'A' (0x41) this gives 0x00010841. The unsigned cast keeps
    // bytes from 0x80 up from sign-extending into major and minor.
    gVersion = (gVersion & ~0xFFu) | static_cast<unsigned char>((*bytes)[0]);
    return true;
}

std::string VersionText()
{
    char text[96];
    // The default 0x00010802 reads as 1.8.2.
    std::snprintf(text, sizeof text, "Version %d.%d.%d build %d (Oct 26 2016)", static_cast<int>((gVersion >> 16) & 0xFF),
                  static_cast<int>((gVersion >> 8) & 0xFF), static_cast<int>(gVersion & 0xFF), VIEWER_BUILD);
    return text;
}
