#include "exports/Export.h"

#include "analysis/Analysis.h"
#include "engine/DesignState.h"
#include "engine/FilterKind.h"
#include "platform/Error.h"
#include "exports/Biquads.h"
#include "exports/JsonText.h"
#include "exports/Numbers.h"
#include "exports/Quantize.h"
#include "exports/Report.h"
#include "exports/Scaling.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

constexpr std::array<std::string_view, 11> kNames{"sos",       "csv",       "numpy",     "matlab",
                                                  "c",         "c-float",   "cmsis-f32", "cmsis-q31",
                                                  "cmsis-q15", "json",      "analysis"};

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines)
        out += l + '\n';
    return out;
}

void RequireFinite(double v) {
    if (!std::isfinite(v))
        throw QuelbaError(kMsgOverflow);
}

// The opening comment: what design this is.
std::string DesignLine(const ExportSource& src) {
    if (!src.design)
        return "Quelba IIR filter: edited listing, " + std::to_string(src.cascade.sectionCount) +
               (src.cascade.highestPower == 4 ? " fourth-order" : " second-order") + " sections, fs " +
               ShortestText(src.cascade.fs) + " Hz";
    const DesignDescription& d = *src.design;
    static const char* const types[] = {"low-pass", "high-pass", "band-pass", "band-stop"};
    static const char* const families[] = {"Butterworth ", "Chebyshev type I ", "Chebyshev type II ", "elliptic ",
                                           "Bessel "};
    // What the edges are: the -3 dB points of Butterworth and Bessel, the pass band's of Chebyshev
    // type I and elliptic (the window's words kept for its two families), the stop band's of type II.
    const bool band = IsBandType(d.filterType);
    const char* edges = band ? "edges " : "cutoff ";
    if (d.approx == kChebyshev2)
        edges = band ? "stop-band edges " : "stop-band edge ";
    else if (d.approx == kElliptic)
        edges = band ? "pass-band edges " : "pass-band edge ";
    std::string line = std::string("Quelba IIR filter: ") + families[std::clamp(d.approx, 0, kApproximationCount - 1)] +
                       types[std::clamp(d.filterType, 0, 3)] + ", order " + std::to_string(d.order) + ", fs " +
                       ShortestText(d.fs) + " Hz, " + edges;
    if (band)
        line += ShortestText(d.f1) + " Hz and " + ShortestText(d.f2) + " Hz";
    else
        line += ShortestText(d.f1) + " Hz";
    if (UsesRipple(d.approx))
        line += ", ripple " + ShortestText(d.ripple) + " %";
    if (UsesAttenuation(d.approx))
        line += ", attenuation " + ShortestText(d.attenuationDb) + " dB";
    return line;
}

constexpr const char* kSignLine =
    "Each biquad: H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2); the filter is their product in order";

std::vector<std::string> Commented(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        out.push_back(prefix + l);
    return out;
}

struct Prepared {
    std::vector<SectionRoots> roots;
    std::vector<Biquad> biquads;
};

Prepared Prepare(const ExportSource& src) {
    RequireFinite(src.cascade.fs);
    Prepared p;
    p.roots = CascadePolesZeros(src.cascade);
    p.biquads = CascadeBiquads(src.cascade, p.roots);
    return p;
}

std::vector<std::string> SosRows(const std::vector<Biquad>& qs, const char* sep) {
    std::vector<std::string> rows;
    for (const Biquad& q : qs) {
        std::string r;
        const double v[6] = {q.b[0], q.b[1], q.b[2], 1.0, q.a[1], q.a[2]};
        for (int i = 0; i < 6; ++i)
            r += (i ? sep : "") + ShortestText(v[i]);
        rows.push_back(r);
    }
    return rows;
}

