/*
 * Pins down ReadListing, which parses listing lines into CoefA and CoefB and returns a section
 * count. It works from a table of cases, each naming its lines, separator, result or exact error,
 * and every cell the read writes. The fixture resets the design state and fills both tables with
 * 7.0, so a test can walk every cell and fail on any write beyond those named. Further tests check
 * that ListingValueCounts agrees with what the reader stores, that ListingLines splits text as
 * expected, and which characters IsNumberChar accepts. A full band-pass listing written by
 * WriteListing must also read back to six-digit precision.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/DesignState.h"
#include "testsupport/DesignStateReset.h"
#include "testsupport/CoreTest.h"
#include "listing/Listing.h"
#include "platform/Error.h"

namespace {

using quelba_test::PrintTo;

using Lines = std::vector<std::string>;

// Every cell holds this before a read, so a cell the reader must leave alone shows whether it did.
constexpr double kUntouched = 7.0;

// Sets every cell of both tables, all kMaxCoefs rows by kMaxSections columns, to one value.
void FillTables(double value) {
    for (int k = 0; k < kMaxCoefs; ++k) {
        for (int s = 0; s < kMaxSections; ++s) {
            CoefA[k][s] = value;
            CoefB[k][s] = value;
        }
    }
}

// row is the coefficient index k and column the section s, as in CoefA[k][s].
struct Cell {
    char table; // 'A' or 'B'
    int row;
    int column;
    double value;
};

// A failing case still lists the cells written before the error, because values already parsed
// stay in the tables.
struct ReadCase {
    std::string name;
    Lines lines;
    char sep;
    int sections;                     // the result when no error is expected
    std::optional<std::string> error; // the exact message, when the read must fail
    std::vector<Cell> cells;          // every cell the read writes
};

// The message when a value begins at a character no value may hold, such as x, +, E or the other
// separator. The scan stops there, and the token it yields is empty.
const std::string kEmptyValue = "'' is not a valid floating point value";

// `count` lines "<label>: n" for n = 1..count, and the cells they fill.
Lines NumberedLines(char label, int count) {
    // For example, NumberedLines('A', 3) gives "A: 1", "A: 2" and "A: 3".
    Lines lines;
    for (int n = 1; n <= count; ++n) {
        lines.push_back(std::string(1, label) + ": " + std::to_string(n));
    }
    return lines;
}

std::vector<Cell> NumberedCells(char table, int count) {
    std::vector<Cell> cells;
    // Capped at kMaxSections because the reader refuses the line past the last column. Line n
    // fills row 0 of column n-1 with n, so 21 lines still give 20 cells.
    for (int n = 1; n <= std::min(count, kMaxSections); ++n) {
        cells.push_back({table, 0, n - 1, static_cast<double>(n)});
    }
    return cells;
}

template <typename T> std::vector<T> Join(std::vector<T> a, const std::vector<T>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Returns a fresh list on each call; both the parameterized suite and the count test walk it. The
// error cases show the order of checks. A line whose scan finds six tokens is refused before any
// of its values is stored. A line of five or fewer stores its values left to right until one
// fails, so "A: 1 x 3 4 5 6 7" keeps 1 and then fails on the empty token at x.
std::vector<ReadCase> ReadCases() {
    // A line counts only when its first character is an upper-case A or B. The next character is
    // skipped whatever it is, and values follow. Each A line takes the next A column and each B
    // line the next B column, even with no values. The result is the number of A lines, so B, B,
    // A, B yields 1. Values are runs of digits, minus and the separator, split by spaces and
    // control characters. A 21st line in either table fails with twenty columns already filled.
    return {
        {"UneditedListingOfTwoSections",
         {"      Секция 1", "A:  0,097631  0,195262  0,097631", "B:  1,000000  -0,942809  0,333333",
          "      Секция 2", "A:  1,000000  2,000000  1,000000", "B:  1,000000  -1,847760  0,853553"},
         ',',
         2,
         {},
         {{'A', 0, 0, 0.097631},
          {'A', 1, 0, 0.195262},
          {'A', 2, 0, 0.097631},
          {'B', 0, 0, 1.0},
          {'B', 1, 0, -0.942809},
          {'B', 2, 0, 0.333333},
          {'A', 0, 1, 1.0},
          {'A', 1, 1, 2.0},
          {'A', 2, 1, 1.0},
          {'B', 0, 1, 1.0},
          {'B', 1, 1, -1.84776},
          {'B', 2, 1, 0.853553}}},
        {"PointSeparator",
         {"A:  0.5  -0.25  1.000000", "B:  1.000000  0.5  -0.25"},
         '.',
         1,
         {},
         {{'A', 0, 0, 0.5},
          {'A', 1, 0, -0.25},
          {'A', 2, 0, 1.0},
          {'B', 0, 0, 1.0},
          {'B', 1, 0, 0.5},
          {'B', 2, 0, -0.25}}},
        {"ShortLastValuesAreRead",
         {"A: 1 0 0", "B: -1 12"},
         ',',
         1,
         {},
         {{'A', 0, 0, 1}, {'A', 1, 0, 0}, {'A', 2, 0, 0}, {'B', 0, 0, -1}, {'B', 1, 0, 12}}},
        {"FiveValuesFillAllRows",
         {"B:  1  -0,5  0,25  -0,125  0,0625"},
         ',',
         0,
         {},
         {{'B', 0, 0, 1}, {'B', 1, 0, -0.5}, {'B', 2, 0, 0.25}, {'B', 3, 0, -0.125}, {'B', 4, 0, 0.0625}}},
        {"LinesWithoutValuesCountAndReadingGoesOn",
         {"A:", "A", "B: 5", "A: 3,5"},
         ',',
         3,
         {},
         {{'A', 0, 2, 3.5}, {'B', 0, 0, 5}}},
        {"EmptyAndForeignLinesAreSkipped",
         {"", "A: 1,5", "", "  A: 9", "a: 9", "Б: 9", "", "B: 2"},
         ',',
         1,
         {},
         {{'A', 0, 0, 1.5}, {'B', 0, 0, 2}}},
        {"NoLines", {}, ',', 0, {}, {}},
        {"TablesCountedApart",
         {"B: 1", "B: 2", "A: 3", "B: 4"},
         ',',
         1,
         {},
         {{'B', 0, 0, 1}, {'B', 0, 1, 2}, {'A', 0, 0, 3}, {'B', 0, 2, 4}}},
        {"LabelIsAnyTwoCharacters",
         {"AX1,5 2", "B1 2", "AЖ 3"},
         ',',
         2,
         {},
         {{'A', 0, 0, 1.5}, {'A', 1, 0, 2}, {'B', 0, 0, 2}, {'A', 0, 1, 3}}},
        {"ControlCharactersSeparateValues",
         {"A:\t1\t\t2\r", std::string("B:\x01 3   \0", 10)},
         ',',
         1,
         {},
         {{'A', 0, 0, 1}, {'A', 1, 0, 2}, {'B', 0, 0, 3}}},
        {"TwentySectionsFitTheTables",
         Join(NumberedLines('A', 20), NumberedLines('B', 20)),
         ',',
         20,
         {},
         Join(NumberedCells('A', 20), NumberedCells('B', 20))},
        {"TwentyFirstALineIsRefused", NumberedLines('A', 21), ',', 0, "В листинге больше 20 секций",
         NumberedCells('A', 20)},
        {"TwentyFirstBLineIsRefused", Join(NumberedLines('B', 21), {"A: 1"}), ',', 0,
         "В листинге больше 20 секций", NumberedCells('B', 20)},
        {"SixValuesRefuseTheWholeLine",
         {"A: 1", "B: 1", "A: 1 2 3 4 5 6"},
         ',',
         0,
         "Строка 3: больше пяти коэффициентов",
         {{'A', 0, 0, 1}, {'B', 0, 0, 1}}},
        {"MalformedSixthTokenStillCountsAsSixth",
         {"B: 1 2 3 4 5 x"},
         ',',
         0,
         "Строка 1: больше пяти коэффициентов",
         {}},
        {"SixTokensWinOverAnEarlierMalformedOne",
         {"A: 1 - 3 4 5 6"},
         ',',
         0,
         "Строка 1: больше пяти коэффициентов",
         {}},
        {"RejectedCharacterEndsTheScanBeforeASixthToken",
         {"A: 1 x 3 4 5 6 7"},
         ',',
         0,
         kEmptyValue,
         {{'A', 0, 0, 1}}},
        {"ExponentNotationIsNotRead", {"A: 1,5E-5 2"}, ',', 0, kEmptyValue, {{'A', 0, 0, 1.5}}},
        {"CommaUnderPointSeparator", {"A: 1,5"}, '.', 0, kEmptyValue, {{'A', 0, 0, 1}}},
        {"PointUnderCommaSeparator", {"A: 1.5"}, ',', 0, kEmptyValue, {{'A', 0, 0, 1}}},
        {"SemicolonBetweenValues", {"A: 1;2"}, ',', 0, kEmptyValue, {{'A', 0, 0, 1}}},
        {"PlusSign", {"B: +1"}, ',', 0, kEmptyValue, {}},
        {"CyrillicWhereAValueStarts", {"A: 1 Ж"}, ',', 0, kEmptyValue, {{'A', 0, 0, 1}}},
        {"LoneMinusAsLastValue",
         {"A: 2 -"},
         ',',
         0,
         "'-' is not a valid floating point value",
         {{'A', 0, 0, 2}}},
        {"MinusBetweenDigits", {"B: 1-2"}, ',', 0, "'1-2' is not a valid floating point value", {}},
        {"TwoCommas", {"A: 4 ,, 5"}, ',', 0, "',,' is not a valid floating point value", {{'A', 0, 0, 4}}},
        {"ErrorStopsLaterLines", {"A: x", "B: 1"}, ',', 0, kEmptyValue, {}},
    };
}

class ReadListingTest : public ::testing::TestWithParam<ReadCase> {
protected:
    // Resetting first and then filling with kUntouched means every cell holds 7.0, whatever an
    // earlier test left behind.
    void SetUp() override {
        ResetDesignState();
        FillTables(kUntouched);
    }
};

TEST_P(ReadListingTest, WritesExactlyTheNamedCells) {
    const ReadCase& c = GetParam();

    // The sections field is not checked when an error is expected.
    if (c.error) {
        try {
            ReadListing(c.lines, c.sep);
            ADD_FAILURE() << "expected QuelbaError \"" << *c.error << "\"";
        } catch (const QuelbaError& e) {
            EXPECT_EQ(e.what(), *c.error);
        }
    } else {
        EXPECT_EQ(ReadListing(c.lines, c.sep), c.sections);
    }

    // Walks all cells of both tables. A cell that no Cell entry names must still hold 7.0, so any
    // stray write fails here.
    for (char table : {'A', 'B'}) {
        const auto& coefs = table == 'A' ? CoefA : CoefB;
        for (int k = 0; k < kMaxCoefs; ++k) {
            for (int s = 0; s < kMaxSections; ++s) {
                double expected = kUntouched;
                // If several entries name the same cell, the last one sets the expectation.
                for (const Cell& cell : c.cells) {
                    if (cell.table == table && cell.row == k && cell.column == s) {
                        expected = cell.value;
                    }
                }
                // The streamed text names the failing cell, such as CoefA[0][3].
                EXPECT_DOUBLE_EQ(coefs[k][s], expected) << "Coef" << table << "[" << k << "][" << s << "]";
            }
        }
    }
}

// The case name becomes the test name, so names must stay unique and made only of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Lines, ReadListingTest, ::testing::ValuesIn(ReadCases()),
                         [](const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// The design command decides a listing's section degree from these counts, so they must be what the
// reader takes: on every listing above that reads, the counts add up to the cells it writes.
TEST(ListingValueCountsTest, CountWhatTheReaderStores) {
    for (const ReadCase& c : ReadCases()) {
        if (c.error)
            continue;
        // One count per input line, with zero for lines the reader skips.
        const std::vector<int> counts = ListingValueCounts(c.lines, c.sep);
        ASSERT_EQ(counts.size(), c.lines.size()) << c.name;
        int values = 0;
        for (int n : counts)
            values += n;
        // For example, TwentySectionsFitTheTables has forty lines of one value each, summing to
        // its forty cells.
        EXPECT_EQ(values, static_cast<int>(c.cells.size())) << c.name;
    }
}

TEST(ListingValueCountsTest, CountLinesTheReaderSkipsOrRefuses) {
    const struct {
        const char* name;
        std::string line;
        char sep;
        int count;
    } cases[] = {
        {"section header", "      Секция 1", ',', 0},
        {"label only", "A:", ',', 0},
        {"lower-case label", "a: 1 2 3", ',', 0},
        {"band row", "B:  1,000000  -2,252300  2,276100  -1,231800  0,333300", ',', 5},
        {"sixth value", "A: 1 2 3 4 5 6", ',', 6},
        {"the scan stops at the sixth", "A: 1 2 3 4 5 6 7 8", ',', 6},
        {"malformed value ends the scan", "A: 1 x 3 4", ',', 2},
        {"point under a comma separator", "A: 1.5 2", ',', 2},
        {"control characters separate", std::string("B:\t1\r2\0 3", 9), ',', 3},
    };
    // The count treats a rejected character as one empty token and stops there. So "A: 1 x 3 4"
    // counts 2, and "A: 1.5 2" under the comma also counts 2. The count also stops at six, one
    // more than a line may hold.
    for (const auto& c : cases)
        EXPECT_EQ(ListingValueCounts({c.line}, c.sep), std::vector<int>{c.count}) << c.name;
}

// Only a line feed ends a line. A carriage return stays in its line, a final line feed adds
// nothing, and an empty text gives no lines.
TEST(ListingLinesTest, SplitsAtLineFeedsAndAFinalOneAddsNoLine) {
    const struct {
        const char* text;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"\n", {""}},
        {"A 1", {"A 1"}},
        {"A 1\n", {"A 1"}},
        {"A 1\n\nB 2\r\n", {"A 1", "", "B 2\r"}},
        {"A 1\n\n", {"A 1", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ListingLines(c.text), c.lines) << '"' << c.text << '"';
    // A NUL is a character of its line, not its end.
    EXPECT_EQ(ListingLines(std::string_view("A\0 1\nB", 6)), (Lines{std::string("A\0 1", 4), "B"}));
}

TEST(IsNumberCharTest, AcceptsDigitsMinusAndTheGivenSeparatorOnly) {
    for (char sep : {',', '.'}) {
        // Covers all 256 byte values, cast to char, so bytes above 127 are checked too.
        for (int code = 0; code < 256; ++code) {
            const char c = static_cast<char>(code);
            const bool expected = (c >= '0' && c <= '9') || c == '-' || c == sep;
            EXPECT_EQ(IsNumberChar(c, sep), expected) << "code " << code << ", separator " << sep;
        }
    }
}

// A band-pass design of order 40 fills all twenty columns and five rows; its listing must read
// back into the same cells, to the listing's precision, whatever the separator.
TEST(ListingRoundTripTest, FullTablesReadBackInBothSeparators) {
    for (char sep : {',', '.'}) {
        SCOPED_TRACE(std::string("separator ") + sep);
        ResetDesignState();
        // Band-pass with order 40 fills twenty sections of five rows each.
        FilterType = 2;
        Approx = 0;
        FilterOrder = 40;
        SampleFreq = 8000;
        FreqLow = 1000;
        FreqHigh = 2000;
        double a[kMaxCoefs][kMaxSections];
        double b[kMaxCoefs][kMaxSections];
        for (int k = 0; k < kMaxCoefs; ++k) {
            for (int s = 0; s < kMaxSections; ++s) {
                // Magnitudes from below the listing's last decimal up to two integer digits.
                a[k][s] = std::sin(1.3 * k + 0.7 * s) * 5 * std::pow(10.0, (s % 4) - 2);
                b[k][s] = k == 0 ? 1.0 : 3.9 * std::cos(0.9 * k - 0.4 * s);
                CoefA[k][s] = a[k][s];
                CoefB[k][s] = b[k][s];
            }
        }
        CoefA[3][7] = -3e-7; // listed as an unsigned zero
        // The expectation keeps -3e-7, so the tolerance must accept it coming back as zero.
        a[3][7] = -3e-7;
        LineList listing;
        LineList log;
        WriteListing(listing, log, sep);
        // Twenty sections, each listed as a header, an A line and a B line.
        ASSERT_EQ(listing.lines.size(), 60u);
        // Refilling with 7.0 after writing means every cell must be set by the read for the checks
        // to pass.
        FillTables(kUntouched);

        EXPECT_EQ(ReadListing(listing.lines, sep), 20);

        // Fixed form with 6 decimals keeps at most 6 significant digits.
        auto tolerance = [](double v) { return std::max(5e-7, std::abs(v) * 5e-6) * (1 + 1e-9); };
        // The tolerance is the larger of two bounds. Half a unit of the sixth decimal, 5e-7,
        // bounds small values. Half a unit of the sixth significant digit, 5e-6 of the value,
        // bounds large ones. A 1e-9 slack covers binary rounding. For 43.21 it allows about
        // 2.2e-4, and -3e-7 read back as 0 passes within 5e-7.
        for (int k = 0; k < kMaxCoefs; ++k) {
            for (int s = 0; s < kMaxSections; ++s) {
                EXPECT_NEAR(CoefA[k][s], a[k][s], tolerance(a[k][s])) << "CoefA[" << k << "][" << s << "]";
                EXPECT_NEAR(CoefB[k][s], b[k][s], tolerance(b[k][s])) << "CoefB[" << k << "][" << s << "]";
            }
        }
    }
}

} // namespace
