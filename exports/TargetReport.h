#pragma once

// The report on an exported filter: what the target's arithmetic does to it, measured by running
// that arithmetic (exports/Simulator.h) on a stated set of test signals beside the double-precision
// design. The report is data; its English texts are made in one place (ReportCommentLines,
// ReportJsonText, ReasonText), and a caller that shows it in another language reads the codes and
// numbers, never the texts.
#include "engine/Cascade.h"
#include "exports/Biquads.h"
#include "exports/ExactStability.h"
#include "exports/Export.h"
#include "exports/Formats.h"
#include "exports/Quantize.h"
#include "exports/Report.h"
#include "platform/Messages.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class Verdict { Usable, Warning, Unusable };

enum class ReasonCode {
    StageUnstable,    // stage; numbers {1 when a pole lies exactly on the unit circle, else 0}
    NumeratorZero,    // stage: its b0, b1, b2 all round to zero, so the filter outputs silence
    Wraps,            // numbers {samples, 1 when the design's output stays within full scale there}:
                      // a Q31 accumulator or output wrapped
    NonFinite,        // numbers {samples}: a float output overflowed to infinity or NaN
    ErrorAboveSignal, // numbers {ser_db}: fixed point, the error is as large as the signal
    LowAccuracy,      // numbers {ser_db, error_above_signal_db}; names {forms that measure better}
    Saturates,        // numbers {samples, 1 when the design's output stays within full scale there}
    LimitCycle,       // numbers {lsb, 1 when the cycle is determined, 0 when the largest output seen}
    GainError,        // numbers {db, hz}: the sine's gain against the design's, and its frequency
    MagnitudeDeviation, // numbers {db, hz}: the pass band's largest deviation and where
    Unbounded,        // numbers {stimulus samples not finite, stimuli whose error is not finite}
};
// The codes are 0 .. kReasonCodeCount - 1: Unbounded is the last, and a code added after it names
// itself here instead.
inline constexpr int kReasonCodeCount = static_cast<int>(ReasonCode::Unbounded) + 1;

struct Reason {
    ReasonCode code;
    std::optional<int> stage; // 1-based, in the exported order
    std::vector<double> numbers;
    std::vector<std::string> names;
};

enum class StimulusKind { Impulse, Chirp, Noise, Sine };

// One test signal, exactly. Levels are in dB relative to full scale (1.0, or the fixed-point
// format's 2^bits), as a peak or as an RMS value.
struct Stimulus {
    StimulusKind kind;
    const char* name;      // "impulse", "chirp", "noise", "sine"
    int length = 0;        // samples of the signal itself
    int zeroTail = 0;      // zero samples after it (the noise: long enough to show a limit cycle)
    double levelDb = 0.0;
    bool levelIsRms = false;
    double f0 = 0.0, f1 = 0.0; // Hz: the chirp's start and end, the sine's frequency in f0
    std::uint64_t seed = 0;    // the noise: std::mt19937_64's seed
    // A 0 dBFS sine at the largest gain of any partial cascade: it finds the input limit, so an
    // overflow on it is reported as such and never turns the verdict.
    bool fullScaleProbe = false;
};

// The figures of one stimulus: errors against the double design on the same (quantized) input.
struct StimulusFigures {
    double maxErrorDbfs = 0.0; // -inf when the outputs agree exactly
    double rmsErrorDbfs = 0.0;
    double outputPeakDbfs = 0.0; // of the double design
    long long saturated = 0, wrapped = 0, nonFinite = 0;
    long long refused = 0; // samples of the stimulus that were not finite numbers (run as zeros)
    bool fullScaleProbe = false; // Stimulus::fullScaleProbe: outside the figures and the verdict
};

struct StageFigures {
    ExactStability stability;
    double poleRadius = 0.0; // from the roots in double, for information only
    bool numeratorZero = false;
};

enum class SectionOrder { Ascending, Descending };

