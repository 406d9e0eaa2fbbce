#pragma once

#include "analysis/Stability.h"
#include "engine/Cascade.h"

#include <vector>

// Impulse and step responses of the cascade, run in double precision, each section as its own
// difference equation divided through by b[0] (CascadePolesZeros has already refused b[0] = 0).
//
// Length: for a stable cascade, until the response has settled, meaning the distance from its
// final value (0 for the impulse response, H(1) for the step response) has stayed below
// kSettleFraction of its largest value so far for kSettleRun consecutive samples and every
// internal state has settled likewise, capped at kMaxResponseLength samples; for a cascade that is
// not stable, kUnstableResponseLength samples.
inline constexpr double kSettleFraction = 1e-6;
inline constexpr int kSettleRun = 32;
inline constexpr int kMaxResponseLength = 65536;
inline constexpr int kUnstableResponseLength = 256;

std::vector<double> ImpulseResponse(const Cascade& cascade, const Stability& stability);

// Both at once, from one run: the step response is the running sum of the impulse response (the
// step is a sum of delayed impulses), each recorded until its own rule above holds.
void TimeResponses(const Cascade& cascade, const Stability& stability, std::vector<double>& impulse,
                   std::vector<double>& step);
std::vector<double> StepResponse(const Cascade& cascade, const Stability& stability);

// Runs the cascade (b[0]-normalised, transposed direct form II) on the input, one output per input.
std::vector<double> RunCascade(const Cascade& cascade, const std::vector<double>& input);