std::string NumpyText(const ExportSource& src, const std::vector<Biquad>& qs) {
    std::vector<std::string> lines = Commented(
        {DesignLine(src), "Layout: scipy's second-order sections, one row [b0, b1, b2, a0, a1, a2] per biquad, a0 = 1",
         kSignLine, "Run it with scipy.signal.sosfilt(sos, x); its response with scipy.signal.sosfreqz(sos, fs=fs)"},
        "# ");
    lines.push_back("import numpy as np");
    lines.push_back("");
    lines.push_back("fs = " + ShortestText(src.cascade.fs));
    if (qs.empty()) {
        lines.push_back("sos = np.zeros((0, 6))");
    } else {
        lines.push_back("sos = np.array([");
        for (const std::string& r : SosRows(qs, ", "))
            lines.push_back("    [" + r + "],");
        lines.push_back("], dtype=float)");
    }
    return Join(lines);
}

std::string MatlabText(const ExportSource& src, const std::vector<Biquad>& qs) {
    std::vector<std::string> lines = Commented(
        {DesignLine(src), "Layout: sos, one row [b0 b1 b2 a0 a1 a2] per biquad, a0 = 1, as sosfilt and freqz take it",
         kSignLine, "g = 1: the gain is carried by the numerators. Run it with y = sosfilt(sos, x)"},
        "% ");
    lines.push_back("fs = " + ShortestText(src.cascade.fs) + ";");
    if (qs.empty()) {
        lines.push_back("sos = zeros(0, 6);");
    } else {
        lines.push_back("sos = [");
        for (const std::string& r : SosRows(qs, " "))
            lines.push_back("    " + r + ";");
        lines.push_back("];");
    }
    lines.push_back("g = 1;");
    return Join(lines);
}

std::string CHeaderText(const ExportSource& src, const std::vector<Biquad>& qs, bool single) {
    if (qs.empty())
        throw QuelbaError(kMsgNoSections);
    const std::string t = single ? "float" : "double";
    const auto lit = [&](double v) { return single ? CFloatLiteral(v) : CDoubleLiteral(v); };
    std::vector<std::string> lines = Commented(
        {DesignLine(src),
         "Layout: quelba_sos[stage] = {b0, b1, b2, a0, a1, a2}, a0 = 1, in " + t + ", run in transposed direct form II",
         kSignLine, "Compiles as C99 and as C++17 with no other file."},
        "// ");
    lines.insert(lines.end(),
                 {"#ifndef QUELBA_FILTER_H", "#define QUELBA_FILTER_H", "",
                  "#define QUELBA_STAGES " + std::to_string(qs.size()),
                  "#define QUELBA_FS " + CDoubleLiteral(src.cascade.fs), "",
                  "static const " + t + " quelba_sos[QUELBA_STAGES][6] = {"});
    for (const Biquad& q : qs)
        lines.push_back("    {" + lit(q.b[0]) + ", " + lit(q.b[1]) + ", " + lit(q.b[2]) + ", " + lit(1.0) + ", " +
                        lit(q.a[1]) + ", " + lit(q.a[2]) + "},");
    lines.insert(lines.end(), {"};",
                               "",
                               "typedef struct {",
                               "    " + t + " s1[QUELBA_STAGES];",
                               "    " + t + " s2[QUELBA_STAGES];",
                               "} quelba_filter;",
                               "",
                               "static inline void quelba_filter_init(quelba_filter *f)",
                               "{",
                               "    int i;",
                               "    for (i = 0; i < QUELBA_STAGES; ++i) {",
                               "        f->s1[i] = 0;",
                               "        f->s2[i] = 0;",
                               "    }",
                               "}",
                               "",
                               "/* One sample through every stage: y = b0 x + s1; s1 = b1 x - a1 y + s2; s2 = b2 x - a2 y. */",
                               "static inline " + t + " quelba_filter_step(quelba_filter *f, " + t + " x)",
                               "{",
                               "    int i;",
                               "    for (i = 0; i < QUELBA_STAGES; ++i) {",
                               "        const " + t + " *c = quelba_sos[i];",
                               "        const " + t + " y = c[0] * x + f->s1[i];",
                               "        f->s1[i] = c[1] * x - c[4] * y + f->s2[i];",
                               "        f->s2[i] = c[2] * x - c[5] * y;",
                               "        x = y;",
                               "    }",
                               "    return x;",
                               "}",
                               "",
                               "#endif"});
    if (single) {
        const std::vector<Biquad> rounded = FloatRoundedBiquads(qs);
        const QuantizationReport report = MakeReport(qs, rounded, src.cascade.fs, nullptr);
        lines.push_back("");
        for (const std::string& l : Commented(ReportLines(report, nullptr), "// "))
            lines.push_back(l);
    }
    return Join(lines);
}

