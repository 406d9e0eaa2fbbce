// Phase and group delay against closed forms.
#include "analysis/Analysis.h"
#include "engine/Design.h"
#include "engine/DesignState.h"
#include "engine/FilterKind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// H(z) = (1 - zero z^-1) / (1 - pole z^-1).
Cascade FirstOrder(double zero, double pole, double fs) {
    Cascade c;
    c.highestPower = 2;
    c.sectionCount = 1;
    c.fs = fs;
    c.a[0][0] = 1.0;
    c.a[1][0] = -zero;
    c.b[0][0] = 1.0;
    c.b[1][0] = -pole;
    return c;
}

// Group delay of 1 / (1 - p e^{-jw}) for real p: (p cos w - p^2) / (1 - 2 p cos w + p^2); a zero
// contributes the negative of the same expression.
double PoleDelay(double p, double w) { return (p * std::cos(w) - p * p) / (1 - 2 * p * std::cos(w) + p * p); }

TEST(FrequencyAnalysis, GroupDelayOfASinglePoleOrZeroIsTheClosedForm) {
    struct Case {
        double zero, pole;
    } cases[] = {{0.0, 0.5}, {0.0, -0.9}, {0.0, 0.999}, {0.5, 0.0}, {-0.8, 0.0}, {2.0, 0.0}, {0.3, 0.9}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "zero " << k.zero << " pole " << k.pole);
        const Cascade c = FirstOrder(k.zero, k.pole, 1000.0);
        const auto points = FrequencyAnalysis(c, CascadePolesZeros(c));
        ASSERT_EQ(points.size(), 200u);
        for (const FrequencyPoint& p : points) {
            const double w = 2 * kPi * p.f / 1000.0;
            const double expected = PoleDelay(k.pole, w) - PoleDelay(k.zero, w);
            ASSERT_TRUE(p.groupDelay.has_value());
            // Relative 1e-10: the delay of a pole at 0.999 is 999 samples, conditioned like 1 / (1 - p).
            EXPECT_NEAR(*p.groupDelay, expected, 1e-10 * std::max(1.0, std::abs(expected))) << "f " << p.f;
            // Phase: arg(1 - zero e^{-jw}) - arg(1 - pole e^{-jw}), continuous from 0 at f = 0.
            const std::complex<double> e(std::cos(w), -std::sin(w));
            const double phase = std::arg(1.0 - k.zero * e) - std::arg(1.0 - k.pole * e);
            ASSERT_TRUE(p.phaseDeg.has_value());
            EXPECT_NEAR(*p.phaseDeg, phase * 180 / kPi, 1e-10) << "f " << p.f;
            EXPECT_NEAR(p.magnitude, std::abs((1.0 - k.zero * e) / (1.0 - k.pole * e)), 1e-13 * p.magnitude);
        }
    }
}

// The zero outside the circle at 2: 1 - 2 e^{-jw} goes round the origin, so its phase climbs by
// 180 degrees from f = 0 to fs / 2 without a jump.
TEST(FrequencyAnalysis, PhaseOfAZeroOutsideTheCircleIsContinuous) {
    const Cascade c = FirstOrder(2.0, 0.0, 1000.0);
    const auto points = FrequencyAnalysis(c, CascadePolesZeros(c));
    for (std::size_t i = 1; i < points.size(); ++i)
        EXPECT_LT(std::abs(*points[i].phaseDeg - *points[i - 1].phaseDeg), 5.0) << "f " << points[i].f;
    EXPECT_NEAR(*points.front().phaseDeg, 180.0, 1e-12);
}

