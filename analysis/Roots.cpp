#include "analysis/Roots.h"

#include "platform/Error.h"

#include <Eigen/Eigenvalues>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using C = std::complex<double>;

// Horner evaluation of the polynomial and its derivative.
void Evaluate(const double* c, int n, C z, C& p, C& dp) {
    p = c[0];
    dp = 0.0;
    for (int k = 1; k <= n; ++k) {
        dp = dp * z + p;
        p = p * z + c[k];
    }
}

// Newton steps on the original polynomial while they shrink the residual.
C Polish(const double* c, int n, C z) {
    C p, dp;
    Evaluate(c, n, z, p, dp);
    for (int i = 0; i < 8 && std::abs(p) > 0.0; ++i) {
        if (dp == C(0.0))
            break;
        const C next = z - p / dp;
        C pn, dpn;
        Evaluate(c, n, next, pn, dpn);
        if (!(std::abs(pn) < std::abs(p)))
            break;
        z = next;
        p = pn;
        dp = dpn;
    }
    return z;
}

// Makes pairs of roots with a small imaginary part relative to their size real, and the others
// exactly conjugate: the coefficients are real, so the roots of a real polynomial are.
std::vector<C> Symmetrise(std::vector<C> roots, double tol) {
    std::vector<C> out;
    std::vector<bool> used(roots.size(), false);
    for (std::size_t i = 0; i < roots.size(); ++i) {
        if (used[i])
            continue;
        used[i] = true;
        const C r = roots[i];
        if (std::abs(r.imag()) <= tol * std::max(1.0, std::abs(r))) {
            out.emplace_back(r.real(), 0.0);
            continue;
        }
        // Its partner: the unused root nearest the conjugate.
        std::size_t best = roots.size();
        for (std::size_t j = 0; j < roots.size(); ++j)
            if (!used[j] && (best == roots.size() || std::abs(roots[j] - std::conj(r)) < std::abs(roots[best] - std::conj(r))))
                best = j;
        if (best == roots.size()) {
            out.emplace_back(r.real(), 0.0);
            continue;
        }
        used[best] = true;
        const C mean = 0.5 * (r + std::conj(roots[best]));
        const C upper(mean.real(), std::abs(mean.imag()));
        out.push_back(upper);
        out.push_back(std::conj(upper));
    }
    return out;
}

// Residual of the polynomial rebuilt from the roots, relative to the coefficients' size.
double RebuildError(const double* c, int n, const std::vector<C>& roots) {
    const std::vector<double> r = PolynomialFromRoots(c[0], roots);
    double err = 0.0;
    double size = 0.0;
    for (int k = 0; k <= n; ++k) {
        err = std::max(err, std::abs(r[k] - c[k]));
        size = std::max(size, std::abs(c[k]));
    }
    return err / size;
}

