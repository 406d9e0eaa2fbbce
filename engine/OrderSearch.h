#pragma once

#include <string>
#include <vector>

// Order from a mask: the pass edges as a design takes them (f1, and f2 for the band types), the
// stop edges, and the attenuation the stop edges must have.
struct MaskRequest {
    int filterType = 0; // FilterKind
    int approx = 0;     // Approximation
    double ripple = 0.0; // percent, Chebyshev only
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
// Chebyshev ripple in (0, 99].
std::vector<std::string> CheckMask(const MaskRequest& mask);

// The smallest even order from 2 to 40 whose design (DesignFilter as a Calculate runs it, the
// prototype at PrototypeCutoff, edges 2 f / fs) is attenuated by at least attenuationDb at every
// stop edge: 20 log10 |H(e^{j 2 pi f / fs})| <= -attenuationDb, exact pi. Each order is designed
// and evaluated in turn.
// Throws QuelbaError with the first CheckMask message, with kMsgMaskUnreachable (the
// attenuation written with `decimalSeparator`) when order 40 does not reach it, or with a design's
// own floating-point message.
// The design state (the section tables and SectionCount) is saved before the search and put back
// after it, whether it returns or throws: the caller designs the chosen order itself.
int OrderFromMask(const MaskRequest& mask, char decimalSeparator = ',');

// "Порядок 40 не обеспечивает затухание N дБ на границах полосы задерживания"
std::string MaskUnreachableMessage(double attenuationDb, char decimalSeparator);

inline constexpr const char* kMsgStopEdgeOutside = "Границы полосы задерживания должны лежать вне полосы пропускания";
inline constexpr const char* kMsgStopEdgeInside = "Границы полосы задерживания должны лежать внутри полосы заграждения";
inline constexpr const char* kMsgAttenuationPositive = "Затухание должно быть больше 0 дБ";
