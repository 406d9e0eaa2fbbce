#include "chain/Commands.h"

#include "engine/Design.h"
#include "engine/Zpk.h"
#include "engine/DesignState.h"
#include "engine/FilterKind.h"
#include "platform/Conversions.h"
#include "platform/Error.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>

namespace {

// Checks, design and stability: the step's part before any output.
bool DesignStage(const DesignRequest& request, OrderRule orders, CommandResult& result) {
    result.request = request;
    result.designed = false;
    result.refused = WithRateMessage(FailedChecksOf(request, orders), request);
    if (!result.refused.empty())
        return false;
    result.cascade = DesignCascade(request);
    result.highestPower = result.cascade.highestPower;
    result.sectionCount = result.cascade.sectionCount;
    result.stability = DenominatorStability(result.cascade);
    result.designed = true;
    return true;
}

void SweepStage(const Cascade& swept, ResponseScale scale, SweepStep sweep, CommandResult& result) {
    result.highestPower = swept.highestPower;
    result.sectionCount = swept.sectionCount;
    if (sweep == SweepStep::Skip)
        return;
    result.swept = true;
    ComputeCascadeResponse(swept, scale, result.points);
}

} // namespace

void RunDesignStep(const DesignRequest& request, ResponseScale scale, CommandResult& result, SweepStep sweep) {
    if (DesignStage(request, OrderRule::Any, result))
        SweepStage(result.cascade, scale, sweep, result);
}

void RunCalculate(const RequestTexts& texts, char decimalSeparator, ResponseScale scale, LineSink& listing,
                  LineSink& log, CommandResult& result, SweepStep sweep) {
    // All or nothing: a text that does not convert, or a request the checks refuse, leaves the
    // design state, the tables, the listing and the log as the last Calculate that succeeded left
    // them, so Graph and the exports keep its rate.
    const DesignRequest request = RequestFromTexts(texts, decimalSeparator);
    result.request = request;
    result.designed = false;
    result.refused = WithRateMessage(FailedChecksOf(request), request);
    if (!result.refused.empty())
        return;
    RunDesignOf(request, decimalSeparator, scale, &listing, &log, result, sweep, OrderRule::Even);
}

void RunDesign(char decimalSeparator, ResponseScale scale, LineSink* listing, LineSink* log, CommandResult& result,
               SweepStep sweep, OrderRule orders) {
    RunDesignOf(RequestFromState(), decimalSeparator, scale, listing, log, result, sweep, orders);
}

void RunDesignOf(const DesignRequest& request, char decimalSeparator, ResponseScale scale, LineSink* listing,
                 LineSink* log, CommandResult& result, SweepStep sweep, OrderRule orders) {
    result.stateWritten = false;
    bool designed = false;
    // The listing's sections: what the tables, the listing, the log block and the main chart's sweep
    // show. An odd order has none (its first-order section fits no listing row).
    Cascade listed;
    try {
        designed = DesignStage(request, orders, result);
        if (designed && request.order % 2 == 0)
            listed = ListingCascade(request);
    } catch (const QuelbaError&) {
        // As a failed design always has: the tables cleared, nothing of the earlier design left.
        StoreInTables(Cascade{});
        throw;
    }
    if (!designed)
        return;
    // Only a design that succeeded becomes the design state: a failed one leaves the last good
    // design's rate and edges to Graph.
    WriteDesignState(request);
    result.stateWritten = true;
    StoreInTables(listed);
    SectionCount = listed.sectionCount;
    // The main chart sweeps the listing's sections, as it always has, unless they are not the
    // design: at low normalised frequencies their arithmetic loses the filter (the 50 Hz band-pass
    // at 192 kHz gains 120 dB), and then the chart shows the exact design the exports carry. Only
    // a listing that reads back more than kListingNoteDb from the design is measured again.
    bool sweepExact = request.order % 2 != 0;
    if (listing != nullptr && log != nullptr) {
        WriteListing(*listing, *log, decimalSeparator);
        result.listingChangeDb = ListingReadBackChangeDb(listed, result.cascade);
        if (!sweepExact && result.listingChangeDb > kListingNoteDb)
            sweepExact = MagnitudeChangeDb(listed, result.cascade) > kListingNoteDb;
    }
    result.sweptExact = sweepExact;
    SweepStage(sweepExact ? result.cascade : listed, scale, sweep, result);
}

