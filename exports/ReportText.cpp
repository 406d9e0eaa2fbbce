// Every English text of the target report, made from its data here and nowhere else.
#include "exports/JsonText.h"
#include "exports/Numbers.h"
#include "exports/TargetReport.h"
#include "exports/Thresholds.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

using Json = nlohmann::ordered_json;

// Only the two integer formats count as fixed point; every branch on "fixed" below (postShift,
// limit cycle, integer stability test, the truncation fallback line) depends on this test, and the
// three float forms all take the other path.
bool IsFixed(TargetFormat f) { return f == TargetFormat::CmsisQ15 || f == TargetFormat::CmsisQ31; }

// Four significant digits.
std::string Brief(double v) {
    char buf[48];
    // to_chars writes no terminator and returns the end pointer in r.ptr, so the string is built
    // from [buf, r.ptr). The general format with precision 4 keeps four significant digits and
    // switches to an exponent for large or tiny values, e.g. 12346.0 gives "1.235e+04"; 48 chars
    // hold any double in this form.
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 4);
    return std::string(buf, r.ptr);
}

// Rounded up to four significant digits, so that a bound stays a bound.
std::string BriefUp(double v) {
    // Starts at 0.0 so that a failed parse leaves a value below any positive v, which then takes
    // the rounding-up branch.
    double shown = 0.0;
    const std::string s = Brief(v);
    std::from_chars(s.data(), s.data() + s.size(), shown);
    // If the four-digit text lies below v, adding a thousandth of |v| pushes the last shown digit
    // up by one. Example: v = 1.23449 shows "1.234", which is below v, so Brief(1.234 + 0.00123449
    // = 1.23523) gives "1.235", which stays at or above v.
    return shown < v ? Brief(shown + std::abs(v) * 1e-3) : s;
}

std::string Decibels(double v) {
    // NaN, +inf and -inf each get a word instead of a number, so callers can pass raw measurements
    // without testing them first.
    if (std::isnan(v))
        return "not measured";
    if (std::isinf(v))
        return v > 0 ? "unbounded" : "none";
    char buf[32];
    // One decimal place, e.g. -96.349 becomes "-96.3", then " dB" is appended.
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return std::string(buf) + " dB";
}

std::string DecibelsFs(double v) {
    const std::string t = Decibels(v);
    // "FS" is added only to numeric results, so "not measured", "unbounded" and "none" pass
    // through unchanged rather than becoming "noneFS".
    return t.ends_with(" dB") ? t + "FS" : t;
}

std::string Count(double n, const char* one, const char* many) {
    // The count is rounded to the nearest integer before choosing the word, so 1.4 reads "1
    // sample" and 0 reads "0 samples". Only exactly one takes the singular.
    const long long k = std::llround(n);
    return std::to_string(k) + " " + (k == 1 ? one : many);
}

// Gives the stable snake_case codes written to "reason_codes" in the JSON, beside the English text
// of the same reason.
const char* ReasonCodeName(ReasonCode c) {
    switch (c) {
    case ReasonCode::StageUnstable: return "stage_unstable";
    case ReasonCode::NumeratorZero: return "numerator_zero";
    case ReasonCode::Wraps: return "wraps";
    case ReasonCode::NonFinite: return "non_finite";
    case ReasonCode::ErrorAboveSignal: return "error_above_signal";
    case ReasonCode::LowAccuracy: return "low_accuracy";
    case ReasonCode::Saturates: return "saturates";
    case ReasonCode::LimitCycle: return "limit_cycle";
    case ReasonCode::GainError: return "gain_error";
    case ReasonCode::MagnitudeDeviation: return "magnitude_deviation";
    case ReasonCode::Unbounded: return "unbounded";
    }
    // Reached only for a value outside the listed enumerators; it yields an empty code rather than
    // undefined behaviour.
    return "";
}

// Turns the form ids carried in Reason::names into readable phrases for the "use ..." advice in
// ReasonText. Any id not listed is returned as it stands.
std::string FormPhrase(const std::string& id) {
    if (id == "c")
        return "double (the c form)";
    if (id == "cmsis-f32-df1")
        return "the df1 form (cmsis-f32-df1)";
    if (id == "cmsis-f32")
        return "the df2T form (cmsis-f32)";
    return id;
}

