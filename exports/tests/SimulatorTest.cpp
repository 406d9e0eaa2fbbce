// The simulator of the targets' arithmetic against exact_arithmetic.py, an independent exact
// computation (Python integers; rationals rounded once per operation to binary32 or binary64), on
// short random inputs, bit for bit. Skipped where /usr/bin/python3 is missing.
#include "TestDesigns.h"

#include "exports/Simulator.h"
#include "exports/TargetReport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Formats with %a, the hexadecimal floating form, which holds every bit of the double, so that the
// value reaches the Python script unchanged and strtod reads its reply back exactly.
std::string Hex(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a", v);
    return buf;
}

// One run of one arithmetic form. For fixed point, coeffs and input hold integers stored as
// doubles. The q15 and c_ forms use six coefficients per stage and the other forms use five.
// Simulate fills simulated and count.
struct Case {
    std::string name, form;
    int stages = 0, postShift = 0;
    std::vector<double> coeffs, input; // integers for fixed point
    std::vector<double> simulated;
    OverflowCount count;
};

void Simulate(Case& c) {
    const std::size_t n = c.input.size();
    c.simulated.assign(n, 0.0);
    if (c.form == "q15") {
        // The conversions to int16 and int32 are exact, because Cases draws only integers inside
        // the signed range of each width.
        std::vector<std::int16_t> k(c.coeffs.begin(), c.coeffs.end()), st(4 * c.stages, 0), in(c.input.begin(), c.input.end()), out(n);
        SimulateDf1Q15(k.data(), c.stages, c.postShift, st.data(), in.data(), out.data(), n, &c.count);
        c.simulated.assign(out.begin(), out.end());
    } else if (c.form == "q31") {
        std::vector<std::int32_t> k(c.coeffs.begin(), c.coeffs.end()), st(4 * c.stages, 0), in(c.input.begin(), c.input.end()), out(n);
        SimulateDf1Q31(k.data(), c.stages, c.postShift, st.data(), in.data(), out.data(), n, &c.count);
        c.simulated.assign(out.begin(), out.end());
    } else if (c.form == "c_double") {
        std::vector<double> st(2 * c.stages, 0.0), out(n);
        // Reads the flat coefficient vector as rows of six, so Cases must supply exactly six
        // values per stage for the c_ forms. This form is given no overflow count.
        SimulateCHeaderDouble(reinterpret_cast<const double(*)[6]>(c.coeffs.data()), c.stages, st.data(), c.input.data(),
                              out.data(), n);
        c.simulated = out;
    } else {
        std::vector<float> k(c.coeffs.begin(), c.coeffs.end()), in(c.input.begin(), c.input.end()), out(n);
        // A name ending in _fused runs the same layout as its prefix, with the fused flag set.
        const bool fused = c.form.ends_with("_fused");
        if (c.form.starts_with("df2t_f32")) {
            std::vector<float> st(2 * c.stages, 0.0f);
            SimulateDf2TF32(k.data(), c.stages, st.data(), in.data(), out.data(), n, &c.count, fused);
        } else if (c.form.starts_with("df1_f32")) {
            std::vector<float> st(4 * c.stages, 0.0f);
            SimulateDf1F32(k.data(), c.stages, st.data(), in.data(), out.data(), n, &c.count, fused);
        } else {
            std::vector<float> st(2 * c.stages, 0.0f);
            SimulateCHeaderFloat(reinterpret_cast<const float(*)[6]>(k.data()), c.stages, st.data(), in.data(), out.data(),
                                 n, &c.count, fused);
        }
        c.simulated.assign(out.begin(), out.end());
    }
}

