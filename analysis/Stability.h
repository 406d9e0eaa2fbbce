#pragma once

#include "analysis/PolesZeros.h"

#include <vector>

// A filter is stable when every pole lies strictly inside the unit circle. A pole closer to the
// circle than kMarginalMargin (1 - r < 1e-9) still decays, but so slowly, and so sensitively to
// the last digits of its coefficients, that it is flagged as marginal: a pole at 1 - 1e-12 is
// stable and marginal.
inline constexpr double kMarginalMargin = 1e-9;

struct Stability {
    double maxPoleRadius = 0.0; // 0 for a cascade without poles
    bool stable = true;
    bool marginal = false; // stable, but 1 - maxPoleRadius < kMarginalMargin
};

Stability StabilityOf(const std::vector<SectionRoots>& roots);
