#include "platform/Conversions.h"

#include "platform/Error.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstddef>
#include <string>
#include <system_error>

namespace {

// A finite non-negative value as decimal digits: value = 0.d1d2d3... x 10^pointPos. An empty digit
// string is zero. The digits carry no leading zero; trailing zeros may be present.
struct Decimal {
    std::string digits;
    int pointPos = 0;
};

// |value| correctly rounded to `precision` + 1 significant digits by std::to_chars, independent of
// the C locale. A double has at most 767 significant decimal digits, so a precision of 780 gives
// its exact expansion.
constexpr int kExactPrecision = 780;

Decimal DecimalDigits(double value, int precision) {
    Decimal d;
    value = std::fabs(value);
    if (value == 0.0)
        return d;
    char buf[kExactPrecision + 40];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, precision);
    const std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    const std::size_t ePos = text.find('e');
    d.digits.reserve(ePos);
    for (std::size_t i = 0; i < ePos; ++i)
        if (text[i] != '.')
            d.digits.push_back(text[i]);
    int exponent = 0;
    std::string_view expText = text.substr(ePos + 1);
    const bool negExp = expText.front() == '-';
    if (expText.front() == '+' || expText.front() == '-')
        expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
    d.pointPos = (negExp ? -exponent : exponent) + 1;
    return d;
}

void StripTrailingZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
}

// Keeps `keep` significant digits (zero or fewer means nothing survives but a possible carry into
// the next higher place). The digits are exact, or correctly rounded with an apparent tie ruled out,
// so the first dropped digit alone tells whether the remainder is at least half a unit: a 5
// followed by zeros is a true tie and goes away from zero.
void RoundToSignificant(Decimal& d, int keep) {
    if (d.digits.empty() || keep >= static_cast<int>(d.digits.size()))
        return;
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (!up) {
        StripTrailingZeros(d);
        return;
    }
    int i = keep - 1;
    while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
        d.digits[static_cast<std::size_t>(i)] = '0';
        --i;
    }
    if (i >= 0) {
        ++d.digits[static_cast<std::size_t>(i)];
    } else {
        d.digits.insert(d.digits.begin(), '1');
        ++d.pointPos;
    }
    StripTrailingZeros(d);
}

// Twenty-one correctly rounded digits settle every rounding to 15 or fewer digits but one: a
// dropped part that reads "5000..." may be a true tie or lie just below or above it, and only the
// exact expansion tells. Expanding every value exactly costs about ten times as much.
constexpr int kShortPrecision = 20;

bool ApparentTie(const Decimal& d, int keep) {
    if (keep < 0 || keep >= static_cast<int>(d.digits.size()) || d.digits[static_cast<std::size_t>(keep)] != '5')
        return false;
    return d.digits.find_first_not_of('0', static_cast<std::size_t>(keep) + 1) == std::string::npos;
}

// |value| rounded, halves away from zero on its exact binary value, to keepFor(pointPos)
// significant digits. Twenty-one digits of a double never carry into a new leading digit (its
// exact expansion has at most 17 leading nines), so pointPos, and with it keepFor, is the same as
// the exact expansion's.
template <typename KeepFor> Decimal RoundedDecimal(double value, KeepFor keepFor) {
    Decimal d = DecimalDigits(value, kShortPrecision);
    if (d.digits.empty())
        return d;
    int keep = keepFor(d.pointPos);
    if (keep >= kShortPrecision || ApparentTie(d, keep)) {
        d = DecimalDigits(value, kExactPrecision);
        keep = keepFor(d.pointPos);
    }
    RoundToSignificant(d, keep);
    return d;
}

std::string NonFiniteText(double value) {
    if (std::isnan(value))
        return "NAN";
    return value < 0 ? "-INF" : "INF";
}

// Scientific notation of the general form: "1E-6", "1,5E20", "-2,25E15".
std::string ScientificText(const Decimal& d, bool negative, char sep) {
    std::string out;
    if (negative)
        out.push_back('-');
    out.push_back(d.digits[0]);
    if (d.digits.size() > 1) {
        out.push_back(sep);
        out.append(d.digits, 1, std::string::npos);
    }
    out.push_back('E');
    out += std::to_string(d.pointPos - 1);
    return out;
}

// Integer digits, then the separator and `decimals` digits when decimals > 0 (missing digits are
// zeros). The value must have been rounded so that no digit lies beyond `decimals`.
std::string FixedText(const Decimal& d, bool negative, int decimals, char sep) {
    std::string out;
    if (negative)
        out.push_back('-');
    const int count = static_cast<int>(d.digits.size());
    auto digitAt = [&](int pos) {
        return pos >= 0 && pos < count ? d.digits[static_cast<std::size_t>(pos)] : '0';
    };
    if (d.pointPos <= 0) {
        out.push_back('0');
    } else {
        for (int i = 0; i < d.pointPos; ++i)
            out.push_back(digitAt(i));
    }
    if (decimals > 0) {
        out.push_back(sep);
        for (int i = 0; i < decimals; ++i)
            out.push_back(digitAt(d.pointPos + i));
    }
    return out;
}

[[noreturn]] void ThrowNotFloat(std::string_view text) {
    throw QuelbaError(Msg::NotAFloat, {std::string(text)});
}

[[noreturn]] void ThrowNotInt(std::string_view text) {
    throw QuelbaError(Msg::NotAnInteger, {std::string(text)});
}

