#pragma once

#include "engine/DesignState.h"

// Analog low-pass prototypes. Every family's design is the same chain (Design.cpp): a prototype
// whose edge lies at the prewarped cutoff t, the bilinear map, one second-order section per pole
// pair, Constantinides' transformation. Only the prototype differs from family to family; the
// table in Design.cpp maps each Approximation to its function here.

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
