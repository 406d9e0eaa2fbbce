/*
 * Builds the command's help text from two templates whose @...@ placeholders are filled from the
 * filter-kind, family, format and request-default tables, and turns the command line into an
 * Options value. ParseOptions reads each argument, stores its value as text, as an optional or as
 * a picked word index, and records every option name that took a value (and --batch) in a list.
 * Once all arguments are read, the language is checked and then CheckCombinations tests the
 * options against each other; the first failing check throws a UsageError. WantsJsonErrors and
 * LanguageOption read argv on their own, so a usage error can still be written in the chosen form
 * and language.
 */
#include "cli/Options.h"

#include "engine/FilterKind.h"
#include "engine/OrderSearch.h"
#include "engine/RequestSchema.h"
#include "exports/Export.h"
#include "exports/Formats.h"

#include <algorithm>
#include <charconv>

#include <array>
#include <string_view>
#include <vector>

namespace {

// Placeholders filled by UsageText: @TYPES@, @FAMILIES@, @ORDER_RANGE@, @ORDER@, @FS@, @F1@ and
// @F2@. @FAMILIES@ stands at the start of a line with no newline after it, because FamilyLines
// supplies each line's indentation and its newline. The export forms' lines are appended after
// this head, straight after the --print entries, and the tail follows them.
constexpr const char* kUsageHead =
    "Usage: quelba-design [OPTION]...\n"
    "\n"
    "Designs a digital IIR filter as the Quelba window's Calculate does and prints it, or reads\n"
    "a coefficient listing as its Graph does, or answers a batch of JSON requests.\n"
    "A number of the options takes a point as its decimal separator in every locale, or the\n"
    "separator of the user's locale (LC_ALL, then LC_NUMERIC, then LANG: a comma in ru_RU or\n"
    "de_DE), one separator per number and no grouping: --ripple 0.5 reads the same everywhere.\n"
    "The listing and the log are written with the locale's separator, as the window writes them.\n"
    "\n"
    "  --type      @TYPES@\n"
    "  --approx    the family, and what its edges --f1 and --f2 are:\n"
    "@FAMILIES@"
    "              chebyshev and elliptic pass bands lie between 1 and 1/x (gain 1 at DC for a\n"
    "              low-pass); the others have gain 1 at DC (at the centre for a band-pass)\n"
    "  --order     filter order, @ORDER_RANGE@ (default @ORDER@); the listing and the log take even orders only\n"
    "  --fs        sampling frequency in Hz (default @FS@)\n"
    "  --f1        the family's edge, or lower band edge, in Hz (default @F1@)\n"
    "  --f2        upper band edge in Hz, band types only (default @F2@)\n"
    "  --ripple    pass-band ripple in percent, for chebyshev and elliptic (no default);\n"
    "              with a mask, the pass band's allowed loss for every family but butterworth\n"
    "  --ripple-db  the ripple in dB instead; both name the ratio x of the lowest to the\n"
    "               highest pass-band gain: x = 1 - percent/100 = 10^(-dB/20)\n"
    "  --atten     stop-band attenuation in dB below the pass band's highest gain, for\n"
    "              chebyshev2 and elliptic; with --stop-f1 also what the mask asks\n"
    "  --stop-f1   stop edge in Hz (the lower one for the band types): choose the order, the\n"
    "              smallest from 1 to 40 whose design holds the mask, as --print compare\n"
    "              holds every family: --f1 and --f2 are the pass edges, lost by at most\n"
    "              --ripple (3 dB for butterworth without it), and beyond the stop edges the\n"
    "              gain stays --atten below the pass band's largest; the order and any edge\n"
    "              the design is placed on are named on standard error\n"
    "  --stop-f2   upper stop edge in Hz, band types only\n"
    "  --listing   FILE: read a coefficient listing (- for standard input) instead of designing;\n"
    "              its rows give the section degree (or --type), --fs its sampling frequency\n"
    "  --design    FILE: the design a --print design wrote (or the window saved), - for standard\n"
    "              input: the source of any print in place of the design options (no --type,\n"
    "              --approx, --order, --fs, --f1, --f2, --ripple, --atten, --stop-f1, --listing);\n"
    "              every export is the file's biquads, bit for bit those of the design it holds.\n"
    "              A file that is not a design, of a later version or whose parts disagree is\n"
    "              refused. listing takes a design of an even order or a listing's file; log a\n"
    "              design of an even order, butterworth or chebyshev\n"
    "  --print     what to print (default listing):\n"
    "                listing        the coefficient listing, as the window shows it\n"
    "                log            the design-log block (butterworth and chebyshev only, not\n"
    "                               with --listing)\n"
    "                response       one line per sweep point: frequency TAB magnitude\n"
    "                report         JSON: the measured report of the form --format names\n"
    "                design         the design file: versioned JSON with the request, the mask\n"
    "                               it came from, the zeros, poles and gain in full precision\n"
    "                               and the biquads, read back by --design and the window\n"
    "                compare        every family held to the mask of --f1, --f2, --ripple (or\n"
    "                               --ripple-db), --stop-f1, --stop-f2 and --atten: the order\n"
    "                               each needs, its biquads, multiplies per sample (CMSIS-DSP\n"
    "                               df1), largest pass-band group delay, the edges its design\n"
    "                               took and the Q15 target report's verdict\n"
    "                compare-json   the same as a JSON array\n";

// Holds one placeholder, @REPORT_FORMS@, which UsageText replaces once.
constexpr const char* kUsageTail =
    "  --format    with --print report: the form whose target is measured, one of\n"
    "              @REPORT_FORMS@\n"
    "  --name      NAME: a C identifier in lower case (default quelba) that prefixes every\n"
    "              macro (in upper case), type, function and array of the c, c-float and\n"
    "              cmsis forms, so that two exported filters can share a translation unit\n"
    "  --scale     magnitude scale of response and json: lin (default) or db\n"
    "  --output    FILE: write there instead of standard output. A regular file is replaced\n"
    "              whole through a temporary file (never left half-written) and keeps its mode\n"
    "              and owner; a symbolic link is followed to the file it names; a device or pipe\n"
    "              is written directly\n"
    "  --batch     read JSON requests from standard input, one per line, and write one JSON\n"
    "              answer per line to standard output\n"
    "  --lang      the language of the messages: ru (default) or en; without it the variable\n"
    "              QUELBA_LANG, as for the window\n"
    "  --errors    json: write a refused request's messages on standard error as one JSON\n"
    "              object {\"errors\": [...], \"error_codes\": [...]}, as batch mode answers a\n"
    "              failed line; text (default): one message per line\n"
    "  --help      this text\n"
    "  --version   the program's name and version\n"
    "\n"
    "The report of the float and fixed-point forms runs the target's arithmetic, bit for bit, on\n"
    "test signals beside the double-precision design and gives its verdict first:\n"
    "  impulse   -6 dBFS peak, 2048 samples\n"
    "  chirp     logarithmic, fs/2000 to 0.49 fs, -6 dBFS peak, 8192 samples\n"
    "  noise     uniform white noise, -12 dBFS RMS, std::mt19937_64 seed 1 (top 53 bits of each\n"
    "            draw), for 4 / -ln(r) samples (r the design's largest pole radius; 4096 to\n"
    "            32768), the signal-to-error ratio taken over its second half; then zeros until\n"
    "            the design has decayed from the noise's peak to a quarter of an LSB, and 1024\n"
    "            more (4096 to 32768), a limit cycle looked for in the last 1024\n"
    "  sine      at the pass band's centre (low-pass f1/2, high-pass (f1 + fs/2)/2, band-pass\n"
    "            (f1 + f2)/2, band-stop f1/2; an edited listing: the peak of its magnitude),\n"
    "            -1 dBFS peak, as long as the noise, its gain taken over the second half\n"
    "  sine      the same at the frequency where the pass band's magnitude deviates most\n"
    "  sine      0 dBFS at the design's largest gain: it finds the input limit the report\n"
    "            states and is not in the figures\n"
    "For cmsis-q31 every level is 12 dB lower: its documentation asks for the input within +-0.25.\n"
    "The errors are against the double-precision design run on the same rounded input.\n"
    "\n"
    "Exit status: 0 done, 1 refused request, failed design or failed write (message on stderr;\n"
    "in batch mode, any line answered with errors), 2 usage error.\n"
    "\n"
    "Batch mode answers every line that is not blank (spaces, tabs, a carriage return) with one\n"
    "JSON line; blank lines are counted but get no answer, so an answer pairs with its request by\n"
    "its \"line\" number. Answers may gain keys in later versions. A number that is not finite is\n"
    "written as null, in the answers and in the json and analysis forms.\n"
    "\n"
    "Every message, the usage errors' and the batch reader's too, is in the language of --lang\n"
    "or QUELBA_LANG (Russian by default); only the system's reason for a failed read or write\n"
    "(\"No space left on device\") is the C library's English, and this help is English. The\n"
    "batch reader's messages about a line (not JSON, unknown key, wrong type, incomplete mask)\n"
    "name the key. A failed line's \"error_codes\" give an identifier for each of its\n"
    "\"errors\", in order: the core's (above_nyquist, order_range, field_not_a_float, ...), the\n"
    "command's (ripple_db_too_big, listing_value, cannot_write_output, ...) or the reader's own\n"
    "(batch_not_json, batch_unknown_key, ...); --errors json gives the same for a refusal outside\n"
    "batch mode (\"usage\" for a usage error). A usage error is said in one line, with a pointer\n"
    "to --help.\n";

// Joins, in table order, the ids of the formats that have a target, with `separator` only between
// two ids; the result is empty when no format has one. The help, --print report and --format
// errors all name the forms through this.
std::string ReportForms(std::string_view separator) {
    std::string out;
    for (const FormatInfo& f : ExportFormats())
        if (f.target) {
            if (!out.empty())
                out += separator;
            out += f.id;
        }
    return out;
}

// Puts `value` in place of every `placeholder`.
void Fill(std::string& text, std::string_view placeholder, std::string_view value) {
    // Each search resumes just past the inserted value, so a value that itself contains the
    // placeholder is not rescanned and the loop ends. For example, "@F1@" replaced by "1000" at
    // position p resumes the search at p + 4.
    for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
}

// "(default)", read through a volatile pointer: a short text the compiler knows is otherwise
// written as immediate stores, which split it in the binary's strings, and the package's check of
// those strings reads the pieces as misspellings.
std::string_view DefaultMark() {
    static const char* volatile mark = "(default)";
    return mark;
}

// "lowpass (default), highpass, bandpass or bandstop": the type words, the default marked.
std::string TypeWords() {
    // The separators give a list in prose: ", " before each later word and " or " before the last
    // one. With four kinds this yields "a, b, c or d", and the mark follows whichever word equals
    // the request schema's default type.
    std::string out;
    for (std::size_t i = 0; i < kFilterKinds.size(); ++i) {
        if (i > 0)
            out += i + 1 == kFilterKinds.size() ? " or " : ", ";
        out += kFilterKinds[i].word;
        if (kFilterKinds[i].word == DefaultText(RequestField::Type))
            out += std::string(" ") + std::string(DefaultMark());
    }
    return out;
}

// One entry a family: its word in a column of 13, then its help, the default marked; the help's
// further lines under its first.
std::string FamilyLines() {
    // Sixteen spaces and the word, brought to exactly 29 characters, put the help in the column
    // after a 13-character word field.
    std::string out;
    for (const FamilyInfo& f : kFamilies) {
        std::string line = "                " + std::string(f.word);
        line.resize(29, ' ');
        // The mark goes only on an entry's first line, since the continuation lines are rebuilt
        // from spaces alone.
        if (f.word == DefaultText(RequestField::Approx))
            line += std::string(DefaultMark()) + " ";
        std::string_view help = f.help;
        // Each newline-ended piece of the help becomes its own line, and later pieces are indented
        // 29 spaces. The piece after the last newline, or the whole help when it has none, is
        // written with its own newline.
        for (std::size_t end = help.find('\n'); end != std::string_view::npos; end = help.find('\n')) {
            out += line + std::string(help.substr(0, end)) + "\n";
            line.assign(29, ' ');
            help.remove_prefix(end + 1);
        }
        out += line + std::string(help) + "\n";
    }
    return out;
}

} // namespace

