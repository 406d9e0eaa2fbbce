#include "exports/TargetReport.h"

#include "engine/FilterKind.h"
#include "platform/Error.h"
#include "platform/Together.h"
#include "exports/Report.h"
#include "exports/Scaling.h"
#include "exports/Simulator.h"
#include "exports/Thresholds.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <functional>
#include <random>
#include <utility>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Samples at the end of the noise's zero tail in which a limit cycle is looked for.
constexpr int kLimitCycleWindow = 1024;
// The noise, the sine and the zero tail grow with the design's slowest decay within these bounds.
constexpr int kMinLength = 4096;
constexpr int kMaxLength = 32768;

double Db(double amplitude) { return amplitude > 0.0 ? 20.0 * std::log10(amplitude) : -kInf; }

bool IsFixed(TargetFormat f) { return f == TargetFormat::CmsisQ15 || f == TargetFormat::CmsisQ31; }

int Bits(TargetFormat f) { return f == TargetFormat::CmsisQ31 ? 31 : 15; }

int Severity(Verdict v) { return static_cast<int>(v); }

std::vector<Biquad> InOrder(std::vector<Biquad> qs, SectionOrder order) {
    std::vector<std::pair<double, Biquad>> keyed;
    for (const Biquad& q : qs)
        keyed.emplace_back(BiquadPoleRadius(q), q);
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& x, const auto& y) {
        return order == SectionOrder::Ascending ? x.first < y.first : x.first > y.first;
    });
    for (std::size_t i = 0; i < qs.size(); ++i)
        qs[i] = keyed[i].second;
    return qs;
}

// The double design (DF2T in double) on in[0, n) into out, from the state `state` (two values a
// biquad; empty: zero), which it leaves as the run ends.
void RunReference(const std::vector<Biquad>& qs, const double* in, std::size_t n, double* out,
                  std::vector<double>& state) {
    std::vector<double> sos(6 * qs.size());
    for (std::size_t k = 0; k < qs.size(); ++k) {
        const double row[6] = {qs[k].b[0], qs[k].b[1], qs[k].b[2], 1.0, qs[k].a[1], qs[k].a[2]};
        std::copy(row, row + 6, sos.begin() + 6 * k);
    }
    state.resize(2 * qs.size(), 0.0);
    SimulateCHeaderDouble(reinterpret_cast<const double(*)[6]>(sos.data()), static_cast<int>(qs.size()), state.data(),
                          in, out, n);
}

std::vector<double> RunReference(const std::vector<Biquad>& qs, const std::vector<double>& input) {
    std::vector<double> state, out(input.size());
    RunReference(qs, input.data(), input.size(), out.data(), state);
    return out;
}

// A stimulus with its zero tail, rounded to the target's input: the values the target receives,
// in units of full scale.
// A sample that is not a finite number is never converted (its conversion to an integer is
// undefined): it enters as zero and is counted in `refused`, which makes the filter unusable.
std::vector<double> TargetInput(const Stimulus& s, double fs, TargetFormat format, long long& refused) {
    std::vector<double> x = StimulusSamples(s, fs);
    refused = 0;
    const double scale = std::ldexp(1.0, Bits(format));
    for (double& v : x) {
        if (!std::isfinite(v)) {
            v = 0.0;
            ++refused;
            continue;
        }
        if (IsFixed(format)) {
            v = std::clamp(std::round(v * scale), -scale, scale - 1.0) / scale;
        } else {
            v = static_cast<float>(v);
        }
    }
    // The zero tail: zero in every format.
    x.resize(x.size() + static_cast<std::size_t>(s.zeroTail), 0.0);
    return x;
}