// The CMSIS-DSP function whose arithmetic each format is measured against, named in the "Measured
// in" line; CFloat gets a phrase instead of a function name.
const char* LibraryFunction(TargetFormat f) {
    switch (f) {
    case TargetFormat::CmsisQ15: return "arm_biquad_cascade_df1_q15";
    case TargetFormat::CmsisQ31: return "arm_biquad_cascade_df1_q31";
    case TargetFormat::CmsisF32: return "arm_biquad_cascade_df2T_f32";
    case TargetFormat::CmsisF32Df1: return "arm_biquad_cascade_df1_f32";
    case TargetFormat::CFloat: return "the header's transposed direct form II in float";
    }
    return "";
}

// The library whose documented arithmetic the simulator follows. df2T's float order changed in
// CMSIS-DSP 1.5.5 (d1 = b1 x + d2, then d1 += a1 y; before: d1 = (b1 x + a1 y) + d2), so the
// version is named wherever a CMSIS form is measured.
const char* LibraryVersion(TargetFormat f) { return f == TargetFormat::CFloat ? "" : "CMSIS-DSP 1.5.5 and later"; }

// What the library's documentation asks of the input of each function.
const char* InputRule(TargetFormat f) {
    // The same text goes both into the comment lines and into the JSON "input_rule", so the two
    // outputs stay in step. The two float CMSIS forms share one answer.
    switch (f) {
    case TargetFormat::CmsisQ15:
        return "CMSIS-DSP's rule for arm_biquad_cascade_df1_q15: its 64-bit accumulator cannot overflow and each stage's "
               "output saturates to 1.15; keep every stage's output within full scale";
    case TargetFormat::CmsisQ31:
        return "CMSIS-DSP's rule for arm_biquad_cascade_df1_q31: its accumulator keeps a single guard bit, so the input "
               "must be scaled down by 2 bits, within [-0.25, +0.25), to avoid overflows completely; a sum beyond it wraps";
    case TargetFormat::CmsisF32:
    case TargetFormat::CmsisF32Df1:
        return "CMSIS-DSP's float functions set no rule on the input: single precision's range holds any level";
    case TargetFormat::CFloat:
        return "the header's float arithmetic sets no rule on the input: single precision's range holds any level";
    }
    return "";
}

std::string StimulusText(const Stimulus& s) {
    // The level is shared by every stimulus kind, e.g. levelDb = -6 with levelIsRms gives "-6 dBFS
    // RMS".
    const std::string level = Brief(s.levelDb) + " dBFS " + (s.levelIsRms ? "RMS" : "peak");
    std::string t;
    switch (s.kind) {
    case StimulusKind::Impulse: t = "impulse of " + level; break;
    case StimulusKind::Chirp:
        t = "logarithmic chirp from " + Brief(s.f0) + " Hz to " + Brief(s.f1) + " Hz, " + level;
        break;
    case StimulusKind::Noise:
        t = "white noise, uniform, " + level + " (std::mt19937_64 seed " + std::to_string(s.seed) +
            ", the top 53 bits of each draw)";
        break;
    case StimulusKind::Sine:
        // The label is chosen in order: a full-scale probe wins whatever its name; otherwise a
        // sine named exactly "sine" is the pass-band centre, and any other sine is the point of
        // largest magnitude deviation.
        t = "sine at " + Brief(s.f0) + " Hz (" +
            (s.fullScaleProbe               ? "the largest gain; it finds the input limit and is not in the figures"
             : std::string(s.name) == "sine" ? "the pass band's centre"
                                             : "where the magnitude deviates most") +
            "), " + level;
        break;
    }
    // The length, and a zero tail when it is positive, are appended for every kind, after the
    // kind-specific part.
    t += ", " + std::to_string(s.length) + " samples";
    if (s.zeroTail > 0)
        t += ", then " + std::to_string(s.zeroTail) + " zeros";
    return t;
}

