#pragma once
// A built-in cutting handed to the registry, which owns it from then on; a
// refused one (its identifier is registered already) stays the caller's
// and is deleted here.

#include "Diamond/CuttingRegistry.h"
#include "document/DiamondPrice.h"

#include <memory>

namespace vt_test {

inline DIAMOND_PRICE* RegisterOwnedCutting(DIAMOND_PRICE* model)
{
    std::unique_ptr<DIAMOND_PRICE> owned(model);
    DIAMOND_PRICE* registered = RegisterBuiltinCutting(model);
    if (registered)
        owned.release();
    return registered;
}

}  // namespace vt_test