namespace {

// Powers e^(-j k omega) of a set of frequencies, k = 0..4, laid out so that the sections' loops run
// over the frequencies.
struct UnitPowers {
    std::vector<double> cosines[kMaxCoefs], sines[kMaxCoefs];
    explicit UnitPowers(const std::vector<double>& omegas) {
        const std::size_t n = omegas.size();
        for (int k = 0; k < kMaxCoefs; ++k) {
            cosines[k].resize(n);
            sines[k].resize(n);
        }
        for (std::size_t i = 0; i < n; ++i) {
            // cos k omega and sin k omega by the angle-addition recurrence: one sine and cosine a point.
            const double c1 = std::cos(omegas[i]), s1 = std::sin(omegas[i]);
            cosines[0][i] = 1;
            sines[0][i] = 0;
            for (int k = 1; k < kMaxCoefs; ++k) {
                cosines[k][i] = cosines[k - 1][i] * c1 - sines[k - 1][i] * s1;
                sines[k][i] = sines[k - 1][i] * c1 + cosines[k - 1][i] * s1;
            }
        }
    }
};

// |H|^2 of the cascade at every frequency: real arithmetic, no complex division, the frequencies
// innermost.
std::vector<double> SquaredGains(const Cascade& c, const UnitPowers& p) {
    const std::size_t n = p.cosines[0].size();
    std::vector<double> g(n, 1.0);
    for (int s = 0; s < c.sectionCount; ++s)
        for (std::size_t i = 0; i < n; ++i) {
            double nr = 0, ni = 0, dr = 0, di = 0;
            for (int k = 0; k <= c.highestPower; ++k) {
                nr += c.a[k][s] * p.cosines[k][i];
                ni -= c.a[k][s] * p.sines[k][i];
                dr += c.b[k][s] * p.cosines[k][i];
                di -= c.b[k][s] * p.sines[k][i];
            }
            g[i] *= (nr * nr + ni * ni) / (dr * dr + di * di);
        }
    return g;
}

} // namespace

namespace {

// A coefficient as the listing writes it and the reader reads it back: FloatToStrF's rounding to
// kListingDecimals significant digits, but no more than that many after the point, done with the
// standard library's correctly rounded conversions.
double AsListed(double v) {
    if (!std::isfinite(v))
        return v;
    char buffer[64];
    const auto written = std::fabs(v) < 1
                             ? std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, kListingDecimals)
                             : std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific,
                                             kListingDecimals - 1);
    double read = v;
    std::from_chars(buffer, written.ptr, read);
    return read;
}

// Frequencies of a logarithmic grid from pi 1e-6 to pi, made once.
const std::vector<double>& LogarithmicOmegas() {
    static const std::vector<double> omegas = [] {
        std::vector<double> v;
        for (int i = 0; i < 64; ++i)
            v.push_back(std::numbers::pi * std::pow(10.0, -6.0 + 6.0 * i / 64));
        return v;
    }();
    return omegas;
}

} // namespace

double ListingReadBackChangeDb(const Cascade& listed, const Cascade& exact) {
    Cascade read = listed;
    for (int s = 0; s < read.sectionCount; ++s)
        for (int k = 0; k <= read.highestPower; ++k) {
            read.a[k][s] = AsListed(listed.a[k][s]);
            read.b[k][s] = AsListed(listed.b[k][s]);
        }
    return MagnitudeChangeDb(read, exact);
}

