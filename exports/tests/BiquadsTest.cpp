// Biquads, scaling and fixed point against the section cascade they come from.
#include "TestDesigns.h"

#include "analysis/Frequency.h"
#include "analysis/PolesZeros.h"
#include "exports/Biquads.h"
#include "exports/Quantize.h"
#include "exports/Report.h"
#include "exports/Scaling.h"

#include "platform/Error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

namespace {

using C = std::complex<double>;

C SectionCascade(const Cascade& c, double w) {
    const C e(std::cos(w), -std::sin(w));
    C h = 1.0;
    for (int s = 0; s < c.sectionCount; ++s) {
        C a = 0.0, b = 0.0;
        for (int k = c.highestPower; k >= 0; --k) {
            a = a * e + c.a[k][s];
            b = b * e + c.b[k][s];
        }
        h *= a / b;
    }
    return h;
}

// Every type, both approximations, every order 2..40: the biquads' response equals the section
// cascade's within 1e-9 relative at every sweep point (exact pi). Where the section cascade itself
// is below 1e-6 of its peak (-120 dB; the sweep point at f = 0 sits on the band-pass and high-pass
// zero at z = 1, where both are 0 up to rounding) the difference is taken relative to 1e-6 of the
// peak instead: there eps * ||coefficients|| / |H| exceeds 1e-10 and the value is rounding noise.
TEST(CascadeBiquads, MatchTheSectionCascadeForEveryTypeApproximationAndOrder) {
    for (int type : {kLowPass, kHighPass, kBandPass, kBandStop})
        for (int approx : {kButterworth, kChebyshev})
            for (int order = 2; order <= 40; order += 2)
                for (auto edges : {std::pair{500.0, 1500.0}, std::pair{1900.0, 2000.0}, std::pair{10.0, 3900.0}}) {
                    SCOPED_TRACE(testing::Message() << "type " << type << " approx " << approx << " order " << order
                                                    << " edges " << edges.first << " " << edges.second);
                    const ExportSource src = Designed(type, approx, order, 8000, edges.first, edges.second, 1.0);
                    const auto roots = CascadePolesZeros(src.cascade);
                    const auto qs = CascadeBiquads(src.cascade, roots);
                    ASSERT_EQ(qs.size(), std::size_t(IsBandType(type) ? order : order / 2));
                    const std::vector<double> freqs = SweepFrequencies(8000);
                    std::vector<C> ref;
                    double peak = 0.0;
                    for (double f : freqs) {
                        ref.push_back(SectionCascade(src.cascade, ExactAngle(f, 8000)));
                        peak = std::max(peak, std::abs(ref.back()));
                    }
                    double worst = 0.0;
                    for (std::size_t i = 0; i < freqs.size(); ++i) {
                        const C got = BiquadsResponse(qs, ExactAngle(freqs[i], 8000));
                        const double scale = std::max(std::abs(ref[i]), 1e-6 * peak);
                        worst = std::max(worst, std::abs(got - ref[i]) / scale);
                    }
                    EXPECT_LE(worst, 1e-9);
                    // Within a fourth-order section the biquad with the lower pole radius comes first.
                    if (IsBandType(type)) {
                        for (std::size_t k = 0; k < qs.size(); k += 2)
                            EXPECT_LE(BiquadPoleRadius(qs[k]), BiquadPoleRadius(qs[k + 1]));
                    }
                }
}

TEST(CascadeBiquads, SecondOrderSectionsPassThroughUnchanged) {
    const ExportSource src = Designed(kLowPass, kChebyshev, 10, 8000, 700, 0, 2.0);
    const auto qs = CascadeBiquads(src.cascade);
    for (int s = 0; s < 5; ++s)
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(qs[s].b[k], src.cascade.a[k][s]);
            EXPECT_EQ(qs[s].a[k], src.cascade.b[k][s]);
        }
}

