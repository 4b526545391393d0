// The engine's own sin and cos: right to the float's last bit or so across
// every quarter turn (a wrong quarter or a sign slip is far off), odd and even,
// and NaN for what is not a number.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/Math.h"

namespace {

TEST(EngineMath, SinAndCosMatchTheFloatingPointTruthAcrossTurns) {
    for (double x = -50; x <= 50; x += 0.0137) {
        float f = float(x);
        long double truthSin = std::sin((long double)f), truthCos = std::cos((long double)f);
        EXPECT_NEAR(eng::sin(f), truthSin, 1.2e-7) << "sin " << f;
        EXPECT_NEAR(eng::cos(f), truthCos, 1.2e-7) << "cos " << f;
        EXPECT_NEAR(eng::sin(x), std::sin((long double)x), 1e-15) << "sin " << x;
        EXPECT_NEAR(eng::cos(x), std::cos((long double)x), 1e-15) << "cos " << x;
    }
    // Angles of a long run (a wheel turning for an hour) stay accurate.
    for (double x : {1e3, 12345.678, 3.6e5, 1e6 + 0.5})
        EXPECT_NEAR(eng::sin(x), std::sin((long double)x), 1e-9) << x;
}

TEST(EngineMath, ExactPointsOddEvenAndNotANumber) {
    EXPECT_EQ(eng::sin(0.0), 0.0);
    EXPECT_EQ(eng::cos(0.0), 1.0);
    EXPECT_FLOAT_EQ(eng::sin(1.5707964f), 1.f);
    EXPECT_FLOAT_EQ(eng::cos(3.1415927f), -1.f);
    for (double x : {0.3, 1.9, 4.4, 7.0, 100.25}) {
        EXPECT_EQ(eng::sin(-x), -eng::sin(x)) << x;
        EXPECT_EQ(eng::cos(-x), eng::cos(x)) << x;
    }
    const double inf = std::numeric_limits<double>::infinity();
    for (double x : {inf, -inf, std::nan("")}) {
        EXPECT_TRUE(std::isnan(eng::sin(x)));
        EXPECT_TRUE(std::isnan(eng::cos(x)));
    }
    EXPECT_FLOAT_EQ(eng::hypot(3.f, -4.f), 5.f);
}

}  // namespace
