#include "Diamond/ImportedCut.h"

CriticalSection& ImportedCutLock()
{
    static CriticalSection lock;
    return lock;
}

CUT_PROTOTYPE::CUT_PROTOTYPE(DIAMOND_PRICE* prototype) : REF_COUNTED(0), prototype_(prototype) {}

CUT_PROTOTYPE::~CUT_PROTOTYPE() = default;

void CUT_PROTOTYPE::destroySelf()
{
    prototype_.reset();
    delete this;
}

int CUT_PROTOTYPE::retain()
{
    SingleLock lock(&ImportedCutLock(), 1);
    return REF_COUNTED::retain();
}

int CUT_PROTOTYPE::release()
{
    int count = 0;
    {
        SingleLock lock(&ImportedCutLock(), 1);
        count = refCount_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    }
    // No other reference is left: nobody can reach the holder any more.
    if (count == 0) {
        destroySelf();
    }
    return count;
}

void CUT_PROTOTYPE::computeGeometry(bool force)
{
    SingleLock lock(&lock_, 1);
    if (!prototype_ || (geometryReady() && !force)) {
        return;
    }
    prototype_->initVertex();
    geometryReady_.store(true, std::memory_order_release);
}
