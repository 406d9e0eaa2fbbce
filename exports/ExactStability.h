#pragma once

#include <cstdint>

// Stability of one stage's denominator 1 + a1 z^-1 + a2 z^-2 decided on the exported numbers
// themselves, with no root computed: both poles lie strictly inside the unit circle exactly when
// |a2| < 1 and |a1| < 1 + a2 (the triangle of the second-order Jury test). A stage on the
// triangle's edge has a pole on the circle: it does not decay, and counts as not stable.
struct ExactStability {
    bool stable = false;
    bool onCircle = false; // not stable, with a pole exactly on the unit circle and none outside
};

// Fixed point: a1 = -fb1 / 2^(bits - postShift), a2 = -fb2 / 2^(bits - postShift), where fb1 and
// fb2 are the stored feedback integers (CMSIS's -a1 and -a2). Exact in 64-bit integers.
ExactStability FixedStageStability(std::int64_t fb1, std::int64_t fb2, int bits, int postShift);

// Single precision: a1 and a2 in the usual sign, as floats (binary fractions), the inequalities
// decided exactly on them.
ExactStability FloatStageStability(float a1, float a2);
