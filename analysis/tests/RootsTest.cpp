// Roots against the polynomials that define them.
#include "analysis/PolesZeros.h"
#include "analysis/Roots.h"
#include "platform/Messages.h"
#include "engine/Design.h"
#include "engine/DesignState.h"
#include "engine/FilterKind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace {

using C = std::complex<double>;

// Each expected root matched to a distinct found root within tol (relative to max(1, |root|)).
void ExpectSameRoots(std::vector<C> found, const std::vector<C>& expected, double tol) {
    ASSERT_EQ(found.size(), expected.size());
    for (const C& e : expected) {
        auto it = std::min_element(found.begin(), found.end(),
                                   [&](C x, C y) { return std::abs(x - e) < std::abs(y - e); });
        EXPECT_LE(std::abs(*it - e), tol * std::max(1.0, std::abs(e))) << "expected root " << e << ", nearest " << *it;
        found.erase(it);
    }
}

struct QuadraticCase {
    const char* name;
    double c0, c1, c2;
    std::vector<C> roots; // worked by hand
    double tol;
};

TEST(QuadraticRoots, MatchTheRootsWorkedByHand) {
    const double t = 0.3;
    const QuadraticCase cases[] = {
        {"distinct real", 1, -3, 2, {1.0, 2.0}, 1e-15},
        {"double root", 1, 2, 1, {-1.0, -1.0}, 0},
        // z^2 + 1e8 z + 1: the small root -1e-8 (to 1e-16 relative) is lost by the textbook formula.
        {"cancellation", 1, 1e8, 1, {-1e-8, -1e8}, 1e-15},
        {"unit-circle pair", 1, -2 * std::cos(t), 1, {std::polar(1.0, t), std::polar(1.0, -t)}, 1e-15},
        {"root at zero", 2, -1, 0, {0.5, 0.0}, 1e-15},
        {"tiny coefficients", 1e-300, -3e-300, 2e-300, {1.0, 2.0}, 1e-15},
    };
    for (const QuadraticCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = QuadraticRoots(c.c0, c.c1, c.c2);
        ExpectSameRoots(r, c.roots, c.tol);
        if (r[0].imag() != 0.0) {
            EXPECT_EQ(r[1], std::conj(r[0])); // bit for bit
        }
    }
}

struct QuarticCase {
    const char* name;
    std::vector<C> roots; // the polynomial is built from these
    double tol;
    double rebuildTol = 8e-14; // the coefficients rebuilt from the roots found
};

TEST(PolynomialRoots, RecoverTheRootsAQuarticIsBuiltFrom) {
    const C p1 = std::polar(0.95, 0.4), p2 = std::polar(0.8, 2.0), u = std::polar(1.0, 1.1);
    const QuarticCase cases[] = {
        {"two conjugate pairs", {p1, std::conj(p1), p2, std::conj(p2)}, 1e-13},
        {"four real", {0.9, -0.5, 0.25, 0.1}, 1e-13},
        // A band-pass numerator: double zeros at 1 and -1. Their mean keeps them to 1e-15.
        {"double real roots", {1.0, 1.0, -1.0, -1.0}, 1e-14},
        // A band-stop numerator: a double conjugate pair on the unit circle.
        {"double unit-circle pair", {u, std::conj(u), u, std::conj(u)}, 1e-14},
        {"close but distinct pairs", {std::polar(0.99, 0.5), std::polar(0.99, -0.5), std::polar(0.99, 0.5001),
                                      std::polar(0.99, -0.5001)}, 1e-8, 1e-11},
        {"cubic", {0.5, std::polar(0.7, 1.0), std::polar(0.7, -1.0)}, 1e-13},
    };
    for (const QuarticCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> poly = PolynomialFromRoots(1.0, c.roots);
        const auto r = PolynomialRoots(poly.data(), static_cast<int>(poly.size()) - 1);
        ExpectSameRoots(r, c.roots, c.tol);
        for (std::size_t i = 0; i < r.size(); ++i)
            if (r[i].imag() > 0.0) {
                ASSERT_LT(i + 1, r.size());
                EXPECT_EQ(r[i + 1], std::conj(r[i]));
            }
        // The rebuilt polynomial matches the coefficients to rounding.
        const std::vector<double> back = PolynomialFromRoots(1.0, r);
        for (std::size_t k = 0; k < poly.size(); ++k)
            EXPECT_NEAR(back[k], poly[k], c.rebuildTol) << "coefficient " << k;
    }
}

