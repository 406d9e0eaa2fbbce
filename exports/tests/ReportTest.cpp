// The measured report: exact stability, the verdict's thresholds at their boundaries, the
// quantizer's shift at 1.0, the truncation bound against a long independent sum, three designs
// the report once called fine and a table of verdicts, and the report's error against a run made here independently.
#include "TestDesigns.h"

#include "exports/ExactStability.h"
#include "exports/Quantize.h"
#include "exports/Report.h"
#include "exports/Simulator.h"
#include "exports/TargetReport.h"
#include "exports/Thresholds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <array>
#include <algorithm>

namespace {

// ---- exact stability ----

// Integers of Q15 with postShift 1 (one = 2^14), stored as CMSIS keeps them: fb = -a * 2^14.
// Expected values from the triangle |a2| < 1, |a1| < 1 + a2 worked by hand: its edges are a pole
// at z = 1 (1 + a1 + a2 = 0), at z = -1 (1 - a1 + a2 = 0), or a pair on the circle (a2 = 1).
TEST(ExactStability, FixedPointOnTheIntegersAtTheTriangleEdges) {
    struct Row {
        const char* name;
        std::int64_t fb1, fb2;
        bool stable, onCircle;
    } rows[] = {
        {"1 + a1 + a2 = 0 exactly, a pole at z = 1 (a 48 Hz low-pass at 48 kHz)", 32567, -16183, false, true},
        {"one LSB inside", 32566, -16183, true, false},
        {"one LSB outside", 32568, -16183, false, false},
        {"a pole at z = -1", -32567, -16183, false, true},
        {"a2 = 1: a pair on the circle", 0, -16384, false, true},
        {"a2 one LSB below 1", 0, -16383, true, false},
        {"a2 one LSB above 1", 0, -16385, false, false},
        {"a2 = -1: poles at z = +-1", 0, 16384, false, true},
        {"a double pole at z = 1 (a1 = -2, a2 = 1)", 32768, -16384, false, true},
    };
    for (const Row& r : rows) {
        const ExactStability s = FixedStageStability(r.fb1, r.fb2, 15, 1);
        EXPECT_EQ(s.stable, r.stable) << r.name;
        EXPECT_EQ(s.onCircle, r.onCircle) << r.name;
    }
    // Q31 without a shift: a2 one LSB below 1 fits and is stable.
    EXPECT_TRUE(FixedStageStability(0, -(std::int64_t{1} << 31) + 1, 31, 0).stable);
}

// Away from the edges the exact decision agrees with the roots in long double (an independent
// computation), for random Q15 integers.
TEST(ExactStability, AgreesWithTheRootsAwayFromTheEdges) {
    std::mt19937_64 random(7);
    int checked = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::int64_t fb1 = static_cast<std::int64_t>(random() % 65536) - 32768;
        const std::int64_t fb2 = static_cast<std::int64_t>(random() % 65536) - 32768;
        const long double a1 = -fb1 / 16384.0L, a2 = -fb2 / 16384.0L;
        const long double disc = a1 * a1 - 4 * a2;
        long double r = 0;
        if (disc >= 0) {
            const long double q = std::sqrt(disc);
            r = std::max(std::abs((-a1 + q) / 2), std::abs((-a1 - q) / 2));
        } else {
            r = std::sqrt(a2);
        }
        if (std::abs(r - 1) < 1e-6L)
            continue;
        EXPECT_EQ(FixedStageStability(fb1, fb2, 15, 1).stable, r < 1) << fb1 << " " << fb2;
        ++checked;
    }
    EXPECT_GT(checked, 19000);
}

// Float coefficients are binary fractions; 1 + a2 is not rounded. A root computed in double
// calls a1 = -1, a2 = 1e-30 a pole on the circle (1 + 1e-30 rounds to 1); it lies inside.
TEST(ExactStability, FloatOnTheBinaryFractions) {
    struct Row {
        const char* name;
        float a1, a2;
        bool stable, onCircle;
    } rows[] = {
        {"a double pole at z = 1", -2.0f, 1.0f, false, true},
        {"1 + a1 + a2 = 0", -1.5f, 0.5f, false, true},
        {"just inside", std::nextafter(-1.5f, 0.0f), 0.5f, true, false},
        {"just outside", std::nextafter(-1.5f, -2.0f), 0.5f, false, false},
        {"a tiny a2 keeps a1 = -1 inside", -1.0f, 1e-30f, true, false},
        {"a tiny negative a2 puts a1 = 1 outside", 1.0f, -1e-30f, false, false},
        {"a subnormal a2", -1.0f, 1e-44f, true, false},
        {"a2 = 1", 0.0f, 1.0f, false, true},
        {"a2 just below 1", 0.0f, std::nextafter(1.0f, 0.0f), true, false},
        {"poles at z = +-1", 0.0f, -1.0f, false, true},
        {"a subnormal a1 beside a2 = -1", 1e-41f, -1.0f, false, false},
        {"|a1| beyond 2", -2.5f, 0.5f, false, false},
        {"NaN", std::nanf(""), 0.0f, false, false},
    };
    for (const Row& r : rows) {
        const ExactStability s = FloatStageStability(r.a1, r.a2);
        EXPECT_EQ(s.stable, r.stable) << r.name;
        EXPECT_EQ(s.onCircle, r.onCircle) << r.name;
    }
}

// ---- the quantizer's shift at 1.0 ----

// A value of 1.0, or within 2^-16 of it, does not fit Q15 without a shift: it rounds to 2^15,
// beyond 32767, and must be written as 16384 with postShift 1, never saturated to 32767 with
// postShift 0. Expected integers by hand: v * 2^(bits - shift), rounded to nearest.
TEST(QuantizeBiquads, ShiftAndValuesAtOne) {
    struct Row {
        FixedFormat format;
        double value;
        int shift;
        std::int64_t stored;
    } rows[] = {
        {FixedFormat::Q15, 1.0, 1, 16384},
        {FixedFormat::Q15, 1.0 - std::ldexp(1.0, -16), 1, 16384},
        {FixedFormat::Q15, 1.0 - std::ldexp(1.0, -17), 1, 16384},
        {FixedFormat::Q15, 1.0 - std::ldexp(1.0, -15), 0, 32767},
        {FixedFormat::Q15, -1.0, 1, -16384},
        {FixedFormat::Q31, 1.0, 1, std::int64_t{1} << 30},
        {FixedFormat::Q31, 1.0 - std::ldexp(1.0, -32), 1, std::int64_t{1} << 30},
        {FixedFormat::Q31, 1.0 - std::ldexp(1.0, -33), 1, std::int64_t{1} << 30},
        {FixedFormat::Q31, 1.0 - std::ldexp(1.0, -31), 0, (std::int64_t{1} << 31) - 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << (r.format == FixedFormat::Q15 ? "Q15 " : "Q31 ") << r.value);
        Biquad q;
        q.b[0] = r.value;
        const FixedPointBiquads f = QuantizeBiquads({q}, r.format);
        EXPECT_EQ(f.postShift, r.shift);
        EXPECT_EQ(f.coeffs[0][0], r.stored);
        EXPECT_NEAR(DequantizedBiquads(f)[0].b[0], r.value, std::ldexp(1.0, r.shift - FractionalBits(r.format)));
    }
}

