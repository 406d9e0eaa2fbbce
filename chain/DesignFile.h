#pragma once

#include "engine/Cascade.h"
#include "engine/DesignRequest.h"
#include "engine/OrderSearch.h"

#include <optional>
#include <string>
#include <string_view>

// A design saved as a file: what the design command writes with --print design and reads with
// --design, and what the window saves and opens. Versioned JSON; every number is written in the
// shortest form that reads back to the same value (a double; the roots, gain and reference in long
// double, as the exact design holds them), so a file read and written again is the same text, its
// biquads are the biquads it was written from, bit for bit, and the biquads formed again from its
// roots are those same bits: a narrow band of a high order, whose response magnifies the last bit
// of a root rounded to double far beyond 1e-9, reads back too.
//
//   {"format": "quelba-design", "version": 1, "program": "<the writer's version>",
//    "source": "design" | "mask" | "listing",
//    "family": "<--approx word>",                                   (not for a listing)
//    "request": {"type", "approx", "order", "fs", "f1", "f2", "ripple", "atten"},   (not for a listing)
//    "mask": {"pass_f1", "pass_f2", "stop_f1", "stop_f2", "ripple", "atten"},     (source "mask" only)
//    "fs": Hz,
//    "design": {"gain", "reference_omega",                          (not for a listing)
//               "sections": [{"zeros": [[re, im], ...], "poles": [[re, im], ...]}, ...]},
//    "section_degree": 2 | 4,                                       (4: a listing's band sections)
//    "sos": [[b0, b1, b2, a0, a1, a2], ...]}                        (numerator, then denominator)
//
// The design's zeros, poles and gain are the exact design's (engine/Zpk.h); the sos rows are its
// cascade (ZpkCascade in long double, rounded once), so they are what every export of the design
// reads. A listing has no request and no roots: its rows are its sections as
// the listing reader read them.

inline constexpr int kDesignFileVersion = 1;

enum class DesignSource {
    Design,  // from a request
    Mask,    // the design the order search chose for a mask
    Listing, // a listing, perhaps edited: its sections and nothing more
};

struct DesignFile {
    std::string program; // the version of the program that wrote the file
    DesignSource source = DesignSource::Design;
    // The request designed (for a mask, the design the search chose); absent for a listing.
    std::optional<DesignRequest> request;
    // The mask, for source Mask only.
    std::optional<MaskRequest> mask;
    // The sections (a: numerators, b: denominators) with fs and, but for a listing, the zeros,
    // poles and gain in `zpk`.
    Cascade cascade;
};

// The file's text, ending with a line break. The zeros and poles come from cascade.zpk, which a
// design (source Design or Mask) must have and a listing must not. Throws QuelbaError
// Msg::DesignFileNonFinite for a number that is not finite (none of a design that exports is).
std::string DesignFileText(const DesignFile& file);

// Reads a design file. The cascade comes back with the file's sections and fs and, but for a
// listing, with the file's zeros, poles and gain attached as its zpk. Throws QuelbaError with a
// message of its own for a text that is not JSON (Msg::DesignFileNotJson) or not a design
// (Msg::DesignFileNotDesign), a later version (Msg::DesignFileLaterVersion), a missing or mistyped
// value (Msg::DesignFileMissing, Msg::DesignFileWrongType; the key named as a path such as
// "request.fs" or "sos[2]"), a value out of its range (Msg::DesignFileBadValue,
// Msg::DesignFileRowLength), a number that is not finite (Msg::DesignFileNonFinite), more sections
// than the cascade holds (40; 20 for a listing, as the section tables hold:
// Msg::DesignFileTooManySections), and parts that disagree: sos rows whose response differs from
// that of the biquads formed from the file's zeros, poles and gain by more than 1e-9 of its peak
// (Msg::DesignFileSectionsDisagree), or a request whose exact design is not the file's family, fs,
// zeros, poles and gain (Msg::DesignFileRequestDisagree). A request that fails its checks throws
// the check's own message.
DesignFile ReadDesignFile(std::string_view text);

// The words of the sources as the file writes them.
std::string_view DesignSourceWord(DesignSource source);
