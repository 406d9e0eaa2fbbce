#include "analysis/PolesZeros.h"

#include "analysis/Roots.h"
#include "engine/Zpk.h"
#include "platform/Error.h"
#include "platform/Together.h"

#include <algorithm>
#include <atomic>

#include <string>

namespace {

// A designed cascade's sections were formed from its roots: they are read, not found again.
std::vector<SectionRoots> DesignedRoots(const Cascade& cascade) {
    std::vector<SectionRoots> out;
    for (int s = 0; s < cascade.sectionCount; ++s) {
        const ZpkSection& z = cascade.zpk->sections[static_cast<std::size_t>(s)];
        SectionRoots r;
        for (int i = 0; i < z.order; ++i) {
            r.zeros.emplace_back(static_cast<double>(z.zeros[i].real()), static_cast<double>(z.zeros[i].imag()));
            r.poles.emplace_back(static_cast<double>(z.poles[i].real()), static_cast<double>(z.poles[i].imag()));
        }
        r.gain = cascade.a[0][s] / cascade.b[0][s];
        out.push_back(std::move(r));
    }
    return out;
}

} // namespace

std::vector<SectionRoots> CascadePolesZeros(const Cascade& cascade) {
    if (cascade.zpk && cascade.zpk->sections.size() == static_cast<std::size_t>(cascade.sectionCount) &&
        cascade.highestPower == 2)
        return DesignedRoots(cascade);
    const int n = cascade.highestPower;
    std::vector<SectionRoots> out(static_cast<std::size_t>(std::max(cascade.sectionCount, 0)));
    // Set when the first half refuses: its refusal is the one reported, and the second half's
    // roots are not needed (a run section by section would not have found them).
    std::atomic<bool> firstHalfRefused{false};
    const auto find = [&](int first, int last) {
        for (int s = first; s < last; ++s) {
            if (first > 0 && firstHalfRefused.load(std::memory_order_relaxed))
                return;
            double num[kMaxCoefs];
            double den[kMaxCoefs];
            for (int k = 0; k <= n; ++k) {
                num[k] = cascade.a[k][s];
                den[k] = cascade.b[k][s];
            }
            if (den[0] == 0.0)
                throw QuelbaError(Msg::SectionLeadZero, {std::to_string(s + 1)});
            SectionRoots& r = out[static_cast<std::size_t>(s)];
            // Descending powers of z of z^n * H's numerator are the z^-k coefficients in order.
            r.zeros = PolynomialRoots(num, n);
            r.poles = PolynomialRoots(den, n);
            int lead = 0;
            while (lead <= n && num[lead] == 0.0)
                ++lead;
            r.zerosAtInfinity = lead <= n ? lead : 0;
            r.gain = lead <= n ? num[lead] / den[0] : 0.0;
        }
    };
    // Many fourth-order sections: half of them on a second thread (platform/Together.h). Of two
    // refusals the first section's is reported, as in a run section by section.
    const int half = cascade.sectionCount / 2;
    if (n > 2 && cascade.sectionCount >= 8)
        Together([&] { find(half, cascade.sectionCount); },
                 [&] {
                     try {
                         find(0, half);
                     } catch (...) {
                         firstHalfRefused = true;
                         throw;
                     }
                 });
    else
        find(0, cascade.sectionCount);
    return out;
}
