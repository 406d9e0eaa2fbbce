// One mask, every family: the orders each needs, what they cost, and the two forms of the table.
#include "chain/Compare.h"

#include "engine/FilterKind.h"
#include "engine/Request.h"
#include "exports/TargetReport.h"
#include "platform/Error.h"
#include "testsupport/CoreTest.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

namespace {

using quelba_test::PrintTo;

// The low-pass of 500 Hz against 600 Hz at 80 dB, and the band-pass of 500-1500 Hz against 400 and
// 1700 Hz at 60 dB, both at 8000 Hz with 1 % ripple.
const MaskRequest kLowPassMask{kLowPass, 0, 1, 8000, 500, 0, 600, 0, 80};
const MaskRequest kBandPassMask{kBandPass, 0, 1, 8000, 500, 1500, 400, 1700, 60};

struct MaskCase {
    const char* name;
    MaskRequest mask;
    int orders[kApproximationCount]; // 0: order 40 does not hold the mask
};

class CompareMasks : public testing::TestWithParam<MaskCase> {};

TEST_P(CompareMasks, OrdersAndCostsOfEveryFamily) {
    const MaskCase& c = GetParam();
    const std::vector<CompareRow> rows = CompareFamilies(c.mask);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kApproximationCount));
    for (const CompareRow& r : rows) {
        SCOPED_TRACE(kApproximationWords[r.approx]);
        const int expected = c.orders[r.approx];
        ASSERT_EQ(r.fit.has_value(), expected != 0);
        if (!r.fit)
            continue;
        EXPECT_EQ(r.fit->request.order, expected);
        const int biquads = IsBandType(c.mask.filterType) ? expected : (expected + 1) / 2;
        EXPECT_EQ(r.biquads, biquads);
        EXPECT_EQ(r.multiplies, 5 * biquads);
        EXPECT_TRUE(r.fit->measure.holds);
        EXPECT_LE(r.fit->measure.passLossDb, RippleDbFromPercent(c.mask.ripple) + 1e-4);
        EXPECT_GE(r.fit->measure.stopAttenDb, c.mask.attenuationDb - 1e-4);
        if (EdgeKindOf(r.approx) == EdgeKind::PassBand) {
            EXPECT_EQ(r.fit->request.f1, c.mask.f1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    TwoMasks, CompareMasks,
    testing::Values(
        // butterworth, chebyshev, chebyshev2, elliptic, bessel: scipy 1.10's buttord (60 and 32),
        // cheb1ord, cheb2ord and ellipord give the same orders; it has no order for Bessel.
        MaskCase{"LowPass500Against600At80Db", kLowPassMask, {0, 19, 19, 10, 0}},
        MaskCase{"BandPass500To1500Against400And1700At60Db", kBandPassMask, {32, 13, 13, 7, 0}},
        // Hundreds of dB: no family holds it by order 40, and the low orders of Chebyshev type II,
        // whose poles at such an attenuation fault in double, are not holding it either (not an
        // error of the whole table).
        MaskCase{"LowPassAt605Db", {kLowPass, 0, 1, 8000, 500, 0, 600, 0, 605}, {0, 0, 0, 0, 0}}),
    quelba_test::CaseName());

// -d(phase)/d(angle) of the cascade by central differences of the phase on the design's axis.
double DelayByDifferences(const Cascade& c, double f) {
    auto phase = [&c](double theta) {
        const std::complex<double> z(std::cos(theta), -std::sin(theta));
        double sum = 0;
        for (int s = 0; s < c.sectionCount; ++s) {
            std::complex<double> a = 0.0, b = 0.0;
            for (int k = c.highestPower; k >= 0; --k) {
                a = a * z + c.a[k][s];
                b = b * z + c.b[k][s];
            }
            sum += std::arg(a / b);
        }
        return sum;
    };
    const double theta = 2 * std::numbers::pi * f / c.fs, h = 1e-7;
    double d = phase(theta + h) - phase(theta - h);
    // A section's phase may wrap between the two angles.
    d -= 2 * std::numbers::pi * std::round(d / (2 * std::numbers::pi));
    return -d / (2 * h);
}

TEST(CompareDelay, TheLargestPassBandDelayAgainstPhaseDifferences) {
    for (const MaskRequest& mask : {kLowPassMask, kBandPassMask}) {
        const std::vector<CompareRow> rows = CompareFamilies(mask);
        for (const CompareRow& r : rows) {
            if (!r.fit)
                continue;
            SCOPED_TRACE(kApproximationWords[r.approx]);
            const double from = IsBandType(mask.filterType) ? mask.f1 : 0, to = IsBandType(mask.filterType) ? mask.f2 : mask.f1;
            double largest = 0;
            for (int i = 0; i <= 20000; ++i)
                largest = std::max(largest, DelayByDifferences(r.fit->cascade, from + (to - from) * i / 20000));
            // The scan's step leaves the peak's top between samples: within 1e-4 of it, never above.
            EXPECT_NEAR(r.fit->measure.maxGroupDelay, largest, 1e-4 * largest);
            EXPECT_GE(r.fit->measure.maxGroupDelay, largest * (1 - 1e-6));
        }
    }
}

TEST(CompareForms, TextAndJsonOfTheBandPassMask) {
    const std::vector<CompareRow> rows = CompareFamilies(kBandPassMask);
    const std::string text = CompareText(kBandPassMask, rows);
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "Mask: band-pass, fs 8000 Hz; pass band 500 to 1500 Hz, loss at most 1 % (0.0873 dB); stop bands to 400 Hz "
              "and from 1700 Hz, at least 60 dB below the pass band's largest gain");
    EXPECT_NE(text.find("\nelliptic         7        7          35  "), std::string::npos) << text;
    EXPECT_NE(text.find("500 and 1500 Hz (pass band)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nbessel           -        -           -                -  -          none: order 40 does not hold the "
                        "mask\n"),
              std::string::npos)
        << text;

    const nlohmann::json json = nlohmann::json::parse(CompareJson(rows));
    ASSERT_EQ(json.size(), 5u);
    EXPECT_EQ(json[3]["family"], "elliptic");
    EXPECT_EQ(json[3]["order"], 7);
    EXPECT_EQ(json[3]["biquads"], 7);
    EXPECT_EQ(json[3]["multiplies"], 35);
    EXPECT_EQ(json[3]["edges"], nlohmann::json({500.0, 1500.0}));
    EXPECT_EQ(json[3]["edge"], "pass band");
    EXPECT_EQ(json[2]["edge"], "stop band");
    EXPECT_EQ(json[0]["edge"], "-3 dB");
    EXPECT_DOUBLE_EQ(json[3]["max_group_delay"].get<double>(), rows[3].fit->measure.maxGroupDelay);
    EXPECT_EQ(json[3]["q15_verdict"], rows[3].q15Verdict);
    for (const char* key : {"order", "biquads", "multiplies", "max_group_delay", "q15_verdict", "q15_reasons", "edges",
                            "pass_loss_db", "stop_atten_db"})
        EXPECT_TRUE(json[4][key].is_null()) << key;
}

// At a low rate every edge keeps the digits it needs: read back from the table, each is the edge
// its row's design took, bit for bit (three decimals would print 0.000 here).
TEST(CompareForms, EdgesPasteBackAtLowFrequencies) {
    const MaskRequest mask{kLowPass, 0, 1, 1, 0.0123, 0, 0.02, 0, 60};
    const std::vector<CompareRow> rows = CompareFamilies(mask);
    const std::string text = CompareText(mask, rows);
    for (const CompareRow& r : rows) {
        if (!r.fit)
            continue;
        SCOPED_TRACE(kApproximationWords[r.approx]);
        std::string start = "\n";
        start += kApproximationWords[r.approx];
        start += ' ';
        const std::string row = text.substr(text.find(start) + 1);
        const std::size_t hz = row.find(" Hz (");
        ASSERT_NE(hz, std::string::npos) << row;
        const std::string edge = row.substr(row.rfind(' ', hz - 1) + 1, hz - row.rfind(' ', hz - 1) - 1);
        EXPECT_EQ(std::stod(edge), r.fit->request.f1) << edge;
    }
}

// The column is the Q15 report's verdict on each row's own design, its reasons listed below the
// table.
TEST(CompareVerdicts, EachRowCarriesItsOwnDesignsQ15Verdict) {
    const std::vector<CompareRow> rows = CompareFamilies(kLowPassMask);
    const std::string text = CompareText(kLowPassMask, rows);
    for (const CompareRow& r : rows) {
        SCOPED_TRACE(kApproximationWords[r.approx]);
        if (!r.fit) {
            EXPECT_TRUE(r.q15Verdict.empty());
            continue;
        }
        MeasureOptions options;
        options.design = r.fit->request;
        options.compareChoices = false;
        options.truncationBound = false;
        const TargetReport report = MeasureTarget(r.fit->cascade, TargetFormat::CmsisQ15, options);
        EXPECT_EQ(r.q15Verdict, VerdictWord(report.verdict()));
        ASSERT_EQ(r.q15Reasons.size(), report.reasons().size());
        for (const std::string& reason : r.q15Reasons)
            EXPECT_NE(text.find(std::string(kApproximationWords[r.approx]) + " in Q15: " + reason + "\n"),
                      std::string::npos);
    }
}

TEST(CompareRefusals, TheMaskIsCheckedAsTheNewFamiliesTakeIt) {
    MaskRequest noRipple = kLowPassMask;
    noRipple.ripple = 0;
    MaskRequest shallow = kLowPassMask;
    shallow.attenuationDb = 0.05; // below the 0.0873 dB ripple
    for (const auto& [mask, message] : {std::pair{noRipple, Msg::RipplePositive}, {shallow, Msg::AttenuationAboveRipple}}) {
        try {
            CompareFamilies(mask);
            ADD_FAILURE() << "no error for " << EntryOf(message).id;
        } catch (const QuelbaError& e) {
            EXPECT_EQ(e.code(), message);
        }
    }
}

} // namespace