std::string LimitCycleText(const Measurement& m) {
    if (!m.limitCycle)
        return "not measured";
    const LimitCycle& c = *m.limitCycle;
    // The same suffix ends every settled or cycling case, because the detection runs on the zeros
    // that follow the noise.
    const std::string zeros = " after the noise's zero tail, from the integer state repeating";
    switch (c.state) {
    case LimitCycleState::None:
        // A positive period with state None means the integer state does repeat while the output
        // stays zero, so it is reported as no limit cycle, with the period given only as detail.
        if (c.period > 0)
            return "none (the output is zero: the state cycles every " + std::to_string(c.period) +
                   " samples inside the cascade, found " + std::to_string(c.samples) + " samples" + zeros + ")";
        return "none (the state reaches zero " + std::to_string(c.samples) + " samples" + zeros + ")";
    case LimitCycleState::Cycle:
        // The amplitude in LSB is turned into dBFS by scaling to the format's full scale, 2^-31
        // for Q31 and 2^-15 otherwise. Example: 1 LSB in Q15 is 20·log10(2^-15) ≈ -90.3, shown as
        // "-90.3 dBFS".
        return Brief(c.lsb) + " LSB (" + DecibelsFs(20.0 * std::log10(std::ldexp(c.lsb, -(m.form == TargetFormat::CmsisQ31 ? 31 : 15)))) +
               "), a cycle of " + std::to_string(c.period) + (c.period == 1 ? " sample" : " samples") + zeros;
    case LimitCycleState::Undetermined:
        // In this case lsb holds the largest output seen in the last 1024 zeros, not the amplitude
        // of a found cycle.
        return "not determined: no state repeated within " + std::to_string(c.samples) +
               " samples of zeros; the output's largest value in their last 1024 is " + Brief(c.lsb) + " LSB";
    }
    return "";
}

const char* LimitCycleWord(LimitCycleState s) {
    switch (s) {
    case LimitCycleState::None: return "none";
    case LimitCycleState::Cycle: return "cycle";
    case LimitCycleState::Undetermined: return "undetermined";
    }
    return "";
}

double JsonNumber(double v) { return v; } // non-finite values are written as null by JsonText

} // namespace

// Shared by the comment lines, the JSON "verdict" and the verdicts of the variants and choices, so
// all of them use the same three words.
const char* VerdictWord(Verdict v) {
    switch (v) {
    case Verdict::Usable: return "usable";
    case Verdict::Warning: return "warning";
    case Verdict::Unusable: return "unusable";
    }
    return "";
}

std::string TargetFormatName(TargetFormat f) {
    switch (f) {
    case TargetFormat::CmsisQ15: return "Q15";
    case TargetFormat::CmsisQ31: return "Q31";
    case TargetFormat::CmsisF32: return "float (df2T)";
    case TargetFormat::CmsisF32Df1: return "float (df1)";
    case TargetFormat::CFloat: return "float";
    }
    return "";
}

