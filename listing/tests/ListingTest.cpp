/*
 * Checks how the design's global state becomes text. WriteListing replaces the listing with a
 * header line plus an A and a B line per section, and appends a titled copy with more decimals to
 * the log. WriteCascadeListing must list a cascade built from the tables exactly as WriteListing
 * does. SaveDesignLog writes the log to a file. Before each call, the fixture's setters fill
 * FilterType, Approx, Ripple, FilterOrder, the frequencies and CoefA/CoefB, where row k is a
 * coefficient and column s a section. The golden texts use the comma and are converted when the
 * point is tested.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Cascade.h"
#include "engine/DesignState.h"
#include "testsupport/CoreTest.h"
#include "listing/Listing.h"
#include "platform/Error.h"

namespace {

using Lines = std::vector<std::string>;

// The golden texts are written with the comma; the point form swaps only a comma between two
// digits, so the comma in the Chebyshev header line stays.
std::string WithSeparator(const std::string& text, char sep) {
    // Starting at 1 and stopping one short of the end keeps both neighbours in range. With ',' as
    // sep the text comes back unchanged. With '.' the value "0,097631" becomes "0.097631", while
    // the header comma that is followed by spaces stays.
    std::string out = text;
    for (std::size_t i = 1; i + 1 < out.size(); ++i) {
        if (out[i] == ',' && std::isdigit(static_cast<unsigned char>(out[i - 1])) &&
            std::isdigit(static_cast<unsigned char>(out[i + 1]))) {
            out[i] = sep;
        }
    }
    return out;
}

Lines WithSeparator(const Lines& lines, char sep) {
    Lines out;
    for (const std::string& line : lines) {
        out.push_back(WithSeparator(line, sep));
    }
    return out;
}

// Takes the first list by value, so a caller can pass a temporary such as {""} and get back a new
// list with b appended.
Lines Concat(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Order 2 gives one section of three values per table, each shown with six decimals.
const Lines kLowPassListing = {
    "      Секция 1",
    "A:  0,097631  0,195262  0,097631",
    "B:  1,000000  -0,942809  0,333333",
};

// Ten lines: five header lines, a blank " ", the section header, the A and B lines with fifteen
// decimals, and a closing blank. The B line sets each value off by three spaces, the A line by
// two.
const Lines kLowPassLog = {
    "  Фильтр нижних частот",
    "  Апроксимация Баттерворта",
    "  Порядок фильтра - 2",
    "  Частота дискретизации - 8000",
    "  Частота среза - 1000",
    " ",
    "      Секция 1",
    "A:  0,097631072937817  0,195262145875635  0,097631072937817",
    "B:   1,000000000000000   -0,942809041582063   0,333333333333333",
    " ",
};

// CoefA[1][0] = -3.2e-7 rounds to zero in the listing (no sign) but keeps sign and digits in the
// log; CoefB[1][1] has one integer digit, so it keeps 5 decimals in the listing and 14 in the log.
const Lines kBandStopListing = {
    "      Секция 1",
    "A:  0,700000  0,000000  1,250000  0,000000  0,700000",
    "B:  1,000000  -0,125000  0,800000  0,062500  0,300000",
    "      Секция 2",
    "A:  0,900000  0,000000  1,750000  0,000000  0,900000",
    "B:  1,000000  -1,847760  1,500000  -0,250000  0,600000",
};

// A band design lists both edge frequencies instead of one cut-off, and the Chebyshev
// approximation adds the ripple to its line. That gives six header lines before the blank.
const Lines kBandStopLog = {
    "  Режекторный фильтр",
    "  Апроксимация Чебышева,  Пульсация - 0,5 %",
    "  Порядок фильтра - 4",
    "  Частота дискретизации - 8000",
    "  Нижняя частота  - 1500",
    "  Верхняя частота - 2500",
    " ",
    "      Секция 1",
    "A:  0,700000000000000  -0,000000320000000  1,250000000000000  0,000000000000000  0,700000000000000",
    "B:   1,000000000000000   -0,125000000000000   0,800000000000000   0,062500000000000   0,300000000000000",
    "      Секция 2",
    "A:  0,900000000000000  0,000000000000000  1,750000000000000  0,000000000000000  0,900000000000000",
    "B:   1,000000000000000   -1,847759065022570   1,500000000000000   -0,250000000000000   "
    "0,600000000000000",
    " ",
};

class WriteListingTest : public quelba_test::DesignStateTest {
protected:

    // One section, in column 0, rows 0 to 2. FreqHigh simply repeats FreqLow.
    static void SetLowPassButterworth2() {
        FilterType = 0;
        Approx = 0;
        Ripple = 0;
        FilterOrder = 2;
        SampleFreq = 8000;
        FreqLow = 1000;
        FreqHigh = 1000;
        const double a[3] = {0.09763107293781749, 0.19526214587563498, 0.09763107293781749};
        const double b[3] = {1.0, -0.9428090415820635, 0.33333333333333337};
        for (int k = 0; k < 3; ++k) {
            CoefA[k][0] = a[k];
            CoefB[k][0] = b[k];
        }
    }

    // Two sections of five coefficients each. The local arrays are written section-first and
    // transposed into CoefA[k][s].
    static void SetBandStopChebyshev4() {
        FilterType = 3;
        Approx = 1;
        Ripple = 0.5;
        FilterOrder = 4;
        SampleFreq = 8000;
        FreqLow = 1500;
        FreqHigh = 2500;
        const double a[2][5] = {{0.7, -3.2e-7, 1.25, 0.0, 0.7}, {0.9, 0.0, 1.75, 0.0, 0.9}};
        const double b[2][5] = {{1.0, -0.125, 0.8, 0.0625, 0.3}, {1.0, -1.8477590650225735, 1.5, -0.25, 0.6}};
        for (int s = 0; s < 2; ++s) {
            for (int k = 0; k < 5; ++k) {
                CoefA[k][s] = a[s][k];
                CoefB[k][s] = b[s][k];
            }
        }
    }
};

// A cascade listed as a value reads as the same lines the tables holding it list as, in both
// separators; a band design's biquads list with their three values, not the type's five.
TEST_F(WriteListingTest, CascadeListingIsTheTablesListing) {
    // Each pass rewrites the tables and checks both designs. The log only collects text here and
    // is not compared.
    for (const char sep : {',', '.'}) {
        SetLowPassButterworth2();
        LineList fromTables, log, fromCascade;
        WriteListing(fromTables, log, sep);
        // CascadeFromTables(2, 1, 8000) must pick up the same cells that WriteListing lists for
        // this single-section design.
        WriteCascadeListing(fromCascade, CascadeFromTables(2, 1, 8000), sep);
        EXPECT_EQ(fromCascade.lines, fromTables.lines);

        SetBandStopChebyshev4();
        WriteListing(fromTables, log, sep);
        // Seeding a stale line shows that WriteCascadeListing replaces the lines rather than
        // appending to the first design's output.
        fromCascade.lines = {"stale"};
        WriteCascadeListing(fromCascade, CascadeFromTables(4, 2, 8000), sep);
        EXPECT_EQ(fromCascade.lines, fromTables.lines);
    }
    // Band-stop selected, biquads given: three values a line.
    SetBandStopChebyshev4();
    LineList biquads;
    // With 2 in place of 4, the same two columns list only rows 0 to 2, as the expected lines
    // show.
    WriteCascadeListing(biquads, CascadeFromTables(2, 2, 8000), ',');
    EXPECT_EQ(biquads.lines, (Lines{"      Секция 1", "A:  0,700000  0,000000  1,250000", "B:  1,000000  -0,125000  0,800000",
                                    "      Секция 2", "A:  0,900000  0,000000  1,750000", "B:  1,000000  -1,847760  1,500000"}));
}

TEST_F(WriteListingTest, LowPassButterworthOrder2ReplacesListingAndAppendsTenLogLines) {
    SetLowPassButterworth2();
    LineList listing;
    // The stale lines must vanish. The log's leading empty line must stay ahead of the ten
    // appended lines.
    listing.lines = {"stale", "lines"};
    LineList log;
    log.lines = {""};

    WriteListing(listing, log, ',');

    EXPECT_EQ(listing.lines, kLowPassListing);
    EXPECT_EQ(log.lines, Concat({""}, kLowPassLog));
    // CoefCount follows the number of values on a section line: 3 here, 5 for the band-stop
    // design.
    EXPECT_EQ(CoefCount, 3);
    // MemoLine holds the last listing line. OutLine holds the log's B line, the one just before
    // the closing blank.
    EXPECT_EQ(MemoLine, kLowPassListing.back());
    EXPECT_EQ(OutLine, kLowPassLog[kLowPassLog.size() - 2]);
}

TEST_F(WriteListingTest, BandStopChebyshevOrder4InBothSeparators) {
    for (char sep : {',', '.'}) {
        // Labels any failure with the separator in use.
        SCOPED_TRACE(std::string("separator ") + sep);
        SetBandStopChebyshev4();
        LineList listing;
        LineList log;
        log.lines = {""};

        WriteListing(listing, log, sep);

        EXPECT_EQ(listing.lines, WithSeparator(kBandStopListing, sep));
        EXPECT_EQ(log.lines, Concat({""}, WithSeparator(kBandStopLog, sep)));
        EXPECT_EQ(CoefCount, 5);
    }
}

// Writing twice appends both log blocks in call order, while the listing holds only the second
// design.
TEST_F(WriteListingTest, LogKeepsEveryDesignInClickOrder) {
    LineList listing;
    LineList log;
    log.lines = {""};

    SetLowPassButterworth2();
    WriteListing(listing, log, ',');
    SetBandStopChebyshev4();
    WriteListing(listing, log, ',');

    EXPECT_EQ(log.lines, Concat(Concat({""}, kLowPassLog), kBandStopLog));
    EXPECT_EQ(listing.lines, kBandStopListing);
}

TEST_F(WriteListingTest, OrderBelowTwoWritesHeaderOnlyAndKeepsCoefCount) {
    SetBandStopChebyshev4();
    // Order 1 with band-stop tables still filled means any section output would show up in the
    // listing.
    FilterOrder = 1;
    CoefCount = 3;
    LineList listing;
    listing.lines = {"stale"};
    LineList log;

    WriteListing(listing, log, ',');

    // The listing is cleared. The log gets the first seven band-stop log lines (header and blank)
    // with the order line changed to 1, then a second blank. CoefCount keeps its earlier 3.
    EXPECT_TRUE(listing.lines.empty());
    const Lines header(kBandStopLog.begin(), kBandStopLog.begin() + 7);
    Lines expected = header;
    expected[2] = "  Порядок фильтра - 1";
    expected.push_back(" ");
    EXPECT_EQ(log.lines, expected);
    EXPECT_EQ(CoefCount, 3);
}

// The design log's file name is relative: each test runs in a folder of its own.
using SaveDesignLogTest = quelba_test::TempDirTest;

// Every line, the empty one included, must end in CR LF. The saved bytes must fully replace the
// longer file written before each save.
TEST_F(SaveDesignLogTest, WritesCp1251LinesEachEndedByCrLfOverAnEarlierFile) {
    struct Case {
        const char* name;
        Lines log;
        std::string bytes;
    };
    const Case cases[] = {
        {"run without design", {""}, "\r\n"},
        {"one section header", {"", "      Секция 1", " "}, "\r\n      \xD1\xE5\xEA\xF6\xE8\xFF 1\r\n \r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a file longer than either expected output, so a save that did not
        // truncate would leave its tail behind.
        std::ofstream(kDesignLogFile, std::ios::binary) << "an earlier and longer file\r\n\r\n\r\n";

        SaveDesignLog(c.log);

        EXPECT_EQ(ReadBytes(dir_ / "out.txt"), c.bytes);
    }
}

TEST_F(SaveDesignLogTest, BlockedFileReportsCannotCreateAndASecondSaveSucceeds) {
    // A directory under the log's name keeps the file from being created.
    std::filesystem::create_directory("out.txt");
    const Lines log = {"", "      Секция 1", " "};

    try {
        SaveDesignLog(log);
        FAIL() << "expected QuelbaError";
    } catch (const QuelbaError& e) {
        // The message names the file as given, not its full path.
        EXPECT_STREQ(e.what(), "Cannot create file out.txt");
    }
    // The failed save must leave the blocking directory in place.
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "out.txt"));

    // Once the way is clear, the same log saves in full.
    std::filesystem::remove(dir_ / "out.txt");
    // Saving the same log again must now succeed and produce the same bytes as the first case.
    SaveDesignLog(log);
    EXPECT_EQ(ReadBytes(dir_ / "out.txt"), "\r\n      \xD1\xE5\xEA\xF6\xE8\xFF 1\r\n \r\n");
}

} // namespace