// Fills the head, then appends one line per export format, then the tail with the report forms.
// Each export line is a piece of the --print list that the head ends in.
std::string UsageText() {
    std::string text = kUsageHead;
    Fill(text, "@TYPES@", TypeWords());
    Fill(text, "@FAMILIES@", FamilyLines());
    Fill(text, "@ORDER_RANGE@", std::to_string(kMinOrder) + " to " + std::to_string(kMaxOrder));
    Fill(text, "@ORDER@", DefaultText(RequestField::Order));
    Fill(text, "@FS@", DefaultText(RequestField::Fs));
    Fill(text, "@F1@", DefaultText(RequestField::F1));
    Fill(text, "@F2@", DefaultText(RequestField::F2));
    for (const FormatInfo& f : ExportFormats()) {
        std::string line = "                " + std::string(f.id);
        // The id starts at column 16 and its help at column 31, or one space after an id long
        // enough to reach that column.
        line.resize(std::max<std::size_t>(line.size() + 1, 31), ' ');
        text += line + std::string(f.help) + "\n";
    }
    std::string tail = kUsageTail;
    // 14 is the length of "@REPORT_FORMS@".
    tail.replace(tail.find("@REPORT_FORMS@"), 14, ReportForms(", "));
    return text + tail;
}

// One line per format for --list-formats: the id, and a TAB and "report" when the form has a
// target that --print report can measure.
std::string FormatListText() {
    std::string out;
    for (const FormatInfo& f : ExportFormats())
        out += std::string(f.id) + (f.target ? "\treport\n" : "\n");
    return out;
}

