#include "chain/Commands.h"
#include "testsupport/DesignStateReset.h"

#include "engine/Design.h"
#include "engine/DesignState.h"
#include "engine/Zpk.h"
#include "engine/FilterKind.h"
#include "engine/Request.h"
#include "platform/Error.h"
#include "testsupport/CoreTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using quelba_test::PrintTo;

class CalculateTest : public quelba_test::DesignStateTest {
protected:
    // The sinks start with a line of their own, so a command that must not touch them shows it.
    void SetUp() override {
        DesignStateTest::SetUp();
        listing_.Append("earlier listing");
        log_.Append("earlier log");
    }
    LineList listing_;
    LineList log_;
    CommandResult result_;
};

RequestTexts Request(int type, int approx, const char* order, const char* fs, const char* f1, const char* f2,
                     const char* ripple) {
    return RequestTexts{type, approx, fs, order, ripple, f1, f2};
}

TEST_F(CalculateTest, RefusedRequestChangesNothingButReturnsEveryMessage) {
    // Edges above half the rate, in the wrong order, and a ripple above 99 %: all three, in order.
    RunCalculate(Request(kBandStop, kChebyshev, "4", "8000", "5000", "1000", "120"), '.', ResponseScale::Linear,
                 listing_, log_, result_);
    EXPECT_EQ(result_.refused, (std::vector<Message>{{Msg::AboveNyquist}, {Msg::EdgeOrder}, {Msg::RippleTooBig}}));
    EXPECT_FALSE(result_.swept);
    EXPECT_EQ(listing_.lines, std::vector<std::string>{"earlier listing"});
    EXPECT_EQ(log_.lines, std::vector<std::string>{"earlier log"});
}

TEST_F(CalculateTest, TextThatDoesNotConvertStopsBeforeTheChecks) {
    try {
        RunCalculate(Request(kLowPass, kButterworth, "2", "8000", "5OO", "", ""), '.', ResponseScale::Linear, listing_,
                     log_, result_);
        FAIL() << "no error";
    } catch (const QuelbaError& e) {
        EXPECT_STREQ(e.what(), "'5OO' is not a valid floating point value");
    }
    EXPECT_TRUE(result_.refused.empty());
    EXPECT_FALSE(result_.swept);
    EXPECT_EQ(listing_.lines, std::vector<std::string>{"earlier listing"});
}

TEST_F(CalculateTest, DesignListsLogsAndSweeps) {
    RunCalculate(Request(kBandPass, kChebyshev, "4", "8000", "500", "1500", "1"), ',', ResponseScale::Linear, listing_,
                 log_, result_);
    ASSERT_TRUE(result_.refused.empty());
    EXPECT_EQ(result_.highestPower, 4);
    EXPECT_EQ(result_.sectionCount, 2);
    EXPECT_EQ(listing_.lines.size(), 6u); // three lines a section, the earlier listing cleared
    EXPECT_EQ(log_.lines.front(), "earlier log");
    EXPECT_GT(log_.lines.size(), 7u);
    ASSERT_TRUE(result_.swept);
    ASSERT_EQ(result_.points.size(), 200u); // 0, 20, ... 3980 Hz
    EXPECT_EQ(result_.points[199].f, 3980.0);
    // 1000 Hz lies in the pass band: within the 1 % ripple of 1; 3000 Hz far in the stop band.
    EXPECT_NEAR(result_.points[50].m, 1.0, 0.011);
    EXPECT_LT(result_.points[150].m, 0.05);
}

TEST_F(CalculateTest, NoScaleSweepsNoPoints) {
    RunCalculate(Request(kLowPass, kButterworth, "2", "8000", "500", "", ""), '.', ResponseScale::None, listing_, log_,
                 result_);
    EXPECT_TRUE(result_.swept);
    EXPECT_TRUE(result_.points.empty());
}

TEST_F(CalculateTest, SkippedSweepKeepsTheCountsAndTouchesNoPoints) {
    result_.points.push_back({1.0, 2.0}); // left from an earlier command: a skipped sweep keeps it
    RunCalculate(Request(kBandStop, kButterworth, "6", "8000", "1000", "2000", ""), '.', ResponseScale::Linear,
                 listing_, log_, result_, SweepStep::Skip);
    EXPECT_TRUE(result_.refused.empty());
    EXPECT_FALSE(result_.swept);
    EXPECT_EQ(result_.highestPower, 4);
    EXPECT_EQ(result_.sectionCount, 3);
    EXPECT_EQ(result_.points.size(), 1u);
    EXPECT_EQ(listing_.lines.size(), 9u);
}

