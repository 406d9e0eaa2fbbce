// The listing reader over arbitrary text split into lines. The sanitizers catch any write outside
// the tables (the table index is bounds-checked, the globals have red zones); this target checks
// what the reader may and may not do within them.
#include "engine/DesignState.h"
#include "listing/Listing.h"
#include "platform/Error.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Cells the reader does not name keep this value.
constexpr double kUntouched = -7.25;

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

bool IsNumberCharOf(char c, char sep) { return (c >= '0' && c <= '9') || c == '-' || c == sep; }

// The three refusals the reader has, with the line number or the token they name.
bool IsKnownRefusal(const QuelbaError& e, const std::vector<std::string>& lines, char sep) {
    const std::vector<std::string>& values = e.message().arguments;
    switch (e.code()) {
    case Msg::ListingTooManySections:
        return true;
    case Msg::NotAFloat:
        for (char c : values.at(0))
            if (!IsNumberCharOf(c, sep))
                return false;
        return true;
    case Msg::ListingTooManyValues: {
        const std::string& number = values.at(0);
        if (number.empty() || number.size() > 9 || number.front() == '0' ||
            number.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const std::size_t n = std::stoul(number);
        return n >= 1 && n <= lines.size() && (lines[n - 1][0] == 'A' || lines[n - 1][0] == 'B');
    }
    default:
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const char sep = data[0] & 1 ? ',' : '.';
    const std::vector<std::string> lines =
        ListingLines(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));

    for (int k = 0; k < kMaxCoefs; ++k)
        for (int s = 0; s < kMaxSections; ++s)
            CoefA[k][s] = CoefB[k][s] = kUntouched;

    int aLines = 0;
    int bLines = 0;
    for (const std::string& line : lines) {
        aLines += !line.empty() && line[0] == 'A';
        bLines += !line.empty() && line[0] == 'B';
    }

    try {
        const int sections = ReadListing(lines, sep);
        if (sections < 0 || sections > kMaxSections)
            Fail("section count out of 0..20", std::to_string(sections));
        if (sections != aLines)
            Fail("section count is not the number of A lines", std::to_string(sections));
        if (bLines > kMaxSections)
            Fail("more than 20 B lines were accepted", std::to_string(bLines));
        // The design command takes a listing's section degree from these counts: a line's count
        // must cover every row the reader filled, or a band listing would be read in part.
        const std::vector<int> counts = ListingValueCounts(lines, sep);
        int columns[2] = {0, 0};
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].empty() || (lines[i][0] != 'A' && lines[i][0] != 'B'))
                continue;
            const bool isA = lines[i][0] == 'A';
            const int column = columns[isA ? 0 : 1]++;
            if (counts[i] < 0 || counts[i] > kMaxCoefs)
                Fail("a line that read holds a count out of 0..5", std::to_string(counts[i]));
            for (int k = counts[i]; k < kMaxCoefs; ++k)
                if ((isA ? CoefA : CoefB)[k][column] != kUntouched)
                    Fail("a row beyond the line's count was written", std::to_string(i + 1));
        }
    } catch (const QuelbaError& e) {
        if (!IsKnownRefusal(e, lines, sep))
            Fail("unknown refusal", e.what());
    }

    // Values land only in the columns of the lines met, and every stored value is finite.
    for (int k = 0; k < kMaxCoefs; ++k)
        for (int s = 0; s < kMaxSections; ++s) {
            const double cells[2] = {CoefA[k][s], CoefB[k][s]};
            const int met[2] = {aLines, bLines};
            for (int t = 0; t < 2; ++t) {
                if (!std::isfinite(cells[t]))
                    Fail("a non-finite value was stored", std::to_string(k) + "," + std::to_string(s));
                if (s >= met[t] && cells[t] != kUntouched)
                    Fail("a cell beyond the lines read was written", std::to_string(k) + "," + std::to_string(s));
            }
        }
    return 0;
}
