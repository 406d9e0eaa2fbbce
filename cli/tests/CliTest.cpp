// quelba-design run as a process: its output, its refusals and its exit status.
#include "cli/tests/RunCommand.h"
#include "testsupport/CoreTest.h"

#include <gtest/gtest.h>

#include <ostream>

#include <charconv>
#include <sstream>
#include <string>
#include <vector>

namespace {

using quelba_test::PrintTo;

using Result = quelba_test::CommandResult;
using quelba_test::RunDesign;

// Splits captured output at each '\n' with std::getline, so a final newline adds no empty element
// and text without one still yields its last line; "a\nb\n" gives {"a", "b"}, and an empty string
// gives an empty vector.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// With no arguments the command prints a single section as a listing: a header line, then the A
// and B coefficient lines, three lines in all, with nothing on stderr. Only the prefixes of the
// coefficient lines are pinned, so later digits can change without failing this test.
TEST(DesignCommand, DefaultsGiveTheWindowsInitialLowPass) {
    const Result r = RunDesign({});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "      Секция 1");
    EXPECT_TRUE(lines[1].starts_with("A:  0.0")) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("B:  1.000000  -")) << lines[2];
    EXPECT_EQ(r.err, "");
}

// Under ru_RU.UTF-8 the arguments are given with a comma, and the listing writes its decimals with
// a comma. The locale therefore governs both reading and writing.
TEST(DesignCommand, ListingFollowsTheLocaleSeparator) {
    const Result r = RunDesign({"--fs", "8000,5", "--f1", "500,25"}, "ru_RU.UTF-8");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("B:  1,000000  -"), std::string::npos) << r.out;
    // A point reads in every locale, and gives the same listing.
    EXPECT_EQ(RunDesign({"--fs", "8000.5", "--f1", "500.25"}, "ru_RU.UTF-8").out, r.out);
}