namespace {

// The command's own prints; the export forms' ids come from the format table.
constexpr std::array<std::string_view, 7> kOwnPrints{"listing", "log",     "response",    "report",
                                                     "design",  "compare", "compare-json"};

// Returns the index of `value` among `words`; the index is what the caller stores. An unlisted
// value throws UnknownValue naming the value, then the option.
template <std::size_t N>
int Pick(std::string_view option, std::string_view value, const std::array<std::string_view, N>& words) {
    for (std::size_t i = 0; i < N; ++i)
        if (words[i] == value)
            return static_cast<int>(i);
    throw UsageError{UsageMsg::UnknownValue, {std::string(value), std::string(option)}};
}

// `given` holds option names without their values, so `has` tests presence whatever form the value
// took, "--fs=8000" or "--fs 8000". The checks run in a fixed order, and only the first one that
// fails is reported.
void CheckCombinations(const Options& o, const std::vector<std::string_view>& given) {
    auto has = [&](std::string_view name) {
        for (std::string_view g : given)
            if (g == name)
                return true;
        return false;
    };
    // Batch mode takes its requests from the input, so every other recorded option is refused.
    // --help, --version and --list-formats are never recorded and so pass here.
    if (o.batch) {
        for (std::string_view g : given)
            if (g != "--batch" && g != "--lang" && g != "--errors")
                throw UsageError{UsageMsg::BatchAlone, {std::string(g)}};
        return;
    }
    if (o.designFile) {
        // The file is the whole design: an option that would also say what to design contradicts it.
        for (const char* name : {"--type", "--approx", "--order", "--fs", "--f1", "--f2", "--ripple", "--ripple-db",
                                 "--atten", "--stop-f1", "--stop-f2", "--listing"})
            if (has(name))
                throw UsageError{UsageMsg::NotWithDesign, {name}};
        // The mask comparisons design afresh from a mask, which a design file cannot supply.
        if (o.Compares())
            throw UsageError{UsageMsg::CompareWithDesign, {o.print}};
    }
    // --print report and --format need each other; the first error lists the forms that can be
    // reported.
    if (o.print == "report" && !o.reportFormat)
        throw UsageError{UsageMsg::ReportNeedsFormat, {ReportForms(", ")}};
    if (o.reportFormat && o.print != "report")
        throw UsageError{UsageMsg::FormatNeedsReport, {}};
    // --name is kept only when --print names an export format that is not a text form. The
    // command's own prints are not export formats, so they are refused too.
    if (has("--name")) {
        const std::optional<ExportFormat> f = ExportFormatNamed(o.print);
        if (!f || FormatOf(*f).kind == FormatKind::Text)
            throw UsageError{UsageMsg::NameNeedsC, {}};
    }
    if (o.listingFile) {
        if (o.print == "log")
            throw UsageError{UsageMsg::LogOfListing, {}};
        if (o.FromMask())
            throw UsageError{UsageMsg::ListingAndMask, {}};
        for (const char* name : {"--order", "--f1", "--f2", "--ripple", "--ripple-db", "--atten", "--approx"})
            if (has(name))
                throw UsageError{UsageMsg::NotWithListing, {name}};
    }
    if (has("--ripple") && has("--ripple-db"))
        throw UsageError{UsageMsg::RippleTwice, {}};
    // Catches an odd order early only when its text is a whole integer from 1 to 39. For example,
    // "7" is refused here, while "8", "41", "abc" or "7.0" pass this check and are judged wherever
    // the order is read as a number.
    if ((o.print == "listing" || o.print == "log") && !o.listingFile && !o.designFile) {
        long long order = 0;
        const std::string& text = o.texts.order;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), order);
        if (error == std::errc() && end == text.data() + text.size() && order > 0 && order < 40 && order % 2 != 0)
            throw UsageError{UsageMsg::OddOrderListed, {o.print, text}};
    }
    // A family that uses ripple needs --ripple or --ripple-db. The exceptions are a listing, a
    // design file or a comparison, which supply it themselves or check for it below.
    if (!o.listingFile && !o.designFile && !o.Compares() && UsesRipple(o.texts.approx) && !has("--ripple") &&
        !has("--ripple-db"))
        throw UsageError{UsageMsg::NeedsRipple, {std::string(kApproximationWords[o.texts.approx])}};
    if (o.print == "log" && !HasLogBlock(o.texts.approx))
        throw UsageError{UsageMsg::LogFamily, {}};
    // Returns early, so the single-design mask checks below never run for a comparison. The
    // stop_f2 test compares band with its presence: band types must give --stop-f2 and the others
    // must not.
    if (o.Compares()) {
        for (const char* name : {"--order", "--approx", "--listing"})
            if (has(name))
                throw UsageError{UsageMsg::NotWithCompare, {name, o.print}};
        const bool band = IsBandType(o.texts.filterType);
        if (!o.stopF1 || !o.atten || (band != o.stopF2.has_value()) || (!has("--ripple") && !has("--ripple-db")))
            throw UsageError{UsageMsg::CompareNeedsMask, {o.print, band ? "--stop-f1, --stop-f2" : "--stop-f1"}};
        return;
    }
    // The edges and attenuation of a single design's mask. The window families can do without a
    // ripple, because the help's 3 dB default covers butterworth.
    if (o.FromMask()) {
        if (has("--order"))
            throw UsageError{UsageMsg::OrderAndMask, {}};
        const bool band = IsBandType(o.texts.filterType);
        if (!band && o.stopF2)
            throw UsageError{UsageMsg::StopF2NotBand, {}};
        if (!o.stopF1 || !o.atten || (band && !o.stopF2))
            throw UsageError{UsageMsg::MaskIncomplete, {band ? "--stop-f1, --stop-f2" : "--stop-f1"}};
        if (!IsWindowFamily(o.texts.approx) && !has("--ripple") && !has("--ripple-db"))
            throw UsageError{UsageMsg::MaskNeedsRipple, {std::string(kApproximationWords[o.texts.approx])}};
    }
}

} // namespace

