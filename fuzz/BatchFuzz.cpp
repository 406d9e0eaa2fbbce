// Any bytes as a batch: every non-blank line gets exactly one answer, in order, and each answer is
// a JSON object carrying its line number and either a design or its errors. No crash, no sanitizer
// report, no line lost or answered twice.
#include "cli/Batch.h"
#include "testsupport/DesignStateReset.h"
#include "engine/DesignState.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.substr(0, 2000).c_str());
    std::abort();
}

bool IsBlankLine(std::string_view line) {
    for (char c : line)
        if (c != ' ' && c != '\t' && c != '\r')
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    // The line numbers that must be answered, as getline splits the input.
    std::vector<long long> expected;
    {
        std::istringstream in(input);
        long long n = 1;
        for (std::string line; std::getline(in, line); ++n)
            if (!IsBlankLine(line))
                expected.push_back(n);
    }
    ResetDesignState();
    std::istringstream in(input);
    std::ostringstream out;
    const int status = RunBatch(in, out);

    std::istringstream answers(out.str());
    std::size_t i = 0;
    bool anyErrors = false;
    for (std::string line; std::getline(answers, line); ++i) {
        const nlohmann::json a = nlohmann::json::parse(line, nullptr, false);
        if (a.is_discarded() || !a.is_object())
            Fail("an answer is not a JSON object", line);
        if (i >= expected.size() || !a.contains("line") || a["line"] != expected[i])
            Fail("an answer out of order or extra", line);
        const bool errors = a.contains("errors");
        if (errors == a.contains("sections"))
            Fail("an answer with both or neither of errors and a design", line);
        if (errors && (!a["errors"].is_array() || a["errors"].empty()))
            Fail("an error answer without messages", line);
        anyErrors = anyErrors || errors;
    }
    if (i != expected.size())
        Fail("lines left unanswered", std::to_string(expected.size() - i));
    if (status != (anyErrors ? 1 : 0))
        Fail("exit status disagrees with the answers", std::to_string(status));
    return 0;
}