// ---- thresholds ----

// A measurement of one stable Q15 stage with every figure clean; each row moves one figure to
// just inside or just beyond its threshold.
Measurement Clean(TargetFormat form = TargetFormat::CmsisQ15) {
    Measurement m;
    m.form = form;
    StageFigures s;
    s.stability.stable = true;
    m.stages = {s};
    m.perStimulus.resize(2);
    for (StimulusFigures& f : m.perStimulus) {
        f.outputPeakDbfs = -6.0;
        f.maxErrorDbfs = -90.0;
    }
    m.magnitudeDeviationDb = 0.0;
    m.stimulusKinds = {StimulusKind::Noise, StimulusKind::Sine};
    m.serDb = 90.0;
    m.gainErrorDb = 0.0;
    return m;
}

// Each line of the policy (exports/Thresholds.h) at its boundary: the value on the line and the
// next double beyond it.
TEST(Verdict, EachThresholdAtItsBoundary) {
    struct Row {
        const char* name;
        void (*change)(Measurement&);
        Verdict verdict;
        std::optional<ReasonCode> reason;
    } rows[] = {
        {"clean", [](Measurement&) {}, Verdict::Usable, std::nullopt},
        {"SER at the warning threshold", [](Measurement& m) { m.serDb = kWarnSerDb; }, Verdict::Usable, std::nullopt},
        {"SER just below it", [](Measurement& m) { m.serDb = std::nextafter(kWarnSerDb, 0.0); }, Verdict::Warning,
         ReasonCode::LowAccuracy},
        {"SER at the unusable threshold", [](Measurement& m) { m.serDb = kUnusableSerDb; }, Verdict::Warning,
         ReasonCode::LowAccuracy},
        {"SER just below it", [](Measurement& m) { m.serDb = std::nextafter(kUnusableSerDb, 0.0); }, Verdict::Unusable,
         ReasonCode::LowAccuracy},
        {"fixed point, SER below 0 dB: its own words", [](Measurement& m) { m.serDb = -0.1; }, Verdict::Unusable,
         ReasonCode::ErrorAboveSignal},
        {"float, SER just below the unusable threshold",
         [](Measurement& m) {
             m.form = TargetFormat::CmsisF32;
             m.serDb = std::nextafter(kUnusableSerDb, 0.0);
         },
         Verdict::Unusable, ReasonCode::LowAccuracy},
        {"SER not a number", [](Measurement& m) { m.serDb = std::nan(""); }, Verdict::Unusable, ReasonCode::LowAccuracy},
        {"gain error at the warning threshold", [](Measurement& m) { m.gainErrorDb = -kWarnDeviationDb; },
         Verdict::Usable, std::nullopt},
        {"gain error just beyond it", [](Measurement& m) { m.gainErrorDb = std::nextafter(kWarnDeviationDb, 1.0); },
         Verdict::Warning, ReasonCode::GainError},
        {"gain error at the unusable threshold", [](Measurement& m) { m.gainErrorDb = kUnusableDeviationDb; },
         Verdict::Warning, ReasonCode::GainError},
        {"gain error just beyond it", [](Measurement& m) { m.gainErrorDb = -std::nextafter(kUnusableDeviationDb, 2.0); },
         Verdict::Unusable, ReasonCode::GainError},
        {"a silent sine", [](Measurement& m) { m.gainErrorDb = -HUGE_VAL; }, Verdict::Unusable, ReasonCode::GainError},
        {"deviation at the warning threshold", [](Measurement& m) { m.magnitudeDeviationDb = kWarnDeviationDb; },
         Verdict::Usable, std::nullopt},
        {"deviation just beyond it",
         [](Measurement& m) { m.magnitudeDeviationDb = std::nextafter(kWarnDeviationDb, 1.0); }, Verdict::Warning,
         ReasonCode::MagnitudeDeviation},
        {"deviation at the unusable threshold", [](Measurement& m) { m.magnitudeDeviationDb = kUnusableDeviationDb; },
         Verdict::Warning, ReasonCode::MagnitudeDeviation},
        {"deviation just beyond it",
         [](Measurement& m) { m.magnitudeDeviationDb = std::nextafter(kUnusableDeviationDb, 2.0); }, Verdict::Unusable,
         ReasonCode::MagnitudeDeviation},
        {"a zero moved into the pass band", [](Measurement& m) { m.magnitudeDeviationDb = HUGE_VAL; },
         Verdict::Unusable, ReasonCode::MagnitudeDeviation},
        {"limit cycle just below -60 dBFS (32.768 LSB in Q15)",
         [](Measurement& m) { m.limitCycle = LimitCycle{LimitCycleState::Cycle, 32.76, 5, 0}; }, Verdict::Usable,
         std::nullopt},
        {"limit cycle at -60 dBFS", [](Measurement& m) { m.limitCycle = LimitCycle{LimitCycleState::Cycle, 32.768, 5, 0}; },
         Verdict::Warning, ReasonCode::LimitCycle},
        {"limit cycle just below -40 dBFS (327.68 LSB)",
         [](Measurement& m) { m.limitCycle = LimitCycle{LimitCycleState::Cycle, 327.6, 5, 0}; }, Verdict::Warning,
         ReasonCode::LimitCycle},
        {"limit cycle at -40 dBFS", [](Measurement& m) { m.limitCycle = LimitCycle{LimitCycleState::Cycle, 327.68, 5, 0}; },
         Verdict::Unusable, ReasonCode::LimitCycle},
        {"undetermined, its end below -60 dBFS",
         [](Measurement& m) { m.limitCycle = LimitCycle{LimitCycleState::Undetermined, 32.76, 0, 0}; }, Verdict::Usable,
         std::nullopt},
        {"undetermined, its end at -60 dBFS",
         [](Measurement& m) { m.limitCycle = LimitCycle{LimitCycleState::Undetermined, 32.768, 0, 0}; },
         Verdict::Warning, ReasonCode::LimitCycle},
        {"undetermined, its end far above -40 dBFS: still a warning",
         [](Measurement& m) { m.limitCycle = LimitCycle{LimitCycleState::Undetermined, 3000, 0, 0}; },
         Verdict::Warning, ReasonCode::LimitCycle},
        {"a limit cycle in Q31 of Q15's -40 dBFS in LSB is far below -60 dBFS",
         [](Measurement& m) {
             m.form = TargetFormat::CmsisQ31;
             m.limitCycle = LimitCycle{LimitCycleState::Cycle, 327.68, 5, 0};
         },
         Verdict::Usable, std::nullopt},
        {"one saturated sample, the design within full scale",
         [](Measurement& m) { m.perStimulus[1].saturated = kWarnSaturatedSamples; }, Verdict::Unusable,
         ReasonCode::Saturates},
        {"one saturated sample, the design's output at full scale",
         [](Measurement& m) {
             m.perStimulus[1].saturated = 1;
             m.perStimulus[1].outputPeakDbfs = 0.0;
         },
         Verdict::Unusable, ReasonCode::Saturates},
        {"saturated where the design's output exceeds full scale",
         [](Measurement& m) {
             m.perStimulus[1].saturated = 5;
             m.perStimulus[1].outputPeakDbfs = 0.01;
         },
         Verdict::Warning, ReasonCode::Saturates},
        {"a wrap, the design within full scale", [](Measurement& m) { m.perStimulus[0].wrapped = 1; },
         Verdict::Unusable, ReasonCode::Wraps},
        {"a wrap where the design's output exceeds full scale",
         [](Measurement& m) {
             m.perStimulus[1].wrapped = 1;
             m.perStimulus[1].outputPeakDbfs = 1.0;
         },
         Verdict::Warning, ReasonCode::Wraps},
        {"a non-finite output", [](Measurement& m) { m.perStimulus[0].nonFinite = 1; }, Verdict::Unusable,
         ReasonCode::NonFinite},
        {"a stimulus sample that is no finite number", [](Measurement& m) { m.perStimulus[1].refused = 1; },
         Verdict::Unusable, ReasonCode::Unbounded},
        {"an error that is not finite", [](Measurement& m) { m.perStimulus[0].maxErrorDbfs = HUGE_VAL; },
         Verdict::Unusable, ReasonCode::Unbounded},
        {"a stage on the circle",
         [](Measurement& m) {
             m.stages[0].stability = {false, true};
         },
         Verdict::Unusable, ReasonCode::StageUnstable},
        {"a numerator of zeros", [](Measurement& m) { m.stages[0].numeratorZero = true; }, Verdict::Unusable,
         ReasonCode::NumeratorZero},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Measurement m = Clean();
        r.change(m);
        JudgeMeasurement(m);
        EXPECT_EQ(m.verdict, r.verdict);
        if (r.reason) {
            ASSERT_FALSE(m.reasons.empty());
            EXPECT_EQ(m.reasons.front().code, *r.reason);
        } else {
            EXPECT_TRUE(m.reasons.empty());
        }
    }
}

