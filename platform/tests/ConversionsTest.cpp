/*
 * Checks the number conversions of platform/Conversions.h against tables of cases: formatting a
 * double to a fixed number of decimals or to fifteen significant digits, writing an integer, and
 * reading a double or an int back from text. Each test walks an array of rows and compares the
 * exact text or value the conversion returns. A rejected input must throw QuelbaError, and its
 * what() must quote the input unchanged. The parse tests take a separator argument, so both the
 * comma and the point are covered without touching the process locale.
 */
#include "platform/Conversions.h"

#include "platform/Error.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace {

// One FloatToStrF row. `digits` is the count passed to it; `name` and `why` only reach the output
// through SCOPED_TRACE when the row fails.
struct FixedCase {
    const char* name;
    double input;
    int digits;
    char sep;
    const char* expected;
    const char* why;
};

// Whichever limit leaves fewer decimals wins, and the result is padded back to `digits` decimals.
// For 0.0012345678 with 6, six significant digits would need eight decimals, so six decimals win
// and give 0,001235. For 12.345678, six significant digits leave four decimals, 12,3457, which is
// padded to 12,345700.
TEST(FloatToStrF, RoundsToDecimalsOrSignificantDigitsWhicheverKeepsFewer) {
    const FixedCase cases[] = {
        {"below one keeps all decimals", 0.1234567, 6, ',', "0,123457", "six decimals below 1"},
        {"small value keeps all decimals", 0.0012345678, 6, ',', "0,001235", "leading zeros are decimals"},
        {"one to ten keeps five", 3.14159265, 6, ',', "3,141590", "six significant digits, last decimal 0"},
        {"ten to hundred keeps four", 12.345678, 6, ',', "12,345700", "six significant digits"},
        {"carry adds an integer digit", 9.9999996, 6, ',', "10,000000", "9.99999|96 rounds up to 10"},
        {"exact value padded", 1.5, 6, ',', "1,500000", "always exactly six decimals"},
        {"zero", 0.0, 6, ',', "0,000000", "zero has its decimals too"},
        {"point separator", -1.5, 6, '.', "-1.500000", "separator is the caller's"},
        {"log tenth", 0.1, 15, ',', "0,100000000000000", "0.1000000000000000055 at 15 decimals"},
        {"log two thirds", 2.0 / 3.0, 15, ',', "0,666666666666667", "last decimal rounded up"},
        {"log above one", 123.456, 15, ',', "123,456000000000000", "15 significant digits, 12 decimals"},
        {"log largest fixed", 999999999999999.0, 15, ',', "999999999999999,000000000000000",
         "15 integer digits still fixed"},
    };
    // SCOPED_TRACE labels any failure with the row's name and reason. EXPECT_EQ does not stop the
    // loop, so one bad row leaves the others still checked.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.why);
        EXPECT_EQ(FloatToStrF(c.input, c.digits, c.sep), c.expected);
    }
}

// Rounding looks at the double's exact binary value, not at its decimal literal. 0.125 is exact,
// so its tie at the third decimal goes away from zero to 0,13. 0.285 is stored slightly below the
// half, so it goes down to 0,28.
TEST(FloatToStrF, RoundsHalvesAwayFromZeroOnTheExactBinaryValue) {
    const FixedCase cases[] = {
        {"exact tie up", 0.125, 2, ',', "0,13", "0.125 is exact; half-even would give 0,12"},
        {"exact tie negative", -0.125, 2, ',', "-0,13", "away from zero, not up"},
        {"exact tie odd", 0.375, 2, ',', "0,38", "ties always go away from zero"},
        {"below tie in binary", 0.285, 2, ',', "0,28", "0.285 is really 0.28499999..."},
        {"above tie in binary", 0.675, 2, ',', "0,68", "0.675 is really 0.67500000000000004..."},
        {"tie at significant digit", 12345.25, 6, ',', "12345,300000", "six significant digits: one decimal"},
        {"tie at significant digit negative", -1234.125, 6, ',', "-1234,130000",
         "two decimals, away from zero"},
        {"tie to integer", 123456.5, 6, ',', "123457,000000", "six integer digits leave no decimal"},
        {"log tie to integer", 100000000000000.5, 15, ',', "100000000000001,000000000000000",
         "15 integer digits; 1E14 + 0.5 is exact"},
        {"near tie below 21 digits", 0.2624462568401425, 15, ',', "0,262446256840142",
         "the double is 0.26244625684014249999975...: its first 21 digits end in 5000000, an apparent "
         "tie that only the exact expansion resolves downward"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.why);
        EXPECT_EQ(FloatToStrF(c.input, c.digits, c.sep), c.expected);
    }
}

