#pragma once

#include "engine/Cascade.h"
#include "engine/DesignRequest.h"

#include <complex>
#include <vector>

// The design as zeros, poles and gain: the exact form every output but the window's listing and
// design log reads. Each family's analog prototype (engine/Prototype.h) with its edge at 1 rad/s,
// the band edges prewarped with the exact pi, the low-pass to low-pass, high-pass, band-pass or
// band-stop transformation applied to each root, and the bilinear map z = (1 + s) / (1 - s) applied
// to each root: no polynomial is multiplied out on the way, so no root has to be found again, and a
// narrow band at a low frequency keeps every digit its poles need.
//
// The roots are held in sections: each is one biquad (or, for an odd low-pass or high-pass, one
// first-order section) of the cascade, its poles a conjugate pair or two real poles, its zeros
// those its prototype pole pair brought along: for the band types the two pole pairs a prototype
// pair becomes split its zeros, the outer (nearer the unit circle) taking the nearer zero pair, as
// iir1 carries pole/zero pairs through every transformation. Sections keep the prototype's order:
// rising quality factor, and for the band types the inner pole pair first; an odd order's real
// pole last.
//
// References: A. V. Oppenheim, R. W. Schafer, Discrete-Time Signal Processing (3rd ed.), 7.1
// (bilinear transformation); scipy.signal's lp2bp_zpk, lp2bs_zpk and bilinear_zpk, which this
// follows root for root.

using RootL = std::complex<long double>;

struct ZpkSection {
    int order = 2;    // 1 or 2: the number of poles, and of zeros
    RootL poles[2];   // a conjugate pair (the upper one first), or real poles
    RootL zeros[2];   // in the z-plane; -1 where the analog zero lay at infinity
};

struct Zpk {
    double fs = 0.0;
    std::vector<ZpkSection> sections;
    // H(z) = gain * prod over sections of prod (1 - zero z^-1) / prod (1 - pole z^-1).
    long double gain = 1;
    // The frequency at which the design's gain is 1, in radians per sample: 0 for low-pass and
    // band-stop, pi for high-pass, the centre of a band-pass (the image of the prototype's DC).
    long double referenceOmega = 0;
    // A band design: sections 2i and 2i + 1 are the two images of one prototype pole pair (an odd
    // order's real pole makes the last section alone); they share one numerator scale.
    bool bandPairs = false;
};

// The design of a request of any family, type and order from 1 to 40 (odd orders included). Throws
// QuelbaError Msg::OrderRange for an order outside 1..40, Msg::RangeCheck for a code outside its
// table, Msg::AboveNyquist where an edge lies on or past half the sampling rate, and the
// floating-point texts where the arithmetic fails.
Zpk DesignZpk(const DesignRequest& request);

// The response at `omega` radians per sample, in long double.
std::complex<long double> ZpkResponse(const Zpk& zpk, long double omega);

// The sections as biquads (highestPower 2, b[0] of every denominator 1): each numerator scaled to a
// gain of magnitude 1 at the reference frequency (a band design's two sections of one prototype
// pair together, the square root on each), what rounding leaves of the design's gain on the first. The
// cascade carries fs and keeps `zpk` for the readers that want the roots themselves. Throws
// QuelbaError Msg::FpOverflow where a coefficient is not finite.
Cascade ZpkCascade(const Zpk& zpk);

// The exact design's cascade: ZpkCascade(DesignZpk(request)).
Cascade ExactCascade(const DesignRequest& request);
