#include "viewer/shell/Version.h"

#include <cstdio>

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
    std::FILE* file = std::fopen("Vitrel.pvn", "rb");
    if (!file)
        return false;
    unsigned char byte = 0;
    const bool read = std::fread(&byte, 1, 1, file) == 1;
    std::fclose(file);
    if (!read)
        return false;
    gVersion = (gVersion & ~0xFFu) | byte;
    return true;
}

std::string VersionText()
{
    char text[96];
    std::snprintf(text, sizeof text, "Version %d.%d.%d build %d (Oct 26 2016)", static_cast<int>((gVersion >> 16) & 0xFF),
                  static_cast<int>((gVersion >> 8) & 0xFF), static_cast<int>(gVersion & 0xFF), VIEWER_BUILD);
    return text;
}
