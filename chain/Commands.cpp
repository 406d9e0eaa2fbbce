#include "chain/Commands.h"

#include "engine/Design.h"
#include "engine/DesignState.h"
#include "engine/FilterKind.h"
#include "platform/Conversions.h"
#include "platform/Error.h"

#include <algorithm>
#include <string>

namespace {

// Checks, design and stability: the step's part before any output.
bool DesignStage(const DesignRequest& request, CommandResult& result) {
    result.request = request;
    result.designed = false;
    result.refused = FailedChecksOf(request);
    if (!result.refused.empty())
        return false;
    result.cascade = DesignCascade(request);
    result.highestPower = result.cascade.highestPower;
    result.sectionCount = result.cascade.sectionCount;
    result.stability = DenominatorStability(result.cascade);
    result.designed = true;
    return true;
}

void SweepStage(ResponseScale scale, SweepStep sweep, CommandResult& result) {
    if (sweep == SweepStep::Skip)
        return;
    result.swept = true;
    ComputeCascadeResponse(result.cascade, scale, result.points);
}

} // namespace

void RunDesignStep(const DesignRequest& request, ResponseScale scale, CommandResult& result, SweepStep sweep) {
    if (DesignStage(request, result))
        SweepStage(scale, sweep, result);
}

void RunCalculate(const RequestTexts& texts, char decimalSeparator, ResponseScale scale, LineSink& listing,
                  LineSink& log, CommandResult& result, SweepStep sweep) {
    ReadRequest(texts, decimalSeparator);
    RunDesign(decimalSeparator, scale, &listing, &log, result, sweep);
}

void RunDesign(char decimalSeparator, ResponseScale scale, LineSink* listing, LineSink* log, CommandResult& result,
               SweepStep sweep) {
    const DesignRequest request = RequestFromState();
    bool designed = false;
    try {
        designed = DesignStage(request, result);
    } catch (const QuelbaError&) {
        // As a failed design always has: the tables cleared, nothing of the earlier design left.
        StoreInTables(Cascade{});
        throw;
    }
    if (!designed)
        return;
    StoreInTables(result.cascade);
    SectionCount = request.order / 2;
    if (listing != nullptr && log != nullptr)
        WriteListing(*listing, *log, decimalSeparator);
    SweepStage(scale, sweep, result);
}

void RunGraph(const std::vector<std::string>& lines, int selectedType, char decimalSeparator, ResponseScale scale,
              CommandResult& result, SweepStep sweep) {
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
