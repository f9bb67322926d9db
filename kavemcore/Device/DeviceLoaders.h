#pragma once
// The loaders of the device description file's sections, by device type
// ("Engine", "Photo", "Line"). A loader reads the lines of its section
// that follow the "Device=" line from the open file, through the caller's
// line buffer (which it may grow, updating the capacity).

#include "KavemApi.h"

#include <cstdio>

typedef int (*DEVICE_LOADER)(char*& buffer, int& capacity, FILE* file);

// Stores the loader under the type name (any case; an earlier loader of
// that name is replaced). Answers 1.
KAVEM_API int RegisterDeviceLoader(const char* typeName, DEVICE_LOADER loader);
// The loader of the type name (any case), or null.
KAVEM_API DEVICE_LOADER FindDeviceLoader(const char* typeName);
