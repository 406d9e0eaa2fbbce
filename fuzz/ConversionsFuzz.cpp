// StrToFloat and StrToInt over arbitrary text with either separator, checked against independent
// readings of the same grammar (strtod in the C locale for the value), and the number forms
// checked to read back where they must.
#include "platform/Conversions.h"
#include "platform/Error.h"

#include <bit>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void Fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "%s for text '%.*s'\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

bool IsBlank(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 1 && u <= 32;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text in the form strtod reads in the C locale, when the floating-point grammar accepts it.
std::optional<std::string> FloatGrammar(std::string_view t, char sep) {
    std::size_t i = 0;
    while (i < t.size() && IsBlank(t[i]))
        ++i;
    std::size_t end = t.size();
    while (end > i && IsBlank(t[end - 1]))
        --end;
    std::string out;
    if (i < end && (t[i] == '+' || t[i] == '-'))
        out.push_back(t[i++]);
    int digits = 0;
    bool seenSep = false;
    for (; i < end && (IsDigit(t[i]) || (t[i] == sep && !seenSep)); ++i) {
        digits += IsDigit(t[i]);
        seenSep = seenSep || t[i] == sep;
        out.push_back(IsDigit(t[i]) ? t[i] : '.');
    }
    if (digits == 0)
        return std::nullopt;
    if (i < end && (t[i] == 'e' || t[i] == 'E')) {
        out.push_back('e');
        ++i;
        if (i < end && (t[i] == '+' || t[i] == '-'))
            out.push_back(t[i++]);
        const std::size_t first = i;
        for (; i < end && IsDigit(t[i]); ++i)
            out.push_back(t[i]);
        if (i == first)
            return std::nullopt;
    }
    if (i != end)
        return std::nullopt;
    return out;
}

std::optional<int> IntGrammar(std::string_view t) {
    std::size_t i = 0;
    while (i < t.size() && IsBlank(t[i]))
        ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        negative = t[i++] == '-';
    if (i == t.size())
        return std::nullopt;
    long long v = 0;
    for (; i < t.size(); ++i) {
        if (!IsDigit(t[i]))
            return std::nullopt;
        v = std::min(v * 10 + (t[i] - '0'), 1LL << 40);
    }
    v = negative ? -v : v;
    if (v < INT_MIN || v > INT_MAX)
        return std::nullopt;
    return static_cast<int>(v);
}

// what() is a C string: a text holding a zero byte shows only up to it, in the message as anywhere.
bool IsMessage(const PlatformError& e, std::string_view text, const char* form) {
    const std::string full = "'" + std::string(text) + form;
    return std::string_view(e.what()) == std::string_view(full.c_str());
}

std::string WithSeparator(std::string text, char sep) {
    for (char& c : text)
        if (c == '.')
            c = sep;
    return text;
}

// Reads a number form back; the forms round, so only closeness is asked, except at the top of the
// double range where rounding up may leave it.
void ExpectReadsBack(const std::string& form, double value, double relative, double floor, char sep) {
    double back = 0;
    try {
        back = StrToFloat(form, sep);
    } catch (const PlatformError&) {
        if (std::fabs(value) < 1.797693134862e308)
            Fail("a number form does not read back", form);
        return;
    }
    if (std::fabs(back - value) > relative * std::max(std::fabs(value), floor) + 5e-324)
        Fail("a number form reads back too far from its value", form);
}

void CheckFloat(std::string_view text, char sep) {
    const std::optional<std::string> grammar = FloatGrammar(text, sep);
    std::optional<double> reference;
    if (grammar) {
        errno = 0;
        const double v = std::strtod(grammar->c_str(), nullptr);
        if (!std::isinf(v))
            reference = v;
    }

    double value = 0;
    try {
        value = StrToFloat(text, sep);
    } catch (const PlatformError& e) {
        if (!IsMessage(e, text, "' is not a valid floating point value"))
            Fail("StrToFloat refused with an unknown message", text);
        if (reference)
            Fail("StrToFloat refused a number", text);
        return;
    }
    if (!reference)
        Fail("StrToFloat accepted what is not a number or overflows", text);
    if (!std::isfinite(value))
        Fail("StrToFloat returned a non-finite value", text);
    if (std::bit_cast<std::uint64_t>(value) != std::bit_cast<std::uint64_t>(*reference))
        Fail("StrToFloat differs from the correctly rounded value", text);

    // The shortest exact text reads back to the same bits, the sign of zero included.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    const std::string shortest = WithSeparator(std::string(buf, res.ptr), sep);
    if (std::bit_cast<std::uint64_t>(StrToFloat(shortest, sep)) != std::bit_cast<std::uint64_t>(value))
        Fail("the shortest text of a value does not read back exactly", shortest);

    ExpectReadsBack(FloatToStr(value, sep), value, 6e-15, 0, sep);
    ExpectReadsBack(FloatToStrF(value, 15, sep), value, 5.2e-15, 0.1, sep);
    const std::string listed = FloatToStrF(value, 6, sep);
    ExpectReadsBack(listed, value, 5.01e-6, 0.1, sep);
    // The listing reader splits values at anything but digits, minus and separator.
    if (std::fabs(value) < 999999.4)
        for (char c : listed)
            if (!IsDigit(c) && c != '-' && c != sep)
                Fail("a listed value holds a character the reader would split at", listed);
}

void CheckInt(std::string_view text) {
    const std::optional<int> reference = IntGrammar(text);
    int value = 0;
    try {
        value = StrToInt(text);
    } catch (const PlatformError& e) {
        if (!IsMessage(e, text, "' is not a valid integer value"))
            Fail("StrToInt refused with an unknown message", text);
        if (reference)
            Fail("StrToInt refused an integer", text);
        return;
    }
    if (!reference || value != *reference)
        Fail("StrToInt differs from the integer grammar", text);
    if (StrToInt(IntToStr(value)) != value)
        Fail("IntToStr does not read back", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // The first byte picks the separator; the rest is the text, zero bytes included.
    const char sep = data[0] & 1 ? ',' : '.';
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    CheckFloat(text, sep);
    CheckInt(text);
    return 0;
}
