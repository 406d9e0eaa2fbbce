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
// to move by 2e-6 relative. The design places every angle with pi rounded to single precision, so
// its edges and zeros sit about 3e-8 relative above scipy's; next to a steep edge of an order-40
// design that alone changes the magnitude at a fixed frequency by up to 2e-4, so the comparison
// takes our magnitude anywhere within the small interval around the frequency.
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

} // namespace
