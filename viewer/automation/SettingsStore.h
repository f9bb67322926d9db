#pragma once
// The settings interface: a reference-counted store of int32 values keyed
// by identifier.

#include "viewer/automation/BlwInterface.h"

#include <cstdint>

constexpr GUID IID_ISettingsStore = MakeGuid("{A6D5CF40-961D-4696-A748-8AD678BDA5BA}");

class ISettingsStore : public IBlwInterface {
public:
    // True when the key is stored; value is untouched otherwise.
    virtual bool Get(const GUID& key, int32_t& value) = 0;
    virtual void Set(const GUID& key, int32_t value) = 0;
};