// The cases: coefficients of real exports and random ones, random inputs over the whole range (so
// that Q15 saturates and Q31 wraps) and at moderate levels.
std::vector<Case> Cases() {
    // A fixed seed makes the cases, and any failing sample, the same on every run.
    std::mt19937_64 random(20261213);
    // Takes the top 53 bits of the generator and scales them by 2^-53, giving a uniform value in
    // [0, 1) at full double resolution. That value is then mapped onto [lo, hi).
    const auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * std::ldexp(double(random() >> 11), -53); };
    const auto integers = [&](int n, double lo, double hi) {
        std::vector<double> v(n);
        for (double& x : v)
            x = std::floor(uniform(lo, hi + 1));
        return v;
    };
    const ExportSource design = Designed(kBandPass, kChebyshev, 4, 8000, 500, 1500, 1.0);
    std::vector<Case> cases;
    for (TargetFormat f : {TargetFormat::CmsisQ15, TargetFormat::CmsisQ31}) {
        const bool q15 = f == TargetFormat::CmsisQ15;
        MeasureOptions o;
        o.compareChoices = false;
        o.truncationBound = false;
        const TargetReport r = MeasureTarget(design.cascade, f, o);
        Case c;
        c.form = q15 ? "q15" : "q31";
        // Only the fixed-point coefficients and post shift that the report took are used here.
        c.stages = static_cast<int>(r.taken.fixed->coeffs.size());
        c.postShift = r.taken.fixed->postShift;
        for (const auto& row : r.taken.fixed->coeffs) {
            if (q15)
                c.coeffs.insert(c.coeffs.end(), {double(row[0]), 0.0, double(row[1]), double(row[2]), double(row[3]), double(row[4])});
            else
                c.coeffs.insert(c.coeffs.end(), row.begin(), row.end());
        }
        // Equals 2^15 or 2^31, so that -full to full - 1 spans the whole signed range of the
        // format.
        const double full = q15 ? 32768.0 : 2147483648.0;
        c.name = std::string(c.form) + ", an order-4 band-pass, full-range input";
        c.input = integers(96, -full, full - 1);
        cases.push_back(c);
        // The same case is reused, keeping its coefficients and changing only the name and the
        // input.
        c.name = std::string(c.form) + ", an order-4 band-pass, input within a quarter";
        c.input = integers(96, -full / 4, full / 4 - 1);
        cases.push_back(c);
        // Random coefficients and shifts: every product and the saturation or wrap exercised.
        for (int shift : {0, 1, 2}) {
            Case r2;
            r2.form = c.form;
            r2.stages = 3;
            r2.postShift = shift;
            for (int s = 0; s < 3; ++s) {
                // Random coefficients over the whole signed range make the products and
                // accumulations as large as the format allows.
                const std::vector<double> k = integers(5, -full, full - 1);
                if (q15)
                    r2.coeffs.insert(r2.coeffs.end(), {k[0], 0.0, k[1], k[2], k[3], k[4]});
                else
                    r2.coeffs.insert(r2.coeffs.end(), k.begin(), k.end());
            }
            r2.input = integers(64, -full, full - 1);
            r2.name = std::string(c.form) + ", random coefficients, postShift " + std::to_string(shift);
            cases.push_back(r2);
        }
    }
    // Float: the order-4 design's float coefficients in each layout, and random ones.
    MeasureOptions o;
    o.compareChoices = false;
    o.truncationBound = false;
    const TargetReport r = MeasureTarget(design.cascade, TargetFormat::CFloat, o);
    for (const char* form : {"df2t_f32", "df1_f32", "c_float", "c_double", "df2t_f32_fused", "df1_f32_fused",
                             "c_float_fused"}) {
        for (int variant = 0; variant < 2; ++variant) {
            Case c;
            c.form = form;
            // The c_ layouts store b0, b1, b2, an explicit 1 and a1, a2 unchanged. The other
            // layouts store five values with the two feedback coefficients negated.
            const bool six = c.form.starts_with("c_");
            // Variant 0 uses the design's stage count, and variant 1 uses three random stages.
            c.stages = variant == 0 ? static_cast<int>(r.taken.rounded.size()) : 3;
            for (int s = 0; s < c.stages; ++s) {
                Biquad q;
                if (variant == 0) {
                    // c_double computes in double, so it takes the unrounded biquads. Every other
                    // form takes the rounded ones.
                    q = c.form == "c_double" ? r.taken.biquads[s] : r.taken.rounded[s];
                } else {
                    const bool single = c.form != "c_double";
                    // Single-precision forms round each draw to float, so the conversion to a
                    // float vector in Simulate loses nothing. The script therefore sees the same
                    // values that the simulator uses.
                    const auto draw = [&](double lo, double hi) {
                        const double v = uniform(lo, hi);
                        return single ? double(static_cast<float>(v)) : v;
                    };
                    q.b[0] = draw(-2, 2);
                    q.b[1] = draw(-2, 2);
                    q.b[2] = draw(-2, 2);
                    q.a[1] = draw(-1.9, 1.9);
                    q.a[2] = draw(-0.95, 0.95);
                }
                if (six)
                    c.coeffs.insert(c.coeffs.end(), {q.b[0], q.b[1], q.b[2], 1.0, q.a[1], q.a[2]});
                else
                    c.coeffs.insert(c.coeffs.end(), {q.b[0], q.b[1], q.b[2], -q.a[1], -q.a[2]});
            }
            for (int i = 0; i < 64; ++i) {
                // Samples 0, 7, 14 and so on are scaled by 1e-30. Each sample is rounded to float
                // for the single-precision forms.
                const double x = uniform(-1, 1) * (i % 7 == 0 ? 1e-30 : 1.0); // tiny values too
                c.input.push_back(c.form == "c_double" ? x : double(static_cast<float>(x)));
            }
            c.name = c.form + (variant == 0 ? ", the order-4 band-pass" : ", random coefficients");
            cases.push_back(c);
        }
    }
    return cases;
}