// The log form begins with a seven-line header: kind, approximation with ripple, order, sampling
// rate, both edges and a blank line. The section blocks follow, fourteen lines in all for this
// order-4 band-stop. The ripple argument "0.50" comes back as 0.5, so the header reprints the
// parsed number, not the argument text. The B line carries fifteen decimals here, against six in
// the plain listing.
TEST(DesignCommand, LogBlockOfABandStopDesign) {
    const Result r = RunDesign({"--type", "bandstop", "--approx", "chebyshev", "--ripple", "0.50", "--order", "4", "--f1",
                          "500", "--f2", "2000", "--print", "log"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[0], "  Режекторный фильтр");
    EXPECT_EQ(lines[1], "  Апроксимация Чебышева,  Пульсация - 0.5 %");
    EXPECT_EQ(lines[2], "  Порядок фильтра - 4");
    EXPECT_EQ(lines[3], "  Частота дискретизации - 8000");
    EXPECT_EQ(lines[4], "  Нижняя частота  - 500");
    EXPECT_EQ(lines[5], "  Верхняя частота - 2000");
    EXPECT_EQ(lines[6], " ");
    EXPECT_EQ(lines[7], "      Секция 1");
    EXPECT_TRUE(lines[9].starts_with("B:   1.000000000000000  ")) << lines[9];
    EXPECT_EQ(lines[13], " ");
}

// Each of the 200 lines is frequency, tab, magnitude, and from_chars must consume the magnitude up
// to the end of the line, which rules out a locale comma or trailing text. The first line shows
// the dB scale floored at -140 at DC. If the 200 points run evenly from 0 to 3980, they step by 20
// Hz (199 * 20 = 3980). The 1e-6 bound leaves room for rounding just above 0 dB.
TEST(DesignCommand, ResponseLinesReadBackExactly) {
    const Result r = RunDesign({"--type", "highpass", "--order", "4", "--print", "response", "--scale", "db"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 200u);
    EXPECT_EQ(lines.front(), "0\t-140");
    EXPECT_TRUE(lines.back().starts_with("3980\t")) << lines.back();
    for (const std::string& line : lines) {
        const auto tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos);
        double f = 0, m = 0;
        EXPECT_EQ(std::from_chars(line.data(), line.data() + tab, f).ec, std::errc());
        const auto res = std::from_chars(line.data() + tab + 1, line.data() + line.size(), m);
        EXPECT_TRUE(res.ec == std::errc() && res.ptr == line.data() + line.size()) << line;
        EXPECT_LE(m, 1e-6) << "a high-pass never exceeds 0 dB: " << line;
    }
}

// The request echoes every field in a fixed key order, the defaults included: fs 8000, f1 500, f2
// 1500 and scale "lin". Sections are counted by occurrences of {"a": [. The search resumes one
// character past each hit, so no occurrence is counted twice.
TEST(DesignCommand, JsonHoldsRequestSectionsAndResponse) {
    const Result r = RunDesign({"--type", "bandpass", "--approx", "chebyshev", "--ripple", "1", "--order", "20", "--print",
                          "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"request\": {\"type\": \"bandpass\", \"approx\": \"chebyshev\", \"order\": 20, \"fs\": 8000, "
                         "\"f1\": 500, \"f2\": 1500, \"ripple\": 1, \"scale\": \"lin\"}"),
              std::string::npos)
        << r.out.substr(0, 300);
    std::size_t sections = 0;
    for (std::size_t p = 0; (p = r.out.find("{\"a\": [", p)) != std::string::npos; ++p)
        ++sections;
    EXPECT_EQ(sections, 20u); // the exact design's biquads
    EXPECT_NE(r.out.find("\"response\": [[0, "), std::string::npos);
    EXPECT_NE(r.out.find("[3980, "), std::string::npos);
}

// One row of the refusal table. name becomes the instance's suffix through the lambda below, args
// go to the command, and err is the complete expected stderr, with each message's trailing
// newline.
struct RefusalCase {
    const char* name;
    std::vector<std::string> args;
    std::string err;
};

// Names the row in test listings instead of dumping its bytes.
class Refusals : public ::testing::TestWithParam<RefusalCase> {};

// A refused request exits 1, not 2, with nothing on stdout. stderr must match exactly, so an extra
// message or a change in the order of the checks fails the row.
TEST_P(Refusals, PrintTheMessagesAndExitOne) {
    const Result r = RunDesign(GetParam().args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, GetParam().err);
}

// ChecksInOrder shows that several failed checks are all reported, one per line in a fixed order,
// rather than stopping at the first. The two order rows show that the limit is worded by print
// form: the default listing takes a narrower range than sos. The last two rows show conversion
// faults naming the option and the text given.
INSTANTIATE_TEST_SUITE_P(
    Requests, Refusals,
    ::testing::Values(
        RefusalCase{"ChecksInOrder",
                    {"--type", "bandstop", "--approx", "chebyshev", "--f1", "5000", "--f2", "1000", "--ripple", "120"},
                    "Частоты не могут быть больше половины частоты дискретизации\n"
                    "Нижняя частота не может быть больше верхней\nПульсации не могут быть больше 99%\n"},
        RefusalCase{"OddOrderInTheListing", {"--order", "42"}, "Порядок фильтра должен быть чётным числом от 2 до 40\n"},
        RefusalCase{"OrderAbove40", {"--order", "41", "--print", "sos"}, "Порядок фильтра должен быть целым числом от 1 до 40\n"},
        RefusalCase{"ConversionError", {"--order", "4", "--f1", "abc"}, "--f1: «abc» — не число\n"},
        RefusalCase{"IntegerConversion", {"--order", "99999999999"}, "--order: «99999999999» — не целое число\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A usage error is its message and one line pointing to the help, in the language asked for even
// when --lang comes after the fault; the help itself goes to standard output only when asked.
TEST(DesignCommand, UsageErrorsExitTwoWithTheirMessageAndAPointerToTheHelp) {
    // Each row's expected stderr ends with whichever of these pointer lines matches the language
    // in force, whether that comes from --lang or from QUELBA_LANG.
    const std::string ru = "По команде «quelba-design --help» можно получить дополнительную информацию.\n";
    const std::string en = "Try 'quelba-design --help' for more information.\n";
    // A row holds the arguments, extra environment entries for the child process, and the complete
    // expected stderr.
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> environment;
        std::string err;
    } rows[] = {
        {{"--colour", "red"}, {}, "quelba-design: неизвестный параметр «--colour»\n" + ru},
        {{"--colour", "red", "--lang", "en"}, {}, "quelba-design: unknown option '--colour'\n" + en},
        {{"--order"}, {"QUELBA_LANG=en"}, "quelba-design: missing value for --order\n" + en},
        {{"--type", "allpass"}, {}, "quelba-design: неизвестное значение «allpass» параметра --type\n" + ru},
        {{"--print=xml", "--lang=en"}, {}, "quelba-design: unknown value 'xml' for --print\n" + en},
        {{"--approx", "chebyshev"},
         {},
         "quelba-design: для --approx chebyshev нужен --ripple (пульсации в полосе пропускания в процентах) или "
         "--ripple-db (в дБ)\n" + ru},
        {{"--print", "compare", "--lang", "en"},
         {},
         "quelba-design: --print compare needs the mask: --stop-f1, --atten and --ripple or --ripple-db\n" + en},
        // An unknown --lang is said in the variable's language, an unknown variable in Russian.
        {{"--lang", "de"}, {"QUELBA_LANG=en"}, "quelba-design: unknown value 'de' for --lang (ru, the default, or en)\n" + en},
        {{}, {"QUELBA_LANG=de"},
         "quelba-design: неизвестный язык «de» в QUELBA_LANG (команда говорит на ru, по умолчанию, и на en)\n" + ru},
        {{"--errors", "xml", "--lang", "en"}, {}, "quelba-design: unknown value 'xml' for --errors\n" + en},
        // As JSON the message alone, its identifier "usage".
        {{"--colour", "red", "--errors", "json"},
         {},
         R"({"errors":["quelba-design: неизвестный параметр «--colour»"],"error_codes":["usage"]})" "\n"},
    };
    // Every row runs under C.UTF-8 with empty stdin. Status 2 marks a usage error, apart from the
    // 1 of a refused design, and stdout must stay empty, so the help never appears on a fault.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.err);
        const Result got = RunDesign(r.args, "C.UTF-8", "", "", r.environment);
        EXPECT_EQ(got.status, 2);
        EXPECT_EQ(got.err, r.err);
        EXPECT_EQ(got.out, "");
    }
    // Asked for, the help exits 0 and goes to stdout, which keeps it apart from the pointer lines
    // above.
    const Result help = RunDesign({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: quelba-design")) << help.out;
}

} // namespace
