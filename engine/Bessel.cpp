// Bessel (Thomson) low-pass prototype of order n: the all-pole filter with maximally flat
// group delay,
//
//   H(s) = theta_n(0) / theta_n(s),  theta_n(s) = sum_{k=0}^{n} a_k s^k,
//   a_k = (2n - k)! / (2^(n-k) k! (n - k)!),
//
// theta_n the reverse Bessel polynomial (a_n = 1, a_k / a_(k+1) = (2n - k)(k + 1) / (2 (n - k))),
// normalised as scipy.signal's norm='mag': the poles are scaled so that the gain is 1/sqrt(2)
// (-3 dB) at w = 1, then placed at the prewarped cutoff.
//
// The roots. Above order 26 no evaluation of theta_n near its roots as a sum survives in double or
// extended precision: the coefficients reach 1e58 at n = 40, the roots nearest the real axis are
// conditioned like 3e15 with respect to them, and the companion matrix's eigenvalues (Eigen) come
// out as two real values where a conjugate pair belongs. The roots are therefore found from
//
//   theta_n(s) = e^s H(-s),  H(w) = e^-w theta_n(w) + (-1)^n 2^(n+2) w^(2n+1) S(w^2),
//   S(x) = sum_{k>=0} x^k (n + k + 1)! / (k! (2n + 2k + 2)!),
//
// which is theta_n(s) = sqrt(2/pi) s^(n+1/2) e^s K_(n+1/2)(s) continued to the left half-plane,
// K_v(-w) written through K_v(w) and the power series of I_v(w) (Abramowitz & Stegun 9.6.10,
// 9.6.31, 10.2.15). For Re w > 0 both terms are sums without cancellation (theta_n's coefficients
// are positive, and S's terms alternate only where w nears the imaginary axis, where the direct
// form is well conditioned anyway), so theta_n' / theta_n = 1 - H'(w) / H(w) is found to working
// precision everywhere. All n/2 roots of the upper half-plane are refined together by the
// Ehrlich-Aberth iteration with that Newton ratio (their conjugates included in the repulsion),
// from points on the circle of radius a_0^(1/n), the roots' geometric mean.
//
// The -3 dB point w3 solves |theta_n(j w)|^2 = 2 a_0^2; on the imaginary axis below the roots the
// sum is well conditioned, and |H| falls monotonically, so Newton's method kept in a bisection
// bracket finds it, without the roots.
//
// References: W. E. Thomson, Delay networks having maximally flat frequency characteristics,
// Proc. IEE 96 (1949); E. Grosswald, Bessel Polynomials (Springer, 1978); M. Abramowitz,
// I. A. Stegun, Handbook of Mathematical Functions (1964), ch. 9 and 10; O. Aberth, Iteration
// methods for finding all zeros of a polynomial simultaneously, Math. Comp. 27 (1973);
// L. W. Ehrlich, A modified Newton method for polynomials, Comm. ACM 10 (1967).
#include "engine/Prototype.h"

#include "platform/Error.h"
#include "platform/FpCheck.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using Ext = long double;

