// Every export read back: its numbers parsed and compared with the biquads they come from.
#include "TestDesigns.h"
#include "testsupport/DesignStateReset.h"

#include "analysis/Analysis.h"
#include "analysis/Frequency.h"
#include "platform/Error.h"
#include "exports/Biquads.h"
#include "exports/JsonText.h"
#include "exports/Quantize.h"
#include "exports/Report.h"
#include "exports/Scaling.h"
#include "exports/TargetReport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <clocale>
#include <cmath>
#include <numbers>
#include <complex>
#include <regex>
#include <sstream>

namespace {

using Json = nlohmann::json;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

// Every number of a line, in order (integers and decimals; the letters of "1e-05" belong to it).
std::vector<double> Numbers(const std::string& line) {
    static const std::regex number(R"([-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?)");
    std::vector<double> out;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), number); it != std::sregex_iterator(); ++it) {
        const std::string s = it->str();
        double v = 0;
        const auto r = std::from_chars(s.data() + (s[0] == '+'), s.data() + s.size(), v);
        EXPECT_EQ(r.ptr, s.data() + s.size()) << s;
        out.push_back(v);
    }
    return out;
}

std::vector<std::array<double, 6>> SosOf(const std::vector<Biquad>& qs) {
    std::vector<std::array<double, 6>> out;
    for (const Biquad& q : qs)
        out.push_back({q.b[0], q.b[1], q.b[2], 1.0, q.a[1], q.a[2]});
    return out;
}

// The rows of a text whose lines between `begin` and `end` (regexes) hold six numbers each.
std::vector<std::array<double, 6>> Rows(const std::string& text, const std::string& begin, const std::string& end) {
    std::vector<std::array<double, 6>> out;
    bool inside = false;
    for (const std::string& l : Lines(text)) {
        if (!inside) {
            inside = std::regex_search(l, std::regex(begin));
            continue;
        }
        if (std::regex_search(l, std::regex(end)))
            break;
        const auto n = Numbers(l);
        EXPECT_EQ(n.size(), 6u) << l;
        if (n.size() == 6)
            out.push_back({n[0], n[1], n[2], n[3], n[4], n[5]});
    }
    return out;
}

class ExportTest : public testing::Test {
protected:
    // An order-4 Chebyshev band-pass, 8000 Hz, 500-1500 Hz, ripple 1 %.
    ExportSource src = Designed(kBandPass, kChebyshev, 4, 8000, 500, 1500, 1.0);
    std::vector<Biquad> qs = CascadeBiquads(src.cascade);
};

TEST_F(ExportTest, DoubleFormatsReadBackBitForBit) {
    const auto expected = SosOf(qs);
    const std::string sos = ExportText(ExportFormat::Sos, src);
    std::vector<std::array<double, 6>> got;
    for (const std::string& l : Lines(sos)) {
        EXPECT_EQ(std::count(l.begin(), l.end(), ' '), 5) << l;
        const auto n = Numbers(l);
        got.push_back({n[0], n[1], n[2], n[3], n[4], n[5]});
    }
    EXPECT_EQ(got, expected);

    const std::string csv = ExportText(ExportFormat::Csv, src);
    EXPECT_EQ(Lines(csv).front(), "b0,b1,b2,a0,a1,a2");
    EXPECT_EQ(Rows(csv, "^b0,", "^$"), expected);

    const std::string numpy = ExportText(ExportFormat::Numpy, src);
    EXPECT_NE(numpy.find("import numpy as np\n"), std::string::npos);
    EXPECT_NE(numpy.find("\nfs = 8000\n"), std::string::npos);
    EXPECT_EQ(Rows(numpy, R"(^sos = np\.array\(\[$)", R"(^\], dtype=float\)$)"), expected);

    const std::string matlab = ExportText(ExportFormat::Matlab, src);
    EXPECT_NE(matlab.find("\nfs = 8000;\n"), std::string::npos);
    EXPECT_NE(matlab.find("\ng = 1;\n"), std::string::npos);
    EXPECT_EQ(Rows(matlab, R"(^sos = \[$)", R"(^\];$)"), expected);

    const std::string c = ExportText(ExportFormat::C, src);
    EXPECT_NE(c.find("#define QUELBA_STAGES 4\n"), std::string::npos);
    EXPECT_NE(c.find("#define QUELBA_FS 8000.0\n"), std::string::npos);
    EXPECT_EQ(Rows(c, R"(quelba_sos\[QUELBA_STAGES\]\[6\] = \{$)", R"(^\};$)"), expected);

    const Json j = Json::parse(ExportText(ExportFormat::Json, src));
    std::vector<std::array<double, 6>> fromJson;
    for (const auto& row : j["biquads"])
        fromJson.push_back(row.get<std::array<double, 6>>());
    EXPECT_EQ(fromJson, expected);
}