std::string ReasonText(const Reason& r, TargetFormat format) {
    // Without a stage number the stage text is empty; n0 falls back to 0.0 when no numbers came
    // with the reason, so every case can read it.
    const std::string stage = r.stage ? "stage " + std::to_string(*r.stage) : std::string();
    const std::string fmt = TargetFormatName(format);
    const double n0 = r.numbers.empty() ? 0.0 : r.numbers[0];
    switch (r.code) {
    case ReasonCode::StageUnstable:
        // A nonzero first number marks a pole exactly on the unit circle; zero marks a pole
        // outside it.
        return n0 != 0.0 ? stage + " is UNSTABLE in " + fmt + ": a pole lies exactly on the unit circle, so it never decays"
                         : stage + " is UNSTABLE in " + fmt + ": a pole lies outside the unit circle";
    case ReasonCode::NumeratorZero:
        return "the numerators of " + stage + " round to zero: the filter outputs silence in " + fmt;
    case ReasonCode::Wraps:
        // For Wraps and Saturates, a second number equal to 0.0 means the counted samples come
        // from signals on which the double design itself exceeds full scale, so the advice is to
        // lower the input. Any other second number, or none, takes the second wording.
        if (r.numbers.size() > 1 && r.numbers[1] == 0.0)
            return "an accumulator or the output wraps around in " + Count(n0, "sample", "samples") +
                   " of the test signals on which the design's own output exceeds full scale: keep the input "
                   "further below full scale";
        return "an accumulator or the output wraps around in " + Count(n0, "sample", "samples") +
               " of the test signals on which the design's own output stays within full scale";
    case ReasonCode::NonFinite:
        return "the output leaves float's range in " + Count(n0, "sample", "samples") + " of the test signals";
    case ReasonCode::ErrorAboveSignal:
        return "the arithmetic's error is as large as the signal (signal-to-error ratio " + Decibels(n0) +
               " on the noise)";
    case ReasonCode::LowAccuracy: {
        // n0 is the signal-to-error ratio. A negative value means the error exceeds the signal, so
        // its magnitude is shown, e.g. -3.2 gives "puts the error 3.2 dB above the signal". The
        // names list the forms to suggest, joined as ": use A, or B".
        std::string t = (IsFixed(format) ? fmt + " rounding" : "float rounding in the recursion");
        t += n0 < 0 ? " puts the error " + Decibels(-n0) + " above the signal"
                    : " leaves the error only " + Decibels(n0) + " below the signal";
        for (std::size_t i = 0; i < r.names.size(); ++i)
            t += (i == 0 ? ": use " : ", or ") + FormPhrase(r.names[i]);
        return t;
    }
    case ReasonCode::Saturates:
        if (r.numbers.size() > 1 && r.numbers[1] == 0.0)
            return "the output saturates in " + Count(n0, "sample", "samples") +
                   " of the test signals on which the design's own output exceeds full scale: keep the input "
                   "further below full scale";
        return "the output saturates in " + Count(n0, "sample", "samples") +
               " of the test signals on which the design's own output stays within full scale";
    case ReasonCode::LimitCycle:
        // Here a second number of 0.0 means the output never settled within the budget of zeros,
        // and n0 is the largest LSB value at its end rather than a cycle amplitude.
        if (r.numbers.size() > 1 && r.numbers[1] == 0.0)
            return "the output has not settled within the limit cycle's budget of zeros: up to " + Brief(n0) +
                   " LSB at its end";
        return "a limit cycle of " + (std::isfinite(n0) ? Brief(n0) : std::string("unbounded")) +
               " LSB remains after the input stops";
    case ReasonCode::GainError:
        // Only -inf counts as silence; +inf and NaN fall through to Decibels, which renders them
        // "unbounded" or "not measured".
        if (std::isinf(n0) && n0 < 0)
            return "the output is silent on the pass-band sine";
        return "the pass-band gain on the sine is off by " + Decibels(n0) +
               (r.numbers.size() > 1 ? " at " + Brief(r.numbers[1]) + " Hz" : std::string());
    case ReasonCode::Unbounded:
        // A positive n0 counts non-finite output samples; zero or less means only the difference
        // from the double design failed to be finite.
        if (n0 > 0)
            return "the error cannot be bounded: " + Count(n0, "sample", "samples") +
                   " of the test signals are no finite number at this rate";
        return "the error cannot be bounded: the difference from the double design is not finite";
    case ReasonCode::MagnitudeDeviation:
        // An infinite deviation means the magnitude collapses or diverges. The frequency comes
        // from the second number, or reads 0 Hz when it is missing.
        if (std::isinf(n0))
            return "the rounded coefficients' magnitude falls to zero (or leaves every bound) in the pass band, at " +
                   Brief(r.numbers.size() > 1 ? r.numbers[1] : 0.0) + " Hz";
        return "the rounded coefficients' magnitude deviates by " + Brief(n0) + " dB in the pass band (at " +
               Brief(r.numbers.size() > 1 ? r.numbers[1] : 0.0) + " Hz)";
    }
    return "";
}