TargetReport Measured(const ExportSource& src, TargetFormat f) {
    MeasureOptions o;
    o.design = src.design;
    return MeasureTarget(src.cascade, f, o);
}

bool HasReason(const TargetReport& r, ReasonCode code, std::optional<int> stage = std::nullopt) {
    for (const Reason& x : r.reasons())
        if (x.code == code && (!stage || x.stage == stage))
            return true;
    return false;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines)
        s += l + "\n";
    return s;
}

// ---- the truncation bound ----

// The noise paths' l1 norms summed here, one path at a time, over `length` samples in long
// double: impulse through 1 / A_k, then B_j / A_j for j > k, in transposed direct form II.
double LongSum(const std::vector<Biquad>& qs, int length, int bits, double* lastHalf = nullptr) {
    const std::size_t n = qs.size();
    long double total = 0.0L, late = 0.0L;
    for (std::size_t k = 0; k < n; ++k) {
        std::vector<long double> s1(n, 0.0L), s2(n, 0.0L);
        for (int t = 0; t < length; ++t) {
            long double x = t == 0 ? 1.0L : 0.0L;
            for (std::size_t j = k; j < n; ++j) {
                const long double b0 = j == k ? 1.0 : qs[j].b[0], b1 = j == k ? 0.0 : qs[j].b[1],
                                  b2 = j == k ? 0.0 : qs[j].b[2];
                const long double y = b0 * x + s1[j];
                s1[j] = b1 * x - qs[j].a[1] * y + s2[j];
                s2[j] = b2 * x - qs[j].a[2] * y;
                x = y;
            }
            total += std::abs(x);
            if (t >= length / 2)
                late += std::abs(x);
        }
    }
    if (lastHalf != nullptr)
        *lastHalf = static_cast<double>(std::ldexp(late, -bits));
    return static_cast<double>(std::ldexp(total, -bits));
}

// The bound adds to its sums a tail proven from the sections' states, then 1 %: it covers the
// norms summed here far longer, and exceeds them by little more than the 1 %. Band-passes whose
// poles lie 1e-3 to 1e-2 from the circle, in Q15 and Q31.
TEST(TruncationBound, CoversALongIndependentSum) {
    struct Case {
        double f1, f2;
        int order;
        TargetFormat format;
    } cases[] = {{500, 1500, 8, TargetFormat::CmsisQ15},
                 {1000, 1100, 10, TargetFormat::CmsisQ31},
                 {3000, 3200, 6, TargetFormat::CmsisQ15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.f1 << "-" << c.f2 << " Hz, order " << c.order);
        const ExportSource src = Designed(kBandPass, kChebyshev, c.order, 8000, c.f1, c.f2, 1.0);
        const TargetReport r = Measured(src, c.format);
        ASSERT_TRUE(r.truncationBound.has_value());
        const int bits = c.format == TargetFormat::CmsisQ31 ? 31 : 15;
        double lastHalf = 0.0;
        const double sum = LongSum(r.taken.rounded, 1 << 18, bits, &lastHalf);
        EXPECT_LT(lastHalf, 1e-9 * sum); // the long sum has converged
        EXPECT_GE(*r.truncationBound, sum);
        EXPECT_LE(*r.truncationBound, 1.011 * sum);
    }
}

