/*
 * Holds the one table of export forms and answers every lookup from it: each row ties a format to
 * its command word, dialog caption, file suffix, kind, help line, dialog flag, optional target and
 * writer. FormatOf indexes the table directly by the enum's value, which the compile-time check
 * below keeps valid, while name lookup and the id list walk the rows in order.
 */
#include "exports/Formats.h"

#include "exports/Writers.h"

#include <array>

namespace {

using enum ExportFormat;
using K = FormatKind;
using T = TargetFormat;

// Row i must hold enumerator i: a new form needs its enumerator, a row at the same position and
// the count raised. Exactly the five rows with a target carry a measured report, and only the
// analysis row stays out of the dialog.
constexpr std::array<FormatInfo, 12> kFormats{{
    {Sos, "sos", "sos (текст)", "txt", K::Text, "one biquad per line: b0 b1 b2 a0 a1 a2 (scipy's layout)", true,
     std::nullopt, WriteSos},
    {Csv, "csv", "CSV", "csv", K::Text, "the same, comma-separated, with a header line", true, std::nullopt, WriteCsv},
    {Numpy, "numpy", "Python / NumPy", "py", K::Text, "Python source with numpy's sos array", true, std::nullopt,
     WriteNumpy},
    {Matlab, "matlab", "MATLAB / Octave", "m", K::Text, "MATLAB/Octave source: fs, sos, g", true, std::nullopt,
     WriteMatlab},
    {C, "c", "C, double", "h", K::C, "a C99/C++ header running the biquads in double", true, std::nullopt,
     WriteCDouble},
    {CFloat, "c-float", "C, float", "h", K::C, "the same in float, with its report", true, T::CFloat, WriteCFloat},
    {CmsisF32, "cmsis-f32", "CMSIS-DSP f32", "c", K::C, "C source for arm_biquad_cascade_df2T_f32, with its report",
     true, T::CmsisF32, WriteCmsisF32},
    {CmsisF32Df1, "cmsis-f32-df1", "CMSIS-DSP f32, df1", "c", K::C,
     "C source for arm_biquad_cascade_df1_f32, with its report", true, T::CmsisF32Df1, WriteCmsisF32Df1},
    {CmsisQ31, "cmsis-q31", "CMSIS-DSP Q31", "c", K::FixedPoint,
     "C source for arm_biquad_cascade_df1_q31, with its report", true, T::CmsisQ31, WriteCmsisQ31},
    {CmsisQ15, "cmsis-q15", "CMSIS-DSP Q15", "c", K::FixedPoint,
     "C source for arm_biquad_cascade_df1_q15, with its report", true, T::CmsisQ15, WriteCmsisQ15},
    {Json, "json", "JSON", "json", K::Text, "request, sections, response, biquads, poles, zeros, stability", true,
     std::nullopt, WriteJson},
    {Analysis, "analysis", "JSON, analysis", "json", K::Text,
     "JSON: poles, zeros, biquads, magnitude, phase, group delay, impulse and step", false,
     std::nullopt, WriteAnalysis},
}};

// Checked at compile time, so a misplaced row cannot make FormatOf answer with another form's row;
// swapping the Csv and Numpy rows gives kFormats[1].format == Numpy (2), not 1, and fails the
// build.
constexpr bool InEnumOrder() {
    for (std::size_t i = 0; i < kFormats.size(); ++i)
        if (static_cast<std::size_t>(kFormats[i].format) != i)
            return false;
    return true;
}
static_assert(InEnumOrder(), "the table is indexed by ExportFormat");

} // namespace

std::span<const FormatInfo> ExportFormats() { return kFormats; }

// The enumerator's value is the row index, e.g. Csv is 1 and reads kFormats[1].
const FormatInfo& FormatOf(ExportFormat format) { return kFormats[static_cast<std::size_t>(format)]; }

// Exact, case-sensitive comparison in table order: "CSV" matches nothing and yields nullopt.
std::optional<ExportFormat> ExportFormatNamed(std::string_view name) {
    for (const FormatInfo& f : kFormats)
        if (f.id == name)
            return f.format;
    return std::nullopt;
}

std::string_view ExportFormatName(ExportFormat format) { return FormatOf(format).id; }

// The separator goes only between ids: ", " gives "sos, csv, ..., analysis" with nothing trailing,
// and the analysis id is listed although it is not in the dialog.
std::string ExportFormatIds(std::string_view separator) {
    std::string out;
    for (const FormatInfo& f : kFormats) {
        if (!out.empty())
            out += separator;
        out += f.id;
    }
    return out;
}