// The target's output for an input, in units of full scale. For fixed point `fixedState`, where
// given, holds the integer state to start from (empty: zero) and receives the state at the end.
std::vector<double> RunTarget(const Measurement& m, const std::vector<double>& input, OverflowCount& count,
                              std::vector<std::int32_t>* fixedState = nullptr) {
    const std::size_t n = input.size();
    const int stages = static_cast<int>(m.rounded.size());
    std::vector<double> out(n);
    switch (m.form) {
    case TargetFormat::CmsisQ15: {
        std::vector<std::int16_t> c(6 * stages), state(4 * stages, 0), in(n), y(n);
        if (fixedState != nullptr && fixedState->size() == state.size())
            std::copy(fixedState->begin(), fixedState->end(), state.begin());
        for (int k = 0; k < stages; ++k) {
            const auto& q = m.fixed->coeffs[k];
            const std::int16_t row[6] = {static_cast<std::int16_t>(q[0]), 0, static_cast<std::int16_t>(q[1]),
                                         static_cast<std::int16_t>(q[2]), static_cast<std::int16_t>(q[3]),
                                         static_cast<std::int16_t>(q[4])};
            std::copy(row, row + 6, c.begin() + 6 * k);
        }
        for (std::size_t i = 0; i < n; ++i)
            in[i] = static_cast<std::int16_t>(input[i] * 0x1p15); // a power of two: exact, as ldexp
        SimulateDf1Q15(c.data(), stages, m.fixed->postShift, state.data(), in.data(), y.data(), n, &count);
        for (std::size_t i = 0; i < n; ++i)
            out[i] = static_cast<double>(y[i]) * 0x1p-15;
        if (fixedState != nullptr)
            fixedState->assign(state.begin(), state.end());
        break;
    }
    case TargetFormat::CmsisQ31: {
        std::vector<std::int32_t> c(5 * stages), state(4 * stages, 0), in(n), y(n);
        if (fixedState != nullptr && fixedState->size() == state.size())
            state = *fixedState;
        for (int k = 0; k < stages; ++k)
            for (int i = 0; i < 5; ++i)
                c[5 * k + i] = static_cast<std::int32_t>(m.fixed->coeffs[k][i]);
        for (std::size_t i = 0; i < n; ++i)
            in[i] = static_cast<std::int32_t>(input[i] * 0x1p31);
        SimulateDf1Q31(c.data(), stages, m.fixed->postShift, state.data(), in.data(), y.data(), n, &count);
        for (std::size_t i = 0; i < n; ++i)
            out[i] = static_cast<double>(y[i]) * 0x1p-31;
        if (fixedState != nullptr)
            fixedState->assign(state.begin(), state.end());
        break;
    }
    case TargetFormat::CmsisF32:
    case TargetFormat::CmsisF32Df1:
    case TargetFormat::CFloat: {
        std::vector<float> in(input.begin(), input.end()), y(n);
        if (m.form == TargetFormat::CFloat) {
            std::vector<float> sos(6 * stages), state(2 * stages, 0.0f);
            for (int k = 0; k < stages; ++k) {
                const Biquad& q = m.rounded[k];
                const float row[6] = {float(q.b[0]), float(q.b[1]), float(q.b[2]), 1.0f, float(q.a[1]), float(q.a[2])};
                std::copy(row, row + 6, sos.begin() + 6 * k);
            }
            SimulateCHeaderFloat(reinterpret_cast<const float(*)[6]>(sos.data()), stages, state.data(), in.data(),
                                 y.data(), n, &count, m.fused);
        } else {
            std::vector<float> c(5 * stages);
            for (int k = 0; k < stages; ++k) {
                const Biquad& q = m.rounded[k];
                const float row[5] = {float(q.b[0]), float(q.b[1]), float(q.b[2]), float(-q.a[1]), float(-q.a[2])};
                std::copy(row, row + 5, c.begin() + 5 * k);
            }
            if (m.form == TargetFormat::CmsisF32) {
                std::vector<float> state(2 * stages, 0.0f);
                SimulateDf2TF32(c.data(), stages, state.data(), in.data(), y.data(), n, &count, m.fused);
            } else {
                std::vector<float> state(4 * stages, 0.0f);
                SimulateDf1F32(c.data(), stages, state.data(), in.data(), y.data(), n, &count, m.fused);
            }
        }
        out.assign(y.begin(), y.end());
        break;
    }
    }
    return out;
}

// The fixed-point cascade with zero input, one sample at a time, through the simulator itself.
// Its whole state (every stage's x[n-1], x[n-2], y[n-1], y[n-2]) is a vector of integers and the
// next state a function of it alone.
class ZeroInputRun {
  public:
    ZeroInputRun(const Measurement& m, const std::vector<std::int32_t>& state)
        : q15_(m.form == TargetFormat::CmsisQ15), stages_(static_cast<int>(m.fixed->coeffs.size())),
          postShift_(m.fixed->postShift) {
        for (const auto& q : m.fixed->coeffs) {
            if (q15_)
                for (int i = 0; i < 5; ++i)
                    k15_.push_back(static_cast<std::int16_t>(q[i]));
            else
                c31_.insert(c31_.end(), {std::int32_t(q[0]), std::int32_t(q[1]), std::int32_t(q[2]),
                                         std::int32_t(q[3]), std::int32_t(q[4])});
        }
        if (q15_)
            s15_.assign(state.begin(), state.end());
        else
            s31_.assign(state.begin(), state.end());
    }

    // One zero sample in; the output in LSB.
    std::int32_t Step() {
        if (q15_) {
            // SimulateDf1Q15's stage, written out for one sample: the exact sum of the five
            // products, shifted right (rounding towards minus infinity), saturated.
            const int shift = 15 - postShift_;
            std::int64_t x = 0;
            for (int k = 0; k < stages_; ++k) {
                const std::int64_t* c = k15_.data() + 5 * k;
                std::int16_t* st = s15_.data() + 4 * k;
                // The state's products first: only the last sum waits for the stage before (the
                // sum is exact, so its order does not matter).
                std::int64_t y = ((c[1] * st[0] + c[2] * st[1]) + (c[3] * st[2] + c[4] * st[3]) + c[0] * x) >> shift;
                y = std::clamp<std::int64_t>(y, -32768, 32767);
                st[1] = st[0];
                st[0] = static_cast<std::int16_t>(x);
                st[3] = st[2];
                st[2] = static_cast<std::int16_t>(y);
                x = y;
            }
            return static_cast<std::int32_t>(x);
        }
        const std::int32_t in = 0;
        std::int32_t out = 0;
        SimulateDf1Q31(c31_.data(), stages_, postShift_, s31_.data(), &in, &out, 1);
        return out;
    }

    bool SameState(const ZeroInputRun& o) const { return q15_ ? s15_ == o.s15_ : s31_ == o.s31_; }
    bool Zero() const {
        return q15_ ? std::all_of(s15_.begin(), s15_.end(), [](std::int16_t v) { return v == 0; })
                    : std::all_of(s31_.begin(), s31_.end(), [](std::int32_t v) { return v == 0; });
    }

  private:
    bool q15_;
    int stages_, postShift_;
    std::vector<std::int16_t> s15_;
    std::vector<std::int64_t> k15_; // Q15's b0, b1, b2, a1, a2 per stage, widened once
    std::vector<std::int32_t> c31_, s31_;
};