// Fixed point after the input stops: the integer state with zero input is deterministic and takes
// finitely many values, so it ends in a cycle; found by the state repeating (DetectLimitCycle).
enum class LimitCycleState {
    None,        // the output settles to zero: the state reaches all zeros, or (`period` > 0) cycles
                 // inside the cascade with every output of the cycle zero
    Cycle,       // a cycle of `period` samples with an output other than zero, its largest |output| `lsb`
    Undetermined // no repeat within the budget; `lsb`: the largest |output| in its last window
};
struct LimitCycle {
    LimitCycleState state = LimitCycleState::None;
    double lsb = 0.0;
    long long period = 0;
    long long samples = 0; // zero-input samples run from the end of the noise's zero tail
};
// The zero-input run's budget in section-samples (each a stage's step and, per sample, a compare of
// the whole state), and its least length in samples: 2^16 samples or more, some 0.1 s at most.
inline constexpr long long kLimitCycleWork = 1LL << 25;
inline constexpr long long kLimitCycleMinSamples = 1LL << 16;

// One arrangement of the target's choices, measured.
struct Measurement {
    SectionOrder order = SectionOrder::Ascending;
    TargetFormat form = TargetFormat::CmsisQ15;
    // Float: the multiply-adds fused as GCC fuses them by default (exports/Simulator.h), or every
    // product and sum rounded on its own.
    bool fused = false;
    Verdict verdict = Verdict::Usable;
    std::vector<Reason> reasons;
    std::vector<StageFigures> stages;
    bool stable = true;
    std::vector<StimulusFigures> perStimulus; // of the stimuli measured, in the order of TargetReport::stimuli
    std::vector<StimulusKind> stimulusKinds;   // which they are
    double maxErrorDbfs = 0.0;  // largest over the stimuli
    double rmsErrorDbfs = 0.0;  // largest over the stimuli
    double serDb = 0.0;         // on the noise's second half (without its zero tail); +inf when exact
    long long saturations = 0;  // samples, all stimuli: saturated + wrapped + not finite
    // The sines' second halves, RMS ratio, the worse of the pass band's centre and the frequency of
    // the largest deviation; none when the design's output is silent on both.
    std::optional<double> gainErrorDb;
    double gainErrorHz = 0.0;
    // The pass band's largest magnitude deviation (PassBandMagnitudeDeviation) and where, in Hz.
    std::optional<double> magnitudeDeviationDb;
    double magnitudeDeviationHz = 0.0;
    std::optional<LimitCycle> limitCycle; // fixed point, measured on every stimulus
    std::optional<double> limitCycleLsb; // the cycle's amplitude when limitCycle is a Cycle
    bool tailSettled = true;             // false when the limit cycle is Undetermined
    // What the target holds: biquads before rounding (fixed point: L-infinity scaled) in this order,
    // the rounded values as doubles, and for fixed point the integers.
    std::vector<Biquad> biquads;
    std::vector<Biquad> rounded;
    std::optional<FixedPointBiquads> fixed;
    std::optional<Message> failure; // the arrangement cannot be made (no postShift fits)
};

// A choice the target allows, and what the arrangement not taken measured. The arrangements are
// ranked, and these figures taken, on the noise stimulus without its zero tail.
struct Choice {
    enum class What { SectionOrder, Form } what;
    std::string taken, notTaken; // "ascending", "descending"; a form's id
    Verdict notTakenVerdict = Verdict::Usable;
    double takenSerDb = 0.0, notTakenSerDb = 0.0;
    double takenMaxErrorDbfs = 0.0, notTakenMaxErrorDbfs = 0.0;
    std::optional<Message> notTakenFailure;
};

struct TargetReport {
    TargetFormat format = TargetFormat::CmsisQ15;
    std::vector<Stimulus> stimuli;
    Measurement taken;
    std::vector<Choice> choices;
    // Float: the taken arrangement measured with every operation rounded and with the
    // multiply-adds fused, in that order; `taken` is the worse of the two (the milder verdict, the
    // higher ratio, the smaller error rank better). Empty for fixed point, bit-exact either way.
    std::vector<Measurement> variants;
    // How loud the input may be, from the taken arrangement's exported numbers; measured with the
    // choices (MeasureOptions::compareChoices), as it never turns the verdict.
    std::optional<InputHeadroom> headroom;
    // The taken arrangement's pass-band magnitude deviation (Measurement::magnitudeDeviationDb).
    std::optional<double> magnitudeDeviationDb;
    // Fixed point: the truncation error's bound in units of full scale (see TruncationBound), none
    // where it is not computed (float, a stage not stable) or not proven within the run; then
    // truncationLowerEstimate holds the sums the run reached, a lower estimate of the bound.
    std::optional<double> truncationBound;
    std::optional<double> truncationLowerEstimate;
    long long truncationSamples = 0; // the l1 sums' run

