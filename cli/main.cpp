// quelba-design: the window's Calculate and Graph without the window, for scripts and batch work.
#include "chain/Commands.h"
#include "chain/Compare.h"
#include "chain/DesignFile.h"
#include "analysis/Stability.h"
#include "cli/Batch.h"
#include "cli/Options.h"
#include "cli/Refusal.h"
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
#include "platform/Memory.h"
#include "platform/MessagesEnglish.h"
#include "platform/TextFile.h"
#include "exports/Export.h"
#include "exports/Numbers.h"
#include "exports/TargetReport.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The language of the messages, chosen once by main.
MessageLanguage language = MessageLanguage::Russian;

[[noreturn]] void Refuse(CommandMsg code, const std::vector<std::string>& values) {
    throw Refused{{CommandRefusal(code, values, language)}};
}

// A note or warning of the command in the chosen language.
std::string Note(CommandMsg code, const std::vector<std::string>& values) {
    return CommandRefusal(code, values, language).text;
}

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines)
        out += line + '\n';
    return out;
}

// The whole of an input file, a listing or a design (- for standard input). A folder, or a file
// that fails while it is read (a special file, one the user may not read), is refused with the
// system's reason.
std::string ReadInputFile(const std::string& file) {
    const bool standardInput = file == "-";
    const int fd = standardInput ? STDIN_FILENO : open(file.c_str(), O_RDONLY | O_CLOEXEC);
    const std::string name = InputName(file, language);
    if (fd < 0)
        Refuse(CommandMsg::CannotReadFile, {name, std::strerror(errno)});
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        if (!standardInput)
            close(fd);
        Refuse(CommandMsg::CannotReadFile, {name, std::strerror(EISDIR)});
    }
    std::string text;
    char buf[65536];
    while (true) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            if (!standardInput)
                close(fd);
            Refuse(CommandMsg::CannotReadFile, {name, std::strerror(error)});
        }
        if (n == 0)
            break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    if (!standardInput)
        close(fd);
    return text;
}

// A listing's value that does not read, named by its line: the reader stops at a character no
// value holds (an exponent's E, a point in a comma locale) and reports an empty text, so the
// command finds the line and the whole value itself.
[[noreturn]] void RefuseListingValue(const std::string& file, const std::vector<std::string>& lines, char separator,
                                     const QuelbaError& error) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty() || (line[0] != 'A' && line[0] != 'B'))
            continue;
        try {
            ReadListing({line}, separator);
        } catch (const QuelbaError& e) {
            if (e.code() != Msg::NotAFloat)
                continue;
            // The first blank-separated word after the label that is not a number as the listing has it.
            std::size_t p = line.find_first_of(" \t", 1);
            std::string value;
            while (p != std::string::npos && p < line.size()) {
                const std::size_t start = line.find_first_not_of(" \t\r", p);
                if (start == std::string::npos)
                    break;
                const std::size_t end = line.find_first_of(" \t\r", start);
                const std::string word = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
                bool plain = true;
                for (char c : word)
                    plain = plain && IsNumberChar(c, separator);
                bool reads = plain;
                if (plain) {
                    try {
                        StrToFloat(word, separator);
                    } catch (const QuelbaError&) {
                        reads = false;
                    }
                }
                if (!reads) {
                    value = word;
                    break;
                }
                p = end;
            }
            Refuse(CommandMsg::ListingValue, {InputName(file, language), IntToStr(static_cast<long long>(i) + 1),
                                              value.empty() ? e.message().arguments.at(0) : value, std::string(1, separator)});
        }
    }
    throw error;
}

// A number option's text, as the conversions of the request read it: a point or the locale's
// separator; a text that is no number is refused naming the option.
void LocalNumber(const Options& o, std::string_view option, std::string& text, char separator) {
    if (!o.Given(option))
        return;
    try {
        text = WithLocaleSeparator(text, separator);
    } catch (const QuelbaError&) {
        throw Refused{{CoreRefusal(Message(Msg::FieldNotAFloat, {std::string(option), text}), language)}};
    }
}

void LocalNumber(const Options& o, std::string_view option, std::optional<std::string>& text, char separator) {
    if (text)
        LocalNumber(o, option, *text, separator);
}

