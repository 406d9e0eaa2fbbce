// --print design and --design FILE: a design written to its file and read back prints the same, byte
// for byte, in every form; the file replaces the design options, and a file that cannot be used is
// refused with a message and its identifier.
#include "cli/tests/RunCommand.h"
#include "testsupport/CoreTest.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using quelba_test::RunDesign;
using quelba_test::PrintTo;

// One round-trip case. options produce the design directly. source is what the written file must
// carry in "source"; "mask" also requires a "mask" object in the file. forms lists the print forms
// compared between the options and the file.
struct DesignCase {
    const char* name;
    std::vector<std::string> options;
    const char* source; // the file's "source"
    // Forms compared through the file, beside design itself.
    std::vector<std::string> forms;
};

// The README's three design examples (its CMSIS-DSP band-pass, its numpy low-pass, its order from a
// mask), a family beyond the window's two at an odd order, and a listing read with --listing.
const DesignCase kDesigns[] = {
    {"readme_bandpass_q15",
     {"--type", "bandpass", "--approx", "chebyshev", "--ripple", "1", "--order", "8", "--f1", "500", "--f2", "1500"},
     "design",
     {"sos", "cmsis-q15", "listing", "log", "json", "analysis", "response"}},
    {"readme_lowpass_numpy", {"--type", "lowpass", "--order", "6", "--f1", "1000"}, "design",
     {"sos", "cmsis-q15", "numpy", "c", "listing"}},
    {"readme_order_from_mask", {"--type", "lowpass", "--f1", "500", "--stop-f1", "1000", "--atten", "40"}, "mask",
     {"sos", "cmsis-q15", "cmsis-q31", "json"}},
    {"elliptic_highpass_odd",
     {"--type", "highpass", "--approx", "elliptic", "--order", "7", "--ripple", "2", "--atten", "60", "--fs", "48000",
      "--f1", "3000"},
     "design",
     {"sos", "cmsis-q15", "c-float", "analysis", "response"}},
};

// Takes options by value, so the table's vector stays untouched and the caller gets a copy with
// more appended; With({"--order", "4"}, {"--print", "sos"}) gives the four arguments in that
// order.
std::vector<std::string> With(std::vector<std::string> options, std::vector<std::string> more) {
    options.insert(options.end(), more.begin(), more.end());
    return options;
}

class DesignFileCommand : public testing::TestWithParam<DesignCase> {};

// The steps are: write the design file and check its header; feed it back through stdin and write
// it again; save it to a file; and compare each form printed from the file with the same form
// printed from the options. The re-written text must equal the first byte for byte, so reading
// then writing changes nothing.
TEST_P(DesignFileCommand, PrintsTheSameThroughItsFile) {
    const DesignCase& c = GetParam();
    const auto written = RunDesign(With(c.options, {"--print", "design"}));
    ASSERT_EQ(written.status, 0) << written.err;
    // The header a reader depends on: format, version 1 and the case's source. The "mask" object
    // must be present exactly when source is "mask".
    const json file = json::parse(written.out);
    EXPECT_EQ(file["format"], "quelba-design");
    EXPECT_EQ(file["version"], 1);
    EXPECT_EQ(file["source"], c.source);
    EXPECT_EQ(file.contains("mask"), std::string(c.source) == "mask");

    // Read from standard input and written again: the same text.
    const auto again = RunDesign({"--design", "-", "--print", "design"}, "C.UTF-8", written.out);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, written.out);

    // A file, read in a comma locale: JSON's numbers have a point wherever the file is read.
    const std::string path = (std::filesystem::path(::testing::TempDir()) / (std::string(c.name) + ".json")).string();
    std::ofstream(path, std::ios::binary) << written.out;
    for (const std::string& form : c.forms) {
        SCOPED_TRACE(form);
        const auto direct = RunDesign(With(c.options, {"--print", form}));
        ASSERT_EQ(direct.status, 0) << direct.err;
        const auto viaFile = RunDesign({"--design", path, "--print", form});
        EXPECT_EQ(viaFile.status, 0) << viaFile.err;
        EXPECT_EQ(viaFile.out, direct.out);
        if (std::string(c.source) != "mask") { // the mask's choice is named on stderr by the search only
            EXPECT_EQ(viaFile.err, direct.err);
        }
    }
    // de_DE.UTF-8 uses a comma separator. The file's JSON numbers are still read with points, so
    // both runs must print the same sos.
    const auto direct = RunDesign(With(c.options, {"--print", "sos"}), "de_DE.UTF-8");
    const auto viaFile = RunDesign({"--design", path, "--print", "sos"}, "de_DE.UTF-8");
    EXPECT_EQ(viaFile.out, direct.out);
    std::filesystem::remove(path);
}

INSTANTIATE_TEST_SUITE_P(ReadmeDesigns, DesignFileCommand, testing::ValuesIn(kDesigns), quelba_test::CaseName());

