#pragma once

// What the core libraries' tests share: the fixture that starts from a clean design state, the
// fixture that runs a test in a temporary folder of its own, and the printer that names a table
// row in GoogleTest's output.

#include "engine/Cascade.h"
#include "testsupport/DesignStateReset.h"
#include "engine/DesignState.h"

#include <gtest/gtest.h>

#include <complex>
#include <concepts>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>

namespace quelba_test {

// |H(e^{j omega})| of a cascade by Horner's rule on each section, written here rather than taken
// from the library, so that a test's expected values do not come from the code under test.
inline double CascadeGain(const Cascade& c, double omega) {
    const std::complex<double> z(std::cos(omega), -std::sin(omega));
    std::complex<double> h = 1.0;
    for (int s = 0; s < c.sectionCount; ++s) {
        std::complex<double> a = 0.0, b = 0.0;
        for (int k = c.highestPower; k >= 0; --k) {
            a = a * z + c.a[k][s];
            b = b * z + c.b[k][s];
        }
        h *= a / b;
    }
    return std::abs(h);
}

// Every test sets the values it relies on, never the leftovers of an earlier test.
class DesignStateTest : public ::testing::Test {
protected:
    void SetUp() override { ResetDesignState(); }
};

// A fresh folder for each test, made the current directory while the test runs (the design log's
// file name is relative), removed afterwards with all it holds.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::string pattern = (std::filesystem::path(::testing::TempDir()) / "quelba-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        std::filesystem::current_path(dir_);
    }

    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }

    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

    static std::string ReadBytes(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::filesystem::path dir_;

private:
    std::filesystem::path previous_;
};

template <class Case>
concept NamedCase = requires(const Case& c) {
    { c.name } -> std::convertible_to<std::string_view>;
};

// Names a table row by its `name` in failure messages. GoogleTest finds a PrintTo by argument-
// dependent lookup, so a test file whose rows live in an unnamed namespace brings this one in
// with `using quelba_test::PrintTo;` there.
template <NamedCase Case> void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Test names for INSTANTIATE_TEST_SUITE_P from the rows' names.
struct CaseName {
    template <class Info> std::string operator()(const Info& info) const { return std::string(info.param.name); }
};

} // namespace quelba_test

// The core's messages by their identifier and text in GoogleTest's output.
#include "platform/Messages.h"
inline void PrintTo(Msg code, std::ostream* os) { *os << EntryOf(code).id; }
inline void PrintTo(const Message& m, std::ostream* os) { *os << m.Id() << " (" << m.Text() << ")"; }
