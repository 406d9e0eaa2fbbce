#pragma once

#include <complex>
#include <vector>

// Roots of real polynomials given in descending powers: c[0] z^n + c[1] z^(n-1) + ... + c[n].
// Leading zero coefficients lower the degree (those roots lie at infinity and are not returned);
// trailing zero coefficients give exact roots at 0. Complex roots come in exactly conjugate pairs
// (the second of each pair is the conjugate of the first, bit for bit), and real roots have a zero
// imaginary part.

// The two roots of c0 z^2 + c1 z + c2 (c0 != 0) by the cancellation-free form: q = -(c1 + sign(c1)
// sqrt(c1^2 - 4 c0 c2)) / 2, roots q / c0 and c2 / q, so no root is the difference of two nearly
// equal numbers.
std::vector<std::complex<double>> QuadraticRoots(double c0, double c1, double c2);

// Any degree up to kMaxDegree (the sections' highest power; a higher one throws QuelbaError
// "Range check error"): degree 1 and 2 in closed form; 3 and 4 from the
// eigenvalues of the companion matrix (Eigen), then refined together in long double on the
// polynomial as given (the Ehrlich-Aberth iteration). Distinct roots are never merged, however
// close; a true multiple root comes back as equal values rather than values sqrt(eps) apart.
inline constexpr int kMaxDegree = 4;

std::vector<std::complex<double>> PolynomialRoots(const double* c, int n);

// c0 * prod (z - r_i) as descending coefficients (the inverse of PolynomialRoots, for tests).
std::vector<double> PolynomialFromRoots(double c0, const std::vector<std::complex<double>>& roots);
