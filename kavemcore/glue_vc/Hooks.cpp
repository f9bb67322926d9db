#include "glue_vc/Hooks.h"

int StubReturnZero()
{
    return 0;
}

void StubNoOp() {}

void* NoOpConstruct(void* object)
{
    return object;
}

void NoOpDestruct(void*) {}

unsigned char InPortByte(unsigned short)
{
    return 0;
}

void OutPortByte(unsigned short, unsigned char) {}