std::string CmsisF32Text(const ExportSource& src, const std::vector<Biquad>& qs) {
    if (qs.empty())
        throw QuelbaError(kMsgNoSections);
    const std::vector<Biquad> rounded = FloatRoundedBiquads(qs);
    std::vector<std::string> lines = Commented(
        {DesignLine(src),
         "Layout: CMSIS-DSP arm_biquad_cascade_df2T_f32, 5 coefficients per stage {b0, b1, b2, -a1, -a2}",
         kSignLine,
         "CMSIS-DSP's difference equation adds a1 y[n-1] + a2 y[n-2], so its feedback coefficients are -a1 and -a2."},
        "// ");
    lines.insert(lines.end(), {"#include \"arm_math.h\"", "", "#define QUELBA_NUM_STAGES " + std::to_string(qs.size()),
                               "#define QUELBA_FS " + CDoubleLiteral(src.cascade.fs), "",
                               "static const float32_t quelba_coeffs[5 * QUELBA_NUM_STAGES] = {"});
    for (const Biquad& q : rounded)
        lines.push_back("    " + CFloatLiteral(q.b[0]) + ", " + CFloatLiteral(q.b[1]) + ", " + CFloatLiteral(q.b[2]) +
                        ", " + CFloatLiteral(-q.a[1]) + ", " + CFloatLiteral(-q.a[2]) + ",");
    lines.insert(lines.end(),
                 {"};", "", "static float32_t quelba_state[2 * QUELBA_NUM_STAGES];",
                  "static arm_biquad_cascade_df2T_instance_f32 quelba_instance;", "",
                  "/* Call once before quelba_process. */", "static void quelba_init(void)", "{",
                  "    arm_biquad_cascade_df2T_init_f32(&quelba_instance, QUELBA_NUM_STAGES, "
                  "(float32_t *)quelba_coeffs, quelba_state);",
                  "}", "", "static void quelba_process(const float32_t *in, float32_t *out, uint32_t n)", "{",
                  "    arm_biquad_cascade_df2T_f32(&quelba_instance, (float32_t *)in, out, n);", "}", ""});
    const QuantizationReport report = MakeReport(qs, rounded, src.cascade.fs, nullptr);
    for (const std::string& l : Commented(ReportLines(report, nullptr), "// "))
        lines.push_back(l);
    return Join(lines);
}

std::string IntLiteral(std::int64_t v, int bits) {
    // -2^31 has no literal of type int: written as an expression of that value.
    if (bits == 31 && v == -2147483648LL)
        return "(-2147483647 - 1)";
    return std::to_string(v);
}

