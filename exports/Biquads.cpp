/*
 * Turns a designed cascade into second-order sections with leading denominator 1, and evaluates
 * their response. A section of power at most 2 is copied and divided by its leading denominator
 * coefficient. A higher section is split from its roots: PairRoots groups them, each pole pair
 * gets the zero pair nearest its outer pole, and the section gain is shared as a square root.
 * Every coefficient is checked finite before the list is returned. BiquadsResponse and
 * BiquadsMagnitude evaluate a range of the list at w = e^-jω.
 */
#include "exports/Biquads.h"

#include "platform/Error.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

using C = std::complex<double>;

// A pair of roots; an absent member is a root at infinity (numerators only).
struct RootPair {
    C r[2];
    // Number of finite roots in r, 0 to 2; members from finite on are not read and stand for roots
    // at infinity.
    int finite = 2;
    double Radius() const {
        double m = 0.0;
        for (int i = 0; i < finite; ++i)
            m = std::max(m, std::abs(r[i]));
        return m;
    }
    double DistanceTo(C z) const {
        // Infinity when no root is finite, so in SplitSection a pair at infinity loses to any pair
        // with a finite root.
        double d = std::numeric_limits<double>::infinity();
        for (int i = 0; i < finite; ++i)
            d = std::min(d, std::abs(r[i] - z));
        return d;
    }
    // The factor in w = z^-1 whose roots these are: (1 - r0 w)(1 - r1 w); a root at infinity
    // contributes w instead of (1 - r w).
    void Factor(double* c) const {
        if (finite == 2) {
            c[0] = 1.0;
            // Imaginary parts cancel for a conjugate or real pair, so only real parts are kept;
            // roots 0.5 ± 0.5j give 1, -1, 0.5.
            c[1] = -(r[0] + r[1]).real();
            c[2] = (r[0] * r[1]).real();
        } else if (finite == 1) {
            c[0] = 0.0;
            // w (1 - r0 w) = w - r0 w^2.
            c[1] = 1.0;
            c[2] = -r[0].real();
        } else {
            c[0] = 0.0;
            c[1] = 0.0;
            // Both roots at infinity: w^2.
            c[2] = 1.0;
        }
    }
};

// Conjugate pairs (adjacent in PolynomialRoots' output) together, real roots sorted and taken two
// by two, a left-over real root with a root at infinity, then infinity with infinity. A section's
// four roots make two pairs.
struct RootPairs {
    RootPair v[2];
    int n = 0;
};

// Reads count roots, plus atInfinity more at infinity; the reals buffer holds four, so count must
// not exceed 4, and at most two pairs are stored.
RootPairs PairRoots(const C* roots, int count, int atInfinity) {
    RootPairs pairs;
    double reals[4];
    int realCount = 0;
    for (int i = 0; i < count; ++i) {
        if (roots[i].imag() != 0.0 && i + 1 < count && roots[i + 1] == std::conj(roots[i])) {
            pairs.v[pairs.n++] = {{roots[i], roots[i + 1]}, 2};
            ++i;
        } else {
            reals[realCount++] = roots[i].real();
        }
    }
    // At most four values: an insertion sort. (std::sort on this array makes GCC 12 warn about
    // the 16-element branch it never takes.)
    for (int j = 1; j < realCount; ++j)
        for (int k = j; k > 0 && reals[k] < reals[k - 1]; --k)
            std::swap(reals[k], reals[k - 1]);
    // Sorted reals pair neighbours: 0.9, -0.5, 0.3, 0.1 sort to -0.5, 0.1, 0.3, 0.9 and give
    // (-0.5, 0.1) and (0.3, 0.9).
    int i = 0;
    for (; i + 1 < realCount; i += 2)
        pairs.v[pairs.n++] = {{C(reals[i]), C(reals[i + 1])}, 2};
    if (i < realCount) {
        pairs.v[pairs.n++] = {{C(reals[i]), C()}, 1};
        // A left-over real root takes one root at infinity as its partner.
        --atInfinity;
    }
    // Each remaining pair uses two roots at infinity, stopping once two pairs are stored.
    for (; atInfinity > 0 && pairs.n < 2; atInfinity -= 2)
        pairs.v[pairs.n++] = {{C(), C()}, 0};
    return pairs;
}

Biquad MakeBiquad(const RootPair& zeros, const RootPair& poles, double gain) {
    Biquad q;
    zeros.Factor(q.b);
    // Poles give the denominator, which leads with 1 for two finite poles; only the numerator
    // carries the gain.
    poles.Factor(q.a);
    for (double& v : q.b)
        v *= gain;
    return q;
}