// Roots closer than `tol` (relative) to each other replaced by their cluster's mean.
std::vector<C> MergeClusters(std::vector<C> roots, double tol) {
    std::vector<C> out(roots.size());
    std::vector<bool> used(roots.size(), false);
    for (std::size_t i = 0; i < roots.size(); ++i) {
        if (used[i])
            continue;
        std::vector<std::size_t> members{i};
        used[i] = true;
        for (std::size_t j = i + 1; j < roots.size(); ++j)
            if (!used[j] && std::abs(roots[j] - roots[i]) <= tol * std::max(1.0, std::abs(roots[i]))) {
                members.push_back(j);
                used[j] = true;
            }
        C mean = 0.0;
        for (std::size_t m : members)
            mean += roots[m];
        mean /= static_cast<double>(members.size());
        for (std::size_t m : members)
            out[m] = mean;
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

std::vector<C> Eigenvalues(const Companion& m) {
    std::vector<C> out;
    for (int attempt = 0; attempt < 2; ++attempt) {
        Eigen::EigenSolver<Companion> solver(attempt == 0 ? m : Companion(m.transpose()), false);
        if (solver.info() == Eigen::Success) {
            for (Eigen::Index k = 0; k < m.rows(); ++k)
                out.push_back(solver.eigenvalues()[k]);
            return out;
        }
    }
    Eigen::ComplexEigenSolver<ComplexCompanion> solver(ComplexCompanion(m.cast<C>()), false);
    for (Eigen::Index k = 0; k < m.rows(); ++k)
        out.push_back(solver.info() == Eigen::Success ? solver.eigenvalues()[k]
                                                      : C(std::numeric_limits<double>::quiet_NaN(), 0.0));
    return out;
}

} // namespace

std::vector<C> QuadraticRoots(double c0, double c1, double c2);

namespace {

// The numerators of designed band sections are squares of quadratics, (1 - z^-2)^2 for a band-pass
// and (1 - 2 cos(w0) z^-1 + z^-2)^2 for a band-stop: double roots, on which the companion matrix's
// QR iteration converges only linearly, and which it returns sqrt(eps) apart. When the quartic is
// such a square to the last bits, the quadratic's roots, each taken twice, are both exact and
// cheap. Empty for any other polynomial.
std::vector<C> SquareQuarticRoots(const double* p, int degree) {
    if (degree != 4)
        return {};
    // p / p0 = (z^2 + b z + c)^2 = z^4 + 2b z^3 + (b^2 + 2c) z^2 + 2bc z + c^2
    const double b = p[1] / (2.0 * p[0]);
    const double c = (p[2] / p[0] - b * b) / 2.0;
    const double scale = std::max({1.0, std::abs(p[1] / p[0]), std::abs(p[2] / p[0]), std::abs(p[3] / p[0]),
                                   std::abs(p[4] / p[0])});
    if (!std::isfinite(scale))
        return {};
    const double tolerance = 8.0 * std::numeric_limits<double>::epsilon() * scale;
    if (!(std::abs(p[3] / p[0] - 2.0 * b * c) <= tolerance && std::abs(p[4] / p[0] - c * c) <= tolerance))
        return {};
    const std::vector<C> half = QuadraticRoots(1.0, b, c);
    return {half[0], half[1], half[0], half[1]};
}

} // namespace

std::vector<C> QuadraticRoots(double c0, double c1, double c2) {
    // Scaled so that squaring the coefficients can neither overflow nor underflow.
    const double s = std::max({std::abs(c0), std::abs(c1), std::abs(c2)});
    c0 /= s;
    c1 /= s;
    c2 /= s;
    if (c2 == 0.0)
        return {C(-c1 / c0, 0.0), C(0.0, 0.0)};
    const double disc = c1 * c1 - 4.0 * c0 * c2;
    if (disc >= 0.0) {
        const double q = -0.5 * (c1 + std::copysign(std::sqrt(disc), c1));
        return {C(q / c0, 0.0), C(c2 / q, 0.0)};
    }
    // Complex pair: neither -c1 / (2 c0) nor sqrt(-disc) subtracts nearly equal numbers.
    const double re = -c1 / (2.0 * c0);
    const double im = std::sqrt(-disc) / (2.0 * std::abs(c0));
    return {C(re, im), C(re, -im)};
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
    while (degree > 0 && p[degree] == 0.0) {
        roots.emplace_back(0.0, 0.0);
        --degree;
    }
    if (degree == 1) {
        roots.emplace_back(-p[1] / p[0], 0.0);
    } else if (degree == 2) {
        for (const C& r : QuadraticRoots(p[0], p[1], p[2]))
            roots.push_back(r);
    } else if (degree > kMaxDegree) {
        throw QuelbaError(kMsgRangeCheck);
    } else if (std::vector<C> square = SquareQuarticRoots(p, degree); !square.empty()) {
        roots.insert(roots.end(), square.begin(), square.end());
    } else if (degree > 2) {
        Companion companion = Companion::Zero(degree, degree);
        for (int k = 0; k < degree; ++k)
            companion(0, k) = -p[k + 1] / p[0];
        for (int k = 1; k < degree; ++k)
            companion(k, k - 1) = 1.0;
        // Coefficients so far apart in size that their ratios overflow have no roots in double.
        if (!companion.allFinite()) {
            roots.insert(roots.end(), degree, C(std::numeric_limits<double>::quiet_NaN(), 0.0));
            return roots;
        }
        const std::vector<C> raw = Eigenvalues(companion);
        std::vector<C> found;
        for (const C& r : raw)
            found.push_back(Polish(p, degree, r));
        std::vector<C> polished = Symmetrise(found, 1e-13);
        // The members of a double root come out of the eigenvalues about sqrt(eps) apart, placed
        // symmetrically about it, so their mean is accurate to eps (Newton's method, slow at a
        // double root, would only break that symmetry: singletons alone are polished). Keep the
        // merged set only where it rebuilds the coefficients better, so that two close but
        // distinct roots stay apart.
        std::vector<C> merged = MergeClusters(raw, 1e-5);
        for (std::size_t i = 0; i < merged.size(); ++i)
            if (std::count(merged.begin(), merged.end(), merged[i]) == 1)
                merged[i] = Polish(p, degree, merged[i]);
        merged = Symmetrise(merged, 1e-13);
        if (RebuildError(p, degree, merged) <= RebuildError(p, degree, polished))
            polished = merged;
        for (const C& r : polished)
            roots.push_back(r);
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