// One band-type section whose numerator is 1 + z^-4: read with the highest power 2 it is 1, read
// with 4 its magnitude is |1 + e^(-4jw)| = 2 |cos 2w|, 2 at 0 Hz. At fs / 8 the sweep's angle is
// w = PiF / 4 with pi in single precision, so 2 |cos(PiF / 2)| = 2 sin((PiF - pi) / 2)
// = 8.742278000372e-8 instead of the 0 an exact pi would give.
struct GraphCase {
    const char* name;
    int selectedType;
    int highestPower;
    double atZero, atEighth;
};

class GraphTest : public quelba_test::DesignStateTest, public testing::WithParamInterface<GraphCase> {};

TEST_P(GraphTest, SelectedTypeDecidesTheHighestPower) {
    const GraphCase& c = GetParam();
    SampleFreq = 8000;
    CommandResult result;
    RunGraph({"Секция 1", "A: 1 0 0 0 1", "B: 1 0 0 0 0"}, c.selectedType, '.', ResponseScale::Linear, result);
    EXPECT_EQ(result.highestPower, c.highestPower);
    EXPECT_EQ(result.sectionCount, 1);
    ASSERT_EQ(result.points.size(), 200u);
    EXPECT_NEAR(result.points[0].m, c.atZero, 1e-12);
    EXPECT_NEAR(result.points[50].m, c.atEighth, 1e-18 + 1e-9 * c.atEighth);
}

INSTANTIATE_TEST_SUITE_P(Table, GraphTest,
                         testing::Values(GraphCase{"LowPass", kLowPass, 2, 1.0, 1.0},
                                         GraphCase{"HighPass", kHighPass, 2, 1.0, 1.0},
                                         GraphCase{"BandPass", kBandPass, 4, 2.0, 8.742278000372e-8},
                                         GraphCase{"BandStop", kBandStop, 4, 2.0, 8.742278000372e-8}),
                         quelba_test::CaseName());

TEST_F(CalculateTest, TheDesignIsInTheResultAndInTheTables) {
    RunCalculate(Request(kBandPass, kChebyshev, "8", "8000", "500", "1500", "1"), '.', ResponseScale::Linear, listing_,
                 log_, result_);
    ASSERT_TRUE(result_.designed);
    EXPECT_EQ(result_.request.order, 8);
    EXPECT_EQ(result_.request.ripple, 1.0);
    EXPECT_EQ(result_.cascade.fs, 8000.0);
    EXPECT_TRUE(result_.stability.stable);
    // The tables hold the listing's four fourth-order sections; the result, the exact design's eight
    // biquads with the roots they came from.
    EXPECT_EQ(SectionCount, 4);
    const Cascade listed = ListingCascade(result_.request);
    for (int k = 0; k < kMaxCoefs; ++k)
        for (int s = 0; s < kMaxSections; ++s) {
            ASSERT_EQ(listed.a[k][s], CoefA[k][s]);
            ASSERT_EQ(listed.b[k][s], CoefB[k][s]);
        }
    EXPECT_EQ(result_.cascade.sectionCount, 8);
    EXPECT_EQ(result_.cascade.highestPower, 2);
    ASSERT_TRUE(result_.cascade.zpk);
    EXPECT_EQ(result_.cascade.zpk->sections.size(), 8u);
    // The listing's six decimals change this design by far less than the note's threshold.
    EXPECT_LT(result_.listingChangeDb, kListingNoteDb);
}

// Where the listing's sections are not the design (a low, narrow band at a high rate, whose
// fourth-order sections lose it), the chart shows the exact design; elsewhere, the sections as it
// always has, bit for bit.
TEST_F(CalculateTest, TheChartShowsTheDesignWhereTheSectionsLoseIt) {
    RunCalculate(Request(kBandPass, kButterworth, "6", "192000", "49.75", "50.25", ""), '.', ResponseScale::Linear,
                 listing_, log_, result_);
    ASSERT_TRUE(result_.designed);
    EXPECT_TRUE(result_.sweptExact);
    std::vector<ResponsePoint> exact;
    ComputeCascadeResponse(result_.cascade, ResponseScale::Linear, exact);
    ASSERT_EQ(result_.points.size(), exact.size());
    for (std::size_t i = 0; i < exact.size(); ++i)
        ASSERT_EQ(result_.points[i].m, exact[i].m);

    CommandResult ordinary;
    RunCalculate(Request(kBandPass, kChebyshev, "8", "8000", "500", "1500", "1"), '.', ResponseScale::Linear, listing_,
                 log_, ordinary);
    EXPECT_FALSE(ordinary.sweptExact);
    std::vector<ResponsePoint> tables;
    ComputeResponse(4, 4, 8000, ResponseScale::Linear, tables);
    ASSERT_EQ(ordinary.points.size(), tables.size());
    for (std::size_t i = 0; i < tables.size(); ++i)
        ASSERT_EQ(ordinary.points[i].m, tables[i].m);
}

