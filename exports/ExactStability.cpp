#include "exports/ExactStability.h"

#include <cmath>

namespace {

__extension__ typedef __int128 Int128;

ExactStability Decide(int signOfMargin, bool a2Inside, bool a2OnOrInside) {
    // signOfMargin: the sign of 1 + a2 - |a1|.
    ExactStability s;
    s.stable = a2Inside && signOfMargin > 0;
    s.onCircle = !s.stable && a2OnOrInside && signOfMargin >= 0;
    return s;
}

template <typename T> int Sign(T v) { return (v > 0) - (v < 0); }

// A float of magnitude at least 2^-40 and below 4, as a count of 2^-63: an integer below 2^65.
Int128 Units(float v) { return static_cast<Int128>(std::ldexp(static_cast<double>(v), 63)); }

// The sign of 1 + a2 - x for floats |a2| <= 1, 0 <= x <= 2, exactly. Where both a2 and x are at
// least 2^-40 (or zero) the sum is an integer count of 2^-63 and is formed exactly. A smaller
// non-zero term can only decide the sign where the others cancel exactly: the floats nearest 1
// are 2^-24 away from it, so 1 - x is 0 or at least 2^-24, and 1 + a2 is 0 or at least 2^-24.
int MarginSign(float a2, float x) {
    constexpr float kSmall = 0x1p-40f;
    const bool a2Small = std::abs(a2) < kSmall, xSmall = x < kSmall;
    if (!a2Small && !xSmall)
        return Sign(Units(1.0f) + Units(a2) - Units(x));
    if (a2Small && !xSmall)
        return x == 1.0f ? Sign(a2) : Sign(1.0f - x);
    if (!a2Small && xSmall)
        return a2 == -1.0f ? -Sign(x) : 1;
    return 1;
}

} // namespace

ExactStability FixedStageStability(std::int64_t fb1, std::int64_t fb2, int bits, int postShift) {
    // a1 and a2 times 2^(bits - postShift) are -fb1 and -fb2.
    const std::int64_t one = std::int64_t{1} << (bits - postShift);
    const std::int64_t a1 = -fb1, a2 = -fb2;
    const std::int64_t abs2 = a2 < 0 ? -a2 : a2, abs1 = a1 < 0 ? -a1 : a1;
    return Decide(Sign(one + a2 - abs1), abs2 < one, abs2 <= one);
}

ExactStability FloatStageStability(float a1, float a2) {
    if (!std::isfinite(a1) || !std::isfinite(a2))
        return {};
    const float x = std::abs(a1);
    const float abs2 = std::abs(a2);
    if (abs2 > 1.0f || x > 2.0f) // |a2| > 1, or |a1| > 2 >= 1 + a2: a pole outside the circle
        return {};
    return Decide(MarginSign(a2, x), abs2 < 1.0f, true);
}
