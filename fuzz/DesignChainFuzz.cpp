// The Calculate chain over arbitrary requests of every family that pass the request checks: the
// design either fails with a floating-point message (or, elliptic, with the message of a transition
// narrower than a double) or leaves finite tables of the promised shape, and the listing and the
// sweep then run over whatever the tables hold.
#include "engine/Design.h"
#include "testsupport/DesignStateReset.h"
#include "engine/FilterKind.h"
#include "engine/DesignState.h"
#include "engine/Request.h"
#include "listing/Listing.h"
#include "platform/Error.h"
#include "response/Response.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::fprintf(stderr, "request: type %d approx %d order %d fs %a f1 %a f2 %a ripple %a atten %a\n", FilterType,
                 Approx, FilterOrder, SampleFreq, FreqLow, FreqHigh, Ripple, Attenuation);
    std::abort();
}

bool IsFloatingPointMessage(Msg m) {
    return m == Msg::FpDivisionByZero || m == Msg::FpInvalidOperation || m == Msg::FpOverflow;
}

// The checks refuse most bit patterns, so besides any bit pattern a value may be a share of
// `whole`, a share scaled down by a power of two (tiny edges and ripples), or one of the values at
// the ends of the double range.
double Pick(FuzzedDataProvider& in, double whole) {
    static constexpr double kEnds[] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::max(),
                                       std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
                                       1.0, 8000.0};
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return std::bit_cast<double>(in.ConsumeIntegral<std::uint64_t>());
    case 1:
        return whole * in.ConsumeProbability<double>();
    case 2:
        return whole * std::ldexp(in.ConsumeProbability<double>(), -in.ConsumeIntegralInRange(0, 1100));
    default:
        return in.PickValueInArray(kEnds);
    }
}

void CheckTables() {
    for (int k = 0; k < kMaxCoefs; ++k)
        for (int s = 0; s < kMaxSections; ++s)
            if (!std::isfinite(CoefA[k][s]) || !std::isfinite(CoefB[k][s]))
                Fail("a table holds a NaN or an infinity", std::to_string(k) + "," + std::to_string(s));
}

void CheckDesignShape() {
    if (SectionCount != FilterOrder / 2)
        Fail("SectionCount is not order / 2", std::to_string(SectionCount));
    const int rows = HighestPower(FilterType) + 1;
    for (int s = 0; s < kMaxSections; ++s) {
        if (s < SectionCount && CoefB[0][s] != 1.0)
            Fail("a used column does not start its denominator with 1", std::to_string(s));
        for (int k = 0; k < kMaxCoefs; ++k)
            if ((s >= SectionCount || k >= rows) && (CoefA[k][s] != 0.0 || CoefB[k][s] != 0.0))
                Fail("a cell outside the design is not 0", std::to_string(k) + "," + std::to_string(s));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    ResetDesignState();
    FilterType = in.ConsumeIntegralInRange(0, 3);
    Approx = in.ConsumeIntegralInRange(0, kApproximationCount - 1);
    const auto scale = static_cast<ResponseScale>(in.ConsumeIntegralInRange(0, 2));
    FilterOrder = in.ConsumeBool() ? 2 * in.ConsumeIntegralInRange(1, kMaxSections) : in.ConsumeIntegral<int>();
    SampleFreq = Pick(in, 1e6);
    FreqLow = Pick(in, SampleFreq * 0.5);
    FreqHigh = IsBandType(FilterType) ? FreqLow + Pick(in, SampleFreq * 0.5 - FreqLow) : FreqLow;
    Ripple = UsesRipple(Approx) ? Pick(in, 99) : 0.0;
    Attenuation = UsesAttenuation(Approx) ? Pick(in, 400) : 0.0;
    const DesignRequest request = RequestFromState();
    if (!FailedChecksOf(request).empty())
        return 0;

    // A design that fails leaves the tables cleared and the count of the sections asked for, as the
    // tables' design always has: the listing below then writes that many sections of zeros.
    SectionCount = FilterOrder / 2;
    try {
        // The tables filled as Calculate fills them: the listing's sections, and their count.
        const Cascade listed = ListingCascade(request);
        StoreInTables(listed);
        SectionCount = listed.sectionCount;
        CheckDesignShape();
    } catch (const QuelbaError& e) {
        if (!IsFloatingPointMessage(e.code()) && !(Approx == kElliptic && e.code() == Msg::EllipticTooSharp))
            Fail("the design failed with an unknown message", e.what());
    }
    CheckTables();

    LineList listing;
    LineList log;
    WriteListing(listing, log, ',');
    const std::size_t sections = static_cast<std::size_t>(FilterOrder / 2);
    if (listing.lines.size() != 3 * sections)
        Fail("the listing does not hold three lines per section", std::to_string(listing.lines.size()));
    // The header names the family on a line of its own for the log's two families only.
    const std::size_t header = (IsBandType(FilterType) ? 6u : 5u) + (HasLogBlock(Approx) ? 1u : 0u);
    if (log.lines.size() != header + 3 * sections + 1)
        Fail("the log block has the wrong number of lines", std::to_string(log.lines.size()));

    std::vector<ResponsePoint> points;
    try {
        ComputeResponse(CoefCount - 1, FilterOrder / 2, SampleFreq, scale, points);
    } catch (const QuelbaError& e) {
        if (!IsFloatingPointMessage(e.code()))
            Fail("the sweep failed with an unknown message", e.what());
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        const ResponsePoint& p = points[i];
        if (!std::isfinite(p.m) || !(p.f < SampleFreq * 0.5) || (i == 0 ? p.f != 0.0 : !(p.f > points[i - 1].f)))
            Fail("a sweep point is out of place", std::to_string(i));
        if (scale == ResponseScale::Linear ? p.m < 0 : p.m < -140.0)
            Fail("a magnitude is below its floor", std::to_string(p.m));
    }
    if (scale == ResponseScale::None && !points.empty())
        Fail("points without a scale", std::to_string(points.size()));
    return 0;
}
