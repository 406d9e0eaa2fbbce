// The wavefront runs (exports/Lanes.h) against the scalar runs they stand in for, bit for bit: the
// simulator fed one sample at a time (too short a run for the wavefront), and a plain loop for the
// l1 sums. Section counts that need padding sections, states carried in and out, Q15 runs loud
// enough to saturate; in every vector width this processor has (the generic four lanes, AVX2's,
// AVX-512's eight).
#include "exports/Lanes.h"
#include "exports/Simulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

// Each test body once per width; the limit is restored after.
class Lanes : public testing::TestWithParam<LanesIsa> {
protected:
    void SetUp() override { before_ = LimitLanesIsa(GetParam()); }
    void TearDown() override { LimitLanesIsa(before_); }

private:
    LanesIsa before_ = LanesIsa::Avx512;
};
INSTANTIATE_TEST_SUITE_P(Widths, Lanes, testing::Values(LanesIsa::Generic, LanesIsa::Avx2, LanesIsa::Avx512));

TEST_P(Lanes, Df1Q15MatchesTheScalarRunWithStateAndSaturation) {
    std::mt19937 random(7);
    // Up to 40 sections: five slots of AVX-512's eight lanes, run with the state in registers.
    for (int stages : {8, 9, 10, 11, 13, 16, 21, 29, 40}) {
        for (int postShift : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << stages << " stages, postShift " << postShift);
            std::uniform_int_distribution<int> coeff(-32768, 32767), small(-2000, 2000);
            std::vector<std::int16_t> c(6 * stages), state(4 * stages);
            for (int k = 0; k < stages; ++k) {
                // b0, 0, b1, b2, a1, a2: the feedback within a stable range for the shift, the
                // numerator anywhere, so that stages saturate.
                c[6 * k] = std::int16_t(coeff(random));
                c[6 * k + 2] = std::int16_t(coeff(random));
                c[6 * k + 3] = std::int16_t(coeff(random));
                c[6 * k + 4] = std::int16_t(std::ldexp(1.2, 14 - postShift));
                c[6 * k + 5] = std::int16_t(-std::ldexp(0.5, 14 - postShift));
            }
            for (auto& s : state)
                s = std::int16_t(small(random));
            std::vector<std::int16_t> in(1000);
            for (auto& x : in)
                x = std::int16_t(coeff(random) / (&x - in.data() < 500 ? 1 : 64));
            std::vector<std::int16_t> lanesState = state, scalarState = state, lanesOut(in.size()),
                                      scalarOut(in.size());
            std::vector<unsigned char> saturated(in.size(), 0);
            ASSERT_TRUE(Df1Q15Lanes(c.data(), stages, postShift, lanesState.data(), in.data(),
                                    lanesOut.data(), in.size(), saturated.data()));
            OverflowCount count;
            long long scalarSaturated = 0;
            for (std::size_t i = 0; i < in.size(); ++i) {
                OverflowCount one;
                SimulateDf1Q15(c.data(), stages, postShift, scalarState.data(), &in[i], &scalarOut[i], 1,
                               &one);
                EXPECT_EQ(saturated[i], one.saturated) << "sample " << i;
                scalarSaturated += one.saturated;
            }
            EXPECT_GT(scalarSaturated, 0); // the fixture exercises the saturation
            EXPECT_EQ(lanesOut, scalarOut);
            EXPECT_EQ(lanesState, scalarState);
            // The simulator itself takes the wavefront on this run, and counts as it does.
            std::vector<std::int16_t> viaSimulator(in.size()), st = state;
            SimulateDf1Q15(c.data(), stages, postShift, st.data(), in.data(), viaSimulator.data(), in.size(),
                           &count);
            EXPECT_EQ(viaSimulator, scalarOut);
            EXPECT_EQ(count.saturated, scalarSaturated);
            // And without counting.
            st = state;
            SimulateDf1Q15(c.data(), stages, postShift, st.data(), in.data(), viaSimulator.data(), in.size());
            EXPECT_EQ(viaSimulator, scalarOut);
            EXPECT_EQ(st, scalarState);
        }
    }
}

