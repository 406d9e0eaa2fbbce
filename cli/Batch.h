#pragma once

#include "platform/MessagesEnglish.h"

#include <iosfwd>

// Batch mode: one JSON request per input line, with the command's option names as keys and JSON
// numbers for numbers (no locale), for example
//   {"type": "bandpass", "approx": "chebyshev", "order": 20, "fs": 8000, "f1": 500, "f2": 1500,
//    "ripple": 1, "exports": ["cmsis-q15"]}
// ("order" may be replaced by "stop_f1", "stop_f2" and "atten"; "name" prefixes the C forms'
// identifiers), and one JSON answer per request
// line, in the same order: the design (with "exports", and "reports" holding the measured report
// of each export form that has one), or {"line": N, "errors": [...]} for a line that is not JSON,
// names an unknown key, gives a key a value of the wrong type, or asks for a design that is refused
// or fails. Blank lines get no answer but are counted. It streams: one line is held at a time.
//
// The design's messages are written in `language`. Returns 1 when any line was answered with
// errors, else 0; throws Refused (cli/Refusal.h) when an answer cannot be written, without reading
// further.
int RunBatch(std::istream& in, std::ostream& out, MessageLanguage language = MessageLanguage::Russian);
