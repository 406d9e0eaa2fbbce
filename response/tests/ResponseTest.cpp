/*
 * Checks ComputeResponse over the shared coefficient tables: which frequencies the sweep visits,
 * the flat curve with no sections and the empty result for an unusable rate. It also checks a
 * designed low-pass curve, the -140 dB floor, and the points kept when a floating-point fault
 * stops the sweep. Tests fill the tables directly or through DesignFilter and read back `points`,
 * which each call empties first.
 */
#include "response/Response.h"
#include "testsupport/CoreTest.h"

#include "engine/Design.h"
#include "engine/DesignState.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Reusing one vector within a test shows whether a later call leaves old points behind.
class ResponseTest : public quelba_test::DesignStateTest {
protected:
    std::vector<ResponsePoint> points;
};

struct SweepCase {
    double fs;
    std::size_t count;
    double last;
    const char* why;
};

TEST_F(ResponseTest, SweepCountsFollowTheRepeatedAddition) {
    // At 44100 Hz the step is 110.25 and the last point below 22050 is 199 * 110.25 = 21939.75. At
    // 9 Hz the step 0.0225 is inexact, so the running sum stops just short of 4.5 and still passes
    // the loop test.
    for (const SweepCase& c : {SweepCase{8000, 200, 3980, "step 20 is exact: the 200th addition lands on 4000"},
                               SweepCase{9, 201, 4.5, "accumulated error leaves a 201st point just below 4.5"},
                               SweepCase{44100, 200, 21939.75, "step 110.25, exact"}}) {
        // With no sections h stays 1, so only the frequency grid is under test.
        ComputeResponse(2, 0, c.fs, ResponseScale::Linear, points);
        ASSERT_EQ(points.size(), c.count) << c.why;
        EXPECT_EQ(points.front().f, 0.0);
        EXPECT_NEAR(points.back().f, c.last, 1e-9) << c.why;
        EXPECT_LT(points.back().f, c.fs / 2);
    }
    ComputeResponse(2, 0, 8000, ResponseScale::Linear, points);
    for (std::size_t i = 0; i < points.size(); ++i)
        EXPECT_EQ(points[i].f, 20.0 * static_cast<double>(i));
}

TEST_F(ResponseTest, NoSectionsIsFlat) {
    // With no sections the magnitude is sqrt(1) = 1, and in decibels 20 * log10(1) = 0.
    ComputeResponse(4, 0, 8000, ResponseScale::Linear, points);
    for (const ResponsePoint& p : points)
        EXPECT_EQ(p.m, 1.0);
    ComputeResponse(4, 0, 8000, ResponseScale::Decibel, points);
    ASSERT_EQ(points.size(), 200u) << "a second call replaces the first curve";
    for (const ResponsePoint& p : points)
        EXPECT_EQ(p.m, 0.0);
}

TEST_F(ResponseTest, NoScaleSelectedAddsNoPoint) {
    ComputeResponse(2, 0, 8000, ResponseScale::Linear, points);
    ComputeResponse(2, 0, 8000, ResponseScale::None, points);
    EXPECT_TRUE(points.empty());
}

TEST_F(ResponseTest, NonPositiveOrNanRateOnlyEmptiesThePoints) {
    // fs 0 gives 0 > 0, -8000 gives -4000 > 0, and NaN compares false, so the loop never runs. The
    // points are cleared and nothing throws.
    for (const double fs : {0.0, -8000.0, std::nan("")}) {
        points.assign(3, {1, 1});
        ComputeResponse(2, 0, fs, ResponseScale::Linear, points);
        EXPECT_TRUE(points.empty()) << fs;
    }
}

TEST_F(ResponseTest, DenormalRateStillEnds) {
    // fs * 0.0025 rounds to zero here: without a stop the sweep would never advance.
    ComputeResponse(2, 0, 1e-322, ResponseScale::Linear, points);
    // The single point is f = 0, added before the zero step is found to leave f unchanged.
    EXPECT_EQ(points.size(), 1u);
}

