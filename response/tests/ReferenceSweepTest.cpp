// The sweep computes each power z^-k once per frequency. The reference below computes it afresh for
// every term of both sums, in polar form, as the response is defined; both must give the same bits:
// every point, the point count, and the same error after the same points.
#include "response/Response.h"
#include "testsupport/DesignStateReset.h"

#include "engine/FilterKind.h"
#include "engine/Design.h"
#include "engine/DesignState.h"
#include "platform/Error.h"
#include "platform/FpCheck.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// Computes one power z^-k straight from the polar definition. It keeps the same real-axis shortcut
// as the sweep, so f = 0 gives exactly 1. It takes modulus and angle again for each k and also
// writes z^0 through pow, cos and sin.
std::complex<double> InversePowerPolar(std::complex<double> z, int k) {
    if (z.imag() == 0.0 && z.real() >= 0.0)
        return {std::pow(z.real(), -k), 0.0};
    const double modulus = std::pow(std::hypot(z.real(), z.imag()), -k);
    const double angle = -k * std::atan2(z.imag(), z.real());
    return {modulus * std::cos(angle), modulus * std::sin(angle)};
}

// Mirrors the sweep's operations in the same order, in long double where the sweep uses it,
// differing only in where the powers come from. Any change to that arithmetic or its order must be
// made in both places, or the bit comparison fails.
void ReferenceSweep(int highestPower, int sectionCount, double fs, ResponseScale scale,
                    std::vector<ResponsePoint>& points) {
    using Ext = long double;
    points.clear();
    // Throws the range error only after the vector is emptied, so the failing case compares as no
    // points plus the same message.
    if (highestPower >= kMaxCoefs || sectionCount > kMaxSections)
        throw QuelbaError(Msg::RangeCheck);
    ClearFpFaults();
    for (double f = 0.0; fs * 0.5 > f;) {
        const double omega = static_cast<double>((2.0L * PiF) * f / fs);
        const std::complex<double> z(std::cos(omega), std::sin(omega));
        double hr = 1.0, hi = 0.0;
        for (int s = 0; s < sectionCount; ++s) {
            double nr = 0, ni = 0, dr = 0, di = 0;
            for (int k = 0; k <= highestPower; ++k) {
                // The power is computed separately for the numerator and the denominator; this
                // per-term form is what the cached powers must reproduce.
                const std::complex<double> pn = InversePowerPolar(z, k);
                nr = nr + CoefA[k][s] * pn.real();
                ni = ni + CoefA[k][s] * pn.imag();
                const std::complex<double> pd = InversePowerPolar(z, k);
                dr = dr + CoefB[k][s] * pd.real();
                di = di + CoefB[k][s] * pd.imag();
            }
            const Ext den = Ext(dr) * dr + Ext(di) * di;
            const double rr = static_cast<double>((Ext(nr) * dr + Ext(ni) * di) / den);
            const double ri = static_cast<double>((Ext(ni) * dr - Ext(nr) * di) / den);
            // The old hr is held in r because hi needs it; assigning hr first would change the
            // product.
            const double r = hr * rr - hi * ri;
            hi = hr * ri + hi * rr;
            hr = r;
        }
        double m = std::sqrt(Ext(hr) * hr + Ext(hi) * hi);
        if (scale == ResponseScale::Decibel) {
            if (!(m >= 1e-7))
                m = 1e-7;
            m = 20.0L * std::log10(Ext(m));
        }
        // Checks once per frequency before the push, so a faulting frequency adds no point while
        // the earlier ones stay for comparison.
        ThrowOnFpFault();
        if (scale != ResponseScale::None)
            points.push_back({f, m});
        // Adds the step in long double and rounds back to double, as the sweep does, so both walk
        // the same frequencies. The break stops a rate whose step rounds to nothing.
        const double next = f + Ext(fs) * 0.0025;
        if (!(next > f))
            break;
        f = next;
    }
}

// Holds what a run left behind, so a failure after n points is compared as closely as a clean run.
struct Outcome {
    std::vector<ResponsePoint> points;
    std::optional<std::string> error;
};

// Accepts either ReferenceSweep or ComputeResponse through the same signature. It catches only
// QuelbaError; anything else escapes and fails the test.
template <typename Sweep>
Outcome Run(Sweep sweep, int highestPower, int sectionCount, double fs, ResponseScale scale) {
    Outcome o;
    try {
        sweep(highestPower, sectionCount, fs, scale, o.points);
    } catch (const QuelbaError& e) {
        o.error = e.what();
    }
    return o;
}