// Builds the human-readable report one line at a time: the verdict and its reasons, how and where
// the filter was measured, the error figures, input headroom, gain, limit cycle, stages, the
// magnitude and truncation bounds, the choices made, and finally the test signals.
std::vector<std::string> ReportCommentLines(const TargetReport& report) {
    const Measurement& m = report.taken;
    const bool fixed = IsFixed(report.format);
    std::vector<std::string> lines;
    std::string verdict = "Verdict: ";
    // For Warning or Unusable, front() requires at least one reason, since the verdict line quotes
    // the first one. Any further reasons become "also" lines, and this loop runs even when the
    // verdict is Usable.
    if (m.verdict == Verdict::Usable)
        verdict += "usable";
    else
        verdict += (m.verdict == Verdict::Warning ? "usable with a warning: " : "unusable: ") +
                   ReasonText(m.reasons.front(), report.format);
    lines.push_back(verdict);
    for (std::size_t i = 1; i < m.reasons.size(); ++i)
        lines.push_back("  also: " + ReasonText(m.reasons[i], report.format));

    std::string setup = std::string("Measured in ") + TargetFormatName(report.format) + " (" +
                        LibraryFunction(report.format);
    if (*LibraryVersion(report.format) != '\0')
        setup += std::string(" as in ") + LibraryVersion(report.format);
    // For Q15 and Q31 m.fixed is dereferenced without a check, so a fixed measurement must carry
    // its fixed-point data.
    if (fixed)
        setup += ", postShift " + std::to_string(m.fixed->postShift);
    setup += std::string(", sections in ") + (m.order == SectionOrder::Ascending ? "ascending" : "descending") +
             " pole radius) on the test signals below, against the double-precision design on the same input:";
    lines.push_back(setup);
    // Only exactly two variants produce this line. Index 0 is read as the rounding build and index
    // 1 as the fused build, so the producer must keep that order.
    if (report.variants.size() == 2) {
        const Measurement& r = report.variants[0];
        const Measurement& f = report.variants[1];
        lines.push_back(std::string("  arithmetic: the worse of two builds, here ") +
                        (m.fused ? "the fused one" : "the one rounding each operation") +
                        ": each product and sum rounded (-ffp-contract=off, or -std=c99/c11) gives a signal-to-error "
                        "ratio of " + Decibels(r.serDb) + " and a largest error of " + DecibelsFs(r.maxErrorDbfs) +
                        " (" + VerdictWord(r.verdict) + "); the multiply-adds fused as GCC fuses them by default "
                        "when optimizing for a Cortex-M4F or M7 give " + Decibels(f.serDb) + " and " + DecibelsFs(f.maxErrorDbfs) +
                        " (" + VerdictWord(f.verdict) + ")");
    }
    // The largest and RMS errors come from the worst signal, while the signal-to-error ratio is
    // taken on the noise only.
    lines.push_back("  error: largest " + DecibelsFs(m.maxErrorDbfs) + ", RMS " + DecibelsFs(m.rmsErrorDbfs) +
                    " (the worst signal); signal-to-error ratio on the noise " + Decibels(m.serDb));
    lines.push_back("  samples that saturated, wrapped or overflowed: " + std::to_string(m.saturations));
    if (report.headroom) {
        const InputHeadroom& h = *report.headroom;
        std::string in = "  input: keep it below " + DecibelsFs(h.anyInputDbfs) +
                         " for any signal (no stage's output can then reach full scale; l1 sums of every partial "
                         "cascade over " + std::to_string(h.samples) + " samples" +
                         (h.converged ? "" : ", not decayed: an estimate") + "), below " + DecibelsFs(h.sineDbfs) +
                         " for a sine (the largest gain, at " + Brief(h.sineHz) + " Hz)";
        // Every full-scale probe among the figures appends its own overflow clause to the same
        // input line.
        for (std::size_t i = 0; i < m.perStimulus.size(); ++i)
            if (m.perStimulus[i].fullScaleProbe) {
                const StimulusFigures& f = m.perStimulus[i];
                // Saturated, wrapped and non-finite samples are summed, so any kind of overflow
                // makes the probe count as overflowing.
                const long long over = f.saturated + f.wrapped + f.nonFinite;
                in += over > 0 ? "; a 0 dBFS sine there overflows in " + Count(double(over), "sample", "samples")
                               : "; a 0 dBFS sine there does not overflow";
            }
        lines.push_back(in);
    }
    lines.push_back(std::string("  ") + InputRule(report.format));
    std::string gain = "  pass-band gain error on the sine: ";
    // Absent means the design is silent on the sine. -inf means the target is silent. +inf or NaN
    // is shown as "unbounded"; a finite value is shown in dB.
    if (!m.gainErrorDb)
        gain += "not measured (the design's own output is silent there)";
    else if (std::isinf(*m.gainErrorDb) && *m.gainErrorDb < 0)
        gain += "the target's output is silent";
    else
        gain += (std::isfinite(*m.gainErrorDb) ? Brief(*m.gainErrorDb) + " dB" : std::string("unbounded")) + " (at " +
                Brief(m.gainErrorHz) + " Hz, the worse of the sines)";
    lines.push_back(gain);
    // Limit cycles are reported only for the integer formats, matching the JSON, where float
    // formats carry a null "limit_cycle".
    if (fixed) {
        lines.push_back("  limit cycle after the noise: " + LimitCycleText(m));
    }
    for (std::size_t k = 0; k < m.stages.size(); ++k) {
        const StageFigures& s = m.stages[k];
        // Stages are numbered from 1 here, one line for each entry of m.stages.
        std::string line = "  stage " + std::to_string(k + 1) + ": ";
        line += s.stability.stable ? "stable" : s.stability.onCircle ? "UNSTABLE (a pole on the unit circle)" : "UNSTABLE";
        line += fixed ? " (exact test on the integers)" : " (exact test on the floats)";
        // A non-finite radius reads "unbounded" rather than being passed to ShortestText.
        line += ", largest pole radius " + (std::isfinite(s.poleRadius) ? ShortestText(s.poleRadius) : std::string("unbounded"));
        if (s.numeratorZero)
            line += "; its numerator rounds to zero";
        lines.push_back(line);
    }
    lines.push_back(std::string("  the cascade is ") + (m.stable ? "stable" : "not stable"));
    // BriefUp, not Brief, so that the printed deviation is never below the measured one.
    if (report.magnitudeDeviationDb)
        lines.push_back("  largest deviation of the magnitude from the double-precision cascade: " +
                        (std::isfinite(*report.magnitudeDeviationDb) ? BriefUp(*report.magnitudeDeviationDb) + " dB"
                                                                      : std::string("unbounded")) +
                        " where the design is within 3 dB of its peak (at " + Brief(m.magnitudeDeviationHz) +
                        " Hz; a grid of 4096 points and of points around the pole angles, refined around its "
                        "largest values)");
    // Only one truncation line is written: a finite proven bound first, otherwise a finite lower
    // estimate, otherwise a note for fixed formats only. Float formats with neither value get no
    // line.
    if (report.truncationBound && std::isfinite(*report.truncationBound))
        lines.push_back("  truncation bound: the output stays within " + BriefUp(*report.truncationBound) +
                        " of full scale of these coefficients in exact arithmetic while nothing saturates (l1 sums "
                        "over " + std::to_string(report.truncationSamples) +
                        " samples, each with its tail proven below 1e-6 of it from the sections' states, added; then "
                        "enlarged by 1 %)");
    else if (report.truncationLowerEstimate && std::isfinite(*report.truncationLowerEstimate))
        lines.push_back("  truncation bound: not proven; a lower estimate is " +
                        BriefUp(*report.truncationLowerEstimate) + " of full scale (l1 sums over " +
                        std::to_string(report.truncationSamples) +
                        " samples, before their proven tails fell below 1e-6 of them)");
    else if (fixed)
        lines.push_back("  truncation bound: not computed (a stage is not stable)");
    // Each choice compares the taken option's noise ratio with the other option's, or says the
    // other option cannot be made when building it failed.
    for (const Choice& c : report.choices) {
        std::string line = std::string("  choice of ") + (c.what == Choice::What::SectionOrder ? "section order: " : "form: ") +
                           c.taken + " taken (signal-to-error ratio on the noise " + Decibels(c.takenSerDb) + "); " +
                           c.notTaken;
        if (c.notTakenFailure)
            line += " cannot be made";
        else
            line += std::string(": ") + Decibels(c.notTakenSerDb) + ", " +
                    (c.notTakenVerdict == Verdict::Usable ? "usable"
                     : c.notTakenVerdict == Verdict::Warning ? "usable with a warning" : "unusable");
        lines.push_back(line);
    }
    // Q31 adds its note because its stimuli are 12 dB lower, following the ±0.25 input rule given
    // in InputRule.
    lines.push_back("Test signals (full scale is 1" + std::string(fixed ? ", the format's largest value" : "") +
                    (report.format == TargetFormat::CmsisQ31
                         ? "; 12 dB lower than for the other forms: the Q31 biquad wants its input within +-0.25"
                         : "") +
                    "):");
    for (const Stimulus& s : report.stimuli)
        lines.push_back("  " + std::string(s.name) + ": " + StimulusText(s));
    return lines;
}

