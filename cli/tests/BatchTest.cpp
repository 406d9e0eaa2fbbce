// quelba-design --batch: JSON Lines in, one JSON answer per request line out, in order.
#include "cli/tests/RunCommand.h"
#include "testsupport/CoreTest.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using quelba_test::RunDesign;

std::vector<json> Answers(const std::string& text) {
    std::vector<json> answers;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        answers.push_back(json::parse(line));
    return answers;
}

const std::string kBandPass = R"({"type": "bandpass", "approx": "chebyshev", "order": 4, "fs": 8000, "f1": 500, )"
                              R"("f2": 1500, "ripple": 1, "exports": ["cmsis-q15"]})";

TEST(Batch, AnswersEveryRequestLineInOrder) {
    const std::string input = kBandPass + "\n" +
                              "\n"                                           // 2: blank, no answer
                              "   \t\n"                                      // 3: blank too
                              "{\"order\": 41}\n"                            // 4: refused by the checks
                              "{\"type\": \"bandpass\", \"f1\": 5000, \"f2\": 1000}\n" // 5: two checks
                              "not json\n"                                   // 6
                              "[1, 2]\n"                                     // 7: JSON, not an object
                              "{\"colour\": \"red\", \"order\": \"4\"}\n"    // 8: two faults
                              "{\"approx\": \"chebyshev\"}\n"                // 9: no ripple
                              "{\"order\": 2, \"scale\": \"db\"}";           // 10: no final line break
    const auto r = RunDesign({"--batch"}, "ru_RU.UTF-8", input);
    EXPECT_EQ(r.status, 1); // some lines failed
    EXPECT_EQ(r.err, "");
    const std::vector<json> a = Answers(r.out);
    ASSERT_EQ(a.size(), 8u);
    std::vector<int> lines;
    for (const json& answer : a)
        lines.push_back(answer["line"]);
    EXPECT_EQ(lines, (std::vector<int>{1, 4, 5, 6, 7, 8, 9, 10}));

    const json& design = a[0];
    EXPECT_EQ(design["request"], json::parse(kBandPass));
    EXPECT_EQ(design["order"], 4);
    EXPECT_EQ(design["sections"].size(), 4u); // the exact design's biquads
    EXPECT_EQ(design["biquads"].size(), 4u);
    EXPECT_EQ(design["poles"].size(), 8u);
    EXPECT_EQ(design["zeros"].size(), 8u);
    EXPECT_TRUE(design["stable"].get<bool>());
    EXPECT_EQ(design["response"].size(), 200u);
    // The same text the single design prints, whatever the locale (JSON numbers know no comma).
    EXPECT_EQ(design["exports"]["cmsis-q15"].get<std::string>(),
              RunDesign({"--type", "bandpass", "--approx", "chebyshev", "--order", "4", "--f1", "500", "--f2", "1500",
                         "--ripple", "1", "--print", "cmsis-q15"})
                  .out);

    EXPECT_EQ(a[1]["errors"], json({"Порядок фильтра должен быть целым числом от 1 до 40"}));
    EXPECT_EQ(a[2]["errors"], json({"Частоты не могут быть больше половины частоты дискретизации",
                                    "Нижняя частота не может быть больше верхней"}));
    EXPECT_EQ(a[3]["errors"], json({"строка не является значением JSON"}));
    EXPECT_EQ(a[4]["errors"], json({"запрос должен быть объектом JSON"}));
    EXPECT_EQ(a[5]["errors"], json({"неизвестный ключ «colour»", "«order» должно быть числом"}));
    EXPECT_EQ(a[6]["errors"], json({"для запроса chebyshev нужен «ripple»"}));
    // Beside each text its code: the catalogue's identifier for the design's own messages, the
    // reader's own "batch_" ones otherwise, in the same order.
    EXPECT_EQ(a[1]["error_codes"], json({"order_range_any"}));
    EXPECT_EQ(a[2]["error_codes"], json({"above_nyquist", "edge_order"}));
    EXPECT_EQ(a[3]["error_codes"], json({"batch_not_json"}));
    EXPECT_EQ(a[4]["error_codes"], json({"batch_not_object"}));
    EXPECT_EQ(a[5]["error_codes"], json({"batch_unknown_key", "batch_not_a_number"}));
    EXPECT_EQ(a[6]["error_codes"], json({"batch_ripple_missing"}));
    EXPECT_LT(a[7]["response"][0][1].get<double>(), 1e-9); // 0 dB at DC: on the dB scale
    EXPECT_GT(a[7]["response"][0][1].get<double>(), -1e-9);
    EXPECT_LT(a[7]["response"][199][1].get<double>(), -30.0);
}

