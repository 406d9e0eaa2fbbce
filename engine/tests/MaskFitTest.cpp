// Every family held to one mask: where the placed designs put their edges, and the order search at
// the edges of its answer, against scans of the designs made here.
#include "engine/Cascade.h"
#include "engine/Design.h"
#include "engine/DesignState.h"
#include "engine/FilterKind.h"
#include "engine/MaskFit.h"
#include "engine/OrderSearch.h"
#include "engine/Request.h"
#include "platform/Error.h"
#include "testsupport/CoreTest.h"

#include <numbers>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

namespace {

using quelba_test::PrintTo;

// |H| at f: the angle 2 pi f / fs, on which the exact design places its edges.
double Gain(const Cascade& c, double f) { return quelba_test::CascadeGain(c, 2 * std::numbers::pi * f / c.fs); }

double Db(double ratio) { return 20 * std::log10(ratio); }

// The placed design's pass band ends at the mask's pass edges with exactly the mask's loss, measured
// from the gain every family has at its reference (DC, the Nyquist frequency or the band's centre:
// 1, the pass band's largest but for Chebyshev type I and elliptic, whose largest is 1/x).
TEST(PlacedRequest, PassEdgesLoseExactlyTheRipple) {
    constexpr double kFs = 8000, kRipple = 1;
    const double lossDb = -Db(1 - kRipple / 100);
    const MaskRequest masks[] = {{kLowPass, 0, kRipple, kFs, 700, 0, 900, 0, 40},
                                 {kHighPass, 0, kRipple, kFs, 2500, 0, 2000, 0, 40},
                                 {kBandPass, 0, kRipple, kFs, 1000, 1800, 800, 2100, 40},
                                 {kBandStop, 0, kRipple, kFs, 700, 2500, 1000, 1900, 40}};
    for (const MaskRequest& m : masks)
        for (int approx = 0; approx < kApproximationCount; ++approx) {
            SCOPED_TRACE(testing::Message() << kApproximationWords[approx] << ' ' << kFilterKindWords[m.filterType]);
            const std::optional<DesignRequest> r = PlacedRequest(m, approx, 8);
            ASSERT_TRUE(r);
            EXPECT_TRUE(FailedChecksOf(*r).empty());
            const Cascade c = DesignCascade(*r);
            const double peak = UsesRipple(approx) ? 1 / (1 - kRipple / 100) : 1.0;
            const double tolerance = 1e-9;
            EXPECT_NEAR(Db(peak / Gain(c, m.f1)), lossDb, tolerance);
            if (IsBandType(m.filterType)) {
                EXPECT_NEAR(Db(peak / Gain(c, m.f2)), lossDb, tolerance);
            }
            // Which way the family's own edge moved: outward from the pass band for the -3 dB and
            // stop-band edges, nowhere for the pass-band edge.
            const double moved = (r->f1 - m.f1) * (m.filterType == kLowPass || m.filterType == kBandStop ? 1 : -1);
            switch (EdgeKindOf(approx)) {
            case EdgeKind::PassBand:
                EXPECT_EQ(r->f1, m.f1);
                break;
            default:
                EXPECT_GT(moved, 0);
                break;
            }
        }
}

// The first frequency above the pass edge where the placed low-pass design's gain falls to the
// mask's level below its pass band's largest gain, by a scan and bisection of the design.
double StopBandStart(const Cascade& c, double from, double level) {
    double lo = from, hi = from;
    while (Gain(c, hi) > level)
        lo = hi, hi *= 1.001;
    for (int i = 0; i < 200 && hi - lo > 1e-12 * hi; ++i) {
        const double mid = (lo + hi) / 2;
        (Gain(c, mid) > level ? lo : hi) = mid;
    }
    return hi;
}

struct EdgeCase {
    const char* name;
    int approx;
    double ripple, atten;
    int order;
};

class MaskSearchEdges : public testing::TestWithParam<EdgeCase> {};

// With the stop edge a hair beyond where the order-n design's stop band begins the search answers
// n; a hair inside, n + 1. The single family's search is the comparison's.
TEST_P(MaskSearchEdges, AnswerTheSmallestOrderOnBothSidesOfItsStopEdge) {
    const EdgeCase& c = GetParam();
    MaskRequest m{kLowPass, c.approx, c.ripple, 8000, 500, 0, 0, 0, c.atten};
    const std::optional<DesignRequest> placed = PlacedRequest(m, c.approx, c.order);
    ASSERT_TRUE(placed);
    const Cascade design = DesignCascade(*placed);
    const double peak = UsesRipple(c.approx) ? 1 / (1 - c.ripple / 100) : 1.0;
    const double edge = StopBandStart(design, m.f1, peak * std::pow(10.0, -c.atten / 20));
    for (const auto& [stop, order] : {std::pair{edge * (1 + 1e-4), c.order}, {edge * (1 - 1e-4), c.order + 1}}) {
        m.stop1 = stop;
        const std::optional<MaskFit> fit = FitMask(m, c.approx);
        ASSERT_TRUE(fit);
        EXPECT_EQ(fit->request.order, order) << "stop edge " << stop;
        EXPECT_LE(fit->measure.passLossDb, -Db(1 - c.ripple / 100) + 1e-4);
        EXPECT_GE(fit->measure.stopAttenDb, c.atten - 1e-4);
        EXPECT_EQ(OrderFromMask(m), order);
    }
}

INSTANTIATE_TEST_SUITE_P(Families, MaskSearchEdges,
                         testing::Values(EdgeCase{"Butterworth", kButterworth, 1, 40, 6},
                                         EdgeCase{"Chebyshev", kChebyshev, 1, 40, 4},
                                         EdgeCase{"Chebyshev2", kChebyshev2, 1, 40, 4},
                                         EdgeCase{"Elliptic", kElliptic, 1, 40, 4},
                                         EdgeCase{"EllipticOrder12", kElliptic, 0.1, 90, 12},
                                         EdgeCase{"Bessel", kBessel, 30, 20, 6}),
                         quelba_test::CaseName());

TEST(MaskSearch, RefusalsOfTheNewFamilies) {
    struct Case {
        MaskRequest mask;
        Message message;
    } cases[] = {
        {{kLowPass, kElliptic, 1, 8000, 500, 0, 500.0001, 0, 100}, MaskUnreachableMessage(100, ',')},
        {{kLowPass, kBessel, 0, 8000, 500, 0, 800, 0, 20}, {Msg::RipplePositive}},
        {{kLowPass, kChebyshev2, 10, 8000, 500, 0, 800, 0, 0.5}, {Msg::AttenuationAboveRipple}},
    };
    for (const Case& c : cases) {
        try {
            OrderFromMask(c.mask);
            ADD_FAILURE() << "no error for " << c.message.Text();
        } catch (const QuelbaError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

} // namespace