// Options given as --help, -h, --version or --list-formats take no value and are not recorded, so
// CheckCombinations never sees them. --batch is recorded so batch mode can refuse the other
// options.
Options ParseOptions(int argc, char** argv) {
    Options o;
    std::vector<std::string_view> given;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            continue;
        }
        if (arg == "--version") {
            o.version = true;
            continue;
        }
        if (arg == "--list-formats") {
            o.listFormats = true;
            continue;
        }
        if (arg == "--batch") {
            o.batch = true;
            given.push_back(arg);
            continue;
        }
        std::string_view name = arg, value;
        bool haveValue = false;
        // Only an argument starting with "--" and holding '=' is split there, "--f1=500" giving
        // name "--f1" and value "500". Any other option takes the next argument as its value.
        if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            haveValue = true;
        }
        // The numeric fields go into `texts` as raw text, to be read later with the locale's
        // separator. The others go into optionals, whose emptiness records that the option was not
        // given.
        std::string* text = nullptr;
        std::optional<std::string>* optional = nullptr;
        const std::optional<RequestField> field = RequestFieldOfOption(name);
        if (field) {
            switch (*field) {
            case RequestField::Order: text = &o.texts.order; break;
            case RequestField::Fs: text = &o.texts.sample; break;
            case RequestField::F1: text = &o.texts.freq1; break;
            case RequestField::F2: text = &o.texts.freq2; break;
            case RequestField::Ripple: text = &o.texts.ripple; break;
            case RequestField::RippleDb: optional = &o.rippleDb; break;
            case RequestField::Atten: optional = &o.atten; break;
            case RequestField::StopF1: optional = &o.stopF1; break;
            case RequestField::StopF2: optional = &o.stopF2; break;
            // Type and approx have neither target; their words are picked after the value is read.
            case RequestField::Type:
            case RequestField::Approx: break; // words, read below
            }
        } else if (name == "--listing")
            optional = &o.listingFile;
        else if (name == "--design")
            optional = &o.designFile;
        else if (name == "--output")
            optional = &o.outputFile;
        else if (name == "--lang")
            optional = &o.language;
        else if (name != "--print" && name != "--scale" && name != "--format" && name != "--name" &&
                 name != "--errors")
            throw UsageError{UsageMsg::UnknownOption, {std::string(arg)}};
        if (!haveValue) {
            // The next argument becomes the value whatever it looks like. For example, "--fs --f1"
            // sets fs to the text "--f1".
            if (i + 1 >= argc)
                throw UsageError{UsageMsg::MissingValue, {std::string(name)}};
            value = argv[++i];
        }
        // An option given twice keeps its last value but appears twice in `given`.
        given.push_back(name);
        if (text != nullptr)
            *text = std::string(value);
        else if (optional != nullptr)
            *optional = std::string(value);
        else if (field == RequestField::Type) {
            o.texts.filterType = Pick(name, value, kFilterKindWords);
            // Records that the type came from the command line and not from the schema's default.
            o.typeGiven = true;
        }
        else if (field == RequestField::Approx)
            o.texts.approx = Pick(name, value, kApproximationWords);
        else if (name == "--errors")
            o.errorsJson = Pick(name, value, std::array<std::string_view, 2>{"text", "json"}) == 1;
        else if (name == "--print") {
            // Accepts one of the command's own prints or any export format's id.
            if (std::find(kOwnPrints.begin(), kOwnPrints.end(), value) == kOwnPrints.end() && !ExportFormatNamed(value))
                throw UsageError{UsageMsg::UnknownValue, {std::string(value), "--print"}};
            o.print = std::string(value);
        } else if (name == "--format") {
            const std::optional<ExportFormat> f = ExportFormatNamed(value);
            if (!f || !FormatOf(*f).target)
                throw UsageError{UsageMsg::UnknownFormat, {std::string(value), ReportForms(", ")}};
            o.reportFormat = *f;
        } else if (name == "--name") {
            if (!IsFilterName(value))
                throw UsageError{UsageMsg::BadName, {std::string(value)}};
            o.name = std::string(value);
        } else
            o.scale = Pick(name, value, std::array<std::string_view, 2>{"lin", "db"}) == 0 ? ResponseScale::Linear
                                                                                          : ResponseScale::Decibel;
    }
    // The language text is checked after every argument is read, so an unknown --lang value is
    // reported before any conflict between options.
    if (o.language && *o.language != "ru" && *o.language != "en")
        throw UsageError{UsageMsg::UnknownLanguageOption, {*o.language}};
    CheckCombinations(o, given);
    // The names are copied into owned strings, because `given` holds views into argv.
    for (std::string_view g : given)
        o.given.emplace_back(g);
    return o;
}

// Matches the option's exact name as recorded, with no "=value" part.
bool Options::Given(std::string_view name) const {
    return std::find(given.begin(), given.end(), name) != given.end();
}

// Scans argv without parsing it, so the error form is known even when ParseOptions throws. The
// last --errors counts, any value but "json" means text, and a final "--errors" with no value
// after it changes nothing.
bool WantsJsonErrors(int argc, char** argv) {
    bool json = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--errors="))
            json = arg == "--errors=json";
        else if (arg == "--errors" && i + 1 < argc)
            json = std::string_view(argv[++i]) == "json";
    }
    return json;
}

// Same scan as WantsJsonErrors: 7 is the length of "--lang=", and the last occurrence wins. The
// text is returned unchecked, since ParseOptions rejects values other than ru and en.
std::optional<std::string> LanguageOption(int argc, char** argv) {
    std::optional<std::string> language;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--lang="))
            language = std::string(arg.substr(7));
        else if (arg == "--lang" && i + 1 < argc)
            language = argv[++i];
    }
    return language;
}
