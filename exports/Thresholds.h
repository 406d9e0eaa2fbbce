#pragma once

// Where a measured figure turns the report's verdict: every threshold of the verdict, in one place.
// A figure beyond a warning threshold makes the verdict "usable with a warning"; one beyond an
// unusable threshold, or a structural fault (a stage not stable on the exported numbers, a
// numerator that rounds to all zeros, an accumulator that wraps, an output that is not finite),
// makes it "unusable". The bounds (the truncation bound) never turn the verdict: they are reported
// beside the measured figures.

// Signal-to-error ratio on the noise stimulus, in dB.
inline constexpr double kWarnSerDb = 40.0;
// An error as large as the signal, in any arithmetic (a float report then proposes the form that
// measures better, double above all).
inline constexpr double kUnusableSerDb = 0.0;

// A float report proposes the other CMSIS form where it measures at least kWarnSerDb, or this much
// better than the form exported.
inline constexpr double kProposeGainDb = 6.0;

// Pass-band gain error on the centre sine, |dB|.
inline constexpr double kWarnGainErrorDb = 0.5;

// A zero-input limit cycle's amplitude, in dB relative to full scale, from which it is worth a
// warning (33 LSB in Q15). Truncation towards minus infinity leaves most quiet cascades a few LSB
// away from zero, which is harmless beside any signal.
inline constexpr double kWarnLimitCycleDbfs = -60.0;

// Samples of the stimuli in which an output saturated, or (Q31) an accumulator wrapped on the
// stimuli louder than the noise: from this count on, a warning. A wrap on the noise itself (-12 dBFS
// RMS, within the +-0.25 the Q31 biquad's accumulator is documented to need) is unusable.
inline constexpr long long kWarnSaturatedSamples = 1;
