// Chebyshev type II, elliptic and Bessel designs held to their analytic levels, independently of
// any peer: where the peer's own design fails (an elliptic filter whose selectivity modulus is
// within 1e-12 of 1), and for the normalisation each family promises. Also what the value form
// refuses.
#include "engine/Cascade.h"
#include "engine/Design.h"
#include "engine/DesignState.h"
#include "engine/FilterKind.h"
#include "engine/Request.h"
#include "platform/Error.h"
#include "testsupport/CoreTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>

namespace {

using quelba_test::PrintTo;

constexpr double kFs = 8000;

// |H| at f, exact pi.
double Gain(const Cascade& c, double f) { return quelba_test::CascadeGain(c, 2 * std::numbers::pi * f / kFs); }

struct Range {
    double lo = 1e300, hi = 0;
};

Range Scan(const Cascade& c, double from, double to) {
    Range r;
    for (int i = 0; i <= 40000; ++i) {
        const double g = Gain(c, from + (to - from) * i / 40000);
        r.lo = std::min(r.lo, g);
        r.hi = std::max(r.hi, g);
    }
    return r;
}

struct LevelCase {
    const char* name;
    DesignRequest request;
    double passFrom, passTo; // a pass band, Hz
    double stopFrom, stopTo; // a stop band, Hz
    double passMin, passMax, stopMax;
    const char* why;
};

class FamilyLevels : public quelba_test::DesignStateTest, public testing::WithParamInterface<LevelCase> {};

// Extremes over the bands: no value beyond the family's bounds (to rounding), and the peaks reach
// them (to 1e-4: a ripple's peak falls between grid points). The bands stop short of an edge where
// the transition band is narrower than the coefficients' rounding can place (k' = 1.6e-6 makes it
// about 1e-12 of the edge wide).
TEST_P(FamilyLevels, ReachTheirAnalyticValues) {
    const LevelCase& c = GetParam();
    const Cascade cascade = DesignCascade(c.request);
    const Range pass = Scan(cascade, c.passFrom, c.passTo);
    const Range stop = Scan(cascade, c.stopFrom, c.stopTo);
    EXPECT_GE(pass.lo, c.passMin * (1 - 1e-6)) << c.why;
    EXPECT_LE(pass.hi, c.passMax * (1 + 1e-9)) << c.why;
    EXPECT_NEAR(pass.hi, c.passMax, 1e-4 * c.passMax) << c.why;
    EXPECT_LE(stop.hi, c.stopMax * (1 + 1e-6)) << c.why;
    EXPECT_NEAR(stop.hi, c.stopMax, 1e-4 * c.stopMax) << c.why;
    EXPECT_EQ(SectionCount, 0) << "the value form leaves the design state alone";
}

const double kX20 = 0.8, kD15 = std::pow(10.0, -15.0 / 20), kD60 = 1e-3, kD40 = 1e-2;

INSTANTIATE_TEST_SUITE_P(
    Designs, FamilyLevels,
    testing::Values(
        LevelCase{"EllipticSharpLowPass",
                  {kLowPass, kElliptic, 20, kFs, 200, 200, 20, 15},
                  0, 199.999, 201, 4000, 1, 1 / kX20, kD15 / kX20,
                  "k' = 1.6e-6: pass band between 1 and 1/x, stop band A dB below the pass band's peak"},
        LevelCase{"EllipticOrder40BandPass",
                  {kBandPass, kElliptic, 40, kFs, 1000, 1500, 1, 60},
                  1000.01, 1499.99, 1600, 4000, 1, 1 / 0.99, kD60 / 0.99,
                  "the same levels at the largest order"},
        LevelCase{"EllipticHighPass",
                  {kHighPass, kElliptic, 6, kFs, 2000, 2000, 5, 50},
                  2000, 4000, 0, 1500, 1, 1 / 0.95, std::pow(10.0, -2.5) / 0.95,
                  "gain 1 at the Nyquist frequency, the pass band's lowest"},
        LevelCase{"Chebyshev2LowPass",
                  {kLowPass, kChebyshev2, 10, kFs, 1000, 1000, 0, 40},
                  0, 0, 1000.01, 4000, 1, 1, kD40,
                  "gain 1 at DC, monotonic pass band, equiripple stop band from the edge at -A dB"},
        LevelCase{"Chebyshev2BandStop",
                  {kBandStop, kChebyshev2, 8, kFs, 900, 1600, 0, 60},
                  0, 0, 900.01, 1599.99, 1, 1, kD60,
                  "gain 1 at DC, the rejected band at -A dB between the stop edges"},
        LevelCase{"BesselLowPass",
                  {kLowPass, kBessel, 8, kFs, 1000, 1000, 0, 0},
                  0, 1000, 1000, 4000, 1 / std::numbers::sqrt2, 1, 1 / std::numbers::sqrt2,
                  "gain 1 at DC, -3 dB at the edge, monotonic"}),
    quelba_test::CaseName());

TEST(FamilyCentre, BandPassGainIsOneAtTheCentre) {
    // cos(2 pi f0 / fs) = cos(h(w2 + w1)) / cos(h(w2 - w1)), the centre the band transformation maps
    // DC to.
    const double h = std::numbers::pi * 0.5, w1 = 2 * 700 / kFs, w2 = 2 * 1900 / kFs;
    const double f0 = std::acos(std::cos(h * (w2 + w1)) / std::cos(h * (w2 - w1))) * kFs / (2 * std::numbers::pi);
    for (int approx : {kChebyshev2, kElliptic, kBessel}) {
        const Cascade c = DesignCascade({kBandPass, approx, 12, kFs, 700, 1900, 1, 40});
        EXPECT_NEAR(Gain(c, f0), 1.0, 1e-9) << kApproximationWords[approx];
    }
}

struct RefusalCase {
    const char* name;
    DesignRequest request;
    Msg message;
};

class FamilyRefusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(FamilyRefusals, ThrowTheirMessage) {
    const RefusalCase& c = GetParam();
    try {
        DesignCascade(c.request);
        FAIL() << "no error";
    } catch (const QuelbaError& e) {
        EXPECT_EQ(e.code(), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Requests, FamilyRefusals,
    testing::Values(
        RefusalCase{"EllipticNarrowerThanADouble", {kLowPass, kElliptic, 40, kFs, 200, 200, 20, 15}, Msg::EllipticTooSharp},
        RefusalCase{"OrderAbove40", {kLowPass, kBessel, 41, kFs, 1000, 1000, 0, 0}, Msg::OrderRange},
        RefusalCase{"OrderZero", {kLowPass, kChebyshev2, 0, kFs, 1000, 1000, 0, 40}, Msg::OrderRange},
        RefusalCase{"EdgeOnNyquist", {kLowPass, kButterworth, 4, kFs, 4000, 4000, 0, 0}, Msg::AboveNyquist},
        RefusalCase{"FamilyOutsideTheTable", {kLowPass, 5, 4, kFs, 1000, 1000, 0, 40}, Msg::RangeCheck}),
    quelba_test::CaseName());

} // namespace
