#pragma once

#include "engine/Cascade.h"
#include "engine/Design.h"
#include "engine/DesignState.h"
#include "engine/FilterKind.h"
#include "exports/Export.h"

// A design through DesignFilter (as a Calculate runs it), copied out of the tables, with its
// description for the exports.
inline ExportSource Designed(int type, int approx, int order, double fs, double f1, double f2, double ripple) {
    ResetDesignState();
    const bool band = IsBandType(type);
    if (!band)
        f2 = f1;
    DesignFilter(type, 2.0L * f1 / fs, 2.0L * f2 / fs, approx, PrototypeCutoff, approx == kChebyshev ? ripple : 0.0,
                 order);
    ExportSource src;
    src.cascade = CascadeFromTables(HighestPower(type), order / 2, fs);
    src.design = DesignDescription{type, approx, order, fs, f1, f2, approx == kChebyshev ? ripple : 0.0};
    return src;
}

// A design of any family through DesignCascade, as the design command runs it (ripple in percent,
// attenuation in dB; f2 ignored but for the band types).
inline ExportSource Requested(int type, int approx, int order, double fs, double f1, double f2 = 0.0,
                              double ripple = 0.0, double attenuationDb = 0.0) {
    DesignRequest r;
    r.filterType = type;
    r.approx = approx;
    r.order = order;
    r.fs = fs;
    r.f1 = f1;
    r.f2 = IsBandType(type) ? f2 : f1;
    r.ripple = UsesRipple(approx) ? ripple : 0.0;
    r.attenuationDb = UsesAttenuation(approx) ? attenuationDb : 0.0;
    ExportSource src;
    src.cascade = DesignCascade(r);
    src.design = r;
    return src;
}
