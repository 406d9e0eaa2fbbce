#pragma once

// The verdict's policy, every line of it in one place (docs/VERDICT.md gives the reason for each).
//
// Unusable when any of these holds:
// - a stage is not stable on the exported numbers, or its numerator rounds to all zeros;
// - a test signal saturates, wraps or leaves float's range where the double design's output on it
//   stays within full scale;
// - the signal-to-error ratio on the noise is below kUnusableSerDb;
// - a limit cycle is at or above kUnusableLimitCycleDbfs;
// - the pass band's magnitude (or the gain on the sine) deviates by more than kUnusableDeviationDb.
// Usable with a warning when none of those holds but one of these does:
// - a test signal saturates or wraps where the design's own output exceeds full scale (the input
//   is too loud for the filter's gain: a limit on the input, not a broken filter);
// - the ratio is below kWarnSerDb;
// - a limit cycle, or a zero-input output not determined within its budget, is at or above
//   kWarnLimitCycleDbfs;
// - the deviation exceeds kWarnDeviationDb.
// Usable otherwise. The truncation bound never turns the verdict: it is reported beside it.

// Signal-to-error ratio on the noise's second half, in dB. Below 20 dB the error is a tenth of
// the signal's amplitude: no filter to speak of. Below 40 dB (1 %) it is audible or measurable in
// most uses.
inline constexpr double kUnusableSerDb = 20.0;
inline constexpr double kWarnSerDb = 40.0;

// A float report proposes the other CMSIS form where it measures at least kWarnSerDb, or this much
// better than the form exported.
inline constexpr double kProposeGainDb = 6.0;

// Pass-band magnitude deviation from the double design, |dB|, and the gain error on the sine.
inline constexpr double kUnusableDeviationDb = 1.0;
inline constexpr double kWarnDeviationDb = 0.1;

// A zero-input limit cycle's amplitude relative to full scale. -40 dBFS (328 LSB in Q15) is a tone
// a hundredth of full scale left after the input stops; -60 dBFS (33 LSB) is worth a warning.
// Truncation towards minus infinity leaves most quiet cascades a few LSB from zero, which is
// harmless beside any signal.
inline constexpr double kUnusableLimitCycleDbfs = -40.0;
inline constexpr double kWarnLimitCycleDbfs = -60.0;

// Samples of the stimuli in which an output saturated or an accumulator wrapped: from this count
// on, a reason (unusable or a warning, as above).
inline constexpr long long kWarnSaturatedSamples = 1;
