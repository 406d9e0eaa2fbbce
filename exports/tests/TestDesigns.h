#pragma once

#include "engine/Cascade.h"
#include "testsupport/DesignStateReset.h"
#include "engine/Design.h"
#include "engine/DesignState.h"
#include "engine/FilterKind.h"
#include "exports/Export.h"

// The listing's sections of a design (ListingCascade), with its description for the exports. The
// tables hold them too, as a Calculate leaves them, for the tests that sweep or list the tables.
inline ExportSource Designed(int type, int approx, int order, double fs, double f1, double f2, double ripple) {
    if (!IsBandType(type))
        f2 = f1;
    ExportSource src;
    src.design = DesignDescription{type, approx, order, fs, f1, f2, approx == kChebyshev ? ripple : 0.0};
    src.cascade = ListingCascade(*src.design);
    ResetDesignState();
    StoreInTables(src.cascade);
    SectionCount = src.cascade.sectionCount;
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
