#include "analysis/Roots.h"

#include "platform/Error.h"

#include <Eigen/Eigenvalues>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using C = std::complex<double>;

// A handful of roots without heap storage: degree kMaxDegree at most.
struct RootSet {
    C v[kMaxDegree];
    int n = 0;
    void push(C r) { v[n++] = r; }
    C* begin() { return v; }
    C* end() { return v + n; }
    const C* begin() const { return v; }
    const C* end() const { return v + n; }
};

// Makes pairs of roots with a small imaginary part relative to their size real, and the others
// exactly conjugate: the coefficients are real, so the roots of a real polynomial are.
RootSet Symmetrise(const RootSet& roots, double tol) {
    RootSet out;
    bool used[kMaxDegree] = {};
    for (int i = 0; i < roots.n; ++i) {
        if (used[i])
            continue;
        used[i] = true;
        const C r = roots.v[i];
        if (std::abs(r.imag()) <= tol * std::max(1.0, std::abs(r))) {
            out.push(C(r.real(), 0.0));
            continue;
        }
        // Its partner: the unused root nearest the conjugate; the first exact conjugate, when there
        // is one, is that nearest root already.
        int best = roots.n;
        for (int j = 0; j < roots.n && best == roots.n; ++j)
            if (!used[j] && roots.v[j] == std::conj(r))
                best = j;
        double bestDistance = 0.0;
        for (int j = 0; j < roots.n && (best == roots.n || bestDistance > 0.0); ++j) {
            if (used[j])
                continue;
            const double d = std::abs(roots.v[j] - std::conj(r));
            if (best == roots.n || d < bestDistance) {
                best = j;
                bestDistance = d;
            }
        }
        if (best == roots.n) {
            out.push(C(r.real(), 0.0));
            continue;
        }
        used[best] = true;
        const C mean = 0.5 * (r + std::conj(roots.v[best]));
        const C upper(mean.real(), std::abs(mean.imag()));
        out.push(upper);
        out.push(std::conj(upper));
    }
    return out;
}

// Eigenvalues of the companion matrix. Eigen's real Schur iteration can fail to converge on a
// companion matrix with exactly repeated roots (band-pass numerators); its transpose, then the
// complex solver, take over in that case.
//
// The sections' polynomials have degree kMaxDegree at most, so the matrices are sized at run time within a
// fixed 4 by 4 storage: no heap allocation per root finding, which otherwise costs as much as the
// iteration itself.
using Companion = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::ColMajor, kMaxDegree, kMaxDegree>;
using ComplexCompanion =
    Eigen::Matrix<C, Eigen::Dynamic, Eigen::Dynamic, Eigen::ColMajor, kMaxDegree, kMaxDegree>;

RootSet GeneralEigenvalues(const Companion& m) {
    RootSet out;
    for (int attempt = 0; attempt < 2; ++attempt) {
        Eigen::EigenSolver<Companion> solver(attempt == 0 ? m : Companion(m.transpose()), false);
        if (solver.info() == Eigen::Success) {
            for (Eigen::Index k = 0; k < m.rows(); ++k)
                out.push(solver.eigenvalues()[k]);
            return out;
        }
    }
    Eigen::ComplexEigenSolver<ComplexCompanion> solver(ComplexCompanion(m.cast<C>()), false);
    for (Eigen::Index k = 0; k < m.rows(); ++k)
        out.push(solver.info() == Eigen::Success ? solver.eigenvalues()[k]
                                                 : C(std::numeric_limits<double>::quiet_NaN(), 0.0));
    return out;
}

// The companion matrix (first row -p[1..] / p[0], ones below the diagonal) is upper Hessenberg
// already, so the real Schur iteration starts on it directly: the Householder reduction that
// EigenSolver would run first leaves such a matrix unchanged. Scaled by its largest entry as
// RealSchur::compute does, and the eigenvalues read from the 1x1 and 2x2 diagonal blocks as
// EigenSolver reads them. False when the iteration does not converge or a value is not finite.
template <int N>
bool HessenbergEigenvalues(const Companion& m, RootSet& out) {
    using Fixed = Eigen::Matrix<double, N, N>;
    const Fixed h = m.template topLeftCorner<N, N>();
    const double scale = h.cwiseAbs().maxCoeff();
    Eigen::RealSchur<Fixed> schur(N);
    schur.computeFromHessenberg(h / scale, Fixed::Identity(), false);
    if (schur.info() != Eigen::Success)
        return false;
    const Fixed t = schur.matrixT() * scale;
    out.n = 0;
    for (int i = 0; i < N;) {
        if (i == N - 1 || t(i + 1, i) == 0.0) {
            out.push(C(t(i, i), 0.0));
            ++i;
        } else {
            // sqrt(|p^2 + t0 t1|) without overflow.
            const double p = 0.5 * (t(i, i) - t(i + 1, i + 1));
            double t0 = t(i + 1, i), t1 = t(i, i + 1);
            const double maxval = std::max(std::abs(p), std::max(std::abs(t0), std::abs(t1)));
            t0 /= maxval;
            t1 /= maxval;
            const double p0 = p / maxval;
            const double z = maxval * std::sqrt(std::abs(p0 * p0 + t0 * t1));
            out.push(C(t(i + 1, i + 1) + p, z));
            out.push(C(t(i + 1, i + 1) + p, -z));
            i += 2;
        }
    }
    for (const C& r : out)
        if (!std::isfinite(r.real()) || !std::isfinite(r.imag()))
            return false;
    return true;
}

