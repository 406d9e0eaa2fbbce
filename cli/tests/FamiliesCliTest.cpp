// Chebyshev type II, elliptic and Bessel through quelba-design and its batch mode: the options
// that reach them, every print form, and what each refuses.
#include "cli/tests/RunCommand.h"
#include "testsupport/CoreTest.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using quelba_test::PrintTo;
using quelba_test::RunDesign;

// Like the helper in the design-file tests: args is copied and extended. more is taken by const
// reference, since only its elements are copied.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Returns the text before the first '\n'. With no newline, find gives npos, and substr then takes
// the whole string.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// designLine is the entire expected first line of --print c: a comment naming the family, band
// kind, order, rate, edges and the family's own parameters.
struct FamilyCase {
    const char* name;
    std::vector<std::string> args;
    const char* designLine; // the C export's first line
};

class FamilyForms : public testing::TestWithParam<FamilyCase> {};

// Every print form but the log works for every family, and the commented forms name the family,
// its edges and its parameters.
TEST_P(FamilyForms, EveryFormButTheLog) {
    const FamilyCase& c = GetParam();
    // For each family, every one of these thirteen forms must exit 0, keep stderr empty and print
    // something. The log is refused as a usage error, with status 2.
    for (const char* print : {"listing", "response", "json", "analysis", "sos", "csv", "numpy", "matlab", "c",
                              "c-float", "cmsis-f32", "cmsis-q31", "cmsis-q15"}) {
        const auto r = RunDesign(With(c.args, {"--print", print}));
        EXPECT_EQ(r.status, 0) << print << ": " << r.err;
        EXPECT_EQ(r.err, "") << print;
        EXPECT_FALSE(r.out.empty()) << print;
    }
    EXPECT_EQ(FirstLine(RunDesign(With(c.args, {"--print", "c"})).out), c.designLine);
    const auto log = RunDesign(With(c.args, {"--print", "log"}));
    EXPECT_EQ(log.status, 2);
    EXPECT_NE(log.err.find("--print log — только для расчётов butterworth и chebyshev"), std::string::npos) << log.err;
}

// As the expected lines show, Chebyshev II reports stop-band edges with its attenuation, elliptic
// reports a pass-band edge with ripple and attenuation, and Bessel reports only a cutoff.
INSTANTIATE_TEST_SUITE_P(
    Families, FamilyForms,
    testing::Values(
        FamilyCase{"Chebyshev2BandStop",
                   {"--approx", "chebyshev2", "--type", "bandstop", "--order", "6", "--f1", "900", "--f2", "1600",
                    "--atten", "50"},
                   "// Quelba IIR filter: Chebyshev type II band-stop, order 6, fs 8000 Hz, stop-band edges 900 Hz "
                   "and 1600 Hz, attenuation 50 dB"},
        FamilyCase{"EllipticLowPass",
                   {"--approx", "elliptic", "--order", "6", "--f1", "1000", "--ripple", "1", "--atten", "60"},
                   "// Quelba IIR filter: elliptic low-pass, order 6, fs 8000 Hz, pass-band edge 1000 Hz, ripple 1 %, "
                   "attenuation 60 dB"},
        FamilyCase{"BesselHighPass",
                   {"--approx", "bessel", "--type", "highpass", "--order", "8", "--f1", "2500"},
                   "// Quelba IIR filter: Bessel high-pass, order 8, fs 8000 Hz, cutoff 2500 Hz"}),
    quelba_test::CaseName());

