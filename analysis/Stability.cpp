#include "analysis/Stability.h"

#include <cmath>

Stability StabilityOf(const std::vector<SectionRoots>& roots) {
    Stability s;
    for (const SectionRoots& section : roots)
        for (const auto& p : section.poles)
        {
            // A radius that overflowed to NaN counts as infinitely far out, never as inside.
            const double r = std::abs(p);
            if (!(r <= s.maxPoleRadius))
                s.maxPoleRadius = std::isnan(r) ? HUGE_VAL : r;
        }
    s.stable = s.maxPoleRadius < 1.0;
    s.marginal = s.stable && 1.0 - s.maxPoleRadius < kMarginalMargin;
    return s;
}