RootSet Eigenvalues(const Companion& m) {
    RootSet out;
    const bool done = m.rows() == 4 ? HessenbergEigenvalues<4>(m, out) : HessenbergEigenvalues<3>(m, out);
    return done ? out : GeneralEigenvalues(m);
}

// The two roots of c0 z^2 + c1 z + c2 (see QuadraticRoots).
void QuadraticPair(double c0, double c1, double c2, C& r0, C& r1) {
    // Scaled so that squaring the coefficients can neither overflow nor underflow.
    const double s = std::max({std::abs(c0), std::abs(c1), std::abs(c2)});
    c0 /= s;
    c1 /= s;
    c2 /= s;
    if (c2 == 0.0) {
        r0 = C(-c1 / c0, 0.0);
        r1 = C(0.0, 0.0);
        return;
    }
    const double disc = c1 * c1 - 4.0 * c0 * c2;
    if (disc >= 0.0) {
        const double q = -0.5 * (c1 + std::copysign(std::sqrt(disc), c1));
        r0 = C(q / c0, 0.0);
        r1 = C(c2 / q, 0.0);
        return;
    }
    // Complex pair: neither -c1 / (2 c0) nor sqrt(-disc) subtracts nearly equal numbers.
    const double re = -c1 / (2.0 * c0);
    const double im = std::sqrt(-disc) / (2.0 * std::abs(c0));
    r0 = C(re, im);
    r1 = C(re, -im);
}

// The numerators of designed band sections are squares of quadratics, (1 - z^-2)^2 for a band-pass
// and (1 - 2 cos(w0) z^-1 + z^-2)^2 for a band-stop: double roots, on which the companion matrix's
// QR iteration converges only linearly, and which it returns sqrt(eps) apart. When the quartic is
// such a square to the last bits, the quadratic's roots, each taken twice, are both exact and
// cheap. False for any other polynomial.
bool SquareQuarticRoots(const double* p, int degree, RootSet& out) {
    if (degree != 4)
        return false;
    // p / p0 = (z^2 + b z + c)^2 = z^4 + 2b z^3 + (b^2 + 2c) z^2 + 2bc z + c^2
    const double b = p[1] / (2.0 * p[0]);
    const double c = (p[2] / p[0] - b * b) / 2.0;
    const double scale = std::max({1.0, std::abs(p[1] / p[0]), std::abs(p[2] / p[0]), std::abs(p[3] / p[0]),
                                   std::abs(p[4] / p[0])});
    if (!std::isfinite(scale))
        return false;
    const double tolerance = 8.0 * std::numeric_limits<double>::epsilon() * scale;
    if (!(std::abs(p[3] / p[0] - 2.0 * b * c) <= tolerance && std::abs(p[4] / p[0] - c * c) <= tolerance))
        return false;
    C r0, r1;
    QuadraticPair(1.0, b, c, r0, r1);
    out.n = 0;
    for (const C& r : {r0, r1, r0, r1})
        out.push(r);
    return true;
}

