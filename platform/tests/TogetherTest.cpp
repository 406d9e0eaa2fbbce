// Two pieces of work at once: both run, exceptions reach the caller, calls nest and come from
// several threads at once without waiting on each other.
#include "platform/Together.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(Together, BothRunOnceAndTheCallerRunsTheSecond) {
    const std::thread::id caller = std::this_thread::get_id();
    int first = 0, second = 0;
    std::thread::id secondOn;
    Together([&] { ++first; }, [&] {
        ++second;
        secondOn = std::this_thread::get_id();
    });
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(secondOn, caller);
}

// Where the machine has a helper, the two run at the same time: each waits to see the other start.
TEST(Together, RunsAtOnceWhereThereIsAHelper) {
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "one core: the caller runs both";
    std::atomic<bool> firstStarted{false}, secondStarted{false};
    bool firstSaw = false, secondSaw = false;
    const auto waitFor = [](const std::atomic<bool>& flag) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!flag.load() && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        return flag.load();
    };
    Together(
        [&] {
            firstStarted = true;
            firstSaw = waitFor(secondStarted);
        },
        [&] {
            secondStarted = true;
            secondSaw = waitFor(firstStarted);
        });
    EXPECT_TRUE(firstSaw);
    EXPECT_TRUE(secondSaw);
}

TEST(Together, AnExceptionOfEitherReachesTheCallerAfterBothHaveRun) {
    int ran = 0;
    EXPECT_THROW(Together([&] { throw std::runtime_error("first"); }, [&] { ++ran; }), std::runtime_error);
    EXPECT_EQ(ran, 1);
    try {
        Together([&] { ++ran; }, [&] { throw std::logic_error("second"); });
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error&) {
    }
    EXPECT_EQ(ran, 2);
    // Both throw: the second's.
    EXPECT_THROW(Together([] { throw std::runtime_error("first"); }, [] { throw std::logic_error("second"); }),
                 std::logic_error);
}

// Nested calls and many callers at once: every piece runs exactly once and nothing waits for work
// that never starts (a deadlock would hang the test).
TEST(Together, NestsAndTakesManyCallersAtOnce) {
    std::atomic<int> pieces{0};
    const auto nested = [&] {
        Together([&] { Together([&] { ++pieces; }, [&] { ++pieces; }); },
                 [&] { Together([&] { ++pieces; }, [&] { ++pieces; }); });
    };
    std::vector<std::thread> callers;
    for (int i = 0; i < 8; ++i)
        callers.emplace_back([&] {
            for (int k = 0; k < 50; ++k)
                nested();
        });
    for (std::thread& t : callers)
        t.join();
    EXPECT_EQ(pieces.load(), 8 * 50 * 4);
}

} // namespace