// The bound's own parts on a section whose tail is known in closed form: the all-pole 1 / A with
// a double pole at r has the impulse response (n + 1) r^n; its l1 norm is 1 / (1 - r)^2, and the
// proven bound must stop no earlier than where the true remainder falls below 1e-6 of the sum.
TEST(TruncationBound, StopsOnlyWhenTheTrueTailIsSmall) {
    for (double r : {0.9, 0.99, 0.999}) {
        SCOPED_TRACE(r);
        Biquad q;
        q.b[0] = 1.0;
        q.a[1] = -2 * r;
        q.a[2] = r * r;
        const TruncationBoundResult b = TruncationBound({q}, 0);
        ASSERT_TRUE(b.proven);
        const double norm = 1.0 / ((1 - r) * (1 - r));
        EXPECT_GE(*b.value, norm);
        EXPECT_LE(*b.value, 1.011 * norm);
        // The remainder after N samples: sum_{n >= N} (n + 1) r^n = r^N (N (1 - r) + 1) / (1 - r)^2.
        const double N = static_cast<double>(b.samples);
        EXPECT_LE(std::pow(r, N) * (N * (1 - r) + 1) / ((1 - r) * (1 - r)), 1e-6 * norm);
    }
}

// A narrow band-pass in Q31 (1009-1011 Hz at 8000 Hz, order 20), whose poles lie within 1e-5 of the
// circle: a fixed cap of 65,536 samples had cut its sums to a quarter (0.03227). Proving the tail
// takes some 9 million samples, within the report's default run: the bound is proven. A run cut
// short gives its sums as a lower estimate, said so, which already reaches the figure they converge to.
TEST(TruncationBound, NarrowBandIsProvenAndALowerEstimateWhenCutShort) {
    const ExportSource src = Designed(kBandPass, kChebyshev, 20, 8000, 1009, 1011, 1.0);
    const TargetReport r = Measured(src, TargetFormat::CmsisQ31);
    ASSERT_TRUE(r.truncationBound.has_value());
    EXPECT_FALSE(r.truncationLowerEstimate.has_value());
    EXPECT_NEAR(*r.truncationBound, 0.1164, 0.0005);
    EXPECT_NE(Joined(ReportCommentLines(r)).find("truncation bound: the output stays within 0.1164 of full scale"),
              std::string::npos)
        << Joined(ReportCommentLines(r));

    MeasureOptions shortRun;
    shortRun.design = src.design;
    shortRun.truncationBoundSamples = 1 << 20;
    const TargetReport cut = MeasureTarget(src.cascade, TargetFormat::CmsisQ31, shortRun);
    EXPECT_FALSE(cut.truncationBound.has_value());
    ASSERT_TRUE(cut.truncationLowerEstimate.has_value());
    EXPECT_NEAR(*cut.truncationLowerEstimate, 0.1152, 0.001);
    EXPECT_LE(*cut.truncationLowerEstimate, *r.truncationBound);
    const std::string text = Joined(ReportCommentLines(cut));
    EXPECT_NE(text.find("truncation bound: not proven; a lower estimate is 0.115"), std::string::npos) << text;
}

// ---- designs the report once called fine ----


// A low-pass at a thousandth of the rate: in Q15 every numerator rounds to zero and the first stage
// gets a pole exactly on z = 1. The library outputs silence, and the report says so, first.
TEST(CalledFine, Q15LowPassAtAThousandthOfTheRateIsSilent) {
    for (const ExportSource& src : {Designed(kLowPass, kButterworth, 8, 48000, 48, 0, 0),
                                    Designed(kLowPass, kChebyshev, 4, 96000, 96, 0, 5.0)}) {
        const TargetReport r = Measured(src, TargetFormat::CmsisQ15);
        EXPECT_EQ(r.verdict(), Verdict::Unusable);
        EXPECT_EQ(r.reasons().front().code, ReasonCode::NumeratorZero);
        EXPECT_EQ(r.reasons().front().stage, 1);
        EXPECT_TRUE(HasReason(r, ReasonCode::StageUnstable, 1));
        EXPECT_FALSE(r.taken.stable);
        const std::string text = Joined(ReportCommentLines(r));
        EXPECT_TRUE(text.starts_with(
            "Verdict: unusable: the numerators of stage 1 round to zero: the filter outputs silence in Q15\n"))
            << text;
        EXPECT_NE(text.find("UNSTABLE"), std::string::npos);
        EXPECT_EQ(text.find("the cascade is stable"), std::string::npos);
        // The silence itself, run here on the exported integers: a full-scale input, nothing out.
        const FixedPointBiquads& f = *r.taken.fixed;
        std::vector<std::int16_t> c, state(4 * f.coeffs.size(), 0), in(4096, 20000), out(4096, 1);
        for (const auto& row : f.coeffs)
            c.insert(c.end(), {std::int16_t(row[0]), 0, std::int16_t(row[1]), std::int16_t(row[2]), std::int16_t(row[3]),
                               std::int16_t(row[4])});
        SimulateDf1Q15(c.data(), static_cast<int>(f.coeffs.size()), f.postShift, state.data(), in.data(), out.data(), 4096);
        EXPECT_EQ(std::count(out.begin(), out.end(), 0), 4096);
    }
}

// An order-40 band-pass in float (df2T): the recursion's rounding puts the error far above the
// signal (the coefficients alone would keep it 100 dB below); unusable, with double proposed.
TEST(CalledFine, Order40FloatBandPassIsUnusableWithDoubleProposed) {
    const ExportSource src = Designed(kBandPass, kChebyshev, 40, 48000, 4000, 8000, 1.0);
    const TargetReport r = Measured(src, TargetFormat::CmsisF32);
    EXPECT_EQ(r.verdict(), Verdict::Unusable);
    ASSERT_EQ(r.reasons().front().code, ReasonCode::LowAccuracy);
    EXPECT_LT(r.taken.serDb, -20.0);
    EXPECT_EQ(r.reasons().front().names.front(), "c");
    const std::string verdict = ReportCommentLines(r).front();
    EXPECT_TRUE(verdict.starts_with("Verdict: unusable: float rounding in the recursion puts the error "))
        << verdict;
    EXPECT_NE(verdict.find("dB above the signal: use double (the c form)"), std::string::npos) << verdict;
    // The other form was measured and is named with its figure.
    ASSERT_EQ(r.choices.size(), 2u);
    EXPECT_EQ(r.choices[1].notTaken, "cmsis-f32-df1");
    EXPECT_TRUE(std::isfinite(r.choices[1].notTakenSerDb));
}

// ---- verdicts ----

