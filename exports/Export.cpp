/*
 * Turns a cascade, and the design description when there is one, into export text: bare
 * coefficient rows, CSV, Python and MATLAB scripts, C headers, CMSIS-DSP source in float, Q31 and
 * Q15, and JSON documents of the design and its analysis. ExportText rejects a rate that is not
 * positive, then hands the source to the writer that FormatOf gives for the format. Each writer
 * builds a vector of lines and joins it. The plain, script and double forms take their biquads
 * from Prepare. The single-precision and fixed-point forms take their coefficients from a
 * TargetReport, either measured here or given through ExportTextWithReport, and close with that
 * report's comment lines.
 */
#include "exports/Export.h"

#include "analysis/Analysis.h"
#include "engine/DesignState.h"
#include "engine/FilterKind.h"
#include "platform/Error.h"
#include "exports/Biquads.h"
#include "exports/JsonText.h"
#include "exports/Numbers.h"
#include "exports/Quantize.h"
#include "exports/TargetReport.h"
#include "exports/Writers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

// Each line is followed by '\n', the last one included, so any non-empty text ends in a newline;
// an empty vector gives an empty string.
std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines)
        out += l + '\n';
    return out;
}

// Rejects NaN and both infinities alike, with the same error that CascadeBiquads raises for a
// coefficient that is not finite.
void RequireFinite(double v) {
    if (!std::isfinite(v))
        throw QuelbaError(Msg::FpOverflow);
}

// The opening comment: what design this is.
std::string DesignLine(const ExportSource& src) {
    // An edited listing has no design description, so only the cascade's own facts can be stated.
    // A highestPower of 4 reads as fourth-order sections, and any other value as second-order.
    if (!src.design)
        return "Quelba IIR filter: edited listing, " + std::to_string(src.cascade.sectionCount) +
               (src.cascade.highestPower == 4 ? " fourth-order" : " second-order") + " sections, fs " +
               ShortestText(src.cascade.fs) + " Hz";
    const DesignDescription& d = *src.design;
    // Both tables are read with indices clamped into range below. A filterType outside 0..3 or an
    // approx outside the approximation count names the nearest end of the table and never reads
    // past it.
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
    // Band types state two edges, f1 and f2; low-pass and high-pass state f1 alone.
    if (band)
        line += ShortestText(d.f1) + " Hz and " + ShortestText(d.f2) + " Hz";
    else
        line += ShortestText(d.f1) + " Hz";
    // Ripple and attenuation are stated only for the approximations that use them, so a
    // Butterworth line ends at its edges.
    if (UsesRipple(d.approx))
        line += ", ripple " + ShortestText(d.ripple) + " %";
    if (UsesAttenuation(d.approx))
        line += ", attenuation " + ShortestText(d.attenuationDb) + " dB";
    return line;
}

// The sign convention shared by every form: a1 and a2 are added in the denominator. The CMSIS
// forms add a line of their own because their stored feedback is negated.
constexpr const char* kSignLine =
    "Each biquad: H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2); the filter is their product in order";

// Added only to single-precision forms, the C float header and both CMSIS float forms, whose
// reports measure fused and unfused builds.
constexpr const char* kFusedLine =
    "Float arithmetic depends on the build: GCC optimizing (-O2, -Os) in its default dialect fuses a * b + c into "
    "one fused multiply-add where the target has one (Cortex-M4F, M7); -ffp-contract=off (or -std=c99/c11) rounds "
    "each product and sum. The report below measures both builds and stands on the worse.";

// Prefixes every line with the target language's comment marker: "# " for Python, "% " for MATLAB,
// "// " for C.
std::vector<std::string> Commented(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        out.push_back(prefix + l);
    return out;
}

// The roots are kept next to the biquads. CascadeBiquads requires CascadePolesZeros' result, and
// the extended JSON also writes those roots and their stability, so one computation serves all
// three.
struct Prepared {
    std::vector<SectionRoots> roots;
    std::vector<Biquad> biquads;
};