// A listing gives sections but no request, so the file records source "listing" and no "request".
// section_degree is 4 because each row holds five coefficients. sos joins the A row and the B row
// into one ten-number section. Each form must then match in exit status as well as output, so a
// form that fails on the listing must fail the same way from the file.
TEST(DesignFileCommand, AListingsFileKeepsItsSectionsAndNoRequest) {
    // Band sections as Graph reads them: five numbers a row, six decimals.
    const std::string listing = "A0 0.012345 0 -0.02469 0 0.012345\nB0 1 -3.1 3.9 -2.4 0.7\n";
    const auto written = RunDesign({"--listing", "-", "--print", "design"}, "C.UTF-8", listing);
    ASSERT_EQ(written.status, 0) << written.err;
    const json file = json::parse(written.out);
    EXPECT_EQ(file["source"], "listing");
    EXPECT_FALSE(file.contains("request"));
    EXPECT_EQ(file["section_degree"], 4);
    EXPECT_EQ(file["sos"], json::parse("[[0.012345, 0, -0.02469, 0, 0.012345, 1, -3.1, 3.9, -2.4, 0.7]]"));
    for (const char* form : {"sos", "listing", "response", "cmsis-q15"}) {
        SCOPED_TRACE(form);
        const auto direct = RunDesign({"--listing", "-", "--print", form}, "C.UTF-8", listing);
        const auto viaFile = RunDesign({"--design", "-", "--print", form}, "C.UTF-8", written.out);
        EXPECT_EQ(viaFile.status, direct.status) << viaFile.err;
        EXPECT_EQ(viaFile.out, direct.out);
    }
}

// --design supplies the whole design, so an option that would also define one is a usage error
// (exit 2). So are --print compare, which designs several families, and --design under --batch.
// The file is never read: f.json need not exist. QUELBA_LANG=en lets the English fragments match.
// The trace shows args[2], which is the clashing option, or the file name in the batch row.
TEST(DesignFileCommand, OptionsThatWouldAlsoSayWhatToDesignAreUsageErrors) {
    const struct {
        std::vector<std::string> args;
        const char* message;
    } rows[] = {
        {{"--design", "f.json", "--order", "4"}, "--order does not go with --design"},
        {{"--design", "f.json", "--f1", "100"}, "--f1 does not go with --design"},
        {{"--design", "f.json", "--listing", "l.txt"}, "--listing does not go with --design"},
        {{"--design", "f.json", "--stop-f1", "900"}, "--stop-f1 does not go with --design"},
        {{"--design", "f.json", "--print", "compare"}, "--print compare compares the families"},
        {{"--batch", "--design", "f.json"}, "--design does not go with it"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.args[2]);
        const auto got = RunDesign(r.args, "C.UTF-8", "", "", {"QUELBA_LANG=en"});
        EXPECT_EQ(got.status, 2);
        EXPECT_NE(got.err.find(r.message), std::string::npos) << got.err;
        EXPECT_EQ(got.out, "");
    }
}

// Three real files are made first: an order-5 Bessel, an order-4 Chebyshev II and an order-4
// default; their statuses summing to 0 means all three succeeded. later is the good file with
// "version": 1 (twelve characters, quotes included) replaced by "version": 7.
TEST(DesignFileCommand, AFileThatCannotServeIsRefusedWithItsIdentifier) {
    const auto odd = RunDesign({"--approx", "bessel", "--order", "5", "--print", "design"});
    const auto chebyshev2 = RunDesign({"--approx", "chebyshev2", "--order", "4", "--atten", "40", "--print", "design"});
    const auto good = RunDesign({"--order", "4", "--print", "design"});
    ASSERT_EQ(odd.status + chebyshev2.status + good.status, 0);
    std::string later = good.out;
    later.replace(later.find("\"version\": 1"), 12, "\"version\": 7");
    // Each row holds stdin, extra arguments, the one expected identifier and a prefix of its
    // message. The odd-order listing and the Chebyshev II log share design_file_no_listing, since
    // the file holds no listing for either.
    const struct {
        const char* name;
        std::string input;
        std::vector<std::string> args;
        const char* id;
        const char* text;
    } rows[] = {
        {"not_json", "order 4\n", {"--print", "sos"}, "design_file_not_json",
         "The design file is not JSON: error at line 1, column 1"},
        {"batch_line", "{\"order\": 4}", {"--print", "sos"}, "design_file_not_design",
         "This is not a Quelba design file: it has no \"format\": \"quelba-design\""},
        {"later_version", later, {"--print", "c"}, "design_file_later_version",
         "The design file is of version 7, written by a later version of the program; this one reads versions up to 1"},
        {"odd_order_listing", odd.out, {"--print", "listing"}, "design_file_no_listing", "--print listing: "},
        {"log_of_chebyshev2", chebyshev2.out, {"--print", "log"}, "design_file_no_listing", "--print log: "},
    };
    // Every row reads the file from stdin in English with --errors json, so stderr is one JSON
    // object. rfind(text, 0) == 0 checks that the message starts with text.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<std::string> args{"--design", "-", "--lang", "en", "--errors", "json"};
        args.insert(args.end(), r.args.begin(), r.args.end());
        const auto got = RunDesign(args, "C.UTF-8", r.input);
        EXPECT_EQ(got.status, 1);
        EXPECT_EQ(got.out, "");
        const json err = json::parse(got.err);
        ASSERT_EQ(err["error_codes"].size(), 1u) << got.err;
        EXPECT_EQ(err["error_codes"][0], r.id);
        EXPECT_EQ(err["errors"][0].get<std::string>().rfind(r.text, 0), 0u) << got.err;
    }
    // A file that is not there, or a folder: the system's reason.
    const auto missing = RunDesign({"--design", "/nonexistent/lowpass.json", "--print", "sos"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "Не удалось прочитать файл /nonexistent/lowpass.json: No such file or directory\n");
    const auto folder = RunDesign({"--design", ::testing::TempDir(), "--print", "sos"});
    EXPECT_EQ(folder.status, 1);
    EXPECT_NE(folder.err.find("Is a directory"), std::string::npos) << folder.err;
}

} // namespace