TEST(Verdict, TableOfDesigns) {
    struct Row {
        const char* name;
        ExportSource src;
        TargetFormat format;
        Verdict verdict;
    } rows[] = {
        {"comfortable order-4 band-pass, Q15", Designed(kBandPass, kChebyshev, 4, 8000, 500, 1500, 1.0),
         TargetFormat::CmsisQ15, Verdict::Usable},
        {"comfortable order-4 band-pass, float", Designed(kBandPass, kChebyshev, 4, 8000, 500, 1500, 1.0),
         TargetFormat::CmsisF32, Verdict::Usable},
        {"narrow order-20 band-pass, Q15", Designed(kBandPass, kChebyshev, 20, 8000, 1000, 1002, 1.0),
         TargetFormat::CmsisQ15, Verdict::Unusable},
        // Its integer state falls into a cycle of 8 samples at the band's centre (fs / 8) a million
        // samples after the noise, 3.3 million LSB (-56 dBFS): only the state's repeat finds it.
        {"narrow order-20 band-pass, Q31", Designed(kBandPass, kChebyshev, 20, 8000, 1000, 1002, 1.0),
         TargetFormat::CmsisQ31, Verdict::Warning},
        {"order-40 band-pass at 48 kHz, float df2T", Designed(kBandPass, kChebyshev, 40, 48000, 4000, 8000, 1.0),
         TargetFormat::CmsisF32, Verdict::Unusable},
        {"order-8 band-pass at 48 kHz, float df2T", Designed(kBandPass, kChebyshev, 8, 48000, 4000, 8000, 1.0),
         TargetFormat::CmsisF32, Verdict::Usable},
    };
    for (const Row& r : rows) {
        const TargetReport t = Measured(r.src, r.format);
        EXPECT_EQ(t.verdict(), r.verdict) << r.name << ": " << ReportCommentLines(t).front();
    }
}

// The designs an engineer tried on the real library, with the verdict its figures call for: the
// two Bessel band-stops in Q15 (signal-to-error 4.0 and 0.8 dB, saturating, limit cycles of -14.3
// and -16.3 dBFS) unusable; the elliptic high-pass in Q15 (+2.5 dB at the pass band's edge on the
// library's sine, a 68 LSB cycle) at least warned; the order-8 Chebyshev band-pass usable in every
// format. A reason names what the library showed.
TEST(Verdict, CasesTriedOnTheRealLibrary) {
    struct Row {
        const char* name;
        ExportSource src;
        TargetFormat format;
        Verdict verdict;
        std::optional<ReasonCode> reason; // among the reasons
    } rows[] = {
        {"Bessel band-stop order 24, 631.8-789.6 Hz at 96 kHz, Q15",
         Requested(kBandStop, kBessel, 24, 96000, 631.8, 789.6), TargetFormat::CmsisQ15, Verdict::Unusable,
         ReasonCode::Saturates},
        {"Bessel band-stop order 22, 393.3-2235.3 Hz at 96 kHz, Q15",
         Requested(kBandStop, kBessel, 22, 96000, 393.3, 2235.3), TargetFormat::CmsisQ15, Verdict::Unusable,
         ReasonCode::Saturates},
        // Its -1 dBFS sine where the rounded pass band rises most saturates, and the gain there is off.
        {"elliptic high-pass order 12 at 481.8 Hz, Q15", Requested(kHighPass, kElliptic, 12, 8000, 481.8, 0, 5, 30),
         TargetFormat::CmsisQ15, Verdict::Unusable, ReasonCode::MagnitudeDeviation},
        {"Chebyshev band-pass order 8, 500-1500 Hz, Q15", Requested(kBandPass, kChebyshev, 8, 8000, 500, 1500, 1),
         TargetFormat::CmsisQ15, Verdict::Usable, std::nullopt},
        {"Chebyshev band-pass order 8, 500-1500 Hz, Q31", Requested(kBandPass, kChebyshev, 8, 8000, 500, 1500, 1),
         TargetFormat::CmsisQ31, Verdict::Usable, std::nullopt},
        {"Chebyshev band-pass order 8, 500-1500 Hz, f32", Requested(kBandPass, kChebyshev, 8, 8000, 500, 1500, 1),
         TargetFormat::CmsisF32, Verdict::Usable, std::nullopt},
        {"Chebyshev band-pass order 8, 500-1500 Hz, f32 df1", Requested(kBandPass, kChebyshev, 8, 8000, 500, 1500, 1),
         TargetFormat::CmsisF32Df1, Verdict::Usable, std::nullopt},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const TargetReport t = Measured(r.src, r.format);
        EXPECT_EQ(t.verdict(), r.verdict) << Joined(ReportCommentLines(t));
        if (r.reason) {
            EXPECT_TRUE(HasReason(t, *r.reason));
        }
    }
}

// A rounded zero moved into the pass band: the type II band-pass of order 24, 70.1-77.7 Hz at
// 8000 Hz, in Q15 puts a zero of its magnitude at 70.4 Hz, where the design passes. The search
// finds it, where the 200-point sweep had said 2.27 dB; checked here on a grid of the test's own
// (2^20 points across the pass band, |H| in long double): the deviation there exceeds 20 dB.
TEST(MagnitudeDeviation, FindsTheRoundedZeroInANarrowPassBand) {
    const ExportSource src = Requested(kBandPass, kChebyshev2, 24, 8000, 70.1, 77.7, 0, 60);
    const TargetReport r = Measured(src, TargetFormat::CmsisQ15);
    ASSERT_TRUE(r.magnitudeDeviationDb.has_value());
    EXPECT_GT(*r.magnitudeDeviationDb, 20.0);
    EXPECT_EQ(r.verdict(), Verdict::Unusable);
    const std::vector<Biquad> design = CascadeBiquads(src.cascade);
    const auto magnitude = [](const std::vector<Biquad>& qs, long double hz) {
        const std::complex<long double> z = std::polar(1.0L, -2.0L * std::numbers::pi_v<long double> * hz / 8000.0L);
        long double m = 1.0L;
        for (const Biquad& q : qs)
            m *= std::abs((long double)q.b[0] + z * ((long double)q.b[1] + z * (long double)q.b[2])) /
                 std::abs(1.0L + z * ((long double)q.a[1] + z * (long double)q.a[2]));
        return m;
    };
    long double worst = 0.0L;
    for (int i = 0; i <= (1 << 20); ++i) {
        const long double hz = 70.1L + (77.7L - 70.1L) * i / (1 << 20);
        worst = std::max(worst, std::abs(20.0L * std::log10(magnitude(r.taken.rounded, hz) / magnitude(design, hz))));
    }
    EXPECT_GT(worst, 20.0L);
    EXPECT_GE(*r.magnitudeDeviationDb, static_cast<double>(worst) - 0.1);
}