// With zero input the state's next value depends on the state alone, and the states are finitely
// many: the run ends in a cycle. Brent's method finds its period P with no more than
// 2 (mu + P) steps (mu: the samples before the cycle), comparing whole states, so the answer is
// exact: all zeros is "none", any other cycle is a limit cycle of the largest |output| over one
// period. Not found within `budget` samples: undetermined, with the largest |output| of the last
// kLimitCycleWindow samples run.
LimitCycle DetectLimitCycle(const Measurement& m, const std::vector<std::int32_t>& endState, long long budget) {
    LimitCycle lc;
    ZeroInputRun hare(m, endState);
    if (hare.Zero())
        return lc;
    ZeroInputRun tortoise = hare;
    long long power = 1, lambda = 1, steps = 1;
    std::int64_t recent = 0;
    std::vector<std::int32_t> window(kLimitCycleWindow, 0);
    // The outputs since the tortoise last moved: when the states meet they are one whole period,
    // so its amplitude needs no second run (up to a period of kKeptPeriod).
    constexpr std::size_t kKeptPeriod = std::size_t{1} << 16;
    std::vector<std::int32_t> sinceTortoise;
    const auto step = [&]() {
        const std::int32_t y = hare.Step();
        window[static_cast<std::size_t>(steps % kLimitCycleWindow)] = y;
        if (sinceTortoise.size() < kKeptPeriod)
            sinceTortoise.push_back(y);
        ++steps;
    };
    step();
    while (!hare.SameState(tortoise)) {
        if (steps >= budget) {
            for (std::int32_t y : window)
                recent = std::max<std::int64_t>(recent, std::abs(std::int64_t{y}));
            lc.state = LimitCycleState::Undetermined;
            lc.lsb = static_cast<double>(recent);
            lc.samples = steps;
            return lc;
        }
        if (power == lambda) {
            tortoise = hare;
            power *= 2;
            lambda = 0;
            sinceTortoise.clear();
        }
        step();
        ++lambda;
    }
    lc.samples = steps;
    if (hare.Zero())
        return lc; // the zero state, its own cycle of one sample
    std::int64_t peak = 0;
    if (sinceTortoise.size() == static_cast<std::size_t>(lambda)) {
        for (std::int32_t y : sinceTortoise)
            peak = std::max<std::int64_t>(peak, std::abs(std::int64_t{y}));
    } else {
        for (long long i = 0; i < lambda; ++i)
            peak = std::max<std::int64_t>(peak, std::abs(std::int64_t{hare.Step()}));
    }
    // A cycle can run inside the cascade while a later stage rounds every sample of it to zero:
    // the output is then zero for ever, which is what "none" tells the user. The inner period is
    // kept for the text.
    lc.state = peak == 0 ? LimitCycleState::None : LimitCycleState::Cycle;
    lc.lsb = static_cast<double>(peak);
    lc.period = lambda;
    return lc;
}

// The inputs and the double design's outputs, shared by every arrangement measured.
struct Bench {
    std::vector<Biquad> reference; // the double design
    double fs = 0.0;
    std::vector<Stimulus> stimuli;
    std::vector<std::vector<double>> inputs, references;
    std::vector<long long> refused; // samples of each stimulus that were not finite numbers
};

// Makes the arrangement: the biquads in order, scaled and quantized for fixed point, rounded to
// float otherwise. Records a failure instead of throwing.
Measurement Arrange(const std::vector<Biquad>& qs, SectionOrder order, TargetFormat form) {
    Measurement m;
    m.order = order;
    m.form = form;
    try {
        if (IsFixed(form)) {
            m.biquads = LinfScaled(InOrder(qs, order));
            m.fixed = QuantizeBiquads(m.biquads, form == TargetFormat::CmsisQ31 ? FixedFormat::Q31 : FixedFormat::Q15);
            m.rounded = DequantizedBiquads(*m.fixed);
        } else {
            m.biquads = InOrder(qs, order);
            m.rounded = FloatRoundedBiquads(m.biquads);
        }
    } catch (const QuelbaError& e) {
        m.failure = e.message();
    }
    return m;
}

} // namespace

