#include "chain/Commands.h"

#include "engine/Design.h"
#include "engine/DesignState.h"
#include "engine/FilterKind.h"
#include "platform/Conversions.h"
#include "platform/Error.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>

namespace {

// Checks, design and stability: the step's part before any output.
bool DesignStage(const DesignRequest& request, OrderRule orders, CommandResult& result) {
    result.request = request;
    result.designed = false;
    result.refused = FailedChecksOf(request, orders);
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
    result.refused = FailedChecksOf(request);
    if (!result.refused.empty())
        return;
    WriteDesignState(request);
    RunDesign(decimalSeparator, scale, &listing, &log, result, sweep);
}

void RunDesign(char decimalSeparator, ResponseScale scale, LineSink* listing, LineSink* log, CommandResult& result,
               SweepStep sweep, OrderRule orders) {
    const DesignRequest request = RequestFromState();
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
    StoreInTables(listed);
    SectionCount = listed.sectionCount;
    if (listing != nullptr && log != nullptr) {
        WriteListing(*listing, *log, decimalSeparator);
        result.listingChangeDb = ListingReadBackChangeDb(listed, result.cascade);
    }
    SweepStage(request.order % 2 == 0 ? listed : result.cascade, scale, sweep, result);
}

double ListingReadBackChangeDb(const Cascade& listed, const Cascade& exact) {
    Cascade read = listed;
    for (int s = 0; s < read.sectionCount; ++s)
        for (int k = 0; k <= read.highestPower; ++k) {
            read.a[k][s] = StrToFloat(FloatToStrF(listed.a[k][s], kListingDecimals, '.'), '.');
            read.b[k][s] = StrToFloat(FloatToStrF(listed.b[k][s], kListingDecimals, '.'), '.');
        }
    return MagnitudeChangeDb(read, exact);
}

double MagnitudeChangeDb(const Cascade& changed, const Cascade& exact) {
    auto magnitude = [](const Cascade& c, double omega) {
        const std::complex<double> w = std::polar(1.0, -omega);
        std::complex<double> h = 1.0;
        for (int s = 0; s < c.sectionCount; ++s) {
            std::complex<double> n = 0.0, d = 0.0;
            for (int k = c.highestPower; k >= 0; --k) {
                n = n * w + c.a[k][s];
                d = d * w + c.b[k][s];
            }
            h *= n / d;
        }
        return std::abs(h);
    };
    constexpr double kFloor = 1e-3; // -60 dB
    double largest = 0;
    auto compare = [&](double omega) {
        const double e = magnitude(exact, omega), r = magnitude(changed, omega);
        if (!(e > kFloor || r > kFloor))
            return;
        const double db = std::isfinite(r) && r > 0 ? std::fabs(20 * std::log10(r / e)) : HUGE_VAL;
        largest = std::max(largest, db);
    };
    for (int i = 0; i < 1024; ++i)
        compare(std::numbers::pi * i / 1024);
    for (int i = 0; i < 512; ++i)
        compare(std::numbers::pi * std::pow(10.0, -6.0 + 6.0 * i / 512));
    return largest;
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
