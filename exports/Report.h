#pragma once

#include "exports/Biquads.h"
#include "exports/Quantize.h"

#include <optional>
#include <string>
#include <vector>

// What rounding the coefficients did to the filter, computed on the rounded coefficients.
struct StageReport {
    double maxPoleRadius = 0.0;
    bool stable = true;
    // Fixed point only: the largest output this stage (the partial cascade up to it) can reach for
    // an input bounded by full scale: the l1 norm of the partial cascade's impulse response, run
    // in double precision until the tail estimated from the largest pole radius r (the largest
    // |output| or |state| m of a section left, m / (1 - r) of sum to come) is below 1e-6 of the
    // sum; infinite when a stage up to it is not stable.
    std::optional<double> peakOutput;
};

struct QuantizationReport {
    std::vector<StageReport> stages;
    bool stable = true;
    // Largest |20 log10(|H_rounded| / |H_double|)| over the sweep points (exact pi) where the double
    // response is above -60 dB; absent when no sweep point is; infinite where the rounded
    // response vanishes there.
    std::optional<double> maxDeviationDb;
    // Fixed point only: a bound, in units of full scale, on the difference between the library's
    // output and the same rounded coefficients run in exact arithmetic on the same input, while no
    // accumulator wraps or saturates. Each stage truncates its output by less than one LSB
    // (2^-bits); that error runs through the stage's own feedback and every later stage, so the
    // bound is LSB * sum_k ||impulse response of (1 / A_k) H_{k+1} ... H_n||_1 (the norms summed
    // as for peakOutput), times 1.01 for the tails cut off. Infinite when a stage is not stable.
    std::optional<double> outputErrorBound;
};

// `reference` are the double-precision biquads, `rounded` the same biquads after rounding (float
// or fixed point; for fixed point pass `fixed` too). fs gives the sweep.
QuantizationReport MakeReport(const std::vector<Biquad>& reference, const std::vector<Biquad>& rounded, double fs,
                              const FixedPointBiquads* fixed);

// The report as comment lines, each starting with `prefix` (e.g. "// "). The word "UNSTABLE"
// appears exactly when a stage is not stable.
std::vector<std::string> ReportLines(const QuantizationReport& report, const FixedPointBiquads* fixed);

// Largest pole radius of one biquad.
double BiquadPoleRadius(const Biquad& q);