// The rate is checked before any root is computed. CascadeBiquads may throw FpOverflow when a
// biquad coefficient is not finite.
Prepared Prepare(const ExportSource& src) {
    RequireFinite(src.cascade.fs);
    Prepared p;
    p.roots = CascadePolesZeros(src.cascade);
    p.biquads = CascadeBiquads(src.cascade, p.roots);
    return p;
}

// One text row per biquad with six values. a0 is written as the constant 1 rather than q.a[0],
// matching the layout's rule a[0] = 1.
std::vector<std::string> SosRows(const std::vector<Biquad>& qs, const char* sep) {
    std::vector<std::string> rows;
    for (const Biquad& q : qs) {
        std::string r;
        const double v[6] = {q.b[0], q.b[1], q.b[2], 1.0, q.a[1], q.a[2]};
        // The first value gets an empty prefix, so sep appears only between values. For example,
        // with sep ", " a row reads "b0, b1, b2, 1, a1, a2", with no trailing separator.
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
    // With no biquads the script writes a 0-by-6 array. np.array of an empty list would be
    // one-dimensional, and `sos` would lose its row shape.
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

// Same rows as the NumPy form, separated by spaces and ended by ';' as MATLAB matrix rows.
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
    // The overall gain is already folded into the numerators, so the script states g as 1.
    lines.push_back("g = 1;");
    return Join(lines);
}

// The identifiers of a C form.
struct CNames {
    // lower is the name as given, used as the prefix of every C identifier. upper is used for the
    // macros and the include guard.
    std::string lower, upper;
    explicit CNames(const ExportSource& src) : lower(src.name) {
        // Validated before any text is built, so a bad name throws BadFilterName and nothing is
        // written.
        if (!IsFilterName(src.name))
            throw QuelbaError(Msg::BadFilterName);
        // Upper case by hand on ASCII. IsFilterName admits only a-z, digits and '_', so only
        // letters change; "lp_2" gives "LP_2".
        for (char ch : src.name)
            upper += static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
    }
};

// Carries the design description and the report budget (truncation-bound samples, limit-cycle
// samples, longest stimulus) into the measurement.
MeasureOptions OptionsFor(const ExportSource& src) {
    MeasureOptions o;
    o.design = src.design;
    o.truncationBoundSamples = src.reportBudget.truncationBoundSamples;
    o.limitCycleSamples = src.reportBudget.limitCycleSamples;
    o.maxStimulusLength = src.reportBudget.maxStimulusLength;
    return o;
}

// The report closes the text: its comment lines, and the report itself when the caller asks.
void AppendReport(std::vector<std::string>& lines, TargetReport&& report, std::optional<TargetReport>* out) {
    // The comment lines are taken from the report before it is moved out. *out receives the report
    // only when the caller passed a place for it.
    for (const std::string& l : Commented(ReportCommentLines(report), "// "))
        lines.push_back(l);
    if (out)
        *out = std::move(report);
}

// Double precision uses the biquads from Prepare and writes no report. Single precision uses the
// report's float-rounded biquads, so the header and its report describe the same numbers.
std::string CHeaderText(const ExportSource& src, bool single, std::optional<TargetReport>* out,
                        const TargetReport* given = nullptr) {
    if (src.cascade.sectionCount == 0)
        throw QuelbaError(Msg::NoSections);
    const CNames n(src);
    const std::string t = single ? "float" : "double";
    // Every coefficient is written as a literal of the header's own type, float or double.
    const auto lit = [&](double v) { return single ? CFloatLiteral(v) : CDoubleLiteral(v); };
    std::optional<TargetReport> report;
    std::vector<Biquad> qs;
    if (single) {
        // A given report is copied rather than borrowed, because it is moved into AppendReport
        // below.
        report = given != nullptr ? *given : MeasureTarget(src.cascade, TargetFormat::CFloat, OptionsFor(src));
        qs = report->taken.rounded;
    } else {
        qs = Prepare(src).biquads;
    }
    const std::string p = n.lower, P = n.upper;
    std::vector<std::string> header = {
        DesignLine(src),
        "Layout: " + p + "_sos[stage] = {b0, b1, b2, a0, a1, a2}, a0 = 1, in " + t + ", run in transposed direct form II",
        kSignLine, "Compiles as C99 and as C++17 with no other file."};
    if (single)
        header.push_back(kFusedLine);
    std::vector<std::string> lines = Commented(header, "// ");
    // The include guard and macros use the upper-case name. This is why IsFilterName forbids upper
    // case: two names differing only in case would otherwise share a guard.
    lines.insert(lines.end(),
                 {"#ifndef " + P + "_FILTER_H", "#define " + P + "_FILTER_H", "",
                  "/* The functions are static inline so that the header can be included anywhere; marked unused",
                  "   where the compiler knows the attribute, so that a file which includes it and calls neither,",
                  "   or the header compiled on its own, builds with every warning as an error. */",
                  "#if defined(__GNUC__) || defined(__clang__)",
                  "#define " + P + "_MAYBE_UNUSED __attribute__((unused))",
                  "#else",
                  "#define " + P + "_MAYBE_UNUSED",
                  "#endif",
                  "",
                  "#define " + P + "_STAGES " + std::to_string(qs.size()),
                  "#define " + P + "_FS " + (single ? CFloatLiteral(src.cascade.fs) : CDoubleLiteral(src.cascade.fs)), "",
                  "static const " + t + " " + p + "_sos[" + P + "_STAGES][6] = {"});
    // Rows follow the {b0, b1, b2, a0, a1, a2} layout with a0 written as 1. The generated step
    // function reads c[4] and c[5] as a1 and a2.
    for (const Biquad& q : qs)
        lines.push_back("    {" + lit(q.b[0]) + ", " + lit(q.b[1]) + ", " + lit(q.b[2]) + ", " + lit(1.0) + ", " +
                        lit(q.a[1]) + ", " + lit(q.a[2]) + "},");
    lines.insert(lines.end(), {"};",
                               "",
                               "typedef struct {",
                               "    " + t + " s1[" + P + "_STAGES];",
                               "    " + t + " s2[" + P + "_STAGES];",
                               "} " + p + "_filter;",
                               "",
                               "static inline " + P + "_MAYBE_UNUSED void " + p + "_filter_init(" + p + "_filter *f)",
                               "{",
                               "    int i;",
                               "    for (i = 0; i < " + P + "_STAGES; ++i) {",
                               "        f->s1[i] = 0;",
                               "        f->s2[i] = 0;",
                               "    }",
                               "}",
                               "",
                               "/* One sample through every stage: y = b0 x + s1; s1 = b1 x - a1 y + s2; s2 = b2 x - a2 y. */",
                               "static inline " + P + "_MAYBE_UNUSED " + t + " " + p + "_filter_step(" + p + "_filter *f, " + t + " x)",
                               "{",
                               "    int i;",
                               "    for (i = 0; i < " + P + "_STAGES; ++i) {",
                               "        const " + t + " *c = " + p + "_sos[i];",
                               "        const " + t + " y = c[0] * x + f->s1[i];",
                               "        f->s1[i] = c[1] * x - c[4] * y + f->s2[i];",
                               "        f->s2[i] = c[2] * x - c[5] * y;",
                               "        x = y;",
                               "    }",
                               "    return x;",
                               "}",
                               "",
                               "#endif"});
    // Only the float header has a report. In the double form *out is left untouched.
    if (report) {
        lines.push_back("");
        AppendReport(lines, std::move(*report), out);
    }
    return Join(lines);
}

std::string CmsisFloatText(const ExportSource& src, TargetFormat form, std::optional<TargetReport>* out,
                           const TargetReport* given = nullptr) {
    if (src.cascade.sectionCount == 0)
        throw QuelbaError(Msg::NoSections);
    const CNames n(src);
    const bool df1 = form == TargetFormat::CmsisF32Df1;
    TargetReport report = given != nullptr ? *given : MeasureTarget(src.cascade, form, OptionsFor(src));
    const std::string p = n.lower, P = n.upper;
    const std::string fn = df1 ? "arm_biquad_cascade_df1_f32" : "arm_biquad_cascade_df2T_f32";
    const std::string init = df1 ? "arm_biquad_cascade_df1_init_f32" : "arm_biquad_cascade_df2T_init_f32";
    const std::string instance = df1 ? "arm_biquad_casd_df1_inst_f32" : "arm_biquad_cascade_df2T_instance_f32";
    std::vector<std::string> lines = Commented(
        {DesignLine(src), "Layout: CMSIS-DSP " + fn + ", 5 coefficients per stage {b0, b1, b2, -a1, -a2}", kSignLine,
         "CMSIS-DSP's difference equation adds a1 y[n-1] + a2 y[n-2], so its feedback coefficients are -a1 and -a2.",
         kFusedLine},
        "// ");
    // The stage count is taken from the rounded biquads that are written, not from sectionCount,
    // so the macro always matches the array.
    lines.insert(lines.end(), {"#include \"arm_math.h\"", "", "#define " + P + "_NUM_STAGES " + std::to_string(report.taken.rounded.size()),
                               "#define " + P + "_FS " + CDoubleLiteral(src.cascade.fs), "",
                               "static const float32_t " + p + "_coeffs[5 * " + P + "_NUM_STAGES] = {"});
    // The feedback is negated for CMSIS, whose difference equation adds a1 y[n-1] + a2 y[n-2]. For
    // example, a1 = -1.5 is stored as 1.5.
    for (const Biquad& q : report.taken.rounded)
        lines.push_back("    " + CFloatLiteral(q.b[0]) + ", " + CFloatLiteral(q.b[1]) + ", " + CFloatLiteral(q.b[2]) +
                        ", " + CFloatLiteral(-q.a[1]) + ", " + CFloatLiteral(-q.a[2]) + ",");
    // The state buffer is sized per stage by form: 4 words for direct form I, 2 for transposed
    // direct form II.
    lines.insert(lines.end(),
                 {"};", "", "static float32_t " + p + "_state[" + (df1 ? "4" : "2") + " * " + P + "_NUM_STAGES];",
                  "static " + instance + " " + p + "_instance;", "",
                  "/* The two functions have external linkage: this file compiles on its own, and another file",
                  "   calls them through these declarations. */",
                  "void " + p + "_init(void);",
                  "void " + p + "_process(const float32_t *in, float32_t *out, uint32_t n);", "",
                  "/* Call once before " + p + "_process. */", "void " + p + "_init(void)", "{",
                  "    " + init + "(&" + p + "_instance, " + P + "_NUM_STAGES, " + p + "_coeffs, " + p + "_state);",
                  "}", "", "void " + p + "_process(const float32_t *in, float32_t *out, uint32_t n)", "{",
                  "    " + fn + "(&" + p + "_instance, in, out, n);", "}", ""});
    AppendReport(lines, std::move(report), out);
    return Join(lines);
}

// Used only for the Q formats' integers. When bits is 31, the value -2^31 cannot be written as a
// negated literal, because 2147483648 is outside int in C. Every other value, including all Q15
// ones, is written in plain decimal.
std::string IntLiteral(std::int64_t v, int bits) {
    // -2^31 has no literal of type int: written as an expression of that value.
    if (bits == 31 && v == -2147483648LL)
        return "(-2147483647 - 1)";
    return std::to_string(v);
}

// The integers, post-shift and stage count all come from the report's fixed-point biquads. This
// relies on report.taken.fixed being set for the Q31 and Q15 targets.
std::string CmsisFixedText(const ExportSource& src, FixedFormat format, std::optional<TargetReport>* out,
                           const TargetReport* given = nullptr) {
    if (src.cascade.sectionCount == 0)
        throw QuelbaError(Msg::NoSections);
    const CNames n(src);
    const bool q31 = format == FixedFormat::Q31;
    // FractionalBits gives the Q format's fraction bits. IntLiteral uses them to spot the one
    // value that needs special writing.
    const int bits = FractionalBits(format);
    TargetReport report = given != nullptr ? *given
                                           : MeasureTarget(src.cascade, q31 ? TargetFormat::CmsisQ31 : TargetFormat::CmsisQ15,
                                                           OptionsFor(src));
    const FixedPointBiquads& fixed = *report.taken.fixed;
    const std::string type = q31 ? "q31_t" : "q15_t";
    const std::string suffix = q31 ? "q31" : "q15";
    const std::string p = n.lower, P = n.upper;
    std::vector<std::string> lines = Commented(
        {DesignLine(src),
         q31 ? "Layout: CMSIS-DSP arm_biquad_cascade_df1_q31, 5 coefficients per stage {b0, b1, b2, -a1, -a2}"
             : "Layout: CMSIS-DSP arm_biquad_cascade_df1_q15, 6 coefficients per stage {b0, 0, b1, b2, -a1, -a2}",
         kSignLine,
         "CMSIS-DSP's difference equation adds a1 y[n-1] + a2 y[n-2], so its feedback coefficients are -a1 and -a2.",
         std::string("Fixed point: the biquads are L-infinity scaled (no partial cascade peaks above 1), each value is ") +
             "round(c / 2^" + P + "_POST_SHIFT * 2^" + std::to_string(bits) + ") " + (q31 ? "in Q31" : "in Q15") +
             "; the library shifts its accumulator by " + P + "_POST_SHIFT to restore the scale."},
        "// ");
    lines.insert(lines.end(), {"#include \"arm_math.h\"", "", "#define " + P + "_NUM_STAGES " + std::to_string(fixed.coeffs.size()),
                               "#define " + P + "_POST_SHIFT " + std::to_string(fixed.postShift),
                               "#define " + P + "_FS " + CDoubleLiteral(src.cascade.fs), "",
                               "static const " + type + " " + p + "_coeffs[" + (q31 ? "5" : "6") + " * " + P +
                                   "_NUM_STAGES] = {"});
    // Each stored stage holds five integers {b0, b1, b2, fb1, fb2}, the feedback already in
    // CMSIS's negated sign. Unlike the float form, nothing is negated here.
    for (const auto& c : fixed.coeffs) {
        std::string row = "    " + IntLiteral(c[0], bits) + ", ";
        // Q15 stages take six values: a 0 goes in after b0, giving {b0, 0, b1, b2, -a1, -a2} as
        // the layout line states.
        if (!q31)
            row += "0, ";
        row += IntLiteral(c[1], bits) + ", " + IntLiteral(c[2], bits) + ", " + IntLiteral(c[3], bits) + ", " +
               IntLiteral(c[4], bits) + ",";
        lines.push_back(row);
    }
    // Both Q formats run in direct form I, so the state holds 4 words per stage.
    lines.insert(lines.end(),
                 {"};", "", "static " + type + " " + p + "_state[4 * " + P + "_NUM_STAGES];",
                  "static arm_biquad_casd_df1_inst_" + suffix + " " + p + "_instance;", "",
                  "/* The two functions have external linkage: this file compiles on its own, and another file",
                  "   calls them through these declarations. */",
                  "void " + p + "_init(void);",
                  "void " + p + "_process(const " + type + " *in, " + type + " *out, uint32_t n);", "",
                  "/* Call once before " + p + "_process. */", "void " + p + "_init(void)", "{",
                  "    arm_biquad_cascade_df1_init_" + suffix + "(&" + p + "_instance, " + P + "_NUM_STAGES, " + p +
                      "_coeffs, " + p + "_state, " + P + "_POST_SHIFT);",
                  "}", "", "void " + p + "_process(const " + type + " *in, " + type + " *out, uint32_t n)", "{",
                  "    arm_biquad_cascade_df1_" + suffix + "(&" + p + "_instance, in, out, n);", "}", ""});
    AppendReport(lines, std::move(report), out);
    return Join(lines);
}

} // namespace

