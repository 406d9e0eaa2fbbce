/*
 * Checks the axis label rules against tables worked by hand: the 1-2-5 climb of LabelStep and
 * NiceStep, the exact multiples of LabelValues and the thinning of logarithmic labels. It also
 * checks the fallbacks (base, 1 or an empty list) for zero, negative, infinite and NaN input.
 */
#include "response/AxisTicks.h"

#include "testsupport/CoreTest.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using quelba_test::PrintTo;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct StepCase {
    const char* name;
    double base, range;
    int maxIntervals;
    double expected; // worked by hand along 1, 2, 5, 10, 20, ... times base
};

class LabelStepTest : public testing::TestWithParam<StepCase> {};

TEST_P(LabelStepTest, FollowsOneTwoFive) {
    const StepCase& c = GetParam();
    // EXPECT_DOUBLE_EQ allows a few units in the last place. The step is built by repeated
    // multiplication by 2 and 2.5, so it need not equal the decimal literal bit for bit.
    EXPECT_DOUBLE_EQ(LabelStep(c.base, c.range, c.maxIntervals), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LabelStepTest,
    testing::Values(StepCase{"FitsAtBase", 0.1, 1.0, 10, 0.1},         // 10 intervals of 0.1
                    StepCase{"DoublesOnce", 0.1, 1.0, 9, 0.2},         // 5 intervals
                    StepCase{"FiveNotFour", 0.1, 1.0, 3, 0.5},         // 0.4 would give 2.5
                    StepCase{"TenAfterFive", 0.1, 1.0, 1, 1.0},        // 0.5 gives 2
                    StepCase{"DecibelsTwenty", 10.0, 140.0, 9, 20.0},  // 7 intervals of 20
                    StepCase{"DecibelsFifty", 10.0, 300.0, 6, 50.0},   // 40 would give 7.5
                    StepCase{"HundredsOfDecades", 1.0, 1e6, 5, 2e5},   // 1e5 gives 10, 2e5 exactly 5
                    StepCase{"ZeroRangeKeepsBase", 0.1, 0.0, 4, 0.1},
                    StepCase{"NegativeRangeKeepsBase", 10.0, -5.0, 4, 10.0},
                    StepCase{"InfiniteRangeKeepsBase", 10.0, kInf, 4, 10.0},
                    StepCase{"NaNRangeKeepsBase", 10.0, kNaN, 4, 10.0}),
    quelba_test::CaseName());

// A row whose range divides into exactly maxIntervals steps keeps that step: 0.8 / 0.1 = 8 is not
// above 8, so the climb never starts.
TEST(NiceStepTest, StartsFromThePowerOfTenBelowTheInterval) {
    struct {
        double range;
        int maxIntervals;
        double expected;
    } const table[] = {
        {3980.0, 8, 500.0}, // 497.5 per interval: base 100, then 200, 500
        {1990.0, 8, 500.0}, // 248.75: base 100, then 200 (9.95 intervals), 500
        {10.0, 8, 2.0},     // 1.25: base 1, then 2
        {0.8, 8, 0.1},      // 0.1 exactly
        {0.0, 8, 1.0},
        {kNaN, 8, 1.0},
    };
    for (const auto& row : table)
        EXPECT_DOUBLE_EQ(NiceStep(row.range, row.maxIntervals), row.expected) << "range " << row.range;
}

// Expected values are the doubles k * step, so 3 * 0.2 is 0.6000000000000001 and the zero label is
// exactly 0.0. In noMultipleInside, 0.01 / 0.1 ceils to 1 and 0.09 / 0.1 floors to 0, so first >
// last and nothing is added.
TEST(LabelValuesTest, MultiplesWithinTheRange) {
    struct {
        const char* name;
        double min, max, step;
        std::vector<double> expected;
    } const table[] = {
        {"linear", 0.0, 1.0, 0.2, {0.0, 0.2, 0.4, 0.6000000000000001, 0.8, 1.0}},
        {"decibels", -137.5, 2.0, 20.0, {-120.0, -100.0, -80.0, -60.0, -40.0, -20.0, 0.0}},
        {"boundsOnMultiples", -0.3, 0.3, 0.1, {-0.30000000000000004, -0.2, -0.1, 0.0, 0.1, 0.2, 0.30000000000000004}},
        {"zeroIsExact", -0.25, 0.05, 0.05, {-0.25, -0.2, -0.15000000000000002, -0.1, -0.05, 0.0, 0.05}},
        {"noMultipleInside", 0.01, 0.09, 0.1, {}},
        {"zeroStep", 0.0, 1.0, 0.0, {}},
        {"infiniteBound", -kInf, 1.0, 0.1, {}},
    };
    // EXPECT_EQ on the vectors compares every double exactly, so the sign and last bit of each
    // label count.
    for (const auto& row : table)
        EXPECT_EQ(LabelValues(row.min, row.max, row.step, 64), row.expected) << row.name;
}

TEST(LabelValuesTest, RefusesTooManyLabels) {
    // Exactly maxLabels values are still returned; only one more gives an empty list.
    EXPECT_EQ(LabelValues(0.0, 63.0, 1.0, 64).size(), 64u); // 0..63: exactly 64 values
    EXPECT_TRUE(LabelValues(0.0, 64.0, 1.0, 64).empty());          // 65 values
}

// For 0.4..4000, 0.1 and 0.2 fall below the range and 5000 above it. Its 12 labels are not fewer
// than 8, so only 1, 10, 100 and 1000 remain. For 1e-3..1e6, ten powers are too many for 6, and
// every second exponent (-2, 0, 2, 4, 6) leaves five.
TEST(LogLabelValuesTest, OneTwoFivePerDecadeThinnedToPowers) {
    struct {
        const char* name;
        double min, max;
        int maxLabels;
        std::vector<double> expected; // by hand: 1, 2, 5 times each power of ten inside the range
    } const table[] = {
        {"fourDecades", 0.4, 4000.0, 16, {0.5, 1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000}},
        {"boundsOnLabels", 1.0, 1000.0, 16, {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000}},
        {"onlyPowersWhenCrowded", 0.4, 4000.0, 8, {1, 10, 100, 1000}},
        {"everySecondPower", 1e-3, 1e6, 6, {1e-2, 1, 100, 1e4, 1e6}},
        {"withinOneDecade", 300.0, 900.0, 8, {500}},
        {"zeroBound", 0.0, 100.0, 16, {}},
        {"reversed", 100.0, 10.0, 16, {}},
        {"infinite", 1.0, kInf, 16, {}},
    };
    for (const auto& row : table)
        EXPECT_EQ(LogLabelValues(row.min, row.max, row.maxLabels), row.expected) << row.name;
}

} // namespace
