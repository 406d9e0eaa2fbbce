// The design engine, checked by evaluating the cascade in the test itself with std::complex.
#include "engine/FilterKind.h"
#include "engine/Design.h"
#include "testsupport/CoreTest.h"
#include "engine/DesignState.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>

namespace {

using quelba_test::PrintTo;

constexpr double kFs = 8000.0;
const double kInvSqrt2 = 1.0 / std::sqrt(2.0);

enum Type { LowPass = 0, HighPass = 1, BandPass = 2, BandStop = 3 };
enum Approximation { Butterworth = 0, Chebyshev = 1 };

struct Request {
    int type;
    int approx;
    int order;
    double f1;
    double f2;
    double ripple;
};

// Converts the edges to fractions of half the rate, 2 f / kFs, so 1000 Hz becomes 0.25; a low-pass
// or high-pass passes f1 for both edges and its f2 is never read.
void Design(const Request& r) {
    DesignFilter(r.type, 2 * r.f1 / kFs, 2 * (IsBandType(r.type) ? r.f2 : r.f1) / kFs, r.approx, PrototypeCutoff, r.ripple,
                 r.order);
}

// Coefficients per section: three for a biquad, five for the band types' sections, as the tests
// below read CoefA[4] and copy five rows for a band design.
int RowsFor(int type) { return HighestPower(type) + 1; }

// |H(e^jw)| of the cascade in the tables, with a plain double pi.
double Gain(double f, int type, int sections = SectionCount) {
    const double w = 2 * std::numbers::pi * f / kFs;
    const std::complex<double> zInv = std::polar(1.0, -w);
    std::complex<double> h = 1.0;
    for (int s = 0; s < sections; ++s) {
        std::complex<double> n = 0.0, d = 0.0, p = 1.0;
        // p steps through z^-k, so n and d are each section's numerator and denominator
        // polynomials in z^-1 at this frequency.
        for (int k = 0; k < RowsFor(type); ++k, p *= zInv) {
            n += CoefA[k][s] * p;
            d += CoefB[k][s] * p;
        }
        // A denominator of zero here gives an infinite or NaN gain rather than an error.
        h *= n / d;
    }
    return std::abs(h);
}

// Centre frequency f0 of a band design: cos(2 pi f0 / fs) = cos(h(w2 + w1)) / cos(h(w2 - w1)).
double CentreFrequency(double f1, double f2) {
    // Uses PiF like the design, so the centre lies where the design put it; e.g. f1 = 500 and f2 =
    // 2000 give w1 = 0.125 and w2 = 0.5.
    const double h = PiF * 0.5;
    const double w1 = 2 * f1 / kFs, w2 = 2 * f2 / kFs;
    // The acos yields 2 pi f0 / fs with the exact pi, turned back into Hz by kFs / (2 pi).
    return std::acos(std::cos(h * (w2 + w1)) / std::cos(h * (w2 - w1))) * kFs / (2 * std::numbers::pi);
}

// Scans all kMaxSections columns, not just SectionCount, so a stray entry past the used sections
// is caught too.
bool TablesFinite() {
    for (int k = 0; k < kMaxCoefs; ++k)
        for (int s = 0; s < kMaxSections; ++s)
            if (!std::isfinite(CoefA[k][s]) || !std::isfinite(CoefB[k][s]))
                return false;
    return true;
}

// True only when every entry of both tables is exactly 0.0.
bool TablesZero() {
    for (int k = 0; k < kMaxCoefs; ++k)
        for (int s = 0; s < kMaxSections; ++s)
            if (CoefA[k][s] != 0.0 || CoefB[k][s] != 0.0)
                return false;
    return true;
}

class DesignTest : public quelba_test::DesignStateTest {
protected:
};

struct GainCase {
    const char* name;
    Request request;
    // The negative value is only a flag: MatchesTheAnalyticValue computes f0 from the request's
    // edges in its place.
    double f;        // Hz; negative: the band centre f0
    double expected;
    double tolerance;
    const char* why;
};

// Names the row in test listings instead of dumping its bytes.
class GainAt : public DesignTest, public ::testing::WithParamInterface<GainCase> {};

TEST_P(GainAt, MatchesTheAnalyticValue) {
    const GainCase& c = GetParam();
    Design(c.request);
    // Any negative f stands for the band centre, computed from the request's own edges.
    const double f = c.f < 0 ? CentreFrequency(c.request.f1, c.request.f2) : c.f;
    EXPECT_NEAR(Gain(f, c.request.type), c.expected, c.tolerance) << c.why;
}

// The float pi moves the band edges by about 1e-7 of their value, so gains at an edge hold to about
// 1e-6; at DC and Nyquist the numerator shapes make the gains exact to rounding.
const Request kLp4{LowPass, Butterworth, 4, 500, 500, 0};
// 1000 Hz is fs/8, where LowPassAtOneEighthIsThePrototype also checks the sections against the
// prototype directly.
const Request kLp4At1000{LowPass, Butterworth, 4, 1000, 1000, 0};
const Request kHp4{HighPass, Butterworth, 4, 500, 500, 0};
const Request kBp4{BandPass, Butterworth, 4, 500, 2000, 0};
const Request kBs4{BandStop, Butterworth, 4, 500, 2000, 0};
const Request kCheb10{LowPass, Chebyshev, 4, 1000, 1000, 10};
const Request kChebHp{HighPass, Chebyshev, 6, 1200, 1200, 20};
const Request kChebBp{BandPass, Chebyshev, 4, 600, 1800, 5};
const Request kChebBs{BandStop, Chebyshev, 4, 600, 1800, 5};
// The tables hold order / 2 sections (7 gives 3 in SectionCountIsHalfTheOrder), so order 3 keeps
// one pole pair and no first-order section; its cutoff gain is therefore not kInvSqrt2.
const Request kOdd3{LowPass, Butterworth, 3, 500, 500, 0};

// The name lambda turns each case's name into the test's suffix, e.g.
// Designs/GainAt.LpEdge/LpEdge.
INSTANTIATE_TEST_SUITE_P(
    Designs, GainAt,
    ::testing::Values(
        GainCase{"LpDc", kLp4, 0, 1.0, 1e-12, "numerator (c,2c,c) with c = S/4: unit gain at DC"},
        GainCase{"LpEdge", kLp4, 500, kInvSqrt2, 1e-6, "Butterworth: -3 dB at the cutoff"},
        GainCase{"LpEdgeAtPrototype", kLp4At1000, 1000, kInvSqrt2, 1e-6, "identity transformation at fs/8"},
        GainCase{"LpNyquist", kLp4, 4000, 0.0, 1e-12, "double zero at z = -1"},
        GainCase{"HpDc", kHp4, 0, 0.0, 1e-9, "numerator (c,-2c,c): zeros at DC"},
        GainCase{"HpEdge", kHp4, 500, kInvSqrt2, 1e-6, "Butterworth: -3 dB at the edge"},
        GainCase{"HpNyquist", kHp4, 4000, 1.0, 1e-12, "unit gain at Nyquist"},
        GainCase{"BpLowEdge", kBp4, 500, kInvSqrt2, 1e-6, "-3 dB at the lower edge"},
        GainCase{"BpHighEdge", kBp4, 2000, kInvSqrt2, 1e-6, "-3 dB at the upper edge"},
        GainCase{"BpCentre", kBp4, -1, 1.0, 1e-9, "unit gain at f0"},
        GainCase{"BpDc", kBp4, 0, 0.0, 1e-9, "zeros at DC"},
        GainCase{"BpNyquist", kBp4, 4000, 0.0, 1e-9, "zeros at Nyquist"},
        GainCase{"BsLowEdge", kBs4, 500, kInvSqrt2, 1e-6, "-3 dB at the lower edge"},
        GainCase{"BsHighEdge", kBs4, 2000, kInvSqrt2, 1e-6, "-3 dB at the upper edge"},
        GainCase{"BsCentre", kBs4, -1, 0.0, 1e-6, "zeros on the unit circle at f0"},
        GainCase{"BsDc", kBs4, 0, 1.0, 1e-12, "unit gain at DC"},
        GainCase{"BsNyquist", kBs4, 4000, 1.0, 1e-12, "unit gain at Nyquist"},
        GainCase{"ChebDc", kCheb10, 0, 1.0, 1e-12, "the ripple's lowest gain sits at DC"},
        GainCase{"ChebEdge", kCheb10, 1000, 1.0, 1e-6, "even-order Chebyshev: lowest ripple gain at the edge"},
        GainCase{"ChebHpNyquist", kChebHp, 4000, 1.0, 1e-12, "unit gain at Nyquist"},
        GainCase{"ChebHpEdge", kChebHp, 1200, 1.0, 1e-6, "lowest ripple gain at the edge"},
        GainCase{"ChebBpEdges", kChebBp, 600, 1.0, 1e-6, "lowest ripple gain at the lower edge"},
        GainCase{"ChebBsDc", kChebBs, 0, 1.0, 1e-12, "unit gain at DC"},
        GainCase{"ChebBsEdge", kChebBs, 1800, 1.0, 1e-6, "lowest ripple gain at the upper edge"},
        GainCase{"OddOrderDc", kOdd3, 0, 1.0, 1e-12, "still unit gain at DC"},
        GainCase{"OddOrderEdge", kOdd3, 500, 1.0 / std::sqrt(3.0), 1e-6,
                 "order 3 keeps one pair at 60 degrees: 1/sqrt(3) at the cutoff"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RippleCase {
    const char* name;
    Request request;
    double bandLow, bandHigh; // pass band to scan, Hz
};

// Names the row in test listings instead of dumping its bytes.
class ChebyshevRipple : public DesignTest, public ::testing::WithParamInterface<RippleCase> {};

// Over the pass band the gain stays between 1 and 1/(1 - ripple/100) and touches both.
TEST_P(ChebyshevRipple, StaysBetweenOneAndItsPeak) {
    const RippleCase& c = GetParam();
    Design(c.request);
    // The highest pass-band gain for a ripple in percent: 10 gives 1 / 0.9, about 1.111; 99 gives
    // 100.
    const double peak = 1.0 / (1.0 - c.request.ripple / 100.0);
    double lo = 1e300, hi = 0;
    // 20001 evenly spaced points, both band ends included.
    for (int i = 0; i <= 20000; ++i) {
        const double g = Gain(c.bandLow + (c.bandHigh - c.bandLow) * i / 20000.0, c.request.type);
        lo = std::min(lo, g);
        hi = std::max(hi, g);
    }
    EXPECT_NEAR(lo, 1.0, 1e-6 * peak);
    // Both tolerances scale with the peak, so the 99 percent case allows 1e-4 at the lowest gain
    // and 1e-2 at the peak.
    EXPECT_NEAR(hi, peak, 1e-4 * peak) << "the ripple peaks reach 1/x";
}

INSTANTIATE_TEST_SUITE_P(Designs, ChebyshevRipple,
                         ::testing::Values(RippleCase{"LowPass10", kCheb10, 0, 1000},
                                           RippleCase{"LowPass99", {LowPass, Chebyshev, 4, 1000, 1000, 99}, 0, 1000},
                                           RippleCase{"HighPass20", kChebHp, 1200, 3999.999},
                                           RippleCase{"BandPass5", kChebBp, 600, 1800},
                                           RippleCase{"BandStopLow5", kChebBs, 0, 600}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesignTest, NumeratorShapes) {
    Design(kLp4);
    for (int s = 0; s < 2; ++s) {
        // The numerator (c, 2c, c) sums to 4c at z = 1; setting c to a quarter of the
        // denominator's sum makes the DC gain exactly 1.
        const double c = (CoefB[0][s] + CoefB[1][s] + CoefB[2][s]) / 4;
        EXPECT_NEAR(CoefA[0][s], c, 1e-15);
        EXPECT_NEAR(CoefA[1][s], 2 * c, 1e-15);
        EXPECT_NEAR(CoefA[2][s], c, 1e-15);
    }
    Design(kHp4);
    for (int s = 0; s < 2; ++s) {
        // Coefficients (c, -2c, c) are c (1 - z^-1)^2: a double zero at z = 1, so no gain at DC.
        EXPECT_DOUBLE_EQ(CoefA[1][s], -2 * CoefA[0][s]);
        EXPECT_DOUBLE_EQ(CoefA[2][s], CoefA[0][s]);
    }
    Design(kBp4);
    for (int s = 0; s < 2; ++s) {
        // Zero odd coefficients with (c, 0, -2c, 0, c) are c (1 - z^-2)^2: double zeros at z = 1
        // and z = -1, so no gain at DC or Nyquist.
        EXPECT_NEAR(CoefA[1][s], 0.0, 1e-15);
        EXPECT_NEAR(CoefA[3][s], 0.0, 1e-15);
        EXPECT_NEAR(CoefA[2][s], -2 * CoefA[0][s], 1e-15);
        EXPECT_NEAR(CoefA[4][s], CoefA[0][s], 1e-15);
    }
    Design(kBs4);
    for (int s = 0; s < 2; ++s) {
        // A palindromic numerator keeps its zeros in reciprocal pairs, consistent with zeros on
        // the unit circle at the band centre.
        EXPECT_NEAR(CoefA[4][s], CoefA[0][s], 1e-15);
        EXPECT_NEAR(CoefA[3][s], CoefA[1][s], 1e-15);
    }
}

TEST_F(DesignTest, HighPassSharesTheLowPassDenominatorsAndBandStopTheBandPassOnes) {
    double lp[3][kMaxSections], bp[5][kMaxSections];
    Design(kLp4);
    // Copies three rows whole; this relies on CoefB's rows being kMaxSections long and contiguous,
    // as lp's are.
    std::copy(&CoefB[0][0], &CoefB[0][0] + 3 * kMaxSections, &lp[0][0]);
    Design(kHp4);
    for (int k = 0; k < 3; ++k)
        for (int s = 0; s < 2; ++s)
            EXPECT_NEAR(CoefB[k][s], lp[k][s], 1e-14) << k << "," << s;
    // Only the first two sections are compared, the two that an order of 4 fills.
    Design(kBp4);
    std::copy(&CoefB[0][0], &CoefB[0][0] + 5 * kMaxSections, &bp[0][0]);
    Design(kBs4);
    for (int k = 0; k < 5; ++k)
        for (int s = 0; s < 2; ++s)
            EXPECT_NEAR(CoefB[k][s], bp[k][s], 1e-14) << k << "," << s;
}

// At a cutoff of fs/8 the low-pass transformation is the identity: each section is the bilinear
// image of a Butterworth pole pair at the prewarped cutoff, worked out here directly.
TEST_F(DesignTest, LowPassAtOneEighthIsThePrototype) {
    Design({LowPass, Butterworth, 4, 1000, 1000, 0});
    // The prewarped cutoff for 1000 Hz at 8000 Hz: tan(pi 1000 / 8000) = tan(pi / 8), with PiF as
    // the design takes it.
    const long double t = std::tan(static_cast<long double>(PiF) / 8);
    for (int m = 0; m < 2; ++m) {
        // The pole angles pi/8 and 3pi/8 for m = 0 and 1, the two upper poles of a fourth-order
        // Butterworth at radius t.
        const long double theta = (2 * m + 1) * static_cast<long double>(PiF) / 8;
        const std::complex<long double> p(-t * std::cos(theta), t * std::sin(theta));
        const std::complex<long double> z = (1.0L + p) / (1.0L - p);
        EXPECT_EQ(CoefB[0][m], 1.0);
        // A conjugate pair at z gives (1 - z z^-1)(1 - conj(z) z^-1) = 1 - 2 Re(z) z^-1 + |z|^2
        // z^-2, hence these two coefficients.
        EXPECT_NEAR(CoefB[1][m], static_cast<double>(-2 * z.real()), 1e-15);
        EXPECT_NEAR(CoefB[2][m], static_cast<double>(std::norm(z)), 1e-15);
    }
}

TEST_F(DesignTest, SectionsRiseInPoleRadiusAndLeadWithExactlyOne) {
    for (const Request& r : {Request{LowPass, Butterworth, 20, 700, 700, 0}, Request{BandPass, Chebyshev, 20, 300, 1900, 3},
                             Request{HighPass, Chebyshev, 40, 100, 100, 50}}) {
        Design(r);
        // The three requests fill 10, 10 and 20 sections.
        ASSERT_EQ(SectionCount, r.order / 2);
        for (int s = 0; s < SectionCount; ++s) {
            EXPECT_EQ(CoefB[0][s], 1.0) << "section " << s;
            // Only low-pass and high-pass sections are biquads whose CoefB[2] is the squared pole
            // radius; band sections hold five coefficients.
            if (s > 0 && r.type < 2) {
                EXPECT_GT(CoefB[2][s], CoefB[2][s - 1]) << "pole radius rises with the column";
            }
        }
    }
}

TEST_F(DesignTest, EachDesignClearsTheTables) {
    // Fills 10 columns of five rows, so the next design must clear all of them but rows 0..2 of
    // column 0.
    Design({BandPass, Chebyshev, 20, 500, 2000, 1});
    Design({LowPass, Butterworth, 2, 500, 500, 0});
    for (int k = 0; k < kMaxCoefs; ++k)
        for (int s = 0; s < kMaxSections; ++s)
            if (k > 2 || s > 0) {
                EXPECT_EQ(CoefA[k][s], 0.0) << k << "," << s;
                EXPECT_EQ(CoefB[k][s], 0.0) << k << "," << s;
            }
    EXPECT_NE(CoefA[0][0], 0.0);
}

struct CountCase {
    int order;
    int sections;
};

TEST_F(DesignTest, SectionCountIsHalfTheOrder) {
    // Integer halving truncates toward zero: 1 gives 0, -6 gives -3, 7 gives 3, and 41 gives 20; a
    // count of 0 or below must leave both tables zero.
    for (const CountCase c : {CountCase{1, 0}, {0, 0}, {-6, -3}, {2, 1}, {7, 3}, {41, 20}}) {
        DesignFilter(LowPass, 0.2, 0.2, Butterworth, PrototypeCutoff, 0, c.order);
        EXPECT_EQ(SectionCount, c.sections) << "order " << c.order;
        if (c.sections <= 0) {
            EXPECT_TRUE(TablesZero()) << "order " << c.order;
        } else {
            EXPECT_EQ(CoefB[0][c.sections - 1], 1.0);
        }
    }
}

TEST_F(DesignTest, ButterworthIgnoresTheRipple) {
    Design({LowPass, Butterworth, 4, 700, 700, 0});
    double first[kMaxCoefs][kMaxSections];
    std::copy(&CoefA[0][0], &CoefA[0][0] + kMaxCoefs * kMaxSections, &first[0][0]);
    // A negative ripple that a Chebyshev design would refuse; the coefficients must match the
    // first design bit for bit.
    Design({LowPass, Butterworth, 4, 700, 700, -250});
    EXPECT_TRUE(std::equal(&CoefA[0][0], &CoefA[0][0] + kMaxCoefs * kMaxSections, &first[0][0]));
}

struct FailureCase {
    const char* name;
    int approx;
    double ripple;
    int order;
    double w1, w2;
    int type;
    const char* message;
};

// Names the row in test listings instead of dumping its bytes.
class DesignFailure : public DesignTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DesignFailure, ThrowsTheTrapMessageAndLeavesNoNanBehind) {
    const FailureCase& c = GetParam();
    // Filling the tables first makes it observable that the failed design clears them.
    Design({BandPass, Chebyshev, 20, 500, 2000, 1}); // something to clear
    try {
        DesignFilter(c.type, c.w1, c.w2, c.approx, PrototypeCutoff, c.ripple, c.order);
        FAIL() << "no error";
    } catch (const QuelbaError& e) {
        // The message text is compared exactly, so rewording the error breaks these cases.
        EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_TRUE(TablesFinite());
    EXPECT_TRUE(TablesZero()) << "a failed design leaves the tables cleared";
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, DesignFailure,
    ::testing::Values(
        FailureCase{"ChebyshevRippleZero", Chebyshev, 0, 4, 0.25, 0.25, LowPass, "Floating point division by zero"},
        FailureCase{"ChebyshevOrderZero", Chebyshev, 10, 0, 0.25, 0.25, LowPass, "Floating point division by zero"},
        FailureCase{"ChebyshevRipple100", Chebyshev, 100, 4, 0.25, 0.25, LowPass, "Floating point division by zero"},
        FailureCase{"ChebyshevNegativeRipple", Chebyshev, -10, 4, 0.25, 0.25, LowPass,
                    "Invalid floating point operation"},
        FailureCase{"EqualBandEdges", Butterworth, 0, 4, 0.3, 0.3, BandPass, "Floating point division by zero"},
        FailureCase{"OrderBeyondTheTables", Butterworth, 0, 42, 0.25, 0.25, LowPass, "Range check error"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
