#include "core/Math.h"

namespace eng {

namespace {

// pi/2 in two parts: the first has few enough bits that k * kHalfPiHigh is
// exact for any quarter turn count a game angle reaches.
constexpr double kTwoOverPi = 0.636619772367581343076;
constexpr double kHalfPiHigh = 1.57079632673412561417;
constexpr double kHalfPiLow = 6.07710050650619224932e-11;

// Taylor series on [-pi/4, pi/4]: the terms left out are below 1e-19.
double sinNear0(double r) {
    double z = r * r;
    return r * (1 + z * (-1.0 / 6 + z * (1.0 / 120 + z * (-1.0 / 5040 + z * (1.0 / 362880 + z * (-1.0 / 39916800 +
               z * (1.0 / 6227020800 + z * (-1.0 / 1307674368000 + z * (1.0 / 355687428096000)))))))));
}

double cosNear0(double r) {
    double z = r * r;
    return 1 + z * (-1.0 / 2 + z * (1.0 / 24 + z * (-1.0 / 720 + z * (1.0 / 40320 + z * (-1.0 / 3628800 +
               z * (1.0 / 479001600 + z * (-1.0 / 87178291200 + z * (1.0 / 20922789888000))))))));
}

// x = k * pi/2 + r with |r| <= pi/4; the quarter k modulo 4.
int reduce(double x, double& r) {
    double k = std::nearbyint(x * kTwoOverPi);
    r = (x - k * kHalfPiHigh) - k * kHalfPiLow;
    // A whole k this small is held exactly as an integer, whose low two bits are k modulo 4.
    if (std::abs(k) < 0x1p52) return int(static_cast<long long>(k) & 3);
    return int(static_cast<long long>(std::fmod(k, 4.0)) & 3);
}

}  // namespace

double sin(double x) {
    if (!std::isfinite(x)) return x - x;  // NaN
    double r;
    switch (reduce(x, r)) {
        case 0: return sinNear0(r);
        case 1: return cosNear0(r);
        case 2: return -sinNear0(r);
        default: return -cosNear0(r);
    }
}

double cos(double x) {
    if (!std::isfinite(x)) return x - x;
    double r;
    switch (reduce(x, r)) {
        case 0: return cosNear0(r);
        case 1: return -sinNear0(r);
        case 2: return -cosNear0(r);
        default: return sinNear0(r);
    }
}

}  // namespace eng
