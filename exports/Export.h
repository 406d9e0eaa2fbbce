#pragma once

#include "engine/Cascade.h"
#include "engine/DesignRequest.h"
#include "exports/Formats.h"
#include "response/Response.h"

#include <optional>
#include <string>
#include <string_view>

// Every text a user saves or pastes to run a design elsewhere. Each command form is one call:
//   ExportText(*ExportFormatNamed("cmsis-q15"), source)
// The forms, their ids, suffixes and writers are the table of exports/Formats.h.

// The request a design came from (engine/DesignRequest.h).
using DesignDescription = DesignRequest;

// The design state's request: RequestFromState().
DesignDescription DescriptionFromState();

// The work limits of a target report (exports/TargetReport.h, MeasureOptions); 0 takes the
// default. A caller that must answer fast lowers them: the report then says where a run ended
// before its proof (the truncation bound as a lower estimate, the limit cycle undetermined), and
// shorter stimuli measure less of a slow filter.
struct ReportBudget {
    long long truncationBoundSamples = 0;
    long long limitCycleSamples = 0;
    int maxStimulusLength = 0;
};

struct ExportSource {
    Cascade cascade;
    std::optional<DesignDescription> design; // absent: an edited listing
    // json only: the scale of the chart response it carries, as --scale gives it.
    ResponseScale scale = ResponseScale::Linear;
    // The C forms: the prefix of every macro (upper case), type, function and array, and of the
    // include guard, so that filters exported under two names can share a translation unit.
    std::string name = "quelba";
    ReportBudget reportBudget = {};
};

// A name the C forms can take: a C identifier that is no keyword and not reserved to the
// implementation (no leading underscore), in lower case (letters a-z, digits, '_'): the macros are
// the name in upper case, so names differing only in case would collide.
bool IsFilterName(std::string_view name);

// The complete text of the format, ending with a line break:
// - sos: one biquad per line, "b0 b1 b2 a0 a1 a2", a0 = 1, single spaces, no comments (refused,
//   like the C forms, for a cascade with no section);
// - csv: the header "b0,b1,b2,a0,a1,a2", then the same rows comma-separated;
// - numpy: Python source needing only numpy (fs, sos in scipy's layout);
// - matlab: MATLAB/Octave source (fs, sos one row per biquad, g = 1);
// - c, c-float: a self-contained C99/C++17 header running the cascade in transposed direct form II
//   (NAME_FS a float constant in c-float);
// - cmsis-f32: C source for arm_biquad_cascade_df2T_init_f32 ({b0, b1, b2, -a1, -a2} per stage);
// - cmsis-f32-df1: the same for arm_biquad_cascade_df1_init_f32;
// - cmsis-q31, cmsis-q15: C source for arm_biquad_cascade_df1_init_q31 / _q15 with the
//   L-infinity-scaled biquads in fixed point and NAME_POST_SHIFT;
// - json: DesignJsonText(source, true); analysis: AnalysisJsonText(source).
// NAME is source.name in upper case, and every other identifier starts with source.name.
// The commented formats open with the design (or "edited listing"), the layout and the sign
// convention; the float and fixed-point ones close with the measured report of their target
// (exports/TargetReport.h), verdict first, and carry their biquads in the section order the report
// took. Numbers use '.' whatever the locale, doubles in the shortest round-trip form.
// Throws QuelbaError when the cascade cannot be exported: a section with B0 = 0
// (Msg::SectionLeadZero), a coefficient that overflows a format (Msg::FpOverflow,
// Msg::ShiftTooLarge), a C-family format asked for a cascade with no section (Msg::NoSections), or
// a C-family format asked for a name that is no C identifier (Msg::BadFilterName).
// With `report`, a form that has a target report (FormatInfo::target) also hands back the report
// its text carries, so that a caller showing both measures once.
std::string ExportText(ExportFormat format, const ExportSource& source, std::optional<TargetReport>* report = nullptr);

// The text of a form that has a target report, written around `report`, measured before by
// ExportText (or MeasureTarget with the source's design) on the same cascade: nothing is measured
// again, so a caller whose design is unchanged (a new name) pays only for the text. The same
// text as ExportText gives. A report of another target is not used: the form is measured afresh.
std::string ExportTextWithReport(ExportFormat format, const ExportSource& source, const TargetReport& report);

// The design command's json print: {"request": {...}, "sections": [{"a": [...], "b": [...]}, ...],
// "response": [[f, m], ...]} with the chart's response (ComputeResponse, the chart's sweep and
// pi) in source.scale. With extended = false the text is byte for byte what quelba-design
// --print json has written so far; extended adds "biquads", "poles", "zeros",
// "max_pole_radius", "stable" and "marginal" after "response". For an edited listing the request
// is {"listing": "edited", "fs": fs, "scale": ...}. The request names the family by its --approx word
// and adds "atten" (dB) for the families that take the stop band's attenuation.
std::string DesignJsonText(const ExportSource& source, bool extended);

// {"poles": [[re, im], ...], "zeros": [...], "max_pole_radius": r, "stable": b, "marginal": b,
//  "biquads": [[b0, b1, b2, 1, a1, a2], ...], "response": [[f, magnitude, phase_deg,
//  group_delay_samples], ...], "impulse": [...], "step": [...]}; phase and group delay null where
// undefined, any non-finite number (an unstable response that overflowed) null.
std::string AnalysisJsonText(const ExportSource& source);