// An order-4 low-pass at 20 Hz and 48 kHz: its listing read back gains several dB at DC, and
// Calculate says by how much.
TEST_F(CalculateTest, AListingThatChangesTheFilterIsMeasured) {
    RunCalculate(Request(kLowPass, kButterworth, "4", "48000", "20", "20", ""), '.', ResponseScale::Linear, listing_,
                 log_, result_);
    ASSERT_TRUE(result_.designed);
    EXPECT_GT(result_.listingChangeDb, 1.0);
}

// An edited listing against the design it came from: one first-order section y = g (1 + z^-1) / 2
// beside the design g = 1. Expected values: 20 log10 of the gain ratio, where it is flat; a
// numerator of zeros has no gain anywhere above the floor; two cascades below -60 dB everywhere
// (g = 1e-4 against 1e-5) are not compared at all.
TEST(MagnitudeChangeTest, LargestChangeAboveTheFloor) {
    const auto section = [](double gain) {
        Cascade c;
        c.sectionCount = 1;
        c.fs = 8000;
        c.a[0][0] = c.a[1][0] = gain / 2;
        c.b[0][0] = 1;
        return c;
    };
    struct Row {
        const char* name;
        double changed, exact, expected, tolerance;
    };
    for (const Row& r : {Row{"the same", 1, 1, 0, 0}, Row{"gain doubled", 2, 1, 20 * std::log10(2.0), 1e-12},
                         Row{"gain halved", 0.5, 1, 20 * std::log10(2.0), 1e-12},
                         Row{"both below -60 dB", 1e-4, 1e-5, 0, 0}}) {
        SCOPED_TRACE(r.name);
        EXPECT_NEAR(MagnitudeChangeDb(section(r.changed), section(r.exact)), r.expected, r.tolerance);
    }
    EXPECT_EQ(MagnitudeChangeDb(section(0), section(1)), HUGE_VAL);
}

// The step a request designs through, outside the window: the same cascade and sweep as Calculate,
// and nothing written to the design state or the tables.
TEST_F(CalculateTest, TheStepFromValuesLeavesTheStateAlone) {
    RunCalculate(Request(kBandPass, kChebyshev, "8", "8000", "500", "1500", "1"), '.', ResponseScale::Decibel, listing_,
                 log_, result_);
    const double tableA = CoefA[2][3];
    CommandResult step;
    RunDesignStep({kBandPass, kChebyshev, 8, 8000, 500, 1500, 1, 0}, ResponseScale::Decibel, step);
    ASSERT_TRUE(step.designed);
    for (int k = 0; k < 3; ++k)
        for (int s = 0; s < 8; ++s) {
            ASSERT_EQ(step.cascade.a[k][s], result_.cascade.a[k][s]);
            ASSERT_EQ(step.cascade.b[k][s], result_.cascade.b[k][s]);
        }
    // The step sweeps the exact design, Calculate the listing's sections: the same filter.
    ASSERT_EQ(step.points.size(), result_.points.size());
    EXPECT_NEAR(step.points[57].m, result_.points[57].m, 1e-6);

    RunDesignStep({kLowPass, kElliptic, 6, 8000, 700, 700, 1, 50}, ResponseScale::Linear, step);
    ASSERT_TRUE(step.designed);
    EXPECT_EQ(step.sectionCount, 3);
    EXPECT_EQ(SectionCount, 4) << "the tables still hold Calculate's design";
    EXPECT_EQ(CoefA[2][3], tableA);
    EXPECT_EQ(Approx, kChebyshev);

    RunDesignStep({kLowPass, kChebyshev2, 6, 8000, 700, 700, 0, 0}, ResponseScale::Linear, step);
    EXPECT_FALSE(step.designed);
    EXPECT_EQ(step.refused, std::vector<Message>{{Msg::StopAttenuationPositive}});
}

