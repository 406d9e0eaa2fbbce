#pragma once

#include "analysis/PolesZeros.h"
#include "engine/Cascade.h"

#include <vector>

// A filter is stable when every pole lies strictly inside the unit circle. A pole closer to the
// circle than kMarginalMargin (1 - r < 1e-9) still decays, but so slowly, and so sensitively to
// the last digits of its coefficients, that it is flagged as marginal: a pole at 1 - 1e-12 is
// stable and marginal.
inline constexpr double kMarginalMargin = 1e-9;

// Whether every pole of a cascade lies inside the unit circle, and whether one lies within
// kMarginalMargin of it.
struct DesignStability {
    bool stable = true;
    bool marginal = false;
};

// Decided exactly on each section's denominator coefficients, without the roots: the Schur-Cohn
// recursion (step-down to reflection coefficients, stable when every one is below 1 in magnitude)
// runs in extended precision, where it can only certify a section well inside the circle, and in
// exact integer arithmetic on the coefficients' binary fractions for any other section; the margin
// by the same test on the poles divided by 1 - kMarginalMargin. A section whose leading
// coefficient is 0 (or not finite) is unstable. Throws QuelbaError "Range check error" for counts
// outside the tables.
DesignStability DenominatorStability(const Cascade& cascade);

struct Stability {
    double maxPoleRadius = 0.0; // from the roots in double; 0 for a cascade without poles
    bool stable = true;
    bool marginal = false; // stable, but a pole lies within kMarginalMargin of the circle
};

// The largest radius among the roots' poles: a figure to show. Near the circle roots in double
// can put a pole on the wrong side of it, so the radius never decides stability.
double MaxPoleRadius(const std::vector<SectionRoots>& roots);

// The radius from `roots` (the cascade's, from CascadePolesZeros), stable and marginal from
// DenominatorStability.
Stability StabilityOf(const Cascade& cascade, const std::vector<SectionRoots>& roots);
