// A cut plug-in whose class-information query dereferences null.

#include "cutplugins/skeleton/CuttingContract.h"

int32_t GetCuttingList(int32_t* ids, int32_t capacity)
{
    if (capacity < 2) {
        return 0;
    }
    ids[0] = 1;
    ids[1] = 2;
    return 2;
}

int32_t GetCuttingInfo(void*, int32_t, int32_t)
{
    return *static_cast<volatile int32_t*>(nullptr);
}