// An order-40 band-pass turns its phase by more than 180 degrees between sweep points near the
// edges; the phase must still agree with H's angle at every point and never rise (every pole is
// inside, the zeros on the circle only at f = 0), and is undefined exactly at the zero at f = 0.
TEST(FrequencyAnalysis, UnwrapsANarrowOrder40BandPassAndMarksTheZeroOnTheCircle) {
    const Cascade c = ListingCascade({kBandPass, kChebyshev, 40, 8000, 1000, 1100, 1.0});
    const auto points = FrequencyAnalysis(c, CascadePolesZeros(c));
    EXPECT_FALSE(points[0].phaseDeg.has_value());
    EXPECT_FALSE(points[0].groupDelay.has_value());
    double largestStep = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const FrequencyPoint& p = points[i];
        ASSERT_TRUE(p.phaseDeg && p.groupDelay) << "f " << p.f;
        const double w = 2 * kPi * p.f / 8000;
        std::complex<double> h = 1.0;
        const std::complex<double> e(std::cos(w), -std::sin(w));
        for (int s = 0; s < 20; ++s) {
            std::complex<double> a = 0.0, b = 0.0;
            for (int k = 4; k >= 0; --k) {
                a = a * e + c.a[k][s];
                b = b * e + c.b[k][s];
            }
            h *= a / b;
        }
        EXPECT_LT(std::abs(std::polar(1.0, *p.phaseDeg * kPi / 180) - h / std::abs(h)), 1e-7) << "f " << p.f;
        EXPECT_GT(*p.groupDelay, 0.0);
        if (i > 1) {
            EXPECT_LT(*p.phaseDeg, *points[i - 1].phaseDeg) << "f " << p.f;
            largestStep = std::max(largestStep, *points[i - 1].phaseDeg - *p.phaseDeg);
        }
    }
    EXPECT_GT(largestStep, 180.0); // the case unwrapping sampled angles would get wrong
}

// The largest group delay of narrow band-passes, whose peaks sit at the band edges and are a few
// hertz wide: the display grid must find it to within 1 % of the peak a fine search finds, which
// the main chart's 200-point sweep misses by far. The grid stays inside [0, fs / 2), ascending.
TEST(FrequencyAnalysis, DisplayGridResolvesTheGroupDelayPeaksOfNarrowBands) {
    struct Case {
        double f1, f2;
        int order;
        bool logarithmic;
    } cases[] = {{1009, 1011, 20, false}, {1000, 1100, 40, false}, {1009, 1011, 20, true}, {40, 44, 8, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.f1 << "-" << k.f2 << " Hz, order " << k.order << (k.logarithmic ? ", log" : ""));
        const Cascade c = ListingCascade({kBandPass, kChebyshev, k.order, 8000, k.f1, k.f2, 1.0});
        const auto roots = CascadePolesZeros(c);
        const std::vector<double> grid = DisplayGrid(8000, roots, kDisplayGridPoints, k.logarithmic);
        ASSERT_GE(grid.size(), std::size_t(kDisplayGridPoints));
        EXPECT_GE(grid.front(), 0.0);
        EXPECT_LT(grid.back(), 4000.0);
        EXPECT_TRUE(std::is_sorted(grid.begin(), grid.end()) && std::adjacent_find(grid.begin(), grid.end()) == grid.end());
        const auto largest = [](const std::vector<FrequencyPoint>& points) {
            double m = 0.0;
            for (const FrequencyPoint& p : points)
                if (p.groupDelay)
                    m = std::max(m, *p.groupDelay);
            return m;
        };
        // The peak by a fine search: 4001 points over three band widths, then 4001 around the best.
        const auto search = [&](double lo, double hi, double& at) {
            std::vector<double> fine;
            for (int i = 0; i <= 4000; ++i)
                fine.push_back(lo + (hi - lo) * i / 4000.0);
            const auto points = FrequencyAnalysis(c, roots, fine);
            double m = 0.0;
            for (const FrequencyPoint& p : points)
                if (p.groupDelay && *p.groupDelay > m) {
                    m = *p.groupDelay;
                    at = p.f;
                }
            return m;
        };
        const double span = k.f2 - k.f1;
        double at = 0.0;
        search(k.f1 - span, k.f2 + span, at);
        const double step = 3 * span / 4000.0;
        const double peak = search(at - 2 * step, at + 2 * step, at);
        EXPECT_NEAR(largest(FrequencyAnalysis(c, roots, grid)), peak, 0.01 * peak);
        EXPECT_LT(largest(FrequencyAnalysis(c, roots)), 0.9 * peak);
    }
}

} // namespace