// A Butterworth low-pass at 1000 Hz (order 4): the first point is the DC gain, the curve passes
// 1/sqrt(2) near the cutoff and never rises by more than 1e-9: the float pi in the pole angles makes
// it not quite maximally flat (it peaks about 1.5e-10 above 1 near 60 Hz).
TEST_F(ResponseTest, LowPassCurve) {
    // 0.25 of half the rate is 1000 Hz at 8000 Hz. The sweep reads the order-4 design as two
    // sections with powers up to z^-2.
    DesignFilter(0, 0.25, 0.25, 0, PrototypeCutoff, 0, 4);
    ComputeResponse(2, 2, 8000, ResponseScale::Linear, points);
    ASSERT_EQ(points.size(), 200u);
    EXPECT_NEAR(points[0].m, 1.0, 1e-15);
    EXPECT_NEAR(points[50].m, 1 / std::sqrt(2.0), 1e-6) << "1000 Hz is point 50";
    for (std::size_t i = 1; i < points.size(); ++i)
        EXPECT_LE(points[i].m, points[i - 1].m + 1e-9);
}

TEST_F(ResponseTest, DecibelScaleFloorsAtMinus140) {
    // 0.125 of half the rate puts the cutoff at 500 Hz; the zeros at DC bring the first linear
    // value below the floor.
    DesignFilter(1, 0.125, 0.125, 0, PrototypeCutoff, 0, 4); // high-pass: zeros at DC
    std::vector<ResponsePoint> lin;
    ComputeResponse(2, 2, 8000, ResponseScale::Linear, lin);
    ComputeResponse(2, 2, 8000, ResponseScale::Decibel, points);
    ASSERT_EQ(lin.size(), points.size());
    EXPECT_LT(lin[0].m, 1e-7);
    // The floored 1e-7 gives 20 * log10(1e-7) = -140 exactly.
    EXPECT_EQ(points[0].m, -140.0);
    for (std::size_t i = 0; i < lin.size(); ++i) {
        EXPECT_GE(points[i].m, -140.0);
        // The decibel value follows the linear one only above the floor.
        if (lin[i].m >= 1e-7) {
            EXPECT_NEAR(points[i].m, 20 * std::log10(lin[i].m), 1e-12);
        }
    }
}

TEST_F(ResponseTest, ZeroDenominatorFailsAtTheFirstPoint) {
    // B = (1, -1, 0) sums to zero: at z = 1 the division is 0 / 0.
    CoefA[0][0] = 1;
    CoefB[0][0] = 1;
    CoefB[1][0] = -1;
    try {
        ComputeResponse(2, 1, 8000, ResponseScale::Decibel, points);
        FAIL() << "no error";
    } catch (const QuelbaError& e) {
        // 0 / 0 raises the invalid-operation flag, which is reported with this message.
        EXPECT_STREQ(e.what(), "Invalid floating point operation");
    }
    // The fault is thrown before the first push, and the vector was emptied at entry, so no point
    // remains.
    EXPECT_TRUE(points.empty());
}

TEST_F(ResponseTest, FailureMidSweepKeepsThePointsBeforeIt) {
    // 1e307 / (1 + z^-1)^2 leaves the double range once 4 cos^2(w/2) < 1e307 / DBL_MAX, near 3700 Hz.
    CoefA[0][0] = 1e307;
    CoefB[0][0] = 1;
    CoefB[1][0] = 2;
    CoefB[2][0] = 1;
    try {
        ComputeResponse(2, 1, 8000, ResponseScale::Linear, points);
        FAIL() << "no error";
    } catch (const QuelbaError& e) {
        // The magnitude passes the double range near 3700 Hz, and the overflow flag gives this
        // message.
        EXPECT_STREQ(e.what(), "Floating point overflow");
    }
    ASSERT_FALSE(points.empty());
    // The kept points end between 3600 and 3800 Hz and are all finite, since a faulting point is
    // never added.
    EXPECT_GT(points.back().f, 3600);
    EXPECT_LT(points.back().f, 3800);
    for (const ResponsePoint& p : points)
        EXPECT_TRUE(std::isfinite(p.m));
}

TEST_F(ResponseTest, RefusesToReadOutsideTheTables) {
    // 5 is past the highest power the tables hold and 21 exceeds the 20 columns, so both calls
    // throw before any arithmetic.
    EXPECT_THROW(ComputeResponse(5, 1, 8000, ResponseScale::Linear, points), QuelbaError);
    EXPECT_THROW(ComputeResponse(2, 21, 8000, ResponseScale::Linear, points), QuelbaError);
}

} // namespace
