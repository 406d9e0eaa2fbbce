#pragma once

#include "cli/Refusal.h"
#include "engine/FilterKind.h"
#include "engine/Request.h"
#include "engine/RequestSchema.h"
#include "exports/Formats.h"
#include "response/Response.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the command line asks for. Numbers stay texts here: they are read with a point or the
// locale's decimal separator (StrToFloatPointOrLocale) and then by the window's own conversions.
struct Options {
    RequestTexts texts = DefaultRequestTexts();
    std::string print = "listing"; // listing, log, response, report, design, or an export format's id
    std::optional<ExportFormat> reportFormat; // --format, with --print report
    std::string name = "quelba";              // --name
    ResponseScale scale = ResponseScale::Linear;
    std::optional<std::string> listingFile; // "-" for standard input
    // A design file (--print design writes one; "-" for standard input): the source of every print
    // in place of the design options.
    std::optional<std::string> designFile;
    std::optional<std::string> outputFile;
    // The ripple in dB instead of --ripple's percent.
    std::optional<std::string> rippleDb;
    // Order from a mask: the stop edges and the attenuation in dB. The attenuation is also the stop
    // band's of a Chebyshev type II or elliptic design, with or without the stop edges.
    std::optional<std::string> stopF1, stopF2, atten;
    bool typeGiven = false; // --type was given: a listing read with --listing then takes its degree
    bool batch = false;
    bool help = false;
    bool version = false;
    bool listFormats = false; // --list-formats, not in the help: the completion is made from it
    std::optional<std::string> language; // --lang: ru or en
    bool errorsJson = false;             // --errors json
    std::vector<std::string> given;      // the options given, by name, in order

    bool Given(std::string_view name) const;

    bool FromMask() const { return stopF1 || stopF2 || (atten && !UsesAttenuation(texts.approx)); }
    // --print compare or compare-json: every family held to the mask.
    bool Compares() const { return print == "compare" || print == "compare-json"; }
};

// Throws UsageError for an unknown option or value, a missing value, or options that do not go
// together (--listing with --print log or the mask options, --order with the mask options,
// --stop-f2 for a low-pass or high-pass, an incomplete mask, --ripple with --ripple-db, --print log
// for a family the design log does not name, --batch with design options, --print report without
// --format or --format without it, --name with a form that is not C, a chebyshev or elliptic design
// without --ripple or --ripple-db, an unknown --lang or --errors, --design with a design option,
// --listing, --batch or a comparison).
Options ParseOptions(int argc, char** argv);

// Whether the command line asks for refusals as JSON (--errors json), looked for before the options
// are read so that a usage error is written that way too.
bool WantsJsonErrors(int argc, char** argv);

// The last --lang value of the command line, looked for before the options are read so that a
// usage error is said in the language asked for.
std::optional<std::string> LanguageOption(int argc, char** argv);

// --help: the options, the export forms from the format table, the report's test signals.
std::string UsageText();

// --list-formats: one line per export form of the table, "ID" or "ID<TAB>report" for a form with
// a measured report. The bash completion is generated from it at build time.
std::string FormatListText();