void JudgeMeasurement(Measurement& m) {
    const bool fixed = IsFixed(m.form);
    std::vector<Reason> unusable, warnings;
    // Silence first: it is what the user hears, whatever else is wrong.
    for (std::size_t k = 0; k < m.stages.size(); ++k)
        if (m.stages[k].numeratorZero)
            unusable.push_back({ReasonCode::NumeratorZero, static_cast<int>(k) + 1, {}, {}});
    for (std::size_t k = 0; k < m.stages.size(); ++k)
        if (!m.stages[k].stability.stable)
            unusable.push_back(
                {ReasonCode::StageUnstable, static_cast<int>(k) + 1, {m.stages[k].stability.onCircle ? 1.0 : 0.0}, {}});
    // An overflow where the design itself stays within full scale is the arithmetic's fault; where
    // the design's output exceeds full scale, the input was too loud for the filter's gain.
    long long wrappedIn = 0, wrappedOut = 0, saturatedIn = 0, saturatedOut = 0, nonFinite = 0;
    for (const StimulusFigures& f : m.perStimulus) {
        if (f.fullScaleProbe)
            continue;
        const bool within = !(f.outputPeakDbfs > 0.0);
        (within ? wrappedIn : wrappedOut) += f.wrapped;
        (within ? saturatedIn : saturatedOut) += f.saturated;
        nonFinite += f.nonFinite;
    }
    if (wrappedIn >= kWarnSaturatedSamples)
        unusable.push_back({ReasonCode::Wraps, std::nullopt, {double(wrappedIn), 1.0}, {}});
    else if (wrappedOut >= kWarnSaturatedSamples)
        warnings.push_back({ReasonCode::Wraps, std::nullopt, {double(wrappedOut), 0.0}, {}});
    if (nonFinite > 0)
        unusable.push_back({ReasonCode::NonFinite, std::nullopt, {double(nonFinite)}, {}});
    // An error that cannot be bounded is never usable: a test signal that is no finite number at
    // this rate, or a difference from the design that is not finite.
    long long refused = 0, unbounded = 0;
    for (const StimulusFigures& f : m.perStimulus) {
        if (f.fullScaleProbe)
            continue;
        refused += f.refused;
        unbounded += !(f.maxErrorDbfs < kInf);
    }
    if (refused > 0 || unbounded > 0)
        unusable.push_back({ReasonCode::Unbounded, std::nullopt, {double(refused), double(unbounded)}, {}});
    if (saturatedIn >= kWarnSaturatedSamples)
        unusable.push_back({ReasonCode::Saturates, std::nullopt, {double(saturatedIn), 1.0}, {}});
    else if (saturatedOut >= kWarnSaturatedSamples)
        warnings.push_back({ReasonCode::Saturates, std::nullopt, {double(saturatedOut), 0.0}, {}});
    // The error against the signal. In float the reason names the rounding of the recursion, so
    // that the form that avoids it can be proposed; in fixed point an error above the signal has
    // its own words.
    if (fixed && m.serDb < 0.0)
        unusable.push_back({ReasonCode::ErrorAboveSignal, std::nullopt, {m.serDb}, {}});
    else if (!(m.serDb >= kUnusableSerDb))
        unusable.push_back({ReasonCode::LowAccuracy, std::nullopt, {m.serDb, -m.serDb}, {}});
    else if (!(m.serDb >= kWarnSerDb))
        warnings.push_back({ReasonCode::LowAccuracy, std::nullopt, {m.serDb, -m.serDb}, {}});
    if (m.limitCycle && m.limitCycle->state != LimitCycleState::None) {
        const double dbfs = Db(std::ldexp(m.limitCycle->lsb, -Bits(m.form)));
        const bool determined = m.limitCycle->state == LimitCycleState::Cycle;
        const Reason r{ReasonCode::LimitCycle, std::nullopt, {m.limitCycle->lsb, determined ? 1.0 : 0.0}, {}};
        if (determined && !(dbfs < kUnusableLimitCycleDbfs))
            unusable.push_back(r);
        else if (!(dbfs < kWarnLimitCycleDbfs))
            warnings.push_back(r);
    }
    if (m.magnitudeDeviationDb) {
        const double d = *m.magnitudeDeviationDb;
        const Reason r{ReasonCode::MagnitudeDeviation, std::nullopt, {d, m.magnitudeDeviationHz}, {}};
        if (!(d <= kUnusableDeviationDb))
            unusable.push_back(r);
        else if (!(d <= kWarnDeviationDb))
            warnings.push_back(r);
    }
    if (m.gainErrorDb) {
        const Reason r{ReasonCode::GainError, std::nullopt, {*m.gainErrorDb, m.gainErrorHz}, {}};
        if (!(std::abs(*m.gainErrorDb) <= kUnusableDeviationDb))
            unusable.push_back(r);
        else if (!(std::abs(*m.gainErrorDb) <= kWarnDeviationDb))
            warnings.push_back(r);
    }
    m.verdict = !unusable.empty() ? Verdict::Unusable : !warnings.empty() ? Verdict::Warning : Verdict::Usable;
    m.reasons = unusable;
    m.reasons.insert(m.reasons.end(), warnings.begin(), warnings.end());
}

