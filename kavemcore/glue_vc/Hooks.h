#pragma once
// Placeholders that other parts of the engine call, and processor ports,
// which user programs cannot reach here.

#include "KavemApi.h"

KAVEM_API int StubReturnZero();
KAVEM_API void StubNoOp();
// Returns object.
KAVEM_API void* NoOpConstruct(void* object);
KAVEM_API void NoOpDestruct(void* object);

// No port access from user programs: reads give 0, writes do nothing.
KAVEM_API unsigned char InPortByte(unsigned short port);
KAVEM_API void OutPortByte(unsigned short port, unsigned char value);
