// The report against the real library: the figures of RealLibraryFigures.h (measured on CMSIS-DSP
// itself) as expected values for the simulator's figures, design by design.
#include "RealLibraryFigures.h"
#include "TestDesigns.h"

#include "exports/Simulator.h"
#include "exports/TargetReport.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

namespace {

// One row of the table, parsed.
struct RealRow {
    std::string name, args;
    ExportSource src;
    // Q15, Q31: SER, saturated (Q15) or wrapped (Q31) samples, limit cycle in LSB (-1: none,
    // NaN: not measured).
    double q15Ser = 0, q15Sat = 0, q15Lc = 0, q31Ser = 0, q31Wraps = 0, q31Lc = 0;
    // Float: {report, host, M4} for the SER and the largest error.
    double df2tSer[3] = {}, df2tMax[3] = {}, df1Ser[3] = {}, df1Max[3] = {};
};

std::vector<std::string> Split(std::string_view s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    for (std::string& x : out) {
        while (!x.empty() && x.front() == ' ')
            x.erase(x.begin());
        while (!x.empty() && x.back() == ' ')
            x.pop_back();
    }
    return out;
}

double Number(const std::string& s) {
    if (s == "none")
        return -1;
    if (s == "n/m")
        return std::nan("");
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// The design command's options of a row, as a request.
ExportSource FromArgs(const std::string& args) {
    std::istringstream in(args);
    std::map<std::string, std::string> o;
    for (std::string key, value; in >> key >> value;)
        o[key] = value;
    const auto word = [](const auto& words, const std::string& w) {
        for (std::size_t i = 0; i < words.size(); ++i)
            if (words[i] == w)
                return static_cast<int>(i);
        return -1;
    };
    const auto num = [&](const char* k) { return o.count(k) ? Number(o[k]) : 0.0; };
    const int type = word(kFilterKindWords, o["--type"]);
    const int approx = o.count("--approx") ? word(kApproximationWords, o["--approx"]) : kButterworth;
    ExportSource src = Requested(type, approx, static_cast<int>(num("--order")), num("--fs"), num("--f1"),
                                 num("--f2"), num("--ripple"), num("--atten"));
    // The library ran on the exports of the version before the exact design: the listing's
    // sections (pi in single precision), split into biquads by their roots. The simulator is held
    // to the library's figures on those very coefficients; the exact design's own biquads differ
    // from them by about 3e-8 relative, enough to move float and Q31 figures.
    src.cascade = ListingCascade(*src.design);
    return src;
}

// "a / b / c" into three numbers.
void Three(const std::string& s, double (&v)[3]) {
    const std::vector<std::string> p = Split(s, '/');
    for (int i = 0; i < 3; ++i)
        v[i] = Number(p.at(i));
}

const std::vector<RealRow>& RealRows() {
    static const std::vector<RealRow> rows = [] {
        std::vector<RealRow> out;
        std::istringstream in{std::string(kRealLibraryFigures)};
        for (std::string line; std::getline(in, line);) {
            if (!line.starts_with("| "))
                continue;
            const std::vector<std::string> cells = Split(line, '|');
            RealRow r;
            r.name = cells.at(1);
            r.args = cells.at(2).substr(1, cells.at(2).size() - 2); // without the backquotes
            r.src = FromArgs(r.args);
            const std::vector<std::string> q15 = Split(cells.at(3), ';'), q31 = Split(cells.at(4), ';');
            r.q15Ser = Number(q15.at(1));
            r.q15Sat = Number(q15.at(2));
            r.q15Lc = Number(q15.at(3));
            r.q31Ser = Number(q31.at(1));
            r.q31Wraps = Number(q31.at(2));
            r.q31Lc = Number(q31.at(3));
            const std::vector<std::string> df2t = Split(cells.at(5), ';'), df1 = Split(cells.at(6), ';');
            Three(df2t.at(1), r.df2tSer);
            Three(df2t.at(2), r.df2tMax);
            Three(df1.at(1), r.df1Ser);
            Three(df1.at(2), r.df1Max);
            out.push_back(std::move(r));
        }
        return out;
    }();
    return rows;
}

TargetReport Measured(const RealRow& r, TargetFormat f) {
    MeasureOptions o;
    o.design = r.src.design;
    o.truncationBound = false;
    return MeasureTarget(r.src.cascade, f, o);
}

// The largest error over the four stimuli the table's runs used (the report adds a fifth, a sine
// where the pass band deviates most).
double MaxOfFour(const Measurement& m) {
    double worst = -HUGE_VAL;
    for (std::size_t i = 0; i < 4; ++i)
        worst = std::max(worst, m.perStimulus.at(i).maxErrorDbfs);
    return worst;
}

TEST(RealLibrary, TableIsComplete) { EXPECT_EQ(RealRows().size(), 35u); }

// Rows whose fourth-order sections hold roots so close that the root finder of the version the
// library ran splits them into biquads a few units of the last digit apart from today's (which
// refines close roots apart instead of merging them): Q31, whose coefficients keep 31 bits and
// whose SER there lies above 80 dB, shows those digits. Their Q31 ratio and limit cycle are held
// to 7 dB and 1 %; every other figure of theirs exactly as the rest.
bool SplitMoved(const RealRow& r) { return r.name == "e13" || r.name == "e19" || r.name == "e20"; }

// e13's Q15 export changed after the library measured it: the scaling of that export left partial
// cascades up to 8.3 % above full scale (a grid of uniform and pole angles missed their peaks
// between the narrow band's poles), and the scaling that finds them gives other coefficients to
// stages 5 to 20. The library's figures describe the earlier export; of today's, the verdict
// stands (the error still exceeds the signal). Its Q31 figures are held as SplitMoved says.
bool Q15ScalingMoved(const RealRow& r) { return r.name == "e13"; }

// The fixed-point figures: the library reproduced them exactly, and the table rounds the ratio to
// 0.1 dB, so they agree within 0.05 dB; the counts exactly.
TEST(RealLibrary, FixedPointFigures) {
    for (const RealRow& r : RealRows()) {
        SCOPED_TRACE(r.name + ": " + r.args);
        // The table's counts are over the four stimuli it ran (not the sine at the largest deviation).
        const auto firstFour = [](const TargetReport& t) {
            long long n = 0;
            for (std::size_t i = 0; i < 4; ++i)
                n += t.taken.perStimulus.at(i).saturated + t.taken.perStimulus.at(i).wrapped;
            return n;
        };
        const TargetReport q15 = Measured(r, TargetFormat::CmsisQ15);
        if (Q15ScalingMoved(r)) {
            EXPECT_EQ(q15.taken.verdict, Verdict::Unusable);
            EXPECT_LT(q15.taken.serDb, 0.0);
        } else {
            if (std::isfinite(q15.taken.serDb)) {
                EXPECT_NEAR(q15.taken.serDb, r.q15Ser, 0.051);
            }
            EXPECT_EQ(firstFour(q15), r.q15Sat);
        }
        const TargetReport q31 = Measured(r, TargetFormat::CmsisQ31);
        EXPECT_NEAR(q31.taken.serDb, r.q31Ser, SplitMoved(r) ? 7.0 : 0.051);
        EXPECT_EQ(firstFour(q31), r.q31Wraps);
    }
}

// Float: the report follows the library's current df2T order, so its rounded build's figures are
// the host's (-ffp-contract=off); its fused build's are the Cortex-M4F's (GCC's default dialect,
// which fuses multiply-adds). The df1 form's order never changed. The report stands on the worse
// of the two.
TEST(RealLibrary, FloatFiguresOfBothBuilds) {
    int fusedDiffers = 0;
    for (const RealRow& r : RealRows()) {
        SCOPED_TRACE(r.name + ": " + r.args);
        for (TargetFormat f : {TargetFormat::CmsisF32, TargetFormat::CmsisF32Df1}) {
            const bool df1 = f == TargetFormat::CmsisF32Df1;
            const double(&ser)[3] = df1 ? r.df1Ser : r.df2tSer;
            const double(&max)[3] = df1 ? r.df1Max : r.df2tMax;
            const TargetReport t = Measured(r, f);
            ASSERT_EQ(t.variants.size(), 2u);
            const Measurement& rounded = t.variants[0];
            const Measurement& fused = t.variants[1];
            EXPECT_FALSE(rounded.fused);
            EXPECT_TRUE(fused.fused);
            EXPECT_NEAR(rounded.serDb, ser[1], 0.051) << (df1 ? "df1 host" : "df2T host");
            EXPECT_NEAR(MaxOfFour(rounded), max[1], 0.051) << (df1 ? "df1 host" : "df2T host");
            EXPECT_NEAR(fused.serDb, ser[2], 0.051) << (df1 ? "df1 M4" : "df2T M4");
            EXPECT_NEAR(MaxOfFour(fused), max[2], 0.051) << (df1 ? "df1 M4" : "df2T M4");
            fusedDiffers += std::abs(ser[2] - ser[1]) > 0.1;
            // The worse: never a milder verdict, nor (at the same verdict) a higher ratio.
            const Measurement& other = t.taken.fused ? rounded : fused;
            EXPECT_GE(static_cast<int>(t.taken.verdict), static_cast<int>(other.verdict));
            if (t.taken.verdict == other.verdict) {
                EXPECT_LE(t.taken.serDb, other.serDb);
            }
        }
    }
    EXPECT_GT(fusedDiffers, 30); // the two builds do differ, in most rows
}

// df2T's two orders differ on this case (the high-pass at 20 Hz, a pole pair 0.004 from the
// circle): the library's figures are those of the current order, not of the order before 1.5.5,
// which is written out here and run beside the simulator to show the two differ.
TEST(RealLibrary, Df2TOrderWhereTheTwoOrdersDiffer) {
    const RealRow* row = nullptr;
    for (const RealRow& r : RealRows())
        if (r.name == "e33")
            row = &r;
    ASSERT_NE(row, nullptr);
    const TargetReport report = Measured(*row, TargetFormat::CmsisF32);
    // The library's host figures (current order, each operation rounded) against those of the
    // report before (old order).
    ASSERT_EQ(report.variants.size(), 2u);
    EXPECT_NEAR(report.variants[0].serDb, row->df2tSer[1], 0.051);
    EXPECT_NEAR(MaxOfFour(report.variants[0]), row->df2tMax[1], 0.051);
    EXPECT_GT(std::abs(row->df2tMax[1] - row->df2tMax[0]), 2.0);
    // The simulator against the old order on the report's noise: not the same samples.
    std::vector<float> c;
    for (const Biquad& q : report.taken.rounded)
        c.insert(c.end(), {float(q.b[0]), float(q.b[1]), float(q.b[2]), float(-q.a[1]), float(-q.a[2])});
    const int stages = static_cast<int>(report.taken.rounded.size());
    const std::vector<double> noise = StimulusSamples(report.stimuli[2], row->src.cascade.fs);
    std::vector<float> in(noise.begin(), noise.end()), now(in.size()), state(2 * stages, 0.0f);
    SimulateDf2TF32(c.data(), stages, state.data(), in.data(), now.data(), in.size());
    std::vector<float> d(2 * stages, 0.0f);
    std::size_t differ = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        float x = in[i];
        for (int s = 0; s < stages; ++s) {
            const float* k = &c[5 * s];
            const float y = k[0] * x + d[2 * s];
            const float p = k[1] * x, f = k[3] * y; // (b1 x + a1 y) + d2, each step rounded
            const float sum = p + f;
            d[2 * s] = sum + d[2 * s + 1];
            const float q = k[2] * x, g = k[4] * y;
            d[2 * s + 1] = q + g;
            x = y;
        }
        differ += x != now[i];
    }
    EXPECT_GT(differ, in.size() / 2);
}

// The limit cycles of the table, decided by the state repeating: where the library's output did
// not settle, the report finds a cycle of that amplitude (the table's figure is the largest
// output in the last 1024 samples of the zero tail, which a cycle shorter than that shows whole);
// where it settled, the state reaches zero.
TEST(RealLibrary, LimitCycles) {
    int cycles = 0;
    for (const RealRow& r : RealRows()) {
        for (TargetFormat f : {TargetFormat::CmsisQ15, TargetFormat::CmsisQ31}) {
            const double expected = f == TargetFormat::CmsisQ15 ? r.q15Lc : r.q31Lc;
            if (std::isnan(expected))
                continue;
            SCOPED_TRACE(r.name + (f == TargetFormat::CmsisQ15 ? " Q15: " : " Q31: ") + r.args);
            const TargetReport t = Measured(r, f);
            ASSERT_TRUE(t.taken.limitCycle.has_value());
            const LimitCycle& lc = *t.taken.limitCycle;
            if (expected < 0) {
                EXPECT_EQ(lc.state, LimitCycleState::None);
            } else if (lc.state == LimitCycleState::Cycle && lc.period <= 1024) {
                if (SplitMoved(r) && f == TargetFormat::CmsisQ31) {
                    EXPECT_NEAR(lc.lsb, expected, 0.01 * expected);
                } else {
                    EXPECT_EQ(lc.lsb, expected);
                }
                ++cycles;
            } else {
                EXPECT_NE(lc.state, LimitCycleState::None);
            }
        }
    }
    EXPECT_GT(cycles, 20);
}

} // namespace