TEST(PolynomialRoots, LeadingZerosLowerTheDegreeAndTrailingZerosGiveExactZeroRoots) {
    const double leading[] = {0.0, 0.0, 1.0, -3.0, 2.0}; // z^2 - 3z + 2 with two roots at infinity
    ExpectSameRoots(PolynomialRoots(leading, 4), {1.0, 2.0}, 1e-15);
    const double trailing[] = {1.0, -0.5, 0.0, 0.0, 0.0}; // z^4 - 0.5 z^3
    ExpectSameRoots(PolynomialRoots(trailing, 4), {0.5, 0.0, 0.0, 0.0}, 0);
    const double zero[] = {0.0, 0.0, 0.0};
    EXPECT_TRUE(PolynomialRoots(zero, 2).empty());
}

// Every pole and zero of real designs makes its section's polynomial vanish to rounding:
// |P(r)| <= 1e-13 * sum |p_k| |r|^k, for every type, both approximations, low and high orders.
TEST(CascadePolesZeros, RootsOfDesignedSectionsSatisfyTheirPolynomials) {
    for (int type : {kLowPass, kHighPass, kBandPass, kBandStop})
        for (int approx : {kButterworth, kChebyshev})
            for (int order : {2, 8, 20, 40}) {
                SCOPED_TRACE(testing::Message() << "type " << type << " approx " << approx << " order " << order);
                const Cascade c = ListingCascade({type, approx, order, 8000, 500, IsBandType(type) ? 1500.0 : 500.0,
                                                  approx == kChebyshev ? 1.0 : 0.0});
                const auto roots = CascadePolesZeros(c);
                ASSERT_EQ(roots.size(), std::size_t(order / 2));
                for (int s = 0; s < c.sectionCount; ++s) {
                    EXPECT_EQ(roots[s].poles.size(), std::size_t(c.highestPower));
                    EXPECT_EQ(roots[s].zeros.size() + roots[s].zerosAtInfinity, std::size_t(c.highestPower));
                    for (bool poles : {true, false})
                        for (const C& r : poles ? roots[s].poles : roots[s].zeros) {
                            C p = 0.0;
                            double size = 0.0;
                            for (int k = 0; k <= c.highestPower; ++k) {
                                const double coef = poles ? c.b[k][s] : c.a[k][s];
                                p = p * r + coef;
                                size = size * std::abs(r) + std::abs(coef);
                            }
                            EXPECT_LE(std::abs(p), 1e-13 * size) << (poles ? "pole " : "zero ") << r;
                        }
                }
            }
}

// The first section without b[0] is named, also among many fourth-order sections, whose roots are
// found in two halves at once (sections 4 and 9 of 10 here: one in each half).
TEST(CascadePolesZeros, RefusesASectionWithoutB0) {
    struct Case {
        int power, sections;
        std::vector<int> without;
        const char* named;
    };
    for (const Case& k : {Case{2, 2, {1}, "2"}, Case{4, 10, {3, 8}, "4"}, Case{4, 10, {8}, "9"}}) {
        Cascade c;
        c.highestPower = k.power;
        c.sectionCount = k.sections;
        c.fs = 8000;
        for (int s = 0; s < k.sections; ++s) {
            c.a[0][s] = 1.0;
            c.b[0][s] = 1.0;
            c.b[1][s] = 0.5;
        }
        for (int s : k.without)
            c.b[0][s] = 0.0;
        try {
            CascadePolesZeros(c);
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), MessageText(Msg::SectionLeadZero, {k.named}));
        }
    }
}

} // namespace
