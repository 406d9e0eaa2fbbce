// quelba-design's export and analysis forms, the listing input, the order from a mask and --output,
// run as a process.
#include "cli/tests/RunCommand.h"
#include "testsupport/CoreTest.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

using quelba_test::PrintTo;
using quelba_test::RunDesign;

const std::vector<std::string> kBandPass{"--type", "bandpass", "--approx", "chebyshev", "--order", "4",
                                         "--f1",   "500",      "--f2",     "1500",      "--ripple", "1"};

std::vector<std::string> With(std::vector<std::string> args, std::initializer_list<std::string> more) {
    args.insert(args.end(), more);
    return args;
}

// The largest difference in dB between two sos tables' magnitudes (fs 8000), where either lies above
// -40 dB: the biquads of a design and of its listing read back need not share an order or a gain
// split, only a response.
double LargestDbApart(const std::vector<std::vector<double>>& x, const std::vector<std::vector<double>>& y) {
    auto magnitude = [](const std::vector<std::vector<double>>& sos, double f) {
        const std::complex<double> w = std::polar(1.0, -2 * std::numbers::pi * f / 8000);
        std::complex<double> h = 1.0;
        for (const auto& r : sos)
            h *= (r[0] + w * (r[1] + w * r[2])) / (r[3] + w * (r[4] + w * r[5]));
        return std::abs(h);
    };
    double largest = 0;
    for (int i = 0; i < 4000; ++i) {
        const double a = magnitude(x, i), b = magnitude(y, i);
        if (a > 1e-2 || b > 1e-2)
            largest = std::max(largest, std::fabs(20 * std::log10(a / b)));
    }
    return largest;
}

std::vector<std::vector<double>> NumberRows(const std::string& text, char sep) {
    std::vector<std::vector<double>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::vector<double> row;
        std::size_t pos = 0;
        while (pos <= line.size()) {
            const std::size_t end = std::min(line.find(sep, pos), line.size());
            row.push_back(std::stod(line.substr(pos, end - pos)));
            pos = end + 1;
        }
        rows.push_back(row);
    }
    return rows;
}

struct FormCase {
    const char* name;
    const char* print;
    const char* opening; // what the text starts with
};

class ExportForms : public testing::TestWithParam<FormCase> {};

// Every form prints its whole text to standard output, whatever the locale: a Russian one changes
// nothing of it.
TEST_P(ExportForms, PrintTheTextWithAPointInEveryLocale) {
    const FormCase& c = GetParam();
    std::vector<std::string> args = With(kBandPass, {"--print", c.print});
    if (std::string(c.print) == "report")
        args.insert(args.end(), {"--format", "cmsis-q15"});
    const auto english = RunDesign(args);
    ASSERT_EQ(english.status, 0) << english.err;
    EXPECT_TRUE(english.out.starts_with(c.opening)) << english.out.substr(0, 200);
    // Every number of the request is an integer, so it reads the same with a comma.
    const auto russian = RunDesign(args, "ru_RU.UTF-8");
    EXPECT_EQ(russian.out, english.out);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExportForms,
    testing::Values(FormCase{"Sos", "sos", "0."}, FormCase{"Csv", "csv", "b0,b1,b2,a0,a1,a2\n"},
                    FormCase{"Numpy", "numpy", "# Quelba IIR filter: Chebyshev type I band-pass, order 4"},
                    FormCase{"Matlab", "matlab", "% Quelba IIR filter: Chebyshev type I band-pass, order 4"},
                    FormCase{"C", "c", "// Quelba IIR filter"}, FormCase{"CFloat", "c-float", "// Quelba IIR filter"},
                    FormCase{"CmsisF32", "cmsis-f32", "// Quelba IIR filter"},
                    FormCase{"CmsisF32Df1", "cmsis-f32-df1", "// Quelba IIR filter"},
                    FormCase{"Report", "report", "{\n  \"format\": \"cmsis-q15\",\n  \"verdict\": \"usable\""},
                    FormCase{"CmsisQ31", "cmsis-q31", "// Quelba IIR filter"},
                    FormCase{"CmsisQ15", "cmsis-q15", "// Quelba IIR filter"}, FormCase{"Json", "json", "{\n"},
                    FormCase{"Analysis", "analysis", "{\n"}),
    quelba_test::CaseName());

