#pragma once

// The figures of the report that are computed rather than measured: pole radii, the magnitude's
// deviation, and the truncation bound of fixed point.
#include "exports/Biquads.h"

#include <optional>
#include <vector>

// Largest pole radius of one biquad (roots in double: for information; the verdict on stability
// is exact, exports/ExactStability.h).
double BiquadPoleRadius(const Biquad& q);

// The pass band's magnitude deviation: the largest |20 log10(|H_rounded| / |H_reference|)| where
// |H_reference| is within 3 dB of its peak, found on a grid of 4096 points and of points around
// every pole angle, refined around its eight largest local maxima until a level of refinement adds
// less than 0.01 dB. `db` is infinite where the rounded response vanishes or is not finite there,
// absent when the reference has no finite peak; `omega` the angle (0..pi) where it lies.
struct PassBandDeviation {
    std::optional<double> db;
    double omega = 0.0;
};
PassBandDeviation PassBandMagnitudeDeviation(const std::vector<Biquad>& reference, const std::vector<Biquad>& rounded);

// How loud the input may be: from the exported (rounded) biquads, for every partial cascade
// H_1 ... H_k (the signal each stage outputs), the l1 norm of its impulse response, which bounds
// its output for any input within +-1, and its largest magnitude, which a sine meets. The input
// limits are the reciprocals of the largest over k, in dBFS.
struct InputHeadroom {
    double anyInputDbfs = 0.0; // no stage's output can exceed full scale for any input below it
    double sineDbfs = 0.0;     // nor for a sine at any frequency below it
    double sineHz = 0.0;       // where the largest gain lies
    long long samples = 0;     // the l1 sums' run
    bool converged = true;     // false: the run ended before the impulse responses decayed (the
                               // sums, and so the limit for any input, are then estimates)
};
// The l1 sums run at most `maxSamples` (0: 2^24 section-samples over the sections, at least 2^14).
InputHeadroom ComputeInputHeadroom(const std::vector<Biquad>& rounded, double fs, long long maxSamples = 0);

// The part of an l1 norm its run may leave uncounted, proven (see TruncationBound).
inline constexpr double kTailFraction = 1e-6;
// The sums are run in double precision, whose rounding over millions of samples stays far below
// this enlargement of the result.
inline constexpr double kBoundEnlargement = 1.01;
// The work the l1 sums may take by default, in section-samples (about 0.4 ns each in the
// wavefront of exports/Lanes.h with AVX-512, so at most about 0.1 s; 2 ns sample by sample): a run
// that needs more gives its sums as a lower estimate instead of a bound. The poles of a narrow
// band-pass can lie within 1e-5 of the circle, and the proof of their tails needs millions of
// samples: 7.4 million for twenty sections 1000-1002 Hz at 8000 Hz in Q31, 1.5 x 10^8
// section-samples, which this budget covers.
inline constexpr long long kBoundWork = 1LL << 28;
inline constexpr long long kMinBoundSamples = 1LL << 16;

struct TruncationBoundResult {
    // In units of full scale; absent when a section's pole lies on or outside the circle.
    std::optional<double> value;
    // true: an upper bound (the l1 sums, their proven tails added, then enlarged); false: the sums
    // so far (not enlarged), a lower estimate of the bound, when the proven tail had not fallen
    // below kTailFraction of them within the run.
    bool proven = false;
    long long samples = 0; // the length of the run
};

// Truncation bound of fixed point: each stage truncates its output by less than one LSB
// (2^-bits); that error runs through the stage's own feedback and every later stage, so the
// library's output differs from the same coefficients in exact arithmetic by at most
// LSB * sum_k ||impulse response of (1 / A_k) H_{k+1} ... H_n||_1 while nothing saturates or wraps.
// The l1 norms are summed until what each has left, bounded from the sections' states through
// norms in which each section contracts (no estimate from a pole radius alone), is below
// kTailFraction of it; then each norm is its sum plus that tail, and the result is enlarged by
// kBoundEnlargement. A run that reaches `maxSamples` first (by default kBoundWork over the number
// of sections, at least kMinBoundSamples) gives its sums as a lower estimate.
TruncationBoundResult TruncationBound(const std::vector<Biquad>& rounded, int bits, long long maxSamples = 0);
