#pragma once

#include "platform/MessagesEnglish.h"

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
};

// A message of the command in `language`, with its values put in.
Refusal CommandRefusal(CommandMsg code, const std::vector<std::string>& values, MessageLanguage language);

// A message of the core in `language`; `option`, when not empty, is named before it
// ("--f1: 'abc' is not a valid floating point value").
Refusal CoreRefusal(const Message& message, MessageLanguage language, std::string_view option = {});

// The refusals as the command writes them on standard error: one line each, or with --errors json
// one JSON object {"errors": [...], "error_codes": [...]} as batch mode answers a failed line.
std::string RefusalText(const std::vector<Refusal>& refusals, bool json);

// The language of the messages: `option` (--lang) before `environment` (QUELBA_LANG); Russian when
// neither names one. Sets `error` for a language the command does not speak.
MessageLanguage ChooseMessageLanguage(const std::string* option, const char* environment, std::string& error);
