#include "ui/painters/FineLight.h"

int FINE_LIGHT::getType() const { return FINE_LIGHT_TYPE; }

const char* FINE_LIGHT::getTypeName() const { return "FINE_LIGHT"; }

int IsFineLight(const OBJECT* object)
{
    if (!object)
        return 0;
    const int type = object->getType();
    return type >= 0x1B00 && type <= 0x1BFF ? 1 : 0;
}