TEST(FamilyOptions, RippleInDecibelsAndTheRequestsAttenuation) {
    // 3 dB is the ratio 10^(-3/20) = 1 - 29.2054... / 100.
    const auto db = RunDesign({"--approx", "elliptic", "--ripple-db", "3", "--atten", "40", "--order", "4", "--print",
                               "json"});
    ASSERT_EQ(db.status, 0) << db.err;
    const json request = json::parse(db.out)["request"];
    // The dB ripple is stored in the request as the percentage it converts to, matched to 1e-12.
    // atten is echoed unchanged.
    EXPECT_NEAR(request["ripple"].get<double>(), 100 * (1 - std::pow(10.0, -3.0 / 20)), 1e-12);
    EXPECT_EQ(request["atten"], 40);
    EXPECT_EQ(request["approx"], "elliptic");
    // The window's families keep their request object as it was: no attenuation.
    const auto window = RunDesign({"--approx", "chebyshev", "--ripple", "1", "--order", "4", "--print", "json"});
    // Chebyshev here takes ripple alone, and its request carries no atten key at all.
    EXPECT_FALSE(json::parse(window.out)["request"].contains("atten"));
}

// status separates a request refused by the checks (1) from a usage error (2); says is a fragment
// that must appear somewhere in stderr.
struct FamilyRefusal {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* says;
};

class FamilyRefusals : public testing::TestWithParam<FamilyRefusal> {};