// The report of each measured form, for scripts: the verdict and the figures, the same report the
// C text closes with; --name renames the C identifiers.
TEST(ExportFormsTest, ReportAndNameOfTheMeasuredForms) {
    for (const char* form : {"c-float", "cmsis-f32", "cmsis-f32-df1", "cmsis-q31", "cmsis-q15"}) {
        SCOPED_TRACE(form);
        const auto r = RunDesign(With(kBandPass, {"--print", "report", "--format", form}));
        ASSERT_EQ(r.status, 0) << r.err;
        const auto j = nlohmann::json::parse(r.out);
        EXPECT_EQ(j["format"], form);
        EXPECT_EQ(j["verdict"], "usable");
        EXPECT_TRUE(j["reasons"].empty());
        EXPECT_LT(j["max_error_dbfs"].get<double>(), -50.0);
        EXPECT_GT(j["ser_db"].get<double>(), 40.0);
        EXPECT_EQ(j["saturations"], 0);
        EXPECT_EQ(j["stimuli"].size(), 6u); // impulse, chirp, noise, sine, sine at the largest deviation, 0 dBFS sine
        const auto text = RunDesign(With(kBandPass, {"--print", form, "--name", "bp_1"}));
        ASSERT_EQ(text.status, 0) << text.err;
        EXPECT_NE(text.out.find("// Verdict: usable\n"), std::string::npos);
        EXPECT_NE(text.out.find("BP_1_"), std::string::npos);
        EXPECT_EQ(text.out.find("quelba_"), std::string::npos);
    }
    // A low-pass at a thousandth of the rate: unusable in Q15, with the reason first.
    const auto silent = RunDesign({"--type", "lowpass", "--order", "8", "--fs", "48000", "--f1", "48", "--print", "report",
                                   "--format", "cmsis-q15"});
    const auto j = nlohmann::json::parse(silent.out);
    EXPECT_EQ(j["verdict"], "unusable");
    EXPECT_EQ(j["reasons"][0], "the numerators of stage 1 round to zero: the filter outputs silence in Q15");
    EXPECT_EQ(j["reason_codes"][0]["code"], "numerator_zero");
}

// The hidden --list-formats the completion is made from: every form of the table, in order.
TEST(ExportFormsTest, ListFormatsNamesEveryFormAndItsReport) {
    const auto r = RunDesign({"--list-formats"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "sos\ncsv\nnumpy\nmatlab\nc\nc-float\treport\ncmsis-f32\treport\ncmsis-f32-df1\treport\n"
                     "cmsis-q31\treport\ncmsis-q15\treport\njson\nanalysis\n");
}

TEST(ExportFormsTest, SosAndCsvCarryTheSameBiquads) {
    const auto sos = RunDesign(With(kBandPass, {"--print", "sos"}));
    const auto csv = RunDesign(With(kBandPass, {"--print", "csv"}));
    const auto rows = NumberRows(sos.out, ' ');
    ASSERT_EQ(rows.size(), 4u); // two fourth-order sections, two biquads each
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 6u);
        EXPECT_EQ(row[3], 1.0);
    }
    EXPECT_EQ(NumberRows(csv.out.substr(csv.out.find('\n') + 1), ','), rows);
}

// A listing read back as Graph reads it: the highest power from --type, the rate from --fs.
TEST(ListingInput, AnUnstableListingStillPrintsAndSaysSo) {
    const std::string listing = "Секция 1\nA: 1 0 0\nB: 1 -1,555635 1,21\n"; // poles at radius 1.1
    const auto r = RunDesign({"--listing", "-", "--print", "analysis"}, "ru_RU.UTF-8", listing);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto json = nlohmann::json::parse(r.out);
    EXPECT_FALSE(json["stable"].get<bool>());
    EXPECT_NEAR(json["max_pole_radius"].get<double>(), 1.1, 1e-6);
    EXPECT_EQ(json["impulse"].size(), 256u);
}