// At absurd rates the stimuli are still finite numbers (their phases are taken in normalized
// frequency), so nothing that is not finite is converted to Q15 or Q31, and the figures are
// finite: a phase 2 pi f n / fs overflowed at 1e308 Hz, and a chirp's duration at 1e-305 Hz.
TEST(Stimuli, FiniteAtAbsurdRates) {
    for (const ExportSource& src :
         {Requested(kLowPass, kButterworth, 4, 1e308, 4e307), Requested(kLowPass, kButterworth, 4, 1e-305, 1e-306)}) {
        SCOPED_TRACE(src.cascade.fs);
        const TargetReport r = Measured(src, TargetFormat::CmsisQ15);
        for (const Stimulus& st : r.stimuli)
            for (double v : StimulusSamples(st, src.cascade.fs))
                ASSERT_TRUE(std::isfinite(v)) << st.name;
        EXPECT_TRUE(std::isfinite(r.taken.serDb));
        EXPECT_TRUE(std::isfinite(r.taken.maxErrorDbfs));
        EXPECT_EQ(r.verdict(), Verdict::Usable) << Joined(ReportCommentLines(r));
    }
}

// ---- input headroom ----

// The input limits of the order-8 Chebyshev band-pass in Q15, against the test's own sums: the
// l1 norm of every partial cascade of the exported biquads over 2^18 samples in long double, and
// their magnitudes on 2^16 frequencies. Its pass band rises above full-scale gain (1 % ripple), so
// the 0 dBFS sine at the largest gain overflows; that is the input limit, and the filter stays usable.
TEST(InputHeadroom, LimitsAgreeWithIndependentSumsAndTheFullScaleSineIsNotAFault) {
    const ExportSource src = Requested(kBandPass, kChebyshev, 8, 8000, 500, 1500, 1);
    const TargetReport r = Measured(src, TargetFormat::CmsisQ15);
    ASSERT_TRUE(r.headroom.has_value());
    const std::vector<Biquad>& qs = r.taken.rounded;
    const std::size_t n = qs.size();
    std::vector<long double> s1(n, 0), s2(n, 0), l1(n, 0);
    for (int t = 0; t < (1 << 18); ++t) {
        long double x = t == 0 ? 1.0L : 0.0L;
        for (std::size_t k = 0; k < n; ++k) {
            const long double y = qs[k].b[0] * x + s1[k];
            s1[k] = qs[k].b[1] * x - qs[k].a[1] * y + s2[k];
            s2[k] = qs[k].b[2] * x - qs[k].a[2] * y;
            l1[k] += std::abs(y);
            x = y;
        }
    }
    const long double norm = *std::max_element(l1.begin(), l1.end());
    EXPECT_NEAR(r.headroom->anyInputDbfs, static_cast<double>(-20.0L * std::log10(norm)), 1e-6);
    EXPECT_TRUE(r.headroom->converged);
    long double peak = 0;
    for (int i = 1; i < (1 << 16); ++i) {
        const std::complex<long double> z = std::polar(1.0L, -std::numbers::pi_v<long double> * i / (1 << 16));
        long double m = 1;
        for (const Biquad& q : qs) {
            m *= std::abs((long double)q.b[0] + z * ((long double)q.b[1] + z * (long double)q.b[2])) /
                 std::abs(1.0L + z * ((long double)q.a[1] + z * (long double)q.a[2]));
            peak = std::max(peak, m);
        }
    }
    EXPECT_NEAR(r.headroom->sineDbfs, static_cast<double>(-20.0L * std::log10(peak)), 0.01);
    EXPECT_LT(r.headroom->sineDbfs, 0.0);
    EXPECT_LT(r.headroom->anyInputDbfs, r.headroom->sineDbfs);
    // The probe overflowed, and the verdict is still usable.
    long long probeOverflows = 0;
    for (const StimulusFigures& f : r.taken.perStimulus)
        if (f.fullScaleProbe)
            probeOverflows += f.saturated;
    EXPECT_GT(probeOverflows, 0);
    EXPECT_EQ(r.verdict(), Verdict::Usable);
    EXPECT_EQ(r.taken.saturations, 0);
    const nlohmann::json j = nlohmann::json::parse(ReportJsonText(r));
    EXPECT_EQ(j["input_limit_dbfs"].get<double>(), r.headroom->anyInputDbfs);
    EXPECT_NE(Joined(ReportCommentLines(r)).find("  input: keep it below -10.8 dBFS for any signal"), std::string::npos);
}

// ---- the report's error against a run made here ----

// Q15 of an order-8 band-pass on the report's own noise: the arithmetic written out here sample by
// sample, against the cascade in long double. The report's largest error on the noise cannot be
// smaller than what this run finds.
TEST(MeasuredError, AtLeastTheErrorOfAnIndependentRun) {
    const ExportSource src = Designed(kBandPass, kChebyshev, 8, 8000, 500, 1500, 1.0);
    const TargetReport r = Measured(src, TargetFormat::CmsisQ15);
    const FixedPointBiquads& f = *r.taken.fixed;
    std::size_t noise = 0;
    while (r.stimuli[noise].kind != StimulusKind::Noise)
        ++noise;
    const Stimulus& st = r.stimuli[noise];
    std::vector<double> x = StimulusSamples(st, src.cascade.fs);
    x.resize(x.size() + st.zeroTail, 0.0);
    const std::vector<Biquad> design = CascadeBiquads(src.cascade);
    const std::size_t n = f.coeffs.size(), m = design.size();
    std::vector<std::array<long long, 4>> state(n, {0, 0, 0, 0});
    std::vector<std::array<long double, 2>> ref(m, {0, 0});
    double worst = 0.0;
    for (double v : x) {
        const long long q = std::llround(std::clamp(v * 32768.0, -32768.0, 32767.0));
        long long y = q;
        for (std::size_t k = 0; k < n; ++k) {
            const auto& c = f.coeffs[k];
            auto& s = state[k];
            long long acc = c[0] * y + c[1] * s[0] + c[2] * s[1] + c[3] * s[2] + c[4] * s[3];
            long long out = acc >> (15 - f.postShift);
            out = std::clamp(out, -32768LL, 32767LL);
            s = {y, s[0], out, s[2]};
            y = out;
        }
        long double z = q / 32768.0L;
        for (std::size_t k = 0; k < m; ++k) {
            const Biquad& b = design[k];
            const long double out = b.b[0] * z + ref[k][0];
            ref[k][0] = b.b[1] * z - b.a[1] * out + ref[k][1];
            ref[k][1] = b.b[2] * z - b.a[2] * out;
            z = out;
        }
        worst = std::max(worst, static_cast<double>(std::abs(y / 32768.0L - z)));
    }
    ASSERT_GT(worst, 0.0);
    const double reported = std::pow(10.0, r.taken.perStimulus[noise].maxErrorDbfs / 20);
    EXPECT_GE(reported, worst * (1 - 1e-9));
    EXPECT_LE(reported, worst * (1 + 1e-6)); // the same run, up to the reference's last digits
}

