#include "viewer/gem/InclusionContainer.h"

#include <random>

GUID NewGuid()
{
    static thread_local std::mt19937_64 engine{std::random_device{}()};
    uint8_t bytes[16];
    for (int i = 0; i < 16; i += 8) {
        const uint64_t word = engine();
        for (int j = 0; j < 8; ++j)
            bytes[i + j] = static_cast<uint8_t>(word >> (8 * j));
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    GUID id{};
    id.data1 = static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
               static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
    id.data2 = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
    id.data3 = static_cast<uint16_t>(bytes[6] << 8 | bytes[7]);
    for (int i = 0; i < 8; ++i)
        id.data4[i] = bytes[8 + i];
    return id;
}

C3DInclusionContainer::C3DInclusionContainer() : instanceId_(NewGuid()) {}

bool C3DInclusionContainer::SetName(const std::string& name)
{
    name_ = name;
    return true;
}

bool C3DInclusionContainer::SetInstanceId(const GUID& id)
{
    instanceId_ = id;
    return true;
}

bool C3DInclusionContainer::SetTypeId(const GUID& id)
{
    typeId_ = id;
    return true;
}

bool C3DInclusionContainer::SetAllocationStatus(int32_t status)
{
    allocationStatus_ = status;
    return true;
}