TEST_P(Lanes, Df2TDoubleMatchesTheScalarRunToTheBit) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    // Up to 40 sections: five slots of AVX-512's eight lanes, run with the state in registers.
    for (int stages : {8, 10, 11, 15, 16, 19, 29, 40}) {
        SCOPED_TRACE(testing::Message() << stages << " stages");
        std::vector<double> sos(6 * stages), state(2 * stages);
        for (int k = 0; k < stages; ++k) {
            const double r = 0.5 + 0.49 * std::abs(u(random)), theta = 3.0 * std::abs(u(random));
            const double row[6] = {u(random), u(random), u(random), 1.0, -2 * r * std::cos(theta), r * r};
            std::copy(row, row + 6, sos.begin() + 6 * k);
        }
        for (auto& s : state)
            s = u(random);
        std::vector<double> in(1000);
        for (auto& x : in)
            x = u(random);
        const auto* rows = reinterpret_cast<const double(*)[6]>(sos.data());
        std::vector<double> lanesState = state, scalarState = state, lanesOut(in.size()),
                            scalarOut(in.size());
        ASSERT_TRUE(Df2TDoubleLanes(rows, stages, lanesState.data(), in.data(), lanesOut.data(), in.size()));
        for (std::size_t i = 0; i < in.size(); ++i)
            SimulateCHeaderDouble(rows, stages, scalarState.data(), &in[i], &scalarOut[i], 1);
        EXPECT_EQ(0, std::memcmp(lanesOut.data(), scalarOut.data(), in.size() * sizeof(double)));
        EXPECT_EQ(0, std::memcmp(lanesState.data(), scalarState.data(), state.size() * sizeof(double)));
        // A padding section would turn an infinite input into NaN: the scalar run takes it.
        in[5] = std::numeric_limits<double>::infinity();
        EXPECT_FALSE(Df2TDoubleLanes(rows, stages, lanesState.data(), in.data(), lanesOut.data(), in.size()));
    }
}

TEST_P(Lanes, ImpulseL1CheckpointsHoldTheScalarRunsStatesAndSums) {
    std::mt19937 random(3);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int stages : {9, 18, 33}) { // padding sections in four lanes and in eight; five slots of eight
        SCOPED_TRACE(testing::Message() << stages << " stages");
        std::vector<L1Section> qs;
        for (int k = 0; k < stages; ++k) {
            const double r = 0.9 + 0.09 * std::abs(u(random)), theta = 3.0 * std::abs(u(random));
            qs.push_back({u(random), u(random), u(random), -2 * r * std::cos(theta), r * r});
        }
        // The scalar run's states and sums after every sample.
        const long long total = 1000, period = 64;
        std::vector<std::vector<double>> s1(total + 1, std::vector<double>(stages)), s2 = s1, sum = s1;
        {
            std::vector<double> a(stages), b(stages), c(stages);
            for (long long t = 0; t < total; ++t) {
                double x = t == 0 ? 1.0 : 0.0;
                for (int k = 0; k < stages; ++k) {
                    const L1Section& q = qs[k];
                    const double y = q.b0 * x + a[k];
                    a[k] = q.b1 * x - q.a1 * y + b[k];
                    b[k] = q.b2 * x - q.a2 * y;
                    c[k] += std::abs(y);
                    x = y;
                }
                s1[t + 1] = a;
                s2[t + 1] = b;
                sum[t + 1] = c;
            }
        }
        const auto same = [&](const L1Checkpoint& p) {
            for (int k = 0; k < stages; ++k)
                if (p.s1[k] != s1[p.samples][k] || p.s2[k] != s2[p.samples][k] ||
                    p.sum[k] != sum[p.samples][k])
                    return false;
            return true;
        };
        std::vector<long long> seen;
        ASSERT_TRUE(ImpulseL1Lanes(qs, total, period, [&](const L1Checkpoint& p) {
            EXPECT_TRUE(same(p)) << "checkpoint " << p.samples;
            seen.push_back(p.samples);
            return false;
        }));
        std::vector<long long> expected;
        for (long long c = period; c < total; c += period)
            expected.push_back(c);
        expected.push_back(total); // not a multiple of the period: its own checkpoint, the last
        EXPECT_EQ(seen, expected);
        // Stopped at a checkpoint, the run reports none after it.
        seen.clear();
        ImpulseL1Lanes(qs, total, period, [&](const L1Checkpoint& p) {
            seen.push_back(p.samples);
            return p.samples == 320;
        });
        EXPECT_EQ(seen, (std::vector<long long>{64, 128, 192, 256, 320}));
    }
}

} // namespace
