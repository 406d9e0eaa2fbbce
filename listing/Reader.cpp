#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DesignState.h"
#include "listing/Listing.h"
#include "platform/Conversions.h"
#include "platform/Error.h"

namespace {

// A line may hold one value per table row; one token more is enough to refuse it.
constexpr std::size_t kMaxTokens = kMaxCoefs + 1;

// Values on a coefficient line are separated by any control character or space, NUL included
// (a number never holds one), unlike the number texts' own blanks, which start at code 1.
bool IsTokenSeparator(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

std::string_view TrimLeft(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && IsTokenSeparator(text[n])) {
        ++n;
    }
    return text.substr(n);
}

// Length in bytes of the UTF-8 character starting at text[0]: the lead byte and its continuation
// bytes.
std::size_t Utf8CharLength(std::string_view text) {
    std::size_t n = 1;
    while (n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) {
        ++n;
    }
    return n;
}

// The text after the two-character label, whatever the label holds. A multi-byte second
// character is dropped whole, so a Cyrillic letter there does not leave a stray byte behind.
std::string_view DropLabel(std::string_view line) {
    std::string_view rest = line.substr(1); // 'A' or 'B', always one byte
    if (!rest.empty()) {
        rest.remove_prefix(Utf8CharLength(rest));
    }
    return rest;
}

// Splits the text after the label into tokens: each is the longest run of number characters after
// the leading blanks. An empty token (a character no value can start with) ends the scan, as
// nothing after it can be delimited; it is kept so that converting it reports the line's fault.
// The scan stops once there are more tokens than a line may hold.
std::vector<std::string_view> ScanTokens(std::string_view text, char sep) {
    std::vector<std::string_view> tokens;
    for (text = TrimLeft(text); !text.empty() && tokens.size() < kMaxTokens; text = TrimLeft(text)) {
        std::size_t n = 0;
        while (n < text.size() && IsNumberChar(text[n], sep)) {
            ++n;
        }
        tokens.push_back(text.substr(0, n));
        if (n == 0) {
            break;
        }
        text.remove_prefix(n);
    }
    return tokens;
}

} // namespace

bool IsNumberChar(char c, char decimalSeparator) {
    return (c >= '0' && c <= '9') || c == '-' || c == decimalSeparator;
}

std::vector<std::string> ListingLines(std::string_view text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<int> ListingValueCounts(const std::vector<std::string>& lines, char decimalSeparator) {
    std::vector<int> counts;
    counts.reserve(lines.size());
    for (const std::string& line : lines) {
        const bool coefficients = !line.empty() && (line[0] == 'A' || line[0] == 'B');
        counts.push_back(coefficients ? static_cast<int>(ScanTokens(DropLabel(line), decimalSeparator).size()) : 0);
    }
    return counts;
}

int ReadListing(const std::vector<std::string>& lines, char decimalSeparator) {
    int columnA = -1;
    int columnB = -1;
    int aLines = 0;

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty() || (line[0] != 'A' && line[0] != 'B')) {
            continue;
        }

        const bool isA = line[0] == 'A';
        int& column = isA ? columnA : columnB;
        ++column;
        if (isA) {
            ++aLines;
        }
        if (column >= kMaxSections) {
            throw QuelbaError(Msg::ListingTooManySections);
        }

        MemoLine.assign(DropLabel(line));
        const std::vector<std::string_view> tokens = ScanTokens(MemoLine, decimalSeparator);
        if (tokens.size() > static_cast<std::size_t>(kMaxCoefs)) {
            throw QuelbaError(Msg::ListingTooManyValues, {IntToStr(static_cast<long long>(i) + 1)});
        }

        double(&table)[kMaxCoefs][kMaxSections] = isA ? CoefA : CoefB;
        for (std::size_t row = 0; row < tokens.size(); ++row) {
            table[row][column] = StrToFloat(tokens[row], decimalSeparator);
        }
    }
    return aLines;
}
