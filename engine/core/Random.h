// Seeded random numbers, so that a run can be repeated exactly.
// Whole numbers are drawn from lo up to but excluding hi; fractions include both ends.
#pragma once
#include <cstdint>

namespace eng {

class Random {
public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed);
    uint64_t next();                 // 64 random bits (xoshiro256**)
    int range(int lo, int hiExclusive);  // lo when hi <= lo
    float range(float lo, float hi);     // both ends included
    float value() { return range(0.f, 1.f); }

private:
    uint64_t s_[4];
};

}  // namespace eng
