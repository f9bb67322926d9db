#pragma once
// DWORD values under the machine-wide root of the settings store.

#include "KavemApi.h"

#include <cstdint>

// False when the key or the value cannot be read (value unchanged).
KAVEM_API bool ReadMachineRegistryValue(const char* key, const char* name, uint32_t* value);
// Creates the key when needed; false when the value could not be stored.
KAVEM_API bool WriteMachineRegistryValue(const char* key, const char* name, uint32_t value);