Options WithLocalNumbers(Options o, char separator) {
    LocalNumber(o, "--fs", o.texts.sample, separator);
    LocalNumber(o, "--f1", o.texts.freq1, separator);
    LocalNumber(o, "--f2", o.texts.freq2, separator);
    LocalNumber(o, "--ripple", o.texts.ripple, separator);
    LocalNumber(o, "--ripple-db", o.rippleDb, separator);
    LocalNumber(o, "--stop-f1", o.stopF1, separator);
    LocalNumber(o, "--stop-f2", o.stopF2, separator);
    LocalNumber(o, "--atten", o.atten, separator);
    if (o.Given("--order")) {
        try {
            StrToInt(o.texts.order);
        } catch (const QuelbaError&) {
            throw Refused{{CoreRefusal(Message(Msg::FieldNotAnInteger, {"--order", o.texts.order}), language)}};
        }
    }
    return o;
}

// The refused checks' messages, those about the ripple said in dB when the ripple was given so.
Refused RefusalsOf(const std::vector<Message>& messages, const Options& o, char separator) {
    Refused refused;
    for (const Message& m : messages) {
        if (o.rippleDb && (m.code == Msg::RippleTooBig || m.code == Msg::RipplePositive)) {
            const std::string db = FloatToStr(StrToFloat(*o.rippleDb, separator), separator);
            refused.refusals.push_back(CommandRefusal(
                m.code == Msg::RippleTooBig ? CommandMsg::RippleDbTooBig : CommandMsg::RippleDbPositive, {db}, language));
        } else {
            refused.refusals.push_back(CoreRefusal(m, language));
        }
    }
    return refused;
}

// A floating-point fault of a design whose attenuation is beyond what a double resolves is the
// attenuation's fault: said so, naming the option, instead of the bare fault.
void RethrowDesignFault(const QuelbaError& e, const Options& o, char separator) {
    const bool fault = e.code() == Msg::FpOverflow || e.code() == Msg::FpInvalidOperation ||
                       e.code() == Msg::FpDivisionByZero;
    if (fault && o.atten) {
        const double atten = StrToFloat(*o.atten, separator);
        if (atten > 300)
            Refuse(CommandMsg::AttenuationOverflow, {FloatToStr(atten, separator)});
    }
    throw e;
}