// Compares bit patterns, so a differing sign of zero or a differing NaN counts as a difference.
void ExpectSameBits(int highestPower, int sectionCount, double fs, ResponseScale scale, const std::string& what) {
    const Outcome want = Run(ReferenceSweep, highestPower, sectionCount, fs, scale);
    const Outcome got = Run(ComputeResponse, highestPower, sectionCount, fs, scale);
    // Errors are compared first (same message, or neither throws), then the counts, so the loop
    // below reads only points both runs have.
    ASSERT_EQ(got.error, want.error) << what;
    ASSERT_EQ(got.points.size(), want.points.size()) << what;
    for (std::size_t i = 0; i < want.points.size(); ++i) {
        // Frequencies are compared by bits as well, because both runs step f by the same long
        // double addition.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(got.points[i].f), std::bit_cast<std::uint64_t>(want.points[i].f))
            << what << ", point " << i;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(got.points[i].m), std::bit_cast<std::uint64_t>(want.points[i].m))
            << what << ", point " << i;
    }
}

// None still runs all the arithmetic, so its faults are compared even though it keeps no points.
constexpr ResponseScale kScales[] = {ResponseScale::Linear, ResponseScale::Decibel, ResponseScale::None};

TEST(ReferenceSweepTest, SameBitsForEveryKindOfDesign) {
    struct Rate {
        double fs, f1, f2;
    };
    // The rates include 9 Hz, whose step 0.0225 is not exact in binary, a non-integer fs and a
    // band pressed against Nyquist.
    const Rate rates[] = {{8000, 500, 1500}, {9, 0.5, 4.4}, {44100, 20, 20000}, {1000.5, 1, 499}, {8000, 3999, 3999.5}};
    for (int type = 0; type < 4; ++type)
        for (int approx = 0; approx < 2; ++approx)
            for (int order = 2; order <= 40; order += 6)
                for (const Rate& r : rates) {
                    ResetDesignState();
                    // Band edges are given as fractions of half the rate, 2 * f / fs.
                    DesignFilter(type, 2 * r.f1 / r.fs, 2 * r.f2 / r.fs, approx, PrototypeCutoff, 50, order);
                    const int highest = HighestPower(type);
                    // Takes order / 2 sections: orders 2, 8, ..., 38 give 1, 4, ..., 19 sections.
                    for (const ResponseScale scale : kScales)
                        ExpectSameBits(highest, order / 2, r.fs, scale,
                                       "type " + std::to_string(type) + " approx " + std::to_string(approx) +
                                           " order " + std::to_string(order) + " fs " + std::to_string(r.fs));
                }
}

// Edited listings can hold anything: random tables, including zero, negative and huge coefficients,
// over every power and section count the reader can hand over.
TEST(ReferenceSweepTest, SameBitsAndErrorsForArbitraryTables) {
    // The fixed seed repeats the same tables in every run, so a failing round number can be
    // reproduced.
    std::mt19937_64 rng(20240605);
    std::uniform_int_distribution<int> pick(0, 9);
    std::uniform_real_distribution<double> value(-3, 3);
    for (int round = 0; round < 300; ++round) {
        for (int k = 0; k < kMaxCoefs; ++k)
            for (int s = 0; s < kMaxSections; ++s) {
                const int p = pick(rng);
                // Each cell draws p once. In A, p 0 gives zero and p 1 gives 1e300; in B, p 2
                // gives zero and p 3 gives -1e-300. The uniform value is drawn only in the other
                // cases, so the random sequence depends on p.
                CoefA[k][s] = p == 0 ? 0.0 : p == 1 ? 1e300 : value(rng);
                CoefB[k][s] = p == 2 ? 0.0 : p == 3 ? -1e-300 : value(rng);
            }
        // The round index cycles the power through 0..kMaxCoefs-1, the section count through
        // 0..kMaxSections and the scale through all three, while the rate alternates between 8000
        // and 9.
        const int highest = round % kMaxCoefs;
        const int sections = round % (kMaxSections + 1);
        ExpectSameBits(highest, sections, round % 2 ? 8000 : 9, kScales[round % 3], "round " + std::to_string(round));
    }
}

TEST(ReferenceSweepTest, SameBitsAtTheEdgesOfTheSweep) {
    ResetDesignState();
    DesignFilter(2, 0.125, 0.375, 1, PrototypeCutoff, 1, 20);
    // 0 and -8000 never enter the loop. 1e-310 and 5e-324 are denormal, and the step of 5e-324
    // rounds to zero. 1e308 is a huge rate. Both sweeps must agree on each.
    for (const double fs : {0.0, -8000.0, 1e-310, 1e308, 5e-324})
        for (const ResponseScale scale : kScales)
            ExpectSameBits(4, 10, fs, scale, "fs " + std::to_string(fs));
    // A denominator that sums to zero fails at z = 1; one that vanishes near Nyquist overflows.
    ResetDesignState();
    CoefA[0][0] = 1;
    CoefB[0][0] = 1;
    CoefB[1][0] = -1;
    ExpectSameBits(1, 1, 8000, ResponseScale::Linear, "zero denominator at DC");
    CoefB[1][0] = 1;
    ExpectSameBits(1, 1, 8000, ResponseScale::Decibel, "zero denominator at the Nyquist frequency");
    // kMaxCoefs is one past the last power, so both runs must throw the range error with no
    // points.
    ExpectSameBits(kMaxCoefs, 1, 8000, ResponseScale::Linear, "power beyond the tables");
}

} // namespace