// Puts the same measurement into JSON. Optional figures become null rather than being left out, so
// every key is present for every format; ordered_json keeps the keys in insertion order.
Json ReportJson(const TargetReport& report) {
    const Measurement& m = report.taken;
    Json top = ObjectWithRoom(20);
    std::string format;
    // The machine ids of the formats. cmsis-f32 and cmsis-f32-df1 are spelled the same as the form
    // ids that FormPhrase handles.
    switch (report.format) {
    case TargetFormat::CmsisQ15: format = "cmsis-q15"; break;
    case TargetFormat::CmsisQ31: format = "cmsis-q31"; break;
    case TargetFormat::CmsisF32: format = "cmsis-f32"; break;
    case TargetFormat::CmsisF32Df1: format = "cmsis-f32-df1"; break;
    case TargetFormat::CFloat: format = "c-float"; break;
    }
    top["format"] = format;
    top["verdict"] = VerdictWord(m.verdict);
    Json reasons = Json::array(), codes = Json::array();
    for (const Reason& r : m.reasons) {
        reasons.push_back(ReasonText(r, report.format));
        // Each reason is written twice, as English in "reasons" and as a structured code, stage,
        // numbers and names in "reason_codes"; both arrays share the same index.
        Json c = {{"code", ReasonCodeName(r.code)}};
        c["stage"] = r.stage ? Json(*r.stage) : Json(nullptr);
        Json numbers = Json::array();
        for (double v : r.numbers)
            numbers.push_back(JsonNumber(v));
        c["numbers"] = numbers;
        c["names"] = r.names;
        codes.push_back(c);
    }
    top["reasons"] = reasons;
    top["reason_codes"] = codes;
    top["max_error_dbfs"] = m.maxErrorDbfs;
    top["rms_error_dbfs"] = m.rmsErrorDbfs;
    top["ser_db"] = m.serDb;
    top["saturations"] = m.saturations;
    // The cycle's amplitude, 0 when the output settles to zero, null when not determined or not
    // measured (float); "limit_cycle" tells them apart.
    if (m.limitCycle && m.limitCycle->state == LimitCycleState::None)
        top["limit_cycle_lsb"] = 0;
    else
        top["limit_cycle_lsb"] = m.limitCycleLsb ? Json(*m.limitCycleLsb) : Json(nullptr);
    // The period is null unless a cycle was found, although lsb and samples are written in every
    // state.
    if (m.limitCycle)
        top["limit_cycle"] = {{"state", LimitCycleWord(m.limitCycle->state)},
                              {"lsb", m.limitCycle->lsb},
                              {"period", m.limitCycle->state == LimitCycleState::Cycle ? Json(m.limitCycle->period)
                                                                                       : Json(nullptr)},
                              {"samples", m.limitCycle->samples}};
    else
        top["limit_cycle"] = nullptr;
    top["gain_error_db"] = m.gainErrorDb ? Json(*m.gainErrorDb) : Json(nullptr);
    // The frequency is tied to the gain's optional, so both are null together.
    top["gain_error_hz"] = m.gainErrorDb ? Json(m.gainErrorHz) : Json(nullptr);
    top["truncation_bound"] = report.truncationBound ? Json(*report.truncationBound) : Json(nullptr);
    top["truncation_lower_estimate"] =
        report.truncationLowerEstimate ? Json(*report.truncationLowerEstimate) : Json(nullptr);
    top["magnitude_deviation_db"] =
        report.magnitudeDeviationDb ? Json(*report.magnitudeDeviationDb) : Json(nullptr);
    // Like the gain, the deviation's frequency is null whenever the deviation itself is absent.
    top["magnitude_deviation_hz"] = report.magnitudeDeviationDb ? Json(m.magnitudeDeviationHz) : Json(nullptr);
    top["post_shift"] = m.fixed ? Json(m.fixed->postShift) : Json(nullptr);
    top["stable"] = m.stable;
    // Without a headroom analysis all four input-limit keys are still written, as null.
    if (report.headroom) {
        top["input_limit_dbfs"] = report.headroom->anyInputDbfs;
        top["sine_input_limit_dbfs"] = report.headroom->sineDbfs;
        top["largest_gain_hz"] = report.headroom->sineHz;
        top["input_limit_converged"] = report.headroom->converged;
    } else {
        top["input_limit_dbfs"] = nullptr;
        top["sine_input_limit_dbfs"] = nullptr;
        top["largest_gain_hz"] = nullptr;
        top["input_limit_converged"] = nullptr;
    }
    top["input_rule"] = InputRule(report.format);
    Json stages = Json::array();
    for (const StageFigures& s : m.stages)
        stages.push_back({{"stable", s.stability.stable},
                          {"pole_on_circle", s.stability.onCircle},
                          {"pole_radius", s.poleRadius},
                          {"numerator_zero", s.numeratorZero}});
    top["stages"] = stages;
    // Unlike the text, which needs exactly two variants, any non-empty list is written here, each
    // entry labelled by its own fused flag.
    if (!report.variants.empty()) {
        top["arithmetic"] = m.fused ? "fused" : "rounded";
        Json variants = Json::array();
        for (const Measurement& v : report.variants)
            variants.push_back({{"arithmetic", v.fused ? "fused" : "rounded"},
                                {"compiler", v.fused ? "GCC's default (-ffp-contract=fast) at -O2 or -Os on a target "
                                                       "with fused multiply-add"
                                                     : "-ffp-contract=off, or -std=c99/c11"},
                                {"verdict", VerdictWord(v.verdict)},
                                {"ser_db", v.serDb},
                                {"max_error_dbfs", v.maxErrorDbfs},
                                {"rms_error_dbfs", v.rmsErrorDbfs},
                                {"saturations", v.saturations}});
        top["variants"] = variants;
    } else {
        top["arithmetic"] = nullptr;
        top["variants"] = nullptr;
    }
    Json stimuli = Json::array();
    for (std::size_t i = 0; i < report.stimuli.size(); ++i) {
        const Stimulus& s = report.stimuli[i];
        // The common keys come first, then the kind-specific ones. An impulse adds no
        // kind-specific key.
        Json j = {{"name", s.name}, {"length", s.length}, {"zero_tail", s.zeroTail}, {"level_dbfs", s.levelDb},
                  {"level", s.levelIsRms ? "rms" : "peak"}};
        if (s.kind == StimulusKind::Chirp) {
            j["shape"] = "logarithmic";
            j["f_start_hz"] = s.f0;
            j["f_end_hz"] = s.f1;
        } else if (s.kind == StimulusKind::Sine) {
            j["frequency_hz"] = s.f0;
        } else if (s.kind == StimulusKind::Noise) {
            j["distribution"] = "uniform";
            j["generator"] = "std::mt19937_64, top 53 bits";
            j["seed"] = s.seed;
        }
        // Figures are matched to stimuli by index, and a stimulus with no matching figures gets no
        // figure keys.
        if (i < m.perStimulus.size()) {
            const StimulusFigures& f = m.perStimulus[i];
            j["max_error_dbfs"] = f.maxErrorDbfs;
            j["rms_error_dbfs"] = f.rmsErrorDbfs;
            j["design_peak_dbfs"] = f.outputPeakDbfs;
            j["saturated"] = f.saturated;
            j["wrapped"] = f.wrapped;
            j["non_finite"] = f.nonFinite;
            j["full_scale_probe"] = f.fullScaleProbe;
        }
        stimuli.push_back(j);
    }
    top["stimuli"] = stimuli;
    Json choices = Json::array();
    for (const Choice& c : report.choices) {
        Json j = {{"choice", c.what == Choice::What::SectionOrder ? "section order" : "form"},
                  {"taken", c.taken},
                  {"taken_ser_db", c.takenSerDb},
                  {"taken_max_error_dbfs", c.takenMaxErrorDbfs},
                  {"not_taken", c.notTaken}};
        // A choice whose other option failed carries the failure's text in place of that option's
        // verdict and figures.
        if (c.notTakenFailure) {
            j["not_taken_failure"] = c.notTakenFailure->Text();
        } else {
            j["not_taken_verdict"] = VerdictWord(c.notTakenVerdict);
            j["not_taken_ser_db"] = c.notTakenSerDb;
            j["not_taken_max_error_dbfs"] = c.notTakenMaxErrorDbfs;
        }
        choices.push_back(j);
    }
    top["choices"] = choices;
    top["library"] = *LibraryVersion(report.format) != '\0' ? Json(LibraryVersion(report.format)) : Json(nullptr);
    // The verdict thresholds are exported as they are, so a reader can check each verdict against
    // the figures above.
    top["thresholds"] = {{"warn_ser_db", kWarnSerDb},
                         {"unusable_ser_db", kUnusableSerDb},
                         {"warn_deviation_db", kWarnDeviationDb},
                         {"unusable_deviation_db", kUnusableDeviationDb},
                         {"propose_form_gain_db", kProposeGainDb},
                         {"warn_limit_cycle_dbfs", kWarnLimitCycleDbfs},
                         {"unusable_limit_cycle_dbfs", kUnusableLimitCycleDbfs},
                         {"saturated_samples", kWarnSaturatedSamples}};
    return top;
}

std::string ReportJsonText(const TargetReport& report) {
    // Passes JsonText the names of the six keys whose values are arrays ("variants" may be null).
    return JsonText(ReportJson(report), {"reasons", "reason_codes", "stages", "stimuli", "choices", "variants"});
}
