/*
 * Turns a biquad cascade into fixed-point integers that share one post-shift, back into doubles,
 * or into float-rounded doubles. QuantizeBiquads first scans every coefficient for the largest
 * magnitude and picks the shift from it, then scales and rounds each stage. DequantizedBiquads
 * undoes that scaling with the same format and postShift, and restores the sign of a1 and a2.
 */
#include "exports/Quantize.h"

#include "platform/Error.h"

#include <cmath>
#include <limits>

namespace {

// Clamps to [-2^bits, 2^bits - 1], which is [-32768, 32767] for bits 15.
std::int64_t RoundSaturate(double v, int bits) {
    const double hi = std::ldexp(1.0, bits) - 1.0;
    const double lo = -std::ldexp(1.0, bits);
    const double r = std::round(v);
    return static_cast<std::int64_t>(r > hi ? hi : r < lo ? lo : r);
}

} // namespace

FixedPointBiquads QuantizeBiquads(const std::vector<Biquad>& biquads, FixedFormat format) {
    const int bits = FractionalBits(format);
    double largest = 0.0;
    for (const Biquad& q : biquads)
        for (double v : {q.b[0], q.b[1], q.b[2], q.a[1], q.a[2]}) {
            if (!std::isfinite(v))
                throw QuelbaError(Msg::FpOverflow);
            // largest starts at 0, so an empty cascade or all-zero coefficients gives postShift 0.
            largest = std::max(largest, std::abs(v));
        }
    // The smallest shift at which the largest value still rounds into the range.
    FixedPointBiquads out;
    out.format = format;
    out.postShift = -1;
    // With bits 15 and largest 1.9, k = 0 gives round(1.9 * 32768) = 62259, which is above 32767;
    // k = 1 gives 31130, so postShift is 1.
    for (int k = 0; k <= bits; ++k) {
        const double r = std::round(std::ldexp(largest, bits - k));
        if (r <= std::ldexp(1.0, bits) - 1.0) {
            out.postShift = k;
            break;
        }
    }
    if (out.postShift < 0)
        throw QuelbaError(Msg::ShiftTooLarge, {format == FixedFormat::Q31 ? "Q31" : "Q15"});
    for (const Biquad& q : biquads) {
        std::array<std::int64_t, 5> c{};
        const double values[5] = {q.b[0], q.b[1], q.b[2], -q.a[1], -q.a[2]};
        for (int i = 0; i < 5; ++i)
            c[i] = RoundSaturate(std::ldexp(values[i], bits - out.postShift), bits);
        out.coeffs.push_back(c);
    }
    return out;
}

std::vector<Biquad> DequantizedBiquads(const FixedPointBiquads& q) {
    const int bits = FractionalBits(q.format);
    std::vector<Biquad> out;
    for (const auto& c : q.coeffs) {
        Biquad b;
        // Multiplies by 2^(postShift - bits), the inverse of the scaling used in QuantizeBiquads.
        const auto v = [&](int i) { return std::ldexp(static_cast<double>(c[i]), q.postShift - bits); };
        b.b[0] = v(0);
        b.b[1] = v(1);
        b.b[2] = v(2);
        b.a[1] = -v(3);
        b.a[2] = -v(4);
        out.push_back(b);
    }
    return out;
}

std::vector<Biquad> FloatRoundedBiquads(const std::vector<Biquad>& biquads) {
    std::vector<Biquad> out = biquads;
    for (Biquad& q : out)
        for (int k = 0; k < 3; ++k) {
            // Out of float's range the conversion has no defined value.
            if (!(std::abs(q.b[k]) <= std::numeric_limits<float>::max()) ||
                !(std::abs(q.a[k]) <= std::numeric_limits<float>::max()))
                throw QuelbaError(Msg::FpOverflow);
            q.b[k] = static_cast<float>(q.b[k]);
            q.a[k] = static_cast<float>(q.a[k]);
        }
    return out;
}
