#include "engine/Prototype.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <numeric>

namespace {

using Ext = long double;

AnalogPrototype CircleOrEllipse(bool chebyshev, const PrototypeSpec& spec) {
    const int n = spec.order;
    const Ext t = spec.t;
    Ext kr = 1, ki = 1;
    if (chebyshev) {
        const Ext x = 1.0L - 0.01L * spec.ripple;
        // The ripple's gain ratio x is 1 / sqrt(1 + eps^2). For example, x = 0.8 gives 1 / 0.64 -
        // 1 = 0.5625, so eps = 0.75.
        const Ext eps = std::sqrt(1.0L / (x * x) - 1.0L);
        const Ext v = std::asinh(1 / eps) / n;
        kr = std::sinh(v);
        ki = std::cosh(v);
    }
    AnalogPrototype p;
    p.pairs = n / 2;
    for (int m = 0; m < p.pairs; ++m) {
        // Pair m takes k = pairs - m, so m = 0 has the largest theta and the lowest Q. For n = 4,
        // m = 0 gets 3pi/8 and m = 1 gets pi/8, so the pairs already rise in quality.
        const int k = p.pairs - m;
        const Ext theta = Ext(2 * k - 1) * std::numbers::pi_v<Ext> / (2 * Ext(n));
        p.poleRe[m] = -kr * std::sin(theta) * t;
        p.poleIm[m] = ki * std::cos(theta) * t;
    }
    if (n % 2 == 1) {
        p.hasRealPole = true;
        p.realPole = -kr * t;
    }
    return p;
}

} // namespace

AnalogPrototype ButterworthPrototype(const PrototypeSpec& spec) { return CircleOrEllipse(false, spec); }
AnalogPrototype ChebyshevPrototype(const PrototypeSpec& spec) { return CircleOrEllipse(true, spec); }

void SortByQuality(AnalogPrototype& p) {
    std::array<int, kMaxSections> order{};
    std::iota(order.begin(), order.begin() + p.pairs, 0);
    // Q = |p| / (2 |Re p|). This divides by zero if a pole has a zero real part.
    auto quality = [&p](int m) { return std::hypot(p.poleRe[m], p.poleIm[m]) / (2 * std::fabs(p.poleRe[m])); };
    // Indices are sorted so that poles and zeros move together, and stable_sort keeps pairs of
    // equal Q in their prior order.
    std::stable_sort(order.begin(), order.begin() + p.pairs, [&](int i, int j) { return quality(i) < quality(j); });
    // The permutation reads from a copy, because writing in place would overwrite entries that
    // have not yet been moved.
    const AnalogPrototype copy = p;
    for (int m = 0; m < p.pairs; ++m) {
        p.poleRe[m] = copy.poleRe[order[m]];
        p.poleIm[m] = copy.poleIm[order[m]];
        p.zero[m] = copy.zero[order[m]];
    }
}