TEST(ListingInput, ReadsWhatTheListingFormWrote) {
    const auto listing = RunDesign(With(kBandPass, {"--print", "listing"}));
    ASSERT_EQ(listing.status, 0);
    const auto again =
        RunDesign({"--listing", "-", "--type", "bandpass", "--print", "listing"}, "C.UTF-8", listing.out);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, listing.out);
    const auto sos = RunDesign({"--listing", "-", "--type", "bandpass", "--print", "sos"}, "C.UTF-8", listing.out);
    const auto designed = NumberRows(RunDesign(With(kBandPass, {"--print", "sos"})).out, ' ');
    const auto read = NumberRows(sos.out, ' ');
    ASSERT_EQ(read.size(), designed.size());
    EXPECT_LT(LargestDbApart(read, designed), 0.01); // 6 decimals
}

// Without --type the rows give the degree: the band listing is read whole (five values a row), and
// a high-pass listing stays a listing of three values a row.
TEST(ListingInput, WithoutTypeTheRowsGiveTheDegree) {
    const auto band = RunDesign(With(kBandPass, {"--print", "listing"}));
    const auto sos = RunDesign({"--listing", "-", "--print", "sos"}, "C.UTF-8", band.out);
    ASSERT_EQ(sos.status, 0) << sos.err;
    const auto designed = NumberRows(RunDesign(With(kBandPass, {"--print", "sos"})).out, ' ');
    const auto read = NumberRows(sos.out, ' ');
    ASSERT_EQ(read.size(), designed.size());
    EXPECT_LT(LargestDbApart(read, designed), 0.01);

    const auto highPass = RunDesign({"--type", "highpass", "--order", "4", "--print", "listing"});
    const auto again = RunDesign({"--listing", "-", "--print", "listing"}, "C.UTF-8", highPass.out);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, highPass.out);
}

struct ListingRefusalCase {
    const char* name;
    std::vector<std::string> args; // after --listing - --print response
    const char* err;
};

class ListingRefusals : public testing::TestWithParam<ListingRefusalCase> {};

// Refused before anything is printed: a --type whose sections would drop values of the rows, and a
// sampling rate that Calculate would refuse.
TEST_P(ListingRefusals, PrintNothingAndExitOne) {
    const auto band = RunDesign(With(kBandPass, {"--print", "listing"}));
    std::vector<std::string> args{"--listing", "-", "--print", "response"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const auto r = RunDesign(args, "C.UTF-8", band.out);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, GetParam().err);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ListingRefusals,
    testing::Values(ListingRefusalCase{"LowPassTypeOverBandRows",
                                       {"--type", "lowpass"},
                                       "в строке 2 коэффициентов: 5, а секция --type lowpass принимает 3; без --type "
                                       "степень секций задают строки самого листинга\n"},
                    ListingRefusalCase{"NegativeRate", {"--fs", "-8000"}, "Частоты должны быть больше нуля\n"},
                    ListingRefusalCase{"ZeroRate", {"--fs", "0", "--type", "bandpass"}, "Частоты должны быть больше нуля\n"},
                    ListingRefusalCase{"RateThatDoesNotConvert", {"--fs", "8k"}, "--fs: «8k» — не число\n"}),
    quelba_test::CaseName());