// The zeros follow the nearest poles: in a band-pass, the biquad whose poles lie at the lower edge
// takes the double zero at z = 1 (b = g (1, -2, 1)), the upper one the zero at z = -1.
TEST(CascadeBiquads, PairsEachPolePairWithTheNearestZeroPair) {
    const ExportSource src = Designed(kBandPass, kButterworth, 2, 8000, 300, 3500, 0);
    const auto qs = CascadeBiquads(src.cascade);
    ASSERT_EQ(qs.size(), 2u);
    for (const Biquad& q : qs) {
        const double poleCos = -q.a[1] / (2 * std::sqrt(q.a[2])); // cos of the pole angle
        const double expectedB1 = poleCos > 0 ? -2.0 : 2.0;
        EXPECT_NEAR(q.b[1] / q.b[0], expectedB1, 1e-12);
        EXPECT_NEAR(q.b[2] / q.b[0], 1.0, 1e-12);
    }
}

// L-infinity scaling: every partial cascade peaks at 1 (to the grid's refinement), the last stage
// carries the rest, and the whole cascade is unchanged.
TEST(LinfScaled, EveryPartialCascadePeaksAtOneAndTheWholeIsUnchanged) {
    for (const ExportSource& src : {Designed(kBandPass, kChebyshev, 20, 8000, 1000, 1100, 1.0),
                                    Designed(kLowPass, kButterworth, 12, 8000, 200, 0, 0),
                                    Designed(kBandStop, kChebyshev, 8, 8000, 500, 1500, 5.0)}) {
        const auto qs = CascadeBiquads(src.cascade);
        const auto scaled = LinfScaled(qs);
        for (std::size_t k = 1; k < scaled.size(); ++k) {
            const double peak = PartialPeak(scaled, k);
            EXPECT_NEAR(peak, 1.0, 1e-9) << "partial 1.." << k;
            // A much finer grid finds no higher value than the scaled peak.
            for (int i = 0; i <= 20000; ++i)
                ASSERT_LE(std::abs(BiquadsResponse(scaled, std::numbers::pi * i / 20000, 0, k)), 1.0 + 1e-9);
        }
        for (double f : SweepFrequencies(8000)) {
            const double w = ExactAngle(f, 8000);
            EXPECT_LE(std::abs(BiquadsResponse(scaled, w) - BiquadsResponse(qs, w)), 1e-12 * std::abs(BiquadsResponse(qs, w)) + 1e-15);
        }
    }
}

// Designs whose partial cascades peak between grid points, where a grid of uniform angles and pole
// angles alone falls short: by 8.3 % on the Chebyshev II band-pass at 70.1 to 77.7 Hz, 0.3 % on
// the band-pass at 500 to 1500 Hz. Checked against an independent scan: 20001 uniform angles and 2001 across ten
// resonance widths on each side of every pole, with the complex response. The tolerance, 1e-6, is
// thirty times below a Q15 LSB of the scaled signal.
TEST(LinfScaled, NoPartialCascadeRisesAboveOneBetweenGridPoints) {
    struct Case {
        const char* name;
        ExportSource src;
    };
    const Case cases[] = {
        {"elliptic band-pass 1000-1020 Hz", Requested(kBandPass, kElliptic, 12, 44100, 1000, 1020, 1.0, 60.0)},
        {"elliptic band-stop 2000-6000 Hz", Requested(kBandStop, kElliptic, 10, 44100, 2000, 6000, 2.0, 70.0)},
        {"Chebyshev band-pass 500-1500 Hz", Requested(kBandPass, kChebyshev, 20, 44100, 500, 1500, 1.0)},
        {"Chebyshev II band-pass 50-60 Hz", Requested(kBandPass, kChebyshev2, 20, 44100, 50, 60, 0.0, 60.0)},
        {"Chebyshev II band-pass 70.1-77.7 Hz", Requested(kBandPass, kChebyshev2, 24, 8000, 70.1, 77.7, 0.0, 60.0)},
    };
    for (const Case& c : cases) {
        const auto scaled = LinfScaled(CascadeBiquads(c.src.cascade));
        std::vector<double> angles;
        for (int i = 0; i <= 20000; ++i)
            angles.push_back(std::numbers::pi * i / 20000);
        for (const Biquad& q : scaled) {
            const C p = (-q.a[1] + std::sqrt(C(q.a[1] * q.a[1] - 4.0 * q.a[2]))) / 2.0;
            const double d = std::max(std::abs(1.0 - std::abs(p)), 1e-9), theta = std::abs(std::arg(p));
            for (int j = -1000; j <= 1000; ++j)
                if (theta + j * d / 100 > 0.0 && theta + j * d / 100 < std::numbers::pi)
                    angles.push_back(theta + j * d / 100);
        }
        // The largest |H| of every partial cascade 1..k over the scan, in one pass per angle.
        std::vector<double> peak(scaled.size(), 0.0);
        for (double w : angles) {
            const C z(std::cos(w), -std::sin(w));
            C h = 1.0;
            for (std::size_t k = 0; k < scaled.size(); ++k) {
                h *= BiquadResponseAt(scaled[k], z);
                peak[k] = std::max(peak[k], std::abs(h));
            }
        }
        for (std::size_t k = 0; k + 1 < scaled.size(); ++k)
            EXPECT_LE(peak[k], 1.0 + 1e-6) << c.name << ": partial 1.." << k + 1;
    }
}