namespace {

// Both pieces of work at once where `parallel` (platform/Together.h), one after the other otherwise.
template <class F, class G>
void Together(bool parallel, F&& first, G&& second) {
    if (parallel) {
        ::Together(std::function<void()>(std::forward<F>(first)), std::function<void()>(std::forward<G>(second)));
    } else {
        first();
        second();
    }
}

// What one stimulus gives an arrangement: its figures, and where it is the noise its ratio and
// the limit cycle after it, where it is a sine its gain error.
struct StimulusRun {
    StimulusFigures f;
    std::optional<double> serDb;
    std::optional<LimitCycle> limitCycle;
    std::optional<double> gainErrorDb;
};

// A fixed-point arrangement's run of the noise without its zero tail, kept to be resumed: the
// integer state after it decides the rest exactly.
struct NoiseHead {
    std::vector<double> out;
    OverflowCount count;
    std::vector<std::int32_t> state;
};

// With `head`, a noise-only run fills it, and a full run of the noise goes on from it.
StimulusRun RunStimulus(const Measurement& m, const Bench& bench, std::size_t i, bool noiseOnly,
                        long long limitCycleSamples, NoiseHead* head) {
    const Stimulus& st = bench.stimuli[i];
    const std::vector<double>& ref = bench.references[i];
    const std::vector<double>& input = bench.inputs[i];
    OverflowCount count;
    std::vector<std::int32_t> endState;
    std::vector<double> got;
    const bool resumable = head != nullptr && IsFixed(m.form) && st.kind == StimulusKind::Noise;
    if (noiseOnly) {
        got = RunTarget(m, std::vector<double>(input.begin(), input.begin() + st.length), count,
                        resumable ? &endState : nullptr);
        if (resumable)
            *head = NoiseHead{got, count, endState};
    } else if (resumable && head->out.size() == static_cast<std::size_t>(st.length)) {
        endState = head->state;
        got = head->out;
        const std::vector<double> tail = RunTarget(m, std::vector<double>(input.begin() + st.length, input.end()), count, &endState);
        got.insert(got.end(), tail.begin(), tail.end());
        count.saturated += head->count.saturated;
        count.wrapped += head->count.wrapped;
        count.nonFinite += head->count.nonFinite;
    } else {
        got = RunTarget(m, input, count, &endState);
    }
    double worst = 0.0, sumSq = 0.0, peak = 0.0;
    for (std::size_t n = 0; n < got.size(); ++n) {
        double e = std::abs(got[n] - ref[n]);
        if (std::isnan(e))
            e = kInf;
        worst = std::max(worst, e);
        sumSq += e * e;
        peak = std::max(peak, std::abs(ref[n]));
    }
    StimulusRun run;
    StimulusFigures& f = run.f;
    f.maxErrorDbfs = Db(worst);
    f.rmsErrorDbfs = Db(std::sqrt(sumSq / static_cast<double>(got.size())));
    f.outputPeakDbfs = Db(peak);
    f.saturated = count.saturated;
    f.wrapped = count.wrapped;
    f.nonFinite = count.nonFinite;
    f.refused = bench.refused[i];
    f.fullScaleProbe = st.fullScaleProbe;
    if (st.fullScaleProbe)
        return run; // only its overflows are reported: the input limit, not a figure of the filter
    if (st.kind == StimulusKind::Noise) {
        // The ratio over the noise's second half, where the design's output has built up.
        double signal = 0.0, error = 0.0;
        for (int n = st.length / 2; n < st.length; ++n) {
            signal += ref[n] * ref[n];
            const double e = got[n] - ref[n];
            error += std::isnan(e) ? kInf : e * e;
        }
        double ser = error > 0.0 ? 10.0 * std::log10(signal / error) : kInf;
        if (std::isnan(ser))
            ser = -kInf;
        run.serDb = ser;
        if (IsFixed(m.form) && !noiseOnly) {
            // From the end of the zero tail on, the integer state decides: a cycle, zero, or
            // neither within the budget.
            const long long budget =
                limitCycleSamples > 0
                    ? limitCycleSamples
                    : std::max<long long>(kLimitCycleMinSamples,
                                          kLimitCycleWork / std::max<long long>(1, m.rounded.size()));
            run.limitCycle = DetectLimitCycle(m, endState, budget);
        }
    } else if (st.kind == StimulusKind::Sine) {
        double a = 0.0, b = 0.0;
        for (std::size_t n = got.size() / 2; n < got.size(); ++n) {
            a += got[n] * got[n];
            b += ref[n] * ref[n];
        }
        // The sine's gain error: of amplitudes, 10 log10 of the power ratio.
        if (b > 1e-18 && std::isfinite(a))
            run.gainErrorDb = 10.0 * std::log10(a / b);
    }
    return run;
}

// Every stage's figures of the arrangement, and whether all are stable.
void MeasureStages(Measurement& m) {
    const bool fixed = IsFixed(m.form);
    const int bits = Bits(m.form);
    m.stable = true;
    m.stages.clear();
    for (std::size_t k = 0; k < m.rounded.size(); ++k) {
        StageFigures s;
        s.poleRadius = BiquadPoleRadius(m.rounded[k]);
        if (fixed) {
            const auto& c = m.fixed->coeffs[k];
            s.stability = FixedStageStability(c[3], c[4], bits, m.fixed->postShift);
            s.numeratorZero = c[0] == 0 && c[1] == 0 && c[2] == 0;
        } else {
            const Biquad& q = m.rounded[k];
            s.stability = FloatStageStability(static_cast<float>(q.a[1]), static_cast<float>(q.a[2]));
            s.numeratorZero = q.b[0] == 0.0 && q.b[1] == 0.0 && q.b[2] == 0.0;
        }
        m.stable = m.stable && s.stability.stable;
        m.stages.push_back(s);
    }
}

// Measures the arrangement on every stimulus, or with `noiseOnly` on the noise without its zero
// tail (enough to rank an arrangement against another). With `parallel` the stimuli are shared
// between this thread and another, in two halves of about the same number of samples; the figures
// are gathered in the stimuli's order either way. `besides`, where given, runs beside the half that
// does not hold the longest stimulus.
void Measure(Measurement& m, const Bench& bench, bool noiseOnly = false, long long limitCycleSamples = 0,
             bool parallel = false, NoiseHead* head = nullptr, const std::function<void()>& besides = {}) {
    if (m.failure) {
        if (besides)
            besides();
        return;
    }
    MeasureStages(m);
    std::vector<std::size_t> chosen;
    for (std::size_t i = 0; i < bench.stimuli.size(); ++i)
        if (!noiseOnly || bench.stimuli[i].kind == StimulusKind::Noise)
            chosen.push_back(i);
    std::vector<StimulusRun> runs(bench.stimuli.size());
    // The longest first, each to the half with fewer samples so far.
    std::vector<std::size_t> halves[2];
    {
        std::vector<std::size_t> bySize = chosen;
        const auto samples = [&](std::size_t i) { return bench.inputs[i].size(); };
        std::stable_sort(bySize.begin(), bySize.end(), [&](std::size_t x, std::size_t y) { return samples(x) > samples(y); });
        std::size_t load[2] = {0, 0};
        for (std::size_t i : bySize) {
            const int h = parallel && load[1] < load[0] ? 1 : 0;
            halves[h].push_back(i);
            load[h] += samples(i);
        }
    }
    const auto runHalf = [&](int h) {
        for (std::size_t i : halves[h])
            runs[i] = RunStimulus(m, bench, i, noiseOnly, limitCycleSamples, head);
    };
    Together(
        parallel,
        [&] {
            runHalf(1);
            if (besides)
                besides();
        },
        [&] { runHalf(0); });

    m.maxErrorDbfs = -kInf;
    m.rmsErrorDbfs = -kInf;
    m.saturations = 0;
    for (std::size_t i : chosen) {
        const StimulusRun& run = runs[i];
        const Stimulus& st = bench.stimuli[i];
        m.perStimulus.push_back(run.f);
        m.stimulusKinds.push_back(st.kind);
        if (st.fullScaleProbe)
            continue;
        m.maxErrorDbfs = std::max(m.maxErrorDbfs, run.f.maxErrorDbfs);
        m.rmsErrorDbfs = std::max(m.rmsErrorDbfs, run.f.rmsErrorDbfs);
        m.saturations += run.f.saturated + run.f.wrapped + run.f.nonFinite;
        if (run.serDb)
            m.serDb = *run.serDb;
        if (run.limitCycle) {
            m.limitCycle = run.limitCycle;
            m.tailSettled = m.limitCycle->state != LimitCycleState::Undetermined;
            if (m.limitCycle->state == LimitCycleState::Cycle)
                m.limitCycleLsb = m.limitCycle->lsb;
        }
        // The worst of the sines is kept, with its frequency.
        if (run.gainErrorDb && (!m.gainErrorDb || !(std::abs(*run.gainErrorDb) <= std::abs(*m.gainErrorDb)))) {
            m.gainErrorDb = run.gainErrorDb;
            m.gainErrorHz = st.f0;
        }
    }
    if (!noiseOnly && !m.magnitudeDeviationDb) {
        const PassBandDeviation d = PassBandMagnitudeDeviation(bench.reference, m.rounded);
        m.magnitudeDeviationDb = d.db;
        m.magnitudeDeviationHz = bench.fs * (d.omega / (2.0 * std::numbers::pi));
    }
    JudgeMeasurement(m);
}

// Better: a milder verdict, then a higher signal-to-error ratio, then a smaller largest error.
bool Better(const Measurement& x, const Measurement& y) {
    if (x.failure || y.failure)
        return !x.failure && y.failure;
    if (x.verdict != y.verdict)
        return Severity(x.verdict) < Severity(y.verdict);
    if (x.serDb != y.serDb)
        return x.serDb > y.serDb;
    return x.maxErrorDbfs < y.maxErrorDbfs;
}

const char* OrderWord(SectionOrder o) { return o == SectionOrder::Ascending ? "ascending" : "descending"; }

std::string FormId(TargetFormat f) {
    switch (f) {
    case TargetFormat::CmsisQ15: return "cmsis-q15";
    case TargetFormat::CmsisQ31: return "cmsis-q31";
    case TargetFormat::CmsisF32: return "cmsis-f32";
    case TargetFormat::CmsisF32Df1: return "cmsis-f32-df1";
    case TargetFormat::CFloat: return "c-float";
    }
    return "";
}

Choice MakeChoice(Choice::What what, const Measurement& taken, const Measurement& other) {
    Choice c;
    c.what = what;
    c.taken = what == Choice::What::SectionOrder ? OrderWord(taken.order) : FormId(taken.form);
    c.notTaken = what == Choice::What::SectionOrder ? OrderWord(other.order) : FormId(other.form);
    c.takenSerDb = taken.serDb;
    c.takenMaxErrorDbfs = taken.maxErrorDbfs;
    c.notTakenVerdict = other.verdict;
    c.notTakenSerDb = other.serDb;
    c.notTakenMaxErrorDbfs = other.maxErrorDbfs;
    c.notTakenFailure = other.failure;
    return c;
}

// The largest |H| of the double design over a fine grid, and where.
double PeakFrequency(const std::vector<Biquad>& qs, double fs) {
    constexpr int kGrid = 4096;
    double best = 0.0, at = fs / 4;
    for (int i = 1; i < kGrid; ++i) {
        const double omega = std::numbers::pi * i / kGrid;
        const double m = std::abs(BiquadsResponse(qs, omega));
        if (m > best) {
            best = m;
            at = fs * i / (2.0 * kGrid);
        }
    }
    return at;
}

} // namespace

