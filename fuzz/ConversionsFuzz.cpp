// StrToFloat and StrToInt over arbitrary text with either separator, checked against independent
// readings of the same grammar (strtod in the C locale for the value); the number forms checked to
// read back where they must, and to round exact halves and their neighbours right.
#include "platform/Conversions.h"
#include "platform/Error.h"

#include <fuzzer/FuzzedDataProvider.h>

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
bool IsMessage(const QuelbaError& e, std::string_view text, const char* form) {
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
    } catch (const QuelbaError&) {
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
    } catch (const QuelbaError& e) {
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
    } catch (const QuelbaError& e) {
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

// The number forms round halves away from zero on the exact binary value, and a value at or next to
// a half is where a shortcut through fewer digits could go wrong. m / 2^(k+1) with m odd is exactly
// halfway between two k-decimal texts (its k+1-th decimal is the last and a 5), so its rounding is
// known in integers: (m * 5^k + 1) / 2 units of 10^-k away from zero; the doubles next to it round
// to the same text when they lie beyond the half, and to one unit less when they lie short of it.
void CheckHalves(FuzzedDataProvider& in, char sep) {
    const int form = in.ConsumeIntegralInRange(0, 2); // FloatToStr, FloatToStrF 6, FloatToStrF 15
    const int digits = form == 1 ? 6 : 15;
    // The decade [10^i, 10^(i+1)) fixes how many decimals survive; the general form keeps 15
    // significant digits in fixed notation from 1E-4, the fixed form its digits below 1 and digits
    // significant digits above.
    const int i = form == 0 ? in.ConsumeIntegralInRange(-4, 14) : in.ConsumeIntegralInRange(-3, digits - 1);
    const int k = form == 0 ? 14 - i : (i < 0 ? digits : digits - 1 - i);
    const double low = std::pow(10.0, i);
    const double scale = std::ldexp(1.0, k + 1);
    // Odd m with m / 2^(k+1) in the decade; m < 2^53 keeps the value exact, and m * 5^k stays below
    // 2 * 10^15.
    const auto first = static_cast<std::uint64_t>(std::ceil(low * scale));
    const auto last = static_cast<std::uint64_t>(std::ceil(10 * low * scale)) - 1;
    std::uint64_t m = in.ConsumeIntegralInRange(first, last) | 1;
    if (m > last)
        m -= 2;
    if (m < first)
        return;
    const double half = static_cast<double>(m) / scale;
    const int nudge = in.ConsumeIntegralInRange(-1, 1); // short of the half, on it, beyond it
    const bool negative = in.ConsumeBool();
    double value = nudge == 0 ? half : std::nextafter(half, nudge > 0 ? 2 * half : 0.0);
    if (negative)
        value = -value;

    std::uint64_t units = m;
    for (int j = 0; j < k; ++j)
        units *= 5;
    units = nudge < 0 ? (units - 1) / 2 : (units + 1) / 2;
    std::string text;
    for (std::uint64_t u = units; u != 0; u /= 10)
        text.insert(text.begin(), static_cast<char>('0' + static_cast<int>(u % 10)));
    if (static_cast<int>(text.size()) <= k)
        text.insert(0, static_cast<std::size_t>(k + 1) - text.size(), '0');
    const std::size_t intDigits = text.size() - static_cast<std::size_t>(k);
    // A carry to 10^15 in the general form, or to 10^digits in the fixed one, leaves fixed notation.
    if (static_cast<int>(intDigits) > (form == 0 ? 15 : digits))
        return;
    if (k > 0)
        text.insert(intDigits, 1, sep);
    if (form == 0) {
        while (k > 0 && text.back() == '0')
            text.pop_back();
        if (text.back() == sep)
            text.pop_back();
    } else {
        text.append(static_cast<std::size_t>(digits - k), '0');
        if (k == 0)
            text.insert(intDigits, 1, sep);
    }
    if (negative)
        text.insert(0, 1, '-');

    const std::string got = form == 0 ? FloatToStr(value, sep) : FloatToStrF(value, digits, sep);
    if (got != text)
        Fail(("a number form rounds a half wrongly, wanted " + text).c_str(), got);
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
    FuzzedDataProvider in(data + 1, size - 1);
    CheckHalves(in, sep);
    return 0;
}