// The magnitudes in vector lanes are BiquadsMagnitude's to the bit, and so are the largest partial
// gain the loop over points and biquads finds and the scaling's partial products, also where a value leaves the normal range (a
// numerator of 1e100, a pole on the circle) or is NaN (0 / 0 at a zero and a pole on the circle).
TEST(BiquadsMagnitudes, TheScalarValuesToTheBit) {
    std::vector<Biquad> design = CascadeBiquads(Designed(kBandPass, kChebyshev, 20, 8000, 1000, 1100, 1.0).cascade);
    std::vector<Biquad> huge = design;
    huge[3].b[0] *= 1e100;
    huge[3].b[1] *= 1e100;
    huge[3].b[2] *= 1e100;
    // A double pole at z = 1, which e^{-j 0} meets exactly: |H| infinite there, and NaN where a double
    // zero meets it too.
    Biquad onCircle;
    onCircle.a[1] = -2.0;
    onCircle.a[2] = 1.0;
    onCircle.b[0] = 1.0;
    std::vector<Biquad> withPole = design;
    withPole.insert(withPole.begin() + 5, onCircle);
    Biquad zeroAndPole = onCircle;
    zeroAndPole.b[1] = -2.0;
    zeroAndPole.b[2] = 1.0;
    std::vector<Biquad> nan = design;
    nan.insert(nan.begin() + 2, zeroAndPole);
    std::vector<C> w;
    for (int i = 0; i <= 1500; ++i)
        w.push_back(std::polar(1.0, -std::numbers::pi * i / 1500));
    ASSERT_EQ(w[0], C(1.0, 0.0));
    ASSERT_TRUE(std::isinf(BiquadsMagnitude(withPole, w[0])));
    ASSERT_TRUE(std::isnan(BiquadsMagnitude(nan, w[0])));
    ASSERT_GT(std::norm(huge[3].b[0] + w[9] * (huge[3].b[1] + w[9] * huge[3].b[2])), 1e140);
    for (const auto* qs : {&design, &huge, &withPole, &nan}) {
        for (std::size_t count : {qs->size(), std::size_t{7}}) {
            std::vector<double> lanes(w.size());
            BiquadsMagnitudes(*qs, w.data(), w.size(), lanes.data(), count);
            for (std::size_t i = 0; i < w.size(); ++i) {
                const double scalar = BiquadsMagnitude(*qs, w[i], 0, count);
                ASSERT_TRUE(lanes[i] == scalar || (std::isnan(lanes[i]) && std::isnan(scalar)))
                    << "point " << i << ": " << lanes[i] << " against " << scalar;
            }
        }
        // The loop point by point, biquad by biquad.
        double peak = 0.0;
        std::size_t at = static_cast<std::size_t>(-1);
        for (std::size_t i = 0; i < w.size(); ++i) {
            double m = 1.0;
            for (const Biquad& q : *qs) {
                m *= std::norm(q.b[0] + w[i] * (q.b[1] + w[i] * q.b[2])) / std::norm(1.0 + w[i] * (q.a[1] + w[i] * q.a[2]));
                if (!(m <= peak)) {
                    peak = std::isnan(m) ? HUGE_VAL : m;
                    at = i;
                }
            }
        }
        const PartialGain g = LargestPartialGain(*qs, w.data(), w.size());
        EXPECT_EQ(g.squared, peak);
        EXPECT_EQ(g.at, at);
        // The scaling's partial products, one biquad at a time: sqrt(|B|^2 / |A|^2) in the normal
        // range, |B| / |A| from hypot beyond it.
        std::vector<double> c1, s1, c2, s2, lanes(w.size(), 1.0), scalar(w.size(), 1.0);
        for (std::size_t i = 0; i < w.size(); ++i) {
            const double omega = -std::arg(w[i]);
            c1.push_back(std::cos(omega));
            s1.push_back(std::sin(omega));
            c2.push_back(std::cos(2.0 * omega));
            s2.push_back(std::sin(2.0 * omega));
        }
        for (const Biquad& q : *qs) {
            ScaleBySection(q, c1.data(), s1.data(), c2.data(), s2.data(), lanes.data(), lanes.size());
            for (std::size_t i = 0; i < w.size(); ++i) {
                const double nr = q.b[0] + q.b[1] * c1[i] + q.b[2] * c2[i], ni = q.b[1] * s1[i] + q.b[2] * s2[i];
                const double dr = q.a[0] + q.a[1] * c1[i] + q.a[2] * c2[i], di = q.a[1] * s1[i] + q.a[2] * s2[i];
                const double nn = nr * nr + ni * ni, dd = dr * dr + di * di;
                scalar[i] *= nn > 1e-140 && nn < 1e140 && dd > 1e-140 && dd < 1e140
                                 ? std::sqrt(nn / dd)
                                 : std::hypot(nr, ni) / std::hypot(dr, di);
            }
        }
        for (std::size_t i = 0; i < w.size(); ++i)
            ASSERT_TRUE(lanes[i] == scalar[i] || (std::isnan(lanes[i]) && std::isnan(scalar[i])))
                << "point " << i << ": " << lanes[i] << " against " << scalar[i];
    }
}