double PassBandCentre(const DesignDescription& d) {
    switch (d.filterType) {
    case kHighPass:
        return (d.f1 + d.fs / 2) / 2;
    case kBandPass:
        return (d.f1 + d.f2) / 2;
    default: // low-pass, and the lower pass band of a band-stop
        return d.f1 / 2;
    }
}

std::vector<Stimulus> ReportStimuli(double fs, double centre, double radius, int lsbBits, double headroomDb,
                                    int maxLength) {
    const int longest = maxLength > 0 ? std::max(maxLength, 64) : kMaxLength;
    const int shortest = std::min(kMinLength, longest);
    // Samples for the slowest pole to decay by the factor `by`, within the bounds.
    const auto decay = [&](double by) {
        if (!(radius > 0.0 && radius < 1.0))
            return shortest;
        return static_cast<int>(std::clamp(std::ceil(std::log(by) / std::log(radius)), double(shortest), double(longest)));
    };
    std::vector<Stimulus> s(4);
    const double h = headroomDb;
    s[0] = {StimulusKind::Impulse, "impulse", std::min(2048, longest), 0, -6.0 - h, false, 0.0, 0.0, 0};
    s[1] = {StimulusKind::Chirp, "chirp", std::min(8192, longest), 0, -6.0 - h, false, fs / 2000, 0.49 * fs, 0};
    // Long enough for the output to build up (the slowest transient down to e^-4 at the end, e^-2
    // where the second half starts), then zeros until the design has decayed from the noise's peak
    // to a quarter of an LSB, and a window more.
    const int length = decay(std::exp(-4.0));
    const double noisePeak = std::pow(10.0, (-12.0 - h) / 20.0) * std::sqrt(3.0);
    const int tail = std::min(longest, decay(std::ldexp(0.25, -lsbBits) / noisePeak) + kLimitCycleWindow);
    s[2] = {StimulusKind::Noise, "noise", length, tail, -12.0 - h, true, 0.0, 0.0, 1};
    s[3] = {StimulusKind::Sine, "sine", length, 0, -1.0 - h, false, centre, 0.0, 0};
    return s;
}

