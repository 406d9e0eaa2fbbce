// quelba-design: the window's Calculate and Graph without the window, for scripts and batch work.
#include "chain/Commands.h"
#include "cli/Batch.h"
#include "cli/Options.h"
#include "engine/Cascade.h"
#include "engine/DesignState.h"
#include "engine/FilterKind.h"
#include "engine/OrderSearch.h"
#include "listing/Listing.h"
#include "platform/Conversions.h"
#include "platform/DecimalSeparator.h"
#include "platform/Error.h"
#include "platform/TextFile.h"
#include "exports/Export.h"
#include "exports/Numbers.h"
#include "exports/TargetReport.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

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
            throw QuelbaError("Cannot open file " + file);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return ListingLines(text);
}

// The order from the mask options, designed by the caller afterwards. The request's other texts
// are read first, as Calculate reads them, so their conversion messages come first too.
int ChooseOrder(const Options& o, char separator) {
    RequestTexts texts = o.texts;
    texts.order = "2";
    ReadRequest(texts, separator);
    MaskRequest mask;
    mask.filterType = FilterType;
    mask.approx = Approx;
    mask.ripple = Ripple;
    mask.fs = SampleFreq;
    mask.f1 = FreqLow;
    mask.f2 = FreqHigh;
    mask.stop1 = StrToFloat(*o.stopF1, separator);
    if (o.stopF2)
        mask.stop2 = StrToFloat(*o.stopF2, separator);
    mask.attenuationDb = StrToFloat(*o.atten, separator);
    return OrderFromMask(mask, separator);
}

// The text the options ask for, or nothing when the request was refused (its messages are then on
// standard error).
std::optional<std::string> Compose(const Options& o) {
    const char separator = SystemDecimalSeparator();
    const bool sweep = o.print == "response";
    LineList listing, log;
    CommandResult result;
    std::optional<DesignDescription> design;

    if (o.listingFile) {
        const std::vector<std::string> lines = ReadListingLines(*o.listingFile);
        SampleFreq = StrToFloat(o.texts.sample, separator);
        const std::optional<int> type = o.typeGiven ? std::optional<int>(o.texts.filterType) : std::nullopt;
        RunListing(lines, type, separator, o.scale, result, sweep ? SweepStep::Run : SweepStep::Skip);
        for (const std::string& m : result.refused)
            std::cerr << m << '\n';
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
        if (o.FromMask()) {
            texts.order = std::to_string(ChooseOrder(o, separator));
            std::cerr << "quelba-design: order " << texts.order << " chosen\n";
        }
        const SweepStep step = sweep ? SweepStep::Run : SweepStep::Skip;
        if (o.print == "listing" || o.print == "log") {
            RunCalculate(texts, separator, o.scale, listing, log, result, step);
        } else {
            // The exports need the tables only; the listing and its log block would be thrown away.
            ReadRequest(texts, separator);
            RunDesign(separator, o.scale, nullptr, nullptr, result, step);
        }
        if (!result.refused.empty()) {
            for (const std::string& m : result.refused)
                std::cerr << m << '\n';
            return std::nullopt;
        }
        design = DescriptionFromState();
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
    ExportSource source{CascadeFromTables(result.highestPower, result.sectionCount, SampleFreq), design, o.scale};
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