// The float forms hold the float-rounded biquads in the section order their report took.
TEST_F(ExportTest, FloatFormatsHoldTheFloatRoundedBiquadsTheReportMeasured) {
    std::optional<TargetReport> report;
    const std::string c = ExportText(ExportFormat::CFloat, src, &report);
    ASSERT_TRUE(report.has_value());
    const auto expected = SosOf(report->taken.rounded);
    EXPECT_EQ(SosOf(FloatRoundedBiquads(report->taken.biquads)), expected);
    EXPECT_NE(c.find("static const float quelba_sos[QUELBA_STAGES][6]"), std::string::npos);
    // A float literal is the shortest text of the float: read as float, not as double.
    auto rows = Rows(c, R"(quelba_sos\[QUELBA_STAGES\]\[6\] = \{$)", R"(^\};$)");
    for (auto& row : rows)
        for (double& v : row)
            v = static_cast<float>(v);
    EXPECT_EQ(rows, expected);

    for (ExportFormat f : {ExportFormat::CmsisF32, ExportFormat::CmsisF32Df1}) {
        SCOPED_TRACE(std::string(ExportFormatName(f)));
        const std::string text = ExportText(f, src, &report);
        EXPECT_NE(text.find(f == ExportFormat::CmsisF32 ? "arm_biquad_cascade_df2T_init_f32(&quelba_instance"
                                                         : "arm_biquad_cascade_df1_init_f32(&quelba_instance"),
                  std::string::npos);
        EXPECT_NE(text.find(f == ExportFormat::CmsisF32 ? "quelba_state[2 * QUELBA_NUM_STAGES]"
                                                         : "quelba_state[4 * QUELBA_NUM_STAGES]"),
                  std::string::npos);
        std::vector<std::array<double, 5>> five;
        bool inside = false;
        for (const std::string& l : Lines(text)) {
            if (!inside) {
                inside = l.find("quelba_coeffs[5 * QUELBA_NUM_STAGES] = {") != std::string::npos;
                continue;
            }
            if (l == "};")
                break;
            const auto n = Numbers(l);
            ASSERT_EQ(n.size(), 5u) << l;
            five.push_back({float(n[0]), float(n[1]), float(n[2]), float(n[3]), float(n[4])});
        }
        const auto want = SosOf(report->taken.rounded);
        ASSERT_EQ(five.size(), want.size());
        for (std::size_t k = 0; k < five.size(); ++k) {
            const std::array<double, 5> e{want[k][0], want[k][1], want[k][2], -want[k][4], -want[k][5]};
            EXPECT_EQ(five[k], e);
        }
    }
}