// Fixed point: the smallest postShift that fits, every value within half an LSB (times 2^shift)
// of the scaled coefficient, in CMSIS's {b0, b1, b2, -a1, -a2} order.
TEST(QuantizeBiquads, SmallestShiftAndRoundToNearest) {
    const auto qs = LinfScaled(CascadeBiquads(Designed(kBandPass, kChebyshev, 8, 8000, 500, 1500, 1.0).cascade));
    for (FixedFormat f : {FixedFormat::Q31, FixedFormat::Q15}) {
        const int bits = FractionalBits(f);
        const FixedPointBiquads q = QuantizeBiquads(qs, f);
        double largest = 0.0;
        for (std::size_t k = 0; k < qs.size(); ++k) {
            const double v[5] = {qs[k].b[0], qs[k].b[1], qs[k].b[2], -qs[k].a[1], -qs[k].a[2]};
            for (int i = 0; i < 5; ++i) {
                largest = std::max(largest, std::abs(v[i]));
                EXPECT_LE(std::abs(std::ldexp(double(q.coeffs[k][i]), q.postShift - bits) - v[i]),
                          std::ldexp(0.5, q.postShift - bits) * (1 + 1e-12));
            }
        }
        // a1 of these stages lies between 1 and 2: shift 1 fits, shift 0 does not.
        EXPECT_EQ(q.postShift, 1);
        EXPECT_GT(largest, 1.0);
    }
}

