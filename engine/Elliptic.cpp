// Elliptic (Cauer) low-pass prototype of order n.
//
//   |H(jw)|^2 = 1 / (1 + ep^2 R_n(w)^2),  R_n(w) = cd(n u K1, k1) where w = cd(u K, k),
//
// the elliptic rational function: R_n swings between -1 and 1 for |w| <= 1 (the pass band ripples
// between 1 and 1 / (1 + ep^2)) and stays at or above 1/k1 in magnitude for |w| >= 1/k (the stop
// band stays at or below 1 / (1 + es^2)). Here ep = sqrt(1/x^2 - 1) for the pass band's lowest
// gain x = 1 - ripple/100 relative to its highest, as the Chebyshev type I design takes it, and
// es = sqrt(10^(A/10) - 1) for the attenuation A below the highest pass-band gain; k1 = ep / es.
// K = K(k), K1 = K(k1) are complete elliptic integrals of the first kind, K' = K(k'), k' =
// sqrt(1 - k^2).
//
// The selectivity k follows from the degree equation n K1' / K1 = K' / K. It is solved through the
// nome: q = exp(-pi K'/K), and k = (theta2(q) / theta3(q))^2, k' = (theta4(q) / theta3(q))^2 with
// Jacobi's theta functions; of q and the complementary nome exp(-pi K/K') the smaller one is used,
// so both series converge at once and neither k nor k' is found as a difference near 1. Every
// complete integral is Carlson's K(k) = RF(0, k'^2, 1) with k'^2 given directly (K(k') =
// RF(0, k^2, 1)), which keeps its precision where a modulus is near 1.
//
// Zeros: w_i = 1 / (k cd(u_i K, k)), u_i = (2i - 1) / n, i = 1 .. n/2.
// Poles: p_i = j cd((u_i - j v0) K, k) with v0 = y / (n K1), where sn(j y, k1) = j / ep, i.e.
// sc(y, k1') = 1/ep, y = F(atan(1/ep), k1') = x RF(c^2, c^2 + k1^2 x^2, 1), c = ep x.
// The complex argument is taken apart with the addition theorem and Jacobi's imaginary
// transformation sn(j v, k) = j sc(v, k'), cn(j v, k) = nc(v, k'), dn(j v, k) = dc(v, k'), so only
// real arguments reach the library:
//   cd(u - j v) = (c c1 + j s d s1 d1) / (d d1 c1 + j k^2 s c s1),
// with s, c, d = sn, cn, dn(u, k) and s1, c1, d1 = sn, cn, dn(v, k').
// An odd n has the real pole p0 = j sn(j v0 K, k) = -sc(v0 K, k') and R_n(0) = 0: its gain at DC
// is the pass band's highest.
// For even n, R_n(0) = +-1: the gain at DC is the pass band's lowest; with every section at unit DC
// gain the pass band lies between 1 and 1/x, as a Chebyshev type I pass band does.
//
// References: S. J. Orfanidis, Lecture Notes on Elliptic Filter Design (Rutgers, 2006); M. Abramowitz,
// I. A. Stegun, Handbook of Mathematical Functions, 16.17-16.21 (addition theorems, imaginary
// transformation) and 16.27-16.38 (nome, theta functions); B. C. Carlson, Numerical computation of
// real or complex elliptic integrals, Numer. Algorithms 10 (1995). The Jacobi functions and RF are
// Boost.Math's.
#include "engine/Prototype.h"

#include "engine/Request.h"
#include "platform/Error.h"
#include "platform/FpCheck.h"

#include <boost/math/policies/policy.hpp>
#include <boost/math/special_functions/ellint_rf.hpp>
#include <boost/math/special_functions/jacobi_elliptic.hpp>

#include <cmath>
#include <numbers>