TEST_F(ExportTest, FixedPointFormatsHoldTheQuantizedScaledBiquads) {
    for (FixedFormat f : {FixedFormat::Q31, FixedFormat::Q15}) {
        const bool q31 = f == FixedFormat::Q31;
        std::optional<TargetReport> report;
        const std::string text = ExportText(q31 ? ExportFormat::CmsisQ31 : ExportFormat::CmsisQ15, src, &report);
        ASSERT_TRUE(report && report->taken.fixed);
        const FixedPointBiquads& q = *report->taken.fixed;
        // The integers are the quantized L-infinity scaling of the biquads in the order taken.
        EXPECT_EQ(QuantizeBiquads(LinfScaled(report->taken.biquads), f).coeffs, q.coeffs);
        EXPECT_NE(text.find("#define QUELBA_POST_SHIFT " + std::to_string(q.postShift) + "\n"), std::string::npos);
        std::vector<std::vector<double>> rows;
        bool inside = false;
        for (const std::string& l : Lines(text)) {
            if (!inside) {
                inside = l.find("quelba_coeffs[") != std::string::npos;
                continue;
            }
            if (l == "};")
                break;
            rows.push_back(Numbers(l));
        }
        ASSERT_EQ(rows.size(), q.coeffs.size());
        for (std::size_t k = 0; k < rows.size(); ++k) {
            std::vector<double> e(q.coeffs[k].begin(), q.coeffs[k].end());
            if (!q31)
                e.insert(e.begin() + 1, 0.0);
            EXPECT_EQ(rows[k], e);
        }
        EXPECT_EQ(text.find("UNSTABLE"), std::string::npos);
        // The report closes the text, verdict first.
        EXPECT_NE(text.find("\n// Verdict: usable\n// Measured in " + std::string(q31 ? "Q31" : "Q15")), std::string::npos);
    }
}

// --name prefixes every identifier, the macros and the include guard in upper case; a name that is
// no C identifier is refused; c-float's rate is a float constant.
TEST_F(ExportTest, NamePrefixesEveryIdentifierOfTheCForms) {
    src.name = "notch_2";
    for (const FormatInfo& f : ExportFormats()) {
        if (f.kind == FormatKind::Text)
            continue;
        SCOPED_TRACE(std::string(f.id));
        const std::string text = ExportText(f.format, src);
        EXPECT_EQ(text.find("quelba_"), std::string::npos);
        EXPECT_EQ(text.find("QUELBA_"), std::string::npos);
        EXPECT_NE(text.find("NOTCH_2_"), std::string::npos);
        EXPECT_NE(text.find("notch_2_"), std::string::npos);
    }
    EXPECT_NE(ExportText(ExportFormat::CFloat, src).find("#define NOTCH_2_FS 8000.0f\n"), std::string::npos);
    EXPECT_NE(ExportText(ExportFormat::C, src).find("#ifndef NOTCH_2_FILTER_H\n#define NOTCH_2_FILTER_H\n"), std::string::npos);
    // "Lp" and "LP" against "lp": the same macros LP_... and include guard; only lower case is taken.
    for (const char* bad : {"", "2pole", "_quelba", "my-filter", "int", "filtre\xc3\xa9", "Lp", "LP", "notchA"}) {
        src.name = bad;
        EXPECT_FALSE(IsFilterName(bad)) << bad;
        try {
            ExportText(ExportFormat::CmsisQ15, src);
            ADD_FAILURE() << "no error for '" << bad << "'";
        } catch (const QuelbaError& e) {
            EXPECT_EQ(e.code(), Msg::BadFilterName);
        }
    }
    src.name = "bad name";
    EXPECT_NO_THROW(ExportText(ExportFormat::Sos, src)); // the text forms have no identifiers
}

// Every commented format opens with the design, the layout and the sign convention; an edited
// listing says so; no export contains "UNSTABLE" for this stable design.
TEST_F(ExportTest, CommentsNameTheDesignLayoutAndSigns) {
    ExportSource listing = src;
    listing.design.reset();
    for (ExportFormat f : {ExportFormat::Numpy, ExportFormat::Matlab, ExportFormat::C, ExportFormat::CFloat,
                           ExportFormat::CmsisF32, ExportFormat::CmsisF32Df1, ExportFormat::CmsisQ31,
                           ExportFormat::CmsisQ15}) {
        SCOPED_TRACE(std::string(ExportFormatName(f)));
        const auto lines = Lines(ExportText(f, src));
        EXPECT_NE(lines[0].find("Chebyshev type I band-pass, order 4, fs 8000 Hz, edges 500 Hz and 1500 Hz, ripple 1 %"),
                  std::string::npos)
            << lines[0];
        EXPECT_NE(lines[1].find("Layout:"), std::string::npos);
        EXPECT_NE(lines[2].find("H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2)"), std::string::npos);
        EXPECT_NE(Lines(ExportText(f, listing))[0].find("edited listing"), std::string::npos);
    }
    for (std::string_view name : {"sos", "csv", "numpy", "matlab", "c", "c-float", "cmsis-f32", "cmsis-f32-df1",
                                  "cmsis-q31", "cmsis-q15", "json", "analysis"}) {
        ASSERT_TRUE(ExportFormatNamed(name)) << name;
        EXPECT_EQ(ExportFormatName(*ExportFormatNamed(name)), name);
        EXPECT_EQ(ExportText(*ExportFormatNamed(name), src).find("UNSTABLE"), std::string::npos) << name;
    }
    EXPECT_FALSE(ExportFormatNamed("listing"));
}

