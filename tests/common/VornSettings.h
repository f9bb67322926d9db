#pragma once
// The vorn settings block that the placement process makes for "Vorn":
// three pass records of which only the first is enabled, then the ten
// tail words (no defect restrictions).

#include "appraise/VornMethod.h"

#include <algorithm>

namespace vt_test {

inline VornSettings DefaultVornSettings()
{
    VornSettings s{};
    for (int i = 0; i < 3; ++i)
        s.passes[i] = {0.0025, 2.5e-05, 4.0, 0.789, 4.0, 0xFFFF, 63, 3, i == 0 ? 1 : 0};
    const int32_t tail[10] = {1, 100, 1, 1, 2, 0, 1, 2, 2, 2};
    std::copy(tail, tail + 10, s.words);
    return s;
}

}  // namespace vt_test
