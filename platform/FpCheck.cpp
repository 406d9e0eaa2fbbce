/*
 * Turns the sticky division-by-zero, overflow and invalid flags into a QuelbaError, clearing them
 * before the throw so that a caught fault does not resurface at the next test.
 */
#include "platform/FpCheck.h"

#include "platform/Error.h"

#include <cfenv>

void ClearFpFaults() { std::feclearexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW); }

void ThrowOnFpFault() {
    const int raised = std::fetestexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
    if (raised == 0)
        return;
    std::feclearexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
    if (raised & FE_DIVBYZERO)
        throw QuelbaError(Msg::FpDivisionByZero);
    if (raised & FE_OVERFLOW)
        throw QuelbaError(Msg::FpOverflow);
    throw QuelbaError(Msg::FpInvalidOperation);
}
