// Chebyshev type II, elliptic and Bessel designs against scipy.signal's cheby2, ellip and bessel
// (norm='mag') at the same edges: every type, every order from 2 to 40. The peer's designs come
// from tests/scipy_families.py, run once for the whole table by /usr/bin/python3 (skipped where
// python3 with numpy and scipy is missing; scripts/deps.sh installs them).
//
// Normalisations: Chebyshev type II and Bessel have scipy's gain (1 at DC for a low-pass, at the
// centre for a band-pass); an elliptic design is scipy's divided by x = 1 - ripple/100, since its
// pass band ripples between 1 and 1/x where scipy's ripples between x and 1.
//
// Tolerance: 1e-5 relative on the magnitude where scipy's is above -100 dB, each frequency allowed
// to move by 2e-6 relative: next to a steep edge of an order-40 design the peer's own rounding of
// its edges moves the magnitude at a fixed frequency, so the comparison takes our magnitude
// anywhere within the small interval around the frequency.
//
// LowBandAccuracy holds all five families where the band is low and narrow (mains hum at audio
// rates), to 0.01 dB wherever scipy's magnitude is above -40 dB, with no frequency allowance.
#include "engine/Cascade.h"
#include "engine/Design.h"
#include "engine/FilterKind.h"
#include "testsupport/CoreTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double kFs = 8000;
constexpr double kRipple = 1; // percent
constexpr double kAtten = 60; // dB
constexpr double kRelTol = 1e-5;
constexpr double kFreqMove = 2e-6;
constexpr double kFloor = 1e-5; // -100 dB

struct PeerCase {
    DesignRequest request;
    std::vector<double> freqs;
};

// |H(e^{j 2 pi f / fs})| of the cascade, exact pi.
double Magnitude(const Cascade& c, double f) { return quelba_test::CascadeGain(c, 2 * std::numbers::pi * f / c.fs); }

// A uniform sweep, one across the band between the edges, and clusters on both sides of every
// edge, where the magnitude moves fastest.
std::vector<double> Frequencies(const DesignRequest& r) {
    std::vector<double> f;
    for (int i = 1; i < 400; ++i)
        f.push_back(kFs / 2 * i / 400);
    for (int i = 0; i <= 50; ++i)
        f.push_back(r.f1 + (r.f2 - r.f1) * i / 50);
    for (double e : {r.f1, r.f2})
        for (double d : {1e-4, 1e-3, 3e-3, 1e-2, 3e-2, 1e-1})
            for (double side : {-1.0, 1.0})
                if (e * (1 + side * d) < kFs / 2)
                    f.push_back(e * (1 + side * d));
    std::sort(f.begin(), f.end());
    return f;
}

std::vector<PeerCase> Cases() {
    std::vector<PeerCase> cases;
    const double edges[4][2] = {{1000, 1000}, {1500, 1500}, {700, 1900}, {900, 1600}};
    for (int approx : {kChebyshev2, kElliptic, kBessel})
        for (int type = kLowPass; type <= kBandStop; ++type)
            for (int order = 2; order <= 40; order += 2) {
                const DesignRequest r{type,
                                      approx,
                                      order,
                                      kFs,
                                      edges[type][0],
                                      edges[type][1],
                                      UsesRipple(approx) ? kRipple : 0.0,
                                      UsesAttenuation(approx) ? kAtten : 0.0};
                cases.push_back({r, Frequencies(r)});
            }
    // The extremes of the parameters: a narrow band with a small ripple and a deep stop band, and a
    // wide one with a large ripple and a shallow stop band, up to order 12: beyond it the peer's own
    // elliptic design loses its selectivity modulus (at order 20, 20 % and 15 dB its stop band
    // lies at -18.3 dB instead of -15 dB); EllipticLevels below holds those to their analytic levels.
    struct Extreme {
        double f1, f2, ripple, atten;
    } extremes[] = {{990, 1010, 0.1, 120}, {200, 3500, 20, 15}};
    for (const Extreme& e : extremes)
        for (int approx : {kChebyshev2, kElliptic, kBessel})
            for (int type : {kLowPass, kBandPass, kBandStop})
                for (int order : {2, 12}) {
                    const DesignRequest r{type,
                                          approx,
                                          order,
                                          kFs,
                                          e.f1,
                                          IsBandType(type) ? e.f2 : e.f1,
                                          UsesRipple(approx) ? e.ripple : 0.0,
                                          UsesAttenuation(approx) ? e.atten : 0.0};
                    cases.push_back({r, Frequencies(r)});
                }
    return cases;
}

