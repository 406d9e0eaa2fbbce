#include "engine/Prototype.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

void SortByQuality(AnalogPrototype& p) {
    std::array<int, kMaxSections> order{};
    std::iota(order.begin(), order.begin() + p.pairs, 0);
    auto quality = [&p](int m) { return std::hypot(p.poleRe[m], p.poleIm[m]) / (2 * std::fabs(p.poleRe[m])); };
    std::stable_sort(order.begin(), order.begin() + p.pairs, [&](int i, int j) { return quality(i) < quality(j); });
    const AnalogPrototype copy = p;
    for (int m = 0; m < p.pairs; ++m) {
        p.poleRe[m] = copy.poleRe[order[m]];
        p.poleIm[m] = copy.poleIm[order[m]];
        p.zero[m] = copy.zero[order[m]];
    }
}