std::vector<double> StimulusSamples(const Stimulus& s, double fs) {
    std::vector<double> x(static_cast<std::size_t>(s.length), 0.0);
    const double level = std::pow(10.0, s.levelDb / 20.0);
    switch (s.kind) {
    case StimulusKind::Impulse:
        x[0] = level;
        break;
    case StimulusKind::Chirp: {
        // Instantaneous frequency f0 k^(t/T) over the duration T, k = f1 / f0: the phase is its
        // integral, 2 pi f0 T (k^(t/T) - 1) / ln k.
        // In normalized frequency (f0 T = (f0 / fs) length, t / T = n / length), so that no rate
        // within a double's range overflows the phase.
        const double cycles = s.f0 / fs * s.length;
        const double k = s.f1 / s.f0;
        for (int n = 0; n < s.length; ++n)
            x[n] = level * std::sin(2 * std::numbers::pi * cycles * (std::pow(k, double(n) / s.length) - 1) / std::log(k));
        break;
    }
    case StimulusKind::Noise: {
        // Uniform on [-a, a], whose RMS is a / sqrt(3); u from the generator's top 53 bits.
        std::mt19937_64 random(s.seed);
        const double a = level * std::sqrt(3.0);
        for (double& v : x)
            v = a * (2.0 * (static_cast<double>(random() >> 11) * 0x1p-53) - 1.0); // exact, as ldexp
        break;
    }
    case StimulusKind::Sine:
        for (int n = 0; n < s.length; ++n)
            x[n] = level * std::sin(2 * std::numbers::pi * (s.f0 / fs) * n);
        break;
    }
    return x;
}