double MagnitudeChangeDb(const Cascade& changed, const Cascade& exact) {
    // The frequencies: a uniform grid, a logarithmic one for the lowest bands, and around the
    // angle of every pole of the design, where rounding moves the magnitude most (within a few
    // bandwidths 1 - r of it).
    std::vector<double> omegas;
    omegas.reserve(512);
    for (int i = 0; i < 128; ++i)
        omegas.push_back(std::numbers::pi * i / 128);
    omegas.insert(omegas.end(), LogarithmicOmegas().begin(), LogarithmicOmegas().end());
    if (exact.zpk)
        for (const ZpkSection& z : exact.zpk->sections) {
            const double angle = std::fabs(static_cast<double>(std::arg(z.poles[0])));
            const double width = std::max(1e-12, 1 - static_cast<double>(std::abs(z.poles[0])));
            for (double k : {-1.0, -0.5, 0.0, 0.5, 1.0})
                if (angle + k * width >= 0 && angle + k * width < std::numbers::pi)
                    omegas.push_back(angle + k * width);
        }
    constexpr double kFloor = 1e-6; // -60 dB, squared
    const UnitPowers powers(omegas);
    const std::vector<double> e = SquaredGains(exact, powers), r = SquaredGains(changed, powers);
    double largest = 1; // the largest ratio of the squared gains, either way
    for (std::size_t i = 0; i < omegas.size(); ++i) {
        if (!(e[i] > kFloor || r[i] > kFloor))
            continue;
        if (!(std::isfinite(r[i]) && r[i] > 0 && e[i] > 0))
            return HUGE_VAL;
        largest = std::max(largest, std::max(r[i] / e[i], e[i] / r[i]));
    }
    return 10 * std::log10(largest);
}

void RunGraph(const std::vector<std::string>& lines, int selectedType, char decimalSeparator, ResponseScale scale,
              CommandResult& result, SweepStep sweep) {
    // Before the first Calculate there is no rate to sweep or export the listing at.
    if (!(SampleFreq > 0)) {
        result.refused.emplace_back(Msg::GraphBeforeDesign);
        return;
    }
    const int sections = ReadListing(lines, decimalSeparator);
    SweepTables(HighestPower(selectedType), sections, scale, result, sweep);
}

int ListingHighestPower(const std::vector<std::string>& lines, char decimalSeparator, std::optional<int> type) {
    const std::vector<int> counts = ListingValueCounts(lines, decimalSeparator);
    if (!type) {
        const int widest = counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
        return widest > HighestPower(kLowPass) + 1 ? HighestPower(kBandPass) : HighestPower(kLowPass);
    }
    const int power = HighestPower(*type);
    for (std::size_t i = 0; i < counts.size(); ++i)
        if (counts[i] > power + 1)
            throw QuelbaError(Msg::ListingRowTooWide, {IntToStr(static_cast<long long>(i) + 1), IntToStr(counts[i]),
                                                        std::string(kFilterKindWords[*type]), IntToStr(power + 1)});
    return power;
}

void RunListing(const std::vector<std::string>& lines, std::optional<int> type, char decimalSeparator,
                ResponseScale scale, CommandResult& result, SweepStep sweep) {
    if (!(SampleFreq > 0)) {
        result.refused.emplace_back(Msg::FrequencyPositive);
        return;
    }
    // The reader's own refusals (a malformed value, a sixth one) come first: they say more than a
    // count of the values on a line that does not read.
    const int sections = ReadListing(lines, decimalSeparator);
    SweepTables(ListingHighestPower(lines, decimalSeparator, type), sections, scale, result, sweep);
}

void SweepTables(int highestPower, int sectionCount, ResponseScale scale, CommandResult& result, SweepStep sweep) {
    // The tables have five rows and twenty columns; nothing outside them is ever read.
    if (highestPower < 0 || highestPower >= kMaxCoefs || sectionCount < 0 || sectionCount > kMaxSections)
        throw QuelbaError(Msg::RangeCheck);
    result.highestPower = highestPower;
    result.sectionCount = sectionCount;
    if (sweep == SweepStep::Skip)
        return;
    result.swept = true;
    ComputeResponse(highestPower, sectionCount, SampleFreq, scale, result.points);
}
