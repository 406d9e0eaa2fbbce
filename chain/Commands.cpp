#include "chain/Commands.h"

#include "engine/DesignState.h"
#include "engine/FilterKind.h"
#include "platform/Conversions.h"
#include "platform/Error.h"

#include <algorithm>
#include <string>

void RunCalculate(const RequestTexts& texts, char decimalSeparator, ResponseScale scale, LineSink& listing,
                  LineSink& log, CommandResult& result, SweepStep sweep) {
    ReadRequest(texts, decimalSeparator);
    RunDesign(decimalSeparator, scale, &listing, &log, result, sweep);
}

void RunDesign(char decimalSeparator, ResponseScale scale, LineSink* listing, LineSink* log, CommandResult& result,
               SweepStep sweep) {
    result.refused = FailedChecks();
    if (!result.refused.empty())
        return;
    DesignFromState();
    if (listing != nullptr && log != nullptr)
        WriteListing(*listing, *log, decimalSeparator);
    SweepTables(HighestPower(FilterType), FilterOrder / 2, scale, result, sweep);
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
            throw QuelbaError("line " + IntToStr(static_cast<long long>(i) + 1) + " holds " + IntToStr(counts[i]) +
                              " coefficients, but a --type " + std::string(kFilterKindWords[*type]) +
                              " section takes " + IntToStr(power + 1) +
                              "; without --type the listing's own lines give the section degree");
    return power;
}

void RunListing(const std::vector<std::string>& lines, std::optional<int> type, char decimalSeparator,
                ResponseScale scale, CommandResult& result, SweepStep sweep) {
    if (!(SampleFreq > 0)) {
        result.refused.emplace_back(kMsgFreqPositive);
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
        throw QuelbaError(kMsgRangeCheck);
    result.highestPower = highestPower;
    result.sectionCount = sectionCount;
    if (sweep == SweepStep::Skip)
        return;
    result.swept = true;
    ComputeResponse(highestPower, sectionCount, SampleFreq, scale, result.points);
}