bool HavePeer() { return std::system("/usr/bin/python3 -c 'import numpy, scipy.signal' >/dev/null 2>&1") == 0; }

// Runs the peer script over every case; one line of magnitudes per case.
std::vector<std::vector<double>> PeerMagnitudes(const std::vector<PeerCase>& cases) {
    char tmpl[] = "/tmp/quelba-families-XXXXXX";
    if (mkdtemp(tmpl) == nullptr)
        return {};
    const fs::path dir = tmpl;
    {
        std::ofstream in(dir / "cases.txt");
        in.precision(17);
        for (const PeerCase& c : cases) {
            const DesignRequest& r = c.request;
            in << kApproximationWords[r.approx] << ' ' << r.filterType << ' ' << r.order << ' ' << r.fs << ' ' << r.f1
               << ' ' << r.f2 << ' ' << r.ripple << ' ' << r.attenuationDb;
            for (double f : c.freqs)
                in << ' ' << f;
            in << '\n';
        }
    }
    const std::string cmd = "/usr/bin/python3 '" QUELBA_SCIPY_FAMILIES "' '" + (dir / "cases.txt").string() + "' '" +
                            (dir / "peer.txt").string() + "'";
    std::vector<std::vector<double>> out;
    if (std::system(cmd.c_str()) == 0) {
        std::ifstream peer(dir / "peer.txt");
        for (std::string line; std::getline(peer, line);) {
            std::istringstream words(line);
            out.emplace_back();
            for (double v; words >> v;)
                out.back().push_back(v);
        }
    }
    fs::remove_all(dir);
    return out;
}

TEST(FamiliesPeer, EveryFamilyTypeAndOrderMatchesScipy) {
    if (!HavePeer())
        GTEST_SKIP() << "/usr/bin/python3 with numpy and scipy is not installed";
    const std::vector<PeerCase> cases = Cases();
    const std::vector<std::vector<double>> peer = PeerMagnitudes(cases);
    ASSERT_EQ(peer.size(), cases.size()) << "the peer script failed";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const DesignRequest& r = cases[i].request;
        SCOPED_TRACE(testing::Message() << kApproximationWords[r.approx] << ' ' << kFilterKindWords[r.filterType]
                                        << " order " << r.order);
        const Cascade c = DesignCascade(r);
        ASSERT_EQ(peer[i].size(), cases[i].freqs.size());
        const double scale = r.approx == kElliptic ? 1 / (1 - r.ripple / 100) : 1.0;
        int compared = 0, failed = 0;
        for (std::size_t j = 0; j < peer[i].size(); ++j) {
            const double expected = peer[i][j] * scale;
            if (!(expected > kFloor * scale))
                continue;
            ++compared;
            const double f = cases[i].freqs[j];
            const double m[3] = {Magnitude(c, f * (1 - kFreqMove)), Magnitude(c, f), Magnitude(c, f * (1 + kFreqMove))};
            const double lo = *std::min_element(m, m + 3), hi = *std::max_element(m, m + 3);
            if (expected < lo * (1 - kRelTol) || expected > hi * (1 + kRelTol)) {
                if (++failed <= 3)
                    ADD_FAILURE() << "f " << f << ": scipy " << expected << ", ours " << m[1] << " (" << lo << " .. "
                                  << hi << ")";
            }
        }
        EXPECT_EQ(failed, 0);
        EXPECT_GE(compared, 20) << "the comparison covers the pass band";
    }
}

// Low, narrow bands and low edges: the designs whose poles crowd near z = 1, where a design that
// multiplies its sections out and finds their roots again loses its pass band. Rows: rate, edges;
// each taken for every family and two or three orders (odd ones included).
struct LowBand {
    int type;
    double fs, f1, f2;
};

