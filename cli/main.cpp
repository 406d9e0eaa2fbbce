// quelba-design: the window's Calculate and Graph without the window, for scripts and batch work.
#include "chain/Commands.h"
#include "chain/Compare.h"
#include "cli/Batch.h"
#include "cli/Options.h"
#include "engine/Cascade.h"
#include "engine/DesignState.h"
#include "engine/FilterKind.h"
#include "engine/DesignRequest.h"
#include "engine/OrderSearch.h"
#include "engine/Request.h"
#include "listing/Listing.h"
#include "platform/Conversions.h"
#include "platform/DecimalSeparator.h"
#include "platform/Error.h"
#include "platform/TextFile.h"
#include "exports/Export.h"
#include "exports/Numbers.h"
#include "exports/TargetReport.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines)
        out += line + '\n';
    return out;
}

// The lines of a listing file (- for standard input) as Graph takes the memo's.
std::vector<std::string> ReadListingLines(const std::string& file) {
    std::string text;
    if (file == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        std::ifstream in(file, std::ios::binary);
        if (!in)
            throw QuelbaError(Msg::CannotOpenFile, {file});
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return ListingLines(text);
}

// The design the mask options choose (its order, and the edges a placed family's design takes),
// designed by the caller afterwards. The request's other texts are read first, as Calculate reads
// them, so their conversion messages come first too.
DesignRequest ChooseDesign(const RequestTexts& texts, const Options& o, char separator) {
    RequestTexts first = texts;
    first.order = "2";
    ReadRequest(first, separator);
    MaskRequest mask;
    mask.filterType = FilterType;
    mask.approx = Approx;
    mask.fs = SampleFreq;
    mask.f1 = FreqLow;
    mask.f2 = FreqHigh;
    mask.stop1 = StrToFloat(*o.stopF1, separator);
    if (o.stopF2)
        mask.stop2 = StrToFloat(*o.stopF2, separator);
    mask.attenuationDb = StrToFloat(*o.atten, separator);
    // Beyond the window's two families the ripple is the mask's pass-band allowance for every family.
    mask.ripple = Ripple;
    if (!HasWindowMaskMeaning(Approx) && !UsesRipple(Approx))
        mask.ripple = IsBlank(texts.rippleDb) ? StrToFloat(texts.ripple, separator)
                                              : RipplePercentFromDb(StrToFloat(texts.rippleDb, separator));
    return DesignFromMask(mask, separator);
}

// The family comparison of the mask the options give.
std::string CompareTable(const Options& o, char separator) {
    MaskRequest mask;
    mask.filterType = o.texts.filterType;
    mask.fs = StrToFloat(o.texts.sample, separator);
    mask.f1 = StrToFloat(o.texts.freq1, separator);
    mask.f2 = IsBandType(mask.filterType) ? StrToFloat(o.texts.freq2, separator) : mask.f1;
    mask.ripple = o.rippleDb ? RipplePercentFromDb(StrToFloat(*o.rippleDb, separator))
                             : StrToFloat(o.texts.ripple, separator);
    mask.stop1 = StrToFloat(*o.stopF1, separator);
    if (o.stopF2)
        mask.stop2 = StrToFloat(*o.stopF2, separator);
    mask.attenuationDb = StrToFloat(*o.atten, separator);
    const std::vector<CompareRow> rows = CompareFamilies(mask);
    return o.print == "compare" ? CompareText(mask, rows) : CompareJson(rows);
}

// The text the options ask for, or nothing when the request was refused (its messages are then on
// standard error).
std::optional<std::string> Compose(const Options& o) {
    const char separator = SystemDecimalSeparator();
    if (o.Compares())
        return CompareTable(o, separator);
    const bool sweep = o.print == "response";
    LineList listing, log;
    CommandResult result;
    std::optional<DesignDescription> design;

    if (o.listingFile) {
        const std::vector<std::string> lines = ReadListingLines(*o.listingFile);
        SampleFreq = StrToFloat(o.texts.sample, separator);
        const std::optional<int> type = o.typeGiven ? std::optional<int>(o.texts.filterType) : std::nullopt;
        RunListing(lines, type, separator, o.scale, result, sweep ? SweepStep::Run : SweepStep::Skip);
        for (const Message& m : result.refused)
            std::cerr << m.Text() << '\n';
        if (!result.refused.empty())
            return std::nullopt;
        if (o.print == "listing") {
            // The listing as Calculate would list these sections; its log block is not wanted.
            FilterType = type.value_or(result.highestPower == HighestPower(kBandPass) ? kBandPass : kLowPass);
            FilterOrder = 2 * result.sectionCount;
            WriteListing(listing, log, separator);
        }
    } else {
        RequestTexts texts = o.texts;
        texts.attenuation = o.atten.value_or("");
        texts.rippleDb = o.rippleDb.value_or("");
        if (o.FromMask()) {
            const DesignRequest chosen = ChooseDesign(texts, o, separator);
            std::cerr << "quelba-design: order " << chosen.order << " chosen";
            if (chosen.f1 != FreqLow || chosen.f2 != FreqHigh)
                std::cerr << (IsBandType(chosen.filterType) ? ", edges " + ShortestText(chosen.f1) + " Hz and " +
                                                                  ShortestText(chosen.f2) + " Hz"
                                                            : ", edge " + ShortestText(chosen.f1) + " Hz");
            std::cerr << '\n';
            WriteDesignState(chosen);
        } else {
            ReadRequest(texts, separator);
        }
        const SweepStep step = sweep ? SweepStep::Run : SweepStep::Skip;
        // The exports need the cascade only; the listing and its log block would be thrown away.
        const bool listed = o.print == "listing" || o.print == "log";
        RunDesign(separator, o.scale, listed ? &listing : nullptr, listed ? &log : nullptr, result, step,
                  listed ? OrderRule::Even : OrderRule::Any);
        if (!result.refused.empty()) {
            for (const Message& m : result.refused)
                std::cerr << m.Text() << '\n';
            return std::nullopt;
        }
        design = result.request;
        if (o.print == "listing" && result.listingChangeDb > kListingNoteDb)
            std::cerr << "quelba-design: note: the listing's six decimals change this filter: read back, its magnitude "
                         "moves up to "
                      << ShortestText(std::round(result.listingChangeDb * 100) / 100)
                      << " dB from the design's; the other forms (sos, c, cmsis-*, json) keep every digit\n";
        if (!result.stability.stable)
            std::cerr << "quelba-design: warning: the designed filter is unstable (a pole on or outside the unit "
                         "circle)\n";
        else if (result.stability.marginal)
            std::cerr << "quelba-design: warning: a pole of the designed filter lies within 1e-9 of the unit circle\n";
    }

    if (o.print == "listing")
        return JoinLines(listing.lines);
    if (o.print == "log")
        return JoinLines(log.lines);
    if (o.print == "response") {
        std::string out;
        for (const ResponsePoint& p : result.points)
            out += ShortestText(p.f) + '\t' + ShortestText(p.m) + '\n';
        return out;
    }
    ExportSource source{result.designed ? result.cascade
                                        : CascadeFromTables(result.highestPower, result.sectionCount, SampleFreq),
                        design, o.scale};
    source.name = o.name;
    if (o.print == "report") {
        MeasureOptions options;
        options.design = design;
        return ReportJsonText(MeasureTarget(source.cascade, *FormatOf(*o.reportFormat).target, options));
    }
    return ExportText(*ExportFormatNamed(o.print), source);
}

int Run(const Options& o) {
    const std::optional<std::string> text = Compose(o);
    if (!text)
        return 1;
    if (o.outputFile)
        SaveFileReplacing(*o.outputFile, *text);
    else
        std::fwrite(text->data(), 1, text->size(), stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        options = ParseOptions(argc, argv);
    } catch (const UsageError& e) {
        std::cerr << "quelba-design: " << e.what << "\n\n" << UsageText();
        return 2;
    }
    if (options.help) {
        std::cout << UsageText();
        return 0;
    }
    if (options.listFormats) {
        std::cout << FormatListText();
        return 0;
    }
    if (options.version) {
        std::cout << "quelba-design " QUELBA_VERSION "\n";
        return 0;
    }
    try {
        if (options.batch)
            return RunBatch(std::cin, std::cout);
        return Run(options);
    } catch (const QuelbaError& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
}
