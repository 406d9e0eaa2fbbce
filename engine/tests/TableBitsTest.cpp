// Butterworth and Chebyshev type I tables stay bit for bit what they were before the design became a
// function of values. The fixture holds, for a table of requests (every type, orders 2 to 41,
// several edges and ripples), a 64-bit FNV-1a digest of the bits of both tables and SectionCount,
// or the message of a design that fails. It was written by this test (QUELBA_WRITE_TABLE_BITS=FILE)
// built against the tables-only engine of commit e2a5501, and is checked here against DesignFilter
// and against the value form DesignCascade.
#include "engine/Cascade.h"
#include "testsupport/DesignStateReset.h"
#include "engine/Design.h"
#include "engine/DesignState.h"
#include "engine/FilterKind.h"
#include "platform/Error.h"
#include "testsupport/CoreTest.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kFs = 8000.0;

struct WindowRequest {
    int type;
    int approx;
    int order;
    double f1, f2;
    double ripple;
};

std::vector<WindowRequest> WindowRequests() {
    const double lowHigh[] = {500, 1000, 3100, 7.5};
    const double bands[][2] = {{500, 1500}, {100, 300}, {2000, 3900}, {999, 1001}};
    const double ripples[] = {0.5, 1, 10, 50, 99};
    std::vector<int> orders;
    for (int n = 2; n <= 40; n += 2)
        orders.push_back(n);
    for (int n : {1, 3, 7, 41})
        orders.push_back(n);
    std::vector<WindowRequest> out;
    for (int type = kLowPass; type <= kBandStop; ++type)
        for (int approx : {kButterworth, kChebyshev})
            for (int order : orders)
                for (int e = 0; e < 4; ++e) {
                    const double f1 = IsBandType(type) ? bands[e][0] : lowHigh[e];
                    const double f2 = IsBandType(type) ? bands[e][1] : f1;
                    if (approx == kButterworth)
                        out.push_back({type, approx, order, f1, f2, 0.0});
                    else
                        for (double r : ripples)
                            out.push_back({type, approx, order, f1, f2, r});
                }
    return out;
}

// The edges as ListingCascade normalises them.
double Normalised(double f) { return static_cast<double>((2.0L * f) / kFs); }

std::uint64_t Digest(const double (&a)[kMaxCoefs][kMaxSections], const double (&b)[kMaxCoefs][kMaxSections],
                     int sectionCount) {
    std::uint64_t h = 14695981039346656037ull;
    auto mix = [&h](std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= (v >> (8 * i)) & 0xff;
            h *= 1099511628211ull;
        }
    };
    for (int k = 0; k < kMaxCoefs; ++k)
        for (int s = 0; s < kMaxSections; ++s) {
            mix(std::bit_cast<std::uint64_t>(a[k][s]));
            mix(std::bit_cast<std::uint64_t>(b[k][s]));
        }
    mix(static_cast<std::uint64_t>(static_cast<std::int64_t>(sectionCount)));
    return h;
}

std::string Key(const WindowRequest& r) {
    std::ostringstream o;
    o.precision(17);
    o << r.type << ' ' << r.approx << ' ' << r.order << ' ' << r.f1 << ' ' << r.f2 << ' ' << r.ripple;
    return o.str();
}

std::string Hex(std::uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// What the tables hold after DesignFilter: the digest, or "error: <message>".
std::string TablesOutcome(const WindowRequest& r) {
    ResetDesignState();
    try {
        DesignFilter(r.type, Normalised(r.f1), Normalised(r.f2), r.approx, PrototypeCutoff, r.ripple, r.order);
    } catch (const QuelbaError& e) {
        return std::string("error: ") + e.what();
    }
    return Hex(Digest(CoefA, CoefB, SectionCount));
}

TEST(WindowFamilyTables, DesignFilterAndTheValueFormGiveTodaysBits) {
    const std::vector<WindowRequest> requests = WindowRequests();
    if (const char* out = std::getenv("QUELBA_WRITE_TABLE_BITS")) {
        std::ofstream file(out);
        for (const WindowRequest& r : requests)
            file << Key(r) << " | " << TablesOutcome(r) << '\n';
        GTEST_SKIP() << "fixture written to " << out;
    }
    std::ifstream file(QUELBA_TABLE_BITS);
    ASSERT_TRUE(file) << QUELBA_TABLE_BITS;
    std::string line;
    std::size_t i = 0;
    for (; std::getline(file, line); ++i) {
        ASSERT_LT(i, requests.size());
        const WindowRequest& r = requests[i];
        const std::string key = Key(r);
        ASSERT_EQ(line.substr(0, line.find(" | ")), key) << "the fixture's rows follow WindowRequests()";
        const std::string expected = line.substr(line.find(" | ") + 3);
        EXPECT_EQ(TablesOutcome(r), expected) << key;

        // The value form: the same sections, nothing written to the tables.
        ResetDesignState();
        std::string fromValue;
        try {
            const Cascade c = ListingCascade({r.type, r.approx, r.order, kFs, r.f1, r.f2, r.ripple, 0.0});
            double a[kMaxCoefs][kMaxSections], b[kMaxCoefs][kMaxSections];
            for (int k = 0; k < kMaxCoefs; ++k) {
                std::copy(c.a[k], c.a[k] + kMaxSections, a[k]);
                std::copy(c.b[k], c.b[k] + kMaxSections, b[k]);
            }
            fromValue = Hex(Digest(a, b, r.order / 2));
            EXPECT_EQ(c.sectionCount, std::max(0, r.order / 2)) << key;
            EXPECT_EQ(c.highestPower, HighestPower(r.type)) << key;
            EXPECT_EQ(c.fs, kFs);
        } catch (const QuelbaError& e) {
            fromValue = std::string("error: ") + e.what();
        }
        EXPECT_EQ(fromValue, expected) << key;
        EXPECT_EQ(SectionCount, 0) << "the value form leaves the design state alone";
    }
    EXPECT_EQ(i, requests.size());
}

} // namespace