TEST_F(CalculateTest, AFailedDesignLeavesTheTablesCleared) {
    RunCalculate(Request(kBandPass, kChebyshev, "8", "8000", "500", "1500", "1"), '.', ResponseScale::Linear, listing_,
                 log_, result_);
    // A ripple of 1e-300 % passes the checks, and its ripple factor rounds to 0.
    CommandResult failed;
    EXPECT_THROW(RunCalculate(Request(kLowPass, kChebyshev, "4", "8000", "500", "", "1e-300"), '.',
                              ResponseScale::Linear, listing_, log_, failed),
                 QuelbaError);
    EXPECT_FALSE(failed.designed);
    for (int k = 0; k < kMaxCoefs; ++k)
        for (int s = 0; s < kMaxSections; ++s)
            ASSERT_EQ(CoefA[k][s], 0.0);
    // The design state is the last good design's: Graph keeps its rate and type; the listing and
    // the log are as they were.
    EXPECT_EQ(FilterType, kBandPass);
    EXPECT_EQ(FilterOrder, 8);
    EXPECT_EQ(Ripple, 1.0);
    EXPECT_EQ(listing_.lines.size(), 12u);
}

// One section 1 + a1 z^-1 + a2 z^-2 with the pole pair r e^(+-j pi/3) (a1 = -r, a2 = r^2), or a
// fourth-order section that multiplies two such pairs; stable when every radius is below 1, marginal
// when one lies within 1e-9 of it.
struct StabilityCase {
    const char* name;
    double r1, r2; // r2 = 0: a second-order section
    bool stable, marginal;
};

class DenominatorStabilityTest : public testing::TestWithParam<StabilityCase> {};

TEST_P(DenominatorStabilityTest, DecidesOnTheCoefficients) {
    const StabilityCase& c = GetParam();
    Cascade cascade;
    cascade.sectionCount = 2; // the first section is well inside the circle
    const double p1[3] = {1, -c.r1, c.r1 * c.r1};
    if (c.r2 == 0) {
        cascade.highestPower = 2;
        for (int k = 0; k < 3; ++k) {
            cascade.b[k][0] = std::pow(-0.5, k); // the pair 0.5 e^(+-j pi/3)
            cascade.b[k][1] = p1[k];
        }
    } else {
        cascade.highestPower = 4;
        const double p2[3] = {1, -c.r2, c.r2 * c.r2};
        cascade.b[0][0] = 1;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                cascade.b[i + j][1] += p1[i] * p2[j];
    }
    const DesignStability st = DenominatorStability(cascade);
    EXPECT_EQ(st.stable, c.stable);
    EXPECT_EQ(st.marginal, c.marginal);
}

INSTANTIATE_TEST_SUITE_P(
    Radii, DenominatorStabilityTest,
    testing::Values(StabilityCase{"Inside", 0.9, 0, true, false}, StabilityCase{"OnTheCircle", 1.0, 0, false, false},
                    StabilityCase{"Outside", 1.0001, 0, false, false},
                    StabilityCase{"WithinTheMargin", 1 - 1e-11, 0, true, true},
                    StabilityCase{"JustOutsideTheMargin", 1 - 1e-8, 0, true, false},
                    StabilityCase{"FourthOrderInside", 0.5, 0.999, true, false},
                    StabilityCase{"FourthOrderOneOutside", 0.5, 1.000001, false, false},
                    StabilityCase{"FourthOrderMarginal", 1 - 1e-12, 0.3, true, true}),
    quelba_test::CaseName());

// Fourth-order sections of extreme band designs whose four poles crowd near the circle (the first
// three from an order-34 Bessel band-stop from 0.64 to 0.78 Hz at 8000 Hz, within 1e-5 of z = 1),
// where the roots in double put the first two inside (radii 0.999995 and 0.9999966) and extended
// precision alone errs too. The expected answers are exact: the same step-down in Python's
// rational arithmetic (fractions.Fraction) on these binary fractions.
struct ExactCase {
    const char* name;
    double b[5];
    bool stable, marginal;
};

class ExactStability : public testing::TestWithParam<ExactCase> {};

TEST_P(ExactStability, NearTheCircleTheAnswerIsExact) {
    const ExactCase& c = GetParam();
    Cascade cascade;
    cascade.highestPower = 4;
    cascade.sectionCount = 1;
    for (int k = 0; k < 5; ++k)
        cascade.b[k][0] = c.b[k];
    const DesignStability st = DenominatorStability(cascade);
    EXPECT_EQ(st.stable, c.stable);
    EXPECT_EQ(st.marginal, c.marginal);
}