// The minus sign appears only when a nonzero digit survives rounding. -0.0000004 at six decimals
// rounds to all zeros and prints unsigned; at fifteen decimals its 4 is kept, so the sign is kept
// too.
TEST(FloatToStrF, WritesNoMinusSignOnAValueThatRoundsToZero) {
    const FixedCase cases[] = {
        {"negative zero", -0.0, 6, ',', "0,000000", "the sign bit alone shows nothing"},
        {"tiny negative", -0.0000004, 6, ',', "0,000000", "below half a unit"},
        {"negative half unit in decimal", -0.0000005, 6, ',', "0,000000",
         "the double is 4.99999999999999977E-7, below the tie"},
        {"just above half unit", -0.00000051, 6, ',', "-0,000001", "rounds away to one unit"},
        {"log keeps the sign", -0.0000004, 15, ',', "-0,000000400000000", "15 decimals show the value"},
        {"log tiny negative", -1e-16, 15, ',', "0,000000000000000", "below half a unit of the 15th decimal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.why);
        EXPECT_EQ(FloatToStrF(c.input, c.digits, c.sep), c.expected);
    }
}

TEST(FloatToStrF, SwitchesToScientificWhenTheRoundedIntegerPartIsTooLong) {
    const FixedCase cases[] = {
        {"last fixed", 999999.4, 6, ',', "999999,000000", "six integer digits"},
        {"rounds into seven digits", 999999.5, 6, ',', "1E6", "the rounded integer part decides"},
        {"one million", 1e6, 6, ',', "1E6", "seven integer digits"},
        {"six significant digits", 1234567.0, 6, ',', "1,23457E6", "at most six significant digits"},
        {"negative trailing zeros dropped", -2500000.0, 6, ',', "-2,5E6", "general form drops zeros"},
        {"log threshold", 1e15, 15, ',', "1E15", "16 integer digits"},
        {"log fifteen significant", 1234567890123456789.0, 15, '.', "1.23456789012346E18",
         "rounded to 15 significant digits"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.why);
        EXPECT_EQ(FloatToStrF(c.input, c.digits, c.sep), c.expected);
    }
}

// Like FixedCase but with no digit count, because FloatToStr always writes fifteen significant
// digits.
struct GeneralCase {
    const char* name;
    double input;
    char sep;
    const char* expected;
    const char* why;
};

// The fixed form covers magnitudes from 1E-4 up to below 1E15, judged after rounding to fifteen
// digits. nextafter(1e15, 0) rounds up to 1E15 and so turns scientific, while nextafter(1e-4, 0)
// rounds up into the fixed range. Exponents carry no plus sign and no leading zeros, trailing
// zeros are dropped, and NaN and the infinities print as NAN, INF and -INF.
TEST(FloatToStr, WritesFifteenSignificantDigitsInFixedOrScientificNotation) {
    const double inf = std::numeric_limits<double>::infinity();
    const GeneralCase cases[] = {
        {"integer", 8000.0, ',', "8000", "no separator, no decimals"},
        {"half", 0.5, ',', "0,5", "single zero before the separator"},
        {"zero", 0.0, ',', "0", "zero is a plain 0"},
        {"negative zero", -0.0, ',', "0", "no sign on zero"},
        {"negative", -12.5, ',', "-12,5", "hyphen-minus"},
        {"point separator", 0.5, '.', "0.5", "separator is the caller's"},
        {"binary noise dropped", 0.1 + 0.2, ',', "0,3", "0.30000000000000004 at 15 digits"},
        {"last digit rounded", 2.0 / 3.0, ',', "0,666666666666667", "15 significant digits"},
        {"exact tie", 100000000000000.5, ',', "100000000000001", "16th digit is an exact 5"},
        {"smallest fixed", 1e-4, ',', "0,0001", "1E-4 is fixed"},
        {"rounds up to the fixed range", std::nextafter(1e-4, 0.0), ',', "0,0001",
         "9.99999999999999912E-5 rounds to 1E-4"},
        {"below fixed range", 0.00009999, ',', "9,999E-5", "below 1E-4"},
        {"millionth", 1e-6, ',', "1E-6", "no leading zeros in the exponent"},
        {"largest fixed", 999999999999999.0, ',', "999999999999999", "below 1E15"},
        {"rounds up to scientific", std::nextafter(1e15, 0.0), ',', "1E15",
         "999999999999999.875 rounds to 1E15"},
        {"large", 1e20, ',', "1E20", "no plus sign"},
        {"large with fraction", 1.5e20, ',', "1,5E20", "separator inside the mantissa"},
        {"large negative", -1.5e20, '.', "-1.5E20", "sign before the mantissa"},
        {"long mantissa", 123456789012345678.0, ',', "1,23456789012346E17", "15 significant digits"},
        {"denormal", std::numeric_limits<double>::denorm_min(), ',', "4,94065645841247E-324",
         "three-digit negative exponent"},
        {"largest double", DBL_MAX, ',', "1,79769313486232E308", "rounded, not truncated"},
        {"nan", std::nan(""), ',', "NAN", "never produced by the program"},
        {"infinity", inf, ',', "INF", "never produced by the program"},
        {"negative infinity", -inf, ',', "-INF", "never produced by the program"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.why);
        EXPECT_EQ(FloatToStr(c.input, c.sep), c.expected);
    }
}

// Twenty-one correctly rounded digits of each value below read "...5000000" after the fifteenth
// digit, an apparent tie; the exact binary expansion (from Python's decimal module, to 22 digits in
// `why`) lies just below or just above the half, and only it decides the rounding. A rule that
// trusted the apparent tie would round every "below" row away from zero.
TEST(FloatToStr, NearTiesAtTheFifteenthDigitFollowTheExactValue) {
    // Every "below" row must round its fifteenth digit down and every "above" row up. A result one
    // unit off in the last digit shows that the apparent tie decided the rounding.
    const GeneralCase cases[] = {
        {"below", 0.2010670810237285, ',', "0,201067081023728", "2.0106708102372849999995e-1"},
        {"below, negative", -0.2348822129543435, ',', "-0,234882212954343", "-2.3488221295434349999987e-1"},
        {"below, scientific", 2.803674590167435e-05, ',', "2,80367459016743E-5", "2.8036745901674349999971e-5"},
        {"below, large", 116222.5862028345, '.', "116222.586202834", "1.1622258620283449999988e+5"},
        {"above, even fifteenth digit", 7.065196330578285, ',', "7,06519633057829", "7.0651963305782850000014e+0"},
        {"above, scientific", 8.869469532413715e-05, ',', "8,86946953241372E-5", "8.8694695324137150000028e-5"},
        {"above, large", 402224.6258015075, ',', "402224,625801508", "4.0222462580150750000030e+5"},
        {"above, negative, carry drops a zero", -459.6748598205495, ',', "-459,67485982055",
         "-4.5967485982054950000020e+2"},
        {"exact tie, negative", -123456789012345.5, ',', "-123456789012346", "exact: away from zero"},
    };
    // The same loop as the other tables; the separator comes from each row, so point and comma
    // rows mix freely.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.why);
        EXPECT_EQ(FloatToStr(c.input, c.sep), c.expected);
    }
}

