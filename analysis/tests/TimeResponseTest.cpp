// Impulse and step responses, and the stability verdict they depend on.
#include "analysis/Analysis.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

Cascade OnePole(double pole) {
    Cascade c;
    c.highestPower = 2;
    c.sectionCount = 1;
    c.fs = 1000;
    c.a[0][0] = 1.0;
    c.b[0][0] = 1.0;
    c.b[1][0] = -pole;
    return c;
}

TEST(Stability, RadiusAgainstTheUnitCircleAndTheMargin) {
    struct Case {
        double pole;
        bool stable, marginal;
    } cases[] = {{0.5, true, false}, {-0.999999, true, false}, {1 - 1e-12, true, true}, {1 - 2e-9, true, false},
                 {1.0, false, false}, {-1.5, false, false}};
    for (const Case& k : cases) {
        const Cascade c = OnePole(k.pole);
        const Stability s = StabilityOf(c, CascadePolesZeros(c));
        EXPECT_EQ(s.maxPoleRadius, std::abs(k.pole));
        EXPECT_EQ(s.stable, k.stable) << k.pole;
        EXPECT_EQ(s.marginal, k.marginal) << k.pole;
    }
}

// h[n] = p^n and s[n] = (1 - p^(n+1)) / (1 - p), run until 1e-6 of the peak holds for 32 samples.
TEST(TimeResponse, OnePoleMatchesItsClosedFormAndStopsOnceSettled) {
    for (double p : {0.5, -0.9, 0.99}) {
        SCOPED_TRACE(p);
        const CascadeAnalysis a = AnalyseCascade(OnePole(p));
        const int settleAt = static_cast<int>(std::ceil(std::log(1e-6) / std::log(std::abs(p))));
        EXPECT_NEAR(static_cast<double>(a.impulse.size()), settleAt + kSettleRun, 2.0);
        for (std::size_t n = 0; n < a.impulse.size(); ++n)
            EXPECT_NEAR(a.impulse[n], std::pow(p, n), 1e-13);
        EXPECT_LE(std::abs(a.impulse.back()), 1e-6);
        for (std::size_t n = 0; n < a.step.size(); ++n)
            EXPECT_NEAR(a.step[n], (1 - std::pow(p, n + 1)) / (1 - p), 1e-12);
        EXPECT_NEAR(a.step.back(), 1 / (1 - p), 1e-6 * (1 / (1 - p)) * 1.01);
    }
}

// The exact length: the first sample m with |p|^m <= 1e-6 (the state, p^(m+1), is then below it
// too), and kSettleRun samples from it on. Worked by hand: 0.5^19 = 1.9e-6, 0.5^20 = 9.5e-7;
// 0.9^131 = 1.012e-6, 0.9^132 = 9.1e-7; 0.99^1374 = 1.006e-6, 0.99^1375 = 9.96e-7.
TEST(TimeResponse, OnePoleRunsExactlyUntilSettled) {
    struct Row {
        double pole;
        std::size_t length;
    } rows[] = {{0.5, 20 + kSettleRun}, {-0.9, 132 + kSettleRun}, {0.99, 1375 + kSettleRun}};
    for (const Row& r : rows) {
        const CascadeAnalysis a = AnalyseCascade(OnePole(r.pole));
        EXPECT_EQ(a.impulse.size(), r.length) << r.pole;
    }
}

// A pole at 0.5 cancelled by the next section's zero: the output is exactly 0 from sample 1 on,
// but the two sections' states hold +-0.5^(n+1) and the response runs until they are below 1e-6
// too, from sample 19 on: 19 + kSettleRun samples, where a rule looking at the output alone would
// stop after 1 + kSettleRun.
TEST(TimeResponse, WaitsForTheStateWhenTheOutputSettlesFirst) {
    Cascade c;
    c.highestPower = 2;
    c.sectionCount = 2;
    c.fs = 1000;
    c.a[0][0] = 1.0; // 1 / (1 - 0.5 z^-1)
    c.b[0][0] = 1.0;
    c.b[1][0] = -0.5;
    c.a[0][1] = 1.0; // (1 - 0.5 z^-1) / 1
    c.a[1][1] = -0.5;
    c.b[0][1] = 1.0;
    const CascadeAnalysis a = AnalyseCascade(c);
    ASSERT_GT(a.impulse.size(), 1u);
    for (std::size_t n = 1; n < a.impulse.size(); ++n)
        ASSERT_EQ(a.impulse[n], 0.0) << n;
    EXPECT_EQ(a.impulse.size(), std::size_t(19 + kSettleRun));
}

TEST(TimeResponse, UnstableRunsFixedLengthAndMarginalRunsToTheCap) {
    const CascadeAnalysis unstable = AnalyseCascade(OnePole(1.01));
    EXPECT_EQ(unstable.impulse.size(), std::size_t(kUnstableResponseLength));
    EXPECT_EQ(unstable.step.size(), std::size_t(kUnstableResponseLength));
    EXPECT_DOUBLE_EQ(unstable.impulse.back(), std::pow(1.01, 255));
    const CascadeAnalysis marginal = AnalyseCascade(OnePole(1 - 1e-12));
    EXPECT_TRUE(marginal.stability.stable && marginal.stability.marginal);
    EXPECT_EQ(marginal.impulse.size(), std::size_t(kMaxResponseLength));
}

} // namespace
