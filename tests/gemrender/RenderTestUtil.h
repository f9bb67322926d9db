// Helpers shared by the renderer's tests.
#pragma once

#include "devoru/Devoru.h"

#include <gtest/gtest.h>

inline void expectNear(const DEVORU& a, const DEVORU& b, double tol = 1e-12)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