void SplitSection(const SectionRoots& r, std::vector<Biquad>& out) {
    // A root at z = 0 has the factor 1: padding with them makes every section a quartic.
    C poleRoots[4] = {};
    std::copy(r.poles.begin(), r.poles.begin() + std::min<std::size_t>(r.poles.size(), 4), poleRoots);
    RootPair poles[2];
    {
        // All four slots count as finite, so padded roots at z = 0 pair like any real roots.
        const RootPairs p = PairRoots(poleRoots, 4, 0);
        poles[0] = p.v[0];
        poles[1] = p.v[1];
    }
    // With zero gain the numerator is zero whatever its roots, so the zeros are left at infinity
    // unread.
    RootPair zeros[2] = {{{C(), C()}, 0}, {{C(), C()}, 0}};
    if (r.gain != 0.0) {
        C zeroRoots[4] = {};
        // At least four minus those at infinity, padded at z = 0 when fewer zeros are given: two
        // zeros and none at infinity make four finite roots, two of them at 0.
        const int finite = std::max(4 - r.zerosAtInfinity, std::min(static_cast<int>(r.zeros.size()), 4));
        std::copy(r.zeros.begin(), r.zeros.begin() + std::min<std::size_t>(r.zeros.size(), 4), zeroRoots);
        const RootPairs z = PairRoots(zeroRoots, finite, r.zerosAtInfinity);
        for (int i = 0; i < z.n; ++i)
            zeros[i] = z.v[i];
    }
    // After this, poles[1] has the larger radius.
    if (poles[0].Radius() > poles[1].Radius())
        std::swap(poles[0], poles[1]);
    // The outer pole pair chooses first.
    const C outer = poles[1].r[0];
    // Ties go to zeros[0].
    const int nearest = zeros[0].DistanceTo(outer) <= zeros[1].DistanceTo(outer) ? 0 : 1;
    const RootPair& outerZeros = zeros[nearest];
    const RootPair& innerZeros = zeros[1 - nearest];

    // Gain -4 gives -2 to the inner section and 2 to the outer, whose product restores -4.
    const double g = std::sqrt(std::abs(r.gain));
    out.push_back(MakeBiquad(innerZeros, poles[0], std::copysign(g, r.gain)));
    out.push_back(MakeBiquad(outerZeros, poles[1], g));
}

} // namespace

std::vector<Biquad> CascadeBiquads(const Cascade& cascade, const std::vector<SectionRoots>& roots) {
    std::vector<Biquad> out;
    for (int s = 0; s < cascade.sectionCount; ++s) {
        // Already a biquad: cascade.a holds the numerator and cascade.b the denominator, both
        // divided by the denominator's leading coefficient.
        if (cascade.highestPower <= 2) {
            Biquad q;
            const double b0 = cascade.b[0][s];
            for (int k = 0; k <= cascade.highestPower; ++k) {
                q.b[k] = cascade.a[k][s] / b0;
                q.a[k] = cascade.b[k][s] / b0;
            }
            // Set to exactly 1 instead of taking the value of b0 / b0.
            q.a[0] = 1.0;
            out.push_back(q);
        } else {
            // roots must hold an entry for this section index.
            SplitSection(roots[s], out);
        }
    }
    // One non-finite coefficient refuses the whole list, so no partial result is returned.
    for (const Biquad& q : out)
        for (int k = 0; k < 3; ++k)
            if (!std::isfinite(q.b[k]) || !std::isfinite(q.a[k]))
                throw QuelbaError(Msg::FpOverflow);
    return out;
}

std::vector<Biquad> CascadeBiquads(const Cascade& cascade) {
    // Roots are computed for every section, even those copied directly.
    return CascadeBiquads(cascade, CascadePolesZeros(cascade));
}

C BiquadResponseAt(const Biquad& q, C w) {
    // Horner's rule in w = z^-1.
    return (q.b[0] + w * (q.b[1] + w * q.b[2])) / (q.a[0] + w * (q.a[1] + w * q.a[2]));
}

C BiquadResponse(const Biquad& q, double omega) { return BiquadResponseAt(q, C(std::cos(omega), -std::sin(omega))); }

C BiquadsResponse(const std::vector<Biquad>& qs, double omega, std::size_t first, std::size_t last) {
    const C w(std::cos(omega), -std::sin(omega));
    C h = 1.0;
    // The range [first, last) is clipped to the list; an empty range gives 1.
    last = std::min(last, qs.size());
    for (std::size_t i = first; i < last; ++i) {
        const Biquad& q = qs[i];
        h *= (q.b[0] + w * (q.b[1] + w * q.b[2])) / (q.a[0] + w * (q.a[1] + w * q.a[2]));
    }
    return h;
}

double BiquadsMagnitude(const std::vector<Biquad>& qs, C w, std::size_t first, std::size_t last) {
    // pn and pd multiply squared magnitudes without a square root per section. Each factor and
    // each running product is kept within (1e-140, 1e140), so a product stays within (1e-280,
    // 1e280) and cannot overflow or underflow.
    constexpr double kLow = 1e-140, kHigh = 1e140;
    double m = 1.0, pn = 1.0, pd = 1.0;
    last = std::min(last, qs.size());
    for (std::size_t i = first; i < last; ++i) {
        const Biquad& q = qs[i];
        const C num = q.b[0] + w * (q.b[1] + w * q.b[2]);
        const C den = q.a[0] + w * (q.a[1] + w * q.a[2]);
        const double nn = num.real() * num.real() + num.imag() * num.imag();
        const double dd = den.real() * den.real() + den.imag() * den.imag();
        // A factor outside the range, or NaN, for which every comparison is false, goes into m
        // through std::abs, which avoids squaring.
        if (!(nn > kLow && nn < kHigh && dd > kLow && dd < kHigh)) {
            m *= std::abs(num) / std::abs(den);
            continue;
        }
        // Running products that have left the range are moved into m before the next
        // multiplication.
        if (!(pn > kLow && pn < kHigh && pd > kLow && pd < kHigh)) {
            m *= std::sqrt(pn / pd);
            pn = pd = 1.0;
        }
        pn *= nn;
        pd *= dd;
    }
    return m * std::sqrt(pn / pd);
}