// LLONG_MIN's magnitude is one more than LLONG_MAX, so this row checks that all nineteen digits of
// the most negative long long come out.
TEST(IntToStr, WritesPlainDecimalDigits) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(10), "10");
    EXPECT_EQ(IntToStr(-42), "-42");
    EXPECT_EQ(IntToStr(LLONG_MIN), "-9223372036854775808");
}

// `expected` is compared with exact double equality. Each text must therefore read to precisely
// that double: "0,1" must give the same double as the literal 0.1.
struct ParseCase {
    const char* name;
    std::string_view input;
    char sep;
    double expected;
    const char* why;
};

// The accepted shape is blanks, one optional sign, digits with at most one caller's separator, an
// optional exponent with its own optional sign, then blanks. At least one digit must stand before
// or after the separator. Leading zeros in the exponent are skipped, so a 25-character exponent
// that is really 1 still reads as 10.
TEST(StrToFloat, AcceptsTheNumberSyntax) {
    const ParseCase cases[] = {
        {"comma fraction", "1,5", ',', 1.5, "locale separator"},
        {"point fraction", "1.5", '.', 1.5, "the other separator"},
        {"blanks, sign and exponent", "  -2,5E3  ", ',', -2500.0, "all the optional parts"},
        {"plus sign", "+7", ',', 7.0, "explicit plus"},
        {"separator last", "5,", ',', 5.0, "digits before the separator suffice"},
        {"separator first", ",5", ',', 0.5, "digits after the separator suffice"},
        {"lower case exponent", "1e5", ',', 100000.0, "e in either case"},
        {"signed padded exponent", "1E+05", ',', 100000.0, "plus and leading zeros in the exponent"},
        {"negative exponent", "25e-1", ',', 2.5, "exponent sign"},
        {"fraction and exponent", "1,5e2", ',', 150.0, "separator before the exponent"},
        {"tabs are blanks", "\t3\t", ',', 3.0, "control characters count as blanks"},
        {"leading zeros", "000123,4500", ',', 123.45, "ignored"},
        {"nearest double", "0,1", ',', 0.1, "correctly rounded"},
        {"long mantissa", "123456789012345678901234567890", ',', 1.2345678901234568e29,
         "more digits than a double holds"},
        {"largest double", "1,7976931348623157E308", ',', DBL_MAX, "top of the range"},
        {"denormal", "4,9406564584124654E-324", ',', std::numeric_limits<double>::denorm_min(),
         "gradual underflow is kept"},
        {"zero with huge exponent", "0e999999", ',', 0.0, "zero is never out of range"},
        {"long zero exponent", "1e0000000000000000000000001", ',', 10.0, "leading zeros in the exponent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.why);
        EXPECT_EQ(StrToFloat(c.input, c.sep), c.expected);
    }
}

// Underflow is not an error, unlike overflow. 1e-400 lies below the smallest denormal, about
// 4.94E-324, and reads as zero with the text's sign kept.
TEST(StrToFloat, UnderflowGivesASignedZero) {
    const ParseCase cases[] = {
        {"below denormals", "1e-400", ',', 0.0, "too small for a double"},
        {"negative below denormals", "-1e-400", ',', -0.0, "sign kept"},
        {"leading zeros push it below", "0,0000000001e-320", ',', 0.0, "the value, not the exponent, counts"},
        {"absurd exponent", "1e-99999999999999999999", ',', 0.0, "exponent beyond any integer type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.why);
        const double value = StrToFloat(c.input, c.sep);
        // -0.0 == 0.0 holds, so this check alone cannot tell the zeros apart; the signbit
        // comparison below checks the sign.
        EXPECT_EQ(value, 0.0);
        EXPECT_EQ(std::signbit(value), std::signbit(c.expected));
    }
}

// No expected value: every row must be refused with the same message form.
struct RejectCase {
    const char* name;
    std::string_view input;
    char sep;
    const char* why;
};

// Every refusal, whatever its cause (bad syntax, wrong separator, special words, or a value past
// DBL_MAX), produces one message: the input in single quotes followed by "is not a valid floating
// point value".
TEST(StrToFloat, RejectsEverythingElseNamingTheTextAsGiven) {
    using namespace std::string_view_literals;
    const RejectCase cases[] = {
        {"empty", "", ',', "no digit"},
        {"blanks only", "   ", ',', "no digit"},
        {"sign only", "-", ',', "no digit"},
        {"separator only", ",", ',', "no digit"},
        {"sign and separator", "+,", ',', "no digit"},
        {"point under comma locale", "1.5", ',', "the point is not the separator"},
        {"comma under point locale", "1,5", '.', "the comma is not the separator"},
        {"two separators", "1,2,3", ',', "at most one separator"},
        {"thousands grouping", "1 000", ',', "no blank inside the number"},
        {"exponent without digits", "1e", ',', "exponent needs a digit"},
        {"signed exponent without digits", "1E+", ',', "exponent needs a digit"},
        {"exponent without mantissa", "e5", ',', "mantissa needs a digit"},
        {"separator and exponent only", ",e5", ',', "mantissa needs a digit"},
        {"fraction in exponent", "1e5,5", ',', "the exponent is an integer"},
        {"two exponents", "1e5e5", ',', "one exponent"},
        {"double sign", "--1", ',', "one sign"},
        {"mixed signs", "+-1", ',', "one sign"},
        {"blank after sign", "- 1", ',', "sign touches the digits"},
        {"trailing letter", "1,5x", ',', "nothing after the number"},
        {"text after trailing blanks", "1 x", ',', "only blanks may follow"},
        {"delete character", "1\x7F", ',', "only codes 1 to 32 are blanks"},
        {"infinity word", "inf", ',', "no special values"},
        {"infinity capitals", "INF", ',', "no special values"},
        {"nan word", "nan", ',', "no special values"},
        {"hexadecimal", "0x10", ',', "decimal only"},
        {"underscore", "1_000", ',', "no digit separators"},
        {"cyrillic", "Ф", ',', "not a number; UTF-8 bytes reported untouched"},
        {"above largest double", "1,7976931348623159E308", ',', "rounds to infinity"},
        {"overflow", "1e309", ',', "beyond the double range"},
        {"negative overflow", "-1e309", ',', "beyond the double range"},
        {"absurd exponent", "1e99999999999999999999", ',', "exponent beyond any integer type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.why);
        // A row that parses is reported with the value it was read as. An exception of another
        // type is not caught here and escapes the test body.
        try {
            const double value = StrToFloat(c.input, c.sep);
            ADD_FAILURE() << "accepted as " << value;
        } catch (const QuelbaError& e) {
            // The expected text is built from the row's own input, so the message must hold the
            // bytes exactly as given, including multibyte UTF-8.
            EXPECT_EQ(std::string(e.what()),
                      "'" + std::string(c.input) + "' is not a valid floating point value");
        }
    }
    // A NUL cannot survive in the message's C string, so only the rejection is checked.
    EXPECT_THROW(StrToFloat("1\0"sv, ','), QuelbaError) << "NUL is not a blank";
}

// A script's numbers: the point always, the locale's separator too where it differs, one of them
// per number and no grouping; the error quotes the text as the user wrote it.
TEST(StrToFloatPointOrLocale, AcceptsThePointAndTheLocalesSeparator) {
    // NaN marks a row that must be refused. No accepted script number in the table is NaN, and NaN
    // never compares equal, so rows are sorted with isnan rather than ==.
    const struct {
        const char* text;
        char locale;
        double expected; // NaN: refused
        const char* why;
    } cases[] = {
        {"0.5", '.', 0.5, "point locale, point"},
        {"0,5", '.', NAN, "point locale: a comma is no separator there"},
        {"0.5", ',', 0.5, "comma locale, point: a script written elsewhere"},
        {"0,5", ',', 0.5, "comma locale, its own separator"},
        {"-1.25e3", ',', -1250.0, "point with sign and exponent"},
        {".5", ',', 0.5, "point first"},
        {"1.000,5", ',', NAN, "grouping point before the separator"},
        {"1,000.5", ',', NAN, "grouping comma before the point"},
        {"1.000.5", ',', NAN, "two points"},
        {"1,2,3", ',', NAN, "two commas"},
        {"1 000", ',', NAN, "blank grouping"},
        {"", ',', NAN, "empty"},
        {"1e309", ',', NAN, "beyond the double range"},
    };
    for (const auto& c : cases) {
        // The locale character goes into the trace between quotes so that a failing row shows
        // which separator was in force.
        SCOPED_TRACE(std::string(c.text) + " under '" + c.locale + "': " + c.why);
        if (std::isnan(c.expected)) {
            try {
                // The value is discarded: a refused row only needs the throw, and the ADD_FAILURE
                // after it runs only if no throw came.
                StrToFloatPointOrLocale(c.text, c.locale);
                ADD_FAILURE() << "accepted";
            } catch (const QuelbaError& e) {
                EXPECT_EQ(std::string(e.what()), "'" + std::string(c.text) + "' is not a valid floating point value");
            }
        } else {
            // Under a point locale the point is the only separator, so "0,5" is refused. Under a
            // comma locale both the point and the comma are accepted, but never together, which is
            // why "1.000,5" is refused as grouping.
            EXPECT_EQ(StrToFloatPointOrLocale(c.text, c.locale), c.expected);
            // Rewritten for a reader of the locale's separator only, it reads the same.
            EXPECT_EQ(StrToFloat(WithLocaleSeparator(c.text, c.locale), c.locale), c.expected);
        }
    }
}

// Blanks may come only before the sign, and the value must lie in INT_MIN..INT_MAX. "-2147483648"
// is accepted even though its magnitude is one past INT_MAX.
TEST(StrToInt, AcceptsSignedDecimalIntegersThatFit32Bits) {
    const struct {
        const char* name;
        std::string_view input;
        int expected;
        const char* why;
    } cases[] = {
        {"plain", "42", 42, "digits"},
        {"zero", "0", 0, "digits"},
        {"leading blanks and minus", "  -17", -17, "blanks before the sign"},
        {"plus", "+5", 5, "explicit plus"},
        {"tab", "\t8", 8, "tab counts as a blank"},
        {"leading zeros", "007", 7, "ignored"},
        {"largest", "2147483647", INT_MAX, "top of 32 bits"},
        {"smallest", "-2147483648", INT_MIN, "bottom of 32 bits"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.why);
        EXPECT_EQ(StrToInt(c.input), c.expected);
    }
}

// Unlike StrToFloat, which accepts trailing blanks ("  -2,5E3  " reads as -2500), StrToInt refuses
// anything after the last digit, including a blank. Any separator or exponent is refused too, so
// "1,0" and "1e3" fail as integers.
TEST(StrToInt, RejectsEverythingElseNamingTheTextAsGiven) {
    const struct {
        const char* name;
        std::string_view input;
        const char* why;
    } cases[] = {
        {"empty", "", "no digit"},
        {"blank", " ", "no digit"},
        {"sign only", "-", "no digit"},
        {"fraction", "1,0", "integers only"},
        {"point fraction", "1.0", "integers only"},
        {"exponent", "1e3", "integers only"},
        {"trailing blank", "12 ", "nothing after the digits"},
        {"blank inside", "1 2", "nothing after the digits"},
        {"blank after sign", "- 1", "sign touches the digits"},
        {"two signs", "+-1", "one sign"},
        {"hexadecimal", "0x10", "decimal only"},
        {"dollar hexadecimal", "$FF", "decimal only"},
        {"letters", "abc", "not a number"},
        {"one past largest", "2147483648", "32-bit overflow"},
        {"one past smallest", "-2147483649", "32-bit overflow"},
        {"far too large", "99999999999999999999", "overflow of any integer type"},
    };
    // Each row must throw QuelbaError whose text quotes the input and says "is not a valid integer
    // value". An overflow row such as "2147483648" gets the same message as a syntax error.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.why);
        try {
            const int value = StrToInt(c.input);
            ADD_FAILURE() << "accepted as " << value;
        } catch (const QuelbaError& e) {
            // The message is compared as a whole string, so any change to its wording or quoting
            // breaks every row of this table.
            EXPECT_EQ(std::string(e.what()), "'" + std::string(c.input) + "' is not a valid integer value");
        }
    }
}

} // namespace