// A name is accepted only if it is 1 to 63 characters long, made only of lower-case letters,
// digits and '_', does not start with a digit or '_', and is not one of the listed C or C++
// keywords.
bool IsFilterName(std::string_view name) {
    static constexpr std::string_view kKeywords[] = {
        "auto", "break", "case", "char", "const", "continue", "default", "do", "double", "else", "enum", "extern",
        "float", "for", "goto", "if", "inline", "int", "long", "register", "restrict", "return", "short", "signed",
        "sizeof", "static", "struct", "switch", "typedef", "union", "unsigned", "void", "volatile", "while", "bool",
        "true", "false", "class", "namespace", "template", "this", "new", "delete", "operator", "private",
        "protected", "public", "virtual", "friend", "using", "typename", "try", "catch", "throw"};
    if (name.empty() || name.size() > 63 || name[0] == '_' || (name[0] >= '0' && name[0] <= '9'))
        return false;
    // No upper-case letter: the macros and the include guard are the name in upper case, so two
    // names differing only in case ("Lp", "lp") would define the same macros and the second
    // header would vanish behind the first one's guard. Lower case keeps one name per prefix.
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    // Compared against the whole name only. "int" is refused, but "int_lp" is accepted.
    for (std::string_view k : kKeywords)
        if (k == name)
            return false;
    return true;
}