// Every reason is kept, the unusable ones first: a measurement with a low ratio, a saturation within
// full scale, a warned limit cycle and a small deviation lists all four.
TEST(Verdict, EveryReasonKeptUnusableFirst) {
    Measurement m = Clean();
    m.magnitudeDeviationDb = 0.5;                                      // warning
    m.limitCycle = LimitCycle{LimitCycleState::Cycle, 100, 7, 0};      // -50 dBFS: warning
    m.serDb = 10.0;                                                    // unusable
    m.perStimulus[1].saturated = 3;                                    // within full scale: unusable
    JudgeMeasurement(m);
    ASSERT_EQ(m.reasons.size(), 4u);
    EXPECT_EQ(m.verdict, Verdict::Unusable);
    EXPECT_EQ(m.reasons[0].code, ReasonCode::Saturates);
    EXPECT_EQ(m.reasons[1].code, ReasonCode::LowAccuracy);
    EXPECT_EQ(m.reasons[2].code, ReasonCode::LimitCycle);
    EXPECT_EQ(m.reasons[3].code, ReasonCode::MagnitudeDeviation);
}

// The gain error on the sine is a ratio of amplitudes: on the order-8 band-pass in Q15, whose poles
// decay within the sine's first half and whose rounding noise lies 50 dB down, it is the rounded
// coefficients' magnitude over the design's at the sine's frequency, computed here from the
// biquads (20 log10 of amplitudes; 10 log10 would halve it, 20 log10 of powers double it).
TEST(GainError, IsTheAmplitudeRatioAtTheSinesFrequency) {
    const ExportSource src = Requested(kBandPass, kChebyshev, 8, 8000, 500, 1500, 1);
    const TargetReport r = Measured(src, TargetFormat::CmsisQ15);
    ASSERT_TRUE(r.taken.gainErrorDb.has_value());
    const std::vector<Biquad> design = CascadeBiquads(src.cascade);
    const auto magnitude = [](const std::vector<Biquad>& qs, double hz) {
        const std::complex<double> z = std::polar(1.0, -2.0 * std::numbers::pi * hz / 8000.0);
        double m = 1.0;
        for (const Biquad& q : qs)
            m *= std::abs(q.b[0] + z * (q.b[1] + z * q.b[2])) / std::abs(1.0 + z * (q.a[1] + z * q.a[2]));
        return m;
    };
    const double hz = r.taken.gainErrorHz;
    const double expected = 20.0 * std::log10(magnitude(r.taken.rounded, hz) / magnitude(design, hz));
    EXPECT_GT(std::abs(expected), 0.005);
    EXPECT_NEAR(*r.taken.gainErrorDb, expected, 0.1 * std::abs(expected));
}

// ---- limit cycles ----

// The elliptic high-pass whose cycle the library shows after a million zeros (68 LSB, -53.7 dBFS):
// the report finds it by the state repeating. Checked here independently: the exported integers
// run in the test's own arithmetic over the noise, its zero tail and the samples the report ran,
// then one period more must give back the same state, with the same largest output.
TEST(LimitCycle, EllipticHighPassCycleFoundAndRepeatsInAnIndependentRun) {
    const ExportSource src = Requested(kHighPass, kElliptic, 12, 8000, 481.8, 0, 5, 30);
    const TargetReport r = Measured(src, TargetFormat::CmsisQ15);
    ASSERT_TRUE(r.taken.limitCycle.has_value());
    const LimitCycle& lc = *r.taken.limitCycle;
    ASSERT_EQ(lc.state, LimitCycleState::Cycle);
    EXPECT_EQ(lc.lsb, 68); // the library's own figure after 10^6 zeros
    EXPECT_NE(r.verdict(), Verdict::Usable);

    const FixedPointBiquads& f = *r.taken.fixed;
    const Stimulus& st = r.stimuli[2];
    ASSERT_EQ(st.kind, StimulusKind::Noise);
    std::vector<double> x = StimulusSamples(st, src.cascade.fs);
    x.resize(x.size() + st.zeroTail + lc.samples, 0.0);
    using State = std::vector<std::array<long long, 4>>;
    State state(f.coeffs.size(), {0, 0, 0, 0});
    const auto step = [&](long long in) {
        for (std::size_t k = 0; k < f.coeffs.size(); ++k) {
            const auto& c = f.coeffs[k];
            auto& s = state[k];
            const long long out =
                std::clamp((c[0] * in + c[1] * s[0] + c[2] * s[1] + c[3] * s[2] + c[4] * s[3]) >> (15 - f.postShift),
                           -32768LL, 32767LL);
            s = {in, s[0], out, s[2]};
            in = out;
        }
        return in;
    };
    for (double v : x)
        step(std::llround(std::clamp(v * 32768.0, -32768.0, 32767.0)));
    const State start = state;
    long long peak = 0;
    for (long long i = 0; i < lc.period; ++i) {
        peak = std::max(peak, std::abs(step(0)));
        if (i + 1 < lc.period) {
            EXPECT_NE(state, start) << "a shorter period " << i + 1; // the period is the least one
        }
    }
    EXPECT_EQ(state, start);
    EXPECT_EQ(peak, 68);
}