TargetReport MeasureTarget(const Cascade& cascade, TargetFormat format, const MeasureOptions& options) {
    if (!std::isfinite(cascade.fs))
        throw QuelbaError(Msg::FpOverflow);
    const std::vector<Biquad> qs = CascadeBiquads(cascade);
    if (qs.empty())
        throw QuelbaError(Msg::NoSections);
    const double fs = cascade.fs;
    TargetReport report;
    report.format = format;

    Bench bench;
    bench.reference = qs;
    bench.fs = fs;
    const double centre = options.design ? PassBandCentre(*options.design) : PeakFrequency(qs, fs);
    double radius = 0.0;
    for (const Biquad& q : qs)
        radius = std::max(radius, BiquadPoleRadius(q));
    bench.stimuli = ReportStimuli(fs, centre, radius, IsFixed(format) ? Bits(format) : 24,
                                  format == TargetFormat::CmsisQ31 ? kQ31HeadroomDb : 0.0, options.maxStimulusLength);
    const bool parallel = options.parallel;
    // A stimulus's input as the target receives it, its refused samples and the double design's
    // output, into the bench's slot i.
    const auto prepare = [&](std::size_t i) {
        bench.inputs[i] = TargetInput(bench.stimuli[i], fs, format, bench.refused[i]);
        bench.references[i] = RunReference(qs, bench.inputs[i]);
    };
    bench.inputs.resize(bench.stimuli.size());
    bench.refused.resize(bench.stimuli.size());
    bench.references.resize(bench.stimuli.size());

    // The format's own form in both section orders, ranked on the noise; the better one is taken
    // and measured on every stimulus. The figures of a choice are the noise's. The noise first, which
    // both orders run; then each order is made and ranked on a thread of its own, and the other
    // stimuli run through the double design beside them.
    std::vector<Measurement> orders(options.compareChoices ? 2 : 1);
    NoiseHead heads[2];
    // The noise's input, and the double design's output over the part the orders are ranked on;
    // the rest of it (the zero tail) on the helper's side of what follows, from the state there.
    // The chirp on this thread's side; the impulse and the sine on the other.
    std::vector<std::size_t> others[2];
    std::optional<std::size_t> noise;
    std::vector<double> noiseState;
    for (std::size_t i = 0; i < bench.stimuli.size(); ++i) {
        const Stimulus& st = bench.stimuli[i];
        if (st.kind == StimulusKind::Noise && !noise) {
            noise = i;
            bench.inputs[i] = TargetInput(st, fs, format, bench.refused[i]);
            bench.references[i].assign(bench.inputs[i].size(), 0.0);
            RunReference(qs, bench.inputs[i].data(), static_cast<std::size_t>(st.length), bench.references[i].data(),
                         noiseState);
        } else {
            others[st.kind == StimulusKind::Chirp ? 0 : 1].push_back(i);
        }
    }
    const auto arrangeAndRank = [&](std::size_t o) {
        if (o < orders.size()) {
            orders[o] = Arrange(qs, o == 0 ? SectionOrder::Ascending : SectionOrder::Descending, format);
            if (options.compareChoices)
                Measure(orders[o], bench, true, 0, false, &heads[o]);
        }
        for (std::size_t i : others[o])
            prepare(i);
        if (o == 1 && noise) {
            // Disjoint from the part the ranking reads: the vector is not resized.
            const std::size_t i = *noise, head = static_cast<std::size_t>(bench.stimuli[i].length);
            RunReference(qs, bench.inputs[i].data() + head, bench.inputs[i].size() - head,
                         bench.references[i].data() + head, noiseState);
        }
    };
    Together(parallel, [&] { arrangeAndRank(1); }, [&] { arrangeAndRank(0); });
    report.stimuli = bench.stimuli;
    std::size_t best = 0;
    for (std::size_t i = 1; i < orders.size(); ++i)
        if (Better(orders[i], orders[best]))
            best = i;
    if (orders[best].failure)
        throw QuelbaError(*orders[best].failure);
    if (orders.size() > 1)
        report.choices.push_back(MakeChoice(Choice::What::SectionOrder, orders[best], orders[1 - best]));
    report.taken = orders[best];
    {
        // The arrangement taken, measured on every stimulus; a second sine where its pass band
        // deviates most joins them, so that the gain error is measured there on the running target.
        Measurement& t = report.taken;
        t.reasons.clear();
        t.stages.clear();
        t.perStimulus.clear();
        t.stimulusKinds.clear();
        t.limitCycleLsb.reset();
        t.limitCycle.reset();
        t.gainErrorDb.reset();
        t.tailSettled = true;
        MeasureStages(t);
        const bool bounded = IsFixed(format) && options.truncationBound && t.stable;
        // The deviation and its sine on this thread; the input limits and the 0 dBFS sine where the
        // gain is largest (for the full report only, as neither turns the verdict) on the other.
        // The new stimuli join the bench in that order.
        std::optional<Stimulus> deviationSine, probe;
        std::optional<TruncationBoundResult> bound;
        Bench extra; // the new stimuli's inputs and references, prepared on their threads
        extra.inputs.resize(2);
        extra.refused.resize(2);
        extra.references.resize(2);
        const auto prepareExtra = [&](std::size_t slot, const Stimulus& st) {
            extra.inputs[slot] = TargetInput(st, fs, format, extra.refused[slot]);
            extra.references[slot] = RunReference(qs, extra.inputs[slot]);
        };
        Together(
            parallel,
            [&] {
                if (options.compareChoices)
                    report.headroom = ComputeInputHeadroom(t.rounded, fs, options.truncationBoundSamples);
                if (report.headroom && report.headroom->sineHz > 0.0 && std::isfinite(report.headroom->sineDbfs)) {
                    probe = bench.stimuli[3];
                    probe->name = "full-scale sine";
                    probe->f0 = report.headroom->sineHz;
                    probe->levelDb = 0.0;
                    probe->fullScaleProbe = true;
                    prepareExtra(1, *probe);
                }
            },
            [&] {
                const PassBandDeviation d = PassBandMagnitudeDeviation(qs, t.rounded);
                t.magnitudeDeviationDb = d.db;
                t.magnitudeDeviationHz = fs * (d.omega / (2.0 * std::numbers::pi));
                if (d.db && d.omega > 0.0) {
                    deviationSine = bench.stimuli[3];
                    deviationSine->name = "sine at the largest deviation";
                    deviationSine->f0 = t.magnitudeDeviationHz;
                    prepareExtra(0, *deviationSine);
                }
            });
        for (std::size_t slot : {0u, 1u}) {
            const std::optional<Stimulus>& st = slot == 0 ? deviationSine : probe;
            if (!st)
                continue;
            bench.stimuli.push_back(*st);
            bench.inputs.push_back(std::move(extra.inputs[slot]));
            bench.refused.push_back(extra.refused[slot]);
            bench.references.push_back(std::move(extra.references[slot]));
        }
        report.stimuli = bench.stimuli;
        // The truncation bound beside the stimuli that are not the noise: the noise's run and the
        // limit cycle after it are the longest chain.
        Measure(t, bench, false, options.limitCycleSamples, parallel, &heads[best], [&] {
            if (bounded)
                bound = TruncationBound(t.rounded, Bits(format), options.truncationBoundSamples);
        });
        if (bound) {
            (bound->proven ? report.truncationBound : report.truncationLowerEstimate) = bound->value;
            report.truncationSamples = bound->samples;
        }
    }

    // Float: the same arrangement with the multiply-adds fused; the report stands on the worse.
    if (!IsFixed(format)) {
        Measurement fused = Arrange(qs, report.taken.order, format);
        fused.fused = true;
        // The same arrangement rounds to the same biquads: the same deviation, not computed again.
        const auto same = [](const std::vector<Biquad>& x, const std::vector<Biquad>& y) {
            return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), [](const Biquad& p, const Biquad& q) {
                       return std::equal(p.b, p.b + 3, q.b) && std::equal(p.a, p.a + 3, q.a);
                   });
        };
        if (!fused.failure && same(fused.rounded, report.taken.rounded)) {
            fused.magnitudeDeviationDb = report.taken.magnitudeDeviationDb;
            fused.magnitudeDeviationHz = report.taken.magnitudeDeviationHz;
        }
        Measure(fused, bench, false, options.limitCycleSamples, parallel);
        report.variants = {report.taken, fused};
        if (Better(report.taken, fused))
            report.taken = fused;
    }

    // Float: the other CMSIS form, in its better order, for the report to name beside this one.
    if (options.compareChoices && (format == TargetFormat::CmsisF32 || format == TargetFormat::CmsisF32Df1)) {
        const TargetFormat other = format == TargetFormat::CmsisF32 ? TargetFormat::CmsisF32Df1 : TargetFormat::CmsisF32;
        Measurement a = Arrange(qs, SectionOrder::Ascending, other), d = Arrange(qs, SectionOrder::Descending, other);
        Together(parallel, [&] { Measure(d, bench, true); }, [&] { Measure(a, bench, true); });
        const Measurement& alt = Better(d, a) ? d : a;
        const Measurement* ownOnNoise = &orders[best];
        report.choices.push_back(MakeChoice(Choice::What::Form, *ownOnNoise, alt));
        // The other form is proposed where it would clear the warning, or gains a factor of two.
        for (Reason& r : report.taken.reasons)
            if (r.code == ReasonCode::LowAccuracy && !alt.failure &&
                (alt.serDb >= kWarnSerDb || alt.serDb > report.taken.serDb + kProposeGainDb))
                r.names.push_back(FormId(other));
    }
    // Double carries 29 more bits through the same recursion: 175 dB less rounding error.
    for (Reason& r : report.taken.reasons)
        if (r.code == ReasonCode::LowAccuracy && !IsFixed(format))
            r.names.insert(r.names.begin(), "c");

    report.magnitudeDeviationDb = report.taken.magnitudeDeviationDb;
    return report;
}
