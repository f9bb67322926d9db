#include "Device/SystemRegistry.h"

#include "document/Stream.h"

#include <climits>
#include <cstring>

namespace {

constexpr char kOldestTag[4] = {'E', 'T', '0', '\0'};

uint32_t TagValue(const char* tag)
{
    return uint32_t(uint8_t(tag[0])) | uint32_t(uint8_t(tag[1])) << 8 | uint32_t(uint8_t(tag[2])) << 16 |
           uint32_t(uint8_t(tag[3])) << 24;
}

void SkipBytes(STREAM& stream, uint32_t n)
{
    if (n > INT_MAX)
        ThrowStreamError();
    if (n)
        stream.skip(static_cast<int>(n));
}

}  // namespace

int SYSTEM_REGISTRY::getType() const
{
    return SYSTEM_REGISTRY_CODE;
}

int SYSTEM_REGISTRY::getSize(STREAM&)
{
    return 4 + 4;
}

void SYSTEM_REGISTRY::read(STREAM& stream)
{
    char tag[4];
    stream.read(tag, 4);
    const uint32_t count = ReadU32(stream);
    for (uint32_t i = 0; i < count; ++i) {
        SkipBytes(stream, ReadU32(stream));  // no named value is known yet
        SkipBytes(stream, ReadU32(stream));
    }
    if (TagValue(tag) <= TagValue(kOldestTag))
        return;
    int sections = 0;
    stream.readSectionSizes(sections, 0);
}

void SYSTEM_REGISTRY::write(STREAM& stream)
{
    stream.write(kOldestTag, 4);
    WriteU32(stream, 0);
}

const char* SYSTEM_REGISTRY::getTypeName() const
{
    return "SYSTEM_REGISTRY";
}

OBJECT* NewSystemRegistry()
{
    return new SYSTEM_REGISTRY(0);
}