TEST_P(FamilyRefusals, SayWhy) {
    const FamilyRefusal& c = GetParam();
    const auto r = RunDesign(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

// A missing or negative attenuation is refused by the checks, with status 1. A 10 % ripple is
// about 0.915 dB (20 * log10(0.9) is about -0.915), so 0.9 dB of attenuation sits above it and is
// refused too. Giving both ripple forms, a mask without a ripple, attenuation without --stop-f1,
// and --ripple-db with --listing are usage errors, with status 2.
INSTANTIATE_TEST_SUITE_P(
    Table, FamilyRefusals,
    testing::Values(
        FamilyRefusal{"EllipticWithoutAttenuation",
                      {"--approx", "elliptic", "--ripple", "1", "--order", "4"},
                      1,
                      "Затухание в полосе задерживания должно быть больше 0 дБ\n"},
        FamilyRefusal{"Chebyshev2NegativeAttenuation",
                      {"--approx", "chebyshev2", "--atten", "-1"},
                      1,
                      "Затухание в полосе задерживания должно быть больше 0 дБ\n"},
        FamilyRefusal{"EllipticStopBandAboveThePassBand",
                      {"--approx", "elliptic", "--ripple", "10", "--atten", "0.9"},
                      1,
                      "больше пульсаций в полосе пропускания"},
        FamilyRefusal{"RippleTwice", {"--approx", "elliptic", "--ripple", "1", "--ripple-db", "1"}, 2, "исключают друг друга"},
        FamilyRefusal{"MaskWithoutAllowance",
                      {"--approx", "bessel", "--stop-f1", "900", "--atten", "20"},
                      2,
                      "нужен --ripple или --ripple-db"},
        FamilyRefusal{"AttenuationAloneIsAMaskForButterworth", {"--atten", "20"}, 2, "нужны --stop-f1 и --atten"},
        FamilyRefusal{"ListingAndRippleDb", {"--listing", "x", "--ripple-db", "1"}, 2, "не сочетается с --listing"}),
    quelba_test::CaseName());

TEST(FamilyMask, NamesTheOrderAndThePlacedEdges) {
    // For this mask the search picks order 13. The request printed in the json then holds the
    // placed edges in f1 and f2 rather than the 500 and 1500 given.
    const auto r = RunDesign({"--type", "bandpass", "--approx", "chebyshev2", "--ripple", "1", "--atten", "60", "--f1",
                              "500", "--f2", "1500", "--stop-f1", "400", "--stop-f2", "1700", "--print", "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const json request = json::parse(r.out)["request"];
    EXPECT_EQ(request["order"], 13);
    // The stop-band edges placed outside the pass edges, as the chosen order needs them.
    const double f1 = request["f1"], f2 = request["f2"];
    EXPECT_GT(f1, 400);
    EXPECT_LT(f1, 500);
    EXPECT_GT(f2, 1500);
    EXPECT_LT(f2, 1700);
    // Each edge in its shortest form that reads back as the same double.
    auto shortest = [](double v) {
        char buffer[32];
        return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
    };
    // Building the expected stderr from the parsed doubles ties the message's digits to the digits
    // in the JSON.
    EXPECT_EQ(r.err, "quelba-design: выбран порядок 13, границы " + shortest(f1) + " Гц и " + shortest(f2) + " Гц\n");
}

TEST(FamilyCompare, TheTableInTheLocalesNumbersAndAsJson) {
    const std::vector<std::string> mask{"--f1", "500", "--stop-f1", "600", "--atten", "80", "--ripple", "1"};
    const auto text = RunDesign(With(mask, {"--print", "compare"}));
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.err, "");
    // Only the elliptic row is pinned, up to its column spacing, which fixes the table's layout.
    EXPECT_NE(text.out.find("\nelliptic        10        5          25  "), std::string::npos) << text.out;
    // The mask's numbers are read with the locale's separator; the table writes a point.
    const auto russian = RunDesign({"--f1", "500", "--stop-f1", "600", "--atten", "80", "--ripple", "1,0",
                                    "--print", "compare"},
                                   "ru_RU.UTF-8");
    // The ripple is read as "1,0" under the Russian locale, and the table must come out identical,
    // so its numbers do not follow the locale.
    EXPECT_EQ(russian.out, text.out);

    const auto j = RunDesign(With(mask, {"--print", "compare-json"}));
    ASSERT_EQ(j.status, 0) << j.err;
    const json rows = json::parse(j.out);
    // compare-json gives five rows in a fixed order. The first and last have a null order, and the
    // first a null q15 verdict. The three middle rows must carry one of the three verdict words.
    ASSERT_EQ(rows.size(), 5u);
    std::vector<json> orders;
    for (const json& row : rows)
        orders.push_back(row["order"]);
    EXPECT_EQ(json(orders), json::parse("[null, 19, 19, 10, null]"));
    EXPECT_TRUE(rows[0]["q15_verdict"].is_null());
    for (int i : {1, 2, 3}) {
        const std::string verdict = rows[i]["q15_verdict"];
        EXPECT_TRUE(verdict == "usable" || verdict == "warning" || verdict == "unusable") << verdict;
    }

    // std::pair deduces vector<string> and const char*, and the second braced element converts to
    // that type. Adding --approx to compare, and compare-json with no ripple, are both usage
    // errors.
    for (const auto& [args, says] :
         {std::pair{With(mask, {"--print", "compare", "--approx", "elliptic"}), "--approx не сочетается с --print compare"},
          {std::vector<std::string>{"--f1", "500", "--stop-f1", "600", "--atten", "80", "--print", "compare-json"},
           "для --print compare-json нужна маска"}}) {
        const auto r = RunDesign(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
    }
    // 1 % of ripple is about 0.087 dB (20 * log10(0.99) is about -0.0873), so 0.05 dB of
    // attenuation falls below it. The command refuses with status 1 rather than printing a table.
    const auto refused = RunDesign({"--f1", "500", "--stop-f1", "600", "--atten", "0.05", "--ripple", "1", "--print",
                                    "compare"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "Затухание в полосе задерживания должно быть больше пульсаций в полосе пропускания\n");
}

TEST(FamilyBatch, LinesOfTheNewFamilies) {
    // The first two lines are valid. The next four each fail one batch rule: Chebyshev II without
    // atten, elliptic without any ripple, both ripple forms, atten without stop_f1. The last is an
    // elliptic mask, so the run exits 1 overall.
    const std::string input =
        R"({"approx": "elliptic", "order": 6, "f1": 1000, "ripple": 1, "atten": 60})" "\n"
        R"({"approx": "elliptic", "order": 6, "f1": 1000, "ripple_db": 0.5, "atten": 60, "exports": ["sos"]})" "\n"
        R"({"approx": "chebyshev2", "order": 6, "f1": 1000})" "\n"
        R"({"approx": "elliptic", "order": 6, "atten": 60})" "\n"
        R"({"approx": "bessel", "ripple": 1, "ripple_db": 1})" "\n"
        R"({"atten": 40})" "\n"
        R"({"approx": "elliptic", "f1": 500, "stop_f1": 600, "atten": 80, "ripple": 1})" "\n";
    const auto r = RunDesign({"--batch"}, "C.UTF-8", input);
    EXPECT_EQ(r.status, 1);
    std::vector<json> a;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
        a.push_back(json::parse(line));
    ASSERT_EQ(a.size(), 7u);
    // Order 6 gives three biquad sections.
    EXPECT_EQ(a[0]["sections"].size(), 3u);
    EXPECT_TRUE(a[0]["stable"].get<bool>());
    // The same sos as the single design of the same request.
    EXPECT_EQ(a[1]["exports"]["sos"].get<std::string>(),
              RunDesign({"--approx", "elliptic", "--order", "6", "--f1", "1000", "--ripple-db", "0.5", "--atten", "60",
                         "--print", "sos"})
                  .out);
    EXPECT_EQ(a[2]["errors"], json({"Затухание в полосе задерживания должно быть больше 0 дБ"}));
    EXPECT_EQ(a[3]["errors"], json({"для запроса elliptic нужен «ripple» или «ripple_db»"}));
    EXPECT_EQ(a[4]["errors"], json({"«ripple» и «ripple_db» исключают друг друга"}));
    EXPECT_EQ(a[5]["errors"], json({"для подбора порядка по маске нужны «stop_f1» и «atten»"}));
    // The mask's search gives order 10 here, as in the compare table. For this elliptic low-pass,
    // edges holds the one pass-band edge, 500.
    EXPECT_EQ(a[6]["order"], 10);
    EXPECT_EQ(a[6]["edges"], json({500.0}));
}

// An order-34 Bessel band-stop from 0.64 to 0.78 Hz at 8000 Hz crowds poles within 1e-5 of z = 1.
// Its sections multiplied out and factored again put poles outside the circle; the exact design,
// carried as its roots, is stable, and every form says so without a warning.
TEST(FamilyStability, PolesNearOneStayInside) {
    // The json and analysis forms both parse as JSON with max_pole_radius and stable, and nothing
    // on stderr may mention "unstable". The same request as a batch line must also report stable.
    const std::vector<std::string> request = {"--type", "bandstop", "--approx", "bessel", "--order", "34",
                                              "--fs",   "8000",     "--f1",     "0.64",   "--f2",    "0.78"};
    for (const char* form : {"json", "analysis"}) {
        SCOPED_TRACE(form);
        const auto r = RunDesign(With(request, {"--print", form}));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err.find("unstable"), std::string::npos) << r.err;
        const json j = json::parse(r.out);
        EXPECT_LT(j["max_pole_radius"].get<double>(), 1.0);
        EXPECT_TRUE(j["stable"].get<bool>());
    }
    const auto batch = RunDesign(
        {"--batch"}, "C.UTF-8",
        R"({"type": "bandstop", "approx": "bessel", "order": 34, "fs": 8000, "f1": 0.64, "f2": 0.78})" "\n");
    ASSERT_EQ(batch.status, 0) << batch.err;
    EXPECT_TRUE(json::parse(batch.out)["stable"].get<bool>());
}

// A listing's pole pair exactly on the circle (b2 = 1) whose roots in double come out just inside:
// every form that says whether it is stable says what the exact test on the coefficients says.
TEST(FamilyStability, EveryFormAgreesWithTheExactTest) {
    // Read under ru_RU.UTF-8 because of the comma. b1 squared, about 3.99956, is below 4 * b2 = 4,
    // so the poles are a complex pair whose radius is sqrt(b2) = 1: on the circle, so stable must
    // be false.
    const std::string listing = "Секция 1\nA: 1 0 0\nB: 1 -1,999889751012918 1\n";
    for (const char* form : {"json", "analysis"}) {
        SCOPED_TRACE(form);
        const auto r = RunDesign({"--listing", "-", "--print", form}, "ru_RU.UTF-8", listing);
        ASSERT_EQ(r.status, 0) << r.err;
        const json j = json::parse(r.out);
        EXPECT_FALSE(j["stable"].get<bool>());
    }
}

} // namespace