// Forwards the current request state as the design description.
DesignDescription DescriptionFromState() { return RequestFromState(); }

// The request object holds either the design's fields or, for an edited listing, just fs and the
// scale. The top level holds at most 9 keys: request, sections, response, and the six extended
// ones.
std::string DesignJsonText(const ExportSource& src, bool extended) {
    const Cascade& c = src.cascade;
    const char* scale = src.scale == ResponseScale::Decibel ? "db" : "lin";
    Json top = ObjectWithRoom(9);
    if (src.design) {
        const DesignDescription& d = *src.design;
        // Ripple is written for every approximation, while atten is written only where it is used.
        // The type and approx words are clamped the same way as in DesignLine.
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
    // Response points are computed in the source's scale, decibel or linear, as that scale's word
    // in the request states.
    ComputeCascadeResponse(c, src.scale, points);
    Json response = Json::array();
    // Reserved for every point before the pairs [f, m] are appended.
    response.get_ref<Json::array_t&>().reserve(points.size());
    for (const ResponsePoint& p : points)
        response.push_back(Json::array({p.f, p.m}));
    top["response"] = std::move(response);
    // The extended keys come from one Prepare, so the biquads, roots and stability describe the
    // same roots. Prepare also throws on a rate that is not finite.
    if (extended) {
        const Prepared p = Prepare(src);
        const Stability st = StabilityOf(c, p.roots);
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
    // Writes straight into the text, without building a JSON value. For key "impulse" and two
    // values the text is `,\n  "impulse": [v0, v1]`, each value written by AppendJsonDouble.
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

// The rate is checked before the analysis runs. The object has 7 keys: poles, zeros,
// max_pole_radius, stable, marginal, biquads and response.
std::string AnalysisJsonText(const ExportSource& src) {
    RequireFinite(src.cascade.fs);
    const CascadeAnalysis a = AnalyseCascade(src.cascade);
    Json top = ObjectWithRoom(7);
    top["poles"] = RootsJson(a.roots, true);
    top["zeros"] = RootsJson(a.roots, false);
    top["max_pole_radius"] = a.stability.maxPoleRadius;
    top["stable"] = a.stability.stable;
    top["marginal"] = a.stability.marginal;
    // Reuses the analysis roots, so CascadeBiquads does not recompute them.
    top["biquads"] = BiquadsJson(CascadeBiquads(src.cascade, a.roots));
    Json response = Json::array();
    for (const FrequencyPoint& pt : a.response) {
        Json row = Json::array({pt.f, pt.magnitude});
        // Each response row is [f, magnitude, phase, group delay]. A phase or delay the analysis
        // did not give is written as null, so every row keeps four entries.
        row.push_back(pt.phaseDeg ? Json(*pt.phaseDeg) : Json(nullptr));
        row.push_back(pt.groupDelay ? Json(*pt.groupDelay) : Json(nullptr));
        response.push_back(std::move(row));
    }
    top["response"] = std::move(response);
    // The object's text without its closing "\n}\n", then the two responses as its last keys.
    std::string text = JsonText(top, {"poles", "zeros", "biquads", "response"});
    // Cuts off the three closing characters "\n}\n", so the sample arrays can follow as the
    // object's last keys before the object is closed again below.
    text.resize(text.size() - 3);
    // The space is estimated as 26 characters per sample plus 64 for the keys and the closing, so
    // the text grows at most once while the samples are appended.
    text.reserve(text.size() + 26 * (a.impulse.size() + a.step.size()) + 64);
    AppendSamples(text, "impulse", a.impulse);
    AppendSamples(text, "step", a.step);
    text += "\n}\n";
    return text;
}

// No form here measures a target, so the report pointer is ignored.
std::string WriteSos(const ExportSource& src, std::optional<TargetReport>*) {
    // Bare rows and nothing else: with no section the file would be empty, which no reader can
    // tell from a file that failed to be written.
    const Prepared p = Prepare(src);
    // Checked after Prepare, so a rate that is not finite is reported before an empty cascade is.
    if (p.biquads.empty())
        throw QuelbaError(Msg::NoSections);
    return Join(SosRows(p.biquads, " "));
}

// The header row is always written, so even a cascade without sections gives a non-empty file.
std::string WriteCsv(const ExportSource& src, std::optional<TargetReport>*) {
    std::vector<std::string> lines{"b0,b1,b2,a0,a1,a2"};
    for (const std::string& r : SosRows(Prepare(src).biquads, ","))
        lines.push_back(r);
    return Join(lines);
}

std::string WriteNumpy(const ExportSource& src, std::optional<TargetReport>*) { return NumpyText(src, Prepare(src).biquads); }
std::string WriteMatlab(const ExportSource& src, std::optional<TargetReport>*) { return MatlabText(src, Prepare(src).biquads); }
// The double header writes no report; the pointer is passed on, and CHeaderText leaves it
// untouched.
std::string WriteCDouble(const ExportSource& src, std::optional<TargetReport>* r) { return CHeaderText(src, false, r); }
std::string WriteCFloat(const ExportSource& src, std::optional<TargetReport>* r) { return CHeaderText(src, true, r); }
std::string WriteCmsisF32(const ExportSource& src, std::optional<TargetReport>* r) {
    return CmsisFloatText(src, TargetFormat::CmsisF32, r);
}
std::string WriteCmsisF32Df1(const ExportSource& src, std::optional<TargetReport>* r) {
    return CmsisFloatText(src, TargetFormat::CmsisF32Df1, r);
}
std::string WriteCmsisQ31(const ExportSource& src, std::optional<TargetReport>* r) {
    return CmsisFixedText(src, FixedFormat::Q31, r);
}
std::string WriteCmsisQ15(const ExportSource& src, std::optional<TargetReport>* r) {
    return CmsisFixedText(src, FixedFormat::Q15, r);
}
std::string WriteJson(const ExportSource& src, std::optional<TargetReport>*) { return DesignJsonText(src, true); }
std::string WriteAnalysis(const ExportSource& src, std::optional<TargetReport>*) { return AnalysisJsonText(src); }

// A report is reused only when the format has a target and the report was measured for that same
// target. Otherwise the export measures afresh. Either way no report is handed back.
std::string ExportTextWithReport(ExportFormat format, const ExportSource& src, const TargetReport& report) {
    const std::optional<TargetFormat> target = FormatOf(format).target;
    if (!target || *target != report.format)
        return ExportText(format, src); // a report of another target: measured afresh
    switch (format) {
    case ExportFormat::CFloat: return CHeaderText(src, true, nullptr, &report);
    case ExportFormat::CmsisF32: return CmsisFloatText(src, TargetFormat::CmsisF32, nullptr, &report);
    case ExportFormat::CmsisF32Df1: return CmsisFloatText(src, TargetFormat::CmsisF32Df1, nullptr, &report);
    case ExportFormat::CmsisQ31: return CmsisFixedText(src, FixedFormat::Q31, nullptr, &report);
    case ExportFormat::CmsisQ15: return CmsisFixedText(src, FixedFormat::Q15, nullptr, &report);
    // Formats without a given-report path, such as the plain and JSON forms, are written as usual.
    default: return ExportText(format, src);
    }
}

// The test !(fs > 0) also rejects a NaN rate, which would fail both fs > 0 and fs <= 0.
std::string ExportText(ExportFormat format, const ExportSource& src, std::optional<TargetReport>* report) {
    // Every form states or runs at the rate; a cascade without one (a listing before any design)
    // has nothing true to say.
    if (!(src.cascade.fs > 0))
        throw QuelbaError(Msg::FrequencyPositive);
    // The format's writer builds the text; report, when given, receives the measured report for
    // the float and fixed-point forms.
    return FormatOf(format).writer(src, report);
}
