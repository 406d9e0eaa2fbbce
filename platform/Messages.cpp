/*
 * Looks catalogue entries up by code and fills a text's placeholders; the two compile-time checks
 * below are what let EntryOf index the array directly.
 */
#include "platform/Messages.h"

namespace {

// Entry i must carry code i, because EntryOf uses the code itself as the index.
constexpr bool InCodeOrder() {
    for (std::size_t i = 0; i < kMessageCatalogue.size(); ++i)
        if (static_cast<std::size_t>(kMessageCatalogue[i].code) != i)
            return false;
    return true;
}
static_assert(InCodeOrder(), "the catalogue's entries are indexed by their code");
static_assert(static_cast<std::size_t>(Msg::DesignFileRequestDisagree) + 1 == kMessageCatalogue.size(),
              "every code has its entry");

} // namespace

// No search and no bounds check: relies on both static_asserts, so a code added to Msg without its
// entry stops the build instead of reading past the array.
const MessageEntry& EntryOf(Msg code) { return kMessageCatalogue[static_cast<std::size_t>(code)]; }

std::string FillArguments(std::string_view pattern, const std::vector<std::string>& arguments) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // One digit per placeholder, so "%10" gives the first value followed by "0"; a '%' before
        // a non-digit, or a placeholder beyond the values (%3 with two values), is copied as it
        // stands.
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const std::size_t k = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (k < arguments.size()) {
                out += arguments[k];
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}
