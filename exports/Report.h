#pragma once

// The figures of the report that are computed rather than measured: pole radii, the magnitude's
// deviation, and the truncation bound of fixed point.
#include "exports/Biquads.h"

#include <optional>
#include <vector>

// Largest pole radius of one biquad (roots in double: for information; the verdict on stability
// is exact, exports/ExactStability.h).
double BiquadPoleRadius(const Biquad& q);

// Largest |20 log10(|H_rounded| / |H_reference|)| over the sweep points of fs (exact pi) where the
// reference is above -60 dB; none when no sweep point is; infinite where the rounded response
// vanishes there.
std::optional<double> MagnitudeDeviationDb(const std::vector<Biquad>& reference, const std::vector<Biquad>& rounded,
                                           double fs);

// The part of an l1 norm its run may leave uncounted, and the enlargement that covers it.
inline constexpr double kTailFraction = 1e-6;
inline constexpr double kBoundEnlargement = 1.01;
// The longest run of the l1 sums; sums that have not settled by then give no bound.
inline constexpr long long kMaxBoundSamples = 1LL << 22;

// Truncation bound of fixed point, in units of full scale: each stage truncates its output by
// less than one LSB (2^-bits); that error runs through the stage's own feedback and every later
// stage, so the library's output differs from the same coefficients in exact arithmetic by at most
// LSB * sum_k ||impulse response of (1 / A_k) H_{k+1} ... H_n||_1 while nothing saturates or wraps.
// The l1 norms are summed, with no fixed cap, until each sum's geometric tail at the largest pole
// radius r (the largest |output| or |state| m of the block, m / (1 - r) to come) is below
// kTailFraction of the sum, and the result is enlarged by kBoundEnlargement. None when a pole
// radius is 1 or more, or the sums have not settled within kMaxBoundSamples.
std::optional<double> TruncationBound(const std::vector<Biquad>& rounded, int bits);