// The exports of a line carry their measured reports, and "name" renames the C identifiers.
// A line that leaves fields out designs the request's defaults, the help's: a low-pass Butterworth
// of order 2 at 8000 Hz, edge 500 Hz, and a band's upper edge at 1500 Hz.
TEST(Batch, MissingFieldsTakeTheDefaults) {
    const struct {
        std::string sparse, full;
    } cases[] = {
        {"{}", R"({"type": "lowpass", "approx": "butterworth", "order": 2, "fs": 8000, "f1": 500})"},
        {R"({"type": "bandpass"})", R"({"type": "bandpass", "approx": "butterworth", "order": 2, "fs": 8000, )"
                                   R"("f1": 500, "f2": 1500})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sparse);
        const auto r = RunDesign({"--batch"}, "C.UTF-8", c.sparse + "\n" + c.full + "\n");
        ASSERT_EQ(r.status, 0) << r.err << r.out;
        const std::vector<json> a = Answers(r.out);
        ASSERT_EQ(a.size(), 2u);
        for (const char* key : {"order", "sections", "poles", "zeros", "response"})
            EXPECT_EQ(a[0][key], a[1][key]) << key;
    }
    const auto help = RunDesign({"--help"});
    for (const char* line : {"  --order     filter order, 1 to 40 (default 2)", "  --fs        sampling frequency in Hz (default 8000)",
                             "  --f1        the family's edge, or lower band edge, in Hz (default 500)",
                             "  --f2        upper band edge in Hz, band types only (default 1500)",
                             "  --type      lowpass (default), highpass, bandpass or bandstop",
                             "                butterworth  (default) maximally flat; edge: the -3 dB point"})
        EXPECT_NE(help.out.find(line), std::string::npos) << line;
}

TEST(Batch, ReportsAndNameOfTheExports) {
    const auto r = RunDesign({"--batch"}, "C.UTF-8",
                             R"({"type": "bandpass", "approx": "chebyshev", "order": 4, "ripple": 1, "name": "bp", )"
                             R"("exports": ["cmsis-q15", "sos", "c-float"]})"
                             "\n{\"name\": \"2x\"}\n");
    EXPECT_EQ(r.status, 1);
    const std::vector<json> a = Answers(r.out);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_NE(a[0]["exports"]["cmsis-q15"].get<std::string>().find("#define BP_NUM_STAGES 4"), std::string::npos);
    EXPECT_EQ(a[0]["reports"].size(), 2u); // sos has no report
    EXPECT_EQ(a[0]["reports"]["cmsis-q15"]["verdict"], "usable");
    EXPECT_EQ(a[0]["reports"]["c-float"]["format"], "c-float");
    EXPECT_EQ(a[1]["errors"][0].get<std::string>().find("«name» должно быть идентификатором C"), 0u);
}

TEST(Batch, AllGoodLinesExitZeroAndTheMaskChoosesTheOrder) {
    const auto r = RunDesign({"--batch"}, "C.UTF-8",
                             "{\"f1\": 500, \"stop_f1\": 1000, \"atten\": 40}\n{\"type\": \"highpass\"}\n");
    EXPECT_EQ(r.status, 0) << r.out;
    const std::vector<json> a = Answers(r.out);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0]["order"], 7); // as the single design's mask test works it out
    EXPECT_EQ(a[1]["order"], 2);
}

// A script that keeps the command running and writes one request at a time reads each answer
// before it writes the next: the command answers what it has rather than waiting to fill a block.
// The poll's minute is a guard against a hang, not a timing.
TEST(Batch, AScriptReadsEachAnswerBeforeWritingTheNext) {
    int toChild[2], fromChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(fromChild), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    std::string path = QUELBA_DESIGN_PATH, batch = "--batch", lang = "LANG=C.UTF-8";
    char* argv[] = {path.data(), batch.data(), nullptr};
    char* envp[] = {lang.data(), nullptr};
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(toChild[0]);
    close(fromChild[1]);

    std::string pending;
    const auto readLine = [&]() -> std::string {
        for (;;) {
            if (const std::size_t end = pending.find('\n'); end != std::string::npos) {
                std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                return line;
            }
            pollfd p{fromChild[0], POLLIN, 0};
            if (poll(&p, 1, 60000) <= 0)
                return "";
            char buffer[65536];
            const ssize_t n = read(fromChild[0], buffer, sizeof buffer);
            if (n <= 0)
                return "";
            pending.append(buffer, static_cast<std::size_t>(n));
        }
    };
    for (int order : {2, 4, 6}) {
        const std::string request = "{\"order\": " + std::to_string(order) + ", \"exports\": [\"cmsis-q15\"]}\n";
        ASSERT_EQ(write(toChild[1], request.data(), request.size()), static_cast<ssize_t>(request.size()));
        const std::string line = readLine();
        ASSERT_FALSE(line.empty()) << "no answer to the request of order " << order;
        const json a = json::parse(line);
        EXPECT_EQ(a["order"], order);
        EXPECT_TRUE(a["exports"].contains("cmsis-q15"));
    }
    close(toChild[1]);
    EXPECT_EQ(readLine(), "");
    close(fromChild[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A long batch mixing good and bad lines: every line answered, in order, none lost or doubled.
class LongBatch : public quelba_test::TempDirTest {};

TEST_F(LongBatch, HundredThousandMixedLines) {
    constexpr int kLines = 100000;
    const char* const bad[] = {"{\"order\": 41}", "{oops", "{\"fs\": \"8000\"}", "{\"type\": \"notch\"}",
                               "{\"f1\": 4000}"};
    std::string input;
    std::vector<bool> good(kLines + 1);
    for (int n = 1; n <= kLines; ++n) {
        good[n] = n % 50 == 0;
        input += good[n] ? "{\"order\": " + std::to_string(2 + 2 * (n / 50 % 20)) + ", \"f1\": 700}" : bad[n % 5];
        input += '\n';
    }
    const auto r = RunDesign({"--batch"}, "C.UTF-8", input, PathOf("answers.jsonl"));
    EXPECT_EQ(r.status, 1);
    std::ifstream answers(PathOf("answers.jsonl"));
    int expected = 1;
    for (std::string line; std::getline(answers, line); ++expected) {
        const json a = json::parse(line);
        ASSERT_EQ(a["line"], expected);
        ASSERT_EQ(a.contains("errors"), !good[expected]) << line.substr(0, 200);
        if (good[expected]) {
            ASSERT_EQ(a["order"], 2 + 2 * (expected / 50 % 20));
        }
    }
    EXPECT_EQ(expected, kLines + 1);
}

} // namespace