std::string CmsisFixedText(const ExportSource& src, const std::vector<Biquad>& qs, FixedFormat format) {
    if (qs.empty())
        throw QuelbaError(kMsgNoSections);
    const bool q31 = format == FixedFormat::Q31;
    const int bits = FractionalBits(format);
    const std::vector<Biquad> scaled = LinfScaled(qs);
    const FixedPointBiquads fixed = QuantizeBiquads(scaled, format);
    const std::vector<Biquad> rounded = DequantizedBiquads(fixed);
    const std::string type = q31 ? "q31_t" : "q15_t";
    const std::string suffix = q31 ? "q31" : "q15";
    std::vector<std::string> lines = Commented(
        {DesignLine(src),
         q31 ? "Layout: CMSIS-DSP arm_biquad_cascade_df1_q31, 5 coefficients per stage {b0, b1, b2, -a1, -a2}"
             : "Layout: CMSIS-DSP arm_biquad_cascade_df1_q15, 6 coefficients per stage {b0, 0, b1, b2, -a1, -a2}",
         kSignLine,
         "CMSIS-DSP's difference equation adds a1 y[n-1] + a2 y[n-2], so its feedback coefficients are -a1 and -a2.",
         std::string("Fixed point: the biquads are L-infinity scaled (no partial cascade peaks above 1), each value is ") +
             "round(c / 2^QUELBA_POST_SHIFT * 2^" + std::to_string(bits) + ") " + (q31 ? "in Q31" : "in Q15") +
             "; the library shifts its accumulator by QUELBA_POST_SHIFT to restore the scale."},
        "// ");
    lines.insert(lines.end(), {"#include \"arm_math.h\"", "", "#define QUELBA_NUM_STAGES " + std::to_string(qs.size()),
                               "#define QUELBA_POST_SHIFT " + std::to_string(fixed.postShift),
                               "#define QUELBA_FS " + CDoubleLiteral(src.cascade.fs), "",
                               "static const " + type + " quelba_coeffs[" + (q31 ? "5" : "6") +
                                   " * QUELBA_NUM_STAGES] = {"});
    for (const auto& c : fixed.coeffs) {
        std::string row = "    " + IntLiteral(c[0], bits) + ", ";
        if (!q31)
            row += "0, ";
        row += IntLiteral(c[1], bits) + ", " + IntLiteral(c[2], bits) + ", " + IntLiteral(c[3], bits) + ", " +
               IntLiteral(c[4], bits) + ",";
        lines.push_back(row);
    }
    lines.insert(lines.end(),
                 {"};", "", "static " + type + " quelba_state[4 * QUELBA_NUM_STAGES];",
                  "static arm_biquad_casd_df1_inst_" + suffix + " quelba_instance;", "",
                  "/* Call once before quelba_process. */", "static void quelba_init(void)", "{",
                  "    arm_biquad_cascade_df1_init_" + suffix + "(&quelba_instance, QUELBA_NUM_STAGES, (" + type +
                      " *)quelba_coeffs, quelba_state, QUELBA_POST_SHIFT);",
                  "}", "", "static void quelba_process(const " + type + " *in, " + type + " *out, uint32_t n)", "{",
                  "    arm_biquad_cascade_df1_" + suffix + "(&quelba_instance, (" + type + " *)in, out, n);", "}", ""});
    const QuantizationReport report = MakeReport(qs, rounded, src.cascade.fs, &fixed);
    for (const std::string& l : Commented(ReportLines(report, &fixed), "// "))
        lines.push_back(l);
    return Join(lines);
}

} // namespace

std::optional<ExportFormat> ExportFormatNamed(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name)
            return static_cast<ExportFormat>(i);
    return std::nullopt;
}

std::string_view ExportFormatName(ExportFormat format) { return kNames[static_cast<std::size_t>(format)]; }

DesignDescription DescriptionFromState() { return RequestFromState(); }

std::string DesignJsonText(const ExportSource& src, bool extended) {
    const Cascade& c = src.cascade;
    const char* scale = src.scale == ResponseScale::Decibel ? "db" : "lin";
    Json top = ObjectWithRoom(9);
    if (src.design) {
        const DesignDescription& d = *src.design;
        top["request"] = {{"type", kFilterKindWords[std::clamp(d.filterType, 0, 3)]},
                          {"approx", kApproximationWords[std::clamp(d.approx, 0, kApproximationCount - 1)]},
                          {"order", d.order},
                          {"fs", d.fs},
                          {"f1", d.f1},
                          {"f2", d.f2},
                          {"ripple", d.ripple}};
        if (UsesAttenuation(d.approx))
            top["request"]["atten"] = d.attenuationDb;
        top["request"]["scale"] = scale;
    } else {
        top["request"] = {{"listing", "edited"}, {"fs", c.fs}, {"scale", scale}};
    }
    top["sections"] = SectionsJson(c);
    std::vector<ResponsePoint> points;
    ComputeCascadeResponse(c, src.scale, points);
    Json response = Json::array();
    response.get_ref<Json::array_t&>().reserve(points.size());
    for (const ResponsePoint& p : points)
        response.push_back(Json::array({p.f, p.m}));
    top["response"] = std::move(response);
    if (extended) {
        const Prepared p = Prepare(src);
        const Stability st = StabilityOf(p.roots);
        top["biquads"] = BiquadsJson(p.biquads);
        top["poles"] = RootsJson(p.roots, true);
        top["zeros"] = RootsJson(p.roots, false);
        top["max_pole_radius"] = st.maxPoleRadius;
        top["stable"] = st.stable;
        top["marginal"] = st.marginal;
    }
    return JsonText(top, {"sections", "biquads", "poles", "zeros"});
}

