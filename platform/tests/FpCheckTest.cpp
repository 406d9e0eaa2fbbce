/*
 * Checks the floating point fault report. Each step performs one or more operations on volatile
 * doubles, then ThrowOnFpFault is expected either to throw a QuelbaError whose text is the
 * catalogue message for the fault, or to throw nothing. FaultAfter calls ClearFpFaults before
 * every step, so only the flags raised by that step count. The tests cover which operations are
 * reported, which message wins when one step raises several, and that a report clears the flags it
 * reported.
 */
#include "platform/FpCheck.h"

#include "platform/Error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Operands and results are volatile so that the compiler neither folds the faulting operations at
// compile time nor drops them as unused.
volatile double zero = 0.0;
volatile double one = 1.0;
volatile double minusOne = -1.0;
volatile double huge = 1e308;
volatile double tiny = 1e-308;
volatile double sink = 0.0;

void DivideByZero() {
    sink = one / zero;
}
void ZeroByZero() {
    sink = zero / zero;
}
void SqrtOfNegative() {
    sink = std::sqrt(minusOne);
}
void Overflow() {
    sink = huge * 10.0;
}
void Underflow() {
    sink = tiny * tiny;
}
void Inexact() {
    sink = one / 3.0;
}

// The message ThrowOnFpFault throws after `step`, or "" when it throws nothing.
std::string FaultAfter(void (*step)()) {
    // Without this, a flag left by an earlier step or test would be reported as this step's fault.
    ClearFpFaults();
    step();
    try {
        ThrowOnFpFault();
    } catch (const QuelbaError& e) {
        return e.what();
    }
    return "";
}

TEST(FpCheck, ReportsEachTrappedFaultWithItsMessage) {
    const struct {
        const char* name;
        void (*step)();
        std::string expected;
        const char* why;
    } cases[] = {
        {"division by zero", DivideByZero, MessageText(Msg::FpDivisionByZero), "1 / 0"},
        {"zero by zero", ZeroByZero, MessageText(Msg::FpInvalidOperation), "0 / 0 is invalid, not a division by zero"},
        {"square root of negative", SqrtOfNegative, MessageText(Msg::FpInvalidOperation), "sqrt(-1)"},
        {"overflow", Overflow, MessageText(Msg::FpOverflow), "1E308 * 10"},
        {"underflow", Underflow, "", "underflow is not trapped"},
        {"inexact", Inexact, "", "rounding is not a fault"},
    };
    // Underflow and inexact rows expect "", so those flags may be raised without any exception
    // being thrown.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.why);
        EXPECT_EQ(FaultAfter(c.step), c.expected);
    }
}

TEST(FpCheck, ReportsTheFirstFaultOfAStepThatRaisedSeveral) {
    const auto divThenInvalid = [] {
        DivideByZero();
        ZeroByZero();
    };
    const auto overflowThenInvalid = [] {
        Overflow();
        ZeroByZero();
    };
    const auto overflowThenDiv = [] {
        Overflow();
        DivideByZero();
    };
    // Taken together, the three cases show that division by zero is reported over both overflow
    // and invalid, and overflow over invalid, whichever operation ran first in the step.
    EXPECT_EQ(FaultAfter(divThenInvalid), MessageText(Msg::FpDivisionByZero));
    EXPECT_EQ(FaultAfter(overflowThenInvalid), MessageText(Msg::FpOverflow));
    EXPECT_EQ(FaultAfter(overflowThenDiv), MessageText(Msg::FpDivisionByZero));
}

TEST(FpCheck, ClearingForgetsEarlierFaultsAndAReportClearsItsFlags) {
    // Raises a flag outside FaultAfter, then clears it by hand. The check after it shows the clear
    // really forgot it.
    DivideByZero();
    ClearFpFaults();
    EXPECT_NO_THROW(ThrowOnFpFault());

    EXPECT_EQ(FaultAfter(Overflow), MessageText(Msg::FpOverflow));
    // FaultAfter has already thrown for the overflow, so this check shows that throwing also
    // cleared the flag.
    EXPECT_NO_THROW(ThrowOnFpFault()) << "a reported fault must not be reported again";
}

} // namespace
