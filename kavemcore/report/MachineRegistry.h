#pragma once
// DWORD values under the machine-wide root of the settings store.

#include "KavemApi.h"

#include <cstdint>

// The value of exactly that name (letter case counts), its data of at most
// four bytes taken as a little-endian integer (a shorter one zero-extended).
// False when the key or such a value is missing (value unchanged).
KAVEM_API bool ReadMachineRegistryValue(const char* key, const char* name, uint32_t* value);
// Creates the key when needed; false when the value could not be stored.
KAVEM_API bool WriteMachineRegistryValue(const char* key, const char* name, uint32_t value);
