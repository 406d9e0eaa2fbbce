#pragma once

#include "engine/Cascade.h"
#include "engine/DesignRequest.h"
#include "engine/OrderSearch.h"
#include "engine/Request.h"

#include <optional>
#include <vector>

// Every family held to the same mask: pass-band loss at most the ripple up to the pass edges,
// attenuation at least `attenuationDb` beyond the stop edges, both relative to the pass band's
// largest gain, so that a family's normalisation does not matter. The mask's ripple (percent) is
// the ratio x = 1 - ripple/100 of the lowest to the highest pass-band gain.
//
// Frequencies are measured with the exact pi, on which the exact design (engine/Zpk.h) places its
// edges.

// Which of its edges a family's design takes (the family table's `edge`), and so what a placed
// design's edges are; the -3 dB point outside the table.
EdgeKind EdgeKindOf(int approx);

// The design of `approx` at `order` whose pass band ends exactly at the mask's pass edges with the
// mask's loss, as scipy's buttord and cheb2ord place a Butterworth or Chebyshev type II design:
// the family's edge moved from the pass edge by the ratio of its prototype frequencies (the
// -3 dB point's for Butterworth, eps^(-1/n); the stop band's for Chebyshev type II,
// cosh(acosh(sqrt(10^(A/10) - 1) / eps) / n); the -3 dB point's for Bessel, found numerically;
// none for Chebyshev type I and elliptic, whose edge is the pass edge), through the bilinear and
// band transformations (a band keeps its centre). Ripple and attenuation as the family takes them.
// Nothing when a placed edge falls outside (0, fs/2).
std::optional<DesignRequest> PlacedRequest(const MaskRequest& mask, int approx, int order);

// What a design measures against the mask.
struct MaskMeasure {
    double passMax = 0;       // the largest gain over the pass band(s)
    double passMin = 0;       // the smallest
    double stopMax = 0;       // the largest gain over the stop band(s)
    double maxGroupDelay = 0; // samples, the largest over the pass band(s)
    double passLossDb = 0;    // 20 log10(passMax / passMin)
    double stopAttenDb = 0;   // 20 log10(passMax / stopMax)
    bool holds = false;       // both within the mask, to kMaskTolerance
};

// Gains within 1e-9 relative of a mask's bound count as on it: a design placed exactly on the mask
// reaches its bound to the precision of its roots, far closer than this.
inline constexpr double kMaskTolerance = 1e-9;

// The deepest stop band a mask may ask for: below it a double's rounding of the response (2^-52,
// -313 dB) decides whether it holds.
inline constexpr double kMaxMaskAttenuationDb = 300;

// Measures `cascade`, designed from `design`, against the mask. The bands are sampled where the
// prototype's ripples lie, at the frequencies whose prototype frequency is w = t cos(phi) (pass
// side) or t / cos(phi) (stop side) for phi in steps of pi / (8 n + 16) (eight to a ripple of an
// order-n design), t the prototype's edge,
// mapped back through the design's bilinear and band transformations; every band edge is a sample,
// and every local extreme near the band's extreme is refined by golden-section search.
MaskMeasure MeasureMask(const Cascade& cascade, const DesignRequest& design, const MaskRequest& mask);

struct MaskFit {
    DesignRequest request;
    Cascade cascade;
    MaskMeasure measure;
};

// Why no order held a mask: the sides the highest order designed missed, or none designed at all.
struct MaskMiss {
    bool designed = false; // some order gave a stable design with finite figures
    bool pass = false;     // the highest such order lost more than the ripple in the pass band
    bool stop = false;     // ... or attenuated less than the mask beyond the stop edges
};

// The smallest order (from 1, or from 2 in steps of 2 with OrderRule::Even) to 40 whose placed
// design holds the mask; nothing when none does (`miss`, when given, then says why). A design the
// engine refuses at an order (an elliptic transition narrower than a double), that faults in its
// arithmetic there (an attenuation of hundreds of dB at a low order), that is not stable on its
// own coefficients, or whose figures are not finite, does not hold.
std::optional<MaskFit> FitMask(const MaskRequest& mask, int approx, OrderRule orders = OrderRule::Any,
                               MaskMiss* miss = nullptr);

// The regions a mask forbids, in Hz and in dB relative to the pass band's largest gain, for a chart
// to shade: below the ripple's loss over the pass band(s), above -attenuation over the stop band(s).
// A bound of -inf or +inf stands for the chart's bottom or top.
struct MaskRegion {
    double f0, f1;
    double low, high;
};
std::vector<MaskRegion> MaskRegions(const MaskRequest& mask);
