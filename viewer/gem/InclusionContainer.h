#pragma once
// The viewer's record of one three-dimensional inclusion: its identifiers,
// its name and its allocation status.

#include "cutplugins/skeleton/CuttingContract.h"

#include <cstdint>
#include <string>

// The type every new container starts with.
constexpr GUID DefaultInclusionTypeId = {0x672E35A3, 0x2288, 0x4FEB, {0xB3, 0xCE, 0xBE, 0x4F, 0xD9, 0xB0, 0x39, 0x18}};

class C3DInclusionContainer {
public:
    // A new random instance identifier, the default type, no name.
    C3DInclusionContainer();
    virtual ~C3DInclusionContainer() = default;
    C3DInclusionContainer(const C3DInclusionContainer&) = delete;
    C3DInclusionContainer& operator=(const C3DInclusionContainer&) = delete;

    const std::string& GetName() const { return name_; }
    bool SetName(const std::string& name);
    const GUID& GetInstanceId() const { return instanceId_; }
    bool SetInstanceId(const GUID& id);
    const GUID& GetTypeId() const { return typeId_; }
    bool SetTypeId(const GUID& id);
    int32_t GetAllocationStatus() const { return allocationStatus_; }
    bool SetAllocationStatus(int32_t status);

private:
    std::string name_;
    int32_t allocationStatus_ = 1;
    GUID typeId_ = DefaultInclusionTypeId;
    GUID instanceId_{};
};

// A new random identifier (version 4).
GUID NewGuid();