// The three states and their JSON: none (a low-order low-pass settles), a cycle, and undetermined
// when the budget is too short to see the state repeat.
TEST(LimitCycle, StatesInTheJson) {
    struct Row {
        const char* name;
        ExportSource src;
        long long budget;
        const char* state;
    } rows[] = {
        {"elliptic order 2 at 1000 Hz settles", Requested(kLowPass, kElliptic, 2, 8000, 1000, 0, 1, 40), 0, "none"},
        {"elliptic high-pass cycles", Requested(kHighPass, kElliptic, 12, 8000, 481.8, 0, 5, 30), 0, "cycle"},
        {"the same with 100 samples", Requested(kHighPass, kElliptic, 12, 8000, 481.8, 0, 5, 30), 100, "undetermined"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MeasureOptions o;
        o.design = row.src.design;
        o.limitCycleSamples = row.budget;
        const TargetReport r = MeasureTarget(row.src.cascade, TargetFormat::CmsisQ15, o);
        const nlohmann::json j = nlohmann::json::parse(ReportJsonText(r));
        EXPECT_EQ(j["limit_cycle"]["state"], row.state);
        const std::string state = row.state;
        if (state == "none") {
            EXPECT_EQ(j["limit_cycle_lsb"], 0);
            EXPECT_EQ(j["limit_cycle"]["lsb"], 0);
        } else if (state == "cycle") {
            EXPECT_EQ(j["limit_cycle_lsb"], 68);
            EXPECT_GT(j["limit_cycle"]["period"].get<long long>(), 1);
        } else {
            EXPECT_TRUE(j["limit_cycle_lsb"].is_null());
            EXPECT_TRUE(j["limit_cycle"]["period"].is_null());
            EXPECT_GT(j["limit_cycle"]["lsb"].get<double>(), 0.0); // the largest output seen
            EXPECT_EQ(j["limit_cycle"]["samples"], 100);
            EXPECT_NE(Joined(ReportCommentLines(r)).find("not determined: no state repeated within 100 samples"),
                      std::string::npos);
        }
    }
}

// A state can cycle inside the cascade while every output of the cycle is zero: a band-pass from
// next to 0 Hz whose last stage rounds its input's cycle away in Q31 (found by the report's fuzz
// target). The output settles to zero, so no limit cycle is reported, and its text says why.
TEST(LimitCycle, ACycleTheOutputNeverShowsIsNone) {
    const ExportSource src = Requested(kBandPass, kChebyshev, 8, 8000.000000476837, 3.375077995061646e-11,
                                       500.01406672597017, 0.01);
    MeasureOptions o;
    o.design = src.design;
    o.truncationBoundSamples = 1 << 12;
    o.limitCycleSamples = 1024;
    o.maxStimulusLength = 512;
    const TargetReport r = MeasureTarget(src.cascade, TargetFormat::CmsisQ31, o);
    ASSERT_TRUE(r.taken.limitCycle.has_value());
    const LimitCycle& lc = *r.taken.limitCycle;
    EXPECT_EQ(lc.state, LimitCycleState::None);
    EXPECT_EQ(lc.lsb, 0.0);
    EXPECT_GT(lc.period, 0); // the inner cycle's period, kept for the text
    const nlohmann::json j = nlohmann::json::parse(ReportJsonText(r));
    EXPECT_EQ(j["limit_cycle"]["state"], "none");
    EXPECT_EQ(j["limit_cycle_lsb"], 0);
}

// A budgeted report (what the fuzz targets ask for) keeps to its limits and says where a run ended:
// the order-20 narrow band-pass's stimuli would run 32768 samples, its bound's proof millions.
TEST(ReportBudget, LimitsAreKeptAndNamed) {
    ExportSource src = Designed(kBandPass, kChebyshev, 20, 8000, 1009, 1011, 1.0);
    src.reportBudget = {1 << 14, 4096, 4096};
    std::optional<TargetReport> r;
    const std::string text = ExportText(ExportFormat::CmsisQ31, src, &r);
    ASSERT_TRUE(r.has_value());
    for (const Stimulus& st : r->stimuli) {
        EXPECT_LE(st.length, 4096) << st.name;
        EXPECT_LE(st.zeroTail, 4096) << st.name;
    }
    EXPECT_EQ(r->stimuli[2].length, 4096);
    ASSERT_TRUE(r->taken.limitCycle.has_value());
    EXPECT_LE(r->taken.limitCycle->samples, 4096);
    EXPECT_FALSE(r->truncationBound.has_value());
    EXPECT_TRUE(r->truncationLowerEstimate.has_value());
    EXPECT_NE(text.find("truncation bound: not proven"), std::string::npos);
}

// ---- the report as data and as text ----

TEST(ReportText, JsonCarriesTheFiguresAndNullWhereNoneIsComputed) {
    const ExportSource src = Designed(kBandPass, kChebyshev, 4, 8000, 500, 1500, 1.0);
    for (TargetFormat f : {TargetFormat::CmsisQ15, TargetFormat::CFloat}) {
        const TargetReport r = Measured(src, f);
        const nlohmann::json j = nlohmann::json::parse(ReportJsonText(r));
        for (const char* key : {"verdict", "reasons", "max_error_dbfs", "rms_error_dbfs", "ser_db", "saturations",
                                "limit_cycle_lsb", "gain_error_db", "truncation_bound", "stimuli", "choices"})
            EXPECT_TRUE(j.contains(key)) << key;
        EXPECT_EQ(j["verdict"], "usable");
        EXPECT_EQ(j["ser_db"].get<double>(), r.taken.serDb);
        EXPECT_EQ(j["stimuli"].size(), 6u); // with the sine where the pass band deviates most, and the 0 dBFS one
        EXPECT_EQ(j["stimuli"][4]["frequency_hz"].get<double>(), r.taken.magnitudeDeviationHz);
        EXPECT_EQ(j["stimuli"][2]["seed"], 1);
        EXPECT_EQ(j["truncation_bound"].is_null(), f == TargetFormat::CFloat);
        EXPECT_TRUE(ReportCommentLines(r).front() == "Verdict: usable");
    }
}

// The report's parts run on two threads or on one: the same report, figure for figure, in every
// form, on a usable design, a saturating one with a limit cycle (the noise resumed from its
// ranking run) and a narrow Q31 one.
TEST(MeasureTarget, TheSameReportOnTwoThreadsAndOnOne) {
    const ExportSource designs[] = {Designed(kBandPass, kChebyshev, 8, 8000, 500, 1500, 1.0),
                                    Requested(kBandStop, kBessel, 24, 96000, 631.8, 789.6),
                                    Requested(kHighPass, kElliptic, 12, 8000, 481.8, 0.0, 5.0, 30.0)};
    for (const ExportSource& src : designs) {
        for (TargetFormat f : {TargetFormat::CmsisQ15, TargetFormat::CmsisQ31, TargetFormat::CmsisF32,
                               TargetFormat::CmsisF32Df1, TargetFormat::CFloat}) {
            MeasureOptions options;
            options.design = src.design;
            options.parallel = true;
            const std::string two = ReportJsonText(MeasureTarget(src.cascade, f, options));
            options.parallel = false;
            const std::string one = ReportJsonText(MeasureTarget(src.cascade, f, options));
            EXPECT_EQ(two, one) << static_cast<int>(f);
        }
    }
}

} // namespace