namespace {

using Ext = long double;

constexpr Ext kMinComplementaryModulus = 1e-7L;

// The library's errors come back as NaN and are turned into the program's own message below.
using Quiet = boost::math::policies::policy<
    boost::math::policies::domain_error<boost::math::policies::ignore_error>,
    boost::math::policies::pole_error<boost::math::policies::ignore_error>,
    boost::math::policies::overflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::evaluation_error<boost::math::policies::ignore_error>>;

Ext RF(Ext x, Ext y, Ext z) { return boost::math::ellint_rf(x, y, z, Quiet()); }

struct Jacobi {
    Ext sn, cn, dn;
};

Jacobi JacobiFunctions(Ext k, Ext u) {
    Jacobi j{};
    j.sn = boost::math::jacobi_elliptic(k, u, &j.cn, &j.dn, Quiet());
    return j;
}

// The functions at a + b from those at a and b: the addition theorem (Abramowitz & Stegun
// 16.17.1-3), exact, so the n/2 arguments (2i - 1) K / n need the library at K / n and 2K / n only.
Jacobi Sum(const Jacobi& a, const Jacobi& b, Ext k) {
    const Ext d = 1 - k * k * a.sn * a.sn * b.sn * b.sn;
    return {(a.sn * b.cn * b.dn + b.sn * a.cn * a.dn) / d, (a.cn * b.cn - a.sn * b.sn * a.dn * b.dn) / d,
            (a.dn * b.dn - k * k * a.sn * b.sn * a.cn * b.cn) / d};
}

struct Moduli {
    Ext k, kc; // k and k' = sqrt(1 - k^2), each computed on its own
};

// k and k' whose K'/K is r.
Moduli ModuliOfPeriodRatio(Ext r) {
    const Ext pi = std::numbers::pi_v<Ext>;
    const bool complementary = r < 1;
    const Ext s = complementary ? 1 / r : r;
    const Ext q = std::exp(-pi * s); // at most exp(-pi) = 0.043
    Ext sum2 = 0, theta3 = 1, theta4 = 1;
    for (int n = 0; n < 30; ++n) {
        const Ext a = std::pow(q, Ext(n) * (n + 1));
        const Ext b = std::pow(q, Ext(n + 1) * (n + 1));
        sum2 += a;
        theta3 += 2 * b;
        theta4 += (n % 2 == 0 ? -2 : 2) * b;
        if (a < 1e-30L)
            break;
    }
    const Ext theta2 = 2 * std::exp(-pi * s / 4) * sum2;
    const Ext fromQ = (theta2 / theta3) * (theta2 / theta3);
    const Ext otherFromQ = (theta4 / theta3) * (theta4 / theta3);
    return complementary ? Moduli{otherFromQ, fromQ} : Moduli{fromQ, otherFromQ};
}

} // namespace

AnalogPrototype EllipticPrototype(const PrototypeSpec& spec) {
    const int n = spec.order;
    const Ext x = 1.0L - 0.01L * spec.ripple;
    const Ext ep = std::sqrt(1 / (x * x) - 1);
    const Ext es = std::sqrt(std::expm1(Ext(spec.attenuationDb) * std::log(Ext(10)) / 10));
    const Ext k1 = ep / es;
    if (!(k1 > 0 && k1 < 1)) // the stop band must lie below the pass band's lowest gain
        throw QuelbaError(Msg::FpInvalidOperation);

    const Ext K1 = RF(0, (1 - k1) * (1 + k1), 1);
    const Ext K1c = RF(0, k1 * k1, 1);
    const Moduli m = ModuliOfPeriodRatio(K1c / (n * K1));
    // The transition band is 1/k - 1 ~ k'^2 / 2 wide: below k' = 1e-7 the edge's poles and zeros
    // crowd closer than a double can tell apart, and the Jacobi functions (which take k, not k')
    // lose the digits that place them.
    if (!(m.kc >= kMinComplementaryModulus))
        throw QuelbaError(Msg::EllipticTooSharp);
    const Ext K = RF(0, m.kc * m.kc, 1);

    const Ext c = ep * x;
    const Ext y = x * RF(c * c, c * c + k1 * k1 * x * x, 1);
    const Jacobi imag = JacobiFunctions(m.kc, y * K / (n * K1));

    AnalogPrototype p;
    p.pairs = n / 2;
    p.finiteZeros = true;
    const Jacobi step = JacobiFunctions(m.k, 2 * K / n);
    Jacobi re = JacobiFunctions(m.k, K / n);
    for (int i = 1; i <= p.pairs; ++i, re = Sum(re, step, m.k)) {
        // cd(u - j v) = (A + j B) / (C + j D); the pole j cd has real part -Im cd, imaginary part Re cd.
        const Ext A = re.cn * imag.cn, B = re.sn * re.dn * imag.sn * imag.dn;
        const Ext C = re.dn * imag.dn * imag.cn, D = m.k * m.k * re.sn * re.cn * imag.sn;
        const Ext norm = C * C + D * D;
        p.poleRe[i - 1] = -spec.t * (B * C - A * D) / norm;
        p.poleIm[i - 1] = spec.t * (A * C + B * D) / norm;
        p.zero[i - 1] = spec.t * re.dn / (m.k * re.cn);
    }
    if (n % 2 == 1) {
        p.hasRealPole = true;
        p.realPole = -spec.t * imag.sn / imag.cn;
        if (!(std::isfinite(p.realPole) && p.realPole < 0))
            throw QuelbaError(Msg::FpInvalidOperation);
    }
    for (int i = 0; i < p.pairs; ++i)
        if (!std::isfinite(p.poleRe[i]) || !std::isfinite(p.poleIm[i]) || !std::isfinite(p.zero[i]))
            throw QuelbaError(Msg::FpInvalidOperation);
    SortByQuality(p);
    ThrowOnFpFault();
    return p;
}
