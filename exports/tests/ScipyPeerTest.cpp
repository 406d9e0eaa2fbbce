// The numpy export evaluated by Python, with scipy.signal.sosfreqz as the peer: its magnitude at
// our sweep frequencies (both at the exact pi) against the analysis magnitude of the section
// cascade. Skipped where /usr/bin/python3 with numpy and scipy is missing (scripts/deps.sh
// installs python3-numpy and python3-scipy).
#include "TestDesigns.h"

#include "analysis/Analysis.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

bool HavePeer() {
    return std::system("/usr/bin/python3 -c 'import numpy, scipy.signal' >/dev/null 2>&1") == 0;
}

TEST(ScipyPeer, SosfreqzOfTheNumpyExportMatchesOurMagnitude) {
    if (!HavePeer())
        GTEST_SKIP() << "/usr/bin/python3 with numpy and scipy is not installed";
    char tmpl[] = "/tmp/quelba-scipy-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    struct Case {
        int type, approx, order;
        double f1, f2, ripple;
    } cases[] = {{kBandPass, kChebyshev, 4, 500, 1500, 1},  {kBandStop, kButterworth, 20, 1000, 1400, 0},
                 {kLowPass, kChebyshev, 40, 300, 0, 0.5},   {kHighPass, kButterworth, 10, 2500, 0, 0},
                 {kBandPass, kChebyshev, 40, 1000, 1100, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " order " << c.order);
        const ExportSource src = Designed(c.type, c.approx, c.order, 8000, c.f1, c.f2, c.ripple);
        const CascadeAnalysis a = AnalyseCascade(src.cascade);
        std::ofstream(dir / "design.py") << ExportText(ExportFormat::Numpy, src);
        {
            std::ofstream py(dir / "peer.py");
            py << "import sys\nsys.dont_write_bytecode = True\nsys.path.insert(0, sys.argv[1])\nimport numpy as np\nfrom scipy.signal import sosfreqz\n"
                  "import design\n"
                  "f = np.loadtxt(sys.argv[2], ndmin=1)\n"
                  "w, h = sosfreqz(design.sos, worN=2 * np.pi * f / design.fs)\n"
                  "np.savetxt(sys.argv[3], np.abs(h), fmt='%.17g')\n";
            std::ofstream freqs(dir / "freqs.txt");
            freqs.precision(17);
            for (const FrequencyPoint& p : a.response)
                freqs << p.f << '\n';
        }
        const std::string cmd = "/usr/bin/python3 '" + (dir / "peer.py").string() + "' '" + dir.string() + "' '" +
                                (dir / "freqs.txt").string() + "' '" + (dir / "mag.txt").string() + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::ifstream in(dir / "mag.txt");
        std::vector<double> peer;
        for (double v; in >> v;)
            peer.push_back(v);
        ASSERT_EQ(peer.size(), a.response.size());
        double peak = 0.0;
        for (const FrequencyPoint& p : a.response)
            peak = std::max(peak, p.magnitude);
        // 1e-9 relative, as the biquads against the sections; below -120 dB of the peak the value
        // is rounding noise in both and is compared against that floor.
        for (std::size_t i = 0; i < peer.size(); ++i)
            EXPECT_NEAR(peer[i], a.response[i].magnitude, 1e-9 * std::max(a.response[i].magnitude, 1e-6 * peak))
                << "f " << a.response[i].f;
    }
    fs::remove_all(dir);
}

} // namespace