// The blanks a number text may carry around it: every control character and the space, as the old
// run-time skipped them; tabs pasted into a field therefore pass as blanks. NUL is no blank.
bool IsNumberBlank(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 1 && u <= 32;
}

struct NumberStart {
    std::size_t index; // first character after the leading blanks and the sign
    bool negative;
};

NumberStart SkipBlanksAndSign(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsNumberBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return {i, negative};
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::string FloatToStr(double value, char decimalSeparator) {
    if (!std::isfinite(value))
        return NonFiniteText(value);
    Decimal d = RoundedDecimal(value, [](int) { return 15; });
    StripTrailingZeros(d);
    if (d.digits.empty())
        return "0";
    const bool negative = value < 0;
    // 1E-4 has pointPos -3; anything below 1E15 has at most 15 integer digits.
    if (d.pointPos >= -3 && d.pointPos <= 15) {
        const int decimals = std::max(0, static_cast<int>(d.digits.size()) - d.pointPos);
        return FixedText(d, negative, decimals, decimalSeparator);
    }
    return ScientificText(d, negative, decimalSeparator);
}

std::string FloatToStrF(double value, int digits, char decimalSeparator) {
    if (!std::isfinite(value))
        return NonFiniteText(value);
    digits = std::max(digits, 0);
    Decimal d = RoundedDecimal(value, [digits](int pointPos) { return std::min(digits, pointPos + digits); });
    StripTrailingZeros(d);
    const bool negative = value < 0 && !d.digits.empty();
    if (!d.digits.empty() && d.pointPos > digits)
        return ScientificText(d, negative, decimalSeparator);
    return FixedText(d, negative, digits, decimalSeparator);
}

std::string IntToStr(long long value) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

double StrToFloat(std::string_view text, char decimalSeparator) {
    const std::size_t n = text.size();
    auto [i, negative] = SkipBlanksAndSign(text);

    std::string mantissa;
    std::size_t intDigits = 0;
    bool seenSeparator = false;
    for (; i < n; ++i) {
        if (IsDigit(text[i])) {
            mantissa.push_back(text[i]);
            if (!seenSeparator)
                ++intDigits;
        } else if (text[i] == decimalSeparator && !seenSeparator) {
            seenSeparator = true;
        } else {
            break;
        }
    }
    if (mantissa.empty())
        ThrowNotFloat(text);

    std::string exponent;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            exponent.push_back(text[i]);
            ++i;
        }
        const std::size_t firstDigit = i;
        while (i < n && IsDigit(text[i]))
            exponent.push_back(text[i++]);
        if (i == firstDigit)
            ThrowNotFloat(text);
    }

    while (i < n && IsNumberBlank(text[i]))
        ++i;
    if (i != n)
        ThrowNotFloat(text);

    const std::size_t firstNonZero = mantissa.find_first_not_of('0');
    if (firstNonZero == std::string::npos)
        return negative ? -0.0 : 0.0;

    std::string canonical;
    canonical.reserve(mantissa.size() + exponent.size() + 4);
    if (negative)
        canonical.push_back('-');
    if (intDigits == 0)
        canonical.push_back('0');
    canonical.append(mantissa, 0, intDigits);
    canonical.push_back('.');
    canonical.append(mantissa, intDigits, std::string::npos);
    if (intDigits == mantissa.size())
        canonical.push_back('0');
    if (!exponent.empty()) {
        canonical.push_back('e');
        canonical += exponent;
    }

    double value = 0.0;
    const auto res = std::from_chars(canonical.data(), canonical.data() + canonical.size(), value);
    if (res.ec == std::errc()) {
        if (std::isinf(value))
            ThrowNotFloat(text);
        return value;
    }
    if (res.ec != std::errc::result_out_of_range)
        ThrowNotFloat(text);

    // Out of range is either too large or too small; the decimal exponent of the leading digit
    // tells which. Saturating keeps absurdly long exponents from overflowing the arithmetic, and
    // far from the double range only the sign of that exponent matters.
    long long exp10 = 0;
    const bool negExp = !exponent.empty() && exponent.front() == '-';
    for (char c : exponent) {
        if (IsDigit(c))
            exp10 = std::min(exp10 * 10 + (c - '0'), 1000000000LL);
    }
    if (negExp)
        exp10 = -exp10;
    const long long leading =
        static_cast<long long>(intDigits) - 1 - static_cast<long long>(firstNonZero) + exp10;
    if (leading >= 0)
        ThrowNotFloat(text);
    return negative ? -0.0 : 0.0;
}

std::string WithLocaleSeparator(std::string_view text, char localeSeparator) {
    std::string local(text);
    if (localeSeparator != '.' && local.find(localeSeparator) == std::string::npos)
        std::replace(local.begin(), local.end(), '.', localeSeparator);
    try {
        StrToFloat(local, localeSeparator);
    } catch (const QuelbaError&) {
        ThrowNotFloat(text);
    }
    return local;
}

double StrToFloatPointOrLocale(std::string_view text, char localeSeparator) {
    return StrToFloat(WithLocaleSeparator(text, localeSeparator), localeSeparator);
}

int StrToInt(std::string_view text) {
    const std::size_t n = text.size();
    auto [i, negative] = SkipBlanksAndSign(text);
    if (i == n)
        ThrowNotInt(text);
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    long long magnitude = 0;
    for (; i < n; ++i) {
        if (!IsDigit(text[i]))
            ThrowNotInt(text);
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > limit)
            ThrowNotInt(text);
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}
