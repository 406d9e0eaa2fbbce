// The order from a mask, at the edges of its search.
#include "engine/Design.h"
#include "engine/DesignState.h"
#include "engine/FilterKind.h"
#include "engine/OrderSearch.h"
#include "engine/Request.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

namespace {

// Attenuation in dB of the order-`order` design of the mask's request at frequency f (exact pi),
// designed here independently of the search.
double AttenuationOf(const MaskRequest& m, int order, double f) {
    const bool band = IsBandType(m.filterType);
    DesignFilter(m.filterType, 2 * m.f1 / m.fs, 2 * (band ? m.f2 : m.f1) / m.fs, m.approx, PrototypeCutoff,
                 m.approx == kChebyshev ? m.ripple : 0.0, order);
    const double w = 2 * std::numbers::pi * f / m.fs;
    const std::complex<double> e(std::cos(w), -std::sin(w));
    std::complex<double> h = 1.0;
    const int n = HighestPower(m.filterType);
    for (int s = 0; s < order / 2; ++s) {
        std::complex<double> a = 0.0, b = 0.0;
        for (int k = n; k >= 0; --k) {
            a = a * e + CoefA[k][s];
            b = b * e + CoefB[k][s];
        }
        h *= a / b;
    }
    return -20 * std::log10(std::abs(h));
}

double WorstEdge(const MaskRequest& m, int order) {
    double a = AttenuationOf(m, order, m.stop1);
    if (IsBandType(m.filterType))
        a = std::min(a, AttenuationOf(m, order, m.stop2));
    return a;
}

// For each mask and each order N in the table: asking for exactly the attenuation order N reaches
// gives N; asking for a hair more gives N + 2 (expected values: the designs' own attenuation).
TEST(OrderFromMask, ReturnsTheSmallestOrderExactlyAtTheAttenuationBoundary) {
    const MaskRequest masks[] = {
        {kLowPass, kButterworth, 0, 8000, 500, 0, 800, 0, 0},
        {kHighPass, kChebyshev, 1, 8000, 1500, 0, 1000, 0, 0},
        {kBandPass, kChebyshev, 1, 8000, 500, 1500, 350, 1800, 0},
        {kBandStop, kButterworth, 0, 8000, 500, 1500, 800, 1100, 0},
    };
    for (MaskRequest m : masks)
        for (int order : {2, 6, 20, 38}) {
            SCOPED_TRACE(testing::Message() << "type " << m.filterType << " order " << order);
            const double reached = WorstEdge(m, order);
            if (order > 2) { // order - 2 falls short, so `order` is the smallest
                ASSERT_LT(WorstEdge(m, order - 2), reached * (1 - 1e-9));
            }
            m.attenuationDb = reached * (1 - 1e-9);
            EXPECT_EQ(OrderFromMask(m), order);
            m.attenuationDb = reached * (1 + 1e-9);
            EXPECT_EQ(OrderFromMask(m), order + 2);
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
    };
    for (const Case& c : cases) {
        try {
            OrderFromMask(c.mask);
            ADD_FAILURE() << "no error for " << c.message.Text();
        } catch (const QuelbaError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
    EXPECT_EQ(MaskUnreachableMessage(60.5, ',').Text(),
              "Порядок 40 не обеспечивает затухание 60,5 дБ на границах полосы задерживания");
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