// Complex arithmetic written out: std::complex<long double>'s product goes through the library's
// careful NaN handling, which costs more than the whole iteration needs.
struct Cx {
    Ext re, im;
};
inline Cx operator+(Cx a, Cx b) { return {a.re + b.re, a.im + b.im}; }
inline Cx operator-(Cx a, Cx b) { return {a.re - b.re, a.im - b.im}; }
inline Cx operator*(Cx a, Cx b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
inline Cx operator*(Ext a, Cx b) { return {a * b.re, a * b.im}; }
inline Cx operator/(Cx a, Cx b) {
    const Ext d = b.re * b.re + b.im * b.im;
    return {(a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d};
}
inline Ext Norm(Cx a) { return a.re * a.re + a.im * a.im; }
inline Ext Abs(Cx a) { return std::sqrt(Norm(a)); }

struct BesselPolynomial {
    int n;
    std::vector<Ext> a; // theta_n's coefficients, a[k] of s^k
    Ext c0;             // (n + 1)! / (2n + 2)!: S's first coefficient
    // c_(k+1) / c_k = (n + k + 2) / ((k + 1)(2n + 2k + 3)(2n + 2k + 4)) of S's coefficients, as
    // many as the sums have needed so far.
    mutable std::vector<Ext> ratio;

    Ext Ratio(int k) const {
        while (static_cast<int>(ratio.size()) <= k) {
            const int j = static_cast<int>(ratio.size());
            ratio.push_back(Ext(n + j + 2) / (Ext(j + 1) * (2 * n + 2 * j + 3) * (2 * n + 2 * j + 4)));
        }
        return ratio[k];
    }

    explicit BesselPolynomial(int order) : n(order), a(order + 1), c0(1) {
        a[n] = 1;
        for (int k = n - 1; k >= 0; --k)
            a[k] = a[k + 1] * Ext(2 * n - k) * (k + 1) / (2 * Ext(n - k));
        for (int m = n + 2; m <= 2 * n + 2; ++m)
            c0 /= m;
    }

    // theta_n'(s) / theta_n(s), through H(w) at w = -s.
    Cx LogDerivative(Cx s) const {
        const Cx w{-s.re, -s.im};
        Cx p{a[n], 0}, dp{0, 0};
        for (int k = n - 1; k >= 0; --k) {
            dp = dp * w + p;
            p = p * w + Cx{a[k], 0};
        }
        const Ext m = std::exp(-w.re);
        const Cx e{m * std::cos(w.im), -m * std::sin(w.im)};
        const Cx h1 = e * p, dh1 = e * (dp - p);

        // S(x) and x S'(x), x = w^2, term k being c_k x^k; the sum stops once the terms fall and the
        // next is below 1e-22 of it.
        const Cx x = w * w;
        const Ext size = Abs(x);
        constexpr Ext kTail = 1e-44L; // (1e-22)^2
        Cx sum{0, 0}, xds{0, 0}, term{c0, 0};
        for (int k = 0; k < 2000; ++k) {
            sum = sum + term;
            xds = xds + Ext(k) * term;
            const Ext r = Ratio(k);
            term = r * (term * x);
            if (r * size < 1 && Norm(term) <= kTail * Norm(sum))
                break;
        }
        Cx w2n{1, 0}, base = x;
        for (int e2 = n; e2 > 0; e2 >>= 1, base = base * base)
            if (e2 & 1)
                w2n = w2n * base;
        const Ext sign = (n % 2 == 0 ? 1 : -1) * std::ldexp(Ext(1), n + 2);
        // d/dw [w^(2n+1) S(w^2)] = w^(2n) ((2n + 1) S + 2 x S'(x)).
        const Cx h2 = sign * (w2n * w * sum);
        const Cx dh2 = sign * (w2n * (Ext(2 * n + 1) * sum + Ext(2) * xds));
        const Cx r = (dh1 + dh2) / (h1 + h2);
        return {1 - r.re, -r.im};
    }

    // log(|theta_n(j w)|^2 / a_0^2) and its derivative in w.
    void Loss(Ext w, Ext& value, Ext& slope) const {
        // theta_n(j w) = E + j O with E, O real polynomials in w.
        Ext e = 0, o = 0, de = 0, dO = 0;
        for (int k = n; k >= 0; --k) {
            const Ext sign = (k / 2) % 2 == 0 ? 1 : -1;
            // Horner in w over the coefficient of w^k in E (k even) or O (k odd).
            de = de * w + e;
            dO = dO * w + o;
            e = e * w;
            o = o * w;
            (k % 2 == 0 ? e : o) += sign * a[k];
        }
        const Ext mag2 = e * e + o * o;
        value = std::log(mag2 / (a[0] * a[0]));
        slope = 2 * (e * de + o * dO) / mag2;
    }

    // The w > 0 with Loss(w) = target (> 0): Newton's method kept inside a bisection bracket.
    Ext FrequencyOfLoss(Ext target) const {
        Ext lo = 0, hi = std::sqrt((2 * n - 1) * std::log(Ext(2))) + 1;
        Ext value, slope;
        for (Loss(hi, value, slope); value < target; Loss(hi, value, slope))
            hi *= 2;
        Ext w = (lo + hi) / 2;
        for (int iteration = 0; iteration < 200; ++iteration) {
            Loss(w, value, slope);
            (value > target ? hi : lo) = w;
            Ext next = w - (value - target) / slope;
            if (!(next > lo && next < hi))
                next = (lo + hi) / 2;
            if (std::fabs(next - w) <= 1e-17L * w)
                return next;
            w = next;
        }
        return w;
    }
};

// The roots of theta_n in the upper half-plane, and for an odd n its one real root, refined
// together: the real root's estimate stays real because its repulsion sums conjugate pairs.
struct BesselRoots {
    std::vector<Cx> upper;
    Ext real = 0; // odd n only
};

BesselRoots FindRoots(const BesselPolynomial& b) {
    const int n = b.n, m = n / 2;
    const bool odd = n % 2 == 1;
    const Ext pi = std::numbers::pi_v<Ext>;
    const Ext radius = std::pow(b.a[0], Ext(1) / n);
    BesselRoots r;
    std::vector<Cx>& z = r.upper;
    z.resize(m);
    for (int k = 0; k < m; ++k) {
        const Ext angle = pi / 2 + pi * (k + 0.5L) / n + 1e-3L;
        z[k] = {radius * std::cos(angle), radius * std::sin(angle)};
    }
    Ext x = -radius;
    // Converged when a whole sweep moves no root by more than 1e-14 of its size; two more sweeps
    // take the last digits extended precision holds.
    int settled = 0;
    for (int iteration = 0; iteration < 200 && settled < 3; ++iteration) {
        Ext largest = 0;
        for (int i = 0; i < m; ++i) {
            const Cx ratio = Cx{1, 0} / b.LogDerivative(z[i]);
            // Sum of 1 / (z_i - r) over every other root estimate r, the conjugates included.
            Cx repulsion = Cx{1, 0} / Cx{0, 2 * z[i].im};
            for (int j = 0; j < m; ++j)
                if (j != i)
                    repulsion = repulsion + Cx{1, 0} / (z[i] - z[j]) + Cx{1, 0} / (z[i] - Cx{z[j].re, -z[j].im});
            if (odd)
                repulsion = repulsion + Cx{1, 0} / (z[i] - Cx{x, 0});
            const Cx step = ratio / (Cx{1, 0} - ratio * repulsion);
            z[i] = z[i] - step;
            largest = std::max(largest, Abs(step) / Abs(z[i]));
        }
        if (odd) {
            const Ext ratio = 1 / b.LogDerivative(Cx{x, 0}).re;
            Ext repulsion = 0;
            for (int j = 0; j < m; ++j) // 1/(x - z) + 1/(x - conj z)
                repulsion += 2 * (x - z[j].re) / Norm(Cx{x - z[j].re, z[j].im});
            const Ext step = ratio / (1 - ratio * repulsion);
            x -= step;
            largest = std::max(largest, std::fabs(step / x));
        }
        if (largest < 1e-14L)
            ++settled;
    }
    for (const Cx& root : z)
        if (!(root.im > 0 && root.re < 0 && std::isfinite(root.re) && std::isfinite(root.im)))
            throw QuelbaError(Msg::FpInvalidOperation);
    if (odd && !(x < 0 && std::isfinite(x)))
        throw QuelbaError(Msg::FpInvalidOperation);
    if (settled == 0)
        throw QuelbaError(Msg::FpInvalidOperation);
    r.real = x;
    return r;
}

} // namespace

AnalogPrototype BesselPrototype(const PrototypeSpec& spec) {
    const BesselPolynomial b(spec.order);
    const BesselRoots found = FindRoots(b);
    const std::vector<Cx>& roots = found.upper;
    const Ext w3 = b.FrequencyOfLoss(std::log(Ext(2)));
    AnalogPrototype p;
    p.pairs = spec.order / 2;
    for (int m = 0; m < p.pairs; ++m) {
        p.poleRe[m] = spec.t * roots[m].re / w3;
        p.poleIm[m] = spec.t * roots[m].im / w3;
    }
    if (spec.order % 2 == 1) {
        p.hasRealPole = true;
        p.realPole = spec.t * found.real / w3;
    }
    SortByQuality(p);
    ThrowOnFpFault();
    return p;
}

long double BesselFrequencyOfGain(int order, long double gain) {
    const BesselPolynomial b(order);
    return b.FrequencyOfLoss(-2 * std::log(gain)) / b.FrequencyOfLoss(std::log(Ext(2)));
}