INSTANTIATE_TEST_SUITE_P(
    Sections, ExactStability,
    testing::Values(
        ExactCase{"RootsSayInside", {0x1p+0, -0x1.ffff578fd34ap+1, 0x1.7fff05ed149afp+2, -0x1.fffe1104d5283p+1,
                                     0x1.fffd72e9fd27p-1}, false, false},
        ExactCase{"Outside", {0x1p+0, -0x1.ffff8824fce43p+1, 0x1.7fff4eccc3353p+2, -0x1.fffea2c413bd8p+1,
                              0x1.fffe353e2912bp-1}, false, false},
        ExactCase{"Inside", {0x1p+0, -0x1.ffffbdf100031p+1, 0x1.7fff9f7eb538bp+2, -0x1.ffff4427d385p+1,
                             0x1.ffff0c6da48f8p-1}, true, false},
        ExactCase{"WithinTheMargin", {0x1p+0, 0x1.2f69007013af4p+1, 0x1.b08ce4bfc97d5p+1, 0x1.2f69006e2949ap+1,
                                      0x1.fffffff999342p-1}, true, true}),
    quelba_test::CaseName());

TEST(DenominatorStabilityTest, ALeadingZeroIsUnstable) {
    Cascade cascade;
    cascade.sectionCount = 1;
    cascade.b[1][0] = 1;
    EXPECT_FALSE(DenominatorStability(cascade).stable);
}

TEST(SweepTablesTest, CountsOutsideTheTablesSweepNothing) {
    for (auto [power, sections] : {std::pair{5, 1}, {-1, 1}, {2, 21}, {2, -1}}) {
        CommandResult result;
        EXPECT_THROW(SweepTables(power, sections, ResponseScale::Linear, result), QuelbaError);
        EXPECT_FALSE(result.swept);
    }
}

// The tables hold twenty sections: each command takes the twentieth and refuses the twenty-first.
struct SectionLimitCase {
    const char* name;
    int sections;
    bool graph; // through a listing, else through Calculate's order
    std::optional<Msg> refusal; // none when the sections are swept
};

class SectionLimitTest : public quelba_test::DesignStateTest, public testing::WithParamInterface<SectionLimitCase> {};

TEST_P(SectionLimitTest, TwentySectionsAreSweptAndTwentyOneRefused) {
    const SectionLimitCase& c = GetParam();
    CommandResult result;
    std::optional<Msg> message;
    try {
        if (c.graph) {
            SampleFreq = 8000;
            std::vector<std::string> lines;
            for (int s = 0; s < c.sections; ++s) {
                lines.push_back("A: 1 0 0");
                lines.push_back("B: 1 -0,5 0");
            }
            RunGraph(lines, kLowPass, ',', ResponseScale::Linear, result);
        } else {
            LineList listing, log;
            RunCalculate(Request(kLowPass, kButterworth, std::to_string(2 * c.sections).c_str(), "8000", "500", "", ""),
                         ',', ResponseScale::Linear, listing, log, result);
            if (!result.refused.empty())
                message = result.refused.front().code;
        }
    } catch (const QuelbaError& e) {
        message = e.code();
    }
    EXPECT_EQ(message, c.refusal);
    if (c.refusal) {
        EXPECT_FALSE(result.swept);
        return;
    }
    EXPECT_EQ(result.sectionCount, c.sections);
    EXPECT_EQ(result.points.size(), 200u);
    // A Butterworth low-pass of any order, and twenty sections of 1 / (1 - z^-1 / 2) at 0 Hz
    // (2^20), both still give finite points.
    for (const ResponsePoint& p : result.points)
        EXPECT_TRUE(std::isfinite(p.m)) << p.f;
}

INSTANTIATE_TEST_SUITE_P(Table, SectionLimitTest,
                         testing::Values(SectionLimitCase{"CalculateOrder40", 20, false, std::nullopt},
                                         SectionLimitCase{"CalculateOrder42", 21, false, Msg::OrderRange},
                                         SectionLimitCase{"GraphOfTwentySections", 20, true, std::nullopt},
                                         SectionLimitCase{"GraphOfTwentyOneSections", 21, true, Msg::ListingTooManySections}),
                         quelba_test::CaseName());

// The design command's listing input: the section degree from --type when given, else from the
// listing's own lines.
struct DegreeCase {
    const char* name;
    std::vector<std::string> lines;
    std::optional<int> type;
    int highestPower;    // when no refusal
    const char* refusal; // the whole message, or empty
};

