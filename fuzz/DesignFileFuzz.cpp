// Any bytes as a design file: ReadDesignFile either refuses with a message of the catalogue (one of
// its own, a request check's or a floating-point fault of designing the file's request) or gives a
// design within the cascade's bounds and every value finite, which written and read again is the
// same text. No other exception leaves it (the JSON library's own errors included), no crash, no
// sanitizer report.
#include "chain/DesignFile.h"
#include "engine/Zpk.h"
#include "platform/Error.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.substr(0, 2000).c_str());
    std::abort();
}

bool Expected(Msg code) {
    switch (code) {
    case Msg::DesignFileNotJson:
    case Msg::DesignFileNotDesign:
    case Msg::DesignFileLaterVersion:
    case Msg::DesignFileMissing:
    case Msg::DesignFileWrongType:
    case Msg::DesignFileBadValue:
    case Msg::DesignFileRowLength:
    case Msg::DesignFileNonFinite:
    case Msg::DesignFileTooManySections:
    case Msg::DesignFileSectionsDisagree:
    case Msg::DesignFileRequestDisagree:
    // The request's checks, and the faults of designing a request that passed them.
    case Msg::AboveNyquist:
    case Msg::EdgeOrder:
    case Msg::RippleTooBig:
    case Msg::OrderRange:
    case Msg::OrderRangeAny:
    case Msg::FrequencyPositive:
    case Msg::RipplePositive:
    case Msg::StopAttenuationPositive:
    case Msg::AttenuationAboveRipple:
    case Msg::EllipticTooSharp:
    case Msg::RangeCheck:
    case Msg::FpDivisionByZero:
    case Msg::FpInvalidOperation:
    case Msg::FpOverflow:
        return true;
    default:
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    DesignFile file;
    try {
        file = ReadDesignFile(input);
    } catch (const QuelbaError& e) {
        if (!Expected(e.code()))
            Fail("an unexpected message", e.what());
        return 0;
    } catch (const std::exception& e) {
        Fail("an exception that is no message", e.what());
    }
    const Cascade& c = file.cascade;
    const bool listing = file.source == DesignSource::Listing;
    if (c.sectionCount < 0 || c.sectionCount > (listing ? 20 : kMaxCascadeSections))
        Fail("a section count outside the tables", std::to_string(c.sectionCount));
    if (listing == file.request.has_value() || listing == static_cast<bool>(c.zpk))
        Fail("a listing with a request or roots, or a design without", input);
    if (file.mask.has_value() != (file.source == DesignSource::Mask))
        Fail("a mask where the source is not mask, or none where it is", input);
    for (int s = 0; s < c.sectionCount; ++s)
        for (int k = 0; k <= c.highestPower; ++k)
            if (!std::isfinite(c.a[k][s]) || !std::isfinite(c.b[k][s]))
                Fail("a coefficient that is not finite", input);
    std::string text;
    try {
        text = DesignFileText(file);
        const std::string again = DesignFileText(ReadDesignFile(text));
        if (again != text)
            Fail("written twice, two texts", text + "\n---\n" + again);
    } catch (const std::exception& e) {
        Fail("a file that read does not write and read again", std::string(e.what()) + "\n" + text);
    }
    return 0;
}