// A narrow order-20 band-pass (2 Hz wide at 8000 Hz): its poles sit so close to the circle that
// Q15's coefficient step (2^-14 with postShift 1) moves some onto it. The report must say so, and
// the stages it names must be the ones whose integers fail the test worked out here; Q31 keeps it
// stable.
TEST(ExportReport, Q15BreaksANarrowOrder20BandPassAndSaysSo) {
    const ExportSource src = Designed(kBandPass, kChebyshev, 20, 8000, 1000, 1002, 1.0);
    std::optional<TargetReport> report;
    const std::string q15 = ExportText(ExportFormat::CmsisQ15, src, &report);
    EXPECT_TRUE(q15.find("// Verdict: unusable: stage ") != std::string::npos ||
                q15.find("// Verdict: unusable: the numerators") != std::string::npos);
    EXPECT_NE(q15.find("UNSTABLE"), std::string::npos);
    EXPECT_NE(q15.find("the cascade is not stable"), std::string::npos);
    const FixedPointBiquads& fixed = *report->taken.fixed;
    int failing = 0;
    for (std::size_t k = 0; k < fixed.coeffs.size(); ++k) {
        // 1 + a1 z^-1 + a2 z^-2 with a = -stored / 2^14: stable iff |a2| < 1 and |a1| < 1 + a2.
        const long long one = 1LL << (15 - fixed.postShift), a1 = -fixed.coeffs[k][3], a2 = -fixed.coeffs[k][4];
        const bool stable = std::llabs(a2) < one && std::llabs(a1) < one + a2;
        failing += !stable;
        EXPECT_EQ(q15.find("stage " + std::to_string(k + 1) + ": UNSTABLE") != std::string::npos, !stable) << k;
    }
    EXPECT_GT(failing, 0);
    EXPECT_EQ(ExportText(ExportFormat::CmsisQ31, src).find("UNSTABLE"), std::string::npos);
}

// quelba-design --print json so far, transcribed: the extended=false text must be identical.
std::string LegacyJson(const DesignDescription& d, const char* scale, const std::vector<ResponsePoint>& points) {
    const char* types[] = {"lowpass", "highpass", "bandpass", "bandstop"};
    const char* approx[] = {"butterworth", "chebyshev"};
    const auto exact = [](double v) {
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        return std::string(buf, r.ptr);
    };
    std::string out = "{\n  \"request\": {";
    out += "\"type\": \"" + std::string(types[d.filterType]) + "\", ";
    out += "\"approx\": \"" + std::string(approx[d.approx]) + "\", ";
    out += "\"order\": " + std::to_string(d.order) + ", ";
    out += "\"fs\": " + exact(d.fs) + ", ";
    out += "\"f1\": " + exact(d.f1) + ", ";
    out += "\"f2\": " + exact(d.f2) + ", ";
    out += "\"ripple\": " + exact(d.ripple) + ", ";
    out += std::string("\"scale\": \"") + scale + "\"},\n";
    out += "  \"sections\": [";
    for (int s = 0; s < d.order / 2; ++s) {
        out += s ? ",\n    " : "\n    ";
        for (const auto* table : {&CoefA, &CoefB}) {
            out += table == &CoefA ? "{\"a\": [" : ", \"b\": [";
            for (int k = 0; k < CoefCount; ++k)
                out += (k ? ", " : "") + exact((*table)[k][s]);
            out += "]";
        }
        out += "}";
    }
    out += "\n  ],\n  \"response\": [";
    for (std::size_t i = 0; i < points.size(); ++i)
        out += (i ? ", [" : "[") + exact(points[i].f) + ", " + exact(points[i].m) + "]";
    out += "]\n}\n";
    return out;
}