class ListingDegreeTest : public testing::TestWithParam<DegreeCase> {};

TEST_P(ListingDegreeTest, ComesFromTheTypeOrTheListing) {
    const DegreeCase& c = GetParam();
    try {
        EXPECT_EQ(ListingHighestPower(c.lines, ',', c.type), c.highestPower);
        EXPECT_STREQ("", c.refusal);
    } catch (const QuelbaError& e) {
        EXPECT_STREQ(e.what(), c.refusal);
    }
}

const std::vector<std::string> kLowPassRows{"      Секция 1", "A:  0,097631  0,195262  0,097631",
                                            "B:  1,000000  -0,942809  0,333333"};
const std::vector<std::string> kBandRows{"      Секция 1", "A:  0,020083  0  -0,040167  0  0,020083",
                                         "B:  1,000000  -2,369513  3,314078  -2,137093  0,841782"};

INSTANTIATE_TEST_SUITE_P(
    Table, ListingDegreeTest,
    testing::Values(
        DegreeCase{"ThreeValuesWithoutType", kLowPassRows, std::nullopt, 2, ""},
        DegreeCase{"FiveValuesWithoutType", kBandRows, std::nullopt, 4, ""},
        DegreeCase{"FourValuesAreABandRow", {"A: 1 2 3 4", "B: 1 0 0"}, std::nullopt, 4, ""},
        DegreeCase{"WidestLineDecides", {"A: 1 2 3", "B: 1 0 0", "A: 1 2 3", "B: 1 2 3 4 5"}, std::nullopt, 4, ""},
        DegreeCase{"NoCoefficientLine", {"      Секция 1"}, std::nullopt, 2, ""},
        DegreeCase{"BandTypeOverNarrowerRows", kLowPassRows, kBandPass, 4, ""},
        DegreeCase{"BandTypeOverItsRows", kBandRows, kBandStop, 4, ""},
        DegreeCase{"NarrowTypeOverBandRows", kBandRows, kLowPass, 0,
                   "line 2 holds 5 coefficients, but a --type lowpass section takes 3; without --type the "
                   "listing's own lines give the section degree"},
        DegreeCase{"FirstWideLineIsNamed", {"A: 1 2 3", "B: 1 0 0", "", "A: 1 2 3 4"}, kHighPass, 0,
                   "line 4 holds 4 coefficients, but a --type highpass section takes 3; without --type the "
                   "listing's own lines give the section degree"}),
    quelba_test::CaseName());

class RunListingTest : public quelba_test::DesignStateTest {};

// The band-pass listing read without a type is the designed filter again, to the listing's six
// decimals; read as low-pass it would have kept three of every five values.
TEST_F(RunListingTest, ABandListingWithoutTypeIsTheDesignedFilter) {
    LineList listing, log;
    CommandResult designed;
    RunCalculate(Request(kBandPass, kButterworth, "4", "8000", "500", "1500", ""), ',', ResponseScale::Linear, listing,
                 log, designed);
    ASSERT_TRUE(designed.refused.empty());

    ResetDesignState();
    SampleFreq = 8000;
    CommandResult read;
    RunListing(listing.lines, std::nullopt, ',', ResponseScale::Linear, read);
    EXPECT_EQ(read.highestPower, 4);
    EXPECT_EQ(read.sectionCount, 2);
    ASSERT_EQ(read.points.size(), designed.points.size());
    for (std::size_t i = 0; i < read.points.size(); ++i)
        EXPECT_NEAR(read.points[i].m, designed.points[i].m, 1e-4) << read.points[i].f;

    EXPECT_THROW(RunListing(listing.lines, kLowPass, ',', ResponseScale::Linear, read), QuelbaError);
}

TEST_F(RunListingTest, ASampleRateCalculateWouldRefuseReadsNothing) {
    for (double fs : {-8000.0, 0.0}) {
        CoefA[0][0] = 7;
        SampleFreq = fs;
        CommandResult result;
        RunListing({"A: 1 0 0", "B: 1 0 0"}, std::nullopt, ',', ResponseScale::Linear, result);
        EXPECT_EQ(result.refused, std::vector<Message>{{Msg::FrequencyPositive}}) << fs;
        EXPECT_FALSE(result.swept);
        EXPECT_EQ(CoefA[0][0], 7) << "the listing was read";
    }
}

} // namespace
