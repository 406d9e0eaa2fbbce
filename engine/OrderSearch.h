#pragma once

#include "engine/DesignRequest.h"
#include "platform/Messages.h"

#include <string>
#include <vector>

// Order from a mask: the pass edges as a design takes them (f1, and f2 for the band types), the
// stop edges, and the attenuation the stop edges must have.
struct MaskRequest {
    int filterType = 0; // FilterKind
    int approx = 0;     // Approximation
    // Percent: the Chebyshev type I design's ripple; for the other families beyond the window's two,
    // the pass band's allowed loss (1 - ripple/100 of the pass band's largest gain); unread for
    // Butterworth.
    double ripple = 0.0;
    double fs = 0.0;
    double f1 = 0.0;     // pass edge (lower edge for the band types)
    double f2 = 0.0;     // upper pass edge, band types only
    double stop1 = 0.0;  // the stop edge (lower one for the band types)
    double stop2 = 0.0;  // upper stop edge, band types only
    double attenuationDb = 0.0;
};

// Butterworth and Chebyshev type I keep the meaning the window's order dialog gives a mask.
constexpr bool HasWindowMaskMeaning(int approx) { return approx == 0 || approx == 1; }

// Messages of every failing check of the mask, in order; empty when it may be searched.
// Low-pass: f1 < stop1; high-pass: stop1 < f1; band-pass: stop1 < f1 < f2 < stop2 (the stop
// edges outside the pass band); band-stop: f1 < stop1 < stop2 < f2 (the stop edges inside the
// rejected band). Every frequency above zero and below fs / 2; the attenuation above 0 dB; the
// ripple in (0, 99] for Chebyshev type I and every family beyond the window's two, whose attenuation
// must also exceed the ripple in dB.
std::vector<Message> CheckMask(const MaskRequest& mask);

// The design the mask chooses: the smallest even order from 2 to 40 that holds it, and the edges
// the design takes.
// - Butterworth and Chebyshev type I: the design (as a Calculate runs it, at the given edges) is
//   attenuated by at least attenuationDb at every stop edge: 20 log10 |H(e^{j 2 pi f / fs})| <=
//   -attenuationDb, exact pi.
// - Chebyshev type II, elliptic, Bessel: the design placed on the mask and held to it as the
//   family comparison holds it (engine/MaskFit.h): pass-band loss at most the ripple up to the pass
//   edges, the attenuation beyond the stop edges, relative to the pass band's largest gain; the
//   edges of a Chebyshev type II or Bessel design are placed so that the mask holds.
// Each order is designed and measured in turn; nothing is written to the design state or the
// tables. Throws QuelbaError with the first CheckMask message, with the MaskUnreachableMessage
// (the attenuation written with `decimalSeparator`) when order 40 does not hold the mask, or with
// a design's own floating-point message.
DesignRequest DesignFromMask(const MaskRequest& mask, char decimalSeparator = ',');

// DesignFromMask's order.
int OrderFromMask(const MaskRequest& mask, char decimalSeparator = ',');

// "Порядок 40 не обеспечивает затухание N дБ на границах полосы задерживания"
Message MaskUnreachableMessage(double attenuationDb, char decimalSeparator);

