/*
 * Tests how a design request is read from the window's texts: which checks FailedChecksOf reports
 * for bad values, and in what order; which fields each family reads; the decimal separator; and
 * that a conversion error leaves the design-state globals untouched. Texts and FamilyTexts build
 * RequestTexts rows, and Check turns a row into its message list through RequestFromTexts with a
 * comma separator. The parameterised suites name each row after its name field. ReadRequest writes
 * globals such as Ripple, FreqLow and FilterType, and the fixture tests read them back afterwards.
 */
#include "engine/Design.h"
#include "engine/DesignState.h"
#include "engine/FilterKind.h"
#include "testsupport/CoreTest.h"
#include "engine/Request.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <string>
#include <vector>

namespace {

using quelba_test::PrintTo;

// Adds nothing to DesignStateTest; it gives the fixture tests and both parameterised suites one
// base around the globals that ReadRequest writes.
class RequestTest : public quelba_test::DesignStateTest {
protected:
};

// Type and approximation are button indices; the rest are the raw texts of rate, order, ripple and
// the two edges, in RequestTexts' member order.
RequestTexts Texts(int type, int approx, std::string sample, std::string order, std::string ripple, std::string f1,
                   std::string f2) {
    return {type, approx, std::move(sample), std::move(order), std::move(ripple), std::move(f1), std::move(f2)};
}

std::vector<Message> Check(const RequestTexts& t) {
    // Always parses with a comma, so rows write decimals as 0,5; the messages come back in the
    // order the checks run, which each expected list copies.
    return FailedChecksOf(RequestFromTexts(t, ','));
}

struct CheckCase {
    const char* name;
    RequestTexts texts;
    // Expected messages in report order; an empty list means the request passes every check.
    std::vector<Message> messages;
};

// Names the row in test listings instead of dumping its bytes.
class Checks : public RequestTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(Checks, ReportEveryFailingCheckInOrder) {
    EXPECT_EQ(Check(GetParam().texts), GetParam().messages);
}

const Message kNyq{Msg::AboveNyquist}, kEdges{Msg::EdgeOrder}, kRip{Msg::RippleTooBig}, kOrd{Msg::OrderRange},
    kPos{Msg::FrequencyPositive}, kRipPos{Msg::RipplePositive};

// EverythingWrong fixes the order of reports: Nyquist, edge order, order range, positive
// frequency, positive ripple. Boundaries: an edge of 4000 at rate 8000 fails while 3999 passes;
// orders must be even, 2 to 40; ripple must be above 0 and below 100 %; approximation 0 skips the
// ripple checks, so 500 passes. A negative rate fails both the Nyquist and the positivity checks.
INSTANTIATE_TEST_SUITE_P(
    Requests, Checks,
    ::testing::Values(
        CheckCase{"EdgeAtHalfTheRate", Texts(0, 0, "8000", "2", "", "4000", ""), {kNyq}},
        CheckCase{"EdgeJustBelow", Texts(0, 0, "8000", "2", "", "3999", ""), {}},
        CheckCase{"EqualBandEdges", Texts(2, 0, "8000", "4", "", "1000", "1000"), {kEdges}},
        CheckCase{"SwappedEdgesAboveNyquist", Texts(2, 0, "8000", "4", "", "5000", "1000"), {kNyq, kEdges}},
        CheckCase{"ThreeBoxes", Texts(3, 1, "8000", "4", "120", "5000", "1000"), {kNyq, kEdges, kRip}},
        CheckCase{"Ripple99Passes", Texts(0, 1, "8000", "4", "99", "500", ""), {}},
        CheckCase{"Ripple100Fails", Texts(0, 1, "8000", "4", "100", "500", ""), {kRip}},
        CheckCase{"RippleZero", Texts(0, 1, "8000", "4", "0", "500", ""), {kRipPos}},
        CheckCase{"RippleNegative", Texts(1, 1, "8000", "4", "-5", "500", ""), {kRipPos}},
        CheckCase{"OddOrder", Texts(0, 0, "8000", "3", "", "500", ""), {kOrd}},
        CheckCase{"OrderZero", Texts(0, 1, "8000", "0", "1", "500", ""), {kOrd}},
        CheckCase{"Order40Passes", Texts(2, 1, "8000", "40", "1", "500", "1500"), {}},
        CheckCase{"Order42", Texts(0, 0, "8000", "42", "", "500", ""), {kOrd}},
        CheckCase{"NegativeCutoff", Texts(0, 0, "8000", "2", "", "-500", ""), {kPos}},
        CheckCase{"ZeroUpperEdgeIsBelowTheLower", Texts(3, 0, "8000", "2", "", "500", "0"), {kEdges, kPos}},
        CheckCase{"NegativeRate", Texts(0, 0, "-8000", "2", "", "500", ""), {kNyq, kPos}},
        CheckCase{"EverythingWrong", Texts(2, 1, "0", "7", "-1", "0", "-3"), {kNyq, kEdges, kOrd, kPos, kRipPos}},
        CheckCase{"ButterworthIgnoresRipple", Texts(0, 0, "8000", "2", "500", "500", ""), {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The parameters beyond the window's: which family reads the ripple and the attenuation, and what it
// refuses.
RequestTexts FamilyTexts(int approx, std::string ripple, std::string atten, std::string rippleDb = "") {
    // A low-pass at 8000 with order 8 and edge 1000, so only the family fields vary; the upper
    // edge stays blank because a low-pass takes it from the lower edge.
    RequestTexts t{kLowPass, approx, "8000", "8", std::move(ripple), "1000", ""};
    t.attenuation = std::move(atten);
    // A non-blank dB text replaces the percent ripple; a blank one leaves the percent as read.
    t.rippleDb = std::move(rippleDb);
    return t;
}

const Message kStopPos{Msg::StopAttenuationPositive}, kAboveRipple{Msg::AttenuationAboveRipple};

// Chebyshev type II and elliptic need a positive stop attenuation, and a blank or space-only text
// fails that check instead of conversion. Chebyshev type II never reads the percent ripple, and
// Bessel reads none of the three texts, so even letters pass.
INSTANTIATE_TEST_SUITE_P(
    Families, Checks,
    ::testing::Values(
        CheckCase{"Chebyshev2WithoutAttenuation", FamilyTexts(kChebyshev2, "not read", ""), {kStopPos}},
        CheckCase{"Chebyshev2NegativeAttenuation", FamilyTexts(kChebyshev2, "", "-3"), {kStopPos}},
        CheckCase{"Chebyshev2", FamilyTexts(kChebyshev2, "", "40"), {}},
        CheckCase{"EllipticWithoutAttenuation", FamilyTexts(kElliptic, "1", " "), {kStopPos}},
        // 1 % is 0,0873 dB: the stop band must lie below the pass band's lowest gain.
        CheckCase{"EllipticStopBandAboveTheRipple", FamilyTexts(kElliptic, "1", "0,08"), {kAboveRipple}},
        CheckCase{"EllipticJustBelowTheRipple", FamilyTexts(kElliptic, "1", "0,088"), {}},
        CheckCase{"EllipticRippleInDb", FamilyTexts(kElliptic, "", "0,9", "1"), {kAboveRipple}},
        CheckCase{"EllipticRippleTooBig", FamilyTexts(kElliptic, "120", "40"), {kRip}},
        CheckCase{"EllipticRippleZero", FamilyTexts(kElliptic, "0", "40"), {kRipPos}},
        CheckCase{"BesselReadsNeither", FamilyTexts(kBessel, "abc", "def", "ghi"), {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RequestTest, RippleInDecibelsIsTheSameRatio) {
    // x = 10^(-db/20) = 1 - percent/100: 3 dB is 29,2054 %, and back.
    ReadRequest(FamilyTexts(kChebyshev, "5", "", "3"), ',');
    EXPECT_NEAR(Ripple, 100 * (1 - std::pow(10.0, -3.0 / 20)), 1e-12);
    EXPECT_NEAR(RippleDbFromPercent(Ripple), 3.0, 1e-12);
    EXPECT_EQ(Attenuation, 0.0) << "Chebyshev type I reads no attenuation";
    ReadRequest(FamilyTexts(kElliptic, "5", "60,5"), ',');
    EXPECT_EQ(Ripple, 5.0) << "a blank dB text leaves the percent";
    EXPECT_EQ(Attenuation, 60.5);
}

TEST_F(RequestTest, UnreadFieldsMayHoldAnything) {
    // For a low-pass with approximation 0, the ripple text is not parsed and reads as 0, and
    // FreqHigh takes the lower edge's 500 instead of the upper text.
    ReadRequest(Texts(0, 0, "8000", "2", "not a number", "500", "nor this"), ',');
    EXPECT_EQ(Ripple, 0.0);
    EXPECT_EQ(FreqHigh, 500.0);
}

TEST_F(RequestTest, ReadsWithTheGivenSeparator) {
    ReadRequest(Texts(2, 1, "8000,5", "4", "0,5", "100,25", "200,75"), ',');
    EXPECT_EQ(SampleFreq, 8000.5);
    EXPECT_EQ(Ripple, 0.5);
    EXPECT_EQ(FreqLow, 100.25);
    EXPECT_EQ(FreqHigh, 200.75);
    // The same values with a point; the separator comes from the argument, so the point is refused
    // under ',' (see PointInACommaLocale).
    ReadRequest(Texts(2, 1, "8000.5", "4", "0.5", "100.25", "200.75"), '.');
    EXPECT_EQ(FreqHigh, 200.75);
}

// A conversion error at any field changes nothing: a Calculate refused for a typo leaves the last
// good design's rate and edges to Graph and the exports.
struct BadFieldCase {
    const char* name;
    RequestTexts texts;
    const char* message;
};

class BadField : public RequestTest, public ::testing::WithParamInterface<BadFieldCase> {};

TEST_P(BadField, ChangesNothing) {
    const BadFieldCase& c = GetParam();
    // Seed every global with values that differ from each row's, so a write made before the
    // failing field would show.
    FilterType = 0;
    Approx = 0;
    SampleFreq = 1;
    FilterOrder = 1;
    Ripple = 1;
    FreqLow = 1;
    FreqHigh = 1;
    try {
        ReadRequest(c.texts, ',');
        FAIL() << "no error";
    } catch (const QuelbaError& e) {
        EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_EQ(FilterType, 0);
    EXPECT_EQ(Approx, 0);
    EXPECT_EQ(SampleFreq, 1);
    EXPECT_EQ(FilterOrder, 1);
    EXPECT_EQ(Ripple, 1);
    EXPECT_EQ(FreqLow, 1);
    EXPECT_EQ(FreqHigh, 1);
}

// Each row breaks one field, from the rate to the upper edge, so a field stored before the throw
// fails the comparisons. A blank ripple is a conversion error for Chebyshev type I, unlike the
// blank attenuations of the family rows; the message quotes the text as given, "9OO" with letters
// O.
INSTANTIATE_TEST_SUITE_P(
    Fields, BadField,
    ::testing::Values(BadFieldCase{"Sample", Texts(3, 1, "8k", "4", "5", "500", "900"), "'8k' is not a valid floating point value"},
                      BadFieldCase{"Order", Texts(3, 1, "8000", "4.", "5", "500", "900"), "'4.' is not a valid integer value"},
                      BadFieldCase{"Ripple", Texts(3, 1, "8000", "4", "", "500", "900"), "'' is not a valid floating point value"},
                      BadFieldCase{"PointInACommaLocale", Texts(3, 1, "8000", "4", "5", "500.5", "900"),
                                   "'500.5' is not a valid floating point value"},
                      BadFieldCase{"UpperEdge", Texts(3, 1, "8000", "4", "5", "500", "9OO"),
                                   "'9OO' is not a valid floating point value"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RequestTest, NoSelectedButtonKeepsThePreviousTypeAndApproximation) {
    FilterType = 3;
    Approx = 1;
    // -1 for type and approximation stands for no selected button.
    ReadRequest(Texts(-1, -1, "8000", "2", "1", "500", "700"), ',');
    EXPECT_EQ(FilterType, 3);
    EXPECT_EQ(Approx, 1);
}

TEST_F(RequestTest, ListingCascadeNormalisesTheEdges) {
    const Cascade c = ListingCascade(RequestFromTexts(Texts(0, 0, "8000", "2", "", "1000", ""), ','));
    // An order-2 low-pass is one second-order section, and the cascade keeps the rate as given,
    // not the normalised edges.
    EXPECT_EQ(c.sectionCount, 1);
    EXPECT_EQ(c.fs, 8000.0);
    EXPECT_EQ(c.b[0][0], 1.0);
    // At fs/8 the low-pass is the prototype: the pole pair t*exp(j*3pi/4), t = tan(pi/8), maps to
    // z = sqrt(2)/3 + j/3 (worked out by hand), so b1 = -2 Re z = -2 sqrt(2)/3.
    EXPECT_NEAR(c.b[1][0], -0.9428090415820634, 1e-7);
}

} // namespace
