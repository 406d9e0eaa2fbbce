#pragma once

#include "platform/MessagesEnglish.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the design command says when it cannot do what it was asked: each message with the
// identifier a script keys on. The core's messages carry the catalogue's identifiers; the
// command's own (an option's value out of its range, a listing line that does not read, a write
// that failed) have theirs here, in Russian and English as the core's have.

struct Refusal {
    std::string id;
    std::string text;
};

// Thrown by the command's steps; main prints it and exits 1.
struct Refused {
    std::vector<Refusal> refusals;
};

enum class CommandMsg {
    RippleDbTooBig,   // %1 the value
    RippleDbPositive, // %1 the value
    AttenuationOverflow, // %1 the value
    ListingValue,     // %1 the file, %2 the line's number, %3 the value, %4 the separator
    CannotReadFile,   // %1 the file, %2 the system's reason
    CannotWriteOutput, // %1 the system's reason
    DesignFileNoListing, // %1 listing or log
    ListingNoSections, // %1 the file
    // Notes and warnings beside a print, not refusals.
    OrderChosen,      // %1 the order
    EdgeChosen,       // %1 the edge in Hz
    EdgesChosen,      // %1 and %2 the edges in Hz
    ListingChangeNote, // %1 the change in dB
    ListingLostNote,  // the listing read back has no finite magnitude
    DesignUnstable,
    DesignMarginal,
};

// What a command line that cannot run is told, before "Try 'quelba-design --help'".
enum class UsageMsg {
    UnknownOption,          // %1 the argument
    MissingValue,           // %1 the option
    UnknownValue,           // %1 the value, %2 the option
    UnknownFormat,          // %1 the value, %2 the forms with a report
    UnknownLanguageOption,  // %1 the value
    UnknownLanguageVariable, // %1 the variable's value
    BatchAlone,             // %1 the other option
    NotWithDesign,          // %1 the option
    CompareWithDesign,      // %1 compare or compare-json
    ReportNeedsFormat,      // %1 the forms with a report
    FormatNeedsReport,
    NameNeedsC,
    LogOfListing,
    ListingAndMask,
    NotWithListing,         // %1 the option
    RippleTwice,
    OddOrderListed,         // %1 listing or log, %2 the order
    NeedsRipple,            // %1 the family
    LogFamily,
    NotWithCompare,         // %1 the option, %2 compare or compare-json
    CompareNeedsMask,       // %1 compare or compare-json, %2 the stop-edge options
    OrderAndMask,
    StopF2NotBand,
    MaskIncomplete,         // %1 the stop-edge options
    MaskNeedsRipple,        // %1 the family
    BadName,                // %1 the name
};

// A command line the command cannot run: the command says why and exits 2.
struct UsageError {
    UsageMsg code;
    std::vector<std::string> values;
};

// The usage error's message in `language`, with its values put in.
std::string UsageMessage(const UsageError& error, MessageLanguage language);

// The line after a usage error's message, as GNU tools write it.
std::string TryHelpLine(MessageLanguage language);

// "standard input" for "-", in `language`; any other name as it is.
std::string InputName(const std::string& file, MessageLanguage language);

// A message of the command in `language`, with its values put in.
Refusal CommandRefusal(CommandMsg code, const std::vector<std::string>& values, MessageLanguage language);

// A message of the core in `language`.
Refusal CoreRefusal(const Message& message, MessageLanguage language);

// The refusals as the command writes them on standard error: one line each, or with --errors json
// one JSON object {"errors": [...], "error_codes": [...]} as batch mode answers a failed line.
std::string RefusalText(const std::vector<Refusal>& refusals, bool json);

// The language of the messages: `option` (--lang) before `environment` (QUELBA_LANG); Russian when
// neither names one. Sets `error` for a language the command does not speak; the language is then
// the other source's, when that names one it speaks, so that the error itself is said in it.
MessageLanguage ChooseMessageLanguage(const std::string* option, const char* environment,
                                      std::optional<UsageError>& error);
