// Any request, designed directly or through the order from a mask, and the target report of a
// measured form. No crash, no sanitizer report (no value that is not finite is converted to an
// integer); every report is consistent with itself: its verdict follows from its reasons, a
// limit cycle's state from its figures, a float report carries both builds and stands on the worse,
// and its JSON parses with the same verdict.
//
// Bytes: 0 the type (bits 0-1), the family (bits 2-4, modulo 5), a mask request (bit 5); 1 the
// order (2 to 40, even: byte 1 modulo 20) and the form measured (byte 1 / 20, modulo 5: one form
// an input keeps the target fast, and the mutations reach every form); 2-9 the rate; 10-17 and 18-25 the edges as fractions of the Nyquist
// frequency; 26 the ripple; 27 the attenuation; 28-29 the mask's stop edges as fractions. A short
// input is padded with zeros.
//
// The report's work is budgeted (ReportBudget) so that an input costs milliseconds even under the
// sanitizers and libFuzzer's coverage of every comparison: stimuli of at most 128 samples, a
// zero-input run of 256, a bound's run of 2^10. Bit 6 of byte 0 measures the choices too (the
// other section order, the other float form).
#include "engine/Design.h"
#include "engine/FilterKind.h"
#include "engine/OrderSearch.h"
#include "engine/Request.h"
#include "platform/Error.h"
#include "exports/Export.h"
#include "exports/TargetReport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

double Fraction(const std::uint8_t* p) {
    std::uint64_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return static_cast<double>(v >> 11) * 0x1p-53; // [0, 1)
}

double Rate(const std::uint8_t* p) {
    double v = 0;
    std::memcpy(&v, p, sizeof v);
    // Any finite positive bit pattern, or a plain rate when the bits give none.
    v = std::abs(v);
    return std::isfinite(v) && v > 0 ? v : 8000.0;
}

// The reasons that are unusable whatever their figures.
bool AlwaysUnusable(ReasonCode c) {
    return c == ReasonCode::StageUnstable || c == ReasonCode::NumeratorZero || c == ReasonCode::NonFinite ||
           c == ReasonCode::ErrorAboveSignal || c == ReasonCode::Unbounded;
}

void CheckReport(const TargetReport& r, TargetFormat f, const std::string& what) {
    const Measurement& m = r.taken;
    if ((m.verdict == Verdict::Usable) != m.reasons.empty())
        Fail("a usable verdict with reasons, or another without", what);
    for (const Reason& x : m.reasons)
        if (AlwaysUnusable(x.code) && m.verdict != Verdict::Unusable)
            Fail("an unusable reason under a milder verdict", what);
    const bool fixed = f == TargetFormat::CmsisQ15 || f == TargetFormat::CmsisQ31;
    if (fixed) {
        if (!m.limitCycle)
            Fail("fixed point without a limit cycle's state", what);
        const LimitCycle& lc = *m.limitCycle;
        if (lc.state == LimitCycleState::None && lc.lsb != 0.0)
            Fail("no limit cycle, but an amplitude", what);
        if (lc.state == LimitCycleState::Cycle && (lc.period < 1 || !(lc.lsb > 0.0)))
            Fail("a cycle without a period or an amplitude", what);
        if (!r.variants.empty())
            Fail("fixed point with float variants", what);
    } else {
        if (r.variants.size() != 2 || r.variants[0].fused || !r.variants[1].fused)
            Fail("a float report without its two builds", what);
        const Measurement& other = m.fused ? r.variants[0] : r.variants[1];
        if (static_cast<int>(m.verdict) < static_cast<int>(other.verdict))
            Fail("a float report standing on the better build", what);
    }
    for (const StimulusFigures& s : m.perStimulus)
        if (s.saturated < 0 || s.wrapped < 0 || s.nonFinite < 0 || s.refused < 0)
            Fail("a negative count", what);
    const nlohmann::json j = nlohmann::json::parse(ReportJsonText(r), nullptr, false);
    if (j.is_discarded())
        Fail("the report's JSON does not parse", what);
    if (j["verdict"] != VerdictWord(m.verdict))
        Fail("the JSON's verdict differs", what);
    if (ReportCommentLines(r).empty())
        Fail("no text", what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint8_t b[30] = {};
    std::memcpy(b, data, std::min(size, sizeof b));
    const int type = b[0] & 3;
    const int approx = ((b[0] >> 2) & 7) % kApproximationCount;
    const bool fromMask = (b[0] & 32) != 0;
    const int order = 2 * (1 + b[1] % 20);
    const double fs = Rate(b + 2);
    double e1 = Fraction(b + 10), e2 = Fraction(b + 18);
    if (e1 > e2)
        std::swap(e1, e2);
    const double ripple = 0.01 + 98.0 * b[26] / 255.0;
    const double atten = 1.0 + 120.0 * b[27] / 255.0;

    DesignRequest request;
    try {
        if (fromMask) {
            MaskRequest mask;
            mask.filterType = type;
            mask.approx = approx;
            mask.ripple = ripple;
            mask.fs = fs;
            mask.f1 = e1 * fs / 2;
            mask.f2 = e2 * fs / 2;
            const double s1 = b[28] / 256.0, s2 = b[29] / 256.0;
            mask.stop1 = s1 * fs / 2;
            mask.stop2 = s2 * fs / 2;
            mask.attenuationDb = atten;
            if (!CheckMask(mask).empty())
                return 0;
            request = DesignFromMask(mask, '.');
        } else {
            request.filterType = type;
            request.approx = approx;
            request.order = order;
            request.fs = fs;
            request.f1 = e1 * fs / 2;
            request.f2 = IsBandType(type) ? e2 * fs / 2 : request.f1;
            request.ripple = UsesRipple(approx) ? ripple : 0.0;
            request.attenuationDb = UsesAttenuation(approx) ? atten : 0.0;
            if (!FailedChecksOf(request).empty())
                return 0;
        }
    } catch (const QuelbaError&) {
        return 0; // the mask search's own refusals
    }
    ExportSource src;
    try {
        src.cascade = DesignCascade(request);
    } catch (const QuelbaError&) {
        return 0; // a design the engine cannot represent, refused with its message
    }
    src.design = request;
    src.reportBudget = {1 << 10, 256, 128};
    constexpr TargetFormat kForms[] = {TargetFormat::CmsisQ15, TargetFormat::CmsisQ31, TargetFormat::CmsisF32,
                                       TargetFormat::CmsisF32Df1, TargetFormat::CFloat};
    const TargetFormat f = kForms[(b[1] / 20) % 5];
    MeasureOptions o;
    o.design = request;
    o.truncationBoundSamples = src.reportBudget.truncationBoundSamples;
    o.limitCycleSamples = src.reportBudget.limitCycleSamples;
    o.maxStimulusLength = src.reportBudget.maxStimulusLength;
    o.compareChoices = (b[0] & 64) != 0;
    TargetReport r;
    try {
        r = MeasureTarget(src.cascade, f, o);
    } catch (const QuelbaError& e) {
        const Msg m = e.code();
        if (m != Msg::FpOverflow && m != Msg::ShiftTooLarge && m != Msg::NoSections)
            Fail("unknown refusal", e.what());
        return 0;
    }
    CheckReport(r, f, std::string(TargetFormatName(f)));
    return 0;
}
