#pragma once

#include "engine/Cascade.h"
#include "engine/DesignRequest.h"

// The filter design: an analog low-pass prototype of the requested family (Butterworth, Chebyshev
// type I or II, elliptic, Bessel; engine/Prototype.h) with its edge at the prewarped wc, mapped to
// the z-plane with the bilinear transform, one second-order section per pole pair with unit gain
// at DC, then moved to the requested type and edges with Constantinides' frequency
// transformations. Edges are normalised: 1.0 is half the sampling rate. Sections have degree 2 for
// low-pass and high-pass, 4 for the band types.
//
// The design is a function of its arguments: DesignSections and DesignCascade read and write no
// module-level state. Both throw QuelbaError "Floating point division by zero" (and the other
// floating-point texts) where the arithmetic fails, and "Range check error" for an order whose half
// exceeds the 20 table columns, a family code outside 0..4, a type outside 0..3, or an odd order or
// one below 2 of the families beyond the window's two.

// order / 2 sections (none for an order below 2; the window's families take odd orders as the window
// always has, keeping the (n - 1) / 2 pole pairs at the angles of order n). fs is left 0.
Cascade DesignSections(int filterType, double w1, double w2, int approx, double wc, double ripple, int order,
                       double attenuationDb = 0.0);

// The request's exact design (engine/Zpk.h): biquads formed from its zeros, poles and gain, which
// it carries. What every output but the listing and the design log reads. Any order from 1 to 40.
Cascade DesignCascade(const DesignRequest& request);

// The request's sections in the listing's form, as Calculate has always designed them: edges
// normalised as 2 f / fs, the prototype at PrototypeCutoff, Constantinides' transformation on the
// sections, degree 2 or 4; f2 is read for the band types only. The cascade carries request.fs. The
// listing and the design log display these.
Cascade ListingCascade(const DesignRequest& request);

// Clears both tables and copies the cascade's columns into CoefA / CoefB (SectionCount is not
// touched).
void StoreInTables(const Cascade& cascade);

// The tables' form of DesignSections, without a stop-band attenuation, as the window's chain has
// always called it: clears both tables, sets SectionCount = order / 2 and writes the sections into
// CoefA / CoefB. On a failure the tables are left cleared, never with a NaN or an infinity.
void DesignFilter(int filterType, double w1, double w2, int approx, double wc, double ripple, int order);