TEST(Simulator, EveryFormAgreesBitForBitWithExactArithmetic) {
    // The probe only checks that python3 starts and can import fractions.
    if (std::system("/usr/bin/python3 -c 'import fractions' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "/usr/bin/python3 is not installed";
    std::vector<Case> cases = Cases();
    Json all = Json::array();
    for (Case& c : cases) {
        Simulate(c);
        Json j = {{"form", c.form}, {"stages", c.stages}, {"postShift", c.postShift}};
        const bool fixed = c.form == "q15" || c.form == "q31";
        Json coeffs = Json::array(), input = Json::array();
        for (double v : c.coeffs)
            coeffs.push_back(fixed ? Json(static_cast<long long>(v)) : Json(Hex(v)));
        for (double v : c.input)
            input.push_back(fixed ? Json(static_cast<long long>(v)) : Json(Hex(v)));
        j["coeffs"] = coeffs;
        j["input"] = input;
        all.push_back(j);
    }
    char tmpl[] = "/tmp/quelba-exact-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    std::ofstream(dir / "cases.json") << all.dump();
    // QUELBA_SOURCE_DIR must expand to a string literal, because it is joined to the neighbouring
    // literals at compile time. The script's standard output is sent to out.txt.
    const std::string cmd = "/usr/bin/python3 '" QUELBA_SOURCE_DIR "/exports/tests/exact_arithmetic.py' '" +
                            (dir / "cases.json").string() + "' > '" + (dir / "out.txt").string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(dir / "out.txt");
    long long saturated = 0, wrapped = 0;
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string line;
        // Expects one output line per case, in the order of cases. A missing line stops the check
        // for that case.
        ASSERT_TRUE(std::getline(in, line));
        std::istringstream words(line);
        std::vector<double> exact;
        for (std::string w; words >> w;)
            exact.push_back(std::strtod(w.c_str(), nullptr)); // integers, or hexadecimal floats
        ASSERT_EQ(exact.size(), c.simulated.size());
        for (std::size_t i = 0; i < exact.size(); ++i)
            ASSERT_EQ(c.simulated[i], exact[i]) << "sample " << i;
        // The counts are summed over every case, both fixed and float, for the check that follows.
        saturated += c.count.saturated;
        wrapped += c.count.wrapped;
    }
    // Not vacuous: the full-range inputs did drive Q15 into saturation and Q31 into wrapping.
    EXPECT_GT(saturated, 0);
    EXPECT_GT(wrapped, 0);
    fs::remove_all(dir);
}

} // namespace
