// Chebyshev type II (inverse Chebyshev) low-pass prototype of order n.
//
//   |H(jw)|^2 = e^2 T_n(1/w)^2 / (1 + e^2 T_n(1/w)^2),  T_n the Chebyshev polynomial of degree n:
//
// gain 1 at DC, a monotonic pass band, and from w = 1 on an equiripple stop band whose peaks reach
// e^2 / (1 + e^2) = 10^(-A/10), so e = 1 / sqrt(10^(A/10) - 1). The poles are the reciprocals of
// the Chebyshev type I poles of ripple factor e,
//   -sinh(mu) sin(theta_k) + j cosh(mu) cos(theta_k),  mu = asinh(1/e) / n,
//   theta_k = (2k - 1) pi / (2n),  k = 1 .. n/2,
// and the zeros lie where T_n(1/w) = 0, at w = +-1 / cos(theta_k). Inversion keeps a pole's quality
// factor, so pole k and zero k (the zero nearest the stop edge goes with the pole nearest the
// jw axis) share a section. An odd order has the real pole -1 / sinh(mu) (theta = pi/2), whose zero
// lies at infinity.
//
// References: M. D. Lutovac, D. V. Tosic, B. L. Evans, Filter Design for Signal Processing Using
// MATLAB and Mathematica (2001), ch. 12; T. W. Parks, C. S. Burrus, Digital Filter Design (1987),
// sec. 7.3.
#include "engine/Prototype.h"

#include "platform/FpCheck.h"

#include <cmath>
#include <numbers>

AnalogPrototype InverseChebyshevPrototype(const PrototypeSpec& spec) {
    using Ext = long double;
    const int n = spec.order;
    const Ext pi = std::numbers::pi_v<Ext>;
    // 1/e = sqrt(10^(A/10) - 1), with expm1 keeping its digits for a small attenuation.
    const Ext inverseE = std::sqrt(std::expm1(Ext(spec.attenuationDb) * std::log(Ext(10)) / 10));
    const Ext mu = std::asinh(inverseE) / n;
    const Ext sh = std::sinh(mu), ch = std::cosh(mu);

    AnalogPrototype p;
    p.pairs = n / 2;
    p.finiteZeros = true;
    for (int k = 1; k <= p.pairs; ++k) {
        const Ext theta = (2 * k - 1) * pi / (2 * n);
        const Ext re = -sh * std::sin(theta), im = ch * std::cos(theta);
        const Ext norm = re * re + im * im;
        p.poleRe[k - 1] = spec.t * re / norm;
        p.poleIm[k - 1] = spec.t * im / norm;
        p.zero[k - 1] = spec.t / std::cos(theta);
    }
    if (n % 2 == 1) {
        p.hasRealPole = true;
        p.realPole = -spec.t / sh;
    }
    SortByQuality(p);
    ThrowOnFpFault();
    return p;
}
