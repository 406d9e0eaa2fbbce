// Any listing, read as Graph reads it, through every export. No crash, no sanitizer report; an
// export either refuses with one of its known messages or is a text without a NaN or an infinity;
// the analysis's stability flag agrees with the poles it lists.
#include "analysis/PolesZeros.h"
#include "engine/Cascade.h"
#include "engine/DesignState.h"
#include "listing/Listing.h"
#include "platform/Error.h"
#include "exports/Export.h"
#include "exports/Quantize.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

bool IsKnownRefusal(ExportFormat format, const std::string& m) {
    const std::string section = "Секция ";
    // json carries the chart's response, which refuses as Graph does (a section whose denominator
    // vanishes on the circle).
    if (format == ExportFormat::Json && (m == kMsgDivByZero || m == kMsgInvalidOp))
        return true;
    return m == kMsgOverflow || m == kMsgNoSections ||
           (m.starts_with(section) && m.ends_with(kMsgDenominatorLeadZero)) ||
           ((m.starts_with("Q15") || m.starts_with("Q31")) && m.ends_with(kMsgShiftTooLarge));
}

constexpr double kRates[4] = {8000.0, 1.0, 44100.0, 0.001};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const char sep = data[0] & 1 ? ',' : '.';
    const int highestPower = data[0] & 2 ? 4 : 2;
    const double fs = kRates[(data[0] >> 2) & 3];
    const std::vector<std::string> lines =
        ListingLines(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    ResetDesignState();
    int sections = 0;
    try {
        sections = ReadListing(lines, sep);
    } catch (const QuelbaError&) {
        return 0; // the reader's own refusals are fuzz_listing_reader's business
    }
    ExportSource src;
    src.cascade = CascadeFromTables(highestPower, sections, fs);

    static const std::regex nonFinite(R"(\b(nan|inf|infinity)\b)", std::regex::icase);
    for (int f = 0; f <= static_cast<int>(ExportFormat::Analysis); ++f) {
        const ExportFormat format = static_cast<ExportFormat>(f);
        std::string out;
        try {
            out = ExportText(format, src);
        } catch (const QuelbaError& e) {
            if (!IsKnownRefusal(format, e.what()))
                Fail("unknown refusal", std::string(ExportFormatName(format)) + ": " + e.what());
            continue;
        }
        // The one word of the texts that reads like a number's spelling: the scaling's name.
        for (std::size_t at; (at = out.find("L-infinity")) != std::string::npos;)
            out.erase(at, 10);
        if (std::regex_search(out, nonFinite))
            Fail("a non-finite number in the export", std::string(ExportFormatName(format)));
        if (format != ExportFormat::Analysis && format != ExportFormat::Json)
            continue;
        const nlohmann::json j = nlohmann::json::parse(out, nullptr, false);
        if (j.is_discarded())
            Fail("the JSON does not parse", std::string(ExportFormatName(format)));
        // stable <=> every listed pole inside the circle (a pole that overflowed is listed as null
        // and counts as outside).
        bool inside = true;
        for (const auto& p : j["poles"]) {
            if (!p[0].is_number() || !p[1].is_number()) {
                inside = false;
                continue;
            }
            inside = inside && std::hypot(p[0].get<double>(), p[1].get<double>()) < 1.0;
        }
        if (j["stable"].get<bool>() != inside)
            Fail("the stability flag disagrees with the poles", std::string(ExportFormatName(format)));
        if (j["marginal"].get<bool>() && !j["stable"].get<bool>())
            Fail("marginal but not stable", std::string(ExportFormatName(format)));
    }
    return 0;
}