// `,\n  "key": [v, v, ...]` as JsonText writes a top-level array of doubles on one line, straight
// into the text: for the tens of thousands of samples of the time responses, a JSON value per
// sample costs more than the analysis itself.
void AppendSamples(std::string& out, std::string_view key, const std::vector<double>& values) {
    out += ",\n  \"";
    out += key;
    out += "\": [";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i)
            out += ", ";
        AppendJsonDouble(values[i], out);
    }
    out += ']';
}

std::string AnalysisJsonText(const ExportSource& src) {
    RequireFinite(src.cascade.fs);
    const CascadeAnalysis a = AnalyseCascade(src.cascade);
    Json top = ObjectWithRoom(7);
    top["poles"] = RootsJson(a.roots, true);
    top["zeros"] = RootsJson(a.roots, false);
    top["max_pole_radius"] = a.stability.maxPoleRadius;
    top["stable"] = a.stability.stable;
    top["marginal"] = a.stability.marginal;
    top["biquads"] = BiquadsJson(CascadeBiquads(src.cascade, a.roots));
    Json response = Json::array();
    for (const FrequencyPoint& pt : a.response) {
        Json row = Json::array({pt.f, pt.magnitude});
        row.push_back(pt.phaseDeg ? Json(*pt.phaseDeg) : Json(nullptr));
        row.push_back(pt.groupDelay ? Json(*pt.groupDelay) : Json(nullptr));
        response.push_back(std::move(row));
    }
    top["response"] = std::move(response);
    // The object's text without its closing "\n}\n", then the two responses as its last keys.
    std::string text = JsonText(top, {"poles", "zeros", "biquads", "response"});
    text.resize(text.size() - 3);
    text.reserve(text.size() + 26 * (a.impulse.size() + a.step.size()) + 64);
    AppendSamples(text, "impulse", a.impulse);
    AppendSamples(text, "step", a.step);
    text += "\n}\n";
    return text;
}

std::string ExportText(ExportFormat format, const ExportSource& src) {
    if (format == ExportFormat::Json)
        return DesignJsonText(src, true);
    if (format == ExportFormat::Analysis)
        return AnalysisJsonText(src);
    const Prepared p = Prepare(src);
    switch (format) {
    case ExportFormat::Sos:
        return Join(SosRows(p.biquads, " "));
    case ExportFormat::Csv: {
        std::vector<std::string> lines{"b0,b1,b2,a0,a1,a2"};
        for (const std::string& r : SosRows(p.biquads, ","))
            lines.push_back(r);
        return Join(lines);
    }
    case ExportFormat::Numpy:
        return NumpyText(src, p.biquads);
    case ExportFormat::Matlab:
        return MatlabText(src, p.biquads);
    case ExportFormat::C:
        return CHeaderText(src, p.biquads, false);
    case ExportFormat::CFloat:
        return CHeaderText(src, p.biquads, true);
    case ExportFormat::CmsisF32:
        return CmsisF32Text(src, p.biquads);
    case ExportFormat::CmsisQ31:
        return CmsisFixedText(src, p.biquads, FixedFormat::Q31);
    case ExportFormat::CmsisQ15:
        return CmsisFixedText(src, p.biquads, FixedFormat::Q15);
    default:
        throw QuelbaError(kMsgRangeCheck);
    }
}
