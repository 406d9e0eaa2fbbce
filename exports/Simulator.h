#pragma once

// The arithmetic of every form Quelba exports, run here on the host bit for bit as the target runs
// it. Each function takes its library's own data layout and keeps its state as the library does,
// so that a block of samples continues where the previous block stopped.
//
// CMSIS-DSP, from its documented behaviour:
// - arm_biquad_cascade_df1_q15: coefficients {b0, 0, b1, b2, a1, a2} per stage (the library adds
//   a1 y[n-1] + a2 y[n-2]), state {x[n-1], x[n-2], y[n-1], y[n-2]}. The five products of 1.15
//   values (2.30) are summed in a 64-bit accumulator (34.30: it cannot overflow), shifted right by
//   15 - postShift (the low bits discarded, an arithmetic shift: rounding towards minus infinity),
//   and saturated to 1.15.
// - arm_biquad_cascade_df1_q31: coefficients {b0, b1, b2, a1, a2}, the same state. The products of
//   1.31 values (2.62) are summed in a 64-bit accumulator with a single guard bit: a sum beyond it
//   wraps, it does not saturate. The accumulator is shifted right by 31 - postShift and its low 32
//   bits are the output (a value beyond 1.31 wraps as well).
// - arm_biquad_cascade_df2T_f32: coefficients {b0, b1, b2, a1, a2}, state {d1, d2}; in single
//   precision, each operation rounded on its own, in the order of CMSIS-DSP 1.5.5 and later:
//   y = b0 x + d1; d1 = b1 x + d2; d1 += a1 y; d2 = b2 x; d2 += a2 y. (Before 1.5.5 the library
//   summed d1 = (b1 x + a1 y) + d2: the same value in exact arithmetic, another rounding.)
// - arm_biquad_cascade_df1_f32: coefficients {b0, b1, b2, a1, a2}, state {x[n-1], x[n-2], y[n-1],
//   y[n-2]}; y = b0 x[n] + b1 x[n-1] + b2 x[n-2] + a1 y[n-1] + a2 y[n-2], left to right.
// The C headers Quelba writes (c, c-float): rows {b0, b1, b2, 1, a1, a2} in the usual signs, state
// {s1, s2}: y = b0 x + s1; s1 = b1 x - a1 y + s2; s2 = b2 x - a2 y, in double or in float.
#include <cstddef>
#include <cstdint>

// Samples of a block in which some stage's accumulator or output left its format: saturated
// (Q15's output), wrapped (Q31's accumulator or output), or not finite (float). A sample counts
// once however many stages it touched.
struct OverflowCount {
    long long saturated = 0;
    long long wrapped = 0;
    long long nonFinite = 0;
};

void SimulateDf1Q15(const std::int16_t* coeffs, int stages, int postShift, std::int16_t* state, const std::int16_t* in,
                    std::int16_t* out, std::size_t n, OverflowCount* count = nullptr);
void SimulateDf1Q31(const std::int32_t* coeffs, int stages, int postShift, std::int32_t* state, const std::int32_t* in,
                    std::int32_t* out, std::size_t n, OverflowCount* count = nullptr);
// The float forms: `fused` false rounds every product and sum on its own (a build with
// -ffp-contract=off, or in an ISO dialect such as -std=c11); true fuses the multiply-adds as GCC
// does by default where the target has a fused multiply-add (Cortex-M4F, M7): df2T
// y = fma(b0, x, d1); d1 = fma(b1, x, d2); d1 = fma(a1, y, d1); d2 = fma(b2, x, a2 y);
// df1 y = fma(b0, x, b1 x[n-1]), then fma of b2, a1 and a2 into it; the C header
// y = fma(b0, x, s1); s1 = fma(b1, x, -(a1 y)) + s2; s2 = fma(b2, x, -(a2 y)).
void SimulateDf2TF32(const float* coeffs, int stages, float* state, const float* in, float* out, std::size_t n,
                     OverflowCount* count = nullptr, bool fused = false);
void SimulateDf1F32(const float* coeffs, int stages, float* state, const float* in, float* out, std::size_t n,
                    OverflowCount* count = nullptr, bool fused = false);
void SimulateCHeaderFloat(const float (*sos)[6], int stages, float* state, const float* in, float* out, std::size_t n,
                          OverflowCount* count = nullptr, bool fused = false);
void SimulateCHeaderDouble(const double (*sos)[6], int stages, double* state, const double* in, double* out,
                           std::size_t n);