// The roots refined together by the Ehrlich-Aberth iteration in long double on the polynomial as
// given: each estimate is repelled by the others, so two distinct roots closer than the
// eigenvalues' error (about sqrt(eps) of a cluster) separate instead of both running to one of
// them, and neither is ever merged with the other. A true multiple root, on which the iteration
// converges only linearly, leaves its members a few 1e-10 apart: such a cluster is replaced by
// its mean where that rebuilds the coefficients at least as well (in long double), so it stays one
// root.
RootSet AberthPolish(const double* p, int degree, const RootSet& start) {
    using Ext = long double;
    using CL = std::complex<Ext>;
    CL z[kMaxDegree];
    for (int i = 0; i < degree; ++i)
        z[i] = CL(start.v[i].real(), start.v[i].imag());
    // Coincident starts cannot repel each other: move them apart by a relative 1e-9.
    for (int i = 0; i < degree; ++i)
        for (int j = 0; j < i; ++j)
            if (z[i] == z[j])
                z[i] += CL(0, 1e-9L) * std::max(Ext(1e-300L), std::abs(z[i]));
    auto evaluate = [&](CL x, CL& value, CL& slope) {
        value = Ext(p[0]);
        slope = 0;
        for (int k = 1; k <= degree; ++k) {
            slope = slope * x + value;
            value = value * x + Ext(p[k]);
        }
    };
    for (int iteration = 0; iteration < 80; ++iteration) {
        Ext largest = 0;
        for (int i = 0; i < degree; ++i) {
            CL value, slope;
            evaluate(z[i], value, slope);
            if (value == CL(0))
                continue;
            const CL ratio = value / slope;
            CL repulsion = 0;
            for (int j = 0; j < degree; ++j)
                if (j != i)
                    repulsion += Ext(1) / (z[i] - z[j]);
            const CL step = ratio / (Ext(1) - ratio * repulsion);
            if (!std::isfinite(step.real()) || !std::isfinite(step.imag()))
                continue;
            z[i] -= step;
            largest = std::max(largest, std::abs(step) / std::max(Ext(1e-300L), std::abs(z[i])));
        }
        if (largest < 1e-19L)
            break;
    }
    // Residual of the monic product against the coefficients, relative to their size, in long double.
    auto rebuildError = [&](const CL* roots) {
        CL poly[kMaxDegree + 1] = {CL(p[0])};
        for (int n = 0; n < degree; ++n) {
            poly[n + 1] = 0;
            for (int k = n + 1; k > 0; --k)
                poly[k] -= roots[n] * poly[k - 1];
        }
        Ext err = 0, scale = 0;
        for (int k = 0; k <= degree; ++k) {
            err = std::max(err, std::abs(poly[k] - CL(p[k])));
            scale = std::max(scale, std::fabs(Ext(p[k])));
        }
        return err / scale;
    };
    for (int i = 0; i < degree; ++i)
        for (int j = i + 1; j < degree; ++j) {
            const Ext size = std::max(Ext(1e-300L), std::abs(z[i]));
            if (!(std::abs(z[i] - z[j]) <= 1e-7L * size))
                continue;
            CL merged[kMaxDegree];
            std::copy(z, z + degree, merged);
            merged[i] = merged[j] = (z[i] + z[j]) / Ext(2);
            if (rebuildError(merged) <= rebuildError(z))
                std::copy(merged, merged + degree, z);
        }
    RootSet out;
    for (int i = 0; i < degree; ++i)
        out.push(C(static_cast<double>(z[i].real()), static_cast<double>(z[i].imag())));
    return out;
}

// Degree 3 or 4, p[0] != 0, p[degree] != 0.
RootSet CompanionRoots(const double* p, int degree) {
    RootSet roots;
    if (SquareQuarticRoots(p, degree, roots))
        return roots;
    Companion companion = Companion::Zero(degree, degree);
    for (int k = 0; k < degree; ++k)
        companion(0, k) = -p[k + 1] / p[0];
    for (int k = 1; k < degree; ++k)
        companion(k, k - 1) = 1.0;
    // Coefficients so far apart in size that their ratios overflow have no roots in double.
    if (!companion.allFinite()) {
        for (int k = 0; k < degree; ++k)
            roots.push(C(std::numeric_limits<double>::quiet_NaN(), 0.0));
        return roots;
    }
    const RootSet raw = Eigenvalues(companion);
    for (const C& r : raw)
        if (!std::isfinite(r.real()) || !std::isfinite(r.imag()))
            return raw;
    const RootSet refined = AberthPolish(p, degree, raw);
    return Symmetrise(refined, 1e-13);
}

} // namespace

std::vector<C> QuadraticRoots(double c0, double c1, double c2) {
    C r0, r1;
    QuadraticPair(c0, c1, c2, r0, r1);
    return {r0, r1};
}

std::vector<C> PolynomialRoots(const double* c, int n) {
    int lead = 0;
    while (lead <= n && c[lead] == 0.0)
        ++lead;
    if (lead > n)
        return {}; // the zero polynomial: no roots to speak of
    const double* p = c + lead;
    int degree = n - lead;
    std::vector<C> roots;
    roots.reserve(static_cast<std::size_t>(n));
    while (degree > 0 && p[degree] == 0.0) {
        roots.emplace_back(0.0, 0.0);
        --degree;
    }
    if (degree == 1) {
        roots.emplace_back(-p[1] / p[0], 0.0);
    } else if (degree == 2) {
        C r0, r1;
        QuadraticPair(p[0], p[1], p[2], r0, r1);
        roots.push_back(r0);
        roots.push_back(r1);
    } else if (degree > kMaxDegree) {
        throw QuelbaError(Msg::RangeCheck);
    } else if (degree > 2) {
        const RootSet found = CompanionRoots(p, degree);
        roots.insert(roots.end(), found.begin(), found.end());
    }
    return roots;
}

std::vector<double> PolynomialFromRoots(double c0, const std::vector<C>& roots) {
    std::vector<C> poly{C(c0)};
    for (const C& r : roots) {
        poly.push_back(0.0);
        for (std::size_t k = poly.size() - 1; k > 0; --k)
            poly[k] -= r * poly[k - 1];
    }
    std::vector<double> out;
    for (const C& v : poly)
        out.push_back(v.real());
    return out;
}