    Verdict verdict() const { return taken.verdict; }
    const std::vector<Reason>& reasons() const { return taken.reasons; }
};

struct MeasureOptions {
    // The design the cascade came from: the sine's pass-band centre. Without it (an edited
    // listing) the sine sits where the double design's magnitude peaks.
    std::optional<DesignDescription> design;
    // Measure the arrangements not taken as well (section order; for float, the other CMSIS form).
    // Without them only the ascending order in the format's own form is measured.
    bool compareChoices = true;
    bool truncationBound = true;
    // The truncation bound's run in samples, and the input limit's l1 sums'; 0: the default budgets
    // (TruncationBound, ComputeInputHeadroom).
    long long truncationBoundSamples = 0;
    // The limit cycle's zero-input run in samples; 0: the default budget (kLimitCycleWork).
    long long limitCycleSamples = 0;
    // The longest stimulus and zero tail in samples (at least 64); 0: the defaults (impulse 2048,
    // chirp 8192, noise, sines and tail up to 32768).
    int maxStimulusLength = 0;
    // Share the independent parts (the stimuli, the two section orders, the deviation and the input
    // limits, the runs of the arrangement taken) between this thread and a second one. The figures
    // are the same either way; a caller that already keeps every core busy turns it off.
    bool parallel = true;
};

// Measures the cascade in the target's arithmetic. Throws QuelbaError Msg::NoSections for an empty
// cascade, Msg::FpOverflow for a coefficient beyond the format or a rate that is not finite, and the
// quantizer's Msg::ShiftTooLarge when no arrangement fits.
// A table comparing designs needs only report.verdict(): with compareChoices and truncationBound
// off it measures one arrangement (the ascending section order): on a loaded 2.1 GHz core about
// 3.5 ms for the twenty biquads of an order-20 Chebyshev band-pass at 8000 Hz, 11 ms for the forty
// of the order-40 one, whose slowest pole lengthens the stimuli.
TargetReport MeasureTarget(const Cascade& cascade, TargetFormat format, const MeasureOptions& options = {});

// The verdict and its reasons from a measurement's figures (stages, per-stimulus counts, SER, limit
// cycle, gain error) and the thresholds of exports/Thresholds.h: unusable reasons first.
void JudgeMeasurement(Measurement& m);

// The stimuli for a rate, a pass-band centre, the design's largest pole radius, the target's LSB
// (2^-lsbBits of full scale; 24 for float) and a headroom by which every level is lowered.
std::vector<Stimulus> ReportStimuli(double fs, double centre, double radius, int lsbBits, double headroomDb,
                                    int maxLength = 0);

// Q31's biquad keeps a single guard bit in its accumulator, and its documentation asks for the
// input within +-0.25: its stimuli are 12 dB lower than the others'.
inline constexpr double kQ31HeadroomDb = 12.0;
// A stimulus's samples in units of full scale (without the zero tail).
std::vector<double> StimulusSamples(const Stimulus& s, double fs);
// The sine's frequency for a design: the pass band's centre.
double PassBandCentre(const DesignDescription& design);


// The texts, made from the data in this one place.
const char* VerdictWord(Verdict v); // "usable", "warning", "unusable"
std::string ReasonText(const Reason& reason, TargetFormat format);
std::string TargetFormatName(TargetFormat format); // "Q15", "Q31", "float (arm_biquad_cascade_df2T_f32)", ...
std::vector<std::string> ReportCommentLines(const TargetReport& report);
// {"format", "verdict", "reasons" (texts), "reason_codes", "max_error_dbfs", "rms_error_dbfs",
//  "ser_db", "saturations", "limit_cycle_lsb", "gain_error_db", "truncation_bound",
//  "magnitude_deviation_db", "post_shift", "stable", "stages", "stimuli" (each exactly, with its
//  figures), "choices", "thresholds"}; a figure that is not measured or not finite is null.
nlohmann::ordered_json ReportJson(const TargetReport& report);
std::string ReportJsonText(const TargetReport& report);
