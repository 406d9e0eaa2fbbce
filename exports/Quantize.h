#pragma once

#include "exports/Biquads.h"

#include <array>
#include <cstdint>
#include <vector>

enum class FixedFormat { Q31, Q15 };

inline constexpr int FractionalBits(FixedFormat f) { return f == FixedFormat::Q31 ? 31 : 15; }

// Biquads in CMSIS-DSP's fixed-point layout: per stage {b0, b1, b2, -a1, -a2} (the library's
// difference equation adds a1 y[n-1] + a2 y[n-2]), each value c stored as
// round(c / 2^postShift * 2^bits), bits = 31 or 15, rounded to nearest (ties away from zero) and
// saturated to [-2^bits, 2^bits - 1]. postShift is the smallest shift (0 up to `bits`) for which
// every rounded value lies in that range, so no value actually saturates; the library shifts the
// accumulator left by the same amount, which restores the scale.
struct FixedPointBiquads {
    FixedFormat format = FixedFormat::Q15;
    int postShift = 0;
    std::vector<std::array<std::int64_t, 5>> coeffs;
};

// Throws QuelbaError Msg::ShiftTooLarge (with the format's name) when even a shift of `bits`
// leaves a coefficient too large, or Msg::FpOverflow for a coefficient that is not finite.
FixedPointBiquads QuantizeBiquads(const std::vector<Biquad>& biquads, FixedFormat format);

// The biquads the integers stand for, in the usual sign convention (a[0] = 1).
std::vector<Biquad> DequantizedBiquads(const FixedPointBiquads& q);

// Every coefficient rounded to single precision (what float32 code runs), widened back. Throws
// QuelbaError Msg::FpOverflow for a value beyond float's range.
std::vector<Biquad> FloatRoundedBiquads(const std::vector<Biquad>& biquads);