std::vector<PeerCase> LowBandCases() {
    const LowBand bands[] = {
        {kBandPass, 192000, 49.75, 50.25}, // 1 % of the centre
        {kBandPass, 96000, 49.5, 50.5},
        {kBandPass, 44100, 20, 20.04}, // 0.2 %
        {kBandPass, 48000, 499.5, 500.5},
        {kBandPass, 96000, 999, 1001},
        {kBandStop, 192000, 49.75, 50.25},
        {kBandStop, 44100, 300, 500},
        {kBandStop, 48000, 20, 20.04},
        {kLowPass, 48000, 4.8, 4.8}, // 1e-4 of the rate
        {kLowPass, 192000, 50, 50},
        {kHighPass, 44100, 4.41, 4.41},
        {kHighPass, 96000, 20, 20},
    };
    std::vector<PeerCase> cases;
    for (const LowBand& b : bands)
        for (int approx = 0; approx < kApproximationCount; ++approx)
            for (int order : {2, 5, 8}) {
                const DesignRequest r{b.type, approx, order, b.fs, b.f1, b.f2, UsesRipple(approx) ? 1.0 : 0.0,
                                      UsesAttenuation(approx) ? 60.0 : 0.0};
                std::vector<double> f;
                const double top = IsBandType(b.type) ? b.f2 + 4 * (b.f2 - b.f1) : 20 * b.f1;
                const double bottom = IsBandType(b.type) ? std::max(0.0, b.f1 - 4 * (b.f2 - b.f1)) : 0.0;
                for (int i = 0; i <= 600; ++i)
                    f.push_back(bottom + (top - bottom) * i / 600);
                for (double e : {b.f1, b.f2})
                    for (double d : {-1e-3, -1e-4, 0.0, 1e-4, 1e-3})
                        f.push_back(e * (1 + d));
                std::sort(f.begin(), f.end());
                cases.push_back({r, f});
            }
    // The order-40 band-pass of 1 Hz at 10 Hz.
    cases.push_back({{kBandPass, kButterworth, 40, 8000, 10, 11, 0, 0}, {}});
    for (int i = 0; i <= 800; ++i)
        cases.back().freqs.push_back(8 + 5.0 * i / 800);
    return cases;
}

TEST(LowBandAccuracy, EveryFamilyMatchesScipyToAHundredthOfADecibel) {
    if (!HavePeer())
        GTEST_SKIP() << "/usr/bin/python3 with numpy and scipy is not installed";
    const std::vector<PeerCase> cases = LowBandCases();
    const std::vector<std::vector<double>> peer = PeerMagnitudes(cases);
    ASSERT_EQ(peer.size(), cases.size()) << "the peer script failed";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const DesignRequest& r = cases[i].request;
        SCOPED_TRACE(testing::Message() << kApproximationWords[r.approx] << ' ' << kFilterKindWords[r.filterType]
                                        << " order " << r.order << ", " << r.f1 << " to " << r.f2 << " Hz at " << r.fs);
        const Cascade c = DesignCascade(r);
        // Stable on its own coefficients: |a2| < 1 and |a1| < 1 + a2, exact in long double.
        for (int s = 0; s < c.sectionCount; ++s) {
            const long double a1 = c.b[1][s], a2 = c.b[2][s];
            EXPECT_TRUE(std::fabs(a2) < 1 && std::fabs(a1) < 1 + a2) << "section " << s + 1;
        }
        // Chebyshev type I and elliptic pass bands of even order ripple between 1 and 1/x here,
        // scipy's between x and 1.
        const double scale = UsesRipple(r.approx) && r.order % 2 == 0 ? 1 / (1 - r.ripple / 100) : 1.0;
        int compared = 0, failed = 0;
        for (std::size_t j = 0; j < peer[i].size(); ++j) {
            const double expected = peer[i][j] * scale;
            if (!(expected > 0.01 * scale))
                continue;
            ++compared;
            const double ours = Magnitude(c, cases[i].freqs[j]);
            const double db = 20 * std::log10(ours / expected);
            if (!(std::fabs(db) <= 0.01) && ++failed <= 3)
                ADD_FAILURE() << "f " << cases[i].freqs[j] << ": " << db << " dB from scipy";
        }
        EXPECT_EQ(failed, 0);
        EXPECT_GE(compared, 5) << "the comparison covers the pass band";
    }
}

} // namespace
