// Near-equality checks of vectors and matrices shared by the core tests.
#pragma once

#include <gtest/gtest.h>

#include "core/Matrix4.h"
#include "core/Vector.h"

namespace coretest {

inline void ExpectNear(const Vector3& v, double x, double y, double z, double tol = 1e-9)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

inline void ExpectMatrixNear(const Matrix4& a, const Matrix4& b, double tol)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(a.m[i][j], b.m[i][j], tol) << i << "," << j;
}

}  // namespace coretest