// The design the mask options choose (its order, and the edges a placed family's design takes),
// designed by the caller afterwards. The request's other texts are read first, as Calculate reads
// them, so their conversion messages come first too.
DesignRequest ChooseDesign(const RequestTexts& texts, const Options& o, char separator, MaskRequest& mask) {
    RequestTexts first = texts;
    first.order = "2";
    ReadRequest(first, separator);
    mask = MaskRequest{};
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
    if (!IsWindowFamily(Approx) && !UsesRipple(Approx))
        mask.ripple = IsBlank(texts.rippleDb) ? StrToFloat(texts.ripple, separator)
                                              : RipplePercentFromDb(StrToFloat(texts.rippleDb, separator));
    // The listing and the log hold even orders only: their mask chooses among those.
    const bool listed = o.print == "listing" || o.print == "log";
    return DesignFromMask(mask, separator, listed ? OrderRule::Even : OrderRule::Any);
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

// What the user should know of a design beside its print: that its listing's digits change it, or
// that it is unstable or nearly so.
void WarnAboutDesign(const Options& o, const CommandResult& result) {
    // A change that is not finite (the read-back's pole on the circle) has no figure to give.
    if (o.print == "listing" && !std::isfinite(result.listingChangeDb))
        std::cerr << Note(CommandMsg::ListingLostNote, {}) << '\n';
    else if (o.print == "listing" && result.listingChangeDb > kListingNoteDb)
        std::cerr << Note(CommandMsg::ListingChangeNote, {ShortestText(std::round(result.listingChangeDb * 100) / 100)})
                  << '\n';
    if (!result.stability.stable)
        std::cerr << Note(CommandMsg::DesignUnstable, {}) << '\n';
    else if (result.stability.marginal)
        std::cerr << Note(CommandMsg::DesignMarginal, {}) << '\n';
}

std::string ResponseText(const CommandResult& result) {
    std::string out;
    for (const ResponsePoint& p : result.points)
        out += ShortestText(p.f) + '\t' + ShortestText(p.m) + '\n';
    return out;
}

// An export form or the report of `cascade`, the design `design` (none for a listing).
std::string ExportOf(const Options& o, const Cascade& cascade, const std::optional<DesignDescription>& design) {
    ExportSource source{cascade, design, o.scale};
    source.name = o.name;
    if (o.print == "report") {
        MeasureOptions options;
        options.design = design;
        return ReportJsonText(MeasureTarget(source.cascade, *FormatOf(*o.reportFormat).target, options));
    }
    return ExportText(*ExportFormatNamed(o.print), source);
}

// Puts a listing's sections back into the section tables, for the sweep and the listing writer
// that read them there, as --listing leaves them.
void WriteTables(const Cascade& cascade) {
    for (int k = 0; k < kMaxCoefs; ++k)
        for (int s = 0; s < kMaxSections; ++s) {
            const bool inside = k <= cascade.highestPower && s < cascade.sectionCount;
            CoefA[k][s] = inside ? cascade.a[k][s] : 0.0;
            CoefB[k][s] = inside ? cascade.b[k][s] : 0.0;
        }
    SampleFreq = cascade.fs;
}

// A design file as the source of the print. Every export reads the file's own biquads (with its
// roots attached for the analysis), so it is the export of the design the file was written from;
// the listing, the log and the response are made as the design's own were: from the request (run
// again as Calculate runs it) or, for a listing, from its sections in the tables.
std::string ComposeFromDesignFile(const Options& o, char separator) {
    DesignFile file = ReadDesignFile(ReadInputFile(*o.designFile));
    const std::optional<DesignRequest>& request = file.request;
    const bool fromRequest = request.has_value();
    if (o.print == "design") {
        file.program = "quelba-design " QUELBA_VERSION;
        return DesignFileText(file);
    }
    const bool listed = o.print == "listing" || o.print == "log";
    if (listed) {
        const bool even = fromRequest && request->order % 2 == 0;
        const bool can = o.print == "listing" ? even || !fromRequest : even && HasLogBlock(request->approx);
        if (!can)
            Refuse(CommandMsg::DesignFileNoListing, {o.print});
    }
    if (!listed && o.print != "response") {
        CommandResult checked;
        if (fromRequest)
            checked.stability = DenominatorStability(file.cascade);
        WarnAboutDesign(o, checked);
        return ExportOf(o, file.cascade, request);
    }
    LineList listing, log;
    CommandResult result;
    const SweepStep sweep = o.print == "response" ? SweepStep::Run : SweepStep::Skip;
    if (fromRequest) {
        WriteDesignState(*request);
        RunDesign(separator, o.scale, listed ? &listing : nullptr, listed ? &log : nullptr, result, sweep,
                  listed ? OrderRule::Even : OrderRule::Any);
        if (!result.refused.empty())
            throw RefusalsOf(result.refused, o, separator);
        WarnAboutDesign(o, result);
    } else {
        WriteTables(file.cascade);
        SweepTables(file.cascade.highestPower, file.cascade.sectionCount, o.scale, result, sweep);
        if (listed) {
            FilterType = file.cascade.highestPower == HighestPower(kBandPass) ? kBandPass : kLowPass;
            FilterOrder = 2 * file.cascade.sectionCount;
            WriteListing(listing, log, separator);
        }
    }
    if (o.print == "listing")
        return JoinLines(listing.lines);
    if (o.print == "log")
        return JoinLines(log.lines);
    return ResponseText(result);
}

// The text the options ask for; throws Refused (or QuelbaError) when the request is refused.
std::string Compose(const Options& given) {
    const char separator = SystemDecimalSeparator();
    const Options o = WithLocalNumbers(given, separator);
    if (o.Compares())
        return CompareTable(o, separator);
    const bool sweep = o.print == "response";
    if (o.designFile)
        return ComposeFromDesignFile(o, separator);
    LineList listing, log;
    CommandResult result;
    std::optional<DesignDescription> design;
    std::optional<MaskRequest> mask;

    if (o.listingFile) {
        const std::vector<std::string> lines = ListingLines(ReadInputFile(*o.listingFile));
        SampleFreq = StrToFloat(o.texts.sample, separator);
        const std::optional<int> type = o.typeGiven ? std::optional<int>(o.texts.filterType) : std::nullopt;
        try {
            RunListing(lines, type, separator, o.scale, result, sweep ? SweepStep::Run : SweepStep::Skip);
        } catch (const QuelbaError& e) {
            if (e.code() != Msg::NotAFloat)
                throw;
            RefuseListingValue(*o.listingFile, lines, separator, e);
        }
        if (!result.refused.empty())
            throw RefusalsOf(result.refused, o, separator);
        // Lines without a label are skipped as Graph skips them, so a file of numbers alone reads as
        // an empty listing: said, rather than an empty print taken for success.
        if (result.sectionCount == 0)
            Refuse(CommandMsg::ListingNoSections, {InputName(*o.listingFile, language)});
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
        try {
            if (o.FromMask()) {
                const DesignRequest chosen = ChooseDesign(texts, o, separator, mask.emplace());
                std::cerr << Note(CommandMsg::OrderChosen, {IntToStr(chosen.order)});
                if (chosen.f1 != FreqLow || chosen.f2 != FreqHigh)
                    std::cerr << (IsBandType(chosen.filterType)
                                      ? Note(CommandMsg::EdgesChosen, {ShortestText(chosen.f1), ShortestText(chosen.f2)})
                                      : Note(CommandMsg::EdgeChosen, {ShortestText(chosen.f1)}));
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
        } catch (const QuelbaError& e) {
            RethrowDesignFault(e, o, separator);
        }
        if (!result.refused.empty())
            throw RefusalsOf(result.refused, o, separator);
        design = result.request;
        WarnAboutDesign(o, result);
    }

    if (o.print == "listing")
        return JoinLines(listing.lines);
    if (o.print == "log")
        return JoinLines(log.lines);
    if (o.print == "response")
        return ResponseText(result);
    const Cascade cascade =
        result.designed ? result.cascade : CascadeFromTables(result.highestPower, result.sectionCount, SampleFreq);
    if (o.print == "design") {
        DesignFile file;
        file.program = "quelba-design " QUELBA_VERSION;
        file.source = !design ? DesignSource::Listing : mask ? DesignSource::Mask : DesignSource::Design;
        file.request = design;
        file.mask = mask;
        file.cascade = cascade;
        return DesignFileText(file);
    }
    return ExportOf(o, cascade, design);
}

// Standard output, flushed and checked: a write that fails (a full disk, a closed pipe, /dev/full)
// is refused, never taken for success.
void WriteStandardOutput(const std::string& text) {
    std::cout.flush();
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
    if (!written || std::ferror(stdout))
        Refuse(CommandMsg::CannotWriteOutput, {std::strerror(errno != 0 ? errno : EIO)});
}

int Run(const Options& o) {
    const std::string text = Compose(o);
    if (o.outputFile)
        SaveFileReplacing(*o.outputFile, text);
    else
        WriteStandardOutput(text);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    KeepFreedMemoryForReuse();
    const bool jsonErrors = WantsJsonErrors(argc, argv);
    // A usage error: its message and where to read more, as GNU tools answer; the help itself is
    // long enough to push the message off the screen.
    const auto usageError = [&](const UsageError& error) {
        const std::string what = "quelba-design: " + UsageMessage(error, language);
        if (jsonErrors)
            std::cerr << RefusalText({{"usage", what}}, true);
        else
            std::cerr << what << '\n' << TryHelpLine(language) << '\n';
        return 2;
    };
    // The language first, so that even a usage error is said in it.
    std::optional<UsageError> languageError;
    const std::optional<std::string> languageOption = LanguageOption(argc, argv);
    language = ChooseMessageLanguage(languageOption ? &*languageOption : nullptr, std::getenv("QUELBA_LANG"),
                                     languageError);
    Options options;
    try {
        options = ParseOptions(argc, argv);
    } catch (const UsageError& e) {
        return usageError(e);
    }
    if (languageError)
        return usageError(*languageError);
    try {
        if (options.help) {
            WriteStandardOutput(UsageText());
            return 0;
        }
        if (options.listFormats) {
            WriteStandardOutput(FormatListText());
            return 0;
        }
        if (options.version) {
            WriteStandardOutput("quelba-design " QUELBA_VERSION "\n");
            return 0;
        }
        if (options.batch) {
            // Streams of their own, not stdio's: the input's buffer then tells which request lines
            // are already there to be answered together.
            std::ios::sync_with_stdio(false);
            const int status = RunBatch(std::cin, std::cout, language);
            WriteStandardOutput("");
            return status;
        }
        return Run(options);
    } catch (const Refused& r) {
        std::cerr << RefusalText(r.refusals, options.errorsJson);
        return 1;
    } catch (const QuelbaError& e) {
        std::cerr << RefusalText({CoreRefusal(e.message(), language)}, options.errorsJson);
        return 1;
    }
}
