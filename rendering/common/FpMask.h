// Masks every floating-point exception for a scope and restores the
// caller's environment (flags and mask) at its end.
#pragma once

#include <cfenv>

namespace rendering {

struct MaskedFpExceptions {
    std::fenv_t saved;
    MaskedFpExceptions() { std::feholdexcept(&saved); }
    ~MaskedFpExceptions() { std::fesetenv(&saved); }
    MaskedFpExceptions(const MaskedFpExceptions&) = delete;
    MaskedFpExceptions& operator=(const MaskedFpExceptions&) = delete;
};

}  // namespace rendering
