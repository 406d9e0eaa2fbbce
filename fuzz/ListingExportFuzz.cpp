// Any listing, read as Graph reads it, through every export. No crash, no sanitizer report; an
// export either refuses with one of its known messages or is a text without a NaN or an infinity;
// the analysis's stability flag agrees with the poles it lists.
//
// The first byte chooses the separator (bit 0), the section degree (bit 1), the sampling rate
// (bits 2-3) and the scale of the json form's response (bit 4, decibels); the rest is the listing.
// A listing of twenty band sections takes about 2.7 KB (6 decimals) to 4.5 KB (15), so the target
// raises libFuzzer's length limit to 8 KB unless -max_len is given, and its seeds
// (fuzz/corpus/listing_export/) hold listings of twenty sections: libFuzzer lengthens its inputs
// only slowly beyond the longest seed, and from seeds of two sections it stayed under 170 bytes.
#include "analysis/PolesZeros.h"
#include "testsupport/DesignStateReset.h"
#include "engine/Cascade.h"
#include "engine/DesignState.h"
#include "listing/Listing.h"
#include "platform/Error.h"
#include "exports/Export.h"
#include "exports/Quantize.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

bool IsKnownRefusal(ExportFormat format, const QuelbaError& e) {
    const Msg m = e.code();
    // json carries the chart's response, which refuses as Graph does (a section whose denominator
    // vanishes on the circle).
    if (format == ExportFormat::Json && (m == Msg::FpDivisionByZero || m == Msg::FpInvalidOperation))
        return true;
    if (m == Msg::ShiftTooLarge) {
        const std::string& fixed = e.message().arguments.at(0);
        return fixed == "Q15" || fixed == "Q31";
    }
    return m == Msg::FpOverflow || m == Msg::NoSections || m == Msg::SectionLeadZero;
}

// Whether the text holds "nan", "inf" or "infinity" as a word, in any case. A scan of its own: the
// analysis text of twenty sections runs to a megabyte, which std::regex took seconds over under
// the sanitizers, and the run's time limit is 10 s.
bool HasNonFiniteWord(const std::string& text) {
    auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    for (std::size_t i = 0; i < text.size();) {
        if (!letter(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        std::string word;
        while (end < text.size() && (letter(text[end]) || std::isdigit(static_cast<unsigned char>(text[end])) ||
                                     text[end] == '_')) {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(text[end])));
            ++end;
        }
        if (word == "nan" || word == "inf" || word == "infinity")
            return true;
        i = end;
    }
    return false;
}

constexpr double kRates[4] = {8000.0, 1.0, 44100.0, 0.001};

constexpr const char* kMaxLenFlag = "-max_len=8192";

} // namespace

// libFuzzer reads its flags after this call, so a default put into argv here holds for every run,
// scripts/test.sh's included, while a -max_len on the command line still wins.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    for (int i = 1; i < *argc; ++i)
        if (std::string_view((*argv)[i]).starts_with("-max_len="))
            return 0;
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, const_cast<char*>(kMaxLenFlag));
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
    return 0;
}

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
    src.scale = data[0] & 16 ? ResponseScale::Decibel : ResponseScale::Linear;
    // Every measured form runs its report: within this budget (stimuli of 128 samples, a zero-input
    // run of 256, a bound's run of 2^10) an input of twenty sections stays in milliseconds under
    // the sanitizers; the defaults run stimuli of up to 32768 samples, a bound's proof and a
    // zero-input run of up to 2^28 and 2^25 section-samples, seconds in all.
    src.reportBudget = {1 << 10, 256, 128};

    for (int f = 0; f <= static_cast<int>(ExportFormat::Analysis); ++f) {
        const ExportFormat format = static_cast<ExportFormat>(f);
        std::string out;
        try {
            out = ExportText(format, src);
        } catch (const QuelbaError& e) {
            if (!IsKnownRefusal(format, e))
                Fail("unknown refusal", std::string(ExportFormatName(format)) + ": " + e.what());
            continue;
        }
        // The one word of the texts that reads like a number's spelling: the scaling's name.
        for (std::size_t at; (at = out.find("L-infinity")) != std::string::npos;)
            out.erase(at, 10);
        if (HasNonFiniteWord(out))
            Fail("a non-finite number in the export", std::string(ExportFormatName(format)));
        if (format != ExportFormat::Analysis && format != ExportFormat::Json)
            continue;
        const nlohmann::json j = nlohmann::json::parse(out, nullptr, false);
        if (j.is_discarded())
            Fail("the JSON does not parse", std::string(ExportFormatName(format)));
        // stable <=> every listed pole inside the circle (a pole that overflowed is listed as null
        // and counts as outside). The flag is decided exactly on the coefficients; a root found in
        // double within 1e-9 of the circle cannot tell either way, so such a listing is not compared.
        bool inside = true, onTheEdge = false;
        for (const auto& p : j["poles"]) {
            if (!p[0].is_number() || !p[1].is_number()) {
                inside = false;
                continue;
            }
            const double r = std::hypot(p[0].get<double>(), p[1].get<double>());
            onTheEdge = onTheEdge || std::abs(r - 1.0) < 1e-9;
            inside = inside && r < 1.0;
        }
        if (!onTheEdge && j["stable"].get<bool>() != inside)
            Fail("the stability flag disagrees with the poles", std::string(ExportFormatName(format)));
        if (j["marginal"].get<bool>() && !j["stable"].get<bool>())
            Fail("marginal but not stable", std::string(ExportFormatName(format)));
    }
    return 0;
}
