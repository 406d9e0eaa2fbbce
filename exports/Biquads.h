#pragma once

#include "analysis/PolesZeros.h"
#include "engine/Cascade.h"

#include <vector>

// A second-order section in the layout every common runtime takes (scipy's sos, MATLAB's sos):
// H(z) = (b[0] + b[1] z^-1 + b[2] z^-2) / (a[0] + a[1] z^-1 + a[2] z^-2), with a[0] = 1.
struct Biquad {
    double b[3] = {0.0, 0.0, 0.0};
    double a[3] = {1.0, 0.0, 0.0};
};

// The cascade as biquads, in the cascade's section order.
// - A second-order section passes through, divided by its b[0] (1 already for a design).
// - A fourth-order section becomes two biquads: its poles grouped into pairs (a conjugate pair, or
//   two adjacent real poles), the pair nearer the unit circle takes the nearest zero pair first
//   (as zpk2sos's 'nearest' does), the other pair the remaining zeros; the biquad whose poles have
//   the lower radius comes first. Zero pairs are formed before the matching (conjugate pairs; real
//   zeros sorted and taken two by two), so that a double zero stays in one biquad. The section's
//   gain is split evenly: sqrt(|gain|) on each biquad, the sign on the first.
// `roots` must be CascadePolesZeros(cascade). Throws QuelbaError Msg::FpOverflow when a coefficient
// of a biquad is not finite.
std::vector<Biquad> CascadeBiquads(const Cascade& cascade, const std::vector<SectionRoots>& roots);
std::vector<Biquad> CascadeBiquads(const Cascade& cascade);

// Complex response of one biquad / of biquads [first, last) at the angle omega (radians); of one
// biquad at w = e^{-j omega} already formed.
std::complex<double> BiquadResponse(const Biquad& q, double omega);
std::complex<double> BiquadResponseAt(const Biquad& q, std::complex<double> w);
std::complex<double> BiquadsResponse(const std::vector<Biquad>& qs, double omega, std::size_t first = 0,
                                     std::size_t last = static_cast<std::size_t>(-1));

// |H| of biquads [first, last) at w = e^{-j omega} already formed, in real arithmetic: the products
// of |B(w)|^2 and |A(w)|^2, one square root of their quotient at the end. A product about to leave
// the normal range is folded into the result first, and a biquad whose own square would leave it
// contributes |B(w)| / |A(w)| directly, so no intermediate overflows where |H| itself does not.
double BiquadsMagnitude(const std::vector<Biquad>& qs, std::complex<double> w, std::size_t first = 0,
                        std::size_t last = static_cast<std::size_t>(-1));

// BiquadsMagnitude of biquads [0, count) at each of the n points w[i], into out[i], to the bit; the
// points in vector lanes.
void BiquadsMagnitudes(const std::vector<Biquad>& qs, const std::complex<double>* w, std::size_t n, double* out,
                       std::size_t count = static_cast<std::size_t>(-1));

// The largest |H|^2 of the partial cascades 1..k, every k, over the n points w[i] (the denominators'
// a[0] taken as 1): each product m_k = m_(k-1) (|B_k(w)|^2 / |A_k(w)|^2) formed in order. `at` is
// the first point where the largest is reached; a NaN counts as infinite and moves `at` to its
// point. Nothing above 0: `squared` 0 and `at` npos.
struct PartialGain {
    double squared = 0.0;
    std::size_t at = static_cast<std::size_t>(-1);
};
PartialGain LargestPartialGain(const std::vector<Biquad>& qs, const std::complex<double>* w, std::size_t n);

// partial[i] *= |H| of q at the n angles whose cos and sin (c1, s1) and those of their double (c2,
// s2) are given: sqrt(|B|^2 / |A|^2), or |B| / |A| from hypot where a square would leave the
// normal range. The points in vector lanes.
void ScaleBySection(const Biquad& q, const double* c1, const double* s1, const double* c2, const double* s2,
                    double* partial, std::size_t n);