TEST(ListingInput, AListingThatDoesNotReadIsRefused) {
    const auto r = RunDesign({"--listing", "-"}, "C.UTF-8", "A: 1 2 3 4 5 6\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Строка 1: больше пяти коэффициентов\n");
    const auto missing = RunDesign({"--listing", "/no/such/file"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "Не удалось прочитать файл /no/such/file: No such file or directory\n");
}

TEST(OrderFromMask, NamesTheChosenOrderAndDesignsIt) {
    const auto r = RunDesign({"--type", "lowpass", "--f1", "500", "--stop-f1", "1000", "--atten", "40", "--print",
                              "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    // A Butterworth low-pass falls 6 dB per octave and order; 40 dB one octave up needs order 7
    // after the bilinear warping: tan(pi 1000 / 8000) / tan(pi 500 / 8000) = 2.0824, and
    // 10 log10(1 + 2.0824^2n) is 38.2 dB for order 6, 44.6 dB for order 7.
    EXPECT_EQ(r.err, "quelba-design: выбран порядок 7\n");
    EXPECT_EQ(nlohmann::json::parse(r.out)["request"]["order"], 7);

    // The listing holds even orders only: its mask chooses the smallest even one.
    const auto listed = RunDesign({"--type", "lowpass", "--f1", "500", "--stop-f1", "1000", "--atten", "40"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.err, "quelba-design: выбран порядок 8\n");

    const auto unreachable = RunDesign({"--f1", "500", "--stop-f1", "510", "--atten", "80"});
    EXPECT_EQ(unreachable.status, 1);
    EXPECT_EQ(unreachable.err, "Порядок 40 не обеспечивает затухание 80 дБ на границах полосы задерживания\n");
    const auto wrongSide = RunDesign({"--f1", "500", "--stop-f1", "400", "--atten", "40"});
    EXPECT_EQ(wrongSide.status, 1);
    EXPECT_NE(wrongSide.err.find("Границы полосы задерживания"), std::string::npos) << wrongSide.err;
}

struct SeparatorCase {
    const char* name;
    const char* option;
    const char* comma; // a fractional value written with the comma
};

class MaskOptionsUnderACommaLocale : public testing::TestWithParam<SeparatorCase> {};

// Every number option is read with the locale's separator or a point, the mask's as much as the
// request's: in a Russian locale the comma and the point give the same design, and a number with
// both is refused naming its option.
TEST_P(MaskOptionsUnderACommaLocale, TakeTheCommaOrThePointNeverBoth) {
    const SeparatorCase& c = GetParam();
    auto request = [&](const std::string& value) {
        std::vector<std::string> args{"--type",    "bandpass", "--approx",  "chebyshev", "--ripple", "1",
                                      "--f1",      "1000",     "--f2",      "2000",      "--stop-f1", "500",
                                      "--stop-f2", "3000",     "--atten",   "30",        "--print",  "sos"};
        for (std::size_t i = 0; i + 1 < args.size(); ++i)
            if (args[i] == c.option)
                args[i + 1] = value;
        if (std::string(c.option) == "--fs")
            args.insert(args.end(), {"--fs", value});
        return RunDesign(args, "ru_RU.UTF-8");
    };
    const auto comma = request(c.comma);
    EXPECT_EQ(comma.status, 0) << comma.err;
    EXPECT_TRUE(comma.err.starts_with("quelba-design: выбран порядок ")) << comma.err;
    std::string point = c.comma;
    point[point.find(',')] = '.';
    const auto pointed = request(point);
    EXPECT_EQ(pointed.status, 0) << pointed.err;
    EXPECT_EQ(pointed.out, comma.out);
    EXPECT_EQ(pointed.err, comma.err);
    const std::string both = "1." + std::string(c.comma);
    const auto refused = request(both);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, std::string(c.option) + ": «" + both + "» — не число\n");
}

INSTANTIATE_TEST_SUITE_P(Table, MaskOptionsUnderACommaLocale,
                         testing::Values(SeparatorCase{"Atten", "--atten", "30,5"},
                                         SeparatorCase{"StopF1", "--stop-f1", "500,5"},
                                         SeparatorCase{"StopF2", "--stop-f2", "3000,5"},
                                         SeparatorCase{"Fs", "--fs", "8000,5"},
                                         SeparatorCase{"F1", "--f1", "1000,5"},
                                         SeparatorCase{"F2", "--f2", "2000,5"},
                                         SeparatorCase{"Ripple", "--ripple", "1,5"}),
                         quelba_test::CaseName());

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* says;
};

class UsageErrors : public testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrors, ExitTwoSayingWhy) {
    const auto r = RunDesign(GetParam().args, "C.UTF-8", "", "", {"QUELBA_LANG=en"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, UsageErrors,
    testing::Values(UsageCase{"LogOfAListing", {"--listing", "x", "--print", "log"}, "--print log needs a design"},
                    UsageCase{"OrderAndMask", {"--order", "4", "--stop-f1", "900", "--atten", "20"}, "exclude"},
                    UsageCase{"UpperStopEdgeForLowPass", {"--stop-f1", "900", "--stop-f2", "950", "--atten", "20"},
                              "band-pass and band-stop filters only"},
                    UsageCase{"BandMaskWithoutUpperEdge",
                              {"--type", "bandpass", "--stop-f1", "300", "--atten", "20"},
                              "needs --stop-f1, --stop-f2 and --atten"},
                    UsageCase{"MaskWithoutAttenuation", {"--stop-f1", "900"}, "needs --stop-f1 and --atten"},
                    UsageCase{"ListingAndMask", {"--listing", "x", "--stop-f1", "900", "--atten", "20"},
                              "need a design"},
                    UsageCase{"BatchWithOptions", {"--batch", "--order", "4"}, "does not go with it"},
                    UsageCase{"ReportWithoutFormat", {"--print", "report"}, "--print report needs --format (c-float, "},
                    UsageCase{"FormatWithoutReport", {"--print", "sos", "--format", "cmsis-q15"},
                              "--format goes with --print report"},
                    UsageCase{"FormatWithoutTarget", {"--print", "report", "--format", "sos"},
                              "unknown value 'sos' for --format"},
                    UsageCase{"NameOfATextForm", {"--print", "sos", "--name", "lp"}, "--name goes with the c"},
                    UsageCase{"NameNoIdentifier", {"--print", "c", "--name", "2nd"}, "--name wants a C identifier"},
                    UsageCase{"UnknownPrint", {"--print", "cmsis-f64"}, "unknown value 'cmsis-f64' for --print"}),
    quelba_test::CaseName());

class OutputFile : public quelba_test::TempDirTest {};

TEST_F(OutputFile, WritesTheFileAndNothingToStandardOutput) {
    const auto r = RunDesign(With(kBandPass, {"--print", "sos", "--output", PathOf("bp.txt")}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(ReadBytes(PathOf("bp.txt")), RunDesign(With(kBandPass, {"--print", "sos"})).out);
}

TEST_F(OutputFile, AFolderThatCannotBeWrittenKeepsTheEarlierFile) {
    std::filesystem::create_directory(PathOf("locked"));
    WriteBytes(PathOf("locked/bp.txt"), "earlier");
    std::filesystem::permissions(PathOf("locked"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const auto r = RunDesign(With(kBandPass, {"--print", "sos", "--output", PathOf("locked/bp.txt")}));
    std::filesystem::permissions(PathOf("locked"), std::filesystem::perms::owner_all);
    // root writes into a read-only folder all the same; the rename over a folder fails for anyone.
    if (r.status == 0) {
        std::filesystem::remove(PathOf("locked/bp.txt"));
        std::filesystem::create_directory(PathOf("locked/bp.txt"));
        const auto blocked = RunDesign(With(kBandPass, {"--print", "sos", "--output", PathOf("locked/bp.txt")}));
        EXPECT_EQ(blocked.status, 1);
        EXPECT_EQ(blocked.err, "Не удалось создать файл " + PathOf("locked/bp.txt") + ": Is a directory\n");
        EXPECT_TRUE(std::filesystem::is_directory(PathOf("locked/bp.txt")));
        return;
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Не удалось создать файл " + PathOf("locked/bp.txt") + ": Permission denied\n");
    EXPECT_EQ(ReadBytes(PathOf("locked/bp.txt")), "earlier");
}

TEST(DesignCommandVersion, NamesTheProgram) {
    const auto r = RunDesign({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "quelba-design 1.0\n");
}

} // namespace
