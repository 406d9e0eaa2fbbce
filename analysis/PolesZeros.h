#pragma once

#include "engine/Cascade.h"

#include <complex>
#include <vector>

// The factored form of one section of a cascade. With w = z^-1 a section is
//   H(w) = gain * w^zerosAtInfinity * prod (1 - z_i w) / prod (1 - p_i w)
// where gain = (first non-zero numerator coefficient) / b[0]; zeros and poles are the finite
// roots in the z-plane, conjugate pairs adjacent and exactly conjugate.
struct SectionRoots {
    std::vector<std::complex<double>> zeros;
    std::vector<std::complex<double>> poles;
    int zerosAtInfinity = 0; // leading zero numerator coefficients: pure delays
    double gain = 0.0;       // 0 for a section whose numerator is all zero
};

// Poles and zeros of every section, section order kept. Throws QuelbaError
// Msg::SectionLeadZero (with the section number) when a section's b[0] is zero: such a section
// has a pole at infinity and no causal realisation, so nothing downstream can run it.
std::vector<SectionRoots> CascadePolesZeros(const Cascade& cascade);

// "Секция N: ..." with N counted from 1.