// The report's magnitude keeps products of squared moduli and folds them before they leave the
// normal range; a biquad whose own square leaves it counts by its moduli. Against |H| worked out
// here in long double, biquad by biquad, these cascades must give the same deviation.
TEST(ExportReport, DeviationHoldsWhereSquaresAndProductsLeaveTheNormalRange) {
    const auto scaled = [](double gain, double a1, double a2) {
        Biquad q;
        q.b[0] = gain;
        q.b[1] = 0.5 * gain;
        q.b[2] = 0.25 * gain;
        q.a[1] = a1;
        q.a[2] = a2;
        return q;
    };
    struct Case {
        const char* name;
        std::vector<Biquad> reference;
    } cases[] = {
        // Squares of about 1e40: the products leave the range every fourth biquad and are folded
        // (the partial cascades stay within a double's range, up to 1e200).
        {"ten biquads of gain 1e20, then ten of 1e-20",
         [&] {
             std::vector<Biquad> qs;
             for (int k = 0; k < 10; ++k)
                 qs.push_back(scaled(1e20, -0.5, 0.3));
             for (int k = 0; k < 10; ++k)
                 qs.push_back(scaled(1e-20, 0.2, 0.1));
             return qs;
         }()},
        // Squares that underflow (1e-340) and overflow (1e340) on their own.
        {"a biquad of gain 1e-170 and one of 1e170",
         {scaled(1e-170, -1.2, 0.5), scaled(1e170, 0.4, 0.2), scaled(1.0, -0.9, 0.81)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Biquad> rounded = c.reference;
        rounded[0].b[1] *= 1.0 + 1e-6;
        rounded.back().a[1] *= 1.0 - 1e-6;
        const auto magnitude = [](const std::vector<Biquad>& qs, double omega) {
            const std::complex<long double> z = std::polar(1.0L, static_cast<long double>(-omega));
            long double m = 1.0L;
            for (const Biquad& q : qs) {
                const long double b0 = q.b[0], b1 = q.b[1], b2 = q.b[2], a1 = q.a[1], a2 = q.a[2];
                const std::complex<long double> num = b0 + z * (b1 + z * b2);
                const std::complex<long double> den = 1.0L + z * (a1 + z * a2);
                m *= std::abs(num) / std::abs(den);
            }
            return m;
        };
        // Within 3 dB of the peak, on a grid of 2^16 points: the refined search finds the same
        // largest deviation, to the grid's own resolution.
        constexpr int kGrid = 1 << 16;
        std::vector<long double> ref(kGrid);
        long double peak = 0.0L;
        for (int i = 1; i < kGrid; ++i)
            peak = std::max(peak, ref[i] = magnitude(c.reference, std::numbers::pi * i / kGrid));
        double expected = 0.0;
        for (int i = 1; i < kGrid; ++i)
            if (ref[i] >= peak * std::sqrt(0.5L))
                expected = std::max(expected, static_cast<double>(std::abs(
                                                  20.0L * std::log10(magnitude(rounded, std::numbers::pi * i / kGrid) / ref[i]))));
        const std::optional<double> deviation = PassBandMagnitudeDeviation(c.reference, rounded).db;
        ASSERT_TRUE(deviation.has_value());
        EXPECT_GT(expected, 1e-6);
        EXPECT_NEAR(*deviation, expected, 1e-4 * expected);
    }
}

TEST(DesignJsonText, ReproducesTheCommandsJsonByteForByte) {
    struct Case {
        int type, approx, order;
        double f1, f2, ripple;
        ResponseScale scale;
    } cases[] = {{kBandPass, kChebyshev, 4, 500, 1500, 1, ResponseScale::Linear},
                 {kLowPass, kButterworth, 2, 500, 0, 0, ResponseScale::Decibel},
                 {kBandStop, kChebyshev, 40, 123.25, 3999.5, 0.001, ResponseScale::Decibel},
                 {kHighPass, kChebyshev, 12, 0.1, 0, 99, ResponseScale::Linear}};
    for (const Case& c : cases) {
        ExportSource src = Designed(c.type, c.approx, c.order, 8000, c.f1, c.f2, c.ripple);
        src.scale = c.scale;
        CoefCount = HighestPower(c.type) + 1;
        std::vector<ResponsePoint> points;
        ComputeResponse(CoefCount - 1, c.order / 2, 8000, c.scale, points);
        const std::string expected = LegacyJson(*src.design, c.scale == ResponseScale::Decibel ? "db" : "lin", points);
        EXPECT_EQ(DesignJsonText(src, false), expected);
        // The extended text is the same object with more keys after "response".
        const Json legacy = Json::parse(expected);
        Json extended = Json::parse(DesignJsonText(src, true));
        for (const char* key : {"biquads", "poles", "zeros", "max_pole_radius", "stable", "marginal"}) {
            EXPECT_TRUE(extended.contains(key)) << key;
            extended.erase(key);
        }
        EXPECT_EQ(extended, legacy);
    }
}

// The writer puts numbers, words and keys into the text itself; every kind of value must come out
// as JSON writes it, and read back as the object it was made from.
TEST(JsonText, WritesEveryKindOfValueAsJsonDoes) {
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    o["plain"] = "lowpass";
    o["quote \"and\\ slash"] = "tab\there, \x01, \"q\"";
    o["utf-8"] = "Полосовой";
    o["ints"] = {0, -7, 8000, 18446744073709551615ull};
    o["doubles"] = {0.1, -2.5e-300, 8000.0, std::nan(""), -HUGE_VAL};
    o["flags"] = {true, false, nullptr};
    o["nested"] = nlohmann::ordered_json::array({nlohmann::ordered_json{{"a", {1.5}}, {"b", nlohmann::ordered_json::array()}}});
    o["block"] = {{1, 2}, {3.25}};
    const std::string text = JsonText(o, {"block"});
    EXPECT_EQ(text, "{\n"
                    "  \"plain\": \"lowpass\",\n"
                    "  \"quote \\\"and\\\\ slash\": \"tab\\there, \\u0001, \\\"q\\\"\",\n"
                    "  \"utf-8\": \"Полосовой\",\n"
                    "  \"ints\": [0, -7, 8000, 18446744073709551615],\n"
                    "  \"doubles\": [0.1, -2.5e-300, 8000, null, null],\n"
                    "  \"flags\": [true, false, null],\n"
                    "  \"nested\": [{\"a\": [1.5], \"b\": []}],\n"
                    "  \"block\": [\n"
                    "    [1, 2],\n"
                    "    [3.25]\n"
                    "  ]\n"
                    "}\n");
    nlohmann::ordered_json back = nlohmann::ordered_json::parse(text);
    o["doubles"][3] = nullptr; // JSON has no NaN or infinity
    o["doubles"][4] = nullptr;
    EXPECT_EQ(back, o);
}

TEST(DesignJsonText, LeavesTheSectionTablesAsTheyWere) {
    const ExportSource src = Designed(kBandPass, kChebyshev, 4, 8000, 500, 1500, 1.0);
    ResetDesignState();
    CoefA[3][7] = 42.0;
    DesignJsonText(src, true);
    EXPECT_EQ(CoefA[3][7], 42.0);
    EXPECT_EQ(CoefA[0][0], 0.0);
}

TEST(AnalysisJsonText, CarriesEveryKeyAndNullWherePhaseIsUndefined) {
    const ExportSource src = Designed(kBandPass, kChebyshev, 4, 8000, 500, 1500, 1.0);
    const Json j = Json::parse(AnalysisJsonText(src));
    const CascadeAnalysis a = AnalyseCascade(src.cascade);
    ASSERT_EQ(j["poles"].size(), 8u);
    ASSERT_EQ(j["zeros"].size(), 8u);
    EXPECT_EQ(j["max_pole_radius"].get<double>(), a.stability.maxPoleRadius);
    EXPECT_TRUE(j["stable"].get<bool>());
    EXPECT_FALSE(j["marginal"].get<bool>());
    EXPECT_EQ(j["biquads"].size(), 4u);
    ASSERT_EQ(j["response"].size(), a.response.size());
    EXPECT_TRUE(j["response"][0][2].is_null()); // the zero at z = 1 lies on f = 0
    EXPECT_TRUE(j["response"][0][3].is_null());
    EXPECT_EQ(j["response"][40][3].get<double>(), *a.response[40].groupDelay);
    EXPECT_EQ(j["impulse"].get<std::vector<double>>(), a.impulse);
    EXPECT_EQ(j["step"].get<std::vector<double>>(), a.step);

    // An unstable listing still prints, with "stable": false and 256 samples.
    ExportSource unstable = src;
    unstable.design.reset();
    unstable.cascade.b[2][0] = 1.2;
    const Json u = Json::parse(AnalysisJsonText(unstable));
    EXPECT_FALSE(u["stable"].get<bool>());
    EXPECT_GT(u["max_pole_radius"].get<double>(), 1.0);
    EXPECT_EQ(u["impulse"].size(), 256u);
}

TEST(ExportText, WritesAPointWhateverTheLocale) {
    const char* found = nullptr;
    for (const char* name : {"ru_RU.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "C.UTF-8"})
        if ((found = std::setlocale(LC_ALL, name)) && std::string(std::localeconv()->decimal_point) == ",")
            break;
    const ExportSource src = Designed(kLowPass, kChebyshev, 4, 8000.5, 500.25, 0, 1.5);
    for (ExportFormat f : {ExportFormat::Sos, ExportFormat::Numpy, ExportFormat::C, ExportFormat::Json})
        EXPECT_EQ(ExportText(f, src).find(','), ExportText(f, src).find(',')); // deterministic
    const std::string sos = ExportText(ExportFormat::Sos, src);
    EXPECT_EQ(sos.find(','), std::string::npos);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(ExportText(ExportFormat::Sos, src), sos);
}

TEST(ExportText, RefusesWhatItCannotWrite) {
    ExportSource empty;
    empty.cascade.fs = 8000;
    // The table forms keep their header; bare rows would be an empty file.
    EXPECT_EQ(ExportText(ExportFormat::Csv, empty), "b0,b1,b2,a0,a1,a2\n");
    for (ExportFormat f : {ExportFormat::Sos, ExportFormat::C, ExportFormat::CmsisQ15}) {
        try {
            ExportText(f, empty);
            ADD_FAILURE() << "no error";
        } catch (const QuelbaError& e) {
            EXPECT_EQ(e.code(), Msg::NoSections);
        }
    }
    ExportSource noB0 = Designed(kLowPass, kButterworth, 2, 8000, 500, 0, 0);
    noB0.cascade.b[0][0] = 0.0;
    EXPECT_THROW(ExportText(ExportFormat::Sos, noB0), QuelbaError);
}

// A report measured once gives, around another name, the very text ExportText measures anew: a
// name changes only identifiers, never a figure.
TEST(ExportTextWithReport, SameTextAsMeasuringAgainUnderAnotherName) {
    ExportSource src = Designed(kBandPass, kChebyshev, 8, 8000, 500, 1500, 1.0);
    for (ExportFormat f : {ExportFormat::CFloat, ExportFormat::CmsisF32, ExportFormat::CmsisF32Df1, ExportFormat::CmsisQ31,
                           ExportFormat::CmsisQ15}) {
        SCOPED_TRACE(std::string(ExportFormatName(f)));
        src.name = "quelba";
        std::optional<TargetReport> report;
        ExportText(f, src, &report);
        ASSERT_TRUE(report.has_value());
        src.name = "renamed_2";
        const std::string text = ExportTextWithReport(f, src, *report);
        EXPECT_EQ(text, ExportText(f, src));
        EXPECT_NE(text.find("RENAMED_2_"), std::string::npos);
    }
}

} // namespace
