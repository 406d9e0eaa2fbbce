#pragma once

#include "engine/DesignState.h"

// Analog low-pass prototypes. Every family's design is the same chain (Design.cpp): a prototype
// whose edge lies at the prewarped cutoff t, the bilinear map, one second-order section per pole
// pair, Constantinides' transformation. Only the prototype differs from family to family; the
// family table (engine/FilterKind.h) maps each Approximation to its functions here.

// What a prototype function is given.
struct PrototypeSpec {
    int order = 0;
    double ripple = 0.0;        // percent: the lowest pass-band gain is (1 - ripple/100) of the highest
    double attenuationDb = 0.0; // dB: the stop band's level below the pass band's highest gain
    double t = 0.0;             // the prewarped cutoff, rad/s: where the family's edge lands
};

// The pole of each conjugate pair with the positive imaginary part, and, for the families with
// finite zeros, the zero pair +-j zero[m] that shares a section with pole pair m (zeros on the
// imaginary axis). Columns in the order the sections take them: the window's families by their pole
// angle, as the listing has always shown them; the others by rising quality factor, the highest Q
// last, each pole with the nearest zero.
struct AnalogPrototype {
    int pairs = 0;
    bool finiteZeros = false;
    // An odd order's real pole (its zero lies at infinity). The tables' designs take even orders
    // only, so only the exact design (engine/Zpk.h) reads it.
    bool hasRealPole = false;
    long double realPole = 0;
    long double poleRe[kMaxSections] = {};
    long double poleIm[kMaxSections] = {};
    long double zero[kMaxSections] = {};
};

// Butterworth and Chebyshev type I with the exact pi (engine/Prototype.cpp): the poles
// -sin(theta_k) + j cos(theta_k), theta_k = (2k - 1) pi / (2n), scaled by t, on a circle
// (Butterworth) or with the real parts scaled by sinh(v) and the imaginary parts by cosh(v)
// (Chebyshev, v = asinh(1/eps) / n); an odd order's real pole at -t or -t sinh(v). Pairs by rising
// quality factor. Any order from 1.
AnalogPrototype ButterworthPrototype(const PrototypeSpec& spec);
AnalogPrototype ChebyshevPrototype(const PrototypeSpec& spec);

// The same two families as the window's listing has always designed them (engine/Design.cpp): the
// pole m at the angle (2m + 1) pi / (2n) with pi in single precision, each part rounded to double. An
// odd order n keeps its (n - 1) / 2 pairs at the angles of order n; an order below 2 has none.
AnalogPrototype ListingButterworthPrototype(const PrototypeSpec& spec);
AnalogPrototype ListingChebyshevPrototype(const PrototypeSpec& spec);

// Chebyshev type II (inverse Chebyshev): engine/InverseChebyshev.cpp. These three take any order
// from 1; an odd order adds the real pole.
AnalogPrototype InverseChebyshevPrototype(const PrototypeSpec& spec);

// Elliptic (Cauer): engine/Elliptic.cpp.
AnalogPrototype EllipticPrototype(const PrototypeSpec& spec);

// Bessel (Thomson), -3 dB at t: engine/Bessel.cpp.
AnalogPrototype BesselPrototype(const PrototypeSpec& spec);

// The frequency, in units of the -3 dB frequency, at which the Bessel low-pass of this even order
// has the gain `gain` (0 < gain < 1; 1/sqrt(2) gives 1). For placing a Bessel design's edge so that
// its pass band ends at a given loss.
long double BesselFrequencyOfGain(int order, long double gain);

// Puts pole pairs (and their zeros) in the order of rising quality factor |p| / (2 |Re p|).
void SortByQuality(AnalogPrototype& p);