TEST(QuantizeBiquads, RefusesValuesNoShiftCanFit) {
    Biquad q;
    q.b[0] = 1e6;
    EXPECT_THROW(QuantizeBiquads({q}, FixedFormat::Q15), QuelbaError);
    EXPECT_NO_THROW(QuantizeBiquads({q}, FixedFormat::Q31)); // 1e6 < 2^31 with a shift of 20
}

} // namespace

namespace {

// The relative error to which the sections' own response is known in double at w: each polynomial
// evaluated by Horner's rule carries about eps * sum |c_k| / |P(w)|, summed over the sections'
// numerators and denominators.
double SectionNoise(const Cascade& c, double w) {
    const C e(std::cos(w), -std::sin(w));
    double noise = 0;
    for (int s = 0; s < c.sectionCount; ++s) {
        C a = 0.0, b = 0.0;
        double sa = 0, sb = 0;
        for (int k = c.highestPower; k >= 0; --k) {
            a = a * e + c.a[k][s];
            b = b * e + c.b[k][s];
            sa += std::fabs(c.a[k][s]);
            sb += std::fabs(c.b[k][s]);
        }
        noise += 2.2e-16 * (sa / std::abs(a) + sb / std::abs(b));
    }
    return noise;
}

// Listings whose fourth-order sections hold two distinct pole pairs closer than 1e-5 of each other
// (low, narrow bands): the biquads found from their roots respond as the sections do, within 1e-9
// relative plus what the sections' own evaluation in double leaves unknown (near a resonance of
// the 50 Hz band-pass at 192 kHz its quartics are known only to a few digits), wherever the
// sections are above -100 dB. Merging the close pairs into a double pole instead put that
// band-pass 30 dB above its pass band.
TEST(ListingBiquads, CloseDistinctPolesAreNeverMerged) {
    const DesignRequest listings[] = {
        {kBandPass, kButterworth, 6, 192000, 49.75, 50.25, 0, 0},
        {kBandPass, kChebyshev2, 2, 96000, 999, 1001, 0, 60},
        {kBandPass, kChebyshev2, 4, 96000, 49.5, 50.5, 0, 60},
        {kBandStop, kChebyshev, 6, 192000, 49.75, 50.25, 1, 0},
        {kBandPass, kButterworth, 40, 8000, 10, 11, 0, 0},
    };
    for (const DesignRequest& r : listings) {
        SCOPED_TRACE(testing::Message() << kFilterKindWords[r.filterType] << ' ' << kApproximationWords[r.approx]
                                        << " order " << r.order << ", " << r.f1 << " to " << r.f2 << " Hz");
        const Cascade sections = ListingCascade(r); // what the tables hold: no roots carried
        ASSERT_FALSE(sections.zpk);
        const std::vector<Biquad> biquads = CascadeBiquads(sections);
        ASSERT_EQ(biquads.size(), static_cast<std::size_t>(2 * sections.sectionCount));
        double peak = 0;
        std::vector<double> omegas;
        for (int i = 0; i < 4000; ++i)
            omegas.push_back(2 * std::numbers::pi * (r.f1 + (r.f2 - r.f1) * (i / 1000.0 - 1.5)) / r.fs);
        for (double w : omegas)
            peak = std::max(peak, std::abs(SectionCascade(sections, w)));
        int failed = 0, compared = 0;
        for (double w : omegas) {
            const C expected = SectionCascade(sections, w);
            if (!(std::abs(expected) > 1e-5 * peak))
                continue;
            ++compared;
            const double allowed = 1e-9 + 16 * SectionNoise(sections, w);
            const double error = std::abs(BiquadsResponse(biquads, w) - expected) / std::abs(expected);
            if (!(error <= allowed) && ++failed <= 3)
                ADD_FAILURE() << "at " << w * r.fs / (2 * std::numbers::pi) << " Hz: " << error << ", allowed " << allowed;
        }
        EXPECT_EQ(failed, 0);
        EXPECT_GT(compared, 20) << "peak " << peak;
    }
}

} // namespace
