#pragma once

#include "engine/DesignRequest.h"
#include "engine/FilterKind.h"
#include "engine/Request.h"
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

// Messages of every failing check of the mask, in order; empty when it may be searched.
// Low-pass: f1 < stop1; high-pass: stop1 < f1; band-pass: stop1 < f1 < f2 < stop2 (the stop
// edges outside the pass band); band-stop: f1 < stop1 < stop2 < f2 (the stop edges inside the
// rejected band). Every frequency above zero and below fs / 2; the attenuation above 0 dB; the
// ripple in (0, 99] for Chebyshev type I and every family beyond the window's two, whose attenuation
// must also exceed the ripple in dB.
std::vector<Message> CheckMask(const MaskRequest& mask);

// The design the mask chooses, the same for one family as in the family comparison: the smallest
// order (any from 1 to 40, or even ones with OrderRule::Even) whose exact design, placed on the
// mask, holds it as engine/MaskFit.h measures it: pass-band loss at most the ripple up to the pass
// edges, the attenuation beyond the stop edges, both relative to the pass band's largest gain; the
// edges of a Butterworth, Chebyshev type II or Bessel design are placed so that the mask holds. A
// Butterworth mask without a ripple allows the -3 dB point's loss at the pass edges. Nothing is
// written to the design state or the tables. Throws QuelbaError with the first CheckMask message,
// or with MaskMissMessage when no order holds the mask.
DesignRequest DesignFromMask(const MaskRequest& mask, char decimalSeparator = ',', OrderRule orders = OrderRule::Any);

struct MaskMiss;

// What no order holding the mask means, the side that fails named: MaskUnrepresentable when no
// order gave a stable design with finite figures; MaskUnreachablePass when order 40 loses more
// than the ripple (in dB) in the pass band but holds the stop band; MaskUnreachableMessage
// otherwise. Numbers with `decimalSeparator`.
Message MaskMissMessage(const MaskRequest& mask, const MaskMiss& miss, char decimalSeparator);

// DesignFromMask's order.
int OrderFromMask(const MaskRequest& mask, char decimalSeparator = ',', OrderRule orders = OrderRule::Any);

// "Порядок 40 не обеспечивает затухание N дБ на границах полосы задерживания"
Message MaskUnreachableMessage(double attenuationDb, char decimalSeparator);

