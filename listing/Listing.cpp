#include "listing/Listing.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/Cascade.h"
#include "engine/DesignState.h"
#include "engine/FilterKind.h"
#include "platform/Conversions.h"
#include "platform/TextFile.h"

std::string MemoLine;
std::string OutLine;

namespace {

constexpr int kLogDecimals = 15;

// Exactly one blank: the log file shows it, so it must not become an empty line.
constexpr const char* kSpacerLine = " ";

// The type buttons are tested in the window's order; a type outside 0..3 matches no button and
// writes no type line.
void AppendTypeLine(LineSink& log) {
    switch (FilterType) {
    case 0:
        log.Append("  Фильтр нижних частот");
        break;
    case 1:
        log.Append("  Фильтр верхних частот");
        break;
    case 2:
        log.Append("  Полосовой Фильтр");
        break;
    case 3:
        log.Append("  Режекторный фильтр");
        break;
    default:
        break;
    }
}

void AppendApproxLine(LineSink& log, char sep) {
    if (Approx == 0) {
        log.Append("  Апроксимация Баттерворта");
    } else if (Approx == 1) {
        log.Append("  Апроксимация Чебышева,  Пульсация - " + FloatToStr(Ripple, sep) + " %");
    }
}

void AppendHeader(LineSink& log, char sep) {
    AppendTypeLine(log);
    AppendApproxLine(log, sep);
    // The order goes through the general number form as a double, like every header number.
    log.Append("  Порядок фильтра - " + FloatToStr(static_cast<double>(FilterOrder), sep));
    log.Append("  Частота дискретизации - " + FloatToStr(SampleFreq, sep));
    if (!IsBandType(FilterType)) {
        log.Append("  Частота среза - " + FloatToStr(FreqLow, sep));
    } else {
        log.Append("  Нижняя частота  - " + FloatToStr(FreqLow, sep));
        log.Append("  Верхняя частота - " + FloatToStr(FreqHigh, sep));
    }
    log.Append(kSpacerLine);
}

// Builds one coefficient line of section `s` into MemoLine (listing) and OutLine (log). The log's
// B lines put three blanks before each value, its A lines two; the listing always two.
void BuildCoefLines(const double (&table)[kMaxCoefs][kMaxSections], int s, const char* label,
                    const char* logGap, char sep) {
    MemoLine = label;
    OutLine = label;
    for (int k = 0; k < CoefCount; ++k) {
        OutLine += logGap;
        OutLine += FloatToStrF(table[k][s], kLogDecimals, sep);
        MemoLine += "  ";
        MemoLine += FloatToStrF(table[k][s], kListingDecimals, sep);
    }
}

} // namespace

void WriteListing(LineSink& listing, LineSink& log, char decimalSeparator) {
    listing.Clear();
    AppendHeader(log, decimalSeparator);

    // FilterOrder / 2 is the section count the design produced. The request checks refuse orders
    // that do not fit the tables; the bound keeps an unchecked order from reading past them.
    const int sections = std::min(FilterOrder / 2, kMaxSections);
    for (int s = 0; s < sections; ++s) {
        const std::string header = "      Секция " + IntToStr(s + 1);
        listing.Append(header);
        log.Append(header);

        CoefCount = HighestPower(FilterType) + 1;
        BuildCoefLines(CoefA, s, "A:", "  ", decimalSeparator);
        listing.Append(MemoLine);
        log.Append(OutLine);

        BuildCoefLines(CoefB, s, "B:", "   ", decimalSeparator);
        listing.Append(MemoLine);
        log.Append(OutLine);
    }

    log.Append(kSpacerLine);
}

void WriteCascadeListing(LineSink& listing, const Cascade& cascade, char decimalSeparator) {
    listing.Clear();
    const int values = std::clamp(cascade.highestPower, 0, kMaxCoefs - 1) + 1;
    const int sections = std::clamp(cascade.sectionCount, 0, kMaxCascadeSections);
    for (int s = 0; s < sections; ++s) {
        listing.Append("      Секция " + IntToStr(s + 1));
        for (const auto& [label, table] : {std::pair{"A:", &cascade.a}, std::pair{"B:", &cascade.b}}) {
            std::string line = label;
            for (int k = 0; k < values; ++k) {
                line += "  ";
                line += FloatToStrF((*table)[k][s], kListingDecimals, decimalSeparator);
            }
            listing.Append(line);
        }
    }
}

void SaveDesignLog(const std::vector<std::string>& logLines) {
    SaveLinesCp1251(kDesignLogFile, logLines);
}
