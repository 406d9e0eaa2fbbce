// The order from a mask, at the edges of its search.
#include "engine/Design.h"
#include "engine/DesignState.h"
#include "engine/FilterKind.h"
#include "engine/MaskFit.h"
#include "engine/OrderSearch.h"
#include "engine/Request.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

namespace {

// Attenuation in dB, below the pass band's largest gain, of the order-`order` exact design of the
// mask's request at frequency f (exact pi), designed here from the request without the search's
// placement: a Butterworth mask without a ripple keeps its -3 dB edge on the pass edge, and
// Chebyshev type I's edge is its pass edge.
double AttenuationOf(const MaskRequest& m, int order, double f) {
    const bool band = IsBandType(m.filterType);
    const Cascade c = DesignCascade({m.filterType, m.approx, order, m.fs, m.f1, band ? m.f2 : m.f1,
                                     m.approx == kChebyshev ? m.ripple : 0.0, 0.0});
    const double w = 2 * std::numbers::pi * f / m.fs;
    const std::complex<double> e(std::cos(w), -std::sin(w));
    std::complex<double> h = 1.0;
    for (int s = 0; s < c.sectionCount; ++s) {
        std::complex<double> a = 0.0, b = 0.0;
        for (int k = 2; k >= 0; --k) {
            a = a * e + c.a[k][s];
            b = b * e + c.b[k][s];
        }
        h *= a / b;
    }
    // Chebyshev type I of even order ripples up to 1/x; otherwise the largest gain is 1.
    const double peak = m.approx == kChebyshev && order % 2 == 0 ? 1 / (1 - m.ripple / 100) : 1.0;
    return -20 * std::log10(std::abs(h) / peak);
}

double WorstEdge(const MaskRequest& m, int order) {
    double a = AttenuationOf(m, order, m.stop1);
    if (IsBandType(m.filterType))
        a = std::min(a, AttenuationOf(m, order, m.stop2));
    return a;
}

// For each mask and each order N in the table: asking for exactly the attenuation order N reaches
// gives N; asking for a hair more gives N + 1 (expected values: the designs' own attenuation).
TEST(OrderFromMask, ReturnsTheSmallestOrderExactlyAtTheAttenuationBoundary) {
    const MaskRequest masks[] = {
        {kLowPass, kButterworth, 0, 8000, 500, 0, 800, 0, 0},
        {kHighPass, kChebyshev, 1, 8000, 1500, 0, 1000, 0, 0},
        {kBandPass, kChebyshev, 1, 8000, 500, 1500, 350, 1800, 0},
        {kBandStop, kButterworth, 0, 8000, 500, 1500, 800, 1100, 0},
    };
    for (MaskRequest m : masks)
        for (int order : {2, 5, 13, 20}) {
            SCOPED_TRACE(testing::Message() << "type " << m.filterType << " order " << order);
            const double reached = WorstEdge(m, order);
            ASSERT_LT(WorstEdge(m, order - 1), reached * (1 - 1e-8)); // so `order` is the smallest
            m.attenuationDb = reached * (1 - 1e-8);
            EXPECT_EQ(OrderFromMask(m), order);
            m.attenuationDb = reached * (1 + 1e-8);
            EXPECT_EQ(OrderFromMask(m), order + 1);
        }
}

TEST(OrderFromMask, RefusesUnreachableAttenuationAndWrongSides) {
    struct Case {
        MaskRequest mask;
        Message message;
    } cases[] = {
        {{kLowPass, kButterworth, 0, 8000, 500, 0, 510, 0, 60}, MaskUnreachableMessage(60, ',')},
        {{kLowPass, kButterworth, 0, 8000, 500, 0, 510, 0, 60.5}, {Msg::MaskUnreachable, {"60,5"}}},
        {{kLowPass, kButterworth, 0, 8000, 500, 0, 400, 0, 40}, {Msg::StopEdgeOutside}},
        {{kHighPass, kButterworth, 0, 8000, 500, 0, 600, 0, 40}, {Msg::StopEdgeOutside}},
        {{kBandPass, kButterworth, 0, 8000, 500, 1500, 600, 1800, 40}, {Msg::StopEdgeOutside}},
        {{kBandStop, kButterworth, 0, 8000, 500, 1500, 400, 1100, 40}, {Msg::StopEdgeInside}},
        {{kLowPass, kButterworth, 0, 8000, 500, 0, 4000, 0, 40}, {Msg::AboveNyquist}},
        {{kLowPass, kButterworth, 0, 8000, 500, 0, 800, 0, 0}, {Msg::AttenuationPositive}},
        {{kLowPass, kChebyshev, 0, 8000, 500, 0, 800, 0, 20}, {Msg::RipplePositive}},
        // A stop edge on the pass edge leaves no transition band.
        {{kLowPass, kElliptic, 1, 8000, 500, 0, 500, 0, 40}, {Msg::StopEdgeOutside}},
        {{kBandPass, kChebyshev2, 1, 8000, 500, 1500, 400, 1500, 40}, {Msg::StopEdgeOutside}},
        // 350 dB below the pass band is beyond what double precision can hold at any order.
        {{kLowPass, kChebyshev2, 1, 48000, 1000, 0, 1100, 0, 350}, {Msg::MaskUnrepresentable}},
    };
    for (const Case& c : cases) {
        try {
            OrderFromMask(c.mask);
            ADD_FAILURE() << "no error for " << c.message.Text();
        } catch (const QuelbaError& e) {
            EXPECT_EQ(e.message(), c.message) << e.what();
        }
    }
    EXPECT_EQ(MaskUnreachableMessage(60.5, ',').Text(),
              "Порядок 40 не обеспечивает затухание 60,5 дБ на границах полосы задерживания");
}

// Low masks where users work hardest, and a small one: the order scipy's *ord functions give (for
// the band-pass of 45-55 Hz at 48 kHz, 1 dB and 60 dB; scipy 1.10's buttord, cheb1ord, cheb2ord,
// ellipord) is an upper bound, and an order below the answer does not hold the mask.
TEST(OrderFromMask, LowMasksNeedNoMoreThanScipysOrders) {
    const double oneDb = 100 * (1 - std::pow(10.0, -1.0 / 20));
    struct Case {
        const char* what;
        MaskRequest mask;
        int scipy;
    } cases[] = {
        {"butter 45-55 Hz", {kBandPass, kButterworth, oneDb, 48000, 45, 55, 30, 70, 60}, 7},
        {"cheby1 45-55 Hz", {kBandPass, kChebyshev, oneDb, 48000, 45, 55, 30, 70, 60}, 5},
        {"cheby2 45-55 Hz", {kBandPass, kChebyshev2, oneDb, 48000, 45, 55, 30, 70, 60}, 5},
        {"ellip 45-55 Hz", {kBandPass, kElliptic, oneDb, 48000, 45, 55, 30, 70, 60}, 4},
        {"cheby1 50 % ripple", {kLowPass, kChebyshev, 50, 8000, 1000, 0, 1300, 0, 40}, 6},
        {"ellip order 2", {kLowPass, kElliptic, 10, 8000, 1000, 0, 2500, 0, 20}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DesignRequest r = DesignFromMask(c.mask);
        EXPECT_LE(r.order, c.scipy);
        EXPECT_GE(r.order, c.scipy - 1);
        const std::optional<MaskFit> lower = r.order > 1 ? FitMask(c.mask, c.mask.approx) : std::nullopt;
        if (lower) {
            EXPECT_EQ(lower->request.order, r.order) << "the same search as the comparison";
        }
    }
}

// Where a pole rounds onto z = 1 the gain at DC is 0/0: such a design never holds a mask, and every
// design the search delivers is stable with finite figures.
TEST(OrderFromMask, NoFigureThatIsNotFiniteHoldsAMask) {
    const MaskRequest masks[] = {{kHighPass, kBessel, 1e-18, 8000, 2000, 0, 1000, 0, 40},
                                 {kHighPass, kElliptic, 1, 8000, 1e-6, 0, 1e-7, 0, 40}};
    for (const MaskRequest& m : masks) {
        const std::optional<MaskFit> fit = FitMask(m, m.approx);
        if (!fit)
            continue;
        EXPECT_TRUE(std::isfinite(fit->measure.stopAttenDb));
        EXPECT_GE(fit->measure.stopAttenDb, m.attenuationDb * (1 - 1e-9));
        for (int s = 0; s < fit->cascade.sectionCount; ++s)
            EXPECT_LT(std::fabs(fit->cascade.b[2][s]), 1.0);
    }
}

TEST(OrderFromMask, LeavesTheDesignStateAsItFoundIt) {
    for (bool reachable : {true, false}) {
        for (int k = 0; k < kMaxCoefs; ++k)
            for (int s = 0; s < kMaxSections; ++s) {
                CoefA[k][s] = k + 0.5 * s;
                CoefB[k][s] = -k - 0.25 * s;
            }
        SectionCount = 7;
        const MaskRequest m{kLowPass, kButterworth, 0, 8000, 500, 0, 1000, 0, reachable ? 30.0 : 400.0};
        try {
            OrderFromMask(m);
        } catch (const QuelbaError&) {
            EXPECT_FALSE(reachable);
        }
        EXPECT_EQ(SectionCount, 7);
        for (int k = 0; k < kMaxCoefs; ++k)
            for (int s = 0; s < kMaxSections; ++s) {
                ASSERT_EQ(CoefA[k][s], k + 0.5 * s);
                ASSERT_EQ(CoefB[k][s], -k - 0.25 * s);
            }
    }
}

} // namespace
