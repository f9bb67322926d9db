#pragma once
// The allocation-status face of an inclusion: an integer status 0 to 3
// that the cut plan gives the inclusion.

#include "KavemApi.h"
#include "api/KavemObjects.h"

namespace Kavem {

KAVEM_API extern const GUID IID_IAllocationStatus;  // {4B40B3DF-1A4F-4813-9102-119AFC595EBB}

class KAVEM_API IAllocationStatus {
public:
    virtual int getAllocationStatus() = 0;
    virtual void setAllocationStatus(int status) = 0;

protected:
    ~IAllocationStatus() = default;
};

}  // namespace Kavem
